// What the two 8-bit string classes (zaLib::CharString and
// Tutorix::CharString) share: byte-text algorithms over a pointer and a
// length, and CharStringBase, the base that holds their common layout and
// every operation that behaves the same in both. Indexes count from 0 and -1
// means not found.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace CharText {

// Beside its text a string block holds the length prefix before it and the
// terminator after it.
inline constexpr int kBlockOverhead = 2;
// The length prefix as most operations write it: the length capped at 255.
unsigned char CappedLengthPrefix(int32_t length);

// String blocks live on the program's heap. A refused allocation is the
// allocator's failure (std::bad_alloc), as for the program's `new`.
unsigned char* AllocateBlock(size_t bytes);  // zero-filled
unsigned char* ResizeBlock(unsigned char* block, size_t bytes);  // contents kept
void FreeBlock(unsigned char* block);

// Whether `byte` belongs to the NUL-terminated set; a null set holds nothing,
// and the set's terminator is not one of its bytes.
bool InSet(const char* set, unsigned char byte);

// The runtime's letter-or-digit test in the "C" locale: bytes of 128 and
// above are neither.
bool IsAsciiAlnum(unsigned char byte);
// The runtime's white space in the "C" locale: blank, tab, line feed,
// vertical tab, form feed and carriage return.
bool IsRuntimeSpace(unsigned char byte);
// Bytes 0 to 32: control characters and blank.
bool IsBlankOrControl(unsigned char byte);
// The value of a hexadecimal digit of either case; -1 for any other byte.
int HexDigitValue(unsigned char byte);

// The length of a NUL-terminated text; 0 for null.
int32_t TextLength(const char* text);
// The length of the first n bytes of the text (fewer when it ends first);
// 0 for a null text or n <= 0.
int32_t BoundedLength(const char* text, int32_t n);
// The bytes of a length-prefixed text (a length byte, then the bytes) and
// their length, cut at the first NUL; null and 0 for null.
const char* PrefixedBytes(const unsigned char* prefixed);
int32_t PrefixedLength(const unsigned char* prefixed);

struct Range {
    int32_t first;
    int32_t end;
};

// Whether count >= 1 bytes from the index lie inside a text of `length`.
bool IsInside(int32_t length, int32_t index, int32_t count);
// The bytes that a substring of count bytes from the index takes: the count
// is cut to the bytes left; an index outside 0..length or a count <= 0 gives
// an empty range.
Range SubRange(int32_t length, int32_t index, int32_t count);

// First occurrence of `find` at or after `start`; -1 for a start outside
// 0..length, a null find, or no match. An empty find matches at the start.
int32_t Find(const char* text, int32_t length, const char* find, int32_t start);
// Whether the text from `at` begins with the n bytes of `find`.
bool MatchesAt(const char* text, int32_t at, const char* find, int32_t n);
// First occurrence of the marker `prefix` followed by the number in decimal
// (the marker for 1 also matches the start of the one for 12); its length
// goes to *markerLength.
int32_t FindParameter(const char* text, int32_t length, const char* prefix, int number, int32_t* markerLength);
// First index at or after `start` whose byte is in the set.
int32_t FindOneOf(const char* text, int32_t length, const char* set, int32_t start);
// Last index whose byte is in the set.
int32_t ReverseFindOneOf(const char* text, int32_t length, const char* set);

// The token that starts at *index: it ends at the next delimiter or the end of
// the text, and leading blanks (byte 32) are skipped. *index moves one past
// the delimiter (length + 1 when there is none). An index outside 0..length
// gives an empty token and moves to length + 1.
Range NextToken(const char* text, int32_t length, const char* delimiters, int32_t* index);

// Where the text after the last byte of the set starts, leading blanks
// skipped; 0 when no byte of the set occurs (the whole text).
int32_t AfterLastOfStart(const char* text, int32_t length, const char* set);

// The index of the last "." when 2 to 5 bytes follow it, else -1.
int32_t FindExtension(const char* text, int32_t length);

// How many bytes at the start, or at the end, of the text pass the test.
int32_t LeadingRun(const char* text, int32_t length, bool (*test)(unsigned char));
int32_t TrailingRun(const char* text, int32_t length, bool (*test)(unsigned char));

// Byte-wise case mapping of the "C" locale (letters A-Z and a-z only).
void MakeUpper(char* text, int32_t length);
void MakeLower(char* text, int32_t length);

// A new string of the first text followed by the second, built by the
// string's own construction and append.
template <class String, class First, class Second>
String Joined(const First& first, const Second& second)
{
    String joined(first);
    joined += second;
    return joined;
}

