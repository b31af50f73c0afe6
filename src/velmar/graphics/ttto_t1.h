// CTTtoT1: the converter of the TrueType font selected into the current
// device context into a Type 1 font program for PostScript output. It reads
// the font's tables through GetFontData; every read stays inside its table.
//
// It converts every glyph that the font's single-byte character map reaches
// from quadratic TrueType contours into Type 1 charstrings and writes the
// font dictionary, the Private dictionary and the charstrings through a
// Type1Writer. The same class answers the font's PostScript name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/wintypes.h"

// A read position over one table's bytes, all numbers big-endian. A read
// past the end fails, leaves the position and answers 0.
class BigEndianCursor {
public:
    BigEndianCursor() = default;
    BigEndianCursor(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

    bool ReadBytes(void* out, uint32_t count);
    uint16_t ReadU16();
    int16_t ReadS16() { return int16_t(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadS32() { return int32_t(ReadU32()); }
    bool Skip(uint32_t count);
    bool Skip2() { return Skip(2); }
    bool Seek(uint32_t position);

    uint32_t GetPosition() const { return position_; }
    uint32_t GetSize() const { return size_; }
    uint32_t Remaining() const { return size_ - position_; }
    // The bytes from the position on (Remaining() of them).
    const uint8_t* GetCurrent() const { return data_ ? data_ + position_ : nullptr; }
    // Whether every read so far stayed inside the table.
    bool IsGood() const { return good_; }

private:
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    bool good_ = true;
};

// One record of the 'name' table with its text.
struct TTNameRecord {
    uint16_t platform = 0;
    uint16_t encoding = 0;
    uint16_t language = 0;
    uint16_t nameId = 0;
    uint16_t length = 0;
    uint16_t offset = 0;
    std::string text;
};

class Type1Writer;

// Where the tables come from instead of the device context (tests build
// fonts in memory): fills the bytes of the tag's table, false when missing.
using TTTableSource = std::function<bool(const char tag[4], std::vector<uint8_t>& out)>;

// A point of a glyph outline in font units.
struct TTPoint {
    double x = 0.0;
    double y = 0.0;
};

// Not a base class: with no virtual member, a checked build has no dynamic
// type to test at each of the converter's member calls (tens of thousands a
// font), and an object is what it was declared as.
class CTTtoT1 final {
public:
    CTTtoT1() = default;
    ~CTTtoT1() = default;
    CTTtoT1(const CTTtoT1&) = delete;
    CTTtoT1& operator=(const CTTtoT1&) = delete;

    // The device context the tables are read from; without one, the native
    // handle of the current graphics context is taken for each read.
    void SetDeviceContext(HDC dc)
    {
        deviceContext = dc;
        namesRead = false;
    }
    void SetTableSource(TTTableSource source)
    {
        tableSource = std::move(source);
        namesRead = false;
    }

    // Reads every table the conversion needs; false without 'head' or
    // 'cmap', or for a character map this converter cannot use (format 4).
    bool ReadTables();
    // The stream the font program goes to (not owned).
    void SetOutputStream(Type1Writer* stream) { output = stream; }
    // The clear part, then the encrypted part; nothing without a stream.
    void WriteType1Font();

    // The first single-byte code mapped to the glyph; -1 for none.
    int32_t GetCodeOfGlyph(uint16_t glyph) const;
    // The glyph's name from 'post' or the standard Macintosh order; empty
    // when it has none.
    std::string GetGlyphName(uint16_t glyph) const;
    // The name of the glyph a code maps to; codes beyond the map take the
    // name of the program's single-byte encoding.
    std::string GetGlyphNameOfCode(int32_t code) const;
    // The outline of the glyph as charstring commands; offset is the
    // component offset of a compound glyph's part (null at the top level).
    void ConvertGlyph(uint16_t glyph, const TTPoint* offset, int32_t depth = 0);

    uint16_t GetGlyphCount() const { return numGlyphs; }
    uint16_t GetUnitsPerEm() const { return unitsPerEm; }

    // Drops the table read before and reads the one of the tag (four
    // characters, as "name"); false when the font has no such table.
    bool LoadTable(const char tag[4]);
    const BigEndianCursor& GetCursor() const { return cursor; }

    // Reads the 'name' table; false when it is missing or damaged. The
    // font program takes the records of the last reading.
    bool ReadNameTable();
    // The record of the name, once the table is read; false when none.
    bool FindNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId,
                        TTNameRecord* out) const;
    // The Macintosh Roman English PostScript name (name id 6); false when the
    // table or the record is missing or the text is empty.
    bool GetPostScriptName(std::string* out);

private:
    bool ReadNameRecords();
    // The names above without a copy; each ends with a zero after it.
    std::string_view GlyphNameView(uint16_t glyph) const;
    std::string_view GlyphNameViewOfCode(int32_t code) const;
    void ReadHead();
    void ReadMaxp();
    void ReadHhea();
    void ReadPost();
    bool ReadCmap();
    void ReadLoca();
    void ReadHmtx();
    void ReadOS2();
    void ReadGlyf();
    void WriteClearPart();
    void WriteEncryptedPart();
    void WriteGlyphCharString(uint16_t glyph, std::string_view name);
    class CommandBytes;
    uint8_t* CommandRoom();
    void EndCommand(uint8_t* start, uint8_t* end);
    void PutLine(const char* text);
    void PutLine(const std::string& text);
    // Charstring commands from point p0 (the current point) on. The points
    // go by value: a point whose address is taken lives in a checked build's
    // marked stack room instead of registers.
    void PutMove(TTPoint to);
    void PutLineTo(TTPoint to);
    void PutCurve(TTPoint control, TTPoint to);
    void ConvertSimpleGlyph(BigEndianCursor& glyphCursor, int16_t contours, const TTPoint& offset);

    HDC deviceContext = nullptr;
    TTTableSource tableSource;
    Type1Writer* output = nullptr;

    // 'head'
    uint32_t headVersion = 0;
    uint32_t fontRevision = 0;
    uint16_t unitsPerEm = 0;
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    int16_t indexToLocFormat = 0;
    // 'maxp'
    uint16_t numGlyphs = 0;
    // 'hhea'
    int32_t ascender = 0;
    int32_t descender = 0;
    uint16_t numberOfHMetrics = 0;
    // 'hmtx': advance and left side bearing of each glyph the table reaches
    std::vector<uint16_t> advances;
    std::vector<int16_t> sideBearings;
    // 'loca'
    std::vector<uint32_t> glyphOffsets;
    // 'cmap': the glyph of each single-byte code, when a usable map exists
    std::vector<uint8_t> glyphMap;
    // 'post'
    uint32_t postVersion = 0;
    std::vector<uint16_t> glyphNameIndexes;
    // The names past the standard ones, one after another in customNameBytes,
    // each with a zero after it.
    struct CustomName {
        uint32_t start = 0;
        uint32_t length = 0;
    };
    std::vector<CustomName> customNames;
    std::string customNameBytes;
    // 'glyf'
    std::vector<uint8_t> glyf;
    // The current point of the outline, carried across compound parts.
    TTPoint current;
    // Where the next command of the contour being walked goes, in the room
    // taken for all of them; null while each command takes its own.
    uint8_t* contourBytes = nullptr;
    // A simple glyph's end points, flags and coordinates while it is converted.
    std::vector<uint16_t> glyphEndPoints;
    std::vector<uint8_t> glyphFlags;
    std::vector<uint8_t> glyphCoordinates;

    std::vector<uint8_t> table;
    BigEndianCursor cursor;
    uint16_t nameFormat = 0;
    uint16_t nameCount = 0;
    uint16_t nameStringOffset = 0;
    // A record of the 'name' table; its text, when inside the table, is
    // textLength bytes of nameTable from textStart.
    struct NameEntry {
        uint16_t platform = 0;
        uint16_t encoding = 0;
        uint16_t language = 0;
        uint16_t nameId = 0;
        uint16_t length = 0;
        uint16_t offset = 0;
        uint32_t textStart = 0;
        uint32_t textLength = 0;
    };
    const NameEntry* FindName(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId) const;
    std::string_view NameText(const NameEntry* entry) const;
    std::vector<NameEntry> names;
    std::vector<uint8_t> nameTable;
    // Whether the records were read since the source was set, and whether
    // that reading took the table whole.
    bool namesRead = false;
    bool namesWhole = false;
};
