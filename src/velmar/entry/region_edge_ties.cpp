/*
 * Cuts the ties that join a region's music to the notes just outside it. For each layer and staff
 * it finds the entries at the two edges, clears the tie marks on the inner notes while collecting
 * their pitch words, then clears the opposite marks on notes of the same pitch in the neighbouring
 * entry. At each edge the first or second voice entry paired with the one at hand is considered as
 * well. Entries are edited as loaded copies, so a change lasts only once saved, and later steps
 * load them again.
 */
#include "velmar/entry/region_edge_ties.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

namespace {

constexpr int16_t kEdgeLayers = 4;

// The mark a note carries inside the region at an edge, and the one its
// partner carries outside.
uint32_t InsideMark(RegionEdgeSide side)
{
    // A tie across the region's end starts inside and ends outside; across its beginning it is the
    // other way round.
    return side == RegionEdgeSide::After ? kNoteTieStart : kNoteTieEnd;
}

uint32_t OutsideMark(RegionEdgeSide side)
{
    return side == RegionEdgeSide::After ? kNoteTieEnd : kNoteTieStart;
}

bool LoadInUse(int32_t number, ENTRYREC* entry)
{
    return number != 0 && LoadEntry(number, entry) && (entry->flags & kEntryValid) != 0;
}

// The voice-1 entry that launched the voice-2 run the entry belongs to;
// 0 when the walk meets an entry that does not load or is not in use.
int32_t LaunchingEntry(const ENTRYREC& start)
{
    ENTRYREC walk = start;
    // An entry that is not in voice 2 skips the loop and gets its own number back, which is why
    // callers compare the result with the number they started from.
    while (walk.flags & kEntryInVoice2) {
        const int32_t previous = walk.prevEntry;
        if (!LoadInUse(previous, &walk))
            return 0;
    }
    return walk.entryNumber;
}

// The voice-2 entry the entry launches; 0 when it launches none.
int32_t LaunchedEntry(const ENTRYREC& entry)
{
    if (!(entry.flags & kEntryLaunchesVoice2))
        return 0;
    ENTRYREC next;
    // Only the directly following entry is considered, and it must itself be in voice 2.
    if (!LoadInUse(entry.nextEntry, &next) || !(next.flags & kEntryInVoice2))
        return 0;
    return next.entryNumber;
}

// The entry of the loaded frame that starts (or ends) at a position: the
// first note entry whose start (or start plus duration) equals it; 0 when
// none, the walk stopping at the first entry not in use.
int32_t FindEntryAtPosition(int16_t staff, int16_t measure, int16_t layer, int32_t position, bool atEnd)
{
    TGRAF frame;
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, percussion, true,
                             nullptr) == 0)
        return 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry || !(entry->flags & kEntryValid))
            break;
        if (!(entry->flags & kEntryIsNote))
            continue;
        // The match is exact. An entry starting at 1024 and lasting 1024 ends at 2048, so it is
        // found for 2048 but not for 2047.
        const int32_t at = atEnd ? entry->elapsed + entry->actualDuration : entry->elapsed;
        if (at == position)
            return entry->entryNumber;
    }
    return 0;
}

}  // namespace

void DetachTiesAtRegionEdges(const EREGION& region)
{
    for (int16_t layer = 0; layer < kEdgeLayers; ++layer) {
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            int32_t first = 0;
            int32_t last = 0;
            FindRegionEdgeEntries(region, staff, layer, &first, &last);
            DetachTiesBefore(first, staff, region.GetStartMeas());
            DetachTiesAfter(last, staff, region.GetEndMeas());
            return true;
        });
        // Whether the region has slots does not depend on the layer, so the other layers need no
        // try.
        if (!hasSlots)
            return;
    }
}

void FindRegionEdgeEntries(const EREGION& region, int16_t staff, int16_t layer, int32_t* first, int32_t* last)
{
    int32_t found = 0;
    // From the start of the measure the frame's own first entry is taken, without the search for a
    // note at an exact position.
    if (region.GetStartVDU() == 0)
        GetFrameEntryRange(staff, region.GetStartMeas(), layer, &found, nullptr);
    else
        found = FindEntryAtPosition(staff, region.GetStartMeas(), layer, region.GetStartVDU(), false);
    if (first)
        *first = found;
    found = 0;
    if (region.GetEndVDU() == kEndOfMeasure)
        GetFrameEntryRange(staff, region.GetEndMeas(), layer, nullptr, &found);
    else
        found = FindEntryAtPosition(staff, region.GetEndMeas(), layer, region.GetEndVDU() + 1, true);
    if (last)
        *last = found;
}

