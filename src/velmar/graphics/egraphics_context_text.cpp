// Character and string operations of every graphics context, with the
// hidden-text colour rule: hidden text (font effects bit 0x80) is drawn
// lightened by the hidden-text shade on the screen and left out elsewhere.
#include <algorithm>
#include <cmath>
#include <vector>

#include "velmar/records/notehead_options.h"
#include "velmar/settings/hidden_text_shade.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/util/engine_math.h"
#include "win32/winbase.h"

namespace {

// The default-font table entry whose font the cached symbol width is
// measured in.

bool OnScreen()
{
    return (GlobalGState.outputKind & kOutputScreen) != 0;
}

// Keeps the drawing colour of the start and, for hidden text on the screen,
// draws in it lightened; the kept colour comes back at the end.
class HiddenTextColour {
public:
    // The present drawing colour is read before anything changes it, and the destructor puts it
    // back. An object of this class must therefore live exactly as long as the drawing call it
    // covers. Without hidden text the colour is not altered, only written back at the end.
    explicit HiddenTextColour(bool hidden)
    {
        GetDrawColor(&kept);
        if (hidden)
            SetDrawColor(LightenColor(kept, GetHiddenTextShade()));
    }
    ~HiddenTextColour() { SetDrawColor(kept); }
    HiddenTextColour(const HiddenTextColour&) = delete;
    HiddenTextColour& operator=(const HiddenTextColour&) = delete;

private:
    COLORREF kept = 0;
};

int32_t Times64(double value)
{
    // Converts to 64ths of a unit, ties going away from zero: 2.5 becomes 160.
    return RoundHalfAwayToInt32(value * 64.0);
}

}  // namespace

bool EGraphicsContext::IsHiddenText() const
{
    return (fontState.font.effects & kFontEffectHidden) != 0;
}

bool EGraphicsContext::SkipsHiddenText() const
{
    // Hidden text that is not bound for the screen takes no room as well as leaving no mark: the
    // callers below answer their start position or a width of 0, so following text closes up.
    return IsHiddenText() && !OnScreen();
}

// Answers the x after the character. With draw false the position only advances by the width and
// DrawChar is not called. With draw true the graphics state may still restrict the call to
// measuring, through the flag passed on.
float EGraphicsContext::DrawCharColored(uint32_t character, float x, float y, bool draw, int32_t alignMode,
                                        float alignWidth)
{
    if (character == 0)
        return x;
    // This may come before the hidden-text test because GetCharWidth makes the same test itself;
    // both paths answer x unchanged for text that is left out.
    if (!draw)
        return x + GetCharWidth(character);
    if (SkipsHiddenText())
        return x;
    HiddenTextColour colour(IsHiddenText());
    return DrawChar(character, x, y, GlobalGState.measureOnly != 0, alignMode, alignWidth);
}

int32_t EGraphicsContext::DrawCharColoredInt(uint32_t character, int32_t x, int32_t y, bool measureOnly)
{
    return RoundHalfAwayToInt32(double(DrawCharColored(character, float(x), float(y), !measureOnly, 0, 0.0f)));
}

// Puts the hidden-text rule in front of CharWidth, the slot a context overrides. Code that needs
// the width of a character even when it is left out has to call CharWidth directly, as
// GetCharBounds does.
float EGraphicsContext::GetCharWidth(uint32_t character)
{
    if (character == 0 || SkipsHiddenText())
        return 0.0f;
    return CharWidth(character);
}

int32_t EGraphicsContext::CharWidthVVPU64(uint32_t character)
{
    return Times64(double(GetCharWidth(character)));
}

int32_t EGraphicsContext::DrawCharVVPU64(uint32_t character, int32_t x, int32_t y, bool noDraw, int32_t alignMode,
                                         int32_t alignWidth)
{
    // Position and alignment width arrive in 64ths, so an x of 96 is drawn at 1.5; the end
    // position goes back through Times64.
    const float after = DrawCharColored(character, float(x) / 64.0f, float(y) / 64.0f, !noDraw, alignMode,
                                        float(alignWidth) / 64.0f);
    return Times64(double(after));
}

