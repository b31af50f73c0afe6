/*
 * Draws and edits one shape through a dialog's canvas, with an undo history of whole shapes. Each
 * drawing tool follows one path: it records the state before the edit, puts the click into the
 * coordinate fields and reads it back, inserts an object's instructions into the current shape,
 * tracks the mouse where the object can be dragged, repaints and commits. All of it works on the
 * state TheShapeDesigner points to, and on settings that outlive a designer. Painting goes through
 * two off-screen bitmaps: mode 2 must prepare the background before mode 1 can draw the selection
 * over it, and mode 3 makes every group visible again.
 */
#include "stv/shapetools/shape_designer_window.h"

#include <algorithm>
#include <cmath>

#include "stv/shapetools/shape_handle_interaction.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/shapes/shape_handles.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

ShapeDesignerState* TheShapeDesigner = nullptr;

namespace {

constexpr int32_t kDesignerScaleOne = 1000;
// New ellipses, rectangles, graphics and curves start 288 VVPU wide.
constexpr int32_t kNewObjectSize = 288;
// The arch a new curve starts as: (0, 0) to (288, 0).
constexpr int32_t kNewCurveWords[6] = {72, 72, 144, 0, 72, -72};
// A new bracket reaches this far down from the click.
constexpr int32_t kNewBracketLength = 288;
// The undashed dash of new objects.
constexpr int32_t kSolidDashLength = 18;
// Reference staff: lines 24 VVPU apart, the top one 12 VVPU per staff
// position unit down; the stem line reaches 96 VVPU down.
constexpr int32_t kStaffLineGap = 24;
constexpr int32_t kStaffPositionStep = -12;
// Four gaps of 24, so the stem line runs exactly from the top staff line to the bottom one.
constexpr int32_t kStaffStemLength = 96;
// Usage codes the painting treats apart: 7 paints the baseline and takes
// no arrowheads, 9 draws no stem line beside the staff.
constexpr int32_t kUsageWithBaseline = 7;
constexpr int32_t kUsageWithoutStemLine = 9;
// The scroll tool's cursor resource.
constexpr int kScrollCursorResource = 13;
// The placed-graphic key of the designer's graphics.
constexpr int16_t kDesignerGraphicRecordType = 216;

ShapeDesignerSettings theSettings;
// Null means that the graphic tool falls back on DefaultGraphicSource.
DesignerGraphicSource graphicSource = nullptr;

// Dereferences the designer unchecked, so callers must have tested TheShapeDesigner first.
SHAPEDEF& CurrentShape()
{
    return TheShapeDesigner->current.shape;
}

// Inserts an instruction of the tag with its words (both forms) at `at`.
int32_t InsertWithWords(SHAPEDEF& shape, int32_t at, uint16_t tag, std::initializer_list<int32_t> words)
{
    // The tag's table entry, not the caller's list, decides how many data words the instruction
    // gets. The list's length counts only for a tag the table does not know.
    const ShapeOpcodeInfo* info = FindShapeOpcode(tag);
    PATHINST inst{};
    inst.tag = tag;
    inst.revNum = kShapeInstructionRevision;
    inst.numData = uint8_t(info ? info->words : words.size());
    const int32_t index = shape.InsertInstruction(at, &inst);
    if (index < 0)
        return -1;
    // Looked up again after the insertion because the data offset belongs to the stored
    // instruction, not to the local one.
    const PATHINST* placed = shape.GetInstruction(index);
    int32_t w = 0;
    for (int32_t value : words) {
        // Words beyond the instruction's count are dropped; writing them would run into data that
        // belongs to other instructions.
        if (w < placed->numData)
            shape.SetDataWord(placed->dataOff + w, value);
        ++w;
    }
    return index;
}

// Shape coordinates to canvas pixels: scale first, then add the scroll displacement.
// ShowDesignerPoint undoes it in the opposite order.
POINT DeviceOf(int32_t x, int32_t y)
{
    return POINT{GlobalGState.GetHardDisplacementX() + HandleVvpuToDevX(x),
                 GlobalGState.GetHardDisplacementY() + HandleVvpuToDevY(y)};
}

void Line(HDC dc, POINT a, POINT b)
{
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

// Makes the bitmap when it is missing or of another size than the canvas.
HBITMAP EnsureBitmap(HBITMAP& bitmap, HDC like, int32_t width, int32_t height)
{
    // The caller's handle is replaced in place, so the old bitmap must not be selected into a DC
    // at this point; GDI does not delete a selected bitmap.
    if (bitmap) {
        BITMAP info{};
        if (GetObjectA(bitmap, sizeof(info), &info) && info.bmWidth == width && info.bmHeight == height)
            return bitmap;
        DeleteObject(bitmap);
    }
    // The canvas DC has to be the model here: a fresh memory DC holds a monochrome bitmap and
    // would yield a monochrome one. An empty canvas still gets one pixel each way.
    bitmap = CreateCompatibleBitmap(like, std::max(width, 1), std::max(height, 1));
    return bitmap;
}

// The shape drawn where the designer shows it, its drawing origin and
// percentages untouched (the canvas always draws it at (0, 0)).
void DrawShapeAtOrigin(SHAPEDEF& shape, bool draw)
{
    shape.Draw(0, 0, draw);
}

// Lets the document's graphic group add a graphic and reports its number and size. The outputs are
// written only on success. The height is top minus bottom because y runs upwards.
bool DefaultGraphicSource(HWND dialog, POINT click, int16_t* graphic, int32_t* width, int32_t* height)
{
    GraphicGroup* group = GetGraphicGroup();
    if (!group)
        return false;
    const GraphicID key(CurrentDocumentNumber, kDesignerGraphicRecordType, -1, -2, 0);
    const std::shared_ptr<XGraphic> added = group->AddGraphic(dialog, key, 0, 0, click, nullptr);
    if (!added)
        return false;
    const ERECT rect = added->GetRect();
    *graphic = added->id ? added->id->number : 0;
    *width = rect.right - rect.left;
    *height = rect.top - rect.bottom;
    return true;
}

// Selects the new line's point 0 with the object and drags it.
void DragNewPoint(HWND dialog, bool shift, POINT click, int32_t index, int32_t x, int32_t y)
{
    ShapeDesignerState& d = *TheShapeDesigner;
    SHAPEDEF& shape = d.current.shape;
    ClearSelections(false);
    const int32_t group = shape.SetSelection(index, 0, true, kShapeModePoint);
    AddShapePointHandle(&shape, group, index, 0, x, y, kDesignerScaleOne, kDesignerScaleOne, 0);
    PaintShapeDesigner(2, false);
    PaintShapeDesigner(1, false);
    ShapePointDrag drag;
    drag.extend = shift;
    drag.shape = &shape;
    drag.feedback = DesignerDragFeedback;
    drag.start = drag.current = POINT{x, y};
    // The list was cleared above, so entry 0 is the handle just added. The grab is the click's
    // offset from that handle: a click at (105, 52) on a handle at (103, 50) gives (2, 2).
    if (const SELECTIONS* handle = GetSelectionAt(0)) {
        const POINT screen = handle->GetScreenPoint();
        drag.grab = POINT{click.x - screen.x, click.y - screen.y};
    }
    TrackMouseDrag(d.canvas ? d.canvas : dialog, click, ShapePointStep, &drag, kTrackConstrainNone);
    // The end of the drag, not the click, becomes the point from which the next polyline segment
    // is measured.
    d.current.lastPoint = drag.current;
    shape.SetSelection(-1, 0, false, 0);
    ClearSelections(false);
}

// Adds dx and dy to the displacement on each call, so they have to be the movement since the
// previous step, not since the click.
bool DesignerScrollStep(HWND, POINT*, POINT*, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t,
                        const RECT&, void*, int16_t)
{
    GlobalGState.OffsetHardDisplacement(dx, dy);
    PaintShapeDesigner(3, true);
    return true;
}

}  // namespace

ShapeDesignerSettings& GetShapeDesignerSettings()
{
    return theSettings;
}

// Passing null brings the default source back.
void SetDesignerGraphicSource(DesignerGraphicSource source)
{
    graphicSource = source;
}

ShapeDesignerState::ShapeDesignerState() = default;

ShapeDesignerState::~ShapeDesignerState()
{
    for (HBITMAP* bitmap : {&background, &work, &gridStrip}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
    // Only the state that is the open designer clears the pointer, so destroying another instance
    // leaves the open one reachable.
    if (TheShapeDesigner == this)
        TheShapeDesigner = nullptr;
}

// ---- History ----

bool SHPATHINFOLIST::MatchesEntry(int32_t index, const SHAPEDEF& shape) const
{
    // An index outside the list matches nothing. That is why a push onto an empty history, whose
    // index is -1, goes through.
    return index >= 0 && index < GetCount() && GetItems()[index].shape.Equals(shape);
}

void SHPATHINFOLIST::StoreAtCurrent(const SHPATHINFO& state)
{
    if (currentIndex < 0)
        currentIndex = 0;
    if (currentIndex >= GetCount()) {
        if (!SetCount(currentIndex + 1))
            return;
    }
    GetItems()[currentIndex] = state;
}

void SHPATHINFOLIST::ReplaceCurrent(const SHPATHINFO& state)
{
    // Cuts the redo entries before storing: with five entries and index 2, three are kept, entries
    // 3 and 4 go, and entry 2 is overwritten.
    const int32_t keep = currentIndex < 0 ? 0 : currentIndex + 1;
    if (GetCount() > keep)
        SetCount(keep);
    StoreAtCurrent(state);
}

bool SHPATHINFOLIST::PushIfChanged(const SHPATHINFO& state)
{
    // Only the shapes are compared. A change to the insertion index, the new-object flag or the
    // last point alone makes no history entry.
    if (MatchesEntry(currentIndex, state.shape))
        return false;
    ++currentIndex;
    // Drops everything from the new index on, and StoreAtCurrent then grows the list by one. From
    // index 2 of five entries the state lands in entry 3 and the count ends at four.
    if (GetCount() > currentIndex)
        SetCount(currentIndex);
    StoreAtCurrent(state);
    return true;
}

bool SHPATHINFOLIST::StepBack(SHPATHINFO* out)
{
    // Entry 0 is the oldest state and has nothing before it. The caller's state is overwritten
    // without being saved, so an edit that was never committed is lost here.
    if (currentIndex <= 0 || GetCount() == 0)
        return false;
    --currentIndex;
    if (out)
        *out = GetItems()[currentIndex];
    return true;
}

bool SHPATHINFOLIST::StepForward(SHPATHINFO* out)
{
    if (currentIndex < 0 || currentIndex >= GetCount() - 1)
        return false;
    ++currentIndex;
    if (out)
        *out = GetItems()[currentIndex];
    return true;
}

// Refreshes the current entry instead of adding one, so that undo returns to the exact state
// before the edit, insertion index and last point included. With A in entry 0, recording rewrites
// A, an edit makes B, the commit puts B in entry 1, and undo gives A back. Redo entries are gone
// from this call on, even if the edit then changes nothing.
void RecordDesignerState()
{
    if (!TheShapeDesigner)
        return;
    TheShapeDesigner->history.ReplaceCurrent(TheShapeDesigner->current);
    TheShapeDesigner->changed = true;
}

void CommitDesignerState()
{
    if (TheShapeDesigner)
        TheShapeDesigner->history.PushIfChanged(TheShapeDesigner->current);
}

bool UndoDesignerState()
{
    return TheShapeDesigner && TheShapeDesigner->history.StepBack(&TheShapeDesigner->current);
}

bool RedoDesignerState()
{
    return TheShapeDesigner && TheShapeDesigner->history.StepForward(&TheShapeDesigner->current);
}

// ---- Coordinate fields ----

void SetDesignerCoordinates(int32_t x, int32_t y)
{
    if (!TheShapeDesigner || !TheShapeDesigner->dialog)
        return;
    HWND dialog = TheShapeDesigner->dialog;
    SetDlgItemMeasurement(dialog, kDesignerXField, double(x), theSettings.unit);
    SetDlgItemMeasurement(dialog, kDesignerYField, double(y), theSettings.unit);
    // Paint messages wait until the queue is otherwise empty; painting at once keeps the fields in
    // step with the mouse during a drag.
    UpdateWindow(GetDlgItem(dialog, kDesignerXField));
    UpdateWindow(GetDlgItem(dialog, kDesignerYField));
}

void ShowDesignerPoint(POINT device)
{
    SetDesignerCoordinates(HandleDevToVvpuX(device.x - GlobalGState.GetHardDisplacementX()),
                           HandleDevToVvpuY(device.y - GlobalGState.GetHardDisplacementY()));
}

// Reads what the fields hold, so a position is only as exact as the text shown in the chosen unit.
// Either pointer may be null. Without a dialog the outputs stay untouched, and the tools' preset
// zeros then apply.
bool GetDesignerCoordinates(HWND dialog, int32_t* x, int32_t* y)
{
    if (!dialog)
        return false;
    if (x)
        *x = RoundHalfAwayToInt32(GetDlgItemMeasurement(dialog, kDesignerXField, theSettings.unit));
    if (y)
        *y = RoundHalfAwayToInt32(GetDlgItemMeasurement(dialog, kDesignerYField, theSettings.unit));
    return true;
}

// ---- Painting ----

void DrawDesignerGrid(HDC dc, const RECT& client)
{
    // A spacing of zero would divide by zero below, and a negative one would keep the loops from
    // ending.
    if (!theSettings.showGrid || theSettings.gridSpacing <= 0 || !dc)
        return;
    const int32_t spacing = theSettings.gridSpacing;
    const int32_t dispX = GlobalGState.GetHardDisplacementX();
    const int32_t dispY = GlobalGState.GetHardDisplacementY();
    const int32_t minX = HandleDevToVvpuX(client.left - dispX);
    const int32_t maxX = HandleDevToVvpuX(client.right - dispX);
    // Device y runs down and shape y runs up, so the bottom edge gives the minimum.
    const int32_t minY = HandleDevToVvpuY(client.bottom - dispY);
    const int32_t maxY = HandleDevToVvpuY(client.top - dispY);
    // A plus sign three pixels across at every crossing of the grid.
    for (int32_t y = minY / spacing * spacing; y <= maxY; y += spacing) {
        // Division rounds toward zero, so the start is a multiple of the spacing and the grid
        // passes through the origin. With spacing 144, a left edge at -200 starts at -144, the
        // first visible crossing; one at 200 starts at 144, just outside the view.
        for (int32_t x = minX / spacing * spacing; x <= maxX; x += spacing) {
            const POINT at = DeviceOf(x, y);
            // LineTo leaves out its end point, so going from x - 1 to x + 2 sets three pixels.
            Line(dc, POINT{at.x - 1, at.y}, POINT{at.x + 2, at.y});
            Line(dc, POINT{at.x, at.y - 1}, POINT{at.x, at.y + 2});
        }
    }
}

namespace {

// Set only while PaintShapeDesigner has output open. The staff and baseline functions draw nothing
// at other times.
HDC paintDC = nullptr;

}  // namespace

void DrawDesignerStaff(const RECT& client)
{
    if (!theSettings.showStaff || !TheShapeDesigner || !paintDC)
        return;
    // Position 2 puts the top line at -24 and the others at -48, -72, -96 and -120; the stem line
    // then runs from -24 to -120.
    const int32_t top = TheShapeDesigner->staffPosition * kStaffPositionStep;
    for (int32_t line = 0; line < 5; ++line) {
        const int32_t y = top - line * kStaffLineGap;
        const POINT at = DeviceOf(0, y);
        Line(paintDC, POINT{client.left, at.y}, POINT{client.right, at.y});
    }
    if (CurrentShape().shapeKind != kUsageWithoutStemLine)
        Line(paintDC, DeviceOf(0, top), DeviceOf(0, top - kStaffStemLength));
}

// Runs from the canvas's left edge to the shape's origin and stops there.
void DrawDesignerBaseline(const RECT& client)
{
    if (!paintDC)
        return;
    const POINT origin = DeviceOf(0, 0);
    Line(paintDC, POINT{client.left, origin.y}, origin);
}

void UpdateDesignerRulers()
{
    if (!theSettings.showRulers || !TheShapeDesigner)
        return;
    for (HWND ruler : {TheShapeDesigner->horizontalRuler, TheShapeDesigner->verticalRuler}) {
        if (!ruler)
            continue;
        // Invalidated without erasing and painted at once, so the rulers follow a scroll while the
        // mouse is still down.
        InvalidateRect(ruler, nullptr, FALSE);
        UpdateWindow(ruler);
    }
}

// Modes 2 and 3 draw into the background bitmap, mode 1 into the work bitmap. Mode 2 also leaves
// groups of the shape hidden on return, which the following mode 1 relies on and which lasts until
// mode 3 shows them all again.
bool PaintShapeDesigner(int32_t mode, bool withHandles)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d || !d->canvas)
        return false;
    HDC canvasDC = GetDC(d->canvas);
    HDC memory = CreateCompatibleDC(canvasDC);
    if (!memory) {
        ReleaseDC(d->canvas, canvasDC);
        return false;
    }
    RECT client{0, 0, 0, 0};
    GetClientRect(d->canvas, &client);
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    SHAPEDEF& shape = d->current.shape;
    HGDIOBJ keptBitmap = nullptr;
    // The background is copied, not drawn on, because it has to stay unspoiled for the next step
    // of the drag.
    if (mode == 1) {
        EnsureBitmap(d->work, canvasDC, width, height);
        keptBitmap = SelectObject(memory, d->work);
        // The copy needs a second memory DC, since each bitmap must be selected into a DC of its
        // own.
        HDC source = CreateCompatibleDC(canvasDC);
        if (source && EnsureBitmap(d->background, canvasDC, width, height)) {
            HGDIOBJ keptSource = SelectObject(source, d->background);
            BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
            SelectObject(source, keptSource);
        }
        if (source)
            DeleteDC(source);
    } else {
        if (mode == 2)
            shape.HideSelectedGroups();
        else
            shape.ShowAllGroups();
        EnsureBitmap(d->background, canvasDC, width, height);
        keptBitmap = SelectObject(memory, d->background);
        // A new bitmap's contents are undefined and a kept one still holds the last picture, so
        // both start from white.
        FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    if (GlobalGState.BeginOutputToDC(memory, float(d->zoom), kOutputScreen, false)) {
        paintDC = memory;
        UpdateDesignerRulers();
        // Mode 1 skips the grid and staff because the copied background already contains them.
        if (mode == 2 || mode == 3) {
            DrawDesignerGrid(memory, client);
            DrawDesignerStaff(client);
        }
        if (shape.shapeKind == kUsageWithBaseline)
            DrawDesignerBaseline(client);
        DrawShapeAtOrigin(shape, true);
        if ((mode == 2 || mode == 3) && theSettings.originMark) {
            if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
                // The mark takes its size from a handle's pixels converted to shape units, so it
                // does not grow with the zoom.
                const float w = float(GlobalGState.DevToVvpuX(GetHandleWidth()));
                const float h = float(GlobalGState.DevToVvpuY(GetHandleHeight()));
                context->Ellipse(0.0f, 0.0f, w, h, 1.0f / 64.0f, false, -1);
            }
        }
        paintDC = nullptr;
        GlobalGState.EndOutput();
    }
    bool copied = false;
    if (mode == 2) {
        // The next mode 1 draws only the selection over this background.
        shape.HideUnselectedGroups();
    } else if (mode == 1 || mode == 3) {
        // Handles go into the memory picture before the copy, so the canvas changes in one step
        // without flicker.
        if (withHandles)
            DrawSelections(d->canvas, memory, false);
        BitBlt(canvasDC, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        copied = true;
    }
    // The bitmap has to leave the DC before the DC goes, or the next paint could neither select
    // nor replace it.
    SelectObject(memory, keptBitmap);
    DeleteDC(memory);
    ReleaseDC(d->canvas, canvasDC);
    return copied || mode == 2;
}

void DesignerDragFeedback(int32_t phase, POINT point)
{
    switch (phase) {
    case 0:
        PaintShapeDesigner(2, false);
        PaintShapeDesigner(1, false);
        break;
    // Only the selection is redrawn while dragging. The other groups do not move, so the
    // background made in phase 0 still holds.
    case 2:
        PaintShapeDesigner(1, false);
        SetDesignerCoordinates(point.x, point.y);
        break;
    case 3:
        PaintShapeDesigner(3, true);
        break;
    default:
        break;
    }
}

// ---- New objects ----

int32_t GetDesignerInsertIndex(bool afterGroup)
{
    if (!TheShapeDesigner)
        return -1;
    SHPATHINFO& state = TheShapeDesigner->current;
    const int32_t count = state.shape.CountInstructions();
    // An index outside the instructions, as may remain after some were removed, counts as none: it
    // is reset to -1 and the object is appended.
    if (state.currentIndex >= 0 && state.currentIndex < count) {
        if (!afterGroup)
            return state.currentIndex + 1;
        // With a group at 4 to 9 and current index 6, the plain answer is 7, inside the group.
        // With the flag it is 10, and 10 also becomes the current index.
        const int32_t start = state.shape.FindGroupStart(state.currentIndex);
        const int32_t end = start >= 0 ? state.shape.FindGroupEnd(start) : -1;
        if (end >= 0) {
            state.currentIndex = int16_t(end + 1);
            return end + 1;
        }
    }
    state.currentIndex = -1;
    return count;
}

// The terminator is written last and its index returned, so a drawing instruction inserted there
// pushes it one further and ends up after the attributes. A plain line at index 0 gets its start
// at 0, move at 1, width at 2, dash at 3 and stroke at 4; the answer is 4, and adding the segment
// there moves the stroke to 5.
int32_t InsertDesignerObject(SHAPEDEF& shape, int32_t toolId, int32_t index, int32_t x, int32_t y,
                             int32_t horizontalScale, int32_t verticalScale)
{
    const ShapeDesignerSettings& s = theSettings;
    const int32_t start =
        InsertWithWords(shape, index, kPathStartObject, {x, y, x, y, x, y, horizontalScale, verticalScale, 0, 0, 0});
    if (start < 0)
        return -1;
    int32_t at = start + 1;
    // The position advances only after a successful insertion, so a failed one leaves no gap for
    // those that follow.
    const auto add = [&](uint16_t tag, std::initializer_list<int32_t> words) {
        if (InsertWithWords(shape, at, tag, words) >= 0)
            ++at;
    };
    const int32_t dashLength = s.dashed ? SmartShapeDashLength : kSolidDashLength;
    const int32_t dashGap = s.dashed ? SmartShapeDashGap : 0;
    uint16_t end = kPathStroke;
    switch (toolId) {
    case kDesignerLineTool:
    case kDesignerPolylineTool:
    case kDesignerCurveTool:
        add(kPathRelMove, {0, 0});
        add(kPathLineWidth, {s.lineWidth});
        add(kPathDash, {dashLength, dashGap});
        // Both arrowheads share one word, start in the low 16 bits and end in the high 16: 2 and 5
        // give 0x00050002. The casts through uint16_t keep a negative number's sign bits out of
        // the other half.
        if (shape.shapeKind != kUsageWithBaseline && (s.startArrowhead != 0 || s.endArrowhead != 0))
            add(kPathLineEndsSet, {int32_t(uint32_t(uint16_t(s.startArrowhead)) | (uint32_t(uint16_t(s.endArrowhead)) << 16)),
                                   s.startSize, s.endSize, 0});
        break;
    // The shade is stored already, but the object keeps a stroke terminator while it is open.
    // DesignerLineTool changes that to a fill when the double click closes the polygon.
    case kDesignerPolygonTool:
        add(kPathRelMove, {0, 0});
        add(kPathLineWidth, {s.lineWidth});
        add(kPathDash, {dashLength, dashGap});
        if (s.gray >= 0)
            add(kPathShade, {s.gray});
        break;
    case kDesignerSlurTool:
        add(kPathRelMove, {0, 0});
        end = kPathFill;
        break;
    case kDesignerEllipseTool:
    case kDesignerRectangleTool:
        add(kPathLineWidth, {s.lineWidth});
        add(kPathDash, {dashLength, dashGap});
        if (s.gray >= 0) {
            add(kPathShade, {s.gray});
            end = s.solidFill ? kPathFill : kPathFillEvenOdd;
        }
        break;
    case kDesignerCharacterTool:
        add(kPathSetFont, {s.font.fontId, s.font.size, s.font.effects});
        break;
    case kDesignerGraphicTool:
        end = kPathFill;
        break;
    default:
        break;
    }
    const int32_t terminator = InsertWithWords(shape, at, end, {});
    // Selecting the new text object makes the following mode 2 leave it out of the background.
    if (toolId == kDesignerCharacterTool)
        shape.SetSelection(start, 0, true, kShapeModeFrame);
    // The last point belongs to the designer's own shape, so inserting into some other shape must
    // not move it.
    if (TheShapeDesigner && &shape == &TheShapeDesigner->current.shape)
        TheShapeDesigner->current.lastPoint = POINT{x, y};
    return terminator;
}

// ---- Tools ----

void DesignerLineTool(HWND dialog, bool shift, POINT click, bool doubleClick)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    RecordDesignerState();
    ShowDesignerPoint(click);
    int32_t x = 0, y = 0;
    // The click is read back from the fields, so the new point matches the numbers the user sees.
    GetDesignerCoordinates(dialog, &x, &y);
    SHPATHINFO& state = d->current;
    SHAPEDEF& shape = state.shape;
    shape.SetSelection(-1, 0, false, 0);
    const int32_t tool = d->toolId;
    switch (tool) {
    // Each click of the line tool makes its own object. The polyline and polygon tools keep the
    // flag their previous click left, and the bracket tool never starts an object here.
    case kDesignerLineTool:
        state.startNewObject = 1;
        break;
    case kDesignerPolylineTool:
    case kDesignerPolygonTool:
        break;
    case kDesignerBracketTool:
        state.startNewObject = 0;
        break;
    default:
        // Recorded but not committed: nothing was drawn.
        return;
    }
    // For a new object this is the place after the current group; otherwise it is right after the
    // last segment, still ahead of the group's terminator.
    int32_t index = GetDesignerInsertIndex(state.startNewObject != 0);
    if (state.startNewObject)
        index = InsertDesignerObject(shape, tool, index, x, y, kDesignerScaleOne, kDesignerScaleOne);
    bool drag = false;
    if (tool == kDesignerLineTool) {
        // The segment starts with zero length, and the drag below pulls its end away from the
        // click.
        InsertWithWords(shape, index, kPathRelLine, {0, 0});
        drag = true;
    } else if (tool == kDesignerBracketTool) {
        shape.AppendBracket(theSettings.bracketKind, y, y - kNewBracketLength, x);
    } else if (doubleClick) {
        // A double click adds no segment. It only ends the object, so that the next click starts
        // another.
        state.startNewObject = 1;
        if (tool == kDesignerPolygonTool) {
            InsertWithWords(shape, index, kPathClosePath, {});
            const int32_t start = shape.FindGroupStart(index);
            const int32_t end = start >= 0 ? shape.FindGroupEnd(start) : -1;
            const PATHINST* last = shape.GetInstruction(end);
            // Only a stroke terminator is swapped for a fill, and only with a shade set, so an
            // object that already ends in a fill stays as it is.
            if (theSettings.gray >= 0 && last && last->tag == kPathStroke) {
                PATHINST fill = *last;
                fill.tag = theSettings.solidFill ? kPathFill : kPathFillEvenOdd;
                fill.numData = 0;
                shape.ReplaceInstruction(end, fill);
            }
        }
    } else {
        state.startNewObject = 0;
        // Segments are stored as offsets: from (100, 50) to a click at (160, 20) the words are
        // (60, -30). On an object's first click InsertDesignerObject has just set the last point
        // to the click, so they are (0, 0).
        InsertWithWords(shape, index, kPathRelLine, {x - state.lastPoint.x, y - state.lastPoint.y});
        state.lastPoint = POINT{x, y};
        drag = true;
    }
    state.currentIndex = int16_t(index);
    if (drag)
        DragNewPoint(dialog, shift, click, index, x, y);
    PaintShapeDesigner(3, false);
    CommitDesignerState();
}

