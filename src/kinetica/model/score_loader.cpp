/*
 * Reads the selected region of the document into the model's note list and its staff-measure
 * cells. LoadRegionIntoModel goes through staff slots, then layers, then measures; the layer 0
 * pass fills each cell, on whose key and length the note loading relies. LoadLayer turns one
 * frame, or the lack of one, into notes, and the cell keeps the span of list indexes that came of
 * it. Metre data is worked out on the first slot and copied to the others. Loading can also change
 * the document: leftovers and marks of earlier runs are cleared, and a changed frame is saved
 * back.
 */
#include "kinetica/model/score_loader.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagUpperItems = Tag4('o', 't', 'T', 'U');
constexpr uint32_t kTagLowerItems = Tag4('o', 't', 'T', 'L');
constexpr uint32_t kTagPerformanceData = Tag4('e', 'd', 'a', 'c');
constexpr int32_t kLoadingWeight = 300;
constexpr int32_t kMaxGroups = 6;
constexpr int32_t kMaxCompositeRecords = 6;
constexpr int32_t kEmptyFrameRest = 4096;
constexpr int32_t kFractionParts = 30720;
constexpr uint8_t kCompositeBeats = 0x80;
constexpr uint8_t kCompositeUnits = 0x40;
constexpr int16_t kLastLayer = 3;

