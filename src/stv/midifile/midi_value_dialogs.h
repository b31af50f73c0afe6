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
    kContinuousDataDialog = 57367,
    kPatchDialog = 63604,
};

// Dialog 57069, item 10 preset to 1. The number typed, at most the copies
// that still land in the score when each copy of `width` measures starts
// `width` after the last one from `firstDestination`; 0 on Cancel or for a
// count below 1.
int16_t AskCopyCount(HWND parent, int16_t firstDestination = 1, int16_t width = 1);
// The most copies whose last measure stays within the 16-bit measure
// numbers: copies start at firstDestination + k x width, k = 0 ...
int16_t MaxMidiCopyCount(int16_t firstDestination, int16_t width);

// Dialog 57367: the kind of continuous data (status 0xB0, 0xC0, 0xD0 or
// 0xE0) and for controllers the number, typed, chosen by name from the
// controller list (DialogIntField) or listened for. Both are written back
// on OK only; another kind keeps the controller number.
bool ChooseContinuousData(HWND parent, int16_t* status, int16_t* controller);
// The kind radio buttons 4 to 7 and their status bytes; others give 4 and
// 0xB0.
int StatusToKindButton(int16_t status);
int16_t KindButtonToStatus(int button);
// Dialog 63604: a program change's two words (kind and program, bank MSB
// and LSB) edited through the patch controls; written back on OK only.
bool RunPatchDialog(HWND parent, int16_t* firstWord, int16_t* secondWord, int16_t extraValue);
