#include "velmar/util/tutorix/char_string.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "velmar/util/char_text.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"

namespace Tutorix {

namespace {

// Room for the length prefix and the terminator beside the text.
constexpr int kBlockOverhead = 2;
constexpr int kMaxLengthPrefix = 255;
constexpr size_t kConversionBufferSize = 32;
constexpr int kResourceBufferSize = 512;
constexpr int kResCharStringBufferSize = 350;

// Control characters and blank.
bool IsBlankOrControl(unsigned char byte)
{
    return byte <= ' ';
}

int TextLength(const char* text)
{
    return text ? int(std::strlen(text)) : 0;
}

int PrefixedLength(const unsigned char* prefixed)
{
    return prefixed ? int(strnlen(reinterpret_cast<const char*>(prefixed + 1), prefixed[0])) : 0;
}

const char* PrefixedText(const unsigned char* prefixed)
{
    return prefixed ? reinterpret_cast<const char*>(prefixed + 1) : nullptr;
}

int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// ---- HTML character references ----

// Names of the HTML 4 Latin-1 entity set for bytes 160 to 255.
constexpr const char* kLatin1EntityNames[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
constexpr int kFirstLatin1Entity = 160;
constexpr int kFirstHighByte = 127;

struct HtmlEntity {
    bool escaped;      // written as a reference at all
    const char* name;  // null: the numeric form
};

// The entity of each byte: line ends, the four markup characters, and every
// byte from 127 on; names only where HTML 4 has one in this table.
const HtmlEntity& HtmlEntityOf(unsigned char byte)
{
    static const auto table = [] {
        struct Table {
            HtmlEntity entries[256];
        } t{};
        t.entries['\n'] = {true, nullptr};
        t.entries['\r'] = {true, nullptr};
        t.entries['"'] = {true, "quot"};
        t.entries['&'] = {true, "amp"};
        t.entries['<'] = {true, "lt"};
        t.entries['>'] = {true, "gt"};
        for (int b = kFirstHighByte; b < 256; ++b)
            t.entries[b] = {true, nullptr};
        for (int b = kFirstLatin1Entity; b < 256; ++b)
            t.entries[b].name = kLatin1EntityNames[b - kFirstLatin1Entity];
        // The Windows-1252 bytes with an HTML 4 name in this table; the others
        // (150, the en dash, among them) take the numeric form.
        t.entries[134].name = "dagger";
        t.entries[135].name = "Dagger";
        t.entries[145].name = "lsquo";
        t.entries[146].name = "rsquo";
        t.entries[147].name = "ldquo";
        t.entries[148].name = "rdquo";
        t.entries[153].name = "trade";
        return t;
    }();
    return table.entries[byte];
}

// The character a byte stands for in the 8-bit code page, as a reference
// number: bytes 128 to 159 of Windows-1252 are not their own code points.
unsigned CodePointOf(unsigned char byte)
{
    const char text = char(byte);
    WCHAR wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &text, 1, &wide, 1) != 1)
        return byte;
    return unsigned(wide);
}

}  // namespace

unsigned char CharString::sharedEmptyBlock[4] = {};
// Constant-initialised, so it is usable during every start-up step.
constinit const CharString CharString::emptyString;

void CharString::CheckLayout()
{
    static_assert(sizeof(CharString) == 2 * sizeof(void*), "a capacity and a block pointer");
    static_assert(offsetof(CharString, capacity) == 0, "capacity comes first");
    static_assert(offsetof(CharString, buffer) == sizeof(void*), "the block pointer follows");
}

