// The connection tables of the smart shapes: for each family of
// entry-attached shapes, a document setting that maps a connection kind to
// an attach-point code and an x/y offset. Each table exists twice: the
// working copy the shapes read and the options page edits, and the factory
// rows a reset restores. The hyphen's two rows are fixed and live with the
// shape contexts.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
// One row: the attach-point code and the offsets (VVPU, y up) from it.
struct SSCONNECTROW {
    int16_t pointCode = 0;
    int16_t x = 0;
    int16_t y = 0;

    bool operator==(const SSCONNECTROW&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(SSCONNECTROW) == 6);

constexpr int32_t kSlurConnectionRows = 29;
constexpr int32_t kTabSlideConnectionRows = 18;
constexpr int32_t kGlissandoConnectionRows = 2;
constexpr int32_t kBendCurveConnectionRows = 8;
constexpr int32_t kWordExtConnectionRows = 9;

// The working tables of the current document.
extern SSCONNECTROW SlurConnectionTable[kSlurConnectionRows];
extern SSCONNECTROW TabSlideConnectionTable[kTabSlideConnectionRows];
extern SSCONNECTROW GlissandoConnectionTable[kGlissandoConnectionRows];
extern SSCONNECTROW BendCurveConnectionTable[kBendCurveConnectionRows];
extern SSCONNECTROW WordExtConnectionTable[kWordExtConnectionRows];

// The factory rows.
extern const SSCONNECTROW DefaultSlurConnectionTable[kSlurConnectionRows];
extern const SSCONNECTROW DefaultTabSlideConnectionTable[kTabSlideConnectionRows];
extern const SSCONNECTROW DefaultGlissandoConnectionTable[kGlissandoConnectionRows];
extern const SSCONNECTROW DefaultBendCurveConnectionTable[kBendCurveConnectionRows];
extern const SSCONNECTROW DefaultWordExtConnectionTable[kWordExtConnectionRows];

// Each working table back to its factory rows.
void ResetSlurConnectionTable();
void ResetTabSlideConnectionTable();
void ResetGlissandoConnectionTable();
void ResetBendCurveConnectionTable();
void ResetWordExtConnectionTable();
// All five, as a new document's options do.
void ResetSmartShapeConnectionTables();

// The slur table is document option record 40 (29 rows, 174 bytes). Loading
// keeps the working table as it is when the record is missing or of another
// size; saving writes the whole table.
constexpr uint16_t kSlurConnectionTableTag = 40;
constexpr int32_t kSlurConnectionTableBytes = kSlurConnectionRows * int32_t(sizeof(SSCONNECTROW));
bool LoadSlurConnectionTable();
bool SaveSlurConnectionTable();
