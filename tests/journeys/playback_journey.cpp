// Hearing the score, as a person does: the sample score opened, the playback
// bar's Play button pressed, a few measures listened to, Stop pressed. No MIDI
// port is chosen, so the notes go to the SoundFont synthesiser, which plays
// them on ALSA's default device; the journey's own ALSA configuration makes
// that device a file (over the null device) in place of a sound card. The
// samples written there hold sound within 100 ms of Play, onsets where
// the waltz's notes begin (3/4 at 96 quarters a minute), and silence once
// Stop has let the last notes fade.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <strings.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "support/three_note_tune.h"
#include "win32/dsound.h"

namespace playback_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kPlayButton = 9905;
constexpr int kStopButton = 9906;
constexpr int kCounterField = 9909;
constexpr int kTextTool = 33016;
// The capture: 16-bit stereo frames at the synthesiser's rate.
constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;
constexpr double kQuarterMs = 625.0;  // 96 quarters a minute
// Where notes begin in the first four measures, in quarters from the start:
// the melody and the bass together.
constexpr double kOnsetBeats[] = {0, 1, 1.5, 2, 2.5, 3, 4.5, 5, 6, 7, 8, 9};
// Heard for this long before Stop.
constexpr int kListenMs = 6300;
constexpr int kOnsetToleranceMs = 20;
// The first note is heard this soon after the program takes the Play.
constexpr double kFirstSoundMs = 100.0;
// How long the last notes may ring on after Stop.
constexpr int kFadeMs = 1500;

// ALSA's default device as a raw file over the null device.
void WriteAlsaConfiguration(const fs::path& config, const fs::path& capture)
{
    std::ofstream(config) << "pcm.!default {\n    type file\n    slave.pcm \"null\"\n    file \"" << capture.string()
                          << "\"\n    format \"raw\"\n}\n";
}

std::uintmax_t FileBytes(const fs::path& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// The left channel of the capture.
std::vector<int16_t> LeftChannel(const fs::path& capture)
{
    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t at = 0; at + kFrameBytes <= bytes.size(); at += kFrameBytes)
        left.push_back(int16_t(uint16_t(uint8_t(bytes[at])) | uint16_t(uint8_t(bytes[at + 1])) << 8));
    return left;
}

// The monotonic clock the program's report gives its moments on (ms).
double MonotonicMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The loudest sample of each 5 ms window.
constexpr int kWindowMs = 5;
std::vector<int> Envelope(const std::vector<int16_t>& samples)
{
    const size_t window = size_t(kRate * kWindowMs / 1000);
    std::vector<int> envelope;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        envelope.push_back(peak);
    }
    return envelope;
}

// The loudest step between neighbouring samples in each 5 ms window: a
// note's attack brings it up sharply even under notes that still ring.
std::vector<int> AttackEnvelope(const std::vector<int16_t>& samples)
{
    const size_t window = size_t(kRate * kWindowMs / 1000);
    std::vector<int> envelope;
    for (size_t start = 1; start + window <= samples.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(int(samples[i]) - int(samples[i - 1])));
        envelope.push_back(peak);
    }
    return envelope;
}

// Where the attack envelope rises sharply above what sounded just before:
// milliseconds from the capture's start.
std::vector<double> Onsets(const std::vector<int>& attacks)
{
    constexpr int kFloor = 12;
    constexpr double kRise = 1.6;
    constexpr size_t kGapWindows = 16;  // two attacks are 80 ms apart at least
    std::vector<double> onsets;
    size_t last = 0;
    // A soft note's attack takes a few windows to rise: it is measured
    // against what sounded 10 to 15 ms before.
    for (size_t i = 3; i < attacks.size(); ++i) {
        const int before = std::max(attacks[i - 2], attacks[i - 3]);
        if (attacks[i] <= kFloor || attacks[i] <= kRise * before + 2)
            continue;
        if (!onsets.empty() && i - last <= kGapWindows)
            continue;
        onsets.push_back(double(i * kWindowMs));
        last = i;
    }
    return onsets;
}

// The loudest sample of the capture from a byte offset on.
int LoudestFrom(const fs::path& capture, std::uintmax_t from)
{
    const std::vector<int16_t> left = LeftChannel(capture);
    int loudest = 0;
    for (size_t i = size_t(from / kFrameBytes); i < left.size(); ++i)
        loudest = std::max(loudest, std::abs(int(left[i])));
    return loudest;
}

