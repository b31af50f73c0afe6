// The mixer settings of the model: controller settings of output channels,
// output channel, patch and percussion map of instruments, instrument and
// patch kind of staff entries, mute and solo.
#include <initializer_list>

#include "velmar/db/undo_edit.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/mixer/instrument_list_listener.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/records/output_channel.h"

namespace {

int32_t ControllerUndoId(uint8_t controller)
{
    switch (controller) {
    case kVolumeController: return kVolumeUndoId;
    case kPanController: return kPanUndoId;
    default: return kReverbUndoId;
    }
}

SC_ChannelPlaySpec LoadChannelSpec(int16_t channel)
{
    SC_ChannelPlaySpec spec;
    spec.Load(channel);
    spec.channel = channel;
    return spec;
}

OUTPUTCHANNEL LoadInstrument(int16_t instrument)
{
    OUTPUTCHANNEL record;
    if (instrument >= 0)
        LoadInstPlayRecord(&record, instrument + 1);
    else
        record = OUTPUTCHANNEL();
    return record;
}

bool SamePatch(const PatchSpec& a, const PatchSpec& b)
{
    return a.kindProgram == b.kindProgram && a.bank == b.bank;
}

InstrumentListListener* ListWindow()
{
    return GetInstrumentListListener();
}

MixerController* Mixer()
{
    return GetMixerController();
}

// One more edit step around a row's per-channel calls, so that the user
// sees one step.
class OuterStep {
public:
    OuterStep(bool open, int32_t undoId) : opened(open)
    {
        if (opened)
            StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    }
    ~OuterStep()
    {
        if (opened)
            EndUndoEdit(0, 0);
    }

private:
    bool opened;
};

}  // namespace

// ---- Helpers -----------------------------------------------------------------------

int32_t InstrumentListModel::RowInstruments(int16_t row, int16_t (&out)[kStaffChannelEntryCount]) const
{
    int32_t n = 0;
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return 0;
    for (const STAFFCHANNELINFO& entry : info->entries) {
        if (entry.instrument < 0)
            continue;
        bool seen = false;
        for (int32_t k = 0; k < n; ++k)
            seen = seen || out[k] == entry.instrument;
        if (!seen)
            out[n++] = entry.instrument;
    }
    return n;
}

void InstrumentListModel::LiveRowUpdate(int16_t row) const
{
    // The run's staves are the rows in the same order.
    UpdateStaffPlaySpecLive(row);
}

// ---- Controller settings -------------------------------------------------------

int16_t InstrumentListModel::GetChannelController(int16_t channel, uint8_t controller) const
{
    SC_ChannelPlaySpec spec = LoadChannelSpec(channel);
    const ControllerSetting* slot = spec.SettingFor(controller);
    return slot ? slot->value : 0;
}

bool InstrumentListModel::IsChannelControllerEnabled(int16_t channel, uint8_t controller) const
{
    SC_ChannelPlaySpec spec = LoadChannelSpec(channel);
    const ControllerSetting* slot = spec.SettingFor(controller);
    return slot && slot->IsOn();
}

void InstrumentListModel::SetChannelController(int16_t channel, uint8_t controller, int16_t value)
{
    SC_ChannelPlaySpec spec = LoadChannelSpec(channel);
    ControllerSetting* slot = spec.SettingFor(controller);
    if (!slot || (slot->value == value && slot->IsOn()))
        return;
    StartUndoEdit(ControllerUndoId(controller), 0, 0, nullptr, 0, nullptr);
    slot->value = value;
    slot->flags = uint16_t(slot->flags | kControllerSettingOn);
    spec.Save(channel);
    EndUndoEdit(0, 0);
    UpdateChannelPlaySpecLive(channel, controller);
    NotifyChannelChanged(channel, controller);
}

void InstrumentListModel::SetChannelControllerEnabled(int16_t channel, uint8_t controller, bool on)
{
    SC_ChannelPlaySpec spec = LoadChannelSpec(channel);
    ControllerSetting* slot = spec.SettingFor(controller);
    if (!slot || slot->IsOn() == on)
        return;
    StartUndoEdit(ControllerUndoId(controller), 0, 0, nullptr, 0, nullptr);
    slot->flags = on ? uint16_t(slot->flags | kControllerSettingOn) : uint16_t(slot->flags & ~kControllerSettingOn);
    spec.Save(channel);
    EndUndoEdit(0, 0);
    if (on)
        UpdateChannelPlaySpecLive(channel, controller);
    NotifyChannelChanged(channel, controller);
}

