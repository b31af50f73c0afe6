// The upgrade steps for expression definitions, the older layout of measure
// expression assignments and the metatools of older documents, each run on
// records stored straight into an empty document.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_expressions.h"
#include "velmar/docload/upgrade_metatools.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/metatools.h"

namespace upgrade_expressions_metatools_test {

namespace {

// Each case writes old records word by word, runs one step and reads the result back, either as
// plain words or through a definition object constructed from its id. The steps work over
// everything stored, so all records of a case have to be in place before the call. The layout
// conversions, the chord slot conversion and the tool id mapping can also be called on bare
// values, and those checks leave the document alone. Many inputs hold a value that must not be
// touched, so that a step which does too much fails as well.
class UpgradeExprMetaSteps : public document_fixture::UnrecordedDocumentTest {};

}  // namespace

TEST_F(UpgradeExprMetaSteps, AssignLayoutMovesTheStaffListOutOfTheFlagWord)
{
    struct Case {
        uint16_t oldWord5;
        uint16_t word4, word5;
    };
    // The old word packs the staff list into its low ten bits and the flags into the upper six.
    // 0x8C05 therefore splits into 0x0005 for word 4 and 0x8C00 for word 5, and 0x07FF shows that
    // bit 0x0400 already belongs to the flags.
    const Case cases[] = {{0x07FF, 0x03FF, 0x0400}, {0x8C05, 0x0005, 0x8C00}, {0x0000, 0, 0}, {0xFC00, 0, 0xFC00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldWord5);
        const int16_t old[6] = {4, 100, -20, 3, 0, int16_t(c.oldWord5)};
        int16_t current[6] = {};
        MeasExprAssignFromOldLayout(old, current);
        EXPECT_EQ(current[0], 4);
        EXPECT_EQ(current[1], 100);
        EXPECT_EQ(current[2], -20);
        EXPECT_EQ(current[3], 3);
        EXPECT_EQ(uint16_t(current[4]), c.word4);
        EXPECT_EQ(uint16_t(current[5]), c.word5);
        // The way back joins the two words again, 0x0005 | 0x8C00 = 0x8C05. It does not write word
        // 4, so 77 is there to reveal a stray write.
        int16_t back[6] = {0, 0, 0, 0, 77, 0};
        MeasExprAssignToOldLayout(current, back);
        EXPECT_EQ(uint16_t(back[5]), c.oldWord5);
        EXPECT_EQ(back[4], 77);  // left as the caller gave it
        EXPECT_EQ(std::memcmp(back, old, 4 * sizeof(int16_t)), 0);
    }
}

TEST_F(UpgradeExprMetaSteps, StoredAssignsConvertedUnlessEmpty)
{
    const int16_t used[6] = {5, 0, 0, 0, 0, int16_t(0x8C05)};
    // A zero in word 0 makes the record empty. Its last word equals that of the used record, so
    // only the emptiness can explain why 0x8C05 is left whole.
    const int16_t empty[6] = {0, 0, 0, 0, 0, int16_t(0x8C05)};
    ASSERT_GE(CreateOtherRecord(177, 2, used), 0);
    ASSERT_GE(CreateOtherRecord(177, 2, empty), 0);
    UpgradeMeasExprAssignLayout();
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(177, 2, 0, words, nullptr));
    EXPECT_EQ(words[4], 5);
    EXPECT_EQ(uint16_t(words[5]), 0x8C00);
    ASSERT_TRUE(LoadOtherRecord(177, 2, 1, words, nullptr));
    EXPECT_EQ(words[4], 0);
    EXPECT_EQ(uint16_t(words[5]), 0x8C05);
}

