/*
 * Carries a plug-in's dialog calls over to Windows and to the program's dialog framework.
 * SX_Dialog wraps the plug-in's procedure in a record that travels with the window, and
 * SX_EndDialog reads that record back to learn how the dialog must be closed. Control values are
 * reached in two ways: the Cntl pair works out the control's kind from its window class, while the
 * ItemVal pair trusts a kind number from the caller. Both share the same helpers, in which combo
 * rows count from 1 and 0 means no selection.
 */
#include "stv/plugins/plugin_dialogs.h"

#include <cctype>
#include <cstring>

#include "velmar/plugins/stv_plugin.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Counts the terminator, so an item's text is read up to 255 characters.
constexpr int kControlTextSize = 256;
constexpr int kAlertTextSize = 300;

// Null when no plug-in is running; LoadStringA then looks in the program's own executable.
HMODULE RunningPlugInModule()
{
    StvPlugIn* plugIn = GetRunningPlugIn();
    return plugIn ? plugIn->GetModule() : nullptr;
}

// The item's text, at most 255 characters.
void ReadItemText(HWND dialog, int32_t item, char* text)
{
    text[0] = 0;
    GetDlgItemTextA(dialog, item, text, kControlTextSize);
}

// Answers 0 for clear, 1 for checked and 2 for indeterminate, the same numbers CheckDlgButton
// takes when the state is set.
int32_t ThreeStateValue(HWND dialog, int32_t item)
{
    const UINT state = IsDlgButtonChecked(dialog, item);
    if (state == BST_CHECKED)
        return 1;
    return state == BST_INDETERMINATE ? 2 : 0;
}

// The list box index counts from 0 and is negative when nothing is selected, so the third row
// (index 2) answers 3 and no selection answers 0.
int32_t ComboSelection(HWND dialog, int32_t item)
{
    const LRESULT selected = SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0);
    return selected < 0 ? 0 : int32_t(selected) + 1;
}

// The inverse of ComboSelection: 3 selects index 2, while 0 or a negative number sends -1, which
// clears the selection.
void SelectCombo(HWND dialog, int32_t item, int32_t number)
{
    SendDlgItemMessageA(dialog, item, CB_SETCURSEL, WPARAM(number > 0 ? number - 1 : -1), 0);
}

int32_t TextNumber(HWND dialog, int32_t item, bool whole)
{
    char text[kControlTextSize];
    ReadItemText(dialog, item, text);
    int32_t value = 0;
    return ParsePlugInNumber(text, whole, &value) ? value : 0;
}

}  // namespace

// The class name is lowered first because Windows treats class names without regard to case. A
// control of any class not tested for here, or a missing one, is Unknown, which the value exports
// answer with 0 or ignore.
PlugInControlKind GetPlugInControlKind(HWND dialog, int32_t item)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return PlugInControlKind::Unknown;
    char name[256] = {};
    GetClassNameA(control, name, 255);
    for (char* c = name; *c; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    if (std::strcmp(name, "button") == 0) {
        // The low four bits of a button's style hold its type, and the automatic and manual
        // variants are taken together: 2 and 3 are check boxes, 4 and 9 radio buttons. Group boxes
        // (7) and owner-drawn buttons (11) end up Unknown.
        switch (GetWindowLongA(control, GWL_STYLE) & 0xF) {
        case 0:
        case 1:
            return PlugInControlKind::PushButton;
        case 2:
        case 3:
            return PlugInControlKind::CheckBox;
        case 4:
        case 9:
            return PlugInControlKind::RadioButton;
        case 5:
        case 6:
            return PlugInControlKind::ThreeState;
        default:
            return PlugInControlKind::Unknown;
        }
    }
    if (std::strcmp(name, "combobox") == 0)
        return PlugInControlKind::ComboBox;
    if (std::strcmp(name, "edit") == 0)
        return PlugInControlKind::Edit;
    if (std::strcmp(name, "static") == 0)
        return PlugInControlKind::Static;
    return PlugInControlKind::Unknown;
}

