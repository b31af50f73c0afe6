// The four kinds of per-staff repeat placements: each starts empty, names
// its own record tag, makes new objects of its own kind, and marks the
// linked fields of its kind when two placements differ.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>

#include "velmar/entry/separates.h"

namespace separates_kinds_test {

namespace {

// Compares all six 16-bit words as one 12-byte block, so a single nonzero word anywhere makes the
// answer false.
bool AllZero(const SEPARATES& placement)
{
    const int16_t zero[6] = {};
    return std::memcmp(placement.words, zero, sizeof(zero)) == 0;
}

}  // namespace

TEST(RepeatPlacementKinds, EachStartsEmptyAndMakesObjectsOfItsOwnKind)
{
    struct Case {
        std::unique_ptr<SEPARATES> placement;
        uint16_t tag;
    };
    Case cases[4];
    cases[0] = {std::make_unique<SEPARATES_RepeatBack>(), 209};
    cases[1] = {std::make_unique<SEPARATES_TextRepeat>(), 212};
    cases[2] = {std::make_unique<SEPARATES_RepeatEndingLine>(), 210};
    cases[3] = {std::make_unique<SEPARATES_RepeatEndingText>(), 211};
    for (Case& c : cases) {
        EXPECT_TRUE(AllZero(*c.placement)) << c.tag;
        EXPECT_EQ(c.placement->GetRecordTag(), c.tag);
        EXPECT_FALSE(c.placement->IsSpecial());
        // Dirties the source before Create is called, so a copying Create would carry the 7 into
        // the new object and fail the last check of the loop.
        c.placement->words[2] = 7;
        std::unique_ptr<SEPARATES> made(c.placement->Create());
        ASSERT_NE(made, nullptr);
        // typeid of the dereferenced pointers compares run-time classes, so a Create that returned
        // a sibling or the base would be caught here.
        EXPECT_EQ(typeid(*made), typeid(*c.placement)) << c.tag;
        EXPECT_EQ(made->GetRecordTag(), c.tag);
        EXPECT_TRUE(AllZero(*made)) << "a made object does not copy the record";
    }
}

// IsEqual writes its findings into the object it is called on, here a third placement used as a
// mask; its return value is not checked. For a repeat-back, changing word 4 from 0 to 3 fills
// words 4 and 5 with -1, while changing word 1 to 1 marks only that word, with 1. The ending-text
// row for word 4 expects no mark at all, although the two placements differ there.
TEST(RepeatPlacementKinds, ADifferenceMarksTheLinkedGroupOfItsKind)
{
    struct Case {
        std::unique_ptr<SEPARATES> mask;
        int changedWord;
        int16_t changedValue;
        int16_t expected[6];
    };
    Case cases[] = {
        {std::make_unique<SEPARATES_RepeatBack>(), 4, 3, {0, 0, 0, 0, -1, -1}},
        {std::make_unique<SEPARATES_RepeatBack>(), 1, 1, {0, 1, 0, 0, 0, 0}},
        {std::make_unique<SEPARATES_RepeatEndingLine>(), 3, 5, {0, 0, -1, -1, 0, 0}},
        {std::make_unique<SEPARATES_RepeatEndingLine>(), 1, 1, {0, 1, 0, 0, 0, 0}},
        {std::make_unique<SEPARATES_RepeatEndingText>(), 5, 2, {0, 0, 0, 0, 0, -1}},
        {std::make_unique<SEPARATES_RepeatEndingText>(), 4, 2, {0, 0, 0, 0, 0, 0}},
        {std::make_unique<SEPARATES_TextRepeat>(), 5, 1, {0, 0, 0, 0, 0, 1}},
        {std::make_unique<SEPARATES_TextRepeat>(), 2, 9, {0, 0, -1, -1, 0, 0}},
    };
    for (Case& c : cases) {
        std::unique_ptr<SEPARATES> first(c.mask->Create());
        std::unique_ptr<SEPARATES> second(c.mask->Create());
        second->words[c.changedWord] = c.changedValue;
        c.mask->IsEqual(*first, *second);
        EXPECT_EQ(std::memcmp(c.mask->words, c.expected, sizeof(c.expected)), 0)
            << c.mask->GetRecordTag() << " word " << c.changedWord;
    }
}

}  // namespace separates_kinds_test
