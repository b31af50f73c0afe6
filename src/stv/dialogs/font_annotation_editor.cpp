/*
 * Runs the dialog and its preview window around one FontAnnotationEditor object that both window
 * procedures share. RunFontAnnotationEditor fills it from the kept settings, the dialog procedure
 * turns commands, sizing and spin steps into calls on it, and the preview procedure paints it and
 * turns mouse tracking into scrolls, drags and zooms. Edits live in the working annotation, and
 * the six fields mirror only the current character's entry. So ReadMetrics has to run before
 * another character or annotation is selected, and ShowMetrics after it. The busy flag keeps the
 * fields' own notifications from being taken for user input.
 */
#include "stv/dialogs/font_annotation_editor.h"

#include <algorithm>
#include <cstdlib>

#include "stv/dialogs/symbol_select.h"
#include "velmar/options/default_font_table.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/reports/saved_draw_state.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// Dialog items.
enum : int {
    // These ids are also layout data: LayoutControls moves 9 to 28 and 30 to 33 as ranges, so an
    // item numbered inside them follows the dialog's width.
    kFanPreviewItem = 5,
    kFanZoomCombo = 8,
    kFanChooseCharacter = 10,
    kFanCharacterField = 11,
    kFanSpinItem = 12,
    kFanChooseFont = 13,
    kFanFontLabel = 15,
    kFanOriginXField = 17,
    kFanOriginYField = 19,
    kFanTopField = 22,
    kFanLeftField = 24,
    kFanRightField = 26,
    kFanBottomField = 28,
    kFanClearCharacter = 29,
    kFanNewAnnotation = 30,
    kFanOpenFile = 31,
    kFanSave = 32,
    kFanSaveAs = 33,
    kFanZoomIn = 34,
    kFanZoomOut = 35,
    kFanCentre = 36,
    kFanCellCheck = 37,
    kFanBoxCheck = 38,
    kFanLinesCheck = 39,
    kFanHiddenItem = 61,
    kFanSizeGrip = 32000,
};
constexpr int32_t kFanOpenDialogKind = 103;
constexpr int32_t kFanHitTolerance = 2;
// Colours of the cell, the reference lines and the box while colour output
// is on.
constexpr COLORREF kFanCellColour = 0x00A0A0A0;
constexpr COLORREF kFanLineColour = 0x00C08000;
constexpr COLORREF kFanBoxColour = 0x000000D0;

// Tracking kinds of the preview.
enum : int32_t {
    kFanTrackNone = 0,
    kFanTrackGrab = 1,
    kFanTrackZoomIn = 2,
    kFanTrackZoomOut = 3,
    kFanTrackDrag = 4,
};

FontAnnotationEditor* FanEditorOf(HWND window)
{
    return static_cast<FontAnnotationEditor*>(GetWindowUserWord(window));
}

// Does nothing when the dialog has no such item, so callers can pass id ranges with gaps.
// GetWindowRect answers in screen coordinates while MoveWindow places a child in its parent's
// client area, hence the conversion. With grow set the size changes and the corner stays;
// otherwise the corner moves. LayoutControls repaints once at the end.
void FanMoveItemBy(HWND dialog, int item, int32_t dx, int32_t dy, int32_t grow)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return;
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    if (grow) {
        width += dx;
        height += dy;
        MoveWindow(control, corner.x, corner.y, std::max(width, 1), std::max(height, 1), FALSE);
        return;
    }
    MoveWindow(control, corner.x + dx, corner.y + dy, width, height, FALSE);
}

// Answers 1 on the first edge, 2 on the second, 3 between them and 0 outside. HitTestMetricLines
// also uses it for y, with top and bottom as the edges. For edges 50 and 80, 48 to 52 give 1, 78
// to 82 give 2 and 53 to 77 give 3. If the edges nearly meet, the first wins.
int32_t FanHorizontalAnswer(int32_t x, int32_t left, int32_t right)
{
    if (std::abs(x - left) <= kFanHitTolerance)
        return 1;
    if (std::abs(x - right) <= kFanHitTolerance)
        return 2;
    if (x > std::min(left, right) && x < std::max(left, right))
        return 3;
    return 0;
}

