// Conversion of staff records, the old instruments-used lists, ossia staves,
// staff-list names and staff groups of older documents.
#include <cstdio>
#include <cstring>
#include <vector>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/platform_services.h"
#include "velmar/records/staff_flags.h"
#include "resources/resource_ids.h"

namespace {

// Rewrites records of older documents in place, in a store keyed by tag, number and incidence. The
// steps without arguments collect the records of a tag and convert them, while the slot functions
// give them a shared view of the instruments-used lists under tag 184. RepackIULists turns
// two-staff records into the one-staff slots that the ossia and group steps read, so it has to run
// before them. The group step must also see the group ids in word 1, because it clears them as it
// builds group records. Running a conversion again on its own output can destroy data, since old
// and new layouts share tags.
constexpr uint16_t kUpgradeIUListTag = 184;
constexpr uint16_t kUpgradeListWorkTag = 8;
constexpr uint16_t kUpgradeExtraStaffTag = 256;
constexpr uint16_t kUpgradeOssiaTag = 120;
constexpr uint16_t kUpgradePageOssiaTag = 189;
constexpr uint16_t kUpgradeMeasOssiaTag = 1052;
constexpr uint16_t kUpgradePageSpecTag = 187;
constexpr uint16_t kUpgradeOldGroupTag = 252;
constexpr uint16_t kUpgradeGroupWordsTag = 1029;
constexpr uint16_t kUpgradeShapeExprDefTag = 235;
constexpr uint16_t kUpgradeOssiaHeaderTag = 119;
constexpr int32_t kUpgradeOssiaGap = 320;

// One slot of an old instruments-used list: word 0 staff, word 1 group id,
// words 4-5 the vertical position (low word first).
struct UpgradeIUSlot {
    int16_t w[6] = {};
    // Joins words 4 and 5 into one signed 32-bit value by copying bytes. On a little-endian
    // machine, words 0xFEC0 and 0xFFFF give -320.
    int32_t Position() const
    {
        int32_t value = 0;
        std::memcpy(&value, &w[4], 4);
        return value;
    }
    void SetPosition(int32_t value) { std::memcpy(&w[4], &value, 4); }
};

// Staff 0 marks an empty slot, so it never counts as existing, whatever is stored under number 0.
bool UpgradeStaffRecordExists(int16_t staff)
{
    return staff != 0 && OtherRecordExists(kStaffRecordTag, uint16_t(staff), 0);
}

// Stops at the first slot that is missing or holds staff 0. With staves 3, 0, 7 the count is 1,
// although three records exist.
int16_t UpgradeCountIUListSlots(uint16_t list)
{
    int16_t n = 0;
    while (GetIUListSlot(list, int16_t(n + 1), nullptr) != 0)
        ++n;
    return n;
}

// Sets bit 0x0004 of the staff record's word 5 and appends the staff to
// list 0 at `y`, which moves down by one ossia gap.
void UpgradeTakeStaffIntoScoreList(int16_t staff, int32_t& y)
{
    // A staff already in list 0 keeps its place, and `y` stays unchanged so that no gap is left.
    // This also makes it harmless to meet the same staff in several lists.
    if (FindIUListSlot(0, staff) != 0)
        return;
    int16_t words[6] = {};
    if (LoadOtherRecord(kStaffRecordTag, uint16_t(staff), 0, words, nullptr)) {
        words[5] = int16_t(words[5] | 0x0004);
        SaveOtherRecord(kStaffRecordTag, uint16_t(staff), 0, words);
    }
    UpgradeIUSlot slot;
    slot.w[0] = staff;
    slot.SetPosition(y);
    AppendIUListSlot(0, 0, slot.w);
    y -= kUpgradeOssiaGap;
}

// Copies the incidences of one record 252 into a new detail record and returns its number, the
// first free one from 1, or 0 when there is nothing to copy. Two calls with the same id make two
// separate copies. Numbers stay within 0x7FFF because the callers keep them in a signed word.
uint16_t CopyRecord252ToDetail1029(uint16_t id)
{
    const int16_t count = CountOtherIncidents(kUpgradeOldGroupTag, id);
    if (count <= 0)
        return 0;
    uint16_t cmp1 = 1;
    while (cmp1 < 0x7FFF && DetailRecordExists(kUpgradeGroupWordsTag, cmp1, 0, 0))
        ++cmp1;
    for (int16_t i = 0; i < count; ++i) {
        int16_t words[6] = {};
        LoadOtherRecord(kUpgradeOldGroupTag, id, i, words, nullptr);
        const int16_t detail[5] = {words[0], words[1], words[2], words[3], 0};
        CreateDetailRecord(kUpgradeGroupWordsTag, cmp1, 0, detail);
    }
    return cmp1;
}

// Stores one group over the staves `first` to `last` for each bracket held by record 252. Several
// brackets thus become several groups with the same range.
void MakeGroupSpecsFrom252(uint16_t list, uint16_t id, int16_t first, int16_t last)
{
    auto store = [&](const int16_t* bracket) {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.bracID = bracket[0];
        group.bracPos = bracket[1];
        group.bracTop = bracket[2];
        group.bracBot = bracket[3];
        group.bracFlag = 19;
        int16_t groupId = 1;
        GroupSpec existing;
        // Loading is the test for a free id: counting up from 1 ends at the first number with no
        // group in this list, so groups stored earlier are not overwritten.
        while (groupId < 0x7FFF && existing.Load(groupId, list))
            ++groupId;
        group.Save(groupId, list);
    };
    const int16_t count = CountOtherIncidents(kUpgradeOldGroupTag, id);
    for (int16_t i = 0; i < count; ++i) {
        int16_t words[6] = {};
        LoadOtherRecord(kUpgradeOldGroupTag, id, i, words, nullptr);
        store(words);
    }
    // A group id without a record 252 still yields one group, with zero bracket values, so the
    // grouping of the staves is kept.
    if (count <= 0) {
        const int16_t empty[4] = {};
        store(empty);
    }
}

}  // namespace

