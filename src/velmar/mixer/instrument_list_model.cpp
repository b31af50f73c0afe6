/*
 * Keeps an in-memory table of the instrument list's rows, staff and audio, and carries edits
 * between it and the stored play specs and layer inputs. Rebuild reads the whole list into
 * rowIndex, staffRows, audioRows and names; lookups then go from a row through rowIndex to a
 * record in one of the two tables. Setting a record changes memory only, and the Save methods
 * write it back. The master volume and reverb work the other way round: their getters and setters
 * reload the stored spec first, and setters save it inside an undo edit before updating playback
 * and the mixer.
 */
#include "velmar/mixer/instrument_list_model.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/document_hooks.h"
#include "velmar/dialogs/slot_staff_name.h"
#include "velmar/layout/iulist.h"
#include "velmar/mixer/instrument_list_listener.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/vihost/host_services.h"

namespace {

// Borrowed pointer: nothing here deletes it, and null means no one is listening, so each use has
// to test it.
InstrumentListListener* RegisteredInstrumentListListener = nullptr;

// The first slot of list 65400 that is a row.
constexpr int32_t kFirstRowSlot = 2;
constexpr int32_t kSlotNameBuffer = 256;
// The names list grows by a name's length and this much more.
constexpr int32_t kNamesGrowth = 256;
constexpr uint16_t kMasterFormBit = kControllerSettingInterpreted;

// A channel spec in the master's form: pan slot 2 (the reverb room), the
// reverb slot enabled, bit 15 in all three slots' flags.
void GiveMasterForm(SC_ChannelPlaySpec& spec)
{
    spec.pan.value = 2;
    spec.reverb.flags = uint16_t(spec.reverb.flags | kControllerSettingOn);
    for (ControllerSetting* slot : {&spec.volume, &spec.pan, &spec.reverb})
        slot->flags = uint16_t(slot->flags | kMasterFormBit);
}

}  // namespace

InstrumentListListener* GetInstrumentListListener()
{
    return RegisteredInstrumentListListener;
}

// Replaces whatever was registered before without telling it; passing null ends the notifications.
void SetInstrumentListListener(InstrumentListListener* listener)
{
    RegisteredInstrumentListListener = listener;
}

InstrumentListModel& GetInstrumentListModel()
{
    // Built on the first call, so code that runs during static initialisation can ask for the
    // model without depending on the order of source files.
    static InstrumentListModel model;
    return model;
}

InstrumentListModel::InstrumentListModel()
{
    // Gives masterSpec its channel and form bits before anything has been loaded from a document.
    masterSpec.channel = kMasterChannel;
    GiveMasterForm(masterSpec);
}

// ---- Rows and lookups --------------------------------------------------------

