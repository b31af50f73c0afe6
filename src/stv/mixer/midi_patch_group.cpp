/*
 * Builds the list of General MIDI names and keeps a patch's kind, bank and program controls in
 * step with it. Init or Setup binds the control ids; after that the dialog passes its
 * notifications to HandleControl, which reads the controls into a PatchSpec and selects the
 * matching name, or writes a chosen name back as a program-only patch. The controls themselves
 * hold the patch: no copy is kept, so GetPatch reads them afresh.
 */
#include "stv/mixer/midi_patch_group.h"

#include <cstdio>

#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

void FormatGeneralMidiItem(int program, char* text, int size)
{
    if (!text || size <= 0)
        return;
    // Emptied first, so that a format string that does not load leaves an empty text, which
    // FillGeneralMidiPatchCombo takes as its sign to stop.
    text[0] = '\0';
    char format[64] = {};
    LoadResString(kGeneralMidiItemFormatString, format, sizeof format);
    if (format[0] == '\0')
        return;
    char name[128] = {};
    // The mask keeps the string id within the 128 names.
    LoadResString(kGeneralMidiFirstNameString + (program & 0x7F), name, sizeof name);
    std::snprintf(text, size_t(size), format, program + 1, name);
}

void FillGeneralMidiPatchCombo(HWND box)
{
    if (!box)
        return;
    HWND parent = GetParent(box);
    const int id = GetDlgCtrlID(box);
    // The resource supplies the items and the loop relabels at most the first 128, so the entry
    // behind them keeps its own text.
    FillComboFromResource(parent, id, kGeneralMidiPatchList);
    const int count = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int program = 0; program < 128 && program < count; ++program) {
        char text[256] = {};
        FormatGeneralMidiItem(program, text, sizeof text);
        if (text[0] == '\0')
            return;
        // Delete and insert at one index swap the text without shifting later items.
        // CB_INSERTSTRING does not sort, so the item index stays equal to the program number.
        SendMessageA(box, CB_DELETESTRING, WPARAM(program), 0);
        SendMessageA(box, CB_INSERTSTRING, WPARAM(program), reinterpret_cast<LPARAM>(text));
    }
}

void UMidiPatchGroup::Init(HWND dialogWindow, HWND /*owner*/, int32_t kindListId, int32_t kindLabelId,
                           int32_t msbFieldId, int32_t msbLabelId, int32_t lsbFieldId, int32_t lsbLabelId,
                           int32_t programFieldId, int32_t programLabelId, int32_t patchListId, int32_t patchLabelId,
                           int32_t hideId)
{
    dialog = dialogWindow;
    kindList = kindListId;
    kindLabel = kindLabelId;
    msbField = msbFieldId;
    msbLabel = msbLabelId;
    lsbField = lsbFieldId;
    lsbLabel = lsbLabelId;
    programField = programFieldId;
    programLabel = programLabelId;
    patchList = patchListId;
    patchLabel = patchLabelId;
    itemToHide = hideId;
    if (dialog == nullptr)
        return;
    if (kindList != 0)
        FillComboFromStrings(dialog, kindList, kPatchKindFirstString);
    if (patchList != 0) {
        patchListCombo.Attach(dialog, patchList, 0);
        FillGeneralMidiPatchCombo(GetDlgItem(dialog, patchList));
    }
    if (itemToHide != 0) {
        ShowDlgItemIf(dialog, itemToHide, false);
        EnableDlgItemIf(dialog, itemToHide, false);
        // With the id forgotten, later calls of Refill leave this item alone.
        itemToHide = 0;
    }
}

void UMidiPatchGroup::Setup(HWND dialogWindow, const int32_t (&itemIds)[kMidiPatchGroupItems], int16_t reference)
{
    // Set before Init, which is virtual, so that an override already finds the value.
    referenceValue = reference;
    Init(dialogWindow, nullptr, itemIds[0], itemIds[1], itemIds[2], itemIds[3], itemIds[4], itemIds[5], itemIds[6],
         itemIds[7], itemIds[8], itemIds[9]);
}

int UMidiPatchGroup::PatchListItemFor(const PatchSpec& patch)
{
    // Program-only patches 0 to 127 give items 1 to 128, so program 40 gives 41; a patch with bank
    // bytes, or a program byte above 127, gives 129.
    return patch.GetKind() == kPatchProgramOnly && patch.GetProgram() < 128 ? patch.GetProgram() + 1
                                                                             : kPatchListOtherItem;
}