// Translates a horizontal drag part into the h code of FontAnnotationHitCursor, which numbers the
// same parts differently: the line is 1 here and 4 there, the left edge 2 and 1, the right edge 3
// and 2.
int32_t FanTableCode(int32_t part, bool horizontal)
{
    (void)horizontal;
    switch (part) {
    case kFanVerticalLine:
        return 4;
    case kFanLeftEdge:
        return 1;
    case kFanRightEdge:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

// One object for the whole program run. The editor's choices are copied out of it by the
// constructor and back by RunFontAnnotationEditor, while the minimum sizes are used in place by
// FanSized and WM_SIZING.
FontAnnotationEditorKept& GetFontAnnotationEditorKept()
{
    static FontAnnotationEditorKept kept;
    return kept;
}

int32_t FontAnnotationZoomCursor(int32_t zoom, bool zoomIn)
{
    // Doubling is offered up to 1600, which gives exactly the maximum of 3200. Halving is an
    // integer division: 200 still gives the minimum of 100, but 199 gives 99 and answers the
    // no-zoom cursor.
    if (zoomIn)
        return zoom < 1601 ? kFanCursorZoomIn : kFanCursorNoZoom;
    return zoom / 2 >= kFontAnnotationMinZoom ? kFanCursorZoomOut : kFanCursorNoZoom;
}

// Opposite corners share a cursor: left with top and right with bottom give 32642, the other two
// corners 32643. A reference line on one axis combined with any hit on the other gives 32646. A
// hit on one axis alone gives 32644 for horizontal and 32645 for vertical.
uint32_t FontAnnotationHitCursor(int32_t h, int32_t v)
{
    const bool anyV = v == 1 || v == 2 || v == 4;
    switch (h) {
    case 1:
        return v == 1 ? 32642 : v == 2 ? 32643 : v == 4 ? 32646 : 32644;
    case 2:
        return v == 1 ? 32643 : v == 2 ? 32642 : v == 4 ? 32646 : 32644;
    case 4:
        return anyV ? 32646 : 32644;
    default:
        return anyV ? 32645 : 0;
    }
}

FontAnnotationEditor::FontAnnotationEditor()
{
    const FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
    fontId = kept.fontId;
    character = kept.character;
    zoom = kept.zoom;
    showCell = kept.showCell;
    showBox = kept.showBox;
    showLines = kept.showLines;
    storedWidth = kept.storedWidth;
    storedHeight = kept.storedHeight;
    effects = DefaultFonts[0].effects;
}

void FontAnnotationEditor::SetZoom(int32_t percent)
{
    // Clamped before narrowing to 16 bits, so a large typed number cannot wrap. Callers may double
    // or halve freely: 1800 doubled is 3600 and becomes 3200, 150 halved is 75 and becomes 100.
    const int16_t next = int16_t(std::clamp<int32_t>(percent, kFontAnnotationMinZoom, kFontAnnotationMaxZoom));
    if (next == zoom)
        return;
    zoom = next;
    if (dialog)
        SelectOrInsertComboNumber(dialog, kFanZoomCombo, zoom);
    RedrawPreview(true);
}

void FontAnnotationEditor::ShowMetrics()
{
    if (!dialog)
        return;
    const FontCharAnnotation& entry = Entry();
    // The earlier value is restored rather than cleared, because this also runs inside longer busy
    // stretches such as FanInitDialog, which still count on the flag.
    const bool wasBusy = busy;
    busy = true;
    SetDlgItemLong(dialog, kFanOriginYField, entry.verticalOffset);
    SetDlgItemLong(dialog, kFanOriginXField, entry.horizontalOffset);
    SetDlgItemLong(dialog, kFanTopField, entry.topAdjust);
    SetDlgItemLong(dialog, kFanBottomField, entry.bottomAdjust);
    SetDlgItemLong(dialog, kFanRightField, entry.rightAdjust);
    SetDlgItemLong(dialog, kFanLeftField, entry.leftAdjust);
    busy = wasBusy;
}

// Overwrites the current character's entry with whatever the six fields hold. Run after character
// has changed but before ShowMetrics, it would copy the previous character's numbers into the new
// entry.
void FontAnnotationEditor::ReadMetrics()
{
    if (!dialog)
        return;
    FontCharAnnotation& entry = Entry();
    entry.verticalOffset = GetDlgItemLong(dialog, kFanOriginYField);
    entry.horizontalOffset = GetDlgItemLong(dialog, kFanOriginXField);
    entry.topAdjust = GetDlgItemLong(dialog, kFanTopField);
    entry.bottomAdjust = GetDlgItemLong(dialog, kFanBottomField);
    entry.rightAdjust = GetDlgItemLong(dialog, kFanRightField);
    entry.leftAdjust = GetDlgItemLong(dialog, kFanLeftField);
}

// False covers four cases: nothing differs, the user declined, no file was settled, or the write
// failed. The comparison uses the list's annotation for fontId, so call this while fontId still
// names the edited font, and after ReadMetrics so that typed values count.
bool FontAnnotationEditor::SaveIfChanged(bool withoutAsking)
{
    FontAnnotation stored;
    GetFontAnnotations().LoadForFont(fontId, &stored);
    if (!annotation.EntriesDiffer(stored))
        return false;
    if (!withoutAsking &&
        StvMessageBox(dialog, MB_YESNO | MB_ICONQUESTION, kFontAnnotationSaveQuestion, annotation.GetName()) != IDYES)
        return false;
    if (!annotation.EnsureFile(dialog))
        return false;
    // The list keeps the annotation even when the file cannot be written;
    // the write's error has been reported by the file layer.
    const bool written = annotation.Write() == 0;
    GetFontAnnotations().AddOrReplace(annotation);
    return written;
}

// The stored values grow upwards while dy grows downwards on the screen, so the vertical cases
// negate it. Edges are limited by the box PreviewGeometry last computed: with boxLeft 100 and
// boxRight 500, dragging the left edge by 600 adds only 400. Both switches can act in one call,
// which is how a corner moves.
void FontAnnotationEditor::DragBy(int32_t dx, int32_t dy)
{
    FontCharAnnotation& entry = Entry();
    switch (dragHorizontal) {
    case kFanVerticalLine:
        entry.horizontalOffset += dx;
        break;
    case kFanLeftEdge:
        entry.leftAdjust += std::min(dx, boxRight - boxLeft);
        break;
    case kFanRightEdge:
        entry.rightAdjust += std::max(dx, boxLeft - boxRight);
        break;
    default:
        break;
    }
    switch (dragVertical) {
    case kFanHorizontalLine:
        entry.verticalOffset -= dy;
        break;
    case kFanTopEdge:
        // Pulling the top down makes both arguments negative: for a box 400 high and dy 600,
        // max(-600, -400) lowers it by 400. Pulling up is not limited.
        entry.topAdjust += std::max(-dy, boxBottom - boxTop);
        break;
    case kFanBottomEdge:
        entry.bottomAdjust += std::min(-dy, boxTop - boxBottom);
        break;
    default:
        break;
    }
}

// Leaves the global scale, font scaling and draw font changed, so callers take a SavedDrawState
// first. It also refreshes the four box fields, in 1/64 VVPU from the origin on the baseline.
// Drawing and hit testing both use it, so that what is seen and what is hit agree. Without a
// context or realised font the metrics count as 0.
void FontAnnotationEditor::PreviewGeometry(int32_t clientWidth, int32_t clientHeight, int32_t* originX,
                                           int32_t* originY, int32_t* ascent, int32_t* descent)
{
    GlobalGState.SetScale(float(zoom), true, false);
    GlobalGState.SetFontScaling(float(zoom), true);
    SetDrawFont(FONTSPEC{fontId, kFontAnnotationPreviewSize, effects});
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const REALISEDFONTMETRICS* metrics = context ? context->GetRealizedFont() : nullptr;
    const int32_t a = metrics ? metrics->ascent : 0;
    const int32_t d = metrics ? metrics->descent : 0;
    const int32_t h = metrics ? metrics->height : 0;
    // The advance centres the character: 100 pixels in a client 400 wide put the origin at 150
    // before scrolling. Vertically the cell is centred and the ascent added to reach the baseline:
    // height 100 and ascent 80 in a client 300 high give 80 + 100 = 180.
    const int32_t advance = context ? context->CharWidthVVPU64(character) : 0;
    *originX = (clientWidth - GlobalGState.Vvpu64ToDevX(advance)) / 2 + GlobalGState.Vvpu64ToDevX(scrollX);
    *originY = GlobalGState.VvpuToDevY(a) + (clientHeight - GlobalGState.VvpuToDevY(h)) / 2 +
               GlobalGState.Vvpu64ToDevY(scrollY);
    *ascent = a;
    *descent = d;
    const FontCharAnnotation& entry = Entry();
    // With all adjustments at 0 the box is the character's cell. Ascent and descent are whole VVPU
    // and need the factor 64, which the advance already contains: ascent 10 and descent 3 give top
    // 640 and bottom -192.
    boxLeft = entry.leftAdjust;
    boxTop = entry.topAdjust + a * 64;
    boxRight = entry.rightAdjust + advance;
    boxBottom = entry.bottomAdjust - d * 64;
}

void FontAnnotationEditor::DrawPreview(int32_t clientWidth, int32_t clientHeight)
{
    SavedDrawState held;
    int32_t ox = 0;
    int32_t oy = 0;
    int32_t a = 0;
    int32_t d = 0;
    PreviewGeometry(clientWidth, clientHeight, &ox, &oy, &a, &d);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    GlobalGState.SetHardDisplacement(ox, oy);
    const int32_t advance = context->CharWidthVVPU64(character);
    context->DrawCharVVPU64(character, 0, 0, false, 0, 0);

    EPEN pen;
    pen.SaveCurrent();
    context->SetAndRealizePen(1, -1.0f, 0.0f, 0.0f, 0);
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    const bool colour = GetColorDisplay();
    // The client area in page units around the origin (y up).
    const float left = -GlobalGState.DevToVvpuXf(float(ox));
    const float right = GlobalGState.DevToVvpuXf(float(clientWidth - ox));
    const float top = GlobalGState.DevToVvpuYf(float(oy));
    const float bottom = -GlobalGState.DevToVvpuYf(float(clientHeight - oy));
    if (showCell) {
        if (colour)
            SetDrawColor(kFanCellColour);
        context->Line(left, 0.0f, right, 0.0f);
        context->Line(0.0f, top, 0.0f, bottom);
        context->Rectangle(FRECT(0.0f, float(a), float(advance) / 64.0f, float(-d)), -1.0f, false, 0);
    }
    if (showLines) {
        if (colour)
            SetDrawColor(kFanLineColour);
        const float lineY = float(Entry().verticalOffset) / 64.0f;
        const float lineX = float(Entry().horizontalOffset) / 64.0f;
        context->Line(left, lineY, right, lineY);
        context->Line(lineX, top, lineX, bottom);
    }
    if (showBox) {
        if (colour)
            SetDrawColor(kFanBoxColour);
        // Compared in device pixels, because edges a few 64ths apart can fall on the same pixel.
        // Such a box is drawn as one line between its corners instead of a rectangle without width
        // or height.
        const bool flatX = GlobalGState.Vvpu64ToDevX(boxLeft) == GlobalGState.Vvpu64ToDevX(boxRight);
        const bool flatY = GlobalGState.Vvpu64ToDevY(boxTop) == GlobalGState.Vvpu64ToDevY(boxBottom);
        if (flatX || flatY)
            context->LineVVPU64(boxLeft, boxTop, boxRight, boxBottom);
        else
            context->Rectangle(FRECT(float(boxLeft) / 64.0f, float(boxTop) / 64.0f, float(boxRight) / 64.0f,
                                     float(boxBottom) / 64.0f),
                               -1.0f, false, 0);
    }
    pen.RestoreCurrent();
    if (colour)
        SetDrawColor(keptColour);
}

// Records the hit in dragHorizontal and dragVertical, which DragBy reads later. The box is tested
// first, so an edge wins over a reference line at the same place. The axes are decided separately:
// a corner selects two edges, and the crossing of the reference lines selects both lines.
bool FontAnnotationEditor::HitTestMetricLines(POINT point)
{
    SavedDrawState held;
    RECT client{};
    GetClientRect(preview, &client);
    int32_t ox = 0;
    int32_t oy = 0;
    int32_t a = 0;
    int32_t d = 0;
    PreviewGeometry(client.right, client.bottom, &ox, &oy, &a, &d);
    dragHorizontal = kFanNone;
    dragVertical = kFanNone;
    if (showBox) {
        const int32_t h = FanHorizontalAnswer(point.x, ox + GlobalGState.Vvpu64ToDevX(boxLeft),
                                              ox + GlobalGState.Vvpu64ToDevX(boxRight));
        const int32_t v = FanHorizontalAnswer(point.y, oy - GlobalGState.Vvpu64ToDevY(boxTop),
                                              oy - GlobalGState.Vvpu64ToDevY(boxBottom));
        // An edge counts only along the box's own extent, so a point in line with the left edge
        // but above the box is no hit. With h 1, v 3 selects the left edge alone and v 1 the top
        // left corner.
        if ((h == 1 || h == 2) && v != 0)
            dragHorizontal = h == 1 ? kFanLeftEdge : kFanRightEdge;
        if ((v == 1 || v == 2) && h != 0)
            dragVertical = v == 1 ? kFanTopEdge : kFanBottomEdge;
    }
    if (showLines) {
        const int32_t lineX = ox + GlobalGState.Vvpu64ToDevX(Entry().horizontalOffset);
        const int32_t lineY = oy - GlobalGState.Vvpu64ToDevY(Entry().verticalOffset);
        if (dragHorizontal == kFanNone && std::abs(point.x - lineX) <= kFanHitTolerance)
            dragHorizontal = kFanVerticalLine;
        if (dragVertical == kFanNone && std::abs(point.y - lineY) <= kFanHitTolerance)
            dragVertical = kFanHorizontalLine;
    }
    if (dragHorizontal == kFanNone && dragVertical == kFanNone)
        return false;
    // Vertical parts reuse the numbers of the horizontal ones (kFanTopEdge is 2 like
    // kFanLeftEdge), so they need their own translation into the cursor's v code.
    const int32_t v = dragVertical == kFanHorizontalLine ? 4 : dragVertical == kFanTopEdge ? 1
                                                             : dragVertical == kFanBottomEdge ? 2 : 0;
    const uint32_t cursor = FontAnnotationHitCursor(FanTableCode(dragHorizontal, true), v);
    if (cursor != 0)
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor)));
    return true;
}

