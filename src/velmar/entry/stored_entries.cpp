#include "velmar/entry/stored_entries.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/frame_record.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace {

// A number whose entry is missing reads as none.
int32_t LoadOrNone(int32_t entryNumber, ENTRYREC* out)
{
    return entryNumber != 0 && LoadEntry(entryNumber, out) ? entryNumber : 0;
}

// Sets one link of a stored entry and saves it, when the entry exists and
// that link still names `expected` (any link when `expected` is 0).
void RelinkStored(int32_t entryNumber, bool nextLink, int32_t expected, int32_t value)
{
    ENTRYREC stored;
    if (!LoadOrNone(entryNumber, &stored))
        return;
    int32_t& link = nextLink ? stored.nextEntry : stored.prevEntry;
    if (expected != 0 && link != expected)
        return;
    link = value;
    SaveEntry(&stored);
}

}  // namespace

bool ENTRYREC::Unlink()
{
    const int32_t p = prevEntry;
    const int32_t n = nextEntry;
    const bool had = p != 0 || n != 0;
    prevEntry = 0;
    nextEntry = 0;
    ENTRYREC before;
    ENTRYREC after;
    const bool hasBefore = LoadOrNone(p, &before) != 0;
    const bool hasAfter = LoadOrNone(n, &after) != 0;
    if (hasBefore && before.nextEntry == entryNumber) {
        before.nextEntry = hasAfter ? n : 0;
        SaveEntry(&before);
    }
    if (hasAfter) {
        // The entry before may be the entry after (a chain of two around a
        // loop): read it again so the first save is not undone.
        LoadEntry(n, &after);
        if (after.prevEntry == entryNumber) {
            after.prevEntry = hasBefore ? p : 0;
            SaveEntry(&after);
        }
    }
    return had;
}

void UnlinkStoredEntry(int32_t entryNumber)
{
    ENTRYREC stored;
    if (!LoadOrNone(entryNumber, &stored))
        return;
    if (stored.Unlink())
        SaveEntry(&stored);
}

void DetachEntryRun(int32_t firstEntry, int32_t lastEntry)
{
    ENTRYREC first;
    ENTRYREC last;
    if (!LoadOrNone(firstEntry, &first) || !LoadOrNone(lastEntry, &last))
        return;
    const int32_t p = first.prevEntry;
    const int32_t n = last.nextEntry;
    if (p != 0) {
        LoadEntry(firstEntry, &first);
        first.prevEntry = 0;
        SaveEntry(&first);
        RelinkStored(p, true, firstEntry, n != 0 && EntryExists(n) ? n : 0);
    }
    if (n != 0) {
        LoadEntry(lastEntry, &last);
        last.nextEntry = 0;
        SaveEntry(&last);
        RelinkStored(n, false, lastEntry, p != 0 && EntryExists(p) ? p : 0);
    }
}

int32_t TENTRY::StoreEntry(int32_t entryNumber, int32_t prevEntry, int32_t nextEntry) const
{
    int32_t e = entryNumber;
    if (e == 0) {
        e = CreateEntry();
        if (e == 0)
            return 0;
    }
    ENTRYREC stored;
    if (!LoadEntry(e, &stored))
        return 0;
    ENTRYREC before;
    ENTRYREC after;
    const int32_t p = LoadOrNone(prevEntry, &before);
    const int32_t n = LoadOrNone(nextEntry, &after);
    const bool linked = stored.prevEntry == p && stored.nextEntry == n && (p == 0 || before.nextEntry == e) &&
                        (n == 0 || after.prevEntry == e);
    if (!linked) {
        // The entry after a stored one in a run stored front to back: linked
        // back to the entry before it (whose link forward names it already),
        // and forward to nothing yet or to the entry it followed where it
        // stood before. Unlinking it and linking it again would save the
        // entry before twice over to end as it was, and this entry once
        // more: within one open edit the changes of a record fold into one
        // image, so only the links that change are saved (the entry it
        // followed, when that one still links back to it, then follows the
        // entry before).
        const int32_t old = stored.nextEntry;
        if (p != 0 && stored.prevEntry == p && before.nextEntry == e && n != 0 && n != e && n != p && old != n &&
            old != e && old != p && EntryChangesFoldIntoOpenEdit()) {
            ENTRYREC left;
            if (old != 0 && LoadEntry(old, &left) && left.prevEntry == e) {
                left.prevEntry = p;
                SaveEntry(&left);
            }
            after.prevEntry = e;
            SaveEntry(&after);
            stored.nextEntry = n;
            CopyEntryContent(*this, &stored);
            SaveEntry(&stored);
            return e;
        }
        // The neighbours as loaded above stand until something is saved: a
        // new entry (no links of its own) reads them only once.
        const bool unlinked = stored.prevEntry != 0 || stored.nextEntry != 0;
        if (unlinked)
            UnlinkStoredEntry(e);
        stored.prevEntry = p;
        stored.nextEntry = n;
        int32_t oldNext = 0;
        int32_t oldPrev = 0;
        if (p != 0 && (!unlinked || LoadEntry(p, &before))) {
            oldNext = before.nextEntry;
            before.nextEntry = e;
            SaveEntry(&before);
        }
        if (n != 0 && ((!unlinked && n != p) || LoadEntry(n, &after))) {
            oldPrev = after.prevEntry;
            after.prevEntry = e;
            SaveEntry(&after);
        }
        // A new last (first) entry: what used to follow (precede) its
        // neighbour no longer links back to the neighbour. Only a link that
        // still points at the neighbour is cleared: a one-way link left by
        // an earlier unlink may name an entry already stored elsewhere in
        // this frame, whose own link back is right.
        if (n == 0 && oldNext != 0 && oldNext != e)
            RelinkStored(oldNext, false, p, 0);
        if (p == 0 && oldPrev != 0 && oldPrev != e)
            RelinkStored(oldPrev, true, n, 0);
    }
    CopyEntryContent(*this, &stored);
    SaveEntry(&stored);
    return e;
}

