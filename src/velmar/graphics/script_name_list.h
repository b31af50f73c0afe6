// SCRIPTNAMELIST: the names of the scripts that installed faces serve, one
// entry per Windows character set, filled by the font enumeration of the
// font services and read by the font queries. It only grows.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

constexpr int32_t kScriptNameSize = 32;  // 31 characters and a terminator

struct SCRIPTNAME {
    int16_t charSet;
    char name[kScriptNameSize];
};

class SCRIPTNAMELIST : public STVLIST<SCRIPTNAME> {
public:
    // Appends the set with the first min(length, 31) characters of the name
    // unless the set is listed already.
    void AddIfAbsent(int16_t charSet, const char* name, int32_t length);
    // Whether the set is listed; with a buffer its name is copied (at most
    // size - 1 characters).
    bool Find(int16_t charSet, char* buffer, int32_t size) const;
};

// The program-wide list.
SCRIPTNAMELIST& GetScriptNameList();
