/*
 * Holds the settings of a recording run and moves them to and from the program options array, and
 * decides which incoming continuous data is kept. The capture options are one shared object that
 * the rest of the code edits in place; the array sees them only when a Store function runs. The
 * continuous-data options work the other way: their program-wide object is reloaded from the array
 * at each request and writes itself back on each change. The packet filter draws on both, first
 * dropping tap and meter-key input and then testing kind and controller number.
 */
#include "stv/midifile/capturio_options.h"

#include <cstdio>

#include "velmar/options/quantize_settings.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/pitch_name.h"

namespace {

CaptureOptions g_captureOptions;

// Compares the full status byte, channel included, so a trigger on 0xB0 ignores 0xB1. The second
// data byte is not compared: with the default tap trigger, pedal down (64, 127) and pedal up (64,
// 0) both match.
bool MatchesCaptureControl(const MIDIPACKET& packet)
{
    const CaptureOptions& options = GetCaptureOptions();
    auto loose = [&](const CaptureTrigger& trigger) {
        if (packet.status != trigger.status)
            return false;
        // Only controllers and program changes carry a number in the first data byte. For pressure
        // or the wheel that byte is a changing value, so the status alone decides.
        const uint8_t kind = uint8_t(packet.status & 0xF0);
        if (kind == MIDI_CONTROLLER || kind == MIDI_PATCH_CHANGE)
            return packet.data[0] == trigger.data1;
        return true;
    };
    if (loose(options.tapTrigger))
        return true;
    // With the switch off, meter keys count as ordinary input and may be kept.
    if (options.meterKeysOn) {
        for (const CaptureTrigger& key : options.meterKeys) {
            if (loose(key))
                return true;
        }
    }
    return false;
}

}  // namespace

CaptureOptions& GetCaptureOptions()
{
    return g_captureOptions;
}

// Entries of the real-time transcription's share of the array; the click
// duration (61) lies between the first meter key and the second.
const int32_t kCaptureTriggerSlots[kCaptureTriggerRecords][kCaptureTriggerEntries] = {
    {72, 73, 74, 75, 76, 77},  // start trigger
    {78, 79, 80, 81, 82, 83},  // tap trigger
    {53, 54, 55, 56, 57, 58},  // meter keys
    {62, 63, 64, 65, 66, 67},
    {68, 69, 70, 71, 84, 85},
};

namespace {

// The record must be 0 to 4, as nothing checks it here; record 2 is meterKeys[0] and record 4 is
// meterKeys[2].
CaptureTrigger* CaptureTriggerRecord(CaptureOptions& options, int record)
{
    if (record == 0)
        return &options.startTrigger;
    if (record == 1)
        return &options.tapTrigger;
    return &options.meterKeys[record - 2];
}

}  // namespace

// Writes through the same slot table that loading reads, so the two stay in step. The array must
// reach at least index 85, the highest slot in the table.
void StoreCaptureTriggerOptions(int32_t* array)
{
    CaptureOptions& options = GetCaptureOptions();
    for (int record = 0; record < kCaptureTriggerRecords; ++record) {
        const CaptureTrigger& trigger = *CaptureTriggerRecord(options, record);
        const int32_t* slot = kCaptureTriggerSlots[record];
        array[slot[0]] = trigger.status;
        array[slot[1]] = trigger.data1;
        array[slot[2]] = trigger.data2;
        array[slot[3]] = trigger.beatLength;
        array[slot[4]] = trigger.subdivision;
        array[slot[5]] = trigger.setByMeterKey;
    }
    array[kOptionCaptureMeterKeysOn] = options.meterKeysOn ? 1 : 0;
}

void LoadCaptureTriggerOptions(const int32_t* array)
{
    CaptureOptions& options = GetCaptureOptions();
    for (int record = 0; record < kCaptureTriggerRecords; ++record) {
        const int32_t* slot = kCaptureTriggerSlots[record];
        // Filled aside, so that a rejected record leaves the current trigger whole instead of half
        // replaced. Meter keys skip both checks below, which lets a cleared key load as cleared.
        CaptureTrigger read;
        read.status = uint8_t(array[slot[0]]);
        read.data1 = uint8_t(array[slot[1]]);
        read.data2 = uint8_t(array[slot[2]]);
        read.beatLength = int16_t(array[slot[3]]);
        read.subdivision = int16_t(array[slot[4]]);
        read.setByMeterKey = int16_t(array[slot[5]] != 0 ? 1 : 0);
        // A start or tap trigger without a status byte (an entry never
        // written) would never match: the current one stays.
        if (record < 2 && read.status < 0x80)
            continue;
        if (record == 1 && (read.beatLength <= 0 || read.subdivision < 0))
            continue;
        *CaptureTriggerRecord(options, record) = read;
    }
    options.meterKeysOn = array[kOptionCaptureMeterKeysOn] != 0;
}

