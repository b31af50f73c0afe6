/*
 * Turns channel messages into voices and renders them to stereo. NoteOn collects a preset's zones
 * from a bank, makes room under the voice limit and fills an inactive voice slot; the channel
 * setters store a value on the channel and, where sounding notes should follow, pass it to that
 * channel's voices. Note-offs and steals only mark a voice and tell its zones to finish.
 * RenderPart normally clears the active flag once no zone sounds, while FreeVoicesOf does so at
 * once when a bank's samples go. Rendering mixes the voices into shared buses, runs reverb and
 * chorus, then applies gain and DC blocking.
 */
#include "auvex/synth_engine.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

#include "auvex/synth_units.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/za_file.h"

namespace {

// Reverb at construction: type 3 at level 0.05; chorus: 28 ms base delay,
// 12 ms depth at 0.1 Hz, level 0.5.
constexpr int32_t kReverbType = 3;
constexpr float kReverbLevel = 0.05f;
constexpr float kChorusBaseDelay = 0.028f;
constexpr float kChorusDepth = 0.012f;
constexpr float kChorusRate = 0.1f;
constexpr float kChorusLevel = 0.5f;
// The whole mix's gain (-14 dB): a zone at full level, centred, comes out
// at 0.14 of its sample on each side, the level General MIDI banks are
// voiced for on the common SoundFont synthesisers; a dense song (many
// voices at full channel volume) peaks below -1 dBFS with it, without a
// limiter.
constexpr float kMasterGain = 0.2f;
// The DC blocker's corner.
constexpr double kDcCornerHz = 5.0;
// Even a requested length of 0 or less gives buses of eight samples, so the loop in RenderChunk
// advances on every pass.
constexpr int32_t kBusExtra = 8;
// The channel whose automatic bank is the percussion bank (of each 16).
constexpr int32_t kDrumChannel = 9;

// The keys a drum key cuts on a kit: up to three, -1 for none.
using KeyGroup = std::array<int32_t, 3>;
constexpr KeyGroup kNoGroup = {-1, -1, -1};

// A group is returned whole, with the struck key in it; CutExclusiveKeys skips that key and the -1
// fillers. Key 42 gives {42, 44, 46}, so striking it cuts 44 and 46.
KeyGroup DefaultGroup(int32_t key)
{
    static constexpr KeyGroup kGroups[] = {{29, 30, -1}, {42, 44, 46}, {71, 72, -1}, {73, 74, -1},
                                           {78, 79, -1}, {80, 81, -1}, {86, 87, -1}};
    for (const KeyGroup& g : kGroups) {
        if (std::find(g.begin(), g.end(), key) != g.end())
            return g;
    }
    return kNoGroup;
}

// The program number picks the kit's table, and a program without a case cuts nothing.
KeyGroup ExclusiveGroup(int32_t program, int32_t key)
{
    switch (program) {
    case 0: case 8: case 16: case 24: case 25: case 32: case 40:
        return DefaultGroup(key);
    // These groups work one way: key 41 cuts 40, but 40 has no case of its own and so leaves 41
    // ringing.
    case 4:
        switch (key) {
        case 37: return {36, 37, -1};
        case 41: return {40, 41, -1};
        case 45: return {44, 45, -1};
        case 55: return {53, 54, 55};
        case 58: return {56, 57, 58};
        case 60: return {59, 60, -1};
        case 61: return {59, 61, -1};
        case 68: return {67, 68, -1};
        case 69: return {67, 69, -1};
        default: return kNoGroup;
        }
    case 5:
        if (key >= 44 && key <= 46)
            return {44, 45, 46};
        return DefaultGroup(key);
    case 48:
        if (key >= 27 && key <= 29)
            return {27, 28, 29};
        // Key 30 is kept from DefaultGroup, whose pair 29/30 would let it cut 29, which on this
        // kit belongs with 27 and 28.
        if (key == 30 || key == 42 || key == 44 || key == 46)
            return kNoGroup;
        return DefaultGroup(key);
    case 56:
        if (key == 41 || key == 42)
            return {41, 42, -1};
        return kNoGroup;
    default:
        return kNoGroup;
    }
}

}  // namespace

