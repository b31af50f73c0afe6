// Text from outside the program (a font's copyright, a title, a creator, a
// font or file name) written into a structured PostScript comment: a line
// break in the text must not end the comment, or the text after it would be
// read as PostScript.
#pragma once

#include <string>
#include <string_view>

// The text as the rest of a comment line: each of its lines after the first
// (and each piece of a line too long for one comment line) continues on a
// "%%+ " line, the lines joined by `lineEnd`; other control characters are
// left out, and so are empty lines.
std::string DscCommentText(std::string_view text, std::string_view lineEnd);
