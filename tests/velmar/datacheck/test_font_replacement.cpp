// Document-wide font changes over staves, the default-font table, shapes and
// stem connections: what matches, what is applied, and how sizes scale or
// are filled in.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <functional>
#include <vector>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/font_table.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/key_format.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"

namespace font_replacement_test {

namespace {

// Three different numbers, so a result shows whether an entry was replaced (5), was left as found
// (3) or never matched (9).
constexpr int16_t kOldFont = 3;
constexpr int16_t kNewFont = 5;
constexpr int16_t kOtherFont = 9;

// Gives each test two staves and a default-font table in kOtherFont. The helpers write through the
// stored records and read them back, so a check sees what a change has saved.
class FontReplacement : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // With the whole table in a font that most searches here do not name, a test makes single
        // entries match by overwriting them.
        for (FONTSPEC& entry : DefaultFonts)
            entry = FONTSPEC{kOtherFont, 10, 0};
        // Two staves let one match while the other shows that staves in another font are left
        // alone.
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
    }
    void TearDown() override
    {
        // Tests write stem connections straight into GetMusicCharsPrefs(), so these are reset here
        // to keep one test's fonts from reaching the next.
        ResetMusicCharOptions();
        UndoEditDocument::TearDown();
    }
    static void SetStaffFont(int16_t staff, FONTSPEC font)
    {
        // The staff is loaded before its font is set, so saving it again changes the font and
        // keeps the rest of the record.
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(staff));
        spec.SetFontSpec(font);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    static FONTSPEC StaffFont(int16_t staff)
    {
        StaffSpec spec;
        spec.LoadStaff(staff);
        return spec.GetFontSpec();
    }
    static uint16_t AddShape(int32_t font, int32_t size)
    {
        // The set-font instruction comes first because ShapeSize reads the data of instruction 0.
        // The returned number is the one Save(0) assigned.
        SHAPEDEF shape;
        shape.AddSetFont(font, size, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        return shape.Save(0);
    }
    static int32_t ShapeSize(uint16_t number)
    {
        SHAPEDEF shape;
        if (!shape.Load(number))
            return -1;
        // A set-font instruction's data is font, size, effects, starting at dataOff, so the size
        // is one word further on. This is valid just for shapes whose first instruction is a
        // set-font, as AddShape builds them.
        return shape.GetData()[shape.GetInstructions()[0].dataOff + 1].l;
    }
};

// Font 3 and size 10 satisfy the match mask {1, 1, 0}, so the records are found. The apply mask
// then decides what is copied, and with zeros neither the new font, size 20 nor effects 2 arrives.
// The call still returns true.
TEST_F(FontReplacement, AnApplyMaskOfZerosChangesNothing)
{
    SetStaffFont(1, {kOldFont, 10, 1});
    DefaultFonts[2] = {kOldFont, 10, 1};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {1, 2, 3, 4}};
    const uint16_t shape = AddShape(kOldFont, 10);
    EXPECT_TRUE(ReplaceFonts({kOldFont, 10, 1}, {kNewFont, 20, 2}, true, {1, 1, 0}, {0, 0, 0}));
    EXPECT_EQ(StaffFont(1).fontId, kOldFont);
    EXPECT_EQ(StaffFont(1).size, 10);
    EXPECT_EQ(StaffFont(1).effects, 1);
    EXPECT_EQ(DefaultFonts[2].fontId, kOldFont);
    EXPECT_EQ(DefaultFonts[2].size, 10);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].font, kOldFont);
    EXPECT_EQ(ShapeSize(shape), 10);
}

// Each kind of holder gets an entry in font 3, and staff 2 and stem connection 1 stay in font 9 as
// the counterexample.
TEST_F(FontReplacement, ReplacingMovesMatchingStavesTablesShapesAndStemConnections)
{
    SetStaffFont(1, {kOldFont, 10, 0});
    SetStaffFont(2, {kOtherFont, 10, 0});
    DefaultFonts[2] = {kOldFont, 10, 0};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {}};
    GetMusicCharsPrefs().stemConnections[1] = {kOtherFont, 'b', {}};
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, true, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(StaffFont(1).fontId, kNewFont);
    EXPECT_EQ(StaffFont(2).fontId, kOtherFont);
    EXPECT_EQ(DefaultFonts[2].fontId, kNewFont);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].font, kNewFont);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[1].font, kOtherFont);
    // A match mask without a font word takes every stem connection along.
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kOldFont, 0, 0}, false, {0, 0, 0}, {1, 0, 0}));
    // This connection held font 9, not the font 3 searched for, and still takes the replacement's
    // font 3.
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[1].font, kOldFont);
}

