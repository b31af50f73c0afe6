// The articulation tool: attaches articulation definitions to entries with a
// click, and selects, drags, nudges, resets and deletes the assignments
// through the handles of the current selection list. While the tool is
// active every articulation drawn in the current layer has a handle; every
// edit rebuilds the handles afterwards, because adding or deleting an
// assignment renumbers the later ones of its entry.
// UI thread only; works on the current document and part.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ENTREPORT;
class Articulation_Object;
struct IMTRACKER;

constexpr int32_t kArticulationToolId = STID_Articulation;

// Undo texts of the tool's edits.
constexpr int32_t kDragArticulationsUndoId = IDS_DRAG_ARTICULATIONS_UNDO;
constexpr int32_t kDeleteArticulationsUndoId = IDS_DELETE_ARTICULATIONS_UNDO;
constexpr int32_t kNudgeArticulationsUndoId = IDS_NUDGE_ARTICULATIONS_UNDO;
constexpr int32_t kAddArticulationUndoId = IDS_ADD_ARTICULATION_UNDO;
constexpr int32_t kResetArticulationsUndoId = IDS_RESET_ARTICULATIONS_UNDO;
constexpr int32_t kEditArticulationAssignUndoId = IDS_EDIT_ARTICULATION_ASSIGN_UNDO;

// The handle roles (extra key word 5 of an articulation item).
enum : int16_t {
    kArticHandleMain = 0,
    kArticHandleVertical = 1,    // the second handle of a vertically extended articulation
    kArticHandleHorizontal = 2,  // the second handle of a horizontally extended one
};

// The extension modes a definition's flag word gives (bits 5-6).
enum : int32_t {
    kArticExtendNone = 0,
    kArticExtendVertical = 1,
    kArticExtendHorizontal = 2,
};
int32_t GetArticExtensionMode(uint16_t definitionFlag);

// A click that moves the pointer at most this far (device units, both
// directions) attaches; more is a rubber band.
constexpr int32_t kArticClickSlop = 5;
// The extent word of a new horizontally extended articulation: one staff
// space (VVPU).
constexpr int16_t kArticStaffSpace = 24;

// Bit of the program's edit-flag word that asks for respacing the measures
// an articulation was added to or deleted from. The word is the program's;
// the tool only reads it.
constexpr uint32_t kEditFlagRespaceArticulations = 0x0008;
uint32_t GetArticulationEditFlags();
void SetArticulationEditFlags(uint32_t flags);

// The articulation selection: the grid of the document's definitions, or
// an installed chooser (a test's script) in its place. The chooser gets the
// current id and answers true with its choice in `chosen`; it sets
// `definitionsChanged` when definitions were edited on the way.
typedef bool (*ArticSelectChooser)(HWND parent, int16_t current, int16_t* chosen, bool* definitionsChanged);
void SetArticSelectChooser(ArticSelectChooser chooser);
// True on OK with the chosen id in `chosen` (left alone on Cancel).
bool DoArticSelectDialog(HWND parent, int16_t current, int16_t* chosen, bool* definitionsChanged);

// The Zandrel program option: the context menu takes its second form, and
// a click with Delete held deletes every articulation shown instead of
// attaching one.
bool GetZandrelOption();
void SetZandrelOption(bool on);

// The context menu: submenus of context-menu resource 15000 and their
// commands; 83 stands for no command.
constexpr int32_t kArticContextSubmenu = 31;
constexpr int32_t kArticContextSubmenuZandrel = 32;
constexpr int32_t kArticMenuNone = 83;
constexpr int32_t kArticContextDelete = CTX_ARTICULATION_DELETE;
constexpr int32_t kArticContextSelect = CTX_ARTICULATION_SELECT;
constexpr int32_t kArticContextEdit = CTX_ARTICULATION_EDIT_ASSIGNMENT;

