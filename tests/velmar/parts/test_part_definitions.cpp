// The part definitions of a document: walking, counting, creating, naming,
// removing and resetting them, and laying a part out on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/text_block.h"

namespace part_definitions_test {

namespace {

class PartDefinitions : public RecordAccessDocument {
protected:
    // The hooks go in before the base class opens its document, so the records the tests write go
    // through them from the start.
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }

    // The score's definition and linked parts with these ids, at positions
    // 1, 2, ... in the order given.
    static void MakeParts(std::initializer_list<int16_t> ids)
    {
        SCPartDefinition score;
        score.flags = kPartSelectedForPrinting;
        ASSERT_TRUE(score.SaveAs(SCORE_PART_ID));
        uint16_t position = 1;
        for (int16_t id : ids) {
            SCPartDefinition part;
            part.position = position++;
            ASSERT_TRUE(part.SaveAs(id));
        }
    }

    // A name takes two steps: the text is stored first, then a text block that refers to it. The
    // number returned is the block's, which is what nameTextID holds, not that of the text.
    static uint16_t NameBlock(const char* text)
    {
        const uint16_t number = CreateText(text, kPartNameTextKind);
        return TEXTBLOCK(number, kPartNameTextKind).Save(0);
    }

    // GetNextPartID() moves the id on in place and returns false at the end. The starting id
    // itself is not visited, which is why a walk that includes the score has to begin at -1.
    static std::vector<int16_t> Walk(int16_t from)
    {
        std::vector<int16_t> ids;
        for (int16_t part = from; GetNextPartID(part);)
            ids.push_back(part);
        return ids;
    }
};

}  // namespace

TEST_F(PartDefinitions, TheWalkFromZeroVisitsTheLinkedPartsAndFromMinusOneTheScoreFirst)
{
    // The gap between 2 and 5 separates the count, 3, from the highest id, 5, and leaves id 3 to
    // test as a missing part.
    MakeParts({1, 2, 5});
    EXPECT_EQ(Walk(0), (std::vector<int16_t>{1, 2, 5}));
    EXPECT_EQ(Walk(-1), (std::vector<int16_t>{0, 1, 2, 5}));
    int16_t last = 5;
    EXPECT_FALSE(GetNextPartID(last));
    EXPECT_EQ(last, 5) << "the end leaves the id as it was";
    EXPECT_EQ(CountPartDefinitions(), 3);
    EXPECT_EQ(GetHighestPartID(), 5);
    EXPECT_TRUE(PartDefinitionExists(2));
    EXPECT_FALSE(PartDefinitionExists(3));
}

TEST_F(PartDefinitions, AScoreAloneHasNoPartsAndNoHighestId)
{
    // An empty list still saves the score's definition, so the zeros below show that the score is
    // left out of the count and of the highest id.
    MakeParts({});
    EXPECT_EQ(CountPartDefinitions(), 0);
    EXPECT_EQ(GetHighestPartID(), 0);
    EXPECT_EQ(Walk(-1), (std::vector<int16_t>{0}));
}

TEST_F(PartDefinitions, ANewPartTakesTheLowestFreeIdAndIsMarkedNew)
{
    // Ids 1, 2, 4 leave 3 as the lowest gap; 2, 3 leave 1, below the ids in use. With no parts the
    // answer is 1 as well, because 0 belongs to the score.
    const struct {
        std::vector<int16_t> used;
        int16_t expected;
    } cases[] = {{{1, 2, 4}, 3}, {{2, 3}, 1}, {{}, 1}};
    for (const auto& c : cases) {
        // Each case needs an empty document. After the first one ids 1 to 4 are taken, and the
        // second would get 5 instead of 1.
        GetDocumentList().ClearDocument(kDocument);
        MakeParts({});
        for (int16_t id : c.used)
            ASSERT_TRUE(SCPartDefinition().SaveAs(id));
        SCPartDefinition fresh;
        ASSERT_TRUE(fresh.CreateNew());
        EXPECT_EQ(fresh.partID, c.expected);
        SCPartDefinition stored(c.expected);
        EXPECT_TRUE(stored.GetIsNewPart());
        EXPECT_EQ(stored.flags, kPartDefaultFlags | kPartIsNew);
    }
}

TEST_F(PartDefinitions, NamesComeWithoutCaretCommandsOrAsStored)
{
    MakeParts({1, 3});
    SCPartDefinition part(1);
    // The size command vanishes from the plain name and ^flat turns into the letter b, giving
    // "Inst in Eb". With the second argument true the commands stay in the text.
    part.nameTextID = NameBlock("^size(6)Inst in E^flat");
    ASSERT_TRUE(part.Save());
    EXPECT_EQ(SCPartDefinition(1).GetPartName(false, false), "Inst in Eb");
    EXPECT_NE(SCPartDefinition(1).GetPartName(false, true).find("E^"), std::string::npos);

    // Part 3 has no name text. The first argument decides what such a part returns: the numbered
    // default name or an empty string.
    const SCPartDefinition unnamed(3);
    EXPECT_EQ(unnamed.GetPartName(true, false), "Part 3");
    EXPECT_EQ(unnamed.GetPartName(false, false), "");
}

