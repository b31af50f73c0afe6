/*
 * Brings tempo, controller data and dynamics from the document into the model, and shapes the
 * music at repeats, holds, final bars and dotted rhythms. The passes keep no state of their own
 * and work together through the model: measures that IncorporateUserTempo marks as holding several
 * user tempos are left alone by InterpretFinalBars, and FollowSoloDynamics needs the definitions
 * the term pass has classified. Some passes also write expressions or note frames back to the
 * document. Most loops run over the region's measures and staff slots, and InstallRegionPasses
 * ties the passes to their hooks.
 */
#include "kinetica/passes/region_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/terms.h"
#include "kinetica/passes/terms_expressions.h"
#include "kinetica/passes/tempo_shaping.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/device_detection.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagTempo = Tag4('o', 't', 'A', 'C');
constexpr uint32_t kTagMidiExpression = Tag4('d', 't', 'M', 'E');
constexpr uint32_t kTagScoreExpression = Tag4('S', 'O', 'D', 'Y');
constexpr uint32_t kScoreExpressionVersion = 0x0E000000;
// Keeps the 16-bit incident counters from overflowing on a list that does not end.
constexpr int16_t kLongestRecordList = 0x7FFF;

// Tempo records: written by the program's own run, and in tempo counts
// rather than as a metronome ratio.
constexpr uint16_t kTempoRecordOwn = 0x8000;
constexpr uint16_t kTempoRecordCount = 0x1;

// MIDI expressions.
constexpr int32_t kMidiStatusController = 0xB0;
constexpr int16_t kControllerVolumeNumber = 7;
constexpr int16_t kControllerModulationNumber = 1;
constexpr int32_t kLevelOfVolumeController = 16;

// Expressions placed in the score: a shape rather than a text, placed at
// their own position rather than the measure's start.
constexpr uint16_t kExpressionIsShape = 0x2000;
constexpr uint16_t kExpressionPositioned = 0x200 | 0x400;
// The accompaniment's copy of a solo dynamic sits below its staff.
constexpr int16_t kAccompanimentDynamicOffset = -144;
constexpr int16_t kSoloWithPianoSlots = 3;

// The grand pause of the term pass.
constexpr int32_t kCellGrandPause = 0x2000000;

// Articulation codes of breaths and caesuras.
constexpr int16_t kCodeBreath = 133;
constexpr int16_t kCodeBreathComma = 44;
constexpr int16_t kCodeCaesura = 34;

// Only small scores get their stale mutes cleared.
constexpr int16_t kMostStavesForMutes = 6;
// The same bit as kArticulationNewApproach in phrases.h, so a note still carrying it when
// AnalysePhrase runs can end a phrase there.
constexpr uint32_t kArticulationStaleMute = 0x80000000u;
constexpr uint16_t kEntryWordSilent = 0x400;

// Dotted rhythms against triplets.
constexpr int32_t kDottedEighth = 768;
constexpr int32_t kSixteenth = 256;
// The three parts are 341 + 342 + 341 = 1024, exactly a quarter; the middle one takes the two
// units that do not divide evenly.
constexpr int32_t kTripletOuter = 341;
constexpr int32_t kTripletMiddle = 342;
constexpr uint32_t kArticulationTriplet = 0x40000000u;

// Command expressions.
constexpr int16_t kProgramOffset = 30;
constexpr int16_t kChannelOffset = 40;
// Put on expressions inserted here, so that StaffDynamics does not take them for the score's own.
constexpr uint16_t kWrittenByRun = 0x8000;
// In the first measure the channel comes at 1 and the program at 2, ahead of the pitch bend
// messages that start at 3.
constexpr int32_t kProgramBeforeFirstNote = 2;
constexpr int32_t kChannelBeforeFirstNote = 1;
// The sign bit, so a negative channel counts as unset.
constexpr int16_t kChannelUnset = 0x8000;

