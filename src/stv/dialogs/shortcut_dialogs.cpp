/*
 * Runs the editor for keyboard shortcut tables and the small dialog that captures one binding. The
 * tables dialog loads the stored tables into m_tables, and its buttons, combos and Delete key
 * change only those copies through Selected(), the entry at m_selected; g_kind picks which of a
 * table's binding lists is shown and edited. A list row carries the index of its binding as item
 * data, so a change to the bindings must be followed by FillShortcutList before a row is used
 * again. OnOK writes the tables out and refreshes the program's active one.
 */
#include "stv/dialogs/shortcut_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "stv/entrytools/sc_simple_options_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/key_code_normalize.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Doubles as the index into a table's lists, which is why SwitchKind lets in nothing but 2 and 3.
int g_kind = 2;

constexpr size_t kNameColumn = 41;

std::string ResText(int id, int size = 128)
{
    std::string text(size_t(size), '\0');
    LoadResString(id, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string CommandName(int32_t command, int kind) { return ResText(GetCommandNameId(command, kind)); }

// The wait cursor while the tables are read or written.
class WaitCursor {
public:
    WaitCursor() : m_kept(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_kept); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_kept;
};

// Keys whose name the field shows at once; letters, digits and the rest of
// the keys a shortcut may use show through the field's update.
bool NamedAtOnce(uint16_t key)
{
    // In Win32 key codes these are Backspace, Tab, Enter, the paging and arrow block, Insert,
    // Delete, F2 to F9, F11 and F12; 112 (F1) and 121 (F10) fall outside the ranges.
    return key == 8 || key == 9 || key == 13 || (key >= 33 && key <= 40) || key == 45 || key == 46 ||
           (key >= 113 && key <= 120) || key == 122 || key == 123;
}

bool ShownOnUpdate(uint16_t key)
{
    // Besides letters, digits and space this takes the numeric keypad without 108, the separator,
    // and punctuation keys whose character depends on the keyboard layout.
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == 32 || (key >= 96 && key <= 107) ||
           (key >= 109 && key <= 111) || (key >= 186 && key <= 192) || (key >= 219 && key <= 222);
}

}  // namespace

int GetShortcutDialogKind() { return g_kind; }

// ---- The list and the key field --------------------------------------------------

LRESULT SCListBoxKeyDown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_DELETE && m_owner) {
        m_owner->RemoveShortcutCommand();
        return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

LRESULT SCKeyEditCntl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KEYDOWN)
        return CEdit::WindowProc(message, wParam, lParam);
    const uint16_t key = uint16_t(wParam);
    if (NamedAtOnce(key)) {
        // m_key is set before the text, because changing the text can raise EN_UPDATE at once and
        // the dialog's handler then rewrites the field from m_key.
        m_key = key;
        SetWindowTextA(m_hWnd, GetKeyName(key).c_str());
    } else if (ShownOnUpdate(key)) {
        // Only the code is kept here. The character message that Windows makes from the same key
        // press still reaches the edit control, and the EN_UPDATE it causes lets the dialog
        // replace the typed character with the key's name.
        m_key = key;
    }
    // Every other key (F1, F10, Escape ...) is not one a shortcut takes.
    return 0;
}

// ---- The define dialog -------------------------------------------------------------

SCShortcutDefineDialog::SCShortcutDefineDialog() : SCStavioDialog(kShortcutDefineDialogTemplate, nullptr, true) {}

void SCShortcutDefineDialog::Preset(const SCCommandShortcut& shortcut, int kind)
{
    // The values are read when OnInitDialog runs, so the same object can be preset again and run
    // again, as the add and change loops do after a refused key.
    m_preset = 1;
    m_shortcut = shortcut;
    m_kind = kind;
}

