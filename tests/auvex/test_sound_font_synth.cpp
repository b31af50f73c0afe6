// The synthesiser's message layer and engine in pull mode, on sine banks
// written in memory: the dispatch table, bank and program selection, drum
// keys, the voice limit, bank unloading, the queue, stamps on a wrapping
// clock and blocks longer than the buses.
#include <atomic>
#include <climits>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/zev_event.h"
#include "auvex/zev_event_messages.h"
#include "synth_test_support.h"

namespace test_sound_font_synth {

using namespace synth_test;

// The sine bank with a melodic preset (bank 0 program 0), a two-zone preset
// (bank 0 program 1), and drum kits 0 and 56.
Bank SynthBank()
{
    // These are SoundFont generator and amount pairs for the volume envelope: attack -3986
    // timecents is 0.1 s, sustain 60 centibels is 6 dB below the peak, release -1200 timecents is
    // 0.5 s. The tests lean on these times: a released voice can still be found some 100 ms later,
    // and level checks wait until the attack is over.
    Bank bank = SineBank({{34, -3986}, {37, 60}, {38, -1200}});
    bank.presets.clear();
    bank.presets.push_back(SinePreset("Sine Tone", 0, 0));
    // The last argument gives this preset two zones, so one note of it takes two places under the
    // voice limit. Its position, index 1, is also what a later test expects as presetIndex.
    bank.presets.push_back(SinePreset("Double Sine", 0, 1, 2));
    bank.presets.push_back(SinePreset("Sine Kit", 128, 0));
    bank.presets.push_back(SinePreset("Sine Brush Kit", 128, 56));
    return bank;
}

TEST(SoundFontSynth, VelocityZeroReleasesAsANoteOffOf64)
{
    std::vector<float> outputs[2];
    // Pass 0 ends the note with a note-on of velocity 0, pass 1 with a note-off of velocity 64.
    // Both at 200 ms, so any difference in the output comes from the release itself.
    for (int32_t i = 0; i < 2; ++i) {
        PullSynth s(SynthBank());
        s.Queue(0, 0x90, 0, 60, 100);
        if (i == 0)
            s.Queue(200, 0x90, 0, 60, 0);
        else
            s.Queue(200, 0x80, 0, 60, 64);
        // A pull without a length is a 10 ms block, so 30 of them end at 300 ms. That leaves 100
        // ms of release to compare, while the 0.5 s release keeps the voice findable.
        s.Pull(30);
        const SynthVoice* voice = s.VoiceOf(0, 60);
        ASSERT_NE(voice, nullptr);
        EXPECT_TRUE(voice->released);
        EXPECT_TRUE(voice->keyUp);
        outputs[i] = s.left;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // Two silent outputs would be equal as well; this shows that the note sounded during the 200
    // ms (8820 frames) before its release.
    EXPECT_GT(Peak(outputs[0], 0, 8820), 0.02);
}

TEST(SoundFontSynth, EqualStampsApplyInQueueOrderWithNoFramesBetween)
{
    // Volume 0 then 127 at the note's stamp leaves the note as loud as
    // alone; 127 then 0 silences it from its first sample.
    PullSynth alone(SynthBank());
    alone.Queue(15, 0x90, 0, 60, 100);
    alone.Pull(20);
    PullSynth upAfter(SynthBank());
    upAfter.Queue(15, 0xB0, 0, 7, 0);
    upAfter.Queue(15, 0xB0, 0, 7, 127);
    upAfter.Queue(15, 0x90, 0, 60, 100);
    upAfter.Pull(20);
    EXPECT_EQ(upAfter.left, alone.left);
    PullSynth downAfter(SynthBank());
    // Here the note comes first in the queue, so a single frame rendered between the two messages
    // would carry it at the default volume.
    downAfter.Queue(15, 0x90, 0, 60, 100);
    downAfter.Queue(15, 0xB0, 0, 7, 0);
    downAfter.Pull(20);
    EXPECT_LT(Peak(downAfter.left), 1e-6);
    // The note starts at 15 ms: nothing sounds before it.
    EXPECT_EQ(Peak(alone.left, 0, 661), 0.0);
    // 15 ms is 661.5 frames at 44100 Hz, so the silent range stops and the sounding range begins
    // around that half frame.
    EXPECT_GT(Peak(alone.left, 662, 1200), 0.0);
}

TEST(SoundFontSynth, AStampBeforeTheBlockAppliesAtItsFirstSample)
{
    PullSynth late(SynthBank());
    // The origin is the clock time of the first rendered frame, so the stamp 400 lies 600 ms
    // before it. Such a note is neither dropped nor started part of the way through: it must
    // match, sample for sample, one stamped exactly 1000.
    late.origin = 1000;
    late.Queue(400, 0x90, 0, 60, 100);  // long gone by the first block
    late.Pull(10);
    PullSynth onTime(SynthBank());
    onTime.origin = 1000;
    onTime.Queue(1000, 0x90, 0, 60, 100);
    onTime.Pull(10);
    EXPECT_EQ(late.left, onTime.left);
    EXPECT_GT(Peak(late.left, 0, 100), 0.0);
}

TEST(SoundFontSynth, StampsAreComparedByDifferenceAcrossTheClocksWrap)
{
    PullSynth s(SynthBank());
    s.origin = INT32_MAX - 4;  // the clock wraps 5 ms into the first block
    // The sum is made unsigned because a signed one would overflow, which is undefined. 2147483643
    // + 10 comes out as -2147483643, so a plain less-than would take the stamp for one long past
    // and start the note at frame 0. The wrapped difference is still 10 ms, or 441 frames.
    const int32_t tenMsLater = int32_t(uint32_t(s.origin) + 10u);
    EXPECT_LT(tenMsLater, 0);
    s.Queue(tenMsLater, 0x90, 0, 60, 100);
    // One block of 882 frames is 20 ms, which puts both the wrap and the note's start inside the
    // same block.
    s.Pull(1, 882);
    EXPECT_EQ(Peak(s.left, 0, 441), 0.0);
    EXPECT_GT(Peak(s.left, 441, 882), 0.0);
}

TEST(SoundFontSynth, SustainSixtyFourIsUpAndSixtyFiveDown)
{
    struct Case {
        int32_t pedal;
        bool held;
    };
    // The two values around the threshold come first, then the ends of the range. The pedal is set
    // before the note at the same stamp, so it is already in place when the key goes up at 50 ms.
    for (const Case c : {Case{64, false}, Case{65, true}, Case{127, true}, Case{0, false}}) {
        PullSynth s(SynthBank());
        s.Queue(0, 0xB0, 0, 64, c.pedal);
        s.Queue(0, 0x90, 0, 60, 100);
        s.Queue(50, 0x80, 0, 60, 0);
        s.Pull(10);
        const SynthVoice* voice = s.VoiceOf(0, 60);
        ASSERT_NE(voice, nullptr) << c.pedal;
        // Once the key is up, the voice is either held by the pedal or released, so the two flags
        // must be opposites in each case.
        EXPECT_EQ(voice->heldByPedal != 0, c.held) << c.pedal;
        EXPECT_EQ(voice->released != 0, !c.held) << c.pedal;
        EXPECT_EQ(s.Engine().GetChannel(0).sustain != 0, c.held) << c.pedal;
        // Lifting the pedal releases the held note.
        s.Queue(110, 0xB0, 0, 64, 0);
        // The first ten pulls ended at 100 ms; these two reach 120 ms and so take in the pedal
        // message at 110.
        s.Pull(2);
        EXPECT_TRUE(s.VoiceOf(0, 60)->released) << c.pedal;
    }
}

TEST(SoundFontSynth, BankSelectPairsChooseTheBankOrTheSlotOfTheNextProgramChange)
{
    struct Case {
        int32_t msb;
        int32_t lsb;
        int32_t slot;
        int32_t bank;
    };
    // The MSB decides what the LSB means: after 120 the bank is 128 whatever the LSB, after 122
    // the LSB is a slot, and after 121 or 0 it is a bank number. 255 stands for nothing chosen, so
    // the pair 122, 3 gives slot 3 and leaves the bank at 255.
    const Case cases[] = {{120, 5, 255, 128}, {122, 3, 3, 255}, {121, 1, 255, 1}, {0, 7, 255, 7}};
    for (const Case& c : cases) {
        PullSynth s(SynthBank());
        // DispatchMessage acts at once, without the queue or a rendered block, so the selection
        // can be read straight afterwards.
        s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 4, 0, c.msb));
        s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 4, 32, c.lsb));
        EXPECT_EQ(s.synth.GetSlotSelection(4), c.slot) << c.msb;
        EXPECT_EQ(s.synth.GetBankSelection(4), c.bank) << c.msb;
        EXPECT_EQ(s.synth.GetBankSelection(5), 255);
        // The MSB is used up: a second LSB is a bank number.
        s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 4, 32, 2));
        EXPECT_EQ(s.synth.GetBankSelection(4), 2) << c.msb;
    }
    PullSynth s(SynthBank());
    // An MSB alone changes neither selection; even 120, which fixes the bank by itself, takes
    // effect with the LSB that follows.
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 4, 0, 120));
    EXPECT_EQ(s.synth.GetBankSelection(4), 255);
    EXPECT_EQ(s.synth.GetSlotSelection(4), 255);
}

