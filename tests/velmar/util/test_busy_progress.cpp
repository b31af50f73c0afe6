// The display of a long operation: capture, busy cursor, progress bar and
// status line from Begin to End, the user break heard in Update, and the
// chime at the end, timed on a test clock.
#include "velmar/view/busy_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/settings_access.h"
#include "support/status_line_fake.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/records/eregion.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace busy_progress_test {

namespace {

constexpr LONGLONG kCounterPerMs = 10'000;  // test clock units per millisecond
constexpr DWORD kStartMs = 1'000'000;

// Widens before multiplying: kStartMs alone gives 10,000,000,000 units, which does not fit in 32
// bits.
void SetClockMs(DWORD ms)
{
    StvSetTestClock(LONGLONG(ms) * kCounterPerMs);
}

// Counts by removing, so a second call returns 0, and the fixture uses it simply to empty the
// queue. The filter runs from the first key message to the last mouse message, and other message
// numbers lying between them, such as timers and commands, would be counted too.
size_t WaitingInputCount()
{
    size_t count = 0;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
        ++count;
    return count;
}

std::string Text(int id)
{
    char text[64];
    return LoadResString(id, text, sizeof text);
}

// A main frame, a current music window, the real resource library, an INI
// file of the test's own and a clock standing still at kStartMs.
class BusyProgressTest : public ::testing::Test {
protected:
    // Saves each global before replacing it, since TearDown puts the old values back for the other
    // tests in the process.
    void SetUp() override
    {
        savedLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);

        // The process id keeps test processes that run side by side from sharing one INI file.
        std::snprintf(iniPath, sizeof iniPath, "%s/stv_busy_%d.ini", ::testing::TempDir().c_str(), int(getpid()));
        std::remove(iniPath);
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        // Strictly less, because the copy on the next line also writes the terminator.
        ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);

        ASSERT_TRUE(RegisterProgramWindowClasses());
        // Three nested windows: the view sits in the music frame, which sits in the main frame.
        // Destroying the main frame therefore takes all three down.
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                    nullptr, nullptr, nullptr);
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_CHILD, 0, 0, 500, 300, mainFrame,
                                     nullptr, nullptr, nullptr);
        musicView = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 500, 300, musicFrame,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(musicView, nullptr);
        savedMain = MainWindowHandle;
        MainWindowHandle = mainFrame;
        SetMusicWindowItems(musicFrame, musicView);

        SetStatusText(0, static_cast<const char*>(nullptr));
        SetStatusProgressRange(0);
        // Read right after the text is reset to null, so this is the idle message that a fresh
        // progress bar is expected to start from.
        idleText = GetStatusBarText();
        ReleaseCapture();
        arrow = LoadCursorA(nullptr, IDC_ARROW);
        // A known cursor, so that tests can tell whether End brought back the one that was there
        // before Begin.
        SetCursor(arrow);
        StvClearBeepLog();
        SetClockMs(kStartMs);
        WaitingInputCount();
    }
    void TearDown() override
    {
        WaitingInputCount();
        StvClearTestClock();
        StvClearBeepLog();
        ReleaseCapture();
        SetStatusText(0, static_cast<const char*>(nullptr));
        SetStatusProgressRange(0);
        SetUseDisplayedMeasureNumbers(false);
        // The globals stop naming the windows before those windows are destroyed.
        SetMusicWindowItems(nullptr, nullptr);
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::remove(iniPath);
        // Frees the library loaded in SetUp and only then puts the earlier handle back; the other
        // order would free the wrong one.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = savedLibrary;
    }

    // A null value deletes the entry, which is how the tests get the state where the setting is
    // absent.
    void SetChime(const char* value) { WritePrivateProfileStringA("Settings", "TaskDoneChime", value, iniPath); }

    HMODULE savedLibrary = nullptr;
    HWND savedMain = nullptr;
    char iniPath[260] = {};
    char savedIni[sizeof ProgramIniPath] = {};
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND musicView = nullptr;
    HCURSOR arrow = nullptr;
    std::string idleText;
};