// On failure the value is left untouched, so callers choose their own fallback. "12 mm" gives 12
// either way; "12mm" gives 12 only when whole is false.
bool ParsePlugInNumber(const char* text, bool whole, int32_t* value)
{
    const char* at = text;
    while (*at == ' ' || *at == '\t')
        ++at;
    bool negative = false;
    if (*at == '-') {
        negative = true;
        ++at;
    }
    if (!std::isdigit(static_cast<unsigned char>(*at)))
        return false;
    int64_t number = 0;
    while (std::isdigit(static_cast<unsigned char>(*at))) {
        // Accumulation stops once the number has passed the 32-bit range, so a long run of digits
        // cannot overflow the 64-bit sum. The digits are still skipped, so the check for what
        // follows them sees the real end.
        if (number < int64_t(INT32_MAX) + 1)
            number = number * 10 + (*at - '0');
        ++at;
    }
    if (whole && *at != 0 && *at != ' ' && *at != '\t')
        return false;
    if (negative)
        number = -number;
    // Numbers out of range are clamped, not refused: "3000000000" becomes 2147483647. The sign is
    // applied before this, so "-2147483648" comes through exactly.
    if (number > INT32_MAX)
        number = INT32_MAX;
    if (number < INT32_MIN)
        number = INT32_MIN;
    *value = int32_t(number);
    return true;
}

// A modal call owns its record and deletes it once the dialog has returned. A modeless call
// returns while the window is still open, so the record must outlive it and is deleted here only
// when no window was made.
STVHOST_API int32_t SX_Dialog(int16_t dialogId, PlugInDialogProcedure procedure, HWND parent, int16_t mode,
                              LONG_PTR userData, uint32_t version)
{
    PlugInApiGuard guard(false);
    // Higher bits of the mode do not affect the choice: 0x13 counts as 3 and runs modal.
    const int16_t kind = int16_t(mode & 0xF);
    auto* record = new PlugInDialogRecord;
    record->procedure = procedure;
    record->parent = parent;
    record->userData = userData;
    record->dialogId = dialogId;
    record->interfaceVersion = version;
    record->plugIn = GetRunningPlugIn();
    if (kind == 1 || kind == 3) {
        record->modal = 1;
        const int result = RunDialogBox(dialogId, PlugInDialogProc, parent, record, RunningPlugInModule());
        delete record;
        return result;
    }
    record->modal = 0;
    HWND window = CreateModelessDialog(parent, dialogId, PlugInDialogProc, record, RunningPlugInModule());
    if (!window) {
        delete record;
        return 0;
    }
    if (kind != 2)
        ShowWindow(window, SW_SHOWNORMAL);
    return int32_t(reinterpret_cast<intptr_t>(window));
}

STVHOST_API void SX_EndDialog(HWND dialog, uint32_t)
{
    PlugInApiGuard guard(false);
    auto* record = static_cast<PlugInDialogRecord*>(GetDialogUserData(dialog));
    // Only a window whose record names that same window is closed. The record also decides the
    // way: a modal dialog ends its loop with result 0, a modeless one is destroyed.
    if (!record || record->dialog != dialog)
        return;
    if (record->modal)
        EndDialogResult(dialog, 0);
    else
        DestroyModelessDialog(dialog);
}

STVHOST_API void SX_SetTimer(HWND dialog, int16_t timerId, int32_t periodMs, uint32_t)
{
    PlugInApiGuard guard(false);
    // The id is widened without its sign, so -1 becomes timer 65535; SX_KillTimer must convert it
    // the same way to reach the same timer. With no callback given, ticks arrive as WM_TIMER
    // messages.
    SetTimer(dialog, UINT_PTR(uint16_t(timerId)), UINT(periodMs), nullptr);
}

STVHOST_API void SX_KillTimer(HWND dialog, int16_t timerId, uint32_t)
{
    PlugInApiGuard guard(false);
    KillTimer(dialog, UINT_PTR(uint16_t(timerId)));
}

STVHOST_API int32_t SX_GetDlgCntlVal(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t)
{
    PlugInApiGuard guard(false);
    switch (GetPlugInControlKind(dialog, item)) {
    case PlugInControlKind::CheckBox:
    case PlugInControlKind::RadioButton:
        return IsDlgButtonChecked(dialog, item) != 0 ? 1 : 0;
    case PlugInControlKind::ThreeState:
        return ThreeStateValue(dialog, item);
    case PlugInControlKind::ComboBox:
        return ComboSelection(dialog, item);
    case PlugInControlKind::Edit:
    case PlugInControlKind::Static: {
        char read[kControlTextSize];
        ReadItemText(dialog, item, read);
        if (text && capacity > 0) {
            const size_t length = std::strlen(read);
            // One byte is kept for the terminator: "12345" with a capacity of 4 gives "123". The
            // number answered below is still parsed from the full text read, here 12345.
            const size_t kept = length < size_t(capacity) ? length : size_t(capacity) - 1;
            std::memcpy(text, read, kept);
            text[kept] = 0;
        }
        int32_t value = 0;
        return ParsePlugInNumber(read, true, &value) ? value : 0;
    }
    default:
        return 0;
    }
}

