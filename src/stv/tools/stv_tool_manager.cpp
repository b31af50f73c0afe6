/*
 * Keeps track of which editing mode is current and leads command ids to it. Commands and their
 * user-interface updates enter through OnCmdMsg, which sorts them by id: tool buttons change the
 * mode, other ids go to the current tool or to the tool that owns their menu range. The state is a
 * main tool id and a remembered sub-tool for each of three families; GetCurrentTool folds them
 * into the one id by which ToolTable finds the tool object. Because that lookup reads the live
 * state, a switch deactivates first, then stores the new id and then activates. Tool procedures
 * are kept apart from this in a table by index, which CallToolProc reads.
 */
#include "stv/tools/stv_tool_manager.h"

#include <algorithm>
#include <iterator>

#include "mfc/afxwin.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_table.h"
#include "velmar/graphics/element_color.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// Hooks into the user interface. Each use below tests its pointer first, so a hook may be left
// null.
ToolManagerServices theServices;
// Not owned. The destructor of the installed manager clears it, and GetToolManager then falls back
// on its own static manager.
SCStvToolManager* installedManager = nullptr;

bool ScoreViewActive()
{
    return GetMusicWindowItem(kMusicViewItem) != nullptr;
}

void ShowPrompt(int32_t toolId)
{
    if (theServices.showPrompt)
        theServices.showPrompt(toolId);
}

void ShowBar(int32_t bar, bool show)
{
    if (theServices.showBar)
        theServices.showBar(bar, show);
}

// Commands the current tool is offered first; unhandled ones route on.
constexpr int32_t kToolFirstCommands[] = {
    10504, 10505, 10506, 10507, 12106, 12120, 12122, 34026, 34027, 34028, 35424, 35426, 35428, 35429, 35430,
    53104, 53180, 53181, 53182, 58515, 58516, 62001, 62042, 62043, 62044, 62045, 62046, 62047, 62048, 62049,
    62050, 62051, 62052, 62053, 62054, 62060, 62066, 62067, 62068, 62069, 62073, 62077, 64602, 64603, 64604,
    64605, 64607, 64608, 64609, 64610, 64611, 64613, 64614, 64615, 64616, 64617, 64618, 64620, 64621,
};

// Command-UI updates answered by IsEditCommandEnabled.
constexpr int32_t kEditCommands[] = {10504, 10505, 10506, 10507, 10515, 10519, 35424, 58515, 58516};

// Command-UI updates answered by IsToolCommandEnabled.
constexpr int32_t kToolCommands[] = {
    12106, 12120, 12122, 35426, 35428, 35429, 35430, 53104, 53180, 53181, 53182, 62001, 62042, 62043, 62044,
    62045, 62046, 62047, 62048, 62049, 62050, 62051, 62052, 62053, 62054, 62060, 62066, 62067, 62068, 62069,
    64602, 64603, 64604, 64605, 64607, 64608, 64609, 64610, 64611, 64613, 64614, 64615, 64616, 64617, 64618,
    64620, 64621, 65004, 65005, 65060, 65070,
};

template <size_t N>
bool Contains(const int32_t (&list)[N], int32_t id)
{
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// The owner tool of a tool-menu command; 0 for none, -1 for the range whose
// handlers do nothing.
int32_t ToolMenuOwner(int32_t id)
{
    struct Range {
        int32_t first, last, owner;
    };
    // Both ends of a range are inclusive and no two ranges overlap, so their order does not
    // matter. For example 29610 belongs to STID_Text and 29760 to STID_Repeat, while 30001 lies
    // past the last range and gives 0.
    static constexpr Range kRanges[] = {
        {16500, 16999, STID_Mirror},   {17000, 17999, STID_RapidEntry},    {18000, 18999, STID_Lyric},
        {19000, 19999, STID_PageLayout}, {20000, 20999, STID_Capturio},    {21000, 21999, -1},
        {22000, 22999, STID_Capturio}, {23000, 23999, STID_Chord},         {24000, 24999, STID_SmartShapes},
        {25000, 25999, STID_NoteMover}, {26000, 26999, STID_Expression},   {27000, 27999, STID_SimpleEntry},
        {28000, 28999, STID_Staff},    {29000, 29499, STID_SpecialTools},  {29500, 29599, STID_Graphics},
        {29600, 29749, STID_Text},     {29750, 29799, STID_Repeat},        {29800, 30000, STID_Measure},
    };
    for (const Range& r : kRanges)
        if (id >= r.first && id <= r.last)
            return r.owner;
    return 0;
}

bool IsMainToolButton(int32_t id)
{
    // 33050 is left out although ToolIndexFromId gives it an index; as a command it is not treated
    // as a tool button.
    return (id >= 33000 && id <= 33019) || (id >= 33070 && id <= 33076) || (id >= 33060 && id <= 33061);
}

std::string ToolString(int32_t id)
{
    // A text longer than 255 characters is cut to fit; a missing resource gives an empty string.
    char text[256] = {};
    if (LoadStringA(AfxGetResourceHandle(), UINT(id), text, int(sizeof text)) <= 0)
        return std::string();
    return text;
}

}  // namespace

