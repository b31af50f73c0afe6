/*
 * Loads, stores, compares, deletes, copies and steps over three kinds of repeat record, each held
 * as two incidences under a measure number. Ending starts and backward repeats sit at incidences 0
 * and 1, while text repeat assignment i sits at 2i and 2i+1, so one measure can hold many. Stores
 * other than appends go through SaveSeparateUserIncidences, guided by the class's kKind, which
 * names the words and bits a linked part may set for itself. Playback is told when a record
 * appears, goes, is copied or moved; storing over an existing one sends no notice from here, as
 * the flag and word setters do that. After measures are inserted or deleted, the functions at the
 * end rewrite jump targets in the new numbering.
 */
#include "velmar/records/repeat_records.h"

#include <cstring>
#include <initializer_list>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/mspec.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int16_t kIncidencesPerRecord = 2;

// Packs word numbers into a bit set, one bit per word: {0, 4} gives 1 + 16 = 0x11. Each number
// must lie in 0 to 31, or the shift is undefined.
constexpr uint32_t Words(std::initializer_list<int> list)
{
    uint32_t bits = 0;
    for (int w : list)
        bits |= 1u << w;
    return bits;
}

// Anything short of two incidences counts as a failure, though words may then be partly filled;
// the caller has to reset it.
bool LoadTwoIncidences(uint16_t tag, uint16_t measure, int16_t* words)
{
    int16_t total = 0;
    return LoadOtherRecords(tag, measure, 0, kIncidencesPerRecord, words, &total) == kIncidencesPerRecord;
}

// The argument is evaluated before the call, so the notice follows the finished delete, copy or
// move, and a failed one sends none.
bool Notified(bool done)
{
    if (done)
        NotifyRepeatPlaybackChanged();
    return done;
}

// The measure's two incidences of a record kept once per measure; the empty
// record and false when they are not both there.
template <typename Record>
bool LoadMeasureRecord(Record& record, uint16_t measure)
{
    if (LoadTwoIncidences(Record::kKind.tag, measure, record.words))
        return true;
    // Wipes both what the object held before and any half-read incidence. For an ending start this
    // is not all zero, since its constructor puts the trigger mode back.
    record = Record();
    return false;
}

// Part-aware store of both incidences; playback is told when the measure
// had no such record before.
bool SaveMeasureRecord(const SeparateUserKind& kind, uint16_t measure, const int16_t* words, bool keepLinks)
{
    // Has to be asked before the store, because afterwards the record would exist and a new one
    // would go unnoticed.
    if (!OtherRecordExists(kind.tag, measure, 0))
        NotifyRepeatPlaybackChanged();
    return SaveSeparateUserIncidences(kind, measure, 0, words, keepLinks, true);
}

// Compares just the listed words, so a difference in an unlisted one still counts as equal.
bool WordsEqual(const int16_t* a, const int16_t* b, std::initializer_list<int> list)
{
    for (int w : list)
        if (a[w] != b[w])
            return false;
    return true;
}

bool NextMeasureOf(uint16_t tag, uint16_t& measure)
{
    // The key is placed behind the measure's last incidence, so that the step leaves this measure
    // instead of landing on its own second incidence. Both measure and the result stay untouched
    // by a step that finds nothing of this tag.
    OtherRecKey key(tag, measure, GetCurrentRecordPartID(), kIncidentAfterLast);
    if (!key.Next(tag) || key.tag != tag)
        return false;
    measure = key.cmp1;
    return true;
}

bool PreviousMeasureOf(uint16_t tag, uint16_t& measure)
{
    // Incidence 0 is the measure's first, so one step back already lands in an earlier measure.
    OtherRecKey key(tag, measure, GetCurrentRecordPartID(), 0);
    if (!key.Previous(tag) || key.tag != tag)
        return false;
    measure = key.cmp1;
    return true;
}

}  // namespace

// The listed words are the ones a part can unlink as positions; the last member is the bit that
// hides the record. Word indexes run over both incidences together, so the list must be kept in
// step with the accessors of the class.
const SeparateUserKind RepeatEndingStart::kKind = {kRepeatEndingStartTag, Words({2, 3, 4, 7, 8, 9, 10}),
                                                   kSeparateUserFlag4};
const SeparateUserKind RepeatBack::kKind = {kRepeatBackTag, Words({3, 4, 9, 10}), kSeparateUserHidden};
const SeparateUserKind TextRepeatAssign::kKind = {kTextRepeatAssignTag, Words({0, 4}), kSeparateUserHidden};

