// End to end: a sine bank and a C major scale written as files, the MIDI
// file read into tracks and queued on the synthesiser through its tempo
// map, rendered in pull mode at 44100 Hz into scale.wav, and measured as a
// listener would: each note's pitch by zero crossings, its onset against
// the tempo map, and the release tail after the last note-off.
#include <string>

#include <gtest/gtest.h>

#include "scale_song.h"
#include "synth_test_support.h"

namespace test_synth_scale_end_to_end {

using namespace scale_song;
using synth_test::Cents;
using synth_test::KeyHz;
using synth_test::Peak;
using synth_test::ZeroCrossingHz;

// Attack 0.1 s (-3986 timecents), sustain 60 cB down, release 0.5 s.
sound_font_builder::Bank ScaleBank()
{
    return sound_font_builder::SineBank({{34, -3986}, {37, 60}, {38, -1200}});
}

TEST(SynthScaleEndToEnd, TheScaleSoundsInTuneOnTimeAndItsTailEndsHalfASecondAfterTheLastNoteOff)
{
    zaLib::zaFile bankFile(WorkPath("scale-sine.sf2").c_str());
    ASSERT_TRUE(bankFile.Create());
    sound_font_builder::WriteBank(bankFile, ScaleBank());
    bankFile.Close();
    zaLib::zaFile midiFile(WorkPath("scale.mid").c_str());
    WriteMidiFile(midiFile);

    SoundFontSynth synth(nullptr);
    ASSERT_TRUE(synth.Initialise(kRate, &bankFile));
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    const int32_t lastMs = QueueMidiFile(midiFile, synth, tracks);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(lastMs, int32_t(std::llround(ReleaseMs(kNotes - 1))));
    const Render render = Pull(synth, lastMs + 1500);
    const Render back = WriteAndReadBack(render, WorkPath("scale.wav"));
    ASSERT_EQ(back.left.size(), render.left.size());

    for (int32_t i = 0; i < kNotes; ++i) {
        // The onset: the first sample above a whisper near the expected one.
        const size_t expected = Frame(OnsetMs(i));
        const size_t before = expected >= 441 ? expected - 441 : 0;
        size_t onset = before;
        while (onset < back.left.size() && std::fabs(back.left[onset]) < 0.002f)
            ++onset;
        EXPECT_NEAR(double(onset), double(expected), kRate / 1000.0) << "note " << i;
        if (i > 0) {
            EXPECT_EQ(Peak(back.left, before, expected - 44), 0.0) << "note " << i;
        }
        // The pitch, over the held part after the attack.
        const double hz = ZeroCrossingHz(back.left, Frame(OnsetMs(i) + 150.0), Frame(ReleaseMs(i) - 10.0));
        EXPECT_NEAR(Cents(hz, KeyHz(kKeys[i])), 0.0, 2.0) << "note " << i << ": " << hz << " Hz";
        EXPECT_GT(Peak(back.left, Frame(OnsetMs(i) + 150.0), Frame(ReleaseMs(i))), 0.015) << "note " << i;
    }
    // The tail: still there a third of a second after the last note-off
    // (in the float render: it is far below the file's 16 bits by then),
    // gone from just after half a second.
    const double off = ReleaseMs(kNotes - 1);
    EXPECT_GT(Peak(back.left, Frame(off + 50.0), Frame(off + 150.0)), 0.004);
    EXPECT_GT(Peak(render.left, Frame(off + 300.0), Frame(off + 400.0)), 0.0);
    EXPECT_EQ(Peak(render.left, Frame(off + 550.0)), 0.0);
    EXPECT_EQ(Peak(render.right, Frame(off + 550.0)), 0.0);
    // Both channels carry the centred note alike.
    EXPECT_EQ(render.left, render.right);
}

}  // namespace test_synth_scale_end_to_end
