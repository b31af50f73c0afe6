/*
 * Places the document's pages in a row, a column, wrapped rows or a single spread, and converts
 * between device points and points on a page through that placement. ArrangePages does the
 * placing: it sizes each page, sets it against the one before and fills a page list. The point
 * queries read the shared list and arrange it only when it is empty, so it has to be cleared or
 * arranged again after a change of zoom or arrangement. The extent and scroll functions use lists
 * of their own. The calculations run on the scales of GlobalGState, so those are saved and put
 * back around them.
 */
#include "stv/ui/music_view_pages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "stv/ui/music_view_services.h"
#include "stv/ui/command_ui_state.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/page_trackers.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint16_t kArrangementBits = 0x000F;
constexpr int32_t kFitSmallestPage = IDD_PLAYBACK_BAR;  // one inch in VVPU
constexpr int32_t kFitSmallestArea = 72;
constexpr float kFitLeast = 5.0f;
constexpr float kFitMost = 1000.0f;
constexpr int32_t kPageObjectDisplayId = 47;

int32_t TheArrangementViewWord = 0;

// A page's size in VVPU and its own scaling (percent). A scaling of 0 or
// less read from a file stands for full size: dividing by it would make
// the page endless.
struct ArrangedPageSize {
    int32_t height = 0;
    int32_t width = 0;
    int32_t scaling = 100;
};

// Gives the size used for arranging. A missing page answers false, which ArrangePages takes as the
// end of the document, unless the caller asks for a default made from the current page format.
// Page numbers of 0 or less fail in either case.
bool LoadArrangedPage(int16_t page, bool defaultWhenMissing, ArrangedPageSize* out)
{
    PageSpec spec;
    if (page <= 0 || !spec.Load(page)) {
        if (!defaultWhenMissing || page <= 0)
            return false;
        spec.SetFromPageFormat(page, page, CurrentPageFormat());
    }
    out->scaling = spec.percent > 0 ? spec.percent : 100;
    out->height = spec.height;
    out->width = spec.width;
    if ((spec.pageflag & kPageflagReduce) != 0 && out->scaling != 100) {
        // The size is enlarged by the inverse of the scaling, so that drawing at that scaling
        // brings it back: a height of 1000 at 50 percent becomes 2000, which shows as 1000.
        out->height = RoundHalfAwayToInt32(double(spec.height) * 100.0 / out->scaling);
        out->width = RoundHalfAwayToInt32(double(spec.width) * 100.0 / out->scaling);
    }
    return true;
}

// Rounds to a whole unit before multiplying, so the result is a multiple of 64: 101 at 50 percent
// is 50.5, rounds to 51 and gives 3264. The two extreme values pass through unchanged, as
// multiplying them would overflow.
int32_t ArrangeScaled64(int32_t value, float scale)
{
    if (value == INT_MIN || value == INT_MAX)
        return value;
    return RoundHalfAwayToInt32(double(value) * scale / 100.0) * 64;
}

// Edges that merely touch do not count: a page ending at x = 100 does not meet an area starting
// there.
bool ArrangeRectsMeet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Puts the uniform scale, the view percentage, the font scaling and the y
// base back on every way out.
class StArrangeScales {
public:
    StArrangeScales()
        : scale(GlobalGState.GetScale()),
          view(GlobalGState.GetViewScale()),
          font(GlobalGState.GetFontScaling()),
          yBase(GlobalGState.GetDeviceYBase())
    {
    }
    ~StArrangeScales()
    {
        GlobalGState.SetScale(scale, false, true);
        GlobalGState.SetFontScaling(font, false);
        GlobalGState.SetViewScale(view);
        if (restoreYBase)
            GlobalGState.SetDeviceYBase(yBase);
    }
    StArrangeScales(const StArrangeScales&) = delete;
    StArrangeScales& operator=(const StArrangeScales&) = delete;
    // Off unless the owner turns it on. ArrangePages leaves it off, so the y base taken from its
    // start page stays in force after it returns; a caller that needs the old base has to restore
    // it, as GetPageViewExtent does.
    bool restoreYBase = false;

private:
    float scale;
    float view;
    float font;
    int32_t yBase;
};