int16_t GetIUListSlot(uint16_t list, int16_t slot, int16_t out[6])
{
    int16_t words[6] = {};
    // Slots count from 1 and incidences from 0, so slot 1 reads incidence 0. When the record is
    // missing, `out` is left untouched.
    if (slot < 1 || !LoadOtherRecord(kUpgradeIUListTag, list, int16_t(slot - 1), words, nullptr))
        return 0;
    if (out)
        std::memcpy(out, words, sizeof(words));
    return words[0];
}

// The middle argument is ignored. The slot is added through CreateOtherRecord without naming a
// position.
void AppendIUListSlot(uint16_t list, int16_t /*firstSlot*/, const int16_t slot[6])
{
    CreateOtherRecord(kUpgradeIUListTag, list, slot);
}

int16_t FindIUListSlot(uint16_t list, int16_t staff)
{
    for (int16_t slot = 1;; ++slot) {
        const int16_t found = GetIUListSlot(list, slot, nullptr);
        // A result of 0 can mean a missing record or a slot holding staff 0, so existence is
        // checked before giving up. Unlike the slot count, the search goes past such a hole: in 3,
        // 0, 7 it finds staff 7 in slot 3.
        if (found == 0 && !OtherRecordExists(kUpgradeIUListTag, list, int16_t(slot - 1)))
            return 0;
        if (found == staff)
            return slot;
    }
}

// Gathers two three-bit fields, bits 12-14 of word 4 and bits 0-2 of word 5, into the high and low
// bytes of word 0. Words 4 and 5 of 0x3010 and 0x0025 give word 0 = 0x0305 and become 0x0010 and
// 0x0021. A second run would overwrite word 0 from the fields already cleared.
void UpgradeStaffRecordsPre30a()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kStaffRecordTag, [](const UpgradeOtherKey&, int16_t* w) {
        const uint16_t t = (uint16_t(w[4]) >> 12) & 0x7;
        const uint16_t u = uint16_t(w[5]) & 0x7;
        w[0] = int16_t((t << 8) | u);
        // Bits 0-2 are free once copied to word 0, and bit 0 then takes a new role as a copy of
        // bit 0x0020.
        uint16_t flags = uint16_t(w[5]) & ~0x0007u;
        if (flags & 0x0020)
            flags |= 0x0001;
        w[5] = int16_t(flags);
        w[4] = int16_t(uint16_t(w[4]) & ~0x7000u);
        return true;
    });
}

