// The graphics tool's messages: activation only as an item owner, the item
// messages that frame, nudge, drag and delete a placed graphic with all its
// instances, the attribute command on one of several selected graphics and
// the reselection after the view scrolls.
#include "stv/pagetools/graphic_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../markingtools/scripted_dialogs.h"
#include "../tools/tool_test_frame.h"
#include "stv/pagetools/graphic_attributes_dialog.h"
#include "stv/pagetools/graphic_check_dialog.h"
#include "stv/pagetools/graphic_export_region.h"
#include "velmar/graphics/graphic_export.h"
#include "stv/pagetools/graphic_tool_mouse.h"
#include "stv/shell/document_commands.h"
#include "stv/tools/tool_messages.h"
#include "support/graphics_state_guard.h"
#include "support/placed_image_fixtures.h"
#include "support/page_ink.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/layout/view_mode.h"
#include "win32/commctrl.h"

namespace graphic_tool_test {

namespace {

using namespace tool_test_frame;
using namespace placed_image_fixtures;
using scripted_dialogs::ScriptedDialogs;

constexpr int16_t kDocument = 1;

// The hints passed to the replaced updateDocumentViews service, in the order of the calls. The
// tests look at the first, at the last or for a given value, so a test that changes something
// beforehand clears the list first.
std::vector<uint32_t>& Hints()
{
    static std::vector<uint32_t> hints;
    return hints;
}

std::string FixtureFolder()
{
    // Being a function static, the folder is made on the first call and removed with its contents
    // when the process ends. The process number in its name keeps test programs that run side by
    // side apart, and the error code keeps the destructor from throwing if the removal fails.
    static const struct Folder {
        std::string path = ::testing::TempDir() + "graphic_tool_" + std::to_string(getpid());
        Folder() { mkdir(path.c_str(), 0755); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// Gives each test document 1 with five pages of 2000 x 3000, one saved graphic file reference and
// an empty cache of drawn graphics. The tests store records, send messages to GraphicsToolProc or
// call the tool's functions, and then load the records again to see what was really stored.
class GraphicTool : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(kDocument);
        // The tests address graphics by fixed numbers that start at 0, so a record left over from
        // an earlier test would shift what they load.
        GetDocumentList().ClearDocument(kDocument);
        // With one device unit per page unit, a scale of 100 and no displacement, window distances
        // equal stored distances. That is why a drag of 30 pixels can be expected to turn a stored
        // x of 100 into exactly 130.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // The services in force are put back as they were: by their address,
        // which outlives the test.
        kept = &GetViewServices();
        // The copy carries all the other services over, and only the view update is replaced.
        // SetViewServices is given the address of a member of the fixture, so TearDown must put
        // the kept services back before the fixture is destroyed.
        services = *kept;
        services.updateDocumentViews = [](uint32_t hint) { Hints().push_back(hint); };
        SetViewServices(&services);
        Hints().clear();
        const std::string path = FixtureFolder() + "/tool.eps";
        ASSERT_TRUE(WritePlacedFixture(path, std::string("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 10 10\r\n")));
        VELMARFILE spec(path.c_str());
        std::unique_ptr<XFile> file(NewFileReference(0, spec, nullptr, kFileRefGraphic));
        file->SaveReference(false, true);
        // Only the number outlives SetUp, as the file object is freed at its end. The graphic
        // records name their file by this number.
        fileRef = file->refNumber;
        // Five pages is also the limit that StorePageGraphic uses when it caches instances, so a
        // graphic from page 1 to the end has five of them. The two must be changed together.
        for (int16_t page = 1; page <= 5; ++page) {
            PageSpec pageSpec;
            pageSpec.width = 2000;
            pageSpec.height = 3000;
            pageSpec.percent = 100;
            ASSERT_TRUE(pageSpec.Save(page));
        }
        GetGraphicGroup()->FreeAll();
        state = GetDocumentGraphicList();
        ASSERT_NE(state, nullptr);
        SetGraphicAttributesRunner(nullptr);
    }
    void TearDown() override
    {
        SetGraphicAttributesRunner(nullptr);
        DropDocumentGraphicList(kDocument);
        GetGraphicGroup()->FreeAll();
        // Some tests switch the frame to scroll view, and the next one expects page view.
        SetWindowViewMode(frame, kPageViewMode);
        SetViewServices(kept);
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        ToolTestFrame::TearDown();
    }
    // A page graphic at (x, y), 40 x 20, on pages first..last (0: to the
    // end), cached on pages 1 to 5 where it shows.
    GraphicID StorePageGraphic(int16_t x, int16_t y, int16_t first, int16_t last)
    {
        GraphicRecord record;
        ClearRecord40(record);
        record.x = x;
        record.y = y;
        record.width = 40;
        record.height = 20;
        record.naturalWidth = 40;
        record.naturalHeight = 20;
        record.fileRef = fileRef;
        record.flags = kGraphicRangeEveryPage;
        record.firstPage = first;
        record.lastPage = last;
        // A graphic shown on a range of pages is keyed under page 0, wherever it appears. The
        // number -1 asks for a new one, and SaveNew writes it into the key: the first graphic
        // stored under a page becomes 0 and the second 1.
        GraphicID key(kDocument, kPageGraphicType, 0, -2, -1);
        EXPECT_TRUE(key.SaveNew(record));
        // A last page of 0 leaves the range open. First 1 and last 0 thus cache five instances,
        // while 2 and 2 cache a single one.
        for (int16_t page = 1; page <= 5; ++page)
            if (page >= first && (last == 0 || page <= last))
                GetGraphicGroup()->GetGraphic(key, page, page, nullptr);
        return key;
    }
    // A page graphic on one page, 40 x 20 of a natural 40 x 20.
    XGraphic* StoreOnePageGraphic(int16_t page, uint16_t placement, int16_t x, int16_t y)
    {
        GraphicRecord record;
        ClearRecord40(record);
        record.x = x;
        record.y = y;
        record.width = 40;
        record.height = 20;
        record.naturalWidth = 40;
        record.naturalHeight = 20;
        record.fileRef = fileRef;
        record.flags = kGraphicRangeOnePage;
        record.placement = placement;
        record.firstPage = page;
        record.lastPage = page;
        // Unlike a graphic with a page range, this one is keyed under its own page, so moving it
        // to another page also changes its key.
        GraphicID key(kDocument, kPageGraphicType, page, -2, -1);
        EXPECT_TRUE(key.SaveNew(record));
        // The plain pointer stays usable only as long as the group's cache holds the instance.
        // Callers must be done with it before they call FreeAll.
        return GetGraphicGroup()->GetGraphic(key, page, page, nullptr).get();
    }
    static void Choose(HWND dialog, int combo, int position)
    {
        SetComboSel(dialog, combo, position);
        // Setting the selection from code does not notify the dialog as a user's choice does, so
        // the notice is sent by hand. Without it the dialog would not react to the new choice, for
        // example by zeroing an offset.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
    }
    static void Type(HWND dialog, int item, const char* text)
    {
        SetDlgItemTextA(dialog, item, text);
        // Sends the change notice that goes with typing, so that the dialog takes up the new text
        // before OK is pressed.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), 0);
    }
    ITEMREF ItemOf(const GraphicID& key, int16_t page)
    {
        XGraphic* graphic = state->FindInstance(key, page);
        EXPECT_NE(graphic, nullptr);
        // The expectation above records a missing instance but does not end the test, so null is
        // handled here and gives an empty item instead of being dereferenced.
        return graphic ? ITEMREF(*graphic) : ITEMREF();
    }
    bool Send(int32_t message, LPARAM data = 0) { return GraphicsToolProc(message, data); }
    template <class T>
    bool Send(int32_t message, T* data)
    {
        // The message carries the address of the caller's structure, and the tool may write its
        // answer there: beginning a drag fills in dragStrategy and ending the drag clears it.
        return GraphicsToolProc(message, reinterpret_cast<LPARAM>(data));
    }
    // Counts the framed instances of one key over all cached pages. The state's selectedCount
    // covers all keys together, so the two differ once a second graphic is selected.
    int32_t CountFramed(const GraphicID& key)
    {
        int32_t count = 0;
        for (const auto& graphic : GetGraphicGroup()->GetGraphics())
            count += graphic->frame && *graphic->id == key ? 1 : 0;
        return count;
    }

    GraphicsStateGuard guard;
    const ViewServices* kept = nullptr;
    ViewServices services{};
    GraphicToolState* state = nullptr;
    int16_t fileRef = -1;
};

}  // namespace

TEST_F(GraphicTool, OnlyAnItemActivationIsAnsweredAndOtherKindsChangeNothing)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 0);
    ASSERT_EQ(GetGraphicGroup()->GetCount(), 5);
    // With true as the last argument, selecting the instance on page 2 selects all five instances
    // of the key. With false only the one passed is selected, as the test of scrolling does to
    // begin with a count of 1.
    state->Select(state->FindInstance(key, 2), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 5);
    for (const int32_t kind : {kActivateToolChange, kActivateAroundCommand}) {
        EXPECT_FALSE(Send(kToolMsgActivate, LPARAM(kind))) << kind;
        EXPECT_FALSE(GraphicsToolIsItemOwner());
        EXPECT_EQ(state->selectedCount, 5) << kind;
    }
    // Being made item owner leaves the five selected instances alone; giving up that role
    // deselects them.
    EXPECT_TRUE(Send(kToolMsgActivate, LPARAM(kActivateItemEdit)));
    EXPECT_TRUE(GraphicsToolIsItemOwner());
    EXPECT_EQ(state->selectedCount, 5);
    EXPECT_TRUE(Send(kToolMsgDeactivate, LPARAM(kActivateItemEdit)));
    EXPECT_EQ(state->selectedCount, 0) << "deactivating deselects every graphic";
    EXPECT_EQ(CountFramed(key), 0);
}

