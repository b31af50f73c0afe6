#include "stv/mixer/midi_patch_group.h"

#include "win32/winuser.h"

void UMidiPatchGroup::Setup(HWND dialogWindow, const int32_t (&itemIds)[kMidiPatchGroupItems], int16_t reference)
{
    dialog = dialogWindow;
    for (int32_t i = 0; i < kMidiPatchGroupItems; ++i)
        items[i] = itemIds[i];
    referenceValue = reference;
}

void UMidiPatchGroup::SetPatch(const PatchSpec& value)
{
    patch = value;
    Refill();
}

void UMidiPatchGroup::Refill()
{
    if (dialog == nullptr)
        return;
    SetDlgItemInt(dialog, items[0], patch.GetProgram(), FALSE);
    SetDlgItemInt(dialog, items[1], patch.GetBankMSB(), FALSE);
    SetDlgItemInt(dialog, items[2], patch.GetBankLSB(), FALSE);
    UpdateEnabling();
}

void UMidiPatchGroup::UpdateEnabling()
{
    if (dialog == nullptr)
        return;
    const BOOL on = patch.GetKind() != 0 ? TRUE : FALSE;
    for (int32_t item : items)
        if (HWND control = GetDlgItem(dialog, item))
            EnableWindow(control, on);
}

bool UMidiPatchGroup::OwnsItem(int32_t item) const
{
    for (int32_t own : items)
        if (own == item)
            return true;
    return false;
}

bool UMidiPatchGroup::HandleCommand(int32_t item, int32_t /*value*/, int32_t /*sourceItem*/, int32_t /*extra*/)
{
    if (dialog == nullptr || !OwnsItem(item))
        return false;
    BOOL read = FALSE;
    const UINT program = GetDlgItemInt(dialog, items[0], &read, FALSE);
    if (read && program <= 127)
        patch.kindProgram = int16_t((patch.kindProgram & 0xFF00) | int16_t(program));
    return true;
}