void DesignerBoxTool(HWND dialog, bool shift, POINT click)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    const int32_t tool = d->toolId;
    int16_t graphic = 0;
    int32_t graphicWidth = 0, graphicHeight = 0;
    // The graphic is asked for before anything is recorded, so declining it leaves the shape, the
    // history and the changed flag alone.
    if (tool == kDesignerGraphicTool) {
        const DesignerGraphicSource source = graphicSource ? graphicSource : DefaultGraphicSource;
        if (!source(dialog, click, &graphic, &graphicWidth, &graphicHeight))
            return;
    }
    RecordDesignerState();
    ShowDesignerPoint(click);
    int32_t x = 0, y = 0;
    GetDesignerCoordinates(dialog, &x, &y);
    SHPATHINFO& state = d->current;
    SHAPEDEF& shape = state.shape;
    shape.SetSelection(-1, 0, false, 0);
    const int32_t group = GetDesignerInsertIndex(true);
    const int32_t index = InsertDesignerObject(shape, tool, group, x, y, 0, 0);
    if (tool == kDesignerGraphicTool)
        InsertWithWords(shape, index, kPathGraphic, {kNewObjectSize, kNewObjectSize, graphic});
    else
        InsertWithWords(shape, index, tool == kDesignerEllipseTool ? kPathEllipse : kPathRectangle,
                        {kNewObjectSize, kNewObjectSize});
    const int32_t start = shape.FindGroupStart(index);
    ShapeFrameDrag drag;
    drag.extend = shift;
    drag.shape = &shape;
    drag.feedback = DesignerDragFeedback;
    drag.group = start;
    drag.handle = 4;
    drag.frame = ERECT(x, y, x, y);
    // These must equal the size words inserted above, although the dragged frame itself starts
    // empty at the click.
    drag.startWidth = kNewObjectSize;
    drag.startHeight = kNewObjectSize;
    drag.current = POINT{x, y};
    drag.horzPerc = shape.horzPerc;
    drag.vertPerc = shape.vertPerc;
    drag.viewHorizontal = GlobalGState.GetHorizontalScale();
    drag.viewVertical = GlobalGState.GetVerticalScale();
    state.currentIndex = int16_t(index);
    // The new object has to be selected before the two paints: mode 2 leaves it out of the
    // background and mode 1 draws it on top.
    shape.SetSelection(start, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    PaintShapeDesigner(2, false);
    PaintShapeDesigner(1, false);
    if (tool == kDesignerGraphicTool) {
        // The graphic's own size at once: the frame step with the corner
        // moved by the size.
        ShapeFrameStep(d->canvas, nullptr, nullptr, 0, 0, graphicWidth, graphicHeight, 0, 0, RECT{0, 0, 0, 0},
                       &drag, 0);
    } else {
        TrackMouseDrag(d->canvas ? d->canvas : dialog, click, ShapeFrameStep, &drag, kTrackConstrainNone);
    }
    shape.SetSelection(-1, 0, false, 0);
    ClearSelections(false);
    PaintShapeDesigner(3, false);
    CommitDesignerState();
}

