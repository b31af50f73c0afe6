// One other record in the form of files written before 2007: the cmper, the
// tag and the payload, without an incident number.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

struct OtherRecPre2007 {
    uint16_t cmper;
    uint16_t tag;  // an old two-character code in a file; the numeric tag once converted
    OTHERBLOCK payload;
};
static_assert(sizeof(OtherRecPre2007) == 16);
