// The measure tool: the editing mode for whole measures. It shows handles on
// the music view (one on each measure's barline, two for the extra space at
// a measure's start and end, one on every measure number shown) and changes
// widths, extra space, barlines, measure counts, multimeasure rests and the
// position and visibility of measure numbers through them. Every change is
// one undo step. The tool's state is program-wide: one instance lives in the
// tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_classes.h"
#include "velmar/graphics/update_rect_list.h"
#include "win32/wintypes.h"

struct IMTRACKER;
struct SELECTIONS;
class ITEMREF;

// Handle kinds of the selection list used by the measure tool.
enum : int16_t {
    kMeasureSpecHandle = 176,       // a measure's barline (sub-kind 0) or its extra space (1 start, 2 end)
    kMultiMeasRestHandle = 175,     // the barline of a multimeasure rest
    kIndivMeasNumberHandle = 1055,  // a measure number with a record of its own
    kRegionMeasNumberHandle = 164,  // a measure number placed by its region alone
};
enum : uint16_t {
    kExtraStartSpaceHandle = 1,
    kExtraEndSpaceHandle = 2,
};

// Undo texts of the measure tool.
enum : int32_t {
    kUndoMeasureWidths = 5123,
    kUndoMeasureNudge = 5126,
    kUndoInsertMeasures = 5127,
    kUndoMeasureKey = 5128,
    kUndoBarline = 5137,
    kUndoDeleteMultiRests = 5220,
    kUndoCreateMultiRests = 5221,
    kUndoEditMultiRest = 5222,
    kUndoMeasureNumberDrag = 5380,
    kUndoResetMeasureNumbers = 5383,
    kUndoHideMeasureNumbers = 5384,
    kUndoShowMeasureNumbers = 5386,
    kUndoResetNumberPositions = 5387,
    kUndoExtraSpace = 60608,
    // Edits of the two margin windows; undoing one of them leaves the
    // window closed.
    kUndoFirstMarginEdit = 5124,
    kUndoSecondMarginEdit = 5125,
};

// The measure tool's margin windows: two small windows beside the staff
// that show and adjust one value each while the tool is current.
struct MeasureMarginWindow {
    bool open = false;
    int16_t value = 0;
};
MeasureMarginWindow& GetMeasureMarginWindow(int index);  // 0 or 1
bool IsAnyMeasureMarginWindowOpen();

// The measure-tool option of the program options (a toggle of command
// 62055).
bool GetMeasureToolOption();
void SetMeasureToolOption(bool on);

// Handle classes.
bool IsMeasureHandle(const SELECTIONS* item);
bool IsExtraSpaceHandle(const SELECTIONS* item);
// How far (device pixels) the extra-space handles stand inside their
// measure from where the space ends. At another zoom than 100 % the end
// space's handle of one measure and the start space's of the next would
// cover each other at the barline between (the squares keep their size,
// the music does not); from 200 % up and at 50 % and below each stands a
// half handle inside its own measure, clear of the other. None at 100 %.
int32_t ExtraSpaceHandleInset();
bool IsMeasureNumberHandle(const SELECTIONS* item);

// The point a - b and the distance of two points.
POINT PointDifference(POINT a, POINT b);
double PointDistance(POINT a, POINT b);

// What a measure-number handle carries beside its keys (measure in the
// first key word, region index in the second, staff in the third).
struct MeasureNumberHandleWords {
    int16_t horizontal = 0;   // the record's offsets when the handle was built
    int16_t vertical = 0;
    int16_t secondHorizontal = 0;
    int16_t regionId = 0;
    int16_t kindBit = 0;
};
MeasureNumberHandleWords ReadNumberHandle(const SELECTIONS& item);
void WriteNumberHandle(SELECTIONS& item, const MeasureNumberHandleWords& words);

// 0 follows the region, 1 shown, 2 hidden: the visibility a number's
// record gives it (from the record's mode 2 and 1).
int32_t GetMeasureNumberVisibility(const SELECTIONS& handle);

class MeasureTool : public EditSelectTool {
public:
    MeasureTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    // The instance in the tool table.
    static MeasureTool* Instance();
    static bool IsActive();

    // ---- Handles (measure_tool.cpp) ----
    // Clears the current tracker, shows the selection when asked and marks
    // every handle stale for the next drawing to confirm.
    bool ResetFeedback(bool show);
    void InvalidateHandles();
    // The barline and extra-space handles of every measure shown, at the
    // first cell of each measure in each system (confirmed or added).
    void ReportMeasureHandles();
    // Every handle marked stale, the handles of what is shown now reported,
    // and the stale ones removed: marks survive a repaint.
    void RefreshHandles();
    void CloseMarginWindowAfterUndo(int32_t undoId);
    // Of the marked barline handles only the first stays marked.
    void KeepFirstMeasureHandle();
    void MarkRegionMeasureHandles();
    bool ClickMusic(const TM_MOUSECLICK_DATA& click);
    // Of the marked handles only those of the class (1 barline, 2 start
    // space, 3 end space, 4 number) of the one nearest to the corner stay
    // marked; the class, 0 when none is marked.
    int32_t KeepNearestHandleClass(POINT corner);