bool InstrumentListModel::Rebuild(int32_t flag)
{
    // All four tables are emptied before the list is read, so indexes, name offsets and record
    // pointers taken earlier no longer hold after a rebuild. On a false return the window and the
    // mixer are not told.
    builtDocument = CurrentDocumentNumber;
    rowIndex.SetCount(0);
    staffRows.SetCount(0);
    audioRows.SetCount(0);
    names.SetCount(0);

    const IULIST list(kInstrumentListModelIUList);
    const int32_t slots = list.CountSlots();
    const int32_t staffSlots = list.CountSlots(kInstSlotStaff);
    const int32_t audioSlots = list.CountSlots(kInstSlotNonStaff);
    // Slot 1 is not a row, so a list of 5 slots gives 4 rows, read from slots 2 to 5. The staff
    // count drops by one in the same way, while the audio count is used in full.
    const int32_t rows = std::max(slots - 1, 0);
    const int32_t staffCount = std::max(staffSlots - 1, 0);
    if (!rowIndex.SetCount(rows) || !staffRows.SetCount(staffCount) || !audioRows.SetCount(audioSlots))
        return false;

    int32_t used = 0;
    int32_t capacity = 0;
    int32_t nextStaff = 0;
    int32_t nextAudio = 0;
    // Every row is read from the one list loaded above: nothing here changes
    // it, and loading it again for each row and each of its readers cost
    // more than the reads themselves.
    for (int16_t row = 0; row < rows; ++row) {
        INSTUSED slot;
        const int16_t staff = list.GetInstFromSlot(row + kFirstRowSlot, kAnySlotKind, &slot);
        // A slot without a staff (0) counts as a staff row, whatever the slot record says; only a
        // real entry marked non-staff becomes an audio row.
        const int32_t kind = staff != 0 && slot.IsNonStaffSlot() ? kModelAudioRow : kModelStaffRow;
        PLAY_SPEC_INDEX element;
        element.kind = kind;
        // Stays -1 if the table of its kind has no place left, so StaffRowOf and AudioRowOf answer
        // null for the row instead of reading past the end.
        element.element = -1;
        if (kind == kModelStaffRow) {
            STAFFINFO info;
            ReadStaffChannelsOf(staff, info.entries);
            info.staffInput = ReadStaffLayerInput(staff, 0);
            // The offset of the name appended further down in this same pass; used must not move
            // between here and the copy.
            info.nameOffset = used;
            if (nextStaff < staffRows.GetCount()) {
                staffRows.GetItems()[nextStaff] = info;
                element.element = nextStaff++;
            }
        } else {
            AUDIOTRACKINFO info;
            ReadAudioRowOf(staff, &info);
            // ReadAudioRowOf fills only mute, solo, volume and pan, so the armed state and the
            // name offset are set here.
            info.armed = ReadStaffLayerInput(staff, 0).IsArmed() ? 1 : 0;
            info.nameOffset = used;
            if (nextAudio < audioRows.GetCount()) {
                audioRows.GetItems()[nextAudio] = info;
                element.element = nextAudio++;
            }
        }
        rowIndex.GetItems()[row] = element;

        char name[kSlotNameBuffer] = {};
        GetSlotStaffName(list, row + kFirstRowSlot, name, kSlotNameBuffer);
        // The terminating zero is counted and copied too, so names lie back to back and each
        // offset starts a complete C string. With "Piano" first, 6 bytes are used and the next
        // name starts at offset 6.
        const int32_t length = int32_t(std::strlen(name)) + 1;
        if (used + length > capacity) {
            // The list is sized before the room is counted as there, so a
            // failed growth never lets the copy below run past it.
            if (!names.SetCount(capacity + length + kNamesGrowth))
                return false;
            // Growing by the name plus 256 spares a resize for every row: a first name of 6 bytes
            // makes room for 262, and the next resize comes only when those are used up.
            capacity += length + kNamesGrowth;
        }
        std::memcpy(names.GetItems() + used, name, size_t(std::min(length, capacity - used)));
        used += length;
    }
    // Cuts off the spare room, so that names.GetCount() is the end of real text, which GetRowName
    // relies on as its limit.
    names.SetCount(used);
    anySolo = ComputeHasSolo() ? 1 : 0;
    ReloadMasterSpec();
    // Told last, once names, solo state and master spec are in place, so a listener that reads
    // back from the model finds it complete.
    if (InstrumentListListener* window = GetInstrumentListListener())
        window->Reload();
    if (MixerController* mixer = GetMixerController())
        mixer->OnModelRebuilt(flag);
    return true;
}

// Asks the list itself on each call and not the tables of the last Rebuild. kind is preset to a
// staff row, so it is filled in even when the answer is 0.
int16_t InstrumentListModel::GetRowStaff(int16_t row, int32_t* kind) const
{
    if (kind)
        *kind = kModelStaffRow;
    if (row < 0)
        return 0;
    const IULIST list(kInstrumentListModelIUList);
    INSTUSED slot;
    const int16_t staff = list.GetInstFromSlot(row + kFirstRowSlot, kAnySlotKind, &slot);
    if (staff != 0 && kind && slot.IsNonStaffSlot())
        *kind = kModelAudioRow;
    return staff;
}

