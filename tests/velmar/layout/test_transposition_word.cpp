/*
 * Checks how a 16-bit transposition word, in its key form or its chromatic form, maps to a table
 * row, how a row yields a word, and how the dialog state unpacks and repacks one. The two helpers
 * pack words independently of the tested class, so expected values do not come from the code being
 * checked. TableIndex counts rows from 0, while FromIndex and FromIndexChromatic count from 1.
 */
#include <gtest/gtest.h>

#include "velmar/records/staff_spec.h"

namespace {

// Steps go in bits 6-11 and the key change in bits 0-5, both as six-bit two's complement: (2, -3)
// gives 0x80 | 0x3D = 0xBD. The masks keep a negative value from spilling into its neighbours.
uint16_t KeyFormOf(int steps, int change)
{
    return uint16_t(((uint16_t(steps) & 0x3F) << 6) | (uint16_t(change) & 0x3F));
}

// Bit 13 marks this form; the steps take the low byte and the alteration bits 8-11. (-2, 1) gives
// 0x2000 | 0xFE | 0x100 = 0x21FE.
uint16_t ChromaticOf(int steps, int alteration)
{
    return uint16_t(0x2000 | (uint16_t(steps) & 0xFF) | ((uint16_t(alteration) & 0xF) << 8));
}

TEST(TranspositionWordTable, WordsMapToTheirFirstMatchingRow)
{
    struct Case {
        uint16_t word;
        // Counted from 0. A word that fits no row gives 12, and 13 counted from 1, which FromIndex
        // refuses.
        int16_t index;
    } const cases[] = {
        {ChromaticOf(2, -1), 1}, {KeyFormOf(3, -1), 9}, {KeyFormOf(3, 0), 12}, {KeyFormOf(0, 0), 0},
        {KeyFormOf(-7, 0), 11},  {ChromaticOf(-2, 1), 5}, {ChromaticOf(8, 0), 3}, {ChromaticOf(9, 0), 12},
        // Bits 13-15 other than the form do not take part.
        {uint16_t(KeyFormOf(8, 2) | 0xC000), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranspositionWord::TableIndex(c.word), c.index) << std::hex << c.word;
        EXPECT_EQ(TranspositionWord::TableIndexOneBased(c.word), c.index + 1);
    }
}

TEST(TranspositionWordTable, RowsBuildWordsAndABitFifteenWordClearsTheValue)
{
    uint16_t word = 0;
    // 77 is a marker: it shows whether FromIndex wrote the value or left it alone.
    int16_t value = 77;
    ASSERT_TRUE(TranspositionWord::FromIndex(4, &word, &value));
    EXPECT_EQ(TranspositionWord::KeyFormSteps(word), 8);
    EXPECT_EQ(TranspositionWord::KeyFormKeyChange(word), 2);
    EXPECT_NE(word & TranspositionWord::kSecondSetting, 0);
    EXPECT_EQ(word & TranspositionWord::kChromaticForm, 0);
    EXPECT_EQ(value, 0);

    value = 77;
    ASSERT_TRUE(TranspositionWord::FromIndex(2, &word, &value));
    EXPECT_EQ(word, KeyFormOf(2, -3));
    EXPECT_EQ(value, 77);

    ASSERT_TRUE(TranspositionWord::FromIndexChromatic(2, &word, &value));
    EXPECT_EQ(word, ChromaticOf(2, -1));
    EXPECT_FALSE(TranspositionWord::FromIndex(13, &word, &value));
    EXPECT_FALSE(TranspositionWord::FromIndex(0, &word, &value));
    // Every row's word finds its row again.
    for (int16_t i = 1; i <= TranspositionWord::kTableRows; ++i) {
        ASSERT_TRUE(TranspositionWord::FromIndexChromatic(i, &word, nullptr));
        EXPECT_EQ(TranspositionWord::TableIndexOneBased(word), i);
    }
}

TEST(TranspositionWordState, DecodeAndEncodeAreInverses)
{
    struct Case {
        uint16_t word;
        int16_t value;
        int32_t radio;
        uint8_t simplify;
        // The value survives only in the words with bit 15 set; the first two cases lose their 5
        // and encode 0.
        int16_t keptValue;
    } const cases[] = {
        {KeyFormOf(2, -3), 5, TranspositionDialogState::kKeyFormRadio, 1, 0},
        {uint16_t(KeyFormOf(2, -3) | 0x4000), 5, TranspositionDialogState::kKeyFormRadio, 0, 0},
        {uint16_t(ChromaticOf(-2, 1) | 0x8000), 9, TranspositionDialogState::kChromaticRadio, 1, 9},
        {uint16_t(ChromaticOf(5, -8) | 0xC000), -3, TranspositionDialogState::kChromaticRadio, 0, -3},
    };
    for (const Case& c : cases) {
        TranspositionDialogState state;
        state.Decode(c.word, c.value);
        EXPECT_EQ(state.formRadio, c.radio);
        EXPECT_EQ(state.simplify, c.simplify);
        EXPECT_EQ(state.value, c.keptValue);
        uint16_t word = 0;
        int16_t value = 0;
        state.Encode(&word, &value);
        EXPECT_EQ(word, c.word) << std::hex << c.word;
        EXPECT_EQ(value, c.keptValue);
    }
}

TEST(TranspositionWordState, NoTranspositionClearsSimplify)
{
    TranspositionDialogState state;
    // Word 0 has bit 14 clear, which elsewhere decodes as simplify 1. No transposition is the
    // exception, so it does not encode back to 0 but to the not-simplified flag.
    state.Decode(KeyFormOf(0, 0), 0);
    EXPECT_EQ(state.simplify, 0);
    EXPECT_EQ(state.tableIndex, 0);
    uint16_t word = 0;
    state.Encode(&word, nullptr);
    EXPECT_EQ(word, TranspositionWord::kKeysNotSimplified);
}

TEST(TranspositionWordState, ChoosingARowAndEditingTheFieldsFollowTheTable)
{
    TranspositionDialogState state;
    state.ChooseTableRow(7);
    EXPECT_EQ(state.keySteps, 12);
    EXPECT_EQ(state.keyChange, 3);
    EXPECT_EQ(state.secondSetting, 1);
    EXPECT_EQ(state.chromaticSteps, 12);
    state.keySteps = 3;
    state.keyChange = -1;
    // Editing the fields leaves tableIndex stale until this lookup runs.
    state.LookUpKeyFormIndex();
    EXPECT_EQ(state.tableIndex, 9);
    state.keyChange = 0;
    state.LookUpKeyFormIndex();
    EXPECT_EQ(state.tableIndex, 12);
}

}  // namespace
