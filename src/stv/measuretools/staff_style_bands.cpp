/*
 * Staff style assignments in the measures on view are turned into coloured bands above their
 * staves, which can then be hit, selected, deleted, copied to parts and painted.
 * BuildStaffStyleBands fills the shared list StaffStyleBands with page rectangles, and the hit
 * tests, selection and painting work from that list, so it has to be rebuilt when the layout or
 * the assignments change. Painting composes bands and music off screen and copies the result to
 * the music window. Region highlight and selection handles go on afterwards, because that copy
 * covers them.
 */
#include "stv/measuretools/staff_style_bands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stv/ui/music_view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/recording_pause.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/layout/view_mode.h"
#include "velmar/records/staff_style_masks.h"

// List order matters: later bands are stacked clear of earlier ones, painted after them and found
// first by StaffStyleBandAtPoint. The selected flags live here too, so a rebuild drops the
// selection.
STAFFSTYLELIST StaffStyleBands;
bool StaffStyleBandsShown = false;
// While true, DrawStaffStyleBands does nothing; EraseStaffStyleBands still works, so bands already
// on screen can be removed.
bool StaffToolPassive = false;

namespace {

constexpr int32_t kBandNameMargin = 6;
// Element colours of a band and of a selected one; the name is white.
constexpr int32_t kBandElementColour = 20;
constexpr int32_t kSelectedBandElementColour = 21;
constexpr COLORREF kBandNameColour = 0xFFFFFF;
constexpr int16_t kBandNameFontSize = 12;

int32_t Nearest(double value)
{
    return int32_t(std::lround(value));
}

// Page y rises and device y falls, so top and bottom can change places in the conversion. Sorting
// the edges gives RectContainsPoint a rectangle with top no greater than bottom.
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

// A band can have several rectangles, one for each system it runs through, and a hit on one of
// them counts for the whole band.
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
    // The comparisons are strict, so rectangles that only share an edge do not overlap and
    // stacking can stop there.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

}  // namespace

// Serves both as the base of a band's size and as the stacking step, so the two stay in proportion
// when names are switched on or off.
int32_t StaffStyleBandHeight()
{
    return ShowStaffStyleNames ? 48 : 24;
}

