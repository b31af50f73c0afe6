/*
 * Runs one score window: it lays out the bars, rulers and MIDI windows round the view, routes menu
 * and key commands, and switches between page, scroll and studio view. Scroll positions live in
 * the shared MusicViewScrollState and margins in GlobalGState; the bars are brought into line with
 * them. A move follows one path: refresh the ranges where the position is held against them, store
 * the position, call ApplyDrawingOrigin, tell the current tool, then redraw the views. Larger
 * changes such as a new view mode or an undo also deactivate the tool first and activate it again
 * afterwards.
 */
#include "stv/shell/stavio_child_frame.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cmath>

#include "mfc/afxext.h"
#include "mfc/afxwin.h"
#include "stv/midifile/midi_window.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/view_navigation.h"
#include "stv/shell/view_refresh.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/layout/page_spec.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_state.h"
#include "stv/midifile/midi_split.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/mixer/mixer_controller.h"
#include "stv/movie/movie_window.h"
#include "velmar/text/playback_time_span.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_voicing.h"
#include "velmar/services/view_services.h"
#include "velmar/records/text_block.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/layout/layout_update.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/graphics/gstate.h"
#include "velmar/settings/settings_access.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_list_queries.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The frame that took the mouse capture last (the mixer follows it).
HWND LastCaptureFrame = nullptr;

// Looks the tool up by its id at each call, so a caller gets the new tool once the selection has
// changed. The result can be null, and callers test it before sending a message.
StavioTool* FrameCurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

// The screen's resolution (96 headless, the X server's on a display).
int32_t ScreenDpi(bool vertical)
{
    // A null window asks for the device context of the whole screen, which has to be given back
    // with ReleaseDC.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    // The fallback covers both a missing device context and a resolution reported as 0, so the
    // margins worked out from it never collapse to nothing.
    return dpi > 0 ? dpi : 96;
}

// The desk left of the page in page view is never narrower than a tool's
// baseline strip (its 12-pixel handles and 3 pixels either side), which
// stands on the desk there: the margin scales with the zoom, and at 50 %
// the desk it leaves would put the strip over the page's edge. The room
// added depends on the zoom alone, so a zoom and its way back, and the
// page dragged by hand, keep the page where they put it.
constexpr int32_t kLeastPageDesk = 18;

int32_t PageDeskAllowance(int32_t zoom)
{
    // Integer steps from left to right: at 96 dpi the quarter inch is 24 pixels. At 50 % that
    // leaves 12, so 6 are added; from 75 % upward it is 18 or more and nothing is added.
    const int32_t scaledMargin = ScreenDpi(false) / 4 * zoom / 100;
    return std::max<int32_t>(0, kLeastPageDesk - scaledMargin);
}

constexpr int32_t kPlaceholderStaffUndoId = IDS_BROWSER_UNDO;
constexpr int32_t kLyricShapesUndoId = IDS_LYRIC_SHAPES_UNDO;
constexpr size_t kFrameTitleSize = 516;
constexpr UINT kCmdSelectToolFirst = STID_HandGrabber;
constexpr UINT kCmdSelectToolSecond = STID_Zoom;
constexpr UINT kCmdUpdateLayout = 10512;
constexpr UINT kCmdUpdateLayoutPlain = 32614;
constexpr UINT kCmdUpdateLayoutUnlocked = 32613;
constexpr UINT kCmdUpdateLyricShapes = 35407;
constexpr UINT kCmdToggleMixer = ID_WINDOW_MIXER;
constexpr UINT kCmdNoActionFirst = 30005;
constexpr UINT kCmdNoActionSecond = 10511;
constexpr UINT kCmdNoActionThird = 10519;
constexpr UINT kCmdNoActionFourth = 53130;
constexpr UINT kCmdNoActionFifth = 58574;
constexpr UINT kCmdInternalPlugInItem = 58511;
constexpr UINT kTrackStripFirstControl = 1124;
constexpr UINT kTrackStripLastControl = 1824;
constexpr UINT kMeasureBarTemplate = IDD_MEASURE_BAR;
constexpr UINT kMeasureBarId = 201;
constexpr UINT kPageBarTemplate = IDD_PAGE_BAR;
constexpr UINT kPageBarId = 203;
constexpr UINT kVerticalBarTemplate = IDD_VERTICAL_BAR;
constexpr UINT kVerticalBarId = 202;
constexpr SettingID kSettingFrameClipping = MakeSettingID(kSettingsSectionProgramOptions, 141);
constexpr SettingID kSettingShowRulers = MakeSettingID(kSettingsSectionSettings, 158);

// Device pixels left beyond a page's end when it is shown (half of it
// before a page smaller than the window).
constexpr int32_t kPageEndSlack = 36;

// Works in double, so the product cannot overflow, and rounds halves away from zero: 25 taken from
// 100 to 150 gives 37.5 and so 38. The caller has to rule out a from of 0, as SetZoom does.
int32_t Scaled(int32_t value, int32_t to, int32_t from)
{
    return int32_t(std::lround(double(value) * double(to) / double(from)));
}

}  // namespace

// Builds the title in three parts: the document's title (or the window's own text when there is no
// document), the window number, and the name of the part shown.
void CStavioChildFrame::RefreshTitle()
{
    std::string title;
    if (CDocument* document = GetActiveDocument()) {
        title = document->GetTitle();
    } else {
        char own[kFrameTitleSize] = {};
        ::GetWindowTextA(m_hWnd, own, sizeof own);
        title = own;
    }
    // Several windows on one document: each says its number, when it fits.
    if (m_nWindow > 0) {
        char number[16] = {};
        const int length = std::snprintf(number, sizeof number, ":%d", m_nWindow);
        // The number goes in whole or not at all, while a part name that is too long is cut
        // further down.
        if (length > 0 && title.size() + size_t(length) < kFrameTitleSize)
            title.append(number, size_t(length));
    }
    title += GetPartTitleSuffix(this);
    // The limit counts the closing null, so the longest title has 515 characters.
    if (title.size() >= kFrameTitleSize)
        title.resize(kFrameTitleSize - 1);
    SetWindowText(title.c_str());
}

// The main frame's title is refreshed first, then this window's own if asked. The comparison with
// this keeps the call from running into itself, and a main window that is not a frame window casts
// to null and is passed over.
void CStavioChildFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main != this)
        main->OnUpdateFrameTitle(TRUE);
    if (addToTitle)
        RefreshTitle();
}

// Asks for what is really on the screen, not only for the user's choice: page view, the option
// set, and both rulers made and visible. IsWindowVisible also says no while a parent is hidden, so
// the layout leaves no room for rulers in a hidden frame.
bool CStavioChildFrame::RulersShownInPageView() const
{
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    return state && state->viewMode == kPageViewMode && m_showRulers && m_horizontalRuler &&
           m_verticalRuler && m_horizontalRuler->GetSafeHwnd() && m_verticalRuler->GetSafeHwnd() &&
           ::IsWindowVisible(m_horizontalRuler->GetSafeHwnd()) && ::IsWindowVisible(m_verticalRuler->GetSafeHwnd());
}

// Takes the width of the vertical ruler and the height of the horizontal one: a vertical ruler
// from x 0 to 20 and a horizontal one from y 0 to 20 give the square 0, 0, 20, 20, in the frame's
// client coordinates.
bool CStavioChildFrame::GetRulerCorner(RECT* corner) const
{
    if (!corner || !RulersShownInPageView())
        return false;
    RECT across{};
    RECT down{};
    ::GetWindowRect(m_horizontalRuler->GetSafeHwnd(), &across);
    ::GetWindowRect(m_verticalRuler->GetSafeHwnd(), &down);
    POINT topLeft{down.left, across.top};
    POINT bottomRight{down.right, across.bottom};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::ScreenToClient(m_hWnd, &bottomRight);
    *corner = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // An empty square is reported as false although the rectangle has been filled in, so callers
    // must go by the result.
    return corner->right > corner->left && corner->bottom > corner->top;
}

void CStavioChildFrame::AttachMixer(int32_t firstTrack)
{
    if (MixerController* mixer = GetMixerController())
        mixer->AttachToFrame(m_hWnd, firstTrack);
}

