// The behaviour the selection-based tools share: the region highlight
// drawn and taken off around activations (not for an item edit), around
// paints and on request, the family's shortcut table, loaded at the first
// pre-translated message and never again, and which commands a selection
// enables.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/measuretools/region_commands.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/midifile/midi_tool.h"
#include "stv/tools/edit_select_tool.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/tool_messages.h"
#include "velmar/records/mspec.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "stv/measuretools/measure_selection.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/layout/view_mode.h"
#include "tool_test_frame.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/layer_frame.h"
#include "stv/dialogs/insert_measures_dialog.h"
#include "stv/entrytools/simple_entry_caret.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/services/region_highlight_services.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace edit_select_tool_test {

namespace {

using tool_test_frame::SetKey;
using tool_test_frame::ToolTestFrame;

// The log the two service functions write to, one letter a call. The service table takes plain
// functions with no context argument, so the log has to be reachable without an object; as a local
// static it is built at first use.
std::vector<char>& Highlights()
{
    static std::vector<char> calls;
    return calls;
}

void NoteDraw()
{
    Highlights().push_back('D');
}

void NoteErase()
{
    Highlights().push_back('E');
}

std::vector<WPARAM>& Commands()
{
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK CommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The command id is the low word; for an accelerator Windows puts 1 in the high word. A wParam
    // of 0x00011005 is thus noted as 4101. The message still goes on to the default procedure.
    if (message == WM_COMMAND)
        Commands().push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// Swaps two program-wide things for the length of a case: the highlight service table, for one
// that just logs, and the tool dispatch state, for an empty one. Both are put back before the base
// fixture is torn down.
class EditSelectToolTest : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        foundRegionHighlight = &GetRegionHighlightServices();
        static const RegionHighlightServices services{&NoteDraw, &NoteErase};
        SetRegionHighlightServices(&services);
        Highlights().clear();
        Commands().clear();
        keptDispatch = TheToolDispatchState;
        TheToolDispatchState = ToolDispatchState();
    }
    void TearDown() override
    {
        SetRegionHighlightServices(foundRegionHighlight);
        TheToolDispatchState = keptDispatch;
        ToolTestFrame::TearDown();
    }
    ToolDispatchState keptDispatch;
    const RegionHighlightServices* foundRegionHighlight = nullptr;
    // Hands over the log and empties it, so an expectation sees just the calls made since the one
    // before.
    std::vector<char> Take()
    {
        std::vector<char> taken = Highlights();
        Highlights().clear();
        return taken;
    }

    EditSelectTool tool{33004, 0};
};

}  // namespace

TEST_F(EditSelectToolTest, AnItemEditNeitherDrawsNorErasesTheHighlight)
{
    // The activation must succeed, so the empty log means the highlight was left alone, not that
    // the tool refused.
    ASSERT_TRUE(tool.SendActivate(kActivateItemEdit));
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(tool.SendDeactivate(kActivateItemEdit));
    EXPECT_TRUE(Take().empty());

    TheToolDispatchState = ToolDispatchState();
    ASSERT_TRUE(tool.SendActivate(kActivateToolChange));
    EXPECT_EQ(Take(), (std::vector<char>{'D'}));
    ASSERT_TRUE(tool.SendDeactivate(kActivateToolChange));
    EXPECT_EQ(Take(), (std::vector<char>{'E'}));
}

TEST_F(EditSelectToolTest, ThePaintTakesTheHighlightAlongAndAfterwardsItComesBack)
{
    // Names the fixture's tool, built with this same id, as the active one. Later cases do the
    // same before sending it messages.
    TheToolDispatchState.activatedToolId = 33004;
    EXPECT_TRUE(tool.SendHideFeedback(1));
    EXPECT_TRUE(Take().empty()) << "the paint's copy covers it";
    EXPECT_TRUE(tool.SendShowFeedback());
    EXPECT_TRUE(tool.SendAfterPaint());
    EXPECT_EQ(Take(), (std::vector<char>{'D', 'D'})) << "another window's paint shows it again too";
    EXPECT_TRUE(tool.SendHideSelection());
    EXPECT_TRUE(tool.SendShowSelection());
    // Logs an erase and no draw: the three calls give E for hiding, D for showing and E for this
    // one.
    EXPECT_TRUE(tool.RedrawSelection());
    EXPECT_EQ(Take(), (std::vector<char>{'E', 'D', 'E'}));
}

