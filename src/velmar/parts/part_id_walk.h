// Walking the linked parts of the current document in id order.
//
// Walks from 0 visit the linked parts only; a walk from -1 meets the
// score's definition first.
#pragma once

#include <cstdint>

// Advances `partId` to the next part definition after it (a negative id:
// the first of all, the score's when it has one); false, the id unchanged,
// when none is left.
bool GetNextPartID(int16_t& partId);
// The score, then every part definition, as one walk: a negative id steps
// to the score (0), the score to the first part.
bool StepToNextPartIncludingScore(int16_t& partId);
// The number of linked parts (the score not counted).
int32_t CountPartDefinitions();