bool EntryChangesFoldIntoOpenEdit()
{
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    // Without an open edit each change would be filed as an edit of its
    // own, and an edit of another document refuses changes outright.
    const UndoTransactionList* history = GetDocumentList().GetCurrentUndoList();
    return history && history->GetOpenTransaction() && OpenUndoTransaction.document == CurrentDocumentNumber;
}

void CopyEntryContent(const TENTRY& entry, ENTRYREC* stored)
{
    stored->notatedDuration = entry.notatedDuration;
    stored->posOffset = entry.posOffset;
    stored->flags = entry.flags | kEntryValid;
    stored->flags2 = entry.flags2;
    int16_t copied = 0;
    for (; copied < entry.noteCount && copied < kMaxEntryNotes && (entry.notes[copied].noteWord & kNoteInUse);
         ++copied) {
        stored->notes[copied] = entry.notes[copied];
        if (entry.IsNoteEnharmonic(copied)) {
            // The spelling shown is kept: the pitch word is made again from
            // the note as it was respelled.
            int16_t alteration = 0;
            const int16_t displacement =
                ConvertNoteWithPitchContext(entry.refNotes[copied], PitchContext(), &alteration);
            SetPitchWordFromMidiKey(&stored->notes[copied], displacement, alteration, IsPercussionStaffMode(),
                                    nullptr);
        }
    }
    stored->noteCount = copied;
    // The slots past the notes are cleared in one go (a note is its two
    // words, without padding).
    static_assert(sizeof(ENOTE) == sizeof(uint16_t) + sizeof(uint32_t));
    std::memset(stored->notes + copied, 0, size_t(kMaxEntryNotes - copied) * sizeof(ENOTE));
}

void DeleteStoredEntry(ENTRYREC& stored)
{
    DeleteEntryDetailsByFlags(stored.entryNumber, stored.flags, stored.flags2);
    stored.Unlink();
    DeleteEntry(stored.entryNumber);
}

void DeleteFrameEntries(uint16_t frameId)
{
    FrameRecord range;
    int16_t incidence = 0;
    if (!LoadFrameRecord(&range, frameId, incidence, nullptr))
        return;
    if (range.IsHeader() && !LoadFrameRecord(&range, frameId, ++incidence, nullptr))
        return;
    // A chain that loops back on itself must not keep the walk going.
    const int32_t maxSteps = GetDocumentList().CountEntryRecords();
    do {
        if (range.firstEntry == 0 || range.lastEntry == 0)
            continue;
        int32_t number = range.firstEntry;
        for (int32_t steps = 0; steps < maxSteps; ++steps) {
            ENTRYREC stored;
            if (!LoadEntry(number, &stored))
                break;
            const int32_t next = stored.nextEntry;
            DeleteStoredEntry(stored);
            if (number == range.lastEntry || next == 0)
                break;
            number = next;
        }
    } while (LoadFrameRecord(&range, frameId, ++incidence, nullptr));
}

void ClearLayerFrame(uint16_t staff, uint16_t measure, int16_t layer)
{
    GFHOLD holder;
    if (layer < 0 || layer >= kFrameHolderLayers || !holder.Load(staff, measure))
        return;
    const uint16_t frameId = uint16_t(holder.frames[layer]);
    if (frameId != 0 && !(holder.flag & kFrameHolderFramesShared))
        DeleteFrameEntries(frameId);
    DeleteLayerFrame(staff, measure, frameId);
}

void DeleteLayerFrame(uint16_t staff, uint16_t measure, uint16_t frameId)
{
    if (frameId == 0)
        return;
    GFHOLD holder;
    if (holder.Load(staff, measure)) {
        for (int16_t& frame : holder.frames)
            if (uint16_t(frame) == frameId)
                frame = 0;
        if (holder.CountFrames() > 0) {
            holder.Save(staff, measure);
        } else {
            GFHOLD copy = holder;
            DeleteFrameHolderWithClefList(staff, measure, copy);
        }
    }
    DeleteFrame(frameId);
}

void DeleteFrameHolderWithClefList(uint16_t staff, uint16_t measure, GFHOLD& holder)
{
    holder.DeleteClefList();
    DeleteGFHOLD(staff, measure);
}

void DeleteFrame(uint16_t frameId)
{
    DeleteFrameRecord(frameId);
    DeleteOtherRecords(kFrameOptionsTag, frameId, 0, kIncidentAfterLast);
    DeleteAllDetailRecordsOfCmp1(kFrameAllowedNotesTag, frameId);
}
