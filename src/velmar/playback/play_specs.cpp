/*
 * Keeps the mixer settings of channels, staves and audio slots, and turns channel and master
 * settings into MIDI controller messages. A channel's spec stands between the score and the
 * output: ApplyControllerEvent rewrites a volume event of the score, while ApplySettingChange and
 * ResendVolume answer a setting moved during a run. These share two tracked values, scoreValue
 * (the last value the score asked for) and sentValue (the last one sent), which keep repeated
 * volumes off the output. The master's settings sit in one shared spec, filled by
 * LoadMasterChannelPlaySpec, whose volume is a further factor on the channels.
 */
#include "velmar/records/play_specs.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/stv_midi_binding.h"

namespace {

// Until LoadMasterChannelPlaySpec runs, this holds the constructor's settings, with the volume on
// and unchanged. Its pan and reverb fields are not a channel's pan and reverb: they carry the
// values of the global synth controllers 38 and 12.
SC_ChannelPlaySpec MasterChannelSpec;

// Storage index of a selector: primary, secondary, then layers 1-4.
int PlaySpecStorageIndex(int16_t selector)
{
    // Selector order and storage order differ: selector 0 lands at index 2 and selector 3 at index
    // 5, behind the primary and secondary entries. Saved records follow the storage order, so
    // changing this mapping would make existing records load into the wrong entries.
    if (selector >= 0 && selector <= 3)
        return 2 + selector;
    if (selector == kStaffSelectorPrimary)
        return 0;
    if (selector == kStaffSelectorSecondary)
        return 1;
    return -1;
}

uint16_t PlaySpecCmper(int16_t channel)
{
    return channel == kMasterChannel ? kMasterChannelCmper : uint16_t(channel);
}

bool MasterVolumeOn()
{
    return MasterChannelSpec.volume.IsOn();
}

// A controller message of the mixer, sent at once on the mixer's queue.
// Messages answering a change while a run plays keep the queue's last
// position (flag bit 0); those of the start of playback do not.
void SendMixerController(int16_t channel, uint8_t controller, int16_t value, bool live)
{
    MIDIPACKET packet{};
    packet.flags = live ? kMidiPacketKeepLastEtime : 0;
    packet.time = kMidiTimeAtOnce;
    packet.etime = 0;
    packet.virtChannel = uint16_t(channel);
    packet.dataBytes = 2;
    packet.status = MIDI_CONTROLLER;
    packet.data[0] = controller;
    packet.data[1] = uint8_t(value);
    StvMidiBinding::StvXmit(kMixerMidiQueue, &packet);
}

MIDIPACKET GlobalSynthPacket(uint8_t controller, int16_t value, bool live)
{
    MIDIPACKET packet{};
    packet.flags = live ? kMidiPacketKeepLastEtime : 0;
    packet.time = kMidiTimeAtOnce;
    packet.virtChannel = uint16_t(kMasterChannel);
    packet.dataBytes = 2;
    packet.status = MIDI_CONTROLLER;
    packet.data[0] = controller;
    packet.data[1] = uint8_t(value);
    return packet;
}

// A score value of -1 (none asked yet) counts as unchanged.
int32_t ScoreOrUnchanged(int16_t scoreValue)
{
    return scoreValue < 0 ? kUnchangedVolume : scoreValue;
}

}  // namespace

// Three factors are divided by 101 twice, so a factor of 101 changes nothing: 100, 64 and 101 give
// 646400 / 10201, rounded down to 63. The result is held to 0-127 because it becomes a MIDI data
// byte; three factors of 127 would otherwise give 200.
uint8_t ScaleVolume(int32_t a, int32_t b, int32_t c)
{
    const int64_t v = int64_t(a) * b * c / (101 * 101);
    return uint8_t(v < 0 ? 0 : v > 127 ? 127 : v);
}

void ControllerSetting::Init(int16_t setting, bool on, bool replaceMode)
{
    value = setting;
    flags = on ? kControllerSettingOn : 0;
    ResetTracking();
    SetMode(replaceMode ? kControllerSettingReplace : kControllerSettingScale);
}

// -1 lies outside the 0-127 that ScaleVolume yields, so the first volume compared with sentValue
// after a reset counts as a change and is sent. In scoreValue it says that the score has asked for
// nothing yet.
void ControllerSetting::ResetTracking()
{
    scoreValue = -1;
    sentValue = -1;
    reserved = 0;
}

