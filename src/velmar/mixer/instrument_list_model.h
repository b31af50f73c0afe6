// The instrument list and mixer model of the current document: one row for
// every slot of the score's instruments-used list 65400 from slot 2 (slot 1
// is never a row), a staff row or an audio-track row. Each row caches what
// the windows show of its staff or track; mixer values of instruments and
// channels are read from the document each time. Every change goes through
// the model: the cached row and the document's records change together in
// one undoable edit step, a running playback is brought up to date, and the
// instrument list window and the mixer controller hear which row changed.
//
// Rows, entries, staff numbers and instruments are 16-bit. Row-level
// answers: -1 none, -2 mixed (the row's instruments differ).
#pragma once

#include <cstdint>

#include "velmar/mixer/staff_info.h"
#include "velmar/records/patch_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

// Undo names of the model's edit steps.
constexpr int32_t kVolumeUndoId = IDS_VOLUME_UNDO;
constexpr int32_t kPanUndoId = IDS_PAN_UNDO;
constexpr int32_t kReverbUndoId = IDS_REVERB_UNDO;
constexpr int32_t kPatchUndoId = IDS_PATCH_UNDO;
constexpr int32_t kOutputChannelUndoId = IDS_OUTPUT_CHANNEL_UNDO;
constexpr int32_t kPercussionMapUndoId = IDS_PERCUSSION_MAP_UNDO;
constexpr int32_t kInstrumentUndoId = IDS_INSTRUMENT_UNDO;
constexpr int32_t kMuteUndoId = IDS_MUTE_UNDO;
constexpr int32_t kSoloUndoId = IDS_SOLO_UNDO;
constexpr int32_t kPatchKindUndoId = IDS_PATCH_KIND_UNDO;

// Row-level answers.
constexpr int16_t kRowNone = -1;
constexpr int16_t kRowMixed = -2;
// Mute and solo states.
enum : int16_t {
    kMuteStateAudible = 0,
    kMuteStateMuted = 1,
    kMuteStateMixed = 2,
    kSoloStateNone = 0,
    kSoloStateSoloed = 4,
    kSoloStateMixed = 5,
};
// Record button states.
enum : int16_t {
    kRecordStateOff = 0,
    kRecordStateArmed = 6,
    kRecordStateLayerArmed = 7,
    kRecordStateCurrentLayer = 8,
    kRecordStateNoLayer = 9,
};
// The record target's staff that stands for all staves.
constexpr int16_t kRecordAllStaves = 0x7FFF;
// The instruments-used list the rows follow.
constexpr uint16_t kInstrumentListModelIUList = 65400;
// Row kinds.
enum : int32_t {
    kModelStaffRow = 0,
    kModelAudioRow = 1,
};

class InstrumentListModel {
public:
    InstrumentListModel();

    // ---- Rows and lookups ----------------------------------------------------
    // Rebuilds every row from the current document; false when a list
    // cannot be sized (the rows are then incomplete).
    bool Rebuild(int32_t flag);
    // The document the rows were last built for; 0 before the first rebuild.
    int16_t GetBuiltDocument() const { return builtDocument; }

    int16_t GetRowCount() const { return int16_t(rowIndex.GetCount()); }
    int32_t GetStaffRowCount() const { return staffRows.GetCount(); }
    int32_t GetAudioRowCount() const { return audioRows.GetCount(); }
    STVLIST<STAFFINFO>& GetStaffRows() { return staffRows; }
    const STVLIST<STAFFINFO>& GetStaffRows() const { return staffRows; }
    // The names list: every row's name with its terminator, in row order.
    const STVLIST<char>& GetNames() const { return names; }

    // The staff number of slot row+2 of list 65400 (0 past the end); kind
    // out 1 when the slot is not a notated staff.
    int16_t GetRowStaff(int16_t row, int32_t* kind = nullptr) const;
    // The row of a staff: its slot minus 2; -2 when it is not in the list.
    int16_t RowOfStaff(int16_t staff) const;
    int32_t GetRowKind(int16_t row) const;
    bool GetStaffRow(int32_t index, STAFFINFO* out) const;
    bool PutStaffRow(int32_t index, const STAFFINFO& row);
    bool GetAudioRow(int32_t index, AUDIOTRACKINFO* out) const;
    bool PutAudioRow(int32_t index, const AUDIOTRACKINFO& row);
    bool GetEntry(int16_t row, int16_t entry, STAFFCHANNELINFO* out) const;
    bool SetEntry(int16_t row, int16_t entry, const STAFFCHANNELINFO& value);
    bool GetRowHeader(int16_t row, int32_t* nameOffset, INPUTCHANNELINFO* staffInput) const;
    bool SetRowHeader(int16_t row, int32_t nameOffset, const INPUTCHANNELINFO& staffInput);
    int16_t GetEntryInstrument(int16_t row, int16_t entry) const;
    int16_t GetRowInstrument(int16_t row) const;
    void GetRowName(int16_t row, char* buffer, int32_t size) const;
    int32_t GetRowNameOffset(int16_t row) const;

