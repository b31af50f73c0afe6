/*
 * Snaps points to a page grid and to ruler guides, and draws, edits and stores those guides.
 * GridAndGuides::Get shares one settings block and two linked lists of guides, whose positions are
 * 64ths of a VVPU from the page's top or left edge. SnapPoint turns a device point into such an
 * offset, tries the guides, then the grid, and hands back deltas. Ruler clicks are converted the
 * same way to pick, drag or add guides. The lists must stay sorted by position, because
 * FindNearestGuide stops early. Conversions run inside a ViewScaleScope, which sets the view's
 * zoom meanwhile.
 */
#include "velmar/view/grid_and_guides.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

// The defaults of the settings block.
constexpr int32_t kDefaultGridSpacing = 4608;  // 72 VVPU, a quarter inch
constexpr int32_t kDefaultSnapDistance = 2304;  // 36 VVPU, an eighth inch
constexpr int16_t kDefaultGridLineStyle = 4;
constexpr int16_t kDefaultGuideLineStyle = 2;
constexpr COLORREF kDefaultGridColor = RGB(128, 128, 128);
constexpr COLORREF kDefaultGuideColor = RGB(0, 255, 255);

// The music window's rulers and the size of a guide's mark on them.
constexpr int kHorizontalRulerItem = 90;
constexpr int kVerticalRulerItem = 100;
constexpr int32_t kRulerMarkHalf = 9;
constexpr int32_t kRulerMarkDepth = 18;

float (*gridViewPercentSource)() = nullptr;

// The settings block holds the high word first, so {1, 0} reads as 65536. The guide positions of
// ExportGuidePositions use the opposite order, so these helpers do not fit them.
int32_t ReadLong(const uint16_t words[2])
{
    return int32_t((uint32_t(words[0]) << 16) | words[1]);
}

void WriteLong(uint16_t words[2], int32_t value)
{
    words[0] = uint16_t(uint32_t(value) >> 16);
    words[1] = uint16_t(uint32_t(value) & 0xFFFF);
}

// Widens 8-bit channels to 16 bits, red first: 128 is stored as 32768 and 255 as 65280. ReadColor
// divides by 256, so a colour survives the round trip.
void WriteColor(uint16_t channels[3], COLORREF colour)
{
    // 0x00BBGGRR
    channels[0] = uint16_t((colour & 0xFF) * 256);
    channels[1] = uint16_t(((colour >> 8) & 0xFF) * 256);
    channels[2] = uint16_t(((colour >> 16) & 0xFF) * 256);
}

COLORREF ReadColor(const uint16_t channels[3])
{
    return RGB(channels[0] / 256, channels[1] / 256, channels[2] / 256);
}

// The conversions of the point operations run at the view's zoom; the
// remembered scale comes back when the operation ends.
class ViewScaleScope {
public:
    ViewScaleScope() : kept(GlobalGState.GetScale()), percent(GetGridViewPercent())
    {
        GlobalGState.SetScale(percent, false, true);
    }
    ~ViewScaleScope() { GlobalGState.SetScale(kept, false, true); }
    ViewScaleScope(const ViewScaleScope&) = delete;
    ViewScaleScope& operator=(const ViewScaleScope&) = delete;

    // The factor that turns a length measured at the view's zoom into one at the remembered scale:
    // 200 over 100 gives 2.0. A remembered scale of zero or less gives 1.0 instead of a division
    // by it.
    double ZoomRatio() const { return kept > 0.0f ? double(percent) / double(kept) : 1.0; }

private:
    float kept;
    float percent;
};

void WritePair(int32_t* a, int32_t* b, int32_t va, int32_t vb)
{
    if (a && b) {
        *a = va;
        *b = vb;
    }
}

// Integer division truncating towards zero, rounding half-way up: what the
// grid does with a page offset.
int32_t SnapToSpacing(int32_t offset, int32_t spacing)
{
    // With a spacing of 4608, an offset of 6911 gives 9215 / 4608 = 1 and lands on 4608, while
    // 6912 gives 2 and lands on 9216. The spacing must not be 0; SnapPoint checks that first.
    return ((spacing / 2) + offset) / spacing * spacing;
}

// Right and bottom edges count as inside, unlike in Win32 PtInRect, so a point snapped exactly to
// the far page edge is accepted.
bool PointInRect(const RECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void FreeGuide(Guide* guide)
{
    delete guide;
}

}  // namespace

void GuideList::Clear()
{
    while (head) {
        Guide* next = head->next;
        FreeGuide(head);
        head = next;
    }
}

int32_t GuideList::Length() const
{
    int32_t n = 0;
    for (const Guide* g = head; g; g = g->next)
        ++n;
    return n;
}

GridAndGuides::GridAndGuides()
    : horizontalGuides(new GuideList(kGuideHorizontal)), verticalGuides(new GuideList(kGuideVertical))
{
    SetDefaults();
}

GridAndGuides::~GridAndGuides()
{
    delete horizontalGuides;
    delete verticalGuides;
}

GridAndGuides& GridAndGuides::Get()
{
    static GridAndGuides grid;
    return grid;
}

namespace {
// Built by a static initialiser, before the application starts.
const bool gridBuilt = (GridAndGuides::Get(), true);
}  // namespace

// The memset switches off grid snapping and the showing of guides, while the loop enables every
// snap kind, so the general switches alone decide at first. The guides are freed without a redraw.
void GridAndGuides::SetDefaults()
{
    std::memset(&settings, 0, sizeof(settings));
    for (int32_t i = 0; i < kSnapKindCount; ++i) {
        settings.gridKinds[i] = 1;
        settings.guideKinds[i] = 1;
    }
    settings.gridIntervalA = 1;
    settings.gridIntervalB = 1;
    settings.guideFlags = 0;
    SetHorizontalSpacing(kDefaultGridSpacing);
    SetVerticalSpacing(kDefaultGridSpacing);
    SetSnapDistance(kDefaultSnapDistance);
    SetGridColor(kDefaultGridColor);
    SetGuideColor(kDefaultGuideColor);
    settings.gridLineStyle = kDefaultGridLineStyle;
    settings.guideLineStyle = kDefaultGuideLineStyle;
    horizontalGuides->Clear();
    verticalGuides->Clear();
}

