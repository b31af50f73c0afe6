// The mixer's indicators: the enabled state of their control chooses the
// picture, read back from the window's pixels.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include "../../support/screen_surface.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace bit_indicator_test {
namespace {

// Checks which of its four pictures an indicator shows for a pair of values, once by slot number
// and once by a pixel of the painted window. The fixture supplies a visible parent and sets the
// resource handle. The pictures are set before the window is created, and each new value is
// painted before its pixel is read.
class Indicator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
    }
    void TearDown() override
    {
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(Indicator, TheEnabledStateChoosesThePicture)
{
    CBitMapCtrl indicator;
    // Slots 1 and 3 share a bitmap, so their pixels are equal and only Shown() tells them apart.
    const uint16_t slots[4] = {61045, 61044, 61043, 61044};
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_TRUE(indicator.SetBitmap(slot, slots[slot]));
    }
    EXPECT_FALSE(indicator.SetBitmap(4, 61045));
    ASSERT_TRUE(indicator.Create(&host_, 2, 2));
    ASSERT_TRUE(indicator.Init(&host_, 1, kMixerVolumeIndicator, 2, 2));
    indicator.ShowWindow(SW_SHOW);
    struct Case {
        int32_t value1, value2, shown;
        uint32_t pixel;
    };
    // The second value picks the slot: 1 gives 0, 0 gives 1, -2 gives 2, and -1 or 7 gives 3. A
    // first value of -2 overrides it and gives slot 2 even with 1.
    const Case cases[] = {
        {100, 1, 0, 0x3CD25A}, {100, 0, 1, 0x3C3C42}, {100, -2, 2, 0xDCAA28},
        {-2, 1, 2, 0xDCAA28},  {100, -1, 3, 0x3C3C42}, {100, 7, 3, 0x3C3C42},
    };
    for (const Case& c : cases) {
        indicator.SetValue(c.value1, c.value2);
        indicator.UpdateWindow();
        EXPECT_EQ(indicator.Shown(), c.shown) << c.value1 << "," << c.value2;
        EXPECT_EQ(WindowPixel(indicator.GetSafeHwnd(), 3, 50), c.pixel) << c.value1 << "," << c.value2;
    }
}

}  // namespace
}  // namespace bit_indicator_test
