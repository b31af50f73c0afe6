// The layout a new or changed linked part gets when the part list is written
// back, and the return of a part to the score: everything the part holds
// apart from the score is dropped so that its id leaves no stray records.
#pragma once

#include <cstdint>
#include <vector>

class SCPartDefinition;
struct BUSYPROGRESS;

// Undo text of copying the score's staff styles into a new part.
constexpr int32_t kUndoCopyStaffStylesToPart = 6031;

// On the current part: a new or modified part gets the new-part layout when
// `applyLayout`; a new part takes the score's staff styles and loses its new
// mark; the modified mark goes. The caller saves the definition. False only
// when the user broke off (the flags then stay).
bool ApplyStaffStylesAndSpacing(SCPartDefinition& definition, BUSYPROGRESS* progress, bool applyLayout);

// On the current part, from the new-part preferences: multimeasure rests,
// the spacing method, measures per system and systems spread on the pages.
void ApplyNewPartLayout();

// The systems of `measures` measures with `perSystem` each, as pairs of
// first and last measure; with `countRestAsOne` a multimeasure rest counts
// as one measure (`restEnd` answers the measure after the rest starting at
// a measure, 0 for none). The last measure is never grouped. Every step
// moves on by at least one measure, even over a damaged rest.
std::vector<std::pair<int16_t, int16_t>> PlanFittedSystems(int16_t measures, int16_t perSystem, bool countRestAsOne,
                                                           int16_t (*restEnd)(int16_t measure));

// Each part of `oldParts` whose definition is gone is returned to the score,
// one progress step each; false when the user broke off.
bool PurgeRemovedParts(const std::vector<int16_t>& oldParts, BUSYPROGRESS* progress);

// The part's shared items follow the score again in every field, its own
// records (staff lists, groups, page specs, beat charts, voicing ...) go and
// its measures take the default width and mode. Nothing for the score; the
// current part is kept.
void ResetPartToScore(int16_t part);

// Every note alteration of the current part that differs from the score
// follows the score again; answers false.
bool RelinkNoteAlterations();
