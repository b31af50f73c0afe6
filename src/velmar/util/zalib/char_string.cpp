#include "velmar/util/zalib/char_string.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "stv/vihost/ptr_array.h"
#include "velmar/util/char_text.h"
#include "win32/winbase.h"

namespace zaLib {

namespace {

constexpr int kBlockStep = 64;
// Room for the length prefix and the terminator beside the text.
constexpr int kBlockOverhead = 2;
constexpr int kMaxLengthPrefix = 255;
constexpr size_t kConversionBufferSize = 64;

// A text of n bytes takes ((n + 65) div 64) × 64 bytes.
int64_t BlockSizeFor(int n)
{
    return (int64_t(n) + kBlockStep + 1) / kBlockStep * kBlockStep;
}

// Whitespace of the runtime's "C" locale.
bool IsSpaceByte(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Appends a new heap string to the list, which then owns it.
void AddPiece(PtrArray& list, const char* text, int n)
{
    auto* piece = new CharString(text, n);
    if (list.Add(0, piece) == 0)
        delete piece;
}

}  // namespace

unsigned char CharString::sharedEmptyBlock[kBlockStep] = {};
// Constant-initialised, so it is usable during every start-up step.
constinit const CharString CharString::emptyString;

CharString::CharString(const char* text) : CharString()
{
    AssignBytes(text, text ? int(std::strlen(text)) : 0);
}

CharString::CharString(const char* text, int n) : CharString()
{
    if (text && n > 0)
        AssignBytes(text, int(strnlen(text, size_t(n))));
}

CharString::CharString(const unsigned char* prefixed) : CharString()
{
    *this = prefixed;
}

CharString::CharString(const WCHAR* wide) : CharString()
{
    AssignWide(wide);
}

CharString::CharString(const CharString& other) : CharString()
{
    AssignBytes(other.GetText(), other.GetLength());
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

void CharString::CheckLayout()
{
    static_assert(sizeof(CharString) == 2 * sizeof(void*), "a capacity and a block pointer");
    static_assert(offsetof(CharString, capacity) == 0, "capacity comes first");
    static_assert(offsetof(CharString, buffer) == sizeof(void*), "the block pointer follows");
}

bool CharString::PointsIntoBlock(const char* p) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    return capacity > 0 && bytes >= buffer && bytes < buffer + capacity;
}

void CharString::MakeEmpty()
{
    if (buffer != sharedEmptyBlock)
        CharText::FreeBlock(buffer);
    buffer = sharedEmptyBlock;
    capacity = 0;
}

void CharString::SetLength(int n)
{
    if (n <= 0) {
        MakeEmpty();
        return;
    }
    const int64_t size = BlockSizeFor(n);
    if (size > INT32_MAX)
        throw std::bad_alloc();
    if (buffer == sharedEmptyBlock)
        buffer = CharText::AllocateBlock(size_t(size));
    else
        buffer = CharText::ResizeBlock(buffer, size_t(size));
    capacity = int32_t(size);
    buffer[0] = static_cast<unsigned char>(n >= kMaxLengthPrefix ? kMaxLengthPrefix : n);
    std::memset(buffer + n + 1, 0, size_t(size - n - 1));
}

void CharString::AssignBytes(const char* text, int n)
{
    if (text == GetText())
        return;
    // A text inside our own block moves with it when the block is resized.
    std::string aside;
    if (PointsIntoBlock(text)) {
        aside.assign(text, size_t(n));
        text = aside.data();
    }
    SetLength(n);
    if (n > 0)
        std::memcpy(buffer + 1, text, size_t(n));
}

void CharString::InsertBytes(const char* text, int k, int index)
{
    if (k <= 0)
        return;
    std::string aside;
    if (PointsIntoBlock(text)) {
        aside.assign(text, size_t(k));
        text = aside.data();
    }
    const int length = GetLength();
    if (index < 0 || index >= length)
        index = length;
    SetLength(length + k);
    char* chars = reinterpret_cast<char*>(buffer + 1);
    if (index < length)
        std::memmove(chars + index + k, chars + index, size_t(length - index));
    std::memcpy(chars + index, text, size_t(k));
    chars[length + k] = 0;
}

void CharString::AssignWide(const WCHAR* wide)
{
    if (!wide || !wide[0]) {
        MakeEmpty();
        return;
    }
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) {
        MakeEmpty();
        return;
    }
    SetLength(needed - 1);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, reinterpret_cast<char*>(buffer + 1), capacity - 1, nullptr, nullptr);
}

