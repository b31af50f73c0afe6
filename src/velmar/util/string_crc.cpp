#include "velmar/util/string_crc.h"

#include <cstring>

#include <zlib.h>

void StringCrc::Add(const char* text)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length == 0)
        return;
    // zlib inverts on the way in and out; undoing both keeps the bare register.
    crc = ~uint32_t(crc32(uLong(~crc), reinterpret_cast<const Bytef*>(text), uInt(length)));
}