// Places the view, the MIDI data window, the splitter, the vertical bar and the rulers by hand, in
// one batch so that they move together. RecalcLayout calls it after the normal bar layout, whose
// sizes it measures here.
void CStavioChildFrame::MoveMIDIWindows()
{
    ::OutputDebugStringA("CStavioChildFrame::MoveMIDIWindows()\n");
    if (StavioTool* tool = FrameCurrentTool())
        tool->SendViewMoved(false);
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    // A frame without a view state counts as page view, here as in the other methods that ask for
    // the mode.
    const bool pageView = !state || state->viewMode == kPageViewMode;
    // A missing or hidden window measures 0 and so takes no room in the sums below.
    const auto heightOf = [](HWND window) {
        RECT place{0, 0, 0, 0};
        if (window && ::IsWindowVisible(window))
            ::GetWindowRect(window, &place);
        return int32_t(place.bottom - place.top);
    };
    const auto widthOf = [](HWND window) {
        RECT place{0, 0, 0, 0};
        if (window && ::IsWindowVisible(window))
            ::GetWindowRect(window, &place);
        return int32_t(place.right - place.left);
    };
    const int32_t barHeight = heightOf(pageView ? m_pageBar.GetSafeHwnd() : m_measureBar.GetSafeHwnd());
    const int32_t scrollWidth = widthOf(m_vertBar.GetSafeHwnd());
    const bool rulers = pageView && RulersShownInPageView();
    const int32_t rulerHeight = rulers ? heightOf(m_horizontalRuler->GetSafeHwnd()) : 0;
    const int32_t rulerWidth = rulers ? widthOf(m_verticalRuler->GetSafeHwnd()) : 0;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    // A restored window's caption keeps its place above them all.
    const int32_t captionBottom = CaptionHeight();
    // From here on the client area begins below the caption, so the places worked out from its top
    // clear the caption without further sums.
    client.top += captionBottom;
    // The area reaches one pixel into the bars at its lower and right edges: a client 600 high
    // with a bar of 20 gives a bottom of 581.
    const int32_t bottom = client.bottom - barHeight + 1;
    const int32_t right = client.right - scrollWidth + 1;
    // The line between the MIDI data window above and the music below, held between the two limits
    // passed in as the space there is.
    const int32_t split = GetMidiSplitY(m_hWnd, client.top, bottom);
    constexpr UINT kPlace = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
    // The count is only a first size for the batch, which grows when needed, so it need not match
    // the number of windows placed.
    HDWP batch = ::BeginDeferWindowPos(11);
    const auto place = [&](HWND window, int32_t x, int32_t y, int32_t width, int32_t height) {
        // DeferWindowPos may return a new handle, which has to replace the old one. After a
        // failure it returns null; the remaining windows are then skipped and the batch is not
        // ended. Sizes are held at 0 or more because a small frame can make the differences
        // negative.
        if (window && batch)
            batch = ::DeferWindowPos(batch, window, nullptr, x, y, std::max(0, width), std::max(0, height), kPlace);
    };
    // The view gets what is left after the data window, the rulers and the bars; its left and top
    // edges are where the rulers end.
    if (view)
        place(view->GetSafeHwnd(), client.left + rulerWidth, split + rulerHeight, right - client.left - rulerWidth,
              bottom - split - rulerHeight);
    const int32_t dataTop = std::max<int32_t>(captionBottom, client.top - 4);
    place(::GetDlgItem(m_hWnd, kMidiWindowItem), client.left, dataTop, client.right + 1 - client.left,
          split - 5 - dataTop);
    // The splitter fills the 5 pixels just above the split. With a split at 200 the data window
    // ends at 195, the splitter runs from 195 to 200, and the music begins at 200.
    place(::GetDlgItem(m_hWnd, kMidiSplitterItem), client.left, split - 5, client.right + 1 - client.left, 5);
    place(m_vertBar.GetSafeHwnd(), right, split, client.right + 1 - right, bottom - split);
    if (rulers) {
        const int32_t x = std::max<int32_t>(0, client.left + rulerWidth - 2);
        // The ruler starts 4 pixels lower and is 4 pixels shorter, so its lower edge still falls
        // on the top of the view.
        place(m_horizontalRuler->GetSafeHwnd(), x, split + 4, right + 1 - x, rulerHeight - 4);
        const int32_t y = split + rulerHeight - 2;
        place(m_verticalRuler->GetSafeHwnd(), client.left, y, rulerWidth, bottom + 1 - y);
    }
    if (batch)
        ::EndDeferWindowPos(batch);
    // The window shows its music again below the MIDI windows.
    const bool clipping = GetSettingInt(kSettingClipping, 1) != 0;
    constexpr uint32_t kLevelTwo = 2;
    // The extra bit is added only in page view with clipping turned off; the scroll and studio
    // views take the plain hint whatever the setting.
    UpdateScoreViews(!pageView || clipping ? uint32_t(kViewHintCurrentOnly)
                                           : uint32_t(kViewHintCurrentOnly) | kLevelTwo);
}

