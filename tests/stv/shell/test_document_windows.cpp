// Documents in windows: the program's template turns each kind of file into
// an engine document with its MDI window (or refuses it without one),
// numbers untitled documents, routes document commands through the active
// window, and the frame's status bar shows the status text or the progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "saved_folders.h"
#include "stv/shell/current_music_view.h"
#include "stv/shell/document_commands.h"
#include "velmar/docload/document_loading.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/status_bar.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/window_menu.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/lyric_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/commdlg.h"
#include "win32/shellapi.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace document_windows_test {
namespace {

namespace fs = std::filesystem;

class DocumentWindows : public ::testing::Test {
protected:
    OpenedScoreState keptScoreState_;
    SavedFolders savedFolders_;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-windows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", (root_ / "defaults").c_str());
        std::snprintf(savedDefaultFileName_, sizeof savedDefaultFileName_, "%s", DefaultFileName);
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "default.stv");
        fs::create_directories(root_ / "defaults");
        ResetFileKindExtensions();
        // A document written in both forms; the transport file in its
        // lower-case form, the one the engine reads.
        source_ = int16_t(NewDocument());
        ASSERT_GT(source_, 0);
        ASSERT_EQ(WriteBinaryDocumentToPath((root_ / "song.stv").c_str(), nullptr), 0);
        VELMARFILE transport;
        transport.SetPathFrom((root_ / "song.vtf").c_str());
        ASSERT_EQ(transport.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteTransportFile(transport, false, false), 0);
        transport.Close();
        fs::copy_file(root_ / "song.vtf", root_ / "upper.vtf");
        templateName_ = std::string("form") + GetFileKindExtension(kExtensionKindTemplate);
        fs::copy_file(root_ / "song.stv", root_ / templateName_);
        {
            std::fstream lower(root_ / "song.vtf", std::ios::binary | std::ios::in | std::ios::out);
            lower.seekp(7);
            lower.put('t');
        }
        CloseDocument(source_);
        source_ = 0;
        std::ofstream(root_ / "broken.stv", std::ios::binary) << "not a document at all";
        std::ofstream(root_ / "piece.xml", std::ios::binary) << "<?xml version=\"1.0\"?><score-partwise/>";

        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        className_ = className;
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className_.c_str();
        RegisterClassA(&record);
        frame_ = new CMainFrame;
        ASSERT_TRUE(frame_->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame_);
        MainWindowHandle = frame_->GetSafeHwnd();
        template_ = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(template_);
    }
    void TearDown() override
    {
        if (frame_) {
            frame_->CloseAllScoreDocuments(false);
            frame_->DestroyWindow();
            delete frame_;
        }
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        AfxSetDocTemplate(nullptr);
        delete template_;
        SetStatusBarRange(0);
        SetStatusBarText(nullptr);
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", savedDefaultFileName_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        keptScoreState_.PutBack();
    }

    CStavioDoc* Open(const fs::path& path)
    {
        return dynamic_cast<CStavioDoc*>(template_->OpenDocumentFile(path.empty() ? nullptr : path.c_str()));
    }
    size_t Windows() const { return frame_->MDIChildren().size(); }

    fs::path root_;
    char savedDefaultFileName_[260] = {};
    std::string templateName_;
    std::string className_;
    int16_t source_ = 0;
    CMainFrame* frame_ = nullptr;
    SCStvMultiDocTemplate* template_ = nullptr;
};

TEST_F(DocumentWindows, EachKindOfFileOpensAsItsTableSays)
{
    struct Case {
        std::string file;
        bool window;
        bool untitled;
        bool changed;
        int32_t status;  // 1: any engine error
    };
    const Case cases[] = {
        {"song.stv", true, false, false, 0},      // a document keeps its path and is clean
        {"song.vtf", true, true, true, 0},        // an import: untitled, no path, changed
        {templateName_, true, true, false, 0},    // a template: untitled and clean
        {"upper.vtf", false, false, false, -30},  // the upper-case transport form is refused
        {"broken.stv", false, false, false, 1},   // an engine error (any): no window
        {"piece.xml", false, false, false, -3},   // Notexio without its plug-in: refused, no document
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t windowsBefore = Windows();
        const int16_t currentBefore = CurrentDocumentNumber;
        const int16_t counterBefore = GetUntitledCounter();
        CStavioDoc* document = Open(root_ / c.file);
        EXPECT_EQ(document != nullptr, c.window);
        if (c.status != 1)
            EXPECT_EQ(template_->LastOpenStatus(), c.status);
        else
            EXPECT_NE(template_->LastOpenStatus(), 0);
        EXPECT_EQ(Windows(), windowsBefore + (c.window ? 1 : 0));
        if (!document) {
            EXPECT_EQ(CurrentDocumentNumber, currentBefore);
            continue;
        }
        EXPECT_EQ(CurrentDocumentNumber, document->GetEngineDocument());
        EXPECT_EQ(frame_->GetActiveDocument(), document);
        EXPECT_EQ(document->IsEngineDocumentChanged(), c.changed);
        EXPECT_EQ(document->IsModified() != FALSE, c.changed);
        char title[100] = {};
        frame_->MDIGetActive()->GetWindowText(title, sizeof title);
        EXPECT_EQ(document->GetTitle(), title);
        if (c.untitled) {
            EXPECT_EQ(frame_->MDIChildren().size(), windowsBefore + 1);
            EXPECT_EQ(GetUntitledCounter(), counterBefore + 1);
            EXPECT_TRUE(document->GetPathName().empty());
            char expected[100] = {};
            LoadResString(kUntitledBaseTextId, expected, sizeof expected);
            EXPECT_EQ(document->GetTitle(), std::string(expected[0] ? expected : "Untitled") +
                                                std::to_string(GetUntitledCounter()));
        } else {
            EXPECT_EQ(document->GetTitle(), c.file);
            EXPECT_EQ(document->GetPathName(), (root_ / c.file).string());
        }
    }
    EXPECT_EQ(template_->LastOpenedKind(), 32);
}

