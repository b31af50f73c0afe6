// Conversion of the document option records and clef definitions of older
// documents: option words moved between records, new options filled with
// fixed values, arrays widened, the channel program table turned into patch
// settings, and the clef definitions gathered into one array.
#include <algorithm>
#include <cstring>

#include "velmar/options/clef_definitions.h"
#include "velmar/options/lyric_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/patch_spec.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/records/layers.h"

namespace {

// Brings stored option records, layer preferences, clef definitions and default custom lines up to
// a newer layout, mostly by loading a record into a prepared buffer, changing some words and
// saving it back under its tag. The steps share state through the stored records, so their order
// matters: the words 4 cleared in records 42-49 feed ConvertClefDefinitions, and the sixteen
// entries that one stores are what ExtendClefDefinitions reads. One variable,
// UpgradeOption42Word5Seen, carries a decision from call to call while a library is read record by
// record.
constexpr uint16_t kUpgradeChannelTableTag = 142;
constexpr int32_t kUpgradeChannelCount = 64;
constexpr int32_t kUpgradeFontTableEntries = 5;
constexpr int32_t kUpgradeOldFontEntrySize = 17;
constexpr int32_t kUpgradeFontEntrySize = 18;
constexpr int32_t kUpgradeOldOption40Size = 150;
constexpr int32_t kUpgradeOption40Size = 174;
constexpr int32_t kUpgradeOldClefCount = 16;

// The built-in font table of record 92, word by word, for a document that
// lacks the record.
constexpr int16_t kUpgradeDefaultFontTable92[kUpgradeFontTableEntries][9] = {
    {0, 35, 0, 0, 34, 0, 100, 0, 35},  {0, 50, 0, 0, 19, 0, 100, 0, 98},  {0, 0, 0, 0, 34, 0, 100, 0, 110},
    {0, 40, 0, 0, 34, 0, 100, 0, 220}, {0, 60, 0, 0, 19, 0, 100, 0, 186},
};

// Low byte first, whatever the host's byte order or the address: 34 12 reads as 0x1234, FF FF as
// -1.
int16_t UpgradeOptionBytesWord(const uint8_t* at)
{
    return int16_t(uint16_t(at[0] | (at[1] << 8)));
}

void UpgradeOptionPutWord(uint8_t* at, int16_t value)
{
    at[0] = uint8_t(uint16_t(value));
    at[1] = uint8_t(uint16_t(value) >> 8);
}

int32_t UpgradeOptionBytesDword(const uint8_t* at)
{
    // Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more never
    // shifts into the sign bit of an int.
    return int32_t(uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24));
}

void ChangeLayerPrefFlags(uint16_t set, uint16_t clear)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs prefs(layer);
        // Bits are set before others are cleared, so a bit named in both masks ends up clear.
        prefs.flag = uint16_t((prefs.flag | set) & ~clear);
        prefs.Save(layer);
    }
}

bool LoadUpgradeOptionIncident(uint16_t tag, int16_t incident, OptionWords& out)
{
    // Reset first, so that words from an earlier load cannot survive when the incident is absent.
    out = OptionWords();
    return LoadOtherRecord(tag, kUpgradeOptionCmper, incident, out.w, nullptr);
}

void SaveUpgradeOptionIncident(uint16_t tag, int16_t incident, const OptionWords& words)
{
    SaveOtherRecord(tag, kUpgradeOptionCmper, incident, words.w);
}

}  // namespace

