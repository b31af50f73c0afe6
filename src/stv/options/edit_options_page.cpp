/*
 * Moves the editing preferences between their global stores and a record that the dialog shows.
 * The constructor loads the record, FillControls and ReadControls carry it to and from the
 * controls, and OnOK writes it back when the page is marked as changed. OnOK does not read the
 * controls itself, so ReadControls has to have run before it. Three layout switches share one
 * combo, with ReflowChoiceOf and ApplyReflowChoice translating between them.
 */
#include "stv/options/edit_options_page.h"

#include "stv/markingtools/beat_attachment.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_preferences.h"
#include "velmar/layout/layout_update.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCEditOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kEditPageShiftOption = 200;
constexpr int32_t kEditPageDistanceOption = 201;
constexpr int32_t kEditPageReattachOption = 449;
constexpr int32_t kEditPageAutoSpacingOption = 266;
constexpr int32_t kEditPageUnitOption = 162;
constexpr int32_t kEditPageDistanceUnit = 1;  // page units whatever the current unit

constexpr SettingID kShowLoadLibMessage = MakeSettingID(kSettingsSectionSettings, 341);
constexpr SettingID kShowSaveLibMessage = MakeSettingID(kSettingsSectionSettings, 335);

// Folds a nonzero option value into 1, so the record's flags hold just 0 or 1.
uint8_t EditPageFlag(int32_t index) { return GetProgramOptionValue(index) != 0 ? 1 : 0; }

}  // namespace

bool GetShowLoadLibMessage() { return GetSettingBool(kShowLoadLibMessage, true); }
void SetShowLoadLibMessage(bool on) { SetSettingBool(kShowLoadLibMessage, on); }
bool GetShowSaveLibMessage() { return GetSettingBool(kShowSaveLibMessage, true); }
void SetShowSaveLibMessage(bool on) { SetSettingBool(kShowSaveLibMessage, on); }

// The first switch decides which of the other two counts. With a = 0 the result is 1 or 2 by b,
// and c is ignored; with a = 1 it is 3 or 4 by c, and b is ignored. So (1, 0, 0) gives item 4.
int ReflowChoiceOf(uint8_t a, uint8_t b, uint8_t c)
{
    if (!a)
        return b ? 2 : 1;
    return c ? 3 : 4;
}

// Sets just the switches that the item decides: items 1 and 2 leave c alone, items 3 and 4 leave b
// alone. Starting from a = 0, b = 1, c = 0, item 3 gives a = 1, c = 1 and keeps b = 1 for a later
// return to item 2.
void ApplyReflowChoice(int item, uint8_t& a, uint8_t& b, uint8_t& c)
{
    switch (item) {
    case 1: a = 0; b = 0; break;
    case 2: a = 0; b = 1; break;
    case 3: a = 1; c = 1; break;
    case 4: a = 1; c = 0; break;
    default: break;  // no selection keeps the switches
    }
}

