// The continuous views' single endless system: from a first measure the
// measures are laid side by side at their stored widths (no justification),
// after the system-start items, with barlines, repeat signs and key and time
// changes; every measure's geometry goes into the view's tracker list, and,
// when drawing, the staves and the measures' contents are drawn.
//
// PageDrawer::DrawScrollSystem of the page drawer, taking the view's tracker
// list as its first argument.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class IMTREPORTLIST;
class StaffSystemInfo;

// The system spec of the continuous views of the score's own list.
constexpr int16_t kScrollScoreSystemSpec = -9;

// The system-drawing steps the walk goes through; the page drawer's system
// drawing provides them. Each draws (or only measures, with draw false) at x
// and answers the width it took; a missing step takes no room. The shown
// tests say whether a start or change item is there before it is drawn.
struct ScrollSystemSteps {
    int32_t (*startBarline)(StaffSystemInfo& system, int32_t x, bool draw) = nullptr;
    int32_t (*clefs)(StaffSystemInfo& system, int32_t x, bool draw) = nullptr;
    bool (*keyShown)(StaffSystemInfo& system, int16_t measure, bool change) = nullptr;
    int32_t (*keySigs)(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw) = nullptr;
    bool (*timeShown)(StaffSystemInfo& system, int16_t measure, bool change) = nullptr;
    int32_t (*timeSigs)(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw) = nullptr;
    // Forward and backward repeat widths of the measure alone (flags 2 for
    // the system's first measure).
    void (*repeatWidths)(int16_t measure, uint16_t flags, int32_t* forward, int32_t* backward) = nullptr;
    void (*repeatBars)(StaffSystemInfo& system, int16_t measure, int32_t x, int32_t width, uint16_t flags) = nullptr;
    int32_t (*closingBarline)(StaffSystemInfo& system, int16_t measure, int32_t x, bool backwardRepeat, bool last,
                              bool draw) = nullptr;
    // Every measure is placed and its staves drawn (drawing only): what goes
    // under the measures' contents, such as measure-attached smart shapes.
    void (*measuresPlaced)(StaffSystemInfo& system) = nullptr;
    // The measure's contents (entries, measure items), drawn only when visible.
    void (*measureContents)(StaffSystemInfo& system, int16_t measure, int32_t x, bool visible) = nullptr;
    // Once every measure's contents are drawn (drawing only): what the
    // measures collected across them, such as their ties.
    void (*measuresDone)(StaffSystemInfo& system) = nullptr;
};
void SetScrollSystemSteps(const ScrollSystemSteps& steps);
const ScrollSystemSteps& GetScrollSystemSteps();

// Tracker flags of the walk.
enum : uint16_t {
    kTrackerFirstMeasure = 0x100,
    kTrackerLastMeasure = 0x200,
    kTrackerDrawn = 0x800,
};

// Always true. With draw false it only measures and records geometry. A view
// percentage of 0 or less counts as 100. The update rectangle is in scaled
// page units; null means everything.
bool DrawScrollSystem(IMTREPORTLIST& list, int16_t first, const RECT* update, bool draw, uint16_t staffListId,
                      float percent);