void GridAndGuides::SetGridColor(COLORREF colour)
{
    WriteColor(settings.gridColor, colour);
}

void GridAndGuides::GetGridColor(COLORREF* colour) const
{
    if (colour)
        *colour = ReadColor(settings.gridColor);
}

void GridAndGuides::SetGuideColor(COLORREF colour)
{
    WriteColor(settings.guideColor, colour);
}

void GridAndGuides::GetGuideColor(COLORREF* colour) const
{
    if (colour)
        *colour = ReadColor(settings.guideColor);
}

int32_t GridAndGuides::GetHorizontalSpacing() const
{
    return ReadLong(settings.horizontalSpacing);
}

int32_t GridAndGuides::GetVerticalSpacing() const
{
    return ReadLong(settings.verticalSpacing);
}

int32_t GridAndGuides::GetSnapDistance() const
{
    return ReadLong(settings.snapDistance);
}

void GridAndGuides::SetHorizontalSpacing(int32_t value)
{
    WriteLong(settings.horizontalSpacing, value);
}

void GridAndGuides::SetVerticalSpacing(int32_t value)
{
    WriteLong(settings.verticalSpacing, value);
}

void GridAndGuides::SetSnapDistance(int32_t value)
{
    WriteLong(settings.snapDistance, value);
}

// The spacing comes in whole VVPU and is stored in 64ths for both directions: 72 becomes 4608.
// Zero or less changes the switch but keeps the spacing already set.
void GridAndGuides::SetGridSnapping(bool on, int32_t spacingVvpu)
{
    GridAndGuides& grid = Get();
    grid.settings.snapToGrid = on ? 1 : 0;
    if (spacingVvpu > 0) {
        grid.SetHorizontalSpacing(spacingVvpu * 64);
        grid.SetVerticalSpacing(spacingVvpu * 64);
    }
}

bool GridAndGuides::IsGridSnapping()
{
    return Get().settings.snapToGrid != 0;
}

// The result works as two bits: 1 for the grid, 2 for the guides, 3 for both. Each needs its
// general switch and its entry for this kind; a kind outside the tables gives 0 before they are
// indexed.
int32_t GridAndGuides::GetSnapMode(int32_t kind) const
{
    if (kind < 0 || kind >= kSnapKindCount)
        return 0;
    // A grid without a positive spacing (a damaged or hand-made document)
    // snaps nothing: the spacing divides.
    const bool grid = settings.snapToGrid != 0 && settings.gridKinds[kind] != 0 && GetHorizontalSpacing() > 0 &&
                      GetVerticalSpacing() > 0;
    const bool guides = (settings.guideFlags & kGuideFlagSnap) != 0 && settings.guideKinds[kind] != 0;
    if (grid && guides)
        return 3;
    if (guides)
        return 2;
    return grid ? 1 : 0;
}

// Points, dx and dy are device pixels; pageDx and pageDy are 64ths of a VVPU. A page of 0 means
// the page under the point. True means that a guide or the grid took the point, even with deltas
// of 0, or that the page clamp moved it.
bool GridAndGuides::SnapPoint(int32_t kind, int32_t x, int32_t y, int32_t* outX, int32_t* outY, int16_t page,
                              int32_t* dx, int32_t* dy, int32_t* pageDx, int32_t* pageDy)
{
    const int32_t mode = GetSnapMode(kind);
    const int16_t under = GetPageAtPoint(POINT{x, y});
    bool moved = false;
    int32_t rx = x;
    int32_t ry = y;
    RECT r{0, 0, 0, 0};
    if (mode == 0 || (page == 0 && under == 0) || !GetPageDeviceRect(page == 0 ? under : page, &r)) {
        WritePair(dx, dy, 0, 0);
        WritePair(pageDx, pageDy, 0, 0);
    } else {
        ViewScaleScope scale;
        GState& gs = GlobalGState;
        const int32_t gx = gs.DevToVvpu64X(x - r.left);
        const int32_t gy = gs.DevToVvpu64Y(y - r.top);
        int32_t sx = gx;
        int32_t sy = gy;
        if (mode == 2 || mode == 3) {
            const int32_t distance = GetSnapDistance();
            // Vertical guides set x and horizontal guides set y independently, so a point near
            // just one guide keeps its other coordinate.
            if (const Guide* v = FindNearestGuide(gx, *verticalGuides, distance, false, nullptr)) {
                sx = v->position;
                moved = true;
            }
            if (const Guide* h = FindNearestGuide(gy, *horizontalGuides, distance, false, nullptr)) {
                sy = h->position;
                moved = true;
            }
        }
        // Guides take precedence: in mode 3 the grid is tried when no guide caught either
        // coordinate. With the default spacing an offset of (7000, 100) goes to (9216, 0).
        if ((mode == 1 || mode == 3) && !moved && GetHorizontalSpacing() > 0 && GetVerticalSpacing() > 0) {
            sx = SnapToSpacing(gx, GetHorizontalSpacing());
            sy = SnapToSpacing(gy, GetVerticalSpacing());
            moved = true;
        }
        int32_t nx = gs.Vvpu64ToDevX(sx) + r.left;
        int32_t ny = gs.Vvpu64ToDevY(sy) + r.top;
        // A snapped position beyond the page is dropped: the offsets return to the unsnapped ones,
        // so the deltas below become 0, and `moved` goes back to false, so the clamp can still
        // run.
        if (!PointInRect(r, nx, ny)) {
            moved = false;
            sx = gx;
            sy = gy;
            nx = x;
            ny = y;
        }
        if (!moved) {
            nx = x;
            ny = y;
        }
        rx = nx;
        ry = ny;
        WritePair(dx, dy, rx - x, ry - y);
        // The offsets were measured at the view's zoom and are brought to the remembered scale
        // here. Page y grows upwards and device y downwards, hence the minus sign. A snap from
        // 7000 to 9216 at a ratio of 2.0 gives pageDx 4432.
        const double ratio = scale.ZoomRatio();
        WritePair(pageDx, pageDy, int32_t((sx - gx) * ratio), int32_t(-(sy - gy) * ratio));
    }
    if (outX)
        *outX = rx;
    if (outY)
        *outY = ry;
    // This runs after the scale scope has closed, so ClampPointToPage sees the remembered scale
    // for its own ratio. It pulls back an unsnapped point that lies over another page; a point
    // over no page is left where it is.
    if (page != 0 && under != 0 && under != page && !moved)
        moved = ClampPointToPage(rx, ry, &rx, &ry, page, dx, dy, pageDx, pageDy);
    if (outX)
        *outX = rx;
    if (outY)
        *outY = ry;
    return moved;
}