// A stolen voice counts as zero from the moment it is marked, even while its zones are still
// active, so the budget in MakeRoom gains its zones at once.
int32_t SynthVoice::SoundingZones() const
{
    if (!active || stolen)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < zoneCount; ++i)
        n += zones[i].IsActive() ? 1 : 0;
    return n;
}

// The blocker's pole is 1 - 2 pi x 5 / rate, about 0.99929 at 44100 Hz. Taking the rate as at
// least 1000 there avoids a division by zero and keeps the pole at about 0.969 or above.
SynthEngine::SynthEngine(float sampleRate, int32_t length)
    : rate(sampleRate), busLength(std::max(length, 0) + kBusExtra), banks(size_t(kSlots)), channels(size_t(kChannels)),
      voices(new SynthVoice[size_t(kVoices)]), masterGain(kMasterGain),
      dcPole(float(1.0 - 2.0 * 3.14159265358979323846 * kDcCornerHz / std::max(double(sampleRate), 1000.0)))
{
    reverb.SetUp(kReverbType, rate);
    reverb.SetWetLevel(kReverbLevel);
    reverb.Clear();
    chorus.SetUp(kChorusBaseDelay, kChorusDepth, kChorusRate, rate);
    chorus.SetLevel(kChorusLevel);
    chorus.Clear();
    buses.Resize(busLength);
    for (int32_t v = 0; v < kVoices; ++v) {
        for (ZoneVoice& zone : voices[size_t(v)].zones)
            zone.Prepare(rate);
    }
}

// The channel must already be reduced, because it is compared with the reduced number NoteOn
// stored. Stolen and released voices are visited too, as they stay active until a render finds
// them finished.
template <typename F>
void SynthEngine::ForChannelVoices(int32_t channel, F f)
{
    for (int32_t v = 0; v < kVoices; ++v) {
        SynthVoice& voice = voices[size_t(v)];
        if (voice.active && voice.channel == channel)
            f(voice);
    }
}

// Does nothing when the channel has no preset or no zone answers the key and velocity. If all 64
// slots are active the note is dropped: stealing lowers the zone count but does not free a slot
// before the next render.
void SynthEngine::NoteOn(int32_t channel, int32_t key, int32_t velocity)
{
    const int32_t c = Reduce(channel);
    const SynthChannel& ch = channels[size_t(c)];
    if (ch.presetIndex < 0 || ch.slot < 0 || ch.slot >= kSlots)
        return;
    ZoneList zones;
    if (banks[size_t(ch.slot)].CollectZones(&banks[0], ch.presetIndex, key, velocity, zones) <= 0)
        return;
    // Cutting comes before MakeRoom, so that the zones of the cut keys no longer count and fewer
    // other voices need to be stolen.
    if (exclusiveKeys)
        CutExclusiveKeys(c, key);
    MakeRoom(zones.count);
    for (int32_t v = 0; v < kVoices; ++v) {
        SynthVoice& voice = voices[size_t(v)];
        if (voice.active)
            continue;
        // Copies only the ChannelCopy part of the channel. The voice keeps these values when the
        // channel later changes preset or tuning.
        voice.values = ch;
        // A used slot still carries the flags of its last note; a leftover stolen flag would hide
        // the new note from the zone count and from MakeRoom.
        voice.stolen = voice.keyUp = voice.heldByPedal = voice.released = voice.pastAttack = 0;
        voice.zoneCount = std::min(zones.count, SynthVoice::kMaxZones);
        voice.channel = c;
        voice.key = key;
        // Rated silent until the first render measures it. While its key stays down, the cleared
        // flags still hold it back to the last pass of MakeRoom.
        voice.loudness = -synth_units::kSilentCentibels;
        for (int32_t z = 0; z < voice.zoneCount; ++z) {
            voice.zones[z].SetChannel(voice.values);
            voice.zones[z].Start(zones.zones[z]);
        }
        voice.active = 1;
        // With the pedal already down the note is held from its start, so its NoteOff only records
        // that the key is up and SetSustain releases it later.
        if (ch.sustain)
            voice.heldByPedal = 1;
        return;
    }
}

// Starts the release but leaves the voice active, so its tail goes on rendering. Callers test the
// released flag first, so that a tail is not released a second time.
void SynthEngine::ReleaseVoice(SynthVoice& voice)
{
    for (int32_t z = 0; z < voice.zoneCount; ++z)
        voice.zones[z].Release();
    voice.released = 1;
}

