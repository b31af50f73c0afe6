// The measure selection extended from the keyboard: Shift with Page Up/Down,
// Home/End and the arrow keys moves one edge of the current selection by a
// slot, an entry or (with Ctrl) a whole measure, following the selection's
// extension anchors. The highlight is taken off before and drawn after.
#pragma once

#include <cstdint>

struct EREGION;
struct TM_KEYDOWN_DATA;

// Key codes: 0x10000 plus the virtual key.
enum : uint32_t {
    kSelectKeyPageUp = 65569,
    kSelectKeyPageDown = 65570,
    kSelectKeyEnd = 65571,
    kSelectKeyHome = 65572,
    kSelectKeyLeft = 65573,
    kSelectKeyUp = 65574,
    kSelectKeyRight = 65575,
    kSelectKeyDown = 65576,
};

// Only with Shift held and a selection; false for other keys.
bool KeyboardExtendSelection(const TM_KEYDOWN_DATA& key);
// The change itself on a region (no highlight, not stored); false for a key
// it does not handle. `optionA` admits placeholder slots at the top.
bool ExtendRegionByKey(EREGION& region, uint32_t keyCode, bool byMeasure, bool optionA);
// Start at measure 1's pickup start and end at the end of the last measure.
bool RegionCoversWholePiece(const EREGION& region);