// PreparePlaySpecs ignores a failed load, so a channel without a record plays with these settings:
// volume on but unchanged, pan on at 64, and reverb off, which keeps SendMixerControllers from
// sending it.
SC_ChannelPlaySpec::SC_ChannelPlaySpec()
{
    volume.Init(kUnchangedVolume, true, false);
    pan.Init(64, true, true);
    reverb.Init(0, false, true);
}

// The settings of a master without a record. Pan and reverb are here the values that
// CollectGlobalSynthPackets sends with controllers 38 and 12, and reverb has to be on for that
// list to be sent at all.
void SC_ChannelPlaySpec::InitDefault()
{
    volume.Init(kUnchangedVolume, true, false);
    pan.Init(2, false, true);
    reverb.Init(0, true, true);
}

bool SC_ChannelPlaySpec::Load(int16_t newChannel)
{
    return LoadFrom(GetOtherClassicMgr(kChannelPlaySpecTag), newChannel);
}

bool SC_ChannelPlaySpec::LoadFrom(OtherRecClassicMgr* store, int16_t newChannel)
{
    // The channel number is set before the load can fail, because later messages are addressed by
    // it. On failure the settings keep what they held.
    channel = newChannel;
    int16_t words[6] = {};
    if (store == nullptr || !store->Load(PlaySpecCmper(newChannel), int16_t(CurrentPartID), 0,
                                         reinterpret_cast<OTHERBLOCK*>(words), nullptr))
        return false;
    FromWords(words);
    return true;
}

bool SC_ChannelPlaySpec::Save(int16_t toChannel) const
{
    int16_t words[6];
    ToWords(words);
    // The number passed in decides the record, not the spec's own channel, so a spec can be stored
    // for another channel. The master goes to the cmper reserved for it.
    return SaveOtherRecord(kChannelPlaySpecTag, PlaySpecCmper(toChannel), 0, words);
}

void SC_ChannelPlaySpec::ToWords(int16_t words[6]) const
{
    const ControllerSetting* settings[3] = {&volume, &pan, &reverb};
    for (int i = 0; i < 3; ++i) {
        // Two words per setting: volume in words 0 and 1, pan in 2 and 3, reverb in 4 and 5. The
        // tracked values are left out, as they describe a run and not the document.
        words[2 * i] = settings[i]->value;
        words[2 * i + 1] = int16_t(settings[i]->flags);
    }
}

void SC_ChannelPlaySpec::FromWords(const int16_t words[6])
{
    ControllerSetting* settings[3] = {&volume, &pan, &reverb};
    for (int i = 0; i < 3; ++i) {
        settings[i]->ResetTracking();
        settings[i]->value = words[2 * i];
        settings[i]->flags = uint16_t(words[2 * i + 1]);
    }
}

ControllerSetting* SC_ChannelPlaySpec::SettingFor(uint8_t controller)
{
    switch (controller) {
    case kVolumeController: return &volume;
    case kPanController: return &pan;
    case kReverbController: return &reverb;
    default: return nullptr;
    }
}

// Returns whether the event is still to be sent, and may change its value in place. A volume that
// scales to the byte sent last is dropped; other controllers pass with their value untouched.
bool SC_ChannelPlaySpec::ApplyControllerEvent(MIDIPACKET* event, bool masterAllowed)
{
    if (event == nullptr)
        return false;
    const uint8_t controller = event->data[0];
    const int16_t value = event->data[1];
    if (controller == kVolumeController) {
        const bool useMaster = masterAllowed && MasterVolumeOn();
        // With both switches off the score's volume passes as it is, and neither tracked value is
        // updated.
        if (!volume.IsOn() && !useMaster)
            return true;
        const uint8_t scaled = ScaleVolume(value, volume.IsOn() ? volume.value : kUnchangedVolume,
                                           useMaster ? MasterChannelSpec.volume.value : kUnchangedVolume);
        // The unscaled value is kept, so that a later change of the setting scales what the score
        // asked for. Scaling the sent value instead would apply the settings twice.
        volume.scoreValue = value;
        event->data[1] = scaled;
        const bool send = scaled != volume.sentValue;
        volume.sentValue = scaled;
        return send;
    }
    if (controller == kPanController && pan.GetMode() == kControllerSettingReplace) {
        // The score takes the pan back from a replacing setting.
        if (value != pan.value)
            pan.flags &= uint16_t(~kControllerSettingOn);
        pan.scoreValue = value;
        pan.sentValue = value;
    }
    return true;
}

