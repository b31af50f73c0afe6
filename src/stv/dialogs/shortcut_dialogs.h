// The keyboard-shortcut dialogs: the list of named shortcut tables with the
// bindings of one command kind (add, change, remove; new, duplicate,
// rename, delete and reset tables), and the dialog that defines one binding
// from the kind's commands and a captured key. Both work on copies; OK of
// the tables dialog stores every table in "keymaps.txt" and makes the
// chosen one the program's active table. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "mfc/afxwin.h"
#include "mfc/clistbox.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kShortcutTablesDialogTemplate = IDD_SHORTCUT_TABLES;
constexpr UINT kShortcutDefineDialogTemplate = IDD_SHORTCUT_DEFINE;

// Items of template 5070.
enum : int {
    kShortcutList = 1050,
    kShortcutKindCombo = 1051,
    kShortcutAddButton = 1052,
    kShortcutChangeButton = 1053,
    kShortcutRemoveButton = 1054,
    kShortcutNewTableButton = 1056,
    kShortcutDuplicateButton = 1057,
    kShortcutDeleteTableButton = 1058,
    kShortcutResetTableButton = 1059,
    kShortcutTableCombo = 57215,
};
// Items of template 5072.
enum : int {
    kDefineCommandList = 1001,
    kDefineKeyField = 1002,
    kDefineUnusedCommand = 1003,
    kDefineShiftCheck = 1004,
    kDefineAltCheck = 1005,
    kDefineControlCheck = 1006,
};
// Texts.
enum : int {
    kShortcutKindSimpleText = 7297,
    kShortcutKindTablatureText = 7298,
    kShortcutLastBindingText = 57524,
    kShortcutKeyTakenText = 57525,
    kShortcutKeyTakenElsewhereText = 57526,
    kShortcutCopySuffixText = 57527,
    kShortcutDefineIncompleteText = 57547,
    kShortcutOnlyTableText = 9724,
    kShortcutResetTableText = 9844,
    kShortcutDeleteTableText = 9845,
    kShortcutSaveFailedText = 57528,
};

// The kind the tables dialog shows (2 or 3); kept until the program ends.
int GetShortcutDialogKind();

class SCKeyboardShortsDialog;

// The shortcut list: Delete removes the selected binding.
class SCListBoxKeyDown : public CListBox {
public:
    explicit SCListBoxKeyDown(SCKeyboardShortsDialog* owner) : m_owner(owner) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SCKeyboardShortsDialog* m_owner;
};

// The key field: a key-down of a key a shortcut may use becomes the
// captured key; the field always shows the captured key's name.
class SCKeyEditCntl : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The captured virtual-key code, 0 for none.
    uint16_t m_key = 0;
};

class SCShortcutDefineDialog : public SCStavioDialog {
public:
    SCShortcutDefineDialog();
    // Before the dialog is shown: the binding to start from and its kind.
    void Preset(const SCCommandShortcut& shortcut, int kind);
    const SCCommandShortcut& GetShortcut() const { return m_shortcut; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    uint16_t GetCapturedKey() const { return m_keyField.m_key; }

private:
    SCKeyEditCntl m_keyField;
    uint8_t m_preset = 0;
    int m_kind = 2;
    SCCommandShortcut m_shortcut{};
};

class SCKeyboardShortsDialog : public SCStavioDialog {
public:
    SCKeyboardShortsDialog();
    ~SCKeyboardShortsDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void FillTableCombo();
    void FillKindCombo();
    void FillShortcutList();

    void AddShortcutCommand();
    void ChangeShortcutCommand();
    void RemoveShortcutCommand();
    void NewTable();
    void DuplicateTable();
    void DeleteTable();
    void ResetTable();

    const std::vector<SCCommandTable>& GetTables() const { return m_tables; }
    int GetSelectedTable() const { return m_selected; }

private:
    SCCommandTable& Selected() { return m_tables[size_t(m_selected)]; }
    // The key of `s` is bound to `bound` already: asks, and on Yes binds `s`
    // (leaving the kind's earlier binding of the key out). True on Yes.
    bool BindDespiteKey(const SCCommandShortcut& s, int32_t bound, bool otherList);
    void SwitchKind();
    void SwitchTable();
    void RenameTable();

    std::vector<SCCommandTable> m_tables;
    int m_selected = 0;
    DlgValueCombo m_kindCombo;
    DlgValueCombo m_tableCombo;
    SCCommandShortcut m_lastDefined{};
    SCListBoxKeyDown m_list;
    HFONT m_listFont = nullptr;
};

// Options > Keyboard Shortcuts: the tables dialog over the main window.
bool RunKeyboardShortcutsDialog();
