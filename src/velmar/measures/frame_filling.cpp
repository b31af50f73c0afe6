#include "velmar/measures/frame_filling.h"

#include <algorithm>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/legaldur.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/timesig.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/pitch_words.h"
#include "velmar/records/tablature_alter.h"

void PadWithRests(LTGRAF& frame, int32_t total, int16_t clef, uint16_t mark, int32_t index)
{
    frame.CalcElapsedAndDurations(0);
    int32_t at = index == kPadAppend ? frame.GetEntryCount() : index;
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

// The per-note records the entry carried over from its source: percussion
// note codes and tablature strings, under the entry's own note ids.
void WriteCarriedDetails(const TENTRY& entry)
{
    if (!entry.carriedDetails)
        return;
    for (int16_t n = 0; n < entry.noteCount && n < entry.GetCarriedDetailCapacity() && n < kMaxEntryNotes; ++n) {
        const CarriedNoteDetail& carried = entry.carriedDetails[n];
        const uint16_t noteId = uint16_t((entry.notes[n].noteWord & kNoteIdMask) >> 16);
        if (noteId == 0)
            continue;
        if (carried.hasPercussionCode) {
            PercNoteCode code(noteId);
            code.noteType = uint16_t(carried.percussionCode);
            SavePercNoteCodeForNote(code, entry.entryNumber, noteId);
        }
        if (uint16_t(carried.tabValue) != 0x8000) {
            TABALTER tab;
            tab.noteId = int16_t(noteId);
            tab.string = carried.tabValue;
            tab.Save(entry.entryNumber);
        }
    }
}

}  // namespace

void CopySplitSourceDetails(LTGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (entry.splitSource == 0)
            continue;
        if (entry.entryNumber != 0) {
            for (const EntryDetailKind* kind = GetEntryDetailKinds(); kind->entryFlagMask || kind->flags2Mask;
                 ++kind) {
                // Tuplets belong to the split itself.
                if (kind == GetEntryDetailKinds() + kDetailKindTuplets)
                    continue;
                if (!(entry.flags & kind->entryFlagMask) && !(entry.flags2 & kind->flags2Mask))
                    continue;
                for (uint16_t tag : kind->tags) {
                    if (tag == 0)
                        break;
                    CopyEntryDetails(tag, entry.splitSource, entry.entryNumber);
                }
            }
            WriteCarriedDetails(entry);
        }
        entry.splitSource = 0;
    }
}

void RebuildScratchStaffFrames(int16_t a, int16_t b)
{
    const int16_t count = GetMeasSpecCount();
    if (count <= 0)
        return;
    const int16_t first = std::clamp<int16_t>(std::min(a, b), 1, count);
    const int16_t last = std::clamp<int16_t>(std::max(a, b), 1, count);
    const bool percussion = IsPercussionStaffMode();
    SetPercussionStaffMode(false);
    for (int16_t m = first; m <= last; ++m) {
        GFHOLD holder;
        if (!holder.Load(kPlaceholderStaff, uint16_t(m))) {
            holder = GFHOLD();
            holder.clef = 0;
            holder.Save(kPlaceholderStaff, uint16_t(m));
        }
        TGRAF frame;
        frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0);
        MSPEC spec;
        spec.Load(m);
        TIMESIG timeSig;
        spec.GetTimeSig(&timeSig);
        const int32_t beats = timeSig.beats > 0 ? timeSig.beats : 1;
        if (!frame.SetEntryCount(beats))
            break;
        for (int32_t j = 0; j < beats; ++j) {
            TENTRY& entry = *frame.GetEntry(j);
            entry.flags = (entry.flags | kEntryValid | kEntryIsNote) & ~kEntryCopiedToPieces;
            const int32_t start = timeSig.GetVduOfBeat(j);
            entry.notatedDuration = int16_t(timeSig.GetVduOfBeat(j + 1) - start);
            entry.actualDuration = entry.notatedDuration;
            entry.elapsed = start;
            entry.SetNoteCount(1);
            entry.notes[0].pitchWord = DisplacementToPitchWord(-4, 0);
            entry.notes[0].noteWord = kNoteInUse;
        }
        SaveTGF(&frame, int16_t(kPlaceholderStaff), m, 0, &holder, 0, false, false, 3);
    }
    SetPercussionStaffMode(percussion);
}
