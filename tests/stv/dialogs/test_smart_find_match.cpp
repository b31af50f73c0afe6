// The rhythm comparison of Smart Find, as tables of passages against a
// pattern of a quarter and two eighths.
#include <gtest/gtest.h>

#include <vector>

#include "stv/dialogs/smart_find_match.h"

namespace {

// Runs small tables of note and rest entries through MatchSmartFindPattern and
// GroupSmartFindEntries. Two helpers build the entries from a number, a duration and, for notes, a
// tie flag. The first three tests ask whether a passage follows a pattern from a given index, and
// the first of them also where the match ends. The last test looks at the grouping itself, which
// joins tied notes or neighbouring rests into one duration.
SmartFindEntry Note(int32_t number, int32_t duration, bool tied = false)
{
    return {number, duration, true, tied};
}

SmartFindEntry Rest(int32_t number, int32_t duration)
{
    return {number, duration, false, false};
}

}  // namespace

TEST(SmartFindMatch, APassageMatchesWhenEachGroupHasThePatternsLength)
{
    // Passages number their entries from 10, apart from the pattern's 1 to 3, because a passage
    // made of the pattern's own entries is not a match, as the last row shows.
    const std::vector<SmartFindEntry> pattern = {Note(1, 1024), Note(2, 512), Note(3, 512)};
    const struct {
        const char* what;
        std::vector<SmartFindEntry> passage;
        bool found;
        // Index of the last passage entry used, not one past it: a tied pair of 512 + 512 fills
        // the quarter with entries 0 and 1, so the eighths end at 3.
        int32_t end;
    } cases[] = {
        {"the same rhythm", {Note(10, 1024), Note(11, 512), Note(12, 512), Note(13, 1024)}, true, 2},
        {"ten units off", {Note(10, 1034), Note(11, 502), Note(12, 512)}, true, 2},
        {"eleven units off", {Note(10, 1035), Note(11, 512), Note(12, 512)}, false, -1},
        {"a triplet quarter", {Note(10, 683), Note(11, 512), Note(12, 512)}, false, -1},
        {"a tied pair for the quarter", {Note(10, 512, true), Note(11, 512), Note(12, 512), Note(13, 512)}, true, 3},
        {"an untied pair for the quarter", {Note(10, 512), Note(11, 512), Note(12, 512)}, false, -1},
        {"a rest for a note", {Rest(10, 1024), Note(11, 512), Note(12, 512)}, false, -1},
        {"a grace note passed over", {Note(10, 1024), Note(11, 0), Note(12, 512), Note(13, 512)}, true, 3},
        {"too short a passage", {Note(10, 1024), Note(11, 512)}, false, -1},
        {"the pattern itself", {Note(1, 1024), Note(2, 512), Note(3, 512)}, false, -1},
    };
    for (const auto& c : cases) {
        const SmartFindMatch match = MatchSmartFindPattern(pattern, c.passage, 0);
        EXPECT_EQ(match.found, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(match.end, c.end) << c.what;
        }
    }
}

TEST(SmartFindMatch, AClosingRestMatchesARestOfAnyLength)
{
    const std::vector<SmartFindEntry> pattern = {Note(1, 1024), Rest(2, 1024)};
    const struct {
        std::vector<SmartFindEntry> passage;
        bool found;
    } cases[] = {
        {{Note(10, 1024), Rest(11, 3072)}, true},
        {{Note(10, 1024), Rest(11, 512), Rest(12, 1024)}, true},
        {{Note(10, 1024), Note(11, 1024)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchSmartFindPattern(pattern, c.passage, 0).found, c.found);
    // A rest inside the pattern is measured like a note.
    const std::vector<SmartFindEntry> inner = {Rest(1, 1024), Note(2, 1024)};
    // One rest of 2048 is too long for the 1024 asked, while two rests of 512 form a run of
    // exactly 1024.
    EXPECT_FALSE(MatchSmartFindPattern(inner, {Rest(10, 2048), Note(11, 1024)}, 0).found);
    EXPECT_TRUE(MatchSmartFindPattern(inner, {Rest(10, 512), Rest(11, 512), Note(12, 1024)}, 0).found);
}

TEST(SmartFindMatch, APatternWithoutEntriesMatchesNothing)
{
    const std::vector<SmartFindEntry> passage = {Note(10, 1024), Rest(11, 1024)};
    EXPECT_FALSE(MatchSmartFindPattern({}, passage, 0).found);
    // A pattern holding nothing but an entry of duration 0 counts as empty.
    EXPECT_FALSE(MatchSmartFindPattern({Note(1, 0)}, passage, 0).found);
    // The start index 5 lies past the passage's two entries, which gives no match.
    EXPECT_FALSE(MatchSmartFindPattern({Note(1, 1024)}, passage, 5).found);
}

TEST(SmartFindMatch, GroupsAreTiedNotesOrRunsOfRests)
{
    const std::vector<SmartFindEntry> entries = {Note(1, 512, true), Note(2, 512, true), Note(3, 256),
                                                 Rest(4, 256),       Rest(5, 512),       Note(6, 1024)};
    // The range {0, 1} stops at its last index although entry 1 is tied onward, so 512 + 512 =
    // 1024. The range {4, 3} is empty and gives duration 0 with the end at 4.
    const struct {
        int32_t first, last, duration, end;
    } cases[] = {{0, 5, 1280, 2}, {0, 1, 1024, 1}, {3, 5, 768, 4}, {5, 5, 1024, 5}, {4, 3, 0, 4}};
    for (const auto& c : cases) {
        const SmartFindGroup group = GroupSmartFindEntries(entries, c.first, c.last);
        EXPECT_EQ(group.duration, c.duration) << c.first << ".." << c.last;
        EXPECT_EQ(group.end, c.end) << c.first << ".." << c.last;
    }
}
