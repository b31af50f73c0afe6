/*
 * Runs the time signature dialog on a private working copy and hands the result to the caller only
 * on OK. RunTimeSigDialog fills one data record on its stack, which the dialog procedure receives
 * with its messages; the scroll bars and the symbol box change that record's working value, and
 * the preview is repainted from it. WM_INITDIALOG fills the controls from the record, so it must
 * be complete before the dialog starts.
 */
#include "stv/pagetools/timesig_dialog.h"

#include <cstring>

#include "stv/dialogs/timesig_preview.h"
#include "stv/dialogs/timesig_scroll_dialog.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

TimeSigDialogData* DataOf(void* data)
{
    return static_cast<TimeSigDialogData*>(data);
}

// Must run again after a change of the working value, since it decides whether the box can be used
// at all. Without a displayed signature the box has been destroyed, so there is nothing to update.
void ShowSymbolBox(HWND dialog, const TimeSigDialogData& data)
{
    if (!data.hasDisplay)
        return;
    EnableDlgItemIf(dialog, kTimeSigDlgSymbolBox, data.working.CanBeAbbreviated());
    CheckDlgButton(dialog, kTimeSigDlgSymbolBox,
                   (data.working.flags & kTimeSigSymbol) ? BST_CHECKED : BST_UNCHECKED);
}

// Radio 12 opens fields 13 and 15, radio 16 opens 17, radio 19 opens 20; the other fields are
// greyed.
void EnableRangeFields(HWND dialog, int radio)
{
    EnableDlgItemIf(dialog, kTimeSigDlgRangeStart, radio == kTimeSigDlgRangeRadio);
    EnableDlgItemIf(dialog, kTimeSigDlgRangeEnd, radio == kTimeSigDlgRangeRadio);
    EnableDlgItemIf(dialog, kTimeSigDlgToNextStart, radio == kTimeSigDlgToNextRadio);
    EnableDlgItemIf(dialog, kTimeSigDlgToEndStart, radio == kTimeSigDlgToEndRadio);
}

void InitTimeSigDialog(HWND dialog, TimeSigDialogData& data)
{
    if (data.title[0])
        SetDlgItemTextA(dialog, kTimeSigDlgTitle, data.title);
    if (!data.hasDisplay)
        DestroyWindow(GetDlgItem(dialog, kTimeSigDlgSymbolBox));
    CreateTimeSigPreview(dialog, kTimeSigPreviewItem, &data.working);
    ShowTimeSigBars(dialog, data.working);
    DestroyWindow(GetDlgItem(dialog, kTimeSigDlgSpareA));
    DestroyWindow(GetDlgItem(dialog, kTimeSigDlgSpareB));
    ShowSymbolBox(dialog, data);
    if (data.hasRegion) {
        const int start = data.region.GetStartMeas();
        const int end = data.region.GetEndMeas();
        SetDlgItemMeasureNumber(dialog, kTimeSigDlgRangeStart, start, 0);
        SetDlgItemMeasureNumber(dialog, kTimeSigDlgRangeEnd, end, 1);
        SetDlgItemMeasureNumber(dialog, kTimeSigDlgToNextStart, start, 0);
        SetDlgItemMeasureNumber(dialog, kTimeSigDlgToEndStart, start, 0);
        // A region of one measure opens on the to-end choice, a longer one on the range: measures
        // 5 to 5 check radio 19 and leave only field 20 enabled, 5 to 8 check radio 12 and leave
        // 13 and 15. Radio 16 is never the opening choice, so field 17 is disabled in both
        // branches.
        const int radio = start == end ? kTimeSigDlgToEndRadio : kTimeSigDlgRangeRadio;
        CheckRadioButton(dialog, kTimeSigDlgRangeRadio, kTimeSigDlgToEndRadio, radio);
        if (radio == kTimeSigDlgRangeRadio) {
            DisableDlgItem(dialog, kTimeSigDlgToNextStart);
            DisableDlgItem(dialog, kTimeSigDlgToEndStart);
        } else {
            DisableDlgItem(dialog, kTimeSigDlgRangeStart);
            DisableDlgItem(dialog, kTimeSigDlgRangeEnd);
            DisableDlgItem(dialog, kTimeSigDlgToNextStart);
        }
    } else {
        // With no region there are no measures to choose, so ids 12 to 22 are disabled, the radios
        // included.
        for (int item = kTimeSigDlgRangeRadio; item <= kTimeSigDlgLastRangeItem; ++item)
            DisableDlgItem(dialog, item);
    }
    // The dialog opens in its short form.
    data.expanded = 0;
    SetDialogExpandState(dialog, kDialogShrinkButton, false);
}

}  // namespace

