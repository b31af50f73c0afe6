// Every item of the tools' own context menus, sent on the sample score
// (measures 1 to 4 selected, as after a right-click in a selection) to the
// handler the tool passes the choice of that menu to: each must be taken.
// The items come from the context menus themselves, so an item added to a
// menu without a case in its handler fails here, naming the menu and the
// item; a menu without a handler named below fails too. Dialogs the
// commands open are cancelled as Escape would, message boxes answered so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "message_box_answers.h"
#include "score_window_frame.h"
#include "stv/markingtools/clef_tool.h"
#include "stv/markingtools/ossia_tool.h"
#include "stv/measuretools/key_signature_tool.h"
#include "stv/measuretools/measure_tool.h"
#include "stv/measuretools/repeat_commands.h"
#include "stv/measuretools/repeat_items.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/mixer/bit_controls.h"
#include "stv/mixer/strip_menus.h"
#include "stv/pagetools/graphic_tool.h"
#include "stv/pagetools/timesig_tool.h"
#include "stv/pagetools/tuplet_editing.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/articulation_tool.h"
#include "stv/tools/chord_tool.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/iulist.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace every_context_command_test {
namespace {

namespace fs = std::filesystem;

void CancelEveryDialog(HWND dialog, int, void*)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

template <class Tool>
Tool& TableTool(int32_t id)
{
    Tool* tool = dynamic_cast<Tool*>(ToolTable::FindTool(id));
    EXPECT_NE(tool, nullptr) << "no tool " << id;
    return *tool;
}

IMTRACKER FirstCell()
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = 1;
    return cell;
}

// A tool's context menus and the handler its choice goes to, as the tool
// calls it after the menu closes.
struct ContextRoute {
    const char* menu;
    std::vector<int> submenus;
    std::function<bool(int32_t)> take;
};

std::vector<ContextRoute> Routes()
{
    return {
        {"a chord symbol", {47}, [](int32_t c) { return DoChordContextCommand(c, SELECTIONS{}); }},
        {"an articulation", {31, 32}, [](int32_t c) { return DoArticulationContextCommand(c, SELECTIONS{}); }},
        {"a mixer fader, dial or indicator", {76},
         [](int32_t c) {
             CBitCtrlBase control;
             return DoStripEnableCommand(control, c);
         }},
        {"a repeat ending, barline or text", {54, 55, 56, 57},
         [](int32_t c) {
             SELECTIONS item;
             return DoRepeatItemContextCommand(item, c);
         }},
        {"the repeat tool's selected measures", {58}, [](int32_t c) { return DoRepeatContextCommand(c); }},
        {"a staff, group, name or hidden staves", {35, 36, 37, 38, 39, 40, 41, 82},
         [](int32_t c) {
             SELECTIONS handle;
             return DoStaffItemContextCommand(c, handle);
         }},
        {"a staff-style band or the empty page", {42, 43}, [](int32_t c) { return DoStaffStyleMenuCommand(c); }},
        {"a clef", {48, 49, 50}, [](int32_t c) { return TableTool<ClefTool>(STID_Clef).DoClefContextCommand(c); }},
        {"an ossia", {46}, [](int32_t c) { return HandleOssiaCommand(c, SELECTIONS{}); }},
        {"a tuplet", {60}, [](int32_t c) { return TupletMenuCommand(c, 0, 0, 1, 1); }},
        {"the measure tool's palette button", {0},
         [](int32_t c) { return TableTool<MeasureTool>(STID_Measure).DoPaletteCommand(c); }},
        {"the measure tool's selected measures", {51},
         [](int32_t c) {
             TM_ITEM_CONTEXTMENU_COMMAND_DATA record;
             record.command = c;
             return TableTool<MeasureTool>(STID_Measure).DoTrackerItemCommand(record);
         }},
        {"a measure number", {52},
         [](int32_t c) { return TableTool<MeasureTool>(STID_Measure).DoMeasureNumberCommand(c); }},
        {"a text block", {59}, [](int32_t c) { return DoTextContextCommand(c, nullptr); }},
        {"a measure with the time-signature tool", {69},
         [](int32_t c) {
             return TableTool<TimeSignatureTool>(STID_TimeSignature).HandleTimeSigMenuCommand(c, FirstCell());
         }},
        {"a measure with the key-signature tool", {70},
         [](int32_t c) { return TableTool<KeySignatureTool>(STID_KeySignature).DoKeyCommand(c, FirstCell()); }},
        {"a placed graphic", {77}, [](int32_t c) { return RunGraphicCommand(c, nullptr, false); }},
    };
}

