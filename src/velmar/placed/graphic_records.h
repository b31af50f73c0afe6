// The stored records of placed graphics: page graphics (other tag 188, on
// one page or, under page 0, on a range of pages), shape graphics (other tag
// 216) and measure graphics (detail tag 1053, a staff in a measure). A
// graphic is numbered under its key; numbers are contiguous from 0.
#pragma once

#include <cstdint>

enum : int16_t {
    kPageGraphicType = 188,
    kShapeGraphicType = 216,
    kMeasureGraphicType = 1053,
};

// Record flags: bits 0-3 range mode, bit 4 hidden.
enum : uint16_t {
    kGraphicRangeOnePage = 0x1,
    kGraphicRangeEveryPage = 0x2,
    kGraphicRangeSideSet = 0x4,
    kGraphicRangeSideClear = 0x8,
    kGraphicRangeMask = 0xF,
    kGraphicHidden = 0x10,
};

// Placement bits.
enum : uint16_t {
    kGraphicOriginLeft = 0x01,
    kGraphicRightAtOrigin = 0x02,
    kGraphicCentred = 0x04,
    kGraphicOriginTop = 0x08,
    kGraphicOriginMiddle = 0x20,
    kGraphicNewPlacement = 0x40,
    kGraphicWholePage = 0x80,
    kGraphicNoPageScaling = 0x100,
};

// The 40-byte graphic record; page and shape graphics store its first 36.
struct GraphicRecord {
    int16_t marker;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    int16_t fileRef;
    int16_t reserved12;
    uint16_t flags;
    uint16_t placement;
    int16_t firstPage;
    int16_t lastPage;
    int16_t saved;
    int16_t naturalWidth;
    int16_t naturalHeight;
    uint16_t alternatePlacement;
    int16_t alternateX;
    int16_t alternateY;
    int16_t embeddedId;
    int16_t reserved36[2];
};
static_assert(sizeof(GraphicRecord) == 40);

constexpr int32_t kGraphicRecordWords = 20;
constexpr int32_t kPageGraphicBytes = 36;
constexpr int32_t kMeasureGraphicBytes = 40;
constexpr int16_t kPageGraphicIncidents = 3;
constexpr int16_t kMeasureGraphicRecordIncidents = 4;
// A number with this bit set appends a new graphic.
constexpr int16_t kGraphicAppend = int16_t(0x8000);

void ClearRecord40(GraphicRecord& record);
// Masks and patterns of the part-sharing operations.
GraphicRecord MakeGraphicLinkPattern(int16_t a, int16_t mode);
GraphicRecord MakeGraphicKeepPattern(int16_t mode);
// Reverses the byte order of the 20 words.
void SwapGraphicRecord(GraphicRecord& record);

// ---- Page graphics (188) ----
bool PageGraphicExists(GraphicRecord* out, int16_t page, int16_t n);
// Stores at number n (or appends, see kGraphicAppend); in a linked part the
// changed groups are unlinked unless linkFlag. The number, or a negative
// result on failure.
int16_t SavePageGraphic(const GraphicRecord& record, int16_t page, int16_t n, int16_t linkFlag, int16_t partFlag);
bool DeletePageGraphicRecord(int16_t page, int16_t n);
bool DeleteAllPageGraphics(int16_t page);
bool MovePageGraphics(int16_t fromPage, int16_t toPage);
bool CopyPageGraphics(int16_t fromPage, int16_t toPage);
void ResavePageGraphics(int16_t page);
// The number on the destination page, or -1.
int16_t MovePageGraphic(int16_t fromPage, int16_t n, int16_t toPage);
int16_t CopyPageGraphic(int16_t fromPage, int16_t n, int16_t toPage);
bool FindNextPageGraphic(int16_t* page, int16_t* n);
int32_t ComparePageGraphicWithParts(int16_t page, int16_t n);

// ---- Shape graphics (216) ----
bool ShapeGraphicExists(GraphicRecord* out, int16_t cmper, int16_t n);
int16_t SaveShapeGraphic(const GraphicRecord& record, int16_t cmper, int16_t n);
int16_t NewShapeGraphicNumber();
bool DeleteShapeGraphicRecord(int16_t cmper, int16_t n);
bool DeleteAllShapeGraphics(int16_t cmper);
bool MoveShapeGraphics(int16_t fromCmper, int16_t toCmper);
bool CopyShapeGraphics(int16_t fromCmper, int16_t toCmper);

// ---- Measure graphics (1053) ----
bool MeasureGraphicExists(GraphicRecord* out, int16_t staff, int16_t measure, int16_t n);
int16_t SaveMeasureGraphic(const GraphicRecord& record, int16_t staff, int16_t measure, int16_t n, int16_t linkFlag,
                           int16_t partFlag);
bool DeleteMeasureGraphicRecord(int16_t staff, int16_t measure, int16_t n);
bool MoveMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveMeasureGraphicsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool CopyMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool ReplaceMeasureGraphics(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
int16_t MoveMeasureGraphic(int16_t staff, int16_t measure, int16_t n, int16_t toStaff, int16_t toMeasure);
int16_t CopyMeasureGraphic(int16_t staff, int16_t measure, int16_t n, int16_t toStaff, int16_t toMeasure);
bool FindNextMeasureGraphic(int16_t* staff, int16_t* measure, int16_t* n);
int32_t CompareMeasureGraphicWithParts(int16_t staff, int16_t measure, int16_t n);
