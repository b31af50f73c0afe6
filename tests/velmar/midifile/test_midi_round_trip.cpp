// A General MIDI song of our own (programs, drums on channel 10, tempo and
// meter changes, off-grid playing, one- and two-tick notes, hits of one key
// close together, notes held over barlines) opened as a
// score and exported again comes back as the same music: the figures of the
// comparison are printed, and the gates are the ones a user's real file
// must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "midi_document_test.h"
#include "midi_track_events.h"
#include "support/general_midi_song.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_export.h"

namespace midi_round_trip_test {

namespace {

using general_midi_song::Song;
using general_midi_song::SongNote;
using midi_track_events::Event;
using midi_track_events::ParsedFile;

constexpr int kMeasures = 48;

struct ReadBack {
    std::vector<SongNote> notes;
    std::vector<std::pair<double, int>> tempos;
    std::vector<std::pair<double, int>> meters;
    std::map<int, int> programs;  // channel: the first program
    std::vector<std::string> trackNames;
};

ReadBack Read(const std::string& path)
{
    const ParsedFile file = midi_track_events::ParseFile(path);
    ReadBack back;
    const double division = file.division > 0 ? file.division : 1;
    for (const std::vector<Event>& track : file.tracks) {
        std::map<std::pair<int, int>, std::vector<int32_t>> sounding;
        for (const Event& e : track) {
            const uint8_t status = e.bytes[0];
            if (status == 0xFF && e.bytes.size() >= 2) {
                if (e.bytes[1] == 0x51 && e.bytes.size() >= 5)
                    back.tempos.push_back({e.time / division, (e.bytes[2] << 16) | (e.bytes[3] << 8) | e.bytes[4]});
                else if (e.bytes[1] == 0x58 && e.bytes.size() >= 3)
                    back.meters.push_back({e.time / division, e.bytes[2]});
                else if (e.bytes[1] == 0x03)
                    back.trackNames.push_back(std::string(e.bytes.begin() + 2, e.bytes.end()));
                continue;
            }
            const int kind = status & 0xF0, channel = status & 0x0F;
            if (kind == 0xC0 && e.bytes.size() >= 2)
                back.programs.emplace(channel, e.bytes[1]);
            if ((kind != 0x90 && kind != 0x80) || e.bytes.size() < 3)
                continue;
            const std::pair<int, int> key{channel, e.bytes[1]};
            if (kind == 0x90 && e.bytes[2] > 0) {
                sounding[key].push_back(e.time);
            } else if (!sounding[key].empty()) {
                const int32_t on = sounding[key].front();
                sounding[key].erase(sounding[key].begin());
                back.notes.push_back({channel, e.bytes[1], on / division, (e.time - on) / division});
            }
        }
    }
    return back;
}

struct Figures {
    double recall = 0;
    double precision = 0;
    double onsetP95 = 0;          // quarters
    double durationsClose = 0;    // of matched pitched notes, within an eighth
    int matched = 0;
};

// Each source note matched with the nearest unmatched note of its channel
// and key whose onset is within a sixteenth.
Figures Compare(const std::vector<SongNote>& source, const std::vector<SongNote>& written)
{
    std::vector<bool> used(written.size(), false);
    std::vector<double> onsetErrors;
    int pitched = 0, pitchedClose = 0;
    Figures figures;
    for (const SongNote& n : source) {
        int best = -1;
        double bestError = 0.25 + 1e-9;
        for (size_t i = 0; i < written.size(); ++i) {
            const SongNote& w = written[i];
            if (used[i] || w.channel != n.channel || w.key != n.key)
                continue;
            const double error = std::fabs(w.onset - n.onset);
            if (error <= bestError) {
                bestError = error;
                best = int(i);
            }
        }
        if (best < 0)
            continue;
        used[size_t(best)] = true;
        ++figures.matched;
        onsetErrors.push_back(bestError);
        if (n.channel != 9) {
            ++pitched;
            pitchedClose += std::fabs(written[size_t(best)].duration - n.duration) <= 0.5 + 1e-9 ? 1 : 0;
        }
    }
    std::sort(onsetErrors.begin(), onsetErrors.end());
    figures.recall = source.empty() ? 0 : double(figures.matched) / double(source.size());
    figures.precision = written.empty() ? 0 : double(figures.matched) / double(written.size());
    figures.onsetP95 = onsetErrors.empty() ? 1 : onsetErrors[size_t(0.95 * double(onsetErrors.size() - 1))];
    figures.durationsClose = pitched ? double(pitchedClose) / pitched : 0;
    return figures;
}

class MidiRoundTrip : public midi_bytes::MidiDocumentTest {
protected:
    void TearDown() override
    {
        std::remove(out.c_str());
        MidiDocumentTest::TearDown();
    }
    std::string out;
};

}  // namespace

TEST_F(MidiRoundTrip, AGeneralMidiSongOfOurOwnComesBackInstrumentForInstrument)
{
    out = path + ".back.mid";
    const Song song = general_midi_song::WriteSong(path, kMeasures);
    ASSERT_EQ(OpenAsDocument(), 0);
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ReadBack back = Read(out);

    const Figures figures = Compare(song.notes, back.notes);
    std::printf("round trip of %zu notes: recall %.3f, precision %.3f, onset p95 %.3f quarter, "
                "durations within an eighth %.3f, %zu of %zu tempos, %zu of %zu meters\n",
                song.notes.size(), figures.recall, figures.precision, figures.onsetP95, figures.durationsClose,
                back.tempos.size(), song.tempos.size(), back.meters.size(), song.meters.size());
    EXPECT_GE(figures.recall, 0.97);
    EXPECT_GE(figures.precision, 0.97);
    EXPECT_LE(figures.onsetP95, 0.15);
    EXPECT_GE(figures.durationsClose, 0.90);

    // Every tempo and meter change, where the source has it.
    ASSERT_EQ(back.tempos.size(), song.tempos.size());
    for (size_t i = 0; i < song.tempos.size(); ++i) {
        EXPECT_NEAR(back.tempos[i].first, song.tempos[i].first, 1e-6) << "tempo " << i;
        EXPECT_NEAR(back.tempos[i].second, song.tempos[i].second, song.tempos[i].second / 100.0) << "tempo " << i;
    }
    ASSERT_EQ(back.meters.size(), song.meters.size());
    for (size_t i = 0; i < song.meters.size(); ++i) {
        EXPECT_NEAR(back.meters[i].first, song.meters[i].first, 1e-6) << "meter " << i;
        EXPECT_EQ(back.meters[i].second, song.meters[i].second) << "meter " << i;
    }
    // Programs per channel, the drums on channel 10, the track names.
    for (const auto& [channel, program] : song.programs) {
        ASSERT_TRUE(back.programs.count(channel)) << "channel " << channel + 1;
        EXPECT_EQ(back.programs.at(channel), program) << "channel " << channel + 1;
    }
    EXPECT_TRUE(std::any_of(back.notes.begin(), back.notes.end(), [](const SongNote& n) { return n.channel == 9; }));

    // Two hits of one key within a sixteenth (two hi-hats in one, a kick
    // just ahead of the downbeat's) come back as two notes; a bass note held
    // over a barline comes back with its whole length.
    const auto near = [](const SongNote& a, const SongNote& b) { return a.channel == b.channel && a.key == b.key; };
    int pairs = 0, pairsKept = 0, held = 0, heldWhole = 0;
    for (const SongNote& n : song.notes) {
        for (const SongNote& m : song.notes) {
            if (!near(n, m) || m.onset <= n.onset || m.onset - n.onset >= 0.25)
                continue;
            ++pairs;
            const long back2 = std::count_if(back.notes.begin(), back.notes.end(), [&](const SongNote& w) {
                return near(w, n) && w.onset > n.onset - 0.25 && w.onset < m.onset + 0.25;
            });
            pairsKept += back2 >= 2 ? 1 : 0;
        }
        if (n.channel == 2 && n.duration > 1.5) {
            ++held;
            heldWhole += std::any_of(back.notes.begin(), back.notes.end(), [&](const SongNote& w) {
                return near(w, n) && std::fabs(w.onset - n.onset) < 0.25 && std::fabs(w.duration - n.duration) <= 0.5;
            });
        }
    }
    std::printf("hits of one key within a sixteenth: %d of %d pairs kept as two notes; "
                "notes held over a barline: %d of %d with their whole length\n",
                pairsKept, pairs, heldWhole, held);
    EXPECT_GT(pairs, 0);
    EXPECT_EQ(pairsKept, pairs);
    EXPECT_GT(held, 0);
    EXPECT_EQ(heldWhole, held);
    for (const std::string& name : song.trackNames)
        EXPECT_NE(std::find(back.trackNames.begin(), back.trackNames.end(), name), back.trackNames.end()) << name;
}

}  // namespace midi_round_trip_test
