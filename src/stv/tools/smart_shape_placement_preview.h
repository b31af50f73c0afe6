// The placement dialog's preview: the example notes of the selected
// situation laid out and drawn by entry drawing at four times the page size,
// their reports caught as they are drawn, and the shape of the kind between
// the ends its style pair places on those reports, drawn by smart-shape
// drawing. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/reports/entry_report.h"
#include "win32/wintypes.h"

class SmartShapePlacementState;

// One example note of a situation.
struct PlacementExampleNote {
    int16_t duration = 1024;  // VDU
    int16_t pitch = 0;        // steps from middle c
    int16_t alteration = 0;
    uint32_t flags = 0;       // entry flags added to the note's entry
    bool tablature = false;
};
// The example of one situation row: the notes (-1: two, numbered from the
// end) and whether a staff is drawn under them.
struct PlacementExample {
    int32_t count = 2;
    PlacementExampleNote notes[2];
    bool staff = false;
};
// The example of a row of a kind; null for a row the kind does not have.
const PlacementExample* GetPlacementExample(int32_t kind, int32_t row);

// The bend marking a tablature note of a bend-curve example carries: its
// kind (1 with an upward-bending end style, else 4) and its place in the
// count of the example's notes (down from the note count when the example
// numbers from the end, else up from 1). Kind 0 for any other note.
struct PlacementBendMarking {
    int32_t kind = 0;
    int32_t count = 0;
};
class STYLE_PAIR;
PlacementBendMarking GetPlacementBendMarking(int32_t kind, const STYLE_PAIR& pair, const PlacementExample& example,
                                             int32_t note);

// How many notes an example has: two for one numbered from the end.
int32_t PlacementExampleNoteCount(const PlacementExample& example);
// The fret number a tablature example note shows: its pitch value.
int32_t PlacementExampleFret(const PlacementExampleNote& note);

// What one drawing of the preview found: the reports of the first and last
// example notes, the bend markings of the example's notes and the device
// points of the shape's two ends.
struct PlacementPreviewLayout {
    bool reported[2] = {false, false};
    PlacementBendMarking bends[2];
    ENTREPORT reports[2];
    bool ends = false;
    POINT start{0, 0};
    POINT end{0, 0};
};

// Draws the preview of the state's selected pair into the device context
// of a client area of the size (white ground, the notes, the shape); false,
// with only the ground drawn, without a pair.
bool DrawPlacementPreview(const SmartShapePlacementState& state, HDC dc, int32_t width, int32_t height,
                          PlacementPreviewLayout* layout);
