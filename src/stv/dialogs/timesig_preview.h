// The time-signature dialogs' preview: a display control that draws a staff
// with a clef, the edited time signature and one measure of notes (one per
// beat, or one per part of a divided beat, tied), and that carries out the
// steps of the dialog's beat and beat-duration scroll bars on the dialog's
// working time signature.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TIMESIG;

// The messages the dialog forwards from its scroll bars: wParam low word
// the scroll code, high word the thumb position; lParam the bar.
constexpr UINT kStepTimeSigBeatsMessage = 32007;
constexpr UINT kStepTimeSigBeatDurationMessage = 32008;

constexpr int16_t kFewestPreviewBeats = 1;
constexpr int16_t kMostPreviewBeats = 100;
constexpr int32_t kShortestLadderDuration = 128;
constexpr int32_t kLongestLadderDuration = 4096;
constexpr int32_t kFirstLadderPosition = 1;
constexpr int32_t kLastLadderPosition = 11;

// The display control's procedure; its data is the dialog's TIMESIG.
INT_PTR TimeSigPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* timeSig);
// Replaces the dialog's placeholder item by the preview control.
HWND CreateTimeSigPreview(HWND dialog, int item, TIMESIG* timeSig);
// Paints the preview of the time signature into the device context over
// the client rectangle.
void PaintTimeSigPreview(HDC dc, const RECT& client, const TIMESIG& timeSig);

// One step of the beat count or the beat duration; true when it changed
// (the symbol flag then recomputed).
bool StepTimeSigBeats(TIMESIG* timeSig, int32_t scrollCode, int32_t thumbPosition);
bool StepTimeSigBeatDuration(TIMESIG* timeSig, int32_t scrollCode, int32_t thumbPosition);
// The beat-duration ladder: positions 1 to 11, plain at odd positions and
// dotted at even ones, 128 to 4096 VDU.
int32_t ScrollPosToDuration(int32_t position);
int32_t DurationToScrollPos(int32_t duration);
