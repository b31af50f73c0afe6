// Fretboard diagrams drawn in a style: the grid, the marks of the cells,
// finger numbers, barre arcs and the fret number, each mark replaced by the
// style's shape when it names one that loads.
#include "velmar/chords/fretboard_draw.h"

#include <cstdio>
#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint32_t kFretDrawPenStyle = 2;
// The low 13 bits of cellFingItems carry the marks. The finger sits above them and is read by a
// shift, so it must be masked off before asking whether a cell has marks.
constexpr uint16_t kFretDrawItemBits = 0x1FFF;
constexpr COLORREF kFretDrawWhite = 0xFFFFFF;
// COLORREF keeps blue in its high byte, so this is blue, not red.
constexpr COLORREF kFretDrawHighlight = 0xFF0000;
// The fret-number text: the number and the style's text, in 26 bytes.
constexpr size_t kFretDrawNumberSize = 26;
constexpr int32_t kNoSuffixCellFontEntry = 14;
constexpr int32_t kNoSuffixCellTextSize = 32;
// The style sample shows fingers 1 to 5 and one of each mark.
constexpr int32_t kFretPreviewFingers = 5;
constexpr uint16_t kFretPreviewFretNum = 3;

// Widths come in 1/64 VVPU, the unit of the grid lengths, and are divided here: 96 becomes 1.5.
// Without a current context nothing happens, as in the line, ellipse and path helpers.
void FretDrawPen(float width64, int16_t shade)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->SetPen(kFretDrawPenStyle, width64 / 64.0f, 0.0f, 0.0f, shade);
}

void FretDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->LineVVPU64(x1, y1, x2, y2);
}

// Draws the style's shape at (x, y) VVPU; false when it names none that loads.
bool FretDrawShape(uint16_t shapeId, int32_t x, int32_t y)
{
    if (shapeId == 0)
        return false;
    SHAPEDEF shape;
    if (!shape.Load(shapeId))
        return false;
    shape.Draw(x, y, true);
    return true;
}

void FretDrawEllipse(int32_t cx, int32_t cy, int32_t size, float penWidth64, int16_t shade)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->Ellipse(float(cx), float(cy), float(size), float(size), penWidth64 / 64.0f, true, shade);
}

void FretDrawPath(const ePolyCurve& path, int16_t shade)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->PolyCurve(path, true, true, shade);
}

// The realised metrics of the font made current last.
REALISEDFONTMETRICS FretDrawMetrics()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const REALISEDFONTMETRICS* metrics = context ? context->GetRealizedFont() : nullptr;
    // Zero metrics stand in when there is no context or no realised font, so text heights computed
    // from them become 0.
    return metrics ? *metrics : REALISEDFONTMETRICS{};
}

// The scales, pen and font of the graphics state, put back on leaving.
class FretDrawState {
public:
    FretDrawState()
    {
        scales.CaptureCurrent();
        pen.SaveCurrent();
        font.SaveCurrent();
    }
    ~FretDrawState()
    {
        font.RestoreCurrent();
        pen.RestoreCurrent();
        scales.Restore();
    }
    // A copy would put the same saved state back a second time on its destruction.
    FretDrawState(const FretDrawState&) = delete;
    FretDrawState& operator=(const FretDrawState&) = delete;

private:
    GSTATE_SCALES scales;
    EPEN pen;
    FONTSPEC font{};
};

// The lengths of a style's grid for an instrument, 1/64 VVPU.
struct FretGrid {
    // Gap between frets, fret line width, gap between strings, string width and nut width, as read
    // from the style.
    int32_t l, m, o, t, n;
    int32_t strings;
    bool atNut;
    int32_t v;  // the top line's width
    // Outer edges of the grid. Y grows upward, so Y0 is the top and Y1 the bottom; e is how far
    // above Y1 the strings end.
    int32_t Y0, Y1, X0, X1, e;

    // Centre of a string's line. String 1 is the rightmost and higher numbers go left: with X1
    // 1000, t 64 and o 640, string 1 lies at 968 and string 2 at 264.
    int32_t StringX(int32_t string) const { return X1 - t / 2 - (string - 1) * (t + o); }
};

