/*
 * Lets the user shape slur contours for each span kind by typing an inset and a height or by
 * dragging a handle, with a notation preview beside it. Row() is the live entry of the global
 * SlurShapeBySpanTable for the chosen kind; fields, drag and Default write straight into it, and
 * RunSlurContourDialog keeps a backup that it copies back on Cancel. From the row, LayOutEditor
 * derives zoom and end points, then the Bezier points and the handle, so a changed kind needs that
 * order. Coordinates are converted between BeginOutputToDC and EndOutput of the shared
 * GlobalGState.
 */
#include "stv/dialogs/slur_contour_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/undo_edit.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/barline_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/view/view_position.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/document_options.h"
#include "velmar/shapes/slur_contour_path.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "velmar/util/engine_math.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/view/selection_list.h"

namespace {

// The contour's inset counts in 1/2048 of the span; the inset field shows
// percent of that.
constexpr double kInsetUnits = 2048.0;
// The unit names of the span label: singular by unit 1 to 6, and the first
// plural (units 1 to 6 consecutive).
constexpr int kSingularUnitNames[6] = {7350, 7351, 7352, 7353, 7354, 7484};
// A unit's name is picked by position: unit 3 gives 7352 in the singular and 7190 + 3 - 1 = 7192
// in the plural.
constexpr int kFirstPluralUnitName = 7190;
constexpr size_t kUnitNameSize = 32;
constexpr size_t kSpanLabelSize = 64;
// How far the preview's slur lies above its notes, VVPU.
constexpr int32_t kPreviewSlurRaise = 12;
// The preview staff: five lines a space apart.
constexpr int32_t kStaffSpace = 24;
constexpr int32_t kStepHeight = kStaffSpace / 2;
// The top line of the treble staff is f'', ten steps above middle c.
constexpr int16_t kTopLinePitch = 10;
// The handle's half size, pixels.
constexpr int kHandleHalf = 3;
// The editor's one handle in its selection list.
constexpr int16_t kContourHandleKind = 2;
constexpr uint32_t kContourHandleKey = 1;

// A note is role, duration, pitch and x; roles 1 and 2 mark where the slur starts and ends, 0 is
// any other note. These three last 256 + 256 + 512 = 1024, one quarter, so only the first gets a
// beam break.
constexpr SlurPreviewNote kKind0Notes[] = {{1, 256, 10, 96}, {2, 256, 10, 132}, {0, 512, 10, 168}};
constexpr SlurPreviewMeasure kKind0Measures[] = {{288, kKind0Notes, 3}};
constexpr SlurPreviewNote kKind1Notes[] = {{1, 1024, 10, 60}, {0, 1024, 9, 204}, {2, 1024, 10, 348}};
constexpr SlurPreviewMeasure kKind1Measures[] = {{432, kKind1Notes, 3}};
constexpr SlurPreviewNote kKind2First[] = {{1, 2048, 10, 48}, {0, 2048, 9, 336}};
constexpr SlurPreviewNote kKind2Second[] = {{0, 2048, 8, 48}, {2, 2048, 10, 336}};
// A measure is its width, its notes and their count. The slur runs across the barline here, from
// role 1 in the first measure to role 2 in the second.
constexpr SlurPreviewMeasure kKind2Measures[] = {{576, kKind2First, 2}, {576, kKind2Second, 2}};
constexpr SlurPreviewNote kKind3First[] = {{1, 2048, 10, 48}, {0, 2048, 9, 240}};
constexpr SlurPreviewNote kKind3Second[] = {{0, 2048, 10, 48}, {0, 2048, 8, 240}};
constexpr SlurPreviewNote kKind3Third[] = {{0, 2048, 9, 48}, {2, 2048, 7, 240}};
constexpr SlurPreviewMeasure kKind3Measures[] = {
    {384, kKind3First, 2}, {384, kKind3Second, 2}, {384, kKind3Third, 2}};
// Indexed by kind; the measure widths add up to 288, 432, 1152 and 1152, which sets how far
// PaintPreview has to shrink each passage.
constexpr SlurPreviewPassage kPassages[4] = {
    {kKind0Measures, 1}, {kKind1Measures, 1}, {kKind2Measures, 2}, {kKind3Measures, 3}};

// Remembered between runs.
int32_t g_slurDialogKind = 0;
// 0 means no unit has been chosen yet; RunSlurContourDialog then takes the program's measurement
// unit.
int32_t g_slurDialogUnit = 0;

struct SlurContourState {
    HWND dialog = nullptr;
    SlurSpanRow backup[kSlurSpanRows] = {};
    SlurEditorLayout layout;
    int32_t handleX = 0;  // VVPU at the editor's zoom
    int32_t handleY = 0;
    POINT contour[4] = {};  // the path in VVPU
    // Set before the dialog ends, so that a field losing the focus during closing is not taken as
    // an edit.
    bool closing = false;
    // The editor's handle list: one handle at the contour's control point.
    SelectionList handles;
    // Where the preview drew the slur's first and last note.
    EntryDrawReport slurStart;
    EntryDrawReport slurEnd;
    bool hasSlurStart = false;
    bool hasSlurEnd = false;
    // The tops of their highest noteheads, VVPU.
    int32_t slurStartTop = 0;
    int32_t slurEndTop = 0;
};

int32_t Kind()
{
    return std::clamp<int32_t>(g_slurDialogKind, 0, kSlurSpanRows - 1);
}

SlurSpanRow& Row()
{
    return SlurShapeBySpanTable[Kind()];
}

// The client size of a control in VVPU at the zoom.
void ClientInVvpu(HWND control, float zoom, int32_t* width, int32_t* height)
{
    RECT client{};
    GetClientRect(control, &client);
    *width = 0;
    *height = 0;
    // The size stays zero if no output can be started; LayOutSlurEditor still ends up with a zoom
    // of at least 1 through its clamp.
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, zoom, kOutputScreen, false)) {
        *width = GlobalGState.DevToVvpuX(client.right - client.left);
        *height = GlobalGState.DevToVvpuY(client.bottom - client.top);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
}

