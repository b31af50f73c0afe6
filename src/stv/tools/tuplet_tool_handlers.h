// The tuplet tool's own handlers behind its procedure: activation, the
// keys, the tool menu, clicks that select a drawn tuplet and drag it, the
// item selector, nudging, deleting and the context menu. Each drawn tuplet
// the tool works on has six handles in the tool's selection list: the whole
// tuplet, its number, its bracket, the bracket's slope and the two hooks,
// placed from the tuplet's drawn geometry (a tuplet known only by its report
// shows the whole-tuplet handle alone). Moving the whole tuplet moves its
// number offset, which the bracket follows.
// UI thread only; works on the current document.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ITEMREF;
class Tuplet_Object;
struct SELECTIONS;

// The item kind of a tuplet handle (the tuplet definition's detail tag).
constexpr int16_t kTupletHandleKind = 1072;
// Undo texts of the tool's edits.
constexpr int32_t kTupletDragUndoId = IDS_TUPLET_DRAG_UNDO;
constexpr int32_t kTupletDeleteUndoId = IDS_TUPLET_DELETE_UNDO;
constexpr int32_t kTupletNudgeUndoId = IDS_TUPLET_NUDGE_UNDO;
// The tool menu's tuplet commands (answered true).
constexpr int32_t kFirstTupletMenuCommand = 53122;
constexpr int32_t kLastTupletMenuCommand = 53124;
// The context menus: a tuplet's (its commands are the tuplet menu's of
// tuplet_editing.h) and the page's beside every tuplet, and the command
// a menu closed without a choice answers.
constexpr int32_t kTupletMenuSubmenu = 60;
constexpr int32_t kTupletPageSubmenu = 1;
constexpr int32_t kTupletContextNone = 83;

// Handle kinds of a tuplet (extra key word 1): the six handles of tuplet t
// are items 6t to 6t + 5 of the tool's list.
enum : int16_t {
    kTupletHandleWhole = 0,
    kTupletHandleNumber = 1,
    kTupletHandleBracket = 2,
    kTupletHandleSlope = 3,
    kTupletHandleLeftHook = 4,
    kTupletHandleRightHook = 5,
};
constexpr int32_t kTupletHandlesPerTuplet = 6;
// The redraw mode in which drawn tuplets rebuild their handles.
constexpr int32_t kTupletHandleMode = 2;

// Installs the handlers into the procedure and the drawing's tuplet hooks
// (RegisterTupletToolProc does).
void InstallTupletToolHandlers();

struct TupletDrawInfo;
// The six handles of a drawn tuplet from what its drawing reported: the
// whole tuplet, the number, the bracket, its slope and the two hooks. The
// part handles are hidden when the tuplet shows no bracket (the number and
// bracket handles also when it shows no number).
void BuildTupletHandles(const TupletDrawInfo& drawn);
// Told of every tuplet drawn: while the tool redraws the cell of its entry
// in handle mode the tuplet's handles are rebuilt.
void TupletDrawn(const TupletDrawInfo& drawn);
// Redraws the cell so that the entry's tuplets rebuild their handles (mode
// 2); handles of another entry go first. With `draw` the list is drawn.
bool RedrawTupletCell(int32_t entry, int16_t staff, int16_t measure, int32_t mode, bool draw);
// The display key a redrawn tuplet of the entry keeps; 0 outside a redraw
// of that entry or for an index of 0x8000 and above.
uint32_t LookupTupletDisplayKey(int32_t entry, int16_t index);
// What a handle keeps of its cell.
int16_t GetTupletHandleStaff(const SELECTIONS& handle);
int16_t GetTupletHandleMeasure(const SELECTIONS& handle);
bool TupletHandleHasGeometry(const SELECTIONS& handle);
void SetTupletHandleSlot(SELECTIONS& handle, int16_t slot);
// Moves the part of the tuplet that the first marked handle stands for by
// (dx, dy) VVPU and the handles with it; true when the definition changed.
bool MoveTupletPart(int32_t dx, int32_t dy);

// The handle of tuplet `index` of the entry as its report was drawn; null
// when no item could be made. Appended to the tool's list or refreshed.
SELECTIONS* AddTupletHandle(const Tuplet_Object& report);
// The handles of every drawn tuplet of the entry.
int32_t BuildTupletHandlesOfEntry(int32_t entry);
// Moves the tuplet (its number and bracket offsets) by VVPU, across only
// where its flag word lets it; false when it does not load or nothing moves.
bool MoveTuplet(int32_t entry, int16_t index, int32_t dx, int32_t dy);
// Deletes the tuplet in one undo step (its cell respaced and drawn again
// with the handles left); the entry forgets that it starts one when none is
// left.
bool DeleteTuplet(uint32_t key, int16_t thirdKeyWord, uint16_t word, uint16_t word2);
// The part of the first marked handle moved by one VVPU for an arrow key
// (65573-65576), in one undo step; true when the definition changed.
bool TupletHandleNudge(int32_t key);
// The tuplet menu at the point (window client coordinates) for the handle's
// tuplet: the command chosen, the none command when nothing was, 0 when the
// menu or the tuplet does not load.
int32_t ShowTupletMenu(HWND window, const SELECTIONS& handle, POINT point);
// The drawn tuplet under the device point (its report copied to `out`).
bool FindTupletAtPoint(POINT point, Tuplet_Object* out);
