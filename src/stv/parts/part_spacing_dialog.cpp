/*
 * Shows a table of parts to tick and respaces the ticked ones on OK. The ticks travel through the
 * part definitions: clearing the table stores them as a flag, and the walk over the part ids then
 * reads that flag back. Spacing works on the current part, so OnOK makes the ticked parts current
 * in turn and finally returns to the part it started from. The whole run of the dialog lies inside
 * one undo edit, which is cancelled unless the dialog ends with IDOK.
 */
#include "stv/parts/part_spacing_dialog.h"

#include <algorithm>
#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/options/music_spacer.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

int32_t PartsSpacingMethod = kPartsSpacingByNotes;

SCMusicSpacingPartsDlg::SCMusicSpacingPartsDlg(CWnd* parent) : SCStavioDialog(kMusicSpacingPartsTemplate, parent) {}

BOOL SCMusicSpacingPartsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    table.Attach(this, GetSafeHwnd(), kMusicSpacingPartsTable, 0);
    // A remembered method other than beats or fixed widths falls back to the note radio.
    const int radio = PartsSpacingMethod == kPartsSpacingByBeats      ? kMusicSpacingPartsBeatRadio
                      : PartsSpacingMethod == kPartsSpacingFixedWidths ? kMusicSpacingPartsFixedRadio
                                                                       : kMusicSpacingPartsNoteRadio;
    ::CheckRadioButton(GetSafeHwnd(), kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio, radio);
    return TRUE;
}

BOOL SCMusicSpacingPartsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (item == kMusicSpacingPartsTickAll || item == kMusicSpacingPartsClearAll) {
            table.SetAllRowsChecked(item == kMusicSpacingPartsTickAll);
            return TRUE;
        }
        if (item == kMusicSpacingPartsTickParts) {
            // Relies on the score being row 0 of this table.
            table.CheckAllButScore();
            return TRUE;
        }
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

int32_t SCMusicSpacingPartsDlg::CheckedMethod()
{
    HWND dialog = GetSafeHwnd();
    if (::IsDlgButtonChecked(dialog, kMusicSpacingPartsNoteRadio) == BST_CHECKED)
        return kPartsSpacingByNotes;
    if (::IsDlgButtonChecked(dialog, kMusicSpacingPartsBeatRadio) == BST_CHECKED)
        return kPartsSpacingByBeats;
    if (::IsDlgButtonChecked(dialog, kMusicSpacingPartsFixedRadio) == BST_CHECKED)
        return kPartsSpacingFixedWidths;
    // With 0, OnOK keeps the remembered method and SpaceCurrentPart changes nothing, though ticked
    // parts are still laid out again.
    return 0;
}

void SCMusicSpacingPartsDlg::SpaceCurrentPart(int32_t method)
{
    if (method == kPartsSpacingByNotes || method == kPartsSpacingByBeats) {
        EREGION region;
        region.SelectAllInIUList(kScoreIUList, false);
        if (method == kPartsSpacingByNotes)
            GlobalMusicSpacer.SpaceRegion(region);
        else
            GlobalMusicSpacer.SpaceRegionByBeats(region);
        return;
    }
    if (method != kPartsSpacingFixedWidths)
        return;
    // A maximum of 0 sets no upper limit: no measure is made narrower than
    // its minimum, nor squeezed to nothing.
    const int32_t low = std::max<int32_t>(GlobalMusicSpacer.minMeasureWidth, 0);
    // std::clamp requires low not to exceed high, so a maximum below the minimum is raised to it:
    // 300 and 200 give the range 300 to 300, and each measure loaded becomes 300 wide.
    const int32_t high = GlobalMusicSpacer.maxMeasureWidth > 0 ? std::max(low, GlobalMusicSpacer.maxMeasureWidth)
                                                               : int32_t(INT16_MAX);
    const int16_t count = GetMeasureCount();
    // Counted in 32 bits: a 16-bit count wraps past measure 32767 and a
    // score of that many measures would never end.
    for (int32_t at = 1; at <= count; ++at) {
        const int16_t measure = int16_t(at);
        ResetMeasureBeatChart(measure);
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        // The mode is reset together with the width, and both reach the document through the Save
        // below.
        spec.SetPositioningMode(kDefaultPositioningMode);
        spec.record.measpace = int16_t(std::clamp<int32_t>(spec.record.measpace, low, high));
        spec.Save();
    }
}

void SCMusicSpacingPartsDlg::OnOK()
{
    // Clearing the table stores every row's tick into its part.
    table.DeleteAllRows();
    const int32_t method = CheckedMethod();
    if (method != 0)
        PartsSpacingMethod = method;
    // The loop changes the current part, so the one to return to is noted first.
    const int16_t remembered = GetCurrentRecordPartID();
    LoadMusicSpacingOptions();
    bool currentRespaced = false;
    int16_t part = SCORE_PART_ID;
    do {
        SCPartDefinition definition;
        // In a do-while loop, continue goes to the condition, so GetNextPartID still moves on to
        // the next part. The flag tested is the one the table has just stored.
        if (!definition.LoadPartDefinition(part) || (definition.flags & kPartSelectedForSpacing) == 0)
            continue;
        SetCurrentPartID(part, false);
        SpaceCurrentPart(method);
        UpdateLayout(0, 1, false, -1, false, true, true);
        if (part == remembered)
            currentRespaced = true;
    } while (GetNextPartID(part));
    // Restored before the closing layout command, which is needed just when the part the user was
    // in has been respaced.
    SetCurrentPartID(remembered, true);
    SCStavioDialog::OnOK();
    if (currentRespaced)
        DoUpdateLayoutCommand(false, false, true);
}

bool RunMusicSpacingPartsDialog()
{
    // Opened before the dialog because the ticks are written into the part definitions as well;
    // cancelling the edit takes those back too.
    StartUndoEdit(kUndoMusicSpacingParts, 0, 0, nullptr, 0, nullptr);
    SCMusicSpacingPartsDlg dialog;
    if (dialog.DoModal() != IDOK) {
        CancelUndoEdit();
        return false;
    }
    EndUndoEdit(1, 0);
    return true;
}

void RunMusicSpacingPartsCommand()
{
    RunMusicSpacingPartsDialog();
}
