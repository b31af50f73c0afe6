/*
 * Saves a finished interpretation into the host document in three stages: note start, end and
 * velocity changes, then tempo changes, then controller events turned into MIDI messages.
 * WritePerformanceData runs the stages in that order on the shared model, and the settings of the
 * current run decide whether new values replace, merge with or leave the stored ones. Calculations
 * supplied from elsewhere come through a shared set of optional services, which has to be
 * installed beforehand to take effect. A failed save raises an alert and ends only its own stage.
 */
#include "kinetica/model/performance_writer.h"

#include <cstdlib>
#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/terms.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagPerformance = Tag4('e', 'd', 'a', 'c');
constexpr uint32_t kTagTempo = Tag4('o', 't', 'A', 'C');
constexpr int32_t kStepSavingNotes = 13;
constexpr int32_t kStepSavingContinuous = 14;
constexpr int16_t kModeIgnore = 1;
constexpr int16_t kApproachModulation = 3;
constexpr int16_t kOptimiseAttacks = 0x0004;
constexpr int16_t kFirstDownbeatStart = 10;
constexpr uint16_t kTempoIsMetronome = 0x10;
constexpr uint16_t kNeverAnticipate = 0x8;
constexpr int32_t kAnticipationFreeZone = 512;
constexpr uint32_t kUnpitchedPercussion = 0x8000;
constexpr int16_t kTimpani = 0x41;
constexpr int16_t kAlertStyle = 0x40;
constexpr const char* kNotesFailed = "Error writing temp file. The performance will be left unfinished.";
constexpr const char* kDiskFull = "Error writing temp file. The disk is probably full.";

WriterServices g_services;

// Copies the bytes instead of casting the pointer, so an odd offset is fine. The caller must keep
// offset + 2 within the buffer.
int16_t Int16At(const uint8_t* bytes, int32_t offset)
{
    int16_t v;
    std::memcpy(&v, bytes + offset, 2);
    return v;
}

void Alert(const char* text)
{
    AlertMessage(State().hostWindow, kAlertStyle, 0, text);
}

// Without the service, measure and position play no part: 100 ms gives 102400 / 500 = 204. The
// product is formed in 64 bits so that large times do not overflow.
int32_t AnticipationInVdu(int16_t measure, int32_t position, int32_t milliseconds)
{
    if (g_services.anticipationInVdu)
        return g_services.anticipationInVdu(measure, position, milliseconds);
    // A quarter note (1024) lasts 500 ms at the default tempo.
    return int32_t(int64_t(milliseconds) * 1024 / 500);
}

// Loaded and saved as raw bytes, so field order and the 10-byte size are the stored layout.
// Reordering the fields would misread records already in a document.
struct PerformanceRecord {
    int16_t noteId = 0;
    int16_t startAdd = 0;
    int16_t endAdd = 0;
    int16_t keyAdd = 0;
    int16_t velocity = 0;
};
static_assert(sizeof(PerformanceRecord) == 10);

// One flagged note counts for its whole chord, so unflagged chord members get records too. For i =
// 12 with chord index 2 and size 3, notes 10 to 12 are checked. A size of 0 is treated as 1, and
// index 0 is never read as a note.
bool EntryIsWritten(const InterpretationModel& model, int32_t i, const ModelNote& note)
{
    const int32_t first = i - note.chordIndex;
    const int32_t n = note.chordSize > 0 ? note.chordSize : 1;
    for (int32_t k = first; k < first + n; ++k) {
        if (k >= 1 && k < model.notes.count && (model.notes.items[size_t(k)].noteFlags & 1))
            return true;
    }
    return false;
}

// With kModeNoEffect the stored velocity survives, or 0 if there is none. When merging, the value
// further from zero wins and a tie keeps the stored one: new -20 against stored 15 gives -20. In
// the remaining cases the new velocity replaces the old.
int16_t Velocity(const InterpretationModel& model, const PrefSettings& prefs, const ModelNote& note, int32_t i,
                 bool loaded, int16_t stored)
{
    if (prefs.velocityMode == kModeNoEffect)
        return loaded ? stored : 0;
    if (prefs.velocityMode != kModeIncorporate || !loaded)
        return note.velocity;
    // Here the new velocity already includes the attack base less the span level, so that part is
    // removed before comparing and added to the stored value if that one wins. With velocity 30,
    // base 10 and level 5, d is 25: a stored 20 returns 30, while a stored -40 returns -40 + 10 -
    // 5 = -35.
    if ((prefs.optionBits & kOptimiseAttacks) && model.SlotUsesSampleonLibrary(note.staffSlot) &&
        g_services.dynamicApproachOfNote &&
        g_services.dynamicApproachOfNote(i) == kApproachModulation) {
        const int16_t level = g_services.spanValueOfNote ? g_services.spanValueOfNote(i) : 0;
        const auto d = int16_t(note.velocity - int16_t(prefs.attackBaseValue) + level);
        if (std::abs(d) > std::abs(stored))
            return note.velocity;
        return int16_t(stored + int16_t(prefs.attackBaseValue) - level);
    }
    return std::abs(note.velocity) > std::abs(stored) ? note.velocity : stored;
}