INT_PTR TimeSigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    TimeSigDialogData* data = DataOf(userData);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        InitTimeSigDialog(dialog, *data);
        return TRUE;
    case WM_HSCROLL:
        if (!HandleTimeSigBarScroll(dialog, &data->working, wParam, lParam))
            return FALSE;
        // The scroll may have turned a value that has a symbol into one that has none, or back.
        ShowSymbolBox(dialog, *data);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialogBool(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialogBool(dialog, 0);
            return TRUE;
        case kTimeSigDlgRangeRadio:
        case kTimeSigDlgToNextRadio:
        case kTimeSigDlgToEndRadio:
            EnableRangeFields(dialog, LOWORD(wParam));
            return TRUE;
        case kTimeSigDlgSymbolBox: {
            const bool on =
                data->working.CanBeAbbreviated() && IsDlgButtonChecked(dialog, kTimeSigDlgSymbolBox) == BST_CHECKED;
            // The preview was given a pointer to this same working value, so a repaint is enough
            // to show the new flag.
            data->working.flags = uint16_t(on ? (data->working.flags | kTimeSigSymbol)
                                              : (data->working.flags & ~kTimeSigSymbol));
            if (HWND preview = GetDlgItem(dialog, kTimeSigPreviewItem))
                RedrawWindowNow(preview, true);
            return TRUE;
        }
        case kDialogExpandButton:
        case kDialogShrinkButton:
            data->expanded = LOWORD(wParam) == kDialogExpandButton ? 1 : 0;
            SetDialogExpandState(dialog, LOWORD(wParam), true);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunTimeSigDialog(HWND parent, int32_t titleId, TIMESIG* actual, TIMESIG* displayed, EREGION* region)
{
    if (!actual)
        return false;
    TimeSigDialogData data;
    int32_t dialogId = kTimeSigDialogId;
    if (titleId == kTimeSigMetatoolTitleId)
        dialogId = kTimeSigMetatoolDialogId;
    else if (titleId != 0)
        LoadResString(titleId, data.title, int(sizeof(data.title)));
    // The copy has composite lists of its own, so the caller's stay untouched until OK.
    data.working.CopyWithComposites(*actual);
    data.hasDisplay = displayed ? 1 : 0;
    if (region) {
        data.region = *region;
        data.hasRegion = 1;
    }

    StartUndoEdit(kTimeSigUndoTextId, 0, 0, nullptr, 0, nullptr);
    const bool ok = RunDialogBoxBool(dialogId, TimeSigDialogProc, parent, &data, nullptr);
    if (ok) {
        // The old lists go before the assignment overwrites them. The working copy's lists then
        // belong to actual, which is why only the cancel branch deletes them.
        actual->DeleteComposites();
        *actual = data.working;
        // The copy is taken before actual's symbol bit is toggled back. If the default shows the
        // symbol and the user cleared the box, displayed stays without it while actual gets it
        // again.
        if (displayed) {
            displayed->DeleteComposites();
            displayed->CopyWithComposites(*actual);
            // The measure keeps the document's default; a different choice
            // lives in the displayed value alone.
            if (actual->AbbreviationDiffersFromDefault())
                actual->flags = uint16_t(actual->flags ^ kTimeSigSymbol);
        }
        if (region)
            *region = data.region;
    } else {
        data.working.DeleteComposites();
    }
    EndUndoEdit(0, 0);
    rebarWhenTimeSigChanged = true;
    return ok;
}
