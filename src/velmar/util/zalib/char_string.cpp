/*
 * Stores 8-bit text in a heap block holding a length prefix byte, the text, then zeros up to the
 * block's end. The constructors and assignments defined here come down to AssignBytes or
 * AssignWide, and insertions to InsertBytes. These and Delete change the length through SetLength,
 * which may move the block, so a pointer from GetText must not be kept across such a call. The
 * hexadecimal conversions work on a std::string copy and assign the result at the end, while Split
 * and Join exchange heap strings with a PtrArray.
 */
#include "velmar/util/zalib/char_string.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "velmar/util/zalib/ptr_array.h"
#include "velmar/util/char_text.h"
#include "win32/winbase.h"

namespace zaLib {

namespace {

constexpr int kBlockStep = 64;

// A text of n bytes takes ((n + 65) div 64) × 64 bytes: prefix, text and
// terminator rounded up to the next step.
int64_t BlockSizeFor(int n)
{
    // The sum is 64-bit, so a length near the int limit cannot overflow before SetLength checks
    // the size.
    return (int64_t(n) + CharText::kBlockOverhead + kBlockStep - 1) / kBlockStep * kBlockStep;
}

// Appends a new heap string to the list, which then owns it.
void AddPiece(PtrArray& list, const char* text, int n)
{
    auto* piece = new CharString(text, n);
    // Position 0 lies outside 1..count, so Add appends. When it answers 0 the list has not taken
    // the piece, which must then be freed here.
    if (list.Add(0, piece) == 0)
        delete piece;
}

}  // namespace

// Constant-initialised, so it is usable during every start-up step.
constinit const CharString CharString::emptyString;

// Delegating to the default constructor first gives AssignBytes a valid empty string to work on,
// and lets the destructor run if an allocation throws.
CharString::CharString(const char* text) : CharString()
{
    AssignBytes(text, CharText::TextLength(text));
}

CharString::CharString(const char* text, int n) : CharString()
{
    AssignBytes(text, CharText::BoundedLength(text, n));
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

bool CharString::PointsIntoBlock(const char* p) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    return capacity > 0 && bytes >= buffer && bytes < buffer + capacity;
}

void CharString::SetLength(int n)
{
    if (n <= 0) {
        MakeEmpty();
        return;
    }
    const int64_t size = BlockSizeFor(n);
    // The capacity is kept in 32 bits, so a size it cannot hold is refused before the block is
    // touched.
    if (size > INT32_MAX)
        throw std::bad_alloc();
    // The shared empty block is not this string's own, so the first text takes a new block instead
    // of a resize.
    if (buffer == sharedEmptyBlock)
        buffer = CharText::AllocateBlock(size_t(size));
    else
        buffer = CharText::ResizeBlock(buffer, size_t(size));
    capacity = int32_t(size);
    buffer[0] = CharText::CappedLengthPrefix(n);
    // Zeroing starts at the terminator and leaves the n text bytes alone; InsertBytes and Delete
    // rely on that to keep the text already there. For n = 5 in a 64-byte block the text sits at
    // offsets 1 to 5 and the 58 bytes from offset 6 are cleared.
    std::memset(buffer + n + 1, 0, size_t(size - n - 1));
}

// The answer may point into aside, so the caller has to keep aside alive and unchanged until the
// bytes are copied.
const char* CharString::OutsideBlock(const char* text, int n, std::string& aside) const
{
    if (!PointsIntoBlock(text))
        return text;
    aside.assign(text, size_t(n));
    return aside.data();
}

void CharString::AssignBytes(const char* text, int n)
{
    if (text == GetText())
        return;
    std::string aside;
    text = OutsideBlock(text, n, aside);
    SetLength(n);
    // A null text arrives here with n = 0, and memcpy must not be given a null source.
    if (n > 0)
        std::memcpy(buffer + 1, text, size_t(n));
}

void CharString::InsertBytes(const char* text, int k, int index)
{
    if (k <= 0)
        return;
    std::string aside;
    text = OutsideBlock(text, k, aside);
    const int length = GetLength();
    if (index < 0 || index >= length)
        index = length;
    SetLength(length + k);
    char* chars = reinterpret_cast<char*>(buffer + 1);
    // Inserting "XY" into "abcd" at 1 moves the three bytes "bcd" from 1 to 3, then the copy fills
    // 1 and 2, giving "aXYbcd". Source and target can overlap, hence memmove.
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
    // The source length -1 makes the count include the terminator, so 1 means no text and 0 a
    // failed conversion; both leave the string empty.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) {
        MakeEmpty();
        return;
    }
    SetLength(needed - 1);
    // The room passed is what lies behind the prefix byte, and it includes space for the
    // terminator the call writes.
    WideCharToMultiByte(CP_ACP, 0, wide, -1, reinterpret_cast<char*>(buffer + 1), capacity - 1, nullptr, nullptr);
}

