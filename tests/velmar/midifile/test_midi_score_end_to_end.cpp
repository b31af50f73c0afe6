// End to end: a piano piece written with the MIDI file writers (keys 40 to
// 80, 4/4, a note tied over a barline, a tempo change) is opened through the
// document-open road as a score, laid out and printed to page-1 PDF and PNG
// in the test's working folder (for a person to look at), then exported in
// format 1 and read back by an independent reader (mido, through the
// system's python3): the tracks, the conductor's time signature and tempo,
// and per measure the same notes on the same channels as the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "midi_bytes.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/util/velmarfile.h"

namespace midi_score_end_to_end_test {

namespace {

constexpr int16_t kDocument = 1;
constexpr int16_t kMusicFont = 1;
constexpr int32_t kMeasure = 4096;
constexpr int32_t kMeasures = 6;
// 120 and 90 quarters a minute at the driver's 1000 ticks a second.
constexpr int32_t kTempo120 = 2048 * 65536 / 1000;
constexpr int32_t kTempo90 = 1536 * 65536 / 1000;

struct SourceNote {
    int key;
    int32_t on;
    int32_t off;
};

// A melody in quarters and a bass in half notes over keys 40 to 80; the
// melody's last note of measure 2 is held over the barline into measure 3.
std::vector<SourceNote> Piece()
{
    std::vector<SourceNote> notes;
    const int melody[] = {72, 74, 76, 77, 79, 80, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60, 64, 67, 72, 76, 74, 72, 71};
    for (int i = 0; i < 24; ++i) {
        int32_t on = i * 1024, off = on + 1024;
        if (i == 7)
            off += 1024;  // tied over the barline of measures 2 and 3
        if (i == 8)
            continue;
        notes.push_back({melody[i], on, off});
    }
    const int bass[] = {48, 43, 45, 41, 40, 43, 48, 47, 45, 41, 43, 48};
    for (int i = 0; i < 12; ++i)
        notes.push_back({bass[i], i * 2048, i * 2048 + 2048});
    return notes;
}

// (measure, key, channel) of every note on.
using NoteSet = std::multiset<std::tuple<int, int, int>>;

class MidiScoreEndToEnd : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        keep = true;  // the source stays beside the page and the export for a person to open
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
    }
    void TearDown() override
    {
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    void WriteSource()
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, 2, false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTempoEvent(file, 0, kTempo120, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 4, 2, 1024), 0);
        ASSERT_EQ(WriteTempoEvent(file, 3 * kMeasure, kTempo90, 1000), 0);
        ASSERT_EQ(WriteEndOfTrack(file, 3 * kMeasure), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTrackNameEvent(file, 0, "Piano"), 0);
        std::multimap<std::pair<int32_t, int>, std::pair<uint8_t, uint8_t>> events;
        for (const SourceNote& n : Piece()) {
            events.insert({{n.on, 1}, {0x90, uint8_t(n.key)}});
            events.insert({{n.off, 0}, {0x80, uint8_t(n.key)}});
        }
        for (const auto& [at, e] : events)
            ASSERT_EQ(WriteChannelEvent(file, at.first, 3, e.first, e.second, e.first == 0x90 ? 80 : 0), 0);
        ASSERT_EQ(WriteEndOfTrack(file, kMeasures * kMeasure), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(file.Close(), 0);
    }

    static NoteSet SourceNotes()
    {
        NoteSet set;
        for (const SourceNote& n : Piece())
            set.insert({n.on / kMeasure + 1, n.key, 0});
        return set;
    }

    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

// The ink between a staff's lines right of its opening signs (the clef and
// the time signature, within three staff heights of where its lines start),
// neither on a staff line nor in a barline: the notes and rests. Staff names
// move a system's start, so a staff's whole ink depends on how many measures
// its system holds; this does not count the signs every system has.
int NoteInk(const PageImage& page, const std::pair<int, int>& staff, const std::vector<int>& lineRows)
{
    int start = 0;
    while (start < page.width && !page.Dark(start, staff.first))
        ++start;
    const int from = start + 3 * (staff.second - staff.first);
    int ink = 0;
    for (int x = from; x < page.width; ++x) {
        bool barline = true;
        for (int y = staff.first; y <= staff.second && barline; ++y)
            barline = page.Dark(x, y);
        if (barline)
            continue;
        for (int y = staff.first; y <= staff.second; ++y)
            if (std::find(lineRows.begin(), lineRows.end(), y) == lineRows.end() && page.Dark(x, y))
                ++ink;
    }
    return ink;
}

constexpr const char* kMidoScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'ticks', f.ticks_per_beat, 'tracks', len(f.tracks))
for i, track in enumerate(f.tracks):
    t = 0
    for m in track:
        t += m.time
        if m.type == 'time_signature':
            print('timesig', i, m.numerator, m.denominator, m.clocks_per_click, m.notated_32nd_notes_per_beat)
        elif m.type == 'set_tempo':
            print('tempo', i, t, m.tempo)
        elif m.type == 'note_on' and m.velocity > 0:
            print('note', i, t // 4096 + 1, m.note, m.channel)
)";

}  // namespace