void SetToolManagerServices(const ToolManagerServices& services)
{
    theServices = services;
}

const ToolManagerServices& GetToolManagerServices()
{
    return theServices;
}

SCStvToolManager::SCStvToolManager()
{
    // The procedure-based tools register their procedures as their parts of
    // the program come (RegisterToolProc); the tools that override their
    // operations (33005, 33002, 33073, 33011, 33013, 33000) have none.
    if (CWinApp* app = AfxGetApp()) {
        // The last argument is the sub-tool used when the profile has no entry yet. Without an
        // application object the members keep their initial values.
        smartShapeSubTool = int32_t(app->GetProfileInt(kToolProfileSection, kToolProfileSmartShape, 33200));
        specialSubTool = int32_t(app->GetProfileInt(kToolProfileSection, kToolProfileSpecial, 33300));
        simpleSubTool = int32_t(app->GetProfileInt(kToolProfileSection, kToolProfileSimple, 33106));
    }
}

SCStvToolManager::~SCStvToolManager()
{
    // Without this GetToolManager would go on handing out a destroyed object. A manager that is
    // not the installed one leaves the pointer alone.
    if (installedManager == this)
        installedManager = nullptr;
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kToolProfileSection, kToolProfileCurrent, currentToolId);
        app->WriteProfileInt(kToolProfileSection, kToolProfileSmartShape, smartShapeSubTool);
        app->WriteProfileInt(kToolProfileSection, kToolProfileSpecial, specialSubTool);
        app->WriteProfileInt(kToolProfileSection, kToolProfileSimple, simpleSubTool);
    }
}

void SCStvToolManager::SetEnabled(bool enable)
{
    enabled = enable;
    // An explicit call cancels the pending automatic enabling. After SetEnabled(false) the flag is
    // false, so UpdateToolButton does not turn the tools on again when it finds a score view.
    disabledWithoutView = false;
    ShowPrompt(currentToolId);
}

int32_t SCStvToolManager::GetCurrentTool() const
{
    // With STID_SmartShapes current and 33205 remembered the result is 33205; with a remembered 0
    // it is the main id itself. A sub-tool stays remembered while another main tool is current.
    if (currentToolId == STID_SimpleEntry && simpleSubTool)
        return simpleSubTool;
    if (currentToolId == STID_SmartShapes && smartShapeSubTool)
        return smartShapeSubTool;
    if (currentToolId == STID_SpecialTools && specialSubTool)
        return specialSubTool;
    return currentToolId;
}

StavioTool* SCStvToolManager::ResolvedTool() const
{
    // The callers use the result without a null test: they count on ToolTable answering with a
    // tool object, its null tool included.
    return ToolTable::FindTool(GetCurrentTool());
}

