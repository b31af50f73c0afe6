/*
 * Each character set has at most one entry: AddIfAbsent asks Find before appending, so the first
 * name stored for a set stays.
 */
#include "velmar/graphics/script_name_list.h"

#include <algorithm>
#include <cstring>

void SCRIPTNAMELIST::AddIfAbsent(int16_t charSet, const char* name, int32_t length)
{
    if (Find(charSet, nullptr, 0))
        return;
    SCRIPTNAME entry{};
    entry.charSet = charSet;
    if (name && length > 0) {
        // strnlen stops at a terminator before length; the zeroed entry supplies the terminator
        // after at most 31 copied characters.
        const size_t kept = strnlen(name, size_t(std::min(length, kScriptNameSize - 1)));
        std::memcpy(entry.name, name, kept);
    }
    Add(entry);
}

bool SCRIPTNAMELIST::Find(int16_t charSet, char* buffer, int32_t size) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const SCRIPTNAME& entry = GetItems()[i];
        if (entry.charSet != charSet)
            continue;
        if (buffer && size > 0) {
            // A size of 4 keeps three characters and the terminator.
            const size_t kept = std::min(std::strlen(entry.name), size_t(size - 1));
            std::memcpy(buffer, entry.name, kept);
            buffer[kept] = 0;
        }
        return true;
    }
    return false;
}

SCRIPTNAMELIST& GetScriptNameList()
{
    static SCRIPTNAMELIST list;
    return list;
}