TEST_F(GraphicTool, AMouseDownIsDeclinedAndAMenuCommandAnsweredWithoutChange)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 0);
    TM_MOUSECLICK_DATA click;
    click.x = 110;
    click.y = 10;
    EXPECT_FALSE(Send(kToolMsgMouseDown, &click));
    TM_MENU_DATA menu(4321, false);
    EXPECT_TRUE(Send(kToolMsgMenuCommand, &menu));
    EXPECT_FALSE(Send(kToolMsgPreTranslateMessage, LPARAM(0)));
    EXPECT_FALSE(Send(kToolMsgItemContextMenuDisplay, LPARAM(0)));
    EXPECT_EQ(state->selectedCount, 0);
    GraphicRecord stored;
    // Loads the record from the document and not from the cached instance, so this shows that none
    // of the messages above stored anything.
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    EXPECT_EQ(stored.x, 100);
    EXPECT_TRUE(Hints().empty());
}

TEST_F(GraphicTool, DeletingOneInstanceRemovesTheRecordOnceAndAllFiveInstances)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 0);
    const GraphicID other = StorePageGraphic(300, 200, 2, 2);
    ASSERT_EQ(GetGraphicGroup()->GetCount(), 6);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    // The item names the instance on page 3, although the record is keyed under page 0. Any
    // instance stands for the whole graphic.
    ITEMREF item = ItemOf(GraphicID(kDocument, kPageGraphicType, 0, -2, 0), 3);
    // Message 45 deletes the graphic behind the item. Of the six cached instances the five of this
    // key go, which leaves the one on page 2 that belongs to the other graphic.
    EXPECT_TRUE(Send(45, &item));
    EXPECT_EQ(state->selectedCount, 0);
    EXPECT_EQ(GetGraphicGroup()->GetCount(), 1) << "only the other graphic stays cached";
    GraphicRecord stored;
    // Numbers close up after a deletion: the graphic stored second moves from number 1 to 0, so 0
    // now loads the one at x 300 and 1 loads nothing. A key kept from before the deletion may name
    // another graphic.
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    EXPECT_EQ(stored.x, 300) << "the other graphic is now the first";
    EXPECT_FALSE(GraphicID(kDocument, kPageGraphicType, 0, -2, 1).Load(&stored));
    ASSERT_FALSE(Hints().empty());
    EXPECT_EQ(Hints().back(), 16u);
    (void)key;
    (void)other;
}

TEST_F(GraphicTool, TheDeleteKeyDeletesAndArrowsNudgeOnlyWhatIsSelected)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 1);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    TM_KEYDOWN_DATA right;
    // The low byte is the Windows virtual key code, 0x27 for the right arrow, and 0x2E is used for
    // Delete below. The letter further down is sent as its plain character, without the 0x10000
    // bit.
    right.keyCode = 0x10027;
    EXPECT_TRUE(Send(kToolMsgKeyDown, &right)) << "an arrow is answered";
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    EXPECT_EQ(stored.x, 100) << "nothing was selected, nothing moved";
    TM_KEYDOWN_DATA letter;
    letter.keyCode = 'a';
    EXPECT_FALSE(Send(kToolMsgKeyDown, &letter));

    TM_ITEM_NUDGE_DATA nudge;
    nudge.key = 0x10027;
    // This message brings its own item, so the graphic moves although nothing was selected before.
    // It also leaves the graphic selected, which is what the Delete key, sent without an item,
    // then acts on.
    nudge.item = ItemOf(GraphicID(kDocument, kPageGraphicType, 0, -2, 0), 1);
    EXPECT_TRUE(Send(kToolMsgItemNudge, &nudge));
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    // Only the direction is checked, as the length of a nudge is not fixed by this test. That y
    // and the width stay the same shows that the graphic was moved and not resized.
    EXPECT_GT(stored.x, 100);
    EXPECT_EQ(stored.y, 200);
    EXPECT_EQ(stored.width, 40);

    TM_KEYDOWN_DATA del;
    del.keyCode = 0x1002E;
    EXPECT_TRUE(Send(kToolMsgKeyDown, &del));
    EXPECT_FALSE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    (void)key;
}

TEST_F(GraphicTool, AnItemDragMovesEveryInstanceByTheDragAndUpdatesTheViews)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 0);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ItemOf(GraphicID(kDocument, kPageGraphicType, 0, -2, 0), 2);
    // Beginning the drag selects all five instances and hands back the drag helper in the
    // structure. From here on the test plays the item owner: it drives the helper itself and
    // reports each stage to the tool.
    ASSERT_TRUE(Send(kToolMsgItemDragBegin, &begin));
    ASSERT_NE(begin.dragStrategy, nullptr);
    EXPECT_EQ(state->selectedCount, 5);
    XGraphic* dragged = state->FindInstance(GraphicID(kDocument, kPageGraphicType, 0, -2, 0), 2);
    ERECT before;
    dragged->GetDeviceRect(before);
    ASSERT_TRUE(begin.dragStrategy->BeginDrag(POINT{0, 0}));
    TM_ITEM_DRAG_DATA step;
    step.dragStrategy = begin.dragStrategy;
    step.deltaX = 30;
    EXPECT_TRUE(Send(kToolMsgItemDrag, &step));
    // Ends the drag 30 pixels to the right of its start. At one unit per pixel the stored x goes
    // from 100 to 130, and the width stays 40.
    ASSERT_TRUE(begin.dragStrategy->EndDrag(POINT{0, 0}, POINT{30, 0}, true));
    TM_ITEM_DRAG_END_DATA end;
    end.dragStrategy = begin.dragStrategy;
    end.moved = 1;
    EXPECT_TRUE(Send(kToolMsgItemDragEnd, &end));
    // The tool clears the pointer in the structure it was given. The copy in begin still holds the
    // old address and must not be used after this.
    EXPECT_EQ(end.dragStrategy, nullptr) << "the tool deleted its helper";
    ERECT after;
    // Uses the same instance pointer as before the drag, so a plain move must leave the cached
    // instances in place.
    dragged->GetDeviceRect(after);
    EXPECT_EQ(after.left, before.left + 30);
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Load(&stored));
    EXPECT_EQ(stored.x, 130);
    EXPECT_EQ(stored.width, 40);
    ASSERT_FALSE(Hints().empty());
    EXPECT_EQ(Hints().back(), 0u);
    (void)key;
}

