#include "stv/dialogs/custom_line_sample.h"

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"

namespace {

// Segment kinds of a custom line's path.
constexpr int32_t kWholeSegment = 1;
constexpr int32_t kFirstSegment = 2;
constexpr int32_t kLastSegment = 3;
// Text slots the preview's modes leave out.
constexpr int32_t kFullMiddleSlot = 3;
constexpr int32_t kShortMiddleSlot = 4;

// One segment between two page points at the current scales; a level one
// keeps the first point's height.
void DrawSegmentFromTo(const CustomLine& line, const EPOINT& p, const EPOINT& q, int32_t kind, bool level)
{
    const float scales[2] = {100.0f, 100.0f};
    SHAPEDEF path;
    path.ClearLists();
    path.SetFloatData(true);
    AppendCustomLinePath(path, p, q, kind, scales, line, level);
    DrawSegmentPath(path, p, scales, 1, false, false);
}

// One segment level across device x from left to right at device y.
void DrawSegmentAcross(const CustomLine& line, int32_t left, int32_t right, int32_t deviceY, int32_t kind)
{
    const int32_t base = GlobalGState.GetDeviceYBase();
    const LONG y = GlobalGState.DevToVvpuY(base - deviceY);
    DrawSegmentFromTo(line, EPOINT{GlobalGState.DevToVvpuX(left), y}, EPOINT{GlobalGState.DevToVvpuX(right), y},
                      kind, true);
}

}  // namespace

void DrawCustomLineSample(const CustomLine& line, const RECT& client)
{
    const int32_t width = client.right - client.left;
    DrawSegmentAcross(line, client.left + width / 8, client.right - width / 8, (client.top + client.bottom) / 2,
                      kWholeSegment);
}

void DrawCustomLinePreview(const CustomLine& line, const RECT& rect, int32_t textMode)
{
    CustomLine shown = line;
    if (textMode == kCustomLinePreviewNoShortMiddle)
        shown.SetTextRef(kShortMiddleSlot, 0);
    else if (textMode == kCustomLinePreviewNoFullMiddle)
        shown.SetTextRef(kFullMiddleSlot, 0);
    GSTATE_SCALES scales;
    scales.CaptureWithScale(100.0f, true);
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(rect.bottom);
    const int32_t left = rect.left + kCustomLinePreviewInset;
    const int32_t right = rect.right - kCustomLinePreviewInset;
    if (shown.leftContTextID != 0) {
        const int32_t quarter = (rect.bottom - rect.top) / 4;
        DrawSegmentAcross(shown, left, right, rect.top + quarter, kFirstSegment);
        DrawSegmentAcross(shown, left, right, rect.bottom - quarter, kLastSegment);
    } else {
        DrawSegmentAcross(shown, left, right, (rect.top + rect.bottom) / 2, kWholeSegment);
    }
    GlobalGState.SetDeviceYBase(keptBase);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    scales.Restore();
}

void DrawCustomLineBetween(const CustomLine& line, const POINT& first, const POINT& second)
{
    // The device points are taken at the scale in force; the line itself is
    // drawn at 100 so its widths and dashes keep their page sizes.
    POINT from{};
    POINT to{};
    GlobalGState.PagePointToDev(first, from);
    GlobalGState.PagePointToDev(second, to);
    GSTATE_SCALES scales;
    scales.CaptureWithScale(100.0f, true);
    POINT p{};
    POINT q{};
    GlobalGState.DevPointToPage(from, p);
    GlobalGState.DevPointToPage(to, q);
    DrawSegmentFromTo(line, EPOINT{p.x, p.y}, EPOINT{q.x, q.y}, kWholeSegment, false);
    scales.Restore();
}