// False when the user cancelled.
bool WriteNotes(InterpretationModel& model, const PrefSettings& prefs)
{
    SetProgressStep(kStepSavingNotes);
    // Key offsets travel in the same records, so they are not saved either when both modes are
    // kModeNoEffect.
    if (prefs.velocityMode == kModeNoEffect && prefs.startStopMode == kModeNoEffect)
        return true;
    // Gives about 80 progress ticks. Below 80 notes the interval is 0, and the test for 0 in the
    // loop must come first to avoid a division by zero.
    const int32_t interval = model.notes.count / 80;
    // When both modes ignore stored data, loading is skipped and loaded stays false, which sends
    // each value down its replace branch.
    const bool readStored = !(prefs.velocityMode == kModeIgnore && prefs.startStopMode == kModeIgnore);
    for (int32_t i = 1; i < model.notes.count; ++i) {
        if ((interval == 0 || i % interval == 0) && !ProgressTick(1))
            return false;
        const ModelNote& note = model.notes.items[size_t(i)];
        if (!EntryIsWritten(model, i, note))
            continue;
        EntryDetailKey key;
        key.entry = note.entryNumber;
        key.incident = note.chordIndex;
        PerformanceRecord stored;
        bool loaded = false;
        if (readStored) {
            uint32_t size = sizeof stored;
            loaded = LoadRecord(kTagPerformance, &key, &stored, &size) != 0;
            if (!loaded)
                stored = PerformanceRecord{};
        }
        PerformanceRecord out;
        out.velocity = Velocity(model, prefs, note, i, loaded, stored.velocity);
        if (prefs.startStopMode == kModeNoEffect) {
            out.startAdd = loaded ? stored.startAdd : 0;
            out.endAdd = loaded ? stored.endAdd : 0;
        } else if (prefs.startStopMode == kModeIncorporate && loaded) {
            // Merged starts are averaged, so stored 30 and new 11 give 20, with the sum taken in
            // 32 bits. Ends are not averaged: the larger magnitude wins.
            out.startAdd = int16_t((int32_t(stored.startAdd) + note.startOffset) / 2);
            out.endAdd = std::abs(note.endOffset) > std::abs(stored.endAdd) ? note.endOffset : stored.endAdd;
        } else {
            out.startAdd = note.startOffset;
            out.endAdd = note.endOffset;
        }
        out.noteId = note.noteId;
        out.keyAdd = note.keyOffset;
        // Notes at the very start of the work region start no earlier than 10, so an offset of -30
        // becomes 10. This applies in each start/stop mode, even to a value just read back from
        // the document.
        if (note.measure == model.workRegion.start.measure && note.position == 0 &&
            out.startAdd < kFirstDownbeatStart)
            out.startAdd = kFirstDownbeatStart;
        // Returns true because false is reserved for a cancel. Records saved before the failure
        // stay in place.
        if (!SaveRecord(kTagPerformance, &key, &out, sizeof out)) {
            Alert(kNotesFailed);
            return true;
        }
    }
    return true;
}

// The meaning of ratio depends on flag: with 0 it is the result of TempoRatio, with 1 it is the
// event's tempoCount unchanged. The 12 bytes are saved as they lie in memory.
struct TempoRecord {
    int32_t eldur = 0;
    int32_t ratio = 0;
    int16_t unit = 0;
    int16_t flag = 0;
};
static_assert(sizeof(TempoRecord) == 12);

constexpr int16_t kTextTempoOffset = 20;
constexpr uint16_t kWrittenExpression = 0x8000;

void PlaceTextTempo(const TempoEvent& event, int16_t pass)
{
    const uint16_t definition =
        MakeCommandExpression(kCommandTempo, int16_t(event.tempoCount), event.beatUnit, pass, false);
    if (definition == kNoDefinition)
        return;
    InsertExpression(int16_t(definition), event.measure, event.position, SlotToInst(event.staffSlot, 0),
                     kTextTempoOffset, kWrittenExpression, true);
}

