// Storing expression definitions and changing their marking category.
#pragma once

#include <cstdint>

#include "velmar/expressions/expression_defs.h"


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
