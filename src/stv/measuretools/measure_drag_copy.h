// Dragging a copy of the selected measures: while the mouse moves a dotted
// outline of the source cells follows it and the cells a drop would fill
// are framed; the release decides whether it was a drop and where. The
// caller (the selection tool's mouse-down) copies the music.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// One drag on the stack. Points are client points of the music view.
class MeasDragMover : public StvTrackMouse {
public:
    MeasDragMover();
    ~MeasDragMover() override;

    // The drop point under a view point, snapped so that it keeps the
    // source's place in its beat; sets the target window (none when the
    // point is outside the music view). False without a cell there.
    bool FindDropTarget(const EREGION& source, POINT point, STVMUSICPOINT* hit);

    POINT lastPoint{0, 0};
    const EREGION* sourceRegion = nullptr;
    EREGION targetRegion;
    int32_t sourceDuration = 0;
    HDC feedbackDC = nullptr;
    HWND feedbackView = nullptr;
    HWND targetWindow = nullptr;
    HWND sourceWindow = nullptr;
    HWND mouseView = nullptr;
    int16_t documentId = 0;
    bool allowOtherDocument = false;
    bool optionA = false;
    bool optionB = false;
    bool insertCursorOff = true;
    bool dragMoved = false;
    // The frames of the drop target as drawn, for its erasing.
    STVLIST<EHRECT> targetFrames;

    // The dotted outline of the source grabbed at the start point, drawn
    // for the mouse at `at` (drawn again there, it is taken off).
    void DrawSourceOutline(POINT at);

protected:
    bool TrackStep() override;

private:
    void DrawTarget();
    void EraseTarget();
};

// How far the region's start lies after the start of its beat (the pickup
// start of its measure when its staff's time signature cannot be read).
int32_t SourceOffsetInBeat(const EREGION& region);

struct MeasureDragResult {
    bool drop = false;
    // Where the mouse was last seen, and whether the release lay on the
    // source's own start point.
    POINT last{0, 0};
    bool onSourceStart = false;
    STVMUSICPOINT hit;
    HWND window = nullptr;
};
// Runs the drag of the region from the click point; false (and no drop)
// when the music view gives no feedback device.
bool TrackMeasureDragCopy(const EREGION& source, POINT start, bool allowOtherDocument, bool optionA, bool optionB,
                          MeasureDragResult* out);