int16_t InstrumentListModel::RowOfStaff(int16_t staff) const
{
    const IULIST list(kInstrumentListModelIUList);
    const int16_t slot = list.GetSlotFromInst(staff);
    // Slot 2 gives row 0 and slot 1 gives -1; slot 0 or below gives -2, so a caller can tell the
    // slot before the rows from no slot at all.
    return int16_t(slot - kFirstRowSlot < -1 ? -2 : slot - kFirstRowSlot);
}

PLAY_SPEC_INDEX InstrumentListModel::IndexOf(int16_t row) const
{
    // A row outside the table gets the staff kind with element -1. GetRowKind therefore reports a
    // staff row for it, and only the element check in StaffRowOf shows that there is no record.
    if (row < 0 || row >= rowIndex.GetCount())
        return PLAY_SPEC_INDEX{kModelStaffRow, -1};
    return rowIndex.GetItems()[row];
}

int32_t InstrumentListModel::GetRowKind(int16_t row) const
{
    return IndexOf(row).kind;
}

// Null for audio rows and for rows without a record. The pointer leads into staffRows, so don't
// keep it across a Rebuild.
const STAFFINFO* InstrumentListModel::StaffRowOf(int16_t row) const
{
    const PLAY_SPEC_INDEX index = IndexOf(row);
    if (index.kind != kModelStaffRow || index.element < 0 || index.element >= staffRows.GetCount())
        return nullptr;
    return staffRows.GetItems() + index.element;
}

STAFFINFO* InstrumentListModel::StaffRowOf(int16_t row)
{
    // Casting const away is sound here because this overload is only reached through a non-const
    // model; it keeps the range checks in one place.
    return const_cast<STAFFINFO*>(static_cast<const InstrumentListModel*>(this)->StaffRowOf(row));
}

const AUDIOTRACKINFO* InstrumentListModel::AudioRowOf(int16_t row) const
{
    const PLAY_SPEC_INDEX index = IndexOf(row);
    if (index.kind != kModelAudioRow || index.element < 0 || index.element >= audioRows.GetCount())
        return nullptr;
    return audioRows.GetItems() + index.element;
}

AUDIOTRACKINFO* InstrumentListModel::AudioRowOf(int16_t row)
{
    return const_cast<AUDIOTRACKINFO*>(static_cast<const InstrumentListModel*>(this)->AudioRowOf(row));
}

bool InstrumentListModel::GetStaffRow(int32_t index, STAFFINFO* out) const
{
    if (index < 0 || index >= staffRows.GetCount() || !out)
        return false;
    *out = staffRows.GetItems()[index];
    return true;
}

// index counts within staffRows, not list rows: with an audio row between two staves, the second
// staff is row 2 but index 1. Changes memory only; storing takes SaveEntry or SaveRow.
bool InstrumentListModel::PutStaffRow(int32_t index, const STAFFINFO& row)
{
    if (index < 0 || index >= staffRows.GetCount())
        return false;
    staffRows.GetItems()[index] = row;
    return true;
}

bool InstrumentListModel::GetAudioRow(int32_t index, AUDIOTRACKINFO* out) const
{
    if (index < 0 || index >= audioRows.GetCount() || !out)
        return false;
    *out = audioRows.GetItems()[index];
    return true;
}

bool InstrumentListModel::PutAudioRow(int32_t index, const AUDIOTRACKINFO& row)
{
    if (index < 0 || index >= audioRows.GetCount())
        return false;
    audioRows.GetItems()[index] = row;
    return true;
}

bool InstrumentListModel::GetEntry(int16_t row, int16_t entry, STAFFCHANNELINFO* out) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount || !out)
        return false;
    *out = info->entries[entry];
    return true;
}