// Raises the rectangle until it is clear of all the bands in the list. At 100 percent without
// names the step is 24 and a band is 18 high, so a rectangle from 100 to 118 that meets an equal
// one moves to 124 to 142, leaving a gap of 6.
void StackStaffStyleBandRect(const STAFFSTYLELIST& bands, ERECT& rect, int32_t pagePercent)
{
    // A page percentage near 0 (a damaged file) would give no step at all
    // and the search would never end.
    const int32_t step = std::max(1, Nearest(double(StaffStyleBandHeight()) * pagePercent / 100.0));
    // After a move the search starts again at the first band, because the new place may overlap
    // one that was already passed. Since the rectangle only goes up and the list does not change,
    // the search ends.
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
    // Emptied before the early returns, so without trackers no bands from an earlier layout stay
    // behind.
    StaffStyleBands.SetCount(0);
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (trackers == nullptr || trackers->GetTrackerCount() == 0)
        return;
    IMTRACKER firstCell, lastCell;
    if (!GetTrackerAt(0, &firstCell) || !GetTrackerAt(trackers->GetTrackerCount() - 1, &lastCell))
        return;
    // The first and last trackers are taken as the limits of the measures on view; assignments are
    // looked up and clipped against these two.
    const int16_t first = firstCell.measure;
    const int16_t last = lastCell.measure;
    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    const int32_t h = StaffStyleBandHeight();
    // A view scale of 0 is replaced by 100 because the scales below are divided by it.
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
            // The ordinal is how DeleteSelectedStyleAssignments later names the record to remove,
            // so it must still match the stored assignments at that time.
            band.index = item.ordinal;
            // Only the drawn part is clipped. An assignment over measures 3 to 40 with 10 to 20 on
            // view is drawn for 10 to 20, while band.range keeps 3 to 40 for deleting and copying.
            const int16_t m0 = std::max(item.range.start.measure, first);
            const int16_t m1 = std::min(item.range.end.measure, last);
            // A left edge of INT32_MAX means that no rectangle is open yet; the tests below rely
            // on it to avoid adding an empty one.
            ERECT current;
            int32_t lastTop = 0x7FFFFFFF;
            int16_t lastPage = 0x7FFF;
            // Counted in 32 bits: a 16-bit count wraps past measure 32767
            // and a band ending there would never end.
            for (int32_t at = m0; at <= m1; ++at) {
                const int16_t m = int16_t(at);
                IMTRACKER cell;
                // A measure with no tracker for this staff is skipped without closing the open
                // rectangle.
                if (FindStaffTracker(staff, m, &cell) < 0)
                    continue;
                bool pageChanged = false;
                // The page percentage is loaded only when the page changes; if the page does not
                // load, the previous percentage stays in use.
                if (pageView && cell.page != lastPage) {
                    PageSpec page;
                    if (page.Load(cell.page))
                        percent = page.percent;
                    lastPage = cell.page;
                    // Needed because systems on two pages can have the same top line position,
                    // which the comparison below would take for one system.
                    pageChanged = true;
                }
                const double hScale = cell.systemScale / view;
                const double vScale = cell.systemScale / view;
                // A new top line position means a new system: the finished rectangle is added and
                // another is begun at this measure.
                if (cell.topLineY != lastTop || pageChanged) {
                    if (current.left != INT32_MAX)
                        band.rects.Add(current);
                    current.SetEmpty();
                    lastTop = cell.topLineY;
                    // With scales of 1, names off and 100 percent, a top line at -200 gives a top
                    // of -164 and a bottom of -182, so the band floats 18 above the staff. With
                    // names on it runs from -140 to -176, which is 24 above.
                    current.top = Nearest(cell.topLineY * vScale) + Nearest(double(h + 12) * percent / 100.0);
                    current.bottom = current.top - Nearest(double(h * 3 / 4) * percent / 100.0);
                    current.left = Nearest(cell.left * hScale);
                    // Applies only in the measure where the assignment starts. When that measure
                    // lies before the view, the band begins at the left edge of the first visible
                    // measure.
                    if (m == item.range.start.measure && item.range.start.position != 0)
                        current.left += Nearest(
                            VduToMeasPos(staff, m, item.range.start.position, cell.system, 0, 0) * hScale);
                }
                // Set afresh for each measure, so the rectangle ends up with the right edge of the
                // last measure found in its system.
                current.right = Nearest(cell.left * hScale);
                if (m == item.range.end.measure && item.range.end.position != STYLEASSIGNSTUFF::kEndOfMeasure) {
                    MSPEC spec;
                    int32_t end = item.range.end.position;
                    // An end position beyond the measure's duration is cut to it, so the band does
                    // not run past the barline.
                    if (spec.Load(m))
                        end = std::min(end, spec.GetDuration(m, true));
                    current.right += Nearest(VduToMeasPos(staff, m, end, cell.system, 0, 0) * hScale);
                } else {
                    current.right += Nearest(cell.width * hScale);
                }
            }
            if (current.left != INT32_MAX)
                band.rects.Add(current);
            // Stacking comes before the band joins the list; otherwise each rectangle would
            // collide with itself and climb without end.
            for (int32_t r = 0; r < band.rects.GetCount(); ++r)
                StackStaffStyleBandRect(StaffStyleBands, band.rects.GetItems()[r], percent);
            StaffStyleBands.Add(band);
        }
    }
}

// Drops characters from the end until the text fits inside the width less the margin: for a width
// of 60 the text may measure 54. The result is empty when not even one character fits.
std::string FitStaffStyleBandName(const std::string& name, int32_t width,
                                  const std::function<int32_t(const std::string&)>& measure)
{
    std::string shown = name;
    while (!shown.empty() && measure(shown) > width - kBandNameMargin)
        shown.pop_back();
    return shown;
}

// Without shift, a click selects each band under the point and clears the others, so a click on
// empty space clears the selection. With shift, only the bands under the point change, each to its
// opposite. A hit returns true even when the band was already selected.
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