// A page point (VVPU, y up from the top edge) in device pixels of the
// output in force.
POINT ToDevice(int32_t x, int32_t y)
{
    // Device y grows downward, so the sign turns: a point below the top edge has a negative y here
    // and a positive one on the device.
    return POINT{GlobalGState.VvpuToDevX(x), -GlobalGState.VvpuToDevY(y)};
}

// The contour of a row between two ends at the same height.
SlurContourPoints RowContour(const SlurSpanRow& row, int32_t leftX, int32_t rightX, int32_t y)
{
    // The negated inset at the right end mirrors the left one, and equal heights make the contour
    // symmetric.
    return ComputeSlurContour(EPOINT{leftX, y}, EPOINT{rightX, y}, row.inset, -row.inset, row.height, row.height,
                              100, 100);
}

void RebuildContour(SlurContourState& state)
{
    const SlurContourPoints path = RowContour(Row(), state.layout.leftX, state.layout.rightX, state.layout.endY);
    state.contour[0] = path.start;
    state.contour[1] = path.control1;
    state.contour[2] = path.control2;
    state.contour[3] = path.end;
}

POINT HandleOnDevice(HWND control, const SlurContourState& state);

void PlaceHandle(SlurContourState& state)
{
    // Needs a current layout. Besides the VVPU position, the list item gets the device position,
    // which the hit test on a mouse press compares with.
    SlurHandlePosition(state.layout, Row(), &state.handleX, &state.handleY);
    if (SELECTIONS* handle = state.handles.GetFirstItem())
        handle->point = HandleOnDevice(GetDlgItem(state.dialog, kSlurContourEditor), state);
}

