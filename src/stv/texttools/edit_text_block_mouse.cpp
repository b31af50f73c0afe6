// The mouse over an edited text block: the caret and word selection inside
// the frame, a drag extending the selection, and the frame handles that move
// or resize the frame with a dotted inverting outline as feedback, snapped
// to the grid at the end.
#include <algorithm>

#include "stv/ui/music_view_services.h"
#include "stv/texttools/edit_text_block.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/winuser.h"

namespace {

// Opposite edges of a resized frame stay this far apart, device units.
constexpr int32_t kFrameMinimumSide = 5;
// A point this close beside an edge counts as on that edge's corner.
constexpr int32_t kFrameEdgeTolerance = 3;
// The snapping kind of text frames.
constexpr int32_t kTextFrameSnapKind = 15;

bool SelectionDragStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       const RECT&, void* context, int16_t)
{
    // The pointer is the context that HandleMouseDown hands to TrackMouseDrag; both sides must
    // agree on its type, as the cast checks nothing.
    auto* drag = static_cast<TextSelectionDragContext*>(context);
    drag->block->ExtendSelectionToPoint(*drag, *current);
    return true;
}

bool FrameDragStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                   void* context, int16_t)
{
    auto* info = static_cast<FRAMEDRAGINFO*>(context);
    info->current = *current;
    // While the mouse moves the outline follows it unsnapped; snapping waits for the last call
    // with final set.
    info->block->UpdateFrameDrag(*info, false);
    return true;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The device move that snapping gives a point (0, 0 when nothing snaps).
POINT SnapOffset(POINT point)
{
    // The result is a distance to add to the point, not the snapped point. When SnapPoint reports
    // false, whatever it left in delta is ignored.
    POINT delta{0, 0};
    if (!GridAndGuides::SnapPoint(0, point, kTextFrameSnapKind, &delta, nullptr))
        return POINT{0, 0};
    return delta;
}

const char* CursorOfKind(int32_t kind)
{
    switch (kind) {
    case 19:
        return IDC_SIZEWE;
    case 20:
        return IDC_SIZENS;
    case 21:
        return IDC_SIZENWSE;
    case 22:
        return IDC_SIZENESW;
    // Kind 0, which FrameHandleCursorKind gives for a hit that is no handle, ends here as the text
    // cursor.
    default:
        return IDC_IBEAM;
    }
}

}  // namespace

// A corner is the sum of its two edge flags, and diagonally opposite corners share one cursor
// because they resize along the same diagonal.
int32_t FrameHandleCursorKind(int32_t hit)
{
    switch (hit) {
    case kFrameHitLeft:
    case kFrameHitRight:
        return 19;
    case kFrameHitTop:
    case kFrameHitBottom:
        return 20;
    case kFrameHitLeft + kFrameHitTop:
    case kFrameHitRight + kFrameHitBottom:
        return 21;
    case kFrameHitTop + kFrameHitRight:
    case kFrameHitLeft + kFrameHitBottom:
        return 22;
    default:
        return 0;
    }
}

TextBlockPoint EDIT_TEXT_BLOCK::PagePointOf(POINT device) const
{
    POINT page{0, 0};
    GlobalGState.DevPointToPage(device, page);
    return TextBlockPoint{page.x, page.y};
}

// The space between the text frame and its outline at the left and right, in device units.
// ApplyFrameRect takes it off again, so both must use the same value. At a resolution of 96 the
// first term is 8, which holds until VvpuToDevX(8) exceeds 6.
int32_t EDIT_TEXT_BLOCK::GetHandleMargin() const
{
    return std::max<int32_t>(ScreenGraphicsContext.deviceResolutionX / 12, GlobalGState.VvpuToDevX(8) + 2);
}

