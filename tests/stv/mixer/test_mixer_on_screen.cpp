// The mixer on a real screen: the program, on an X server of the test's own
// (Xvfb), opens the two-staff sample score; the Window menu's Mixer item
// shows the floating mixer with a strip for each staff and the master strip;
// the mouse drags the first staff's fader to its foot, and the picture of
// the window (kept as a PNG) shows the fader moved. Ctrl+S saves the
// score, whose MIDI export, read by mido, sets the first staff's channel to
// volume 0 where the untouched score's export set 100. The pointer resting
// on the second staff's fader then brings up its tooltip reading "100" (kept
// as a PNG too). Every wait has a time limit and waits on an event or on
// what the screen shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/menu_bar_layout.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/screen_picture_png.h"
#include "support/program_on_screen.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/layout/iulist.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"

namespace mixer_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Started = stvtest::SpawnedProgram;

constexpr int kWaitMs = 30000;
// The strip layouts' widths: a row strip and the master strip.
constexpr int kStripWidth = 58;
constexpr int kMasterWidth = 84;
// Window > Mixer.
constexpr UINT kMixerCommand = 35440;
// A tooltip's ground (the system's info colour) as the screen's pixels hold it.
constexpr uint32_t kTipColour = 0xFFFFE1;

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Every channel's controller-7 values at the start of the exported tracks.
std::map<int, int> ExportedVolumes(const std::string& midi, std::string* text)
{
    static constexpr const char* kScript = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
for track in f.tracks:
    for m in track:
        if m.type == 'control_change' and m.control == 7:
            print('volume', m.channel, m.value)
)";
    // The script lies beside the file, in the test's own folder.
    const std::string script = (fs::path(midi).parent_path() / "mixer_on_screen.py").string();
    std::ofstream(script) << kScript;
    *text = CommandOutput(MidoPython() + " " + script + " '" + midi + "'");
    std::remove(script.c_str());
    std::map<int, int> volumes;
    std::istringstream lines(*text);
    std::string word;
    while (lines >> word) {
        int channel = 0, value = 0;
        if (word == "volume" && lines >> channel >> value)
            volumes.emplace(channel, value);
    }
    return volumes;
}

// The score's performance as the File menu's export writes it.
bool ExportScore(const fs::path& score, const fs::path& midi)
{
    int16_t document = 0;
    int32_t kind = 0;
    if (OpenDocumentPath(score.c_str(), &document, &kind) != 0 || document <= 0)
        return false;
    const int32_t status = ExportMidiFile(midi.c_str(), kMidiExportWithSetup, nullptr, 0, 0);
    CloseDocument(document);
    return status == 0;
}

// The sample score, whose two staves are the mixer's rows, with staff s
// playing an instrument of its own on channel s - 1 at volume 100, written
// to `path`.
::testing::AssertionResult WriteTwoStaffFixture(const fs::path& sample, const fs::path& path)
{
    int16_t document = 0;
    int32_t kind = 0;
    if (OpenDocumentPath(sample.c_str(), &document, &kind) != 0 || document <= 0)
        return ::testing::AssertionFailure() << "the sample does not open";
    bool stored = true;
    for (int16_t staff = 1; staff <= 2; ++staff) {
        InstPlayRecordExt instrument;
        instrument.SetName(staff == 1 ? "Flute" : "Cello");
        instrument.record.channel = int16_t(staff - 1);
        stored = stored && instrument.Save(staff);
        SC_StaffPlaySpec spec;
        for (int16_t e = 0; e < kStaffSelectorCount; ++e) {
            spec.SetRouteId(e, int16_t(staff - 1));
            spec.SetPlay(e, true);
        }
        stored = stored && spec.Save(staff);
        // Each channel sends its volume, 100 to start with.
        SC_ChannelPlaySpec channel;
        channel.volume.value = 100;
        channel.volume.flags |= kControllerSettingOn;
        stored = stored && channel.Save(int16_t(staff - 1));
    }
    const bool rows = GetInstrumentListModel().Rebuild(0) && GetInstrumentListModel().GetRowCount() == 2;
    const bool written = stored && rows && WriteBinaryDocumentToPath(path.c_str(), nullptr) == 0;
    CloseDocument(document);
    if (!written)
        return ::testing::AssertionFailure() << "stored " << stored << " rows " << rows;
    return ::testing::AssertionSuccess();
}

