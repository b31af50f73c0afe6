#include "stv/measuretools/staff_style_bands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/staff_style_assign.h"
#include "velmar/view/view_mode.h"

STAFFSTYLELIST StaffStyleBands;
bool StaffStyleBandsShown = false;
bool StaffToolPassive = false;

namespace {

constexpr int32_t kBandNameMargin = 6;

int32_t Nearest(double value)
{
    return int32_t(std::lround(value));
}

RECT DeviceRect(const ERECT& page)
{
    ERECT device;
    MakeDeviceRect(&device, page);
    RECT rect;
    rect.left = std::min(device.left, device.right);
    rect.right = std::max(device.left, device.right);
    rect.top = std::min(device.top, device.bottom);
    rect.bottom = std::max(device.top, device.bottom);
    return rect;
}

bool BandHit(const STYLEASSIGNSTUFF& band, POINT point)
{
    for (int32_t r = 0; r < band.rects.GetCount(); ++r) {
        const RECT rect = DeviceRect(band.rects.GetItems()[r]);
        if (RectContainsPoint(&rect, point))
            return true;
    }
    return false;
}

// Page rectangles have y upwards: the top is the larger value.
bool PageRectsOverlap(const ERECT& a, const ERECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

}  // namespace

int32_t StaffStyleBandHeight()
{
    return ShowStaffStyleNames ? 48 : 24;
}

void StackStaffStyleBandRect(const STAFFSTYLELIST& bands, ERECT& rect, int32_t pagePercent)
{
    // A page percentage near 0 (a damaged file) would give no step at all
    // and the search would never end.
    const int32_t step = std::max(1, Nearest(double(StaffStyleBandHeight()) * pagePercent / 100.0));
    for (bool moved = true; moved;) {
        moved = false;
        for (int32_t b = 0; b < bands.GetCount() && !moved; ++b) {
            const STYLEASSIGNSTUFF& band = bands.GetItems()[b];
            for (int32_t r = 0; r < band.rects.GetCount(); ++r) {
                if (PageRectsOverlap(rect, band.rects.GetItems()[r])) {
                    rect.top += step;
                    rect.bottom += step;
                    moved = true;
                    break;
                }
            }
        }
    }
}

void BuildStaffStyleBands()
{
    StaffStyleBands.SetCount(0);
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (trackers == nullptr || trackers->GetTrackerCount() == 0)
        return;
    IMTRACKER firstCell, lastCell;
    if (!GetTrackerAt(0, &firstCell) || !GetTrackerAt(trackers->GetTrackerCount() - 1, &lastCell))
        return;
    const int16_t first = firstCell.measure;
    const int16_t last = lastCell.measure;
    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    const int32_t h = StaffStyleBandHeight();
    const double view = GlobalGState.GetViewScale() != 0.0f ? GlobalGState.GetViewScale() : 100.0;
    int32_t percent = 100;
    MeasRange visible;
    visible.start = MeasPos(first, 0);
    visible.end = MeasPos(last, STYLEASSIGNSTUFF::kEndOfMeasure);

    STVLIST<uint16_t> staves;
    CollectOtherCmpers(kStaffStyleAssignTag, 1, 0x7FFE, staves);
    for (int32_t k = 0; k < staves.GetCount(); ++k) {
        const int16_t staff = int16_t(staves.GetItems()[k]);
        const StaffStyleAssignList assigned(staff, visible, false, false);
        for (int32_t a = 0; a < assigned.GetCount(); ++a) {
            const StaffStyleAssignRec& item = assigned.GetItems()[a];
            STYLEASSIGNSTUFF band;
            band.styleId = uint16_t(item.styleId);
            band.range = item.range;
            band.staff = staff;
            band.index = item.ordinal;
            const int16_t m0 = std::max(item.range.start.measure, first);
            const int16_t m1 = std::min(item.range.end.measure, last);
            ERECT current;
            int32_t lastTop = 0x7FFFFFFF;
            int16_t lastPage = 0x7FFF;
            for (int16_t m = m0; m <= m1; ++m) {
                IMTRACKER cell;
                if (FindStaffTracker(staff, m, &cell) < 0)
                    continue;
                bool pageChanged = false;
                if (pageView && cell.page != lastPage) {
                    PageSpec page;
                    if (page.Load(cell.page))
                        percent = page.percent;
                    lastPage = cell.page;
                    pageChanged = true;
                }
                const double hScale = cell.systemScale / view;
                const double vScale = cell.systemScale / view;
                if (cell.topLineY != lastTop || pageChanged) {
                    if (current.left != INT32_MAX)
                        band.rects.Add(current);
                    current.SetEmpty();
                    lastTop = cell.topLineY;
                    current.top = Nearest(cell.topLineY * vScale) + Nearest(double(h + 12) * percent / 100.0);
                    current.bottom = current.top - Nearest(double(h * 3 / 4) * percent / 100.0);
                    current.left = Nearest(cell.left * hScale);
                    if (m == item.range.start.measure && item.range.start.position != 0)
                        current.left += Nearest(
                            VduToMeasPos(staff, m, item.range.start.position, cell.system, 0, 0) * hScale);
                }
                current.right = Nearest(cell.left * hScale);
                if (m == item.range.end.measure && item.range.end.position != STYLEASSIGNSTUFF::kEndOfMeasure) {
                    MSPEC spec;
                    int32_t end = item.range.end.position;
                    if (spec.Load(m))
                        end = std::min(end, spec.GetDuration(m, true));
                    current.right += Nearest(VduToMeasPos(staff, m, end, cell.system, 0, 0) * hScale);
                } else {
                    current.right += Nearest(cell.width * hScale);
                }
            }
            if (current.left != INT32_MAX)
                band.rects.Add(current);
            for (int32_t r = 0; r < band.rects.GetCount(); ++r)
                StackStaffStyleBandRect(StaffStyleBands, band.rects.GetItems()[r], percent);
            StaffStyleBands.Add(band);
        }
    }
}

std::string FitStaffStyleBandName(const std::string& name, int32_t width,
                                  const std::function<int32_t(const std::string&)>& measure)
{
    std::string shown = name;
    while (!shown.empty() && measure(shown) > width - kBandNameMargin)
        shown.pop_back();
    return shown;
}

bool SelectStaffStyleBandAt(POINT point, bool shift)
{
    bool changed = false;
    for (int32_t b = 0; b < StaffStyleBands.GetCount(); ++b) {
        STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[b];
        if (BandHit(band, point)) {
            band.selected = shift ? !band.selected : true;
            changed = true;
        } else if (!shift && band.selected) {
            band.selected = false;
            changed = true;
        }
    }
    return changed;
}

int16_t StaffStyleBandAtPoint(POINT point, MeasRange* range, uint16_t* styleId)
{
    for (int32_t b = StaffStyleBands.GetCount() - 1; b >= 0; --b) {
        const STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[b];
        if (!BandHit(band, point))
            continue;
        if (range != nullptr)
            *range = band.range;
        if (styleId != nullptr)
            *styleId = band.styleId;
        return band.staff;
    }
    return 0;
}

uint16_t StaffStyleAtPoint(POINT point)
{
    uint16_t style = 0;
    return StaffStyleBandAtPoint(point, nullptr, &style) != 0 ? style : 0;
}

bool AnyStaffStyleBandSelected()
{
    return FirstSelectedBandStyle() != 0;
}

uint16_t FirstSelectedBandStyle()
{
    for (int32_t b = 0; b < StaffStyleBands.GetCount(); ++b) {
        if (StaffStyleBands.GetItems()[b].selected)
            return StaffStyleBands.GetItems()[b].styleId;
    }
    return 0;
}

bool DeselectStaffStyleBands()
{
    bool changed = false;
    for (int32_t b = 0; b < StaffStyleBands.GetCount(); ++b) {
        STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[b];
        changed = changed || band.selected;
        band.selected = false;
    }
    return changed;
}

bool DeleteSelectedStyleAssignments(int16_t scope)
{
    const int16_t part = int16_t(CurrentPartID);
    if ((scope == kStaffStyleScopeScore || scope == kStaffStyleScopeScoreAndParts) && part != 0)
        SetCurrentPartID(0, false);
    bool deleted = false;
    for (int32_t b = StaffStyleBands.GetCount() - 1; b >= 0; --b) {
        const STYLEASSIGNSTUFF band = StaffStyleBands.GetItems()[b];
        if (!band.selected)
            continue;
        StaffStyleAssignRec item(band.styleId, band.range);
        if (scope != kStaffStyleScopeParts)
            RemoveStaffStyleAssignAt(band.staff, band.index);
        if (scope == kStaffStyleScopeParts || scope == kStaffStyleScopeScoreAndParts)
            RemoveStaffStyleAssignFromParts(item, band.staff);
        StaffStyleBands.RemoveAt(b);
        deleted = true;
    }
    SetCurrentPartID(part, false);
    return deleted;
}

void STAFFSTYLELIST::CopySelectedToAllParts()
{
    const int16_t part = int16_t(CurrentPartID);
    for (int32_t b = GetCount() - 1; b >= 0; --b) {
        const STYLEASSIGNSTUFF& band = GetItems()[b];
        if (band.selected)
            CopyStaffStylesToOtherParts(part, band.staff, band.range, nullptr);
    }
    SetCurrentPartID(part, false);
}