// Holds products at the 16-bit limits instead of letting them wrap: a unit of 16384 times 3 is
// 49152 and is stored as 32767.
int16_t Clamp16(int64_t v)
{
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// An item with a nonzero `groupStart` opens a new group and one with zero continues the group
// before it. An item of zeros throughout ends the list.
struct UpperItem {
    int16_t count = 0;
    int16_t fraction = 0;
    int16_t groupStart = 0;
    bool Zero() const { return count == 0 && fraction == 0 && groupStart == 0; }
};

struct LowerItem {
    int16_t unit = 0;
    int16_t groupStart = 0;
    bool Zero() const { return unit == 0 && groupStart == 0; }
};

// The first six items of a composite list; those after the last record
// read stay zero and so end the list.
void ReadUpperItems(int16_t number, UpperItem (&items)[kMaxGroups + 1])
{
    int32_t n = 0;
    for (int16_t incident = 0; incident < kMaxCompositeRecords && n < kMaxGroups; ++incident) {
        OtherKey key{number, incident, {}};
        uint8_t record[12] = {};
        uint32_t size = sizeof record;
        if (!LoadRecord(kTagUpperItems, &key, record, &size))
            break;
        // A record holds two items of three words, so three records fill the six places. The
        // seventh place of the array is never written and stays zero as an end mark.
        for (int32_t i = 0; i < 2 && n < kMaxGroups; ++i, ++n)
            items[n] = {RecordWord(record, i * 6), RecordWord(record, i * 6 + 2), RecordWord(record, i * 6 + 4)};
    }
}

void ReadLowerItems(int16_t number, LowerItem (&items)[kMaxGroups + 1])
{
    int32_t n = 0;
    for (int16_t incident = 0; incident < kMaxCompositeRecords && n < kMaxGroups; ++incident) {
        OtherKey key{number, incident, {}};
        uint8_t record[12] = {};
        uint32_t size = sizeof record;
        if (!LoadRecord(kTagLowerItems, &key, record, &size))
            break;
        // Here an item is two words, so a record holds three and two records are enough.
        for (int32_t i = 0; i < 3 && n < kMaxGroups; ++i, ++n)
            items[n] = {RecordWord(record, i * 4), RecordWord(record, i * 4 + 2)};
    }
}

// Regroups written beats into the beats that are felt, keeping the total length: 6 beats of 512
// become 2 of 1536, both 3072 long. Combinations not listed stay as written.
void ApplyCompoundRule(BeatGroup& g)
{
    const int32_t c = g.beats;
    const int32_t u = g.unit;
    const bool shortUnit = u == 128 || u == 256 || u == 512;
    if (shortUnit && (c == 3 || c == 6 || c == 9 || c == 12)) {
        g = {Clamp16(c / 3), Clamp16(int64_t(u) * 3)};
    } else if (shortUnit && (c == 2 || c == 4 || c == 8 || c == 10)) {
        g = {Clamp16(c / 2), Clamp16(int64_t(u) * 2)};
    } else if (u == 1024 && c == 6) {
        g = {2, 3072};
    } else if (u == 2048 && c == 6) {
        g = {3, 4096};
    } else if (u == 1024 && c == 8) {
        g = {4, 2048};
    } else if (u == 1024 && c == 9) {
        g = {3, 3072};
    } else if (u == 1024 && c == 12) {
        g = {4, 3072};
    }
}

// Uneven simple metres are heard in unequal groups.
void SplitUnevenMetre(BeatGroup (&groups)[kMaxGroups])
{
    // Both values are copied first because groups[0] is overwritten below. The parts add up to the
    // whole measure: 5 beats of 1024 become 3072 and 2048, and 11 become 5120, 5120 and 1024.
    const int32_t c = groups[0].beats;
    const int64_t u = groups[0].unit;
    if (c == 5) {
        groups[0] = {1, Clamp16(3 * u)};
        groups[1] = {1, Clamp16(2 * u)};
    } else if (c == 7) {
        groups[0] = {1, Clamp16(2 * u)};
        groups[1] = {1, Clamp16(2 * u)};
        groups[2] = {1, Clamp16(3 * u)};
    } else if (c > 9 && c != 12 && c % 2 == 0) {
        groups[0] = {1, Clamp16(u * c / 2)};
        groups[1] = {1, Clamp16(u * c / 2)};
    } else if (c > 9 && c != 12) {
        groups[0] = {1, Clamp16(u * (c - 1) / 2)};
        groups[1] = {1, Clamp16(u * (c - 1) / 2)};
        groups[2] = {1, Clamp16(u)};
    }
}

// Pairs unit groups with beat groups, one pair per turn, and returns how many groups were filled,
// six at most. With beats 3 and 2 over a plain unit of 512 it gives {3, 512} and {2, 512}, which
// ApplyCompoundRule later makes {1, 1536} and {1, 1024}.
int32_t BuildCompositeGroups(const uint8_t* spec, BeatGroup (&groups)[kMaxGroups])
{
    const int16_t beats = RecordWord(spec, 4);
    const int16_t unit = RecordWord(spec, 6);
    const uint8_t flags = spec[8];
    const bool compositeBeats = (flags & kCompositeBeats) != 0;
    const bool compositeUnits = (flags & kCompositeUnits) != 0;
    UpperItem upper[kMaxGroups + 1];
    LowerItem lower[kMaxGroups + 1];
    if (compositeBeats)
        ReadUpperItems(beats, upper);
    if (compositeUnits)
        ReadLowerItems(unit, lower);
    int32_t n = 0;
    int32_t ui = 0;
    int32_t li = 0;
    while (n < kMaxGroups) {
        int64_t u = unit;
        if (compositeUnits) {
            if (li >= kMaxGroups || lower[li].Zero())
                break;
            u = lower[li++].unit;
            // Items that continue the group add their units to it, so the group has one combined
            // unit.
            while (li < kMaxGroups && !lower[li].Zero() && lower[li].groupStart == 0)
                u += lower[li++].unit;
        }
        if (compositeBeats) {
            if (ui >= kMaxGroups || upper[ui].Zero())
                break;
            // The first item is taken whatever its `groupStart`, so each turn uses up at least one
            // item and the outer loop comes to an end.
            do {
                const UpperItem& item = upper[ui++];
                if (n >= kMaxGroups)
                    break;
                // A whole count takes precedence over a fraction. A fraction alone becomes one
                // beat of that share of the unit: 15360 of 30720 parts of 1024 is 512.
                if (item.count >= 1)
                    groups[n++] = {item.count, Clamp16(u)};
                else if (item.fraction >= 1)
                    groups[n++] = {1, Clamp16(int64_t(item.fraction) * u / kFractionParts)};
            } while (ui < kMaxGroups && !upper[ui].Zero() && upper[ui].groupStart == 0);
        } else {
            groups[n++] = {beats, Clamp16(u)};
            // With neither list to use up, another turn would only repeat the same group.
            if (!compositeUnits)
                break;
        }
    }
    return n;
}

// Copies the entry's values as they are at the call, so later changes to the entry do not reach
// the note. The chord size of 1 suits rests; chord notes overwrite it.
ModelNote CommonNoteFields(const stvabi::EXENTRY& e, int16_t frameIndex, int16_t measure, int16_t layer,
                           int16_t slot)
{
    ModelNote note;
    note.entryNumber = e.entnum;
    note.frameIndex = frameIndex;
    note.notatedDuration = e.dura;
    note.duration = e.actdur;
    note.position = e.elldur;
    note.entryFlags = e.ef;
    note.entryFlags2 = e.xef;
    note.measure = measure;
    note.layer = layer;
    note.staffSlot = slot;
    note.chordSize = 1;
    return note;
}

// The rest that stands for a layer without entries.
void AppendStandInRest(InterpretationModel& model, int32_t length, int16_t measure, int16_t layer, int16_t slot)
{
    ModelNote rest;
    rest.chordSize = 1;
    rest.notatedDuration = length;
    rest.duration = length;
    rest.measure = measure;
    rest.layer = layer;
    rest.staffSlot = slot;
    AppendNote(model, rest);
}

}  // namespace

