// Conversion steps for the pages, staff systems, staff lists and the page
// format of the oldest documents: page specs grow to 24 bytes with their
// margins and percentage taken from records of their own, system specs grow
// to 28 bytes with the staff-size data of two further records, old staff
// lists become instruments-used slots, system tops are derived from the
// lists, and the page-format option grows from 90 to 100 bytes.
#include <cstring>
#include <vector>

#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr uint16_t kOldestPageTextAssignTag = 194;
constexpr uint16_t kOldestPageMarginsTag = 262;
constexpr uint16_t kOldestPagePercentTag = 263;
constexpr uint16_t kOldestSystemSizeTag = 250;
// A tag used in passing: ConvertSystemStaffSizes fills it, and UpgradeStaffSystemSpecs reads it
// and then deletes its records.
constexpr uint16_t kOldSystemSizeTag = 153;
constexpr uint16_t kOldSystemPercentTag = 224;
constexpr uint16_t kOldStaffListTag = 184;
constexpr uint16_t kPageFormatOption = 91;
constexpr int32_t kOldPageFormatBytes = 90;
constexpr int32_t kPageFormatBytes = 100;
constexpr uint16_t kOldestTextBlockTag = 236;
constexpr uint16_t kOldestTextFormatTag = 239;
constexpr uint16_t kOldestShapeListTag = 248;

// Offsets here and in the two helpers below count bytes, not words. Copying with memcpy lets a
// value be read at any offset, whatever its alignment.
int16_t UpgradePagesWord(const uint8_t* bytes, int32_t offset)
{
    int16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

void UpgradePagesSetWord(uint8_t* bytes, int32_t offset, int32_t value)
{
    // Only the low 16 bits are kept, so 70000 would be stored as 4464; callers have to pass values
    // that fit a word.
    const int16_t word = int16_t(value);
    std::memcpy(bytes + offset, &word, sizeof word);
}

// Takes an untyped pointer so that arrays of words can be read too: offset 8 of a six-word record
// joins words 4 and 5.
int32_t UpgradePagesDword(const void* bytes, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(bytes) + offset, sizeof value);
    return value;
}

// The old page format's values for every byte a shorter stored record does
// not supply.
void UpgradeOldPageFormatDefaults(uint8_t bytes[kOldPageFormatBytes])
{
    std::memset(bytes, 0, kOldPageFormatBytes);
    const int32_t height = 3168;
    const int32_t width = 2448;
    std::memcpy(bytes, &height, sizeof height);
    std::memcpy(bytes + 4, &width, sizeof width);
    UpgradePagesSetWord(bytes, 8, 100);
    const int16_t from10[] = {-144, 144, 144, -144, -144, 144, 144, -144, -80, 0, -200, 0, 0, 0, -463, 144,
                              2,    0,   72,  1,    0,    -240, 0,  1,    0,   0, 4,    0, 0, 1, 200,  1, 1};
    // The 33 words fill bytes 10 to 75. Bytes 76 to 87 keep the zeros of the memset, and the last
    // word, at 88, is set separately.
    for (int32_t i = 0; i < int32_t(sizeof from10 / sizeof from10[0]); ++i)
        UpgradePagesSetWord(bytes, 10 + 2 * i, from10[i]);
    UpgradePagesSetWord(bytes, 88, 1);
}

int32_t UpgradeIUListTopDistance(uint16_t list)
{
    IULIST slots(list);
    slots.Load(list);
    // An empty list has no top; taken as 0 rather than its lowest-possible
    // marker, which would throw every position derived from it far off.
    if (slots.GetCount() == 0)
        return 0;
    return slots.GetTopDistance();
}

