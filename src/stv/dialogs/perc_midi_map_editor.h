// The percussion MIDI map editor: for one map of a MIDI name document, which
// note type each MIDI key plays and under which name. The user picks a map
// file and a map in it (or starts a new one), adds and deletes note types,
// types or plays their keys, names the custom ones, renames the map and
// saves; only the maps that differ from the file are written. A new, empty
// map file can be made in the percussion map folder. On OK the percussion
// MIDI maps and the MIDI-thru key map are rebuilt. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stv/percussion/sc_perc_midi_map_menu.h"
#include "stv/percussion/sc_perc_note_type_menu.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_editable_table.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "resources/resource_ids.h"

constexpr UINT kPercMidiMapEditorDialogId = IDD_PERC_MIDI_MAP_EDITOR;
constexpr UINT kCommandPercMidiMapEditor = ID_EDIT_PERCUSSION_MIDI_MAPS;
constexpr int kMapEditorFileMenu = 50176;
constexpr int kMapEditorItemName = 50177;
constexpr int kMapEditorNewFile = 50178;
constexpr int kMapEditorAdd = 50482;
constexpr int kMapEditorMapCombo = 50483;
constexpr int kMapEditorTable = 50484;
constexpr int kMapEditorMapName = 50485;
constexpr int kMapEditorNoteTypeMenu = 50486;
constexpr int kMapEditorDelete = 50487;
constexpr UINT_PTR kMapEditorTimer = 1;
constexpr UINT kMapEditorTimerPeriod = 33;

// The first code of the custom note types (low 12 bits).
constexpr uint16_t kFirstCustomNoteTypeId = 3968;

// The key a typed or shown key text stands for: "-1" none, else a pitch
// name or number; anything outside 0..127 is no key (255).
uint8_t MapEditorKeyFromText(const char* text);
// "-1" for no key, else the pitch name (a number with the names off).
std::string MapEditorKeyText(uint8_t key);

// The rows of a map: label, key (edited), item name, the map's key name.
// Each row's data is its note type.
class SCNoteTypeTable : public SCEditableTable {
public:
    void GetInitialSize(int& rows, int& columns) override;
    void SetupColumns() override;

    // Appends (insert at `row`) a row for the item with the map's key name.
    void InsertItemRow(int row, uint16_t noteType, const std::string& keyText, const icu::UnicodeString& itemName,
                       const icu::UnicodeString& keyName);
    uint16_t RowNoteType(int row);
    PercussionMIDIMapItem RowItem(int row);
    // Column 0 from the row's note type, item name and key name.
    void Relabel(int row);
};

class SCPercMIDIMapEditorDlg : public SCStavioDialog {
public:
    explicit SCPercMIDIMapEditorDlg(CWnd* parent = nullptr);
    ~SCPercMIDIMapEditorDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SCNoteTypeTable& Table() { return table; }
    const std::vector<PercussionMIDIMap>& WorkingMaps() const { return working; }
    int32_t MapIndex() const { return mapIndex; }
    bool IsDirty() const { return dirty; }

private:
    bool FileOpen() const { return fileIndex != 0; }
    bool IsNewMapEntry() const { return FileOpen() && mapIndex == 0; }
    void Enable(bool on);
    void UpdateItemNameEdit(bool on);
    void LoadFile();
    void Refresh();
    bool Commit();
    // False when the caller must not go on (a failed commit, Cancel).
    bool SaveWhenDirty(bool ask);
    void Save();
    void Rebuild();
    void FilePicked();
    void MapPicked();
    void AddRow();
    void DeleteRow();
    void ItemNameTyped();
    void OnTimerTick();
    void NewFile();
    void StartListening();
    int SelectedRow();
    std::string FileDisplayName() const;

    SCPercMIDIMapMenu fileMenu;
    DlgValueCombo maps;
    SCPercNoteTypeMenu noteTypeMenu{1, 0};
    SCNoteTypeTable table;
    int16_t fileIndex = 0;
    int16_t mapIndex = 0;
    std::string currentPath;
    bool dirty = false;
    std::vector<PercussionMIDIMap> working;
    std::vector<PercussionMIDIMap> saved;
    uint16_t chosenNoteType = 0;
    bool listening = false;
    bool settingName = false;
};

// Runs the editor modally.
void RunPercMidiMapEditor();