// Find size 99 equals no stored size, yet the sizes in font 3 go from 10 to 10 * 150 / 100 = 15.
// The size in the find argument therefore plays no part in matching when rescaling.
TEST_F(FontReplacement, RescalingScalesOwnSizesWhateverTheFindSize)
{
    SetStaffFont(1, {kOldFont, 10, 0});
    DefaultFonts[7] = {kOldFont, 10, 0};
    GetMusicCharsPrefs().stemConnections[0] = {kOldFont, 'a', {10, 10, 10, 10}};
    EXPECT_TRUE(RescaleFontSizes({kOldFont, 99, 0}, false, {1, 1, 0}, 150, 100));
    EXPECT_EQ(StaffFont(1).size, 15);
    EXPECT_EQ(DefaultFonts[7].size, 15);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].values[0], 10) << "stem connections are never rescaled";
}

// 200 * 2 / 1 would be 400, which does not fit in eight bits, so the result is held at 255 instead
// of wrapping to 144.
TEST_F(FontReplacement, RescaledSizesStopAtTheTopOfAPackedByte)
{
    SetStaffFont(1, {kOldFont, 200, 0});
    RescaleFontSizes({kOldFont, 0, 0}, false, {1, 0, 0}, 2, 1);
    EXPECT_EQ(StaffFont(1).size, 255);
}

// Passing kRescaleFillIn for both numbers asks for defaults instead of a scale. A size of 0
// becomes 24 for font 0 and 12 for another font, as staves 1 and 2 show. Table entry 0 gets 24
// although its font is 3, while entry 4 in the same font gets 12, so in the table the entry counts
// too. Sizes already set, 14 and 18, stay.
TEST_F(FontReplacement, FillingInGivesMissingSizesTheirDefaultsAndLeavesOthers)
{
    DefaultFonts[4] = {kOldFont, 0, 0};
    DefaultFonts[0] = {kOldFont, 0, 0};
    DefaultFonts[1] = {kOldFont, 14, 0};
    SetStaffFont(1, {0, 0, 0});
    SetStaffFont(2, {kOldFont, 0, 0});
    const uint16_t empty = AddShape(kOldFont, 0);
    const uint16_t sized = AddShape(kOldFont, 18);
    RescaleFontSizes({0, 0, 0}, true, {0, 0, 0}, kRescaleFillIn, kRescaleFillIn);
    EXPECT_EQ(DefaultFonts[4].size, 12);
    EXPECT_EQ(DefaultFonts[0].size, 24);
    EXPECT_EQ(DefaultFonts[1].size, 14);
    EXPECT_EQ(StaffFont(1).size, 24);
    EXPECT_EQ(StaffFont(2).size, 12);
    EXPECT_EQ(ShapeSize(empty), 12);
    EXPECT_EQ(ShapeSize(sized), 18);
}

// A shape's set-font instructions, as stored: font, size and effects of each.
std::vector<std::array<int32_t, 3>> ShapeFonts(uint16_t number)
{
    std::vector<std::array<int32_t, 3>> fonts;
    SHAPEDEF shape;
    // A shape that cannot be loaded gives an empty list, which matches none of the expected lists.
    if (!shape.Load(number))
        return fonts;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i) {
        const PATHINST& instruction = shape.GetInstructions()[i];
        if (instruction.tag != kPathSetFont)
            continue;
        // dataOff is the instruction's offset into the data words shared by the whole shape, so it
        // must be added before the three words are read.
        const PATHDATA* words = shape.GetData() + instruction.dataOff;
        fonts.push_back({words[0].l, words[1].l, words[2].l});
    }
    return fonts;
}

