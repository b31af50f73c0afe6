// A plug-in folder holding libraries that do not load beside one that does:
// a text file named as a plug-in, a library that needs a function no library
// has, and a library of five of the six entry points. The program starts,
// says in one message which plug-ins did not load and why, and runs on: the
// good plug-in's item is in the Plug-ins menu, and choosing it raises the
// notes of measure 1 and saves the score, which reads back raised.
#include <fstream>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace plugin_folder_journey {

namespace fs = std::filesystem;

// The plug-in's item, with its mnemonic as the plug-in gives it.
constexpr const char kMenuText[] = "&Raise Measure One";
constexpr const char kMenuItem[] = "Raise Measure One";

class PluginFolderJourney : public journey::JourneyOnBothDesktops {
protected:
    // The user's plug-in folder, named in the settings as the Folders page
    // of the preferences names it.
    fs::path MakePluginFolder()
    {
        const fs::path folder = WorkFolder() / "my plug-ins";
        fs::create_directories(folder);
        const fs::path programFolder = ProgramPath().parent_path();
        std::ofstream(folder / "Notes.sxt") << "these are notes, not a plug-in\n";
        fs::copy_file(programFolder / "TestExtensionUnresolved.sxt", folder / "Needs.sxt");
        fs::copy_file(programFolder / "TestExtensionFive.sxt", folder / "Five.sxt");
        fs::copy_file(programFolder / "TestExtension.sxt", folder / "Raise.sxt");
        std::ofstream(WorkFolder() / "config" / "Vistel.ini") << "[Directories]\nExtensionDir=" << folder.string()
                                                             << "\n";
        return folder;
    }
};

TEST_P(PluginFolderJourney, BrokenPlugInsAreNamedWithWhyAndTheGoodOneRuns)
{
    const fs::path folder = MakePluginFolder();
    const fs::path raised = WorkFolder() / "raised.stv";
    extraEnvironment_.push_back(std::string("STV_TEST_EXTENSION_MENU_TEXT=") + kMenuText);
    extraEnvironment_.push_back("STV_TEST_EXTENSION_SAVE_AS=" + raised.string());
    const auto score = CopyOfSampleScore();
    const journey::SavedScore before(score);
    ASSERT_TRUE(before.Opened()) << before.Status();
    const std::vector<int> keysBefore = before.SoundingKeys(1, 1);
    ASSERT_FALSE(keysBefore.empty());

    ASSERT_TRUE(StartProgram({score.string()})) << ProgramOutput();
    // One message names the three plug-ins that did not load, each with why.
    const journey::ReportLine box = WaitForDialog("");
    ASSERT_FALSE(box.Get("hwnd").empty()) << ProgramOutput();
    Screenshot("plug-ins not loaded");
    std::string shown;
    const journey::Report atTheBox = CurrentReport();
    for (const journey::ReportLine* line : atTheBox.All("child", {{"top", box.Get("hwnd")}}))
        shown += line->Get("text") + "\n";
    const std::string where = folder.string() + "/";
    EXPECT_NE(shown.find("did not load"), std::string::npos) << shown;
    EXPECT_NE(shown.find(where + "Notes.sxt: the file is not a library"), std::string::npos) << shown;
    EXPECT_NE(shown.find(where + "Needs.sxt: it needs "), std::string::npos) << shown;
    EXPECT_NE(shown.find(where + "Five.sxt: it is not a plug-in of this program: it lacks "
                                 "StavioExtensionGetMenuStatus"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Raise.sxt"), std::string::npos) << shown;
    // The same words reach a terminal.
    EXPECT_NE(ProgramOutput().find(where + "Notes.sxt: the file is not a library"), std::string::npos)
        << ProgramOutput();
    ASSERT_TRUE(PressButton(box.Get("hwnd"), "OK"));
    ASSERT_FALSE(WaitForNoDialog().Empty());

    // The plug-in that loaded works: its item is in the menu (filled as the
    // menu opens) and runs.
    Menu({"Plug-ins", kMenuItem});
    ASSERT_FALSE(WaitFor("the raised score saved", [&](const journey::Report&) {
                     return fs::exists(raised) && fs::file_size(raised) > 0;
                 }).Empty())
        << ProgramOutput();
    EXPECT_EQ(Quit(false), 0) << ProgramOutput();

    const journey::SavedScore after(raised);
    ASSERT_TRUE(after.Opened()) << after.Status();
    const std::vector<int> keysAfter = after.SoundingKeys(1, 1);
    ASSERT_EQ(keysAfter.size(), keysBefore.size());
    for (size_t i = 0; i < keysAfter.size(); ++i)
        EXPECT_GT(keysAfter[i], keysBefore[i]) << "note " << i;
}

JOURNEY_ON_BOTH_DESKTOPS(PluginFolderJourney);

}  // namespace plugin_folder_journey
