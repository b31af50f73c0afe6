/*
 * Clears, initialises and copies fixed-size records word by word and reads a font out of one; the
 * functions keep no state and leave early on null pointers.
 */
#include "velmar/db/detail_record20.h"

namespace {

constexpr int32_t kLastWord = kRecord20Words - 1;
constexpr int32_t kOtherBlockWords = 6;

}  // namespace

void ClearRecord20(DetailRecord20* record)
{
    if (record)
        *record = DetailRecord20{};
}

void InitAlterationRecord(DetailRecord20* record)
{
    if (!record)
        return;
    *record = DetailRecord20{};
    record->words[1] = kAlterationDefaultSize;
}

void CopyRecord20ClearLastUnchecked(DetailRecord20* destination, const DetailRecord20* source)
{
    if (!destination || !source)
        return;
    // Stops before index 9, so a self-copy rewrites words 0 to 8 with their own values and only
    // the line after the loop changes anything.
    for (int32_t i = 0; i < kLastWord; ++i)
        destination->words[i] = source->words[i];
    destination->words[kLastWord] = 0;
}

void CopyRecord20ClearLast(DetailRecord20* destination, const DetailRecord20* source)
{
    // Two null pointers also compare equal and leave here; a single null is caught by the
    // unchecked copy.
    if (destination == source)
        return;
    CopyRecord20ClearLastUnchecked(destination, source);
}

void ReadFontSpecWords5to7(const DetailRecord20* record, FONTSPEC* out)
{
    if (!record || !out)
        return;
    out->fontId = record->words[kAlterationFontWord];
    out->size = record->words[kAlterationFontWord + 1];
    // The conversion keeps the word's bits: -1 becomes 65535.
    out->effects = uint16_t(record->words[kAlterationFontWord + 2]);
}

void Copy12ByteRecord(OTHERBLOCK* destination, const OTHERBLOCK* source)
{
    if (!destination || !source || destination == source)
        return;
    for (int32_t i = 0; i < kOtherBlockWords; ++i)
        destination->words[i] = source->words[i];
}
