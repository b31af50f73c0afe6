// Entry chains and the frames over them: every entry ends in one simple chain
// whose links agree both ways, every held frame covers a piece of one chain
// that no other frame holds, and entries no frame holds go.
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/frame_record.h"

// Loads the entry first because the deletion works on its record; a number that does not load is
// passed over.
void DeleteEntryForIntegrity(int32_t entryNumber)
{
    ENTRYREC stored;
    if (LoadEntry(entryNumber, &stored))
        DeleteStoredEntry(stored);
}

namespace {

// Follows one direction of the chain from `start`, claiming each entry in
// `visited`; an entry already claimed cuts the chain before it.
void WalkChainFrom(int32_t start, bool forward, EntryMarks& visited, IntegrityResults& results)
{
    // The start entry is loaded afresh on each call, so the backward walk sees a link that the
    // forward walk has just cut and saved.
    EntryRecord current(start);
    int32_t h = forward ? current.nextEntry : current.prevEntry;
    while (h != 0) {
        EntryRecord neighbour(h);
        // In a ring 1, 2, 3 started at 1, the forward walk claims 2 and 3, finds 1 claimed and
        // clears the next link of 3. The backward walk then finds 3 claimed and clears the
        // previous link of 1, leaving a plain chain and two repairs counted.
        if (visited.Test(h)) {
            (forward ? current.nextEntry : current.prevEntry) = 0;
            SaveEntry(&current);
            ++results.linksRepaired;
            return;
        }
        // The link followed wins: a neighbour that points back elsewhere is made to point at the
        // current entry. Its old back link is lost, so the entry it named is reached on its own
        // later, if not already claimed.
        int32_t& back = forward ? neighbour.prevEntry : neighbour.nextEntry;
        if (back != current.entryNumber) {
            back = current.entryNumber;
            SaveEntry(&neighbour);
            ++results.linksRepaired;
        }
        visited.Set(h);
        current = neighbour;
        h = forward ? current.nextEntry : current.prevEntry;
    }
}

}  // namespace

// The order of the three steps matters. Deleting invalid entries can leave links to them, the
// second step clears links to entries that do not exist, and only then can the third follow links
// without meeting a missing neighbour. After a full run each stored entry is marked in `visited`,
// which RepairFrames takes as its stock of entries still free.
int32_t RepairEntryChains(EntryMarks& visited, IntegrityResults& results, DataCheckState& state)
{
    state.BeginPass(kRepairEntryChainsStatus, -1, 1);
    int32_t seen = 0;
    for (int32_t e = GetNextEntryNumber(0); e != 0;) {
        const int32_t next = GetNextEntryNumber(e);
        EntryRecord entry(e);
        if (!(entry.flags & kEntryValid)) {
            DeleteEntryForIntegrity(e);
            ++results.entriesDeleted;
        }
        if (++seen % 20 == 0 && state.PollCancel())
            return OD_STAT_CANCELLED;
        e = next;
    }
    state.ShowStep(2);
    seen = 0;
    for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e)) {
        EntryRecord entry(e);
        bool changed = false;
        if (entry.prevEntry != 0 && !EntryExists(entry.prevEntry)) {
            entry.prevEntry = 0;
            changed = true;
        }
        if (entry.nextEntry != 0 && !EntryExists(entry.nextEntry)) {
            entry.nextEntry = 0;
            changed = true;
        }
        if (changed) {
            SaveEntry(&entry);
            ++results.linksRepaired;
        }
        if (++seen % 20 == 0 && state.PollCancel())
            return OD_STAT_CANCELLED;
    }
    state.ShowStep(3);
    for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e)) {
        if (e % 20 == 0 && state.PollCancel())
            return OD_STAT_CANCELLED;
        if (visited.Test(e))
            continue;
        // The start is claimed before either walk, so a ring that comes back to it is cut there.
        visited.Set(e);
        WalkChainFrom(e, true, visited, results);
        WalkChainFrom(e, false, visited, results);
    }
    return OD_STAT_CONTINUE;
}

namespace {

// Hands out entries to frames through two sets of marks. An ordinary frame takes the mark in
// `visited`, so a second ordinary frame is refused; frames of a shared holder clear `visitedCopy`
// instead and are never refused, so several may cover the same entries.
struct FrameClaim {
    EntryMarks& visited;
    EntryMarks& visitedCopy;
    bool shared = false;