// The point (x, y) is the style's handle: less the handle offsets, it gives the horizontal middle
// and the top edge of the grid.
FretGrid MakeFretGrid(const Fretboard& board, const FretStyle& style, const FretInstrument& instrument, int32_t x,
                      int32_t y)
{
    FretGrid g{};
    g.l = style.rec.fretGap.Get();
    g.m = style.rec.fretWidth.Get();
    g.o = style.rec.stringGap.Get();
    g.t = style.rec.stringWidth.Get();
    g.n = style.rec.nutWidth.Get();
    g.strings = instrument.rec.noOfStrings;
    g.atNut = !board.IsNotAtNut();
    g.Y0 = y - style.rec.vertHandleOff.Get();
    g.v = g.atNut ? g.n : g.m;
    // Every fret adds a gap and a line, and the top line comes on top. Four frets with l 600, m 40
    // and no nut make 4 * 640 + 40 = 2600.
    int32_t height = int32_t(board.rec.numFrets) * (g.l + g.m) + g.v;
    g.e = g.m / 2;
    if (style.rec.showLastFret == 0) {
        // Without the last fret line the grid ends at the open gap, so its width goes and the
        // strings run right down to Y1.
        height -= g.m;
        g.e = 0;
    }
    g.Y1 = g.Y0 - height;
    const int32_t width = g.strings * g.t + (g.strings - 1) * g.o;
    g.X0 = x - width / 2 - style.rec.horzHandleOff.Get();
    g.X1 = g.X0 + width;
    return g;
}

// Works upward from the bottom, with y kept on the centre of the next horizontal line; strings
// come last.
void DrawFretGridLines(const Fretboard& board, const FretStyle& style, const FretGrid& g)
{
    FretDrawPen(float(g.m), 0);
    int32_t y = g.Y1 + g.m / 2;
    if (style.rec.showLastFret != 0) {
        FretDrawLine(g.X0, y, g.X1, y);
        y += g.m + g.l;
    } else {
        // No bottom line was drawn, so one gap alone leads to the centre of the first line above
        // it.
        y += g.l;
    }
    for (int32_t i = 1; i < int32_t(board.rec.numFrets); ++i) {
        // Inner lines stop at the centres of the outer strings, while the top and bottom lines
        // span the full width and close the corners.
        FretDrawLine(g.X0 + g.t / 2, y, g.X1 - g.t / 2, y);
        y += g.m + g.l;
    }
    if (g.atNut) {
        FretDrawPen(float(g.n), 0);
        // The nut is thicker than a fret line but must keep the same lower edge, so its centre
        // moves up by half the difference: 40 for m 40 and n 120.
        y += g.n / 2 - g.m / 2;
    }
    FretDrawLine(g.X0, y, g.X1, y);

    FretDrawPen(float(g.t), 0);
    for (int32_t k = 0; k < g.strings; ++k) {
        const int32_t x = g.X0 + g.t / 2 + k * (g.t + g.o);
        // Both ends stop at the centre of a horizontal line when there is one, so they don't stick
        // out of the grid.
        FretDrawLine(x, g.Y1 + g.e, x, g.Y0 - g.v / 2);
    }
}

