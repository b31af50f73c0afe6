// The GDI context's text: characters at a page point, at device
// coordinates or along a direction, and byte strings with letter and word
// spacing, kerning, hit testing and glyph bounds. Widths are taken at the
// face's design size and scaled to the realised point size; the text is
// written at the baseline in the wanted text colour.
#include <cstring>
#include <new>
#include <string>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_hard_gdi.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "velmar/graphics/double_byte_fonts.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

namespace {

// Strings shorter than this many bytes take their advances from a fixed buffer.
constexpr int32_t kGdiFixedAdvances = 256;
constexpr int32_t kGdiEncodingUtf8 = 2;
constexpr uint16_t kGdiSpace = 32;

// The per-string advance array: count + 1 zeroed entries, fixed storage
// while that fits, else the heap; null data when the heap refuses.
class GdiAdvanceArray {
public:
    explicit GdiAdvanceArray(int32_t count)
    {
        // Counted in 64 bits so that the largest count does not overflow when one is added.
        // Strings of up to 255 bytes use the fixed storage; 256 bytes need 257 entries and go to
        // the heap.
        const int64_t entries = int64_t(count) + 1;
        if (entries <= kGdiFixedAdvances) {
            data = fixed;
        } else {
            data = new (std::nothrow) INT[size_t(entries)];
            onHeap = data != nullptr;
        }
        if (data)
            std::memset(data, 0, sizeof(INT) * size_t(entries));
    }
    ~GdiAdvanceArray()
    {
        if (onHeap)
            delete[] data;
    }
    // The data pointer may point into the object itself, so a copy would refer to the storage of
    // another object or free the same heap block twice.
    GdiAdvanceArray(const GdiAdvanceArray&) = delete;
    GdiAdvanceArray& operator=(const GdiAdvanceArray&) = delete;

    bool IsAllocated() const { return onHeap; }

    INT* data = nullptr;

private:
    INT fixed[kGdiFixedAdvances];
    bool onHeap = false;
};

}  // namespace

// Shared by all contexts and overwritten by each DeviceString call that gets as far as its advance
// array. It is false when the heap refused the array.
bool EGraphicsContextHardGDI::lastStringOnHeap = false;

// Takes final device coordinates and returns the advance in device units, not rounded, so callers
// can round once at the end. Measuring realises the font too and leaves the angle set.
float EGraphicsContextHardGDI::DrawCharacter(uint16_t character, int32_t x, int32_t y, int32_t angle,
                                             bool measureOnly)
{
    if (character == 0 || !HasDevice())
        return 0.0f;
    fontState.angle = angle;
    RealizeFont();
    const int32_t width = CharWidthOnDevice(character);
    const int32_t design = fontState.DesignEmHundredths();
    // A face without a design size has nothing to scale by.
    if (design == 0)
        return 0.0f;
    // For example, a width of 500 at design size 20000 gives 25 at a point size of 1000, both
    // sizes in hundredths.
    const float advance = float(fontState.PointSizeHundredths()) * float(width) / float(design);
    if (measureOnly)
        return advance;
    char bytes[3];
    const int n = WriteTextChar(character, bytes);
    if (n > 0) {
        deviceContext.RealizeTextColor();
        deviceContext.ExtTextOut(x, y, 0, nullptr, bytes, UINT(n), nullptr);
    }
    return advance;
}

float EGraphicsContextHardGDI::DeviceChar(uint16_t character, float x, float y, float alignWidth, int32_t alignMode,
                                          bool measureOnly)
{
    const GState& gs = GlobalGState;
    int32_t X = RoundHalfAwayToInt32(double(gs.VvpuToDevXf(x))) + gs.xDisplacement;
    const int32_t Y = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(double(gs.VvpuToDevYf(y)));
    // Mode 2 moves the character left by the given width, by one pixel at least, so a tiny width
    // still has an effect.
    if (alignWidth != 0.0f && alignMode == 2)
        X -= std::max(1, RoundHalfAwayToInt32(double(gs.VvpuToDevXf(alignWidth))));
    const float advance = DrawCharacter(character, X, Y, 0, measureOnly);
    // The page x where the next character would start. It is measured from the shifted and rounded
    // X, with the displacement taken off again before the conversion.
    return gs.DevToVvpuXf(float(X - gs.xDisplacement) + advance);
}

// Here x and y are device units before displacement and flip, with y growing upwards. The result
// is the next x in the same units, so it can be passed straight back in.
int32_t EGraphicsContextHardGDI::DeviceTextOut(uint16_t character, int32_t x, int32_t y, bool measureOnly)
{
    const GState& gs = GlobalGState;
    const int32_t X = x + gs.xDisplacement;
    const int32_t Y = gs.yBase + gs.yDisplacement - y;
    const float advance = DrawCharacter(character, X, Y, 0, measureOnly);
    return RoundHalfAwayToInt32(double(advance)) + X - gs.xDisplacement;
}