// The index is not checked; callers pass one taken from a layer's range or a query. Index 0 stands
// for no note.
ModelNote& NoteAt(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// Copied byte by byte, because the offset in the record need not be aligned for a 32-bit read.
int32_t Long(const uint8_t* bytes, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

void SetInt16(uint8_t* bytes, int32_t offset, int16_t value)
{
    std::memcpy(bytes + offset, &value, 2);
}

// Calls `visit` for every note of the staff measure, layer by layer.
template <typename Visit>
void ForNotesOf(int16_t slot, int16_t measure, Visit visit)
{
    // Chord members, graces and rests are visited too, so the visitor has to filter them.
    // Returning from the visitor skips one note and does not stop the walk.
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        const int32_t first = LayerFirstNote(slot, measure, layer);
        if (first <= 0)
            continue;
        const int32_t last = LayerLastNote(slot, measure, layer);
        for (int32_t j = first; j <= last && j < Model().notes.count; ++j)
            visit(j, layer);
    }
}

// The larger of the two, so a region reaching past the recorded document end still counts.
int16_t DocumentLastMeasure()
{
    const InterpretationModel& model = Model();
    return std::max(model.wholeDocument.end.measure, model.LastMeasure());
}

}  // namespace

// Turns the document's own tempo records into tempo points, measure by measure. One record gives a
// plain user tempo point; several also mark the measure, which keeps the final bar ritardando away
// from it.
void IncorporateUserTempo()
{
    InterpretationModel& model = Model();
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        TempoRecord records[64];
        int32_t count = 0;
        // Ends at the first missing record or when the array of 64 is full; further records of the
        // measure are not read.
        for (int16_t incident = 0; incident < kLongestRecordList && count < 64; ++incident) {
            OtherKey key{m, incident, {}};
            TempoRecord record;
            uint32_t size = sizeof record;
            if (!LoadRecord(kTagTempo, &key, &record, &size))
                break;
            // A tempo from an earlier run must not come back as if the user had entered it.
            if (record.flag & kTempoRecordOwn)
                continue;
            // A position from the document: inside its measure.
            record.eldur = std::clamp(record.eldur, 0, model.MeasureLength(m));
            records[count++] = record;
        }
        if (count == 1) {
            // A record in tempo counts adds no point, yet it was counted above. One such record
            // beside a ratio record therefore makes the measure one with several.
            if (!(records[0].flag & kTempoRecordCount))
                AddTempoPoint(model, m, records[0].eldur, TempoOfRecord(records[0], m), kPointUserTempo, 0);
            continue;
        }
        if (count == 0)
            continue;
        model.MarkMeasure(m, kCellUserTempo);
        for (int32_t i = 0; i < count; ++i) {
            if (!(records[i].flag & kTempoRecordCount))
                AddTempoPoint(model, m, records[i].eldur, TempoOfRecord(records[i], m), kPointUserTempoMany, 0);
        }
    }
}

// Reads the MIDI expressions of each staff measure. Inside the region they become raw controller
// events, and volume or modulation data also sets a level or marks the cell.
void IncorporateUserControllers()
{
    InterpretationModel& model = Model();
    int16_t from = model.FirstMeasure();
    int16_t to = model.LastMeasure();
    if (State().preferences.continuousMode != kModeIncorporate) {
        // Only the document's data just after the region carries on.
        if (to >= DocumentLastMeasure())
            return;
        // A region that ends before the document does has a measure after it, and that single
        // measure is read.
        from = to = int16_t(model.LastMeasure() + 1);
    }
    for (int16_t m = from; m >= 1 && m <= to; ++m) {
        // False for the measure after the region, which gives no events and affects levels alone.
        const bool inside = m >= model.FirstMeasure() && m <= model.LastMeasure();
        for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
            int32_t levels = 0;
            int32_t levelPosition = 0;
            int16_t levelValue = 0;
            for (int16_t incident = 0; incident < kLongestRecordList; ++incident) {
                DetailKey key{SlotToInst(s, 0), m, incident, 0};
                uint8_t record[10] = {};
                uint32_t size = sizeof record;
                if (!LoadRecord(kTagMidiExpression, &key, record, &size))
                    break;
                const int16_t status = RecordWord(record, 4);
                // A negative status word is not taken as a message.
                if (status < 0)
                    continue;
                // Data may sit up to a measure before its barline.
                const int32_t length = model.MeasureLength(m);
                const int32_t position = length > 0 ? std::clamp(Long(record, 0), -length, length) : Long(record, 0);
                const int16_t data1 = RecordWord(record, 6);
                const int16_t data2 = RecordWord(record, 8);
                // The low byte of the status keeps both the message type and the channel, so the
                // event can be sent as it was written.
                if (inside) {
                    ControllerEvent event;
                    event.measure = m;
                    event.position = position;
                    event.value = data1;
                    SetInt16(event.data, 12, data2);
                    SetInt16(event.data2, 2, int16_t(status & 0xFF));
                    event.staffSlot = s;
                    event.kind = kControllerRaw;
                    InsertControllerEvent(model, &event, 0);
                }
                // Masking drops the channel: 0xB3 and 0xB0 both count as controllers. Volume and
                // modulation share one count, so one of each already makes two.
                if ((status & 0xF0) == kMidiStatusController &&
                    (data1 == kControllerVolumeNumber || data1 == kControllerModulationNumber)) {
                    ++levels;
                    levelPosition = position;
                    levelValue = data2;
                }
            }
            // Several values in a measure form a course of their own, so the cell is marked and no
            // level is set. A single value acts as a level from its position on.
            if (levels > 1) {
                model.Cell(model.CellIndex(s, m)).cellFlags |= kCellUserControllers;
            } else if (levels == 1) {
                AddSpan(model, m, s, levelPosition, levelValue, kLevelOfVolumeController, 0);
            }
        }
    }
}

