// The smart shape tool while it is active: one state holding the shape
// being edited in three copies, the tool's flags, and the procedure that
// receives every message of the tool and its sub-tools.
#pragma once

#include <cstdint>

#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/stavio_tool.h"
#include "velmar/db/current_state.h"

#include "velmar/reports/smart_shape_reports.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class SCStvToolManager;
class SelectionList;
class UpdateRectList;
class SmartShapeAuxData;
struct EREGION;
struct SELECTIONS;
struct TM_KEYDOWN_DATA;
struct TM_MOUSECLICK_DATA;

// The edited shape in one of its three copies.
using SmartShapeEditState = SSEDIT;

// Undo texts of the handle drags, deletions, creations and whole-shape drags.
constexpr int32_t kSsDragUndoId = IDS_SS_DRAG_UNDO;
constexpr int32_t kSsDeleteUndoId = IDS_SS_DELETE_UNDO;
constexpr int32_t kSsCreateUndoId = IDS_SS_CREATE_UNDO;
constexpr int32_t kSsWholeDragUndoId = IDS_SS_WHOLE_DRAG_UNDO;
constexpr int32_t kSsWordExtensionUndoId = IDS_SS_LYRIC_EDIT_UNDO;
// The answer of an item context menu that offers no command.
constexpr int32_t kSsNoCommand = 83;

class SmartShapeToolState {
public:
    // Set while one shape is open for handle editing.
    uint8_t editMode = 0;
    // The open shape when a handle drag began, as last drawn, and as edited.
    SmartShapeEditState start;
    SmartShapeEditState drawn;
    SmartShapeEditState current;

    // ---- The mouse road ----
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click);
    // True when a selection item lies under the click.
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click);
    // The tool offers no item context menu.
    bool OnContextMenu(const void*) { return false; }
    int32_t OnItemContextMenuDisplay(const void*) { return kSsNoCommand; }

    // ---- Opening and closing ----
    // Opens the shape in the system; false (nothing changed) when the system
    // is not on screen, the shape does not load or does not cross it.
    bool BeginEdit(int16_t shape, int16_t centreShape, int16_t system, int32_t handleKind);
    void EndEdit(bool redraw);
    void SelectAll();

    // ---- Handle drags ----
    // Runs the tracker of the hit item's handle kind inside one undo step;
    // false without an open shape or for handle kind 0 (no undo step).
    bool DragHandle(POINT point, bool shift, bool alt, const SELECTIONS& item);
    bool DragEndPoint(POINT point, bool alt);
    bool DragControlPoints(POINT point, bool shift, bool alt);
    bool DragBreak(POINT point);
    bool DragSegment(POINT point, bool alt);
    // The region a measure-attached open shape spans; false for others.
    bool GetShapeRegion(EREGION& out) const;

    // ---- Deletion ----
    void DeleteShape(int16_t shape);
    // The open shape, or else every marked shape; true when any was deleted.
    bool DeleteSelectedShapes();

    // ---- Handles ----
    void RefreshAllHandles();
    bool ReportShapeHandles(const SmartShapeSystemSpan& span, int16_t shape, int16_t centreShape);
    // The cursor kind over a handle at the point (0 over none).
    int32_t HandleCursorAt(POINT point, bool shift, bool alt, int32_t* extra) const;
    static int32_t CursorIdForHandle(int32_t cursorKind, int32_t extra);
    // Marks the item of the open shape's system and active handle kind.
    void MarkActiveHandle() const;

    // ---- Keyboard ----
    // Moves the active handle of the open shape by one nudge step of the
    // arrow key; true when the shape changed.
    bool NudgeHandle(int32_t handleKind, int32_t key, const SmartShapeAuxData* aux);
    // 1 automatic, 2 direction +1, 3 direction -1, 4 flip.
    bool SetEditedShapeDirection(int32_t command);

    // ---- Creation ----
    bool CreateShapeAt(POINT point, bool alt, int32_t creationFlag, uint32_t metatoolKey);
    bool PrepareNewShape(POINT point, bool alt, int32_t creationFlag, uint32_t metatoolKey);
    bool DragOutNewShape(POINT point, bool alt);
};