// Changes the table only; SaveEntry with the same row and entry stores it.
bool InstrumentListModel::SetEntry(int16_t row, int16_t entry, const STAFFCHANNELINFO& value)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return false;
    info->entries[entry] = value;
    return true;
}

bool InstrumentListModel::GetRowHeader(int16_t row, int32_t* nameOffset, INPUTCHANNELINFO* staffInput) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return false;
    if (nameOffset)
        *nameOffset = info->nameOffset;
    if (staffInput)
        *staffInput = info->staffInput;
    return true;
}

bool InstrumentListModel::SetRowHeader(int16_t row, int32_t nameOffset, const INPUTCHANNELINFO& staffInput)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return false;
    info->nameOffset = nameOffset;
    info->staffInput = staffInput;
    return true;
}

int16_t InstrumentListModel::GetEntryInstrument(int16_t row, int16_t entry) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return 0;
    return info->entries[entry].instrument;
}

// Reduces a staff row's entries to one answer. While the answer is kRowNone, the next different
// entry replaces it; after that, any differing entry ends the search with kRowMixed. So kRowNone
// followed by 5s gives 5, and a 5 followed by a 7 gives kRowMixed.
int16_t InstrumentListModel::GetRowInstrument(int16_t row) const
{
    if (GetRowKind(row) == kModelAudioRow)
        return kRowNone;
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return 0;
    int16_t answer = info->entries[0].instrument;
    for (int e = 1; e < kStaffChannelEntryCount; ++e) {
        const int16_t instrument = info->entries[e].instrument;
        if (instrument == answer)
            continue;
        if (answer == kRowNone) {
            answer = instrument;
            continue;
        }
        return kRowMixed;
    }
    return answer;
}

int32_t InstrumentListModel::GetRowNameOffset(int16_t row) const
{
    if (const STAFFINFO* info = StaffRowOf(row))
        return info->nameOffset;
    if (const AUDIOTRACKINFO* info = AudioRowOf(row))
        return info->nameOffset;
    return 0;
}

void InstrumentListModel::GetRowName(int16_t row, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    // Needed because GetRowNameOffset answers 0 for a row that doesn't exist, and 0 is also the
    // valid offset of the first name.
    if (row < 0 || row >= rowIndex.GetCount())
        return;
    const int32_t offset = GetRowNameOffset(row);
    if (offset < 0 || offset >= names.GetCount())
        return;
    const char* name = names.GetItems() + offset;
    const int32_t left = names.GetCount() - offset;
    int32_t n = 0;
    // Stops at the name's zero, at the end of the names list or one byte short of the buffer,
    // leaving room for the terminator: "Piano" into a buffer of 4 gives "Pia".
    while (n < size - 1 && n < left && name[n])
        ++n;
    std::memcpy(buffer, name, size_t(n));
    buffer[n] = 0;
}

// ---- Write-back ----------------------------------------------------------------

namespace {

// The spec stores play where the entry stores mute, hence the inversion. The entry's input isn't
// part of this spec and is written separately by the callers.
void EntryIntoSpec(SC_StaffPlaySpec& spec, int16_t entry, const STAFFCHANNELINFO& value)
{
    spec.SetRouteId(entry, value.instrument);
    spec.SetPlay(entry, !value.IsMuted());
    spec.SetSolo(entry, value.IsSoloed());
    spec.SetLevel(entry, value.patchKind);
}

}  // namespace

void InstrumentListModel::SaveEntry(int16_t row, int16_t entry)
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return;
    const int16_t staff = GetRowStaff(row);
    SC_StaffPlaySpec spec;
    // Loaded first so that saving one entry leaves the others as stored. If that fails nothing is
    // written, the layer input included.
    if (!spec.Load(staff))
        return;
    EntryIntoSpec(spec, entry, info->entries[entry]);
    // Entries 0 to 3 belong to layers 1 to 4, so entry 2 writes layer 3. Layer 0 is the input of
    // the staff as a whole, which SaveRowInput writes.
    if (entry <= 3)
        WriteStaffLayerInput(staff, int16_t(entry + 1), info->entries[entry].input);
    spec.Save(staff);
}

