// The open mixer window follows the instrument list model: each rebuild of
// the model's rows refreshes its strips, and a closed window is reached no
// more.
#include "stv/mixer/mixer_window_controller.h"

#include <gtest/gtest.h>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/mixer/instrument_list_model.h"

namespace mixer_window_controller_test {

struct CountingMixer : MixerWindowController {
    void RefreshFromStaves() override { ++refreshes; }
    int refreshes = 0;
};

class MixerWindowFollowsTheModel : public UndoEditDocument {};

TEST_F(MixerWindowFollowsTheModel, EachRebuildOfTheModelRefreshesTheOpenMixerOnce)
{
    CountingMixer mixer;
    SetMixerWindowController(&mixer);
    EXPECT_EQ(GetMixerController(), &mixer) << "the model's notices go to the open window";
    ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
    EXPECT_EQ(mixer.refreshes, 1);
    ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
    EXPECT_EQ(mixer.refreshes, 2);
    SetMixerWindowController(nullptr);
    EXPECT_EQ(GetMixerController(), nullptr);
    ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
    EXPECT_EQ(mixer.refreshes, 2) << "a closed mixer is not reached";
}

TEST_F(MixerWindowFollowsTheModel, ClosingTheWindowLeavesAnotherMixerOfTheModelInPlace)
{
    CountingMixer window;
    SetMixerWindowController(&window);
    MixerController other;
    SetMixerController(&other);
    SetMixerWindowController(nullptr);
    EXPECT_EQ(GetMixerController(), &other);
    SetMixerController(nullptr);
}

}  // namespace mixer_window_controller_test