// Sets the pitch bend range of the staves at the start of the region, except on the sampler
// devices tested below and when virtual instruments are in use.
void SendPitchBendRanges()
{
    InterpretationModel& model = Model();
    if (VirtualInstrumentsInUse())
        return;
    const int16_t range = RunSet().settings.pitchBendRange;
    // Parameter 0/0 is MIDI's pitch bend range, and the data bytes give semitones and cents. The
    // rising positions matter: the parameter has to be selected at 3 before its value arrives at 4
    // and 5.
    const struct {
        int16_t kind;
        int16_t value;
        int32_t position;
    } kMessages[] = {{kControllerParameterHigh, 0, 3},
                     {kControllerParameterLow, 0, 3},
                     {kControllerDataHigh, range, 4},
                     {kControllerDataLow, 0, 5}};
    // Every staff's messages at its start, entered together.
    std::vector<ControllerEvent> events;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        const StaffPlaybackAttributes& staff = model.SlotInstrument(s);
        if (IsSampleonDevice(staff, false) || IsKontaktDevice(staff) || IsKontaktPlayerDevice(staff))
            continue;
        for (const auto& message : kMessages) {
            ControllerEvent event;
            event.measure = model.FirstMeasure();
            event.position = message.position;
            event.value = message.value;
            event.staffSlot = s;
            event.kind = message.kind;
            event.flags = kControllerBeforeMinimum;
            events.push_back(event);
        }
    }
    // One call takes the whole batch, which may be empty when every staff was skipped.
    InsertControllerEvents(model, events.data(), int32_t(events.size()));
}

namespace {

// A dynamic marking of the score on one staff: the definition that plays
// it and where it stands.
struct PlacedDynamic {
    int16_t definition = 0;
    int16_t measure = 0;
    int32_t position = 0;
};

// The dynamic markings the score assigns to the staff of `slot` in the
// region, measure by measure; the term pass has classified their
// definitions already (a definition it has not met plays no level).
std::vector<PlacedDynamic> StaffDynamics(int16_t slot)
{
    // Collects first and inserts nothing, so the caller can add expressions to the document
    // without disturbing the record numbers being read.
    const InterpretationModel& model = Model();
    std::vector<PlacedDynamic> found;
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        for (int16_t incident = 0; incident < kLongestRecordList; ++incident) {
            OtherKey key{m, incident, {}};
            uint8_t record[24] = {};
            uint32_t size = sizeof record;
            if (!LoadRecord(kTagScoreExpression, &key, record, &size, kScoreExpressionVersion))
                break;
            const int16_t number = RecordWord(record, 0);
            const auto flag = uint16_t(RecordWord(record, 10));
            int16_t staff = RecordWord(record, 8);
            // A staff of -1 is read as the first staff, so such a marking belongs to one staff
            // only.
            if (staff == -1)
                staff = 1;
            // Left out are records without a definition, those a run wrote itself, and those of
            // other staves.
            if (number == 0 || (flag & kWrittenByRun) || staff == 0 || model.SlotOfStaffId(staff) != slot)
                continue;
            // Shapes and texts are looked up by number and kind together, so the kind has to be
            // settled first.
            const uint16_t kind = (flag & kExpressionIsShape) ? kDefinitionShape : kDefinitionText;
            const int32_t entry = FindDefinitionById(number, kind);
            if (entry < 0 || CopyDefinitionAt(entry).kind != kTermCodeDynamic)
                continue;
            // Without a position flag the marking stands at the measure's start.
            const int32_t position = (flag & kExpressionPositioned) ? RecordWord(record, 2) : 0;
            found.push_back(PlacedDynamic{number, m, position});
        }
    }
    return found;
}

}  // namespace