void FontAnnotationEditor::SelectCharacter(int32_t code, bool erase)
{
    character = uint8_t(std::clamp(code, 0, 255));
    const bool wasBusy = busy;
    // Setting the field sends EN_CHANGE straight back to FanCommand. Without busy that would run
    // ReadMetrics while character is already the new one and the fields still show the old one's
    // values.
    busy = true;
    if (dialog)
        SetDlgItemUShort(dialog, kFanCharacterField, character);
    busy = wasBusy;
    spin.SetValue(character);
    ShowMetrics();
    RedrawPreview(erase);
}

// Takes the change since the last layout, not a total, so each change must be passed exactly once.
// Width shifts the two id ranges sideways and height shifts the listed row down. OK, Cancel, the
// clear button and the size grip follow both, and the preview absorbs the change in its own size.
void FontAnnotationEditor::LayoutControls(int32_t dx, int32_t dy)
{
    if (!dialog || (dx == 0 && dy == 0))
        return;
    if (dx != 0) {
        for (int item = 9; item <= 28; ++item)
            FanMoveItemBy(dialog, item, dx, 0, 0);
        for (int item = 30; item <= 33; ++item)
            FanMoveItemBy(dialog, item, dx, 0, 0);
    }
    if (dy != 0) {
        for (const int item : {6, 8, 34, 35, 36, 37, 38, 39})
            FanMoveItemBy(dialog, item, 0, dy, 0);
    }
    for (const int item : {29, 1, 2, int(kFanSizeGrip)})
        FanMoveItemBy(dialog, item, dx, dy, 0);
    FanMoveItemBy(dialog, kFanPreviewItem, dx, dy, 1);
    RedrawWindowNow(dialog, true);
}

