/*
 * Implements a dialog control that shows a text centred on its measured shape. Each control
 * carries a heap record of font and text in its window user word, made on creation and deleted on
 * WM_DESTROY. The setters look the control up by dialog item, change the record and force a
 * redraw, which brings control to WM_PAINT and from there to the drawing routine. That routine
 * borrows the global graphics state and returns its displacement and base line afterwards.
 */
#include "stv/ui/symbol_preview.h"

#include <cstring>

#include "velmar/dialogs/dialog_items.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

// The room left free around the preview's drawing, pixels.
constexpr int kSymbolPreviewInset = 5;

// The callback serves as the type check: only a control running SymbolPreviewProc has a user word
// that may be cast to this record.
SymbolPreview* SymbolPreviewOf(HWND control)
{
    if (!control || GetDispControlCallback(control) != SymbolPreviewProc)
        return nullptr;
    return static_cast<SymbolPreview*>(GetWindowUserWord(control));
}

void PaintSymbolPreview(HWND window, HDC dc, const SymbolPreview& preview)
{
    RECT area{};
    ::GetClientRect(window, &area);
    area.left += kSymbolPreviewInset;
    area.top += kSymbolPreviewInset;
    area.right -= kSymbolPreviewInset;
    area.bottom -= kSymbolPreviewInset;
    // Read before output begins, because the displacement and Y base set below would otherwise
    // stay in the shared state for later drawing.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    // Page y runs up from the area's bottom edge.
    GlobalGState.SetHardDisplacement(area.left, 0);
    GlobalGState.SetDeviceYBase(area.bottom);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const int32_t length = int32_t(preview.text.size());
    if (context && length > 0) {
        SetDrawFont(preview.font);
        const float centreX = float(GlobalGState.DevToVvpuX((area.right - area.left) / 2));
        const float centreY = float(GlobalGState.DevToVvpuY((area.bottom - area.top) / 2));
        // The text is drawn twice: first at the origin, with a bounds frame open to collect its
        // extent, then at the position worked out from that extent.
        DrawBounds frame;
        frame.Begin(kDrawBoundsPageText);
        context->DrawString(preview.text.c_str(), length, 0.0f, 0.0f, true, 0, 0.0f, 0.0f, false, 0.0f, nullptr,
                            true);
        EndDrawBounds(frame, false);
        const ERECT box = frame.GetRect();
        // An empty or inverted box gives no usable centre; the offsets are then 0 and the text
        // starts at the area's centre.
        const bool measured = !frame.IsEmpty() && box.left <= box.right;
        // The box counts in 64ths of a drawing unit. Edges 64 and 704 give a middle of 384, or 6
        // units, so with centreX 50 the text is drawn from 44.
        const float boxX = measured ? float(box.left + box.right) / 2.0f / 64.0f : 0.0f;
        const float boxY = measured ? float(box.top + box.bottom) / 2.0f / 64.0f : 0.0f;
        context->DrawString(preview.text.c_str(), length, centreX - boxX, centreY - boxY);
    }
    GlobalGState.EndOutput();
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
}

}  // namespace

HWND CreateSymbolPreview(HWND dialog, int item)
{
    HWND control = CreateDispControl(dialog, item, SymbolPreviewProc, nullptr);
    // WM_CREATE makes the record; this covers a control whose creation
    // message came before its callback was stored.
    if (control && !GetWindowUserWord(control))
        SetWindowUserWord(control, new SymbolPreview);
    return control;
}

const SymbolPreview* GetSymbolPreview(HWND control)
{
    return SymbolPreviewOf(control);
}

void SetSymbolPreviewFont(HWND dialog, int item, const FONTSPEC& font)
{
    HWND control = ::GetDlgItem(dialog, item);
    SymbolPreview* preview = SymbolPreviewOf(control);
    if (!preview)
        return;
    preview->font = font;
    RedrawWindowNow(control, true);
}

void SetSymbolPreviewText(HWND dialog, int item, const char* text)
{
    HWND control = ::GetDlgItem(dialog, item);
    SymbolPreview* preview = SymbolPreviewOf(control);
    if (!preview)
        return;
    // A null text is stored as an empty one, for which the paint routine draws nothing.
    preview->text = text ? text : "";
    RedrawWindowNow(control, true);
}

void SetSymbolPreviewText(HWND dialog, int item, const Tutorix::CharString& text)
{
    SetSymbolPreviewText(dialog, item, text.GetText());
}

INT_PTR SymbolPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    switch (message) {
    case WM_CREATE:
        // Keeps a record that is already attached, which a second allocation would orphan.
        if (!GetWindowUserWord(window))
            SetWindowUserWord(window, new SymbolPreview);
        return 0;
    case WM_DESTROY:
        delete static_cast<SymbolPreview*>(GetWindowUserWord(window));
        // Cleared after the delete so that a later message finds null and not a dangling pointer;
        // WM_PAINT checks for it.
        SetWindowUserWord(window, nullptr);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(window, &paint);
        const SymbolPreview* preview = static_cast<SymbolPreview*>(GetWindowUserWord(window));
        if (dc && preview)
            PaintSymbolPreview(window, dc, *preview);
        ::EndPaint(window, &paint);
        ::ValidateRect(window, nullptr);
        return 0;
    }
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}
