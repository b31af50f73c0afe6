// Which clef is in effect and which is shown at a place of a staff; the
// document's clef definitions and the built-in tablature clef shapes.
#include <gtest/gtest.h>

#include <cstring>

#include "clefs_document.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/measuredraw/clef_shapes.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "support/packed_value.h"

namespace clef_in_effect_test {

namespace {

constexpr uint16_t kListId = 12;

class ClefInEffect : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        // Staff 1: measure 1 clef 3; measure 3 changes to clef 1 at 512 and
        // to clef 2, always shown, at 1536; measure 5 clef 4 always shown,
        // at 80 percent, drawn at its start.
        StoreHolder(1, 1, 3);
        StoreListHolder(1, 3, kListId, {Change(1, 512), Change(2, 1536, kClefEntryAlways | kClefEntryShownAtStart)});
        StoreHolder(1, 5, 4, kFrameHolderClefAlways | kFrameHolderClefShown, 80);
    }
};

}  // namespace

TEST_F(ClefInEffect, FromTheListTheHolderOrAnEarlierMeasure)
{
    struct Case {
        const char* name;
        int16_t measure;
        int32_t vdu;
        int16_t defaultClef;
        int16_t clef;
        int16_t mode;
        int16_t percent;
        bool atStart;
        int16_t entry;  // -1: no list entry
    };
    const Case cases[] = {
        // A holder without a size of its own: the document's clef-change size.
        {"the holder's clef", 1, 0, -1, 3, 0, kDefaultClefChangePercent, false, -1},
        {"no holder: the earlier measure's", 2, 0, -1, 3, 0, kDefaultClefChangePercent, false, -1},
        {"before the first change: the previous measure's", 3, 100, -1, 3, 0, kDefaultClefChangePercent, false, -1},
        {"before the first change, with a default", 3, 100, 7, 7, 0, 100, false, -1},
        {"at a change", 3, 512, -1, 1, 0, 100, false, 0},
        {"past the last change", 3, 2000, -1, 2, 2, 100, true, 1},
        {"always shown only where it is set", 4, 0, -1, 2, 0, 100, true, 1},
        {"always shown holder", 5, 0, -1, 4, 2, 80, true, -1},
        {"later: shown when changed", 7, 0, -1, 4, 0, 80, true, -1},
    };
    for (const Case& c : cases) {
        ClefListEntryRef ref;
        ref.found = 9;
        int16_t mode = -1;
        int16_t percent = -1;
        bool atStart = !c.atStart;
        EXPECT_EQ(GetClefAtPosition(1, c.measure, c.vdu, nullptr, c.defaultClef, &ref, &mode, &percent, &atStart),
                  c.clef)
            << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
        EXPECT_EQ(percent, c.percent) << c.name;
        EXPECT_EQ(atStart, c.atStart) << c.name;
        EXPECT_EQ(ref.found, c.entry >= 0 ? 1 : 0) << c.name;
        if (c.entry >= 0) {
            EXPECT_EQ(ref.listId, int16_t(kListId)) << c.name;
            EXPECT_EQ(ref.index, c.entry) << c.name;
            EXPECT_EQ(ref.entry.clef, c.clef) << c.name;
        }
    }
}

TEST_F(ClefInEffect, WithoutAnyHolderTheStaffsFirstClef)
{
    StaffSpec given;
    given.record.clefWord = 0x0306;  // own clef 6, transposition clef 3
    EXPECT_EQ(GetClefAtPosition(2, 4, 0, &given), 6);
    // Without a staff spec: the staff's own record at measure 1.
    StoreStaff(2, 0x0005);
    EXPECT_EQ(GetClefAtPosition(2, 4, 0), 5);
    // A staff that cannot be loaded: the document's default clef.
    DefaultClef = 3;
    EXPECT_EQ(GetClefAtPosition(9, 4, 0), 3);
}

TEST_F(ClefInEffect, AMeasureKnownWithoutAHolderAnswersAsTheFullSearch)
{
    // Measures 2, 4 and 6 on have no holder: the clef comes from the nearest
    // earlier one, its list's last entry when it has a list.
    for (int16_t measure : {2, 4, 6, 9})
        EXPECT_EQ(GetClefAtMeasureWithoutHolder(1, measure), GetClefAtPosition(1, measure, 0)) << measure;
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(1, 2), 3);
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(1, 4), 2);
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(1, 6), 4);
    // A staff without any holder: its own first clef, else the default.
    StoreStaff(2, 0x0005);
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(2, 4), 5);
    DefaultClef = 3;
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(9, 4), 3);
    EXPECT_EQ(GetClefAtMeasureWithoutHolder(9, 4), GetClefAtPosition(9, 4, 0));
}

TEST_F(ClefInEffect, TheTranspositionClefIsShownWhileTheActualClefStays)
{
    StoreStaff(1, 0x0B00, 0, int16_t(0x8000 | 2));  // transposition clef 11
    const StaffSpec spec(1, 6, 0);
    int16_t actual = -1;
    EXPECT_EQ(GetShownClefAt(1, 6, 0, &actual, &spec, nullptr, nullptr, nullptr, nullptr), 4);
    EXPECT_EQ(actual, 4);
    TransposedDisplay = true;
    actual = -1;
    int16_t mode = -1;
    EXPECT_EQ(GetShownClefAt(1, 6, 0, &actual, nullptr, &mode, nullptr, nullptr, nullptr), 11);
    EXPECT_EQ(actual, 4);
    EXPECT_EQ(mode, 0);
}