// The shape mixes one set-font in font 9 with two in font 3, so a walk that stops at the first
// instruction or the first match fails. The second shape has no match at all.
TEST_F(FontReplacement, AShapeTakesTheChangeInEveryMatchingFontAndKeepsTheOthers)
{
    SHAPEDEF shape;
    shape.AddSetFont(kOtherFont, 10, 1);
    shape.AddDrawChar('a');
    shape.AddSetFont(kOldFont, 14, 2);
    shape.AddDrawChar('b');
    shape.AddSetFont(kOldFont, 16, 0);
    shape.AppendEnd();
    // Taken before saving, to show later that the replacement neither adds nor drops an
    // instruction.
    const int32_t count = shape.CountInstructions();
    const uint16_t number = shape.Save(0);
    const uint16_t untouched = AddShape(kOtherFont, 12);
    ASSERT_NE(number, 0);
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, true, {1, 0, 0}, {1, 0, 0}));
    using Fonts = std::vector<std::array<int32_t, 3>>;
    EXPECT_EQ(ShapeFonts(number), (Fonts{{kOtherFont, 10, 1}, {kNewFont, 14, 2}, {kNewFont, 16, 0}}));
    EXPECT_EQ(ShapeFonts(untouched), (Fonts{{kOtherFont, 12, 0}}));
    SHAPEDEF after;
    ASSERT_TRUE(after.Load(number));
    EXPECT_EQ(after.CountInstructions(), count);

    // Searches for font 5, which the two instructions hold since the replacement. Their sizes
    // double from 14 to 28 and from 16 to 32, while the size 10 in font 9 stays.
    EXPECT_TRUE(RescaleFontSizes({kNewFont, 0, 0}, true, {1, 0, 0}, 2, 1));
    EXPECT_EQ(ShapeFonts(number), (Fonts{{kOtherFont, 10, 1}, {kNewFont, 28, 2}, {kNewFont, 32, 0}}));
    EXPECT_EQ(ShapeFonts(untouched), (Fonts{{kOtherFont, 12, 0}}));
}

// A fill-in rewrites a shape as a whole, so everything apart from the one missing size has to come
// through: kind, instruction tags, counts and each data word.
TEST_F(FontReplacement, AShapeStoredAgainByAFillInKeepsItsKindItsOtherInstructionsAndWords)
{
    SHAPEDEF shape;
    shape.shapeKind = 3;
    shape.AddSetFont(kOtherFont, 10, 1);
    shape.AddDrawChar('a');
    shape.AddSetFont(kOldFont, 0, 2);
    shape.AddDrawChar('b');
    shape.AppendEnd();
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    // The comparison starts from the stored form, loaded back, so that offsets and words on both
    // sides have been through the same save and load.
    SHAPEDEF before;
    ASSERT_TRUE(before.Load(number));

    // Every set-font instruction matches a fill-in; only the size 0 changes.
    EXPECT_TRUE(SubstituteFont(true, FONTSPEC{0, 0, 0}, FONTSPEC{0, 1, 0}, -1, -1));
    using Fonts = std::vector<std::array<int32_t, 3>>;
    EXPECT_EQ(ShapeFonts(number), (Fonts{{kOtherFont, 10, 1}, {kOldFont, 12, 2}}));
    SHAPEDEF after;
    ASSERT_TRUE(after.Load(number));
    EXPECT_EQ(after.shapeKind, 3);
    // The counts are asserted, not just expected, because the loops below index both shapes by the
    // counts of the first.
    ASSERT_EQ(after.CountInstructions(), before.CountInstructions());
    ASSERT_EQ(after.GetDataCount(), before.GetDataCount());
    for (int32_t i = 0; i < before.CountInstructions(); ++i)
        EXPECT_EQ(after.GetInstructions()[i].tag, before.GetInstructions()[i].tag) << i;
    // Instructions run set-font, draw, set-font, draw, so index 2 is the set-font saved with size
    // 0. Its second data word is the single one allowed to differ, here from 0 to 12.
    const int32_t sizeWord = after.GetInstructions()[2].dataOff + 1;
    for (int32_t i = 0; i < before.GetDataCount(); ++i) {
        if (i != sizeWord)
            EXPECT_EQ(after.GetData()[i].l, before.GetData()[i].l) << i;
    }

    // Once every size is set, a second fill-in stores the same shape.
    EXPECT_TRUE(SubstituteFont(true, FONTSPEC{0, 0, 0}, FONTSPEC{0, 1, 0}, -1, -1));
    SHAPEDEF again;
    ASSERT_TRUE(again.Load(number));
    EXPECT_TRUE(again.Equals(after));
}

