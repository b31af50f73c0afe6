// The entry detail pass of the integrity check: details of entries that no
// longer exist go, and so do note details whose note the entry no longer has.
#pragma once

#include <cstdint>

struct IntegrityResults;
struct DataCheckState;

// Counts into the results' orphanDetails (once per tag and entry) and their
// eight note-detail counters; OD_STAT_CONTINUE or OD_STAT_CANCELLED.
int32_t CheckEntryDetails(IntegrityResults& results, DataCheckState& state);
