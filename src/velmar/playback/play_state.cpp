/*
 * Owns the state of the current run: routes, channels, staves and the play specs of the staff
 * list's slots. Resize sizes the lists, PreparePlaySpecs fills them from the document, and the
 * start messages then bring the output to that state. During a run the live updates reload a
 * changed record under the play-state mutex and merge it into the running state; without a run
 * they do nothing. The snapshot functions store part of the state in the document and lay it over
 * freshly prepared specs later. The state is one shared object, and GetPlayState hands it out
 * without locking.
 */
#include "velmar/playback/play_state.h"

#include <cstring>

#include "velmar/options/playback_document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "win32/winbase.h"

namespace {

PlayState ThePlayState;
std::mutex PlayStateMutex;
bool PlayRunPlaying = false;
PlacementTempo ThePlacementTempo;

// The channel snapshot's records.
constexpr uint16_t kSnapshotRouteTag = 7;
// This tag holds two kinds of record: one controller table per channel, under the channel's
// number, and one block with the remaining values of the channels, under
// kSnapshotChannelBlockCmper.
constexpr uint16_t kSnapshotChannelTag = 6;
constexpr uint16_t kSnapshotChannelBlockCmper = 128;
// One byte of velocity, one of transposition and two of swing. Both sizes fix the layout of saved
// snapshots, so saving and loading have to change together.
constexpr int32_t kSnapshotRouteBytes = 4;
// Four bytes of patch, one of pressure and two of pitch wheel.
constexpr int32_t kSnapshotChannelBytes = 7;

// The messages sent at once past the driver's queues.
constexpr int16_t kPlayStateImmediateQueue = -1;

template <typename T>
bool PlayStateListSize(STVLIST<T>& list, int32_t count)
{
    return list.SetCount(count);
}

// Calls `visit` once for every channel that a staff slot's entries 0-4
// reach through their routes.
template <typename Visit>
void VisitRunStaffChannels(PlayState& state, Visit visit)
{
    // Several staves or layers may share a channel; the marks make sure it is visited once, so its
    // messages are not sent twice.
    bool seen[kPlayChannelCount] = {};
    for (int32_t i = 0; i < state.specIndex.GetCount(); ++i) {
        const PLAY_SPEC_INDEX& index = state.specIndex.GetItems()[i];
        if (index.kind != kPlaySpecStaffSlot || index.element < 0)
            continue;
        const SC_StaffPlaySpec& spec = state.StaffSpecAt(index.element);
        // Ending at the primary selector leaves the secondary entry out, so a channel reached
        // through that entry alone is not visited.
        for (int16_t selector = 0; selector <= kStaffSelectorPrimary; ++selector) {
            const int16_t route = spec.GetRouteId(selector);
            if (route < 0)
                continue;
            const int16_t channel = state.RouteAt(route).channel;
            if (channel < 0 || channel >= kPlayChannelCount || seen[channel])
                continue;
            seen[channel] = true;
            visit(channel);
        }
    }
}

// A patch-change frame for MakeChangePackets. It carries the channel and timing, while the patch
// is handed over beside it.
MIDIPACKET PlayStateImmediatePacket(int16_t channel)
{
    MIDIPACKET packet{};
    packet.flags = kMidiPacketKeepLastEtime;
    packet.time = kMidiTimeAtOnce;
    packet.virtChannel = uint16_t(channel);
    packet.status = MIDI_PATCH_CHANGE;
    packet.dataBytes = 1;
    return packet;
}

bool SnapshotTableHasValues(const uint8_t* table)
{
    for (int32_t c = 0; c < 128; ++c) {
        if (table[c] != kControllerNotSet)
            return true;
    }
    return false;
}

}  // namespace

MIDICHANNELSTATE::MIDICHANNELSTATE()
{
    // Zero is a valid controller value, so an unused controller needs a mark of its own. The fill
    // works because the table has one byte per controller.
    std::memset(controllers, kControllerNotSet, sizeof controllers);
}

