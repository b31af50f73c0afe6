// Text repeat definitions: flags, ids, companions, equality, duplication and
// deletion with compaction; the placements' masks they rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/separates.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

namespace text_repeat_defs_test {

namespace {

// Builds the definition in memory only; nothing reaches the document until Save is called.
TextRepeatDef MakeDef(int16_t font, int16_t size = 24, uint16_t flag = 0)
{
    TextRepeatDef def;
    def.font = font;
    def.size = size;
    def.flag = flag;
    return def;
}

// Writes the passes under the definition's own tag, starting at incidence 1. The 24 bytes fill two
// incidences of 12 bytes each, and the list may hold at most 12 values.
void StorePasses(uint16_t id, std::initializer_list<int16_t> passes)
{
    // Unused words stay zero, which ends the list for the reader when fewer than 12 passes are
    // given.
    int16_t words[12] = {};
    int i = 0;
    for (int16_t p : passes)
        words[i++] = p;
    SaveOtherArrayData(kTextRepeatDefTag, id, 1, words, 24, true);
}

class TextRepeatDefs : public records_fixture::HookedDocumentTest {
protected:
    // Definitions 1..n, definition i with font i and the text "D<i>".
    static void StoreDefs(int16_t n)
    {
        // Font and text both carry the original number, so a test can tell which definition ended
        // up under an id after copying or renumbering.
        for (int16_t i = 1; i <= n; ++i) {
            ASSERT_TRUE(MakeDef(i).Save(uint16_t(i)));
            char text[8];
            std::snprintf(text, sizeof(text), "D%d", i);
            SaveOtherString(kTextRepeatTextTag, uint16_t(i), 0, text);
        }
    }
};

}  // namespace

TEST(TextRepeatDefFlags, InsertModeReadsExactlyOneOfTwoBits)
{
    struct Case {
        uint16_t flag;
        int32_t mode;
    };
    // With both 0x0040 and 0x0080 set the mode is 0, the same as with neither. In 0x0843 only
    // 0x0040 of the pair is set, so the other bits do not disturb mode 1.
    const Case cases[] = {{0x0000, 0}, {0x0040, 1}, {0x0080, 2}, {0x00C0, 0}, {0x0843, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeDef(1, 1, c.flag).GetInsertMode(), c.mode) << std::hex << c.flag;

    struct Set {
        int32_t mode;
        uint16_t flag;
    };
    // Each case starts from 0x08C0 with both mode bits set. The setter clears the pair before
    // setting one, so mode 1 leaves 0x0840; mode 3 is out of range and clears both, as 0 does. Bit
    // 0x0800 survives throughout.
    const Set sets[] = {{1, 0x0840}, {2, 0x0880}, {0, 0x0800}, {3, 0x0800}};
    for (const Set& s : sets) {
        TextRepeatDef def = MakeDef(1, 1, 0x08C0);
        def.SetInsertMode(s.mode);
        EXPECT_EQ(def.flag, s.flag) << "mode " << s.mode;
    }
}

TEST(TextRepeatDefFlags, JustificationFontAndEnclosureBits)
{
    TextRepeatDef def;
    def.SetFlagField0to1(2);
    def.SetFlag0x20(true);
    def.SetFlag0x800(true);
    // The three setters combine without disturbing one another: 2 + 0x20 + 0x800 = 0x0822.
    EXPECT_EQ(def.flag, 0x0822);
    EXPECT_EQ(def.GetFlagField0to1(), 2);
    // The field is two bits wide, so 5 (binary 101) is cut to 1 and does not spill into the
    // neighbouring bits.
    def.SetFlagField0to1(5);
    EXPECT_EQ(def.GetFlagField0to1(), 1);
    def.SetFlag0x20(false);
    EXPECT_FALSE(def.TestFlag0x20());
    EXPECT_TRUE(def.TestFlag0x800());
}

TEST(EnclosureShapes, DefaultAndShapeCodes)
{
    Enclosure e;
    // Init must keep the opaque and fixed-size bits but replace the shape: 0x4000 is dropped and
    // the low code goes from 3 to 1.
    e.flag = kEnclosureOpaque | kEnclosureFixedSize | 0x4003;
    e.Init();
    EXPECT_EQ(e.xMargin, 9);
    EXPECT_EQ(e.yMargin, 9);
    EXPECT_EQ(e.lineWidth, kDefaultEnclosureLineWidth);
    EXPECT_EQ(e.flag, kEnclosureOpaque | kEnclosureFixedSize | kEnclosureWidthAtLeastHeight | 1);
    EXPECT_EQ(e.GetShapeKind(), 6);

    struct Case {
        uint16_t bits;
        int32_t kind;
    };
    // Bit 0x4000 changes what the low code means: 2 alone is kind 4, while 0x4002 is kind 3.
    const Case cases[] = {{0, 1}, {2, 4}, {0x4001, 2}, {0x4002, 3}, {0x4003, 5}, {0x4008, 10}, {0x4004, 11}};
    for (const Case& c : cases) {
        Enclosure shape;
        shape.flag = c.bits;
        EXPECT_EQ(shape.GetShapeKind(), c.kind) << std::hex << c.bits;
    }
    Enclosure other;
    other.flag = 0x5003;
    other.SetShapeKind(11);
    // Setting kind 11 clears 0x4000 and 0x1000 from the old flag and leaves code 3.
    EXPECT_EQ(other.flag, 0x0003);
}

TEST_F(TextRepeatDefs, LoadSaveAndAbsentDefinitions)
{
    ASSERT_TRUE(MakeDef(7, 18, 0x0040).Save(3));
    TextRepeatDef loaded(3);
    EXPECT_EQ(loaded.font, 7);
    EXPECT_EQ(loaded.size, 18);
    EXPECT_TRUE(TextRepeatDefExists(3));
    // The font is set to 5 so that the zero below shows that a failed Load clears the record.
    TextRepeatDef absent = MakeDef(5);
    EXPECT_FALSE(absent.Load(4));
    EXPECT_EQ(absent.font, 0);
    // Zero can stand for failure because free ids are handed out from 1.
    EXPECT_EQ(DuplicateTextRepeatDef(4), 0);
}

TEST_F(TextRepeatDefs, IdsStepOverPassListsAndFillTheFirstGap)
{
    EXPECT_EQ(FindFreeTextRepeatDefId(), 1);
    EXPECT_EQ(LastTextRepeatDefId(), 0);
    for (uint16_t id : {1, 2, 3, 6}) {
        MakeDef(1).Save(id);
        // The pass lists share the definitions' tag, so the walk below would report an id more
        // than once if it counted incidences instead of definitions.
        StorePasses(id, {1, 2, 3, 4, 5, 6, 7, 8});  // two incidences of passes
    }
    uint16_t id = 0;
    for (uint16_t want : {1, 2, 3, 6}) {
        ASSERT_TRUE(NextTextRepeatDef(id));
        EXPECT_EQ(id, want);
    }
    EXPECT_FALSE(NextTextRepeatDef(id));
    EXPECT_EQ(FindFreeTextRepeatDefId(), 4);
    // The last id is the one before the first gap, not the highest stored: with 1, 2, 3 and 6 it
    // is 3. It names the true last definition only while ids are contiguous, which compaction
    // after a delete keeps up.
    EXPECT_EQ(LastTextRepeatDefId(), 3);
}

TEST_F(TextRepeatDefs, PassListsEndAtZeroOrTheMaximum)
{
    StorePasses(2, {5, 7, 0, 9});
    int16_t passes[8] = {};
    // The count includes the zero that ends the list: 5, 7 and 0 make 3, and the 9 behind it is
    // not reached.
    EXPECT_EQ(LoadTextRepeatPasses(2, passes, 8), 3);
    EXPECT_EQ(passes[2], 0);
    int16_t two[2] = {};
    // Here the maximum of 2 stops the read before the zero, so both slots hold passes and no
    // terminator is stored.
    EXPECT_EQ(LoadOtherShortArray(kTextRepeatDefTag, 2, 1, two, 2), 2);
    EXPECT_EQ(two[1], 7);
    EXPECT_EQ(LoadOtherShortArray(kTextRepeatDefTag, 2, 1, nullptr, 2), 0);
    EXPECT_EQ(LoadTextRepeatPasses(9, passes, 8), 0);
}

TEST_F(TextRepeatDefs, EqualityIgnoresDefaultOffsetsOnly)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they
        // reach definition 2 through its id.
        void (*changeB)();
        TextRepeatDef b;
        bool equal;
    };
    // Differs from the base definition in its offsets alone, which the comparison leaves out at
    // this flag value.
    TextRepeatDef offset = MakeDef(4, 24, 0x0800);
    offset.posadd = 30;
    offset.lineadd = -8;
    // The table changes one thing at a time in definition 2. The last two rows belong together: a
    // margin of 4 instead of the default 9 makes a difference, while a stored default enclosure
    // equals having none.
    const Case cases[] = {
        {"offsets", [] {}, offset, true},
        {"font size", [] {}, MakeDef(4, 20, 0x0800), false},
        {"one pass", [] { StorePasses(2, {1, 3}); }, MakeDef(4, 24, 0x0800), false},
        {"text", [] { SaveOtherString(kTextRepeatTextTag, 2, 0, "Fine"); }, MakeDef(4, 24, 0x0800), false},
        {"enclosure", [] {
             Enclosure e;
             e.Init();
             e.xMargin = 4;
             e.SaveForTextRepeat(2);
         }, MakeDef(4, 24, 0x0800), false},
        {"stored default enclosure", [] {
             Enclosure e;
             e.Init();
             e.SaveForTextRepeat(2);
         }, MakeDef(4, 24, 0x0800), true},
    };
    for (const Case& c : cases) {
        // Without clearing, an enclosure stored by one case would still belong to definition 2 in
        // the next.
        GetDocumentList().ClearDocument(kDocument);
        const TextRepeatDef a = MakeDef(4, 24, 0x0800);
        a.Save(1);
        c.b.Save(2);
        StorePasses(1, {1, 2});
        StorePasses(2, {1, 2});
        SaveOtherString(kTextRepeatTextTag, 1, 0, "D.C.");
        SaveOtherString(kTextRepeatTextTag, 2, 0, "D.C.");
        // Runs after the common passes and text are stored, so that its change overwrites them and
        // not the other way round.
        c.changeB();
        EXPECT_EQ(TextRepeatDefsEqual(1, a, 2, c.b), c.equal) << c.what;
    }
    // The companions of the last case are still in the document: equal passes and text, and a
    // default enclosure on 2 only. Two equal records therefore still compare as equal.
    const TextRepeatDef same = MakeDef(1);
    EXPECT_TRUE(TextRepeatDefsEqual(1, same, 2, same));
}

