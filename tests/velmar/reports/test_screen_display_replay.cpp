// The screen display list replayed straight into a window: nothing happens
// without a current tracker list; with one the window shows the replay
// (paper first) through one copy of an off-screen surface.
#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/screen_display_replay.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace screen_display_replay_test {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Fixture that fills the window's client area with solid red before each test, so any replay that
// reaches the window shows as a changed pixel. It also starts with no current tracker list; a test
// that wants one sets its own.
class ReplayIntoAWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        window = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_OVERLAPPEDWINDOW, 0, 0, 60, 40, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        saved = GetCurrentTrackerList();
        SetCurrentTrackerList(nullptr);
        HDC dc = GetDC(window);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &client, red);
        DeleteObject(red);
        ReleaseDC(window, dc);
    }
    void TearDown() override
    {
        // By now a list declared in a test body has been destroyed, so the current pointer is set
        // back to the one found in SetUp before anything else runs.
        SetCurrentTrackerList(saved);
        DestroyWindow(window);
    }
    // Reads one pixel of the window with its top byte masked off. The failure value 0xDEADBEEF has
    // a nonzero top byte, so it can never equal a real masked colour.
    uint32_t Pixel(int x, int y) const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(window, &w, &h, &stride);
        if (!pixels || x >= w || y >= h)
            return 0xDEADBEEF;
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels.
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }

    GraphicsStateGuard guard;
    HWND window = nullptr;
    IMTREPORTLIST* saved = nullptr;
};

}  // namespace

TEST_F(ReplayIntoAWindow, WithoutACurrentListTheWindowIsLeftAsItWas)
{
    const uint32_t before = Pixel(5, 5);
    ReplayScreenDisplayListToWindow(window, 100.0f);
    EXPECT_EQ(Pixel(5, 5), before);
}

TEST_F(ReplayIntoAWindow, WithAListTheWholeWindowIsCopiedFromTheReplay)
{
    const uint32_t red = Pixel(5, 5);
    ASSERT_NE(red, 0xDEADBEEFu);
    // If the fill had left white here, the later check for a changed colour could fail even after
    // a correct replay onto white paper.
    ASSERT_NE(red, 0xFFFFFFu);
    IMTREPORTLIST list;
    SetCurrentTrackerList(&list);
    ReplayScreenDisplayListToWindow(window, 100.0f);
    EXPECT_NE(Pixel(5, 5), red) << "the off-screen copy covers the window";
    EXPECT_EQ(Pixel(5, 5), Pixel(30, 20)) << "nothing recorded: one paper colour";
}

}  // namespace screen_display_replay_test