CharString::CharString(const char* text) : CharString()
{
    Rebuild(text, TextLength(text), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(const char* text, int n) : CharString()
{
    if (text && n > 0)
        Rebuild(text, int(strnlen(text, size_t(n))), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(const unsigned char* prefixed) : CharString()
{
    Rebuild(PrefixedText(prefixed), PrefixedLength(prefixed), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(int stringId) : CharString()
{
    LoadFromResource(stringId);
}

CharString::CharString(const CharString& other) : CharString()
{
    Rebuild(other.GetText(), other.GetLength(), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(CharString&& other) noexcept : capacity(other.capacity), buffer(other.buffer)
{
    other.capacity = 0;
    other.buffer = sharedEmptyBlock;
}

CharString::~CharString()
{
    MakeEmpty();
}

void CharString::MakeEmpty()
{
    if (buffer != sharedEmptyBlock)
        CharText::FreeBlock(buffer);
    buffer = sharedEmptyBlock;
    capacity = 0;
}

void CharString::Rebuild(const char* a, int na, const char* b, int nb, const char* c, int nc, Prefix prefix)
{
    const int64_t total = int64_t(na) + nb + nc;
    if (total <= 0) {
        MakeEmpty();
        return;
    }
    if (total > INT32_MAX - kBlockOverhead)
        throw std::bad_alloc();
    const int n = int(total);
    unsigned char* block = CharText::AllocateBlock(size_t(n) + kBlockOverhead);
    block[0] = static_cast<unsigned char>(prefix == Prefix::Capped && n > kMaxLengthPrefix ? kMaxLengthPrefix : n);
    unsigned char* to = block + 1;
    if (na > 0)
        std::memcpy(to, a, size_t(na));
    if (nb > 0)
        std::memcpy(to + na, b, size_t(nb));
    if (nc > 0)
        std::memcpy(to + na + nb, c, size_t(nc));
    MakeEmpty();
    buffer = block;
    capacity = n;
}

void CharString::Allocate(int n)
{
    MakeEmpty();
    if (n <= 0)
        return;
    if (n > INT32_MAX - kBlockOverhead)
        throw std::bad_alloc();
    buffer = CharText::AllocateBlock(size_t(n) + kBlockOverhead);
    capacity = n;
}

void CharString::LoadFromResource(int stringId)
{
    char text[kResourceBufferSize];
    text[0] = 0;
    LoadResString(stringId, text, sizeof text);
    *this = text;
}

CharString& CharString::operator=(const char* text)
{
    if (text != GetText())
        Rebuild(text, TextLength(text), nullptr, 0, nullptr, 0, Prefix::Capped);
    return *this;
}

CharString& CharString::operator=(const unsigned char* prefixed)
{
    Rebuild(PrefixedText(prefixed), PrefixedLength(prefixed), nullptr, 0, nullptr, 0, Prefix::LowByte);
    return *this;
}

CharString& CharString::operator=(const CharString& other)
{
    if (&other != this)
        Rebuild(other.GetText(), other.GetLength(), nullptr, 0, nullptr, 0, Prefix::Capped);
    return *this;
}

CharString& CharString::operator=(CharString&& other) noexcept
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

CharString& CharString::operator=(char c)
{
    Allocate(2);
    buffer[0] = c ? 1 : 0;
    buffer[1] = static_cast<unsigned char>(c);
    buffer[2] = 0;
    return *this;
}

int CharString::GetLength() const
{
    return int(std::strlen(GetText()));
}

CharString CharString::char_to_String(char c)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%c", c);
    return CharString(text);
}

CharString CharString::int_to_String(int value)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%d", value);
    return CharString(text);
}

CharString CharString::long_to_String(int32_t value)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%d", int(value));
    return CharString(text);
}

CharString CharString::double_to_String(double value)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%f", value);
    return CharString(text);
}

CharString CharString::hex_to_String(int32_t value)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%X", unsigned(uint32_t(value)));
    return CharString(text);
}

void CharString::Insert(const char* text, int index, int count)
{
    if (!text || index < 0)
        return;
    count = count == 0 ? TextLength(text) : int(strnlen(text, size_t(count > 0 ? count : 0)));
    if (count <= 0)
        return;
    const int length = GetLength();
    const int64_t newLength = int64_t(length) + count;
    if (newLength > INT32_MAX - kBlockOverhead)
        throw std::bad_alloc();
    const int n = int(newLength);
    if (index >= length && capacity >= n + 1) {
        // Room to spare after an Allocate: append in place.
        std::memmove(buffer + 1 + length, text, size_t(count));
        buffer[1 + n] = 0;
        return;
    }
    if (index > length)
        index = length;
    const char* old = GetText();
    Rebuild(old, index, text, count, old + index, length - index, Prefix::Capped);
}

void CharString::Insert(const CharString& text, int index)
{
    Insert(text.GetText(), index, 0);
}

void CharString::Delete(int index, int count)
{
    const int length = GetLength();
    if (count < 1 || index < 0 || index >= length || int64_t(index) + count > length)
        return;
    const char* old = GetText();
    Rebuild(old, index, old + index + count, length - index - count, nullptr, 0, Prefix::Capped);
}

CharString CharString::SubString(int index, int count) const
{
    const int length = GetLength();
    if (index < 0 || index > length || count <= 0)
        return CharString();
    if (count > length - index)
        count = length - index;
    return CharString(GetText() + index, count);
}

void CharString::MakeUpper()
{
    CharText::MakeUpper(reinterpret_cast<char*>(buffer + 1), GetLength());
}

void CharString::MakeLower()
{
    CharText::MakeLower(reinterpret_cast<char*>(buffer + 1), GetLength());
}

void CharString::TrimLeft()
{
    const char* text = GetText();
    int skip = 0;
    while (text[skip] && IsBlankOrControl(static_cast<unsigned char>(text[skip])))
        ++skip;
    if (skip > 0)
        Delete(0, skip);
}

void CharString::TrimRight()
{
    const char* text = GetText();
    const int length = GetLength();
    int keep = length;
    while (keep > 0 && IsBlankOrControl(static_cast<unsigned char>(text[keep - 1])))
        --keep;
    if (keep < length)
        Delete(keep, length - keep);
}

void CharString::Trim()
{
    TrimLeft();
    TrimRight();
}

void CharString::RemoveWhitespace()
{
    std::string kept;
    for (const char* p = GetText(); *p; ++p) {
        if (!IsBlankOrControl(static_cast<unsigned char>(*p)))
            kept += *p;
    }
    if (int(kept.size()) != GetLength())
        *this = kept.c_str();
}

void CharString::ReplaceParameter(int number, const CharString& value, const char* prefix)
{
    const std::string marker = std::string(prefix ? prefix : "") + std::to_string(number);
    const int at = Find(marker.c_str(), 0);
    if (at < 0)
        return;
    const CharString with(value);  // value may be this string
    Delete(at, int(marker.size()));
    Insert(with, at);
}

void CharString::ReplaceAll(const CharString& find, const CharString& replacement)
{
    const int findLength = find.GetLength();
    if (findLength == 0)
        return;
    // Keep copies: either argument may be this string.
    const CharString target(find);
    const CharString with(replacement);
    for (int at = GetLength() - 1; at >= 0; --at) {
        if (std::strncmp(GetText() + at, target.GetText(), size_t(findLength)) == 0) {
            Delete(at, findLength);
            Insert(with, at);
        }
    }
}

CharString& CharString::operator+=(const CharString& other)
{
    Rebuild(GetText(), GetLength(), other.GetText(), other.GetLength(), nullptr, 0, Prefix::LowByte);
    return *this;
}

CharString& CharString::operator+=(const char* text)
{
    Rebuild(GetText(), GetLength(), text, TextLength(text), nullptr, 0, Prefix::LowByte);
    return *this;
}

CharString& CharString::operator+=(const unsigned char* prefixed)
{
    Rebuild(GetText(), GetLength(), PrefixedText(prefixed), PrefixedLength(prefixed), nullptr, 0, Prefix::LowByte);
    return *this;
}

CharString& CharString::operator+=(char c)
{
    Rebuild(GetText(), GetLength(), &c, c ? 1 : 0, nullptr, 0, Prefix::LowByte);
    return *this;
}

int CharString::Find(const char* text, int start) const
{
    return CharText::Find(GetText(), GetLength(), text, start);
}

int CharString::Find(const CharString& text, int start) const
{
    return Find(text.GetText(), start);
}

int CharString::FindOneOf(const char* set, int start) const
{
    return CharText::FindOneOf(GetText(), GetLength(), set, start);
}

int CharString::ReverseFindOneOf(const char* set) const
{
    return CharText::ReverseFindOneOf(GetText(), GetLength(), set);
}

void CharString::NextToken(CharString& out, const char* delimiters, int& index) const
{
    int32_t at = index;
    const CharText::Range token = CharText::NextToken(GetText(), GetLength(), delimiters, &at);
    CharString piece(GetText() + token.first, token.end - token.first);
    index = at;
    out = std::move(piece);
}

void CharString::AfterLastOf(CharString& out, const char* set) const
{
    out = CharString(GetText() + CharText::AfterLastOfStart(GetText(), GetLength(), set));
}

int CharString::FindExtension() const
{
    return CharText::FindExtension(GetText(), GetLength());
}

void CharString::GetExtension(CharString& out) const
{
    const int dot = FindExtension();
    out = dot >= 0 ? CharString(GetText() + dot + 1) : CharString();
}

void CharString::EscapeURL(CharString& out, const char* source, bool plus)
{
    std::string escaped;
    char hex[4];
    for (const char* p = source ? source : ""; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (CharText::IsAsciiAlnum(byte) || (!plus && CharText::InSet("*-.@_", byte))) {
            escaped += char(byte);
        } else if (plus && byte == ' ') {
            escaped += '+';
        } else {
            std::snprintf(hex, sizeof hex, "%%%.2X", unsigned(byte));
            escaped += hex;
        }
    }
    out = escaped.c_str();
}

void CharString::UnescapeURL(CharString& out, const char* source)
{
    std::string plain;
    const char* p = source ? source : "";
    while (*p) {
        if (*p == '+') {
            plain += ' ';
            ++p;
        } else if (*p == '%') {
            // "%xx" read as the hexadecimal number "$xx"; a value of 0 (also
            // from bytes that are not hexadecimal digits) appends nothing.
            char number[4] = {'$', 0, 0, 0};
            int taken = 0;
            while (taken < 2 && p[1 + taken]) {
                number[1 + taken] = p[1 + taken];
                ++taken;
            }
            const int32_t value = ParseNumber(number);
            if (value > 0 && value < 256)
                plain += char(value);
            p += 1 + taken;
        } else {
            plain += *p++;
        }
    }
    out = plain.c_str();
}

int32_t CharString::ParseNumber(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    uint32_t base = 10;
    bool negative = false;
    if (*p == '$') {
        base = 16;
        ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (*p == '-') {
        negative = true;
        ++p;
    }
    // The value wraps as a 32-bit number, as the result is 32 bits.
    uint32_t value = 0;
    for (; *p && *p != ' '; ++p) {
        const int digit = HexDigitValue(static_cast<unsigned char>(*p));
        if (digit < 0 || uint32_t(digit) >= base)
            return 0;
        value = value * base + uint32_t(digit);
    }
    return int32_t(negative ? 0u - value : value);
}

void CharString::EscapeHTML(CharString& out, const char* source, bool named)
{
    std::string html;
    char reference[16];
    for (const char* p = source ? source : ""; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const HtmlEntity& entity = HtmlEntityOf(byte);
        if (!entity.escaped) {
            html += char(byte);
        } else if (named && (byte == '\n' || byte == '\r')) {
            html += "<br>";
        } else if (named && entity.name) {
            html += '&';
            html += entity.name;
            html += ';';
        } else {
            std::snprintf(reference, sizeof reference, "&#%u;", CodePointOf(byte));
            html += reference;
        }
    }
    out = html.c_str();
}

CharString operator+(const CharString& a, const CharString& b)
{
    CharString joined(a);
    joined += b;
    return joined;
}

CharString operator+(const CharString& a, const char* b)
{
    CharString joined(a);
    joined += b;
    return joined;
}

CharString operator+(const char* a, const CharString& b)
{
    CharString joined(a);
    joined += b;
    return joined;
}

}  // namespace Tutorix

int LoadResCharString(int id, Tutorix::CharString& out)
{
    char text[Tutorix::kResCharStringBufferSize];
    text[0] = 0;
    LoadResString(id, text, sizeof text);
    out = text;
    return out.GetLength();
}