TEST(SoundFontSynth, RpnZeroSetsTheBendRangeOfNotesStartedAfterIt)
{
    PullSynth s(SynthBank());
    s.Queue(0, 0x90, 0, 60, 100);
    // Controllers 101 and 100 select the parameter, then 6 and 38 carry its value: 12 semitones
    // and 0 cents make 1200. The four share a stamp and depend on queue order, since data entry
    // goes to whichever parameter is selected at that moment.
    s.Queue(10, 0xB0, 0, 101, 0);
    s.Queue(10, 0xB0, 0, 100, 0);
    s.Queue(10, 0xB0, 0, 6, 12);
    s.Queue(10, 0xB0, 0, 38, 0);
    s.Queue(20, 0x90, 0, 64, 100);
    s.Pull(3);
    EXPECT_EQ(s.Engine().GetChannel(0).bendRange, 1200);
    // A voice takes its channel's bend range when it starts, so key 60 keeps the default 200 after
    // the channel has moved to 1200.
    EXPECT_EQ(s.VoiceOf(0, 60)->values.bendRange, 200);
    EXPECT_EQ(s.VoiceOf(0, 64)->values.bendRange, 1200);
    EXPECT_EQ(s.Engine().GetChannel(1).bendRange, 200);
}

TEST(SoundFontSynth, NrpnThreeTunesEveryChannelAndDataIncrementStopsAt8192)
{
    PullSynth s(SynthBank());
    auto cc = [&](int32_t channel, int32_t controller, int32_t value) {
        s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, channel, controller, value));
    };
    // Coarse tuning +2 semitones on channels 2 and 130.
    for (int32_t c : {2, 130}) {
        cc(c, 101, 0);
        cc(c, 100, 2);
        // Coarse tuning is centred on 64, so 66 means +2 semitones, or 200 cents.
        cc(c, 6, 66);
        EXPECT_EQ(s.Engine().GetChannel(c).tuning, 200) << c;
    }
    cc(0, 99, 0);
    cc(0, 98, 3);
    // As the high seven bits, 64 gives 64 * 128 = 8192, the centre. The loop below finds 0 on
    // channels 2 and 130 too, so this tuning replaces their +200 and is not added to it.
    cc(0, 6, 64);  // 8192
    cc(0, 38, 0);
    for (int32_t c = 0; c < SynthEngine::kChannels; ++c)
        EXPECT_EQ(s.Engine().GetChannel(c).tuning, 0) << c;
    EXPECT_EQ(s.synth.GetDataEntry(), 8192);
    cc(0, 96, 0);
    EXPECT_EQ(s.synth.GetDataEntry(), 8192);
    // One step down from the centre, 8191, reaches the channels as tuning -1; channel 77 stands in
    // for those that had no message of their own.
    cc(0, 97, 0);
    EXPECT_EQ(s.synth.GetDataEntry(), 8191);
    EXPECT_EQ(s.Engine().GetChannel(77).tuning, -1);
}

