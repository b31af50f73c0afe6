// Text blocks being edited on the page: carets for positions and positions
// for points, the re-layout of the lines an edit touches, and the dotted
// outline that follows the text bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/records/caret_codes.h"
#include "velmar/util/engine_math.h"
#include "velmar/graphics/rect_list.h"

namespace text_edit_layout_test {

// The fixture's surface is built with this number and the blocks ask for it in their FONTSPEC, so
// both sides must keep using the same constant for text to be measured in the test font.
constexpr int16_t kEditFont = 31011;

// A left-aligned block at (0, 0) in the test font, word wrap on, with the
// given frame width (0 automatic).
void EditSetUp(ALIGNED_TEXT_BLOCK& block, const char* text, int16_t width)
{
    // A failed ASSERT in a helper returns from the helper alone. The calling test goes on, which
    // is why several tests assert the line count right after the set-up.
    ASSERT_TRUE(block.SetTextAndFrame(text, 0, 0, kAnchorLeft, kAnchorTop, FONTSPEC{kEditFont, 12, 0},
                                      kTextAlignLeft, false, TextColorAttributes{}));
    // The flag is or-ed in so that the bits set by SetTextAndFrame survive; the cast narrows the
    // int that the operator yields.
    block.textBlock.flag = uint16_t(block.textBlock.flag | kTextBlockWordWrap);
    block.textBlock.width = width;
    // Flag and width were written straight into the fields, so the text has to be laid out again
    // before they show in the lines. The position is updated last, from the finished layout.
    block.Layout();
    block.UpdatePosition();
}

// The same block laid out from scratch with the block's current text.
void EditExpectSameAsFullLayout(const ALIGNED_TEXT_BLOCK& edited, const char* what)
{
    // Working on a copy keeps the edited block untouched and gives the full layout the same text,
    // styles and frame to start from.
    ALIGNED_TEXT_BLOCK fresh(edited);
    fresh.Layout();
    // Fatal on purpose: the loop below indexes both lists by the fresh count, and a shorter edited
    // list would be read past its end.
    ASSERT_EQ(edited.segments.GetCount(), fresh.segments.GetCount()) << what;
    for (int32_t i = 0; i < fresh.segments.GetCount(); ++i)
        EXPECT_TRUE(edited.segments.GetItems()[i].IsEqual(fresh.segments.GetItems()[i])) << what << " segment " << i;
    ASSERT_EQ(edited.lines.GetCount(), fresh.lines.GetCount()) << what;
    for (int32_t i = 0; i < fresh.lines.GetCount(); ++i)
        EXPECT_EQ(edited.lines.GetItems()[i].firstSegment, fresh.lines.GetItems()[i].firstSegment)
            << what << " line " << i;
    EXPECT_EQ(edited.textBounds.bottom, fresh.textBounds.bottom) << what;
    EXPECT_EQ(edited.textBounds.right, fresh.textBounds.right) << what;
    // The line list holds a pointer to the segment list its indexes refer to. After a partial
    // layout it must still be the block's own list, or firstSegment would index into something
    // else.
    EXPECT_EQ(edited.lines.GetSegments(), &edited.segments) << what;
}

// The length comes from the unit count and not from a terminator, so a zero unit inside the text
// would be kept.
std::u16string EditText(const ALIGNED_TEXT_BLOCK& block)
{
    return std::u16string(reinterpret_cast<const char16_t*>(block.GetItems()), size_t(block.GetCount()));
}

}  // namespace text_edit_layout_test

using namespace text_edit_layout_test;

// Each test gets a new fixture object and with it a new surface, so pixels drawn by one test don't
// reach the next.
class TextEditLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, so EndOutput is also
        // reached when output was not begun.
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(20, 20));
    }
    void TearDown() override { surface.EndOutput(); }

    ScreenSurface surface{400, 200, kEditFont};
};

