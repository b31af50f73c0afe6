/*
 * Runs two modal dialogs that give their result back only after OK. In RehearsalMarkSetDialog the
 * text field holds the value while the dialog is open: an arrow step, a loss of focus and OK with
 * a fixed value each parse the text again and clamp it to 1 to 32767 before it is shown or stored.
 * DoPlaybackBytesDialog passes a copy of its words to a plain dialog procedure, which writes the
 * fields into that copy on OK.
 */
#include "stv/parts/rehearsal_mark_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// The longest value text read back, characters.
constexpr int kRehearsalMarkReadChars = 255;

}  // namespace

RehearsalMarkSetDialog::RehearsalMarkSetDialog(int16_t set, int16_t automatic, CWnd* parent)
    : SCStavioDialog(kRehearsalMarkValueTemplate, parent), setValue(set), automaticValue(automatic)
{
}

BOOL RehearsalMarkSetDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    const bool fixed = setValue != 0;
    ::CheckDlgButton(dialog, kRehearsalMarkFixedRadio, fixed ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, kRehearsalMarkAutomaticRadio, fixed ? BST_UNCHECKED : BST_CHECKED);
    ShowValue(fixed ? setValue : automaticValue);
    LimitItemText(kRehearsalMarkValueText, kRehearsalMarkValueChars);
    OnModeClicked();
    // The arrows report steps, not the value itself: the low word 1 is the upper end, the high
    // word -1 the lower, and the position rests at 0, so one click reports 1 or -1.
    HWND spin = ::GetDlgItem(dialog, kRehearsalMarkValueSpin);
    ::SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(1, -1));
    ::SendMessageA(spin, UDM_SETPOS, 0, 0);
    return TRUE;
}

void RehearsalMarkSetDialog::OnModeClicked()
{
    HWND dialog = GetSafeHwnd();
    const bool fixed = ::IsDlgButtonChecked(dialog, kRehearsalMarkFixedRadio) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(dialog, kRehearsalMarkValueText), fixed);
    ::EnableWindow(::GetDlgItem(dialog, kRehearsalMarkValueSpin), fixed);
}

int32_t RehearsalMarkSetDialog::ReadValueText()
{
    char text[kRehearsalMarkReadChars + 1] = "";
    ::GetDlgItemTextA(GetSafeHwnd(), kRehearsalMarkValueText, text, int(sizeof text));
    return ParseRehearsalMarkText(int16_t(style), text);
}

void RehearsalMarkSetDialog::ShowValue(int32_t value)
{
    std::string text;
    GetRehearsalMarkText(text, int16_t(style), value);
    ::SetDlgItemTextA(GetSafeHwnd(), kRehearsalMarkValueText, text.c_str());
}

// The position goes back to 0 after each step; left at 1, it would give the next up click no room
// in the range. Stepping down from 1 gives 0, which is clamped to 1 again.
void RehearsalMarkSetDialog::OnSpin(int position)
{
    // Each arrow click steps by one, held to the values a mark can have
    // (the sum is taken wide so that the top value does not wrap).
    const int32_t value =
        std::clamp<int32_t>(ReadValueText() + position, 1, int32_t(kRehearsalMarkHighestValue));
    ::SendMessageA(::GetDlgItem(GetSafeHwnd(), kRehearsalMarkValueSpin), UDM_SETPOS, 0, 0);
    ShowValue(value);
}

void RehearsalMarkSetDialog::OnEditKillFocus()
{
    ShowValue(std::clamp<int32_t>(ReadValueText(), 1, int32_t(kRehearsalMarkHighestValue)));
}

BOOL RehearsalMarkSetDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((item == kRehearsalMarkAutomaticRadio || item == kRehearsalMarkFixedRadio) && code == BN_CLICKED) {
        OnModeClicked();
        return TRUE;
    }
    if (item == kRehearsalMarkValueText && code == EN_KILLFOCUS) {
        OnEditKillFocus();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT RehearsalMarkSetDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An up-down control also sends SB_ENDSCROLL after a click; testing for the thumb position
    // keeps that from counting as a step. The cast to int16_t below turns the word 0xFFFF back
    // into -1.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION &&
        reinterpret_cast<HWND>(lParam) == ::GetDlgItem(GetSafeHwnd(), kRehearsalMarkValueSpin)) {
        OnSpin(int16_t(HIWORD(wParam)));
        return 0;
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void RehearsalMarkSetDialog::OnOK()
{
    // Enter can press OK while the text still has the focus, so the text is read here as well as
    // in the focus handler. The clamp keeps a fixed value at 1 or more, which leaves 0 free to
    // mean automatic.
    const bool fixed = ::IsDlgButtonChecked(GetSafeHwnd(), kRehearsalMarkFixedRadio) == BST_CHECKED;
    setValue = fixed ? int16_t(std::clamp<int32_t>(ReadValueText(), 1, int32_t(kRehearsalMarkHighestValue)))
                     : int16_t(0);
    SCStavioDialog::OnOK();
}

bool RunRehearsalMarkSetDialog(int16_t* offset, int32_t automaticValue, int16_t style)
{
    if (!offset)
        return false;
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would give -25536.
    const int16_t automatic = int16_t(std::clamp<int32_t>(automaticValue, 1, int32_t(kRehearsalMarkHighestValue)));
    RehearsalMarkSetDialog dialog(*offset, automatic);
    // The style must be in place before DoModal, because OnInitDialog already formats the value
    // with it; a style outside 1 to 6 leaves the default 1.
    if (style >= 1 && style <= 6)
        dialog.style = style;
    if (dialog.DoModal() != IDOK)
        return false;
    *offset = dialog.setValue;
    return true;
}

namespace {

INT_PTR PlaybackBytesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* words = static_cast<uint16_t*>(userData);
    switch (message) {
    case WM_INITDIALOG:
        ::SetDlgItemInt(dialog, kPlaybackBytesNumberField, UINT(words[0]), FALSE);
        for (int i = 0; i < 3; ++i)
            SetDlgItemHex(dialog, kPlaybackBytesFirstByteField + i, words[1 + i], 2);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            BOOL read = FALSE;
            const UINT number = ::GetDlgItemInt(dialog, kPlaybackBytesNumberField, &read, FALSE);
            // A number above 65535 is held at 65535, while the byte fields below keep only their
            // low eight bits, so 300 becomes 44.
            words[0] = uint16_t(std::min<UINT>(number, 0xFFFF));
            for (int i = 0; i < 3; ++i)
                words[1 + i] = uint16_t(GetDlgItemHexOrDecimal(dialog, kPlaybackBytesFirstByteField + i) & 0xFF);
            EndDialogBool(dialog, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialogBool(dialog, 0);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

}  // namespace

bool DoPlaybackBytesDialog(HWND parent, uint16_t data[kPlaybackBytesWords])
{
    if (!data)
        return false;
    uint16_t copy[kPlaybackBytesWords];
    std::memcpy(copy, data, sizeof copy);
    if (!RunDialogBoxBool(kPlaybackBytesDialogId, PlaybackBytesDialogProc, parent, copy, nullptr))
        return false;
    std::memcpy(data, copy, sizeof copy);
    return true;
}
