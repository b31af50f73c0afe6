/*
 * Keeps the graphic tool's selection for each document and carries out what is done with it:
 * framing, dragging, resizing, nudging and deleting. A graphic is selected exactly while it has a
 * GraphicFrame, and selectedCount follows the number of frames. One graphic can have several drawn
 * instances in the cache, tied together by equal keys, so selecting and deleting work on groups of
 * instances. Drags run from a begin call through Track to an end call, with an inverted outline
 * that must be drawn twice at one place to vanish. Edits finish in EndGraphicsEdit, which may
 * rebuild the cache and so end the life of earlier instances.
 */
#include "velmar/placed/graphic_tool_state.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/document_hooks.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Until documents keep a graphic cache of their own, the states are kept
// here by document number.
std::map<int16_t, std::unique_ptr<GraphicToolState>>& States()
{
    static std::map<int16_t, std::unique_ptr<GraphicToolState>> states;
    return states;
}

HWND GraphicMusicView()
{
    return GetMusicWindowItem(50);
}

RECT GraphicDeviceRectOf(XGraphic& graphic)
{
    // The edges are sorted because a handle dragged past the opposite edge leaves the frame
    // reversed: left 50 and right 20 are read back as 20 and 50.
    ERECT device;
    graphic.GetDeviceRect(device);
    return RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                std::max(device.left, device.right), std::max(device.top, device.bottom)};
}

void SetGraphicDeviceRect(XGraphic& graphic, const RECT& rect)
{
    graphic.SetDeviceRect(ERECT(rect.left, rect.top, rect.right, rect.bottom));
}

// The cache walked newest first (its list holds the oldest first); the
// pointers are taken before the walk so that a visit may drop instances.
std::vector<std::shared_ptr<XGraphic>> GraphicsNewestFirst(GraphicGroup* cache)
{
    if (!cache)
        return {};
    const auto& all = cache->GetGraphics();
    return std::vector<std::shared_ptr<XGraphic>>(all.rbegin(), all.rend());
}

std::vector<std::shared_ptr<XGraphic>> GraphicsOldestFirst(GraphicGroup* cache)
{
    if (!cache)
        return {};
    const auto& all = cache->GetGraphics();
    return std::vector<std::shared_ptr<XGraphic>>(all.begin(), all.end());
}

// A graphic without an id matches nothing, not even itself.
bool SameGraphicKey(const XGraphic& a, const XGraphic& b)
{
    return a.id && b.id && *a.id == *b.id;
}

}  // namespace

// Inverts the pixels under the outline, so a second call with the same rectangle restores them.
// Callers depend on this: a rectangle must not change between the call that shows it and the call
// that removes it.
void DrawDottedXorRect(const RECT& r)
{
    HWND view = GraphicMusicView();
    if (!view)
        return;
    HDC dc = GetDC(view);
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // With R2_NOT the pen's colour does not matter; the null brush leaves the inside alone, and
    // the transparent mode leaves the gaps between the dots alone.
    const int keptRop = SetROP2(dc, R2_NOT);
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, keptMode);
    SetROP2(dc, keptRop);
    SelectObject(dc, keptBrush);
    // The old pen goes back first, since a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, keptPen);
    DeleteObject(pen);
    ReleaseDC(view, dc);
}

// ---- Editable and shown ----

bool IsGraphicShown(XGraphic& graphic)
{
    if (!graphic.id)
        return false;
    // Outside view mode 0 there are no pages to show page graphics on, and the others are asked
    // about page 0 and side 0 instead of their own.
    if (GetCurrentViewMode() != 0) {
        if (graphic.id->recordType == kPageGraphicType)
            return false;
        return graphic.IsVisible(0, 0);
    }
    return graphic.IsVisible(graphic.page, graphic.side);
}

bool IsGraphicEditable(XGraphic& graphic)
{
    return graphic.id && graphic.id->recordType != kShapeGraphicType && IsGraphicShown(graphic);
}

// ---- Frames ----

