#include "velmar/options/music_spacing_options.h"

#include <cstdint>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/options/document_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/music_spacer.h"

namespace {

// Offsets of the three values the older record is checked for, each a 32-bit
// value in two words: stored high word first, handed to the spacer low word
// first.
constexpr int kReferenceDurationOffset = 14;
constexpr int kReferenceWidthOffset = 18;
constexpr int kRatioOffset = 22;
constexpr double kRatioScale = 10000.0;

uint16_t WordAt(const uint8_t* record, int offset)
{
    uint16_t word = 0;
    std::memcpy(&word, record + offset, 2);
    return word;
}

int32_t StoredValue(const uint8_t* record, int offset)
{
    return int32_t((uint32_t(WordAt(record, offset)) << 16) | WordAt(record, offset + 2));
}

void PutSpacerValue(uint8_t* record, int offset, int32_t value)
{
    const uint16_t low = uint16_t(uint32_t(value) & 0xFFFF);
    const uint16_t high = uint16_t(uint32_t(value) >> 16);
    std::memcpy(record + offset, &low, 2);
    std::memcpy(record + offset + 2, &high, 2);
}

// A value of the older record outside its range may have been written in the
// other byte order: reversed it is checked again, and when still outside it
// becomes the standard value.
template <typename InRange>
void RepairOldValue(uint8_t* record, int offset, InRange inRange, int32_t standard)
{
    int32_t value = StoredValue(record, offset);
    if (!inRange(value)) {
        SwapWords32(&value);
        if (!inRange(value))
            value = standard;
    }
    PutSpacerValue(record, offset, value);
}

}  // namespace

void RepairOldMusicSpacingRecord(uint8_t record[kOldMusicSpacingOptionsSize])
{
    RepairOldValue(record, kReferenceDurationOffset, [](int32_t v) { return v >= 1 && v <= 16384; }, 1024);
    RepairOldValue(record, kReferenceWidthOffset, [](int32_t v) { return v >= 1 && v <= 1152; }, 84);
    RepairOldValue(
        record, kRatioOffset,
        [](int32_t v) {
            const double ratio = double(v) / kRatioScale;
            return ratio >= 1.0 && ratio <= 2.0;
        },
        int32_t(1.618 * kRatioScale));
}

namespace {

// The spacer of a document that stores no spacing options: the program's
// defaults, as a new document gets them. A spacer left all zero would clamp
// every measure it spaces to no width at all.
MusicSpacer DefaultDocumentSpacer()
{
    const MusicSpacer kept = GlobalMusicSpacer;
    ApplyMusicSpacingOptions(DefaultMusicSpacingOptions);
    const MusicSpacer spacer = GlobalMusicSpacer;
    GlobalMusicSpacer = kept;
    return spacer;
}

}  // namespace

void LoadMusicSpacingOptions()
{
    MusicSpacer spacer = DefaultDocumentSpacer();
    uint8_t record[kMusicSpacingOptionsSize] = {};
    // The older record, while a document still holds it, is the one in force:
    // the next save turns it into record 108.
    if (OtherRecordExists(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0) &&
        LoadOtherArrayData(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0, record, kOldMusicSpacingOptionsSize,
                           nullptr) >= kOldMusicSpacingOptionsSize) {
        RepairOldMusicSpacingRecord(record);
        spacer.SetFromOldOptions(record);
        // Older documents know neither the table default, the third distance
        // nor the grace mode.
        spacer.tableDefaultWidth = 84;
        spacer.graceEntrySpace = 12;
        spacer.graceNoteMode = 2;
    } else {
        uint8_t stored[kMusicSpacingOptionsSize];
        const int32_t read = LoadOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, stored,
                                                kMusicSpacingOptionsSize, nullptr);
        // A record without its last words keeps their defaults.
        if (read >= kOldMusicSpacingOptionsSize) {
            spacer.GetOptions(record);
            std::memcpy(record, stored, size_t(read));
            spacer.SetFromOptions(record);
        }
    }
    GlobalMusicSpacer = spacer;
}

