#include "velmar/graphics/ttto_t1.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/graphics/dsc_comment.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/ttto_t1_names.h"
#include "velmar/placed/type1_writer.h"
#include "win32/winbase.h"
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
constexpr uint16_t kTTVersionNameId = 5;
constexpr uint16_t kTTCopyrightNameId = 0;
constexpr uint16_t kTTWindowsPlatform = 3;
constexpr uint16_t kTTWindowsUnicode = 1;

// Compound glyphs nest at most this deep; a part referring to itself (or a
// loop of parts) stops there instead of recursing forever.
constexpr int32_t kTTMaxComponentDepth = 8;

// Charstring commands.
constexpr uint8_t kT1ClosePath = 9;
constexpr uint8_t kT1Hsbw = 13;
constexpr uint8_t kT1EndChar = 14;
constexpr uint8_t kT1VMoveTo = 4;
constexpr uint8_t kT1RMoveTo = 21;
constexpr uint8_t kT1HMoveTo = 22;
constexpr uint8_t kT1VLineTo = 7;
constexpr uint8_t kT1RLineTo = 5;
constexpr uint8_t kT1HLineTo = 6;
constexpr uint8_t kT1RRCurveTo = 8;
constexpr uint8_t kT1HVCurveTo = 31;
constexpr uint8_t kT1VHCurveTo = 30;

// Simple-glyph point flags.
constexpr uint8_t kTTOnCurve = 0x01;
constexpr uint8_t kTTXShort = 0x02;
constexpr uint8_t kTTYShort = 0x04;
constexpr uint8_t kTTRepeat = 0x08;
constexpr uint8_t kTTXSame = 0x10;
constexpr uint8_t kTTYSame = 0x20;

// Compound-glyph component flags.
constexpr uint16_t kTTArgsAreWords = 0x0001;
constexpr uint16_t kTTArgsAreXY = 0x0002;
constexpr uint16_t kTTHaveScale = 0x0008;
constexpr uint16_t kTTMoreComponents = 0x0020;
constexpr uint16_t kTTHaveXYScale = 0x0040;
constexpr uint16_t kTTHaveTwoByTwo = 0x0080;

// The bytes a point's coordinate takes by its flag: one when short, none
// when the same as the last, else two; in arithmetic on the flag's bits.
template <uint8_t kShort, uint8_t kSame>
uint32_t TTCoordinateBytes(uint8_t flag)
{
    static_assert((kShort & (kShort - 1)) == 0 && (kSame & (kSame - 1)) == 0);
    const uint32_t isShort = (flag & kShort) / kShort;
    const uint32_t isSame = (flag & kSame) / kSame;
    return isShort + 2 * (1 - isShort) * (1 - isSame);
}

// The change of a coordinate by its flag, read from data on, which has two
// bytes to read whatever the coordinate takes: a short one is its byte,
// positive when 'same' is set; a long one its word, unless 'same' says it
// is unchanged. In arithmetic on the flag's bits, as the bytes it takes.
template <uint8_t kShort, uint8_t kSame>
int32_t TTCoordinateDelta(uint8_t flag, const uint8_t*& data)
{
    const int32_t isShort = (flag & kShort) / kShort;
    const int32_t isSame = (flag & kSame) / kSame;
    // The two bytes as one word rather than an array: a checked build marks
    // a local array's room at each pass, here twice a point.
    uint16_t pair;
    std::memcpy(&pair, data, 2);
    if constexpr (std::endian::native == std::endian::little)
        pair = uint16_t(pair >> 8 | pair << 8);
    const int32_t byte = pair >> 8;
    const int32_t word = int16_t(pair);
    data += TTCoordinateBytes<kShort, kSame>(flag);
    return isShort * byte * (2 * isSame - 1) + (1 - isShort) * (1 - isSame) * word;
}

// The points of a simple glyph one after another, from its coordinates
// (each with two bytes to read after it, as TTCoordinateDelta reads them).
struct TTPointReader {
    const uint8_t* xData;
    const uint8_t* yData;
    TTPoint offset;
    int32_t x = 0;
    int32_t y = 0;

    TTPoint Next(uint8_t flag)
    {
        x += TTCoordinateDelta<kTTXShort, kTTXSame>(flag, xData);
        y += TTCoordinateDelta<kTTYShort, kTTYSame>(flag, yData);
        return TTPoint{double(x) + offset.x, double(y) + offset.y};
    }
};

