// Shape definitions: small vector drawings kept in the document as three
// other-record kinds (header 214, instruction list 215, data list 213), and
// the record-level operations on them.
//
// Besides the records (loading with the upgrade of older definitions,
// saving, copying, deleting, swapping and compacting shape numbers,
// comparing) it edits a loaded definition (inserting, replacing and deleting
// instructions with their data words, one builder per opcode, groups, moving
// a point) and runs its path: for drawing, measuring and hit tests, through
// the instruction runner and the fill and stroke routines.
//
// Every operation works on the current document and the current part and
// opens no edit of its own. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "velmar/shapes/poly_curve.h"
#include "velmar/util/dpoint.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

struct BraceShapeParams;
struct FONTSPEC;
struct SELECTIONS;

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
struct ArrowheadPair;

// Tag and word count of every opcode the builders and the shape designer
// know, in table order.
struct ShapeOpcodeInfo {
    int16_t index;
    uint16_t tag;
    uint8_t words;
};
constexpr int32_t kShapeOpcodeCount = 30;
extern const ShapeOpcodeInfo kShapeOpcodes[kShapeOpcodeCount];
// The table entry of a tag; null when the tag is not in the table.
const ShapeOpcodeInfo* FindShapeOpcode(uint16_t tag);

// The part of a definition the plug-in interface copies as raw bytes: the
// kind, the renderer state, the bounds and scales of the last drawing and
// the data form. Packed, in this order.
#pragma pack(push, 1)
struct ShapeDefFields {
    int32_t shapeKind = 0;
    DPOINT curpnt{};        // current point before the rotations
    DPOINT startPoint{};    // current point after the rotations
    DPOINT startObject{};   // where the definition was last drawn
    DPOINT rotateCenter{};  // centre of the enclosing 'sr' rotation
    DPOINT objectOrigin{};  // origin of the current 'so' group
    ERECT boundRect{};      // bounds of the last drawing, 1/64 VVPU, at 100 percent
    float horzPerc = 0.0f;  // the graphics state's scale percents at the last drawing
    float vertPerc = 0.0f;
    uint8_t floatData = 0;  // 1: the data words are authoritative as floats
};
#pragma pack(pop)
static_assert(sizeof(ShapeDefFields) == 109);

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

class SHAPEDEF;

// The shape designer's hooks: null except while it draws a shape. Every
// point an instruction reaches (point 0 of a line or box, 0..2 of a curve)
// and every character's box are reported.
using ShapePointHookFn = void (*)(SHAPEDEF* shape, int32_t groupFirst, int32_t index, int32_t point, int32_t x,
                                  int32_t y, int32_t horizontalScale, int32_t verticalScale, int32_t groupAngle);
using ShapeCharHookFn = void (*)(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom);
extern ShapePointHookFn ShapePointHook;
extern ShapeCharHookFn ShapeCharHook;

// The document's thickness settings that filled slurs and ties of shape
// paths use (offsets and tips in VVPU).
struct ShapeCurveOptions {
    int16_t slurStart[2] = {0, 6};  // horizontal, vertical
    int16_t slurEnd[2] = {0, 6};
    double slurTip = 1.0;
    double tieTip = 1.0;
};
extern ShapeCurveOptions DocShapeCurveOptions;

class SHAPEDEF : public ShapeDefFields {
public:
    SHAPEDEF() = default;
    explicit SHAPEDEF(uint16_t number) { Load(number); }
    SHAPEDEF(const SHAPEDEF& other) = default;
    SHAPEDEF& operator=(const SHAPEDEF& other);

    // Empties the definition: kind and form 0, points 0, bounds empty,
    // percents 0, no instructions.
    void Reset();
    // Empties both lists only.
    void ClearLists();
    // The header, then the lists; true when instructions were read.
    // Definitions of an older revision are upgraded and saved at once. A
    // stored list of more data words than an instruction can address
    // (32767) does not load.
    bool Load(uint16_t number);
    bool LoadFromRecords(uint16_t number, ShapeHeader& header);
    // Brings instructions of an older revision to the current one (a
    // leading group, dash lengths, line widths); true when a group was added.
    bool Upgrade();

