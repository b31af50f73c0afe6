// zaLib::CharString: the utility library's 8-bit string. A growable,
// NUL-terminated byte string on the program's heap that also keeps a one-byte
// length prefix in front of its text.
//
// The object is two fields, a 32-bit capacity and a pointer to the block, and
// never points into itself, so lists move strings as raw bytes. The block
// holds the length prefix (the length capped at 255, written for callers that
// read length-prefixed text; the string never reads it back), the text and
// its terminator, and is zero past the text. Blocks come in 64-byte steps with
// room for prefix, text and terminator: 62 bytes of text take 64, 63 take 128.
// Every empty string shares one static zero buffer, never written or freed,
// and has capacity 0.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class PtrArray;

namespace zaLib {

class CharString {
public:
    constexpr CharString() : capacity(0), buffer(sharedEmptyBlock) {}
    // A null text counts as empty.
    CharString(const char* text);
    // The first n bytes of the text (fewer when it ends first); n <= 0: empty.
    CharString(const char* text, int n);
    // A length-prefixed text: a length byte, then the bytes.
    explicit CharString(const unsigned char* prefixed);
    // Wide text converted to the system's 8-bit code page.
    CharString(const WCHAR* wide);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept;
    ~CharString();

    // Assigning this string, or its own text, changes nothing.
    CharString& operator=(const char* text);
    CharString& operator=(const unsigned char* prefixed);
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept;
    CharString& operator=(char c);
    CharString& operator=(const WCHAR* wide);

    const char* GetText() const { return reinterpret_cast<const char*>(buffer + 1); }
    int GetLength() const;
    bool IsEmpty() const { return buffer[1] == 0; }
    // The size of the block in bytes; 0 on the shared empty buffer.
    int32_t GetCapacity() const { return capacity; }
    // The length prefix and the text after it.
    const unsigned char* GetPrefixedText() const { return buffer; }

    // Conversions, each formatted in a 64-byte buffer.
    static CharString char_to_String(char c);
    static CharString int_to_String(int value);
    static CharString long_to_String(int32_t value);
    static CharString float_to_String(float value);
    static CharString double_to_String(double value);
    // Upper-case hexadecimal of the 32-bit value, no prefix.
    static CharString hex_to_String(int32_t value);
    // printf-style text of exactly the formatted length.
    static CharString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Sizes the block for n bytes of text and writes the length prefix; the
    // text bytes are left for the caller and everything past them is zeroed.
    // n <= 0 makes the string empty.
    void SetLength(int n);

    // An index below 0, or at or past the end, appends.
    void Insert(const char* text, int index);
    void Insert(const CharString& text, int index);
    // Nothing when count < 1, the index is outside 0..length-1 or the range
    // runs past the end.
    void Delete(int index, int count);
    // The count is cut to the bytes left; an index outside 0..length or a
    // count <= 0 gives an empty string.
    CharString SubString(int index, int count) const;
    // count copies of c at the index (index rules of Insert).
    void InsertFill(int count, char c, int index);
    // Pads a shorter text to `length` with c inserted at the index.
    void PadTo(int length, char c, int index);
    // Pads a shorter text; a longer one loses its surplus from the index when
    // 0 <= index < length, else from the end.
    void SetLengthPadded(int length, char c, int index);
    void MakeUpper();
    void MakeLower();
    // White space is blank, tab, line feed, vertical tab, form feed and
    // carriage return; bytes of 128 and above are kept.
    void TrimLeft();
    void TrimRight();
    void Trim();
    // Replaces the first marker `prefix` + number ("^" when the prefix is
    // null) by the value.
    void ReplaceParameter(int number, const CharString& value, const char* prefix);
    // Replaces every occurrence, scanning from the end toward the start.
    void ReplaceAll(const CharString& find, const CharString& replacement);
    // Writes each byte of the set (without a set: each byte that is not a
    // letter, digit, ".", "_" or "-") as the prefix ("%" when null) and two
    // upper-case hexadecimal digits.
    void EscapeHex(const char* set, const char* prefix);
    // Decodes the prefix and one or two hexadecimal digits into their byte,
    // when no allowed set is given or the byte is in it; nothing for a null
    // prefix.
    void UnescapeHex(const char* allowed, const char* prefix);

    CharString& operator+=(const CharString& other);
    CharString& operator+=(const char* text);
    CharString& operator+=(const unsigned char* prefixed);
    CharString& operator+=(char c);

    // Searching: indexes count from 0; -1 means not found.
    int Find(const char* text, int start = 0) const;
    int Find(const CharString& text, int start = 0) const;
    int FindOneOf(const char* set, int start = 0) const;
    int ReverseFindOneOf(const char* set) const;
    // The token from *index to the next delimiter (leading blanks skipped);
    // the index moves one past the delimiter, or past the end.
    void NextToken(CharString& out, const char* delimiters, int& index) const;
    // The text after the last byte of the set, leading blanks skipped; the
    // whole text when none occurs.
    void AfterLastOf(CharString& out, const char* set) const;
    // The index of the last "." when 2 to 5 bytes follow it, else -1.
    int FindExtension() const;
    void GetExtension(CharString& out) const;

    // Appends each piece of the text between delimiters to the list as a new
    // heap string (an empty text appends nothing); answers the list's count.
    static int Split(PtrArray& list, const char* text, const char* delimiters);
    // The list's items joined by the separator.
    static CharString Join(const PtrArray& list, const char* separator);

    static const CharString emptyString;

private:
    bool PointsIntoBlock(const char* p) const;
    void MakeEmpty();
    void AssignBytes(const char* text, int n);
    void InsertBytes(const char* text, int n, int index);
    void AssignWide(const WCHAR* wide);
    // Compile-time checks of the two-field layout.
    static void CheckLayout();

    // Shared by every empty string; nothing writes or frees it.
    static unsigned char sharedEmptyBlock[64];

    int32_t capacity;
    unsigned char* buffer;
};

CharString operator+(const CharString& a, const CharString& b);
CharString operator+(const CharString& a, const char* b);
CharString operator+(const char* a, const CharString& b);

}  // namespace zaLib

// Same length and the same bytes (lengths are compared first).
bool CharStringsEqual(const zaLib::CharString& a, const zaLib::CharString& b);
bool CharStringsDiffer(const zaLib::CharString& a, const zaLib::CharString& b);
