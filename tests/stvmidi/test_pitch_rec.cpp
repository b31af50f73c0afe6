#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "stvmidi/fake_auvex_support.h"
#include "stvmidi/pitch_rec.h"
#include "win32/winbase.h"

// The pitch-recognition engine against the fake Auvex library.
namespace pitch_rec_test {

using fake_auvex::CountScriptCalls;
using fake_auvex::IndexOfCall;
using fake_auvex::TestScript;

class PitchRecEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_auvex::ResetScript();
        fake_auvex::FindFakeLibraryByName(true);
        TestScript().captureSources = {"Line In", "Microphone", "Headset"};
        TestScript().precValues[AUVEX_PREC_METERLEVEL] = 12;
        TestScript().precValues[AUVEX_PREC_MICVOLUME] = 96;
    }
    void TearDown() override { fake_auvex::FindFakeLibraryByName(false); }

    std::unique_ptr<Tutorix::PitchRecAuvex> OpenEngine()
    {
        auto engine = std::make_unique<Tutorix::PitchRecAuvex>();
        EXPECT_TRUE(engine->Open(44100));
        return engine;
    }
};

TEST_F(PitchRecEngineTest, OpenCreatesTheRecognizerAndReadsTheMeterOnce)
{
    auto engine = OpenEngine();
    EXPECT_EQ(CountScriptCalls("InitPitchRec 44100"), 1);
    EXPECT_EQ(CountScriptCalls("GetPRec 9"), 1);
    // Open but not listening until enabled.
    EXPECT_FALSE(engine->IsRunning());
    ASSERT_TRUE(engine->Enable(true));
    EXPECT_TRUE(engine->IsRunning());
    // The instrument type goes first, its answer ignored; then the switch.
    const int type = IndexOfCall("SetPRec 11 0");
    ASSERT_GE(type, 0);
    EXPECT_GT(IndexOfCall("SetPRec 0 1", type), type);
}

TEST_F(PitchRecEngineTest, NegativeSourceKeepsTheLibrarysSourceWithoutACall)
{
    auto engine = OpenEngine();
    ASSERT_TRUE(engine->SetMicSource(2));
    EXPECT_EQ(engine->GetMicSource(), 2);
    const size_t callsBefore = TestScript().calls.size();
    EXPECT_TRUE(engine->SetMicSource(-1));
    EXPECT_EQ(engine->GetMicSource(), -1);
    EXPECT_EQ(TestScript().calls.size(), callsBefore);
    // A source the library refuses leaves none selected.
    EXPECT_FALSE(engine->SetMicSource(7));
    EXPECT_EQ(engine->GetMicSource(), -1);
}

TEST_F(PitchRecEngineTest, RefusedMicVolumeKeepsTheLibrarysLevel)
{
    auto engine = OpenEngine();
    TestScript().precRefusedSets.insert(AUVEX_PREC_MICVOLUME);
    EXPECT_FALSE(engine->SetMicVolume(200));
    const int set = IndexOfCall("SetPRec 1 200");
    ASSERT_GE(set, 0);
    EXPECT_GT(IndexOfCall("GetPRec 1", set), set);
    EXPECT_EQ(engine->GetMicVolume(), 96);

    TestScript().precRefusedSets.clear();
    EXPECT_TRUE(engine->SetMicVolume(200));
    EXPECT_EQ(engine->GetMicVolume(), 200);
}

TEST_F(PitchRecEngineTest, NoEventWaitingAnswersFalseWithTimeStampZero)
{
    auto engine = OpenEngine();
    int32_t stamp = 55, status = 1, data1 = 2, data2 = 3;
    EXPECT_FALSE(engine->GetMessage(stamp, status, data1, data2));
    EXPECT_EQ(stamp, 0);
    EXPECT_EQ(status, 1);  // the other outputs are left alone
    EXPECT_EQ(data1, 2);
    EXPECT_EQ(data2, 3);
}

