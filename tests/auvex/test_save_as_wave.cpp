// Rendering a MIDI file to an audio file: the pieces of the render (ports
// by device name, the merged event order, events at their exact frames and
// the release tail) on the engine, and AUVEX_SaveAsWave through Auvex.so
// with its Save dialog scripted: the dialog's texts, its place on the work
// area, the format buttons, cancels, refusals, and the scale it renders
// into render.wav and render.mp3 in the test's folder, read back as a
// listener would.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/auvex_api.h"
#include "auvex/midi_render.h"
#include "auvex/sound_font_synth.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "scale_song.h"
#include "support/file_size_limit.h"
#include "support/sound_font_builder.h"
#include "support/wave_reading.h"
#include "synth_test_support.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_save_as_wave {

namespace fs = std::filesystem;
using scale_song::kKeys;
using scale_song::kNotes;

constexpr int32_t kRate = 44100;

std::string TestName()
{
    // There is a current test only while one runs, so this must not be called from static
    // initialisers. The name keeps the files of different tests apart.
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// ---- The render on the engine -------------------------------------------------

std::vector<std::unique_ptr<zaLib::ZevTrack>> TracksNamed(const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    for (size_t i = 0; i < names.size(); ++i) {
        // Each track is numbered with its place in the list, which lets events refer to their
        // track by index.
        tracks.push_back(std::make_unique<zaLib::ZevTrack>(int32_t(i)));
        tracks.back()->deviceName = names[i];
    }
    return tracks;
}

TEST(MidiRender, TracksShareThePortOfTheirDeviceNameInTheOrderNamesAreMet)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<int32_t> ports;
    };
    // An empty device name counts as a name like any other: in the second case it takes port 0,
    // Keys port 1 and Horns port 2, and the later repeats go back to the port already given. No
    // tracks at all give no ports.
    const Case cases[] = {{{"Keys", "Keys", "Strings"}, {0, 0, 1}},
                          {{"", "Keys", "", "Keys", "Horns"}, {0, 1, 0, 1, 2}},
                          {{"", ""}, {0, 0}},
                          {{}, {}}};
    for (const Case& c : cases) {
        auto tracks = TracksNamed(c.names);
        // The expected number of ports is the number of different names, which the set finds by
        // dropping repeats.
        EXPECT_EQ(zaLib::AssignTrackPorts(tracks), int32_t(std::set<std::string>(c.names.begin(), c.names.end()).size()));
        for (size_t i = 0; i < tracks.size(); ++i)
            EXPECT_EQ(tracks[i]->port, c.ports[i]) << "track " << i;
    }
}

TEST(MidiRender, ATrackOnPortOnePlaysChannelsSixteenToThirtyOne)
{
    auto tracks = TracksNamed({"Keys", "Keys", "Strings"});
    zaLib::AssignTrackPorts(tracks);
    auto note = std::make_unique<zaLib::NoteEvent>();
    note->channel = 3;
    note->key = 60;
    note->velocity = 90;
    // outputIndex picks the track whose port counts. Track 2 is Strings on port 1, so channel 3
    // becomes 1 x 16 + 3 = 19; with index 1 the same note goes through Keys on port 0 and stays on
    // channel 3.
    note->outputIndex = 2;
    zaLib::ZevTempoState tempo;
    zaLib::ZevMessage messages[zaLib::kZevMaxMessages];
    int32_t count = 0;
    zaLib::ZevEventMessages(&tracks, *note, tempo, messages, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(messages[0].channel, 16 + 3);
    note->outputIndex = 1;
    zaLib::ZevEventMessages(&tracks, *note, tempo, messages, count);
    EXPECT_EQ(messages[0].channel, 3);
}

TEST(MidiRender, MergedEventsKeepTimeOrderWithEarlierTracksFirstAndReportEachTrack)
{
    auto tracks = TracksNamed({"", "", ""});
    const int32_t times[3][3] = {{0, 20, 20}, {10, 20, 40}, {0, 5, 20}};
    for (int32_t t = 0; t < 3; ++t) {
        for (int32_t e = 0; e < 3; ++e) {
            auto event = std::make_unique<zaLib::ControllerEvent>();
            event->time = times[t][e];
            // The controller number tells where an event came from: 21 is the second event of
            // track 2. At time 20 four events meet, and they must come out as 1, 2, 11, 22: by
            // track, and within a track in the order they were added.
            event->controller = 10 * t + e;
            tracks[size_t(t)]->AddEvent(std::move(event));
        }
    }
    std::vector<const zaLib::ZevEvent*> merged;
    std::vector<int32_t> progress;
    EXPECT_TRUE(zaLib::MergeTrackEvents(tracks, merged, [&](int32_t k, int32_t n) {
        // The callback gets the number of tracks already done, 0, 1 and 2 out of 3. In whole
        // numbers that gives 15, 15 + 5 / 3 = 16 and 15 + 10 / 3 = 18.
        progress.push_back(15 + 5 * k / n);
        return true;
    }));
    std::vector<int32_t> order;
    for (const zaLib::ZevEvent* event : merged)
        order.push_back(static_cast<const zaLib::ControllerEvent*>(event)->controller);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 20, 21, 10, 1, 2, 11, 22, 12}));
    EXPECT_EQ(progress, (std::vector<int32_t>{15, 16, 18}));
    // A refusal after the first track stops the merge.
    EXPECT_FALSE(zaLib::MergeTrackEvents(tracks, merged, [](int32_t, int32_t) { return false; }));
}

