// The expression tool: a click on a staff places the expression of the
// metatool key held down (or the one the selection dialog gives), drawn at
// once with its handle and beat line; a rectangle dragged over staves
// places over them; handles are dragged, and the keys nudge, copy, edit and
// delete the selected expressions.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"

class ExpressionTool : public StavioTool {
public:
    ExpressionTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}
    // Only Edit command 10515 while the tool is current.
    bool IsEditCommandEnabled(int32_t command) override;
    // A press on a handle selects it (Shift toggles) and drags the marked
    // expressions; a rectangle dragged elsewhere places over its staves; a
    // plain click places at the beat under it.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    // The handles are made when the tool comes, follow every redraw and go
    // with the tool (a shape edit on the page ends with it).
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnEndItemRedraw() override;
    // The item messages of an expression routed here by the selection
    // tool: its handle becomes the marked one and the command runs on it.
    bool OnEditItem(ITEMREF* item) override;
    // The pointer over a drawn expression: the tool takes it, so that the
    // selection tool picks the expression at the next press.
    bool OnItemHover(ITEMREF* item) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
};

// Marks the handle of the expression a reference names (handles rebuilt
// first) as the only marked one; false when the reference names no drawn
// expression.
bool MarkExpressionOfItem(const ITEMREF& item);

// The expression of a metatool key (its id and kind): false when the key
// has no metatool or its definition is gone.
bool GetExpressionMetatool(uint32_t key, int16_t* expressionId, bool* isText);

// What the expression selection dialog answers: the expression (its id and
// kind) and the staves it is to be assigned to: 0 the clicked staff alone,
// -1 every staff of the system, a positive value a stored staff list.
struct ExpressionChoice {
    int16_t expressionId = 0;
    bool isText = true;
    int32_t staffChoice = 0;
    // What the dialog is opened with: -1, or the staff's playback value
    // that the dialog previews the expressions with.
    int32_t preview = -1;
    // The dialog changed definitions: the views are to be redrawn.
    bool redrawViews = false;
};
// The dialog's answer for a click without a metatool key; the kind comes in
// preselected. False when cancelled. The dialog's window answers unless
// another answer is installed (SetExpressionSelectionDialog; tests install
// theirs).
using ExpressionSelectionDialogProc = bool (*)(ExpressionChoice* choice);
void SetExpressionSelectionDialog(ExpressionSelectionDialogProc proc);
bool DoExpressionSelectionDialog(ExpressionChoice* choice);
// The kind the last click chose, preselected the next time (text at start).
bool GetLastClickedExpressionKindIsText();
