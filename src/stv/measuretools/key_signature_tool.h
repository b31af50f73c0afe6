// The key signature tool: a handle on every key signature that can be
// edited (one per measure on its first shown cell, one per cell whose staff
// carries a key of its own), and the key dialog or a stored key metatool
// applied over a range of measures in one undo step. One instance lives in
// the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/tool_classes.h"
#include "win32/wintypes.h"

struct IMTRACKER;
struct SELECTIONS;

constexpr int32_t kUndoKeySignatureTool = 5128;

// Handle kinds of the key signature tool.
enum : int16_t {
    kMeasureKeyHandle = 176,
    kIndependentKeyHandle = 1041,
};

// What a key edit writes: the key word over first..last, for the measures
// (staff 0) or one staff's own keys.
struct KeyEditRequest {
    uint16_t key = 0;
    int16_t first = 0;
    int16_t last = 0;
    int32_t mode = 0;
    bool shift = false;
    bool simplify = true;
    int16_t staff = 0;
};

// The dialog the tool asks (the key dialog unless a test installs another;
// null puts it back): true when confirmed, the request changed in place.
using KeyDialogRunner = bool (*)(KeyEditRequest& request);
void SetKeyDialogRunner(KeyDialogRunner runner);

// The key word the quick commands 35422-35439 set; -1 for another command.
int32_t KeyWordForCommand(int32_t command);

class KeySignatureTool : public EditSelectTool {
public:
    KeySignatureTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    static KeySignatureTool* Instance();

    bool RebuildKeyHandles(bool draw);
    // The whole piece's key from the dialog (making the tool current, Enter).
    void EditRegionKey();
    // What the tool manager runs each time the tool is made current.
    static void EditRegionKeyOnSelect();
    void EditKeyHandle(uint16_t metatoolKey, SELECTIONS handle);
    bool EditTrackerKey(const IMTRACKER& cell);
    int32_t ShowKeyContextMenu(HWND window, POINT point);
    bool DoKeyCommand(int32_t command, const IMTRACKER& cell);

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