// Each mark bit is tested by itself, so a cell with several bits shows them over each other in
// this order.
void DrawFretCellMarks(const FretStyle& style, const FretGrid& g, uint16_t items, int32_t row, int32_t cx,
                       int32_t cy)
{
    // Marks take 6/7 of the smaller gap, which keeps neighbours apart: gaps of 700 and 840 give
    // 600.
    const int32_t s = (g.o < g.l ? g.o : g.l) * 6 / 7;
    const int32_t sv = VvpuFrom64(s);
    const int32_t cxv = VvpuFrom64(cx);
    const int32_t cyv = VvpuFrom64(cy);
    FretDrawPen(float(g.m * 3 / 4), 0);
    // The shape is drawn inside the condition; the built-in mark follows only when the bit is set
    // and no shape could be loaded.
    if ((items & kFretCellDot) && !FretDrawShape(style.rec.fingStrShapeID, cxv, cyv))
        FretDrawEllipse(cxv, cyv, sv, 1.0f, 0);
    if ((items & kFretCellOpen) && !FretDrawShape(style.rec.openStrShapeID, cxv, cyv)) {
        // Above the grid the built-in circle is lowered a fifth of a fret gap towards the top
        // line. A style shape stays at the cell's centre.
        const int32_t y = row == 0 ? cyv - VvpuFrom64(g.l / 5) : cyv;
        FretDrawEllipse(cxv, y, sv, float(g.m * 5 / 12), 100);
    }
    if ((items & kFretCellMuted) && !FretDrawShape(style.rec.muteStrShapeID, cxv, cyv)) {
        const int32_t yy = row == 0 ? cy - g.l / 5 : cy;
        // The cross is 5/6 of the mark size, 500 for 600, and keeps 1/64 VVPU because the line
        // helper takes that unit.
        const int32_t r = s * 5 / 6;
        const int32_t left = cx - r / 2;
        const int32_t bottom = yy - r / 2;
        FretDrawLine(left, bottom, left + r, bottom + r);
        FretDrawLine(left, bottom + r, left + r, bottom);
    }
    if ((items & kFretCellCustom) && !FretDrawShape(style.rec.customShapeID, cxv, cyv)) {
        // Half the size in whole VVPU, rounded down, so a size of 9 gives a diamond 8 wide and
        // high.
        const int32_t h = sv / 2;
        const double x0 = cxv - h;
        ePolyCurve diamond;
        diamond.Begin(DPOINT{x0, double(cyv)});
        diamond.LineTo(DPOINT{x0 + h, double(cyv + h)});
        diamond.LineTo(DPOINT{x0 + 2 * h, double(cyv)});
        diamond.LineTo(DPOINT{x0 + h, double(cyv - h)});
        diamond.LineTo(DPOINT{x0, double(cyv)});
        FretDrawPen(1.0f, 0);
        FretDrawPath(diamond, 100);
    }
}

// Draws the number centred on the cell. It has to run after the cell's marks, or a dot would cover
// it.
void DrawFretCellFinger(const Fretboard& board, const FretStyle& style, const FretGrid& g, uint16_t items,
                        int32_t finger, int32_t row, int32_t cx, int32_t cy, int32_t fingerHeight)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    SetDrawFont(style.GetFingNumFont());
    FretDrawPen(1.0f, 0);
    // Finger 5 is the thumb and shows as T; the others show their digit, so 3 gives '3'.
    const uint32_t character = finger == 5 ? uint32_t('T') : uint32_t('0' + finger);
    // This call supplies the width needed for centring; the character is placed by the call at the
    // end.
    const int32_t advance = context->DrawCharVVPU64(character, 0, 0, true, 0, 0);
    const int32_t ty = cy - fingerHeight / 2;
    const int32_t tx = cx - advance / 2;
    // A number without a mark inside the grid would have the string running through it. A stroke
    // twice the string's width covers that piece first; above and below the grid there is no
    // string to cover.
    if (items == 0 && row > 0 && row <= int32_t(board.rec.numFrets)) {
        const int32_t whiteout = style.rec.whiteout.Get();
        FretDrawPen(float(2 * g.t), 100);
        FretDrawLine(cx, ty + fingerHeight + whiteout, cx, ty - whiteout);
        FretDrawPen(1.0f, 0);
    }
    DrawColorGuard colour;
    if (style.rec.fingNumWhite != 0 && GetColorDisplay())
        SetDrawColor(kFretDrawWhite);
    // The style's offsets move the character alone; the stroke behind it stays centred on the
    // cell.
    context->DrawCharVVPU64(character, tx + style.rec.horzFingNumOff.Get(), ty + style.rec.vertFingNumOff.Get(),
                            false, 0, 0);
}