TEST_F(DocumentWindows, NoPathAndNoDefaultFileGiveAnEmptyNumberedUntitledDocument)
{
    ASSERT_TRUE(DefaultNewDocumentPath().empty());
    const int16_t before = GetUntitledCounter();
    CStavioDoc* document = Open({});
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(GetUntitledCounter(), before + 1);
    EXPECT_TRUE(document->GetPathName().empty());
    EXPECT_FALSE(document->IsEngineDocumentChanged());
    EXPECT_EQ(Windows(), 1u);
    // With a default file the new document is read from it, untitled too.
    fs::copy_file(root_ / "song.stv", root_ / "defaults" / "default.stv");
    EXPECT_FALSE(DefaultNewDocumentPath().empty());
    CStavioDoc* fromDefault = Open({});
    ASSERT_NE(fromDefault, nullptr);
    EXPECT_EQ(GetUntitledCounter(), before + 2);
    EXPECT_TRUE(fromDefault->GetPathName().empty());
    EXPECT_EQ(Windows(), 2u);
    // A second window on a document; the view lists are snapshots.
    ASSERT_NE(NewWindowForDocument(template_, fromDefault), nullptr);
    EXPECT_EQ(Windows(), 3u);
    SCViewList views(fromDefault->GetEngineDocument());
    EXPECT_EQ(views.ViewCount(), 2);
    SCViewList all;
    EXPECT_EQ(all.ViewCount(), 3);
    SCDocList documents;
    int count = 0;
    while (documents.Next())
        ++count;
    EXPECT_EQ(count, 2);
}

// A view that only notes what its document tells it.
class HintRecorder : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void*) override
    {
        hints.push_back(hint);
        autoLayoutSeen.push_back(GetProgramOption(kOptionAutoUpdateLayout));
    }
    std::vector<LPARAM> hints;
    std::vector<int> autoLayoutSeen;
};

TEST_F(DocumentWindows, UpdatingEveryDocumentsViewsTurnsAutomaticLayoutOffMeanwhileAndBack)
{
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "song.vtf");
    ASSERT_TRUE(first && second);
    HintRecorder firstViews, secondViews;
    first->AddView(&firstViews);
    second->AddView(&secondViews);
    const int32_t kept = GetProgramOptionValue(kOptionAutoUpdateLayout);
    SetProgramOption(kOptionAutoUpdateLayout, 1);
    UpdateDocumentViews(0x8000 | 16);
    EXPECT_EQ(firstViews.hints, (std::vector<LPARAM>{0}));
    EXPECT_EQ(secondViews.hints, (std::vector<LPARAM>{0}));
    EXPECT_EQ(firstViews.autoLayoutSeen, (std::vector<int>{0}));
    EXPECT_EQ(GetProgramOption(kOptionAutoUpdateLayout), 1) << "as it was";
    SetProgramOption(kOptionAutoUpdateLayout, 0);
    UpdateDocumentViews(0x8000);
    EXPECT_EQ(GetProgramOption(kOptionAutoUpdateLayout), 0);
    // Without the bit: the current music window's document alone, with the hint.
    firstViews.hints.clear();
    secondViews.hints.clear();
    UpdateDocumentViews(16);
    EXPECT_TRUE(firstViews.hints.empty());
    EXPECT_EQ(secondViews.hints, (std::vector<LPARAM>{16}));
    // By engine document number: that document's views hear 0x1000.
    secondViews.hints.clear();
    UpdateViewsOfDocument(first->GetEngineDocument());
    EXPECT_EQ(firstViews.hints, (std::vector<LPARAM>{LPARAM(kDocumentChangedHint)}));
    EXPECT_TRUE(secondViews.hints.empty());
    UpdateViewsOfDocument(0);
    EXPECT_TRUE(secondViews.hints.empty()) << "no open document has number 0";
    SetProgramOptionValue(kOptionAutoUpdateLayout, kept);
    first->RemoveView(&firstViews);
    second->RemoveView(&secondViews);
}

TEST_F(DocumentWindows, AnUpdateDropsTheSavedBackgroundsOfTheHandlesWhileTheyAreDrawn)
{
    CStavioDoc* document = Open(root_ / "song.stv");
    ASSERT_TRUE(document);
    HDC screen = GetDC(nullptr);
    ClearSelections();
    for (const bool drawing : {true, false}) {
        SetSelectionDrawingEnabled(drawing);
        SELECTIONS* item = AddSelectionItems(1);
        ASSERT_NE(item, nullptr);
        item->valid = true;
        item->itemKind = 1;
        item->savedBackground = CreateCompatibleBitmap(screen, 4, 4);
        ASSERT_NE(item->savedBackground, nullptr);
        UpdateDocumentViews(16);
        EXPECT_EQ(item->savedBackground == nullptr, drawing)
            << "with drawing off the list keeps what it saved";
        ClearSelections();
    }
    SetSelectionDrawingEnabled(true);
    ReleaseDC(nullptr, screen);
}