// The smart-shape handles of the current selection list.
void CountMarkedHandles(int32_t* centres, int32_t* others);
void HideSideHandles();
void ShowShapeHandles(int32_t shape, int32_t system);
void CollectShapeHandleKeys(int32_t shape, STVLIST<uint32_t>& keys);
// The handle classes against the open segment's kind; the cursor kind of
// the class comes back through `cursor` (may be null).
bool IsControlPointHandle(bool shift, bool alt, int32_t kind, int32_t* cursor);
bool IsEndPointHandle(const SmartShapeEditState& state, int32_t kind, int32_t* cursor);
bool IsBreakHandle(const SmartShapeEditState& state, int32_t kind, int32_t* cursor);
bool IsSegmentHandle(int32_t kind, int32_t* cursor);
// Code outside the tool that moved a shape's ends (paste) brings its marks
// in line through a temporary tool state.
void RefreshShapeMarks(int16_t shape, int16_t centreShape, int16_t staff, int16_t measure);
void RememberShape(int16_t shape, int16_t centreShape, int16_t system);
int16_t GetRememberedShapeId();
// Editing no longer resumes at the remembered shape.
void ForgetRememberedShape();
// The direction command on a shape that is not open; false when the system
// or the shape does not load.
bool SetShapeDirection(int16_t shape, int16_t system, int32_t command);

// Where editing resumes in the lyric window.
struct SmartShapeResumeRecord {
    int16_t shape = 0;
    int16_t centerShape = 0;
    int16_t system = 0;
    bool operator==(const SmartShapeResumeRecord&) const = default;
};

// The tool's globals.
struct SmartShapeToolGlobals {
    SmartShapeToolState* state = nullptr;
    uint8_t hosted = 0;       // quiet: no handles drawn
    uint8_t lyricWindow = 0;  // the tool runs for the lyric window
    SmartShapeResumeRecord resume;
    // The document the lyric window's tool was left in: its number and
    // opening, as a later document may be given a closed one's number.
    DocumentIdentity savedDocument;
    // The music window's client rectangle when the tool was activated.
    RECT clientRect{0, 0, 0, 0};
};
extern SmartShapeToolGlobals SmartShapeTool;

// Undo texts.
constexpr int32_t kSsNudgeUndoId = IDS_SS_NUDGE_UNDO;
constexpr int32_t kSsSlurSettingUndoId = IDS_SS_SLUR_SETTING_UNDO;

bool ActivateSmartShapeTool();
bool DeactivateSmartShapeTool();
// The message procedure of the smart shape tool and its sub-tools.
bool SmartShapeToolProc(int32_t message, LPARAM value);
void RegisterSmartShapeToolProcs(SCStvToolManager& manager);

bool SmartShapeToolKeyDown(const TM_KEYDOWN_DATA& key);
// An arrow key: the active handle of the open shape nudged, or else every
// marked shape moved, in one undo step.
bool NudgeSmartShapes(int32_t key);
// The cursor of a code: 0 the arrow, 32644 and 32646 the system's sizing
// and move cursors, -1 and 1 (the tool has no default cursor of its own)
// leave the cursor, any other the program's cursor of that number.
void SetSmartShapeCursor(int32_t code);
// The cursor of the handle under the point; over no handle the cursor of
// the current sub-tool's attachment (30 to entries, 31 to notes). False
// when neither gives one.
bool UpdateSmartShapeCursor(POINT point);
// A mouse move: the tool's cursor, else the default cursor for the point.
bool SmartShapeToolMouseMove(POINT point);
// Backspace: the manual adjustments of the edited shape, or else of every
// marked shape, removed in one undoable edit; true when any changed.
bool ResetSmartShapeAdjustments();
bool HandleSmartShapeMenuCommand(int32_t command);
// Moves the mark to the next (or, with `backwards`, the previous) handle in
// tab order; false when nothing is marked.
bool TabToNextSmartShapeItem(SelectionList& list, bool backwards);
// Removes the selection items of a shape (every item for -1).
void RemoveShapeSelections(SelectionList& list, int32_t shape);
