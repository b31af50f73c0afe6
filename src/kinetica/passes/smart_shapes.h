// The smart shapes of the region as playback sees them: slurs join notes
// (or, drawn back to one note, bend it in or out), hairpins become swell
// spans, glissando and bend shapes pair their notes for the glissando and
// pitch-effect passes, and text lines become pedal, damping, arpeggio,
// trill, dynamic or tempo-change marks by the words they carry. Each shape
// leaves at most one mark, keyed by its number, so that it is read once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kinetica {

// Shape kinds after the type is normalised.
constexpr int16_t kShapeDiminuendo = 2;
constexpr int16_t kShapeCrescendo = 3;
constexpr int16_t kShapeTrillLine = 14;
constexpr int16_t kShapeSlur = 15;
constexpr int16_t kShapeSlurAlternative = 16;
constexpr int16_t kShapeShakeLine = 17;
constexpr int16_t kShapeGlissando = 25;
constexpr int16_t kShapeBend = 27;
constexpr int16_t kShapeBendAlternative = 28;
constexpr int16_t kShapeCustomLine = 29;

// Kinds a text line's words give.
constexpr int16_t kLinePedal = 50;
constexpr int16_t kLineDamped = 51;
constexpr int16_t kLineArpeggioUp = 59;
constexpr int16_t kLineArpeggioDown = 60;
constexpr int16_t kLineAccelerando = 63;
constexpr int16_t kLineRitardando = 64;
constexpr int16_t kLineCrescendo = 65;
constexpr int16_t kLineDiminuendo = 66;
constexpr int16_t kLineNoTerm = 999;

// Bits of the shape record's flag word.
constexpr uint32_t kShapeOnEntries = 0x40000000;
// Bits of a line definition's entry in the model's definition list.
constexpr uint16_t kDefinitionLine = 0x8000;

// A trill line no longer than this is played as the short kind.
constexpr int32_t kShortestShakeLine = 768;

// Reads smart shape `shapeId` once per run; false when it is skipped.
bool InterpretSmartShape(int16_t shapeId);
// The same for the shape's record as the document holds it (92 bytes; a
// shorter one is skipped).
constexpr size_t kSmartShapeRecordSize = 92;
bool InterpretSmartShapeRecord(int16_t shapeId, const uint8_t* record, size_t size);

// Every shape listed for the measures of the region that carry smart
// shapes, in the order the document lists them.
void InterpretRegionSmartShapes();

}  // namespace kinetica
