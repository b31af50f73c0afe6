// The last-tempo dialog of real-time transcription: the beat rate the last
// tempo of a run was written with, in hundredths (10000 shows as 100.00),
// for the user to confirm or correct. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kCaptoLastTempoDialogId = IDD_CAPTO_LAST_TEMPO;
constexpr int kCaptoLastTempoItem = 5;
constexpr int32_t kCaptoDefaultLastTempo = 10000;

// The rate the dialog shows next and the one it took last; the program
// starts at 100.00.
int32_t GetCaptoLastTempo();
void SetCaptoLastTempo(int32_t hundredths);

// 1 on OK with the typed rate kept as the last tempo, 0 on Cancel (or when
// the dialog cannot be made) with the last tempo unchanged. A text that is
// no rate above 0 is refused: the dialog stays open with the text selected.
int32_t RunCaptoLastTempoDialog(HWND owner);
INT_PTR CaptoLastTempoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The rate of a text such as "96.5" in hundredths, rounded half away from
// zero; false for anything else, for 0 and below, and above 21474836.47.
bool ParseTempoHundredths(const char* text, int32_t* hundredths);
