// The stem-connection editor and its grid: the index field is held to the
// entries in use plus the one edited; Cancel leaves the table, OK stores
// it; a new entry starts as character 192 without offsets; a full table
// gives no new entry; every change of the grid reaches the document's
// option record, so a saved and reopened document keeps it.
#include "stv/dialogs/stem_connection_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../support/page_ink.h"
#include "../../support/screen_surface.h"
#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "stv/dialogs/stem_connection_grid.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace stem_connection_editor_test {

using scripted_dialogs::ScriptedDialogs;

// The tests load this record directly to see what the document stores, apart from the table in
// memory. It holds one incident for each entry in use.
constexpr uint16_t kStemConnectionRecord = 54;

// The option table is shared by the whole process, so it is reset on both sides of a test, inside
// the lifetime of the base class's document.
class StemConnectionEditor : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ResetMusicCharOptions();
    }
    void TearDown() override
    {
        ResetMusicCharOptions();
        UndoEditDocument::TearDown();
    }

    static StemConnection* Table() { return GetMusicCharsPrefs().stemConnections; }

    // Sets up the table in memory only; a test that needs the entries in the option record has to
    // save them.
    static void Fill(int32_t count)
    {
        // Clearing the whole table first keeps entries of an earlier fill from counting as in use:
        // after Fill(3) the grid lists exactly 3.
        for (int32_t i = 0; i < kStemConnectionCount; ++i)
            Table()[i] = StemConnection();
        // Offsets are in 64ths of a VVPU, in the order up-stem vertical, down-stem vertical,
        // up-stem horizontal, down-stem horizontal. Entry 1 gets character 201, 64 (one VVPU up)
        // and -64. Characters repeat after 50 entries.
        for (int32_t i = 0; i < count; ++i)
            Table()[i] = StemConnection{0, uint16_t(200 + i % 50), {int16_t(64 * i), -64, 0, 0}};
    }

    // Text set from code does not move the focus, so the EN_KILLFOCUS that follows a user's typing
    // is sent by hand. The value is in 64ths of a VVPU, written in the current measurement unit:
    // 832 stands for 13 VVPU.
    static void Type(HWND dialog, int item, int32_t value64)
    {
        SetDlgItemMeasurementFixed(dialog, item, value64, GetMeasurementUnit());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), 0);
    }

    // Leaving the field is what makes the editor hold the number to its range, so a test reads the
    // corrected index right after this call.
    static void TypeIndex(HWND dialog, UINT value)
    {
        SetDlgItemInt(dialog, kStemEditorIndex, value, FALSE);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kStemEditorIndex, EN_KILLFOCUS), 0);
    }

    // Answers 0 when the field holds no number, since the success flag is not looked at.
    static int32_t Shown(HWND dialog, int item)
    {
        BOOL read = FALSE;
        return int32_t(GetDlgItemInt(dialog, item, &read, FALSE));
    }
};

