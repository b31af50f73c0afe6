// Which staves belong to the current part, and the byte comparison of two
// texts that the category and part code use for names.
#include <gtest/gtest.h>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/util/tutorix/char_string.h"

namespace part_staff_membership_test {

namespace {

class PartDefinitionStaves : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

}  // namespace

TEST(CharStringsMatchTest, SameLengthAndSameBytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    // Case and a trailing space both count as differences. The bytes \xE9 lie above 0x7F and are
    // negative where char is signed, so they check that such bytes compare like the rest.
    const Case cases[] = {
        {"", "", true},       {"Dynamics", "Dynamics", true}, {"Dynamics", "dynamics", false},
        {"Tempo", "Tempo ", false}, {"", "x", false},          {"\xE9t\xE9", "\xE9t\xE9", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharStringsMatch(Tutorix::CharString(c.a), Tutorix::CharString(c.b)), c.match)
            << '"' << c.a << "\" \"" << c.b << '"';
    }
}

TEST_F(PartDefinitionStaves, TheScoreHoldsTheStavesOfItsList)
{
    MakeScoreSlots({2, 4, 7});
    // Takes the part that is current when it is constructed, here the score with id 0.
    const PartDefinition score;
    EXPECT_EQ(score.GetPartID(), 0);
    for (int16_t staff : {2, 4, 7})
        EXPECT_TRUE(score.ContainsStaff(staff)) << staff;
    // 3 lies between two staves of the list and 8 beyond its last, so membership is by entry and
    // not by range.
    for (int16_t staff : {0, 1, 3, 8, -1})
        EXPECT_FALSE(score.ContainsStaff(staff)) << staff;
}

TEST_F(PartDefinitionStaves, APartHoldsTheStavesOfItsOwnList)
{
    MakeScoreSlots({2, 4, 7});
    // Must come before MakeScoreSlots({4}), which writes the list of the current part. In the
    // other order the score's own list would be the one replaced.
    CurrentPartID = 1;
    MakeScoreSlots({4});
    const PartDefinition part;
    EXPECT_EQ(part.GetPartID(), 1);
    EXPECT_TRUE(part.ContainsStaff(4));
    EXPECT_FALSE(part.ContainsStaff(2));
    CurrentPartID = 0;
    // A new object is needed after switching back, since its part is fixed at construction. The
    // score still holds staff 2, so the part's shorter list did not touch it.
    EXPECT_TRUE(PartDefinition().ContainsStaff(2));
}

}  // namespace part_staff_membership_test
