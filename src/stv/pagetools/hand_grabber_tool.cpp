/*
 * Scrolls the music view under a hand cursor and lets text items below the pointer be picked
 * without leaving the hand. Mouse moves offer the items to their owner tools and remember the one
 * accepted; a press then delivers that item, or starts a scroll drag if there is none. The hover
 * result is kept in one static state shared by these steps. SaveClipRgn separately guards the clip
 * region of a device context.
 */
#include "stv/pagetools/hand_grabber_tool.h"
#include "stv/tools/tool_registration.h"

#include <algorithm>

#include "stv/measuretools/measure_tool_services.h"
#include "stv/pagetools/item_tool_routing.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/music_view_scroll_range.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/services/view_services.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// Only text items are offered to their tools under the hand.
constexpr uint32_t kHandHoverKinds = 0x400;
constexpr uint32_t kHandHoverOptions = 1;
constexpr int32_t kPageLayoutToolId = STID_PageLayout;
constexpr uint32_t kOutlinedDragHint = 0x1000;

struct HandGrabState {
    HCURSOR savedCursor = nullptr;
    ITEMREF hovered;
    bool hoveredFlag = false;
    // Set while an item is being handed to its owner, so that mouse moves arriving meanwhile start
    // no new hover search.
    bool delivering = false;
};

HandGrabState& State()
{
    static HandGrabState state;
    return state;
}

int32_t ReportOwnerOf(const ITEMREF& item)
{
    return item.report ? item.report->GetOwnerToolId() : 0;
}

// A drag begun from the page layout tool shows no outlines. Otherwise they appear with clipped
// redrawing, outside page view, or while the grid or guides are shown.
bool OutlinesShownForDrag()
{
    if (GetToolBeforeTemporaryTool() == kPageLayoutToolId)
        return false;
    const GridAndGuides& grid = GridAndGuides::Get();
    return RedrawClipping || GetCurrentViewMode() != kPageViewMode || grid.settings.showGrid != 0 ||
           grid.settings.showGuides != 0;
}

void DrawOutlinesWithDottedPen(const HandGrabDragContext& context)
{
    SelectObject(context.dc, context.dotted);
    DrawStaffOutlines(context.dc);
}

}  // namespace

bool HandGrabberTool::OnMouseMove(POINT point)
{
    // The hand is set only when no item took the hover, which leaves an accepting tool's cursor in
    // place.
    if (!HoverItemAt(point))
        SetHandCursor(GetMusicWindowItem(kMusicViewItem));
    return true;
}

bool IsHandGrabHovered()
{
    return State().hoveredFlag;
}

void ResetHandGrabHover()
{
    State().hovered = ITEMREF();
    State().hoveredFlag = false;
    State().delivering = false;
}

void SetHandCursor(HWND window)
{
    HCURSOR hand = LoadProgramCursor(kHandCursorId);
    SetWindowCursor(window, hand ? hand : LoadCursorA(nullptr, IDC_ARROW));
}

bool HoverItemAt(POINT point)
{
    HandGrabState& state = State();
    // Cleared before the search, so hovered may still hold an older item and counts only while
    // this flag is set.
    state.hoveredFlag = false;
    if (state.delivering)
        return true;
    STVLIST<ITEMREF> items;
    CollectHitsInRect(RECT{point.x, point.y, point.x, point.y}, kHandHoverKinds, kHandHoverOptions, items);
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        const ITEMREF& item = items.GetItems()[i];
        // The first owner that accepts ends the search; items behind it are not offered.
        state.hoveredFlag = SendHoverToOwner(ReportOwnerOf(item), item);
        if (state.hoveredFlag) {
            state.hovered = item;
            break;
        }
    }
    return state.hoveredFlag;
}

bool SelectHoveredItem()
{
    HandGrabState& state = State();
    state.delivering = true;
    // A copy, so a hover reset during the delivery cannot empty the item being sent.
    const ITEMREF item(state.hovered);
    const bool answer = SendItemSelectedToOwner(item, ReportOwnerOf(item));
    state.delivering = false;
    return answer;
}