void MoveSpecialIULists()
{
    StepUpgradeProgress();
    const uint16_t sources[4] = {0xFFFA, 0xFFFB, 0xFFFC, 0xFFFD};
    const uint16_t targets[4] = {0xFFDC, 0xFFDD, 0xFFDE, 0xFFDF};
    for (int i = 0; i < 4; ++i) {
        // Slots already under the target number are dropped first, otherwise the moved ones would
        // be added behind them. Sources and targets do not overlap, so this cannot erase a list
        // still to be moved.
        DeleteOtherRecords(kUpgradeIUListTag, targets[i], 0, 0x7FFF);
        const int16_t count = CountOtherIncidents(kUpgradeIUListTag, sources[i]);
        for (int16_t k = 0; k < count; ++k) {
            uint8_t record[kOtherRecordSize] = {};
            if (LoadOtherRecord(kUpgradeIUListTag, sources[i], k, record, nullptr))
                CreateOtherRecord(kUpgradeIUListTag, targets[i], record);
        }
        DeleteOtherRecords(kUpgradeIUListTag, sources[i], 0, 0x7FFF);
    }
}

// Splits records of two three-word entries (staff, group id, position) into one slot per staff.
// The words 3, 0, 100, 4, 0, 200 become staff 3 at 100 and staff 4 at 200. The old records wait
// under a work tag, because both layouts use tag 184.
void RepackIULists()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(kUpgradeListWorkTag);
    CopyUpgradeOtherTag(kUpgradeIUListTag, kUpgradeListWorkTag);
    DeleteAllOtherRecordsOfTag(kUpgradeIUListTag);
    uint16_t endedList = 0;
    bool ended = false;
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeListWorkTag)) {
        // A zero staff ends its list, and later records of the same list are skipped as leftovers.
        // Remembering just one ended list relies on the keys arriving grouped by list.
        if (ended && key.cmper == endedList)
            continue;
        ended = false;
        int16_t w[6] = {};
        LoadOtherRecord(kUpgradeListWorkTag, key.cmper, key.incident, w, nullptr);
        if (w[0] == 0) {
            ended = true;
            endedList = key.cmper;
            continue;
        }
        UpgradeIUSlot first;
        first.w[0] = w[0];
        first.w[1] = w[1];
        first.w[4] = w[2];
        CreateOtherRecord(kUpgradeIUListTag, key.cmper, first.w);
        if (w[3] == 0) {
            ended = true;
            endedList = key.cmper;
            continue;
        }
        UpgradeIUSlot second;
        second.w[0] = w[3];
        second.w[1] = w[4];
        second.w[4] = w[5];
        CreateOtherRecord(kUpgradeIUListTag, key.cmper, second.w);
    }
    DeleteAllOtherRecordsOfTag(kUpgradeListWorkTag);
}

