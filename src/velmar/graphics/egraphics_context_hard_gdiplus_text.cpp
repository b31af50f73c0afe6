// String drawing of the screen context. Text is measured on the device with
// the realised font and drawn with the platform's text output at the
// baseline, in the current drawing colour; the context places every
// character itself when letter or word spacing asks for it.
#include <cstring>
#include <new>

#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "velmar/util/engine_math.h"

namespace {

// Up to this many advances live in a fixed buffer; longer texts allocate.
constexpr int32_t kFixedAdvances = 256;
constexpr int32_t kEncodingUtf8 = 2;
constexpr uint16_t kSpace = 32;

// A per-call array of 32-bit values: fixed storage for short texts, the heap
// for longer ones. Empty (null data) when the heap refuses.
class ScratchInts {
public:
    explicit ScratchInts(int32_t count)
    {
        if (count <= kFixedAdvances) {
            data = fixed;
        } else {
            data = new (std::nothrow) int32_t[size_t(count)];
            onHeap = data != nullptr;
        }
        if (data)
            std::memset(data, 0, sizeof(int32_t) * size_t(count));
    }
    ~ScratchInts()
    {
        if (onHeap)
            delete[] data;
    }
    ScratchInts(const ScratchInts&) = delete;
    ScratchInts& operator=(const ScratchInts&) = delete;

    int32_t* data = nullptr;

private:
    int32_t fixed[kFixedAdvances];
    bool onHeap = false;
};

// The same for 16-bit text.
class ScratchWide {
public:
    explicit ScratchWide(int32_t count)
    {
        if (count <= kFixedAdvances) {
            data = fixed;
        } else {
            data = new (std::nothrow) WCHAR[size_t(count)];
            onHeap = data != nullptr;
        }
    }
    ~ScratchWide()
    {
        if (onHeap)
            delete[] data;
    }
    ScratchWide(const ScratchWide&) = delete;
    ScratchWide& operator=(const ScratchWide&) = delete;

    WCHAR* data = nullptr;

private:
    WCHAR fixed[kFixedAdvances];
    bool onHeap = false;
};

// Bytes of UTF-8 that one UTF-16 unit stood for (a surrogate pair counts 2 + 2).
int32_t Utf8BytesOfUnit(WCHAR unit)
{
    const uint16_t u = uint16_t(unit);
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (u >= 0xD800 && u <= 0xDFFF)
        return 2;
    return 3;
}

// A device context for measuring when no device is attached: a memory DC
// with the realised font, gone with the object.
class MeasuringDC {
public:
    MeasuringDC(HDC attached, HFONT font) : dc(attached)
    {
        if (dc || !font)
            return;
        dc = CreateCompatibleDC(nullptr);
        owned = dc != nullptr;
        if (owned)
            SelectObject(dc, font);
    }
    ~MeasuringDC()
    {
        if (owned) {
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            DeleteDC(dc);
        }
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;

    HDC dc = nullptr;

private:
    bool owned = false;
};

}  // namespace

float EGraphicsContextHardGDIplus::DeviceString(const char* text, int32_t length, float x, float y, int32_t angle,
                                                bool measureOnly, int32_t encoding, float* widthOut,
                                                float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                int32_t* hitIndex, bool, bool noAdvanceArray)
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

    fontState.angle = angle;
    RealizeFont();
    const bool draw = !measureOnly && !GlobalGState.measureOnly;
    // Without a realised font there is nothing to measure or draw with.
    if (!fontState.sizeMetrics.font || fontState.PointSizeHundredths() == 0)
        return x;

    // The units measured and drawn: the bytes, or the UTF-16 form of UTF-8
    // text (up to its end or `length` bytes, whichever comes first).
    const bool utf8 = encoding == kEncodingUtf8;
    const int32_t byteCount = utf8 ? int32_t(strnlen(text, size_t(length))) : length;
    int32_t count = byteCount;
    ScratchWide wide(utf8 ? byteCount + 1 : 0);
    if (utf8) {
        if (!wide.data)
            return x;
        count = byteCount > 0 ? MultiByteToWideChar(CP_UTF8, 0, text, byteCount, wide.data, byteCount) : 0;
        if (count <= 0)
            return x;
    }