// The base class docks the bars first, and this then corrects the result. With a MIDI data window
// open the whole layout is done by MoveMIDIWindows; otherwise only the vertical ruler is moved
// below the horizontal one.
void CStavioChildFrame::RecalcLayout()
{
    CMDIChildWnd::RecalcLayout();
    if (HasMidiDataWindow(this)) {
        MoveMIDIWindows();
        return;
    }
    if (!RulersShownInPageView())
        return;
    RECT across{};
    RECT down{};
    ::GetWindowRect(m_horizontalRuler->GetSafeHwnd(), &across);
    ::GetWindowRect(m_verticalRuler->GetSafeHwnd(), &down);
    const LONG height = across.bottom - across.top;
    // A vertical ruler that already starts below the horizontal one is left alone; without this
    // test a further layout could push it down and shorten it again.
    if (down.top >= across.bottom)
        return;
    // MoveWindow takes a child's place in its parent's client coordinates, so the screen position
    // is converted. With a horizontal ruler 20 high, a vertical one from 0 to 500 ends up at 20
    // with a height of 480.
    POINT corner{down.left, down.top};
    ::ScreenToClient(m_hWnd, &corner);
    ::MoveWindow(m_verticalRuler->GetSafeHwnd(), corner.x, corner.y + height, down.right - down.left,
                 std::max<LONG>(0, down.bottom - down.top - height), TRUE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // The vertical ruler measures its zero point from its own top edge, which has just moved.
    UpdateRulers();
}

// Handles the commands that need no view state. True ends the routing in OnCmdMsg, for a menu
// update as well as for the command itself; false lets the later branches and the base class have
// it.
bool CStavioChildFrame::HandleFrameOwnCommand(UINT id, int code, void* extra)
{
    // The extra pointer is a CCmdUI only for an update notice, so a null ui further down means
    // that the command itself is being carried out.
    auto* ui = code == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(extra) : nullptr;
    if (code != CN_COMMAND && !ui)
        return false;
    switch (id) {
    // These command ids are tool ids as well, so the id is passed straight on for both the check
    // mark and the selection.
    case kCmdSelectToolFirst:
    case kCmdSelectToolSecond:
        if (ui)
            ui->SetCheck(GetCurrentToolID() == int32_t(id));
        else
            SelectToolByID(int32_t(id));
        return true;
    case kCmdUpdateLayout:
    case kCmdUpdateLayoutPlain:
    case kCmdUpdateLayoutUnlocked:
        if (!ui) {
            // Only the first of the three commands reads the keyboard: Ctrl gives the first
            // argument and Shift the second. The other two leave the first false and fix the
            // second by their id, whatever keys are down.
            if (id == kCmdUpdateLayout)
                DoUpdateLayoutCommand(::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0, true);
            else
                DoUpdateLayoutCommand(false, id == kCmdUpdateLayoutUnlocked, true);
        }
        return true;
    case kCmdToggleMixer:
        if (ui)
            ui->SetCheck(IsMixerWindowShown());
        else
            ShowMixerWindow(!IsMixerWindowShown());
        return true;
    case kCmdShowMovieWindow:
        if (ui)
            ui->SetCheck(IsMovieWindowShown());
        else
            ToggleMovieWindow();
        return true;
    case kCmdUpdateLyricShapes:
        if (!ui) {
            // The whole update sits between the start and end of one undo edit, so it is undone as
            // one step. The views are redrawn only after the edit is closed.
            StartUndoEdit(kLyricShapesUndoId, 0, 0, nullptr, 0, nullptr);
            UpdateLyricSmartShapes(true, true, 0, true, false);
            EndUndoEdit(0, 0);
            UpdateScoreViews(0);
        }
        return true;
    // Claiming these ids without doing anything keeps them from travelling on to the base class.
    case kCmdNoActionFirst:
    case kCmdNoActionSecond:
    case kCmdNoActionThird:
    case kCmdNoActionFourth:
    case kCmdNoActionFifth:
    case kCmdInternalPlugInItem:
        return true;
    default:
        break;
    }
    // The track strip's controls: notices 0, 15 and 43 are only logged
    // while the strip's window exists.
    if (!ui && id >= kTrackStripFirstControl && id <= kTrackStripLastControl) {
        if (m_trackStrip.GetSafeHwnd())
            ::OutputDebugStringA("CStavioChildFrame::OnMCMCtrls()\n");
        return true;
    }
    return false;
}

// Gives " - " and the first line of the part's name, or nothing for the full score, a part that
// cannot be loaded, or one without a name. The frame is not looked at: the part comes from
// CurrentPartID, so at a given moment the result is the same for every frame.
std::string GetPartTitleSuffix(const CStavioChildFrame*)
{
    if (CurrentPartID == 0)
        return "";
    SCPartDefinition part;
    if (!part.LoadPartDefinition(int16_t(CurrentPartID)) || part.nameTextID == 0)
        return "";
    std::string name = GetTextBlockPlainText(part.nameTextID);
    // A title is a single line, so the name ends at the first line break: "Violin 1", a break and
    // "Solo" give " - Violin 1". A name that begins with a break becomes empty and yields no
    // suffix.
    if (const size_t end = name.find_first_of("\r\n"); end != std::string::npos)
        name.resize(end);
    return name.empty() ? "" : " - " + name;
}

// Switches the three bars on or off, skipping those without a window. With keepFrame the frame
// itself is left as it is; otherwise it is switched along with them, and a disabled frame takes no
// mouse or keyboard input.
void EnableScrollControls(CStavioChildFrame* frame, bool enable, bool keepFrame)
{
    if (!frame)
        return;
    const BOOL on = enable ? TRUE : FALSE;
    for (CWnd* bar : {static_cast<CWnd*>(&frame->GetVerticalBar()), static_cast<CWnd*>(&frame->GetMeasureBar()),
                      static_cast<CWnd*>(&frame->GetPageBar())})
        if (bar->GetSafeHwnd())
            ::EnableWindow(bar->GetSafeHwnd(), on);
    if (!keepFrame && frame->GetSafeHwnd())
        ::EnableWindow(frame->GetSafeHwnd(), on);
}

void SetTrackCount(CStavioChildFrame* frame, int32_t count)
{
    if (frame)
        frame->SetTrackCount(count);
}

// Goes by whether the child window exists, not by whether it is visible. RecalcLayout chooses its
// way of laying out the frame by this answer.
bool HasMidiDataWindow(const CStavioChildFrame* frame)
{
    return frame && frame->GetSafeHwnd() && ::GetDlgItem(frame->GetSafeHwnd(), kMidiWindowItem) != nullptr;
}

// Null when there is no active view or when it is of another class, which is why nearly every
// method here tests it before use.
CStavioView* CStavioChildFrame::GetStavioView() const
{
    return dynamic_cast<CStavioView*>(GetActiveView());
}

// Going inactive, the tool is told while the view state is still in place, and only then is the
// state taken down. Becoming active, a window with a document goes the full way through
// TakeUpActiveWindow.
void CStavioChildFrame::OnMDIActivate(BOOL activate, CMDIChildWnd*, CMDIChildWnd*)
{
    CStavioView* view = GetStavioView();
    if (!activate) {
        if (view) {
            if (StavioTool* tool = FrameCurrentTool())
                tool->SendDeactivate(0);
            DeactivateViewState(view);
        }
        return;
    }
    if (view && view->GetViewState() && view->GetViewState()->document > 0) {
        TakeUpActiveWindow();
    } else if (auto* document = dynamic_cast<CStavioDoc*>(GetActiveDocument())) {
        // A window still being made: its document is the engine's current one.
        document->MakeCurrent();
    }
}

// Makes this the engine's current window before anything else, since the steps that follow work on
// whatever is current: the playback bar, the part's voicing, the tool and the mixer.
void CStavioChildFrame::TakeUpActiveWindow()
{
    SetCurrentMusicWindow(m_hWnd);
    ShowActiveDocumentInPlaybackBar();
    // The shown part may lock tools out; the current one gives way.
    UpdatePartVoicingState();
    // Looked up only after the voicing update, so the activation goes to the tool that is left in
    // charge and not to one that has just been replaced.
    if (StavioTool* tool = FrameCurrentTool())
        tool->SendActivate(0);
    AttachMixer(m_firstTrack);
}

// The caption gets first pick of the messages. A case that breaks goes on to the base class at the
// end, and one that returns has dealt with the message completely.
LRESULT CStavioChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A restored window is moved by its caption before the frame's own
    // handling of the mouse.
    if (LRESULT result = 0; CaptionMouseMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_DESTROY: {
        // The base class runs first and its result is kept, since the clean-up below still has to
        // happen before returning.
        const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
        // A window that is current without being active hears no
        // deactivation when it closes; the engine must not keep it.
        if (GetMusicWindowItem(kMusicWindowFrameItem) == m_hWnd) {
            DeactivateViewState(GetStavioView());
            // Asked a second time because taking down the view state may already have changed the
            // current window; it is cleared only if it is still this one.
            if (GetMusicWindowItem(kMusicWindowFrameItem) == m_hWnd)
                SetCurrentMusicWindow(nullptr, nullptr);
        }
        // The mode is stored under the window handle, which Windows may give to a later window, so
        // it goes back to page view, the mode in which a new window opens.
        SetWindowViewMode(m_hWnd, kPageViewMode);
        // The mixer has nothing to show once the last score window closes
        // (this one is still counted).
        if (GetMixerController() && SCViewList().ViewCount() <= 1)
            ShowMixerWindow(false);
        // Nor has the movie window, whose movie belongs to the document.
        if (SCViewList().ViewCount() <= 1)
            ShowMovieWindow(false);
        if (MixerController* mixer = GetMixerController())
            mixer->SetWindowValue(0);
        // Forgetting the handle makes the next capture in any frame bind the mixer afresh, even if
        // a new window happens to get the same handle.
        if (LastCaptureFrame == m_hWnd)
            LastCaptureFrame = nullptr;
        // The tests elsewhere check these pointers first, so messages that still arrive after this
        // find no rulers instead of dead windows.
        m_horizontalRuler.reset();
        m_verticalRuler.reset();
        return result;
    }
    case WM_MOUSEWHEEL:
        // The vertical bar's answer is final here; the base class sees the wheel only when there
        // is no bar.
        if (m_vertBar.GetSafeHwnd())
            return ::SendMessageA(m_vertBar.GetSafeHwnd(), message, wParam, lParam);
        break;
    // Reached only when the caption did not want the message; it stops here and does not get to
    // the base class.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_TIMER:
        return 0;
    case WM_PAINT: {
        // The square where the two rulers meet.
        PAINTSTRUCT ps{};
        // The frame does all of its own painting here, as the base class is not called. BeginPaint
        // also marks the area as drawn, without which Windows would keep sending the message.
        if (HDC dc = ::BeginPaint(m_hWnd, &ps)) {
            PaintCaption(dc);
            RECT corner{};
            if (GetRulerCorner(&corner))
                ::FillRect(dc, &corner, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
            ::EndPaint(m_hWnd, &ps);
        }
        // The track strip lays itself out below the MIDI tool's data window.
        if (m_trackStrip.GetSafeHwnd()) {
            // Stays 0 when there is no data window, which tells the strip that it has the full
            // height.
            int32_t height = 0;
            if (HWND data = ::GetDlgItem(m_hWnd, kMidiWindowItem)) {
                RECT place{};
                ::GetWindowRect(data, &place);
                height = place.bottom - place.top;
            }
            m_trackStrip.SetMidiDataHeight(height);
            ::PostMessageA(m_trackStrip.GetSafeHwnd(), WM_PAINT, 0, 0);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // The first capture in a frame other than the last one seen binds
        // the mixer to it.
        if (LastCaptureFrame != m_hWnd) {
            AttachMixer(m_firstTrack);
            LastCaptureFrame = m_hWnd;
        }
        break;
    case WM_GETMINMAXINFO:
        // While playback is being prepared the window keeps its size.
        if (IsPlaybackPreparing() && lParam) {
            RECT rect{};
            ::GetWindowRect(m_hWnd, &rect);
            auto* sizes = reinterpret_cast<MINMAXINFO*>(lParam);
            // Equal smallest and largest sizes leave nothing to drag, so the border cannot change
            // the window while playback is being prepared.
            sizes->ptMinTrackSize = POINT{rect.right - rect.left, rect.bottom - rect.top};
            sizes->ptMaxTrackSize = sizes->ptMinTrackSize;
            return 0;
        }
        break;
    case WM_SYSCOMMAND: {
        // While playback is being prepared the window keeps its size and stays.
        const UINT command = UINT(wParam & 0xFFF0);
        if (IsPlaybackPreparing() && (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_CLOSE))
            return 0;
        break;
    }
    default:
        break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

// The tool gets the first chance, so that it can undo something of its own. Only when it declines
// is the document stepped back, with the tool deactivated meanwhile so that it does not hold on to
// data that the undo replaces.
void CStavioChildFrame::UndoOneStep()
{
    // The tool's message carries the undo level it would undo.
    const int32_t level = GetUndoLevel();
    // Held for the whole call, so the same tool receives the deactivation, the activation and the
    // closing message.
    StavioTool* tool = FrameCurrentTool();
    if (!tool || !tool->SendUndoCommand(level)) {
        if (tool)
            tool->SendDeactivate(1);
        // The views are redrawn only when something was undone, but the tool is activated again
        // either way.
        if (UndoToLevel(0))
            UpdateScoreViews(0x1000);
        if (tool)
            tool->SendActivate(1);
    }
    // Sent whichever side did the undo, with the level read at the start and not the one that now
    // holds.
    if (tool)
        tool->SendAfterUndoCommand(level);
}

// Mirrors UndoOneStep, except for the level announced.
void CStavioChildFrame::RedoOneStep()
{
    // The step to be redone lies one above the present level: at level 3 the tool is told 4.
    const int32_t level = GetUndoLevel() + 1;
    StavioTool* tool = FrameCurrentTool();
    if (!tool || !tool->SendRedoCommand(level)) {
        if (tool)
            tool->SendDeactivate(1);
        if (RedoToLevel(0))
            UpdateScoreViews(0x1000);
        if (tool)
            tool->SendActivate(1);
    }
    if (tool)
        tool->SendAfterRedoCommand(level);
}

// Tries the commands in a fixed order: edit and tool commands, the frame's own, rulers, steps by
// measure or page, line and screen moves, view modes, and last the base class. A branch is entered
// only if the view it needs exists, so without one the command falls through to the base class.
BOOL CStavioChildFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    ViewState* state = GetStavioView() ? GetStavioView()->GetViewState() : nullptr;
    const bool edit = id == kCmdFrameUndo || id == kCmdFrameRedo || id == kCmdFrameUndoOrRedo ||
                      id == kCmdFrameSelectAll || (id >= kCmdToolMenuFirst && id <= kCmdToolMenuLast);
    // Select All has no update here: the current tool says whether it takes
    // it (the document asks the tool manager), so a tool without a
    // selection of its own leaves it greyed.
    if (edit && id != kCmdFrameSelectAll && GetStavioView() && code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            char undoText[256] = {};
            char redoText[256] = {};
            // Each call both fills in the text and says whether there is anything to undo or redo,
            // so both are made before the ids are told apart.
            const bool undo = GetUndoMenuText(undoText, sizeof undoText, 0);
            const bool redo = GetRedoMenuText(redoText, sizeof redoText, 0);
            if (id == kCmdFrameUndo || id == kCmdFrameRedo) {
                ui->Enable(id == kCmdFrameUndo ? undo : redo);
                // The wording is set only for a menu item; anything else that shows the command is
                // just enabled or greyed.
                if (ui->m_hMenu)
                    ui->SetText(id == kCmdFrameUndo ? undoText : redoText);
            } else if (id == kCmdFrameUndoOrRedo) {
                ui->Enable(undo || redo);
            } else {
                ui->Enable(TRUE);
            }
        }
        return TRUE;
    }
    if (edit && GetStavioView() && code == CN_COMMAND) {
        StavioTool* tool = FrameCurrentTool();
        switch (id) {
        case kCmdFrameUndo:
            UndoOneStep();
            return TRUE;
        case kCmdFrameRedo:
            RedoOneStep();
            return TRUE;
        case kCmdFrameUndoOrRedo:
            return TRUE;
        case kCmdFrameSelectAll:
            if (!tool)
                return FALSE;
            // The tool hears of the menu command first and then of the selection; only the answer
            // to the second decides whether the command counts as handled.
            tool->SendMenuCommand(TM_MENU_DATA(int32_t(id), true));
            return tool->SendSelectAll() ? TRUE : FALSE;
        default:
            // The score-only command does nothing while a part is shown.
            if (tool && !(id == kCmdToolMenuScoreOnly && CurrentPartID != 0))
                return tool->SendMenuCommand(TM_MENU_DATA(int32_t(id), true)) ? TRUE : FALSE;
            return TRUE;
        }
    }
    if (HandleFrameOwnCommand(id, code, extra))
        return TRUE;
    // Outside page view the command is greyed and does nothing, yet it is still claimed so that no
    // later handler takes it up.
    if (id == kCmdToggleRulers && state) {
        if (code == CN_UPDATE_COMMAND_UI && extra) {
            static_cast<CCmdUI*>(extra)->Enable(state->viewMode == kPageViewMode);
            static_cast<CCmdUI*>(extra)->SetCheck(m_showRulers);
        } else if (code == CN_COMMAND && state->viewMode == kPageViewMode) {
            SetShowRulers(!m_showRulers);
        }
        if (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)
            return TRUE;
    }
    // The same step commands serve both kinds of view: here they move by measure, and the page
    // branch below takes them in page view. The short and the long step do the same in each.
    const bool measureStep = id == kCmdStepBackShort || id == kCmdStepForwardShort || id == kCmdStepBack ||
                             id == kCmdStepForward || id == kCmdFocusMeasureBox;
    if (measureStep && state && state->viewMode != kPageViewMode) {
        if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        if (code == CN_COMMAND) {
            if (id == kCmdFocusMeasureBox)
                m_measureBar.FocusMeasureBox();
            else if (id == kCmdStepBackShort || id == kCmdStepBack)
                m_measureBar.PageBack();
            else
                m_measureBar.PageForward();
        }
        if (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)
            return TRUE;
    }
    const bool pageStep = id == kCmdStepBackShort || id == kCmdStepForwardShort || id == kCmdStepBack ||
                          id == kCmdStepForward || id == kCmdFocusPageBox || id == kCmdFirstPage ||
                          id == kCmdLastPage;
    if (pageStep && state && state->viewMode == kPageViewMode && m_pageBar.GetSafeHwnd()) {
        // Held at 1 or more, since the stored page can still be 0 before a page has been shown.
        const int32_t page = std::max<int32_t>(1, GetMusicViewScrollState().currentPage);
        const bool back = id == kCmdStepBackShort || id == kCmdStepBack || id == kCmdFirstPage;
        // First page counts as going back, and last page as going forward. On page 1 of 5 the
        // backward commands are grey and the forward ones enabled; on page 5 it is the other way
        // round. The page box can be reached at any time.
        if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->Enable(id == kCmdFocusPageBox || (back ? page != 1 : page < GetPageCount()));
        if (code == CN_COMMAND) {
            if (id == kCmdFocusPageBox)
                m_pageBar.FocusPageBox();
            else if (id == kCmdFirstPage)
                m_pageBar.GoToFirstPage();
            else if (id == kCmdLastPage)
                m_pageBar.GoToLastPage();
            else
                m_pageBar.StepPageRepeating(back);
        }
        if (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)
            return TRUE;
    }
    if ((id == kCmdLineUp || id == kCmdLineDown) && state && m_vertBar.GetSafeHwnd()) {
        if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        if (code == CN_COMMAND) {
            // Added to the position as it stands, so the step for a line up has to come back
            // negative.
            const int32_t step = m_vertBar.GetStep(id == kCmdLineUp ? SB_LINEUP : SB_LINEDOWN);
            // Notification is off because the tool and the views are told below, once, and only if
            // the position really changed.
            if (SetVertPosition(GetMusicViewScrollState().vertScrollPos + step, 0, false)) {
                if (StavioTool* tool = FrameCurrentTool())
                    tool->SendViewMoved(false);
                UpdateScoreViews(0x1008);
            }
        }
        if (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)
            return TRUE;
    }
    if ((id == kCmdScreenUp || id == kCmdScreenDown) && GetStavioView()) {
        if (code == CN_COMMAND)
            ScreenUpOrDown(id == kCmdScreenUp);
        else if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        if (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)
            return TRUE;
    }
    if (state && (id == kCmdPageView || id == kCmdScrollView || id == kCmdStudioViewShown ||
                  id == kCmdToggleScrollView)) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra)) {
                if (id != kCmdToggleScrollView)
                    ui->SetCheck((id == kCmdPageView && state->viewMode == kPageViewMode) ||
                                 (id == kCmdScrollView && state->viewMode == kScrollViewMode) ||
                                 (id == kCmdStudioViewShown && state->viewMode == kStudioViewMode));
                ui->Enable(TRUE);
            }
            return TRUE;
        }
        // The toggle leads back to the page only from scroll view; from studio view it leads to
        // scroll view.
        if (code == CN_COMMAND) {
            if (id == kCmdPageView)
                SetViewMode(kPageViewMode, true, 0);
            else if (id == kCmdScrollView)
                SetViewMode(kScrollViewMode, true, 0);
            else if (id == kCmdToggleScrollView)
                SetViewMode(state->viewMode == kScrollViewMode ? kPageViewMode : kScrollViewMode, true, 0);
            return TRUE;
        }
    }
    return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// Sets the margins to their size before any zoom: at 96 dpi 24 pixels across in page view, 48 in