// Brings the staves of the other lists and of the ossia records into list 0, each below the one
// before. An ossia whose staff does not exist is instead removed from its pages and measures.
void UpgradeOssiaStaves()
{
    StepUpgradeProgress();
    const int16_t n = UpgradeCountIUListSlots(0);
    int32_t y = 0;
    if (n > 0) {
        UpgradeIUSlot last;
        GetIUListSlot(0, n, last.w);
        // New staves start one gap below the last slot: a last position of -640 gives -960. An
        // empty list 0 starts at 0.
        y = last.Position() - kUpgradeOssiaGap;
    }
    for (const uint16_t list : CollectUpgradeOtherCmpers(kUpgradeIUListTag)) {
        if (list == 0)
            continue;
        // Slots naming a staff without a record are deleted from the end backwards, so a deletion
        // cannot shift the incidences still to be visited.
        for (int16_t i = int16_t(CountOtherIncidents(kUpgradeIUListTag, list) - 1); i >= 0; --i) {
            int16_t w[6] = {};
            LoadOtherRecord(kUpgradeIUListTag, list, i, w, nullptr);
            if (!UpgradeStaffRecordExists(w[0]))
                DeleteOtherRecord(kUpgradeIUListTag, list, i);
        }
        for (int16_t slot = 1;; ++slot) {
            const int16_t staff = GetIUListSlot(list, slot, nullptr);
            if (staff == 0)
                break;
            UpgradeTakeStaffIntoScoreList(staff, y);
        }
    }
    for (const uint16_t ossia : CollectUpgradeOtherCmpers(kUpgradeOssiaTag)) {
        int16_t w[6] = {};
        LoadOtherRecord(kUpgradeOssiaTag, ossia, 0, w, nullptr);
        if (UpgradeStaffRecordExists(w[3])) {
            UpgradeTakeStaffIntoScoreList(w[3], y);
            continue;
        }
        std::vector<uint16_t> pages;
        const std::vector<UpgradeOtherKey> pageKeys = CollectUpgradeOtherKeys(kUpgradePageOssiaTag);
        for (auto it = pageKeys.rbegin(); it != pageKeys.rend(); ++it) {
            int16_t a[6] = {};
            if (LoadOtherRecord(kUpgradePageOssiaTag, it->cmper, it->incident, a, nullptr) && a[0] == int16_t(ossia)) {
                DeleteOtherRecord(kUpgradePageOssiaTag, it->cmper, it->incident);
                pages.push_back(it->cmper);
            }
        }
        for (const uint16_t page : pages) {
            int16_t spec[6] = {};
            // The page's 0x0200 bit is cleared only when no ossia assignment remains on it; one
            // belonging to another ossia keeps the bit set.
            if (!OtherRecordExists(kUpgradePageOssiaTag, page, 0) &&
                LoadOtherRecord(kUpgradePageSpecTag, page, 0, spec, nullptr)) {
                spec[5] = int16_t(uint16_t(spec[5]) & ~0x0200u);
                SaveOtherRecord(kUpgradePageSpecTag, page, 0, spec);
            }
        }
        std::vector<UpgradeDetailKey> measures;
        const std::vector<UpgradeDetailKey> measKeys = CollectUpgradeDetailKeys(kUpgradeMeasOssiaTag);
        for (auto it = measKeys.rbegin(); it != measKeys.rend(); ++it) {
            int16_t a[5] = {};
            if (LoadDetailRecord(kUpgradeMeasOssiaTag, it->cmp1, it->cmp2, it->incident, a, nullptr) &&
                a[0] == int16_t(ossia)) {
                DeleteDetailRecord(kUpgradeMeasOssiaTag, it->cmp1, it->cmp2, it->incident);
                measures.push_back(*it);
            }
        }
        for (const UpgradeDetailKey& key : measures) {
            bool left = false;
            // The keys are collected again after the deletions. They are compared by measure
            // alone, so an assignment under a different first number in that measure also keeps
            // the bit.
            for (const UpgradeDetailKey& other : CollectUpgradeDetailKeys(kUpgradeMeasOssiaTag))
                left = left || other.cmp2 == key.cmp2;
            int16_t head[6] = {};
            if (!left && LoadMeasSpecHead(key.cmp2, head)) {
                head[5] = int16_t(uint16_t(head[5]) & ~0x0200u);
                SaveMeasSpecHead(key.cmp2, head);
            }
        }
    }
}

