// Shape definitions: small vector drawings kept in the document as three
// other-record kinds (header 214, instruction list 215, data list 213), and
// the record-level operations on them.
//
// Besides the records (existence, copying a definition's records, loading
// its instructions and data, comparing two definitions) it runs its path:
// for drawing and for hit tests, through the instruction runner and the
// fill and stroke routines. Still to come with the shape subsystem proper:
// the upgrade of definitions of revision 1 on load (instructions are read as
// stored until then), deleting, swapping and compacting shape numbers, and
// the opcode builders of the shape designer.
//
// Every operation works on the current document and the current part and
// opens no edit of its own. UI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

struct BraceShapeParams;

constexpr uint16_t kShapeHeaderTag = 214;
constexpr uint16_t kShapeInstructionTag = 215;
constexpr uint16_t kShapeDataTag = 213;
// Shape numbers and list numbers lie in 1..32767.
constexpr uint16_t kLastShapeNumber = 0x7FFF;
// Instruction revision of the current stored form.
constexpr uint8_t kShapeInstructionRevision = 2;
// An instruction tag that reading skips ('nu').
constexpr uint16_t kShapeSkippedTag = 0x6E75;

// Incident 0 of other record 214: the numbers of the definition's two lists
// and its kind; the last three words are kept as found.
struct ShapeHeader {
    int16_t instructionList = 0;  // cmper of record 215; 0 = no instructions
    int16_t dataList = 0;         // cmper of record 213; 0 = no data words
    int16_t shapeKind = 0;
    int16_t reserved[3] = {};
};
static_assert(sizeof(ShapeHeader) == 12);

// One path instruction: a two-character opcode (first character in the high
// byte) and the span of its words in the data list.
struct PATHINST {
    uint16_t tag;      // 0 ends the list
    uint8_t revNum;
    uint8_t numData;
    int16_t dataOff;   // first data word of the instruction
    uint16_t flag;     // marks of the editing tools; 0 after loading
};
static_assert(sizeof(PATHINST) == 8);

#pragma pack(push, 1)
// One data word, in float or integer form.
struct PATHDATA {
    float f;
    int32_t l;
    uint8_t floatData;  // 1: f is the value; 0: l is the value
};
#pragma pack(pop)
static_assert(sizeof(PATHDATA) == 9);

class STVHITTEST;

// Kinds of question a shape run answers besides drawing (0: none).
enum : int32_t {
    kShapeTestNone = 0,
    kShapeTestPoint = 1,       // HITPOINTSTUFF
    kShapeTestLine = 2,        // HITLINESTUFF
    kShapeTestYIntercept = 3,  // HITYINTERCEPTSTUFF
    kShapeTestRect = 4,        // HITRECTSTUFF
};
// Group flags of 'so' and 'sr': the group is not drawn; the group is marked.
enum : uint16_t {
    kShapeGroupHidden = 0x0001,
    kShapeGroupMarked = 0x0002,
};

class SHAPEDEF {
public:
    SHAPEDEF() = default;
    explicit SHAPEDEF(uint16_t number) { Load(number); }

    // Empties the definition.
    void Reset();
    // The header, then the lists; true when instructions were read.
    bool Load(uint16_t number);
    bool LoadFromRecords(uint16_t number, const ShapeHeader& header);

    // Instructions up to the terminator (the whole list when there is none).
    int32_t CountInstructions() const;
    const PATHINST* GetInstructions() const { return pathInst.IsEmpty() ? nullptr : pathInst.GetItems(); }
    const PATHDATA* GetData() const { return pathData.IsEmpty() ? nullptr : pathData.GetItems(); }
    int32_t GetDataCount() const { return pathData.GetCount(); }

    // Writes the definition as shape `number` (a new number for 0): its old
    // instruction and data records are deleted and written anew, under the
    // same list numbers when it had them. Answers the number used; 0 when no
    // number is free.
    uint16_t Save(uint16_t number);

    // Same kind, same form, the same instructions and data words (floats
    // within the float tolerance; a float word never equals an integer word).
    bool Equals(const SHAPEDEF& other) const;
    bool Differs(const SHAPEDEF& other) const { return !Equals(other); }

    int32_t shapeKind = 0;
    uint8_t floatData = 0;  // 1: the data words are authoritative as floats

