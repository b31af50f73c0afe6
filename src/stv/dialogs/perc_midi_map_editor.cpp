/*
 * Edits percussion MIDI maps, which tie note types to MIDI keys, in a working copy of one map
 * file. LoadFile reads the file into working and keeps an untouched copy in saved; Refresh shows
 * the map at mapIndex in the table, and Commit collects the table back into working. Changes
 * therefore live in the table until Commit and in memory until Save, which writes the maps that
 * differ from saved. Before another map or file is shown, Commit or SaveWhenDirty must succeed. A
 * timer meanwhile lets a played note set the selected row's key.
 */
#include "stv/dialogs/perc_midi_map_editor.h"

#include <cstring>
#include <strings.h>

#include <unicode/unistr.h>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/percussion/percussion_menus.h"
#include "stv/ui/sc_menu.h"
#include "velmar/settings/standard_folders.h"
#include "velmar/maps/midnam_document.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/dialog_items_wide.h"
#include "velmar/util/pitch_name.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"
#include "zalib/za_file.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kLabelColumn = 0;
constexpr int kKeyColumn = 1;
constexpr int kItemNameColumn = 2;
constexpr int kKeyNameColumn = 3;
constexpr int kKeyTextBuffer = 32;

constexpr int kSaveChangesMessage = IDS_SAVE_CHANGES_MESSAGE;
constexpr int kNameMissingMessage = IDS_NAME_MISSING_MESSAGE;
constexpr int kNewMapString = IDS_NEW_MAP;
constexpr int kNameTakenMessage = IDS_NAME_TAKEN_MESSAGE;
constexpr int kNewFileNameString = IDS_NEW_FILE_NAME;
constexpr int kOutsideFolderMessage = IDS_OUTSIDE_FOLDER_MESSAGE;
constexpr int kNoteTypeThereMessage = IDS_NOTE_TYPE_THERE_MESSAGE;
constexpr int16_t kMapNameLength = 255;

std::string Utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString ResourceText(int id)
{
    char text[512] = {};
    LoadResString(id, text, int(sizeof text));
    return icu::UnicodeString(text, int32_t(std::strlen(text)), US_INV);
}

// Items are compared by position, so the same items in another order count as a change. The size
// test comes first and keeps the index into b.items in range. Save uses the result to skip maps
// that need no writing.
bool SameMap(const PercussionMIDIMap& a, const PercussionMIDIMap& b)
{
    if (a.path != b.path || a.name != b.name || a.displayName != b.displayName || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (a.items[i].code != b.items[i].code || a.items[i].key != b.items[i].key || a.items[i].name != b.items[i].name)
            return false;
    }
    for (int key = 0; key < 128; ++key) {
        if (a.typeOfKey[key] != b.typeOfKey[key] || a.keyName[key] != b.keyName[key])
            return false;
    }
    return true;
}

// The row becomes the one selected row.
void SelectOnly(UDlgTable& table, int row)
{
    // The mask names the bits to change and state stays 0, while an item index of -1 addresses all
    // rows. The message thus clears selection and focus everywhere before one row is selected.
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(table.GetControl(), LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
    table.SelectRow(row);
}

}  // namespace

uint8_t MapEditorKeyFromText(const char* text)
{
    // "-1" is the text MapEditorKeyText writes for a row without a key, so it is recognised before
    // the pitch parser sees it.
    if (!text || std::strcmp(text, "-1") == 0)
        return kPercussionNoMidiKey;
    const int32_t key = ParsePitchName(text);
    // "E20" reads as 256: no MIDI key, not the key its low byte would give.
    return key >= 0 && key <= 127 ? uint8_t(key) : kPercussionNoMidiKey;
}

std::string MapEditorKeyText(uint8_t key)
{
    // Values from 128 up are not MIDI keys; 200, for example, is shown as "-1", and reading that
    // text back gives kPercussionNoMidiKey.
    if (key > 127)
        return "-1";
    char text[kKeyTextBuffer] = {};
    FormatPitchName(key, text, kKeyTextBuffer, GetShowPitchNames() != 0);
    return text;
}

// ---- The table ----

void SCNoteTypeTable::GetInitialSize(int& rows, int& columns)
{
    rows = 0;
    columns = 4;
}