TEST_F(DocumentWindows, ClosingTheActiveWindowActivatesTheNextAndItsDocument)
{
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "song.vtf");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(frame_->GetActiveDocument(), second);
    const int16_t firstEngine = first->GetEngineDocument();
    const int16_t secondEngine = second->GetEngineDocument();
    // Closing the active one (headless: no question, although it changed).
    second->Close(false);
    EXPECT_EQ(Windows(), 1u);
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    EXPECT_EQ(CurrentDocumentNumber, firstEngine);
    EDOCREC row;
    EXPECT_FALSE(GetDocumentRecord(row, secondEngine) && row.inUse);
    // The engine's own request closes a window document by its number.
    EXPECT_TRUE(CloseDocumentByNumber(firstEngine));
    EXPECT_EQ(Windows(), 0u);
    EXPECT_EQ(GetCurrentMusicView(), nullptr);
}

// The Window menu as the resource has it: its fixed items, the last a
// submenu.
HMENU FixedWindowMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, ID_WINDOW_NEW_WINDOW, "&New Window");
    AppendMenuA(menu, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    AppendMenuA(menu, MF_STRING, ID_WINDOW_TILE, "&Tile");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Boo&kmarks");
    return menu;
}

std::string MenuText(HMENU menu, int position)
{
    char text[600] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

std::string TitleOf(CMDIChildWnd* window)
{
    char title[600] = {};
    window->GetWindowText(title, sizeof title);
    return title;
}

TEST_F(DocumentWindows, TheWindowMenuListsEveryWindowInOpeningOrderWithTheActiveOneChecked)
{
    fs::copy_file(root_ / "song.stv", root_ / "other song.stv");
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "other song.stv");
    ASSERT_TRUE(first && second);
    // A second window on the first score: the active one now.
    CMDIChildWnd* again = NewWindowForDocument(template_, first);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(Windows(), 3u);
    HMENU menu = FixedWindowMenu();
    const int fixed = GetMenuItemCount(menu);
    SendMessageA(frame_->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    ASSERT_EQ(GetMenuItemCount(menu), fixed + 4);
    EXPECT_EQ(GetMenuItemID(menu, fixed), 0u) << "a separator before the list";
    EXPECT_EQ(MenuText(menu, fixed + 1), "&1 song.stv:1");
    EXPECT_EQ(MenuText(menu, fixed + 2), "&2 other song.stv");
    EXPECT_EQ(MenuText(menu, fixed + 3), "&3 song.stv:2");
    EXPECT_EQ(TitleOf(again), "song.stv:2");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((GetMenuState(menu, kFirstWindowListCommand + UINT(i), MF_BYCOMMAND) & MF_CHECKED) != 0, i == 2)
            << i;
    // Opened again after a window went: the list is the current one, once.
    again->SendMessage(WM_CLOSE);
    ASSERT_EQ(Windows(), 2u);
    SendMessageA(frame_->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    ASSERT_EQ(GetMenuItemCount(menu), fixed + 3);
    EXPECT_EQ(MenuText(menu, fixed + 1), "&1 song.stv");
    EXPECT_EQ(MenuText(menu, fixed + 2), "&2 other song.stv");
    EXPECT_EQ(GetMenuItemID(menu, fixed + 3), UINT(-1)) << "no item for the closed window";
    EXPECT_NE(GetMenuState(menu, kFirstWindowListCommand + 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // With every window closed only the fixed items are left.
    frame_->CloseAllScoreDocuments(false);
    SendMessageA(frame_->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(GetMenuItemCount(menu), fixed);
    EXPECT_EQ(GetMenuItemCount(CreatePopupMenu()), 0);
    EXPECT_FALSE(FillWindowMenu(GetSubMenu(menu, fixed - 1), *frame_)) << "another menu is left alone";
    DestroyMenu(menu);
}

TEST_F(DocumentWindows, TheListsNumbersAreMnemonicsForTheFirstNineWindows)
{
    EXPECT_EQ(WindowListItemText(0, "Score A.stv"), "&1 Score A.stv");
    EXPECT_EQ(WindowListItemText(8, "Score B.stv:2"), "&9 Score B.stv:2");
    EXPECT_EQ(WindowListItemText(9, "Score C.stv"), "10 Score C.stv");
}

TEST_F(DocumentWindows, ChoosingAListedWindowBringsItToTheFrontWithItsScoreCurrent)
{
    fs::copy_file(root_ / "song.stv", root_ / "other song.stv");
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "other song.stv");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(frame_->GetActiveDocument(), second);
    const HWND client = frame_->m_hWndMDIClient;
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, kFirstWindowListCommand, 0);
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    EXPECT_EQ(CurrentDocumentNumber, first->GetEngineDocument());
    EXPECT_EQ(GetWindow(client, GW_CHILD), frame_->MDIGetActive()->GetSafeHwnd()) << "in front";
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, kFirstWindowListCommand + 1, 0);
    EXPECT_EQ(frame_->GetActiveDocument(), second);
    EXPECT_EQ(CurrentDocumentNumber, second->GetEngineDocument());
    // A number past the list does nothing.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, kFirstWindowListCommand + 2, 0);
    EXPECT_EQ(frame_->GetActiveDocument(), second);
}

TEST_F(DocumentWindows, TheNextWindowKeyVisitsEveryWindowInOpeningOrder)
{
    fs::copy_file(root_ / "song.stv", root_ / "b.stv");
    fs::copy_file(root_ / "song.stv", root_ / "c.stv");
    CStavioDoc* a = Open(root_ / "song.stv");
    CStavioDoc* b = Open(root_ / "b.stv");
    CStavioDoc* c = Open(root_ / "c.stv");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(frame_->GetActiveDocument(), c);
    const CDocument* expected[] = {a, b, c, a};
    for (const CDocument* next : expected) {
        SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_NEXT, 0);
        EXPECT_EQ(frame_->GetActiveDocument(), next);
    }
}

TEST_F(DocumentWindows, CascadeAndTileRestoreTheWindowsAndArrangeThemInTheClient)
{
    fs::copy_file(root_ / "song.stv", root_ / "other song.stv");
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "other song.stv");
    ASSERT_TRUE(first && second);
    const HWND client = frame_->m_hWndMDIClient;
    RECT area{};
    GetClientRect(client, &area);
    ASSERT_GT(area.right, 200);
    ASSERT_GT(area.bottom, 200);
    const std::vector<CMDIChildWnd*> windows = frame_->MDIChildrenInOpeningOrder();
    ASSERT_EQ(windows.size(), 2u);
    for (CMDIChildWnd* window : windows)
        ShowWindow(window->GetSafeHwnd(), SW_SHOWMAXIMIZED);
    const auto placeOf = [&](CMDIChildWnd* window) {
        RECT place{};
        GetWindowRect(window->GetSafeHwnd(), &place);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    // Tile: side by side, together the whole client.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_TILE, 0);
    const RECT left = placeOf(windows[0]);
    const RECT right = placeOf(windows[1]);
    for (CMDIChildWnd* window : windows)
        EXPECT_FALSE(IsZoomed(window->GetSafeHwnd()));
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.top, 0);
    EXPECT_EQ(left.right, right.left);
    EXPECT_EQ(right.right, area.right);
    EXPECT_EQ(left.bottom, area.bottom);
    EXPECT_EQ(right.bottom, area.bottom);
    EXPECT_EQ(frame_->GetActiveDocument(), second) << "the active window stays active";
    // Cascade: one a step down and to the right of the other, the active one
    // in front.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, kFirstWindowListCommand, 0);
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_CASCADE, 0);
    const RECT back = placeOf(windows[1]);
    const RECT front = placeOf(windows[0]);
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.top, 0);
    EXPECT_GT(front.left, 0);
    EXPECT_EQ(front.left, front.top);
    EXPECT_EQ(front.right - front.left, back.right - back.left);
    EXPECT_LE(front.right, area.right);
    EXPECT_LE(front.bottom, area.bottom);
    EXPECT_EQ(GetWindow(client, GW_CHILD), windows[0]->GetSafeHwnd());
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    // Both commands are enabled with windows open.
    CCmdUI ui;
    ui.m_nID = ID_WINDOW_CASCADE;
    EXPECT_TRUE(ui.DoUpdate(frame_, TRUE));
    EXPECT_TRUE(ui.m_bEnabled);
}