TEST(SoundFontSynth, AFullQueueDropsTheMessageAndAnswersFalse)
{
    PullSynth s(SynthBank());
    // 64 messages share each millisecond, so the number taken by a block tells how far into the
    // stamps it reached.
    for (uint32_t i = 0; i < TimedMidiQueue::kCapacity; ++i)
        ASSERT_TRUE(s.Queue(int32_t(i / 64), 0xB0, 0, 7, 100)) << i;
    EXPECT_FALSE(s.Queue(0, 0x90, 0, 60, 100));
    EXPECT_EQ(s.synth.GetQueuedCount(), TimedMidiQueue::kCapacity);
    s.Pull(1);  // the first 10 ms (640 messages) are taken
    // 704 is 11 * 64: stamps 0 to 10 have left the queue, the one equal to the block's end
    // included.
    EXPECT_EQ(s.synth.GetQueuedCount(), TimedMidiQueue::kCapacity - 704);
    EXPECT_TRUE(s.Queue(0, 0x90, 0, 60, 100));
    s.synth.Flush();
    EXPECT_EQ(s.synth.GetQueuedCount(), 0u);
}

TEST(SoundFontSynth, AMissingKitFallsBackToKitZeroOfTheSlotThenOfSlotZero)
{
    Bank other = SynthBank();
    // Slot 3 holds kit 16 and nothing else, neither a kit 0 nor a melodic preset, so a different
    // kit asked of it has to be found elsewhere.
    other.presets = {SinePreset("Other Kit", 128, 16)};
    PullSynth s(SynthBank());
    auto otherFile = BankFile(other, "other kits.sf2");
    ASSERT_EQ(s.synth.LoadBank(3, *otherFile), 0);
    SynthEngine& e = s.Engine();
    // The arguments are channel, program, slot and bank. With bank 255, none chosen, channel 9
    // takes bank 128, and the missing kit 5 becomes kit 0. The answer is true because a preset was
    // found.
    EXPECT_TRUE(e.ProgramChange(9, 5, 0, 255));  // channel 9: drums
    EXPECT_EQ(e.GetChannel(9).bank, 128);
    EXPECT_EQ(e.GetChannel(9).program, 0);
    EXPECT_TRUE(e.ProgramChange(9, 16, 3, 128));
    EXPECT_EQ(e.GetChannel(9).slot, 3);
    EXPECT_EQ(e.GetChannel(9).program, 16);
    // Slot 0 does have a kit 56, yet the fallback goes to its kit 0: the number asked for is
    // looked up in the chosen slot alone.
    EXPECT_TRUE(e.ProgramChange(9, 56, 3, 128));  // slot 3 has neither 56 nor 0
    EXPECT_EQ(e.GetChannel(9).slot, 0);
    EXPECT_EQ(e.GetChannel(9).program, 0);
    EXPECT_TRUE(e.ProgramChange(9, 33, 3, 128));
    EXPECT_EQ(e.GetChannel(9).slot, 0);
    EXPECT_EQ(e.GetChannel(9).program, 0);
}