class PlaybackJourney : public journey::JourneyOnBothDesktops {
protected:
    // The playback bar's button of the command: a child of the main window.
    bool PressTransport(int command)
    {
        const Report report = CurrentReport();
        const ReportLine* main = report.MainWindow();
        if (!main)
            return false;
        const ReportLine* button = report.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(command)}});
        if (!button)
            return false;
        const Rect r = button->Place();
        ClickAt(main->Get("hwnd"), r.CentreX(), r.CentreY());
        return true;
    }

    // The measure the playback bar's counter shows; 0 when it shows none.
    static int CounterMeasure(const Report& report)
    {
        const ReportLine* main = report.MainWindow();
        const ReportLine* field =
            main ? report.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(kCounterField)}}) : nullptr;
        return field ? std::atoi(field->Get("text").c_str()) : 0;
    }

    // Whether a run is going: Stop can be pressed only then.
    static bool Playing(const Report& report)
    {
        const ReportLine* main = report.MainWindow();
        const ReportLine* stop =
            main ? report.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(kStopButton)}}) : nullptr;
        return stop && stop->Int("enabled", 0) == 1;
    }

    // Sound goes to a file of the work folder instead of a sound card.
    fs::path CaptureSound()
    {
        const fs::path capture = WorkFolder() / "heard.raw";
        const fs::path config = WorkFolder() / "asound.conf";
        WriteAlsaConfiguration(config, capture);
        extraEnvironment_.push_back("ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + config.string());
        return capture;
    }

    // Waits until playback has ended: Play can be pressed again and the
    // main window takes commands.
    Report WaitForStopped()
    {
        return WaitFor("playback stopped", [](const Report& r) {
            const ReportLine* main = r.MainWindow();
            if (!main || main->Int("enabled", 0) != 1)
                return false;
            const ReportLine* play = r.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(kPlayButton)}});
            return play && play->Int("enabled", 0) == 1;
        });
    }

    // MIDI > MIDI Setup, as a person uses it: the first output port's list
    // dropped down with a click, the row of `wanted` clicked, OK. `shown` gets
    // what the list showed when the dialog opened. False, with the failure
    // recorded, when a step did not come.
    bool ChooseFirstMidiOutput(const std::string& wanted, std::string* shown)
    {
        constexpr const char* kFirstOutputList = "50";
        Menu({"MIDI", "MIDI Setup..."});
        const ReportLine dialog = WaitForDialog("MIDI Setup");
        if (dialog.kind.empty())
            return false;
        const std::string hwnd = dialog.Get("hwnd");
        const Report ready = WaitFor("the first output port's list", [&](const Report& r) {
            return r.First("child", {{"top", hwnd}, {"id", kFirstOutputList}}) != nullptr;
        });
        const ReportLine* list = ready.First("child", {{"top", hwnd}, {"id", kFirstOutputList}});
        if (!list)
            return false;
        *shown = list->Get("text");
        const std::string listHwnd = list->Get("hwnd");
        const Rect field = list->Place();
        const auto isDropped = [&](const Report& r) { return r.First("listrow", {{"list", listHwnd}}) != nullptr; };
        ClickAt(hwnd, field.left + 30, field.top + 8);
        // Under a window manager a click on a dialog that has only just come
        // up may reach it before it takes input; a person clicks again.
        Report dropped = ReportWithin(isDropped, 5000);
        if (dropped.Empty()) {
            ClickAt(hwnd, field.left + 30, field.top + 8);
            dropped = WaitFor("the list dropped down", isDropped);
        }
        // The list shows a few rows about the chosen one: the wheel over it
        // scrolls it, towards `wanted` in the list's sorted order, until the
        // row shows.
        for (int turn = 0; turn < 40 && !dropped.Empty(); ++turn) {
            const std::vector<const ReportLine*> rows = dropped.All("listrow", {{"list", listHwnd}});
            if (rows.empty() || dropped.First("listrow", {{"list", listHwnd}, {"text", wanted}}))
                break;
            const std::string top = rows.front()->Get("text");
            const bool up = strcasecmp(wanted.c_str(), top.c_str()) < 0;
            ClickAt(hwnd, rows.front()->Place().CentreX(), rows.front()->Place().CentreY(), up ? 4 : 5);
            dropped = WaitFor("the list scrolled towards " + wanted, [&](const Report& r) {
                const ReportLine* first = r.First("listrow", {{"list", listHwnd}});
                return first && first->Get("text") != top;
            });
        }
        const ReportLine* row = dropped.First("listrow", {{"list", listHwnd}, {"text", wanted}});
        if (!row) {
            ADD_FAILURE() << "no row " << wanted << " in the dropped list";
            return false;
        }
        Screenshot("midi setup list dropped for " + wanted);
        ClickAt(hwnd, row->Place().CentreX(), row->Place().CentreY());
        const Report chosen = WaitFor(wanted + " in the first output port", [&](const Report& r) {
            const ReportLine* shownList = r.First("child", {{"top", hwnd}, {"id", kFirstOutputList}});
            return shownList && shownList->Get("text") == wanted && r.All("listrow").empty();
        });
        if (chosen.Empty())
            return false;
        Screenshot("midi setup with " + wanted);
        if (!PressButton(hwnd, "OK"))
            return false;
        return !WaitForNoDialog().Empty();
    }

    // Waits until the capture holds `bytes`, for at most `timeoutMs`.
    // `seen`, when given, gets the clock's time and the capture's size at
    // each look.
    bool WaitForCapture(const fs::path& capture, std::uintmax_t bytes, int timeoutMs,
                        std::vector<std::pair<double, std::uintmax_t>>* seen = nullptr)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::uintmax_t now = FileBytes(capture);
            if (seen)
                seen->emplace_back(MonotonicMs(), now);
            if (now >= bytes)
                return true;
            if (std::chrono::steady_clock::now() > until || !ProgramRuns())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_P(PlaybackJourney, PlaySoundsTheSampleScoreThroughTheSynthesiserAndStopSilencesIt)
{
    const fs::path capture = CaptureSound();
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForNoDialog();

    // The capture runs on from the moment the output opened: where it stood
    // when Play was pressed is where the music may start.
    const std::uintmax_t atPlay = FileBytes(capture);
    ASSERT_TRUE(PressTransport(kPlayButton)) << "no Play button on the playback bar";
    const std::uintmax_t bytesPerSecond = std::uintmax_t(kRate) * kFrameBytes;
    std::vector<std::pair<double, std::uintmax_t>> seen;
    ASSERT_TRUE(WaitForCapture(capture, atPlay + bytesPerSecond * kListenMs / 1000, 30000, &seen))
        << "nothing was heard: " << FileBytes(capture) << " bytes";
    const std::uintmax_t atStop = FileBytes(capture);
    ASSERT_TRUE(PressTransport(kStopButton)) << "no Stop button on the playback bar";
    ASSERT_TRUE(WaitForCapture(capture, atStop + bytesPerSecond * (kFadeMs + 1000) / 1000, 30000));
    // Stopped, the program takes commands again: its main window is enabled.
    const Report stopped = WaitFor("the main window enabled after Stop", [](const Report& r) {
        return r.MainWindow() && r.MainWindow()->Int("enabled", 0) == 1;
    });
    EXPECT_FALSE(stopped.Empty());
    Screenshot("after-stop");

    const std::vector<int16_t> left = LeftChannel(capture);
    const std::vector<int> envelope = Envelope(left);
    const double playMs = double(atPlay / kFrameBytes) * 1000.0 / kRate;
    const double stopMs = double(atStop / kFrameBytes) * 1000.0 / kRate;
    std::vector<double> onsets;
    for (const double at : Onsets(AttackEnvelope(left)))
        if (at >= playMs && at < stopMs)
            onsets.push_back(at);
    ASSERT_FALSE(onsets.empty()) << "no note was heard";
    // The capture grows with the clock (the device is fed every 5 ms), but
    // its file may lag what was fed by part of a buffer: how far the
    // capture runs ahead of the clock is the most it was seen ahead. With
    // that, the first sound is placed on the clock and timed from when the
    // program took the Play (the moment its report gives), leaving out how
    // long the click took to reach the program.
    double captureAheadMs = -1e300;
    for (const auto& [clockMs, bytes] : seen)
        captureAheadMs = std::max(captureAheadMs, double(bytes / kFrameBytes) * 1000.0 / kRate - clockMs);
    constexpr int kSoundFloor = 64;
    size_t first = size_t(atPlay / kFrameBytes);
    while (first < left.size() && std::abs(int(left[first])) <= kSoundFloor)
        ++first;
    ASSERT_LT(first, left.size());
    const double firstSoundAt = double(first) * 1000.0 / kRate;
    const ReportLine* started = stopped.First("playback");
    ASSERT_NE(started, nullptr) << "the report does not say when playback started";
    const double firstSoundMs = firstSoundAt - captureAheadMs - std::atof(started->Get("started").c_str());
    std::printf("the first sound came %.1f ms after the program took the Play (%.1f ms after the click)\n",
                firstSoundMs, firstSoundAt - playMs);
    EXPECT_LE(firstSoundMs, kFirstSoundMs) << "the first sound came " << firstSoundMs << " ms after Play";

    // The notes of the score, counted from the first, are heard where they
    // begin, within the tolerance: each attack lies on a note, and most notes
    // are heard (an attack under a held chord may not stand out).
    std::ostringstream heard;
    for (const double at : onsets)
        heard << at - onsets.front() << ' ';
    std::vector<double> expected;
    for (const double beat : kOnsetBeats)
        if (beat * kQuarterMs < stopMs - onsets.front())
            expected.push_back(beat * kQuarterMs);
    const auto nearestNote = [&expected](double at) {
        return *std::min_element(expected.begin(), expected.end(),
                                 [at](double a, double b) { return std::fabs(a - at) < std::fabs(b - at); });
    };
    // The synthesiser's attack is found within a window or two of where it
    // starts, alike for every note: the typical lag is taken off first.
    std::vector<double> lags;
    for (size_t k = 1; k < onsets.size(); ++k)
        lags.push_back(onsets[k] - onsets.front() - nearestNote(onsets[k] - onsets.front()));
    std::sort(lags.begin(), lags.end());
    const double lag = lags.empty() ? 0.0 : lags[lags.size() / 2];
    size_t heardNotes = 0;
    for (const double note : expected) {
        for (size_t k = 0; k < onsets.size(); ++k) {
            const double at = onsets[k] - onsets.front() - (k == 0 ? 0.0 : lag);
            if (std::fabs(at - note) <= kOnsetToleranceMs) {
                ++heardNotes;
                break;
            }
        }
    }
    size_t offNotes = 0;
    for (size_t k = 1; k < onsets.size(); ++k) {
        const double at = onsets[k] - onsets.front() - lag;
        if (std::fabs(at - nearestNote(at)) > kOnsetToleranceMs)
            ++offNotes;
    }
    EXPECT_GE(heardNotes * 10, expected.size() * 7) << "too few of the notes were heard on time: " << heard.str();
    EXPECT_LE(offNotes * 5, onsets.size()) << "attacks where no note begins: " << heard.str();

    // While playing the music is loud; once the notes have faded after Stop
    // the device gets silence.
    int loudest = 0;
    for (size_t i = size_t(playMs / kWindowMs); i < size_t(stopMs / kWindowMs) && i < envelope.size(); ++i)
        loudest = std::max(loudest, envelope[i]);
    EXPECT_GT(loudest, 400);
    int after = 0;
    for (size_t i = size_t((stopMs + kFadeMs) / kWindowMs); i < envelope.size(); ++i)
        after = std::max(after, envelope[i]);
    EXPECT_LT(after, loudest / 100) << "sound goes on after Stop";
}

