/*
 * Builds button bars from tables of command ids, keeps their layout in the registry and passes
 * double clicks and context menus on to the tools. A constructor fixes the value name and
 * pictures, KeepPlace may add a default side and shown state, and CreateToolBar makes the window,
 * applies these defaults and lets RestoreToolBarState override them. WindowProc drives the prompts
 * and the dragging to another edge, and saves the state at WM_DESTROY. The two simple-entry
 * palettes choose their button's command in their own way first; the main palette also loads and
 * saves the tool manager's palette switches.
 */
#include "stv/shell/sc_tool_bar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "mfc/afxdoc.h"
#include "stv/ui/interface_style.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/settings/settings_access.h"
#include "win32/commctrl.h"
#include "win32/winreg.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

// Raised here only while CustomizeToolBar runs; OnQueryInsert and OnQueryDelete refuse changes
// while it is down.
bool ToolBarCustomizing = false;

namespace {

constexpr DWORD kToolBarWindowStyle = 0x50000A34;
constexpr DWORD kToolBarExtraBarStyle = 0x4000B4;
constexpr DWORD kDockAnySide = 0xF000;
constexpr UINT kHelpMessage = 32000;
constexpr LPARAM kCustomizeHelpId = 31324;
constexpr const char* kErrorText = "(Error!)";

// The palette switches the main palette keeps in the settings; the tool
// manager reads them.
constexpr SettingID kSettingAutoClosePalettes = MakeSettingID(kSettingsSectionPalettes, 143);
constexpr SettingID kSettingAutoCloseSimple = MakeSettingID(kSettingsSectionPalettes, 144);
constexpr SettingID kSettingSimpleShowRests = MakeSettingID(kSettingsSectionPalettes, 145);

// The place of a bar beside its layout: "<value name>.Place" (the side) and
// "<value name>.Shown" (1 or 0).
constexpr const char* kPlaceSuffix = ".Place";
constexpr const char* kShownSuffix = ".Shown";
constexpr UINT kSetMessageString = 0x0362;  // WM_SETMESSAGESTRING
constexpr WPARAM kIdlePrompt = 0xE001;

// Accepts exactly one side; a combination such as left and top together is refused, as is 0.
bool IsSide(DWORD side)
{
    return side == CBRS_ALIGN_LEFT || side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_RIGHT || side == CBRS_ALIGN_BOTTOM;
}

// Succeeds only for a REG_DWORD of four bytes. On false `value` may already hold bytes of another
// type, so callers must look at it only after true.
bool ReadDword(HKEY root, const std::string& subkey, const std::string& name, DWORD* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = sizeof *value;
    const LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof *value;
}

// Opens the key, or creates it when it is absent. A failure is not reported; the old value, if
// there is one, then stays.
void WriteDword(HKEY root, const std::string& subkey, const std::string& name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// Whether a score view is active (the tool manager asks the same).
bool ScoreViewActive()
{
    return GetMusicWindowItem(kMusicViewItem) != nullptr;
}

// The name becomes part of the registry value name, so the sizes keep separate layouts. A size
// other than 0 and 2 counts as Medium.
const char* SizeName(int32_t size)
{
    return size == 0 ? "Small" : size == 2 ? "Large" : "Medium";
}

HBITMAP LoadStrip(int32_t id)
{
    return LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(id));
}

}  // namespace

// The classic strip has the id given; the three true-colour strips lie directly before it. For a
// classic id of 1615 they are 1612, 1613 and 1614, which CreateToolBar loads as bitmapId plus 0 to
// 2. The value name joins stem and size, as in "MainMedium".
SCToolBar::SCToolBar(const char* stem, const UINT* commands, int32_t count, int32_t classicBitmapId, int32_t caption)
    : buttonCount(count), commandTable(commands), captionId(caption), bitmapId(classicBitmapId)
{
    GetToolBarSize(&toolBarSize, &toolBarStyle);
    valueName = std::string(stem) + SizeName(toolBarSize);
    bitmapId = toolBarStyle == kClassicToolBarStyleId ? classicBitmapId : classicBitmapId - 3;
}