// Appends the path of `more` to `into`, its data words after the ones
// `into` already has.
void UpgradeOldestAppendShapePath(SHAPEDEF& into, const SHAPEDEF& more)
{
    // Both paths are gathered in vectors of their own, because SetLists replaces the lists of
    // `into` while these copies are its source.
    std::vector<PATHINST> instructions;
    std::vector<PATHDATA> data;
    const int32_t firstCount = into.CountInstructions();
    const int32_t firstData = into.GetDataCount();
    for (int32_t i = 0; i < firstCount; ++i)
        instructions.push_back(into.GetInstructions()[i]);
    for (int32_t i = 0; i < firstData; ++i)
        data.push_back(into.GetData()[i]);
    const int32_t moreCount = more.CountInstructions();
    for (int32_t i = 0; i < moreCount; ++i) {
        PATHINST instruction = more.GetInstructions()[i];
        // Data offsets count from the start of a shape's own data. If `into` already has 10
        // entries, an offset of 3 becomes 13. The sum has to fit 16 bits, which bounds how much
        // data a merged shape can hold.
        instruction.dataOff = int16_t(instruction.dataOff + firstData);
        instructions.push_back(instruction);
    }
    for (int32_t i = 0; i < more.GetDataCount(); ++i)
        data.push_back(more.GetData()[i]);
    into.SetLists(instructions.data(), int32_t(instructions.size()), data.data(), int32_t(data.size()));
}

// Formats of old text blocks that named a list of further frame shapes get
// one shape holding all of them.
void UpgradeOldestMergeFormatShapes()
{
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOldestTextFormatTag)) {
        int16_t format[6] = {};
        // Word 0 is the format's shape and word 1 the list of further shapes. A format without a
        // list keeps its shape number.
        if (!LoadOtherRecord(kOldestTextFormatTag, key.cmper, key.incident, format, nullptr) || format[1] == 0)
            continue;
        SHAPEDEF merged;
        merged.Reset();
        // The list is followed only when the first shape exists; otherwise the shape saved below
        // is the empty one from Reset.
        if (format[0] > 0 && OtherRecordExists(kShapeHeaderTag, uint16_t(format[0]), 0)) {
            merged.Load(uint16_t(format[0]));
            const int16_t lists = CountOtherIncidents(kOldestShapeListTag, uint16_t(format[1]));
            for (int16_t i = 0; i < lists; ++i) {
                int16_t numbers[6] = {};
                if (!LoadOtherRecord(kOldestShapeListTag, uint16_t(format[1]), i, numbers, nullptr))
                    continue;
                for (const int16_t number : numbers) {
                    // A zero ends the numbers of this record only. In 5, 7, 0, 9, 0, 0 just shapes
                    // 5 and 7 are appended, and the next record of the list is still read.
                    if (number == 0)
                        break;
                    SHAPEDEF more;
                    if (more.Load(uint16_t(number)))
                        UpgradeOldestAppendShapePath(merged, more);
                }
            }
        }
        format[0] = int16_t(merged.Save(0));
        // With the list number cleared, a further pass skips this format instead of merging its
        // shapes again.
        format[1] = 0;
        SaveOtherRecord(kOldestTextFormatTag, key.cmper, key.incident, format);
    }
}

}  // namespace

void UpgradeTextAndPageRecords()
{
    StepUpgradeProgress();
    // Old text blocks keep only their text number and format id.
    ChangeEveryUpgradeOtherRecord(kOldestTextBlockTag, [](const UpgradeOtherKey&, int16_t words[6]) {
        words[2] = words[3] = words[4] = words[5] = 0;
        return true;
    });
    UpgradeOldestMergeFormatShapes();
    ChangeEveryUpgradeOtherRecord(kOldestPageTextAssignTag, [](const UpgradeOtherKey& key, int16_t words[6]) {
        // Words 3 and 4 are the first and last page, so an assignment stored under page 5 covers
        // page 5 alone.
        words[3] = int16_t(key.cmper);
        words[4] = int16_t(key.cmper);
        words[5] = 0;
        return true;
    });
    for (const uint16_t page : CollectUpgradeOtherCmpers(kPageSpecTag)) {
        // The buffer is zeroed and saved at its full 24 bytes, so a stored 12-byte record grows
        // here. The words set at 12 and 16 lie beyond its old end.
        uint8_t bytes[24] = {};
        const int32_t read = LoadOtherArrayData(kPageSpecTag, page, 0, bytes, int32_t(sizeof bytes), nullptr);
        if (read <= 0)
            continue;
        UpgradePagesSetWord(bytes, 16, 1024);
        UpgradePagesSetWord(bytes, 12, 256);
        // Clears bits 0x100 and 0x400 of the flag word and keeps the others: 0x0F00 becomes
        // 0x0A00.
        UpgradePagesSetWord(bytes, 10, uint16_t(UpgradePagesWord(bytes, 10)) & ~0x0500u);
        SaveOtherArrayData(kPageSpecTag, page, 0, bytes, int32_t(sizeof bytes), false);
    }
}