TEST(SoundFontSynth, AMissingMelodicBankKeepsTheOldPreset)
{
    PullSynth s(SynthBank());
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xC0, 2, 1, 0));
    EXPECT_EQ(s.Engine().GetChannel(2).program, 1);
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 2, 0, 0));
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 2, 32, 8));
    // The engine is asked directly to see the refusal, then the same change goes in as a message,
    // which has no answer to give. Both must leave program, bank and preset index as they were.
    EXPECT_FALSE(s.Engine().ProgramChange(2, 20, 255, 8));
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xC0, 2, 20, 0));
    EXPECT_EQ(s.Engine().GetChannel(2).program, 1);
    EXPECT_EQ(s.Engine().GetChannel(2).bank, 0);
    EXPECT_EQ(s.Engine().GetChannel(2).presetIndex, 1);
}

TEST(SoundFontSynth, Key42OnKitZeroStopsKeys44And46AndKit56StopsNothing)
{
    struct Case {
        int32_t kit;
        bool cut;
    };
    for (const Case c : {Case{0, true}, Case{56, false}}) {
        PullSynth s(SynthBank());
        s.Queue(0, 0xC0, 9, c.kit, 0);
        s.Queue(0, 0x90, 9, 44, 100);
        s.Queue(0, 0x90, 9, 38, 100);
        s.Queue(20, 0x90, 9, 42, 100);
        s.Queue(40, 0x90, 9, 46, 100);
        s.Queue(60, 0x90, 9, 42, 100);
        // A cut voice ends at its next zero crossing (or is on its way).
        auto cut = [&](int32_t key) {
            const SynthVoice* v = s.VoiceOf(9, key);
            return v == nullptr || v->stolen != 0;
        };
        // These two blocks end at 20 ms, and the key 42 stamped 20 must already be there: a
        // message stamped at a block's end is applied by that pull.
        s.Pull(2);
        ASSERT_FALSE(cut(42));
        EXPECT_EQ(cut(44), c.cut) << c.kit;
        EXPECT_FALSE(cut(38)) << c.kit;
        s.Pull(2);
        ASSERT_NE(s.VoiceOf(9, 46), nullptr);
        EXPECT_FALSE(cut(46)) << c.kit;
        // The second key 42, at 60 ms, now cuts key 46. Key 38 belongs to no such group and plays
        // on through both strikes.
        s.Pull(3);
        EXPECT_EQ(cut(46), c.cut) << c.kit;
        EXPECT_FALSE(cut(38)) << c.kit;
        EXPECT_FALSE(cut(42)) << c.kit;
    }
}

