// The second time-domain tracker, the analyser a new recogniser starts on,
// fed tones the test writes through the wave-file input on a clock of the
// test's own: a note comes one window late with the earlier window's time,
// always after a bend for its starting cents, and ends after two windows
// without pitch.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/pitch_rec_wave_in2.h"
#include "auvex/sound_in_file.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/worker_thread.h"
#include "zalib/za_file.h"

namespace test_pitch_rec_wave_in2 {

namespace fs = std::filesystem;

constexpr float kRate = 44100.0f;
constexpr int64_t kStart = 1000;

// Time stands at the start; the reading never waits.
class StillClock : public zaLib::SoundInFileClock {
public:
    // With the clock held at 1000, a stamp later than that can come only from the position reached
    // in the file, which makes the times in the tests repeatable.
    int64_t NowMs() override { return kStart; }
    // Answers at once instead of sleeping, so the reading is not paced, yet a stop request still
    // gets through to the worker.
    bool WaitForStop(zaLib::WorkerThread& worker, int32_t) override { return worker.IsStopRequested(); }
};

struct Message {
    int32_t time, status, data1, data2;
};

std::vector<Message> Recognise(const std::string& name, const std::vector<float>& samples, bool bendFlag)
{
    const std::string path = (fs::current_path() / name).string();
    {
        // The inner block ends the writer's objects before the same path is opened again for the
        // input.
        zaLib::zaFile file(path.c_str());
        zaLib::AudioFile audio(file);
        EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 1, kRate, 0x1002));
        AudioBufferSet set(int32_t(samples.size()), 1, kRate);
        for (size_t i = 0; i < samples.size(); ++i)
            set.GetChannel(0)[int32_t(i)] = samples[i];
        set.validFrames = int32_t(samples.size());
        EXPECT_EQ(audio.WriteFrames(set, -1), int32_t(samples.size()));
        EXPECT_TRUE(audio.Close());
    }
    zaLib::zaFile file(path.c_str());
    zaLib::SoundInFile input(nullptr, file);
    StillClock clock;
    input.SetClock(&clock);
    EXPECT_TRUE(input.SelectDevice(zaLib::CharString(zaLib::SoundInFile::kNonRealTimeName)));
    std::vector<Message> got;
    {
        // The host holds a pointer to the input, so its block closes while the input is still
        // alive. The messages are gathered in a vector outside the block and outlast it.
        PitchRecHost host(&input);
        EXPECT_TRUE(host.Initialize(kRate));
        host.SelectMethod(PitchRecMethods::kWaveIn2);
        InstrumentRecord record;
        EXPECT_TRUE(PitchRecInstruments::BuildInstrumentRecord(5, record));
        host.SetInstrument(&record);
        // The cast gives null when the selected method made an analyser of another class.
        // EXPECT_NE only records that, so the test for null below is still needed.
        auto* tracker = dynamic_cast<zaLib::PitchRecWaveIn2*>(host.GetAnalyser());
        EXPECT_NE(tracker, nullptr);
        if (tracker) {
            EXPECT_EQ(tracker->GetWindowLength(), 2048);
        }
        host.SetPitchBendFlag(bendFlag);
        // The host is enabled before the input starts, so that the first window is heard; the
        // first note's stamp depends on it.
        EXPECT_TRUE(host.SetEnabled(true));
        EXPECT_TRUE(input.Start());
        EXPECT_TRUE(input.WaitForEnd(20000));
        int32_t time = 0, channel = 0, status = 0, data1 = 0, data2 = 0;
        // Popping begins only once the whole file has been read, so the first refusal means that
        // no more messages are due, not that the reader is behind.
        while (host.PopMessage(time, channel, status, data1, data2)) {
            EXPECT_EQ(channel, PitchRecHost::kAnalyserChannel);
            got.push_back({time, status, data1, data2});
        }
    }
    return got;
}

std::vector<float> Tones(const std::vector<std::pair<double, int32_t>>& parts)
{
    std::vector<float> samples;
    for (const auto& [hz, frames] : parts)
        for (int32_t i = 0; i < frames; ++i)
            samples.push_back(hz > 0.0 ? 0.5f * float(std::sin(2.0 * 3.14159265358979323846 * hz * i / kRate)) : 0.0f);
    return samples;
}

TEST(PitchRecWaveIn2, NoteComesOneWindowLateWithTheEarlierStampAfterItsBend)
{
    // The silence of 12 x 512 = 6144 samples is three window lengths of 2048, enough for the two
    // windows without pitch that end the note.
    const std::vector<Message> got = Recognise("prec2_tone.wav", Tones({{440.0, 20 * 512}, {0.0, 12 * 512}}), false);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].status, 0xE0);  // even with the bend flag off
    EXPECT_LE(std::abs((got[0].data2 << 7 | got[0].data1) - 8192), 4);
    EXPECT_EQ(got[1].status, 0x90);
    EXPECT_EQ(got[1].data1, 69);
    EXPECT_NEAR(got[1].data2, 64, 1);
    // Reported by the second window, stamped with the first one's time.
    EXPECT_EQ(got[1].time, kStart);
    EXPECT_EQ(got[0].time, got[1].time);
    EXPECT_EQ(got.back().status, 0x80);
    EXPECT_EQ(got.back().data1, 69);
    EXPECT_GT(got.back().time, got[1].time);
}

TEST(PitchRecWaveIn2, EveryNewNoteIsPrecededByABend)
{
    // The silence between the tones ends note 69 before 523.25 Hz, note 72, begins, so the second
    // tone counts as a new note and must bring a bend of its own.
    const std::vector<Message> got =
        Recognise("prec2_two_notes.wav", Tones({{440.0, 24 * 512}, {0.0, 12 * 512}, {523.2511, 24 * 512}, {0.0, 12 * 512}}),
                  false);
    int32_t notes = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].status != 0x90)
            continue;
        ++notes;
        // The index is unsigned: without this stop, a note in first place would make i - 1 wrap
        // round to a huge index.
        ASSERT_GE(i, 1u);
        EXPECT_EQ(got[i - 1].status, 0xE0) << "note " << got[i].data1;
    }
    // Without a count the loop would also pass when no note came at all.
    EXPECT_EQ(notes, 2);
    std::vector<int32_t> onNotes;
    for (const Message& m : got)
        if (m.status == 0x90)
            onNotes.push_back(m.data1);
    EXPECT_EQ(onNotes, (std::vector<int32_t>{69, 72}));
}

}  // namespace test_pitch_rec_wave_in2
