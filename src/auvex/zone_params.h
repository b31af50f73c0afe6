// ZoneParams: the values of one sounding zone of a SoundFont preset, as the
// bank assembles them from its preset and instrument generators for one key
// and velocity; ZoneList: the (at most four) zones a note plays.
//
// The fields keep the order of the synthesiser's generator set; a generator
// number writes the field that GeneratorField names for it, and every number
// the set does not name writes the collector.
#pragma once

#include <cstdint>

#include "auvex/sf_modulators.h"

struct ZoneParams {
    // Address offsets until the sample is taken, then absolute indices.
    int32_t start = 0;
    int32_t end = 0;
    int32_t loopStart = 0;
    int32_t loopEnd = 0;
    float sampleRate = 0.0f;
    int32_t rootKey = 60;
    int32_t sampleModes = 0;  // bits 0-1: loop mode
    int32_t sampleLink = 0;   // not used
    int32_t sampleID = 0;
    int32_t coarseTune = 0;
    int32_t fineTune = 0;
    int32_t scaleTuning = 100;
    int32_t modLfoToPitch = 0;
    int32_t vibLfoToPitch = 0;
    int32_t modEnvToPitch = 0;
    int32_t initialFilterFc = 13500;
    int32_t initialFilterQ = 0;
    int32_t modLfoToFilterFc = 0;
    int32_t modEnvToFilterFc = 0;
    int32_t initialAttenuation = 0;
    int32_t modLfoToVolume = 0;
    int32_t chorusEffectsSend = 0;
    int32_t reverbEffectsSend = 0;
    int32_t pan = 0;
    int32_t delayModLFO = -12000;
    int32_t freqModLFO = 0;
    int32_t delayVibLFO = -12000;
    int32_t freqVibLFO = 0;
    int32_t delayModEnv = -12000;
    int32_t attackModEnv = -12000;
    int32_t holdModEnv = -12000;
    int32_t decayModEnv = -12000;
    int32_t sustainModEnv = 0;
    int32_t releaseModEnv = -12000;
    int32_t keynumToModEnvHold = 0;
    int32_t keynumToModEnvDecay = 0;
    int32_t delayVolEnv = -12000;
    int32_t attackVolEnv = -12000;
    int32_t holdVolEnv = -12000;
    int32_t decayVolEnv = -12000;
    int32_t sustainVolEnv = 0;
    int32_t releaseVolEnv = -12000;
    int32_t keynumToVolEnvHold = 0;
    int32_t keynumToVolEnvDecay = 0;
    int32_t exclusiveClass = 0;
    int32_t key = 0;       // the note's key
    int32_t velocity = 0;  // the note's velocity
    int32_t overridingRootKey = -1;
    int32_t pitchBase = 6000;  // cents
    int32_t startAddrsCoarseOffset = 0;
    int32_t endAddrsCoarseOffset = 0;
    int32_t startloopAddrsCoarseOffset = 0;
    int32_t endloopAddrsCoarseOffset = 0;
    int32_t collector = 0;  // every generator number the set does not name
    int32_t spare = 0;
    int32_t endOper = 0;
    // The float samples of the bank the zone plays from (none: silence).
    const float* sampleData = nullptr;
    int32_t sampleCount = 0;
    // The modulators the zone plays with: the defaults, the instrument's
    // and the preset's, composed.
    ModulatorList modulators;
};

// Generator numbers the bank and the voice read by name.
constexpr int32_t kGenKeyRange = 43;
constexpr int32_t kGenVelRange = 44;
constexpr int32_t kGenKeynum = 46;
constexpr int32_t kGenVelocity = 47;
constexpr int32_t kGenInstrument = 41;
constexpr int32_t kGenSampleID = 53;
// Operators above this are stored as kGenUnused, which nothing reads.
constexpr int32_t kGenLastKnown = 60;
constexpr int32_t kGenUnused = 42;

// The field a generator number writes; numbers outside 0-60 write the
// collector (sampleRate and the sample reference are never generators).
int32_t& GeneratorField(ZoneParams& zone, int32_t generator);
int32_t GeneratorField(const ZoneParams& zone, int32_t generator);

struct ZoneList {
    static constexpr int32_t kMaxZones = 4;
    int32_t count = 0;
    ZoneParams zones[kMaxZones];
};