void UMidiPatchGroup::SelectMatchingPatchListItem(const PatchSpec& patch)
{
    if (patchList != 0)
        SetComboSel(dialog, patchList, PatchListItemFor(patch));
}

// Changes contents and selection only. When the kind may have changed, Refill must follow to
// enable the right bank fields, as HandleControl does.
void UMidiPatchGroup::SetPatch(const PatchSpec& patch)
{
    if (dialog == nullptr)
        return;
    PatchSpec::WriteToControls(dialog, patch, kindList, msbField, lsbField, programField);
    SelectMatchingPatchListItem(patch);
}

void UMidiPatchGroup::GetPatch(PatchSpec& out) const
{
    // Without a dialog the caller's patch stays as it was; the returning form then yields a
    // default PatchSpec.
    if (dialog == nullptr)
        return;
    PatchSpec::ReadFromControls(dialog, &out, kindList, msbField, lsbField, programField);
}

PatchSpec UMidiPatchGroup::GetPatch() const
{
    PatchSpec patch;
    GetPatch(patch);
    return patch;
}

void UMidiPatchGroup::Refill()
{
    if (dialog == nullptr)
        return;
    // A dialog without a kind list edits plain program numbers, so no bank field is wanted.
    const uint8_t kind = kindList != 0 ? PatchSpec::ChoiceIndexToKind(GetComboSel(dialog, kindList))
                                       : uint8_t(kPatchProgramOnly);
    PatchSpec::ShowInControls(dialog, kind, msbField, lsbField, lsbLabel);
    // The two bank fields are missing from this list on purpose: ShowInControls decides their
    // state from the kind, and enabling them here would undo that.
    for (int32_t item : {programField, kindList, msbLabel, lsbLabel, programLabel, patchList, kindLabel, patchLabel})
        if (item != 0)
            EnableDlgItemIf(dialog, item, true);
    if (itemToHide != 0)
        EnableDlgItemIf(dialog, itemToHide, false);
}

// With touchShow false the show argument is ignored and only the enabled state changes, which is
// how DisableAll greys the group without revealing hidden controls.
void UMidiPatchGroup::SetAll(bool show, bool enable, bool touchShow)
{
    if (dialog == nullptr)
        return;
    for (int32_t item : {kindList, kindLabel, msbField, msbLabel, lsbField, lsbLabel, programField, programLabel,
                         patchList, patchLabel}) {
        if (item == 0)
            continue;
        if (touchShow)
            ShowDlgItemIf(dialog, item, show);
        EnableDlgItemIf(dialog, item, enable);
    }
}

void UMidiPatchGroup::DisableAll()
{
    SetAll(true, false, false);
}

void UMidiPatchGroup::ShowAll()
{
    SetAll(true, true, true);
}

void UMidiPatchGroup::HideAll()
{
    SetAll(false, false, true);
}

bool UMidiPatchGroup::HandleControl(int32_t item, int32_t code)
{
    if (dialog == nullptr || item == 0)
        return false;
    if (item == kindList) {
        if (code == CBN_SELCHANGE) {
            // Read after the kind has changed: going from a bank kind to program-only moves the
            // name list from item 129 to the program's own name.
            SelectMatchingPatchListItem(GetPatch());
            Refill();
        }
        return true;
    }
    if (item == patchList) {
        if (code == CBN_SELCHANGE) {
            const int chosen = GetComboSel(dialog, patchList);
            // Item 129 stands for no particular program, so choosing it leaves the fields
            // untouched, though the notification still counts as handled.
            if (chosen >= 1 && chosen <= 128) {
                PatchSpec patch;
                patch.Set(kPatchProgramOnly, uint8_t(chosen - 1), 0, 0);
                SetPatch(patch);
                Refill();
            }
        }
        return true;
    }
    if (item == programField || item == msbField || item == lsbField) {
        // Only the user's own typing steers the name list; the group's
        // writes into the fields come without the focus.
        if (code != EN_CHANGE || GetFocus() != GetDlgItem(dialog, item))
            return false;
        // Only the name list is updated; SetPatch would rewrite the field the user is typing in.
        SelectMatchingPatchListItem(GetPatch());
        return true;
    }
    return false;
}

bool UMidiPatchGroup::HandleCommand(int32_t item, int32_t code, int32_t /*sourceItem*/, int32_t /*extra*/)
{
    return HandleControl(item, code);
}