namespace {

// The family's shortcut table as the resource library has it, before and
// after a case that registers entries of its own under the table's id and
// makes the tools load them: the next key message loads the library's
// table again.
struct LibraryShortcutTable {
    LibraryShortcutTable() { EditSelectTool::ForgetShortcutTable(); }
    // Both steps are needed. Unregistering alone would leave the already loaded table with the
    // case's entries in it; forgetting alone would let those entries be loaded again at the next
    // message.
    ~LibraryShortcutTable()
    {
        StvUnregisterAccelerators(kEditSelectShortcutTableId);
        EditSelectTool::ForgetShortcutTable();
    }
    static constexpr UINT kEditSelectShortcutTableId = 50443;
};

// The main window the shortcuts' commands go to (CommandProc keeps them).
HWND MakeCommandWindow()
{
    WNDCLASSA commands{};
    commands.lpfnWndProc = CommandProc;
    commands.lpszClassName = "StvEditSelectCommands";
    // A second case registers the same class name again. That call fails because the class exists,
    // which does no harm: the window is created from the class registered first. The caller
    // destroys the window.
    RegisterClassA(&commands);
    return CreateWindowExA(0, "StvEditSelectCommands", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

}  // namespace

TEST_F(EditSelectToolTest, TheShortcutTableIsLoadedAtTheFirstMessageAndNeverAgain)
{
    // Forgets whatever an earlier case loaded; without this the first message below might find a
    // table already there, and the shortcut registered here would not be seen.
    const LibraryShortcutTable libraryTable;
    HWND main = MakeCommandWindow();
    ASSERT_NE(main, nullptr);
    // The shortcuts' commands go to the main frame's window, so the frame borrows this handle. It
    // is set back to null before the window is destroyed, so the frame does not keep a dead
    // handle.
    mainFrame.m_hWnd = main;
    TheToolDispatchState.activatedToolId = 33004;
    StvRegisterAccelerator(50443, FVIRTKEY | FCONTROL, 'K', 4101);
    SetKey(VK_CONTROL, true);
    MSG key{view, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_TRUE(tool.SendPreTranslateMessage(&key));
    // A shortcut added to the resource later is not seen: the table stays.
    StvRegisterAccelerator(50443, FVIRTKEY | FCONTROL, 'J', 4102);
    MSG later{view, WM_KEYDOWN, 'J', 0, 0, {0, 0}};
    EXPECT_FALSE(tool.SendPreTranslateMessage(&later));
    // Another tool of the family shares the loaded table (the staff tool
    // translates no keys through it, so the MIDI tool stands in).
    MIDITool other(STID_MIDI, 21000);
    EXPECT_TRUE(other.SendPreTranslateMessage(&key));
    StaffTool staff(33001, 28000);
    EXPECT_FALSE(staff.SendPreTranslateMessage(&key)) << "the staff tool leaves the keys alone";
    SetKey(VK_CONTROL, false);
    MSG plain{view, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_FALSE(tool.SendPreTranslateMessage(&plain)) << "without Control no shortcut";
    // Five messages went in and two commands came out: Ctrl+K from the tool and again from the
    // MIDI tool.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{4101, 4101}));
    mainFrame.m_hWnd = nullptr;
    DestroyWindow(main);
}

TEST_F(EditSelectToolTest, AForgottenShortcutTableIsLoadedAgainFromTheResourceLibraryCurrentThen)
{
    const LibraryShortcutTable libraryTable;
    // The program's resource library is current, as after the start.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // Restores the resource handle in its destructor, so it is put back also when an assertion
    // leaves the test early. The member initializer saves the handle when the object is created,
    // before the call below changes it.
    struct KeptResources {
        HINSTANCE found = AfxGetResourceHandle();
        ~KeptResources() { AfxSetResourceHandle(found); }
    } keptResources;
    AfxSetResourceHandle(ResourceLibraryHandle);
    HWND main = MakeCommandWindow();
    ASSERT_NE(main, nullptr);
    mainFrame.m_hWnd = main;
    TheToolDispatchState.activatedToolId = 33004;
    MSG del{view, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
    MSG k{view, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    // The library's own table: Shift+Del cuts the selected region.
    SetKey(VK_SHIFT, true);
    EXPECT_TRUE(tool.SendPreTranslateMessage(&del));
    SetKey(VK_SHIFT, false);
    // Entries registered under the id replace the library's table only for
    // a table loaded after them.
    StvRegisterAccelerator(LibraryShortcutTable::kEditSelectShortcutTableId, FVIRTKEY | FCONTROL, 'K', 4101);
    SetKey(VK_CONTROL, true);
    EXPECT_FALSE(tool.SendPreTranslateMessage(&k)) << "the loaded table stays";
    // Drops the loaded copy but not the registered entries, so the next message loads those. Up to
    // here Ctrl+K was refused although it had been registered.
    EditSelectTool::ForgetShortcutTable();
    EXPECT_TRUE(tool.SendPreTranslateMessage(&k)) << "loaded again at the next message";
    SetKey(VK_CONTROL, false);
    SetKey(VK_SHIFT, true);
    EXPECT_FALSE(tool.SendPreTranslateMessage(&del)) << "the registered entries are the whole table";
    // With the entries forgotten, a table loaded again is the library's.
    StvUnregisterAccelerators(LibraryShortcutTable::kEditSelectShortcutTableId);
    EXPECT_FALSE(tool.SendPreTranslateMessage(&del)) << "not before the table is loaded again";
    EditSelectTool::ForgetShortcutTable();
    EXPECT_TRUE(tool.SendPreTranslateMessage(&del));
    SetKey(VK_SHIFT, false);
    // Traced: Shift+Del from the library's table, Ctrl+K after the first reload, Shift+Del after
    // the second. The three refused messages in between sent nothing.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{ID_EDIT_CUT, 4101, ID_EDIT_CUT}));
    mainFrame.m_hWnd = nullptr;
    DestroyWindow(main);
}

namespace {

// A document of four measures; the selection is set per case.
class EditSelectCommands : public EditSelectToolTest {
protected:
    void SetUp() override
    {
        EditSelectToolTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        // Each measure has 4 beats of 1024, so it is 4096 long, and a region ending at position
        // 512 covers just a part of one.
        for (int m = 0; m < 4; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ClearCurERegion();
    }
    void TearDown() override
    {
        ClearCurERegion();
        // Cases switch the view, and an assertion can leave one in scroll view; the frame goes
        // back to page view before the document is closed.
        SetWindowViewMode(frame, kPageViewMode);
        CloseFreshDocuments({1});
        EditSelectToolTest::TearDown();
    }
    // Part of measure 2 in staff 1, or measures 2-3 of every staff.
    static void SelectPart() { SetCurERegion(0, 1, 2, 0, 1, 2, 512); }
};

}  // namespace

TEST_F(EditSelectCommands, TheToolCommandsFollowTheSelectionTheViewAndTheRests)
{
    // One row is a command and the state it is asked in: a selection or none, page or scroll view,
    // a multimeasure rest at the selection's first measure or none. Where a command has two rows
    // they differ in one condition, so the pair shows which condition decides.
    struct Case {
        const char* name;
        int32_t command;
        bool select;
        bool pageView;
        bool restAtStart;
        bool enabled;
    };
    const Case cases[] = {
        {"usable selection", 62001, true, true, false, true},
        {"no selection", 62001, false, true, false, false},
        {"partial measure", 35429, true, true, false, false},
        {"page view only", 62053, true, false, false, false},
        {"page view", 62053, true, true, false, true},
        {"a rest at the first measure", 62068, true, true, true, true},
        {"no rest at the first measure", 62068, true, true, false, false},
        {"a rest in page view", 62066, true, true, true, true},
        {"a rest outside page view", 62066, true, false, true, false},
        {"no selection for 62060", 62060, false, true, false, false},
        {"the score shown", 64611, true, true, false, true},
        {"never", 53196, true, true, false, false},
        {"never 64612", 64612, true, true, false, false},
    };
    // All three conditions are set anew for each row, including the removal of a rest the row
    // before may have stored, so the rows don't depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCurERegion();
        if (c.select)
            SelectPart();
        SetWindowViewMode(frame, c.pageView ? kPageViewMode : kScrollViewMode);
        if (c.restAtStart) {
            MultiMeasRest rest;
            // endMeasure is the measure after the last one covered: a rest stored at 2 with 4 here
            // covers measures 2 and 3. It starts where SelectPart starts, which is what the 62068
            // rows need.
            rest.endMeasure = 4;
            ASSERT_TRUE(rest.Save(2));
        } else {
            DeleteMultiMeasRest(2);
        }
        EXPECT_EQ(tool.IsToolCommandEnabled(c.command), c.enabled);
    }
}

TEST_F(EditSelectCommands, TheEditCommandsFollowTheSelectionAndControl)
{
    EXPECT_FALSE(tool.IsEditCommandEnabled(10504)) << "nothing selected";
    EXPECT_TRUE(tool.IsEditCommandEnabled(10515));
    EXPECT_TRUE(tool.IsEditCommandEnabled(10519));
    SelectPart();
    EXPECT_TRUE(tool.IsEditCommandEnabled(10504));
    EXPECT_TRUE(tool.IsEditCommandEnabled(10505));
    EXPECT_TRUE(tool.IsEditCommandEnabled(58515));
    EXPECT_FALSE(tool.IsEditCommandEnabled(10506)) << "the clip holds nothing";
    EXPECT_FALSE(tool.IsEditCommandEnabled(35424));
    EXPECT_FALSE(tool.IsEditCommandEnabled(10510));
    // Control changes the answer for the two paste commands without any change to the clip or the
    // region. It is released right after, so that the queries that follow are asked without it.
    SetKey(VK_CONTROL, true);
    EXPECT_TRUE(tool.IsEditCommandEnabled(10506)) << "Control pastes anyway";
    EXPECT_TRUE(tool.IsEditCommandEnabled(10507));
    SetKey(VK_CONTROL, false);
    // Whole measures of every staff.
    ClearCurERegion();
    SelectAllCurERegion(false);
    EXPECT_TRUE(tool.IsToolCommandEnabled(35429));
}

TEST_F(EditSelectCommands, ArrowKeysExtendTheSelectionOnlyWithShift)
{
    // The region is all of measure 2 in staff 1: from slot 1, measure 2, position 0 to slot 1,
    // measure 2, end of measure. The unshifted key must leave it as it is.
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    TheToolDispatchState.activatedToolId = 33004;
    TM_KEYDOWN_DATA key;
    key.keyCode = kSelectKeyRight;
    EXPECT_FALSE(tool.SendKeyDown(key)) << "left to the program's shortcuts";
    EREGION region;
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetEndMeas(), 2);
    key.shift = 1;
    key.control = 1;
    EXPECT_TRUE(tool.SendKeyDown(key));
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetEndMeas(), 3) << "Control with Shift moves the edge by a measure";
    // A letter key is refused even with Shift held, so the modifier alone doesn't claim a key.
    TM_KEYDOWN_DATA other;
    other.keyCode = 0x10000 | 'Q';
    other.shift = 1;
    EXPECT_FALSE(tool.SendKeyDown(other));
}

namespace {

struct MetatoolRun {
    int digit;
    int16_t style;
    bool isDefault;
};

std::vector<MetatoolRun>& MetatoolRuns()
{
    static std::vector<MetatoolRun> runs;
    return runs;
}

bool RecordMetatool(int digit, const NotationStyleMetatool& metatool, bool isDefault)
{
    MetatoolRuns().push_back(MetatoolRun{digit, metatool.style, isDefault});
    return true;
}

TM_KEYDOWN_DATA CtrlShift(uint32_t keyCode)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = keyCode;
    key.control = 1;
    key.shift = 1;
    return key;
}

uint32_t LastUndoStep()
{
    // 0 also stands for no undo list. Callers compare the value before and after a command, so
    // they don't depend on where the numbering begins.
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    return list ? list->GetLastNumber() : 0;
}

int g_massEdits = 0;

// Installed as the region transform: it counts the run and leaves the music alone, so a case can
// tell whether a mass edit got past the question.
bool CountMassEdit(const EREGION&, const RegionCommandPlan&)
{
    ++g_massEdits;
    return true;
}

bool g_refusePartial = false;

// Called for a modal dialog; it answers the partial-measure question by sending the button's
// command, Cancel or OK as g_refusePartial says. Dialogs with another template are left
// unanswered.
void AnswerPartialMeasures(HWND dialog, int templateId, void*)
{
    if (templateId == kPartialMeasuresDialog)
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_refusePartial ? IDCANCEL : IDOK), 0);
}

}  // namespace

TEST_F(EditSelectToolTest, ControlShiftDigitsRunTheNotationStyleMetatoolsUnlessThePartRestrictsEditing)
{
    TheToolDispatchState.activatedToolId = 33004;
    SetNotationStyleMetatoolRunner(&RecordMetatool);
    MetatoolRuns().clear();
    // Points into the live table, indexed by digit, not at a copy. Slot 8 is therefore saved here
    // and written back at the end.
    NotationStyleMetatool* stored = GetNotationStyleMetatools();
    const NotationStyleMetatool keptEight = stored[8];

    EXPECT_TRUE(tool.SendKeyDown(CtrlShift(0x10000 | '7')));
    ASSERT_EQ(MetatoolRuns().size(), 1u);
    EXPECT_EQ(MetatoolRuns()[0].digit, 7);
    EXPECT_TRUE(MetatoolRuns()[0].isDefault) << "none stored: the built-in one";
    EXPECT_EQ(MetatoolRuns()[0].style, GetDefaultNotationStyleMetatool(7).style);
    EXPECT_NE(MetatoolRuns()[0].style, 0);

    // A stored metatool wins; the keypad digit counts as the digit.
    stored[8].style = 3;
    EXPECT_TRUE(tool.SendKeyDown(CtrlShift(0x10000 | VK_NUMPAD8)));
    ASSERT_EQ(MetatoolRuns().size(), 2u);
    EXPECT_EQ(MetatoolRuns()[1].digit, 8);
    EXPECT_FALSE(MetatoolRuns()[1].isDefault);
    EXPECT_EQ(MetatoolRuns()[1].style, 3);

    // Digits outside 6-9 and the digit without both modifiers are not taken.
    EXPECT_FALSE(tool.SendKeyDown(CtrlShift(0x10000 | '5')));
    TM_KEYDOWN_DATA shiftOnly = CtrlShift(0x10000 | '7');
    shiftOnly.control = 0;
    EXPECT_FALSE(tool.SendKeyDown(shiftOnly));

    SetLinkedPartEditRestricted(true);
    EXPECT_FALSE(tool.SendKeyDown(CtrlShift(0x10000 | '7'))) << "the linked part restricts editing";
    SetLinkedPartEditRestricted(false);
    // Still the two runs from above: none of the three refused presses reached the runner.
    EXPECT_EQ(MetatoolRuns().size(), 2u);

    stored[8] = keptEight;
    SetNotationStyleMetatoolRunner(nullptr);
}

TEST_F(EditSelectCommands, DeleteRemovesWholeMeasuresOfAllStavesAndOnlyClearsAPartialSelection)
{
    TheToolDispatchState.activatedToolId = 33004;
    TM_KEYDOWN_DATA del;
    del.keyCode = 0x1002E;

    SelectPart();
    EXPECT_TRUE(tool.SendKeyDown(del));
    EXPECT_EQ(GetMeasureCount(), 4) << "part of a measure: the music is cleared, the measures stay";
    EXPECT_FALSE(IsCurERegionEmpty());

    // Whole measures of every staff need staves to count, so two are put in the score's staff
    // list. Their separ values are 0 and -200, from -200 * (staff - 1).
    for (int16_t staff = 1; staff <= 2; ++staff) {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -200 * (staff - 1);
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
    }
    SelectAllCurERegion(false);
    EREGION region;
    // Works on a local region object. Select all is narrowed to measures 2 and 3, from position 0
    // to the end of the measure, and the result becomes the current region with MakeCurERegion.
    GetCurERegion(&region, false);
    ASSERT_EQ(region.GetEndSlot(), 2);
    region.SetStartMeas(2);
    region.SetStartVDU(0);
    region.SetEndMeas(3);
    region.SetEndVDU(kEndOfMeasure);
    region.MakeCurERegion();
    ASSERT_TRUE(region.IsWholeMeasuresAllSlots());
    EXPECT_TRUE(tool.SendKeyDown(del));
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_TRUE(IsCurERegionEmpty()) << "no selection is left";

    // Backspace is always a clear, and an empty selection records nothing.
    const uint32_t before = LastUndoStep();
    TM_KEYDOWN_DATA backspace;
    backspace.keyCode = 0x10008;
    EXPECT_TRUE(tool.SendKeyDown(backspace));
    // The key is taken although there is nothing to clear; the unchanged number shows that no
    // empty step was recorded, which would cost the user an undo that does nothing.
    EXPECT_EQ(LastUndoStep(), before);
    EXPECT_EQ(GetMeasureCount(), 2);
}

TEST_F(EditSelectCommands, CutEmptiesTheSelectionAndTheSelectionCommandsWaitForOne)
{
    TheToolDispatchState.activatedToolId = 33004;
    const uint32_t before = LastUndoStep();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(34026, false)));
    EXPECT_TRUE(IsCurERegionEmpty());
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(LastUndoStep(), before) << "cut with nothing selected does nothing";

    SelectPart();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(10504, false)));
    EXPECT_TRUE(IsCurERegionEmpty()) << "10504 copies, then empties the selection";
    EXPECT_EQ(GetMeasureCount(), 4);

    SelectPart();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(10505, false)));
    EXPECT_FALSE(IsCurERegionEmpty()) << "a copy keeps the selection";
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(53197, false))) << "handled, nothing behind it";
    EXPECT_FALSE(tool.SendMenuCommand(TM_MENU_DATA(4242, false))) << "not a command of the family";
}

