// While the transport plays, the score windows take no input: every music
// view of every open score and the main toolbar are disabled for the run
// and enabled again when it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/score_window_frame.h"
#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "velmar/options/playback_transport_options.h"
#include "win32/winuser.h"

namespace playback_score_views_test {
namespace {

constexpr UINT kWindowNewCommand = 57648;

// The enabled state of every score view, in list order.
std::vector<bool> ViewsEnabled()
{
    std::vector<bool> enabled;
    SCViewList views;
    while (CStavioView* view = views.Next())
        enabled.push_back(IsWindowEnabled(view->GetSafeHwnd()) != FALSE);
    return enabled;
}

// A bar whose engine plays nothing: during its one pass it notes what the
// score windows accept, then stops.
class ViewWatchingBar : public SCPlaybackControls {
public:
    std::vector<bool> viewsDuringRun;
    bool toolbarDuringRun = true;
    int runs = 0;
    HWND toolbar = nullptr;

protected:
    void RunEngine(const MeasPos&, int16_t, const MeasPos&, int16_t, bool) override
    {
        ++runs;
        viewsDuringRun = ViewsEnabled();
        toolbarDuringRun = ::IsWindowEnabled(toolbar) != FALSE;
        Stop();
        for (int polls = 0; !IdleRoutine() && polls < 1000; ++polls) {
        }
    }
};

class PlaybackScoreViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(window_.Open("stv-play-views"));
        frame_ = window_.frame;
        template_ = window_.documents;
        ResetPlaybackTransportOptions();
    }
    void TearDown() override
    {
        bar_.DestroyWindow();
        window_.Close();
        ResetPlaybackTransportOptions();
    }

    ScoreWindowFrame window_;
    CMainFrame* frame_ = nullptr;
    SCStvMultiDocTemplate* template_ = nullptr;
    ViewWatchingBar bar_;
};

TEST_F(PlaybackScoreViews, EveryScoreViewIsDisabledWhilePlayingAndEnabledAfter)
{
    // Two scores, the second with a second window.
    ASSERT_NE(template_->OpenDocumentFile(nullptr), nullptr);
    CDocument* second = template_->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kWindowNewCommand, 0), 0);
    const std::vector<bool> before = ViewsEnabled();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before, std::vector<bool>(before.size(), true));

    ASSERT_TRUE(bar_.Create(frame_, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    bar_.toolbar = frame_->MainToolbar().GetSafeHwnd();
    ASSERT_NE(bar_.toolbar, nullptr);
    SetWindowTextA(bar_.Control(kTransportCounter), "1");
    bar_.Play();
    ASSERT_EQ(bar_.runs, 1);
    EXPECT_EQ(bar_.viewsDuringRun, std::vector<bool>(before.size(), false));
    EXPECT_FALSE(bar_.toolbarDuringRun);
    EXPECT_EQ(ViewsEnabled(), before);
    EXPECT_TRUE(IsWindowEnabled(bar_.toolbar));
}

}  // namespace
}  // namespace playback_score_views_test