std::string TextOf(HWND window)
{
    char text[700] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(DocumentWindows, TheMainTitleNamesTheMaximisedWindowInFrontAndOnlyTheProgramOtherwise)
{
    fs::copy_file(root_ / "song.stv", root_ / "other song.stv");
    const HWND main = frame_->GetSafeHwnd();
    const std::string program = frame_->OwnTitle();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(TextOf(main), program) << "no score: the program's title alone";
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "other song.stv");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(TextOf(main), program + " - [other song.stv]");
    // Another window comes to the front: by the list, and by the next-window key.
    SendMessageA(main, WM_COMMAND, kFirstWindowListCommand, 0);
    EXPECT_EQ(TextOf(main), program + " - [song.stv]");
    SendMessageA(main, WM_COMMAND, ID_WINDOW_NEXT, 0);
    EXPECT_EQ(TextOf(main), program + " - [other song.stv]");
    // A second window on a document says its number.
    CMDIChildWnd* again = NewWindowForDocument(template_, second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextOf(main), program + " - [other song.stv:2]");
    again->SendMessage(WM_CLOSE);
    EXPECT_EQ(TextOf(main), program + " - [other song.stv]");
    // Saved under another name: the windows and the title follow.
    second->SetPathName((root_ / "renamed.stv").c_str(), FALSE);
    EXPECT_EQ(TextOf(main), program + " - [renamed.stv]");
    // The program setting its own title keeps the window's name after it.
    frame_->SetWindowText("Another Title");
    EXPECT_EQ(frame_->OwnTitle(), "Another Title");
    EXPECT_EQ(TextOf(main), "Another Title - [renamed.stv]");
    frame_->SetWindowText(program.c_str());
    // Tiled, each window shows its own caption and the title is the
    // program's; maximised again, the title names it.
    SendMessageA(main, WM_COMMAND, ID_WINDOW_TILE, 0);
    EXPECT_EQ(TextOf(main), program);
    SendMessageA(frame_->m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(frame_->MDIGetActive()->GetSafeHwnd()), 0);
    EXPECT_EQ(TextOf(main), program + " - [renamed.stv]");
    // Closing the windows: the next one is named, then the program alone.
    second->Close(false);
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    EXPECT_EQ(TextOf(main), program + " - [song.stv]");
    first->Close(false);
    EXPECT_EQ(TextOf(main), program);
}

