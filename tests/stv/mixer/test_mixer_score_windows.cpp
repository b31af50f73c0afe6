// The mixer among real score windows: command 35440 of a score window makes
// and shows it, its close box hides it through that command, and it stays
// shown while a score window is open and hides when the last one closes.
#include <gtest/gtest.h>

#include "../shell/score_window_frame.h"
#include "mfc/afxdoc.h"
#include "stv/mixer/mixer_dlg.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "velmar/mixer/mixer_controller.h"
#include "win32/winuser.h"

namespace mixer_score_windows_test {
namespace {

class MixerAmongScoreWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(window_.Open("stv-mixer-windows"));
        InstallMixerWindow();
    }
    void TearDown() override
    {
        DestroyMixerController();
        SetMixerWindowShowHook(nullptr);
        SetMixerWindowShownFlag(false);
        window_.Close();
    }
    CStavioDoc* OpenUntitled()
    {
        return dynamic_cast<CStavioDoc*>(window_.documents->OpenDocumentFile(nullptr));
    }
    static CStavioChildFrame* FrameOf(CStavioDoc* document)
    {
        if (!document || document->Views().empty())
            return nullptr;
        auto* view = dynamic_cast<CStavioView*>(document->Views().front());
        return view ? dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()) : nullptr;
    }
    static void Pump()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static bool Shown(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

    ScoreWindowFrame window_;
};

TEST_F(MixerAmongScoreWindows, TheCommandShowsTheMixerItsCloseBoxHidesItAndTheLastWindowClosingHidesIt)
{
    CStavioDoc* first = OpenUntitled();
    ASSERT_NE(first, nullptr);
    CStavioChildFrame* frame = FrameOf(first);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->OnCmdMsg(kCmdShowMixer, CN_COMMAND, nullptr, nullptr));
    ASSERT_NE(GetMixerDlgController(), nullptr);
    HWND mixer = GetMixerDlgController()->GetWindow();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(IsMixerWindowShown());
    EXPECT_TRUE(Shown(mixer));
    EXPECT_EQ(GetMixerDlgController()->Window()->GetAttachedFrame(), frame->GetSafeHwnd());
    CCmdUI check;
    EXPECT_TRUE(frame->OnCmdMsg(kCmdShowMixer, CN_UPDATE_COMMAND_UI, &check, nullptr));
    EXPECT_EQ(check.m_nCheck, 1);

    // The close box asks the score window to hide the mixer.
    SendMessageA(mixer, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsMixerWindowShown());
    EXPECT_FALSE(Shown(mixer));
    EXPECT_TRUE(IsWindow(mixer)) << "hidden, not destroyed";

    // Shown again; a second window comes and goes, then the first.
    EXPECT_TRUE(frame->OnCmdMsg(kCmdShowMixer, CN_COMMAND, nullptr, nullptr));
    CStavioDoc* second = OpenUntitled();
    ASSERT_NE(second, nullptr);
    second->OnCloseDocument();
    Pump();
    EXPECT_TRUE(IsMixerWindowShown()) << "a score window is still open";
    EXPECT_TRUE(Shown(mixer));
    first->OnCloseDocument();
    Pump();
    EXPECT_FALSE(IsMixerWindowShown()) << "the last window closed";
    EXPECT_FALSE(Shown(mixer));
    EXPECT_EQ(GetMixerDlgController()->Window()->GetAttachedFrame(), nullptr);
}

}  // namespace
}  // namespace mixer_score_windows_test
