#include "stv/dialogs/quantize_settings_dialog.h"

#include "velmar/settings/program_option_flags.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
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
        CheckDlgButton(dialog, kQuantizeModeCheck, copy->mode != kPlainMode ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kQuantizeTupletCheck, copy->flag164 == 0 ? BST_CHECKED : BST_UNCHECKED);
        ShowPairs(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (copy->durations.IsGroupButton(id)) {
        CheckRadioButton(dialog, kQuantizeFirstPlainButton, kQuantizeLastDottedButton, id);
        copy->durations.OnButtonClicked();
        return TRUE;
    }
    switch (id) {
    case kQuantizeModeCheck:
    case kQuantizeTupletCheck:
        ShowPairs(dialog);
        return TRUE;
    case IDOK: {
        const int32_t duration = copy->durations.GetDuration();
        if (duration <= kShortestQuantizeDuration) {
            StvMessageBox(dialog, kQuantizeTooShortBoxType, kQuantizeTooShortMessage);
            return TRUE;
        }
        copy->smallest = duration;
        copy->mode = IsDlgItemChecked(dialog, kQuantizeModeCheck) ? kSecondMode : kPlainMode;
        copy->flag164 = IsDlgItemChecked(dialog, kQuantizeTupletCheck) ? 0 : 1;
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

}  // namespace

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
    if (useCustom)
        unitWord = customValue;
    SetProgramOptionValue(kQuantizeChoiceSlot, choice);
    SetProgramOptionValue(kQuantizeValue254Slot, value254);
}

bool DoSettingsRecordDialog(HWND parent)
{
    QuantizeSettingsCopy copy;
    return RunDialogBoxBool(kQuantizeSettingsDialog, QuantizeSettingsProc, parent, &copy, nullptr);
}
