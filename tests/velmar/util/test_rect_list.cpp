// Rectangle lists and the intersection of page rectangles.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/graphics/rect_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

// Internal to this file: other test files may print rectangles their own way.
static std::ostream& operator<<(std::ostream& out, const ERECT& rect)
{
    return out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace rect_list_test {

namespace {

// Items are appended in the order written, so a test can use the position in the braces as the
// item's index in the list.
RECTLIST ListOf(std::initializer_list<ERECT> rects)
{
    RECTLIST list;
    for (const ERECT& rect : rects)
        list.Add(rect);
    return list;
}

// Page rectangles: left, top, right, bottom with y growing upwards.
const ERECT kSentinel(-9, -9, -9, -9);

}  // namespace

// Two rectangles meet when they share an area, not just an edge. With y growing upwards the common
// part takes the larger left and bottom and the smaller top and right: "overlap" gives left max(0,
// 20) = 20, top min(100, 120) = 100, right min(50, 80) = 50 and bottom max(0, 40) = 40.
TEST(ERectIntersect, CommonAreaOrUnchangedWhenApart)
{
    struct Case {
        const char* what;
        ERECT a, b;
        bool meet;
        ERECT expected;
    } const cases[] = {
        {"overlap", {0, 100, 50, 0}, {20, 120, 80, 40}, true, {20, 100, 50, 40}},
        {"inside", {0, 100, 100, 0}, {10, 90, 20, 80}, true, {10, 90, 20, 80}},
        {"same", {5, 10, 15, 0}, {5, 10, 15, 0}, true, {5, 10, 15, 0}},
        {"share right edge", {0, 100, 50, 0}, {50, 100, 90, 0}, false, kSentinel},
        {"share bottom edge", {0, 100, 50, 40}, {0, 40, 50, 0}, false, kSentinel},
        {"apart sideways", {0, 100, 50, 0}, {60, 100, 90, 0}, false, kSentinel},
        {"apart vertically", {0, 100, 50, 60}, {0, 50, 50, 0}, false, kSentinel},
        {"negative coordinates", {-50, -10, -20, -40}, {-30, 0, 0, -20}, true, {-30, -10, -20, -20}},
    };
    for (const Case& c : cases) {
        // The target starts at a value that no expected intersection has, so a failed call that
        // wrote zeros or half a result would show.
        ERECT target = kSentinel;
        EXPECT_EQ(target.Intersect(c.a, c.b), c.meet) << c.what;
        EXPECT_EQ(target, c.expected) << c.what;
        // The intersection does not depend on the order of the two.
        ERECT swapped = kSentinel;
        EXPECT_EQ(swapped.Intersect(c.b, c.a), c.meet) << c.what;
        EXPECT_EQ(swapped, c.expected) << c.what;
    }
}

TEST(ERectIntersect, TargetMayBeOneOfTheInputs)
{
    ERECT a(0, 100, 50, 0);
    const ERECT b(20, 120, 80, 40);
    // The target is also an input here, so its old edges must be read before they are overwritten.
    // The result has to equal that of the "overlap" case above.
    EXPECT_TRUE(a.Intersect(a, b));
    EXPECT_EQ(a, ERECT(20, 100, 50, 40));
}

TEST(RectListForEach, VisitsInOrderUntilTheCallbackStops)
{
    RECTLIST list = ListOf({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
    // State for the callback, passed through the untyped data pointer because the lambda captures
    // nothing. A stopAt of -1 matches no index, so that walk runs to the end.
    struct Walk {
        std::vector<int32_t> visited;
        int32_t stopAt;
    };
    auto record = [](RECTLIST* l, int32_t index, ERECT* rect, void* data) {
        auto* walk = static_cast<Walk*>(data);
        // The callback receives a pointer into the list's own storage, not to a copy.
        EXPECT_EQ(rect, l->GetItems() + index);
        // The visit is recorded before the decision to stop, so the item that stops the walk is
        // included: stopAt 1 leaves {1, 2}.
        walk->visited.push_back(rect->left);
        return index != walk->stopAt;
    };
    Walk all{{}, -1};
    EXPECT_TRUE(list.ForEach(record, &all));
    EXPECT_EQ(all.visited, (std::vector<int32_t>{1, 2, 3}));

    Walk stopped{{}, 1};
    EXPECT_FALSE(list.ForEach(record, &stopped));
    EXPECT_EQ(stopped.visited, (std::vector<int32_t>{1, 2}));

    RECTLIST empty;
    Walk none{{}, -1};
    // No callback asked to stop, so an empty list counts as a completed walk and returns true.
    EXPECT_TRUE(empty.ForEach(record, &none));
    EXPECT_TRUE(none.visited.empty());

    // Without a callback the result is false, although the list has three items to visit.
    EXPECT_FALSE(list.ForEach(nullptr, nullptr));
}

TEST(RectListForEach, CallbackMayChangeTheItems)
{
    RECTLIST list = ListOf({{1, 10, 5, 0}, {2, 20, 6, 0}});
    auto widen = [](RECTLIST*, int32_t, ERECT* rect, void*) {
        // The write goes through the pointer into the list, so 5 becomes 105 and 6 becomes 106 in
        // the stored items.
        rect->right += 100;
        return true;
    };
    EXPECT_TRUE(list.ForEach(widen, nullptr));
    EXPECT_EQ(list.GetItems()[0].right, 105);
    EXPECT_EQ(list.GetItems()[1].right, 106);
}

TEST(RectListFindIntersecting, FirstMeetingItemAndItsCommonArea)
{
    // One rectangle per piece of a line of a text selection.
    const RECTLIST lines = ListOf({{0, 300, 400, 260}, {0, 260, 400, 220}, {0, 220, 150, 180}});
    // Items are tried in list order and the first that shares an area wins, even if a later one
    // meets the probe too. The probe from y 280 down to 240 crosses both upper lines, yet the
    // result is index 0 with the area cut off at that line's bottom, 260.
    struct Case {
        const char* what;
        ERECT probe;
        bool found;
        int32_t index;
        ERECT intersection;
    } const cases[] = {
        {"first line", {100, 290, 120, 270}, true, 0, {100, 290, 120, 270}},
        {"across two lines takes the first", {100, 280, 120, 240}, true, 0, {100, 280, 120, 260}},
        {"last line", {100, 200, 200, 190}, true, 2, {100, 200, 150, 190}},
        {"right of the short last line", {150, 200, 200, 190}, false, -1, {0, 0, 0, 0}},
        {"touching the top edge only", {0, 320, 400, 300}, false, -1, {0, 0, 0, 0}},
        {"below everything", {0, 100, 400, 0}, false, -1, {0, 0, 0, 0}},
    };
    RECTLIST list = lines;
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects. On a miss FindIntersecting has to
        // write -1 and a zero rectangle, unlike Intersect, which leaves its target as it was.
        ERECT intersection = kSentinel;
        int32_t index = 99;
        EXPECT_EQ(list.FindIntersecting(c.probe, &intersection, &index), c.found) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
        EXPECT_EQ(intersection, c.intersection) << c.what;
    }
}

TEST(RectListFindIntersecting, EmptyListAndMissingOutputs)
{
    RECTLIST empty;
    ERECT intersection = kSentinel;
    int32_t index = 99;
    EXPECT_FALSE(empty.FindIntersecting(ERECT(0, 10, 10, 0), &intersection, &index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(intersection, ERECT(0, 0, 0, 0));

    RECTLIST list = ListOf({{0, 10, 10, 0}});
    // Either output may be null when the caller just wants to know whether something meets. The
    // two rectangles share the square from 5 to 10 in both directions, so the answer is true.
    EXPECT_TRUE(list.FindIntersecting(ERECT(5, 15, 15, 5), nullptr, nullptr));
}

TEST(RectList, NewItemsAreZero)
{
    RECTLIST list;
    // A fatal assertion, because the loop below reads three items and must not run if the list did
    // not grow.
    ASSERT_TRUE(list.SetCount(3));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetItems()[i], ERECT(0, 0, 0, 0));
}

namespace {

constexpr int kSurfaceWidth = 200;
constexpr int kSurfaceHeight = 60;
// The same font number goes to the surface and to the block's FONTSPEC, so the block draws with
// the font that DefineFont prepares.
constexpr int16_t kTextFont = 7;
// A COLORREF keeps red in its low byte, the reverse of the 0xRRGGBB pixels that the surface
// returns.
constexpr COLORREF kRed = 0x0000FF;
constexpr uint32_t kWhitePixel = 0xFFFFFF;

// The system highlight colour, COLORREF 0x00BBGGRR, as the surface's 0xRRGGBB.
uint32_t HighlightPixel()
{
    const COLORREF colour = GetSysColor(COLOR_HIGHLIGHT);
    // Swaps the red and blue bytes and leaves green in place: COLORREF 0x00D77800 becomes pixel
    // 0x0078D7.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A text block drawn into a white memory device at 100 percent (3 VVPU per
// pixel), the page origin at device (10, 10): page (x, y) is device
// (10 + x / 3, 10 - y / 3).
class SelectionHighlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(10, 10));
        ASSERT_TRUE(block.SetTextAndFrame("HHHHHH", 0, 0, kAnchorLeft, kAnchorTop, FONTSPEC{kTextFont, 24, 0}, 0, 0));
        // The tests need text wide and tall enough to measure. A right edge beyond 120 puts text
        // more than 40 pixels across, so it reaches into a piece that starts at page x 90; a
        // failure here keeps the test body from running.
        ASSERT_GT(block.textBounds.right, 120);
        ASSERT_LT(block.textBounds.bottom, -60);
        // Red differs from the block's default text colour, so a test can tell whether
        // highlighting put the caller's drawing colour back.
        SetDrawColor(kRed);
    }
    // Runs even when an assertion in SetUp fails, so output is ended in that case too.
    void TearDown() override { surface.EndOutput(); }

    uint32_t Pixel(int x, int y) const { return surface.Pixel(x, y); }
    // Copies the whole surface row by row, so comparing two snapshots finds a change in a single
    // pixel anywhere.
    std::vector<uint32_t> Snapshot() const
    {
        std::vector<uint32_t> all;
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x)
                all.push_back(Pixel(x, y));
        return all;
    }
    // Counts the pixels of device columns [left, right) that satisfy the test.
    template <typename Test>
    int CountIn(int left, int right, Test test) const
    {
        int n = 0;
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = left; x < right; ++x)
                n += test(Pixel(x, y)) ? 1 : 0;
        return n;
    }
    // Accepts near-black as well as black, so smoothed glyph pixels count as long as red, green
    // and blue are each below 80.
    static bool IsDark(uint32_t p) { return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; }
    static bool IsHighlight(uint32_t p) { return p == HighlightPixel(); }
    static bool IsWhite(uint32_t p) { return p == kWhitePixel; }

    // Device x and y of a page x and y.
    static int DevX(int32_t x) { return 10 + x / 3; }
    // Division truncates towards zero, so page y -60 and -61 both fall on device row 30.
    static int DevY(int32_t y) { return 10 - y / 3; }

    ScreenSurface surface{kSurfaceWidth, kSurfaceHeight, kTextFont};
    ALIGNED_TEXT_BLOCK block;
};

}  // namespace

