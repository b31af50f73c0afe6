/*
 * Runs two nested dialogs on one QuantizeSettingsCopy, a snapshot of the program options taken
 * when the main dialog is opened. The main dialog edits the smallest duration, the mode and one
 * flag, and its button opens the second dialog on the same copy. OK in the second dialog writes
 * its options to the program at once, so a later Cancel in the main dialog does not take them
 * back. A custom unit waits in the copy until OK in the main dialog calls StoreDuration.
 */
#include "stv/dialogs/quantize_settings_dialog.h"

#include "velmar/util/program_option_flags.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

constexpr int32_t kDurationBase = 8192;
constexpr int32_t kPlainMode = 1;
constexpr int32_t kSecondMode = 2;

uint8_t Flag(int32_t slot)
{
    return GetProgramOption(slot);
}

// Each check shows one item of its pair and hides the other.
void ShowPairs(HWND dialog)
{
    // The state is read from the check boxes and not from the copy, so this must run after they
    // are set and again after each click on them.
    const bool mode = IsDlgItemChecked(dialog, kQuantizeModeCheck);
    ShowDlgItemIf(dialog, kQuantizeModeOnItem, mode);
    ShowDlgItemIf(dialog, kQuantizeModeOffItem, !mode);
    const bool tuplets = IsDlgItemChecked(dialog, kQuantizeTupletCheck);
    ShowDlgItemIf(dialog, kQuantizeTupletOnItem, tuplets);
    ShowDlgItemIf(dialog, kQuantizeTupletOffItem, !tuplets);
}

