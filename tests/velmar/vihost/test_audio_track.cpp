// An audio track of clips: where each clip sounds in the blocks, its range
// in the file, mute and solo of its staff, volumes, pan, the preroll and the
// overviews the page drawer reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmar/playback/play_state.h"
#include "velmar/util/temp_folder.h"
#include "velmar/measuredraw/audio_engine.h"
#include "velmar/vihost/audio_file_schema.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_audio_track {

using Clip = AudioFileSchema::AudioFileClip;

// The play state with `rows` audio rows, every one playing, none soloed.
void PlayRows(int32_t rows)
{
    // The play state is shared by the whole program, so both lists are emptied first. Otherwise
    // the rows of successive tests would pile up and a staff number would find another test's row.
    PlayState& state = GetPlayState();
    state.specIndex.SetCount(0);
    state.audioSpecs.SetCount(0);
    for (int32_t i = 0; i < rows; ++i) {
        SC_AudioPlaySpec spec;
        PLAY_SPEC_INDEX index;
        index.kind = kPlaySpecAudioSlot;
        // The index entry stores where its specification landed in audioSpecs. The two lists have
        // to be filled together for a row to find its own mute and solo flags.
        index.element = state.audioSpecs.Add(spec);
        state.specIndex.Add(index);
    }
    state.soloCount = 0;
}

// Every test gets four playing rows, enough for the staff numbers 0 to 3 used below, and leaves
// the shared play state without rows.
class AudioTrack : public TempFolderTest {
protected:
    AudioTrack() : TempFolderTest("audio_track") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        PlayRows(4);
    }
    void TearDown() override
    {
        PlayRows(0);
        TempFolderTest::TearDown();
    }
    // A 16-bit WAVE file whose frame i holds f(i) in every channel.
    zaLib::zaFile Wave(const std::string& name, int32_t frames, float (*f)(int32_t), int32_t channels = 1)
    {
        const std::string path = WinPath(name);
        zaLib::AudioFile file{zaLib::zaFile(path.c_str())};
        // The 2 in the format flags is the number of bytes in a sample. An EXPECT is used because
        // an ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(file.Create(zaLib::AUDIOFILE_WAVE, channels, 44100.0f, zaLib::SAMPLE_LITTLE_ENDIAN | 2));
        AudioBufferSet block(frames, channels);
        block.validFrames = frames;
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < frames; ++i)
                block.Channel(c)[i] = f(i);
        EXPECT_EQ(file.WriteFrames(block, frames), frames);
        // The file is closed before its path is handed out, since the track opens it anew for
        // reading.
        EXPECT_TRUE(file.Close());
        return zaLib::zaFile(path.c_str());
    }
    static float Half(int32_t) { return 0.5f; }
    // A stereo block of 512 zeros.
    static AudioBufferSet Zeros(int32_t frames = 512)
    {
        // Tests take any nonzero sample as sound from a clip, so they depend on a new block being
        // silent.
        AudioBufferSet block(frames, 2);
        block.validFrames = frames;
        return block;
    }
    // The first and last frame of channel 0 that are not silent; -1 when none is.
    static std::pair<int32_t, int32_t> Sounding(const AudioBufferSet& block)
    {
        // Only the outer edges are found; a silent gap between them goes unnoticed. A block that
        // is silent up to frame 487 and sounds to its end gives {488, 511}.
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = 0; i < block.validFrames; ++i)
            if (block.Channel(0)[i] != 0.0f) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return {first, last};
    }
};

TEST_F(AudioTrack, AClipSoundsFromItsStartFrameOnward)
{
    AudioFileSchema track(44100.0f);
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClipRange(1, Wave("half.wav", 6000, Half), 1000, 0, 5000, 0, true), kClipAdded);
    track.SetPosition(0);
    // The second block covers frames 512 to 1023 of the track, so a clip starting at 1000 begins
    // at 1000 - 512 = 488 and sounds for 24 frames there. The two blocks after it are full.
    const std::pair<int32_t, int32_t> expected[] = {{-1, -1}, {488, 511}, {0, 511}, {0, 511}};
    for (const auto& want : expected) {
        AudioBufferSet block = Zeros();
        track.Render(block);
        EXPECT_EQ(Sounding(block), want);
        if (want.first >= 0) {
            // The file has one channel, so sound in channel 1 shows that a mono clip reaches both
            // sides.
            EXPECT_NEAR(block.Channel(1)[511], 0.5f, 1e-3f);
        }
    }
    EXPECT_EQ(track.ClipAt(0)->state, Clip::kPlaying);
    // The remaining count goes down by the frames that sounded, not by whole blocks: 5000 - 24 -
    // 512 - 512 = 3952.
    EXPECT_EQ(track.ClipAt(0)->remaining, 5000u - 24u - 512u - 512u);
}