bool GridAndGuides::SnapPoint(int16_t page, POINT point, int32_t kind, POINT* deviceDelta, POINT* vvpu64Delta)
{
    POINT device{0, 0};
    POINT fine{0, 0};
    int32_t x = point.x;
    int32_t y = point.y;
    const bool moved = Get().SnapPoint(kind, point.x, point.y, &x, &y, page, &device.x, &device.y, &fine.x, &fine.y);
    if (deviceDelta)
        *deviceDelta = device;
    if (vvpu64Delta)
        *vvpu64Delta = fine;
    return moved;
}

// The outputs may be the caller's own coordinates, since x and y arrive by value; SnapPoint and
// KeepPointOnPage rely on this. Without a page rectangle the point comes back unchanged with zero
// deltas.
bool ClampPointToPage(int32_t x, int32_t y, int32_t* outX, int32_t* outY, int16_t page, int32_t* dx, int32_t* dy,
                      int32_t* pageDx, int32_t* pageDy)
{
    RECT r{0, 0, 0, 0};
    if (!GetPageDeviceRect(page, &r)) {
        if (outX)
            *outX = x;
        if (outY)
            *outY = y;
        WritePair(dx, dy, 0, 0);
        WritePair(pageDx, pageDy, 0, 0);
        return false;
    }
    ViewScaleScope scale;
    GState& gs = GlobalGState;
    const int32_t x0 = gs.GetHardDisplacementX();
    const int32_t y0 = gs.GetHardDisplacementY();
    // Point and page edges go through the same conversion and so compare in one unit. For a page
    // from 100 to 500 pixels, an x of 620 is cut to the right edge and returns about 500 with a dx
    // of about -120.
    const int32_t gx = gs.DevToVvpu64X(x - x0);
    const int32_t gy = gs.DevToVvpu64Y(y - y0);
    const int32_t left = gs.DevToVvpu64X(r.left - x0);
    const int32_t right = gs.DevToVvpu64X(r.right - x0);
    const int32_t top = gs.DevToVvpu64Y(r.top - y0);
    const int32_t bottom = gs.DevToVvpu64Y(r.bottom - y0);
    int32_t cx = gx;
    int32_t cy = gy;
    if (cy < top)
        cy = top;
    else if (cy > bottom)
        cy = bottom;
    if (cx < left)
        cx = left;
    else if (cx > right)
        cx = right;
    const bool moved = cx != gx || cy != gy;
    const int32_t nx = moved ? gs.Vvpu64ToDevX(cx) + x0 : x;
    const int32_t ny = moved ? gs.Vvpu64ToDevY(cy) + y0 : y;
    if (outX)
        *outX = nx;
    if (outY)
        *outY = ny;
    WritePair(dx, dy, nx - x, ny - y);
    const double ratio = scale.ZoomRatio();
    WritePair(pageDx, pageDy, int32_t((cx - gx) * ratio), int32_t(-(cy - gy) * ratio));
    return moved;
}

bool KeepPointOnPage(POINT* point, int16_t page)
{
    if (!point || page == 0)
        return false;
    const int16_t under = GetPageAtPoint(*point);
    if (under == 0 || under == page)
        return false;
    return ClampPointToPage(point->x, point->y, &point->x, &point->y, page, nullptr, nullptr, nullptr, nullptr);
}

// `out` needs two words for each guide that GuideCount reports; the `i < count` test keeps the
// writing within that even if the list is longer. The low word comes first: 70000 becomes 4464, 1.
void GridAndGuides::ExportGuidePositions(uint16_t* out, int32_t orientation)
{
    if (!out)
        return;
    const int32_t count = GuideCount(orientation);
    int32_t i = 0;
    for (const Guide* g = GetGuideList(orientation).head; g && i < count; g = g->next, ++i) {
        out[2 * i] = uint16_t(uint32_t(g->position) & 0xFFFF);
        out[2 * i + 1] = uint16_t(uint32_t(g->position) >> 16);
    }
}

// Appends in the stored order through `tail`, without drawing or touching GuideCount, which
// LoadGuides has checked already. A null array or a count of 0 leaves the list empty.
void GridAndGuides::ImportGuidePositions(const uint16_t* positions, int32_t count, int32_t orientation)
{
    GuideList& list = GetGuideList(orientation);
    list.Clear();
    Guide** tail = &list.head;
    for (int32_t i = 0; positions && i < count; ++i) {
        Guide* guide = new Guide;
        guide->position = int32_t(uint32_t(positions[2 * i]) | (uint32_t(positions[2 * i + 1]) << 16));
        *tail = guide;
        tail = &guide->next;
    }
}

// The new guide is selected and goes in front of the first guide whose position is not smaller,
// which keeps the list sorted: 200 goes between 100 and 300. It must be linked before
// InvalidateRulerMark, which repaints the ruler at once. The changed flag is left to the caller.
void GridAndGuides::AddGuide(GuideList& list, int32_t position)
{
    Guide* guide = new Guide;
    guide->selected = 1;
    guide->position = position;
    Guide** link = &list.head;
    while (*link && (*link)->position < position)
        link = &(*link)->next;
    guide->next = *link;
    *link = guide;
    DrawGuideOnVisiblePages(*guide, list.orientation);
    InvalidateRulerMark(list.orientation, position);
    ++GuideCount(list.orientation);
}