// Copies the dynamics of a solo staff to the two piano staves under it. It applies when the region
// is exactly these three staves, since slots are picked by counting down from the first.
void FollowSoloDynamics()
{
    InterpretationModel& model = Model();
    const int16_t solo = model.FirstSlot();
    if (solo < 1 || model.LastSlot() - solo + 1 != kSoloWithPianoSlots)
        return;
    const auto below = int16_t(solo + 1);
    const auto lowest = int16_t(solo + 2);
    if (!(model.SlotInstrument(solo).attributeFlags & kStaffSolo) || !model.SlotInstrument(below).IsKeyboardLike() ||
        !model.SlotInstrument(lowest).IsKeyboardLike())
        return;
    const CurveSettings curves = RunCurveSettings();
    for (const PlacedDynamic& d : StaffDynamics(solo)) {
        int32_t soloSpan = 0;
        const int32_t level = SpanValueAt(d.measure, solo, d.position, soloSpan);
        // A negative level means that none is in force here, so there is nothing to copy.
        if (level < 0)
            continue;
        // The low half of the flags is the kind of the solo's span; the copies take it over, and
        // the upper bits are dropped.
        const int32_t kind = model.spans.items[size_t(soloSpan)].flags & 0xFFFF;
        int32_t belowSpan = 0;
        // The written marking is added only if the upper piano staff is not already at this level,
        // which avoids printing a dynamic it has. The spans below are added either way.
        if (SpanValueAt(d.measure, below, d.position, belowSpan) != level) {
            InsertExpression(d.definition, d.measure, d.position + BeatTimingOffset(d.measure, d.position, curves),
                             model.SlotStaffId(below), kAccompanimentDynamicOffset, kWrittenByRun, true);
        }
        // Both hands of the piano follow the soloist.
        for (const int16_t slot : {below, lowest}) {
            const int32_t place = AddSpan(model, d.measure, slot, d.position, int16_t(level), kind, 0);
            // A negative place means no span was added. Start and target are the same, so the
            // level stays even.
            if (place >= 0)
                model.spans.items[size_t(place)].target = int16_t(level);
        }
    }
}

// Clears the mute flag on notes that are not written ones, in the model and, where the entry is
// silenced, in the document's frame too.
void ClearStaleMutes()
{
    InterpretationModel& model = Model();
    if (model.LastSlot() - model.FirstSlot() + 1 > kMostStavesForMutes)
        return;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
            if (IsCellEmpty(m, s))
                continue;
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                const int32_t first = LayerFirstNote(s, m, layer);
                if (first <= 0)
                    continue;
                const int32_t last = LayerLastNote(s, m, layer);
                // Loaded at the first note that needs it, so layers without a stale mute cost no
                // document access.
                stvabi::TGF* frame = nullptr;
                bool changed = false;
                for (int32_t j = first; j <= last && j < model.notes.count; ++j) {
                    ModelNote& n = NoteAt(j);
                    if ((n.noteFlags & kNoteWritten) || !(n.articulationFlags & kArticulationStaleMute))
                        continue;
                    n.articulationFlags &= ~kArticulationStaleMute;
                    if (!frame)
                        frame = LoadTGF(0, s, m, layer, 1);
                    stvabi::EXENTRY* entries = frame ? FrameEntries(frame) : nullptr;
                    // The frame may be missing or hold fewer entries than the model remembers, so
                    // the index is checked before it is used.
                    if (entries && n.frameIndex >= 0 && n.frameIndex < frame->numEntries &&
                        (entries[n.frameIndex].xef & kEntryWordSilent)) {
                        entries[n.frameIndex].xef = uint16_t(entries[n.frameIndex].xef & ~kEntryWordSilent);
                        changed = true;
                    }
                }
                if (frame) {
                    // Saved only after a real change, but freed in either case, since this loop
                    // owns the loaded frame.
                    if (changed)
                        SaveTGF(frame);
                    FreeTGF(frame);
                }
            }
        }
    }
}

