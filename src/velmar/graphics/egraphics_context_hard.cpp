#include "velmar/graphics/egraphics_context_hard.h"

#include <cstring>
#include <new>

#include "stv/shell/app_globals.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace {

// Wide strings of up to 127 characters convert in a fixed buffer.
constexpr int32_t kFixedConversionBytes = 256;

// Byte text of a 16-bit text in the current font: the low byte of each
// character, or low then high byte of a double-byte character in a
// double-byte font. A zero byte ends the text.
void WideToFontBytes(const WCHAR* text, int32_t count, bool doubleByte, char* bytes)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t c = uint16_t(text[i]);
        bytes[n++] = char(c & 0xFF);
        if (doubleByte && (c >> 8) != 0)
            bytes[n++] = char(c >> 8);
    }
}

// A byte index into the converted text of a double-byte font, turned into
// the index of the character it falls on.
int32_t ByteIndexToCharIndex(const WCHAR* text, int32_t count, int32_t byteIndex, int32_t byteCount)
{
    if (byteIndex >= byteCount)
        return count;
    int32_t position = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (byteIndex <= position)
            return i;
        position += (uint16_t(text[i]) >> 8) != 0 ? 2 : 1;
    }
    return count;
}

}  // namespace

EGraphicsContextHard::EGraphicsContextHard()
    : deviceResolutionX(kDefaultDeviceResolution), deviceResolutionY(kDefaultDeviceResolution)
{
}

// The record of a drawn string (its text, position and drawn bounds) joins
// the display list together with the drawn bounds it carries.
float EGraphicsContextHard::DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle,
                                         bool measureOnly, int32_t encoding, float* widthOut, float letterSpacing,
                                         float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                         bool boundsWhenMeasuring, bool noAdvanceArray)
{
    return DeviceString(text, length, x, y, angle, measureOnly, encoding, widthOut, letterSpacing, wordSpacing,
                        hitTest, hitX, hitIndex, boundsWhenMeasuring, noAdvanceArray);
}

float EGraphicsContextHard::DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                          bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                          float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                          bool boundsWhenMeasuring)
{
    if (!text || count <= 0) {
        if (widthOut)
            *widthOut = 0.0f;
        return x;
    }
    if (hitTest) {
        if (hitIndex)
            *hitIndex = -1;
        if (x > hitX) {
            if (widthOut)
                *widthOut = 0.0f;
            return x;
        }
    }

    char fixed[kFixedConversionBytes];
    char* bytes = nullptr;
    bool onHeap = false;
    bool doubleByte = false;
    if (mode == 1) {
        const int needed = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
        const int32_t size = needed > 0 ? needed + 1 : 1;
        if (size <= kFixedConversionBytes) {
            bytes = fixed;
        } else {
            bytes = new (std::nothrow) char[size];
            onHeap = true;
        }
        if (bytes) {
            std::memset(bytes, 0, size_t(size));
            if (needed > 0)
                WideCharToMultiByte(CP_UTF8, 0, text, count, bytes, needed, nullptr, nullptr);
        }
    } else {
        const int64_t size = 2 * int64_t(count) + 1;
        if (size <= kFixedConversionBytes) {
            bytes = fixed;
        } else {
            bytes = new (std::nothrow) char[size_t(size)];
            onHeap = true;
        }
        if (bytes) {
            std::memset(bytes, 0, size_t(size));
            RealizeFont();
            doubleByte = IsDBCSFont(fontState.font.fontId);
            WideToFontBytes(text, count, doubleByte, bytes);
        }
    }
    if (!bytes) {
        if (widthOut)
            *widthOut = 0.0f;
        return x;
    }

    const int32_t byteCount = int32_t(std::strlen(bytes));
    const float result = DoDrawString(bytes, byteCount, x, y, angle, measureOnly, mode == 1 ? 2 : mode, widthOut,
                                      letterSpacing, wordSpacing, hitTest, hitX, hitIndex, boundsWhenMeasuring, false);
    if (onHeap)
        delete[] bytes;
    if (doubleByte && hitTest && hitIndex && *hitIndex >= 0)
        *hitIndex = ByteIndexToCharIndex(text, count, *hitIndex, byteCount);
    return result;
}

void EGraphicsContextHard::SetColor(COLORREF colour)
{
    const DLDATA_COLOR change(colour);
    RecordDisplayData(&change);
    DeviceSetColor(colour);
}

// The display list takes its clip records here once it keeps clip kinds.
void EGraphicsContextHard::ClipRestore()
{
    DeviceClipRestore();
}

void EGraphicsContextHard::SetDeviceResolution(HDC dc)
{
    HWND window = nullptr;
    HDC measured = dc;
    if (!measured) {
        window = MainWindowHandle;
        measured = GetDC(window);
        if (!measured)
            return;
    }
    deviceResolutionX = int32_t(uint16_t(GetDeviceCaps(measured, LOGPIXELSX)));
    deviceResolutionY = int32_t(uint16_t(GetDeviceCaps(measured, LOGPIXELSY)));
    if (!dc)
        ReleaseDC(window, measured);
}