TTPoint TTMidpoint(const TTPoint& a, const TTPoint& b)
{
    return TTPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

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
    if (tableSource) {
        loaded = tableSource(tag, table) && !table.empty();
        if (!loaded)
            table.clear();
    } else if (deviceContext) {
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
    namesWhole = ReadNameRecords();
    namesRead = true;
    return namesWhole;
}

bool CTTtoT1::ReadNameRecords()
{
    names.clear();
    nameTable.clear();
    if (!LoadTable("name"))
        return false;
    nameFormat = cursor.ReadU16();
    nameCount = cursor.ReadU16();
    nameStringOffset = cursor.ReadU16();
    if (!cursor.IsGood())
        return false;
    // The texts stay in a copy of the table, found by their records, rather
    // than each taking a string of its own.
    nameTable = table;
    // Twelve bytes a record: a count the table cannot hold takes no room.
    names.reserve(std::min<size_t>(nameCount, table.size() / 12));
    for (uint16_t i = 0; i < nameCount; ++i) {
        NameEntry entry;
        entry.platform = cursor.ReadU16();
        entry.encoding = cursor.ReadU16();
        entry.language = cursor.ReadU16();
        entry.nameId = cursor.ReadU16();
        entry.length = cursor.ReadU16();
        entry.offset = cursor.ReadU16();
        if (!cursor.IsGood())
            return false;
        // A text outside the table is left empty rather than read.
        const uint32_t start = uint32_t(nameStringOffset) + entry.offset;
        if (start <= table.size() && entry.length <= table.size() - start) {
            entry.textStart = start;
            entry.textLength = entry.length;
        }
        names.push_back(entry);
    }
    return true;
}

const CTTtoT1::NameEntry* CTTtoT1::FindName(uint16_t platform, uint16_t encoding, uint16_t language,
                                            uint16_t nameId) const
{
    for (const NameEntry& entry : names) {
        if (entry.platform == platform && entry.encoding == encoding && entry.language == language &&
            entry.nameId == nameId)
            return &entry;
    }
    return nullptr;
}

std::string_view CTTtoT1::NameText(const NameEntry* entry) const
{
    if (!entry || entry->textLength == 0)
        return {};
    return std::string_view(reinterpret_cast<const char*>(nameTable.data()) + entry->textStart, entry->textLength);
}

bool CTTtoT1::FindNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId,
                             TTNameRecord* out) const
{
    const NameEntry* entry = FindName(platform, encoding, language, nameId);
    if (!entry)
        return false;
    if (out) {
        out->platform = entry->platform;
        out->encoding = entry->encoding;
        out->language = entry->language;
        out->nameId = entry->nameId;
        out->length = entry->length;
        out->offset = entry->offset;
        out->text.assign(NameText(entry));
    }
    return true;
}

bool CTTtoT1::GetPostScriptName(std::string* out)
{
    if (out)
        out->clear();
    if (!ReadNameTable())
        return false;
    const std::string_view text = NameText(FindName(kTTMacintoshPlatform, 0, 0, kTTPostScriptNameId));
    if (text.empty())
        return false;
    if (out)
        out->assign(text);
    return true;
}

// ---- Reading the tables ------------------------------------------------------

bool CTTtoT1::ReadTables()
{
    if (!LoadTable("head"))
        return false;
    ReadHead();
    // A font without its em size cannot be scaled.
    if (!cursor.IsGood() || unitsPerEm == 0)
        return false;
    ReadMaxp();
    ReadHhea();
    ReadPost();
    if (!ReadCmap())
        return false;
    ReadLoca();
    ReadHmtx();
    ReadNameTable();
    ReadOS2();
    ReadGlyf();
    return true;
}

void CTTtoT1::ReadHead()
{
    headVersion = cursor.ReadU32();
    fontRevision = cursor.ReadU32();
    cursor.Skip(8);  // checksum adjustment, magic number
    cursor.Skip2();  // flags
    unitsPerEm = cursor.ReadU16();
    cursor.Skip(16);  // created, modified
    xMin = cursor.ReadS16();
    yMin = cursor.ReadS16();
    xMax = cursor.ReadS16();
    yMax = cursor.ReadS16();
    cursor.Skip(6);  // macStyle, lowestRecPPEM, fontDirectionHint
    indexToLocFormat = cursor.ReadS16();
}

void CTTtoT1::ReadMaxp()
{
    numGlyphs = 0;
    if (!LoadTable("maxp"))
        return;
    cursor.ReadU32();
    numGlyphs = cursor.ReadU16();
}

void CTTtoT1::ReadHhea()
{
    ascender = 0;
    descender = 0;
    numberOfHMetrics = 0;
    if (!LoadTable("hhea"))
        return;
    cursor.ReadU32();
    ascender = cursor.ReadS16();
    descender = cursor.ReadS16();
    if (ascender == 0 && descender == 0)
        ascender = int32_t(unitsPerEm * 0.8);
    if (ascender + descender != unitsPerEm && ascender + descender != 0) {
        ascender = int32_t(int64_t(ascender) * unitsPerEm / (ascender + descender));
        descender = unitsPerEm - ascender;
    }
    cursor.Skip(2 + 2 + 6 * 2 + 8 + 2);  // lineGap .. caretOffset, reserved, metricDataFormat
    numberOfHMetrics = cursor.ReadU16();
}