void DesignerCurveTool(HWND dialog, bool shift, POINT click)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    RecordDesignerState();
    ShowDesignerPoint(click);
    int32_t x = 0, y = 0;
    GetDesignerCoordinates(dialog, &x, &y);
    SHPATHINFO& state = d->current;
    SHAPEDEF& shape = state.shape;
    shape.SetSelection(-1, 0, false, 0);
    const int32_t group = GetDesignerInsertIndex(true);
    const int32_t index = InsertDesignerObject(shape, d->toolId, group, x, y, 0, 0);
    // The three pairs are successive steps: 72 + 144 + 72 is 288 across and 72 + 0 - 72 is 0 up,
    // so the arch ends level with its start.
    const int32_t* w = kNewCurveWords;
    InsertWithWords(shape, index, d->toolId == kDesignerCurveTool ? kPathRelCurve : kPathSlur,
                    {w[0], w[1], w[2], w[3], w[4], w[5]});
    const int32_t start = shape.FindGroupStart(index);
    ShapeCurveDrag drag;
    drag.extend = shift;
    drag.shape = &shape;
    drag.feedback = DesignerDragFeedback;
    drag.group = start;
    // For the curve and slur tools InsertDesignerObject puts the relative move directly after the
    // start. This index depends on that order.
    drag.moveIndex = start + 1;
    drag.curveIndex = index;
    drag.movingEnd = 1;
    drag.length = kNewObjectSize;
    drag.groupOrigin = POINT{x, y};
    drag.start = drag.end = POINT{x, y};
    state.currentIndex = int16_t(index);
    shape.SetSelection(start, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    PaintShapeDesigner(2, false);
    PaintShapeDesigner(1, false);
    TrackMouseDrag(d->canvas ? d->canvas : dialog, click, ShapeCurveStep, &drag, kTrackConstrainNone);
    shape.SetSelection(-1, 0, false, 0);
    ClearSelections(false);
    PaintShapeDesigner(3, false);
    CommitDesignerState();
}

