// The bytes of font files: the whole file behind a selected font, or one of
// its sfnt tables, read through the FreeType face the font resolved to. A
// Type 1 face answers its font program as Printer Font Binary segments,
// whatever form its file has; it has no tables. The GETFACENAME escape names
// the face as PostScript does.
#include "win32/gdi_font_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using namespace stvgdi;

// Table tags arrive as their four characters in memory order (a
// little-endian DWORD); FreeType wants the first character in the high byte.
FT_ULong FreeTypeTag(DWORD table)
{
    return ((table & 0xFFu) << 24) | ((table & 0xFF00u) << 8) | ((table >> 8) & 0xFF00u) | (table >> 24);
}

// The length of the whole file, or of the table; false when there is none.
bool DataLength(FT_Face face, DWORD table, FT_ULong& length)
{
    if (table == 0) {
        if (!face->stream)
            return false;
        length = face->stream->size;
        return true;
    }
    length = 0;
    return FT_Load_Sfnt_Table(face, FreeTypeTag(table), 0, nullptr, &length) == 0;
}

bool ReadData(FT_Face face, DWORD table, FT_ULong offset, FT_ULong count, unsigned char* buffer)
{
    if (table != 0) {
        FT_ULong length = count;
        return FT_Load_Sfnt_Table(face, FreeTypeTag(table), FT_Long(offset), buffer, &length) == 0;
    }
    FT_Stream stream = face->stream;
    if (stream->read)
        return stream->read(stream, offset, buffer, count) == count;
    if (!stream->base)
        return false;
    std::memcpy(buffer, stream->base + offset, count);
    return true;
}

bool ReadWholeFile(FT_Face face, std::vector<unsigned char>& bytes)
{
    FT_ULong length = 0;
    if (!DataLength(face, 0, length))
        return false;
    bytes.resize(length);
    return length == 0 || ReadData(face, 0, 0, length, bytes.data());
}

void AppendSegment(std::vector<unsigned char>& out, unsigned char type, const unsigned char* data, size_t size)
{
    out.push_back(0x80);
    out.push_back(type);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((size >> shift) & 0xFF));
    out.insert(out.end(), data, data + size);
}

bool IsHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

namespace stvgdi {

// A Type 1 program in Printer Font Binary form: a PFB file as it is; a
// program in one piece (clear text up to "eexec", the encrypted part in
// binary or hexadecimal, the trailer of 512 zeros and "cleartomark") cut into
// a text, a binary and a text segment and an end marker. False for data
// that is neither.
bool Type1ToPfb(const unsigned char* data, size_t size, std::vector<unsigned char>& out)
{
    out.clear();
    if (size > 0 && data[0] == 0x80) {
        out.assign(data, data + size);
        return true;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!text.starts_with("%!"))
        return false;
    size_t clearEnd = text.find("eexec");
    if (clearEnd == std::string_view::npos)
        return false;
    clearEnd += 5;
    while (clearEnd < size && IsSpace(data[clearEnd]))
        ++clearEnd;
    // The trailer: walk back from "cleartomark" over 512 zeros (and the line
    // ends between them).
    const size_t mark = text.rfind("cleartomark");
    if (mark == std::string_view::npos || mark < clearEnd)
        return false;
    size_t trailer = mark;
    int zeros = 0;
    while (trailer > clearEnd && zeros < 512) {
        const unsigned char c = data[trailer - 1];
        if (c == '0')
            ++zeros;
        else if (!IsSpace(c))
            break;
        --trailer;
    }
    if (zeros < 512)
        return false;
    std::vector<unsigned char> binary;
    bool hex = clearEnd + 4 <= trailer;
    for (size_t i = clearEnd; hex && i < clearEnd + 4; ++i)
        hex = IsHexDigit(data[i]);
    if (hex) {
        int high = -1;
        for (size_t i = clearEnd; i < trailer; ++i) {
            if (IsSpace(data[i]))
                continue;
            if (!IsHexDigit(data[i]))
                return false;
            if (high < 0) {
                high = HexValue(data[i]);
            } else {
                binary.push_back(static_cast<unsigned char>(high * 16 + HexValue(data[i])));
                high = -1;
            }
        }
    } else {
        binary.assign(data + clearEnd, data + trailer);
    }
    AppendSegment(out, 1, data, clearEnd);
    AppendSegment(out, 2, binary.data(), binary.size());
    AppendSegment(out, 1, data + trailer, size - trailer);
    out.push_back(0x80);
    out.push_back(3);
    return true;
}

}  // namespace stvgdi

namespace {

// The PFB form of a Type 1 face, made once; null when the file is not a
// Type 1 program. The caller holds the font lock.
const std::vector<unsigned char>* Type1Program(FaceEntry& face)
{
    if (!face.pfb.empty())
        return &face.pfb;
    std::vector<unsigned char> file;
    if (!ReadWholeFile(face.face, file) || !Type1ToPfb(file.data(), file.size(), face.pfb)) {
        face.pfb.clear();
        return nullptr;
    }
    return &face.pfb;
}

}  // namespace

extern "C" {

DWORD WINAPI GetFontData(HDC handle, DWORD table, DWORD offset, LPVOID buffer, DWORD size)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return GDI_ERROR;
    RealizedFont* font = DcFont(*dc);
    if (!font)
        return GDI_ERROR;
    std::lock_guard fontLock(FontLock());
    if (font->face && font->face->format == FaceFormat::Type1) {
        const std::vector<unsigned char>* program = table == 0 ? Type1Program(*font->face) : nullptr;
        if (!program || program->size() > size_t(GDI_ERROR - 1))
            return GDI_ERROR;
        if (!buffer || size == 0)
            return DWORD(program->size());
        if (offset >= program->size())
            return GDI_ERROR;
        const size_t count = std::min<size_t>(size, program->size() - offset);
        std::memcpy(buffer, program->data() + offset, count);
        return DWORD(count);
    }
    FT_Face face = FaceOf(*font);
    FT_ULong length = 0;
    if (!face || !DataLength(face, table, length) || length > FT_ULong(GDI_ERROR - 1))
        return GDI_ERROR;
    if (!buffer || size == 0)
        return DWORD(length);
    if (offset >= length)
        return GDI_ERROR;
    const FT_ULong count = std::min<FT_ULong>(size, length - offset);
    if (!ReadData(face, table, offset, count, static_cast<unsigned char*>(buffer)))
        return GDI_ERROR;
    return DWORD(count);
}

int WINAPI ExtEscape(HDC handle, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return -1;
    if (escape == QUERYESCSUPPORT) {
        if (!input || inputSize < int(sizeof(DWORD)))
            return -1;
        DWORD asked = 0;
        std::memcpy(&asked, input, sizeof(asked));
        return asked == QUERYESCSUPPORT || asked == GETFACENAME ? 1 : 0;
    }
    if (escape != GETFACENAME)
        return 0;
    if (!output || outputSize <= 0)
        return -1;
    RealizedFont* font = DcFont(*dc);
    if (!font)
        return -1;
    std::lock_guard fontLock(FontLock());
    const char* name = FaceOf(*font) ? FT_Get_Postscript_Name(FaceOf(*font)) : nullptr;
    if (!name || !*name)
        return -1;
    const size_t length = std::min<size_t>(std::strlen(name), size_t(outputSize) - 1);
    std::memcpy(output, name, length);
    output[length] = '\0';
    return int(length) + 1;
}

}  // extern "C"
