// The percussion note-type dialogs. The change dialog builds a percussion
// transposition: for every MIDI key or note type of a source mapping the
// user picks the note type it becomes; it changes nothing in the document.
// The convert dialog (command 53189) re-links a percussion map of the
// document to another percussion MIDI map of the library and converts the
// notes that use it, all inside the command's one undo step. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stv/percussion/sc_perc_midi_map_menu.h"
#include "stv/percussion/sc_perc_note_type_menu.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "stv/ui/udlg_table.h"
#include "velmar/maps/note_type_converter.h"
#include "velmar/maps/percussion_transpose_info.h"
#include "resources/resource_ids.h"

constexpr UINT kChangeNoteTypesDialogId = IDD_CHANGE_NOTE_TYPES;
constexpr int kChangeNoteTypesTable = 50512;
constexpr int kChangeNoteTypesMenu = 50513;
constexpr int kChangeNoteTypesOption = 50514;
constexpr int kChooseNoteTypePrompt = IDS_CHOOSE_NOTE_TYPE_PROMPT;

constexpr UINT kConvertNoteTypesDialogId = IDD_CONVERT_NOTE_TYPES;
constexpr UINT kCommandConvertNoteTypes = ID_EDIT_CONVERT_NOTE_TYPES;
constexpr int kConvertApplyButton = 50473;
constexpr int kConvertLinkedName = 50474;
constexpr int kConvertMapLabel = 50475;
constexpr int kConvertMapCombo = 50476;
constexpr int kConvertComboLabel = 50477;
constexpr int kConvertMidiMapMenu = 50478;
constexpr int kConvertMenuLabel = 50479;
constexpr int kConvertDevelopButton = 50480;
constexpr int kConvertNoMapsText = 50481;
constexpr int kConvertAskApplyMessage = IDS_CONVERT_ASK_APPLY_MESSAGE;
constexpr int kConvertNoMapsString = IDS_CONVERT_NO_MAPS;
constexpr int kConvertUndoString = IDS_CONVERT_UNDO;

// The code of a note key as the table keeps it: the note type, or minus the
// MIDI key ("-36" for key 36); and back.
std::string PercussionNoteKeyCode(const PercussionNoteKey& key);
PercussionNoteKey PercussionNoteKeyFromCode(int32_t code);
// The label of a note key: the note type's label for the staff (layer 0),
// or the MIDI key as a pitch name (a number with the pitch names off).
icu::UnicodeString PercussionNoteKeyLabel(const PercussionNoteKey& key, int16_t staff);

// One row per source key: its label, its code, the target's code and the
// target's label.
class SCTransposeTable : public UDlgTable {
public:
    void GetInitialSize(int& rows, int& columns) override;
    void SetupColumns() override;
};

class SCChangeNoteTypesDlg : public SCStavioDialog {
public:
    SCChangeNoteTypesDlg(const PercussionTransposeInfo& source, int16_t staff, PercussionTransposeInfo& target,
                         bool* option);
    ~SCChangeNoteTypesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SCTransposeTable& Table() { return table; }
    SCPercNoteTypeMenu& Menu() { return menu; }

private:
    void SelectionChanged();
    void NoteTypePicked();
    int SelectedRow();

    const PercussionTransposeInfo& source;
    int16_t staff;
    PercussionTransposeInfo& target;
    bool* option;
    SCPercNoteTypeMenu menu;
    SCTransposeTable table;
};

// Shows the change dialog without a parent; on OK writes every row into
// `target` and the check box into `*option` and answers true; Cancel
// changes nothing.
bool RunChangeNoteTypesDialog(const PercussionTransposeInfo& source, int16_t staff, PercussionTransposeInfo& target,
                              bool* option);

class SCConvertNoteTypesDlg : public SCStavioDialog {
public:
    explicit SCConvertNoteTypesDlg(CWnd* parent = nullptr);
    ~SCConvertNoteTypesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    uint16_t GetMapId() const { return mapId; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    bool IsDirty() const { return dirty; }

private:
    void LoadSelection();
    // Converts to the chosen MIDI map; false, nothing changed, when the
    // converter refused.
    bool Apply();

    DlgValueCombo maps;
    SCPercMIDIMapMenu menu;
    SCNoteTypeConverter converter;
    uint16_t mapId = 0;
    int32_t currentIndex = -1;
    int32_t chosenIndex = -1;
    bool dirty = false;
};

// Command 53189: the convert dialog inside one forced undoable edit.
void RunConvertNoteTypesCommand();
