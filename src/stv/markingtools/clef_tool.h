// The clef tool: clefs changed over the selected region, mid-measure clefs
// placed with a metatool key and a click, and a handle on every mid-measure
// clef shown on screen that can be nudged and deleted. Every change is one
// undoable edit. One instance lives in the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/dialogs/change_clef_dialog.h"
#include "stv/tools/tool_classes.h"
#include "velmar/view/selection_list.h"

// Undo steps of the clef tool.
enum : int32_t {
    kUndoClefDialog = 5350,
    kUndoClefDirect = 5351,
    kUndoClefDrag = 5352,
    kUndoClefMetatool = 5353,
    kUndoClefDelete = 5354,
    kUndoClefNudge = 5355,
};

// The item kind of a clef handle: the clef-list record tag.
constexpr int16_t kClefHandleKind = 127;
// The clefs the tool places: indices 0 to 7.
constexpr int16_t kClefPaletteSize = 8;
bool IsPaletteClef(int16_t clef);

// Where a clef handle lies: its cell and its entry's position.
class INSTMEASPOS : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new INSTMEASPOS(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;

    int32_t trackerIndex = 0;
    int16_t staffList = 0;
    int16_t slot = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t position = 0;  // VDU
    uint8_t measureClef = 0;
};

// The dialog the tool asks: true when confirmed, the request changed in
// place. By default the Change Clef dialog; a null runner puts it back.
using ClefDialogRunner = bool (*)(ClefChangeRequest& request);
void SetClefDialogRunner(ClefDialogRunner runner);

class ClefTool : public EditSelectTool {
public:
    ClefTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    static ClefTool* Instance();

    // The handles of the mid-measure clefs of every cell on screen (entry 1
    // onward of each list); handles of clefs no longer shown go. True when
    // any handle exists.
    bool RebuildClefHandles(bool draw);
    // The item's aux data, attached on first use.
    static INSTMEASPOS* GetClefAux(SELECTIONS* item);
    // Change Clef for the cell at the region's start (-1 asks the dialog).
    bool ChangeClefAtRegionStart(int16_t clef);
    // Moves the marked mid-measure clefs by device units, at least one VVPU
    // in each direction of movement; with commit the entries are saved.
    void OffsetSelectedClefs(int32_t dx, int32_t dy, bool commit, bool moveHandles);
    // Deletes the marked mid-measure clefs in one undo step.
    void DeleteMidMeasureClef();
    // The record part: each marked entry above 0 is deleted and the later
    // handles of its cell take the lower index.
    void DeleteSelectedClefEntries();
    // A context-menu command; false for commands the tool does not know.
    bool DoClefContextCommand(int32_t command);
    // Submenu 48 for a measure-clef item, 49 for another marked item, 50
    // when nothing is marked and the point prepares a region; 83 when no
    // menu was shown or nothing was chosen.
    int32_t ShowClefContextMenu(HWND owner, POINT point, bool fromKeyboard);

    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnViewMoved(bool moved) override;
    bool OnEndItemRedraw() override;

private:
    // Places the metatool clef of the key over the current region, region only.
    bool PlaceMetatoolClefOverRegion(uint16_t metaKey);
    bool PlaceMetatoolClefAtClick(uint16_t metaKey, const TM_MOUSECLICK_DATA& click);
    void NudgeClefs(int32_t dx, int32_t dy);
    void RedrawClefMeasures(int16_t staff, int16_t first, int16_t last);
};
