// Text expressions as whole units: defaults, saving and loading with the
// description, playback notification, the value an insert shows, deletion
// with the ids kept dense, duplication, comparison and the older layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/playback_data_change.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/records/text_block.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/font_table.h"

namespace text_expressions_test {

namespace {

// Checks text expression records by writing them to a test document and reading them back through
// fresh objects, so the values compared come from the stored records and not from the object that
// was saved. The TextExpressionDefaults cases need no document: they set words on an object in
// memory and ask how the accessors read them. The cases on this fixture go on to save, load,
// duplicate, convert and delete, and then look at the definition, its text block and its companion
// records separately. Those that measure or draw text also open a screen surface and define a font
// first.
class TextExpressionRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }

    // A definition under `id` whose text block holds `caret` (a raw text of
    // the expression kind); the block id.
    static uint16_t StoreWithText(uint16_t id, const char* caret, int16_t value = 0)
    {
        const uint16_t number = CreateText(caret, kExprTextKind);
        // The ASSERT macros return without a value and do not compile in a function that returns
        // an id, so a failure is noted here and the helper runs on.
        EXPECT_NE(number, 0);
        TEXTBLOCK block(number, kExprTextKind);
        const uint16_t blockId = block.Save(0);
        EXPECT_NE(blockId, 0);
        TextExprDef definition;
        // The definition refers to the text block, not to the raw text number. Each call makes a
        // block of its own, so storing the same characters twice gives two definitions with
        // different textOrShapeId.
        definition.textOrShapeId = blockId;
        definition.value = value;
        EXPECT_TRUE(definition.Save(id));
        return blockId;
    }
    static std::vector<uint16_t> StoredIds()
    {
        std::vector<uint16_t> ids;
        // The search itself moves `id` on to the next stored one, which is why the loop has no
        // step. Starting at 0 finds the lowest id, and a false answer ends the walk: with 1, 2 and
        // 4 stored, the list is 1, 2, 4.
        for (uint16_t id = 0; FindTextExprDefID(id);)
            ids.push_back(id);
        return ids;
    }
};

TEST(TextExpressionDefaults, AnEmptyExpressionHasTheNewDefinitionWords)
{
    const TextExpression empty;
    const ExprDefWords& w = empty;
    const int16_t placement[] = {w.measAlign, w.measExprAlign, w.measXadjust, w.noteAlign, w.noteExprAlign,
                                 w.noteXadjust, w.vertMeasAlign};
    const int16_t expected[] = {3, 0, 0, 1, 0, 0, 2};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(placement[i], expected[i]) << i;
    // The low bits carry category 7 and 0xC000 is set on top of it. A plain TextExprDef lacks
    // those two bits, as the loading test for a missing id shows.
    EXPECT_EQ(w.category, 0xC007);
    EXPECT_EQ(w.vertNoteAlign, 3);
    EXPECT_EQ(w.noteYadjustBaseline, 0);
    EXPECT_EQ(w.noteYadjustEntry, 0);
    TextExprDef category;
    // With only the top bit set, the low bits name no category, and the reader answers 7 for it.
    category.category = 0x8000;
    EXPECT_EQ(GetExprCategoryID(category), 7);
}

TEST(TextExpressionDefaults, TheDisplayValueFollowsThePlaybackType)
{
    // Types 5 and 192 show the value plus one, so 41 reads 42; with 0x01FF the high byte plays no
    // part and the low byte FF plus one wraps to 0. Type 224 is shown around a centre of 8192, so
    // a stored 0 reads -8192. Type 19 answers -1 whatever the 3 might suggest, and type 2 shows
    // its value unchanged.
    const struct {
        int32_t type;
        int16_t value;
        int16_t aux;
        int32_t shown;
    } cases[] = {
        {5, 0, 0, 1}, {224, 8192, 0, 0}, {224, 0, 0, -8192}, {19, 3, 0, -1},
        {192, 41, 0, 42}, {192, 0x01FF, 0, 0}, {2, 17, 0, 17},
    };
    for (const auto& c : cases) {
        TextExprDef d;
        d.flag = uint16_t(c.type);
        d.value = c.value;
        d.auxdata1 = c.aux;
        EXPECT_EQ(d.GetDisplayValue(), c.shown) << c.type << " " << c.value;
    }
}