// The arrangement of the whole document from page 1 into an unbounded area
// for the continuous arrangements, else over the music view from the
// current page.
void ArrangeForQueries(PageObjectList& list)
{
    // Left all zero, this rectangle tells ArrangePages that the area has no bounds.
    RECT area{0, 0, 0, 0};
    int16_t first = 1;
    if (!IsContinuousArrangement()) {
        GetMusicViewClientRect(&area);
        first = int16_t(std::max<int32_t>(1, GetMusicViewScrollState().currentPage));
    }
    ArrangePages(first, GetCurrentViewPercent(), area, &list, nullptr, nullptr, false);
}

struct ArrangedDevicePage {
    int16_t number;
    RECT rect;
};

// The corners are sorted so that left <= right and top <= bottom, which the comparisons in
// FindPageAtDevicePoint rely on. Pages without a rectangle are left out, so an index here need not
// match one in the list.
std::vector<ArrangedDevicePage> ArrangedDevicePages(const PageObjectList& list)
{
    std::vector<ArrangedDevicePage> pages;
    for (const Page_Object& page : list.pages) {
        ERECT device;
        if (!list.GetPageRect(page.pageNumber, &device))
            continue;
        pages.push_back({page.pageNumber, RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                                               std::max(device.left, device.right),
                                               std::max(device.top, device.bottom)}});
    }
    return pages;
}

}  // namespace

int32_t GetPageArrangement()
{
    return GetPageDisplayFlags() & kArrangementBits;
}

void SetPageArrangement(int32_t arrangement)
{
    // Replaces the two low bits, which hold values 0 to 3, and keeps the rest of the word.
    SetPageDisplayFlags(uint16_t((GetPageDisplayFlags() & ~0x3u) | (uint32_t(arrangement) & 0x3u)));
}

bool IsFacingPages()
{
    return (GetPageDisplayFlags() & kPageDisplayFacing) != 0;
}

void SetFacingPages(bool facing)
{
    const uint16_t flags = GetPageDisplayFlags();
    SetPageDisplayFlags(facing ? uint16_t(flags | kPageDisplayFacing) : uint16_t(flags & ~kPageDisplayFacing));
}

bool IsMultiPageArrangement()
{
    return GetPageArrangement() != kPagesOneOrSpread || IsFacingPages();
}

// These two run on without wrapping, so they are laid out from page 1 whatever the current page
// is. Wrapped rows are not among them, because where they break depends on the window's width.
bool IsContinuousArrangement()
{
    const int32_t arrangement = GetPageArrangement();
    return arrangement == kPagesOneRow || arrangement == kPagesOneColumn;
}

int32_t PackPageDisplayFlags(int32_t arrangement, bool facing)
{
    return arrangement + (facing ? kPageDisplayFacing : 0);
}

void UnpackPageDisplayFlags(int32_t value, int32_t* arrangement, bool* facing)
{
    if (arrangement)
        *arrangement = value & kArrangementBits;
    if (facing)
        *facing = (value & kPageDisplayFacing) != 0;
}

int32_t GetPageViewWord()
{
    return TheArrangementViewWord;
}

void SetPageViewWord(int32_t value)
{
    TheArrangementViewWord = value;
}