void LayOutEditor(SlurContourState& state)
{
    int32_t width = 0, height = 0;
    ClientInVvpu(GetDlgItem(state.dialog, kSlurContourEditor), 100.0f, &width, &height);
    state.layout = LayOutSlurEditor(width, height, Kind(), Row());
    RebuildContour(state);
    PlaceHandle(state);
}

void RedrawControls(HWND dialog)
{
    RedrawWindowNow(GetDlgItem(dialog, kSlurContourEditor), true);
    RedrawWindowNow(GetDlgItem(dialog, kSlurContourPreview), true);
}

int32_t Unit()
{
    return g_slurDialogUnit;
}

std::string LibraryString(int id, size_t size)
{
    std::string text(size, '\0');
    LoadResString(id, text.data(), int(size));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void ShowValues(SlurContourState& state)
{
    HWND dialog = state.dialog;
    const SlurSpanRow& row = Row();
    // Inset units become percent: 512 * 100 / 2048 shows as 25. Two decimals are enough to read
    // the same value back, since one unit is about 0.049 percent.
    SetDlgItemDouble(dialog, kSlurContourInset, row.inset * 100.0 / kInsetUnits, 2);
    SetDlgItemMeasurementShort(dialog, kSlurContourHeight, row.height, Unit());
    std::string span;
    FormatMeasurement(Unit(), &span, double(row.span), 5, false);
    const int32_t unit = std::clamp<int32_t>(Unit(), 1, 6);
    // The singular depends on the formatted text, so a span that merely rounds to 1 at the shown
    // precision gets it too.
    const bool one = span == "1";
    const std::string name =
        LibraryString(one ? kSingularUnitNames[unit - 1] : kFirstPluralUnitName + unit - 1, kUnitNameSize);
    char label[kSpanLabelSize] = "";
    std::snprintf(label, sizeof label, "(%s %s)", span.c_str(), name.c_str());
    SetDlgItemTextA(dialog, kSlurContourSpanLabel, label);
}

int16_t InsetFromField(HWND dialog)
{
    return int16_t(RoundHalfAwayToInt32(GetDlgItemDouble(dialog, kSlurContourInset) * kInsetUnits / 100.0));
}

// Writes to the row of the current kind and reads in the current unit, so a handler that changes
// either must call this before the change.
void ReadFields(SlurContourState& state)
{
    Row().inset = InsetFromField(state.dialog);
    Row().height = GetDlgItemMeasurementShort(state.dialog, kSlurContourHeight, Unit());
}

void PaintEditor(HWND control, HDC target, SlurContourState& state)
{
    RECT client{};
    GetClientRect(control, &client);
    // The picture is built in a memory bitmap and copied over in one step, which avoids flicker
    // while the handle is dragged.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    if (GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        // The points are turned into pixels while the output is in force; the drawing after
        // EndOutput is plain GDI on those pixels.
        const POINT start = ToDevice(state.contour[0].x, state.contour[0].y);
        const POINT handle = ToDevice(state.handleX, state.handleY);
        POINT curve[4];
        for (int i = 0; i < 4; ++i)
            curve[i] = ToDevice(state.contour[i].x, state.contour[i].y);
        GlobalGState.EndOutput();
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, start.x, start.y, nullptr);
        LineTo(dc, handle.x, handle.y);
        PolyBezier(dc, curve, 4);
        // FillRect leaves out the right and bottom edges, so the + 1 makes the box 7 by 7 pixels
        // with the handle in its centre.
        RECT box{handle.x - kHandleHalf, handle.y - kHandleHalf, handle.x + kHandleHalf + 1,
                 handle.y + kHandleHalf + 1};
        FillRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
        SelectObject(dc, oldPen);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The handle's device position at the editor's zoom.
POINT HandleOnDevice(HWND control, const SlurContourState& state)
{
    POINT point{};
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        point = ToDevice(state.handleX, state.handleY);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
    return point;
}

// One step of the handle's drag: the handle moves by the mouse's movement
// and the row follows its new place.
void DragHandleStep(int32_t dx, int32_t dy, void* context)
{
    auto& state = *static_cast<SlurContourState*>(context);
    SELECTIONS* handle = state.handles.GetFirstItem();
    if (!handle)
        return;
    // The mouse's movement is added in pixels and converted back with the editor's zoom; the sign
    // of y turns as in ToDevice. The layout is left alone during the drag, so the zoom and the
    // ends stay still under the mouse while the row changes.
    handle->OffsetDevicePosition(dx, dy);
    HWND control = GetDlgItem(state.dialog, kSlurContourEditor);
    HDC dc = GetDC(control);
    if (dc && GlobalGState.BeginOutputToDC(dc, float(state.layout.zoom), kOutputScreen, false)) {
        state.handleX = GlobalGState.DevToVvpuX(handle->point.x);
        state.handleY = -GlobalGState.DevToVvpuY(handle->point.y);
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(control, dc);
    SlurRowFromHandle(state.layout, state.handleX, state.handleY, &Row());
    RebuildContour(state);
    // Only the editor is redrawn at each step; the preview follows when the drag is over.
    RedrawWindowNow(control, true);
    SetDlgItemDouble(state.dialog, kSlurContourInset, Row().inset * 100.0 / kInsetUnits, 2);
    SetDlgItemMeasurementShort(state.dialog, kSlurContourHeight, Row().height, Unit());
}

INT_PTR SlurEditorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* state = static_cast<SlurContourState*>(data);
    if (!state)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc)
            PaintEditor(control, dc, *state);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT mouse{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const SELECTIONS* hit = state->handles.HitTestAt(mouse, 0, 0, false);
        if (hit && hit->GetKey() == kContourHandleKey) {
            // Shift keeps the drag to one axis.
            TrackMouseDrag(control, mouse, DragHandleStep, state, kMouseDragShiftConstrains);
            RedrawControls(state->dialog);
        }
        return 0;
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

// The preview draws the passage through entry drawing: while a measure's
// frame is drawn, the reports of the slurred notes land here.
SlurContourState* g_previewState = nullptr;

// Entry numbers of the preview's frames: the role of a slurred note, others
// after them.
constexpr int32_t kSlurStartEntry = 1;
constexpr int32_t kSlurEndEntry = 2;
// Other notes get 3 plus their index in the measure, which keeps them clear of 1 and 2.
constexpr int32_t kOtherPreviewEntry = 3;
// The preview staff's top line lies this far above the control's bottom edge.
constexpr int32_t kPreviewStaffAboveBottom = 144;
// A barline runs from the top line down the staff's height.
constexpr int32_t kPreviewBarlineLength = 96;
constexpr int32_t kQuarterVdu = 1024;
// The document's music font: entry 0 of its default fonts.
constexpr int32_t kPreviewMusicFontKind = 0;

SlurPreviewEnds g_lastPreviewEnds;

// The noteheads of a reported note, else its whole entry; null when drawing
// reported neither.
const ERECT* ReportedNotes(bool reported, const EntryDrawReport& report)
{
    if (!reported)
        return nullptr;
    if (!report.notesRect.IsEmpty())
        return &report.notesRect;
    return report.entryRect.IsEmpty() ? nullptr : &report.entryRect;
}

// The top of the highest notehead of a drawn entry (VVPU): its highest note
// on the staff plus half a space.
int32_t HighestNoteheadTop(const TENTRY& entry)
{
    int32_t highest = entry.noteY[0];
    for (int16_t n = 1; n < entry.noteCount && n < kMaxEntryNotes; ++n)
        highest = std::max(highest, entry.noteY[n]);
    return entry.staffRefY + highest + kStaffSpace / 2;
}

void CollectSlurReport(EntryDrawCtx& context, const EntryDrawReport& report, bool)
{
    if (!g_previewState)
        return;
    const bool start = report.entryNumber == kSlurStartEntry;
    if (!start && report.entryNumber != kSlurEndEntry)
        return;
    // The entry is looked up in the frame for its note positions; if it is missing, the report's
    // box serves, divided by 64 because report rectangles are in 1/64 VVPU.
    const TENTRY* entry = context.GetCurrentFrame().GetEntry(report.entryIndex);
    // The font's box of a notehead reaches far above its ink; the slur sits
    // over the notehead itself.
    const int32_t top = entry ? HighestNoteheadTop(*entry) : report.notesRect.top / 64;
    if (start) {
        g_previewState->slurStart = report;
        g_previewState->slurStartTop = top;
        g_previewState->hasSlurStart = true;
    } else {
        g_previewState->slurEnd = report;
        g_previewState->slurEndTop = top;
        g_previewState->hasSlurEnd = true;
    }
}

// The frame of one preview measure on the staff whose top line is at staffTop.
void BuildPreviewFrame(TGRAF& frame, const SlurPreviewMeasure& measure, int32_t staffTop)
{
    frame.SetEntryCount(measure.count);
    int32_t elapsed = 0;
    for (int32_t n = 0; n < measure.count; ++n) {
        const SlurPreviewNote& note = measure.notes[n];
        TENTRY* e = frame.GetEntry(n);
        e->entryNumber = note.role == 1 ? kSlurStartEntry : note.role == 2 ? kSlurEndEntry : kOtherPreviewEntry + n;
        e->flags = kEntryValid | kEntryIsNote;
        // Beams begin on the beat.
        if (elapsed % kQuarterVdu == 0)
            e->flags |= kEntryBeamBreak;
        e->notatedDuration = note.duration;
        e->actualDuration = note.duration;
        e->elapsed = elapsed;
        elapsed += note.duration;
        e->xPos = note.x;
        e->staffRefY = staffTop;
        e->middleY = staffTop - 2 * kStaffSpace;
        e->font = DefaultFonts[kPreviewMusicFontKind];
        e->noteCount = 1;
        // Steps from the top line times half a space: pitch 9 gives (9 - 10) * 12 = -12, the first
        // space under the line.
        e->noteY[0] = (note.pitch - kTopLinePitch) * kStepHeight;
        e->notes[0].pitchWord = DisplacementToPitchWord(note.pitch, 0);
        e->notes[0].noteWord = kNoteInUse | (uint32_t(1) << 16);
    }
}

// The preview: a staff, the passage drawn by entry drawing with barlines
// between its measures, and a slur in the current contour from the first to
// the last slurred note as their reports place them.
void PaintPreview(HWND control, HDC dc, SlurContourState& state)
{
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    const SlurPreviewPassage& passage = GetSlurPreviewPassage(Kind());
    int32_t total = 0;
    for (int32_t m = 0; m < passage.count; ++m)
        total += passage.measures[m].width;
    int32_t clientWidth = 0, clientHeight = 0;
    ClientInVvpu(control, 100.0f, &clientWidth, &clientHeight);
    // The passage is shrunk to the control's width but never enlarged: 1152 wide in 576 gives 50
    // percent, 288 in 576 stays at 100.
    const int32_t zoom = total > 0 ? std::min<int32_t>(100, RoundHalfAwayToInt32(clientWidth * 100.0 / total)) : 100;
    const float scale = float(std::max<int32_t>(1, zoom));
    if (!GlobalGState.BeginOutputToDC(dc, scale, kOutputScreen, false))
        return;
    // Font scaling, measure origin, report sink, draw flags and pen are shared with other drawing,
    // so each is remembered and put back; the early return above lies before the first change.
    const float keptFontScaling = GlobalGState.GetFontScaling();
    const int32_t keptOrigin = GlobalGState.measureOrigin;
    GlobalGState.SetFontScaling(scale, true);
    const int32_t width = GlobalGState.DevToVvpuX(client.right - client.left);
    const int32_t height = GlobalGState.DevToVvpuY(client.bottom - client.top);
    const int32_t left = (width - total) / 2;
    // The bottom edge is at -height, as y runs up from the top edge; with a height of 300 the top
    // line is at -156 and, 96 lower, the bottom line at -252.
    const int32_t staffTop = kPreviewStaffAboveBottom - height;
    SetDrawFontOfKind(kPreviewMusicFontKind);
    DrawStaffSegment(staffTop, left, left + total);

    // Flags from an earlier paint must go, or a note that reports nothing now would keep its old
    // place.
    state.hasSlurStart = false;
    state.hasSlurEnd = false;
    g_previewState = &state;
    const EntryReportSink keptSink = GetEntryReportSink();
    SetEntryReportSink(CollectSlurReport);
    const uint16_t keptDrawFlags = SetDrawFlags(uint16_t(GetDrawFlags() | kGlobalDrawEntries));
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    const KeySpec keySpec(0);
    int32_t origin = left;
    for (int32_t m = 0; m < passage.count; ++m) {
        const SlurPreviewMeasure& measure = passage.measures[m];
        EntryDrawCtx context;
        BuildPreviewFrame(context.GetCurrentFrame(), measure, staffTop);
        // Notes hold their x within the measure; the origin moves them to the measure's place in
        // the passage.
        GlobalGState.measureOrigin = origin;
        context.DrawFrame(kEntryDrawNoStore, ViewPosition(), timeSig, keySpec, nullptr);
        origin += measure.width;
        if (m + 1 < passage.count) {
            EPEN kept;
            kept.SaveCurrent();
            SetDrawPen(0, GetBarlineOptions().barlineThinWidth, 0, 0, 0);
            // Page lines are given in 1/64 VVPU, hence the factor.
            DrawPageLineVVPU64(origin * 64, staffTop * 64, origin * 64, (staffTop - kPreviewBarlineLength) * 64);
            kept.RestoreCurrent();
        }
    }
    SetDrawFlags(keptDrawFlags);
    SetEntryReportSink(keptSink);
    g_previewState = nullptr;

    POINT slur[4] = {};
    const ERECT* first = ReportedNotes(state.hasSlurStart, state.slurStart);
    const ERECT* last = ReportedNotes(state.hasSlurEnd, state.slurEnd);
    const bool hasSlur = first && last;
    g_lastPreviewEnds = SlurPreviewEnds();
    if (hasSlur) {
        // Over the higher of the two notes, a little above it.
        g_lastPreviewEnds.drawn = true;
        // The centre is half the sum and the report is in 1/64 VVPU, so one division by 2 * 64 =
        // 128 does both.
        g_lastPreviewEnds.startX = (first->left + first->right) / 128;
        g_lastPreviewEnds.endX = (last->left + last->right) / 128;
        // In the fourth passage the start is at pitch 10 and the end at pitch 7: their tops are
        // staffTop + 12 and staffTop - 24, so the slur's ends lie at staffTop + 24.
        g_lastPreviewEnds.y = std::max(state.slurStartTop, state.slurEndTop) + kPreviewSlurRaise;
        const SlurContourPoints path =
            RowContour(Row(), g_lastPreviewEnds.startX, g_lastPreviewEnds.endX, g_lastPreviewEnds.y);
        slur[0] = ToDevice(path.start.x, path.start.y);
        slur[1] = ToDevice(path.control1.x, path.control1.y);
        slur[2] = ToDevice(path.control2.x, path.control2.y);
        slur[3] = ToDevice(path.end.x, path.end.y);
    }
    GlobalGState.measureOrigin = keptOrigin;
    GlobalGState.SetFontScaling(keptFontScaling, true);
    GlobalGState.EndOutput();
    if (hasSlur) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        PolyBezier(dc, slur, 4);
        SelectObject(dc, oldPen);
    }
}

INT_PTR SlurPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* state = static_cast<SlurContourState*>(data);
    if (!state)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc)
            PaintPreview(control, dc, *state);
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        // A press on the preview takes over typed values even if the field has not lost the focus.
        ReadFields(*state);
        RebuildContour(*state);
        PlaceHandle(*state);
        RedrawControls(state->dialog);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