int16_t InstrumentListModel::GetEntryController(int16_t row, int16_t entry, uint8_t controller) const
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (!StaffRowOf(row) || instrument < 0)
        return kRowNone;
    return GetChannelController(GetInstrumentChannel(instrument), controller);
}

int16_t InstrumentListModel::IsEntryControllerEnabled(int16_t row, int16_t entry, uint8_t controller) const
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (!StaffRowOf(row) || instrument < 0)
        return kRowNone;
    return IsChannelControllerEnabled(GetInstrumentChannel(instrument), controller) ? 1 : 0;
}

void InstrumentListModel::SetEntryController(int16_t row, int16_t entry, uint8_t controller, int16_t value)
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (StaffRowOf(row) && instrument >= 0)
        SetChannelController(GetInstrumentChannel(instrument), controller, value);
}

void InstrumentListModel::SetEntryControllerEnabled(int16_t row, int16_t entry, uint8_t controller, bool on)
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (StaffRowOf(row) && instrument >= 0)
        SetChannelControllerEnabled(GetInstrumentChannel(instrument), controller, on);
}

int16_t InstrumentListModel::GetRowController(int16_t row, uint8_t controller) const
{
    if (const AUDIOTRACKINFO* audio = AudioRowOf(row)) {
        if (controller == kVolumeController)
            return audio->volume;
        if (controller == kPanController)
            return audio->pan;
        return kRowNone;
    }
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return kRowNone;
    // Entry 0's value first; entries on the same channel as entry 0 are
    // passed over.
    const int16_t firstInstrument = info->entries[0].instrument;
    const int16_t firstChannel = firstInstrument >= 0 ? GetInstrumentChannel(firstInstrument) : -1;
    int16_t answer = firstInstrument >= 0 ? GetChannelController(firstChannel, controller) : kRowNone;
    for (int e = 1; e < kStaffChannelEntryCount; ++e) {
        const int16_t instrument = info->entries[e].instrument;
        if (instrument < 0)
            continue;
        const int16_t channel = GetInstrumentChannel(instrument);
        if (firstInstrument >= 0 && channel == firstChannel)
            continue;
        const int16_t value = GetChannelController(channel, controller);
        if (value == answer)
            continue;
        if (answer == kRowNone) {
            answer = value;
            continue;
        }
        return kRowMixed;
    }
    return answer;
}

int16_t InstrumentListModel::IsRowControllerEnabled(int16_t row, uint8_t controller) const
{
    if (AudioRowOf(row))
        return controller == kReverbController ? kRowNone : 1;
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    if (n == 0)
        return kRowNone;
    for (int32_t k = 0; k < n; ++k)
        if (IsChannelControllerEnabled(GetInstrumentChannel(instruments[k]), controller))
            return 1;
    return 0;
}

void InstrumentListModel::SetRowController(int16_t row, uint8_t controller, int16_t value)
{
    if (AUDIOTRACKINFO* audio = AudioRowOf(row)) {
        if (controller == kReverbController)
            return;
        const int16_t staff = GetRowStaff(row);
        (controller == kVolumeController ? audio->volume : audio->pan) = value;
        SC_AudioPlaySpec settings;
        if (!settings.Load(staff))
            settings = SC_AudioPlaySpec();
        (controller == kVolumeController ? settings.volume : settings.pan) = value;
        StartUndoEdit(ControllerUndoId(controller), 0, 0, nullptr, 0, nullptr);
        settings.Save(staff);
        EndUndoEdit(0, 0);
        LiveRowUpdate(row);
        if (InstrumentListListener* window = ListWindow())
            window->OnRowControllerChanged(row, -1, controller);
        if (MixerController* mixer = Mixer())
            mixer->NotifyLevel(row, controller);
        return;
    }
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    const OuterStep step(n > 1, ControllerUndoId(controller));
    for (int32_t k = 0; k < n; ++k)
        SetChannelController(GetInstrumentChannel(instruments[k]), controller, value);
}