// Places pages in number order until a page is missing, the area is full, or the single page or
// spread is complete. The target list is cleared first. The answer tells whether a page was
// listed. The first origin is written only for the continuous arrangements and only when that page
// is reached, so callers set it beforehand.
bool ArrangePages(int16_t first, float zoom, const RECT& area, PageObjectList* given, SIZE* extent,
                  POINT* firstOrigin, bool forceMultiPage)
{
    PageObjectList& list = given ? *given : GetPageObjectList();
    list.Clear();
    GState& gs = GlobalGState;
    StArrangeScales kept;
    gs.SetScale(zoom, false, false);
    gs.SetViewScale(gs.GetScale());
    const bool unbounded = area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0;
    const int32_t arrangement = GetPageArrangement();
    const bool facing = IsFacingPages();
    // Other kinds of output get a single page even in a multi-page arrangement, unless the caller
    // forces it.
    const bool screen = (gs.GetOutputKind() & (kOutputScreen | kOutputLayoutPass | kOutputTrackerPage)) != 0;
    const bool multi = IsMultiPageArrangement() && (screen || forceMultiPage);
    // Starting a continuous arrangement at page 1 makes a page's position independent of the page
    // asked for; `first` then only selects whose origin is reported.
    const int16_t start = IsContinuousArrangement() ? int16_t(1) : std::max<int16_t>(1, first);
    const int32_t xOrigin = gs.GetHardDisplacementX();
    RECT previous{0, 0, 0, 0};
    int32_t lowest = INT_MIN;
    SIZE reached{0, 0};
    bool placed = false;

    // Counted in 32 bits, because a 16-bit counter could not pass 32767 and the loop would not
    // end.
    for (int32_t n = start; n <= INT16_MAX; ++n) {
        const int16_t page = int16_t(n);
        ArrangedPageSize size;
        // Only the start page may be made up from the page format, so a document without page
        // records still shows one page. A later missing page ends the loop.
        if (!LoadArrangedPage(page, page == start, &size))
            break;
        // The scale starts from the zoom again for each page; otherwise the pages' own scalings
        // would multiply up. A zoom of 200 with a page scaling of 50 gives 100.
        gs.SetScale(zoom, false, false);
        if (size.scaling != 100)
            gs.SetScale(float(size.scaling) * gs.GetScale() / 100.0f, false, false);
        const float pageScale = gs.GetScale();
        // The start page's height sets the base for all pages. Setting it again for a page of
        // another height would shift that page against those already placed.
        if (page == start)
            gs.SetDeviceYBase(gs.VvpuToDevY(size.height));
        int32_t shift = 0;
        // Page 1 has no left-hand partner. In a column it moves right by its whole width into the
        // right-hand place; as a spread it moves by half, so a page 600 wide covers 300 to 900 of
        // a 1200 wide spread.
        if (multi && page == 1 && facing) {
            if (arrangement == kPagesOneColumn)
                shift = size.width;
            else if (arrangement == kPagesOneOrSpread)
                shift = size.width / 2;
        }
        RECT device{0, 0, 0, 0};
        gs.PageRectToDev(RECT{shift, size.height, shift + size.width, 0}, device);
        // From the second page on, only the width and height of the converted rectangle are used;
        // the position comes from the pages before it.
        if (page != start) {
            const int32_t w = device.right - device.left;
            const int32_t h = device.bottom - device.top;
            // An odd page lies directly against its even partner: no gap between 2 and 3, a gap
            // between 3 and 4.
            const int32_t gap = (facing && (page % 2) == 1) ? 0 : kPageGap;
            int32_t left = previous.right + gap;
            int32_t top = previous.top;
            bool stop = false;
            switch (arrangement) {
            case kPagesOneRow:
                stop = !unbounded && area.right < previous.right + gap;
                break;
            case kPagesOneColumn:
                // With facing pages an odd page keeps the place to the right of its partner set
                // above; an even page starts a new row. Without facing, each page starts one.
                if (!(facing && (page % 2) == 1)) {
                    stop = !unbounded && area.bottom < previous.bottom + kPageGap;
                    left = xOrigin;
                    top = lowest + kPageGap;
                }
                break;
            case kPagesWrappedRows:
                // The next page wraps when it would start beyond the right edge. Only a wrap can
                // end this arrangement, when the new row would start below the area.
                if (!unbounded && area.right < previous.right + gap) {
                    stop = area.bottom < lowest + kPageGap;
                    left = xOrigin;
                    top = lowest + kPageGap;
                }
                break;
            default:
                break;
            }
            // Tested outside the switch, since a break inside it would leave only the switch and
            // not the page loop.
            if (stop)
                break;
            device = RECT{left, top, left + w, top + h};
        }
        // The page's origin in VVPU at its own scale: its left and bottom
        // edge as the page drawer's placement.
        const int32_t originX = gs.DevToVvpuX(device.left - gs.GetHardDisplacementX());
        const int32_t originY = gs.DevToVvpuY(gs.GetDeviceYBase() + gs.GetHardDisplacementY() - device.bottom);
        // The two conversions above need the page's own scale, so the zoom comes back only after
        // them.
        gs.SetScale(zoom, false, false);

        // In a bounded area the pages before the first visible one are skipped, but once one is
        // listed the following ones are too. This keeps the list a run of consecutive pages. The
        // requested page is listed even when it lies outside the area.
        if (unbounded || ArrangeRectsMeet(device, area) || list.GetCount() > 0 || page == first) {
            Page_Object object(page, originX, originY, pageScale);
            const ERECT vvpu(originX, originY + size.height, originX + size.width, originY);
            object.SetBoundsFromFixedRect(ERECT(ArrangeScaled64(vvpu.left, pageScale), ArrangeScaled64(vvpu.top, pageScale),
                                                ArrangeScaled64(vvpu.right, pageScale), ArrangeScaled64(vvpu.bottom, pageScale)));
            object.displayObjectId = kPageObjectDisplayId;
            list.AddPage(object);
            placed = true;
        }
        // The lowest edge of all pages so far, not just of the last one, so a new row clears the
        // tallest page above it. The extent also counts pages that were not listed.
        lowest = std::max<int32_t>(lowest, device.bottom);
        reached.cx = std::max<LONG>(reached.cx, device.right);
        reached.cy = std::max<LONG>(reached.cy, lowest);
        if (page == first && firstOrigin &&
            (arrangement == kPagesOneRow || arrangement == kPagesOneColumn))
            *firstOrigin = POINT{device.left, device.top};
        previous = device;
        if (!multi)
            break;
        // Ends a spread: page 1 stands alone, an odd page is the right-hand side, and a second
        // page completes it. Starting at 4 places 4 and 5; starting at 3 places 3 alone.
        if (facing && arrangement == kPagesOneOrSpread && (page == 1 || (page % 2) == 1 || page != start))
            break;
    }
    if (extent)
        *extent = reached;
    return placed;
}