void SCNoteTypeTable::SetupColumns()
{
    SetFullRowSelect();
    SetColumnWidth(kLabelColumn, 258);
    SetColumnWidth(kKeyColumn, 38);
    // Zero width hides these two columns. They are storage that moves with the row: RowItem reads
    // the item name back, and Relabel builds the visible label from both names.
    SetColumnWidth(kItemNameColumn, 0);
    SetColumnWidth(kKeyNameColumn, 0);
    SetEditColumn(kKeyColumn);
    const bool names = GetShowPitchNames() != 0;
    SetNumericOnly(!names);
    // With pitch names off a cell takes plain numbers, where -1 means no key. With names on, the
    // numeric limits do not apply, since the text is a pitch name.
    if (!names)
        SetRange(-1, 127);
}

// The label starts empty and is filled last, because Relabel reads the note type from the row data
// and the two names from the hidden cells. Those must be stored before it runs.
void SCNoteTypeTable::InsertItemRow(int row, uint16_t noteType, const std::string& keyText,
                                    const icu::UnicodeString& itemName, const icu::UnicodeString& keyName)
{
    SetCellText(UDlgCell{int16_t(row), kLabelColumn}, "", true, false, 0);
    SetCellText(UDlgCell{int16_t(row), kKeyColumn}, keyText.c_str(), false, false, 0);
    SetCellTextW(UDlgCell{int16_t(row), kItemNameColumn}, itemName, false, false, 0);
    SetCellTextW(UDlgCell{int16_t(row), kKeyNameColumn}, keyName, false, false, 0);
    SetRowData(UDlgCell{int16_t(row), 0}, noteType);
    Relabel(row);
}

uint16_t SCNoteTypeTable::RowNoteType(int row)
{
    uint32_t value = 0;
    int size = 0;
    GetRowData(UDlgCell{int16_t(row), 0}, value, size);
    return uint16_t(value);
}

// Rebuilds an item from what the row holds now, including text typed since the map was shown. The
// note type comes from the row data, not from the label.
PercussionMIDIMapItem SCNoteTypeTable::RowItem(int row)
{
    PercussionMIDIMapItem item;
    item.code = RowNoteType(row);
    Tutorix::CharString key;
    GetCellText(UDlgCell{int16_t(row), kKeyColumn}, key);
    item.key = MapEditorKeyFromText(key.GetText());
    GetCellTextW(UDlgCell{int16_t(row), kItemNameColumn}, item.name);
    return item;
}

void SCNoteTypeTable::Relabel(int row)
{
    const uint16_t noteType = RowNoteType(row);
    std::string name;
    GetPercussionNoteTypeName(name, noteType, -1, 0, nullptr, nullptr);
    icu::UnicodeString itemName;
    icu::UnicodeString keyName;
    GetCellTextW(UDlgCell{int16_t(row), kItemNameColumn}, itemName);
    GetCellTextW(UDlgCell{int16_t(row), kKeyNameColumn}, keyName);
    icu::UnicodeString label;
    FormatPercussionNoteTypeLabel(noteType, name, itemName, keyName, label);
    // When the formatter yields no label, the plain note type name is shown, so that the row does
    // not look blank.
    if (label.isEmpty())
        label = icu::UnicodeString(name.c_str(), int32_t(name.size()), US_INV);
    SetCellTextW(UDlgCell{int16_t(row), kLabelColumn}, label, false, false, 0);
}

// ---- The dialog ----

SCPercMIDIMapEditorDlg::SCPercMIDIMapEditorDlg(CWnd* parent) : SCStavioDialog(kPercMidiMapEditorDialogId, parent, true)
{
}

SCPercMIDIMapEditorDlg::~SCPercMIDIMapEditorDlg() = default;

// The controls that need an open file start disabled. Picking a file (FilePicked) or creating one
// (NewFile) leads to LoadFile, which enables them through Refresh. The timer runs from the start,
// but its ticks do nothing until a file is open.
BOOL SCPercMIDIMapEditorDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    Enable(false);
    table.Attach(this, window, kMapEditorTable, 0);
    RefreshMapFileLists();
    fileMenu.Attach(window, kMapEditorFileMenu, GetMapFileMenu(), this, false);
    fileMenu.SelectMap(0, 0);
    maps.Attach(window, kMapEditorMapCombo);
    noteTypeMenu.Bind(window, kMapEditorNoteTypeMenu, GetPercussionNoteTypeMenu(), this, -1);
    ClearItemText(kMapEditorMapName);
    ::SetTimer(window, kMapEditorTimer, kMapEditorTimerPeriod, nullptr);
    return TRUE;
}