void SC_ChannelPlaySpec::ApplySettingChange(uint8_t controller, int16_t value, uint16_t flags)
{
    if (controller == kVolumeController) {
        // The flags are taken before the values are compared, so a change of the switch or mode
        // alone is stored but sends nothing.
        volume.flags = flags;
        if (value == volume.value)
            return;
        volume.value = value;
        const bool on = volume.IsOn();
        // The score's last value is scaled anew: with a score value of 100, a setting moved to 50
        // and a neutral master factor of 101, the result is 505000 / 10201 = 49. A setting that is
        // off takes both the score and the setting out of the product.
        const uint8_t v = ScaleVolume(on ? ScoreOrUnchanged(volume.scoreValue) : kUnchangedVolume,
                                      on ? value : kUnchangedVolume,
                                      MasterVolumeOn() ? MasterChannelSpec.volume.value : kUnchangedVolume);
        if (v != volume.sentValue) {
            volume.sentValue = v;
            SendMixerController(channel, kVolumeController, v, true);
        }
        return;
    }
    if (controller != kPanController && controller != kReverbController)
        return;
    ControllerSetting& setting = *SettingFor(controller);
    setting.flags = flags;
    if (value == setting.value)
        return;
    setting.value = value;
    if (!setting.IsOn())
        return;
    // Outside the replace mode 0 is sent, not the value. As with the volume, a value equal to the
    // last one sent is held back.
    const int16_t toSend = setting.GetMode() == kControllerSettingReplace ? value : 0;
    if (toSend != setting.sentValue) {
        setting.sentValue = toSend;
        SendMixerController(channel, controller, toSend, true);
    }
}

// Puts a channel into its starting state. Unlike the changes during a run, these messages are sent
// without a comparison with sentValue, since the output's own state is not known at that point.
void SC_ChannelPlaySpec::SendMixerControllers()
{
    const bool masterOn = MasterVolumeOn();
    if (volume.IsOn() || masterOn) {
        const uint8_t v = ScaleVolume(kUnchangedVolume, volume.IsOn() ? volume.value : kUnchangedVolume,
                                      masterOn ? MasterChannelSpec.volume.value : kUnchangedVolume);
        // The run starts as if the score had asked for the unchanged volume, so a setting moved
        // before the score's first volume event still has a value to scale.
        volume.scoreValue = kUnchangedVolume;
        volume.sentValue = v;
        SendMixerController(channel, kVolumeController, v, false);
    }
    for (uint8_t controller : {kPanController, kReverbController}) {
        ControllerSetting& setting = *SettingFor(controller);
        if (!setting.IsOn())
            continue;
        setting.sentValue = setting.value;
        SendMixerController(channel, controller, setting.value, false);
    }
}

// Used when the master's volume moves: the channel's own setting stays, but its product changes.
// Rounding can give the same byte as before, and then nothing is sent.
void SC_ChannelPlaySpec::ResendVolume(uint8_t controller)
{
    if (controller != kVolumeController)
        return;
    const bool on = volume.IsOn();
    const uint8_t v = ScaleVolume(on ? ScoreOrUnchanged(volume.scoreValue) : kUnchangedVolume,
                                  on ? volume.value : kUnchangedVolume, MasterChannelSpec.volume.value);
    if (v == volume.sentValue)
        return;
    volume.sentValue = v;
    SendMixerController(channel, kVolumeController, v, true);
}

SC_ChannelPlaySpec& GetMasterChannelPlaySpec()
{
    return MasterChannelSpec;
}

void LoadMasterChannelPlaySpec()
{
    // Loading into a local spec and assigning it whole replaces the old tracking along with the
    // settings, and leaves the shared spec untouched until the new one is complete.
    SC_ChannelPlaySpec loaded;
    if (!loaded.Load(kMasterChannel))
        loaded.InitDefault();
    loaded.channel = kMasterChannel;
    MasterChannelSpec = loaded;
}