    // ---- Running the path (measuredraw/shape_path_runner.cpp) ----
    // Runs instructions first..end-1 of revision 2: groups opened by 'so'
    // and 'sr' are handed, when their closing 'st', 'fl' or 'fs' comes, to
    // the stroke or fill routine with the accumulated scales (per mille),
    // rotation (an EANGLE word) and origin; 'sr' runs its instructions up to
    // its 'er' as a nested run. Groups whose accumulated flags hold
    // kShapeGroupHidden are skipped. `draw` is handed on to the routines
    // (0 only measures); with trackBounds every group's drawn bounds are
    // stored in its data words 2 to 5. Answers the index it stopped at (the
    // 'er' of a nested run, or end), -1 when the hit test reported a hit.
    int32_t RunInstructions(int32_t first, int32_t end, int32_t horizontalScale, int32_t verticalScale,
                            int32_t rotation, uint16_t groupFlags, int32_t originX, int32_t originY, int32_t draw,
                            bool trackBounds, int32_t testKind, STVHITTEST* test);
    // Navigation over groups (-1 for a negative index or past the end): the
    // instruction closing the group opened at or after `index`; the start of
    // the outermost group open at `index` (its closing instruction included);
    // the first instruction after the group holding `index` (the first group
    // when it lies in none), only groups marked kShapeGroupMarked with
    // markedOnly.
    int32_t FindGroupEnd(int32_t index) const;
    int32_t FindGroupStart(int32_t index) const;
    int32_t NextGroup(int32_t index, bool markedOnly) const;
    // Converts every numeric data word (the angle of 'so' and 'sr' excepted)
    // to float or integer form when the mode changes: floats take the
    // integer values, integers the floats truncated toward zero.
    void SetFloatData(bool on);
    // Stores a rectangle in 1/64 VVPU, in VVPU rounded half away from zero
    // (the empty markers kept), as data words 2 to 5 of a group start.
    void StoreGroupBounds(int32_t groupStart, const ERECT& rect64);
    // Sets the group flags (kShapeGroupHidden, kShapeGroupMarked) of the
    // group start at `index`; false when there is none.
    bool SetGroupFlag(int32_t index, uint16_t flag);
    // The instruction at an index, its first data word; null outside.
    const PATHINST* GetInstruction(int32_t index) const;
    const PATHDATA* GetInstructionData(int32_t index) const;

    // ---- Hit tests (measuredraw/shape_path_runner.cpp) ----
    // Each runs the whole path at the start point, measuring only, with the
    // pen reset. The piece under a point (-1 none): the index of the drawing
    // instruction, or of the start of a filled group the point lies in.
    int16_t HitTestPoint(int32_t x, int32_t y, float tolerance);
    // Appends the x of every crossing of the horizontal line at y, sorted;
    // answers their number.
    int32_t CollectLineHits(STVLIST<int32_t>& out, int32_t y);
    // False when x lies right of the bounds of the last draw; otherwise true
    // with the height of the shape at x in *y (0 when nothing is found there
    // or x lies left of the shape).
    bool GetYIntercept(int32_t x, int32_t* y);
    // The outline meets the rectangle (VVPU, top the larger y).
    bool HitTestRect(const ERECT& rect);

    // ---- The shape renderer (shapes/shape_path_render.cpp) ----
    // Fills (FillPath: the second fill form with nonZero) or strokes the
    // group of instructions first..end-1 at the group's scales, rotations
    // and origin, drawing when `draw` is set, growing the drawn bounds with
    // trackBounds and feeding every piece to the hit test. strokeMode 1
    // strokes a group, 0 the outline of a filled one.
    void FillPath(int32_t first, int32_t end, bool nonZero, int32_t horizontalScale, int32_t verticalScale,
                  int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                  bool trackBounds, int32_t testKind, STVHITTEST* test);
    void StrokePath(int32_t first, int32_t end, int32_t strokeMode, int32_t horizontalScale, int32_t verticalScale,
                    int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                    bool trackBounds, int32_t testKind, STVHITTEST* test);