// Reaches every voice of the key, so one note-off ends all overlapping strikes of it.
void SynthEngine::NoteOff(int32_t channel, int32_t key, int32_t /*velocity*/)
{
    ForChannelVoices(Reduce(channel), [&](SynthVoice& voice) {
        if (voice.key != key)
            return;
        voice.keyUp = 1;
        if (!voice.heldByPedal && !voice.released)
            ReleaseVoice(voice);
    });
}

// Searches until a preset is found, and stores the bank, program and slot that matched rather than
// those asked for. Slot 3, bank 128, program 8 tries program 8 in slot 3, then program 0 in slot
// 3, then program 0 in slot 0. Other banks keep their program and fall back only from the slot to
// slot 0.
bool SynthEngine::ProgramChange(int32_t channel, int32_t program, int32_t slot, int32_t bank)
{
    if (slot == kAutomatic)
        slot = 0;
    if (bank == kAutomatic)
        bank = (channel & 15) == kDrumChannel ? kPercussionBank : 0;
    SynthChannel& ch = channels[size_t(Reduce(channel))];
    for (;;) {
        if (slot >= 0 && slot < kSlots) {
            const int32_t preset = banks[size_t(slot)].FindPreset(bank, program);
            if (preset >= 0) {
                ch.presetIndex = preset;
                ch.slot = slot;
                ch.bank = bank;
                ch.program = program;
                return true;
            }
        }
        if (bank == kPercussionBank && program != 0)
            program = 0;
        else if (slot != 0)
            slot = 0;
        else
            return false;
    }
}

// The value goes to three places: the channel for later notes, the voice's own copy, and each zone
// in use. A number outside 0-127 is ignored, while a value outside it is clamped.
void SynthEngine::SetController(int32_t channel, int32_t number, int32_t value)
{
    if (number < 0 || number > 127)
        return;
    const int32_t c = Reduce(channel);
    const uint8_t v = uint8_t(std::clamp(value, 0, 127));
    channels[size_t(c)].controllers[number] = v;
    ForChannelVoices(c, [&](SynthVoice& voice) {
        voice.values.controllers[number] = v;
        for (int32_t z = 0; z < voice.zoneCount; ++z)
            voice.zones[z].SetController(number, v);
    });
}

void SynthEngine::SetPressure(int32_t channel, int32_t value)
{
    const int32_t c = Reduce(channel);
    channels[size_t(c)].pressure = value;
    ForChannelVoices(c, [&](SynthVoice& voice) {
        voice.values.pressure = value;
        for (int32_t z = 0; z < voice.zoneCount; ++z)
            voice.zones[z].SetPressure(value);
    });
}

// Every voice of the channel receives the entry, whatever key it plays, so that each voice's table
// stays equal to the channel's.
void SynthEngine::SetKeyPressure(int32_t channel, int32_t key, int32_t value)
{
    if (key < 0 || key > 127)
        return;
    const int32_t c = Reduce(channel);
    const uint8_t v = uint8_t(std::clamp(value, 0, 127));
    channels[size_t(c)].keyPressure[key] = v;
    ForChannelVoices(c, [&](SynthVoice& voice) {
        voice.values.keyPressure[key] = v;
        for (int32_t z = 0; z < voice.zoneCount; ++z)
            voice.zones[z].SetKeyPressure(key, v);
    });
}

void SynthEngine::SetBend(int32_t channel, int32_t value)
{
    const int32_t c = Reduce(channel);
    channels[size_t(c)].bend = value;
    ForChannelVoices(c, [&](SynthVoice& voice) {
        voice.values.bend = value;
        for (int32_t z = 0; z < voice.zoneCount; ++z)
            voice.zones[z].SetBend(value);
    });
}

// Lifting the pedal releases only the voices whose key is already up; a key still down goes on
// sounding. Pressing it also marks voices in their release, but does not bring them back.
void SynthEngine::SetSustain(int32_t channel, bool down)
{
    const int32_t c = Reduce(channel);
    channels[size_t(c)].sustain = down ? 1 : 0;
    ForChannelVoices(c, [&](SynthVoice& voice) {
        if (voice.heldByPedal && !down) {
            voice.heldByPedal = 0;
            if (voice.keyUp && !voice.released)
                ReleaseVoice(voice);
        } else if (!voice.heldByPedal && down) {
            voice.heldByPedal = 1;
        }
    });
}