// Two conditions are kept apart: the table follows `on` alone, so maps can be looked at without an
// open file, while the editing controls also need FileOpen. Add further needs a chosen note type,
// 0 meaning none.
void SCPercMIDIMapEditorDlg::Enable(bool on)
{
    const bool open = on && FileOpen();
    for (int item : {kMapEditorMapCombo, kMapEditorMapName, kMapEditorNoteTypeMenu, kMapEditorDelete})
        EnableItem(item, open);
    EnableItem(kMapEditorAdd, open && chosenNoteType != 0);
    EnableItem(kMapEditorTable, on);
    UpdateItemNameEdit(on);
}

// Gives -1 when nothing is selected, so callers must test the result before using it as a row.
int SCPercMIDIMapEditorDlg::SelectedRow()
{
    if (table.GetSelectedCount() == 0)
        return -1;
    UDlgCell cell;
    table.GetSelectedRow(cell);
    return cell.row;
}

void SCPercMIDIMapEditorDlg::UpdateItemNameEdit(bool on)
{
    const int row = SelectedRow();
    // The tests run left to right, so RowNoteType is not asked about row -1. Names can be edited
    // for note types whose masked id is at or above kFirstCustomNoteTypeId.
    const bool custom = on && FileOpen() && table.GetRowCount() > 0 && row >= 0 &&
                        (table.RowNoteType(row) & PercussionNoteTypeMax) >= kFirstCustomNoteTypeId;
    EnableItem(kMapEditorItemName, custom);
    // Setting or clearing the field sends EN_CHANGE, which reaches ItemNameTyped. Without this
    // flag, clearing the field for a row whose name is not editable would wipe the name stored in
    // that row.
    settingName = true;
    if (custom) {
        icu::UnicodeString name;
        table.GetCellTextW(UDlgCell{int16_t(row), kItemNameColumn}, name);
        SetItemTextW(kMapEditorItemName, name);
    } else {
        ClearItemText(kMapEditorItemName);
    }
    settingName = false;
}

std::string SCPercMIDIMapEditorDlg::FileDisplayName() const
{
    std::vector<Tutorix::CharString> names;
    CopyMapFileNames(names);
    return size_t(fileIndex) < names.size() ? names[size_t(fileIndex)].GetText() : std::string();
}

// Opens MIDI input once however often a map or file is picked. The flag also tells the WM_DESTROY
// branch whether there is something to close.
void SCPercMIDIMapEditorDlg::StartListening()
{
    if (!listening)
        listening = OpenMidiListen(kTimedMidiDialogPackets, true);
}

void SCPercMIDIMapEditorDlg::LoadFile()
{
    maps.Clear();
    working.clear();
    mapIndex = 0;
    if (FileOpen())
        ImportPercussionMIDIMaps(currentPath.c_str(), working);
    else
        ResetPercussionMIDIMapLibrary(working);
    // The copy is taken before the new-map entry goes in front, so with a file open working[p]
    // matches saved[p - 1]. A file of two maps gives three entries in working and two in saved;
    // Save depends on this shift.
    saved = working;
    for (const PercussionMIDIMap& map : working)
        maps.AddItemWithValue(Utf8(map.displayName).c_str(), 0);
    if (FileOpen()) {
        // Index 0 becomes the new-map entry below, so the first real map is 1. A file without maps
        // stays at 0 and opens on the new-map entry.
        if (!working.empty())
            mapIndex = 1;
        PercussionMIDIMap fresh;
        fresh.displayName = ResourceText(kNewMapString);
        working.insert(working.begin(), fresh);
        // The combo has no insertion at the front: it is filled again.
        maps.Clear();
        for (const PercussionMIDIMap& map : working)
            maps.AddItemWithValue(Utf8(map.displayName).c_str(), 0);
        StartListening();
    }
    // Combo positions count from 1 and mapIndex from 0, so mapIndex 1 selects item 2.
    maps.SetSel(mapIndex + 1);
    Refresh();
}

