// The procedure every simple-entry tool message reaches (the family tool
// 33006 and its 29 palette sub-tools leave every message slot at the base
// behaviour), and its keyboard road. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class SCStvToolManager;
struct TM_KEYDOWN_DATA;

// Message numbers of the procedure not named by the tool base.
enum : int32_t {
    kSimpleMsgAppDeactivate = 1,
    kSimpleMsgLayerChanging = 18,
    kSimpleMsgLayerChanged = 19,
    kSimpleMsgAfterModalCommand = 22,
    kSimpleMsgBeforeModalCommand = 23,
    kSimpleMsgRedo = 31,
    kSimpleMsgViewMoved = 37,
    kSimpleMsgSelectAll = 38,
    kSimpleMsgShowFeedback = 52,
    kSimpleMsgUndo = 56,
    kSimpleMsgBeginItemRedraw = 60,
    kSimpleMsgZoomChanged = 64,
    kSimpleMsgCommand = 16,
};

// The handled flag. For undo (56) and redo (31) the value is the undo
// transaction to reach; the tool that recorded it is read from its
// description.
bool SimpleEntryToolProc(int32_t message, LPARAM value);
// The procedure for 33006 and 33100-33128; the palette services of the
// manager (select a sub-tool, its check state).
void RegisterSimpleEntryToolProcs(SCStvToolManager& manager);

// The procedure's own state (all zero at start).
struct SimpleEntryProcState {
    bool busy = false;
    bool suspended = false;
    bool viewModeChanged = false;
    bool zoomChanged = false;
    bool itemEditPending = false;
    int32_t itemRedrawDepth = 0;
    bool fretDigitPending = false;
    uint16_t respellCounter = 0;
    uint16_t noteTypeValue = 0;
};
SimpleEntryProcState& GetSimpleEntryProcState();

// The command a key event is bound to in the shortcut list of the staff
// being entered (tablature or ordinary); 0 when none.
int32_t SimpleKeyToCommand(const TM_KEYDOWN_DATA& key);
// Palette commands select their sub-tool, caret commands run at the caret;
// the result is whether the command was taken.
bool DispatchSimpleCommand(int32_t command, bool fromKey);
// The mouse entry a mouse-down runs (the click placement), with the click
// record; the procedure is busy meanwhile. Null: the click is not taken.
using SimpleMouseEntryHandler = bool (*)(const void* click);
void SetSimpleMouseEntryHandler(SimpleMouseEntryHandler handler);
// Whether the pointed-at command is enabled (10515 only with a selection).
bool SimpleEntryIsEditCommandEnabled(int32_t command);
