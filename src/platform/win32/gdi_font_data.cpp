// The bytes of font files: the whole file behind a selected font, or one of
// its sfnt tables, read through the FreeType face the font resolved to.
#include "win32/gdi_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>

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

}  // extern "C"
