/*
 * Decides where echoed MIDI input goes and which key it plays there. The mode selects a table, a
 * fixed channel or the input itself as the output channel, and a prebuilt key map then translates
 * percussion keys. The settings are atomics in one static object and the key map is a shared
 * snapshot that is replaced whole, so the echo callback can read both while another thread edits
 * them. The key map is derived from the routing and the document's instruments, so it matches them
 * only after RebuildEchoKeyMap has run again; UpdateEchoMapForStaff does both steps.
 */
#include "velmar/playback/midi_thru.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/current_state.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/playback/stv_midi_binding.h"

namespace {

// The key of the "MIDIEcho" setting in the program's string table.
constexpr uint16_t kThruSettingKeyString = 3907;
constexpr SettingID kThruModeSetting = MakeSettingID(kSettingsSectionMIDI, kThruSettingKeyString);
constexpr int32_t kThruNoMap = -1;
constexpr int16_t kThruPercussionStyle = 2;

// Each value is atomic by itself, but there is no lock over the group: a reader that takes the
// mode and then a table entry may see one from before an edit and one from after it.
struct ThruSettings {
    std::atomic<int32_t> mode{kThruOff};
    std::array<std::atomic<uint8_t>, kThruChannelCount> channelTable;
    std::array<std::atomic<uint8_t>, kThruChannelCount> staffTable;
    std::atomic<int16_t> fixedChannel{0};

    ThruSettings()
    {
        // Until the user edits them each input plays out on its own channel.
        for (int32_t i = 0; i < kThruChannelCount; ++i) {
            channelTable[size_t(i)] = uint8_t(i);
            staffTable[size_t(i)] = uint8_t(i);
        }
    }
};

ThruSettings& Thru()
{
    // Constructed on first use, and only once even if two threads arrive together.
    static ThruSettings settings;
    return settings;
}

// The percussion maps of the channels and the keys of each output map's
// note types, as one rebuild left them.
struct EchoKeyMap {
    // Indexed by input channel, whereas outputMap is indexed by output channel. kThruNoMap in
    // either one leaves the key untranslated.
    std::array<int32_t, kThruChannelCount> inputMap;
    std::array<int32_t, kThruChannelCount> outputMap;
    std::map<int32_t, std::map<uint16_t, uint8_t>> noteTypeKeys;  // by output map

    EchoKeyMap()
    {
        inputMap.fill(kThruNoMap);
        outputMap.fill(kThruNoMap);
    }
};

std::atomic<std::shared_ptr<const EchoKeyMap>>& CurrentEchoKeyMap()
{
    // Starts as an empty map, not a null pointer, so TranslateEchoKey can dereference what it
    // loads even before the first rebuild.
    static std::atomic<std::shared_ptr<const EchoKeyMap>> current{std::make_shared<const EchoKeyMap>()};
    return current;
}

bool IsThruChannel(int32_t channel)
{
    return channel >= 0 && channel < kThruChannelCount;
}

// The percussion map of the instrument that plays on an output channel (as
// FindInstrumentsForChannels finds it, with its staff) when its staff is a
// percussion staff; -1 otherwise.
int32_t OutputPercussionMap(int32_t instrument, int16_t staff)
{
    if (instrument < 0 || staff <= 0)
        return kThruNoMap;
    const StaffSpec spec(staff, 1, 0);
    if (spec.GetNotationStyle() != kThruPercussionStyle)
        return kThruNoMap;
    OUTPUTCHANNEL record;
    LoadInstPlayRecord(&record, instrument);
    // On a percussion staff, an instrument without a map or with one that has no id yields 0,
    // which still takes part in the translation; only kThruNoMap switches it off.
    if (record.percussionMap == 0)
        return 0;
    const int32_t map = GetPercussionMapId(record.percussionMap);
    return map < 0 ? 0 : map;
}

}  // namespace

void SetThruChannelMode(int32_t mode)
{
    Thru().mode = mode;
}

int32_t GetThruChannelMode()
{
    return Thru().mode;
}

bool IsThruChannelModeOn()
{
    return Thru().mode != kThruOff;
}

void SetThruChannelTableEntry(int16_t inputChannel, uint8_t outputChannel)
{
    if (IsThruChannel(inputChannel))
        Thru().channelTable[size_t(inputChannel)] = outputChannel;
}

uint8_t GetThruChannelTableEntry(int16_t inputChannel)
{
    return IsThruChannel(inputChannel) ? uint8_t(Thru().channelTable[size_t(inputChannel)]) : uint8_t(0);
}

void SetThruFixedChannel(int16_t channel)
{
    Thru().fixedChannel = channel;
}

int16_t GetThruFixedChannel()
{
    return Thru().fixedChannel;
}

int16_t GetThruOutputChannel(int16_t inputChannel)
{
    ThruSettings& thru = Thru();
    switch (int32_t(thru.mode)) {
    case kThruByChannelTable:
        return IsThruChannel(inputChannel) ? int16_t(thru.channelTable[size_t(inputChannel)]) : int16_t(0);
    case kThruByStaffTable:
        return IsThruChannel(inputChannel) ? int16_t(thru.staffTable[size_t(inputChannel)]) : int16_t(0);
    case kThruFixedChannel:
        return thru.fixedChannel;
    default:
        return inputChannel;
    }
}