STVHOST_API void SX_SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t number, uint32_t)
{
    PlugInApiGuard guard(false);
    switch (GetPlugInControlKind(dialog, item)) {
    case PlugInControlKind::CheckBox:
    case PlugInControlKind::RadioButton:
    case PlugInControlKind::ThreeState:
        CheckDlgButton(dialog, item, UINT(number));
        break;
    case PlugInControlKind::Edit:
    case PlugInControlKind::Static:
        // Text takes precedence over the number; a null text writes the number as signed, so -5
        // appears with its minus sign.
        if (text)
            SetDlgItemTextA(dialog, item, text);
        else
            SetDlgItemInt(dialog, item, UINT(number), TRUE);
        break;
    case PlugInControlKind::ComboBox:
        SelectCombo(dialog, item, number);
        break;
    default:
        break;
    }
}

STVHOST_API HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t)
{
    PlugInApiGuard guard(false);
    return GetDlgItem(dialog, item);
}

// The caller's kind is not checked against the control. Kind 3 accepts a leading number, so "12mm"
// answers 12 here but 0 from SX_GetDlgCntlVal.
STVHOST_API int32_t SX_GetDlgItemVal(HWND dialog, int32_t item, int16_t kind, uint32_t)
{
    PlugInApiGuard guard(false);
    switch (kind) {
    case 0:
        return ComboSelection(dialog, item);
    case 1:
    case 2:
        return IsDlgButtonChecked(dialog, item) != 0 ? 1 : 0;
    case 3:
        return TextNumber(dialog, item, false);
    case 5:
        return ThreeStateValue(dialog, item);
    default:
        return 0;
    }
}

STVHOST_API void SX_SetDlgItemVal(HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t)
{
    PlugInApiGuard guard(false);
    switch (kind) {
    case 0:
        SelectCombo(dialog, item, value);
        break;
    case 3:
        SetDlgItemInt(dialog, item, UINT(value), TRUE);
        break;
    case 1:
    case 2:
        CheckDlgButton(dialog, item, UINT(value));
        break;
    default:
        break;
    }
}

STVHOST_API void SX_GetDlgString(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t)
{
    PlugInApiGuard guard(false);
    if (text && capacity > 0)
        GetDlgItemTextA(dialog, item, text, capacity);
}

STVHOST_API void SX_SetDlgString(HWND dialog, int32_t item, const char* text, uint32_t)
{
    PlugInApiGuard guard(false);
    // A null text empties the item.
    SetDlgItemTextA(dialog, item, text ? text : "");
}

STVHOST_API void SX_GetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double* value, uint32_t)
{
    PlugInApiGuard guard(false);
    if (value)
        *value = GetDlgItemMeasurement(dialog, item, unit);
}

STVHOST_API void SX_SetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double value, uint32_t)
{
    PlugInApiGuard guard(false);
    // The framework call takes the value before the unit, the reverse of this export's order.
    SetDlgItemMeasurement(dialog, item, value, unit);
}

STVHOST_API void SX_EnableDlgItem(HWND dialog, int32_t item, int16_t enable, uint32_t)
{
    PlugInApiGuard guard(false);
    EnableDlgItemIf(dialog, item, enable != 0);
}

STVHOST_API void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t)
{
    PlugInApiGuard guard(false);
    ShowDlgItemIf(dialog, item, show != 0);
}

STVHOST_API void SX_SetDlgFocus(HWND dialog, int32_t item, uint32_t)
{
    PlugInApiGuard guard(false);
    // Item 0 takes the keyboard focus away from every window instead of moving it to a control.
    if (item != 0)
        FocusDlgItem(dialog, item);
    else
        SetFocus(nullptr);
}

STVHOST_API int16_t SX_AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text, uint32_t)
{
    PlugInApiGuard guard(false);
    char loaded[kAlertTextSize] = {};
    const char* shown = text;
    // A nonzero string id overrides the text passed in. The id is widened without its sign, so
    // 40000, which arrives as -25536, is looked up as 40000 again.
    if (stringId != 0) {
        LoadStringA(RunningPlugInModule(), UINT(uint16_t(stringId)), loaded, kAlertTextSize);
        shown = loaded;
    }
    if (!shown)
        return 0;
    // An operation the host runs through the plug-in gives the plug-in's
    // words as the detail of its own message.
    if (HoldPlugInAlert(shown))
        return IDOK;
    // Taken before the box opens, since the box moves the focus; it serves as owner when none is
    // given and gets the focus back afterwards.
    HWND focus = GetFocus();
    // The text is shown as it stands: a percent sign is no format.
    const int answer =
        StvMessageBox(owner ? owner : focus, UINT(uint16_t(style)) | MB_SETFOREGROUND, 0, "%s", shown);
    if (focus)
        SetFocus(focus);
    return int16_t(answer);
}