void RestateTempoAtRepeats()
{
    InterpretationModel& model = Model();
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        // The point repeats the tempo already in force, so a jump back to this measure finds it
        // stated and does not carry on with the tempo reached at the end of the repeat.
        if (MeasureHasForwardRepeat(m))
            AddTempoPoint(model, m, 0, TempoCountAt(m, 0, false), kPointRestated, 0);
    }
}

namespace {

// What held the music at one point of a measure.
struct Hold {
    // 0 while no hold has been found.
    int16_t kind = 0;
    int32_t note = 0;
    int32_t position = 0;
    // The latest end among the first held notes of the voices at this point; the search for the
    // next hold resumes there.
    int32_t latestEnd = 0;
    // Filled by MarkHold; FindHold leaves it at 0.
    int16_t staves = 0;
};

// A note with several signs has one kind: a fermata goes before a breath, and a breath before a
// caesura.
int16_t HoldKindOf(int32_t j)
{
    if (NoteAt(j).noteFlags & kNoteFermata)
        return kHoldFermata;
    if (HasArticulation(j, kCodeBreath) || HasArticulation(j, kCodeBreathComma))
        return kHoldBreath;
    if (HasArticulation(j, kCodeCaesura))
        return kHoldCaesura;
    return 0;
}

// The earliest held point at or after `from`: in every voice the first
// non-grace note there that carries a fermata, breath or caesura.
Hold FindHold(int16_t m, int32_t from, int16_t& stavesWithNotes)
{
    const InterpretationModel& model = Model();
    Hold hold;
    stavesWithNotes = 0;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        bool hasNotes = false;
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            const int32_t first = LayerFirstNote(s, m, layer);
            if (first <= 0)
                continue;
            const int32_t last = LayerLastNote(s, m, layer);
            for (int32_t j = first; j <= last && j < model.notes.count; ++j) {
                const ModelNote& n = NoteAt(j);
                // Counts notes before the starting point too, so the number of staves describes
                // the whole measure and stays the same for each hold in it.
                if (IsSounding(j))
                    hasNotes = true;
                if (IsGrace(j) || n.position < from)
                    continue;
                const int16_t kind = HoldKindOf(j);
                if (kind == 0)
                    continue;
                // An earlier note replaces the whole hold, including its end. One at the same
                // position joins it: the lowest kind number wins and the end becomes the later
                // one, so a half at 0 beside a quarter at 0 gives 2048.
                if (hold.kind == 0 || n.position < hold.position) {
                    hold = Hold{kind, j, n.position, n.position + n.duration, 0};
                } else if (n.position == hold.position) {
                    hold.kind = std::min(hold.kind, kind);
                    hold.latestEnd = std::max(hold.latestEnd, n.position + n.duration);
                }
                // Later holds of this voice are left for the next search, which starts after this
                // one.
                break;
            }
        }
        stavesWithNotes = int16_t(stavesWithNotes + (hasNotes ? 1 : 0));
    }
    return hold;
}

// The notes of the held point: fermata chords stop looking for their end,
// breaths and caesuras shorten the note before them. Counts the staves.
void MarkHold(int16_t m, Hold& hold, const TempoShapingSettings& settings)
{
    const InterpretationModel& model = Model();
    hold.staves = 0;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        bool onStaff = false;
        ForNotesOf(s, m, [&](int32_t j, int16_t) {
            const ModelNote& n = NoteAt(j);
            // Chord members are skipped, as the head stands for its entry.
            if (IsGrace(j) || n.position != hold.position || n.chordIndex != 0)
                return;
            const int16_t kind = HoldKindOf(j);
            if (kind == 0)
                return;
            onStaff = true;
            if (kind == kHoldFermata) {
                // A fermata inside a marked range is still counted for its staff, but its chord
                // does not get the held flag.
                if (!(n.noteFlags & (kNoteRangeStart | kNoteRangeInside)))
                    MarkEntry(j, kNoteChordHeld);
            } else if (hold.kind != kHoldFermata) {
                // When a fermata holds the same point, the breath or caesura of another voice does
                // not shorten its note.
                ShortenForBreath(j, kind, settings);
            }
        });
        hold.staves = int16_t(hold.staves + (onStaff ? 1 : 0));
    }
}

}  // namespace