void SaveMusicSpacingOptions()
{
    if (OtherRecordExists(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0)) {
        // Its own hidden step, so that undoing an option edit does not bring
        // the older record back over the new one.
        StartUndoEdit(kOptionRecordUndoId, 0, 0, nullptr, 0, nullptr);
        DeleteOtherRecords(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0,
                           CountOtherIncidents(kOldMusicSpacingOptionsTag, kOptionRecordCmper));
        EndUndoEdit(0, 0);
    }
    uint8_t record[kMusicSpacingOptionsSize];
    GlobalMusicSpacer.GetOptions(record);
    // An untouched document without the record keeps going without it.
    if (!OtherRecordExists(kMusicSpacingOptionsTag, kOptionRecordCmper, 0)) {
        uint8_t standard[kMusicSpacingOptionsSize];
        DefaultDocumentSpacer().GetOptions(standard);
        if (std::memcmp(record, standard, sizeof record) == 0)
            return;
    }
    SaveOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, record, kMusicSpacingOptionsSize, true);
}

MusicSpacingOptions::MusicSpacingOptions(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5,
                                         const MusicSpacingFlagArgs& a, uint8_t byteValue, int32_t durationValue,
                                         int32_t widthValue, float ratioValue)
    : words{w1, w2, w3, w4, w5}, flags(0), byte(byteValue), duration(durationValue), width(widthValue), ratio(ratioValue)
{
    const struct {
        bool on;
        uint16_t bit;
    } bits[] = {{a.bit0, 0x0001},   {a.bit1, 0x0002},   {a.bit2, 0x0004},        {a.bit3, 0x0008},
                {a.bit5, 0x0020},   {a.bit6, 0x0040},   {a.bit11, 0x0800},       {a.bit12, 0x1000},
                {a.bit14, 0x4000},  {!a.bit8Off, 0x0100}, {a.kind == 1, 0x0200}, {a.kind == 2, 0x0080},
                {a.status == 0, 0x8000}, {a.status == 2, 0x2000}};
    for (const auto& b : bits)
        if (b.on)
            flags = uint16_t(flags | b.bit);
}

namespace {

MusicSpacingFlagArgs FactoryMusicSpacingFlags()
{
    MusicSpacingFlagArgs a;
    a.bit0 = a.bit1 = a.bit2 = a.bit5 = a.bit6 = a.bit11 = a.bit14 = true;
    a.bit8Off = true;
    a.kind = 1;
    a.status = 1;
    return a;
}

MusicSpacingFlagArgs DefaultMusicSpacingFlags()
{
    MusicSpacingFlagArgs a;
    a.bit0 = a.bit1 = a.bit5 = a.bit6 = a.bit11 = a.bit14 = true;
    a.bit8Off = true;
    a.status = 1;
    return a;
}

}  // namespace

const FactoryMusicSpacingRecord FactoryMusicSpacingOptions{
    MusicSpacingOptions(2, 360, 1800, 12, 48, FactoryMusicSpacingFlags(), 0, 1024, 84, 1.618f)};
MusicSpacingOptions MakeDefaultMusicSpacingOptions()
{
    return MusicSpacingOptions(2, 360, 1800, 12, 48, DefaultMusicSpacingFlags(), 1, 1024, 84, 1.618f);
}

MusicSpacingOptions DefaultMusicSpacingOptions = MakeDefaultMusicSpacingOptions();

void ApplyMusicSpacingOptions(const MusicSpacingOptions& options)
{
    MusicSpacer& spacer = GlobalMusicSpacer;
    spacer.spacingMethod = options.words[0];
    spacer.minMeasureWidth = options.words[1];
    spacer.maxMeasureWidth = options.words[2];
    spacer.minEntrySpace = options.words[3];
    spacer.minEntrySpaceB = options.words[4];
    spacer.spacingFlags = options.flags;
    spacer.useWidthTable = options.byte;
    spacer.referenceDuration = options.duration;
    spacer.referenceWidth = options.width;
    spacer.spacingRatio = options.ratio;
    spacer.graceEntrySpace = FactoryMusicSpacingOptions.value1;
    spacer.tableDefaultWidth = FactoryMusicSpacingOptions.value2;
    spacer.graceNoteMode = FactoryMusicSpacingOptions.value3;
}