void FontAnnotationEditor::RedrawPreview(bool erase)
{
    if (preview)
        RedrawWindowNow(preview, erase);
}

namespace {

void FanInitDialog(FontAnnotationEditor* editor)
{
    HWND dialog = editor->dialog;
    FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
    RECT window{};
    RECT client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Measured before any resizing, so the first opening records the template's own size, which
    // then stays the lower limit for the rest of the program run.
    if (!kept.learnedMinimum) {
        kept.minWindowWidth = window.right - window.left;
        kept.minWindowHeight = window.bottom - window.top;
        kept.minClientWidth = client.right;
        kept.minClientHeight = client.bottom;
        kept.learnedMinimum = true;
    }
    if (kept.hasStoredSize) {
        // The controls still stand at their template positions, so they move by the difference
        // from the template size: 800 stored over a minimum of 600 gives dx 200. The constructor
        // has already loaded the stored size, so a WM_SIZE from this move finds no difference and
        // does not shift them twice.
        MoveWindow(dialog, window.left, window.top, kept.storedWidth, kept.storedHeight, FALSE);
        editor->storedWidth = kept.storedWidth;
        editor->storedHeight = kept.storedHeight;
        editor->LayoutControls(kept.storedWidth - kept.minWindowWidth, kept.storedHeight - kept.minWindowHeight);
    } else {
        editor->storedWidth = window.right - window.left;
        editor->storedHeight = window.bottom - window.top;
    }
    SetDlgItemUShort(dialog, kFanCharacterField, editor->character);
    editor->ShowMetrics();
    editor->preview = CreateDispControl(dialog, kFanPreviewItem, FontAnnotationPreviewProc, editor);
    FillComboFromResource(dialog, kFanZoomCombo, kFontAnnotationZoomList);
    SelectOrInsertComboNumber(dialog, kFanZoomCombo, editor->zoom);
    SetDlgItemFontValues(dialog, kFanFontLabel, editor->fontId, kFontAnnotationPreviewSize, editor->effects);
    editor->spin.Attach(dialog, kFanSpinItem, 0, 255, editor->character);
    CheckDlgButton(dialog, kFanCellCheck, editor->showCell ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kFanBoxCheck, editor->showBox ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kFanLinesCheck, editor->showLines ? BST_CHECKED : BST_UNCHECKED);
}

// After another font or file became the working annotation.
void FanShowNewAnnotation(FontAnnotationEditor* editor)
{
    editor->ShowMetrics();
    SetDlgItemFontValues(editor->dialog, kFanFontLabel, editor->fontId, kFontAnnotationPreviewSize,
                         editor->effects);
    editor->RedrawPreview(true);
    editor->busy = false;
}

// Asks for a font; true with the editor's font changed.
bool FanChooseFont(FontAnnotationEditor* editor)
{
    // The dialog works on copies, so a cancel leaves the editor's font and effects alone. The
    // chosen size is dropped, because the preview always uses kFontAnnotationPreviewSize.
    int16_t font = editor->fontId;
    int16_t size = kFontAnnotationPreviewSize;
    uint16_t effects = editor->effects;
    if (!RunFontDialogFields(editor->dialog, &font, &size, &effects, 0, 0))
        return false;
    editor->fontId = font;
    editor->effects = effects;
    return true;
}

void FanCommand(FontAnnotationEditor* editor, int item, int code)
{
    HWND dialog = editor->dialog;
    switch (item) {
    case IDOK:
        editor->ReadMetrics();
        editor->SaveIfChanged(true);
        [[fallthrough]];
    case IDCANCEL:
        // Fields that lose focus while the dialog closes can still notify; busy keeps them from
        // running ReadMetrics. Cancel arrives here without saving the working annotation.
        editor->busy = true;
        EndDialogBool(dialog, item == IDOK);
        return;
    case kFanZoomCombo:
        if (code == CBN_SELCHANGE) {
            editor->SetZoom(GetComboNumber(dialog, kFanZoomCombo));
        } else if (code == CBN_KILLFOCUS) {
            // A typed zoom is taken only when focus leaves the combo. Text without a number parses
            // as 0, which SetZoom raises to 100.
            char text[16] = "";
            GetDlgItemTextA(dialog, kFanZoomCombo, text, int(sizeof text));
            editor->SetZoom(int32_t(uint16_t(std::strtol(text, nullptr, 10))));
        }
        return;
    case kFanChooseCharacter: {
        uint32_t chosen = GetDlgItemUShort(dialog, kFanCharacterField);
        if (DoSymbolSelectDialogFont(dialog, &chosen, editor->fontId, kFontAnnotationPreviewSize, editor->effects)) {
            editor->ReadMetrics();
            editor->SelectCharacter(int32_t(chosen & 0xFF), true);
        }
        return;
    }
    case kFanCharacterField:
        // The fields are read while character is still the old one. Typing 300 selects 255 and
        // rewrites the field; without busy that rewrite would enter this case again.
        if (code == EN_CHANGE && !editor->busy) {
            editor->ReadMetrics();
            const uint16_t typed = GetDlgItemUShort(dialog, kFanCharacterField);
            editor->character = uint8_t(std::min<uint16_t>(typed, 255));
            if (typed > 255) {
                editor->busy = true;
                SetDlgItemUShort(dialog, kFanCharacterField, 255);
                editor->busy = false;
            }
            editor->spin.SetValue(editor->character);
            editor->ShowMetrics();
            editor->RedrawPreview(false);
        }
        return;
    case kFanChooseFont:
        // Saving comes first because SaveIfChanged compares with the list's annotation for the old
        // fontId. Declined changes survive if the font dialog is cancelled, and are lost once
        // LoadForFont replaces the annotation.
        editor->ReadMetrics();
        editor->SaveIfChanged(false);
        if (FanChooseFont(editor)) {
            editor->busy = true;
            GetFontAnnotations().LoadForFont(editor->fontId, &editor->annotation);
            FanShowNewAnnotation(editor);
        }
        return;
    case kFanOriginXField:
    case kFanOriginYField:
    case kFanTopField:
    case kFanLeftField:
    case kFanRightField:
    case kFanBottomField:
        if (code == EN_KILLFOCUS && !editor->busy) {
            editor->ReadMetrics();
            editor->RedrawPreview(false);
        }
        return;
    case kFanClearCharacter:
        // Resets the entry in the working annotation only; the file and the list keep the old
        // values until a save.
        editor->Entry() = FontCharAnnotation{};
        editor->ShowMetrics();
        editor->RedrawPreview(true);
        return;
    case kFanNewAnnotation:
        editor->ReadMetrics();
        editor->SaveIfChanged(false);
        if (FanChooseFont(editor)) {
            editor->busy = true;
            editor->annotation = FontAnnotation(editor->fontId);
            FanShowNewAnnotation(editor);
        }
        return;
    case kFanOpenFile: {
        editor->ReadMetrics();
        editor->SaveIfChanged(false);
        VELMARFILE chosen;
        if (DoOpenFileDialog(dialog, &chosen, kFanOpenDialogKind, 0)) {
            editor->busy = true;
            editor->annotation = FontAnnotation();
            editor->annotation.SetFile(chosen);
            editor->annotation.Read();
            GetFontAnnotations().AddOrReplace(editor->annotation);
            FanShowNewAnnotation(editor);
        }
        return;
    }
    case kFanSave:
        editor->ReadMetrics();
        if (editor->annotation.EnsureFile(dialog)) {
            editor->annotation.Write();
            GetFontAnnotations().AddOrReplace(editor->annotation);
        }
        return;
    case kFanSaveAs: {
        editor->ReadMetrics();
        VELMARFILE chosen(editor->annotation.file.GetPath()[0] ? editor->annotation.file.GetPath()
                                                               : editor->annotation.GetName());
        if (DoSaveFileDialog(dialog, &chosen, kFontAnnotationSaveDialogKind, 1)) {
            editor->annotation.SetFile(chosen);
            editor->annotation.Write();
            GetFontAnnotations().AddOrReplace(editor->annotation);
        }
        return;
    }
    case kFanZoomIn:
        editor->SetZoom(editor->zoom * 2);
        return;
    case kFanZoomOut:
        editor->SetZoom(editor->zoom / 2);
        return;
    case kFanCentre:
        editor->scrollX = 0;
        editor->scrollY = 0;
        editor->RedrawPreview(true);
        return;
    case kFanCellCheck:
        // The flag is flipped rather than read from the check box, so the two agree only because
        // FanInitDialog set the box from the flag. The same holds for the next two cases.
        editor->showCell = !editor->showCell;
        editor->RedrawPreview(true);
        return;
    case kFanBoxCheck:
        editor->showBox = !editor->showBox;
        editor->RedrawPreview(true);
        return;
    case kFanLinesCheck:
        editor->showLines = !editor->showLines;
        editor->RedrawPreview(true);
        return;
    default:
        return;
    }
}

// WM_SIZE reports the client area but the stored size is the window's, so the frame's share is
// added: with minima of 600 and 584, a client 784 wide makes a window of 800, and against a stored
// 600 the controls move by 200. Smaller sizes count as the minimum, so the layout never shrinks
// below the template.
void FanSized(FontAnnotationEditor* editor, int32_t width, int32_t height)
{
    const FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
    width = std::max(width, kept.minClientWidth);
    height = std::max(height, kept.minClientHeight);
    const int32_t newWidth = width + kept.minWindowWidth - kept.minClientWidth;
    const int32_t newHeight = height + kept.minWindowHeight - kept.minClientHeight;
    const int32_t dx = newWidth - editor->storedWidth;
    const int32_t dy = newHeight - editor->storedHeight;
    editor->storedWidth = newWidth;
    editor->storedHeight = newHeight;
    editor->LayoutControls(dx, dy);
}

}  // namespace

