#include "velmar/graphics/page_lines.h"

#include <algorithm>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace {

EPEN& CurrentPen()
{
    return GlobalGState.GetCurrentContext()->pen;
}

PageDrawingObserver& Observer()
{
    static PageDrawingObserver observer = nullptr;
    return observer;
}

// The drawing as the observer sees it: the current colour, pen and font.
PageDrawing Describe(PageDrawing::Kind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    PageDrawing drawing;
    drawing.kind = kind;
    drawing.x1 = x1;
    drawing.y1 = y1;
    drawing.x2 = x2;
    drawing.y2 = y2;
    GetDrawColor(&drawing.colour);
    drawing.pen = CurrentPen();
    const FONTSPEC& font = GlobalGState.GetCurrentContext()->fontState.font;
    drawing.fontId = font.fontId;
    drawing.fontSize = font.size;
    drawing.fontEffects = font.effects;
    return drawing;
}

void Notify(const PageDrawing& drawing)
{
    if (Observer())
        Observer()(drawing);
}

POINT ToDevice(int32_t x, int32_t y)
{
    POINT page{x, y};
    POINT device{};
    GlobalGState.PagePointToDev(page, device);
    return device;
}

}  // namespace

void SetDrawPen(int16_t style, int32_t width, int32_t dashLength, int32_t dashGap, uint16_t flags)
{
    EPEN pen;
    pen.mode = kPenScalesWithUniform;
    pen.width = width < 0 ? -1.0f : float(width) / 64.0f;
    pen.dashLength = float(dashLength);
    pen.dashGap = float(dashGap);
    // The style and the flags ride in the pen's free words.
    pen.extraWords[0] = uint16_t(style);
    pen.extraWords[1] = flags;
    CurrentPen() = pen;
}

void SetPageDrawingObserver(PageDrawingObserver observer)
{
    Observer() = observer;
}

void DrawPageLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    GrowDrawBounds(float(y1), float(x1), float(y2), float(x2));
    if (GlobalGState.measureOnly)
        return;
    Notify(Describe(PageDrawing::kLine, x1, y1, x2, y2));
    // PostScript output has no device to draw on: the line goes into its
    // stream with the context's pen.
    if (GlobalGState.contextFlags & kGStatePostScriptContextCurrent) {
        GlobalGState.GetCurrentContext()->Line(float(x1), float(y1), float(x2), float(y2));
        return;
    }
    const POINT a = ToDevice(x1, y1);
    const POINT b = ToDevice(x2, y2);
    DrawLineOnContext(a.x, a.y, b.x, b.y);
}

void DrawPageRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t lineWidth, bool filled,
                       int32_t pattern)
{
    (void)lineWidth;
    (void)pattern;
    GrowDrawBounds(float(top), float(left), float(bottom), float(right));
    if (GlobalGState.measureOnly)
        return;
    PageDrawing drawing = Describe(PageDrawing::kRectangle, left, top, right, bottom);
    drawing.filled = filled;
    Notify(drawing);
    const POINT a = ToDevice(left, top);
    const POINT b = ToDevice(right, bottom);
    StDrawEDC device;
    HDC dc = device.GetHDC();
    if (!dc)
        return;
    RECT rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (filled) {
        COLORREF colour = 0;
        GetDrawColor(&colour);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    } else {
        DrawLineDC(rect.left, rect.top, rect.right, rect.top, dc);
        DrawLineDC(rect.right, rect.top, rect.right, rect.bottom, dc);
        DrawLineDC(rect.right, rect.bottom, rect.left, rect.bottom, dc);
        DrawLineDC(rect.left, rect.bottom, rect.left, rect.top, dc);
    }
}

bool DrawPageIcon(int32_t x, int32_t y, int32_t iconId)
{
    if (GlobalGState.measureOnly || !ScreenGraphicsContext.DrawIcon(x, y, iconId))
        return false;
    PageDrawing drawing = Describe(PageDrawing::kIcon, x, y, x, y);
    drawing.iconId = iconId;
    Notify(drawing);
    return true;
}

float DrawPageText(int32_t x, int32_t y, const std::string& text)
{
    if (!GlobalGState.measureOnly) {
        PageDrawing drawing = Describe(PageDrawing::kText, x, y, x, y);
        drawing.text = text;
        Notify(drawing);
    }
    return GlobalGState.GetCurrentContext()->DrawString(text.c_str(), int32_t(text.size()), float(x), float(y),
                                                        bool(GlobalGState.measureOnly));
}