// Appends the frame's entries to the note list and tells whether the frame was changed; the caller
// must then save it, or the marks and deletions made here are lost. The index moves on inside the
// loop because a deletion brings the next entry to the same place.
bool LoadFrameEntries(InterpretationModel& model, stvabi::TGF* frame, int16_t key, int16_t measure, int16_t layer,
                      int16_t slot)
{
    bool changed = false;
    for (int16_t i = 0; i < frame->numEntries;) {
        // Fetched again on each turn, since a deletion in the turn before may have altered the
        // entry storage.
        stvabi::EXENTRY* entries = FrameEntries(frame);
        if (!entries)
            break;
        stvabi::EXENTRY& e = entries[i];
        if (!(e.ef & kEntryValid)) {
            ++i;
            continue;
        }
        if ((e.ef & kEntryGeneratedA) && (e.ef & kEntryGeneratedB)) {
            // An earlier run generated it and was stopped before removing it.
            const int16_t before = frame->numEntries;
            changed = true;
            // Steps on only when nothing was removed. Without this check a failed deletion would
            // be tried forever.
            if (!DeleteEXENTRY(frame, i, 1) || frame->numEntries >= before)
                ++i;
            continue;
        }
        // Done before the common fields are copied, so the model's flag word no longer has the
        // silent bit.
        if (e.ef & kEntryMuted) {
            e.xef = uint16_t(e.xef & ~kEntryWordSilent);
            for (stvabi::EXNOTE& slotNote : e.notes)
                slotNote.flag &= ~kNoteSilent;
            changed = true;
        }
        ModelNote note = CommonNoteFields(e, i, measure, layer, slot);
        if (e.ef & kEntryNote) {
            // Remembered before the mark is set, because performance data is looked at only for
            // entries an earlier load has marked. The note was copied already, so on a first load
            // its flags lack the mark.
            const bool seenBefore = (e.ef & kEntrySeen) != 0;
            if (!seenBefore) {
                e.ef |= kEntrySeen;
                changed = true;
            }
            // The count comes from the document: never more slots than an
            // entry holds.
            int16_t count = e.numNotes;
            if (count > stvabi::kNoteSlots)
                count = int16_t(stvabi::kNoteSlots);
            for (int16_t n = 0; n < count; ++n) {
                stvabi::EXNOTE& slotNote = e.notes[n];
                // A note marked as replaced keeps its silent flag; other notes lose theirs and
                // sound again.
                if (!(slotNote.flag & kNoteReplaced) && (slotNote.flag & kNoteSilent)) {
                    slotNote.flag &= ~kNoteSilent;
                    changed = true;
                }
                ModelNote chordNote = note;
                chordNote.noteId = slotNote.noteID;
                chordNote.displacement = slotNote.tcd;
                chordNote.alteration = slotNote.alteration;
                chordNote.chordSize = count;
                chordNote.chordIndex = n;
                chordNote.key = NoteToMidi(&slotNote, key);
                // Bit 0 of the note flags is cleared when the rule holds. Its last part asks that
                // the written duration be at least half the actual one: 1024 against 1536 passes,
                // 512 against 1536 does not.
                const bool shortRule = (e.ef & kEntryShortRule) && layer != kLastLayer &&
                                       2 * int32_t(e.dura) >= e.actdur;
                chordNote.noteFlags = (shortRule ? 0u : 1u) | (slotNote.flag & kNoteTies);
                if (e.ef & kEntryDetails)
                    chordNote.detailValue = EntryDetailWord(e.entnum, n);
                if (seenBefore)
                    MarkShortenedByPerformanceData(chordNote);
                // The further notes of a chord carry no codes of their own.
                if (n == 0 && (e.ef & kEntryArticulations))
                    RecognizeArticulationFonts(chordNote);
                AppendNote(model, chordNote);
            }
        } else {
            if (e.ef & kEntryArticulations)
                RecognizeArticulationFonts(note);
            AppendNote(model, note);
        }
        ++i;
    }
    return changed;
}