TEST_F(GraphicTool, TheAttributeCommandLeavesOnlyItsGraphicSelected)
{
    const GraphicID first = StorePageGraphic(100, 200, 1, 0);
    StorePageGraphic(300, 200, 2, 2);
    const GraphicID firstKey(kDocument, kPageGraphicType, 0, -2, 0);
    const GraphicID secondKey(kDocument, kPageGraphicType, 0, -2, 1);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    state->Select(state->FindInstance(firstKey, 1), false, false, false, true);
    // A further Select adds to the selection: five instances of the first graphic and one of the
    // second make 6.
    state->Select(state->FindInstance(secondKey, 2), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 6);
    // Static because the runner below captures nothing and can reach only such variables. They are
    // set again at the start, since statics keep their values when the test is repeated in one
    // process.
    static int32_t framedAtOpen = -1;
    static int32_t seen = 0;
    framedAtOpen = -1;
    seen = 0;
    // Takes the place of the attribute dialog. It notes what was selected and which graphic it was
    // given, and returns false as a cancelled dialog does.
    SetGraphicAttributesRunner([](XGraphic& graphic, bool* changedFile) {
        GraphicToolState* now = GetDocumentGraphicList();
        framedAtOpen = now->selectedCount;
        seen = graphic.id->number;
        *changedFile = false;
        return false;
    });
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    command.item = ItemOf(secondKey, 2);
    command.command = kGraphicCommandAttributes;
    EXPECT_TRUE(Send(kToolMsgItemContextMenuCommand, &command));
    EXPECT_EQ(framedAtOpen, 1) << "only the graphic of the command was selected when the dialog opened";
    // The second graphic has number 1, so this tells that the dialog was opened for the item of
    // the command and not for the first selected graphic.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(CountFramed(firstKey), 0);
    (void)first;
}

TEST_F(GraphicTool, AfterAPageViewScrollTheNextItemRedrawReselects)
{
    const GraphicID key = StorePageGraphic(100, 200, 1, 0);
    const GraphicID firstKey(kDocument, kPageGraphicType, 0, -2, 0);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    XGraphic* one = state->FindInstance(firstKey, 1);
    state->Select(one, false, false, false, false);
    ASSERT_EQ(state->selectedCount, 1);
    // Scrolled so that the graphic's instances lie in the window: every
    // instance of the key gains a frame.
    GlobalGState.SetHardDisplacement(-2000, 400);
    ASSERT_TRUE(IsGraphicShown(*one));
    // Message 37 tells the tool that the view has moved. In page view it only sets the reselect
    // mark; the selection itself is renewed by the end-of-redraw message, which also clears the
    // mark. Both are needed, in this order.
    EXPECT_TRUE(Send(37));
    EXPECT_EQ(state->reselect, 1);
    EXPECT_TRUE(Send(kToolMsgEndItemRedraw));
    EXPECT_EQ(state->reselect, 0);
    EXPECT_EQ(state->selectedCount, 5);
    EXPECT_EQ(CountFramed(firstKey), 5);
    // Scrolled away: the frames go.
    GlobalGState.SetHardDisplacement(0, 0);
    EXPECT_TRUE(Send(37));
    EXPECT_TRUE(Send(kToolMsgEndItemRedraw));
    // With the displacement back at zero no instance lies in the window any more, so the same two
    // messages now take the frames away.
    EXPECT_EQ(state->selectedCount, 0);
    // In scroll view the view moving sets no reselection.
    SetWindowViewMode(frame, kScrollViewMode);
    EXPECT_TRUE(Send(37));
    EXPECT_EQ(state->reselect, 0);
    (void)key;
}

TEST_F(GraphicTool, OnePageOrAllPagesStoreTheirRangeAndTheKeyOfTheirPage)
{
    struct Case {
        int rangeItem;
        uint16_t kind;
        int16_t first, last, keyPage;
    } cases[] = {{kGraphicRangeItemOnePage, kGraphicRangeOnePage, 3, 3, 3},
                 {kGraphicRangeItemAllPages, kGraphicRangeEveryPage, 1, 0, 0}};
    for (const Case& c : cases) {
        // Each round starts again with a graphic on page 2 alone. The record that the round moved
        // is deleted at its end, so the cases do not find each other's graphics.
        GetGraphicGroup()->FreeAll();
        XGraphic* graphic = StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
        ASSERT_NE(graphic, nullptr);
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        const int range = c.rangeItem;
        dialogs.Then([range](HWND dialog) {
            Choose(dialog, kGraphicAttrRange, range);
            // The first page is set to 3 in both cases but counts only for the one-page range,
            // which stores pages 3 to 3 under key page 3. All pages stores 1 to 0, the open range,
            // under key page 0.
            SetDlgItemTextA(dialog, kGraphicAttrFirstPage, "3");
            ScriptedDialogs::Press(dialog, IDOK);
        });
        // Starts as true, so the expectation after the call holds only if the editor itself writes
        // false.
        bool changedFile = true;
        ASSERT_TRUE(EditGraphicAttributes(*graphic, &changedFile)) << c.rangeItem;
        EXPECT_FALSE(changedFile);
        EXPECT_EQ(dialogs.shown, std::vector<int>{kGraphicAttributesDialogId});
        GraphicRecord stored;
        GraphicID moved(kDocument, kPageGraphicType, c.keyPage, -2, 0);
        ASSERT_TRUE(moved.Load(&stored)) << c.rangeItem;
        EXPECT_EQ(stored.flags & kGraphicRangeMask, c.kind);
        EXPECT_EQ(stored.firstPage, c.first);
        EXPECT_EQ(stored.lastPage, c.last);
        EXPECT_FALSE(GraphicID(kDocument, kPageGraphicType, 2, -2, 0).Load(&stored)) << "the graphic left page 2";
        EXPECT_TRUE(moved.Delete());
    }
}

TEST_F(GraphicTool, TheSizeComesFromThePercentagesNotFromTheTypedWidth)
{
    XGraphic* graphic = StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownPercent;
    dialogs.Then([&](HWND dialog) {
        shownPercent = ScriptedDialogs::Text(dialog, kGraphicAttrWidthPercent);
        // Types 400 into the width field while the width percentage still says 100. The stored
        // size is worked out from the natural size of 40 x 20: 100 percent gives a width of 40,
        // and 150 percent gives a height of 30.
        SetDlgItemMeasurementShort(dialog, kGraphicAttrWidth, 400, 0);
        Type(dialog, kGraphicAttrHeightPercent, "150");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditGraphicAttributes(*graphic, nullptr));
    EXPECT_EQ(shownPercent, "100");
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 2, -2, 0).Load(&stored)) << "same key: same record";
    EXPECT_EQ(stored.width, 40) << "the width typed in its own field has no effect";
    EXPECT_EQ(stored.height, 30);
    EXPECT_EQ(stored.x, 10);
    EXPECT_EQ(stored.y, 20);
}

TEST_F(GraphicTool, SwitchingTheAttachmentZeroesTheOffsetsAndAnUnstoredAlignmentItsOffset)
{
    XGraphic* graphic = StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Starting at -1 keeps a value that was not read from passing for the expected 0.
    int16_t afterRadio[2] = {-1, -1};
    int16_t afterCentre = -1, afterTop = -1, horzAfterLeft = -1;
    dialogs.Then([&](HWND dialog) {
        // Centre over a stored top: the vertical offset goes; top again does
        // not bring it back.
        Choose(dialog, kGraphicAttrVertAlign, 2);
        afterCentre = GetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, 0);
        Choose(dialog, kGraphicAttrVertAlign, 1);
        afterTop = GetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, 0);
        Choose(dialog, kGraphicAttrHorzAlign, 1);  // left: stored, the offset stays
        horzAfterLeft = GetDlgItemMeasurementShort(dialog, kGraphicAttrHorzOffset, 0);
        // Switches the graphic from page to measure attachment. The horizontal offset was still 10
        // just before, so its 0 afterwards comes from this press and not from the alignment
        // choices.
        ScriptedDialogs::Press(dialog, kGraphicAttrMeasure);
        afterRadio[0] = GetDlgItemMeasurementShort(dialog, kGraphicAttrHorzOffset, 0);
        afterRadio[1] = GetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, 0);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(EditGraphicAttributes(*graphic, nullptr));
    EXPECT_EQ(afterCentre, 0);
    EXPECT_EQ(afterTop, 0);
    EXPECT_EQ(horzAfterLeft, 10);
    EXPECT_EQ(afterRadio[0], 0);
    EXPECT_EQ(afterRadio[1], 0);
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 2, -2, 0).Load(&stored));
    EXPECT_EQ(stored.y, 20) << "cancel changes nothing";
}

