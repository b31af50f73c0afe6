/*
 * Edits one enclosure record live, with the saved record as the link between the controls and the
 * preview. A change in a control runs EnclosureDesignerApply, which saves the record and repaints;
 * a handle drag changes the record first and then writes the new values into the fields. The busy
 * flag keeps those field updates from starting another apply. RunEnclosureDesigner holds a copy
 * from before the dialog opens and puts it back on cancel, so nothing may write the record before
 * that copy is taken.
 */
#include "stv/dialogs/enclosure_designer.h"

#include <algorithm>
#include <cmath>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/records/enclosure.h"
#include "velmar/graphics/gstate.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_handles.h"
#include "win32/winuser.h"

namespace {

// The id of kDefaultButton is also the dialog's result when that button ends it, which is how
// RunEnclosureDesigner recognises it.
enum : int {
    kPreview = 10,
    kFixedSize = 11,
    kLineWidth = 12,
    kHeight = 13,
    kWidth = 14,
    kOffsetX = 15,
    kOffsetY = 16,
    kDefaultButton = 17,
    kOpaque = 18,
    kMarginRule = 19,
    kRemovedAtStart = 20,
    kShape = 108,
};


// Rounds to the nearest unit, halves away from zero, so equal moves in opposite directions cancel
// out: at 2.5 units per pixel, 3 pixels give 8 and -3 give -8.
int32_t PixelsToVvpu(int32_t pixels, double perPixel)
{
    return int32_t(std::lround(double(pixels) * perPixel));
}

// The record holds the margin of one side, the fields show both sides together: a margin of 36
// appears as 72. Doubling can leave the 16-bit range, hence the clamp. Callers raise busy first,
// or the change of the first field would apply the old value of the second.
void ShowMargins(HWND dialog, const Enclosure& e)
{
    SetDlgItemMeasurementShort(dialog, kHeight, ClampToInt16(e.yMargin * 2), 0);
    SetDlgItemMeasurementShort(dialog, kWidth, ClampToInt16(e.xMargin * 2), 0);
}

void RepaintPreview(const EnclosureDesignerData& data)
{
    if (HWND preview = data.dialog ? GetDlgItem(data.dialog, kPreview) : nullptr)
        RedrawWindowNow(preview, true);
}

// The handles from the item's rectangle R: the centre, the right edge and
// the top edge, the edge handles at least half a handle from the centre so
// that a tiny item keeps all three apart.
void PlaceHandles(EnclosureDesignerData& data, const ERECT& r)
{
    data.handles.Clear(false);
    SELECTIONS* items = data.handles.AddItems(3);
    if (!items)
        return;
    // Page y runs up and device y down, so y is subtracted from the base: with a base of 200, a
    // height of 50 pixels lands on row 150.
    const int32_t base = GlobalGState.GetDeviceYBase();
    const int32_t cx = GlobalGState.VvpuToDevX((r.left + r.right) / 2);
    const int32_t cy = base - GlobalGState.VvpuToDevY((r.top + r.bottom) / 2);
    // With the centre at 100, the edge at 101 and a handle 8 wide, the handle goes to 104.
    const int32_t right = std::max(GlobalGState.VvpuToDevX(r.right), cx + GetHandleWidth() / 2);
    // The top edge is above the centre on the screen (smaller device y).
    const int32_t top = std::min(base - GlobalGState.VvpuToDevY(r.top), cy - GetHandleHeight() / 2);
    // The order must match the role constants, because the loop numbers the handles from
    // kEnclosureHandleCentre upwards and a drag takes its role from that number.
    const POINT points[3] = {{cx, cy}, {right, cy}, {cx, top}};
    for (int32_t i = 0; i < 3; ++i) {
        SELECTIONS& h = items[i];
        h.itemKind = kEnclosureHandleKind;
        h.keyLow = uint16_t(kEnclosureHandleCentre + i);
        h.handleKind = data.handleStyle ? kHandleSquare : kHandleHidden;
        h.point = points[i];
        h.valid = true;
    }
}

void DragStepAdaptor(int32_t dx, int32_t dy, void* context)
{
    EnclosureHandleDragStep(dx, dy, static_cast<EnclosureDragContext*>(context));
}

void Init(HWND dialog, EnclosureDesignerData& data)
{
    if (!data.showButton17)
        if (HWND b = GetDlgItem(dialog, kDefaultButton))
            DestroyWindow(b);
    Enclosure e;
    // A missing record, or one whose shape value is 0, starts from the defaults.
    if (!e.Load(data.tag, data.id) || (e.flag & kEnclosureShapeMask) == 0)
        e.Init();
    data.dialog = dialog;
    CreateDispControl(dialog, kPreview, EnclosurePreviewProc, &data);
    // Filling the controls sends change notifications. Without the flag the first of them would
    // save a record read from half-filled controls.
    data.busy = true;
    FillComboFromResource(dialog, kShape, kEnclosureDesignerShapeList);
    // Combo selections count from 1 while shape values count from 0, so shape 3 is selection 4;
    // the apply step subtracts the 1 again.
    SetComboSel(dialog, kShape, (e.flag & kEnclosureShapeMask) + 1);
    FillComboFromResource(dialog, kMarginRule, kEnclosureDesignerMarginRuleList);
    SetComboSel(dialog, kMarginRule,
                (e.flag & kEnclosureEqualSides) ? 3 : ((e.flag & kEnclosureWidthAtLeastHeight) ? 2 : 1));
    SetDlgItemMeasurementFixedShort(dialog, kLineWidth, e.lineWidth, 0);
    SetDlgItemMeasurementShort(dialog, kOffsetX, e.xAdd, 0);
    SetDlgItemMeasurementShort(dialog, kOffsetY, e.yAdd, 0);
    ShowMargins(dialog, e);
    CheckDlgButton(dialog, kFixedSize, (e.flag & kEnclosureFixedSize) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kOpaque, (e.flag & kEnclosureOpaque) ? BST_CHECKED : BST_UNCHECKED);
    if (HWND removed = GetDlgItem(dialog, kRemovedAtStart))
        DestroyWindow(removed);
    data.busy = false;
    // One apply with all controls filled brings the record in line with what the dialog shows and
    // paints the preview.
    EnclosureDesignerApply(dialog, data);
}

}  // namespace

