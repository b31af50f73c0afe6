// The chords of a staff measure and of the document: finding, copying,
// moving, deleting and the list sorted by position.
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

// Division drops the position within the chord, so each of its three incidences leads back to the
// same index: incidences 6, 7 and 8 all give 2.
int16_t ChordOpsIncidentToIndex(int16_t incident)
{
    return int16_t(incident / kChordAssignIncidents);
}

// The first incidence after chord `index` (index -1: before the first).
int16_t ChordOpsAfter(int16_t index)
{
    // The chord's last incidence, so that a forward search starts behind the whole chord: index 1
    // gives 1 * 3 + 2 = 5, and index -1 gives -1, just before incidence 0. The sum is formed in 32
    // bits and capped because a large index would not fit the 16-bit incidence.
    const int32_t after = int32_t(index) * kChordAssignIncidents + (kChordAssignIncidents - 1);
    return after > kLastChordIndex ? kLastChordIndex : int16_t(after);
}

int16_t ChordOpsAt(int16_t index)
{
    // The chord's first incidence, so that a backward search leaves the chord at once: index 2
    // gives 6, and the record before it, incidence 5, belongs to chord 1.
    const int32_t at = int32_t(index) * kChordAssignIncidents;
    return at > kLastChordIndex ? kLastChordIndex : int16_t(at);
}

// Positions compared, never subtracted: two 32-bit positions far apart
// would overflow a difference.
int ChordOpsComparePositions(const void* a, const void* b)
{
    const int32_t pa = static_cast<const ChordAssign*>(a)->horzDav;
    const int32_t pb = static_cast<const ChordAssign*>(b)->horzDav;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

}  // namespace

bool StaffMeasureHasChords(int16_t staff, int16_t measure)
{
    // Only incidence 0 is asked for, so this relies on a pair's chords being stored from the start
    // without a gap.
    return DetailRecordExists(kChordAssignTag, uint16_t(staff), uint16_t(measure), 0);
}

int16_t CountStaffMeasureChords(int16_t staff, int16_t measure)
{
    // An incomplete group of records at the end is not counted: seven records make two chords.
    return int16_t(CountDetailIncidents(kChordAssignTag, uint16_t(staff), uint16_t(measure)) /
                   kChordAssignIncidents);
}

bool FindChordAssign(int16_t& staff, int16_t& measure, int16_t& index)
{
    // The three references are both the start and the answer. The search may run on into later
    // staff measures, and they are written only on success, so a failed search leaves the caller's
    // position as it was.
    DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                     ChordOpsAfter(index));
    if (index < -1 || !key.Next(kChordAssignTag) || key.tag != kChordAssignTag)
        return false;
    staff = int16_t(key.cmp1);
    measure = int16_t(key.cmp2);
    index = ChordOpsIncidentToIndex(key.incident);
    return true;
}

bool FindPreviousChordAssign(int16_t& staff, int16_t& measure, int16_t& index)
{
    // Index 0 starts at incidence 0, so the answer then lies in an earlier staff measure.
    DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                     ChordOpsAt(index));
    if (!key.Previous(kChordAssignTag) || key.tag != kChordAssignTag)
        return false;
    staff = int16_t(key.cmp1);
    measure = int16_t(key.cmp2);
    index = ChordOpsIncidentToIndex(key.incident);
    return true;
}

bool FindChordAssignFrom(int16_t staff, int16_t measure, int16_t& index)
{
    if (index < -1)
        return false;
    DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                     ChordOpsAfter(index));
    // NextFor holds the search to this staff and measure, which is why only the index is handed
    // back.
    if (!key.NextFor(kChordAssignTag, uint16_t(staff), uint16_t(measure)) || key.tag != kChordAssignTag)
        return false;
    index = ChordOpsIncidentToIndex(key.incident);
    return true;
}

bool FindPreviousChordAssignFrom(int16_t staff, int16_t measure, int16_t& index)
{
    DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                     ChordOpsAt(index));
    // An index one past the last chord finds the last one: with two chords, index 2 starts at
    // incidence 6 and meets incidence 5, chord 1.
    if (!key.PreviousFor(kChordAssignTag, uint16_t(staff), uint16_t(measure)) || key.tag != kChordAssignTag)
        return false;
    index = ChordOpsIncidentToIndex(key.incident);
    return true;
}