// Tells whether a device point is on the text, on a frame handle or outside. Without a frame (mode
// 0) the whole window counts as text. Mode 1 and shaped frames have no handles, so beside the
// outline they report no hit.
int32_t EDIT_TEXT_BLOCK::HitTestFrame(POINT device)
{
    if (frameMode == 0)
        return kFrameHitInside;
    const RECT r = GetOutlineRect(true);
    const bool inside = device.x >= r.left && device.x < r.right && device.y >= r.top && device.y < r.bottom;
    if (inside)
        return kFrameHitInside;
    if (frameMode == 1 || HasFrameShape())
        return kFrameHitNone;
    // The handles lie in a band outside the outline, a twelfth of the device resolution wide: 8
    // units at 96.
    const int32_t zoneX = ScreenGraphicsContext.deviceResolutionX / 12;
    const int32_t zoneY = ScreenGraphicsContext.deviceResolutionY / 12;
    if (device.x < r.left - zoneX || device.x >= r.right + zoneX || device.y < r.top - zoneY ||
        device.y >= r.bottom + zoneY)
        return kFrameHitNone;
    // The point is now known to be outside the outline but within the band, so at least one flag
    // gets set. With the outline from 100 to 200 across, a point above it at x = 102 hits left and
    // top, as 102 <= 103, while x = 150 hits the top alone. On a very narrow frame left wins over
    // right.
    int32_t hit = 0;
    if (device.x <= r.left + kFrameEdgeTolerance)
        hit |= kFrameHitLeft;
    else if (device.x >= r.right - kFrameEdgeTolerance)
        hit |= kFrameHitRight;
    if (device.y <= r.top + kFrameEdgeTolerance)
        hit |= kFrameHitTop;
    else if (device.y >= r.bottom - kFrameEdgeTolerance)
        hit |= kFrameHitBottom;
    return hit;
}

bool EDIT_TEXT_BLOCK::SetCursorForPoint(POINT device)
{
    const int32_t hit = HitTestFrame(device);
    // False leaves the cursor as it is, so that the caller can choose one for its own use.
    if (hit == kFrameHitNone)
        return false;
    SetWindowStockCursor(GetDrawWindow(), CursorOfKind(FrameHandleCursorKind(hit)));
    return true;
}

// Returns false for a click outside the block, which the caller may then use otherwise. The call
// runs the whole drag before it returns.
bool EDIT_TEXT_BLOCK::HandleMouseDown(POINT device, bool shift, bool ctrl, int32_t clicks,
                                      TextDragTrackingCallback callback, void* scroller)
{
    const int32_t hit = HitTestFrame(device);
    SetWindowStockCursor(GetDrawWindow(), CursorOfKind(FrameHandleCursorKind(hit)));
    if (hit == kFrameHitNone)
        return false;
    if (hit != kFrameHitInside) {
        // On a handle Shift constrains the direction of the drag; on the text it extends the
        // selection.
        DragFrame(device, hit, shift);
        return true;
    }
    bool after = false;
    const int32_t position = Snap(HitTest(PagePointOf(device), &after, true), 0);
    TextSelectionDragContext context;
    context.block = this;
    context.callback = callback;
    context.scroller = scroller;
    context.ctrl = ctrl;
    context.clicks = clicks;
    // The bounds start out empty at the clicked position and widen to a word on a double or Ctrl
    // click. They stay fixed during the drag, as the word that it grows from.
    context.wordStart = context.wordEnd = position;
    if (!shift) {
        if (clicks == 2 || ctrl) {
            GetWordBounds(position, &context.wordStart, &context.wordEnd);
            SetSelection(context.wordStart, context.wordEnd, true, after ? 1 : 0);
        } else {
            SetSelection(position, position, true, after ? 1 : 0);
        }
    } else {
        // A Shift click extends from the block's existing anchor at once, without waiting for the
        // mouse to move.
        ExtendSelectionToPoint(context, device);
    }
    TrackMouseDrag(GetDrawWindow(), device, &SelectionDragStep, &context, kTrackConstrainNone);
    return true;
}