// `count` is the number of pitches already collected, so a second call can append to the same
// array. An entry that cannot be loaded leaves it unchanged.
int32_t TakeTieMarks(int32_t number, RegionEdgeSide side, int32_t count, uint16_t* pitches, int32_t capacity,
                     int16_t staff, int16_t measure)
{
    ENTRYREC entry;
    if (number == 0 || !LoadEntry(number, &entry))
        return count;
    const uint32_t mark = InsideMark(side);
    const PitchContext context(staff, measure, entry);
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        ENOTE& note = entry.notes[i];
        if (!(note.noteWord & mark))
            continue;
        // The mark is cleared even when the array is full; the capacity limits only which pitches
        // are recorded and counted.
        note.noteWord &= ~mark;
        // A note that is no longer tied from the one before may need its accidental shown, so the
        // entry is flagged for recalculation.
        if (mark == kNoteTieEnd)
            entry.flags2 = uint16_t(entry.flags2 | kEntryFlags2RecalcAccidentals);
        if (count < capacity) {
            if (pitches)
                pitches[count] = GetNotePitchWord(note, context);
            ++count;
        }
    }
    SaveEntry(&entry);
    return count;
}

int32_t TakeEdgeTies(int32_t number, RegionEdgeSide side, uint16_t* pitches, int32_t capacity, int16_t staff,
                     int16_t measure)
{
    if (number == 0)
        return 0;
    int32_t count = TakeTieMarks(number, side, 0, pitches, capacity, staff, measure);
    ENTRYREC entry;
    if (!LoadEntry(number, &entry))
        return count;
    // The last entry may belong to a voice-2 run whose voice-1 launcher also ties out of the
    // region, and the first entry may launch a voice-2 entry that is tied into. Both voices must
    // be handled to free the edge.
    const int32_t partner = side == RegionEdgeSide::After ? LaunchingEntry(entry) : LaunchedEntry(entry);
    if (partner != 0 && partner != number)
        count = TakeTieMarks(partner, side, count, pitches, capacity, staff, measure);
    return count;
}

int32_t TakeEdgeTiesBefore(int32_t entry, uint16_t* pitches, int32_t capacity, int16_t staff, int16_t measure)
{
    return TakeEdgeTies(entry, RegionEdgeSide::Before, pitches, capacity, staff, measure);
}

int32_t TakeEdgeTiesAfter(int32_t entry, uint16_t* pitches, int32_t capacity, int16_t staff, int16_t measure)
{
    return TakeEdgeTies(entry, RegionEdgeSide::After, pitches, capacity, staff, measure);
}

void ClearMatchingTieMarks(int32_t number, RegionEdgeSide side, int32_t count, const uint16_t* pitches,
                           int16_t staff, int16_t measure)
{
    const uint32_t mark = OutsideMark(side);
    for (int32_t p = 0; p < count; ++p) {
        // The entry is loaded again for each pitch, so that a save made for an earlier pitch is
        // not overwritten by an old copy.
        ENTRYREC entry;
        if (!LoadEntry(number, &entry))
            return;
        const ENOTE* found = entry.FindNoteByPitchWord(pitches[p], PitchContext(staff, measure, entry));
        ENTRYREC partner;
        ENTRYREC* owner = &entry;
        // The other voice is tried only when this entry has no note of that pitch. `owner` follows
        // the copy holding the match, so the right entry is changed and saved.
        if (!found) {
            // The entry outside the region before it is the voice-2 run's
            // last entry, after it the voice-1 entry launching a run.
            const int32_t other = side == RegionEdgeSide::Before ? LaunchingEntry(entry) : LaunchedEntry(entry);
            if (other == 0 || other == number || !LoadEntry(other, &partner))
                continue;
            found = partner.FindNoteByPitchWord(pitches[p], PitchContext(staff, measure, partner));
            owner = &partner;
        }
        if (!found || !(found->noteWord & mark))
            continue;
        // The search returns a pointer to const, so its offset in the array is used to reach the
        // same note for writing.
        ENOTE& note = owner->notes[found - owner->notes];
        note.noteWord &= ~mark;
        if (mark == kNoteTieEnd)
            owner->flags2 = uint16_t(owner->flags2 | kEntryFlags2RecalcAccidentals);
        SaveEntry(owner);
    }
}

void DetachTiesBefore(int32_t first, int16_t staff, int16_t measure)
{
    uint16_t pitches[kEdgeTiePitchCapacity] = {};
    const int32_t count = TakeEdgeTiesBefore(first, pitches, kEdgeTiePitchCapacity, staff, measure);
    ENTRYREC entry;
    // The inner marks are already gone by now, even if there is no entry before the region. The
    // entry is loaded here only to learn its neighbour.
    if (count != 0 && LoadEntry(first, &entry) && entry.prevEntry != 0)
        ClearMatchingTieMarks(entry.prevEntry, RegionEdgeSide::Before, count, pitches, staff, measure);
}

void DetachTiesAfter(int32_t last, int16_t staff, int16_t measure)
{
    uint16_t pitches[kEdgeTiePitchCapacity] = {};
    const int32_t count = TakeEdgeTiesAfter(last, pitches, kEdgeTiePitchCapacity, staff, measure);
    ENTRYREC entry;
    // An edge without an entry has number 0 and yields a count of 0, so nothing outside is
    // touched.
    if (count != 0 && LoadEntry(last, &entry) && entry.nextEntry != 0)
        ClearMatchingTieMarks(entry.nextEntry, RegionEdgeSide::After, count, pitches, staff, measure);
}
