// Shape definitions: small vector drawings kept in the document as three
// other-record kinds (header 214, instruction list 215, data list 213), and
// the record-level operations on them.
//
// This is the least form that the typed records need (existence, copying a
// definition's records, loading its instructions and data, comparing two
// definitions). It waits for the shape subsystem proper: the renderer state
// and bounds of SHAPEDEF, the upgrade of definitions of revision 1 on load
// (instructions are read as stored until then), saving from memory, deleting,
// swapping and compacting shape numbers, and the opcode builders.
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

// One data word, in float or integer form.
struct PATHDATA {
    float f;
    int32_t l;
    uint8_t floatData;  // 1: f is the value; 0: l is the value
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
    const PATHINST* GetInstructions() const { return instructions.IsEmpty() ? nullptr : instructions.GetItems(); }
    const PATHDATA* GetData() const { return data.IsEmpty() ? nullptr : data.GetItems(); }
    int32_t GetDataCount() const { return data.GetCount(); }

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
    // Appends the x of every crossing of the outline with height y, in path
    // order, rounded half away from zero.
    void CollectLineHits(STVLIST<int32_t>& out, int32_t y) const;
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
    STVLIST<PATHINST> instructions;
    STVLIST<PATHDATA> data;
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
