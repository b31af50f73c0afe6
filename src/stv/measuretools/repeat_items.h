// The repeat tool's work on selected repeat marks: each handle of a mark is
// an item of the current selection list; these operations read the marked
// items, open a mark's dialog, delete marks, switch them between one shared
// placement and per-staff placements, put them back at their default
// placement and answer whether a mark is hidden on an item's staff.
// UI thread only.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "win32/wintypes.h"

struct SELECTIONS;
struct IMTRACKER;
struct ERECT;
template <class T>
class STVLIST;

// Item kinds of repeat handles.
enum : int16_t {
    kRepeatHandleForward = 92,
    kRepeatHandleBackward = 203,
    kRepeatHandleEnding = 204,
    kRepeatHandleText = 244,
};
// Undo texts.
constexpr int32_t kUndoEditRepeatItem = 5360;
constexpr int32_t kUndoDeleteRepeatItems = 5363;
constexpr int32_t kUndoIndividualRepeatPlacement = 5378;
// The per-staff placements of the marks.
constexpr uint16_t kRepeatBackPlacementTag = 209;
constexpr uint16_t kRepeatEndingLinePlacementTag = 210;
constexpr uint16_t kRepeatEndingTextPlacementTag = 211;

// What a repeat item holds: its kind; the mark's measure (the definition id
// of a text repeat) in the high key word and a text repeat's assignment
// index in the low one; the handle in the third key word; the staff and
// measure of the screen cell, and the mark's individually-placed flag when
// the item was made, in the first extra key words.
struct RepeatItemFields {
    int16_t kind = 0;
    int16_t key = 0;
    int16_t index = 0;
    int16_t handle = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    bool individual = false;
};
RepeatItemFields ReadRepeatItem(const SELECTIONS& item);
void WriteRepeatItem(SELECTIONS& item, const RepeatItemFields& fields);

// A bracket mark can be placed per staff: an ending, or a backward repeat
// whose measure shows its bracket.
bool CanPositionItemIndividually(const SELECTIONS& item);
// The mark's individually-placed bit; false when its record does not load.
bool GetItemIndividualPositioning(const SELECTIONS& item);
bool IsRepeatItemHiddenOnStaff(const SELECTIONS& item);

// The item becomes the only marked one and its mark's dialog opens; true
// when the document changed (then the views are redrawn and playback told).
bool EditRepeatItem(SELECTIONS& item);
bool EditBackwardRepeat(int16_t measure);
bool EditRepeatEnding(int16_t measure);
// A text repeat's playback settled again (the chooser's preset) and stored
// with its definition's pass list; false when the measure shows no text
// repeats or the assignment or its definition does not load.
bool EditTextRepeat(int16_t measure, int16_t index);
// The screen display objects of the drawn reports of the marked items
// (individually placed ones included), each once; their number.
int32_t CollectSelectedRepeatReports(STVLIST<uint32_t>& objectKeys);
// Deletes the marks of the marked items in one undo step, their drawn
// reports purged from the screen first.
void DeleteSelectedRepeatItems();
// Switches the marked marks between per-staff and shared placement in one
// undo step; true when one changed.
bool SetIndividualPositioningOfSelection(bool on);
// The marked marks back at their default offsets, their per-staff
// placements gone; true when one changed.
bool ResetSelectedRepeatItems();
bool ResetRepeatItemPosition(const SELECTIONS& item, bool allParts);

// Moves the marked handles by a device delta (snapped to the grid with
// `snap`): into the marks' offsets, or into the placement of the handle's
// staff while a mark is placed per staff. Each handle of a mark moves once
// however many staves show it, and a right end moved with its hook moves
// once. True when an offset was stored (the handles' new device positions
// are the repeat tool's, which places them when it rebuilds them).
bool MoveSelectedRepeatHandles(int32_t dx, int32_t dy, bool snap);
// Draws again the marks of the marked handles, each mark once per cell
// (an ending or a bracket once however many of its handles are marked),
// into the screen display list with `record`; the drawn bounds (page VVPU)
// are added to `bounds` when given.
void RedrawSelectedRepeatItems(bool record, STVLIST<ERECT>* bounds);
// The marks of one kind (2 ending, 3 backward repeat bracket, 4 text
// repeat `index`) of the cell's measure on every shown staff cell of its
// system. The geometry is the cell's as the page drawing laid it out.
void RedrawRepeatItemsOfCell(const IMTRACKER& cell, int32_t kind, int16_t index, int16_t definition, bool record,
                             STVLIST<ERECT>* bounds);
// False when the selection is one handle of a forward or backward repeat
// barline (they cannot move); true otherwise, also for no selection.
bool CanDragRepeatSelection();
// The horizontal VVPU move of a handle stored for its cell: scaled by the
// cell's second over its first scale, then by 100 over its size percentage.
// A scale or percentage of 0 or less (a damaged file) counts as 100.
int32_t ScaleRepeatHandleMoveX(int32_t x, float firstScale, float secondScale, int32_t sizePercent);

// The context menu of a clicked repeat item, by its kind (none for another
// kind); per-staff placement greyed where it cannot be. The command chosen,
// 0 when none.
constexpr int32_t kRepeatItemEditCommand = CTX_REPEAT_EDIT_REPEAT;
constexpr int32_t kRepeatItemEditEndingCommand = CTX_REPEAT_EDIT_ENDING;
constexpr int32_t kRepeatItemDeleteCommand = CTX_REPEAT_DELETE;
constexpr int32_t kRepeatItemIndividualCommand = CTX_REPEAT_POSITION_ON_EACH_STAFF;
int32_t ShowRepeatItemContextMenu(const SELECTIONS& item, HWND owner, POINT point);
// Runs a command of that menu on the item; false for an id it does not carry.
bool DoRepeatItemContextCommand(SELECTIONS& item, int32_t command);