// Listening changes nothing in the score: after Play and Stop, File > Exit
// ends the program without asking about changes.
TEST_P(PlaybackJourney, AfterPlayAndStopExitEndsTheProgramWithoutAQuestion)
{
    CaptureSound();
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report before = WaitForNoDialog();
    ASSERT_TRUE(PressTransport(kPlayButton));
    ASSERT_FALSE(WaitFor("the counter in measure 2", [](const Report& r) { return CounterMeasure(r) >= 2; }).Empty());
    ASSERT_TRUE(PressTransport(kStopButton));
    const Report stopped = WaitForStopped();
    ASSERT_FALSE(stopped.Empty());
    // Nothing to undo came of it either.
    EXPECT_EQ(journey::EditStepText(stopped, "undo"), journey::EditStepText(before, "undo"));
    Menu({"File", "Exit"});
    EXPECT_EQ(WaitForProgramExit(), 0) << "the program stayed after File > Exit";
}

// The session ends while the score plays and has changes not saved (its
// last measure emptied): the play run stops, the program ends by the
// signal, the score's file is as it was and the changes are kept in the
// auto-save copy beside it.
TEST_P(PlaybackJourney, SigtermWhilePlayingEndsTheProgramAndKeepsTheChanges)
{
    const fs::path capture = CaptureSound();
    const fs::path score = CopyOfSampleScore();
    std::ifstream in(score, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForNoDialog();
    ChooseTool("Selection", 33000);
    ClickCell(1, 8);
    Key("Delete");
    ASSERT_FALSE(WaitFor("measure 8 emptied", [](const Report& r) {
                     const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", "8"}});
                     return cell && cell->Int("entries", -1) == 0;
                 }).Empty());
    ASSERT_TRUE(PressTransport(kPlayButton));
    ASSERT_FALSE(WaitFor("the counter in measure 2", [](const Report& r) { return CounterMeasure(r) >= 2; }).Empty());
    ASSERT_TRUE(SignalProgram(SIGTERM));
    const stvtest::ProcessEnding ending = WaitForProgramEnding();
    ASSERT_TRUE(ending.ended) << ProgramOutput();
    EXPECT_EQ(ending.signal, SIGTERM) << "exit code " << ending.exitCode << "; it said: " << ProgramOutput();
    std::ifstream after(score, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), saved);
    fs::path kept = score;
    kept.replace_extension(".asv");
    ASSERT_TRUE(fs::exists(kept)) << ProgramOutput();
    journey::SavedScore copy(kept);
    ASSERT_TRUE(copy.Opened()) << copy.Status();
    EXPECT_EQ(copy.NoteCount(1, 8), 0);
    EXPECT_GT(copy.NoteCount(1, 7), 0);
    std::error_code ignored;
    EXPECT_GT(fs::file_size(capture, ignored), 0u) << "the score was sounding when the end came";
}