void CollectGlobalSynthPackets(std::vector<MIDIPACKET>& list)
{
    if (!MasterChannelSpec.reverb.IsOn())
        return;
    // The order matters: in MIDI, controllers 99 and 98 select a non-registered parameter, and 6
    // and 38 then set the two halves of its value. Sent earlier, the data would go to whatever
    // parameter was selected before.
    list.push_back(GlobalSynthPacket(99, 0, false));
    list.push_back(GlobalSynthPacket(98, 4, false));
    list.push_back(GlobalSynthPacket(6, 0, false));
    list.push_back(GlobalSynthPacket(38, MasterChannelSpec.pan.value, false));
    list.push_back(GlobalSynthPacket(12, MasterChannelSpec.reverb.value, false));
}

void SendGlobalSynthSettings()
{
    std::vector<MIDIPACKET> list;
    CollectGlobalSynthPackets(list);
    for (const MIDIPACKET& packet : list)
        StvMidiBinding::StvXmit(kMixerMidiQueue, &packet);
}

void SendGlobalSynthController(uint8_t controller)
{
    std::vector<MIDIPACKET> list;
    // The parameter is selected again even though only its value changed, because another message
    // may have selected a different one since the start. A controller other than 6 and 12 leaves
    // the list empty.
    if (controller == 6) {
        list.push_back(GlobalSynthPacket(99, 0, true));
        list.push_back(GlobalSynthPacket(98, 4, true));
        list.push_back(GlobalSynthPacket(6, 0, true));
        list.push_back(GlobalSynthPacket(38, MasterChannelSpec.pan.value, true));
    } else if (controller == 12) {
        list.push_back(GlobalSynthPacket(12, MasterChannelSpec.reverb.value, true));
    }
    for (const MIDIPACKET& packet : list)
        StvMidiBinding::StvXmit(kMixerMidiQueue, &packet);
}

// ---- Staff play specs -------------------------------------------------------

SC_StaffPlaySpec::SC_StaffPlaySpec()
{
    for (StaffPlayChannel& entry : channels)
        entry.level.Init(kUnchangedVolume, true, false);
}

SC_StaffPlaySpec::SC_StaffPlaySpec(int16_t route) : SC_StaffPlaySpec()
{
    // Gives the entries one common route and lets them play, on top of the unchanged level set by
    // the default constructor.
    for (StaffPlayChannel& entry : channels) {
        entry.route = route;
        entry.flags |= kStaffChannelPlays;
    }
}

bool SC_StaffPlaySpec::Load(int16_t staff)
{
    // A record of any other length is refused and leaves the spec as it was. The percussion maps
    // are not in the record, so ResolveRoutePercussionMaps has to follow where they are needed.
    int16_t words[kStaffPlaySpecBytes / 2] = {};
    if (LoadOtherArrayData(kStaffPlaySpecTag, uint16_t(staff), 0, words, kStaffPlaySpecBytes, nullptr) !=
        kStaffPlaySpecBytes)
        return false;
    FromWords(words);
    return true;
}

bool SC_StaffPlaySpec::Save(int16_t staff) const
{
    int16_t words[kStaffPlaySpecBytes / 2] = {};
    ToWords(words);
    return SaveOtherArrayData(kStaffPlaySpecTag, uint16_t(staff), 0, words, kStaffPlaySpecBytes, true) > 0;
}

void SC_StaffPlaySpec::ToWords(int16_t words[kStaffPlaySpecBytes / 2]) const
{
    // Four words per entry, in storage order and not by selector: selector 0 is stored at index 2
    // and so fills words 8 to 11.
    for (int i = 0; i < kStaffSelectorCount; ++i) {
        words[4 * i] = channels[i].route;
        words[4 * i + 1] = channels[i].level.value;
        words[4 * i + 2] = int16_t(channels[i].level.flags);
        words[4 * i + 3] = int16_t(channels[i].flags);
    }
}

void SC_StaffPlaySpec::FromWords(const int16_t words[kStaffPlaySpecBytes / 2])
{
    for (int i = 0; i < kStaffSelectorCount; ++i) {
        StaffPlayChannel& entry = channels[i];
        entry.level.ResetTracking();
        entry.route = words[4 * i];
        entry.level.value = words[4 * i + 1];
        entry.level.flags = uint16_t(words[4 * i + 2]);
        entry.flags = uint16_t(words[4 * i + 3]);
    }
}

StaffPlayChannel* SC_StaffPlaySpec::Entry(int16_t selector)
{
    const int index = PlaySpecStorageIndex(selector);
    return index < 0 ? nullptr : &channels[index];
}