void InstrumentListModel::SetRowControllerEnabled(int16_t row, uint8_t controller, bool on)
{
    if (AudioRowOf(row))
        return;
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    const OuterStep step(n > 1, ControllerUndoId(controller));
    for (int32_t k = 0; k < n; ++k)
        SetChannelControllerEnabled(GetInstrumentChannel(instruments[k]), controller, on);
}

// ---- Output channel, patch and percussion map ------------------------------

int16_t InstrumentListModel::GetInstrumentChannel(int16_t instrument) const
{
    if (instrument < 0)
        return 0;
    return LoadInstrument(instrument).channel;
}

void InstrumentListModel::NotifyRowsUsingInstrument(int16_t instrument, bool patch)
{
    InstrumentListListener* window = ListWindow();
    MixerController* mixer = Mixer();
    for (int16_t row = 0; row < GetRowCount(); ++row) {
        const STAFFINFO* info = StaffRowOf(row);
        if (!info)
            continue;
        bool uses = false;
        for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
            if (info->entries[e].instrument != instrument)
                continue;
            uses = true;
            if (window)
                patch ? window->OnRowPatchChanged(row, e) : window->OnRowChannelChanged(row, e);
        }
        if (!uses)
            continue;
        if (window)
            patch ? window->OnRowPatchChanged(row, -1) : window->OnRowChannelChanged(row, -1);
        if (mixer)
            patch ? mixer->NotifyPatch(row) : mixer->NotifyChannel(row);
    }
    if (window)
        patch ? window->OnPatchesChanged() : window->OnChannelsChanged();
}

void InstrumentListModel::SetInstrumentChannel(int16_t instrument, int16_t channel)
{
    if (channel < 0 || channel > 127 || instrument < 0)
        return;
    OUTPUTCHANNEL record = LoadInstrument(instrument);
    if (record.channel == channel)
        return;
    StartUndoEdit(kOutputChannelUndoId, 0, 0, nullptr, 0, nullptr);
    record.channel = channel;
    SaveInstPlayRecord(&record, instrument + 1);
    EndUndoEdit(0, 0);
    NotifyRowsUsingInstrument(instrument, false);
}

int16_t InstrumentListModel::GetEntryChannel(int16_t row, int16_t entry) const
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (!StaffRowOf(row) || instrument < 0)
        return kRowNone;
    return GetInstrumentChannel(instrument);
}

void InstrumentListModel::SetEntryChannel(int16_t row, int16_t entry, int16_t channel)
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (StaffRowOf(row) && instrument >= 0)
        SetInstrumentChannel(instrument, channel);
}

int16_t InstrumentListModel::GetRowChannel(int16_t row) const
{
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    if (n == 0)
        return kRowNone;
    const int16_t answer = GetInstrumentChannel(instruments[0]);
    for (int32_t k = 1; k < n; ++k)
        if (GetInstrumentChannel(instruments[k]) != answer)
            return kRowMixed;
    return answer;
}

void InstrumentListModel::SetRowChannel(int16_t row, int16_t channel)
{
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    const OuterStep step(n > 1, kOutputChannelUndoId);
    for (int32_t k = 0; k < n; ++k)
        SetInstrumentChannel(instruments[k], channel);
}

void InstrumentListModel::GetInstrumentPatch(int16_t instrument, PatchSpec* out) const
{
    if (out)
        *out = LoadInstrument(instrument).patch;
}

void InstrumentListModel::SetInstrumentPatch(int16_t instrument, const PatchSpec& patch)
{
    if (instrument < 0)
        return;
    OUTPUTCHANNEL record = LoadInstrument(instrument);
    if (SamePatch(record.patch, patch))
        return;
    StartUndoEdit(kPatchUndoId, 0, 0, nullptr, 0, nullptr);
    record.patch = patch;
    SaveInstPlayRecord(&record, instrument + 1);
    EndUndoEdit(0, 0);
    UpdateRoutePatchLive(record.channel, patch);
    NotifyRowsUsingInstrument(instrument, true);
}

int16_t InstrumentListModel::GetEntryPatch(int16_t row, int16_t entry, PatchSpec* out) const
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (!StaffRowOf(row) || instrument < 0)
        return kRowNone;
    GetInstrumentPatch(instrument, out);
    return 0;
}

void InstrumentListModel::SetEntryPatch(int16_t row, int16_t entry, const PatchSpec& patch)
{
    const int16_t instrument = GetEntryInstrument(row, entry);
    if (StaffRowOf(row) && instrument >= 0)
        SetInstrumentPatch(instrument, patch);
}

