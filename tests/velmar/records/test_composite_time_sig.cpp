// Composite time signatures: the stored lists (other records 238 and 237),
// their groups and multipliers, and the drawing of one group's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "records_fixture.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/db/record_access.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "win32/wingdi.h"

namespace composite_time_sig_test {

namespace {

// When a side of the signature is marked composite, its beats or beat duration holds a list id and
// not a value, which is why the tests pass kId in those places.
constexpr uint16_t kId = 4;

using Upper = CompositeTimeUpperElement;
using Lower = CompositeTimeLowerElement;

class CompositeTimeSigs : public records_fixture::HookedDocumentTest {
protected:
    // Stores the elements two (upper) or three (lower) per incidence from
    // incidence 0, exactly as given, padding the last incidence with zeros.
    static void StoreUpper(uint16_t id, const std::vector<Upper>& elements)
    {
        // An upper element has three words and a lower one two, so an incidence holds two upper or
        // three lower elements.
        StoreRaw(kCompositeTimeUpperTag, id, elements.data(), int32_t(elements.size()), 2);
    }
    static void StoreLower(uint16_t id, const std::vector<Lower>& elements)
    {
        StoreRaw(kCompositeTimeLowerTag, id, elements.data(), int32_t(elements.size()), 3);
    }
    template <typename Element>
    static void StoreRaw(uint16_t tag, uint16_t id, const Element* elements, int32_t count, int32_t perIncidence)
    {
        // Each step fills one incidence, and first / perIncidence is its number. Seven upper
        // elements start incidences at 0, 2, 4 and 6 and give numbers 0 to 3, the last one half
        // full.
        for (int32_t first = 0; first < count; first += perIncidence) {
            // The block starts as zeros because an element of zeros ends a list; leftover bytes in
            // a partly filled block would be read as further elements.
            OTHERBLOCK block{};
            for (int32_t i = first; i < count && i < first + perIncidence; ++i)
                std::memcpy(reinterpret_cast<unsigned char*>(&block) + (i - first) * int32_t(sizeof(Element)),
                            &elements[i], sizeof(Element));
            ASSERT_TRUE(SaveOtherRecord(tag, id, int16_t(first / perIncidence), &block));
        }
    }

