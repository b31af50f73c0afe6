// The virtual-instrument host's playback events and the pan of an audio
// source applied to a block of audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/blank_instrument_host.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/pan_behavior.h"
#include "zalib/audio_buffer_set.h"

namespace host_events_and_pan_test {

// Writes down each event in the order it arrives. Sync and end answer with 7 and 3, which differ
// from each other and from the 0 given without a host, so a forwarded answer can be recognised.
class RecordingHost : public BlankInstrumentHost {
public:
    bool CheckDocumentChanged() override
    {
        heard += "check ";
        return false;
    }
    int32_t SyncWithDocument() override
    {
        heard += "sync ";
        return 7;
    }
    void OnPlaybackPrepare() override { heard += "prepare "; }
    void OnPlaybackStart() override { heard += "start "; }
    int32_t OnPlaybackEnd() override
    {
        heard += "end";
        return 3;
    }
    std::string heard;
};

TEST(HostPlaybackEvents, WithoutAHostEventsDoNothingAndAnswerZero)
{
    // The host pointer is global, so this also requires that no earlier test left a host
    // registered.
    ASSERT_EQ(GetVirtualInstrumentHost(), nullptr);
    HostCheckDocumentChanged();
    HostOnPlaybackPrepare();
    HostOnPlaybackStart();
    EXPECT_EQ(HostSyncWithDocument(), 0);
    EXPECT_EQ(HostOnPlaybackEnd(), 0);
}

TEST(HostPlaybackEvents, AHostRegistersItselfHearsEveryEventAndLeavesWhenDestroyed)
{
    {
        // Construction alone registers the host. The enclosing block ends its life before the
        // checks below, which expect the pointer to be cleared.
        RecordingHost host;
        EXPECT_EQ(GetVirtualInstrumentHost(), &host);
        HostCheckDocumentChanged();
        EXPECT_EQ(HostSyncWithDocument(), 7);
        HostOnPlaybackPrepare();
        HostOnPlaybackStart();
        EXPECT_EQ(HostOnPlaybackEnd(), 3);
        EXPECT_EQ(host.heard, "check sync prepare start end");
    }
    EXPECT_EQ(GetVirtualInstrumentHost(), nullptr);
    EXPECT_EQ(HostOnPlaybackEnd(), 0);
}

// A block whose channels hold the given samples (as many frames as the
// longest channel; shorter channels keep their own length).
AudioBufferSet Block(const std::vector<std::vector<float>>& channels)
{
    size_t frames = 0;
    for (const auto& c : channels)
        frames = std::max(frames, c.size());
    AudioBufferSet block(int32_t(frames), int32_t(channels.size()));
    // Emptying the channel first drops the samples it was created with, so a shorter channel ends
    // up with its own length and not the block's.
    for (size_t c = 0; c < channels.size(); ++c)
        block.GetChannel(int32_t(c)).Resize(0).Resize(int32_t(channels[c].size()), channels[c].data());
    block.validFrames = int32_t(frames);
    return block;
}

// Copies as many samples as the channel itself holds, regardless of the block's validFrames.
std::vector<float> Samples(const AudioBufferSet& block, int32_t channel)
{
    const SampleBuffer& samples = block.GetChannel(channel);
    return std::vector<float>(samples.GetData(), samples.GetData() + samples.GetCount());
}

// Builds a new block on each call, so a second call can serve as the untouched reference.
AudioBufferSet PanPair()
{
    return Block({{0.4f, -0.2f}, {0.2f, 0.6f}});
}

TEST(PanBehavior, EachLawTurnsAHalfRightPanIntoItsGains)
{
    // With a pan of 0.5 each law halves the left: 0.4 becomes 0.2. The right stays at 0.2 when
    // attenuating, gets 0.2 + 0.5 * 0.4 = 0.4 with crossfeed, and 0.2 * 1.5 = 0.3 with the boost.
    const struct {
        int32_t law;
        std::vector<float> left;
        std::vector<float> right;
    } cases[] = {
        // The far side turned down, the near side untouched.
        {kPanLawAttenuate, {0.2f, -0.1f}, {0.2f, 0.6f}},
        // Half of the left moves into the right.
        {kPanLawCrossfeed, {0.2f, -0.1f}, {0.4f, 0.5f}},
        // Balance with the near side boosted.
        {kPanLawBalanceBoost, {0.2f, -0.1f}, {0.3f, 0.9f}},
    };
    for (const auto& c : cases) {
        PanBehavior pan(0.5f);
        // The law is set after the pan, so the gains have to be worked out again here for the pan
        // already given.
        pan.SetPanLaw(c.law);
        AudioBufferSet channels = PanPair();
        pan.Apply(channels);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(channels.GetChannel(0)[i], c.left[size_t(i)]) << "law " << c.law << " left " << i;
            EXPECT_FLOAT_EQ(channels.GetChannel(1)[i], c.right[size_t(i)]) << "law " << c.law << " right " << i;
        }
    }
}