TEST_F(UpgradeExprMetaSteps, OlderShapeDefinitionsReachTheLongLayout)
{
    // The old words 12, 64, 3, 2 and 0x4000 each reach a named field of the new layout. The 99 in
    // word 1 is not carried over, and the category field ends up as 0.
    const int16_t old[6] = {12, 99, 64, 3, 2, int16_t(0x4000)};
    ASSERT_GE(CreateOtherRecord(kShapeExprDefTag, 4, old), 0);
    UpgradeShapeExprDefsPre2K4();
    ShapeExprDef d(4);
    EXPECT_EQ(d.textOrShapeId, 12);
    EXPECT_EQ(d.categorySpecific, 0);
    EXPECT_EQ(d.value, 64);
    EXPECT_EQ(d.auxdata1, 3);
    EXPECT_EQ(d.playPass, 2);
    EXPECT_EQ(d.flag, 0x4000);
    // These placement values are filled in by the step, not taken from the old record. The
    // comparison reads eleven 16-bit words from measAlign onwards, so it depends on those fields
    // lying next to each other in this order.
    const int16_t placement[11] = {3, 0, 0, 1, 0, 0, 2, 7, 3, 0, 0};
    EXPECT_EQ(std::memcmp(&d.measAlign, placement, sizeof(placement)), 0);
}

TEST_F(UpgradeExprMetaSteps, CategoriesMoveTheOldVerticalAdjustment)
{
    ExprDefWords text;
    text.category = 36;  // a vertical adjustment in the older layout
    text.noteYadjustBaseline = 5;
    ASSERT_TRUE(SaveTextExprDefWords(text, 1));
    ExprDefWords marked;
    // This category marks a definition that is already converted, so its adjustment of 8 must
    // stay. The first definition's 5, in contrast, is overwritten by the 36 from its category.
    marked.category = kConvertedNoteExprCategory;
    marked.noteYadjustBaseline = 8;
    ASSERT_TRUE(SaveTextExprDefWords(marked, 2));
    ExprDefWords shape;
    // The whole word moves, high bits included: 0xC018 becomes the signed adjustment -16360.
    shape.category = uint16_t(0xC000 | 24);
    ASSERT_TRUE(SaveShapeExprDefWords(shape, 1));
    UpgradeExprDefCategories();
    const TextExprDef first(1);
    EXPECT_EQ(first.noteYadjustBaseline, 36);
    EXPECT_EQ(first.category, kExprMiscCategory);
    const TextExprDef second(2);
    EXPECT_EQ(second.noteYadjustBaseline, 8);
    EXPECT_EQ(second.category, kExprMiscCategory);
    const ShapeExprDef third(1);
    EXPECT_EQ(third.noteYadjustBaseline, int16_t(0xC000 | 24));
    EXPECT_EQ(third.category, kExprMiscCategory);
}

