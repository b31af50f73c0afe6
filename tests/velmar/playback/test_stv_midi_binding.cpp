#include <gtest/gtest.h>

#include "velmar/playback/stv_midi_binding.h"

namespace stv_midi_binding_test {

namespace {

uint32_t DriverAnswer = 0;
uint32_t AnswerResolution()
{
    return DriverAnswer;
}

HMODULE FakeModule()
{
    static int module = 0;
    return reinterpret_cast<HMODULE>(&module);
}

class MidiBinding : public ::testing::Test {
protected:
    void TearDown() override { StvMidiBinding::Detach(); }
};

}  // namespace

TEST_F(MidiBinding, ResolutionWithoutDriverIs1000)
{
    EXPECT_FALSE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
}

TEST_F(MidiBinding, ResolutionIsTheDriversUnlessItAnswersZero)
{
    StvMidiProcTable procs;
    procs.StvResoMIDI = &AnswerResolution;
    ASSERT_TRUE(StvMidiBinding::Attach(FakeModule(), procs));
    EXPECT_TRUE(StvMidiBinding::IsLoaded());

    struct Case {
        uint32_t driver;
        uint32_t answer;
    };
    for (const Case& c : {Case{960, 960}, Case{1, 1}, Case{0, 1000}, Case{44100, 44100}}) {
        DriverAnswer = c.driver;
        EXPECT_EQ(StvMidiBinding::StvResoMIDI(), c.answer) << c.driver;
    }
}

TEST_F(MidiBinding, IncompleteTableOrNoModuleLeavesTheBindingUnloaded)
{
    StvMidiProcTable incomplete;
    EXPECT_FALSE(incomplete.IsComplete());
    EXPECT_FALSE(StvMidiBinding::Attach(FakeModule(), incomplete));
    EXPECT_FALSE(StvMidiBinding::IsLoaded());

    StvMidiProcTable complete;
    complete.StvResoMIDI = &AnswerResolution;
    EXPECT_FALSE(StvMidiBinding::Attach(nullptr, complete));
    EXPECT_FALSE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
}

TEST_F(MidiBinding, ClearedTableAnswersTheDefaultWhileTheModuleIsHeld)
{
    StvMidiProcTable procs;
    procs.StvResoMIDI = &AnswerResolution;
    DriverAnswer = 480;
    ASSERT_TRUE(StvMidiBinding::Attach(FakeModule(), procs));
    StvMidiBinding::ResetProcs();
    EXPECT_TRUE(StvMidiBinding::IsLoaded());
    EXPECT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);

    procs.Clear();
    EXPECT_EQ(procs.StvResoMIDI, nullptr);
}

}  // namespace stv_midi_binding_test