BOOL SCShortcutDefineDialog::OnInitDialog()
{
    if (m_preset) {
        // The object may run its window more than once, and a key field still attached to the last
        // window must let go before it takes the new one.
        if (m_keyField.m_hWnd)
            m_keyField.UnsubclassWindow();
        m_keyField.SubclassWindow(GetItem(kDefineKeyField));
        HWND list = GetItem(kDefineCommandList);
        int selected = 0;
        SCCommandMapEntry entry;
        for (int i = 0; GetCommandMapEntry(&entry, i, m_kind); ++i) {
            if (entry.command == 0)
                continue;
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ResText(entry.nameId).c_str()));
            if (at < 0)
                continue;
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(entry.command));
            if (entry.command == m_shortcut.command)
                selected = int(at);
        }
        SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
        if (m_shortcut.command != 0) {
            // The field holds a bare virtual-key code, while OnOK stores a binding with
            // kKeyDownForm or'ed in, hence the conversion.
            m_keyField.m_key = uint16_t(NormalizeKeyCode(m_shortcut.keyCode));
            SetItemText(kDefineKeyField, GetKeyName(m_keyField.m_key).c_str());
            ::CheckDlgButton(m_hWnd, kDefineShiftCheck, m_shortcut.shift ? BST_CHECKED : BST_UNCHECKED);
            ::CheckDlgButton(m_hWnd, kDefineAltCheck, m_shortcut.alt ? BST_CHECKED : BST_UNCHECKED);
            ::CheckDlgButton(m_hWnd, kDefineControlCheck, m_shortcut.ctrl ? BST_CHECKED : BST_UNCHECKED);
        }
        FocusItem(kDefineCommandList);
    }
    SCStavioDialog::OnInitDialog();
    // FALSE tells the dialog manager to leave the focus where FocusItem put it.
    return FALSE;
}

BOOL SCShortcutDefineDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    if (item == kDefineKeyField && HIWORD(wParam) == EN_UPDATE) {
        // Whatever was typed, the field names the captured key.
        const std::string name = m_keyField.m_key ? GetKeyName(m_keyField.m_key) : std::string();
        char shown[64] = {};
        GetDlgItemTextA(m_hWnd, kDefineKeyField, shown, int(sizeof shown));
        // Rewriting the field raises EN_UPDATE again; the comparison ends that at the second pass,
        // when the text already equals the name.
        if (name != shown)
            SetItemText(kDefineKeyField, name.c_str());
        return TRUE;
    }
    if (item == kDefineUnusedCommand)
        return TRUE;
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCShortcutDefineDialog::OnOK()
{
    const LRESULT row = SendDlgItemMessageA(m_hWnd, kDefineCommandList, LB_GETCURSEL, 0, 0);
    // A binding needs both a command and a key. Returning without the base OnOK keeps the dialog
    // open with what was entered.
    if (row < 0 || m_keyField.m_key == 0) {
        StvMessageBox(m_hWnd, MB_ICONSTOP, kShortcutDefineIncompleteText);
        return;
    }
    m_shortcut.command = int32_t(SendDlgItemMessageA(m_hWnd, kDefineCommandList, LB_GETITEMDATA, WPARAM(row), 0));
    m_shortcut.keyCode = uint32_t(m_keyField.m_key) | kKeyDownForm;
    m_shortcut.shift = ::IsDlgButtonChecked(m_hWnd, kDefineShiftCheck) == BST_CHECKED ? 1 : 0;
    m_shortcut.alt = ::IsDlgButtonChecked(m_hWnd, kDefineAltCheck) == BST_CHECKED ? 1 : 0;
    m_shortcut.ctrl = ::IsDlgButtonChecked(m_hWnd, kDefineControlCheck) == BST_CHECKED ? 1 : 0;
    SCStavioDialog::OnOK();
}

// ---- The tables dialog -------------------------------------------------------------

SCKeyboardShortsDialog::SCKeyboardShortsDialog()
    : SCStavioDialog(kShortcutTablesDialogTemplate, nullptr, true), m_list(this)
{
}

SCKeyboardShortsDialog::~SCKeyboardShortsDialog()
{
    // WM_SETFONT hands over no ownership, so the dialog has to delete the font itself, and only
    // once the list no longer draws with it.
    if (m_listFont)
        DeleteObject(m_listFont);
}

BOOL SCKeyboardShortsDialog::OnInitDialog()
{
    WaitCursor wait;
    m_tables.clear();
    // Tables are asked for by number from 1 and the first failure ends the search, so number n
    // lands at index n - 1; OnOK counts on the same relation when it stores m_selected + 1.
    for (int number = 1;; ++number) {
        SCCommandTable scratch;
        if (!LoadShortcutTable(scratch, number, false, nullptr))
            break;
        m_tables.push_back(scratch);
    }
    // Selected() indexes m_tables without a check, so at least one entry must exist from here on;
    // DeleteTable keeps to the same rule.
    if (m_tables.empty()) {
        SCCommandTable scratch;
        LoadShortcutTable(scratch, 0, true, nullptr);
        m_tables.push_back(scratch);
    }
    m_selected = GetSimpleShortcutTableNumber() - 1;
    // The remembered number may name a table that is no longer there, or be 0, which gives -1.
    if (m_selected < 0 || m_selected >= int(m_tables.size()))
        m_selected = 0;
    m_tableCombo.Attach(m_hWnd, kShortcutTableCombo);
    FillTableCombo();
    m_kindCombo.Attach(m_hWnd, kShortcutKindCombo);
    FillKindCombo();
    // Fixed pitch, so that the key names line up after the command names.
    LOGFONTA font{};
    if (HFONT own = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)))
        GetObjectA(own, int(sizeof font), &font);
    font.lfFaceName[0] = 0;
    font.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
    m_listFont = CreateFontIndirectA(&font);
    if (m_listFont)
        SendDlgItemMessageA(m_hWnd, kShortcutList, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), FALSE);
    if (m_list.m_hWnd)
        m_list.UnsubclassWindow();
    m_list.SubclassWindow(GetItem(kShortcutList));
    FillShortcutList();
    FocusItem(kShortcutList);
    SCStavioDialog::OnInitDialog();
    return FALSE;
}