TEST_F(UpgradeExprMetaSteps, MissingKeyTableStillGivesNineKeyMetatools)
{
    // One word per slot, so only slot 2 holds a repeat and only key '2' gets a repeat metatool.
    const int16_t repeats[9] = {0, 4, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GT(SaveOtherArrayData(141, 1, 0, repeats, sizeof(repeats), true), 0);
    uint8_t tuplets[270] = {};
    // The table is 270 bytes for nine slots, 30 bytes each. Byte 30 * 2 + 5 = 65 falls in the
    // third slot, and one nonzero byte is enough for the slot to count as used.
    tuplets[30 * 2 + 5] = 1;  // slot 3 holds something
    ASSERT_GT(SaveOtherArrayData(141, 5, 0, tuplets, sizeof(tuplets), true), 0);
    ConvertMetatools();
    for (int slot = 0; slot < 9; ++slot) {
        SCOPED_TRACE(slot);
        const uint16_t key = uint16_t('1' + slot);
        METAKEYSIG keySig;
        ASSERT_TRUE(keySig.Load(key));
        // No key table was stored, so every key signature metatool gets the same default words.
        // Chord metatools are likewise made for all nine keys, whereas repeats and tuplets appear
        // only for slots in use.
        EXPECT_EQ(keySig.words[0], 0);
        EXPECT_EQ(keySig.words[3], 1);
        EXPECT_EQ(OtherRecordExists(kMetaRepeatTag, key, 0), slot == 1);
        EXPECT_EQ(OtherRecordExists(kMetaTupletTag, key, 0), slot == 2);
        EXPECT_TRUE(OtherRecordExists(kMetaChordTag, key, 0));
    }
    // The old arrays are deleted once converted.
    EXPECT_FALSE(OtherRecordExists(141, 1, 0));
    EXPECT_FALSE(OtherRecordExists(141, 5, 0));
    METAREPEAT repeat;
    ASSERT_TRUE(repeat.Load('2'));
    EXPECT_EQ(repeat.words[0], 4);
}

TEST_F(UpgradeExprMetaSteps, ChordSlotBecomesAChordAssignment)
{
    // Bit 0x4000 is dropped from the first word, leaving 0x0123, and the position is raised by 12,
    // so 7 becomes 19. The style id and both percentages have no source in the slot and get fixed
    // values.
    const int16_t slot[5] = {int16_t(0x4123), 5, 6, 7, 8};
    ChordAssign assign;
    ChordAssignFromOldMetatoolSlot(slot, &assign);
    EXPECT_EQ(assign.showPlay, 0x0123);
    EXPECT_EQ(assign.altBass, 5);
    EXPECT_EQ(assign.suffix, 6);
    EXPECT_EQ(assign.posadd, 19);
    EXPECT_EQ(assign.lineadd, 8);
    EXPECT_EQ(assign.fbStyleID, 0xFFFF);
    EXPECT_EQ(assign.chPercent, 100);
    EXPECT_EQ(assign.fbPercent, 100);
}

TEST_F(UpgradeExprMetaSteps, ClefMetatoolsUseDigitsThenLetters)
{
    CreateClefMetatools();
    // Sixteen clefs are spread over '1' to '9' for 0 to 8 and 'A' to 'G' for 9 to 15, so 'D' would
    // be 9 + 3 = 12. No clef is left for 'H'.
    const std::pair<uint16_t, int16_t> cases[] = {{'1', 0}, {'9', 8}, {'A', 9}, {'G', 15}};
    for (const auto& [key, clef] : cases) {
        METACLEF meta;
        ASSERT_TRUE(meta.Load(key)) << char(key);
        EXPECT_EQ(meta.words[0], clef);
    }
    EXPECT_FALSE(OtherRecordExists(kMetaClefTag, 'H', 0));
}

TEST_F(UpgradeExprMetaSteps, StoredToolIdsRenumbered)
{
    // The mapping is no fixed shift: 33016 is dropped to 0, while 33019, 33117, 33127 and numbers
    // outside the range stay. It must be applied just once to an id, because results are
    // themselves old ids: 33062 gives 33000, which a second pass would turn into 33001.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {33000, 33001}, {33015, 33016}, {33016, 0},     {33017, 33018}, {33018, 33019}, {33019, 33019},
        {33062, 33000}, {33110, 33115}, {33113, 33116}, {33115, 33119}, {33116, 33111}, {33117, 33117},
        {33118, 33120}, {33126, 33128}, {33127, 33127}, {5, 5}};
    for (const auto& [old, current] : cases)
        EXPECT_EQ(RemapOldToolId(old), current) << old;

    RemapToolSetIds();  // nothing stored: nothing made
    EXPECT_FALSE(OtherRecordExists(141, 9, 0));
    uint32_t ids[12] = {33062, 33019, 0, 33016};
    ASSERT_GT(SaveOtherArrayData(141, 9, 0, ids, sizeof(ids), true), 0);
    RemapToolSetIds();
    uint32_t after[12] = {};
    ASSERT_EQ(LoadOtherArrayData(141, 9, 0, after, sizeof(after), nullptr), int32_t(sizeof(after)));
    EXPECT_EQ(after[0], 33000u);
    EXPECT_EQ(after[1], 33019u);
    EXPECT_EQ(after[2], 0u);
    EXPECT_EQ(after[3], 0u);
}