    // ---- Write-back (the callers open the edit step) ---------------------
    void SaveEntry(int16_t row, int16_t entry);
    void SaveRow(int16_t row);
    void SaveRowInput(int16_t row);

    // ---- Loaders of Rebuild -------------------------------------------------
    void ReadStaffChannels(int16_t row, STAFFCHANNELINFO (&entries)[kStaffChannelEntryCount]) const;
    void ReadStaffInput(int16_t row, STAFFINFO* out) const;
    void ReadAudioRow(int16_t row, AUDIOTRACKINFO* out) const;
    // The same for a staff already found in the list (out not null).
    static void ReadStaffChannelsOf(int16_t staff, STAFFCHANNELINFO (&entries)[kStaffChannelEntryCount]);
    static void ReadAudioRowOf(int16_t staff, AUDIOTRACKINFO* out);

    // ---- Master section ----------------------------------------------------
    uint16_t GetMasterVolume() const;
    bool IsMasterVolumeEnabled() const;
    // While the host sends its master gain back the value goes to the
    // mixer's host link and nothing is stored.
    void SetMasterVolume(uint16_t value);
    void SetMasterVolumeEnabled(bool on);
    int16_t GetMasterReverbLevel() const;
    int16_t GetMasterReverbRoom() const;
    bool IsMasterReverbEnabled() const;
    void SetMasterReverbLevel(int16_t value);
    void SetMasterReverbRoom(int16_t room);
    void SetMasterReverbEnabled(bool on);
    const SC_ChannelPlaySpec& GetMasterSpec() const { return masterSpec; }

    // ---- Controller settings (controller 7, 10 or 91) --------------------
    int16_t GetChannelController(int16_t channel, uint8_t controller) const;
    bool IsChannelControllerEnabled(int16_t channel, uint8_t controller) const;
    void SetChannelController(int16_t channel, uint8_t controller, int16_t value);
    void SetChannelControllerEnabled(int16_t channel, uint8_t controller, bool on);
    int16_t GetEntryController(int16_t row, int16_t entry, uint8_t controller) const;
    int16_t IsEntryControllerEnabled(int16_t row, int16_t entry, uint8_t controller) const;
    void SetEntryController(int16_t row, int16_t entry, uint8_t controller, int16_t value);
    void SetEntryControllerEnabled(int16_t row, int16_t entry, uint8_t controller, bool on);
    int16_t GetRowController(int16_t row, uint8_t controller) const;
    int16_t IsRowControllerEnabled(int16_t row, uint8_t controller) const;
    void SetRowController(int16_t row, uint8_t controller, int16_t value);
    void SetRowControllerEnabled(int16_t row, uint8_t controller, bool on);

    int16_t GetChannelVolume(int16_t ch) const { return GetChannelController(ch, kVolumeController); }
    bool IsChannelVolumeEnabled(int16_t ch) const { return IsChannelControllerEnabled(ch, kVolumeController); }
    void SetChannelVolume(int16_t ch, int16_t v) { SetChannelController(ch, kVolumeController, v); }
    void SetChannelVolumeEnabled(int16_t ch, bool f) { SetChannelControllerEnabled(ch, kVolumeController, f); }
    int16_t GetEntryVolume(int16_t row, int16_t e) const { return GetEntryController(row, e, kVolumeController); }
    void SetEntryVolume(int16_t row, int16_t e, int16_t v) { SetEntryController(row, e, kVolumeController, v); }
    int16_t GetRowVolume(int16_t row) const { return GetRowController(row, kVolumeController); }
    int16_t IsRowVolumeEnabled(int16_t row) const { return IsRowControllerEnabled(row, kVolumeController); }
    void SetRowVolume(int16_t row, int16_t v) { SetRowController(row, kVolumeController, v); }
    void SetRowVolumeEnabled(int16_t row, bool f) { SetRowControllerEnabled(row, kVolumeController, f); }
    int16_t GetChannelPan(int16_t ch) const { return GetChannelController(ch, kPanController); }
    void SetChannelPan(int16_t ch, int16_t v) { SetChannelController(ch, kPanController, v); }
    int16_t GetRowPan(int16_t row) const { return GetRowController(row, kPanController); }
    void SetRowPan(int16_t row, int16_t v) { SetRowController(row, kPanController, v); }
    int16_t GetChannelReverb(int16_t ch) const { return GetChannelController(ch, kReverbController); }
    void SetChannelReverb(int16_t ch, int16_t v) { SetChannelController(ch, kReverbController, v); }
    int16_t GetRowReverb(int16_t row) const { return GetRowController(row, kReverbController); }
    void SetRowReverb(int16_t row, int16_t v) { SetRowController(row, kReverbController, v); }