// the other views, and 24 down. SetZoom scales them later, so calling this also drops that
// scaling.
void CStavioChildFrame::ResetMarginsForMode(int32_t mode)
{
    GlobalGState.horizontalViewMargin = ScreenDpi(false) / (mode == kPageViewMode ? 4 : 2);
    GlobalGState.verticalViewMargin = ScreenDpi(true) / 4;
}

// Gives the place in the view where the music's zero point is drawn, which is the margin less the
// scroll position. In page view at 96 dpi and 100 %, a position of 100 across gives 24 + 0 - 100 =
// -76. Either pointer may be null.
void CStavioChildFrame::GetDrawingOrigin(int32_t* x, int32_t* y) const
{
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    int32_t ox = 0;
    int32_t oy = 0;
    const int32_t mode = state ? state->viewMode : kPageViewMode;
    if (mode == kPageViewMode) {
        ox = GlobalGState.horizontalViewMargin + PageDeskAllowance(state ? state->Zoom() : 100) -
             scroll.pageBarScrollPos;
        oy = GlobalGState.verticalViewMargin - scroll.vertScrollPos;
    } else if (mode == kScrollViewMode) {
        // Scroll view and studio view have no horizontal scroll position to take off: they move
        // sideways by measure.
        ox = GlobalGState.horizontalViewMargin;
        oy = GlobalGState.VvpuToDevY(GetViewScrollSetting()) - scroll.vertScrollPos;
    } else {
        ox = GlobalGState.VvpuToDevX(GetStudioViewMargin(false));
        oy = GlobalGState.VvpuToDevY(GetStudioViewMargin(true)) - scroll.vertScrollPos;
    }
    if (x)
        *x = ox;
    if (y)
        *y = oy;
}