void InstrumentListModel::SaveRow(int16_t row)
{
    const int16_t staff = GetRowStaff(row);
    if (const STAFFINFO* info = StaffRowOf(row)) {
        SC_StaffPlaySpec spec;
        // Loaded before the loop because only layers 1 to 4 are set from the entries; layer 0 goes
        // back as it was stored.
        StaffLayerInputs inputs;
        inputs.Load(staff);
        for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
            EntryIntoSpec(spec, e, info->entries[e]);
            if (e <= 3)
                inputs.Set(int16_t(e + 1), info->entries[e].input);
        }
        inputs.Save(staff);
        spec.Save(staff);
        return;
    }
    if (const AUDIOTRACKINFO* info = AudioRowOf(row)) {
        // Only mute, solo, volume and pan are written; the row's armed state comes from layer
        // input 0 and is not saved here.
        SC_AudioPlaySpec settings;
        settings.play = info->muted ? 0 : 1;
        settings.solo = info->soloed ? 1 : 0;
        settings.volume = info->volume;
        settings.pan = info->pan;
        settings.Save(staff);
    }
}

void InstrumentListModel::SaveRowInput(int16_t row)
{
    if (const STAFFINFO* info = StaffRowOf(row))
        WriteStaffLayerInput(GetRowStaff(row), 0, info->staffInput);
}

// ---- Loaders ---------------------------------------------------------------------

void InstrumentListModel::ReadStaffChannels(int16_t row, STAFFCHANNELINFO (&entries)[kStaffChannelEntryCount]) const
{
    ReadStaffChannelsOf(GetRowStaff(row), entries);
}

// Works from a staff number, so Rebuild can use the list it has already loaded; ReadStaffChannels
// has to look the staff up first.
void InstrumentListModel::ReadStaffChannelsOf(int16_t staff, STAFFCHANNELINFO (&entries)[kStaffChannelEntryCount])
{
    SC_StaffPlaySpec spec;
    // A failed load falls back to a fresh spec, so nothing half read reaches the entries.
    if (!spec.Load(staff))
        spec = SC_StaffPlaySpec();
    StaffLayerInputs inputs;
    inputs.Load(staff);
    for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
        STAFFCHANNELINFO& entry = entries[e];
        entry.instrument = spec.GetRouteId(e);
        entry.SetFlag(kStaffEntryMuted, !spec.GetPlay(e));
        entry.SetFlag(kStaffEntrySoloed, spec.GetSolo(e));
        entry.patchKind = spec.GetLevel(e);
        // Only entries 0 to 3 have a layer input; later ones get kNoLayerInputChannel, which
        // SaveEntry and SaveRow never write back.
        entry.input = e <= 3 ? inputs.Get(int16_t(e + 1)) : INPUTCHANNELINFO(kNoLayerInputChannel, false);
    }
}

void InstrumentListModel::ReadStaffInput(int16_t row, STAFFINFO* out) const
{
    if (out)
        out->staffInput = ReadStaffLayerInput(GetRowStaff(row), 0);
}

void InstrumentListModel::ReadAudioRow(int16_t row, AUDIOTRACKINFO* out) const
{
    if (out)
        ReadAudioRowOf(GetRowStaff(row), out);
}

// Leaves out's armed and nameOffset untouched, so a caller that needs them must fill them itself.
void InstrumentListModel::ReadAudioRowOf(int16_t staff, AUDIOTRACKINFO* out)
{
    SC_AudioPlaySpec settings;
    if (!settings.Load(staff))
        settings = SC_AudioPlaySpec();
    out->muted = settings.play ? 0 : 1;
    out->soloed = settings.solo ? 1 : 0;
    out->volume = settings.volume;
    out->pan = settings.pan;
}

