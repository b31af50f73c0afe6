/*
 * Turns the tool framework's numbered messages into work on page texts and measure texts.
 * TextToolProc unpacks each message and passes it to a routine for keys, menus, clicks, drags or
 * links. While an edit session is open, keys and clicks go to the edited text first; otherwise
 * they act on the marked handles in the shared selection list. Ending a session may rebuild that
 * list, so a handle needed afterwards is looked up again or held as a copy. Activation loads the
 * accelerators and builds the handles, and deactivation ends the session before it drops them.
 */
#include "stv/texttools/text_tool.h"
#include "stv/tools/tool_registration.h"

#include <string>


#include "stv/ui/music_view_services.h"
#include "stv/ui/update_check.h"
#include "stv/texttools/text_attach_dialog.h"
#include "stv/texttools/text_frame_command.h"
#include "stv/texttools/text_item_moves.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_link_target.h"
#include "stv/texttools/text_menu.h"
#include "stv/tools/selections.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/db/record_access_text.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/records/text_block.h"
#include "velmar/text/text_color_attributes.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/services/view_services.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// TextToolProc switches on these numbers and answers false for a number it has no case for, so a
// new message needs both an entry here and a case there.
enum : int32_t {
    kMsgAdjustMenus = 2,
    kMsgDeactivate = 12,
    kMsgActivate = 13,
    kMsgKeyDown = 14,
    kMsgMenuCommand = 20,
    kMsgMouseDown = 24,
    kMsgItemSelected = 25,
    kMsgContextMenu = 26,
    kMsgRedo = 31,
    kMsgCommitText = 36,
    kMsgViewMoved = 37,
    kMsgEditItem = 39,
    kMsgItemDragBegin = 41,
    kMsgItemDrag = 42,
    kMsgItemDragEnd = 43,
    kMsgItemNudge = 44,
    kMsgItemDelete = 45,
    kMsgItemContextMenuDisplay = 47,
    kMsgItemContextMenuCommand = 48,
    kMsgHideFeedback = 51,
    kMsgShowFeedback = 52,
    kMsgMouseMove = 53,
    kMsgItemHover = 54,
    kMsgUndo = 56,
    kMsgZoomChanged = 64,
    kMsgViewSetFocus = 66,
    kMsgViewKillFocus = 67,
    kMsgRightMouseDown = 70,
    kMsgPreTranslateMessage = 71,
};

// With a session open, the Edit ids and the block ids run the same cut, copy and paste. The last
// three ids are claimed without any action when no session is open.
enum : int32_t {
    kEditCut = ID_EDIT_CUT,
    kEditCopy = ID_EDIT_COPY,
    kEditPaste = ID_EDIT_PASTE,
    kEditSelectAll = ID_EDIT_SELECT_ALL,
    kBlockCut = 34026,
    kBlockPaste = 34027,
    kBlockCopy = 34028,
    kQuietHandleCommand = 53122,
    kQuietHandleCommand2 = 53123,
    kToolHookCommand = 53124,
};

constexpr int32_t kContextSubmenu = 59;
constexpr int32_t kToolAccelerators = 63620;
constexpr int32_t kSecondAccelerators = 1602;
constexpr int32_t kLinkCursor = 127;
constexpr int32_t kLinkRefusedText = IDS_LINK_REFUSED_TEXT;
// The colour index that asks for no element colour.
constexpr int32_t kNoElementColour = 9999;

// Enter is compared as a plain code, while the arrows and Delete carry the virtual key bit, so the
// two groups cannot be tested alike.
constexpr uint32_t kEnterKey = 13;
// The codes 0x25 to 0x28 are Left, Up, Right and Down in a row, which lets TextToolKeyDown test
// all four as one range from this key to kDownArrowKey.
constexpr uint32_t kLeftArrowKey = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kDownArrowKey = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kDeleteKey = kVirtualKeyCodeBit | 0x2E;

// Whether the tool is active: its state lives in the session module and
// outlives a deactivation, so the activation is kept here.
bool g_active = false;
// Whether the pointer shows the link cursor over a text with a link.
bool g_linkCursorShown = false;