TEST(TextExpressionDefaults, TheInsertKindComesFromTheTopTwoFlagBits)
{
    // The kinds do not follow the numeric order of the bits: 0x8000 gives 2 but 0x4000 gives 3,
    // and both bits together give 0, no insert.
    const struct {
        uint16_t bits;
        int32_t kind;
    } cases[] = {{0x0000, 1}, {0x8000, 2}, {0x4000, 3}, {0xC000, 0}};
    for (const auto& c : cases) {
        TextExprDef d;
        // The 7 fills the low bits that hold the playback type, to show that they do not leak into
        // the kind.
        d.flag = uint16_t(c.bits | 7);
        EXPECT_EQ(d.GetInsertKind(), c.kind) << c.bits;
    }
}

TEST(TextExpressionDefaults, PlacementAndPlaybackViewsReadTheirWords)
{
    TextExprDef d;
    d.measAlign = -2;
    d.measExprAlign = 1;
    d.measXadjust = 12;
    d.vertMeasAlign = 5;
    // The vertical offset is read from the baseline word and the entry offset from the entry word,
    // although the horizontal values come from the measure words.
    d.noteYadjustBaseline = -30;
    d.noteYadjustEntry = 4;
    const ExprPlacement p = GetPlacement(d);
    EXPECT_EQ(p.horizontalMode, -2);
    EXPECT_EQ(p.textAlignment, 1);
    EXPECT_EQ(p.horizontalOffset, 12);
    EXPECT_EQ(p.verticalMode, 5);
    EXPECT_EQ(p.verticalOffset, -30);
    EXPECT_EQ(p.entryOffset, 4);
    TextExprDef back;
    SetPlacement(back, p);
    EXPECT_EQ(GetPlacement(back).horizontalMode, -2);
    EXPECT_EQ(back.noteYadjustEntry, 4);

    // The word is 0x30C0: 192 in the low byte is the playback type, and the two bits of 0x3000 are
    // reported as execShape and alternateUnit.
    d.flag = 0x3000 | 192;
    d.value = 9;
    d.auxdata1 = 2;
    d.playPass = 3;
    ExprPlaybackSettings settings;
    GetPlaybackInfo(d, settings);
    EXPECT_EQ(settings.type, 192);
    EXPECT_EQ(settings.value, 9);
    EXPECT_EQ(settings.auxdata, 2);
    EXPECT_EQ(settings.pass, 3);
    EXPECT_EQ(settings.execShape, 1);
    EXPECT_EQ(settings.alternateUnit, 1);
    TextExprDef swapped = d;
    swapped.SwapBytes();
    // 9 is 0x0009 and becomes 0x0900. Swapping a second time must give back every word, or data
    // would change on its way between byte orders.
    EXPECT_EQ(uint16_t(swapped.value), 0x0900);
    swapped.SwapBytes();
    EXPECT_TRUE(TextExprDefsEqual(swapped, d));
}

TEST_F(TextExpressionRecords, SavingTheDefinitionAloneDropsTheDescription)
{
    TextExpression e;
    const std::string full(96, 'd');
    // The description holds 96 characters; the X is the 97th and is cut off when it is set, before
    // anything is saved.
    e.SetDescription((full + "X").c_str());
    EXPECT_EQ(std::string(e.GetDescription()), full);
    ASSERT_TRUE(e.Save(4));
    TextExpression loaded;
    ASSERT_TRUE(loaded.Load(4));
    EXPECT_EQ(std::string(loaded.GetDescription()), full);
    EXPECT_EQ(loaded.id, 4);

    // Saving through the base type, which knows no description, also removes the incident that
    // holds it. Code that changes a word of a definition this way loses the description, so an
    // expression that should keep it must be saved as a TextExpression.
    TextExprDef words(4);
    ASSERT_TRUE(words.Save(4));
    EXPECT_FALSE(OtherRecordExists(kTextExprDefTag, 4, kExprDescriptionIncident));
    ASSERT_TRUE(loaded.Load(4));
    EXPECT_EQ(loaded.GetDescription()[0], 0);

    loaded.SetDescription(full.c_str());
    ASSERT_TRUE(loaded.Save(4));
    TextExpression again;
    ASSERT_TRUE(again.Load(4));
    EXPECT_EQ(std::string(again.GetDescription()), full);
}