TEST_F(PartDefinitions, TheDefaultNameFormatTakesExactlyOneInteger)
{
    // The format is accepted if it has a single plain integer conversion; a width such as %03d is
    // fine and %% does not count as one. The others fall back to "Part 7": %s, %ld and %n expect
    // another type of argument, and "%d of %d" and %*d read a second integer that is not passed.
    const struct {
        const char* format;
        const char* name;
    } cases[] = {
        {"Part %d", "Part 7"},     {"Stimme %i", "Stimme 7"}, {"%03d. part", "007. part"},
        {"100%% part %d", "100% part 7"}, {"Part %s", "Part 7"}, {"%d of %d", "Part 7"},
        {"No number", "Part 7"},   {"Part %ld", "Part 7"},    {"%n", "Part 7"},
        {"Part %*d", "Part 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDefaultPartName(c.format, 7), c.name) << c.format;
}

TEST_F(PartDefinitions, RemovingAPartClosesTheGapInThePositions)
{
    MakeParts({1, 2, 3, 4});
    // Positions 1, 3 and 4 remain after this, and the later two move down to 2 and 3. The ids do
    // not change, so id and position differ from here on.
    RemovePartDefinition(2);
    EXPECT_FALSE(PartDefinitionExists(2));
    EXPECT_EQ(SCPartDefinition(1).position, 1);
    EXPECT_EQ(SCPartDefinition(3).position, 2);
    EXPECT_EQ(SCPartDefinition(4).position, 3);
}

TEST_F(PartDefinitions, RemovingTheScoreOrAMissingPartChangesNothing)
{
    MakeParts({1, 2, 3});
    // 0 is the score and 9 does not exist. MakeParts() gave each part a position equal to its id,
    // so the loop below notices any shift.
    for (int16_t id : {0, 9}) {
        RemovePartDefinition(id);
        EXPECT_TRUE(PartDefinitionExists(0));
        for (int16_t part = 1; part <= 3; ++part)
            EXPECT_EQ(SCPartDefinition(part).position, part) << "after removing " << id;
    }
    // Shows that removal does work in this document, so the unchanged state above is not due to a
    // call that never acts.
    RemovePartDefinition(1);
    EXPECT_FALSE(PartDefinitionExists(1));
    EXPECT_EQ(SCPartDefinition(2).position, 1);
}

TEST_F(PartDefinitions, ResettingLeavesOnlyTheScoreAsItWas)
{
    MakeParts({1, 2});
    SCPartDefinition score(0);
    // The name and flags are set by hand so that a score definition rebuilt from defaults during
    // the reset would be noticed.
    score.nameTextID = NameBlock("Full Score");
    score.flags = 0x0005;
    ASSERT_TRUE(score.Save());
    ResetPartDefinitions();
    EXPECT_EQ(CountPartDefinitions(), 0);
    const SCPartDefinition after(0);
    EXPECT_EQ(after.nameTextID, score.nameTextID);
    EXPECT_EQ(after.flags, 0x0005);
}

TEST_F(PartDefinitions, TheScoreDefinitionIsMadeOnceWithTheDefaultName)
{
    SCPartDefinition score;
    // An empty name asks for the default: a text block is made for DefaultScoreName() and its
    // number is stored in the definition.
    ASSERT_TRUE(score.CreateScoreDefinition("", false));
    const SCPartDefinition stored(0);
    EXPECT_EQ(stored.flags, kPartSelectedForPrinting);
    EXPECT_EQ(stored.copies, 1);
    EXPECT_NE(stored.nameTextID, 0);
    EXPECT_EQ(stored.GetPartName(false, false), DefaultScoreName());
    // The second call succeeds too, but it takes over the stored definition, name block included,
    // and ignores "Other".
    SCPartDefinition again;
    ASSERT_TRUE(again.CreateScoreDefinition("Other", false));
    EXPECT_EQ(again.nameTextID, stored.nameTextID) << "an existing definition is kept";
}

TEST_F(PartDefinitions, NamingByTextBlockMakesTheScoreDefinitionWhenMissing)
{
    // Only the score's definition is made on demand. Part 4 has none, so the call fails for it.
    EXPECT_FALSE(SetPartNameTextID(4, 12));
    ASSERT_TRUE(SetPartNameTextID(0, 12));
    EXPECT_EQ(SCPartDefinition(0).nameTextID, 12);
}

TEST_F(PartDefinitions, CopyingClearsTheReservedWord)
{
    SCPartDefinition source;
    source.partID = 3;
    source.position = 2;
    source.reserved = 99;
    SCPartDefinition copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.partID, 3);
    EXPECT_EQ(copy.position, 2);
    EXPECT_EQ(copy.reserved, 0);
}

TEST_F(PartDefinitions, APartIsLaidOutOnceWhenMarkedAndTheCurrentPartStays)
{
    MakeParts({1, 2});
    SCPartDefinition part(2);
    // No Save() follows, and UpdateLayoutForPart() is given just the id, so the setter itself has
    // to store the mark in the record.
    ASSERT_TRUE(part.SetNeedsUpdateLayout(true));
    // A part other than the one to be laid out is current, so the check below can tell whether the
    // layout of part 2 puts the current part back.
    CurrentPartID = 1;
    EXPECT_FALSE(SCPartDefinition::UpdateLayoutForPart(888));
    EXPECT_TRUE(SCPartDefinition::UpdateLayoutForPart(2));
    EXPECT_EQ(CurrentPartID, 1);
    EXPECT_FALSE(SCPartDefinition(2).GetNeedsUpdateLayout());
    // The first layout cleared the mark, so there is nothing left to do and the result is false,
    // as it is for the missing part 888.
    EXPECT_FALSE(SCPartDefinition::UpdateLayoutForPart(2));
    // The current part is shared by the whole program; 0 makes the score current again for the
    // tests that follow.
    CurrentPartID = 0;
}

}  // namespace part_definitions_test