namespace {

// A shape's header and every incident of both of its lists.
std::vector<int32_t> ShapeRecords(uint16_t number)
{
    std::vector<int32_t> words;
    ShapeHeader header;
    // A missing header gives an empty list, so it differs from the snapshot of a shape that was
    // there.
    if (!LoadShapeHeader(&header, number))
        return words;
    // The list numbers are part of the snapshot, so a shape whose lists were stored under new
    // numbers differs even if their contents are equal.
    words = {header.instructionList, header.dataList, header.shapeKind};
    for (const auto& [tag, list] : {std::pair<uint16_t, int16_t>{kShapeInstructionTag, header.instructionList},
                                    std::pair<uint16_t, int16_t>{kShapeDataTag, header.dataList}}) {
        STVLIST<OTHERBLOCK> records;
        LoadAllOtherRecords(tag, uint16_t(list), records);
        // Marks where each list begins and how long it is: two records give -1002, three give
        // -1003. A record added or lost then shows up in the count as well as in the words.
        words.push_back(-1000 - records.GetCount());
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            int32_t w[3];
            // Copies the first twelve bytes of the record as three plain words, whatever its
            // members are, so the snapshot compares stored content and not a decoded form.
            std::memcpy(w, &records.GetItems()[i], sizeof w);
            words.insert(words.end(), {w[0], w[1], w[2]});
        }
    }
    return words;
}

}  // namespace

// Without undo recording, a shape the fill-in would store with the very
// words it holds keeps its records untouched; one it changes is stored. With
// recording on, storing it again gives the same records.
TEST_F(FontReplacement, AFillInWithoutUndoRecordingLeavesTheRecordsOfShapesItDoesNotChange)
{
    // Three cases: a size already set, a size missing, and below them a shape with no set-font
    // instruction at all.
    const uint16_t sized = AddShape(kOldFont, 18);
    const uint16_t empty = AddShape(kOldFont, 0);
    SHAPEDEF plain;
    plain.AppendInstruction(kPathRelLine, {5, 6});
    plain.AppendEnd();
    const uint16_t lines = plain.Save(0);
    const std::vector<int32_t> sizedBefore = ShapeRecords(sized);
    const std::vector<int32_t> linesBefore = ShapeRecords(lines);
    const std::vector<int32_t> emptyBefore = ShapeRecords(empty);

    // The state is kept and put back straight after the call. The checks come after that, so
    // nothing can leave the test while recording is still off.
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOff;
    EXPECT_TRUE(SubstituteFont(true, FONTSPEC{0, 0, 0}, FONTSPEC{0, 1, 0}, -1, -1));
    UndoRecordingState = recording;
    EXPECT_EQ(ShapeRecords(sized), sizedBefore);
    EXPECT_EQ(ShapeRecords(lines), linesBefore);
    // The counterpart to the two checks above: it shows that the snapshot does notice a stored
    // change, here the size going from 0 to 12.
    EXPECT_NE(ShapeRecords(empty), emptyBefore);
    EXPECT_EQ(ShapeSize(empty), 12);
    EXPECT_EQ(ShapeSize(sized), 18);

    // A fresh snapshot is needed because this shape was changed by the first run. Now that its
    // size is 12, the second run has nothing left to fill in and must reproduce these records.
    const std::vector<int32_t> emptyAfter = ShapeRecords(empty);
    EXPECT_TRUE(SubstituteFont(true, FONTSPEC{0, 0, 0}, FONTSPEC{0, 1, 0}, -1, -1));
    EXPECT_EQ(ShapeRecords(sized), sizedBefore);
    EXPECT_EQ(ShapeRecords(empty), emptyAfter);
}

