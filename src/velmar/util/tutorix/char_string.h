// Tutorix::CharString: the older utility library's 8-bit string, used all
// over the application for file names, INI files, dialogs and resource texts.
//
// The same two fields as zaLib::CharString (a 32-bit capacity and a pointer to
// a block of length prefix, text and terminator, never pointing into the
// object), but sized exactly: `capacity` is the number of text bytes the block
// was made for and the block is capacity + 2 bytes. Assignment, deletion,
// concatenation and construction make a new exact block; only an insertion
// that fits in place and the one-character assignment leave room to spare.
// Empty strings share a static zero buffer of their own, with capacity 0.
#pragma once

#include <cstdint>

namespace Tutorix {

class CharString {
public:
    constexpr CharString() : capacity(0), buffer(sharedEmptyBlock) {}
    // A null text counts as empty.
    CharString(const char* text);
    // The first n bytes of the text (fewer when it ends first); n <= 0: empty.
    CharString(const char* text, int n);
    // A length-prefixed text: a length byte, then the bytes.
    explicit CharString(const unsigned char* prefixed);
    // The text of string resource `stringId`.
    explicit CharString(int stringId);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept;
    ~CharString();

    // Assigning this string, or its own text, changes nothing.
    CharString& operator=(const char* text);
    CharString& operator=(const unsigned char* prefixed);
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept;
    // Makes a block for two bytes of text holding the character.
    CharString& operator=(char c);

    const char* GetText() const { return reinterpret_cast<const char*>(buffer + 1); }
    int GetLength() const;
    bool IsEmpty() const { return buffer[1] == 0; }
    // Text bytes the block was made for; 0 on the shared empty buffer.
    int32_t GetCapacity() const { return capacity; }
    // The block's size in bytes: capacity + 2, or 0 on the shared buffer.
    int32_t GetBlockSize() const { return capacity > 0 ? capacity + 2 : 0; }
    const unsigned char* GetPrefixedText() const { return buffer; }

    // Replaces the block by an empty one for n bytes of text (n <= 0: the
    // shared empty buffer).
    void Allocate(int n);
    // Assigns the text of string resource `stringId`.
    void LoadFromResource(int stringId);

    // Conversions, each formatted in a 32-byte buffer.
    static CharString char_to_String(char c);
    static CharString int_to_String(int value);
    static CharString long_to_String(int32_t value);
    static CharString double_to_String(double value);
    static CharString hex_to_String(int32_t value);

    // Inserts the first `count` bytes of the text (0: all of it) at the
    // index; a negative index changes nothing, one at or past the end appends.
    void Insert(const char* text, int index, int count = 0);
    void Insert(const CharString& text, int index);
    // Nothing when count < 1, the index is outside 0..length-1 or the range
    // runs past the end.
    void Delete(int index, int count);
    CharString SubString(int index, int count) const;
    void MakeUpper();
    void MakeLower();
    // Leading or trailing bytes 0 to 32 (control characters and blank);
    // bytes of 128 and above are kept.
    void TrimLeft();
    void TrimRight();
    void Trim();
    // Removes every byte from 0 to 32.
    void RemoveWhitespace();
    // Replaces the first marker `prefix` + number (the number alone for a
    // null prefix) by the value.
    void ReplaceParameter(int number, const CharString& value, const char* prefix);
    void ReplaceAll(const CharString& find, const CharString& replacement);

    CharString& operator+=(const CharString& other);
    CharString& operator+=(const char* text);
    CharString& operator+=(const unsigned char* prefixed);
    CharString& operator+=(char c);

    // Searching: indexes count from 0; -1 means not found (also for a start
    // outside 0..length).
    int Find(const char* text, int start = 0) const;
    int Find(const CharString& text, int start = 0) const;
    int FindOneOf(const char* set, int start = 0) const;
    int ReverseFindOneOf(const char* set) const;
    void NextToken(CharString& out, const char* delimiters, int& index) const;
    void AfterLastOf(CharString& out, const char* set) const;
    int FindExtension() const;
    void GetExtension(CharString& out) const;

    // Percent-escaping for URLs: letters and digits stay, and without the
    // plus flag also "*-.@_"; with it a blank becomes "+". Everything else is
    // "%" and two upper-case hexadecimal digits.
    static void EscapeURL(CharString& out, const char* source, bool plus);
    // "+" becomes a blank and "%xx" its byte.
    static void UnescapeURL(CharString& out, const char* source);
    // A decimal number with an optional "-", or a hexadecimal one after "$",
    // "0x" or "0X", after leading blanks and up to the end or a blank; 0 when
    // any other byte comes first.
    static int32_t ParseNumber(const char* text);
    // HTML text: line ends, quote, ampersand, angle brackets and bytes 127 to
    // 255 become character references (by name with the named flag where one
    // exists, "<br>" for line ends); other bytes are copied.
    static void EscapeHTML(CharString& out, const char* source, bool named);

    static const CharString emptyString;

private:
    enum class Prefix { Capped, LowByte };

    // Makes a new exact block holding the three pieces in order, then frees
    // the old one, so the pieces may lie in the old block.
    void Rebuild(const char* a, int na, const char* b, int nb, const char* c, int nc, Prefix prefix);
    void MakeEmpty();
    static void CheckLayout();

    // Shared by every empty string; nothing writes or frees it.
    static unsigned char sharedEmptyBlock[4];

    int32_t capacity;
    unsigned char* buffer;
};

CharString operator+(const CharString& a, const CharString& b);
CharString operator+(const CharString& a, const char* b);
CharString operator+(const char* a, const CharString& b);

}  // namespace Tutorix

// Reads string resource `id` into `out` through a 350-byte buffer; answers the
// text's length.
int LoadResCharString(int id, Tutorix::CharString& out);