TEST_F(GraphicTool, APageGraphicOfZeroPercentOrBeyondTheLastPageKeepsTheDialogOpen)
{
    XGraphic* graphic = StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int pressesBeforeClose = 0;
    dialogs.Then([&](HWND dialog) {
        Type(dialog, kGraphicAttrWidthPercent, "0");
        ScriptedDialogs::Press(dialog, IDOK);
        ++pressesBeforeClose;
        // Puts the percentage right again before the page is made wrong, so that the second OK can
        // be refused only for the page. Page 9 lies beyond the five pages that SetUp saves.
        Type(dialog, kGraphicAttrWidthPercent, "100");
        SetDlgItemTextA(dialog, kGraphicAttrFirstPage, "9");
        ScriptedDialogs::Press(dialog, IDOK);
        ++pressesBeforeClose;
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(EditGraphicAttributes(*graphic, nullptr)) << "only the cancel closed it";
    EXPECT_EQ(pressesBeforeClose, 2);
}

TEST_F(GraphicTool, AMeasureGraphicOfZeroPercentIsAcceptedWhereAPageGraphicIsNot)
{
    MSPEC measure;
    measure.ResetToDefaults();
    // A measure graphic is attached to a measure, so the document needs one before the graphic is
    // stored.
    ASSERT_GT(measure.Append(), 0);
    GraphicRecord record;
    ClearRecord40(record);
    record.width = 40;
    record.height = 20;
    record.naturalWidth = 40;
    record.naturalHeight = 20;
    record.fileRef = fileRef;
    GraphicID key(kDocument, kMeasureGraphicType, 1, 1, -1);
    ASSERT_TRUE(key.SaveNew(record));
    // A measure graphic belongs to no page range, so its instance is asked for with page 0 on both
    // sides.
    XGraphic* graphic = GetGraphicGroup()->GetGraphic(key, 0, 0, nullptr).get();
    ASSERT_NE(graphic, nullptr);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool measureChecked = false;
    dialogs.Then([&](HWND dialog) {
        measureChecked = IsDlgButtonChecked(dialog, kGraphicAttrMeasure) == BST_CHECKED;
        Type(dialog, kGraphicAttrWidthPercent, "0");
        // The same 0 percent that keeps the dialog open for a page graphic is accepted here. If OK
        // were refused, the script would end with the dialog still open.
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(EditGraphicAttributes(*graphic, nullptr)) << "OK closed the dialog at once";
    EXPECT_TRUE(measureChecked);
    EXPECT_EQ(dialogs.shown, std::vector<int>{kGraphicAttributesDialogId}) << "shown once, not kept open";
}

TEST(GraphicSizePercent, ANaturalSizeOfZeroShowsOneHundred)
{
    // A natural size of 0 would mean a division by zero, so the percentage falls back to 100. The
    // way back has no such case: 0 percent of any size is simply 0.
    EXPECT_EQ(GraphicSizePercent(40, 0), 100);
    EXPECT_EQ(GraphicSizePercent(30, 40), 75);
    // 41 * 100 / 40 is 102.5, and the fraction is dropped.
    EXPECT_EQ(GraphicSizePercent(41, 40), 102) << "integer division";
    // 25 * 50 / 100 is 12.5, which rounds to 13, and the negative value mirrors it with -13. A
    // size therefore rounds while a percentage is cut.
    EXPECT_EQ(GraphicSizeFromPercent(25, 50), 13) << "half away from zero";
    EXPECT_EQ(GraphicSizeFromPercent(-25, 50), -13);
    EXPECT_EQ(GraphicSizeFromPercent(40, 0), 0);
}

// The check-graphics dialog's list read as the user sees it.
struct ListedRow {
    std::string graphic, file;
};

// Reads the rows back from the list control through its own messages, so the tests see the text
// and the order on display and not the data behind the dialog. Column 0 holds the graphic and
// column 1 its file.
std::vector<ListedRow> ListedRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kCheckGraphicsList);
    std::vector<ListedRow> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        ListedRow listed;
        for (int column = 0; column < 2; ++column) {
            char text[300] = {};
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = int(sizeof text);
            SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
            (column == 0 ? listed.graphic : listed.file) = text;
        }
        rows.push_back(listed);
    }
    return rows;
}

// Sets the state of each row in turn, so that just the given row ends up selected, whatever was
// selected before. Passing -1 matches no row and clears the selection. The mask limits the change
// to the selected bit and leaves the other state bits as they are.
void SelectListedRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, kCheckGraphicsList);
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int other = 0; other < count; ++other) {
        LVITEMA state{};
        state.state = other == row ? LVIS_SELECTED : 0;
        state.stateMask = LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, WPARAM(other), LPARAM(&state));
    }
}

TEST_F(GraphicTool, TheCheckGraphicsDialogListsTheFoundFilesByPageThenTheMissingOnesAndEditsAListedGraphic)
{
    StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 30, 20);
    StorePageGraphic(100, 200, 1, 0);
    // A graphic on page 1 whose file has gone.
    const std::string gonePath = FixtureFolder() + "/gone.eps";
    // The file exists while its reference is made and saved, and is removed afterwards. The record
    // thus keeps a valid reference to a path that has gone.
    ASSERT_TRUE(WritePlacedFixture(gonePath, std::string("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 10 10\r\n")));
    VELMARFILE goneSpec(gonePath.c_str());
    std::unique_ptr<XFile> goneFile(NewFileReference(0, goneSpec, nullptr, kFileRefGraphic));
    goneFile->SaveReference(false, true);
    XGraphic* onPageOne = StoreOnePageGraphic(1, kGraphicOriginLeft | kGraphicOriginTop, 50, 50);
    ASSERT_NE(onPageOne, nullptr);
    GraphicRecord record = onPageOne->record;
    record.fileRef = goneFile->refNumber;
    // Saves the copied record under the same key, page 1 and number 0, with only the file
    // reference changed.
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 1, -2, 0).Save(record, 0, 0));
    std::remove(gonePath.c_str());
    // Empties the cache after the last store, so the dialog has to work from the records. The
    // count of 0 at the end of the test also depends on starting from nothing.
    GetGraphicGroup()->FreeAll();

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<ListedRow> rows;
    bool reopenAll = false, editFirst = false;
    std::vector<ListedRow> afterCancel;
    // The scripts run in the order they are queued, one for each dialog that opens. This one runs
    // in the check dialog, and each press of its replace button opens an attribute dialog that
    // takes the next script: the first cancels, the second confirms. All three have to be queued
    // before the dialog is run.
    dialogs.Then([&](HWND dialog) {
        rows = ListedRows(dialog);
        reopenAll = IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsReopenAll));
        editFirst = IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsReplace));
        // The second graphic of page 2 edited, the attribute dialog cancelled.
        SelectListedRow(dialog, 2);
        ScriptedDialogs::Press(dialog, kCheckGraphicsReplace);
        afterCancel = ListedRows(dialog);
        // Then moved to 150 % wide.
        ScriptedDialogs::Press(dialog, kCheckGraphicsReplace);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    dialogs.Then([](HWND dialog) {
        // 150 percent of the natural width of 40 is the 60 expected in the record. Row 2 of the
        // list is the second graphic of page 2, so it is number 1 that changes while number 0
        // keeps 40.
        Type(dialog, kGraphicAttrWidthPercent, "150");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(RunCheckGraphicsDialog(nullptr)) << "a listed graphic was changed";
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kCheckGraphicsDialogId, kGraphicAttributesDialogId,
                                               kGraphicAttributesDialogId}));
    // The found files come first, ordered by their key pages 0, 2 and 2. The missing one is last
    // although it is on page 1.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].graphic, "All pages") << "the graphic of every page (page 0) comes first";
    EXPECT_EQ(rows[1].graphic, "Page 2");
    EXPECT_EQ(rows[2].graphic, "Page 2");
    EXPECT_EQ(rows[3].graphic, "Page 1") << "the missing file after every found one";
    const std::string shown = "*" + FixtureFolder() + "/tool.eps";
    EXPECT_EQ(rows[1].file, shown) << "a found file is marked";
    EXPECT_EQ(rows[3].file, gonePath);
    EXPECT_TRUE(reopenAll);
    EXPECT_TRUE(editFirst) << "row 0 is selected on opening, a page graphic";
    ASSERT_EQ(afterCancel.size(), 4u);
    EXPECT_EQ(afterCancel[2].file, shown) << "the cancelled edit kept the file";
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 2, -2, 1).Load(&stored));
    EXPECT_EQ(stored.width, 60);
    EXPECT_EQ(stored.x, 30);
    ASSERT_TRUE(GraphicID(kDocument, kPageGraphicType, 2, -2, 0).Load(&stored));
    EXPECT_EQ(stored.width, 40) << "the other graphic of the page is untouched";
    EXPECT_EQ(GetGraphicGroup()->GetCount(), 0) << "the document's cache of drawn instances stays empty";
}

