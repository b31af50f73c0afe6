#include "velmar/graphics/page_lines.h"

#include <algorithm>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"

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
    // Through the context's primitive, not onto the device handle: the line
    // is drawn with the context's pen and a recording display list keeps it.
    GlobalGState.GetCurrentContext()->DoLine(float(x1), float(y1), float(x2), float(y2));
}

void DrawPageLineVVPU64(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!GlobalGState.measureOnly)
        Notify(Describe(PageDrawing::kLine, RoundHalfAwayToInt32(x1 / 64.0), RoundHalfAwayToInt32(y1 / 64.0),
                        RoundHalfAwayToInt32(x2 / 64.0), RoundHalfAwayToInt32(y2 / 64.0)));
    GlobalGState.GetCurrentContext()->LineVVPU64(x1, y1, x2, y2);
}

void DrawPageRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t lineWidth, bool filled,
                       int32_t pattern)
{
    (void)pattern;
    GrowDrawBounds(float(top), float(left), float(bottom), float(right));
    if (GlobalGState.measureOnly)
        return;
    PageDrawing drawing = Describe(PageDrawing::kRectangle, left, top, right, bottom);
    drawing.filled = filled;
    Notify(drawing);
    // Through the context's primitive, as lines are: filled in the current
    // colour (shade 0) without an outline, or outlined with the given width
    // (the pen's when none is given).
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const FRECT rect(float(std::min(left, right)), float(std::max(top, bottom)), float(std::max(left, right)),
                     float(std::min(top, bottom)));
    const float width = filled ? 0.0f : lineWidth > 0 ? float(lineWidth) / 64.0f : context->pen.width;
    context->DoRectangle(rect, width, filled, 0);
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