// The last step of each move: whoever changes a position, a margin or the zoom calls this to bring
// the stored origin, the bars and the rulers into line.
void CStavioChildFrame::ApplyDrawingOrigin()
{
    // The scroll state keeps the origin at scroll position 0; the setters
    // subtract the positions.
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    int32_t x = 0;
    int32_t y = 0;
    GetDrawingOrigin(&x, &y);
    const bool pageView = !state || state->viewMode == kPageViewMode;
    // Adding the position back undoes the subtraction in GetDrawingOrigin: -76 at position 100 is
    // stored as 24. Without this the scroll would be taken off twice.
    scroll.horzScrollOrigin = x + (pageView ? scroll.pageBarScrollPos : 0);
    scroll.vertScrollOrigin = y + scroll.vertScrollPos;
    SetDrawingOriginFromScroll();
    // The bars show where the window now stands, however it got there
    // (a screen down, the start of a page, a zoom).
    if (m_vertBar.GetSafeHwnd())
        m_vertBar.TakePosition(scroll.vertScrollPos);
    if (pageView && m_pageBar.GetSafeHwnd())
        m_pageBar.TakePosition(scroll.pageBarScrollPos);
    UpdateRulers();
}

// Measures how far the window can scroll at its present zoom, page and list. The results go to
// m_vertMax and m_pageBarMax, which other methods clamp against, so this has to run before they
// do. The stored positions themselves are not clamped here.
void CStavioChildFrame::UpdateScrollRanges()
{
    CStavioView* view = GetStavioView();
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return;
    // The scale is shared by all drawing, so it is set to this window's zoom only for the
    // measuring and put back at the end. A return added in between would leave the wrong scale
    // behind.
    const float keptScale = GlobalGState.GetScale();
    GlobalGState.SetScale(float(state->Zoom()), true, true);
    RECT client{0, 0, 0, 0};
    ::GetClientRect(view->GetSafeHwnd(), &client);
    if (state->viewMode == kPageViewMode) {
        RECT page{};
        const int16_t shown = int16_t(std::max<int32_t>(1, GetMusicViewScrollState().currentPage));
        // The whole arrangement from the page shown, or the page itself.
        SIZE extent{0, 0};
        const bool arranged = GetPageViewExtent(shown, float(state->Zoom()), &extent, nullptr) && extent.cx > 0 &&
                              extent.cy > 0;
        if (arranged)
            page = RECT{0, 0, extent.cx, extent.cy};
        // If neither the arrangement nor the page can be measured, the earlier limits stay in
        // force.
        if (arranged || GetPageDeviceRect(shown, &page)) {
            const int32_t w =
                page.right - page.left + 2 * (GlobalGState.horizontalViewMargin + PageDeskAllowance(state->Zoom()));
            const int32_t h = page.bottom - page.top + 2 * GlobalGState.verticalViewMargin;
            // The music can be scrolled until its end reaches the middle of the window: with 1000
            // pixels of content and a window of 600 the limit is 700, where the last 300 fill the
            // first half.
            m_pageBarMax = std::max<int32_t>(0, w - client.right / 2);
            m_vertMax = std::max<int32_t>(0, h - client.bottom / 2);
            if (m_pageBar.GetSafeHwnd())
                m_pageBar.SetRange(0, m_pageBarMax, client.right);
        }
    } else {
        // An empty document still gets a range from 1 to 1, so the bar has a valid measure to
        // show.
        m_measureBar.SetMeasureRange(1, std::max<int16_t>(1, GetMeasureCount()));
        // The distance is turned round because the sum below needs the depth as a positive number
        // added to the space above the music.
        const int32_t depth = -GetLowestSlotDistance(uint16_t(GetActiveIUListID()), true);
        const int32_t top = state->viewMode == kStudioViewMode ? GetStudioViewMargin(true) : GetViewScrollSetting();
        m_vertMax = std::max<int32_t>(0, GlobalGState.VvpuToDevY(top + depth));
    }
    if (m_vertBar.GetSafeHwnd()) {
        m_vertBar.SetRange(0, m_vertMax, client.bottom);
        // The range may have changed under the bar, so it is given the stored position again.
        m_vertBar.TakePosition(GetMusicViewScrollState().vertScrollPos);
    }
    GlobalGState.SetScale(keptScale, true, true);
    EnableDocking(CBRS_ALIGN_ANY);
}

// Called at each switch to studio view. Once the staff exists it returns before opening an undo
// edit, so later switches leave no empty steps in the undo list.
static void EnsureStudioPlaceholderStaff()
{
    // The studio view shows its beat staff under the score; a document
    // without one gets it, undoably, with its frames for every measure.
    if (StaffExists(int16_t(kPlaceholderStaffId)))
        return;
    StartUndoEdit(kPlaceholderStaffUndoId, 0, 0, nullptr, 0, nullptr);
    InitPlaceholderStaff();
    RebuildScratchStaffFrames(1, int16_t(kPlaceholderStaffId));
    EndUndoEdit(0, 0);
}

