// CTTtoT1: the converter of the TrueType font selected into the current
// device context into a Type 1 font program for PostScript output. It reads
// the font's tables through GetFontData; every read stays inside its table.
//
// Built so far: loading a table, the big-endian cursor over it, the 'name'
// table and the font's PostScript name. Reading the outline tables and
// writing the Type 1 program come with the PostScript font download.
#pragma once

#include <cstdint>
#include <string>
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

class CTTtoT1 {
public:
    CTTtoT1() = default;
    virtual ~CTTtoT1() = default;
    CTTtoT1(const CTTtoT1&) = delete;
    CTTtoT1& operator=(const CTTtoT1&) = delete;

    // The device context the tables are read from; without one, the native
    // handle of the current graphics context is taken for each read.
    void SetDeviceContext(HDC dc) { deviceContext = dc; }

    // Drops the table read before and reads the one of the tag (four
    // characters, as "name"); false when the font has no such table.
    bool LoadTable(const char tag[4]);
    const BigEndianCursor& GetCursor() const { return cursor; }

    // Reads the 'name' table; false when it is missing or damaged.
    bool ReadNameTable();
    // The record of the name, once the table is read; false when none.
    bool FindNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameId,
                        TTNameRecord* out) const;
    // The Macintosh Roman English PostScript name (name id 6); false when the
    // table or the record is missing or the text is empty.
    bool GetPostScriptName(std::string* out);

private:
    HDC deviceContext = nullptr;
    std::vector<uint8_t> table;
    BigEndianCursor cursor;
    uint16_t nameFormat = 0;
    uint16_t nameCount = 0;
    uint16_t nameStringOffset = 0;
    std::vector<TTNameRecord> names;
};