// ---- Repeat ending starts ---------------------------------------------------------

RepeatEndingStart::RepeatEndingStart()
{
    // Writes the flag directly, as SetFlagField10to11 would notify playback each time an empty
    // record is constructed.
    SetFlag(uint16_t(kRepeatTriggerOnPass << 10));
}

// The result of Load is dropped, so a missing record looks like an empty one here; call Load or
// RepeatEndingStartExists where the difference matters.
RepeatEndingStart::RepeatEndingStart(uint16_t measure) : RepeatEndingStart()
{
    Load(measure);
}

bool RepeatEndingStart::Load(uint16_t measure)
{
    return LoadMeasureRecord(*this, measure);
}

bool RepeatEndingStart::Save(uint16_t measure, bool keepLinks, int32_t) const
{
    return SaveMeasureRecord(kKind, measure, words, keepLinks);
}

// Words 0, 6 and 11 are left out, so two endings that differ only in their staff list, word 0, are
// equal.
bool RepeatEndingStart::Equals(const RepeatEndingStart& other) const
{
    return WordsEqual(words, other.words, {1, 2, 3, 4, 5, 7, 8, 9, 10});
}

void RepeatEndingStart::MakeUnlinkMask(RepeatEndingStart* mask, bool empty, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserUnlinkMask(mask->words, kKind, empty, linkGroup);
}

void RepeatEndingStart::MakeCompareMask(RepeatEndingStart* mask, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserCompareMask(mask->words, kKind, linkGroup);
}

bool RepeatEndingStartExists(uint16_t measure)
{
    return OtherRecordExists(kRepeatEndingStartTag, measure, 0);
}

bool DeleteRepeatEndingStart(uint16_t measure)
{
    return Notified(DeleteOtherRecords(kRepeatEndingStartTag, measure, 0, kIncidentAfterLast));
}

bool NextRepeatEndingStart(uint16_t& measure)
{
    return NextMeasureOf(kRepeatEndingStartTag, measure);
}

bool PreviousRepeatEndingStart(uint16_t& measure)
{
    return PreviousMeasureOf(kRepeatEndingStartTag, measure);
}

bool CopyRepeatEndingStart(uint16_t from, uint16_t to)
{
    return Notified(CopyOtherCmper(kRepeatEndingStartTag, from, to));
}

bool MoveRepeatEndingStart(uint16_t from, uint16_t to)
{
    return Notified(MoveOtherCmper(kRepeatEndingStartTag, from, to));
}

// ---- Backward repeats -------------------------------------------------------------

RepeatBack::RepeatBack(uint16_t measure)
{
    Load(measure);
}

bool RepeatBack::Load(uint16_t measure)
{
    return LoadMeasureRecord(*this, measure);
}

bool RepeatBack::Save(uint16_t measure, bool keepLinks, int32_t) const
{
    return SaveMeasureRecord(kKind, measure, words, keepLinks);
}

// Besides words 0 and 11, this leaves out 6, the staff list, and 7 and 8, which have no accessor
// in this class.
bool RepeatBack::Equals(const RepeatBack& other) const
{
    return WordsEqual(words, other.words, {1, 2, 3, 4, 5, 9, 10});
}

void RepeatBack::MakeUnlinkMask(RepeatBack* mask, bool empty, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserUnlinkMask(mask->words, kKind, empty, linkGroup);
}

void RepeatBack::MakeCompareMask(RepeatBack* mask, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserCompareMask(mask->words, kKind, linkGroup);
}

bool RepeatBackExists(uint16_t measure)
{
    return OtherRecordExists(kRepeatBackTag, measure, 0);
}

bool DeleteRepeatBack(uint16_t measure)
{
    return Notified(DeleteOtherRecords(kRepeatBackTag, measure, 0, kIncidentAfterLast));
}

bool NextRepeatBack(uint16_t& measure)
{
    return NextMeasureOf(kRepeatBackTag, measure);
}

bool PreviousRepeatBack(uint16_t& measure)
{
    return PreviousMeasureOf(kRepeatBackTag, measure);
}

bool CopyRepeatBack(uint16_t from, uint16_t to)
{
    return Notified(CopyOtherCmper(kRepeatBackTag, from, to));
}

bool MoveRepeatBack(uint16_t from, uint16_t to)
{
    return Notified(MoveOtherCmper(kRepeatBackTag, from, to));
}

// ---- Text repeat assignments -----------------------------------------------------

TextRepeatAssign::TextRepeatAssign(uint16_t measure, int16_t index)
{
    Load(measure, index);
}