// Position 5 is both the end of the first line and the start of the second. The second argument of
// GetCaretPoint decides: true picks the earlier segment, false the later one.
TEST_F(TextEditLayoutTest, ThePreferPreviousCaretAtALineEndStaysOnThatLine)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "aaaa bbbb", 160);
    ASSERT_EQ(block.lines.GetCount(), 2);
    const int32_t second = block.segments.GetItems()[1].start;
    // The blank at index 4 stays with the first line, so the segments cover 0 to 5 and 5 to 9.
    ASSERT_EQ(second, 5);
    TextBlockPoint onFirst, onSecond;
    int32_t segmentFirst = -1, segmentSecond = -1;
    block.GetCaretPoint(second, true, &onFirst, nullptr, nullptr, &segmentFirst);
    block.GetCaretPoint(second, false, &onSecond, nullptr, nullptr, &segmentSecond);
    EXPECT_EQ(segmentFirst, 0);
    EXPECT_EQ(segmentSecond, 1);
    // Segment baselines are relative to the block, while caret points are on the page; the block's
    // position makes up the difference.
    EXPECT_EQ(onFirst.y, block.segments.GetItems()[0].baseline + block.position.y);
    EXPECT_EQ(onSecond.y, block.segments.GetItems()[1].baseline + block.position.y);
    EXPECT_GT(onFirst.x, onSecond.x);
    EXPECT_EQ(onSecond.x, block.position.x);
    // The segment bounds answer the same way.
    EXPECT_EQ(block.GetSegmentStartAt(second, true), 0);
    EXPECT_EQ(block.GetSegmentEndAt(second, true), 5);
    EXPECT_EQ(block.GetSegmentStartAt(second, false), 5);
    EXPECT_EQ(block.GetSegmentEndAt(second, false), 9);
    TextLineMetrics metrics;
    block.GetLineMetricsAt(second, true, &metrics);
    // Line metrics are already in page coordinates, so they compare with the caret without adding
    // the position.
    EXPECT_EQ(metrics.baseline, onFirst.y);
    EXPECT_EQ(block.GetFirstBaseline(), onFirst.y);
}

// The units are a, b, return, c, d at 0 to 4. With the last HitTest argument true the click gives
// 2, in front of the return; with false it gives 3 and sets the after flag.
TEST_F(TextEditLayoutTest, AClickRightOfALineEndingInAReturnLandsBeforeTheReturn)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "ab\rcd", 300);
    ASSERT_EQ(block.lines.GetCount(), 2);
    TextLineMetrics first;
    block.GetLineMetrics(0, &first);
    // The x lies inside the 300 wide frame but well past the text, and the y is on the first
    // baseline, so only the handling of the line end is under test.
    const TextBlockPoint farRight{block.position.x + 290, first.baseline};
    bool after = false;
    EXPECT_EQ(block.HitTest(farRight, &after, true), 2);
    EXPECT_FALSE(after);
    // Not for a caret: after the return, at the end of the segment.
    EXPECT_EQ(block.HitTest(farRight, &after, false), 3);
    EXPECT_TRUE(after);
    // A click above the first line (clamped into the text) is on it.
    EXPECT_EQ(block.FindLineAt(TextBlockPoint{block.position.x + 1, first.top + 500}), 0);
    // Page y grows upward, so top + 500 is above the line and bottom - 500 below it. An x left of
    // the text gives the line's first position.
    EXPECT_EQ(block.HitTest(TextBlockPoint{block.position.x - 5, first.top + 500}, &after, true), 0);
    // Below the last line: the last line.
    EXPECT_EQ(block.FindLineAt(TextBlockPoint{block.position.x + 1, first.bottom - 500}), 1);
}

// GetCaretPoint and HitTest must be inverses between characters. The loop takes the inner
// positions 1 to 5 and leaves out both ends of the text.
TEST_F(TextEditLayoutTest, AClickBetweenCharactersFindsThePositionTheCaretShows)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "abcdef", 300);
    for (int32_t position = 1; position < 6; ++position) {
        TextBlockPoint caret;
        block.GetCaretPoint(position, false, &caret, nullptr, nullptr, nullptr);
        // Starting from true shows that HitTest really writes the flag, since the expected result
        // is false.
        bool after = true;
        EXPECT_EQ(block.HitTest(caret, &after, true), position);
        EXPECT_FALSE(after);
    }
}