// Replaces the table's rows with those stored in working. Anything typed but not yet committed is
// lost here, so callers run Commit first or have just loaded a file.
void SCPercMIDIMapEditorDlg::Refresh()
{
    const bool haveMap = size_t(mapIndex) < working.size();
    if (IsNewMapEntry() || !haveMap) {
        ClearItemText(kMapEditorMapName);
        FocusItem(kMapEditorMapName);
    } else {
        SetItemTextW(kMapEditorMapName, working[size_t(mapIndex)].displayName);
        FocusItem(IDOK);
    }
    table.DeleteAllRows();
    if (haveMap) {
        const PercussionMIDIMap& map = working[size_t(mapIndex)];
        int row = 0;
        for (const PercussionMIDIMapItem& item : map.items) {
            // keyName is indexed by the 128 MIDI keys, so a row without a key gets an empty name
            // instead of an index past the end.
            const icu::UnicodeString keyName = item.key < 128 ? map.keyName[item.key] : icu::UnicodeString();
            table.InsertItemRow(row++, item.code, MapEditorKeyText(item.key), item.name, keyName);
        }
    }
    if (table.GetRowCount() > 0)
        SelectOnly(table, 0);
    // Runs after the first row is selected, because it ends in UpdateItemNameEdit, which reads the
    // selection. It also enables Delete for an open file, so an empty table has to switch that off
    // afterwards.
    Enable(true);
    if (table.GetRowCount() == 0)
        EnableItem(kMapEditorDelete, false);
}

// Moves the name field and the table rows into working[mapIndex]. False means that the user was
// told of a missing or duplicate name; callers must then stay on the current map, since its rows
// have not been collected.
bool SCPercMIDIMapEditorDlg::Commit()
{
    if (!::IsWindowEnabled(GetItem(kMapEditorMapName)) || size_t(mapIndex) >= working.size())
        return true;
    icu::UnicodeString name;
    GetDlgItemUnicode(GetSafeHwnd(), kMapEditorMapName, name, kMapNameLength);
    if (name.isEmpty() && table.GetRowCount() > 0) {
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, kNameMissingMessage);
        return false;
    }
    // An untouched new-map entry stays as it is: no map of an empty name.
    if (IsNewMapEntry() && name.isEmpty() && table.GetRowCount() == 0)
        return true;
    if (name != working[size_t(mapIndex)].displayName) {
        // The loop also passes the new-map entry, so its display text cannot be used as a map
        // name. The current map cannot match itself, as its name is already known to differ.
        for (const PercussionMIDIMap& map : working) {
            if (map.displayName == name) {
                StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, kNameTakenMessage, FileDisplayName().c_str());
                return false;
            }
        }
        // The named map goes to the end and entry 0 remains for the next new one. With three
        // entries in working it becomes index 3 and combo item 4, so earlier positions stay valid.
        // Its name is fixed here; later renaming changes displayName alone, and Save still passes
        // the old name to find the map.
        if (IsNewMapEntry()) {
            PercussionMIDIMap fresh;
            fresh.name = name;
            working.push_back(fresh);
            mapIndex = int16_t(working.size() - 1);
            maps.AddItemWithValue(Utf8(name).c_str(), 0);
        }
        working[size_t(mapIndex)].displayName = name;
        dirty = true;
    }
    // A cell editor may still be open. Its text has to reach the cell before RowItem reads the
    // rows, or the last typed key would be missed.
    if (table.IsEditing())
        table.CommitEdit();
    PercussionMIDIMap& current = working[size_t(mapIndex)];
    // Starting from a copy keeps the path, the names and the key names, which the table does not
    // hold in full. The items and the type of each key are cleared and collected afresh.
    PercussionMIDIMap collected = current;
    collected.ClearItems();
    for (uint16_t& type : collected.typeOfKey)
        type = 0;
    for (int row = 0; row < table.GetRowCount(); ++row)
        collected.AddItem(table.RowItem(row));
    bool differ = collected.items.size() != current.items.size();
    for (size_t i = 0; !differ && i < collected.items.size(); ++i) {
        const PercussionMIDIMapItem& a = collected.items[i];
        const PercussionMIDIMapItem& b = current.items[i];
        differ = a.code != b.code || a.key != b.key || a.name != b.name;
    }
    current = collected;
    // The old flag is kept in the result, so an unchanged map does not hide an earlier edit to
    // another one.
    dirty = dirty || differ;
    return true;
}

