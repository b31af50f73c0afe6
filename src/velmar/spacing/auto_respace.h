// Respacing after edits: music spacing by durations over measures, in the
// score and in every linked part that shows the edited staff, when the
// program's automatic music spacing is on; and the reset of manual offsets
// over a region.
#pragma once

#include <cstdint>

struct EREGION;

// The program option that switches automatic music spacing on.
constexpr int32_t kOptionAutoMusicSpacing = 222;

// Staff 0 means any staff. Answers the spacing result of the part that was
// current; 0 when automatic spacing is off.
uint16_t AutoRespaceMeasures(int16_t first, int16_t last, int16_t staff);
uint16_t AutoRespaceRegion(const EREGION& region);
uint16_t AutoRespaceAllMeasures();
uint16_t AutoRespaceMeasure(int16_t measure);

// Clears the manual offsets (of non-grace and/or grace entries) in the
// region's frames and saves the frames that changed.
void ResetManualOffsetsInRegion(const EREGION& region, bool nonGrace, bool grace);
