// The analysis of an entry-attached slur: a walk over the entry reports of
// every entry between its two end entries gathers the end reports, the boxes
// of their articulations, votes on the side the slur belongs to and the
// outline points of everything it must clear; the votes then choose the
// slur's direction and the connection kinds of its two ends. Also where a
// slur end sits relative to its staff.
#pragma once

#include <cstdint>

#include "velmar/shapes/smart_shape_context.h"

struct IMTRACKER;

// What the entries under a slur say about its side.
struct SlurVotes {
    uint8_t someStemUp = 0;
    uint8_t someStemDown = 0;
    int16_t voiceSide = 0;   // 0 none, +1 or -1: the first entry that acts as a voice decides
    int16_t graceState = 0;  // -1 grace notes so far, +1 grace notes slurred to their main note, else 0
};

// The scratch state of one analysis.
struct SlurScan {
    uint8_t startFound = 0;
    uint8_t endFound = 0;
    int32_t startEntry = 0;  // 0: the first entry met
    int32_t endEntry = 0;
    int16_t system = 0;      // the system whose drawing asked for the slur
    SlurVotes votes;
    SSDRAWCONTEXT_SLUR* context = nullptr;
    int32_t collisionSetting = 32;  // 32 avoid, 16 do not
    int32_t accidentalSetting = 8;  // 8 avoid, 4 do not
};

// The walk's callback (context: the SlurScan); false ends the walk.
bool SlurScanEntry(const ENTREPORT& report, int16_t system, int16_t measure, const float scales[2], bool fromPage,
                   int32_t staffOrigin, void* scan);

// Middle segments of a slur (a system it crosses without an end).
constexpr int32_t kSlurSegmentMiddle = 4;

// Moves a slur end by the start or end x offset and keeps it clear of the
// staff by the clearance: a middle segment's end is put at the edge on the
// slur's side (direction 0 leaves y); any other end is only moved out when
// it lies inside that edge.
void KeepSlurEndOffStaff(EPOINT& point, bool isStart, int32_t segmentKind, int32_t direction,
                         const IMTRACKER& staffTracker);