TEST(MidiRender, PiecesAreWholeMillisecondsOfAtMost1024FramesTruncated)
{
    // 1024 frames at 44100 are 23.2 ms, cut to 23, and 23 ms are 1014.3 frames, cut to 1014, so
    // going there and back loses frames. A rate of zero or below gives 0 instead of a division by
    // zero or a negative length.
    EXPECT_EQ(zaLib::FramesToMsTruncated(1024, 44100), 23);
    EXPECT_EQ(zaLib::MsToFramesTruncated(23, 44100), 1014);
    EXPECT_EQ(zaLib::MsToFramesTruncated(21, 44100), 926);
    EXPECT_EQ(zaLib::FramesToMsTruncated(1024, 48000), 21);
    EXPECT_EQ(zaLib::FramesToMsTruncated(1024, 0), 0);
    EXPECT_EQ(zaLib::MsToFramesTruncated(23, -5), 0);
}

// Ticks a quarter of the hand-made tracks: without a tempo event a quarter
// is half a second, so 480 ticks are 22050 frames.
constexpr int32_t kResolution = 480;

// The render of a list of events into a WAVE file of the test's folder.
struct EngineRender {
    zaLib::MidiRenderResult result;
    zaLib::MidiRenderCounts counts;
    std::vector<int32_t> percents;
    uint32_t fileFrames = 0;
};

// The default for cancelAt lies above any percentage, so a render runs to its end unless a test
// asks for less.
EngineRender RenderEvents(std::vector<std::unique_ptr<zaLib::ZevTrack>>& tracks, int32_t cancelAt = 1000)
{
    EngineRender r;
    SoundFontSynth synth(nullptr);
    EXPECT_TRUE(synth.Initialise(float(kRate), nullptr));
    std::vector<const zaLib::ZevEvent*> merged;
    // The merged list holds plain pointers to events the tracks own, so the tracks must stay alive
    // and unchanged until the render is done.
    zaLib::MergeTrackEvents(tracks, merged, nullptr);
    const std::string path = scale_song::WorkPath("midi_render_" + TestName() + ".wav");
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, float(kRate), 0x1002));
    r.result = zaLib::RenderMergedEvents(synth, tracks, merged, audio, kRate, kResolution, [&](int32_t percent) {
        // The percentage is noted before it is judged, so the value that caused a cancel is the
        // last one in the list.
        r.percents.push_back(percent);
        return percent < cancelAt;
    }, &r.counts);
    EXPECT_TRUE(audio.Close());
    // The file is opened again and its own frame count read, so the counts the render reports can
    // be held against what was really stored.
    EXPECT_TRUE(audio.OpenRead());
    r.fileFrames = audio.GetFrameCount();
    audio.Close();
    audio.Delete();
    return r;
}

TEST(MidiRender, OneEventAtTimeZeroGivesExactlyFourSecondsInBlocksOf1024Frames)
{
    auto tracks = TracksNamed({""});
    auto note = std::make_unique<zaLib::NoteEvent>();
    note->key = 60;
    note->velocity = 100;
    tracks[0]->AddEvent(std::move(note));
    const EngineRender r = RenderEvents(tracks);
    EXPECT_EQ(r.result, zaLib::MidiRenderResult::kDone);
    // Four seconds are 176400 frames: 172 blocks of 1024 make 176128, and a last short one brings
    // the other 272.
    EXPECT_EQ(r.counts.pieces, 173);
    EXPECT_EQ(r.counts.renderedMs, 4000);
    EXPECT_EQ(r.counts.frames, 4 * kRate);
    EXPECT_EQ(r.fileFrames, uint32_t(4 * kRate));
    EXPECT_EQ(r.percents, (std::vector<int32_t>{100}));
}