void WriteTempo(const InterpretationModel& model, const PrefSettings& prefs)
{
    if (prefs.tempoMode == kModeNoEffect)
        return;
    int16_t counter = 0;
    for (int32_t i = 0; i < model.tempos.count && i < model.tempos.Capacity(); ++i) {
        const TempoEvent& event = model.tempos.items[size_t(i)];
        // The counter numbers the records within a measure, so events must be grouped by measure
        // or a key would be used twice. Events in measures 4, 4 and 5 get incidents 0, 1 and 0.
        // Skipped events and text tempos use up no number.
        if (i > 0 && event.measure != model.tempos.items[size_t(i - 1)].measure)
            counter = 0;
        if (event.kind != 1)
            continue;
        // A tempo asked for as a text expression (a parameter above 0)
        // plays through the hidden "KN: tempo=" definition placed where
        // the event is; a negative parameter writes nothing.
        const int16_t textTempo = Int16At(event.passData2, 0);
        if (textTempo != 0) {
            if (textTempo > 0)
                PlaceTextTempo(event, textTempo);
            continue;
        }
        TempoRecord record;
        record.eldur = event.position;
        record.unit = 1000;
        if (event.flags & kTempoIsMetronome) {
            record.ratio = TempoRatio(event.beatUnit, event.tempoCount);
            record.flag = 0;
        } else {
            record.ratio = event.tempoCount;
            record.flag = 1;
        }
        OtherKey key;
        key.cmper = event.measure;
        key.incident = counter;
        if (!SaveRecord(kTagTempo, &key, &record, sizeof record)) {
            Alert(kDiskFull);
            return;
        }
        ++counter;
    }
}

// The incoming result is returned unchanged only when there are no controllers. Otherwise the tick
// at k = 0 replaces it, and a false tick stops the stage at once.
bool WriteContinuous(InterpretationModel& model, const PrefSettings& prefs, bool result)
{
    SetProgressStep(kStepSavingContinuous);
    const int32_t count = model.controllers.count;
    int32_t interval = count / 90;
    if (interval < 1)
        interval = 1;
    const int16_t firstMeasure = model.workRegion.start.measure;
    const int16_t lastMeasure = model.workRegion.end.measure;
    int16_t previousSlot = 0;
    int16_t previousMeasure = 0;
    int16_t staffNumber = 0;
    int16_t techniqueCounter = 0;
    bool quietVolume = false;
    for (int32_t k = 0; k < count; ++k) {
        if (k % interval == 0) {
            result = ProgressTick(1);
            if (!result)
                return false;
        }
        // Events are taken in the sorted order, falling back to array order for entries the order
        // list does not cover.
        const int32_t index = size_t(k) < model.controllerOrder.size() ? model.controllerOrder[size_t(k)] : k;
        if (index < 0 || index >= model.controllers.Capacity())
            continue;
        ControllerEvent& event = model.controllers.items[size_t(index)];
        if (event.staffSlot <= 0 || event.measure > lastMeasure)
            continue;
        // Staff data is looked up again only when the slot or measure changes. Slots here are
        // above 0, so the first event always triggers the lookup. The technique counter restarts
        // with each such change, so it relies on events of one slot and measure being adjacent.
        if (event.staffSlot != previousSlot || event.measure != previousMeasure) {
            const StaffPlaybackAttributes& staff = model.SlotInstrument(event.staffSlot);
            staffNumber = staff.staffNumber;
            quietVolume = (staff.instrumentBits & kUnpitchedPercussion) || staff.InstrumentNumber() == kTimpani;
            previousSlot = event.staffSlot;
            previousMeasure = event.measure;
            techniqueCounter = 0;
        }
        // Only volume events are held back by this mode; the other kinds are still written.
        if (event.kind == kControllerVolume && prefs.continuousDataMode == kModeNoEffect)
            continue;
        // Technique events are the technique actions' to write.
        if (event.kind == kControllerTechnique) {
            if (g_services.writeTechniqueActions)
                g_services.writeTechniqueActions(event, staffNumber, &techniqueCounter);
            continue;
        }
        int16_t message[3];
        // The second data value matters only to program and raw events, and the status word only
        // to raw ones.
        if (!ControllerMessage(event.kind, event.value, Int16At(event.data, 12), Int16At(event.data2, 2),
                               quietVolume, message)) {
            // event is a reference, so this clears the kind in the model itself, not in a copy.
            event.kind = 0;
            continue;
        }
        int32_t position = event.position;
        // In the first measure only positions beyond 512 move: at 100 ms without the service, 600
        // becomes 396 while 512 stays. Raw messages and flagged events keep their position.
        if (event.kind != kControllerRaw && prefs.anticipationMs > 0 && !(event.flags & kNeverAnticipate) &&
            (event.measure > firstMeasure || (event.measure == firstMeasure && position > kAnticipationFreeZone)))
            position -= AnticipationInVdu(event.measure, position, prefs.anticipationMs);
        // Layout of the 10 bytes: a 4-byte position followed by the three 16-bit message words.
        uint8_t data[10];
        std::memcpy(data, &position, 4);
        std::memcpy(data + 4, message, 6);
        // The program keys a measure's MIDI data by the measure first.
        DetailKey key;
        key.cmper1 = event.measure;
        key.cmper2 = staffNumber;
        key.incident = -1;
        if (!CreateMidiExpressionRecord(key, data)) {
            Alert(kDiskFull);
            // result is true here, since a false tick has already returned, so a failed write is
            // not reported as a cancel.
            return result;
        }
    }
    return result;
}

}  // namespace