bool SCPercMIDIMapEditorDlg::SaveWhenDirty(bool ask)
{
    if (!Commit())
        return false;
    if (!dirty)
        return true;
    if (ask) {
        const int answer =
            StvMessageBox(GetSafeHwnd(), MB_YESNOCANCEL | MB_ICONQUESTION, kSaveChangesMessage, FileDisplayName().c_str());
        if (answer == IDCANCEL)
            return false;
        // No counts as success: the caller may go on, but working and dirty still hold the
        // changes. They go away when the caller loads another file.
        if (answer == IDNO)
            return true;
    }
    Save();
    return true;
}

void SCPercMIDIMapEditorDlg::Save()
{
    // Starts at 1 to leave out the new-map entry. Maps are added at the end, so a position beyond
    // saved marks a new one: with two saved maps, p = 3 gives 2 >= 2. Testing isNew first also
    // keeps saved[p - 1] in range.
    for (size_t p = 1; p < working.size(); ++p) {
        const PercussionMIDIMap& map = working[p];
        const bool isNew = p - 1 >= saved.size();
        if (!isNew && SameMap(map, saved[p - 1]))
            continue;
        zaLib::zaFile document(currentPath.c_str());
        UpdateMidNamDocument(document, isNew, map.name, map);
    }
    // Brings saved level with working, again without the first entry, so a later Save neither
    // rewrites these maps nor adds the new ones twice. The empty test avoids stepping past the end
    // of an empty vector.
    saved.assign(working.begin() + (working.empty() ? 0 : 1), working.end());
    dirty = false;
    Rebuild();
}

void SCPercMIDIMapEditorDlg::Rebuild()
{
    // The menu is detached before the file lists are refreshed and attached again afterwards, with
    // the current file selected once more.
    fileMenu.DetachMenu();
    ResetPercussionMIDIMaps();
    RebuildEchoKeyMap();
    RefreshMapFileLists();
    fileMenu.Attach(GetSafeHwnd(), kMapEditorFileMenu, GetMapFileMenu(), this, true);
    fileMenu.SelectMap(fileIndex, 0);
}

void SCPercMIDIMapEditorDlg::FilePicked()
{
    // The pick is read first, because the menu is at once set back to the file still open. That
    // file stays shown if saving is refused, and a save may attach the menu again.
    const int32_t picked = fileMenu.GetSelectedMap();
    fileMenu.SelectMap(fileIndex, 0);
    if (!SaveWhenDirty(true)) {
        maps.SetSel(mapIndex + 1);
        return;
    }
    std::vector<Tutorix::CharString> paths;
    CopyMapFilePaths(paths);
    if (picked < 0 || size_t(picked) >= paths.size())
        return;
    fileIndex = int16_t(picked);
    fileMenu.SelectMap(fileIndex, 0);
    // Changes the user chose not to save are dropped here. The path must be set before LoadFile,
    // which reads the file from it and replaces working.
    dirty = false;
    currentPath = paths[size_t(fileIndex)].GetText();
    LoadFile();
}

void SCPercMIDIMapEditorDlg::MapPicked()
{
    // Read before Commit, which stores the table under the old mapIndex and may add a combo item.
    // The added item goes to the end, so the picked position still names the same map; item 1 is
    // index 0, the new-map entry when a file is open.
    const int picked = maps.GetSel();
    if (!Commit()) {
        maps.SetSel(mapIndex + 1);
        return;
    }
    StartListening();
    if (picked >= 1)
        mapIndex = int16_t(picked - 1);
    Refresh();
}

