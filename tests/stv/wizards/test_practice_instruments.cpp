// The practice instruments: the drop-down list read from the instrument
// file for a mode, the mode test, the grand-staff rule, the recognition
// table's order, and the filter of the parts that can be practised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "practice_fixture.h"
#include "stv/parts/parts_tables.h"
#include "stv/wizards/practice_instruments.h"

namespace practice_instruments_test {

using namespace practice_fixture;
using fret_dialog_fixture::ComboTexts;

class PracticeInstruments : public PracticeDocument {};

TEST_F(PracticeInstruments, TheListShowsTheSectionsOfItsKeyNeverVoidAndWithoutSpecialIdsWhenAsked)
{
    // Skipping takes Voice and Letters from the assess list but just Voice from the solo list. The
    // names that remain must keep their order, since whole lists are compared.
    struct Case {
        const char* key;
        bool skipSpecial;
        std::vector<std::string> names;
    } cases[] = {
        {kAssessInstrumentKey, false, {"Voice", "Letters", "Flute", "Bassoon", "Piano"}},
        {kAssessInstrumentKey, true, {"Flute", "Bassoon", "Piano"}},
        {kSoloInstrumentKey, false, {"Voice", "Flute", "Horn", "Piano"}},
        {kSoloInstrumentKey, true, {"Flute", "Horn", "Piano"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.skipSpecial ? " skipping" : ""));
        TXPInstrumentPopup popup(c.key);
        popup.SkipSpecial = c.skipSpecial;
        ASSERT_TRUE(popup.Fill(dialog, kComboItem, -1));
        EXPECT_EQ(ComboTexts(dialog, kComboItem), c.names);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << "no instrument: the first";
    }
}

TEST_F(PracticeInstruments, SelectingFindsTheItemOfTheIdAndReadsTheIdBack)
{
    TXPInstrumentPopup popup(kAssessInstrumentKey);
    popup.SkipSpecial = true;
    // Passing 71 to Fill preselects Bassoon, so the read-back below needs no SelectInstrument call
    // first.
    ASSERT_TRUE(popup.Fill(dialog, kComboItem, 71));
    int16_t id = 0;
    EXPECT_STREQ(popup.GetSelectedInstrument(id).GetText(), "Bassoon");
    EXPECT_EQ(id, 71);
    // An id without an item moves the selection to item 0 instead of leaving Bassoon selected, so
    // the id read back changes from 71 to 74.
    popup.SelectInstrument(kSpecialPracticeInstrument);
    EXPECT_STREQ(popup.GetSelectedInstrument(id).GetText(), "Flute") << "214 is not listed: the first";
    EXPECT_EQ(id, 74);
    popup.SelectInstrument(58);
    // The skipped list is Flute, Bassoon, Piano, so 58 sits at index 2 counted from zero.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_STREQ(popup.GetInstrumentName(61).GetText(), "Horn") << "names come from any section";
    EXPECT_STREQ(popup.GetInstrumentName(99).GetText(), "");
    // A text no listed section has is no instrument.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The id comes from the text of the selected item, not from its index: Kazoo is at index 0,
    // where Flute was, yet the answer is an empty name and -1.
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("Kazoo"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_STREQ(popup.GetSelectedInstrument(id).GetText(), "");
    EXPECT_EQ(id, -1);
}

TEST_F(PracticeInstruments, WhetherAnInstrumentMayBeUsedDependsOnItsSectionsKeyForTheMode)
{
    struct Case {
        int16_t id;
        bool assess;
        // 74 answers for both modes, 71 for assessed use alone, 61 for solo use alone, and 99
        // belongs to no section.
        bool allowed;
    } cases[] = {{74, true, true}, {74, false, true}, {71, true, true}, {71, false, false},
                 {61, true, false}, {61, false, true}, {99, true, false},
                 // "void" never answers; "abc" reads as 0 and has only "Assess".
                 {0, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsInstrumentAllowed(c.id, c.assess), c.allowed) << c.id << (c.assess ? " assess" : " solo");
    }
}

TEST_F(PracticeInstruments, AMissingFileIsReportedAndOffersNothing)
{
    RemoveInstruments();
    TXPInstrumentPopup popup(kAssessInstrumentKey);
    EXPECT_FALSE(popup.Fill(dialog, kComboItem, 74));
    // The log is counted before the two lookups below, so the single box belongs to the attempt to
    // fill the list.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find(kPracticeInstrumentsFileName), std::string::npos) << box.text;
    EXPECT_FALSE(IsInstrumentAllowed(74, true));
    EXPECT_STREQ(popup.GetInstrumentName(74).GetText(), "");
}

TEST_F(PracticeInstruments, ATrebleAndBassPairUnderABraceIsAGrandStaffPlayedAsThePiano)
{
    // The second argument is the clef: 0 gives a treble staff and 3 a bass staff. The pair alone
    // is not enough, as the checks before the group is added show.
    AddStaff(1, 0);
    AddStaff(2, 3);
    EXPECT_FALSE(IsGrandStaffScore()) << "no group";
    EXPECT_FALSE(IsPracticeEligible(true));
    EXPECT_EQ(IdentifyInstrument(true), -1) << "nothing in the recognition table";
    const int16_t group = AddGroup(1, 2, kGrandStaffBracket);
    EXPECT_TRUE(IsGrandStaffScore());
    EXPECT_TRUE(IsPracticeEligible(true));
    // The two flags differ in meaning. Here false refuses grand staves, whereas for
    // IdentifyInstrument it asks about solo use, so the piano is still found with false below.
    EXPECT_FALSE(IsPracticeEligible(false));
    EXPECT_EQ(IdentifyInstrument(true), kGrandStaffInstrument);
    EXPECT_EQ(IdentifyInstrument(false), kGrandStaffInstrument);

    // Another bracket, or a transposed staff, is no grand staff.
    GroupSpec spec;
    ASSERT_TRUE(spec.Load(group, kScoreIUList));
    spec.bracID = 1;
    ASSERT_TRUE(spec.Save(group, kScoreIUList));
    EXPECT_FALSE(IsGrandStaffScore());
    // The bracket is put back before the staff is transposed, so that the last check can fail for
    // the transposition alone.
    spec.bracID = kGrandStaffBracket;
    ASSERT_TRUE(spec.Save(group, kScoreIUList));
    StaffRecord lower;
    ASSERT_TRUE(lower.Load(2));
    lower.transposition = 2;
    ASSERT_TRUE(lower.Save(2));
    EXPECT_FALSE(IsGrandStaffScore());
}

TEST_F(PracticeInstruments, TheFirstFittingEntryOfTheRecognitionTableDecidesEvenWhenNotAllowed)
{
    // Apart from case, both entry names occur in this staff name, so the order of the table has to
    // settle the choice between horn and flute.
    AddStaff(1, 0, "Flute and Horn");
    TXInstData horn;
    horn.instrument = 61;
    // A program of -1 matches whatever program the staff has, which leaves the clef and the name
    // to decide.
    horn.program = -1;
    horn.name = "horn";
    TXInstData flute = horn;
    flute.instrument = 74;
    flute.name = "flute";
    TXInstData bass = flute;
    bass.clef = 3;
    bass.instrument = 71;
    // A bass-clef entry does not fit a treble staff and is passed over.
    TXInstDataList().Add(bass);
    TXInstDataList().Add(horn);
    TXInstDataList().Add(flute);
    EXPECT_EQ(IdentifyInstrument(false), 61);
    // The search stops at the horn. It does not go on to the flute, although 74 would be allowed
    // for assessed parts.
    EXPECT_EQ(IdentifyInstrument(true), -1) << "the horn decides, and is not for assessed parts";
    // The calls share one list, so emptying it shows that the earlier answer came from the table
    // and leaves no entries behind for other tests.
    TXInstDataList().SetCount(0);
    EXPECT_EQ(IdentifyInstrument(false), -1);
}

TEST(TXInstDataMatching, ProgramsMatchWhenEqualOrEitherIsAnyAndEverythingElseMustBeEqual)
{
    TXInstData a;
    a.program = 5;
    TXInstData b = a;
    EXPECT_TRUE(TXInstDataMatches(a, b));
    b.program = 6;
    EXPECT_FALSE(TXInstDataMatches(a, b));
    b.program = -1;
    EXPECT_TRUE(TXInstDataMatches(a, b));
    for (int field = 0; field < 4; ++field) {
        // Starting from a fresh copy leaves exactly one differing field per pass, so a match here
        // would point to the field that is not compared.
        TXInstData c = a;
        switch (field) {
        case 0: c.transposition = 1; break;
        case 1: c.clef = 1; break;
        case 2: c.transpositionClef = 1; break;
        default: c.notationKind = 2; break;
        }
        EXPECT_FALSE(TXInstDataMatches(a, c)) << field;
    }
}

TEST_F(PracticeInstruments, TheFilterKeepsOneStaffAndGrandStaffPartsAndUnmarksTheOthers)
{
    for (int16_t staff = 1; staff <= 4; ++staff) {
        AddStaff(staff, staff == 3 ? 3 : 0);
    }
    const int16_t flute = MakePart({1}, kPartInPracticeFile);
    const int16_t duo = MakePart({1, 2}, kPartInPracticeFile);
    const int16_t piano = MakePart({2, 3}, kPartInPracticeFile, kGrandStaffBracket);
    // The duo is made current to show that the filter leaves CurrentPartID alone, even when it
    // drops that very part from the list.
    SetCurrentPartID(duo, false);
    // The strict pass runs first. It leaves the piano out of the list, but the piano must still
    // carry its mark when both passes are done.
    for (bool grand : {false, true}) {
        SCOPED_TRACE(grand ? "grand staves allowed" : "one staff only");
        // The list is built anew for each pass because the filter removes entries from the vector
        // it is given.
        std::vector<SCPartDefinition> parts{SCPartDefinition(flute), SCPartDefinition(duo), SCPartDefinition(piano)};
        FilterPracticeParts(grand, parts);
        std::vector<int16_t> kept;
        for (const SCPartDefinition& part : parts) {
            kept.push_back(part.partID);
        }
        EXPECT_EQ(kept, grand ? (std::vector<int16_t>{flute, piano}) : (std::vector<int16_t>{flute}));
        EXPECT_EQ(CurrentPartID, duo) << "the current part is kept";
        // The flute stays in the list without an identified instrument: the shape of the part
        // decides, not whether its instrument is known.
        EXPECT_EQ(SCPartDefinition(flute).practiceInstrument, -1);
        EXPECT_EQ(SCPartDefinition(flute).flags, kPartInPracticeFile);
    }
    EXPECT_EQ(SCPartDefinition(piano).practiceInstrument, kGrandStaffInstrument) << "stored when identified";
    EXPECT_EQ(SCPartDefinition(piano).flags, kPartInPracticeFile);
    EXPECT_EQ(SCPartDefinition(duo).flags, 0) << "unmarked once grand staves were allowed";
    SetCurrentPartID(SCORE_PART_ID, false);
}

TEST_F(PracticeInstruments, ThePracticeTableListsOnlyPracticeablePartsWithTheirInstrumentNames)
{
    for (int16_t staff = 1; staff <= 3; ++staff) {
        AddStaff(staff, staff == 3 ? 3 : 0);
    }
    const int16_t flute = MakePart({1}, kPartInPracticeFile);
    const int16_t duo = MakePart({1, 2}, kPartInPracticeFile);
    const int16_t piano = MakePart({2, 3}, 0, kGrandStaffBracket);
    SCPartDefinition fluteDefinition(flute);
    fluteDefinition.practiceInstrument = 74;
    // The instrument has to be saved before the table is attached, because the rows are built from
    // the stored definitions.
    ASSERT_TRUE(fluteDefinition.Save());
    // Declared before the table that is given its address, so it is destroyed after that table.
    TXPInstrumentPopup instruments(kAssessInstrumentKey);
    SCAssessPartsTable parts;
    parts.Attach(nullptr, dialog, kTableItem, 0);
    parts.AttachInstrumentList(&instruments);
    ASSERT_EQ(parts.GetRowCount(), 3) << "the all-row, the flute and the piano";
    EXPECT_EQ(parts.GetRowPartID(1), flute);
    EXPECT_EQ(parts.GetRowPartID(2), piano);
    Tutorix::CharString shown;
    // A cell is given as row and column. Row 0 is the all-row, so the flute is row 1, and column 2
    // holds the instrument name.
    parts.GetCellText(UDlgCell{1, 2}, shown);
    EXPECT_STREQ(shown.GetText(), "Flute");
    parts.GetCellText(UDlgCell{2, 2}, shown);
    EXPECT_STREQ(shown.GetText(), "Piano") << "the grand staff's identified instrument";
    EXPECT_EQ(SCPartDefinition(duo).flags & kPartInPracticeFile, 0);

    // The user clicks the piano's name.
    const LPARAM at = MAKELPARAM(60, 2 * STV_LISTVIEW_ROW_HEIGHT + 4);
    // The point lies four pixels into row 2, the piano, and the click makes that row the one the
    // selection calls below work on.
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(table, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(parts.GetSelectedInstrument(), kGrandStaffInstrument);
    parts.SetSelectedInstrument(71);
    EXPECT_EQ(SCPartDefinition(piano).practiceInstrument, 71) << "stored at once";
    parts.SetSelectedValueText("Bassoon");
    parts.GetCellText(UDlgCell{2, 2}, shown);
    EXPECT_STREQ(shown.GetText(), "Bassoon");
    parts.SetRowChecked(2, 0, true);
    parts.DeleteAllRows();
    // The piano was made with flags 0, so its mark comes from the tick. Reading it after the rows
    // are gone shows that it is kept in the definition.
    EXPECT_EQ(SCPartDefinition(piano).flags, kPartInPracticeFile);
    EXPECT_EQ(SCPartDefinition(flute).flags, kPartInPracticeFile);
}

}  // namespace practice_instruments_test