TEST(MidiRender, ProgressRisesWithTheEventsAndItsRefusalCancels)
{
    auto tracks = TracksNamed({""});
    for (int32_t i = 0; i < 8; ++i) {
        auto event = std::make_unique<zaLib::ControllerEvent>();
        // 192 of 480 ticks are 0.4 of a quarter, so 8820 frames. The last of the eight events
        // falls at 7 x 8820 = 61740 frames, and the tail is added from there.
        event->time = 192 * i;  // a fifth of a second at half a second a quarter
        event->controller = 7;
        event->value = 100;
        tracks[0]->AddEvent(std::move(event));
    }
    const EngineRender all = RenderEvents(tracks);
    EXPECT_EQ(all.result, zaLib::MidiRenderResult::kDone);
    // Rendering takes the share from 20 to 100 percent. With eight events each adds 10, and the
    // first report comes after the first event, at 30.
    EXPECT_EQ(all.percents, (std::vector<int32_t>{30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(all.counts.frames, 7 * kRate / 5 + 4 * kRate);
    const EngineRender stopped = RenderEvents(tracks, 50);
    EXPECT_EQ(stopped.result, zaLib::MidiRenderResult::kCancelled);
    EXPECT_EQ(stopped.percents.back(), 50);
    // Cancelled after the third event, the audio up to it written.
    EXPECT_EQ(stopped.counts.frames, 2 * kRate / 5);
}

TEST(MidiRender, NoEventsWriteNothing)
{
    auto tracks = TracksNamed({"", ""});
    const EngineRender r = RenderEvents(tracks);
    EXPECT_EQ(r.result, zaLib::MidiRenderResult::kDone);
    // The tail hangs on the last event: with none there is nothing to follow, so neither a piece
    // nor a progress report is made.
    EXPECT_EQ(r.counts.pieces, 0);
    EXPECT_EQ(r.fileFrames, 0u);
    EXPECT_TRUE(r.percents.empty());
}

// ---- AUVEX_SaveAsWave through the library ----------------------------------------

template <typename Proc>
Proc Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct Library {
    // The other members are bound from this handle while the struct is being built, so it has to
    // be declared before them.
    HMODULE module = LoadLibraryA("Auvex.dll");
    AUVEX_SaveAsWaveProc saveAsWave = Bind<AUVEX_SaveAsWaveProc>(module, "AUVEX_SaveAsWave");
    AUVEX_RenderMidiFileProc renderMidiFile = Bind<AUVEX_RenderMidiFileProc>(module, "AUVEX_RenderMidiFile");
    decltype(&AUVEX_SetDebugLevel) debug = Bind<decltype(&AUVEX_SetDebugLevel)>(module, "AUVEX_SetDebugLevel");
};

Library& Auvex()
{
    static Library library;
    return library;
}

// Attack 10 ms, held at full level, released in 0.5 s: steady tones whose
// pitch a listener can count.
sound_font_builder::Bank RenderBank()
{
    // The two times are in timecents, 2^(value / 1200) seconds: -7973 gives about 0.01 s and -1200
    // gives 0.5 s. The 0 between them is the drop from full level while the note is held.
    return sound_font_builder::SineBank({{34, -7973}, {37, 0}, {38, -1200}});
}

struct SaveAsWaveTest : testing::Test {
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null pointer.
        ASSERT_NE(Auvex().module, nullptr);
        ASSERT_NE(Auvex().saveAsWave, nullptr);
        Auvex().debug(0);
        folder = fs::current_path() / ("save_as_wave_" + TestName());
        // The folder is emptied before a test, not after it. Leftovers of an earlier run cannot
        // upset the listing of files, and the renders stay there to be heard afterwards.
        fs::remove_all(folder);
        fs::create_directories(folder);
        bank = (folder / "render-sine.sf2").string();
        zaLib::zaFile bankFile(bank.c_str());
        ASSERT_TRUE(bankFile.Create());
        sound_font_builder::WriteBank(bankFile, RenderBank());
        // Closed here because the library opens the bank by its path.
        bankFile.Close();
        midi = (folder / "song.mid").string();
        zaLib::zaFile midiFile(midi.c_str());
        scale_song::WriteMidiFile(midiFile);
        // The script and the log outlive a single test. Without clearing them, an unused answer
        // would reach the next dialog and the counts of dialogs would not start at zero.
        StvClearOpenFileScript();
        StvClearOpenFileLog();
    }
    void TearDown() override
    {
        StvClearOpenFileScript();
        // A test may have given the observer the address of one of its local variables, which is
        // gone by now, so the observer must be removed before another render reports progress.
        StvSetProgressObserver(nullptr, nullptr);
        StvSetMonitorLayout(nullptr, nullptr);
        Auvex().debug(1);
    }

    // The MIDI file becomes one track holding only its end.
    void WriteEndOfTrackOnly()
    {
        zaLib::zaFile ending(midi.c_str());
        ASSERT_TRUE(ending.Create());
        {
            zaLib::ChunkFile chunks(ending);
            // The header data say format 1, one track and 0x01E0 = 480 ticks a quarter. The track
            // below holds a delta time of 0 and the end-of-track event FF 2F 00.
            scale_song::Chunk(chunks, "MThd", {0, 1, 0, 1, 1, 0xE0});
            scale_song::Chunk(chunks, "MTrk", {0, 0xFF, 0x2F, 0});
        }
        // The ChunkFile works on this file, so its block has to end before the file is closed.
        ending.Close();
    }
    int32_t Save(int32_t rate = kRate) { return Auvex().saveAsWave(midi.c_str(), midi.c_str(), bank.c_str(), rate); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    StvOpenFileRecord LastDialog() const
    {
        StvOpenFileRecord record{};
        // The newest entry is the last one, so this must follow a Save that got as far as its
        // dialog.
        EXPECT_TRUE(StvGetOpenFileLog(StvOpenFileLogCount() - 1, &record));
        return record;
    }
    std::vector<std::string> FilesBesideTheInputs() const
    {
        std::vector<std::string> names;
        // The order of a directory listing is not defined; the comparisons hold because they
        // expect one name at most. Partial files left by a render would be listed too.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "song.mid" && name != "render-sine.sf2")
                names.push_back(name);
        }
        return names;
    }

    fs::path folder;
    std::string bank;
    std::string midi;
};

TEST_F(SaveAsWaveTest, AMissingMidiFileOrBankIsRefusedBeforeAnyDialog)
{
    const std::string none = Path("missing.mid");
    // Only the first path is missing while the second exists, which shows that the first is the
    // one that must open.
    EXPECT_EQ(Auvex().saveAsWave(none.c_str(), midi.c_str(), bank.c_str(), kRate), AUVEX_CANNOT_OPEN_MIDIFILE);
    EXPECT_EQ(Auvex().saveAsWave(nullptr, midi.c_str(), bank.c_str(), kRate), AUVEX_CANNOT_OPEN_MIDIFILE);
    const std::string noBank = Path("missing.sf2");
    EXPECT_EQ(Auvex().saveAsWave(midi.c_str(), midi.c_str(), noBank.c_str(), kRate), AUVEX_CANNOT_OPEN_SNDFONT);
    // A folder is not a bank.
    EXPECT_EQ(Auvex().saveAsWave(midi.c_str(), midi.c_str(), folder.string().c_str(), kRate),
              AUVEX_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(StvOpenFileLogCount(), 0);
}

TEST_F(SaveAsWaveTest, TheSaveDialogAsksWithTheLibrarysTextsAndItsCancelLeavesNoFile)
{
    // A null answer scripts the dialog's Cancel.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_EQ(Save(), AUVEX_CANCEL);
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    const StvOpenFileRecord record = LastDialog();
    EXPECT_TRUE(record.save);
    EXPECT_TRUE(record.hooked);
    EXPECT_FALSE(record.chosen);
    EXPECT_STREQ(record.title, "Save As Audio File");
    // The suggestion is the MIDI file's name with its extension changed, song.mid to song.wav, and
    // the dialog starts in that file's folder.
    EXPECT_STREQ(record.startFile, "song.wav");
    EXPECT_EQ(std::string(record.initialDir), folder.string());
    EXPECT_STREQ(record.filter, "Audio files (*.wav, *.mp3)|*.WAV;*.MP3|All files (*.*)|*.*");
    EXPECT_EQ(record.filterIndex, 1u);
    EXPECT_STREQ(record.defExt, "wav");
    const DWORD flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK |
                        OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER |
                        OFN_ENABLESIZING;
    // The whole word is compared, so a flag too many fails as well as one missing. The hook and
    // the template are what allow the dialog its extra format buttons.
    EXPECT_EQ(record.flags, flags);
    EXPECT_EQ(record.maxFile, 260u);
    EXPECT_TRUE(FilesBesideTheInputs().empty());
}

TEST_F(SaveAsWaveTest, TheSaveDialogIsCentredOnItsMonitorsWorkAreaAndKeptInside)
{
    struct Case {
        RECT work;
    };
    // The first area starts away from the monitor's corner, so centring on the monitor would show.
    // The second stops 40 pixels short of the bottom. The third is only 200 by 100 and tests a
    // dialog larger than its area.
    const Case cases[] = {{{100, 50, 1380, 850}}, {{0, 0, 1920, 1040}}, {{300, 200, 500, 300}}};
    for (const Case& c : cases) {
        const RECT monitor{0, 0, 1920, 1080};
        StvSetMonitorLayout(&monitor, &c.work);
        StvPushOpenFileAnswer(nullptr);
        EXPECT_EQ(Save(), AUVEX_CANCEL);
        const RECT r = LastDialog().dialogRect;
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        // A rectangle that was never filled in has no width, and the positions worked out from it
        // would mean nothing.
        ASSERT_GT(width, 0);
        const int workWidth = c.work.right - c.work.left;
        const int workHeight = c.work.bottom - c.work.top;
        // Too big for the area: its left and top edges.
        const int x = width > workWidth ? c.work.left : c.work.left + (workWidth - width) / 2;
        const int y = height > workHeight ? c.work.top : c.work.top + (workHeight - height) / 2;
        EXPECT_EQ(r.left, x) << c.work.left;
        EXPECT_EQ(r.top, y) << c.work.top;
    }
}

// The tone's frequency between two frames by its upward passes through a
// band of a quarter of the peak around zero, so that a coder's noise at the
// crossings is not counted as crossings of its own.
double BandCrossingHz(const std::vector<float>& v, size_t from, size_t to)
{
    // Cut to the samples there are, so a render that came out short is not read past its end.
    to = std::min(to, v.size());
    const double band = 0.25 * synth_test::Peak(v, from, to);
    double first = -1.0, last = -1.0;
    int32_t passes = 0;
    bool below = false;
    for (size_t i = from; i < to; ++i) {
        if (v[i] < -band)
            below = true;
        // A pass counts only after the signal has been below the lower edge. Small ripples around
        // zero never reach that edge, so they cannot arm the counter again.
        if (below && v[i] > band) {
            below = false;
            last = double(i);
            if (first < 0.0)
                first = last;
            ++passes;
        }
    }
    // The passes enclose one period fewer than their number: 45 passes over 4410 samples are 44
    // periods, so 44 x 44100 / 4410 = 440 Hz. A single pass encloses no period and gives 0.
    return passes > 1 ? double(passes - 1) * kRate / (last - first) : 0.0;
}

// The scale as the renders should hold it: each note's pitch over its held
// part, and the frame count up to the last event's frame and the tail.
void ExpectTheScale(const std::vector<float>& left, double toleranceCents)
{
    for (int32_t i = 0; i < kNotes; ++i) {
        // Measuring starts 60 ms after the onset and stops 20 ms before the release, which keeps
        // the 10 ms attack and the fading end out of the count.
        const double hz = BandCrossingHz(left, scale_song::Frame(scale_song::OnsetMs(i) + 60.0),
                                         scale_song::Frame(scale_song::ReleaseMs(i) - 20.0));
        EXPECT_NEAR(synth_test::Cents(hz, synth_test::KeyHz(kKeys[i])), 0.0, toleranceCents)
            << "note " << i << ": " << hz << " Hz";
    }
}

uint32_t ExpectedFrames()
{
    // The release of the last note is rounded to its nearest frame, and the tail adds 4 x 44100 =
    // 176400 frames.
    return uint32_t(std::llround(scale_song::ReleaseMs(kNotes - 1) * kRate / 1000.0)) + 4 * kRate;
}

std::vector<float> ReadLeft(zaLib::AudioFile& audio)
{
    std::vector<float> left;
    AudioBufferSet block(0, 2, float(kRate));
    // Zero at the end of the file and a negative answer both end the loop. The data pointer is
    // asked for after each read, since the block starts with no frames and is filled by the
    // reading.
    for (int32_t got; (got = audio.ReadFrames(block, 4096)) > 0;)
        left.insert(left.end(), block.GetChannel(0).GetData(), block.GetChannel(0).GetData() + got);
    return left;
}

TEST_F(SaveAsWaveTest, TheScaleRendersIntoAWaveFileThatSoundsInTune)
{
    StvPushOpenFileAnswer("render.wav");
    EXPECT_EQ(Save(), AUVEX_SUCCESS);
    EXPECT_TRUE(LastDialog().chosen);
    const std::string path = Path("render.wav");
    ASSERT_TRUE(fs::exists(path));
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetSampleRate(), float(kRate));
    EXPECT_EQ(audio.GetFormatFlags(), 0x1002u);
    EXPECT_EQ(audio.GetFrameCount(), ExpectedFrames());
    const std::vector<float> left = ReadLeft(audio);
    audio.Close();
    EXPECT_EQ(left.size(), size_t(ExpectedFrames()));
    ExpectTheScale(left, 3.0);
    // The release tail dies away within the four seconds after the last note.
    EXPECT_LT(synth_test::Peak(left, left.size() - 4410, left.size()), 0.01);
    EXPECT_EQ(FilesBesideTheInputs(), std::vector<std::string>{"render.wav"});
}

TEST_F(SaveAsWaveTest, TheMp3ButtonRenamesTheFileAndRendersAnMp3)
{
    // Scripted steps are played in the order they are pushed, so the button is pressed before the
    // suggested name is accepted.
    StvPushFileDialogClick(1003);
    StvPushFileDialogKeepName();
    EXPECT_EQ(Save(), AUVEX_SUCCESS);
    EXPECT_STREQ(LastDialog().defExt, "mp3");
    // The button made the suggested name an MP3 file's.
    const std::string renamed = Path("song.mp3");
    ASSERT_TRUE(fs::exists(renamed));
    fs::rename(renamed, Path("render.mp3"));
    zaLib::zaFile file(Path("render.mp3").c_str());
    zaLib::AudioFile audio(file);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_MPEG);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    const std::vector<float> left = ReadLeft(audio);
    audio.Close();
    // The coder pads the start and the end by less than a few frames of 1152.
    EXPECT_NEAR(double(left.size()), double(ExpectedFrames()), 4 * 1152.0);
    ExpectTheScale(left, 5.0);
}

TEST_F(SaveAsWaveTest, AnMp3ChosenUnderAWaveNameIsStillAnMp3AndTheWaveButtonTurnsBack)
{
    // The button and the typed extension disagree here, and the button decides what is written.
    StvPushFileDialogClick(1003);
    StvPushOpenFileAnswer("typed.wav");
    EXPECT_EQ(Save(), AUVEX_SUCCESS);
    std::vector<char> head;
    {
        std::ifstream in(Path("typed.wav"), std::ios::binary);
        head.assign(std::istreambuf_iterator<char>(in), {});
    }
    // An MPEG audio frame's sync from the first byte on, no RIFF header.
    ASSERT_GE(head.size(), 4u);
    // The sync is eleven set bits: the whole first byte and the top three bits of the second. A
    // WAVE file would begin with the letter R, 0x52.
    EXPECT_EQ(uint8_t(head[0]), 0xFF);
    EXPECT_EQ(uint8_t(head[1]) & 0xE0, 0xE0);
    // The reader knows MP3 files by their extension: under its own name it decodes.
    fs::rename(Path("typed.wav"), Path("typed.mp3"));
    zaLib::zaFile file(Path("typed.mp3").c_str());
    zaLib::AudioFile audio(file);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_MPEG);
    ExpectTheScale(ReadLeft(audio), 5.0);
    audio.Close();

    // MP3 and back to WAVE: the name and the default extension follow.
    StvPushFileDialogClick(1003);
    StvPushFileDialogClick(1002);
    StvPushFileDialogKeepName();
    EXPECT_EQ(Save(), AUVEX_SUCCESS);
    EXPECT_STREQ(LastDialog().defExt, "wav");
    zaLib::zaFile wave(Path("song.wav").c_str());
    zaLib::AudioFile back(wave);
    ASSERT_TRUE(back.OpenRead());
    EXPECT_EQ(back.GetKind(), zaLib::AUDIOFILE_WAVE);
}