TEST_F(EditSelectCommands, ARefusedPartialMeasureConfirmationLeavesTheDocumentAloneButTakesTheCommand)
{
    TheToolDispatchState.activatedToolId = 33004;
    const bool keptWarning = GetFullMeasWarning();
    // The case depends on the question being asked, so the warning is switched on whatever the
    // setting was, and the former value is put back at the end.
    SetFullMeasWarning(true);
    SetRegionTransform(&CountMassEdit);
    StvSetModalDialogDriver(AnswerPartialMeasures, nullptr);
    g_massEdits = 0;
    SelectPart();
    const uint32_t before = LastUndoStep();

    g_refusePartial = true;
    // Refusing the question cancels the edit, but the command still counts as handled by this
    // tool, just as in the confirmed run below.
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(12106, false)));
    EXPECT_EQ(g_massEdits, 0);
    EXPECT_EQ(LastUndoStep(), before);

    g_refusePartial = false;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(12106, false)));
    EXPECT_EQ(g_massEdits, 1) << "confirmed: the mass edit runs";
    // A mass edit without the question runs at once.
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35458, false)));
    EXPECT_EQ(g_massEdits, 2);

    StvSetModalDialogDriver(nullptr, nullptr);
    SetRegionTransform(nullptr);
    SetFullMeasWarning(keptWarning);
    g_refusePartial = false;
}

