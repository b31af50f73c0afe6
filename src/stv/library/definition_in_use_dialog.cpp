// The dialog asked when a definition that is about to be deleted is still
// used: the uses take a number typed or picked, or lose the reference.
#include "stv/library/definition_management.h"

#include <utility>
#include <vector>

#include "stv/dialogs/chord_select_dialog.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kInUseDialog = IDD_IN_USE;
constexpr int kReplaceRadio = 6;
constexpr int kNumberField = 8;
constexpr int kChooseButton = 9;
constexpr int kRemoveRadio = 10;
// The selection dialog whose definitions have no picker of their own.
constexpr int32_t kSelectContextWithoutPicker = 7160;

// Lives on the stack of RunDefinitionInUseDialog, and the dialog holds only a pointer to it. That
// is sound because DialogBoxParamA returns only after the dialog has ended.
struct InUseDialogRecord {
    uint32_t selectContext;
    uint16_t kindTag;
    uint16_t chosen;
};

// A static inside the function is built on first use, so a picker can be registered at any time
// during startup, whatever the order of static initialisation.
std::vector<std::pair<uint16_t, DefinitionInUsePicker>>& Pickers()
{
    static std::vector<std::pair<uint16_t, DefinitionInUsePicker>> pickers;
    return pickers;
}

// Null means that no picker was registered for the kind; PickReplacement then tries the selection
// dialogs it knows itself.
DefinitionInUsePicker PickerOf(uint16_t kindTag)
{
    for (const auto& [tag, picker] : Pickers()) {
        if (tag == kindTag)
            return picker;
    }
    return nullptr;
}

void EnableReplaceItems(HWND dialog, const InUseDialogRecord& record, bool enable)
{
    EnableWindow(GetDlgItem(dialog, kNumberField), enable);
    // A select context of 0 means there is nothing to choose from, so the button stays disabled
    // and only the number field can be used.
    EnableWindow(GetDlgItem(dialog, kChooseButton), enable && record.selectContext != 0);
}

// The picker of the kind writes its choice into the number field. Kinds
// whose own selection dialog the program does not have yet keep the number
// typed.
void PickReplacement(HWND dialog, InUseDialogRecord& record)
{
    if (record.selectContext == kSelectContextWithoutPicker) {
        SetDlgItemInt(dialog, kNumberField, 0, FALSE);
        return;
    }
    BOOL read = FALSE;
    const UINT typed = GetDlgItemInt(dialog, kNumberField, &read, FALSE);
    // A registered picker takes precedence over the built-in cases below. It starts from the
    // number in the field, or 0 when that cannot be read, and the field changes only when the
    // picker reports a choice.
    if (const DefinitionInUsePicker picker = PickerOf(record.kindTag)) {
        uint16_t number = uint16_t(read ? typed : 0);
        if (picker(dialog, &number))
            SetDlgItemInt(dialog, kNumberField, number, FALSE);
        return;
    }
    switch (record.kindTag) {
    case 125: {
        // The chord dialog works on a signed number. Going back through uint16_t keeps large ones
        // intact: 40000 becomes -25536 here and is written to the field as 40000 again.
        int16_t suffix = int16_t(read ? typed : 0);
        bool changed = false;
        if (DoChordSelectDialog(dialog, &suffix, &changed, true))
            SetDlgItemInt(dialog, kNumberField, UINT(uint16_t(suffix)), FALSE);
        break;
    }
    case 144: case 149: case 151: case 214: {
        // The first element carries the shape number in and out; the second starts at 0 and is not
        // read afterwards.
        uint16_t pair[2] = {uint16_t(read ? typed : 0), 0};
        if (DoShapeSelectDialog(dialog, int32_t(record.selectContext), 0, pair))
            SetDlgItemInt(dialog, kNumberField, pair[0], FALSE);
        break;
    }
    default: break;
    }
}

INT_PTR CALLBACK InUseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, since a dialog receives some messages
    // before that one. WM_COMMAND therefore checks it before use.
    auto* record = reinterpret_cast<InUseDialogRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        record = reinterpret_cast<InUseDialogRecord*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // The first and last ids of the range are the two radio buttons, so this marks replace and
        // clears remove.
        CheckRadioButton(dialog, kReplaceRadio, kRemoveRadio, kReplaceRadio);
        EnableReplaceItems(dialog, *record, true);
        return TRUE;
    case WM_COMMAND:
        if (!record)
            break;
        switch (LOWORD(wParam)) {
        case kReplaceRadio: EnableReplaceItems(dialog, *record, true); return TRUE;
        case kRemoveRadio: EnableReplaceItems(dialog, *record, false); return TRUE;
        case kChooseButton: PickReplacement(dialog, *record); return TRUE;
        case IDOK:
            if (IsDlgButtonChecked(dialog, kReplaceRadio) == BST_CHECKED) {
                BOOL read = FALSE;
                const UINT number = GetDlgItemInt(dialog, kNumberField, &read, FALSE);
                // An unreadable number or one above 65535 becomes 0 instead of wrapping: 70000
                // would otherwise name definition 4464. DeleteDefinition refuses a replacement of
                // 0, so nothing is deleted.
                record->chosen = uint16_t(read && number <= 0xFFFF ? number : 0);
                EndDialog(dialog, kDefinitionInUseReplace);
            } else {
                EndDialog(dialog, kDefinitionInUseRemove);
            }
            return TRUE;
        case IDCANCEL: EndDialog(dialog, kDefinitionInUseCancel); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

}  // namespace

int32_t RunDefinitionInUseDialog(HWND parent, uint16_t& kindTag, int32_t selectContext, uint16_t& chosen)
{
    InUseDialogRecord record{uint32_t(selectContext), kindTag, 0};
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kInUseDialog), parent,
                                           InUseDialogProc, reinterpret_cast<LPARAM>(&record));
    kindTag = record.kindTag;
    // A dialog that could not be shown is a cancel.
    if (result != kDefinitionInUseReplace && result != kDefinitionInUseRemove)
        return kDefinitionInUseCancel;
    // The caller's number is written only for a replacement; after remove or cancel it keeps the
    // value it had.
    if (result == kDefinitionInUseReplace)
        chosen = record.chosen;
    return int32_t(result);
}

// Keeps at most one picker per kind: an earlier one is erased before the new one is added, and a
// null picker just unregisters the kind. The loop must stop after the erase, which invalidates its
// iterator.
void SetDefinitionInUsePicker(uint16_t kindTag, DefinitionInUsePicker picker)
{
    auto& pickers = Pickers();
    for (auto it = pickers.begin(); it != pickers.end(); ++it) {
        if (it->first == kindTag) {
            pickers.erase(it);
            break;
        }
    }
    if (picker)
        pickers.emplace_back(kindTag, picker);
}