SCToolBar::~SCToolBar()
{
    for (HIMAGELIST& list : imageLists)
        if (list)
            ImageList_Destroy(list);
}

BOOL SCToolBar::Create(CWnd* parent, DWORD, UINT id)
{
    return CreateToolBar(parent, id);
}

// The button records, pictures and default place have to be set before RestoreToolBarState, which
// brings back the saved layout and may move or hide the bar; sizes and caption follow on the
// result. The size and style are read again for the picture size.
BOOL SCToolBar::CreateToolBar(CWnd* parent, UINT id)
{
    buttons.clear();
    // The table index doubles as the picture index, so a command's position in its table must
    // match its picture's position in the strip.
    for (int32_t i = 0; i < buttonCount; ++i)
        buttons.push_back(TBBUTTON{i, int(commandTable[i]), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0});
    if (!COXCoolToolBar::Create(parent, kToolBarWindowStyle, id))
        return FALSE;
    EnableCustomizing(TRUE);
    SetBarStyle(GetBarStyle() | kToolBarExtraBarStyle);
    EnableDocking(kDockAnySide);
    GetToolBarSize(&toolBarSize, &toolBarStyle);
    // Pictures are 20 pixels in the classic style whatever the size; otherwise 32 for large and 26
    // for the rest.
    imageSize = toolBarSize == 2 ? 32 : 26;
    if (toolBarStyle == kClassicToolBarStyleId) {
        imageSize = 20;
        LoadBitmapStrip(ResourceLibraryHandle, UINT(bitmapId));
    }
    if (toolBarStyle == kTrueColourToolBarStyleId) {
        for (HIMAGELIST& list : imageLists)
            list = ImageList_Create(imageSize, imageSize, ILC_COLOR24, buttonCount, buttonCount);
        // Only the medium size has its pictures.
        if (toolBarSize == 1)
            for (int i = 0; i < 3; ++i)
                if (HBITMAP strip = LoadStrip(bitmapId + i)) {
                    // ImageList_Add copies the pixels, so the strip can be deleted at once.
                    ImageList_Add(imageLists[i], strip, nullptr);
                    DeleteObject(strip);
                }
        SetImageLists(imageLists[0], imageLists[1], imageLists[2]);
    }
    SetButtonRecords(buttons.data(), int(buttons.size()));
    shown = (GetStyle() & WS_VISIBLE) != 0;
    if (keepsPlace) {
        // Until the settings say otherwise, the bar's own side and shown state.
        SetBarStyle((GetBarStyle() & ~CBRS_ALIGN_ANY) | defaultSide);
        if (!defaultShown)
            ShowWindow(SW_HIDE);
    }
    RestoreToolBarState();
    SetCustomizeButtons(buttons.data(), int(buttons.size()));
    // A button is 7 pixels wider and 6 higher than its picture: 26 gives 33 by 32, the classic 20
    // gives 27 by 26.
    SetSizes(SIZE{imageSize + 7, imageSize + 6}, SIZE{imageSize, imageSize});
    AutoSize();
    RecalcButtonSizes();
    char caption[128] = {};
    LoadStringA(ResourceLibraryHandle, UINT(captionId), caption, sizeof caption);
    SetWindowText(caption);
    return TRUE;
}

// Sends a message only when the button under the mouse changes, so moving about within one button
// leaves the status line alone. An index of -1 stands for no button and brings back the idle
// prompt.
void SCToolBar::ShowButtonPrompt(int index)
{
    if (index == promptButton)
        return;
    promptButton = index;
    HWND frame = ::GetParent(m_hWnd);
    if (frame)
        ::SendMessageA(frame, kSetMessageString, index >= 0 ? WPARAM(GetItemID(index)) : kIdlePrompt, 0);
}

// Has to be called before CreateToolBar, as the palettes' constructors do, for the defaults are
// applied there. A side that is not a single edge becomes the top.
void SCToolBar::KeepPlace(DWORD side, bool shown)
{
    keepsPlace = true;
    defaultSide = IsSide(side) ? side : CBRS_ALIGN_TOP;
    defaultShown = shown;
}

