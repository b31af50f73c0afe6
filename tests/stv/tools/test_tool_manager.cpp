// The tool manager: the current tool and the remembered sub-tools, the
// profile values, the guarded tool change, the command routing with the
// click notification, the command-UI answers and the exported hooks.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "tool_test_frame.h"
#include "velmar/graphics/element_color.h"
#include "velmar/records/layers.h"

namespace tool_manager_test {

namespace {

using tool_test_frame::Calls;
using tool_test_frame::RecordingProc;
using tool_test_frame::ToolCall;
using tool_test_frame::ToolTestFrame;

// Fixture for the manager tests. The base SetUp supplies `manager` with the text tool current, and
// this class puts recording procedures behind further tool ids, so a test can act on the manager
// and then read which tools were called, in what order and with which message.
class ToolManager : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        // The 29 simple-entry sub-tools share one recorder that reports 33100, so a trace shows
        // 33100 whichever of them was called. A test that must know the exact sub-tool reads the
        // remembered or the activated id instead.
        for (int32_t id = 33100; id <= 33128; ++id)
            manager->RegisterToolProc(id, &RecordingProc<33100>);
        manager->RegisterToolProc(STID_SimpleEntry, &RecordingProc<STID_SimpleEntry>);
        // The same sharing for the 19 smart-shape sub-tools: a call to 33205 is recorded as 33200.
        for (int32_t id = 33200; id <= 33218; ++id)
            manager->RegisterToolProc(id, &RecordingProc<33200>);
        manager->RegisterToolProc(STID_SmartShapes, &RecordingProc<STID_SmartShapes>);
        manager->RegisterToolProc(STID_HandGrabber, &RecordingProc<STID_HandGrabber>);
        manager->RegisterToolProc(STID_Tuplet, &RecordingProc<STID_Tuplet>);
        // Drops whatever was recorded during set-up, so that each trace starts with the test's own
        // first action.
        Calls().clear();
    }
    // (tool, message) of each recorded call.
    static std::vector<std::pair<int32_t, int32_t>> Trace()
    {
        // The data argument is left out here; tests that care about it read Calls() directly.
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const ToolCall& c : Calls())
            out.emplace_back(c.tool, c.message);
        return out;
    }
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
};

// The constructor reads the profile and the destructor writes it, so the values must be stored
// before the manager exists and checked after it is gone.
TEST_F(ToolManager, AFreshManagerStartsAtTheHandGrabberAndReadsTheRememberedSubTools)
{
    CWinApp app("StavioToolManagerTest");
    // The key decides where the profile calls go, so it is set before the first write.
    app.SetRegistryKey("Tessitron\\StavioToolManagerTest");
    app.WriteProfileInt(kToolProfileSection, kToolProfileCurrent, 33014);
    app.WriteProfileInt(kToolProfileSection, kToolProfileSimple, 33104);
    app.WriteProfileInt(kToolProfileSection, kToolProfileSmartShape, 33212);
    app.WriteProfileInt(kToolProfileSection, kToolProfileSpecial, 33305);
    {
        // The inner block ends the manager's life before the checks below; without it they would
        // still read the values stored above.
        SCStvToolManager fresh;
        EXPECT_EQ(fresh.GetCurrentToolID(), 33060) << "whatever Current Tool holds";
        EXPECT_FALSE(fresh.IsEnabled());
        EXPECT_EQ(fresh.GetRememberedSimpleTool(), 33104);
        EXPECT_EQ(fresh.GetRememberedSmartShapeTool(), 33212);
        EXPECT_EQ(fresh.GetRememberedSpecialTool(), 33305);
        fresh.SetCurrentToolID(33010);
        fresh.SetRememberedSmartShapeTool(33201);
    }
    // The default of 0 differs from each expected value, so an entry that was lost cannot pass.
    // The current tool and the smart shape were changed through the setters, while the other two
    // must keep what was stored.
    EXPECT_EQ(app.GetProfileInt(kToolProfileSection, kToolProfileCurrent, 0), 33010u) << "written at exit";
    EXPECT_EQ(app.GetProfileInt(kToolProfileSection, kToolProfileSmartShape, 0), 33201u);
    EXPECT_EQ(app.GetProfileInt(kToolProfileSection, kToolProfileSimple, 0), 33104u);
    EXPECT_EQ(app.GetProfileInt(kToolProfileSection, kToolProfileSpecial, 0), 33305u);
}

