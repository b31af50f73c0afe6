/*
 * Shows program-wide view, input and warning preferences and puts them into effect on OK.
 * LoadFromOptions gathers them in one Record, FillControls and ReadControls move it to and from
 * the items, and OnOK applies it, comparing some values with the current state first so that
 * menus, lyric shapes and view painting are touched only on a real change. Two free functions
 * treat many separate warnings as one switch: AreAllWarningsShown supplies the state of the check
 * box, and ShowAllWarningsAgain turns them all on. For SCWebOptionsPage there is just a
 * constructor that sets a page flag.
 */
#include "stv/options/view_options_page.h"

#include <algorithm>

#include "stv/dialogs/page_format_dialog.h"
#include "stv/dialogs/quick_start_prompt.h"
#include "stv/dialogs/small_command_dialogs.h"
#include "stv/options/defined_zoom.h"
#include "stv/options/edit_options_page.h"
#include "stv/ui/music_view_services.h"
#include "stv/options/program_options.h"
#include "stv/dialogs/sc_stv_tip_dlg.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entrydraw/concert_pitch_warning.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/midifile/midi_tool.h"
#include "velmar/midifile/transcription_input_options.h"
#include "velmar/settings/hidden_text_shade.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "mfc/afxwin.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

IMPLEMENT_DYNCREATE(SCViewOptionsPage, SCStvOptionPropertyPage)
IMPLEMENT_DYNCREATE(SCWebOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr SettingID kViewToolMenu = MakeSettingID(kSettingsSectionProgramOptions, 191);
constexpr SettingID kViewWorksheetsMenu = kSettingWorksheetsMenu;
constexpr SettingID kViewSaveWinPos = MakeSettingID(kSettingsSectionSettings, 163);
constexpr SettingID kViewLoadWinPos = MakeSettingID(kSettingsSectionSettings, 162);
constexpr SettingID kViewStv2K1Warning = MakeSettingID(kSettingsSectionSettings, 328);
// This setting holds a number instead of an on-off value, and AreAllWarningsShown accepts only 2
// as shown.
constexpr int32_t kStv2K1WarningShown = 2;
constexpr int32_t kLyricShapesUndo = IDS_LYRIC_SHAPES_UNDO;
constexpr int32_t kHoldViewRedrawOption = 189;

// The on-off warnings of "Settings" and "Extensions", in the order they are
// asked.
constexpr SettingID kWarningsBeforeQuickStart[] = {
    MakeSettingID(kSettingsSectionSettings, 323),    // NoMidiWarning
    MakeSettingID(kSettingsSectionSettings, 314),    // WindowsNTWarning
    MakeSettingID(kSettingsSectionExtensions, 290),  // DontAskMusic
    MakeSettingID(kSettingsSectionExtensions, 291),  // DontAskVTF
    MakeSettingID(kSettingsSectionExtensions, 292),  // DontAskTemplate
    MakeSettingID(kSettingsSectionExtensions, 293),  // DontAskPlugIn
    MakeSettingID(kSettingsSectionExtensions, 294),  // DontAskLSN
    MakeSettingID(kSettingsSectionExtensions, 295),  // DontAskASV
    MakeSettingID(kSettingsSectionExtensions, 296),  // DontAskFAN
    MakeSettingID(kSettingsSectionExtensions, 297),  // DontAskPLY
    MakeSettingID(kSettingsSectionExtensions, 298),  // DontAskLIB
    kSettingDontAskApp,
};
constexpr SettingID kFullMeasWarning = MakeSettingID(kSettingsSectionSettings, 325);
// ShowAllWarningsAgain addresses these entries by index, with the pre-print check set between the
// second and the third. A new entry would be tested by the loop in AreAllWarningsShown but needs a
// line of its own there to be turned on.
constexpr SettingID kWarningsAfterPrePrint[] = {
    MakeSettingID(kSettingsSectionSettings, 348),  // FullMeasStylesWarning
    MakeSettingID(kSettingsSectionSettings, 326),  // RedefinePagesMessage
    MakeSettingID(kSettingsSectionSettings, 327),  // StyleConflictWarning
};
constexpr SettingID kTxsExportMessage = kSettingTxsExportMessage;
// As above, the entries are tested in a loop but turned on one by one by index, so both places
// must agree on the length.
constexpr SettingID kLateWarnings[] = {
    MakeSettingID(kSettingsSectionSettings, 306),  // DoShowKNWarningMessage
    MakeSettingID(kSettingsSectionSettings, 307),  // DoShowExpressWarning
    MakeSettingID(kSettingsSectionSettings, 309),  // DoShowWizVSTWarning
};

// An index other than 0 or 1 gives the third field; the callers here pass 0 to 2.
int ZoomField(int index)
{
    return index == 0 ? kViewZoom1Field : index == 1 ? kViewZoom2Field : kViewZoom3Field;
}

}  // namespace

