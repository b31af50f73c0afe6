/*
 * Checks which notes FindAccompanimentRuns marks as accompaniment and what it records about the
 * runs it finds. The tests append one-note entries to the global model through ModelBuilder, run
 * the pass, then read the mark from the notes' flags and the runs from Model().noteRuns. Both live
 * in that shared model, so the builder has to exist before a figure is added, and the fixture
 * clears the runs around the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/accompaniment.h"
#include "model_building.h"

namespace test_accompaniment {

using kinetica::Model;
using model_building::ModelBuilder;

// Both ends are included, so the result can be compared with a vector of last - first + 1 equal
// values; one wrongly marked note fails the comparison.
std::vector<bool> Marked(int32_t first, int32_t last)
{
    std::vector<bool> out;
    for (int32_t i = first; i <= last; ++i)
        out.push_back((Model().notes.items[size_t(i)].noteFlags & kinetica::kNoteAccompaniment) != 0);
    return out;
}

// The offset is in bytes, not words. Copying with memcpy avoids reading the raw run data through a
// pointer of another type.
int16_t RunWord(const kinetica::NoteRun& run, int32_t offset)
{
    int16_t v = 0;
    std::memcpy(&v, run.runData + offset, sizeof v);
    return v;
}

class Accompaniment : public ::testing::Test {
protected:
    void SetUp() override { Model().ResetNoteRuns(); }
    void TearDown() override { Model().ResetNoteRuns(); }

    // A measure of one note value on slot 2, layer 0, from `keys`; the
    // first and last note index.
    static std::pair<int32_t, int32_t> Figure(ModelBuilder& model, int16_t measure, int32_t value,
                                              const std::vector<int16_t>& keys, int32_t from = 0)
    {
        // 0 can mean "not set" because no note has index 0. With no keys the result is {0, 0}.
        // Successive calls continue a measure if `from` is where the last one stopped, such as
        // 2048 after four eighths of 512.
        int32_t first = 0;
        int32_t last = 0;
        int32_t p = from;
        for (const int16_t key : keys) {
            last = model.Entry(2, measure, 0, p, value, {key});
            first = first == 0 ? last : first;
            p += value;
        }
        return {first, last};
    }
};

// `soft` is the expected mark for the whole figure; `what` only labels a failure.
struct FigureCase {
    const char* what;
    int32_t value;
    std::vector<int16_t> keys;
    bool soft;
};

class AccompanimentFigures : public Accompaniment, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(AccompanimentFigures, MarksTheNotesOfAFigureOnly)
{
    const FigureCase& c = GetParam();
    ModelBuilder model(2, 2);
    const auto [first, last] = Figure(model, 1, c.value, c.keys);
    ASSERT_TRUE(kinetica::FindAccompanimentRuns());
    EXPECT_EQ(Marked(first, last), std::vector<bool>(c.keys.size(), c.soft)) << c.what;
}

// The figures all fill a measure of 4096: 8 x 512, 16 x 256 or 4 x 1024. The two quarter cases
// therefore differ in their keys alone. Test names are built from the index because gtest does not
// accept the spaces and hyphens found in `what`.
INSTANTIATE_TEST_SUITE_P(
    Figures, AccompanimentFigures,
    ::testing::Values(FigureCase{"eighth-note broken chords", 512, {48, 52, 55, 52, 48, 52, 55, 52}, true},
                      FigureCase{"an eighth-note scale", 512, {48, 50, 52, 53, 55, 57, 59, 60}, false},
                      FigureCase{"repeated sixteenths",
                                 256,
                                 {48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48},
                                 true},
                      FigureCase{"repeated quarters", 1024, {48, 48, 48, 48}, false},
                      FigureCase{"quarter leaps filling the measure", 1024, {48, 55, 48, 55}, true}),
    [](const ::testing::TestParamInfo<FigureCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(Accompaniment, ABrokenChordRunAcrossMeasuresIsOneNoteRun)
{
    ModelBuilder model(2, 3);
    const std::vector<int16_t> figure = {48, 52, 55, 52, 48, 52, 55, 52};
    const int32_t first = Figure(model, 1, 512, figure).first;
    const int32_t last = Figure(model, 2, 512, figure).second;
    ASSERT_TRUE(kinetica::FindAccompanimentRuns());
    // The count includes the unused item 0, so 2 means a single run, held at index 1.
    ASSERT_EQ(Model().noteRuns.count, 2);
    const kinetica::NoteRun& run = Model().noteRuns.items[1];
    EXPECT_EQ(run.firstNote, first);
    EXPECT_EQ(run.lastNote, last);
    EXPECT_EQ(RunWord(run, 0), 512);
    EXPECT_EQ(RunWord(run, 2), 0);
    // The words at 4 and 6 hold the run's first and last measure, and the 32-bit number at 8 its
    // entries: two measures of 8 make 16.
    EXPECT_EQ(RunWord(run, 4), 1);
    EXPECT_EQ(RunWord(run, 6), 2);
    int32_t entries = 0;
    std::memcpy(&entries, run.runData + 8, sizeof entries);
    EXPECT_EQ(entries, 16);
}

TEST_F(Accompaniment, AChangeOfNoteValueEndsTheRunAndAShortLeapingPairIsDropped)
{
    ModelBuilder model(2, 2);
    const auto eighths = Figure(model, 1, 512, {48, 52, 55, 52, 48, 52, 55, 52});
    // Two leaping quarters cover 2048 of the 4096, whereas the same leap played four times is
    // marked in the figures above.
    const auto quarters = Figure(model, 2, 1024, {48, 55});
    ASSERT_TRUE(kinetica::FindAccompanimentRuns());
    EXPECT_EQ(Marked(eighths.first, eighths.second), std::vector<bool>(8, true));
    EXPECT_EQ(Marked(quarters.first, quarters.second), std::vector<bool>(2, false));
}

TEST_F(Accompaniment, GraceNotesInsideAFigureNeitherEndNorCountInIt)
{
    ModelBuilder model(2, 2);
    const auto part1 = Figure(model, 1, 512, {48, 52, 55, 52});
    // The grace note shares position 2048 with the next eighth, and its length of 128 would end a
    // run of 512s if it were compared. Its index lies between the two parts, so the run's note
    // range spans it.
    model.Entry(2, 1, 0, 2048, 128, {57}, 0, kinetica::kEntryGrace);
    const auto part2 = Figure(model, 1, 512, {48, 52, 55, 52}, 2048);
    ASSERT_TRUE(kinetica::FindAccompanimentRuns());
    ASSERT_EQ(Model().noteRuns.count, 2);
    EXPECT_EQ(Model().noteRuns.items[1].firstNote, part1.first);
    EXPECT_EQ(Model().noteRuns.items[1].lastNote, part2.second);
    EXPECT_EQ(Marked(part2.first, part2.second), std::vector<bool>(4, true));
}

TEST_F(Accompaniment, PercussionStavesAreNeverMarked)
{
    for (const uint32_t bits : {kinetica::kInstrumentUnpitchedPercussion, kinetica::kInstrumentPitchedPercussion,
                                uint32_t(0x41)}) {
        ModelBuilder model(2, 2);
        model.Cell(2, 1).staff.instrumentBits = bits;
        const auto [first, last] = Figure(model, 1, 512, {48, 52, 55, 52, 48, 52, 55, 52});
        // Clears the runs explicitly for each instrument, as SetUp runs only once for the whole
        // loop.
        Model().ResetNoteRuns();
        ASSERT_TRUE(kinetica::FindAccompanimentRuns());
        EXPECT_EQ(Marked(first, last), std::vector<bool>(8, false)) << bits;
    }
}

// Staff numbers are 16 bits: 32767 is the last staff a score can have.
TEST_F(Accompaniment, AFigureOnTheLastStaffAScoreCanHaveIsFound)
{
    constexpr int16_t kLast = 0x7FFF;
    // One measure keeps the model at 32767 cells. The figure is written out below because Figure
    // puts its notes on slot 2.
    ModelBuilder model(kLast, 1);
    int32_t first = 0;
    int32_t last = 0;
    int32_t p = 0;
    for (const int16_t key : {48, 52, 55, 52, 48, 52, 55, 52}) {
        last = model.Entry(kLast, 1, 0, p, 512, {key});
        first = first == 0 ? last : first;
        p += 512;
    }
    ASSERT_TRUE(kinetica::FindAccompanimentRuns());
    EXPECT_EQ(Marked(first, last), std::vector<bool>(8, true));
}

}  // namespace test_accompaniment