TEST_F(ToolManager, WithoutProfileValuesTheDefaultSubToolsAreRemembered)
{
    SCStvToolManager fresh;
    EXPECT_EQ(fresh.GetRememberedSimpleTool(), 33106);
    EXPECT_EQ(fresh.GetRememberedSmartShapeTool(), 33200);
    EXPECT_EQ(fresh.GetRememberedSpecialTool(), 33300);
}

// The manager keeps the family id and a remembered sub-tool apart. GetCurrentTool() joins them:
// family 33006 with 33106 remembered gives 33106, and a remembered 0 gives 33006.
TEST_F(ToolManager, TheResolvedCurrentToolIsTheFamilysRememberedSubTool)
{
    manager->SetCurrentToolID(33006);
    EXPECT_EQ(manager->GetCurrentTool(), 33106);
    manager->SetRememberedSimpleTool(0);
    EXPECT_EQ(manager->GetCurrentTool(), 33006) << "no remembered sub-tool: the family itself";
    manager->SetCurrentToolID(33070);
    EXPECT_EQ(manager->GetCurrentTool(), 33300);
    manager->SetCurrentToolID(33010);
    // Called without the manager, GetCurrentToolID() gives the resolved sub-tool 33200; the member
    // of the same name gives the family, here 33010.
    EXPECT_EQ(GetCurrentToolID(), 33200);
}

// Indexes run through separate id ranges laid end to end, and the cases sit at the ends of those
// ranges. 33128 is 28 past 33100, which has index 30, so its index is 58. The range from 33070
// comes before the one from 33060, so index order is not id order.
TEST_F(ToolManager, TheIndexTableAndItsInverse)
{
    const struct {
        int32_t id, index;
    } cases[] = {{33000, 0}, {33019, 19}, {33050, 20}, {33070, 21}, {33076, 27}, {33060, 28},
                 {33061, 29}, {33100, 30}, {33128, 58}, {33200, 59}, {33218, 77}};
    for (const auto& c : cases) {
        EXPECT_EQ(SCStvToolManager::ToolIndexFromId(c.id), c.index) << c.id;
        EXPECT_EQ(SCStvToolManager::ToolIdFromIndex(c.index), c.id) << c.index;
    }
    // These ids lie just outside the ranges, as 33020 after 33019 and 33049 before 33050, or have
    // no range at all, as the special sub-tool 33300 and 0.
    for (int32_t id : {33020, 33049, 33062, 33300, 0})
        EXPECT_EQ(SCStvToolManager::ToolIndexFromId(id), -1) << id;
    // 78 is one past the last index, 77. The two directions fail differently: an unknown id gives
    // -1, an unknown index gives 0.
    EXPECT_EQ(SCStvToolManager::ToolIdFromIndex(78), 0);
    EXPECT_EQ(SCStvToolManager::ParentToolOf(33128), 33006);
    EXPECT_EQ(SCStvToolManager::ParentToolOf(33218), 33010);
    // A family has no parent here and gives -1. ParentToolIdOf(), a separate function, answers
    // 33006 for the same id.
    EXPECT_EQ(SCStvToolManager::ParentToolOf(33006), -1);
    EXPECT_FALSE(manager->CallToolProc(33300, 24, 0)) << "no index, no procedure";
    EXPECT_FALSE(manager->CallToolProc(33014, 24, 0)) << "an index but no procedure";
}

