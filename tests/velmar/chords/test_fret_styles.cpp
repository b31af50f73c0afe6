// Fretboard styles: defaults, limits, storage, deletion with the chords
// following, and duplicates removed after a library read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/bounded_copy.h"
#include "win32/winuser.h"

namespace fret_styles_test {

namespace {

// These tests save styles and chords into a new document, delete or merge styles, and check which
// style each chord names afterwards. Tests also queue message-box answers and change the default
// style id, so SetUp clears the answers and the log and sets the default to 1.
class FretStyleDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        SetDefaultFretStyleID(1, false);
    }
    void TearDown() override
    {
        StvClearMessageBoxScript();
        SetDefaultFretStyleID(1, false);
        RecordAccessDocument::TearDown();
    }

    // Styles 1..n, each told apart by its default fret count.
    static void SaveStylesWithFrets(std::initializer_list<uint32_t> frets)
    {
        for (const uint32_t n : frets) {
            // Save(true) gives a new style the next free id, so the ids follow the order of the
            // list only when the document holds no styles yet.
            FretStyle style;
            style.SetDefNumFrets(n);
            ASSERT_TRUE(style.Save(true));
        }
    }
    // A chord on staff 1, measure `measure`, naming the style.
    static void SaveChordWithStyle(int16_t measure, uint16_t styleId)
    {
        ChordAssign chord;
        chord.fbStyleID = styleId;
        ASSERT_TRUE(chord.Save(1, measure, 0));
    }
    // Reads the chord back from the document, so the result shows what a deletion stored. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    static uint16_t StyleOfChord(int16_t measure)
    {
        ChordAssign chord;
        EXPECT_TRUE(chord.Load(1, measure, 0));
        return chord.fbStyleID;
    }
};

TEST(FretStyleFields, DefaultsDescribeTheStandardGrid)
{
    const FretStyle style;
    EXPECT_EQ(style.rec.showLastFret, 1);
    EXPECT_EQ(style.rec.defNumFrets, 4);
    EXPECT_EQ(style.rec.stringGap.Get(), 900);
    EXPECT_EQ(style.rec.fretGap.Get(), 1404);
    EXPECT_EQ(style.rec.stringWidth.Get(), 125);
    EXPECT_EQ(style.rec.fretWidth.Get(), 134);
    EXPECT_EQ(style.rec.nutWidth.Get(), 376);
    EXPECT_EQ(style.rec.vertTextOff.Get(), 320);
    EXPECT_EQ(style.rec.horzTextOff.Get(), 192);
    EXPECT_EQ(style.rec.vertFingNumOff.Get(), 80);
    EXPECT_EQ(style.GetFretNumFont().size, 9);
    EXPECT_EQ(style.GetFingNumFont().size, 5);
    EXPECT_EQ(style.id, 0);
    EXPECT_EQ(style.incidences, 13);
}

// The two halves of 0x00012345 differ, so exchanged words would show: word 27 holds the high half
// and word 28 the low one. The -2 checks that the sign survives the split into two words.
TEST(FretStyleFields, DistancesAreStoredHighWordFirst)
{
    FretStyle style;
    style.rec.whiteout.Set(0x00012345);
    uint16_t words[42];
    std::memcpy(words, &style.rec, sizeof words);
    EXPECT_EQ(words[27], 0x0001);
    EXPECT_EQ(words[28], 0x2345);
    style.rec.horzHandleOff.Set(-2);
    EXPECT_EQ(style.rec.horzHandleOff.Get(), -2);
}