namespace {

// Loads layer `layer` of one staff measure; false when no note came of it.
bool LoadLayer(InterpretationModel& model, int16_t slot, int16_t staff, int16_t measure, int16_t layer, int16_t key,
               bool excluded)
{
    int16_t frameNumber = 0;
    // An excluded staff keeps frame number 0 and so gets a rest over the whole measure, without
    // its entries being loaded or changed.
    if (!excluded) {
        FrameHolder holder;
        LoadFrameHolder(measure, staff, &holder);
        frameNumber = holder.frames[layer];
    }
    if (frameNumber == 0) {
        AppendStandInRest(model, model.MeasureLength(measure), measure, layer, slot);
        return true;
    }
    stvabi::TGF* frame = LoadTGF(0, slot, measure, layer, 0);
    if (!frame)
        return false;
    // A mirror frame gives no notes and its span stays empty. As on the other ways out, the loaded
    // frame is freed first.
    if (frame->isMirror != 0) {
        FreeTGF(frame);
        return false;
    }
    if (frame->numEntries <= 0) {
        AppendStandInRest(model, kEmptyFrameRest, measure, layer, slot);
        FreeTGF(frame);
        return true;
    }
    // Saving only a changed frame spares the document needless writes. The save has to come before
    // the frame is freed.
    if (LoadFrameEntries(model, frame, key, measure, layer, slot))
        SaveTGF(frame);
    FreeTGF(frame);
    return true;
}

}  // namespace

// Fills the cell's beat groups from the measure record. A missing record returns false with the
// former groups still in place, while an empty composite list returns false with the groups
// cleared. The length is set to 0 in every case, so the caller has to fill it in afterwards.
bool ComputeBeatGroups(StaffMeasureCell& cell)
{
    cell.measureLength = 0;
    uint8_t spec[26];
    if (!LoadMeasureSpec(cell.measure, spec))
        return false;
    BeatGroup groups[kMaxGroups] = {};
    const bool composite = (spec[8] & (kCompositeBeats | kCompositeUnits)) != 0;
    int32_t n = 0;
    if (!composite) {
        groups[0] = {RecordWord(spec, 4), RecordWord(spec, 6)};
        n = 1;
    } else {
        n = BuildCompositeGroups(spec, groups);
    }
    for (BeatGroup& g : cell.beatGroups)
        g = BeatGroup{};
    if (n == 0)
        return false;
    // The compound rule runs before the split, which works on its result: 10 beats of 512 first
    // become 5 of 1024 and are then split into 3072 and 2048.
    for (int32_t i = 0; i < n; ++i)
        ApplyCompoundRule(groups[i]);
    // A composite metre already states its grouping, so only a plain one is split.
    if (!composite)
        SplitUnevenMetre(groups);
    for (int32_t i = 0; i < kMaxGroups; ++i)
        cell.beatGroups[i] = groups[i];
    return true;
}