// Gives true only when every warning is on, and stops at the first that is off. One dismissed
// warning is therefore enough to show the page's check box cleared.
bool AreAllWarningsShown()
{
    for (const SettingID key : kWarningsBeforeQuickStart)
        if (!GetSettingBool(key, true))
            return false;
    if (!IsQuickStartPromptWanted() || !SCStvTipDlg::GetShowTipsAtStartup() ||
        !GetSettingBool(kFullMeasWarning, true) || !IsPrePrintCheckEnabled())
        return false;
    for (const SettingID key : kWarningsAfterPrePrint)
        if (!GetSettingBool(key, true))
            return false;
    if (GetSettingInt(kViewStv2K1Warning, kStv2K1WarningShown) != kStv2K1WarningShown ||
        !GetSettingBool(kTxsExportMessage, true) || !GetShowLoadLibMessage())
        return false;
    for (const SettingID key : kLateWarnings)
        if (!GetSettingBool(key, true))
            return false;
    return GetShowPaperSizeWarning();
}

// Turns on everything AreAllWarningsShown tests, so the two must be kept in step: a warning tested
// there but not set here would leave the check box cleared after the user asked for all of them.
// It also forgets the remembered shape and makes the playback interpretation warning due, two
// states that the test does not look at.
void ShowAllWarningsAgain()
{
    for (const SettingID key : kWarningsBeforeQuickStart)
        SetSettingBool(key, true);
    SetQuickStartPromptWanted(true);
    SCStvTipDlg::SetShowTipsAtStartup(true);
    SetSettingBool(kFullMeasWarning, true);
    SetSettingBool(kWarningsAfterPrePrint[0], true);
    SetSettingBool(kWarningsAfterPrePrint[1], true);
    SetPrePrintCheckEnabled(true);
    SetSettingBool(kWarningsAfterPrePrint[2], true);
    SetSettingInt(kViewStv2K1Warning, kStv2K1WarningShown);
    SetSettingBool(kTxsExportMessage, true);
    SetShowLoadLibMessage(true);
    ForgetRememberedShape();
    SetSettingBool(kLateWarnings[0], true);
    MakePlaybackInterpretationWarningDue();
    SetSettingBool(kLateWarnings[1], true);
    SetSettingBool(kLateWarnings[2], true);
    SetShowPaperSizeWarning(true);
}