const SlurPreviewPassage& GetSlurPreviewPassage(int32_t kind)
{
    return kPassages[std::clamp<int32_t>(kind, 0, 3)];
}

SlurEditorLayout LayOutSlurEditor(int32_t clientWidth100, int32_t clientHeight100, int32_t kind,
                                  const SlurSpanRow& row)
{
    // The zoom comes from the default row, so it stays put while the user edits inset and height,
    // whereas the ends use the row itself.
    const SlurSpanRow& defaults = DefaultSlurShapeBySpanTable[std::clamp<int32_t>(kind, 0, kSlurSpanRows - 1)];
    // The default span is to fill 7/8 of the width: for a client width of 400 and a span of 1400,
    // 350 * 100 / 1400 = 25 percent. A default of zero cannot be divided by and counts as 100.
    const int32_t xPercent =
        defaults.span ? RoundHalfAwayToInt32(clientWidth100 * 7.0 / 8.0 * 100.0 / defaults.span) : 100;
    const int32_t yPercent =
        defaults.height ? RoundHalfAwayToInt32((clientHeight100 / 2.0) * 100.0 / defaults.height) : 100;
    SlurEditorLayout layout;
    // The smaller percentage lets both directions fit; it is at least 1, because the zoom divides
    // below.
    layout.zoom = int16_t(std::clamp<int32_t>(std::min(xPercent, yPercent), 1, kSlurEditorMaxZoom));
    // The ends at the zoom: lengths at 100 percent shrink by the zoom.
    const int32_t width = RoundHalfAwayToInt32(clientWidth100 * 100.0 / layout.zoom);
    const int32_t height = RoundHalfAwayToInt32(clientHeight100 * 100.0 / layout.zoom);
    // Centred across: at 25 percent the width of 400 becomes 1600, so a span of 1400 runs from 100
    // to 1500.
    layout.leftX = (width - row.span) / 2;
    layout.rightX = layout.leftX + row.span;
    // The ends lie two thirds of the row's height below the middle of the control; height 800 and
    // row height 90 give -(60 + 400) = -460.
    layout.endY = -(row.height * 2 / 3 + height / 2);
    return layout;
}

