// A staff is shaped phrase by phrase: from a point, the run of notes that
// belong together, up to a rest long enough to end it or a note where a
// new dynamic approach starts, with the room before and after it, a few
// properties of its notes and its mean tempo. Also the notes under a
// trill-like line, flagged for the ornament passes to play.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Flags of an analysed phrase.
constexpr int32_t kPhraseFound = 0x2000;
constexpr int32_t kPhraseUnderSpan = 0x200;
constexpr int32_t kPhraseLongTie = 0x800;
constexpr int32_t kPhraseShortNotes = 0x1000;
constexpr int32_t kPhraseLeftOwnControllers = 0x4000;
// A staff measure whose cell holds the document's own volume or
// modulation data.
constexpr int32_t kCellOwnControllers = 0x20000000;
// The articulation flag of a note where a new dynamic approach (or a
// repeated key) starts.
constexpr uint32_t kArticulationNewApproach = 0x80000000u;
// Rests the analysis does not count.
constexpr uint32_t kEntryIgnoredRest = 0x8000;

// The room before a phrase reached over rests, where its level is set.
constexpr int16_t kPhraseLeadIn = 23;

// The fields of the analysed span in the phrase's roles. The span is the
// caller's own, never put in the span list.
inline int16_t& PhraseLeadIn(SpanEvent& span)
{
    return span.value1;
}
inline int16_t& PhraseLeadOut(SpanEvent& span)
{
    return span.value2;
}
inline int16_t& PhraseMeanTempo(SpanEvent& span)
{
    return span.levelDifference;
}

// Finds the next phrase of the span's staff slot from its point (measure
// and position) and fills the span with it; kPhraseFound clear means the
// staff has no further phrase in the chunk.
void AnalysePhrase(SpanEvent& span);

// The first span of the slot in the span list (sorted by slot first); the
// list's count when the slot has none.
int32_t FirstSpanOfSlot(int16_t slot);

// How far the next layer of the note's staff measure sounds on past the
// note's end, in VDU.
int32_t NextLayerOverhang(int32_t note);

// Mark kinds of trill-like lines and their accidentals.
constexpr int16_t kLineTrill = 14;
constexpr int16_t kLineShake = 17;
constexpr int16_t kLineTrillText = 53;
constexpr int16_t kLineTrillNatural = 54;
constexpr int16_t kLineTrillSharp = 55;
constexpr int16_t kLineTrillFlat = 56;
constexpr int16_t kLineTrillDoubleSharp = 57;
constexpr int16_t kLineTrillDoubleFlat = 58;
// Note flags of the notes under such a line.
constexpr uint32_t kNoteUnderTrill = 0x800000;
constexpr uint32_t kNoteUnderShake = 0x1000000;
constexpr uint32_t kNoteTrillContinues = 0x22000000;
// The articulation flag of a line drawn below the staff.
constexpr uint32_t kArticulationLineBelow = 0x8000000;
// The articulation code of a trill starting again on a new pitch.
constexpr int16_t kCodeTrillRestart = 4095;

// Flags the notes under the trill-like line of the mark (its kind, slot,
// start and end, and in value4 the line's left vertical offset: negative
// when the line lies below the staff).
void MarkTrillLineNotes(const MarkEvent& mark);

}  // namespace kinetica
