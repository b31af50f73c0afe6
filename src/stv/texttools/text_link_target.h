// The targets a text's link may open. A document is outside input, so its
// links are opened only when they are web or mail addresses (http, https,
// mailto) or an existing document that is not a program; a bare name, any
// other scheme, a program file, a folder or a desktop entry is refused, so
// that opening a link can never start a program. No shell is involved: the
// opener gets the target as one argument.
#pragma once

#include <string>
#include <string_view>

// The text without the blanks and line ends around it.
std::string TrimLinkTarget(std::string_view text);
bool IsSafeLinkTarget(std::string_view target);