void ChannelTable::Set(uint8_t* table, int32_t controller, uint8_t value)
{
    if (table != nullptr && controller >= 0 && controller < 128)
        table[controller] = value;
}

bool ChannelTable::IsSet(const uint8_t* table, int32_t controller)
{
    return table != nullptr && controller >= 0 && controller < 128 && table[controller] != kControllerNotSet;
}

// Returns 0 both for an unset controller and for one set to 0; a caller that must tell them apart
// has to ask IsSet.
uint8_t ChannelTable::GetChecked(const uint8_t* table, int32_t controller)
{
    return IsSet(table, controller) ? table[controller] : 0;
}

// ---- The play state ---------------------------------------------------------

bool PlayState::Resize()
{
    // Starting from empty lists drops the entries of an earlier run.
    Clear();
    IULIST slots(kFirstReservedIUList);
    // Slot 0 of the list is not counted as a staff: a list of 5 slots gives 4 staff states, and an
    // empty list gives none.
    const int32_t staffCount = slots.GetCount() > 1 ? slots.GetCount() - 1 : 0;
    if (!PlayStateListSize(routes, kPlayRouteCount) || !PlayStateListSize(routeSwing, kPlayRouteCount) ||
        !PlayStateListSize(channels, kPlayChannelCount) || !PlayStateListSize(staves, staffCount)) {
        // If one list cannot be had, the others are emptied too, so the state is either fully
        // sized or empty. Loops over the lists then simply end at once.
        Clear();
        return false;
    }
    return true;
}

void PlayState::Clear()
{
    routes.SetCount(0);
    routeSwing.SetCount(0);
    channels.SetCount(0);
    staves.SetCount(0);
    staffNumbers.SetCount(0);
    specIndex.SetCount(0);
    staffSpecs.SetCount(0);
    audioSpecs.SetCount(0);
    soloCount = 0;
    clearedByte = 0;
}

// An id outside the list gets a spare entry, reset on each such call, so reading is harmless and
// writing is lost. Two references obtained this way are the same object. Use RouteEntryAt where a
// missing route has to be noticed.
OUTPUTROUTESTATE& PlayState::RouteAt(int32_t id)
{
    if (OUTPUTROUTESTATE* route = RouteEntryAt(id))
        return *route;
    static OUTPUTROUTESTATE outside;
    outside = OUTPUTROUTESTATE();
    return outside;
}

MIDICHANNELSTATE& PlayState::ChannelAt(int32_t channel)
{
    if (channel >= 0 && channel < channels.GetCount())
        return channels.GetItems()[channel];
    static MIDICHANNELSTATE outside;
    outside = MIDICHANNELSTATE();
    return outside;
}

OUTPUTROUTESTATE* PlayState::RouteEntryAt(int32_t id)
{
    return id >= 0 && id < routes.GetCount() ? &routes.GetItems()[id] : nullptr;
}

OUTPUTROUTESTATE2* PlayState::RouteSwingAt(int32_t id)
{
    return id >= 0 && id < routeSwing.GetCount() ? &routeSwing.GetItems()[id] : nullptr;
}

STAFFSTATE* PlayState::StaffStateAt(int32_t index)
{
    return index >= 0 && index < staves.GetCount() ? &staves.GetItems()[index] : nullptr;
}

// Like RouteAt, this yields a reset spare spec for a bad index. Code that writes a spec checks the
// index first, because the change would otherwise vanish.
SC_StaffPlaySpec& PlayState::StaffSpecAt(int32_t index)
{
    if (index >= 0 && index < staffSpecs.GetCount())
        return staffSpecs.GetItems()[index];
    static SC_StaffPlaySpec outside;
    outside = SC_StaffPlaySpec();
    return outside;
}

