// Conversion of font, articulation, playback, ossia, repeat and
// measure-number region records of files before the 3.3 layouts, and of a
// few record kinds that are reshaped or dropped.
#include <cstring>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/ossia_records.h"
#include "velmar/records/font_table.h"

namespace {

constexpr uint16_t kUpgradeFontNameTag = 144;
constexpr uint16_t kUpgradeOldFontDefTag = 143;
constexpr uint16_t kUpgradeInstPlayTag = 185;
constexpr uint16_t kUpgradeInstNameTag = 186;
constexpr uint16_t kUpgradeRecord239Tag = 239;
constexpr uint16_t kUpgradePlaybackOptionsTag = 190;
constexpr uint16_t kUpgradeOldRegionTag = 164;
constexpr uint16_t kUpgradeOldRegionExtraTag = 261;
constexpr uint16_t kUpgradeMeasureEnclosureTag = 178;

uint8_t UpgradeLowByte(int16_t value)
{
    // Going through uint16_t keeps the sign out of the result: both halves come back as 0 to 255.
    return uint8_t(uint16_t(value) & 0xFF);
}

uint8_t UpgradeHighByte(int16_t value)
{
    return uint8_t(uint16_t(value) >> 8);
}

}  // namespace

void UpgradeFontNameRecords()
{
    StepUpgradeProgress();
    for (const uint16_t font : CollectUpgradeOtherCmpers(kUpgradeFontNameTag)) {
        char name[129] = {};
        LoadOtherString(kUpgradeFontNameTag, font, 0, name, sizeof(name), nullptr);
        // A font without a name cannot be defined, so its name record is removed.
        if (name[0] == 0) {
            DeleteOtherRecords(kUpgradeFontNameTag, font, 0, 0x7FFF);
            continue;
        }
        FONTINFO definition(name);
        uint8_t old[kOtherRecordSize] = {};
        if (LoadOtherRecord(kUpgradeOldFontDefTag, font, 0, old, nullptr)) {
            // The old definition is copied over the object byte for byte, which works only while
            // both have the same size. It replaces what the constructor derived from the name.
            static_assert(sizeof(FONTINFO) == kOtherRecordSize);
            std::memcpy(static_cast<void*>(&definition), old, sizeof(old));
            DeleteOtherRecords(kUpgradeOldFontDefTag, font, 0, 0x7FFF);
        }
        // Stores the font under its old number, so references to that number stay valid.
        definition.Define(int16_t(font), name);
    }
}

void EnsureRecord128()
{
    StepUpgradeProgress();
    if (!OtherRecordExists(128, 1, 0))
        CreateOtherRecord(128, 1, nullptr);
}

// Unpacks six values per incident of number 0 into a record for each value. Incident 1, word 2
// goes to number 6 * 1 + 2 + 1 = 9. Numbering starts at 1, so the writes do not touch the source
// records still being read.
void UpgradeInstPlayRecordsPre30()
{
    StepUpgradeProgress();
    const int16_t count = CountOtherIncidents(kUpgradeInstPlayTag, 0);
    for (int16_t k = 0; k < count; ++k) {
        int16_t w[6] = {};
        if (!LoadOtherRecord(kUpgradeInstPlayTag, 0, k, w, nullptr))
            continue;
        for (int p = 0; p < 6; ++p) {
            const int32_t cmper = 6 * int32_t(k) + p + 1;
            // Record numbers have 16 bits; a larger one would wrap round onto an earlier record.
            if (cmper > 0xFFFF)
                break;
            // Only the low 14 bits are kept: 0xC005 becomes 5.
            const int16_t record[6] = {int16_t(uint16_t(w[p]) & 0x3FFF), 0, 0, 0, 0, 0};
            DeleteOtherRecords(kUpgradeInstPlayTag, uint16_t(cmper), 0, 0x7FFF);
            CreateOtherRecord(kUpgradeInstPlayTag, uint16_t(cmper), record);
        }
    }
    DeleteOtherRecords(kUpgradeInstPlayTag, 0, 0, 0x7FFF);
    DeleteOtherRecords(kUpgradeInstNameTag, 0, 0, 0x7FFF);
}

// Turns a four-bit count of 25ths into a percentage, with 0 standing for 100. Word 5 = 0x0060
// gives 6 * 25 = 150 and becomes 0x1000. The field is cleared in the process, so a second run
// would reset the percentage to 100.
void ConvertRecord239(int16_t w[6])
{
    const uint16_t field = (uint16_t(w[5]) >> 4) & 0xF;
    w[2] = int16_t(field != 0 ? 25 * field : 100);
    w[5] = int16_t((uint16_t(w[5]) & 0xDF0Fu) | 0x1000u);
}

void UpgradeRecord239Pre30()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kUpgradeRecord239Tag, [](const UpgradeOtherKey&, int16_t* w) {
        ConvertRecord239(w);
        return true;
    });
}