// The order inside a family change matters: the old tool gets message 12, the sub-tool remembered
// so far gets 13, and only then is the requested one remembered. So asking for 33106 while 33104
// is remembered activates 33104 and leaves 33106 remembered.
TEST_F(ToolManager, SetCurrentToolToAnotherFamilyActivatesTheOldRememberedSubToolThenRemembersTheNewOne)
{
    manager->SetCurrentToolID(33010);
    // The activated tool is set by hand because the plain setters send no messages; the trace
    // below holds nothing from them.
    TheToolDispatchState.activatedToolId = 33200;
    manager->SetRememberedSimpleTool(33104);
    EXPECT_TRUE(manager->SetCurrentTool(33106));
    EXPECT_EQ(Trace(), (Pairs{{33200, 12}, {33100, 13}})) << "33200 off, then the remembered 33104 on";
    // The trace can only say 33100 for any simple-entry sub-tool, so this id is what shows that
    // 33104 was the one activated.
    EXPECT_EQ(TheToolDispatchState.activatedToolId, 33104);
    EXPECT_EQ(manager->GetCurrentToolID(), 33006);
    EXPECT_EQ(manager->GetRememberedSimpleTool(), 33106);
    Calls().clear();
    EXPECT_FALSE(manager->SetCurrentTool(33106)) << "the same sub-tool again changes nothing";
    // Within the current family only the remembered sub-tool changes. The result is still true, so
    // true does not mean that a procedure was called.
    EXPECT_TRUE(manager->SetCurrentTool(33105)) << "another sub-tool of the current family";
    EXPECT_TRUE(Calls().empty()) << "no activation at all";
    EXPECT_EQ(manager->GetRememberedSimpleTool(), 33105);
}

// Each condition is set alone and undone before the next, so that a refusal can have only the
// cause being tested.
TEST_F(ToolManager, SetCurrentToolRefusals)
{
    EXPECT_FALSE(manager->SetCurrentTool(33300)) << "a special sub-tool has no index";
    EXPECT_FALSE(manager->SetCurrentTool(33050)) << "an index but no tool";
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Text);
    EXPECT_FALSE(manager->SetCurrentTool(STID_Text)) << "already current";
    EXPECT_FALSE(manager->SetCurrentTool(STID_Graphics));
    EXPECT_FALSE(manager->SetCurrentTool(STID_Ossia));
    SetNoteEntryLockSource([] { return true; });
    EXPECT_FALSE(manager->SetCurrentTool(33006));
    // The lock source outlives the manager's call, so it is taken out here; otherwise it would
    // still be in force for the checks and tests that follow.
    SetNoteEntryLockSource(nullptr);
    manager->SetEnabled(false);
    EXPECT_FALSE(manager->SetCurrentTool(STID_Chord));
    manager->SetEnabled(true);
    SetCurrentMusicWindow(nullptr, nullptr);
    EXPECT_FALSE(manager->SetCurrentTool(STID_Chord)) << "no score view";
    // A refusal is decided before anything is sent: the text tool was never deactivated on the way
    // to a failed change.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Text);
}

// SwitchTool() keeps the same two tools out as SetCurrentTool() does, again without a message to
// the tool being left.
TEST_F(ToolManager, SwitchToolRefusesGraphicsAndOssia)
{
    EXPECT_FALSE(manager->SwitchTool(STID_Graphics));
    EXPECT_FALSE(manager->SwitchTool(STID_Ossia));
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Text);
    EXPECT_TRUE(Calls().empty());
}

// Command 29800 belongs to the measure tool's menu while the text tool is current, so the manager
// has to change tools before it hands the command over.
TEST_F(ToolManager, AToolMenuCommandMakesItsOwnerCurrentFirst)
{
    // Static, so that the lambda below can write to it without a capture and still serve as a tool
    // procedure.
    static int32_t seenCommand = 0;
    manager->RegisterToolProc(STID_Measure, [](int32_t message, LPARAM data) {
        // The data is a pointer to a TM_MENU_DATA only for the menu message, so the message is
        // tested before the cast.
        if (message == kToolMsgMenuCommand)
            seenCommand = reinterpret_cast<const TM_MENU_DATA*>(data)->command;
        // Activation is accepted too, because the tool is switched on before the command reaches
        // it.
        return message == kToolMsgMenuCommand || message == kToolMsgActivate;
    });
    EXPECT_TRUE(manager->OnCmdMsg(29800, nullptr));
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Measure);
    EXPECT_EQ(seenCommand, 29800);
    // Cleared so that the second check cannot pass on the value left by the first command. This
    // time the measure tool is already current.
    seenCommand = 0;
    EXPECT_TRUE(manager->OnCmdMsg(30000, nullptr)) << "the range's last command";
    EXPECT_EQ(seenCommand, 30000);
}

