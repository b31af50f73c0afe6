/*
 * Edits one instrument record in a modal dialog: name, output channel, and a patch made of kind,
 * program and two bank numbers. RunInstrumentDialog copies the caller's record into the dialog,
 * and initialisation fills the fields from that copy. While the dialog is open, the patch
 * controls' notifications go to the patch group. OnOK checks the fields and stores them in the
 * copy, which reaches the caller's record only when the modal loop ends with IDOK.
 */
#include "stv/mixer/instrument_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "stv/mixer/range_error.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int kNumberTextSize = 16;

}  // namespace

SCNewInstrumentDialog::SCNewInstrumentDialog(CWnd* parent) : SCStavioDialog(kInstrumentDialog, parent, true) {}

BOOL SCNewInstrumentDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    SetItemText(kInstrumentDialogName, data.name);
    SetItemLong(kInstrumentDialogChannel, data.channel + 1);
    group.Init(GetSafeHwnd(), GetSafeHwnd(), kInstrumentDialogKindList, kInstrumentDialogKindLabel,
               kInstrumentDialogMsb, kInstrumentDialogMsbLabel, kInstrumentDialogLsb, kInstrumentDialogLsbLabel,
               kInstrumentDialogProgram, kInstrumentDialogProgramLabel, kInstrumentDialogPatchList,
               kInstrumentDialogPatchLabel, kInstrumentDialogHidden);
    group.SetPatch(data.patch);
    group.Refill();
    percussionMenu.SelectMap(data.percussionMap, data.percussionReference);
    return TRUE;
}

BOOL SCNewInstrumentDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Only selection changes in the lists and edits of the program number concern the group; other
    // notifications of these same items fall through to the base class.
    if (((item == kInstrumentDialogKindList || item == kInstrumentDialogPatchList ||
          item == kInstrumentDialogHidden) &&
         code == CBN_SELCHANGE) ||
        (item == kInstrumentDialogProgram && code == EN_CHANGE)) {
        group.HandleControl(item, code);
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCNewInstrumentDialog::Refuse(int item)
{
    // At once, so that the next key typed goes into the field.
    ::SetFocus(GetItem(item));
    SendMessageA(GetItem(item), EM_SETSEL, 0, -1);
}

bool SCNewInstrumentDialog::ReadItem(int item, long low, long high, long* value, bool range, int labelId,
                                     int messageId)
{
    char text[kNumberTextSize + 1] = {};
    GetItemText(item, text, int16_t(sizeof text));
    *value = std::atol(text);
    if (*value >= low && *value <= high)
        return true;
    if (range)
        ShowRangeError(GetSafeHwnd(), int32_t(low), int32_t(high), labelId);
    else
        StvMessageBox(GetSafeHwnd(), MB_ICONEXCLAMATION, messageId);
    Refuse(item);
    return false;
}

void SCNewInstrumentDialog::OnOK()
{
    long channel = 0;
    long program = 0;
    if (!ReadItem(kInstrumentDialogChannel, 1, 128, &channel, true, kRangeChannelLabelString, 0))
        return;
    if (!ReadItem(kInstrumentDialogProgram, 1, 128, &program, false, 0, kProgramRangeString))
        return;
    char name[sizeof data.name] = {};
    GetItemText(kInstrumentDialogName, name, int16_t(sizeof name));
    if (name[0] == '\0') {
        StvMessageBox(GetSafeHwnd(), MB_ICONEXCLAMATION, kEmptyNameString);
        Refuse(kInstrumentDialogName);
        return;
    }
    std::snprintf(data.name, sizeof data.name, "%s", name);
    // Stored from 0: a typed 1 becomes 0 and 128 becomes 127. A bank refused further down leaves
    // the new name and channel in the dialog's copy while the dialog stays open.
    data.channel = int16_t(channel - 1);
    // List indexes 1 to 4 give kinds 1 to 4. Index 0, a later one or no selection (CB_ERR, -1, so
    // selected is 0) gives kind 0.
    const int selected = int(SendMessageA(GetItem(kInstrumentDialogKindList), CB_GETCURSEL, 0, 0)) + 1;
    const uint8_t kind = selected >= 2 && selected <= 5 ? uint8_t(selected - 1) : uint8_t(0);
    long banks[2] = {0, 0};
    const int bankItems[2] = {kInstrumentDialogMsb, kInstrumentDialogLsb};
    for (int i = 0; i < 2; ++i) {
        // A disabled bank field is not read or checked; its bank is stored as 0.
        if (::IsWindowEnabled(GetItem(bankItems[i])) &&
            !ReadItem(bankItems[i], 0, 127, &banks[i], true, kBankLabelString, 0))
            return;
    }
    data.patch.Set(kind, uint8_t(program - 1), uint8_t(banks[0]), uint8_t(banks[1]));
    SCStavioDialog::OnOK();
}

bool RunInstrumentDialog(HWND parent, InstrumentDialogData* data)
{
    if (!data)
        return false;
    SCNewInstrumentDialog dialog(parent ? CWnd::FromHandle(parent) : nullptr);
    dialog.data = *data;
    if (dialog.DoModal() != IDOK)
        return false;
    *data = dialog.data;
    return true;
}