// An imported song is a new document: File > Exit asks about it; Cancel
// keeps the program open, No ends it.
TEST_P(PlaybackJourney, TheQuestionAboutAnImportedSongEndsTheProgramOnNoAndStaysOnCancel)
{
    CaptureSound();
    const fs::path song = WorkFolder() / "song.mid";
    general_midi_song::WriteSong(song.string(), 8);
    ASSERT_TRUE(StartProgram({song.string()}));
    WaitForNoDialog();
    // The question, once its buttons show.
    const auto askExit = [this] {
        Menu({"File", "Exit"});
        const ReportLine box = WaitForDialog("Stavio Vistel");
        WaitFor("the question's buttons", [&](const Report& r) {
            return r.All("child", {{"top", box.Get("hwnd")}, {"class", "BUTTON"}}).size() >= 3;
        });
        return box;
    };
    ReportLine question = askExit();
    ASSERT_FALSE(question.kind.empty());
    ASSERT_TRUE(PressButton(question.Get("hwnd"), "Cancel"));
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_TRUE(ProgramRuns());
    question = askExit();
    ASSERT_FALSE(question.kind.empty());
    ASSERT_TRUE(PressButton(question.Get("hwnd"), "No"));
    EXPECT_EQ(WaitForProgramExit(), 0) << "the program stayed after No";
}

// A ten-minute song stopped two seconds in: the counter has moved on while
// it played, and the program answers the File menu at once after Stop.
TEST_P(PlaybackJourney, StopTwoSecondsIntoATenMinuteSongLeavesTheProgramAnsweringAMenu)
{
    CaptureSound();
    const fs::path song = WorkFolder() / "ten minutes.mid";
    general_midi_song::WriteSong(song.string(), 300);  // some two seconds a measure
    ASSERT_TRUE(StartProgram({song.string()}));
    WaitForNoDialog();
    ASSERT_TRUE(PressTransport(kPlayButton));
    const Report playing = WaitFor("the counter in measure 2", [](const Report& r) { return CounterMeasure(r) >= 2; });
    ASSERT_FALSE(playing.Empty());
    Screenshot("playing");
    ASSERT_TRUE(PressTransport(kStopButton));
    ASSERT_FALSE(WaitForStopped().Empty());

    const auto pressed = std::chrono::steady_clock::now();
    Key("alt+f");
    const Report menu = WaitFor("the File menu", [](const Report& r) {
        return r.First("top", {{"class", "StvScreenPopupMenu"}}) != nullptr;
    });
    const double menuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    ASSERT_FALSE(menu.Empty());
    std::printf("the File menu showed %.1f ms after its key, after Stop\n", menuMs);
    Screenshot("file menu after stop");
    // The time includes xdotool's start and the report's writing, on a
    // machine that may be busy: the bound tells a program that answers from
    // one still busy with the stopped run.
    EXPECT_LT(menuMs, 10000.0);
    Key("Escape");
    ASSERT_FALSE(WaitFor("the File menu closed", [](const Report& r) {
        return r.First("top", {{"class", "StvScreenPopupMenu"}}) == nullptr;
    }).Empty());
    EXPECT_EQ(Quit(false), 0);
}

