// Storing expression definitions, stepping over their ids, renumbering the
// assignments that name them and changing their marking category. Defined
// with the expressions (expressions/expression_def_store.cpp), which own
// the assignments and categories it changes.
#pragma once

#include <cstdint>

#include "velmar/records/expression_defs.h"


// The 34 bytes of the words under the id; what the definition keeps after
// them (a text definition's description from incident 3 on) stays. False for
// id 0 or when nothing was stored.
bool SaveTextExprDefWords(const ExprDefWords& definition, uint16_t id);
bool SaveShapeExprDefWords(const ExprDefWords& definition, uint16_t id);
// The description of a text definition: 97 bytes from incident 3, a
// terminated text cut to fit.
constexpr int16_t kTextExprDescriptionIncident = 3;
constexpr int32_t kTextExprDescriptionBytes = 97;
bool SaveTextExprDescription(uint16_t id, const char* description);
// Sets the category bits (0-13) of word 13, keeping bits 14-15; word 1 (the
// category-specific value) becomes 0 when the new category is of another
// type than the old one. `quick` skips that comparison.
void SetExprCategory(ExprDefWords& definition, uint16_t category, bool quick);

// The playback data list of an expression (text: other record 192, shape:
// 191; incidence 0): a count and up to five values. A stored count above 5
// reads as 5 and a negative one as 0, so nothing reads past the values.
constexpr uint16_t kTextExprPlayListTag = 192;
constexpr uint16_t kShapeExprPlayListTag = 191;
struct ExprPlaybackList {
    int16_t count = 0;
    int16_t values[5] = {};

    // Zeroed first; false when the record is missing.
    bool Load(uint16_t tag, uint16_t id);
    bool Save(uint16_t tag, uint16_t id) const;
    // Counts equal and the first `count` values equal.
    bool operator==(const ExprPlaybackList& other) const;
};
static_assert(sizeof(ExprPlaybackList) == 12);

// The next stored id of the definition record above `id` (forward; from 0
// the first) or below it (backward; from 0 the last) in the current part.
bool StepExprDefId(uint16_t tag, uint16_t& id, bool forward);
// Every measure expression assignment of a text (shape) expression whose id
// is at least `from` gets `delta` added to its id and is saved.
void RenumberTextExprAssigns(uint16_t from, int32_t delta);
void RenumberShapeExprAssigns(uint16_t from, int32_t delta);
// After a definition's placement changed: when the two placements are not
// both beat-positioned the assignments lose their measure position, when the
// horizontal modes differ their horizontal offset, when the vertical modes
// differ their vertical offset. Only assignments of the expression `id` of
// that kind are touched.
void ResetAssignmentsOfChangedDefinition(const ExprDefWords& before, const ExprDefWords& after, uint16_t id);
void ResetAssignmentsOfChangedShapeDefinition(const ExprDefWords& before, const ExprDefWords& after, uint16_t id);