TEST_F(BusyProgressTest, ConstructionLeavesEveryFieldEmpty)
{
    BUSYPROGRESS progress;
    EXPECT_EQ(progress.cursorPhase, 0);
    EXPECT_EQ(progress.savedStatus->range, 0);
    EXPECT_EQ(progress.savedStatus->position, 0);
    EXPECT_STREQ(progress.savedStatus->text, "");
    EXPECT_EQ(progress.total, 0);
    EXPECT_EQ(progress.done, 0);
    EXPECT_EQ(progress.previousCursor, nullptr);
    EXPECT_EQ(progress.previousCapture, nullptr);
    EXPECT_EQ(progress.captured, 0);
    EXPECT_EQ(progress.startTick, 0u);
    EXPECT_STREQ(progress.spareFormat, "");
    EXPECT_STREQ(progress.measureFormat, "");
    EXPECT_STREQ(progress.staffFormat, "");
    EXPECT_STREQ(progress.layerFormat, "");
}

TEST_F(BusyProgressTest, BeginTakesCaptureAndCursorAndLoadsTheFormats)
{
    // A window that already owns the capture, so Begin has something to remember and End something
    // to give back.
    HWND before = CreateWindowExA(0, kSelHandleWindowClass, "before", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    SetCapture(before);
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 10);

    EXPECT_EQ(progress.cursorPhase, 0);
    EXPECT_EQ(GetCapture(), musicView);
    EXPECT_EQ(progress.previousCapture, before);
    EXPECT_EQ(progress.captured, 1);
    EXPECT_EQ(GetCursor(), WaitCursor);
    EXPECT_EQ(progress.previousCursor, arrow);
    EXPECT_EQ(progress.startTick, kStartMs);
    const struct {
        const char* format;
        int id;
    } formats[] = {{progress.spareFormat, 7022},
                   {progress.measureFormat, 7064},
                   {progress.staffFormat, 7021},
                   {progress.layerFormat, 7023}};
    for (const auto& f : formats) {
        // Without this, a missing string resource would pass, as an empty format equals an empty
        // text.
        EXPECT_FALSE(Text(f.id).empty()) << f.id;
        EXPECT_EQ(f.format, Text(f.id)) << f.id;
    }

    progress.End(true);
    EXPECT_EQ(GetCapture(), before);
    EXPECT_EQ(progress.captured, 0);
    EXPECT_EQ(GetCursor(), arrow);
    // Waits until End has returned the capture, which needs the window to be alive.
    DestroyWindow(before);
}

TEST_F(BusyProgressTest, EndReleasesACaptureThatNobodyHadBefore)
{
    // Counterpart of the test above: a null previous capture must lead to a release, or the music
    // view would go on swallowing the mouse.
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 0);
    EXPECT_EQ(progress.previousCapture, nullptr);
    EXPECT_EQ(GetCapture(), musicView);
    progress.End(true);
    EXPECT_EQ(GetCapture(), nullptr);
}

// One Begin call: the region is passed only when withRegion is set, and barShown tells whether the
// status line should get a range.
struct TotalCase {
    const char* what;
    bool withRegion;
    int16_t startMeas, endMeas, startSlot, endSlot;
    int32_t total;
    int32_t expectedTotal;
    bool barShown;
};

TEST_F(BusyProgressTest, BeginTakesTheTotalFromTheRegionOnlyWhenNoneIsGiven)
{
    // Both ends of a region count. Measures 4 to 6 and slots 1 to 2 give 3 * 2 = 6 cells and a
    // total of 24, so each cell is worth 4 steps; a single cell gives 4.
    const TotalCase cases[] = {
        {"3 measures by 2 slots", true, 4, 6, 1, 2, 0, 24, true},
        {"one measure of one slot", true, 7, 7, 3, 3, 0, 4, true},
        {"a given total ignores the region", true, 4, 6, 1, 2, 10, 10, true},
        {"no region, no total: no bar", false, 0, 0, 0, 0, 0, 0, false},
        {"no region, a total", false, 0, 0, 0, 0, 7, 7, true},
        {"a negative total shows no bar", false, 0, 0, 0, 0, -1, -1, false},
    };
    for (const TotalCase& c : cases) {
        // Each case starts without a bar and with a known text, so nothing carries over from the
        // case before.
        SetStatusProgressRange(0);
        SetStatusText(0, "before");
        EREGION region(0, c.startSlot, c.startMeas, 0, c.endSlot, c.endMeas, 0x7FFFFFFF);
        region.SetStartSlot(c.startSlot);
        region.SetEndSlot(c.endSlot);
        BUSYPROGRESS progress;
        progress.Begin(c.withRegion ? &region : nullptr, c.total);
        // A total of -1 is kept as given, yet the status range stays 0.
        EXPECT_EQ(progress.total, c.expectedTotal) << c.what;
        EXPECT_EQ(GetStatusProgressRange(), c.barShown ? c.expectedTotal : 0) << c.what;
        // A bar starts from the idle message; without one the text stays.
        EXPECT_EQ(GetStatusBarText(), c.barShown ? idleText : std::string("before")) << c.what;
        progress.End(true);
        EXPECT_EQ(GetStatusProgressRange(), 0) << c.what;
        EXPECT_STREQ(GetStatusBarText(), "before") << c.what;
    }
}