// The tool's keys while it is active: its own table, then a second one.
struct TextToolAccelerators {
    HACCEL tool = nullptr;
    HACCEL second = nullptr;
};
TextToolAccelerators g_accelerators;

// The result may be null when nothing is marked; callers test it before use.
SELECTIONS* FirstMarkedHandle() { return NextSelection(nullptr, true, false); }

bool IsPageTextHandle(const SELECTIONS* handle) { return handle && handle->itemKind == kPageTextHandleKind; }

HWND MusicView() { return GetMusicWindowItem(kMusicViewItem); }

// The view no longer shows the text edited since the session started.
bool SessionLeftView(const EDIT_TEXT_BLOCK_SESSION& session)
{
    // Page view compares pages; scroll and studio view compare measures. A session begun on page 3
    // counts as left once page 4 is shown. In a view of another kind the text counts as left
    // whatever the position.
    switch (GetCurrentViewMode()) {
    case kPageViewMode:
        return GetCurrentPageNumber() != session.startPage;
    case kScrollViewMode:
    case kStudioViewMode:
        return GetScrollViewMeasure() != session.startMeasure;
    default:
        return true;
    }
}

void RememberEditState(EDIT_TEXT_BLOCK_SESSION& session)
{
    // The stored 1 or 0 is read when feedback is shown again or the focus returns, so that editing
    // resumes only for a text that was being edited.
    session.rememberedEditState = session.IsEditing() ? 1 : 0;
}

// Whether the assignment a handle stands for is still stored.
bool HandleAssignmentLoads(const SELECTIONS& handle)
{
    // A page text is found by keyHigh and keyLow alone; a measure text also needs the first extra
    // key word, so the two kinds cannot share one load.
    if (handle.itemKind == kPageTextHandleKind) {
        PageTextAssign assign;
        return assign.Load(handle.keyHigh, int16_t(handle.keyLow));
    }
    MeasTextAssign assign;
    return LoadMeasTextAssign(&assign, handle.keyHigh, uint16_t(handle.extraKeyWords[0]), int16_t(handle.keyLow),
                              nullptr);
}

SELECTIONS* MarkItemHandle(const ITEMREF& item)
{
    // Set to null first, so that a search which finds nothing is seen by callers as no handle.
    SELECTIONS* handle = nullptr;
    FindSelectionForItem(item, false, &handle, true);
    return handle;
}

}  // namespace

bool& TextAttachmentPreference()
{
    // Returned by reference, so a caller changes the preference by assigning to the result. The
    // value lasts for the run of the program and starts as attachment to the page.
    static bool attachToMeasures = false;
    return attachToMeasures;
}

bool IsTextToolActive() { return g_active; }

bool IsTextToolEditCommandEnabled(int32_t command)
{
    switch (command) {
    case kEditCut:
    case kEditCopy: {
        // Cut and copy need both an open session and a selection inside it; marked handles on the
        // score do not enable them.
        const EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
        return session && !session->IsSelectionEmpty();
    }
    case kEditSelectAll:
        return true;
    default:
        return false;
    }
}

bool ActivateTextTool()
{
    // A second activation without a deactivation between keeps the tables already loaded, but
    // still rebuilds the handles below.
    if (!g_active) {
        g_accelerators.tool = ::LoadAcceleratorsA(ResourceLibraryHandle, MAKEINTRESOURCEA(kToolAccelerators));
        g_accelerators.second = ::LoadAcceleratorsA(ResourceLibraryHandle, MAKEINTRESOURCEA(kSecondAccelerators));
    }
    g_active = true;
    RebuildTextSelections(true);
    SetCurrentTracker(-1);
    // A quiet activation leaves the menu alone, and so does a nested one. TextToolProc must set
    // quietActivation before it calls here, because this test reads it.
    if (!GetTextToolState().quietActivation && !IsActivationNested())
        InstallTextMenu(kTextToolMenuBase);
    return true;
}