// Handles the holds of each measure from left to right: FindHold looks for the next one, MarkHold
// treats its notes, and FermataTempo bends the tempo around it.
void InterpretFermatas()
{
    InterpretationModel& model = Model();
    const TempoShapingSettings settings = CurrentTempoShapingSettings();
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        const int32_t length = model.MeasureLength(m);
        if (model.Cell(model.CellIndex(model.FirstSlot(), m)).cellFlags & kCellGrandPause) {
            // The next measure's tempo has to be read and restated before this one is slowed, or
            // the slower tempo could carry over into it.
            if (m < model.LastMeasure())
                AddTempoPoint(model, int16_t(m + 1), 0, TempoCountAt(int16_t(m + 1), 0, false), kPointRestated, 0);
            // The pause plays at two thirds of the tempo, 80 for a count of 120, and the measure
            // is not searched for other holds.
            AddTempoPoint(model, m, 0, TempoCountAt(m, 0, false) * 2 / 3, 0, 0);
            continue;
        }
        int32_t from = 0;
        // A measure of length 0 still gets one search, as the loop starts at 0.
        while (from <= length) {
            int16_t stavesWithNotes = 0;
            Hold hold = FindHold(m, from, stavesWithNotes);
            if (hold.kind == 0)
                break;
            MarkHold(m, hold, settings);
            // A breath in some of the playing staves shortens their notes but leaves the common
            // tempo alone. In a quartet, a breath in one part does not stop the other three.
            // Fermatas and caesuras change the tempo however few staves have them.
            if (!(hold.kind == kHoldBreath && hold.staves < stavesWithNotes)) {
                const int32_t duration = NoteAt(hold.note).duration;
                // A note without length, or one that fills the measure or more, uses the measure's
                // length. This also keeps long durations out of the 16-bit value.
                const auto holdLength = int16_t(duration > 0 && duration < length ? duration : length);
                FermataTempo(m, hold.position, holdLength, hold.latestEnd, hold.note, hold.kind, settings);
            }
            // A held note of no length still moves the scan on.
            from = std::max(hold.latestEnd, hold.position + 1);
            if (from >= length)
                break;
        }
    }
}