TEST_F(TextRepeatDefs, DeleteTakesCompanionsUnlessOnlyTheRecordIsAsked)
{
    StoreDefs(2);
    Enclosure e;
    e.Init();
    e.SaveForTextRepeat(1);
    e.SaveForTextRepeat(2);
    StorePasses(1, {1});
    // Removes everything under the definition's tag, passes included, but leaves the text and
    // enclosure, which have tags of their own.
    EXPECT_TRUE(DeleteTextRepeatDefRecord(1));
    EXPECT_FALSE(TextRepeatDefExists(1));
    EXPECT_FALSE(OtherRecordExists(kTextRepeatDefTag, 1, 1)) << "the pass list goes with it";
    EXPECT_TRUE(OtherRecordExists(kTextRepeatTextTag, 1, 0));
    EXPECT_TRUE(Enclosure::Exists(kTextRepeatEnclosureTag, 1));

    EXPECT_TRUE(DeleteTextRepeatDef(2));
    EXPECT_FALSE(OtherRecordExists(kTextRepeatTextTag, 2, 0));
    EXPECT_FALSE(Enclosure::Exists(kTextRepeatEnclosureTag, 2));
    // The first call already removed the definition, so a repeat reports false.
    EXPECT_FALSE(DeleteTextRepeatDef(2));
}