INT_PTR EnclosureDesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<EnclosureDesignerData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        Init(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    // The other values were saved as they changed; only the line width is read once more before
    // closing.
    case IDOK: {
        Enclosure e;
        e.Load(data->tag, data->id);
        e.lineWidth = GetDlgItemMeasurementFixedShort(dialog, kLineWidth, 0);
        e.Save(data->tag, data->id);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
    case kDefaultButton:
        EndDialog(dialog, item);
        return TRUE;
    case kFixedSize:
    case kLineWidth:
    case kHeight:
    case kWidth:
    case kOffsetX:
    case kOffsetY:
    case kOpaque:
    case kMarginRule:
    case kShape:
        // Edit fields also report focus changes and the like, so only EN_CHANGE counts for them.
        // The boxes and lists are applied on whichever notification arrives.
        if (item == kFixedSize || item == kOpaque || item == kMarginRule || item == kShape ||
            HIWORD(wParam) == EN_CHANGE)
            EnclosureDesignerApply(dialog, *data);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunEnclosureDesigner(HWND owner, uint16_t tag, uint16_t id, ENCLCALLBACK* preview, bool* ended17)
{
    EnclosureDesignerData data;
    data.tag = tag;
    data.id = id;
    data.drawer = preview;
    data.showButton17 = ended17 != nullptr;
    // The dialog runs with no displacement, so the preview is not shifted by the one in force in
    // the caller's view. It is put back on every result.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    GlobalGState.SetHardDisplacement(0, 0);
    Enclosure kept;
    // This has to be noted before the dialog runs, because its start-up already saves a record
    // even where there was none.
    const bool existed = kept.Load(tag, id);
    const int result = RunDialogBox(kEnclosureDesignerDialog, EnclosureDesignerProc, owner, &data, nullptr);
    // A negative result is treated like a cancel, and ended17 is then left untouched.
    if (result == IDCANCEL || result < 0) {
        // The record goes back to what it was, absent included.
        if (existed)
            kept.Save(tag, id);
        else
            Enclosure::Delete(tag, id);
    } else if (ended17) {
        *ended17 = result == kDefaultButton;
    }
    GlobalGState.SetHardDisplacement(keptX, keptY);
    data.handles.Clear(false);
    return result != IDCANCEL && result >= 0;
}

void EnclosureDesignerApply(HWND dialog, EnclosureDesignerData& data)
{
    // Set while the controls are being filled or a drag is writing the record; the fields may then
    // hold a mix of old and new values.
    if (data.busy)
        return;
    Enclosure e;
    // Loading first keeps the parts of the record that have no control here.
    e.Load(data.tag, data.id);
    e.xAdd = GetDlgItemMeasurementShort(dialog, kOffsetX, 0);
    e.yAdd = GetDlgItemMeasurementShort(dialog, kOffsetY, 0);
    // The field holds both sides, the record one; the division drops an odd unit, so 73 is stored
    // as 36.
    e.yMargin = ClampToInt16(GetDlgItemMeasurementShort(dialog, kHeight, 0) / 2);
    e.xMargin = ClampToInt16(GetDlgItemMeasurementShort(dialog, kWidth, 0) / 2);
    // A selection below 1 counts as the first entry, which gives shape value 0.
    const int shape = std::max(1, GetComboSel(dialog, kShape)) - 1;
    e.flag = uint16_t((e.flag & ~kEnclosureShapeMask) | (shape & kEnclosureShapeMask));
    e.flag = IsDlgItemChecked(dialog, kFixedSize) ? uint16_t(e.flag | kEnclosureFixedSize)
                                                  : uint16_t(e.flag & ~kEnclosureFixedSize);
    e.flag = IsDlgItemChecked(dialog, kOpaque) ? uint16_t(e.flag | kEnclosureOpaque)
                                               : uint16_t(e.flag & ~kEnclosureOpaque);
    EnableDlgItem(dialog, kOpaque);
    // Both rule bits are cleared first, so at most one is set afterwards. The margins are stored
    // as typed; it is the handle drag that adjusts them to the rule.
    e.flag = uint16_t(e.flag & ~(kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    const int rule = GetComboSel(dialog, kMarginRule);
    if (rule == 2)
        e.flag = uint16_t(e.flag | kEnclosureWidthAtLeastHeight);
    else if (rule == 3)
        e.flag = uint16_t(e.flag | kEnclosureEqualSides);
    e.lineWidth = GetDlgItemMeasurementFixedShort(dialog, kLineWidth, 0);
    e.Save(data.tag, data.id);
    if (HWND preview = GetDlgItem(dialog, kPreview))
        RedrawWindowNow(preview, true);
}

INT_PTR EnclosurePreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<EnclosureDesignerData*>(userData);
    if (!data)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc && data->drawer && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
            const int32_t keptX = GlobalGState.GetHardDisplacementX();
            const int32_t keptY = GlobalGState.GetHardDisplacementY();
            const int32_t keptBase = GlobalGState.GetDeviceYBase();
            RECT client{};
            GetClientRect(control, &client);
            // With the base at the client's bottom edge, page y is measured upwards from there.
            GlobalGState.SetDeviceYBase(client.bottom);
            // The drag steps run outside this painting and convert pixels with the factors kept
            // here.
            data->vvpuPerPixelX = GlobalGState.DevToVvpuXd(1.0);
            data->vvpuPerPixelY = GlobalGState.DevToVvpuYd(1.0);
            // Taken once, before the panning origin is applied. Later paints reuse the point, so
            // panning moves the picture and not the item's place on the page.
            if (!data->pointKnown) {
                // The item stays at the client centre of the unpanned preview.
                data->pointX = GlobalGState.DevToVvpuX(client.right / 2);
                data->pointY = GlobalGState.DevToVvpuY(client.bottom - client.bottom / 2);
                data->pointKnown = true;
            }
            GlobalGState.SetHardDisplacement(data->originX, data->originY);
            ERECT box{};
            if (data->drawer->Update(data->pointX, data->pointY, &box)) {
                // The handles belong to the preview, so its own list stands in for the view's
                // selection only while they are drawn.
                SelectionList* kept = GetSelectionList();
                SetSelectionList(&data->handles);
                Enclosure e;
                if (e.Load(data->tag, data->id))
                    PlaceHandles(*data, box);
                else
                    data->handles.Clear(false);
                DrawSelections(control, dc, false);
                SetSelectionList(kept);
            }
            GlobalGState.EndOutput();
            GlobalGState.SetHardDisplacement(keptX, keptY);
            GlobalGState.SetDeviceYBase(keptBase);
        }
        EndPaint(control, &paint);
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int32_t keptX = GlobalGState.GetHardDisplacementX();
        const int32_t keptY = GlobalGState.GetHardDisplacementY();
        SelectionList* kept = GetSelectionList();
        GlobalGState.SetHardDisplacement(data->originX, data->originY);
        SetSelectionList(&data->handles);
        // The hit test uses the handles placed by the last paint.
        const SELECTIONS* hit = data->handles.HitTestAt(at, data->originX, data->originY, false);
        EnclosureDragContext context;
        // The role is copied out before the redraw below, since each placing of the handles clears
        // the list the hit points into. Without a hit the drag pans.
        context.role = hit ? int32_t(hit->keyLow) : kEnclosureHandleNone;
        context.data = data;
        data->handleStyle = false;
        RedrawWindowNow(control, true);
        // The context lives in this function's frame and must stay valid for the whole drag. The
        // handles are hidden until it ends.
        TrackMouseDrag(control, at, DragStepAdaptor, &context, kMouseDragFree);
        data->handleStyle = true;
        RedrawWindowNow(control, true);
        SetSelectionList(kept);
        GlobalGState.SetHardDisplacement(keptX, keptY);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

bool EnclosureHandleDragStep(int32_t dx, int32_t dy, EnclosureDragContext* context)
{
    if (!context || !context->data)
        return false;
    EnclosureDesignerData& data = *context->data;
    const int32_t role = context->role;
    if (role == kEnclosureHandleNone) {
        // Outside the handles the drag only pans the preview.
        if (dx == 0 && dy == 0)
            return false;
        data.originX += dx;
        data.originY += dy;
        RepaintPreview(data);
        return true;
    }
    // An edge handle follows one axis only. Dropping the other movement first lets the check below
    // catch a purely sideways step before the record is touched.
    if (role == kEnclosureHandleHorizontal)
        dy = 0;
    if (role == kEnclosureHandleVertical)
        dx = 0;
    if (dx == 0 && dy == 0)
        return false;
    data.busy = true;
    Enclosure e;
    e.Load(data.tag, data.id);
    const int32_t ddx = PixelsToVvpu(dx, data.vvpuPerPixelX);
    // Dragging up gives a negative dy but must raise the page value: -4 pixels at 2.5 units become
    // +10.
    const int32_t ddy = -PixelsToVvpu(dy, data.vvpuPerPixelY);
    const bool atLeast = (e.flag & kEnclosureWidthAtLeastHeight) != 0;
    const bool equal = (e.flag & kEnclosureEqualSides) != 0;
    if (role == kEnclosureHandleCentre) {
        e.xAdd = ClampToInt16(e.xAdd + ddx);
        e.yAdd = ClampToInt16(e.yAdd + ddy);
        if (data.dialog) {
            SetDlgItemMeasurementShort(data.dialog, kOffsetX, e.xAdd, 0);
            SetDlgItemMeasurementShort(data.dialog, kOffsetY, e.yAdd, 0);
        }
    } else if (role == kEnclosureHandleHorizontal) {
        const int16_t before = e.xMargin;
        // The margin is raised to the height's before the step so the drag starts from the width
        // the rule allows. With x 20, y 30 and a step of 5 the result is 35; from 20 it would be
        // 25, lifted to 30, and the step would be lost.
        if (atLeast)
            e.xMargin = std::max(e.xMargin, e.yMargin);
        e.xMargin = ClampToInt16(e.xMargin + ddx);
        if (atLeast)
            e.xMargin = std::max(e.xMargin, e.yMargin);
        // Happens for instance when the width already equals the height's margin and is dragged
        // smaller. The flag must be lowered on this exit too, or later edits in the fields would
        // be ignored.
        if (e.xMargin == before) {
            data.busy = false;
            return false;
        }
        if (equal)
            e.yMargin = e.xMargin;
        if (data.dialog)
            ShowMargins(data.dialog, e);
    } else if (role == kEnclosureHandleVertical) {
        // Under the at-least rule a growing height pushes the width along: y from 30 to 40 takes
        // an x of 35 to 40. A shrinking height leaves the width as it is.
        e.yMargin = ClampToInt16(e.yMargin + ddy);
        if (atLeast)
            e.xMargin = std::max(e.xMargin, e.yMargin);
        if (equal)
            e.xMargin = e.yMargin;
        if (data.dialog)
            ShowMargins(data.dialog, e);
    } else {
        data.busy = false;
        return false;
    }
    // Saved before the repaint, because the preview reads the record again when it places the
    // handles.
    e.Save(data.tag, data.id);
    data.busy = false;
    RepaintPreview(data);
    return true;
}