TEST_F(TextEditLayoutTest, AClickInsideAPageInsertSnapsToItsNearerEdge)
{
    ALIGNED_TEXT_BLOCK block;
    // The page number has to be there before the text is set, because the insert is expanded into
    // its digits during set-up.
    block.insertContext.pageNumber = 1234;
    EditSetUp(block, "a^page(0)b", 300);
    ASSERT_EQ(EditText(block), u"a1234b");
    // The digits of 1234 fill positions 1 to 5. Position 2 is one step from the left edge and
    // three from the right, so it snaps to 1; position 4 is the mirror case and snaps to 5 with
    // the after flag set.
    struct Case {
        int32_t inside;
        int32_t snapped;
        bool after;
    } const cases[] = {{2, 1, false}, {4, 5, true}};
    for (const Case& c : cases) {
        TextBlockPoint caret;
        block.GetCaretPoint(c.inside, false, &caret, nullptr, nullptr, nullptr);
        // The flag starts as the opposite of the expected value, so an unwritten flag fails in
        // both cases.
        bool after = !c.after;
        EXPECT_EQ(block.HitTest(caret, &after, true), c.snapped) << c.inside;
        EXPECT_EQ(after, c.after) << c.inside;
    }
}

TEST_F(TextEditLayoutTest, EditsMergeIntoTheSameLayoutAFullLayoutGives)
{
    // Offsets count units of the original text: the return is at 14 and the end at 35. A null text
    // deletes only. Replacing 2 to 20 takes the return away too, leaving "aaq hh ii jj kk ll" as
    // one paragraph.
    struct Case {
        const char* what;
        int32_t start;
        int32_t end;
        const char* text;
    } const cases[] = {
        {"typing mid-paragraph", 7, 7, "x"},
        {"typing a long word that rewraps", 4, 4, "wwwwwwww "},
        {"deleting a word", 3, 6, nullptr},
        {"a new paragraph", 9, 9, "\r"},
        {"joining paragraphs", 17, 18, nullptr},
        {"appending", 35, 35, " zz"},
        {"replacing across lines", 2, 20, "q"},
    };
    for (const Case& c : cases) {
        // A new block for each case, since the offsets would no longer fit a text that an earlier
        // case had changed.
        ALIGNED_TEXT_BLOCK block;
        EditSetUp(block, "aa bb cc dd ee\rff gg hh ii jj kk ll", 80);
        // With four or more lines an edit can have lines before and after it, so the merge of old
        // and new lines is exercised and not just a layout of everything.
        ASSERT_GE(block.lines.GetCount(), 4);
        // No Layout call follows: ReplaceRange has to leave segments, lines and bounds up to date
        // by itself.
        block.ReplaceRange(c.start, c.end, nullptr, c.text, false);
        EditExpectSameAsFullLayout(block, c.what);
    }
}

// An empty text is not an empty layout. One line with one segment at 0 remains, so code that reads
// the first line or segment still finds one.
TEST_F(TextEditLayoutTest, DeletingTheOnlyCharacterLeavesOneEmptyLine)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "a", 0);
    block.ReplaceRange(0, 1, nullptr, nullptr, false);
    EXPECT_EQ(block.GetCount(), 0);
    ASSERT_EQ(block.lines.GetCount(), 1);
    ASSERT_EQ(block.segments.GetCount(), 1);
    EXPECT_EQ(block.segments.GetItems()[0].start, 0);
    // Nothing to insert at an empty range does nothing.
    EXPECT_EQ(block.ReplaceRange(0, 0, nullptr, "", false), 0);
}