INT_PTR QuantizeSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* copy = static_cast<QuantizeSettingsCopy*>(data);
    if (message == WM_INITDIALOG) {
        copy->durations.Init(dialog, 0, kDurationBase, kQuantizeFirstPlainButton, kQuantizeLastPlainButton,
                             kQuantizeFirstDottedButton, kQuantizeLastDottedButton, false);
        copy->durations.SetDuration(copy->smallest);
        // Any mode other than 1 shows as checked, and OK then stores it as 2.
        CheckDlgButton(dialog, kQuantizeModeCheck, copy->mode != kPlainMode ? BST_CHECKED : BST_UNCHECKED);
        // This box shows the flag the other way round: checked means 0. OK turns it back in the
        // same way.
        CheckDlgButton(dialog, kQuantizeTupletCheck, copy->flag164 == 0 ? BST_CHECKED : BST_UNCHECKED);
        ShowPairs(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (copy->durations.IsGroupButton(id)) {
        // The range runs from the first plain to the last dotted button, so the two sets act as
        // one group and choosing a dotted value clears a plain one. This needs their ids to follow
        // one another.
        CheckRadioButton(dialog, kQuantizeFirstPlainButton, kQuantizeLastDottedButton, id);
        copy->durations.OnButtonClicked();
        return TRUE;
    }
    switch (id) {
    case kQuantizeMoreButton:
        RunMoreQuantizeSettings(dialog, *copy);
        return TRUE;
    case kQuantizeModeCheck:
    case kQuantizeTupletCheck:
        ShowPairs(dialog);
        return TRUE;
    case IDOK: {
        const int32_t duration = copy->durations.GetDuration();
        // The limit itself is refused too. The test comes before the copy is changed, so after the
        // message the dialog stays open with nothing stored.
        if (duration <= kShortestQuantizeDuration) {
            StvMessageBox(dialog, kQuantizeTooShortBoxType, kQuantizeTooShortMessage);
            return TRUE;
        }
        copy->smallest = duration;
        copy->mode = IsDlgItemChecked(dialog, kQuantizeModeCheck) ? kSecondMode : kPlainMode;
        copy->flag164 = IsDlgItemChecked(dialog, kQuantizeTupletCheck) ? 0 : 1;
        // The new smallest duration must be in the copy by now, because StoreDuration derives the
        // unit from it.
        copy->StoreDuration();
        copy->StoreOptions();
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The unit value of combo item n (1..9); 0 for the other item.
int32_t UnitOfItem(int item)
{
    // Each item is half the one before: item 1 is 8192, item 2 is 4096 and item 9 is 8192 >> 8 =
    // 32.
    return item >= 1 && item < kMoreQuantizeOtherItem ? kDurationBase >> (item - 1) : 0;
}

// The reverse of UnitOfItem by trying each item: 4096 gives item 2, while 3000 or 0 matches none
// and gives the other item.
int ItemOfUnit(int32_t value)
{
    for (int item = 1; item < kMoreQuantizeOtherItem; ++item) {
        if (UnitOfItem(item) == value)
            return item;
    }
    return kMoreQuantizeOtherItem;
}

void ShowUnit(HWND dialog, int16_t word, bool writeField)
{
    // A negative word is shown as 0, which selects the other item.
    const int32_t value = word < 0 ? 0 : word;
    SetComboSel(dialog, kMoreQuantizeUnitCombo, ItemOfUnit(value));
    // While the user types, the field must not be written: that would replace the text under the
    // caret and send another EN_CHANGE.
    if (writeField)
        SetDlgItemLong(dialog, kMoreQuantizeUnitField, value);
}

void EnableCustomControls(HWND dialog)
{
    const bool custom = IsDlgItemChecked(dialog, kMoreQuantizeCustomCheck);
    EnableDlgItemIf(dialog, kMoreQuantizeUnitCombo, custom);
    EnableDlgItemIf(dialog, kMoreQuantizeUnitField, custom);
}

uint8_t QuantizeCheckByte(HWND dialog, int item)
{
    return IsDlgItemChecked(dialog, item) ? 1 : 0;
}

}  // namespace

INT_PTR MoreQuantizeSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* copy = static_cast<QuantizeSettingsCopy*>(data);
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kMoreQuantizeUnitCombo, kQuantizeUnitList);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag5Check, copy->flag5 != 0);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag6Check, copy->flag6 != 0);
        // Shown inverted, checked meaning 0; the IDOK branch inverts it again, and the two must
        // stay in step.
        SetDlgItemChecked(dialog, kMoreQuantizeFlag3Check, copy->flag3 == 0);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag363Check, copy->flag363 != 0);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag436Check, copy->flag436 != 0);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag164Check, copy->flag164 != 0);
        SetDlgItemChecked(dialog, kMoreQuantizeFlag252Check, copy->flag252 != 0);
        SetDlgItemChecked(dialog, kMoreQuantizeCustomCheck, copy->useCustom != 0);
        ShowUnit(dialog, copy->unitWord, true);
        EnableCustomControls(dialog);
        // Any choice other than 1 or 2 falls back to the first radio button and is stored as 0 on
        // OK.
        const int radio = copy->choice == 1   ? kMoreQuantizeChoice1Radio
                          : copy->choice == 2 ? kMoreQuantizeChoice2Radio
                                              : kMoreQuantizeChoice0Radio;
        CheckRadioButton(dialog, kMoreQuantizeChoice0Radio, kMoreQuantizeChoice2Radio, radio);
        SetDlgItemShort(dialog, kMoreQuantizeValue254Field, copy->value254);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kMoreQuantizeUnitCombo:
        if (code == CBN_SELCHANGE) {
            const int item = GetComboSel(dialog, kMoreQuantizeUnitCombo);
            // The other item has no value of its own, so the field keeps what it holds; without a
            // selection nothing happens either.
            if (item != kMoreQuantizeOtherItem && item > 0)
                ShowUnit(dialog, int16_t(UnitOfItem(item)), true);
        }
        return TRUE;
    case kMoreQuantizeUnitField:
        // The combo follows the typed value; the field is left as typed.
        if (code == EN_CHANGE)
            ShowUnit(dialog, GetDlgItemShort(dialog, kMoreQuantizeUnitField), false);
        return TRUE;
    case kMoreQuantizeCustomCheck:
        EnableCustomControls(dialog);
        return TRUE;
    case kMoreQuantizeChoice0Radio:
    case kMoreQuantizeChoice1Radio:
    case kMoreQuantizeChoice2Radio:
        CheckRadioButton(dialog, kMoreQuantizeChoice0Radio, kMoreQuantizeChoice2Radio, id);
        return TRUE;
    case IDOK:
        copy->flag5 = QuantizeCheckByte(dialog, kMoreQuantizeFlag5Check);
        copy->flag6 = QuantizeCheckByte(dialog, kMoreQuantizeFlag6Check);
        copy->flag3 = QuantizeCheckByte(dialog, kMoreQuantizeFlag3Check) ? 0 : 1;
        copy->flag363 = QuantizeCheckByte(dialog, kMoreQuantizeFlag363Check);
        copy->flag436 = QuantizeCheckByte(dialog, kMoreQuantizeFlag436Check);
        copy->flag164 = QuantizeCheckByte(dialog, kMoreQuantizeFlag164Check);
        copy->flag252 = QuantizeCheckByte(dialog, kMoreQuantizeFlag252Check);
        copy->useCustom = QuantizeCheckByte(dialog, kMoreQuantizeCustomCheck);
        // The field is read even when the custom check is off and the field disabled; StoreOptions
        // takes the value over as the unit only when useCustom is set.
        copy->customValue = GetDlgItemShort(dialog, kMoreQuantizeUnitField);
        copy->choice = IsDlgItemChecked(dialog, kMoreQuantizeChoice1Radio)   ? 1
                       : IsDlgItemChecked(dialog, kMoreQuantizeChoice2Radio) ? 2
                                                                             : 0;
        copy->value254 = GetDlgItemShort(dialog, kMoreQuantizeValue254Field);
        copy->StoreOptions();
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The second dialog works directly on the caller's copy, so what its OK changes is there when the
// main dialog goes on.
bool RunMoreQuantizeSettings(HWND parent, QuantizeSettingsCopy& copy)
{
    return RunDialogBoxBool(kMoreQuantizeSettingsDialog, MoreQuantizeSettingsProc, parent, &copy, nullptr);
}

