// The text tool (tool 33016): page texts and measure texts placed, selected
// and edited on the score. Its messages reach TextToolProc through the tool
// manager; the editing itself is the session of text_item_session.h. While
// a session is open, keys and clicks go to the edited text first. UI thread
// only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class SCStvToolManager;
class ITEMREF;
struct SELECTIONS;
struct TM_ITEM_DRAG_BEGIN_DATA;
struct TM_KEYDOWN_DATA;
struct TM_MOUSECLICK_DATA;

constexpr int32_t kTextToolId = STID_Text;
constexpr int32_t kTextToolMenuBase = 29600;

// The tool's messages: the tool framework's numbers for them.
bool TextToolProc(int32_t message, LPARAM value);
void RegisterTextToolProc(SCStvToolManager& manager);
// The Edit commands the tool enables: cut and copy with a selection in the
// edited text, select all always.
bool IsTextToolEditCommandEnabled(int32_t command);

// Its messages go to TextToolProc; it answers the Edit menu itself.
class TextTool : public StavioTool {
public:
    TextTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}
    bool IsEditCommandEnabled(int32_t command) override { return IsTextToolEditCommandEnabled(command); }
};

// Where a text made by a double click in page view goes: true to the
// measure under the click, false to the page (program option 300).
bool& TextAttachmentPreference();

bool ActivateTextTool();
void DeactivateTextTool();
bool IsTextToolActive();
// Keys with nothing edited: Enter opens the first marked text, the arrows
// nudge the marked texts and Delete deletes them.
bool TextToolKeyDown(const TM_KEYDOWN_DATA& key);
bool TextToolMenuCommand(int32_t command);
void TextToolMouseDown(const TM_MOUSECLICK_DATA& click);
// A click on a text's handle: a double click opens it, a single click
// selects it (toggled with Shift) and drags the marked texts; Ctrl+click on
// a text with a link opens the link instead. True after a single click.
bool ClickTextHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* hit);
// A new text at a double click: on the measure under it in scroll and
// studio view, or in page view as the attachment preference says (Shift
// turns it round); on the page when no staff cell is under the click.
bool CreateTextAtClick(const TM_MOUSECLICK_DATA& click);
// The text context menu: Edit Text edits the text, Select selects it alone,
// Text Frame... opens its frame dialog, Delete deletes the selected texts
// (none of them for a text no longer stored); other commands do nothing here.
enum : int32_t {
    kContextEditText = CTX_TEXT_EDIT,
    kContextDeleteText = CTX_TEXT_DELETE,
    kContextSelectText = CTX_TEXT_SELECT,
    kContextTextFrame = CTX_TEXT_FRAME,
};
// The handle marked, the menu shown at the point: the command, 83 for none.
int32_t TrackTextContextMenu(SELECTIONS* handle, HWND window, POINT point);
// Runs a command of the menu: false for an id it does not carry.
bool DoTextContextCommand(int32_t command, SELECTIONS* handle);
// At a handle under the click, or at the first marked one for the
// keyboard: whether a command was chosen.
bool ShowTextContextMenuAt(const TM_MOUSECLICK_DATA& click);
// Whether the edited text takes the cursor at the point; without one, Ctrl
// over a text with a link shows the link cursor.
bool TextToolMouseMove(POINT point);
// The hover of a reported text item: the link cursor over a link.
bool TextToolItemHover(const ITEMREF& item);
// The framework's drag of an item: the item's handle and its siblings on
// the same page side marked, a drag helper in the record.
bool TextItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& record);
// The tool's keys (two accelerator tables) on the main window.
bool TextToolPreTranslateMessage(MSG* message);

// ---- Links ----
// Whether the handle's text carries a link (nothing when `check` is
// false); with `open` the link is opened.
bool TextItemHasLink(SELECTIONS* handle, bool check, bool open);
// A link's target opened when it is safe (text_link_target.h), else
// refused with a message naming it; whether it was handed to the opener.
bool OpenTextLink(const char* target);
void SetTextLinkCursor();
bool IsTextLinkCursorShown();