    // ---- Measure-number handles (measure_number_handles.cpp) ----
    void BuildMeasureNumberHandles(bool eraseFirst, bool drawAfter, bool snapNew);
    void RedrawMeasureNumbers(bool onlyMarked, UpdateRectList* list);
    void UnmarkMeasureNumberHandles();
    // Marks the handle of a drawn measure number; true for a number item
    // (also when no handle matched), false for anything else.
    bool MarkItemHandles(const ITEMREF& item);
    int32_t GetPartsLinkState();
    bool HideMeasureNumbers();
    bool HideMarkedMeasureNumbers(bool applyFlag);
    bool SetMeasureNumberVisibility(int32_t command, bool applyFlag);
    bool ShowRegionMeasureNumbers();
    bool ResetMarkedMeasureNumbers();
    bool ResetMeasureNumberPositions();

    // ---- Drags (measure_tool_drags.cpp) ----
    bool ClickMeasureHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle);
    bool DragMeasureWidths(POINT point);
    bool ClickExtraSpaceHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle);
    bool ClickMeasureNumberHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle);
    bool ResizeMarkedMeasures(int32_t dx);
    bool ShiftExtraSpace(int32_t dx);
    bool NudgeHandles(uint32_t key);
    // A drag gives start and current (the move is current - start from the
    // positions saved at the start); a nudge gives neither.
    int32_t MoveMeasureNumbers(int32_t dx, int32_t dy, const POINT* start, const POINT* current, bool snap);
    bool dragStarted = false;
    bool widthsChanged = false;

    // ---- Commands (measure_tool_commands.cpp) ----
    void InsertMeasures(bool ask);
    int32_t RunMeasureNumberMenu(HWND window, POINT point, SELECTIONS* handle);
    // The measure-number menu's and the palette button's menu's commands:
    // false for an id the menu does not carry.
    bool DoMeasureNumberCommand(int32_t command);
    bool DoPaletteCommand(int32_t command);
    // A handle given is marked first (and a region it lies outside of is
    // dropped); with measures selected their menu is shown at the point:
    // the command chosen, or the no-command answer.
    int32_t TrackerContextMenu(HWND window, POINT point, SELECTIONS* handle);
    bool DoTrackerItemCommand(const TM_ITEM_CONTEXTMENU_COMMAND_DATA& record);
    bool DoRegionCommand(int32_t command, POINT point);
    bool DoMeasureHandleCommand(int32_t command, SELECTIONS* handle, int32_t index, const IMTRACKER* tracker);
    bool SetBarline(int16_t measure, int32_t command, int16_t shapeId);

    bool itemEditActivation = false;

    // Slots the item context-menu protocol and the tests reach directly.
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnToolButtonClick(int16_t button, int32_t flags) override;
    bool OnToolButtonDoubleClick(int16_t button, int32_t flags) override;
    bool OnRedoCommand(int32_t value) override;
    bool OnUndoCommand(int32_t value) override;
    bool OnHideSelection() override;
    bool OnShowSelection() override;
    bool OnViewMoved(bool clear) override;
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnShowFeedback() override;
    bool OnMouseMove(POINT point) override;
    bool OnPaletteContextMenu(int32_t value) override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
};

// The item-drag end and mouse move the measure and repeat tools share.
bool MeasureToolItemDragEnd(TM_ITEM_DRAG_END_DATA& data);
bool MeasureToolMouseMove(POINT point);

// The barline kind (bits 4-7 of the measure's second flag word) a barline
// command (CTX_MEASURE_..._BARLINE) sets: single, double, final, thick or
// none; any other command single.
int16_t BarlineKindForCommand(int32_t command);

// The handle a measure-number drag moves along: the numbers' and handles'
// rectangles of each step.
class MeasNumbDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    // MoveTo, then CollectDrawn.
    bool DragStep(POINT start, POINT current);
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // The marked numbers moved by current - start; false without the tool.
    bool MoveTo(POINT start, POINT current);
    // The marked numbers and their handles drawn again, their areas in the
    // update list.
    void CollectDrawn();

    POINT start{0, 0};
    UpdateRectList handleList;
};

// The number drag on the drag framework: the backdrop is the page without
// the marked numbers, which the helper draws at their moving place into the
// work copy; each step shows the areas it drew.
class MeasNumbDragger : public StvObjectDragger {
public:
    explicit MeasNumbDragger(HWND window = nullptr) : StvObjectDragger(window) {}
    uint8_t flag = 0;

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    MeasNumbDragHelper helper;
};

struct MeasNumbIndivPos;
struct MSPEC;
// Every compared word of two number records equal.
bool IndivPosEqual(const MeasNumbIndivPos& a, const MeasNumbIndivPos& b);
// The number of (staff, measure, region, kind) shown (mode 2) or following
// its region again (mode 0, the record deleted when it is then blank); the
// measure's flag follows its records. Both true.
bool ShowMeasureNumberAt(int16_t staff, int16_t measure, int16_t regionId, int16_t kindBit, MSPEC& spec,
                         bool applyFlag);
bool ClearMeasureNumberVisibility(int16_t staff, int16_t measure, int16_t regionId, int16_t kindBit, MSPEC& spec,
                                  bool applyFlag);