// The graphics tool refuses to become current through SetCurrentTool(), and its menu command 29500
// does not try: the text tool receives it in a single call, with no deactivation or activation
// around it.
TEST_F(ToolManager, GraphicsMenuCommandsGoToWhicheverToolIsCurrent)
{
    EXPECT_TRUE(manager->OnCmdMsg(29500, nullptr));
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Text);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tool, STID_Text);
    EXPECT_EQ(Calls()[0].message, kToolMsgMenuCommand);
}

TEST_F(ToolManager, CommandsOfferedToTheToolRouteOnWhenItDeclines)
{
    // The recorder now answers false to menu commands. OnCmdMsg() passes that answer on, and false
    // lets the command travel further.
    tool_test_frame::DeclinedMessages().push_back(kToolMsgMenuCommand);
    EXPECT_FALSE(manager->OnCmdMsg(53180, nullptr)) << "declined: the normal routing goes on";
    tool_test_frame::DeclinedMessages().clear();
    EXPECT_TRUE(manager->OnCmdMsg(53180, nullptr));
    EXPECT_FALSE(manager->OnCmdMsg(40000, nullptr)) << "not the manager's";
}

// Message 29 tells a tool that its button was clicked, and it is sent even when no switch is
// needed. The first click gives 12, 13 and 29, the second only 29.
TEST_F(ToolManager, TwoClicksOnOneToolButtonSwitchOnceAndNotifyTwice)
{
    EXPECT_TRUE(manager->OnCmdMsg(STID_HandGrabber, nullptr));
    EXPECT_EQ(Trace(), (Pairs{{STID_Text, 12}, {STID_HandGrabber, 13}, {STID_HandGrabber, 29}}));
    EXPECT_EQ(Calls().back().data, 0);
    Calls().clear();
    // The data of the notification reflects the keys held at the click, 0 for none and 8 for Ctrl.
    // The key is released again so that later tests do not see it.
    tool_test_frame::SetKey(VK_CONTROL, true);
    EXPECT_TRUE(manager->OnCmdMsg(STID_HandGrabber, nullptr));
    tool_test_frame::SetKey(VK_CONTROL, false);
    EXPECT_EQ(Trace(), (Pairs{{STID_HandGrabber, 29}}));
    EXPECT_EQ(Calls().back().data, 8) << "Ctrl held";
}

// A click on the remembered and activated sub-tool sends only the notification. A click on another
// one, 33205, goes through 12 and 13 as well, although the family stays the same; SetCurrentTool()
// sends neither in that case.
TEST_F(ToolManager, TheRememberedSmartShapeButtonOnlyNotifies)
{
    manager->SetCurrentToolID(33010);
    manager->SetRememberedSmartShapeTool(33203);
    TheToolDispatchState.activatedToolId = 33203;
    EXPECT_TRUE(manager->OnCmdMsg(33203, nullptr));
    EXPECT_EQ(Trace(), (Pairs{{33200, 29}}));
    Calls().clear();
    EXPECT_TRUE(manager->OnCmdMsg(33205, nullptr));
    EXPECT_EQ(Trace(), (Pairs{{33200, 12}, {33200, 13}, {33200, 29}}));
    EXPECT_EQ(manager->GetRememberedSmartShapeTool(), 33205);
}

TEST_F(ToolManager, ASimpleEntryButtonFromAnotherToolSwitchesAndSelectsTheSubTool)
{
    static std::vector<int32_t> selected;
    selected.clear();
    ToolManagerServices services;
    // The sign keeps the third argument in the record: 33110 was selected with it true, -33111
    // with it false.
    services.selectSimpleSubTool = [](int32_t id, bool, bool b, bool, bool) { selected.push_back(b ? id : -id); };
    SetToolManagerServices(services);
    EXPECT_TRUE(manager->OnCmdMsg(33110, nullptr));
    EXPECT_EQ(manager->GetCurrentToolID(), 33006);
    EXPECT_EQ(manager->GetRememberedSimpleTool(), 33110);
    EXPECT_EQ(selected, (std::vector<int32_t>{33110}));
    EXPECT_TRUE(manager->OnCmdMsg(33111, nullptr));
    EXPECT_EQ(selected, (std::vector<int32_t>{33110, -33111})) << "already current: only the state";
    // Empty services take the recorder out again, so that later tests do not write to it.
    SetToolManagerServices(ToolManagerServices());
}