// Slows down towards the end of a section and lets the last chords go before the barline.
// FinalBarRitardando works from the latest-ending note and from the mean level of the staves.
void InterpretFinalBars()
{
    InterpretationModel& model = Model();
    const TempoShapingSettings settings = CurrentTempoShapingSettings();
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        int16_t kind = MeasureEndKind(m, 0);
        // The mark goes on the measure with the barline, even when the notes treated below are in
        // the measure before it.
        if (kind == 0)
            model.MarkMeasure(m, kCellFinalBar);
        if (kind == -1)
            continue;
        int16_t target = m;
        // An empty last measure has nothing to slow, so the one before it is shaped instead.
        if (MeasureHasNoNotes(m))
            target = int16_t(m - 1);
        // There must be a measure of the region before the target for the music to slow from, and
        // a measure with several user tempos keeps them.
        if (target <= model.FirstMeasure() ||
            (model.Cell(model.CellIndex(model.FirstSlot(), target)).cellFlags & kCellUserTempo))
            continue;
        // The measure before may end with a stronger kind, which then decides both the ritardando
        // and whether the chords are shortened.
        kind = std::max(kind, MeasureEndKind(int16_t(target - 1), 0));
        int32_t latest = 0;
        int32_t latestEnd = -1;
        int32_t levelSum = 0;
        int32_t levelCount = 0;
        for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
            int32_t staffLatest = 0;
            ForNotesOf(s, target, [&](int32_t j, int16_t) {
                const ModelNote& n = NoteAt(j);
                if (!IsSounding(j) || IsGrace(j))
                    return;
                // Picks the sounding note that ends last on the staff; 0 means none so far. On a
                // tie the note found first stays.
                if (staffLatest == 0 || n.position + n.duration > NoteAt(staffLatest).position + NoteAt(staffLatest).duration)
                    staffLatest = j;
            });
            if (staffLatest == 0)
                continue;
            const ModelNote& n = NoteAt(staffLatest);
            levelSum += SpanValueOfNote(staffLatest);
            ++levelCount;
            // Strictly later, so among staves that end together the upper one gives the note.
            if (n.position + n.duration > latestEnd) {
                latestEnd = n.position + n.duration;
                latest = staffLatest;
            }
        }
        // Also guards the division below: a latest note means at least one level was counted.
        if (latest == 0)
            continue;
        const ModelNote& last = NoteAt(latest);
        // The mean is cut to a whole number: levels of 80, 91 and 100 give 90.
        const auto level = int16_t(levelSum / levelCount);
        // Cut to the largest 16-bit value before the cast, so a very long note does not turn
        // negative.
        FinalBarRitardando(target, level, last.position, int16_t(std::min(last.duration, 0x7FFF)), kind, settings);
        if (kind > 1)
            continue;
        const int32_t length = model.MeasureLength(target);
        for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
            ForNotesOf(s, target, [&](int32_t j, int16_t) {
                const ModelNote& n = NoteAt(j);
                // Only chords that sound up to the barline are shortened; one that stops earlier
                // already leaves a gap.
                if (!IsSounding(j) || n.chordIndex != 0 || n.position + n.duration < length)
                    return;
                ShortenForBreath(j, kHoldFinalBar, settings);
                MarkEntry(j, kNoteChordHeld);
            });
        }
    }
}

namespace {

// Whether a voice of the staff measure plays a triplet of eighths from
// the position on.
bool HasTripletFrom(int16_t slot, int16_t measure, int32_t position)
{
    // The durations are compared exactly and in order, so a triplet of other values or with its
    // parts rounded differently is not recognised.
    static const int32_t kTriplet[3] = {kTripletOuter, kTripletMiddle, kTripletOuter};
    bool found = false;
    ForNotesOf(slot, measure, [&](int32_t j, int16_t) {
        if (found || NoteAt(j).position != position || NoteAt(j).chordIndex != 0)
            return;
        // Starts from a chord head at the position and steps by entries. All three must be in the
        // same voice and measure and carry the triplet flag.
        int32_t k = j;
        for (int32_t step = 0; step < 3; ++step) {
            if (k <= 0 || !SameVoice(j, k) || NoteAt(k).measure != measure || NoteAt(k).duration != kTriplet[step] ||
                !(NoteAt(k).articulationFlags & kArticulationTriplet))
                return;
            // No step after the third part, as the triplet may be the last thing in the voice.
            k = step < 2 ? NextEntry(k) : k;
        }
        found = true;
    });
    return found;
}

}  // namespace

// Looks for a dotted eighth followed by a sixteenth while some voice plays a triplet over the same
// quarter. The sixteenth starts at 768, the last triplet note at 341 + 342 = 683, so the two would
// sound apart. The sixteenth gets a flag, and its position is not changed here.
void AlignDottedRhythms()
{
    InterpretationModel& model = Model();
    // The style option decides which of the two flags is used for the whole region.
    const uint32_t flag = (State().style.Options() & kOptionDottedRhythmsLonger) ? kNoteAlignedLonger
                                                                                  : kNoteAlignedToTriplet;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
            ForNotesOf(s, m, [&](int32_t j, int16_t) {
                if (NoteAt(j).chordIndex != 0 || NoteAt(j).duration != kDottedEighth || !IsSounding(j))
                    return;
                const int32_t next = NextEntry(j);
                // The sixteenth must follow directly in the same voice and before the barline; 768
                // + 256 then fills the same quarter as the triplet.
                if (next <= 0 || !SameVoice(j, next) || NoteAt(next).measure != m ||
                    NoteAt(next).duration != kSixteenth)
                    return;
                // Counted in 32 bits: a score of 32767 staves ends too.
                for (int32_t other = model.FirstSlot(); other <= model.LastSlot(); ++other) {
                    // Its own staff is searched as well, since another layer may have the triplet.
                    // One match is enough, so the search ends there.
                    if (HasTripletFrom(int16_t(other), m, NoteAt(j).position)) {
                        MarkEntry(next, flag);
                        return;
                    }
                }
            });
        }
    }
}