TEST_F(TextEditLayoutTest, AppendingACharacterExtendsTheLastLine)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "ab", 0);
    // AppendChar also brings the layout up to date itself; the comparison below would fail on
    // lines left from "ab".
    block.AppendChar('c');
    EXPECT_EQ(EditText(block), u"abc");
    EditExpectSameAsFullLayout(block, "append");
}

TEST_F(TextEditLayoutTest, RestylingARangeLaysItOutAgain)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "aa bb cc dd ee ff", 80);
    const int32_t lines = block.lines.GetCount();
    // A copy of the default style, so the other properties hold usable values. The mask has just
    // the size bit, and nothing else is applied.
    TEXTSTYLE big = block.defaultStyle;
    big.size = 30;
    TEXT_STYLE_MASK mask;
    mask.Set(TEXT_STYLE_MASK::kSize);
    // The range 3 to 5 is "bb", in the middle of the text, so unchanged runs remain on both sides.
    block.ApplyStyleToRange(3, 5, big, mask, false);
    EditExpectSameAsFullLayout(block, "restyled");
    EXPECT_GE(block.lines.GetCount(), lines);
    // The whole text at once.
    block.ApplyStyleToAll(big, mask, false);
    EditExpectSameAsFullLayout(block, "all restyled");
}

// The anchor fixes the right edge at 600, so four more characters push the left edge outward.
TEST_F(TextEditLayoutTest, ARightAnchoredBlockOfLeftTextKeepsItsRightEdgeAtTheAnchor)
{
    ALIGNED_TEXT_BLOCK block;
    ASSERT_TRUE(block.SetTextAndFrame("ab", 600, 0, kAnchorRight, kAnchorTop, FONTSPEC{kEditFont, 12, 0},
                                      kTextAlignLeft, false, TextColorAttributes{}));
    // Growing text moves the characters already drawn to the left, so redrawing from the edited
    // position onward would not be enough.
    EXPECT_TRUE(block.EditNeedsFullRedraw());
    const int32_t right = block.GetFrameRect().right;
    EXPECT_EQ(right, 600);
    const int32_t left = block.GetFrameRect().left;
    block.ReplaceRange(2, 2, nullptr, "cdef", false);
    EXPECT_EQ(block.GetFrameRect().right, 600);
    EXPECT_LT(block.GetFrameRect().left, left);
}

TEST_F(TextEditLayoutTest, DrawingTheEditOutlineTwiceRestoresThePixels)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "ab", 0);
    // Checked before anything is drawn; otherwise the blank results further down would prove
    // nothing.
    ASSERT_TRUE(surface.IsBlank());
    block.editMode = 1;
    block.DrawEditOutline(nullptr);
    EXPECT_TRUE(surface.IsBlank());  // shown only with edit mode 2
    block.editMode = 2;
    block.DrawEditOutline(nullptr);
    EXPECT_FALSE(surface.IsBlank());
    // Drawing the outline is its own inverse, so a second call at the same bounds removes it.
    // Calls therefore have to come in pairs with the bounds unchanged between them.
    block.DrawEditOutline(nullptr);
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(TextEditLayoutTest, AGrowingTextMovesTheEditOutlineToItsNewBounds)
{
    // What an edited block leaves on the screen is what drawing the final
    // text with its outline once shows: the old outline was taken away.
    std::vector<uint32_t> edited;
    RECT grownOutline{};
    {
        ALIGNED_TEXT_BLOCK block;
        EditSetUp(block, "ab", 0);
        block.editMode = 2;
        block.DrawTextBlockAt(0, nullptr, 0, 0);
        block.DrawEditOutline(nullptr);
        const RECT before = block.GetOutlineRect(true);
        // Neither the text nor the outline is drawn again after this call. ReplaceRange must
        // remove the outline at the old bounds, draw the longer text and put the outline at the
        // new bounds.
        block.ReplaceRange(2, 2, nullptr, "cdefgh", false);
        grownOutline = block.GetOutlineRect(true);
        // Makes sure the outline really had to move; with equal bounds the pixel comparison would
        // pass without testing that.
        EXPECT_GT(grownOutline.right, before.right);
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                edited.push_back(surface.Pixel(x, y));
    }
    surface.Clear();
    ALIGNED_TEXT_BLOCK fresh;
    EditSetUp(fresh, "abcdefgh", 0);
    fresh.editMode = 2;
    fresh.DrawTextBlockAt(0, nullptr, 0, 0);
    fresh.DrawEditOutline(nullptr);
    // Mismatches are counted and checked once, so a failure reports one number and not a message
    // for each pixel.
    size_t differing = 0;
    // The index i runs on across rows and follows the row by row order in which the first picture
    // was stored.
    for (int y = 0, i = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x, ++i)
            differing += surface.Pixel(x, y) != edited[size_t(i)];
    EXPECT_EQ(differing, 0u);
}