// Switches the window to another view mode and carries the place in the music across. The last
// argument is a page when going to page view and a measure otherwise; 0 or less means that the
// place is worked out here. Asking for the mode already shown does nothing, even if another page
// or measure is given.
void CStavioChildFrame::SetViewMode(int32_t mode, bool redraw, int32_t pageOrMeasure)
{
    CStavioView* view = GetStavioView();
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state || state->viewMode == mode)
        return;
    // Kept for the end, where the page layout tool has to give way in views that have no pages.
    const int32_t toolId = GetCurrentToolID();
    if (StavioTool* tool = FrameCurrentTool()) {
        tool->SendViewModeChange(mode);
        // The tool stays deactivated while mode, margins and lists change, and is activated again
        // once the new view stands.
        tool->SendDeactivate(1);
    }
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    // Without a measure the scroll views start at the measure in the top
    // left corner of page view (1 when none is there).
    if (mode != kPageViewMode && pageOrMeasure <= 0 && state->viewMode == kPageViewMode) {
        // The search goes by device points, so the drawing origin has to match the present scroll
        // position before it starts.
        SetDrawingOriginFromScroll();
        IMTRACKER corner;
        pageOrMeasure = FindTrackerAtDevicePoint(POINT{1, 0}, &corner) >= 0 && corner.measure > 0 ? corner.measure : 1;
    } else if (mode != kPageViewMode && pageOrMeasure <= 0) {
        pageOrMeasure = m_measureBar.GetMeasure();
    }
    // Read before the switch, because going to page view needs it twice: to find the page and then
    // to bring the measure into sight on it.
    const int16_t barMeasure = m_measureBar.GetSafeHwnd() ? m_measureBar.GetMeasure() : scroll.scrollViewMeasure;
    // Stored ahead of the steps below, as the rulers, the scroll ranges and the drawing origin all
    // go by the mode they find here.
    state->viewMode = mode;
    SetWindowViewMode(m_hWnd, mode);
    ResetMarginsForMode(mode);
    if (mode == kPageViewMode) {
        // Without a page, the page that holds the measure the scroll views
        // showed.
        if (pageOrMeasure <= 0)
            pageOrMeasure = std::max<int16_t>(1, LayOutForMeasureWithoutPage(barMeasure));
        scroll.currentPage = pageOrMeasure;
        if (m_pageBar.GetSafeHwnd())
            m_pageBar.SetPage(pageOrMeasure, 0, false, false);
        scroll.vertScrollPos = 0;
        scroll.pageBarScrollPos = 0;
    } else {
        // Each of the two views has its own staff list. It has to be active before
        // UpdateScrollRanges, which measures the depth of the active list.
        SetActiveIUListID(mode == kStudioViewMode ? state->studioViewListId : state->scrollViewListId);
        if (mode == kStudioViewMode) {
            // Setting the zoom to its own value puts it through the limits for the new mode. If it
            // already lies within them SetZoom returns at once; otherwise it is brought inside.
            SetZoom(state->Zoom());
            EnsureStudioPlaceholderStaff();
        }
        scroll.vertScrollPos = 0;
        scroll.pageBarScrollPos = 0;
    }
    // The measure bar and the page bar take turns, so one of them is shown in each mode.
    if (m_measureBar.GetSafeHwnd())
        ShowControlBar(&m_measureBar, mode != kPageViewMode, FALSE);
    if (m_pageBar.GetSafeHwnd())
        ShowControlBar(&m_pageBar, mode == kPageViewMode, FALSE);
    ShowRulersForMode();
    UpdateScrollRanges();
    if (mode != kPageViewMode) {
        // Follows UpdateScrollRanges, which has just given the bar its range of measures; the
        // value is capped because measures are 16-bit numbers.
        SetMeasureBarMeasure(int16_t(pageOrMeasure > 0 ? std::min<int32_t>(pageOrMeasure, INT16_MAX) : 1));
        scroll.scrollViewMeasure = int16_t(pageOrMeasure > 0 ? std::min<int32_t>(pageOrMeasure, INT16_MAX) : 1);
    }
    ApplyDrawingOrigin();
    if (mode == kPageViewMode && view->GetSafeHwnd() &&
        GetMusicWindowItem(kMusicWindowFrameItem) == m_hWnd) {
        // The measure the scroll views showed comes into sight on its page.
        BuildPageTrackers(int16_t(std::min<int32_t>(scroll.currentPage, INT16_MAX)), true);
        IMTRACKER shown;
        if (FindSystemTracker(barMeasure, &shown) >= 0)
            ScrollToMeasure(shown.staff, barMeasure, kShowMeasure, nullptr, false, false, -1);
        // Measured again because the scroll may have changed the page from which the ranges are
        // counted.
        UpdateScrollRanges();
    }
    if (redraw && view->GetSafeHwnd())
        view->OnUpdate(nullptr, 0x1008, nullptr);
    if (StavioTool* tool = FrameCurrentTool())
        tool->SendActivate(1);
    // Done last, so that the page layout tool is back in its normal active state when the other
    // tool replaces it.
    if (mode != kPageViewMode && toolId == kPageLayoutToolId)
        SelectToolByID(kScrollViewFallbackToolId);
}

// Notes what SetZoom needs to return to the present zoom. The horizontal values are taken only in
// page view, the only mode in which they are also put back.
void CStavioChildFrame::SaveZoomState()
{
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return;
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    m_zoomRestore.zoom = state->Zoom();
    m_zoomRestore.vertPosition = scroll.vertScrollPos;
    m_zoomRestore.verticalMargin = GlobalGState.verticalViewMargin;
    if (state->viewMode == kPageViewMode) {
        m_zoomRestore.pageBarPosition = scroll.pageBarScrollPos;
        m_zoomRestore.horizontalMargin = GlobalGState.horizontalViewMargin;
    }
    m_zoomRestore.valid = true;
}

// Changes the zoom and moves the scroll position in step with it; -1 goes back to the zoom before.
// False means that nothing changed: no view, nothing saved to go back to, or a zoom that equals
// the present one after the limits are applied.
bool CStavioChildFrame::SetZoom(int32_t percent)
{
    CStavioView* view = GetStavioView();
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return false;
    const int32_t old = state->Zoom();
    const bool restore = percent == -1;
    if (restore) {
        if (!m_zoomRestore.valid)
            return false;
        percent = m_zoomRestore.zoom;
    }
    const int16_t zoom = ClampViewZoom(percent, state->viewMode);
    if (zoom == old)
        return false;
    StavioTool* tool = FrameCurrentTool();
    if (tool)
        tool->SendZoomChanging(zoom);
    // Copied before SaveZoomState overwrites it. A restore thus saves the zoom it leaves, and
    // repeated restores swing between two values: from 100 to 200, then -1 gives 100, and -1 again
    // gives 200.
    const ZoomRestore kept = m_zoomRestore;
    SaveZoomState();

    MusicViewScrollState& scroll = GetMusicViewScrollState();
    // The old values are read before anything is changed, since the scaling below has to start
    // from them.
    const int32_t o = scroll.vertScrollPos;
    const int32_t r = GlobalGState.verticalViewMargin;
    const int32_t t = GlobalGState.horizontalViewMargin;
    const int32_t u = scroll.pageBarScrollPos;
    (state->part != 0 ? state->partZoom : state->scoreZoom) = zoom;
    // Comes after the new zoom is stored, as the ranges are measured at the zoom found in the
    // state.
    UpdateScrollRanges();
    if (restore) {
        scroll.vertScrollPos = kept.vertPosition;
        GlobalGState.verticalViewMargin = kept.verticalMargin;
        if (state->viewMode == kPageViewMode) {
            scroll.pageBarScrollPos = kept.pageBarPosition;
            GlobalGState.horizontalViewMargin = kept.horizontalMargin;
        }
    } else if (old != 0) {
        // Positions and margins grow in the same ratio, so the same music stays at the top left.
        // From 100 to 150 % a position of 200 becomes 300 and a margin of 24 becomes 36.
        scroll.vertScrollPos = Scaled(o, zoom, old);
        GlobalGState.verticalViewMargin = Scaled(r, zoom, old);
        if (state->viewMode == kPageViewMode) {
            GlobalGState.horizontalViewMargin = Scaled(t, zoom, old);
            scroll.pageBarScrollPos = Scaled(u, zoom, old);
        } else {
            // In the other views the left margin stays at half an inch whatever the zoom.
            GlobalGState.horizontalViewMargin = ScreenDpi(false) / 2;
        }
    }
    ApplyDrawingOrigin();
    if (tool) {
        tool->SendViewMoved(false);
        // This message carries the zoom that was left, whereas the one before the change carried
        // the zoom to come.
        tool->SendZoomChanged(int16_t(old));
    }
    view->RequestFullRedraw();
    if (view->GetSafeHwnd())
        ::InvalidateRect(view->GetSafeHwnd(), nullptr, FALSE);
    return true;
}