void CTTtoT1::ReadPost()
{
    postVersion = 0;
    glyphNameIndexes.clear();
    customNames.clear();
    customNameBytes.clear();
    if (!LoadTable("post"))
        return;
    postVersion = cursor.ReadU32();
    cursor.Skip(4 + 2 + 2 + 5 * 4);
    if ((postVersion >> 16) != 2 || !cursor.IsGood())
        return;
    const uint16_t count = cursor.ReadU16();
    // The lists take room for what the table can hold, not for what it claims.
    glyphNameIndexes.reserve(std::min<size_t>(count, cursor.Remaining() / 2));
    uint32_t customCount = 0;
    for (uint16_t i = 0; i < count && cursor.IsGood(); ++i) {
        const uint16_t index = cursor.ReadU16();
        if (!cursor.IsGood())
            break;
        glyphNameIndexes.push_back(index);
        if (index >= kTTMacintoshGlyphCount)
            ++customCount;
    }
    // The names stop where the table does; each takes a byte at least. They
    // are held one after another, each with a zero after it.
    customNames.reserve(std::min<size_t>(customCount, cursor.Remaining()));
    customNameBytes.reserve(cursor.Remaining() + std::min<size_t>(customCount, cursor.Remaining()));
    for (uint32_t i = 0; i < customCount; ++i) {
        uint8_t length = 0;
        if (!cursor.ReadBytes(&length, 1))
            break;
        const uint8_t* const name = cursor.GetCurrent();
        if (!cursor.Skip(length))
            break;
        customNames.push_back(CustomName{uint32_t(customNameBytes.size()), length});
        customNameBytes.append(reinterpret_cast<const char*>(name), length);
        customNameBytes.push_back('\0');
    }
}

bool CTTtoT1::ReadCmap()
{
    glyphMap.clear();
    if (!LoadTable("cmap"))
        return false;
    const uint16_t version = cursor.ReadU16();
    uint16_t count = cursor.ReadU16();
    if (count == 0 && version != 0)
        count = version;
    bool chosen = false;
    bool macintoshChosen = false;
    uint32_t chosenOffset = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t platform = cursor.ReadU16();
        const uint16_t encoding = cursor.ReadU16();
        const uint32_t offset = cursor.ReadU32();
        if (!cursor.IsGood())
            break;
        if (platform == kTTWindowsPlatform && encoding == kTTWindowsUnicode && !macintoshChosen) {
            chosen = true;
            chosenOffset = offset;
        } else if (platform == kTTMacintoshPlatform && encoding == 0 && !macintoshChosen) {
            chosen = true;
            macintoshChosen = true;
            chosenOffset = offset;
        }
    }
    if (!chosen || !cursor.Seek(chosenOffset))
        return true;
    const uint16_t format = cursor.ReadU16();
    cursor.Skip(4);  // length, language
    if (!cursor.IsGood())
        return true;
    if (format == 4)
        return false;
    if (format == 0) {
        std::vector<uint8_t> map(256);
        if (cursor.ReadBytes(map.data(), 256))
            glyphMap = std::move(map);
    } else if (format == 6) {
        const uint16_t firstCode = cursor.ReadU16();
        const uint16_t entryCount = cursor.ReadU16();
        std::vector<uint8_t> map(256, 0);
        for (uint32_t i = 0; i < entryCount && cursor.IsGood(); ++i) {
            const uint16_t glyph = cursor.ReadU16();
            const uint32_t code = uint32_t(firstCode) + i;
            if (cursor.IsGood() && code <= 255)
                map[code] = glyph < 256 ? uint8_t(glyph) : 0;
        }
        glyphMap = std::move(map);
    }
    return true;
}

void CTTtoT1::ReadLoca()
{
    glyphOffsets.clear();
    if (!LoadTable("loca"))
        return;
    glyphOffsets.reserve(std::min<size_t>(size_t(numGlyphs) + 1, cursor.GetSize() / (indexToLocFormat != 0 ? 4 : 2)));
    for (uint32_t i = 0; i <= numGlyphs; ++i) {
        const uint32_t offset = indexToLocFormat != 0 ? cursor.ReadU32() : uint32_t(cursor.ReadU16()) * 2;
        if (!cursor.IsGood())
            break;
        glyphOffsets.push_back(offset);
    }
}