void EDIT_TEXT_BLOCK::ExtendSelectionToPoint(TextSelectionDragContext& context, POINT device)
{
    // The callback gets the address of this function's own copy of the point and may change it, so
    // it has to run before the hit test.
    if (context.callback)
        context.callback(&device, context.scroller);
    bool after = false;
    const int32_t position = Snap(HitTest(PagePointOf(device), &after, false), 0);
    int32_t newAnchor = anchor;
    int32_t newCaret = position;
    // Dragging by words keeps the first word selected whichever way the mouse goes. With that word
    // at 10 to 15, a drag back into a word at 3 to 7 selects from 15 to 3, and a drag on into one
    // at 18 to 22 selects from 10 to 22.
    if (context.clicks == 2 || context.ctrl) {
        int32_t ws = position, we = position;
        GetWordBounds(position, &ws, &we);
        if (position < context.wordStart) {
            newAnchor = context.wordEnd;
            newCaret = ws;
        } else {
            newAnchor = context.wordStart;
            newCaret = we;
        }
    }
    SetSelection(newAnchor, newCaret, true, after ? 1 : 0);
}

// Returns 1 when the frame changed and 0 when the outline ended where it began; in that case
// nothing is redrawn.
int32_t EDIT_TEXT_BLOCK::DragFrame(POINT device, int32_t hit, bool constrain)
{
    FRAMEDRAGINFO info;
    info.block = this;
    info.feedback = GetOutlineRect(true);
    info.start = info.current = device;
    info.hit = hit;
    const RECT startRect = info.feedback;
    if (TrackMouseDrag(GetDrawWindow(), device, &FrameDragStep, &info,
                       constrain ? kTrackConstrainAlways : kTrackConstrainNone))
        UpdateFrameDrag(info, true);
    if (SameRect(info.feedback, startRect))
        return 0;
    // The outline inverts the pixels, so drawing it a second time at the same place removes it.
    DrawEditOutline(&info.feedback);
    // The caret and the old text are taken off the screen while the block still has its old
    // position and layout; after ApplyFrameRect they could no longer be found there.
    HideSelection();
    EraseBlock();
    if (ApplyFrameRect(info.feedback, true)) {
        SetFrameRect();
        Layout();
        UpdatePosition();
    }
    DrawTextBlockAt(0, nullptr, 0, 0);
    ShowSelection();
    DrawEditOutline(nullptr);
    frameChanged = 1;
    return 1;
}

// Works from the block's unchanged outline and the whole distance since the start, not from the
// last feedback, so rounding does not add up over many steps.
void EDIT_TEXT_BLOCK::UpdateFrameDrag(FRAMEDRAGINFO& info, bool final)
{
    SetWindowStockCursor(GetDrawWindow(), CursorOfKind(FrameHandleCursorKind(info.hit)));
    RECT r = GetOutlineRect(true);
    // Snapping is worked out on this second outline, and the resulting offset is added to the one
    // that is drawn.
    const RECT p = GetOutlineRect(false);
    const int32_t dx = info.current.x - info.start.x;
    const int32_t dy = info.current.y - info.start.y;
    if (info.hit == kFrameHitInside) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        if (final) {
            // The two corners snap each on its own, which may change the size.
            const POINT topLeft = SnapOffset(POINT{p.left + dx, p.top + dy});
            r.left += topLeft.x;
            r.top += topLeft.y;
            const POINT bottomRight = SnapOffset(POINT{p.right + dx, p.bottom + dy});
            r.right += bottomRight.x;
            r.bottom += bottomRight.y;
        }
    } else {
        if (info.hit & kFrameHitLeft) {
            // The dragged edge stops before the opposite one: with left 100, right 200 and dx 150,
            // min(250, 195) gives 195.
            r.left = std::min<int32_t>(r.left + dx, r.right - kFrameMinimumSide);
            if (final)
                r.left += SnapOffset(POINT{std::min<int32_t>(p.left + dx, p.right - kFrameMinimumSide), p.top}).x;
        } else if (info.hit & kFrameHitRight) {
            r.right = std::max<int32_t>(r.right + dx, r.left + kFrameMinimumSide);
            if (final)
                r.right += SnapOffset(POINT{std::max<int32_t>(p.right + dx, p.left + kFrameMinimumSide), p.top}).x;
        }
        // Tested apart from left and right, so a corner moves one edge in both directions.
        if (info.hit & kFrameHitTop) {
            r.top = std::min<int32_t>(r.top + dy, r.bottom - kFrameMinimumSide);
            if (final)
                r.top += SnapOffset(POINT{p.left, std::min<int32_t>(p.top + dy, p.bottom - kFrameMinimumSide)}).y;
        } else if (info.hit & kFrameHitBottom) {
            r.bottom = std::max<int32_t>(r.bottom + dy, r.top + kFrameMinimumSide);
            if (final)
                r.bottom +=
                    SnapOffset(POINT{p.left, std::max<int32_t>(p.bottom + dy, p.top + kFrameMinimumSide)}).y;
        }
    }
    // An unchanged outline must not be drawn again, since inverting it once more would remove it.
    // The old one is erased first, then the new one drawn and remembered for the next step.
    if (!SameRect(r, info.feedback)) {
        DrawEditOutline(&info.feedback);
        DrawEditOutline(&r);
        info.feedback = r;
    }
}