TEST_F(TextExpressionRecords, LoadingAMissingIdLeavesAnEmptyExpression)
{
    TextExpression e;
    // The members are filled beforehand so that a failed load has something to clear; a Load that
    // merely returned false would leave 12, 3 and the old description behind.
    e.value = 12;
    e.SetDescription("kept?");
    e.id = 3;
    EXPECT_FALSE(e.Load(8));
    EXPECT_EQ(e.value, 0);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.GetDescription()[0], 0);
    EXPECT_EQ(e.category, 0xC007);
    EXPECT_EQ(TextExprDef(8).category, 7);
}

TEST_F(TextExpressionRecords, OnlyTypesThatChangePlaybackTellPlayback)
{
    for (int32_t type : {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 19, 255}) {
        TextExprDef d;
        d.flag = uint16_t(type);
        const uint32_t before = GetPlaybackDataSerial();
        // Each type is saved over the one before it under the same id. Type 2 replaces type 1 and
        // still tells nothing, so the decision rests on the new definition, not on the one it
        // overwrites.
        ASSERT_TRUE(d.Save(2));
        const bool told = GetPlaybackDataSerial() != before;
        EXPECT_EQ(told, type == 1 || type == 7 || type == 8 || type == 10) << type;
    }
    ShapeExprDef shape;
    shape.flag = 2;
    uint32_t before = GetPlaybackDataSerial();
    // Changing the type is enough to notify, with no Save in between. The flag is put back to 2
    // afterwards so that the change to 3 starts from the same type.
    shape.SetPlaybackType(7);
    EXPECT_NE(GetPlaybackDataSerial(), before);
    shape.flag = 2;
    before = GetPlaybackDataSerial();
    shape.SetPlaybackType(3);
    EXPECT_EQ(GetPlaybackDataSerial(), before);
    EXPECT_EQ(shape.GetPlaybackType(), 3);
}

TEST_F(TextExpressionRecords, AMissingEnclosureIsRepairedInMemory)
{
    TextExprDef d;
    // The flag promises an enclosure, but a plain definition saves no enclosure record. Loading
    // the full expression clears the bit and fills in default enclosure values, while the stored
    // definition keeps its bit until something saves it again.
    d.flag = kTextExprHasEnclosure;
    ASSERT_TRUE(d.Save(3));
    TextExpression e;
    ASSERT_TRUE(e.Load(3));
    EXPECT_EQ(e.flag & kTextExprHasEnclosure, 0);
    EXPECT_EQ(e.enclosure.xMargin, 9);
    EXPECT_EQ(e.enclosure.flag, 1 | 0x1000);
    EXPECT_NE(TextExprDef(3).flag & kTextExprHasEnclosure, 0);
}

TEST_F(TextExpressionRecords, AStoredPlaybackCountAboveFiveReadsAsFive)
{
    // The first word is the count and the five values follow. Limiting it to 0..5 on load, 200 to
    // 5 and -4 to 0, keeps loops over the list inside its array.
    const int16_t stored[6] = {200, 1, 2, 3, 4, 5};
    ASSERT_TRUE(SaveOtherRecord(kTextExprPlayListTag, 2, 0, stored));
    ExprPlaybackList list;
    ASSERT_TRUE(list.Load(kTextExprPlayListTag, 2));
    EXPECT_EQ(list.count, 5);
    const int16_t negative[6] = {-4, 1, 2, 3, 4, 5};
    ASSERT_TRUE(SaveOtherRecord(kShapeExprPlayListTag, 2, 0, negative));
    ASSERT_TRUE(list.Load(kShapeExprPlayListTag, 2));
    EXPECT_EQ(list.count, 0);

    ExprPlaybackList a;
    ExprPlaybackList b;
    a.count = b.count = 2;
    a.values[0] = b.values[0] = 4;
    a.values[1] = b.values[1] = 6;
    a.values[3] = 9;  // beyond the count
    EXPECT_TRUE(a == b);
    b.values[1] = 7;
    EXPECT_FALSE(a == b);
}

