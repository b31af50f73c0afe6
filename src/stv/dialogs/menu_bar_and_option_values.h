// The menu bar switched off around modal work and restored afterwards, the
// process-wide values behind a few program options, two questions that
// answer a constant, scale conversions by thousandths and the opener of the
// plug-in folders dialog.
#pragma once

#include <cstdint>

#include "win32/winuser.h"

// Disables every item of the window's menu bar that is neither grayed nor
// disabled and answers them as a mask, bit (position mod 32); 0 for a window
// without a menu.
uint32_t DisableMenuBarItems(HWND window);
// Enables the items whose bits are set.
void RestoreMenuBarItems(uint32_t mask, HWND window);

int16_t GetProgramOption440();
void SetProgramOption440(int16_t value);
int16_t GetProgramOption441();
void SetProgramOption441(int16_t value);
// A stored 2 reads as 0.
int32_t GetProgramOption442();
void SetProgramOption442(int32_t value);
int32_t GetProgramOption443();
void SetProgramOption443(int32_t value);
void SetProgramOption458(uint8_t value);
void SetProgramOption459(uint8_t value);

// Whether a step of the real-time transcription goes on: always.
bool TranscriptionPredicateStub(int32_t value);
// Whether the selection tool redraws for a staff system pair: never.
bool SystemPairPredicateStub(int16_t first, int16_t second);

// round(value / factor x 1000) and round(value x factor / 1000), the
// quotient or product kept as a 32-bit float, halves away from zero. A
// factor of 0 answers 0.
int32_t ScaleToThousandths(int32_t value, int32_t factor);
int32_t ScaleFromThousandths(int32_t value, int32_t factor);

// The plug-in folders dialog of the instrument host; true when it ended
// with OK.
bool RunPluginFolderDialog(HWND parent);
