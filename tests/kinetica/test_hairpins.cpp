#include <gtest/gtest.h>

#include <vector>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/hairpins.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/model_building.h"

namespace test_hairpins {

using namespace kinetica;
using model_building::ModelBuilder;

// One violin staff of two 4/4 measures; no tempo, so quarter = 60.
class LongNoteSwells : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        RunSet().settings.optionBits = 0;
        CurrentStyle() = PlaybackStyleRecord();
        // The middle of the random range: no offset.
        SetRandomSource([] { return kRandomMax / 2 + 1; });
        for (int16_t m = 1; m <= 2; ++m)
            model.Cell(1, m).staff.instrumentBits = 0x115A;
    }
    void TearDown() override { SetRandomSource(RandomSource()); }

    static SpanEvent Phrase()
    {
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = 1;
        span.endMeasure = 2;
        span.endPosition = 4096;
        return span;
    }
    static std::vector<SpanEvent> Spans()
    {
        return std::vector<SpanEvent>(Model().spans.items.begin(), Model().spans.items.begin() + Model().spans.count);
    }

    ModelBuilder model{1, 2};
};

TEST_F(LongNoteSwells, AWholeNoteSwellsOverAboutAThirdAndFallsAwayBeforeItsEnd)
{
    model.Note(1, 0, 4096, 67);
    SpanEvent span = Phrase();
    EXPECT_TRUE(AddLongNoteSwells(span));
    EXPECT_NE(span.flags & kSpanHasSwells, 0);
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(uint32_t(spans[0].flags) & kSwellRise, kSwellRise);
    EXPECT_EQ(spans[0].position, 0);
    EXPECT_NEAR(spans[0].endPosition, 4096 * 38 / 100, 4096 * 5 / 100);
    EXPECT_EQ(uint32_t(spans[1].flags) & kSwellFall, kSwellFall);
    EXPECT_EQ(spans[1].position, spans[0].endPosition);
    EXPECT_EQ(spans[1].endPosition, 4096 - 16);
}

TEST_F(LongNoteSwells, OnlyNotesAboveASecondOrUnderAFermataSwell)
{
    struct Case {
        const char* what;
        int32_t duration;
        uint32_t flags;
        size_t spans;
    };
    const Case cases[] = {
        {"one second", 1024, 0, 0},
        {"just above a second", 1100, 0, 2},
        {"a short note under a fermata", 512, kNoteNearestMark, 2},
        {"a written-out ornament", 4096, kNoteOrnamentPart, 0},
    };
    for (const Case& c : cases) {
        Model().ResetSpanList();
        ModelBuilder fresh(1, 2);
        fresh.Cell(1, 1).staff.instrumentBits = 0x115A;
        fresh.Note(1, 0, c.duration, 67, c.flags);
        SpanEvent span = Phrase();
        AddLongNoteSwells(span);
        EXPECT_EQ(size_t(Model().spans.count), c.spans) << c.what;
    }
}

TEST_F(LongNoteSwells, TiedNotesSwellAsOne)
{
    model.Note(1, 2048, 2048, 67, kNoteTiedForward);
    model.Note(2, 0, 2048, 67, kNoteTiedBack);
    SpanEvent span = Phrase();
    ASSERT_TRUE(AddLongNoteSwells(span));
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].measure, 1);
    EXPECT_EQ(spans[0].position, 2048);
    // The fall runs into the second measure, to 16 before the chain's end.
    EXPECT_EQ(spans[1].endMeasure, 2);
    EXPECT_EQ(spans[1].endPosition, 2048 - 16);
}

TEST_F(LongNoteSwells, ANoteUnderAHairpinGetsNoSwell)
{
    model.Note(1, 0, 4096, 67);
    model.Cell(1, 1).cellFlags |= kCellUnderHairpin;
    SpanEvent span = Phrase();
    EXPECT_FALSE(AddLongNoteSwells(span));
    EXPECT_EQ(span.flags & kSpanHasSwells, 0);
    EXPECT_EQ(Model().spans.count, 0);
}

TEST_F(LongNoteSwells, TheLastLongNoteOfThePhraseOnlyFallsWithTheDiminuendoOption)
{
    RunSet().settings.optionBits = kOptionDiminuendoOnLongEndings;
    model.Note(1, 0, 4096, 67);
    model.Note(2, 0, 4096, 69);
    SpanEvent span = Phrase();
    ASSERT_TRUE(AddLongNoteSwells(span));
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 3u) << "a swell on the first note, a fall on the last";
    const SpanEvent& last = spans.back();
    EXPECT_EQ(uint32_t(last.flags) & kSwellEndingFall, kSwellEndingFall);
    EXPECT_EQ(last.measure, 2);
    EXPECT_EQ(last.endPosition, 4095);
}

}  // namespace test_hairpins