INT_PTR FontAnnotationEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    if (message == WM_INITDIALOG) {
        auto* editor = reinterpret_cast<FontAnnotationEditor*>(lParam);
        editor->dialog = dialog;
        HideDlgItem(dialog, kFanHiddenItem);
        editor->busy = true;
        FanInitDialog(editor);
        editor->busy = false;
        return TRUE;
    }
    auto* editor = static_cast<FontAnnotationEditor*>(GetDialogUserData(dialog));
    if (!editor)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        FanCommand(editor, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_SIZE:
        FanSized(editor, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SIZING: {
        const FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
        RECT* rect = reinterpret_cast<RECT*>(lParam);
        if (rect) {
            // Windows takes the changed rectangle when the message is answered with TRUE, which
            // limits the drag while it is going on. With a minimum width of 600, left 100 and
            // right 650 become 100 and 700.
            rect->right = std::max<LONG>(rect->right, rect->left + kept.minWindowWidth);
            rect->bottom = std::max<LONG>(rect->bottom, rect->top + kept.minWindowHeight);
        }
        return TRUE;
    }
    default: {
        const int answer = editor->spin.HandleMessage(dialog, message, wParam, lParam);
        if (answer == kSpinValueMoved) {
            // The spin has moved but character has not, so the fields can still be collected for
            // the old character.
            editor->ReadMetrics();
            editor->SelectCharacter(std::min(editor->spin.GetValue(), 255), true);
            return TRUE;
        }
        // A dialog procedure's return value only says that the message was handled; the answer to
        // WM_NOTIFY itself has to go through DWLP_MSGRESULT.
        if (answer == kSpinConsumed) {
            // A step past the first or last character is refused.
            if (message == WM_NOTIFY)
                SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return FALSE;
    }
    }
}

namespace {

// Draws offscreen and copies the result in one go, so a redraw without erasing shows no half-drawn
// state. The inner block ends the bitmap's life before EndPaint, which has to follow BeginPaint
// even when there was no bitmap to copy.
void FanPaintPreview(HWND window, FontAnnotationEditor* editor)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    {
        OffscreenBitmap surface(window, kOffscreenScreenFormat);
        if (surface.IsValid() && surface.BeginDrawing(float(editor->zoom))) {
            editor->DrawPreview(client.right, client.bottom);
            if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
                context->ReleaseScreenDC();
            surface.ApplyViewportOrigin();
            surface.BlitArea(dc, 0, 0, client.right, client.bottom);
        }
    }
    EndPaint(window, &paint);
}

void FanBeginTracking(HWND window, FontAnnotationEditor* editor, int32_t kind, POINT point)
{
    editor->tracking = kind;
    editor->trackPoint = point;
    editor->trackerCursor = kind == kFanTrackGrab     ? kFanCursorGrab
                            : kind == kFanTrackZoomIn  ? FontAnnotationZoomCursor(editor->zoom, true)
                            : kind == kFanTrackZoomOut ? FontAnnotationZoomCursor(editor->zoom, false)
                                                       : 0;
    // Capture keeps mouse messages coming after the pointer leaves the preview, so the button
    // release that ends tracking still arrives here.
    SetCapture(window);
}

// Handles only the movement since the previous step and then advances trackPoint. The zoom kinds
// use nothing beyond that, as their zoom happens on release.
void FanTrackStep(FontAnnotationEditor* editor, POINT point)
{
    const int32_t dx = point.x - editor->trackPoint.x;
    const int32_t dy = point.y - editor->trackPoint.y;
    editor->trackPoint = point;
    if (dx == 0 && dy == 0)
        return;
    SavedDrawState held;
    // Mouse messages come outside painting, so the preview's scale has to be set before pixels can
    // be converted, and is put back before anything is redrawn. The same 10 pixels are a smaller
    // movement at a higher zoom, which keeps the dragged part under the pointer.
    GlobalGState.SetScale(float(editor->zoom), true, false);
    const int32_t dx64 = GlobalGState.DevToVvpu64X(dx);
    const int32_t dy64 = GlobalGState.DevToVvpu64Y(dy);
    held.Restore();
    if (editor->tracking == kFanTrackGrab) {
        editor->scrollX += dx64;
        editor->scrollY += dy64;
        editor->RedrawPreview(false);
    } else if (editor->tracking == kFanTrackDrag) {
        editor->DragBy(dx64, dy64);
        editor->RedrawPreview(false);
        editor->ShowMetrics();
    }
}

void FanEndTracking(FontAnnotationEditor* editor)
{
    const int32_t kind = editor->tracking;
    // Cleared before ReleaseCapture, so mouse moves that follow count as plain hovering. The kind
    // is copied first because the zoom below still depends on it.
    editor->tracking = kFanTrackNone;
    editor->trackerCursor = 0;
    ReleaseCapture();
    if (kind == kFanTrackZoomIn)
        editor->SetZoom(editor->zoom * 2);
    else if (kind == kFanTrackZoomOut)
        editor->SetZoom(editor->zoom / 2);
    else
        editor->RedrawPreview(false);
    editor->dragHorizontal = kFanNone;
    editor->dragVertical = kFanNone;
}

}  // namespace