// Presses the progress window's Cancel once the bar passes half way.
void CancelHalfWay(HWND bar, int position, void* pressed)
{
    // The bar goes on reporting after 50, so the flag limits this to one press.
    if (position >= 50 && !*static_cast<bool*>(pressed)) {
        *static_cast<bool*>(pressed) = true;
        // Posted, not sent: the press waits in the window's message queue like a real click and is
        // not handled inside the progress update that called this.
        PostMessageA(GetParent(bar), WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(SaveAsWaveTest, CancelWhileRenderingAnswersZeroAndLeavesNoFileButAnEarlierOneOfThatName)
{
    bool pressed = false;
    StvSetProgressObserver(CancelHalfWay, &pressed);
    StvPushOpenFileAnswer("cancelled.wav");
    EXPECT_EQ(Save(), AUVEX_CANCEL);
    // Shows that the answer came from this press half way through and not from an earlier way out,
    // such as a cancelled dialog.
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(FilesBesideTheInputs().empty());

    // A file already there under the chosen name is not lost to a cancel.
    { std::ofstream(Path("kept.wav")) << "earlier"; }
    // The observer still points at this flag; left set, it would not press Cancel in the second
    // render.
    pressed = false;
    StvPushOpenFileAnswer("kept.wav");
    EXPECT_EQ(Save(), AUVEX_CANCEL);
    EXPECT_EQ(FilesBesideTheInputs(), std::vector<std::string>{"kept.wav"});
    // The word "earlier" has seven bytes, so the size shows that the old contents were neither
    // replaced nor emptied.
    EXPECT_EQ(fs::file_size(Path("kept.wav")), 7u);
}

TEST_F(SaveAsWaveTest, AMidiFileWithoutEventsGivesAHeaderOnly)
{
    // No track at all, and a track chunk with nothing in it (not even its end).
    const std::vector<std::vector<std::vector<uint8_t>>> files = {{{0, 1, 0, 0, 1, 0xE0}},
                                                                  {{0, 1, 0, 1, 1, 0xE0}, {}}};
    for (size_t f = 0; f < files.size(); ++f) {
        zaLib::zaFile empty(midi.c_str());
        ASSERT_TRUE(empty.Create());
        {
            zaLib::ChunkFile chunks(empty);
            scale_song::Chunk(chunks, "MThd", files[f][0]);
            // Entry 0 is the header, so the tracks start at 1. The first file has no further entry
            // and therefore gets no MTrk chunk.
            for (size_t t = 1; t < files[f].size(); ++t)
                scale_song::Chunk(chunks, "MTrk", files[f][t]);
        }
        empty.Close();
        const std::string name = "empty" + std::to_string(f) + ".wav";
        StvPushOpenFileAnswer(name.c_str());
        EXPECT_EQ(Save(), AUVEX_SUCCESS);
        zaLib::zaFile file(Path(name).c_str());
        zaLib::AudioFile audio(file);
        ASSERT_TRUE(audio.OpenRead());
        EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
        // Without a single event there is no tail either, unlike a track that holds its
        // end-of-track event.
        EXPECT_EQ(audio.GetFrameCount(), 0u);
        audio.Close();
        // The RIFF, format and data chunk headers, no samples.
        EXPECT_LE(fs::file_size(Path(name)), 64u);
    }
}

TEST_F(SaveAsWaveTest, AnEndOfTrackAloneStillGetsTheFourSecondTail)
{
    WriteEndOfTrackOnly();
    StvPushOpenFileAnswer("tail.wav");
    EXPECT_EQ(Save(), AUVEX_SUCCESS);
    zaLib::zaFile file(Path("tail.wav").c_str());
    zaLib::AudioFile audio(file);
    ASSERT_TRUE(audio.OpenRead());
    // The end-of-track event at time zero counts as an event, so the tail follows it: 176400
    // frames of silence.
    EXPECT_EQ(audio.GetFrameCount(), uint32_t(4 * kRate));
}

using wave_reading::ReadWaveBytes;
using wave_reading::WaveBytes;

TEST_F(SaveAsWaveTest, AtFortyEightKilohertzFourSecondsOfTailAreWrittenAndTheAnswerIsSuccess)
{
    WriteEndOfTrackOnly();
    StvPushOpenFileAnswer("tail48.wav");
    EXPECT_EQ(Save(48000), AUVEX_SUCCESS);
    const WaveBytes w = ReadWaveBytes(Path("tail48.wav"));
    EXPECT_EQ(w.rate, 48000u);
    // Four seconds at 48000 are 192000 frames of two 16-bit samples, 768000 bytes. The file size
    // below adds 46 bytes of headers.
    EXPECT_EQ(w.data.size(), 192000u * 4);
    EXPECT_EQ(w.fileSize, 768046u);
}

// The scale rendered without a dialog at each rate the program's export
// offers: the file whole at that rate, its length the last event's frame
// and the tail, each note sounding where it is due.
TEST_F(SaveAsWaveTest, TheScaleRendersWithoutADialogAtEveryOfferedRate)
{
    ASSERT_NE(Auvex().renderMidiFile, nullptr);
    for (const int32_t rate : {22050, 32000, 44100, 48000, 88200, 96000}) {
        const std::string out = Path("scale_" + std::to_string(rate) + ".wav");
        EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), out.c_str(), bank.c_str(), rate, zaLib::AUDIOFILE_WAVE, 2,
                                         0x1002, 0),
                  AUVEX_SUCCESS)
            << rate;
        const WaveBytes w = ReadWaveBytes(out);
        EXPECT_EQ(w.rate, uint32_t(rate));
        EXPECT_EQ(w.channels, 2);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.whole) << rate;
        const size_t frames = w.Frames();
        // Worked out anew for each rate, because the last release falls on another frame each
        // time; the tail alone runs from 88200 frames at 22050 to 384000 at 96000.
        const size_t expected =
            size_t(std::llround(scale_song::ReleaseMs(kNotes - 1) * rate / 1000.0)) + size_t(4 * rate);
        EXPECT_EQ(frames, expected) << rate;
        auto left = [&](size_t frame) { return w.Sample(frame); };
        for (int32_t i = 0; i < kNotes; ++i) {
            const size_t onset = size_t(std::llround(scale_song::OnsetMs(i) * rate / 1000.0));
            int32_t before = 0, after = 0;
            // Looks at the 5 ms before the onset, 220 frames at 44100. The smaller of the two is
            // taken because an onset at frame 0 would otherwise wrap the unsigned start round.
            for (size_t f = onset - std::min<size_t>(onset, size_t(rate / 200)); f < onset; ++f)
                before = std::max(before, std::abs(int32_t(left(f))));
            // Listens from 20 to 100 ms after the onset, past the 10 ms attack.
            for (size_t f = onset + size_t(rate / 50); f < onset + size_t(rate / 10); ++f)
                after = std::max(after, std::abs(int32_t(left(f))));
            EXPECT_GT(after, 1200) << rate << " note " << i;
            if (i > 0) {  // the last note's release has died away
                // A note that began early would fill the stretch before its onset, so the quarter
                // limit checks the timing as well as the sound.
                EXPECT_LT(before, after / 4) << rate << " note " << i;
            }
        }
    }
}

