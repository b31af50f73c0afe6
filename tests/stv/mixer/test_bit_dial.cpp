// The mixer's dials driven by messages: where each position points, which
// position a point of the knob gives, a drag that is one undo step and
// cannot jump across the bottom gap, and the inert state.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../support/screen_surface.h"
#include "../../velmar/db/undo_edit_document.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace bit_dial_test {
namespace {

class Dial : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
        ASSERT_TRUE(dial_.Create(&host_));
        ASSERT_TRUE(dial_.Init(61048, &host_, 0, 127, 64, kMixerReverbDial));
    }
    void TearDown() override
    {
        dial_.DestroyWindow();
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
        UndoEditDocument::TearDown();
    }
    void Send(UINT message, int x, int y)
    {
        SendMessageA(dial_.GetSafeHwnd(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    HWND parent_ = nullptr;
    CWnd host_;
    CBitDial dial_;
};

TEST_F(Dial, PositionsSweepFromTheLowerLeftOverTheTopToTheLowerRight)
{
    EXPECT_EQ(dial_.KnobSquare(), 42);
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(dial_.AngleOf(0), 1.25 * pi, 1e-9);
    EXPECT_NEAR(dial_.AngleOf(127), -0.25 * pi, 1e-9);
    EXPECT_NEAR(dial_.AngleOf(127) + 0.75 * pi, pi / 2, 1e-9);
    // Points of the knob square (centre 21, 21) and the positions they give.
    struct Case {
        POINT at;
        int32_t position;
    };
    const Case cases[] = {
        {{21, 2}, 64},   // straight up: the middle
        {{2, 21}, 22},   // left: a sixth of the sweep
        {{40, 21}, 106}, // right
        {{5, 40}, 0},    // lower left, past the minimum
        {{38, 40}, 127}, // lower right, past the maximum
        {{21, 21}, 106}, // the centre counts as just right of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dial_.PositionAt(c.at), c.position) << c.at.x << "," << c.at.y;
    }
}

TEST_F(Dial, ADragIsOneUndoStepAndCannotJumpAcrossTheBottomGap)
{
    dial_.ShowWindow(SW_SHOW);
    const size_t before = History().size();
    Send(WM_LBUTTONDOWN, 21, 2);
    EXPECT_EQ(Depth(), 1);
    Send(WM_MOUSEMOVE, 21, 2);
    Send(WM_MOUSEMOVE, 40, 21);
    EXPECT_EQ(dial_.Position(), 106);
    Send(WM_MOUSEMOVE, 38, 40);
    EXPECT_EQ(dial_.Position(), 127);
    EXPECT_EQ(GetInstrumentListModel().GetMasterReverbLevel(), 127);
    // Straight across the bottom to the minimum end: refused.
    Send(WM_MOUSEMOVE, 5, 40);
    EXPECT_EQ(dial_.Position(), 127);
    Send(WM_MOUSEMOVE, 21, 2);
    EXPECT_EQ(dial_.Position(), 64) << "round over the top it follows";
    Send(WM_MOUSEMOVE, 5, 40);
    EXPECT_EQ(dial_.Position(), 0);
    ReleaseCapture();
    EXPECT_EQ(Depth(), 0) << "a lost capture closes the step";
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_FALSE(dial_.Dragging());
}

TEST_F(Dial, TheModelsEnabledStateChoosesTheStateAndAnInertDialTakesNoInput)
{
    struct Case {
        int32_t value1, value2, state;
    };
    const Case cases[] = {{10, 0, 0}, {10, 1, 2}, {-2, 1, 4}, {10, -2, 4}, {10, 5, 4}, {10, -1, 6}};
    for (const Case& c : cases) {
        dial_.SetValue(c.value1, c.value2);
        EXPECT_EQ(dial_.State(), c.state) << c.value1 << "," << c.value2;
    }
    EXPECT_EQ(dial_.TooltipText(), "");
    const int32_t kept = dial_.Position();
    SendMessageA(dial_.GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    Send(WM_LBUTTONDOWN, 21, 2);
    EXPECT_FALSE(dial_.Dragging());
    EXPECT_EQ(dial_.Position(), kept);
    dial_.SetValue(30, 1);
    SendMessageA(dial_.GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    SendMessageA(dial_.GetSafeHwnd(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(dial_.Position(), 39);
    EXPECT_EQ(dial_.TooltipText(), "39");
    EXPECT_EQ(GetInstrumentListModel().GetMasterReverbLevel(), 39);
}

TEST_F(Dial, TheIndicatorDotSitsWhereThePositionPoints)
{
    dial_.SetValue(63, 1);
    dial_.ShowWindow(SW_SHOW);
    dial_.UpdateWindow();
    // Straight up: the dot's white centre eight pixels above the knob's
    // centre (and two more), the knob's own colour below the centre.
    EXPECT_EQ(WindowPixel(dial_.GetSafeHwnd(), 21, 13), 0xFFFFFFu);
    EXPECT_EQ(WindowPixel(dial_.GetSafeHwnd(), 21, 30), 0x32323Au);
    dial_.SetValue(0, -1);
    dial_.UpdateWindow();
    EXPECT_EQ(WindowPixel(dial_.GetSafeHwnd(), 21, 13), 0x32323Au) << "an inert dial has no dot";
}

}  // namespace
}  // namespace bit_dial_test