SC_AudioPlaySpec& PlayState::AudioSpecAt(int32_t index)
{
    if (index >= 0 && index < audioSpecs.GetCount())
        return audioSpecs.GetItems()[index];
    static SC_AudioPlaySpec outside;
    outside = SC_AudioPlaySpec();
    return outside;
}

// Translates a staff index into the kind of slot and its place in the list for that kind. A null
// `out` only tests whether the index exists.
bool PlayState::GetSpecIndex(int32_t staffIndex, PLAY_SPEC_INDEX* out) const
{
    if (staffIndex < 0 || staffIndex >= specIndex.GetCount())
        return false;
    if (out)
        *out = specIndex.GetItems()[staffIndex];
    return true;
}

PlayState& GetPlayState()
{
    return ThePlayState;
}

PlayStateLock::PlayStateLock()
{
    // The mutex is not recursive, and the live updates take it themselves, so they must not be
    // called by a thread that already holds it.
    PlayStateMutex.lock();
}

PlayStateLock::~PlayStateLock()
{
    PlayStateMutex.unlock();
}

bool PlayStateLock::TryLock()
{
    // Does not wait. After true the mutex is held and has to be released; after false it must not
    // be unlocked.
    return PlayStateMutex.try_lock();
}

void PlayStateLock::Unlock()
{
    PlayStateMutex.unlock();
}

bool IsPlayRunPlaying()
{
    return PlayRunPlaying;
}

void SetPlayRunPlaying(bool playing)
{
    PlayRunPlaying = playing;
}

PlacementTempo& GetPlacementTempo()
{
    return ThePlacementTempo;
}

// ---- Preparation --------------------------------------------------------------