// Record type 216 holds the graphics that belong to shapes: they are listed
// but have no attachment to edit.
TEST_F(GraphicTool, AControlDoubleClickOnAListedShapeGraphicOpensNothingButOnAMeasureGraphicEditsIt)
{
    MSPEC measure;
    measure.ResetToDefaults();
    ASSERT_GT(measure.Append(), 0);
    INSTUSED staff;
    staff.inst = 1;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &staff), 0);
    GraphicRecord record;
    ClearRecord40(record);
    record.width = 40;
    record.height = 20;
    record.naturalWidth = 40;
    record.naturalHeight = 20;
    record.fileRef = fileRef;
    GraphicID onMeasure(kDocument, kMeasureGraphicType, 1, 1, -1);
    ASSERT_TRUE(onMeasure.SaveNew(record));
    ASSERT_EQ(SaveShapeGraphic(record, 1, 0), 0);
    GetGraphicGroup()->FreeAll();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<ListedRow> rows;
    dialogs.Then([&](HWND dialog) {
        rows = ListedRows(dialog);
        HWND list = GetDlgItem(dialog, kCheckGraphicsList);
        // The Control key is reported both in the key state and in the flags of the mouse message,
        // so the double-click counts as a control click whichever of the two is looked at.
        StvSetAsyncKeyState(VK_CONTROL, TRUE);
        // The shape graphic in row 1 goes first. If it opened a dialog, that dialog would use up
        // the one queued script and appear as an additional entry in the list of dialogs shown.
        for (int row : {1, 0}) {
            SelectListedRow(dialog, row);
            SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(5, row * STV_LISTVIEW_ROW_HEIGHT + 5));
        }
        // The key state is not tied to this dialog, so Control has to be let go again or later
        // clicks would count as control clicks.
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    RunCheckGraphicsDialog(nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].graphic, "Measure 1");
    EXPECT_EQ(rows[1].graphic, "Shape 1") << "shape graphics after the page and measure graphics";
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kCheckGraphicsDialogId, kGraphicAttributesDialogId}))
        << "only the measure graphic's double-click opened the attribute dialog";
}

TEST_F(GraphicTool, TheCheckGraphicsDialogOfADocumentWithoutGraphicsIsEmptyWithReopenAllOff)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Both values start as the opposite of what is expected, so the test cannot pass if the script
    // did not run.
    size_t count = 99;
    bool reopenAll = true;
    dialogs.Then([&](HWND dialog) {
        count = ListedRows(dialog).size();
        reopenAll = IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsReopenAll));
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunCheckGraphicsDialog(nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(reopenAll);
}

// A click on a row of the check-graphics list, or below the rows.
void ClickListedRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, kCheckGraphicsList);
    // Aims 5 pixels into the row, counting rows from the top of the list's client area. A row
    // number past the last entry therefore lands on the empty ground below the rows.
    const LPARAM at = MAKELPARAM(5, row * STV_LISTVIEW_ROW_HEIGHT + 5);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

// The buttons of the check-graphics dialog as the selected row leaves them.
struct CheckButtons {
    bool replace, locate, keepChecked, keepEnabled, missing;
    // Lets a whole set of buttons be compared in one expectation. The stream operator further down
    // prints both sides when they differ.
    bool operator==(const CheckButtons&) const = default;
};

CheckButtons ReadCheckButtons(HWND dialog)
{
    // The values are assigned by position, so they must stay in the order of the fields. All five
    // are bool, and a swap would compile without complaint.
    return CheckButtons{IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsReplace)) != FALSE,
                        IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsLocate)) != FALSE,
                        IsDlgButtonChecked(dialog, kCheckGraphicsOpen) == BST_CHECKED,
                        IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsOpen)) != FALSE,
                        IsWindowEnabled(GetDlgItem(dialog, kCheckGraphicsMissing)) != FALSE};
}

// GoogleTest finds this operator through the namespace of CheckButtons, so it has to stay in the
// same one. Without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const CheckButtons& b)
{
    return out << "{replace " << b.replace << ", locate " << b.locate << ", keep checked " << b.keepChecked
               << ", keep enabled " << b.keepEnabled << ", missing " << b.missing << "}";
}

// A page graphic on page 2 whose file has gone since it was placed.
void StoreGonePageGraphic(XGraphic* placed, const std::string& gonePath)
{
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(WritePlacedFixture(gonePath, std::string("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 10 10\r\n")));
    VELMARFILE goneSpec(gonePath.c_str());
    std::unique_ptr<XFile> goneFile(NewFileReference(0, goneSpec, nullptr, kFileRefGraphic));
    goneFile->SaveReference(false, true);
    // Works on a copy of the placed graphic's record, so the position and page stay and only the
    // file changes. The cached instance still has the old reference, which is why the callers
    // empty the cache before they open the dialog.
    GraphicRecord record = placed->record;
    record.fileRef = goneFile->refNumber;
    ASSERT_TRUE(GraphicID(*placed->id).Save(record, 0, 0));
    std::remove(gonePath.c_str());
}

TEST_F(GraphicTool, TheCheckGraphicsButtonsFollowTheClickedRowsKindAndFile)
{
    MSPEC measure;
    measure.ResetToDefaults();
    ASSERT_GT(measure.Append(), 0);
    INSTUSED staff;
    staff.inst = 1;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &staff), 0);
    StoreOnePageGraphic(1, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    GraphicRecord record;
    ClearRecord40(record);
    record.width = 40;
    record.height = 20;
    record.naturalWidth = 40;
    record.naturalHeight = 20;
    record.fileRef = fileRef;
    ASSERT_EQ(SaveShapeGraphic(record, 1, 0), 0);
    StoreGonePageGraphic(StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 50, 50),
                         FixtureFolder() + "/gone-buttons.eps");
    GetGraphicGroup()->FreeAll();

    struct Case {
        int row;  // -1: no row selected
        const char* listed;
        CheckButtons buttons;
    };
    // A found file turns off the keep box and the missing button, and a shape graphic also turns
    // off replace, as it has no attachment to edit. The page graphic whose file has gone has
    // everything on, and without a selected row everything is off.
    const Case cases[] = {
        {0, "Page 1", {true, true, true, false, false}},
        {1, "Shape 1", {false, true, true, false, false}},
        {2, "Page 2", {true, true, true, true, true}},
        {-1, "", {false, false, false, false, false}},
    };
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<ListedRow> rows;
    std::vector<CheckButtons> seen;
    dialogs.Then([&](HWND dialog) {
        rows = ListedRows(dialog);
        for (const Case& c : cases) {
            if (c.row < 0) {
                // First clears the selection by state and then clicks below the three rows, so the
                // dialog is left with no selected row and has also had the click.
                SelectListedRow(dialog, -1);
                ClickListedRow(dialog, 10);
            } else {
                ClickListedRow(dialog, c.row);
            }
            seen.push_back(ReadCheckButtons(dialog));
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunCheckGraphicsDialog(nullptr));
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The case without a row has no list entry to compare, and -1 converted to size_t would
        // index far outside the vector.
        if (cases[i].row >= 0) {
            EXPECT_EQ(rows[size_t(cases[i].row)].graphic, cases[i].listed);
        }
        EXPECT_EQ(seen[i], cases[i].buttons) << "row " << cases[i].row;
    }
}

