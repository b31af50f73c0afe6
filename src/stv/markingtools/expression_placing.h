// Placing measure expressions: one assignment on the clicked staff, or one
// per staff of the category's staff list tied into a group, each at the
// beat nearest the click, with its layer and its score-only or parts-only
// flag, inside one undo step.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

struct IMTRACKER;
struct MEASEXPRASSIGN;
struct ExprPlacement;

// What a placement made (zeroed before use).
struct ExprPlaceResult {
    int16_t reserved = 0;
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t group = 0;  // 0 until the first copy of a group is saved
    int16_t inci = -1;  // -1 when saving failed
    int16_t expressionId = 0;
};

// A staff whose copy could not be placed yet.
struct ExprAddStruct {
    int16_t staff = 0;
    uint8_t scoreOnly = 0;
    uint8_t partsOnly = 0;
};
static_assert(sizeof(ExprAddStruct) == 4);

// The undo text of a placement.
constexpr int32_t kPlaceExpressionUndoId = IDS_PLACE_EXPRESSION_UNDO;

// Places the expression at the page x (VVPU from the measure's start; for
// later staves, with `vdu`, as they stand) and the click's vertical page
// position. True when at least one assignment was saved.
bool PlaceExpression(int32_t vdu, int32_t pageX, int32_t vertical, const IMTRACKER& tracker, int16_t expressionId,
                     bool fromMetatool, bool isText, int32_t vertical0, int32_t vertical1, ExprPlaceResult* out,
                     bool keepVertical);
// One assignment into `assign` (cleared by the caller) for the staff: 0 the
// tracker's, -1 or -2 the first or last of its system, or a staff number.
bool PlaceExpressionOnStaff(int16_t expressionId, const IMTRACKER& tracker, bool isText, bool fromMetatool,
                            int32_t* vdu, int32_t* pageX, int32_t vertical, bool first, int32_t vertical0,
                            int32_t vertical1, ExprPlaceResult* out, int16_t staff, MEASEXPRASSIGN& assign,
                            bool keepVertical, bool noLayer);
// The layer (0-3) the assignment gets: the one layer the staff uses in the
// measure; -1 with `noLayer` or for none or several.
int16_t ChooseExpressionLayer(bool noLayer, int16_t staff, int16_t measure);

// The offsets of a new assignment corrected for automatic placement: the
// entries reported at its position (its layer, voice and grace index) move
// an automatically placed expression by all of them, its drawing by its own
// entry alone; the difference of the two automatic positions (CalcXPos,
// CalcYPos) goes into `horzVvpuOff` and `vertOff`. Nothing without entries.
void CorrectForAutomaticPlacement(MEASEXPRASSIGN& assign, const ExprPlacement& placement, const IMTRACKER& cell);

// The placed assignment (with a group id, every assignment of that group in
// the measure) drawn into the view at once: the staff measures that hold
// them are drawn again, which records the report objects hit testing needs.
// Assignments hidden in the current view (score only in a part, parts only
// in the score) are passed over.
void DrawPlacedExpression(const ExprPlaceResult& placement);