TEST(SoundFontSynth, AtTheVoiceLimitReleasedVoicesAreStolenFirstQuietestFirst)
{
    PullSynth s(SynthBank());
    s.Engine().SetVoiceLimit(16);
    // Sixteen one-zone notes; keys 40, 41 and 42 released, 41 the quietest
    // and 40 the next.
    for (int32_t k = 0; k < 16; ++k) {
        // Key 41 gets velocity 20, key 40 gets 50 and the others 110, so the order of loudness
        // differs from the order of keys and of starting.
        const int32_t velocity = k == 1 ? 20 : k == 0 ? 50 : 110;
        s.Queue(0, 0x90, 0, 40 + k, velocity);
    }
    s.Queue(300, 0x80, 0, 40, 0);
    s.Queue(300, 0x80, 0, 41, 0);
    s.Queue(300, 0x80, 0, 42, 0);
    // 320 ms lets the releases at 300 take effect, but the 0.5 s release keeps those three voices
    // sounding, so the limit of 16 is still full.
    s.Pull(32);
    ASSERT_EQ(s.Engine().CountSoundingZones(), 16);
    // A two-zone note needs two zones.
    s.Queue(320, 0xC0, 1, 1, 0);
    s.Queue(320, 0x90, 1, 70, 100);
    s.Pull(1);
    auto stolen = [&](int32_t channel, int32_t key) {
        const SynthVoice* v = s.VoiceOf(channel, key);
        return v == nullptr || v->stolen != 0;
    };
    EXPECT_TRUE(stolen(0, 41));
    EXPECT_TRUE(stolen(0, 40));
    // Two places were needed and two quieter released voices gave them, so the third released
    // voice stays: 16 - 2 + 2 = 16 zones.
    EXPECT_FALSE(stolen(0, 42));
    for (int32_t k = 43; k < 56; ++k)
        EXPECT_FALSE(stolen(0, k)) << k;
    ASSERT_FALSE(stolen(1, 70));
    EXPECT_EQ(s.VoiceOf(1, 70)->zoneCount, 2);
    EXPECT_EQ(s.Engine().CountSoundingZones(), 16);
}