void TrackCaretPosition(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    SHPATHINFO& state = d->current;
    // Until a character is chosen, the caret still holds the click, and the first character whose
    // box contains it becomes current. Later ones are not tested, as the index is then set.
    if (state.currentIndex < 0 && left <= d->caret.x && d->caret.x <= right && bottom <= d->caret.y &&
        d->caret.y <= top)
        state.currentIndex = int16_t(index);
    if (state.currentIndex < 0 || index > state.currentIndex)
        return;
    // Characters before the current one push the caret to their right edge, and the current one
    // puts it at its left. With index 7 and characters only at 5 and 6, the caret stays behind 6.
    d->caret.x = index == state.currentIndex ? left : right;
    int32_t rise = 0;
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
        if (const REALISEDFONTMETRICS* metrics = context->GetRealizedFont())
            rise = metrics->ascent;
    }
    d->caret.y = bottom + rise;
}

void RequestDesignerCharacter(const FONTSPEC& font)
{
    if (!TheShapeDesigner || !TheShapeDesigner->canvas)
        return;
    // SendMessage returns only after the canvas has handled the command, which keeps the pointer
    // to the caller's font valid. A posted message could arrive after a local font is gone.
    SendMessageA(TheShapeDesigner->canvas, WM_COMMAND, WPARAM(kDesignerCharacterCommand),
                 reinterpret_cast<LPARAM>(&font));
}