bool TextRepeatAssign::Load(uint16_t measure, int16_t index)
{
    // The bound keeps the doubled index inside int16_t: 0x3FFF gives incidence 32766 and its
    // partner 32767, while 0x4000 would give 32768 and wrap to a negative number.
    if (index >= 0 && index <= 0x3FFF &&
        LoadOtherArrayData(kTextRepeatAssignTag, measure, int16_t(2 * index), words, kSeparateUserBytes, nullptr) ==
            kSeparateUserBytes)
        return true;
    *this = TextRepeatAssign();
    return false;
}

// Appending and storing in place take separate paths. An append inserts both incidences directly
// and touches no unlink masks; a store at an index goes through the shared part-aware save.
int16_t TextRepeatAssign::Save(uint16_t measure, int16_t index, bool keepLinks, int32_t) const
{
    OtherRecClassicMgr* mgr = GetOtherClassicMgr(kTextRepeatAssignTag);
    if (!mgr)
        return -1;
    if (IsAppendIncident(index)) {
        NotifyRepeatPlaybackChanged();
        const OtherRecKey key(kTextRepeatAssignTag, measure, GetCurrentRecordPartID(), kIncidentBeforeFirst);
        const int16_t first = mgr->InsertMultiple(key, kIncidencesPerRecord,
                                                  reinterpret_cast<const OTHERBLOCK*>(words), mgr->GetUndoList());
        // The manager answers with an incidence number, the caller wants an assignment index: 6
        // becomes 3. A negative answer is a failure and is passed on undivided.
        return first < 0 ? first : int16_t(first / kIncidencesPerRecord);
    }
    if (index > 0x3FFF)
        return -1;
    // Must precede the save, which would make the assignment exist and hide that it is new.
    if (!TextRepeatAssignExists(measure, index))
        NotifyRepeatPlaybackChanged();
    // The final false has the masks worked out even where nothing was stored yet; the other two
    // record kinds pass true.
    if (!SaveSeparateUserIncidences(kKind, measure, int16_t(2 * index), words, keepLinks, false))
        return -1;
    return index;
}

void TextRepeatAssign::MakeUnlinkMask(TextRepeatAssign* mask, bool empty, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserUnlinkMask(mask->words, kKind, empty, linkGroup);
}

void TextRepeatAssign::MakeCompareMask(TextRepeatAssign* mask, int32_t linkGroup)
{
    if (mask)
        MakeSeparateUserCompareMask(mask->words, kKind, linkGroup);
}

bool TextRepeatAssignExists(uint16_t measure, int16_t index)
{
    return index >= 0 && index <= 0x3FFF && OtherRecordExists(kTextRepeatAssignTag, measure, int16_t(2 * index));
}

// Both incidences go in one call. Removing a single one would shift the rest by one, and each
// later Load would read the second half of one assignment with the first half of the next.
bool DeleteTextRepeatAssign(uint16_t measure, int16_t index)
{
    if (index < 0 || index > 0x3FFF)
        return false;
    return Notified(DeleteOtherRecords(kTextRepeatAssignTag, measure, int16_t(2 * index), kIncidencesPerRecord));
}

bool DeleteAllTextRepeatAssigns(uint16_t measure)
{
    return Notified(DeleteOtherRecords(kTextRepeatAssignTag, measure, 0, kIncidentAfterLast));
}

// Whole pairs are counted, so five incidences would answer 2.
int16_t CountTextRepeatAssigns(uint16_t measure)
{
    return int16_t(CountOtherIncidents(kTextRepeatAssignTag, measure) / kIncidencesPerRecord);
}

bool NextTextRepeatAssign(uint16_t& measure, int16_t& index)
{
    if (index < 0 || index > 0x3FFF)
        return false;
    // Starts from the assignment's second incidence, so the step reaches the next assignment's
    // first. From index 1 the key is at 3; the next is 4, index 2, or incidence 0 of a later
    // measure, index 0.
    OtherRecKey key(kTextRepeatAssignTag, measure, GetCurrentRecordPartID(), int16_t(2 * index + 1));
    if (!key.Next(kTextRepeatAssignTag) || key.tag != kTextRepeatAssignTag)
        return false;
    measure = key.cmp1;
    index = int16_t(key.incident / kIncidencesPerRecord);
    return true;
}