TEST_F(BusyProgressTest, EndPutsTheSavedProgressAndTextBack)
{
    // Stands for an outer operation already showing 20 of 50; the inner one must cover it for a
    // while and then restore range, position and text together.
    SetStatusProgressRange(50);
    SetStatusProgressPos(20);
    SetStatusText(0, "outer work");
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 8);
    EXPECT_EQ(progress.savedStatus->range, 50);
    EXPECT_EQ(progress.savedStatus->position, 20);
    EXPECT_STREQ(progress.savedStatus->text, "outer work");
    ASSERT_TRUE(progress.Update(0, 3, 2, 5, 0));
    EXPECT_EQ(GetStatusProgressRange(), 8);
    EXPECT_EQ(GetStatusProgressPos(), 3);
    progress.End(true);
    EXPECT_EQ(GetStatusProgressRange(), 50);
    EXPECT_EQ(GetStatusProgressPos(), 20);
    EXPECT_STREQ(GetStatusBarText(), "outer work");
}

TEST_F(BusyProgressTest, UpdateAddsStepsAndMovesTheBar)
{
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 10);
    // Steps are increments, not positions: 3 and then 4 put the bar at 7.
    EXPECT_TRUE(progress.Update(0, 3, 0, 0, -1));
    EXPECT_TRUE(progress.Update(0, 4, 0, 0, -1));
    EXPECT_EQ(progress.done, 7);
    EXPECT_EQ(GetStatusProgressPos(), 7);

    // A step of 0 changes neither the count nor the bar.
    SetStatusProgressPos(2);
    EXPECT_TRUE(progress.Update(0, 0, 0, 0, -1));
    EXPECT_EQ(progress.done, 7);
    EXPECT_EQ(GetStatusProgressPos(), 2);
    progress.End(true);
}

TEST_F(BusyProgressTest, UpdateWithoutABarStillCountsSteps)
{
    BUSYPROGRESS progress;
    // With a total of 0 there is no range to move in, but the count goes on.
    progress.Begin(nullptr, 0);
    EXPECT_TRUE(progress.Update(0, 5, 0, 0, -1));
    EXPECT_EQ(progress.done, 5);
    EXPECT_EQ(GetStatusProgressRange(), 0);
    EXPECT_EQ(GetStatusProgressPos(), 0);
    progress.End(true);
}

// Arguments for one status line. Zero leaves out the measure or the staff, while for the layer 0
// is valid and a negative number leaves it out.
struct LineCase {
    int measure;
    int staff;
    int layer;
};

TEST_F(BusyProgressTest, UpdateShowsMeasureStaffAndLayerThatAreGiven)
{
    // {0, 0, 0} shows just layer 1, and {-2, -1, 2} shows all three parts, since negative measures
    // and staves are not treated as absent.
    const LineCase cases[] = {
        {12, 3, 1}, {12, 0, -1}, {0, 3, -1}, {0, 0, 0}, {5, 0, 3}, {-2, -1, 2},
    };
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 100);
    for (const LineCase& c : cases) {
        std::string expected;
        char piece[128];
        if (c.measure != 0) {
            // The measure format takes text, not an integer, because the number may be written in
            // another display mode.
            std::snprintf(piece, sizeof piece, progress.measureFormat, std::to_string(c.measure).c_str());
            expected += piece;
        }
        if (c.staff != 0) {
            std::snprintf(piece, sizeof piece, progress.staffFormat, c.staff);
            expected += piece;
        }
        if (c.layer >= 0) {
            // Layers count from 0 in the call and from 1 on screen.
            std::snprintf(piece, sizeof piece, progress.layerFormat, c.layer + 1);
            expected += piece;
        }
        // Mind the order: Update takes the staff before the measure, though the line shows the
        // measure first.
        ASSERT_TRUE(progress.Update(0, 1, c.staff, c.measure, c.layer));
        EXPECT_EQ(GetStatusBarText(), expected) << c.measure << " " << c.staff << " " << c.layer;
    }
    progress.End(true);
}

