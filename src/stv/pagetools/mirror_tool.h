// MirrorTool: the selection-based tool whose cells can show the music of
// other cells. It marks every mirror and every layer frame with a start
// position by a handle; a double click (or Enter on the selection) creates
// a mirror in an empty cell, edits a mirror's sources (with Shift its
// options), or sets where an own layer frame starts. In its copy mode a
// drag of the selection copies the music as the other selection tools do;
// in its mirror mode the same drag fills the selected measures with
// mirrors of the measures at the drop point. The two mode commands are
// kept process-wide (page_tool_modes.h). UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/tool_classes.h"

// The state of a cell's current layer for the mirror tool.
enum : int32_t {
    kCellIsMirror = 0,
    kCellIsEmpty = 1,
    kCellHasStartHeader = 2,
    kCellHasOwnFrame = 3,
};
// Handle item kind and the icon key words of the two handles.
constexpr int16_t kMirrorHandleKind = 146;
constexpr int16_t kMirrorHandleIcon = 26;
constexpr int16_t kStartHeaderHandleIcon = 27;
// Undo steps of the cell operations.
constexpr int32_t kUndoEditMirrorOptions = 57553;
constexpr int32_t kUndoCreateMirror = 57554;
constexpr int32_t kUndoEditMirrorSources = 57555;
constexpr int32_t kUndoAddStartPosition = 57556;
constexpr int32_t kUndoEditStartPosition = 57557;

// The state of the current layer of the tracker's cell (current tracker
// list); *frameId gets the layer's frame id. A cell that cannot be read
// counts as empty.
int32_t GetCellMirrorState(int32_t trackerIndex, uint16_t* frameId);
// Stores a start header {position, 0, 0, 0x800} as incidence 0 of the
// frame record, the old incidence 0 moving to 1; nothing when the frame
// has no incidence 0.
void AddFrameStartHeader(uint16_t frameId, int32_t position);

class MirrorTool : public EditSelectTool {
public:
    MirrorTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    // One handle per mirror (icon 26 at the cell's centre) and per frame
    // with a start header (icon 27 near the cell's left), in tracker order;
    // drawn when asked. Always false.
    bool RebuildMirrorHandles(bool redraw);

    // The cell operations, each its own undo step. The tracker index names
    // a cell of the current tracker list.
    void CreateMirror(int32_t trackerIndex);
    void EditMirrorSources(int32_t trackerIndex, uint16_t frameId);
    void EditMirrorOptions(int32_t trackerIndex, uint16_t frameId);
    void EditFrameStartPosition(uint16_t frameId);
    void AddFrameStartPosition(int32_t trackerIndex, uint16_t frameId);

protected:
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnShowSelection() override;
    bool OnShowFeedback() override;
    // Enter on a selection opens the operation of its first cell.
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    // A double click on a cell (without Ctrl) opens its operation; any other
    // click selects as in every selection tool, and a drag (or Ctrl-click)
    // in mirror mode, once a partial-measure selection is confirmed, runs
    // the mirror pass from the clicked place. Always false, so that the
    // window's default handling follows.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    // The two mode commands choose the mode; the others are the family's.
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    // The checked mode command, then the family's menu state.
    bool OnAdjustMenus(HMENU menu) override;

private:
    // Runs the operation the cell's state calls for.
    void OpenCell(int32_t trackerIndex, bool shift);
};