const StaffPlayChannel* SC_StaffPlaySpec::Entry(int16_t selector) const
{
    const int index = PlaySpecStorageIndex(selector);
    return index < 0 ? nullptr : &channels[index];
}

int16_t SC_StaffPlaySpec::GetRouteId(int16_t selector) const
{
    const StaffPlayChannel* entry = Entry(selector);
    // An unknown selector reads as no route. The other getters likewise answer with a neutral
    // value, and the setters ignore such a selector.
    return entry ? entry->route : -1;
}

void SC_StaffPlaySpec::SetRouteId(int16_t selector, int16_t route)
{
    if (StaffPlayChannel* entry = Entry(selector))
        entry->route = route;
}

int32_t SC_StaffPlaySpec::GetPercussionMap(int16_t selector) const
{
    const StaffPlayChannel* entry = Entry(selector);
    return entry ? entry->percussionMap : -1;
}

void SC_StaffPlaySpec::SetPercussionMap(int16_t selector, int32_t map)
{
    if (StaffPlayChannel* entry = Entry(selector))
        entry->percussionMap = map;
}

int16_t SC_StaffPlaySpec::GetLevel(int16_t selector) const
{
    const StaffPlayChannel* entry = Entry(selector);
    return entry ? entry->level.value : kUnchangedVolume;
}

void SC_StaffPlaySpec::SetLevel(int16_t selector, int16_t level)
{
    if (StaffPlayChannel* entry = Entry(selector))
        entry->level.value = level;
}

bool SC_StaffPlaySpec::GetPlay(int16_t selector) const
{
    const StaffPlayChannel* entry = Entry(selector);
    return entry && (entry->flags & kStaffChannelPlays) != 0;
}

void SC_StaffPlaySpec::SetPlay(int16_t selector, bool play)
{
    if (StaffPlayChannel* entry = Entry(selector))
        entry->flags = play ? uint16_t(entry->flags | kStaffChannelPlays) : uint16_t(entry->flags & ~kStaffChannelPlays);
}

bool SC_StaffPlaySpec::GetSolo(int16_t selector) const
{
    const StaffPlayChannel* entry = Entry(selector);
    return entry && (entry->flags & kStaffChannelSolo) != 0;
}

void SC_StaffPlaySpec::SetSolo(int16_t selector, bool solo)
{
    if (StaffPlayChannel* entry = Entry(selector))
        entry->flags = solo ? uint16_t(entry->flags | kStaffChannelSolo) : uint16_t(entry->flags & ~kStaffChannelSolo);
}

void SC_StaffPlaySpec::ResetPlay()
{
    for (StaffPlayChannel& entry : channels)
        entry.flags |= kStaffChannelPlays;
}

bool SC_StaffPlaySpec::HasSolo() const
{
    for (int16_t selector : {0, 1, 2, 3, 5, 4}) {
        if (GetSolo(selector))
            return true;
    }
    return false;
}

void SC_StaffPlaySpec::ResolveRoutePercussionMaps()
{
    for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector) {
        StaffPlayChannel* entry = Entry(selector);
        if (entry->route < 0) {
            entry->percussionMap = -1;
            continue;
        }
        OUTPUTCHANNEL record;
        // Routes count from 0 and these records from 1, so route 0 reads record 1. An entry
        // without a route gets -1, which stands for no map.
        LoadInstPlayRecord(&record, entry->route + 1);
        entry->percussionMap = record.percussionMap;
    }
}

// ---- Audio play specs -------------------------------------------------------

bool SC_AudioPlaySpec::Load(int16_t number)
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kAudioPlaySpecTag, uint16_t(number), 0, words, nullptr))
        return false;
    volume = words[0];
    pan = words[1];
    // The last word holds both switches, play in bit 0 and solo in bit 1; a slot that plays and is
    // soloed is stored as 3.
    play = (uint16_t(words[5]) & 1) != 0;
    solo = (uint16_t(words[5]) & 2) != 0;
    return true;
}

bool SC_AudioPlaySpec::Save(int16_t number) const
{
    const int16_t words[6] = {volume, pan, 0, 0, 0, int16_t((play ? 1 : 0) | (solo ? 2 : 0))};
    return SaveOtherRecord(kAudioPlaySpecTag, uint16_t(number), 0, words);
}
