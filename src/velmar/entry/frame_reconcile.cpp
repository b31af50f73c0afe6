// Copying runs of entries between frames, and giving a rebuilt frame the
// identities of the entries it replaced.
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_id_remap.h"
#include "velmar/records/entryrec.h"

namespace {

constexpr uint32_t kRebuiltKeeps = 0xF1008001;
// Together the two masks cover the whole word. They overlap in 0xF0000000, where a bit set in
// either entry survives; 0x01008001 comes from the rebuilt entry alone and the remaining bits from
// the old one alone.
constexpr uint32_t kOldGives = 0xFEFF7FFE;
constexpr int16_t kRemapSlots = 12;

bool IsValidAt(const LTGRAF& frame, int32_t index)
{
    const TENTRY* entry = frame.GetEntry(index);
    return index < frame.GetEntryCount() && entry && (entry->flags & kEntryValid);
}

}  // namespace

void ResetEntryFlags(TENTRY& rebuilt, const TENTRY& old)
{
    rebuilt.flags = (rebuilt.flags & kRebuiltKeeps) | (old.flags & kOldGives);
    rebuilt.flags2 |= old.flags2;
    rebuilt.entryNumber = old.entryNumber;
}

// The count is cut to what the source has: from index 3 of 5 entries, a count of 10 copies 2. The
// copy also ends at the first entry that is not valid, and the target grows only when the run
// passes its end.
void LTGRAF::CopyEntriesFrom(const LTGRAF& source, int32_t from, int32_t to, int32_t count)
{
    if (from < 0 || to < 0 || count < 0)
        return;
    const int32_t available = source.GetEntryCount() - from;
    if (count > available)
        count = available;
    if (count <= 0)
        return;
    if (to + count > GetEntryCount() && !SetEntryCount(to + count))
        return;
    for (int32_t i = 0; i < count && IsValidAt(source, from + i); ++i) {
        const TENTRY& copied = *source.GetEntry(from + i);
        *GetEntry(to + i) = copied;
        if (source.hasSplitSources && copied.splitSource != 0)
            hasSplitSources = true;
    }
}

// Walks both frames together by elapsed position, so both must be in position order, and the
// original's positions must already be computed: only this frame's are recalculated here.
void LTGRAF::ReconcileWithOriginal(const LTGRAF& original, NoteIdMap* map)
{
    CalcElapsedAndDurations(0);
    const int32_t rebuiltCount = GetEntryCount();
    const int32_t oldCount = original.GetEntryCount();
    int32_t p = 0;
    int32_t o = 0;
    while (p < rebuiltCount) {
        // An old entry lying before the current rebuilt one has no counterpart left, so its stored
        // entry is unlinked and deleted.
        while (o < oldCount && original.GetEntry(o)->elapsed < GetEntry(p)->elapsed) {
            if (const int32_t number = original.GetEntry(o)->entryNumber) {
                UnlinkStoredEntry(number);
                ::DeleteEntry(number);
            }
            ++o;
        }
        if (o >= oldCount)
            break;
        const TENTRY& old = *original.GetEntry(o);
        // A grace note can share its position with a main note, so position alone does not make a
        // pair: rebuilt entries of the other kind are passed over.
        while (p < rebuiltCount && GetEntry(p)->elapsed == old.elapsed &&
               (GetEntry(p)->flags & kEntryGraceNote) != (old.flags & kEntryGraceNote))
            ++p;
        if (p >= rebuiltCount)
            break;
        // A rebuilt entry at 1024 facing an old one at 2048 is not paired; it keeps its own number
        // and the old entry waits for the next one.
        if (GetEntry(p)->elapsed == old.elapsed) {
            ResetEntryFlags(*GetEntry(p), old);
            ++o;
        }
        ++p;
    }

    // Must follow the pairing, because a note's origin is compared with the entry number just
    // taken over.
    for (int32_t i = 0; i < rebuiltCount; ++i) {
        const TENTRY& entry = *GetEntry(i);
        NoteIdPairs pairs;
        int16_t used = 0;
        for (int16_t k = 0; k < entry.noteCount; ++k) {
            int16_t originId = 0;
            int32_t originEntry = 0;
            if (!entry.GetNoteOrigin(k, &originId, &originEntry) || originEntry != entry.entryNumber)
                continue;
            const int16_t currentId = GetNoteId(entry.notes[k]);
            // The detail remapping takes at most 12 pairs for an entry; the caller's map receives
            // each one.
            if (used < kRemapSlots)
                pairs.Set(used++, originId, currentId);
            if (map)
                map->insert({{entry.entryNumber, originId}, {entry.entryNumber, currentId}});
        }
        if (used > 0)
            RemapNoteIdsInDetails(pairs, entry.entryNumber);
    }
}
