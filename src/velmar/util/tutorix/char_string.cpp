#include "velmar/util/tutorix/char_string.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "velmar/util/char_text.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"

namespace Tutorix {

namespace {

constexpr int kResourceBufferSize = 512;
constexpr int kResCharStringBufferSize = 350;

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

}  // namespace

// Constant-initialised, so it is usable during every start-up step.
constinit const CharString CharString::emptyString;

CharString::CharString(const char* text) : CharString()
{
    Rebuild(text, CharText::TextLength(text), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(const char* text, int n) : CharString()
{
    Rebuild(text, CharText::BoundedLength(text, n), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

CharString::CharString(const unsigned char* prefixed) : CharString()
{
    Rebuild(CharText::PrefixedBytes(prefixed), CharText::PrefixedLength(prefixed), nullptr, 0, nullptr, 0,
            Prefix::LowByte);
}

CharString::CharString(int stringId) : CharString()
{
    LoadFromResource(stringId);
}

CharString::CharString(const CharString& other) : CharString()
{
    Rebuild(other.GetText(), other.GetLength(), nullptr, 0, nullptr, 0, Prefix::LowByte);
}

void CharString::Rebuild(const char* a, int na, const char* b, int nb, const char* c, int nc, Prefix prefix)
{
    const int64_t total = int64_t(na) + nb + nc;
    if (total <= 0) {
        MakeEmpty();
        return;
    }
    if (total > INT32_MAX - CharText::kBlockOverhead)
        throw std::bad_alloc();
    const int n = int(total);
    unsigned char* block = CharText::AllocateBlock(size_t(n) + CharText::kBlockOverhead);
    block[0] = prefix == Prefix::Capped ? CharText::CappedLengthPrefix(n) : static_cast<unsigned char>(n);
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
    if (n > INT32_MAX - CharText::kBlockOverhead)
        throw std::bad_alloc();
    buffer = CharText::AllocateBlock(size_t(n) + CharText::kBlockOverhead);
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
        Rebuild(text, CharText::TextLength(text), nullptr, 0, nullptr, 0, Prefix::Capped);
    return *this;
}

CharString& CharString::operator=(const unsigned char* prefixed)
{
    Rebuild(CharText::PrefixedBytes(prefixed), CharText::PrefixedLength(prefixed), nullptr, 0, nullptr, 0,
            Prefix::LowByte);
    return *this;
}

CharString& CharString::operator=(const CharString& other)
{
    if (&other != this)
        Rebuild(other.GetText(), other.GetLength(), nullptr, 0, nullptr, 0, Prefix::Capped);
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

void CharString::Insert(const char* text, int index, int count)
{
    if (!text || index < 0)
        return;
    count = count == 0 ? CharText::TextLength(text) : CharText::BoundedLength(text, count);
    if (count <= 0)
        return;
    const int length = GetLength();
    const int64_t newLength = int64_t(length) + count;
    if (newLength > INT32_MAX - CharText::kBlockOverhead)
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
    if (!CharText::IsInside(length, index, count))
        return;
    const char* old = GetText();
    Rebuild(old, index, old + index + count, length - index - count, nullptr, 0, Prefix::Capped);
}

void CharString::RemoveWhitespace()
{
    std::string kept;
    for (const char* p = GetText(); *p; ++p) {
        if (!CharText::IsBlankOrControl(static_cast<unsigned char>(*p)))
            kept += *p;
    }
    if (int(kept.size()) != GetLength())
        *this = kept.c_str();
}

void CharString::Append(const char* text, int n)
{
    Rebuild(GetText(), GetLength(), text, n, nullptr, 0, Prefix::LowByte);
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
        const int digit = CharText::HexDigitValue(static_cast<unsigned char>(*p));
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
            // The byte's own value, also for 128 to 159: readers of such
            // text take those numbers as the old character set's bytes.
            std::snprintf(reference, sizeof reference, "&#%u;", unsigned(byte));
            html += reference;
        }
    }
    out = html.c_str();
}

}  // namespace Tutorix

// The shared string operations for this class, compiled once.
template class CharText::CharStringBase<Tutorix::CharString>;

int LoadResCharString(int id, Tutorix::CharString& out)
{
    char text[Tutorix::kResCharStringBufferSize];
    text[0] = 0;
    LoadResString(id, text, sizeof text);
    out = text;
    return out.GetLength();
}
