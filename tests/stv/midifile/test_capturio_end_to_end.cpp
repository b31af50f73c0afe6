// Real-time transcription end to end: the real MIDI driver on a memory
// backend whose input port stands for a keyboard, the run's internal click
// at 60 beats a minute, a C major scale in quarters and then a chord held
// over a barline played on the keyboard while the test moves the driver's
// clock and steps the capture window's timer. After Stop the staff holds
// the quarters and the tied chord, the click went out through the driver,
// the page prints to a PDF that pdfinfo and pdftoppm read, and the score's
// MIDI export reads back in mido with the played notes.
#include "capturio_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "../pagetools/memory_keyboard.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/layout_update.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/records/tempo_records.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/timesig.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/layers.h"

namespace capturio_end_to_end_test {
namespace {

using namespace capturio_fixture;

constexpr LONGLONG kTicksPerMs = 10'000;
constexpr int32_t kClockBaseMs = 5'000'000;
constexpr uint8_t kScale[] = {60, 62, 64, 65, 67, 69, 71, 72};
constexpr uint8_t kChord[] = {60, 64, 67};

constexpr const char* kMidoScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        if m.type == 'note_on' and m.velocity > 0:
            print(t * 1024 // f.ticks_per_beat, m.note)
)";

class CapturioEndToEnd : public CapturioTest {
protected:
    void SetUp() override
    {
        CapturioTest::SetUp();
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        for (int16_t layer = 0; layer < 4; ++layer) {
            LayerPrefs prefs(layer);
            prefs.flag = 0x1000;  // the layer plays
            prefs.Save(layer);
        }
        // The notes play as written, as an imported score's do.
        uint8_t interpretation[kInterpretationSettingsBytes] = {};
        const int16_t style = kInterpretationStyleOff;
        std::memcpy(interpretation + kInterpretationStyleOffset, &style, sizeof style);
        SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, interpretation,
                           kInterpretationSettingsBytes, true);
        // Playback walks the score's reserved companion list.
        ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
        SetClock(0);
        ASSERT_TRUE(keyboard.Load());
        // Both staves play on one instrument on channel 1.
        InstPlayRecordExt instrument;
        instrument.Clear();
        instrument.record.channel = 0;
        instrument.SetName("Cambrel Piano");
        ASSERT_TRUE(instrument.Save(1));
        for (int16_t staff = 1; staff <= 2; ++staff) {
            SC_StaffPlaySpec play;
            play.ResetPlay();
            for (int16_t which = 0; which < kStaffSelectorCount; ++which)
                play.SetRouteId(which, 0);
            ASSERT_TRUE(play.Save(staff));
        }
        CaptureOptions& options = GetCaptureOptions();
        options.clickBeats = true;
        options.startMode = 3;
        options.useOwnTempo = true;
        options.clickTempo = 60;
    }
    void TearDown() override
    {
        if (GetCapturioRun().window)
            Stop();
        keyboard.Unload();
        StvClearTestClock();
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        CapturioTest::TearDown();
    }

    static void SetClock(int32_t ms) { StvSetTestClock(LONGLONG(kClockBaseMs + ms) * kTicksPerMs); }
    // The driver's clock at `ms` after the run's start: what is due goes
    // out, then the window's timer steps.
    static void At(int32_t ms)
    {
        SetClock(ms);
        StvRunDueTimerEvents();
        Tick();
    }
    static void Play(int32_t ms, uint8_t status, uint8_t key, uint8_t velocity)
    {
        SetClock(ms);
        StvRunDueTimerEvents();
        ASSERT_TRUE(MemoryKeyboard::Play(status, key, velocity));
        Tick();
    }

    // Note-ons on the first channel sent through the driver's output, by key.
    static std::multiset<int> SentNoteOns()
    {
        std::multiset<int> keys;
        StvMidiSentMessage sent{};
        for (int k = 0; StvMemoryMidiSent(k, &sent); ++k) {
            if (sent.length >= 3 && sent.bytes[0] == 0x90 && sent.bytes[2] > 0)
                keys.insert(sent.bytes[1]);
        }
        return keys;
    }
    // The score plays along: beats come from playback, not from the click.
    static void PlayAlong()
    {
        CaptureOptions& options = GetCaptureOptions();
        options.clickBeats = false;
        options.playStaves = true;
    }
    // One note a beat from `first` for `count` beats, each held 900 ms,
    // with the clock stepped every half beat.
    void PlayScale(int first, int count, const uint8_t* keys)
    {
        for (int b = first; b < first + count; ++b) {
            Play(b * 1000 + 10, 0x90, keys[b - first], 90);
            At(b * 1000 + 500);
            Play(b * 1000 + 900, 0x80, keys[b - first], 0);
        }
    }

