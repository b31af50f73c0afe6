// The PostScript names of the current face: the name PostScript output
// selects it by, and the name of its re-encoded copy.
#pragma once

#include <cstdint>

// The buffer size the callers pass.
constexpr int32_t kPostScriptFontNameSize = 101;

// The PostScript name of the face realised in the current graphics context:
// the printer driver's face name for a face that is not TrueType, the name
// table's PostScript name for a TrueType one. False without a device, and
// for a TrueType face without a (Macintosh Roman English) PostScript name.
bool GetPostScriptFontName(char* buffer, int32_t size);
// The name followed by "StvANSI": the name of the copy re-encoded for the
// program's code page.
void MakeEncodedFontName(char* buffer, int32_t size, const char* name);