// Measures the page by itself at the zoom times its own scaling, without regard to the
// arrangement. A missing page answers false and leaves the output untouched.
bool GetPageDeviceRectAtZoom(int16_t page, float zoom, RECT* out)
{
    ArrangedPageSize size;
    if (!LoadArrangedPage(page, false, &size))
        return false;
    StArrangeScales kept;
    kept.restoreYBase = true;
    GState& gs = GlobalGState;
    gs.SetScale(zoom * float(size.scaling) / 100.0f, false, false);
    gs.SetFontScaling(gs.GetScale(), false);
    RECT device{0, 0, 0, 0};
    gs.PageRectToDev(RECT{0, size.height, size.width, 0}, device);
    if (out)
        *out = RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                    std::max(device.left, device.right), std::max(device.top, device.bottom)};
    return true;
}

// Finds the whole percentage at which the page, or its spread, fills the area less a margin. Room
// for 600 units and a page width of 1200 give 50. With `widthOnly` the height does not limit the
// result. The output is untouched when the answer is false.
bool ComputeFitZoom(int16_t page, const RECT& area, float* zoom, bool widthOnly)
{
    std::vector<int16_t> pages{page};
    // Page 1 is counted twice, so that its zoom allows for the width of a full spread.
    if (IsFacingPages())
        pages.push_back(page == 1 ? int16_t(1) : int16_t(page + 1));
    int32_t widthSum = 0;
    int32_t height = 0;
    for (int16_t p : pages) {
        ArrangedPageSize size;
        if (!LoadArrangedPage(p, true, &size))
            return false;
        // The size as shown: the page's own scaling applied.
        widthSum += RoundHalfAwayToInt32(double(size.width) * size.scaling / 100.0);
        // Widths add up across a spread, while the tallest page decides the height.
        height = std::max(height, RoundHalfAwayToInt32(double(size.height) * size.scaling / 100.0));
    }
    if (widthSum < kFitSmallestPage || height < kFitSmallestPage)
        return false;
    HDC screen = GetDC(nullptr);
    const int32_t dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    const int32_t dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    // Keeps half an inch of the screen free: 48 pixels at 96 dots per inch, which is also assumed
    // when there is no screen context.
    int32_t availableWidth = (area.right - area.left) - dpiX / 2;
    if (IsFacingPages() && (page % 2) == 1)
        availableWidth -= kPageGap;
    int32_t availableHeight = (area.bottom - area.top) - dpiY / 2;
    // An area smaller than the margin would give a negative size; as 0 it fails the smallest-area
    // test below.
    availableWidth = std::max<int32_t>(0, availableWidth);
    availableHeight = std::max<int32_t>(0, availableHeight);
    int32_t widthVvpu = 0;
    int32_t heightVvpu = 0;
    {
        // The room is converted at 100 percent, so that dividing it by the page size gives the
        // zoom directly. The block ends the temporary scale before anything else runs.
        StGStateScales scales(100.0f, false);
        widthVvpu = GlobalGState.DevToVvpuX(availableWidth);
        heightVvpu = GlobalGState.DevToVvpuY(availableHeight);
    }
    if (widthVvpu < kFitSmallestArea || heightVvpu < kFitSmallestArea)
        return false;
    double fit = double(RoundHalfAwayToInt32(double(widthVvpu) * 100.0 / widthSum));
    if (!widthOnly)
        fit = std::min(fit, double(RoundHalfAwayToInt32(double(heightVvpu) * 100.0 / height)));
    // The value is already whole, so this catches 5 and less, and a tiny area still gives 5
    // percent.
    if (fit < 6.0)
        fit = kFitLeast;
    if (fit > kFitMost)
        fit = kFitMost;
    if (zoom)
        *zoom = float(fit);
    return true;
}