// Reduces the align bits to one side. If several are set the first match wins in the order bottom,
// left, right; none of these means top.
DWORD SCToolBar::GetDockSide() const
{
    const DWORD side = GetBarStyle() & CBRS_ALIGN_ANY;
    if (side & CBRS_ALIGN_BOTTOM)
        return CBRS_ALIGN_BOTTOM;
    if (side & CBRS_ALIGN_LEFT)
        return CBRS_ALIGN_LEFT;
    if (side & CBRS_ALIGN_RIGHT)
        return CBRS_ALIGN_RIGHT;
    return CBRS_ALIGN_TOP;
}

// An invalid or unchanged side returns early, which spares a layout pass. Otherwise only the align
// bits of the style are replaced, and the frame must lay its bars out anew for the bar to move.
void SCToolBar::SetDockSide(DWORD side)
{
    if (!IsSide(side) || side == GetDockSide())
        return;
    SetBarStyle((GetBarStyle() & ~CBRS_ALIGN_ANY) | side);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    if (m_hWnd)
        Invalidate();
}

// Compares the distances to the four edges: in an area of 800 by 600 the point (100, 40) is 100,
// 700, 40 and 560 away, so the top wins. A point outside has a negative distance to the edge it
// crossed, which makes that edge the nearest. On a tie the order is left, right, top, bottom.
DWORD SCToolBar::NearestSide(const RECT& area, POINT point)
{
    const LONG toLeft = point.x - area.left, toRight = area.right - point.x;
    const LONG toTop = point.y - area.top, toBottom = area.bottom - point.y;
    const LONG nearest = std::min(std::min(toLeft, toRight), std::min(toTop, toBottom));
    if (nearest == toLeft)
        return CBRS_ALIGN_LEFT;
    if (nearest == toRight)
        return CBRS_ALIGN_RIGHT;
    if (nearest == toTop)
        return CBRS_ALIGN_TOP;
    return CBRS_ALIGN_BOTTOM;
}

void SCToolBar::EndPlaceDrag(POINT client)
{
    // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED
    // straight back to WindowProc.
    draggingPlace = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    HWND frame = ::GetParent(m_hWnd);
    if (!frame)
        return;
    // Let go near an edge of the frame, the bar moves there.
    POINT at = client;
    ::ClientToScreen(m_hWnd, &at);
    ::ScreenToClient(frame, &at);
    RECT area{};
    ::GetClientRect(frame, &area);
    const DWORD side = NearestSide(area, at);
    // A drop nearest to the side the bar already has changes nothing and saves nothing.
    if (side == GetDockSide())
        return;
    SetDockSide(side);
    SaveToolBarState();
}