// Rebuilds each page spec from its 12-byte form plus the margin and percentage records. It can run
// only once: those records are deleted at the end, and a second pass would write zero margins.
void UpgradePageSpecs()
{
    StepUpgradeProgress();
    for (const uint16_t page : CollectUpgradeOtherCmpers(kPageSpecTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kPageSpecTag, page, 0, old, nullptr))
            continue;
        const uint16_t oldFlags = uint16_t(old[5]);
        PageSpec spec;
        spec.Clear();
        spec.height = UpgradePagesDword(old, 0);
        spec.width = UpgradePagesDword(old, 4);
        spec.stavestr = old[4];
        spec.percent = 100;
        // Of the old flag word only bit 0x200 is carried over, as flag 1. Bit 0x800 merely steers
        // the percentage below.
        spec.pageflag = (oldFlags & 0x200) != 0 ? 1 : 0;
        // Without bit 0x800 the page stays at 100 percent and gets the reduce flag. With it, the
        // flag depends on bit 0x4000 of the percentage record. If that record is missing or holds
        // 0, the page keeps 100 percent and the flag stays off.
        if ((oldFlags & 0x800) != 0) {
            int16_t percent[6] = {};
            if (LoadOtherRecord(kOldestPagePercentTag, page, 0, percent, nullptr) && percent[0] != 0) {
                spec.percent = percent[0];
                if ((uint16_t(percent[5]) & 0x4000) != 0)
                    spec.pageflag |= kPageflagReduce;
            }
        } else {
            spec.pageflag |= kPageflagReduce;
        }
        int16_t margins[6] = {};
        // A page without a margin record gets zero margins from the cleared array.
        LoadOtherRecord(kOldestPageMarginsTag, page, 0, margins, nullptr);
        spec.margTop = margins[0];
        spec.margLeft = margins[1];
        spec.margBottom = margins[2];
        spec.margRight = margins[3];
        SaveOtherArrayData(kPageSpecTag, page, 0, &spec, int32_t(sizeof spec), true);
    }
    DeleteAllOtherRecordsOfTag(kOldestPageMarginsTag);
    DeleteAllOtherRecordsOfTag(kOldestPagePercentTag);
}

void ConvertSystemStaffSizes()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(kOldSystemSizeTag);
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOldestSystemSizeTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kOldestSystemSizeTag, key.cmper, key.incident, old, nullptr))
            continue;
        int16_t words[6] = {old[0], old[1], 0, 0, 0, old[5]};
        // The stored size is multiplied by 100 and widened to 32 bits, filling bytes 6 to 9, which
        // are words 3 and 4. A size of 85 becomes 8500; one of 400 becomes 40000, which a 16-bit
        // word could not hold. UpgradeStaffSystemSpecs reads it at the same offset.
        const int32_t size = int32_t(old[2]) * 100;
        std::memcpy(reinterpret_cast<uint8_t*>(words) + 6, &size, sizeof size);
        // Keys come in incident order and the tag was emptied first, so
        // appending puts each record at its old incident.
        CreateOtherRecord(kOldSystemSizeTag, key.cmper, words);
    }
    DeleteAllOtherRecordsOfTag(kOldestSystemSizeTag);
}