bool CopyStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    // An empty source is refused here, before the target is touched; ReplaceStaffMeasureChords
    // lets it through.
    if (!StaffMeasureHasChords(fromStaff, fromMeasure))
        return false;
    if (!ReplaceDetailCmperPair(kChordAssignTag, uint16_t(fromStaff), uint16_t(fromMeasure), uint16_t(toStaff),
                                uint16_t(toMeasure)))
        return false;
    SetChordDisplayFlag(toMeasure, true);
    return true;
}

bool ReplaceStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    if (!ReplaceDetailCmperPair(kChordAssignTag, uint16_t(fromStaff), uint16_t(fromMeasure), uint16_t(toStaff),
                                uint16_t(toMeasure)))
        return false;
    // The source may have been empty, so the flag is worked out afresh. It stays on when another
    // staff still has chords in the target measure.
    SetChordDisplayFlag(toMeasure, StaffMeasureHasChords(toStaff, toMeasure) || MeasureHasChords(toMeasure));
    return true;
}

bool MoveStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    if (!CopyStaffMeasureChords(fromStaff, fromMeasure, toStaff, toMeasure))
        return false;
    // The source goes only after the copy has succeeded, so a failed copy loses nothing.
    DeleteDetailRecords(kChordAssignTag, uint16_t(fromStaff), uint16_t(fromMeasure), 0, 0x7FFF);
    return true;
}

bool MoveStaffMeasureChordsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    if (!ReplaceStaffMeasureChords(fromStaff, fromMeasure, toStaff, toMeasure))
        return false;
    DeleteDetailRecords(kChordAssignTag, uint16_t(fromStaff), uint16_t(fromMeasure), 0, 0x7FFF);
    return true;
}

int16_t CopyChordAssign(int16_t fromStaff, int16_t fromMeasure, int16_t index, int16_t toStaff, int16_t toMeasure)
{
    ChordAssign chord;
    if (!chord.Load(fromStaff, fromMeasure, index))
        return -1;
    const int16_t copied = chord.Create(toStaff, toMeasure);
    // Create answers the new chord's index; a negative one means nothing was stored, and the flag
    // is left alone.
    if (copied >= 0)
        SetChordDisplayFlag(toMeasure, true);
    return copied;
}

bool DeleteChordAssign(int16_t staff, int16_t measure, int16_t index)
{
    if (index < 0 || !ChordAssign::Exists(staff, measure, index))
        return false;
    // The three incidences go together, since a partial delete would shift every later chord off
    // its group of three. The measure's flag is not touched here.
    return DeleteDetailRecords(kChordAssignTag, uint16_t(staff), uint16_t(measure), ChordOpsAt(index),
                               kChordAssignIncidents);
}

bool DeleteChordAndUpdateMeasure(int16_t staff, int16_t measure, int16_t index)
{
    const bool deleted = DeleteChordAssign(staff, measure, index);
    // Worked out after the deletion and over the whole measure, because chords may remain on this
    // or another staff.
    SetChordDisplayFlag(measure, MeasureHasChords(measure));
    return deleted;
}

void DeleteAllChordAssigns()
{
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t index = 0;
    // The walk from all zero starts after incidence 2 of the empty pair,
    // where no chord can be.
    while (FindChordAssign(staff, measure, index)) {
        // A chord that cannot be deleted would be found again after the step back, so the walk has
        // to end here.
        if (!DeleteChordAndUpdateMeasure(staff, measure, index))
            break;
        --index;  // the next chord moved into this index
    }
}

bool LoadStaffMeasureChords(int16_t staff, int16_t measure, STVLIST<ChordAssign>& list)
{
    bool any = false;
    // The bound keeps index * 3 within the incidence range; normally the first index that fails to
    // load ends the loop.
    for (int16_t index = 0; index < kLastChordIndex / kChordAssignIncidents; ++index) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, index))
            break;
        if (list.Add(chord) < 0)
            break;
        any = true;
    }
    // Records come in index order, which need not be the order of their positions. The list is not
    // emptied beforehand, so loaded chords join what it already holds.
    list.SortRangeIfNeeded(ChordOpsComparePositions);
    return any;
}