TEST_F(TextRepeatDefs, DuplicateCopiesRecordTextAndEnclosure)
{
    StoreDefs(2);
    Enclosure e;
    e.Init();
    e.SaveForTextRepeat(2);
    // Ids 1 and 2 are taken, so the copy gets the first free id, 3, which is also the return
    // value.
    EXPECT_EQ(DuplicateTextRepeatDef(2), 3);
    EXPECT_EQ(TextRepeatDef(3).font, 2);
    char text[kTextRepeatTextBytes] = {};
    // The returned length does not count the terminating zero: "D2" gives 2.
    EXPECT_EQ(LoadTextRepeatText(3, text, sizeof(text)), 2u);
    EXPECT_STREQ(text, "D2");
    EXPECT_TRUE(Enclosure::Exists(kTextRepeatEnclosureTag, 3));
}

TEST_F(TextRepeatDefs, DeletingThreeOfFiveRenumbersDefinitionsAndAssignments)
{
    StoreDefs(5);
    // Assignments in measure 2 pointing at 1 to 5.
    for (int16_t r = 1; r <= 5; ++r) {
        TextRepeatAssign a;
        a.SetRepnum(r);
        // An incident of -1 appends, so assignment r lands at incident r - 1. The final loop
        // relies on this when it reads them back by index.
        ASSERT_EQ(a.Save(2, -1), r - 1);
    }
    // Definitions above the deleted one move down a place, 4 to 3 and 5 to 4, with their texts.
    // Assignments to 4 and 5 are lowered to match.
    EXPECT_TRUE(DeleteTextRepeatDefAndCompact(3));
    const int16_t fonts[] = {1, 2, 4, 5};
    for (uint16_t id = 1; id <= 4; ++id) {
        ASSERT_TRUE(TextRepeatDefExists(id)) << id;
        EXPECT_EQ(TextRepeatDef(id).font, fonts[id - 1]) << id;
    }
    EXPECT_FALSE(TextRepeatDefExists(5));
    char text[kTextRepeatTextBytes] = {};
    LoadTextRepeatText(4, text, sizeof(text));
    EXPECT_STREQ(text, "D5");
    const int16_t repnums[] = {1, 2, 3, 3, 4};  // the one that pointed at 3 keeps 3
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_EQ(TextRepeatAssign(2, i).GetRepnum(), repnums[i]) << i;
}