// Goes to the start or end of the current page, or of the whole arrangement when currentPage is
// false. In the scroll views it goes to the first or last measure, and the last two arguments play
// no part. The result says whether anything moved; if not, nothing is redrawn.
bool CStavioChildFrame::ScrollToHomeOrEnd(bool toEnd, bool currentPage, bool centre)
{
    CStavioView* view = GetStavioView();
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return false;
    bool changed = false;
    const bool pageView = state->viewMode == kPageViewMode;
    const int32_t horizontal = ScreenDpi(false) / (pageView ? 4 : 2);
    const int32_t vertical = ScreenDpi(true) / 4;
    // A zoom leaves the margins scaled. They are put back to their plain size here, and that alone
    // counts as a change, even if the position stays the same.
    if (GlobalGState.horizontalViewMargin != horizontal || GlobalGState.verticalViewMargin != vertical) {
        ResetMarginsForMode(state->viewMode);
        changed = true;
    }
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    if (pageView) {
        RECT client{0, 0, 0, 0};
        if (view->GetSafeHwnd())
            ::GetClientRect(view->GetSafeHwnd(), &client);
        const int32_t cw = client.right - client.left;
        const int32_t ch = client.bottom - client.top;
        const int16_t page = int16_t(std::clamp<int32_t>(scroll.currentPage, 1, INT16_MAX));
        const float zoom = float(state->Zoom());
        // Position 0, 0 is the start of the arrangement. It stands when no branch below applies or
        // when the page cannot be measured.
        int32_t x = 0;
        int32_t y = 0;
        RECT corners{0, 0, 0, 0};
        if (currentPage && GetPageScrollCorners(page, zoom, &corners)) {
            const int32_t pw = corners.right - corners.left;
            const int32_t ph = corners.bottom - corners.top;
            if (!toEnd) {
                x = corners.left;
                y = corners.top;
            } else if (centre) {
                // Each direction is decided separately. A page from 0 to 1000 in a window 600 high
                // gives 1000 - 600 + 36 = 436; a page from 0 to 400 is smaller than the window and
                // gives 18.
                y = ch > ph ? corners.top + kPageEndSlack / 2 : corners.bottom - ch + kPageEndSlack;
                x = cw > pw ? corners.left + kPageEndSlack / 2 : corners.right - cw + kPageEndSlack;
            } else {
                y = corners.bottom - ch + kPageEndSlack;
                x = corners.right - cw + kPageEndSlack;
            }
        } else if (toEnd && !currentPage) {
            SIZE extent{0, 0};
            if (GetPageViewExtent(page, zoom, &extent, nullptr)) {
                y = extent.cy - ch + kPageEndSlack;
                x = extent.cx - cw + kPageEndSlack;
            }
        }
        // Refreshes the two limits used just below, which may still belong to another page, zoom
        // or window size.
        UpdateScrollRanges();
        x = std::clamp<int32_t>(x, 0, m_pageBarMax);
        y = std::clamp<int32_t>(y, 0, m_vertMax);
        if (x != scroll.pageBarScrollPos || y != scroll.vertScrollPos)
            changed = true;
        scroll.pageBarScrollPos = x;
        scroll.vertScrollPos = y;
    } else {
        const int16_t last = std::max<int16_t>(1, std::min<int16_t>(GetMeasureCount(), 0x7FFF));
        const int16_t measure = toEnd ? last : int16_t(1);
        if (measure != scroll.scrollViewMeasure)
            changed = true;
        // Tells the tool by itself when the measure changes; the redraw is left to the end of this
        // method.
        SetMeasureBarMeasure(measure);
        scroll.scrollViewMeasure = measure;
    }
    if (changed) {
        ApplyDrawingOrigin();
        if (StavioTool* tool = FrameCurrentTool())
            tool->SendViewMoved(false);
        UpdateScoreViews(0x1008);
    }
    return changed;
}

// If the whole page fits in the window, each call turns a page. Otherwise it moves by nearly one
// window height and turns the page only when the scroll position can go no further.
void CStavioChildFrame::ScreenUpOrDown(bool up)
{
    CStavioView* view = GetStavioView();
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return;
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    const bool pageView = state->viewMode == kPageViewMode;
    const int32_t page = std::max<int32_t>(1, scroll.currentPage);
    const int32_t pages = GetPageCount();
    // The page box shows the page, placed from its end going up and from
    // its start going down; a placing that moved nothing still redraws.
    const auto turnTo = [&](int32_t target) {
        // Set before the placing, because ScrollToHomeOrEnd reads the page to go to from here.
        scroll.currentPage = target;
        if (m_pageBar.GetSafeHwnd())
            m_pageBar.SetPage(target, 0, false, false);
        if (!ScrollToHomeOrEnd(up, true, true))
            UpdateScoreViews(0x1008);
    };
    // The page fits when the zoom that would just show all of it is no smaller than the zoom in
    // use.
    if (pageView && ComputeFitPageZoom(view, int16_t(std::min<int32_t>(page, INT16_MAX))) >= float(state->Zoom())) {
        if (!up && page >= pages)
            return;
        RECT corners{0, 0, 0, 0};
        // Going up from somewhere below the top of the page first shows this same page again,
        // before the one above it.
        const bool below = up && GetPageScrollCorners(int16_t(std::min<int32_t>(page, INT16_MAX)),
                                                      float(state->Zoom()), &corners) &&
                           scroll.vertScrollPos > corners.top;
        if (below) {
            turnTo(page);
            return;
        }
        // On page 1 going up there is no page to turn to, so the code goes on to the ordinary
        // scroll below, which can still reach the top.
        if (!up || page > 1) {
            turnTo(up ? page - 1 : page + 1);
            return;
        }
    }
    RECT client{0, 0, 0, 0};
    if (view->GetSafeHwnd())
        ::GetClientRect(view->GetSafeHwnd(), &client);
    // Half an inch of the old screen stays in sight as a guide for the eye: a view 600 pixels high
    // at 96 dpi moves by 552.
    const int32_t step = (client.bottom - client.top) - ScreenDpi(true) / 2;
    UpdateScrollRanges();
    const int32_t position = std::clamp<int32_t>(scroll.vertScrollPos + (up ? -step : step), 0, m_vertMax);
    if (position != scroll.vertScrollPos) {
        scroll.vertScrollPos = position;
        ApplyDrawingOrigin();
        if (StavioTool* tool = FrameCurrentTool())
            tool->SendViewMoved(false);
        UpdateScoreViews(0x1008);
        return;
    }
    // Reached only when the position was already at its limit. The scroll views have no pages to
    // turn, and the first and last page stop here.
    if (!pageView || (up && page <= 1) || (!up && page >= pages))
        return;
    turnTo(up ? page - 1 : page + 1);
}

// Passes the measure to the bar and tells the tool only if it changed. It redraws nothing;
// SetMeasureBarMeasureQuiet does the same without the message to the tool.
bool CStavioChildFrame::SetMeasureBarMeasure(int16_t measure)
{
    const bool changed = m_measureBar.SetMeasure(measure);
    if (changed)
        if (StavioTool* tool = FrameCurrentTool())
            tool->SendViewMoved(false);
    return changed;
}

// Makes the bars and rulers and puts them in the state of a new window. The three bars are
// required and a failure returns false, while the rulers are optional.
bool CStavioChildFrame::CreateBars()
{
    // The measure bar is made first, so its window shows that an earlier call has been here, and a
    // second call makes nothing twice.
    if (m_measureBar.GetSafeHwnd())
        return true;
    if (!m_measureBar.Create(this, kMeasureBarTemplate, WS_CHILD | CBRS_BOTTOM, kMeasureBarId) ||
        !m_pageBar.Create(this, kPageBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kPageBarId) ||
        !m_vertBar.Create(this, kVerticalBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT, kVerticalBarId))
        return false;
    // A ruler that cannot be made leaves the window without it. The
    // vertical one comes first: it takes the left side from the top, and
    // the layout then moves it below the horizontal one, leaving the corner.
    for (int32_t orientation : {1, 0}) {
        auto ruler = std::make_unique<SCRuler>(orientation, false);
        // A ruler is handed to its member only once its window exists; otherwise the pointer here
        // destroys it and the member stays null, which the other methods test for.
        if (ruler->CreateRulerBar(this))
            (orientation == 0 ? m_horizontalRuler : m_verticalRuler) = std::move(ruler);
    }
    // Without a stored setting the rulers start hidden.
    m_showRulers = GetSettingInt(kSettingShowRulers, 0) != 0;
    ShowRulersForMode();
    // A new window opens in page view: no measure bar.
    ShowControlBar(&m_measureBar, FALSE, FALSE);
    m_measureBar.SetMeasureRange(1, 1);
    m_measureBar.SetMeasure(1);
    m_pageBar.SetPosition(0, false);
    m_pageBar.SetPage(1, 0, false, false);
    // The mixer shows the score's rows from the first, sixteen at most.
    if (GetMixerController()) {
        SetTrackCount(CountInstSlots(0));
        m_firstTrack = 0;
        AttachMixer(0);
    }
    // The studio view's track strip is only held: nothing makes its window.
    m_trackStrip.SetShown(false);
    return true;
}

