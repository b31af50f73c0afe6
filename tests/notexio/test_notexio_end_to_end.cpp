// The whole road of a conversion in the program: Notexio loaded by the
// program's plug-in loader, a demonstration converter (test classes of
// their own) writes a two-staff, two-measure score as a plain listing
// through the program's own frame services, and reads the listing back into
// a new score of the same staves and measures. The listing is the file a
// person would open in an editor; the two scores' first pages, drawn to PNG
// files, are read back as pixels and must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/scoped_environment.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/measuredraw/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace notexio_end_to_end_test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kFont = 44;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

PageImage DrawFirstPage(const std::string& png)
{
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    MusicSurface surface(kWidth, kHeight, kFont);
    EXPECT_TRUE(surface.DefineMusicFont());
    EXPECT_TRUE(surface.BeginOutput(0, kHeight));
    IMTREPORTLIST trackers;
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
    SetCurrentTrackerList(nullptr);
    std::remove(png.c_str());
    EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    surface.EndOutput();
    return ReadPngPage(png);
}

TEST(NotexioEndToEnd, AScoreWrittenAsAListingReadsBackIntoTheSameMusic)
{
    ScopedEnvironment headless("STV_HEADLESS", "1");
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    FONTSPEC savedFonts[std::size(DefaultFonts)];
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
    UseMusicFontForEveryDefaultFont(kFont);
    ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));

    notexio_test::PluginFolder folder(NOTEXIO_DEMO_JAR, NOTEXIO_VM_LIBRARY);
    fs::copy_file(NOTEXIO_LIBRARY, folder.Path() / "Notexio.so");
    // The folder the program names as its plug-ins' folder.
    std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", folder.Path().c_str());
    StvClearMessageBoxLog();
    InitializeInternalPlugins(nullptr, folder.Path().c_str());
    StvPlugIn* plugIn = GetInternalPlugin(kXmlPluginKey);
    ASSERT_NE(plugIn, nullptr);
    StvClearMessageBoxLog();  // the interpretation plug-in this folder lacks
    const auto exportXml = reinterpret_cast<ImportXmlProc>(
        reinterpret_cast<void*>(GetProcAddress(plugIn->GetModule(), "ExportXml")));
    const auto importXml = reinterpret_cast<ImportXmlProc>(
        reinterpret_cast<void*>(GetProcAddress(plugIn->GetModule(), "ImportXml")));
    ASSERT_NE(exportXml, nullptr);
    ASSERT_NE(importXml, nullptr);

    // The score: a treble and a bass staff, two measures of music.
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {2048, {{4, 1}}}});
    StoreScoreLayer(1, 2, {{4096, {{0}, {2}, {4}}}});
    StoreScoreLayer(2, 1, {{2048, {{-7}}}, {2048, {}}});
    StoreScoreLayer(2, 2, {{4096, {{-3, -1}}}});
    GetDocumentList().ClearAllUndoHistories();
    const PageImage before = DrawFirstPage((folder.Path() / "original.png").string());

    const fs::path listing = folder.Path() / "score.listing";
    ASSERT_EQ(exportXml(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "listing measures 8 staves 2");
    EXPECT_NE(text.find("staff 1 measure 2 entry 0 duration 4096"), std::string::npos) << text;
    EXPECT_NE(text.find("notes 3: 0/0 2/0 4/0"), std::string::npos) << text;
    EXPECT_NE(text.find("staff 2 measure 1 entry 1 duration 2048"), std::string::npos) << text;
    EXPECT_NE(text.find("notes 1: -3/-1"), std::string::npos) << text;

    // A new score of the same staves and empty measures takes the listing.
    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    ASSERT_EQ(importXml(nullptr, listing.c_str(), 1), 1);
    const fs::path again = folder.Path() / "again.listing";
    ASSERT_EQ(exportXml(nullptr, again.c_str(), 1), 1);
    EXPECT_EQ(ReadText(again), text) << "the imported score lists the same entries";
    const PageImage after = DrawFirstPage((folder.Path() / "copy.png").string());
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    int ink = 0;
    int differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        differing += before.pixels[i] != after.pixels[i];
        ink += PageGrey(before.pixels[i]) < 128;
    }
    EXPECT_GT(ink, 0) << "the music is drawn";
    EXPECT_EQ(differing, 0) << "the copy's page is the original's";
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
    UnloadInternalPlugins(nullptr);
    std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
}

}  // namespace
}  // namespace notexio_end_to_end_test
