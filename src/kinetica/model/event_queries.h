// What is in force at a point of the score, asked of the event lists of the
// model: the technique mark, the tempo, a controller's value, the span; the
// appends to the definition cache and the note-run list; and the small
// comparisons of span ends the hairpin and phrase passes share. Points
// compare measure first, then position.
#pragma once

#include <cstdint>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Mark flags and the adding pass's word.
constexpr uint16_t kMarkActiveTechnique = 0x800 | 0x1;
constexpr int32_t kMarkHoldsNoteIndices = 0x40000000;
constexpr int16_t kMarkAttachedExpression = 89;
constexpr int16_t kMarkTechnique = 101;
constexpr int16_t kMarkTechniqueEnd = 102;
// Tempo events.
constexpr int16_t kTempoChange = 1;
constexpr int32_t kDefaultEighthsPerMinute = 120;
// Spans.
constexpr int32_t kSpanKindMask = 0xF;

// Measures in 32 bits, so that the measure after 32767 compares after it.
bool PointAtOrBefore(int32_t m1, int32_t p1, int32_t m2, int32_t p2);
bool PointBefore(int32_t m1, int32_t p1, int32_t m2, int32_t p2);

// Marks.
int32_t FindMarkByKey(int16_t key);
MarkEvent CopyMarkAt(int32_t i);
int32_t ActiveTechniqueMark(int32_t note);
void ShiftMarkPositions(int32_t from, int32_t delta);
bool HasAttachedExpressionAt(int16_t slot, int16_t measure, int32_t position, int16_t key);

// Technique state at a note.
constexpr int16_t kTechniqueStandard = 101;
int16_t MuteStateAt(int32_t note, bool exact);
int16_t BowingStateAt(int32_t note);
int16_t PlayingPositionStateAt(int32_t note);
int16_t CustomTextStateAt(int32_t note);
// Marks the notes of string staves that lie under a pizzicato until the
// technique that ends it (articulation flag 0x4).
void MarkTechniqueRanges();

// Definition cache and note runs.
MarkEvent CopyDefinitionAt(int32_t i);
int32_t AddDefinition(const MarkEvent& record);
int32_t FindDefinitionById(int16_t id, uint16_t mask);
int32_t FindDefinition(int16_t kind, int16_t value, int16_t parameter);
int32_t AddNoteRun(const NoteRun& run);

// Tempo.
int32_t TempoIndexAt(int16_t measure, int32_t position, bool fixedOnly);
TempoEvent TempoAt(int16_t measure, int32_t position, bool fixedOnly);
// Eighth notes per minute in force at the point.
int32_t TempoCountAt(int16_t measure, int32_t position, bool fixedOnly);
int32_t TempoOfNote(int32_t note);
bool NoTempoChangeInside(int16_t startMeasure, int32_t startPosition, int16_t endMeasure, int32_t endPosition);
int32_t MeasureStartTempoIndex(int16_t measure);
// Hundredths of a second.
int32_t SoundingTime(int32_t note, int32_t tempoCount);
int32_t AnticipationInVdu(int16_t measure, int32_t position, int32_t milliseconds);

// Controllers.
int32_t ControllerValueAt(int16_t slot, int16_t measure, int32_t position, int16_t kind);

// Spans.
int32_t SpanValueAt(int16_t measure, int16_t slot, int32_t position, int32_t& index);
int32_t SpanValueOfNote(int32_t note);
int32_t FirstSpanOfGroup(int32_t i);
void CarryEndIntoMeasure(SpanEvent& span);
bool EndsInside(const SpanEvent& a, const SpanEvent& b);
bool EndsBeforeStartOf(const SpanEvent& a, const SpanEvent& b);
bool EndsBeforeEndOf(const SpanEvent& a, const SpanEvent& b);
int32_t RestBetweenSpans(const SpanEvent& a, const SpanEvent& b);

// Span pairing bits.
constexpr int32_t kSpanMadeByRoutine = 0x10000;
constexpr int32_t kSpanOverlapped = 0x100000;
constexpr int32_t kSpanEndsWithCurrent = 0x200000;
constexpr int32_t kSpanChained = 0x800000;
constexpr int32_t kSpanRising = 0x2000000;
constexpr int32_t kSpanFalling = 0x4000000;
constexpr int32_t kSpanEndFromNext = 0x8000000;
constexpr int32_t kSpanPaired = int32_t(0x80000000);
// Result flags of LinkSpanEnd.
constexpr uint32_t kLinkOpenEnd = 0x1;
constexpr uint32_t kLinkInsideNext = 0x2;
constexpr uint32_t kLinkNextRises = 0x10;
constexpr uint32_t kLinkNextFalls = 0x20;
constexpr uint32_t kLinkCloseToNext = 0x40;
// Settles where span `start` ends against the spans after it on its staff,
// while the hairpin pass works on span `current`; `swing` is the style's.
// Returns the span whose start the end leads to (`start` itself when none).
int32_t LinkSpanEnd(int32_t start, const SpanEvent& current, uint32_t& resultFlags, int16_t swing);

}  // namespace kinetica
