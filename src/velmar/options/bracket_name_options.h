// The document options that bracket shapes and group names read: the brace
// parameters, the staff-line and barline widths, and the default positions
// of group names. Held per document in option records (cmper -2) and copied
// into the globals below whenever the document options are loaded.
#pragma once

#include <cstdint>

#include "velmar/layout/group_name_pos.h"

// The eleven brace parameters (p0 .. p10), in VVPU or as plain factors.
struct BraceShapeParams {
    float p[11];

    // The values of a new document.
    static BraceShapeParams Defaults();
};

// Defaults of a new document.
constexpr int16_t kDefaultStaffLineWidth = 224;  // 1/64 VVPU
constexpr int16_t kDefaultBarlineWidth = 224;    // 1/64 VVPU
constexpr int16_t kDefaultGroupNamePosH = -72;
constexpr int16_t kDefaultGroupNamePosV = 0;

// The option records read here.
enum : uint16_t {
    kOptionRecordBraceThickness = 59,
    kOptionRecordLineWidths = 72,
    kOptionRecordBraceMiddle = 74,
    kOptionRecordBraceEnd = 75,
    kOptionRecordBraceSize = 78,
    kOptionRecordBraceInner = 79,
    kOptionRecordGroupFullNamePos = 93,
    kOptionRecordGroupAbbrNamePos = 94,
};

extern BraceShapeParams DocBraceShapeParams;
extern int16_t DocStaffLineWidth;  // 1/64 VVPU
extern int16_t DocBarlineWidth;    // 1/64 VVPU
extern GroupNamePos DefaultGroupFullNamePos;
extern GroupNamePos DefaultGroupAbbrNamePos;

// Every value above back to the defaults of a new document (the initial
// group name positions have bit 15 set).
void ResetBracketAndNameOptions();
// What SetDefaultDocumentOptions does to the group name positions: offsets
// -72 and 0, justification 1, alignment 1 (bit 15 left as it is).
void SetDefaultGroupNamePositions();
// Reads the values of the current document's option records; a missing
// record keeps its defaults.
void LoadBracketAndNameOptions();