    ScratchInts advances(count + 1);
    if (!advances.data)
        return x;
    MeasuringDC measuring(GetTopGraphics(), fontState.sizeMetrics.font);
    if (!measuring.dc)
        return x;
    SIZE extent{};
    const BOOL measured = utf8 ? GetTextExtentExPointW(measuring.dc, wide.data, count, 0, nullptr, advances.data, &extent)
                               : GetTextExtentExPointA(measuring.dc, text, count, 0, nullptr, advances.data, &extent);
    if (!measured)
        return x;
    // Cumulative extents become advances; rounding stayed with the platform,
    // so it does not add up along the string.
    for (int32_t k = count - 1; k > 0; --k)
        advances.data[k] -= advances.data[k - 1];

    // Letter spacing after every character but the last; word spacing on
    // spaces between words, not on leading or trailing ones.
    const auto unitAt = [&](int32_t k) { return utf8 ? uint16_t(wide.data[k]) : uint16_t(uint8_t(text[k])); };
    const int32_t charExtra = RoundHalfAwayToInt32(GlobalGState.VvpuToDevXf(letterSpacing));
    const int32_t wordExtra = RoundHalfAwayToInt32(GlobalGState.VvpuToDevXf(wordSpacing));
    bool sawNonSpace = false;
    for (int32_t k = 0; k < count; ++k) {
        advances.data[k] += charExtra;
        if (unitAt(k) != kSpace)
            sawNonSpace = true;
        else if (sawNonSpace)
            advances.data[k] += wordExtra;
    }
    advances.data[count - 1] -= charExtra;
    if (wordExtra != 0 && sawNonSpace && unitAt(count - 1) == kSpace) {
        for (int32_t k = count - 1; k >= 0 && unitAt(k) == kSpace; --k)
            advances.data[k] -= wordExtra;
    }
    int64_t total = 0;
    for (int32_t k = 0; k < count; ++k)
        total += advances.data[k];

    const int32_t dx = RoundHalfAwayToInt32(GlobalGState.VvpuToDevXf(x)) + GlobalGState.xDisplacement;
    const int32_t dy = GlobalGState.yBase + GlobalGState.yDisplacement - RoundHalfAwayToInt32(GlobalGState.VvpuToDevYf(y));

    if (hitTest) {
        // The first character whose middle lies beyond the hit; past the end: the count.
        const int32_t target = RoundHalfAwayToInt32(GlobalGState.VvpuToDevXf(hitX - x)) + dx;
        int32_t hit = count;
        int32_t start = dx;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t end = start + advances.data[k];
            if (target < (start + end) / 2) {
                hit = k;
                break;
            }
            start = end;
        }
        // UTF-8 text answers the byte position of the character.
        if (utf8) {
            int32_t bytes = 0;
            for (int32_t k = 0; k < hit && k < count; ++k)
                bytes += Utf8BytesOfUnit(wide.data[k]);
            hit = hit >= count ? byteCount : bytes;
        }
        if (hitIndex)
            *hitIndex = hit;
    } else if (draw && GetTopGraphics()) {
        HDC dc = GetTopGraphics();
        COLORREF colour = 0;
        GetDrawColor(&colour);
        const COLORREF previous = SetTextColor(dc, colour);
        if (utf8) {
            TextOutW(dc, dx, dy, wide.data, count);
        } else if (noAdvanceArray || (charExtra == 0 && wordExtra == 0)) {
            TextOutA(dc, dx, dy, text, count);
        } else {
            ExtTextOutA(dc, dx, dy, 0, nullptr, text, UINT(count), advances.data);
        }
        SetTextColor(dc, previous);
    }

    const float width = GlobalGState.DevToVvpuXf(float(total));
    if (widthOut)
        *widthOut = width;
    return x + width;
}