// Turns a new outline into the block's width, height and anchor point. It reports false when
// nothing differs. The caller must set the frame, lay out and update the position after true.
bool EDIT_TEXT_BLOCK::ApplyFrameRect(const RECT& device, bool changeHeight)
{
    const int32_t m = GetHandleMargin();
    RECT f = GetOutlineRect(true);
    RECT r = device;
    for (RECT* rect : {&f, &r}) {
        rect->left += m;
        rect->right -= m;
        rect->top += 1;
        rect->bottom -= 1;
    }
    if (SameRect(f, r))
        return false;
    POINT topLeft{0, 0}, bottomRight{0, 0};
    GlobalGState.DevPointToPage(POINT{r.left, r.top}, topLeft);
    GlobalGState.DevPointToPage(POINT{r.right, r.bottom}, bottomRight);
    const int32_t left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    int32_t width = right - left;
    // Page y grows upwards, so the top has the larger value. A side below 2, even a negative one,
    // becomes 1.
    int32_t height = top - bottom;
    if (width < 2)
        width = 1;
    if (height < 2)
        height = 1;
    const int32_t dl = r.left - f.left, dt = r.top - f.top, dr = r.right - f.right, db = r.bottom - f.bottom;
    // Equal moves of both edges mean a plain move; the width is then left alone and picks up no
    // rounding from the conversion to page units. The upper bound of 0x7FFF keeps the value within
    // the 16-bit field.
    if (dr - dl != 0)
        textBlock.width = int16_t(std::clamp(width, 0, 0x7FFF));
    if (changeHeight && db - dt != 0)
        textBlock.height = int16_t(std::clamp(height, 0, 0x7FFF));
    TextBlockPoint point{anchorX, anchorY};
    // The anchor point follows the edge it is tied to. Pulling the left handle of a right-anchored
    // block changes its width but leaves the anchor, since dr is 0. For a centred block either
    // edge moves it: 100 and 300 give 200.
    if (hAlign == kAnchorRight) {
        if (dr != 0)
            point.x = right;
    } else if (hAlign == kAnchorCentreX) {
        if (dl != 0 || dr != 0)
            point.x = (left + right) / 2;
    } else if (dl != 0) {
        point.x = left;
    }
    if (vAlign == kAnchorBottom) {
        if (db != 0)
            point.y = bottom;
    } else if (vAlign == kAnchorMiddleY) {
        if (dt != 0 || db != 0)
            point.y = (top + bottom) / 2;
    } else if (dt != 0) {
        point.y = top;
    }
    MoveTo(point);
    return true;
}