// The inset is a share of the span in 1/2048, measured from the left end. With leftX 100, span
// 1400, inset 512, endY -460 and height 90 the handle is at x 100 + 350 = 450 and y -370.
void SlurHandlePosition(const SlurEditorLayout& layout, const SlurSpanRow& row, int32_t* x, int32_t* y)
{
    *x = layout.leftX + RoundHalfAwayToInt32(double(row.span) * row.inset / kInsetUnits);
    *y = layout.endY + row.height;
}

// Undoes SlurHandlePosition: x 450 gives 350 * 2048 / 1400 = 512. The row's span is not changed,
// and with a span of zero the plain distance is stored.
void SlurRowFromHandle(const SlurEditorLayout& layout, int32_t x, int32_t y, SlurSpanRow* row)
{
    const int32_t span = layout.rightX - layout.leftX;
    row->inset = int16_t(span ? RoundHalfAwayToInt32(double(x - layout.leftX) * kInsetUnits / span) : x - layout.leftX);
    row->height = int16_t(y - layout.endY);
}

// The ends stay those of the last preview that was painted, with drawn false if it had no slur.
SlurPreviewEnds GetLastSlurPreviewEnds()
{
    return g_lastPreviewEnds;
}

int32_t GetSlurContourDialogKind()
{
    return g_slurDialogKind;
}

