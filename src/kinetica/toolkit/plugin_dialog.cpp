/*
 * Ties a dialog window to its PluginDialog and turns window messages into events for that dialog's
 * handler. RunPluginDialog sets a one-time creation hook that enters the new window in a shared
 * table; PluginDialogProc finds the dialog there for each message and lets TranslateDialogMessage
 * classify it before the handler is called. Registered controls are kept as records whose item 0
 * is the control itself and whose later items are its entries or parts. ClosePluginDialog unbinds
 * before it destroys, so the handler gets no destroyed event on that path.
 */
#include "kinetica/toolkit/plugin_dialog.h"

#include <map>
#include <strings.h>

#include "kinetica/toolkit/control_tables.h"
#include "kinetica/toolkit/tree_lists.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"

namespace kinetica {

namespace {

// Process-wide, used only from the user-interface thread.
struct DialogBindings {
    // The dialogs are not owned here: each must outlive its entry, which Unbind removes.
    std::map<HWND, PluginDialog*> table;
    // Set only while the creation hook waits for the dialog's window; null otherwise.
    PluginDialog* creating = nullptr;
    HHOOK creationHook = nullptr;
    HHOOK filterHook = nullptr;
    // Stays false when loading fails, so the next run tries again.
    bool richEditLoaded = false;
};

DialogBindings& Bindings()
{
    static DialogBindings bindings;
    return bindings;
}

// A window without an entry is no error, so unbinding twice does no harm.
void Unbind(HWND window)
{
    auto& table = Bindings().table;
    if (!table.empty())
        table.erase(window);
}

LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // A tree's column header follows the tree's horizontal scrolling.
    if (code >= 0 && msg && msg->message == WM_HSCROLL) {
        // A scroll bar control sends its handle in lParam; a window's own scroll bar sends 0
        // there, and then the message's window is the tree.
        HWND tree = msg->lParam ? reinterpret_cast<HWND>(msg->lParam) : msg->hwnd;
        if (PluginDialog* dialog = DialogForWindow(GetParent(tree))) {
            ControlRecord* record = FindControlRecordByWindow(*dialog, tree);
            if (record && record->kind == kKindTreeView && (record->flags & kRecordHasHeader)) {
                if (ControlItem* header = FindItemByKind(*record, kKindHeader); header && header->window) {
                    RECT rect{};
                    GetWindowRect(header->window, &rect);
                    // Only the header's x changes. Its present y is converted to the parent's
                    // client coordinates and passed back, and a tree scrolled by 30 pixels puts
                    // the header at x -30.
                    POINT corner{rect.left, rect.top};
                    ScreenToClient(GetParent(header->window), &corner);
                    SetWindowPos(header->window, nullptr, -GetScrollPos(tree, SB_HORZ), corner.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
        }
    }
    // Every path ends here, so other hooks see the message whether or not a header moved.
    return CallNextHookEx(Bindings().filterHook, code, wParam, lParam);
}

// Windows calls this before the new window gets its first message, so PluginDialogProc already
// finds the dialog when WM_INITDIALOG arrives.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    DialogBindings& bindings = Bindings();
    if (code != HCBT_CREATEWND || !bindings.creating)
        return CallNextHookEx(bindings.creationHook, code, wParam, lParam);
    HWND window = reinterpret_cast<HWND>(wParam);
    PluginDialog* dialog = bindings.creating;
    // The first window created on the thread after the hook is set is taken for the dialog.
    bindings.table.emplace(window, dialog);
    // One filter hook serves all dialogs. It outlives the single dialog and goes only in
    // ReleasePluginDialog.
    if ((dialog->flags & kDialogInstallFilterHook) && !bindings.filterHook)
        bindings.filterHook = SetWindowsHookExA(WH_MSGFILTER, MessageFilterHook, nullptr, GetCurrentThreadId());
    // The hook has to go now: the dialog's own controls are created next and must not be bound.
    if (bindings.creationHook)
        UnhookWindowsHookEx(bindings.creationHook);
    bindings.creationHook = nullptr;
    bindings.creating = nullptr;
    // Zero lets the window be created.
    return 0;
}

// For a hook that met no window; otherwise it would bind the next unrelated window of the thread
// to this dialog.
void RemoveCreationHook()
{
    DialogBindings& bindings = Bindings();
    if (bindings.creationHook)
        UnhookWindowsHookEx(bindings.creationHook);
    bindings.creationHook = nullptr;
    bindings.creating = nullptr;
}

// Needs item 0 with its rectangle filled in, since an entry takes over the rectangle of the whole
// control. The raw text stays as read; only the other copy is normalised.
void AddEntryItem(ControlRecord& record, const char* text, uint32_t flags)
{
    ControlItem item;
    item.text = text;
    item.rawText = text;
    NormaliseWords(item.text);
    item.rect = record.items[0].rect;
    item.flags = flags;
    record.items.push_back(item);
}

// The window under a screen point, down to the deepest child of the dialog.
HWND WindowUnderPoint(HWND dialog, POINT screen)
{
    HWND found = dialog;
    // ChildWindowFromPoint looks at direct children only, so each turn goes down one level and
    // converts the screen point anew for that window. No child, or the window itself, ends the
    // search.
    for (HWND at = dialog; at;) {
        POINT local = screen;
        ScreenToClient(at, &local);
        HWND child = ChildWindowFromPoint(at, local);
        if (!child || child == at)
            break;
        found = child;
        at = child;
    }
    return found;
}

// Turns a key press in a tree into a command event: Ctrl+Z becomes kCommandUndo, while
// Ctrl+Shift+Z gives none. Space counts with or without Shift, but not with Ctrl. With Alt down,
// or for any other key, the event stays as it was.
void TranslateTreeKey(DialogEvent& event, const NMTVKEYDOWN& key)
{
    const char c = CharOfVirtualKey(key.wVKey);
    // A negative state means the high bit is set, that is, the key is down.
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (alt)
        return;
    uint32_t command = 0;
    if (control && !shift) {
        switch (c) {
        case 'A': command = kCommandSelectAll; break;
        case 'C': command = kCommandCopy; break;
        case 'V': command = kCommandPaste; break;
        case 'Y': command = kCommandRedo; break;
        case 'Z': command = kCommandUndo; break;
        default: break;
        }
    } else if (!control && c == ' ') {
        command = kCommandSpace;
    }
    if (command) {
        event.eventClass = kClassCommand;
        event.kind = kEventHit;
        event.command = command;
    }
}

}  // namespace

void ControlItem::Clear()
{
    rect = RECT{0, 0, 0, 0};
    id = 0;
    kind = 0;
    flags = 0;
    text.Clear();
    rawText.Clear();
}

// Leaves exactly one item, the control itself, so items[0] can be used on every record that has
// been reset.
void ControlRecord::Reset()
{
    window = nullptr;
    id = 0;
    flags = 0;
    kind = 0;
    items.assign(1, ControlItem());
}

void RunPluginDialog(PluginDialog& dialog, int32_t templateId, DialogEventHandler handler, HMODULE module,
                     HWND parent)
{
    // The module of the first run is kept for later runs.
    if (!dialog.module)
        dialog.module = module;
    // Set anew on each run, because ResetPluginDialog clears the flags.
    dialog.flags = kDialogInstallFilterHook | kDialogManagerKeyboard | kDialogDestroyOnClose;
    DialogBindings& bindings = Bindings();
    if (!bindings.creationHook) {
        // Set before the hook, which ignores windows while this is null; taken back if the hook
        // cannot be installed.
        bindings.creating = &dialog;
        bindings.creationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        if (!bindings.creationHook)
            bindings.creating = nullptr;
    }
    // Must be in place before the window exists, as PluginDialogProc ignores messages for a dialog
    // without a handler.
    dialog.handler = handler;
    dialog.parentWindow = parent;
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                                   ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    // The control classes, and the rich edit class from the library below, must be registered
    // before a template using them is created, or the dialog fails to open.
    InitCommonControlsEx(&classes);
    if (!bindings.richEditLoaded)
        bindings.richEditLoaded = LoadLibraryA("RICHED32.DLL") != nullptr;
    // Modal: control returns here only when the dialog has ended or could not be made.
    DialogBoxParamA(dialog.module, MAKEINTRESOURCEA(templateId), parent, PluginDialogProc, 0);
    // A template that made no window leaves no hook waiting for the next
    // window of the thread.
    if (bindings.creating == &dialog)
        RemoveCreationHook();
}

void ClosePluginDialog(PluginDialog& dialog)
{
    HWND window = dialog.window;
    // DestroyWindow sends WM_DESTROY before it returns. With the binding gone, that message no
    // longer reaches the handler, which could otherwise reset the dialog in the middle of this
    // function.
    if (window)
        Unbind(window);
    // The flags are read here, so the reset that clears them has to come last.
    if ((dialog.flags & kDialogDestroyOnClose) && window && IsWindow(window))
        DestroyWindow(window);
    ResetPluginDialog(dialog);
}

// Destroys no window and unhooks nothing. The module, handler and parent stay as they are.
void ResetPluginDialog(PluginDialog& dialog)
{
    dialog.window = nullptr;
    dialog.flags = 0;
    dialog.controls.clear();
}

void ReleasePluginDialog(PluginDialog& dialog)
{
    if (dialog.window) {
        Unbind(dialog.window);
        if (IsWindow(dialog.window))
            DestroyWindow(dialog.window);
    }
    DialogBindings& bindings = Bindings();
    // The filter hook is shared, so this ends header scrolling for all dialogs until another run
    // installs it again.
    if (bindings.filterHook)
        UnhookWindowsHookEx(bindings.filterHook);
    bindings.filterHook = nullptr;
    RemovePassOnMessageHook();
    // A creation hook waiting for another dialog is left alone.
    if (bindings.creating == &dialog)
        RemoveCreationHook();
    ResetPluginDialog(dialog);
    dialog.controls.shrink_to_fit();
}

void ShowPluginDialog(PluginDialog& dialog)
{
    if (dialog.window)
        ShowWindow(dialog.window, SW_SHOW);
}

void SetDialogWindow(PluginDialog& dialog, HWND window)
{
    // Null is ignored; the handle is cleared only by ResetPluginDialog.
    if (window)
        dialog.window = window;
}

HWND DialogWindowOf(const PluginDialog& dialog)
{
    return dialog.window;
}

void SetDialogTitle(PluginDialog& dialog, const KnString& text)
{
    if (dialog.window)
        SetWindowTextA(dialog.window, text.CStr());
}

PluginDialog* DialogForWindow(HWND window)
{
    if (!window)
        return nullptr;
    auto& table = Bindings().table;
    auto found = table.find(window);
    return found == table.end() ? nullptr : found->second;
}

HWND GetDialogItem(const PluginDialog& dialog, int32_t id)
{
    return GetItemWindow(dialog.window, id);
}

float GetDialogItemValue(const PluginDialog& dialog, int32_t id)
{
    return GetItemValue(id, dialog.window);
}

void SetDialogItemValue(const PluginDialog& dialog, int32_t id, float value)
{
    if (HWND item = GetDialogItem(dialog, id))
        SetControlValue(item, value);
}

void SetDialogSliderPosition(const PluginDialog& dialog, int32_t id, int32_t position)
{
    SetItemSliderPosition(id, dialog.window, position);
}

KnString GetDialogItemText(const PluginDialog& dialog, int32_t id, bool tryJapanese)
{
    HWND item = GetDialogItem(dialog, id);
    // An item that does not exist gives an empty text.
    return item ? GetControlText(item, tryJapanese) : KnString();
}

void SetDialogItemText(const PluginDialog& dialog, int32_t id, const KnString& text)
{
    SetItemText(id, text, dialog.window);
}

void SetDialogItemText(const PluginDialog& dialog, int32_t id, const char* text)
{
    SetItemText(id, KnString(text ? text : ""), dialog.window);
}

void FocusDialogItem(const PluginDialog& dialog, int32_t id)
{
    FocusItem(id, dialog.window);
}

bool IsDialogItemFocused(const PluginDialog& dialog, int32_t id)
{
    HWND item = GetDialogItem(dialog, id);
    return item && IsWindowFocused(item);
}

void ShowAndEnableDialogItem(const PluginDialog& dialog, int32_t id, bool on)
{
    ShowItem(id, dialog.window, on, true);
}

void EnableDialogItem(PluginDialog& dialog, int32_t id, bool on)
{
    if (HWND item = GetDialogItem(dialog, id)) {
        EnableControl(item, on);
        return;
    }
    // Toolbar buttons have no window of their own, so an id not found among the windows is looked
    // up in the registered toolbar.
    ControlRecord* toolbar = ControlRecordAt(dialog, FindToolbarRecord(dialog));
    if (!toolbar)
        return;
    ControlItem* button = FindItemById(*toolbar, id);
    if (!button)
        return;
    // The record's flag is kept in step with the button's state in the toolbar.
    if (on)
        button->flags &= ~kRecordDisabled;
    else
        button->flags |= kRecordDisabled;
    SendMessageA(toolbar->window, TB_ENABLEBUTTON, WPARAM(id), LPARAM(on ? TRUE : FALSE));
}

int32_t EventControlId(const DialogEvent& event)
{
    // A target with an id but no window comes first, as there is no window to ask.
    if (!event.target.window && event.target.id != 0)
        return event.target.id;
    const WPARAM w = event.message.wParam;
    // A notification code of 0 leaves the id in the low word. For a wParam of 0x00010421 the code
    // is 1, so the id is taken from the target window below.
    if (HIWORD(w) == 0 && LOWORD(w) != 0)
        return int32_t(LOWORD(w));
    return event.target.window ? GetControlId(event.target.window) : 0;
}

// Describes a control as it is now: texts, id, screen rectangle, state, kind and entries. False
// means no window or a kind not recognised; in the second case the record still holds what was
// read.
bool CaptureControl(ControlRecord& record, HWND window)
{
    record.Reset();
    record.window = window;
    if (!window)
        return false;
    ControlItem& self = record.items[0];
    self.text = GetWindowTextString(window);
    self.rawText = self.text;
    if (EndsWithEllipsis(self.rawText))
        record.flags |= kRecordEllipsis;
    NormaliseWords(self.text);
    record.id = GetControlId(window);
    // Read before the entries are added, since each of them copies this rectangle.
    GetWindowRect(window, &self.rect);
    // IsWindowVisible is also false while a parent is hidden, so a control captured before its
    // dialog is shown counts as hidden.
    if (!IsWindowVisible(window))
        record.flags |= kRecordHidden;
    if (!IsWindowEnabled(window))
        record.flags |= kRecordDisabled;

    char className[128] = {};
    GetClassNameA(window, className, int(sizeof className));
    const uint32_t style = uint32_t(GetWindowLongA(window, GWL_STYLE));
    // Window class names do not depend on case, so neither does the comparison.
    auto isClass = [&className](const char* other) { return strcasecmp(className, other) == 0; };
    ControlKind kind = KindOfClass(className, style);
    if (kind == kKindHeader)
        kind = 0;  // a header is known only as part of its tree
    // The low four bits hold the button type; 5 and 6 are the two three-state check boxes.
    if (kind == kKindCheckBox && ((style & 0xF) == 5 || (style & 0xF) == 6))
        record.flags |= kRecordThreeState;
    if (isClass("ListBox")) {
        const int32_t count = int32_t(SendMessageA(window, LB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t length = int32_t(SendMessageA(window, LB_GETTEXTLEN, WPARAM(i), 0));
            // The length leaves out the closing zero, hence the extra byte. An error answer of -1
            // counts as length 0 and gives an empty entry.
            std::vector<char> text(size_t(length > 0 ? length : 0) + 1, 0);
            SendMessageA(window, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
            AddEntryItem(record, text.data(), 0);
        }
    } else if (isClass("ComboBox") || isClass("ComboBoxEx")) {
        const int32_t count = int32_t(SendMessageA(window, CB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t length = int32_t(SendMessageA(window, CB_GETLBTEXTLEN, WPARAM(i), 0));
            std::vector<char> text(size_t(length > 0 ? length : 0) + 1, 0);
            SendMessageA(window, CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
            // Combo box entries carry the ellipsis flag one by one; list box entries are added
            // without it.
            AddEntryItem(record, text.data(), EndsWithEllipsis(KnString(text.data())) ? kRecordEllipsis : 0);
        }
    } else if (isClass("RICHEDIT")) {
        record.flags |= kRecordRichEdit;
    } else if (isClass("TPageControl") || isClass("SysTabControl32")) {
        const int32_t count = int32_t(SendMessageA(window, TCM_GETITEMCOUNT, 0, 0));
        // A tab control without tabs counts as not recognised, so RegisterDialogItem refuses it.
        if (count <= 0)
            kind = 0;
        for (int32_t i = 0; i < count; ++i) {
            ControlItem tab;
            tab.Clear();
            char text[128] = {};
            TCITEMA ask{};
            ask.mask = TCIF_TEXT;
            ask.pszText = text;
            ask.cchTextMax = int(sizeof text);
            // A tab that cannot be read is still added with an empty text, so tab i stays item i +
            // 1.
            if (!SendMessageA(window, TCM_GETITEMA, WPARAM(i), LPARAM(&ask)))
                text[0] = 0;
            tab.text = text;
            tab.rawText = text;
            record.items.push_back(tab);
        }
    } else if (isClass("msctls_trackbar32")) {
        const int32_t width = self.rect.right - self.rect.left;
        const int32_t height = self.rect.bottom - self.rect.top;
        // Cuts the rectangle to a strip 8 pixels across the slider's direction. The division is
        // whole: 30 by 59 gives 1 and counts as horizontal, 30 by 60 gives 2 and counts as
        // vertical. A width of 0 is tested first to avoid dividing by it.
        if (width > 0 && height / width > 1)
            self.rect.right = self.rect.left + 8;
        else
            self.rect.bottom = self.rect.top + 8;
    }
    record.kind = kind;
    return kind != 0;
}

bool RegisterDialogItem(PluginDialog& dialog, int32_t id, uint32_t flags)
{
    HWND item = GetDialogItem(dialog, id);
    if (!item)
        return false;
    ControlRecord record;
    if (!CaptureControl(record, item))
        return false;
    // Added to the state flags the capture has just set, not put in their place.
    record.flags |= flags;
    // Stores a copy, and the list may move as it grows, so record pointers obtained earlier must
    // not be used afterwards. Registering an id twice makes two records, of which lookups by id
    // find the first.
    dialog.controls.push_back(record);
    return true;
}

ControlRecord* FindControlRecord(PluginDialog& dialog, int32_t id)
{
    // An unknown id gives index -1, which ControlRecordAt answers with null.
    return ControlRecordAt(dialog, ControlRecordIndex(dialog, id));
}

ControlRecord* FindControlRecordByWindow(PluginDialog& dialog, HWND window)
{
    if (!window)
        return nullptr;
    for (ControlRecord& record : dialog.controls) {
        if (record.window == window)
            return &record;
    }
    return nullptr;
}

int32_t ControlRecordIndex(const PluginDialog& dialog, int32_t id)
{
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i].id == id)
            return int32_t(i);
    }
    return -1;
}

ControlRecord* ControlRecordAt(PluginDialog& dialog, int32_t index)
{
    if (index < 0 || size_t(index) >= dialog.controls.size())
        return nullptr;
    return &dialog.controls[size_t(index)];
}

int32_t FindToolbarRecord(const PluginDialog& dialog)
{
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i].flags & kRecordToolbar)
            return int32_t(i);
    }
    return -1;
}