// ---- The placements under the records ---------------------------------------------------

TEST(SeparatesMasks, DefaultsAndLinkedBitsPerKind)
{
    const uint16_t F = 0xFFFF;
    // Each row holds the six words expected after SetDefaults(0, 0), SetDefaults(0, 1) and
    // ResetToMain(0), in that order. main0 is the bitwise complement of scope0: where one has 1,
    // the other has 0xFFFE.
    struct Case {
        const char* kind;
        SEPARATES* placement;
        uint16_t scope0[6];
        uint16_t scope1[6];
        uint16_t main0[6];
    };
    SEPARATES_RepeatBack back;
    SEPARATES_RepeatEndingText text;
    SEPARATES_TextRepeat textRepeat;
    const Case cases[] = {
        {"backward repeat", &back, {0, 1, F, F, F, F}, {0, 1, 0, 0, 0, 0}, {F, 0xFFFE, 0, 0, 0, 0}},
        {"ending text", &text, {0, 0, F, F, 0, F}, {0, 0, 0, 0, 0, 0}, {F, F, 0, 0, F, 0}},
        {"text repeat", &textRepeat, {0, 0, F, F, 0, 1}, {0, 0, 0, 0, 0, 1}, {F, F, 0, 0, F, 0xFFFE}},
    };
    for (const Case& c : cases) {
        // One object serves all four calls, so each call has to overwrite all six words; the 12
        // bytes compared are exactly those words.
        c.placement->SetDefaults(0, 0);
        EXPECT_EQ(std::memcmp(c.placement->words, c.scope0, 12), 0) << c.kind;
        c.placement->SetDefaults(0, 1);
        EXPECT_EQ(std::memcmp(c.placement->words, c.scope1, 12), 0) << c.kind;
        c.placement->ResetToMain(0);
        EXPECT_EQ(std::memcmp(c.placement->words, c.main0, 12), 0) << c.kind;
        // With a first argument of 1 no bits are set in any word, for all three kinds.
        c.placement->SetDefaults(1, 0);
        const uint16_t zero[6] = {};
        EXPECT_EQ(std::memcmp(c.placement->words, zero, 12), 0) << c.kind;
    }
    SEPARATES_TextRepeat mask;
    SEPARATES_TextRepeat a;
    SEPARATES_RepeatBack other;
    other.words[3] = 4;
    // The result goes into the object the call is made on. Word 3 differs between the operands,
    // yet the mask stays zero because they are of different kinds.
    mask.IsEqual(a, other);
    const uint16_t zero[6] = {};
    EXPECT_EQ(std::memcmp(mask.words, zero, 12), 0) << "kinds differ: nothing marked";
}