// Joins the 12-byte system spec with its percentage and staff-size records. It needs the sizes in
// the form ConvertSystemStaffSizes writes, and it supplies the percentage and flag bits that
// ConvertSystemPositions uses.
void UpgradeStaffSystemSpecs()
{
    StepUpgradeProgress();
    for (const uint16_t system : CollectUpgradeOtherCmpers(kStaffSystemSpecTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kStaffSystemSpecTag, system, 0, old, nullptr))
            continue;
        StaffSystemSpec spec;
        spec.top = old[0];
        spec.left = old[1];
        spec.right = old[2];
        spec.bottom = old[3];
        spec.mestart = old[4];
        spec.ssysPercent = 100;
        uint16_t oldFlags = uint16_t(old[5]);
        uint16_t bits = 0;
        if ((oldFlags & 0x800) != 0) {
            int16_t percent[6] = {};
            // A stored percentage of 0 counts as none: the system keeps 100 percent and gets flag
            // 1, just as it does without bit 0x800.
            if (LoadOtherRecord(kOldSystemPercentTag, system, 0, percent, nullptr) && percent[0] != 0) {
                spec.ssysPercent = percent[0];
                if ((uint16_t(percent[5]) & 0x4000) != 0)
                    bits |= 1;
                if ((uint16_t(percent[5]) & 0x2000) != 0)
                    bits |= 2;
            } else {
                bits |= 1;
            }
            // The old bit announced a separate record. It is cleared here, like 0x80 below, so
            // that it does not reach the new flag word.
            oldFlags &= uint16_t(~0x800u);
        } else {
            bits = 1;
        }
        if ((oldFlags & 0x80) != 0) {
            int16_t size[6] = {};
            if (LoadOtherRecord(kOldSystemSizeTag, system, 0, size, nullptr)) {
                spec.mend = size[1];
                // The size passes through a floating percentage and is rounded back, so 8500 stays
                // 8500. It is then split into two 16-bit halves: 8500 gives 0 and 8500, while
                // 70000 would give 1 and 4464.
                const int32_t scaling = RoundHalfAwayToInt32(100.0 * (UpgradePagesDword(size, 6) / 100.0));
                spec.horzPercentHigh = uint16_t(uint32_t(scaling) >> 16);
                spec.horzPercentLow = uint16_t(uint32_t(scaling) & 0xFFFF);
                if ((uint16_t(size[5]) & 0x400) != 0)
                    bits |= 4;
            }
            oldFlags &= uint16_t(~0x80u);
        }
        spec.staveflag = uint16_t(oldFlags | bits);
        SaveOtherArrayData(kStaffSystemSpecTag, system, 0, &spec, kStaffSystemSpecBytes, true);
    }
    // Deleted after the loop because each system looks up its own size and percentage there.
    DeleteAllOtherRecordsOfTag(kOldSystemSizeTag);
    DeleteAllOtherRecordsOfTag(kOldSystemPercentTag);
}

void ConvertOldStaffLists()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOldStaffListTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kOldStaffListTag, key.cmper, key.incident, old, nullptr))
            continue;
        INSTUSED slot;
        slot.inst = old[0];
        // The distance is the 32-bit value in words 4 and 5; words 1 to 3 are not carried over.
        slot.separ = UpgradePagesDword(old, 8);
        slot.Save(key.cmper, -1, false);
    }
    DeleteAllOtherRecordsOfTag(kOldStaffListTag);
}

// Derives each system's top from the top distance of its staff list. The specs must already be in
// the form UpgradeStaffSystemSpecs writes, since the percentage and flag bit 2 are read from them.
void ConvertSystemPositions()
{
    StepUpgradeProgress();
    const int32_t scoreTop = UpgradeIUListTopDistance(kScoreIUList);
    for (int16_t system = 0; NextSystemNum(&system);) {
        StaffSystemSpec spec;
        if (!spec.Load(system))
            continue;
        IULIST own{uint16_t(system)};
        own.Load(uint16_t(system));
        // A system without slots of its own falls back on the score's list.
        int32_t top = own.GetCount() > 0 ? own.GetTopDistance() : scoreTop;
        // With bit 2 set, the list distance is scaled by the system percentage: -200 at 75 percent
        // gives -150.
        if ((spec.staveflag & 2) != 0)
            top = RoundHalfAwayToInt32(double(top) * spec.ssysPercent / 100.0);
        // The first system has none above it, so the list top is added to its stored top. For
        // later systems the stored value becomes the distance between systems. With a stored top
        // of -300 and a list top of -200, system 1 gets 0 and -500, and system 2 gets -300 and
        // -200.
        if (system == 1) {
            spec.betweenSystems = 0;
            spec.top = int16_t(spec.top + top);
        } else {
            spec.betweenSystems = spec.top;
            spec.top = int16_t(top);
        }
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
    }
    // The lists are normalised only after all systems are done, so the tops above come from the
    // distances as they were stored.
    for (uint16_t list = kBeforeFirstIUList; NextInstListId(&list);) {
        IULIST slots(list);
        slots.Load(list);
        slots.NormalizeDistances(0);
        slots.SaveAs(list, false);
    }
}

