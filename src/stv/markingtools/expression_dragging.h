// Dragging the selected measure expressions with the mouse on the drag
// framework: the assignments are moved, re-attached where allowed and saved
// at every mouse step inside one undo step, so the view shows the real
// result while dragging (playback data included); only the last step lets
// the grid and guides catch the move. The cursor is hidden for the drag.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/update_rect_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct TM_MOUSECLICK_DATA;

// The undo text of a drag.
constexpr int32_t kDragExpressionUndoId = IDS_DRAG_EXPRESSION_UNDO;

class ExpressionDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // One step: the total delta since the start.
    bool Track(int32_t dx, int32_t dy);

    POINT start{0, 0};
    bool affectsPlayback = false;
    // The handle rectangles of the last step.
    UpdateRectList handleList;
    // How often the playback data was refreshed during this drag.
    int32_t playbackRefreshes = 0;

private:
    void CollectHandles();
    bool undoOpen = false;
};

// The drag on the drag framework: the backdrop is the view without the
// dragged expressions; every step moves and saves them, and the feedback
// draws them where they are stored now into the work copy over that
// backdrop, showing only the areas that changed.
class ExpressionDragger : public StvObjectDragger {
public:
    explicit ExpressionDragger(HWND window = nullptr) : StvObjectDragger(window, STVLIST<uint32_t>()) {}
    ExpressionDragHelper helper;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
    // The marked expressions drawn at their place (their drawing in the
    // screen display list replayed into the work copy), with the areas of
    // the handles and attachment lines, shown as one step.
    void ShowExpressionsAtTheirPlace();

private:
    void HandOver();
};

// The screen display list's objects of the expressions of the marked
// handles, as the current trackers' reports name them.
int32_t CollectDraggedExpressionObjects(STVLIST<uint32_t>& objects, UpdateRectList* areas);

// A press on a marked expression handle: the marked expressions are
// dragged from the click. Whether something moved.
bool DragSelectedExpressions(const TM_MOUSECLICK_DATA& click);