TEST_F(DocumentWindows, ARestoredWindowHasACaptionAboveItsBarsThatMovesItWhenDragged)
{
    fs::copy_file(root_ / "song.stv", root_ / "other song.stv");
    CStavioDoc* first = Open(root_ / "song.stv");
    CStavioDoc* second = Open(root_ / "other song.stv");
    ASSERT_TRUE(first && second);
    const std::vector<CMDIChildWnd*> windows = frame_->MDIChildrenInOpeningOrder();
    ASSERT_EQ(windows.size(), 2u);
    const auto viewTop = [](CMDIChildWnd* window) {
        RECT view{};
        GetWindowRect(window->GetActiveView()->GetSafeHwnd(), &view);
        POINT corner{view.left, view.top};
        ScreenToClient(window->GetSafeHwnd(), &corner);
        return int(corner.y);
    };
    // Maximised: no caption, as before.
    EXPECT_EQ(windows[1]->CaptionHeight(), 0);
    const int maximisedTop = viewTop(windows[1]);
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_TILE, 0);
    for (CMDIChildWnd* window : windows) {
        const int caption = window->CaptionHeight();
        EXPECT_EQ(caption, GetSystemMetrics(SM_CYCAPTION));
        const RECT strip = window->CaptionRect();
        RECT client{};
        GetClientRect(window->GetSafeHwnd(), &client);
        EXPECT_EQ(strip.right, client.right);
        EXPECT_EQ(strip.bottom, caption);
        EXPECT_EQ(viewTop(window), maximisedTop + caption) << "the bars and the view start below the caption";
    }
    // A press on the first window's caption activates it; the drag moves
    // it by as much as the pointer moved, and it stays inside the client.
    const HWND dragged = windows[0]->GetSafeHwnd();
    const HWND client = frame_->m_hWndMDIClient;
    const auto placeOf = [&](HWND window) {
        RECT place{};
        GetWindowRect(window, &place);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    const RECT before = placeOf(dragged);
    POINT pressed{50, 8};
    ClientToScreen(dragged, &pressed);
    // The pointer as the screen moves it: the cursor's place, then the
    // message in client coordinates of the window as it stands.
    const auto pointer = [&](UINT message, WPARAM buttons, LONG dx, LONG dy) {
        SetCursorPos(int(pressed.x + dx), int(pressed.y + dy));
        POINT at{pressed.x + dx, pressed.y + dy};
        ScreenToClient(dragged, &at);
        SendMessageA(dragged, message, buttons, MAKELPARAM(WORD(short(at.x)), WORD(short(at.y))));
    };
    pointer(WM_LBUTTONDOWN, MK_LBUTTON, 0, 0);
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    EXPECT_EQ(GetCapture(), dragged);
    pointer(WM_MOUSEMOVE, MK_LBUTTON, 40, 30);
    RECT moved = placeOf(dragged);
    EXPECT_EQ(moved.left, before.left + 40);
    EXPECT_EQ(moved.top, before.top + 30);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left) << "moved, not resized";
    // The pointer far above the client: the caption stays at its top.
    pointer(WM_MOUSEMOVE, MK_LBUTTON, 0, -5000);
    EXPECT_EQ(placeOf(dragged).top, 0);
    // Released elsewhere (the moves on the way went to other windows): the
    // window goes to where the pointer let go.
    pointer(WM_LBUTTONUP, 0, 70, 90);
    EXPECT_NE(GetCapture(), dragged);
    const RECT released = placeOf(dragged);
    EXPECT_EQ(released.left, before.left + 70);
    EXPECT_EQ(released.top, before.top + 90);
    // After the release the pointer moves the window no more.
    pointer(WM_MOUSEMOVE, 0, 200, 200);
    EXPECT_EQ(placeOf(dragged).left, released.left);
    // A press below the caption is the frame's own, no drag.
    SendMessageA(windows[1]->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(50, GetSystemMetrics(SM_CYCAPTION) + 5));
    EXPECT_NE(GetCapture(), windows[1]->GetSafeHwnd());
    // A double click on the caption maximises the window again.
    SendMessageA(windows[1]->GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 8));
    EXPECT_TRUE(IsZoomed(windows[1]->GetSafeHwnd()));
    EXPECT_EQ(frame_->GetActiveDocument(), second);
    EXPECT_EQ(windows[1]->CaptionHeight(), 0);
    EXPECT_EQ(viewTop(windows[1]), maximisedTop);
    // With one window maximised, the next one to come to the front is too.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, ID_WINDOW_NEXT, 0);
    EXPECT_EQ(frame_->GetActiveDocument(), first);
    EXPECT_TRUE(IsZoomed(dragged));
}