void MarkShortenedByPerformanceData(ModelNote& note)
{
    if (State().preferences.startStopMode == kModeIgnoreData)
        return;
    EntryDetailKey key{note.entryNumber, note.chordIndex, 0};
    uint8_t record[10] = {};
    uint32_t size = sizeof record;
    if (!LoadRecord(kTagPerformanceData, &key, record, &size))
        return;
    // The division below needs a nonzero duration, so a note without length is left unmarked.
    const int64_t d = note.duration;
    if (d == 0)
        return;
    // The record's word is added to the duration and the sum taken as a percentage of it. With a
    // duration of 1024, -512 gives 50 and marks the note, while -256 gives 75 and leaves it alone.
    const int64_t p = (int64_t(RecordWord(record, 4)) + d) * 100 / d;
    if (p < 60) {
        note.articulationFlags |= kShortenedByData;
        note.durationPercent = Clamp16(p);
    }
}

// False only when the progress tick reports a stop; the notes loaded so far then stay in the
// model. An empty or reversed region is no failure and loads nothing.
bool LoadRegionIntoModel(InterpretationModel& model)
{
    const int16_t firstSlot = model.FirstSlot();
    const int16_t lastSlot = model.LastSlot();
    const int16_t firstMeasure = model.FirstMeasure();
    const int16_t lastMeasure = model.LastMeasure();
    if (firstSlot < 1 || lastSlot < firstSlot || firstMeasure < 1 || lastMeasure < firstMeasure)
        return true;
    // The range check above keeps `lastSlot` at 1 or more, so the division is defined. It is a
    // whole-number division: 8 slots give 37 per tick.
    const float slotWeight = float(kLoadingWeight / lastSlot);
    ForgetArticulationVelocities();
    // Slots and measures are counted in 32 bits: a 16-bit count would wrap
    // past staff or measure 32767 and never end.
    for (int32_t slotAt = firstSlot; slotAt <= lastSlot; ++slotAt) {
        const int16_t s = int16_t(slotAt);
        if (!ProgressTick(slotWeight))
            return false;
        // The playback attributes of the slot's first cell are given to its cells in the whole
        // region, while the key signature is read for each measure.
        const StaffPlaybackAttributes attributes = model.CopyFirstCell(s).staff;
        const bool excluded = attributes.HasNoPlaybackEntry();
        const int16_t staff = attributes.staffNumber;
        // With measures innermost, the notes of one layer follow each other through the list in
        // measure order.
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            for (int32_t at = firstMeasure; at <= lastMeasure; ++at) {
                const int16_t m = int16_t(at);
                // The cell is completed and stored in the layer 0 pass, before LoadLayer reads the
                // key and measure length for this or a later layer.
                if (layer == 0) {
                    StaffMeasureCell working = CopyCellOf(model, m, s);
                    working.measure = m;
                    working.staffSlot = s;
                    working.staff = attributes;
                    working.key = GetKeySig(m, staff, 0, nullptr);
                    if (s == firstSlot) {
                        // Has to come before the measure length is set, because ComputeBeatGroups
                        // resets that field to 0.
                        ComputeBeatGroups(working);
                        working.measureLength = GetMeasureDuration(staff, m);
                        working.measureMark = MeasureRepeatKind(m);
                    } else {
                        // Measure-wide values live in the first slot's row.
                        const StaffMeasureCell first = CopyCellOf(model, m, firstSlot);
                        std::memcpy(working.beatGroups, first.beatGroups, sizeof working.beatGroups);
                        working.measureLength = first.measureLength;
                        working.measureMark = first.measureMark;
                    }
                    StoreCell(model, working);
                }
                StaffMeasureCell& cell = model.Cell(model.CellIndex(s, m));
                const int32_t before = model.notes.count;
                const bool loaded = LoadLayer(model, s, staff, m, layer, cell.key, excluded);
                StaffMeasureCell& stored = model.Cell(model.CellIndex(s, m));
                LayerSpan span;
                // A layer may load and still add nothing, for instance when no entry is valid, so
                // the count is compared as well. Both ends of the span are inclusive: a count
                // going from 12 to 15 gives 12 to 14.
                if (loaded && model.notes.count > before) {
                    span.first = before;
                    span.last = model.notes.count - 1;
                    const ModelNote& firstNote = model.notes.items[size_t(before)];
                    // A stand-in rest has no entry behind it.
                    if (firstNote.entryNumber == 0 && firstNote.entryFlags == 0)
                        span.flags = 1;
                } else {
                    span.flags = 1;
                }
                stored.layers[layer] = span;
            }
        }
    }
    return true;
}

}  // namespace kinetica
