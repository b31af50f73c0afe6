/*
 * Converts the spacing settings between the object's fields and a flat record of 16-bit words at
 * fixed byte offsets, and tells from the flags whether column spacing is wanted. The older record
 * layout is the start of the newer one, so `SetFromOptions` reads the shared fields through
 * `SetFromOldOptions` and then goes on from offset 26. `GetOptions` writes the same offsets, so a
 * change to one direction has to be matched in the other.
 */
#include <cstring>

#include "velmar/options/music_spacer.h"

namespace {

int16_t SpacerOptionWord(const uint8_t* record, int offset)
{
    int16_t value = 0;
    std::memcpy(&value, record + offset, sizeof(value));
    return value;
}

// 32-bit values are stored as two 16-bit words, low word first.
int32_t Long(const uint8_t* record, int offset)
{
    // Going through uint16_t stops sign extension, which would let a low word of 0x8000 or more
    // overwrite the high half. Words 0x0400 and 0x0001 give 0x00010400.
    const uint32_t low = uint16_t(SpacerOptionWord(record, offset));
    const uint32_t high = uint16_t(SpacerOptionWord(record, offset + 2));
    return int32_t(low | (high << 16));
}

void PutWord(uint8_t* record, int offset, int32_t value)
{
    const int16_t word = int16_t(value);
    std::memcpy(record + offset, &word, sizeof(word));
}

void PutLong(uint8_t* record, int offset, int32_t value)
{
    PutWord(record, offset, int32_t(uint32_t(value) & 0xFFFF));
    PutWord(record, offset + 2, int32_t(uint32_t(value) >> 16));
}

}  // namespace

void MusicSpacer::SetFromOldOptions(const uint8_t record[kOldMusicSpacingOptionsSize])
{
    spacingMethod = SpacerOptionWord(record, 0);
    minMeasureWidth = SpacerOptionWord(record, 2);
    maxMeasureWidth = SpacerOptionWord(record, 4);
    minEntrySpace = SpacerOptionWord(record, 6);
    minEntrySpaceB = SpacerOptionWord(record, 8);
    spacingFlags = uint16_t(SpacerOptionWord(record, 10));
    useWidthTable = SpacerOptionWord(record, 12) != 0 ? 1 : 0;
    referenceDuration = Long(record, 14);
    referenceWidth = Long(record, 18);
    // The ratio is stored as a whole number of ten-thousandths: 16180 reads as 1.618.
    spacingRatio = float(Long(record, 22)) / 10000.0f;
}

void MusicSpacer::SetFromOptions(const uint8_t record[kMusicSpacingOptionsSize])
{
    SetFromOldOptions(record);
    tableDefaultWidth = SpacerOptionWord(record, 26);
    graceEntrySpace = Long(record, 28);
    graceNoteMode = SpacerOptionWord(record, 32);
}

void MusicSpacer::GetOptions(uint8_t record[kMusicSpacingOptionsSize]) const
{
    // Clears the bytes that no field below writes.
    std::memset(record, 0, kMusicSpacingOptionsSize);
    PutWord(record, 0, spacingMethod);
    PutWord(record, 2, minMeasureWidth);
    PutWord(record, 4, maxMeasureWidth);
    PutWord(record, 6, minEntrySpace);
    PutWord(record, 8, minEntrySpaceB);
    PutWord(record, 10, spacingFlags);
    PutWord(record, 12, useWidthTable ? 1 : 0);
    PutLong(record, 14, referenceDuration);
    PutLong(record, 18, referenceWidth);
    // The added half rounds to the nearest unit; plain truncation could turn a float just below
    // 1.618 into 16179.
    PutLong(record, 22, int32_t(double(spacingRatio) * 10000.0 + 0.5));
    PutWord(record, 26, tableDefaultWidth);
    PutLong(record, 28, graceEntrySpace);
    PutWord(record, 32, graceNoteMode);
}

bool MusicSpacer::WantsColumnSpacing() const
{
    constexpr uint16_t kAny = kSpacingColumns | kSpacingClefs | kSpacingLyrics | kSpacingChords |
                              kSpacingArticulations | kSpacingLayerSeconds | kSpacingUnisonsMode2 |
                              kSpacingUnisonsMode1;
    // Either condition is enough, so flags of 0 also answer true: the second test asks for a clear
    // bit.
    return (spacingFlags & kAny) != 0 || (spacingFlags & kSpacingNoColumnsSet) == 0;
}