TEST_F(DocumentWindows, AChangedDocumentAsksYesNoCancelWhereAPersonSeesIt)
{
    CStavioDoc* changed = Open(root_ / "song.vtf");
    ASSERT_NE(changed, nullptr);
    ASSERT_TRUE(changed->IsEngineDocumentChanged());
    // Headless (and printing) the close is silent.
    StvClearMessageBoxLog();
    EXPECT_TRUE(changed->SaveModified());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    SetDocumentCloseQuestion(CloseQuestion::Always);
    // Cancel keeps it open; so does Yes when the Save dialog is cancelled.
    StvClearMessageBoxScript();
    StvClearOpenFileScript();
    StvPushMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(changed->SaveModified());
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    StvPushMessageBoxAnswer(IDYES);
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(changed->SaveModified());
    // Yes with a name saves it, clean, under that name.
    const std::string saved = (root_ / "kept.stv").string();
    StvPushMessageBoxAnswer(IDYES);
    StvPushOpenFileAnswer(saved.c_str());
    EXPECT_TRUE(changed->SaveModified());
    EXPECT_FALSE(changed->IsEngineDocumentChanged());
    EXPECT_TRUE(fs::exists(saved));
    // A clean document does not ask; No closes without saving.
    StvClearMessageBoxLog();
    EXPECT_TRUE(changed->SaveModified());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    CStavioDoc* another = Open(root_ / "song.vtf");
    ASSERT_NE(another, nullptr);
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_TRUE(another->SaveModified());
    EXPECT_TRUE(another->IsEngineDocumentChanged());
    SetDocumentCloseQuestion(CloseQuestion::ByScreen);
    StvClearMessageBoxScript();
}

TEST_F(DocumentWindows, DocumentCommandsRouteThroughTheActiveWindow)
{
    CStavioDoc* document = Open(root_ / "song.stv");
    ASSERT_NE(document, nullptr);
    EXPECT_NE(GetCurrentMusicView(), nullptr);
    // An update reaches the document's command table through frame, child
    // and view.
    CCmdUI save;
    save.m_nID = kSaveDocumentCommand;
    EXPECT_TRUE(save.DoUpdate(frame_, TRUE));
    EXPECT_TRUE(save.m_bEnabled);
    // A command nothing handles is greyed when its menu opens.
    CCmdUI unknown;
    unknown.m_nID = 40999;
    EXPECT_FALSE(unknown.DoUpdate(frame_, TRUE));
    EXPECT_FALSE(unknown.m_bEnabled);
    // Locked, every command is grey and none runs.
    frame_->DisableInterface(true);
    CCmdUI locked;
    locked.m_nID = kSaveDocumentCommand;
    EXPECT_TRUE(locked.DoUpdate(frame_, TRUE));
    EXPECT_FALSE(locked.m_bEnabled);
    frame_->EnableInterface();
}

TEST_F(DocumentWindows, ToolCommandsSentToTheFrameReachTheToolManagerBeforeTheDocument)
{
    CStavioDoc* document = Open(root_ / "song.stv");
    ASSERT_NE(document, nullptr);
    SCStvToolManager& tools = GetToolManager();
    const int32_t keptTool = tools.GetCurrentToolID();
    tools.SetCurrentToolID(STID_Text);
    // As after start-up: the tools take input.
    tools.SetEnabled(true);
    // The lyric tool's button, pressed on the frame's toolbar, chooses it.
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(STID_Lyric, 0), 0);
    EXPECT_EQ(tools.GetCurrentToolID(), STID_Lyric);
    CCmdUI button;
    button.m_nID = STID_Lyric;
    EXPECT_TRUE(button.DoUpdate(frame_, TRUE));
    EXPECT_EQ(button.m_nCheck, 1) << "the chosen tool's button shows pressed";

    // A command of the lyric tool's menu reaches the tool: it shows the
    // lyric window.
    ASSERT_EQ(GetLyricWindow(), nullptr);
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kLyricWindowCommand, 0), 0);
    ULyricWindow* window = GetLyricWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window->GetWindow()));
    // The menu's update asks only whether a handler exists: the tool's
    // command stays enabled, and does not run.
    HideLyricWindow();
    CCmdUI menuItem;
    menuItem.m_nID = kLyricWindowCommand;
    menuItem.DoUpdate(frame_, TRUE);
    EXPECT_TRUE(menuItem.m_bEnabled) << "the tool's own menu commands stay enabled";
    EXPECT_FALSE(IsWindowVisible(window->GetWindow()));
    CloseLyricWindow();

    // Document commands still reach the document.
    CCmdUI save;
    save.m_nID = kSaveDocumentCommand;
    EXPECT_TRUE(save.DoUpdate(frame_, TRUE));
    EXPECT_TRUE(save.m_bEnabled);
    tools.SetEnabled(false);
    tools.SetCurrentToolID(keptTool);
    TheToolDispatchState = ToolDispatchState();
}

TEST_F(DocumentWindows, FilesDroppedOnTheFrameOpenAsDocuments)
{
    const std::string a = (root_ / "song.stv").string();
    const std::string b = (root_ / "song.vtf").string();
    const char* paths[] = {a.c_str(), b.c_str()};
    SendMessageA(frame_->GetSafeHwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(StvMakeDropFiles(paths, 2)), 0);
    EXPECT_EQ(Windows(), 2u);
    // The recent-file list keeps the document with a file of its own.
    if (CRecentFileList* recent = AfxGetRecentFileList()) {
        ASSERT_GT(recent->GetCount(), 0);
        EXPECT_EQ((*recent)[0], a);
    }
}