// Right and bottom edges do not count as inside, so buttons that share an edge do not both claim a
// point on it. -1 means that the point is on no button.
int SCToolBar::HitTestButton(POINT point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        RECT r{};
        GetItemRect(i, &r);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

bool SCToolBar::CustomizeToolBar()
{
    if (GetCount() < 2)
        return false;
    ToolBarCustomizing = true;
    Customize();
    ToolBarCustomizing = false;
    return true;
}

// Does nothing without a registry subkey. The side and shown state are written only for a bar that
// keeps a place, and only while its window exists.
void SCToolBar::SaveToolBarState()
{
    if (registrySubkey.empty())
        return;
    SaveState(registryRoot, registrySubkey.c_str(), valueName.c_str());
    if (keepsPlace && m_hWnd) {
        WriteDword(registryRoot, registrySubkey, valueName + kPlaceSuffix, GetDockSide());
        WriteDword(registryRoot, registrySubkey, valueName + kShownSuffix, shown ? 1 : 0);
    }
}

// The subkey has to be set before the window is created for CreateToolBar to find the saved
// layout.
void SCToolBar::RestoreToolBarState()
{
    if (registrySubkey.empty())
        return;
    RestoreState(registryRoot, registrySubkey.c_str(), valueName.c_str());
    if (!keepsPlace || !m_hWnd)
        return;
    // A side or shown value that is damaged leaves the bar as it is.
    DWORD side = 0, shown = 0;
    if (ReadDword(registryRoot, registrySubkey, valueName + kPlaceSuffix, &side) && IsSide(side))
        SetDockSide(side);
    // The local `shown` hides the member of that name; the member follows through WM_SHOWWINDOW
    // when ShowWindow changes the visibility.
    if (ReadDword(registryRoot, registrySubkey, valueName + kShownSuffix, &shown) && shown <= 1) {
        const bool visible = (GetStyle() & WS_VISIBLE) != 0;
        if (visible != (shown == 1)) {
            // SW_SHOWNA shows the bar without activating it, so the focus stays where it was.
            ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
            if (CFrameWnd* frame = GetDockingFrame())
                frame->RecalcLayout();
        }
    }
}

void SCToolBar::RecalcButtonSizes()
{
    SetSizes(GetButtonSize(), SIZE{imageSize, imageSize});
    AutoSize();
}

// Selects the button's tool and then looks up the tool that is current, so the double click goes
// to whatever the selection left active. It is passed on only if that tool allows input; the
// answer is true for a hit on a button either way.
bool SCToolBar::ToolPaletteOnDoubleClick(POINT point)
{
    const int index = HitTestButton(point);
    if (index < 0)
        return false;
    SelectToolByID(int32_t(GetItemID(index)));
    if (StavioTool* tool = ToolTable::FindTool(GetCurrentToolID()))
        if (tool->IsInputAllowed(false, false))
            tool->OnToolButtonDoubleClick(0, bitmapId);
    return true;
}

// A miss, a command that is no registered tool or the lack of a score view leaves the message to
// default handling. Otherwise the tool is selected and asked for its menu at the button's lower
// left corner, one pixel below it, in screen coordinates. The answer is 1 when the tool took it.
LRESULT SCToolBar::ToolPaletteOnContextMenu(POINT screenPoint)
{
    POINT client = screenPoint;
    ::ScreenToClient(m_hWnd, &client);
    const int index = HitTestButton(client);
    const int32_t command = index >= 0 ? int32_t(GetItemID(index)) : 0;
    if (index < 0 || !IsToolRegistered(command) || !ScoreViewActive())
        return DefWindowProc(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                             MAKELPARAM(screenPoint.x, screenPoint.y));
    SelectToolByID(command);
    RECT r{};
    GetItemRect(index, &r);
    POINT corner{r.left, r.bottom + 1};
    ::ClientToScreen(m_hWnd, &corner);
    StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
    return tool && tool->SendPaletteContextMenu(int32_t(MAKELPARAM(corner.x, corner.y))) ? 1 : 0;
}

BOOL SCToolBar::OnQueryInsert(int)
{
    return ToolBarCustomizing ? TRUE : FALSE;
}

BOOL SCToolBar::OnQueryDelete(int)
{
    return ToolBarCustomizing ? TRUE : FALSE;
}

BOOL SCToolBar::OnGetButtonInfo(NMTOOLBARA* info)
{
    // FALSE for an index past the table tells the customise dialog that there are no more buttons.
    if (!info || info->iItem < 0 || info->iItem >= buttonCount || size_t(info->iItem) >= buttons.size())
        return FALSE;
    info->tbButton = buttons[size_t(info->iItem)];
    char text[512] = {};
    if (LoadStringA(ResourceLibraryHandle, UINT(buttons[size_t(info->iItem)].idCommand), text, sizeof text) <= 0)
        std::strcpy(text, kErrorText);
    // A command text holds its status-bar prompt before a new line.
    const char* shown = text;
    // "Opens a file", a new line and "Open" give "Open"; a text without a new line is shown whole.
    if (const char* newline = std::strchr(text, '\n'))
        shown = newline + 1;
    if (info->pszText && info->cchText > 0) {
        // strncpy writes no closing zero when the text fills the buffer, so the last character is
        // set by hand.
        std::strncpy(info->pszText, shown, size_t(info->cchText - 1));
        info->pszText[info->cchText - 1] = 0;
    }
    return TRUE;
}

void SCToolBar::OnToolbarChange()
{
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
}

void SCToolBar::OnCustomizeHelp()
{
    // Posted and not sent, so this handler returns before the main window deals with the help.
    if (MainWindowHandle)
        PostMessageA(MainWindowHandle, kHelpMessage, 0, kCustomizeHelpId);
}

void SCToolBar::OnEndAdjust()
{
    SaveToolBarState();
}

// Goes back to the layout last saved, and to the saved place where the bar keeps one.
BOOL SCToolBar::OnReset()
{
    RestoreToolBarState();
    return TRUE;
}

LRESULT SCToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Client coordinates for the mouse messages below. WM_CONTEXTMENU carries screen coordinates
    // instead, which its handler converts.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        // A tracking request ends with the WM_MOUSELEAVE it yields, so the flag is cleared there
        // and the next move asks again.
        if (!trackingLeave) {
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        if (!draggingPlace)
            ShowButtonPrompt(HitTestButton(point));
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        trackingLeave = false;
        ShowButtonPrompt(-1);
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // Beside the buttons the bar itself is taken: let go near another
        // edge of the frame, it stands there.
        if (keepsPlace && HitTestButton(point) < 0) {
            // The capture brings the button's release here even when it happens outside the bar.
            draggingPlace = true;
            ::SetCapture(m_hWnd);
            return 0;
        }
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (draggingPlace) {
            EndPlaceDrag(point);
            return 0;
        }
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag without moving the bar.
        draggingPlace = false;
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_SHOWWINDOW:
        shown = wParam != FALSE;
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        ToolPaletteOnDoubleClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    case WM_CONTEXTMENU:
        return ToolPaletteOnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_RBUTTONDOWN:
        return 0;  // no customise menu of the toolbox
    case WM_DESTROY:
        // Has to run before the base class handles the message, while the window and its buttons
        // still exist.
        SaveToolBarState();
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    default:
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    }
}