// The assignment dialog and its items.
constexpr int32_t kArticAssignDialog = IDD_ARTIC_ASSIGN;
enum : int {
    kArticAssignExtentItem = 50254,
    kArticAssignSecondItem = 50255,
    kArticAssignDefinitionItem = 50256,
    kArticAssignDefinitionButton = 50257,
    kArticAssignHiddenItem = 50258,
    kArticAssignHorizontalItem = 50259,
    kArticAssignSelectButton = 50260,
    kArticAssignVerticalItem = 50261,
};

class ArticulationTool : public StavioTool {
public:
    ArticulationTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}

protected:
    bool OnAdjustMenus(HMENU menu) override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnKeyUp(const TM_KEYDOWN_DATA& key) override;
    bool OnLayerChanged(int16_t layer) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnViewMoved(bool moved) override;
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemBackspace(ITEMREF* item) override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnMouseMove(POINT point) override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& data) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
};

// The drag strategy of the tool: one undo step from BeginDrag to EndDrag,
// every step moving the marked articulations by the step's delta.
class ArticulationDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    // Device units; nothing for a zero delta.
    bool DragStep(int32_t dx, int32_t dy);
    bool EndDrag(POINT start, POINT end, bool moved) override;

    UpdateRectList handleList;
    bool wantsEntryRects = false;

private:
    bool editOpen = false;
};

class ArticulationDragger : public StvObjectDragger {
public:
    ArticulationDragger(HWND window, const STVLIST<uint32_t>& keys) : StvObjectDragger(window, keys) {}

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;

private:
    ArticulationDragHelper helper;
    POINT lastPoint{0, 0};
};

// ---- The operations (on the current selection list) ----
// Every articulation report of every entry of the current layer on the
// current tracker list gets its handle (and a second one when extended).
void BuildArticulationHandles();
// The handle of one articulation report; null when its scales do not apply
// (a zero scale) or no item could be made. Answers the main handle.
SELECTIONS* AddArticulationHandle(int16_t staff, int16_t measure, const ENTREPORT& entry,
                                  const Articulation_Object& report);
// Device units; with `clampToPage` a handle over another page is kept on
// its own. True when the clamp moved anything.
bool MoveSelectedArticulations(int32_t dx, int32_t dy, bool clampToPage);
// An arrow key (0x10025-0x10028) moves the marked articulations one pixel.
bool NudgeSelectedArticulations(uint32_t key);
// False when nothing is marked.
bool DeleteSelectedArticulations();
// The default position back for every marked articulation, in one undo
// step; whether anything changed.
bool ResetSelectedArticulations();
// Creates the assignment of the definition on the entry at the device
// point in the tracker's cell; false (nothing stored) when the definition
// or the entry report is missing.
bool CreateArticulationAssignment(int32_t entry, int16_t definition, POINT point, const IMTRACKER& tracker,
                                  uint16_t* respaceFlags, int16_t* index);
// The chosen articulation attached to the entry at the point; false when
// the selection was cancelled or nothing was attached.
bool AddArticulationAtClick(int32_t entry, POINT point);
// The selection dialog from the current id; 0 on Cancel.
int16_t ChooseArticulation(HWND parent, int16_t current);
// Marks and answers the handle of the referenced articulation.
bool SelectArticulationOfItem(const ITEMREF* item, SELECTIONS* out);

// The menu at the window point for the item: the chosen command, 83 when
// none or when the item's assignment does not load.
int32_t TrackArticulationContextMenu(const SELECTIONS& item, HWND window, POINT point);
// Whether the command was one of the menu's.
bool DoArticulationContextCommand(int32_t command, const SELECTIONS& item);
// Tracks and executes; whether a command was chosen.
bool RunArticulationContextMenu(const SELECTIONS& item, HWND window, POINT point);
// Dialog 50253 on a copy of the assignment, written back only after OK.
struct ArticAssign;
bool RunArticulationAssignmentDialog(HWND parent, ArticAssign& assign);
// The dialog on the item's assignment; after OK it is saved in one undo
// step. False when the assignment does not load or on Cancel.
bool EditArticulationAssignment(const SELECTIONS& item);

// The articulation tool of the tool table.
ArticulationTool* GetArticulationTool();
