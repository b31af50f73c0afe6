/*
 * Runs two modal dialogs for percussion notes. The change dialog lists the keys of a source
 * mapping in a table whose hidden columns hold numeric codes; picking from the menu rewrites the
 * selected row's target, and OK reads the codes back into the caller's mapping. The convert dialog
 * tracks the MIDI map a percussion map is linked to and the one chosen for it, and hands both to
 * the converter when the user applies, changes map or presses OK. Its command wraps the whole
 * session in one undo edit.
 */
#include "stv/dialogs/note_type_dialogs.h"

#include <cstdlib>

#include <unicode/unistr.h>

#include "stv/percussion/percussion_menus.h"
#include "stv/ui/sc_menu.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/services/view_services.h"
#include "velmar/util/dialog_items_wide.h"
#include "velmar/util/pitch_name.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// The code columns are the data and the label columns are what the user sees. Both sides of a row
// have to be written together.
constexpr int kSourceLabelColumn = 0;
constexpr int kSourceCodeColumn = 1;
constexpr int kTargetCodeColumn = 2;
constexpr int kTargetLabelColumn = 3;
constexpr int kTransposeColumns = 4;
constexpr int kPitchNameBuffer = 32;

// Reads a signed decimal code. A cell that is empty or does not start with a number gives 0, which
// the callers treat as no note type.
int32_t CellCode(UDlgTable& table, int row, int column)
{
    Tutorix::CharString text;
    table.GetCellText(UDlgCell{int16_t(row), int16_t(column)}, text);
    return int32_t(std::strtol(text.GetText(), nullptr, 10));
}

// With insert set, the call adds the row; the other cells of that row are then filled without it.
void SetLabelCell(UDlgTable& table, int row, int column, const icu::UnicodeString& label, bool insert)
{
    table.SetCellTextW(UDlgCell{int16_t(row), int16_t(column)}, label, insert, false, 0);
}

void SetCodeCell(UDlgTable& table, int row, int column, const std::string& code)
{
    table.SetCellText(UDlgCell{int16_t(row), int16_t(column)}, code.c_str(), false, false, 0);
}

}  // namespace

// The sign tells the two kinds apart: note type 5 becomes "5", while a MIDI key becomes a negative
// number. PercussionNoteKeyFromCode reverses this, so change the two together.
std::string PercussionNoteKeyCode(const PercussionNoteKey& key)
{
    return key.IsNoteType() ? std::to_string(key.noteType) : std::to_string(-int32_t(key.key));
}

PercussionNoteKey PercussionNoteKeyFromCode(int32_t code)
{
    // Only the field that the code's sign selects is set; the other keeps its default, which is
    // how IsNoteType can tell a key from a note type.
    PercussionNoteKey key;
    if (code < 0) {
        key.key = uint8_t(-code);
    } else {
        key.noteType = uint16_t(code);
    }
    return key;
}

// MIDI keys get a pitch name and note types a formatted label. The staff matters only for note
// types, whose names are looked up for it.
icu::UnicodeString PercussionNoteKeyLabel(const PercussionNoteKey& key, int16_t staff)
{
    if (!key.IsNoteType()) {
        char text[kPitchNameBuffer] = {};
        FormatPitchName(key.key, text, kPitchNameBuffer, GetShowPitchNames() != 0);
        return icu::UnicodeString::fromUTF8(text);
    }
    std::string name;
    icu::UnicodeString itemName;
    icu::UnicodeString keyName;
    GetPercussionNoteTypeName(name, key.noteType, staff, 0, &itemName, &keyName);
    icu::UnicodeString label;
    FormatPercussionNoteTypeLabel(key.noteType, name, itemName, keyName, label);
    // If formatting gives nothing, the plain name is used, so the row is not left blank when a
    // name exists. US_INV converts without a code page and suits only the invariant ASCII
    // characters.
    if (label.isEmpty())
        label = icu::UnicodeString(name.c_str(), int32_t(name.size()), US_INV);
    return label;
}

// ---- The transposition table ----

