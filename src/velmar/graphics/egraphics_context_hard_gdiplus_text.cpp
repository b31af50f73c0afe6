// Text drawing of the screen context. Characters are measured with the
// font's design metrics and drawn with GDI on the device context the top
// graphics object lends out, at positions the context computes itself: the
// device context is in baseline alignment, so a text position is the origin
// of the first character on its baseline.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/graphics/string_advances.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace {

constexpr int32_t kGdipTextUtf8 = 2;
// Passed with every text call; without options it has no effect.
constexpr RECT kGdipTextNoClip{-16384, -16384, 16383, 16383};

bool GdipTextNearZero(float value)
{
    return std::fabs(value) < kGraphicsFloatTolerance;
}

// The byte of the program's code page for a Unicode character of the first
// 256; '?' when it has none.
uint8_t AnsiByteOfUnicode(uint32_t codePoint)
{
    const WCHAR unit = WCHAR(codePoint);
    char byte = '?';
    if (codePoint > 0xFFFF || WideCharToMultiByte(CP_ACP, 0, &unit, 1, &byte, 1, nullptr, nullptr) != 1)
        return uint8_t('?');
    return uint8_t(byte);
}

// The design metrics of the context's current font.
class GdipTextFontWidths : public DesignWidthSource {
public:
    explicit GdipTextFontWidths(EGraphicsContextHardGDIplus& context) : context_(context) {}
    int32_t Advance(uint16_t character) override { return context_.CharWidthOnDevice(character); }
    // The realised font is measured by Unicode above the first 256 codes.
    int32_t AdvanceOfUnicode(uint32_t codePoint) override
    {
        return codePoint < 0x80 || (codePoint >= 0x100 && codePoint <= 0xFFFF)
                   ? context_.CharWidthOnDevice(uint16_t(codePoint))
                   : context_.CharWidthOnDevice(uint16_t(AnsiByteOfUnicode(codePoint)));
    }
    bool HasKerning() override { return context_.fontState.designMetrics.kerning.count > 0; }
    int32_t Kerning(uint16_t first, uint16_t second) override
    {
        return context_.fontState.designMetrics.kerning.GetKernAmount(first, second);
    }

private:
    EGraphicsContextHardGDIplus& context_;
};

// Draws in the current drawing colour with the realised font on the lent
// device context, and gives its text colour back afterwards.
class GdipTextOnDevice {
public:
    GdipTextOnDevice(GpGraphics* graphics, HFONT font) : lent_(graphics)
    {
        if (!lent_.get())
            return;
        if (font)
            SelectObject(lent_.get(), font);
        COLORREF colour = 0;
        GetDrawColor(&colour);
        kept_ = SetTextColor(lent_.get(), colour);
    }
    ~GdipTextOnDevice()
    {
        if (lent_.get())
            SetTextColor(lent_.get(), kept_);
    }
    GdipTextOnDevice(const GdipTextOnDevice&) = delete;
    GdipTextOnDevice& operator=(const GdipTextOnDevice&) = delete;

    HDC dc() const { return lent_.get(); }

private:
    StvLentGraphicsDC lent_;
    COLORREF kept_ = 0;
};

}  // namespace

// ---- Single characters -----------------------------------------------------

// A font without design size answers 0 rather than dividing by it.
float EGraphicsContextHardGDIplus::DrawCharCore(uint16_t character, int32_t x, int32_t y, int32_t angle,
                                                bool measureOnly)
{
    if (character == 0)
        return 0.0f;
    fontState.angle = angle;
    RealizeFont();
    const int32_t designEm = fontState.DesignEmHundredths();
    if (designEm == 0)
        return 0.0f;
    const float advance =
        float(double(fontState.PointSizeHundredths()) * double(CharWidthOnDevice(character)) / double(designEm));
    if (!measureOnly && GetTopGraphics()) {
        // The low byte, then the high byte of a double-byte character; a low
        // byte of 0 draws nothing.
        char bytes[2];
        int count = 0;
        if ((character & 0xFF) != 0) {
            bytes[count++] = char(character & 0xFF);
            if (character >= 256 && character <= 65279)
                bytes[count++] = char(character >> 8);
        }
        GdipTextOnDevice device(GetTopGraphics(), fontState.sizeMetrics.font);
        if (device.dc() && count > 0)
            ExtTextOutA(device.dc(), x, y, 0, &kGdipTextNoClip, bytes, UINT(count), nullptr);
    }
    return advance;
}

float EGraphicsContextHardGDIplus::DeviceChar(uint16_t character, float x, float y, float extent, int32_t alignMode,
                                              bool measureOnly)
{
    const GState& gs = GlobalGState;
    int32_t dx = RoundHalfAwayToInt32(gs.VvpuToDevXf(x)) + gs.xDisplacement;
    const int32_t dy = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(gs.VvpuToDevYf(y));
    if (!GdipTextNearZero(extent)) {
        if (alignMode == 2)
            dx -= RoundHalfAwayToInt32(gs.VvpuToDevXf(extent)) / 2;
        else if (alignMode == 4)
            dx -= std::max(RoundHalfAwayToInt32(extent), 1);  // the extent as it is, not converted
    }
    const float advance = DrawCharCore(character, dx, dy, 0, measureOnly);
    return gs.DevToVvpuXf(float(dx - gs.xDisplacement) + advance);
}