// How many different colours a column band of the picture holds.
int ColoursIn(const StvScreenImage& picture, int left, int right)
{
    std::map<uint32_t, int> seen;
    for (int y = 0; y < picture.height; ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            ++seen[picture.At(x, y)];
    return int(seen.size());
}

// How many pixels of a box differ between two pictures of one size.
int Changed(const StvScreenImage& a, const StvScreenImage& b, const RECT& box)
{
    int changed = 0;
    for (int y = box.top; y < box.bottom && y < a.height && y < b.height; ++y)
        for (int x = box.left; x < box.right && x < a.width && x < b.width; ++x)
            changed += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return changed;
}

class MixerOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        if (!MidoAvailable())
            GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
        const std::string failed = StartProgramScreen("stv-mixer-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    }
    void TearDown() override { StopProgramScreen(); }

    // The visible windows of the program, waited for until there are `count`.
    std::vector<std::string> ProgramWindows(size_t count)
    {
        std::vector<std::string> shown;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        while (shown.size() < count && Clock::now() < deadline)
            shown = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
        return shown;
    }
    // Clicks a menu bar title at `x` and then the popup's item at `itemY`
    // (from the popup's top).
    void ChooseFromMenu(const std::string& mainId, int x, int itemY)
    {
        const std::vector<std::string> before = ProgramWindows(1);
        const int menuBar = GetSystemMetrics(SM_CYMENU);
        Xdotool({"mousemove", "--window", mainId, std::to_string(x), std::to_string(menuBar / 2), "click", "1"});
        std::vector<std::string> now = ProgramWindows(before.size() + 1);
        std::string popup;
        for (const std::string& id : now) {
            bool old = false;
            for (const std::string& b : before)
                old = old || b == id;
            if (!old)
                popup = id;
        }
        ASSERT_FALSE(popup.empty()) << "the menu's popup did not open";
        Xdotool({"mousemove", "--window", popup, "40", std::to_string(itemY), "click", "1"});
    }
    // xdotool may print a line that is not a window id (a warning of the
    // X server while windows come and go): such a line captures nothing.
    bool Capture(const std::string& id, StvScreenImage* picture) const
    {
        unsigned long window = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), window);
        if (error != std::errc() || end != id.data() + id.size() || id.empty())
            return false;
        return StvCaptureXWindow(display_.c_str(), window, picture);
    }
};

