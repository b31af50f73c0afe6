// Small picture files the placed-graphic tests write for themselves: a 1-bit
// TIFF, a 1-bit greyscale PNG with its resolution, a 24-bit BMP, placeable
// and plain Windows metafiles, and EPS files with and without the DOS binary
// header. Each writer answers the bytes; WritePlacedFixture puts them in a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace placed_image_fixtures {

using Bytes = std::vector<uint8_t>;

inline void PutWord(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void PutLong(Bytes& b, uint32_t v)
{
    PutWord(b, v & 0xFFFF);
    PutWord(b, v >> 16);
}

inline void PutLongBigEndian(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 24));
    b.push_back(uint8_t(v >> 16));
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline bool WritePlacedFixture(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

inline bool WritePlacedFixture(const std::string& path, const std::string& text)
{
    return WritePlacedFixture(path, Bytes(text.begin(), text.end()));
}

// An uncompressed 1-bit TIFF (white, with a black first row) at the
// resolution, little-endian.
inline Bytes MakeTiff1Bit(uint32_t width, uint32_t height, uint32_t dpi)
{
    const uint32_t rowBytes = (width + 7) / 8;
    const uint16_t entries = 12;
    const uint32_t ifdAt = 8;
    const uint32_t rationalsAt = ifdAt + 2 + entries * 12 + 4;
    const uint32_t dataAt = rationalsAt + 16;
    Bytes b = {'I', 'I', 42, 0};
    PutLong(b, ifdAt);
    PutWord(b, entries);
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        PutWord(b, tag);
        PutWord(b, type);
        PutLong(b, count);
        PutLong(b, value);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 1);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 0);  // 0 is white
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, height);
    entry(279, 4, 1, rowBytes * height);
    entry(282, 5, 1, rationalsAt);
    entry(283, 5, 1, rationalsAt + 8);
    entry(296, 3, 1, 2);
    PutLong(b, 0);
    PutLong(b, dpi);
    PutLong(b, 1);
    PutLong(b, dpi);
    PutLong(b, 1);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < rowBytes; ++x)
            b.push_back(y == 0 ? 0xFF : 0x00);
    return b;
}

inline uint32_t PngCrc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

inline void PutPngChunk(Bytes& b, const char* type, const Bytes& data)
{
    PutLongBigEndian(b, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    b.insert(b.end(), typed.begin(), typed.end());
    PutLongBigEndian(b, PngCrc(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

// A 1-bit greyscale PNG (all white, or all black with `black`) with a pHYs
// chunk at the resolution (pixels per metre from dpi) when dpi is above 0;
// stored, not compressed.
inline Bytes MakePngGray1(uint32_t width, uint32_t height, double dpi, bool black = false)
{
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutLongBigEndian(header, width);
    PutLongBigEndian(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    PutPngChunk(b, "IHDR", header);
    if (dpi > 0) {
        const uint32_t perMetre = uint32_t(dpi / 0.0254 + 0.5);
        Bytes phys;
        PutLongBigEndian(phys, perMetre);
        PutLongBigEndian(phys, perMetre);
        phys.push_back(1);
        PutPngChunk(b, "pHYs", phys);
    }
    Bytes raw;
    const uint32_t rowBytes = (width + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rowBytes, black ? 0x00 : 0xFF);
    }
    Bytes z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || raw.empty();) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        PutWord(z, uint32_t(n));
        PutWord(z, uint32_t(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last)
            break;
    }
    uint32_t a = 1, s = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    PutLongBigEndian(z, (s << 16) | a);
    PutPngChunk(b, "IDAT", z);
    PutPngChunk(b, "IEND", {});
    return b;
}

// A 24-bit BMP filled with the colour (0xRRGGBB), pixels per metre given.
inline Bytes MakeBmp24(int32_t width, int32_t height, int32_t perMetre, uint32_t colour)
{
    const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
    const uint32_t dataSize = stride * uint32_t(height);
    Bytes b = {'B', 'M'};
    PutLong(b, 54 + dataSize);
    PutLong(b, 0);
    PutLong(b, 54);
    PutLong(b, 40);
    PutLong(b, uint32_t(width));
    PutLong(b, uint32_t(height));
    PutWord(b, 1);
    PutWord(b, 24);
    PutLong(b, 0);
    PutLong(b, dataSize);
    PutLong(b, uint32_t(perMetre));
    PutLong(b, uint32_t(perMetre));
    PutLong(b, 0);
    PutLong(b, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            b.push_back(uint8_t(colour));
            b.push_back(uint8_t(colour >> 8));
            b.push_back(uint8_t(colour >> 16));
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < stride; ++pad)
            b.push_back(0);
    }
    return b;
}

// A standard metafile (no placeable header) that sets its window to the
// box, fills the rectangle with a solid brush of the colour (0x00BBGGRR)
// and ends.
inline Bytes MakeMetafileBody(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rectLeft,
                              int16_t rectTop, int16_t rectRight, int16_t rectBottom, uint32_t colour)
{
    Bytes records;
    const auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) {
        PutLong(records, uint32_t(3 + params.size()));
        PutWord(records, function);
        for (uint16_t p : params)
            PutWord(records, p);
    };
    record(0x020B, {uint16_t(top), uint16_t(left)});
    record(0x020C, {uint16_t(bottom - top), uint16_t(right - left)});
    record(0x02FC, {0, uint16_t(colour & 0xFFFF), uint16_t(colour >> 16), 0});  // solid brush
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0});  // a null pen
    record(0x012D, {1});
    record(0x041B, {uint16_t(rectBottom), uint16_t(rectRight), uint16_t(rectTop), uint16_t(rectLeft)});
    record(0x0000, {});
    Bytes b;
    PutWord(b, 1);
    PutWord(b, 9);
    PutWord(b, 0x0300);
    PutLong(b, uint32_t((18 + records.size()) / 2));
    PutWord(b, 2);
    PutLong(b, 9);
    PutWord(b, 0);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

