// The values a run works with, derived once before it reads the score:
// pitch-bend spans of the preference set's bend range, ornament speeds in
// notes per minute, the shortest fermata, the emphasis levels; the grace
// lead of the document's playback options; and the swing the style leaves
// to the document. The services of the passes take their parameters from
// here and from the style record in effect.
#pragma once

#include <cstdint>

#include "kinetica/model/curves.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"

namespace kinetica {

// All divisions truncate toward zero.
struct WorkingSettings {
    int32_t bendPerHalfTone = 0;
    int32_t bendSpan115 = 0;  // 11.5 half tones, never capped
    int32_t bendSpan65 = 0;   // 6.5 half tones, at most a full bend
    int32_t bendSpan46 = 0;
    int32_t bendSpan21 = 0;
    int32_t bendHalf = 0;     // a quarter tone
    int32_t trillNotesPerMinute = 0;
    int32_t trillNotesPerMinuteSlow = 0;
    int32_t tremoloNotesPerMinute = 0;
    int32_t fermataMinTenths = 0;  // tenths of a second, at least 1
    int32_t autoExpressionLevel = 0;
    int32_t hairpinPairLevel = 0;
};

// The largest pitch-bend value.
constexpr int32_t kFullBend = 8191;
// The model's run flag: every grace note counts as leading in.
constexpr int16_t kRunFlagAllGracesLead = 0x1;
// The preference set's option bit: humanise rolls and trills.
constexpr int16_t kPrefHumaniseRolls = 0x0010;

WorkingSettings ComputeWorkingSettings(const PrefSettings& settings);
// The values of the run in progress (of the last derivation).
const WorkingSettings& Working();

// Before a run: the working values of the run's preference set, the
// never-show-messages flag on an engine-only host, the grace lead and its
// run flag from the document's playback options when they can be read,
// and the document's swing in place of a style swing of -1.
void DeriveWorkingSettings();

// What the services of the passes take, from the style in effect, the
// run's preference set and the working values.
CurveSettings RunCurveSettings();
OrnamentSpeeds RunOrnamentSpeeds();
uint32_t RunStyleOptions();
// The style's swing once derived (the document's when the style keeps it).
int16_t RunSwing();

// Installs the services a run's passes and its writer use: the working
// settings before the run, the string harmonics under the style's option,
// and the writer's span level and anticipation from the event lists.
void InstallRunServices();

}  // namespace kinetica