SCEditOptionsPage::SCEditOptionsPage() : SCStvOptionPropertyPage(kEditOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

void SCEditOptionsPage::LoadFromOptions()
{
    Record& r = m_record;
    // A state of -1 counts as on, here and in OnOK. The box then shows checked, and an OK that
    // leaves it checked does not overwrite the -1.
    r.undoOn = UndoRecordingState == -1 ? 1 : UndoRecordingState;
    // The two undo settings are what OK writes back: loaded from them, so
    // that an OK leaves undo as it was.
    r.undoPastSave = GetUndoPastSavePref() ? 1 : 0;
    r.undoLevels = int16_t(GetMaxUndoLevelsPref());
    r.distance = GetProgramOptionValue(kEditPageDistanceOption);
    r.shiftConstraint = EditPageFlag(kEditPageShiftOption);
    // The box has the opposite sense of the option: reattaching on gives noReattach 0. OnOK turns
    // it round again.
    r.noReattach = GetReattachOnDragOption() ? 0 : 1;
    r.chime = GetSettingBool(kSettingTaskDoneChime, true) ? 1 : 0;
    r.layoutSwitch = EditPageFlag(kOptionReflowSystemsOverPages);
    r.autoLayout = EditPageFlag(kOptionAutoUpdateLayout);
    r.reflowA = EditPageFlag(kOptionRefillSystems);
    r.reflowB = EditPageFlag(kOptionRebreakAllSystems);
    r.reflowC = EditPageFlag(kOptionKeepMeasureLocks);
    r.layoutWithPrinter = EditPageFlag(kOptionLayoutWithPrinter);
    r.autoSpacing = EditPageFlag(kEditPageAutoSpacingOption);
    r.unit = int32_t(GetMeasurementUnit());
    r.pasteModeA = GetProgramOptionValue(kOptionPitchedExitMode);
    r.pasteModeB = GetProgramOptionValue(kOptionPercussionEntryMode);
}

BOOL SCEditOptionsPage::OnInitDialog()
{
    SCStvOptionPropertyPage::OnInitDialog();
    FillComboFromResource(m_hWnd, kEditReflowCombo, kReflowChoiceList);
    FillComboFromResource(m_hWnd, kEditUnitCombo, kMeasurementUnitList);
    return TRUE;
}

void SCEditOptionsPage::FillControls()
{
    const Record& r = m_record;
    // Only the value 1 checks the box; another recording state shows as off.
    SetItemCheck(kEditUndoCheck, r.undoOn == 1);
    SetItemCheck(kEditUndoPastSaveCheck, r.undoPastSave != 0);
    SetItemShort(kEditUndoLevelsField, r.undoLevels);
    SetItemMeasurementFixed(kEditDistanceField, r.distance, kEditPageDistanceUnit);
    SetItemCheck(kEditShiftConstraintCheck, r.shiftConstraint != 0);
    SetItemCheck(kEditNoReattachCheck, r.noReattach != 0);
    SetItemCheck(kEditChimeCheck, r.chime != 0);
    SetItemCheck(kEditLayoutSwitchCheck, r.layoutSwitch != 0);
    SetItemCheck(kEditAutoLayoutCheck, r.autoLayout != 0);
    SetComboSel(m_hWnd, kEditReflowCombo, ReflowChoiceOf(r.reflowA, r.reflowB, r.reflowC));
    CheckRadio(kEditLayoutScreenRadio, kEditLayoutPrinterRadio,
               r.layoutWithPrinter ? kEditLayoutPrinterRadio : kEditLayoutScreenRadio);
    SetItemCheck(kEditAutoSpacingCheck, r.autoSpacing != 0);
    SetComboSel(m_hWnd, kEditUnitCombo, r.unit);
    // The first mode alone picks the radio button. The second is loaded as well but not shown.
    CheckRadio(kEditPasteKeepRadio, kEditPasteConvertRadio,
               r.pasteModeA == 1 ? kEditPasteConvertRadio : kEditPasteKeepRadio);
    // The preview of placed graphics is not offered on this page.
    EnableItem(kEditPreviewButton, false);
    // This reads the undo box to enable the items that depend on it, so it has to follow the line
    // that sets the box.
    UndoClicked();
}

void SCEditOptionsPage::ReadControls()
{
    Record& r = m_record;
    r.undoOn = IsItemChecked(kEditUndoCheck) ? 1 : 0;
    r.undoPastSave = IsItemChecked(kEditUndoPastSaveCheck) ? 1 : 0;
    r.undoLevels = GetItemShort(kEditUndoLevelsField);
    r.distance = GetItemMeasurementFixed(kEditDistanceField, kEditPageDistanceUnit);
    r.shiftConstraint = IsItemChecked(kEditShiftConstraintCheck) ? 1 : 0;
    r.noReattach = IsItemChecked(kEditNoReattachCheck) ? 1 : 0;
    r.chime = IsItemChecked(kEditChimeCheck) ? 1 : 0;
    r.layoutSwitch = IsItemChecked(kEditLayoutSwitchCheck) ? 1 : 0;
    r.autoLayout = IsItemChecked(kEditAutoLayoutCheck) ? 1 : 0;
    ApplyReflowChoice(GetComboSel(m_hWnd, kEditReflowCombo), r.reflowA, r.reflowB, r.reflowC);
    r.layoutWithPrinter = IsItemChecked(kEditLayoutPrinterRadio) ? 1 : 0;
    r.autoSpacing = IsItemChecked(kEditAutoSpacingCheck) ? 1 : 0;
    const int unit = GetComboSel(m_hWnd, kEditUnitCombo);
    // An empty selection or a number outside the list keeps the unit loaded before, so it does not
    // reach the cast to MeasurementUnit in OnOK.
    if (unit >= kUnitVvpu && unit <= kUnitThirtySixVvpu)
        r.unit = unit;
    r.pasteModeA = IsItemChecked(kEditPasteConvertRadio) ? 1 : 0;
    // One pair of radio buttons sets both modes, so reading the page makes them equal: loaded as 0
    // and 1, they become 0 and 0 while the keep button is chosen.
    r.pasteModeB = r.pasteModeA;
}

// Greys the items that matter only while undo is on. Their contents stay in place, and
// ReadControls still reads them when they are disabled.
void SCEditOptionsPage::UndoClicked()
{
    const bool on = IsItemChecked(kEditUndoCheck);
    EnableItem(kEditUndoPastSaveCheck, on);
    EnableItem(kEditUndoLevelsLabel, on);
    EnableItem(kEditUndoLevelsField, on);
    MarkChanged();
}

void SCEditOptionsPage::OnOK()
{
    if (m_changed) {
        const Record& r = m_record;
        // The recording state is touched only when on and off really change places. With -1 stored
        // and the box cleared, 0 differs from the 1 that -1 stands for, so the state becomes 0 and
        // the undo histories are emptied. Turning undo on empties nothing.
        const int32_t undoNow = UndoRecordingState == -1 ? 1 : UndoRecordingState;
        if (r.undoOn != undoNow) {
            UndoRecordingState = r.undoOn;
            if (r.undoOn != 1)
                ClearAllUndoHistories();
        }
        SetUndoPastSavePref(r.undoPastSave != 0);
        SetMaxUndoLevelsPref(r.undoLevels);
        SetProgramOptionValue(kEditPageDistanceOption, r.distance);
        SetProgramOptionValue(kEditPageShiftOption, r.shiftConstraint);
        // The choice is stored in two places, the drag option and the program option, and both
        // must say the same: noReattach 1 gives false here and 0 in the next line.
        SetReattachOnDragOption(r.noReattach == 0);
        SetProgramOptionValue(kEditPageReattachOption, r.noReattach ? 0 : 1);
        SetProgramOptionValue(kOptionAutoUpdateLayout, r.autoLayout);
        SetProgramOptionValue(kOptionReflowSystemsOverPages, r.layoutSwitch);
        SetProgramOptionValue(kOptionRefillSystems, r.reflowA);
        SetProgramOptionValue(kOptionRebreakAllSystems, r.reflowB);
        SetProgramOptionValue(kOptionKeepMeasureLocks, r.reflowC);
        SetSettingBool(kSettingTaskDoneChime, r.chime != 0);
        SetProgramOptionValue(kOptionLayoutWithPrinter, r.layoutWithPrinter);
        // The update comes after the layout switches above are stored, so what it reads of them is
        // already new. It runs when automatic layout is on and the music window has its frame
        // item, whichever setting of the page was changed.
        if (r.autoLayout && GetMusicWindowItem(kMusicWindowFrameItem))
            DoUpdateLayoutCommand(false, false, true);
        SetProgramOptionValue(kEditPageAutoSpacingOption, r.autoSpacing);
        SetMeasurementUnit(MeasurementUnit(r.unit));
        SetProgramOptionValue(kEditPageUnitOption, r.unit);
        SetProgramOptionValue(kOptionPercussionEntryMode, r.pasteModeB);
        SetProgramOptionValue(kOptionPitchedExitMode, r.pasteModeA);
        // Clearing the mark makes a later OK without new edits skip the whole block.
        m_changed = 0;
        SetModified(FALSE);
    }
    // The call names SCStvPropertyPage and so passes over the direct base class, whose OnOK is not
    // run for this page. The settings have been written above by then.
    SCStvPropertyPage::OnOK();
}

LRESULT SCEditOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam means that the command comes from a control; menu and accelerator commands
    // carry 0. The message still goes on to the base class after the page has acted on it.
    if (message == WM_COMMAND && lParam != 0) {
        const int item = LOWORD(wParam);
        if (item == kEditUndoCheck && HIWORD(wParam) == BN_CLICKED)
            UndoClicked();
        else if ((item == kEditReflowCombo || item == kEditUnitCombo) && HIWORD(wParam) == CBN_SELCHANGE)
            MarkChanged();
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