CharString& CharString::operator=(const char* text)
{
    AssignBytes(text, CharText::TextLength(text));
    return *this;
}

CharString& CharString::operator=(const unsigned char* prefixed)
{
    AssignBytes(CharText::PrefixedBytes(prefixed), CharText::PrefixedLength(prefixed));
    return *this;
}

CharString& CharString::operator=(const CharString& other)
{
    if (&other != this)
        AssignBytes(other.GetText(), other.GetLength());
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

CharString CharString::float_to_String(float value)
{
    return double_to_String(double(value));
}

CharString CharString::Format(const char* format, ...)
{
    CharString result;
    if (!format)
        return result;
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up its argument list, so it runs on a copy and args stays fresh for the
    // writing pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length reports a formatting error and, like 0, gives an empty string.
    if (length > 0) {
        result.SetLength(length);
        std::vsnprintf(reinterpret_cast<char*>(result.buffer + 1), size_t(length) + 1, format, args);
    }
    va_end(args);
    return result;
}

void CharString::Insert(const char* text, int index)
{
    InsertBytes(text, CharText::TextLength(text), index);
}

void CharString::Insert(const CharString& text, int index)
{
    InsertBytes(text.GetText(), text.GetLength(), index);
}

void CharString::Delete(int index, int count)
{
    const int length = GetLength();
    if (!CharText::IsInside(length, index, count))
        return;
    char* chars = reinterpret_cast<char*>(buffer + 1);
    // Close the gap first: the block may shrink.
    std::memmove(chars + index, chars + index + count, size_t(length - index - count));
    // Deleting 2 bytes at 1 from "abcdef" moves "def" to 1, which leaves "adefef"; setting the
    // length to 4 clears the leftover "ef" and gives "adef".
    SetLength(length - count);
}

void CharString::InsertFill(int count, char c, int index)
{
    // A zero fill byte inserts nothing, so PadTo leaves the text short when given one.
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

// Shortening "abcdef" to 4 with index 1 deletes the 2 surplus bytes there and gives "adef"; with
// index 5 it cuts from position 4 and gives "abcd". An index below the new length always leaves
// enough bytes after it for the whole surplus.
void CharString::SetLengthPadded(int length, char c, int index)
{
    const int current = GetLength();
    if (current < length)
        PadTo(length, c, index);
    else if (current > length)
        Delete((index >= 0 && index < length) ? index : length, current - length);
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
        // Read as unsigned, because a negative char would widen to a large value and print more
        // than two digits.
        const auto byte = static_cast<unsigned char>(work[at]);
        if (!mustEscape(byte)) {
            ++at;
            continue;
        }
        std::snprintf(escape, sizeof escape, "%2.2X", unsigned(byte));
        const std::string replacement = std::string(prefix) + escape;
        work.replace(at, 1, replacement);
        // Skipping the whole replacement keeps its own prefix from being escaped again: in "a b"
        // the space at 1 becomes "%20" and the scan goes on at 4.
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
    const auto hexValue = [](char c) { return CharText::HexDigitValue(static_cast<unsigned char>(c)); };
    size_t at = work.find(prefix);
    while (at != std::string::npos) {
        const size_t digitsAt = at + prefixLength;
        int value = 0;
        size_t digits = 0;
        // "%41" gives 4 × 16 + 1 = 65, the letter A, while "%4G" stops after one digit and gives
        // byte 4 followed by G.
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
    // The last piece has no delimiter after it. Empty pieces are kept, so "a,,b" split at ","
    // appends "a", "" and "b", and "a," appends "a" and "".
    AddPiece(list, text + pieceStart, at - pieceStart);
    return list.GetCount();
}

CharString CharString::Join(const PtrArray& list, const char* separator)
{
    CharString joined;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CharString* item = list.At(i);
        // The separator depends on the position alone, so a null item adds no text but still gets
        // its separator.
        if (i > 0)
            joined += separator;
        if (item)
            joined += *item;
    }
    return joined;
}

}  // namespace zaLib

// The shared string operations for this class, compiled once.
template class CharText::CharStringBase<zaLib::CharString>;

bool CharStringsEqual(const zaLib::CharString& a, const zaLib::CharString& b)
{
    const int length = a.GetLength();
    // The length test comes first, so memcmp never reads past the shorter text.
    return length == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(length)) == 0;
}

bool CharStringsDiffer(const zaLib::CharString& a, const zaLib::CharString& b)
{
    return !CharStringsEqual(a, b);
}