// Makes a main tool current and brings up its palettes. It does not ask whether tools are enabled
// or available; SetCurrentTool does that before it calls here. True also when the tool was current
// already.
bool SCStvToolManager::SwitchTool(int32_t toolId)
{
    // These two never become current: their procedures get the messages
    // addressed to their items by the items' owner tool id.
    if (toolId == STID_Graphics || toolId == STID_Ossia)
        return false;
    if (toolId != currentToolId) {
        // While the suspended flag is set, as around a temporary tool, the palettes stay open.
        if (autoClosePalettes && !suspended && currentToolId == STID_SmartShapes)
            ShowBar(kSmartShapePaletteBar, false);
        if (autoCloseSimple && !suspended && currentToolId == STID_SimpleEntry) {
            ShowBar(kSimpleEntryPaletteBar, false);
            ShowBar(kSimpleRestPaletteBar, false);
        }
        // ResolvedTool reads currentToolId, so the first call finds the old tool and the second
        // the new one. The order also matters to the input check, which takes a new tool as the
        // activated one only when none is.
        ResolvedTool()->SendDeactivate(kActivateToolChange);
        currentToolId = toolId;
        ResolvedTool()->SendActivate(kActivateToolChange);
    }
    // Runs for an unchanged tool too, so choosing it again brings back a palette that was closed.
    if (currentToolId == STID_SmartShapes) {
        ShowBar(kSmartShapePaletteBar, true);
    } else if (currentToolId == STID_SimpleEntry) {
        ShowBar(kSimpleEntryPaletteBar, true);
        if (simpleShowRests)
            ShowBar(kSimpleRestPaletteBar, true);
    } else if (currentToolId == STID_KeySignature && theServices.startKeySignatureTool) {
        theServices.startKeySignatureTool();
    }
    ShowPrompt(toolId);
    return true;
}

// Accepts main tools and the sub-tools of Simple Entry and Smart Shapes. False means that nothing
// was switched: either the id was refused or that tool is current already, so callers cannot take
// false for an error.
bool SCStvToolManager::SetCurrentTool(int32_t toolId)
{
    // An id with an index but no tool (33050) would make the null tool
    // current: refused like an id without index.
    if (!IsToolAvailable(toolId) || !enabled || ToolIndexFromId(toolId) < 0 || !ScoreViewActive() ||
        ToolTable::FindTool(toolId) == ToolTable::GetNullTool())
        return false;
    // A sub-tool id is never stored as currentToolId; its parent becomes current and the id goes
    // into the parent's sub-tool member. 33205, for example, makes STID_SmartShapes current.
    const int32_t parent = ParentToolOf(toolId);
    if (parent == STID_SimpleEntry) {
        if (currentToolId == STID_SimpleEntry && simpleSubTool == toolId)
            return false;
        const bool result = SwitchTool(STID_SimpleEntry);
        simpleSubTool = toolId;
        return result;
    }
    if (parent == STID_SmartShapes) {
        if (currentToolId == STID_SmartShapes && smartShapeSubTool == toolId)
            return false;
        const bool result = SwitchTool(STID_SmartShapes);
        smartShapeSubTool = toolId;
        return result;
    }
    if (toolId == currentToolId)
        return false;
    return SwitchTool(toolId);
}

ToolProc SCStvToolManager::GetToolProc(int32_t toolId) const
{
    const int32_t index = ToolIndexFromId(toolId);
    // Null stands for an id without index as well as for an index whose entry is null;
    // CallToolProc answers false for both, which means not handled.
    return index < 0 ? nullptr : procs[index];
}

bool SCStvToolManager::RegisterToolProc(int32_t toolId, ToolProc proc)
{
    const int32_t index = ToolIndexFromId(toolId);
    if (index < 0)
        return false;
    // Replaces whatever was registered for the id before.
    procs[index] = proc;
    return true;
}

bool SCStvToolManager::CallToolProc(int32_t toolId, int32_t message, LPARAM data) const
{
    const ToolProc proc = GetToolProc(toolId);
    return proc && proc(message, data);
}

// Packs the scattered id ranges into indices 0 to 77, which index procs. The 33070 range comes
// before the 33060 range: 33073 gives 24 and 33061 gives 29. A new range has to be added here and
// in ToolIdFromIndex alike, and procs must have room for it.
int32_t SCStvToolManager::ToolIndexFromId(int32_t id)
{
    if (id >= 33000 && id <= 33019)
        return id - 33000;
    if (id == 33050)
        return 20;
    if (id >= 33070 && id <= 33076)
        return id - 33070 + 21;
    if (id >= 33060 && id <= 33061)
        return id - 33060 + 28;
    if (id >= 33100 && id <= 33128)
        return id - 33100 + 30;
    if (id >= 33200 && id <= 33218)
        return id - 33200 + 59;
    return -1;
}

// The inverse of ToolIndexFromId: 69 gives 33200 + 69 - 59 = 33210, which maps back to 69. An
// index outside 0 to 77 gives 0, which is no tool id.
int32_t SCStvToolManager::ToolIdFromIndex(int32_t index)
{
    if (index >= 0 && index <= 19)
        return 33000 + index;
    if (index == 20)
        return 33050;
    if (index >= 21 && index <= 27)
        return 33070 + index - 21;
    if (index >= 28 && index <= 29)
        return 33060 + index - 28;
    if (index >= 30 && index <= 58)
        return 33100 + index - 30;
    if (index >= 59 && index <= 77)
        return 33200 + index - 59;
    return 0;
}

