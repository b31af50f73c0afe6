// Renumbering the text repeat definitions that assignments point at, as
// library import and definition compaction need it.
#pragma once

#include <cstdint>

// Adds `delta` to the definition id of every text repeat assignment whose id
// is at least `fromId`, saving each; true when any changed.
bool ShiftTextRepeatDefReferences(int16_t fromId, int16_t delta);
