/*
 * Writes frame entries into the doubly linked chain of stored entries, and removes runs, frames
 * and holders from storage. Storing an entry first settles its links with the two neighbours
 * given, then fills in its values and notes. Detaching a run closes the gap between its outer
 * neighbours. Deleting a layer's frame first takes its id out of the staff measure's holder, then
 * removes the holder if it is empty, and last the frame's own records.
 */
#include "velmar/entry/frame_store_links.h"

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/pitch_words.h"

namespace {

constexpr uint16_t kFrameOptionsTag = 145;
constexpr uint16_t kAllowedNotesTag = 1045;
constexpr uint16_t kClefListTag = 127;

}  // namespace

// Entry number 0 asks for a new stored entry. The result is the number stored under, or 0 when
// creating, loading or saving fails.
int32_t TENTRY::StoreEntry(int32_t e, int32_t p, int32_t n) const
{
    ENTRYREC record;
    if (e == 0) {
        e = CreateEntry();
        if (e == 0 || !LoadEntry(e, &record))
            return 0;
    } else if (!LoadEntry(e, &record)) {
        return 0;
    }
    ENTRYREC before;
    ENTRYREC after;
    // A neighbour that cannot be loaded counts as none, so no link to a missing entry is written.
    if (p != 0 && !LoadEntry(p, &before))
        p = 0;
    if (n != 0 && !LoadEntry(n, &after))
        n = 0;
    // The links must agree from both sides; when they do, the neighbours are not written at all.
    const bool linked = record.prevEntry == p && record.nextEntry == n && (p == 0 || before.nextEntry == e) &&
                        (n == 0 || after.prevEntry == e);
    if (!linked) {
        if (record.prevEntry != 0 || record.nextEntry != 0) {
            UnlinkStoredEntry(e);
            // Unlinking changes stored records, so this one is read again, as are both neighbours
            // below; saving the earlier copies would bring old links back.
            LoadEntry(e, &record);
        }
        record.prevEntry = p;
        record.nextEntry = n;
        int32_t oldNext = 0;
        int32_t oldPrev = 0;
        if (p != 0 && LoadEntry(p, &before)) {
            oldNext = before.nextEntry;
            before.nextEntry = e;
            SaveEntry(&before);
        }
        if (n != 0 && LoadEntry(n, &after)) {
            oldPrev = after.prevEntry;
            after.prevEntry = e;
            SaveEntry(&after);
        }
        ENTRYREC stray;
        // Storing 7 after 3 as the new end of the chain, where 5 used to follow 3, leaves 5
        // pointing back at 3; its back link is cleared.
        if (n == 0 && oldNext != 0 && oldNext != e && LoadEntry(oldNext, &stray)) {
            stray.prevEntry = 0;
            SaveEntry(&stray);
        }
        if (p == 0 && oldPrev != 0 && oldPrev != e && LoadEntry(oldPrev, &stray)) {
            stray.nextEntry = 0;
            SaveEntry(&stray);
        }
    }
    record.entryNumber = e;
    record.notatedDuration = notatedDuration;
    record.posOffset = posOffset;
    record.flags = flags | kEntryValid;
    record.flags2 = flags2;
    int16_t stored = 0;
    // Ends at the first note not in use, so the stored count can be smaller than the entry's own.
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes && (notes[i].noteWord & kNoteInUse); ++i) {
        ENOTE note = notes[i];
        if (IsNoteEnharmonic(i)) {
            // The stored note keeps its reference spelling.
            int16_t alteration = 0;
            const int16_t displacement = ConvertNoteWithPitchContext(refNotes[i], PitchContext(), &alteration);
            SetPitchWordFromMidiKey(&note, displacement, alteration, IsPercussionStaffMode(), nullptr);
        }
        record.notes[stored++] = note;
    }
    record.noteCount = stored;
    // Clears the slots left over, where a longer earlier chord may still have notes.
    for (int16_t i = stored; i < kMaxEntryNotes; ++i)
        record.notes[i] = ENOTE{0, 0};
    return SaveEntry(&record) ? e : 0;
}

void DetachEntryRun(int32_t a, int32_t b)
{
    ENTRYREC first;
    ENTRYREC last;
    if (!LoadEntry(a, &first) || !LoadEntry(b, &last))
        return;
    // Cutting 2..3 out of 1-2-3-4 leaves 1 and 4 linked to each other, while 2 has no previous and
    // 3 no next entry.
    const int32_t p = first.prevEntry;
    const int32_t n = last.nextEntry;
    ENTRYREC neighbour;
    if (p != 0) {
        first.prevEntry = 0;
        SaveEntry(&first);
        // For a run of one entry both copies are the same record; without this the later save of
        // `last` would restore the previous link just cleared.
        if (a == b)
            last.prevEntry = 0;
        // The neighbour is changed only if it really points at this run, so a link it has to
        // another entry stays.
        if (LoadEntry(p, &neighbour) && neighbour.nextEntry == a) {
            neighbour.nextEntry = (n != 0 && EntryExists(n)) ? n : 0;
            SaveEntry(&neighbour);
        }
    }
    if (n != 0) {
        last.nextEntry = 0;
        SaveEntry(&last);
        if (LoadEntry(n, &neighbour) && neighbour.prevEntry == b) {
            neighbour.prevEntry = (p != 0 && EntryExists(p)) ? p : 0;
            SaveEntry(&neighbour);
        }
    }
}

void DeleteFrame(uint16_t frameId)
{
    DeleteFrameRecord(frameId);
    DeleteOtherRecords(kFrameOptionsTag, frameId, 0, 0x7FFF);
    DeleteAllDetailRecordsOfCmp1(kAllowedNotesTag, frameId);
}

void DeleteFrameHolderWithClefList(uint16_t staff, uint16_t measure, GFHOLD& holder)
{
    // The clef member is a list id only while this flag is set, so the flag is tested before
    // anything is deleted by it.
    if (holder.flag & kFrameHolderHasClefList) {
        DeleteOtherRecords(kClefListTag, uint16_t(holder.clef), 0, 0x7FFF);
        holder.flag = uint16_t(holder.flag & ~kFrameHolderHasClefList);
        holder.clef = 0;
    }
    DeleteGFHOLD(staff, measure);
}

void DeleteLayerFrame(uint16_t staff, uint16_t measure, uint16_t frameId)
{
    if (frameId == 0)
        return;
    GFHOLD holder;
    if (holder.Load(staff, measure)) {
        for (int16_t& frame : holder.frames) {
            if (uint16_t(frame) == frameId)
                frame = 0;
        }
        // While another layer still has a frame here, the holder stays and only the cleared id is
        // saved.
        if (holder.CountFrames() > 0) {
            holder.Save(staff, measure);
        } else {
            GFHOLD copy = holder;
            DeleteFrameHolderWithClefList(staff, measure, copy);
        }
    }
    // Done even when no holder could be loaded, so the frame's records do not outlive it.
    DeleteFrame(frameId);
}