TEST_F(GraphicTool, DocumentCheckGraphicsOpensTheCheckOfTheCurrentDocument)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    HMENU bar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(129));
    ASSERT_NE(bar, nullptr);
    std::string inDocument;
    // Looks for the menu by its title, because GetSubMenu needs a position. The ampersand is part
    // of the stored title and marks the access key, so the comparison has to include it.
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char title[64] = {};
        GetMenuStringA(bar, UINT(i), title, int(sizeof title), MF_BYPOSITION);
        if (std::string(title) != "&Document")
            continue;
        char item[64] = {};
        GetMenuStringA(GetSubMenu(bar, i), kCheckGraphicsCommand, item, int(sizeof item), MF_BYCOMMAND);
        inDocument = item;
    }
    DestroyMenu(bar);
    EXPECT_EQ(inDocument, "Check &Graphics...");
    // The menu entry and the command table are joined only by the command number. Checking both
    // shows that the entry leads to a function that can be run.
    const DocumentCommand* command = FindDocumentCommand(kCheckGraphicsCommand);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->run, nullptr);
    StoreOnePageGraphic(3, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    GetGraphicGroup()->FreeAll();
    std::vector<ListedRow> rows;
    dialogs.Then([&](HWND dialog) {
        rows = ListedRows(dialog);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    command->run();
    EXPECT_EQ(dialogs.shown, std::vector<int>{kCheckGraphicsDialogId});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].graphic, "Page 3");
}

// The dialog as a person sees it: its list painted, kept as a PNG and read
// back, shows one line of text per listed graphic and nothing below them.
TEST_F(GraphicTool, TheCheckGraphicsListPaintedToAPngShowsALineOfTextPerGraphic)
{
    StorePageGraphic(100, 200, 1, 0);
    StoreOnePageGraphic(2, kGraphicOriginLeft | kGraphicOriginTop, 10, 20);
    StoreGonePageGraphic(StoreOnePageGraphic(4, kGraphicOriginLeft | kGraphicOriginTop, 50, 50),
                         FixtureFolder() + "/gone-painted.eps");
    GetGraphicGroup()->FreeAll();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    const std::string png = FixtureFolder() + "/check-graphics.png";
    bool painted = false, written = false;
    RECT client{}, list{};
    std::vector<ListedRow> rows;
    dialogs.Then([&](HWND dialog) {
        rows = ListedRows(dialog);
        // No highlight, so that every line is dark text on the list's ground.
        SelectListedRow(dialog, -1);
        GetWindowRect(GetDlgItem(dialog, kCheckGraphicsList), &list);
        // GetWindowRect gives screen coordinates while the picture starts at the dialog's client
        // corner. A RECT is laid out as two points, so it can be converted in one call with a
        // count of 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&list), 2);
        GetClientRect(dialog, &client);
        HDC screen = GetDC(dialog);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP surface = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ keptBitmap = SelectObject(dc, surface);
        painted = StvPaintWindowPicture(dialog, dc) != FALSE;
        written = StvGdiWritePng(dc, png.c_str()) != FALSE;
        // A bitmap must not be deleted while it is selected into a device context, so the previous
        // one goes back first. The picture has already been written to the file by then.
        SelectObject(dc, keptBitmap);
        DeleteObject(surface);
        DeleteDC(dc);
        ReleaseDC(dialog, screen);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    RunCheckGraphicsDialog(nullptr);
    ASSERT_TRUE(painted);
    ASSERT_TRUE(written);
    ASSERT_EQ(rows.size(), 3u);
    const PageImage image = ReadPngPage(png);
    // The image must have the width of the client area, pixel for pixel, since the list's window
    // coordinates are used directly to look up pixels in it.
    ASSERT_EQ(image.width, int(client.right));
    ASSERT_EQ(rows[0].graphic, "All pages");
    // The dark pixels of a line of the list, inside its frame.
    auto darkOfLine = [&](int line, int left, int right) {
        int dark = 0;
        // Starts 2 pixels inside the list's frame and goes down one row height per line. The loop
        // covers 2 pixels less than a full row, so the pixels next to the following line are not
        // counted.
        const int top = int(list.top) + 2 + line * STV_LISTVIEW_ROW_HEIGHT;
        for (int y = top; y < top + STV_LISTVIEW_ROW_HEIGHT - 2 && y < image.height; ++y) {
            for (int x = left; x < right && x < image.width; ++x) {
                dark += image.Dark(x, y) ? 1 : 0;
            }
        }
        return dark;
    };
    const int left = int(list.left) + 2, right = int(list.right) - 2;
    for (int line = 0; line < 3; ++line) {
        EXPECT_GT(darkOfLine(line, left, right), 20) << "the graphic and its file on line " << line;
    }
    for (int line = 3; line < 8; ++line) {
        EXPECT_EQ(darkOfLine(line, left, right), 0) << "nothing listed on line " << line;
    }
}

// The same document with an undo history.
class GraphicToolUndo : public GraphicTool {
protected:
    void SetUp() override
    {
        // The fresh document has to be open before the base SetUp fills it with pages and the file
        // reference. TearDown goes the other way and closes it last.
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GraphicTool::SetUp();
    }
    void TearDown() override
    {
        GraphicTool::TearDown();
        CloseFreshDocuments({kDocument});
    }
};

TEST_F(GraphicToolUndo, ACancelledAttributeDialogTakesBackWhatItChangedAndLeavesNoUndoStep)
{
    StorePageGraphic(100, 200, 1, 1);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    state->Select(state->FindInstance(key, 1), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 1);
    // The dialog's file commands change the record at once, then the user
    // cancels.
    SetGraphicAttributesRunner([](XGraphic& graphic, bool*) {
        GraphicRecord changed;
        EXPECT_TRUE(graphic.id->Load(&changed));
        changed.fileRef = int16_t(changed.fileRef + 7);
        EXPECT_TRUE(graphic.id->Save(changed, 0, 0));
        return false;
    });
    // Read after the graphic was stored, so the steps of the setup are already in this level and
    // only what the edit adds is measured.
    const int32_t level = GetUndoLevel();
    EditAttributesOfSelection();
    GraphicRecord stored;
    ASSERT_TRUE(key.Load(&stored));
    EXPECT_EQ(stored.fileRef, fileRef) << "the change made inside the dialog was taken back";
    EXPECT_EQ(GetUndoLevel(), level) << "no undo step is left behind";

    // A confirmed dialog keeps its step. The undo released the caches.
    state->Select(GetGraphicGroup()->GetGraphic(key, 1, 1, nullptr).get(), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 1);
    SetGraphicAttributesRunner([](XGraphic& graphic, bool*) {
        GraphicRecord changed;
        EXPECT_TRUE(graphic.id->Load(&changed));
        changed.x = 150;
        EXPECT_TRUE(graphic.id->Save(changed, 0, 0));
        // True stands for OK, so the step is kept this time. Undoing it later brings x from 150
        // back to 100, which shows that the change was recorded in it.
        return true;
    });
    EditAttributesOfSelection();
    ASSERT_TRUE(key.Load(&stored));
    EXPECT_EQ(stored.x, 150);
    EXPECT_GT(GetUndoLevel(), level) << "one step kept";
    EXPECT_TRUE(UndoToLevel(0));
    ASSERT_TRUE(key.Load(&stored));
    EXPECT_EQ(stored.x, 100);
}

TEST_F(GraphicToolUndo, ADoubleClickOnAGraphicEditsNothingAndLeavesNoUndoStep)
{
    // Scrolls the view so that the graphic covers (100, 180) to (140, 200) of the window. The
    // double-click at (120, 190) then falls on its centre.
    GlobalGState.SetHardDisplacement(-2000, 400);
    StorePageGraphic(100, 200, 1, 1);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    GraphicRecord before;
    ASSERT_TRUE(key.Load(&before));
    const int32_t level = GetUndoLevel();
    EXPECT_TRUE(GraphicToolDoubleClick(*state, POINT{120, 190})) << "the kept level was taken back";
    EXPECT_EQ(GetUndoLevel(), level) << "no undo step is left behind";
    GraphicRecord after;
    ASSERT_TRUE(key.Load(&after));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.width, before.width);
}

TEST_F(GraphicToolUndo, AnEditThatUnlinksAPartCopyRebuildsTheCachesAndFramesTheGraphicAgain)
{
    StorePageGraphic(100, 200, 1, 1);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    // The views rebuild the cache when they are told to redraw.
    static GraphicID shown;
    // Static because the service lambda below captures nothing; it is assigned here so that a
    // repeated run starts with the right key.
    shown = key;
    // Replaces the service from SetUp with one that also asks for the instance again after noting
    // the hint. Without that the cache would stay empty after a release, and there would be
    // nothing to frame again.
    services.updateDocumentViews = [](uint32_t hint) {
        Hints().push_back(hint);
        GetGraphicGroup()->GetGraphic(shown, 1, 1, nullptr);
    };
    SetViewServices(&services);
    Send(kToolMsgActivate, LPARAM(kActivateItemEdit));
    struct Case {
        int16_t part;
        uint32_t hint;
        int32_t releases;
    } cases[] = {{0, 0u, 0}, {1, 4096u, 1}};
    // In the score a nudge sends hint 0 and keeps the cache. In part 1 the same nudge gives the
    // part its own copy of the record, so the caches are released once and hint 4096 is sent.
    for (const Case& c : cases) {
        CurrentPartID = c.part;
        GetGraphicGroup()->FreeAll();
        GetGraphicGroup()->GetGraphic(key, 1, 1, nullptr);
        state->Recount();
        // The counter keeps running over both cases, so only its difference tells what this one
        // nudge released.
        const int32_t releasesBefore = state->GetCacheReleaseCount();
        state->Select(state->FindInstance(key, 1), false, false, false, true);
        Hints().clear();
        ASSERT_TRUE(state->NudgeSelected(4, 0)) << c.part;
        ASSERT_FALSE(Hints().empty());
        EXPECT_EQ(Hints().front(), c.hint) << c.part;
        EXPECT_EQ(state->GetCacheReleaseCount() - releasesBefore, c.releases) << c.part;
        XGraphic* again = state->FindInstance(key, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->frame, nullptr) << "the graphic is framed again, part " << c.part;
        EXPECT_EQ(state->selectedCount, 1);
        state->DeselectAll();
    }
    GraphicRecord inPart;
    ASSERT_TRUE(key.Load(&inPart));
    // The first nudge moves the score's record from 100 to 104. The part still shares it then, so
    // the second nudge starts from 104 and leaves 108 in the part's new copy, while the score
    // stays at 104.
    EXPECT_EQ(inPart.x, 108) << "the part sees both nudges";
    // The current part decides which copy of a record is loaded under the same key, so the score's
    // values can be read only after going back to part 0.
    CurrentPartID = 0;
    GraphicRecord inScore;
    ASSERT_TRUE(key.Load(&inScore));
    EXPECT_EQ(inScore.x, 104) << "the score keeps its own copy";
}

// The mouse: the graphics of these tests lie at (100, 180)-(140, 200) of the
// window once the view is scrolled so.
class GraphicToolMouse : public GraphicTool {
protected:
    void SetUp() override
    {
        GraphicTool::SetUp();
        GlobalGState.SetHardDisplacement(-2000, 400);
    }
    // Queues the moves and the release of a drag before the click is made, because the click
    // handles the whole drag before it returns. The button-down itself is not posted; the test
    // calls GraphicToolClick in its place. The first move goes half of the way and the second to
    // the end.
    void PostDrag(POINT from, int32_t dx, int32_t dy)
    {
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + dx / 2, from.y + dy / 2));
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + dx, from.y + dy));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(from.x + dx, from.y + dy));
    }
    void PostRelease(POINT at) { PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }
    // Throws away what is still queued for the view, without dispatching it. A click that starts
    // no drag leaves the posted moves and the release behind, and later code could take them for
    // its own.
    void Drain()
    {
        MSG pending;
        while (PeekMessageA(&pending, view, 0, 0, PM_REMOVE)) {
        }
    }
    GraphicRecord Stored(int16_t page = 0, int16_t number = 0)
    {
        // Starts zeroed, because the expectation does not end the function when the load fails and
        // the record is returned all the same.
        GraphicRecord stored{};
        EXPECT_TRUE(GraphicID(kDocument, kPageGraphicType, page, -2, number).Load(&stored));
        return stored;
    }
};

