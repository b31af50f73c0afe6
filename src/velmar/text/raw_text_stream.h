// Text streams: every text of a document in memory as an array of 16-bit
// units. A unit below 256 or from 0xFF00 on is a single-byte character (its
// low byte); a unit from 256 to 0xFEFF is a double-byte character of an
// East-Asian code page (lead byte low, trail byte high). Unit 13 ends a
// line; unit 10 is never kept.
//
// RAW_TEXT_STREAM keeps the units as stored (caret commands as characters),
// STRIPPED_TEXT_STREAM keeps only the visible characters, and the styled
// stream (styled_text_stream.h) parses the caret commands into style runs.
// Each family member writes its text back as bytes through the same virtual
// operations, so saving a stream stores what its class makes of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/util/stvlist.h"

namespace zaLib {
class CharString;
}

// Units 0xFF91 to 0xFF94: the typographic quotes of the smart-quote pass,
// written out as the single bytes 0x91 to 0x94.
constexpr uint16_t kUnitOpenSingleQuote = 0xFF91;
constexpr uint16_t kUnitCloseSingleQuote = 0xFF92;
constexpr uint16_t kUnitOpenDoubleQuote = 0xFF93;
constexpr uint16_t kUnitCloseDoubleQuote = 0xFF94;

// A single-byte unit: below 256 or from 0xFF00 on.
inline bool IsSingleByteUnit(uint16_t unit)
{
    return unit < 256 || unit >= 0xFF00;
}
// A single-byte unit of value 32 or less (blank, tab, carriage return and
// the other control codes).
inline bool IsBlankUnit(uint16_t unit)
{
    return IsSingleByteUnit(unit) && (unit & 0xFF) <= 32;
}

class RAW_TEXT_STREAM : public STVLIST<uint16_t> {
public:
    RAW_TEXT_STREAM() = default;
    RAW_TEXT_STREAM(const RAW_TEXT_STREAM& other) : STVLIST<uint16_t>(other) {}
    RAW_TEXT_STREAM& operator=(const RAW_TEXT_STREAM& other)
    {
        if (this != &other)
            STVLIST<uint16_t>::operator=(other);
        return *this;
    }
    ~RAW_TEXT_STREAM() override = default;

    int32_t GetLength() const { return GetCount(); }
    uint16_t UnitAt(int32_t index) const { return index >= 0 && index < GetCount() ? GetItems()[index] : 0; }

    // The whole text through AppendRangeTo / GetRangeText (named form off).
    virtual int32_t AppendAllTo(zaLib::CharString& out);
    virtual int32_t GetAllText(char* buffer, int32_t size);
    // Appends the bytes of units [start, start + count) clipped to the text,
    // a line feed after every carriage return; the bytes appended. The named
    // flag is read by the styled stream only.
    virtual int32_t AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool named);
    // Writes the bytes of the range into the buffer, stopping before the
    // first unit that would pass `size`; no terminator. Without a buffer it
    // measures (size counts as 0x7FFFFFFF). The byte count.
    virtual int32_t GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool named);
    // On an empty stream: one unit per byte, line feeds dropped; the units.
    virtual int32_t SetText(const char* text);

    // The stored text of the kind and number through the raw-text cache,
    // given to this class's SetText (or the raw one when asked); 0 when no
    // such text exists (the stream is left as it was).
    int32_t LoadRawText(uint16_t kind, uint16_t number, bool useRawSetText);
    // The text of a text block; 0 when the block does not exist.
    int32_t LoadTextBlockText(uint16_t blockId);
    // Stores the stream's bytes as the text record (created when missing):
    // true when nothing had to be written or the store succeeded; number 0
    // answers false. `saved` (may be null) tells whether a record was written.
    // With `named` the commands are written by their names, a form whose
    // bytes are all text (the binary form's argument bytes may look like
    // line ends or blanks to whoever reads texts as text, a document file's
    // text section among them).
    bool SaveStreamText(uint16_t kind, uint16_t number, bool* saved, bool named = false);
    // The bytes SaveStreamText stores, zeros after them, into `out`; answers
    // the size GetCString (with `named`, GetRangeText over the whole text)
    // answers without a buffer. A stream whose export is costly makes it once.
    virtual int32_t TextToStore(bool named, std::vector<char>& out);
    // Keeps the block's text record in step with the stream: an emptied
    // stream drops the record, a first text takes a new number.
    bool SaveTextBlockText(uint16_t blockId);

    // GetAllText into the buffer with a terminator; answers the length + 1
    // (a first call without a buffer sizes it).
    int32_t GetCString(char* buffer);
    // AppendAllTo; answers the count appended + 1.
    int32_t AppendAllToString(zaLib::CharString& out);
    // The raw bytes of [start, end) with every line end as a blank, at most
    // size - 1 bytes and a terminator; the length.
    int32_t GetTextOnOneLine(char* buffer, int32_t size, int32_t start, int32_t end);
    // The bytes of [start, end): the raw form, or on one line; `bytes` holds
    // them with a terminating zero. The length.
    int32_t GetRangeBytes(std::string& bytes, int32_t start, int32_t end, bool rawForm);

    // Inserts the units of `count` bytes at the position: double-byte
    // characters are read when `flags` has bit 0x8000 and the font is
    // double-byte, or when flags is not 0 without that bit. Line feeds are
    // dropped. The units inserted.
    int32_t InsertUnits(int32_t position, int16_t font, int32_t count, const char* bytes, uint16_t flags);

    // Scanners for line breaking: a word and the blanks after it; a return
    // unit stands alone.
    bool NextWord(int32_t start, int32_t* visibleEnd, int32_t* next, bool* isReturn) const;
    // With character mode a unit between two non-blanks is a piece of its own.
    bool NextUnit(int32_t start, int32_t* visibleEnd, int32_t* next, bool* isReturn, bool characterMode) const;
    // Blanks of [from, to), a tab counting the document's tab width.
    int16_t CountBlanks(int32_t from, int32_t to) const;

protected:
    // The raw forms, for classes that pass over their own.
    int32_t RawGetRangeText(int32_t start, int32_t count, char* buffer, int32_t size) const;
    int32_t RawSetText(const char* text);
    // The clipped end of a range.
    int32_t RangeEnd(int32_t start, int32_t count) const;
};

// The visible characters of a caret text: commands removed, "^^" one caret,
// the flat and sharp inserts as "b" and "#". Written back with every caret
// doubled, so the bytes parse back to the same characters.
class STRIPPED_TEXT_STREAM : public RAW_TEXT_STREAM {
public:
    STRIPPED_TEXT_STREAM() = default;
    ~STRIPPED_TEXT_STREAM() override = default;

    int32_t AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool named) override;
    int32_t GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool named) override;
    int32_t SetText(const char* text) override;
};
