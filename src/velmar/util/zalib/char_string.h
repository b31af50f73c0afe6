// zaLib::CharString: the utility library's 8-bit string. A growable,
// NUL-terminated byte string on the program's heap that also keeps a one-byte
// length prefix in front of its text.
//
// Layout, searching, tokens, extensions, case mapping, trimming, parameter
// and find-and-replace, appending and the number conversions come from
// CharText::CharStringBase; this file adds the library's storage rule and its
// own operations. Storage: `capacity` is the size of the block in bytes, and
// blocks come in 64-byte steps with room for prefix, text and terminator (62
// bytes of text take 64, 63 take 128), zero past the text. Every change of
// length goes through SetLength, which writes the length prefix (the length
// capped at 255, for callers that read length-prefixed text; the string never
// reads it back). Trimming removes the runtime's white space; conversions
// format in 64-byte buffers; the parameter marker defaults to "^".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "velmar/util/char_text.h"
#include "velmar/util/stvlist_relocatable.h"
#include "win32/wintypes.h"

class PtrArray;

namespace zaLib {

class CharString : public CharText::CharStringBase<CharString> {
public:
    constexpr CharString() = default;
    // A null text counts as empty.
    CharString(const char* text);
    // The first n bytes of the text (fewer when it ends first); n <= 0: empty.
    CharString(const char* text, int n);
    // A length-prefixed text: a length byte, then the bytes.
    explicit CharString(const unsigned char* prefixed);
    // Wide text converted to the system's 8-bit code page.
    CharString(const WCHAR* wide);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept = default;

    // Assigning this string, or its own text, changes nothing.
    CharString& operator=(const char* text);
    CharString& operator=(const unsigned char* prefixed);
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept = default;
    CharString& operator=(char c);
    CharString& operator=(const WCHAR* wide);

    // "%f" of the value widened to double, in a 64-byte buffer.
    static CharString float_to_String(float value);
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
    // count copies of c at the index (index rules of Insert).
    void InsertFill(int count, char c, int index);
    // Pads a shorter text to `length` with c inserted at the index.
    void PadTo(int length, char c, int index);
    // Pads a shorter text; a longer one loses its surplus from the index when
    // 0 <= index < length, else from the end.
    void SetLengthPadded(int length, char c, int index);
    // Writes each byte of the set (without a set: each byte that is not a
    // letter, digit, ".", "_" or "-") as the prefix ("%" when null) and two
    // upper-case hexadecimal digits.
    void EscapeHex(const char* set, const char* prefix);
    // Decodes the prefix and one or two hexadecimal digits into their byte,
    // when no allowed set is given or the byte is in it; nothing for a null
    // prefix.
    void UnescapeHex(const char* allowed, const char* prefix);

    // Appends each piece of the text between delimiters to the list as a new
    // heap string (an empty text appends nothing); answers the list's count.
    static int Split(PtrArray& list, const char* text, const char* delimiters);
    // The list's items joined by the separator.
    static CharString Join(const PtrArray& list, const char* separator);

    static const CharString emptyString;

private:
    friend class CharText::CharStringBase<CharString>;
    static constexpr size_t kConversionBufferSize = 64;
    static constexpr const char* kDefaultMarkerPrefix = "^";
    static bool IsTrimmedByte(unsigned char byte) { return CharText::IsRuntimeSpace(byte); }
    void Append(const char* text, int n) { InsertBytes(text, n, -1); }

    bool PointsIntoBlock(const char* p) const;
    // A text inside our own block would move with it when the block is
    // resized: such a text is copied to `aside` first.
    const char* OutsideBlock(const char* text, int n, std::string& aside) const;
    void AssignBytes(const char* text, int n);
    void InsertBytes(const char* text, int n, int index);
    void AssignWide(const WCHAR* wide);
};

// Joined texts, each a new string.
inline CharString operator+(const CharString& a, const CharString& b) { return CharText::Joined<CharString>(a, b); }
inline CharString operator+(const CharString& a, const char* b) { return CharText::Joined<CharString>(a, b); }
inline CharString operator+(const char* a, const CharString& b) { return CharText::Joined<CharString>(a, b); }

}  // namespace zaLib

// Moved as raw bytes by STVLIST: its two fields point at heap text, never
// into the object.
STV_LIST_RELOCATABLE(zaLib::CharString);

extern template class CharText::CharStringBase<zaLib::CharString>;

// Same length and the same bytes (lengths are compared first).
bool CharStringsEqual(const zaLib::CharString& a, const zaLib::CharString& b);
bool CharStringsDiffer(const zaLib::CharString& a, const zaLib::CharString& b);
