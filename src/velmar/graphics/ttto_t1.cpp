#include "velmar/graphics/ttto_t1.h"

#include <cstring>

#include "velmar/graphics/st_draw_context.h"
#include "win32/wingdi.h"

namespace {

// GetFontData takes a tag as its four characters in memory order.
DWORD TTTableTag(const char tag[4])
{
    return DWORD(uint8_t(tag[0])) | (DWORD(uint8_t(tag[1])) << 8) | (DWORD(uint8_t(tag[2])) << 16) |
           (DWORD(uint8_t(tag[3])) << 24);
}

// The 'name' record of the PostScript name: Macintosh, Roman, English.
constexpr uint16_t kTTMacintoshPlatform = 1;
constexpr uint16_t kTTPostScriptNameId = 6;

}  // namespace

// ---- BigEndianCursor -------------------------------------------------------

bool BigEndianCursor::ReadBytes(void* out, uint32_t count)
{
    if (!data_ || count > Remaining()) {
        good_ = false;
        return false;
    }
    if (out && count > 0)
        std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

uint16_t BigEndianCursor::ReadU16()
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return 0;
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

uint32_t BigEndianCursor::ReadU32()
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return 0;
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

bool BigEndianCursor::Skip(uint32_t count)
{
    return ReadBytes(nullptr, count);
}

bool BigEndianCursor::Seek(uint32_t position)
{
    if (position > size_) {
        good_ = false;
        return false;
    }
    position_ = position;
    return true;
}

// ---- CTTtoT1 ---------------------------------------------------------------

bool CTTtoT1::LoadTable(const char tag[4])
{
    table.clear();
    cursor = BigEndianCursor();
    const DWORD tagWord = TTTableTag(tag);
    const auto load = [&](HDC dc) {
        if (!dc)
            return false;
        const DWORD size = GetFontData(dc, tagWord, 0, nullptr, 0);
        if (size == 0 || size == GDI_ERROR)
            return false;
        table.resize(size);
        if (GetFontData(dc, tagWord, 0, table.data(), size) != size) {
            table.clear();
            return false;
        }
        return true;
    };
    bool loaded = false;
    if (deviceContext) {
        loaded = load(deviceContext);
    } else {
        StDrawEDC guard;
        loaded = load(guard.GetHDC());
    }
    if (loaded)
        cursor = BigEndianCursor(table.data(), uint32_t(table.size()));
    return loaded;
}

bool CTTtoT1::ReadNameTable()
{
    names.clear();
    if (!LoadTable("name"))
        return false;
    nameFormat = cursor.ReadU16();
    nameCount = cursor.ReadU16();
    nameStringOffset = cursor.ReadU16();
    if (!cursor.IsGood())
        return false;
    for (uint16_t i = 0; i < nameCount; ++i) {
        TTNameRecord record;
        record.platform = cursor.ReadU16();
        record.encoding = cursor.ReadU16();
        record.language = cursor.ReadU16();
        record.nameId = cursor.ReadU16();
        record.length = cursor.ReadU16();
        record.offset = cursor.ReadU16();
        if (!cursor.IsGood())
            return false;
        // A text outside the table is left empty rather than read.
        const uint32_t start = uint32_t(nameStringOffset) + record.offset;
        if (start <= table.size() && record.length <= table.size() - start)
            record.text.assign(reinterpret_cast<const char*>(table.data()) + start, record.length);
        names.push_back(std::move(record));
    }
    return true;
}

bool CTTtoT1::FindNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId,
                             TTNameRecord* out) const
{
    for (const TTNameRecord& record : names) {
        if (record.platform == platform && record.encoding == encoding && record.language == language &&
            record.nameId == nameId) {
            if (out)
                *out = record;
            return true;
        }
    }
    return false;
}

bool CTTtoT1::GetPostScriptName(std::string* out)
{
    if (out)
        out->clear();
    TTNameRecord record;
    if (!ReadNameTable() || !FindNameRecord(kTTMacintoshPlatform, 0, 0, kTTPostScriptNameId, &record) ||
        record.text.empty())
        return false;
    if (out)
        *out = record.text;
    return true;
}