TEST_F(SelectionHighlight, EachRectangleIsFilledToItsLastPixelAndNoFurther)
{
    // Two pieces with a gap; their top rows lie above the capitals and their
    // bottom rows below the baseline, where only the fill shows.
    const int32_t bottom = block.textBounds.bottom;
    // In device columns the pieces cover 10 to 30 and 40 to 60, both ends included, which leaves
    // columns 31 to 39 as the gap.
    RECTLIST pieces = ListOf({{0, 0, 60, bottom}, {90, 0, 150, bottom}});
    ASSERT_TRUE(pieces.HighlightRects(&block));

    for (const ERECT& piece : {pieces[0], pieces[1]}) {
        const int left = DevX(piece.left), right = DevX(piece.right), top = DevY(piece.top),
                  last = DevY(piece.bottom);
        for (int x = left; x <= right; ++x) {
            EXPECT_TRUE(IsHighlight(Pixel(x, top))) << "top row x " << x;
            EXPECT_TRUE(IsHighlight(Pixel(x, last))) << "bottom row x " << x;
        }
        // One pixel wider and lower than the rectangle, not two.
        EXPECT_TRUE(IsWhite(Pixel(right + 1, top)));
        EXPECT_TRUE(IsWhite(Pixel(left, last + 1)));
        EXPECT_TRUE(IsWhite(Pixel(left - 1, top)));
    }
    EXPECT_EQ(CountIn(DevX(60) + 1, DevX(90), IsHighlight), 0) << "the gap stays unpainted";
    // A depth of zero means that whatever clipping was set up for the pieces has been removed
    // again.
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}

