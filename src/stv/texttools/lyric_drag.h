// The drag of the marked syllables in the music view, on the drag
// framework: the backdrop is the page without the dragged syllables, and at
// every step the syllables are drawn at their new place into the work copy
// (their drawing in the screen display list moved and replayed), with the
// handles over them. At the end the records go back where they were drawn,
// the distance dragged is written into the assignments, and the redraw that
// follows draws the syllables at their stored place. The same drawing serves
// the tool's own mouse drag and a picked syllable dragged through the shared
// item drag.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/texttools/lyric_handles.h"
#include "stv/tools/stv_track_mouse.h"

// The screen display list's objects of the marked syllables, as the current
// trackers' lyric reports name them; the list's count afterwards.
int32_t CollectDraggedLyricObjects(STVLIST<uint32_t>& objects);

// A drag of the marked syllables: the handles follow the mouse, the
// syllables' drawing follows them in the dragger's work copy, and at the
// end the distance dragged is written into the assignments.
class LyricDragHelper : public StvDragHelper {
public:
    // The offset back to 0 and the marked syllables' drawn objects taken.
    bool BeginDrag(POINT start) override;
    // The drawn objects back where the page drew them, and the offset
    // written into the assignments.
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // Adds a step of the drag: the handles move in the window; true.
    bool MoveBy(int32_t dx, int32_t dy);
    // A step on a dragger whose work copy is being drawn into: the handles
    // moved, then the syllables and handles shown at their new place.
    // MoveBy's answer.
    bool Step(StvDragger& dragger, int32_t dx, int32_t dy);
    // The syllables drawn at the offset into the dragger's work copy, the
    // handles over them, and the step shown in the window.
    void ShowFeedback(StvDragger& dragger);
    // The drawn objects moved back to where the page drew them.
    void PutObjectsBack() { MoveObjectsTo(0, 0); }

    int32_t GetOffsetX() const { return offsetX; }
    int32_t GetOffsetY() const { return offsetY; }
    const STVLIST<uint32_t>& GetObjects() const { return objects; }

private:
    void MoveObjectsTo(int32_t vvpuX, int32_t vvpuY);

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    STVLIST<uint32_t> objects;
    // The page offset (VVPU, y up) the objects' records carry now.
    int32_t movedX = 0;
    int32_t movedY = 0;
};

// The tool's own mouse drag of the marked syllables.
class LyricDragger : public StvObjectDragger {
public:
    explicit LyricDragger(LyricDragHelper& helper, HWND window = nullptr);

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    LyricDragHelper& helper;
    POINT last{0, 0};
};