// Returns false without drawing when an end lies outside the instrument's strings, which makes
// Draw stop and report an incomplete diagram.
bool DrawFretBarre(const Fretboard& board, const FretStyle& style, const FretGrid& g, const SCFretBarre& barre)
{
    const int32_t a = barre.LowString();
    const int32_t b = barre.HighString();
    if (a < 1 || b < 1 || a > g.strings || b > g.strings)
        return false;
    FretDrawPen(1.0f, 0);
    // The base line lies at the upper side of row barreFret + 1. With l 600 and m 40, barreFret 2
    // gives Y0 - 1240.
    int32_t by = g.Y0 + g.m - int32_t(barre.barreFret) * (g.l + g.m);
    // The nut pushes all rows down by what it has over a fret line; a barre at 0 sits above it and
    // stays.
    if (barre.barreFret != 0 && g.atNut)
        by -= g.n - g.m;
    const int32_t byv = VvpuFrom64(by);
    const int32_t wv = VvpuFrom64(g.StringX(a) - g.StringX(b));
    const int32_t xbv = VvpuFrom64(g.StringX(b));
    (void)board;

    SHAPEDEF shape;
    if (style.rec.barreShapeID != 0 && shape.Load(style.rec.barreShapeID)) {
        // This call comes before boundRect is read, since its width decides the stretch.
        shape.Draw(0, 0, false);
        const int32_t bw = VvpuFrom64(shape.boundRect.right - shape.boundRect.left);
        const float sx = GlobalGState.GetHorizontalScale();
        const float sy = GlobalGState.GetVerticalScale();
        // Only the horizontal scale changes, so the shape spans the strings at its normal height:
        // a span of 300 and a shape of 100 triple it. A shape without width keeps its scale.
        const float hs = bw != 0 ? sx * float(wv) / float(bw) : sx;
        GlobalGState.SetScaleXY(hs, sy, true, false);
        // The position is scaled along with the shape, so it is divided by the stretch first: 300
        // at triple scale is passed as 100. A zero span gives a zero scale and is skipped, as it
        // can't be divided by.
        if (hs != 0.0f)
            shape.Draw(RoundHalfAwayToInt32(double(xbv) * sx / hs), byv, true);
        GlobalGState.SetScaleXY(sx, sy, true, false);
        return true;
    }
    const int32_t span = b - a;
    // q moves the control points in from the ends and h lifts them; the curve itself rises to 3/4
    // of h. Adjacent strings get a flatter arc.
    int32_t q = wv * 7 / 32;
    int32_t h = g.l * 7 / 10;
    if (span == 1) {
        q = wv * 4 / 32;
        h = g.l * 7 / 16;
    }
    const int32_t hv = VvpuFrom64(h);
    // The return curve runs lower by this much at its control points, giving a crescent with
    // pointed ends. Wider barres are thicker: span 5 with l 640 gives 240, before conversion to
    // VVPU.
    const int32_t tv = VvpuFrom64((span + 4) * g.l / 24);
    const double x0 = xbv;
    const double y0 = byv;
    ePolyCurve arc;
    arc.Begin(DPOINT{x0, y0});
    arc.CurveTo(DPOINT{x0 + q, y0 + hv}, DPOINT{x0 + wv - q, y0 + hv}, DPOINT{x0 + wv, y0});
    arc.CurveTo(DPOINT{x0 + wv - q, y0 + hv - tv}, DPOINT{x0 + q, y0 + hv - tv}, DPOINT{x0, y0});
    FretDrawPath(arc, 0);
    return true;
}

void DrawFretNumber(const Fretboard& board, const FretStyle& style, const FretGrid& g)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    FretDrawPen(1.0f, 0);
    SetDrawFont(style.GetFretNumFont());
    const int32_t ascent = FretDrawMetrics().ascent * 64;
    char text[kFretDrawNumberSize] = {};
    const int written = std::snprintf(text, sizeof text, "%d", int(board.rec.fretNum));
    char appended[kFretStyleNumTextSize] = {};
    style.GetFretNumText(appended, sizeof appended);
    // The style's text is added whole or not at all, leaving room for the terminator: after "12"
    // at most 23 characters fit.
    if (written > 0 && size_t(written) + std::strlen(appended) < sizeof text)
        std::strcat(text, appended);
    // The text starts half a string gap right of the grid and is centred on the first fret row.
    // DrawString takes VVPU, hence the division.
    const float x = float(g.o / 2 + g.X1 + style.rec.horzTextOff.Get()) / 64.0f;
    const float y =
        float(g.Y0 + style.rec.vertTextOff.Get() - (g.l + g.m) / 2 - ascent / 2) / 64.0f;
    context->DrawString(text, int32_t(std::strlen(text)), x, y);
}

}  // namespace

