/*
 * Walks the region by measure, staff, shown layer and entry, and applies each chosen row of the
 * kind table to the entries it concerns. The loaded frame only selects entries; flags are changed
 * in the stored entry, which is loaded afresh for each row so that several rows add up. Because
 * some kinds share a flag bit, what must survive is settled before any flag is cleared, and the
 * detail records are deleted last.
 */
#include "velmar/entry/clear_entry_details.h"

#include "velmar/db/database_class_mgr.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr int32_t kWholeMeasureEnd = 0x7FFFFFFF;
constexpr uint32_t kNoteDetailRowMask = 0x400000;
constexpr uint32_t kDotAndTieRowMask = 0x1000;
constexpr uint32_t kBeamAndStemRowMask = 0x80;
constexpr uint16_t kTieAlterTags[2] = {1071, 1070};
constexpr uint16_t kPercNoteCodeTag = 1105;
// Stem and beam settings of the entry flag word, and the note word's.
constexpr uint32_t kBeamAndStemNoteBit = 0x2000000;

bool HasTieAlterations(int32_t entryNumber)
{
    return EntryDetailRecordExists(kTieAlterTags[0], entryNumber, 0) ||
           EntryDetailRecordExists(kTieAlterTags[1], entryNumber, 0);
}

// The note alterations of the entry's notes: an enharmonic one is reduced to
// the defaults plus its enharmonic bit, the others deleted. True when one
// was kept.
bool ReduceNoteAlterations(const TENTRY& entry)
{
    bool kept = false;
    for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
        const uint16_t noteId = uint16_t(GetNoteId(entry.notes[n]));
        NOTEALTER alteration;
        // A negative answer means the note has no alteration of its own.
        if (alteration.FindForNote(entry.entryNumber, noteId) < 0)
            continue;
        if (alteration.flag & kNoteAlterEnharmonic) {
            // The defaults come first and the bit after them, so that resetting the record cannot
            // wipe it.
            alteration.SetDefaultForNote(noteId);
            alteration.flag |= kNoteAlterEnharmonic;
            alteration.SaveForNote(entry.entryNumber, false);
            kept = true;
        } else {
            NOTEALTER::DeleteForNote(entry.entryNumber, noteId);
        }
    }
    return kept;
}

void ClearKindFromEntry(const TENTRY& entry, const EntryDetailKind& row)
{
    ENTRYREC stored;
    if (!LoadEntry(entry.entryNumber, &stored))
        return;
    bool keep = false;
    const bool noteDetails = row.entryFlagMask == kNoteDetailRowMask;
    if (noteDetails) {
        keep = PercNoteCodeExists(entry.entryNumber);
        // Called even when a percussion note code has already set keep, because the call itself
        // deletes or reduces the alterations.
        if (ReduceNoteAlterations(entry))
            keep = true;
    }

    bool clearMasks = true;
    // This runs before the row's own records are deleted, so each branch asks only about the other
    // kind: clearing dot offsets from an entry that also has a tie alteration leaves the flag set.
    if (row.entryFlagMask == kDotAndTieRowMask) {
        // Dot offsets and tie alterations share one flag: it goes only with
        // the last of the two.
        if (row.tags[0] == kDotOffsetTag)
            clearMasks = !HasTieAlterations(entry.entryNumber);
        else
            clearMasks = !EntryDetailRecordExists(kDotOffsetTag, entry.entryNumber, 0);
    } else if (noteDetails) {
        // One flag stands for note alterations and percussion note codes alike, so it stays while
        // either is kept.
        clearMasks = !keep;
    }
    if (clearMasks) {
        stored.flags &= ~row.entryFlagMask;
        stored.flags2 &= uint16_t(~row.flags2Mask);
    }
    // Beam and stem settings also sit in the note words, so clearing the entry's flags alone would
    // leave them behind on the notes.
    if (row.entryFlagMask & kBeamAndStemRowMask) {
        stored.flags &= ~kEntryStemBits;
        for (int16_t n = 0; n < stored.noteCount && n < kMaxEntryNotes; ++n)
            stored.notes[n].noteWord &= ~kBeamAndStemNoteBit;
    }
    SaveEntry(&stored);

    // The tag list ends at its first 0 or when all slots are used.
    for (int32_t t = 0; t < kEntryDetailKindTagSlots && row.tags[t] != 0; ++t) {
        const uint16_t tag = row.tags[t];
        // An entry mark refers to a shape by number, so this tag goes through the smart-shape
        // deletion and not through a plain removal of records.
        if (tag == kSmartShapeEntMarkTag)
            DeleteNoteSmartShapes(entry.entryNumber, 0);
        else if (tag == kNoteAlterationTag || tag == kPercNoteCodeTag) {
            // When keep is set, the reduced alterations and the percussion codes must outlive this
            // loop; unwanted alterations were already removed note by note.
            if (!keep)
                DeleteEntryDetailRecords(tag, entry.entryNumber, 0, 0x7FFF);
        } else {
            DeleteEntryDetailRecords(tag, entry.entryNumber, 0, 0x7FFF);
        }
    }
}

// Beam and stem rows apply to every entry, because the note words they clear are not covered by
// the two flag tests.
bool RowApplies(const TENTRY& entry, const EntryDetailKind& row)
{
    return (entry.flags & row.entryFlagMask) != 0 || (entry.flags2 & row.flags2Mask) != 0 ||
           (row.entryFlagMask & kBeamAndStemRowMask) != 0;
}

}  // namespace

void ClearEntryDetailsInRegion(const EREGION& region, const EntryDetailKind* kinds)
{
    if (!kinds)
        return;
    TGRAF frame;
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        int32_t from = 0;
        int32_t to = 0;
        RegionSpanInMeasure(region, measure, kWholeMeasureEnd, &from, &to);
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                if (!IsLayerShown(layer, nullptr) || !LoadLayerFrameForEdit(frame, staff, measure, layer))
                    continue;
                for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                    const TENTRY& entry = *frame.GetEntry(i);
                    // The first entry without the valid bit ends the layer.
                    if (!(entry.flags & kEntryValid))
                        break;
                    // Both ends are inclusive: an entry that starts exactly at the end of the span
                    // is cleared too.
                    if (entry.elapsed < from || entry.elapsed > to)
                        continue;
                    // A row with just one mask set is still a row; only two zero masks end the
                    // table.
                    for (const EntryDetailKind* row = kinds; row->entryFlagMask != 0 || row->flags2Mask != 0;
                         ++row) {
                        if (RowApplies(entry, *row))
                            ClearKindFromEntry(entry, *row);
                    }
                }
            }
            return true;
        });
        // The callback always returns true, so a false result comes from the staff walk itself,
        // and the remaining measures are skipped.
        if (!hasSlots)
            return;
    }
}
