// Style elements intern into their list, runs are inserted, split, removed
// and merged in order, a caret is kept out of an insert's text, and the
// style mask copies and compares style properties.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/text/styled_text_stream.h"
#include "velmar/text/text_style.h"

namespace text_style_runs_test {

// Starts alone are enough to compare lists, because a run reaches to the start of the next one.
std::vector<int32_t> RunStarts(const STYLE_RUN_LIST& runs)
{
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
        STYLERUN run;
        runs.GetAt(i, &run);
        starts.push_back(run.start);
    }
    return starts;
}

TEXTSTYLE_LISTELEM ElementOfSize(int16_t size)
{
    TEXTSTYLE_LISTELEM element;
    element.style.size = size;
    return element;
}

// Runs at the given starts, each with its own plain element.
void FillPlainRuns(TEXT_STYLE_LIST& styles, STYLE_RUN_LIST& runs, std::initializer_list<int32_t> starts)
{
    // The size goes up with each run so that the elements differ. With equal elements the list
    // would merge neighbouring runs and the starts would not be those asked for.
    int16_t size = 10;
    for (int32_t start : starts) {
        const int16_t id = styles.Intern(ElementOfSize(size++));
        runs.InsertRun(start, kStyleSourceList, id, kStyleElemPlain, 0, -1);
    }
}

}  // namespace text_style_runs_test

using namespace text_style_runs_test;

TEST(TextStyleList, InternIgnoresTheDoubleByteCacheAndTheGivenId)
{
    TEXT_STYLE_LIST styles;
    TEXTSTYLE_LISTELEM a = ElementOfSize(12);
    TEXTSTYLE_LISTELEM b = a;
    // Two elements that differ only in the cache field and the id count as the same, so interning
    // the second returns the first one's id and the list doesn't grow.
    b.style.dbcsCache = 1;
    b.id = 77;
    const int16_t id = styles.Intern(a);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(styles.Intern(b), id);
    EXPECT_EQ(styles.GetCount(), 1);
    EXPECT_EQ(styles.Intern(ElementOfSize(14)), 2);
    // Ids count from 1 and indexes from 0, so id 2 is at index 1.
    EXPECT_EQ(styles.IndexOfId(2), 1);
    EXPECT_EQ(styles.IndexOfId(9), -1);
    EXPECT_EQ(styles.GetPtrById(9), nullptr);
    // For an unknown id the lookup by pointer gives null, while this one gives a default element
    // with id 0 that can be read without a check.
    EXPECT_EQ(styles.ElementOrDefault(5).id, 0);
}

TEST(TextStyleList, NextFreeIdAfterTheLastIdFillsTheFirstGap)
{
    TEXT_STYLE_LIST styles;
    EXPECT_EQ(styles.NextFreeId(), 1);
    for (int16_t id : {int16_t(1), int16_t(2), int16_t(4), int16_t(0x7FFF)}) {
        TEXTSTYLE_LISTELEM element = ElementOfSize(id);
        element.id = id;
        // Add keeps the id given, whereas Intern would ignore it and choose its own; the gaps in
        // this list depend on that.
        styles.Add(element);
    }
    // The highest id is taken, so there is no id after it and the first gap, 3, is used. Once that
    // element is removed the answer is 4 + 1 = 5, although 3 is still free.
    EXPECT_EQ(styles.NextFreeId(), 3);
    styles.RemoveById(0x7FFF);
    EXPECT_EQ(styles.NextFreeId(), 5);
}

TEST(TextInsert, EqualityLooksOnlyAtTheArgumentOfTheCode)
{
    TEXTINSERT page1{tti_page};
    page1.pageArg = 1;
    TEXTINSERT page2 = page1;
    page2.pageArg = 2;
    EXPECT_FALSE(page1.IsEqual(page2));
    TEXTINSERT title1{tti_title};
    title1.pageArg = 3;
    title1.ptArg = 9;
    // A title has no argument, so values left in the argument fields must not make two titles
    // differ. A page insert does compare its page argument.
    EXPECT_TRUE(title1.IsEqual(TEXTINSERT{tti_title}));
    EXPECT_FALSE(TEXTINSERT{tts_size}.IsEqual(TEXTINSERT{tts_size}));  // not an insert code
}