TEST_F(StemConnectionEditor, TheIndexIsHeldToTheEntriesInUseAndTypingZeroEditsTheFirst)
{
    Fill(3);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int32_t shownFirst = 0;
    int32_t shownAfterNine = 0;
    int32_t shownAfterZero = 0;
    dialogs.Then([&](HWND dialog) {
        shownFirst = Shown(dialog, kStemEditorIndex);
        TypeIndex(dialog, 9);
        shownAfterNine = Shown(dialog, kStemEditorIndex);
        TypeIndex(dialog, 0);
        shownAfterZero = Shown(dialog, kStemEditorIndex);
        Type(dialog, kStemEditorUpVertical, 832);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The argument counts from 0 and the field from 1, so entry 5 shows as 6. Entries 0 to 2 are
    // in use, yet 6 stays the upper limit because the entry being edited counts too: 9 becomes 6,
    // and 0 becomes 1.
    EXPECT_TRUE(RunStemConnectionEditor(nullptr, 5, false));
    EXPECT_EQ(shownFirst, 6);
    EXPECT_EQ(shownAfterNine, 6) << "entries 1 to 6 can be reached";
    EXPECT_EQ(shownAfterZero, 1);
    EXPECT_EQ(Table()[0].values[0], 832) << "entry 0 was the one edited";
    EXPECT_EQ(Table()[0].character, 200);
}

TEST_F(StemConnectionEditor, CancelLeavesTheTableAndANewEntryStartsAsCharacter192)
{
    Fill(2);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Type(dialog, kStemEditorUpVertical, 640);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunStemConnectionEditor(nullptr, 1, false));
    // Entry 1 was filled with 64 * 1, so 64 shows that the typed 640 never reached the table.
    EXPECT_EQ(Table()[1].values[0], 64);
    std::string character;
    dialogs.Then([&](HWND dialog) {
        character = ScriptedDialogs::Text(dialog, kStemEditorCharacter);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // With two entries in use, 2 is the first free place; true asks for a new entry there.
    EXPECT_TRUE(RunStemConnectionEditor(nullptr, 2, true));
    EXPECT_EQ(Table()[2].character, kNewStemConnectionCharacter);
    EXPECT_EQ(Table()[2].values[0], 0);
    EXPECT_EQ(Table()[2].values[1], 0);
    EXPECT_FALSE(character.empty());
    EXPECT_EQ(GetMusicCharsPrefs().stemConnectionsOn, 0) << "the attach switch is back as it was";
}

TEST_F(StemConnectionEditor, AFullTableGivesNoNewEntry)
{
    Fill(kStemConnectionCount);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StemConnectionSelectDialog grid(SelectionDialogItem{0, kStemConnectionItemKind});
    grid.Init(400, 300, false);
    EXPECT_EQ(grid.GetItemCount(), kStemConnectionCount);
    SelectionDialogItem item{0, kStemConnectionItemKind};
    // A refused new entry must leave no undo level open, so the depth is compared before and
    // after.
    const int32_t levels = UndoNestingStack.GetCount();
    EXPECT_FALSE(grid.EditItem(&item, true));
    EXPECT_TRUE(dialogs.shown.empty()) << "no editor opened";
    EXPECT_EQ(UndoNestingStack.GetCount(), levels);
}

TEST_F(StemConnectionEditor, GridChangesReachTheOptionRecord)
{
    Fill(3);
    StemConnectionSelectDialog grid(SelectionDialogItem{1, kStemConnectionItemKind});
    grid.Init(400, 300, false);
    ASSERT_EQ(grid.GetItemCount(), 3);
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "copy");
    SelectionDialogItem copy;
    // The copy goes behind the last entry: characters 200, 201, 202 become 200, 201, 202, 201, and
    // its id is 3.
    ASSERT_TRUE(grid.DuplicateItem(SelectionDialogItem{1, kStemConnectionItemKind}, &copy));
    EndUndoEdit(0, 0);
    EXPECT_EQ(copy.id, 3);
    EXPECT_EQ(CountOtherIncidents(kStemConnectionRecord, kOptionRecordCmper), 4);
    // Entry 1 changes places with entry 0, giving 201, 200, 202, 201. The selection moves along,
    // so the delete below takes the moved 201 and leaves 200, 202 and the copy.
    ASSERT_TRUE(grid.MoveSelectedItems(true));
    StemConnection stored;
    ASSERT_TRUE(LoadOtherRecord(kStemConnectionRecord, kOptionRecordCmper, 0, &stored, nullptr));
    EXPECT_EQ(stored.character, 201) << "the move is in the record";
    ASSERT_TRUE(grid.DeleteSelected());
    EXPECT_EQ(CountOtherIncidents(kStemConnectionRecord, kOptionRecordCmper), 3);
    // The table in memory is emptied and loaded again, so the checks that follow see the record
    // and not leftovers of the edits.
    ResetMusicCharOptions();
    LoadDocumentOptions();
    EXPECT_EQ(Table()[0].character, 200);
    EXPECT_EQ(Table()[2].character, 201);
    EXPECT_EQ(Table()[3].character, 0);
}

// As a user would: the grid's Edit opens the editor on entry 0, the
// up-stem vertical offset is typed, OK; the document written to a file and
// opened again holds the offset in its option record.
TEST_F(StemConnectionEditor, AnEditedOffsetIsKeptThroughASaveAndReopen)
{
    Fill(1);
    // Fill changed only memory; this puts the starting entry into the option record before the
    // edit.
    ASSERT_TRUE(SaveDocumentOptions());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Type(dialog, kStemEditorUpVertical, 1216);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    StemConnectionSelectDialog grid(SelectionDialogItem{0, kStemConnectionItemKind});
    grid.Init(400, 300, false);
    EXPECT_TRUE(grid.HandleCommand(kSelectEdit, false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], kStemConnectionEditorDialog);
    EXPECT_TRUE(grid.WasChanged());
    const std::string path = (std::filesystem::current_path() / "stem_connection_edit.stv").string();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "stem connections"), 0);
    // Without this reset the 1216 could still be the value typed before the save; now it has to
    // come from the file.
    ResetMusicCharOptions();
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    StemConnection stored;
    ASSERT_TRUE(LoadOtherRecord(kStemConnectionRecord, kOptionRecordCmper, 0, &stored, nullptr));
    EXPECT_EQ(stored.values[0], 1216);
    EXPECT_EQ(Table()[0].values[0], 1216);
    std::remove(path.c_str());
}