    // Instructions up to the terminator (the whole list when there is none).
    int32_t CountInstructions() const;
    const PATHINST* GetInstructions() const { return pathInst.IsEmpty() ? nullptr : pathInst.GetItems(); }
    const PATHDATA* GetData() const { return pathData.IsEmpty() ? nullptr : pathData.GetItems(); }
    int32_t GetDataCount() const { return pathData.GetCount(); }
    // The data words of instructions 0..min(i, count - 1); all for i < 0.
    int32_t DataCountThrough(int32_t i) const;
    // A curve of 'cv', 'sl' or 'ti' from its six words, in relative mode.
    void GetCurve(const PATHDATA* words, FBezier& out) const;
    // Words 2..5 of a group start as a rectangle in 1/64 VVPU (the empty
    // markers kept).
    bool GetGroupBounds(int32_t index, ERECT& out64) const;
    // Sets both list sizes; or inserts copies of the arrays at the start of
    // the lists (a definition from a plug-in buffer).
    bool SetListSizes(int32_t instructions, int32_t dataWords);
    bool SetLists(const PATHINST* instructions, int32_t instructionCount, const PATHDATA* words, int32_t wordCount);

    // Writes the definition as shape `number` (a new number for 0): its old
    // instruction and data records are deleted and written anew, under the
    // same list numbers when it had them. Answers the number used; 0 when no
    // number is free.
    uint16_t Save(uint16_t number);

    // Same kind, same form, the same instructions and data words (floats
    // within the float tolerance; a float word never equals an integer word).
    bool Equals(const SHAPEDEF& other) const;
    bool Differs(const SHAPEDEF& other) const { return !Equals(other); }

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
    void SetGroupBounds(int32_t groupStart, const ERECT& rect64);
    // Sets the group flags (kShapeGroupHidden, kShapeGroupMarked) of the
    // group start at `index`; false when there is none.
    bool SetGroupFlag(int32_t index, uint16_t flag);
    // The instruction at an index, its first data word; null outside.
    const PATHINST* GetInstruction(int32_t index) const;
    const PATHDATA* GetInstructionData(int32_t index) const;

    // ---- Hit tests (measuredraw/shape_path_runner.cpp) ----
    // Each runs the whole path at the position of the last draw, measuring
    // only, with the pen reset. The piece under a point (-1 none): the index
    // of the drawing instruction, or of the start of a filled group the
    // point lies in.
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

    // ---- The shape renderer (shape_render_fill.cpp, shape_path_render.cpp) ----
    // Draws (draw true) or measures the definition at (x, y), VVPU: the
    // runner goes over every instruction in a drawn-bounds frame that joins
    // the enclosing one only when drawing. Afterwards boundRect holds the
    // bounds at 100 percent (the zero-size rectangle at the position when
    // nothing was drawn) and startObject the position. Answers the index the
    // runner stopped at.
    int16_t Draw(int32_t x, int32_t y, bool draw);
    // Fills the group of instructions first..end-1 (nonZero: 'fs') at the
    // group's scales, rotations and origin, drawing when `draw` is set,
    // growing the drawn bounds with trackBounds and feeding every piece to
    // the hit test. On PostScript output the outline goes straight to the
    // PostScript context.
    void FillPath(int32_t first, int32_t end, bool nonZero, int32_t horizontalScale, int32_t verticalScale,
                  int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                  bool trackBounds, int32_t testKind, STVHITTEST* test);
    // Strokes the group (strokeMode 1) or the outline of a filled one (0).
    void StrokePath(int32_t first, int32_t end, int32_t strokeMode, int32_t horizontalScale, int32_t verticalScale,
                    int32_t outerAngle, int32_t groupAngle, int32_t originX, int32_t originY, int32_t draw,
                    bool trackBounds, int32_t testKind, STVHITTEST* test);
    // The shade word of 'sg': the integer form, or the float form truncated.
    int32_t ReadShadeWord(const PATHDATA& word) const;

