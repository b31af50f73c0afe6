// SoundFont modulators: each takes a source (a MIDI controller or a note
// value bent through a curve), scales it by its amount and by a second,
// amount source, and adds the result to one generator of the zone it plays.
// A zone's list starts from the standard's default set; the instrument's
// own modulators replace identical defaults or join them, and the preset's
// add to them, as SoundFont 2.04 orders the levels.
#pragma once

#include <cstdint>

struct ChannelCopy;

// As stored in the bank's pmod and imod lists.
struct SfModulator {
    uint16_t source = 0;
    uint16_t destination = 0;
    int16_t amount = 0;
    uint16_t amountSource = 0;
    uint16_t transform = 0;
};

// One modulator of a zone; the amount is wide so that a preset's amount can
// add to an identical instrument one without wrapping.
struct ZoneModulator {
    uint16_t source = 0;
    uint16_t destination = 0;
    uint16_t amountSource = 0;
    uint16_t transform = 0;
    int32_t amount = 0;
};

struct ModulatorList {
    // A bank with more modulators on one zone keeps its first ones.
    static constexpr int32_t kMaxModulators = 32;
    int32_t count = 0;
    ZoneModulator items[kMaxModulators];
};

namespace sf_modulators {

// Generator numbers 0-60 take modulator sums; 59, which no bank stores as a
// generator, is the pitch in cents the pitch wheel's default modulator moves.
constexpr int32_t kTargets = 61;
constexpr int32_t kGenInitialPitch = 59;

// Sources the default set reads, as the standard encodes them.
constexpr uint16_t kSourceNone = 0;

// False for what the synthesiser cannot evaluate: linked modulators,
// unknown sources, curves or transforms, and destinations that are not
// sound parameters (sample numbers, ranges, addresses).
bool IsUsable(uint16_t source, uint16_t destination, uint16_t amountSource, uint16_t transform);

// The SoundFont 2.04 default modulators: velocity to attenuation and to the
// cut-off, channel pressure and the modulation wheel to vibrato, CC 7 and
// CC 11 to attenuation, CC 10 to pan, CC 91 and CC 93 to the reverb and
// chorus sends, and the pitch wheel times its sensitivity to the pitch.
ModulatorList Defaults();
// Replaces an identical modulator (same source, destination and amount
// source) or appends; unusable ones are left out.
void Supersede(ModulatorList& list, const ZoneModulator& m);
// Adds the amount to an identical modulator or appends.
void AddRelative(ModulatorList& list, const ZoneModulator& m);
ZoneModulator FromStored(const SfModulator& m);
// A zone's list: the defaults, superseded by the instrument zone's
// modulators, with the preset zone's added.
ModulatorList Compose(const ModulatorList& instrument, const ModulatorList& preset);

// The source's value through its curve: 0..1 for a unipolar source, -1..1
// for a bipolar one. `none` is what the no-controller source gives.
double SourceValue(uint16_t source, const ChannelCopy& channel, int32_t key, int32_t velocity, double none);
// The sum of every modulator onto each target, in the target's units.
void Sum(const ModulatorList& list, const ChannelCopy& channel, int32_t key, int32_t velocity,
         double (&sums)[kTargets]);
// True when a modulator of the list reads the MIDI controller.
bool ReadsController(const ModulatorList& list, int32_t controller);

}  // namespace sf_modulators
