// The clef tool: clefs changed over the selected region, mid-measure clefs
// placed with a metatool key and a click, and a handle on every mid-measure
// clef shown on screen that can be nudged and deleted. Every change is one
// undoable edit. One instance lives in the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_classes.h"
#include "velmar/view/selection_list.h"

struct GFHOLD;

// Undo steps of the clef tool.
enum : int32_t {
    kUndoClefDialog = 5350,
    kUndoClefDirect = 5351,
    kUndoClefDrag = 5352,
    kUndoClefMetatool = 5353,
    kUndoClefDelete = 5354,
    kUndoClefNudge = 5355,
};

// The clef bit of the program's edit-flag word: respace the measures a clef
// was placed in, moved in or deleted from.
constexpr uint32_t kEditFlagRespaceClefs = 0x0020;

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

// What the tool asks of the Change Clef dialog: the clef, where it goes and
// how it shows.
struct ClefChangeRequest {
    int16_t clef = 0;
    bool midMeasure = false;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int16_t mode = 0;      // kClefChangeRegionOnly, ToNextChange, ToEnd
    int16_t showMode = 0;  // the dialog's placement
    int16_t percent = 0;   // the dialog's number
    bool optionFlag = false;
};

// The dialog the tool asks: true when confirmed, the request changed in
// place. By default the Change Clef dialog (DoClefChangeDialog); a null
// runner puts it back.
using ClefDialogRunner = bool (*)(ClefChangeRequest& request);
void SetClefDialogRunner(ClefDialogRunner runner);

class ITEMREF;
class ClefTool;

// Moves the marked clef handles with the mouse, each step by the movement
// since the previous one; the records are stored once after the release.
class ClefDragger : public StvTrackMouse {
public:
    explicit ClefDragger(ClefTool* owner, HWND window = nullptr) : StvTrackMouse(window), tool(owner) {}
    ClefTool* tool = nullptr;
    POINT last{0, 0};

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
};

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
    // `at`, when given, is where the user asked in the region's first cell:
    // a clef the dialog places inside the measure goes there.
    bool ChangeClefAtRegionStart(int16_t clef, const POINT* at = nullptr);
    // The Change Clef command for a cell: the given clef or (-1) the dialog's
    // choice over the region or the chosen measures, or, mid-measure, from
    // the position (or the point's x) to the end of the cell's measure.
    bool ChangeClef(int16_t clef, const GFHOLD* holder, int32_t trackerIndex, const POINT* point, int32_t position,
                    bool midMeasure, bool rebuild);
    // Selects the clef of a reported item: a mid-measure clef's handle, or a
    // measure-clef item for the clef a measure starts with (whose dialog
    // opens unless the call comes from the context menu). True.
    bool EditClefItem(const ITEMREF& item, bool fromContextMenu);
    // A measure's own clef from its measure-clef item: the given clef, or
    // (-1) the dialog's choice. Other items are left alone.
    void SetClefOfItem(SELECTIONS* item, int16_t clef);
    // The first marked mid-measure clef: the given clef replaces the entry's,
    // or (-1) the mid-measure clef dialog edits it, possibly handing it on
    // as a clef change. A picked clef's "Change Clef..." and a double click
    // on its handle come here.
    void EditSelectedMidMeasureClef(int16_t clef);
    // The drawn-object reference of a clef's stored report; 0 when none.
    static uint32_t FindClefDrawnObject(int16_t staff, int16_t measure, int16_t entryIndex, int32_t trackerIndex,
                                        bool midMeasure);
    static uint32_t FindClefDrawnObjectAt(int16_t staff, int16_t measure, int16_t entryIndex, bool midMeasure);
    // Redraws the staff's cells of the measures (scroll view, range on
    // screen), else asks for a full update; then a local update.
    void RedrawMeasureRange(int16_t staff, int16_t first, int16_t last);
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
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
    bool OnHideSelection() override;
    bool OnShowSelection() override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;

private:
    // Places the metatool clef of the key over the current region, region only.
    bool PlaceMetatoolClefOverRegion(uint16_t metaKey);
    bool PlaceMetatoolClefAtClick(uint16_t metaKey, const TM_MOUSECLICK_DATA& click);
    void NudgeClefs(int32_t dx, int32_t dy);
    bool DragClefHandle(SELECTIONS* handle, const TM_MOUSECLICK_DATA& click);
};