void SetStaffThruChannel(int16_t inputChannel, int16_t outputChannel)
{
    if (!IsThruChannel(outputChannel))
        return;
    ThruSettings& thru = Thru();
    bool changed = false;
    // Notes real changes only, so that setting the same channel again does not call the driver.
    const auto set = [&](int32_t i) {
        if (thru.staffTable[size_t(i)] != uint8_t(outputChannel)) {
            thru.staffTable[size_t(i)] = uint8_t(outputChannel);
            changed = true;
        }
    };
    if (inputChannel == -1) {
        for (int32_t i = 0; i < kThruChannelCount; ++i)
            set(i);
    } else if (IsThruChannel(inputChannel)) {
        set(inputChannel);
    }
    // The other modes do not read the staff table, so an edit to it leaves their routing as it
    // was.
    if (changed && thru.mode == kThruByStaffTable)
        StvMidiBinding::StvEchoMIDI(true);
}

void UpdateEchoMapForStaff(int16_t staff, int16_t layer, int16_t inputChannel)
{
    // The table entry has to be set first, because the rebuild asks GetThruOutputChannel, which
    // reads it in staff table mode.
    SetStaffThruChannel(inputChannel, GetStaffPlaybackValue(staff, layer));
    RebuildEchoKeyMap();
}

void RebuildEchoKeyMap()
{
    if (CurrentDocumentNumber == 0)
        return;
    auto next = std::make_shared<EchoKeyMap>();
    // One walk over the instruments for all channels, not one a channel.
    std::array<int32_t, kThruChannelCount> instruments;
    std::array<int16_t, kThruChannelCount> staves;
    FindInstrumentsForChannels(kThruChannelCount, instruments.data(), staves.data());
    for (int16_t c = 0; c < kThruChannelCount; ++c)
        next->outputMap[size_t(c)] = OutputPercussionMap(instruments[size_t(c)], staves[size_t(c)]);
    // Needs the output maps of all channels finished, since an input may be routed to any of them.
    for (int16_t j = 0; j < kThruChannelCount; ++j) {
        const int16_t o = GetThruOutputChannel(j);
        if (!IsThruChannel(o) || next->outputMap[size_t(o)] == kThruNoMap)
            continue;
        // Input maps belong to blocks of sixteen channels: input channel 35 uses slot 2.
        const int32_t input = GetPercussionLibrarySlot(j / 16);
        // A keyboard without an input map plays the target map's own keys.
        next->inputMap[size_t(j)] = input == kNoPercussionInputMap ? next->outputMap[size_t(o)] : input;
    }
    // Channels that share the same two maps would produce the same keys, so each pair is worked
    // through once.
    std::set<std::pair<int32_t, int32_t>> processed;
    for (int16_t k = 0; k < kThruChannelCount; ++k) {
        const int16_t o = GetThruOutputChannel(k);
        if (!IsThruChannel(o))
            continue;
        const int32_t a = next->inputMap[size_t(k)];
        const int32_t b = next->outputMap[size_t(o)];
        if (a == kThruNoMap || b == kThruNoMap || !processed.insert({a, b}).second)
            continue;
        // Several input maps may feed one output map and add to the same table. That works because
        // a stored key depends on the output map and the note type, not on the input map that led
        // to the type.
        std::map<uint16_t, uint8_t>& keys = next->noteTypeKeys[b];
        for (int32_t key = 0; key < 128; ++key) {
            const uint16_t type = GetPercussionNoteTypeForKey(a, uint8_t(key));
            if (type == 0 || keys.count(type) != 0)
                continue;
            // A type without a key here is left out of the table, and TranslateEchoKey then passes
            // the played key through.
            const uint8_t out = GetPercussionMidiKey(b, 0, type);
            if (out != kPercussionNoMidiKey)
                keys[type] = out;
        }
    }
    CurrentEchoKeyMap().store(std::shared_ptr<const EchoKeyMap>(std::move(next)));
}

// Works in two lookups: the input map turns the key into a note type, and the snapshot turns that
// type into the output map's key. If key 38 has a type that the output map plays on key 40, the
// result is 40.
uint8_t TranslateEchoKey(uint8_t key, int16_t inputChannel, int16_t outputChannel)
{
    if (!IsThruChannel(inputChannel) || !IsThruChannel(outputChannel))
        return key;
    // Holding the shared pointer keeps this snapshot alive when a rebuild swaps in another one
    // during the lookups.
    const std::shared_ptr<const EchoKeyMap> map = CurrentEchoKeyMap().load();
    const int32_t a = map->inputMap[size_t(inputChannel)];
    const int32_t b = map->outputMap[size_t(outputChannel)];
    if (a == kThruNoMap || b == kThruNoMap)
        return key;
    const uint16_t type = GetPercussionNoteTypeForKey(a, key);
    if (type == 0)
        return key;
    const auto keys = map->noteTypeKeys.find(b);
    if (keys == map->noteTypeKeys.end())
        return key;
    const auto found = keys->second.find(type);
    return found == keys->second.end() ? key : found->second;
}

void LoadThruSettings()
{
    SetThruChannelMode(GetSettingInt(kThruModeSetting, kThruOff));
}

void SaveThruSettings()
{
    // Only the mode is written; the two tables and the fixed channel are not.
    SetSettingInt(kThruModeSetting, GetThruChannelMode());
}

extern "C" STVHOST_API int QMCB_GetEchoPacket(MIDIPACKET* packet)
{
    if (packet == nullptr || packet->status >= 0xF0 || packet->virtChannel == 0xFFFF)
        return 0;
    // Kept aside because virtChannel is overwritten next, while the key translation needs both
    // channels.
    const int16_t input = int16_t(packet->virtChannel);
    const int16_t output = GetThruOutputChannel(input);
    packet->virtChannel = uint16_t(output);
    const uint8_t kind = uint8_t(packet->status & 0xF0);
    // Masking the channel nibble lets status 0x93 count as 0x90. A controller such as 0xB3 is left
    // out, as its first data byte is not a key.
    if (kind == 0x90 || kind < 0x90)
        packet->data[0] = TranslateEchoKey(packet->data[0], input, output);
    return 0;
}
