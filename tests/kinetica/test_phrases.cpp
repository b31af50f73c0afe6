/*
 * Builds small scores in memory and checks where a phrase is found to begin and end, and which
 * notes a trill line marks. A ModelBuilder fills the global model that Model() returns, and the
 * analysis functions read that model instead of taking it as an argument. A test therefore enters
 * its notes first, then sets extra flags, spans or tempos, and only then runs the analysis. Where
 * a test constructs its own builder, the analysis sees that builder's notes and not the fixture's.
 * Positions count from the start of a measure, with 1024 to a quarter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/phrases.h"
#include "kinetica/model_building.h"

namespace test_phrases {

using namespace kinetica;
using model_building::ModelBuilder;

// A staff of four 4/4 measures (4096 per measure) without tempo marks.
class Phrases : public ::testing::Test {
protected:
    // AnalysePhrase receives only the slot and the point to search from, and writes its findings
    // into the same span. The returned position may thus differ from the one passed in. Test
    // kPhraseFound in the flags before relying on the other fields.
    static SpanEvent PhraseFrom(int16_t measure, int32_t position, int16_t slot = 1)
    {
        SpanEvent span;
        span.staffSlot = slot;
        span.measure = measure;
        span.position = position;
        AnalysePhrase(span);
        return span;
    }
    static ModelNote& At(int32_t i) { return Model().notes.items[size_t(i)]; }

    ModelBuilder model{1, 4};
};

TEST_F(Phrases, AStaffOfRestsHasNoPhrase)
{
    for (int16_t m = 1; m <= 4; ++m)
        model.Rest(m, 0, 4096);
    EXPECT_EQ(PhraseFrom(1, 0).flags & kPhraseFound, 0);
}

// Where the phrase of a measure of notes followed by rests ends: by the
// length of the rest run and the length of the phrase so far.
TEST_F(Phrases, ARestEndsThePhraseByItsLengthAndThePhrasesLength)
{
    // One note or rest to enter. A duration of 2048 is a half, 1024 a quarter and 512 an eighth.
    struct Entry {
        int16_t measure;
        int32_t position;
        int32_t duration;
        bool rest;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        int16_t endMeasure;
        int32_t endPosition;
    };
    // The lengths that decide include the rest itself. In the first case 1024 + 1024 + 2048
    // reaches 4096, so the phrase ends where the rest begins, at 2048. In the second 1024 + 2048
    // is only 3072 and the phrase runs on. For a quarter rest the limit is 6144: the third case
    // has passed it, while the fourth stands at 4096. In the last case the final eighth rest joins
    // the whole rest after it, so the end is 3584 and not the bar line.
    const Case cases[] = {
        {"a half rest once the entries reach a measure",
         {{1, 0, 1024, false}, {1, 1024, 1024, false}, {1, 2048, 2048, true}, {2, 0, 4096, false}},
         1,
         2048},
        {"a half rest before the entries reach a measure does not",
         {{1, 0, 1024, false}, {1, 1024, 2048, true}, {1, 3072, 1024, false}, {2, 0, 4096, true}},
         1,
         4096},
        {"a quarter rest once the entries reach a measure and a half",
         {{1, 0, 4096, false}, {2, 0, 2048, false}, {2, 2048, 1024, false}, {2, 3072, 1024, true},
          {3, 0, 4096, false}},
         2,
         3072},
        {"a quarter rest short of a measure and a half does not",
         {{1, 0, 2048, false}, {1, 2048, 1024, false}, {1, 3072, 1024, true}, {2, 0, 4096, false},
          {3, 0, 4096, true}},
         2,
         4096},
        {"eighth rests apart never do",
         {{1, 0, 3584, false}, {1, 3584, 512, true}, {2, 0, 3584, false}, {2, 3584, 512, true},
          {3, 0, 4096, true}},
         2,
         3584},
    };
    for (const Case& c : cases) {
        // A new builder for each case keeps the entries of one case out of the next.
        ModelBuilder fresh(1, 4);
        for (const Entry& e : c.entries) {
            if (e.rest)
                fresh.Rest(e.measure, e.position, e.duration);
            else
                fresh.Note(e.measure, e.position, e.duration, 60);
        }
        const SpanEvent span = PhraseFrom(1, 0);
        // A failed ASSERT leaves the whole test, so the remaining cases are not run either.
        ASSERT_NE(span.flags & kPhraseFound, 0) << c.what;
        EXPECT_EQ(span.measure, 1) << c.what;
        EXPECT_EQ(span.position, 0) << c.what;
        EXPECT_EQ(span.endMeasure, c.endMeasure) << c.what;
        EXPECT_EQ(span.endPosition, c.endPosition) << c.what;
    }
}

TEST_F(Phrases, TheRoomBeforeAndAfterAPhrase)
{
    model.Rest(1, 0, 1024);
    model.Note(1, 1024, 1024, 60);
    model.Note(1, 2048, 1024, 62);
    model.Note(1, 3072, 1024, 64);
    model.Rest(2, 0, 4096);
    model.Note(3, 0, 4096, 65);
    model.Note(4, 0, 4096, 67);

    SpanEvent first = PhraseFrom(1, 0);
    // The search started on the quarter rest, so the start has moved to the first note.
    EXPECT_EQ(first.position, 1024);
    EXPECT_EQ(PhraseLeadIn(first), kPhraseLeadIn);
    EXPECT_EQ(PhraseLeadOut(first), 255) << "a whole rest and nothing in the next layer";
    EXPECT_EQ(first.endMeasure, 1);
    // An end on the bar line is given as 4096 in the measure it closes, not as 0 in the next one.
    EXPECT_EQ(first.endPosition, 4096);

    SpanEvent atPoint = PhraseFrom(3, 0);
    // The search starts on the note itself, so there is no lead-in, although a whole rest fills
    // the measure before.
    EXPECT_EQ(PhraseLeadIn(atPoint), 0);
    EXPECT_EQ(atPoint.endMeasure, 4);
    EXPECT_EQ(atPoint.endPosition, 4096);
    EXPECT_EQ(PhraseLeadOut(atPoint), 0) << "the staff's notes ran out";
    EXPECT_EQ(atPoint.length, 8192);
}

TEST_F(Phrases, GraceNotesLeadThePhraseInEarlier)
{
    // Each grace note moves the start back by this amount, so two of them before 1024 give 1024 -
    // 128 = 896.
    Model().graceLead = 64;
    model.Entry(1, 1, 0, 1024, 0, {62}, 0, kEntryGrace);
    model.Entry(1, 1, 0, 1024, 0, {64}, 0, kEntryGrace);
    model.Note(1, 1024, 3072, 60);
    const SpanEvent span = PhraseFrom(1, 0);
    ASSERT_NE(span.flags & kPhraseFound, 0);
    EXPECT_EQ(span.position, 1024 - 2 * 64);
}

TEST_F(Phrases, ANoteWhereANewDynamicApproachStartsEndsThePhraseBeforeIt)
{
    model.Note(1, 0, 1024, 60);
    model.Note(1, 1024, 1024, 62);
    const int32_t change = model.Note(1, 2048, 1024, 64);
    model.Note(1, 3072, 1024, 65);
    // The flag sits on the third note, so the phrase closes at that note's start, 2048, with no
    // rest between them.
    At(change).articulationFlags |= kArticulationNewApproach;
    const SpanEvent span = PhraseFrom(1, 0);
    EXPECT_EQ(span.endMeasure, 1);
    EXPECT_EQ(span.endPosition, 2048);
}

TEST_F(Phrases, AHairpinOverTheRestThatWouldEndThePhraseKeepsItGoing)
{
    model.Note(1, 0, 1024, 60);
    model.Note(1, 1024, 1024, 62);
    // Without the hairpin this half rest would end the phrase at 2048, as in the first case of the
    // rest table.
    model.Rest(1, 2048, 2048);
    model.Note(2, 0, 4096, 64);
    model.Rest(3, 0, 4096);
    SpanEvent hairpin;
    hairpin.staffSlot = 1;
    hairpin.measure = 1;
    hairpin.position = 1024;
    hairpin.endMeasure = 2;
    hairpin.endPosition = 2048;
    hairpin.flags = 0x2000000;
    // A negative result means the span was not inserted, and the checks below would then test
    // nothing.
    ASSERT_GE(InsertSpan(Model(), hairpin), 0);

    const SpanEvent span = PhraseFrom(1, 0);
    EXPECT_NE(span.flags & kPhraseUnderSpan, 0);
    // The hairpin stops in measure 2, so the whole rest of measure 3 ends the phrase as usual.
    EXPECT_EQ(span.endMeasure, 2);
    EXPECT_EQ(span.endPosition, 4096);
}

// The longest entry of a phrase of sixteenths lasts 25 hundredths at 120
// eighths a minute and 12.5 (13) at 240.
TEST_F(Phrases, PhrasesOfVeryShortNotesAreMarkedByTheirTempo)
{
    // Sixteen sixteenths fill the measure, their keys cycling from 60 to 64.
    for (int32_t p = 0; p < 4096; p += 256)
        model.Note(1, p, 256, int16_t(60 + (p / 256) % 5));
    model.Rest(2, 0, 4096);
    SpanEvent slow = PhraseFrom(1, 0);
    // With no tempo mark in the model the mean falls back to 120 eighths a minute.
    EXPECT_EQ(PhraseMeanTempo(slow), 120);
    EXPECT_EQ(slow.flags & kPhraseShortNotes, 0);

    AddTempoPoint(Model(), 1, 0, 240, 0, 0);
    // The index is rebuilt after the tempo point is added and before the analysis that has to find
    // it.
    BuildTempoMeasureIndex(Model());
    SpanEvent fast = PhraseFrom(1, 0);
    EXPECT_EQ(PhraseMeanTempo(fast), 240);
    EXPECT_NE(fast.flags & kPhraseShortNotes, 0);
}

TEST_F(Phrases, TheNextLayerSoundingOnCarriesThePhraseEnd)
{
    ModelBuilder two(1, 2);
    // Layer 1 in both measures, then layer 2: the loading order.
    const int32_t last = two.Entry(1, 1, 0, 0, 2048, {60});
    two.Entry(1, 1, 0, 2048, 2048, {});
    two.Entry(1, 2, 0, 0, 4096, {});
    two.Entry(1, 1, 1, 0, 1024, {55});
    two.Entry(1, 1, 1, 1024, 1536, {57});
    two.Entry(1, 1, 1, 2560, 1536, {});
    two.Entry(1, 2, 1, 0, 4096, {});
    // Layer 1 stops at 2048, while the second note of layer 2 sounds until 1024 + 1536 = 2560,
    // which leaves 512.
    EXPECT_EQ(NextLayerOverhang(last), 512);
    const SpanEvent span = PhraseFrom(1, 0);
    EXPECT_EQ(span.endMeasure, 1);
    EXPECT_EQ(span.endPosition, 2048 + 512);
}

TEST_F(Phrases, LongTiesAndTheDocumentsOwnControllerDataMarkThePhrase)
{
    struct Case {
        const char* what;
        bool tied;
        bool ownData;
        int32_t flags;
    };
    // The first two cases have the same rhythm and keys, so the tie alone accounts for the mark.
    const Case cases[] = {
        {"two tied halves", true, false, kPhraseLongTie},
        {"two halves", false, false, 0},
        {"leaving a measure with the document's own data", false, true, kPhraseLeftOwnControllers},
    };
    for (const Case& c : cases) {
        ModelBuilder fresh(1, 4);
        fresh.Note(1, 0, 2048, 60);
        fresh.Note(1, 2048, 2048, 62, c.tied ? kNoteTiedForward : 0);
        fresh.Note(2, 0, 2048, 62, c.tied ? kNoteTiedBack : 0);
        fresh.Rest(2, 2048, 2048);
        fresh.Rest(3, 0, 4096);
        if (c.ownData)
            fresh.Cell(1, 1).cellFlags |= kCellOwnControllers;
        const SpanEvent span = PhraseFrom(1, 0);
        // The mask keeps other phrase flags from affecting the comparison.
        EXPECT_EQ(span.flags & (kPhraseLongTie | kPhraseLeftOwnControllers), c.flags) << c.what;
        EXPECT_EQ(span.endMeasure, 2) << c.what;
        EXPECT_EQ(span.endPosition, 2048) << c.what;
    }
}

TEST_F(Phrases, ARunOfRestsAcrossABarLineIsTakenOnce)
{
    model.Note(1, 0, 3584, 60);
    model.Rest(1, 3584, 512);
    model.Rest(2, 0, 512);
    model.Note(2, 512, 3584, 62);
    model.Rest(3, 0, 4096);
    const SpanEvent span = PhraseFrom(1, 0);
    EXPECT_EQ(span.endMeasure, 2);
    EXPECT_EQ(span.endPosition, 4096);
    // The two eighth rests last 1024 together, but the length counts 512 for the run: 7680 in all,
    // not 8192.
    EXPECT_EQ(span.length, 3584 + 512 + 3584);
}

class TrillLines : public ::testing::Test {
protected:
    static MarkEvent Line(int16_t kind, int16_t endMeasure, int32_t endPosition, int16_t verticalOffset = 10)
    {
        MarkEvent mark;
        mark.kind = kind;
        mark.staffSlot = 1;
        mark.measure = 1;
        mark.position = 0;
        mark.endMeasure = endMeasure;
        mark.endPosition = endPosition;
        // The sign of the offset matters: a line with a negative one, below the staff, marks
        // another layer.
        mark.value4 = verticalOffset;
        return mark;
    }
    static const ModelNote& At(int32_t i) { return Model().notes.items[size_t(i)]; }
    // Removes kNoteWritten so that only the bits left by the line are compared.
    static uint32_t LineBits(int32_t i) { return At(i).noteFlags & ~kNoteWritten; }

    ModelBuilder model{1, 2};
};

TEST_F(TrillLines, NotesOfOnePitchContinueTheTrillOfTheFirst)
{
    struct Case {
        int16_t kind;
        uint32_t first;
        uint32_t later;
    };
    // Later notes carry the first note's bit plus 0x22000000, which tells a continued trill from a
    // new one.
    const Case cases[] = {
        {kLineTrill, 0x800000, 0x22800000},
        {kLineShake, 0x1000000, 0x23000000},
    };
    for (const Case& c : cases) {
        ModelBuilder fresh(1, 2);
        const int32_t a = fresh.Note(1, 0, 1024, 67);
        const int32_t b = fresh.Note(1, 1024, 1024, 67);
        const int32_t d = fresh.Note(1, 2048, 1024, 67);
        const int32_t after = fresh.Note(1, 3072, 1024, 67);
        // The end is exclusive: the note at 3072 has the same pitch but stays unmarked.
        MarkTrillLineNotes(Line(c.kind, 1, 3072));
        EXPECT_EQ(LineBits(a), c.first) << c.kind;
        EXPECT_EQ(LineBits(b), c.later) << c.kind;
        EXPECT_EQ(LineBits(d), c.later) << c.kind;
        EXPECT_EQ(LineBits(after), 0u) << "the note at the line's end";
    }
}

TEST_F(TrillLines, ANewPitchStartsTheTrillAgainWithItsAccidental)
{
    const int32_t a = model.Note(1, 0, 2048, 67);
    const int32_t b = model.Note(1, 2048, 2048, 69);
    MarkTrillLineNotes(Line(kLineTrillSharp, 2, 0));
    EXPECT_EQ(LineBits(a), kNoteUnderTrill);
    EXPECT_EQ(At(a).articulationFlags, 0x20u);
    // The changed pitch gets the plain trill bit without the continuation bits. The restart code
    // below is found on this note only, not on the first.
    EXPECT_EQ(LineBits(b), kNoteUnderTrill);
    EXPECT_EQ(At(b).articulationFlags, 0x20u);
    EXPECT_EQ(At(b).articulationCodes[0], kCodeTrillRestart);
    EXPECT_EQ(At(a).articulationCodes[0], 0);
}

TEST_F(TrillLines, ARestEndsTheLine)
{
    const int32_t a = model.Note(1, 0, 1024, 67);
    model.Rest(1, 1024, 1024);
    const int32_t c = model.Note(1, 2048, 2048, 67);
    MarkTrillLineNotes(Line(kLineTrill, 2, 0));
    EXPECT_EQ(LineBits(a), kNoteUnderTrill);
    // The line extends to the bar line and the pitch is the same, yet nothing after the rest is
    // marked.
    EXPECT_EQ(LineBits(c), 0u);
}

TEST_F(TrillLines, ALineBelowTheStaffMarksTheHighestLayer)
{
    const int32_t upper = model.Entry(1, 1, 0, 0, 4096, {72});
    // "Highest" refers to the layer number, not the pitch: key 60 in the second layer is marked
    // and key 72 in the first is not.
    const int32_t lower = model.Entry(1, 1, 1, 0, 4096, {60});
    MarkTrillLineNotes(Line(kLineTrill, 1, 4000, -20));
    EXPECT_EQ(LineBits(upper), 0u);
    EXPECT_EQ(LineBits(lower), kNoteUnderTrill);
    EXPECT_EQ(At(lower).articulationFlags & kArticulationLineBelow, kArticulationLineBelow);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// Looking for the first note up to it ends whether or not one is found.
TEST_F(Phrases, ThePhraseSearchUpToTheLastMeasureAScoreCanHaveEnds)
{
    // No int16_t can exceed this value, so a 16-bit counter looping while it is <= the last
    // measure would not stop.
    constexpr int16_t kLast = 0x7FFF;
    ModelBuilder fresh(1, kLast);
    // Searching from the last measure but one makes the loop step onto the limit, here without
    // finding a note.
    EXPECT_EQ(PhraseFrom(int16_t(kLast - 1), 0).flags & kPhraseFound, 0);
    fresh.Note(kLast, 0, 2048, 60);
    fresh.Note(kLast, 2048, 2048, 62);
    const SpanEvent span = PhraseFrom(int16_t(kLast - 1), 0);
    EXPECT_NE(span.flags & kPhraseFound, 0);
    EXPECT_EQ(span.measure, kLast);
    EXPECT_EQ(span.endMeasure, kLast);
}

}  // namespace test_phrases