void DeactivateTextTool()
{
    // The session ends first, while its handles and state still exist; the calls below clear both.
    EndTextEditSession(true);
    if (!g_linkCursorShown)
        ResetCursorForPoint();
    g_linkCursorShown = false;
    // Tested before quietActivation is cleared further down, so that a menu a quiet activation
    // never installed is not removed either.
    if (!GetTextToolState().quietActivation)
        RemoveTextMenu(kTextToolMenuBase);
    ClearSelections(true);
    GetTextToolState().session.reset();
    GetTextToolState().quietActivation = false;
    // Only the handles are dropped. Windows itself frees accelerator tables loaded from resources
    // when the program ends.
    g_accelerators = TextToolAccelerators{};
    g_active = false;
}

bool TextToolPreTranslateMessage(MSG* message)
{
    if (!g_active || !message)
        return false;
    HWND main = MainWindowHandle;
    // The tool's own table is tried first, so it wins where both tables hold the same key. True
    // means the key has become a command and the message must not be dispatched again.
    if (g_accelerators.tool && ::TranslateAcceleratorA(main, g_accelerators.tool, message))
        return true;
    return g_accelerators.second && ::TranslateAcceleratorA(main, g_accelerators.second, message);
}

bool IsTextLinkCursorShown() { return g_linkCursorShown; }

void SetTextLinkCursor()
{
    g_linkCursorShown = true;
    SetWindowCursor(MusicView(), LoadProgramCursor(kLinkCursor));
}

bool OpenTextLink(const char* target)
{
    // A null target becomes an empty string. The trimmed copy is used for the test, the refusal
    // message and the opening, so the text that was tested is the text that is opened.
    const std::string address = TrimLinkTarget(target ? target : "");
    if (!IsSafeLinkTarget(address)) {
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONEXCLAMATION, kLinkRefusedText, address.c_str());
        return false;
    }
    return OpenWithShell(address.c_str(), true);
}

bool TextItemHasLink(SELECTIONS* handle, bool check, bool open)
{
    if (!check || !handle)
        return false;
    const int32_t id = handle->GetTextBlockID();
    // Zero, negative numbers and 0xFFFF are turned away before the number is narrowed to 16 bits
    // for the load.
    if (id <= 0 || id == 0xFFFF)
        return false;
    // The link belongs to the text's default style, so the block is loaded into a temporary object
    // and only its url number is read; 0 stands for no link.
    FORMATTED_TEXT_BLOCK scratch;
    if (!scratch.LoadTextBlockID(uint16_t(id), kTextToolFontKind, TextColorAttributes(false, false, kNoElementColour)))
        return false;
    const int16_t link = scratch.defaultStyle.url;
    if (link == 0)
        return false;
    // The outcome of the opening is not passed on: a text whose link was refused still answers
    // true, so a Ctrl+click on it is used up.
    if (open)
        OpenTextLink(GetTextData(kTextBlockTextTag, uint16_t(link)));
    return true;
}

bool TextItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& record)
{
    // The record carries this helper from message to message, and the kMsgItemDragEnd case deletes
    // it.
    auto* helper = new TextBlockDragHelper(MusicView());
    // The item's handle is marked before its siblings are collected. Their object ids then join
    // the record, so that the framework knows which further objects take part in the drag.
    MarkItemHandle(record.item);
    STVLIST<uint32_t> objects;
    MarkSiblingPageTextHandles(false, &objects);
    for (const uint32_t object : objects)
        record.moreObjects.Add(object);
    helper->BeginDrag(POINT{record.x, record.y});
    record.dragStrategy = helper;
    return true;
}

bool TextToolItemHover(const ITEMREF& item)
{
    // Cleared before the lookup; only SetTextLinkCursor sets it again, so the flag never outlasts
    // the text the pointer has left.
    g_linkCursorShown = false;
    SELECTIONS* handle = nullptr;
    FindSelectionForItem(item, false, &handle, false);
    if (handle && TextItemHasLink(handle, true, false)) {
        SetTextLinkCursor();
        return true;
    }
    return false;
}