int16_t InstrumentListModel::GetRowPatch(int16_t row, PatchSpec* out) const
{
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    if (n == 0)
        return kRowNone;
    PatchSpec first;
    GetInstrumentPatch(instruments[0], &first);
    for (int32_t k = 1; k < n; ++k) {
        PatchSpec other;
        GetInstrumentPatch(instruments[k], &other);
        if (!SamePatch(first, other))
            return kRowMixed;
    }
    if (out)
        *out = first;
    return 0;
}

void InstrumentListModel::SetRowPatch(int16_t row, const PatchSpec& patch)
{
    int16_t instruments[kStaffChannelEntryCount];
    const int32_t n = RowInstruments(row, instruments);
    const OuterStep step(n > 1, kPatchUndoId);
    for (int32_t k = 0; k < n; ++k)
        SetInstrumentPatch(instruments[k], patch);
}

int32_t InstrumentListModel::GetInstrumentPercussionMap(int16_t instrument, uint16_t* reference) const
{
    const OUTPUTCHANNEL record = LoadInstrument(instrument);
    if (reference)
        *reference = record.percussionMap;
    return GetPercussionMapId(record.percussionMap);
}

void InstrumentListModel::SetInstrumentPercussionMap(int16_t instrument, int32_t mapIndex)
{
    if (instrument < 0)
        return;
    OUTPUTCHANNEL record = LoadInstrument(instrument);
    if (GetPercussionMapId(record.percussionMap) == mapIndex)
        return;
    StartUndoEdit(kPercussionMapUndoId, 0, 0, nullptr, 0, nullptr);
    const uint16_t reference = AssignPercussionMap(record.percussionMap, mapIndex);
    if (reference != record.percussionMap) {
        record.percussionMap = reference;
        SaveInstPlayRecord(&record, instrument + 1);
    }
    EndUndoEdit(0, 0);
}

// ---- Instrument and patch kind of entries -----------------------------------------

void InstrumentListModel::SetEntryInstrument(int16_t row, int16_t entry, int16_t instrument, bool notifyMixer)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return;
    info->entries[entry].instrument = instrument;
    StartUndoEdit(kInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    SaveEntry(row, entry);
    EndUndoEdit(0, 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        window->OnRowInstrumentChanged(row, entry);
    if (notifyMixer)
        if (MixerController* mixer = Mixer())
            mixer->NotifyRow(row);
}

void InstrumentListModel::SetRowInstrument(int16_t row, int16_t instrument)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return;
    for (STAFFCHANNELINFO& entry : info->entries)
        entry.instrument = instrument;
    StartUndoEdit(kInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    SaveRow(row);
    EndUndoEdit(0, 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        window->OnRowInstrumentChanged(row, -1);
    if (MixerController* mixer = Mixer())
        mixer->NotifyRow(row);
}

int16_t InstrumentListModel::GetEntryPatchKind(int16_t row, int16_t entry) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return kStaffChannelDefaultPatchKind;
    return info->entries[entry].patchKind;
}

int16_t InstrumentListModel::GetRowPatchKind(int16_t row) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return kStaffChannelDefaultPatchKind;
    for (int e = 1; e < kStaffChannelEntryCount; ++e)
        if (info->entries[e].patchKind != info->entries[0].patchKind)
            return kRowNone;
    return info->entries[0].patchKind;
}

void InstrumentListModel::SetEntryPatchKind(int16_t row, int16_t entry, int16_t kind)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return;
    info->entries[entry].patchKind = kind;
    StartUndoEdit(kPatchKindUndoId, 0, 0, nullptr, 0, nullptr);
    SaveEntry(row, entry);
    EndUndoEdit(0, 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        window->OnRowPatchKindChanged(row, entry);
    if (MixerController* mixer = Mixer())
        mixer->NotifyPatchKind(row);
}

// ---- Mute and solo -------------------------------------------------------------------

bool InstrumentListModel::IsEntryMuted(int16_t row, int16_t entry) const
{
    const STAFFINFO* info = StaffRowOf(row);
    return info && entry >= 0 && entry < kStaffChannelEntryCount && info->entries[entry].IsMuted();
}