void UpgradeChannelPatchTable()
{
    int16_t table[kUpgradeChannelCount] = {};
    LoadUpgradeOptionArray(kUpgradeChannelTableTag, 0, table, sizeof table);
    // Each incident holds the patches of three channels and keeps the bytes
    // no channel takes; the incidents are read before any is stored (the
    // table above is read from the same ones) and stored in their order.
    constexpr int32_t kChannelsPerIncident = 3;
    constexpr int32_t kPatchBytes = 4;
    // 64 channels at three to an incident round up to 22 incidents. The last holds channel 63
    // alone, so its bytes 4-11 are the ones written back as they were read.
    constexpr int32_t kIncidents = (kUpgradeChannelCount + kChannelsPerIncident - 1) / kChannelsPerIncident;
    uint8_t records[kIncidents * 12] = {};
    LoadUpgradeOptionArray(kUpgradeChannelTableTag, 0, records, sizeof records);
    for (int32_t k = 0; k < kUpgradeChannelCount; ++k) {
        PatchSpec patch;
        // Only the low byte of the old word is kept: 0x0305 gives 5.
        patch.kindProgram = int16_t(uint16_t(table[k]) & 0xFF);
        patch.bank = 0;
        static_assert(sizeof patch == kPatchBytes);
        // Channel 4 lands in incident 1 at byte 4, which is byte 16 of the block.
        std::memcpy(records + (k / kChannelsPerIncident) * 12 + (k % kChannelsPerIncident) * kPatchBytes, &patch,
                    sizeof patch);
    }
    SaveUpgradeOptionIncidents(kUpgradeChannelTableTag, 0, records, sizeof records);
}

void UpgradeOptionRecords42To49()
{
    StepUpgradeProgress();
    OptionWords first;
    // A nonzero word 5 in record 42 means the words 4 stay as they are. The test also uses the
    // mark up: a second run would find word 5 zero and clear the words 4 that the first run
    // spared, so run this once per document.
    if (LoadUpgradeOption(42, first) && first.w[5] != 0) {
        first.w[5] = 0;
        SaveUpgradeOption(42, first);
        return;
    }
    // ConvertClefDefinitions later multiplies word 4 of these records into baseAdjust, so a word
    // cleared here becomes a baseAdjust of 0.
    for (uint16_t tag = 42; tag <= 49; ++tag)
        ChangeOptionWhenPresent(tag, [](OptionWords& o) { o.w[4] = 0; });
}

namespace {
// Whether record 42 of the library being read had its word 5 set; records
// 43-49 that follow it are then left alone.
bool UpgradeOption42Word5Seen = false;
}  // namespace

bool UpgradeOptionRecord42To49OnLoad(uint16_t tag, int16_t words[6])
{
    // Record 42 has to arrive before 43-49 of the same library, because the decision stays in
    // force until the next record 42. It is noted before word 5 is zeroed, and it covers word 4 of
    // record 42 itself.
    if (tag == 42) {
        UpgradeOption42Word5Seen = words[5] != 0;
        words[5] = 0;
    }
    if (tag >= 42 && tag <= 49 && !UpgradeOption42Word5Seen)
        words[4] = 0;
    return UpgradeOption42Word5Seen;
}

void UpgradeFontTable92()
{
    StepUpgradeProgress();
    uint8_t old[kUpgradeFontTableEntries * kUpgradeOldFontEntrySize] = {};
    uint8_t table[kUpgradeFontTableEntries * kUpgradeFontEntrySize] = {};
    // Entries grow from 17 to 18 bytes, so the block goes from 85 to 90 bytes and needs separate
    // buffers. Old entry 1 starts at odd byte 17, which is why the values are assembled from
    // bytes.
    if (LoadUpgradeOptionArray(92, kUpgradeOptionCmper, old, sizeof old)) {
        for (int32_t e = 0; e < kUpgradeFontTableEntries; ++e) {
            const uint8_t* from = old + e * kUpgradeOldFontEntrySize;
            uint8_t* to = table + e * kUpgradeFontEntrySize;
            const uint32_t first = uint32_t(UpgradeOptionBytesDword(from));
            const uint32_t second = uint32_t(UpgradeOptionBytesDword(from + 4));
            // The two halves of each old dword change places: 0x00010023 is stored as the words 1
            // and 35.
            UpgradeOptionPutWord(to + 0, int16_t(first >> 16));
            UpgradeOptionPutWord(to + 2, int16_t(first & 0xFFFF));
            UpgradeOptionPutWord(to + 4, int16_t(second >> 16));
            UpgradeOptionPutWord(to + 6, int16_t(second & 0xFFFF));
            UpgradeOptionPutWord(to + 8, UpgradeOptionBytesWord(from + 8));
            std::memcpy(to + 10, from + 10, 6);
            // The single last byte becomes a word with its sign kept: F6 turns into -10, not 246.
            UpgradeOptionPutWord(to + 16, int16_t(int8_t(from[16])));
        }
    } else {
        for (int32_t e = 0; e < kUpgradeFontTableEntries; ++e)
            for (int32_t w = 0; w < 9; ++w)
                UpgradeOptionPutWord(table + e * kUpgradeFontEntrySize + w * 2, kUpgradeDefaultFontTable92[e][w]);
    }
    SaveUpgradeOptionArray(92, kUpgradeOptionCmper, table, sizeof table);
}

