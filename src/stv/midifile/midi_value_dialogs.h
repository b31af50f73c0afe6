// The MIDI tool's value dialogs beyond those of MidiEditSpec itself: how
// many copies a copy makes, and the ids of the templates by data view.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The templates of the value dialogs, one per operation and data view.
enum : int {
    kCopyCountDialog = 57069,
    kNoteDataDialog = 57352,
};

// Dialog 57069, item 10 preset to 1. The number typed, at most the copies
// that still land in the score when each copy of `width` measures starts
// `width` after the last one from `firstDestination`; 0 on Cancel or for a
// count below 1.
int16_t AskCopyCount(HWND parent, int16_t firstDestination = 1, int16_t width = 1);
// The most copies whose last measure stays within the 16-bit measure
// numbers: copies start at firstDestination + k x width, k = 0 ...
int16_t MaxMidiCopyCount(int16_t firstDestination, int16_t width);
