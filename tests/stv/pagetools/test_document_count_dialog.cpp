// The document count over a score of our own: the staff measures in use are
// shown at every tenth while counting and in full at the end, a staff
// measure holding only a whole rest is in use but holds no music, Cancel
// while the systems are counted leaves the measure counts alone, the parent
// is disabled throughout, and the final wait ends on OK or when the window
// goes without a command.
#include "stv/pagetools/document_count_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/layout_update.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/music_window.h"
#include "win32/windows.h"

namespace document_count_dialog_test {

namespace {

const std::string kAnnotation = std::string(STV_SOURCE_DIR) + "/fonts/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kMeasures = 8;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kWhole = 4096;
constexpr UINT kWatchMessage = WM_APP + 1;
constexpr UINT kCloseMessage = WM_APP + 2;
constexpr const char* kWatcherClass = "CountWatcher";

enum class Step { None, CancelAtOnce, OkWhenDone, DestroyWhenDone };

// What the watcher saw and what it is to do.
struct Watch {
    Step step = Step::None;
    HWND dialog = nullptr;
    HWND watcher = nullptr;
    std::vector<std::string> used;     // every text item 105 was given
    std::vector<std::string> music;    // every text item 106 was given
    std::vector<std::string> status;   // every text item 101 was given
    bool parentDisabled = false;
    bool okShownWhenDone = false;
    WNDPROC usedProc = nullptr;
    WNDPROC musicProc = nullptr;
    WNDPROC statusProc = nullptr;
};

Watch g_watch;

std::string Text(LPARAM lParam)
{
    return lParam ? reinterpret_cast<const char*>(lParam) : "";
}

LRESULT CALLBACK UsedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_watch.used.push_back(Text(lParam));
    return CallWindowProcA(g_watch.usedProc, window, message, wParam, lParam);
}

LRESULT CALLBACK MusicProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_watch.music.push_back(Text(lParam));
    return CallWindowProcA(g_watch.musicProc, window, message, wParam, lParam);
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        g_watch.status.push_back(Text(lParam));
        if (g_watch.status.back() == "Done." && g_watch.step != Step::None)
            PostMessageA(g_watch.watcher, kCloseMessage, 0, 0);
    }
    return CallWindowProcA(g_watch.statusProc, window, message, wParam, lParam);
}

WNDPROC Subclass(HWND dialog, int item, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetDlgItem(dialog, item), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

LRESULT CALLBACK WatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWatchMessage) {
        // The first pump of the counting: the dialog is up.
        g_watch.dialog = FindWindowA(nullptr, "Document Count");
        if (!g_watch.dialog)
            return 0;
        g_watch.parentDisabled = !IsWindowEnabled(GetParent(g_watch.dialog));
        g_watch.usedProc = Subclass(g_watch.dialog, kCountStaffMeasuresUsedItem, UsedProc);
        g_watch.musicProc = Subclass(g_watch.dialog, kCountStaffMeasuresWithMusicItem, MusicProc);
        g_watch.statusProc = Subclass(g_watch.dialog, kCountStatusItem, StatusProc);
        if (g_watch.step == Step::CancelAtOnce)
            PostMessageA(g_watch.dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    if (message == kCloseMessage && g_watch.dialog) {
        g_watch.okShownWhenDone = IsWindowVisible(GetDlgItem(g_watch.dialog, IDOK)) &&
                                  !IsWindowVisible(GetDlgItem(g_watch.dialog, IDCANCEL));
        if (g_watch.step == Step::OkWhenDone)
            PostMessageA(g_watch.dialog, WM_COMMAND, IDOK, 0);
        else if (g_watch.step == Step::DestroyWhenDone)
            DestroyWindow(g_watch.dialog);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

class DocumentCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        keptUndoState = UndoRecordingState;
        UndoRecordingState = kUndoRecordingDisabled;
        ASSERT_TRUE(RegisterProgramWindowClasses());
        WNDCLASSA watcherClass{};
        watcherClass.lpfnWndProc = WatcherProc;
        watcherClass.lpszClassName = kWatcherClass;
        RegisterClassA(&watcherClass);
        parent = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        g_watch = Watch{};
        g_watch.watcher =
            CreateWindowExA(0, kWatcherClass, "watcher", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_watch.watcher, nullptr);
        document = NewDocument();
        ASSERT_GT(document, 0);
    }
    void TearDown() override
    {
        if (document > 0)
            CloseDocument(int16_t(document));
        DestroyWindow(g_watch.watcher);
        DestroyWindow(parent);
        g_watch = Watch{};
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // Three staves over eight measures of quarter notes, less the staff
    // measures left out; a whole rest alone where asked.
    static void BuildScore(int leftOut, bool wholeRestInLast)
    {
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 0, -288));
        EXPECT_TRUE(AddStaffToScore(3, 3, -576));
        int stored = 0;
        const int wanted = 3 * kMeasures - leftOut;
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 450;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            EXPECT_EQ(spec.Append(), m);
            for (int16_t staff = 1; staff <= 3; ++staff) {
                if (stored++ >= wanted)
                    continue;
                StoreScoreLayer(staff, m, {{kQuarter, {{4}}}, {kQuarter, {{2}}}, {kQuarter, {{3}}}, {kQuarter, {{1}}}});
            }
        }
        if (wholeRestInLast)
            StoreScoreLayer(3, kMeasures, {{kWhole, {}}});
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    void Count(Step step)
    {
        g_watch.step = step;
        PostMessageA(g_watch.watcher, kWatchMessage, 0, 0);
        ShowDocumentCounts(parent);
    }

    int32_t document = 0;
    HWND parent = nullptr;
    FONTSPEC savedFonts[std::size(DefaultFonts)]{};
    FontAnnotationList keptAnnotations;
    int32_t keptUndoState = 0;
};