// Grid first, then the cells, then the barres, so that marks cover the lines. False means a barre
// didn't fit the instrument; the grid and cells are drawn by then.
bool Fretboard::Draw(int32_t x, int32_t y, const FretStyle& style, const FretInstrument& instrument,
                     float chordPercent, float percent) const
{
    (void)chordPercent;
    FretDrawState kept;
    // Both percentages multiply: 80 for the document and 50 from the caller give 40.
    float f = GetFretboardPercent() * percent / 100.0f;
    // Chords converted from learned chords carry a size of 0; nothing may
    // divide by it or pull the diagram to the page origin.
    if (!(f > 0.0f))
        f = 100.0f;
    GlobalGState.SetScale(GlobalGState.GetScale() * f / 100.0f, true, true);
    GlobalGState.SetFontScaling(GlobalGState.GetFontScaling() * f / 100.0f, false);
    // The scale now shrinks positions too, so they are enlarged to keep the diagram in place: 300
    // at 50 percent becomes 600.
    x = TruncateToInt32(double(x) * 100.0 / double(f) + 0.5);
    y = TruncateToInt32(double(y) * 100.0 / double(f) + 0.5);

    const FretGrid g = MakeFretGrid(*this, style, instrument, x, y);
    DrawFretGridLines(*this, style, g);

    SetDrawFont(style.GetFingNumFont());
    const REALISEDFONTMETRICS fingerMetrics = FretDrawMetrics();
    // One height serves all digits, so they share a baseline within a row. The finger font must be
    // current before its metrics are read.
    const int32_t fingerHeight = (fingerMetrics.ascent - fingerMetrics.descent) * 64;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const SCFretCell& cell = cells.GetItems()[i];
        const int32_t string = cell.String();
        const int32_t row = cell.Row();
        const int32_t cx = g.StringX(string);
        // Centre of the row; row 0 lies above the top line. With l 600 and m 40, row 2 is at Y0 -
        // 980, and a nut of 120 lowers it by another 80.
        int32_t cy = g.l / 2 + g.Y0 - row * (g.l + g.m);
        if (row != 0 && g.atNut)
            cy -= g.n - g.m;
        const uint16_t items = uint16_t(cell.cellFingItems & kFretDrawItemBits);
        if (items != 0)
            DrawFretCellMarks(style, g, items, row, cx, cy);
        const int32_t finger = cell.cellFingItems >> kFretCellFingerShift;
        if (finger != 0)
            DrawFretCellFinger(*this, style, g, items, finger, row, cx, cy, fingerHeight);
    }
    bool complete = true;
    for (int32_t i = 0; i < barres.GetCount() && complete; ++i)
        complete = DrawFretBarre(*this, style, g, barres.GetItems()[i]);
    // Away from the nut the number is needed to place the diagram; at the nut it shows only on
    // request.
    if (complete && (!g.atNut || (rec.fretFlags & kFretboardShowFretNum)))
        DrawFretNumber(*this, style, g);
    return complete;
}