bool InstrumentListModel::IsEntrySoloed(int16_t row, int16_t entry) const
{
    const STAFFINFO* info = StaffRowOf(row);
    return info && entry >= 0 && entry < kStaffChannelEntryCount && info->entries[entry].IsSoloed();
}

namespace {

// The state of one flag across a staff row's entries: 0 clear, 1 set, 2 mixed.
int16_t RowFlagState(const STAFFINFO& info, uint32_t flag)
{
    const bool first = (info.entries[0].flags & flag) != 0;
    for (int e = 1; e < kStaffChannelEntryCount; ++e)
        if (((info.entries[e].flags & flag) != 0) != first)
            return 2;
    return first ? 1 : 0;
}

}  // namespace

void InstrumentListModel::SetEntryMuted(int16_t row, int16_t entry, bool on)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return;
    info->entries[entry].SetFlag(kStaffEntryMuted, on);
    StartUndoEdit(kMuteUndoId, 0, 0, nullptr, 0, nullptr);
    SaveEntry(row, entry);
    EndUndoEdit(0, 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        window->OnRowMuteChanged(row, entry);
    if (MixerController* mixer = Mixer())
        mixer->NotifyMute(row);
}

void InstrumentListModel::SetEntrySoloed(int16_t row, int16_t entry, bool on)
{
    STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry >= kStaffChannelEntryCount)
        return;
    info->entries[entry].SetFlag(kStaffEntrySoloed, on);
    StartUndoEdit(kSoloUndoId, 0, 0, nullptr, 0, nullptr);
    SaveEntry(row, entry);
    EndUndoEdit(0, 0);
    anySolo = on ? 1 : (ComputeHasSolo() ? 1 : 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        window->OnRowSoloChanged(row, entry);
    if (MixerController* mixer = Mixer())
        mixer->NotifySolo(row);
}

int16_t InstrumentListModel::GetRowMuteState(int16_t row) const
{
    if (const STAFFINFO* info = StaffRowOf(row))
        return RowFlagState(*info, kStaffEntryMuted);
    if (const AUDIOTRACKINFO* audio = AudioRowOf(row))
        return audio->muted ? kMuteStateMuted : kMuteStateAudible;
    return kMuteStateAudible;
}

int16_t InstrumentListModel::GetRowSoloState(int16_t row) const
{
    if (const STAFFINFO* info = StaffRowOf(row)) {
        const int16_t state = RowFlagState(*info, kStaffEntrySoloed);
        return state == 0 ? kSoloStateNone : state == 1 ? kSoloStateSoloed : kSoloStateMixed;
    }
    if (const AUDIOTRACKINFO* audio = AudioRowOf(row))
        return audio->soloed ? kSoloStateSoloed : kSoloStateNone;
    return kSoloStateNone;
}

void InstrumentListModel::SetRowFlag(int16_t row, uint32_t flag, bool on)
{
    const bool mute = flag == kStaffEntryMuted;
    if (STAFFINFO* info = StaffRowOf(row)) {
        for (STAFFCHANNELINFO& entry : info->entries)
            entry.SetFlag(flag, on);
    } else if (AUDIOTRACKINFO* audio = AudioRowOf(row)) {
        (mute ? audio->muted : audio->soloed) = on ? 1 : 0;
    } else {
        return;
    }
    StartUndoEdit(mute ? kMuteUndoId : kSoloUndoId, 0, 0, nullptr, 0, nullptr);
    SaveRow(row);
    EndUndoEdit(0, 0);
    if (!mute)
        anySolo = on ? 1 : (ComputeHasSolo() ? 1 : 0);
    LiveRowUpdate(row);
    if (InstrumentListListener* window = ListWindow())
        mute ? window->OnRowMuteChanged(row, -1) : window->OnRowSoloChanged(row, -1);
    if (MixerController* mixer = Mixer())
        mute ? mixer->NotifyMute(row) : mixer->NotifySolo(row);
}

void InstrumentListModel::SetRowMuted(int16_t row, bool on)
{
    SetRowFlag(row, kStaffEntryMuted, on);
}

void InstrumentListModel::SetRowSoloed(int16_t row, bool on)
{
    SetRowFlag(row, kStaffEntrySoloed, on);
}

void InstrumentListModel::SetAllMuted(bool on)
{
    StartUndoEdit(kMuteUndoId, 0, 0, nullptr, 0, nullptr);
    for (int16_t row = 0; row < GetRowCount(); ++row)
        SetRowFlag(row, kStaffEntryMuted, on);
    EndUndoEdit(0, 0);
    if (MixerController* mixer = Mixer())
        mixer->NotifyAllMute();
}