// The unit and the custom value start from the same slot, so the copy begins with the two equal.
// Later they can differ until StoreOptions brings them together.
QuantizeSettingsCopy::QuantizeSettingsCopy()
    : mode(GetProgramOptionValue(kQuantizeModeSlot)),
      unitWord(int16_t(GetProgramOptionValue(kQuantizeUnitSlot))),
      smallest(GetProgramOptionValue(kQuantizeSmallestSlot)),
      flag5(Flag(kQuantizeFlag5Slot)),
      flag6(Flag(kQuantizeFlag6Slot)),
      flag3(Flag(kQuantizeFlag3Slot)),
      flag363(Flag(kQuantizeFlag363Slot)),
      flag436(Flag(kQuantizeFlag436Slot)),
      flag164(Flag(kQuantizeFlag164Slot)),
      flag252(Flag(kQuantizeFlag252Slot)),
      useCustom(Flag(kQuantizeUseCustomSlot)),
      customValue(int16_t(GetProgramOptionValue(kQuantizeUnitSlot))),
      value254(int16_t(GetProgramOptionValue(kQuantizeValue254Slot))),
      choice(GetProgramOptionValue(kQuantizeChoiceSlot))
{
}

void QuantizeSettingsCopy::StoreDuration()
{
    SetProgramOptionValue(kQuantizeModeSlot, mode);
    // Without a custom unit, the unit is half the smallest duration: 1024 gives 512. With one,
    // unitWord keeps the value it was loaded with or last given by StoreOptions.
    if (!useCustom)
        unitWord = int16_t(smallest >> 1);
    SetProgramOptionValue(kQuantizeUnitSlot, unitWord);
    SetProgramOptionValue(kQuantizeSmallestSlot, smallest);
}

void QuantizeSettingsCopy::StoreOptions()
{
    SetProgramOptionValue(kQuantizeFlag5Slot, flag5);
    SetProgramOptionValue(kQuantizeFlag6Slot, flag6);
    SetProgramOptionValue(kQuantizeFlag3Slot, flag3);
    SetProgramOptionValue(kQuantizeFlag363Slot, flag363);
    SetProgramOptionValue(kQuantizeFlag436Slot, flag436);
    SetProgramOptionValue(kQuantizeFlag164Slot, flag164);
    SetProgramOptionValue(kQuantizeFlag252Slot, flag252);
    SetProgramOptionValue(kQuantizeUseCustomSlot, useCustom);
    // Only the copy's unit changes here; its slot is written by StoreDuration.
    if (useCustom)
        unitWord = customValue;
    SetProgramOptionValue(kQuantizeChoiceSlot, choice);
    SetProgramOptionValue(kQuantizeValue254Slot, value254);
}

bool DoSettingsRecordDialog(HWND parent)
{
    // The copy lives on this stack frame while the modal dialog runs, so the pointer handed to the
    // dialog procedure stays valid until it closes.
    QuantizeSettingsCopy copy;
    return RunDialogBoxBool(kQuantizeSettingsDialog, QuantizeSettingsProc, parent, &copy, nullptr);
}
