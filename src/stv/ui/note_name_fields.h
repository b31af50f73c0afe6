// Dialog items that show a MIDI key as a note name ("C4" for key 60) and
// read it back from a note name or a plain key number.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int kNoteNameFieldSize = 32;  // 31 characters and a terminator

void SetDlgItemNoteName(HWND dialog, int item, int32_t key);
// The key the item names (not held to 0..127); false, with `key` untouched,
// when the text is neither a pitch name with its octave nor a number.
bool GetDlgItemNoteName(HWND dialog, int item, int32_t* key);