DPOINT EGraphicsContext::DrawCharAtPointColored(uint32_t character, const DPOINT& point, int32_t angle,
                                                bool measureOnly)
{
    if (character == 0 || SkipsHiddenText())
        return point;
    HiddenTextColour colour(IsHiddenText());
    return DrawCharAtPoint(character, point, angle, measureOnly || GlobalGState.measureOnly != 0);
}

float EGraphicsContext::DrawString(const char* text, int32_t length, float x, float y, bool measureOnly,
                                   int32_t encoding, float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                   int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray)
{
    if (!text || length <= 0 || SkipsHiddenText())
        return x;
    HiddenTextColour colour(IsHiddenText());
    return DoDrawString(text, length, x, y, 0, measureOnly, encoding, nullptr, letterSpacing, wordSpacing, hitTest,
                        hitX, hitIndex, boundsWhenMeasuring, noAdvanceArray);
}

float EGraphicsContext::DrawStringW(const WCHAR* text, int32_t count, float x, float y, bool measureOnly, int32_t mode,
                                    float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                    int32_t* hitIndex, bool boundsWhenMeasuring)
{
    if (!text || count <= 0 || SkipsHiddenText())
        return x;
    HiddenTextColour colour(IsHiddenText());
    return DoDrawStringW(text, count, x, y, 0, measureOnly, mode, nullptr, letterSpacing, wordSpacing, hitTest, hitX,
                         hitIndex, boundsWhenMeasuring);
}

DPOINT EGraphicsContext::DrawStringWAtPointColored(const WCHAR* text, int32_t count, const DPOINT& point,
                                                   int32_t angle, bool draw, int32_t mode, float* widthOut,
                                                   float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                   int32_t* hitIndex)
{
    if (!text || count <= 0 || SkipsHiddenText())
        return point;
    const bool measureOnly = GlobalGState.measureOnly != 0 || !draw;
    // Declared outside the block so that the end point outlives the colour object, which restores
    // the drawing colour before the bounds are grown.
    DPOINT after;
    {
        HiddenTextColour colour(IsHiddenText());
        after = DrawStringWAtPoint(text, count, point, angle, measureOnly, mode, widthOut, letterSpacing,
                                   wordSpacing, hitTest, hitX, hitIndex);
    }
    // The angle can move the end point in any direction, so both axes are sorted. The order is
    // top, left, bottom, right with y growing upward: from (10, 20) to (4, 50) gives 50, 4, 20,
    // 10.
    if (measureOnly)
        GrowDrawBounds(float(std::max(point.y, after.y)), float(std::min(point.x, after.x)),
                       float(std::min(point.y, after.y)), float(std::max(point.x, after.x)));
    return after;
}

void EGraphicsContext::DrawStringInRect(const char* text, int32_t length, const FRECT& rect, int32_t horizontal,
                                        int32_t vertical, int32_t truncate, int32_t flag)
{
    if (!text || length <= 0)
        return;
    const UINT codePage = fontState.codePage ? UINT(fontState.codePage) : UINT(CP_ACP);
    // The call without a buffer only answers the number of 16-bit units needed. As the length is
    // given explicitly, no terminator is counted; the extra zeroed element above that count
    // supplies one.
    const int wideLength = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (wideLength <= 0)
        return;
    std::vector<WCHAR> wide(size_t(wideLength) + 1, 0);
    MultiByteToWideChar(codePage, 0, text, length, wide.data(), wideLength);
    DrawStringWInRect(wide.data(), wideLength, rect, horizontal, vertical, truncate, flag);
}