// The placeable header (22 bytes) before a body.
inline Bytes MakePlaceableMetafile(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t unitsPerInch,
                                   const Bytes& body)
{
    Bytes b = {0xD7, 0xCD, 0xC6, 0x9A};
    PutWord(b, 0);
    PutWord(b, uint16_t(left));
    PutWord(b, uint16_t(top));
    PutWord(b, uint16_t(right));
    PutWord(b, uint16_t(bottom));
    PutWord(b, uint16_t(unitsPerInch));
    PutLong(b, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum = uint16_t(sum ^ (b[i] | (b[i + 1] << 8)));
    PutWord(b, sum);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A small EPS text with the bounding-box line given.
inline std::string MakeEpsText(const std::string& boundingBoxLines)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: placed fixture\r\n" + boundingBoxLines +
           "%%EndComments\r\nnewpath 0 0 moveto 10 10 lineto stroke\r\n%%EOF\r\n";
}

// An EPS file with the DOS binary header: the PostScript, then the
// metafile and TIFF previews (empty: none). The checksum is the XOR rule's
// unless `badChecksum`.
inline Bytes MakeEpsWithHeader(const std::string& postScript, const Bytes& metafile, const Bytes& tiff,
                               bool badChecksum, uint32_t postScriptLengthOverride = 0)
{
    const uint32_t psStart = 30;
    const uint32_t wmfStart = metafile.empty() ? 0 : psStart + uint32_t(postScript.size());
    const uint32_t tiffStart = tiff.empty() ? 0 : psStart + uint32_t(postScript.size() + metafile.size());
    Bytes b = {0xC5, 0xD0, 0xD3, 0xC6};
    PutLong(b, psStart);
    PutLong(b, postScriptLengthOverride ? postScriptLengthOverride : uint32_t(postScript.size()));
    PutLong(b, wmfStart);
    PutLong(b, uint32_t(metafile.size()));
    PutLong(b, tiffStart);
    PutLong(b, uint32_t(tiff.size()));
    uint16_t sum = 0;
    for (size_t i = 0; i < 28; ++i)
        sum = uint16_t(sum ^ uint16_t(int16_t(int8_t(b[i]))));
    PutWord(b, badChecksum ? uint16_t(sum ^ 0x1234) : sum);
    b.insert(b.end(), postScript.begin(), postScript.end());
    b.insert(b.end(), metafile.begin(), metafile.end());
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}

}  // namespace placed_image_fixtures
