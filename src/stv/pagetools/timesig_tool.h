// The time signature tool: a handle on every shown time signature (one per
// measure, and one per staff measure of a staff that keeps its own meter),
// and the change of one measure, the selected measures or one staff's own
// meter, from the dialog, a metatool or a preset of the context menu, each
// as one undo step. One instance lives in the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "stv/tools/tool_classes.h"
#include "win32/wintypes.h"

struct EREGION;
struct IMTRACKER;
struct SELECTIONS;
struct TIMESIG;

constexpr int32_t kUndoTimeSigTool = 5129;
constexpr int32_t kUndoTimeSigMetatoolNew = 5935;
constexpr int32_t kUndoTimeSigMetatoolChanged = 5936;

// Handle kinds of the tool: the measure's meter, a staff's own.
enum : int16_t {
    kMeasureTimeSigHandle = 176,
    kStaffTimeSigHandle = 1041,
};

// The context-menu command that opens the dialog.
constexpr int32_t kTimeSigEditCommand = CTX_TIMESIG_DIALOG;

// The preset a context-menu command sets; -1 for a command that is none.
int16_t TimeSigPresetForCommand(int32_t command);

// The dialog the tool asks (RunTimeSigDialog unless a test installs
// another; null puts it back). Region may be null (a metatool definition).
using TimeSigDialogRunner = bool (*)(TIMESIG* actual, TIMESIG* displayed, EREGION* region);
void SetTimeSigDialogRunner(TimeSigDialogRunner runner);

// A measure's actual time signature and the one it shows (its separate
// displayed value, else a copy of the actual). False when the measure does
// not exist.
bool LoadMeasureTimeSigs(int16_t measure, TIMESIG* actual, TIMESIG* displayed);
// A region within one measure grows over the following measures of the same
// actual and shown time signature.
void ExtendRegionOverSameTimeSig(EREGION* region);
// Applies the pair over the region inside the caller's open undo step and
// closes it: respacing, layout, views and playback follow. A failed change
// cancels the step; false then.
bool ApplyTimeSigAndFinishStep(TIMESIG& actual, TIMESIG& displayed, const EREGION& region);

class TimeSignatureTool : public EditSelectTool {
public:
    TimeSignatureTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    static TimeSignatureTool* Instance();

    bool RebuildHandles(bool redraw);
    // The handle's meter from a metatool (key not 0 and bound) or the dialog,
    // over the selected measures or the handle's alone.
    void EditTimeSigItem(uint16_t metatoolKey, SELECTIONS handle);
    // The metatool of a key from the dialog, as one undo step; a key that
    // held the same pair before loses it. True (the keystroke is taken).
    bool DefineTimeSigMetatool(uint16_t metatoolKey);
    bool EditTimeSigAtTracker(const IMTRACKER& tracker);
    int32_t ShowTimeSigContextMenu(HWND window, POINT point);
    // True for the edit command and the presets; false for anything else.
    bool HandleTimeSigMenuCommand(int32_t command, const IMTRACKER& tracker);

    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
    bool OnBeginItemRedraw() override;
    bool OnEndItemRedraw() override;
};
