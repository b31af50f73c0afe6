// Copying one view's MIDI data of a region to another place of the score.
#include <algorithm>

#include "stv/midifile/midi_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/tempo_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/entry/performance_data.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_point.h"

namespace {

// An entry of one voice or kind never stands in for another at the same position: these two flags
// must agree as well as the elapsed time.
constexpr uint32_t kMatchFlags = kEntryGraceNote | kEntryInVoice2;

// Both ends count, so an event or entry exactly on the region's end is still copied.
bool InBounds(int32_t position, int32_t low, int32_t high)
{
    return position >= low && position <= high;
}

// Which of the entries at its place, with its grace and voice flags, the
// entry is: 0 for the first.
int16_t RankAtPosition(const TGRAF& frame, int32_t index)
{
    const TENTRY& entry = *frame.GetEntry(index);
    int16_t rank = 0;
    // Counting stops before the entry itself, so the third of three like entries at 1024 gets rank
    // 2. The target frame is searched with the same rank, which pairs stacked entries in order.
    for (int32_t i = 0; i < index; ++i) {
        const TENTRY& other = *frame.GetEntry(i);
        if ((other.flags & kEntryValid) && other.elapsed == entry.elapsed &&
            (other.flags & kMatchFlags) == (entry.flags & kMatchFlags))
            ++rank;
    }
    return rank;
}

// Pairs each source entry that has performance data with the target entry of the same position,
// flags and rank, then writes the selected offsets to that entry's notes. Source entries without a
// counterpart are passed over; no notes are created.
void CopyLayerPerformanceData(const MidiEditSpec& spec, int16_t fromStaff, int16_t fromMeasure, int16_t toStaff,
                              int16_t toMeasure, int16_t layer, int32_t low, int32_t high)
{
    TGRAF source, target;
    if (!source.LoadLayer(uint16_t(fromStaff), uint16_t(fromMeasure), layer) ||
        !target.LoadLayer(uint16_t(toStaff), uint16_t(toMeasure), layer))
        return;
    bool changed = false;
    for (int32_t i = 0; i < source.GetEntryCount(); ++i) {
        const TENTRY& from = *source.GetEntry(i);
        if (!(from.flags & kEntryValid) || !(from.flags & kEntryHasPerformanceData) ||
            !InBounds(from.elapsed, low, high))
            continue;
        TENTRY* to = target.FindEntryAt(from.elapsed, (from.flags & kEntryInVoice2) != 0,
                                        (from.flags & kEntryGraceNote) != 0, RankAtPosition(source, i));
        if (!to || to->entryNumber == 0)
            continue;
        // The source record is sought by the target note's id, then by a running id, then by id 1,
        // and a default record stands in when all three miss. The running id moves on only when
        // its own lookup succeeds, and wraps within 1 to 32: 32 % 32 + 1 gives 1.
        int16_t runningId = 1;
        for (int16_t n = 0; n < to->noteCount && n < kMaxEntryNotes; ++n) {
            const int16_t noteId = GetNoteId(to->notes[n]);
            PerformanceData data;
            if (FindNotePerformanceData(&data, from.entryNumber, noteId) < 0) {
                if (FindNotePerformanceData(&data, from.entryNumber, runningId) >= 0)
                    runningId = int16_t(runningId % 32 + 1);
                else if (FindNotePerformanceData(&data, from.entryNumber, 1) < 0)
                    data = PerformanceData();
            }
            // The target's own record is loaded first so that the fields the selector leaves out
            // keep their values.
            PerformanceData record;
            int16_t incident = FindNotePerformanceData(&record, to->entryNumber, noteId);
            if (incident < 0) {
                record = PerformanceData();
                record.noteId = noteId;
                // A note without a record needs one stored now, since the incident returned here
                // is where the copied values are saved below.
                incident = SavePerformanceData(&record, to->entryNumber, kPerformanceDataNewIncident);
                if (incident < 0)
                    continue;
            }
            to->flags |= kEntryHasPerformanceData;
            if (spec.selector & kMidiSelectStart)
                record.startOffset = data.startOffset;
            if (spec.selector & kMidiSelectStop)
                record.endOffset = data.endOffset;
            if (spec.selector & kMidiSelectVelocity)
                record.velocityOffset = data.velocityOffset;
            SavePerformanceData(&record, to->entryNumber, incident);
            changed = true;
        }
    }
    // The records are already stored note by note; saving the frame keeps the performance data
    // flag set on its entries.
    if (changed)
        SaveTGF(&target, toStaff, toMeasure, layer, nullptr, 0, false, false, 0);
}

}  // namespace