TEST_F(DocumentWindows, TheStatusBarShowsTheTextOrTheProgressBar)
{
    SetStatusBarText("Reading the score");
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "Reading the score");
    EXPECT_EQ(frame_->Progress(), nullptr);
    SetStatusBarRange(200);
    SetStatusBarPos(1);
    ASSERT_NE(frame_->Progress(), nullptr);
    EXPECT_EQ(frame_->Progress()->GetPos(), 1);
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "");
    EXPECT_EQ(GetStatusPrompt(kIdleMessageId), "");
    // The bar covers the right third of the message pane.
    RECT pane{}, bar{};
    frame_->StatusBar().GetItemRect(0, &pane);
    GetWindowRect(frame_->Progress()->GetSafeHwnd(), &bar);
    EXPECT_EQ(bar.right - bar.left, (pane.right - pane.left) - (2 * (pane.right - pane.left)) / 3);
    EXPECT_EQ(frame_->Progress()->GetDlgCtrlID(), 1);
    SetStatusBarRange(0);
    EXPECT_EQ(frame_->Progress(), nullptr);
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "Reading the score");
    // A message of its own, then the idle message again.
    SendMessageA(frame_->GetSafeHwnd(), 0x0362, 0, reinterpret_cast<LPARAM>("Saving 3 of 7"));
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "Saving 3 of 7");
    SendMessageA(frame_->GetSafeHwnd(), 0x0362, kIdleMessageId, 0);
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "Reading the score");
    // A selected menu item shows its prompt until the menu closes.
    SendMessageA(frame_->GetSafeHwnd(), WM_MENUSELECT, MAKEWPARAM(4711, 0), 1);
    EXPECT_EQ(frame_->LastSelectedMenuId(), 4711);
    SendMessageA(frame_->GetSafeHwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(frame_->StatusBar().GetPaneText(0), "Reading the score");
    EXPECT_EQ(frame_->LastSelectedMenuId(), 4711);
}

TEST_F(DocumentWindows, TheBarsLieAlongTheFrameAndTheClientFillsTheRest)
{
    RECT client{}, toolbar{}, status{}, mdi{};
    GetClientRect(frame_->GetSafeHwnd(), &client);
    GetWindowRect(frame_->MainToolbar().GetSafeHwnd(), &toolbar);
    GetWindowRect(frame_->StatusBar().GetSafeHwnd(), &status);
    GetWindowRect(frame_->m_hWndMDIClient, &mdi);
    POINT origin{0, 0};
    ClientToScreen(frame_->GetSafeHwnd(), &origin);
    EXPECT_TRUE(IsWindowVisible(frame_->MainToolbar().GetSafeHwnd()));
    EXPECT_EQ(toolbar.top, origin.y + frame_->MenuBarHeight());
    EXPECT_EQ(status.bottom, origin.y + client.bottom);
    EXPECT_GE(mdi.top, toolbar.bottom);
    EXPECT_EQ(mdi.bottom, status.top);
    // The main tool palette stands along the left; the documents take the
    // rest of the width.
    RECT palette{};
    GetWindowRect(frame_->ToolPalettes().Main().GetSafeHwnd(), &palette);
    EXPECT_TRUE(IsWindowVisible(frame_->ToolPalettes().Main().GetSafeHwnd()));
    EXPECT_EQ(palette.left, origin.x);
    EXPECT_EQ(mdi.left, palette.right);
    EXPECT_EQ(mdi.right, origin.x + client.right);
}

TEST_F(DocumentWindows, ToolMenusTakeTheirSlotsPlacesOnTheMenuBar)
{
    StvRegisterMenuItem(9000, 0, 9001, "Measure item");
    StvRegisterMenuItem(58569, 0, 58570, "Staff item");
    HMENU bar = CreateMenu();
    for (int i = 0; i < 8; ++i)
        AppendMenuA(bar, MF_STRING, UINT(100 + i), "Menu");
    HMENU old = GetMenu(frame_->GetSafeHwnd());
    SetMenu(frame_->GetSafeHwnd(), bar);
    if (old)
        DestroyMenu(old);
    EXPECT_EQ(frame_->GetToolMenuPosition(bar, 58569), 5);
    HMENU measure = frame_->AddToolMenu(9000);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(GetSubMenu(bar, 5), measure);
    EXPECT_TRUE(frame_->IsToolMenuSlotSet(4));
    EXPECT_EQ(frame_->AddToolMenu(9000), nullptr) << "a slot holds one menu";
    // The staff menu comes after the measure menu now that slot 4 is set.
    EXPECT_EQ(frame_->GetToolMenuPosition(bar, 58569), 6);
    HMENU staff = frame_->AddToolMenu(58569);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(GetSubMenu(bar, 6), staff);
    EXPECT_EQ(GetMenuItemCount(bar), 10);
    frame_->RemoveToolMenu(9000);
    EXPECT_FALSE(frame_->IsToolMenuSlotSet(4));
    EXPECT_EQ(GetMenuItemCount(bar), 9);
    EXPECT_EQ(GetSubMenu(bar, 5), staff);
    // An empty first item (a maximised child's system menu) moves them all.
    InsertMenuA(bar, 0, MF_BYPOSITION | MF_STRING, 99, "");
    EXPECT_EQ(frame_->GetToolMenuPosition(bar, 10000), 1);
    StvClearMenuResource(9000);
    StvClearMenuResource(58569);
}

