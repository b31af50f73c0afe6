/*
 * Goes through the entry-detail tags one by one, collects the entries that carry each tag, and
 * deletes what belongs to missing entries or missing notes. Smart shape marks take a path of their
 * own, because a shape may be marked by several entries. The frames' allowed-note lists come last,
 * as they name their entry in the data and not in the key. Collecting before deleting keeps the
 * key walks apart from the removals.
 */
#include "velmar/datacheck/entry_detail_check.h"

#include <unordered_set>
#include <vector>

#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"

namespace {

constexpr int16_t kEveryIncident = 0x7FFF;
// Note ids live in five bits of the note word.
constexpr int16_t kNoteIdCount = 32;

// The note-detail counter a tag feeds; -1 for a tag without a note check.
int NoteDetailCounterOf(uint16_t tag)
{
    // The numbers index noteDetailFixes, so they must stay in step with that array. Two tags share
    // counter 7.
    switch (tag) {
    case kAccidentalAlterationTag:
        return 0;
    case kNoteAlterationTag:
        return 1;
    case kPercNoteCodeTag:
        return 2;
    case kPerformanceDataTag:
        return 3;
    case kTabAlterTag:
        return 4;
    case kTieEndAlterTag:
        return 5;
    case kTieStartAlterTag:
        return 6;
    case kCrossStaffNoteTag:
    case kDotOffsetTag:
        return 7;
    default:
        return -1;
    }
}

bool IsOrphanEntry(int32_t entry)
{
    return entry == 0 || !EntryExists(entry);
}

// The entries that carry records of the tag, each once, in key order.
std::vector<int32_t> EntriesWithTag(uint16_t tag)
{
    std::vector<int32_t> entries;
    DetailRecKey key;
    while (key.NextEntryDetail(tag)) {
        // The entry number is split over the key, high word in cmp1 and low word in cmp2: entry
        // 70000 is stored as 1 and 4464, as 65536 + 4464 = 70000.
        const int32_t entry = int32_t(uint32_t(key.cmp1) << 16 | key.cmp2);
        // Comparing with the last entry alone is enough because the keys of one entry follow each
        // other.
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
    }
    return entries;
}

// Records of notes the entry does not have: each missing note id is tried,
// and each one whose records went counts once.
int32_t DeleteDetailsOfMissingNotes(uint16_t tag, int32_t entry)
{
    EntryRecord record(entry);
    int32_t deleted = 0;
    for (int16_t id = 0; id < kNoteIdCount; ++id) {
        if (record.FindNoteById(id) >= 0)
            continue;
        // The flags are zeroed for each id and serve as the sign that something was deleted: if
        // both are still 0 after the call, the id is not counted.
        uint32_t changedFlags = 0;
        uint16_t changedFlags2 = 0;
        DeleteNoteDetailsOfTag(tag, entry, id, &changedFlags, &changedFlags2);
        if (changedFlags != 0 || changedFlags2 != 0)
            ++deleted;
    }
    return deleted;
}

// Marks of deleted entries go; a shape goes with them only when no live
// entry still marks it.
void CheckSmartShapeMarks(const std::vector<int32_t>& entries, IntegrityResults& results)
{
    // The live shapes must be complete before an orphan is handled, since an orphan may come
    // earlier in the list than a live entry that marks the same shape.
    std::unordered_set<int16_t> liveShapes;
    std::vector<int32_t> orphans;
    for (const int32_t entry : entries) {
        if (IsOrphanEntry(entry)) {
            orphans.push_back(entry);
            continue;
        }
        SmartShapeEntMark mark;
        for (int16_t incident = 0; mark.Load(entry, incident); ++incident)
            liveShapes.insert(mark.shapeNum);
    }
    for (const int32_t entry : orphans) {
        // The shape numbers are copied out first, so no shape is deleted while the marks are being
        // read by incident.
        std::vector<int16_t> shapes;
        SmartShapeEntMark mark;
        for (int16_t incident = 0; mark.Load(entry, incident); ++incident)
            shapes.push_back(mark.shapeNum);
        for (const int16_t shape : shapes)
            if (shape > 0 && !liveShapes.count(shape))
                DeleteSmartShape(uint16_t(shape));
        DeleteSmartShapeEntMarks(entry);
        ++results.orphanDetails;
    }
}

}  // namespace

int32_t CheckEntryDetails(IntegrityResults& results, DataCheckState& state)
{
    state.BeginPass(kCheckEntryDetailsStatus, -1, 0);
    std::vector<uint16_t> tags;
    // The table ends at a row with both masks 0, and a row's tags end at its first 0.
    for (const EntryDetailKind* row = GetEntryDetailKinds(); row->entryFlagMask || row->flags2Mask; ++row)
        for (const uint16_t tag : row->tags) {
            if (tag == 0)
                break;
            tags.push_back(tag);
        }
    int32_t examined = 0;
    for (const uint16_t tag : tags) {
        if (examined % 20 == 0) {
            state.ShowCount(examined);
            if (state.PollCancel())
                return OD_STAT_CANCELLED;
        }
        const std::vector<int32_t> entries = EntriesWithTag(tag);
        examined += int32_t(entries.size());
        if (tag == kSmartShapeEntMarkTag) {
            CheckSmartShapeMarks(entries, results);
            continue;
        }
        const int counter = NoteDetailCounterOf(tag);
        for (const int32_t entry : entries) {
            if (IsOrphanEntry(entry)) {
                // Removes the entry's records of this tag from incident 0 on, yet counts once
                // however many there were.
                DeleteEntryDetailRecords(tag, entry, 0, kEveryIncident);
                ++results.orphanDetails;
            } else if (counter >= 0) {
                results.noteDetailFixes[counter] += DeleteDetailsOfMissingNotes(tag, entry);
            }
        }
    }
    // The allowed-note lists of frames name the entry in their first word.
    std::vector<DetailRecKey> stale;
    DetailRecKey key;
    while (key.Next(kFrameAllowedNotesTag)) {
        // Only incident 0 is looked at, so a list with several incidents is tested and noted once.
        if (key.incident != 0)
            continue;
        if (++examined % 20 == 0 && state.PollCancel())
            return OD_STAT_CANCELLED;
        int32_t words[5] = {};
        // A list that fails to load is left alone; otherwise its zeroed first word would pass for
        // a missing entry.
        if (LoadDetailRecord(kFrameAllowedNotesTag, key.cmp1, key.cmp2, 0, words, nullptr) && IsOrphanEntry(words[0]))
            stale.push_back(key);
    }
    for (const DetailRecKey& gone : stale) {
        DeleteDetailRecords(kFrameAllowedNotesTag, gone.cmp1, gone.cmp2, 0, kEveryIncident);
        ++results.orphanDetails;
    }
    return OD_STAT_CONTINUE;
}