TEST_F(BusyProgressTest, UpdateWithNothingToShowLeavesTheStatusText)
{
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 0);
    // With no part given, Update must skip the status text altogether; writing an empty line would
    // wipe this out.
    SetStatusText(0, "as it was");
    EXPECT_TRUE(progress.Update(4, 1, 0, 0, -1));
    EXPECT_STREQ(GetStatusBarText(), "as it was");
    progress.End(true);
}

TEST_F(BusyProgressTest, UpdateShowsTheMeasureInTheProgramsDisplayMode)
{
    for (bool displayed : {false, true}) {
        SetUseDisplayedMeasureNumbers(displayed);
        BUSYPROGRESS progress;
        progress.Begin(nullptr, 0);
        char number[64];
        // The expected number comes from the formatter itself, so the test depends on the mode
        // being passed along and not on how measure 9 is labelled.
        FormatMeasureNumber(9, number, sizeof number, displayed);
        char expected[128];
        std::snprintf(expected, sizeof expected, progress.measureFormat, number);
        ASSERT_TRUE(progress.Update(0, 1, 0, 9, -1));
        EXPECT_STREQ(GetStatusBarText(), expected) << displayed;
        progress.End(true);
    }
}

TEST_F(BusyProgressTest, LongStatusLinesAreCutToTheLineBuffer)
{
    BUSYPROGRESS progress;
    // Begin loads the formats from the resources, so they can be replaced only after it.
    progress.Begin(nullptr, 0);
    // Formats that widen their numbers overrun the 128-byte line; each piece
    // gets only the room left.
    std::strcpy(progress.measureFormat, "M%s ");
    std::strcpy(progress.staffFormat, "%100d");
    std::strcpy(progress.layerFormat, "%100d");
    ASSERT_TRUE(progress.Update(0, 1, 3, 7, 1));
    // The line holds 127 characters and a terminator. "M7 " takes 3 and the padded staff 100,
    // which leaves 24 for the layer; those are all padding, and its digit 2 is cut off.
    const std::string expected = "M7 " + std::string(99, ' ') + "3" + std::string(24, ' ');
    EXPECT_EQ(GetStatusBarText(), expected);
    progress.End(true);
}

TEST_F(BusyProgressTest, UpdateAnswersFalseOnABreakAndChangesNothing)
{
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 10);
    // Gives the count, the bar and the text values that are not zero or empty, so a change made by
    // the interrupted calls below would show.
    ASSERT_TRUE(progress.Update(kBreakOnKey, 2, 0, 3, -1));
    const std::string line = GetStatusBarText();

    ASSERT_TRUE(PostMessageA(musicView, WM_KEYDOWN, VK_ESCAPE, 0));
    // Step, staff, measure and layer all differ from the previous call; the break has to be
    // noticed before any of them is used.
    EXPECT_FALSE(progress.Update(kBreakOnKey, 5, 1, 8, 0));
    EXPECT_EQ(progress.done, 2);
    EXPECT_EQ(GetStatusProgressPos(), 2);
    EXPECT_EQ(GetStatusBarText(), line);
    EXPECT_EQ(WaitingInputCount(), 0u);  // the break key was taken

    // The same rule for the other kind of break, now with just the mouse flag set.
    ASSERT_TRUE(PostMessageA(musicView, WM_LBUTTONDOWN, 0, 0));
    EXPECT_FALSE(progress.Update(kBreakOnMouseClick, 1, 0, 0, -1));
    EXPECT_EQ(progress.done, 2);
    EXPECT_EQ(WaitingInputCount(), 0u);
    progress.End(false);
}