void PreparePlaySpecs(PlayState& state, const int16_t* routeChannels, const PatchSpec* routePatches)
{
    // The first pass clears whole entries, so fields that the later loop does not set, such as the
    // transposition, do not carry over from the last run.
    OUTPUTROUTESTATE zeroRoute;
    zeroRoute.channel = zeroRoute.doubling1 = zeroRoute.doubling2 = 0;
    for (int32_t i = 0; i < state.routes.GetCount(); ++i)
        state.routes.GetItems()[i] = zeroRoute;
    for (int32_t i = 0; i < state.routeSwing.GetCount(); ++i)
        state.routeSwing.GetItems()[i].swing = 0;

    int16_t velocity = GetDefaultPlaybackVelocity();
    // The velocity is stored in one byte: 300 becomes 127 here, where a plain conversion would
    // make it 44.
    velocity = velocity < 0 ? 0 : velocity > 127 ? 127 : velocity;
    const int16_t swing = GetSwingOption();

    int16_t channelTable[kPlayRouteCount];
    // The whole table is copied, so a caller that passes one has to supply kPlayRouteCount
    // entries. Null takes the channels from the document. The patches work the same way with
    // kPlayChannelCount entries.
    if (routeChannels != nullptr)
        std::memcpy(channelTable, routeChannels, sizeof channelTable);
    else
        LoadRouteChannels(channelTable, kPlayRouteCount);
    for (int32_t id = 0; id < kPlayRouteCount; ++id) {
        OUTPUTROUTESTATE* route = state.RouteEntryAt(id);
        if (route == nullptr)
            break;
        route->channel = channelTable[id];
        route->velocity = uint8_t(velocity);
        route->doubling1 = route->doubling2 = -1;
        route->swing = swing;
        if (OUTPUTROUTESTATE2* entry = state.RouteSwingAt(id))
            entry->swing = swing;
    }

    PatchSpec patchTable[kPlayChannelCount] = {};
    if (routePatches != nullptr)
        std::memcpy(patchTable, routePatches, sizeof patchTable);
    else
        ApplyInstPlayRecordsToSpecs(patchTable);
    // Each channel's mixer record comes from one store, looked up once.
    OtherRecClassicMgr* mixers = GetOtherClassicMgr(kChannelPlaySpecTag);
    for (int32_t c = 0; c < kPlayChannelCount && c < state.channels.GetCount(); ++c) {
        MIDICHANNELSTATE& channel = state.channels.GetItems()[c];
        SC_ChannelPlaySpec mixer;
        // The result is not needed: without a record the mixer keeps the constructor's settings,
        // and its channel number is set either way.
        mixer.LoadFrom(mixers, int16_t(c));
        // This has to come before the single fields, as it overwrites the entry whole; it also
        // marks the controllers as not set again.
        channel = MIDICHANNELSTATE();
        channel.patch = patchTable[c];
        channel.pressure = 0;
        channel.pitchWheel = kPreparedPitchWheel;
        channel.mixer = mixer;
    }

    // One reading of the clock serves the staves, so they start with the same tick time.
    const uint32_t now = GetTickCount();
    for (int32_t i = 0; i < state.staves.GetCount(); ++i) {
        state.staves.GetItems()[i] = STAFFSTATE();
        state.staves.GetItems()[i].tickTime = now;
    }

    state.staffSpecs.SetCount(0);
    state.staffNumbers.SetCount(0);
    state.specIndex.SetCount(0);
    state.soloCount = 0;
    state.clearedByte = 0;

    IULIST slots(kFirstReservedIUList);
    // Slot 0 is skipped and a slot with inst 0 ends the list. Staff indexes therefore run one
    // behind the slots: slot 3 becomes staff index 2.
    for (int32_t index = 1; index < slots.GetCount(); ++index) {
        const INSTUSED& slot = slots.GetItems()[index];
        if (slot.inst == 0)
            break;
        PLAY_SPEC_INDEX entry;
        if (slot.slotKind == kInstSlotNonStaff) {
            SC_AudioPlaySpec audio;
            audio.Load(slot.inst);
            entry.kind = kPlaySpecAudioSlot;
            entry.element = state.audioSpecs.Add(audio);
            state.soloCount += audio.solo ? 1 : 0;
        } else {
            SC_StaffPlaySpec spec;
            spec.Load(slot.inst);
            // Needed after the load, because the record holds routes but no maps, and before Add,
            // which puts the spec into the list.
            spec.ResolveRoutePercussionMaps();
            entry.kind = kPlaySpecStaffSlot;
            entry.element = state.staffSpecs.Add(spec);
            // A staff counts once however many of its layers are soloed, so soloCount is a number
            // of slots. The live update has to count in the same way.
            state.soloCount += spec.HasSolo() ? 1 : 0;
        }
        // Both lists grow in the same step, so one staff index finds the record number in
        // staffNumbers and the spec through specIndex.
        state.staffNumbers.Add(slot.inst);
        state.specIndex.Add(entry);
    }
}

// ---- Queries --------------------------------------------------------------------

bool IsStaffLayerAudible(int32_t staffIndex, int16_t layer)
{
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    if (!state.GetSpecIndex(staffIndex, &index) || index.element < 0)
        return false;
    // An audio slot has no layers, so its single switch answers for whichever layer is asked. Only
    // the play switch is looked at; solo is a separate question.
    if (index.kind == kPlaySpecAudioSlot)
        return state.AudioSpecAt(index.element).play != 0;
    return state.StaffSpecAt(index.element).GetPlay(layer);
}

bool IsStaffLayerSoloed(int32_t staffIndex, int16_t layer)
{
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    if (!state.GetSpecIndex(staffIndex, &index) || index.element < 0)
        return false;
    if (index.kind == kPlaySpecAudioSlot)
        return state.AudioSpecAt(index.element).solo != 0;
    return state.StaffSpecAt(index.element).GetSolo(layer);
}

int32_t GetStaffLayerPercussionMap(int32_t staffIndex, int16_t layer)
{
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    // An audio slot, an unknown staff and a slot without a spec all answer -1, the same as a layer
    // without a map.
    if (!state.GetSpecIndex(staffIndex, &index) || index.kind != kPlaySpecStaffSlot || index.element < 0)
        return -1;
    return state.StaffSpecAt(index.element).GetPercussionMap(layer);
}