// ---- The members -------------------------------------------------------------

namespace {

// The simple-entry palettes: the eraser, the common durations, dot,
// accidentals, tie and tuplet first; then the rest of the family, so that
// every simple-entry tool has its button.
constexpr UINT kSimpleCommands[] = {33100, 33103, 33104, 33105, 33106, 33107, 33108, 33111, 33112, 33113,
                                    33114, 33117, 33118, 33102, 33109, 33110, 33101, 33115, 33116, 33119};
constexpr UINT kSimpleRestsCommands[] = {33121, 33122, 33123, 33124, 33125, 33126, 33120, 33127, 33128};
constexpr UINT kSmartCommands[] = {33200};
constexpr UINT kSpecialCommands[] = {33300, 33301, 33302, 33303, 33304, 33305, 33306, 33307, 33308,
                                     33309, 33310, 33311, 33312, 33313, 33314, 33315, 33316, 33317};
// Every tool that can be current, grouped: looking and choosing, note
// entry, the staff and its measures, the markings, the page.
constexpr UINT kMainCommands[] = {33000, 33060, 33061, 33006, 33007, 33008, 33009, 33071, 33070,
                                  33001, 33005, 33002, 33003, 33004, 33013, 33010, 33011, 33012,
                                  33014, 33015, 33016, 33076, 33073, 33075, 33018, 33019};
// The tables may overlap: 33060 and 33061 also stand in kMainCommands, so one command can have
// buttons on several bars.
constexpr UINT kNavigationCommands[] = {33060, 33061};
constexpr UINT kAdvancedCommands[] = {33070, 33071, 33072, 33073, 33074, 33075, 33076};
constexpr UINT kFileMenuCommands[] = {10003, 10028, 10621, 11901};
constexpr UINT kEditMenuCommands[] = {10504, 10505, 10507, 10501, 10502};
constexpr UINT kOptionsMenuCommands[] = {11753, 11752};
constexpr UINT kViewMenuCommands[] = {10602, 10601, 10632};
constexpr UINT kLayoutCommands[] = {10630, 10631, 10629, 10702, 10517, 10703, 10518, 10512, 35020, 34019};
constexpr UINT kViewPercentCommands[] = {10623, 10622, 10621, 10620, 10637, 10624, 10625, 10626};
constexpr UINT kMidiMenuCommands[] = {35289};
constexpr UINT kHelpMenuCommands[] = {11901};

}  // namespace

