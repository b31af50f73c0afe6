// The key signature dialog and the key change over a measure range that the
// key signature tool runs, in their least form: the dialog is not shown (it
// answers as cancelled) and the change writes the key word over the
// measures, or over one staff's own keys. The full dialog replaces both.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

bool RunKeySignatureDialog(HWND parent, uint16_t* key, int16_t* first, int16_t* last, int32_t* code, bool* shift,
                           bool* simplify, bool callerValues);
void ChangeKeySignatureInRegion(uint16_t key, int16_t first, int16_t last, bool shift, bool simplify, int32_t code,
                                int16_t staff, bool waitCursor);