// Replaces the whole set. To change one service, copy the current set, edit the copy and pass it
// back, or the others are lost.
void SetWriterServices(const WriterServices& services)
{
    g_services = services;
}

const WriterServices& CurrentWriterServices()
{
    return g_services;
}

// Each division truncates, so the order of operations affects the result. For beat unit 1024 and
// count 120: 122880 / 60 = 2048, times 65536 = 134217728, divided by 1000 = 134217. The 64-bit
// product keeps fast tempos with long beats from overflowing.
int32_t TempoRatio(int16_t beatUnit, int32_t tempoCount)
{
    const int64_t ratio = (int64_t(beatUnit) * tempoCount) / 60 * 65536 / 1000;
    return int32_t(ratio);
}

// Returns false for a kind it does not know and leaves message untouched. Status bytes set here
// carry channel bits of 0; a raw event supplies its own status.
bool ControllerMessage(int16_t kind, int16_t value, int16_t second, int16_t rawStatus, bool quietVolume,
                       int16_t message[3])
{
    // Pairs an event kind with its MIDI controller number: kind 7, for example, is sent as
    // controller 64, the sustain pedal.
    static const int16_t kControllerNumbers[][2] = {{6, 91},  {7, 64},  {8, 10},  {9, 11},  {10, 12}, {11, 101},
                                                    {12, 100}, {13, 6}, {14, 38}, {15, 1},  {17, 21}, {18, 22},
                                                    {19, 23}};
    switch (kind) {
    case kControllerVolume:
        message[0] = 0xB0;
        message[1] = 7;
        // Scales the range down so that 127 becomes 110 and 64 becomes 55.
        message[2] = quietVolume ? int16_t(value * 110 / 127) : value;
        return true;
    case kControllerPitchBend: {
        // MIDI sends bend as 14 bits centred on 8192, low seven bits first. A value of 0 gives the
        // bytes 0 and 64, and 8191 gives 127 and 127. Clamping first keeps larger values from
        // wrapping round.
        int32_t bend = value < -8192 ? -8192 : (value > 8191 ? 8191 : value);
        bend += 8192;
        message[0] = 0xE0;
        message[1] = int16_t(bend & 0x7F);
        message[2] = int16_t((bend >> 7) & 0x7F);
        return true;
    }
    case kControllerPressure:
        message[0] = 0xD0;
        message[1] = value;
        message[2] = 0;
        return true;
    case kControllerProgram:
        message[0] = 0xC0;
        message[1] = value;
        message[2] = second;
        return true;
    case kControllerRaw:
        message[0] = rawStatus;
        message[1] = value;
        message[2] = second;
        return true;
    default:
        for (const auto& row : kControllerNumbers) {
            if (row[0] == kind) {
                message[0] = 0xB0;
                message[1] = row[1];
                message[2] = value;
                return true;
            }
        }
        return false;
    }
}

bool WritePerformanceData()
{
    InterpretationModel& model = Model();
    const PrefSettings& prefs = RunSet().settings;
    const bool notes = WriteNotes(model, prefs);
    // Tempos are written whatever the notes stage returned.
    WriteTempo(model, prefs);
    return WriteContinuous(model, prefs, notes);
}

}  // namespace kinetica
