/*
 * Draws the start of a staff from left to right: the x answered by one symbol's draw call is where
 * the next begins, so a part left out takes no room. The variant for a staff and measure looks up
 * the clef, key and time signature, then hands them to the plain one.
 */
#include "stv/dialogs/staff_start_preview.h"

#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/layout/shown_clef.h"

namespace {

// A staff of four spaces, and the room before each symbol, VVPU.
constexpr int32_t kPreviewStaffHeight = 96;
constexpr int32_t kPreviewLineSpacing = 24;
constexpr int32_t kPreviewGap = 24;
// The symbols start this far inside the left edge, pixels.
constexpr int32_t kPreviewLeftInset = 2;

}  // namespace

void DrawStaffStartPreview(const RECT& rect, uint32_t parts, int16_t clef, const KeySpec* key, const TIMESIG* time,
                           int32_t size)
{
    if (size <= 0 || !GlobalGState.GetCurrentContext())
        return;
    // These two put the graphics state back when the function returns, so they must come before
    // the scale and offsets are changed.
    StGStateScales keptScales;
    StGStatePlacement keptPlacement;
    GlobalGState.SetScale(float(size), true, true);
    GlobalGState.SetFontScaling(float(size), false);
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);

    // Page y runs up from the device's top edge.
    int32_t x = GlobalGState.DevToVvpuX(rect.left + kPreviewLeftInset);
    const int32_t middle = -GlobalGState.DevToVvpuY((rect.top + rect.bottom) / 2);
    // The top line lies half the staff height above the middle, 96 / 2 = 48 VVPU, added because y
    // grows upward.
    const int32_t y = middle + kPreviewStaffHeight / 2;
    if (parts & kStaffPreviewClef)
        x = DrawClef(clef, 0, 0, 0, -1, x + kPreviewGap, y, 100, true, nullptr);
    // The key signature is given the clef even when the clef itself is not among the parts drawn.
    if ((parts & kStaffPreviewKey) && key)
        x = DrawKeySig(*key, clef, 0, 0, 0, false, x + kPreviewGap, y, false, true, 100, nullptr,
                       kPreviewLineSpacing, -1, nullptr);
    if ((parts & kStaffPreviewTimeSig) && time)
        x = time->Draw(0, 0, false, x + kPreviewGap, y, false, 100, kPreviewLineSpacing, -1, nullptr);
    if (parts & kStaffPreviewLines)
        DrawStaffSegment(y, GlobalGState.DevToVvpuX(rect.left), GlobalGState.DevToVvpuX(rect.right));
}

void DrawStaffStartPreviewAt(const RECT& rect, uint32_t parts, int16_t staff, int16_t measure, int32_t size)
{
    int16_t clef = 0;
    // Staff 0 skips only the clef lookup; its key and time signature are still loaded.
    if (staff != 0)
        clef = GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
    KeySpec key;
    key.LoadForStaffMeas(staff, measure, true);
    TIMESIG time;
    time.LoadForMeasure(measure);
    DrawStaffStartPreview(rect, parts, clef, &key, &time, size);
}