// Merges the staff record and its extra record 256 into the larger old staff layout, then derives
// the staff lines and the option-based value. Without an extra record `x` stays zero, and so do
// the words taken from it.
void UpgradeStaffRecordsPre35()
{
    StepUpgradeProgress();
    for (const uint16_t staff : CollectUpgradeOtherCmpers(kStaffRecordTag)) {
        int16_t w[6] = {};
        int16_t x[6] = {};
        if (!LoadOtherRecord(kStaffRecordTag, staff, 0, w, nullptr))
            continue;
        const bool hasExtra = LoadOtherRecord(kUpgradeExtraStaffTag, staff, 0, x, nullptr);
        OldStaffSpec spec;
        int16_t words[kOldStaffRecordBytes / 2];
        std::memcpy(words, &spec.record, sizeof(words));
        words[6] = w[0];
        const uint16_t w4 = uint16_t(w[4]);
        // Keeps bits 13-15 and the low twelve bits, whichever branch runs, so 0x1000 alone is
        // dropped: 0x9123 becomes 0x8123.
        uint16_t flags = w4 & 0xE000u;
        if (w4 & 0x2000)
            flags |= uint16_t((w4 & 0x00FF) | (w4 & 0x0F00));
        else
            flags |= uint16_t(w4 & 0x0FFF);
        words[10] = int16_t(flags);
        words[11] = w[5];
        words[1] = x[1];
        words[3] = x[3];
        words[4] = x[4];
        // Bit 0x0040 tells whether word 2 of the extra record holds a line value. It is read from
        // `x` below and not carried into the new record.
        words[5] = int16_t(uint16_t(x[5]) & ~0x0040u);
        std::memcpy(&spec.record, words, sizeof(words));
        StaffSpec lines = spec.ToStaffSpec();
        int32_t r = (hasExtra && (uint16_t(x[5]) & 0x0040)) ? x[2] : 5;
        // A negative value selects one custom line: -3 sets mask bit 13 and a top offset of 48.
        // The limit of -16 gives bit 26, which keeps the shift inside the 32-bit mask.
        if (r < 0) {
            r = r < -16 ? -16 : r;
            lines.SetCustomLineMask(1u << (11 - r - 1));
            lines.record.topBarlineOffset = int16_t(-r * 24 - 24);
        } else if (r == 1) {
            lines.SetCustomLineMask(1u << 13);
            lines.record.topBarlineOffset = 48;
            lines.record.bottomBarlineOffset = -48;
        } else {
            lines.SetLineCount(int16_t(r));
        }
        spec.CopyFromStaffSpec(lines);
        // Word 0 holds two style numbers, and flag 0x8000 picks the high byte. For 0x0203 that
        // reads option 44 with the flag and option 45 without it.
        const uint8_t styleIndex = (flags & 0x8000) ? uint8_t(uint16_t(w[0]) >> 8) : uint8_t(w[0] & 0xFF);
        OptionWords styleOption;
        int32_t value = LoadUpgradeOption(uint16_t(42 + styleIndex), styleOption)
                            ? int32_t(styleOption.w[0]) + styleOption.w[1]
                            : -4;
        // The value is limited to a signed byte because it is also packed twice into one word: the
        // default -4 gives 0xFCFC in words 12 and 13, while word 14 holds -4 itself.
        value = value < -128 ? -128 : (value > 127 ? 127 : value);
        // The words are fetched again because the line settings were written to the record after
        // the first copy. Reusing the earlier words would undo them.
        std::memcpy(words, &spec.record, sizeof(words));
        words[14] = int16_t(value);
        const uint8_t low = uint8_t(value & 0xFF);
        words[12] = int16_t(uint16_t(low) | (uint16_t(low) << 8));
        words[13] = words[12];
        std::memcpy(&spec.record, words, sizeof(words));
        spec.Save(int16_t(staff));
    }
    DeleteAllOtherRecordsOfTag(kUpgradeExtraStaffTag);
}

void NameUnnamedStaffLists()
{
    StepUpgradeProgress();
    char format[128] = {};
    if (!LoadResString(IDS_DEFAULT_STAFF_LIST_NAME_TEXT, format, sizeof(format)) || format[0] == 0)
        std::snprintf(format, sizeof(format), "%s", "Staff List %d");
    for (const uint16_t tag : {uint16_t(228), uint16_t(226), uint16_t(229), uint16_t(227)}) {
        for (const uint16_t list : CollectUpgradeOtherCmpers(tag)) {
            // The four tags share the names under 225, so a number used by several tags is named
            // once and an existing name is kept. With the fallback text, list 3 becomes "Staff
            // List 3".
            if (OtherRecordExists(225, list, 0))
                continue;
            char name[160] = {};
            std::snprintf(name, sizeof(name), format, int(list));
            SaveOtherString(225, list, 0, name);
        }
    }
}