void MoveOption73Word()
{
    StepUpgradeProgress();
    int16_t value = 0;
    // The callback must run before record 64 is built, since it is what fills value.
    ChangeOptionStored(73, [&](OptionWords& o) {
        value = o.w[5];
        o.w[5] = 0;
    });
    // Record 64 is built afresh and not loaded first, so whatever its other words held is replaced
    // by the defaults of OptionWords.
    OptionWords option64;
    option64.w[1] = value;
    option64.w[3] = value;
    SaveUpgradeOption(64, option64);
}

void SetLayerPrefFlags()
{
    StepUpgradeProgress();
    ChangeLayerPrefFlags(0x3000, 0);
}

void SetOption65And67Defaults()
{
    StepUpgradeProgress();
    OptionWords option65;
    const int16_t values65[6] = {0, 1536, 0, 1536, 8500, 1};
    std::memcpy(option65.w, values65, sizeof values65);
    // Record 65 is replaced whole, while record 67 below has only words 3-5 changed.
    // SetOptionsSmartShapeFlag writes word 5 of record 65 and word 3 of record 67 too, so the step
    // that runs last decides those two.
    SaveUpgradeOption(65, option65);
    ChangeOptionStored(67, [](OptionWords& o) {
        o.w[3] = 1;
        o.w[4] = 18;
        o.w[5] = 4500;
    });
}

void ClearLayerPrefFlag()
{
    StepUpgradeProgress();
    ChangeLayerPrefFlags(0, 0x4000);
}

void AddOption55Incident2()
{
    StepUpgradeProgress();
    if (OtherRecordExists(55, kUpgradeOptionCmper, 2))
        return;
    OptionWords words;
    words.w[0] = 1;
    SaveUpgradeOptionIncident(55, 2, words);
}

// Overwrites incident 1 whether or not it exists, unlike AddOption67Incident1, which leaves an
// existing one alone.
void SetOption67Incident1()
{
    OptionWords words;
    const int16_t values[6] = {3, 1, 1, 1500, 0, 0};
    std::memcpy(words.w, values, sizeof values);
    SaveUpgradeOptionIncident(67, 1, words);
}

void AddOption67Incident1()
{
    if (OtherRecordExists(67, kUpgradeOptionCmper, 1))
        return;
    OptionWords first;
    LoadUpgradeOptionIncident(67, 0, first);
    OptionWords words;
    // Word 0 is carried over from word 4 of incident 0. After SetOption65And67Defaults that word
    // is 18, giving 18, 0, 1, 1500, 0, 0.
    const int16_t values[6] = {first.w[4], 0, 1, 1500, 0, 0};
    std::memcpy(words.w, values, sizeof values);
    SaveUpgradeOptionIncident(67, 1, words);
}

void ExtendOption40()
{
    StepUpgradeProgress();
    uint8_t block[kUpgradeOption40Size] = {};
    // Only the old 150 bytes are read; the 24 bytes behind them are four rows of three words
    // filled in below. Row 2, word 2 goes to byte 150 + 12 + 4 = 166 and holds -8.
    LoadUpgradeOptionArray(40, kUpgradeOptionCmper, block, kUpgradeOldOption40Size);
    const int16_t tail[4][3] = {{1, 0, 8}, {1, 0, 8}, {3, 0, -8}, {3, 0, -8}};
    for (int32_t e = 0; e < 4; ++e)
        for (int32_t w = 0; w < 3; ++w)
            UpgradeOptionPutWord(block + kUpgradeOldOption40Size + e * 6 + w * 2, tail[e][w]);
    SaveUpgradeOptionArray(40, kUpgradeOptionCmper, block, sizeof block);
}

// ---- Clef definitions ------------------------------------------------------