bool TextToolKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession()) {
        // Every key belongs to the edited text while it is open, whether
        // the text takes it or not.
        session->HandleKeyMessage(key);
        return true;
    }
    // Enter with a marked text opens it, and Shift+Enter opens its attachment dialog instead. With
    // nothing marked the key is still claimed and the handles are only redrawn.
    if (key.keyCode == kEnterKey) {
        SELECTIONS* handle = FirstMarkedHandle();
        if (handle && !key.shift) {
            BeginTextEditSession(handle, IsPageTextHandle(handle), false);
            return true;
        }
        if (handle) {
            // The edit rebuilds the handles: it works from a copy.
            const SELECTIONS chosen = *handle;
            EditTextAttachment(chosen);
        }
        DrawSelections();
        return true;
    }
    // Only the low 16 bits of the code are passed on as the arrow, without the higher bits.
    if (key.keyCode >= kLeftArrowKey && key.keyCode <= kDownArrowKey) {
        NudgeSelectedTexts(int32_t(key.keyCode & 0xFFFF));
        DrawSelections();
        return true;
    }
    if (key.keyCode == kDeleteKey) {
        DeleteSelectedTexts();
        DrawSelections();
        return true;
    }
    return false;
}

bool TextToolMenuCommand(int32_t command)
{
    // An open session takes the whole command: every branch of this block returns, so the handle
    // commands below run only when no text is being edited.
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession()) {
        switch (command) {
        case kEditCut:
        case kBlockCut:
            session->CutAsEdit(session);
            return true;
        case kEditCopy:
        case kBlockCopy:
            // Copying reaches no clipboard; the command is still the text's.
            return true;
        case kEditPaste:
        case kBlockPaste:
            session->PasteAsEdit(session);
            return true;
        case kEditSelectAll:
            session->SelectAll();
            return true;
        default: {
            // The answer is kept before the refresh work below, so the caller learns whether the
            // menu knew the command and not how the layout went.
            const bool handled = DoTextMenuCommand(nullptr, command, session, kTextToolFontKind);
            if (command == kTextCmdRefresh) {
                // Texts whose frames changed are laid out again at their page's scale.
                if (SELECTIONS* first = FirstMarkedHandle(); first && first->extraKeyWords[0] != 0)
                    ApplyPageViewScale(first->extraKeyWords[0]);
                UpdateDocumentViews(4096);
            }
            return handled;
        }
        }
    }
    switch (command) {
    case kEditSelectAll:
        MarkAllSelections(false);
        DrawSelections();
        return true;
    // Claimed without action here; during a session these ids go to DoTextMenuCommand like other
    // commands.
    case kQuietHandleCommand:
    case kQuietHandleCommand2:
    case kToolHookCommand:
        return true;
    default:
        return DoTextMenuCommand(nullptr, command, nullptr, kTextToolFontKind);
    }
}

// The result tells TextToolMouseDown whether to update the views. It is false after a double
// click, so opening a text is not followed by that update.
bool ClickTextHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* hit)
{
    // The session must end before anything is marked, since marks set earlier could be lost with
    // the old handles. The passed pointer is not used after this call.
    EndTextEditSession(true);
    // Ending the session may rebuild the handles: find the hit one again.
    hit = HitTestSelections(POINT{click.x, click.y}, true);
    if (!hit)
        return click.doubleClick == 0;
    if (click.doubleClick) {
        UnmarkAllSelections();
        SelectSelectionItem(hit, false);
        DrawSelections();
        BeginTextEditSession(hit, IsPageTextHandle(hit), false);
        return false;
    }
    // Tested before the selection changes, so following a link leaves the marks as they were. A
    // text without a link falls through to an ordinary selecting click.
    if (click.control && TextItemHasLink(hit, true, true))
        return true;
    SelectSelectionItem(hit, click.shift != 0);
    // The handles are erased at their old places before the drag and drawn at the new ones after
    // it. Siblings are marked in between, so that the drag moves them too.
    EraseSelections();
    MarkSiblingPageTextHandles(false, nullptr);
    TrackTextDrag(POINT{click.x, click.y});
    DrawSelections();
    return true;
}