// Setters limit what they are given: 70 frets become 63, and the 30-character text is cut to 23,
// which fills a 24-byte buffer with its terminator. GetName does not cut: "Jazz" does not fit in
// three bytes, so the buffer stays as it was and the overflow flag is raised.
TEST(FretStyleFields, LimitsAndTextsAreKept)
{
    FretStyle style;
    style.SetDefNumFrets(70);
    EXPECT_EQ(style.rec.defNumFrets, 63);
    style.SetDefNumFrets(5);
    EXPECT_EQ(style.rec.defNumFrets, 5);

    style.SetName("Jazz");
    style.SetFretNumText("A fret-number text of 30 chars");
    EXPECT_STREQ(style.rec.fretNumText, "A fret-number text of 3");
    EXPECT_STREQ(style.rec.name, "Jazz");

    ClearStringOverflowReported();
    char small[3] = "xy";
    EXPECT_FALSE(style.GetName(small, sizeof small));
    EXPECT_STREQ(small, "xy");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
    char wide[24] = {};
    EXPECT_TRUE(style.GetFretNumText(wide, sizeof wide));
    EXPECT_STREQ(wide, "A fret-number text of 3");
}

// The reserved words and the id take no part in a comparison. Assignment leaves the target's own
// in place, so the 3 stays, while copy construction starts the reserved words at zero.
TEST(FretStyleFields, ReservedWordsAndIdDoNotCount)
{
    FretStyle a;
    FretStyle b;
    b.rec.reserved[1] = 5;
    b.id = 4;
    EXPECT_TRUE(a == b);
    b.rec.nutWidth.Set(1);
    EXPECT_FALSE(a == b);

    FretStyle target;
    target.rec.reserved[0] = 3;
    target = b;
    EXPECT_EQ(target.rec.reserved[0], 3);
    EXPECT_EQ(target.id, 0);
    const FretStyle copied(b);
    EXPECT_EQ(copied.rec.reserved[1], 0);
}

TEST_F(FretStyleDocument, ASavedStyleLoadsBackEqual)
{
    FretStyle style;
    // The style has no stored record yet, so a save that may not create one fails. The later
    // Save(true) takes id 1.
    EXPECT_FALSE(style.Save(false));
    style.SetName("Saved");
    style.rec.rotate = 1;
    style.SetFingNumFont(FONTSPEC{3, 7, 2});
    ASSERT_TRUE(style.Save(true));
    EXPECT_EQ(style.id, 1);
    EXPECT_EQ(CountOtherIncidents(kFretStyleTag, 1), 13);
    EXPECT_TRUE(FretStyleExists(1));
    const FretStyle loaded(1);
    EXPECT_TRUE(loaded == style);
    EXPECT_EQ(loaded.id, 1);
    EXPECT_EQ(NewFretStyleID(), 2);

    // A failed load still changes the object: it falls back to the defaults, losing the name set
    // before, and takes the id that was asked for.
    FretStyle missing;
    missing.SetName("Changed");
    EXPECT_FALSE(missing.Load(7));
    EXPECT_TRUE(missing == FretStyle());
    EXPECT_EQ(missing.id, 7);

    // The walk starts at 0 and moves to the next stored style on each success. With one style it
    // finds 1 and then ends.
    uint16_t walk = 0;
    ASSERT_TRUE(FindFretStyle(walk));
    EXPECT_EQ(walk, 1);
    EXPECT_FALSE(FindFretStyle(walk));
}

