// Storing expression definitions and changing their marking category.
#pragma once

#include <cstdint>

#include "velmar/expressions/expression_defs.h"


// The 34 bytes under the id (incidents beyond them deleted); false for id 0
// or when nothing was stored.
bool SaveTextExprDef(const ExprDefWords& definition, uint16_t id);
bool SaveShapeExprDef(const ExprDefWords& definition, uint16_t id);
// Sets the category bits (0-13) of word 13, keeping bits 14-15; word 1 (the
// category-specific value) becomes 0 when the new category is of another
// type than the old one. `quick` skips that comparison.
void SetExprCategory(ExprDefWords& definition, uint16_t category, bool quick);