void DesignerCharacterTool(HWND dialog, POINT click)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    RecordDesignerState();
    ShowDesignerPoint(click);
    int32_t x = 0, y = 0;
    GetDesignerCoordinates(dialog, &x, &y);
    SHPATHINFO& state = d->current;
    SHAPEDEF& shape = state.shape;
    shape.SetSelection(-1, 0, false, 0);
    // Both lines prepare TrackCaretPosition: no current index makes it search by position, and the
    // caret holds the click it searches with.
    state.currentIndex = -1;
    d->caret = POINT{x, y};
    const int32_t found = shape.FindCharacterAt(x, y);
    if (found < 0) {
        // The index was reset above, so the new text object is appended behind all the others.
        const int32_t index = InsertDesignerObject(shape, kDesignerCharacterTool, GetDesignerInsertIndex(true), x, y,
                                                   kDesignerScaleOne, kDesignerScaleOne);
        state.currentIndex = int16_t(index);
    } else {
        const int32_t group = shape.SetSelection(found, -1, true, kShapeModeFrame);
        // With the other groups hidden, the hook sees only the characters of the clicked one.
        shape.HideUnselectedGroups();
        // The hook is global, so the previous one goes back right after this pass; otherwise every
        // later paint would move the caret.
        const ShapeCharHookFn keptHook = ShapeCharHook;
        ShapeCharHook = TrackCaretPosition;
        DrawShapeAtOrigin(shape, false);
        ShapeCharHook = keptHook;
        shape.ShowAllGroups();
        // No character's box held the click, so the caret goes to the group's origin, the first
        // two words of its start instruction.
        if (state.currentIndex < 0 && group >= 0) {
            const PATHDATA* words = shape.GetInstructionData(group);
            if (words)
                d->caret = POINT{words[0].l, words[1].l};
        }
    }
    PaintShapeDesigner(2, false);
    FONTSPEC font{0, 0, 0};
    shape.GetFontAt(state.currentIndex, &font, theSettings.font);
    // Sent before the commit, so whatever the canvas changes in the current shape while handling
    // it joins the same undo step.
    RequestDesignerCharacter(font);
    CommitDesignerState();
}

// Scrolling moves only the view's displacement, which is no part of the recorded state, so nothing
// is recorded or committed.
void DesignerScrollTool(HWND dialog, POINT click)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    HWND window = d->canvas ? d->canvas : dialog;
    const HCURSOR kept = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kScrollCursorResource)));
    PaintShapeDesigner(3, true);
    TrackMouseDrag(window, click, DesignerScrollStep, nullptr, kTrackConstrainNone);
    PaintShapeDesigner(3, true);
    SetCursor(kept);
}
