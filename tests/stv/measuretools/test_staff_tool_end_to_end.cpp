// End to end in page view: a score of our own with three staves over two
// systems, a bracketed group over the top two and a staff style on the top
// one. The painted page shows the tool's band for the style in its element
// colour above the top staff. With the staff tool, staff 2 of system 1 is
// dragged down 24 VVPU with posted mouse messages, a staff name is nudged
// with an arrow key and staff 3 is deleted with Shift+Delete; each step is one undo step whose undo gives
// the stored records back and whose redo makes them again. The score is
// saved, opened again and printed to a PDF and a PNG beside the test, whose
// page shows two staves per system where it showed three.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/measuretools/staff_style_bands.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/layout_update.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace staff_tool_end_to_end_test {

namespace {

const std::string kAnnotation = std::string(STV_SOURCE_DIR) + "/fonts/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kMeasures = 8;
constexpr uint16_t kStyle = 3;
// The low words 0x27 and 0x2E are the Windows virtual key codes of the right arrow and of Delete.
constexpr uint32_t kKeyRight = 0x10027;
constexpr uint32_t kKeyDelete = 0x1002E;

// The stored records the steps change: every staff list with its slots,
// the groups and the full-name position of staff 1.
std::vector<int16_t> RecordWords()
{
    // The words form one flat list, so two states of the records compare with a plain ==. Lists 1
    // and 2 belong to the two systems; the score's own list is read beside them because a deleted
    // staff has to leave that one as well.
    std::vector<int16_t> words;
    for (uint16_t list : {uint16_t(kScoreIUList), uint16_t(1), uint16_t(2), uint16_t(kFirstReservedIUList)}) {
        STVLIST<OTHERBLOCK> blocks;
        LoadAllOtherRecords(kInstUsedTag, list, blocks);
        // The count goes in front of each list's words. Without it, a slot that moved from the end
        // of one list to the start of the next could give the same sequence.
        words.push_back(int16_t(blocks.GetCount()));
        for (int32_t i = 0; i < blocks.GetCount(); ++i)
            for (int16_t word : blocks.GetItems()[i].words)
                words.push_back(word);
    }
    GroupSpec group;
    // The result of the load is kept as 1 or 0, so a record that is gone differs from one that is
    // there with default values.
    words.push_back(group.Load(1, kScoreIUList) ? 1 : 0);
    words.push_back(group.startInst);
    words.push_back(group.endInst);
    NAMEPOS name;
    words.push_back(name.Load(kFullNameHandleKind, 1) ? 1 : 0);
    int16_t h = 0, v = 0;
    name.GetOffsets(&h, &v);
    words.push_back(h);
    words.push_back(v);
    return words;
}

// The fixture owns a scratch folder, a frame window with a child view and the documents it opened.
// SetUp keeps the program-wide default fonts, font annotations and undo state before changing
// them, and TearDown puts them back, so tests that run later in the same program meet them as they
// were.
class StaffToolScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The copy has to be taken before UseMusicFontForEveryDefaultFont overwrites the table, or
        // TearDown would put the test's fonts back.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        keptUndoState = UndoRecordingState;
        // mkdtemp writes the final name over the six X characters, so the template must be a
        // writable array and not a string literal.
        char folderTemplate[] = "/tmp/staff_tool_score_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        ASSERT_TRUE(RegisterProgramWindowClasses());
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                     nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 800, 600, musicFrame, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(musicFrame, view);
        ResetMusicViewScrollState();
        // The drag's arithmetic rests on this resolution and the 100 percent scale: at 96 dots an
        // inch one pixel is 3 VVPU, so 8 pixels make 24.
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        SetWindowViewMode(musicFrame, kPageViewMode);
        ClearSelections();
    }
    void TearDown() override
    {
        ClearCurERegion();
        ClearSelections();
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        // Destroying the frame destroys its child view too, so the view needs no call of its own.
        DestroyWindow(musicFrame);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        // rmdir removes a folder only when it is empty, so a file that a test newly writes there
        // has to be added to this list. A name that was not written does no harm, because remove
        // then just fails.
        for (const char* name : {"/score.stv", "/before.pdf", "/before.png", "/after.pdf", "/after.png", "/bands.png"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    }

    // Notes the new document for TearDown to close and returns its number, which callers check to
    // be above 0. BuildScore names no document, so it depends on the one made here being current.
    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    // Three staves of quarter notes over eight wide measures, a bracketed
    // group over staves 1 and 2 and a named staff style on staff 1.
    static void BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        // The third argument places each staff 288 below the one before it: 0, -288, -576.
        // Distances become more negative down the page.
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 0, -288));
        EXPECT_TRUE(AddStaffToScore(3, 3, -576));
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 450;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            // Append has to give number m, because the layers stored next address the measure by
            // that number.
            EXPECT_EQ(spec.Append(), m);
            for (int16_t staff = 1; staff <= 3; ++staff)
                StoreScoreLayer(staff, m,
                                {{kQuarter, {{4}}}, {kQuarter, {{2}}}, {kQuarter, {{3}}}, {kQuarter, {{1}}}});
        }
        GroupSpec group;
        // The group leaves staff 3 out, so deleting that staff later must leave the group's ends
        // at 1 and 2.
        group.startInst = 1;
        group.endInst = 2;
        group.bracID = 1;
        group.bracPos = -12;
        EXPECT_TRUE(group.Save(1, kScoreIUList));
        StaffStyleRecord style;
        style.Reset();
        style.SetStyleName("Cambrel tacet");
        EXPECT_TRUE(style.Save(kStyle));
        MeasRange range;
        range.start = MeasPos(1, 0);
        // The largest 32-bit value as the end position takes in measure 2 up to its end, whatever
        // its length.
        range.end = MeasPos(2, 0x7FFFFFFF);
        EXPECT_GE(SaveStaffStyleAssign(StaffStyleAssignRec(kStyle, range), 1, -1), 0);
        // The layout comes after all the records are stored, since the test next asks for the
        // systems of measures 1 and 8.
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    // Prints page 1 to a PDF, turns it into a PNG with pdftoppm and reads that back. The name must
    // be one whose .pdf and .png TearDown removes.
    PageImage PrintPage(const std::string& name)
    {
        const std::string pdf = folder + "/" + name + ".pdf";
        EXPECT_TRUE(PrintPagesToPdf(pdf, 1, 1));
        EXPECT_EQ(PdfPageCount(pdf), 1);
        // The -singlefile option keeps a page number out of the PNG's name, so the read below
        // finds it. The shell echoes ok only when pdftoppm succeeds, so empty output means
        // failure.
        EXPECT_FALSE(
            CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/" + name + "' && echo ok")
                .empty());
        return ReadPngPage(folder + "/" + name + ".png");
    }
    static int StavesOnPage(const PageImage& page)
    {
        // Works from the pixels alone: it first finds the rows that hold staff lines, then gathers
        // those rows into staves and counts them.
        const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
        return int(PageStaves(PageStaffLineRows(page.width, page.height, dark)).size());
    }

    // One step of the tool: its records after it, undone (the records as
    // before), then redone (the records as after).
    template <class Step>
    void ExpectOneUndoStep(const char* what, Step step)
    {
        // The step runs once and is left redone at the end, so the next step starts from its
        // result. Had a step recorded two undo steps, a single undo would leave part of its change
        // behind and the comparison with the earlier records would fail.
        SCOPED_TRACE(what);
        const std::vector<int16_t> before = RecordWords();
        step();
        const std::vector<int16_t> after = RecordWords();
        // A step that changed nothing would pass the undo and redo checks without proving
        // anything, so it stops here.
        ASSERT_NE(after, before) << "the step changed the records";
        ASSERT_TRUE(UndoToLevel(0));
        EXPECT_EQ(RecordWords(), before) << "one undo takes the whole step back";
        ASSERT_TRUE(RedoToLevel(0));
        EXPECT_EQ(RecordWords(), after);
    }

    static SELECTIONS* MarkStaff(int16_t system, int16_t slot)
    {
        // Builds a staff handle by hand, without a refresh from the painted page. Its point is
        // just a place for the mouse to start from: slot 2 gives y = 100 + 80 = 180.
        SELECTIONS* item = GetSelectionAt(NewSelection());
        SetStaffHandleKeys(*item, uint16_t(system), true, slot, 1, false);
        item->point = POINT{40, 100 + 40 * slot};
        item->marked = true;
        return item;
    }
    bool WriteWindowPng(const std::string& path) const
    {
        HDC dc = GetDC(view);
        const bool ok = StvGdiWritePng(dc, path.c_str());
        ReleaseDC(view, dc);
        return ok;
    }
    static void Drain()
    {
        // Takes waiting messages of this thread off the queue without dispatching them, so the
        // drag reads just the mouse messages posted after it.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::string folder;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    StaffTool tool{kStaffToolId, 28000};
    // As a member it is built before SetUp runs and destroyed after TearDown, so it spans the
    // scale and resolution changes made between them.
    GraphicsStateGuard guard;

private:
    std::vector<int32_t> opened;
    decltype(UndoRecordingState) keptUndoState{};
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(StaffToolScore, DragNudgeAndDeleteAreOneUndoStepEachAndTheSavedScorePrints)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    // Recording is off while the score is built, so that the building stays out of the undo steps
    // checked later, and goes on before the first of them.
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore();
    ASSERT_EQ(GetSystemOfMeasure(1), 1);
    ASSERT_GE(GetSystemOfMeasure(kMeasures), 2) << "the score fills two systems";
    // Exactly two systems are needed, because RecordWords reads the lists of systems 1 and 2 and
    // no further system's.
    ASSERT_EQ(GetSystemOfMeasure(kMeasures), 2);
    const PageImage original = PrintPage("before");
    const int stavesBefore = StavesOnPage(original);
    ASSERT_EQ(stavesBefore, 6) << "three staves in each of two systems";
    UndoRecordingState = kUndoRecordingOn;

    // The page on screen with the tool's bands: the staff style's band is
    // painted in its element colour above staff 1.
    {
        const bool keptDisplay = GetColorDisplay();
        COLORREF keptTable[kElementColorCount] = {};
        GetElementColorTable(keptTable, kElementColorCount);
        SetPostScriptColorMode(true, true);
        // The green part, 160, lies above the limit of 0x80 used in the scan below, so band pixels
        // are never counted as dark and cannot be taken for a staff line.
        constexpr COLORREF kBand = RGB(20, 160, 60);
        SetElementColorTableEntry(20, kBand);
        IMTREPORTLIST trackers;
        MusicViewState state;
        state.trackers = &trackers;
        state.viewMode = kPageViewMode;
        // Marks the whole view as needing paint, so the painting is not clipped to a smaller area.
        InvalidateRect(view, nullptr, FALSE);
        ASSERT_TRUE(PaintMusicView(view, &state, true, true));
        // Painting comes first because it is given this tracker list to work with; the tool is
        // activated once the list is current.
        SetCurrentTrackerList(&trackers);
        ShowStaffStyleBands = true;
        tool.OnActivate(1);
        EXPECT_TRUE(StaffStyleBandsShown);
        ASSERT_GE(StaffStyleBands.GetCount(), 1);
        DrawStaffStyleBands(false, false);
        EXPECT_TRUE(WriteWindowPng(folder + "/bands.png"));
        HDC dc = GetDC(view);
        int bandPixels = 0;
        int lastBandRow = -1;
        int firstLineRow = -1;  // the first row that is mostly dark: staff 1's top line
        bool belowPageEdge = false;  // past the page's frame along the view's top
        for (int y = 0; y < 600; ++y) {
            int dark = 0;
            for (int x = 0; x < 800; ++x) {
                const COLORREF colour = GetPixel(dc, x, y);
                if (colour == kBand) {
                    ++bandPixels;
                    lastBandRow = y;
                }
                // A pixel counts as dark when its red and green parts are both below 0x80; blue is
                // left out.
                dark += (colour & 0xFF) < 0x80 && ((colour >> 8) & 0xFF) < 0x80 ? 1 : 0;
            }
            // If row 0 is the page's frame with 700 dark pixels, the flag is still false and the
            // row is passed over. A blank row 1 sets the flag, and the next row with more than 300
            // dark pixels is taken as the line.
            if (firstLineRow < 0 && dark > 300 && belowPageEdge)
                firstLineRow = y;
            belowPageEdge = belowPageEdge || dark <= 300;
        }
        ReleaseDC(view, dc);
        EXPECT_GT(bandPixels, 100) << "the band shows in its element colour";
        // Without a line found the value stays -1 and the comparison below would say nothing about
        // the band.
        ASSERT_GE(firstLineRow, 0);
        EXPECT_LT(lastBandRow, firstLineRow) << "the band lies above the top staff";
        tool.OnDeactivate(0);
        ShowStaffStyleBands = false;
        ClearSelections();
        // The list is a local of this block, so it must stop being the current one before the
        // block ends.
        SetCurrentTrackerList(nullptr);
        SetElementColorTable(keptTable, kElementColorCount);
        SetPostScriptColorMode(keptDisplay, true);
    }

    const IULIST system1Before(1);
    ExpectOneUndoStep("the drag", [&] {
        SELECTIONS* handle = MarkStaff(1, 2);
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = handle->point.x;
        click.y = handle->point.y;
        // The messages are queued before the click because ClickStaffHandle does not return until
        // the drag is over. The button release comes last and ends it.
        Drain();
        // 8 pixels at 96 dots an inch are 24 VVPU.
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y + 4));
        // Both moves are measured from the click: y goes from 180 to 184 and then to 188. If they
        // were added up, the staff would move 12 pixels, or 36 VVPU.
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y + 8));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y + 8));
        EXPECT_TRUE(ClickStaffHandle(click, *handle));
    });
    const IULIST system1After(1);
    // Down is negative, so 24 VVPU down lowers the stored distance by 24. Staff 3 moves by the
    // same amount and staff 1, above the dragged one, stays.
    EXPECT_EQ(system1After.GetSlotDistance(2), system1Before.GetSlotDistance(2) - 24);
    EXPECT_EQ(system1After.GetSlotDistance(3), system1Before.GetSlotDistance(3) - 24) << "staff 3 follows";
    EXPECT_EQ(system1After.GetSlotDistance(1), system1Before.GetSlotDistance(1));

    // The dragged staff's handle is still marked; it is cleared so that the arrow key meets the
    // name handle alone.
    ClearSelections();
    ClearCurERegion();
    ExpectOneUndoStep("the name nudge", [&] {
        SELECTIONS* item = GetSelectionAt(NewSelection());
        item->itemKind = kFullNameHandleKind;
        item->keyHigh = 1;
        item->keyLow = 1;
        item->marked = true;
        NAMESTUFF stuff;
        // Staff 1's full name is the one RecordWords reads, so the nudge shows up in its offsets.
        stuff.staff = 1;
        stuff.list = 1;
        stuff.slot = 1;
        item->SetAuxData(stuff);
        TM_KEYDOWN_DATA key;
        key.keyCode = kKeyRight;
        EXPECT_TRUE(tool.OnKeyDown(key));
    });

    ClearSelections();
    ClearCurERegion();
    ExpectOneUndoStep("Shift+Delete", [&] {
        MarkStaff(1, 3);
        TM_KEYDOWN_DATA key;
        key.keyCode = kKeyDelete;
        key.shift = 1;
        EXPECT_TRUE(tool.OnKeyDown(key));
        EXPECT_EQ(GetSlotFromInst(kScoreIUList, 3), 0) << "staff 3 left the score";
    });
    // ExpectOneUndoStep ends with a redo, so this count also shows that the deletion is in force
    // when the score is saved.
    EXPECT_EQ(CountInstSlots(kScoreIUList), 2);

    const std::string path = folder + "/score.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "staff tool score"), 0);
    // The region and selections refer to the first document, so they are emptied before a new one
    // becomes the target of the load.
    ClearCurERegion();
    ClearSelections();
    ASSERT_GT(NewCurrentDocument(), 0);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(CountInstSlots(kScoreIUList), 2);
    GroupSpec group;
    ASSERT_TRUE(group.Load(1, kScoreIUList)) << "the group kept its two staves";
    EXPECT_EQ(group.startInst, 1);
    EXPECT_EQ(group.endInst, 2);
    NAMEPOS name;
    ASSERT_TRUE(name.Load(kFullNameHandleKind, 1));
    EXPECT_TRUE(name.GetFlag3()) << "the nudged name kept its place";

    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const PageImage printed = PrintPage("after");
    ASSERT_GT(printed.width, 0);
    // With 6 staves before, the right side is 12, so the page must now show 4: two in each of two
    // systems.
    EXPECT_EQ(StavesOnPage(printed) * 3, stavesBefore * 2) << "two staves where there were three";
}

}  // namespace staff_tool_end_to_end_test