    // ---- Editing (shape_edit.cpp) ----
    // Inserts at min(index, count) with zero data words (integer form) for
    // the instruction's words; null stands for the end instruction. Answers
    // the index used, -1 when the list cannot grow.
    int32_t InsertInstruction(int32_t index, const PATHINST* instruction);
    int32_t AppendInstruction(const PATHINST& instruction) { return InsertInstruction(0x7FFF, &instruction); }
    // Appends the end instruction (tag 0, no data).
    void AppendEnd();
    // Gives instruction `index` the other's tag and word count; the data
    // words of the instruction grow or shrink at their start.
    void ReplaceInstruction(int32_t index, const PATHINST& instruction);
    void DeleteInstruction(int32_t index);
    // Copies the five fields over instruction index; data words untouched.
    bool SetInstruction(int32_t index, const PATHINST& instruction);
    // Appends an instruction of the table's word count and writes the
    // words: integer or float form as given.
    int32_t AppendInstruction(uint16_t tag, std::initializer_list<int32_t> values);
    int32_t AppendInstructionF(uint16_t tag, std::initializer_list<float> values);
    // Builders, one per opcode with words (float and integer forms).
    int32_t AddClosePath() { return AppendInstruction(uint16_t(0x6370), {}); }
    int32_t AddCurve(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    int32_t AddCurveF(float a, float b, float c, float d, float e, float f);
    int32_t AddDrawChar(int32_t character);
    int32_t AddLineWidth(int32_t width64);
    int32_t AddLineWidthF(float width64);
    int32_t AddVm(int32_t value);
    int32_t AddRelLine(int32_t dx, int32_t dy);
    int32_t AddRelLineF(float dx, float dy);
    int32_t AddRelMove(int32_t dx, int32_t dy);
    int32_t AddRelMoveF(float dx, float dy);
    int32_t AddDash(int32_t length, int32_t gap);
    int32_t AddDashF(float length, float gap);
    int32_t AddSetFont(int32_t font, int32_t size, int32_t effects);
    int32_t AddSlur(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    int32_t AddSlurF(float a, float b, float c, float d, float e, float f);
    int32_t AddTie(const int32_t words[8]);
    int32_t AddTieF(const float words[8]);
    // 'so' or 'sr': eight words, the angle (always integer), two words.
    int32_t AddGroupStart(uint16_t tag, const int32_t words[8], int32_t angle, int32_t w9, int32_t w10);
    int32_t AddGroupStartF(uint16_t tag, const float words[8], int32_t angle, float w9, float w10);
    int32_t AddShade(int32_t shade);
    int32_t AddEllipse(int32_t width, int32_t height);
    int32_t AddEllipseF(float width, float height);
    int32_t AddCharLine(float a, float b, float c, int32_t d, int32_t e);
    int32_t AddBr(int32_t value);
    int32_t AddTextBlock(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    int32_t AddLineEnds(const int32_t record[3]);
    // 'so' or 'sr' at (x, y) turned by an angle (an EANGLE word), with the
    // unset bounds, scales 1000 and 1000 and the two further words 0, the
    // words written in float form.
    int32_t AppendGroupAtF(uint16_t tag, float x, float y, int32_t angle);
    // A plain group: 'so' at (0, 0), not turned.
    int32_t AppendPlainGroup();
    // Writes data word `item` in the definition's form: a float (its integer
    // form truncated) in float mode, rounded half away from zero otherwise.
    // False outside the data list.
    bool SetDataWordInMode(int32_t item, double value);
    // 'sa' packing: three 32-bit values and a zero word, and back.
    static void WordsFromRecord(const int32_t record[3], PATHDATA out[4]);
    static void RecordFromWords(const PATHDATA words[4], int32_t record[3]);
    // Appends the other's instructions and data words.
    void AppendShape(const SHAPEDEF& other);
    // Wraps the definition in an 'sr' group with its drawn bounds; answers
    // the result of resuming the drawn-bounds merge.
    int16_t WrapInGroup();
    // Dissolves the 'sr' groups, optionally folding their positions and
    // scales into the groups they hold.
    void Ungroup(bool foldTransforms);
    // Moves point `point` of an instruction to (x, y) and corrects the next
    // relative point so the rest of the path stays where it is.
    void MovePoint(int32_t instruction, int32_t point, int32_t x, int32_t y);

    // ---- The designer's editing model (shape_designer.cpp) ----
    // The selection lives in the instruction flags: bit 1 selects an object
    // (on its first instruction) or one of an instruction's points (with the
    // point bits 0x100 << n); the edit mode of a selected object is one of
    // the three mode bits on its first instruction. The index of a group is
    // that of its first instruction.
    // The outermost group holding `index` selected (deselected) in the mode
    // (its first allowed one of frame, curve, point when the kind does not
    // allow it); a point of another instruction is marked too. -1 selects
    // or deselects every group. Answers the group, -1 when none.
    int32_t SetSelection(int32_t index, int32_t point, bool select, uint16_t mode);
    // Kind 0-12 of the group at `index` (0 when nothing decides).
    int32_t GetGroupKind(int32_t index) const;
    uint16_t GetAllowedEditModes(int32_t index) const;
    // The mode after the group's current one in the cycle frame, curve,
    // point; 0 for an index without instruction.
    uint16_t NextEditMode(int32_t index) const;
    // The selected groups wrapped in one new selected 'sr' group (the
    // unselected groups between them go before it); nothing unless more
    // than one group is selected.
    bool GroupSelected();
    // Each selected group preceded by an unselected copy of itself.
    bool DuplicateSelected();
    bool DeleteSelected();
    // The selected groups behind (before) or in front of (after) the
    // others, each group keeping its own order.
    bool SendSelectedToBack();
    bool BringSelectedToFront();
    // Every selected 'sr' group (not a bracket) dissolved: its groups take
    // its origin and scales into their own and are selected in frame mode.
    bool UngroupSelected();
    // The line width and dash of the selected objects that take them: the
    // same answer codes as the gray query (256, and 18 and 0, without).
    int32_t GetSelectionLineWidth(int32_t* width) const;
    int32_t GetSelectionDash(int32_t* length, int32_t* gap) const;
    // The arrowheads of the selected objects that take them, answered as
    // 0 (nothing selected), 0xFFFE (none of those kinds), 1 (all agree,
    // `pair` filled; an all-zero pair without 'sa') or 0xFFFF (they differ).
    int32_t GetSelectionArrowheads(ArrowheadPair* pair) const;
    // What the group's kind takes.
    bool GroupTakesLineStyle(int32_t index) const;
    bool GroupTakesFill(int32_t index) const;
    bool GroupTakesArrowheads(int32_t index) const;
    // The last instruction of the tag in the group holding `index` (-1
    // none); every such instruction deleted with its words.
    int32_t FindInGroup(int32_t index, uint16_t tag) const;
    void DeleteInGroup(int32_t index, uint16_t tag);
    // Drawing instructions from `from` up to `to` or the first terminator.
    int32_t CountDrawingInstructions(int32_t from, int32_t to) const;
    // The skip mark on the group starts inside every selected (unselected)
    // group, all marks cleared first; ShowAllGroups clears every mark.
    void HideSelectedGroups();
    void HideUnselectedGroups();
    void ShowAllGroups();
    // The point (VVPU) within the group's frame words; an empty frame holds
    // nothing.
    bool GroupContains(int32_t index, int32_t x, int32_t y) const;
    // Objects without a drawing instruction go, and groups left empty.
    void RemoveEmptyGroups();
    // The gray of the selected objects that take a fill: 0 nothing
    // selected, 254 none of those kinds, 1 all agree (`gray`: -1 stroked,
    // else the last 'sg', 0 without), 255 they differ.
    int32_t GetSelectionGray(int32_t* gray) const;
    // The selected groups with their data, in order (indexes of their
    // first and last instructions).
    void CollectSelectedGroups(STVLIST<int32_t>& firsts, STVLIST<int32_t>& lasts) const;
    // The first 'dc' of the first group (in list order) whose frame holds
    // the point (VVPU); groups without a character are passed over. -1 none.
    int32_t FindCharacterAt(int32_t x, int32_t y) const;
    // The font of the last 'sf' before `index` (font number, size, style);
    // the default when there is none.
    void GetFontAt(int32_t index, FONTSPEC* font, const FONTSPEC& defaultFont) const;
    // Writes a data word in both forms (integer and its float) with the
    // float flag clear; false outside the data list.
    bool SetDataWord(int32_t item, int32_t value);

    // ---- Handles (shape_handles.cpp) ----
    // Rebuilds the handles of the whole shape in the current selection list:
    // anchors, eight frame handles per selected group in frame mode, and the
    // point handles of groups in curve or point mode, gathered by drawing
    // the selection at the shape's percentages through AddShapePointHandle.
    void BuildHandles();
    // The first selected group whose frame holds the device point (made
    // relative to the view origin, in VVPU at the shape's percentages); -1.
    int32_t FindSelectedGroupAt(POINT device) const;
    // Moves a point or anchor handle to its start position plus the
    // movement (constrained: 1 vertical, 2 horizontal, 3 and 4 diagonals)
    // and what it stands for with it; false without its SHAPEPOINTSTUFF.
    bool MoveHandle(SELECTIONS& handle, int32_t constraint, int32_t dx, int32_t dy);
    // Every marked point or anchor handle and the origin of every group with
    // frame handles moved by (dx, dy) VVPU.
    void NudgeHandles(int32_t dx, int32_t dy);

    // ---- Geometry (shape_path_geometry.cpp) ----
    // The extent of the path in 1/64 VVPU (y up); the empty markers of the
    // drawn bounds when the path draws nothing.
    ERECT ComputeBounds() const;
    // The width of the bounding box of the last draw, VVPU.
    int32_t GetWidth() const;
    // The bounding box of the last draw, 1/64 VVPU.
    const ERECT& GetDrawnBounds() const { return boundRect; }
    // The bounding box of the last draw in whole VVPU (halves away from
    // zero; the empty markers unchanged).
    ERECT GetCachedBoundsRect() const;
    // Sets the editing-mark word of every instruction.
    void SetInstFlag(uint16_t flag);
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
    // Writes a data word in the float or the integer form.
    void SetWordF(int32_t item, float value);
    void SetWordL(int32_t item, int32_t value);
    // Appends an instruction of the table's word count; the index or -1.
    int32_t AppendBuilt(uint16_t tag);

    STVLIST<PATHINST> pathInst;
    STVLIST<PATHDATA> pathData;
};

// The designer's edit modes (flag bits of a selected group's first
// instruction).
enum : uint16_t {
    kShapeModeFrame = 0x0004,
    kShapeModeCurve = 0x0008,
    kShapeModePoint = 0x0010,
    kShapeModeBits = 0x001C,
};
// The value of an 'sa' instruction: the two arrowhead ids (start in the low
// half of word 0) and the two sizes, each with a zero second half.
struct ArrowheadPair {
    int16_t startId = 0;
    int16_t endId = 0;
    int16_t startSize[2] = {0, 0};
    int16_t endSize[2] = {0, 0};
    void SetSize(bool start, int16_t size)
    {
        int16_t* target = start ? startSize : endSize;
        target[0] = size;
        target[1] = 0;
    }
    bool Differs(const ArrowheadPair& other) const
    {
        return startId != other.startId || endId != other.endId || startSize[0] != other.startSize[0] ||
               startSize[1] != other.startSize[1] || endSize[0] != other.endSize[0] ||
               endSize[1] != other.endSize[1];
    }
};

// Destination reset, then copies of the source's selected groups.
void CopySelectedShapeGroups(const SHAPEDEF& source, SHAPEDEF& destination);
// Appends copies of the source's selected groups to the destination, each
// 10 device pixels (at the view percent, at least one VVPU) right and down;
// the destination's own groups are deselected first.
void PasteShapeGroups(SHAPEDEF& destination, const SHAPEDEF& source, float viewPercent);

// Draws (flags 1) or measures (flags 0) stored shape `number` (from
// `header` when given) at (x, y) with the axis scales multiplied by the
// percents for the call (x and y are given at the current scales and
// converted; a percent of 0 counts as 100). Answers the bounds the drawing
// left in the definition, 1/64 VVPU, also in *bounds when given; all zero
// when the shape does not load.
ERECT DrawShapeAtScale(ERECT* bounds, int32_t x, int32_t y, uint16_t number, const ShapeHeader* header,
                       int32_t flags, float horizontalPercent, float verticalPercent);

// Incident 0 of record 214; false (header zeroed) when absent.
bool LoadShapeHeader(ShapeHeader* out, uint16_t number);
bool SaveShapeHeader(const ShapeHeader& header, uint16_t number);
bool ShapeHeaderExists(uint16_t number);
bool DeleteShapeHeader(uint16_t number);
bool MoveShapeHeader(uint16_t from, uint16_t to);
// The lowest existing shape number above `number`; false when none.
bool FindShapeHeader(uint16_t& number);
// True when the records under `number` are those shape.Save(number) would
// write in their place, for the current part: the header with its kind and
// list numbers, and every incident of both lists. Storing the shape again
// would then only delete them and write the same ones.
bool StoredAsSaveWouldStoreIt(const SHAPEDEF& shape, uint16_t number);
// What a walk of the shapes' fonts finds of stored shape `number` without
// building it (ReadStoredSetFonts).
enum class StoredSetFontsRead {
    kNotLoaded,  // SHAPEDEF::Load would fail: nothing to walk
    kRead,       // the words are those a loaded shape would hold
    kNeedsLoad,  // loading stores the shape again in the current form
};
// The three words (font, size, effects) of each set-font instruction of
// the stored shape with all three inside its data list, in instruction
// order, as SHAPEDEF::Load would give them; read from the records alone.
StoredSetFontsRead ReadStoredSetFonts(uint16_t number, std::vector<std::array<int32_t, 3>>& fonts);
// The first number of record 214 not in use from 1; 0 when none is free.
uint16_t NewShapeNumber();
// Copies a definition's header and both lists (under new list numbers) to
// `to`, or to a new number when `to` is 0. The destination number; 0 when
// the source header is missing or no number is free.
uint16_t CopyShape(uint16_t from, uint16_t to);
// Deletes the definition's instruction and data records and its header.
void DeleteShape(uint16_t number);
// Deletes the definition and moves every later one down by one number,
// references included.
void DeleteShapeAndCompact(uint16_t number);
// DeleteShape(destination), then CopyShape(source, destination).
bool ReplaceShape(uint16_t source, uint16_t destination);
// Exchanges two definitions and every reference to them.
void SwapShapes(uint16_t a, uint16_t b);

// Shape-number references in the document's records and option tables
// (articulation definitions and clef definitions so far): every reference to `from` becomes `to`; every
// reference at or above `first` moves by `delta`.
void ReplaceShapeReferences(uint16_t from, uint16_t to);
void ShiftShapeReferences(uint16_t first, int32_t delta);