    // top and bottom tell whether beats and beatDuration are list ids. With a flag clear, the
    // number on that side is taken as a plain value.
    static TIMESIG Value(int16_t beats, int16_t beatDuration, bool top, bool bottom)
    {
        TIMESIG value;
        value.Set(beats, beatDuration, top, bottom);
        return value;
    }
};

}  // namespace

// ---- Stored lists ---------------------------------------------------------------

TEST(CompositeFractions, TheWordSplitsIntoNumeratorAndDenominatorBytes)
{
    struct Case {
        uint16_t word;
        bool present;
        int32_t numerator;
        int32_t denominator;
    };
    // The high byte is the numerator and the low byte the denominator. If either byte is zero
    // there is no fraction, and both results are 0, so 0x0300 gives 0 and 0, not 3 and 0.
    const Case cases[] = {
        {0x0102, true, 1, 2}, {0x0304, true, 3, 4}, {0x0002, false, 0, 0},
        {0x0300, false, 0, 0}, {0x00FF, false, 0, 0}, {0x0000, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the results are written even when the function returns false.
        int32_t numerator = -1;
        int32_t denominator = -1;
        EXPECT_EQ(SplitCompositeFraction(c.word, &numerator, &denominator), c.present) << std::hex << c.word;
        EXPECT_EQ(numerator, c.numerator) << std::hex << c.word;
        EXPECT_EQ(denominator, c.denominator) << std::hex << c.word;
    }
}

TEST_F(CompositeTimeSigs, AnUpperListEndsAtTheFirstEmptyElementAndDropsMeaninglessFractions)
{
    // Element 2 has main 0 and a fraction word that means none: it ends the list.
    StoreUpper(kId, {{3, 0x0002, 1}, {2, 0x0102, 1}, {0, 0x0300, 0}, {5, 0, 1}});
    Upper elements[kCompositeUpperMaxElements];
    // The array is filled with a pattern first, so an element that the load didn't write would not
    // read as zero.
    std::memset(elements, 0x55, sizeof elements);
    ASSERT_EQ(LoadCompositeTimeUpper(kId, elements, kCompositeUpperMaxElements), 2);
    EXPECT_EQ(elements[0].main, 3);
    // The numerator byte of 0x0002 is zero, so the word means no fraction and is replaced by 0 on
    // loading; 0x0102 in the next element is kept.
    EXPECT_EQ(elements[0].fraction, 0);
    EXPECT_EQ(elements[1].fraction, 0x0102);
    EXPECT_EQ(elements[2].main, 0);
    EXPECT_EQ(elements[3].main, 0);  // nothing after the end survives
    EXPECT_EQ(elements[23].flags, 0);
}

TEST_F(CompositeTimeSigs, ListsAreReadUpToTheMaximumOrTheLastIncidence)
{
    // Three upper elements take one and a half incidences and four lower ones spill into a second,
    // so loading has to cross an incidence and also recognise the padding as the end.
    StoreUpper(kId, {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}});
    StoreLower(kId, {{512, 1}, {256, 0}, {1024, 1}, {2048, 1}});
    Upper upper[kCompositeUpperMaxElements];
    Lower lower[kCompositeLowerMaxElements];
    EXPECT_EQ(LoadCompositeTimeUpper(kId, upper, kCompositeUpperMaxElements), 3);
    // The caller's maximum wins over the stored length: only two of the three elements are
    // returned.
    EXPECT_EQ(LoadCompositeTimeUpper(kId, upper, 2), 2);
    EXPECT_EQ(LoadCompositeTimeLower(kId, lower, kCompositeLowerMaxElements), 4);
    EXPECT_EQ(lower[3].main, 2048);
    EXPECT_EQ(LoadCompositeTimeLower(kId, lower, 3), 3);
    // An absent list, a null array and a maximum of 0 each give a count of 0.
    EXPECT_EQ(LoadCompositeTimeLower(kId + 1, lower, kCompositeLowerMaxElements), 0);
    EXPECT_EQ(LoadCompositeTimeLower(kId, nullptr, 3), 0);
    EXPECT_EQ(LoadCompositeTimeUpper(kId, upper, 0), 0);
}

TEST_F(CompositeTimeSigs, FreeIdsAndDeletingAList)
{
    StoreUpper(1, {{3, 0, 1}});
    StoreUpper(2, {{3, 0, 1}, {2, 0, 1}, {4, 0, 1}});
    StoreLower(1, {{512, 1}});
    // The two sides number their lists separately: upper ids 1 and 2 are taken, so 3 is free,
    // while the lower side has used only 1.
    EXPECT_EQ(FindFreeCompositeTimeUpperId(), 3);
    EXPECT_EQ(FindFreeCompositeTimeLowerId(), 2);
    DeleteCompositeTimeUpper(2);
    // List 2 has three elements in two incidences, and both must go; a remaining one would keep
    // part of the old list under the id.
    EXPECT_EQ(CountOtherIncidents(kCompositeTimeUpperTag, 2), 0);
    EXPECT_EQ(CountOtherIncidents(kCompositeTimeUpperTag, 1), 1);
    DeleteCompositeTimeLower(1);
    EXPECT_EQ(FindFreeCompositeTimeLowerId(), 1);
}

// ---- Groups and multipliers ----------------------------------------------------------

TEST_F(CompositeTimeSigs, TwoUpperGroupsOverOneEighthPairOnlyTheFirstGroup)
{
    // A flag of 1 starts a new group, so these two elements form two groups of one element each.
    StoreUpper(kId, {{3, 0, 1}, {2, 0, 1}});
    StoreLower(kId, {{512, 1}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, kId, true, true)));
    EXPECT_EQ(composite.CountUpperGroups(), 2);
    EXPECT_EQ(composite.CountLowerGroups(), 1);
    EXPECT_EQ(composite.GetMultiplier(0), 1);
    // Groups are paired by index. The second upper group has no lower group beside it and gets 0,
    // which tells it apart from a paired group with an undotted beat, whose multiplier is 1.
    EXPECT_EQ(composite.GetMultiplier(1), 0);
    EXPECT_EQ(composite.CountUpperElements(1), 1);
    EXPECT_EQ(composite.CountUpperElements(2), 0);
}