// Posts both kinds of break input, and neither may stop the work or be taken from the queue when
// no flag asks for it.
TEST_F(BusyProgressTest, UpdateOnlyHearsTheBreaksItsFlagsName)
{
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 10);
    ASSERT_TRUE(PostMessageA(musicView, WM_LBUTTONDOWN, 0, 0));
    ASSERT_TRUE(PostMessageA(musicView, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_TRUE(progress.Update(0, 1, 0, 0, -1));
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(WaitingInputCount(), 2u);  // flags 0 leave the queue alone
    progress.End(true);
}

// Unset means the entry is missing from the INI file, which behaves like On in the cases below; On
// writes "1" and Off writes "0".
enum class Chime { Unset, On, Off };

struct ChimeCase {
    const char* what;
    bool success;
    DWORD elapsedMs;
    Chime setting;
    UINT beep;  // (UINT)-1: silent
};

// Marks cases that expect no beep. It is only compared with the table, never with a logged beep.
constexpr UINT kSilent = UINT(-1);

TEST_F(BusyProgressTest, EndChimesAfterLongWorkOrAFailure)
{
    // A success chimes only when more than 5000 ms have passed, so 5000 is silent and 5001 is not.
    // A failure chimes after any time, even 0 ms. Off silences both, while On does not make a
    // quick success audible.
    const ChimeCase cases[] = {
        {"quick success is silent", true, 4000, Chime::Unset, kSilent},
        {"success of exactly 5 s is silent", true, 5000, Chime::Unset, kSilent},
        {"success just over 5 s", true, 5001, Chime::Unset, MB_ICONINFORMATION},
        {"long success", true, 6000, Chime::Unset, MB_ICONINFORMATION},
        {"quick failure", false, 1000, Chime::Unset, MB_ICONWARNING},
        {"long failure", false, 9000, Chime::Unset, MB_ICONWARNING},
        {"chime on", false, 0, Chime::On, MB_ICONWARNING},
        {"chime off, quick success", true, 1000, Chime::Off, kSilent},
        {"chime on, quick success", true, 1000, Chime::On, kSilent},
        {"chime off, long success", true, 6000, Chime::Off, kSilent},
        {"chime off, failure", false, 1000, Chime::Off, kSilent},
    };
    for (const ChimeCase& c : cases) {
        // Written on each pass, since the file would otherwise keep the setting of the previous
        // case.
        SetChime(c.setting == Chime::Unset ? nullptr : (c.setting == Chime::On ? "1" : "0"));
        StvClearBeepLog();
        // Back to the start before Begin reads the tick, so the elapsed time is exactly the case's
        // own.
        SetClockMs(kStartMs);
        BUSYPROGRESS progress;
        progress.Begin(nullptr, 0);
        SetClockMs(kStartMs + c.elapsedMs);
        progress.End(c.success);
        if (c.beep == kSilent) {
            EXPECT_EQ(StvBeepLogCount(), 0) << c.what;
        } else {
            // Has to stop the test on failure, because the next line reads the first logged beep.
            ASSERT_EQ(StvBeepLogCount(), 1) << c.what;
            EXPECT_EQ(StvGetBeep(0), c.beep) << c.what;
        }
    }
}

TEST_F(BusyProgressTest, ElapsedTimeSurvivesTheTickCountWrapping)
{
    // The count starts 1000 ms below its maximum, so 3000 ms later it reads 1999. Unsigned
    // subtraction still gives 3000, which is under the 5 s limit and silent. The later clock value
    // is added up in 64 bits, as SetClockMs takes a 32-bit count.
    const DWORD nearWrap = 0xFFFFFFFFu - 1000;
    SetClockMs(nearWrap);
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 0);
    EXPECT_EQ(progress.startTick, nearWrap);
    // 3 s later the 32-bit count has wrapped past zero.
    StvSetTestClock((LONGLONG(nearWrap) + 3000) * kCounterPerMs);
    progress.End(true);
    EXPECT_EQ(StvBeepLogCount(), 0);
}

TEST_F(BusyProgressTest, CanBeBegunAgainAfterEnd)
{
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 5);
    ASSERT_TRUE(progress.Update(0, 5, 0, 0, -1));
    progress.End(true);
    EXPECT_EQ(GetCapture(), nullptr);

    // A different time shows that the second Begin takes a new start tick instead of keeping the
    // first.
    SetClockMs(kStartMs + 100);
    progress.Begin(nullptr, 3);
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.startTick, kStartMs + 100);
    EXPECT_EQ(GetCapture(), musicView);
    EXPECT_EQ(progress.captured, 1);
    progress.End(true);
    EXPECT_EQ(progress.captured, 0);
}

TEST_F(BusyProgressTest, WorksWithoutMusicWindowOrMainFrame)
{
    // Clears just the globals; the fixture keeps its own handles, so TearDown can still destroy
    // the windows.
    SetMusicWindowItems(nullptr, nullptr);
    MainWindowHandle = nullptr;
    const std::string before = GetStatusBarText();
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 4);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCursor(), WaitCursor);
    // Both break flags are set with no music window to listen to, and the call must still answer
    // true. Measure, staff and layer are given, yet the status text stays as it was without a main
    // frame.
    EXPECT_TRUE(progress.Update(kBreakOnMouseClick | kBreakOnKey, 1, 2, 3, 0));
    EXPECT_EQ(GetStatusBarText(), before);
    progress.End(true);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

}  // namespace busy_progress_test
