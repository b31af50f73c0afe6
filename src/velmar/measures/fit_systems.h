// Squeezing a score vertically until no page's systems overflow it and no
// page that has a successor stays less than three quarters full: the system
// scaling and the staff distances shrink a step at a time, taking turns,
// within one undo step.
#pragma once

#include <cstdint>

struct PageSpec;

constexpr int32_t kUndoFitSystems = 55062;
// A page with a following page is filled to at least this share.
constexpr int32_t kFitPageFillPercent = 75;
constexpr int16_t kFitMinimumSystemPercent = 25;
constexpr int32_t kFitMinimumStaffGap = 160;
constexpr int32_t kFitStaffGapStep = 4;
constexpr int32_t kFitStepLimit = 1000;

// Whether anything had to be fitted (and was changed).
bool FitSystems();
// True when the distances of the score's staves cannot shrink any further
// (or the document does not allow it); false when they were shrunk.
bool AdjustStaffSpace();

// The steps of FitSystems, open for tests.
namespace fit_systems {
// True when the page still needs work; the page number moves past pages
// without systems.
bool FitPage(int16_t& page, bool changed);
bool CheckPage(const PageSpec& spec, int16_t& page, int32_t space, int32_t limit, int32_t& last, bool final);
// Moves the first system's top margin up a step, staying clear of page
// texts near the top; false when it cannot go further.
bool RaiseFirstSystem(int16_t page);
void RemoveSystemSpace(int16_t page);
// True when the scaling reached its minimum.
bool ShrinkSystemScaling(int16_t page);
void RelayoutFrom(int16_t page);
// The number of steps the last FitSystems took.
int32_t LastStepCount();
}  // namespace fit_systems