TEST_F(CompositeTimeSigs, AMissingSideBecomesOneGroupOfTheSignaturesPlainWord)
{
    StoreLower(kId, {{1024, 1}, {512, 0}});
    CompositeTimeSig composite;
    // Only the lower side is marked composite, so beats 2 is the number itself and becomes a group
    // of one element with the chain start set.
    ASSERT_TRUE(composite.LoadFor(Value(2, kId, false, true)));
    ASSERT_EQ(composite.CountUpperGroups(), 1);
    Upper upper{};
    ASSERT_TRUE(composite.GetUpperElement(0, 0, &upper));
    EXPECT_EQ(upper.main, 2);
    EXPECT_EQ(upper.fraction, 0);
    EXPECT_EQ(upper.flags, kCompositeChainStart);
    EXPECT_EQ(composite.CountLowerElements(0), 2);
    EXPECT_EQ(composite.GetMultiplier(0), 1);  // two elements: no dotted writing

    StoreUpper(kId, {{3, 0, 1}, {2, 0, 0}});
    // The same object is loaded again and takes on the new content. The beat duration 1536 is now
    // the plain value, and 1536 = 3 * 512 gives the multiplier 3.
    ASSERT_TRUE(composite.LoadFor(Value(kId, 1536, true, false)));
    Lower lower{};
    ASSERT_TRUE(composite.GetLowerElement(0, 0, &lower));
    EXPECT_EQ(lower.main, 1536);
    EXPECT_EQ(lower.flags, kCompositeChainStart);
    EXPECT_EQ(composite.CountUpperElements(0), 2);
    EXPECT_EQ(composite.GetMultiplier(0), 3);
}

TEST_F(CompositeTimeSigs, ASingleLowerElementWritesItsDotsIntoTheMultiplier)
{
    struct Case {
        int16_t duration;
        int32_t multiplier;
    };
    // A dotted duration is split into its smallest part and a count: 1536 = 3 * 512, 768 = 3 * 256
    // and 1792 = 7 * 256 with two dots. 1280 = 5 * 256 isn't a dotted value, so it keeps the
    // multiplier 1.
    const Case cases[] = {{1024, 1}, {1536, 3}, {1792, 7}, {512, 1}, {768, 3}, {1280, 1}};
    StoreUpper(kId, {{3, 0, 1}});
    for (const Case& c : cases) {
        CompositeTimeSig composite;
        ASSERT_TRUE(composite.LoadFor(Value(kId, c.duration, true, false)));
        EXPECT_EQ(composite.GetMultiplier(0), c.multiplier) << c.duration;
    }
}

TEST_F(CompositeTimeSigs, ElementsBeforeTheFirstChainStartBelongToNoGroup)
{
    StoreUpper(kId, {{4, 0, 0}, {3, 0, 1}, {2, 0, 0}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, 1024, true, false)));
    // The leading element is still loaded and counted, but group 0 begins at the second one, the
    // first with a chain start.
    EXPECT_EQ(composite.GetUpperElementCount(), 3);
    EXPECT_EQ(composite.CountUpperGroups(), 1);
    Upper element{};
    ASSERT_TRUE(composite.GetUpperElement(0, 0, &element));
    EXPECT_EQ(element.main, 3);
    // Group 0 has two elements, 3 and 2, so index 2 is past its end. A missing group and a null
    // target are refused in the same way.
    EXPECT_FALSE(composite.GetUpperElement(0, 2, &element));
    EXPECT_FALSE(composite.GetUpperElement(1, 0, &element));
    EXPECT_FALSE(composite.GetUpperElement(0, 0, nullptr));
}

TEST_F(CompositeTimeSigs, WithoutCompositeFlagsNothingLoadsAndEarlierContentGoes)
{
    StoreUpper(kId, {{3, 0, 1}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, 1024, true, false)));
    // The beats equal kId, but the flag is clear, so 4 is a plain number and the list stored under
    // that id isn't read. The failed load also empties both sides, so nothing of the earlier
    // signature remains.
    EXPECT_FALSE(composite.LoadFor(Value(4, 1024, false, false)));
    EXPECT_EQ(composite.GetUpperElementCount(), 0);
    EXPECT_EQ(composite.GetLowerElementCount(), 0);
    EXPECT_EQ(composite.GetMultiplier(0), 0);
    // A composite id whose list is missing leaves both sides empty.
    EXPECT_FALSE(composite.LoadFor(Value(kId + 7, 1024, true, false)));
}