ControlItem* FindItemById(ControlRecord& record, int32_t id)
{
    // Starts at 1 because item 0 is the control itself, not one of its entries.
    for (size_t i = 1; i < record.items.size(); ++i) {
        if (record.items[i].id == id)
            return &record.items[i];
    }
    return nullptr;
}

ControlItem* FindItemByKind(ControlRecord& record, ControlKind kind)
{
    for (size_t i = 1; i < record.items.size(); ++i) {
        if (record.items[i].kind == kind)
            return &record.items[i];
    }
    return nullptr;
}

void StoreControlRect(ControlRecord& record)
{
    GetControlRect(record.window, record.items[0].rect);
}

INT_PTR CALLBACK PluginDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PluginDialog* dialog = DialogForWindow(window);
    // Zero leaves the message to the system's dialog handling, as for a window that is not bound.
    if (!dialog || !dialog->handler)
        return 0;
    DialogEvent event;
    event.message.hwnd = window;
    event.message.message = message;
    event.message.wParam = wParam;
    event.message.lParam = lParam;
    event.dialog = dialog;
    // A message dealt with completely does not reach the handler.
    if (TranslateDialogMessage(event))
        return 1;
    const INT_PTR answer = dialog->handler(event);
    // A window that goes while still bound leaves no entry behind, so a
    // later window with the same handle is never taken for this dialog.
    if (message == WM_DESTROY)
        Unbind(window);
    return answer;
}