TEST_F(EditSelectCommands, TheEditMenuFollowsTheSelectionAndTheClip)
{
    HMENU menu = CreatePopupMenu();
    for (UINT id : {10504u, 10505u, 10506u, 10507u, 10515u, 10519u, 35424u})
        AppendMenuA(menu, MF_STRING, id, "item");
    // An id not in the menu would read as disabled too: GetMenuState then returns all bits set,
    // the gray bit among them. The states are those of the last SendAdjustMenus, which is why that
    // call is repeated after the selection changes.
    const auto enabled = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };
    TheToolDispatchState.activatedToolId = 33004;
    EXPECT_TRUE(tool.SendAdjustMenus(menu));
    EXPECT_FALSE(enabled(10504));
    EXPECT_FALSE(enabled(10505));
    EXPECT_TRUE(enabled(10515));
    EXPECT_TRUE(enabled(10519));
    SelectPart();
    EXPECT_TRUE(tool.SendAdjustMenus(menu));
    EXPECT_TRUE(enabled(10504));
    EXPECT_TRUE(enabled(10505));
    EXPECT_FALSE(enabled(10506)) << "the clip holds nothing";
    EXPECT_FALSE(enabled(10507));
    EXPECT_FALSE(enabled(35424));
    DestroyMenu(menu);
}