// The road a person takes: Options > Stem Connections opens the grid,
// Edit opens the editor on the first entry, the offset is typed, OK in
// both; the document's table and its option record hold the offset.
TEST_F(StemConnectionEditor, OptionsStemConnectionsEditAndOkChangesTheDocumentsTable)
{
    Fill(1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Scripts are used in the order the dialogs open. Pressing Edit brings up the editor, which
    // takes the second script, and the grid's own OK comes after the editor has closed.
    dialogs.Then([&](HWND grid) {
        ScriptedDialogs::Press(grid, kSelectEdit);
        ScriptedDialogs::Press(grid, IDOK);
    });
    dialogs.Then([&](HWND editor) {
        Type(editor, kStemEditorUpVertical, 1088);
        ScriptedDialogs::Press(editor, IDOK);
    });
    CMainFrame frame;
    CCmdUI ui;
    ui.m_nID = kCommandStemConnections;
    ui.m_nCheck = -1;
    // The command is first asked whether it is enabled, as a menu does before it lets the user
    // choose it, and only then carried out.
    ASSERT_TRUE(RouteFrameCommandTable(frame, kCommandStemConnections, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    ASSERT_TRUE(ui.m_bEnabled);
    ASSERT_TRUE(RouteFrameCommandTable(frame, kCommandStemConnections, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1], kStemConnectionEditorDialog);
    EXPECT_EQ(Table()[0].values[0], 1088);
    StemConnection stored;
    ASSERT_TRUE(LoadOtherRecord(kStemConnectionRecord, kOptionRecordCmper, 0, &stored, nullptr));
    EXPECT_EQ(stored.values[0], 1088);
}

// The preview a person looks at, saved as PNG and read back by cairo: an
// up-stem connection raised by 10 VVPU lifts the top of the up-stem by as
// much, a down-stem connection lowered by 10 VVPU lowers the down-stem's
// end; an entry without a character stays white.
TEST_F(StemConnectionEditor, ThePreviewsStemsFollowTheConnectionOffsets)
{
    constexpr float kZoom = 400.0f;
    // 10 * 4 / 3 is 13.3, cut to whole pixels, which is why the comparisons below allow one pixel
    // either way.
    constexpr int kMoved = 13;  // 10 VVPU at 400 percent, 3 VVPU a pixel
    struct Case {
        StemConnection entry;
        const char* png;
    };
    // The last entry keeps the offsets of the second, so its white picture can only be due to the
    // missing character.
    const Case cases[] = {
        {StemConnection{0, kNewStemConnectionCharacter, {0, 0, 0, 0}}, "stem_preview_plain.png"},
        {StemConnection{0, kNewStemConnectionCharacter, {640, -640, 0, 0}}, "stem_preview_moved.png"},
        {StemConnection{0, 0, {640, -640, 0, 0}}, "stem_preview_empty.png"},
    };
    PageBox boxes[3];
    for (int i = 0; i < 3; ++i) {
        ScreenSurface surface(224, 260, 31002);
        PaintStemConnectionPreview(surface.dc, RECT{0, 0, 224, 260}, cases[i].entry, kZoom);
        // A picture left by an earlier run is removed first, so the one read back is the one just
        // written.
        std::remove(cases[i].png);
        ASSERT_TRUE(StvGdiWritePng(surface.dc, cases[i].png));
        const PageImage image = ReadPngPage(cases[i].png);
        ASSERT_EQ(image.width, 224) << cases[i].png;
        boxes[i] = PageDarkBox(image.width, image.height, [&image](int x, int y) { return image.Dark(x, y); });
        std::remove(cases[i].png);
    }
    ASSERT_LE(boxes[0].left, boxes[0].right) << "the plain entry left ink";
    // The plain stem needs more than 13 rows free above it, or the raised one would be cut off at
    // the surface's edge and the difference come out too small.
    EXPECT_GT(boxes[0].top, kMoved);
    // Rows count downwards, so the raised stem has the smaller top.
    EXPECT_NEAR(boxes[0].top - boxes[1].top, kMoved, 1);
    EXPECT_NEAR(boxes[1].bottom - boxes[0].bottom, kMoved, 1);
    EXPECT_GT(boxes[2].left, boxes[2].right) << "no character, no ink";
}

// Dragging the up-stem's handle in the editor's preview six pixels up
// raises that connection by six pixels at the preview's zoom; the fields
// follow and OK stores it.
TEST_F(StemConnectionEditor, DraggingTheUpStemHandleRaisesItsConnection)
{
    Fill(1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool hit = false;
    dialogs.Then([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kStemEditorPreview);
        ASSERT_NE(preview, nullptr);
        RECT client{};
        GetClientRect(preview, &client);
        ScreenSurface surface(client.right, client.bottom, 31003);
        // The handles' places are known only from painting, so the same entry is painted on a
        // separate surface with the client size and zoom of the editor's preview. The rectangles
        // in the view then fit the real window.
        StemConnectionPreviewView view;
        PaintStemConnectionPreview(surface.dc, client, Table()[0], kStemConnectionPreviewZoom, &view);
        const POINT at{(view.upHandle.left + view.upHandle.right) / 2, (view.upHandle.top + view.upHandle.bottom) / 2};
        // The point must lie on the up-stem's handle alone, or the press could take hold of the
        // other stem.
        hit = PtInRect(&view.upHandle, at) && !PtInRect(&view.downHandle, at);
        // Move and release are posted before the press is sent, so they already wait in the queue
        // when the button-down is handled. Sending the press first would leave a drag that reads
        // the queue with nothing to follow.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y - 6));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y - 6));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(RunStemConnectionEditor(nullptr, 0, false));
    EXPECT_TRUE(hit);
    // Six pixels of 3 VVPU at 1600 percent are 1.125 VVPU, or 72 in 64ths. Entry 0 was filled with
    // 64 * 0, so the whole value comes from the drag.
    EXPECT_EQ(Table()[0].values[0], 6 * 3 * 64 * 100 / 1600);
    EXPECT_EQ(Table()[0].values[2], 0) << "no sideways move";
}

TEST_F(StemConnectionEditor, AHandleDragMovesThatStemsOffsetsByThePixelsAtTheZoom)
{
    StemConnection entry{0, 200, {0, 0, 0, 0}};
    // At 400 percent a pixel is 3 * 64 / 4 = 48 units: 2 to the right gives 96, and 4 up gives
    // 192, because the sign of y is turned round.
    DragStemConnection(entry, true, 2, -4, 400.0f);
    EXPECT_EQ(entry.values[2], 2 * 3 * 64 / 4);
    EXPECT_EQ(entry.values[0], 4 * 3 * 64 / 4) << "up is positive";
    // At 1600 percent a pixel is only 12 units, so 1 left gives -12 and 3 down gives -36, both in
    // the down-stem's pair.
    DragStemConnection(entry, false, -1, 3, 1600.0f);
    EXPECT_EQ(entry.values[3], -12);
    EXPECT_EQ(entry.values[1], -36);
    EXPECT_EQ(entry.values[0], 192) << "the other stem stays";
}

}  // namespace stem_connection_editor_test