TEST_F(UpgradeExprMetaSteps, DefinitionUsedBothWaysIsSplitByVerticalPlacement)
{
    ExprDefWords shared;
    shared.vertNoteAlign = 3;
    ASSERT_TRUE(SaveTextExprDefWords(shared, 1));
    // Bit 0x8000 in the last word makes word 0 the id of a text definition; without it the id is
    // that of a shape definition. Bit 0x0800 asks for vertical placement 4, which the step moves
    // from the assignment into the definition.
    const int16_t flagged[5] = {1, 0, 0, 0, int16_t(0x8800)};
    const int16_t plain[5] = {1, 0, 0, 0, int16_t(0x8000)};
    ASSERT_GE(CreateEntryDetailRecord(1059, 10, flagged), 0);
    ASSERT_GE(CreateEntryDetailRecord(1059, 11, flagged), 0);
    ASSERT_GE(CreateEntryDetailRecord(1059, 12, plain), 0);
    SplitMixedNoteExprDefs();

    // The flagged users keep id 1, whose placement becomes 4. The unflagged one moves to a copy
    // with id 2 that keeps the original placement of 3, so both kinds of use look as before.
    EXPECT_EQ(TextExprDef(1).vertNoteAlign, 4);
    EXPECT_EQ(TextExprDef(2).vertNoteAlign, 3);
    char first[kTextExprDescriptionBytes] = {};
    char copy[kTextExprDescriptionBytes] = {};
    LoadOtherArrayData(kTextExprDefTag, 1, kTextExprDescriptionIncident, first, sizeof(first), nullptr);
    LoadOtherArrayData(kTextExprDefTag, 2, kTextExprDescriptionIncident, copy, sizeof(copy), nullptr);
    // The test stores no description, so the step has to supply one for each definition, and they
    // must differ for the two to be told apart.
    EXPECT_NE(first[0], 0);
    EXPECT_NE(copy[0], 0);
    EXPECT_STRNE(first, copy);
    const std::pair<int32_t, int16_t> named[] = {{10, 1}, {11, 1}, {12, 2}};
    for (const auto& [entry, id] : named) {
        int16_t words[5] = {};
        ASSERT_TRUE(LoadEntryDetailRecord(1059, entry, 0, words, nullptr));
        EXPECT_EQ(words[0], id) << entry;
        EXPECT_EQ(uint16_t(words[4]) & 0x0800, 0) << entry;
    }
}

TEST_F(UpgradeExprMetaSteps, DefinitionUsedOnlyFlaggedGetsPlacementFour)
{
    ExprDefWords shape;
    shape.vertNoteAlign = 1;
    ASSERT_TRUE(SaveShapeExprDefWords(shape, 3));
    // With flagged uses only, there is nothing to split: definition 3 is changed in place and no
    // definition 4 appears. The assignment's last word held just this bit and so becomes 0.
    const int16_t flagged[5] = {3, 0, 0, 0, int16_t(0x0800)};
    ASSERT_GE(CreateEntryDetailRecord(1059, 20, flagged), 0);
    SplitMixedNoteExprDefs();
    EXPECT_EQ(ShapeExprDef(3).vertNoteAlign, 4);
    EXPECT_FALSE(OtherRecordExists(kShapeExprDefTag, 4, 0));
    int16_t words[5] = {};
    ASSERT_TRUE(LoadEntryDetailRecord(1059, 20, 0, words, nullptr));
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[4], 0);
}

TEST_F(UpgradeExprMetaSteps, DefinitionIsNeverStoredUnderIdZero)
{
    const ExprDefWords d;
    // Zero is refused as an id by every save function, which reports false and leaves no record
    // behind.
    EXPECT_FALSE(SaveTextExprDefWords(d, 0));
    EXPECT_FALSE(SaveShapeExprDefWords(d, 0));
    EXPECT_FALSE(SaveTextExprDescription(0, "none"));
    EXPECT_FALSE(OtherRecordExists(kTextExprDefTag, 0, 0));
    EXPECT_FALSE(OtherRecordExists(kShapeExprDefTag, 0, 0));
}

TEST_F(UpgradeExprMetaSteps, NoteExpressionRemnantsCleared)
{
    ClearNoteExpressionRemnants();  // nothing there: nothing changes
    const int16_t note[5] = {1, 0, 0, 0, 0};
    // Entry number 7 gets two incidences to show that all are removed, not just the first. No
    // entries are stored under 7 or 9, so the details must go even without an entry whose flag
    // points to them.
    ASSERT_GE(CreateEntryDetailRecord(1059, 7, note), 0);
    ASSERT_GE(CreateEntryDetailRecord(1059, 7, note), 0);
    ASSERT_GE(CreateEntryDetailRecord(1059, 9, note), 0);
    ClearNoteExpressionRemnants();
    EXPECT_EQ(CountEntryDetailIncidents(1059, 7), 0);
    EXPECT_EQ(CountEntryDetailIncidents(1059, 9), 0);
}

}  // namespace upgrade_expressions_metatools_test