void ConvertClefDefinitions()
{
    StepUpgradeProgress();
    ClefDef entries[kUpgradeOldClefCount];
    std::memset(entries, 0, sizeof entries);
    // Zeroing the whole entry leaves the members that have no old counterpart at 0. The last old
    // word is scaled by 768, so -2 becomes -1536; only values from -42 to 42 fit the 16-bit
    // result.
    auto fromOld = [](ClefDef& to, int16_t w0, int16_t w1, int16_t w2, int16_t w3) {
        std::memset(&to, 0, sizeof to);
        to.adjust = w0;
        to.clefChar = w1;
        to.clefYdisp = w2;
        to.baseAdjust = int16_t(w3 * 768);
    };
    // Clefs 0-7 come from one record each, and each missing record falls back to its own default.
    // Words 1 and 5 are not carried over.
    for (int32_t i = 0; i < 8; ++i) {
        OptionWords old;
        if (LoadUpgradeOption(uint16_t(42 + i), old))
            fromOld(entries[i], old.w[0], old.w[2], old.w[3], old.w[4]);
        else
            entries[i] = ClefDefData[i];
    }
    // Clefs 8-15 lie in one array of four-word entries and fall back to defaults together. They
    // must be read before the save below, which stores the new array under the same tag.
    int16_t oldEntries[8][4] = {};
    if (LoadUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, oldEntries, sizeof oldEntries)) {
        for (int32_t j = 0; j < 8; ++j)
            fromOld(entries[8 + j], oldEntries[j][0], oldEntries[j][1], oldEntries[j][2], oldEntries[j][3]);
    } else {
        for (int32_t j = 8; j < kUpgradeOldClefCount; ++j)
            entries[j] = ClefDefData[j];
    }
    SaveUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, sizeof entries);
    for (uint16_t clef = 8; clef < kUpgradeOldClefCount; ++clef) {
        for (uint16_t tag : {uint16_t(1033), uint16_t(1032)}) {
            const int16_t count = CountDetailIncidents(tag, 0, clef);
            if (count > 0)
                DeleteDetailRecords(tag, 0, clef, 0, count);
        }
    }
}

void ExtendClefDefinitions()
{
    StepUpgradeProgress();
    ClefDef entries[kClefDefinitionCount];
    std::memset(entries, 0, sizeof entries);
    // Expects the array ConvertClefDefinitions stored: exactly sixteen entries are read in the new
    // layout, and the entries from 16 up get their defaults.
    LoadUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, kUpgradeOldClefCount * sizeof(ClefDef));
    for (int32_t i = kUpgradeOldClefCount; i < kClefDefinitionCount; ++i)
        entries[i].ResetToDefault(i);
    SaveUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, sizeof entries);
}

void RebuildLyricAlignTable()
{
    // Older files kept another table under the tag: it is replaced by the
    // program's, whose situation rows start switched off so that every
    // syllable keeps the one alignment these files had.
    DeleteAllOtherRecordsOfCmper(kLyricAlignTableTag, kUpgradeOptionCmper);
    LyricAlignTable table = DefaultLyricAlignTable();
    // Only the enabled bit is taken away, so the other default flags of these rows remain; rows
    // before the first situation row are untouched.
    for (int32_t row = kLyricAlignWithExtensionRow; row < kLyricAlignRows; ++row)
        table.rows[row].flags = uint16_t(table.rows[row].flags & ~kLyricAlignRowEnabled);
    SaveLyricAlignTable(table);
}

void CreateDefaultGlissandoAndSlideLines()
{
    // Files from before custom lines existed: line 1 draws glissandi and
    // line 2 tablature slides, both the default line.
    if (CustomLineExists(1))
        return;
    const CustomLine line;
    line.Save(1);
    if (!CustomLineExists(2))
        line.Save(2);
    GlissandoLineStyle = 1;
    TabSlideLineStyle = 2;
}

void CreateDefaultCustomLineStyle()
{
    // The custom-line shapes need a line to draw with: a document that names
    // none (or one it no longer has) gets a new default line.
    if (CustomLineLineStyle > 0 && CustomLineExists(uint16_t(CustomLineLineStyle)))
        return;
    const uint16_t id = NewCustomLineID();
    if (id == 0)
        return;  // no free id: the option stays as it was
    const CustomLine line;
    line.Save(id);
    CustomLineLineStyle = int16_t(id);
}
