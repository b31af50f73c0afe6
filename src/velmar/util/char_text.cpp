/*
 * Supplies the heap blocks and byte-level algorithms that the string classes build on. The
 * functions keep no state: searches and scans return indexes or half-open ranges into the caller's
 * text, and the caller does the copying or cutting. Most take the length from the caller, while
 * the substring search and the match test also depend on the text's terminator.
 */
#include "velmar/util/char_text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace CharText {

namespace {

constexpr int32_t kMaxLengthPrefix = 255;

}  // namespace

unsigned char CappedLengthPrefix(int32_t length)
{
    // The cap comes before the narrowing: a length of 300 cast directly would become 44.
    return static_cast<unsigned char>(length >= kMaxLengthPrefix ? kMaxLengthPrefix : length);
}

unsigned char* AllocateBlock(size_t bytes)
{
    // A request for 0 bytes becomes 1, because calloc may answer 0 with null, which would look
    // like a failure here.
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(block);
}

unsigned char* ResizeBlock(unsigned char* block, size_t bytes)
{
    // The block may move, so the caller must use the returned pointer from here on. On failure the
    // old block stays allocated and still belongs to the caller. Bytes gained by growing are not
    // zeroed.
    void* resized = std::realloc(block, bytes ? bytes : 1);
    if (!resized)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(resized);
}

void FreeBlock(unsigned char* block)
{
    std::free(block);
}

bool InSet(const char* set, unsigned char byte)
{
    // strchr also finds the terminator when asked for 0, so that byte is ruled out first.
    if (!set || byte == 0)
        return false;
    return std::strchr(set, byte) != nullptr;
}

bool IsAsciiAlnum(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool IsRuntimeSpace(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool IsBlankOrControl(unsigned char byte)
{
    return byte <= ' ';
}

int HexDigitValue(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    return -1;
}

int32_t TextLength(const char* text)
{
    return text ? int32_t(std::strlen(text)) : 0;
}

int32_t BoundedLength(const char* text, int32_t n)
{
    return (text && n > 0) ? int32_t(strnlen(text, size_t(n))) : 0;
}

const char* PrefixedBytes(const unsigned char* prefixed)
{
    return prefixed ? reinterpret_cast<const char*>(prefixed + 1) : nullptr;
}

int32_t PrefixedLength(const unsigned char* prefixed)
{
    // The prefix is only an upper bound; a NUL among the bytes ends the text sooner.
    return prefixed ? BoundedLength(PrefixedBytes(prefixed), prefixed[0]) : 0;
}

bool IsInside(int32_t length, int32_t index, int32_t count)
{
    // The sum is taken in 64 bits, since a large index plus a large count could overflow 32.
    return count >= 1 && index >= 0 && index < length && int64_t(index) + count <= length;
}

Range SubRange(int32_t length, int32_t index, int32_t count)
{
    if (index < 0 || index > length || count <= 0)
        return {0, 0};
    // Comparing with the bytes left avoids adding index and count, which could overflow. With
    // length 10, index 7 and count 5, the count becomes 3 and the range is 7 to 10.
    if (count > length - index)
        count = length - index;
    return {index, index + count};
}

int32_t Find(const char* text, int32_t length, const char* find, int32_t start)
{
    if (!find || start < 0 || start > length)
        return -1;
    // A start equal to the length points at the terminator, where only an empty find matches.
    const char* hit = std::strstr(text + start, find);
    return hit ? int32_t(hit - text) : -1;
}

bool MatchesAt(const char* text, int32_t at, const char* find, int32_t n)
{
    // The comparison stops at the text's terminator, so a find longer than the remaining text
    // fails without reading past it.
    return std::strncmp(text + at, find, size_t(n)) == 0;
}

int32_t FindParameter(const char* text, int32_t length, const char* prefix, int number, int32_t* markerLength)
{
    const std::string marker = std::string(prefix ? prefix : "") + std::to_string(number);
    *markerLength = int32_t(marker.size());
    return Find(text, length, marker.c_str(), 0);
}

int32_t FindOneOf(const char* text, int32_t length, const char* set, int32_t start)
{
    if (start < 0)
        return -1;
    for (int32_t i = start; i < length; ++i) {
        if (InSet(set, static_cast<unsigned char>(text[i])))
            return i;
    }
    return -1;
}

int32_t ReverseFindOneOf(const char* text, int32_t length, const char* set)
{
    for (int32_t i = length - 1; i >= 0; --i) {
        if (InSet(set, static_cast<unsigned char>(text[i])))
            return i;
    }
    return -1;
}

Range NextToken(const char* text, int32_t length, const char* delimiters, int32_t* index)
{
    // An index equal to the length is still accepted, so a text ending in a delimiter yields one
    // last empty token. A caller can loop until the index exceeds the length.
    if (*index < 0 || *index > length) {
        *index = length + 1;
        return {length, length};
    }
    const int32_t delimiter = FindOneOf(text, length, delimiters, *index);
    const int32_t end = delimiter >= 0 ? delimiter : length;
    int32_t first = *index;
    // For "a, b" split at commas, the first call gives 0 to 1 and moves the index to 2; the second
    // skips the blank, gives 3 to 4 and moves it to 5.
    while (first < end && text[first] == ' ')
        ++first;
    *index = end + 1;
    return {first, end};
}

int32_t AfterLastOfStart(const char* text, int32_t length, const char* set)
{
    const int32_t last = ReverseFindOneOf(text, length, set);
    if (last < 0)
        return 0;
    int32_t first = last + 1;
    while (first < length && text[first] == ' ')
        ++first;
    return first;
}

int32_t FindExtension(const char* text, int32_t length)
{
    int32_t index = length - 1;
    while (index >= 0 && text[index] != '.')
        --index;
    if (index < 0)
        return -1;
    // "a.jpeg" has 4 bytes after the dot and gives 1; "a.c" has one and gives -1.
    const int32_t after = length - index - 1;
    return (after >= 2 && after <= 5) ? index : -1;
}

int32_t LeadingRun(const char* text, int32_t length, bool (*test)(unsigned char))
{
    int32_t run = 0;
    while (run < length && test(static_cast<unsigned char>(text[run])))
        ++run;
    return run;
}

int32_t TrailingRun(const char* text, int32_t length, bool (*test)(unsigned char))
{
    int32_t run = 0;
    // The run is tested before the byte is read, so a text that passes throughout stops at its
    // full length.
    while (run < length && test(static_cast<unsigned char>(text[length - 1 - run])))
        ++run;
    return run;
}

void MakeUpper(char* text, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = char(text[i] - 'a' + 'A');
    }
}

void MakeLower(char* text, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = char(text[i] - 'A' + 'a');
    }
}

}  // namespace CharText