TEST_F(TextEditLayoutTest, SegmentRectanglesAreOnThePage)
{
    ALIGNED_TEXT_BLOCK block;
    ASSERT_TRUE(block.SetTextAndFrame("aa\rbb", 100, 50, kAnchorLeft, kAnchorTop, FONTSPEC{kEditFont, 12, 0},
                                      kTextAlignLeft, false, TextColorAttributes{}));
    RECTLIST rects;
    // The end 10 lies past the five units of the text and is accepted. The return splits the text
    // into two segments, each giving one rectangle.
    block.CollectSegmentRects(0, 10, rects);
    ASSERT_EQ(rects.GetCount(), 2);
    EXPECT_EQ(rects.GetItems()[0].left, 100);
    // A segment's top needs VvpuFrom64 before the page position can be added, unlike the baseline,
    // which is added as it stands.
    EXPECT_EQ(rects.GetItems()[0].top, VvpuFrom64(block.segments.GetItems()[0].top) + block.position.y);
}

TEST_F(TextEditLayoutTest, AClickAfterATabFindsThePositionTheCaretShows)
{
    ALIGNED_TEXT_BLOCK block;
    EditSetUp(block, "ab\tcd", 390);
    // The tab is unit 2, so position 1 lies before it and position 4, between c and d, after it.
    // The second one fails if the tab's width is counted differently for carets and clicks.
    for (int32_t position : {1, 4}) {
        TextBlockPoint caret;
        block.GetCaretPoint(position, false, &caret, nullptr, nullptr, nullptr);
        bool after = true;
        EXPECT_EQ(block.HitTest(caret, &after, true), position);
    }
}

// Kind 0 is text, 1 a sign and 2 nothing. Both ways of writing a code are covered, those built
// from two letters and the plain numbers.
TEST(TextInsertKinds, PageFileAndDateInsertsAreTextAccidentalsAreSignsOthersAreNothing)
{
    struct Case {
        int16_t code;
        int32_t kind;
    } const cases[] = {
        {TextCaretCode('p', 'a'), 0}, {TextCaretCode('t', 'l'), 0}, {TextCaretCode('d', 'a'), 0},
        {TextCaretCode('t', 'i'), 0}, {TextCaretCode('i', 'r'), 0}, {TextCaretCode('s', 'h'), 1},
        {TextCaretCode('d', 'f'), 1}, {TextCaretCode('n', 'a'), 1}, {TextCaretCode('z', 'z'), 2},
        {137, 0},                     {167, 0},                     {142, 1},
        {150, 1},                     {147, 2},
    };
    for (const Case& c : cases) {
        TEXTSTYLE_LISTELEM element;
        element.kind = kStyleElemInsert;
        element.insert.code = c.code;
        EXPECT_EQ(element.GetInsertKind(), c.kind) << c.code;
    }
    // The kind of the element is looked at first: the code that gives 2 in an insert element gives
    // 0 in one that was never made an insert.
    TEXTSTYLE_LISTELEM plain;
    plain.insert.code = TextCaretCode('z', 'z');
    EXPECT_EQ(plain.GetInsertKind(), 0);
}