// For bars that add nothing of their own: the macro writes the constructor, with the count taken
// from the table, and a Create that forwards to SCToolBar.
#define STV_TOOLBAR_MEMBER(name, stem, commands, bitmap, caption)                                    \
    name::name() : SCToolBar(stem, commands, int32_t(std::size(commands)), bitmap, caption) {}     \
    BOOL name::Create(CWnd* parent, DWORD style, UINT id) { return SCToolBar::Create(parent, style, id); }

STV_TOOLBAR_MEMBER(SCSmartShapesPalette, "Smart", kSmartCommands, 1615, 7072)
STV_TOOLBAR_MEMBER(SCSpecialToolsPalette, "Special", kSpecialCommands, 1611, 7073)
STV_TOOLBAR_MEMBER(SCNavigationToolPalette, "Nav", kNavigationCommands, 1627, 7075)
STV_TOOLBAR_MEMBER(SCAdvancedToolPalette, "AdvancedTools", kAdvancedCommands, 1635, 7076)
STV_TOOLBAR_MEMBER(SCEditMenuToolbar, "EditMenu", kEditMenuCommands, 1715, 7079)
STV_TOOLBAR_MEMBER(SCOptionsMenuToolbar, "OptionsMenu", kOptionsMenuCommands, 1723, 7081)
STV_TOOLBAR_MEMBER(SCViewMenuToolbar, "ViewMenu", kViewMenuCommands, 1719, 7085)
STV_TOOLBAR_MEMBER(SCLayoutToolbar, "LayoutTools", kLayoutCommands, 1711, 7086)
STV_TOOLBAR_MEMBER(SCViewPercentToolbar, "ViewPercent", kViewPercentCommands, 1707, 7087)
STV_TOOLBAR_MEMBER(SCMidiMenuToolbar, "MidiMenu", kMidiMenuCommands, 1727, 7101)
STV_TOOLBAR_MEMBER(SCHelpMenuToolbar, "HelpMenu", kHelpMenuCommands, 1731, 7100)
#undef STV_TOOLBAR_MEMBER

namespace {

constexpr int32_t kSimpleEntryTool = STID_SimpleEntry;

// A double click on a simple-entry palette: simple entry becomes the tool
// when another one was current, and the button's command becomes the only
// simple-entry choice.
bool SimplePaletteDoubleClick(SCToolBar& bar, POINT point)
{
    // The tool changes before the hit test, so a double click beside the buttons also turns to
    // simple entry, though the answer is then false.
    if (!IsSimpleEntryToolId(GetCurrentToolID()))
        SelectToolByID(kSimpleEntryTool);
    const int index = bar.HitTestButton(point);
    if (index < 0)
        return false;
    // The service may be unset; a hit on a button still answers true.
    if (const auto choose = GetToolManagerServices().selectSimpleSubTool)
        choose(int32_t(bar.GetItemID(index)), true, false, true, true);
    return true;
}

// The context menu on a simple-entry palette chooses the button's command
// first (switching to simple entry when another tool was current); the
// shared handling then opens the tool's palette menu.
void SimplePaletteContextChoice(SCToolBar& bar, POINT screenPoint)
{
    POINT client = screenPoint;
    ::ScreenToClient(bar.GetSafeHwnd(), &client);
    const int index = bar.HitTestButton(client);
    // Without a hit or a score view nothing is chosen here; the shared handling then makes the
    // same tests and falls back to the default.
    if (index < 0 || !ScoreViewActive())
        return;
    if (const auto choose = GetToolManagerServices().selectSimpleSubTool)
        choose(int32_t(bar.GetItemID(index)), false, !IsSimpleEntryToolId(GetCurrentToolID()), true, true);
}

// Where the palettes stand until the user moves them: the main palette in
// two columns along the left edge, the simple-entry palettes along the top,
// hidden until simple entry shows them.
constexpr int kMainPaletteColumns = 2;

}  // namespace

SCSimpleToolPalette::SCSimpleToolPalette()
    : SCToolBar("Simple", kSimpleCommands, int32_t(std::size(kSimpleCommands)), 1607, 7071)
{
    KeepPlace(CBRS_ALIGN_TOP, false);
}

