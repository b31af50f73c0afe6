/*
 * Drives the tuplet tool's message procedure, the lookup between unit indexes and unit values, and
 * the dialog that edits a TupletDef. The procedure tests send messages directly and look at the
 * answer, at the shared tool globals and at what the installed handlers were given. Handlers and
 * globals outlive a test, so the first fixture resets them before and after each one. The dialog
 * is modal, so a dialog test stores its actions in g_tupletDriver before the run, and the
 * installed driver callback carries them out on the dialog window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace tuplet_tool_proc_test {

// What the next dialog run should do. It must be set before RunTupletDefinitionDialog, and it
// stays in force for later runs until it is replaced or TearDown clears it.
std::function<void(HWND)> g_tupletDriver;

void DriveTupletDialog(HWND dialog, int, void*)
{
    // Calling an empty std::function throws, so a run without a script does nothing here.
    if (g_tupletDriver)
        g_tupletDriver(dialog);
}

// Default handlers, an empty selection, no kept selection and entry 0 are the starting point each
// message test relies on.
class TupletToolProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTupletToolHandlers(TupletToolHandlers{});
        GetTupletToolGlobals().selection.Clear(false);
        GetTupletToolGlobals().keptSelection = false;
        GetTupletToolGlobals().currentEntry = 0;
    }
    void TearDown() override
    {
        SetTupletToolHandlers(TupletToolHandlers{});
        GetTupletToolGlobals().selection.Clear(false);
        GetTupletToolGlobals().keptSelection = false;
    }
    // Adds one selected item and a nonzero entry, so that a later count of 0 or entry of 0 proves
    // a reset. A failed ASSERT leaves just this helper, not the calling test.
    static void SelectOneTuplet()
    {
        SELECTIONS* item = GetTupletToolGlobals().selection.AddItems(1);
        ASSERT_NE(item, nullptr);
        item->itemKind = 1;
        GetTupletToolGlobals().currentEntry = 12;
    }
    static int32_t SelectedCount() { return GetTupletToolGlobals().selection.GetCount(); }
};

// The keep request is spent by one deactivation: the count stays 1 after the first and falls to 0
// after the second.
TEST_F(TupletToolProcTest, AKeepingActivationKeepsTheSelectionThroughOneDeactivation)
{
    SelectOneTuplet();
    // The answer is ignored because activation returns false while no activate handler is
    // installed, yet the keep request still takes effect.
    TupletToolProc(kToolMsgActivate, kTupletKeepSelectionActivation);
    EXPECT_TRUE(TupletToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_TRUE(TupletToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(SelectedCount(), 0);

    // The second deactivation emptied the selection, so a new item is needed to show that a plain
    // activation keeps nothing.
    SelectOneTuplet();
    TupletToolProc(kToolMsgActivate, 0);
    TupletToolProc(kToolMsgDeactivate, 0);
    EXPECT_EQ(SelectedCount(), 0);
}

// Without a handler the answer is false. With one, the message's data reaches it as kind and its
// result is returned, so 1 gives true and 0 gives false.
TEST_F(TupletToolProcTest, ActivationAnswersTheToolsHandler)
{
    EXPECT_FALSE(TupletToolProc(kToolMsgActivate, 0));
    TupletToolHandlers handlers;
    handlers.activate = [](LPARAM kind) { return kind == 1; };
    SetTupletToolHandlers(handlers);
    EXPECT_TRUE(TupletToolProc(kToolMsgActivate, 1));
    EXPECT_FALSE(TupletToolProc(kToolMsgActivate, 0));
}

TEST_F(TupletToolProcTest, AZoomWithTheSamePercentKeepsTheSelection)
{
    // Adding 0.5 before the cast rounds to the nearest whole percent, so a view at 99.6 counts as
    // 100. The message carries a whole percent and must match this rounding to count as unchanged.
    const int32_t percent = int32_t(GetCurrentViewPercent() + 0.5f);
    SelectOneTuplet();
    EXPECT_TRUE(TupletToolProc(kTupletMsgZoomChanged, percent));
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_EQ(GetTupletToolGlobals().currentEntry, 12);
    EXPECT_TRUE(TupletToolProc(kTupletMsgZoomChanged, percent + 50));
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(GetTupletToolGlobals().currentEntry, 0);
}

TEST_F(TupletToolProcTest, LayerAndViewChangesDropTheSelection)
{
    // Each pass selects again, since the message before it cleared both the selection and the
    // entry.
    for (const int32_t message : {kTupletMsgLayerChanged, kTupletMsgViewMoved}) {
        SelectOneTuplet();
        EXPECT_TRUE(TupletToolProc(message, 0));
        EXPECT_EQ(SelectedCount(), 0) << message;
        EXPECT_EQ(GetTupletToolGlobals().currentEntry, 0);
    }
}

TEST_F(TupletToolProcTest, ADragGetsAHelperWhetherOrNotTheItemIsATuplet)
{
    // Static, so the lambda below can write it without a capture. It starts at -1 so that the 0
    // expected later can only have come from the handler.
    static int32_t draggedValue = -1;
    TupletToolHandlers handlers;
    handlers.selectItem = [](const ITEMREF&, SELECTIONS* out) {
        if (out) {
            TUPLET_SEL_AUX_INFO aux;
            aux.tupletBlock[1] = 3;
            aux.tupletBlock[2] = 9;
            out->SetAuxData(aux);
        }
        return true;
    };
    // The answer is true only if the words 3 and 9 from selectItem's aux data and the step's
    // deltaX of 4 all arrive, so the drag's result checks them together.
    handlers.dragBy = [](int32_t value, uint16_t word, uint16_t word2, int32_t dx, int32_t) {
        draggedValue = value;
        return word == 3 && word2 == 9 && dx == 4;
    };
    SetTupletToolHandlers(handlers);

    // This item has no report set, which gives a helper with reportValue 0. The tuplet words come
    // from the handler's aux data instead.
    TM_ITEM_DRAG_BEGIN_DATA begin;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    auto* helper = dynamic_cast<TupletDragHelper*>(begin.dragStrategy);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->reportValue, 0);
    EXPECT_EQ(begin.draggerFlag, 0);
    EXPECT_EQ(helper->tupletWord, 3);
    EXPECT_EQ(helper->tupletWord2, 9);

    TM_ITEM_DRAG_DATA step;
    step.dragStrategy = helper;
    step.deltaX = 4;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    EXPECT_EQ(draggedValue, 0);

    TM_ITEM_DRAG_END_DATA end;
    end.dragStrategy = helper;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    // The end message clears the pointer in its record, and the test does not touch helper
    // afterwards.
    EXPECT_EQ(end.dragStrategy, nullptr);

    TM_ITEM_DRAG_BEGIN_DATA onTuplet;
    onTuplet.item.report = new Tuplet_Object(1, 40, 1, 42);
    TupletToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&onTuplet));
    auto* second = dynamic_cast<TupletDragHelper*>(onTuplet.dragStrategy);
    ASSERT_NE(second, nullptr);
    // The 40 is the second constructor argument of the Tuplet_Object. All four arguments differ
    // from 0, so the helper's value must come from the report.
    EXPECT_EQ(second->reportValue, 40);
    // No end message is sent for this second drag, so the test deletes the helper itself.
    delete second;

    // A step whose strategy is no tuplet helper is refused.
    StvDragHelper other;
    step.dragStrategy = &other;
    EXPECT_FALSE(TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
}

// The item is first resolved through selectItem, and the key, staff word and tuplet words it fills
// in are handed on to deleteTuplet. If it answers false, deleteTuplet is not called and the
// message answers false.
TEST_F(TupletToolProcTest, DeletingAnItemDeletesItsTupletOnlyWhenTheItemIsFound)
{
    static std::vector<uint16_t> deleted;
    static bool found = true;
    deleted.clear();
    TupletToolHandlers handlers;
    handlers.selectItem = [](const ITEMREF&, SELECTIONS* out) {
        if (out && found) {
            out->SetKey(0x00010002);
            out->staffWord = 4;
            TUPLET_SEL_AUX_INFO aux;
            aux.tupletBlock[1] = 6;
            aux.tupletBlock[2] = 1;
            out->SetAuxData(aux);
        }
        return found;
    };
    handlers.deleteTuplet = [](uint32_t key, int16_t third, uint16_t word, uint16_t word2) {
        // The key is split into its high and low halves, so 0x00010002 is recorded as 1 and 2.
        // With staffWord 4 and the aux words 6 and 1 the whole record is {1, 2, 4, 6, 1}.
        deleted = {uint16_t(key >> 16), uint16_t(key), uint16_t(third), word, word2};
        return true;
    };
    SetTupletToolHandlers(handlers);
    ITEMREF item;
    EXPECT_TRUE(TupletToolProc(kTupletMsgItemDelete, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(deleted, (std::vector<uint16_t>{1, 2, 4, 6, 1}));
    deleted.clear();
    found = false;
    EXPECT_FALSE(TupletToolProc(kTupletMsgItemDelete, reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(deleted.empty());
    // A static is initialised once per process, so it is put back for a repeated run of this test.
    found = true;
}

TEST_F(TupletToolProcTest, UnhandledMessagesAnswerFalse)
{
    for (const int32_t message : {0, 2, 11, 15, 71, 72, 200, -1})
        EXPECT_FALSE(TupletToolProc(message, 0)) << message;
}

// Indexes run from 1 to 10, and 0 and 11 fall back to 512. In the other direction the unlisted
// unit 640 gives index 5, the same index that stands for 512.
TEST(TupletUnitTable, IndexesAndUnitsMapBothWays)
{
    EXPECT_EQ(TupletUnitFromIndex(1), 2048);
    EXPECT_EQ(TupletUnitFromIndex(10), 64);
    EXPECT_EQ(TupletUnitFromIndex(0), 512);
    EXPECT_EQ(TupletUnitFromIndex(11), 512);
    EXPECT_EQ(TupletIndexFromUnit(768), 4);
    EXPECT_EQ(TupletIndexFromUnit(640), 5);
    TupletDef def;
    def.tupNum = 3;
    def.Clear();
    EXPECT_EQ(def, TupletDef::ZeroMask());
}

// Opens document 1 and loads the resource library for the dialog, with the driver callback
// answering the modal loop.
class TupletDefinitionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveTupletDialog, nullptr);
    }
    void TearDown() override
    {
        g_tupletDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // The library must be freed before the kept handle is put back, as the global is the only
        // place its handle is stored.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        CloseFreshDocuments({1});
    }
    static void Press(HWND dialog, int item)
    {
        // SendMessage returns after the dialog has handled the command, so a driver can rely on
        // its effect at once.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    HMODULE keptLibrary = nullptr;
};

// Fields 5 and 8 hold the counts, and list 6 holds the first unit. With both counts 0 the units
// are not read back: picking entry 0 would otherwise turn tupSymDur into 2048, but it stays 512.
TEST_F(TupletDefinitionDialogTest, TwoZeroCountsKeepTheUnitsAndStillConfirm)
{
    g_tupletDriver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 5, "0");
        SetDlgItemTextA(dialog, 8, "0");
        SendDlgItemMessageA(dialog, 6, CB_SETCURSEL, 0, 0);
        Press(dialog, IDOK);
    };
    TupletDef def;
    def.tupNum = 3;
    def.tupSymDur = 512;
    def.refNum = 2;
    def.refDur = 512;
    bool changed = false;
    ASSERT_TRUE(RunTupletDefinitionDialog(nullptr, &def, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(def.tupNum, 0);
    EXPECT_EQ(def.refNum, 0);
    EXPECT_EQ(def.tupSymDur, 512);
    EXPECT_EQ(def.refDur, 512);
}

TEST_F(TupletDefinitionDialogTest, AnUnlistedUnitShowsAsTheEighthAndReadsBackAsIt)
{
    g_tupletDriver = [](HWND dialog) {
        // List positions start at 0 and unit indexes at 1, so 640 with index 5 shows at position 4
        // and 1024 at position 2. Choosing position 1 means index 2, which reads back as 1536.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 6, CB_GETCURSEL, 0, 0), 4);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 9, CB_GETCURSEL, 0, 0), 2);
        SendDlgItemMessageA(dialog, 9, CB_SETCURSEL, 1, 0);
        Press(dialog, IDOK);
    };
    TupletDef def;
    def.tupNum = 5;
    def.tupSymDur = 640;
    def.refNum = 1;
    def.refDur = 1024;
    def.slope = 7;
    // Compared after the run to show that editing def leaves the document's default as it was.
    const TupletDef kept = DefaultTupletDef;
    bool changed = false;
    ASSERT_TRUE(RunTupletDefinitionDialog(nullptr, &def, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(def.tupNum, 5);
    EXPECT_EQ(def.tupSymDur, 512);
    EXPECT_EQ(def.refDur, 1536);
    EXPECT_EQ(def.slope, 7);  // the other words pass through
    // The document's default went back in an edit of its own.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_EQ(DocUndoInfo(GetLastUndoTransactionNumber()).undoId, kTupletDefinitionUndoId);
    EXPECT_EQ(DefaultTupletDef, kept);

    // Both units are now listed ones, so confirming without an edit reads the same values back.
    // The flag was true from the run before, so the call must set it to false.
    g_tupletDriver = [](HWND dialog) { Press(dialog, IDOK); };
    ASSERT_TRUE(RunTupletDefinitionDialog(nullptr, &def, &changed));
    EXPECT_FALSE(changed);

    // Cancelling discards the typed 9: the call answers false and tupNum is still 5.
    g_tupletDriver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 5, "9");
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunTupletDefinitionDialog(nullptr, &def, &changed));
    EXPECT_EQ(def.tupNum, 5);
}

}  // namespace tuplet_tool_proc_test
