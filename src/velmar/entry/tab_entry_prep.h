// What layout preparation works out for the entries of a tablature staff
// beside their strings and frets (FretInstrument::AssignStringsAndFrets):
// the marks of a tablature slide that ends at an entry.
#pragma once

#include <cstdint>

class KeySpec;
class TENTRY;
struct ShapeEndPoint;
struct StaffSpec;

// The smart-shape type of a tablature slide as layout preparation marks it.
constexpr int16_t kTabSlideShapeType = 28;
// The shape flag that makes a slide count for the marks.
constexpr uint32_t kTabSlideShapeActive = 0x00008000;
// What GetEndpointPitchValue answers when the end's entry cannot be loaded.
constexpr int16_t kNoEndpointPitch = int16_t(0xFFFF);

// The MIDI key of the note at a smart shape's end (its note id, else the
// entry's first note) in the key in effect at the end's staff and measure;
// kNoEndpointPitch when the entry cannot be loaded or has no notes.
int16_t GetEndpointPitchValue(const ShapeEndPoint& end, const StaffSpec& staffSpec);

// The slide marks of an entry: the first active tablature slide attached to
// the entry whose right end is this entry decides; a rising slide (with the
// rising-slide option) marks every tablature item and the entry's rising
// staff flag, a falling one (with the falling-slide option) marks the item
// of an entry with exactly one note. Nothing when both options are off, and
// nothing is marked when an end's pitch cannot be read.
void MarkTabSlideEnd(TENTRY& entry, const StaffSpec& staffSpec);