// Each selected guide is cut to the page by itself: with a limit of 10000 and a delta of 2000, a
// guide at 9000 stops at 10000 while one at 3000 reaches 5000. The answer tells whether a guide
// moved.
bool GridAndGuides::MoveSelectedGuides(int32_t orientation, int32_t delta)
{
    GuideList& list = orientation == kGuideHorizontal ? *horizontalGuides : *verticalGuides;
    const int32_t kind = orientation == kGuideHorizontal ? kGuideHorizontal : kGuideVertical;
    int32_t limit = 0;
    {
        ViewScaleScope scale;
        RECT r{0, 0, 0, 0};
        const int32_t first = GetCurrentPageNumber();
        if (GetPageDeviceRect(int16_t(first > 0 ? first : 1), &r))
            limit = kind == kGuideHorizontal ? GlobalGState.DevToVvpu64Y(r.bottom - r.top)
                                             : GlobalGState.DevToVvpu64X(r.right - r.left);
    }
    bool moved = false;
    for (Guide* g = list.head; g; g = g->next) {
        if (!g->selected)
            continue;
        int32_t position = g->position + delta;
        if (position > limit)
            position = limit;
        if (position < 0)
            position = 0;
        if (position != g->position) {
            InvalidateRulerMark(kind, g->position);
            g->position = position;
            RedrawGuideMarks(*g, kind);
            InvalidateRulerMark(kind, position);
            moved = true;
        }
    }
    if (moved) {
        // Moved guides may have passed unselected ones. Sorting waits until the walk is over,
        // since relinking nodes during it could skip or repeat guides.
        SortGuides(list);
        (kind == kGuideHorizontal ? horizontalGuidesChanged : verticalGuidesChanged) = 1;
    }
    return moved;
}

// `previous` must be the guide directly in front, or null for the head, else the wrong link
// changes. The guide is unlinked first, so the ruler's repaint no longer finds it, and freed last,
// because its marks and position are still read.
void GridAndGuides::RemoveGuide(Guide* previous, Guide* guide, GuideList& list)
{
    if (!guide)
        return;
    if (previous)
        previous->next = guide->next;
    else
        list.head = guide->next;
    // Its drawings leave the pages it was drawn on.
    if (guide->pageMarks.GetCount() > 0) {
        STVLIST<uint32_t> drawn;
        for (int32_t i = 0; i < guide->pageMarks.GetCount(); ++i)
            if (const uint32_t reference = guide->pageMarks.GetItems()[i].displayObject)
                drawn.Add(reference);
        if (drawn.GetCount() > 0)
            RedrawScreenObjects(drawn.GetItems(), drawn.GetCount(), 0, nullptr, nullptr);
    }
    InvalidateRulerMark(list.orientation, guide->position);
    FreeGuide(guide);
    --GuideCount(list.orientation);
}

// `next` is saved first, as RemoveGuide deletes the guide. After a removal `previous` stays: if B
// goes from A, B, C, then A is still in front when C is examined. The answer tells whether a
// selected guide was found.
bool GridAndGuides::RemoveOrDeselectSelectedGuides(GuideList& list, bool remove)
{
    bool any = false;
    Guide* previous = nullptr;
    Guide* g = list.head;
    while (g) {
        Guide* next = g->next;
        if (g->selected) {
            any = true;
            if (remove) {
                RemoveGuide(previous, g, list);
                g = next;
                continue;
            }
            g->selected = 0;
            InvalidateRulerMark(list.orientation, g->position);
        }
        previous = g;
        g = next;
    }
    return any;
}

// Needs a sorted list: distances then fall towards the point and rise after it, so the walk ends
// at the first rise. For guides at 100, 200 and 260, position 220 and tolerance 50, the distances
// are 120, 20 and 40, and the guide at 200 is returned. A distance equal to the tolerance counts;
// null means no guide is within it.
Guide* GridAndGuides::FindNearestGuide(int32_t position, GuideList& list, int32_t tolerance, bool wantPredecessor,
                                       bool* isPredecessor)
{
    Guide* candidate = nullptr;
    Guide* candidatePrevious = nullptr;
    Guide* previous = nullptr;
    int64_t previousDistance = -1;
    bool found = false;
    bool stopped = false;
    for (Guide* g = list.head; g; previous = g, g = g->next) {
        const int64_t d = std::llabs(int64_t(position) - int64_t(g->position));
        if (d > tolerance) {
            if (found) {
                stopped = true;
                break;
            }
        } else {
            // The strict comparison lets the later of two equally near guides win: 200 and 240
            // around 220 give 240.
            if (found && previousDistance < d) {
                stopped = true;
                break;
            }
            candidate = g;
            candidatePrevious = previous;
            found = true;
            if (!g->next) {
                stopped = true;
                break;
            }
        }
        previousDistance = d;
    }
    if (isPredecessor)
        *isPredecessor = false;
    // With wantPredecessor the caller gets the guide in front of the match, whose link an unlink
    // has to change. If the match is the head, the match itself comes back and isPredecessor stays
    // false.
    if (!wantPredecessor)
        return candidate;
    if (stopped && candidate && candidatePrevious) {
        if (isPredecessor)
            *isPredecessor = true;
        return candidatePrevious;
    }
    return candidate;
}

// Answers true when the list was already in order. Nodes are relinked, not copied, so a guide
// keeps its address and page marks. 300, 100, 200 becomes 100, 300, 200 and, after a restart, 100,
// 200, 300. Equal positions are not swapped, or the loop would never end.
bool GridAndGuides::SortGuides(GuideList& list)
{
    bool sorted = true;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        Guide** link = &list.head;
        while (*link && (*link)->next) {
            Guide* a = *link;
            Guide* b = a->next;
            if (b->position < a->position) {
                a->next = b->next;
                b->next = a;
                *link = b;
                swapped = true;
                sorted = false;
                break;  // restart from the head
            }
            link = &a->next;
        }
    }
    return sorted;
}

namespace {

// A ruler hands its point 2 pixels back along it (its stand-off); the page
// corner it counts from lies where it draws value 0.
constexpr int32_t kRulerPointStandOff = 2;
// A click this close to a guide's mark takes that guide (device pixels).
constexpr int32_t kRulerGuideReach = 4;
// The marks: a wedge this wide either side, pointing at the base line.
constexpr int32_t kRulerMarkWing = 4;
constexpr int32_t kSocketRulerGuideStyle = 2;

// The guides a ruler sets: the horizontal ruler places vertical guides (from
// the page's left edge), the vertical ruler horizontal ones.
int32_t GuideOrientationOfRuler(bool verticalRuler)
{
    return verticalRuler ? kGuideHorizontal : kGuideVertical;
}

HWND MusicWindowRuler(bool verticalRuler)
{
    return GetMusicWindowItem(verticalRuler ? kVerticalRulerItem : kHorizontalRulerItem);
}

// The page the rulers count on and its rectangle in the music view.
bool RulerPageRect(RECT* page)
{
    const int32_t shown = GetCurrentPageNumber();
    return GetPageDeviceRect(int16_t(shown > 0 ? shown : 1), page);
}

// How far the ruler's client coordinates lie from the music view's along
// the ruler; false without a view.
bool RulerToViewShift(HWND ruler, bool verticalRuler, int32_t* shift)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!ruler || !view)
        return false;
    // The shift is the ruler's origin in the view's client coordinates, so ruler coordinate plus
    // shift gives view coordinate. A ruler starting 30 pixels left of the view has shift -30, and
    // its x of 130 is view x 100.
    POINT origin{0, 0};
    ClientToScreen(ruler, &origin);
    ScreenToClient(view, &origin);
    *shift = verticalRuler ? origin.y : origin.x;
    return true;
}

}  // namespace