void CopyMidiData(const EREGION& source, const STVMUSICPOINT& destination, const MidiEditSpec& spec)
{
    uint16_t list = 0, destinationList = 0;
    int16_t top = 0, bottom = 0, destinationTop = 0;
    if (!source.GetCopyRanges(destination, &list, &top, &bottom, &destinationList, &destinationTop))
        return;
    // Only a copy onto the very same measure and slot is dropped; the same measure on another slot
    // goes ahead.
    if (destination.measure == source.GetStartMeas() && destinationTop == top)
        return;
    const IULIST fromList(list), toList(destinationList);
    // Measure pairs in an order that reads every source measure before a
    // copy overwrites it.
    int16_t fromMeasure = 0, toMeasure = 0;
    while (source.StepMeasuresForCopy(destination, &fromMeasure, &toMeasure)) {
        EREGION part;
        // Clipping gives the bounds within this measure, so a region that starts or ends inside a
        // measure copies just that part.
        if (!part.ClipToMeasure(source, fromMeasure))
            continue;
        const int32_t low = part.GetStartVDU(), high = part.GetEndVDU();
        // Source and destination slots advance together, also past skipped ones, so the vertical
        // spacing of the staves is kept. Staff 0 on either side ends the walk for this measure.
        for (int32_t slot = top, toSlot = destinationTop; slot <= bottom; ++slot, ++toSlot) {
            INSTUSED fromItem, toItem;
            const int16_t fromStaff = fromList.GetInstFromSlot(slot, kAnySlotKind, &fromItem);
            if (fromStaff == 0)
                break;
            if (fromItem.IsNonStaffSlot())
                continue;
            const int16_t toStaff = toList.GetInstFromSlot(toSlot, kAnySlotKind, &toItem);
            if (toStaff == 0)
                break;
            const bool tempo = spec.family == kMidiFamilyTempo &&
                               (spec.viewKind == 0 || spec.viewKind == kMidiViewTempo);
            // Tempo records are stored by measure, so they alone may go to a destination slot that
            // holds no staff.
            if (!tempo && (toStaff == kSlotWithoutStaff || toItem.IsNonStaffSlot()))
                continue;
            if (spec.family == kMidiFamilyContinuous) {
                const int16_t count = CountMidiExpressions(fromStaff, fromMeasure);
                for (int16_t i = 0; i < count; ++i) {
                    MidiEventRecord record;
                    if (!LoadMidiExpression(&record, fromStaff, fromMeasure, i))
                        break;
                    // Events keep their time within the measure, and events already in the target
                    // measure are not cleared here.
                    if (spec.Matches(record) && InBounds(record.time, low, high))
                        InsertMidiExpression(record, toStaff, toMeasure);
                }
            } else if (spec.family == kMidiFamilyNotes) {
                for (int16_t layer = 0; layer < 4; ++layer) {
                    // When only the active layer is shown, the hidden layers are left untouched.
                    if (GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                        continue;
                    CopyLayerPerformanceData(spec, fromStaff, fromMeasure, toStaff, toMeasure, layer, low, high);
                }
            } else if (spec.family == kMidiFamilyTempo && spec.type == int16_t(kTempoRecordTag)) {
                // Tempo belongs to the measure, not the staff: once is enough.
                if (slot == top) {
                    const int16_t count = TempoDef::Count(fromMeasure);
                    for (int16_t i = 0; i < count; ++i) {
                        TempoDef record;
                        if (!LoadTempoRecord(&record, fromMeasure, i))
                            break;
                        if (InBounds(record.eldur, low, high))
                            InsertTempoRecord(record, toMeasure);
                    }
                }
            }
        }
    }
    // Runs once after all measures, and also when no record matched; only the two early returns
    // above skip it.
    UpdateLyricSmartShapes(true, true, 0, false, false);
}
