// Parts of paths as the utility library splits them: the separators are
// "\", ":" and "/", and the split point is the last of them. Nothing else is
// read into a path: no drive letters, no "." or ".." folding, no change of
// separators.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"

class PtrArray;

namespace zaLib {

// The text before the last separator; empty when there is none.
CharString GetFolderPart(const CharString& path);
// The text after the last separator; the whole path when there is none.
CharString GetNamePart(const CharString& path);
// From the last "." to the end (dot included) when no separator follows
// that "."; otherwise empty.
CharString GetExtensionPart(const CharString& path);
// The name part without its extension.
CharString GetBaseName(const CharString& path);
// The path without its extension, then `extension` as given (callers include
// the dot).
CharString ReplaceExtension(const CharString& path, const CharString& extension);
// `name` alone for an empty folder; the two joined by "\" unless the folder
// already ends with one (a folder ending in "/" still gets a "\").
CharString JoinPath(const CharString& folder, const CharString& name);
// The index of the first string of the list that equals the text byte for
// byte; -1 when none does.
int32_t IndexOfString(const PtrArray& list, const CharString& text);

}  // namespace zaLib
