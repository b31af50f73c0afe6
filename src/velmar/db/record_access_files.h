// Files kept with the current document, and the copying of file objects that
// keeping them needs. Graphic files live in the document's graphic list,
// preset files in its preset list, both addressed by 16-bit ids; each keeps
// its own copy of an imported file in the temporary folder.
#pragma once

#include <cstdint>

class VELMARFILE;

// Copies the bytes of `source` into `destination` unless both name the same
// path (letter case ignored); then, with `markSource`, the source is marked
// copied and takes the destination's path; the destination is marked copied.
// False, nothing marked, when the source cannot be read or the destination
// cannot be written.
bool CopyVELMARFILE(VELMARFILE* source, VELMARFILE* destination, bool markSource);
// The same, copying the bytes even when both name the same file.
bool CopyFileContents(VELMARFILE* source, VELMARFILE* destination, bool markSource);
// The file object's destructor as a function, for callers that manage the
// object's memory themselves.
void DestroyVELMARFILE(VELMARFILE* file);