TEST(SoundFontSynth, UnloadingAnUnusedSlotKeepsTheSoundAndAUsedOneSilences)
{
    PullSynth s(SynthBank());
    auto spare = BankFile(SynthBank(), "spare.sf2");
    ASSERT_EQ(s.synth.LoadBank(5, *spare), 0);
    s.Queue(0, 0x90, 0, 60, 100);
    s.Pull(20);
    // The last 2205 frames are 50 ms, taken once the attack is over so that the level is steady
    // enough for the 1% comparison below.
    const double before = Peak(s.left, s.left.size() - 2205);
    ASSERT_GT(before, 0.012);
    EXPECT_TRUE(s.synth.UnloadBank(5));
    s.left.clear();
    s.Pull(5);
    EXPECT_NEAR(Peak(s.left), before, before * 0.01);
    EXPECT_TRUE(s.synth.UnloadBank(0));
    s.left.clear();
    s.Pull(5);
    // The first 10 ms are left out, as the voice may take a moment to fade after its slot is
    // unloaded.
    EXPECT_EQ(Peak(s.left, 441), 0.0);
    EXPECT_EQ(s.ActiveVoices(), 0);
    // Nothing plays from the empty slot.
    s.Queue(300, 0x90, 0, 62, 100);
    s.Pull(5);
    EXPECT_EQ(s.ActiveVoices(), 0);
}

TEST(SoundFontSynth, TheVoiceLimitFallsByTwoAndGrowsByOneOnlyWhileEveryAllowedZoneSounds)
{
    PullSynth s(SynthBank());
    SynthEngine& e = s.Engine();
    const int32_t start = e.GetVoiceLimit();
    // The starting limit is one of three values and may differ between machines, so the test sets
    // its own before counting.
    EXPECT_TRUE(start == 24 || start == 32 || start == 48) << start;
    e.SetVoiceLimit(20);
    s.synth.AdjustVoiceLimit(-2);
    EXPECT_EQ(e.GetVoiceLimit(), 18);
    s.synth.AdjustVoiceLimit(1);  // nothing sounds: no growth
    EXPECT_EQ(e.GetVoiceLimit(), 18);
    for (int32_t k = 0; k < 18; ++k)
        s.Queue(0, 0x90, 0, 40 + k, 100);
    s.Pull(1);
    ASSERT_EQ(e.CountSoundingZones(), 18);
    s.synth.AdjustVoiceLimit(1);
    EXPECT_EQ(e.GetVoiceLimit(), 19);
    // From 19 the steps go to 17 and then to 15, which the floor raises to 16. The ceiling, 48, is
    // checked at the end with a request for 100.
    s.synth.AdjustVoiceLimit(-2);
    s.synth.AdjustVoiceLimit(-2);
    EXPECT_EQ(e.GetVoiceLimit(), 16);
    // Lowering it steals down to the limit.
    EXPECT_EQ(e.CountSoundingZones(), 16);
    e.SetVoiceLimit(100);
    EXPECT_EQ(e.GetVoiceLimit(), 48);
}

TEST(SoundFontSynth, UnloadingASlotEndsTheNotesStillPlayingFromItsSamples)
{
    // Channel 0 plays from slot 5, then moves to slot 0: no channel uses
    // slot 5 any more, but its note still sounds from slot 5's samples, so
    // the unloading ends that note (and only that one) at once.
    PullSynth s(SynthBank());
    auto spare = BankFile(SynthBank(), "left behind.sf2");
    ASSERT_EQ(s.synth.LoadBank(5, *spare), 0);
    ASSERT_TRUE(s.Engine().ProgramChange(0, 0, 5, 0));
    s.Queue(0, 0x90, 0, 60, 100);
    s.Queue(0, 0x90, 1, 64, 100);
    s.Pull(5);
    // Changing the channel's preset does not touch a note already playing; both voices are still
    // active after it.
    ASSERT_TRUE(s.Engine().ProgramChange(0, 0, 0, 0));
    ASSERT_EQ(s.ActiveVoices(), 2);
    EXPECT_TRUE(s.synth.UnloadBank(5));
    // No block is pulled between the unloading and this check, so the voice must be gone when
    // UnloadBank returns, not at a later zero crossing.
    EXPECT_EQ(s.VoiceOf(0, 60), nullptr);
    EXPECT_NE(s.VoiceOf(1, 64), nullptr);
    s.left.clear();
    s.Pull(5);
    EXPECT_GT(Peak(s.left), 0.03);
}