// Page view follows the music over the page's end: playing a long imported
// song, the view turns to page 2 once the music reaches it, shows that
// page's measures, and the counter runs on.
TEST_P(PlaybackJourney, ThePageViewTurnsToTheNextPageWhenTheMusicLeavesThePage)
{
    CaptureSound();
    const fs::path song = WorkFolder() / "long song.mid";
    general_midi_song::WriteSong(song.string(), 300);
    ASSERT_TRUE(StartProgram({song.string()}));
    const Report opened = WaitForNoDialog();
    const ReportLine* view = opened.First("view");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Int("mode", -1), 0) << "the song does not open in page view";
    ASSERT_EQ(view->Int("page", 0), 1);
    ASSERT_GT(view->Int("pages", 0), 2);
    int lastOnPage1 = 0;
    for (const ReportLine* cell : opened.All("cell", {{"page", "1"}}))
        lastOnPage1 = std::max(lastOnPage1, cell->Int("measure", 0));
    ASSERT_GT(lastOnPage1, 0);
    ASSERT_TRUE(PressTransport(kPlayButton));
    const auto onPage2 = [lastOnPage1](const Report& r) {
        const ReportLine* v = r.First("view");
        return v && v->Int("page", 0) == 2 && CounterMeasure(r) > lastOnPage1 &&
               !r.All("cell", {{"page", "2"}, {"measure", std::to_string(lastOnPage1 + 1)}}).empty();
    };
    // Some two seconds a measure: page 1's measures take a while to play.
    const Report turned = WaitFor("page 2 in view while playing", onPage2, 2500 * (lastOnPage1 + 2) + kWaitMs);
    const Report now = CurrentReport();
    const ReportLine* shownView = now.First("view");
    ASSERT_FALSE(turned.Empty()) << "the page box stayed on " << (shownView ? shownView->Get("page") : std::string("?"))
                                 << " with the counter at " << CounterMeasure(now);
    Screenshot("turned to page 2");
    // Still playing on the new page: the counter moves on.
    const int turnedAt = CounterMeasure(turned);
    EXPECT_FALSE(WaitFor("the counter past the turn", [turnedAt](const Report& r) {
                     return CounterMeasure(r) > turnedAt;
                 }).Empty());
    Screenshot("playing on page 2");
    ASSERT_TRUE(PressTransport(kStopButton));
    ASSERT_FALSE(WaitForStopped().Empty());
    EXPECT_EQ(Quit(false), 0);
}

// The space bar plays the score and, pressed again, stops it.
TEST_P(PlaybackJourney, TheSpaceBarPlaysAndStops)
{
    CaptureSound();
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    WaitForNoDialog();
    Key("space");
    ASSERT_FALSE(WaitFor("the counter in measure 2", [](const Report& r) { return CounterMeasure(r) >= 2; }).Empty());
    Key("space");
    ASSERT_FALSE(WaitForStopped().Empty());
    Screenshot("stopped by the space bar");
    EXPECT_EQ(Quit(false), 0);
}

// Typing text keeps its spaces: a page text typed with the text tool is
// saved with the space between its words, and nothing plays.
TEST_P(PlaybackJourney, ASpaceTypedIntoATextIsTextAndDoesNotPlay)
{
    CaptureSound();
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForNoDialog();
    ChooseTool("Text", kTextTool);
    const Report report = CurrentReport();
    Rect cell;
    ASSERT_TRUE(report.CellPlace(2, 5, &cell));
    DoubleClickAt(report.MainWindow()->Get("hwnd"), cell.left + 20, cell.bottom + 150);
    ASSERT_FALSE(WaitFor("the caret in the new text", [](const Report& r) { return r.First("caret") != nullptr; }).Empty());
    Type("Play softly");
    ASSERT_TRUE(Save(score));
    const Report typed = CurrentReport();
    const ReportLine* main = typed.MainWindow();
    ASSERT_NE(main, nullptr);
    const ReportLine* stop = typed.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(kStopButton)}});
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->Int("enabled", 1), 0) << "the space started playback";
    const fs::path pdf = PrintHeadless(score);
    const fs::path words = WorkFolder() / "words.txt";
    ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + words.string() + "'").c_str()), 0);
    std::ifstream in(words);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Play softly"), std::string::npos) << text;
    EXPECT_EQ(Quit(false), 0);
}