void GraphicFrame::MakeHandles()
{
    Clear(true);
    const RECT r = GraphicDeviceRectOf(*graphic);
    // Halving the difference gives the middle without adding the edges: 10 and 21 give 10 + 5 =
    // 15.
    const int32_t midX = r.left - (r.left - r.right) / 2;
    const int32_t midY = r.top - (r.top - r.bottom) / 2;
    // The points run clockwise from the top left and are numbered from 1 below. TrackHandle
    // switches on that number, so the order here must agree with the kGraphicHandle constants.
    const POINT at[8] = {{r.left, r.top},     {midX, r.top},     {r.right, r.top}, {r.right, midY},
                         {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
    SELECTIONS* items = AddItems(8);
    if (!items)
        return;
    const GState& gs = GlobalGState;
    for (int16_t n = 0; n < 8; ++n) {
        SELECTIONS& item = items[n];
        // The global displacement is taken out of the stored point, so the handle is kept relative
        // to it and not as a raw device position.
        item.point = POINT{at[n].x - gs.GetHardDisplacementX(), at[n].y - gs.GetHardDisplacementY()};
        item.itemKind = int16_t(n + 1);
        item.SetKey(0);
        item.handleKind = kHandleSquare;
        item.drawnObject = uint32_t(reinterpret_cast<uintptr_t>(graphic->owner));
        item.valid = true;
    }
}

void GraphicFrame::DrawHandles()
{
    if (HWND view = GraphicMusicView())
        Draw(view, nullptr, false);
}

void GraphicFrame::EraseHandles()
{
    if (IsEmpty())
        return;
    if (HWND view = GraphicMusicView())
        Erase(view, false);
}

void GraphicFrame::Refresh(bool drawGraphic, bool makeHandles)
{
    // Drawing asks only whether the graphic is shown, handles ask whether it can be edited: a
    // visible shape graphic is drawn here but gets no handles.
    if (drawGraphic && IsGraphicShown(*graphic))
        graphic->Draw(graphic->owner, 0, 0, 0, 0);
    if (makeHandles && IsGraphicEditable(*graphic)) {
        MakeHandles();
        DrawHandles();
    }
}

void GraphicFrame::BeginOutline()
{
    EraseHandles();
    // Handles go before the frame is loaded, and the frame before the outline is drawn, because
    // ToggleOutline draws whatever the frame holds at that moment.
    frame = GraphicDeviceRectOf(*graphic);
    if (!outlineShown)
        ToggleOutline();
}

// Each call flips both the screen and the flag. Code that changes the frame while outlineShown is
// set must toggle before and after, or a stray outline stays behind.
void GraphicFrame::ToggleOutline()
{
    DrawDottedXorRect(frame);
    outlineShown = uint8_t(!outlineShown);
}

void GraphicFrame::Track(int32_t dx, int32_t dy, UpdateRectList* updates)
{
    // While a handle is held the whole frame does not move; only the edges belonging to that
    // handle do, and Shift is read anew at each step.
    if (currentHandle) {
        TrackHandle(dx, dy, GetModifierKeyState(1));
        return;
    }
    if (outlineShown && !updates)
        ToggleOutline();
    // The snap distance of the top left corner is applied to all four edges, so snapping moves the
    // frame without resizing it. EndDrag sets the flag and passes no movement, since the earlier
    // steps have already moved the frame.
    if (snap) {
        POINT delta{0, 0};
        GridAndGuides::SnapPoint(graphic->side, POINT{frame.left + dx, frame.top + dy}, 5, &delta, nullptr);
        GridAndGuides::SnapPoint(graphic->side, POINT{frame.right + dx, frame.bottom + dy}, 5, nullptr, nullptr);
        frame.left += delta.x;
        frame.right += delta.x;
        frame.top += delta.y;
        frame.bottom += delta.y;
    } else {
        frame.left += dx;
        frame.right += dx;
        frame.top += dy;
        frame.bottom += dy;
    }
    // With an update list the graphic itself follows the drag, and the area to refresh is one unit
    // wider on each side so that it takes in the outline: 10 to 50 is registered as 9 to 51.
    // Without one, only the outline moves.
    if (updates) {
        SetGraphicDeviceRect(*graphic, frame);
        Refresh(true, false);
        ToggleOutline();
        updates->AddDeviceRect(EHRECT{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1});
    } else if (!outlineShown) {
        ToggleOutline();
    }
    // Snapping holds for one step; whoever wants it again must set the flag again.
    snap = 0;
}

void GraphicFrame::TrackHandle(int32_t dx, int32_t dy, bool shift)
{
    if (outlineShown)
        ToggleOutline();
    POINT first{frame.left + dx, frame.top + dy};
    POINT second{frame.right + dx, frame.bottom + dy};
    if (snap) {
        POINT delta{0, 0};
        if (GridAndGuides::SnapPoint(0, first, 4, &delta, nullptr)) {
            first.x += delta.x;
            first.y += delta.y;
        }
        delta = POINT{0, 0};
        if (GridAndGuides::SnapPoint(0, second, 4, &delta, nullptr)) {
            second.x += delta.x;
            second.y += delta.y;
        }
    }
    // The proportional edge divides by the aspect: a frame that had no
    // height when the drag began has none, and its free edge moves as it
    // would without Shift.
    const bool keepRatio = shift && aspect != 0.0f && std::isfinite(aspect);
    // The height is the new width divided by the aspect at the start of the drag. A 200 by 100
    // frame has aspect 2; widened to 240 its free edge lies 120 from the opposite one, below it
    // with sign 1 and above it with sign -1.
    auto ratioEdge = [&](int32_t from, int32_t sign) {
        const double width = double(frame.right - frame.left);
        return int32_t(double(from) + sign * (width / double(aspect)));
    };
    // A corner moves one side edge and one end edge; with Shift the end edge
    // follows the width from the opposite end.
    auto moveCorner = [&](int32_t& side, int32_t sideTo, int32_t& end, int32_t endTo, int32_t opposite,
                          int32_t sign) {
        if (snap) {
            side = sideTo;
            end = endTo;
        } else {
            // The side edge must move first: it refers to an edge of the frame, and ratioEdge
            // reads the frame's width when it is called.
            side += dx;
            end = keepRatio ? ratioEdge(opposite, sign) : end + dy;
        }
    };
    switch (currentHandle->itemKind) {
    case kGraphicHandleTopLeft:
        moveCorner(frame.left, first.x, frame.top, first.y, frame.bottom, -1);
        break;
    case kGraphicHandleTop:
        frame.top = snap ? first.y : frame.top + dy;
        break;
    case kGraphicHandleTopRight:
        moveCorner(frame.right, second.x, frame.top, first.y, frame.bottom, -1);
        break;
    case kGraphicHandleRight:
        frame.right = snap ? second.x : frame.right + dx;
        break;
    case kGraphicHandleBottomRight:
        moveCorner(frame.right, second.x, frame.bottom, second.y, frame.top, 1);
        break;
    case kGraphicHandleBottom:
        frame.bottom = snap ? second.y : frame.bottom + dy;
        break;
    case kGraphicHandleBottomLeft:
        moveCorner(frame.left, first.x, frame.bottom, second.y, frame.top, 1);
        break;
    case kGraphicHandleLeft:
        frame.left = snap ? first.x : frame.left + dx;
        break;
    default:
        break;
    }
    if (!outlineShown)
        ToggleOutline();
    snap = 0;
}

// The outline and handles are taken off while the frame still knows where they are; clearing the
// items first would leave nothing to erase from. Deselect calls this just before it destroys the
// frame.
void GraphicFrame::Hide(bool erase)
{
    if (outlineShown)
        ToggleOutline();
    EraseHandles();
    Clear(false);
    if (erase && IsGraphicShown(*graphic))
        graphic->Erase();
}

bool GraphicFrame::BeginHandleDrag(POINT point)
{
    SELECTIONS* hit = HitTest(point, true);
    if (!hit || hit->itemKind < kGraphicHandleTopLeft || hit->itemKind > kGraphicHandleLeft)
        return false;
    // Points at an item of this selection, so the handles must not be built anew until
    // EndHandleDrag has let go of it.
    currentHandle = hit;
    BeginOutline();
    // Computed after BeginOutline, which loads the frame. A frame without height gets 0, which
    // TrackHandle takes as no fixed proportion.
    aspect = frame.bottom != frame.top ? float(frame.right - frame.left) / float(frame.bottom - frame.top) : 0.0f;
    return true;
}

void GraphicFrame::EndHandleDrag(bool moved)
{
    if (moved) {
        // One last step without movement snaps the dragged edges. It runs while currentHandle is
        // still set, so that Track passes it on to TrackHandle.
        snap = 1;
        Track(0, 0, nullptr);
        if (IsGraphicShown(*graphic)) {
            if (outlineShown)
                ToggleOutline();
            // The graphic still has its old rectangle here. It is erased there before
            // SetGraphicDeviceRect below gives it the new one; an empty rectangle has nothing to
            // erase.
            const RECT area = GraphicDeviceRectOf(*graphic);
            if (area.left < area.right && area.top < area.bottom) {
                EraseHandles();
                Clear(false);
                graphic->Erase();
            }
        }
    }
    if (outlineShown)
        ToggleOutline();
    if (moved) {
        SetGraphicDeviceRect(*graphic, frame);
        Refresh(true, false);
    }
    currentHandle = nullptr;
}

// ---- The state ----

GraphicToolState::GraphicToolState(int16_t document) : document(document) {}

GraphicToolState::~GraphicToolState()
{
    DeselectAll();
    if (pendingFile)
        pendingFile->Close();
}

void GraphicToolState::DropOtherInstances(XGraphic& graphic)
{
    // Instances on other pages are deselected before the cache drops its copies, so that
    // selectedCount does not go on counting frames that vanish with them.
    for (const auto& other : GraphicsOldestFirst(cache))
        if (other.get() != &graphic && SameGraphicKey(*other, graphic) && other->page != graphic.page)
            Deselect(other.get(), false);
    if (cache)
        cache->DropCopies(graphic, false);
}

int32_t GraphicToolState::GetSelectionPartStatus()
{
    if (selectedCount == 0)
        return 3;
    // 3 stands for nothing compared yet, so the first real answer replaces it. Answers that
    // disagree give 1: graphics answering 0 and 2 make the selection 1, and the walk stops there
    // since nothing can change it any more.
    int32_t status = 3;
    for (const auto& graphic : GraphicsNewestFirst(cache)) {
        if (!graphic->frame || !graphic->id)
            continue;
        const GraphicID& key = *graphic->id;
        int32_t value = 3;
        if (key.recordType == kPageGraphicType)
            value = ComparePageGraphicWithParts(key.key1, key.number);
        else if (key.recordType == kMeasureGraphicType)
            value = CompareMeasureGraphicWithParts(key.key1, key.key2, key.number);
        if (status == 3)
            status = value;
        else if (value != status)
            status = 1;
        if (status == 1)
            break;
    }
    return status;
}

bool GraphicToolState::ReleaseCaches()
{
    // Frames go with their instances, so none stays selected.
    for (const auto& graphic : GraphicsOldestFirst(cache))
        graphic->frame.reset();
    if (cache)
        ReleaseGraphicGroups(*cache);
    selectedCount = 0;
    reselect = 0;
    ++cacheReleases;
    return false;
}

// Takes the count from the frames themselves, for use after frames have come or gone without
// Select and Deselect.
int16_t GraphicToolState::Recount()
{
    int16_t count = 0;
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            ++count;
    selectedCount = count;
    return count;
}

GraphicFrame* GraphicToolState::Select(XGraphic* graphic, bool allPages, bool drawGraphic, bool keepHandlesOff,
                                       bool withInstances)
{
    if (!graphic)
        return nullptr;
    // A graphic that is framed already is neither redrawn nor counted twice, so selecting it again
    // does no harm.
    if (!graphic->frame) {
        graphic->frame.reset(new (std::nothrow) GraphicFrame(graphic));
        if (!graphic->frame)
            return nullptr;
        graphic->frame->Refresh(drawGraphic, !keepHandlesOff);
        ++selectedCount;
    }
    // The inner calls pass false for withInstances, which keeps the recursion one level deep.
    if (withInstances)
        SelectWithInstances(graphic, allPages, drawGraphic, keepHandlesOff, nullptr);
    return graphic->frame.get();
}

void GraphicToolState::SelectWithInstances(XGraphic* graphic, bool allPages, bool drawGraphic, bool keepHandlesOff,
                                           STVLIST<uint32_t>* keys)
{
    if (!graphic || selectedCount == 0)
        return;
    const bool sides = graphic->id && graphic->id->recordType == kPageGraphicType && graphic->HasAlternateSide();
    for (const auto& other : GraphicsOldestFirst(cache)) {
        if (!SameGraphicKey(*other, *graphic))
            continue;
        // For a page graphic with a separate placement on the other side, only instances on the
        // same side join in unless allPages is set: sides 1 and 3 go together, side 2 does not.
        if (sides && !allPages && ((other->side & 1) != (graphic->side & 1)))
            continue;
        Select(other.get(), allPages, drawGraphic, keepHandlesOff, false);
        if (keys && other->owner) {
            // The low 32 bits of the owner pointer serve as the key, the same word MakeHandles
            // stores in drawnObject. Two instances with one owner add it twice.
            const uint32_t word = uint32_t(reinterpret_cast<uintptr_t>(other->owner));
            keys->Add(word);
        }
    }
}

void GraphicToolState::Deselect(XGraphic* graphic, bool withInstances)
{
    if (!graphic)
        return;
    if (graphic->frame) {
        // The count goes down only when there is a frame to remove, so deselecting twice is
        // harmless.
        --selectedCount;
        graphic->frame->Hide(false);
        graphic->frame.reset();
    }
    if (withInstances) {
        for (const auto& other : GraphicsOldestFirst(cache))
            if (other.get() != graphic && SameGraphicKey(*other, *graphic))
                Deselect(other.get(), false);
    }
}

void GraphicToolState::DeselectAll()
{
    if (selectedCount == 0)
        return;
    for (const auto& graphic : GraphicsOldestFirst(cache))
        Deselect(graphic.get(), true);
    selectedCount = 0;
}

XGraphic* GraphicToolState::FindGraphicAt(POINT point)
{
    // The point is widened by one on each side and must truly overlap: a click at x 100 probes 99
    // to 101, so a graphic ending at 100 is hit and one ending at 99 is not. Where graphics
    // overlap, the newest wins. The pointer returned is not owning and lasts only as long as the
    // cache keeps the instance.
    const RECT probe{point.x - 1, point.y - 1, point.x + 1, point.y + 1};
    for (const auto& graphic : GraphicsNewestFirst(cache)) {
        if (!IsGraphicEditable(*graphic))
            continue;
        const RECT area = GraphicDeviceRectOf(*graphic);
        if (area.left < probe.right && probe.left < area.right && area.top < probe.bottom && probe.top < area.bottom)
            return graphic.get();
    }
    return nullptr;
}

XGraphic* GraphicToolState::FindInstance(const GraphicID& key, int16_t instancePage)
{
    for (const auto& graphic : GraphicsNewestFirst(cache))
        if (graphic->id && *graphic->id == key && graphic->page == instancePage)
            return graphic.get();
    return nullptr;
}

XGraphic* GraphicToolState::FirstFramed()
{
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            return graphic.get();
    return nullptr;
}

int32_t GraphicToolState::CountInstancesOfFirstKey()
{
    XGraphic* first = FirstFramed();
    if (!first)
        return 0;
    int32_t count = 0;
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (SameGraphicKey(*graphic, *first))
            ++count;
    return count;
}

void GraphicToolState::DropHiddenFrames()
{
    // Also takes the frame off a graphic that is visible but may not be edited.
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame && !IsGraphicEditable(*graphic))
            Deselect(graphic.get(), false);
}

// Extends each selected key to the instances now in the cache, for example those a redraw has just
// added, and then removes frames from those that cannot be edited. The seen list makes the
// extension run once for each key, however many of its instances are framed.
void GraphicToolState::ReselectAfterRedraw()
{
    std::vector<GraphicID> seen;
    for (const auto& graphic : GraphicsNewestFirst(cache)) {
        if (!graphic->frame || !graphic->id)
            continue;
        if (std::find(seen.begin(), seen.end(), *graphic->id) != seen.end())
            continue;
        seen.push_back(*graphic->id);
        SelectWithInstances(graphic.get(), true, false, false, nullptr);
    }
    DropHiddenFrames();
}

void GraphicToolState::MarqueeToDevice(RECT* device) const
{
    const float kept = GlobalGState.GetScale();
    // The marquee is kept in page units at the view's scale, whatever scale is current. The global
    // scale is changed only for the conversion and must be put back, as other drawing shares it.
    GlobalGState.SetScale(GlobalGState.viewScale, false, true);
    const RECT page{marquee[0], marquee[1], marquee[2], marquee[3]};
    GlobalGState.PageRectToDev(page, *device);
    GlobalGState.SetScale(kept, false, true);
}

void GraphicToolState::SetMarqueeFromDevice(const RECT& device)
{
    const float kept = GlobalGState.GetScale();
    GlobalGState.SetScale(GlobalGState.viewScale, false, true);
    RECT page{0, 0, 0, 0};
    GlobalGState.DevRectToPage(device, page);
    GlobalGState.SetScale(kept, false, true);
    marquee[0] = page.left;
    marquee[1] = page.top;
    marquee[2] = page.right;
    marquee[3] = page.bottom;
}

void GraphicToolState::DrawMarquee() const
{
    RECT device{0, 0, 0, 0};
    MarqueeToDevice(&device);
    DrawDottedXorRect(device);
}

void GraphicToolState::ClearMarquee()
{
    if (IsMarqueeEmpty())
        return;
    // Drawn once more to remove it from the screen, which has to happen while the old coordinates
    // are still there.
    DrawMarquee();
    for (int32_t& value : marquee)
        value = 0;
}

void GraphicToolState::ShowFrames()
{
    // A region export in progress draws nothing over its page.
    if (exportObject)
        return;
    // Meant for a freshly painted view: the marquee is inverted, so calling this again without a
    // repaint would take it away.
    if (!IsMarqueeEmpty())
        DrawMarquee();
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            graphic->frame->Refresh(false, true);
}

void GraphicToolState::EraseAllHandles()
{
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            graphic->frame->EraseHandles();
}

bool GraphicToolState::NudgeSelected(int32_t dx, int32_t dy)
{
    if (selectedCount == 0 || (dx == 0 && dy == 0))
        return false;
    StartUndoEdit(kUndoGraphicNudge, 0, 33072, nullptr, 0, nullptr);
    for (const auto& graphic : GraphicsOldestFirst(cache)) {
        GraphicFrame* frame = graphic->frame.get();
        if (!frame)
            continue;
        // Each frame is loaded from its graphic first, because a frame may hold the rectangle of
        // an earlier drag or none at all.
        frame->frame = GraphicDeviceRectOf(*graphic);
        frame->frame.left += dx;
        frame->frame.right += dx;
        frame->frame.top += dy;
        frame->frame.bottom += dy;
        SetGraphicDeviceRect(*graphic, frame->frame);
        frame->Refresh(true, true);
    }
    EndGraphicsEdit();
    // The cache is walked afresh, since EndGraphicsEdit may have replaced the instances, and the
    // handles are drawn again over the views it has updated.
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            graphic->frame->DrawHandles();
    return true;
}

void GraphicToolState::DeleteSelected()
{
    StartUndoEdit(kUndoGraphicDelete, 0, 33072, nullptr, 0, nullptr);
    const bool any = selectedCount != 0;
    if (any) {
        // Instances of the first selected graphic on any page are framed too, so that the loop
        // below removes them along with the record.
        if (XGraphic* first = FirstFramed())
            SelectWithInstances(first, true, false, false, nullptr);
        std::vector<GraphicID> handled;
        for (const auto& graphic : GraphicsNewestFirst(cache)) {
            if (!graphic->frame || !graphic->id)
                continue;
            // Copied, because the key is still used after it is stored in the list and should not
            // depend on the instance being removed; the walk's own shared pointer keeps the
            // instance itself alive through Remove.
            const GraphicID key = *graphic->id;
            const bool already = std::find(handled.begin(), handled.end(), key) != handled.end();
            if (!already)
                handled.push_back(key);
            if (IsGraphicShown(*graphic))
                graphic->Erase();
            // Each framed instance goes in turn, so that the key's later
            // instances are still found framed.
            Deselect(graphic.get(), false);
            // The first instance of a key deletes the record; the others
            // only leave the cache.
            graphic->Remove(already);
        }
        selectedCount = 0;
    }
    EndGraphicsEdit();
    if (any)
        UpdateDocumentViews(16);
}

bool GraphicToolState::TrackSelected(int32_t dx, int32_t dy, UpdateRectList* updates)
{
    bool any = false;
    for (const auto& graphic : GraphicsOldestFirst(cache)) {
        if (!graphic->frame)
            continue;
        graphic->frame->Track(dx, dy, updates);
        any = true;
    }
    return any;
}

void GraphicToolState::BeginDrag()
{
    for (const auto& graphic : GraphicsOldestFirst(cache))
        if (graphic->frame)
            graphic->frame->BeginOutline();
}

// Without commit the outlines are just taken off and the graphics keep their old places. With it,
// the frames are snapped first and then handed to the graphics. No undo step is opened or closed
// here, unlike in NudgeSelected.
void GraphicToolState::EndDrag(bool commit)
{
    if (commit) {
        for (const auto& graphic : GraphicsOldestFirst(cache))
            if (graphic->frame)
                graphic->frame->snap = 1;
        TrackSelected(0, 0, nullptr);
    }
    for (const auto& graphic : GraphicsOldestFirst(cache)) {
        GraphicFrame* frame = graphic->frame.get();
        if (!frame)
            continue;
        if (frame->outlineShown)
            frame->ToggleOutline();
        if (commit) {
            SetGraphicDeviceRect(*graphic, frame->frame);
            frame->Refresh(true, false);
        }
    }
}

namespace {

// How a framed instance compares with its copy in the current part: 0 or
// 1 when the part's copy differs; graphics without a comparable key answer
// 3 (nothing compared).
int32_t ComparePartCopy(const GraphicID& key)
{
    // Page 0 is accepted because it holds graphics placed on a range of pages, while a measure
    // graphic needs a staff and a measure above 0.
    if (key.recordType == kPageGraphicType && key.key1 >= 0 && key.number >= 0)
        return ComparePageGraphicWithParts(key.key1, key.number);
    if (key.recordType == kMeasureGraphicType && key.key1 > 0 && key.key2 > 0 && key.number >= 0)
        return CompareMeasureGraphicWithParts(key.key1, key.key2, key.number);
    return 3;
}

}  // namespace

bool GraphicToolState::EndGraphicsEdit()
{
    const bool kept = EndUndoEdit(1, 0);
    if (!kept)
        return false;
    // Graphics whose part copies now differ are drawn from other records
    // than before: the caches are rebuilt and those graphics framed again.
    STVLIST<GraphicIDData> differing;
    // Key and page are copied out now, since ReleaseCaches destroys the frames that tell which
    // graphics were selected.
    for (const auto& graphic : GraphicsNewestFirst(cache)) {
        if (!graphic->frame || !graphic->id)
            continue;
        const int32_t status = ComparePartCopy(*graphic->id);
        if (status == 0 || status == 1)
            differing.Add(GraphicIDData{*graphic->id, graphic->page});
    }
    if (differing.GetCount() == 0) {
        UpdateDocumentViews(0);
        return true;
    }
    ReleaseCaches();
    UpdateDocumentViews(4096);
    // The instances are looked up again by key and page only after the views are updated, as
    // pointers from before the release no longer hold. One that is not found is simply left
    // unselected.
    for (const GraphicIDData& seen : differing) {
        if (XGraphic* graphic = FindInstance(seen.id, seen.instancePage))
            Select(graphic, false, false, false, true);
    }
    return true;
}

// Makes the current document's state on first use and returns a pointer the map goes on owning,
// valid until DropDocumentGraphicList. The result is null without a current document or when
// memory runs out; in the latter case the empty entry is filled on a later call.
GraphicToolState* GetDocumentGraphicList()
{
    const int16_t document = CurrentDocumentNumber;
    if (document <= 0)
        return nullptr;
    std::unique_ptr<GraphicToolState>& state = States()[document];
    if (!state) {
        state.reset(new (std::nothrow) GraphicToolState(document));
        if (state)
            state->cache = GetGraphicGroup();
    }
    return state.get();
}

void DropDocumentGraphicList(int16_t document)
{
    States().erase(document);
}

namespace {

// After each undo or redo step the placed graphics are read again from the
// records, and a closed document's tool state and cached graphics go with it:
// installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_graphicHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.releaseGraphicCaches = [] {
        if (GraphicToolState* graphics = GetDocumentGraphicList())
            graphics->ReleaseCaches();
    };
    hooks.forgetDocumentGraphics = [](int16_t document) {
        // The tool state goes first: its destructor deselects by walking the cache, which
        // therefore has to be there still.
        DropDocumentGraphicList(document);
        ForgetDocumentGraphics(document);
    };
    return true;
}();

}  // namespace
