// The mouse drag of the marked syllables in the music view, on the drag
// framework: the backdrop is the page without the dragged syllables, and at
// every step the syllables are drawn at their new place into the work copy
// (their drawing in the screen display list moved and replayed), with the
// handles over them. At the end the records go back where they were drawn,
// the distance dragged is written into the assignments, and the redraw of
// the views that follows draws the syllables at their stored place.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/texttools/lyric_handles.h"
#include "stv/tools/stv_track_mouse.h"

// The screen display list's objects of the marked syllables, as the current
// trackers' lyric reports name them; the list's count afterwards.
int32_t CollectDraggedLyricObjects(STVLIST<uint32_t>& objects);

class LyricDragger : public StvObjectDragger {
public:
    explicit LyricDragger(LyricDragHelper& helper, HWND window = nullptr);

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    // The syllables' records moved to the helper's offset, drawn into the
    // work copy with the handles, and the step shown.
    void ShowSyllablesAtTheirPlace();
    void MoveRecordsTo(int32_t vvpuX, int32_t vvpuY);

    LyricDragHelper& helper;
    POINT last{0, 0};
    // The page offset (VVPU, y up) the syllables' records carry now.
    int32_t movedX = 0;
    int32_t movedY = 0;
};