// Moves the window vertically and says whether the position changed. The value asked for may lie
// outside the range; what is stored is the value the bar settles on.
bool CStavioChildFrame::SetVertPosition(int32_t position, int32_t updateMode, bool notify)
{
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    bool changed = false;
    if (m_vertBar.GetSafeHwnd()) {
        // The bar is first brought to the stored position, so that the change it reports is
        // measured from where the window really stands.
        m_vertBar.TakePosition(scroll.vertScrollPos);
        changed = m_vertBar.SetPosition(position, true);
        scroll.vertScrollPos = m_vertBar.GetPosition();
    } else {
        changed = HoldScrollPosition(position, m_vertMax, scroll.vertScrollPos);
    }
    return FinishScrollMove(changed, updateMode, notify);
}

// Without its bar a position is only kept, held within the range.
bool CStavioChildFrame::HoldScrollPosition(int32_t position, int32_t maximum, int32_t& stored)
{
    // With a maximum of 700 a request for 900 is kept as 700. It counts as no change if 700 was
    // already stored.
    const int32_t held = std::clamp<int32_t>(position, 0, maximum);
    const bool changed = held != stored;
    stored = held;
    return changed;
}

// After a bar's position was set: the drawing origin follows, the tool and
// the rulers hear of a move when asked to, and the views update as asked.
bool CStavioChildFrame::FinishScrollMove(bool changed, int32_t updateMode, bool notify)
{
    // Runs even when nothing changed, which brings the origin and the bars back into line if they
    // had drifted apart.
    ApplyDrawingOrigin();
    if (changed && notify) {
        if (StavioTool* tool = FrameCurrentTool())
            tool->SendViewMoved(false);
        UpdateRulers();
    }
    ApplyScrollUpdateMode(updateMode);
    return changed;
}

// Turns the update mode of a scroll call into a redraw. A mode that matches none of the three
// cases redraws nothing and leaves that to the caller.
void CStavioChildFrame::ApplyScrollUpdateMode(int32_t updateMode)
{
    const bool clipping = GetSettingInt(kSettingFrameClipping, 1) != 0;
    if (updateMode == kViewScrollUpdate)
        UpdateScoreViews(clipping ? 0x1008 : 0x100A);
    else if (updateMode == kViewScrollInvalidate)
        UpdateScoreViews(clipping ? 8 : 10);
    else if (updateMode == 3)
        if (CStavioView* view = GetStavioView())
            ::InvalidateRect(view->GetSafeHwnd(), nullptr, TRUE);
}

// Works before the bars exist too: the shared scroll state then answers in place of the bar.
int32_t CStavioChildFrame::GetVertPosition() const
{
    return m_vertBar.GetSafeHwnd() ? m_vertBar.GetPosition() : GetMusicViewScrollState().vertScrollPos;
}

void CStavioChildFrame::GetVertRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const
{
    m_vertBar.GetRange(minimum, maximum, pageSize);
}

// The maximum is also kept here, because HoldScrollPosition needs it when there is no bar. The
// minimum goes only to the bar; without one, positions start at 0.
void CStavioChildFrame::SetVertRange(int32_t minimum, int32_t maximum, int32_t pageSize)
{
    m_vertBar.SetRange(minimum, maximum, pageSize);
    m_vertMax = std::max<int32_t>(0, maximum);
}

int16_t CStavioChildFrame::GetMeasureBarMeasure() const
{
    return m_measureBar.GetSafeHwnd() ? m_measureBar.GetMeasure() : GetMusicViewScrollState().scrollViewMeasure;
}

bool CStavioChildFrame::SetMeasureBarMeasureQuiet(int16_t measure)
{
    return m_measureBar.GetSafeHwnd() && m_measureBar.SetMeasure(measure);
}

int32_t CStavioChildFrame::GetPageBarPosition() const
{
    return m_pageBar.GetSafeHwnd() ? m_pageBar.GetPosition() : GetMusicViewScrollState().pageBarScrollPos;
}

// The horizontal counterpart of SetVertPosition, with the same rules for the value stored and for
// what is told to the tool.
bool CStavioChildFrame::SetPageBarPosition(int32_t position, int32_t updateMode, bool notify)
{
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    bool changed = false;
    if (m_pageBar.GetSafeHwnd()) {
        changed = m_pageBar.SetPosition(position, true);
        scroll.pageBarScrollPos = m_pageBar.GetPosition();
    } else {
        changed = HoldScrollPosition(position, m_pageBarMax, scroll.pageBarScrollPos);
    }
    return FinishScrollMove(changed, updateMode, notify);
}

// A negative maximum becomes 0, so the clamp against this limit always has a valid range.
void CStavioChildFrame::SetPageBarRange(int32_t maximum, int32_t pageSize)
{
    m_pageBarMax = std::max<int32_t>(0, maximum);
    m_pageBar.SetRange(0, m_pageBarMax, pageSize);
}

int16_t CStavioChildFrame::GetPageBarPage() const
{
    // Without the bar the result can be 0, meaning that no page has been set; callers that need a
    // real page raise it to 1.
    return m_pageBar.GetSafeHwnd() ? m_pageBar.GetPage()
                                   : int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 0, INT16_MAX));
}

// Without the bar this does nothing: the page in the shared scroll state is not changed either.
void CStavioChildFrame::SetPageBarPage(int32_t page, int32_t updateMode, bool notify, bool scroll)
{
    if (m_pageBar.GetSafeHwnd())
        m_pageBar.SetPage(page, updateMode, notify, scroll);
}

// Steps from the present position and leaves the limits to SetPageBarPosition, so a step at either
// end simply goes no further.
void CStavioChildFrame::StepPageBarLine(bool back)
{
    SetPageBarPosition(GetPageBarPosition() + m_pageBar.GetStep(back ? SB_LINEUP : SB_LINEDOWN), 1, true);
}

void CStavioChildFrame::StepPageBarPage(bool back)
{
    SetPageBarPosition(GetPageBarPosition() + m_pageBar.GetStep(back ? SB_PAGEUP : SB_PAGEDOWN), 1, true);
}

// Shows the rulers when the option is on and the window is in page view. A frame that has no view
// yet counts as page view, so this can already be called while the bars are being made.
void CStavioChildFrame::ShowRulersForMode()
{
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    const bool show = m_showRulers && (!state || state->viewMode == kPageViewMode);
    for (SCRuler* ruler : {m_horizontalRuler.get(), m_verticalRuler.get()})
        if (ruler && ruler->GetSafeHwnd())
            ShowControlBar(ruler, show, FALSE);
}

// In another view mode the choice is only remembered; SetViewMode applies it through
// ShowRulersForMode on the way back to page view.
void CStavioChildFrame::SetShowRulers(bool show)
{
    m_showRulers = show;
    const CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    if (state && state->viewMode != kPageViewMode)
        return;
    ShowRulersForMode();
    UpdateRulers();
}

// Sets the zero point of both rulers to the corner of the current page. It has to run again
// whenever the scroll position, the zoom, the page or the place of a ruler changes, which is why
// ApplyDrawingOrigin ends with it.
void CStavioChildFrame::UpdateRulers()
{
    CStavioView* view = GetStavioView();
    const ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state || state->viewMode != kPageViewMode || !m_showRulers || !view->GetSafeHwnd())
        return;
    int32_t x0 = 0;
    int32_t y0 = 0;
    GetDrawingOrigin(&x0, &y0);
    // The corner of the page the window shows, in the view's device units.
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    const int16_t page = int16_t(std::clamp<int32_t>(scroll.currentPage, 1, INT16_MAX));
    RECT corners{0, 0, 0, 0};
    // If the page cannot be measured the corners stay 0, and the rulers then start at the drawing
    // origin.
    GetPageScrollCorners(page, float(state->Zoom()), &corners);
    POINT corner{x0 + corners.left, y0 + corners.top};
    ::ClientToScreen(view->GetSafeHwnd(), &corner);
    if (SCRuler* ruler = m_horizontalRuler.get(); ruler && ruler->GetSafeHwnd()) {
        // The view and the rulers are separate windows, so the corner goes by way of screen
        // coordinates into each ruler's own. A copy is converted because the vertical ruler needs
        // the screen point again.
        POINT at = corner;
        ::ScreenToClient(ruler->GetSafeHwnd(), &at);
        ruler->SetRulerOrigin(at.x - 2, page, corners.left, true);
    }
    if (SCRuler* ruler = m_verticalRuler.get(); ruler && ruler->GetSafeHwnd()) {
        POINT at = corner;
        ::ScreenToClient(ruler->GetSafeHwnd(), &at);
        ruler->SetRulerOrigin(at.y - 2, page, corners.top, true);
    }
}