    // ---- Output channel, patch and percussion map of instruments ---------
    int16_t GetInstrumentChannel(int16_t instrument) const;
    void SetInstrumentChannel(int16_t instrument, int16_t channel);
    int16_t GetEntryChannel(int16_t row, int16_t entry) const;
    void SetEntryChannel(int16_t row, int16_t entry, int16_t channel);
    int16_t GetRowChannel(int16_t row) const;
    void SetRowChannel(int16_t row, int16_t channel);
    void GetInstrumentPatch(int16_t instrument, PatchSpec* out) const;
    void SetInstrumentPatch(int16_t instrument, const PatchSpec& patch);
    int16_t GetEntryPatch(int16_t row, int16_t entry, PatchSpec* out) const;
    void SetEntryPatch(int16_t row, int16_t entry, const PatchSpec& patch);
    int16_t GetRowPatch(int16_t row, PatchSpec* out) const;
    void SetRowPatch(int16_t row, const PatchSpec& patch);
    int32_t GetInstrumentPercussionMap(int16_t instrument, uint16_t* reference) const;
    void SetInstrumentPercussionMap(int16_t instrument, int32_t mapIndex);

    // ---- Instrument and patch kind of entries ------------------------------
    void SetEntryInstrument(int16_t row, int16_t entry, int16_t instrument, bool notifyMixer);
    void SetRowInstrument(int16_t row, int16_t instrument);
    int16_t GetEntryPatchKind(int16_t row, int16_t entry) const;
    int16_t GetRowPatchKind(int16_t row) const;
    void SetEntryPatchKind(int16_t row, int16_t entry, int16_t kind);

    // ---- Mute and solo -------------------------------------------------------
    bool IsEntryMuted(int16_t row, int16_t entry) const;
    bool IsEntrySoloed(int16_t row, int16_t entry) const;
    void SetEntryMuted(int16_t row, int16_t entry, bool on);
    void SetEntrySoloed(int16_t row, int16_t entry, bool on);
    int16_t GetRowMuteState(int16_t row) const;
    int16_t GetRowSoloState(int16_t row) const;
    void SetRowMuted(int16_t row, bool on);
    void SetRowSoloed(int16_t row, bool on);
    void SetAllMuted(bool on);
    void SetAllSoloed(bool on);
    void ToggleMute(int16_t row, int16_t entry);
    void ToggleSolo(int16_t row, int16_t entry);
    int16_t GetAllMuteState() const;
    int16_t GetAllSoloState() const;
    void ToggleAllMute();
    void ToggleAllSolo();
    bool ComputeHasSolo() const;
    bool HasSolo() const { return anySolo != 0; }

    // ---- Notification helpers ------------------------------------------------
    void NotifyChannelChanged(int16_t channel, uint8_t controller);
    void NotifyAllChannels(uint8_t controller);

    // ---- Recording targets ----------------------------------------------------
    bool IsEntryRecordArmed(int16_t row, int16_t entry) const;
    bool IsRowRecordArmed(int16_t row) const;
    bool IsAnyEntryRecordArmed(int16_t row) const;
    void SetEntryRecordArmed(int16_t row, int16_t entry, bool on);
    void SetRowRecordArmed(int16_t row, bool on);
    void ToggleRecord(int16_t row, int16_t entry);
    void SyncRowRecordArmed(int16_t row, bool on);
    int16_t GetMultiRecordState() const;
    void ToggleMultiRecordMode();
    void SyncMultiRecordMode(bool on);
    int16_t GetEntryRecordState(int16_t row, int16_t entry) const;
    int16_t GetRowRecordState(int16_t row) const;
    int16_t GetRecordChannel(int16_t row, int16_t entry) const;
    int16_t GetRowRecordChannel(int16_t row) const;
    int16_t GetEntryRecordChannel(int16_t row, int16_t entry) const;
    void SetEntryRecordChannel(int16_t row, int16_t entry, int16_t channel);
    void SetRowRecordChannel(int16_t row, int16_t channel);
    void NotifyRecordRow(int16_t row);
    bool NotifyRecordModeChanged(int32_t newMode, int32_t oldMode);

private:
    PLAY_SPEC_INDEX IndexOf(int16_t row) const;
    const STAFFINFO* StaffRowOf(int16_t row) const;
    STAFFINFO* StaffRowOf(int16_t row);
    AUDIOTRACKINFO* AudioRowOf(int16_t row);
    const AUDIOTRACKINFO* AudioRowOf(int16_t row) const;
    // The master spec as the document stores it, kept in its master form.
    void ReloadMasterSpec() const;
    void SaveMasterSpec() const;
    // The instruments a row plays through, each once (entries without one
    // left out), and whether it has more than one.
    int32_t RowInstruments(int16_t row, int16_t (&out)[kStaffChannelEntryCount]) const;
    void NotifyRowsUsingInstrument(int16_t instrument, bool patch);
    void SetRowFlag(int16_t row, uint32_t flag, bool on);
    void LiveRowUpdate(int16_t row) const;

    uint8_t anySolo = 0;
    STVLIST<PLAY_SPEC_INDEX> rowIndex;
    STVLIST<STAFFINFO> staffRows;
    STVLIST<AUDIOTRACKINFO> audioRows;
    STVLIST<char> names;
    mutable SC_ChannelPlaySpec masterSpec;
    int16_t builtDocument = 0;
};

// The one model of the program.
InstrumentListModel& GetInstrumentListModel();