TEST_F(PitchRecEngineTest, MessagesUnpackFromBits16To23And8To15And0To7)
{
    struct Case {
        int32_t message;
        int32_t status, data1, data2;
    };
    const Case cases[] = {
        {0x00903C64, 0x90, 60, 100},
        {0x7F903C64, 0x90, 60, 100},  // bits 24-31 are ignored
        {int32_t(0xFF813000), 0x81, 48, 0},
    };
    auto engine = OpenEngine();
    for (const Case& c : cases)
        TestScript().events.push_back({1234, c.message});
    for (const Case& c : cases) {
        int32_t stamp = 0, status = 0, data1 = 0, data2 = 0;
        ASSERT_TRUE(engine->GetMessage(stamp, status, data1, data2)) << c.message;
        EXPECT_EQ(stamp, 1234);
        EXPECT_EQ(status, c.status) << c.message;
        EXPECT_EQ(data1, c.data1) << c.message;
        EXPECT_EQ(data2, c.data2) << c.message;
    }
}

TEST_F(PitchRecEngineTest, SourcesComeInTheLibrarysOrderAndAClosedEngineEmptiesTheList)
{
    auto engine = OpenEngine();
    Tutorix::PtrList names(true);
    names.InsertString(-1, new Tutorix::CharString("stale"));
    ASSERT_EQ(engine->GetSources(names), 3);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_STREQ(static_cast<Tutorix::CharString*>(names.Get(0))->GetText(), "Line In");
    EXPECT_STREQ(static_cast<Tutorix::CharString*>(names.Get(2))->GetText(), "Headset");

    TestScript().refuseInitPitchRec = true;
    Tutorix::PitchRecAuvex closed;
    EXPECT_FALSE(closed.Open(44100));
    EXPECT_EQ(closed.GetSources(names), 0);
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_FALSE(closed.Enable(true));
    EXPECT_FALSE(closed.IsRunning());
}

TEST_F(PitchRecEngineTest, DeletingAnEnabledEngineDisablesFreesThenUnloads)
{
    auto engine = OpenEngine();
    ASSERT_TRUE(engine->Enable(true));
    TestScript().calls.clear();
    engine.reset();
    const std::vector<std::string> expected = {"SetPRec 11 0", "SetPRec 0 0", "FreePitchRec", "unload"};
    EXPECT_EQ(TestScript().calls, expected);
}

TEST_F(PitchRecEngineTest, MissingLibraryLeavesEveryCallFailing)
{
    fake_auvex::FindFakeLibraryByName(false);
    Tutorix::PitchRecAuvex engine;
    EXPECT_FALSE(engine.Open(44100));
    EXPECT_FALSE(engine.Enable(true));
    EXPECT_FALSE(engine.SetMicVolume(100));
    EXPECT_EQ(engine.GetMicVolume(), 0);
    EXPECT_EQ(engine.GetMeterLevel(), 0);
    EXPECT_FALSE(engine.GetMicPlayThru());
    EXPECT_EQ(engine.GetSystemTime(), 0);
    EXPECT_STREQ(engine.GetMicSourceName().GetText(), "");
    EXPECT_TRUE(TestScript().calls.empty());
}

TEST_F(PitchRecEngineTest, SourceNamesTravelInMemoryBlocksBothWays)
{
    auto engine = OpenEngine();
    TestScript().micSourceName = "Microphone";
    EXPECT_STREQ(engine->GetMicSourceName().GetText(), "Microphone");
    EXPECT_TRUE(engine->SetMicSourceName(Tutorix::CharString("Headset")));
    EXPECT_EQ(TestScript().micSourceNameSet, "Headset");
}

TEST_F(PitchRecEngineTest, ShortNameBlockGivesOnlyTheNamesItHolds)
{
    // Two names counted, the block ends inside the second one.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 7);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, "Mic\0Lin", 7);
    GlobalUnlock(block);
    Tutorix::PtrList names(true);
    EXPECT_EQ(stvmidi::TakeNameBlock(block, 5, names), 2);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_STREQ(static_cast<Tutorix::CharString*>(names.Get(1))->GetText(), "Lin");
}

}  // namespace pitch_rec_test