int32_t GetSlurContourDialogUnit()
{
    return g_slurDialogUnit;
}

void SetSlurContourDialogMemory(int32_t kind, int32_t unit)
{
    g_slurDialogKind = std::clamp<int32_t>(kind, 0, kSlurSpanRows - 1);
    // The unit is stored as given; 0 makes the next run ask for the program's unit again.
    g_slurDialogUnit = unit;
}

bool RunSlurContourDialog()
{
    SlurContourState state;
    std::copy(std::begin(SlurShapeBySpanTable), std::end(SlurShapeBySpanTable), state.backup);
    if (g_slurDialogUnit == 0)
        g_slurDialogUnit = GetMeasurementUnit();
    SaveDocumentOptions();
    // The whole run is one undoable edit, ended on both ways out. On OK the options are saved
    // inside it; on Cancel the rows are put back before it ends. The remembered kind and unit are
    // kept in either case.
    StartUndoEdit(kSlurContourUndoId, 0, 0, nullptr, 0, "Slur Contours");
    const bool ok = RunDialogBoxBool(kSlurContourDialog, SlurContourDialogProc, nullptr, &state, nullptr);
    if (ok)
        SaveDocumentOptions();
    else
        std::copy(std::begin(state.backup), std::end(state.backup), SlurShapeBySpanTable);
    EndUndoEdit(1, 0);
    return ok;
}

