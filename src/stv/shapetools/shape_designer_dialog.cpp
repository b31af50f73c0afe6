/*
 * Runs the shape designer dialog and the canvas window inside it. The dialog edits a copy of the
 * caller's shape held in a state object that TheShapeDesigner points to while the dialog runs; the
 * canvas procedure, the tools and the buttons all work through that pointer. Mouse clicks go to
 * the chosen tool between a record and a commit of the state, and only OK copies the edited shape
 * back.
 */
#include "stv/shapetools/shape_designer_dialog.h"

#include <memory>

#include "stv/shapetools/shape_designer_window.h"
#include "stv/shapetools/shape_handle_interaction.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kCanvasClass = "StvShapeDesignerCanvas";

// The drawing tools by their buttons (the button id is the tool id).
bool IsDrawingTool(int id)
{
    // The range test needs the tool ids to stay consecutive from the line tool to the character
    // tool.
    return id >= kDesignerLineTool && id <= kDesignerCharacterTool;
}

// While the canvas works the drawing's origin lies at its centre, at the
// designer's zoom; the graphics state the score uses comes back afterwards.
class CanvasPlacement {
public:
    // Without a designer the zoom falls back to 100. The members are built in declaration order
    // before this body runs, and undone in reverse, so the displacement is set last.
    explicit CanvasPlacement(HWND canvas) : scales(TheShapeDesigner ? float(TheShapeDesigner->zoom) : 100.0f)
    {
        RECT client{0, 0, 0, 0};
        if (canvas)
            GetClientRect(canvas, &client);
        // A client area of 400 by 300 puts the origin at 200, 150.
        GlobalGState.SetHardDisplacement((client.right - client.left) / 2, (client.bottom - client.top) / 2);
    }
    CanvasPlacement(const CanvasPlacement&) = delete;
    CanvasPlacement& operator=(const CanvasPlacement&) = delete;

private:
    StGStatePlacement placement;
    StGStateScales scales;
};

void Repaint()
{
    // No background erase is asked for, because painting fills the whole client area itself.
    if (TheShapeDesigner && TheShapeDesigner->canvas)
        InvalidateRect(TheShapeDesigner->canvas, nullptr, FALSE);
}

// The mouse on the canvas goes to the chosen tool: a drawing tool makes a
// new object, the selection tool chooses and drags what is there.
void CanvasClick(POINT point, bool shift, bool doubleClick)
{
    ShapeDesignerState* d = TheShapeDesigner;
    if (!d)
        return;
    // The record here and the commit after the switch enclose whichever tool runs. A new case must
    // break rather than return, or the commit and the repaint are skipped.
    RecordDesignerState();
    switch (d->toolId) {
    case kDesignerLineTool:
    case kDesignerPolylineTool:
    case kDesignerPolygonTool:
    case kDesignerBracketTool:
        DesignerLineTool(d->dialog, shift, point, doubleClick);
        break;
    case kDesignerEllipseTool:
    case kDesignerRectangleTool:
        DesignerBoxTool(d->dialog, shift, point);
        break;
    case kDesignerCurveTool:
    case kDesignerSlurTool:
        DesignerCurveTool(d->dialog, shift, point);
        break;
    case kDesignerCharacterTool:
        DesignerCharacterTool(d->dialog, point);
        break;
    // The selection tool arrives here, as its toolId is 0.
    default:
        ShapeEditClick(d->canvas, shift, false, point, doubleClick, &d->current.shape, &DesignerDragFeedback);
        break;
    }
    CommitDesignerState();
    Repaint();
}

LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The macros keep the sign, since coordinates can be negative while the mouse is captured. The
    // point means something only for the mouse messages.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        BeginPaint(window, &paint);
        {
            // The inner block ends the placement before EndPaint releases the device context.
            const CanvasPlacement placement(window);
            RECT client{};
            GetClientRect(window, &client);
            FillRect(paint.hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            if (GlobalGState.BeginOutputToDC(paint.hdc, 100.0f, kOutputScreen, false)) {
                DrawDesignerGrid(paint.hdc, client);
                if (TheShapeDesigner)
                    TheShapeDesigner->current.shape.Draw(0, 0, true);
                GlobalGState.EndOutput();
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero tells Windows the background is dealt with, which avoids a flash before each
        // paint.
        return 1;
    case WM_LBUTTONDOWN: {
        // Key messages go to the window with the focus, so the canvas takes it on a click.
        SetFocus(window);
        const CanvasPlacement placement(window);
        CanvasClick(point, (wParam & MK_SHIFT) != 0, false);
        return 0;
    }
    // Windows sends a plain button-down for the first press, so a double click reaches the tool as
    // a single click and then this one.
    case WM_LBUTTONDBLCLK: {
        const CanvasPlacement placement(window);
        CanvasClick(point, (wParam & MK_SHIFT) != 0, true);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const CanvasPlacement placement(window);
        ShowDesignerPoint(point);
        return 0;
    }
    case WM_GETDLGCODE:
        // Otherwise the dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const CanvasPlacement placement(window);
        if (TheShapeDesigner && ShapeEditKey(&TheShapeDesigner->current.shape, uint32_t(wParam), false))
            Repaint();
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterCanvasClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA record{};
    // Without this style the window would never receive WM_LBUTTONDBLCLK.
    record.style = CS_DBLCLKS;
    record.lpfnWndProc = CanvasProc;
    record.lpszClassName = kCanvasClass;
    record.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    // The flag stays false after a failure, so the next run tries again.
    registered = RegisterClassA(&record) != 0;
}

// Lives on the stack of RunShapeDesignerDialog. The shape belongs to the caller; the state is
// owned here and is created when the dialog initialises.
struct DesignerRun {
    SHAPEDEF* shape = nullptr;
    std::unique_ptr<ShapeDesignerState> state;
};

INT_PTR DesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* run = static_cast<DesignerRun*>(userData);
    if (!run)
        return FALSE;
    if (message == WM_INITDIALOG) {
        run->state = std::make_unique<ShapeDesignerState>();
        ShapeDesignerState* d = run->state.get();
        d->dialog = dialog;
        d->canvas = GetDlgItem(dialog, kDesignerCanvasItem);
        // Editing works on this copy, so Cancel has nothing to restore.
        d->current.shape = *run->shape;
        d->toolId = kDesignerLineTool;
        TheShapeDesigner = d;
        // The shape as it came is the first state undo returns to.
        d->history.ReplaceCurrent(d->current);
        CheckRadioButton(dialog, kDesignerSelectTool, kDesignerCharacterTool, kDesignerLineTool);
        SetDesignerCoordinates(0, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kDesignerSelectTool || IsDrawingTool(item)) {
        CheckRadioButton(dialog, kDesignerSelectTool, kDesignerCharacterTool, item);
        if (TheShapeDesigner)
            TheShapeDesigner->toolId = item == kDesignerSelectTool ? 0 : item;
        return TRUE;
    }
    switch (item) {
    case kDesignerUndoButton:
        if (UndoDesignerState())
            Repaint();
        return TRUE;
    case kDesignerRedoButton:
        if (RedoDesignerState())
            Repaint();
        return TRUE;
    case IDOK:
        // The only place where the caller's shape is written.
        if (TheShapeDesigner)
            *run->shape = TheShapeDesigner->current.shape;
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunShapeDesignerDialog(HWND parent, SHAPEDEF* shape)
{
    // The state is reached through one global pointer, so a second designer is refused while one
    // is open.
    if (!shape || TheShapeDesigner)
        return false;
    // The class must exist before the dialog creates a control of it.
    RegisterCanvasClass();
    DesignerRun run;
    run.shape = shape;
    const bool ok = RunDialogBoxBool(kShapeDesignerDialog, DesignerProc, parent, &run, nullptr);
    // The state dies with run on return, so the global pointer is cleared first.
    TheShapeDesigner = nullptr;
    return ok;
}
