// End to end in the painted page view of a one-staff score of six measures:
// measures 3-4 become bass through the Change Clef dialog that Enter opens
// (answered by script, region only), an alto clef is placed in the middle of
// measure 5 with its metatool key, and a page ossia is made over measure 2
// with a double click and the two ossia dialogs. The score is saved and
// reopened: frame holders, the clef list and the four ossia records are
// there; the page is written beside the test as a picture and its ink
// checked where the clefs and the ossia frame go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/page_view_window.h"
#include "support/screen_surface.h"
#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "scripted_dialogs.h"
#include "stv/dialogs/clef_change_dialog.h"
#include "stv/dialogs/ossia_dialog.h"
#include "stv/markingtools/clef_palette.h"
#include "stv/markingtools/clef_tool.h"
#include "stv/markingtools/ossia_position_dialogs.h"
#include "stv/markingtools/ossia_tool.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/options/page_format.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/ossia_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/font_table.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace clef_ossia_end_to_end_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

constexpr int kWidth = 1000;
constexpr int kHeight = 500;
constexpr int16_t kTreble = 0;
constexpr int16_t kAlto = 1;
constexpr int16_t kBass = 3;

class ClefOssiaEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 6; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 300;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("clef_ossia_e2e"));
        GetOssiaToolState() = OssiaToolState();
        SetClefDialogRunner(nullptr);
        SetOssiaDialogRunners(nullptr, nullptr, nullptr);
        ClearCurERegion();
        // Spacing by note durations, as a document made by the program has it.
        keptSpacer = GlobalMusicSpacer;
        GlobalMusicSpacer.spacingMethod = 2;
        GlobalMusicSpacer.minEntrySpace = 12;
        GlobalMusicSpacer.maxMeasureWidth = 800;
    }
    void TearDown() override
    {
        GlobalMusicSpacer = keptSpacer;
        ClearCurERegion();
        GetOssiaToolState() = OssiaToolState();
        std::remove((folder + "/edited.stv").c_str());
        PageViewWindowTest::TearDown();
    }
    // Pixels whose ink differs between the two pictures inside the box.
    static int ChangedInk(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, RECT box)
    {
        int changed = 0;
        for (int y = std::max<int>(0, box.top); y <= std::min<int>(kHeight - 1, box.bottom); ++y)
            for (int x = std::max<int>(0, box.left); x <= std::min<int>(kWidth - 1, box.right); ++x) {
                const size_t at = size_t(y) * kWidth + size_t(x);
                changed += ((after[at] & 0xFF) < 0x80) != ((before[at] & 0xFF) < 0x80) ? 1 : 0;
            }
        return changed;
    }
    // The device box around a place of the cell: from dx0 to dx1 VVPU of the
    // cell's left and over the staff with some room above and below.
    RECT CellBox(int16_t measure, int32_t dx0, int32_t dx1) const
    {
        IMTRACKER cell;
        EXPECT_GE(TrackerOf(1, measure, &cell), 0) << measure;
        const POINT topLeft = TrackerPageToDevice(cell, POINT{cell.left + dx0, cell.topLineY + 30});
        const POINT bottomRight = TrackerPageToDevice(cell, POINT{cell.left + dx1, cell.bottomLineY - 30});
        return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    int DarkPixelsOf(HWND window) const
    {
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
        int dark = 0;
        for (int y = 0; pixels && y < height; ++y)
            for (int x = 0; x < width; ++x)
                dark += (reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0xFF) < 0x80 ? 1 : 0;
        return dark;
    }

    GraphicsStateGuard guard;
    MusicSpacer keptSpacer;
};

}  // namespace