void SetStaffLayerPercussionMap(int32_t staffIndex, int16_t layer, int32_t map)
{
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    if (!state.GetSpecIndex(staffIndex, &index) || index.kind != kPlaySpecStaffSlot || index.element < 0 ||
        index.element >= state.staffSpecs.GetCount())
        return;
    state.StaffSpecAt(index.element).SetPercussionMap(layer, map);
}

// ---- Live updates -----------------------------------------------------------------

void UpdateStaffPlaySpecLive(int32_t staffIndex)
{
    // Without a run there is nothing to update: the next PreparePlaySpecs reads the changed record
    // anyway.
    if (!IsPlayRunPlaying())
        return;
    PlayStateLock lock;
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    if (!state.GetSpecIndex(staffIndex, &index) || index.element < 0)
        return;
    // GetSpecIndex has just checked the index against specIndex, and staffNumbers is filled in
    // step with it.
    const int16_t number = state.staffNumbers.GetItems()[staffIndex];
    // The count changes only when the reload is taken, so that a missing
    // record cannot leave a solo uncounted.
    if (index.kind == kPlaySpecAudioSlot) {
        if (index.element >= state.audioSpecs.GetCount())
            return;
        SC_AudioPlaySpec fresh;
        if (!fresh.Load(number))
            return;
        SC_AudioPlaySpec& running = state.AudioSpecAt(index.element);
        // The old solo is taken off before the spec is overwritten and the new one added after it.
        // With a count of 2, a slot that loses its solo leaves 1; reversing the steps would
        // subtract the new value and leave 2.
        state.soloCount -= running.solo ? 1 : 0;
        running = fresh;
        state.soloCount += running.solo ? 1 : 0;
        return;
    }
    if (index.element >= state.staffSpecs.GetCount())
        return;
    SC_StaffPlaySpec fresh;
    if (!fresh.Load(number))
        return;
    SC_StaffPlaySpec& running = state.StaffSpecAt(index.element);
    state.soloCount -= running.HasSolo() ? 1 : 0;
    running.Assign(fresh);
    state.soloCount += running.HasSolo() ? 1 : 0;
}

void UpdateChannelPlaySpecLive(int16_t channel, uint8_t controller)
{
    if (!IsPlayRunPlaying())
        return;
    PlayStateLock lock;
    PlayState& state = GetPlayState();
    if (channel < 0 || channel >= state.channels.GetCount())
        return;
    SC_ChannelPlaySpec fresh;
    // The fresh spec only brings in the stored value and flags. They are applied to the running
    // mixer, which knows what the score asked for and what was sent; replacing the mixer would
    // lose both. Without a record, the constructor's settings are applied.
    fresh.Load(channel);
    int16_t value = 0;
    uint16_t flags = 0;
    if (ControllerSetting* setting = fresh.SettingFor(controller)) {
        value = setting->value;
        flags = setting->flags;
    }
    state.ChannelAt(channel).mixer.ApplySettingChange(controller, value, flags);
}

void SendMixerControllerLive(uint8_t controller)
{
    if (!IsPlayRunPlaying())
        return;
    PlayStateLock lock;
    PlayState& state = GetPlayState();
    // The master's volume is a factor in the channels' volumes, so it has to be worked out anew
    // for the channels that staves reach. Other controllers concern the synth as a whole and take
    // one set of messages.
    if (controller != kVolumeController) {
        SendGlobalSynthController(controller);
        return;
    }
    VisitRunStaffChannels(state, [&](int16_t channel) { state.ChannelAt(channel).mixer.ResendVolume(controller); });
}