// Fills in the event's class, kind, target and detail. True means the message is finished here;
// false passes it to the handler, also when nothing was filled in.
bool TranslateDialogMessage(DialogEvent& event)
{
    PluginDialog* dialog = event.dialog;
    const MSG& msg = event.message;
    switch (msg.message) {
    case WM_INITDIALOG:
        event.eventClass = kClassWindow;
        event.kind = kEventOpened;
        return false;
    case WM_DESTROY:
        event.eventClass = kClassWindow;
        event.kind = kEventDestroyed;
        return false;
    case WM_SIZE:
        RedrawWindow(msg.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return false;
    case WM_SIZING:
        // lParam points to the rectangle Windows is about to use, so limits applied to it take
        // effect on the window itself.
        if (dialog && msg.lParam)
            ResizeDialogControls(*dialog, *reinterpret_cast<RECT*>(msg.lParam));
        return true;
    case WM_COMMAND: {
        event.eventClass = kClassControl;
        const UINT code = HIWORD(msg.wParam);
        // Code 0 is a button click or menu choice, and 1 a changed selection in a list or combo
        // box. Other codes still reach the handler as control events, but with kEventNone.
        event.kind = (code == 0 || code == 1 || code == EN_CHANGE) ? kEventHit : kEventNone;
        HWND from = event.target.window ? event.target.window : reinterpret_cast<HWND>(msg.lParam);
        // A command without a control has a null lParam. The target is then empty, and
        // EventControlId falls back on wParam.
        CaptureControl(event.target, from);
        return false;
    }
    case WM_CONTEXTMENU: {
        event.eventClass = kClassControl;
        event.kind = kEventContextClick;
        const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // A position of -1 means the menu was asked for by keyboard, so the focused control is
        // meant. The coordinates are signed, since a screen left of the main one has negative
        // ones.
        HWND target = (at.x == -1 || at.y == -1) ? GetFocus() : WindowUnderPoint(msg.hwnd, at);
        CaptureControl(event.target, target);
        return false;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(msg.lParam);
        if (!header)
            return false;
        if (header->code == TVN_SELCHANGEDA || header->code == NM_DBLCLK) {
            // One shared object holds the detail, so it must be cleared of the last notification's
            // values, and event.detail is good only until the next one.
            TreeEventInfo& detail = TreeNotificationInfo();
            detail = TreeEventInfo();
            detail.tree = header->hwndFrom;
            detail.action = kTreeActionNotification;
            detail.code = header->code == NM_DBLCLK ? kTreeCodeDoubleClick : kTreeCodeSelectionChanged;
            event.detail = &detail;
            event.eventClass = kClassControl;
            event.kind = kEventHit;
            event.target.window = header->hwndFrom;
        } else if (header->code == TVN_KEYDOWN) {
            TranslateTreeKey(event, *reinterpret_cast<const NMTVKEYDOWN*>(msg.lParam));
        } else if (header->code == NM_CLICK) {
            TreeClickSelect(event, header->hwndFrom);
        } else if (header->code == TVN_BEGINDRAGA) {
            BeginTreeDrag(event, *reinterpret_cast<const NMTREEVIEWA*>(msg.lParam));
        } else if (header->code == TTN_GETDISPINFOA && dialog) {
            FillToolbarTipRequest(*dialog, *reinterpret_cast<NMTTDISPINFOA*>(msg.lParam));
            // The answer has been written into the request itself, so the handler has nothing to
            // add.
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE:
        if (dialog && (dialog->flags & kDialogDragging))
            TrackTreeDrag(event);
        return false;
    case WM_LBUTTONUP:
        if (dialog && (dialog->flags & kDialogDragging))
            EndTreeDrag(event);
        return false;
    default:
        return false;
    }
}

void ResizeDialogControls(PluginDialog& dialog, RECT& proposed)
{
    if (!dialog.window)
        return;
    RECT current{};
    GetWindowRect(dialog.window, &current);
    // An unchanged rectangle needs no work.
    if (current.left == proposed.left && current.top == proposed.top && current.right == proposed.right &&
        current.bottom == proposed.bottom)
        return;
    // Limits the caller's rectangle in place, keeping the left and top edges.
    if (proposed.right - proposed.left > kMaxDialogWidth)
        proposed.right = proposed.left + kMaxDialogWidth;
    if (proposed.bottom - proposed.top > kMaxDialogHeight)
        proposed.bottom = proposed.top + kMaxDialogHeight;
    const RECT& wanted = proposed;
    // Measured after the limits, so the controls move by what the window will really gain. From
    // 400 to 430 pixels wide, dx is 30.
    const int32_t dx = (wanted.right - wanted.left) - (current.right - current.left);
    const int32_t dy = (wanted.bottom - wanted.top) - (current.bottom - current.top);
    for (ControlRecord& record : dialog.controls) {
        if (!record.window)
            continue;
        RECT rect{};
        // Reads the present position, not the one in the record, so the small steps of a drag add
        // up.
        GetWindowRect(record.window, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(dialog.window, &corner);
        int32_t x = corner.x;
        int32_t y = corner.y;
        int32_t width = rect.right - rect.left;
        int32_t height = rect.bottom - rect.top;
        // With dx 30, a right-anchored control at x 100 moves to 130; if it also stretches, it
        // stays there and a width of 80 becomes 110. The stretch flag has no effect without the
        // anchor.
        if (record.flags & kRecordAnchorRight) {
            if (record.flags & kRecordStretchWidth)
                width += dx;
            else
                x += dx;
        }
        if (record.flags & kRecordAnchorBottom) {
            if (record.flags & kRecordStretchHeight)
                height += dy;
            else
                y += dy;
        }
        // MoveSizeControl takes an x and y of zero, or a width and height of zero, as "keep the
        // present one".
        MoveSizeControl(record.window, int16_t(x), int16_t(y), int16_t(width), int16_t(height));
    }
    UpdateWindow(dialog.window);
}

}  // namespace kinetica