TEST_F(SaveAsWaveTest, WithoutADialogAiffAndMp3AreWrittenAndFormsTheyCannotTakeAreRefused)
{
    const std::string aiff = Path("scale.aiff");
    EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), aiff.c_str(), bank.c_str(), kRate, zaLib::AUDIOFILE_AIFF, 2,
                                     0x1002, 0),
              AUVEX_SUCCESS);
    {
        zaLib::zaFile file(aiff.c_str());
        zaLib::AudioFile audio(file);
        ASSERT_TRUE(audio.OpenRead());
        EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_AIFF);
        EXPECT_EQ(audio.GetFrameCount(), ExpectedFrames());
    }
    const std::string mp3 = Path("scale.mp3");
    EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), mp3.c_str(), bank.c_str(), kRate, zaLib::AUDIOFILE_MPEG, 2,
                                     0x1002, 0),
              AUVEX_SUCCESS);
    {
        zaLib::zaFile file(mp3.c_str());
        zaLib::AudioFile audio(file);
        ASSERT_TRUE(audio.OpenRead());
        // The length is left unchecked here, as the coder's padding keeps it from being exact.
        EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_MPEG);
    }
    const std::string mono = Path("mono_float.wav");
    EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), mono.c_str(), bank.c_str(), kRate, zaLib::AUDIOFILE_WAVE, 1,
                                     0x1204, 0),
              AUVEX_SUCCESS);
    const WaveBytes w = ReadWaveBytes(mono);
    // Format tag 3 is IEEE float in a WAVE header. One channel of four-byte samples gives the four
    // bytes a frame expected below.
    EXPECT_EQ(w.tag, 3);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.data.size(), size_t(ExpectedFrames()) * 4);

    struct Refused {
        int32_t format, channels;
        uint32_t flags;
    };
    // Each entry differs in one point from a call that succeeds: the sample format for AIFF and
    // MP3, three channels, a raw file, and flags of 0x1003 in place of 0x1002.
    for (const Refused& r : {Refused{zaLib::AUDIOFILE_AIFF, 2, 0x1204}, Refused{zaLib::AUDIOFILE_MPEG, 2, 0x1204},
                             Refused{zaLib::AUDIOFILE_WAVE, 3, 0x1002}, Refused{zaLib::AUDIOFILE_RAW, 2, 0x1002},
                             Refused{zaLib::AUDIOFILE_WAVE, 2, 0x1003}}) {
        const std::string out = Path("refused.wav");
        EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), out.c_str(), bank.c_str(), kRate, r.format, r.channels,
                                         r.flags, 0),
                  AUVEX_CANNOT_CREATE_OUTPUTFILE)
            << r.format << " " << r.channels << " " << r.flags;
        // All five share one path, so a file left by any of them would be found here.
        EXPECT_FALSE(fs::exists(out));
    }
    const std::string none = Path("missing.mid");
    EXPECT_EQ(Auvex().renderMidiFile(none.c_str(), aiff.c_str(), bank.c_str(), kRate, zaLib::AUDIOFILE_WAVE, 2,
                                     0x1002, 0),
              AUVEX_CANNOT_OPEN_MIDIFILE);
}

