// A score's pages set to A4 landscape through the page-size dialog, with the
// paper list shipped beside the program (copied into the user's empty
// configuration folder when the dialog first reads it), and page 1 exported as a PNG at
// 150 dpi for a person to open: the picture has the landscape size and shows
// the staff.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../velmar/measuredraw/music_font_document.h"
#include "mfc/afxwin.h"
#include "stv/dialogs/page_size_dialog.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/graphics/graphic_export.h"
#include "velmar/placed/image_export.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace page_size_end_to_end_test {

constexpr int16_t kFont = kMusicFontDocumentFont;
std::function<void(HWND)> g_drive;

void Drive(HWND dialog, int, void*)
{
    const auto drive = g_drive;
    g_drive = nullptr;
    if (drive)
        drive(dialog);
}

void Command(HWND dialog, int item, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

class PageSizeEndToEnd : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(Drive, nullptr);
        keptFormat = ScorePageFormat;
        ScorePageFormat = PAGEFORMAT();
        // The user's own configuration folder is empty: the shared list
        // beside the program fills it, as at start-up.
        std::snprintf(keptShared, sizeof keptShared, "%s", AllUsersDataFolderPath);
        MakeProgramFolderPath(AllUsersDataFolderPath, kFolderPathSize, nullptr);
        std::snprintf(keptFolder, sizeof keptFolder, "%s", ConfigFilesFolderPath);
        folder = std::filesystem::temp_directory_path() / ("page_size_end_to_end_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", folder.c_str());
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            ASSERT_GT(spec.Append(), 0);
        }
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
        StoreScoreLayer(1, 2, {{4096, {{0}}}});
    }
    void TearDown() override
    {
        std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", keptFolder);
        std::snprintf(AllUsersDataFolderPath, kFolderPathSize, "%s", keptShared);
        std::filesystem::remove_all(folder);
        ScorePageFormat = keptFormat;
        g_drive = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        MusicFontDocument::TearDown();
    }

    std::filesystem::path folder;

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    PAGEFORMAT keptFormat;
    char keptFolder[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
};

}  // namespace page_size_end_to_end_test

using page_size_end_to_end_test::PageSizeEndToEnd;

TEST_F(PageSizeEndToEnd, AllPagesSetToA4LandscapeExportPageOneAtItsSize)
{
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(PageSpecExists(1));
    page_size_end_to_end_test::g_drive = [](HWND window) {
        const int count = int(SendDlgItemMessageA(window, kPageSizePaperCombo, CB_GETCOUNT, 0, 0));
        ASSERT_EQ(count, 5);  // Letter, Legal, A4, A3 and any other size
        char name[32] = {};
        SendDlgItemMessageA(window, kPageSizePaperCombo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(name, "A4");
        CheckRadioButton(window, kPageSizePortraitRadio, kPageSizeLandscapeRadio, kPageSizeLandscapeRadio);
        page_size_end_to_end_test::Command(window, kPageSizeLandscapeRadio, BN_CLICKED);
        SendDlgItemMessageA(window, kPageSizePaperCombo, CB_SETCURSEL, 2, 0);
        page_size_end_to_end_test::Command(window, kPageSizePaperCombo, CBN_SELCHANGE);
        EXPECT_EQ(IsDlgButtonChecked(window, kPageSizeAllPagesRadio), UINT(BST_CHECKED));
        SendMessageA(window, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(RunPageSizeDialog());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "pagesizes.txt")) << "the user's copy was made";
    PageSpec page;
    ASSERT_TRUE(page.Load(1));
    EXPECT_EQ(page.width, 3368);
    EXPECT_EQ(page.height, 2381);

    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, page_size_end_to_end_test::kFont,
                                               MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
    const std::string png = "page-1-a4-landscape.png";
    std::remove(png.c_str());
    ExportSettings settings;
    settings.resolution = 150;
    settings.firstPage = 1;
    settings.lastPage = 1;
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", png.c_str());
    {
        GraphicsStateGuard state;
        ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, settings);
        ExportGraphicPages(exporter, kOutputScreen, false);
    }
    ForgetDocumentFont(page_size_end_to_end_test::kFont);
    const PageImage exported = ReadPngPage(png);
    EXPECT_EQ(exported.width, 1754);  // 297 mm at 150 dpi
    EXPECT_EQ(exported.height, 1240);  // 210 mm
    const std::vector<int> lineRows = PageStaffLineRows(
        exported.width, exported.height, [&exported](int x, int y) { return exported.Dark(x, y); });
    // One staff of five lines (each line may cover two rows at this resolution).
    EXPECT_EQ(PageStaves(lineRows).size(), 1u);
    ASSERT_GE(lineRows.size(), 5u);
    // The system was laid out again over the wider page: its lines run
    // further than a portrait Letter page is wide (1275 pixels).
    int dark = 0;
    for (int x = 0; x < exported.width; ++x)
        dark += exported.Dark(x, lineRows.front()) ? 1 : 0;
    EXPECT_GT(dark, 1300);
}