SCViewOptionsPage::SCViewOptionsPage() : SCStvOptionPropertyPage(kViewOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

void SCViewOptionsPage::LoadFromOptions()
{
    Record& r = m_record;
    // The applied copies record which menu state was last dealt with; OnOK compares against them
    // to see whether the menu bar needs a change.
    r.toolMenu = r.toolMenuApplied = GetSettingBool(kViewToolMenu, true) ? 1 : 0;
    r.worksheetsMenu = r.worksheetsMenuApplied = GetSettingBool(kViewWorksheetsMenu, false) ? 1 : 0;
    r.allWarnings = AreAllWarningsShown() ? 1 : 0;
    r.saveWinPos = GetSettingBool(kViewSaveWinPos, true) ? 1 : 0;
    r.loadWinPos = GetSettingBool(kViewLoadWinPos, true) ? 1 : 0;
    r.inputChannelMode = GetInputChannelMode();
    r.octaveShift = GetTransposeOctaveShift();
    r.displayedMeasureNumbers = GetUseDisplayedMeasureNumbers() ? 1 : 0;
    r.lyricShapes = GetLyricShapesOption() ? 1 : 0;
    r.shade = int16_t(GetHiddenTextShade());
    r.holdRedraw = GetProgramOptionValue(kHoldViewRedrawOption) != 0 ? 1 : 0;
    // Defined zooms are numbered 1 to 3, the array from 0 to 2, so zooms[0] holds zoom 1.
    for (int i = 0; i < 3; ++i)
        r.zooms[i] = GetDefinedZoom(i + 1);
    // The page edits one size for both directions: the first value is dropped here, and OnOK
    // passes handleSize twice.
    int32_t width = 0;
    GetHandleSize(&width, &r.handleSize);
    r.handlesShown = AreSelectionHandlesShown() ? 1 : 0;
}

BOOL SCViewOptionsPage::OnInitDialog()
{
    // The worksheets check box is hidden after this, yet it is still filled and read like the
    // others, so its setting passes through the page with the value it was loaded with.
    SCStvOptionPropertyPage::OnInitDialog();
    ::ShowWindow(GetItem(kViewWorksheetsMenuCheck), SW_HIDE);
    return TRUE;
}

void SCViewOptionsPage::FillControls()
{
    const Record& r = m_record;
    SetItemCheck(kViewSaveWinPosCheck, r.saveWinPos != 0);
    SetItemCheck(kViewLoadWinPosCheck, r.loadWinPos != 0);
    SetItemCheck(kViewToolMenuCheck, r.toolMenu != 0);
    SetItemCheck(kViewWorksheetsMenuCheck, r.worksheetsMenu != 0);
    // The order matters: the three entries get their values before SelectValue looks for the
    // loaded shift among them, and ShowShiftedCaption comes after that because it reads the
    // selection.
    m_octaveShift.Attach(m_hWnd, kViewOctaveShiftCombo, kViewOctaveShiftList);
    for (int item = 0; item < 3; ++item)
        m_octaveShift.SetItemValue(item + 1, kViewOctaveShifts[item]);
    CheckRadio(kViewInputAsPlayedRadio, kViewInputShiftedRadio,
               r.inputChannelMode ? kViewInputShiftedRadio : kViewInputAsPlayedRadio);
    m_octaveShift.SelectValue(r.octaveShift);
    ShowShiftedCaption();
    SetItemCheck(kViewAllWarningsCheck, r.allWarnings != 0);
    CheckRadio(kViewMeasureNumbersPlainRadio, kViewMeasureNumbersDisplayedRadio,
               r.displayedMeasureNumbers ? kViewMeasureNumbersDisplayedRadio : kViewMeasureNumbersPlainRadio);
    CheckRadio(kViewLyricShapesOnRadio, kViewLyricShapesOffRadio,
               r.lyricShapes ? kViewLyricShapesOnRadio : kViewLyricShapesOffRadio);
    // The field shows the complement of the stored shade: 30 appears as 70, and ReadControls
    // computes 100 - 70 to get 30 back.
    SetItemShort(kViewShadeField, int16_t(100 - r.shade));
    SetItemCheck(kViewHoldRedrawCheck, r.holdRedraw != 0);
    for (int i = 0; i < 3; ++i)
        SetItemShort(ZoomField(i), r.zooms[i]);
    SetItemShort(kViewHandleSizeField, int16_t(r.handleSize));
    SetItemCheck(kViewHandlesShownCheck, r.handlesShown != 0);
}

void SCViewOptionsPage::ShowShiftedCaption()
{
    // Positions count from 1, as in FillControls. Entries 2 and 3 have captions of their own;
    // entry 1, and also an empty selection, gets kViewShiftedCaptionDown.
    const int selected = m_octaveShift.GetSel();
    const int32_t caption =
        selected == 2 ? kViewShiftedCaptionNone : selected == 3 ? kViewShiftedCaptionUp : kViewShiftedCaptionDown;
    SetItemStringID(kViewInputShiftedRadio, caption);
}

void SCViewOptionsPage::ReadControls()
{
    Record& r = m_record;
    r.saveWinPos = IsItemChecked(kViewSaveWinPosCheck) ? 1 : 0;
    r.loadWinPos = IsItemChecked(kViewLoadWinPosCheck) ? 1 : 0;
    r.toolMenu = IsItemChecked(kViewToolMenuCheck) ? 1 : 0;
    r.worksheetsMenu = IsItemChecked(kViewWorksheetsMenuCheck) ? 1 : 0;
    r.allWarnings = IsItemChecked(kViewAllWarningsCheck) ? 1 : 0;
    r.inputChannelMode = IsItemChecked(kViewInputAsPlayedRadio) ? 0 : 1;
    // With nothing selected there is no value to take, so the shift already in the record stays.
    if (m_octaveShift.GetSel() > 0)
        r.octaveShift = int16_t(m_octaveShift.GetSelValue());
    r.displayedMeasureNumbers = IsItemChecked(kViewMeasureNumbersDisplayedRadio) ? 1 : 0;
    r.lyricShapes = IsItemChecked(kViewLyricShapesOnRadio) ? 1 : 0;
    r.shade = int16_t(100 - GetItemShort(kViewShadeField));
    r.holdRedraw = IsItemChecked(kViewHoldRedrawCheck) ? 1 : 0;
    // The zooms are taken as typed; OnOK brings them into range.
    for (int i = 0; i < 3; ++i)
        r.zooms[i] = GetItemShort(ZoomField(i));
    r.handleSize = GetItemShort(kViewHandleSizeField);
    r.handlesShown = IsItemChecked(kViewHandlesShownCheck) ? 1 : 0;
}

// Works from m_record and reads no control, so ReadControls must have run for edits to count.
// Nearly everything is skipped while m_changed is clear; only the handle size and the showing of
// the handles are set on each call.
void SCViewOptionsPage::OnOK()
{
    Record& r = m_record;
    if (m_changed) {
        SetSettingBool(kViewToolMenu, r.toolMenu != 0);
        SetSettingBool(kViewWorksheetsMenu, r.worksheetsMenu != 0);
        SetSettingBool(kViewSaveWinPos, r.saveWinPos != 0);
        SetSettingBool(kViewLoadWinPos, r.loadWinPos != 0);
        // Menus come back only with the next start; turning one off takes
        // it from the menu bar at once.
        if (r.toolMenu != r.toolMenuApplied) {
            if (!r.toolMenu)
                RemoveMainFrameToolMenu(AfxGetMainWnd(), kToolMenuId);
            // Brought level once the change is dealt with, so a further OnOK with the same choice
            // does not try to remove the menu a second time.
            r.toolMenuApplied = r.toolMenu;
        }
        if (r.worksheetsMenu != r.worksheetsMenuApplied) {
            if (!r.worksheetsMenu)
                RemoveMainFrameToolMenu(AfxGetMainWnd(), kWorksheetsMenuId);
            r.worksheetsMenuApplied = r.worksheetsMenu;
        }
        SetInputChannelMode(r.inputChannelMode);
        SetTransposeOctaveShift(r.octaveShift);
        // An unchanged choice opens no undo step and leaves the shapes alone. On a change the
        // option is set first, then the shapes are updated between StartUndoEdit and EndUndoEdit,
        // which must stay paired around the update.
        if ((r.lyricShapes != 0) != GetLyricShapesOption()) {
            SetLyricShapesOption(r.lyricShapes != 0);
            StartUndoEdit(kLyricShapesUndo, 0, 0, nullptr, 0, nullptr);
            UpdateLyricSmartShapes(true, true, 0, false, false);
            EndUndoEdit(0, 1);
        }
        // A cleared box turns nothing off: each warning keeps the state it has.
        if (r.allWarnings)
            ShowAllWarningsAgain();
        SetUseDisplayedMeasureNumbers(r.displayedMeasureNumbers != 0);
        if (r.shade != GetHiddenTextShade())
            SetHiddenTextShade(r.shade);
        const bool hold = r.holdRedraw != 0;
        // Both sides are reduced to on or off before comparing, so a stored option of 2 already
        // counts as on and is not rewritten. The views' painting is held or released together with
        // the option, so the two do not drift apart.
        if (hold != (GetProgramOptionValue(kHoldViewRedrawOption) != 0)) {
            SetProgramOptionValue(kHoldViewRedrawOption, hold ? 1 : 0);
            HoldPaintAllViews(hold);
        }
        for (int i = 0; i < 3; ++i) {
            // The clamped number goes back into the record as well, so a later FillControls shows
            // the zoom that was really stored.
            r.zooms[i] = std::clamp(r.zooms[i], kDefinedZoomLeast, kDefinedZoomMost);
            SetDefinedZoom(i + 1, r.zooms[i]);
        }
        // With the mark cleared, another OnOK skips this block until something changes again;
        // SetModified(FALSE) tells the sheet that this page has nothing left to apply.
        m_changed = 0;
        SetModified(FALSE);
    }
    SetHandleSize(r.handleSize, r.handleSize);
    ShowSelectionHandles(r.handlesShown != 0);
    // Goes past SCStvOptionPropertyPage, so an OnOK of that class is not run; this page has stored
    // its values itself.
    SCStvPropertyPage::OnOK();
}

// Marks the page when the clicked button contradicts the record: with lyricShapes at 1, a click on
// the "off" radio marks it and a click on "on" does not. The record is not updated here, and once
// the page is marked, clicking back to the first choice does not clear the mark.
void SCViewOptionsPage::RadioClicked(int item)
{
    if (m_changed)
        return;
    const Record& r = m_record;
    if ((item == kViewLyricShapesOnRadio && !r.lyricShapes) || (item == kViewLyricShapesOffRadio && r.lyricShapes) ||
        (item == kViewMeasureNumbersPlainRadio && r.displayedMeasureNumbers) ||
        (item == kViewMeasureNumbersDisplayedRadio && !r.displayedMeasureNumbers) ||
        (item == kViewInputAsPlayedRadio && r.inputChannelMode == 1) ||
        (item == kViewInputShiftedRadio && r.inputChannelMode == 0))
        MarkChanged();
}

LRESULT SCViewOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, a value that a menu command also carries in its high word. A nonzero
    // lParam, the control's window handle, tells a real button click apart.
    if (message == WM_COMMAND && lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        const int item = LOWORD(wParam);
        if (item == kViewLyricShapesOnRadio || item == kViewLyricShapesOffRadio ||
            item == kViewMeasureNumbersPlainRadio || item == kViewMeasureNumbersDisplayedRadio ||
            item == kViewInputAsPlayedRadio || item == kViewInputShiftedRadio) {
            // Only a click that changes the choice changes the page.
            RadioClicked(item);
            // The direct base is passed over, so nothing that SCStvOptionPropertyPage does with a
            // click happens for these six radios.
            return SCStvPropertyPage::WindowProc(message, wParam, lParam);
        }
    }
    // The radio's caption follows the selection at once. Unlike the radios, each selection message
    // marks the page, even when it returns to the loaded shift, and the message still goes on to
    // the base class.
    if (message == WM_COMMAND && LOWORD(wParam) == kViewOctaveShiftCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowShiftedCaption();
        MarkChanged();
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

// The sheet reads m_psp when it is built, so the flag has to be set before then, and the
// constructor is early enough. It is added with OR to keep the flags already set by the base.
// Unlike the other page constructors here, this one loads no options.
SCWebOptionsPage::SCWebOptionsPage() : SCStvOptionPropertyPage(kWebOptionsPageTemplate, 0)
{
    // Made with the sheet, so that the page's window is there from the start.
    m_psp.dwFlags |= PSP_PREMATURE;
}
