// Fretboard: one fretboard diagram (detail record 1043): the number of fret
// rows drawn, the first fret when the diagram is not at the nut, flags, the
// cells (a mark or finger on a string in a fret row) and the barres. Keyed by
// the fret group's diagram group (cmp1) and FretGroupSlotKey (cmp2); a
// diagram not tied to a record has the key (-1, -1), and copies never carry
// the key.
//
// Strings are numbered from 1, the rightmost string of the drawn diagram.
// Fret row 0 is above the top line (open and muted marks), rows
// 1..numFrets lie between the fret lines, row numFrets + 1 below the
// diagram (finger numbers only).
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class FretInstrument;
class FretStyle;

constexpr uint16_t kFretboardTag = 1043;

// fretFlags bits.
enum : uint16_t {
    kFretboardEdited = 0x0001,    // made or changed by the user: a defined root slot
    kFretboardNotAtNut = 0x0004,  // row r stands for fret fretNum + r - 1
    kFretboardShowFretNum = 0x0008,
};
// cellFingItems bits; the finger sits in bits 13-15 (5 is the thumb).
enum : uint16_t {
    kFretCellDot = 0x0001,
    kFretCellOpen = 0x0002,
    kFretCellMuted = 0x0004,
    kFretCellCustom = 0x0008,
};
constexpr int32_t kFretCellFingerShift = 13;
constexpr int32_t kFretCellStringShift = 11;
constexpr uint16_t kFretCellRowMask = 0x07FF;

// Editing tools of the fretboard edit pane.
enum : int32_t {
    kFretToolHand = 0,
    kFretToolEraser = 1,
    kFretToolFinger1 = 2,  // .. 6: finger 5, the thumb
    kFretToolFinger5 = 6,
    kFretToolBarre = 7,
    kFretToolDot = 8,
    kFretToolOpen = 9,
    kFretToolMuted = 10,
    kFretToolCustom = 11,
    kFretToolCount = 12,
};
constexpr uint16_t kFretCellItemsMask = 0x1FFF;

// Values of the per-string summary (GetStringFrets) that are not fret rows.
enum : int16_t {
    kFretStringUnplayed = -1,
    kFretStringMuted = -2,
    kFretStringOpen = -3,
};

struct SCFretCell {
    uint16_t cellLocation = 0;   // string x 2048 + fret row
    uint16_t cellFingItems = 0;  // marks, finger x 8192

    uint16_t String() const { return uint16_t(cellLocation >> kFretCellStringShift); }
    uint16_t Row() const { return uint16_t(cellLocation & kFretCellRowMask); }
    void SetRow(uint16_t row) { cellLocation = uint16_t((cellLocation & ~kFretCellRowMask) | (row & kFretCellRowMask)); }
    bool operator==(const SCFretCell& other) const = default;
};
static_assert(sizeof(SCFretCell) == 4);

struct SCFretBarre {
    uint16_t barreFret = 0;     // the row the arc is drawn in
    uint16_t barreStrings = 0;  // lower string x 256 + higher string

    uint16_t LowString() const { return uint16_t(barreStrings >> 8); }
    uint16_t HighString() const { return uint16_t(barreStrings & 0xFF); }
    bool operator==(const SCFretBarre& other) const = default;
};
static_assert(sizeof(SCFretBarre) == 4);

// Incidence 0 of the record.
struct FretboardRec {
    uint16_t numFrets = 0;
    uint16_t fretNum = 1;
    uint16_t fretFlags = 0;
    uint16_t numFretCells = 0;
    uint16_t numFretBarres = 0;
};
static_assert(sizeof(FretboardRec) == 10);

class Fretboard {
public:
    // The default diagram: the frets of the document's default fretboard
    // style, at fret 1, no cells or barres; key (-1, -1).
    Fretboard();
    Fretboard(const Fretboard& other);
    Fretboard& operator=(const Fretboard& other);
    // The five words and both lists, in order.
    bool operator==(const Fretboard& other) const;
    bool operator!=(const Fretboard& other) const { return !(*this == other); }

    void SetDefaults();
    // Reads the record; cells and barres whose incidences are missing stay
    // zero. The key is set whatever happens. False (and the defaults) when
    // an incidence could not be read.
    bool Load(int16_t cmp1, int16_t cmp2);
    // Incidence 0, then two cells per incidence, then two barres per
    // incidence; every incidence after them is deleted. Nothing without a key.
    bool Save();
    bool SaveAs(int16_t cmp1, int16_t cmp2);

