/*
 * Compares raw bytes and string texts. The list search and the int-valued comparison both rely on
 * one equality test, which measures both texts and then compares their bytes.
 */
#include "velmar/util/char_string_compare.h"

#include <cstring>

#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/zalib/is_valid_pointer.h"

int CompareBytes(const void* a, const void* b, int32_t length)
{
    if (length <= 0 || a == b)
        return 0;
    // Two null pointers already counted as equal above, so exactly one is null here, and it sorts
    // first.
    if (!a || !b)
        return a ? 1 : -1;
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    for (int32_t i = 0; i < length; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool CharStringsEqual(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    // The length is counted, not taken from the length byte, which stops at 255.
    const size_t length = std::strlen(a.GetText());
    // Equal lengths let one count bound the reads of both texts below.
    if (length != std::strlen(b.GetText()))
        return false;
    return CompareBytes(a.GetText(), b.GetText(), int32_t(length)) == 0;
}

int CompareCharStrings(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    // The result carries no order, so it cannot drive a sort.
    return CharStringsEqual(a, b) ? 0 : 1;
}

int32_t FindCharString(const Tutorix::CharString* const* strings, int32_t count, const Tutorix::CharString& text)
{
    if (!IsValidPointer(strings))
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        // Invalid entries are passed over but still count in the index.
        if (IsValidPointer(strings[i]) && CharStringsEqual(*strings[i], text))
            return i;
    }
    return -1;
}
