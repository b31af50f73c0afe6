// The document's slur options: the outline thickness pairs, how slurs avoid
// accidentals and other obstacles, how their ends snap to staff lines and
// keep clear of the staff, how far their ends and control points may move
// while they are reshaped, and the direction of new slurs. Document option
// records 64, 65 and 67 (incidents 0 and 1) hold them, record 24 word 0 the
// default direction; in memory they are globals of the current document.
#pragma once

#include <cstdint>

constexpr uint16_t kSlurOptionsTag = 64;
constexpr uint16_t kSlurLimitsTag = 65;
constexpr uint16_t kSlurPlacementTag = 67;
constexpr uint16_t kDefaultSlurDirectionTag = 24;

struct SlurOptionsData {
    // Record 64.
    int16_t leftThickness[2] = {0, 6};
    int16_t rightThickness[2] = {0, 6};
    bool avoidAccidentals = true;  // stored 2 on, 1 off; a stored 0 reads as on
    int16_t snapTolerance = 8;     // stored as tolerance + 1; a stored 0 means 8
    // Record 65.
    int32_t controlLimit = 1536;   // VVPU x 64
    int32_t endRaiseLimit = 1536;  // VVPU x 64
    int16_t symmetry = 8500;       // mirror factor x 10000
    bool avoidCollisions = true;
    // Record 67, incident 0.
    int16_t startOffsetX = 0;  // VVPU
    int16_t endOffsetX = 0;    // VVPU
    int16_t clearance = 8;     // VVPU between a slur end and the staff
    bool snapToStaffLines = true;
    int16_t obstacleMargin = 18;  // VVPU
    int16_t angleLimit = 4500;    // steepest chord, 1/100 degree
    // Record 67, incident 1.
    int16_t accidentalMargin = 3;  // VVPU
    bool reshapeFirst = true;
    bool controlLimitBySpan = true;
    int16_t controlLimitPercent = 1500;  // percent of the chord x 100

    bool operator==(const SlurOptionsData&) const = default;
};

extern SlurOptionsData SlurOptions;

// The defaults of a new document.
void ResetSlurOptions();
// Each record present replaces the options it holds; a missing record keeps
// them as they were.
void LoadSlurOptions();
// Writes records 64, 65 and both incidents of 67; false when a write failed.
bool SaveSlurOptions();

// The direction of new slurs: -1 below, 0 automatic, +1 above. Stored in
// record 24 word 0 beside that record's other words; a value outside -1..1
// becomes 0, read or set. Saving automatic into a document without the
// record writes nothing.
int32_t GetDefaultSlurDirection();
void SetDefaultSlurDirection(int32_t direction);
void LoadDefaultSlurDirection();
bool SaveDefaultSlurDirection();