// Recodes the position bits of word 5 into the form ConvertArticDefPositions reads: a kind in
// 0x0600 and a percent mark in 0x0100. If words 2 and 3 are both zero, no kind is set at all.
void ConvertArticDefHead(int16_t w[6])
{
    const uint16_t old = uint16_t(w[5]);
    uint16_t flags = old & ~0x0F00u;
    if (w[2] != 0 || w[3] != 0) {
        if ((old & 0x0800) == 0)
            flags |= 0x0200;
        else if (old & 0x0200)
            flags |= 0x0400;
        else
            flags |= 0x0600;
        const int32_t denominator = UpgradeLowByte(w[2]);
        // A zero denominator cannot be divided by. The words then stay as they are and the percent
        // mark is left out.
        if ((old & 0x0100) && denominator != 0) {
            // Word 2 holds a fraction, numerator in the high byte, and is rounded to the nearest
            // percent. 0x0203 is 2/3: (400 + 3) / 6 = 67. The largest result, 255 / 1, is 25500
            // and still fits the word.
            const int32_t value = (int32_t(UpgradeHighByte(w[2])) * 100 * 2 + denominator) / (2 * denominator);
            w[2] = int16_t(value);
            w[3] = int16_t(value);
            flags |= 0x0100;
        }
    }
    w[5] = int16_t(flags);
}

void UpgradeArticDefsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kArticDefTag)) {
        int16_t w[6] = {};
        if (!LoadOtherRecord(kArticDefTag, id, 0, w, nullptr))
            continue;
        ConvertArticDefHead(w);
        SaveOtherRecord(kArticDefTag, id, 0, w);
    }
}

void UpgradeOssiaHeadersPre30()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOssiaHeaderTag)) {
        OssiaHeader header;
        if (!LoadOtherRecord(kOssiaHeaderTag, key.cmper, key.incident, &header, nullptr))
            continue;
        header.UpgradeBarline();
        SaveOtherRecord(kOssiaHeaderTag, key.cmper, key.incident, &header);
    }
}

void UpgradePlaybackOptionsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t cmper : CollectUpgradeOtherCmpers(kUpgradePlaybackOptionsTag))
        if (cmper != 0)
            DeleteOtherRecords(kUpgradePlaybackOptionsTag, cmper, 0, 0x7FFF);
}

void UpgradeRecord160Pre30b()
{
    StepUpgradeProgress();
    if (OtherRecordExists(160, 1, 0))
        DeleteOtherRecords(160, 1, 1, 0x7FFF);
    for (const uint16_t tag : {uint16_t(154), uint16_t(155)})
        if (OtherRecordExists(tag, 1, 0) && OtherRecordExists(tag, 1, 1))
            DeleteOtherRecords(tag, 1, 2, 0x7FFF);
    ChangeEveryUpgradeOtherRecord(160, [](const UpgradeOtherKey&, int16_t* w) {
        w[2] = w[3] = w[4] = w[5] = 0;
        return true;
    });
}

void DeleteRecords267()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(267);
}

void DeleteRecords249()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(249);
}

// Joins incident n of the two old tags into region n. Regions are saved under the tag that is
// being read but with numbers from 1 up, so number 0 has to stay until the loop has ended.
void UpgradeMeasNumbRegionsPre30()
{
    StepUpgradeProgress();
    for (int16_t n = 0; OtherRecordExists(kUpgradeOldRegionTag, 0, n); ++n) {
        int16_t o[6] = {};
        int16_t m[6] = {};
        LoadOtherRecord(kUpgradeOldRegionTag, 0, n, o, nullptr);
        // The result is not checked: without a matching extra record m stays zero and so do the
        // fields taken from it.
        LoadOtherRecord(kUpgradeOldRegionExtraTag, 0, n, m, nullptr);
        // The older region is 94 bytes: it is built and stored at that size,
        // never as the larger current region.
        MeasNumbRegion_Pre2010 region;
        int16_t words[kMeasNumbRegionPre2010Size / 2];
        std::memcpy(words, &region, sizeof(words));
        words[0] = UpgradeLowByte(m[2]);
        words[1] = UpgradeHighByte(m[2]);
        words[2] = m[4];
        for (int i = 0; i < 5; ++i)
            words[3 + i] = o[i];
        words[8] = m[3];
        words[9] = m[0];
        words[10] = m[1];
        auto* bytes = reinterpret_cast<uint8_t*>(words);
        // Written byte by byte with the high half first, because a plain word copy would store the
        // halves in the machine's own order.
        bytes[22] = UpgradeHighByte(m[5]);
        bytes[23] = UpgradeLowByte(m[5]);
        uint16_t flag = uint16_t(o[5]) & ~0x0F00u;
        // The old shape sits in bits 8 to 10, giving 0 to 7. The line above has already removed
        // those bits and 0x0800 from the new flags.
        const uint16_t shape = (uint16_t(o[5]) >> 8) & 0x7;
        const int16_t first = o[0];
        const int16_t end = o[1];
        if (shape != 0) {
            // The measures' own enclosures stay in their records for the
            // individual measure-number positions to take over.
            flag |= 0x0800;
        } else {
            for (const uint16_t measure : CollectUpgradeOtherCmpers(kUpgradeMeasureEnclosureTag))
                if (int16_t(measure) >= first && int16_t(measure) < end)
                    DeleteOtherRecords(kUpgradeMeasureEnclosureTag, measure, 0, 0x7FFF);
        }
        words[41] = int16_t(flag);
        std::memcpy(&region, words, sizeof(words));
        // The enclosure part: the default enclosure with the old shape.
        region.enclosure = Enclosure();
        // Must follow the copy of the words into the region, which would overwrite the enclosure.
        region.enclosure.Init();
        region.enclosure.flag = uint16_t((region.enclosure.flag & ~0x000Fu) | shape);
        region.Save(n);
    }
    DeleteOtherRecords(kUpgradeOldRegionTag, 0, 0, 0x7FFF);
    DeleteOtherRecords(kUpgradeOldRegionExtraTag, 0, 0, 0x7FFF);
}