// Without a sound card (and no default device defined in its place) the
// program says so once, in a box the person closes, and plays on silently
// with the counter running; the next Play asks nothing.
TEST_P(PlaybackJourney, WithoutASoundCardThePlayerIsToldOnceAndTheScorePlaysSilently)
{
    if (!StvSoundOutputIsSilent())
        GTEST_SKIP() << "this machine has a sound output";
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    WaitForNoDialog();
    ASSERT_TRUE(PressTransport(kPlayButton));
    std::string box;
    const Report told = WaitFor("the box about the sound card", [&](const Report& r) {
        for (const ReportLine* top : r.OtherTopWindows())
            for (const ReportLine* child : r.All("child", {{"top", top->Get("hwnd")}, {"class", "STATIC"}}))
                if (child->Get("text").find("No sound card") != std::string::npos &&
                    r.All("child", {{"top", top->Get("hwnd")}, {"class", "BUTTON"}}).size() == 1) {
                    box = top->Get("hwnd");
                    return true;
                }
        return false;
    });
    ASSERT_FALSE(told.Empty());
    Screenshot("told about the sound card");
    ASSERT_TRUE(PressButton(box, "OK"));
    ASSERT_FALSE(WaitFor("the counter in measure 2", [](const Report& r) { return CounterMeasure(r) >= 2; }).Empty());
    ASSERT_TRUE(PressTransport(kStopButton));
    const Report stopped = WaitForStopped();
    ASSERT_FALSE(stopped.Empty());
    // The counter stays where the first run left it: the second run shows
    // by Stop lit again and the counter moving on past that measure.
    const int leftAt = CounterMeasure(stopped);
    ASSERT_TRUE(PressTransport(kPlayButton));
    const Report again = WaitFor("the counter running again past measure " + std::to_string(leftAt), [&](const Report& r) {
        return Playing(r) && CounterMeasure(r) > leftAt && r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(again.Empty());
    ASSERT_TRUE(PressTransport(kStopButton));
    ASSERT_FALSE(WaitForStopped().Empty());
    EXPECT_EQ(Quit(false), 0);
}

// MIDI > MIDI Setup keeps the choice over a restart and playback follows
// it: with "(none)" on the first output port the score plays silently, the
// counter running; with the SoundFont synthesiser it sounds again.
TEST_P(PlaybackJourney, TheMidiSetupChoiceOfNoPortOrTheSynthesiserDecidesWhetherPlaybackSounds)
{
    const fs::path capture = CaptureSound();
    const fs::path score = CopyOfSampleScore();
    const std::uintmax_t bytesPerSecond = std::uintmax_t(kRate) * kFrameBytes;
    // A run of the program that plays the score to measure 3 and stops:
    // the loudest sample heard from Play on.
    const auto playToMeasureThree = [&]() {
        std::error_code ignored;
        fs::remove(capture, ignored);
        EXPECT_TRUE(StartProgram({score.string()}));
        WaitForNoDialog();
        const std::uintmax_t atPlay = FileBytes(capture);
        EXPECT_TRUE(PressTransport(kPlayButton));
        EXPECT_FALSE(WaitFor("the counter in measure 3", [](const Report& r) { return CounterMeasure(r) >= 3; }).Empty());
        // What was rendered up to now has reached the capture.
        WaitForCapture(capture, atPlay + bytesPerSecond, 5000);
        EXPECT_TRUE(PressTransport(kStopButton));
        EXPECT_FALSE(WaitForStopped().Empty());
        return LoudestFrom(capture, atPlay);
    };

    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForNoDialog();
    std::string shown;
    ASSERT_TRUE(ChooseFirstMidiOutput("(none)", &shown));
    ASSERT_EQ(Quit(false), 0);

    const int silent = playToMeasureThree();
    Screenshot("played with no port");
    EXPECT_LT(silent, 100) << "sound with no port chosen";
    ASSERT_TRUE(ChooseFirstMidiOutput("Tutorix SoftSynth 1", &shown));
    EXPECT_EQ(shown, "(none)") << "the dialog kept the choice over the restart";
    ASSERT_EQ(Quit(false), 0);

    const int loud = playToMeasureThree();
    EXPECT_GT(loud, 300) << "no sound from the synthesiser";
    EXPECT_EQ(Quit(false), 0);
}

// The program's MIDI driver settings: STVMIDI.INI of the settings folder.
std::string DriverSettings(const fs::path& settings)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(settings, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() != "STVMIDI.INI")
            continue;
        std::ifstream in(it->path());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return "";
}

// Where the three-note tune's notes start in a capture's envelope from Play
// on: a window whose level leaps to twice what sounded just before.
std::vector<size_t> NoteStarts(const std::vector<int>& level, int loudest)
{
    std::vector<size_t> starts;
    for (size_t w = 3; w < level.size(); ++w) {
        const int before = std::max({level[w - 1], level[w - 2], level[w - 3]});
        if (level[w] > loudest / 10 && level[w] > 2 * before && (starts.empty() || w - starts.back() > 40))
            starts.push_back(w);
    }
    return starts;
}

// The level from 30 to 200 ms after the last note of the tune ends (it
// starts in window `lastStart` and lasts half a second), over the loudest:
// a plucked string is still by then, the synthesiser's piano rings.
double RingAfterTheLastNote(const std::vector<int>& level, size_t lastStart, int loudest)
{
    int ring = 0;
    for (size_t w = lastStart + 106; w < lastStart + 140 && w < level.size(); ++w)
        ring = std::max(ring, level[w]);
    return double(ring) / double(loudest);
}

// Samples of the capture that stand at one level of the test instrument
// (a velocity over 127 of full scale) and that value held for 20 ms or more
// in all: its sound. A SoundFont's notes hold no value that long.
size_t HeldStepSamples(const std::vector<int16_t>& samples)
{
    std::map<int, size_t> heard;
    for (const int16_t sample : samples)
        ++heard[sample];
    size_t held = 0;
    for (const auto& [value, count] : heard) {
        const double velocity = double(value) * 127.0 / 32767.0;
        if (value > 0 && count > size_t(kRate / 50) && std::abs(velocity - std::round(velocity)) < 0.01)
            held += count;
    }
    return held;
}

// A VST instrument chosen in MIDI > MIDI Setup, as a person chooses it: the
// first output port's list dropped with a click shows the instruments of
// the plug-in folders beside the ports and the synthesiser; Kars is clicked
// and OK pressed. After a restart Play sounds the three-note tune through
// Kars on the one ALSA output: three notes half a second apart, the last cut
// off at its end (the synthesiser's own render, heard first, rings on),
// silence after Stop. The settings keep the choice, and the dialog shows it.
TEST_P(PlaybackJourney, AVstInstrumentChosenInMidiSetupPlaysTheScoreAfterARestart)
{
    if (!fs::exists("/usr/lib/vst/Kars-vst.so"))
        GTEST_SKIP() << "no /usr/lib/vst/Kars-vst.so (scripts/deps installs dpf-plugins-vst)";
    const fs::path capture = CaptureSound();
    const fs::path tune = WorkFolder() / "three notes.mid";
    stvtest::WriteThreeNotes(tune);
    const std::uintmax_t bytesPerSecond = std::uintmax_t(kRate) * kFrameBytes;
    // Play, three seconds heard, Stop, a second more: the envelope from Play.
    const auto playTheTune = [&](size_t* stopWindow) {
        const std::uintmax_t atPlay = FileBytes(capture);
        EXPECT_TRUE(PressTransport(kPlayButton));
        EXPECT_TRUE(WaitForCapture(capture, atPlay + bytesPerSecond * 3, 10000));
        EXPECT_TRUE(PressTransport(kStopButton));
        const std::uintmax_t atStop = FileBytes(capture);
        EXPECT_FALSE(WaitForStopped().Empty());
        EXPECT_TRUE(WaitForCapture(capture, atStop + bytesPerSecond, 5000));
        std::vector<int16_t> left = LeftChannel(capture);
        left.erase(left.begin(), left.begin() + std::min(left.size(), size_t(atPlay / kFrameBytes)));
        *stopWindow = size_t((atStop - atPlay) / kFrameBytes) / size_t(kRate * kWindowMs / 1000);
        return Envelope(left);
    };
    const auto picture = [](const std::vector<int>& level, int loudest) {
        std::string text;
        for (const int l : level)
            text += l > loudest / 4 ? '#' : l > loudest / 20 ? '+' : l > loudest / 1000 ? '.' : ' ';
        return text;
    };

    ASSERT_TRUE(StartProgram({tune.string()}));
    WaitForNoDialog();
    size_t synthStop = 0;
    const std::vector<int> synth = playTheTune(&synthStop);
    std::string shown;
    ASSERT_TRUE(ChooseFirstMidiOutput("Kars (VST)", &shown));
    EXPECT_EQ(shown, "Tutorix SoftSynth 1");
    ASSERT_EQ(Quit(false), 0);
    EXPECT_NE(DriverSettings(WorkFolder() / "config").find("OutName1=Kars (VST)"), std::string::npos)
        << DriverSettings(WorkFolder() / "config");

    ASSERT_TRUE(StartProgram({tune.string()}));
    WaitForNoDialog();
    size_t karsStop = 0;
    const std::vector<int> kars = playTheTune(&karsStop);
    Screenshot("played through kars");
    // The dialog shows the kept choice.
    Menu({"MIDI", "MIDI Setup..."});
    const ReportLine dialog = WaitForDialog("MIDI Setup");
    ASSERT_FALSE(dialog.kind.empty());
    const Report open = WaitFor("the first output port's list", [&](const Report& r) {
        return r.First("child", {{"top", dialog.Get("hwnd")}, {"id", "50"}}) != nullptr;
    });
    const ReportLine* list = open.First("child", {{"top", dialog.Get("hwnd")}, {"id", "50"}});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Get("text"), "Kars (VST)");
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "Cancel"));
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_EQ(Quit(false), 0);

    // Both renders hold the tune's three notes half a second apart.
    const int synthLoudest = *std::max_element(synth.begin(), synth.end());
    const int karsLoudest = *std::max_element(kars.begin(), kars.end());
    ASSERT_GT(synthLoudest, 300) << "nothing heard from the synthesiser";
    ASSERT_GT(karsLoudest, 1000) << "nothing heard from Kars";
    const std::vector<size_t> synthStarts = NoteStarts(synth, synthLoudest);
    const std::vector<size_t> karsStarts = NoteStarts(kars, karsLoudest);
    // The piano rings from one note into the next, so its later onsets do
    // not always stand out: its first onset places the tune.
    ASSERT_FALSE(synthStarts.empty()) << picture(synth, synthLoudest);
    ASSERT_EQ(karsStarts.size(), 3u) << picture(kars, karsLoudest);
    std::printf("Kars heard at %zu, %zu and %zu ms after Play\n", karsStarts[0] * kWindowMs, karsStarts[1] * kWindowMs,
                karsStarts[2] * kWindowMs);
    EXPECT_LE(karsStarts[0] * kWindowMs, 500u) << "the first note came late";
    for (size_t k = 1; k < 3; ++k)
        EXPECT_NEAR(double(karsStarts[k] - karsStarts[k - 1]) * kWindowMs, 500.0, 20.0) << k << picture(kars, karsLoudest);
    // Not the synthesiser's sound: the plucked string is still soon after
    // the last note ends, where the synthesiser's piano rings on.
    const double synthRing = RingAfterTheLastNote(synth, synthStarts[0] + 1000 / kWindowMs, synthLoudest);
    const double karsRing = RingAfterTheLastNote(kars, karsStarts[2], karsLoudest);
    std::printf("after the last note: synthesiser %.3f, Kars %.3f of their loudest\n", synthRing, karsRing);
    EXPECT_GT(synthRing, 0.02) << picture(synth, synthLoudest);
    EXPECT_LT(karsRing, 0.01) << picture(kars, karsLoudest);
    // Silence once Stop has let the notes go.
    for (size_t w = karsStop + 100; w < kars.size(); ++w)
        EXPECT_LT(kars[w], karsLoudest / 100) << "sound after Stop";
}