void SCPercMIDIMapEditorDlg::AddRow()
{
    EnableItem(kMapEditorAdd, false);
    // A note type may stand in the table once. On a duplicate, Add stays disabled until another
    // type is chosen or a row is deleted.
    for (int row = 0; row < table.GetRowCount(); ++row) {
        if (table.RowNoteType(row) == chosenNoteType) {
            StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, kNoteTypeThereMessage);
            return;
        }
    }
    const int selected = SelectedRow();
    // The row goes below the selected one, or to the top without a selection. It starts with key
    // 0, and the key cell is opened at once for typing.
    const int row = selected >= 0 ? selected + 1 : 0;
    table.InsertItemRow(row, chosenNoteType, "0", icu::UnicodeString(), icu::UnicodeString());
    SelectOnly(table, row);
    EnableItem(kMapEditorDelete, true);
    UpdateItemNameEdit(true);
    table.EditCell(row, kKeyColumn);
}

void SCPercMIDIMapEditorDlg::DeleteRow()
{
    const int row = SelectedRow();
    if (row >= 0) {
        // The selection moves to the row that took the deleted one's place, or to the new last
        // row. Deleting row 2 of three leaves a count of 2 and selects row 1; deleting row 0
        // selects the new row 0.
        table.DeleteRow(row);
        const int count = table.GetRowCount();
        if (count > 0)
            SelectOnly(table, row < count ? row : count - 1);
    }
    EnableItem(kMapEditorDelete, table.GetRowCount() > 0);
    EnableItem(kMapEditorAdd, chosenNoteType != 0);
    UpdateItemNameEdit(true);
}

void SCPercMIDIMapEditorDlg::ItemNameTyped()
{
    const int row = SelectedRow();
    // Text set by UpdateItemNameEdit is ignored; typed text goes into the hidden cell and the
    // label. The map in working changes later, in Commit.
    if (settingName || row < 0)
        return;
    icu::UnicodeString name;
    GetDlgItemUnicode(GetSafeHwnd(), kMapEditorItemName, name, kMapNameLength);
    table.SetCellTextW(UDlgCell{int16_t(row), kItemNameColumn}, name, false, false, 0);
    table.Relabel(row);
}

void SCPercMIDIMapEditorDlg::OnTimerTick()
{
    if (!FileOpen())
        return;
    MIDIPACKET packet{};
    if (!StvMidiBinding::StvRcv(&packet, false))
        return;
    // Accepts note-on messages on any channel, as the low four bits of the status are masked off.
    // A note-on with velocity 0 means note-off in MIDI and is skipped. For example, 0x99 with data
    // 38 and 100 puts key 38 into the selected row.
    if ((packet.status & 0xF0) != 0x90 || packet.data[1] == 0)
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    table.SetCellText(UDlgCell{int16_t(row), kKeyColumn}, MapEditorKeyText(packet.data[0] & 0x7F).c_str(), false,
                      false, 0);
}

void SCPercMIDIMapEditorDlg::NewFile()
{
    if (!SaveWhenDirty(true))
        return;
    char folder[kVelmarPathSize] = {};
    GetStandardFolderPath(kStandardFolderUserSubfolder, folder);
    std::string base = folder;
    // Trailing separators are removed so that the joined path has a single one, and so that the
    // character at base.size() in a path inside the folder is the separator tested below.
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    char fileName[256] = {};
    LoadResString(kNewFileNameString, fileName, int(sizeof fileName));
    VELMARFILE file;
    file.SetPath((base + "\\" + fileName).c_str());
    if (!DoSaveFileDialog(GetSafeHwnd(), &file, kMidNamFileKind, 0))
        return;
    const std::string chosen = file.GetPath();
    // The prefix is compared without regard to case, and a separator must follow it: with base
    // D:\Maps, D:\Maps2\a fails because '2' follows. The length test runs first and keeps that
    // index inside the string.
    if (base.empty() || chosen.size() <= base.size() || strncasecmp(chosen.c_str(), base.c_str(), base.size()) != 0 ||
        (chosen[base.size()] != '\\' && chosen[base.size()] != '/')) {
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, kOutsideFolderMessage);
        return;
    }
    CreateMidNamDocument(chosen.c_str());
    // The lists must be rebuilt before the new file can be looked up by path, which gives its menu
    // index. If it is not listed, the file open so far stays open.
    Rebuild();
    std::vector<Tutorix::CharString> paths;
    CopyMapFilePaths(paths);
    for (size_t i = 1; i < paths.size(); ++i) {
        if (strcasecmp(paths[i].GetText(), chosen.c_str()) == 0) {
            currentPath = paths[i].GetText();
            fileIndex = int16_t(i);
            fileMenu.SelectMap(fileIndex, 0);
            dirty = false;
            LoadFile();
            return;
        }
    }
}