void CTTtoT1::ReadHmtx()
{
    // Only the glyphs the table reaches are held: a glyph past them, or past
    // the first damaged entry, has no metrics, as a glyph beyond the font's
    // count has none. A font claiming 65,535 glyphs in a short table made
    // two lists of 65,535 zeros otherwise.
    advances.clear();
    sideBearings.clear();
    if (!LoadTable("hmtx"))
        return;
    const uint32_t reachable = std::min<uint32_t>(numGlyphs, cursor.GetSize() / 2);
    advances.reserve(reachable);
    sideBearings.reserve(reachable);
    uint16_t lastAdvance = 0;
    for (uint32_t i = 0; i < numberOfHMetrics; ++i) {
        const uint16_t advance = cursor.ReadU16();
        const int16_t bearing = cursor.ReadS16();
        if (!cursor.IsGood())
            return;
        lastAdvance = advance;
        if (i < numGlyphs) {
            advances.push_back(advance);
            sideBearings.push_back(bearing);
        }
    }
    for (uint32_t i = numberOfHMetrics; i < numGlyphs; ++i) {
        const int16_t bearing = cursor.ReadS16();
        if (!cursor.IsGood())
            return;
        advances.push_back(lastAdvance);
        sideBearings.push_back(bearing);
    }
}

void CTTtoT1::ReadOS2()
{
    // Nothing of it reaches the font program.
    if (LoadTable("OS/2"))
        cursor.ReadU16();
}

void CTTtoT1::ReadGlyf()
{
    glyf.clear();
    if (LoadTable("glyf"))
        glyf = std::move(table);
    table.clear();
    cursor = BigEndianCursor();
}

// ---- Codes and names -----------------------------------------------------------

int32_t CTTtoT1::GetCodeOfGlyph(uint16_t glyph) const
{
    if (glyphMap.empty())
        return glyph < 256 ? int32_t(glyph) : -1;
    for (int32_t code = 0; code < int32_t(glyphMap.size()); ++code) {
        if (glyphMap[size_t(code)] == glyph)
            return code;
    }
    return -1;
}

std::string_view CTTtoT1::GlyphNameView(uint16_t glyph) const
{
    if (glyphNameIndexes.size() <= 1) {
        const char* name = TTMacintoshGlyphName(glyph);
        return name ? name : "";
    }
    if (glyph >= glyphNameIndexes.size())
        return "";
    const uint16_t index = glyphNameIndexes[glyph];
    if (index < kTTMacintoshGlyphCount)
        return TTMacintoshGlyphName(index);
    const size_t custom = size_t(index) - kTTMacintoshGlyphCount;
    if (custom >= customNames.size())
        return {};
    const CustomName& name = customNames[custom];
    return std::string_view(customNameBytes.data() + name.start, name.length);
}

std::string_view CTTtoT1::GlyphNameViewOfCode(int32_t code) const
{
    if (code < 0 || size_t(code) >= glyphMap.size())
        return TTSingleByteEncodingName(uint32_t(code < 0 ? 0 : code));
    return GlyphNameView(glyphMap[size_t(code)]);
}

std::string CTTtoT1::GetGlyphName(uint16_t glyph) const
{
    return std::string(GlyphNameView(glyph));
}

std::string CTTtoT1::GetGlyphNameOfCode(int32_t code) const
{
    return std::string(GlyphNameViewOfCode(code));
}

// ---- Writing the font program ---------------------------------------------------

void CTTtoT1::PutLine(const char* text)
{
    output->PutText(text);
    output->PutByte('\n');
}

void CTTtoT1::PutLine(const std::string& text)
{
    // Up to a zero inside the text, as the line of its characters.
    PutLine(text.c_str());
}

void CTTtoT1::WriteType1Font()
{
    if (!output)
        return;
    WriteClearPart();
    WriteEncryptedPart();
}

