/*
 * Draws a staff's lines around the middle of a rectangle, or with a null context only works out
 * where the top line would fall.
 */
#include "stv/dialogs/staff_sample.h"

#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "win32/wingdi.h"

namespace {

constexpr int16_t kPlainStaffLines = 5;
constexpr int16_t kMostStaffLines = 32;

}  // namespace

int32_t DrawStaffSample(HDC dc, const RECT& rect, int16_t staff, int32_t percent)
{
    const StaffSpec spec(staff ? staff : 1);
    int16_t lines = spec.GetStaffLines();
    if (lines < 1 || lines > kMostStaffLines)
        lines = kPlainStaffLines;
    const int32_t space = GlobalGState.VvpuToDevY(kStaffSampleSpaceVvpu) * percent / 100;
    // Five lines with a space of 10 span 40, so a middle of 100 puts the top line at 80.
    const int32_t top = (rect.top + rect.bottom) / 2 - (lines - 1) * space / 2;
    if (!dc)
        return top;
    for (int32_t i = 0; i < lines; ++i) {
        MoveToEx(dc, rect.left, top + i * space, nullptr);
        LineTo(dc, rect.right, top + i * space);
    }
    return top;
}