namespace {

// The accidental inserts and the clef definitions, as the document holds
// them: entry 0 of each in font 3; clef 1 draws in its own font, clef 0 not.
void PutSymbolTables()
{
    // Both tables start from their defaults each time, so a row does not see what the row before
    // it changed.
    SetDefaultAccidentalInsertSettings();
    DocumentAccidentalInserts[0].fontID = 3;
    DocumentAccidentalInserts[0].sizePercent = 80;
    ResetClefDefinitions();
    ClefDefData[0].font = FONTSPEC{3, 10, 0};
    ClefDefData[0].flag = 0;
    ClefDefData[1].font = FONTSPEC{3, 10, 0};
    ClefDefData[1].flag = kClefDefOwnFont;
    // The definitions are stored as well as set in memory, because the test loads them again after
    // the change and must find these entries there.
    SaveClefDefinitions();
}

}  // namespace

// Both clefs hold font 3, size 10 and differ in kClefDefOwnFont alone, so the flag decides whether
// a clef follows. The accidental insert follows a font change but keeps its 80 percent through a
// rescale.
TEST_F(FontReplacement, TheAccidentalInsertsAndTheClefsOfTheirOwnFontFollowAChange)
{
    struct Row {
        const char* name;
        std::function<void()> change;
        uint16_t accidentalFont;
        int16_t clef0Font;
        int16_t clef1Font;
        int16_t clef1Size;
    };
    // The lambdas in the rows capture this by reference, so it has to be declared before them and
    // live as long as they are called.
    const FONTSPEC fontOnly{1, 0, 0};
    const Row rows[] = {
        {"replacing font 3 by 5",
         [&] { ReplaceDocumentTableFonts(FONTSPEC{3, 0, 0}, FONTSPEC{5, 0, 0}, fontOnly, fontOnly); }, 5, 3, 5, 10},
        {"an apply mask of zeros",
         [&] { ReplaceDocumentTableFonts(FONTSPEC{3, 0, 0}, FONTSPEC{5, 0, 0}, fontOnly, FONTSPEC{0, 0, 0}); }, 3,
         3, 3, 10},
        {"rescaling by 150/100", [&] { RescaleDocumentTableFontSizes(FONTSPEC{3, 99, 0}, fontOnly, 150, 100); }, 3,
         3, 3, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PutSymbolTables();
        row.change();
        EXPECT_EQ(DocumentAccidentalInserts[0].fontID, row.accidentalFont);
        EXPECT_EQ(DocumentAccidentalInserts[0].sizePercent, 80) << "an insert's size is never touched";
        EXPECT_EQ(ClefDefData[0].font.fontId, row.clef0Font) << "a clef in the clef font is not a font setting";
        // Overwrites the definitions in memory with the stored ones. The clef 1 checks that follow
        // would otherwise pass even if the change had not been saved.
        LoadClefDefinitions();
        EXPECT_EQ(ClefDefData[1].font.fontId, row.clef1Font) << "the stored definitions follow";
        EXPECT_EQ(ClefDefData[1].font.size, row.clef1Size);
    }
    // Puts the defaults back in memory and in storage, so the font 3 entries do not outlast the
    // test.
    SetDefaultAccidentalInsertSettings();
    ResetClefDefinitions();
    SaveClefDefinitions();
}

// The rows vary one condition at a time. A match mask without the font lets a search for font 4
// still change a format in font 3, and an apply mask of size and effects without the font leaves
// it at 3.
TEST_F(FontReplacement, AKeyFormatKeepsItsFontUnlessTheApplyMaskTakesTheFont)
{
    struct Row {
        const char* name;
        FONTSPEC find;
        FONTSPEC matchMask;
        FONTSPEC applyMask;
        int16_t font;
    };
    const Row rows[] = {
        {"the font matched and taken", {3, 0, 0}, {1, 0, 0}, {1, 0, 0}, 5},
        {"another font searched", {4, 0, 0}, {1, 0, 0}, {1, 0, 0}, 3},
        {"any font, the match mask naming none", {4, 0, 0}, {0, 0, 0}, {1, 0, 0}, 5},
        {"the apply mask without the font", {3, 0, 0}, {1, 0, 0}, {0, 1, 0xFFFF}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Word 2 is the font. The record is written again for each row, since a row that replaced
        // the font leaves a 5 there.
        const int16_t words[6] = {0, 60, 3, 1, 0, 0};
        ASSERT_TRUE(SaveOtherRecord(kKeyAttributesTag, 2, 0, words));
        ReplaceRecordFonts(row.find, FONTSPEC{5, 14, 0}, row.matchMask, row.applyMask);
        int16_t stored[6] = {};
        ASSERT_TRUE(LoadOtherRecord(kKeyAttributesTag, 2, 0, stored, nullptr));
        EXPECT_EQ(stored[2], row.font);
        // The replacement carries size 14, and the last row's mask even asks for the size. A key
        // format has no font size to take it, so its other words must stay.
        EXPECT_EQ(stored[1], 60) << "only the font word changes";
    }
}

// Runs the three kinds of change over one definition. Rescaling gives 10 * 150 / 100 = 15, and -1
// for both numbers fills in a size of 0 with 24 for font 0 or 12 for font 3.
TEST_F(FontReplacement, TextRepeatDefinitionsAreReplacedRescaledAndFilledIn)
{
    struct Row {
        const char* name;
        FONTSPEC before;
        std::function<void()> change;
        FONTSPEC after;
    };
    const FONTSPEC fontOnly{1, 0, 0};
    const Row rows[] = {
        {"replaced", {3, 10, 0},
         [&] { ReplaceRecordFonts(FONTSPEC{3, 0, 0}, FONTSPEC{5, 0, 0}, fontOnly, fontOnly); }, {5, 10, 0}},
        {"rescaled by 150/100", {3, 10, 0},
         [&] { RescaleRecordFontSizes(FONTSPEC{3, 77, 0}, fontOnly, 150, 100); }, {3, 15, 0}},
        {"font 0 filled in", {0, 0, 0}, [&] { RescaleRecordFontSizes(FONTSPEC{0, 0, 0}, FONTSPEC{0, 0, 0}, -1, -1); },
         {0, 24, 0}},
        {"font 3 filled in", {3, 0, 0}, [&] { RescaleRecordFontSizes(FONTSPEC{0, 0, 0}, FONTSPEC{0, 0, 0}, -1, -1); },
         {3, 12, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextRepeatDef definition;
        definition.font = row.before.fontId;
        definition.size = row.before.size;
        definition.efx = row.before.effects;
        // A value unrelated to fonts, checked at the end to show that loading, changing and saving
        // the definition leaves its other words alone.
        definition.flag = 0x0802;
        ASSERT_TRUE(definition.Save(1));
        row.change();
        const TextRepeatDef stored(1);
        EXPECT_EQ(stored.font, row.after.fontId);
        EXPECT_EQ(stored.size, row.after.size);
        EXPECT_EQ(stored.flag, 0x0802);
    }
}

// Font 3 appears once in the part half and once in the score half of region 1, so both halves have
// to be walked. Region 0 has no match and shows that nothing is written one index too low.
TEST_F(FontReplacement, ARegionWithAMatchingFontIsStoredUnderItsOwnIndexAndTheOneBeforeIsUntouched)
{
    MeasNumbRegion first;
    first.SetDefaults();
    first.startMeas = 1;
    first.endMeas = 5;
    first.scoreData.startFont = {kOtherFont, 10, 0};
    ASSERT_TRUE(first.Save(0));
    // Copying the first region gives the second the same fonts, so just the two fields set below
    // differ in font.
    MeasNumbRegion second = first;
    second.startMeas = 5;
    second.endMeas = 9;
    second.partData.mmRestFont = {kOldFont, 10, 0};
    second.scoreData.multipleFont = {kOldFont, 14, 0};
    ASSERT_TRUE(second.Save(1));

    EXPECT_TRUE(ReplaceRecordFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, {1, 0, 0}, {1, 0, 0}));
    MeasNumbRegion stored;
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.partData.mmRestFont.fontId, kNewFont);
    EXPECT_EQ(stored.scoreData.multipleFont.fontId, kNewFont);
    EXPECT_EQ(stored.scoreData.multipleFont.size, 14);
    EXPECT_EQ(stored.startMeas, 5);
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.scoreData.startFont.fontId, kOtherFont);

    // Searches for font 5, which the region holds since the replacement, and turns 14 into 14 *
    // 150 / 100 = 21.
    EXPECT_TRUE(RescaleRecordFontSizes({kNewFont, 0, 0}, {1, 0, 0}, 150, 100));
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.scoreData.multipleFont.size, 21);
}