// Replaces the shared bracket records 252 by detail copies for shape expressions and ossia
// headers, and by group records for the lists. The target tags are emptied first, so numbering
// starts afresh.
void UpgradeStaffGroupsPre36()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(251);
    DeleteAllDetailRecordsOfTag(kUpgradeGroupWordsTag);
    DeleteAllDetailRecordsOfTag(kGroupSpecTag);
    ChangeEveryUpgradeOtherRecord(kUpgradeShapeExprDefTag, [](const UpgradeOtherKey& key, int16_t* w) {
        if (key.incident != 0 || (uint16_t(w[5]) & 0x0200) == 0)
            return false;
        w[0] = int16_t(CopyRecord252ToDetail1029(uint16_t(w[0])));
        // With no bracket record to copy, the new number is 0 and the bit that announces it has to
        // go too.
        if (w[0] == 0)
            w[5] = int16_t(uint16_t(w[5]) & ~0x0200u);
        return true;
    });
    ChangeEveryUpgradeOtherRecord(kUpgradeOssiaHeaderTag, [](const UpgradeOtherKey&, int16_t* w) {
        if (w[4] == 0)
            return false;
        w[4] = int16_t(CopyRecord252ToDetail1029(uint16_t(w[4])));
        return true;
    });
    struct Run {
        uint16_t list = 0;
        int16_t group = 0;
        int16_t first = 0;
        int16_t last = 0;
        bool open = false;
    } run;
    // Stores the finished run of neighbouring slots with one group id. Id 0 means ungrouped and
    // stores nothing.
    auto close = [&]() {
        if (run.open && run.group != 0)
            MakeGroupSpecsFrom252(run.list, uint16_t(run.group), run.first, run.last);
        run.open = false;
    };
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeIUListTag)) {
        int16_t w[6] = {};
        LoadOtherRecord(kUpgradeIUListTag, key.cmper, key.incident, w, nullptr);
        // A run ends when the list or the id changes. Staves 1 to 4 with ids 0, 5, 5, 0 give one
        // group from staff 2 to 3; the same id met again later starts another group.
        if (!run.open || key.cmper != run.list || w[1] != run.group) {
            close();
            run = Run{key.cmper, w[1], w[0], w[0], true};
        } else {
            run.last = w[0];
        }
        if (w[1] != 0) {
            w[1] = 0;
            SaveOtherRecord(kUpgradeIUListTag, key.cmper, key.incident, w);
        }
    }
    // A run is otherwise closed by the slot after it, so the last one needs this call. It must
    // come before record 252 is deleted, since the brackets are read from there.
    close();
    DeleteAllOtherRecordsOfTag(kUpgradeOldGroupTag);
}

void UpgradeOldestStaffRecords()
{
    for (const uint16_t staff : CollectUpgradeOtherCmpers(kStaffRecordTag)) {
        OldStaffSpec spec;
        // The layout is converted before LoadRaw reads the record back. Staves that cannot be read
        // back are skipped without a save.
        spec.UpgradeFromOldestRecord(int16_t(staff));
        if (!spec.LoadRaw(int16_t(staff)))
            continue;
        // The lower-dot flag is forced to the opposite of the upper-dot flag, whatever it held
        // before, so exactly one of the two is set.
        if (spec.record.flagsA & kStaffAUpperDotHidden)
            spec.record.flagsA = uint16_t(spec.record.flagsA & ~kStaffALowerDotHidden);
        else
            spec.record.flagsA = uint16_t(spec.record.flagsA | kStaffALowerDotHidden);
        spec.Save(int16_t(staff));
    }
}

void ResaveAllGroupSpecs()
{
    // The part in effect is a global that this loop changes, so it is remembered here and put back
    // at the end. Leaving the loop early would need the same restore.
    const int16_t startPart = CurrentPartID;
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        CurrentPartID = part;
        for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kGroupSpecTag)) {
            // One load and save handles the whole group, so further incidences of the same key are
            // passed over.
            if (key.incident != 0)
                continue;
            GroupSpec group;
            if (group.Load(int16_t(key.cmp2), key.cmp1))
                group.Save(int16_t(key.cmp2), key.cmp1);
        }
    }
    CurrentPartID = startPart;
}