TEST(StyleRunList, FindRunAtBeforeTheFirstRunIsNone)
{
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs(&styles);
    FillPlainRuns(styles, runs, {3, 8});
    // Positions before the first run belong to no run, so callers must be ready for -1. Past the
    // last start the last run is returned, however far the position is.
    EXPECT_EQ(runs.FindRunAt(0, false, nullptr), -1);
    EXPECT_EQ(runs.FindRunAt(3, false, nullptr), 0);
    EXPECT_EQ(runs.FindRunAt(7, false, nullptr), 0);
    EXPECT_EQ(runs.FindRunAt(100, false, nullptr), 1);
}

TEST(StyleRunList, InsertingTheSameStyleLaterMergesIntoTheEarlierRun)
{
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs(&styles);
    const int16_t id = styles.Intern(ElementOfSize(12));
    EXPECT_EQ(runs.InsertRun(0, kStyleSourceList, id, kStyleElemPlain, 0, -1), 0);
    // The returned index is that of the run now covering the position, here the earlier run 0, and
    // no second run is added.
    EXPECT_EQ(runs.InsertRun(5, kStyleSourceList, id, kStyleElemPlain, 0, -1), 0);
    EXPECT_EQ(runs.GetCount(), 1);
}

TEST(StyleRunList, SplitAtARunStartChangesNothingAndInsideAddsAContinuation)
{
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs(&styles);
    FillPlainRuns(styles, runs, {0, 4});
    runs.SplitAt(4);
    EXPECT_EQ(RunStarts(runs), (std::vector<int32_t>{0, 4}));
    // The new run at 2 repeats the style of the run it was cut from. Neighbours of equal style can
    // therefore stand side by side after a split, unlike after InsertRun.
    runs.SplitAt(2);
    EXPECT_EQ(RunStarts(runs), (std::vector<int32_t>{0, 2, 4}));
}

TEST(StyleRunList, RemoveRunsInRangeKeepsOrDropsTheTail)
{
    struct Case {
        bool keepTail;
        std::vector<int32_t> expected;
    };
    for (const Case& c : {Case{true, {0, 6, 8}}, Case{false, {0, 8}}}) {
        TEXT_STYLE_LIST styles;
        STYLE_RUN_LIST runs(&styles);
        FillPlainRuns(styles, runs, {0, 4, 8});
        // The run from 4 to 8 is only half inside the range 2 to 6. Keeping the tail moves its
        // start to 6; dropping it removes the run, and the run at 0 then reaches to 8.
        runs.RemoveRunsInRange(2, 6, c.keepTail, false);
        EXPECT_EQ(RunStarts(runs), c.expected) << c.keepTail;
        // The removed run's element goes with it.
        EXPECT_EQ(styles.GetCount(), int32_t(c.expected.size()));
    }
}

TEST(StyleRunList, ShiftMovesRunsFromThePositionOn)
{
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs(&styles);
    FillPlainRuns(styles, runs, {0, 4, 8});
    runs.Shift(5, 3);
    EXPECT_EQ(RunStarts(runs), (std::vector<int32_t>{0, 7, 11}));
}