// Menus that only show what a click does: the tuplet tool's hint beside a
// tuplet ("Click a Note to Add a Tuplet"), whose choice is dropped.
const std::set<int> kHintMenus = {1};

class EveryContextCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(frame_.Open("stv_every_context"));
        score_ = frame_.root / "sample.stv";
        StvSetModalDialogDriver(CancelEveryDialog, nullptr);
        StvSetMessageBoxObserver(AnswerAsEscape, nullptr);
        keptRecording_ = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        keptToolsEnabled_ = GetToolManager().IsEnabled();
        GetToolManager().SetEnabled(true);
        // The context menus as the program registers them at its start:
        // the submenus registered at their first use (the simple entry's)
        // are not among them until used.
        ForgetContextMenuResource();
        RegisterContextMenuResource();
        bar_ = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
        ASSERT_NE(bar_, nullptr);
    }
    void TearDown() override
    {
        if (bar_)
            DestroyMenu(bar_);
        ForgetContextMenuResource();
        GetToolManager().SetEnabled(keptToolsEnabled_);
        UndoRecordingState = keptRecording_;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvClearMessageBoxScript();
        frame_.Close();
    }

    // The sample score, as it is on the disk, alone in its window.
    void OpenTheSampleScore()
    {
        frame_.frame->CloseAllScoreDocuments(false);
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score_,
                      fs::copy_options::overwrite_existing);
        ASSERT_NE(frame_.documents->OpenDocumentFile(score_.c_str()), nullptr);
        ASSERT_GT(CurrentDocumentNumber, 0);
    }

    struct Item {
        int32_t command;
        std::string text;
    };
    std::vector<Item> ItemsOf(int submenu) const
    {
        std::vector<Item> items;
        HMENU popup = GetSubMenu(bar_, submenu);
        for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
            const UINT id = GetMenuItemID(popup, i);
            if (id == 0 || id == UINT(-1))
                continue;
            char text[256] = "";
            GetMenuStringA(popup, UINT(i), text, int(sizeof text), MF_BYPOSITION);
            items.push_back({int32_t(id), text});
        }
        return items;
    }

    ScoreWindowFrame frame_;
    fs::path score_;
    HMENU bar_ = nullptr;
    int32_t keptRecording_ = 0;
    bool keptToolsEnabled_ = false;
};

TEST_F(EveryContextCommand, EachItemIsTakenByItsToolsHandler)
{
    int sent = 0;
    for (const ContextRoute& route : Routes()) {
        ASSERT_NO_FATAL_FAILURE(OpenTheSampleScore());
        for (const int submenu : route.submenus) {
            const std::vector<Item> items = ItemsOf(submenu);
            EXPECT_FALSE(items.empty()) << "the menu of " << route.menu << " (" << submenu << ") has no items";
            for (const Item& item : items) {
                SetCurERegionSlots(0, 1, 1, 0, CountInstSlots(0), 4, 0x7FFFFFFF);
                EXPECT_TRUE(route.take(item.command))
                    << "the menu of " << route.menu << " (" << submenu << "): \"" << item.text << "\" ("
                    << item.command << ") is taken by no handler";
                ++sent;
            }
        }
    }
    EXPECT_GT(sent, 0);
}

TEST_F(EveryContextCommand, EveryMenuWithItemsHasAHandler)
{
    std::set<int> routed;
    for (const ContextRoute& route : Routes())
        routed.insert(route.submenus.begin(), route.submenus.end());
    for (int submenu = 0; submenu < GetMenuItemCount(bar_); ++submenu) {
        if (ItemsOf(submenu).empty() || kHintMenus.count(submenu) != 0)
            continue;
        EXPECT_EQ(routed.count(submenu), 1u) << "context menu " << submenu << " (first item \""
                                             << ItemsOf(submenu).front().text << "\") has no handler here";
    }
}

TEST_F(EveryContextCommand, AnIdOfAnotherMenuIsTakenByNoHandler)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheSampleScore());
    // The key tool's E major has Edit > Clear's number: the repeat, clef
    // and graphic handlers, which do not carry it, refuse it.
    for (const ContextRoute& route : Routes()) {
        const std::string menu = route.menu;
        if (menu == "a placed graphic" || menu == "a clef" || menu == "the repeat tool's selected measures" ||
            menu == "a chord symbol") {
            SetCurERegionSlots(0, 1, 1, 0, CountInstSlots(0), 4, 0x7FFFFFFF);
            EXPECT_FALSE(route.take(CTX_KEY_E_MAJOR)) << route.menu;
        }
    }
}

}  // namespace
}  // namespace every_context_command_test