int32_t EGraphicsContextHardGDIplus::DeviceTextOut(uint16_t character, int32_t x, int32_t y, bool measureOnly)
{
    const GState& gs = GlobalGState;
    const float advance = DrawCharCore(character, x + gs.xDisplacement, gs.yBase - y + gs.yDisplacement, 0, measureOnly);
    return x + RoundHalfAwayToInt32(advance);
}

DPOINT EGraphicsContextHardGDIplus::DeviceCharMetrics(uint16_t character, const DPOINT& point, int32_t angle,
                                                      bool measureOnly)
{
    const GState& gs = GlobalGState;
    const int32_t dx = RoundHalfAwayToInt32(gs.VvpuToDevXf(float(point.x))) + gs.xDisplacement;
    const int32_t dy = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(gs.VvpuToDevYf(float(point.y)));
    const float advance = gs.DevToVvpuXf(DrawCharCore(character, dx, dy, angle, measureOnly));
    EPointD along{};
    EANGLE::FromRaw(angle).VectorOfLength(&along, double(advance));
    return DPOINT{point.x + along.x, point.y + along.y};
}

// ---- Strings ----------------------------------------------------------------

float EGraphicsContextHardGDIplus::DeviceString(const char* text, int32_t length, float x, float y, int32_t angle,
                                                bool measureOnly, int32_t encoding, float* widthOut,
                                                float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray)
{
    if (widthOut)
        *widthOut = 0.0f;
    if (!text || length <= 0)
        return x;
    if (hitTest) {
        if (hitIndex)
            *hitIndex = -1;
        if (hitX < x)
            return x;
    }
    TextAdvanceBuffer buffer(length + 1);
    int32_t* advances = buffer.data();
    if (!advances)
        return x;

    // Asked before the font is realised: the answer may realise the face
    // on its own the first time.
    const bool utf8 = encoding == kGdipTextUtf8;
    const bool doubleByte = !utf8 && IsDBCSFont(fontState.font.fontId);
    fontState.angle = angle;
    RealizeFont();
    const GState& gs = GlobalGState;
    const bool draw = !measureOnly && !gs.measureOnly;
    // A font without design size answers the start rather than dividing by it.
    const int32_t designEm = fontState.DesignEmHundredths();
    const int32_t size100 = fontState.PointSizeHundredths();
    if (designEm == 0 || size100 == 0)
        return x;
    const double ratio = double(designEm) / double(size100);
    const double inverse = double(size100) / double(designEm);
    const int32_t charExtra = RoundHalfAwayToInt32(gs.VvpuToDevXf(float(double(letterSpacing) * ratio)));
    const int32_t wordExtra = RoundHalfAwayToInt32(gs.VvpuToDevXf(float(double(wordSpacing) * ratio)));

    GdipTextFontWidths widths(*this);
    const int64_t total = ComputeDesignAdvances(text, length, fontState.font.fontId, doubleByte, utf8, widths,
                                                charExtra, wordExtra, advances);
    const int32_t dx = RoundHalfAwayToInt32(gs.VvpuToDevXf(x)) + gs.xDisplacement;
    const int32_t dy = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(gs.VvpuToDevYf(y));

    const bool wantBounds = (!measureOnly || boundsWhenMeasuring) && IsDrawBoundsActive();
    if (hitTest) {
        const int32_t target = RoundHalfAwayToInt32(gs.VvpuToDevXf(float(double(hitX - x) * ratio))) + dx;
        const int32_t hit = HitIndexOfAdvances(advances, length, dx, target);
        if (hitIndex)
            *hitIndex = hit;
        // The character boxes are laid out in device pixels.
        if (wantBounds)
            ConvertAdvancesToDevice(advances, length, inverse);
    } else {
        ConvertAdvancesToDevice(advances, length, inverse);
        if (draw && GetTopGraphics()) {
            GdipTextOnDevice device(GetTopGraphics(), fontState.sizeMetrics.font);
            if (device.dc()) {
                if (utf8) {
                    // Unicode text is placed by the device; its width still
                    // counts the spacing. Only the given bytes are read.
                    const int bytes = int(strnlen(text, size_t(length)));
                    const int units = MultiByteToWideChar(CP_UTF8, 0, text, bytes, nullptr, 0);
                    std::u16string wide(size_t(units > 0 ? units : 0), u'\0');
                    if (units > 0)
                        MultiByteToWideChar(CP_UTF8, 0, text, bytes, wide.data(), units);
                    ExtTextOutW(device.dc(), dx, dy, 0, &kGdipTextNoClip, wide.c_str(), UINT(wide.size()), nullptr);
                } else {
                    ExtTextOutA(device.dc(), dx, dy, 0, &kGdipTextNoClip, text, UINT(length),
                                noAdvanceArray ? nullptr : advances);
                }
            }
        }
    }

    const float width = float(double(gs.DevToVvpuXf(float(total))) * inverse);
    if (widthOut)
        *widthOut = width;
    if (wantBounds)
        GrowStringCharBounds(text, length, x, y, advances);
    return x + width;
}

void EGraphicsContextHardGDIplus::GrowStringCharBounds(const char* text, int32_t length, float x, float y,
                                                       const int32_t* advances)
{
    const GState& gs = GlobalGState;
    float running = x;
    for (int32_t i = 0; i < length && text[i] != 0; ++i) {
        const float advance = gs.DevToVvpuXf(float(advances[i]));
        if (!GrowCharAnnotationBounds(fontState, uint8_t(text[i]), running, y, advance))
            return;
        running += advance;
    }
}