// A disk that fills up part-way: every kind answers failure and leaves
// neither the file nor its part behind, and an earlier file of the name
// stays as it was.
TEST_F(SaveAsWaveTest, AWriteThatFailsPartWayIsAFailureAndLeavesTheEarlierFile)
{
    ASSERT_NE(Auvex().renderMidiFile, nullptr);
    for (const int32_t kind : {zaLib::AUDIOFILE_WAVE, zaLib::AUDIOFILE_AIFF, zaLib::AUDIOFILE_MPEG}) {
        // The name has no extension, so the kind can come only from the argument.
        const std::string out = Path("full_disk_" + std::to_string(kind));
        { std::ofstream(out) << "an earlier file"; }
        int32_t result = 0;
        {
            // The limit holds only inside this block, so the checks after it and the next round's
            // earlier file are not affected. For WAVE and AIFF the tail alone needs 705600 bytes,
            // so 20000 is reached while rendering.
            ScopedFileSizeLimit limit(20000);
            // If the limit did not take hold, the render would simply succeed and the test would
            // say nothing about failing writes.
            ASSERT_TRUE(limit.Active());
            result = Auvex().renderMidiFile(midi.c_str(), out.c_str(), bank.c_str(), kRate, kind, 2, 0x1002, 0);
        }
        EXPECT_EQ(result, AUVEX_CANNOT_CREATE_OUTPUTFILE) << kind;
        std::ifstream in(out);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "an earlier file") << kind;
        EXPECT_FALSE(fs::exists(out + ".part")) << kind;
    }
}