int32_t SCStvToolManager::ParentToolOf(int32_t id)
{
    if (id >= 33100 && id <= 33128)
        return STID_SimpleEntry;
    if (id >= 33200 && id <= 33218)
        return STID_SmartShapes;
    // Special sub-tools such as 33300 get no parent here. They have no index either, so
    // SetCurrentTool refuses them and they are chosen through OnSpecialToolCommand.
    return -1;
}

bool SCStvToolManager::SendToolMenuCommand(int32_t command)
{
    // The record lives only for the duration of the call, and a tool procedure receives its
    // address; a tool that needs the data later must copy it.
    const TM_MENU_DATA data(command, true);
    return ResolvedTool()->SendMenuCommand(data);
}

COLORREF SCStvToolManager::ToolButtonColor(int32_t id) const
{
    // 0 is black. It serves both when colour display is off and for tools that are not listed
    // below.
    if (!GetColorDisplay())
        return 0;
    int32_t kind = -1;
    int16_t flags = 0;
    if (IsSimpleEntryToolId(id)) {
        // Kind 6 names the layer colour by its flags, which count from 0
        // as the current layer does.
        kind = kElementColorByFlags;
        flags = GetCurrentLayer();
    } else {
        switch (id) {
        case STID_Tuplet: kind = 22; break;
        case STID_SmartShapes: kind = 12; break;
        case STID_Articulation: kind = 4; break;
        case STID_Expression: kind = 6; break;
        case STID_Repeat: kind = 10; break;
        case STID_Chord: kind = 13; break;
        case STID_Text: kind = 7; break;
        case STID_Ossia: kind = 15; break;
        default: return 0;
        }
    }
    COLORREF colour = 0;
    GetElementColor(&colour, kind, false, flags);
    return colour;
}

void SCStvToolManager::SendToolButtonClick()
{
    StavioTool* tool = ResolvedTool();
    // This operation has no sender that would run the input check, so it is run here. The high bit
    // of GetKeyState says that Ctrl is held down; the second argument is then 8, otherwise 0.
    if (tool->IsInputAllowed(false, false))
        tool->OnToolButtonClick(0, (GetKeyState(VK_CONTROL) & 0x8000) ? 8 : 0);
}

void SCStvToolManager::OnToolCommand(int32_t id)
{
    // The result is not looked at: the click goes to whatever tool is current afterwards. A press
    // on the button of the current tool thus switches nothing but still reaches the tool as a
    // click.
    SwitchTool(id);
    SendToolButtonClick();
}

void SCStvToolManager::OnSimpleToolCommand(int32_t id)
{
    if (currentToolId != STID_SimpleEntry) {
        // The switch activates the sub-tool remembered from last time. That one is deactivated
        // again before the new id is stored, so each activation is matched before the next one.
        SwitchTool(STID_SimpleEntry);
        ResolvedTool()->SendDeactivate(kActivateToolChange);
        simpleSubTool = id;
        ResolvedTool()->SendActivate(kActivateToolChange);
        if (theServices.selectSimpleSubTool)
            theServices.selectSimpleSubTool(id, false, true, true, true);
    } else if (theServices.selectSimpleSubTool) {
        // Within Simple Entry the change of sub-tool is left to the hook; simpleSubTool is not
        // written here.
        theServices.selectSimpleSubTool(id, false, false, true, true);
    }
    SendToolButtonClick();
    ShowPrompt(id);
}

void SCStvToolManager::OnSpecialToolCommand(int32_t id)
{
    // Nothing is reactivated when this very sub-tool is in use; it gets just the click. Coming
    // from another main tool, SwitchTool activates the remembered sub-tool first, and the
    // deactivation below closes that before the requested one is activated.
    if (!(currentToolId == STID_SpecialTools && specialSubTool == id)) {
        if (currentToolId != STID_SpecialTools)
            SwitchTool(STID_SpecialTools);
        ResolvedTool()->SendDeactivate(kActivateToolChange);
        specialSubTool = id;
        ResolvedTool()->SendActivate(kActivateToolChange);
    }
    SendToolButtonClick();
    ShowPrompt(id);
}

