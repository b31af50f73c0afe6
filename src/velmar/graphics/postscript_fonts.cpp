// Fonts of the PostScript context: the selection of a font in the stream
// and the program of a font downloaded into it (a TrueType face converted to
// Type 1, any other face's own Printer Font Binary program).
#include <cstring>
#include <vector>

#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/ttto_t1.h"
#include "velmar/placed/type1_writer.h"
#include "win32/wingdi.h"

namespace {

constexpr int32_t kFontSelectionDecimals = 6;
constexpr uint8_t kPfbSegmentMarker = 0x80;
constexpr uint8_t kPfbTextSegment = 1;
constexpr uint8_t kPfbBinarySegment = 2;
constexpr uint8_t kPfbEndSegment = 3;
constexpr size_t kPfbSegmentHeadSize = 6;  // marker, type, 32-bit length

}  // namespace

void EGraphicsContextPostScript::SelectFont(const char* encodedName, const char* postScriptName, float size,
                                            bool reencode)
{
    WriteString("/");
    WriteString(postScriptName ? postScriptName : "");
    WriteString(" ");
    if (reencode) {
        WriteString("/");
        WriteString(encodedName ? encodedName : "");
        WriteString(" ");
        WriteString("ANSIEncodedFont");
    } else {
        WriteString("ff");
    }
    WriteString(" ");
    WriteReal(double(size), kFontSelectionDecimals);
    WriteString(" ");
    WriteString((GlobalGState.GetOutputKind() & kOutputPostScript) ? "scf" : "rsf");
    WriteString(" ");
    WriteString("stf");
    WriteString("\r\n");
    WriteString("\r\n");
}

void EGraphicsContextPostScript::WriteFontBytes(const void* bytes, size_t count)
{
    if (!bytes || count == 0)
        return;
    if (memorySink) {
        memorySink->append(static_cast<const char*>(bytes), count);
        return;
    }
    if (IsPrinterOutput() || !IsOutputOpen())
        return;
    outputFile.Write(bytes, int32_t(count));
}

namespace {

// Walks the segments up to the end segment, handing each data part to the
// visitor; false when the data are not PFB, a segment runs past their end or
// they end without an end segment.
template <typename Visit>
bool WalkPfbSegments(const uint8_t* data, size_t size, Visit visit)
{
    if (!data || size == 0 || data[0] != kPfbSegmentMarker)
        return false;
    size_t at = 0;
    while (size - at >= 2 && data[at] == kPfbSegmentMarker) {
        const uint8_t type = data[at + 1];
        if (type == kPfbEndSegment)
            return true;
        if ((type != kPfbTextSegment && type != kPfbBinarySegment) || size - at < kPfbSegmentHeadSize)
            return false;
        const size_t length = size_t(data[at + 2]) | (size_t(data[at + 3]) << 8) | (size_t(data[at + 4]) << 16) |
                              (size_t(data[at + 5]) << 24);
        at += kPfbSegmentHeadSize;
        if (length > size - at)
            return false;
        visit(data + at, length);
        at += length;
    }
    return false;
}

}  // namespace

bool EGraphicsContextPostScript::WritePrinterFontBinary(const uint8_t* data, size_t size)
{
    // The whole program is checked before any of it is written, so that a
    // damaged one leaves no half font in the output.
    if (!WalkPfbSegments(data, size, [](const uint8_t*, size_t) {}))
        return false;
    return WalkPfbSegments(data, size, [this](const uint8_t* part, size_t length) { WriteFontBytes(part, length); });
}

bool EGraphicsContextPostScript::DownloadFontProgram()
{
    StDrawEDC guard;
    HDC dc = guard.GetHDC();
    if (!dc)
        return false;
    if (fontState.sizeMetrics.font)
        SelectObject(dc, fontState.sizeMetrics.font);
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(dc, &metrics))
        return false;
    if (metrics.tmPitchAndFamily & TMPF_TRUETYPE) {
        CTTtoT1 converter;
        converter.SetDeviceContext(dc);
        if (!converter.ReadTables())
            return false;
        std::string converted;
        Type1Writer writer(&converted);
        converter.SetOutputStream(&writer);
        converter.WriteType1Font();
        converter.SetOutputStream(nullptr);
        WriteFontBytes(converted.data(), converted.size());
        return true;
    }
    const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    if (size == 0 || size == GDI_ERROR)
        return false;
    std::vector<uint8_t> data(size);
    if (GetFontData(dc, 0, 0, data.data(), size) != size)
        return false;
    return WritePrinterFontBinary(data.data(), data.size());
}