TEST(CompositeTimeSigElements, SettingAnElementDropsEverythingAfterIt)
{
    CompositeTimeSig composite;
    for (int16_t i = 0; i < 5; ++i)
        ASSERT_TRUE(composite.SetUpperElement(0, i, Upper{int16_t(i + 1), 0, 0}));
    EXPECT_EQ(composite.CountUpperElements(0), 5);
    // Five elements are present. Setting the second one removes the three after it, so editing has
    // to go from the front to the back.
    ASSERT_TRUE(composite.SetUpperElement(0, 1, Upper{7, 0, kCompositeChainStart}));
    EXPECT_EQ(composite.GetUpperElementCount(), 2);
    EXPECT_EQ(composite.CountUpperGroups(), 1);
    Upper element{};
    ASSERT_TRUE(composite.GetUpperElement(0, 1, &element));
    EXPECT_EQ(element.main, 7);
    EXPECT_EQ(element.flags, 0);  // chain start only on a group's first element
    ASSERT_TRUE(composite.GetUpperElement(0, 0, &element));
    // The elements were given without flags: the chain start is set according to the position in
    // the group, not taken from the caller.
    EXPECT_EQ(element.flags, kCompositeChainStart);

    // A second group opens after the last element.
    ASSERT_TRUE(composite.SetUpperElement(1, 0, Upper{2, 0, 0}));
    // Group 1 may be opened because group 0 exists; its first element goes directly behind the
    // last one of group 0.
    EXPECT_EQ(composite.CountUpperGroups(), 2);
    EXPECT_EQ(composite.CountUpperElements(1), 1);
}

TEST(CompositeTimeSigElements, SettingBeyondTheRoomOrPastTheEndIsRefused)
{
    CompositeTimeSig composite;
    EXPECT_FALSE(composite.SetUpperElement(0, 1, Upper{1, 0, 0}));  // would leave a hole
    EXPECT_FALSE(composite.SetUpperElement(1, 0, Upper{1, 0, 0}));  // no group 0 yet
    EXPECT_FALSE(composite.SetUpperElement(-1, 0, Upper{1, 0, 0}));
    EXPECT_FALSE(composite.SetUpperElement(0, -1, Upper{1, 0, 0}));
    for (int16_t i = 0; i < kCompositeUpperMaxElements; ++i)
        ASSERT_TRUE(composite.SetUpperElement(0, i, Upper{1, 0, 0})) << i;
    // The room is shared by all groups of a side, so once group 0 has filled it neither a further
    // element nor a new group fits.
    EXPECT_FALSE(composite.SetUpperElement(0, kCompositeUpperMaxElements, Upper{1, 0, 0}));
    EXPECT_FALSE(composite.SetUpperElement(1, 0, Upper{1, 0, 0}));

    for (int16_t i = 0; i < kCompositeLowerMaxElements; ++i)
        ASSERT_TRUE(composite.SetLowerElement(0, i, Lower{512, 0})) << i;
    EXPECT_FALSE(composite.SetLowerElement(0, kCompositeLowerMaxElements, Lower{512, 0}));
    EXPECT_EQ(composite.CountLowerElements(0), kCompositeLowerMaxElements);
}

// ---- Saving, equality, irregular durations ---------------------------------------------