void SCStvToolManager::OnSmartShapeToolCommand(int32_t id)
{
    if (!(currentToolId == STID_SmartShapes && smartShapeSubTool == id)) {
        if (currentToolId != STID_SmartShapes)
            SwitchTool(STID_SmartShapes);
        // Same order as for the special tools: the lookup depends on smartShapeSubTool, so the old
        // sub-tool must be told before the member changes.
        ResolvedTool()->SendDeactivate(kActivateToolChange);
        smartShapeSubTool = id;
        ResolvedTool()->SendActivate(kActivateToolChange);
    }
    SendToolButtonClick();
    ShowPrompt(id);
}

bool SCStvToolManager::RouteToolMenuCommand(int32_t owner, int32_t command)
{
    // Commands of the text menu are also meant for the Lyric tool, so they do not push it out when
    // it is current.
    const bool ownerCurrent =
        currentToolId == owner || (owner == STID_Text && currentToolId == STID_Lyric);
    if (!ownerCurrent)
        SetCurrentTool(owner);
    // Goes to the tool that is current after the attempt to switch. The tool's answer is dropped
    // and true returned, so the command is not routed any further.
    SendToolMenuCommand(command);
    return true;
}

void SCStvToolManager::UpdateToolButton(CCmdUI& ui)
{
    const int32_t id = int32_t(ui.m_nID);
    ui.SetCheck(currentToolId == id ? 1 : 0);
    if (!ScoreViewActive()) {
        ui.Enable(FALSE);
        // Set only if the tools were enabled until now. Tools that were disabled explicitly are
        // therefore not enabled again when a view returns.
        if (enabled)
            disabledWithoutView = true;
        enabled = false;
        if (theServices.clearStatusText)
            theServices.clearStatusText();
        return;
    }
    // The buttons are asked again and again while the program idles: once a
    // score view is back, the tools it disabled take input again (nothing
    // else would enable them after start-up).
    if (disabledWithoutView)
        SetEnabled(true);
    ui.Enable(IsToolAvailable(id) ? TRUE : FALSE);
}

void SCStvToolManager::UpdateSimpleToolButton(CCmdUI& ui)
{
    const int32_t id = int32_t(ui.m_nID);
    ui.Enable(ScoreViewActive() && IsToolAvailable(id) ? TRUE : FALSE);
    if (currentToolId == STID_SimpleEntry)
        ui.SetCheck(theServices.isSimpleSubToolOn && theServices.isSimpleSubToolOn(id) ? 1 : 0);
}

void SCStvToolManager::UpdateSmartShapeToolButton(CCmdUI& ui)
{
    const int32_t id = int32_t(ui.m_nID);
    if (!ScoreViewActive())
        ui.Enable(FALSE);
    ui.SetCheck(currentToolId == STID_SmartShapes && smartShapeSubTool == id ? 1 : 0);
}

void SCStvToolManager::UpdateSpecialToolButton(CCmdUI& ui)
{
    const int32_t id = int32_t(ui.m_nID);
    ui.Enable(ScoreViewActive() ? TRUE : FALSE);
    ui.SetCheck(currentToolId == STID_SpecialTools && specialSubTool == id ? 1 : 0);
}

void SCStvToolManager::UpdateEditCommand(CCmdUI& ui)
{
    const int32_t id = int32_t(ui.m_nID);
    StavioTool* tool = ResolvedTool();
    ui.Enable(tool->IsEditCommandEnabled(id) ? TRUE : FALSE);
    // m_hMenu is set for menu items only; toolbar buttons get their enabled state and keep their
    // text.
    if (!ui.m_hMenu)
        return;
    int32_t text = 0;
    switch (id) {
    case 10504: text = 6000; break;
    case 10505: text = 6004; break;
    case 10506: text = 6008; break;
    // The one wording that depends on the tool: EditSelectTool has its own string, which the type
    // of the resolved tool decides.
    case 10507: text = dynamic_cast<EditSelectTool*>(tool) ? 6011 : 6010; break;
    default: return;
    }
    ui.SetText(ToolString(text).c_str());
}

void SCStvToolManager::UpdateToolCommand(CCmdUI& ui)
{
    ui.Enable(ResolvedTool()->IsToolCommandEnabled(int32_t(ui.m_nID)) ? TRUE : FALSE);
}

