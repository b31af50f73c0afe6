// The width the music spacing settings give a duration: by the ratio formula
// or from the duration-width table.
#include <gtest/gtest.h>

#include <cstring>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/music_spacer.h"

namespace duration_width_test {

namespace {

// The expected width is referenceWidth times the ratio raised to log2 of |duration /
// referenceDuration|, rounded to a whole number. With 1024, 84 and 1.618, a duration of 4096 is
// two doublings, so 84 * 1.618 * 1.618 = 219.9 gives 220.
struct RatioCase {
    int32_t referenceDuration;
    int32_t referenceWidth;
    float ratio;
    int32_t duration;
    int32_t width;
};

class DurationWidthByRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(DurationWidthByRatio, DoublingTheDurationMultipliesTheWidthByTheRatio)
{
    const RatioCase& c = GetParam();
    MusicSpacer spacer;
    spacer.referenceDuration = c.referenceDuration;
    spacer.referenceWidth = c.referenceWidth;
    spacer.spacingRatio = c.ratio;
    // Both values of the flag must give the same width, because interpolation concerns the table
    // and this spacer works by the formula.
    EXPECT_EQ(spacer.DurationWidth(c.duration, true), c.width);
    EXPECT_EQ(spacer.DurationWidth(c.duration, false), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationWidthByRatio,
    ::testing::Values(RatioCase{1024, 84, 1.618f, 1024, 84}, RatioCase{1024, 84, 1.618f, 2048, 136},
                      RatioCase{1024, 84, 1.618f, 512, 52}, RatioCase{1024, 84, 1.618f, 4096, 220},
                      RatioCase{1024, 84, 1.618f, -2048, 136},   // |v / referenceDuration|
                      RatioCase{1024, 84, 2.0f, 1536, 126},
                      RatioCase{1024, 84, 1.618f, 0, 0},         // no time, no width
                      RatioCase{0, 84, 1.618f, 2048, 84},        // a reference that cannot divide
                      RatioCase{-1024, 84, 1.618f, 2048, 84},
                      RatioCase{1, 84, 1.0e30f, 0x7FFF, 84}));   // not a finite width

// The free DurationWidth reads GlobalMusicSpacer, so the fixture replaces that shared object
// before each test and resets it afterwards; otherwise the table mode would carry over into later
// tests.
class DurationWidthFromTable : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        GlobalMusicSpacer = MusicSpacer();
        GlobalMusicSpacer.useWidthTable = 1;
        GlobalMusicSpacer.tableDefaultWidth = 33;
    }
    void TearDown() override
    {
        GlobalMusicSpacer = MusicSpacer();
        RecordAccessDocument::TearDown();
    }
    // Stores one table row keyed by its duration, with the width in the first two bytes of a
    // zeroed block. A failed ASSERT_TRUE in here leaves this helper but not the test body that
    // called it.
    static void List(uint16_t duration, int16_t width)
    {
        OTHERBLOCK record{};
        std::memcpy(&record, &width, sizeof(width));
        ASSERT_TRUE(SaveOtherRecord(kDurationWidthTag, duration, 0, &record));
    }
};

struct TableCase {
    int32_t duration;
    bool interpolate;
    int32_t width;
};

class DurationWidthTable : public DurationWidthFromTable, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DurationWidthTable, ListedNearAndBetween)
{
    // The row for duration 0 holds the default width and is no point to blend from: 512 with
    // interpolation takes 84 from the row above it, not a mix of 50 and 84.
    List(0, 50);
    List(1024, 84);
    List(2048, 120);
    // Blending from the 120 at 2048 down to this 0 gives 120 - 120 * 952 / 2048 = 64.2 for
    // duration 3000, so 64.
    List(4096, 0);
    const TableCase& c = GetParam();
    EXPECT_EQ(DurationWidth(c.duration, c.interpolate), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationWidthTable,
    ::testing::Values(TableCase{1024, false, 84}, TableCase{1025, false, 84},  // 1 off takes the listed width
                      TableCase{1022, false, 84}, TableCase{1027, false, 50},  // 3 off takes the default
                      TableCase{2046, false, 120}, TableCase{3000, false, 50},
                      TableCase{1536, true, 102},                              // halfway: half the difference
                      TableCase{1025, true, 84},                               // 84 + 36/1024 rounds to 84
                      TableCase{1100, true, 87},                               // 84 + R(2.67)
                      TableCase{512, true, 84},                                // only an upper neighbour
                      TableCase{3000, true, 64},                               // a listed 0 still bounds the blend
                      TableCase{4096, false, 50}));                            // a listed 0 counts as unlisted

TEST_F(DurationWidthFromTable, WithoutADefaultRecordTheSettingsDefault)
{
    List(1024, 84);
    // No row lies near 4000 and there is no row for 0, so tableDefaultWidth is the last resort.
    EXPECT_EQ(DurationWidth(4000, false), 33);
    EXPECT_EQ(DurationWidth(4000, true), 84);
    // With the table off the listed row no longer counts, and the formula gives 84 * 1.618 =
    // 135.9.
    GlobalMusicSpacer.useWidthTable = 0;
    EXPECT_EQ(DurationWidth(2048, false), 136);
}

}  // namespace

}  // namespace duration_width_test