// ---- Master spec -------------------------------------------------------------------

void InstrumentListModel::ReloadMasterSpec() const
{
    // Built in a local and assigned whole at the end. Since this replaces masterSpec, a change not
    // yet saved is lost; setters must therefore reload first, then change, then save.
    SC_ChannelPlaySpec stored;
    if (!stored.Load(kMasterChannel))
        stored.InitDefault();
    stored.channel = kMasterChannel;
    // Loading replaces values and flags; the master form's bit 15 stays.
    for (ControllerSetting* slot : {&stored.volume, &stored.pan, &stored.reverb})
        slot->flags = uint16_t(slot->flags | kMasterFormBit);
    masterSpec = stored;
}

void InstrumentListModel::SaveMasterSpec() const
{
    masterSpec.Save(kMasterChannel);
}

// Reads the stored spec on every call, so the answer follows the current document even without a
// Rebuild.
uint16_t InstrumentListModel::GetMasterVolume() const
{
    ReloadMasterSpec();
    return uint16_t(masterSpec.volume.value);
}

bool InstrumentListModel::IsMasterVolumeEnabled() const
{
    ReloadMasterSpec();
    return masterSpec.volume.IsOn();
}

namespace {

// The run scales every channel's volume by the master spec held in memory.
void CopyMasterToRun(const SC_ChannelPlaySpec& spec)
{
    SC_ChannelPlaySpec& live = GetMasterChannelPlaySpec();
    live.volume.value = spec.volume.value;
    live.volume.flags = spec.volume.flags;
    live.pan.value = spec.pan.value;
    live.pan.flags = spec.pan.flags;
    live.reverb.value = spec.reverb.value;
    live.reverb.flags = spec.reverb.flags;
}

void SetOn(ControllerSetting& slot, bool on)
{
    slot.flags = on ? uint16_t(slot.flags | kControllerSettingOn) : uint16_t(slot.flags & ~kControllerSettingOn);
}

// Numbers handed to SendMixerControllerLive for the two reverb values, in the place where volume
// passes kVolumeController.
constexpr uint8_t kLiveReverbRoom = 6;
constexpr uint8_t kLiveReverbLevel = 12;

}  // namespace

void InstrumentListModel::SetMasterVolume(uint16_t value)
{
    // With host send-back on, the host link gets the value and nothing is stored here: no undo
    // step, no live send and no fader update.
    if (IsHostSendBackOn()) {
        GetMixerHostLink().OnMasterVolumeChanged(value);
        return;
    }
    ReloadMasterSpec();
    const bool wasOn = masterSpec.volume.IsOn();
    // Returning before StartUndoEdit avoids an empty undo step. The same value with the volume
    // switched off still goes on, since setting a volume also switches it on: off at 100 and set
    // to 100 is stored as on at 100.
    if (wasOn && masterSpec.volume.value == int16_t(value))
        return;
    StartUndoEdit(kVolumeUndoId, 0, 0, nullptr, 0, nullptr);
    masterSpec.volume.value = int16_t(value);
    SetOn(masterSpec.volume, true);
    SaveMasterSpec();
    EndUndoEdit(0, 0);
    // SendMixerControllerLive is given a controller number but no value, so the running spec has
    // to hold the new value before the call.
    CopyMasterToRun(masterSpec);
    SendMixerControllerLive(kVolumeController);
    // The mixer is told only when this call switched the volume on; a plain change of value
    // doesn't notify it.
    if (!wasOn)
        if (MixerController* mixer = GetMixerController()) {
            mixer->SetMasterFader(value);
            mixer->NotifyMasterVolume();
        }
}

