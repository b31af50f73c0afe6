/*
 * Turns a generator number into the ZoneParams field that holds its value, through a table of
 * member pointers indexed by the number itself. Both public accessors share one lookup, so a write
 * and a later read of the same number meet in the same field. Numbers without a field of their own
 * share the collector, so a caller can store a generator without checking its number first, but
 * must not expect to read that value back reliably.
 */
#include "auvex/zone_params.h"

namespace {

using Field = int32_t ZoneParams::*;

// Generator numbers 0-60 of the SoundFont 2 format onto the zone's fields.
constexpr Field kGeneratorFields[kGenLastKnown + 1] = {
    &ZoneParams::start,                       // 0 startAddrsOffset
    &ZoneParams::end,                         // 1 endAddrsOffset
    &ZoneParams::loopStart,                   // 2 startloopAddrsOffset
    &ZoneParams::loopEnd,                     // 3 endloopAddrsOffset
    &ZoneParams::startAddrsCoarseOffset,      // 4
    &ZoneParams::modLfoToPitch,               // 5
    &ZoneParams::vibLfoToPitch,               // 6
    &ZoneParams::modEnvToPitch,               // 7
    &ZoneParams::initialFilterFc,             // 8
    &ZoneParams::initialFilterQ,              // 9
    &ZoneParams::modLfoToFilterFc,            // 10
    &ZoneParams::modEnvToFilterFc,            // 11
    &ZoneParams::endAddrsCoarseOffset,        // 12
    &ZoneParams::modLfoToVolume,              // 13
    &ZoneParams::collector,                   // 14
    &ZoneParams::chorusEffectsSend,           // 15
    &ZoneParams::reverbEffectsSend,           // 16
    &ZoneParams::pan,                         // 17
    &ZoneParams::collector,                   // 18
    &ZoneParams::collector,                   // 19
    &ZoneParams::collector,                   // 20
    &ZoneParams::delayModLFO,                 // 21
    &ZoneParams::freqModLFO,                  // 22
    &ZoneParams::delayVibLFO,                 // 23
    &ZoneParams::freqVibLFO,                  // 24
    &ZoneParams::delayModEnv,                 // 25
    &ZoneParams::attackModEnv,                // 26
    &ZoneParams::holdModEnv,                  // 27
    &ZoneParams::decayModEnv,                 // 28
    &ZoneParams::sustainModEnv,               // 29
    &ZoneParams::releaseModEnv,               // 30
    &ZoneParams::keynumToModEnvHold,          // 31
    &ZoneParams::keynumToModEnvDecay,         // 32
    &ZoneParams::delayVolEnv,                 // 33
    &ZoneParams::attackVolEnv,                // 34
    &ZoneParams::holdVolEnv,                  // 35
    &ZoneParams::decayVolEnv,                 // 36
    &ZoneParams::sustainVolEnv,               // 37
    &ZoneParams::releaseVolEnv,               // 38
    &ZoneParams::keynumToVolEnvHold,          // 39
    &ZoneParams::keynumToVolEnvDecay,         // 40
    &ZoneParams::collector,                   // 41 instrument
    &ZoneParams::collector,                   // 42
    &ZoneParams::collector,                   // 43 keyRange
    &ZoneParams::collector,                   // 44 velRange
    &ZoneParams::startloopAddrsCoarseOffset,  // 45
    &ZoneParams::collector,                   // 46 keynum
    &ZoneParams::collector,                   // 47 velocity
    &ZoneParams::initialAttenuation,          // 48
    &ZoneParams::collector,                   // 49
    &ZoneParams::endloopAddrsCoarseOffset,    // 50
    &ZoneParams::coarseTune,                  // 51
    &ZoneParams::fineTune,                    // 52
    &ZoneParams::sampleID,                    // 53
    &ZoneParams::sampleModes,                 // 54
    &ZoneParams::collector,                   // 55
    &ZoneParams::scaleTuning,                 // 56
    &ZoneParams::exclusiveClass,              // 57
    &ZoneParams::overridingRootKey,           // 58
    &ZoneParams::collector,                   // 59
    &ZoneParams::endOper,                     // 60
};

// Yields a usable member pointer for every int32_t: 8 gives initialFilterFc, 60 gives endOper,
// while -1 and 61 give the collector.
Field FieldOf(int32_t generator)
{
    if (generator < 0 || generator > kGenLastKnown)
        return &ZoneParams::collector;
    // The number is the index, with no offset, so the filler entries have to stay. Dropping the
    // one for 42 would still compile, but 47 would then write initialAttenuation and 60 would find
    // a null member pointer.
    return kGeneratorFields[generator];
}

}  // namespace

// The reference points into the zone and lives no longer than it does. Numbers that share the
// collector alias each other: storing 43 and then 44 leaves only the second value.
int32_t& GeneratorField(ZoneParams& zone, int32_t generator)
{
    return zone.*FieldOf(generator);
}

// Returns a copy, so a const zone cannot be changed through it. For a number without a field the
// result is whatever the collector holds at the moment, not a fixed 0.
int32_t GeneratorField(const ZoneParams& zone, int32_t generator)
{
    return zone.*FieldOf(generator);
}