void UpgradePageMarginOptions()
{
    StepUpgradeProgress();
    const int32_t top = UpgradeIUListTopDistance(kScoreIUList);
    OptionWords a;
    OptionWords b;
    // Options 30 and 31 are copied before any change. Word 0 of option 31 is replaced by the list
    // top further down, but its old value is needed for options 15 and 17.
    LoadUpgradeOption(30, a);
    LoadUpgradeOption(31, b);
    ChangeOptionStored(15, [&](OptionWords& o) {
        o.w[4] = b.w[0];
        o.w[5] = 0;
    });
    ChangeOptionStored(17, [&](OptionWords& o) {
        // Adds the margin, the list top and the option's own offset: -144, -80 and 10 make -214.
        o.w[0] = int16_t(b.w[0] + top + o.w[0]);
        o.w[1] = int16_t(o.w[1] + b.w[1]);
    });
    int16_t s = 0;
    ChangeOptionStored(16, [&](OptionWords& o) {
        // The old word 5 is kept before the sum replaces it, because the change to option 27 tests
        // it. Option 16 therefore has to be changed before option 27.
        s = o.w[5];
        o.w[5] = int16_t(a.w[0] + s);
    });
    ChangeOptionStored(31, [&](OptionWords& o) { o.w[0] = int16_t(top); });
    ChangeOptionStored(27, [&](OptionWords& o) {
        o.w[5] = 1;
        if (s != 0)
            o.w[4] = 1;
    });
}

void UpgradePageFormatRecord()
{
    StepUpgradeProgress();
    uint8_t old[kOldPageFormatBytes];
    UpgradeOldPageFormatDefaults(old);
    // The option is read in whole 12-byte records, and eight of them, 96 bytes, are needed to
    // cover 90. The copy below stops at 90, so the padding stays out.
    uint8_t stored[96] = {};
    const int32_t read =
        LoadOtherArrayData(kPageFormatOption, kUpgradeOptionCmper, 0, stored, int32_t(sizeof stored), nullptr);
    // A document without this option gets none; the defaults only fill up a record that is stored
    // but short.
    if (read <= 0)
        return;
    std::memcpy(old, stored, size_t(read < kOldPageFormatBytes ? read : kOldPageFormatBytes));
    const int32_t top = UpgradeIUListTopDistance(kScoreIUList);
    auto o = [&](int32_t offset) { return int32_t(UpgradePagesWord(old, offset)); };
    uint8_t next[kPageFormatBytes] = {};
    // The first 26 bytes keep their place. The list top is inserted at 26, and the old word from
    // there moves to 34.
    std::memcpy(next, old, 26);
    UpgradePagesSetWord(next, 26, top);
    UpgradePagesSetWord(next, 28, o(28));
    UpgradePagesSetWord(next, 30, o(30));
    UpgradePagesSetWord(next, 32, o(32));
    UpgradePagesSetWord(next, 34, o(26));
    UpgradePagesSetWord(next, 36, o(34));
    UpgradePagesSetWord(next, 38, 1);
    // Word 40 records whether the old word at 36 was nonzero, and word 42 holds its sum with the
    // word at 10. With 0 and -144, they become 0 and -144.
    UpgradePagesSetWord(next, 40, o(36) != 0 ? 1 : 0);
    UpgradePagesSetWord(next, 42, o(36) + o(10));
    // The old offset was relative to the word at 26 and the list top, so both are added: -463, 0
    // and -80 make -543.
    UpgradePagesSetWord(next, 44, o(38) + top + o(26));
    UpgradePagesSetWord(next, 46, o(40) + o(28));
    UpgradePagesSetWord(next, 48, 0);
    // Old bytes 42 to 89 move up by eight to 50 to 97, and the new last word at 98 completes the
    // 100 bytes.
    std::memcpy(next + 50, old + 42, 48);
    UpgradePagesSetWord(next, 98, 1);
    SaveUpgradeOptionArray(kPageFormatOption, kUpgradeOptionCmper, next, kPageFormatBytes);
}

void SetSystemScaling()
{
    StepUpgradeProgress();
    for (int16_t system = 0; NextSystemNum(&system);) {
        StaffSystemSpec spec;
        if (!spec.Load(system))
            continue;
        // Each system that loads gets the same scaling value, and the whole spec is then written
        // back at its full length.
        spec.SetScaling(6144);
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
    }
}