// With a CCmdUI, OnCmdMsg() answers a question about the button instead of running the command, so
// asking about the text button changes no tool.
TEST_F(ToolManager, ToolButtonUpdatesCheckTheCurrentToolAndDisableWithoutAView)
{
    CCmdUI ui;
    ui.m_nID = STID_Text;
    EXPECT_TRUE(manager->OnCmdMsg(ui.m_nID, &ui));
    EXPECT_EQ(ui.m_nCheck, 1);
    EXPECT_TRUE(ui.m_bEnabled);
    SetNoteEntryLockSource([] { return true; });
    CCmdUI rapid;
    rapid.m_nID = STID_RapidEntry;
    manager->OnCmdMsg(rapid.m_nID, &rapid);
    EXPECT_FALSE(rapid.m_bEnabled);
    SetNoteEntryLockSource(nullptr);
    // Without a score view the update disables the button and, as a side effect, the whole
    // manager.
    SetCurrentMusicWindow(nullptr, nullptr);
    CCmdUI none;
    none.m_nID = STID_Text;
    manager->OnCmdMsg(none.m_nID, &none);
    EXPECT_FALSE(none.m_bEnabled);
    EXPECT_FALSE(manager->IsEnabled()) << "no score view disables the manager";
}

// The manager tells two kinds of disabled apart. One caused by a missing view ends at the next
// update with a view; one set through SetEnabled(false) lasts until SetEnabled(true).
TEST_F(ToolManager, AToolButtonUpdateWithAViewAgainEnablesWhatOneWithoutDisabled)
{
    // Both handles are fetched before the window is cleared, since they are needed to put it back.
    const HWND frame = GetMusicWindowItem(kMusicWindowFrameItem);
    const HWND view = GetMusicWindowItem(kMusicViewItem);
    SetCurrentMusicWindow(nullptr, nullptr);
    CCmdUI none;
    none.m_nID = STID_Selection;
    manager->OnCmdMsg(none.m_nID, &none);
    ASSERT_FALSE(manager->IsEnabled());
    SetCurrentMusicWindow(frame, view);
    CCmdUI back;
    back.m_nID = STID_Selection;
    manager->OnCmdMsg(back.m_nID, &back);
    EXPECT_TRUE(back.m_bEnabled);
    EXPECT_TRUE(manager->IsEnabled()) << "the score view is back: the tools take input again";
    // A manager that start-up has not enabled yet stays disabled.
    manager->SetEnabled(false);
    manager->OnCmdMsg(back.m_nID, &back);
    EXPECT_FALSE(manager->IsEnabled());
    manager->SetEnabled(true);
}

// SetCurrentTool() refuses 33305 for want of an index, but as a command it works: the family
// becomes current and 33305 is remembered as its sub-tool.
TEST_F(ToolManager, ASpecialToolCommandMakesTheSpecialToolsCurrentWithThatSubTool)
{
    // The shared set-up has no procedure for this family, so its recorder is added here.
    manager->RegisterToolProc(STID_SpecialTools, &RecordingProc<STID_SpecialTools>);
    EXPECT_TRUE(manager->HandlesCommand(33305));
    EXPECT_TRUE(manager->OnCmdMsg(33305, nullptr));
    EXPECT_EQ(manager->GetCurrentToolID(), STID_SpecialTools);
    EXPECT_EQ(manager->GetRememberedSpecialTool(), 33305);
    EXPECT_EQ(manager->GetCurrentTool(), 33305);
    CCmdUI chosen;
    chosen.m_nID = 33305;
    EXPECT_TRUE(manager->OnCmdMsg(chosen.m_nID, &chosen));
    EXPECT_EQ(chosen.m_nCheck, 1);
    EXPECT_TRUE(chosen.m_bEnabled);
    CCmdUI other;
    other.m_nID = 33310;
    manager->OnCmdMsg(other.m_nID, &other);
    EXPECT_EQ(other.m_nCheck, 0);
    // Another special tool: the family stays current with the new one.
    Calls().clear();
    EXPECT_TRUE(manager->OnCmdMsg(33310, nullptr));
    EXPECT_EQ(manager->GetCurrentTool(), 33310);
    // The messages go to the family's procedure, since special sub-tools have none of their own.
    // Going from 33305 to 33310 therefore switches the same procedure off and on.
    EXPECT_EQ(Trace(), (Pairs{{STID_SpecialTools, 12}, {STID_SpecialTools, 13}, {STID_SpecialTools, 29}}));
}