// The array must reach index 435. Each value stored here needs its counterpart in
// LoadCaptureRunOptions, under the same index and width.
void StoreCaptureRunOptions(int32_t* array)
{
    const CaptureOptions& options = GetCaptureOptions();
    array[kOptionCaptureClickBeats] = options.clickBeats ? 1 : 0;
    array[kOptionCapturePlayStaves] = options.playStaves ? 1 : 0;
    array[kOptionCaptureClickTempo] = int16_t(options.clickTempo);
    array[kOptionCaptureBeatSource] = options.beatSource;
    array[kOptionCaptureUseOwnTempo] = options.useOwnTempo ? 1 : 0;
    array[kOptionCaptureStartMode] = options.startMode;
    array[kOptionCaptureTieOver] = options.tieOver ? 1 : 0;
    array[kOptionCaptureRecordChannel] = int16_t(options.recordChannel);
    array[kOptionShowCaptureWindow] = options.showWindow ? 1 : 0;
    array[kOptionCaptureFollowMusic] = options.followMusic ? 1 : 0;
}

void LoadCaptureRunOptions(const int32_t* array)
{
    CaptureOptions& options = GetCaptureOptions();
    options.clickBeats = array[kOptionCaptureClickBeats] != 0;
    options.playStaves = array[kOptionCapturePlayStaves] != 0;
    options.useOwnTempo = array[kOptionCaptureUseOwnTempo] != 0;
    options.tieOver = array[kOptionCaptureTieOver] != 0;
    options.showWindow = array[kOptionShowCaptureWindow] != 0;
    options.followMusic = array[kOptionCaptureFollowMusic] != 0;

    // The cut to 16 bits comes before the sign test: an entry of 40000 becomes -25536 and leaves
    // the current tempo alone.
    const int16_t tempo = int16_t(array[kOptionCaptureClickTempo]);
    if (tempo >= 0)
        options.clickTempo = tempo == 0 ? 1 : tempo;
    const int32_t source = array[kOptionCaptureBeatSource];
    if (source >= kCaptureBeatsTappedOrClick && source <= kCaptureBeatsFollowPlayback)
        options.beatSource = source;
    const int32_t startMode = array[kOptionCaptureStartMode];
    if (startMode >= 0 && startMode <= 3)
        options.startMode = startMode;
    const int16_t channel = int16_t(array[kOptionCaptureRecordChannel]);
    if (channel >= 0 && channel <= 128)
        options.recordChannel = channel;
}

int16_t GetCaptureTempo()
{
    CaptureOptions& options = GetCaptureOptions();
    // Without its own tempo the run leaves clickTempo untouched, even at 0.
    if (!options.useOwnTempo)
        return GetPlaybackTempo();
    if (options.clickTempo == 0)
        options.clickTempo = 1;
    return int16_t(options.clickTempo);
}

CaptoContDataOptions& GetCaptoContDataOptions()
{
    // The ProgramWide tag selects the constructor that turns write-through on. Every caller shares
    // this one object, so a later call also refreshes what earlier references see.
    static CaptoContDataOptions options{CaptoContDataOptions::ProgramWide{}};
    options.ReadProgramOptions();
    return options;
}

// Assigns the fields directly and does not call Changed(), so reading never writes back to the
// array.
void CaptoContDataOptions::ReadProgramOptions()
{
    constexpr uint16_t known = kCaptureMask | kPressureMask | kPitchWheelMask | kProgramMask | kControllerMask |
                               kAllControllersMask;
    // Bits outside the six known masks are dropped: 0x145 reads as 0x05, capture and the pitch
    // wheel.
    flags = uint16_t(GetProgramOptionValue(kOptionCaptureContDataFlags)) & known;
    for (int k = 0; k < kControllers; ++k)
        controllers[k] = uint8_t(GetProgramOptionValue(kOptionCaptureControllers + k));
}

void CaptoContDataOptions::WriteProgramOptions() const
{
    SetProgramOptionValue(kOptionCaptureContDataFlags, flags);
    for (int k = 0; k < kControllers; ++k)
        SetProgramOptionValue(kOptionCaptureControllers + k, controllers[k]);
}

void CaptoContDataOptions::Init()
{
    Clear();
}

// Also runs from the default constructor. There programWide is still false, so making a plain
// object does not wipe the stored preferences.
void CaptoContDataOptions::Clear()
{
    flags = 0;
    for (uint8_t& controller : controllers)
        controller = kNoController;
    Changed();
}

bool CaptoContDataOptions::IsKindOn(uint8_t status) const
{
    const int16_t mask = KindMask(status);
    return mask != 0 && (flags & mask) != 0;
}

