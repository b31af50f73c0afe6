// SoundFont modulators: each takes a source (a MIDI controller or a note
// value bent through a curve), scales it by its amount and by a second,
// amount source, and adds the result to one generator of the zone it plays.
// A zone's list starts from the standard's default set; the instrument's
// own modulators replace identical defaults or join them, and the preset's
// add to them, as SoundFont 2.04 orders the levels. A linked modulator adds
// its output to the source of another modulator of its zone instead of to a
// generator.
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
// add to an identical instrument one without wrapping. `feeds` is, for a
// linked modulator, the position in its own list of the modulator whose
// source it feeds (-1: none, or a link that went nowhere).
struct ZoneModulator {
    uint16_t source = 0;
    uint16_t destination = 0;
    uint16_t amountSource = 0;
    uint16_t transform = 0;
    int32_t amount = 0;
    int32_t feeds = -1;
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
// The primary source of a modulator that other modulators feed.
constexpr uint16_t kSourceLink = 127;
// A destination with this bit names a modulator of the zone, not a generator.
constexpr uint16_t kLinkFlag = 0x8000;

// False for what the synthesiser cannot evaluate: unknown sources, curves
// or transforms, a link as the amount source, and destinations that are not
// sound parameters (sample numbers, ranges, addresses). A linked
// destination is usable; where it leads is checked when its zone's list is
// made.
bool IsUsable(uint16_t source, uint16_t destination, uint16_t amountSource, uint16_t transform);

// The SoundFont 2.04 default modulators: velocity to attenuation and to the
// cut-off, channel pressure and the modulation wheel to vibrato, CC 7 and
// CC 11 to attenuation, CC 10 to pan, CC 91 and CC 93 to the reverb and
// chorus sends, and the pitch wheel times its sensitivity to the pitch.
ModulatorList Defaults();
// Replaces an identical modulator (same source, destination and amount
// source) or appends; unusable ones are left out. Its position, or -1.
// A link it carries is copied as it is: MergeList translates links.
int32_t Supersede(ModulatorList& list, const ZoneModulator& m);
// Adds the amount to an identical modulator or appends; its position or -1.
int32_t AddRelative(ModulatorList& list, const ZoneModulator& m);
ZoneModulator FromStored(const SfModulator& m);
// One zone's stored modulators, in their order, as a list whose links are
// positions in it: a link to a modulator the zone lacks, or to one whose
// primary source is not the link source, is left out (the modulator adds
// nothing), as is one that would feed itself round a loop.
ModulatorList FromStoredZone(const SfModulator* stored, int32_t count);
// Merges `from` into `into` (superseding identical modulators, or adding
// their amounts when `relative`), its links moved to the merged positions.
void MergeList(ModulatorList& into, const ModulatorList& from, bool relative);
// A zone's list: the defaults, superseded by the instrument zone's
// modulators, with the preset zone's added.
ModulatorList Compose(const ModulatorList& instrument, const ModulatorList& preset);

// The source's value through its curve: 0..1 for a unipolar source, -1..1
// for a bipolar one. `none` is what the no-controller source gives; the
// link source gives 0 here (Sum gives it what its modulators feed).
double SourceValue(uint16_t source, const ChannelCopy& channel, int32_t key, int32_t velocity, double none);
// The sum of every modulator onto each target, in the target's units. A
// linked modulator's output, over the full span of an amount (32768), is
// added to the source value of the modulator it feeds, which then reads the
// sum of its feeds held to -1..1.
void Sum(const ModulatorList& list, const ChannelCopy& channel, int32_t key, int32_t velocity,
         double (&sums)[kTargets]);
// True when a modulator of the list reads the MIDI controller.
bool ReadsController(const ModulatorList& list, int32_t controller);

}  // namespace sf_modulators