TEST_F(TextRepeatDefs, PlacementCreatedInPartStaysThatPartsOwn)
{
    // The record calls take the part from this global, so each switch below changes whose version
    // is read or written; 0 is the score.
    CurrentPartID = 1;
    SEPARATES_TextRepeat placement;
    // Nothing is stored yet, so the answer is -1 and the words are only initialised. The measure
    // in word 1 is still 0 and has to be set before saving, or the later lookup by measure 9 would
    // not find the placement.
    EXPECT_EQ(placement.FindOrInitForStaff(6, 2, -1), -1);
    EXPECT_EQ(placement.words[1], 0);
    placement.words[1] = 9;  // the measure
    placement.words[3] = 25;
    // Incident -1 appends, and the returned 0 is the new incidence.
    ASSERT_EQ(placement.UpdateSeparates(6, -1, nullptr, 9, 0, false, 0), 0);

    SEPARATES_TextRepeat seen;
    EXPECT_EQ(seen.FindOrInitForStaff(6, 2, 9), 0);
    EXPECT_EQ(seen.words[3], 25);
    CurrentPartID = 0;
    ASSERT_TRUE(seen.LoadIncidence(6, 0));
    EXPECT_EQ(seen.words[3], 0) << "the score keeps zero offsets";
    EXPECT_EQ(seen.words[1], 9) << "the sub-key is shared";

    // Editing only word 3 in the part unlinks the pair 2-3, nothing else.
    CurrentPartID = 2;
    ASSERT_TRUE(seen.LoadIncidence(6, 0));
    seen.words[3] = 40;
    seen.UpdateSeparates(6, 0, nullptr, 9, 0, false, 0);
    // The unlink mask is offered by this manager type, so the general manager has to be cast; the
    // check below stops the test if the tag is served by another type.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kSeparatesTextRepeatTag));
    ASSERT_NE(mgr, nullptr);
    OTHERBLOCK mask{};
    ASSERT_TRUE(mgr->LoadUnlinkMask(6, 2, 0, &mask, nullptr));
    // In signed words -1 is all bits set. Words 2 and 3 are marked together although only word 3
    // was edited.
    const OTHERBLOCK expected{{0, 0, -1, -1, 0, 0}};
    EXPECT_EQ(std::memcmp(&mask, &expected, 12), 0);
    // The result is mixed because some words of the placement are shared and others are unlinked.
    EXPECT_EQ(placement.CompareWithParts(6, 0), kLinkStateMixed);
}

}  // namespace text_repeat_defs_test