TEST_F(TextExpressionRecords, DeletingWithRenumberingKeepsTheIdsDense)
{
    for (uint16_t id = 1; id <= 7; ++id) {
        TextExprDef d;
        // Each value records the original id, so after the delete 106 under id 5 shows that the
        // old 6 moved down.
        d.value = int16_t(100 + id);
        ASSERT_TRUE(d.Save(id));
    }
    const int16_t assigned[] = {4, 5, 6, 7};
    for (int16_t id : assigned) {
        MEASEXPRASSIGN a;
        a.dynumber = id;
        ASSERT_GE(a.Save(1, -1), 0);
    }
    // This one carries the same number as a text assignment but names a shape. Deleting text
    // expression 5 turns text assignments 6 and 7 into 5 and 6, while 4, 5 and this 7 keep their
    // numbers.
    MEASEXPRASSIGN shape;
    shape.dynumber = 7;
    shape.flag = kExprAssignShape;
    ASSERT_GE(shape.Save(1, -1), 0);

    EXPECT_TRUE(DeleteTextExpressionAndRenumber(5));
    EXPECT_EQ(StoredIds(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(TextExprDef(5).value, 106);
    EXPECT_EQ(TextExprDef(6).value, 107);
    std::vector<int16_t> ids;
    MEASEXPRASSIGN a;
    for (int16_t i = 0; a.Load(1, i); ++i)
        ids.push_back(a.dynumber);
    // The assignment of the deleted expression stays; shape assignments are not text ones.
    EXPECT_EQ(ids, (std::vector<int16_t>{4, 5, 5, 6, 7}));
}

TEST_F(TextExpressionRecords, IdsStepBothWaysAndNewIdsFillTheFirstGap)
{
    for (uint16_t id : {1, 2, 4}) {
        TextExprDef d;
        ASSERT_TRUE(d.Save(id));
    }
    EXPECT_EQ(NewTextExprDefID(), 3);
    uint16_t id = 2;
    ASSERT_TRUE(FindTextExprDefID(id));
    EXPECT_EQ(id, 4);
    EXPECT_FALSE(FindTextExprDefID(id));
    id = 4;
    ASSERT_TRUE(FindPrevTextExprDefID(id));
    EXPECT_EQ(id, 2);
    // Zero means starting from the end when stepping back, so the answer is the highest id, just
    // as zero gives the lowest when stepping forward.
    id = 0;
    ASSERT_TRUE(FindPrevTextExprDefID(id));
    EXPECT_EQ(id, 4);
    EXPECT_TRUE(TextExprDefExists(4));
    EXPECT_TRUE(DeleteTextExprDef(4));
    EXPECT_FALSE(TextExprDefExists(4));
}

TEST_F(TextExpressionRecords, EqualCharactersUnderTwoRawTextNumbersAreTheSame)
{
    StoreWithText(1, "^size(14)Allegro");
    StoreWithText(2, "^size(14)Allegro");
    StoreWithText(3, "^size(14)Andante");
    TextExpression a;
    TextExpression b;
    TextExpression c;
    // SameAs compares the characters, so the expressions are loaded with LoadForEditing; their
    // block ids differ even where the text is equal.
    ASSERT_TRUE(a.LoadForEditing(1));
    ASSERT_TRUE(b.LoadForEditing(2));
    ASSERT_TRUE(c.LoadForEditing(3));
    EXPECT_NE(a.textOrShapeId, b.textOrShapeId);
    EXPECT_TRUE(TextExpression::SameAs(a, b));
    EXPECT_FALSE(TextExpression::SameAs(a, c));
    b.SetDescription("other");
    EXPECT_FALSE(TextExpression::SameAs(a, b));
    // The description is put back so that the playback type is the only difference left in the
    // next comparison.
    b.SetDescription("");
    b.flag = 5;
    EXPECT_FALSE(TextExpression::SameAs(a, b));
    // A different value is only the same target through a shape or map.
    b.flag = 0;
    b.value = 3;
    EXPECT_FALSE(TextExpression::SameAs(a, b));
}

TEST_F(TextExpressionRecords, DuplicatingGivesTheCopyItsOwnTextAndDescription)
{
    const uint16_t block = StoreWithText(1, "^size(14)Presto");
    TextExpression source;
    ASSERT_TRUE(source.LoadForEditing(1));
    source.SetDescription("fast");
    source.flag = uint16_t(source.flag | kTextExprHasEnclosure);
    source.enclosure.Init();
    ASSERT_TRUE(source.Save(1));
    // A target of 0 asks for the first free id, here 2. A nonzero target is used as given, as the
    // executable shape test does with 4.
    const uint16_t target = DuplicateTextExpression(1, 0);
    EXPECT_EQ(target, 2);
    TextExpression copy;
    ASSERT_TRUE(copy.LoadForEditing(target));
    EXPECT_NE(copy.textOrShapeId, 0);
    // A shared block would tie the two together: editing or deleting one expression would reach
    // the text of the other.
    EXPECT_NE(copy.textOrShapeId, TextExprDef(1).textOrShapeId);
    EXPECT_EQ(std::string(copy.GetDescription()), "fast");
    EXPECT_TRUE(copy.enclosure == source.enclosure);
    EXPECT_TRUE(TextExpression::SameAs(source, copy));
    EXPECT_EQ(GetTextBlockPlainText(copy.textOrShapeId), "Presto");
    (void)block;
}

TEST_F(TextExpressionRecords, DuplicatingWithoutASourceOrAFreeIdWritesNothing)
{
    EXPECT_EQ(DuplicateTextExpression(3, 0), 0);
    EXPECT_TRUE(StoredIds().empty());
    TextExprDef d;
    for (uint16_t id = 1; id <= kLastExprDefId; ++id)
        ASSERT_TRUE(SaveOtherRecord(kTextExprDefTag, id, 0, &d.Words()));
    EXPECT_EQ(NewTextExprDefID(), 0);
    EXPECT_EQ(DuplicateTextExpression(1, 0), 0);
    // Zero is the answer for failure and must not be used as an id; a copy written in spite of it
    // would turn up here.
    EXPECT_FALSE(OtherRecordExists(kTextExprDefTag, 0, 0));
    EXPECT_EQ(CountOtherIncidents(kTextExprDefTag, 1), 1);
}

TEST_F(TextExpressionRecords, DeletingTakesTheTextBlockAndTheCompanionRecords)
{
    const uint16_t block = StoreWithText(2, "^size(12)rit.");
    TextExpression e;
    ASSERT_TRUE(e.Load(2));
    e.flag = uint16_t(e.flag | kTextExprHasEnclosure);
    e.enclosure.Init();
    e.playList.count = 1;
    ASSERT_TRUE(e.Save(2));
    ASSERT_TRUE(OtherRecordExists(kTextExprEnclosureTag, 2, 0));
    EXPECT_TRUE(DeleteTextExpression(2));
    EXPECT_FALSE(TextExprDefExists(2));
    EXPECT_FALSE(OtherRecordExists(kTextExprEnclosureTag, 2, 0));
    EXPECT_FALSE(OtherRecordExists(kTextExprPlayListTag, 2, 0));
    // The block id comes from the expression still in memory, since its definition is already gone
    // from the document.
    EXPECT_FALSE(TextBlockExists(e.textOrShapeId));
    (void)block;
    EXPECT_FALSE(DeleteTextExpression(2));
}

TEST_F(TextExpressionRecords, AnOlderExpressionBecomesCaretTextWithItsInsert)
{
    struct Case {
        const char* text;
        uint16_t flag;
        const char* plain;  // the caret text after the font commands
    };
    // The top two flag bits choose the command that replaces a single #, while a doubled ## stays
    // as it is. Under 0xC000 the # is ordinary text. In the last case 0x0200 turns the angle
    // brackets into a style switch: the effects go from 1 to 129 (1 with 128 added) for the b and
    // back to 1 after it.
    const Case cases[] = {
        {"Tempo #", 0x0000, "Tempo ^value()"},
        {"ch. # of ##", 0x8000, "ch. ^control() of ##"},
        {"## then #", 0x4000, "# then ^pass()"},
        {"no insert #", 0xC000, "no insert #"},
        {"a <b> c", 0x0200 | 0xC000, "a ^nfx(129)b^nfx(1) c"},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        TextExpressionPre2K4 old;
        // The size sits in the high byte, so 12 is stored as 0x0C00 and comes out as ^size(12).
        old.sizeFont = int16_t(12 << 8);
        old.efx = 1;
        old.flag = c.flag;
        old.value = 60;
        std::strncpy(old.text, c.text, sizeof old.text - 1);
        ASSERT_TRUE(old.Save(id));
        TextExpressionPre2K4 loaded;
        ASSERT_TRUE(loaded.Load(id));
        EXPECT_STREQ(loaded.text, c.text);
        TextExpression converted;
        ASSERT_TRUE(converted.FromPre2K4(loaded)) << c.text;
        // The insert now stands in the text itself, so the bits that described it are cleared.
        EXPECT_EQ(converted.flag & 0xC000, 0) << c.text;
        EXPECT_EQ(converted.value, 60);
        EXPECT_EQ(converted.category, 7);
        TEXTBLOCK block(converted.textOrShapeId);
        const std::string stored = block.GetRawText();
        ASSERT_GE(stored.size(), std::strlen(c.plain)) << stored;
        // Font commands come first in the raw text, so only its end is compared.
        EXPECT_EQ(stored.substr(stored.size() - std::strlen(c.plain)), c.plain) << stored;
        EXPECT_NE(stored.find("^size(12)"), std::string::npos) << stored;
        EXPECT_EQ(TextExprDef(id).textOrShapeId, converted.textOrShapeId);
        ++id;
    }
}

TEST_F(TextExpressionRecords, DuplicatingCopiesTheExecutableShape)
{
    ExecShapeRecord program;
    program.timeScale = 5;
    ASSERT_TRUE(SaveExecShape(program, 3));
    // The value 3 is the id of the executable shape saved above, once the flag below says that the
    // expression runs one.
    StoreWithText(1, "^size(10)cresc.", 3);
    TextExpression d;
    ASSERT_TRUE(d.LoadForEditing(1));
    d.flag = kExprRunsExecShape;
    d.execShape = program;  // saved with the expression under its value
    ASSERT_TRUE(d.Save(1));
    const uint16_t copy = DuplicateTextExpression(1, 4);
    ASSERT_EQ(copy, 4);
    TextExpression copied;
    ASSERT_TRUE(copied.LoadForPlayback(copy));
    // The copy gets a shape record of its own under a new id, so changing its program leaves the
    // source alone.
    EXPECT_NE(copied.value, 3);
    EXPECT_TRUE(copied.execShape == program);
    TextExpression source;
    ASSERT_TRUE(source.LoadForPlayback(1));
    EXPECT_EQ(source.value, 3);
    // Different shape ids with equal programs still name the same marking.
    EXPECT_TRUE(TextExprDef::SameDefinition(source, copied));
}

TEST_F(TextExpressionRecords, AnOlderTextMeasuresWithItsNumber)
{
    constexpr int16_t kTextExprMeasureFont = 31074;
    ScreenSurface surface(600, 300, kTextExprMeasureFont);
    DefineFont(kTextExprMeasureFont, "DejaVu Sans");
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    SetDrawFont(FONTSPEC{kTextExprMeasureFont, 24, 0});
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Drawing from x 0 returns the end position, which is therefore the width.
    const auto width = [&](const char* text) {
        return int32_t(std::lround(context->DrawString(text, int32_t(std::strlen(text)), 0.0f, 0.0f, true)));
    };
    TextExpressionPre2K4 old;
    std::strcpy(old.text, "<q> = #");
    // 0x0200 makes the brackets switch style and take no room, and the number shown is 40 + 1, so
    // the text measures as "q = 41". The parts are rounded separately, hence the tolerance.
    old.flag = 0x0200 | 5;  // channel: the value plus one
    old.value = 40;
    const int32_t measured = MeasurePre2K4Text(old, 0, 0, false);
    EXPECT_NEAR(measured, width("q = ") + width("41"), 2);
    Pre2K4AltStyleSuppressed = 1;
    EXPECT_NEAR(MeasurePre2K4Text(old, 0, 0, false), width("<q> = ") + width("41"), 2);
    // This is a global, so it has to go back to 0 or later measurements would also treat the
    // brackets as characters.
    Pre2K4AltStyleSuppressed = 0;
    old.flag = 0xC000;
    EXPECT_NEAR(MeasurePre2K4Text(old, 0, 0, false), width("<q> = #"), 2);
}

TEST_F(TextExpressionRecords, PlaybackSettingsLoadTheExecutableShapeTheyName)
{
    ExecShapeRecord program;
    program.repeatCount = 21;
    ASSERT_TRUE(SaveExecShape(program, 6));
    TextExpression e;
    // The enclosure bit is set beforehand to show that new playback settings replace the type and
    // the executable shape bit and leave the others standing.
    e.flag = kTextExprHasEnclosure;
    ExprPlaybackSettings s;
    s.type = 7;
    s.value = 6;
    s.execShape = 1;
    e.SetPlaybackSettings(s);
    EXPECT_TRUE(e.execShape == program);
    EXPECT_EQ(e.flag, kTextExprHasEnclosure | kExprRunsExecShape | 7);
    EXPECT_EQ(e.value, 6);

    TextExpression copy(e);
    EXPECT_TRUE(copy.IsEqual(e));
    copy.SetDescription("x");
    EXPECT_FALSE(copy.IsEqual(e));
    TextExpression assigned;
    assigned = e;
    EXPECT_TRUE(assigned.IsEqual(e));
    assigned.enclosure.xAdd = 1;
    EXPECT_FALSE(assigned.IsEqual(e));
}

TEST_F(TextExpressionRecords, TheTextIsDrawnAtAPointAndAnswersItsEnd)
{
    constexpr int16_t kTextExprSurfaceFont = 31073;
    ScreenSurface surface(600, 300, kTextExprSurfaceFont);
    DefineFont(kTextExprSurfaceFont, "DejaVu Sans");
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    TextExpression e;
    ASSERT_TRUE(e.SetTextWithFont(FONTSPEC{kTextExprSurfaceFont, 24, 0}, "Lento"));
    ASSERT_NE(e.textOrShapeId, 0);
    const std::string stored = TEXTBLOCK(e.textOrShapeId).GetRawText();
    EXPECT_NE(stored.find("^size(24)"), std::string::npos) << stored;
    EXPECT_EQ(stored.substr(stored.size() - 5), "Lento");
    {
        // The recorder lives only in this block, so measuring is counted apart from the drawing
        // that follows. With false the end is still answered but nothing is drawn.
        RecordedDrawing measured;
        const int32_t end = e.DrawTextAt(100, 50, false);
        EXPECT_GT(end, 100);
        EXPECT_EQ(measured.Count(), 0);
    }
    RecordedDrawing drawn;
    const int32_t end = e.DrawTextAt(100, 50, true);
    EXPECT_GT(end, 100);
    ASSERT_GE(drawn.Strings().size(), 1u);
    EXPECT_EQ(drawn.Strings()[0], "Lento");
    const auto* record = static_cast<const DLDATA_DRAWSTRING*>(drawn.list.GetRecord(drawn.IndexOf(kDLDrawString)));
    // The first baseline lies on the point.
    EXPECT_NEAR(record->x, 100.0f, 1.0f);
    EXPECT_NEAR(record->y, 50.0f, 1.0f);
}

}  // namespace

}  // namespace text_expressions_test
