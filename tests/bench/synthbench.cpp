// The speed of the SoundFont synthesiser beside libfluidsynth's: both render
// the same dense piece (six-note chords every eighth of a second, each note
// held a second, so that about 48 voices sound) at 44100 Hz in blocks of
// 441 frames, with reverb and chorus off, at most 48 voices, on one core.
// Prints audio seconds rendered per CPU second of the rendering thread.
//
//   synthbench [--seconds N] [--bank PATH]
// Without --bank the General MIDI bank is used when installed, else a sine
// bank written beside the program.
#include <sched.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef STV_BENCH_FLUIDSYNTH
#include <fluidsynth.h>
#endif

#include "auvex/sound_font_synth.h"
#include "support/sound_font_builder.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/za_file.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 441;  // 10 ms
constexpr int32_t kPolyphony = 48;
constexpr int32_t kChordEveryMs = 125;
constexpr int32_t kChordNotes = 6;
constexpr int32_t kHoldMs = 1000;
constexpr const char* kGmBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Note {
    int32_t on;   // ms
    int32_t off;  // ms
    int32_t key;
};

std::vector<Note> Piece(int32_t seconds)
{
    std::vector<Note> notes;
    int32_t chord = 0;
    for (int32_t t = 0; t + kHoldMs < seconds * 1000; t += kChordEveryMs, ++chord) {
        for (int32_t i = 0; i < kChordNotes; ++i)
            notes.push_back({t, t + kHoldMs, 40 + (chord * 7 + i * 5) % 48});
    }
    return notes;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Calls on(ms) for each note starting in [from, to) and off(ms) for each
// ending there.
template <typename On, typename Off>
void EventsIn(const std::vector<Note>& notes, int32_t from, int32_t to, On on, Off off)
{
    for (const Note& n : notes) {
        if (n.off >= from && n.off < to)
            off(n);
    }
    for (const Note& n : notes) {
        if (n.on >= from && n.on < to)
            on(n);
    }
}

double OurSpeed(const std::string& bankPath, const std::vector<Note>& notes, int32_t seconds)
{
    zaLib::zaFile bank(bankPath.c_str());
    SoundFontSynth synth(nullptr);
    if (!synth.Initialise(kRate, &bank)) {
        std::fprintf(stderr, "synthbench: the synthesiser does not initialise\n");
        return 0.0;
    }
    SynthEngine* engine = synth.GetEngine();
    engine->SetVoiceLimit(kPolyphony);
    engine->SetReverb(1, 0);  // type 0: the reverb is off
    AudioBufferSet block(kBlock, 2, kRate);
    const double start = ThreadCpuSeconds();
    for (int32_t ms = 0; ms < seconds * 1000; ms += 10) {
        // Queued a block ahead, as a driver would.
        EventsIn(
            notes, ms + 10, ms + 20, [&](const Note& n) { synth.QueueMessage(n.on, 0x90, 0, n.key, 100); },
            [&](const Note& n) { synth.QueueMessage(n.off, 0x80, 0, n.key, 64); });
        block.timeStamp = ms;
        block.validFrames = kBlock;
        synth.Render(block);
    }
    const double cpu = ThreadCpuSeconds() - start;
    return cpu > 0.0 ? double(seconds) / cpu : 0.0;
}

#ifdef STV_BENCH_FLUIDSYNTH
double FluidSpeed(const std::string& bankPath, const std::vector<Note>& notes, int32_t seconds)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", kPolyphony);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    double speed = 0.0;
    if (fluid_synth_sfload(synth, bankPath.c_str(), 1) != FLUID_FAILED) {
        std::vector<float> left(kBlock), right(kBlock);
        const double start = ThreadCpuSeconds();
        for (int32_t ms = 0; ms < seconds * 1000; ms += 10) {
            EventsIn(
                notes, ms, ms + 10, [&](const Note& n) { fluid_synth_noteon(synth, 0, n.key, 100); },
                [&](const Note& n) { fluid_synth_noteoff(synth, 0, n.key); });
            fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
        }
        const double cpu = ThreadCpuSeconds() - start;
        speed = cpu > 0.0 ? double(seconds) / cpu : 0.0;
    } else {
        std::fprintf(stderr, "synthbench: libfluidsynth does not load %s\n", bankPath.c_str());
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return speed;
}
#endif

// The sine bank of the synthesiser's tests, written beside the program.
std::string WriteSineBank(const char* self)
{
    std::string path = self;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/synthbench-sine.sf2";
    zaLib::zaFile file(path.c_str());
    if (!file.Create())
        return std::string();
    sound_font_builder::WriteBank(file, sound_font_builder::SineBank({{34, -3986}, {37, 60}, {38, -1200}}));
    file.Close();
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    int32_t seconds = 20;
    std::string bank;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(3, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--bank") == 0 && i + 1 < argc) {
            bank = argv[++i];
        } else {
            std::fprintf(stderr, "usage: synthbench [--seconds N] [--bank PATH]\n");
            return 2;
        }
    }
    // One core: the thread stays on the processor it started on.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    sched_setaffinity(0, sizeof one, &one);
    if (bank.empty())
        bank = zaLib::zaFile(kGmBank).IsFile() ? std::string(kGmBank) : WriteSineBank(argv[0]);
    if (bank.empty()) {
        std::fprintf(stderr, "synthbench: no bank to play\n");
        return 1;
    }
    const std::vector<Note> notes = Piece(seconds);
    std::printf("\n| synthesiser (%s, %d s, %d voices, no reverb or chorus, one core) | audio s per CPU s |\n",
                bank.c_str(), seconds, kPolyphony);
    std::printf("|---|---|\n");
    const double ours = OurSpeed(bank, notes, seconds);
    std::printf("| SoundFontSynth | %.1f |\n", ours);
#ifdef STV_BENCH_FLUIDSYNTH
    const double theirs = FluidSpeed(bank, notes, seconds);
    std::printf("| libfluidsynth %s | %.1f |\n", fluid_version_str(), theirs);
    // Goal: the built-in synthesiser at least one and a half times as fast.
    std::printf("| SoundFontSynth / libfluidsynth (goal: 1.5 at least) | %.2f |\n", theirs > 0 ? ours / theirs : 0.0);
#else
    std::printf("| libfluidsynth | not built (pkg-config does not find it) |\n");
#endif
    return 0;
}