// The return value says that the manager answered the update; whether the command is enabled is in
// m_bEnabled. The two differ here: true is returned for commands that end up disabled.
TEST_F(ToolManager, EditAndToolCommandUpdatesAskTheCurrentTool)
{
    CCmdUI edit;
    edit.m_nID = 10504;
    EXPECT_TRUE(manager->OnCmdMsg(10504, &edit));
    EXPECT_FALSE(edit.m_bEnabled) << "the text tool enables no edit command";
    CCmdUI command;
    command.m_nID = 65070;
    EXPECT_TRUE(manager->OnCmdMsg(65070, &command));
    EXPECT_FALSE(command.m_bEnabled);
    CCmdUI layout;
    layout.m_nID = 19005;
    EXPECT_TRUE(manager->OnCmdMsg(19005, &layout));
    EXPECT_TRUE(layout.m_bEnabled) << "page-layout commands stay enabled";
}

TEST_F(ToolManager, ButtonTintsFollowTheElementColours)
{
    EXPECT_EQ(manager->ToolButtonColor(33014), COLORREF(0)) << "colour display off: black";
}

TEST_F(ToolManager, SimpleEntryButtonsTakeTheCurrentLayersColour)
{
    // The five colours all differ, so a match shows exactly which table entry was used.
    const COLORREF layerColours[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(120, 90, 30)};
    const COLORREF byFlagsColour = RGB(10, 20, 30);
    for (int16_t layer = 0; layer < 4; ++layer)
        SetElementColorTableEntry(layer, layerColours[layer]);
    SetElementColorTableEntry(kElementColorByFlags, byFlagsColour);
    SetPostScriptColorMode(true, true);
    SetLayerColoring(true);
    const int16_t before = GetCurrentLayer();
    // The family, its first sub-tool and one near the end of the range stand for the simple-entry
    // buttons.
    for (const int32_t tool : {STID_SimpleEntry, 33100, 33125}) {
        for (int16_t layer = 0; layer < 4; ++layer) {
            SetCurrentLayer(layer);
            EXPECT_EQ(manager->ToolButtonColor(tool), layerColours[layer]) << "tool " << tool << ", layer " << layer + 1;
        }
    }
    SetCurrentLayer(0);
    EXPECT_EQ(manager->ToolButtonColor(STID_Expression), layerColours[0])
        << "the expression button is the by-flags kind with flags 0";
    SetLayerColoring(false);
    // Layer index 2 would give RGB(0, 0, 220), so getting the by-flags colour shows that the
    // current layer no longer counts.
    SetCurrentLayer(2);
    EXPECT_EQ(manager->ToolButtonColor(33100), byFlagsColour) << "without layer colouring: the kind's own colour";
    SetCurrentLayer(before);
    ResetElementColors();
}

// The hooks are looked up by their plain names at run time, so they must stay exported with C
// linkage; renaming one breaks the lookup and not the build.
TEST_F(ToolManager, TheExportedHooksActOnTheResolvedCurrentTool)
{
    using Hook = int (*)();
    auto init = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "InitCurrentTool"));
    auto exit = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "ExitCurrentTool"));
    auto adjust = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "AdjustCurrentToolMenus"));
    // These are assertions because the calls below would go through a null pointer.
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(adjust, nullptr);
    // The calls run in the order the trace expects: 2 for the menus, 12 for leaving, 13 for
    // entering. Each goes to the text tool, which is both the family and the resolved tool here.
    EXPECT_EQ(adjust(), 1);
    EXPECT_EQ(exit(), 1);
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(Trace(), (Pairs{{STID_Text, 2}, {STID_Text, 12}, {STID_Text, 13}}));
    EXPECT_EQ(Calls()[0].data, 0) << "menu 0 from the hook";
    SetCurrentMusicWindow(nullptr, nullptr);
    EXPECT_EQ(init(), 0) << "no music window";
}

}  // namespace

}  // namespace tool_manager_test