TEST_F(ClefOssiaEndToEnd, ClefsChangedAndPlacedAndAPageOssiaAreKeptThroughASaveAndPainted)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());

    // Measures 3-4 to bass, region only, through the dialog Enter opens; the
    // palette shows a drawn clef in each of its eight cells.
    std::vector<int> cellInk;
    dialogs.Then([&](HWND dialog) {
        for (int i = 0; i < kClefPaletteCells; ++i) {
            HWND cell = GetDlgItem(dialog, kClefChangeFirstCell + i);
            RedrawWindowNow(cell, true);
            cellInk.push_back(DarkPixelsOf(cell));
        }
        ScriptedDialogs::ClickCell(dialog, kClefChangeFirstCell + kBass);
        ScriptedDialogs::Press(dialog, kClefChangeRangeRegion);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ClefTool clefTool{33004, 0};
    SetCurERegion(0, 1, 3, 0, 1, 4, 0x7FFFFFFF);
    TM_KEYDOWN_DATA enter;
    enter.keyCode = kVirtualKeyCodeBit | 0x0D;
    EXPECT_TRUE(clefTool.OnKeyDown(enter));
    ASSERT_EQ(cellInk.size(), size_t(kClefPaletteCells));
    const int fewest = *std::min_element(cellInk.begin(), cellInk.end());
    EXPECT_GT(fewest, 0) << "every cell is drawn";
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 5, 0), kTreble);
    ClearCurERegion();

    // An alto clef in the middle of measure 5 from its metatool key.
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(METACLEF(kAlto).Save('A'));
    IMTRACKER fifth;
    ASSERT_GE(TrackerOf(1, 5, &fifth), 0);
    const POINT middle = TrackerPageToDevice(fifth, POINT{fifth.left + fifth.width / 2, fifth.topLineY - 24});
    TM_MOUSECLICK_DATA metaClick;
    metaClick.window = view;
    metaClick.x = middle.x;
    metaClick.y = middle.y;
    metaClick.heldKey = 'A';
    EXPECT_TRUE(clefTool.OnMouseDown(metaClick));
    const uint16_t listId = ClefListIdOf(1, 5);
    ASSERT_NE(listId, 0);
    {
        const CLEFLIST placed(listId);
        ASSERT_EQ(placed.GetCount(), 2);
        EXPECT_EQ(placed.GetItems()[0].clef, kTreble);
        EXPECT_EQ(placed.GetItems()[1].clef, kAlto);
        EXPECT_GT(placed.GetItems()[1].clefVdu, 1024);
        EXPECT_LT(placed.GetItems()[1].clefVdu, 3072);
    }

    // A page ossia over measure 2: a double click in page view, the
    // attributes dialog kept on the page and the position dialog confirmed.
    ASSERT_TRUE(Paint());
    IMTRACKER second;
    const int32_t secondIndex = TrackerOf(1, 2, &second);
    ASSERT_GE(secondIndex, 0);
    SetCurrentTracker(secondIndex);
    const POINT above = TrackerPageToDevice(second, POINT{second.left + 20, second.topLineY + 110});
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Check(dialog, kOssiaAttachPage, true);
        ScriptedDialogs::Check(dialog, kOssiaAttachMeasure, false);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    TM_MOUSECLICK_DATA doubleClick;
    doubleClick.window = view;
    doubleClick.x = above.x;
    doubleClick.y = above.y;
    doubleClick.doubleClick = 1;
    EXPECT_TRUE(OssiaToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&doubleClick)));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kClefChangeDialogId, kOssiaDialogId,
                                               kPageOssiaPositionDialogId}));
    const int16_t pageKey = AdjustPageNumberForBlankPages(1, 0, false);
    PageOssiaAssign ossia;
    ASSERT_TRUE(LoadPageOssiaAssign(&ossia, uint16_t(pageKey), 0));
    EXPECT_EQ(ossia.mwidth, kNewPageOssiaWidth);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "every undo step closed";
    // Its handle lies where the double click was, as the page draws it.
    EXPECT_TRUE(OssiaToolProc(kToolMsgEndItemRedraw, 0));
    const SELECTIONS* handle = NextSelection(nullptr, false, true);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->itemKind, kPageOssiaHandle);
    EXPECT_NEAR(handle->point.x, above.x, 1);
    EXPECT_NEAR(handle->point.y, above.y, 1);

    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("clef-ossia.png"));
    const std::vector<uint32_t> painted = Picture();
    EXPECT_GT(ChangedInk(bare, painted, CellBox(3, -70, 50)), 20) << "bass at measure 3";
    EXPECT_GT(ChangedInk(bare, painted, CellBox(5, -70, 50)), 20) << "treble back at measure 5";
    const CLEFLIST shown(listId);
    ASSERT_EQ(shown.GetCount(), 2);
    EXPECT_GT(ChangedInk(bare, painted, CellBox(5, fifth.width / 2 - 90, fifth.width / 2 + 30)), 20)
        << "the alto clef in measure 5";
    // The ossia's music starts at the clicked point, its staff's clef and
    // meter before it; the staff hangs from the point.
    const RECT frame{above.x - 80, above.y - 2, above.x + 200, above.y + 60};
    const RECT aboveFrame{above.x - 80, above.y - 60, above.x + 200, above.y - 30};
    EXPECT_EQ(ChangedInk(bare, painted, aboveFrame), 0) << "nothing well above the ossia";
    EXPECT_GT(ChangedInk(bare, painted, frame), 20) << "the ossia's frame";

    // Its staff is 24 VVPU narrower than its 600-wide frame: the top line
    // ends there.
    int staffEnd = -1;
    for (int y = above.y - 1; y <= above.y + 1; ++y)
        for (int x = above.x; x < above.x + 260 && x < kWidth; ++x)
            if ((painted[size_t(y) * kWidth + size_t(x)] & 0xFF) < 0x80)
                staffEnd = std::max(staffEnd, x);
    const int narrowed = HandleVvpuToDevX(kNewPageOssiaWidth - 24) - HandleVvpuToDevX(0);
    EXPECT_NEAR(staffEnd, above.x + narrowed, 2);

    // The tool redraws the ossia where the page drew it: the same bounds
    // replace the page's report.
    ASSERT_EQ(GetPageOssiaReports().size(), 1u);
    const FRECT drawnByPage = GetPageOssiaReports()[0].bounds;
    ASSERT_FALSE(GetPageOssiaReports()[0].HasEmptyBounds());
    EXPECT_TRUE(OssiaToolProc(kToolMsgEndItemRedraw, 0));
    MarkAllSelections();
    STVLIST<uint32_t> objectsBefore;
    CollectScreenObjects(0, 0, &objectsBefore);
    RedrawSelectedPageOssias();
    STVLIST<uint32_t> objectsAfter;
    CollectScreenObjects(0, 0, &objectsAfter);
    EXPECT_GT(objectsBefore.GetCount(), 0);
    EXPECT_EQ(objectsAfter.GetCount(), objectsBefore.GetCount()) << "the new drawing replaced the old one";
    ASSERT_EQ(GetPageOssiaReports().size(), 1u);
    EXPECT_NEAR(GetPageOssiaReports()[0].bounds.left, drawnByPage.left, 1.0f);
    EXPECT_NEAR(GetPageOssiaReports()[0].bounds.top, drawnByPage.top, 1.0f);
    EXPECT_NEAR(GetPageOssiaReports()[0].bounds.right, drawnByPage.right, 1.0f);
    EXPECT_NEAR(GetPageOssiaReports()[0].bounds.bottom, drawnByPage.bottom, 1.0f);

    // Saved and opened again.
    const std::string path = folder + "/edited.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "clef and ossia score"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    GFHOLD third;
    ASSERT_TRUE(third.Load(1, 3));
    EXPECT_EQ(third.clef, kBass);
    EXPECT_FALSE(third.HasClefList());
    GFHOLD fifthHolder;
    ASSERT_TRUE(fifthHolder.Load(1, 5));
    ASSERT_TRUE(fifthHolder.HasClefList());
    const CLEFLIST reopened(uint16_t(fifthHolder.clef));
    ASSERT_EQ(reopened.GetCount(), 2) << "other record 127";
    EXPECT_EQ(reopened.GetItems()[0].clef, kTreble);
    EXPECT_EQ(reopened.GetItems()[1].clef, kAlto);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kBass);
    PageOssiaAssign kept;
    ASSERT_TRUE(LoadPageOssiaAssign(&kept, uint16_t(pageKey), 0)) << "record 189";
    EXPECT_EQ(kept.leftadd, ossia.leftadd);
    EXPECT_EQ(kept.topadd, ossia.topadd);
    EXPECT_EQ(kept.mwidth, kNewPageOssiaWidth);
    for (const uint16_t tag : {kOssiaMusicTag, kOssiaHeaderTag, kOssiaBoundsTag})
        EXPECT_TRUE(OtherRecordExists(tag, uint16_t(kept.arbnum), 0)) << tag;
    OssiaMusic music;
    ASSERT_TRUE(music.Load(uint16_t(kept.arbnum), 0));
    EXPECT_EQ(music.qmeasure, 2);
    EXPECT_EQ(music.qinst, 1);
}

}  // namespace clef_ossia_end_to_end_test
