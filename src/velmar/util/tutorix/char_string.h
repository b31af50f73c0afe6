// Tutorix::CharString: the older utility library's 8-bit string, used all
// over the application for file names, INI files, dialogs and resource texts.
//
// Layout, searching, tokens, extensions, case mapping, trimming, parameter
// and find-and-replace, appending and the number conversions come from
// CharText::CharStringBase, as for zaLib::CharString; this file adds the
// library's storage rule and its own operations. Storage: blocks are exact.
// `capacity` is the number of text bytes the block was made for and the
// block is capacity + 2 bytes. Assignment, deletion, concatenation and
// construction make a new exact block; only an insertion that fits in place
// and the one-character assignment leave room to spare. The length prefix
// holds the length capped at 255 after assignment of a text or string,
// insertion into a new block and deletion, and the low byte of the length
// after construction, substrings, concatenation and assignment of a
// length-prefixed text. Empty strings share a zero buffer of this class's
// own. Trimming removes bytes 0 to 32; conversions format in 32-byte
// buffers; a null parameter-marker prefix means the bare number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/char_text.h"
#include "velmar/util/stvlist_relocatable.h"

namespace Tutorix {

class CharString : public CharText::CharStringBase<CharString> {
public:
    constexpr CharString() = default;
    // A null text counts as empty.
    CharString(const char* text);
    // The first n bytes of the text (fewer when it ends first); n <= 0: empty.
    CharString(const char* text, int n);
    // A length-prefixed text: a length byte, then the bytes.
    explicit CharString(const unsigned char* prefixed);
    // The text of string resource `stringId`.
    explicit CharString(int stringId);
    CharString(const CharString& other);
    CharString(CharString&& other) noexcept = default;

    // Assigning this string, or its own text, changes nothing.
    CharString& operator=(const char* text);
    CharString& operator=(const unsigned char* prefixed);
    CharString& operator=(const CharString& other);
    CharString& operator=(CharString&& other) noexcept = default;
    // Makes a block for two bytes of text holding the character.
    CharString& operator=(char c);

    // The block's size in bytes: capacity + 2, or 0 on the shared buffer.
    int32_t GetBlockSize() const { return capacity > 0 ? capacity + 2 : 0; }

    // Replaces the block by an empty one for n bytes of text (n <= 0: the
    // shared empty buffer).
    void Allocate(int n);
    // Assigns the text of string resource `stringId`.
    void LoadFromResource(int stringId);

    // Inserts the first `count` bytes of the text (0: all of it) at the
    // index; a negative index changes nothing, one at or past the end appends.
    void Insert(const char* text, int index, int count = 0);
    void Insert(const CharString& text, int index);
    // Nothing when count < 1, the index is outside 0..length-1 or the range
    // runs past the end.
    void Delete(int index, int count);
    // Removes every byte from 0 to 32.
    void RemoveWhitespace();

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
    // exists, "<br>" for line ends; otherwise "&#" and the byte's own decimal
    // value); other bytes are copied.
    static void EscapeHTML(CharString& out, const char* source, bool named);

    static const CharString emptyString;

private:
    friend class CharText::CharStringBase<CharString>;
    static constexpr size_t kConversionBufferSize = 32;
    static constexpr const char* kDefaultMarkerPrefix = "";
    static bool IsTrimmedByte(unsigned char byte) { return CharText::IsBlankOrControl(byte); }
    // Concatenation: a new exact block whose prefix is the length's low byte.
    void Append(const char* text, int n);

    enum class Prefix { Capped, LowByte };

    // Makes a new exact block holding the three pieces in order, then frees
    // the old one, so the pieces may lie in the old block.
    void Rebuild(const char* a, int na, const char* b, int nb, const char* c, int nc, Prefix prefix);
};

// Joined texts, each a new string.
inline CharString operator+(const CharString& a, const CharString& b) { return CharText::Joined<CharString>(a, b); }
inline CharString operator+(const CharString& a, const char* b) { return CharText::Joined<CharString>(a, b); }
inline CharString operator+(const char* a, const CharString& b) { return CharText::Joined<CharString>(a, b); }

}  // namespace Tutorix

// Moved as raw bytes by STVLIST: its text block lies on the heap (or is the
// shared empty text) and never inside the object.
STV_LIST_RELOCATABLE(Tutorix::CharString);

extern template class CharText::CharStringBase<Tutorix::CharString>;

// Reads string resource `id` into `out` through a 350-byte buffer; answers the
// text's length.
int LoadResCharString(int id, Tutorix::CharString& out);
