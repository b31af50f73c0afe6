// One detail record in the form of files written before 2007: the pair, the
// tag and the payload, without an incident number. The detail managers'
// record walk fills this form too, so a walk across the whole database reads
// like a walk through such a file.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

struct SwapLayout;

struct DetailRecPre2007 {
    uint16_t cmp1;
    uint16_t cmp2;
    uint16_t tag;  // an old two-character code in a file; the numeric tag in a walk
    DETAILBLOCK payload;

    // Brings a record read from a file of the other byte order into the
    // current form: reverses the tag and pair words, turns the old code into
    // its tag, works out the incident from the records converted before it
    // and reverses the payload by the tag's layout. Answers that layout, or
    // null (the record left with its reversed words) when the code names no
    // tag or the record is missing. Defined with the record transfer.
    static const SwapLayout* ConvertToCurrent(DetailRecPre2007* record, int32_t versionA, int32_t versionB);
};
static_assert(sizeof(DetailRecPre2007) == 16);