namespace {

int g_insertCount = 0;

void AnswerMeasureCount(HWND dialog, int templateId, void*)
{
    if (templateId != kInsertMeasureCountDialog)
        return;
    // SendMessageA returns after the dialog has handled OK, so the count has to be in its field
    // before that.
    SetDlgItemInt(dialog, 5, UINT(g_insertCount), FALSE);
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

}  // namespace

TEST_F(EditSelectCommands, InsertingMeasuresAsksForTheCountAndZeroInsertsNothing)
{
    TheToolDispatchState.activatedToolId = 33004;
    StvSetModalDialogDriver(AnswerMeasureCount, nullptr);
    SelectPart();
    g_insertCount = 0;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35428, false)));
    EXPECT_EQ(GetMeasureCount(), 4);
    g_insertCount = 3;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35428, false)));
    EXPECT_EQ(GetMeasureCount(), 7);
    StvSetModalDialogDriver(nullptr, nullptr);
}

TEST_F(EditSelectCommands, TheRestCommandsRemoveTheRestsTheRegionTouchesAndTheSettingsStepChangesNothing)
{
    TheToolDispatchState.activatedToolId = 33004;
    SetWindowViewMode(frame, kPageViewMode);
    MultiMeasRest rest;
    rest.endMeasure = 4;
    ASSERT_TRUE(rest.Save(2));
    // The region holds measure 3 alone, which lies inside the rest stored at 2 but isn't its
    // start. That separates the two commands: 62068 finds no rest beginning at 3, while 62066
    // finds one the region merely touches.
    SetCurERegion(0, 1, 3, 0, 1, 3, kEndOfMeasure);

    // 62068 looks at the first measure of the region only.
    const uint32_t before = LastUndoStep();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62068, false)));
    EXPECT_EQ(LastUndoStep(), before);
    EXPECT_TRUE(MultiMeasRestExists(2));

    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62066, false)));
    EXPECT_FALSE(MultiMeasRestExists(2));
    EREGION region;
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetStartMeas(), 2) << "the region becomes the measures the rest covered";
    EXPECT_EQ(region.GetEndMeas(), 3);
}

