// The GNU forms of the command line (--help, --version, the export options,
// "--"), read before the framework parses the one-letter switches, and the
// usage text that lists them all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/command_line_options.h"

namespace command_line_options_test {
namespace {

namespace fs = std::filesystem;

// {"a.stv", "-np"} becomes "a.stv|-np". The bar is left out while the text is still empty, so an
// empty first item leaves no trace in the result.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : "|") + item;
    return text;
}

TEST(CommandLineOptions, EachFormGivesItsActionItsFilesAndTheItemsLeftForTheFramework)
{
    using A = CommandLineAction;
    // Each row is checked in full: the fields a form does not use are expected to be empty, so an
    // argument that ends up in the wrong place fails its row.
    struct Case {
        std::vector<std::string> arguments;
        A action;
        const char* items;  // joined with '|'
        const char* midi;
        const char* audio;
        const char* error;  // a part of the error text
    };
    // An export option given as two words consumes the next argument, so "out.mid" must not turn
    // up among the items. After "--", even "--help" is a file name, and the added "./" keeps the
    // framework from reading the leading dash as a switch. In the --version row the later
    // "--bogus" raises no error, and the "a.stv" before it is dropped from the items.
    const Case cases[] = {
        {{}, A::kRun, "", "", "", ""},
        {{"a.stv", "-np", "/x", "-p2"}, A::kRun, "a.stv|-np|/x|-p2", "", "", ""},
        {{"--help"}, A::kHelp, "", "", "", ""},
        {{"-h"}, A::kHelp, "", "", "", ""},
        {{"a.stv", "--version", "--bogus"}, A::kVersion, "", "", "", ""},
        {{"-hp"}, A::kRun, "-hp", "", "", ""},  // letters of one-letter switches, h among them
        {{"--export-midi", "out.mid", "in.stv"}, A::kRun, "in.stv", "out.mid", "", ""},
        {{"in.stv", "--export-midi=out.mid"}, A::kRun, "in.stv", "out.mid", "", ""},
        {{"--export-audio", "out.wav", "in.stv"}, A::kRun, "in.stv", "", "out.wav", ""},
        {{"--", "-odd.stv", "--help"}, A::kRun, "./-odd.stv|./--help", "", "", ""},
        {{"--export-wav", "out.wav", "in.mid"}, A::kUsageError, "", "", "", "unknown option '--export-wav'"},
        {{"--print"}, A::kUsageError, "", "", "", "unknown option '--print'"},
        {{"--export-midi"}, A::kUsageError, "", "", "", "'--export-midi' needs the file to write"},
        {{"--export-midi="}, A::kUsageError, "", "", "", "'--export-midi' needs the file to write"},
        {{"--export-midi", "a.mid", "--export-midi", "b.mid"}, A::kUsageError, "", "", "", "given twice"},
        {{"--help=all"}, A::kUsageError, "", "", "", "'--help' takes no value"},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = ReadCommandLineOptions(c.arguments);
        SCOPED_TRACE(Joined(c.arguments));
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(Joined(options.items), c.items);
        EXPECT_EQ(options.exportMidiPath, c.midi);
        EXPECT_EQ(options.exportAudioPath, c.audio);
        // An empty fragment is found at position 0 of any text, so for rows without an error this
        // proves nothing; the next check covers them.
        EXPECT_NE(options.error.find(c.error), std::string::npos) << options.error;
        // The error text is filled exactly when the action is kUsageError.
        EXPECT_EQ(options.error.empty(), c.action != A::kUsageError);
    }
}

TEST(CommandLineOptions, AnExportNeedsExactlyOneScoreFoundOrNot)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("stv-options-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so both files are on disk before the
    // wildcard row below looks for them.
    std::ofstream(folder / "a.stv") << "x";
    std::ofstream(folder / "b.stv") << "x";
    struct Case {
        std::string line;
        const char* error;  // empty: fine
    };
    const std::string a = (folder / "a.stv").string();
    const Case cases[] = {
        {"", "needs the score to export"},
        {"-n", "needs the score to export"},
        {a, ""},
        {(folder / "missing.stv").string(), ""},  // told of as missing when the program runs
        {a + " " + (folder / "b.stv").string(), "writes one file"},
        {(folder / "*.stv").string(), "writes one file"},
        {a + " -x", "which -x would leave unopened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new object for each row, so scores do not pile up from one line to the next.
        SCCommandLineInfo info;
        AfxParseCommandLineText(c.line.c_str(), info);
        CommandLineOptions options;
        // Without an export path even the rows with no score or with two must pass; setting
        // exportMidiPath below is what turns the check on.
        EXPECT_EQ(CheckExportScores(options, info), "") << "nothing to export, nothing to check";
        options.exportMidiPath = "out.mid";
        const std::string error = CheckExportScores(options, info);
        // Rows that are fine compare the whole text, because searching for an empty fragment would
        // succeed whatever the error said.
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    fs::remove_all(folder);
}

TEST(CommandLineOptions, TheHelpTextListsEveryOptionAndEveryOneLetterSwitch)
{
    const std::string help = CommandLineHelpText();
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(help.rfind(CommandLineUsageLine(), 0), 0u) << "it starts with the usage line";
    // The commas and spaces belong to the search: a bare "-h" would already be found inside
    // "--help".
    for (const char* form : {"--help", "-h,", "--version", "--export-midi OUT", "--export-audio OUT", "  --  ",
                             "-p, -pN", "-s ", "-n ", "-z ", "-q ", "-x ", "-iPATH", "-f, -t, -u", "STV_PRINT_DIR",
                             "Exit status"})
        EXPECT_NE(help.find(form), std::string::npos) << form;
    EXPECT_EQ(CommandLineVersionText().rfind("StavioVistel 20", 0), 0u) << CommandLineVersionText();
}

}  // namespace
}  // namespace command_line_options_test
