/*
 * Maps a record index to two neighbouring incidences and loads, saves, deletes and walks entry
 * details in such pairs. A pair counts as existing when its even incidence does; the walks stop
 * only on even incidences and halve them to get the index back. The index a walk returns can be
 * passed in again to go on from there.
 */
#include "velmar/entry/entry_detail_pairs.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int32_t kDetailPairHalfWords = 5;
constexpr int16_t kDetailPairDefaultBeamWidth = -1;

// The incidence of a pair walk's start: before the entry's first record for
// a negative index.
int16_t DetailPairWalkIncident(int16_t index)
{
    // Index 2 starts the walk on incidence 4; the steps then pass 5, the second half of the same
    // record, and stop on 6, which is record 3.
    return index < 0 ? kIncidentBeforeFirst : int16_t(2 * index);
}

// Steps the key until it stands on a first half; false at the end.
template <typename Step>
bool DetailPairStepToFirstHalf(DetailRecKey& key, Step step)
{
    // Odd incidences are passed over, so a second half left without its first is not reported as a
    // record.
    while (step(key)) {
        if ((key.incident & 1) == 0)
            return true;
    }
    return false;
}

}  // namespace

DetailRecord20 EmptyBeamAlter()
{
    DetailRecord20 record;
    record.words[kBeamAlterBeamWidth] = kDetailPairDefaultBeamWidth;
    return record;
}

bool LoadEntryDetailPair(DetailRecord20* out, uint16_t tag, int32_t entryNumber, int16_t index)
{
    if (!out)
        return false;
    const DetailRecord20 empty = EmptyBeamAlter();
    *out = empty;
    // 0x3FFF is the highest index whose second half still fits an int16_t: 2 * 16383 + 1 = 32767.
    if (index < 0 || index > 0x3FFF || !LoadEntryDetailRecord(tag, entryNumber, int16_t(2 * index), out->words, nullptr)) {
        *out = empty;
        return false;
    }
    if (!LoadEntryDetailRecord(tag, entryNumber, int16_t(2 * index + 1), out->words + kDetailPairHalfWords, nullptr)) {
        for (int32_t w = kDetailPairHalfWords; w < kRecord20Words; ++w)
            out->words[w] = empty.words[w];
    }
    return true;
}

int16_t SaveEntryDetailPair(const DetailRecord20& record, uint16_t tag, int32_t entryNumber, int16_t index)
{
    // A negative index, one out of range or one with no stored first half falls through to the
    // append below.
    if (index >= 0 && index <= 0x3FFF && EntryDetailRecordExists(tag, entryNumber, int16_t(2 * index))) {
        // A record stored only half-way gets its second half back.
        const int16_t first = int16_t(2 * index);
        if (!EntryDetailRecordExists(tag, entryNumber, int16_t(first + 1)))
            InsertEntryDetailRecord(tag, entryNumber, int16_t(first + 1), record.words + kDetailPairHalfWords);
        return SaveEntryDetailRecords(tag, entryNumber, first, 2, record.words) ? index : int16_t(-1);
    }
    const int16_t incident = CreateEntryDetailRecords(tag, entryNumber, 2, record.words);
    // A pair appended at incidence 6 is record 3.
    return incident < 0 ? int16_t(-1) : int16_t(incident / 2);
}

bool DeleteEntryDetailPair(uint16_t tag, int32_t entryNumber, int16_t index)
{
    if (index < 0 || index > 0x3FFF || !EntryDetailRecordExists(tag, entryNumber, int16_t(2 * index)))
        return false;
    // Only the first half was checked, so a record that lacks its second half can be deleted too.
    return DeleteEntryDetailRecords(tag, entryNumber, int16_t(2 * index), 2);
}

bool DeleteEntryDetailTag(uint16_t tag, int32_t entryNumber)
{
    return DeleteEntryDetailRecords(tag, entryNumber, 0, kIncidentAfterLast);
}

bool NextEntryDetailPair(uint16_t tag, int32_t entryNumber, int16_t* index)
{
    if (!index)
        return false;
    DetailRecKey key(tag, EntryCmp1(entryNumber), EntryCmp2(entryNumber), GetCurrentRecordPartID(),
                     DetailPairWalkIncident(*index));
    // At the end the caller's index is left as it was.
    if (!DetailPairStepToFirstHalf(key, [&](DetailRecKey& k) { return k.NextForEntry(tag, entryNumber); }))
        return false;
    *index = int16_t(key.incident / 2);
    return true;
}

bool NextNoteDetail(uint16_t tag, int32_t* entryNumber, int16_t* index)
{
    if (!entryNumber || !index)
        return false;
    DetailRecKey key(tag, EntryCmp1(*entryNumber), EntryCmp2(*entryNumber), GetCurrentRecordPartID(),
                     DetailPairWalkIncident(*index));
    // Unlike the walk above, this step is not bound to one entry, so the entry number is read back
    // from the key.
    if (!DetailPairStepToFirstHalf(key, [&](DetailRecKey& k) { return k.NextEntryDetail(tag); }))
        return false;
    *entryNumber = EntryFromCmpers(key.cmp1, key.cmp2);
    *index = int16_t(key.incident / 2);
    return true;
}

bool HasAnyDetailPair(uint16_t tag)
{
    // Entry 0 with index -1 puts the walk ahead of the first record; the position found is
    // discarded.
    int32_t entryNumber = 0;
    int16_t index = -1;
    return NextNoteDetail(tag, &entryNumber, &index);
}

bool IsEmptyBeamAlter(const DetailRecord20& record, bool compareMode)
{
    const DetailRecord20 empty = EmptyBeamAlter();
    // The words after the beam width are not compared, so a record that differs only there still
    // counts as empty.
    for (int32_t w = kBeamAlterStartHorizAdjust; w <= kBeamAlterSecondaryBeamDav; ++w) {
        if (record.words[w] != empty.words[w])
            return false;
    }
    // The mode matters only on request: with compareMode false, a record whose mode alone is set
    // is empty.
    if (compareMode && record.words[kBeamAlterMode] != empty.words[kBeamAlterMode])
        return false;
    return record.words[kBeamAlterBeamWidth] == empty.words[kBeamAlterBeamWidth];
}