    // Renderer state (VVPU, y up): the untransformed and the transformed
    // current point, the draw position, the origin of the current 'so'
    // group and the centre of the enclosing 'sr' rotation.
    double curpntX = 0.0;
    double curpntY = 0.0;
    double startPointX = 0.0;
    double startPointY = 0.0;
    double startObjectX = 0.0;
    double startObjectY = 0.0;
    double objectOriginX = 0.0;
    double objectOriginY = 0.0;
    double rotateCenterX = 0.0;
    double rotateCenterY = 0.0;
    // The bounds of the last draw, 1/64 VVPU, at 100 percent.
    int32_t boundRectLeft = 0;
    int32_t boundRectTop = 0;
    int32_t boundRectRight = 0;
    int32_t boundRectBottom = 0;
    // The scales (percent) the last draw ran at.
    float horzPerc = 100.0f;
    float vertPerc = 100.0f;

    // ---- Paths built in memory (shape_path_build.cpp) ----
    // Appends an instruction with integer or float data words.
    void AppendInstruction(uint16_t tag, std::initializer_list<int32_t> values);
    void AppendInstructionF(uint16_t tag, std::initializer_list<float> values);
    // Appends the terminating instruction (tag 0).
    void AppendEnd();
    // Sets the instruction flag and marks the stroke and fill instructions
    // already in the path with it; nothing when unchanged.
    void SetInstFlag(uint8_t flag);
    uint8_t GetInstFlag() const { return instFlag; }

    // ---- Geometry and drawing (shape_path_geometry.cpp) ----
    // The extent of the path in 1/64 VVPU (y up); the empty markers of the
    // drawn bounds when the path draws nothing.
    ERECT ComputeBounds() const;
    // Draws the path moved by (x, y) with the current colour and grows the
    // drawn bounds (flag 1), or only measures it (flag 0). Characters of the
    // path are drawn in their fonts through the current graphics context.
    // Answers the width in VVPU.
    int32_t Draw(int32_t x, int32_t y, int32_t flag);
    // The width of the bounding box of the last draw, VVPU.
    int32_t GetWidth() const;
    // The bounding box of the last draw, 1/64 VVPU (the empty markers when it
    // drew nothing).
    const ERECT& GetDrawnBounds() const { return drawnBounds; }
    // The free horizontal spans of the shape at height y, each narrowed by
    // the inset (1/64 VVPU) on both sides, as pairs of x values appended to
    // `out`; answers the number of spans.
    int32_t GetSpansAtHeight(int32_t y, int32_t inset, STVLIST<int32_t>& out) const;

    // ---- Bracket shapes (bracket_path.cpp) ----
    // Appends the path of a bracket kind (1 to 9) with the document's brace
    // parameters and line widths; other kinds append only the terminator.
    void AppendBracket(int32_t kind, int32_t top, int32_t bottom, int32_t x);
    void BuildBracketPath(int32_t kind, int32_t top, int32_t bottom, int32_t x, const BraceShapeParams& params);

private:
    // The position and bounds of a draw, for the hit tests that follow it.
    void RememberDraw(int32_t x, int32_t y);

    STVLIST<PATHINST> pathInst;
    STVLIST<PATHDATA> pathData;
    uint8_t instFlag = 0;
    ERECT drawnBounds{};  // of the last draw, 1/64 VVPU
};

// Draws (flag 1) or measures (flag 0) stored shape `number` at (x, y) with
// the axis scales multiplied by the percents for the call (x and y are given
// at the current scales and converted). `bounds` (may be null) gets the
// drawn box in 1/64 VVPU of the scaled drawing; all zero when the shape does
// not load. Answers the width in VVPU of the scaled drawing; 0 when it does
// not load.
int32_t DrawShapeAt(ERECT* bounds, int32_t x, int32_t y, uint16_t number, int32_t flag, float horizontalPercent,
                    float verticalPercent);

// Incident 0 of record 214; false (header zeroed) when absent.
bool LoadShapeHeader(ShapeHeader* out, uint16_t number);
bool SaveShapeHeader(const ShapeHeader& header, uint16_t number);
bool ShapeHeaderExists(uint16_t number);
// True when the definition's header exists.
bool ShapeExists(uint16_t number);
// The first number of record 214 not in use from 1; 0 when none is free.
uint16_t NewShapeNumber();
// Copies a definition's header and both lists (under new list numbers) to
// `to`, or to a new number when `to` is 0. The destination number; 0 when
// the source header is missing or no number is free.
uint16_t CopyShape(uint16_t from, uint16_t to);
