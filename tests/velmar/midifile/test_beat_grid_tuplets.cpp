// Tuplets from the beat grid: written durations counted in grid cells, a
// tied pair of triplet beats merged under one wider tuplet, and tuplet
// definitions on the first entry of each tuplet beat (and of its second
// voice).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "velmar/db/fresh_documents.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/entry/layer_frame.h"

namespace beat_grid_tuplets_test {

namespace {

// Runs BuildTuplets over a frame of entries and compares written and played durations, stored
// tuplet definitions and record indexes with a table of cases. Each case first lets ApplyBeatGrid
// choose the cells from played onsets, then fills MainCptrList with one record per entry and the
// frame with the entries themselves. BuildTuplets thus meets three things that must agree: the
// global grid, the global record list and the frame. The fixture sets up the first two and a
// document to store tuplets in, and takes them down again.
constexpr int32_t kMeasureEnd = 4096;

// One entry before BuildTuplets runs, in grid time. The ends follow the grid's cells (682) where
// the played onsets do not (683).
struct EntrySpec {
    int32_t start;
    int32_t end;
    uint32_t flags = 0;
    bool tieStart = false;
    bool tieEnd = false;
};

// Reads as tupNum notes of tupSymDur in the time of refNum of refDur: {0, 3, 512, 2, 512} puts 3 *
// 512 = 1536 of written length into 1024 at entry 0.
struct TupletExpect {
    int32_t entry;
    int16_t tupNum;
    int16_t tupSymDur;
    int16_t refNum;
    int16_t refDur;
};

struct TupletCase {
    std::string name;
    std::vector<int32_t> onsets;  // the played starts the grid is chosen from
    int32_t lastEnd;
    std::vector<EntrySpec> entries;
    std::vector<int32_t> written;      // written durations afterwards
    std::vector<int32_t> actual;       // played durations afterwards
    std::vector<TupletExpect> tuplets; // every entry that starts a tuplet
    std::vector<int16_t> recordEntries;  // the records' entry indexes afterwards
};

// Lets GoogleTest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const TupletCase& c) { return out << c.name; }

constexpr uint32_t kNote = kEntryValid | kEntryIsNote;
constexpr uint32_t kLaunch = kEntryLaunchesVoice2;
constexpr uint32_t kVoice2 = kEntryInVoice2;

// Written lengths are cells times the beat's unit: in a triplet beat with unit 512, an entry from
// 0 to 682 fills two cells and is written 1024. In the first case the tied 342 and 341 become one
// entry played 683 and written 1024, and three such notes fill two beats, hence 3 of 1024 in the
// time of 2. An entry crossing a beat keeps its played length as its written one.
const std::vector<TupletCase> kCases = {
    {"TiedTripletPairBecomesOneWideTuplet",
     {0, 683, 1024, 1365},
     2048,
     {{0, 682}, {682, 1024, 0, true, false}, {1024, 1365, 0, false, true}, {1365, 2048}},
     {1024, 1024, 1024},
     {682, 683, 683},
     {{0, 3, 1024, 2, 1024}},
     {0, 1, 1, 2}},
    {"UntiedPairKeepsTwoTriplets",
     {0, 683, 1024, 1365},
     2048,
     {{0, 682}, {682, 1024}, {1024, 1365}, {1365, 2048}},
     {1024, 512, 512, 1024},
     {682, 342, 341, 683},
     {{0, 3, 512, 2, 512}, {2, 3, 512, 2, 512}},
     {0, 1, 2, 3}},
    {"PairTiedOnlyForwardIsNotMerged",
     {0, 683, 1024, 1365},
     2048,
     {{0, 682}, {682, 1024, 0, true, false}, {1024, 1365}, {1365, 2048}},
     {1024, 512, 512, 1024},
     {682, 342, 341, 683},
     {{0, 3, 512, 2, 512}, {2, 3, 512, 2, 512}},
     {0, 1, 2, 3}},
    {"ThreeEighthTripletsInOneBeat",
     {0, 341, 683},
     1024,
     {{0, 341}, {341, 682}, {682, 1024}},
     {512, 512, 512},
     {341, 341, 342},
     {{0, 3, 512, 2, 512}},
     {0, 1, 2}},
    {"SixteenthsAreNoTuplet",
     {0, 256, 512, 768},
     1024,
     {{0, 256}, {256, 512}, {512, 768}, {768, 1024}},
     {256, 256, 256, 256},
     {256, 256, 256, 256},
     {},
     {0, 1, 2, 3}},
    {"APlainBeatBeforeATripletBeat",
     {0, 1024, 1365, 1707},
     2048,
     {{0, 1024}, {1024, 1365}, {1365, 1706}, {1706, 2048}},
     {1024, 512, 512, 512},
     {1024, 341, 341, 342},
     {{1, 3, 512, 2, 512}},
     {0, 1, 2, 3}},
    {"AnEntryRunningPastItsBeatGetsNoTuplet",
     {0, 683},
     2048,
     {{0, 1365}, {1365, 2048}},
     {1365, 683},
     {1365, 683},
     {},
     {0, 1}},
    {"TheSecondVoiceOfALauncherGetsItsOwnTuplet",
     {0, 341, 683},
     1024,
     {{0, 341, kLaunch}, {341, 682}, {682, 1024}, {0, 341, kVoice2}, {341, 682, kVoice2}, {682, 1024, kVoice2}},
     {512, 512, 512, 512, 512, 512},
     {341, 341, 342, 341, 341, 342},
     {{0, 3, 512, 2, 512}, {3, 3, 512, 2, 512}},
     {0, 1, 2, 3, 4, 5}},
};

class GridTuplets : public ::testing::TestWithParam<TupletCase> {
protected:
    void SetUp() override
    {
        // Tuplet definitions are loaded back by entry number at the end of the test, so a document
        // must be open for them.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        ASSERT_TRUE(StartQuantizer());
        QuantizeSettings& settings = GetQuantizeSettings();
        settings.resolution = 256;
        settings.fqTemper = 128;
        settings.fillBeatGaps = false;
        settings.fqMode = 2;
        FQ_BEATS* beats = GridBeats();
        for (int32_t k = 0; k < 4; ++k)
            beats[k] = {k * 1024, 1024, 0, 0, 0};
        beats[4] = {kMeasureEnd, INT_MAX, 0, 0, 0};
        beats[5] = {INT_MAX, INT_MAX, 0, 0, 0};
        GridMeasure() = 1;
        // Gives MainCptrList its records; on an empty list At() hands out a scratch record, and
        // what the test writes would be lost.
        InitTranscriptionLists();
    }
    void TearDown() override
    {
        ClearTranscriptionLists();
        EndQuantizer();
        GetQuantizeSettings() = QuantizeSettings();
        CloseFreshDocuments({1});
    }
};

}  // namespace

TEST_P(GridTuplets, EntriesOfTupletBeatsAreWrittenInCellsUnderTheirTuplets)
{
    const TupletCase& c = GetParam();
    // The grid's cells chosen from the played onsets, as the quantiser does.
    CptrList played;
    for (size_t i = 0; i < c.onsets.size(); ++i) {
        CPTRRECORD record{};
        record.start = record.playedStart = c.onsets[i];
        record.end = record.playedEnd = i + 1 < c.onsets.size() ? c.onsets[i + 1] : c.lastEnd;
        record.key = 60;
        played.Append(record);
    }
    played.AppendTerminator();
    // Called for what it leaves in the grid; `played` itself is not looked at again.
    played.ApplyBeatGrid(kMeasureEnd);

    // One transcription record per entry, pointing at it.
    for (size_t i = 0; i < c.entries.size(); ++i) {
        CPTRRECORD* record = MainCptrList.At(int32_t(i));
        *record = CPTRRECORD{};
        record->start = c.entries[i].start;
        record->end = c.entries[i].end;
        record->entryIndex = int16_t(i);
    }
    // Ends the list behind the last entry's record, as no terminator is appended to MainCptrList
    // here.
    MainCptrList.At(int32_t(c.entries.size()))->start = INT_MAX;

    TGRAF frame;
    for (const EntrySpec& spec : c.entries) {
        TENTRY entry;
        entry.flags = kNote | spec.flags;
        entry.elapsed = spec.start;
        entry.actualDuration = spec.end - spec.start;
        // Starts out equal to the played length, so a written 1024 for an entry of 682 can only
        // come from BuildTuplets.
        entry.notatedDuration = int16_t(spec.end - spec.start);
        entry.SetNoteCount(1);
        uint32_t word = kNoteInUse;
        if (spec.tieStart)
            word |= kNoteTieStart;
        if (spec.tieEnd)
            word |= kNoteTieEnd;
        entry.notes[0].noteWord = word;
        ASSERT_GE(frame.AppendEntryCopy(entry), 0);
    }

    BuildTuplets(frame, 0, 1, 1);

    // Stops here on a wrong count, as the loops below index `written` and `actual` by entry.
    ASSERT_EQ(frame.GetEntryCount(), int32_t(c.written.size()));
    // True only where a tied pair was merged; entry 1 is then the merged one, and its forward tie
    // was used up by the merge.
    if (frame.GetEntryCount() < int32_t(c.entries.size())) {
        EXPECT_EQ(frame.GetEntry(1)->notes[0].noteWord & kNoteTieStart, 0u) << "the merged entry is tied no further";
    }
    std::vector<int32_t> tupletEntries;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.notatedDuration, c.written[size_t(i)]) << "entry " << i;
        EXPECT_EQ(entry.actualDuration, c.actual[size_t(i)]) << "entry " << i;
        if (entry.flags & kEntryStartsTuplet)
            tupletEntries.push_back(i);
    }
    // Compared before the loop so that a missing tuplet fails here rather than reading past
    // tupletEntries.
    ASSERT_EQ(tupletEntries.size(), c.tuplets.size());
    for (size_t k = 0; k < c.tuplets.size(); ++k) {
        const TupletExpect& want = c.tuplets[k];
        ASSERT_EQ(tupletEntries[k], want.entry);
        const TENTRY& entry = *frame.GetEntry(want.entry);
        ASSERT_NE(entry.entryNumber, 0) << "a tuplet needs a stored entry";
        TupletDef def;
        int16_t count = 0;
        ASSERT_TRUE(def.Load(entry.entryNumber, 0, &count));
        EXPECT_EQ(count, 1);
        EXPECT_EQ(def.tupNum, want.tupNum);
        EXPECT_EQ(def.tupSymDur, want.tupSymDur);
        EXPECT_EQ(def.refNum, want.refNum);
        EXPECT_EQ(def.refDur, want.refDur);
    }
    // After a merge both records of the pair must point at the surviving entry and later ones move
    // down: 0, 1, 2, 3 becomes 0, 1, 1, 2.
    for (size_t r = 0; r < c.recordEntries.size(); ++r)
        EXPECT_EQ(MainCptrList.At(int32_t(r))->entryIndex, c.recordEntries[r]) << "record " << r;
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GridTuplets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TupletCase>& info) { return info.param.name; });

}  // namespace beat_grid_tuplets_test
