#include "velmar/options/music_spacing_options.h"

#include <cstdint>

#include "velmar/options/document_options.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/spacing/music_spacer.h"

void LoadMusicSpacingOptions()
{
    MusicSpacer spacer;
    uint8_t record[kMusicSpacingOptionsSize] = {};
    // A 34-byte record spans three incidences; reading them whole answers 36.
    if (LoadOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, record, kMusicSpacingOptionsSize,
                           nullptr) >= kMusicSpacingOptionsSize) {
        spacer.SetFromOptions(record);
    } else if (LoadOtherArrayData(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0, record,
                                  kOldMusicSpacingOptionsSize, nullptr) >= kOldMusicSpacingOptionsSize) {
        spacer.SetFromOldOptions(record);
        // Older documents know neither the table default, the third distance
        // nor the grace mode, and may hold values the formula cannot use.
        spacer.tableDefaultWidth = 84;
        spacer.graceEntrySpace = 12;
        spacer.graceNoteMode = 2;
        if (!(spacer.spacingRatio >= 1.0f && spacer.spacingRatio <= 2.0f))
            spacer.spacingRatio = 1.618f;
        if (spacer.referenceDuration < 1 || spacer.referenceDuration > 16384)
            spacer.referenceDuration = 1024;
        if (spacer.referenceWidth < 1 || spacer.referenceWidth > 1152)
            spacer.referenceWidth = 84;
    }
    GlobalMusicSpacer = spacer;
}

void SaveMusicSpacingOptions()
{
    uint8_t record[kMusicSpacingOptionsSize];
    GlobalMusicSpacer.GetOptions(record);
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
