// The MIDI tool's edit engine: one set of edit settings (MidiEditSpec), filled by the tool
// for its data view and completed by a value dialog, carried out measure by
// measure over tempo records, the timed MIDI events of staff measures and
// the performance data of notes. The data to edit is either the score's
// region or the spans marked in the tool's data window, whose measures are
// items of kind 176 of the current selection list with a MEASURESELECTION.
// Every operation runs inside an undoable edit its caller opens and closes.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct BUSYPROGRESS;
struct EREGION;
struct MidiEventRecord;
struct STVMUSICPOINT;
struct TIMESIG;
struct TempoDef;

// The data views, by the tool's command ids.
enum : uint32_t {
    kMidiViewTempo = 58501,
    kMidiViewDurations = 58550,
    kMidiViewContinuous = 58553,
    kMidiViewVelocity = 58564,
};

// The record families a view edits.
enum : int16_t {
    kMidiFamilyTempo = 1,       // other record 240
    kMidiFamilyContinuous = 3,  // staff-measure detail 1054
    kMidiFamilyNotes = 4,       // note detail 1060
};

// Selector bits of the note views; the metric classes of a note's start.
enum : int16_t {
    kMidiSelectStart = 1,
    kMidiSelectStop = 2,
    kMidiSelectVelocity = 4,
    kMidiClassFirstBeat = 8,
    kMidiClassOtherBeat = 16,
    kMidiClassBeatPart = 32,
};

enum class MidiEditOp : int16_t {
    None = 0,
    Set = 1,
    Ramp = 2,
    Add = 3,
    Scale = 4,
    Limit = 5,
    BeatAccent = 6,
    Randomize = 7,
};

// The highest value of the data kinds: a data byte, the 14-bit wheel.
constexpr int32_t kMidiDataMax = 127;
constexpr int32_t kMidiWheelMax = 0x3FFF;
constexpr int32_t kMidiWheelCentre = 8192;
// What the ramp generator answers when no point is left.
constexpr int32_t kNoRampPoint = 0x7FFFFFFF;
// The slot of a staff list entry that holds no staff, and the record kind of
// a staff measure's items.
constexpr int16_t kSlotWithoutStaff = 0x7FFF;
constexpr int16_t kMeasureItemKind = 176;

// One horizontal span of the data window, start <= end; a span of 0, 0
// ends the list.
struct SpanRange {
    int32_t start = 0;
    int32_t end = 0;
    bool IsEmpty() const { return start == 0 && end == 0; }
};
constexpr int32_t kMaxMidiSpans = 16;

#pragma pack(push, 2)
struct MidiEditSpec {
    uint32_t viewKind = 0;
    int16_t family = 0;
    int16_t type = 0;
    int16_t selector = 0;
    int16_t controller = 0;
    MidiEditOp op = MidiEditOp::None;
    int16_t mode = 0;           // Ramp: 0 create, 1 change; BeatAccent: 0 add, 1 percentage
    int32_t spanDuration = 0;   // VDU over which a ramp runs
    int32_t spanOffset = 0;     // VDU from the selection's start to this measure's
    int16_t first = 0;
    int16_t second = 0;
    int16_t step = 0;
    int16_t current = -1;       // the last value a creating ramp placed
    int32_t tempoFirst = 0;     // beats per minute x 100
    int32_t tempoSecond = 0;
    int32_t tempoStep = 0;
    int32_t tempoCurrent = -1;
    int32_t percentage = 10000;  // percent x 100
    int32_t reserved = 0;
    int32_t rampSteps = 0;
    int32_t rampCounter = 0;
    int32_t lastPoint = -32768;
    int32_t minSpacing = 1;

    // The family and record type of a view; the selector and controller as
    // given. A view of no family gives family 0.
    static MidiEditSpec ForView(uint32_t view, int16_t selector, int16_t controller);

    bool IsTempo() const { return family == kMidiFamilyTempo; }
    bool IsWheel() const { return family == kMidiFamilyContinuous && selector == 0xE0; }
    // Ready for the first measure of a command: no ramp value placed, no
    // steps taken, the step count from the ends and the step.
    void StartCommand(int32_t selectionDuration);
    // The next point of a creating ramp (see midi_edit.cpp), kNoRampPoint
    // when none is left before `endBound`.
    int32_t NextRampPoint(int32_t endBound, int32_t base);
    // The data words of a new event from the first and second value.
    void FillDataWords(MidiEventRecord& record) const;
    // A new tempo record of the tempo first value at the driver's rate.
    void FillTempoRecord(const TIMESIG& timeSig, TempoDef& record) const;
    // Status byte (and controller for 0xB0) as the edit settings'.
    bool Matches(const MidiEventRecord& record) const;