TEST_F(GraphicToolMouse, AClickOnAnUnselectedGraphicSelectsItsInstancesAndDragsThem)
{
    StorePageGraphic(100, 200, 1, 0);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    XGraphic* graphic = state->FindInstance(key, 1);
    ASSERT_NE(graphic, nullptr);
    ASSERT_TRUE(IsGraphicShown(*graphic));
    const POINT inside{120, 190};
    PostDrag(inside, 30, 0);
    // The last argument says whether the click extends the selection. Without it the click selects
    // all five instances and then follows the queued moves.
    GraphicToolClick(*state, inside, false);
    Drain();
    EXPECT_EQ(state->selectedCount, 5);
    EXPECT_EQ(Stored().x, 130) << "dragged 30 pixels right";
    EXPECT_EQ(Stored().y, 200);
    EXPECT_EQ(Stored().width, 40);
}

TEST_F(GraphicToolMouse, AnExtendingClickOnASelectedGraphicDeselectsItWithoutDragging)
{
    StorePageGraphic(100, 200, 1, 0);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    state->Select(state->FindInstance(key, 2), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 5);
    const POINT inside{120, 190};
    // A full drag is waiting in the queue, so the unchanged x of 100 shows that the click ignored
    // it and not that there was nothing to follow.
    PostDrag(inside, 30, 0);
    GraphicToolClick(*state, inside, true);
    Drain();
    EXPECT_EQ(state->selectedCount, 0);
    EXPECT_EQ(Stored().x, 100) << "no drag followed";
}

TEST_F(GraphicToolMouse, ResizingOneInstanceByItsCornerDropsTheOthersAndUpdatesWith4096)
{
    StorePageGraphic(100, 200, 1, 0);
    const GraphicID key(kDocument, kPageGraphicType, 0, -2, 0);
    XGraphic* graphic = state->FindInstance(key, 3);
    state->Select(graphic, false, false, false, true);
    ASSERT_EQ(GetGraphicGroup()->GetCount(), 5);
    // The handle constants count from 1 and the frame's list from 0, hence the subtraction.
    const SELECTIONS* corner = graphic->frame->GetAt(kGraphicHandleBottomRight - 1);
    ASSERT_NE(corner, nullptr);
    const POINT grab = corner->GetScreenPoint();
    // Pulling the bottom right corner by 20 and 10 makes 40 x 20 into 60 x 30. The position does
    // not change, because the opposite corner is the fixed one.
    PostDrag(grab, 20, 10);
    GraphicToolClick(*state, grab, false);
    Drain();
    EXPECT_EQ(Stored().width, 60);
    EXPECT_EQ(Stored().height, 30);
    EXPECT_EQ(Stored().x, 100) << "the top-left corner stays";
    EXPECT_EQ(GetGraphicGroup()->GetCount(), 1) << "the other pages' instances are built again from the record";
    // Looks for the hint anywhere in the list, as the resize may send others before or after it.
    EXPECT_NE(std::find(Hints().begin(), Hints().end(), 4096u), Hints().end());
}

TEST_F(GraphicToolMouse, ARubberBandSelectsTheGraphicsInsideIt)
{
    StorePageGraphic(100, 200, 1, 1);
    // The graphic covers (100, 180) to (140, 200), which leaves a margin of 10 on each side. The
    // second band ends exactly at 140 and 200, and since its own edges do not belong to it the
    // graphic is no longer inside.
    RECT band{90, 170, 150, 210};
    SelectGraphicsInsideRect(*state, band);
    EXPECT_EQ(state->selectedCount, 1);
    state->DeselectAll();
    // The right and bottom edges are outside.
    band = RECT{90, 170, 140, 200};
    SelectGraphicsInsideRect(*state, band);
    EXPECT_EQ(state->selectedCount, 0);
}