TEST_F(CompositeTimeSigs, SavingStopsAtTheFirstEmptyElementAndDeletesTheIncidencesBeyond)
{
    // Seven elements occupy four incidences, more than the later save needs, so that leftovers
    // would be noticed.
    StoreUpper(kId, {{1, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(CountOtherIncidents(kCompositeTimeUpperTag, kId), 4);
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.SetUpperElement(0, 0, Upper{3, 0, 0}));
    ASSERT_TRUE(composite.SetUpperElement(0, 1, Upper{2, 0x0102, 0}));
    ASSERT_TRUE(composite.SetUpperElement(1, 0, Upper{4, 0, 0}));
    ASSERT_TRUE(composite.SetUpperElement(1, 1, Upper{0, 0, 0}));  // element 3 is empty
    // In memory the empty element is accepted and counted. It acts as the end of the list only
    // when the side is saved.
    ASSERT_EQ(composite.GetUpperElementCount(), 4);
    composite.SaveUpper(kId);
    // Three elements need two incidences. The older incidences 2 and 3 must be deleted, or their
    // elements would remain under the id.
    EXPECT_EQ(CountOtherIncidents(kCompositeTimeUpperTag, kId), 2);

    CompositeTimeSig reloaded;
    ASSERT_TRUE(reloaded.LoadFor(Value(kId, 1024, true, false)));
    EXPECT_EQ(reloaded.GetUpperElementCount(), 3);
    // The chain starts are stored with the elements, so 3 and 2 form the first group again and 4
    // the second.
    EXPECT_EQ(reloaded.CountUpperGroups(), 2);
    Upper element{};
    ASSERT_TRUE(reloaded.GetUpperElement(0, 1, &element));
    EXPECT_EQ(element.fraction, 0x0102);
}

TEST_F(CompositeTimeSigs, ASavedLowerSideLoadsBackEqual)
{
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.SetLowerElement(0, 0, Lower{1024, 0}));
    ASSERT_TRUE(composite.SetLowerElement(1, 0, Lower{512, 0}));
    ASSERT_TRUE(composite.SetLowerElement(1, 1, Lower{512, 0}));
    ASSERT_TRUE(composite.SetLowerElement(2, 0, Lower{256, 0}));
    composite.SaveLower(kId);
    // Four lower elements fill one incidence of three and begin a second.
    EXPECT_EQ(CountOtherIncidents(kCompositeTimeLowerTag, kId), 2);

    CompositeTimeSig reloaded;
    ASSERT_TRUE(reloaded.LoadFor(Value(3, kId, false, true)));
    EXPECT_EQ(reloaded.CountLowerGroups(), 3);
    // The loaded one also has the upper side made from the beats.
    EXPECT_FALSE(reloaded.Equals(composite));
    reloaded.ClearUpper();
    EXPECT_TRUE(reloaded.Equals(composite));

    // An empty side deletes the whole list.
    CompositeTimeSig empty;
    empty.SaveLower(kId);
    EXPECT_EQ(CountOtherIncidents(kCompositeTimeLowerTag, kId), 0);
}

TEST(CompositeTimeSigElements, EqualityComparesEveryWordOfEveryElement)
{
    // Builds a signature with a fixed first upper element, so that each comparison below differs
    // from the reference in a single word.
    auto make = [](Upper second, Lower lower) {
        CompositeTimeSig c;
        c.SetUpperElement(0, 0, Upper{3, 0, 0});
        c.SetUpperElement(0, 1, second);
        c.SetLowerElement(0, 0, lower);
        return c;
    };
    const CompositeTimeSig reference = make(Upper{2, 0, 0}, Lower{512, 0});
    EXPECT_TRUE(reference.Equals(make(Upper{2, 0, 0}, Lower{512, 0})));
    EXPECT_FALSE(reference.Equals(make(Upper{2, 0x0102, 0}, Lower{512, 0})));
    EXPECT_FALSE(reference.Equals(make(Upper{5, 0, 0}, Lower{512, 0})));
    EXPECT_FALSE(reference.Equals(make(Upper{2, 0, 0}, Lower{256, 0})));
    // This one lacks the second upper element and matches in everything else, so the comparison
    // must look at the counts too.
    CompositeTimeSig shorter;
    shorter.SetUpperElement(0, 0, Upper{3, 0, 0});
    shorter.SetLowerElement(0, 0, Lower{512, 0});
    EXPECT_FALSE(reference.Equals(shorter));
}

TEST(CompositeTimeSigElements, IrregularLowerDurationsAreThoseThatAreNotOneUndottedValue)
{
    struct Case {
        int16_t duration;
        bool irregular;
    };
    // Regular durations are single undotted note values such as 512 and 4096. 1536 and 768 are
    // dotted, 1000 isn't a note value at all, and a negative duration counts as irregular.
    const Case cases[] = {{512, false}, {4096, false}, {1536, true}, {768, true}, {1000, true}, {-512, true}};
    for (const Case& c : cases) {
        CompositeTimeSig composite;
        // The first element is regular, so the check must go on to the second one to find an
        // irregular duration.
        composite.SetLowerElement(0, 0, Lower{1024, 0});
        composite.SetLowerElement(0, 1, Lower{c.duration, 0});
        EXPECT_EQ(composite.HasIrregularLowerDuration(), c.irregular) << c.duration;
    }
    EXPECT_FALSE(CompositeTimeSig().HasIrregularLowerDuration());
}

// ---- Drawing -------------------------------------------------------------------------------

TEST(CompositeTimeSigDrawing, TheLowerNumberIsTheNoteValueOfTheUndottedBeat)
{
    struct Case {
        int32_t duration;
        int32_t multiplier;
        int32_t number;
    };
    // The duration is divided by the multiplier, and the number is how many of the result fit into
    // 4096: 1536 / 3 = 512 gives 8, and 3072 / 3 = 1024 gives 4. With multiplier 0 the dot is
    // ignored, so 1536 is written like 1024, as 4. For 2 and multiplier 3 nothing is left in whole
    // numbers.
    const Case cases[] = {
        {1024, 1, 4}, {1536, 3, 8}, {512, 1, 8}, {2048, 1, 2}, {4096, 1, 1}, {256, 1, 16}, {3072, 3, 4},
        {1536, 0, 4},                 // an unpaired group is written as stored
        {0, 1, 0}, {-512, 1, 0}, {2, 3, 0},  // no written value: the drawing ends
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompositeTimeSig::LowerElementNumber(c.duration, c.multiplier), c.number)
            << c.duration << " / " << c.multiplier;
}

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 80;
constexpr int16_t kTextFont = 7;

// Draws into a white memory device at 100 percent with a real text font as
// the current font and as both plus-sign fonts.
class CompositeDrawing : public records_fixture::DrawingTest<CompositeTimeSigs> {
protected:
    CompositeDrawing() : DrawingTest(kWidth, kHeight, kTextFont) {}

    void SetUp() override
    {
        // The font table is global, so both entries are kept before they are replaced and put back
        // in TearDown.
        savedPlusFonts[0] = DefaultFonts[26];
        savedPlusFonts[1] = DefaultFonts[44];
        // The plus fonts have 36 and 12 points and the numbers 24. As the sizes differ, measuring
        // a character in the wrong font changes the width and fails the test.
        DefaultFonts[26] = FONTSPEC{kTextFont, 36, 0};
        DefaultFonts[44] = FONTSPEC{kTextFont, 12, 0};
        // If the base setup fails, this returns before the drawing context is used.
        ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
        context().fontState.SetFont(kNumbersFont);
    }
    void TearDown() override
    {
        DrawingTest::TearDown();
        DefaultFonts[26] = savedPlusFonts[0];
        DefaultFonts[44] = savedPlusFonts[1];
        // One test changes the plus character for parts, so the options go back to their defaults
        // after every test.
        PartTimeSigOptions = DefaultPartTimeSigOptions();
    }

    // The image of a plain text at the same point, for comparison.
    std::vector<uint32_t> TextImage(const char* text)
    {
        // The surface is wiped before the text is drawn and again after it is copied, so the
        // caller gets an image of this text alone and a blank surface to draw on next.
        Wipe();
        context().DrawString(text, int32_t(std::strlen(text)), float(kX), float(kY));
        std::vector<uint32_t> image = Pixels();
        Wipe();
        return image;
    }
    // The last argument asks for the width without drawing. It is measured in the current font, so
    // a test selects the font before calling this.
    float Width(const char* text) { return context().DrawString(text, int32_t(std::strlen(text)), 0, 0, true); }

    static constexpr FONTSPEC kNumbersFont{kTextFont, 24, 0};
    static constexpr int32_t kX = 30;
    static constexpr int32_t kY = 0;

    FONTSPEC savedPlusFonts[2];
};

}  // namespace