bool HandGrabScrollStep(HWND window, POINT*, POINT*, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t,
                        const RECT&, void* contextWord, int16_t)
{
    const HandGrabDragContext* context = static_cast<const HandGrabDragContext*>(contextWord);
    const int32_t v = GetVertScrollPos();
    // The position is clamped first and the real displacement derived from it, so the picture
    // stops at the ends. At position 10, a drag of 30 down gives newV 0 and an effective move of
    // 10.
    const int32_t newV = std::max(0, std::min(v - dy, GetVertScrollRangeMax()));
    const int32_t effectiveDy = v - newV;
    const int mode = GetCurrentViewMode();
    int32_t effectiveDx = dx;
    int32_t newH = GetPageBarScrollPos();
    if (mode == kScrollViewMode) {
        // Scroll view has no horizontal limit here: the margin takes the full dx, and newH stays
        // unused.
        GlobalGState.horizontalViewMargin += dx;
    } else {
        const int32_t h = GetPageBarScrollPos();
        newH = std::max(0, std::min(h - dx, GetPageBarScrollMax()));
        effectiveDx = h - newH;
    }
    if (effectiveDx == 0 && effectiveDy == 0)
        return false;
    if (RedrawClipping) {
        if (context && context->dc)
            DrawOutlinesWithDottedPen(*context);
        ScrollWindow(window, effectiveDx, effectiveDy, nullptr, nullptr);
        // The displacement and scroll positions follow the moved pixels before the window is
        // repainted and the outlines are drawn again.
        GlobalGState.SetHardDisplacement(GlobalGState.GetHardDisplacementX() + effectiveDx,
                                         GlobalGState.GetHardDisplacementY() + effectiveDy);
        if (mode == kPageViewMode)
            SetPageBarScrollPos(newH, kViewScrollNoUpdate);
        SetVertScrollPos(newV, kViewScrollNoUpdate);
        UpdateWindow(window);
        // Drops whatever area is still marked invalid after the update, so no later paint covers
        // the outlines drawn next.
        ValidateRect(window, nullptr);
        if (context && context->dc)
            DrawOutlinesWithDottedPen(*context);
    } else {
        ScrollWindow(window, effectiveDx, effectiveDy, nullptr, nullptr);
        UpdateWindow(window);
    }
    UpdateMusicWindowRulers();
    return true;
}

bool HandGrabMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (click.doubleClick) {
        if (ZoomCurrentView(-1))
            UpdateDocumentViews(0);
        return true;
    }
    // A hovered item takes the press, so no scroll drag starts over it.
    if (State().hoveredFlag) {
        SelectHoveredItem();
        return true;
    }
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return true;
    HandGrabDragContext context;
    context.dc = GetDC(view);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    context.dotted = CreatePen(PS_DOT, 1, ink);
    context.solid = CreatePen(PS_SOLID, 1, ink);
    context.wide = CreatePen(PS_SOLID, 2, ink);
    context.previous = SelectObject(context.dc, context.solid);
    // In this mode drawing the same line twice restores the pixels, so the outlines can be removed
    // by drawing them again.
    SetROP2(context.dc, R2_NOTXORPEN);
    SetBkMode(context.dc, TRANSPARENT);
    const bool outlines = OutlinesShownForDrag();
    if (outlines)
        DrawOutlinesWithDottedPen(context);
    const bool moved =
        TrackMouseDrag(view, POINT{click.x, click.y}, &HandGrabScrollStep, &context, kTrackConstrainNone);
    // This second drawing takes the outlines off the screen. The views are updated only if the
    // drag moved something.
    if (outlines) {
        DrawOutlinesWithDottedPen(context);
        if (moved)
            UpdateDocumentViews(kOutlinedDragHint);
    }
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(context.dc, context.previous);
    DeleteObject(context.dotted);
    DeleteObject(context.solid);
    DeleteObject(context.wide);
    ReleaseDC(view, context.dc);
    return true;
}

bool HandGrabberToolProc(int32_t message, LPARAM data)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    switch (message) {
    case kToolMsgDeactivate:
        SetWindowCursor(view, State().savedCursor);
        return true;
    case kToolMsgActivate:
        // The window class's cursor is remembered here and put back on deactivation, so activation
        // has to come first.
        State().savedCursor = view ? HCURSOR(GetClassLongPtrA(view, GCLP_HCURSOR)) : nullptr;
        SetHandCursor(view);
        return true;
    case kToolMsgMouseDown:
        return data ? HandGrabMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data)) : true;
    default:
        return false;
    }
}

SaveClipRgn::SaveClipRgn(HDC context) : dc(context)
{
    // GetClipRgn needs an existing region to fill. Any result but 1 means no clip was obtained,
    // and a null saved region stands for that.
    saved = CreateRectRgn(0, 0, 1, 1);
    if (GetClipRgn(dc, saved) != 1) {
        DeleteObject(saved);
        saved = nullptr;
    }
}

SaveClipRgn::~SaveClipRgn()
{
    // A null region removes the clip, which restores a context that had none. Windows selects a
    // copy, so the regions can be deleted afterwards.
    SelectClipRgn(dc, saved);
    if (saved)
        DeleteObject(saved);
    if (combined)
        DeleteObject(combined);
}

// Each call intersects with the region saved at construction, not with the previous call's result.
// With a saved span of 0 to 100, selecting 0 to 50 and then 40 to 100 leaves 40 to 100, not 40 to
// 50.
int SaveClipRgn::SelectClip(HRGN region)
{
    if (!saved)
        return SelectClipRgn(dc, region);
    if (!combined)
        combined = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(combined, saved, region, RGN_AND);
    return SelectClipRgn(dc, combined);
}

STV_REGISTER_TOOL(HandGrabberTool, 60)
{
    HandGrabberTool* tool = new HandGrabberTool(STID_HandGrabber, 0);
    tool->keepsSelection = true;
    tool->keepsReservedListSelection = true;
    return tool;
}

STV_REGISTER_TOOL_PROCS(HandGrabberToolProc, 5, kToolProcsWithServices)
{
    // Registered under the same id as the tool object above, which ties the two together.
    manager.RegisterToolProc(STID_HandGrabber, &HandGrabberToolProc);
}
