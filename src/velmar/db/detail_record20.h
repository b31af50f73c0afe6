// The 20-byte detail records (ten 16-bit words): accidental and note
// alteration details and the other 20-byte detail kinds, and the plain copy
// of a 12-byte other-record payload.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"
#include "velmar/records/fontspec.h"

constexpr int32_t kRecord20Words = 10;

struct DetailRecord20 {
    int16_t words[kRecord20Words] = {};
};
static_assert(sizeof(DetailRecord20) == 20);

// Word 1 of a new alteration record: its size in percent.
constexpr int16_t kAlterationDefaultSize = 100;
// Words 5, 6 and 7 of an alteration record hold a FONTSPEC.
constexpr int32_t kAlterationFontWord = 5;

// Every operation does nothing for a null record.
// All twenty bytes zero.
void ClearRecord20(DetailRecord20* record);
// Word 0 = 0, word 1 = 100, the rest zero.
void InitAlterationRecord(DetailRecord20* record);
// Words 0 to 8 from the source and word 9 = 0; nothing at all when both are
// the same record.
void CopyRecord20ClearLast(DetailRecord20* destination, const DetailRecord20* source);
// The same without the same-record test: a record copied onto itself keeps
// words 0 to 8 and loses word 9.
void CopyRecord20ClearLastUnchecked(DetailRecord20* destination, const DetailRecord20* source);
// Words 5, 6 and 7 as font number, size and effects.
void ReadFontSpecWords5to7(const DetailRecord20* record, FONTSPEC* out);

// The six words, unless both are the same record (or either is null).
void Copy12ByteRecord(OTHERBLOCK* destination, const OTHERBLOCK* source);
