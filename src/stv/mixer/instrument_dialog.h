// The modal dialog that names an instrument and gives it an output channel
// and a patch. It only edits and checks its record; the caller reads the
// record after the user confirmed and writes the document itself.
#pragma once

#include <cstdint>

#include "stv/mixer/midi_patch_group.h"
#include "stv/percussion/sc_perc_midi_map_menu.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/records/patch_spec.h"
#include "resources/resource_ids.h"

constexpr UINT kInstrumentDialog = IDD_INSTRUMENT;
enum : int {
    kInstrumentDialogName = 6,
    kInstrumentDialogChannel = 8,
    kInstrumentDialogKindLabel = 9,
    kInstrumentDialogKindList = 10,
    kInstrumentDialogMsbLabel = 11,
    kInstrumentDialogLsbLabel = 12,
    kInstrumentDialogProgramLabel = 13,
    kInstrumentDialogMsb = 14,
    kInstrumentDialogLsb = 15,
    kInstrumentDialogProgram = 16,
    kInstrumentDialogPatchList = 17,
    kInstrumentDialogPatchLabel = 18,
    kInstrumentDialogHidden = 24,
};
constexpr int kBankLabelString = IDS_BANK_LABEL;
// The messages of refused instrument texts.
constexpr int kProgramRangeString = IDS_PROGRAM_RANGE;
constexpr int kEmptyNameString = IDS_EMPTY_NAME;
constexpr int kUsedNameString = IDS_USED_NAME;
constexpr int kNoFreeInstrumentString = IDS_NO_FREE_INSTRUMENT;

struct InstrumentDialogData {
    char name[24] = {};  // at most 23 characters
    int16_t channel = 0;  // 0-127, shown from 1
    PatchSpec patch{};
    // Passed through unchanged.
    int32_t percussionMap = 0;
    uint16_t percussionReference = 0;
};

class SCNewInstrumentDialog : public SCStavioDialog {
public:
    explicit SCNewInstrumentDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    InstrumentDialogData data;
    // Shows the record's percussion map; no control of the dialog is bound
    // to it, so the map passes through the dialog unchanged.
    const SCPercMIDIMapMenu& GetPercussionMenu() const { return percussionMenu; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Reads a typed number of the item from `low` to `high`; false after
    // the message and with the item's text selected.
    bool ReadItem(int item, long low, long high, long* value, bool range, int labelId, int messageId);
    void Refuse(int item);

    UMidiPatchGroup group;
    SCPercMIDIMapMenu percussionMenu;
};

// Runs the dialog over a record; true when the user confirmed (the record
// then holds the result).
bool RunInstrumentDialog(HWND parent, InstrumentDialogData* data);