void SCKeyboardShortsDialog::FillTableCombo()
{
    HWND combo = m_tableCombo.GetCombo();
    ::ShowWindow(combo, SW_HIDE);
    m_tableCombo.Clear();
    // The combo value is the table's index, not its position, because the sort by text reorders
    // the entries; SelectValue and SwitchTable use that value.
    for (size_t i = 0; i < m_tables.size(); ++i)
        m_tableCombo.AddItemWithValue(m_tables[i].name, int32_t(i));
    m_tableCombo.SortItems(1, DlgValueCombo::kSortByText);
    m_tableCombo.SelectValue(m_selected);
    ::ShowWindow(combo, SW_SHOW);
}

void SCKeyboardShortsDialog::FillKindCombo()
{
    HWND combo = m_kindCombo.GetCombo();
    ::ShowWindow(combo, SW_HIDE);
    m_kindCombo.Clear();
    m_kindCombo.AddStringItemWithValue(kShortcutKindSimpleText, 2);
    m_kindCombo.AddStringItemWithValue(kShortcutKindTablatureText, 3);
    m_kindCombo.SortItems(1, DlgValueCombo::kSortByText);
    m_kindCombo.SelectValue(g_kind);
    ::ShowWindow(combo, SW_SHOW);
}

void SCKeyboardShortsDialog::FillShortcutList()
{
    HWND list = m_list.m_hWnd ? m_list.m_hWnd : GetItem(kShortcutList);
    const int remembered = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const std::vector<SCCommandShortcut>& bindings = Selected().lists[g_kind];
    int noted = -1;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const SCCommandShortcut& s = bindings[i];
        std::string row = CommandName(s.command, g_kind);
        if (row.size() < kNameColumn)
            row.resize(kNameColumn, ' ');
        row += ": " + GetShortcutDisplayName(s);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        // The box may order its rows differently from the bindings, so the row remembers its
        // binding's index.
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (m_lastDefined.command != 0 && m_lastDefined.command == s.command && m_lastDefined.SameKey(s))
            noted = int(i);
    }
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    int select = 0;
    // A binding just defined wins over the remembered row: noted is an index into bindings, so the
    // rows are searched for the one that carries it. Clearing the command afterwards makes this
    // happen once.
    if (noted >= 0) {
        for (int r = 0; r < count; ++r)
            if (int(SendMessageA(list, LB_GETITEMDATA, WPARAM(r), 0)) == noted)
                select = r;
        m_lastDefined.command = 0;
    } else if (remembered < 0) {
        select = 0;
    } else {
        // After a removal the same row number is kept, or the last row if the list became too
        // short: with 5 rows and row 4 removed, count is 4 and row 3 is chosen. An empty list
        // gives -1, which selects nothing.
        select = remembered < count ? remembered : count - 1;
    }
    SendMessageA(list, LB_SETCURSEL, WPARAM(select), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Called after FindKeyBinding found another command on the key. Without otherList the earlier
// binding is replaced; with it, the earlier binding belongs to the other list and stays, so both
// lists then use the key.
bool SCKeyboardShortsDialog::BindDespiteKey(const SCCommandShortcut& s, int32_t bound, bool otherList)
{
    const std::string name = CommandName(bound, g_kind);
    const int text = otherList ? kShortcutKeyTakenElsewhereText : kShortcutKeyTakenText;
    if (StvMessageBox(m_hWnd, MB_YESNO | MB_ICONQUESTION, text, name.c_str()) != IDYES)
        return false;
    SCCommandTable& table = Selected();
    AddShortcut(table, s, g_kind);
    if (!otherList) {
        // Adding appends: the first binding of the key is the earlier one.
        SCCommandShortcut earlier = s;
        earlier.command = bound;
        RemoveShortcut(table, earlier, g_kind);
    }
    return true;
}

// Loops until the dialog is cancelled, the key is bound, or the same command turns out to have it
// already. A refused replacement opens the dialog again with the entered binding, so nothing has
// to be typed anew.
void SCKeyboardShortsDialog::AddShortcutCommand()
{
    SCShortcutDefineDialog define;
    define.Preset(SCCommandShortcut{}, g_kind);
    SCCommandTable& table = Selected();
    for (;;) {
        if (define.DoModal() != IDOK)
            return;
        const SCCommandShortcut s = define.GetShortcut();
        bool otherList = false;
        const int32_t bound = FindKeyBinding(table, s, g_kind, &otherList);
        bool changed = false;
        if (bound == 0) {
            AddShortcut(table, s, g_kind);
            changed = true;
        } else if (bound == s.command) {
            return;
        } else if (BindDespiteKey(s, bound, otherList)) {
            changed = true;
        } else {
            define.Preset(s, g_kind);
            continue;
        }
        if (changed) {
            m_lastDefined = s;
            FillShortcutList();
        }
        return;
    }
}

// Takes the old binding out, tests the new key, then either adds the new one or puts the old one
// back. A cancel in a later round loses nothing, because the refused round has already restored
// the original, though at the end of the bindings, since adding appends.
void SCKeyboardShortsDialog::ChangeShortcutCommand()
{
    const LRESULT row = SendDlgItemMessageA(m_hWnd, kShortcutList, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    const int index = int(SendDlgItemMessageA(m_hWnd, kShortcutList, LB_GETITEMDATA, WPARAM(row), 0));
    SCCommandTable& table = Selected();
    if (index < 0 || size_t(index) >= table.lists[g_kind].size())
        return;
    const SCCommandShortcut original = table.lists[g_kind][size_t(index)];
    SCCommandShortcut s = original;
    SCShortcutDefineDialog define;
    for (;;) {
        define.Preset(s, g_kind);
        if (define.DoModal() != IDOK)
            return;
        s = define.GetShortcut();
        // The binding does not clash with itself.
        RemoveShortcut(table, original, g_kind);
        bool otherList = false;
        const int32_t bound = FindKeyBinding(table, s, g_kind, &otherList);
        if (bound == 0) {
            AddShortcut(table, s, g_kind);
        } else if (bound == s.command) {
            // An equal binding is there already.
        } else if (!BindDespiteKey(s, bound, otherList)) {
            AddShortcut(table, original, g_kind);
            continue;
        }
        m_lastDefined = s;
        FillShortcutList();
        return;
    }
}

void SCKeyboardShortsDialog::RemoveShortcutCommand()
{
    SCCommandTable& table = Selected();
    // The count is tested before the selection, so this command cannot take a table's last
    // binding.
    if (CountShortcuts(table) < 2) {
        StvMessageBox(m_hWnd, MB_ICONSTOP, kShortcutLastBindingText);
        return;
    }
    const LRESULT row = SendDlgItemMessageA(m_hWnd, kShortcutList, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    const int index = int(SendDlgItemMessageA(m_hWnd, kShortcutList, LB_GETITEMDATA, WPARAM(row), 0));
    RemoveShortcutAt(table, index, g_kind);
    FillShortcutList();
}

void SCKeyboardShortsDialog::NewTable()
{
    SCCommandTable scratch;
    LoadDefaultShortcuts(scratch);
    SetTableName(scratch, ResText(kDefaultTableNameText).c_str());
    m_tables.push_back(scratch);
    m_selected = int(m_tables.size()) - 1;
    FillTableCombo();
    FillShortcutList();
}

void SCKeyboardShortsDialog::DuplicateTable()
{
    SCCommandTable copy = Selected();
    const std::string suffix = ResText(kShortcutCopySuffixText, 10);
    std::string name = Selected().name;
    // The base name is cut so that name and suffix fit in kShortcutTableNameSize with the closing
    // null. If the size were 32 and the suffix 5 characters long, keep would be 32 - 1 - 5 = 26.
    const size_t keep = kShortcutTableNameSize - 1 > suffix.size() ? kShortcutTableNameSize - 1 - suffix.size() : 0;
    if (name.size() > keep)
        name.resize(keep);
    SetTableName(copy, (name + suffix).c_str());
    m_tables.push_back(copy);
    m_selected = int(m_tables.size()) - 1;
    FillTableCombo();
    FillShortcutList();
}

void SCKeyboardShortsDialog::DeleteTable()
{
    if (m_tables.size() < 2) {
        StvMessageBox(m_hWnd, MB_ICONSTOP, kShortcutOnlyTableText);
        return;
    }
    if (StvMessageBox(m_hWnd, MB_YESNO | MB_ICONQUESTION, kShortcutDeleteTableText, Selected().name) != IDYES)
        return;
    m_tables.erase(m_tables.begin() + m_selected);
    // After the erase the index already names the following table; only when the last one went
    // does it fall back to the first. Of three tables, deleting index 1 leaves 1 selected,
    // deleting index 2 gives 0.
    if (m_selected >= int(m_tables.size()))
        m_selected = 0;
    FillTableCombo();
    FillShortcutList();
}

void SCKeyboardShortsDialog::ResetTable()
{
    if (StvMessageBox(m_hWnd, MB_YESNO | MB_ICONQUESTION, kShortcutResetTableText, Selected().name) == IDYES) {
        SCCommandTable& table = Selected();
        // The name is carried around LoadDefaultShortcuts, so whatever that call does to it, the
        // table keeps the name the user gave it.
        char name[kShortcutTableNameSize];
        std::memcpy(name, table.name, sizeof name);
        LoadDefaultShortcuts(table);
        std::memcpy(table.name, name, sizeof name);
    }
    FillShortcutList();
}

void SCKeyboardShortsDialog::SwitchKind()
{
    const int32_t kind = m_kindCombo.GetSelValue();
    if (kind != g_kind && (kind == 2 || kind == 3)) {
        g_kind = kind;
        FillShortcutList();
    }
}

void SCKeyboardShortsDialog::SwitchTable()
{
    if (m_tableCombo.GetSel() == 0)
        return;
    const int32_t table = m_tableCombo.GetSelValue();
    if (table != m_selected && table >= 0 && table < int32_t(m_tables.size())) {
        m_selected = table;
        FillShortcutList();
    }
}

// Runs on each edit of the combo's text, so the selected copy follows the typing; the buffer cuts
// the name to kShortcutTableNameSize with its null.
void SCKeyboardShortsDialog::RenameTable()
{
    char text[kShortcutTableNameSize] = {};
    GetDlgItemTextA(m_hWnd, kShortcutTableCombo, text, int(sizeof text));
    SetTableName(Selected(), text);
}

BOOL SCKeyboardShortsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kShortcutList:
        if (code == LBN_DBLCLK)
            ChangeShortcutCommand();
        return TRUE;
    case kShortcutKindCombo:
        if (code == CBN_SELCHANGE)
            SwitchKind();
        return TRUE;
    case kShortcutTableCombo:
        if (code == CBN_SELCHANGE)
            SwitchTable();
        else if (code == CBN_EDITCHANGE)
            RenameTable();
        return TRUE;
    case kShortcutAddButton:
        AddShortcutCommand();
        return TRUE;
    case kShortcutChangeButton:
        ChangeShortcutCommand();
        return TRUE;
    case kShortcutRemoveButton:
        RemoveShortcutCommand();
        return TRUE;
    case kShortcutNewTableButton:
        NewTable();
        return TRUE;
    case kShortcutDuplicateButton:
        DuplicateTable();
        return TRUE;
    case kShortcutDeleteTableButton:
        DeleteTable();
        return TRUE;
    case kShortcutResetTableButton:
        ResetTable();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCKeyboardShortsDialog::OnOK()
{
    {
        WaitCursor wait;
        // One write replaces every stored table; a failed one leaves the
        // file and the program's shortcuts as they were.
        if (!WriteShortcutTables(m_tables)) {
            StvMessageBox(m_hWnd, MB_ICONSTOP, kShortcutSaveFailedText);
            return;
        }
        // The active table is read back from what was just written, by its number m_selected + 1,
        // so that the program and the stored tables agree.
        SCCommandTable& active = GlobalShortcutTable();
        ClearShortcuts(active);
        if (!LoadShortcutTable(active, m_selected + 1, false, nullptr)) {
            // The table in hand when the file cannot give it back.
            active = Selected();
            active.loaded = 1;
        }
        SetSimpleShortcutTableNumber(m_selected + 1);
    }
    SCStavioDialog::OnOK();
}

bool RunKeyboardShortcutsDialog()
{
    SCKeyboardShortsDialog dialog;
    return dialog.DoModal() == IDOK;
}
