// The staves of a score as an ensemble: runs of adjacent staves of one
// instrument family form sections, soloists and section leaders are
// marked (they play louder), every staff starts the run at its base level,
// and the seating command places every staff in the stereo field from its
// instrument and its section.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/settings/staff_playback_attributes.h"
#include "win32/wintypes.h"

namespace kinetica {

constexpr int16_t kPanCentre = 64;

// Sections and marks of a whole staff list (slots 1..n); the marks only
// with solo detection.
void GroupSections(StaffAttributeTable& table, bool soloDetection);
// The pan (0 left, 127 right) of every staff of a grouped list; element 0
// unused.
std::vector<int16_t> SeatingPans(const StaffAttributeTable& table);

// The run's passes: the sections and marks into the first cell of every
// staff slot, then the region's ensemble marks and each slot's starting
// volume event.
bool GroupStaffSections();
bool MarkEnsembleAndStartLevels();
// The seating command: every staff's pan stored in the document.
bool AutoSeatStaves(HWND over);

// Plugs the dynamics and seating passes into the run and the seating
// command into the invocation.
void InstallEnsemblePasses();

}  // namespace kinetica
