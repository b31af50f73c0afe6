// The mixer's level meter, read from its window's pixels: dark while
// nothing plays, whatever level it was given; while the music plays the
// lit part is the level's share of 127, from the bottom up.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include "../../support/screen_surface.h"
#include "stv/shell/main_frame.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace bit_level_test {
namespace {

constexpr uint32_t kBlack = 0x000000;

class LevelMeter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
        AfxSetMainWnd(&frame_);
        ASSERT_TRUE(meter_.SetBitmap(0, 61031));
        ASSERT_TRUE(meter_.Create(&host_, 10, 10));
        ASSERT_TRUE(meter_.Init(&host_, 7, 10, 10));
        meter_.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        NotifyPlaybackRunning(false);
        frame_.SetPlaybackRunning(false);
        AfxSetMainWnd(nullptr);
        meter_.DestroyWindow();
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
    }
    // How many rows of the meter's middle column are lit, from the bottom.
    int LitRows()
    {
        meter_.UpdateWindow();
        int lit = 0;
        for (int y = 112; y >= 0 && WindowPixel(meter_.GetSafeHwnd(), 2, y, kBlack) != kBlack; --y)
            ++lit;
        return lit;
    }
    HWND parent_ = nullptr;
    CWnd host_;
    CMainFrame frame_;
    CBitLevel meter_;
};

TEST_F(LevelMeter, TheMeterIsDarkWhilePlaybackIsStopped)
{
    int32_t width = 0, height = 0;
    ASSERT_TRUE(meter_.GetBitmapSize(0, &width, &height));
    EXPECT_EQ(height, 113);
    meter_.SetValue(127, 0);
    EXPECT_EQ(meter_.Level(), 0);
    EXPECT_EQ(LitRows(), 0);
}

TEST_F(LevelMeter, WhileTheMusicPlaysTheLitPartIsTheLevelsShare)
{
    NotifyPlaybackRunning(true);
    frame_.SetPlaybackRunning(true);
    struct Case {
        int32_t level;
        int lit;
    };
    // The covered rows are 113 x (1 - level / 127), cut to whole rows.
    const Case cases[] = {{127, 113}, {64, 57}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        meter_.SetValue(c.level, 0);
        meter_.Invalidate(FALSE);
        EXPECT_EQ(LitRows(), c.lit) << c.level;
    }
    // The bar stops: the meter goes dark at its next paint.
    meter_.SetValue(127, 0);
    frame_.SetPlaybackRunning(false);
    meter_.Invalidate(FALSE);
    EXPECT_EQ(LitRows(), 0);
}

TEST_F(LevelMeter, OnlyTheTwoSlotsTakeABitmap)
{
    CBitLevel other;
    EXPECT_FALSE(other.SetBitmap(2, 61031));
    EXPECT_FALSE(other.SetBitmap(-1, 61031));
    EXPECT_FALSE(other.SetBitmap(0, 1)) << "no such bitmap";
    EXPECT_FALSE(other.Create(&host_, 0, 0)) << "no bitmap, no window";
}

}  // namespace
}  // namespace bit_level_test
