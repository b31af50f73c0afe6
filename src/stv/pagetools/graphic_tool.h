// The graphics tool: the owner tool of placed graphics. The selection tool
// hands a graphic item on, and the tool frames the graphic with every one of
// its drawn instances, moves, nudges and deletes them and opens the
// attribute dialog from its context menu. It is never the current tool; its
// tool object forwards every message to GraphicsToolProc. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class GraphicToolState;
class SCStvToolManager;
class XGraphic;
class ITEMREF;

constexpr int32_t kGraphicsToolProcId = STID_Graphics;

// Commands of the graphic context menu (submenu 77) and of the tool's menu.
enum : int32_t {
    kGraphicContextMenu = 77,
    kGraphicCommandDelete = CTX_GRAPHIC_DELETE,
    kGraphicCommandAttributes = CTX_GRAPHIC_ATTRIBUTES,
    kGraphicMenuBase = 29500,
    kGraphicMenuAttachToMeasures = 60300,
    kGraphicMenuAttachToPages = 60301,
};

// The attribute dialog the tool opens (by default the graphic attribute
// dialog); a null runner puts the default back. Answers whether the user
// confirmed; changedFile tells whether another file was chosen.
using GraphicAttributesRunner = bool (*)(XGraphic& graphic, bool* changedFile);
void SetGraphicAttributesRunner(GraphicAttributesRunner runner);

// The program option: new graphics attach to measures (page view).
void SetAttachNewGraphicsToMeasures(bool attach);
bool GetAttachNewGraphicsToMeasures();

// True while the tool serves as the owner tool of an item.
bool GraphicsToolIsItemOwner();

bool GraphicsToolProc(int32_t message, LPARAM data);
void RegisterGraphicsToolProc(SCStvToolManager& manager);

// Frames the cached instance that the item reports (and its instances).
bool SelectItemGraphic(const ITEMREF& item);
// The nudge of the arrow key (device units); false for other keys.
bool GraphicNudgeFromKey(uint32_t key, int32_t* dx, int32_t* dy);
// The context-menu commands run on the graphic (already found) while the
// tool is current; false for an id the menu does not carry.
bool RunGraphicCommand(int32_t command, XGraphic* graphic, bool keepHandlesOff);
// The attribute dialog for the one selected graphic.
void EditAttributesOfSelection();
// Takes back the edit level kept for an edit that was given up, through the
// undo command of the active score window; whether the undo ran.
bool UndoKeptGraphicsEdit();
// Menu state of the tool's commands.
void UpdateGraphicMenus();

// The drag of the selected graphics that an item drag runs.
class GraphicDragHelper : public StvDragHelper {
public:
    explicit GraphicDragHelper(GraphicToolState& state) : state(state) {}
    bool BeginDrag(POINT start) override;
    bool EndDrag(POINT start, POINT end, bool moved) override;
    bool Step(int32_t dx, int32_t dy);

    GraphicToolState& state;
    UpdateRectList secondList;
};