void SynthEngine::SetTuning(int32_t channel, int32_t cents)
{
    channels[size_t(Reduce(channel))].tuning = cents;
}

void SynthEngine::SetBendRange(int32_t channel, int32_t cents)
{
    channels[size_t(Reduce(channel))].bendRange = cents;
}

// Dropping the hold first releases notes even under a pressed pedal. The channel's own pedal state
// stays, so notes started afterwards are still held.
void SynthEngine::AllNotesOff(int32_t channel)
{
    ForChannelVoices(Reduce(channel), [&](SynthVoice& voice) {
        voice.heldByPedal = 0;
        voice.keyUp = 1;
        if (!voice.released)
            ReleaseVoice(voice);
    });
}

// Goes through the setters so that sounding voices follow, and lifting the pedal here can release
// held notes. Program, tuning and bend range stay as they are.
void SynthEngine::ResetControllers(int32_t channel)
{
    constexpr int32_t kModulationWheel = 1, kVolume = 7, kPan = 10, kExpression = 11;
    SetController(channel, kModulationWheel, 0);
    SetController(channel, kExpression, ChannelCopy::kFullVolume);
    SetSustain(channel, false);
    SetPressure(channel, 0);
    // Voices mirror the channel's table, so a zero entry needs no message; this spares up to 128
    // walks over the voices.
    for (int32_t key = 0; key < 128; ++key)
        if (channels[size_t(Reduce(channel))].keyPressure[key] != 0)
            SetKeyPressure(channel, key, 0);
    SetBend(channel, 0);
    SetController(channel, kVolume, ChannelCopy::kFullVolume);
    SetController(channel, kPan, ChannelCopy::kCentrePan);
}

void SynthEngine::SetReverb(int32_t parameter, int32_t value)
{
    reverb.SetControl(parameter, value, rate);
}

void SynthEngine::SetChorus(int32_t parameter, int32_t value)
{
    chorus.SetControl(parameter, value);
}

void SynthEngine::SilenceAll()
{
    for (int32_t v = 0; v < kVoices; ++v) {
        SynthVoice& voice = voices[size_t(v)];
        for (int32_t z = 0; z < voice.zoneCount; ++z)
            voice.zones[z].Reset();
    }
}

// Finds voices by where their sample pointers lie, not by their channel's slot, since a channel
// may have moved on while its old notes ring. One zone inside the range ends the whole voice. Must
// run before the bank is cleared, while the address range still stands.
void SynthEngine::FreeVoicesOf(const SoundFontBank& bank)
{
    const std::vector<float>& samples = bank.GetSamples();
    if (samples.empty())
        return;
    const float* first = samples.data();
    const float* last = first + samples.size();
    for (int32_t v = 0; v < kVoices; ++v) {
        SynthVoice& voice = voices[size_t(v)];
        if (!voice.active)
            continue;
        bool plays = false;
        for (int32_t z = 0; z < voice.zoneCount; ++z) {
            const float* data = voice.zones[z].GetParams().sampleData;
            plays = plays || (data != nullptr && data >= first && data < last);
        }
        if (!plays)
            continue;
        // Its zones would read the slot's freed samples: the voice ends now.
        for (ZoneVoice& zone : voice.zones)
            zone.Prepare(rate);
        // The slot is free at once, without waiting for a render to retire it.
        voice.active = 0;
        voice.zoneCount = 0;
        voice.stolen = voice.pastAttack = voice.released = 1;
        voice.keyUp = voice.heldByPedal = 0;
    }
}

// The old bank is unloaded before the file is opened, so a failed open also leaves the slot empty.
// The path is stored only after a good read, so a failed file is read again on the next call.
bool SynthEngine::LoadBank(int32_t slot, zaLib::zaFile& file)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    SoundFontBank& bank = banks[size_t(slot)];
    const std::string path = file.GetFullName().GetText();
    if (!bank.GetPath().empty() && bank.GetPath() == path)
        return true;
    UnloadBank(slot);
    if (!file.OpenRead())
        return false;
    bank.Clear();
    const bool read = bank.Read(file);
    if (read)
        bank.SetPath(path);
    else
        bank.Clear();
    file.Close();
    return read;
}

