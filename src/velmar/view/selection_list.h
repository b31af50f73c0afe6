// The selection list of the current tool: one item per handle the tool
// shows (a chord symbol, a fretboard ...), with its device point, the
// record it stands for and the words the tool keeps with it. Items are
// addressed by index; removing one moves the later ones down.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class UpdateRectList;

struct SELECTIONS {
    bool valid = false;
    bool marked = false;
    POINT point{0, 0};       // device point of the handle (left, top of the item)
    uint16_t keyHigh = 0;    // the record's high key word (a measure)
    uint16_t itemKind = 0;   // the record tag
    uint16_t keyLow = 0;     // the record's low key word (an index)
    int16_t staffWord = 0;
    uint32_t drawnObject = 0;  // the display object id of the item's report; 0: none
    int16_t xOrigin = 0;     // the offsets when built or last committed
    int16_t yOrigin = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t position = 0;
    int16_t handleKind = 0;
    bool editMark = false;
    bool cachedBitmap = false;
    POINT aux{0, 0};         // the drag origin
};

// Half the side of a handle's square around its point, device units.
constexpr int32_t kSelectionHandleHalf = 4;

int32_t GetSelectionCount();
// Null outside the list.
SELECTIONS* GetSelectionAt(int32_t index);
// Appends a fresh valid item; its index.
int32_t NewSelection();
void RemoveSelectionAt(int32_t index);
void ClearSelections();
// The next index after `previous` (-1 starts) of an item that passes the
// filters; -1 at the end.
int32_t NextSelectionIndex(int32_t previous, bool onlyMarked, bool onlyValid);
void MarkAllSelections();
void UnmarkAllSelections();
// Showing the handles: drawn or erased as a whole.
void DrawSelections();
void EraseSelections();
bool AreSelectionsDrawn();
// The rectangles of the marked handles that lie in the music view.
void DrawSelectionsInWindow(UpdateRectList& list);
// The first valid item whose handle square holds the point; -1 when none.
int32_t HitTestSelections(POINT point);
// Toggles the item's mark, or makes it the only marked item. The answer is
// whether the item is marked afterwards.
bool SelectSelectionItem(int32_t index, bool toggle);