bool CreateTextAtClick(const TM_MOUSECLICK_DATA& click)
{
    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    // In page view with the preference false, a plain double click makes a page text and Shift
    // makes a measure text; with it true, the reverse. In other views Shift changes nothing.
    bool onMeasure = pageView ? TextAttachmentPreference() : true;
    if (pageView && click.shift)
        onMeasure = !onMeasure;
    if (onMeasure) {
        const POINT point{click.x, click.y};
        const int32_t index = LocateTrackerForItem(point, 0, 0, false, nullptr, nullptr, false, false, -1);
        // A negative index means no measure was located, and the text then goes to the page even
        // where a measure was wanted.
        if (index >= 0)
            return CreateMeasureTextAt(index, point);
    }
    return CreatePageTextAt(click);
}

void TextToolMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession()) {
        // The text is told 2 for a double click and 1 for a single one. A click it does not take
        // goes on as a click on the score.
        if (session->HandleMouseMessage(click, click.doubleClick ? 2 : 1, nullptr, nullptr))
            return;
    }
    const POINT point{click.x, click.y};
    if (SELECTIONS* hit = HitTestSelections(point, true)) {
        if (ClickTextHandle(click, hit))
            UpdateDocumentViews(0);
        return;
    }
    // Reached only when no handle was hit. A double click then makes a text with all older marks
    // removed, and a single click starts a selection rectangle.
    EndTextEditSession(true);
    if (click.doubleClick) {
        UnmarkAllSelections();
        CreateTextAtClick(click);
        return;
    }
    TrackSelectionHandles(click.window ? click.window : MusicView(), point, click.shift == 0, nullptr, nullptr);
    UpdateDocumentViews(0);
}

int32_t TrackTextContextMenu(SELECTIONS* handle, HWND window, POINT point)
{
    // Marked alone before the menu opens, because Delete in that menu works on the marked texts
    // and not on a handle it is given.
    SelectSelectionItem(handle, false);
    DrawSelections();
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kContextSubmenu))
        return kItemContextMenuNone;
    return menu.Track(kItemContextMenuNone);
}

bool DoTextContextCommand(int32_t command, SELECTIONS* handle)
{
    if (command == kContextDeleteText) {
        DeleteSelectedTexts();
        return true;
    }
    if (command == kContextTextFrame) {
        EditFrameOfTextHandle(handle);
        return true;
    }
    if (command != kContextEditText && command != kContextSelectText)
        return false;
    // A text that is gone still counts as a command of this menu, so the answer is true though
    // nothing is done.
    if (!handle || !HandleAssignmentLoads(*handle))
        return true;
    // A copy by value outlives the rebuilt list, and MatchSelection uses it to find the new handle
    // of the same text.
    const SELECTIONS target = *handle;
    EndTextEditSession(true);
    // The session's end may rebuild the handles: the text's handle again.
    SELECTIONS* found = MatchSelection(target);
    if (!found)
        return true;
    UnmarkAllSelections();
    SelectSelectionItem(found, false);
    DrawSelections();
    // Select and Edit share all the steps above; only Edit goes on to open the text.
    if (command == kContextEditText)
        BeginTextEditSession(found, IsPageTextHandle(found), false);
    return true;
}

bool ShowTextContextMenuAt(const TM_MOUSECLICK_DATA& click)
{
    SELECTIONS* target = nullptr;
    POINT point{click.x, click.y};
    // A menu asked for by keyboard has no useful click position, so it opens at the first marked
    // handle's screen point.
    if (click.fromKeyboard) {
        target = FirstMarkedHandle();
        if (target)
            point = target->GetScreenPoint();
    } else {
        target = HitTestSelections(point, true);
    }
    if (!target)
        return false;
    const int32_t command = TrackTextContextMenu(target, click.window, point);
    DoTextContextCommand(command, target);
    // True for a chosen command even if DoTextContextCommand did nothing with it; only a dismissed
    // menu answers false.
    return command != kItemContextMenuNone;
}

