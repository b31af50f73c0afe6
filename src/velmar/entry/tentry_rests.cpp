// Deleting an entry's notes, turning a note entry into a rest, and the note
// details an entry carries over from the entry it was split from.
#include <algorithm>

#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/tablature_alter.h"

namespace {

// Kinds whose records keep an entry flag that DeleteNote may clear.
constexpr int16_t kKindPerformance = 8;
constexpr int16_t kKindDotOffsets = 9;
constexpr int16_t kKindTieAlters = 13;

}  // namespace

void TENTRY::DeleteNote(int16_t index, bool deleteDetails, bool keepSelection)
{
    const int16_t count = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    if (count == 0 || index < 0 || index >= count)
        return;
    uint32_t lostFlags = 0;
    uint16_t lostFlags2 = 0;
    // Without an entry number there are no records to look up, so only the note slots and perhaps
    // the selection are changed.
    const bool stored = deleteDetails && entryNumber != 0;
    if (stored) {
        // Both calls must come before the shift below, while `index` still refers to the note
        // being deleted.
        ClearNoteEnharmonicAllParts(index);
        DeleteNoteDetailsByFlags(entryNumber, GetNoteId(notes[index]), flags, flags2, &lostFlags, &lostFlags2);
    }
    const bool moveSelection = keepSelection && IsSelectedEntry();
    // Goes upwards so that each note, and its selection bit, is read before being overwritten:
    // deleting 1 of four notes moves 2 to 1, then 3 to 2.
    for (int16_t i = index + 1; i < count; ++i) {
        MoveNote(int16_t(i - 1), i);
        if (moveSelection)
            SelectNote(int16_t(i - 1), IsNoteSelected(i));
    }
    // Must precede SetNoteCount, because SelectNote ignores an index that is no longer below
    // noteCount.
    if (moveSelection)
        SelectNote(int16_t(count - 1), false);
    SetNoteCount(int16_t(count - 1));
    if (!stored)
        return;
    // A flag goes only if the deletion reported it as lost and no record of its kind remains for
    // the entry's other notes.
    const auto clearUnless = [&](uint32_t flag, bool kept) {
        if ((lostFlags & flag) && !kept)
            flags &= ~flag;
    };
    clearUnless(kEntryHasNoteDetails, EntryHasDetailsOfKind(kDetailKindNoteDetails, entryNumber));
    // Two kinds of record share this flag, so both must be gone.
    clearUnless(kEntryHasDotOrTieAlters, EntryHasDetailsOfKind(kKindDotOffsets, entryNumber) ||
                                      EntryHasDetailsOfKind(kKindTieAlters, entryNumber));
    clearUnless(kEntryHasCrossStaffNotes, EntryHasDetailsOfKind(kDetailKindCrossStaff, entryNumber));
    clearUnless(kEntryHasPerformanceData, EntryHasDetailsOfKind(kKindPerformance, entryNumber));
    if ((lostFlags2 & kEntryFlags2HasEntryMarks) && !EntryHasDetailsOfKind(kDetailKindEntryMarks, entryNumber))
        flags2 = uint16_t(flags2 & ~kEntryFlags2HasEntryMarks);
}

void TENTRY::MakeRest()
{
    if (flags & kEntryIsNote) {
        // Needs the notes still counted. MakeRest itself leaves the notes and noteCount in place;
        // ConvertToRest reduces them afterwards.
        for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
            ClearNoteEnharmonicAllParts(i);
    }
    flags &= ~kEntryIsNote;
}

void TENTRY::ConvertToRest()
{
    if (!(flags & kEntryIsNote))
        return;
    MakeRest();
    if (flags & kEntryLaunchesVoice2) {
        // A placeholder note keeps the link to the voice-2 run.
        SetNoteCount(1);
        notes[0].noteWord = (notes[0].noteWord & ~kNoteIdMask) | (uint32_t(kRestNoteId) << 16);
    } else {
        flags |= kEntryRestAtLayerPosition;
        SetNoteCount(0);
    }
}

void TENTRY::LoadCarriedDetails(const TENTRY& source)
{
    // A source with an entry number has its details read from the records; for one without, the
    // details it carries in memory are copied.
    if (source.entryNumber != 0) {
        if (!EnsureCarriedDetails())
            return;
        const int16_t count = int16_t(std::min<int32_t>(noteCount, GetCarriedDetailCapacity()));
        for (int16_t i = 0; i < count; ++i) {
            CarriedNoteDetail& item = carriedDetails[i];
            // Emptied first, so that a note without records does not keep values from an earlier
            // load.
            item = CarriedNoteDetail();
            if (!(flags & kEntryHasNoteDetails))
                continue;
            // The records are searched under the source's entry number but with this entry's note
            // ids, so the notes must still have the ids they had in the source.
            const uint16_t noteId = uint16_t(GetNoteId(notes[i]));
            PercNoteCode code;
            if (code.Load(source.entryNumber, noteId) >= 0) {
                item.hasPercussionCode = 1;
                item.percussionCode = int16_t(code.noteType);
            }
            TABALTER tab;
            if (tab.Find(source.entryNumber, int16_t(noteId)) >= 0)
                item.tabValue = tab.string;
            NOTEALTER alter;
            if (alter.FindForNote(source.entryNumber, noteId) >= 0) {
                DetailRecord20 record;  // the item's copy lies unaligned
                alter.CopyTo(&record);
                item.alteration = record;
            }
        }
        return;
    }
    if (!source.carriedDetails)
        return;
    if (!carriedDetails && !EnsureCarriedDetails())
        return;
    // The smallest of the three limits keeps the loop inside both buffers and within this entry's
    // notes.
    const int32_t count =
        std::min({int32_t(noteCount), GetCarriedDetailCapacity(), source.GetCarriedDetailCapacity()});
    for (int32_t i = 0; i < count; ++i)
        carriedDetails[i] = source.carriedDetails[i];
}