    // A new cell; its index (-1 when the list cannot grow).
    int32_t AddCell(uint16_t string, uint16_t fret, uint16_t finger, uint16_t items);
    // A new barre between the two strings (in either order); its index.
    int32_t AddBarre(uint16_t stringA, uint16_t stringB, uint16_t fret);
    // The first cell on the string in the row; with create a new empty one
    // when there is none; else -1.
    int32_t FindCell(uint16_t string, uint16_t fret, bool create);
    // Cells without marks and finger go.
    void PurgeEmptyCells();
    // No cells, no barres, not edited.
    void Clear();
    void SetEdited(bool on);
    void SetNotAtNut(bool on);
    bool IsEdited() const { return (rec.fretFlags & kFretboardEdited) != 0; }
    bool IsNotAtNut() const { return (rec.fretFlags & kFretboardNotAtNut) != 0; }

    // ---- Diagram operations (fretboard_ops.cpp) ----
    // The per-string summary for `strings` strings (index = string - 1):
    // unplayed, muted, open or the highest fret row of a dot. `below` gets the
    // rows free under the lowest-placed mark, `above` the rows free over the
    // highest; either may be null. Answers the number of open strings.
    int32_t GetStringFrets(STVLIST<int16_t>& list, int32_t strings, int16_t* below, int16_t* above) const;
    // The MIDI keys the diagram sounds on the instrument with a capo, the
    // leftmost string first, at most `maximum`; the number written.
    int32_t GetPitches(int16_t* keys, int32_t maximum, FretInstrument& instrument, int16_t capo) const;
    // Removes the cells and barres an instrument of that many strings and
    // frets has no room for.
    void TrimToInstrument(int32_t strings, int32_t frets);
    // Moves the diagram by semitones on the instrument, in place; false when
    // it cannot move (the diagram may then be partly moved, so callers
    // transpose a copy). Always clears the edited flag.
    bool Transpose(int16_t semitones, FretInstrument& instrument);

    // ---- Editing by pointing (fretboard_edit.cpp) ----
    // Points are device points (y down) relative to the grid's top centre,
    // read at the current graphics state's scale and the document's
    // fretboard percent.
    // The cell under the point: row 0 above the top line, rows 1 ..
    // numFrets + 1 below it (the last one past the grid); string N at the
    // left edge down to 1 at the right. True when the point lies over the
    // strings; beside them the string is 1 (right) or N (left).
    bool PointToCell(int32_t& string, int32_t& row, POINT point, const FretStyle& style,
                     const FretInstrument& instrument) const;
    bool HitTest(POINT point, const FretStyle& style, const FretInstrument& instrument) const;
    // Editing tools: 1 eraser, 2-6 fingers 1-5, 8 dot, 9 open, 10 muted,
    // 11 custom (the hand, 0, and the barre, 7, work by dragging). Unless
    // several items per string are allowed, a finger removes the other
    // fingers of its string and an item the other items. A tool applied
    // again takes its mark off. Cells left empty go. True (and the edited
    // flag set) when the diagram changed.
    bool ApplyTool(POINT point, int32_t tool, const FretStyle& style, const FretInstrument& instrument);
    // Every cell of the string in rows 0 .. numFrets + 1 loses its finger
    // (what 0) or its items (what 1).
    void ClearStringItems(int32_t string, int32_t what);
    // Removes the barres in the point's row that cover its string; true
    // (and the edited flag set) when any went.
    bool RemoveBarreAt(POINT point, const FretStyle& style, const FretInstrument& instrument);
    // A barre in the start's row from the start's string to the end's
    // (beside the strings: 1 or N); true when one was added.
    bool AddBarreByDrag(POINT start, POINT end, const FretStyle& style, const FretInstrument& instrument);

    // ---- Drawing (fretboard_draw.cpp) ----
    // Draws the diagram in the style for the instrument through the current
    // graphics context, its handle point (x, y) in 1/64 VVPU staying where it
    // is on the page while the diagram is scaled by the document's fretboard
    // percent times `percent` (0 or below: 100). The chord percent is not
    // used. False when a barre names a string outside the instrument.
    bool Draw(int32_t x, int32_t y, const FretStyle& style, const FretInstrument& instrument, float chordPercent,
              float percent) const;
    // Draws the diagram scaled to fit the rectangle (device units), in red
    // with highlight on a colour display.
    void DrawFitted(const RECT& rect, const FretStyle& style, const FretInstrument& instrument,
                    bool highlight) const;
    // Replaces the diagram by the sample that shows every mark of a style
    // and draws it at the handle point.
    void BuildStylePreview(int32_t x, int32_t y, const FretStyle& style);

    FretboardRec rec;
    STVLIST<SCFretCell> cells;
    STVLIST<SCFretBarre> barres;
    int16_t cmp1 = -1;
    int16_t cmp2 = -1;
};

bool FretboardDiagramExists(int16_t cmp1, int16_t cmp2);
bool DeleteFretboardDiagram(int16_t cmp1, int16_t cmp2);