TEST(PanBehavior, ALeftPanWithCrossfeedMovesTheRightIntoTheLeft)
{
    PanBehavior pan(-0.5f);
    pan.SetPanLaw(kPanLawCrossfeed);
    // The levels share out 1 between the sides: a pan of -0.5 gives 0.75 and 0.25.
    EXPECT_FLOAT_EQ(pan.leftLevel, 0.75f);
    EXPECT_FLOAT_EQ(pan.rightLevel, 0.25f);
    AudioBufferSet channels = PanPair();
    pan.Apply(channels);
    // Half of the right is added to the left, and the right keeps the other half, so 0.6 becomes
    // 0.3.
    EXPECT_FLOAT_EQ(channels.GetChannel(0)[0], 0.4f + 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(channels.GetChannel(1)[1], 0.3f);
}

TEST(PanBehavior, CentredTinyAndMonoPansLeaveTheSamplesAlone)
{
    PanBehavior tiny(1e-8f);
    EXPECT_FALSE(tiny.IsActive());
    AudioBufferSet channels = PanPair();
    tiny.Apply(channels);
    // Exact comparison is right here, since an inactive pan must not touch the samples at all.
    EXPECT_EQ(Samples(channels, 0), Samples(PanPair(), 0));
    EXPECT_EQ(Samples(channels, 1), Samples(PanPair(), 1));

    PanBehavior half(0.5f);
    // Panning needs a pair of channels; a single one passes through even with an active pan.
    AudioBufferSet mono = Block({{0.4f, -0.2f}});
    half.Apply(mono);
    EXPECT_EQ(Samples(mono, 0), (std::vector<float>{0.4f, -0.2f}));
}

TEST(PanBehavior, ChangesWithinTheFloatStepAreIgnored)
{
    PanBehavior pan(0.25f);
    pan.SetPan(0.25f + 5e-8f);
    EXPECT_FLOAT_EQ(pan.GetPan(), 0.25f);
    pan.SetPan(0.75f);
    EXPECT_FLOAT_EQ(pan.GetPan(), 0.75f);
    // An accepted change also renews the gains: 1 - 0.75 leaves 0.25 of the left.
    EXPECT_FLOAT_EQ(pan.leftToLeft, 0.25f);
}

TEST(PanBehavior, ChannelsOfDifferentLengthsMixOnlyWhereBothHaveSamples)
{
    PanBehavior pan(0.5f);
    pan.SetPanLaw(kPanLawCrossfeed);
    // Frame 0 exists in both channels and mixes to 0.2 + 0.5 * 0.4 = 0.4. The right's later frames
    // have no left sample to add, so 0.8 stays, and the left is still halved over its own single
    // frame.
    AudioBufferSet channels = Block({{0.4f}, {0.2f, 0.6f, 0.8f}});
    pan.Apply(channels);
    EXPECT_FLOAT_EQ(channels.GetChannel(1)[0], 0.4f);
    EXPECT_FLOAT_EQ(channels.GetChannel(1)[2], 0.8f);
    EXPECT_FLOAT_EQ(channels.GetChannel(0)[0], 0.2f);
}

}  // namespace host_events_and_pan_test
