// The drawing position that the page drawer hands through measure drawing to
// entry drawing: where on which page, system, staff, measure and layer the
// drawing happens, the system's measure range, the drawn piece of a measure
// split across two systems, and the usable width of the measure.
#pragma once

#include <cstdint>

// Bits of ViewPosition::reserved that callers drawing a single measure may
// set (the page drawer passes 0).
enum : int16_t {
    kViewTiesLeaveAtRangeEnd = 0x1,  // a tie leaving the measure ends at the drawn range
    kViewEveryTieEndContinues = 0x2, // every tie end starts a continuation
};

struct ViewPosition {
    int16_t page = 0;
    int16_t systemId = 0;
    int16_t systemId2 = 0;   // the callers store the same value as systemId
    uint16_t staffId = 0;
    uint16_t measure = 0;
    int16_t layer = 0;
    float hScale = 0.0f;     // the graphics state's scale when the staff is begun
    int16_t firstMeasure = 0;
    int32_t endMeasure = 0;  // exclusive: 32768 after the last measure a score can have
    int16_t reserved = 0;
    int16_t splitEndMeasure = 0;    // whose first piece ends the system
    int16_t splitStartMeasure = 0;  // whose last piece begins it
    int32_t pieceStart = 0;  // the drawn piece of a split measure, content units; 0 otherwise
    int32_t pieceEnd = 0;
    int32_t contentWidth = 0;  // between the front and back spaces after staff scaling

    // Every field 0.
    void Clear() { *this = ViewPosition(); }
};
