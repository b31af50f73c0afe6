// Conversion of entries, the details attached to entries and notes, and
// tuplet definitions of older documents.
#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_entry_flags.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/entry_flags.h"

namespace {

// UpgradeTupletsPre33 parks the records of 1072 under the work tag 1002, joins each with its tail
// from 1081 and leaves both 1002 and 1081 empty.
constexpr uint16_t kUpgradeTupletTag = 1072;
constexpr uint16_t kUpgradeOldTupletTailTag = 1081;
constexpr uint16_t kUpgradeDetailWorkTag = 1002;

// Every record of `from` stored under the same key as `to`, then `from` emptied.
void MoveUpgradeDetailTag(uint16_t from, uint16_t to)
{
    // The keys are gathered before anything is written, so the walk does not depend on records
    // created or deleted on the way. A target record with the same key is overwritten; otherwise a
    // new one is created, and that call takes no incident number.
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(from)) {
        uint8_t record[kDetailRecordSize] = {};
        if (!LoadDetailRecord(from, key.cmp1, key.cmp2, key.incident, record, nullptr))
            continue;
        if (DetailRecordExists(to, key.cmp1, key.cmp2, key.incident))
            SaveDetailRecord(to, key.cmp1, key.cmp2, key.incident, record);
        else
            CreateDetailRecord(to, key.cmp1, key.cmp2, record);
    }
    DeleteAllDetailRecordsOfTag(from);
}

bool UpgradeNoteInUse(const ENOTE& note)
{
    return (note.noteWord & kNoteInUse) != 0;
}

// Gives every used note of the entry without an id the lowest free id and
// stores the entry when any changed; the index of the note with the pitch
// word, with its id, or -1.
int16_t UpgradeFindNoteAssigningIds(ENTRYREC& entry, uint16_t pitchWord)
{
    // The first used note with the pitch word wins. Without a match the function returns before
    // any id is given, so the entry stays as stored.
    const PitchContext context(nullptr, entry);
    int16_t found = -1;
    for (int16_t i = 0; i < kMaxEntryNotes && found < 0; ++i)
        if (UpgradeNoteInUse(entry.notes[i]) && GetNotePitchWord(entry.notes[i], context) == pitchWord)
            found = i;
    if (found < 0)
        return -1;
    bool changed = false;
    for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
        ENOTE& note = entry.notes[i];
        if (!UpgradeNoteInUse(note) || GetNoteId(note) != 0)
            continue;
        // Ids run from 1 to 12 and 0 means none. With ids 1 and 3 taken, the next note gets 2. The
        // test reads the notes as already changed, so two notes numbered in the same pass cannot
        // share an id.
        for (uint32_t id = 1; id <= 12; ++id) {
            bool taken = false;
            for (const ENOTE& other : entry.notes)
                taken = taken || (UpgradeNoteInUse(other) && GetNoteId(other) == int16_t(id));
            if (!taken) {
                note.noteWord = (note.noteWord & ~kNoteIdMask) | (id << 16);
                changed = true;
                break;
            }
        }
    }
    if (changed)
        SaveEntry(&entry);
    return found;
}

}  // namespace

void MoveDetailTagsPre30(uint32_t fileVersion)
{
    StepUpgradeProgress();
    if (fileVersion < 0x03000000) {
        MoveUpgradeDetailTag(1075, 1037);
        MoveUpgradeDetailTag(1080, 1067);
        MoveUpgradeDetailTag(1073, 1060);
    }
    // Files older than 0x03000000 pass this test too and so run both blocks. The stored bytes are
    // read straight into a MeasTextAssign, whose own Save places them, and the old tag is emptied
    // only after the last record is saved.
    if (fileVersion < 0x0300021A) {
        for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(1078)) {
            MeasTextAssign assign;
            if (LoadDetailRecord(1078, key.cmp1, key.cmp2, key.incident, &assign, nullptr))
                assign.Save(key.cmp1, key.cmp2, key.incident);
        }
        DeleteAllDetailRecordsOfTag(1078);
    }
}