TEST_F(CompositeDrawing, ADottedQuarterIsWrittenAsAnEighthAndTheBeatsTripled)
{
    StoreUpper(kId, {{3, 0, 1}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, 1536, true, false)));
    ASSERT_EQ(composite.GetMultiplier(0), 3);

    const std::vector<uint32_t> eight = TextImage("8");
    // If the font drew 8 and 4 alike, the image comparison below would prove nothing.
    ASSERT_NE(eight, TextImage("4"));
    const int32_t lowerEnd = composite.DrawLowerGroup(0, kX, kY, true);
    EXPECT_EQ(Pixels(), eight);
    // The returned position is the start plus the width of the text, rounded to a whole unit.
    EXPECT_EQ(lowerEnd, kX + int32_t(std::lround(Width("8"))));

    // Taking this image also wipes away the 8 drawn before. The 3 beats times the multiplier 3
    // give the 9 expected here, so both halves of the signature change together.
    const std::vector<uint32_t> nine = TextImage("9");
    composite.DrawUpperGroup(0, kX, kY, true);
    EXPECT_EQ(Pixels(), nine);
}

TEST_F(CompositeDrawing, MeasuringDrawsNothingAndEndsWhereDrawingEnds)
{
    StoreUpper(kId, {{3, 0, 1}, {2, 0, 0}});
    StoreLower(kId, {{512, 1}, {1024, 0}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, kId, true, true)));
    // With false as the last argument the group is only measured. The result has to equal the one
    // from drawing, because a caller may place other things by it before anything is drawn.
    const int32_t upperMeasured = composite.DrawUpperGroup(0, kX, kY, false);
    const int32_t lowerMeasured = composite.DrawLowerGroup(0, kX, kY, false);
    EXPECT_TRUE(IsBlank());
    EXPECT_EQ(composite.DrawUpperGroup(0, kX, kY, true), upperMeasured);
    EXPECT_FALSE(IsBlank());
    EXPECT_EQ(composite.DrawLowerGroup(0, kX, kY, true), lowerMeasured);
    EXPECT_GT(upperMeasured, kX);
    // A group that does not exist draws nothing.
    EXPECT_EQ(composite.DrawUpperGroup(5, kX, kY, true), kX);
    EXPECT_EQ(composite.DrawLowerGroup(-1, kX, kY, true), kX);
}