TEST_F(MidiScoreEndToEnd, AMidiFileOpensAsAPrintedScoreAndItsExportReadsBackWithTheSameNotes)
{
    WriteSource();

    // Opened as the program opens a document: the road detects the MIDI file.
    AddMusicFontToFontTable(kMusicFont);
    VELMARFILE source(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, source, &kind, false, false, true), 0);
    EXPECT_EQ(kind, 10);
    AddMusicFontToFontTable(kMusicFont);
    EXPECT_EQ(GetMeasureCount(), kMeasures);
    const IULIST score(kScoreIUList);
    ASSERT_EQ(score.GetCount(), 2) << "the piano split gives two staves";
    MSPEC third;
    ASSERT_TRUE(third.Load(3));
    TIMESIG timeSig;
    third.GetTimeSig(&timeSig);
    EXPECT_EQ(timeSig.GetMeasureDuration(), kMeasure);

    // Page 1 as a person gets it on paper: two staves a system, notes on each.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const std::string pdf = "midi-import-page-1.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 1));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const std::string png = "midi-import-page-1";
    std::remove((png + ".png").c_str());
    ASSERT_FALSE(CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' " + png + " && echo ok").empty());
    const PageImage page = ReadPngPage(png + ".png");
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> lineRows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_GE(staves.size(), 2u);
    EXPECT_EQ(staves.size() % 2, 0u);
    for (const auto& staff : staves)
        EXPECT_GT(NoteInk(page, staff, lineRows), 30) << "no notes on the staff at row " << staff.first;

    // The performance exported in format 1 and read by mido.
    const std::string exported = path + ".export.mid";
    std::remove(exported.c_str());
    ASSERT_EQ(ExportMidiFile(exported.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (CommandOutput(python + " -c 'import mido' 2>&1 && echo ok").find("ok") == std::string::npos)
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const std::string script = (std::filesystem::current_path() / "midi_score_check.py").string();
    std::ofstream(script) << kMidoScript;
    const std::string seen = CommandOutput(python + " " + script + " '" + exported + "'");
    std::remove(script.c_str());
    std::istringstream lines(seen);
    std::string word;
    NoteSet notes;
    std::vector<std::pair<int, int>> tempi;
    std::vector<std::vector<int>> signatures;
    int type = -1, ticks = -1, tracks = -1;
    while (lines >> word) {
        if (word == "type") {
            std::string t, k;
            lines >> type >> t >> ticks >> k >> tracks;
        } else if (word == "timesig") {
            std::vector<int> v(5);
            for (int& x : v)
                lines >> x;
            signatures.push_back(v);
        } else if (word == "tempo") {
            int track = 0, at = 0, tempo = 0;
            lines >> track >> at >> tempo;
            if (track == 0)
                tempi.push_back({at, tempo});
        } else if (word == "note") {
            int track = 0, measure = 0, key = 0, channel = 0;
            lines >> track >> measure >> key >> channel;
            notes.insert({measure, key, channel});
        }
    }
    EXPECT_EQ(type, 1) << seen;
    EXPECT_EQ(ticks, 1024);
    EXPECT_EQ(tracks, score.GetCount() + 1);
    ASSERT_FALSE(signatures.empty()) << seen;
    EXPECT_EQ(signatures[0], (std::vector<int>{0, 4, 4, 24, 8}));
    ASSERT_GE(tempi.size(), 2u) << seen;
    EXPECT_EQ(tempi.front().first, 0);
    EXPECT_NEAR(tempi.front().second, 500000, 10);
    EXPECT_EQ(tempi.back().first, 3 * kMeasure);
    EXPECT_NEAR(tempi.back().second, 666667, 10);
    EXPECT_EQ(notes, SourceNotes());
}


// A long file opened as a document is laid out as pages over all of its
// measures: every measure is on a page, the pages follow the measures, and
// the last page ends with the file's last measure.
TEST_F(MidiScoreEndToEnd, ALongFileIsLaidOutAsPagesUpToItsLastMeasure)
{
    constexpr int kLongMeasures = 300;
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, 2, false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 4, 2, 1024), 0);
        ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        for (int32_t q = 0; q < kLongMeasures * 4; ++q) {
            const uint8_t key = uint8_t(60 + q % 7);
            ASSERT_EQ(WriteChannelEvent(file, q * 1024, 3, 0x90, key, 80), 0);
            ASSERT_EQ(WriteChannelEvent(file, q * 1024 + 1024, 3, 0x80, key, 0), 0);
        }
        ASSERT_EQ(WriteEndOfTrack(file, kLongMeasures * kMeasure), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(file.Close(), 0);
    }
    AddMusicFontToFontTable(kMusicFont);
    VELMARFILE source(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, source, &kind, false, false, true), 0);
    ASSERT_EQ(GetMeasureCount(), kLongMeasures);
    const int16_t pages = GetPageCount();
    EXPECT_GT(pages, 10) << "300 measures do not fit on a few pages";
    int16_t previous = 1;
    for (int16_t m = 1; m <= kLongMeasures; ++m) {
        const int16_t page = GetPageOfMeasure(m);
        ASSERT_GE(page, previous) << "measure " << m;
        previous = page;
    }
    EXPECT_EQ(GetPageOfMeasure(1), 1);
    EXPECT_EQ(GetPageOfMeasure(kLongMeasures), pages) << "the last page ends with the file's last measure";
    EXPECT_FALSE(AnyPageWithoutSystems());
}

}  // namespace midi_score_end_to_end_test
