/*
 * Fetches the PostScript name of the current face by one of two routes and builds the suffixed
 * name of its re-encoded copy. The font is realised first, then selected into a device, whose text
 * metrics decide whether the printer driver or the converter is asked. Both functions empty the
 * buffer before anything can fail, so a usable buffer never keeps old text.
 */
#include "velmar/graphics/font_postscript_name.h"

#include <cstring>
#include <string>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/ttto_t1.h"
#include "velmar/util/bounded_copy.h"
#include "win32/wingdi.h"

namespace {

// The driver answers a face name of at most this many bytes.
constexpr int kDriverFaceNameSize = 60;
constexpr const char* kEncodedFontSuffix = "StvANSI";

}  // namespace

bool GetPostScriptFontName(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || !context->HasDevice())
        return false;
    // Must precede reading the handle below, which would otherwise belong to whatever was realised
    // before.
    context->RealizeFont();
    const HFONT realised = context->fontState.sizeMetrics.font;
    StDrawEDC guard;
    HDC dc = guard.GetHDC();
    if (!dc)
        return false;
    if (realised)
        SelectObject(dc, realised);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (!(metrics.tmPitchAndFamily & TMPF_TRUETYPE)) {
        // The extra zeroed byte keeps the text terminated even when the driver fills all 60.
        char face[kDriverFaceNameSize + 1] = {};
        ExtEscape(dc, GETFACENAME, 0, nullptr, kDriverFaceNameSize, face);
        CopyStringBounded(buffer, size_t(size), face, std::strlen(face));
        return true;
    }
    CTTtoT1 converter;
    converter.SetDeviceContext(dc);
    std::string name;
    if (!converter.GetPostScriptName(&name))
        return false;
    // The terminator needs room too: with a size of 101, 100 characters fit and 101 are refused,
    // leaving the buffer empty.
    if (name.size() >= size_t(size)) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

void MakeEncodedFontName(char* buffer, int32_t size, const char* name)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (name)
        CopyStringBounded(buffer, size_t(size), name, std::strlen(name));
    AppendTextNBounded(buffer, size_t(size), kEncodedFontSuffix, std::strlen(kEncodedFontSuffix));
}
