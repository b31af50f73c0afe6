// Moving the selected chord symbols and fretboards of the chord tool: by
// dragging a handle, by the item-drag messages and by nudging. A move
// changes a chord's offsets; with re-attaching on, a symbol may also take a
// new position and move to another measure or staff.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kDragChordsUndoId = IDS_DRAG_CHORDS_UNDO;

// The drag strategy: one undoable edit from BeginDrag to EndDrag, every step
// saving the moved chords.
class ChordDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    bool Drag(POINT start, POINT current);
    bool EndDrag(POINT start, POINT end, bool moved) override;

    // The handle rectangles of the last step.
    UpdateRectList handleList;

private:
    void RebuildUpdateList();
    bool editOpen = false;
};

// The chord drag on the drag framework: the backdrop is the page without
// the marked chords; every step moves them, draws them at their new place
// into the work copy and shows only the areas that changed.
class ChordDragger : public StvObjectDragger {
public:
    explicit ChordDragger(HWND window) : StvObjectDragger(window) {}

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;

private:
    // The marked chords drawn where they are stored now, with the areas of
    // the handles and attachment lines, shown as one step.
    void ShowChordsAtTheirPlace();
    ChordDragHelper helper;
};

// For every marked chord item: the device delta end - start applied (final:
// snapped to the grid; nudge: added to the current offsets).
void MoveSelectedChords(POINT start, POINT end, bool final, bool nudge);
// A click on a chord handle: a double-click opens the symbol for typing,
// otherwise the item is selected and dragged.
void ClickChordHandle(const TM_MOUSECLICK_DATA& click, int32_t itemIndex);
// Selects the item (toggle, or as the only marked one) with the attachment
// lines following; whether it is marked afterwards.
bool SelectChordItem(int32_t itemIndex, bool toggle);

bool ChordToolItemDragBegin(ITEMREF& item, TM_ITEM_DRAG_BEGIN_DATA& data);
bool ChordToolItemDrag(TM_ITEM_DRAG_DATA& data);
bool ChordToolItemDragEnd(TM_ITEM_DRAG_END_DATA& data);