// Each symbol uses two words: effects over symbol, and size over font. The font change must touch
// just the low byte of one and the high byte of the other, or the symbol or the size would be
// lost.
TEST_F(FontReplacement, AnArticulationKeepsItsSymbolsAndTakesTheNewFontInBothPackedWords)
{
    ArticDef def;
    def.efxSymbolMain = uint16_t((1u << 8) | 'x');
    // Packs to 0x1803: size 24 in the high byte, font 3 in the low byte.
    def.sizeFontMain = uint16_t((24u << 8) | uint16_t(kOldFont));
    def.efxSymbolFlipped = 'y';
    def.sizeFontFlipped = uint16_t((12u << 8) | uint16_t(kOtherFont));
    ASSERT_TRUE(def.Save(3));

    // The apply mask takes the font and the two lowest effects bits. The old effects 1 lose those
    // bits and gain the replacement's 2, giving 2 and not 3. The size is not in the mask, so the
    // replacement's 0 does not overwrite 24.
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 2}, false, {1, 0, 0}, {1, 0, 3}));
    ArticDef stored;
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.GetMainSymbol(), 'x');
    EXPECT_EQ(stored.GetMainFont().fontId, kNewFont);
    EXPECT_EQ(stored.GetMainFont().size, 24);
    EXPECT_EQ(stored.GetMainFont().effects, 2) << "the masked effects bits come from the replacement";
    EXPECT_EQ(stored.GetFlippedFont().fontId, kOtherFont) << "the flipped symbol did not match";
    EXPECT_EQ(stored.GetFlippedSymbol(), 'y');
}