bool GridAndGuides::RulerPointToGuidePosition(HWND ruler, int32_t x, int32_t y, bool verticalRuler,
                                              int32_t* position)
{
    int32_t shift = 0;
    RECT page{0, 0, 0, 0};
    if (!RulerToViewShift(ruler, verticalRuler, &shift) || !RulerPageRect(&page))
        return false;
    // With a ruler x of 128, a shift of -30 and a page edge at 40, `along` is 128 + 2 - 30 = 100
    // and the offset 60 pixels. An offset equal to the page's extent is still accepted.
    const int32_t along = (verticalRuler ? y : x) + kRulerPointStandOff + shift;
    const int32_t offset = along - (verticalRuler ? page.top : page.left);
    const int32_t extent = verticalRuler ? page.bottom - page.top : page.right - page.left;
    if (offset < 0 || offset > extent)
        return false;  // guides lie on the page
    ViewScaleScope scale;
    *position = verticalRuler ? GlobalGState.DevToVvpu64Y(offset) : GlobalGState.DevToVvpu64X(offset);
    return true;
}

Guide* GridAndGuides::GuideNearRulerPoint(int32_t orientation, int32_t position, bool verticalRuler)
{
    int32_t reach = 0;
    {
        ViewScaleScope scale;
        // The reach is fixed in pixels and converted at the view's zoom, so a mark is equally easy
        // to hit at different zooms.
        reach = verticalRuler ? GlobalGState.DevToVvpu64Y(kRulerGuideReach)
                              : GlobalGState.DevToVvpu64X(kRulerGuideReach);
    }
    return FindNearestGuide(position, GetGuideList(orientation), reach, false, nullptr);
}

void GridAndGuides::DeselectAllGuides()
{
    RemoveOrDeselectSelectedGuides(*horizontalGuides, false);
    RemoveOrDeselectSelectedGuides(*verticalGuides, false);
}

namespace {

struct RulerGuideDrag {
    GridAndGuides* guides;
    int32_t orientation;
    bool verticalRuler;
    int32_t pending;  // device pixels not yet turned into a move
};

// The steps add up in `pending`. A movement too small to make one 64th stays there, so slow
// dragging is not lost; once a delta results, the sum starts again from 0. The scale scope closes
// before MoveSelectedGuides, which opens its own.
void StepRulerGuideDrag(int dx, int dy, void* user)
{
    auto* drag = static_cast<RulerGuideDrag*>(user);
    drag->pending += drag->verticalRuler ? dy : dx;
    if (drag->pending == 0)
        return;
    int32_t delta = 0;
    {
        ViewScaleScope scale;
        delta = drag->verticalRuler ? GlobalGState.DevToVvpu64Y(drag->pending)
                                    : GlobalGState.DevToVvpu64X(drag->pending);
    }
    if (delta == 0)
        return;
    drag->pending = 0;
    drag->guides->MoveSelectedGuides(drag->orientation, delta);
}

}  // namespace

// A plain click on a guide already selected keeps the selection, so a group chosen with Ctrl can
// be dragged together. Ctrl on a selected guide takes it out and starts no drag. The answer is
// true on every path.
bool GridAndGuides::BeginGuideFromRuler(HWND ruler, int32_t x, int32_t y, bool vertical, bool ctrl)
{
    // Only the music window's own rulers measure the page the guides lie on.
    if (!ruler || ruler != MusicWindowRuler(vertical))
        return true;
    const int32_t orientation = GuideOrientationOfRuler(vertical);
    int32_t position = 0;
    Guide* hit = RulerPointToGuidePosition(ruler, x, y, vertical, &position)
                     ? GuideNearRulerPoint(orientation, position, vertical)
                     : nullptr;
    if (!hit) {
        // A click beside every mark lets go of the chosen guides.
        if (!ctrl)
            DeselectAllGuides();
        return true;
    }
    if (ctrl) {
        // Ctrl adds the guide to the chosen ones or takes it out.
        hit->selected = hit->selected ? 0 : 1;
        InvalidateRulerMark(orientation, hit->position);
        if (!hit->selected)
            return true;
    } else if (!hit->selected) {
        DeselectAllGuides();
        hit->selected = 1;
        InvalidateRulerMark(orientation, hit->position);
    }
    // The chosen guides follow the mouse along the ruler while the button is held.
    RulerGuideDrag drag{this, orientation, vertical, 0};
    // `drag` lives in this stack frame, so its address is good only until this method returns. The
    // start point gets the ruler's stand-off added back, on x or on y.
    StvTrackCaptureDrag(ruler, POINT{x + (vertical ? 0 : kRulerPointStandOff), y + (vertical ? kRulerPointStandOff : 0)},
                        &StepRulerGuideDrag, &drag);
    return true;
}

// The test for a near guide comes before the deselection, so a hit leaves guides and selection
// untouched. AddGuide selects the new guide; with Ctrl it joins those already chosen.
bool GridAndGuides::AddGuideFromRuler(int32_t x, int32_t y, bool vertical, bool ctrl)
{
    const int32_t orientation = GuideOrientationOfRuler(vertical);
    int32_t position = 0;
    if (!RulerPointToGuidePosition(MusicWindowRuler(vertical), x, y, vertical, &position))
        return true;  // off the page: no guide
    // A double click on a mark keeps that guide (its first click chose it).
    if (GuideNearRulerPoint(orientation, position, vertical))
        return true;
    if (!ctrl)
        DeselectAllGuides();
    AddGuide(GetGuideList(orientation), position);
    (orientation == kGuideHorizontal ? horizontalGuidesChanged : verticalGuidesChanged) = 1;
    return true;
}