// A damaged file whose one delta time is days long would make a file past
// what 32-bit sizes hold: it is refused at once, with no file.
TEST_F(SaveAsWaveTest, AFileThatWouldPassTwoGigabytesIsRefusedBeforeItRenders)
{
    zaLib::zaFile damaged(midi.c_str());
    ASSERT_TRUE(damaged.Create());
    {
        zaLib::ChunkFile chunks(damaged);
        scale_song::Chunk(chunks, "MThd", {0, 1, 0, 1, 0, 24});
        // FF FF FF 7F is the longest delta time a MIDI file can state, 268435455 ticks. At 24
        // ticks a quarter and half a second a quarter that is about 5.6 million seconds, or 64
        // days, close to a million million bytes of 16-bit stereo.
        scale_song::Chunk(chunks, "MTrk", {0, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0, 0, 0xFF, 0x2F, 0});
    }
    damaged.Close();
    const std::string out = Path("days.wav");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Auvex().renderMidiFile(midi.c_str(), out.c_str(), bank.c_str(), kRate, zaLib::AUDIOFILE_WAVE, 2,
                                     0x1002, 0),
              AUVEX_CANNOT_CREATE_OUTPUTFILE);
    // Rendering such a length could not end within five seconds, so the time shows that the size
    // was worked out first.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".part"));
}

TEST_F(SaveAsWaveTest, ARateOfZeroOrBelowAndAFileThatIsNoMidiFileAreRefusedWithoutAFile)
{
    for (int32_t rate : {0, -44100}) {
        // A usable name is scripted, so the rate is the only thing left that can stop the save.
        StvPushOpenFileAnswer("no-rate.wav");
        EXPECT_EQ(Save(rate), AUVEX_CANNOT_INIT_SOFTSYNTH) << rate;
    }
    { std::ofstream(midi, std::ios::trunc) << "not a MIDI file at all"; }
    StvPushOpenFileAnswer("not-midi.wav");
    // The file is there and opens, so the answer must be that it cannot be read, not that it
    // cannot be opened.
    EXPECT_EQ(Save(), AUVEX_CANNOT_READ_MIDIFILE);
    // Looks back on all three refused saves at once: none may leave a file or a part of one.
    EXPECT_TRUE(FilesBesideTheInputs().empty());
}

}  // namespace test_save_as_wave
