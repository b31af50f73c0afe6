// Placed raster pictures in PostScript: the image's pixels written as an RGB
// colour image in hexadecimal, read from the file by the image's own
// procedure and scaled onto the placed rectangle.
#include <cmath>
#include <cstdio>
#include <string>

#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "win32/gdiplus_flat.h"

namespace {

// Hexadecimal characters per written line of pixel data (12 pixels).
constexpr size_t kImageHexLine = 72;

// A channel composited over white paper: PostScript images have no alpha.
uint8_t ImageOverWhite(uint32_t channel, uint32_t alpha)
{
    return uint8_t((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

}  // namespace

bool EGraphicsContextPostScript::DrawImage(Gdiplus::GpImage* image, int32_t x, int32_t y, int32_t width,
                                           int32_t height)
{
    if (!image || width == 0 || height == 0)
        return false;
    UINT pixelsX = 0;
    UINT pixelsY = 0;
    if (GdipGetImageWidth(image, &pixelsX) != Gdiplus::Ok || GdipGetImageHeight(image, &pixelsY) != Gdiplus::Ok ||
        pixelsX == 0 || pixelsY == 0)
        return false;
    GState& gs = GlobalGState;
    if (gs.measureOnly)
        return true;
    // The placed rectangle in output units, as a placed EPS file is mapped.
    const float left = std::trunc(gs.VvpuToDevXf(float(x))) + float(gs.xDisplacement);
    const float right = std::trunc(gs.VvpuToDevXf(float(x + width))) + float(gs.xDisplacement);
    const float bottom = gs.VvpuToDevYf(float(y)) - float(gs.yDisplacement);
    const float top = gs.VvpuToDevYf(float(y + height)) - float(gs.yDisplacement);

    bool ok = WriteString("gsave");
    ok = EndLine() && ok;
    ok = WritePoint(left, bottom, true) && ok;
    ok = WriteString("translate ") && ok;
    ok = WritePoint(right - left, top - bottom, false) && ok;
    ok = WriteString("scale") && ok;
    ok = EndLine() && ok;
    char line[160];
    std::snprintf(line, sizeof line, "/stvImageRow %u string def", unsigned(pixelsX) * 3u);
    ok = WriteString(line) && ok;
    ok = EndLine() && ok;
    // The first row of the image is its top: the matrix turns it over onto
    // the unit square.
    std::snprintf(line, sizeof line,
                  "%u %u 8 [%u 0 0 -%u 0 %u] {currentfile stvImageRow readhexstring pop} false 3 colorimage",
                  unsigned(pixelsX), unsigned(pixelsY), unsigned(pixelsX), unsigned(pixelsY), unsigned(pixelsY));
    ok = WriteString(line) && ok;
    ok = EndLine() && ok;

    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(kImageHexLine + 6);
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
    for (UINT row = 0; row < pixelsY && ok; ++row) {
        for (UINT column = 0; column < pixelsX; ++column) {
            Gdiplus::ARGB colour = 0xFFFFFFFFu;
            if (GdipBitmapGetPixel(bitmap, INT(column), INT(row), &colour) != Gdiplus::Ok)
                colour = 0xFFFFFFFFu;
            const uint32_t alpha = (colour >> 24) & 0xFF;
            for (const int shift : {16, 8, 0}) {
                const uint8_t value = ImageOverWhite((colour >> shift) & 0xFF, alpha);
                hex += kHex[value >> 4];
                hex += kHex[value & 0xF];
            }
            if (hex.size() >= kImageHexLine) {
                ok = WriteString(hex.c_str()) && EndLine() && ok;
                hex.clear();
            }
        }
    }
    if (!hex.empty())
        ok = WriteString(hex.c_str()) && EndLine() && ok;
    ok = WriteString("grestore") && ok;
    ok = EndLine() && ok;
    return ok;
}