void GridAndGuides::SetRulerHighlight(bool on)
{
    // Switching off twice does nothing the second time, while switching on always repaints both
    // rulers.
    if (!on && rulerHighlight == 0)
        return;
    rulerHighlight = on ? 1 : 0;
    InvalidateRulerMark(kGuideVertical, -1);
    InvalidateRulerMark(kGuideHorizontal, -1);
}

void GridAndGuides::DrawRulerGuideMarks(HDC dc, bool vertical, int32_t from, int32_t to, int32_t baseLine,
                                        int32_t length, int32_t style)
{
    // Only the rulers of the music window measure a page the guides lie on.
    if (!dc || style != kSocketRulerGuideStyle)
        return;
    const int32_t orientation = GuideOrientationOfRuler(vertical);
    const Guide* first = GetGuideList(orientation).head;
    if (!first)
        return;
    int32_t shift = 0;
    RECT page{0, 0, 0, 0};
    if (!RulerToViewShift(MusicWindowRuler(vertical), vertical, &shift) || !RulerPageRect(&page))
        return;
    // Subtracting the shift leads from view to ruler coordinates: a page edge at 40 with a shift
    // of -30 lies at ruler x 70, so a guide 60 pixels into the page is drawn at 130. A click there
    // arrives as 128, and RulerPointToGuidePosition adds the 2 pixels back.
    const int32_t corner = (vertical ? page.top : page.left) - shift;
    const int32_t depth = std::max<int32_t>(length, kRulerMarkWing * 2);
    COLORREF colour = 0;
    GetGuideColor(&colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH fill = CreateSolidBrush(colour);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    ViewScaleScope scale;
    for (const Guide* g = first; g; g = g->next) {
        const int32_t at = corner + (vertical ? GlobalGState.Vvpu64ToDevY(g->position)
                                              : GlobalGState.Vvpu64ToDevX(g->position));
        if (at < from || at >= to)
            continue;
        // A wedge from the inner edge to the base line: filled while chosen.
        POINT wedge[3];
        if (vertical) {
            wedge[0] = POINT{baseLine - depth, at - kRulerMarkWing};
            wedge[1] = POINT{baseLine - depth, at + kRulerMarkWing};
            wedge[2] = POINT{baseLine, at};
        } else {
            wedge[0] = POINT{at - kRulerMarkWing, baseLine - depth};
            wedge[1] = POINT{at + kRulerMarkWing, baseLine - depth};
            wedge[2] = POINT{at, baseLine};
        }
        SelectObject(dc, g->selected ? static_cast<HGDIOBJ>(fill) : GetStockObject(WHITE_BRUSH));
        Polygon(dc, wedge, 3);
    }
    // The device context's own brush and pen go back first, because GDI objects must not be
    // deleted while selected. The stock white brush needs no deletion.
    SelectObject(dc, keptBrush);
    SelectObject(dc, keptPen);
    DeleteObject(fill);
    DeleteObject(pen);
}

// Defaults come first, so a document whose block is absent or of another size ends with default
// settings and without the guides held before. The guides follow the settings, since LoadGuides
// expects GuideCount to be set already.
void GridAndGuides::LoadFromDocument()
{
    SetDefaults();
    GridSettingsBlock stored{};
    if (LoadOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, &stored, int32_t(sizeof(stored)), nullptr) ==
        int32_t(sizeof(stored)))
        settings = stored;
    LoadGuides(kGuideHorizontal, kHorizontalGuidesCmper);
    LoadGuides(kGuideVertical, kVerticalGuidesCmper);
}

// `count` is a reference, so a count out of range, a failed allocation or a read of the wrong size
// resets the kept count itself, in step with the list emptied by SetDefaults. Three guides mean 6
// words and 12 bytes.
void GridAndGuides::LoadGuides(int32_t orientation, uint16_t cmper)
{
    int16_t& count = GuideCount(orientation);
    if (count < 0 || count > kMaxStoredGuides) {
        count = 0;
        return;
    }
    if (count == 0)
        return;
    STVLIST<uint16_t> words;
    if (!words.SetCount(2 * count, true)) {
        count = 0;
        return;
    }
    const int32_t bytes = 4 * count;
    if (LoadOtherArrayData(kGuidePositionsTag, cmper, 0, words.GetItems(), bytes, nullptr) != bytes) {
        count = 0;
        return;
    }
    ImportGuidePositions(words.GetItems(), count, orientation);
}

void GridAndGuides::SaveToDocument()
{
    SaveOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, &settings, int32_t(sizeof(settings)), true);
    SaveGuides(kGuideHorizontal, kHorizontalGuidesCmper);
    SaveGuides(kGuideVertical, kVerticalGuidesCmper);
}

// Writes what LoadGuides reads: 4 bytes a guide, low word first. Without guides the call is still
// made, with a null pointer and 0 bytes.
void GridAndGuides::SaveGuides(int32_t orientation, uint16_t cmper)
{
    const int32_t count = GuideCount(orientation);
    STVLIST<uint16_t> words;
    if (count <= 0 || !words.SetCount(2 * count, true)) {
        SaveOtherArrayData(kGuidePositionsTag, cmper, 0, nullptr, 0, true);
        return;
    }
    ExportGuidePositions(words.GetItems(), orientation);
    SaveOtherArrayData(kGuidePositionsTag, cmper, 0, words.GetItems(), 4 * count, true);
}