bool SynthEngine::UnloadBank(int32_t slot)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    // Slot 0 also counts as used by channels that never had a program change, as it is their
    // default. SilenceAll then ends the voices of every channel, not just those on this slot.
    const bool used = std::any_of(channels.begin(), channels.end(), [&](const SynthChannel& c) { return c.slot == slot; });
    if (used)
        SilenceAll();
    SoundFontBank& bank = banks[size_t(slot)];
    // Voices still playing from it (release tails of a channel that moved
    // on, ROM samples of other slots playing from slot 0) end now.
    FreeVoicesOf(bank);
    bank.Clear();
    bank.SetPath(std::string());
    return true;
}

// Applies only when the selected preset came from the percussion bank. The struck key itself is
// spared, so repeated strikes of one drum overlap.
void SynthEngine::CutExclusiveKeys(int32_t channel, int32_t key)
{
    const SynthChannel& ch = channels[size_t(channel)];
    if (ch.bank != kPercussionBank)
        return;
    for (int32_t other : ExclusiveGroup(ch.program, key)) {
        if (other >= 0 && other != key)
            KillKey(channel, other);
    }
}

// The voice stays active and renders until its zones end. Marking it released keeps a later
// note-off or pedal lift from releasing zones that were already killed.
void SynthEngine::Steal(SynthVoice& voice)
{
    voice.heldByPedal = 0;
    voice.stolen = voice.keyUp = voice.pastAttack = voice.released = 1;
    for (int32_t z = 0; z < voice.zoneCount; ++z)
        voice.zones[z].Kill();
}

void SynthEngine::KillKey(int32_t channel, int32_t key)
{
    ForChannelVoices(Reduce(channel), [&](SynthVoice& voice) {
        if (voice.key == key)
            Steal(voice);
    });
}

int32_t SynthEngine::CountSoundingZones() const
{
    int32_t n = 0;
    for (int32_t v = 0; v < kVoices; ++v)
        n += voices[size_t(v)].SoundingZones();
    return n;
}

// Steals nothing itself: a lower limit takes effect when the next note calls MakeRoom.
void SynthEngine::SetVoiceLimit(int32_t limit)
{
    voiceLimit = std::clamp(limit, kMinVoiceLimit, kMaxVoiceLimit);
}

// Steals whole voices, so it may free more than needed. With 46 zones sounding, 4 needed and a
// limit of 48 the excess is 2; stealing a voice of 3 zones brings it to -1 and ends the search.
void SynthEngine::MakeRoom(int32_t zonesNeeded)
{
    int32_t excess = CountSoundingZones() + zonesNeeded - voiceLimit;
    if (excess <= 0)
        return;
    std::array<int32_t, kVoices> candidates;
    int32_t count = 0;
    for (int32_t v = 0; v < kVoices; ++v) {
        if (voices[size_t(v)].active && !voices[size_t(v)].stolen)
            candidates[size_t(count++)] = v;
    }
    // Quietest first, by the loudness of the last render; equal voices keep their slot order.
    std::stable_sort(candidates.begin(), candidates.begin() + count,
                     [&](int32_t a, int32_t b) { return voices[size_t(a)].loudness < voices[size_t(b)].loudness; });
    constexpr int32_t kLastPass = 4;
    // Each pass widens the choice: released voices, then those held by the pedal alone, then those
    // past their attack, then whatever is left. A quiet note still in its attack thus outlives a
    // louder one in release.
    for (int32_t pass = 1; excess > 0 && pass <= kLastPass; ++pass) {
        for (int32_t i = 0; i < count && excess > 0; ++i) {
            SynthVoice& voice = voices[size_t(candidates[size_t(i)])];
            if (voice.stolen)
                continue;
            bool qualifies = voice.released != 0;
            if (pass >= 2)
                qualifies = qualifies || (voice.heldByPedal && voice.keyUp);
            if (pass >= 3)
                qualifies = qualifies || voice.pastAttack;
            if (pass >= kLastPass)
                qualifies = true;
            if (!qualifies)
                continue;
            // Counted before Steal, after which the voice reports zero and the excess would not
            // fall.
            const int32_t zones = voice.SoundingZones();
            Steal(voice);
            excess -= zones;
        }
    }
}

