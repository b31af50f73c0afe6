/*
 * Applies a MIDI edit operation to the start, stop and velocity offsets kept in the performance
 * data of notes. The layer function loads a frame, picks the entries within the bounds, classifies
 * their beats for accents and, in window mode, finds their selection items. The entry function
 * then loads or creates a record per note, has the new values computed in 32 bits, and stores or
 * deletes the record. Records are written note by note, while entry flags and note ids change only
 * in the frame, which therefore has to be saved after the last entry.
 */
#include "stv/midifile/midi_edit_notes.h"

#include <algorithm>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_edit.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/entry_packets.h"
#include "velmar/entry/performance_data.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/selection_list.h"

namespace {


int32_t Round(double value)
{
    return RoundHalfAwayToInt32(value);
}

// The ramp's term at time t: (second - first) x t / D, or the whole rise
// when the ramp has no length.
int32_t RampTerm(const MidiEditSpec& spec, int32_t t)
{
    const int32_t rise = spec.second - spec.first;
    // With first 20, second 80 and a duration of 4096, t = 1024 gives 60 x 1024 / 4096 = 15. The
    // product is formed in double so that long spans can't overflow, and t is not limited to the
    // duration.
    return spec.spanDuration == 0 ? rise : Round(double(rise) * t / spec.spanDuration);
}

// For accents the three value fields hold one amount per metric class. Callers test the class
// against the selector first, so the 0 for an unknown class is not applied as a percentage.
int32_t AccentAmount(const MidiEditSpec& spec, int32_t metricClass)
{
    switch (metricClass) {
    case kMidiClassFirstBeat:
        return spec.first;
    case kMidiClassOtherBeat:
        return spec.second;
    case kMidiClassBeatPart:
        return spec.step;
    default:
        return 0;
    }
}

// The start, end and velocity offsets, widened to 32 bits so that sums and products are limited
// only once, when written back to the record.
struct NoteValues {
    int32_t S, E, V;
};

// Computes new offsets without touching any record. The start offset counts from the entry's
// position and the end offset from its notated end; spanOffset plus the position is the time since
// the selection began.
void ApplyToNote(const MidiEditSpec& spec, const TENTRY& entry, NoteValues& n, int32_t startClass,
                 int32_t beat, int32_t endClass)
{
    const int16_t sel = spec.selector;
    const int32_t O = spec.spanOffset, P = entry.elapsed, L = entry.actualDuration;
    const int32_t base = BaseKeyVelocity;
    switch (spec.op) {
    case MidiEditOp::Set:
        if (sel & kMidiSelectStart)
            n.S = spec.first;
        if (sel & kMidiSelectStop)
            n.E = spec.second;
        if (sel & kMidiSelectVelocity)
            n.V = spec.first;
        break;
    case MidiEditOp::Ramp:
        if (sel & kMidiSelectStart)
            n.S = spec.first + RampTerm(spec, O + P);
        // The stop is ramped at the entry's end, not its start, so a long note's two ends can get
        // different values.
        if (sel & kMidiSelectStop)
            n.E = spec.first + RampTerm(spec, O + P + L);
        if (sel & kMidiSelectVelocity) {
            if (spec.mode == 0) {
                n.V = spec.first + RampTerm(spec, O + P);
            } else {
                // In change mode the ramp yields a percentage of the whole key velocity, taken at
                // the played start, which is the new one if the start was ramped too. With a base
                // of 64, offset 0 and 150 percent, the result is 96 - 64 = 32.
                const int32_t pct = spec.first + RampTerm(spec, O + P + n.S);
                n.V = Round(double(n.V + base) * pct / 100) - base;
            }
        }
        break;
    case MidiEditOp::Add:
        if (sel & kMidiSelectStart)
            n.S += spec.first;
        if (sel & kMidiSelectStop)
            n.E += spec.first;
        if (sel & kMidiSelectVelocity)
            n.V += spec.first;
        break;
    case MidiEditOp::Scale:
        if (sel & kMidiSelectStart) {
            // Scales the sounding length by moving the end alone. For a length of 1024 without
            // offsets, 5000 (50 percent) gives 512 - 1024, an end offset of -512.
            const int32_t played = n.E + L - n.S;
            n.E = n.E + Round(double(played) * spec.percentage / 10000) - played;
        }
        if (sel & kMidiSelectVelocity)
            n.V = Round(double(n.V + base) * spec.percentage / 10000) - base;
        break;
    case MidiEditOp::Limit: {
        // The upper limit is raised to the lower one if need be, because std::clamp requires low
        // <= high.
        const int32_t low = spec.first, high = std::max(spec.first, spec.second);
        if (sel & kMidiSelectStart) {
            n.S = std::clamp(n.S, low, high);
            n.E = std::clamp(n.E, low, high);
        }
        if (sel & kMidiSelectVelocity)
            n.V = std::clamp(n.V, low, high);
        break;
    }
    case MidiEditOp::BeatAccent:
        if (sel & kMidiSelectStart) {
            // The selector carries the metric classes to edit as well as the data kinds, so a
            // start or stop in an unselected class stays as it is.
            if (sel & startClass) {
                const int32_t a = AccentAmount(spec, startClass);
                // Percentage mode replaces the old offset with a shift derived from the beat: 110
                // percent of a 1024 beat is 1126, so the offset becomes 102.
                n.S = spec.mode == 0 ? n.S + a : Round(double(beat) * a / 100) - beat;
            }
            if (sel & endClass) {
                const int32_t a = AccentAmount(spec, endClass);
                n.E = spec.mode == 0 ? n.E + a : Round(double(beat) * a / 100) - beat;
            }
        }
        if ((sel & kMidiSelectVelocity) && (sel & startClass)) {
            const int32_t a = AccentAmount(spec, startClass);
            n.V = spec.mode == 0 ? n.V + a : Round(double(n.V + base) * a / 100) - base;
        }
        break;
    case MidiEditOp::Randomize:
        // Each selected value gets its own draw, so start and stop move independently and the
        // note's length varies as well.
        if (sel & kMidiSelectStart)
            n.S += RandomInRange(int16_t(-spec.first), spec.first);
        if (sel & kMidiSelectStop)
            n.E += RandomInRange(int16_t(-spec.second), spec.second);
        if (sel & kMidiSelectVelocity)
            n.V += RandomInRange(int16_t(-spec.first), spec.first);
        break;
    default:
        break;
    }
}

// Searches the half-open range from firstItem to endItem and gives -1 when nothing fits. An empty
// item ends the search early, as it marks the end of the list.
int32_t FindNoteItemWhere(int32_t entryNumber, int16_t noteId, int32_t firstItem, int32_t endItem, bool marked)
{
    for (int32_t i = std::max(firstItem, 0); i < endItem; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            return -1;
        if (item->GetKey() != uint32_t(entryNumber))
            continue;
        const auto* stuff = dynamic_cast<const NoteSelectStuff*>(item->GetAuxData());
        if (!stuff || stuff->GetNoteIndex() != noteId)
            continue;
        if (marked && !item->marked)
            continue;
        return i;
    }
    return -1;
}

// The run of the entry's items after the measure's item: first and end,
// false when the entry has none.
bool FindEntryItems(int32_t selectionIndex, int32_t entryNumber, int32_t* first, int32_t* end)
{
    int32_t i = selectionIndex;
    const SELECTIONS* at = GetSelectionAt(i);
    if (!at)
        return false;
    // The index may point at the measure's own item, which must be stepped over, since an item of
    // that kind ends the search below as the start of the next measure.
    if (at->itemKind == kMeasureItemKind)
        ++i;
    for (;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0 || item->itemKind == kMeasureItemKind)
            return false;
        if (item->GetKey() == uint32_t(entryNumber))
            break;
    }
    *first = i;
    // The run ends at the first item with another key, so it relies on an entry's items lying next
    // to each other.
    for (;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0 || item->GetKey() != uint32_t(entryNumber))
            break;
    }
    *end = i;
    return true;
}

}  // namespace

