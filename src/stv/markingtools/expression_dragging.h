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

struct TM_MOUSECLICK_DATA;

// The undo text of a drag.
constexpr int32_t kDragExpressionUndoId = 5271;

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

class ExpressionDragger : public StvObjectDragger {
public:
    // No drawn object is taken out of the backdrop: the expressions' staff
    // measures are drawn again at every step, and the handles' references
    // are no display-list keys.
    explicit ExpressionDragger(HWND window = nullptr) : StvObjectDragger(window, STVLIST<uint32_t>()) {}
    ExpressionDragHelper helper;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;

private:
    void HandOver();
};

// A press on a marked expression handle: the marked expressions are
// dragged from the click. Whether something moved.
bool DragSelectedExpressions(const TM_MOUSECLICK_DATA& click);