// Leaves a block of fewer than two channels untouched and stops at the block's capacity. With
// buses of 520 samples, 1200 frames render as 520, 520 and 160.
void SynthEngine::RenderChunk(AudioBufferSet& block, int32_t offset, int32_t n)
{
    if (block.GetChannelCount() < 2 || offset < 0)
        return;
    n = std::min(n, block.GetFrameCapacity() - offset);
    // A stretch longer than the buses renders as several chunks, so that no
    // bus is read or written past its end.
    while (n > 0) {
        const int32_t part = std::min(n, busLength);
        RenderPart(block, offset, part);
        offset += part;
        n -= part;
    }
}

// Envelopes and modulators are updated once per part, before its samples are rendered, so the
// part's length sets how finely they move.
void SynthEngine::RenderPart(AudioBufferSet& block, int32_t offset, int32_t n)
{
    chunkLength = n;
    buses.Clear(n);
    const float seconds = float(n) / rate;
    for (int32_t v = 0; v < kVoices; ++v) {
        SynthVoice& voice = voices[size_t(v)];
        if (!voice.active)
            continue;
        // Despite its name this ends as the smallest attenuation, that of the loudest zone: zones
        // at 120 and 300 cB give 120, hence a loudness of -120.
        int32_t quietest = synth_units::kMaxCentibels;
        bool sounding = false;
        bool pastAttack = true;
        for (int32_t z = 0; z < voice.zoneCount; ++z) {
            ZoneVoice& zone = voice.zones[z];
            if (!zone.IsActive())
                continue;
            zone.Update(seconds);
            // The update itself can end a zone, so it is asked again before it counts as sounding.
            if (!zone.IsActive())
                continue;
            sounding = true;
            quietest = std::min(quietest, std::clamp(zone.GetAmp().TermSum(), 0, synth_units::kMaxCentibels));
            const int32_t stage = zone.GetVolEnvelope().GetStage();
            if (stage == zaLib::SF_Envelope::kDelay || stage == zaLib::SF_Envelope::kAttack)
                pastAttack = false;
        }
        // This is where a finished or stolen voice gives its slot back to NoteOn.
        if (!sounding) {
            voice.active = 0;
            voice.zoneCount = 0;
            voice.released = voice.pastAttack = 1;
            continue;
        }
        voice.loudness = -quietest;
        // Only ever set here, so a voice once past its attack stays so until the slot starts a new
        // note.
        if (pastAttack)
            voice.pastAttack = 1;
        for (int32_t z = 0; z < voice.zoneCount; ++z) {
            if (voice.zones[z].IsActive())
                voice.zones[z].Render(buses, n);
        }
    }
    // The effects run after the voice loop because the send buses are complete only then, and
    // before left and right are read for the output.
    reverb.Process(buses, n);
    chorus.Process(buses, n);
    const float* sides[2] = {buses.left.data(), buses.right.data()};
    for (int32_t c = 0; c < 2; ++c) {
        float* out = block.GetChannel(c).GetData() + offset;
        const float* in = sides[c];
        // Silence stays silence: the blocker starts again after it rather
        // than ringing out an offset it no longer has.
        if (std::all_of(in, in + n, [](float v) { return v == 0.0f; })) {
            std::fill(out, out + n, 0.0f);
            dcIn[c] = dcOut[c] = 0.0f;
            continue;
        }
        float x1 = dcIn[c], y1 = dcOut[c];
        for (int32_t i = 0; i < n; ++i) {
            const float x = in[i] * masterGain;
            // A steady input makes x - x1 zero, so the output shrinks by the pole at each sample:
            // an offset of 0.2 at 44100 Hz gives 0.2, then about 0.19986, and so on towards zero.
            const float y = x - x1 + dcPole * y1;
            x1 = x;
            y1 = y;
            out[i] = y;
        }
        // The state carries over to the next part, so the filter runs on across chunk borders
        // without a jump.
        dcIn[c] = x1;
        // Denormals would slow what follows down.
        dcOut[c] = std::abs(y1) < 1e-20f ? 0.0f : y1;
    }
}
