// Everything the run does to the tempo becomes tempo points of the model:
// one routine turns a change of tempo into a staircase of points, and the
// shapes built with it slow into and out of fermatas, breaths, caesuras and
// final bars, realise accelerando and ritardando marks, and broaden the
// harmonic cadences of small scores. Tempos are counts of eighth notes per
// minute (beat unit 512).
#pragma once

#include <cstdint>

namespace kinetica {

// The style values and preference values the shaping reads.
struct TempoShapingSettings {
    int16_t rubato = 0;  // "% Rubato"
    int16_t mood = 0;    // "% Mood", the spread of the random share
    int16_t optionBits = 0x7BFC;
    int16_t fermataMinDuration = 160;
};
// Preference option bits read here.
constexpr int16_t kPrefFixedTempo = 0x400;            // do not randomise the tempo
constexpr int16_t kPrefRitardandoIntoFermata = 0x2000;  // slow down before a fermata

// The values of the run: the style in effect and the run's preference set.
TempoShapingSettings CurrentTempoShapingSettings();

// Flags of a ramp request.
constexpr int32_t kRampIntoHold = 0x80;
constexpr int32_t kRampCaesuraHold = 0x40;
constexpr int32_t kRampFixedHold = 0x1000;
constexpr int32_t kRampFermataHold = 0x2000;
constexpr int32_t kRampBreathHold = 0x4000;
// Flags of the points and marks.
constexpr uint16_t kPointRamp = 0x8;
constexpr uint16_t kPointRestore = 0x20;
constexpr int32_t kCellHasRampPoint = 0x1000000;
constexpr int32_t kCellTempoChangeRealised = 0x4000000;
constexpr int16_t kMarkAccelerando = 63;
constexpr int16_t kMarkRitardando = 64;
constexpr int16_t kMarkATempo = 73;
constexpr uint16_t kMarkPoco = 0x80;
constexpr uint16_t kMarkMolto = 0x100;
constexpr uint16_t kMarkNoRestore = 0x200;

struct TempoRampRequest {
    int16_t startMeasure = 0;
    int32_t startPosition = 0;
    int32_t startTempo = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    int32_t endTempo = 0;
    int16_t holdLength = 0;  // VDU
    int16_t kindValue = 0;   // copied into every point: the text-tempo parameter
    int32_t note = 0;        // the note of a breath or caesura
    int32_t flags = 0;
};

void BuildTempoRamp(const TempoRampRequest& request, const TempoShapingSettings& settings);

// The accelerando, ritardando and a-tempo marks of the mark list.
void InterpretTempoChangeMarks(const TempoShapingSettings& settings);

// Kinds of held points.
constexpr int16_t kHoldFermata = 1;
constexpr int16_t kHoldBreath = 2;
constexpr int16_t kHoldCaesura = 4;
constexpr int16_t kHoldFinalBar = 0x20;

// Slows into the fermata, breath or caesura at (measure, position), holds
// it `holdLength` VDU and restores the tempo at `restorePosition`.
void FermataTempo(int16_t measure, int32_t position, int16_t holdLength, int32_t restorePosition, int32_t note,
                  int16_t kind, const TempoShapingSettings& settings);
// Shortens the note before a breath or caesura, or at a final bar.
void ShortenForBreath(int32_t note, int16_t kind, const TempoShapingSettings& settings);
// The ritardando into a final bar; returns its end tempo.
int32_t FinalBarRitardando(int16_t measure, int16_t finalLevel, int32_t endPosition, int16_t holdLength,
                           int16_t kindValue, const TempoShapingSettings& settings);

// Broadens the bass's falls of a fifth and rises of a fourth (and the
// reverse) in regions of at most three staves.
void InterpretHarmonicCadences(const TempoShapingSettings& settings);
// Types of cadence: 1 full close, 2 half close, 3 a close right after one.
void CadenceRitardando(int16_t measure, int16_t type, const TempoShapingSettings& settings);

// The run's passes, with the run's settings.
bool TempoChangeMarksPass();
bool HarmonicCadencesPass();
// Plugs the passes into the run.
void InstallTempoShapingPasses();

}  // namespace kinetica