    // False when another frame holds the entry already.
    bool Take(int32_t entry)
    {
        if (shared) {
            visitedCopy.Clear(entry);
            return true;
        }
        if (!visited.Test(entry))
            return false;
        visited.Clear(entry);
        return true;
    }
};

enum class RangeOutcome { Kept, Changed, Removed };

// Walks from the range's known end towards the other one, claiming entries;
// the range ends where the chain ends or where another frame's entries begin.
RangeOutcome CheckRange(FrameRecord& range, FrameClaim& claim)
{
    // The walk starts from firstEntry when there is one and otherwise goes backward from
    // lastEntry. The references point into the range, so writing `to` corrects the range itself.
    const bool forward = range.firstEntry != 0;
    int32_t& from = forward ? range.firstEntry : range.lastEntry;
    int32_t& to = forward ? range.lastEntry : range.firstEntry;
    if (from == 0)
        return RangeOutcome::Removed;
    if (!claim.Take(from))
        return RangeOutcome::Removed;
    bool changed = false;
    int32_t current = from;
    while (current != to) {
        EntryRecord entry(current);
        const int32_t h = forward ? entry.nextEntry : entry.prevEntry;
        // A range from 10 to 14 over a chain that ends at 12 gets 12 as its last entry. The same
        // happens when 13 exists but another ordinary frame has taken it. An unknown far end of 0
        // never equals an entry, so the walk runs on until one of these cases sets it.
        if (h == 0 || !claim.Take(h)) {
            to = current;
            changed = true;
            break;
        }
        current = h;
    }
    return changed ? RangeOutcome::Changed : RangeOutcome::Kept;
}

}  // namespace

// Needs the marks that RepairEntryChains leaves, in both sets, since an entry is deleted at the
// end only if it is still marked in both. Frames claim in the order of the holder walk, so the
// earlier of two competing frames keeps the entries.
int32_t RepairFrames(EntryMarks& visited, EntryMarks& visitedCopy, IntegrityResults& results, DataCheckState& state)
{
    state.BeginPass(kRepairFramesStatus, -1, 0);
    uint16_t staff = 0;
    uint16_t measure = 0;
    int32_t seen = 0;
    while (NextGFHOLD(&staff, &measure)) {
        if (++seen % 20 == 0 && state.PollCancel())
            return OD_STAT_CANCELLED;
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        bool holderChanged = false;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
            const uint16_t frameId = uint16_t(holder.frames[layer]);
            if (frameId == 0)
                continue;
            const FixedFrameInfo fixed(int16_t(staff), int16_t(measure), layer);
            FrameRecord range;
            int16_t incident = 0;
            bool loaded = LoadFrameRecord(&range, frameId, 0, nullptr);
            // With a header in incident 0 the range sits in incident 1. The assignment inside the
            // call keeps that number for the save below, which must not overwrite the header.
            if (loaded && range.IsHeader())
                loaded = LoadFrameRecord(&range, frameId, incident = 1, nullptr);
            if (!loaded) {
                holder.frames[layer] = 0;
                holderChanged = true;
                results.fixedFrames.push_back(fixed);
                continue;
            }
            bool rangeChanged = false;
            // An end that names a missing entry becomes 0, so CheckRange starts at the other end
            // and finds this one again. With both ends gone the frame is removed.
            for (int32_t* end : {&range.firstEntry, &range.lastEntry}) {
                if (*end != 0 && !EntryExists(*end)) {
                    *end = 0;
                    rangeChanged = true;
                }
            }
            FrameClaim claim{visited, visitedCopy, (holder.flag & kFrameHolderFramesShared) != 0};
            const RangeOutcome outcome = CheckRange(range, claim);
            if (outcome == RangeOutcome::Removed) {
                DeleteFrameRecord(frameId);
                holder.frames[layer] = 0;
                holderChanged = true;
                ++results.framesRepaired;
                results.fixedFrames.push_back(fixed);
                continue;
            }
            if (rangeChanged || outcome == RangeOutcome::Changed) {
                range.Save(frameId, incident);
                ++results.framesRepaired;
                results.fixedFrames.push_back(fixed);
            }
        }
        if (holderChanged) {
            holder.Save(staff, measure);
            ++results.frameHoldersRepaired;
        }
    }
    for (int32_t e = GetNextEntryNumber(0); e != 0;) {
        const int32_t next = GetNextEntryNumber(e);
        // A mark missing from either set means a frame holds the entry. One held only by a shared
        // frame is still marked in `visited` but cleared in the copy, so it stays.
        if (visited.Test(e) && visitedCopy.Test(e)) {
            DeleteEntryForIntegrity(e);
            ++results.entriesDeleted;
        }
        e = next;
    }
    return OD_STAT_CONTINUE;
}