bool GetArrangedPageRect(int16_t page, RECT* out)
{
    // A list of its own keeps the shared one, which the point queries read, as it is.
    PageObjectList list;
    RECT area{0, 0, 0, 0};
    GetMusicViewClientRect(&area);
    ArrangePages(page, GetCurrentViewPercent(), area, &list, nullptr, nullptr, false);
    ERECT device;
    if (!list.GetPageRect(page, &device))
        return false;
    if (out)
        *out = RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                    std::max(device.left, device.right), std::max(device.top, device.bottom)};
    return true;
}

// Answers false for a page that the shared list does not hold, such as one outside the arranged
// area, and then leaves both outputs alone.
bool GetArrangedPageOrigin(int16_t page, POINT* origin, POINT* farCorner)
{
    PageObjectList& list = GetPageObjectList();
    if (list.GetCount() == 0)
        ArrangeForQueries(list);
    ERECT device;
    if (!list.GetPageRect(page, &device))
        return false;
    if (origin)
        *origin = POINT{std::min(device.left, device.right), std::min(device.top, device.bottom)};
    if (farCorner)
        *farCorner = POINT{std::max(device.left, device.right), std::max(device.top, device.bottom)};
    return true;
}

// Answers the page under the point, or 0. The origin depends on the arrangement: a plain column
// gives x 0 and the page's top, rows give the left and top of the row's first page, and a single
// row or spread gives the page's left and y 0. In a plain column the point's x is not looked at,
// so points beside a page still find it.
int16_t FindPageAtDevicePoint(POINT point, POINT* origin)
{
    PageObjectList& list = GetPageObjectList();
    if (list.GetCount() == 0)
        ArrangeForQueries(list);
    const std::vector<ArrangedDevicePage> pages = ArrangedDevicePages(list);
    if (pages.empty())
        return 0;
    const int32_t arrangement = GetPageArrangement();
    const bool facing = IsFacingPages();
    if (arrangement == kPagesOneColumn && !facing) {
        // Each page reaches down to where the next one starts; the last one
        // without end.
        for (size_t i = 0; i < pages.size(); ++i) {
            const bool above = pages[i].rect.top <= point.y;
            const bool nextBelow = i + 1 == pages.size() || pages[i + 1].rect.top > point.y;
            if (above && nextBelow) {
                if (origin)
                    *origin = POINT{0, pages[i].rect.top};
                return pages[i].number;
            }
        }
        return 0;
    }
    if (arrangement == kPagesWrappedRows || arrangement == kPagesOneColumn) {
        // Rows: a row starts at a page whose left edge is not right of the
        // row's first page.
        size_t rowStart = 0;
        while (rowStart < pages.size()) {
            size_t rowEnd = rowStart + 1;
            while (rowEnd < pages.size() && pages[rowEnd].rect.left > pages[rowStart].rect.left)
                ++rowEnd;
            const int32_t rowTop = pages[rowStart].rect.top;
            // A row reaches down to the top of the next one, so the gap below belongs to it; the
            // last row has no lower end.
            const int32_t nextTop = rowEnd < pages.size() ? pages[rowEnd].rect.top : INT_MAX;
            if (point.y >= rowTop && point.y < nextTop) {
                for (size_t i = rowStart; i < rowEnd; ++i) {
                    // The gap to the right of a page counts as part of it, except for the last
                    // page of the row, which ends at its own edge.
                    const int32_t right = i + 1 < rowEnd ? pages[i + 1].rect.left : pages[i].rect.right;
                    if (point.x >= pages[i].rect.left && point.x < right) {
                        if (origin)
                            *origin = POINT{pages[rowStart].rect.left, rowTop};
                        return pages[i].number;
                    }
                }
                return 0;
            }
            rowStart = rowEnd;
        }
        return 0;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        const int32_t right = i + 1 < pages.size() ? pages[i + 1].rect.left : pages[i].rect.right;
        // Unlike the cases above, a point below the page's bottom edge finds nothing here.
        if (point.x >= pages[i].rect.left && point.x < right && point.y >= pages[i].rect.top &&
            point.y < pages[i].rect.bottom) {
            if (origin)
                *origin = POINT{pages[i].rect.left, 0};
            return pages[i].number;
        }
    }
    return 0;
}