void UpdateRoutePatchLive(int16_t channel, const PatchSpec& patch)
{
    if (!IsPlayRunPlaying())
        return;
    PlayStateLock lock;
    PlayState& state = GetPlayState();
    if (channel < 0 || channel >= state.channels.GetCount())
        return;
    // The run's state takes the patch as well as the output, so the two agree and a snapshot saved
    // later holds the new patch.
    state.ChannelAt(channel).patch = patch;
    PatchSpec::MakeChangePackets(kPlayStateImmediateQueue, patch, PlayStateImmediatePacket(channel));
}

// ---- Start messages ---------------------------------------------------------------

void SendInitialPrograms(bool send)
{
    if (!send)
        return;
    PlayState& state = GetPlayState();
    // Channels are collected first because routes may share one: routes 0 and 5 on channel 3 send
    // its patch once. Here the routes count whether or not a staff uses them, unlike in
    // SendInitialChannelSettings.
    bool used[kPlayChannelCount] = {};
    for (int32_t id = 0; id < state.routes.GetCount(); ++id) {
        const int16_t channel = state.routes.GetItems()[id].channel;
        if (channel >= 0 && channel < kPlayChannelCount)
            used[channel] = true;
    }
    for (int16_t channel = 0; channel < kPlayChannelCount; ++channel) {
        if (used[channel])
            PatchSpec::MakeChangePackets(kPlayStateImmediateQueue, state.ChannelAt(channel).patch,
                                         PlayStateImmediatePacket(channel));
    }
    StvMidiBinding::StvTimeMIDI(true);
}

// Global synth messages go first, then the mixer controllers of the channels that staff entries
// reach.
void SendInitialChannelSettings()
{
    SendGlobalSynthSettings();
    PlayState& state = GetPlayState();
    VisitRunStaffChannels(state, [&](int16_t channel) { state.ChannelAt(channel).mixer.SendMixerControllers(); });
}

// ---- The channel snapshot ------------------------------------------------------------

bool HasChannelSnapshot()
{
    // The route block alone stands for the whole snapshot, as SaveChannelSnapshot writes it on
    // each save.
    return OtherRecordExists(kSnapshotRouteTag, 0, 0);
}

void SaveChannelSnapshot()
{
    PlayState& state = GetPlayState();
    uint8_t routeBlock[kPlayRouteCount * kSnapshotRouteBytes] = {};
    for (int32_t id = 0; id < kPlayRouteCount; ++id) {
        const OUTPUTROUTESTATE& route = state.RouteAt(id);
        // Entries lie back to back: route 3 takes bytes 12 to 15.
        uint8_t* out = routeBlock + id * kSnapshotRouteBytes;
        out[0] = route.velocity;
        // A negative transposition survives the unsigned byte: -12 is stored as 244 and read back
        // through int8_t as -12.
        out[1] = uint8_t(route.transposition);
        std::memcpy(out + 2, &route.swing, 2);
    }
    SaveOtherArrayData(kSnapshotRouteTag, 0, 0, routeBlock, sizeof routeBlock, true);
    // Only the rate is stored; its inverse is derived again on loading.
    const int32_t rate = GetPlacementTempo().rate;
    SaveOtherArrayData(kSnapshotRouteTag, 1, 0, &rate, sizeof rate, true);

    uint8_t channelBlock[kPlayChannelCount * kSnapshotChannelBytes] = {};
    for (int16_t c = 0; c < kPlayChannelCount; ++c) {
        const MIDICHANNELSTATE& channel = state.ChannelAt(c);
        uint8_t* out = channelBlock + c * kSnapshotChannelBytes;
        std::memcpy(out, &channel.patch, 4);
        out[4] = channel.pressure;
        std::memcpy(out + 5, &channel.pitchWheel, 2);
        // A channel without set controllers has its table deleted. Otherwise the table of an
        // earlier snapshot would remain and be loaded with this one.
        if (SnapshotTableHasValues(channel.controllers))
            SaveOtherArrayData(kSnapshotChannelTag, uint16_t(c), 0, channel.controllers, 128, true);
        else
            DeleteOtherRecords(kSnapshotChannelTag, uint16_t(c), 0, 0x7FFF);
    }
    SaveOtherArrayData(kSnapshotChannelTag, kSnapshotChannelBlockCmper, 0, channelBlock, sizeof channelBlock, true);
}

