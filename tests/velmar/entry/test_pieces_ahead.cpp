// The pieces a look-ahead keeps for the walk that makes them: taken in
// their order without asking the splitter again, and any span out of turn
// asked anew.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "velmar/entry/pieces_ahead.h"

namespace pieces_ahead_test {

namespace {

// A splitter that notes each span it is asked for and answers a quarter of
// it, so that a kept answer (made up below) and a worked-out one differ.
struct Splitter {
    std::vector<std::pair<int32_t, int32_t>> asked;
    int32_t operator()(int32_t start, int32_t end)
    {
        asked.emplace_back(start, end);
        return (end - start) / 4;
    }
};

}  // namespace

TEST(PiecesAhead, KeptPiecesAreTakenInTheirOrderWithoutAskingAgain)
{
    PiecesAhead ahead;
    ahead.Keep(0, 3584, true, 2048);
    ahead.Keep(2048, 3584, true, 1024);
    ahead.Keep(3072, 3584, true, 512);
    Splitter splitter;
    const auto ask = [&](int32_t start, int32_t end) { return splitter(start, end); };
    EXPECT_EQ(ahead.Take(0, 3584, true, ask), 2048);
    EXPECT_EQ(ahead.Take(2048, 3584, true, ask), 1024);
    EXPECT_EQ(ahead.Waiting(), 1u);
    EXPECT_EQ(ahead.Take(3072, 3584, true, ask), 512);
    EXPECT_TRUE(splitter.asked.empty());
    EXPECT_EQ(ahead.Waiting(), 0u);
    // Past the kept ones the splitter answers, also for a span kept before.
    EXPECT_EQ(ahead.Take(3072, 3584, true, ask), 128);
    EXPECT_EQ(splitter.asked, (std::vector<std::pair<int32_t, int32_t>>{{3072, 3584}}));
}

TEST(PiecesAhead, ASpanOutOfTurnIsAskedAnewAndEmptiesTheKeptOnes)
{
    Splitter splitter;
    const auto ask = [&](int32_t start, int32_t end) { return splitter(start, end); };
    const struct {
        int32_t start;
        int32_t end;
        bool dots;
    } others[] = {{1, 3584, true}, {0, 3583, true}, {0, 3584, false}, {2048, 3584, true}};
    for (const auto& other : others) {
        PiecesAhead ahead;
        ahead.Keep(0, 3584, true, 2048);
        ahead.Keep(2048, 3584, true, 1024);
        splitter.asked.clear();
        EXPECT_EQ(ahead.Take(other.start, other.end, other.dots, ask), (other.end - other.start) / 4);
        EXPECT_EQ(ahead.Waiting(), 0u);
        // Nothing kept is answered after that: the second span is asked too.
        EXPECT_EQ(ahead.Take(2048, 3584, true, ask), 384);
        EXPECT_EQ(splitter.asked.size(), 2u);
    }
}

TEST(PiecesAhead, ClearedPiecesAreNotTaken)
{
    PiecesAhead ahead;
    ahead.Keep(0, 4096, false, 4096);
    ahead.Clear();
    Splitter splitter;
    EXPECT_EQ(ahead.Take(0, 4096, false, [&](int32_t start, int32_t end) { return splitter(start, end); }), 1024);
    EXPECT_EQ(splitter.asked.size(), 1u);
}

}  // namespace pieces_ahead_test