// A point off the pages is measured from the current page, so the offset can be negative or larger
// than the page. Offsets count from the page's top left corner, with y growing downward as in
// device points.
bool DevicePointToPagePoint(POINT device, int16_t* page, POINT* offset)
{
    int16_t found = FindPageAtDevicePoint(device, nullptr);
    if (found == 0)
        found = int16_t(std::max<int32_t>(1, GetMusicViewScrollState().currentPage));
    POINT origin{0, 0};
    if (!GetArrangedPageOrigin(found, &origin, nullptr))
        return false;
    if (page)
        *page = found;
    if (offset)
        *offset = POINT{GlobalGState.DevToVvpuX(device.x - origin.x), GlobalGState.DevToVvpuY(device.y - origin.y)};
    return true;
}

// The reverse of DevicePointToPagePoint. Both convert at the scale in force when called, so a
// point comes back to its place, apart from rounding, only if the scale has not changed in
// between.
bool PagePointToDevicePoint(int16_t page, POINT offset, POINT* device)
{
    POINT origin{0, 0};
    if (!GetArrangedPageOrigin(page, &origin, nullptr))
        return false;
    if (device)
        *device = POINT{origin.x + GlobalGState.VvpuToDevX(offset.x), origin.y + GlobalGState.VvpuToDevY(offset.y)};
    return true;
}

// Measures with the hard displacement at zero, so that the extent and origin do not include it.
// For a continuous arrangement the area stays all zero and the whole document is measured.
bool GetPageViewExtent(int16_t first, float zoom, SIZE* size, POINT* origin)
{
    RECT area{0, 0, 0, 0};
    if (!IsContinuousArrangement()) {
        GetMusicViewClientRect(&area);
        // Moved to (0, 0) to match the cleared displacement; only the size of the client area
        // matters here.
        area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
    }
    const int32_t x = GlobalGState.GetHardDisplacementX();
    const int32_t y = GlobalGState.GetHardDisplacementY();
    const int32_t yBase = GlobalGState.GetDeviceYBase();
    GlobalGState.SetHardDisplacement(0, 0);
    PageObjectList list;
    const bool placed = ArrangePages(first, zoom, area, &list, size, origin, false);
    GlobalGState.SetHardDisplacement(x, y);
    // ArrangePages leaves the base of its own start page behind, so the earlier one is put back
    // here.
    GlobalGState.SetDeviceYBase(yBase);
    return placed;
}

// Joins the page's place in the arrangement with its size at the zoom: an origin of (0, 900) and a
// page of 600 by 800 give (0, 900, 600, 1700). Outside the continuous arrangements the origin is
// (0, 0).
bool GetPageScrollCorners(int16_t page, float zoom, RECT* out)
{
    RECT device{0, 0, 0, 0};
    if (!GetPageDeviceRectAtZoom(page, zoom, &device))
        return false;
    POINT origin{0, 0};
    if (IsContinuousArrangement()) {
        SIZE size{0, 0};
        if (!GetPageViewExtent(page, zoom, &size, &origin))
            return false;
    }
    if (out)
        *out = RECT{origin.x, origin.y, origin.x + (device.right - device.left),
                    origin.y + (device.bottom - device.top)};
    return true;
}

