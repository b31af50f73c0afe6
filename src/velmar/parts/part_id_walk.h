// Walking the linked parts of the current document in id order.
//
// So far: the step over the part definitions that record code needs
// when it fills every part's copy of a record; counting, naming and
// creating parts wait for the linked-parts subsystem.
#pragma once

#include <cstdint>

// Advances `partId` to the next part definition after it (from the first
// when negative or 0); false when none is left.
bool GetNextPartID(int16_t& partId);
// The score, then every part definition, as one walk: a negative id steps
// to the score (0), the score to the first part.
bool StepToNextPartIncludingScore(int16_t& partId);
// The number of part definitions of the current document.
int32_t CountPartDefinitions();