TEST_F(ClefInEffect, AStoredListIsNormalised)
{
    const uint16_t id = 30;
    const CLEFENUM entries[] = {Change(2, 1024), Change(1, 0), Change(2, 1024), Change(1, 2048)};
    for (int16_t i = 0; i < 4; ++i)
        ASSERT_TRUE(SaveOtherRecord(kClefListTag, id, i, &entries[i]));
    NormalizeStoredClefList(id, true);
    const CLEFLIST list(id);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItems()[0].clefVdu, 0);
    EXPECT_EQ(list.GetItems()[1].clefVdu, 1024);
    EXPECT_EQ(list.GetItems()[2].clefVdu, 2048);
}

TEST_F(ClefInEffect, DefinitionsAreOneTableOfEighteen)
{
    struct Case {
        int32_t clef;
        int16_t adjust;
        int16_t glyph;
        int16_t step;
    };
    const Case builtIn[] = {{0, -10, 38, -6}, {3, 2, 63, -2}, {7, 0, 63, -4}, {13, -17, 160, -6}, {15, -10, 0, -6}};
    for (const Case& c : builtIn) {
        ASSERT_NE(GetClefDef(c.clef), nullptr);
        EXPECT_EQ(GetClefDef(c.clef)->adjust, c.adjust) << c.clef;
        EXPECT_EQ(GetClefDef(c.clef)->clefChar, c.glyph) << c.clef;
        EXPECT_EQ(GetClefDef(c.clef)->clefYdisp, c.step) << c.clef;
        EXPECT_EQ(GetClefBasePosition(c.clef), c.adjust) << c.clef;
    }
    for (int32_t outside : {-1, 18, 255, 0x7FFF}) {
        EXPECT_EQ(GetClefDef(outside), nullptr) << outside;
        EXPECT_EQ(GetClefBasePosition(outside), 0) << outside;
    }
    EXPECT_EQ(GetClefDef(16)->flag, kClefDefShape | kClefDefScaleToStaff);

    // The key-signature options read the same table.
    SetClefBasePosition(4, -9);
    EXPECT_EQ(GetClefDef(4)->adjust, -9);
}

TEST_F(ClefInEffect, DefinitionsLoadFromTheirRecord)
{
    ClefDef stored[kClefDefinitionCount];
    std::memcpy(stored, ClefDefData, sizeof stored);
    stored[0].clefChar = 200;
    stored[17].adjust = 5;
    // 324 bytes over 27 incidences of the option record.
    for (int16_t i = 0; i < 27; ++i)
        ASSERT_TRUE(SaveOtherRecord(kClefDefinitionsTag, 0xFFFE, i, reinterpret_cast<const uint8_t*>(stored) + 12 * i));
    LoadClefDefinitions();
    EXPECT_EQ(GetClefDef(0)->clefChar, 200);
    EXPECT_EQ(GetClefDef(17)->adjust, 5);

    // A short record changes only the whole definitions it holds.
    ResetClefDefinitions();
    DeleteOtherRecords(kClefDefinitionsTag, 0xFFFE, 2, 0x7FFF);  // 24 bytes left: one definition
    LoadClefDefinitions();
    EXPECT_EQ(GetClefDef(0)->clefChar, 200);
    EXPECT_EQ(GetClefDef(1)->clefChar, 66);
    EXPECT_EQ(GetClefDef(17)->adjust, -10);
}

TEST_F(ClefInEffect, TablatureClefShapesAreBuiltOnce)
{
    EXPECT_EQ(BuildDefaultClefShape(3), 0);
    const uint16_t sans = BuildDefaultClefShape(kFirstTabClef);
    ASSERT_NE(sans, 0);
    EXPECT_EQ(BuildDefaultClefShape(kFirstTabClef), sans);  // found, not saved again
    const uint16_t serif = BuildDefaultClefShape(kSecondTabClef);
    ASSERT_NE(serif, 0);
    EXPECT_NE(serif, sans);
    EXPECT_EQ(NewShapeNumber(), 3);

    const SHAPEDEF shape(sans);
    EXPECT_EQ(shape.shapeKind, kClefShapeKind);
    std::string letters;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i) {
        const PATHINST& inst = shape.GetInstructions()[i];
        if (inst.tag == kPathDrawChar)
            letters.push_back(char(shape.GetData()[inst.dataOff].l));
        if (inst.tag == kPathSetFont) {
            EXPECT_EQ(PackedValue(shape.GetData()[inst.dataOff + 1].l), 9);
        }
    }
    EXPECT_EQ(letters, "TAB");

    ClefDef def{};
    EXPECT_TRUE(def.ResetToDefault(kSecondTabClef));
    EXPECT_EQ(def.shapeID, int16_t(serif));
    EXPECT_FALSE(def.ResetToDefault(3));
    EXPECT_EQ(std::memcmp(&def, GetBuiltInClefDef(3), sizeof def), 0);
    EXPECT_FALSE(def.ResetToDefault(18));
}

}  // namespace clef_in_effect_test