int32_t FindNoteItem(int32_t entryNumber, int16_t noteId, int32_t firstItem, int32_t endItem)
{
    return FindNoteItemWhere(entryNumber, noteId, firstItem, endItem, false);
}

int32_t FindMarkedNoteItem(int32_t entryNumber, int16_t noteId, int32_t firstItem, int32_t endItem)
{
    return FindNoteItemWhere(entryNumber, noteId, firstItem, endItem, true);
}

void EditEntryPerformanceData(MidiEditSpec& spec, bool regionMode, TGRAF& frame, TENTRY& entry,
                              int32_t startClass, int32_t startBeatDuration, int32_t endClass, int32_t firstItem,
                              int32_t endItem)
{
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        // Performance data is tied to a note by its id, so a note without one must get it before
        // any lookup.
        if (GetNoteId(entry.notes[i]) == 0) {
            const KeySpec key(int16_t(frame.staff), int16_t(frame.measure));
            frame.AssignNoteIds(true, &key);
        }
        const int16_t noteId = GetNoteId(entry.notes[i]);
        if (!regionMode) {
            const int32_t at = FindNoteItem(entry.entryNumber, noteId, firstItem, endItem);
            if (at >= 0) {
                // The selection item holds its own copy of the note, refreshed here even if the
                // item isn't marked; the marked test that decides on editing follows.
                NoteSelectStuff stuff;
                SELECTIONS* item = GetSelectionAt(at);
                if (item->CopyAuxDataTo(stuff)) {
                    stuff.note = entry.notes[i];
                    item->SetAuxData(stuff);
                }
            }
            if (FindMarkedNoteItem(entry.entryNumber, noteId, firstItem, endItem) < 0)
                continue;
        }
        PerformanceData record;
        int16_t incident = FindNotePerformanceData(&record, entry.entryNumber, noteId);
        if (incident < 0) {
            if (entry.entryNumber == 0)
                continue;
            PerformanceData fresh;
            fresh.noteId = noteId;
            if (SavePerformanceData(&fresh, entry.entryNumber, kPerformanceDataNewIncident) < 0)
                continue;
            // The new record is read back so that the edit works on the stored record and its
            // incident, as for a note that already had one.
            incident = FindNotePerformanceData(&record, entry.entryNumber, noteId);
            if (incident < 0)
                continue;
        }
        entry.flags |= kEntryHasPerformanceData;
        NoteValues n{record.startOffset, record.endOffset, record.velocityOffset};
        ApplyToNote(spec, entry, n, startClass, startBeatDuration, endClass);
        record.startOffset = ClampToInt16(n.S);
        record.endOffset = ClampToInt16(n.E);
        record.velocityOffset = ClampToInt16(n.V);
        // A record with all offsets zero is deleted, including one just created above. The key
        // offset is not edited here but still keeps a record alive, and the entry's flag is
        // cleared only when none of its notes has data left.
        if (record.startOffset != 0 || record.endOffset != 0 || record.keyOffset != 0 || record.velocityOffset != 0) {
            SavePerformanceData(&record, entry.entryNumber, incident);
        } else {
            DeletePerformanceData(entry.entryNumber, incident);
            if (!EntryHasPerformanceData(entry.entryNumber))
                entry.flags &= ~uint32_t(kEntryHasPerformanceData);
        }
    }
}