// Each old record packs two sets of values into the halves of its words. The high bytes stay in
// incident 0 and the low bytes move to incident 1.
void SplitRepeatRecordsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {uint16_t(203), uint16_t(204)}) {
        for (const uint16_t measure : CollectUpgradeOtherCmpers(tag)) {
            int16_t w[6] = {};
            if (!LoadOtherRecord(tag, measure, 0, w, nullptr))
                continue;
            int16_t second[6] = {};
            // The low byte is signed. Word 3 = 0x05FE leaves 5 in the first record and puts -2 in
            // the second. Both low bytes must be taken before the words are overwritten below.
            second[3] = int16_t(int8_t(UpgradeLowByte(w[3])));
            second[4] = int16_t(int8_t(UpgradeLowByte(w[4])));
            w[3] = UpgradeHighByte(w[3]);
            w[4] = UpgradeHighByte(w[4]);
            // Only tag 204 packs word 2 as well, and there both halves are unsigned.
            if (tag == 204) {
                second[2] = UpgradeLowByte(w[2]);
                w[2] = UpgradeHighByte(w[2]);
            }
            SaveOtherRecord(tag, measure, 0, w);
            if (OtherRecordExists(tag, measure, 1))
                SaveOtherRecord(tag, measure, 1, second);
            else
                CreateOtherRecord(tag, measure, second);
        }
    }
}

// Moves the position from the head record into a pair of words in incident 3, chosen by its kind.
// Example: flags 0x0300 with x 75 and y 80 puts 75 and 80 in words 4 and 5 and sets 0x0048 in word
// 5 of incident 1. The source is cleared, so a second run would find no position and drop those
// bits.
void ConvertArticDefPositions(uint16_t id)
{
    int16_t inc[4][6] = {};
    int16_t found = 0;
    for (int16_t i = 0; i < 4; ++i)
        if (LoadOtherRecord(kArticDefTag, id, i, inc[i], nullptr))
            found = int16_t(i + 1);
    if (found == 0)
        return;
    // With only the head stored, incident 1 is built from its first two words and the value 24 in
    // word 4.
    if (found == 1) {
        const int16_t one[6] = {inc[0][0], inc[0][1], 0, 0, 24, 0};
        std::memcpy(inc[1], one, sizeof(one));
    }
    inc[1][5] = int16_t(uint16_t(inc[1][5]) & ~0x0078u);
    const uint16_t flags0 = uint16_t(inc[0][5]);
    uint16_t e = flags0 & 0x0600;
    const int16_t x = inc[0][3];
    const int16_t y = inc[0][2];
    const bool percent = (flags0 & 0x0100) != 0;
    // A scale of 100 percent or an offset of 0 in both directions changes nothing, so it is
    // treated as no position.
    if ((percent && x == 100 && y == 100) || (!percent && x == 0 && y == 0))
        e = 0;
    uint16_t percentFlag = 0;
    switch (e) {
    case 0x0200:
        inc[3][4] = x;
        inc[3][5] = y;
        percentFlag = 0x0008;
        break;
    case 0x0400:
        inc[3][2] = x;
        inc[3][3] = y;
        percentFlag = 0x0020;
        break;
    case 0x0600:
        inc[3][0] = x;
        inc[3][1] = y;
        percentFlag = 0x0010;
        break;
    default:
        break;
    }
    if (e != 0) {
        // Bit 0x0040 says that a position exists, and the second bit, different for each kind,
        // that it is a percentage.
        inc[1][5] = int16_t(uint16_t(inc[1][5]) | 0x0040u | (percent ? percentFlag : 0));
    }
    inc[0][5] = int16_t(flags0 & ~0x0700u);
    inc[0][2] = 0;
    inc[0][3] = 0;
    // Create has no incident number and appends, so going upwards from 0 is what puts each record
    // in its place. All four incidents exist afterwards.
    for (int16_t i = 0; i < 4; ++i) {
        if (OtherRecordExists(kArticDefTag, id, i))
            SaveOtherRecord(kArticDefTag, id, i, inc[i]);
        else
            CreateOtherRecord(kArticDefTag, id, inc[i]);
    }
}

void UpgradeArticDefsPre33()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kArticDefTag))
        ConvertArticDefPositions(id);
}