TEST(SoundFontSynth, BankLoadsAnswerMissingFailedOrLoadedAndTheSamePathIsReadOnce)
{
    PullSynth s(SynthBank());
    zaLib::zaFile missing("/nonexistent folder/never written.sf2");
    EXPECT_EQ(s.synth.LoadBank(1, missing), 1);
    // A folder exists as a path but cannot be read as a file, and gets the same answer as a
    // missing one.
    zaLib::zaFile folder("/tmp");
    EXPECT_EQ(s.synth.LoadBank(1, folder), 1);
    auto junk = std::make_unique<zaLib::zaMemFile>("junk.sf2");
    junk->Create();
    junk->Write("not a bank at all", 17);
    junk->Close();
    EXPECT_EQ(s.synth.LoadBank(1, *junk), 2);
    // The file itself is good here; slots 129 and -1 are refused, with the same answer as a bank
    // that cannot be parsed.
    EXPECT_EQ(s.synth.LoadBank(129, *s.file), 2);
    EXPECT_EQ(s.synth.LoadBank(-1, *s.file), 2);
    auto good = BankFile(SynthBank(), "good.sf2");
    EXPECT_EQ(s.synth.LoadBank(1, *good), 0);
    std::string name;
    EXPECT_TRUE(s.synth.GetBankName(1, name));
    EXPECT_EQ(name, "Cambrel Sine");
    // Same path again: not read (the file's new bytes are not taken).
    good->Create();
    // Were the path read again, these four bytes would fail to parse and answer 2, as the junk
    // file did. The answer 0 and the preset name show that the first reading is still in use.
    good->Write("gone", 4);
    good->Close();
    EXPECT_EQ(s.synth.LoadBank(1, *good), 0);
    EXPECT_TRUE(s.synth.GetPresetName(1, 128, 56, name));
    EXPECT_EQ(name, "Sine Brush Kit");
    // A synthesiser that was never initialised has no engine, so there is nowhere to load to or
    // unload from.
    SoundFontSynth none(nullptr);
    EXPECT_EQ(none.LoadBank(0, *good), 2);
    EXPECT_FALSE(none.UnloadBank(0));
}

TEST(SoundFontSynth, ABlockLongerThanTheBusesRendersAsTheSmallBlocksDo)
{
    PullSynth small(SynthBank());
    PullSynth large(SynthBank());
    // A block of 4410 frames fits the buses in one pass, while 44100 frames exceed them almost ten
    // times over and have to be rendered in pieces.
    EXPECT_EQ(large.Engine().GetBusLength(), 4418);
    for (PullSynth* s : {&small, &large}) {
        s->Queue(0, 0x90, 0, 60, 100);
        s->Queue(0, 0x90, 0, 67, 90);
    }
    small.Pull(10, 4410);
    large.Pull(1, 44100);
    ASSERT_EQ(small.left.size(), large.left.size());
    // The envelopes step once a chunk, so the attacks differ; once both
    // notes sustain the sound is the same.
    double worst = 0.0;
    // Comparing starts at 200 ms, past the 0.1 s attack. The peak check afterwards keeps two
    // silent outputs from passing.
    for (size_t i = 8820; i < small.left.size(); ++i)
        worst = std::max(worst, double(std::fabs(small.left[i] - large.left[i])));
    EXPECT_LT(worst, 0.02);
    EXPECT_GT(Peak(large.left, 40000), 0.03);
}

TEST(SoundFontSynth, WithoutAnEngineNothingRendersAndEnableNeedsAnOutput)
{
    SoundFontSynth s(nullptr);
    EXPECT_EQ(s.GetEngine(), nullptr);
    AudioBufferSet block(441, 2, kRate);
    block.validFrames = 441;
    // A marker value in the block shows that Render leaves the buffer as it was and does not clear
    // it.
    block.GetChannel(0)[0] = 0.25f;
    s.Render(block);
    EXPECT_EQ(block.GetChannel(0)[0], 0.25f);
    EXPECT_FALSE(s.Enable(true));
    EXPECT_TRUE(s.QueueMessage(0, 0x90, 0, 60, 100));
}

