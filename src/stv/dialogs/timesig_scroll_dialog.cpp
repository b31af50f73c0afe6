/*
 * Runs a dialog whose two scroll bars edit a working time signature in place. A scroll message
 * first reaches HandleTimeSigBarScroll, which turns a composite side into a plain value itself and
 * otherwise sends the step on to the preview control. The preview then changes the same signature,
 * moves the thumb and repaints. The preview must therefore exist before plain values can be
 * stepped.
 */
#include "stv/dialogs/timesig_scroll_dialog.h"

#include "stv/dialogs/timesig_preview.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// What a composite side becomes before its bar steps it.
constexpr int16_t kPlainBeats = 4;
constexpr int16_t kPlainBeatDuration = 1024;

// On a composite side the field holds the key of a composite record and not a count or duration,
// so the thumb shows the plain default: 4 beats, or position 7 for 1024. The ranges are set
// without a redraw because the position call that follows redraws the bar.
void ShowBars(HWND window, const TIMESIG& timeSig)
{
    HWND beats = GetDlgItem(window, kTimeSigBeatsBar);
    SetScrollRange(beats, SB_CTL, kFewestPreviewBeats, kMostPreviewBeats, FALSE);
    SetScrollPos(beats, SB_CTL, timeSig.IsCompositeTop() ? kPlainBeats : timeSig.beats, TRUE);
    HWND unit = GetDlgItem(window, kTimeSigBeatUnitBar);
    SetScrollRange(unit, SB_CTL, kFirstLadderPosition, kLastLadderPosition, FALSE);
    SetScrollPos(unit, SB_CTL,
                 DurationToScrollPos(timeSig.IsCompositeBottom() ? kPlainBeatDuration : timeSig.beatDuration), TRUE);
}

void RepaintPreview(HWND window)
{
    if (HWND preview = GetDlgItem(window, kTimeSigPreviewItem))
        RedrawWindowNow(preview, true);
}

}  // namespace

// The first scroll on a composite side only replaces it by the plain default; the scroll code is
// ignored. Clicking right on a composite top thus gives 4, and the next click gives 5.
bool HandleTimeSigBarScroll(HWND window, TIMESIG* timeSig, WPARAM wParam, LPARAM lParam)
{
    HWND bar = reinterpret_cast<HWND>(lParam);
    if (!timeSig || !bar)
        return false;
    const int id = GetDlgCtrlID(bar);
    if (id == kTimeSigBeatsBar && timeSig->IsCompositeTop()) {
        timeSig->flags = uint16_t(timeSig->flags & ~kTimeSigCompositeTop);
        // The record has to be deleted while beats still holds its key; the next line overwrites
        // it.
        DeleteCompositeTimeUpper(uint16_t(timeSig->beats));
        timeSig->beats = kPlainBeats;
        SetScrollPos(bar, SB_CTL, timeSig->beats, TRUE);
        RepaintPreview(window);
        return true;
    }
    if (id == kTimeSigBeatUnitBar && timeSig->IsCompositeBottom()) {
        timeSig->flags = uint16_t(timeSig->flags & ~kTimeSigCompositeBottom);
        // As with the top, the key in beatDuration is used before the plain value replaces it.
        DeleteCompositeTimeLower(uint16_t(timeSig->beatDuration));
        timeSig->beatDuration = kPlainBeatDuration;
        SetScrollPos(bar, SB_CTL, DurationToScrollPos(timeSig->beatDuration), TRUE);
        RepaintPreview(window);
        return true;
    }
    if (id != kTimeSigBeatsBar && id != kTimeSigBeatUnitBar)
        return false;
    // SendMessage returns after the preview has handled the step, so the signature is already up
    // to date when this function answers.
    SendMessageA(GetDlgItem(window, kTimeSigPreviewItem),
                 id == kTimeSigBeatsBar ? kStepTimeSigBeatsMessage : kStepTimeSigBeatDurationMessage, wParam, lParam);
    return true;
}

void ShowTimeSigBars(HWND window, const TIMESIG& timeSig)
{
    ShowBars(window, timeSig);
}

INT_PTR TimeSigScrollDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* timeSig = static_cast<TIMESIG*>(data);
    switch (message) {
    case WM_INITDIALOG:
        if (!timeSig)
            return TRUE;
        CreateTimeSigPreview(window, kTimeSigPreviewItem, timeSig);
        ShowBars(window, *timeSig);
        return TRUE;
    case WM_HSCROLL:
        return HandleTimeSigBarScroll(window, timeSig, wParam, lParam) ? TRUE : FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Steps were written to the working signature as they happened, so the button decides
            // only the answer: 1 for OK, 0 for Cancel.
            EndDialog(window, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool RunTimeSigScrollDialog(HWND parent, TIMESIG* timeSig)
{
    return RunDialogBoxBool(kTimeSigScrollDialogId, TimeSigScrollDialogProc, parent, timeSig, nullptr);
}