// A status without a mask, such as a note, changes nothing and writes nothing.
void CaptoContDataOptions::SetKind(uint8_t status, bool on)
{
    if (const int16_t mask = KindMask(status))
        SetBit(uint16_t(mask), on);
}

uint8_t CaptoContDataOptions::GetController(int index) const
{
    return index >= 0 && index < kControllers ? controllers[index] : kNoController;
}

void CaptoContDataOptions::SetController(int index, int value)
{
    if (index < 0 || index >= kControllers)
        return;
    // 255 is the mark for an empty slot, so it cannot be chosen as a controller; values outside a
    // byte empty the slot too.
    controllers[index] = value < 0 || value > 255 ? kNoController : uint8_t(value);
    Changed();
}

bool CaptoContDataOptions::HasController(int number) const
{
    for (uint8_t controller : controllers) {
        if (controller != kNoController && controller == number)
            return true;
    }
    return false;
}

int CaptoContDataOptions::CountControllers() const
{
    int count = 0;
    for (uint8_t controller : controllers)
        count += controller != kNoController ? 1 : 0;
    return count;
}

// For example, {7, none, 7, 1} becomes {7, 1, none, none}. The first occurrence sets the order.
void CaptoContDataOptions::CompactControllers()
{
    uint8_t packed[kControllers] = {kNoController, kNoController, kNoController, kNoController};
    int n = 0;
    for (uint8_t controller : controllers) {
        if (controller == kNoController)
            continue;
        bool seen = false;
        for (int k = 0; k < n; ++k)
            seen = seen || packed[k] == controller;
        if (!seen)
            packed[n++] = controller;
    }
    for (int k = 0; k < kControllers; ++k)
        controllers[k] = packed[k];
    Changed();
}

// The channel nibble is masked off, so 0xB3 gives the controller mask. Zero means the kind is not
// continuous data, and callers rely on that to refuse notes.
int16_t CaptoContDataOptions::KindMask(uint8_t status)
{
    switch (status & 0xF0) {
    case MIDI_CONTROLLER: return kControllerMask;
    case MIDI_PATCH_CHANGE: return kProgramMask;
    case MIDI_PRESSURE: return kPressureMask;
    case MIDI_PITCHWHEEL: return kPitchWheelMask;
    default: return 0;
    }
}

// The capture flag gates everything. A controller must then have its kind on and, unless all
// controllers are taken, its number among the chosen ones.
bool CaptoContDataOptions::IsCapturedKind(uint8_t status, uint8_t data1) const
{
    if (!IsFlagA())
        return false;
    bool result = (KindMask(status) & flags) != 0;
    const bool controller = (status & 0xF0) == MIDI_CONTROLLER;
    // Stays false when all controllers are taken, as the list is not consulted then. Controllers 0
    // and 32 in that case follow the program flag alone.
    bool chosen = false;
    if (controller && result && !IsFlagB()) {
        chosen = HasController(data1);
        result = chosen;
    }
    // A bank select belongs to the program change it prepares.
    if (controller && (data1 == 0 || data1 == 32))
        return chosen || (flags & kProgramMask) != 0;
    return result;
}

bool CaptoContDataOptions::IsCapturedPacket(const MIDIPACKET& packet) const
{
    // The control test applies to tapped runs only; otherwise the same pedal message is judged
    // like any other controller.
    if (IsFlagA() && GetCaptureOptions().IsTapMode() && MatchesCaptureControl(packet))
        return false;
    return IsCapturedKind(uint8_t(packet.status & 0xF0), packet.data[0]);
}

int32_t TempoValueForTickRate(const TempoDef& record, int16_t tickRate)
{
    if ((record.flags & kTempoDefRelative) || record.tickRate == 0 || record.tickRate == tickRate || tickRate == 0)
        return record.ratio;
    // Multiplies in 64 bits before dividing, so the product cannot overflow. A ratio of 1001 at
    // 480 ticks becomes 500 at 960. The test above also keeps a zero tick rate from reaching the
    // division.
    return int32_t(int64_t(record.ratio) * record.tickRate / tickRate);
}

int32_t SplitKeyFromName(const char* text)
{
    if (!text)
        return 60;
    const char* p = text;
    while (*p == ' ')
        ++p;
    // C gets its own test because an index of 0 does not count as a letter here. Text that is
    // null, blank or starts with anything but a pitch letter or digit gives 60 without being
    // parsed.
    const bool named = PitchLetterIndex(*p) != 0 || *p == 'C' || *p == 'c';
    const bool number = *p >= '0' && *p <= '9';
    if (!named && !number)
        return 60;
    const int32_t key = ParsePitchName(text);
    return key < 0 || key >= 128 ? 60 : key;
}