TEST(SoundFontSynth, QueueZevEventQueuesAProgramChangesBankAndSlotBeforeTheProgram)
{
    PullSynth s(SynthBank());
    auto spare = BankFile(SynthBank(), "slot two.sf2");
    ASSERT_EQ(s.synth.LoadBank(2, *spare), 0);
    // The checks below show the order of the arguments: time 30, channel 3, program 1, bank 0,
    // slot 2.
    const zaLib::ProgramChangeEvent change(30, 3, 1, 0, 2);
    zaLib::ZevTempoState tempo;
    // A missing synthesiser or event answers -1 and queues nothing; otherwise the answer is the
    // event's time.
    EXPECT_EQ(zaLib::QueueZevEvent(nullptr, nullptr, &change, tempo), -1);
    EXPECT_EQ(zaLib::QueueZevEvent(&s.synth, nullptr, nullptr, tempo), -1);
    EXPECT_EQ(s.synth.GetQueuedCount(), 0u);
    EXPECT_EQ(zaLib::QueueZevEvent(&s.synth, nullptr, &change, tempo), 30);
    // Five messages make one controller pair for the bank, one for the slot and the program
    // change. They share the time 30, so the queue's order is what puts both selections in place
    // before the program.
    EXPECT_EQ(s.synth.GetQueuedCount(), 5u);
    s.Pull(2);  // not yet due at 20 ms
    EXPECT_EQ(s.synth.GetQueuedCount(), 5u);
    EXPECT_EQ(s.synth.GetSlotSelection(3), 255);
    s.Pull(2);
    EXPECT_EQ(s.synth.GetQueuedCount(), 0u);
    EXPECT_EQ(s.synth.GetSlotSelection(3), 2);
    EXPECT_EQ(s.synth.GetBankSelection(3), 0);
    EXPECT_EQ(s.Engine().GetChannel(3).slot, 2);
    EXPECT_EQ(s.Engine().GetChannel(3).program, 1);
}

TEST(SoundFontSynth, BankChangesWhileAnotherThreadRendersWaitForItsBlocks)
{
    // The render thread pulls blocks with notes sounding from slot 1 while
    // this thread loads, unloads and reloads it: each change waits for the
    // block being rendered, so no voice reads a slot's freed samples.
    PullSynth s(SynthBank());
    auto other = BankFile(SynthBank(), "changing.sf2");
    ASSERT_EQ(s.synth.LoadBank(1, *other), 0);
    // MSB 122 makes the LSB a slot, so the program change that follows puts channel 0 on slot 1.
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 0, 0, 122));
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xB0, 0, 32, 1));
    s.synth.DispatchMessage(SoundFontSynth::Pack(0xC0, 0, 0, 0));
    ASSERT_EQ(s.Engine().GetChannel(0).slot, 1);
    std::atomic<int32_t> rendered{0};
    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        AudioBufferSet block(kBlock, 2, kRate);
        // The count ends the loop even if the stop flag is never seen, and keeps the stamps, at
        // most about ten million, well within 32 bits.
        for (int32_t b = 0; b < 1000000 && !stop; ++b) {
            block.timeStamp = b * 10;
            block.validFrames = kBlock;
            s.synth.Render(block);
            rendered = b + 1;
        }
    });
    // Waiting for the first block makes sure that the changes below meet a thread that is already
    // rendering.
    while (rendered == 0)
        std::this_thread::yield();
    for (int32_t i = 0; i < 200; ++i) {
        // Stamp 0 is already past, so the note starts with the next block, and the unloading may
        // find it queued, starting or sounding.
        s.Queue(0, 0x90, 0, 50 + i % 30, 100);
        ASSERT_TRUE(s.synth.UnloadBank(1));
        ASSERT_EQ(s.synth.LoadBank(1, *other), 0);
        s.Queue(0, 0x90, 0, 50 + i % 30, 100);
    }
    stop = true;
    // The engine's counts are read after the join, when no other thread is changing them.
    renderer.join();
    EXPECT_GT(rendered.load(), 1);
    EXPECT_LE(s.Engine().CountSoundingZones(), s.Engine().GetVoiceLimit());
}

}  // namespace test_sound_font_synth