// Arranges into the report's own page list, which has to be filled before the drawer runs on it.
// Answers true once pages are arranged, even if the drawer stops early.
bool LayOutVisiblePages(IMTREPORTLIST& list, int16_t page)
{
    RECT area{0, 0, 0, 0};
    GetMusicViewClientRect(&area);
    if (!ArrangePages(page, GetCurrentViewPercent(), area, &list.pageObjects, nullptr, nullptr, false))
        return false;
    int32_t first = 0;
    int32_t last = 0;
    GetVisiblePageRange(&first, &last);
    first = std::max<int32_t>(first, page);
    // Keeps the range from being empty, so at least the first page is tried.
    last = std::max(last, first);
    PageDrawer drawer(list);
    for (int32_t p = first; p <= last && p <= INT16_MAX; ++p) {
        if (!list.pageObjects.FindPage(int16_t(p)))
            break;
        if (!drawer.DrawPage(int16_t(p), GetScoreSpecialStaffFlag(), nullptr, false, kLayoutModeDraw, nullptr, false))
            break;
    }
    return true;
}

// Draws a grid with a column for each measure and a row for each staff slot, shaded by whether the
// staff has music there. Cells are 30 units square in steps of 40, and y falls with the slot: slot
// 1 covers -10 to -40, slot 2 covers -50 to -80. Without a current graphics context nothing is
// drawn.
void DrawMeasureCellOverview(int16_t firstMeasure, const ERECT& rect)
{
    constexpr int32_t kCellStep = 40;
    constexpr int32_t kCellSize = 30;
    constexpr int16_t kShadeWithMusic = 50;
    constexpr int16_t kShadeEmpty = 100;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    GState& gs = GlobalGState;
    const float keptScale = gs.GetScale();
    const float keptFont = gs.GetFontScaling();
    const float keptView = gs.GetViewScale();
    const int32_t keptYBase = gs.GetDeviceYBase();
    // Full scale and a zero base let the cell sizes count as plain units. The kept values and the
    // clip are put back at the end, so a return added in between has to restore them as well.
    gs.SetScale(100.0f, true, false);
    gs.SetFontScaling(100.0f, true);
    gs.SetViewScale(100.0f);
    gs.SetDeviceYBase(0);
    context->ClipSet(rect);
    const int16_t last = GetMeasureCount();
    int32_t x = 0;
    // Columns start at x = 0 whichever measure comes first, and stop at the right edge of the
    // rectangle.
    for (int32_t m = std::max<int16_t>(1, firstMeasure); m <= last && x < rect.right; ++m, x += kCellStep) {
        for (int16_t slot = 1; slot < INT16_MAX; ++slot) {
            STVMUSICPOINT point;
            point.iuList = 0;
            point.slot = slot;
            point.measure = int16_t(m);
            // Staff 0 marks the end of the slots, so the column ends at the first slot without a
            // staff.
            const int16_t staff = GetStaffAtSlotPair(point);
            if (staff == 0)
                break;
            bool music = false;
            // One layer with a frame is enough, so the search through the four layers stops there.
            for (int16_t layer = 0; layer < 4 && !music; ++layer) {
                TGRAF frame;
                music = frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, true, nullptr, false, true,
                                             nullptr) != 0;
            }
            const FRECT cell(float(x), float(-kCellStep * slot + kCellSize), float(x + kCellSize),
                             float(-kCellStep * slot));
            context->DoRectangle(cell, -1.0f / 64.0f, true, music ? kShadeWithMusic : kShadeEmpty);
        }
    }
    context->ClipRestore();
    gs.SetScale(keptScale, true, false);
    gs.SetFontScaling(keptFont, true);
    gs.SetViewScale(keptView);
    gs.SetDeviceYBase(keptYBase);
}

// Tries the pages in number order and answers the first whose scroll rectangle, widened by the gap
// on the right and below, holds the point. A point in the gap after a page therefore still belongs
// to that page. Pages whose corners cannot be found are passed over, and 0 means no page matched.
int16_t FindPageAtScrollPoint(int32_t x, int32_t y)
{
    const float zoom = GetCurrentViewPercent();
    const int16_t pages = GetPageCount();
    // Counted in 32 bits, so that a document of 32767 pages ends.
    for (int32_t at = 1; at <= pages; ++at) {
        const int16_t page = int16_t(at);
        RECT corners{0, 0, 0, 0};
        if (GetPageScrollCorners(page, zoom, &corners) && x >= corners.left && x < corners.right + kPageGap &&
            y >= corners.top && y < corners.bottom + kPageGap)
            return page;
    }
    return 0;
}