TEST_F(EditSelectCommands, TheSimpleEntryCaretFollowsAClearAndADeletion)
{
    TheToolDispatchState.activatedToolId = 33004;
    // The caret is shared by the whole program, hence the reference here and the saved measure and
    // position written back at the end.
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const int16_t keptMeasure = caret.measure;
    const int32_t keptPosition = caret.position;
    for (int16_t staff = 1; staff <= 2; ++staff) {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -200 * (staff - 1);
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
    }
    struct Case {
        const char* name;
        uint32_t key;
        bool wholeMeasures;
        int16_t caretMeasure;
        int16_t expectedMeasure;
        int32_t expectedPosition;
    };
    // Measures 2-3 selected each time; Delete removes them only when they are
    // whole measures of every staff.
    const Case cases[] = {
        {"cleared: to the start of the first cleared measure", 0x10008, false, 3, 2, 0},
        {"cleared: a caret before the region stays", 0x10008, false, 1, 1, 512},
        {"cleared: a caret after the region stays", 0x10008, false, 4, 4, 512},
        {"deleted: a caret after them moves back by their count", 0x1002E, true, 4, 2, 512},
        {"deleted: a caret inside them goes to the measure before", 0x1002E, true, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A deletion row leaves 2 measures, so the score is brought back to 4 before each row.
        ASSERT_TRUE(GrowMeasuresTo(4));
        if (c.wholeMeasures) {
            SelectAllCurERegion(false);
            EREGION region;
            GetCurERegion(&region, false);
            region.SetStartMeas(2);
            region.SetStartVDU(0);
            region.SetEndMeas(3);
            region.SetEndVDU(kEndOfMeasure);
            region.MakeCurERegion();
            ASSERT_TRUE(region.IsWholeMeasuresAllSlots());
        } else {
            // Ends at 512 in measure 3, so the region isn't whole measures. Even so a caret in
            // measure 3 is sent to the start of measure 2, the first one touched, and not to the
            // region's end.
            SetCurERegion(0, 1, 2, 0, 1, 3, 512);
        }
        // The caret starts at position 512 in the given measure, so a row that expects 0 shows a
        // move and one that expects 512 shows the position was kept. When measures 2 and 3 are
        // deleted, a caret in measure 4 ends in 4 - 2 = 2 and keeps 512.
        caret.measure = c.caretMeasure;
        caret.position = 512;
        TM_KEYDOWN_DATA key;
        key.keyCode = c.key;
        EXPECT_TRUE(tool.SendKeyDown(key));
        EXPECT_EQ(caret.measure, c.expectedMeasure);
        EXPECT_EQ(caret.position, c.expectedPosition);
    }
    caret.measure = keptMeasure;
    caret.position = keptPosition;
}

TEST_F(EditSelectCommands, KeepingTheFirstBarlineHandleUnmarksEveryOtherHandle)
{
    TheToolDispatchState.activatedToolId = 33004;
    ClearSelections();
    struct Item {
        int16_t kind;
        uint16_t keyLow;
    };
    // The last item repeats the first one's kind and key, so the expected result shows that the
    // first match alone is kept, not all that look like it.
    const Item items[] = {{175, 0}, {176, 0}, {176, 1}, {175, 0}};
    SELECTIONS* added = AddSelectionItems(int32_t(std::size(items)));
    ASSERT_NE(added, nullptr);
    for (size_t i = 0; i < std::size(items); ++i) {
        SELECTIONS* item = GetSelectionAt(int32_t(i));
        ASSERT_NE(item, nullptr);
        item->itemKind = items[i].kind;
        item->keyLow = items[i].keyLow;
        item->valid = true;
        item->marked = true;
    }
    SelectPart();
    EXPECT_TRUE(tool.IsToolCommandEnabled(62060));
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62060, false)));
    const bool expected[] = {true, false, false, false};
    for (size_t i = 0; i < std::size(items); ++i)
        EXPECT_EQ(bool(GetSelectionAt(int32_t(i))->marked), expected[i]) << i;
    ClearSelections();
}

