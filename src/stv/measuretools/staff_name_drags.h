// Moving staff names, group names and the ends of group brackets in the
// staff tool: the drag strategies (used by the tool's own draggers and by
// the framework's item drags), the clicks on name and group handles, the
// nudge of groups and the redraw of the marked names and groups. A name's
// place is its name-position record; a group's name and bracket places are
// fields of its group record. Only the primary handle of a paired
// selection stores; the others move on screen only. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/update_rect_list.h"

class ALIGNED_TEXT_BLOCK;
struct SELECTIONS;
struct TM_MOUSECLICK_DATA;

class StaffNameDragHelper : public StvDragHelper {
public:
    StaffNameDragHelper();
    ~StaffNameDragHelper() override;

    // Lays out the marked names, collects the areas they cover and opens
    // the undoable edit. True.
    bool BeginDrag(POINT start) override;
    // With a move, the final (snapped) step; the names recorded in their
    // new places; the edit closed. True.
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // Device deltas (y down). False for no move that is not final.
    bool MoveBy(int32_t dx, int32_t dy, bool final);

    // The handles' own areas (the second list).
    UpdateRectList handleList;

private:
    struct LaidOutName {
        int32_t index;  // in the selection list
        std::unique_ptr<ALIGNED_TEXT_BLOCK> block;
    };
    void LayOutNames();
    void CollectStaffNameRects();
    std::vector<LaidOutName> names;
};

class GroupDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    bool EndDrag(POINT start, POINT end, bool moved) override;
    bool MoveBy(int32_t dx, int32_t dy, bool final);

    UpdateRectList handleList;
};

// Redraws the marked names (groups) in their current places into the
// current drawing context, adding each drawn area (1/64 VVPU) to the list.
void RedrawSelectedStaffNames(UpdateRectList* list);
void RedrawSelectedGroups(UpdateRectList* list);

// The clicks on a staff-name handle and on a group handle: selection,
// double-click editing and the drag.
bool ClickStaffNameHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
bool ClickGroupHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);

// The group branch of the nudge: the marked group names and bracket ends
// move by the nudge (1/64 VVPU, y up; a move that rounds to nothing moves
// one unit in the device direction). Runs inside the caller's edit. True
// when a group moved.
bool NudgeSelectedGroups(int32_t nudgeX64, int32_t nudgeY64, int32_t deviceX, int32_t deviceY);

// A name or group moved by (h, v) VVPU: the name takes the document's
// default placing the first time it moves.
void MoveGroupItem(SELECTIONS& handle, int32_t h, int32_t v, int32_t deviceX, int32_t deviceY);
