// A drag-copy of selected measures from one score window into another:
// two score windows on two documents, side by side in the frame, each
// painted with its own cells; the selection of the first is dragged with
// the selection tool and released over a measure of the second. The copy
// lands in the second document as one undo step there, and the first
// document is left as it was; the second window, painted again, shows the
// copied notes. Mouse moves are queued before the tool's click; the loop
// ends at the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../shell/saved_folders.h"
#include "mfc/afxdoc.h"
#include "stv/clip/scrap_clip.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_state.h"
#include "stv/tools/tool_classes.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace measure_drag_copy_windows_test {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kMusicFont = 41;

// The selection tool's click within reach of the test.
class SelectionTool : public EditSelectTool {
public:
    SelectionTool() : EditSelectTool(33000, 0) {}
    using EditSelectTool::OnMouseDown;
};

class MeasureDragCopyWindows : public ::testing::Test {
protected:
    OpenedScoreState keptScoreState_;
    SavedFolders savedFolders;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-drag-copy-windows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", (root / "defaults").c_str());
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "none.stv");
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        mainClass = className;
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = mainClass.c_str();
        RegisterClassA(&record);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame);
        MainWindowHandle = frame->GetSafeHwnd();
        docTemplate = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(docTemplate);
        // The drag-copy goes through the program's scrap clip files.
        ASSERT_TRUE(CreateScrapClipFiles());
        // The notes are drawn in the music font, measured by its ink.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(keptFonts));
        UseMusicFontForEveryDefaultFont(kMusicFont);
        keptAnnotations = GetFontAnnotations();
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
    }
    void TearDown() override
    {
        Flush();
        if (GetCapture())
            ReleaseCapture();
        ClearCurERegion();
        DeleteScrapClipFiles();
        if (frame) {
            frame->CloseAllScoreDocuments(false);
            frame->DestroyWindow();
            delete frame;
        }
        // Nor the scroll state of the closed windows.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        AfxSetDocTemplate(nullptr);
        delete docTemplate;
        for (const int16_t document : documents)
            WindowsFontCache.ForgetDocumentFonts(document);
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(keptFonts), std::end(keptFonts), std::begin(DefaultFonts));
        std::error_code ignored;
        fs::remove_all(root, ignored);
        keptScoreState_.PutBack();
    }

    static void Flush()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    CStavioDoc* OpenUntitled() { return dynamic_cast<CStavioDoc*>(docTemplate->OpenDocumentFile(nullptr)); }
    static CStavioView* ViewOf(CStavioDoc* document)
    {
        return document && !document->Views().empty() ? dynamic_cast<CStavioView*>(document->Views().front())
                                                       : nullptr;
    }
    static CStavioChildFrame* FrameOf(CStavioDoc* document)
    {
        CStavioView* view = ViewOf(document);
        return view ? dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()) : nullptr;
    }
    // The new document (one staff, one measure) grows to four measures; the
    // given ones get four quarter notes of rising pitches.
    void BuildScore(const std::vector<int16_t>& filled)
    {
        AddMusicFontToFontTable(kMusicFont);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFont, MakeEncoding(SYMBOL_CHARSET), 0,
                                                   "Cambrel"));
        documents.push_back(CurrentDocumentNumber);
        for (int m = 2; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            ASSERT_GT(spec.Append(), 0);
        }
        for (const int16_t m : filled)
            StoreScoreLayer(1, m, {{1024, {{int16_t(m)}}}, {1024, {{int16_t(m + 1)}}}, {1024, {{int16_t(m + 2)}}},
                                   {1024, {{int16_t(m + 3)}}}});
        UpdateLayout(0, 1, false, -1, false, false, false);
    }
    // The window's frame placed in the main window, its view filling it,
    // and its page painted: its cells are its own.
    static void PlaceAndPaint(CStavioDoc* document, int left)
    {
        MoveWindow(FrameOf(document)->GetSafeHwnd(), left, 0, 420, 400, FALSE);
        HWND view = ViewOf(document)->GetSafeHwnd();
        MoveWindow(view, 0, 0, 400, 360, FALSE);
        ShowWindow(FrameOf(document)->GetSafeHwnd(), SW_SHOW);
        ShowWindow(view, SW_SHOW);
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
    }
    // The cell of a staff measure of the current window, in its view's
    // client points.
    static RECT CellRect(int16_t staff, int16_t measure)
    {
        IMTRACKER cell;
        EXPECT_GE(FindStaffTracker(staff, measure, &cell), 0) << staff << " " << measure;
        SetDrawingOriginFromScroll();
        RECT rect{};
        EXPECT_TRUE(GetTrackerDeviceRect(cell, &rect));
        return rect;
    }
    // The view painted afresh; the pixels of a box of it that are dark.
    static int DarkPixels(HWND view, const RECT& box)
    {
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(view, &width, &height, &stride);
        int dark = 0;
        for (int y = std::max<int>(0, box.top); pixels && y <= std::min<int>(height - 1, box.bottom); ++y)
            for (int x = std::max<int>(0, box.left); x <= std::min<int>(width - 1, box.right); ++x)
                dark += (reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0xFF) < 0x80 ? 1 : 0;
        return dark;
    }
    // A point of a staff measure's cell of the current window, in its
    // view's client points: a pixel after its start, half way down.
    static POINT CellPoint(int16_t staff, int16_t measure)
    {
        const RECT rect = CellRect(staff, measure);
        return POINT{rect.left + 1, (rect.top + rect.bottom) / 2};
    }

    fs::path root;
    std::string mainClass;
    CMainFrame* frame = nullptr;
    SCStvMultiDocTemplate* docTemplate = nullptr;
    std::vector<int16_t> documents;
    FONTSPEC keptFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(MeasureDragCopyWindows, MeasuresDroppedIntoASecondScoreWindowAreCopiedIntoItsDocumentAsOneUndoStep)
{
    CStavioDoc* first = OpenUntitled();
    ASSERT_NE(first, nullptr);
    BuildScore({1, 2});
    CStavioDoc* second = OpenUntitled();
    ASSERT_NE(second, nullptr);
    BuildScore({});
    const int16_t firstDocument = first->GetEngineDocument();
    const int16_t secondDocument = second->GetEngineDocument();
    ASSERT_NE(firstDocument, secondDocument);
    PlaceAndPaint(first, 0);
    PlaceAndPaint(second, 440);
    SCViewList views;
    EXPECT_EQ(views.ViewCount(), 2) << "both score windows are listed";

    // Where the second window's measure 3 begins, seen from the first view.
    FrameOf(second)->MDIActivate();
    ASSERT_EQ(CurrentDocumentNumber, secondDocument);
    POINT drop = CellPoint(1, 3);
    const RECT third = CellRect(1, 3);
    // The cell with room for noteheads and stems above and below.
    const RECT copied{third.left, third.top - 40, third.right, third.bottom + 40};
    const uint32_t secondHistory = GetLastUndoTransactionNumber();
    FrameOf(first)->MDIActivate();
    ASSERT_EQ(CurrentDocumentNumber, firstDocument);
    ASSERT_EQ(GetCurrentTrackerList(), &ViewOf(first)->GetViewState()->trackers);
    HWND firstView = ViewOf(first)->GetSafeHwnd();
    // Side by side: the second window to the right of the first.
    for (CStavioDoc* document : {first, second})
        ShowWindow(FrameOf(document)->GetSafeHwnd(), SW_RESTORE);
    MoveWindow(FrameOf(first)->GetSafeHwnd(), 0, 0, 940, 600, FALSE);
    MoveWindow(FrameOf(second)->GetSafeHwnd(), 960, 0, 940, 600, FALSE);
    ClientToScreen(ViewOf(second)->GetSafeHwnd(), &drop);
    ScreenToClient(firstView, &drop);
    RECT firstClient{};
    GetClientRect(firstView, &firstClient);
    ASSERT_FALSE(PtInRect(&firstClient, drop)) << "the drop lies outside the first view";
    HWND secondView = ViewOf(second)->GetSafeHwnd();
    const int emptyInk = DarkPixels(secondView, copied);
    ASSERT_GT(emptyInk, 0) << "the staff lines of the empty measures";
    const std::vector<PlayedEntry> one = FirstLayerEntries(1, 1);
    const std::vector<PlayedEntry> two = FirstLayerEntries(1, 2);
    ASSERT_EQ(one.size(), 4u);
    const uint32_t firstHistory = GetLastUndoTransactionNumber();

    // Measures 1 and 2 of the first score selected and dragged over.
    SetCurERegion(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure);
    const POINT grab = CellPoint(1, 1);
    PostMessageA(firstView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 30, grab.y));
    PostMessageA(firstView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
    PostMessageA(firstView, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    SelectionTool tool;
    TM_MOUSECLICK_DATA click;
    click.window = firstView;
    click.x = grab.x;
    click.y = grab.y;
    EXPECT_TRUE(tool.OnMouseDown(click));
    Flush();

    // The second document holds the copy in its measures 3 and 4, made as
    // one step of its own history.
    EXPECT_EQ(CurrentDocumentNumber, secondDocument) << "the drop window's document is current";
    EXPECT_EQ(FirstLayerEntries(1, 3), one);
    EXPECT_EQ(FirstLayerEntries(1, 4), two);
    EXPECT_TRUE(FirstLayerEntries(1, 1).empty());
    EXPECT_EQ(GetDocumentList().CountUndoTransactionsUpTo(secondDocument, UINT32_MAX) -
                  GetDocumentList().CountUndoTransactionsUpTo(secondDocument, secondHistory),
              1);
    // Painted again, the second window shows the copied notes in its
    // measure 3.
    EXPECT_GT(DarkPixels(secondView, copied), emptyInk + 100);
    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_TRUE(FirstLayerEntries(1, 3).empty()) << "one undo takes the whole copy back";
    EXPECT_TRUE(FirstLayerEntries(1, 4).empty());

    // The first document is as it was.
    SetCurrentMusicWindow(FrameOf(first)->GetSafeHwnd());
    ASSERT_EQ(CurrentDocumentNumber, firstDocument);
    EXPECT_EQ(FirstLayerEntries(1, 1), one);
    EXPECT_EQ(FirstLayerEntries(1, 2), two);
    EXPECT_TRUE(FirstLayerEntries(1, 3).empty());
    EXPECT_EQ(GetLastUndoTransactionNumber(), firstHistory);
}

}  // namespace measure_drag_copy_windows_test
