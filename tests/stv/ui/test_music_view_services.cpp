// The music view services: the shell's answers are installed before any
// test runs, as at the program's start; without them tools and dialogs see
// no music window, and what is installed takes every call.
#include <gtest/gtest.h>

#include "stv/ui/music_view_services.h"

namespace music_view_services_test {

namespace {

// The services are one table for the whole program, so a test that installs null or its own table
// would change what later tests see. The fixture notes the table in force when it is constructed,
// before the test body runs, and TearDown installs that same one again even when an expectation
// failed.
class MusicViewServicesTest : public ::testing::Test {
protected:
    void TearDown() override { SetMusicViewServices(installed); }
    const MusicViewServices* installed = &GetMusicViewServices();
};

// The replacement services below capture nothing, so they leave what they were given in these
// globals.
int32_t scrolledTo = 0;
UINT addedMenu = 0;

}  // namespace

TEST_F(MusicViewServicesTest, WithoutTheShellThereIsNoMusicWindow)
{
    SetMusicViewServices(nullptr);
    EXPECT_EQ(GetCurrentViewPercent(), 100.0f);
    // Both start at 7 so that the zeros prove the failing call still writes its outputs.
    int32_t first = 7;
    int32_t last = 7;
    EXPECT_FALSE(GetVisiblePageRange(&first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    RECT client{1, 2, 3, 4};
    EXPECT_FALSE(GetMusicViewClientRect(&client));
    EXPECT_EQ(client.right, 0);
    SetVertScrollPos(40, kViewScrollUpdate);
    EXPECT_EQ(GetVertScrollPos(), 0) << "the setters do nothing";
    EXPECT_EQ(GetMusicViewScrollState().currentPage, 1) << "a window showing page 1 from its top";
    EXPECT_EQ(SetCurrentMusicWindow(reinterpret_cast<HWND>(1)), nullptr);
    EXPECT_EQ(MusicViewFromWindow(reinterpret_cast<HWND>(1)), nullptr);
    EXPECT_EQ(GetMusicWindowDocumentID(), 0);
    EXPECT_EQ(GetActiveMDIChild(), nullptr);
    // Item 0 asks for the window itself, so the handle comes back as given. Item 50 would need the
    // shell to find it, and the answer is null.
    EXPECT_EQ(GetWindowItemOrView(reinterpret_cast<HWND>(1), 0), reinterpret_cast<HWND>(1));
    EXPECT_EQ(GetWindowItemOrView(reinterpret_cast<HWND>(1), 50), nullptr);
    EXPECT_FALSE(IsMainFrameWindow(nullptr));
    EXPECT_FALSE(IsMainFramePlaying(nullptr));
    EXPECT_FALSE(SetCursorForPoint(POINT{5, 5}, true, nullptr, false));
    EXPECT_EQ(ScrollToMeasure(1, 2, kShowMeasure, nullptr, true, false, -1), -1);
}

TEST_F(MusicViewServicesTest, WithoutTheShellNoWindowIsAScoreViewToDescribeActivateOrPrint)
{
    SetMusicViewServices(nullptr);
    MusicViewDescription shown;
    shown.document = 7;
    EXPECT_FALSE(DescribeMusicView(reinterpret_cast<HWND>(1), &shown));
    EXPECT_EQ(shown.document, 7) << "the description is left alone";
    EXPECT_EQ(GetActiveMusicView(), nullptr);
    EXPECT_FALSE(ActivateMusicView(reinterpret_cast<HWND>(1)));
    EXPECT_EQ(PrintMusicView(reinterpret_cast<HWND>(1), nullptr), 0);
}

TEST_F(MusicViewServicesTest, TheInstalledServicesTakeTheCalls)
{
    // A copy, so the services not replaced keep the installed answers and the installed table
    // itself stays unaltered.
    MusicViewServices services = GetMusicViewServices();
    services.scrollToMeasure = [](int16_t, int16_t measure, int32_t, const RECT*, bool, bool, int16_t) {
        scrolledTo = measure;
        return int32_t(3);
    };
    services.addMainFrameToolMenu = [](CWnd*, UINT menuId) { addedMenu = menuId; };
    services.currentViewPercent = []() { return 250.0f; };
    SetMusicViewServices(&services);
    EXPECT_EQ(ScrollToMeasure(1, 9, kShowMeasure, nullptr, false, false, -1), 3);
    EXPECT_EQ(scrolledTo, 9);
    AddMainFrameToolMenu(nullptr, 19000);
    EXPECT_EQ(addedMenu, 19000u);
    EXPECT_EQ(GetCurrentViewPercent(), 250.0f);
    // Put back while the local table is still alive, so the comparison below is between the
    // addresses of two live objects.
    SetMusicViewServices(installed);
    EXPECT_NE(&GetMusicViewServices(), &services) << "the shell's answers back";
}

}  // namespace music_view_services_test