// Serves both kinds of call: with a ui object the state of the command is updated, without one the
// command is carried out. True ends the routing, false lets the command go on to other handlers.
bool SCStvToolManager::OnCmdMsg(UINT uid, CCmdUI* ui)
{
    const int32_t id = int32_t(uid);
    if (IsMainToolButton(id)) {
        if (ui)
            UpdateToolButton(*ui);
        else
            OnToolCommand(id);
        return true;
    }
    if (id >= 33100 && id <= 33128) {
        if (ui)
            UpdateSimpleToolButton(*ui);
        else
            OnSimpleToolCommand(id);
        return true;
    }
    if (id >= 33200 && id <= 33218) {
        if (ui)
            UpdateSmartShapeToolButton(*ui);
        else
            OnSmartShapeToolCommand(id);
        return true;
    }
    if (IsSpecialToolId(id)) {
        if (ui)
            UpdateSpecialToolButton(*ui);
        else
            OnSpecialToolCommand(id);
        return true;
    }
    if (ui) {
        // This list is wider than the one for execution: 10515 and 10519 get their state here, but
        // as commands they fall through to the final false and are carried out elsewhere.
        if (Contains(kEditCommands, id)) {
            UpdateEditCommand(*ui);
            return true;
        }
        if (Contains(kToolCommands, id)) {
            UpdateToolCommand(*ui);
            return true;
        }
        // The page-layout menu's update changes nothing: its commands stay
        // enabled. The range 21000-21999 is answered and left alone.
        const int32_t owner = ToolMenuOwner(id);
        return owner == STID_PageLayout || owner == -1;
    }
    // The tool's own answer is returned, so a command it declines routes on. No id in this list
    // lies in a menu range, so no owner is passed over by returning here.
    if (Contains(kToolFirstCommands, id))
        return SendToolMenuCommand(id);
    // For example 29610 is owned by STID_Text: that tool is made current if need be and then sent
    // the command.
    const int32_t owner = ToolMenuOwner(id);
    if (owner == -1)
        return true;
    if (owner > 0)
        return RouteToolMenuCommand(owner, id);
    return false;
}

// Tells without side effects whether OnCmdMsg would surely take the command. The ids offered to
// the current tool first are excluded, because their answer is known only once the tool has been
// asked. Owner -1 counts as handled, as it does in OnCmdMsg.
bool SCStvToolManager::HandlesCommand(UINT uid) const
{
    const int32_t id = int32_t(uid);
    if (IsMainToolButton(id) || (id >= 33100 && id <= 33128) || (id >= 33200 && id <= 33218) ||
        IsSpecialToolId(id))
        return true;
    return !Contains(kToolFirstCommands, id) && ToolMenuOwner(id) != 0;
}

SCStvToolManager& GetToolManager()
{
    if (installedManager)
        return *installedManager;
    // Built on the first call that finds no installed manager, and it then reads the remembered
    // sub-tools from the profile. Installing a manager before the first use avoids creating this
    // one.
    static SCStvToolManager manager;
    return manager;
}

void InstallToolManager(SCStvToolManager* manager)
{
    // The caller keeps ownership; null goes back to the static manager.
    installedManager = manager;
}

int32_t GetCurrentToolID()
{
    return GetToolManager().GetCurrentTool();
}

bool SelectToolByID(int32_t toolId)
{
    return GetToolManager().SetCurrentTool(toolId);
}

bool IsToolRegistered(int32_t toolId)
{
    return GetToolManager().HasToolProc(toolId);
}

extern "C" int InitCurrentTool()
{
    // Without the music window's frame no tool is activated. A result of 0 can also mean that the
    // tool declined.
    if (!GetMusicWindowItem(kMusicWindowFrameItem))
        return 0;
    return ToolTable::FindTool(GetCurrentToolID())->SendActivate(kActivateToolChange) ? 1 : 0;
}

extern "C" int ExitCurrentTool()
{
    // The counterpart of InitCurrentTool. It needs no window test of its own, since the sender's
    // input check answers false without a main frame.
    return ToolTable::FindTool(GetCurrentToolID())->SendDeactivate(kActivateToolChange) ? 1 : 0;
}

extern "C" int AdjustCurrentToolMenus()
{
    // The tool is handed a null menu here, so its OnAdjustMenus must be able to work without one.
    return ToolTable::FindTool(GetCurrentToolID())->SendAdjustMenus(nullptr) ? 1 : 0;
}