void EGraphicsContext::DrawStringWInRect(const WCHAR* text, int32_t count, const FRECT& rect, int32_t horizontal,
                                         int32_t vertical, int32_t truncate, int32_t)
{
    if (!text || count <= 0)
        return;
    const REALISEDFONTMETRICS* metrics = GetRealizedFont();
    const float ascent = metrics ? float(metrics->ascent) : 0.0f;
    const float descent = metrics ? float(metrics->descent) : 0.0f;
    float y = rect.top;
    // Picks the baseline, with y growing upward. Mode 1 hangs the ascent from the top edge, mode 3
    // rests the descent on the bottom edge, and any value outside 1 to 3 puts the baseline on the
    // top edge itself.
    switch (vertical) {
    case 1:
        y = rect.top - ascent;
        break;
    case 2:
        // Half the spare height goes above the text. With top 100, bottom 60, ascent 12 and
        // descent 4, the spare is 24 and the baseline 100 - 12 - 12 = 76, so the text fills 88
        // down to 72.
        y = rect.top - ((rect.top - rect.bottom) - (ascent + descent)) / 2.0f - ascent;
        break;
    case 3:
        y = rect.bottom + descent;
        break;
    default:
        break;
    }
    float width = 0.0f;
    // Measured from x = 0, so the end position is the width. Left-aligned text without truncation
    // skips this, and the 0 left in width is then not used.
    if (horizontal != 0 || truncate != 0)
        width = DrawStringW(text, count, 0.0f, y, true) - 0.0f;
    float x = rect.left;
    if (horizontal == 1)
        x = (rect.left + rect.right - width) / 2.0f;
    else if (horizontal == 2)
        x = rect.right - width;
    const float available = rect.right - rect.left;
    if (truncate != 1 || width <= available) {
        DrawStringW(text, count, x, y);
        return;
    }
    // Shorten before the three dots until the text fits.
    std::vector<WCHAR> shortened(text, text + count);
    shortened.insert(shortened.end(), {WCHAR('.'), WCHAR('.'), WCHAR('.')});
    int32_t kept = count;
    // kept counts the original characters still in front of the dots, so index kept - 1 is the
    // last of them. "Allegro" loses its "o" at index 6 first, giving "Allegr...". The whole string
    // is measured again after each removal.
    while (kept > 0 && DrawStringW(shortened.data(), int32_t(shortened.size()), 0.0f, y, true) > available) {
        shortened.erase(shortened.begin() + (kept - 1));
        --kept;
    }
    if (kept == 0)
        return;  // nothing of the text is left: nothing is drawn
    DrawStringW(shortened.data(), int32_t(shortened.size()), x, y);
}

void EGraphicsContext::GetCharBounds(FRECT& out, uint32_t character, float x, float y)
{
    RealizeFont();
    DrawBounds frame;
    // The frame opened here collects the box grown below and is closed by EndDrawBounds; a return
    // added between the two would leave it open.
    frame.Begin(0);
    FontCharAnnotation entry;
    GetFontAnnotations().GetCharAnnotationByFontId(fontState.font.fontId, character, &entry,
                                                   fontState.annotationIndex);
    // The adjustments must be scaled to the current point size before they are added to metrics of
    // the realised font.
    entry.ScaleToPointSize(fontState.PointSizeHundredths());
    const REALISEDFONTMETRICS* metrics = GetRealizedFont();
    const float ascent = metrics ? float(metrics->ascent) : 0.0f;
    const float descent = metrics ? float(metrics->descent) : 0.0f;
    const float advance = CharWidth(character);
    // Each side of the ascent, descent and advance box is moved by its own adjustment in 64ths.
    // With y 100, ascent 12 and a scaled topAdjust of 32, the top is 112.5.
    GrowDrawBounds(y + ascent + float(entry.topAdjust) / 64.0f, x + float(entry.leftAdjust) / 64.0f,
                   y - descent + float(entry.bottomAdjust) / 64.0f, x + advance + float(entry.rightAdjust) / 64.0f);
    EndDrawBounds(frame, true);
    frame.GetFloatRect(out);
    out.Scale(100.0f, GlobalGState.uniformScale);
}