// The rescale comes first, while the text font is still font 3 and would match: 12 * 200 / 100
// would give 24, but it must stay 12. The replacement then changes the text and number fonts and
// passes over the music font.
TEST_F(FontReplacement, MarkingCategoriesTakeTheReplacementButAreNotRescaled)
{
    MarkingCategory category;
    category.SetCategoryType(1);
    category.SetTextFont({kOldFont, 12, 0});
    category.SetMusicFont({kOtherFont, 24, 0});
    category.SetNumberFont({kOldFont, 10, 0});
    ASSERT_EQ(category.Save(1), 1);

    EXPECT_TRUE(RescaleFontSizes({kOldFont, 0, 0}, false, {1, 0, 0}, 200, 100));
    EXPECT_EQ(MarkingCategory(1).GetTextFont().size, 12);

    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    const MarkingCategory stored(1);
    EXPECT_EQ(stored.GetTextFont().fontId, kNewFont);
    EXPECT_EQ(stored.GetTextFont().size, 12);
    EXPECT_EQ(stored.GetMusicFont().fontId, kOtherFont);
    EXPECT_EQ(stored.GetNumberFont().fontId, kNewFont);
}

// A text changes only in the commands that match: every plain run, every
// other command and every doubled caret around them keep their bytes.
TEST_F(FontReplacement, ATextTakesTheChangeInItsMatchingCommandsAndKeepsEveryOtherByte)
{
    // Font commands in text give a name, so the font table needs a name for each number before a
    // search for font 3 can find "Serifa".
    for (const auto& [font, name] : {std::pair<int16_t, const char*>{kOldFont, "Serifa"}, {kNewFont, "Novella"},
                                     {kOtherFont, "Ornata"}}) {
        FONTINFO info;
        info.Save(font);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }
    constexpr uint16_t kTextKind = 2001;
    // Text 1 mixes two matching commands with a size, another font and a doubled caret. Text 2 has
    // no command, and text 3 has commands but none in the font searched.
    SaveText(kTextKind, 1,
             "Title ^fontTxt(Serifa,0)a plain run longer than a short string^size(12) then "
             "^fontMus(Ornata,0)x^^y ^fontTxt(Serifa,0)end");
    SaveText(kTextKind, 2, "No command at all, only words");
    SaveText(kTextKind, 3, "^fontTxt(Ornata,0)^size(9)none of these match");
    const auto text = [](uint16_t number) {
        const char* stored = GetTextData(kTextKind, number);
        // Building a string from a null pointer is not allowed, so a text that is not found reads
        // as empty and fails the comparison instead.
        return std::string(stored ? stored : "");
    };

    // A command put in names the font and its encoding.
    const std::string novella = "^fontTxt(Novella," + std::to_string(FONTINFO().encoding) + ")";

    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(text(1), "Title " + novella + "a plain run longer than a short string^size(12) then " +
                           "^fontMus(Ornata,0)x^^y " + novella + "end");
    EXPECT_EQ(text(2), "No command at all, only words");
    EXPECT_EQ(text(3), "^fontTxt(Ornata,0)^size(9)none of these match");

    // Sizes after a command of the font found scale; the others stay.
    EXPECT_TRUE(RescaleFontSizes({kNewFont, 0, 0}, false, {1, 0, 0}, 2, 1));
    EXPECT_EQ(text(1), "Title " + novella + "a plain run longer than a short string^size(24) then " +
                           "^fontMus(Ornata,0)x^^y " + novella + "end");
    EXPECT_EQ(text(3), "^fontTxt(Ornata,0)^size(9)none of these match");
}