void SCTransposeTable::GetInitialSize(int& rows, int& columns)
{
    // The table starts without rows; the dialog inserts one for each source key.
    rows = 0;
    columns = kTransposeColumns;
}

void SCTransposeTable::SetupColumns()
{
    SetFullRowSelect();
    RECT client{};
    ::GetClientRect(control, &client);
    const int width = int(client.right - client.left);
    SetColumnWidth(kSourceLabelColumn, width / 2);
    // Zero width hides the code columns while their cells stay readable for OnOK and
    // SelectionChanged.
    SetColumnWidth(kSourceCodeColumn, 0);
    SetColumnWidth(kTargetCodeColumn, 0);
    // Taking the rest and not a second half uses up an odd width: 301 pixels split into 150 and
    // 151.
    SetColumnWidth(kTargetLabelColumn, width - width / 2);
}

// ---- Change note types ----

SCChangeNoteTypesDlg::SCChangeNoteTypesDlg(const PercussionTransposeInfo& from, int16_t staffId,
                                           PercussionTransposeInfo& to, bool* flag)
    : SCStavioDialog(kChangeNoteTypesDialogId, nullptr, true), source(from), staff(staffId), target(to), option(flag)
{
}

SCChangeNoteTypesDlg::~SCChangeNoteTypesDlg() = default;

BOOL SCChangeNoteTypesDlg::OnInitDialog()
{
    // The base class goes first; the controls bound below need the finished window.
    SCStavioDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    menu.Bind(window, kChangeNoteTypesMenu, GetPercussionNoteTypeMenu(), this, staff);
    // Nothing is selected at the start. The prompt is written after this call so that it is the
    // text left on the control.
    menu.SelectNoteType(0);
    char prompt[256] = {};
    LoadResString(kChooseNoteTypePrompt, prompt, int(sizeof prompt));
    ::SetDlgItemTextA(window, kChangeNoteTypesMenu, prompt);
    // Stays disabled until a row is selected, since a pick needs a row to act on.
    EnableItem(kChangeNoteTypesMenu, false);
    // A null option counts as unchecked, and OnOK then has nowhere to write the check box.
    if (option && *option)
        CheckItem(kChangeNoteTypesOption);
    else
        UncheckItem(kChangeNoteTypesOption);

    table.Attach(this, window, kChangeNoteTypesTable, 0);
    int row = 0;
    // Only the keys of the source mapping are used, not what they map to. Each row starts with the
    // target equal to the source, so pressing OK at once adds pairs that map every key to itself.
    for (const auto& [from, unused] : source.GetMapping()) {
        const icu::UnicodeString label = PercussionNoteKeyLabel(from, staff);
        const std::string code = PercussionNoteKeyCode(from);
        // This first cell inserts the row, so it has to be written before the other three.
        SetLabelCell(table, row, kSourceLabelColumn, label, true);
        SetCodeCell(table, row, kSourceCodeColumn, code);
        SetCodeCell(table, row, kTargetCodeColumn, code);
        SetLabelCell(table, row, kTargetLabelColumn, label, false);
        ++row;
    }
    return TRUE;
}

// Gives -1 when no row is selected, which both callers test before they touch a cell.
int SCChangeNoteTypesDlg::SelectedRow()
{
    if (table.GetSelectedCount() == 0)
        return -1;
    UDlgCell cell;
    table.GetSelectedRow(cell);
    return cell.row;
}

// Brings the menu in line with the selected row's target. A target that is still a MIDI key, such
// as -36, has no entry in a note-type menu, so the menu is set to 0 and the prompt is shown again.
void SCChangeNoteTypesDlg::SelectionChanged()
{
    const int row = SelectedRow();
    if (row >= 0) {
        const int32_t code = CellCode(table, row, kTargetCodeColumn);
        menu.SelectNoteType(code >= 1 ? code : 0);
        if (code < 1) {
            char prompt[256] = {};
            LoadResString(kChooseNoteTypePrompt, prompt, int(sizeof prompt));
            ::SetDlgItemTextA(GetSafeHwnd(), kChangeNoteTypesMenu, prompt);
        }
    }
    EnableItem(kChangeNoteTypesMenu, row >= 0);
}

