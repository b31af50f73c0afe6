// Moving, nudging and deleting the marked page texts and measure texts of
// the text tool. A move in device pixels becomes new record values: a page
// text's offset from its page's reference point (once per page side however
// many visible pages show it), a measure text's position in its measure and
// its offset from the staff; every nonzero move is at least one page unit.
// A drag, a nudge and a delete are one undo step each. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/update_rect_list.h"
#include "win32/wintypes.h"

// Undo string ids.
enum : int32_t {
    kMoveTextsUndoId = 5582,
    kDeleteTextsUndoId = 5583,
    kNudgeTextsUndoId = 5584,
};

// The nudge step in 1/64 device pixel (64: one pixel).
int32_t& TextNudgeStep();

// The marked page texts (page view only) and measure texts moved by a
// device move in 1/64 pixel; with `snap` each handle's point is snapped to
// the grid first. Their handles follow on screen.
void MoveSelectedPageTexts(int32_t dx, int32_t dy, bool snap);
void MoveSelectedMeasureTexts(int32_t dx, int32_t dy, bool snap);
// An arrow key (virtual key 0x25 to 0x28, with or without the key bit)
// moves the marked texts by the nudge step; nothing when none is marked.
void NudgeSelectedTexts(int32_t arrowKey);
// The marked texts' assignments deleted (their text blocks stay), their
// reports and handles removed and the later texts' handles renumbered.
void DeleteSelectedTexts();

// The drag of the marked texts: one undo step from BeginDrag to EndDrag;
// the records follow every step, so a drag ended without committing keeps
// where it got to.
class TextBlockDragHelper : public StvDragHelper {
public:
    explicit TextBlockDragHelper(HWND dragWindow = nullptr);
    bool BeginDrag(POINT start) override;
    // Commits with the final snap pass when `moved`.
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // A step of the drag in device pixels.
    bool DragBy(int32_t dx, int32_t dy);

    HWND window = nullptr;
    int32_t reserved = 0;
    UpdateRectList handleAreas;

private:
    void CollectAreas();
    bool open = false;
};

// The text tool's own drag of the marked texts from a click on a handle.
class TextBlockDragger : public StvObjectDragger {
public:
    explicit TextBlockDragger(HWND window = nullptr);

    uint8_t draggerFlag = 0;
    TextBlockDragHelper helper;

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    POINT last{0, 0};
};

// Tracks the mouse from the point with a TextBlockDragger; whether the
// texts moved.
bool TrackTextDrag(POINT start);