void CTTtoT1::WriteClearPart()
{
    char line[512];
    output->SetMode(Type1Writer::kPlain);
    // The PostScript name of /FontName below comes from this reading too:
    // only a table read whole gives it. The reading of the tables has read
    // it already from the same source.
    if (!namesRead)
        ReadNameTable();
    const std::string_view psName = NameText(FindName(kTTMacintoshPlatform, 0, 0, kTTPostScriptNameId));
    const std::string_view version = NameText(FindName(kTTMacintoshPlatform, 0, 0, kTTVersionNameId));
    if (!psName.empty() && !version.empty()) {
        std::string both;
        both.reserve(psName.size() + 1 + version.size());
        both.append(psName).append(" ").append(version);
        output->PutText("%!FontType1-1.1: ");
        PutLine(DscCommentText(both, "\n"));
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(line, sizeof line, "%%%%CreationDate: %d:%02d %d-%d-%d", now.wHour, now.wMinute, now.wDay,
                  now.wMonth, now.wYear);
    PutLine(line);
    const std::string_view copyright = NameText(FindName(kTTMacintoshPlatform, 0, 0, kTTCopyrightNameId));
    if (!copyright.empty()) {
        output->PutText("%%Copyright: ");
        PutLine(DscCommentText(copyright, "\n"));
    }
    PutLine("11 dict begin");
    PutLine("/FontInfo 5 dict dup begin");
    PutLine("/ItalicAngle 0 def");
    PutLine("/FSType 1 def");
    PutLine("end def");
    if (namesWhole && !psName.empty()) {
        // The name is taken up to a zero inside it, as the line takes it.
        std::snprintf(line, sizeof line, "/FontName /%.*s def", int(psName.size()), psName.data());
        PutLine(line);
    }
    PutLine("/PaintType 0 def");
    PutLine("/FontType 1 def");
    const double scale = 1.0 / unitsPerEm;
    std::snprintf(line, sizeof line, "/FontMatrix [%g 0 0 %g 0 0] def", scale, scale);
    PutLine(line);
    PutLine("/Encoding 256 array");
    PutLine("0 1 255 {1 index exch /.notdef put} for");
    for (int32_t code = 0; code < 256; ++code) {
        // The name as the font holds it, ended by the zero after it (or one
        // inside it) as the line takes it.
        const std::string_view glyphName = GlyphNameViewOfCode(code);
        if (glyphName.empty() || glyphName == ".notdef")
            continue;
        std::snprintf(line, sizeof line, "dup %d /%s put", code, glyphName.data());
        PutLine(line);
    }
    PutLine("readonly def");
    std::snprintf(line, sizeof line, "/FontBBox {%d %d %d %d} def", xMin, yMin, xMax, yMax);
    PutLine(line);
    PutLine("currentdict end");
}

void CTTtoT1::WriteGlyphCharString(uint16_t glyph, std::string_view name)
{
    output->SetMode(Type1Writer::kCharString);
    output->PutText("9603");
    ConvertGlyph(glyph, nullptr);
    output->PutByte(kT1EndChar);
    // Every name given here has a zero after it.
    output->WriteCharString(name.data());
}

void CTTtoT1::WriteEncryptedPart()
{
    char line[128];
    output->SetMode(Type1Writer::kPlain);
    PutLine("currentfile eexec");
    output->SetMode(Type1Writer::kEexec);
    output->PutText("GGGG");
    PutLine("dup /Private 6 dict dup begin");
    PutLine("/RD {string currentfile exch readstring pop} executeonly def");
    PutLine("/ND {noaccess def} executeonly def");
    PutLine("/NP {noaccess put} executeonly def");
    PutLine("/BlueValues [] def");
    PutLine("/MinFeature {16 16} def");
    PutLine("/password 5839 def");
    // Room for the extra /.notdef that a glyph 0 of another name brings.
    std::snprintf(line, sizeof line, "2 index /CharStrings %d dict dup begin", int32_t(numGlyphs) + 1);
    PutLine(line);
    bool notdefWritten = false;
    // Which glyphs have a code, from one walk of the map: asking the map
    // glyph by glyph walked all of it for each of up to 65,535 glyphs. A
    // code reaches glyphs below 256 only (the map holds one byte a code), so
    // the glyphs from 256 on are not walked at all.
    static_assert(sizeof(decltype(glyphMap)::value_type) == 1);
    constexpr uint32_t kCodedGlyphLimit = 256;
    bool coded[kCodedGlyphLimit] = {};
    const uint32_t codedEnd = numGlyphs < kCodedGlyphLimit ? numGlyphs : kCodedGlyphLimit;
    if (glyphMap.empty()) {
        for (uint32_t glyph = 0; glyph < codedEnd; ++glyph)
            coded[glyph] = true;
    } else {
        for (const auto glyph : glyphMap)
            if (uint32_t(glyph) < codedEnd)
                coded[glyph] = true;
    }
    // The section is written as hex, two digits a byte; a charstring takes
    // about two bytes for each byte of its glyph's outline data. Room for
    // that is taken once rather than the output doubling as it grows.
    size_t outlineBytes = 0;
    size_t largestOutline = 0;
    for (uint32_t glyph = 0; glyph < codedEnd; ++glyph) {
        if (coded[glyph] && size_t(glyph) + 1 < glyphOffsets.size()) {
            const uint32_t start = glyphOffsets[glyph];
            const uint32_t end = glyphOffsets[size_t(glyph) + 1];
            if (end > start && end <= glyf.size()) {
                outlineBytes += end - start;
                largestOutline = std::max<size_t>(largestOutline, end - start);
            }
        }
    }
    output->ReserveOutput(4 * outlineBytes + 2048);
    // A glyph's points, flags and coordinates take no more than its bytes:
    // the lists kept for them take that room once instead of growing from
    // glyph to glyph.
    glyphEndPoints.reserve(largestOutline / 2);
    glyphFlags.reserve(largestOutline);
    glyphCoordinates.reserve(largestOutline + 2);
    for (uint32_t glyph = 0; glyph < codedEnd; ++glyph) {
        if (!coded[glyph])
            continue;
        const std::string_view name = GlyphNameView(uint16_t(glyph));
        if (name.empty())
            continue;
        if (glyph == 0 && name != ".notdef") {
            WriteGlyphCharString(0, ".notdef");
            notdefWritten = true;
        }
        WriteGlyphCharString(uint16_t(glyph), name);
        if (name == ".notdef")
            notdefWritten = true;
    }
    // Every Type 1 font needs a /.notdef; glyph 0 is it when no code reaches it.
    if (!notdefWritten)
        WriteGlyphCharString(0, ".notdef");
    PutLine("end");
    PutLine("end");
    PutLine("readonly put");
    PutLine("noaccess put");
    PutLine("dup /FontName get exch definefont pop");
    PutLine("mark currentfile closefile");
    output->SetMode(Type1Writer::kPlain);
    // The 512 zeros that end an eexec section, in one run.
    output->PutText(std::string(512, '0').c_str());
    output->PutByte('\n');
    PutLine("cleartomark");
}

// ---- Glyph outlines -------------------------------------------------------------

// A command's numbers and the command byte, written straight into the
// charstring: into the room taken for the whole contour being walked, or
// else into room of its own; in another mode the same room serves to gather
// them, handed to the writer as one run. The converter takes the command
// when it is whole (EndCommand), through its own fields rather than a
// reference held here, which a checked build tests at every use.
class CTTtoT1::CommandBytes {
public:
    explicit CommandBytes(uint8_t* room) : start(room), end(room) {}
    void Number(double value) { end = Type1Writer::EncodeReal(value, end); }
    void Put(uint8_t command) { *end++ = command; }
    // Six numbers of five bytes at most, and the command.
    static constexpr size_t kMostBytes = 6 * 5 + 1;

    uint8_t* const start;
    uint8_t* end;
};

uint8_t* CTTtoT1::CommandRoom()
{
    return contourBytes ? contourBytes : output->CharStringRoom(CommandBytes::kMostBytes);
}

void CTTtoT1::EndCommand(uint8_t* start, uint8_t* end)
{
    if (contourBytes)
        contourBytes = end;
    else if (output->GetMode() == Type1Writer::kCharString)
        output->CharStringUsed(size_t(end - start));
    else
        output->PutBytes(start, size_t(end - start));
}

void CTTtoT1::PutMove(TTPoint to)
{
    const double dx = to.x - current.x;
    const double dy = to.y - current.y;
    CommandBytes command(CommandRoom());
    if (dx == 0.0) {
        command.Number(dy);
        command.Put(kT1VMoveTo);
    } else if (dy != 0.0) {
        command.Number(dx);
        command.Number(dy);
        command.Put(kT1RMoveTo);
    } else {
        command.Number(dx);
        command.Put(kT1HMoveTo);
    }
    EndCommand(command.start, command.end);
    current = to;
}

void CTTtoT1::PutLineTo(TTPoint to)
{
    const double dx = to.x - current.x;
    const double dy = to.y - current.y;
    CommandBytes command(CommandRoom());
    if (dx == 0.0) {
        command.Number(dy);
        command.Put(kT1VLineTo);
    } else if (dy != 0.0) {
        command.Number(dx);
        command.Number(dy);
        command.Put(kT1RLineTo);
    } else {
        command.Number(dx);
        command.Put(kT1HLineTo);
    }
    EndCommand(command.start, command.end);
    current = to;
}

void CTTtoT1::PutCurve(TTPoint control, TTPoint to)
{
    const TTPoint& p0 = current;
    const TTPoint c1{p0.x + 2.0 / 3.0 * (control.x - p0.x), p0.y + 2.0 / 3.0 * (control.y - p0.y)};
    const TTPoint c2{to.x + 2.0 / 3.0 * (control.x - to.x), to.y + 2.0 / 3.0 * (control.y - to.y)};
    const TTPoint d1{c1.x - p0.x, c1.y - p0.y};
    const TTPoint d2{c2.x - c1.x, c2.y - c1.y};
    const TTPoint d3{to.x - c2.x, to.y - c2.y};
    CommandBytes command(CommandRoom());
    if (d1.y == 0.0 && d3.x == 0.0) {
        command.Number(d1.x);
        command.Number(d2.x);
        command.Number(d2.y);
        command.Number(d3.y);
        command.Put(kT1HVCurveTo);
    } else if (d1.x != 0.0 || d3.y != 0.0) {
        command.Number(d1.x);
        command.Number(d1.y);
        command.Number(d2.x);
        command.Number(d2.y);
        command.Number(d3.x);
        command.Number(d3.y);
        command.Put(kT1RRCurveTo);
    } else {
        command.Number(d1.y);
        command.Number(d2.x);
        command.Number(d2.y);
        command.Number(d3.x);
        command.Put(kT1VHCurveTo);
    }
    EndCommand(command.start, command.end);
    current = to;
}

void CTTtoT1::ConvertGlyph(uint16_t glyph, const TTPoint* offset, int32_t depth)
{
    if (!output)
        return;
    if (!offset) {
        const int16_t bearing = glyph < sideBearings.size() ? sideBearings[glyph] : 0;
        const uint16_t advance = glyph < advances.size() ? advances[glyph] : 0;
        output->PutNumber(bearing);
        output->PutNumberReal(double(advance));
        output->PutByte(kT1Hsbw);
        current = TTPoint{double(bearing), 0.0};
    }
    // The glyph's data must lie inside 'glyf'.
    if (size_t(glyph) + 1 >= glyphOffsets.size())
        return;
    const uint32_t start = glyphOffsets[glyph];
    const uint32_t end = glyphOffsets[size_t(glyph) + 1];
    if (end <= start || end > glyf.size())
        return;
    BigEndianCursor glyphCursor(glyf.data() + start, end - start);
    const int16_t contours = glyphCursor.ReadS16();
    glyphCursor.Skip(8);  // the bounding box
    if (!glyphCursor.IsGood())
        return;
    const TTPoint base = offset ? *offset : TTPoint{};
    if (contours >= 0) {
        ConvertSimpleGlyph(glyphCursor, contours, base);
        return;
    }
    if (depth >= kTTMaxComponentDepth)
        return;
    TTPoint componentOffset{};
    uint16_t flags = 0;
    do {
        flags = glyphCursor.ReadU16();
        const uint16_t component = glyphCursor.ReadU16();
        int32_t argument1 = 0;
        int32_t argument2 = 0;
        if (flags & kTTArgsAreWords) {
            argument1 = glyphCursor.ReadS16();
            argument2 = glyphCursor.ReadS16();
        } else {
            uint8_t bytes[2] = {};
            glyphCursor.ReadBytes(bytes, 2);
            argument1 = int8_t(bytes[0]);
            argument2 = int8_t(bytes[1]);
        }
        if (flags & kTTArgsAreXY)
            componentOffset = TTPoint{double(argument1), double(argument2)};
        if (flags & kTTHaveScale)
            glyphCursor.Skip(2);
        else if (flags & kTTHaveXYScale)
            glyphCursor.Skip(4);
        else if (flags & kTTHaveTwoByTwo)
            glyphCursor.Skip(8);
        if (!glyphCursor.IsGood())
            break;
        // Parts that name no glyph of the font are left out.
        if (component < numGlyphs) {
            const TTPoint placed{base.x + componentOffset.x, base.y + componentOffset.y};
            ConvertGlyph(component, &placed, depth + 1);
        }
    } while (flags & kTTMoreComponents);
    if (!offset)
        current = TTPoint{};
}

void CTTtoT1::ConvertSimpleGlyph(BigEndianCursor& glyphCursor, int16_t contours, const TTPoint& offset)
{
    if (contours == 0)
        return;
    // Each end point takes two bytes: a count the glyph cannot hold is
    // damage, found before the list is made rather than read to its end.
    if (uint32_t(contours) * 2 > glyphCursor.Remaining())
        return;
    // The lists below are kept between glyphs: a font's glyphs are converted
    // one after another, and only their sizes differ.
    std::vector<uint16_t>& endPoints = glyphEndPoints;
    endPoints.resize(static_cast<size_t>(contours));
    for (int16_t i = 0; i < contours; ++i)
        endPoints[size_t(i)] = glyphCursor.ReadU16();
    if (!glyphCursor.IsGood())
        return;
    const uint32_t pointCount = uint32_t(endPoints.back()) + 1;
    // Every point takes at least a flag byte: a count the data cannot hold is damage.
    if (pointCount > glyphCursor.Remaining())
        return;
    const uint16_t instructionLength = glyphCursor.ReadU16();
    glyphCursor.Skip(instructionLength);
    if (!glyphCursor.IsGood())
        return;
    // The flags and coordinates are read straight from the glyph's bytes: a
    // read past them is damage, and a damaged glyph draws nothing.
    const uint8_t* data = glyphCursor.GetCurrent();
    const uint8_t* const dataEnd = data + glyphCursor.Remaining();
    // The loops below walk their lists by pointer: in an instrumented build
    // an element found by its index costs several checks more than the next
    // element of a walk.
    std::vector<uint8_t>& flags = glyphFlags;
    flags.resize(pointCount);
    uint8_t* flagAt = flags.data();
    uint8_t* const flagEnd = flagAt + pointCount;
    // What the x and the y coordinates take, counted with the flags: the y
    // coordinates follow the x ones, and both are then read in one walk.
    size_t xBytes = 0;
    size_t yBytes = 0;
    while (flagAt != flagEnd) {
        if (data == dataEnd)
            return;
        const uint8_t flag = *data++;
        *flagAt++ = flag;
        uint32_t copies = 0;
        if (flag & kTTRepeat) {
            if (data == dataEnd)
                return;
            const uint32_t repeat = *data++;
            const uint32_t room = uint32_t(flagEnd - flagAt);
            copies = repeat < room ? repeat : room;
            std::memset(flagAt, flag, copies);
            flagAt += copies;
        }
        xBytes += TTCoordinateBytes<kTTXShort, kTTXSame>(flag) * (1 + copies);
        yBytes += TTCoordinateBytes<kTTYShort, kTTYSame>(flag) * (1 + copies);
    }
    // Coordinates running past the glyph's bytes are damage: such a glyph
    // draws nothing.
    if (xBytes + yBytes > size_t(dataEnd - data))
        return;
    // The coordinates are read from a copy with two bytes more, so that
    // each is read as two bytes whatever it takes; each point is read as
    // the walk of its contour comes to it.
    std::vector<uint8_t>& coordinates = glyphCoordinates;
    coordinates.resize(xBytes + yBytes + 2);
    std::memcpy(coordinates.data(), data, xBytes + yBytes);
    TTPointReader reader{coordinates.data(), coordinates.data() + xBytes, offset};
    const uint8_t* flagOf = flags.data();
    const bool charStringGlyph = output->GetMode() == Type1Writer::kCharString;

    uint32_t first = 0;
    for (int16_t c = 0; c < contours; ++c) {
        const uint32_t last = endPoints[size_t(c)];
        if (last < first || last >= pointCount) {
            // End points that do not rise are damage: the rest is left out.
            return;
        }
        if (last == first) {
            // A single point draws nothing but its move.
            const uint8_t flag = *flagOf++;
            const TTPoint point = reader.Next(flag);
            if ((flag & kTTOnCurve) != 0) {
                PutMove(point);
                output->PutByte(kT1ClosePath);
            }
            first = last + 1;
            continue;
        }
        // In a charstring the contour's commands take their room at once:
        // each point gives one command at most, its closing two more and
        // the close a byte.
        uint8_t* const contourRoom =
            charStringGlyph ? output->CharStringRoom(CommandBytes::kMostBytes * (last - first + 3) + 1) : nullptr;
        contourBytes = contourRoom;
        // The first points close the contour too: they are read again
        // from here when it is closed.
        const TTPointReader contourStart = reader;
        const uint8_t* const contourFlags = flagOf;
        bool drawn = false;
        bool pending = false;
        TTPoint control;
        TTPoint p;
        for (const uint8_t* const contourEnd = flags.data() + last + 1; flagOf != contourEnd; ++flagOf) {
            p = reader.Next(*flagOf);
            if ((*flagOf & kTTOnCurve) != 0) {
                if (!drawn)
                    PutMove(p);
                else if (pending)
                    PutCurve(control, p);
                else
                    PutLineTo(p);
                drawn = true;
                pending = false;
            } else if (pending) {
                const TTPoint mid = TTMidpoint(control, p);
                if (!drawn)
                    PutMove(mid);
                else
                    PutCurve(control, mid);
                drawn = true;
                control = p;
            } else {
                control = p;
                pending = true;
            }
        }
        const TTPoint lastPoint = p;
        const bool firstOff = (contourFlags[0] & kTTOnCurve) == 0;
        const bool lastOff = (flagOf[-1] & kTTOnCurve) == 0;
        if (firstOff || lastOff) {
            TTPointReader again = contourStart;
            const TTPoint firstPoint = again.Next(contourFlags[0]);
            const TTPoint secondPoint = again.Next(contourFlags[1]);
            if (firstOff && lastOff) {
                const TTPoint mid = TTMidpoint(lastPoint, firstPoint);
                PutCurve(lastPoint, mid);
                const TTPoint target =
                    (contourFlags[1] & kTTOnCurve) != 0 ? secondPoint : TTMidpoint(firstPoint, secondPoint);
                PutCurve(firstPoint, target);
            } else if (firstOff) {
                PutCurve(firstPoint, secondPoint);
            } else {
                PutCurve(lastPoint, firstPoint);
            }
        }
        if (contourRoom) {
            *contourBytes++ = kT1ClosePath;
            output->CharStringUsed(size_t(contourBytes - contourRoom));
            contourBytes = nullptr;
        } else {
            output->PutByte(kT1ClosePath);
        }
        first = last + 1;
    }
}