// The layout and the shared operations of an 8-bit string class, which
// derives from it as `class CharString : public CharStringBase<CharString>`.
//
// The object is two fields, a 32-bit capacity and a pointer to a block of
// length prefix, text and terminator, and never points into itself, so lists
// move strings as raw bytes. Every empty string of a class points at that
// class's own shared zero buffer, with capacity 0. How big a block is made
// for a text, what `capacity` counts and what the length prefix holds after
// each operation is the class's storage rule: the operations here change the
// text only through the class's own Delete, Insert(string, index), assignment
// and Append, so each keeps its class's rule. The class also supplies (to
// this base, its friend):
//   kConversionBufferSize  the buffer the number conversions format in;
//   kDefaultMarkerPrefix   the marker prefix of ReplaceParameter for null;
//   IsTrimmedByte(byte)    the bytes that the Trim family removes;
//   Append(text, n)        appends n bytes by its storage rule.
template <class String>
class CharStringBase {
public:
    const char* GetText() const { return reinterpret_cast<const char*>(buffer + 1); }
    int GetLength() const { return int(TextLength(GetText())); }
    bool IsEmpty() const { return buffer[1] == 0; }
    // The capacity field as the class's storage rule counts it; 0 on the
    // shared empty buffer.
    int32_t GetCapacity() const { return capacity; }
    // The length prefix and the text after it.
    const unsigned char* GetPrefixedText() const { return buffer; }

    // Conversions, each formatted in a buffer of kConversionBufferSize bytes:
    // a longer text of the value is cut.
    static String char_to_String(char c);
    static String int_to_String(int value);
    static String long_to_String(int32_t value);
    static String double_to_String(double value);
    // Upper-case hexadecimal of the 32-bit value, no prefix.
    static String hex_to_String(int32_t value);

    // The count is cut to the bytes left; an index outside 0..length or a
    // count <= 0 gives an empty string.
    String SubString(int index, int count) const;
    void MakeUpper();
    void MakeLower();
    // Remove the leading or trailing bytes that the class trims.
    void TrimLeft();
    void TrimRight();
    void Trim();
    // Replaces the first marker, `prefix` (kDefaultMarkerPrefix when null)
    // followed by the number, by the value's text as it was at the call.
    void ReplaceParameter(int number, const String& value, const char* prefix);
    // Replaces every occurrence, trying each start from the last byte down to
    // the first: a replacement is never scanned again from its own start, but
    // a match may begin before it and run into it.
    void ReplaceAll(const String& find, const String& replacement);

    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(const unsigned char* prefixed);
    String& operator+=(char c);

    // Searching: a start outside 0..length finds nothing.
    int Find(const char* text, int start = 0) const;
    int Find(const String& text, int start = 0) const;
    int FindOneOf(const char* set, int start = 0) const;
    int ReverseFindOneOf(const char* set) const;
    // The token from *index to the next delimiter (leading blanks skipped);
    // the index moves one past the delimiter, or past the end.
    void NextToken(String& out, const char* delimiters, int& index) const;
    // The text after the last byte of the set, leading blanks skipped; the
    // whole text when none occurs.
    void AfterLastOf(String& out, const char* set) const;
    // The index of the last "." when 2 to 5 bytes follow it, else -1.
    int FindExtension() const;
    // The bytes after that ".", or empty.
    void GetExtension(String& out) const;

protected:
    constexpr CharStringBase() : capacity(0), buffer(sharedEmptyBlock) {}
    CharStringBase(CharStringBase&& other) noexcept;
    CharStringBase& operator=(CharStringBase&& other) noexcept;
    // Copies go through the class's storage rule.
    CharStringBase(const CharStringBase&) = delete;
    CharStringBase& operator=(const CharStringBase&) = delete;
    ~CharStringBase();

    // Frees the block unless it is the shared one and goes back to that.
    void MakeEmpty();

    // Shared by every empty string of the class; nothing writes or frees it.
    static unsigned char sharedEmptyBlock[64];