namespace {

int g_recordCount = 0;
bool g_cancelCount = false;

void AnswerRecordCount(HWND dialog, int templateId, void*)
{
    if (templateId != kInsertMeasuresDialog)
        return;
    // The count is filled in before either button, so the cancelled run has a valid count in its
    // field and adds nothing purely because of Cancel.
    SetDlgItemInt(dialog, kInsertMeasuresCountItem, UINT(g_recordCount), FALSE);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancelCount ? IDCANCEL : IDOK), 0);
}

}  // namespace

TEST_F(EditSelectCommands, TheMeasureRecordsDialogAppendsTheCountAfterTheLastMeasureInOneUndoStep)
{
    StvSetModalDialogDriver(AnswerRecordCount, nullptr);
    const uint32_t before = LastUndoStep();
    g_recordCount = 2;
    g_cancelCount = true;
    EXPECT_EQ(InsertMeasureRecordsDialog(), 0) << "cancelled";
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(LastUndoStep(), before);

    g_cancelCount = false;
    g_recordCount = 0;
    EXPECT_EQ(InsertMeasureRecordsDialog(), 0) << "a count of 0 adds nothing";
    EXPECT_EQ(LastUndoStep(), before);

    g_recordCount = 2;
    // The return value is the number of the first measure added, 4 + 1 = 5, and 0 when none was.
    EXPECT_EQ(InsertMeasureRecordsDialog(), 5) << "the first new measure";
    EXPECT_EQ(GetMeasureCount(), 6);
    // Two measures, one step: a single undo takes the whole insertion back.
    EXPECT_EQ(LastUndoStep(), before + 1);
    StvSetModalDialogDriver(nullptr, nullptr);
}

namespace {

int g_styleChanges = 0;

bool CountStyleChange(const EREGION&)
{
    ++g_styleChanges;
    return true;
}

}  // namespace

