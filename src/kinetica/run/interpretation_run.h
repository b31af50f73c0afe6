// One interpretation run: the style and preferences first, then over the
// whole score up to the playback end measure (whatever is selected) the
// model is loaded, the passes run in their fixed order and the result is
// written, with a progress window that Esc cancels. The passes join the
// sequence as hooks; a pass without a hook is skipped.
#pragma once

#include <cstdint>

#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/staff_playback_attributes.h"

namespace kinetica {

// The passes of a run, in the order they run.
enum class Pass {
    LoadScore,
    IncorporateUserTempo,
    IncorporateUserControllers,
    GroupStaffSections,
    MarkEnsembleAndStartLevels,
    InterpretExpressionsAndTempo,
    PlaceArticulationVelocities,
    SendPitchBendRanges,
    FollowSoloDynamics,
    ClearStaleMutes,
    RestateTempoAtRepeats,
    InterpretFermatas,
    InterpretTempoChangeMarks,
    InterpretFinalBars,
    InterpretHarmonicCadences,
    BuildTempoMeasureIndex,
    SoftenAccompaniments,
    InterpretPedalMarkings,
    AutoPedal,
    RealizeOrnaments,
    InterpretGlissandiAndBends,
    StringHarmonics,
    ProcessTechniques,
    InterpretHairpins,
    ResendTechniqueControllers,
    AlignDottedRhythms,
    FinishNotes,
    MarkUnisonDoublings,
    ShapeNoteVelocityAndTiming,
    WritePerformanceData,
    Count
};

// A pass: false reports a cancel (where the run looks at the answer).
using PassHook = bool (*)();
void SetPassHook(Pass pass, PassHook hook);
PassHook GetPassHook(Pass pass);

// Fills the playback attributes of a staff slot (null: only the staff
// number, from the host).
using StaffAttributesReader = void (*)(int16_t slot, StaffPlaybackAttributes& out);
void SetStaffAttributesReader(StaffAttributesReader reader);

bool ApplyCurrentStyle();
bool ApplyInterpretationPasses();
void SetProgressStep(int32_t item);
bool ProgressTick(float amount);
// The progress window's opacity at a percentage: 0.40 at 0 and 100, 0.90
// at 50.
float ProgressOpacity(int32_t percent);
void ResetInterpretationModel(uint32_t flags);
void CleanCurrentMidiData(int32_t option);
bool DetectSharedMidiChannels();
int32_t EstimateNoteCount();
bool IsEscapeKeyDown();

// Dialog items of the progress window (106) and the message box (112).
constexpr int16_t kProgressDialog = 106;
constexpr int16_t kMessageDialog = 112;
constexpr int32_t kProgressBar = 1080;
constexpr int32_t kProgressPercent = 1081;
constexpr int32_t kProgressStepText = 1082;
constexpr int32_t kMessageText = 1085;
constexpr int32_t kMessageDontShow = 1116;
constexpr int32_t kProgressListString = 200;

}  // namespace kinetica