TEST_F(SelectionHighlight, TheSelectedTextTakesTheHighlightTextColourInsideTheClipOnly)
{
    ASSERT_TRUE(block.DrawTextBlockAt(0, nullptr, 0, 0));
    const int middle = DevX(block.textBounds.right / 2);
    // Black text must exist on both sides of the middle first; otherwise the zero count after
    // highlighting would prove nothing.
    ASSERT_GT(CountIn(0, middle, IsDark), 0);
    ASSERT_GT(CountIn(middle + 1, kSurfaceWidth, IsDark), 0);

    RECTLIST pieces = ListOf({{0, 0, block.textBounds.right / 2, block.textBounds.bottom}});
    ASSERT_TRUE(pieces.HighlightRects(&block));

    const int right = DevX(pieces[0].right);
    // The bound is right + 1 because CountIn excludes its right column while the fill includes it.
    EXPECT_EQ(CountIn(0, right + 1, IsDark), 0) << "no black text left in the selection";
    // Counting starts at the text's left edge, since the untouched margin in columns 0 to 9 is
    // white anyway and would satisfy the check.
    EXPECT_GT(CountIn(DevX(0), right + 1, IsWhite), 0) << "the text over the fill is white";
    EXPECT_GT(CountIn(right + 1, kSurfaceWidth, IsDark), 0) << "the text after it stays black";
    EXPECT_EQ(CountIn(right + 1, kSurfaceWidth, IsHighlight), 0);

    COLORREF colour = 0;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, kRed) << "the drawing colour comes back";
    EXPECT_EQ(block.defaultStyle.color, kDefaultTextColor) << "the block keeps its own colour";
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
    RECT clip{};
    // The device's own clip is checked besides the context's depth counter: it must span the full
    // surface again, or later drawing would be cut off.
    GetClipBox(surface.dc, &clip);
    EXPECT_EQ(clip.right - clip.left, kSurfaceWidth);
    EXPECT_EQ(clip.bottom - clip.top, kSurfaceHeight);
}

