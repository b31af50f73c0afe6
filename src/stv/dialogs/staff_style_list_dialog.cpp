/*
 * Runs two modal dialogs: a pick list of the document's staff styles and an editor for a text
 * block's frame with a live preview. The pick list is filled from a sorted array, and the
 * confirmed row becomes the remembered style that later calls fall back on. In the frame editor
 * the dialog's fields hold the working values: painting builds a temporary block from them,
 * dragging the handle writes to them, and OK reads them into the block handed back. The remembered
 * style and the preview zoom are file-wide, so they outlast each dialog.
 */
#include "stv/dialogs/staff_style_list_dialog.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "stv/dialogs/shape_select_dialog.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "stv/ui/dialog_check_boxes.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/page_text_draw.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr size_t kStyleNameChars = 49;
constexpr int kHandleHalf = 4;

// The style confirmed last, 0 while there is none; it is preselected when the caller names no
// current style.
uint16_t g_lastStyle = 0;
int32_t g_previewZoom = 100;
uint16_t g_previewTextId = 0;

int CompareStyleNames(const void* a, const void* b)
{
    return strcasecmp(static_cast<const STYLEINFO*>(a)->name, static_cast<const STYLEINFO*>(b)->name);
}

struct StyleListData {
    STVLIST<STYLEINFO> styles;
    uint16_t current = 0;
    int16_t mode = 0;
};

// Row numbers of the list box double as indexes into d.styles, which ConfirmStyle relies on, so
// the strings are added in the array's order.
void FillStyleList(HWND dialog, StyleListData& d)
{
    HWND list = GetDlgItem(dialog, kStaffStyleList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // CollectStaffStyles appends, so the array has to be emptied before a refill.
    d.styles.SetCount(0);
    CollectStaffStyles(d.styles);
    int selected = -1;
    const uint16_t wanted = d.current != 0 ? d.current : g_lastStyle;
    for (int32_t i = 0; i < d.styles.GetCount(); ++i) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.styles[i].name));
        if (wanted != 0 && d.styles[i].id == wanted && selected < 0)
            selected = int(i);
    }
    // The first row is chosen only when no style was wanted at all; a wanted id that is not in the
    // list leaves nothing selected.
    if (selected < 0 && wanted == 0 && d.styles.GetCount() > 0) {
        selected = 0;
        g_lastStyle = d.styles[0].id;
    }
    if (selected >= 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
}

uint16_t ConfirmStyle(HWND dialog, const StyleListData& d)
{
    const LRESULT index = SendMessageA(GetDlgItem(dialog, kStaffStyleList), LB_GETCURSEL, 0, 0);
    // Without a selection the list box answers LB_ERR, which is negative, and the remembered style
    // is returned unchanged.
    if (index >= 0 && index < d.styles.GetCount())
        g_lastStyle = d.styles.GetItems()[index].id;
    return g_lastStyle;
}