TEST_F(MixerOnScreen, TheWindowMenuShowsTheMixerAndItsFaderChangesTheStaffsVolumeInTheSavedScore)
{
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    const fs::path score = root_ / "dance.stv";
    ASSERT_TRUE(WriteTwoStaffFixture(sample, score));
    std::string text;
    ASSERT_TRUE(ExportScore(score, root_ / "before.mid"));
    const std::map<int, int> before = ExportedVolumes((root_ / "before.mid").string(), &text);
    ASSERT_EQ(before, (std::map<int, int>{{0, 100}, {1, 100}})) << text;

    const Started run = Start((ProgramFolder() / "StavioVistel").string(), {score.string()});
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "dance.stv: opened", kWaitMs)) << output;
    // The main window, once it carries the program's name.
    std::string mainId, names;
    const auto mainDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (mainId.empty() && Clock::now() < mainDeadline) {
        names.clear();
        for (const std::string& id : ProgramWindows(1)) {
            const std::vector<std::string> name = Xdotool({"getwindowname", id});
            names += id + "=" + (name.empty() ? "" : name[0]) + "; ";
            if (!name.empty() && name[0].rfind("Stavio Vistel", 0) == 0)
                mainId = id;
        }
    }
    ASSERT_FALSE(mainId.empty()) << names;

    // Window > Mixer.
    int titleLeft = 0, titleWidth = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Window", &titleLeft, &titleWidth));
    const int mixerItem = stvtest::MenuItemCentre("Window", kMixerCommand);
    ASSERT_GT(mixerItem, 0);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(mainId, titleLeft + 12, mixerItem));
    std::vector<std::string> mixers;
    const auto shownDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (mixers.empty() && Clock::now() < shownDeadline)
        mixers = Xdotool({"search", "--onlyvisible", "--name", "^Mixer$"});
    if (mixers.empty()) {
        stvtest::WaitForOutput(run.output, output, "\x01", 500);
        std::string all;
        for (const std::string& id : ProgramWindows(1)) {
            const std::vector<std::string> name = Xdotool({"getwindowname", id});
            all += id + "=" + (name.empty() ? "" : name[0]) + "; ";
        }
        ADD_FAILURE() << all;
    }
    // The mixer is the window of that name as high as its strips (a search
    // may list a window more than once while the screen changes).
    std::string mixerId, seen;
    for (const std::string& id : mixers) {
        StvScreenImage picture;
        const bool read = Capture(id, &picture);
        seen += id + " " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + "; ";
        if (read && picture.height >= 300 && picture.width >= 2 * kStripWidth + kMasterWidth &&
            (mixerId.empty() || mixerId == id))
            mixerId = id;
        else if (read && !mixerId.empty() && mixerId != id && picture.height >= 300)
            ADD_FAILURE() << "a second mixer window: " << seen;
    }
    ASSERT_FALSE(mixerId.empty()) << seen << output;

    // The mixer floats over the main window's corner, as a person would
    // bring it to the front before using it.
    Xdotool({"windowraise", mixerId});
    // Two strips and the master: the window is that wide (its frame adds a
    // few pixels), each strip's band is drawn, not blank.
    StvScreenImage shown;
    bool drawn = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!drawn && Clock::now() < deadline)
        drawn = Capture(mixerId, &shown) && shown.width >= 2 * kStripWidth + kMasterWidth &&
                ColoursIn(shown, 2 * kStripWidth + 8, 2 * kStripWidth + kMasterWidth - 8) > 8 &&
                ColoursIn(shown, 8, kStripWidth - 8) > 8;
    StvScreenImage png;
    ASSERT_TRUE(stvtest::WritePngAndReadBack(shown, fs::current_path() / "mixer-on-screen.png", &png));
    ASSERT_TRUE(drawn) << "the mixer's strips are missing from its picture";
    EXPECT_LT(png.width, 3 * kStripWidth + kMasterWidth) << "one strip for each of the two staves";
    EXPECT_GT(ColoursIn(png, kStripWidth + 8, 2 * kStripWidth - 8), 8) << "the second staff's strip";

    // The first strip's fader (11 pixels wide at 23, from 126 to 239 below
    // the strip's top) dragged to its foot. While the program is still
    // bringing its main window up that window may come over the mixer and
    // take the drag; the mixer is then brought to the front and the drag
    // made again, as a person would.
    StvScreenImage moved;
    const RECT fader{15, 110, 45, 280};
    bool changed = false;
    for (int attempt = 0; attempt < 3 && !changed; ++attempt) {
        Xdotool({"windowraise", mixerId});
        Xdotool({"mousemove", "--window", mixerId, "30", "190", "mousedown", "1"});
        Xdotool({"mousemove", "--window", mixerId, "30", "250"});
        Xdotool({"mousemove", "--window", mixerId, "30", "330", "mouseup", "1"});
        const auto dragDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs / 3);
        while (!changed && Clock::now() < dragDeadline)
            changed = Capture(mixerId, &moved) && Changed(png, moved, fader) > 20;
    }
    StvScreenImage movedPng;
    ASSERT_TRUE(stvtest::WritePngAndReadBack(moved, fs::current_path() / "mixer-fader-moved.png", &movedPng));
    EXPECT_TRUE(changed) << "the fader's thumb did not move on the screen";
    EXPECT_EQ(Changed(png, movedPng, RECT{2 * kStripWidth + 8, 0, png.width, png.height}), 0)
        << "the master strip stays as it was";

    // Save (Ctrl+S in the main window) writes the score in place. The mixer
    // took the keyboard with the drag: the main window is given it back
    // first, as a person clicks the score before pressing the keys (the
    // keys go to the window that has the keyboard, whichever window the
    // server hands them to).
    const auto written = fs::last_write_time(score);
    Xdotool({"windowfocus", "--sync", mainId});
    Xdotool({"key", "--window", mainId, "ctrl+s"});
    const auto saveDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (fs::last_write_time(score) == written && Clock::now() < saveDeadline)
        stvtest::WaitForOutput(run.output, output, "\x01", 100);
    ASSERT_NE(fs::last_write_time(score), written) << output;

    ASSERT_TRUE(ExportScore(score, root_ / "after.mid"));
    const std::map<int, int> after = ExportedVolumes((root_ / "after.mid").string(), &text);
    // The first staff's channel went to 0, the second's stayed.
    EXPECT_EQ(after, (std::map<int, int>{{0, 0}, {1, 100}})) << text;

    // The pointer resting on the second staff's fader brings up its tooltip
    // below the pointer: a window of the program reading the fader's value
    // on the pale tip colour. It goes again after a second, so the pointer
    // comes back until the tip is caught. The tip stands over the mixer, so
    // the mixer is raised before, not while it shows.
    StvScreenImage tip;
    bool tipDrawn = false;
    Xdotool({"windowraise", mixerId});
    const auto tipDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    for (int attempt = 0; !tipDrawn && Clock::now() < tipDeadline; ++attempt) {
        Xdotool({"mousemove", "--window", mixerId, std::to_string(kStripWidth + 30), std::to_string(180 + attempt % 2)});
        const auto wait = Clock::now() + std::chrono::milliseconds(2000);
        while (!tipDrawn && Clock::now() < wait)
            for (const std::string& id : Xdotool({"search", "--onlyvisible", "--name", "^100$"}))
                tipDrawn = tipDrawn || (Capture(id, &tip) && tip.width > 10 && tip.height > 8 &&
                                        (tip.At(tip.width / 2, 1) & 0xFFFFFF) == kTipColour);
    }
    ASSERT_TRUE(tipDrawn) << "no tooltip came up over the fader";
    StvScreenImage tipPng;
    ASSERT_TRUE(stvtest::WritePngAndReadBack(tip, fs::current_path() / "mixer-fader-tooltip.png", &tipPng));
    EXPECT_EQ(tipPng.At(0, 0), 0u) << "the tip's black border";
    EXPECT_GE(ColoursIn(tipPng, 2, tipPng.width - 2), 3) << "its text is drawn on the tip colour";
}

}  // namespace
}  // namespace mixer_on_screen_test