INT_PTR FontAnnotationPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    FontAnnotationEditor* editor = FanEditorOf(window);
    if (!editor)
        return DefWindowProcA(window, message, wParam, lParam);
    // The casts keep the sign: with the mouse captured, a point left of or above the preview is
    // negative, and 0xFFFB has to read as -5, not 65531.
    const POINT point{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        FanPaintPreview(window, editor);
        return 0;
    case WM_MOUSEMOVE:
        if (editor->tracking != kFanTrackNone) {
            FanTrackStep(editor, point);
            return 0;
        }
        // While hovering, the test serves only to set the cursor; the parts it found are dropped
        // so that nothing stays selected without a press.
        editor->HitTestMetricLines(point);
        editor->dragHorizontal = kFanNone;
        editor->dragVertical = kFanNone;
        return 0;
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDOWN: {
        const bool shift = (wParam & MK_SHIFT) != 0;
        const bool ctrl = (wParam & MK_CONTROL) != 0;
        // The right button grabs, zooms in with Shift and zooms out with Shift and Ctrl. The left
        // button, and the right one with Ctrl alone, reach the hit test, which starts a drag only
        // on a line or edge and leaves the parts set for DragBy.
        if (message == WM_RBUTTONDOWN && !shift && !ctrl)
            FanBeginTracking(window, editor, kFanTrackGrab, point);
        else if (message == WM_RBUTTONDOWN && shift && !ctrl)
            FanBeginTracking(window, editor, kFanTrackZoomIn, point);
        else if (message == WM_RBUTTONDOWN && shift && ctrl)
            FanBeginTracking(window, editor, kFanTrackZoomOut, point);
        else if (editor->HitTestMetricLines(point))
            FanBeginTracking(window, editor, kFanTrackDrag, point);
        return 0;
    }
    case WM_RBUTTONUP:
    case WM_LBUTTONUP:
        if (editor->tracking != kFanTrackNone) {
            FanTrackStep(editor, point);
            FanEndTracking(editor);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RunFontAnnotationEditor(HWND parent)
{
    FontAnnotationEditor editor;
    GetFontAnnotations().LoadForFont(editor.fontId, &editor.annotation);
    const bool answer = RunDialogBoxBool(kFontAnnotationEditorDialog, FontAnnotationEditorProc, parent, &editor, nullptr);
    FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
    // Copied back without looking at the answer, so the font, character and view settings survive
    // Cancel too.
    kept.fontId = editor.fontId;
    kept.character = editor.character;
    kept.zoom = editor.zoom;
    kept.showCell = editor.showCell;
    kept.showBox = editor.showBox;
    kept.showLines = editor.showLines;
    // Both are still 0 when a first opening never reached FanInitDialog; then no size is marked as
    // stored.
    if (editor.storedWidth > 0 && editor.storedHeight > 0) {
        kept.hasStoredSize = true;
        kept.storedWidth = editor.storedWidth;
        kept.storedHeight = editor.storedHeight;
    }
    return answer;
}
