// Tuplets from the beat grid: the beats whose cells cannot be written
// plainly (divisions differ from notated divisions) get a tuplet on their
// first entry, and the entries inside them written durations in cells.
#include <climits>

#include "velmar/db/record_access_entry.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/entry/layer_frame.h"

namespace {

bool EntryIsValid(const TENTRY& entry) { return (entry.flags & kEntryValid) != 0; }

// Every used note of the entry carries the tie flag (an entry without notes
// does not).
bool EveryNoteHas(const TENTRY& entry, uint32_t flag)
{
    bool any = false;
    for (int32_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        const uint32_t word = entry.notes[i].noteWord;
        if (!(word & kNoteInUse))
            continue;
        if (!(word & flag))
            return false;
        any = true;
    }
    return any;
}

}  // namespace

void SetTupletDisplayDurations(TENTRY* entries, int32_t count)
{
    if (!entries || !GridBeats() || !GridChops())
        return;
    for (int32_t i = 0; i < count; ++i) {
        TENTRY& entry = entries[i];
        if (!EntryIsValid(entry))
            continue;
        const int32_t start = entry.elapsed;
        const int32_t end = start + entry.actualDuration;
        const FQ_BEATS& beat = BeatCellAt(start);
        if (!IsTupletBeat(beat))
            continue;
        const FQ_CHOP& a = ChopCellAtPoint(start);
        const FQ_CHOP& b = ChopCellAtPoint(end);
        const bool endsInOtherBeat = &BeatCellAt(end) != &beat;
        if (endsInOtherBeat || b.index < a.index) {
            // Runs to the end of its beat: the cells left in the beat.
            if (a.index != 0)
                entry.notatedDuration = int16_t((beat.divisions - a.index) * beat.divisionUnit);
        } else if (b.index != a.index) {
            entry.notatedDuration = int16_t((b.index - a.index) * beat.divisionUnit);
        }
    }
}

bool MergeTripletPair(TGRAF& frame, int32_t d, const FQ_BEATS& cell)
{
    const FQ_BEATS* beats = GridBeats();
    if (!beats || cell.beatStart == INT_MAX)
        return false;
    const FQ_BEATS& next = (&cell)[1];
    if (cell.divisions != 3 || cell.notatedDivisions != 2 || next.divisions != 3 || next.notatedDivisions != 2 ||
        cell.divisionUnit != next.divisionUnit)
        return false;
    // The four entries from d must exist before the end entry.
    if (d < 0 || d + 4 > frame.GetEntryCount())
        return false;
    const int32_t u = cell.divisionUnit;
    const int32_t written[4] = {2 * u, u, u, 2 * u};
    for (int32_t k = 0; k < 4; ++k) {
        const TENTRY* entry = frame.GetEntry(d + k);
        if (!EntryIsValid(*entry) || (entry->flags & kEntryInVoice2) || entry->notatedDuration != written[k])
            return false;
    }
    TENTRY& tiedForward = *frame.GetEntry(d + 1);
    const TENTRY& tiedFrom = *frame.GetEntry(d + 2);
    if (!EveryNoteHas(tiedForward, kNoteTieStart) || !EveryNoteHas(tiedFrom, kNoteTieEnd))
        return false;

    for (int32_t i = 0; i < tiedForward.noteCount && i < kMaxEntryNotes; ++i)
        tiedForward.notes[i].noteWord &= ~kNoteTieStart;
    tiedForward.actualDuration += tiedFrom.actualDuration;
    // The records made into later entries keep pointing at them.
    const int32_t records = MainCptrList.CountRecords();
    int32_t first = records;
    for (int32_t r = 0; r < records; ++r) {
        if (MainCptrList.At(r)->entryIndex == d + 2) {
            first = r;
            break;
        }
    }
    for (int32_t r = first; r < records; ++r)
        --MainCptrList.At(r)->entryIndex;
    frame.DeleteEntry(d + 2, true, true, false);
    TENTRY& merged = *frame.GetEntry(d + 1);
    merged.notatedDuration = int16_t(merged.notatedDuration * 2);
    return true;
}

void CreateTupletForBeat(const FQ_BEATS& cell, TGRAF& frame, int32_t index, int32_t /*middleLine*/,
                         int16_t /*staff*/, int16_t /*measure*/)
{
    if (GetQuantizeSettings().fqMode == 0 || index < 0 || index >= frame.GetEntryCount())
        return;
    TENTRY& entry = *frame.GetEntry(index);
    if (entry.entryNumber == 0) {
        entry.entryNumber = CreateEntry();
        if (entry.entryNumber == 0)
            return;
    }
    entry.flags |= kEntryStartsTuplet;
    // The program's default tuplet definition keeps its own placement (its
    // flag word has 0x4000), so no vertical offset is computed from the
    // notes here; only the ratio is the beat's.
    TupletDef def;
    def.tupNum = cell.divisions;
    def.tupSymDur = cell.divisionUnit;
    def.refNum = cell.notatedDivisions;
    def.refDur = cell.divisionUnit;
    def.CreateForEntry(entry.entryNumber);
}

void BuildTuplets(TGRAF& frame, int16_t /*clef*/, int16_t staff, int16_t measure)
{
    FQ_BEATS* beats = GridBeats();
    if (!beats || !GridChops())
        return;
    SetTupletDisplayDurations(frame.GetEntry(0), frame.GetEntryCount());
    // Without the staff's clef positions the middle line is the reference line.
    const int32_t middleLine = 0;
    for (int32_t k = 0; k < kGridBeatCells && beats[k].beatStart != INT_MAX; ++k) {
        const FQ_BEATS& cell = beats[k];
        if (!IsTupletBeat(cell) || cell.beatLength == INT_MAX)
            continue;
        const int16_t index = frame.FindEntryNearVdu(cell.beatStart, false);
        if (index < 0)
            continue;
        const TENTRY& entry = *frame.GetEntry(index);
        const int64_t end = int64_t(entry.elapsed) + entry.actualDuration;
        if (end > int64_t(cell.beatStart) + cell.beatLength)
            continue;
        if (MergeTripletPair(frame, index, cell)) {
            FQ_BEATS both = cell;
            both.beatLength = cell.beatLength + beats[k + 1].beatLength;
            both.divisionUnit = int16_t(cell.divisionUnit * 2);
            CreateTupletForBeat(both, frame, index, middleLine, staff, measure);
            continue;
        }
        CreateTupletForBeat(cell, frame, index, middleLine, staff, measure);
        if (!(frame.GetEntry(index)->flags & kEntryLaunchesVoice2))
            continue;
        const int32_t position = frame.GetEntry(index)->elapsed;
        for (int32_t i = index + 1; i < frame.GetEntryCount(); ++i) {
            const TENTRY& other = *frame.GetEntry(i);
            if ((other.flags & kEntryInVoice2) && other.elapsed == position && !(other.flags & kEntryGraceNote)) {
                CreateTupletForBeat(cell, frame, i, middleLine, staff, measure);
                break;
            }
        }
    }
}