    // The value dialogs (midi_value_dialogs.cpp); each sets the view kind,
    // edits a copy and writes it back, with its operation, on OK only.
    // False, showing nothing, for a view without a template.
    bool RunSetDialog(HWND parent, uint32_t view);
    bool RunRampDialog(HWND parent, uint32_t view);
    bool RunScaleDialog(HWND parent, uint32_t view);
    bool RunAddDialog(HWND parent, uint32_t view);
    bool RunLimitDialog(HWND parent, uint32_t view);
    bool RunBeatAccentDialog(HWND parent, uint32_t view);
    bool RunRandomizeDialog(HWND parent, uint32_t view);
};
#pragma pack(pop)

// x x 100, half away from zero: a value typed with two decimals in hundredths.
int32_t RoundHundredths(float x);

// The value an operation edits in an event, and writing it back (limited
// to the event kind's range).
int32_t MidiEventEditValue(const MidiEventRecord& record);
void SetMidiEventEditValue(MidiEventRecord& record, int32_t value);

// Whether a point of the measure lies in a marked span of the data window
// (the measure's item of kind 176 maps positions to window x).
bool IsInSelectedSpan(int32_t position, int16_t measure, const SpanRange* spans, int32_t spanCount,
                      const TIMESIG& timeSig);
// The selection list's item of kind 176 for the measure; -1 when none.
int32_t FindMidiMeasureItem(int16_t measure);

// The operation over one measure: the region narrowed to that measure,
// region mode (the score's region) or window mode (the spans, and the
// measure's item at `selectionIndex`). The caller advances spanOffset.
void ApplyMidiEdit(const EREGION& measureRegion, MidiEditSpec& spec, bool regionMode, int32_t selectionIndex,
                   int32_t startOffset, const SpanRange* spans, int32_t spanCount, BUSYPROGRESS* progress);
// Deletes the selected tempo records or matching events of one measure.
void ClearMidiData(const EREGION& measureRegion, const MidiEditSpec& spec, const SpanRange* spans,
                   int32_t spanCount, bool regionMode);

void EditMidiExpressions(const EREGION& region, MidiEditSpec& spec, bool regionMode, int16_t staff,
                         int16_t measure, int32_t startOffset, const SpanRange* spans, int32_t spanCount,
                         const TIMESIG& timeSig, BUSYPROGRESS* progress);
void DeleteSelectedMidiExpressions(const EREGION& region, const MidiEditSpec& spec, int16_t staff,
                                   int16_t measure, const SpanRange* spans, int32_t spanCount, bool regionMode,
                                   const TIMESIG& timeSig);
bool CreateMidiExpressionAtStart(const EREGION& region, MidiEditSpec& spec, int16_t staff, int16_t measure);
bool CreateMidiExpressionAtSpanStart(MidiEditSpec& spec, int16_t staff, int16_t measure, const SpanRange* spans,
                                     int32_t spanCount, bool stopAfterFirst);

void EditTempoRecordsOfMeasure(const EREGION& region, MidiEditSpec& spec, bool regionMode, int16_t measure,
                               int32_t startOffset, const SpanRange* spans, int32_t spanCount,
                               const TIMESIG& timeSig, BUSYPROGRESS* progress);
void DeleteSelectedTempoRecords(const EREGION& region, const MidiEditSpec& spec, int16_t measure,
                                const SpanRange* spans, int32_t spanCount, bool regionMode, const TIMESIG& timeSig);
bool CreateTempoRecordAtStart(const EREGION& region, MidiEditSpec& spec, int16_t measure, const TIMESIG& timeSig);
bool CreateTempoRecordAtSpanStart(MidiEditSpec& spec, int16_t measure, const SpanRange* spans, int32_t spanCount,
                                  bool stopAfterFirst, const TIMESIG& timeSig);

// Copies the view's data of the region to the destination, measure by
// measure and slot by slot; nothing when the destination is the region's
// own start.
void CopyMidiData(const EREGION& source, const STVMUSICPOINT& destination, const MidiEditSpec& spec);

// The whole command over a region: the settings made ready, then
// ApplyMidiEdit for each measure in region mode with the span offset
// advancing by each measure's covered duration.
void ApplyMidiEditToRegion(const EREGION& region, MidiEditSpec& spec, BUSYPROGRESS* progress);