BOOL SCPercMIDIMapEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kMapEditorFileMenu:
        if (code == 1)
            FilePicked();
        return TRUE;
    case kMapEditorMapCombo:
        if (code == CBN_SELCHANGE)
            MapPicked();
        return TRUE;
    case kMapEditorNoteTypeMenu:
        if (code == 1) {
            chosenNoteType = uint16_t(noteTypeMenu.GetSelection());
            EnableItem(kMapEditorAdd, FileOpen() && chosenNoteType != 0);
        }
        return TRUE;
    case kMapEditorItemName:
        if (code == EN_CHANGE)
            ItemNameTyped();
        return TRUE;
    case kMapEditorAdd:
        if (code == BN_CLICKED)
            AddRow();
        return TRUE;
    case kMapEditorDelete:
        if (code == BN_CLICKED)
            DeleteRow();
        return TRUE;
    case kMapEditorNewFile:
        if (code == BN_CLICKED)
            NewFile();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

LRESULT SCPercMIDIMapEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kMapEditorTimer) {
        OnTimerTick();
        return 0;
    }
    // Both OK and Cancel end in this message, so the timer and MIDI input are released here in one
    // place. The message then goes on to the base class.
    if (message == WM_DESTROY) {
        ::KillTimer(GetSafeHwnd(), kMapEditorTimer);
        if (listening)
            CloseMidiListen(true);
        listening = false;
    }
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The cell editor's end notice carries the editor's own id.
        if (header->idFrom == UINT_PTR(kMapEditorTable) || header->hwndFrom == table.GetControl()) {
            if (header->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // Losing the selection matters as much as gaining it: the name field has to be
                // emptied and disabled when no row is left selected.
                if ((change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
                    UpdateItemNameEdit(true);
                return TRUE;
            }
            if (header->code == NM_CLICK) {
                UpdateItemNameEdit(true);
                return TRUE;
            }
            // The TRUE stored as the dialog's message result stops the list view from opening its
            // own label editor. The notice is passed to the table only with a file open, so rows
            // shown without one cannot be edited.
            if (header->code == LVN_BEGINLABELEDITA) {
                if (FileOpen())
                    table.AnswerLabelEditNotice(header);
                ::SetWindowLongPtrW(GetSafeHwnd(), DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            if (header->code == LVN_ENDLABELEDITA) {
                const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
                // The table handles the notice first, so that RowItem then reads the new key.
                // After a change to key 38, the hidden cell takes keyName[38] of the current map
                // and the label is built again from it.
                table.AnswerLabelEditNotice(header);
                const int row = info->item.iItem;
                if (row >= 0 && row < table.GetRowCount()) {
                    const PercussionMIDIMapItem item = table.RowItem(row);
                    icu::UnicodeString keyName;
                    if (item.key < 128 && size_t(mapIndex) < working.size())
                        keyName = working[size_t(mapIndex)].keyName[item.key];
                    table.SetCellTextW(UDlgCell{int16_t(row), kKeyNameColumn}, keyName, false, false, 0);
                    table.Relabel(row);
                }
                return TRUE;
            }
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void SCPercMIDIMapEditorDlg::OnOK()
{
    // Saves without asking, as OK is already the answer. When Commit refuses a name, the dialog
    // stays open with the rows untouched.
    if (!SaveWhenDirty(false))
        return;
    table.DeleteAllRows();
    ResetPercussionMIDIMaps();
    RebuildEchoKeyMap();
    SCStavioDialog::OnOK();
}

// Leaves without Commit or Save, so edits since the last save are dropped. Maps already written
// when the user changed files stay written.
void SCPercMIDIMapEditorDlg::OnCancel()
{
    table.DeleteAllRows();
    SCStavioDialog::OnCancel();
}

void RunPercMidiMapEditor()
{
    SCPercMIDIMapEditorDlg dialog(nullptr);
    dialog.DoModal();
}
