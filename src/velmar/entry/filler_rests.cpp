/*
 * Fills a frame up to a wanted duration with marked rests, removes such rests again, and gives the
 * pieces of split entries the detail records of their source. Padding and removal are tied
 * together by kFillerRestFlags and the caller's mark in flags2, so both need the same mark.
 * Copying details works on database records through entry numbers, so a piece without a number
 * gets none.
 */
#include "velmar/entry/filler_rests.h"

#include <algorithm>

#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/legaldur.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"

void PadWithRests(LTGRAF& frame, int32_t total, int16_t clef, uint16_t mark, int32_t index)
{
    // The missing amount is read from the frame's duration, so that must be current first.
    frame.CalcElapsedAndDurations(0);
    int32_t at = index == kPadAppend ? frame.GetEntryCount() : index;
    // Each rest takes at most a breve and the last takes what is left: two and a half breves
    // missing give two breve rests and one of half a breve. A frame already long enough gets none.
    for (int32_t missing = total - frame.GetDuration(); missing > 0; missing -= BREVE) {
        TENTRY filler;
        filler.flags = kFillerRestFlags;
        filler.flags2 = mark;
        filler.notatedDuration = int16_t(std::min(missing, BREVE));
        filler.actualDuration = filler.notatedDuration;
        filler.clef = clef;
        if (!frame.InsertEntryCopyAt(at, filler))
            break;
        ++at;
    }
    frame.CalcElapsedAndDurations(0);
}

namespace {

// The detail a split piece takes from its source besides its kinds'.
constexpr uint16_t kSplitCarriedDetailTag = 1002;

// The per-note records the entry carried over from its source: percussion
// note codes and tablature strings, under the entry's own note ids.
void WriteCarriedDetails(const TENTRY& entry)
{
    if (!entry.carriedDetails)
        return;
    for (int16_t n = 0; n < entry.noteCount && n < entry.GetCarriedDetailCapacity() && n < kMaxEntryNotes; ++n) {
        const CarriedNoteDetail& carried = entry.carriedDetails[n];
        // The note id sits in the upper half of the note word; a note with id 0 has nothing to
        // file a record under.
        const uint16_t noteId = uint16_t((entry.notes[n].noteWord & kNoteIdMask) >> 16);
        if (noteId == 0)
            continue;
        if (carried.hasPercussionCode) {
            PercNoteCode code(noteId);
            code.noteType = uint16_t(carried.percussionCode);
            SavePercNoteCodeForNote(code, entry.entryNumber, noteId);
        }
        // The bit pattern 0x8000 stands for no tablature value, so no record is written.
        if (uint16_t(carried.tabValue) != 0x8000) {
            TABALTER tab;
            tab.noteId = int16_t(noteId);
            tab.string = carried.tabValue;
            tab.Save(entry.entryNumber);
        }
    }
}

}  // namespace

void CopySplitEntryDetails(LTGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (entry.splitSource == 0)
            continue;
        if (entry.entryNumber != 0) {
            // Carried details count as note details even before the entry's own flag is set, so
            // the matching kinds are copied too.
            const uint32_t flags = entry.flags | (entry.carriedDetails ? kEntryHasNoteDetails : 0u);
            bool copied = false;
            // The table ends at the row whose two masks are both zero.
            for (const EntryDetailKind* kind = GetEntryDetailKinds(); kind->entryFlagMask || kind->flags2Mask;
                 ++kind) {
                // Tuplets belong to the split itself.
                if (kind == GetEntryDetailKinds() + kDetailKindTuplets)
                    continue;
                if (!(flags & kind->entryFlagMask) && !(entry.flags2 & kind->flags2Mask))
                    continue;
                for (uint16_t tag : kind->tags) {
                    if (tag == 0)
                        break;
                    // The copy stands left of the || so that it runs for every tag, even after an
                    // earlier one succeeded.
                    copied = CopyEntryDetails(tag, entry.splitSource, entry.entryNumber) || copied;
                }
            }
            copied = CopyEntryDetails(kSplitCarriedDetailTag, entry.splitSource, entry.entryNumber) || copied;
            if (entry.carriedDetails) {
                WriteCarriedDetails(entry);
                copied = true;
            }
            if (copied && (flags & kEntryHasNoteDetails)) {
                entry.flags |= kEntryHasNoteDetails;
                ENTRYREC stored;
                // The stored entry needs the flag as well as the frame's; it is saved only when
                // the flag was absent.
                if (LoadEntry(entry.entryNumber, &stored) && !(stored.flags & kEntryHasNoteDetails)) {
                    stored.flags |= kEntryHasNoteDetails;
                    SaveEntry(&stored);
                }
            }
        }
        // Cleared even when nothing was copied, so a second call does not copy again.
        entry.splitSource = 0;
    }
}

void DeleteFillerRests(LTGRAF& frame, uint16_t mark)
{
    // Runs backwards so that a deletion does not shift the entries still to be visited.
    for (int32_t i = frame.GetEntryCount() - 1; i >= 0; --i) {
        const TENTRY& entry = *frame.GetEntry(i);
        // All filler flags must be set but only one shared bit of the mark; a mark of 0 deletes
        // nothing.
        if ((entry.flags & kFillerRestFlags) == kFillerRestFlags && !(entry.flags & kEntryIsNote) &&
            (entry.flags2 & mark))
            frame.DeleteEntry(i, true, true, false);
    }
    frame.CalcElapsedAndDurations(0);
}
