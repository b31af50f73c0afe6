// File-name extensions of paths held as strings. An extension is what follows
// the last "." when that is 2 to 5 characters (Tutorix::CharString::FindExtension).
#pragma once

#include <cstdint>

namespace Tutorix {
class CharString;
}

// The extension with or without its dot; false (and an empty out) when the
// path has none.
bool GetExtension(const Tutorix::CharString& path, Tutorix::CharString& out, bool includeDot);
// Deletes from the "." to the end; nothing without an extension.
void RemoveExtension(Tutorix::CharString& path);
// Appends the extension (a "." is put in front when it has none), first
// removing the old one when asked. With a maximum length (not 0), a path
// that would grow past it is first cut to maximum - extension length.
void SetExtension(Tutorix::CharString& path, const char* extension, int32_t maxLength, bool removeOld);