void LoadChannelSnapshot()
{
    PlayState& state = GetPlayState();
    // The snapshot covers only part of the state. Route channels, mixers and staff specs come from
    // this preparation, which has to run first because it would overwrite the loaded values.
    PreparePlaySpecs(state, nullptr, nullptr);

    uint8_t routeBlock[kPlayRouteCount * kSnapshotRouteBytes] = {};
    if (LoadOtherArrayData(kSnapshotRouteTag, 0, 0, routeBlock, sizeof routeBlock, nullptr) > 0) {
        for (int32_t id = 0; id < kPlayRouteCount; ++id) {
            OUTPUTROUTESTATE* route = state.RouteEntryAt(id);
            if (route == nullptr)
                break;
            const uint8_t* in = routeBlock + id * kSnapshotRouteBytes;
            route->velocity = in[0];
            route->transposition = int8_t(in[1]);
            std::memcpy(&route->swing, in + 2, 2);
            // The swing is kept in two lists, and both have to follow the snapshot.
            if (OUTPUTROUTESTATE2* swing = state.RouteSwingAt(id))
                swing->swing = route->swing;
        }
    }
    int32_t rate = 0;
    // Rate and inverse change together or not at all; a record of another length leaves the tempo
    // as it is.
    if (LoadOtherArrayData(kSnapshotRouteTag, 1, 0, &rate, sizeof rate, nullptr) == int32_t(sizeof rate)) {
        GetPlacementTempo().rate = rate;
        GetPlacementTempo().inverse = InvertTempoRatio(rate);
    }

    uint8_t channelBlock[kPlayChannelCount * kSnapshotChannelBytes] = {};
    // The length decides how many channels follow the snapshot: 20 bytes cover channels 0 and 1,
    // which need 14, but not channel 2, which needs 21. The rest keep their prepared values.
    const int32_t read =
        LoadOtherArrayData(kSnapshotChannelTag, kSnapshotChannelBlockCmper, 0, channelBlock, sizeof channelBlock, nullptr);
    // Only channels whose 7 bytes were read whole take them.
    for (int32_t c = 0; c < kPlayChannelCount && (c + 1) * kSnapshotChannelBytes <= read; ++c) {
        if (c >= state.channels.GetCount())
            break;
        MIDICHANNELSTATE& channel = state.channels.GetItems()[c];
        const uint8_t* in = channelBlock + c * kSnapshotChannelBytes;
        std::memcpy(&channel.patch, in, 4);
        channel.pressure = in[4];
        std::memcpy(&channel.pitchWheel, in + 5, 2);
    }

    STVLIST<uint16_t> tables;
    // Only channel numbers are asked for, because the block of the channels lies under the same
    // tag and is no controller table.
    CollectOtherCmpers(kSnapshotChannelTag, 0, kPlayChannelCount - 1, tables);
    for (int32_t i = 0; i < tables.GetCount(); ++i) {
        const uint16_t c = tables.GetItems()[i];
        if (c >= kPlayChannelCount || c >= state.channels.GetCount() || !OtherRecordExists(kSnapshotChannelTag, c, 0))
            continue;
        uint8_t table[128];
        // The buffer is not initialised, so only the bytes reported as read may be used. With 100
        // bytes, controllers 0 to 99 are taken and 100 to 127 stay unset.
        const int32_t got = LoadOtherArrayData(kSnapshotChannelTag, c, 0, table, sizeof table, nullptr);
        if (got <= 0)
            continue;
        // Controllers past a short record stay unset.
        uint8_t* controllers = state.channels.GetItems()[c].controllers;
        std::memset(controllers, kControllerNotSet, 128);
        std::memcpy(controllers, table, size_t(got));
    }
}
