/*
 * Checks the size before any byte is written, so each copy or append happens whole or not at all.
 * Apart from AppendTextBounded, which answers the size needed, a copy that does not fit calls
 * ReportStringOverflow.
 */
#include "velmar/util/bounded_copy.h"

#include <cstring>

// ReportStringOverflow is the module's own: the program's closes the program
// (string_overflow_report.cpp), a library that shares these copies gives its own.

void MoveMemoryBounded(void* destination, size_t destinationSize, const void* source, size_t count)
{
    if (count > destinationSize) {
        ReportStringOverflow();
        return;
    }
    if (count)
        std::memmove(destination, source, count);
}

bool SafeMemCopy(void* destination, size_t capacity, const void* source, size_t length)
{
    if (length > capacity) {
        ReportStringOverflow();
        return false;
    }
    if (length == 0)
        return true;
    // A null pointer with a nonzero length fails without an overflow report.
    if (!destination || !source)
        return false;
    std::memcpy(destination, source, length);
    return true;
}

void CopyStringBounded(char* destination, size_t size, const char* text, size_t count)
{
    if (!destination || !text)
        return;
    // Here the text may lack a terminator within count: with size 8 and count 3, "abcdef" gives
    // "abc".
    if (count < size) {
        size_t n = 0;
        while (n < count && text[n])
            ++n;
        std::memmove(destination, text, n);
        destination[n] = 0;
        return;
    }
    // From here count no longer limits the copy, so the text must be terminated: "abcd" needs 5
    // bytes and is refused at size 4.
    const size_t length = std::strlen(text);
    if (length + 1 > size) {
        ReportStringOverflow();
        return;
    }
    std::memmove(destination, text, length + 1);
}

void AppendTextNBounded(char* destination, size_t size, const char* source, size_t count)
{
    if (!destination || !source)
        return;
    const size_t used = strnlen(destination, size);
    if (used >= size) {  // no terminator inside the buffer: nothing can be appended safely
        ReportStringOverflow();
        return;
    }
    // The room includes the terminator's byte: size 8 holding "abc" leaves 5, so at most 4
    // characters fit.
    const size_t room = size - used;
    char* end = destination + used;
    if (count < room) {
        size_t n = 0;
        while (n < count && source[n])
            ++n;
        std::memmove(end, source, n);
        end[n] = 0;
        return;
    }
    const size_t length = std::strlen(source);
    if (length + 1 > room) {
        ReportStringOverflow();
        return;
    }
    std::memmove(end, source, length + 1);
}

size_t AppendTextBounded(char* buffer, size_t size, const char* text)
{
    if (!buffer || !text)
        return 0;
    const size_t used = strnlen(buffer, size);
    const size_t length = std::strlen(text);
    // At size 8, "abc" plus "defg" needs exactly 8 and fits; plus "defgh" it answers 9.
    const size_t needed = used + length + 1;
    if (used >= size || needed > size)
        return needed;
    std::memmove(buffer + used, text, length + 1);
    return 0;
}