bool TextToolMouseMove(POINT point)
{
    // Reset on each move. Without a session it becomes true again only when Ctrl is held over a
    // text with a link.
    g_linkCursorShown = false;
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession())
        return session->SetCursorForPoint(point);
    if (GetModifierKeyState(2)) {
        SELECTIONS* hit = HitTestSelections(point, true);
        if (hit && TextItemHasLink(hit, true, false)) {
            SetTextLinkCursor();
            return true;
        }
    }
    return false;
}

// The meaning of value depends on the message: a pointer to that message's record for most, a
// plain number for activation, view moves, undo and redo. The casts cannot check this, so number
// and record type must match.
bool TextToolProc(int32_t message, LPARAM value)
{
    // Fetched once for the whole switch. A case that ends the session returns at once, because
    // this pointer must not be used afterwards.
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    switch (message) {
    case kMsgAdjustMenus:
        AdjustTextMenu(session, nullptr);
        return true;
    case kMsgDeactivate:
        DeactivateTextTool();
        return true;
    case kMsgActivate:
        // Stored before the activation, which reads it to decide about the menu.
        GetTextToolState().quietActivation = value == 2;
        g_linkCursorShown = false;
        return ActivateTextTool();
    case kMsgKeyDown:
        return value ? TextToolKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(value)) : false;
    case kMsgMenuCommand:
        return value ? TextToolMenuCommand(reinterpret_cast<const TM_MENU_DATA*>(value)->command) : false;
    case kMsgMouseDown:
        if (value)
            TextToolMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value));
        return true;
    case kMsgItemSelected: {
        if (!value)
            return false;
        SELECTIONS* handle = nullptr;
        FindSelectionForItem(*reinterpret_cast<const ITEMREF*>(value), false, &handle, false);
        return handle && TextItemHasLink(handle, true, true);
    }
    case kMsgContextMenu:
        return value ? ShowTextContextMenuAt(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)) : false;
    case kMsgItemContextMenuDisplay: {
        if (!value)
            return false;
        auto& record = *reinterpret_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(value);
        if (SELECTIONS* handle = MarkItemHandle(record.item)) {
            // The command is only recorded here; it is carried out when kMsgItemContextMenuCommand
            // arrives with it.
            record.chosenCommand = TrackTextContextMenu(handle, record.window, POINT{record.x, record.y});
            if (record.chosenCommand == kContextEditText)
                record.dropSelectionFirst = 1;
        }
        return true;
    }
    case kMsgItemContextMenuCommand: {
        if (!value)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(value);
        DoTextContextCommand(record.command, MarkItemHandle(record.item));
        return true;
    }
    case kMsgItemDragBegin:
        return value ? TextItemDragBegin(*reinterpret_cast<TM_ITEM_DRAG_BEGIN_DATA*>(value)) : false;
    case kMsgItemDrag:
        if (value) {
            auto& record = *reinterpret_cast<TM_ITEM_DRAG_DATA*>(value);
            // The cast yields null for a strategy of another class, so only a drag begun by this
            // tool is moved.
            if (auto* helper = dynamic_cast<TextBlockDragHelper*>(record.dragStrategy))
                helper->DragBy(record.deltaX, record.deltaY);
        }
        return true;
    case kMsgItemDragEnd:
        if (value) {
            auto& record = *reinterpret_cast<TM_ITEM_DRAG_END_DATA*>(value);
            if (auto* helper = dynamic_cast<TextBlockDragHelper*>(record.dragStrategy)) {
                helper->EndDrag(POINT{record.startX, record.startY}, POINT{record.endX, record.endY},
                                record.moved != 0);
                // The helper's life ends here. The record's pointer is cleared below, so that
                // nothing can reach the deleted object through it.
                delete helper;
            }
            record.dragStrategy = nullptr;
        }
        return true;
    case kMsgItemNudge:
        if (value) {
            const auto& record = *reinterpret_cast<const TM_ITEM_NUDGE_DATA*>(value);
            // Nudging works on marked texts, so the reported item has to be marked first.
            MarkItemHandle(record.item);
            NudgeSelectedTexts(record.key);
        }
        return true;
    case kMsgItemDelete:
        // Without an item, the texts already marked are deleted.
        if (value)
            MarkItemHandle(*reinterpret_cast<const ITEMREF*>(value));
        DeleteSelectedTexts();
        return true;
    case kMsgRedo:
        if (!session)
            return false;
        // Redo asks for the position one past the value, while undo passes the value as it is.
        // When the text has no such step, the session ends and false leaves the redo to the
        // caller.
        if (session->RedoTextTo(uint32_t(value) + 1))
            return true;
        EndTextEditSession(true);
        return false;
    case kMsgCommitText:
        if (session)
            CommitSessionText(false);
        return true;
    case kMsgViewMoved:
        if (value == 3)
            ClearSelections(false);
        if (session && SessionLeftView(*session))
            EndTextEditSession(true);
        return true;
    case kMsgEditItem:
        if (value)
            FindSelectionForItem(*reinterpret_cast<const ITEMREF*>(value), true, nullptr, true);
        return true;
    case kMsgHideFeedback:
        if (session) {
            // Remembered before EndEditing, because afterwards the session would no longer report
            // that it was editing.
            RememberEditState(*session);
            if (session->rememberedEditState == 1)
                session->EndEditing();
        }
        EraseSelections();
        DropSelectionBitmaps();
        return true;
    case kMsgShowFeedback:
        // The handles come back first; then a text that was being edited when feedback was hidden
        // is redrawn and its editing resumed, in that order.
        RebuildTextSelections(true);
        if (session && session->rememberedEditState == 1) {
            session->Redraw(1, nullptr);
            session->BeginEditing();
        }
        return true;
    case kMsgMouseMove:
        if (value && !TextToolMouseMove(*reinterpret_cast<const POINT*>(value))) {
            // Where a new text would go to the page, the plain arrow is shown. Elsewhere the
            // cursor depends on what lies under the point.
            if (GetCurrentViewMode() == kPageViewMode && !TextAttachmentPreference())
                SetWindowCursor(MusicView(), ::LoadCursorA(nullptr, IDC_ARROW));
            else
                SetCursorForPoint(*reinterpret_cast<const POINT*>(value), false, nullptr, false);
        }
        return true;
    case kMsgItemHover:
        return value ? TextToolItemHover(*reinterpret_cast<const ITEMREF*>(value)) : false;
    case kMsgUndo:
        if (!session)
            return false;
        // The edited text steps back first; only a text with nothing left
        // to undo gives the step to the document.
        if (session->UndoTextTo(uint32_t(value)))
            return true;
        EndTextEditSession(true);
        return false;
    case kMsgZoomChanged:
        EndTextEditSession(false);
        return true;
    case kMsgViewSetFocus:
        if (session && session->rememberedEditState == 1)
            session->BeginEditing();
        return true;
    case kMsgViewKillFocus:
        if (session) {
            // The state is stored before the caret goes, and kMsgViewSetFocus reads it to resume
            // editing. Windows keeps one caret per message queue, so a window gives it up with the
            // focus.
            RememberEditState(*session);
            if (session->rememberedEditState == 1)
                ::DestroyCaret();
        }
        return true;
    case kMsgRightMouseDown:
        return value ? HitTestSelections(POINT{reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)->x,
                                               reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)->y},
                                         true) != nullptr
                     : false;
    case kMsgPreTranslateMessage:
        return TextToolPreTranslateMessage(reinterpret_cast<MSG*>(value));
    default:
        return false;
    }
}

void RegisterTextToolProc(SCStvToolManager& manager) { manager.RegisterToolProc(kTextToolId, &TextToolProc); }

STV_REGISTER_TOOL(TextTool, 250)
{
    // The second argument is the same number as kTextToolMenuBase, which activation and
    // deactivation use for the menu; the two have to be changed together.
    return new TextTool(STID_Text, 29600);
}

STV_REGISTER_TOOL_PROCS(TextToolProc, 60, kToolProcsWithMainFrame)
{
    RegisterTextToolProc(manager);
}