TEST(StyledTextStream, SnapOutOfInsertGoesToTheNearerEdge)
{
    STYLED_TEXT_STREAM stream;
    // Only the number of units matters here. It sets the upper limit for positions, so 40 comes
    // back as 10.
    stream.GetUnits().SetCount(10);
    TEXTSTYLE_LISTELEM insert;
    insert.kind = kStyleElemInsert;
    insert.insert.code = tti_page;
    const int16_t plain = stream.GetStyles().Intern(TEXTSTYLE_LISTELEM{});
    const int16_t page = stream.GetStyles().Intern(insert);
    stream.GetRuns().InsertRun(0, kStyleSourceList, plain, kStyleElemPlain, 0, -1);
    stream.GetRuns().InsertRun(4, kStyleSourceList, page, kStyleElemInsert, 0, -1);
    stream.GetRuns().InsertRun(7, kStyleSourceList, plain, kStyleElemPlain, 0, -1);
    struct Case {
        int32_t position, direction, expected;
    };
    // The insert covers 4 to 7. Direction 0 takes the nearer edge, so 5 goes to 4 and 6 to 7; 1
    // forces the right edge and -1 the left. Positions outside the insert stay, apart from being
    // held within 0 to 10.
    for (const Case& c : {Case{5, 0, 4}, Case{6, 0, 7}, Case{5, 1, 7}, Case{6, -1, 4}, Case{2, 0, 2}, Case{-3, 0, 0},
                          Case{40, 0, 10}}) {
        EXPECT_EQ(stream.SnapOutOfInsert(c.position, c.direction, nullptr), c.expected)
            << c.position << " " << c.direction;
    }
    STYLERUN found;
    ASSERT_TRUE(stream.FindInsertRun(tti_page, 0, 9, &found));
    EXPECT_EQ(found.start, 4);
    // The end is not passed to InsertRun; it comes from the start of the following run.
    EXPECT_EQ(found.end, 7);
    EXPECT_FALSE(stream.FindInsertRun(tti_title, 0, 9, nullptr));
    // A search has to begin at or before the insert's start: from 5, inside it, nothing is found.
    EXPECT_FALSE(stream.FindInsertRun(tti_page, 5, 9, nullptr));

    // A copy keeps its own lists.
    STYLED_TEXT_STREAM copy = stream;
    // The run list holds a pointer to its style list. A plain memberwise copy would still point at
    // the original's styles, so changes through the copy would reach the wrong list.
    EXPECT_EQ(copy.GetRuns().GetStyleList(), &copy.GetStyles());
}

TEST(TextStyleMask, ApplyCopiesMaskedPropertiesButNotTheEmptyEffectBits)
{
    TEXTSTYLE from;
    from.font = 3;
    from.size = 14;
    from.efx = 0x01 | 0x08 | 0x10;
    from.color = 0xFF;
    TEXTSTYLE to;
    to.size = 9;
    TEXT_STYLE_MASK mask(true);
    // This form takes the source first and the target second, the reverse of the Apply that takes
    // a mode.
    mask.Apply(from, &to);
    EXPECT_EQ(to.font, 3);
    EXPECT_EQ(to.size, 14);
    // From 0x19 only 0x01 arrives, even with a full mask.
    EXPECT_EQ(to.efx, 0x01);
    EXPECT_EQ(to.color, 0xFFu);

    TEXT_STYLE_MASK sizeOnly;
    sizeOnly.Set(TEXT_STYLE_MASK::kSize);
    TEXTSTYLE smaller;
    smaller.size = -20;
    TEXTSTYLE target;
    target.size = 12;
    // The last argument makes the size relative: 12 - 20 = -8, raised to the smallest size 1.
    sizeOnly.Apply(smaller, &target, true);
    EXPECT_EQ(target.size, 1);
}

TEST(TextStyleMask, MarkDifferencesNeverMarksFontKindOrUrl)
{
    TEXTSTYLE a;
    TEXTSTYLE b;
    b.size = 2;
    b.efx = 0x02;
    b.fontKind = 2;
    b.url = 5;
    TEXT_STYLE_MASK mask;
    // Without a third argument differing bits are set. Font kind and url differ as well, but their
    // bits stay clear, so an edit of these two cannot be detected through the mask.
    mask.MarkDifferences(a, b);
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kSize));
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kFirstEffect + 1));
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kFont));
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kFontKind));
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kUrl));
    // The same comparison with false clears the bits of the properties that differ, so the size
    // bit set above goes away again.
    mask.MarkDifferences(a, b, false);
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kSize));
}