// Horizontal guides are marked on the vertical ruler and vertical ones on the horizontal ruler. A
// position of -1 stands for the whole ruler; ruler clicks and moves give positions of 0 or more,
// so they do not collide with it.
void InvalidateRulerMark(int32_t orientation, int32_t position)
{
    const bool verticalRuler = orientation == kGuideHorizontal;
    HWND ruler = MusicWindowRuler(verticalRuler);
    if (!ruler)
        return;
    if (position == -1) {
        InvalidateRect(ruler, nullptr, TRUE);
        UpdateWindow(ruler);
        return;
    }
    RECT page{0, 0, 0, 0};
    int32_t shift = 0;
    if (!RulerPageRect(&page) || !RulerToViewShift(ruler, verticalRuler, &shift))
        return;
    ViewScaleScope scale;
    // The mark's box where the ruler draws it (the ruler does not start
    // where the view does),
    // across the whole ruler, where the wedge reaches its base line.
    RECT client{0, 0, 0, 0};
    GetClientRect(ruler, &client);
    RECT box{0, 0, 0, 0};
    if (orientation == kGuideVertical) {
        // With a page edge at 40, a shift of -30 and a guide 60 pixels in, x is 130 and the box
        // runs from 121 to 139, wider than the wedge with its 4 pixels either side.
        const int32_t x = GlobalGState.Vvpu64ToDevX(position) + page.left - shift;
        box = RECT{x - kRulerMarkHalf, 0, x + kRulerMarkHalf, std::max<LONG>(kRulerMarkDepth, client.bottom)};
    } else {
        const int32_t y = GlobalGState.Vvpu64ToDevY(position) + page.top - shift;
        box = RECT{0, y - kRulerMarkHalf, std::max<LONG>(kRulerMarkDepth, client.right), y + kRulerMarkHalf};
    }
    InvalidateRect(ruler, &box, TRUE);
    UpdateWindow(ruler);
}

void SetGridViewPercentSource(float (*source)())
{
    gridViewPercentSource = source;
}

GridViewPercentSource GetGridViewPercentSource()
{
    return gridViewPercentSource;
}

float GetGridViewPercent()
{
    // An installed source is passed on as it answers. Without one, a view scale of zero or less is
    // replaced by 100.
    if (gridViewPercentSource)
        return gridViewPercentSource();
    const float scale = GlobalGState.GetViewScale();
    return scale > 0.0f ? scale : 100.0f;
}

// ---- Drawing the guides over the pages ----------------------------------------------------------

namespace {

constexpr int32_t kGuideMarkerKind = 37;
constexpr float kGuidePenWidth = 1.5625f;
constexpr int32_t kGuideStyleSolid = 1;
constexpr int32_t kGuideStyleDashed = 2;
constexpr int32_t kGuideStyleDots = 3;
constexpr int32_t kGuideDotDevicePixels = 4;
constexpr uint32_t kGuideZonePenMode = 3;

bool GuidesDrawnHere(const GridSettingsBlock& settings)
{
    return settings.showGuides != 0 && (GlobalGState.GetOutputKind() & kOutputScreen) != 0 &&
           GetCurrentViewMode() == kPageViewMode;
}

// Rounds half away from zero: 96 gives 128 / 64 = 2 and -96 gives -2, while 95 gives 1.
int32_t RoundVvpu64(int32_t value64)
{
    return (value64 >= 0 ? value64 + 32 : value64 - 32) / 64;
}

}  // namespace

// Draws just the stretch visible in the music view, yet places the line by the full page
// rectangle, because positions count from the page's corner. Callers wrap it in an StObjectMarker
// and record the id themselves.
void GridAndGuides::DrawGuide(int16_t page, const Guide& guide, int32_t orientation)
{
    if (!GuidesDrawnHere(settings))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    RECT pageRect{0, 0, 0, 0};
    if (!context || !GetPageDeviceRect(page, &pageRect))
        return;
    // The extent: the page where the music view shows it.
    RECT extent = pageRect;
    if (HWND view = GetMusicWindowItem(kMusicViewItem)) {
        RECT client{0, 0, 0, 0};
        if (GetClientRect(view, &client) && !IntersectRect(&extent, &pageRect, &client))
            return;
    }
    const ViewScaleScope scale;
    const DrawColorGuard colour;
    const EPEN keptPen = context->pen;
    COLORREF guideColour = 0;
    GetGuideColor(&guideColour);
    SetDrawColor(guideColour);
    const int32_t style = settings.guideLineStyle;
    const float dash = style == kGuideStyleDashed ? -1.0f : 0.0f;
    context->SetPen(1, kGuidePenWidth, dash, dash, 0);
    const GState& gs = GlobalGState;
    const int32_t x0 = gs.GetHardDisplacementX();
    const int32_t y0 = gs.GetHardDisplacementY();
    const int32_t base = gs.GetDeviceYBase();
    const float left = float(gs.DevToVvpuX(extent.left - x0));
    const float right = float(gs.DevToVvpuX(extent.right - x0));
    // Subtracting from the base turns device y into page y, which grows upwards. With base 1000,
    // no displacement and an extent from 100 to 600, the values before conversion are 900 and 400,
    // so `top` is the larger and the vertical dots run down from it.
    const float top = float(gs.DevToVvpuY(base + y0 - extent.top));
    const float bottom = float(gs.DevToVvpuY(base + y0 - extent.bottom));
    // In the dotted style sizes below 3 become 2 and 3 becomes 4, so a dot does not vanish when
    // few units make up 4 device pixels.
    auto dotSize = [&](int32_t size) { return style == kGuideStyleDots ? (size < 3 ? 2 : (size == 3 ? 4 : size)) : size; };
    const int32_t dotWidth = dotSize(gs.DevToVvpuX(kGuideDotDevicePixels));
    const int32_t dotHeight = dotSize(gs.DevToVvpuY(kGuideDotDevicePixels));
    const bool line = style == kGuideStyleSolid || style == kGuideStyleDashed;
    float a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (orientation == kGuideHorizontal) {
        const int32_t pageTop64 = gs.DevToVvpu64Y(base + y0 - pageRect.top);
        const float y = float(RoundVvpu64(pageTop64 - guide.position));
        a1 = left;
        b1 = y;
        a2 = right;
        b2 = y;
        if (line) {
            context->Line(left, y, right, y);
        } else {
            // The dots start 4 widths in and lie 4 widths apart: a width of 4 puts them at left +
            // 16, left + 32 and so on. A width of 0 would leave x in place forever, hence the
            // `dotWidth > 0` test.
            for (float x = left + 4.0f * float(dotWidth); dotWidth > 0 && x < right; x += 4.0f * float(dotWidth))
                context->Ellipse(x, y, float(dotWidth), float(dotHeight), 0.0f, true, 0);
        }
    } else {
        const int32_t pageLeft64 = gs.DevToVvpu64X(pageRect.left - x0);
        const float x = float(RoundVvpu64(pageLeft64 + guide.position));
        a1 = x;
        b1 = top;
        a2 = x;
        b2 = bottom;
        if (line) {
            context->Line(x, top, x, bottom);
        } else {
            for (float y = top - 4.0f * float(dotHeight); dotHeight > 0 && y > bottom; y -= 4.0f * float(dotHeight))
                context->Ellipse(x, y, float(dotWidth), float(dotHeight), 0.0f, true, 0);
        }
    }
    // Both flags must be set. The pen is twice the snap distance wide: 2304 gives 72 VVPU, 36 to
    // either side of the guide.
    if ((settings.guideFlags & (kGuideFlagSnap | kGuideFlagShowZone)) == (kGuideFlagSnap | kGuideFlagShowZone)) {
        // The band within which points snap to the guide.
        context->SetPen(kGuideZonePenMode, 2.0f * float(GetSnapDistance()) / 64.0f, 0.0f, 0.0f, 75);
        context->Line(a1, b1, a2, b2);
    }
    context->pen = keptPen;
}