TEST_F(SelectionHighlight, UnhighlightingBringsBackTheTextAsDrawnBefore)
{
    ASSERT_TRUE(block.DrawTextBlockAt(0, nullptr, 0, 0));
    const std::vector<uint32_t> plain = Snapshot();
    RECTLIST pieces = ListOf({{0, 0, 60, block.textBounds.bottom}, {90, 0, 150, block.textBounds.bottom}});

    ASSERT_TRUE(pieces.HighlightRects(&block));
    // Makes sure highlighting changed something, so that the equality below is the work of
    // UnhighlightRects.
    ASSERT_NE(Snapshot(), plain);
    ASSERT_TRUE(pieces.UnhighlightRects(&block));
    EXPECT_EQ(Snapshot(), plain);

    COLORREF colour = 0;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(block.defaultStyle.color, kDefaultTextColor);
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}

TEST_F(SelectionHighlight, UnhighlightOnlyRedrawsTheBlock)
{
    ASSERT_TRUE(block.DrawTextBlockAt(0, nullptr, 0, 0));
    const std::vector<uint32_t> plain = Snapshot();
    RECTLIST pieces = ListOf({{0, 0, 150, block.textBounds.bottom}});
    // Nothing was highlighted beforehand, so this draws the text over itself. The pixels must come
    // out identical, without thicker or darker glyph edges.
    ASSERT_TRUE(pieces.UnhighlightRects(&block));
    EXPECT_EQ(Snapshot(), plain);
    EXPECT_EQ(CountIn(0, kSurfaceWidth, IsHighlight), 0);
}

TEST_F(SelectionHighlight, AnEmptyListOrNoBlockDrawsNothing)
{
    RECTLIST none;
    EXPECT_TRUE(none.HighlightRects(&block));
    EXPECT_TRUE(none.UnhighlightRects(&block));
    RECTLIST pieces = ListOf({{0, 0, 60, block.textBounds.bottom}});
    // A missing block is an error once there are pieces to draw, whereas an empty list with a
    // valid block succeeds with nothing to do.
    EXPECT_FALSE(pieces.HighlightRects(nullptr));
    EXPECT_FALSE(pieces.UnhighlightRects(nullptr));
    // The block was never drawn in this test, so a single pixel that is not white would come from
    // one of the four calls.
    EXPECT_EQ(CountIn(0, kSurfaceWidth, [](uint32_t p) { return !IsWhite(p); }), 0);
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}

}  // namespace rect_list_test