INT_PTR SlurContourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<SlurContourState*>(userData);
    if (!state)
        return FALSE;
    if (message == WM_INITDIALOG) {
        state->dialog = dialog;
        FillComboFromResource(dialog, kSlurContourUnitCombo, kSlurContourUnitList);
        FillComboFromResource(dialog, kSlurContourKindCombo, kSlurContourKindList);
        CreateDispControl(dialog, kSlurContourPreview, SlurPreviewProc, state);
        CreateDispControl(dialog, kSlurContourEditor, SlurEditorProc, state);
        // The list item must exist before LayOutEditor, which gives it its position; without it
        // the handle is drawn but cannot be grabbed.
        if (SELECTIONS* handle = state->handles.AddItems(1)) {
            handle->itemKind = kContourHandleKind;
            handle->SetKey(kContourHandleKey);
        }
        LayOutEditor(*state);
        SetComboSel(dialog, kSlurContourUnitCombo, Unit());
        // Combo positions count from 1 and kinds from 0; the selection handler subtracts the 1
        // again.
        SetComboSel(dialog, kSlurContourKindCombo, Kind() + 1);
        ShowValues(*state);
        SendDlgItemMessageA(dialog, kSlurContourHeight, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kSlurContourHeight));
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        ReadFields(*state);
        state->closing = true;
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        state->closing = true;
        EndDialogBool(dialog, false);
        return TRUE;
    case kSlurContourDefault:
        // Replaces the whole row, span included, so the layout is renewed as well.
        Row() = DefaultSlurShapeBySpanTable[Kind()];
        ShowValues(*state);
        LayOutEditor(*state);
        RedrawControls(dialog);
        return TRUE;
    case kSlurContourKindCombo:
        if (code != CBN_SELCHANGE)
            return FALSE;
        // The fields still show the old kind's row and must go there before Kind() changes.
        ReadFields(*state);
        g_slurDialogKind = std::clamp(GetComboSel(dialog, kSlurContourKindCombo) - 1, 0, kSlurSpanRows - 1);
        ShowValues(*state);
        LayOutEditor(*state);
        RedrawControls(dialog);
        return TRUE;
    case kSlurContourUnitCombo:
        if (code != CBN_SELCHANGE)
            return FALSE;
        // Read in the old unit, then shown again in the new one; the stored lengths do not depend
        // on the unit, so nothing is redrawn.
        ReadFields(*state);
        g_slurDialogUnit = std::max(1, GetComboSel(dialog, kSlurContourUnitCombo));
        ShowValues(*state);
        return TRUE;
    case kSlurContourHeight:
    case kSlurContourInset: {
        if (code != EN_KILLFOCUS || state->closing)
            return FALSE;
        const bool changed = item == kSlurContourInset
                                 ? InsetFromField(dialog) != Row().inset
                                 : GetDlgItemMeasurementShort(dialog, kSlurContourHeight, Unit()) != Row().height;
        if (changed) {
            ReadFields(*state);
            PlaceHandle(*state);
            RebuildContour(*state);
            RedrawControls(dialog);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
