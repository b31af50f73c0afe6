// The tuplet tool's own handlers behind its procedure: activation, the
// keys, the tool menu, clicks that select a drawn tuplet and drag it, the
// item selector, nudging, deleting and the context menu. Each drawn tuplet
// the tool works on has one handle (kind 0, the whole tuplet) in the tool's
// selection list, at the middle of the tuplet as drawn; moving a tuplet
// moves its number and bracket together.
// UI thread only; works on the current document.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class ITEMREF;
class Tuplet_Object;
struct SELECTIONS;

// The item kind of a tuplet handle (the tuplet definition's detail tag).
constexpr int16_t kTupletHandleKind = 1072;
// Undo texts of the tool's edits.
constexpr int32_t kTupletNudgeUndoId = 5265;
constexpr int32_t kTupletMoveUndoId = 5266;
constexpr int32_t kTupletDeleteUndoId = 5267;
// The tool menu's tuplet commands (answered true).
constexpr int32_t kFirstTupletMenuCommand = 53122;
constexpr int32_t kLastTupletMenuCommand = 53124;
// The context menu's commands.
constexpr int32_t kTupletContextEdit = 53130;
constexpr int32_t kTupletContextDelete = 53131;
constexpr int32_t kTupletContextNone = 83;

// Installs the handlers into the procedure (RegisterTupletToolProc does).
void InstallTupletToolHandlers();

// The handle of tuplet `index` of the entry as its report was drawn; null
// when no item could be made. Appended to the tool's list or refreshed.
SELECTIONS* AddTupletHandle(const Tuplet_Object& report);
// The handles of every drawn tuplet of the entry.
int32_t BuildTupletHandlesOfEntry(int32_t entry);
// Moves the tuplet (its number and bracket offsets) by VVPU; false when it
// does not load or nothing moves.
bool MoveTuplet(int32_t entry, int16_t index, int32_t dx, int32_t dy);
// Deletes the tuplet; the entry forgets that it starts one when none is left.
bool DeleteTuplet(uint32_t key, int16_t thirdKeyWord, uint16_t word, uint16_t word2);
// The marked tuplets of the tool's list moved by one VVPU for an arrow key
// (65573-65576), in one undo step.
bool TupletHandleNudge(int32_t key);
// The drawn tuplet under the device point (its report copied to `out`).
bool FindTupletAtPoint(POINT point, Tuplet_Object* out);