// A text is looked at for a change by number only where a command can find
// the font: a legacy command by its number, a named one by the font's name
// in any case of A to Z, font 0 also as "Font0"; a command that finds no
// font is found by a change of the number -1.
TEST_F(FontReplacement, ACommandFindsTheFontByNumberByNameInAnyCaseOrAsFontZero)
{
    // Three fonts are named, so "Unknown Face" in text 4 finds none of them.
    for (const auto& [font, name] : {std::pair<int16_t, const char*>{0, "Cambrel"}, {kOldFont, "Serifa"},
                                     {kNewFont, "Novella"}}) {
        FONTINFO info;
        info.Save(font);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }
    constexpr uint16_t kTextKind = 2001;
    // The literal is split before "b" because a hex escape takes every hex digit that follows it:
    // "\x04b" would be the single character 0x4B.
    SaveText(kTextKind, 1, "a^\x85\x01\x01\x01\x04" "b");
    SaveText(kTextKind, 2, "^fontTxt(SERIFA,0)c");
    SaveText(kTextKind, 3, "^font(cambrel)d^font(fOnT0)e");
    SaveText(kTextKind, 4, "^font(Unknown Face,0)f");
    const auto text = [](uint16_t number) {
        const char* stored = GetTextData(kTextKind, number);
        return std::string(stored ? stored : "");
    };
    const std::string encoding = std::to_string(FONTINFO().encoding);

    // Texts 1 and 2 reach font 3 by number and by a name in capitals. Either way the command is
    // written back by name with its encoding, and the second keeps its fontTxt keyword. Text 3
    // names font 0 in both commands, so it must not change yet.
    EXPECT_TRUE(ReplaceFonts({kOldFont, 0, 0}, {kNewFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(text(1), "a^font(Novella," + encoding + ")b");
    EXPECT_EQ(text(2), "^fontTxt(Novella," + encoding + ")c");
    EXPECT_EQ(text(3), "^font(cambrel)d^font(fOnT0)e");

    // Both spellings, the table's name for font 0 and "Font0" in mixed case, count as font 0 and
    // become Serifa.
    EXPECT_TRUE(ReplaceFonts({0, 0, 0}, {kOldFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(text(3), "^font(Serifa," + encoding + ")d^font(Serifa," + encoding + ")e");

    // The name in text 4 is not in the font table, so its command answers to -1 and the
    // replacement gives it a real font.
    EXPECT_TRUE(ReplaceFonts({-1, 0, 0}, {kNewFont, 0, 0}, false, {1, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(text(4), "^font(Novella," + encoding + ")f");

    // The byte counts just where it directly follows a caret. The second string holds the same
    // byte after an ordinary size command, so it has no legacy command.
    EXPECT_TRUE(HoldsLegacyFontCommand("x^\xa4\x01"));
    EXPECT_FALSE(HoldsLegacyFontCommand("x^size(12)\xa4"));
    // Letter case is ignored, but the whole name must agree: "Novel" is the beginning of "Novella"
    // and still does not count.
    EXPECT_TRUE(ContainsFontName("^font(NOVELLA,0)", "Novella"));
    EXPECT_FALSE(ContainsFontName("^font(Novel,0)", "Novella"));
}

}  // namespace

}  // namespace font_replacement_test
