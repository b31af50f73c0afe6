// The first notatable piece of a span of a measure, and its helpers.
#include <gtest/gtest.h>

#include "velmar/midifile/notatable_piece.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/timesig.h"

namespace notatable_piece_test {

namespace {

// One row for FirstNotatablePiece. Positions count from the start of the measure in units where a
// quarter is 1024, so beats 4 and beatDuration 1024 give a measure of 4096. A restMode of 0 means
// notes and 1 means rests.
struct PieceCase {
    int16_t beats;
    int16_t beatDuration;
    int32_t start;
    int32_t end;
    bool dots;
    int restMode;
    bool softEbeats;
    // A length, not a position: the span 1024 to 4096 with dots gives 3072, which reaches 4096. An
    // empty span gives 0.
    int32_t expected;
};

class NotatablePiece : public ::testing::TestWithParam<PieceCase> {
protected:
    // The body writes softEbeats into settings shared by the whole process, so the defaults go
    // back after each row; otherwise the last row's value would reach later tests.
    void TearDown() override { GetQuantizeSettings() = QuantizeSettings(); }
};

}  // namespace

TEST_P(NotatablePiece, FollowsTheBeats)
{
    const PieceCase c = GetParam();
    // Set before the call because the splitter takes no such argument. The two rows from 512 to
    // 1536 differ in this alone: 1024 with it on, 512 with it off.
    GetQuantizeSettings().softEbeats = c.softEbeats;
    TIMESIG timeSig;
    timeSig.Set(c.beats, c.beatDuration, false, false);
    EXPECT_EQ(FirstNotatablePiece(c.start, c.end, timeSig.GetMeasureDuration(), timeSig, c.dots, c.restMode),
              c.expected);
}

// Neighbouring rows mostly change one input, so a failing row points at one rule. In the 6/8 rest
// rows, a start at 256 gives 256 and a start at 512 gives 512: each piece ends on the next eighth,
// though the span runs on to 1536.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotatablePiece,
    ::testing::Values(PieceCase{4, 1024, 0, 1536, true, 0, true, 1536},    // dotted quarter on beat 1
                      PieceCase{4, 1024, 0, 1536, false, 0, true, 1024},
                      PieceCase{4, 1024, 1024, 2560, true, 0, true, 1024},  // beat 2 takes no dotted value
                      PieceCase{4, 1024, 512, 1536, false, 0, true, 1024},  // syncopated quarter
                      PieceCase{4, 1024, 512, 1536, false, 0, false, 512},
                      PieceCase{4, 1024, 0, 4096, false, 0, true, 4096},
                      PieceCase{4, 1024, 1024, 4096, true, 0, true, 3072},
                      PieceCase{4, 1024, 1024, 4096, false, 0, true, 1024},  // stops at the middle
                      PieceCase{4, 1024, 0, 2048, false, 0, true, 2048},
                      PieceCase{4, 1024, 1024, 3072, false, 0, true, 2048},  // half note on beat 2 of notes
                      PieceCase{4, 1024, 1024, 3072, false, 1, true, 1024},  // but not of rests
                      PieceCase{2, 1536, 256, 1536, false, 1, true, 256},    // 6/8 rests follow the eighths
                      PieceCase{2, 1536, 512, 1536, false, 1, true, 512},
                      PieceCase{1, 1536, 0, 1536, true, 1, true, 1536},      // dotted quarter rest in 3/8
                      PieceCase{4, 1024, 700, 700, true, 0, true, 0}));       // an empty span

TEST(NotatablePieceHelpers, LowestSetBitIsTheLargestPowerOfTwoDividing)
{
    // 1536 is 1024 + 512, so its answer is 512. Zero has no bit set and gives 0; a negative value
    // answers as its two's complement bits do, so -512 gives 512.
    const struct {
        int32_t value;
        int32_t expected;
    } cases[] = {{0, 0}, {1, 1}, {1536, 512}, {341, 1}, {4096, 4096}, {-512, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(LowestSetBit(c.value), c.expected) << c.value;
}

// The first argument is the beat counted from 0 and the next two are the span: with beats of 1024,
// start 1536 lies half way into beat 1.
TEST(NotatablePieceHelpers, SyncopationOnlyForNotesHalfABeatIn)
{
    TIMESIG common;
    common.Set(4, 1024, false, false);
    EXPECT_TRUE(SyncopationAllowed(0, 512, 1536, common, 0));
    EXPECT_TRUE(SyncopationAllowed(0, 512, 2048, common, 0));   // a beat and a half
    EXPECT_FALSE(SyncopationAllowed(0, 512, 1536, common, 1));  // rests
    EXPECT_FALSE(SyncopationAllowed(1, 1536, 2560, common, 0)); // odd beat, not the second-to-last
    EXPECT_TRUE(SyncopationAllowed(2, 2560, 3584, common, 0));
    TIMESIG compound;
    compound.Set(2, 1536, false, false);
    // 768 is half of 1536 and the span is one whole beat long, the same shape as the first
    // accepted case, so only the dotted beat makes the difference.
    EXPECT_FALSE(SyncopationAllowed(0, 768, 2304, compound, 0));  // dotted beats
}

TEST(NotatablePieceHelpers, PlainBeatsAreReadAsTheSignatureAnswers)
{
    // The splitter reads a plain signature's beats from its two words; the
    // answers are the signature's own, odd values included.
    const int16_t beatCounts[] = {-3, 0, 1, 2, 3, 4, 7, 13, 32767};
    const int16_t beatDurations[] = {-1024, -1, 0, 1, 3, 341, 1024, 1536, 32767};
    for (const int16_t beats : beatCounts) {
        for (const int16_t beatDuration : beatDurations) {
            TIMESIG timeSig;
            timeSig.Set(beats, beatDuration, false, false);
            const int32_t measure = timeSig.GetMeasureDuration();
            // Runs past both ends of the short signatures, so beat numbers below zero and beyond
            // the last beat must agree too.
            for (int32_t b = -2; b <= 20; ++b)
                ASSERT_EQ(SplitterBeatStart(timeSig, b), timeSig.GetVduOfBeat(b))
                    << beats << "/" << beatDuration << " beat " << b;
            // The loop above stops at 20, which leaves the end of a 32767-beat signature to this
            // check.
            ASSERT_EQ(SplitterBeatStart(timeSig, beats + 1), timeSig.GetVduOfBeat(beats + 1));
            const int32_t positions[] = {INT32_MIN, -70000, -1025, -1024, -1, 0, 1, 2, 340, 341, 342, 1023,
                                         1024, 1025, 2047, 2048, 4095, 4096, 4097, 6143, 98301, 1 << 29,
                                         measure - 1, measure, measure + 1, INT32_MAX};
            for (const int32_t v : positions) {
                // Positions past the end of the measure count as its end, so INT32_MAX expects the
                // same beat as the measure's own length.
                const int32_t capped = v > measure ? measure : v;
                int32_t expected = 0;
                // The reference answer is a plain walk: it steps on while the next beat starts at
                // or before the position, and stops at the last beat. With zero or negative beats
                // it never steps, so 0 is expected.
                while (expected < beats && timeSig.GetVduOfBeat(expected + 1) <= capped)
                    ++expected;
                ASSERT_EQ(SplitterBeatAt(timeSig, v), expected) << beats << "/" << beatDuration << " at " << v;
            }
        }
    }
}

}  // namespace notatable_piece_test