TEST_F(GraphicToolMouse, ABandWithoutWidthOrHeightLeavesTheMarqueeEmpty)
{
    // The first band has no width, from 50 to 50, and the second no height, from 60 to 60. Either
    // one is enough to refuse the band.
    for (const RECT band : {RECT{50, 60, 50, 120}, RECT{50, 60, 150, 60}}) {
        EXPECT_FALSE(TakeGraphicExportBand(*state, band));
        EXPECT_TRUE(state->IsMarqueeEmpty());
    }
    // In scroll view any band is kept.
    SetWindowViewMode(frame, kScrollViewMode);
    EXPECT_TRUE(TakeGraphicExportBand(*state, RECT{50, 60, 150, 120}));
    EXPECT_FALSE(state->IsMarqueeEmpty());
    int32_t marquee[4];
    state->GetMarquee(marquee);
    EXPECT_EQ(marquee[2] - marquee[0], 100);
    state->ClearMarquee();
    EXPECT_TRUE(state->IsMarqueeEmpty());
}

// Two pages side by side in the window, numbered from `first`.
bool AddTwoPagesSideBySide(IMTREPORTLIST& list, int16_t first)
{
    int16_t number = first;
    for (const RECT device : {RECT{10, 10, 190, 290}, RECT{210, 10, 390, 290}}) {
        // The pages are given as the window shows them and converted to page coordinates, so that
        // the tests can go on to write their bands in window pixels.
        const ERECT page = HitDeviceRectToPage(device);
        Page_Object object;
        object.pageNumber = number++;
        object.bounds = FRECT(float(page.left), float(page.top), float(page.right), float(page.bottom));
        if (!list.pageObjects.AddPage(object))
            return false;
    }
    return true;
}

TEST_F(GraphicToolMouse, AMarqueeOverTwoPagesInPageViewBeepsAndIsCleared)
{
    // Pages 1 and 2 side by side in the window.
    IMTREPORTLIST list;
    ASSERT_TRUE(AddTwoPagesSideBySide(list, 1));
    // The tracker keeps using a list that lives on this test's stack, so it has to be set back to
    // null before the test returns.
    SetCurrentTrackerList(&list);
    StvClearBeepLog();
    EXPECT_TRUE(TakeGraphicExportBand(*state, RECT{50, 50, 150, 150})) << "one page: kept";
    EXPECT_FALSE(state->IsMarqueeEmpty());
    EXPECT_EQ(StvBeepLogCount(), 0);
    state->ClearMarquee();
    // The pages cover 10 to 190 and 210 to 390, so a band from 150 to 250 touches both. The result
    // is still true, since a band was drawn; the refusal shows only in the cleared marquee and the
    // one beep.
    EXPECT_TRUE(TakeGraphicExportBand(*state, RECT{150, 50, 250, 150})) << "the band was drawn";
    EXPECT_TRUE(state->IsMarqueeEmpty()) << "over two pages: cleared";
    EXPECT_EQ(StvBeepLogCount(), 1);
    SetCurrentTrackerList(nullptr);
}

TEST_F(GraphicToolMouse, ARegionOnPageThreeIsExportedAsPageThreeAlone)
{
    IMTREPORTLIST list;
    // Numbering starts at 2, so the right-hand rectangle, from 210 to 390, is page 3. The band
    // from 250 to 330 lies wholly inside it.
    ASSERT_TRUE(AddTwoPagesSideBySide(list, 2));
    SetCurrentTrackerList(&list);
    const int32_t keptFormat = GetGraphicExportFormat();
    SetGraphicExportFormat(kExportKindPng);
    ScriptedDialogs resources;
    ASSERT_TRUE(resources.Loaded());
    ExportSettings settings;
    settings.SetDefaults();
    settings.resolution = 72;
    const std::string path = FixtureFolder() + "/page3.png";
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", path.c_str());
    // A band inside page 3's rectangle, as the marquee takes it.
    ASSERT_TRUE(TakeGraphicExportBand(*state, RECT{250, 60, 330, 120}));
    int32_t marquee[4];
    // The marquee is copied out before it is cleared, as the region is built from the copy.
    state->GetMarquee(marquee);
    state->ClearMarquee();
    const ERECT marked(marquee[0], marquee[1], marquee[2], marquee[3]);
    ERECT region = marked;
    // The region is changed by the call, while the marked rectangle stays as the reference.
    // Afterwards the region is measured from the left and bottom edges of page 3, which the four
    // comparisons below work out again from the page's own rectangle.
    GraphicExportRegion(*state, &region, &marked, &settings, nullptr);
    EXPECT_EQ(GetExportSettings().firstPage, 3);
    EXPECT_EQ(GetExportSettings().lastPage, 3);
    ERECT pageRect;
    PageSpec(3).MakePageObjectAt(&pageRect, 3);
    EXPECT_EQ(region.left, marked.left - pageRect.left);
    EXPECT_EQ(region.right, marked.right - pageRect.left);
    EXPECT_EQ(region.top, marked.top - pageRect.bottom);
    EXPECT_EQ(region.bottom, marked.bottom - pageRect.bottom);
    std::remove(path.c_str());
    SetGraphicExportFormat(keptFormat);
    SetCurrentTrackerList(nullptr);
}

TEST_F(GraphicToolMouse, APlacementWithNoPageOrMeasureUnderThePointBeepsAndDiscardsTheFile)
{
    const std::string path = FixtureFolder() + "/tool.eps";
    state->pendingFile.reset(new XFile(path));
    const POINT nowhere{380, 290};
    for (const int mode : {kPageViewMode, kScrollViewMode}) {
        SetWindowViewMode(frame, mode);
        // The first round uses up the pending file, so the second needs a new one. Otherwise its
        // click would not be a placement at all.
        if (!state->pendingFile) {
            state->pendingFile.reset(new XFile(path));
        }
        EXPECT_FALSE(GraphicToolClick(*state, nowhere, false)) << mode;
        EXPECT_EQ(state->pendingFile, nullptr) << "the pending file is used up either way";
        EXPECT_EQ(GetGraphicGroup()->GetCount(), 0);
    }
}

TEST_F(GraphicToolMouse, AScrollViewRegionExportsTheCurrentPageAsAPicture)
{
    SetWindowViewMode(frame, kScrollViewMode);
    const int32_t keptFormat = GetGraphicExportFormat();
    SetGraphicExportFormat(kExportKindPng);
    ScriptedDialogs resources;
    ASSERT_TRUE(resources.Loaded());
    {
        // A file that cannot be written is not reported as exported.
        ExportSettings unwritable;
        unwritable.SetDefaults();
        unwritable.resolution = 72;
        // The folder in this path does not exist, so the file cannot be created and the export has
        // to report false.
        const std::string failing = FixtureFolder() + "/no-such-folder/unwritten.png";
        std::snprintf(unwritable.fileName, sizeof unwritable.fileName, "%s", failing.c_str());
        ERECT area(0, 300, 200, 0);
        const ERECT view = area;
        EXPECT_FALSE(GraphicExportRegion(*state, &area, &view, &unwritable, nullptr));
    }
    SetGraphicExportFormat(kExportKindPng);
    ExportSettings settings;
    settings.SetDefaults();
    settings.resolution = 72;
    const std::string path = FixtureFolder() + "/region.png";
    std::remove(path.c_str());
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", path.c_str());
    ERECT region(0, 300, 200, 0);
    const ERECT viewRect = region;
    const bool exported = GraphicExportRegion(*state, &region, &viewRect, &settings, nullptr);
    EXPECT_EQ(region, ERECT(0, 300, 200, 0)) << "a scroll-view region is not moved to a page";
    // The export object exists only during the export. One left behind would still be set in the
    // state when the next export begins.
    EXPECT_EQ(state->exportObject, nullptr);
    EXPECT_TRUE(exported);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "the picture file was written";
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // PNG, so the content is checked and not only that a file exists.
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');

    // Given settings without EPS settings while the format is EPS: nothing.
    SetGraphicExportFormat(kExportKindEps);
    // The picture from the export above has to go first, or the check that no file was written
    // would find that one.
    std::remove(path.c_str());
    EXPECT_FALSE(GraphicExportRegion(*state, &region, nullptr, &settings, nullptr));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    SetGraphicExportFormat(keptFormat);
}

}  // namespace graphic_tool_test