INT_PTR StyleListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* d = static_cast<StyleListData*>(userData);
    if (message == WM_INITDIALOG) {
        HideDlgItem(dialog, d->mode ? kStaffStyleAltItemA : kStaffStyleAltItemB);
        FillStyleList(dialog, *d);
        if (d->styles.IsEmpty())
            EndDialogResult(dialog, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        EndDialogResult(dialog, ConfirmStyle(dialog, *d));
        return TRUE;
    case kStaffStyleList:
        if (HIWORD(wParam) == LBN_DBLCLK)
            EndDialogResult(dialog, ConfirmStyle(dialog, *d));
        return TRUE;
    case IDCANCEL:
        EndDialogResult(dialog, 0);
        return TRUE;
    case kStaffStyleEditButton:
        // The style editor is not part of this program yet.
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Text frame ----

struct TextFrameData {
    // Set on WM_INITDIALOG; the preview's painting and dragging reach the fields through it.
    HWND dialog = nullptr;
    HWND preview = nullptr;
    // Device position in the preview that stands for the block's zero offset; dragging outside the
    // handle moves it.
    POINT origin{0, 0};
    // Device rectangle of the handle as of the last paint, used for hit testing.
    RECT handle{0, 0, 0, 0};
    TEXTBLOCK block;
    bool draggingHandle = false;
};

int32_t BlockLength(const TEXTBLOCK& b)
{
    // The uint16_t casts stop a negative low half from spreading its sign over the high half:
    // insetHi 1 and insetLo -1 give 0x1FFFF, or 131071.
    return int32_t(uint32_t(uint16_t(b.insetHi)) << 16 | uint16_t(b.insetLo));
}

void SetBlockLength(TEXTBLOCK& b, int32_t value)
{
    b.insetHi = int16_t(uint32_t(value) >> 16);
    b.insetLo = int16_t(uint32_t(value) & 0xFFFF);
}

// The block as the fields show it.
TEXTBLOCK BlockFromFields(const TextFrameData& d)
{
    // Starting from the stored block keeps every member that has no field in the dialog.
    TEXTBLOCK b = d.block;
    b.shapeID = GetDlgItemShort(d.dialog, kTextFrameShapeField);
    b.xadd = GetDlgItemMeasurementShort(d.dialog, kTextFrameXField, 0);
    b.yadd = GetDlgItemMeasurementShort(d.dialog, kTextFrameYField, 0);
    SetBlockLength(b, GetDlgItemMeasurementFixed(d.dialog, kTextFrameLengthField, 0));
    if (IsDlgItemChecked(d.dialog, kTextFrameDrawnCheck))
        b.flag |= kTextBlockFrameDrawn;
    else
        b.flag &= uint16_t(~kTextBlockFrameDrawn);
    return b;
}

void Redraw(const TextFrameData& d)
{
    if (d.preview)
        InvalidateRect(d.preview, nullptr, FALSE);
}

// Paints into a memory bitmap and copies it over in one go. The text is drawn through a temporary
// block that is saved just long enough to have an id for DrawPageText.
void PaintPreview(HWND control, HDC target, TextFrameData& d)
{
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    TEXTBLOCK temp = BlockFromFields(d);
    g_previewTextId = 0;
    if (GlobalGState.BeginOutputToDC(dc, float(g_previewZoom) / 100.0f, kOutputScreen, false)) {
        GlobalGState.SetFontScaling(float(g_previewZoom) / 100.0f, false);
        // The temporary block gets a duplicate of the text, so the edited block's own text is not
        // shared with something about to be deleted.
        temp.textID = IsDlgItemChecked(d.dialog, kTextFrameShowText) && d.block.textID != 0
                          ? DuplicateText(kTextBlockTextTag, d.block.textID)
                          : uint16_t(0);
        g_previewTextId = temp.textID;
        const uint16_t id = temp.Save(0);
        if (id != 0) {
            DrawPageText(id, GlobalGState.DevToVvpuX(d.origin.x), -GlobalGState.DevToVvpuY(d.origin.y), true, 0, 0,
                         0, 0, nullptr, false, false);
            DeleteTextBlock(id);
        } else if (temp.textID != 0) {
            // When the save fails there is no block to delete, so the duplicate is removed
            // directly.
            DeleteText(kTextBlockTextTag, temp.textID);
        }
        // The offsets are converted before EndOutput, while the zoomed output is still open. The y
        // offset is subtracted because it counts upward while device y runs down.
        const int32_t hx = d.origin.x + GlobalGState.VvpuToDevX(temp.xadd);
        const int32_t hy = d.origin.y - GlobalGState.VvpuToDevX(temp.yadd);
        GlobalGState.EndOutput();
        // The extra 1 makes up for the exclusive right and bottom edges: a half size of 4 gives a
        // handle 9 pixels wide, centred on hx.
        d.handle = RECT{hx - kHandleHalf, hy - kHandleHalf, hx + kHandleHalf + 1, hy + kHandleHalf + 1};
    }
    if (IsDlgItemChecked(d.dialog, kTextFrameShowHandle)) {
        HBRUSH inside = GetSysColorBrush(COLOR_WINDOW);
        HBRUSH edge = GetSysColorBrush(COLOR_WINDOWTEXT);
        const RECT marker{d.origin.x - 2, d.origin.y - 2, d.origin.x + 3, d.origin.y + 3};
        FillRect(dc, &marker, edge);
        FillRect(dc, &d.handle, inside);
        FrameRect(dc, &d.handle, edge);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Applies one mouse movement, either to the offset fields or to the view origin, depending on what
// the button press hit.
void DragStep(int32_t dx, int32_t dy, void* context)
{
    auto* d = static_cast<TextFrameData*>(context);
    if (d->draggingHandle) {
        // Turns preview pixels into distances at 100 percent: at a zoom of 200, a move of 10
        // pixels changes the field by 5.
        const double scale = g_previewZoom > 0 ? 100.0 / g_previewZoom : 1.0;
        const int16_t x = GetDlgItemMeasurementShort(d->dialog, kTextFrameXField, 0);
        const int16_t y = GetDlgItemMeasurementShort(d->dialog, kTextFrameYField, 0);
        SetDlgItemMeasurementShort(d->dialog, kTextFrameXField, int16_t(x + int32_t(dx * scale)), 0);
        SetDlgItemMeasurementShort(d->dialog, kTextFrameYField, int16_t(y - int32_t(dy * scale)), 0);
    } else {
        d->origin.x += dx;
        d->origin.y += dy;
    }
    Redraw(*d);
}

INT_PTR PreviewCallback(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* d = static_cast<TextFrameData*>(userData);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(control, &ps);
        PaintPreview(control, dc, *d);
        EndPaint(control, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, since the paint covers the whole client area and
        // erasing first would flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        // The int16_t casts keep the sign of the packed coordinates.
        const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        // Decided once at the press and kept for the whole drag, so the pointer may leave the
        // handle without changing what moves.
        d->draggingHandle = PtInRect(&d->handle, at) != FALSE;
        TrackMouseDrag(control, at, DragStep, d, 2);
        return 0;
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

// A number of an existing shape opens that shape in the designer inside an undo step; zero or an
// unknown number opens the selection dialog, whose choice goes into the field.
void ChooseShape(TextFrameData& d)
{
    const int16_t shape = GetDlgItemShort(d.dialog, kTextFrameShapeField);
    if (shape > 0 && ShapeHeaderExists(uint16_t(shape))) {
        StartUndoEdit(kTextFrameShapeUndoId, 0, 0, nullptr, 0, nullptr);
        int16_t edited = shape;
        RunShapeDesigner(&edited, false, kTextFrameShapeKind);
        EndUndoEdit(0, 0);
    } else {
        uint16_t pair[2] = {0, 0};
        if (DoShapeSelectDialog(d.dialog, kTextFrameShapeTitle, kTextFrameShapeKind, pair))
            SetDlgItemShort(d.dialog, kTextFrameShapeField, int16_t(pair[0]));
    }
    Redraw(d);
}

INT_PTR TextFrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* d = static_cast<TextFrameData*>(userData);
    if (message == WM_INITDIALOG) {
        // Must be set before the preview is created, because painting reads the fields through it.
        d->dialog = dialog;
        FillComboFromResource(dialog, kTextFrameZoomCombo, kTextFrameZoomList);
        SelectOrInsertComboNumber(dialog, kTextFrameZoomCombo, g_previewZoom);
        SetDlgItemShort(dialog, kTextFrameShapeField, d->block.shapeID);
        SetDlgItemMeasurementShort(dialog, kTextFrameXField, d->block.xadd, 0);
        SetDlgItemMeasurementShort(dialog, kTextFrameYField, d->block.yadd, 0);
        SetDlgItemChecked(dialog, kTextFrameDrawnCheck, (d->block.flag & kTextBlockFrameDrawn) != 0);
        d->preview = CreateDispControl(dialog, kTextFramePreview, PreviewCallback, d);
        RECT client{};
        if (d->preview)
            GetClientRect(d->preview, &client);
        // A third in from the left and top, so a 300 by 150 preview starts at (100, 50); without a
        // preview the rectangle stays zero and so does the origin.
        d->origin = POINT{client.right / 3, client.bottom / 3};
        SetDlgItemChecked(dialog, kTextFrameShowHandle, true);
        SetDlgItemChecked(dialog, kTextFrameShowText, true);
        SetDlgItemMeasurementFixed(dialog, kTextFrameLengthField, BlockLength(d->block), 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // Only OK moves the field values into the block; Cancel leaves it as it was loaded.
        d->block = BlockFromFields(*d);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kTextFrameShapeField:
    case kTextFrameXField:
    case kTextFrameYField:
    case kTextFrameLengthField:
        // Redraws when the field is left, not at each keystroke, so half-typed values are not
        // painted.
        if (code == EN_KILLFOCUS)
            Redraw(*d);
        return TRUE;
    case kTextFrameShapeButton:
        ChooseShape(*d);
        return TRUE;
    case kTextFrameZoomCombo:
        if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) {
            const int32_t zoom = GetComboNumber(dialog, kTextFrameZoomCombo);
            // A zoom of zero or less is ignored and the previous one stays in force, which keeps
            // the preview scale positive.
            if (zoom > 0) {
                g_previewZoom = zoom;
                SelectOrInsertComboNumber(dialog, kTextFrameZoomCombo, zoom);
            }
            Redraw(*d);
        }
        return TRUE;
    case kTextFrameShowHandle:
    case kTextFrameShowText:
    case kTextFrameDrawnCheck:
        Redraw(*d);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Appends the styles to the list, then sorts the list by name without regard to case.
void CollectStaffStyles(STVLIST<STYLEINFO>& list)
{
    uint16_t id = 0;
    while (NextStaffStyleId(&id)) {
        // The definitions of a document are in the current 144-byte layout.
        const StaffStyleRecord style(id);
        STYLEINFO info;
        info.id = id;
        // The length is bounded by the record's array, so a name that fills it without a
        // terminator is not read past its end.
        const size_t length = strnlen(style.name, sizeof style.name);
        // A name that would leave no room for its terminator in STYLEINFO drops the style from the
        // list.
        if (length >= sizeof info.name)
            continue;
        std::memcpy(info.name, style.name, length < kStyleNameChars ? length : kStyleNameChars);
        list.Add(info);
    }
    list.SortRangeIfNeeded(CompareStyleNames);
}

uint16_t ChooseStaffStyleFromList(HWND parent, uint16_t currentStyle, int16_t mode)
{
    uint16_t first = 0;
    // With no styles in the document the dialog is not opened, and the answer is 0, the same as
    // for Cancel.
    if (!NextStaffStyleId(&first))
        return 0;
    StyleListData d;
    d.current = currentStyle;
    d.mode = mode;
    return uint16_t(RunDialogBox(kStaffStyleListDialog, StyleListProc, parent, &d, nullptr));
}

uint16_t GetLastChosenStaffStyle()
{
    return g_lastStyle;
}

void SetLastChosenStaffStyle(uint16_t id)
{
    g_lastStyle = id;
}

// Edits a copy, so the caller's block changes only after OK; a null block or Cancel answers false.
bool EditTextFrame(HWND parent, TEXTBLOCK* block)
{
    if (!block)
        return false;
    TextFrameData d;
    d.block = *block;
    if (!RunDialogBoxBool(kTextFrameDialog, TextFrameProc, parent, &d, nullptr))
        return false;
    *block = d.block;
    return true;
}

int32_t GetTextFramePreviewZoom()
{
    return g_previewZoom;
}

uint16_t GetTextFramePreviewTextId()
{
    return g_previewTextId;
}