CharString& CharString::operator=(const char* text)
{
    AssignBytes(text, text ? int(std::strlen(text)) : 0);
    return *this;
}

CharString& CharString::operator=(const unsigned char* prefixed)
{
    if (!prefixed) {
        MakeEmpty();
        return *this;
    }
    const char* text = reinterpret_cast<const char*>(prefixed + 1);
    AssignBytes(text, int(strnlen(text, prefixed[0])));
    return *this;
}

CharString& CharString::operator=(const CharString& other)
{
    if (&other != this)
        AssignBytes(other.GetText(), other.GetLength());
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
    AssignBytes(&c, c ? 1 : 0);
    return *this;
}

CharString& CharString::operator=(const WCHAR* wide)
{
    AssignWide(wide);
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

CharString CharString::float_to_String(float value)
{
    char text[kConversionBufferSize];
    std::snprintf(text, sizeof text, "%f", double(value));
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

CharString CharString::Format(const char* format, ...)
{
    CharString result;
    if (!format)
        return result;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        result.SetLength(length);
        std::vsnprintf(reinterpret_cast<char*>(result.buffer + 1), size_t(length) + 1, format, args);
    }
    va_end(args);
    return result;
}

void CharString::Insert(const char* text, int index)
{
    InsertBytes(text, text ? int(std::strlen(text)) : 0, index);
}

void CharString::Insert(const CharString& text, int index)
{
    InsertBytes(text.GetText(), text.GetLength(), index);
}

void CharString::Delete(int index, int count)
{
    const int length = GetLength();
    if (count < 1 || index < 0 || index >= length || int64_t(index) + count > length)
        return;
    char* chars = reinterpret_cast<char*>(buffer + 1);
    // Close the gap first: the block may shrink.
    std::memmove(chars + index, chars + index + count, size_t(length - index - count));
    SetLength(length - count);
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

void CharString::InsertFill(int count, char c, int index)
{
    if (count <= 0 || c == 0)
        return;
    InsertBytes(std::string(size_t(count), c).data(), count, index);
}

void CharString::PadTo(int length, char c, int index)
{
    const int current = GetLength();
    if (current < length)
        InsertFill(length - current, c, index);
}

void CharString::SetLengthPadded(int length, char c, int index)
{
    const int current = GetLength();
    if (current < length)
        PadTo(length, c, index);
    else if (current > length)
        Delete((index >= 0 && index < length) ? index : length, current - length);
}

void CharString::MakeUpper()
{
    CharText::MakeUpper(reinterpret_cast<char*>(buffer + 1), capacity > 0 ? GetLength() : 0);
}

void CharString::MakeLower()
{
    CharText::MakeLower(reinterpret_cast<char*>(buffer + 1), capacity > 0 ? GetLength() : 0);
}

void CharString::TrimLeft()
{
    const char* text = GetText();
    int skip = 0;
    while (IsSpaceByte(static_cast<unsigned char>(text[skip])))
        ++skip;
    if (skip > 0)
        Delete(0, skip);
}

void CharString::TrimRight()
{
    const char* text = GetText();
    const int length = GetLength();
    int keep = length;
    while (keep > 0 && IsSpaceByte(static_cast<unsigned char>(text[keep - 1])))
        --keep;
    if (keep < length)
        Delete(keep, length - keep);
}

void CharString::Trim()
{
    TrimLeft();
    TrimRight();
}

void CharString::ReplaceParameter(int number, const CharString& value, const char* prefix)
{
    const CharString marker = Format("%s%d", prefix ? prefix : "^", number);
    const int at = Find(marker, 0);
    if (at < 0)
        return;
    Delete(at, marker.GetLength());
    Insert(value, at);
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

void CharString::EscapeHex(const char* set, const char* prefix)
{
    if (!prefix)
        prefix = "%";
    std::string work(GetText(), size_t(GetLength()));
    const auto mustEscape = [set](unsigned char byte) {
        if (set)
            return CharText::InSet(set, byte);
        return !CharText::IsAsciiAlnum(byte) && byte != '.' && byte != '_' && byte != '-';
    };
    char escape[8];
    size_t at = 0;
    while (at < work.size()) {
        const auto byte = static_cast<unsigned char>(work[at]);
        if (!mustEscape(byte)) {
            ++at;
            continue;
        }
        std::snprintf(escape, sizeof escape, "%2.2X", unsigned(byte));
        const std::string replacement = std::string(prefix) + escape;
        work.replace(at, 1, replacement);
        at += replacement.size();
    }
    AssignBytes(work.data(), int(work.size()));
}

void CharString::UnescapeHex(const char* allowed, const char* prefix)
{
    if (!prefix || !prefix[0])
        return;
    const size_t prefixLength = std::strlen(prefix);
    std::string work(GetText(), size_t(GetLength()));
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    size_t at = work.find(prefix);
    while (at != std::string::npos) {
        const size_t digitsAt = at + prefixLength;
        int value = 0;
        size_t digits = 0;
        while (digits < 2 && digitsAt + digits < work.size() && hexValue(work[digitsAt + digits]) >= 0) {
            value = value * 16 + hexValue(work[digitsAt + digits]);
            ++digits;
        }
        // A zero byte would end the text, so "%00" stays as it is.
        if (digits > 0 && value != 0 && (!allowed || CharText::InSet(allowed, static_cast<unsigned char>(value))))
            work.replace(at, prefixLength + digits, 1, char(value));
        at = work.find(prefix, at + prefixLength);
    }
    AssignBytes(work.data(), int(work.size()));
}

CharString& CharString::operator+=(const CharString& other)
{
    InsertBytes(other.GetText(), other.GetLength(), -1);
    return *this;
}

CharString& CharString::operator+=(const char* text)
{
    Insert(text, -1);
    return *this;
}

CharString& CharString::operator+=(const unsigned char* prefixed)
{
    if (prefixed) {
        const char* text = reinterpret_cast<const char*>(prefixed + 1);
        InsertBytes(text, int(strnlen(text, prefixed[0])), -1);
    }
    return *this;
}

CharString& CharString::operator+=(char c)
{
    InsertBytes(&c, c ? 1 : 0, -1);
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

int CharString::Split(PtrArray& list, const char* text, const char* delimiters)
{
    if (!text || !text[0])
        return list.GetCount();
    int pieceStart = 0;
    int at = 0;
    for (; text[at]; ++at) {
        if (CharText::InSet(delimiters, static_cast<unsigned char>(text[at]))) {
            AddPiece(list, text + pieceStart, at - pieceStart);
            pieceStart = at + 1;
        }
    }
    AddPiece(list, text + pieceStart, at - pieceStart);
    return list.GetCount();
}

CharString CharString::Join(const PtrArray& list, const char* separator)
{
    CharString joined;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CharString* item = list.At(i);
        if (i > 0)
            joined += separator;
        if (item)
            joined += *item;
    }
    return joined;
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

}  // namespace zaLib

bool CharStringsEqual(const zaLib::CharString& a, const zaLib::CharString& b)
{
    const int length = a.GetLength();
    return length == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(length)) == 0;
}

bool CharStringsDiffer(const zaLib::CharString& a, const zaLib::CharString& b)
{
    return !CharStringsEqual(a, b);
}