TEST_F(AudioTrack, APositionPastTheClipLeavesItDone)
{
    AudioFileSchema track(44100.0f);
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClipRange(1, Wave("half.wav", 6000, Half), 1000, 0, 5000, 0, true), kClipAdded);
    // The clip covers frames 1000 to 5999. Its state is settled by SetPosition already, before any
    // block is rendered.
    track.SetPosition(7000);
    EXPECT_EQ(track.ClipAt(0)->state, Clip::kDone);
    AudioBufferSet block = Zeros();
    track.Render(block);
    EXPECT_EQ(Sounding(block).first, -1);
}

TEST_F(AudioTrack, ARangeIsClampedToTheFile)
{
    const zaLib::zaFile file = Wave("thousand.wav", 1000, Half);
    // 900 + 500 runs past the 1000 frames, so the length shrinks to 100. An offset beyond the end
    // gives an empty range at 0, and such a clip is still added. The total stays that of the whole
    // file.
    struct Case {
        uint32_t offset, length, wantOffset, wantLength;
    } cases[] = {{900, 500, 900, 100}, {1200, 10, 0, 0}, {100, 200, 100, 200}};
    for (const Case& c : cases) {
        AudioFileSchema track(44100.0f);
        ASSERT_EQ(track.AddClipRange(7, file, 0, c.offset, c.length, 0, true), kClipAdded);
        EXPECT_EQ(track.ClipAt(0)->offset, c.wantOffset) << c.offset;
        EXPECT_EQ(track.ClipAt(0)->length, c.wantLength) << c.offset;
        EXPECT_EQ(track.ClipAt(0)->total, 1000u);
    }
}

TEST_F(AudioTrack, EightBitAndUnreadableFilesAreRefused)
{
    // A WAVE of 8-bit samples, byte by byte: 4 frames of mono at 44100 Hz.
    const uint8_t eightBit[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x44, 0xAC, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 4, 0,
                                0, 0, 128, 160, 128, 96};
    // The length is passed explicitly because the bytes contain zeros, at which a string built
    // from the pointer alone would end.
    WriteFile("eight.wav", std::string(reinterpret_cast<const char*>(eightBit), sizeof eightBit));
    WriteFile("notes.txt", "These are not samples.\n");
    AudioFileSchema track(44100.0f);
    // A readable wave with 8-bit samples has its own answer, while a text file and a missing file
    // share one. None of the three may leave a clip behind.
    EXPECT_EQ(track.AddClip(1, zaLib::zaFile(WinPath("eight.wav").c_str()), 0, 0, true), kClipEightBit);
    EXPECT_EQ(track.AddClip(2, zaLib::zaFile(WinPath("notes.txt").c_str()), 0, 0, true), kClipUnreadable);
    EXPECT_EQ(track.AddClip(3, zaLib::zaFile(WinPath("missing.wav").c_str()), 0, 0, true), kClipUnreadable);
    EXPECT_EQ(track.GetClipCount(), 0);
}

TEST_F(AudioTrack, AClipOfAnUnsoloedStaffIsSilentButAdvances)
{
    AudioFileSchema track(44100.0f);
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClip(1, Wave("half.wav", 2000, Half), 0, 1, true), kClipAdded);
    // The clip belongs to staff 1 and the solo to staff 0. The flag and soloCount are separate
    // fields, so the test sets both by hand.
    GetPlayState().AudioSpecAt(0).solo = 1;
    GetPlayState().soloCount = 1;
    // The peaks are shared variables. Starting them at 0.7 proves that rendering a silenced clip
    // brings them down to 0 and doesn't leave the meter standing.
    clipPeakLeft = clipPeakRight = 0.7f;
    track.SetPosition(0);
    AudioBufferSet block = Zeros();
    track.Render(block);
    EXPECT_EQ(Sounding(block).first, -1);
    EXPECT_FLOAT_EQ(track.GetClipPeak(0), 0.0f);
    EXPECT_FLOAT_EQ(track.GetClipPeak(1), 0.0f);
    // The clip moves on by a whole block while silent, so it comes back at the right place when
    // its staff is heard again, as the second block does.
    EXPECT_EQ(track.ClipAt(0)->position, 512u);
    EXPECT_EQ(track.ClipAt(0)->remaining, 2000u - 512u);

    GetPlayState().AudioSpecAt(1).solo = 1;
    AudioBufferSet heard = Zeros();
    track.Render(heard);
    EXPECT_EQ(Sounding(heard), std::make_pair(0, 511));
    EXPECT_NEAR(track.GetClipPeak(0), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(track.GetClipPeak(2), 0.0f);
}