void SCChangeNoteTypesDlg::NoteTypePicked()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int32_t code = menu.GetSelection();
    // Codes below 1 are not note types, so a pick can turn a MIDI key into a note type but not the
    // reverse.
    if (code < 1)
        return;
    const PercussionNoteKey picked = PercussionNoteKeyFromCode(code);
    // OnOK reads this code and the user sees the label set next; if only one changed, the result
    // would differ from the display.
    SetCodeCell(table, row, kTargetCodeColumn, PercussionNoteKeyCode(picked));
    SetLabelCell(table, row, kTargetLabelColumn, PercussionNoteKeyLabel(picked, staff), false);
}

BOOL SCChangeNoteTypesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChangeNoteTypesMenu && HIWORD(wParam) == 1) {
        NoteTypePicked();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT SCChangeNoteTypesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(kChangeNoteTypesTable) && header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // List views send this notice for other changes too, such as focus, so only those
            // touching the selected bit count. Moving from one row to another can bring two: the
            // loss of the old selection, then the new one.
            if ((change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
                SelectionChanged();
            return TRUE;
        }
        // A click moves the selection without a change notice of its own.
        if (header->idFrom == UINT_PTR(kChangeNoteTypesTable) && header->code == NM_CLICK) {
            SelectionChanged();
            return TRUE;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

// The caller's option and target are written here and nowhere else in the dialog, which is why
// Cancel leaves them as they were. Pairs are added to what the target already holds; it is not
// cleared first.
void SCChangeNoteTypesDlg::OnOK()
{
    if (option)
        *option = IsItemChecked(kChangeNoteTypesOption);
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const PercussionNoteKey from = PercussionNoteKeyFromCode(CellCode(table, row, kSourceCodeColumn));
        const PercussionNoteKey to = PercussionNoteKeyFromCode(CellCode(table, row, kTargetCodeColumn));
        target.Add(from, to);
    }
    // Called last because it ends the dialog, and the rows and check box have to be read while
    // their controls exist.
    SCStavioDialog::OnOK();
}

bool RunChangeNoteTypesDialog(const PercussionTransposeInfo& source, int16_t staff, PercussionTransposeInfo& target,
                              bool* option)
{
    // The dialog keeps references to source and target, not copies. Both outlive it because
    // DoModal returns before this function does.
    SCChangeNoteTypesDlg dialog(source, staff, target, option);
    return dialog.DoModal() == IDOK;
}

// ---- Convert note types ----

SCConvertNoteTypesDlg::SCConvertNoteTypesDlg(CWnd* parent) : SCStavioDialog(kConvertNoteTypesDialogId, parent, true)
{
}

SCConvertNoteTypesDlg::~SCConvertNoteTypesDlg() = default;

BOOL SCConvertNoteTypesDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    maps.Attach(window, kConvertMapCombo);
    uint16_t id = 0;
    // The search starts from 0 and each call moves id on, so skipping a map cannot stall the loop.
    // Only maps with a MIDI map reference are listed, as the others have no link to change.
    while (NextPercussionMapId(&id)) {
        OTHERBLOCK link{};
        if (!LoadOtherRecord(kPercussionMapMidiRefTag, id, 0, &link, nullptr))
            continue;
        char name[kPercussionMapNameSize] = {};
        LoadPercussionMapName(id, name);
        // The id travels as the item's value, and LoadSelection reads it back from there, so the
        // item's position does not matter.
        maps.AddItemWithValue(name, id);
    }
    if (maps.GetCount() > 0)
        maps.SetSel(1);
    menu.Attach(window, kConvertMidiMapMenu, FilledPercMidiMapMenu(), this, false);
    // With no map to convert, the controls are disabled and the early return skips LoadSelection.
    // dirty stays false, so OK closes the dialog without converting.
    if (maps.GetCount() == 0) {
        char text[512] = {};
        LoadResString(kConvertNoMapsString, text, int(sizeof text));
        ::SetDlgItemTextA(window, kConvertNoMapsText, text);
        for (int item : {kConvertComboLabel, kConvertMapCombo, kConvertMapLabel, kConvertMenuLabel, kConvertMidiMapMenu,
                         kConvertApplyButton, kConvertDevelopButton})
            EnableItem(item, false);
        ::ShowWindow(::GetDlgItem(window, kConvertLinkedName), SW_HIDE);
        return TRUE;
    }
    LoadSelection();
    return TRUE;
}

// Takes over the map now selected in the combo and drops any choice not yet applied. A caller that
// wants to keep that choice has to apply it first.
void SCConvertNoteTypesDlg::LoadSelection()
{
    dirty = false;
    EnableItem(kConvertApplyButton, false);
    mapId = uint16_t(maps.GetSelValue());
    OTHERBLOCK link{};
    LoadOtherRecord(kPercussionMapMidiRefTag, mapId, 0, &link, nullptr);
    const uint16_t reference = uint16_t(link.words[0]);
    currentIndex = GetPercMapRefLibraryIndex(reference);
    // Chosen and current start out equal, meaning that there is nothing to apply.
    chosenIndex = currentIndex;
    menu.SelectMap(currentIndex, reference);
    icu::UnicodeString name;
    // The index is tested first, so a negative one is not passed to the lookup. Without a name the
    // linked-name field is emptied and does not keep the previous map's name.
    if (currentIndex < 0 || !GetPercussionMIDIMapDisplayName(currentIndex, name))
        name.remove();
    SetItemTextW(kConvertLinkedName, name);
}

bool SCConvertNoteTypesDlg::Apply()
{
    // The converter needs both the old and the new index, so currentIndex moves on only after it
    // has succeeded.
    if (!converter.Convert(mapId, currentIndex, chosenIndex, true))
        return false;
    currentIndex = chosenIndex;
    icu::UnicodeString name;
    if (currentIndex < 0 || !GetPercussionMIDIMapDisplayName(currentIndex, name))
        name.remove();
    SetItemTextW(kConvertLinkedName, name);
    dirty = false;
    EnableItem(kConvertApplyButton, false);
    // The cache is dropped before the views are updated, so that they do not redraw from the map
    // as it was before the conversion.
    ResetPercussionMapCache();
    UpdateDocumentViews(0);
    return true;
}

BOOL SCConvertNoteTypesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kConvertMidiMapMenu && code == 1) {
        chosenIndex = menu.GetSelectedMap();
        if (chosenIndex != currentIndex) {
            dirty = true;
            EnableItem(kConvertApplyButton, true);
        }
        return TRUE;
    }
    if (id == kConvertMapCombo && code == CBN_SELCHANGE) {
        // The combo already shows the new map, but mapId still names the previous one until
        // LoadSelection runs. Apply therefore converts the map the pending choice was made for,
        // and swapping the two calls would lose that choice.
        if (dirty && StvMessageBox(GetSafeHwnd(), MB_YESNO | MB_ICONINFORMATION, kConvertAskApplyMessage) == IDYES)
            Apply();
        LoadSelection();
        return TRUE;
    }
    if (id == kConvertApplyButton && code == BN_CLICKED) {
        if (dirty)
            Apply();
        return TRUE;
    }
    // Shows a message and leaves the document and the dialog's state as they are.
    if (id == kConvertDevelopButton && code == BN_CLICKED) {
        const Tutorix::CharString text("Develop only.");
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, 0, text.GetText());
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCConvertNoteTypesDlg::OnOK()
{
    // A pending choice is applied without asking, unlike on a change of map, because OK already
    // confirms it.
    if (dirty)
        Apply();
    SCStavioDialog::OnOK();
}

void RunConvertNoteTypesCommand()
{
    // Opened before the dialog, so that several conversions made in one session are undone as a
    // single step.
    StartUndoEdit(kConvertUndoString, 1, 0, nullptr, 0, nullptr);
    {
        // The inner scope destroys the dialog, and the converter it owns, before the undo edit
        // ends. The edit is closed whichever button ended the dialog, and conversions made with
        // the Apply button stay after Cancel.
        SCConvertNoteTypesDlg dialog(nullptr);
        dialog.DoModal();
    }
    EndUndoEdit(1, 0);
}
