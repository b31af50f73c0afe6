/*
 * Draws the part of the score inside a device rectangle by turning that rectangle into page units
 * and handing it to a PageDrawer. Page view draws page by page, the other views draw one scroll
 * system. The scale pair and the current tracker list are global state that the drawing uses, so
 * both are set up before the drawer runs and put back before the call returns.
 */
#include "stv/tools/score_region_drawing.h"

#include <algorithm>

#include "velmar/reports/staff_tracker.h"
#include "stv/ui/music_view_services.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/util/erect.h"

namespace {

// Strict comparisons, so rectangles that only share an edge do not meet: a right of 100 against a
// left of 100 gives false.
bool ScoreRegionMeets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The device rectangle in page units (y up: top above bottom).
RECT ScoreRegionToPage(const RECT& device)
{
    POINT a{0, 0};
    POINT b{0, 0};
    GlobalGState.DevPointToPage(POINT{device.left, device.top}, a);
    GlobalGState.DevPointToPage(POINT{device.right, device.bottom}, b);
    // Sorting each axis after the conversion makes the result independent of the axis directions:
    // corners at y 200 and 500 give top 500 and bottom 200.
    return RECT{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

// Keeps the scale pair for the life of the object.
class ScoreRegionScaleScope {
public:
    // The initializers read the old pair before the body overwrites it.
    explicit ScoreRegionScaleScope(float percent)
        : keptScale(GlobalGState.GetScale()), keptFontScaling(GlobalGState.GetFontScaling())
    {
        GlobalGState.SetScale(percent, true, true);
        GlobalGState.SetFontScaling(percent, true);
    }
    ~ScoreRegionScaleScope()
    {
        GlobalGState.SetFontScaling(keptFontScaling, true);
        GlobalGState.SetScale(keptScale, true, true);
    }
    // A copy would restore the pair a second time, at the end of its own life.
    ScoreRegionScaleScope(const ScoreRegionScaleScope&) = delete;
    ScoreRegionScaleScope& operator=(const ScoreRegionScaleScope&) = delete;

private:
    float keptScale;
    float keptFontScaling;
};

}  // namespace

bool DrawViewScoreRegion(int32_t pageDrawingOption, float scalePercent, const RECT& deviceRect)
{
    // An empty or inverted rectangle leaves before any global state is touched.
    if (deviceRect.right <= deviceRect.left || deviceRect.bottom <= deviceRect.top)
        return false;
    if (scalePercent <= 0.0f)
        scalePercent = 100.0f;
    ScoreRegionScaleScope scales(scalePercent);

    // The drawing records its trackers where the view keeps them; without a
    // view's list a list of the call's own takes them.
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    // Declared before the drawer, which holds a reference to it, so that it is destroyed after the
    // drawer.
    IMTREPORTLIST local;
    IMTREPORTLIST& list = kept ? *kept : local;
    if (!kept)
        SetCurrentTrackerList(&local);

    bool drawn = false;
    PageDrawer drawer(list);
    if (GetCurrentViewMode() == kPageViewMode) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetVisiblePageRange(&first, &last)) {
            first = 1;
            last = GetPageCount();
        }
        // The 32-bit counter with its 0x7FFF cap keeps the int16_t casts below from wrapping and
        // lets the loop end.
        for (int32_t page = std::max<int32_t>(1, first); page <= last && page <= 0x7FFF; ++page) {
            RECT pageRect;
            if (!GetPageDeviceRect(int16_t(page), &pageRect) || !ScoreRegionMeets(pageRect, deviceRect))
                continue;
            const RECT area = ScoreRegionToPage(deviceRect);
            const ERECT target(area.left, area.top, area.right, area.bottom);
            if (drawer.DrawPage(int16_t(page), pageDrawingOption, &target, true, kLayoutModeDraw, nullptr, false))
                drawn = true;
        }
    } else {
        // The scroll system takes its update area in page units at its scale.
        const RECT area = ScoreRegionToPage(deviceRect);
        // At 50 percent a page coordinate of 401 becomes 200, since the cast drops the fraction.
        const auto scaled = [scalePercent](LONG v) { return LONG(double(v) * scalePercent / 100.0); };
        const RECT update{scaled(area.left), scaled(area.top), scaled(area.right), scaled(area.bottom)};
        drawn = drawer.DrawScrollSystem(GetMusicViewScrollState().scrollViewMeasure, &update, true, 0, scalePercent);
    }

    // The local list dies with this call, so the global pointer to it has to be cleared first.
    if (!kept)
        SetCurrentTrackerList(nullptr);
    return drawn;
}