DPOINT EGraphicsContextHardGDI::DeviceCharMetrics(uint16_t character, const DPOINT& point, int32_t angle,
                                                  bool measureOnly)
{
    const GState& gs = GlobalGState;
    const int32_t X = RoundHalfAwayToInt32(gs.VvpuToDevXd(point.x)) + gs.xDisplacement;
    const int32_t Y = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(gs.VvpuToDevYd(point.y));
    const float advance = DrawCharacter(character, X, Y, angle, measureOnly);
    // The advance is laid out along the text direction and added to the page point as it was
    // given, so the rounding of X and Y does not enter the result.
    EPointD along;
    EANGLE::FromRaw(angle).VectorOfLength(&along, double(gs.DevToVvpuXf(advance)));
    return DPOINT{point.x + along.x, point.y + along.y};
}

float EGraphicsContextHardGDI::DeviceString(const char* text, int32_t count, float x, float y, int32_t angle,
                                            bool measureOnly, int32_t encoding, float* widthOut,
                                            float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                            int32_t* hitIndex, bool boundsWhenMeasuring, bool)
{
    // Cleared first, so each early return below leaves a width of zero and returns x unchanged.
    if (widthOut)
        *widthOut = 0.0f;
    if (!text || count <= 0)
        return x;
    // An index of -1 means the position lies left of the string. It also remains if a later check
    // returns before the hit test is reached.
    if (hitTest) {
        if (hitIndex)
            *hitIndex = -1;
        if (x > hitX)
            return x;
    }
    if (!HasDevice())
        return x;
    GdiAdvanceArray advances(count);
    lastStringOnHeap = advances.IsAllocated();
    if (!advances.data)
        return x;
    INT* adv = advances.data;

    fontState.angle = angle;
    RealizeFont();
    const bool draw = !measureOnly && !GlobalGState.measureOnly;
    const KERNPAIRS& kerning = fontState.designMetrics.kerning;
    const int32_t design = fontState.DesignEmHundredths();
    const int32_t requested = fontState.PointSizeHundredths();
    // Both sizes serve as divisors in the two ratios below.
    if (design == 0 || requested == 0)
        return x;
    const GState& gs = GlobalGState;
    const double ratio = double(design) / double(requested);
    const double inverse = double(requested) / double(design);
    // Spacing is scaled up to design units so that it can be added to the glyph widths. With
    // design 20000 and requested 1000 the ratio is 20: a spacing of 2 device units becomes 40 here
    // and returns to 2 in the final scaling.
    const int32_t ls = RoundHalfAwayToInt32(double(gs.VvpuToDevXf(float(double(letterSpacing) * ratio))));
    const int32_t ws = RoundHalfAwayToInt32(double(gs.VvpuToDevXf(float(double(wordSpacing) * ratio))));
    const int16_t fontId = fontState.font.fontId;
    const bool doubleByte = IsDBCSFont(fontId);
    const unsigned codePage = doubleByte ? GetFontCodePage(fontId) : 0;

    // Widths in design units.
    int64_t extra = 0;
    int64_t total = 0;
    uint16_t previous = 0;
    bool leading = true;
    for (int32_t i = 0; i < count;) {
        const uint8_t lead = uint8_t(text[i]);
        int32_t next = i + 1;
        uint16_t character = lead;
        // The advance array has one entry per byte. A double-byte character puts its width on the
        // lead byte and zero on the trail byte. A lead byte that ends the string has no partner
        // and is treated as a single character.
        if (doubleByte && i + 1 < count && IsDBCSLeadByteEx(codePage, lead)) {
            character = uint16_t(lead | (uint16_t(uint8_t(text[i + 1])) << 8));
            next = i + 2;
        }
        const int32_t w = CharWidthOnDevice(character);
        adv[i] = w + ls;
        total += w;
        extra += ls;
        if (kerning.count > 0 && previous != 0) {
            const int32_t k = kerning.GetKernAmount(previous, character);
            if (k != 0) {
                // Kerning changes the room after the previous character, so it goes on the entry
                // before this one. That entry exists, because previous is still 0 at the first
                // character.
                adv[i - 1] += k;
                extra += k;
            }
        }
        previous = character;
        if (character != kGdiSpace) {
            // Spaces before the first other character get no word spacing.
            leading = false;
        } else if (!leading && ws != 0) {
            adv[i] += ws;
            extra += ws;
        }
        for (int32_t t = i + 1; t < next; ++t)
            adv[t] = 0;
        i = next;
    }
    // No letter spacing after the last character, no word spacing on
    // trailing spaces.
    adv[count - 1] -= ls;
    extra -= ls;
    // Takes back what the loop gave to the spaces at the end. The leading flag keeps a string made
    // up of spaces out of this, as its spaces were given nothing.
    if (ws != 0 && previous == kGdiSpace && !leading) {
        for (int32_t k = count - 1; k >= 0 && uint8_t(text[k]) == kGdiSpace; --k) {
            adv[k] -= ws;
            extra -= ws;
        }
    }
    total += extra;

    const int32_t X = RoundHalfAwayToInt32(double(gs.VvpuToDevXf(x))) + gs.xDisplacement;
    const int32_t Y = gs.yBase + gs.yDisplacement - RoundHalfAwayToInt32(double(gs.VvpuToDevYf(y)));
    if (hitTest) {
        // The advances are still in design units, so the distance from x is scaled up to match
        // them. This must happen before the loop below turns them into device units.
        const int32_t target =
            RoundHalfAwayToInt32(double(gs.VvpuToDevXf(float(double(hitX - x) * ratio)))) + X;
        int32_t hit = count;
        int32_t left = X;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t right = left + adv[k];
            // The boundary is the middle of each entry. With advances 200 and 300 from 0, a target
            // of 90 gives index 0, 120 gives 1, and 600 lies past both middles and gives the
            // count.
            if (target < (left + right) / 2) {
                hit = k;
                break;
            }
            left = right;
        }
        if (hitIndex)
            *hitIndex = hit;
    }
    // Design units to device units from the running sum, so that rounding
    // does not add up along the string.
    int64_t running = 0;
    int32_t placed = 0;
    for (int32_t k = 0; k < count; ++k) {
        running += adv[k];
        // With a factor of 0.5 and four advances of 3, the sums 1.5, 3, 4.5 and 6 round to 2, 3, 5
        // and 6, which gives 2, 1, 2, 1. Rounding each alone would give 2 four times, 8 in place
        // of 6.
        const int32_t n = RoundHalfAwayToInt32(double(running) * inverse);
        adv[k] = n - placed;
        placed = n;
    }
    if (!hitTest && draw) {
        deviceContext.RealizeTextColor();
        if (encoding == kGdiEncodingUtf8) {
            // UTF-8 text up to its end within the count, spaced by the device.
            const std::u16string wide = StvUtf8ToUtf16(std::string_view(text, strnlen(text, size_t(count))));
            ExtTextOutW(GetDeviceHandle(), X, Y, 0, nullptr, reinterpret_cast<LPCWSTR>(wide.c_str()),
                        UINT(wide.size()), nullptr);
        } else {
            deviceContext.ExtTextOut(X, Y, 0, nullptr, text, UINT(count), adv);
        }
    }
    // Taken from the unrounded design total, so it can differ by a fraction from the sum of the
    // placed pixel advances.
    const float width = float(double(gs.DevToVvpuXf(float(total))) * inverse);

    if ((!measureOnly || boundsWhenMeasuring) && IsDrawBoundsActive()) {
        const REALISEDFONTMETRICS* metrics = GetRealizedFont();
        const float ascent = metrics ? float(metrics->ascent) : 0.0f;
        const float descent = metrics ? float(metrics->descent) : 0.0f;
        const int32_t annotation = fontState.GetAnnotationIndex();
        const bool underlined = (fontState.GetRealisedKey().effects & kFontEffectUnderline) != 0;
        float penX = x;
        // The box grows glyph by glyph from the font's annotations. With a negative annotation
        // index the loop does not run, and a zero byte ends it early.
        for (int32_t k = 0; annotation >= 0 && k < count && text[k] != 0; ++k) {
            FontCharAnnotation entry;
            GetFontAnnotations().GetCharAnnotationByFontId(fontId, uint8_t(text[k]), &entry, annotation);
            entry.ScaleToPointSize(fontState.PointSizeHundredths());
            float top = float(entry.topAdjust) / 64.0f;
            float bottom = float(entry.bottomAdjust) / 64.0f;
            float right = float(entry.rightAdjust) / 64.0f;
            float left = float(entry.leftAdjust) / 64.0f;
            // An underline covers the full advance, so the side adjustments are dropped, and the
            // bottom may move down but not up.
            if (underlined) {
                left = 0.0f;
                right = 0.0f;
                bottom = std::min(bottom, 0.0f);
            }
            // The advances are in device units by now, so this conversion depends on the scaling
            // loop above having run.
            const float a = gs.DevToVvpuXf(float(adv[k]));
            GrowDrawBounds(y + ascent + top, penX + left, y - descent + bottom, penX + a + right);
            penX += a;
        }
    }
    if (widthOut)
        *widthOut = width;
    return x + width;
}