// While the frame shows its own bar (no score window, or one still being
// made) a tool menu goes onto the score windows' bar, which shows it with
// them; removing it takes it off there.
TEST_F(DocumentWindows, AToolMenuAddedWhileTheFrameShowsItsOwnBarGoesOntoTheScoreWindowsBar)
{
    constexpr UINT kScoreWindowsMenu = 129;  // the document template's menu
    StvRegisterMenuItem(9000, 0, 9001, "Measure item");
    StvRegisterMenuItem(4243, 0, 57600, "&New");
    HMENU probe = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kScoreWindowsMenu));
    const bool registered = probe == nullptr;
    if (registered)
        StvRegisterMenuItem(kScoreWindowsMenu, 0, 57600, "&New");
    else
        DestroyMenu(probe);
    HMENU own = LoadMenuA(nullptr, MAKEINTRESOURCEA(4243));
    ASSERT_NE(own, nullptr);
    HMENU old = GetMenu(frame_->GetSafeHwnd());
    SetMenu(frame_->GetSafeHwnd(), own);
    frame_->m_hMenuDefault = own;
    if (old && old != own)
        DestroyMenu(old);
    HMENU scores = template_->GetSharedMenu();
    ASSERT_NE(scores, nullptr);
    const int ownItems = GetMenuItemCount(own);
    const int scoreItems = GetMenuItemCount(scores);

    HMENU measure = frame_->AddToolMenu(9000);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(GetMenuItemCount(own), ownItems) << "the frame's own bar keeps its menus";
    ASSERT_EQ(GetMenuItemCount(scores), scoreItems + 1);
    bool onScoresBar = false;
    for (int i = 0; i < GetMenuItemCount(scores); ++i)
        onScoresBar = onScoresBar || GetSubMenu(scores, i) == measure;
    EXPECT_TRUE(onScoresBar);
    EXPECT_TRUE(frame_->IsToolMenuSlotSet(4));
    frame_->RemoveToolMenu(9000);
    EXPECT_FALSE(frame_->IsToolMenuSlotSet(4));
    EXPECT_EQ(GetMenuItemCount(scores), scoreItems);
    EXPECT_EQ(GetMenuItemCount(own), ownItems);
    StvClearMenuResource(9000);
    StvClearMenuResource(4243);
    if (registered)
        StvClearMenuResource(kScoreWindowsMenu);
}

TEST_F(DocumentWindows, AClickOnTheMenuBarOpensItsPopupAndRunsTheCommand)
{
    StvRegisterMenuItem(4242, 0, 57600, "&New");
    StvRegisterMenuItem(4242, 1, 57665, "E&xit");
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(4242));
    ASSERT_NE(bar, nullptr);
    SetMenu(frame_->GetSafeHwnd(), bar);
    frame_->m_hMenuDefault = bar;
    frame_->RecalcLayout();
    EXPECT_EQ(frame_->MenuBarHeight(), GetSystemMetrics(SM_CYMENU));
    const std::vector<RECT> titles = frame_->MenuBarItemRects();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_LE(titles[0].right, titles[1].left);
    // The bars move down below the menu bar.
    RECT toolbar{};
    GetWindowRect(frame_->MainToolbar().GetSafeHwnd(), &toolbar);
    POINT origin{0, 0};
    ClientToScreen(frame_->GetSafeHwnd(), &origin);
    EXPECT_EQ(toolbar.top, origin.y + frame_->MenuBarHeight());
    // A click on the first title: its popup answers New, which opens a
    // document.
    StvClearPopupMenuScript();
    StvPushPopupMenuAnswer(57600);
    SendMessageA(frame_->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(titles[0].left + 2, 5));
    EXPECT_EQ(Windows(), 1u);
    EXPECT_EQ(StvPopupMenuLogCount(), 1);
    StvClearPopupMenuScript();
    StvClearMenuResource(4242);
}

TEST(FrameHelp, TheKindChoosesTheContext)
{
    struct Case {
        WPARAM kind;
        LPARAM value;
        int32_t lastMenu;
        int32_t tool;
        bool suppressed;
        bool asked;
        int mode;
        int32_t context;
    };
    const Case cases[] = {
        {0, 4711, 0, 0, true, true, 1, 4711},      // a dialog's context, even while suppressed
        {0, 0, 0, 0, false, true, 3, 0},           // no context: the contents
        {2, 0, 57600, 0, false, true, 1, 57600},   // the menu item selected last
        {2, 0, 19, 0, false, true, 3, 0},          // ids below 20 count as 0
        {0x1000, 0, 0, 33205, false, true, 1, 33200},  // a smart-shape tool
        {0x1000, 0, 0, 33110, false, true, 1, 33105},  // a simple-entry tool
        {0x1000, 0, 0, 33310, false, true, 1, 33300},  // a special tool
        {0x1000, 0, 0, -5, false, true, 3, 0},
        {0x1000, 0, 0, 33060, true, false, 0, 0},      // suppressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.tool);
        FrameHelpRequest request;
        EXPECT_EQ(ComputeFrameHelp(c.kind, c.value, c.lastMenu, c.tool, c.suppressed, &request), c.asked);
        if (c.asked) {
            EXPECT_EQ(request.mode, c.mode);
            EXPECT_EQ(request.context, c.context);
        }
    }
}

}  // namespace
}  // namespace document_windows_test