    int32_t capacity;
    unsigned char* buffer;

private:
    String& Self() { return static_cast<String&>(*this); }
    // The value formatted in a buffer of kConversionBufferSize bytes.
    static String Converted(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Compile-time checks of the two-field layout of the class.
    static void CheckLayout();
};

// ---- CharStringBase members ----
// Each class instantiates these once in its own source file and declares
// that with `extern template`, so users of the classes do not compile them.

template <class String>
unsigned char CharStringBase<String>::sharedEmptyBlock[64] = {};

template <class String>
void CharStringBase<String>::CheckLayout()
{
    static_assert(std::is_standard_layout_v<String>, "the fields are all the class is");
    static_assert(sizeof(String) == 2 * sizeof(void*), "a capacity and a block pointer");
    static_assert(offsetof(String, capacity) == 0, "capacity comes first");
    static_assert(offsetof(String, buffer) == sizeof(void*), "the block pointer follows");
}

template <class String>
CharStringBase<String>::CharStringBase(CharStringBase&& other) noexcept : capacity(other.capacity), buffer(other.buffer)
{
    other.capacity = 0;
    other.buffer = sharedEmptyBlock;
}

template <class String>
CharStringBase<String>& CharStringBase<String>::operator=(CharStringBase&& other) noexcept
{
    if (&other != this) {
        MakeEmpty();
        capacity = other.capacity;
        buffer = other.buffer;
        other.capacity = 0;
        other.buffer = sharedEmptyBlock;
    }
    return *this;
}

template <class String>
CharStringBase<String>::~CharStringBase()
{
    MakeEmpty();
}

template <class String>
void CharStringBase<String>::MakeEmpty()
{
    if (buffer != sharedEmptyBlock)
        FreeBlock(buffer);
    buffer = sharedEmptyBlock;
    capacity = 0;
}

template <class String>
String CharStringBase<String>::Converted(const char* format, ...)
{
    char text[String::kConversionBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return String(text);
}

template <class String>
String CharStringBase<String>::char_to_String(char c)
{
    return Converted("%c", c);
}

template <class String>
String CharStringBase<String>::int_to_String(int value)
{
    return Converted("%d", value);
}

template <class String>
String CharStringBase<String>::long_to_String(int32_t value)
{
    return Converted("%d", int(value));
}

template <class String>
String CharStringBase<String>::double_to_String(double value)
{
    return Converted("%f", value);
}

template <class String>
String CharStringBase<String>::hex_to_String(int32_t value)
{
    return Converted("%X", unsigned(uint32_t(value)));
}

template <class String>
String CharStringBase<String>::SubString(int index, int count) const
{
    const Range range = SubRange(GetLength(), index, count);
    return String(GetText() + range.first, range.end - range.first);
}

template <class String>
void CharStringBase<String>::MakeUpper()
{
    CharText::MakeUpper(reinterpret_cast<char*>(buffer + 1), GetLength());
}

template <class String>
void CharStringBase<String>::MakeLower()
{
    CharText::MakeLower(reinterpret_cast<char*>(buffer + 1), GetLength());
}

template <class String>
void CharStringBase<String>::TrimLeft()
{
    const int skip = LeadingRun(GetText(), GetLength(), String::IsTrimmedByte);
    if (skip > 0)
        Self().Delete(0, skip);
}

template <class String>
void CharStringBase<String>::TrimRight()
{
    const int length = GetLength();
    const int cut = TrailingRun(GetText(), length, String::IsTrimmedByte);
    if (cut > 0)
        Self().Delete(length - cut, cut);
}

template <class String>
void CharStringBase<String>::Trim()
{
    TrimLeft();
    TrimRight();
}

template <class String>
void CharStringBase<String>::ReplaceParameter(int number, const String& value, const char* prefix)
{
    int32_t markerLength = 0;
    const int at = FindParameter(GetText(), GetLength(), prefix ? prefix : String::kDefaultMarkerPrefix, number,
                                 &markerLength);
    if (at < 0)
        return;
    const String with(value);  // the value may be this string
    Self().Delete(at, markerLength);
    Self().Insert(with, at);
}

template <class String>
void CharStringBase<String>::ReplaceAll(const String& find, const String& replacement)
{
    const int findLength = find.GetLength();
    if (findLength == 0)
        return;
    // Keep copies: either argument may be this string.
    const String target(find);
    const String with(replacement);
    for (int at = GetLength() - 1; at >= 0; --at) {
        if (MatchesAt(GetText(), at, target.GetText(), findLength)) {
            Self().Delete(at, findLength);
            Self().Insert(with, at);
        }
    }
}

template <class String>
String& CharStringBase<String>::operator+=(const String& other)
{
    Self().Append(other.GetText(), other.GetLength());
    return Self();
}

template <class String>
String& CharStringBase<String>::operator+=(const char* text)
{
    Self().Append(text, TextLength(text));
    return Self();
}

template <class String>
String& CharStringBase<String>::operator+=(const unsigned char* prefixed)
{
    Self().Append(PrefixedBytes(prefixed), PrefixedLength(prefixed));
    return Self();
}

template <class String>
String& CharStringBase<String>::operator+=(char c)
{
    Self().Append(&c, c ? 1 : 0);
    return Self();
}

template <class String>
int CharStringBase<String>::Find(const char* text, int start) const
{
    return CharText::Find(GetText(), GetLength(), text, start);
}

template <class String>
int CharStringBase<String>::Find(const String& text, int start) const
{
    return Find(text.GetText(), start);
}

template <class String>
int CharStringBase<String>::FindOneOf(const char* set, int start) const
{
    return CharText::FindOneOf(GetText(), GetLength(), set, start);
}

template <class String>
int CharStringBase<String>::ReverseFindOneOf(const char* set) const
{
    return CharText::ReverseFindOneOf(GetText(), GetLength(), set);
}

template <class String>
void CharStringBase<String>::NextToken(String& out, const char* delimiters, int& index) const
{
    int32_t at = index;
    const Range token = CharText::NextToken(GetText(), GetLength(), delimiters, &at);
    // Built before `out` changes: it may be this string.
    String piece(GetText() + token.first, token.end - token.first);
    index = at;
    out = std::move(piece);
}

template <class String>
void CharStringBase<String>::AfterLastOf(String& out, const char* set) const
{
    out = String(GetText() + AfterLastOfStart(GetText(), GetLength(), set));
}

template <class String>
int CharStringBase<String>::FindExtension() const
{
    return CharText::FindExtension(GetText(), GetLength());
}

template <class String>
void CharStringBase<String>::GetExtension(String& out) const
{
    const int dot = FindExtension();
    out = dot >= 0 ? String(GetText() + dot + 1) : String();
}

}  // namespace CharText