// Word 0 of these records named its note by pitch word and now names it by note id. The entry is
// loaded afresh for each record, so ids saved for an earlier record or tag are found again. A
// second run would take the ids for pitch words. Records whose entry or note is not found keep
// their words.
void UpgradeNoteIdDetailsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {uint16_t(1074), uint16_t(1071), uint16_t(1070)}) {
        ChangeEveryUpgradeDetailRecord(tag, [](const UpgradeDetailKey& key, int16_t* w) {
            ENTRYREC entry;
            if (!LoadEntry(EntryNumberFromPair(key.cmp1, key.cmp2), &entry))
                return false;
            const int16_t index = UpgradeFindNoteAssigningIds(entry, uint16_t(w[0]));
            if (index < 0)
                return false;
            w[0] = GetNoteId(entry.notes[index]);
            return true;
        });
    }
}

// Entries with the articulation flag are checked against the records they really have: the flag
// goes when there is no 1009 record, and the note expression flag is set when there is a 1059
// record. Both tests must come before the save, and an entry without the articulation flag is not
// looked at for either.
void UpgradeEntryFlagsPre30()
{
    StepUpgradeProgress();
    ForEachUpgradeEntry([](int32_t number, const UpgradeEntryView& view) {
        if ((view.flags & kEntryHasArticulations) == 0)
            return;
        ENTRYREC entry;
        if (!LoadEntry(number, &entry))
            return;
        const uint16_t high = EntryNumberHigh(number);
        const uint16_t low = EntryNumberLow(number);
        if (!DetailRecordExists(1009, high, low, 0))
            entry.flags &= ~uint32_t(kEntryHasArticulations);
        if (DetailRecordExists(1059, high, low, 0))
            entry.flags2 |= kEntryFlags2HasNoteExpressions;
        SaveEntry(&entry);
    });
}

void ClearDetail1077Word4()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeDetailRecord(1077, [](const UpgradeDetailKey&, int16_t* w) {
        w[4] = 0;
        return true;
    });
}

void ClearDetail1066Word4()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeDetailRecord(1066, [](const UpgradeDetailKey&, int16_t* w) {
        w[4] = 0;
        return true;
    });
}

// Flips three bits of word 0 and one of word 1, so it must run exactly once. It also has to
// precede ConvertChordDetails1079, which empties this tag.
void UpgradeDetail1079Flags()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeDetailRecord(1079, [](const UpgradeDetailKey&, int16_t* w) {
        w[0] = int16_t(w[0] ^ 0x00E0);
        w[1] = int16_t(w[1] ^ 0x0020);
        // This tests the bit after the flip, so it holds for records that had 0x0080 set before.
        // For example, words 0x0080 and 0 become 0x0060 and 0x0020, and end as 0x0040 and 0.
        if ((w[0] & 0x0080) == 0) {
            w[0] = int16_t(w[0] & ~0x0020);
            w[1] = int16_t(w[1] & ~0x0020);
        }
        return true;
    });
}

// Recounts the notes from their in-use bits instead of relying on the stored count, and puts them
// in rising order of step, then alteration. Only entries whose order or count differs are stored
// again.
void UpgradeEntryNoteCounts()
{
    StepUpgradeProgress();
    for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
        ENTRYREC entry;
        if (!LoadEntry(number, &entry))
            continue;
        // The count is the unbroken run of used notes from the front; it ends at the first unused
        // slot.
        int16_t count = 0;
        while (count < kMaxEntryNotes && UpgradeNoteInUse(entry.notes[count]))
            ++count;
        const PitchContext context(nullptr, entry);
        auto lower = [&](const ENOTE& a, const ENOTE& b) {
            int16_t alterA = 0;
            int16_t alterB = 0;
            const int16_t stepA = ConvertNoteWithPitchContext(a, context, &alterA);
            const int16_t stepB = ConvertNoteWithPitchContext(b, context, &alterB);
            return stepA != stepB ? stepA < stepB : alterA < alterB;
        };
        // Sorting works on a copy, so the entry keeps its old order for the comparison below. The
        // sort is stable: notes of equal pitch keep their order and do not by themselves cause a
        // save.
        ENOTE sorted[kMaxEntryNotes];
        std::memcpy(sorted, entry.notes, sizeof(sorted));
        std::stable_sort(sorted, sorted + count, lower);
        const bool reordered = std::memcmp(sorted, entry.notes, sizeof(ENOTE) * size_t(count)) != 0;
        if (!reordered && entry.noteCount == count)
            continue;
        std::memcpy(entry.notes, sorted, sizeof(sorted));
        entry.noteCount = count;
        SaveEntry(&entry);
    }
}

