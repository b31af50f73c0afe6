// The shape designer window: a dialog whose canvas shows one shape being
// drawn and edited, with a grid, reference staff lines, an origin mark, two
// coordinate fields and a history of whole shapes. The drawing tools here
// make new objects; selecting and changing existing ones goes through the
// shape handles (shape_handle_interaction.h), which also record into the
// history while a designer is open.
//
// One designer at most is open: TheShapeDesigner points at its state and is
// null otherwise. The dialog that opens it sets the pointer; everything here
// is a service that dialog calls.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/shapes/shapedef.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

// Dialog items of the designer.
constexpr int kDesignerXField = 120;
constexpr int kDesignerYField = 130;
constexpr int kDesignerCanvasItem = 110;
// The command a character request sends to the canvas (lParam: the font's
// three 16-bit values).
constexpr UINT kDesignerCharacterCommand = 29001;

// Tool ids of the designer's drawing tools.
enum : int32_t {
    kDesignerLineTool = 1002,
    kDesignerPolylineTool = 1003,
    kDesignerPolygonTool = 1004,
    kDesignerCurveTool = 1005,
    kDesignerSlurTool = 1006,
    kDesignerEllipseTool = 1007,
    kDesignerRectangleTool = 1008,
    kDesignerBracketTool = 1009,
    kDesignerCharacterTool = 1010,
    kDesignerGraphicTool = 1011,
};

// One state of the shape being edited: the shape, where the next object or
// character goes (-1 none), whether the next polyline click starts a new
// object, and the end of the last segment drawn (VVPU).
struct SHPATHINFO {
    SHAPEDEF shape;
    int16_t currentIndex = -1;
    uint8_t startNewObject = 0;
    POINT lastPoint{0, 0};
};
STV_LIST_RELOCATABLE(SHPATHINFO);

// The history: entries 0 to the current index are states undo returns to,
// those after it states redo returns to.
class SHPATHINFOLIST : public STVLIST<SHPATHINFO> {
public:
    // Undo: false at the first entry or when empty; else one entry back,
    // copied out.
    bool StepBack(SHPATHINFO* out);
    // Redo: false at the last entry; else one entry on, copied out.
    bool StepForward(SHPATHINFO* out);
    // The entries after the current one go; the state is stored at the
    // current index (index 0 when empty).
    void ReplaceCurrent(const SHPATHINFO& state);
    // Unless the state's shape equals the current entry's: the index
    // advances, the state is stored there and the entries after it go.
    // True when stored.
    bool PushIfChanged(const SHPATHINFO& state);
    void StoreAtCurrent(const SHPATHINFO& state);
    bool MatchesEntry(int32_t index, const SHAPEDEF& shape) const;

    int16_t currentIndex = -1;
};

// The program-wide settings of the designer's tools.
struct ShapeDesignerSettings {
    int32_t lineWidth = 256;
    bool dashed = false;
    int32_t gray = -1;  // -1: stroked, not filled
    bool solidFill = true;
    int16_t startArrowhead = 0;
    int16_t endArrowhead = 0;
    int16_t startSize = 0;
    int16_t endSize = 0;
    FONTSPEC font{-1, 12, 0};
    int32_t bracketKind = 3;
    int32_t unit = 0;
    bool showGrid = false;
    bool showRulers = false;
    bool showStaff = false;
    bool originMark = true;
    int32_t gridSpacing = 144;
};
// Dashed new objects take the document's smart-shape dash.
ShapeDesignerSettings& GetShapeDesignerSettings();

struct ShapeDesignerState {
    ShapeDesignerState();
    ShapeDesignerState(const ShapeDesignerState&) = delete;
    ShapeDesignerState& operator=(const ShapeDesignerState&) = delete;
    ~ShapeDesignerState();

    HWND dialog = nullptr;
    HWND spareWindow1 = nullptr;
    HWND canvas = nullptr;
    HWND spareWindow2 = nullptr;
    bool ownDC = false;
    HBITMAP background = nullptr;
    HBITMAP work = nullptr;
    HBITMAP gridStrip = nullptr;
    int16_t zoom = 100;
    SHPATHINFO current;
    SHPATHINFOLIST history;
    SHAPEDEF second;
    HWND horizontalRuler = nullptr;
    HWND verticalRuler = nullptr;
    int32_t toolId = 0;
    uint8_t flagByte = 0;
    int16_t spareWords[2] = {0, 0};
    POINT caret{0, 0};
    SelectionList selection;
    bool changed = false;
    int16_t staffPosition = 0;
};
// The open designer; null while none is open.
extern ShapeDesignerState* TheShapeDesigner;

// Painting: mode 2 prepares the background without the selection, mode 1
// draws the selection over it, mode 3 paints everything. Answers false when
// nothing could be painted.
bool PaintShapeDesigner(int32_t mode, bool withHandles);
void DrawDesignerGrid(HDC dc, const RECT& client);
void DrawDesignerStaff(const RECT& client);
void DrawDesignerBaseline(const RECT& client);
void UpdateDesignerRulers();

// The coordinate fields: a device point of the canvas shown as VVPU from the
// canvas origin (y up); x and y written in the designer's unit; read back
// rounded to whole VVPU.
void ShowDesignerPoint(POINT device);
void SetDesignerCoordinates(int32_t x, int32_t y);
bool GetDesignerCoordinates(HWND dialog, int32_t* x, int32_t* y);

// The history around an edit: before, the current state is stored at the
// current index (the changed flag set); after, it is pushed unless the shape
// is unchanged.
void RecordDesignerState();
void CommitDesignerState();
// Undo and redo into the current state; false at either end.
bool UndoDesignerState();
bool RedoDesignerState();

// The drawing tools (the click in canvas device coordinates).
void DesignerLineTool(HWND dialog, bool shift, POINT click, bool doubleClick);
void DesignerBoxTool(HWND dialog, bool shift, POINT click);
void DesignerCurveTool(HWND dialog, bool shift, POINT click);
void DesignerCharacterTool(HWND dialog, POINT click);
void DesignerScrollTool(HWND dialog, POINT click);
// Where a new object goes: after the current index, or after its group
// (which becomes current) with the flag; the instruction count (append)
// without a current index.
int32_t GetDesignerInsertIndex(bool afterGroup);
// Inserts a new object of the tool at `index` ('so' at (x, y) with the
// scales, the tool's attribute instructions and its terminator); answers
// where its drawing instruction goes (the terminator's index).
int32_t InsertDesignerObject(SHAPEDEF& shape, int32_t toolId, int32_t index, int32_t x, int32_t y,
                             int32_t horizontalScale, int32_t verticalScale);
// Asks the canvas for a character in the font.
void RequestDesignerCharacter(const FONTSPEC& font);
// The character tool's drawing hook: moves the caret to the current
// character.
void TrackCaretPosition(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The feedback the tools give the handle drags: 0 paints modes 2 and 1, 2
// paints mode 1 and shows the point, 3 paints mode 3 with handles.
void DesignerDragFeedback(int32_t phase, POINT point);

// The placed-graphic tool asks for its graphic here: the graphic's number,
// width and height (VVPU); false when none was given.
typedef bool (*DesignerGraphicSource)(HWND dialog, POINT click, int16_t* graphic, int32_t* width, int32_t* height);
void SetDesignerGraphicSource(DesignerGraphicSource source);
