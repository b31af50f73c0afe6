// The engine on its own, with no application installed, answers as a
// program without windows: nothing shown, nothing redrawn, no tool, the
// dialogs cancelled; installed services take the calls and null puts the
// headless ones back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/services/dialog_services.h"
#include "velmar/services/instrument_services.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/owner_windows.h"
#include "win32/winuser.h"

namespace headless_services_test {

namespace {

// Swaps tables of callbacks in and out of the engine's service slots and checks that free
// functions such as SetStatusText follow whichever table is installed. The fixture saves the main
// window handle and the addresses of the progress and view tables, and puts them back after each
// test. The region highlight table is not among them, so the test that changes it hands back what
// it found by itself.
class HeadlessServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain = MainWindowHandle;
        savedServices = &GetProgressServices();
        savedViewServices = &GetViewServices();
        // 1 is no real window. It only has to be non-null, because SetStatusText drops its text
        // while the handle is null.
        MainWindowHandle = reinterpret_cast<HWND>(1);  // texts are shown only with a main window
    }
    void TearDown() override
    {
        SetProgressServices(savedServices);
        SetViewServices(savedViewServices);
        MainWindowHandle = savedMain;
    }
    HWND savedMain = nullptr;
    const ProgressServices* savedServices = nullptr;
    const ViewServices* savedViewServices = nullptr;
};

// At namespace scope because the recording callback captures nothing and so cannot reach a test's
// locals. It outlives a test, so the user clears it first.
std::vector<std::string> shownTexts;

}  // namespace

TEST_F(HeadlessServices, NothingIsShownRedrawnOrAskedWithoutTheApplication)
{
    SetStatusText(0, "Saving %d%%", 50);
    SetStatusProgressRange(10);
    SetStatusProgressPos(4);
    // The range 10 and position 4 just set are not remembered: both read back as 0.
    EXPECT_EQ(GetStatusProgressRange(), 0);
    EXPECT_EQ(GetStatusProgressPos(), 0);
    EXPECT_EQ(StepBusyCursor(2), 2);
    EXPECT_EQ(GetCursor(), WaitCursor);

    EXPECT_EQ(RefreshViewAfterChange(kRefreshLayout), 0);
    EXPECT_EQ(GetCurrentPageNumber(), 0);
    EXPECT_EQ(GoToPage(3, true), 0);
    EXPECT_FALSE(RedrawMusicViewClip());
    EXPECT_FALSE(DrawScoreRegion(0, 100.0f, RECT{0, 0, 10, 10}));
    // Called straight through the table, so the headless view table has to fill these members,
    // unlike the region highlight one, whose members are null.
    EXPECT_FALSE(GetViewServices().isPlaybackFollowRunning());
    EXPECT_FALSE(GetViewServices().closeDocument(1));

    EXPECT_EQ(GetToolServices().currentToolId(), 0);
    EXPECT_TRUE(GetToolServices().isToolAvailable(33000));

    // 7 is a marker: a cancelled dialog must leave the caller's value alone, and a default written
    // through the pointer would show.
    int16_t suffix = 7;
    EXPECT_FALSE(GetDialogServices().chooseChordSuffix(nullptr, &suffix));
    EXPECT_EQ(suffix, 7);
    EXPECT_EQ(GetInstrumentServices().instrumentListWindow(), nullptr);
    // Only the main window takes part in disabling owners.
    EXPECT_EQ(DisableOwnerWindows(nullptr, kOwnerMainWindow | kOwnerInstrumentListWindow), 0u);
}

TEST_F(HeadlessServices, InstalledServicesTakeTheCallsUntilNullPutsTheHeadlessOnesBack)
{
    shownTexts.clear();
    // Starts as a copy of the current table, so the members not replaced stay as they were.
    ProgressServices recording = GetProgressServices();
    recording.setStatusText = [](const char* text) { shownTexts.push_back(text ? text : "(idle)"); };
    SetProgressServices(&recording);
    SetStatusText(0, "Saving %d%%", 50);
    // A null format reaches the callback as a null text, not an empty one, and is recorded as
    // "(idle)".
    SetStatusText(0, static_cast<const char*>(nullptr));
    MainWindowHandle = nullptr;
    SetStatusText(0, "no main window");
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"Saving 50%", "(idle)"}));

    SetProgressServices(nullptr);
    // The handle is set again so that only the change of table can keep "after" from being
    // recorded.
    MainWindowHandle = reinterpret_cast<HWND>(1);
    SetStatusText(0, "after");
    EXPECT_EQ(shownTexts.size(), 2u);
}

TEST_F(HeadlessServices, SavedProgressIsPutBackThroughTheServices)
{
    static int32_t range = 0;
    static int32_t position = 0;
    static std::string text;
    ProgressServices bar = GetProgressServices();
    bar.setStatusText = [](const char* t) { text = t ? t : ""; };
    bar.getStatusText = []() { return text.c_str(); };
    // A new range puts the position back to 0, so Restore has to set the range 50 before the
    // position 20; the other way round would end at 0.
    bar.setProgressRange = [](int32_t r) {
        range = r;
        position = 0;
    };
    bar.setProgressPos = [](int32_t p) { position = p; };
    bar.getProgressRange = []() { return range; };
    bar.getProgressPos = []() { return position; };
    SetProgressServices(&bar);
    SetStatusText(0, "outer");
    SetStatusProgressRange(50);
    SetStatusProgressPos(20);
    StatusProgressState saved;
    // Save has to copy the text: getStatusText points into the static string, which "inner"
    // overwrites before Restore runs.
    saved.Save();
    SetStatusText(0, "inner");
    SetStatusProgressRange(8);
    saved.Restore();
    EXPECT_EQ(text, "outer");
    EXPECT_EQ(range, 50);
    EXPECT_EQ(position, 20);
}

TEST_F(HeadlessServices, TheRegionHighlightInPlaceIsAnsweredSoThatItCanBePutBack)
{
    static int drawn = 0;
    static int erased = 0;
    drawn = erased = 0;
    const RegionHighlightServices* found = &GetRegionHighlightServices();
    // Filled by position, draw first and erase second; one draw against two erases below would
    // show them swapped.
    static const RegionHighlightServices counting = {[] { ++drawn; }, [] { ++erased; }};
    SetRegionHighlightServices(&counting);
    EXPECT_EQ(&GetRegionHighlightServices(), &counting);
    DrawRegionSelection();
    EraseRegionSelection();
    EraseRegionSelection();
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(erased, 2);

    // Null puts the headless ones in place: they draw nothing.
    SetRegionHighlightServices(nullptr);
    EXPECT_EQ(GetRegionHighlightServices().drawRegionSelection, nullptr);
    EXPECT_EQ(GetRegionHighlightServices().eraseRegionSelection, nullptr);
    // With a null member the call must do nothing, and the count left at 1 shows that the counting
    // table is no longer reached.
    DrawRegionSelection();
    EXPECT_EQ(drawn, 1);

    // What was found goes back as it was, whatever it was.
    SetRegionHighlightServices(found);
    EXPECT_EQ(&GetRegionHighlightServices(), found);
}

}  // namespace headless_services_test