// Writes a program change into the score as an expression. A position of -1 in the region's first
// measure becomes the small offset for programs; in other measures it is passed on as it is.
void InsertProgramCommand(int16_t staff, int16_t measure, int32_t position, int16_t program, int16_t bank)
{
    if (position == -1 && measure == Model().FirstMeasure())
        position = kProgramBeforeFirstNote;
    const uint16_t definition = MakeCommandExpression(kCommandProgram, program, bank, 0, false);
    // Without a definition to show there is nothing to place, so the command is dropped.
    if (definition == kNoDefinition)
        return;
    InsertExpression(int16_t(definition), measure, position, staff, kProgramOffset, kWrittenByRun, true);
}

void InsertChannelCommand(int16_t staff, int16_t measure, int32_t position, int16_t channel, int16_t,
                          int16_t force)
{
    InterpretationModel& model = Model();
    if (channel & kChannelUnset)
        return;
    // Has to come before the search for an existing command, so that the search and the mark added
    // below use the same position.
    if (position == -1 && measure == model.FirstMeasure())
        position = kChannelBeforeFirstNote;
    const int16_t slot = model.SlotOfStaffId(staff);
    // Keeps a repeated request from placing the same channel twice; a force other than 0 skips
    // this test.
    if (force == 0 && HasAttachedExpressionAt(slot, measure, position, channel))
        return;
    const uint16_t definition = MakeCommandExpression(kCommandChannel, channel, 0, 0, false);
    if (definition == kNoDefinition)
        return;
    InsertExpression(int16_t(definition), measure, position, staff, kChannelOffset, kWrittenByRun, true);
    // Records the command in the model too, with the slot instead of the staff number.
    MarkEvent mark;
    mark.kind = kMarkAttachedExpression;
    mark.value1 = channel;
    mark.staffSlot = slot;
    mark.measure = measure;
    mark.position = position;
    InsertMark(model, mark);
}

namespace {

// The hooks need a function that returns a bool. The passes report no failure, so this wrapper and
// the ones after it return true even when there was nothing to do.
bool UserTempoPass()
{
    IncorporateUserTempo();
    return true;
}
bool UserControllersPass()
{
    IncorporateUserControllers();
    return true;
}
bool PitchBendRangesPass()
{
    SendPitchBendRanges();
    return true;
}
bool SoloDynamicsPass()
{
    FollowSoloDynamics();
    return true;
}
bool StaleMutesPass()
{
    ClearStaleMutes();
    return true;
}
bool RepeatsPass()
{
    RestateTempoAtRepeats();
    return true;
}
bool FermatasPass()
{
    InterpretFermatas();
    return true;
}
bool FinalBarsPass()
{
    InterpretFinalBars();
    return true;
}
bool DottedRhythmsPass()
{
    AlignDottedRhythms();
    return true;
}

}  // namespace

// Call this before a run starts, as a pass does its work through its hook. It only sets the hooks
// and does not touch the model.
void InstallRegionPasses()
{
    SetPassHook(Pass::IncorporateUserTempo, UserTempoPass);
    SetPassHook(Pass::IncorporateUserControllers, UserControllersPass);
    SetPassHook(Pass::SendPitchBendRanges, PitchBendRangesPass);
    SetPassHook(Pass::FollowSoloDynamics, SoloDynamicsPass);
    SetPassHook(Pass::ClearStaleMutes, StaleMutesPass);
    SetPassHook(Pass::RestateTempoAtRepeats, RepeatsPass);
    SetPassHook(Pass::InterpretFermatas, FermatasPass);
    SetPassHook(Pass::InterpretFinalBars, FinalBarsPass);
    SetPassHook(Pass::AlignDottedRhythms, DottedRhythmsPass);
}

}  // namespace kinetica