TEST_F(CompositeDrawing, PlusSignsUseThePlusFontAndGiveTheCallersFontBack)
{
    StoreUpper(kId, {{3, 0, 1}, {2, 0, 0}});
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.LoadFor(Value(kId, 1024, true, false)));

    // The plus sign is measured in the score's plus font (entry 26, 36 points).
    const int32_t afterThree = kX + int32_t(std::lround(Width("3")));
    context().fontState.SetFont(DefaultFonts[26]);
    // The position is rounded after each piece, so the expected value is built in the same steps.
    // Adding up the widths and rounding once could end one unit away.
    const int32_t afterPlus = int32_t(std::lround(float(afterThree) + Width("+")));
    context().fontState.SetFont(kNumbersFont);
    const int32_t expected = afterPlus + int32_t(std::lround(Width("2")));
    EXPECT_EQ(composite.DrawUpperGroup(0, kX, kY, false), expected);
    // The plus font is selected only for the sign itself. If it stayed selected, the 2 after it
    // would be measured in the wrong size.
    EXPECT_TRUE(context().fontState.font == kNumbersFont);

    // In a part: the parts' own plus character in the parts' plus font.
    PartTimeSigOptions.symPlusForTimeSig = '-';
    // Selecting a part switches both the plus character and its font, to entry 44. The numbers
    // keep the caller's font, so the position after the 3 can be reused from above.
    CurrentPartID = 1;
    context().fontState.SetFont(DefaultFonts[44]);
    const int32_t afterMinus = int32_t(std::lround(float(afterThree) + Width("-")));
    context().fontState.SetFont(kNumbersFont);
    EXPECT_EQ(composite.DrawUpperGroup(0, kX, kY, false), afterMinus + int32_t(std::lround(Width("2"))));
    EXPECT_TRUE(context().fontState.font == kNumbersFont);
    CurrentPartID = 0;
}

TEST_F(CompositeDrawing, ALowerDurationWithoutAWrittenValueEndsTheGroup)
{
    CompositeTimeSig composite;
    ASSERT_TRUE(composite.SetLowerElement(0, 0, Lower{512, 0}));
    ASSERT_TRUE(composite.SetLowerElement(0, 1, Lower{-512, 0}));
    ASSERT_TRUE(composite.SetLowerElement(0, 2, Lower{1024, 0}));
    const std::vector<uint32_t> eight = TextImage("8");
    // The end lies directly behind the 8: the second element has no note value, so neither it, nor
    // a plus sign before it, nor the valid third element is drawn.
    EXPECT_EQ(composite.DrawLowerGroup(0, kX, kY, true), kX + int32_t(std::lround(Width("8"))));
    EXPECT_EQ(Pixels(), eight);
}

}  // namespace composite_time_sig_test
