// One detail record in the form of files written before 2007: the pair, the
// tag and the payload, without an incident number. The detail managers'
// record walk fills this form too, so a walk across the whole database reads
// like a walk through such a file.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

struct DetailRecPre2007 {
    uint16_t cmp1;
    uint16_t cmp2;
    uint16_t tag;  // an old two-character code in a file; the numeric tag in a walk
    DETAILBLOCK payload;
};
static_assert(sizeof(DetailRecPre2007) == 16);