TEST_F(AudioTrack, AStaffsVolumeIsCubedAndReachesEveryClipOfThatStaff)
{
    const zaLib::zaFile file = Wave("half.wav", 1000, Half);
    AudioFileSchema track(44100.0f);
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClip(1, file, 0, 3, true), kClipAdded);
    ASSERT_EQ(track.AddClip(2, file, 0, 2, true), kClipAdded);
    ASSERT_EQ(track.AddClip(3, file, 0, 3, true), kClipAdded);
    // The answer is 3 although two clips change, so it must not be taken for the number of clips
    // reached.
    EXPECT_EQ(track.SetStaffVolume(3, 0.5f), 3);
    EXPECT_FLOAT_EQ(track.ClipAt(0)->GetGain(), 0.125f);
    EXPECT_FLOAT_EQ(track.ClipAt(1)->GetGain(), 1.0f);
    EXPECT_FLOAT_EQ(track.ClipAt(2)->GetGain(), 0.125f);
    // An id that no clip has answers -1, for volume and pan alike. FindClip turns an id into a
    // place in the list, which shifts when a clip is removed.
    EXPECT_EQ(track.SetClipVolume(9, 0.5f), -1);
    EXPECT_EQ(track.SetClipPan(9, 0.5f), -1);
    EXPECT_EQ(track.FindClip(2), 1);
    EXPECT_FALSE(track.RemoveClip(9));
    EXPECT_TRUE(track.RemoveClip(2));
    EXPECT_EQ(track.GetClipCount(), 2);
    track.SetPosition(0);
    AudioBufferSet block = Zeros();
    track.Render(block);
    // Two clips remain, each adding 0.5 * 0.125, so the sum is 0.125. The removed clip at full
    // gain would have added another 0.5.
    EXPECT_NEAR(block.Channel(0)[0], 2 * 0.5f * 0.125f, 1e-3f);
}

TEST_F(AudioTrack, ThePrerollKeepsTheFirstBlocksSilent)
{
    AudioFileSchema track(44100.0f);
    track.SetEnabled(true);
    ASSERT_EQ(track.AddClip(1, Wave("half.wav", 2000, Half), 0, 0, true), kClipAdded);
    // The first block uses up 512 of the 600 silent frames and leaves 88. The second is silent for
    // those 88 and then plays 512 - 88 = 424 frames, while the clip waits at position 0 until
    // then.
    track.SetPreroll(600);
    track.SetPosition(0);
    AudioBufferSet first = Zeros();
    track.Render(first);
    EXPECT_EQ(Sounding(first).first, -1);
    EXPECT_EQ(track.GetRemainingPreroll(), 88u);
    EXPECT_EQ(track.ClipAt(0)->position, 0u);
    AudioBufferSet second = Zeros();
    track.Render(second);
    EXPECT_EQ(Sounding(second), std::make_pair(88, 511));
    EXPECT_EQ(track.ClipAt(0)->position, 424u);
}

TEST_F(AudioTrack, ADisabledTrackAddsNothing)
{
    // SetEnabled is left out on purpose, since a new track is disabled. Unlike a clip silenced by
    // solo, a clip of a disabled track doesn't advance.
    AudioFileSchema track(44100.0f);
    ASSERT_EQ(track.AddClip(1, Wave("half.wav", 2000, Half), 0, 0, true), kClipAdded);
    track.SetPosition(0);
    AudioBufferSet block = Zeros();
    track.Render(block);
    EXPECT_EQ(Sounding(block).first, -1);
    EXPECT_EQ(track.ClipAt(0)->position, 0u);
}