bool PreviousTextRepeatAssign(uint16_t& measure, int16_t& index)
{
    if (index < 0 || index > 0x3FFF)
        return false;
    // Starts from the first incidence, so the step back lands on the second half of the assignment
    // before: from index 2, incidence 4 goes to 3, and 3 / 2 gives index 1.
    OtherRecKey key(kTextRepeatAssignTag, measure, GetCurrentRecordPartID(), int16_t(2 * index));
    if (!key.Previous(kTextRepeatAssignTag) || key.tag != kTextRepeatAssignTag)
        return false;
    measure = key.cmp1;
    index = int16_t(key.incident / kIncidencesPerRecord);
    return true;
}

bool CopyTextRepeatAssigns(uint16_t from, uint16_t to)
{
    return Notified(CopyOtherCmper(kTextRepeatAssignTag, from, to));
}

bool MoveTextRepeatAssigns(uint16_t from, uint16_t to)
{
    return Notified(MoveOtherCmper(kTextRepeatAssignTag, from, to));
}

// ---- Jump targets after measure edits ----------------------------------------------

namespace {

// Runs after the measures were inserted or deleted: loop numbers and the count are new ones, while
// the stored targets still use the old ones. Each target is brought to an old absolute measure,
// shifted, then stored back in its own form.
bool RenumberTextRepeatTargets(uint16_t first, int16_t count, bool deleted)
{
    if (first == 0 || count <= 0)
        return false;
    bool rewritten = false;
    const int32_t measures = GetMeasSpecCount();
    // Every measure's spec is asked, so the list is found once, not once per
    // measure; only a save of an assignment could touch the record tables,
    // and the list is found afresh after one. The flag is read in the
    // score's stored records instead of a loaded copy of each: a part sees
    // its own width, positioning, page break and spacing but the score's
    // meflag. Every insertion asks each measure, so a run appending one
    // measure at a time copied every spec once per measure it added.
    MeasSpecListMgr* specs = GetMeasSpecListMgr();
    const MeasureInfo* stored = specs ? specs->GetMeasureInfoArray() : nullptr;
    int32_t storedCount = specs ? specs->CountMeasureSpecs() : 0;
    for (int32_t m = 1; m <= measures; ++m) {
        // The array is indexed by measure number itself, so m may equal storedCount. A measure
        // whose flag is clear is skipped without looking for assignments, so the flag has to be
        // set wherever they exist.
        if (!stored || m > storedCount || (stored[m].record.meflag & kMeflagTextRepeats) == 0)
            continue;
        // Indexes are contiguous from 0, so the first one that fails to load ends the measure.
        for (int16_t index = 0; index <= 0x3FFF; ++index) {
            TextRepeatAssign assign;
            if (!assign.Load(uint16_t(m), index))
                break;
            // An assignment without flag 0x80 does not follow edits, and a stop has no target to
            // move.
            if (!assign.TestFlag0x80() || assign.GetFlagField4to6() == kRepeatActionStop)
                continue;
            // Relative targets need the repeat's old position too. With measures 5 and 6 deleted,
            // an offset of -1 in present measure 8 was in measure 10 and meant 9; 9 becomes 7,
            // stored as 7 - 8 = -1.
            const bool relative = assign.GetFlagField4to6() == kRepeatActionRelative;
            // The number measure m had before the edit.
            int32_t before = m;
            if (m >= first)
                before = deleted ? m + count : m - count;
            int32_t target = relative ? assign.GetTarget() + before : assign.GetTarget();
            // Targets before the edit stay put. Inserting 2 measures at 5 turns target 8 into 10;
            // deleting 2 at 5 turns 7 into 5, while 5 and 6 themselves are gone.
            if (target >= first) {
                if (!deleted)
                    target += count;
                else if (target < first + count)
                    target = m;  // the music it jumped to is gone: stay here
                else
                    target -= count;
            }
            // The offset is taken from the present number m, not from before, as the repeat may
            // have moved as well. A repeat left pointing at itself gets offset 0.
            assign.SetWord2(int16_t(relative ? target - m : target));
            assign.Save(uint16_t(m), index, false);
            rewritten = true;
            specs = GetMeasSpecListMgr();
            stored = specs ? specs->GetMeasureInfoArray() : nullptr;
            storedCount = specs ? specs->CountMeasureSpecs() : 0;
        }
    }
    return rewritten;
}

}  // namespace

bool RenumberTextRepeatTargetsAfterDelete(uint16_t first, int16_t count)
{
    return RenumberTextRepeatTargets(first, count, true);
}

bool RenumberTextRepeatTargetsAfterInsert(uint16_t first, int16_t count)
{
    return RenumberTextRepeatTargets(first, count, false);
}