TEST_F(DocumentCount, StaffMeasuresInUseShowAtEveryTenthWhileCountingAndInFullAtTheEnd)
{
    BuildScore(1, false);
    int16_t system = 0;
    ASSERT_TRUE(NextSystemNum(&system)) << "the score is laid out";
    Count(Step::OkWhenDone);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_TRUE(g_watch.parentDisabled);
    EXPECT_TRUE(IsWindowEnabled(parent)) << "enabled again at the end";
    EXPECT_FALSE(IsWindow(g_watch.dialog)) << "the dialog is gone";
    EXPECT_TRUE(g_watch.okShownWhenDone);
    const std::vector<std::string> used{"0", "10", "20", "23"};
    EXPECT_EQ(g_watch.used, used);
    EXPECT_EQ(g_watch.music, used);
    const std::vector<std::string> status{"Counting measures...", "Counting staff measures...", "Done."};
    EXPECT_EQ(g_watch.status, status);
}

TEST_F(DocumentCount, AStaffMeasureOfAWholeRestAloneIsInUseButHoldsNoMusic)
{
    BuildScore(1, true);
    Count(Step::OkWhenDone);
    ASSERT_FALSE(g_watch.used.empty());
    EXPECT_EQ(g_watch.used.back(), "24");
    ASSERT_FALSE(g_watch.music.empty());
    EXPECT_EQ(g_watch.music.back(), "23");
}

TEST_F(DocumentCount, CancelWhileTheSystemsAreCountedLeavesTheMeasureCountsAlone)
{
    BuildScore(0, false);
    int16_t system = 0;
    ASSERT_TRUE(NextSystemNum(&system));
    Count(Step::CancelAtOnce);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_TRUE(g_watch.used.empty());
    EXPECT_TRUE(g_watch.music.empty());
    EXPECT_TRUE(g_watch.status.empty()) << "the systems' status stays";
    EXPECT_FALSE(IsWindow(g_watch.dialog)) << "no wait for OK after Cancel";
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(DocumentCount, TheFinalWaitEndsWhenTheWindowGoesWithoutACommand)
{
    BuildScore(0, false);
    Count(Step::DestroyWhenDone);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_FALSE(IsWindow(g_watch.dialog));
    ASSERT_FALSE(g_watch.used.empty());
    EXPECT_EQ(g_watch.used.back(), "24");
    EXPECT_TRUE(IsWindowEnabled(parent));
}

}  // namespace document_count_dialog_test