void Fretboard::DrawFitted(const RECT& rect, const FretStyle& style, const FretInstrument& instrument,
                           bool highlight) const
{
    GState& state = GlobalGState;
    // Scale, font scaling, displacement and base are put back by hand at the end, so an early
    // return added between would leave them changed.
    const float savedScale = state.GetScale();
    float q = savedScale;
    const float fontScaling = state.GetFontScaling();
    const int32_t dx = state.GetHardDisplacementX();
    const int32_t dy = state.GetHardDisplacementY();
    const int32_t base = state.GetDeviceYBase();
    state.SetHardDisplacement(0, 0);
    state.SetDeviceYBase(0);

    const int32_t hr = rect.bottom - rect.top;
    const int32_t wr = rect.right - rect.left;
    const int32_t l = style.rec.fretGap.Get();
    const int32_t m = style.rec.fretWidth.Get();
    const int32_t o = style.rec.stringGap.Get();
    const int32_t t = style.rec.stringWidth.Get();
    const int32_t n = style.rec.nutWidth.Get();
    const int32_t strings = instrument.rec.noOfStrings;
    const double percent = double(GetFretboardPercent()) / 100.0;
    const int32_t w = RoundHalfAwayToInt32(double((strings - 1) * o + strings * t) * percent);
    // Two extra fret gaps leave room for the row above the grid and the one below it.
    const int32_t h = RoundHalfAwayToInt32(
        double(int32_t(rec.numFrets) * (l + m) + 2 * l + (IsNotAtNut() ? m : n)) * percent);
    auto setScale = [&state](float value) {
        state.SetScale(value, true, true);
        state.SetFontScaling(value, false);
    };
    bool grow = true;
    bool done = false;
    // Steps the scale until the height plus 8 device units fits. Once a step down was needed, grow
    // stays false; otherwise a height falling between two steps would make the loop swing back and
    // forth forever.
    while (!done && q > 1.0f && q < 1000.0f) {
        const int32_t u = state.Vvpu64ToDevY(h) + 8;
        if (hr < u) {
            q -= 1.0f;
            grow = false;
            setScale(q);
        } else if (u < hr && grow) {
            q += 1.0f;
            setScale(q);
        } else {
            done = true;
        }
    }
    done = false;
    // The width can only reduce the scale found for the height, so both fit afterwards unless the
    // scale reaches 1 first.
    while (!done && q > 1.0f) {
        if (wr < state.Vvpu64ToDevX(w) + 8) {
            q -= 1.0f;
            setScale(q);
        } else {
            done = true;
        }
    }
    // The origin is the middle of the grid's top edge, lowered to leave room for the marks of row
    // 0.
    state.SetHardDisplacement((rect.left + rect.right) / 2, rect.top + state.Vvpu64ToDevY(l) * 4 / 3 + 4);
    {
        DrawColorGuard colour;
        if (highlight && GetColorDisplay())
            SetDrawColor(kFretDrawHighlight);
        // Passing the handle offsets cancels their subtraction in MakeFretGrid. The document's
        // percentage is applied inside Draw, so 100 is passed here.
        Draw(style.rec.horzHandleOff.Get(), style.rec.vertHandleOff.Get(), style, instrument, 100.0f, 100.0f);
    }
    state.SetHardDisplacement(dx, dy);
    state.SetDeviceYBase(base);
    state.SetFontScaling(fontScaling, false);
    state.SetScale(savedScale, true, true);
}

// Replaces the board's contents with the sample before drawing it.
void Fretboard::BuildStylePreview(int32_t x, int32_t y, const FretStyle& style)
{
    const FretInstrument instrument;
    const uint16_t strings = instrument.rec.noOfStrings;
    Clear();
    rec.numFrets = style.rec.defNumFrets;
    rec.fretNum = kFretPreviewFretNum;
    rec.fretFlags = kFretboardShowFretNum;
    // Fingers below the grid, from the leftmost string on: with six strings, finger 1 is on string
    // 6 and finger 5 on string 2.
    for (int32_t i = 1; i <= kFretPreviewFingers; ++i)
        AddCell(uint16_t(strings - i + 1), uint16_t(rec.numFrets + 1), uint16_t(i), 0);
    // The same fingers again inside the grid, where the style's whiteout applies.
    for (int32_t i = 1; i <= kFretPreviewFingers; ++i)
        AddCell(uint16_t(strings - i + 1), 3, uint16_t(i), 0);
    AddCell(strings, 0, 0, kFretCellOpen);
    AddCell(uint16_t(strings - 1), 0, 0, kFretCellMuted);
    AddCell(strings, 2, 0, kFretCellDot);
    AddCell(uint16_t(strings - 1), 2, 0, kFretCellCustom);
    // A barre at 1 is drawn over row 2, the row of the dot and the custom mark.
    AddBarre(1, strings, 1);
    Draw(x, y, style, instrument, 100.0f, 100.0f);
}

// ---- Fret groups ---------------------------------------------------------------------

void FretGroup::UseStyle(uint16_t id)
{
    // The loaded style is kept between calls, so drawing many slots in one style loads it once. A
    // style changed under the same id is not read again here.
    if (id == styleId)
        return;
    style.Load(id);
    styleId = id;
}

