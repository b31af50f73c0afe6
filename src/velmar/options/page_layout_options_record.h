// The page layout options as the document stores them: option record 108
// (cmper -2), 34 bytes over consecutive incidents from 0. The in-memory form
// (45 packed bytes: p to t as 32-bit values, u, a flag byte, a, b, the scale
// as a float, c, d, e widened) is what a layout-options packet converts to;
// LoadPageLayoutOptionsForm (layout_option_records.h) reads the record back.
#pragma once

#include <cstdint>

constexpr int32_t kPageLayoutOptionsFormBytes = 45;
constexpr int32_t kPageLayoutOptionsRecordWords = 17;

// The 17 record words: p to t as their low words, u, the flag widened, a
// and b as low then high word, the scale times 10000 truncated toward zero
// (low, high), d, c (low, high), the low word of e.
void PageLayoutOptionsToRecord(const uint8_t form[kPageLayoutOptionsFormBytes],
                               uint16_t out[kPageLayoutOptionsRecordWords]);
// Converts and stores the record in the current document, the rest of an
// older, longer record deleted. True when stored.
bool SavePageLayoutOptionsRecord(const uint8_t form[kPageLayoutOptionsFormBytes]);