void InstrumentListModel::SetAllSoloed(bool on)
{
    StartUndoEdit(kSoloUndoId, 0, 0, nullptr, 0, nullptr);
    for (int16_t row = 0; row < GetRowCount(); ++row)
        SetRowFlag(row, kStaffEntrySoloed, on);
    EndUndoEdit(0, 0);
    anySolo = on ? 1 : 0;
    if (MixerController* mixer = Mixer())
        mixer->NotifyAllSolo();
}

void InstrumentListModel::ToggleMute(int16_t row, int16_t entry)
{
    if (entry == -1)
        SetRowMuted(row, GetRowMuteState(row) == kMuteStateAudible);
    else
        SetEntryMuted(row, entry, !IsEntryMuted(row, entry));
    if (MixerController* mixer = Mixer())
        mixer->NotifyAllMute();
}

void InstrumentListModel::ToggleSolo(int16_t row, int16_t entry)
{
    if (entry == -1)
        SetRowSoloed(row, GetRowSoloState(row) == kSoloStateNone);
    else
        SetEntrySoloed(row, entry, !IsEntrySoloed(row, entry));
    if (MixerController* mixer = Mixer())
        mixer->NotifyAllSolo();
}

int16_t InstrumentListModel::GetAllMuteState() const
{
    if (GetRowCount() == 0)
        return kMuteStateAudible;
    const int16_t first = GetRowMuteState(0);
    for (int16_t row = 1; row < GetRowCount(); ++row)
        if (GetRowMuteState(row) != first)
            return kMuteStateMixed;
    return first;
}

int16_t InstrumentListModel::GetAllSoloState() const
{
    if (GetRowCount() == 0)
        return kSoloStateNone;
    const int16_t first = GetRowSoloState(0);
    for (int16_t row = 1; row < GetRowCount(); ++row)
        if (GetRowSoloState(row) != first)
            return kSoloStateMixed;
    return first;
}

void InstrumentListModel::ToggleAllMute()
{
    SetAllMuted(GetAllMuteState() == kMuteStateAudible);
}

void InstrumentListModel::ToggleAllSolo()
{
    SetAllSoloed(GetAllSoloState() == kSoloStateNone);
}

bool InstrumentListModel::ComputeHasSolo() const
{
    for (const STAFFINFO& info : staffRows)
        for (const STAFFCHANNELINFO& entry : info.entries)
            if (entry.IsSoloed())
                return true;
    for (const AUDIOTRACKINFO& audio : audioRows)
        if (audio.soloed)
            return true;
    return false;
}

// ---- Notification helpers ---------------------------------------------------------

void InstrumentListModel::NotifyChannelChanged(int16_t channel, uint8_t controller)
{
    InstrumentListListener* window = ListWindow();
    MixerController* mixer = Mixer();
    for (int16_t row = 0; row < GetRowCount(); ++row) {
        const STAFFINFO* info = StaffRowOf(row);
        if (!info)
            continue;
        const bool mixed = GetRowInstrument(row) == kRowMixed;
        bool plays = false;
        for (int16_t e = 0; e < kStaffChannelEntryCount; ++e) {
            const int16_t instrument = info->entries[e].instrument;
            if (instrument < 0 || GetInstrumentChannel(instrument) != channel)
                continue;
            plays = true;
            if (mixed && window)
                window->OnRowControllerChanged(row, e, controller);
        }
        if (!plays)
            continue;
        if (window)
            window->OnRowControllerChanged(row, -1, controller);
        if (mixer)
            mixer->NotifyLevel(row, controller);
    }
}

void InstrumentListModel::NotifyAllChannels(uint8_t controller)
{
    bool seen[128] = {};
    for (int16_t row = 0; row < GetRowCount(); ++row) {
        int16_t instruments[kStaffChannelEntryCount];
        const int32_t n = RowInstruments(row, instruments);
        for (int32_t k = 0; k < n; ++k) {
            const int16_t channel = GetInstrumentChannel(instruments[k]);
            if (channel < 0 || channel >= 128 || seen[channel])
                continue;
            seen[channel] = true;
            NotifyChannelChanged(channel, controller);
        }
    }
}