void FretGroup::DrawForChord(int32_t x, int32_t y, const ChordAssign& chord, const KeySpec& keySpec)
{
    const int16_t slot = SlotOfChord(chord, keySpec);
    UseStyle(chord.fbStyleID);
    Slot(slot).Draw(x, y, style, instrument, float(chord.chPercent), float(chord.fbPercent));
}

void FretGroup::DrawForChordFitted(const RECT& rect, const ChordAssign& chord, const KeySpec& keySpec,
                                   bool highlight)
{
    const int16_t slot = SlotOfChord(chord, keySpec);
    UseStyle(chord.fbStyleID);
    Slot(slot).DrawFitted(rect, style, instrument, highlight);
}

void FretGroup::DrawSlotFitted(const RECT& rect, uint16_t id, int32_t slot)
{
    // A slot outside the group draws nothing and leaves the loaded style alone.
    if (slot < 0 || slot >= kFretGroupSlots)
        return;
    UseStyle(id);
    Slot(slot).DrawFitted(rect, style, instrument, slot == currentSlot);
}

void FretGroup::DrawCurrentSlot(uint16_t id)
{
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots)
        return;
    UseStyle(id);
    Slot(currentSlot).Draw(style.rec.horzHandleOff.Get(), style.rec.vertHandleOff.Get(), style, instrument, 100.0f,
                           100.0f);
}

// ---- The cell of chords without suffix ----------------------------------------------

void DrawNoSuffixCell(const RECT& rect, int32_t diagramGroup)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // Cleared texts matter: for any other group the middle line stays empty and still takes its
    // height.
    char texts[3][kNoSuffixCellTextSize] = {};
    LoadResString(kNoSuffixCellFirstId, texts[0], kNoSuffixCellTextSize);
    if (diagramGroup == kChordGroupUpperNoSuffix)
        LoadResString(kNoSuffixCellUpperId, texts[1], kNoSuffixCellTextSize);
    else if (diagramGroup == kChordGroupLowerNoSuffix)
        LoadResString(kNoSuffixCellLowerId, texts[1], kNoSuffixCellTextSize);
    LoadResString(kNoSuffixCellLastId, texts[2], kNoSuffixCellTextSize);

    GState& state = GlobalGState;
    const int32_t maxW = state.DevToVvpuX(rect.right - rect.left - 8);
    const int32_t maxH = state.DevToVvpuY(rect.bottom - rect.top - 8);
    const float cx = float(state.DevToVvpuX(rect.right - rect.left)) / 2.0f;
    FONTSPEC saved{};
    saved.SaveCurrent();
    FONTSPEC font{};
    font.SetFromDefault(kNoSuffixCellFontEntry);
    float widths[3] = {};
    int32_t lineHeight = 0;
    // Lowers the size a point at a time until three lines and every width fit. With maxH 60, a
    // line height of 24 needs 72 and fails, while 19 needs 57 and fits.
    for (;;) {
        SetDrawFont(font);
        lineHeight = FretDrawMetrics().lineHeight;
        bool fits = 3 * lineHeight < maxH;
        for (int32_t i = 0; i < 3; ++i) {
            // Measured even after a misfit, because the widths of the last round centre the lines
            // below.
            widths[i] = context->DrawString(texts[i], int32_t(std::strlen(texts[i])), 0.0f, 0.0f, true);
            fits = fits && widths[i] < float(maxW);
        }
        // A cell too small for any size ends at 1 point rather than looping.
        if (fits || font.size <= 1)
            break;
        --font.size;
    }
    const int32_t dx = state.GetHardDisplacementX();
    const int32_t dy = state.GetHardDisplacementY();
    const int32_t base = state.GetDeviceYBase();
    state.SetHardDisplacement(rect.left + 4, rect.top + 4);
    state.SetDeviceYBase(0);
    // Y grows upward from the top of the cell, so the baselines lie at -1, -2 and -3 line heights.
    for (int32_t i = 0; i < 3; ++i)
        context->DrawString(texts[i], int32_t(std::strlen(texts[i])), cx - widths[i] / 2.0f,
                            float(-(i + 1) * lineHeight));
    state.SetHardDisplacement(dx, dy);
    state.SetDeviceYBase(base);
    saved.RestoreCurrent();
}
