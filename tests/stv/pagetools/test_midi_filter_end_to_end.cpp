// End to end with the real MIDI driver: the MIDI data filter dialog listens
// to a note and controllers played on a keyboard (the driver's memory input
// port), stores them on OK, and they survive writing and rereading the
// settings file, which Python's INI reader reads back; then the staff setup
// table saves two setups to a track setup file through the Save dialog and
// a fresh import's table loads them back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memory_keyboard.h"
#include "support/outside_tools.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/midifile/staff_setup_dialogs.h"
#include "stv/pagetools/midi_option_dialogs.h"
#include "stv/options/program_options.h"
#include "stv/ui/file_dialogs.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/track_setup_file.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace midi_filter_end_to_end_test {

namespace fs = std::filesystem;

// Carries orders and results between a test and Drive, which is installed with a null context. The
// table button has to be set before the dialog opens, because the run is modal.
struct RunLog {
    int table = 0;       // the table's button to press
    bool played = true;  // every injected message reached open input
    int listened = 0;
};
RunLog g_run;

// Plays the user in every dialog and is entered again while still running: the filter dialog's
// Listen button opens the listening dialog inside SendMessageA, the nested call plays and closes
// it, and only then does the outer call press OK.
void Drive(HWND dialog, int templateId, void*)
{
    switch (templateId) {
    case kMidiFilterListenTemplate:
        ++g_run.listened;
        g_run.played = MemoryKeyboard::Play(0x90, 60, 100);
        // Play stands to the left of &&, so each controller is sent even after an earlier one
        // failed, while a single failure keeps played false.
        for (uint8_t controller : {uint8_t(7), uint8_t(10), uint8_t(64)})
            g_run.played = MemoryKeyboard::Play(0xB0, controller, 100) && g_run.played;
        // Runs the dialog's timer handling at once instead of waiting for a real tick. It must
        // come before the cancel that closes the dialog.
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    case kMidiFilterDialog:
        SendMessageA(dialog, WM_COMMAND, WPARAM(kFilterListenButton), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        return;
    case kTrackSetupTableDialog:
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_run.table), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        return;
    default:
        return;
    }
}

// Copies only the leading bytes of the setup that count as stored, so two setups compare equal
// whatever follows them in memory.
std::vector<uint8_t> StoredPart(const MidiImportTrack& setup)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&setup);
    return std::vector<uint8_t>(bytes, bytes + kMidiImportTrackStoredSize);
}

class MidiFilterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root can
        // be set only after it has succeeded.
        std::string pattern = (fs::temp_directory_path() / "stv-filter-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The whole path buffer is kept and then pointed into the temporary folder, so that saving
        // the options in a test writes there and not to the settings file in force.
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        ResetProgramOptions();
        g_run = RunLog();
        StvClearOpenFileScript();
        // The program's file dialogs, as it installs them at start-up.
        savedServices = GetVelmarFileServices();
        InstallFileDialogServices();
        StvSetModalDialogDriver(Drive, nullptr);
        ASSERT_TRUE(keyboard.Load());
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearOpenFileScript();
        SetVelmarFileServices(savedServices);
        keyboard.Unload();
        ResetProgramOptions();
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        // With an error code argument a failed removal is reported there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    char savedIni[sizeof ProgramIniPath] = {};
    MemoryKeyboard keyboard;
    VelmarFileServices savedServices;
};