// An instrument of the user's own plug-in folder (the test library, which
// plays each note as a level of its velocity) chosen in MIDI Setup sounds
// the tune at once. Removed from the folder, the next start says once that
// it is gone and plays through the SoundFont synthesiser, and the settings
// say so from then on: a third start tells nothing.
TEST_P(PlaybackJourney, AMidiSetupInstrumentNoLongerInstalledFallsBackToTheSynthesiserWithOneMessage)
{
    const fs::path folder = WorkFolder() / "my plug-ins";
    fs::create_directories(folder);
    const fs::path library = folder / "Steps-vst.so";
    fs::copy_file(ProgramPath().parent_path() / "libstv_test_vst.so", library);
    extraEnvironment_.push_back("VST_PATH=" + folder.string());
    const fs::path capture = CaptureSound();
    const fs::path tune = WorkFolder() / "three notes.mid";
    stvtest::WriteThreeNotes(tune);
    const std::uintmax_t bytesPerSecond = std::uintmax_t(kRate) * kFrameBytes;
    // Play for the first note and a little more, Stop: the left channel from Play.
    const auto playTheFirstNote = [&]() {
        const std::uintmax_t atPlay = FileBytes(capture);
        EXPECT_TRUE(PressTransport(kPlayButton));
        EXPECT_TRUE(WaitForCapture(capture, atPlay + bytesPerSecond, 10000));
        EXPECT_TRUE(PressTransport(kStopButton));
        EXPECT_FALSE(WaitForStopped().Empty());
        std::vector<int16_t> left = LeftChannel(capture);
        left.erase(left.begin(), left.begin() + std::min(left.size(), size_t(atPlay / kFrameBytes)));
        left.resize(std::min(left.size(), size_t(kRate)));
        return left;
    };

    ASSERT_TRUE(StartProgram({tune.string()}));
    WaitForNoDialog();
    std::string shown;
    ASSERT_TRUE(ChooseFirstMidiOutput("Steps-vst.so (VST)", &shown));
    // The plug-in plays each note as the level of its velocity, held: the
    // capture holds long runs of one sample value, v/127 of full scale.
    const std::vector<int16_t> steps = playTheFirstNote();
    EXPECT_GT(HeldStepSamples(steps), size_t(kRate / 2)) << "the test instrument was not heard";
    ASSERT_EQ(Quit(false), 0);

    fs::remove(library);
    ASSERT_TRUE(StartProgram({tune.string()}));
    std::string box;
    const Report told = WaitFor("the box about the instrument", [&](const Report& r) {
        for (const ReportLine* top : r.OtherTopWindows())
            for (const ReportLine* child : r.All("child", {{"top", top->Get("hwnd")}, {"class", "STATIC"}}))
                if (child->Get("text").find("no longer installed") != std::string::npos) {
                    EXPECT_NE(child->Get("text").find("MIDI Out port 1: Steps-vst.so, now Tutorix SoftSynth 1"),
                              std::string::npos)
                        << child->Get("text");
                    box = top->Get("hwnd");
                    return true;
                }
        return false;
    });
    ASSERT_FALSE(told.Empty());
    Screenshot("told the instrument is gone");
    ASSERT_TRUE(PressButton(box, "OK"));
    WaitForNoDialog();
    const std::vector<int16_t> synth = playTheFirstNote();
    int loudest = 0;
    for (const int16_t sample : synth)
        loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 300) << "the synthesiser was not heard";
    EXPECT_EQ(HeldStepSamples(synth), 0u) << "the removed instrument still played";
    EXPECT_NE(DriverSettings(WorkFolder() / "config").find("OutName1=Tutorix SoftSynth 1"), std::string::npos)
        << DriverSettings(WorkFolder() / "config");
    ASSERT_EQ(Quit(false), 0);

    // Told once: the next start shows no box.
    ASSERT_TRUE(StartProgram({tune.string()}));
    EXPECT_FALSE(WaitForNoDialog().Empty());
    ASSERT_TRUE(ChooseFirstMidiOutput("Tutorix SoftSynth 1", &shown));
    EXPECT_EQ(shown, "Tutorix SoftSynth 1");
    EXPECT_EQ(Quit(false), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(PlaybackJourney);

}  // namespace playback_journey