// The second argument is the style given to chords that named the deleted one. Deleting 2 with
// replacement 1 sends the chord on 2 to 1. The chord on 3 becomes 2, following its style, which is
// recognised by its 7 frets.
TEST_F(FretStyleDocument, DeletingAStyleMovesTheLaterOnesAndTheirChordsDown)
{
    SaveStylesWithFrets({5, 6, 7});
    SaveChordWithStyle(1, 1);
    SaveChordWithStyle(2, 2);
    SaveChordWithStyle(3, 3);
    EXPECT_FALSE(DeleteFretStyle(9, 1, false));
    ASSERT_TRUE(DeleteFretStyle(2, 1, false));
    EXPECT_TRUE(FretStyleExists(1));
    EXPECT_TRUE(FretStyleExists(2));
    EXPECT_FALSE(FretStyleExists(3));
    EXPECT_EQ(FretStyle(2).rec.defNumFrets, 7);
    EXPECT_EQ(StyleOfChord(1), 1);
    EXPECT_EQ(StyleOfChord(2), 1);
    EXPECT_EQ(StyleOfChord(3), 2);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

// The same deletion is tried twice. After No, the style and the chord naming it are unchanged, so
// the second attempt meets the same question, and Yes carries it out.
TEST_F(FretStyleDocument, AskingBeforeDeletingAUsedStyleCanKeepIt)
{
    SaveStylesWithFrets({5, 6});
    SaveChordWithStyle(1, 2);
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(DeleteFretStyle(2, 1, true));
    EXPECT_TRUE(FretStyleExists(2));
    EXPECT_EQ(StyleOfChord(1), 2);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // The mask keeps the button and icon bits of the box type and ignores any flags above them.
    EXPECT_EQ(box.type & 0xFFu, UINT(MB_YESNO | MB_ICONEXCLAMATION));

    StvPushMessageBoxAnswer(IDYES);
    EXPECT_TRUE(DeleteFretStyle(2, 1, true));
    EXPECT_EQ(StyleOfChord(1), 1);
    // The log is not cleared between the two attempts, so it counts both questions.
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
}

// Asking is switched on, but the only chord names style 1, so style 2 goes without a message box
// and no answer is queued.
TEST_F(FretStyleDocument, AStyleNoChordUsesGoesWithoutAQuestion)
{
    SaveStylesWithFrets({5, 6});
    SaveChordWithStyle(1, 1);
    EXPECT_TRUE(DeleteFretStyle(2, 1, true));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(StyleOfChord(1), 1);
}

// Style 3 equals style 1, so it is removed and its chord goes to 1. Style 2 differs from both and
// keeps its id and its chord.
TEST_F(FretStyleDocument, DuplicateStylesAddedByAReadAreMerged)
{
    SaveStylesWithFrets({5, 6, 5});
    SaveChordWithStyle(1, 3);
    SaveChordWithStyle(2, 2);
    RemoveDuplicateFretStyles(1);
    EXPECT_TRUE(FretStyleExists(2));
    EXPECT_FALSE(FretStyleExists(3));
    EXPECT_EQ(FretStyle(2).rec.defNumFrets, 6);
    EXPECT_EQ(StyleOfChord(1), 1);
    EXPECT_EQ(StyleOfChord(2), 2);
}

// Styles 1 and 2 are equal, so 2 is merged into 1 and 3 moves down to 2. A default of 2 must
// follow its equal to 1, a default of 3 must follow its own style to 2, and a default of 1 is
// unaffected.
TEST_F(FretStyleDocument, RemovingDuplicatesRepairsTheDefaultStyle)
{
    const struct {
        uint16_t defaultBefore;
        uint16_t defaultAfter;
    } rows[] = {{2, 1}, {3, 2}, {1, 1}};
    for (const auto& row : rows) {
        // Only the document is renewed for each row, by calling the base class directly. The
        // default style id needs no reset, as it is set again below.
        RecordAccessDocument::TearDown();
        RecordAccessDocument::SetUp();
        // Styles 1 and 2 equal; style 3 differs.
        SaveStylesWithFrets({5, 5, 6});
        SetDefaultFretStyleID(row.defaultBefore, false);
        RemoveDuplicateFretStyles(2);
        EXPECT_FALSE(FretStyleExists(3));
        EXPECT_EQ(GetDefaultFretStyleID(), row.defaultAfter) << row.defaultBefore;
    }
}

// The argument is the first id that may be removed. Style 2 equals style 1 but lies below 3, so it
// stays, and style 3 has no equal. Styles present before a library read are thus kept even if they
// repeat each other.
TEST_F(FretStyleDocument, OnlyStylesFromTheGivenIdAreExamined)
{
    SaveStylesWithFrets({5, 5, 6});
    RemoveDuplicateFretStyles(3);
    EXPECT_TRUE(FretStyleExists(3));
    EXPECT_EQ(FretStyle(2).rec.defNumFrets, 5);
}

}  // namespace

}  // namespace fret_styles_test