void GridAndGuides::DrawPageGuides(int16_t page, const int16_t* pageFilter, int32_t left, int32_t right, int32_t top,
                                   int32_t bottom)
{
    if (!GuidesDrawnHere(settings))
        return;
    for (const int32_t orientation : {kGuideHorizontal, kGuideVertical}) {
        GuideList& list = GetGuideList(orientation);
        for (Guide* guide = list.head; guide; guide = guide->next) {
            if (!pageFilter || *pageFilter == page) {
                STVLIST<GuidePageMark>& marks = guide->pageMarks;
                // Runs backwards so that RemoveAt does not shift entries still to be tested.
                for (int32_t i = marks.GetCount() - 1; i >= 0; --i)
                    if (!pageFilter || marks.GetItems()[i].page == page)
                        marks.RemoveAt(i);
            }
            // The limits may come in either order, and a guide exactly on one is drawn.
            const bool inside = orientation == kGuideHorizontal
                                    ? guide->position >= std::min(top, bottom) && guide->position <= std::max(top, bottom)
                                    : guide->position >= std::min(left, right) && guide->position <= std::max(left, right);
            if (!inside)
                continue;
            uint32_t reference = 0;
            {
                StObjectMarker marker(kGuideMarkerKind, 0u);
                DrawGuide(page, *guide, orientation);
                // The id is read after the drawing and while the marker still lives; RemoveGuide
                // and RedrawGuideMarks use it later to name this drawing.
                reference = marker.GetObjectId();
            }
            guide->pageMarks.Add(GuidePageMark{reference, page});
        }
    }
}

namespace {

// The pages the music view shows: from the first to the last page of its
// trackers, else the page shown.
bool VisiblePageRange(int16_t* first, int16_t* last)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t count = list ? list->GetTrackerCount() : 0;
    const IMTRACKER* head = count > 0 ? list->GetTracker(0) : nullptr;
    const IMTRACKER* tail = count > 0 ? list->GetTracker(count - 1) : nullptr;
    // The trackers' range counts when it starts at page 1 or later and does not run backwards.
    // Otherwise both ends become the current page, and they are written even when the answer is
    // false.
    if (head && tail && head->page > 0 && tail->page >= head->page) {
        *first = head->page;
        *last = tail->page;
        return true;
    }
    const int32_t shown = GetCurrentPageNumber();
    *first = *last = int16_t(shown);
    return shown > 0;
}

// Carries the arguments through the void pointer of RedrawScreenObjects. The page range serves
// DrawGuideOnPages; DrawGuideAtItsMarks takes its pages from the marks.
struct GuideDrawing {
    GridAndGuides* grid;
    Guide* guide;
    int32_t orientation;
    int16_t first;
    int16_t last;
};

void DrawGuideOnPages(void* context)
{
    auto* drawing = static_cast<GuideDrawing*>(context);
    // The `page >= 1` test also ends the loop when `last` is 32767, where the next step wraps the
    // 16-bit page to a negative number.
    for (int16_t page = drawing->first; page >= 1 && page <= drawing->last; ++page) {
        uint32_t reference = 0;
        {
            StObjectMarker marker(kGuideMarkerKind, 0u);
            drawing->grid->DrawGuide(page, *drawing->guide, drawing->orientation);
            reference = marker.GetObjectId();
        }
        drawing->guide->pageMarks.Add(GuidePageMark{reference, page});
    }
}

void DrawGuideAtItsMarks(void* context)
{
    auto* drawing = static_cast<GuideDrawing*>(context);
    STVLIST<GuidePageMark>& marks = drawing->guide->pageMarks;
    for (int32_t i = 0; i < marks.GetCount(); ++i) {
        // `mark` refers into the guide's own list, so the new id is stored there directly; the
        // list must not change while DrawGuide runs.
        GuidePageMark& mark = marks.GetItems()[i];
        // The guide's new drawing keeps the reference of the old one.
        StObjectMarker marker(kGuideMarkerKind, mark.displayObject);
        drawing->grid->DrawGuide(mark.page, *drawing->guide, drawing->orientation);
        mark.displayObject = marker.GetObjectId();
    }
}

}  // namespace

// Meant for a guide without drawings: no old objects are passed, and DrawGuideOnPages appends one
// mark a page. A second call would add a second set of marks.
void GridAndGuides::DrawGuideOnVisiblePages(Guide& guide, int32_t orientation)
{
    GuideDrawing drawing{this, &guide, orientation, 0, 0};
    if (!GuidesDrawnHere(settings) || !VisiblePageRange(&drawing.first, &drawing.last))
        return;
    RedrawScreenObjects(nullptr, 0, 0, &DrawGuideOnPages, &drawing);
}

// The new position must be set before this call: the old drawings are named by their ids, and the
// callback draws the guide at its current position on the same pages. It needs no page range,
// hence the zeros.
void GridAndGuides::RedrawGuideMarks(Guide& guide, int32_t orientation)
{
    if (guide.pageMarks.GetCount() == 0 || !GuidesDrawnHere(settings))
        return;
    STVLIST<uint32_t> drawn;
    for (int32_t i = 0; i < guide.pageMarks.GetCount(); ++i)
        if (const uint32_t reference = guide.pageMarks.GetItems()[i].displayObject)
            drawn.Add(reference);
    GuideDrawing drawing{this, &guide, orientation, 0, 0};
    RedrawScreenObjects(drawn.GetItems(), drawn.GetCount(), 0, &DrawGuideAtItsMarks, &drawing);
}
