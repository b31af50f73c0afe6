// New through the set-up road as a person meets it: the File menu's command
// asks for a template (the Open dialog answered by a script), the chosen
// template opens as an untitled score window whose painted picture is kept as
// "new-from-template.png", and a cancelled Open dialog changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../shell/saved_folders.h"
#include "mfc/afxdoc.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "support/score_building.h"
#include "support/screen_picture_png.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace new_document_end_to_end_test {
namespace {

namespace fs = std::filesystem;

// Sends the menu command through a real frame window and document template, with the Open dialog's
// answer queued beforehand, and then checks the windows, the current document and the painted
// pixels. SetUp writes a template file from a built score, closes that score and only then creates
// the frame, so the score in the window has to come from the file. The frame, the template object
// and the opened score state are program-wide, so TearDown clears or restores them for later
// tests.
constexpr UINT kNewWithSetupCommand = 10002;

class NewDocumentEndToEnd : public ::testing::Test {
protected:
    SavedFolders savedFolders_;

    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and root_
        // can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "stv-new-template-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        ResetFileKindExtensions();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // Kept before the font file and the new document below can change the fonts and the score
        // state.
        keptScoreState_ = OpenedScoreState();
        keptAnnotations_ = GetFontAnnotations();
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        fs::create_directories(root_ / "Templates");
        const int16_t source = int16_t(NewDocument());
        ASSERT_GT(source, 0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        // The extension is asked for and not written out, so the file name follows the program's
        // current setting for templates.
        template_path_ = root_ / "Templates" / (std::string("Quartet") + GetFileKindExtension(kExtensionKindTemplate));
        ASSERT_EQ(WriteBinaryDocumentToPath(template_path_.c_str(), nullptr), 0);
        CloseDocument(source);

        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        className_ = className;
        WNDCLASSA record{};
        // AfxWndProc passes each message on to the window object that belongs to the handle, which
        // the frame needs to receive its messages.
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className_.c_str();
        RegisterClassA(&record);
        frame_ = new CMainFrame;
        ASSERT_TRUE(frame_->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame_);
        // The frame has a window handle only once LoadFrame has succeeded.
        MainWindowHandle = frame_->GetSafeHwnd();
        documents_ = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(documents_);
        // Drops answers left by an earlier test, which would otherwise be used up first.
        StvClearOpenFileScript();
    }
    void TearDown() override
    {
        StvClearOpenFileScript();
        // TearDown also runs when an assertion has ended SetUp early, and then there may be no
        // frame yet. The score documents are closed while the frame window still exists.
        if (frame_) {
            frame_->CloseAllScoreDocuments(false);
            frame_->DestroyWindow();
            delete frame_;
        }
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        // The program's pointer to the template is cleared before the object is deleted below, so
        // it never points to freed memory.
        AfxSetDocTemplate(nullptr);
        // The score window's music window and scroll state were the current
        // ones; before it there were none.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        delete documents_;
        GetFontAnnotations().Assign(keptAnnotations_);
        keptScoreState_.PutBack();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Takes the command through the frame's own command table and returns when the handler is
    // done, so a test can check the outcome on the next line.
    bool RunCommand(UINT id) { return RouteFrameCommandTable(*frame_, id, CN_COMMAND, nullptr, nullptr) != FALSE; }
    size_t Windows() const { return frame_->MDIChildren().size(); }

    FontAnnotationList keptAnnotations_;
    OpenedScoreState keptScoreState_;
    fs::path root_;
    fs::path template_path_;
    std::string className_;
    // The fixture owns both raw pointers: SetUp creates the objects and TearDown deletes them.
    CMainFrame* frame_ = nullptr;
    SCStvMultiDocTemplate* documents_ = nullptr;
};

TEST_F(NewDocumentEndToEnd, TheChosenTemplateOpensAsAnUntitledScoreWindow)
{
    // The answer must be queued before the command runs, because the dialog opens and is answered
    // inside it.
    StvPushOpenFileAnswer(template_path_.c_str());
    // With an empty log, a box at index 0 can only come from this command. Its text is reported as
    // a failure that does not end the test, so the window count is still checked.
    StvClearMessageBoxLog();
    ASSERT_TRUE(RunCommand(kNewWithSetupCommand));
    StvMessageBoxRecord box{};
    if (StvGetMessageBoxLog(0, &box)) {
        ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(Windows(), 1u) << documents_->LastOpenStatus() << " kind " << documents_->LastOpenedKind() << " docs " << (GetStavioDocTemplate() == documents_) << " boxes " << StvMessageBoxLogCount() << " path "
                             << template_path_;
    auto* document = dynamic_cast<CStavioDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->GetPathName().empty()) << "a template opens untitled";
    EXPECT_FALSE(document->IsEngineDocumentChanged());
    EXPECT_EQ(CurrentDocumentNumber, document->GetEngineDocument());

    ASSERT_FALSE(document->Views().empty());
    HWND window = document->Views().front()->GetSafeHwnd();
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the child windows,
    // so the picture taken below does not miss paint messages that are still waiting.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area{};
    GetWindowRect(window, &area);
    StvScreenImage picture;
    // An empty window rectangle would give a size of 0, so each side is kept at 1 or more.
    picture.width = std::max(1, int(area.right - area.left));
    picture.height = std::max(1, int(area.bottom - area.top));
    picture.pixels = WindowPicture(window, picture.width, picture.height);
    StvScreenImage back;
    ASSERT_TRUE(stvtest::WritePngAndReadBack(picture, "new-from-template.png", &back));
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.pixels, picture.pixels);
    // The template's staves are drawn: dark rows across the page.
    int dark = 0;
    // A pixel counts as dark only if red, green and blue are all below 96: 0x5F5F5F counts,
    // 0x606060 does not, and neither does a pure strong colour.
    for (uint32_t pixel : back.pixels)
        dark += ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
    EXPECT_GT(dark, 200);
}

TEST_F(NewDocumentEndToEnd, ACancelledOpenDialogChangesNothing)
{
    const int16_t current = CurrentDocumentNumber;
    // A null answer stands for a cancelled dialog. The command still counts as handled, so
    // RunCommand returns true although no window opens.
    StvPushOpenFileAnswer(nullptr);
    ASSERT_TRUE(RunCommand(kNewWithSetupCommand));
    EXPECT_EQ(Windows(), 0u);
    EXPECT_EQ(CurrentDocumentNumber, current);
}

}  // namespace
}  // namespace new_document_end_to_end_test
