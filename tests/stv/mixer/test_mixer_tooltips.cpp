// The mixer controls' tooltips: the pointer coming to rest on a fader, a
// dial or a strip button brings up a tip window below it that reads the
// control's value or name. Moves are posted and the test takes messages
// from the queue until the tip shows, with a bound on the messages taken.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace mixer_tooltips_test {
namespace {

class MixerTooltips : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
    }
    void TearDown() override
    {
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
        UndoEditDocument::TearDown();
    }
    // Rests the pointer on `control` and answers the text of the tip that
    // shows; empty when none showed within 300 messages.
    static std::string HoverText(HWND control, HWND tip)
    {
        ShowWindow(control, SW_SHOW);
        PostMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
        // A tick of the test's own keeps the wait bounded when the tip's
        // timer has come and gone on a busy machine.
        const UINT_PTR tick = SetTimer(nullptr, 0, 100, nullptr);
        MSG msg{};
        for (int i = 0; i < 300 && !IsWindowVisible(tip); ++i) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
                break;
            DispatchMessageA(&msg);
        }
        KillTimer(nullptr, tick);
        if (!IsWindowVisible(tip))
            return std::string();
        char text[64] = {};
        GetWindowTextA(tip, text, int(sizeof text));
        return text;
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(MixerTooltips, RestingOnAnAudioFaderAtTheTopShowsItsDecibels)
{
    CBitSlider fader;
    ASSERT_TRUE(fader.Create(&host_, 10, 10));
    ASSERT_TRUE(fader.Init(61041, 61042, &host_, 0, 215, 0, (1u << 16) | uint32_t(kMixerRowVolumeFader)));
    fader.rowKind = 1;
    fader.SetPosition(215, false);
    ASSERT_NE(fader.TooltipWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(fader.TooltipWindow()));
    EXPECT_EQ(HoverText(fader.GetSafeHwnd(), fader.TooltipWindow()), "6.02 dB");
    RECT tip{}, control{};
    GetWindowRect(fader.TooltipWindow(), &tip);
    GetWindowRect(fader.GetSafeHwnd(), &control);
    EXPECT_GT(tip.top, control.top) << "the tip stands below the pointer";
}

TEST_F(MixerTooltips, ATipThatComesUpDuringADragReadsTheValueTheThumbHasNow)
{
    CBitSlider fader;
    ASSERT_TRUE(fader.Create(&host_, 10, 10));
    ASSERT_TRUE(fader.Init(61041, 61042, &host_, 0, 127, 0, (1u << 16) | uint32_t(kMixerMasterFader)));
    HWND window = fader.GetSafeHwnd();
    ASSERT_EQ(HoverText(window, fader.TooltipWindow()), "0");
    // Pressing on the thumb (at the foot for 0) puts the tip away; the drag
    // up to offset 53 makes 64, and resting there brings the tip back.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 103));
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 53));
    MSG msg{};
    bool hidden = false;
    for (int i = 0; i < 300 && !(hidden && IsWindowVisible(fader.TooltipWindow())); ++i) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        DispatchMessageA(&msg);
        hidden = hidden || !IsWindowVisible(fader.TooltipWindow());
    }
    EXPECT_TRUE(hidden);
    ASSERT_TRUE(IsWindowVisible(fader.TooltipWindow()));
    EXPECT_EQ(fader.Value(), 64);
    char text[16] = {};
    GetWindowTextA(fader.TooltipWindow(), text, int(sizeof text));
    EXPECT_STREQ(text, "64");
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 53));
}

TEST_F(MixerTooltips, RestingOnAStripButtonShowsItsName)
{
    struct Case {
        int32_t type;
        const char* name;
    };
    const Case cases[] = {{kMixerMuteButton, "Mute"},
                          {kMixerSoloButton, "Solo"},
                          {kMixerRecordButton, "Record"},
                          {kMixerAllMuteButton, "Mute"},
                          {kMixerAllSoloButton, "Solo"}};
    for (const Case& c : cases) {
        CBitButton button;
        const uint16_t faces[8] = {61015, 61016, 61017, 61018, 61013, 61014, 61015, 0};
        for (int32_t s = 0; s < 8; ++s)
            ASSERT_TRUE(button.SetStateBitmap(s, faces[s]));
        ASSERT_TRUE(button.Create(&host_, 5, 5));
        ASSERT_TRUE(button.Init(&host_, 0, (1u << 16) | uint32_t(c.type)));
        EXPECT_EQ(HoverText(button.GetSafeHwnd(), button.TooltipWindow()), c.name) << c.type;
        // A press puts the tip away.
        PostMessageA(button.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
        MSG msg{};
        for (int i = 0; i < 50 && IsWindowVisible(button.TooltipWindow()); ++i) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
                break;
            DispatchMessageA(&msg);
        }
        EXPECT_FALSE(IsWindowVisible(button.TooltipWindow())) << c.type;
        SendMessageA(button.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    }
}

TEST_F(MixerTooltips, RestingOnAPanDialShowsItsPosition)
{
    CBitDial dial;
    ASSERT_TRUE(dial.Create(&host_));
    ASSERT_TRUE(dial.Init(61046, &host_, 0, 127, 0, (1u << 16) | uint32_t(kMixerPanDial)));
    dial.SetValue(90, 1);
    EXPECT_EQ(HoverText(dial.GetSafeHwnd(), dial.TooltipWindow()), "90");
}

}  // namespace
}  // namespace mixer_tooltips_test