// Expects words 0 to 4 from the tuplet record, which stay as they are, and words 5 to 9 from the
// old tail; words 10 to 14 are worked out here. The old tail is copied first because its places
// are reused for other values.
void ConvertOldTupletDef(int16_t t[15])
{
    const uint16_t t9 = uint16_t(t[9]);
    const int16_t t5 = t[5], t6 = t[6], t7 = t[7], t8 = t[8];
    t[5] = 0;
    t[6] = t5;
    t[7] = 0;
    t[8] = t7;
    uint16_t w9 = uint16_t((t9 & ~0x0B00u) | 0x0400u);
    // Read from the old word, since 0x0400 is always set in the new one.
    const uint16_t d = (t9 & 0x0400) ? 2 : 1;
    switch (t9 & 0x000F) {
    case 1:
        w9 |= d;
        break;
    case 2:
        w9 |= uint16_t(d | 0x1000);
        break;
    case 3:
        w9 |= uint16_t(d | 0x2000);
        break;
    default:
        break;
    }
    t[9] = int16_t(w9);
    // The old words 6 and 8 become differences. With old words 6, 7 and 8 of 24, 10 and 30, words
    // 10 and 12 become 14 and word 14 becomes 30 - 10 - 14 = 6.
    t[10] = int16_t(t6 - t7);
    t[11] = 0;
    t[12] = t[10];
    t[13] = 0;
    t[14] = int16_t(t8 - t7 - t[10]);
}

void UpgradeTupletsPre33()
{
    StepUpgradeProgress();
    // Work records left from before would be converted as tuplets, so the tag is emptied first.
    // The originals are deleted only once copied, and before any new definition is created.
    DeleteAllDetailRecordsOfTag(kUpgradeDetailWorkTag);
    CopyUpgradeDetailTag(kUpgradeTupletTag, kUpgradeDetailWorkTag);
    DeleteAllDetailRecordsOfTag(kUpgradeTupletTag);
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeDetailWorkTag)) {
        int16_t words[15] = {};
        if (!LoadDetailRecord(kUpgradeDetailWorkTag, key.cmp1, key.cmp2, key.incident, words, nullptr))
            continue;
        // The result is not tested: a tuplet without a tail record is still converted, with the
        // tail words starting as zeros.
        LoadDetailRecord(kUpgradeOldTupletTailTag, key.cmp1, key.cmp2, key.incident, words + 5, nullptr);
        ConvertOldTupletDef(words);
        TupletDef tuplet;
        static_assert(sizeof(TupletDef) == sizeof(words));
        std::memcpy(&tuplet, words, sizeof(words));
        tuplet.CreateForEntry(EntryNumberFromPair(key.cmp1, key.cmp2));
    }
    // The tails can go only now, as every pass of the loop reads them.
    DeleteAllDetailRecordsOfTag(kUpgradeOldTupletTailTag);
    DeleteAllDetailRecordsOfTag(kUpgradeDetailWorkTag);
    // The buffer starts as zeros, so bytes the load does not fill are saved as 0.
    uint8_t presets[108] = {};
    LoadUpgradeOptionArray(141, 5, presets, sizeof(presets));
    SaveUpgradeOptionArray(141, 5, presets, sizeof(presets));
    DeleteOtherRecords(141, 6, 0, 0x7FFF);
    ChangeOptionStored(70, [](OptionWords&) {});
}
