// The beginning of a staff as the dialogs that choose a clef, a key or a
// position show it: a clef, a key signature, a time signature and the five
// lines, drawn on the current graphics context (attached by the caller to
// the preview's device) at a size of the caller's.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class KeySpec;
struct TIMESIG;

// The parts of the preview.
enum : uint32_t {
    kStaffPreviewClef = 1,
    kStaffPreviewKey = 2,
    kStaffPreviewLines = 4,
    kStaffPreviewTimeSig = 8,
};

// Draws the parts asked for into the device rectangle at `size` percent; a
// missing key or time signature is left out. The graphics state's scales,
// displacement and device y base are as before afterwards.
void DrawStaffStartPreview(const RECT& rect, uint32_t parts, int16_t clef, const KeySpec* key, const TIMESIG* time,
                           int32_t size);
// The same with the clef, key and time signature in effect for the staff in
// the measure; staff 0 has clef 0.
void DrawStaffStartPreviewAt(const RECT& rect, uint32_t parts, int16_t staff, int16_t measure, int32_t size);