// Searches from the end of the list, so where bands overlap the one painted last is found. Staff 0
// means no hit, and range and styleId are then left untouched.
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
    // Style id 0 stands for no selection here, so this relies on bands carrying ids other than 0.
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

// The scope decides where assignments go: from the current part or the score by ordinal, from the
// parts by style and range, or both. The ordinal belongs to the list it was read from, which is
// why the parts get an item built from the band instead.
bool DeleteSelectedStyleAssignments(int16_t scope)
{
    const int16_t part = int16_t(CurrentPartID);
    // Scopes that include the score need part 0 current before RemoveStaffStyleAssignAt runs,
    // since the removal is meant for the score's records.
    if ((scope == kStaffStyleScopeScore || scope == kStaffStyleScopeScoreAndParts) && part != 0)
        SetCurrentPartID(0, false);
    bool deleted = false;
    // Going backwards keeps the remaining indices valid: removing band 4 shifts only bands 5 and
    // up, which have already been handled.
    for (int32_t b = StaffStyleBands.GetCount() - 1; b >= 0; --b) {
        const STYLEASSIGNSTUFF band = StaffStyleBands.GetItems()[b];
        if (!band.selected)
            continue;
        StaffStyleAssignRec item(band.styleId, band.range);
        if (scope != kStaffStyleScopeParts) {
            RemoveStaffStyleAssignAt(band.staff, band.index);
            // A style that set the staff's own key or time signature leaves
            // the staff's signature records to be made again over its range.
            const StaffStyleRecord style(band.styleId);
            // Checked after the assignment is removed, so the signature records are made again
            // without it.
            if (style.GetOverride('B', kStyleBIndependentKey) != kStyleOverrideNotSet ||
                style.GetOverride('B', kStyleBIndependentTime) != kStyleOverrideNotSet)
                InitIndepSigsForStaff(band.staff, band.range.start.measure, band.range.end.measure);
        }
        if (scope == kStaffStyleScopeParts || scope == kStaffStyleScopeScoreAndParts)
            RemoveStaffStyleAssignFromParts(item, band.staff);
        StaffStyleBands.RemoveAt(b);
        deleted = true;
    }
    // Reached on every path, including when nothing was selected, so the caller gets its part
    // back.
    SetCurrentPartID(part, false);
    return deleted;
}

// Uses this list's own items, not the global list. The part current at entry is the source for
// each copy and is set again at the end.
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