TEST_F(EditSelectCommands, TheNotationStyleCommandsNeedAStaffOfTheirStyleInTheRegion)
{
    // Staff 1 percussion, staff 2 tablature, staff 3 standard.
    const uint16_t flags[] = {kStaffFlagPercussion, kStaffFlagTablature, 0};
    IULIST list(kScoreIUList);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        StaffSpec spec;
        // All three flags are cleared before the one wanted is added, whatever a fresh record
        // holds. Without that the third staff, which adds 0, would keep any default flag and might
        // not count as standard.
        spec.record.flagsA = uint16_t(spec.record.flagsA &
                                      ~(kStaffFlagPercussion | kStaffFlagTablature | kStaffFlagNoteShapes));
        spec.record.flagsA = uint16_t(spec.record.flagsA | flags[staff - 1]);
        ASSERT_TRUE(spec.record.Save(staff));
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kInstSlotStaff;
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    struct Case {
        const char* name;
        int16_t firstSlot;
        int16_t lastSlot;
        bool restricted;
        bool percussion;  // 53104
        bool pitched;     // 62048
        bool tablature;   // 64616
    };
    // A command is enabled when at least one staff in the region suits it, as the row with all
    // three shows. A restricting part takes 53104 and 62048 away but leaves 64616.
    const Case cases[] = {
        {"the percussion staff", 1, 1, false, true, false, false},
        {"the tablature staff", 2, 2, false, false, true, true},
        {"the standard staff", 3, 3, false, false, true, false},
        {"all three", 1, 3, false, true, true, true},
        {"all three in a restricting part", 1, 3, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurERegion(0, c.firstSlot, 2, 0, c.lastSlot, 3, kEndOfMeasure);
        // This setting outlives the row, so each row sets it and it is switched off after the
        // loop; the checks below would otherwise run as in the restricting part.
        SetLinkedPartEditRestricted(c.restricted);
        EXPECT_EQ(tool.IsToolCommandEnabled(53104), c.percussion);
        EXPECT_EQ(tool.IsToolCommandEnabled(62048), c.pitched);
        EXPECT_EQ(tool.IsToolCommandEnabled(64616), c.tablature);
    }
    SetLinkedPartEditRestricted(false);
    ClearCurERegion();
    EXPECT_FALSE(tool.IsToolCommandEnabled(64616)) << "nothing selected";

    // 35424 and 62311 hand the region to the style-change dialog.
    TheToolDispatchState.activatedToolId = 33004;
    g_styleChanges = 0;
    SelectPart();
    SetNotationStyleChangeRunner(&CountStyleChange);
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35424, false)));
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62311, false)));
    EXPECT_EQ(g_styleChanges, 2);
    SetNotationStyleChangeRunner(nullptr);
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35424, false))) << "without a dialog: taken, nothing changes";
    EXPECT_EQ(g_styleChanges, 2);
}

namespace {

// One note entry of a half note at the pitch, with the tie marks given.
void StoreHalfNotes(int16_t measure, uint32_t firstMarks, uint32_t secondMarks)
{
    // Two entries of 2048 fill the 4096 of a measure, so the first note borders on the measure
    // before and the second on the one after. The timing is computed once both are in the frame,
    // before it is saved.
    TGRAF frame;
    for (const uint32_t marks : {firstMarks, secondMarks}) {
        TENTRY entry;
        entry.notatedDuration = 2048;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {0x10, kNoteInUse | marks};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, measure, 0, nullptr, 0, false, false, 0);
}

uint32_t TieMarksOf(int16_t measure, int32_t index)
{
    TGRAF frame;
    frame.LoadLayerFrame(1, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
    const TENTRY* entry = frame.GetEntry(index);
    // With no such entry the result has all bits set. That differs from 0, so an expectation of no
    // marks fails instead of passing on a note that isn't there.
    return entry ? entry->notes[0].noteWord & (kNoteTieStart | kNoteTieEnd) : 0xFFFFFFFFu;
}

}  // namespace

TEST_F(EditSelectCommands, BackspaceCutsTheTiesIntoAndOutOfTheClearedMeasure)
{
    TheToolDispatchState.activatedToolId = 33004;
    INSTUSED slot;
    slot.inst = 1;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
    // A chain over both barlines: the second note of measure 1 is tied to the first of measure 2,
    // whose second is tied to the first of measure 3. Clearing measure 2 takes away the partner at
    // both ends.
    StoreHalfNotes(1, 0, kNoteTieStart);
    StoreHalfNotes(2, kNoteTieEnd, kNoteTieStart);
    StoreHalfNotes(3, kNoteTieEnd, 0);
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    TM_KEYDOWN_DATA backspace;
    backspace.keyCode = 0x10008;
    EXPECT_TRUE(tool.SendKeyDown(backspace));
    // Both neighbours lie outside the region, so this checks that the clear reaches past it to
    // remove marks that no longer have a partner.
    EXPECT_EQ(TieMarksOf(1, 1), 0u) << "the note before the region no longer ties into it";
    EXPECT_EQ(TieMarksOf(3, 0), 0u) << "the note after it is no longer tied from it";
    EXPECT_EQ(TieMarksOf(1, 0), 0u);
    EXPECT_EQ(TieMarksOf(3, 1), 0u);
}

}  // namespace edit_select_tool_test