    MemoryKeyboard keyboard;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(CapturioEndToEnd, AScaleAndATiedChordPlayedAgainstTheClickAreNotatedPrintedAndExported)
{
    ASSERT_TRUE(Start());
    StvMemoryMidiClearSent();
    At(0);  // the first step starts the run and schedules the click ahead
    ASSERT_TRUE(GetCapturioRun().started);
    for (int b = 0; b < 8; ++b) {
        Play(b * 1000 + 10, 0x90, kScale[b], 90);
        Play(b * 1000 + 900, 0x80, kScale[b], 0);
    }
    // The chord on beat 3 of measure 3, held to beat 2 of measure 4.
    for (uint8_t key : kChord)
        Play(10000 + 5, 0x90, key, 80);
    for (uint8_t key : kChord)
        Play(13990, 0x80, key, 0);
    At(15000);
    Stop();
    ASSERT_FALSE(GetCapturioRun().running);

    for (int16_t m = 1; m <= 2; ++m) {
        const std::vector<Written> notes = WrittenNotes(1, m);
        ASSERT_EQ(notes.size(), 4u) << "measure " << m;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(notes[size_t(i)], (Written{1024 * i, 1024 * (i + 1), kScale[(m - 1) * 4 + i], false, false}));
    }
    std::vector<Written> held;
    for (uint8_t key : kChord)
        held.push_back({2048, 4096, key, true, false});
    EXPECT_EQ(WrittenNotes(1, 3), held);
    held.clear();
    for (uint8_t key : kChord)
        held.push_back({0, 2048, key, false, true});
    EXPECT_EQ(WrittenNotes(1, 4), held);

    // The click sounded through the driver's output: key 37 on channel 10.
    int clicks = 0;
    StvMidiSentMessage sent{};
    for (int k = 0; StvMemoryMidiSent(k, &sent); ++k)
        clicks += sent.length >= 2 && sent.bytes[0] == 0x99 && sent.bytes[1] == 37 ? 1 : 0;
    EXPECT_GE(clicks, 14) << "a click on every beat that passed";

    keyboard.Unload();
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const std::string pdf = "capturio-page-1.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 1));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const std::string png = "capturio-page-1";
    std::remove((png + ".png").c_str());
    ASSERT_FALSE(CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' " + png + " && echo ok").empty());
    const PageImage page = ReadPngPage(png + ".png");
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> lineRows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_GE(staves.size(), 2u);
    EXPECT_GT(PageInkBetweenLines(page.width, staves[0], lineRows, dark),
              PageInkBetweenLines(page.width, staves[1], lineRows, dark) + 300)
        << "the recorded staff carries the notes";

    const std::string exported = "capturio-export.mid";
    std::remove(exported.c_str());
    ASSERT_EQ(ExportMidiFile(exported.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (CommandOutput(python + " -c 'import mido' 2>&1 && echo ok").find("ok") == std::string::npos)
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const std::string script = (std::filesystem::current_path() / "capturio_check.py").string();
    std::ofstream(script) << kMidoScript;
    std::istringstream lines(CommandOutput(python + " '" + script + "' '" + exported + "'"));
    std::remove(script.c_str());
    std::multiset<std::pair<int, int>> heard;
    int at = 0;
    int key = 0;
    // The played timing (10 ms late, 5 ms for the chord) plays back as the
    // notes' performance data: within an eighth of a beat of the notes.
    while (lines >> at >> key)
        heard.insert({(at + 64) / 128 * 128, key});
    std::multiset<std::pair<int, int>> expected;
    for (int b = 0; b < 8; ++b)
        expected.insert({b * 1024, kScale[b]});
    for (uint8_t k : kChord)
        expected.insert({2 * 4096 + 2048, k});
    EXPECT_EQ(heard, expected);
}

TEST_F(CapturioEndToEnd, TheClickIsScheduledAheadUntilItsQueueHasTwoPlacesLeft)
{
    ASSERT_TRUE(Start());
    At(0);
    CapturioRun& run = GetCapturioRun();
    ASSERT_TRUE(run.started);
    int16_t capacity = 0;
    int16_t count = 0;
    ASSERT_TRUE(StvMidiBinding::StvReportMQ(kCaptureClickQueue, &capacity, &count));
    EXPECT_EQ(capacity, kCaptureClickPackets);
    EXPECT_GE(count, capacity - 2);
    // A note-on and a note-off a beat: every scheduled click has its beat.
    EXPECT_EQ(run.nextBeatTicks, count / 2 * 1000);
    const int32_t write = run.beatWrite;
    AdvanceBeatClock();
    EXPECT_EQ(run.beatWrite, write) << "a full queue schedules nothing more";
    EXPECT_FALSE(SendCaptureClick(run.nextBeatTicks, run.nextBeatTicks + 1000, 0));
}

TEST_F(CapturioEndToEnd, AnExternalClockGivesTheBeatsTheNotesArePlacedOn)
{
    GetCaptureOptions().beatSource = kCaptureBeatsExternalClock;
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetCapturioRun().driverState, kCaptureExternalClock);
    int32_t ms = 0;
    const auto send = [&ms](uint8_t status, uint8_t key, uint8_t velocity) {
        SetClock(ms);
        StvRunDueTimerEvents();
        const DWORD message = key == 0 && velocity == 0 && status >= 0xF8
                                  ? DWORD(status)
                                  : DWORD(status) | DWORD(key) << 8 | DWORD(velocity) << 16;
        ASSERT_TRUE(StvMemoryMidiInject(0, message));
    };
    send(0xFA, 0, 0);
    Tick();
    EXPECT_TRUE(GetCapturioRun().started) << "the clock's start message starts the run";
    // Five quarters at 24 clocks each, a scale note on each of the first four.
    for (int b = 0; b < 5; ++b) {
        if (b < 4)
            send(0x90, kScale[b], 90);
        for (int c = 0; c < 24; ++c) {
            ms += 20;
            send(0xF8, 0, 0);
            if (c == 20 && b < 4)
                send(0x80, kScale[b], 0);
        }
        Tick();
    }
    Tick();
    Stop();
    const std::vector<Written> notes = WrittenNotes(1, 1);
    ASSERT_EQ(notes.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(notes[size_t(i)], (Written{1024 * i, 1024 * (i + 1), kScale[i], false, false})) << i;
}

TEST_F(CapturioEndToEnd, TheScorePlaysAlongAndItsBeatsPlaceTheNotesPlayedAgainstIt)
{
    // The second staff accompanies in quarters; the first holds a whole
    // note that the recording replaces and that stays silent meanwhile.
    for (int16_t m = 1; m <= 8; ++m)
        StoreScoreLayer(2, m, std::vector<ScoreEntry>(4, ScoreEntry{1024, {ScoreNote{}}}));
    StoreScoreLayer(1, 1, {ScoreEntry{4096, {ScoreNote{12, 0, 0}}}});
    const std::vector<Written> accompaniment = WrittenNotes(2, 1);
    const std::vector<Written> replaced = WrittenNotes(1, 1);
    ASSERT_EQ(accompaniment.size(), 4u);
    ASSERT_EQ(replaced.size(), 1u);
    ASSERT_EQ(std::count(std::begin(kScale), std::end(kScale), replaced[0].key), 0);
    PlayAlong();
    ASSERT_TRUE(Start());
    CapturioRun& run = GetCapturioRun();
    EXPECT_TRUE(run.measuresFromPlayback);
    StvMemoryMidiClearSent();
    At(0);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.nextPlayMeasure, 5) << "four measures generated ahead";
    PlayScale(0, 8, kScale);
    At(9000);
    Stop();
    ASSERT_FALSE(run.running);
    EXPECT_FALSE(run.measuresFromPlayback);

    for (int16_t m = 1; m <= 2; ++m) {
        const std::vector<Written> notes = WrittenNotes(1, m);
        ASSERT_EQ(notes.size(), 4u) << "measure " << m;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(notes[size_t(i)], (Written{1024 * i, 1024 * (i + 1), kScale[(m - 1) * 4 + i], false, false}));
    }
    const std::multiset<int> heard = SentNoteOns();
    EXPECT_GE(heard.count(accompaniment[0].key), 8u) << "the accompaniment sounded on every beat that passed";
    EXPECT_EQ(heard.count(replaced[0].key), 0u) << "the staff recorded into is silent";
    SC_StaffPlaySpec play;
    ASSERT_TRUE(play.Load(1));
    EXPECT_TRUE(play.GetPlay(0)) << "and sounds again after the run";
}

TEST_F(CapturioEndToEnd, PlayingAlongPastTheLastMeasureAddsMeasuresAndKeepsTheBeat)
{
    PlaybackStartPosition = MeasPos(7, 0);
    PlayAlong();
    ASSERT_TRUE(Start());
    At(0);
    ASSERT_TRUE(GetCapturioRun().started);
    // Measures 7 to 10: a note on the first beat of each.
    const uint8_t keys[] = {60, 62, 64, 65};
    for (int m = 0; m < 4; ++m) {
        Play(m * 4000 + 10, 0x90, keys[m], 90);
        for (int half = 1; half < 8; ++half)
            At(m * 4000 + half * 500);
        Play(m * 4000 + 3900, 0x80, keys[m], 0);
    }
    At(16000);
    Stop();
    EXPECT_GE(GetMeasureCount(), 10);
    for (int m = 0; m < 4; ++m) {
        const std::vector<Written> notes = WrittenNotes(1, int16_t(7 + m));
        ASSERT_EQ(notes.size(), 1u) << "measure " << 7 + m;
        EXPECT_EQ(notes[0], (Written{0, 4096, keys[m], false, false})) << "measure " << 7 + m;
    }
}

TEST_F(CapturioEndToEnd, CountInClicksSoundOnTheRunsClickQueueOnThePlayedBeatsWhileTheyLast)
{
    PlayAlong();
    ASSERT_TRUE(Start());
    // The click settings give no count-off; a count-in of two is the run's.
    GetCapturioRun().countInClicksLeft = 2;
    StvMemoryMidiClearSent();
    for (int ms = 0; ms <= 4100; ms += 5)
        At(ms);
    std::vector<DWORD> clicks;
    StvMidiSentMessage sent{};
    for (int k = 0; StvMemoryMidiSent(k, &sent); ++k) {
        if (sent.length >= 3 && sent.bytes[0] == 0x99 && sent.bytes[2] > 0)
            clicks.push_back(sent.time);
    }
    ASSERT_EQ(clicks.size(), 2u) << "two clicks, then none";
    EXPECT_NEAR(double(clicks[1]) - double(clicks[0]), 1000.0, 20.0) << "a beat apart at 60";
    EXPECT_EQ(GetCapturioRun().countInClicksLeft, -1);
    EXPECT_GE(GetCapturioRun().beatsSeen, 4);
    Stop();
}

// The last-tempo dialog as a person answers it: what it showed, and the
// rate typed in before OK.
std::string g_shownTempo;
const char* g_typedTempo = nullptr;
void AnswerLastTempo(HWND dialog, int, void*)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, 5, text, sizeof text);
    g_shownTempo = text;
    if (g_typedTempo)
        SetDlgItemTextA(dialog, 5, g_typedTempo);
    SendMessageA(dialog, WM_COMMAND, g_typedTempo ? IDOK : IDCANCEL, 0);
}

// What the user answers the last-tempo question with (null: Cancel), and
// the rate the last tempo record then holds.
struct LastTempoCase {
    const char* typed;
    int32_t rate;
};
class CapturioPlaybackSync : public CapturioEndToEnd, public ::testing::WithParamInterface<LastTempoCase> {};

TEST_P(CapturioPlaybackSync, TheTapsDriveThePlaybackAndTheTempoTheyGaveIsWrittenAndConfirmed)
{
    for (int16_t m = 1; m <= 8; ++m)
        StoreScoreLayer(2, m, std::vector<ScoreEntry>(4, ScoreEntry{1024, {ScoreNote{2, 0, 0}}}));
    const int16_t accompaniment = WrittenNotes(2, 1)[0].key;
    PlayAlong();
    GetCaptureOptions().beatSource = kCaptureBeatsFollowPlayback;
    ASSERT_TRUE(Start());
    CapturioRun& run = GetCapturioRun();
    ASSERT_EQ(run.driverState, kCapturePlaybackSync);
    EXPECT_EQ(run.nextPlayMeasure, 5) << "playback is generated at once";
    StvMemoryMidiClearSent();
    // The tap key (middle C) a second apart: four taps count in, the music
    // runs from the fifth; a scale note just after each later tap.
    const uint8_t keys[] = {64, 65, 67, 69, 71, 72, 74, 76};
    for (int tap = 0; tap < 14; ++tap) {
        const int32_t at = tap * 1000;
        Play(at, 0x90, 60, 100);
        Play(at + 5, 0x80, 60, 0);
        if (tap == 0) {
            EXPECT_TRUE(run.started) << "the first tap starts the run";
        }
        const int note = tap - 4;
        if (note >= 0 && note < 8) {
            Play(at + 10, 0x90, keys[note], 90);
            At(at + 500);
            Play(at + 900, 0x80, keys[note], 0);
        } else {
            At(at + 500);
        }
    }
    g_shownTempo.clear();
    g_typedTempo = GetParam().typed;
    StvSetModalDialogDriver(AnswerLastTempo, nullptr);
    Stop();
    StvSetModalDialogDriver(nullptr, nullptr);
    g_typedTempo = nullptr;

    for (int16_t m = 1; m <= 2; ++m) {
        const std::vector<Written> notes = WrittenNotes(1, m);
        ASSERT_EQ(notes.size(), 4u) << "measure " << m;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(notes[size_t(i)], (Written{1024 * i, 1024 * (i + 1), keys[(m - 1) * 4 + i], false, false}));
    }
    const std::multiset<int> heard = SentNoteOns();
    EXPECT_GE(heard.count(accompaniment), 8u) << "the accompaniment followed the taps";
    EXPECT_EQ(heard.count(60), 0u) << "the taps drive the time and sound nothing";
    int clicks = 0;
    StvMidiSentMessage sent{};
    for (int k = 0; StvMemoryMidiSent(k, &sent); ++k)
        clicks += sent.length >= 2 && sent.bytes[0] == 0x99 ? 1 : 0;
    EXPECT_EQ(clicks, 0) << "no count-in clicks in sync";
    // The taps a second apart wrote 60 quarters a minute, which the user
    // may correct at the end.
    EXPECT_EQ(g_shownTempo, "60.00");
    ASSERT_GE(TempoDef::Count(1), 1);
    TempoDef first;
    ASSERT_TRUE(LoadTempoRecord(&first, 1, 0));
    TIMESIG meter;
    meter.SetForStaffMeasure(1, 1);
    EXPECT_NEAR(meter.TempoToBeatRate(first.ratio), 6000, 5);
    const CapturioRun& ended = GetCapturioRun();
    ASSERT_GE(ended.lastTempoIncident, 0);
    TempoDef last;
    ASSERT_TRUE(LoadTempoRecord(&last, ended.lastTempoMeasure, ended.lastTempoIncident));
    EXPECT_NEAR(meter.TempoToBeatRate(TempoValueForTickRate(last, int16_t(StvMidiBinding::StvResoMIDI()))),
                GetParam().rate, 5);
}

INSTANTIATE_TEST_SUITE_P(LastTempo, CapturioPlaybackSync,
                         ::testing::Values(LastTempoCase{"72", 7200}, LastTempoCase{nullptr, 6000}));

TEST_F(CapturioEndToEnd, InPlaybackSyncAPickupsMusicTakesTheFirstTappedBeat)
{
    SetPickupValue(1024);
    PlayAlong();
    GetCaptureOptions().beatSource = kCaptureBeatsFollowPlayback;
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetCapturioRun().startPosition, 3072);
    // Four taps count in; a note just after each of the next five.
    const uint8_t keys[] = {64, 65, 67, 69, 71};
    for (int tap = 0; tap < 11; ++tap) {
        const int32_t at = tap * 1000;
        Play(at, 0x90, 60, 100);
        Play(at + 5, 0x80, 60, 0);
        const int note = tap - 4;
        if (note >= 0 && note < 5) {
            Play(at + 10, 0x90, keys[note], 90);
            At(at + 500);
            Play(at + 900, 0x80, keys[note], 0);
        } else {
            At(at + 500);
        }
    }
    StvSetModalDialogDriver(AnswerLastTempo, nullptr);
    Stop();
    StvSetModalDialogDriver(nullptr, nullptr);
    SetPickupValue(0);
    const std::vector<Written> pickup = WrittenNotes(1, 1);
    ASSERT_FALSE(pickup.empty());
    EXPECT_EQ(pickup.back(), (Written{3072, 4096, keys[0], false, false})) << "the pickup's one beat";
    const std::vector<Written> second = WrittenNotes(1, 2);
    ASSERT_EQ(second.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(second[size_t(i)], (Written{1024 * i, 1024 * (i + 1), keys[i + 1], false, false}));
}

struct AheadCase {
    bool followMusic;
    int16_t ahead;
};
class CapturioPlaybackAhead : public CapturioEndToEnd, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(CapturioPlaybackAhead, PlaybackIsGeneratedAheadOfTheMeasureSounding)
{
    GetCaptureOptions().followMusic = GetParam().followMusic;
    EXPECT_EQ(CaptureMeasuresAhead(), GetParam().ahead);
    PlayAlong();
    ASSERT_TRUE(Start());
    At(0);
    ASSERT_TRUE(GetCapturioRun().started);
    EXPECT_EQ(GetCapturioRun().nextPlayMeasure, 1 + GetParam().ahead);
    // Two measures later playback has moved on by two.
    for (int ms = 500; ms <= 8100; ms += 500)
        At(ms);
    EXPECT_EQ(GetCapturioRun().nextPlayMeasure, 3 + GetParam().ahead);
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Follow, CapturioPlaybackAhead,
                         ::testing::Values(AheadCase{false, 4}, AheadCase{true, 6}));

}  // namespace capturio_end_to_end_test