void InstrumentListModel::SetMasterVolumeEnabled(bool on)
{
    ReloadMasterSpec();
    if (masterSpec.volume.IsOn() == on)
        return;
    StartUndoEdit(kVolumeUndoId, 0, 0, nullptr, 0, nullptr);
    SetOn(masterSpec.volume, on);
    SaveMasterSpec();
    EndUndoEdit(0, 0);
    CopyMasterToRun(masterSpec);
    // Switching off still updates the running spec and notifies the mixer, but sends no
    // controller.
    if (on)
        SendMixerControllerLive(kVolumeController);
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyMasterVolume();
}

int16_t InstrumentListModel::GetMasterReverbLevel() const
{
    ReloadMasterSpec();
    return masterSpec.reverb.value;
}

int16_t InstrumentListModel::GetMasterReverbRoom() const
{
    ReloadMasterSpec();
    // The master spec keeps the reverb room in its pan slot; no pan is meant.
    return masterSpec.pan.value;
}

bool InstrumentListModel::IsMasterReverbEnabled() const
{
    ReloadMasterSpec();
    return masterSpec.reverb.IsOn();
}

void InstrumentListModel::SetMasterReverbLevel(int16_t value)
{
    // Clamped before the comparison, so asking for 200 while the level is on at 127 counts as no
    // change and makes no undo step.
    value = std::clamp<int16_t>(value, 0, 127);
    ReloadMasterSpec();
    const bool wasOn = masterSpec.reverb.IsOn();
    if (wasOn && masterSpec.reverb.value == value)
        return;
    StartUndoEdit(kReverbUndoId, 0, 0, nullptr, 0, nullptr);
    SetOn(masterSpec.reverb, true);
    masterSpec.reverb.value = value;
    SaveMasterSpec();
    EndUndoEdit(0, 0);
    CopyMasterToRun(masterSpec);
    // Setting the level also switches the reverb on, so the stored room is sent along, ahead of
    // the level. If it was on already, the level alone is enough.
    if (!wasOn)
        SendMixerControllerLive(kLiveReverbRoom);
    SendMixerControllerLive(kLiveReverbLevel);
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyMasterReverb();
}

void InstrumentListModel::SetMasterReverbRoom(int16_t room)
{
    ReloadMasterSpec();
    const bool wasOn = masterSpec.reverb.IsOn();
    if (wasOn && masterSpec.pan.value == room)
        return;
    StartUndoEdit(kReverbUndoId, 0, 0, nullptr, 0, nullptr);
    // The switch lies in the reverb slot though the room lies in the pan slot, so both slots
    // change in this one undo step.
    SetOn(masterSpec.reverb, true);
    masterSpec.pan.value = room;
    SaveMasterSpec();
    EndUndoEdit(0, 0);
    CopyMasterToRun(masterSpec);
    SendMixerControllerLive(kLiveReverbRoom);
    // A reverb just switched on needs its stored level sent too, as the room alone doesn't carry
    // it.
    if (!wasOn)
        SendMixerControllerLive(kLiveReverbLevel);
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyMasterReverb();
}

void InstrumentListModel::SetMasterReverbEnabled(bool on)
{
    ReloadMasterSpec();
    if (masterSpec.reverb.IsOn() == on)
        return;
    StartUndoEdit(kReverbUndoId, 0, 0, nullptr, 0, nullptr);
    SetOn(masterSpec.reverb, on);
    SaveMasterSpec();
    EndUndoEdit(0, 0);
    CopyMasterToRun(masterSpec);
    // Switching on sends both stored values, room first as in the setters; switching off sends
    // neither and reaches playback only through CopyMasterToRun.
    if (on) {
        SendMixerControllerLive(kLiveReverbRoom);
        SendMixerControllerLive(kLiveReverbLevel);
    }
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyMasterReverb();
}

namespace {

// The list shows the document just made current: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_instrumentListHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    // The lambda captures nothing and fetches the model only when called, so installing the hook
    // at static initialisation doesn't build the model yet. The 0 is the flag that Rebuild passes
    // on to the mixer.
    hooks.rebuildInstrumentList = [] { GetInstrumentListModel().Rebuild(0); };
    return true;
}();

}  // namespace