BOOL SCSimpleToolPalette::Create(CWnd* parent, DWORD style, UINT id)
{
    return SCToolBar::Create(parent, style, id);
}

bool SCSimpleToolPalette::ToolPaletteOnDoubleClick(POINT point)
{
    return SimplePaletteDoubleClick(*this, point);
}

LRESULT SCSimpleToolPalette::ToolPaletteOnContextMenu(POINT screenPoint)
{
    SimplePaletteContextChoice(*this, screenPoint);
    return SCToolBar::ToolPaletteOnContextMenu(screenPoint);
}

SCSimpleRestsToolPalette::SCSimpleRestsToolPalette()
    : SCToolBar("SimpleRests", kSimpleRestsCommands, int32_t(std::size(kSimpleRestsCommands)), 1619, 7074)
{
    KeepPlace(CBRS_ALIGN_TOP, false);
}

BOOL SCSimpleRestsToolPalette::Create(CWnd* parent, DWORD style, UINT id)
{
    return SCToolBar::Create(parent, style, id);
}

bool SCSimpleRestsToolPalette::ToolPaletteOnDoubleClick(POINT point)
{
    return SimplePaletteDoubleClick(*this, point);
}

LRESULT SCSimpleRestsToolPalette::ToolPaletteOnContextMenu(POINT screenPoint)
{
    SimplePaletteContextChoice(*this, screenPoint);
    return SCToolBar::ToolPaletteOnContextMenu(screenPoint);
}

SCMainToolPalette::SCMainToolPalette()
    : SCToolBar("Main", kMainCommands, int32_t(std::size(kMainCommands)), 1603, 7070)
{
    KeepPlace(CBRS_ALIGN_LEFT, true);
    SetColumnCount(kMainPaletteColumns);
}

BOOL SCMainToolPalette::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!SCToolBar::Create(parent, style, id))
        return FALSE;
    // The switches are loaded only once the window exists, and WindowProc writes them back at
    // WM_DESTROY; a failed creation leaves them untouched.
    SCStvToolManager& switches = GetToolManager();
    switches.autoClosePalettes = GetSettingBool(kSettingAutoClosePalettes, switches.autoClosePalettes);
    switches.autoCloseSimple = GetSettingBool(kSettingAutoCloseSimple, switches.autoCloseSimple);
    switches.simpleShowRests = GetSettingBool(kSettingSimpleShowRests, switches.simpleShowRests);
    return TRUE;
}

LRESULT SCMainToolPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        const SCStvToolManager& switches = GetToolManager();
        SetSettingBool(kSettingAutoClosePalettes, switches.autoClosePalettes);
        SetSettingBool(kSettingAutoCloseSimple, switches.autoCloseSimple);
        SetSettingBool(kSettingSimpleShowRests, switches.simpleShowRests);
    }
    return SCToolBar::WindowProc(message, wParam, lParam);
}

namespace {
HBITMAP g_toolImages[kToolImageCount] = {};
}  // namespace

void LoadToolImages()
{
    int32_t size = 0, style = 0;
    GetToolBarSize(&size, &style);
    FreeToolImages();
}

void FreeToolImages()
{
    // Each handle is set to null after its deletion, so a second call finds nothing to delete.
    for (HBITMAP& image : g_toolImages) {
        if (image)
            DeleteObject(image);
        image = nullptr;
    }
}

// Null for an index outside the table or for an empty place. The bitmap still belongs to the
// table, so a caller must not delete it, and FreeToolImages ends its life.
HBITMAP GetToolImage(int index)
{
    return index >= 0 && index < kToolImageCount ? g_toolImages[index] : nullptr;
}

SCFileMenuToolbar::SCFileMenuToolbar()
    : SCToolBar("FileMenu", kFileMenuCommands, int32_t(std::size(kFileMenuCommands)), 1703, 7078)
{
}

BOOL SCFileMenuToolbar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!SCToolBar::Create(parent, style, id))
        return FALSE;
    // Both calls work on the finished bar, so they follow a successful Create. Index 0 is the
    // first button, command 10003 in the table's order.
    SetDropDownArrows(TRUE);
    SetButtonStyle(0, TBSTYLE_DROPDOWN);
    return TRUE;
}