TEST_F(MidiFilterEndToEnd, PlayedControllersReachTheSettingsFileAndTwoSetupsMakeTheRoundTripThroughAFile)
{
    ASSERT_TRUE(RunMidiFilterDialog(nullptr));
    ASSERT_EQ(g_run.listened, 1);
    ASSERT_TRUE(g_run.played) << "the keyboard's input was open while the dialog listened";
    auto expectFilter = [](const char* when) {
        // One note-on is enough to set both note kinds, 0x80 and 0x90. Program change (0xC0) and
        // pitch bend (0xE0) were not played and stay 0.
        EXPECT_EQ(GetMidiFilterWord(0x80), 1) << when;
        EXPECT_EQ(GetMidiFilterWord(0x90), 1) << when;
        EXPECT_EQ(GetMidiFilterWord(0xB0), kFilterListedControllers) << when;
        EXPECT_EQ(GetMidiFilterWord(0xC0), 0) << when;
        EXPECT_EQ(GetMidiFilterWord(0xE0), 0) << when;
        // Slots fill in the order of playing; with three controllers played the fourth slot stays
        // 0.
        const int16_t controllers[4] = {7, 10, 64, 0};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetMidiFilterController(i), controllers[i]) << when << " slot " << i;
    };
    expectFilter("after OK");
    ASSERT_TRUE(SaveProgramOptions(true));
    // Python's INI reader finds the filter in the options array's keys: ten
    // values a key, slots 13 to 20 the eight kind words, 21 to 24 the
    // controllers.
    const std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "c.read(sys.argv[1])\n"
        "for s in c.sections():\n"
        "    if c.has_option(s, 'g460'):\n"
        "        v = (c.get(s, 'g10') + ' ' + c.get(s, 'g20')).split()\n"
        "        print(' '.join(v[3:15]))\n";
    const std::string scriptPath = (root / "read_filter.py").string();
    std::ofstream(scriptPath) << script;
    // The two keys join to slots 10 to 29, so v[3:15] is slots 13 to 24. The kinds run from 0x80
    // upwards: 1 1 for the notes, 0 for 0xA0, 2 for the listed controllers at 0xB0, then four
    // zeros and the controller slots.
    EXPECT_EQ(CommandOutput("python3 '" + scriptPath + "' '" + std::string(ProgramIniPath) + "'"),
              "1 1 0 2 0 0 0 0 7 10 64 0\n");
    // Wipes the values in memory and checks one of them, so what is found after loading can only
    // have come from the file.
    ResetProgramOptions();
    EXPECT_EQ(GetMidiFilterController(0), 0);
    ASSERT_TRUE(LoadProgramOptions());
    expectFilter("after rereading the settings file");

    MidiFile import;
    // Indexes 0 and 5 leave a gap on purpose: the file must keep each setup's own index and not
    // pack them together.
    for (int index : {0, 5}) {
        MidiImportTrack* setup = import.GetOrCreateImportTrack(index);
        ASSERT_NE(setup, nullptr);
        // The setups differ in nearly every field, so a swap would show. Index 0 gets source 1 and
        // two staves, with clefs 0 and 3 at positions 0 and -240; index 5 gets source 6 and one
        // staff.
        setup->sourceTracks[0] = uint8_t(index + 1);
        setup->channelFilters[0] = 2;
        setup->mode = index == 0 ? kImportHands : kImportOneStaff;
        setup->staffCount = index == 0 ? 2 : 1;
        setup->ranges[4] = 13;
        for (int row = 0; row < setup->staffCount; ++row) {
            std::snprintf(setup->staves[row].name, sizeof setup->staves[row].name, "Cambrel %d.%d", index, row);
            setup->staves[row].clef = int16_t(row * 3);
            setup->staves[row].verticalPosition = int16_t(-240 * row);
        }
    }
    const std::string path = (root / "two setups.stv").string();
    g_run.table = kTableSaveButton;
    // Queued before the dialog runs, since the Save button asks for a path while
    // RunMidiTrackSetupDialog is still in progress.
    StvPushOpenFileAnswer(path.c_str());
    ASSERT_TRUE(RunMidiTrackSetupDialog(nullptr, import, 4, GetImportAutoSetupParams()));
    ASSERT_TRUE(fs::exists(path));

    VELMARFILE probe(path.c_str());
    ASSERT_EQ(probe.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    DetectDocumentFileType(probe, &kind);
    EXPECT_EQ(kind, kFileKindContainer12);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(probe), 0);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(probe, kTrackSetupBlock, &length), 0);
    // Two records of 1190 bytes, 2380 in all: the unused indexes 1 to 4 take no room in the block.
    EXPECT_EQ(length, 2 * 1190);
    probe.Close();

    // Starts without any setups, so those compared below must have been created by the table's
    // Load button.
    MidiFile fresh;
    g_run.table = kTableLoadButton;
    StvPushOpenFileAnswer(path.c_str());
    ASSERT_TRUE(RunMidiTrackSetupDialog(nullptr, fresh, 4, GetImportAutoSetupParams()));
    for (int index : {0, 5}) {
        ASSERT_NE(fresh.GetImportTrack(index), nullptr) << index;
        EXPECT_EQ(StoredPart(*fresh.GetImportTrack(index)), StoredPart(*import.GetImportTrack(index))) << index;
    }
    // Index 5 came back as 5 and was not moved down into the first free place.
    EXPECT_EQ(fresh.GetImportTrack(1), nullptr);
    EXPECT_STREQ(fresh.GetImportTrack(0)->staves[1].name, "Cambrel 0.1");
}

}  // namespace midi_filter_end_to_end_test