void EditLayerPerformanceData(MidiEditSpec& spec, bool regionMode, int16_t staff, int16_t measure,
                              int32_t startBound, int32_t endBound, int16_t layer, int32_t selectionIndex,
                              const TIMESIG& timeSig)
{
    if (spec.type != 1060)
        return;
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
        return;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        // Entries are chosen by their notated start, with both bounds included; played offsets
        // play no part.
        if ((entry.flags & kEntryValid) == 0 || entry.elapsed < startBound || entry.elapsed > endBound)
            continue;
        int32_t startClass = 0, beat = 0, endClass = 0;
        // Only accents need the metric classes. The beat length is taken at the entry's start and
        // serves its end as well.
        if (spec.op == MidiEditOp::BeatAccent) {
            startClass = ClassifyBeatPosition(entry.elapsed, timeSig, &beat, nullptr);
            endClass = ClassifyBeatPosition(entry.elapsed + entry.actualDuration, timeSig, nullptr, nullptr);
        }
        int32_t first = 0, end = 0;
        // In window mode an entry without selection items is skipped; in region mode the item
        // range stays 0, 0 and is not consulted.
        if (!regionMode && !FindEntryItems(selectionIndex, entry.entryNumber, &first, &end))
            continue;
        EditEntryPerformanceData(spec, regionMode, frame, entry, startClass, beat, endClass, first, end);
    }
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}