namespace {

void SetBandColour(const STYLEASSIGNSTUFF& band)
{
    COLORREF colour = 0;
    GetElementColor(&colour, band.selected ? kSelectedBandElementColour : kBandElementColour, false, 0);
    SetDrawColor(colour);
}

int32_t MeasureBandText(EGraphicsContext& context, const std::string& text)
{
    return Nearest(context.DrawString(text.c_str(), int32_t(text.size()), 0.0f, 0.0f, true));
}

// The style's name in white inside the rectangle, in the program's serif
// font sized to the band's height, cut from its end to fit.
void DrawBandName(EGraphicsContext& context, const STYLEASSIGNSTUFF& band, const ERECT& rect)
{
    const StaffStyleRecord style(band.styleId);
    char name[49] = {};
    style.GetStyleName(name, sizeof name);
    // A style without a name leaves its band plain, and returning here keeps the band's colour
    // current.
    if (name[0] == 0)
        return;
    SetDrawColor(kBandNameColour);
    const int16_t font = SerifFont > 0 ? SerifFont : DefaultFonts[0].fontId;
    SetDrawFont(FONTSPEC{font, kBandNameFontSize, 0});
    const REALISEDFONTMETRICS* metrics = context.GetRealizedFont();
    if (metrics != nullptr && metrics->lineHeight != 0) {
        // The size is scaled from the line height measured at size 12. If that is 16 and the band
        // is 36 high, the result is 27. The clamp keeps it at least 1 and within 16 bits.
        const int32_t size = Nearest(double(rect.top - rect.bottom) * kBandNameFontSize / metrics->lineHeight);
        SetDrawFont(FONTSPEC{font, int16_t(std::clamp(size, 1, 0x7FFF)), 0});
        // Read again because the ascent used below must belong to the new size.
        metrics = context.GetRealizedFont();
    }
    const std::string shown = FitStaffStyleBandName(
        name, rect.right - rect.left, [&](const std::string& text) { return MeasureBandText(context, text); });
    const int32_t ascent = metrics != nullptr ? metrics->ascent : 0;
    if (!shown.empty())
        context.DrawString(shown.c_str(), int32_t(shown.size()), float(rect.left + kBandNameMargin),
                           float(rect.bottom + ascent));
    SetBandColour(band);
}

void PaintBands(EGraphicsContext& context)
{
    // Keeps the bands out of the recorded display list, which is replayed over them afterwards;
    // recorded bands would come back with the music.
    const StRecordingPause pause;
    DrawColorGuard keptColour;
    // The colour is put back by its guard, but the font has no guard here and is restored by hand
    // at the end, so an early return added in between would leave the band font set.
    const FONTSPEC keptFont = context.fontState.font;
    for (int32_t b = 0; b < StaffStyleBands.GetCount(); ++b) {
        const STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[b];
        SetBandColour(band);
        for (int32_t r = 0; r < band.rects.GetCount(); ++r) {
            const ERECT& rect = band.rects.GetItems()[r];
            context.Rectangle(FRECT(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)), 0.0f,
                              true, 0);
        }
    }
    // Names get a pass of their own after all the fills, so a later band's fill cannot cover an
    // earlier band's name.
    if (ShowStaffStyleNames) {
        for (int32_t b = 0; b < StaffStyleBands.GetCount(); ++b) {
            const STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[b];
            SetBandColour(band);
            for (int32_t r = 0; r < band.rects.GetCount(); ++r)
                DrawBandName(context, band, band.rects.GetItems()[r]);
        }
    }
    SetDrawFont(keptFont);
}

// One off-screen copy of the music window: with bands, the bands under the
// music replayed over them; without, the music alone on its paper.
void ShowBandsInWindow(bool withBands)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (view == nullptr)
        return;
    const float percent = GetCurrentViewPercent();
    OffscreenBitmap surface(view, kOffscreenScreenFormat);
    // If the surface cannot be made or drawn on, the window keeps its present contents.
    if (!surface.IsValid() || !surface.BeginDrawing(percent))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (context != nullptr) {
        if (withBands) {
            // The order makes the layers: paper, then bands, then music. For that reason the
            // replay below is told not to paint its own background, while the branch without bands
            // lets it.
            surface.DrawViewBackground();
            PaintBands(*context);
            const StRecordingPause pause;
            PlayScreenDisplayList(kPlayAll, false, percent, nullptr, false);
        } else {
            const StRecordingPause pause;
            PlayScreenDisplayList(kPlayAll, false, percent, nullptr, true);
        }
        context->ReleaseScreenDC();
    }
    surface.ApplyViewportOrigin();
    if (HDC dc = ::GetDC(view)) {
        // The window receives only the finished picture in one copy, so the stages of the drawing
        // are not seen.
        surface.BlitAll(dc);
        ::ReleaseDC(view, dc);
    }
}

void AfterBandPaint(bool redrawHandles, bool showRegion)
{
    // The region comes before the handles so that the handles stay on top.
    if (showRegion)
        DrawRegionSelection();
    if (redrawHandles)
        DrawSelections();
}

}  // namespace

void DrawStaffStyleBands(bool redrawHandles, bool showRegion)
{
    // Returning here also skips the region and the handles, so callers cannot count on this
    // function to redraw them when there are no bands.
    if (StaffStyleBands.GetCount() == 0 || StaffToolPassive)
        return;
    ShowBandsInWindow(true);
    AfterBandPaint(redrawHandles, showRegion);
}

void EraseStaffStyleBands(bool redrawHandles, bool showRegion)
{
    // Erasing needs the old bands still in the list. If the list is emptied first, this returns
    // and the painted bands stay on screen.
    if (StaffStyleBands.GetCount() == 0)
        return;
    ShowBandsInWindow(false);
    AfterBandPaint(redrawHandles, showRegion);
}
