/*
 * Measures the whole text first and, only when it is too wide, shortens it in place one byte at a
 * time, measuring again after each cut.
 */
#include "velmar/graphics/fit_text_with_ellipsis.h"

#include <cstring>

#include "velmar/graphics/platform_text.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr const char* kEllipsis = "...";

int32_t TextWidth(HDC dc, const char* text, int32_t length)
{
    SIZE size{0, 0};
    GetTextExtentForEncoding(dc, text, length, &size, 0, false);
    return size.cx;
}

}  // namespace

void FitTextWithEllipsis(HDC dc, char* text, int32_t bufferSize, int32_t width)
{
    if (!text || bufferSize <= 0)
        return;
    int32_t available = width - 1;
    int32_t length = int32_t(std::strlen(text));
    if (TextWidth(dc, text, length) <= available)
        return;
    // Room for the dots is set aside first: with a width of 50 and dots 9 pixels wide, the kept
    // text may take 40.
    available -= TextWidth(dc, kEllipsis, int32_t(std::strlen(kEllipsis)));
    while (length > 0) {
        --length;
        if (TextWidth(dc, text, length) <= available)
            break;
    }
    text[length] = 0;
    AppendTextNBounded(text, size_t(bufferSize), kEllipsis, std::strlen(kEllipsis));
}