TEST_F(AudioTrack, AClipWithNothingLeftMixesNothingAndKeepsThePeaks)
{
    AudioFileSchema track(44100.0f);
    ASSERT_EQ(track.AddClip(1, Wave("half.wav", 100, Half), 0, 0, true), kClipAdded);
    Clip& clip = *track.ClipAt(0);
    clipPeakLeft = 0.3f;
    clipPeakRight = 0.4f;
    AudioBufferSet block = Zeros();
    // MixInto is called on the clip directly, without the track's Render. With nothing to mix it
    // must return before it touches the shared peaks.
    EXPECT_EQ(clip.MixInto(block, 0, 0), 0u);
    EXPECT_FLOAT_EQ(clipPeakLeft, 0.3f);
    EXPECT_FLOAT_EQ(clipPeakRight, 0.4f);
}

float Ramp(int32_t i)
{
    // Rises from -0.25 by 0.0005 a frame and repeats after 1000 frames, so within this file each
    // value tells its frame.
    return float(i % 1000) / 2000.0f - 0.25f;
}

TEST_F(AudioTrack, AnOverviewPointCoversAWindowAroundItsPlace)
{
    AudioFileSchema track(44100.0f);
    ASSERT_EQ(track.AddClip(5, Wave("ramp.wav", 1000, Ramp, 2), 0, 0, true), kClipAdded);
    EXPECT_EQ(track.GetClipOverviewChannels(5), 2);
    EXPECT_EQ(track.GetClipOverviewChannels(6), -1);
    SampleBuffer points;
    SampleBuffer minima;
    SampleBuffer maxima;
    points.Resize(10);
    minima.Resize(10);
    maxima.Resize(10);
    // No argument gives the number of points; the buffers are sized to ten entries beforehand.
    track.GetClipOverview(5, points, minima, maxima, 1, 0, 1000);
    // Point 0 covers frames 0-9, point 1 frames 50-59.
    EXPECT_NEAR(minima[0], Ramp(0), 1e-3f);
    // This maximum is itself negative, about -0.2455, so a search that began at 0 would fail here.
    // The tolerance of 0.001 is worth two frames of the ramp.
    EXPECT_NEAR(maxima[0], Ramp(9), 1e-3f);
    EXPECT_NEAR(minima[1], Ramp(50), 1e-3f);
    EXPECT_NEAR(maxima[1], Ramp(59), 1e-3f);
    // The point holds the largest magnitude of its window without the sign: the sample is -0.25
    // and the value 0.25.
    EXPECT_NEAR(points[0], 0.25f, 1e-3f);

    // The page drawer reads the same overview through the host's track.
    SetHostAudioTrack(&track);
    AudioEngine* view = GetAudioEngineState();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetChannelCount(5), 2);
    SampleBuffer peaks, troughs, levels;
    // This range is given in milliseconds: 1000 * 1000 / 44100 is 22 in whole numbers. The three
    // buffers arrive empty and are sized by the call.
    EXPECT_TRUE(view->GetPeakBuffers(5, 0, 0, 1000 * 1000 / 44100, 10, &peaks, &troughs, &levels));
    EXPECT_EQ(peaks.GetCount(), 10);
    // The file has channels 0 and 1, so channel 2 is refused.
    EXPECT_FALSE(view->GetPeakBuffers(5, 2, 0, 10, 10, &peaks, &troughs, &levels));
    // The track is local to this test, so the host must let go of it before the scope ends, or it
    // would keep a dangling pointer. Without a host track there is no view either.
    SetHostAudioTrack(nullptr);
    EXPECT_EQ(GetAudioEngineState(), nullptr);
}

TEST(VolumeOfASource, TheGainIsTheProductOfTheCubes)
{
    // 0.5 cubed is 0.125 and 2 cubed is 8, with a product of exactly 1. The volume counts as
    // inactive by that product, although neither factor is 1.
    VolumeBehavior volume(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(volume.GetGain(), 1.0f);
    EXPECT_FALSE(volume.IsVolumeActive());
    volume.SetVolume2(1.0f);
    EXPECT_FLOAT_EQ(volume.GetGain(), 0.125f);
    // GetVolume gives back the value as it was set; only the gain holds the cube.
    EXPECT_FLOAT_EQ(volume.GetVolume(), 0.5f);
    AudioBufferSet block(2, 1);
    block.Channel(0)[0] = 0.8f;
    volume.Apply(block);
    // 0.8 * 0.125 = 0.1: the samples are scaled in place by the gain, not by the plain volume.
    EXPECT_FLOAT_EQ(block.Channel(0)[0], 0.1f);
}

}  // namespace test_audio_track
