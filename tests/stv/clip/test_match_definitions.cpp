// Definitions a clip brought along, held against the document's own: the
// clip's own number first, then the lower ids in order; an equal one takes
// the import's place.
#include <gtest/gtest.h>

#include "stv/clip/match_definitions.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/libfile.h"
#include "velmar/records/articulation_def.h"

namespace match_definitions_test {

namespace {

constexpr uint16_t kArticKind = 121;

class MatchDefinitions : public document_fixture::UnrecordedDocumentTest {
protected:
    // The font word is the same in every call, so two definitions are equal exactly when their
    // symbols are.
    static void Artic(uint16_t id, uint16_t symbol)
    {
        ArticDef definition;
        definition.efxSymbolMain = symbol;
        definition.sizeFontMain = uint16_t((24 << 8) | 1);
        ASSERT_TRUE(definition.Save(id));
    }
    static void Suffix(uint16_t id, uint16_t symbol)
    {
        ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX(symbol, 0, 0, uint16_t((12 << 8) | 1), 0, 0), id, 0), 0);
    }
    // The file is never opened here. It only carries the pointer to the table of used records,
    // which a test sets when it wants to see the table updated.
    LIBFILE file;
    LIBRUSEDFILE used;
};

}  // namespace

TEST_F(MatchDefinitions, AnEqualArticulationBelowTheImportTakesItsPlace)
{
    Artic(1, 'a');
    Artic(2, 'b');
    Artic(3, 'b');  // the import
    file.usedRecords = &used;
    // The table starts out saying that the clip's number 9 became 3. After the match it must say
    // 2, or later references to 9 would lead to the deleted record.
    uint16_t recorded = 3;
    used.LookupOrAdd(kArticKind, 9, &recorded);
    uint16_t id = 3;
    EXPECT_TRUE(MatchPastedArticDef(file, &id, 9));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(ArticDef().Load(3)) << "the import is deleted";
    ASSERT_NE(used.Find(kArticKind, 9), nullptr);
    EXPECT_EQ(used.Find(kArticKind, 9)->newId, 2);
    // Members are destroyed in reverse order, so the table goes before the file; the pointer is
    // cleared so that the file does not outlive what it points to.
    file.usedRecords = nullptr;
}

TEST_F(MatchDefinitions, AnEqualArticulationAboveTheImportIsNotFound)
{
    Artic(1, 'a');
    Artic(2, 'c');  // the import, in the gap below 3
    Artic(3, 'c');
    uint16_t id = 2;
    // The clip's number 7 does not exist in the document and id 1 differs. The equal definition at
    // 3 lies above the import and is not considered.
    EXPECT_FALSE(MatchPastedArticDef(file, &id, 7));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(ArticDef().Load(2));
}

TEST_F(MatchDefinitions, TheClipsOwnNumberIsTriedFirst)
{
    Artic(1, 'x');
    Artic(2, 'x');
    Artic(3, 'x');  // the import
    uint16_t id = 3;
    EXPECT_TRUE(MatchPastedArticDef(file, &id, 2));
    EXPECT_EQ(id, 2) << "the clip's own number wins over the lower equal one";
}

TEST_F(MatchDefinitions, TheSuffixWalkStopsAtAGap)
{
    // With no record at 2, the walk up from 1 ends before it reaches the equal suffix at 3.
    Suffix(1, 'm');
    Suffix(3, '7');
    Suffix(4, '7');  // the import
    uint16_t id = 4;
    EXPECT_FALSE(MatchPastedChordSuffix(file, &id, 8));
    EXPECT_EQ(id, 4);
    // Without the gap the equal suffix is found.
    Suffix(2, 'x');
    EXPECT_TRUE(MatchPastedChordSuffix(file, &id, 8));
    EXPECT_EQ(id, 3);
}

TEST_F(MatchDefinitions, AnEqualStaffStyleTakesTheImportsPlace)
{
    for (uint16_t id = 1; id <= 2; ++id) {
        StaffStyleRecord style;
        style.Reset();
        style.SetStyleName("Same");
        style.maskA = 0x0002;
        ASSERT_TRUE(style.Save(id));
    }
    // The id is both input and result: it enters as the import, 2, and leaves as the equal style,
    // 1.
    uint16_t id = 2;
    EXPECT_TRUE(MatchPastedStaffStyle(file, &id, 5));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(StaffStyleExists(2));
}

}  // namespace match_definitions_test
