/*
 * Plants raw byte records in a fake host and checks what two queries read back from them. Each
 * test first resets the host, so no record carries over. The repeat tests pair flag bits on a
 * measure with a second record that holds the target; the offset tests combine a definition's own
 * offset with a stored baseline.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "stv/plugins/plugin_interface.h"

namespace test_repeat_and_offset_queries {

using kinetica::Tag4;

constexpr uint32_t kMeasureSpec = Tag4('S', 'O', 'M', 'S');
constexpr uint32_t kBackwardRepeat = Tag4('O', 2, 'B', 'R');
constexpr uint32_t kTextRepeat = Tag4('S', 'O', 'R', 'U');
constexpr uint32_t kEnding = Tag4('S', 'O', 'E', 'S');
constexpr uint32_t kBaselineAbove = Tag4('d', 't', 'X', 'A');
constexpr uint32_t kBaselineBelow = Tag4('d', 't', 'X', 'B');

void PutWord(std::vector<uint8_t>& bytes, size_t offset, int16_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The flags sit at byte 10 of a 26-byte record. Tests call this again for measures the fixture has
// already zeroed and count on the newer record taking the place of the older.
void MeasureFlags(int16_t measure, uint8_t flags)
{
    std::vector<uint8_t> spec(26, 0);
    spec[10] = flags;
    fake_sx_host::PutRecord(kMeasureSpec, fake_sx_host::OtherKey(measure, 0), spec);
}

// A flagAt of 0 means no flag word, so a flag cannot be placed at offset 0.
void Record(uint32_t tag, int16_t measure, size_t size, size_t offset, int16_t value, size_t flagAt = 0,
            int16_t flag = 0)
{
    std::vector<uint8_t> bytes(size, 0);
    PutWord(bytes, offset, value);
    if (flagAt != 0)
        PutWord(bytes, flagAt, flag);
    fake_sx_host::PutRecord(tag, fake_sx_host::OtherKey(measure, 0), bytes);
}

class RepeatTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(1, 8);
        for (int16_t m = 1; m <= 8; ++m)
            MeasureFlags(m, 0);
    }
};

// The stored 2 is not taken as a measure here, because no flag word goes with it: the search back
// from 6 stops at measure 3, which has bit 0x8. Passing true gives 0 instead.
TEST_F(RepeatTargets, ABackwardRepeatGoesBackToTheNearestForwardRepeat)
{
    MeasureFlags(3, 0x8);
    MeasureFlags(6, 0x4);
    Record(kBackwardRepeat, 6, 16, 2, 2);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(6, false), 3);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(6, true), 0);
}

TEST_F(RepeatTargets, ABackwardRepeatWithoutAForwardRepeatGoesBackToTheStart)
{
    MeasureFlags(5, 0x4);
    Record(kBackwardRepeat, 5, 16, 2, 0);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(5, false), 1);
}

// With 0x1000 at offset 8 the stored 2 is the target itself and wins over the nearer forward
// repeat at 3.
TEST_F(RepeatTargets, ABackwardRepeatNamingItsTargetGoesThere)
{
    MeasureFlags(3, 0x8);
    MeasureFlags(6, 0x4);
    Record(kBackwardRepeat, 6, 16, 2, 2, 8, 0x1000);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(6, false), 2);
}

TEST_F(RepeatTargets, TextRepeatsAndEndingsGiveTheirTargets)
{
    MeasureFlags(4, 0x1);
    Record(kTextRepeat, 4, 14, 4, 7);
    MeasureFlags(5, 0x2);
    Record(kEnding, 5, 24, 2, 8);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(4, false), 7);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(5, false), 8);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(2, false), 0);
    EXPECT_EQ(kinetica::RepeatTargetMeasure(40, false), 0) << "a measure without a record";
}

TEST(ExpressionOffsets, AreMeasuredFromTheBaselineTheDefinitionIsPlacedAgainst)
{
    fake_sx_host::Reset(1, 1);
    std::vector<uint8_t> above(4, 0);
    PutWord(above, 0, 96);
    fake_sx_host::PutRecord(kBaselineAbove, fake_sx_host::DetailKey(-2, 0, 0), above);
    std::vector<uint8_t> below(4, 0);
    PutWord(below, 0, -160);
    fake_sx_host::PutRecord(kBaselineBelow, fake_sx_host::DetailKey(-2, 0, 0), below);
    struct Case {
        int16_t alignment;
        int16_t offset;
        int16_t expected;
    };
    // Alignment 0 adds the baseline above (24 + 96 = 120), 1 the one below (24 - 160 = -136), and
    // 2 adds none. In the last case 32767 + 96 does not fit 16 bits, so the result stays at 32767
    // instead of wrapping negative.
    for (const Case& c : {Case{0, 24, 120}, Case{1, 24, -136}, Case{2, 24, 24}, Case{0, 32767, 32767}}) {
        std::vector<uint8_t> definition(48, 0);
        PutWord(definition, 24, c.alignment);
        PutWord(definition, 26, c.offset);
        EXPECT_EQ(kinetica::KeyWordForEntry(definition.data()), c.expected) << c.alignment;
    }
    EXPECT_EQ(kinetica::KeyWordForEntry(nullptr), 0);
}

// The zeroed alignment selects the baseline above, which has no record after the reset, so the
// offset of 40 comes back unchanged.
TEST(ExpressionOffsets, AMissingBaselineCountsAsNothing)
{
    fake_sx_host::Reset(1, 1);
    std::vector<uint8_t> definition(48, 0);
    PutWord(definition, 26, 40);
    EXPECT_EQ(kinetica::KeyWordForEntry(definition.data()), 40);
}

}  // namespace test_repeat_and_offset_queries
