// The instrument list end to end: the sample score (a piano's two staves),
// opened as the program opens a file, its list shown by the main frame's
// Window > Instrument List command. A click on staff 2's mute cell and 80
// typed into its volume cell reach the model and the stored records (the
// staff's play spec and its channel's spec); the window's picture, written
// as a PNG beside the test and read back, shows both rows with staff 2's
// mute square filled; the exported MIDI file, read by mido, sets controller
// 7 to 80 on staff 2's channel and has none of staff 2's notes; and undoing
// the two steps brings both back. On an X server of the test's own (Xvfb) the program
// itself opens the score file: its Window menu shows the list, whose rows
// are on the screen; a mouse click mutes staff 2, 80 is typed into its
// volume, and the saved file holds both, as the export of it read by mido
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../shell/saved_folders.h"
#include "mfc/afxwin.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "support/menu_bar_layout.h"
#include "support/mido_reading.h"
#include "support/page_ink.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "screen/screen.h"
#include "velmar/db/document_switching.h"
#include "velmar/docload/document_open.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace instrument_list_end_to_end_test {

namespace fs = std::filesystem;

// The sample's melody (staff 1) lies above middle C, its bass (staff 2)
// below: which staff sounded is told by the keys of the notes.
constexpr int kMiddleC = 60;

int NotesBelow(const MidoReading& reading, int key)
{
    int count = 0;
    for (const MidoReading::Pitch& p : reading.pitches)
        count += p.key < key ? 1 : 0;
    return count;
}

int NotesFrom(const MidoReading& reading, int key)
{
    return int(reading.pitches.size()) - NotesBelow(reading, key);
}

class InstrumentListEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        AfxSetResourceHandle(ResourceLibraryHandle);
        std::string pattern = (fs::temp_directory_path() / "stv-instrument-list-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        app.SetRegistryKey("Tessitron\\StavioInstrumentListTest");
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        RegisterClassA(&record);
        OpenSample();
    }
    void TearDown() override
    {
        CloseInstrumentList();
        if (opened > 0)
            CloseDocument(opened);
        AfxSetResourceHandle(nullptr);
        CloseFreshDocuments({1});
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The sample score, opened as the program opens a file: its two staves,
    // a piano's, are the list's rows.
    void OpenSample()
    {
        int32_t kind = 0;
        ASSERT_EQ(OpenDocumentPath(SamplePath().c_str(), &opened, &kind), 0);
        ASSERT_GT(opened, 0);
        InstrumentListModel& model = GetInstrumentListModel();
        ASSERT_TRUE(model.Rebuild(0));
        ASSERT_EQ(model.GetStaffRowCount(), 2);
        lowerChannel = model.GetRowChannel(1);
        ASSERT_GE(lowerChannel, 0);
    }
    static fs::path SamplePath() { return fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv"; }

    static POINT Centre(const UInstrumentListWindow& shown, int32_t row, int32_t column)
    {
        const RECT cell = shown.CellRect(row, column);
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    static void Click(const UInstrumentListWindow& shown, POINT at)
    {
        SendMessageA(shown.GetList(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(shown.GetList(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    static int DarkIn(const PageImage& picture, const RECT& area)
    {
        int dark = 0;
        for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x)
                dark += picture.Dark(x, y) ? 1 : 0;
        return dark;
    }
    static bool StaffMuted(int16_t staff)
    {
        SC_StaffPlaySpec stored;
        if (!stored.Load(staff))
            return false;
        for (int16_t e = 0; e < kStaffSelectorCount; ++e) {
            if (stored.GetPlay(e))
                return false;
        }
        return true;
    }
    static int16_t StoredVolume(int16_t channel)
    {
        SC_ChannelPlaySpec stored;
        return stored.Load(channel) ? stored.volume.value : int16_t(-1);
    }

    fs::path root;
    int16_t opened = 0;
    int16_t lowerChannel = -1;
    char savedIni[sizeof ProgramIniPath] = {};
    SavedFolders savedFolders;
    CWinApp app{"StavioVistel"};
};

TEST_F(InstrumentListEndToEnd, AMuteClickAndATypedVolumeReachTheScoreTheWindowAndTheExportedFile)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kCommandInstrumentList, 0);
    UInstrumentListWindow* shown = GetInstrumentList();
    ASSERT_NE(shown, nullptr) << "Window > Instrument List made the window";
    ASSERT_TRUE(shown->IsVisible());
    HWND list = shown->GetList();
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2) << "one row per staff";
    InstrumentListModel& model = GetInstrumentListModel();
    const int16_t volumeBefore = model.GetChannelVolume(lowerChannel);
    ASSERT_NE(volumeBefore, 80);

    // The mute of staff 2, then 80 typed into its volume and a click on the
    // other staff's name to end the typing.
    Click(*shown, Centre(*shown, 1, kListColumnMute));
    EXPECT_EQ(model.GetRowMuteState(1), kMuteStateMuted);
    Click(*shown, Centre(*shown, 1, kListColumnVolume));
    ASSERT_TRUE(shown->IsEditing());
    HWND field = shown->GetEditField();
    ASSERT_NE(field, nullptr);
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (char c : std::string("80"))
        SendMessageA(field, WM_CHAR, WPARAM(c), 0);
    const RECT name = shown->CellRect(0, kListColumnName);
    Click(*shown, POINT{name.right - 4, (name.top + name.bottom) / 2});
    EXPECT_FALSE(shown->IsEditing());

    EXPECT_EQ(model.GetChannelVolume(lowerChannel), 80);
    EXPECT_EQ(StoredVolume(lowerChannel), 80) << "the channel's spec holds the typed volume";
    EXPECT_TRUE(StaffMuted(2)) << "staff 2's play spec plays no entry";
    EXPECT_FALSE(StaffMuted(1));

    // The window's picture: both rows written, staff 2's mute square filled.
    UpdateWindow(list);
    HDC dc = GetDC(list);
    const std::string png = "instrument-list-window.png";
    ASSERT_TRUE(StvGdiWritePng(dc, png.c_str()));
    ReleaseDC(list, dc);
    const PageImage picture = ReadPngPage(png);
    ASSERT_GT(picture.width, 0);
    const POINT muted = Centre(*shown, 1, kListColumnMute);
    const POINT audible = Centre(*shown, 0, kListColumnMute);
    EXPECT_TRUE(picture.Dark(muted.x, muted.y)) << "staff 2's filled square";
    EXPECT_FALSE(picture.Dark(audible.x, audible.y)) << "staff 1's empty square";
    for (int32_t row : {0, 1}) {
        RECT text = shown->CellRect(row, kListColumnName);
        text.left += shown->GetMetrics().nameIndent;
        EXPECT_GT(DarkIn(picture, text), 10) << "the name of row " << row;
        EXPECT_GT(DarkIn(picture, shown->CellRect(row, kListColumnVolume)), 5) << "the volume of row " << row;
    }

    // The exported performance, read by mido: controller 7 = 80 on staff
    // 2's channel, and its notes left out while it is muted.
    if (MidoAvailable()) {
        const std::string file = "instrument-list-muted-bass.mid";
        std::remove(file.c_str());
        // The export with the playback set-up leaves out what does not play.
        ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
        MidoReading exported = ReadWithMido(file, 1 << 30);
        bool volume = false;
        for (const MidoReading::Control& c : exported.controls)
            volume = volume || (c.channel == lowerChannel && c.control == 7 && c.value == 80);
        EXPECT_TRUE(volume) << exported.text;
        EXPECT_GT(NotesFrom(exported, kMiddleC), 0) << "staff 1 plays " << exported.text;
        EXPECT_EQ(NotesBelow(exported, kMiddleC), 0) << "staff 2 is muted " << exported.text;
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }

    // Undoing the two steps brings both back, in the model and the window.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(StoredVolume(lowerChannel) == 80, false) << "the volume went back";
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(StaffMuted(2)) << "staff 2 plays again";
    model.Rebuild(0);
    EXPECT_EQ(model.GetRowMuteState(1), kMuteStateAudible);
    EXPECT_EQ(model.GetChannelVolume(lowerChannel), volumeBefore);

    CloseInstrumentList();
}


namespace {

constexpr int kWaitMs = 30000;

using stvtest::RunXdotool;

bool IsBlack(const StvScreenImage& picture, POINT at)
{
    return at.x >= 0 && at.y >= 0 && at.x < picture.width && at.y < picture.height &&
           (picture.At(at.x, at.y) & 0xFFFFFF) == 0;
}

int DarkOnScreen(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x) {
            const uint32_t p = picture.At(x, y);
            dark += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

}  // namespace

TEST_F(InstrumentListEndToEnd, OnAnXServerTheProgramsWindowMenuShowsTheListAndItsEditsAreSaved)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    const fs::path file = root / "two-staves.stv";
    fs::copy_file(SamplePath(), file);

    // Where the program's list window will put its cells: the same window
    // made here from the same template on the same score.
    POINT listOffset{0, 0};
    POINT muteCell{0, 0};
    POINT volumeCell{0, 0};
    POINT otherName{0, 0};
    RECT rowNames[3] = {};
    SIZE windowSize{0, 0};
    {
        ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
        UInstrumentListWindow probe;
        ASSERT_TRUE(probe.Create());
        ASSERT_TRUE(probe.Build());
        RECT outer{}, inner{};
        GetWindowRect(probe.GetWindow(), &outer);
        GetWindowRect(probe.GetList(), &inner);
        windowSize = SIZE{outer.right - outer.left, outer.bottom - outer.top};
        listOffset = POINT{inner.left - outer.left, inner.top - outer.top};
        const auto at = [&](POINT p) { return POINT{p.x + listOffset.x, p.y + listOffset.y}; };
        muteCell = at(Centre(probe, 1, kListColumnMute));
        volumeCell = at(Centre(probe, 1, kListColumnVolume));
        const RECT name = probe.CellRect(0, kListColumnName);
        otherName = at(POINT{name.right - 4, (name.top + name.bottom) / 2});
        const int32_t row = probe.GetMetrics().rowHeight;
        for (int r = 0; r < 3; ++r) {
            RECT text = name;
            text.left += probe.GetMetrics().nameIndent + listOffset.x;
            text.right += listOffset.x;
            text.top = listOffset.y + r * row + 1;
            text.bottom = listOffset.y + (r + 1) * row - 2;
            rowNames[r] = text;
        }
        probe.Teardown();
    }

    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", kWaitMs)) << "Xvfb did not start";
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    fs::create_directories(root / "runtime");
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("DISPLAY=" + server.Display());
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {file.string()}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "two-staves.stv: opened", kWaitMs)) << output;
    const std::vector<std::string> mains =
        RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^Stavio Vistel"}, env, root);
    ASSERT_FALSE(mains.empty()) << output;
    const std::string mainId = mains.front();

    // Window > Instrument List: the title in the menu bar opens its popup.
    int left = 0, width = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Window", &left, &width));
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    RunXdotool({"mousemove", "--window", mainId, std::to_string(left + width / 2), std::to_string(menuBar / 2),
                "click", "1"},
               env, root);
    const int itemY = menuBar + stvtest::MenuItemCentre("Window", kCommandInstrumentList);
    RunXdotool({"mousemove", std::to_string(left + 40), std::to_string(itemY), "click", "1"}, env, root);
    const std::vector<std::string> lists =
        RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^Instrument List$"}, env, root);
    ASSERT_FALSE(lists.empty()) << "the menu command showed the window " << output;
    const std::string listId = lists.front();
    RunXdotool({"windowsize", listId, std::to_string(windowSize.cx), std::to_string(windowSize.cy)}, env, root);

    // The rows on the screen: a name in each of the two staves' rows, none
    // below; then the mute click fills staff 2's square.
    StvScreenImage picture;
    const auto look = [&](const std::function<bool()>& shows) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (StvCaptureXWindow(server.Display().c_str(), std::stoul(listId), &picture) && shows())
                return true;
        }
        return false;
    };
    const bool rows = look([&] {
        return DarkOnScreen(picture, rowNames[0]) > 10 && DarkOnScreen(picture, rowNames[1]) > 10 &&
               DarkOnScreen(picture, rowNames[2]) == 0;
    });
    if (!rows)
        StvWriteScreenImagePpm(picture, (fs::current_path() / "instrument-list-rows-on-screen.ppm").c_str());
    EXPECT_TRUE(rows) << "two rows of staves on the screen";
    const auto click = [&](POINT at) {
        RunXdotool({"mousemove", "--window", listId, std::to_string(at.x), std::to_string(at.y), "click", "1"}, env,
                   root);
    };
    click(muteCell);
    const bool muted = look([&] { return IsBlack(picture, muteCell); });
    // Left beside the test for a person to look at.
    StvWriteScreenImagePpm(picture, (fs::current_path() / "instrument-list-muted-on-screen.ppm").c_str());
    EXPECT_TRUE(muted) << "staff 2's mute square is filled on the screen";
    click(volumeCell);
    RunXdotool({"key", "--window", listId, "ctrl+a"}, env, root);
    RunXdotool({"type", "--window", listId, "80"}, env, root);
    click(otherName);

    // Saved and closed: the file holds both changes. The list has the
    // keyboard: the main window gets it back first, as a person clicks the
    // score before pressing the keys.
    RunXdotool({"windowfocus", "--sync", mainId}, env, root);
    RunXdotool({"key", "--window", mainId, "ctrl+s"}, env, root);
    ASSERT_TRUE(StvRequestXWindowClose(server.Display().c_str(), std::stoul(mainId)));
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kWaitMs), 0) << output;
    stvtest::EndSpawnedProgram(run);

    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    VELMARFILE saved;
    saved.SetPathFrom(file.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, saved, &kind, false, false, false), 0);
    EXPECT_TRUE(StaffMuted(2)) << "record 230 of staff 2 plays no entry";
    EXPECT_FALSE(StaffMuted(1));
    EXPECT_EQ(StoredVolume(lowerChannel), 80) << "the channel's spec holds the typed volume";
    // The saved score's performance, read by mido.
    if (MidoAvailable()) {
        const std::string exported = "instrument-list-saved-score.mid";
        std::remove(exported.c_str());
        ASSERT_EQ(ExportMidiFile(exported.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
        MidoReading read = ReadWithMido(exported, 1 << 30);
        bool volume = false;
        for (const MidoReading::Control& c : read.controls)
            volume = volume || (c.channel == lowerChannel && c.control == 7 && c.value == 80);
        EXPECT_TRUE(volume) << read.text;
        EXPECT_EQ(NotesBelow(read, kMiddleC), 0) << read.text;
        EXPECT_GT(NotesFrom(read, kMiddleC), 0) << read.text;
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }
    CloseDocument(int16_t(reopened));
}

}  // namespace instrument_list_end_to_end_test
