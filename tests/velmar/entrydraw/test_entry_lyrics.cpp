// Lyrics on entries: where a syllable goes in its entry's block, how hyphens
// fill a gap (and that every gap ends), the verse numbers a syllable brings,
// the baseline sums, and syllables drawn from the document's lyric texts.
#include <gtest/gtest.h>

#include "velmar/reports/entry_report.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_text.h"

namespace entry_lyrics_test {

// The one font number shared by the drawing surface's constructor and the DefaultFonts[9] record
// that SetUp installs.
constexpr int16_t kLyricTestFont = 7;

// Runs LayOutHyphenRun on a buffer of kMaxHyphensInRun slots and cuts the vector to the returned
// count, so a test sees just the positions that were filled in. Each position is the left edge of
// a hyphen h wide. noNext says that no further syllable follows the gap.
std::vector<int32_t> LyricHyphens(int32_t start, int32_t end, int32_t h, int32_t maxGap, bool noNext = false)
{
    std::vector<int32_t> positions(static_cast<size_t>(kMaxHyphensInRun), 0);
    const int32_t n = LayOutHyphenRun(start, end, h, noNext, false, maxGap, positions.data(), kMaxHyphensInRun);
    // The count is cast to an unsigned size, so this relies on the layout returning a number from
    // 0 to kMaxHyphensInRun.
    positions.resize(size_t(n));
    return positions;
}

// Sets the four fields the tests vary; the others keep what default initialization of LyricAssign
// gives them. Syllable numbers count from 1.
LyricAssign LyricOf(int16_t text, int16_t syllable, int16_t vertOff = 0, int16_t flags = 0)
{
    LyricAssign assign;
    assign.rawTextNum = text;
    assign.syll = syllable;
    assign.vertOff = vertOff;
    assign.lyrFlags = flags;
    return assign;
}

// Adds one assignment to the entry. An assignment takes up two incidences, so the second one
// stored on the same entry starts at incidence 2, which is the number TwoVersesShareOneBlockWidth
// expects in its bounds. A failed ASSERT here leaves this helper but not the calling test.
void StoreLyric(uint16_t kind, int32_t entry, const LyricAssign& assign)
{
    ASSERT_GE(CreateEntryDetailRecords(kind, entry, 2, &assign), 0);
}

#pragma pack(push, 2)
// Written to the store through a bare pointer, with no size passed, so the layout has to be exact:
// offset at byte 0, lyricNumber at 4, words at 6, 10 bytes in all. Without the 2-byte packing, the
// alignment of the int32_t would pad the struct to 12.
struct LyricTestBaseline {
    int32_t offset;
    int16_t lyricNumber;
    int16_t words[2];
};
#pragma pack(pop)

// The keys choose the level of the baseline: system 0 with a staff is a per-staff record, system 0
// with staff 0 is the document's. The incident lets several verses share one tag and staff, each
// record carrying its own number.
void StoreBaseline(uint16_t tag, uint16_t system, uint16_t staff, int16_t incident, int32_t offset, int16_t number)
{
    const LyricTestBaseline record{offset, number, {0, 0}};
    ASSERT_TRUE(SaveDetailRecord(tag, system, staff, incident, &record));
}

class EntryLyricsDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        // The attachment options outlive a test, and the hyphen and verse number tests write to
        // them through GetEntryAttachmentOptions. They are reset on both sides, so no test depends
        // on the one before it.
        ResetEntryAttachmentOptions();
    }
    void TearDown() override
    {
        ResetEntryAttachmentOptions();
        records_fixture::HookedDocumentTest::TearDown();
    }
};

// Puts a 600 by 200 drawing surface on top of the document fixture, along with the lyric font and
// two measures to draw in.
class EntryLyricsDrawing : public records_fixture::DrawingTest<EntryLyricsDocument> {
protected:
    EntryLyricsDrawing() : DrawingTest(600, 200, kLyricTestFont) {}
    void SetUp() override
    {
        // SetUp stops here if the base setup fails fatally, since the measures below need an open
        // document.
        ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
        // DefaultFonts is a global table, so the old record is kept before it is overwritten and
        // TearDown puts it back.
        keptFont = DefaultFonts[9];
        DefaultFonts[9] = FONTSPEC{kLyricTestFont, 12, 0};
        // Measures 1 and 2 now exist, which matches FirstMeasure: its endMeasure of 3 is one past
        // the last.
        records_fixture::AddMeasures(2);
    }
    void TearDown() override
    {
        DefaultFonts[9] = keptFont;
        DrawingTest::TearDown();
    }
    // A lyric entry at x 100 with the lyric base at -100, alone in measure 1.
    static TENTRY LyricEntry(int32_t entryNumber)
    {
        // Tests that need a second entry take another copy from here and move its xPos; fields not
        // set here keep their defaults.
        TENTRY entry;
        entry.flags = 0x80000000u | 0x40000000u | 0x00100000u;
        entry.entryNumber = entryNumber;
        entry.xPos = 100;
        entry.lyricBaseY = -100;
        return entry;
    }
    static ViewPosition FirstMeasure()
    {
        ViewPosition position;
        position.staffId = 1;
        position.measure = 1;
        position.firstMeasure = 1;
        position.endMeasure = 3;
        return position;
    }

    FONTSPEC keptFont{};
};

}  // namespace entry_lyrics_test

using namespace entry_lyrics_test;

// Placement has two steps: the block is aligned to the notehead, then the syllable is justified
// inside the block. For {0, 0} the block starts at 106 - 40/2 = 86 and the syllable at 86 + (40 -
// 20)/2 = 96. For {3, 3} the block starts at 112 - 40 = 72 and the syllable at 72 + 20 = 92. {2,
// 3} mixes the two: the block runs from 100 to 140, so a syllable at its right starts at 120.
TEST(EntryLyricPlacement, TheBlockAlignsAtTheNoteheadAndTheSyllableJustifiesInIt)
{
    struct Case {
        int16_t alignment;
        int16_t justification;
        int32_t x;
    };
    // Notehead from 100 to 112 (centre 106), block 40 wide, syllable 20.
    const Case cases[] = {
        {0, 0, 96},   // block centred at 86, syllable centred in it
        {2, 2, 100},  // block from the notehead's left edge, syllable at its left
        {3, 3, 92},   // block ending at the notehead's right edge, syllable at its right
        {2, 3, 120},
        {1, 1, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LyricSyllableLeft(c.alignment, c.justification, 106, 100, 112, 40, 20, 0), c.x)
            << c.alignment << " " << c.justification;
    EXPECT_EQ(LyricSyllableLeft(0, 0, 106, 100, 112, 40, 20, 3), 93);  // less the leading offset
}

TEST(EntryLyricHyphens, HyphensSpreadSoThatNoneIsFurtherThanTheGapLimit)
{
    // A hyphen 10 wide leaves 90 of the 100 units free, 45 on each side, which is also under the
    // limit of 144.
    const std::vector<int32_t> one = LyricHyphens(0, 100, 10, 144);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 45);  // centred in the gap

    // Seven hyphens take 70 of the 1000 units. The remaining 930 make eight spaces of about 116 if
    // spread evenly, under the limit of 144.
    const std::vector<int32_t> many = LyricHyphens(0, 1000, 10, 144);
    ASSERT_EQ(many.size(), 7u);
    // Positions are left edges, so the hyphen's width of 10 comes off each difference to leave the
    // clear space between neighbours.
    for (size_t i = 1; i < many.size(); ++i)
        EXPECT_LE(many[i] - many[i - 1] - 10, 144);
    EXPECT_GT(many.front(), 0);
    EXPECT_LT(many.back() + 10, 1000);
}

TEST(EntryLyricHyphens, EveryGapEndsWhateverTheLimit)
{
    // A limit of 0 or below with a zero-width hyphen used to never end.
    for (int32_t limit : {0, -5, -2147483647}) {
        // A zero-width hyphen adds nothing to the position by itself, so with a limit that is not
        // positive the loop needs another way to end. The result must still hold at least one
        // hyphen and must fit the buffer.
        const std::vector<int32_t> hyphens = LyricHyphens(0, 100, 0, limit);
        EXPECT_GE(hyphens.size(), 1u) << limit;
        EXPECT_LE(hyphens.size(), size_t(kMaxHyphensInRun)) << limit;
    }
    // A gap of 1000000 with at most 1 unit between hyphens asks for far more than the buffer
    // holds, so the count stops exactly at kMaxHyphensInRun.
    EXPECT_EQ(LyricHyphens(0, 1000000, 0, 1).size(), size_t(kMaxHyphensInRun));
}

TEST(EntryLyricHyphens, AHyphenThatDoesNotFitGoesToTheStartOnlyWithoutANextSyllable)
{
    // The gap has no width and the hyphen is 10 wide. With a next syllable the hyphen is dropped,
    // as it would run into that syllable.
    EXPECT_TRUE(LyricHyphens(0, 0, 10, 144).empty());
    const std::vector<int32_t> atStart = LyricHyphens(0, 0, 10, 144, true);
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0], 0);
}

TEST(EntryLyricText, ThePlaceholderIsTheFirstLoneHash)
{
    // The buffer must be writable, because the search edits the text in place: the pair "##"
    // becomes one literal '#', and the length drops from 6 to 5. The lone '#' is then the fourth
    // character of "a#b#c", which gives 4, and 0 stands for no placeholder.
    char text[16] = "a##b#c";
    int32_t length = 6;
    EXPECT_EQ(FindNumberPlaceholder(text, &length, kCurrentFontNumber), 4);
    EXPECT_STREQ(text, "a#b#c");
    EXPECT_EQ(length, 5);
    char none[8] = "abc";
    length = 3;
    EXPECT_EQ(FindNumberPlaceholder(none, &length, kCurrentFontNumber), 0);
    // The lowest int16_t is the edge case, since its positive counterpart does not fit the type.
    // Its six characters and the terminator take 7 of the 8 bytes.
    char digits[8];
    EXPECT_EQ(FormatShort(int16_t(-32768), digits), 6);
    EXPECT_STREQ(digits, "-32768");
}

TEST(EntryLyricText, TheVerseNumberFillsThePattern)
{
    // The label's pattern comes from the resource library, so it has to be loaded before
    // FormatVerseNumber runs.
    ASSERT_TRUE(LoadResourceLibrary());
    char label[32];
    const int32_t n = FormatVerseNumber(12, label, int32_t(sizeof(label)));
    ASSERT_GT(n, 0);
    // Position 0 means that the number leads the label. What follows it is left to the pattern,
    // apart from the '#', which must have been replaced.
    EXPECT_EQ(std::string(label).find("12"), 0u);
    EXPECT_EQ(std::string(label).find('#'), std::string::npos);
    FreeResourceLibrary();
}

TEST(EntryLyricText, HyphenTestLooksPastSpaces)
{
    EXPECT_TRUE(IsHyphenNext("  - lo"));
    EXPECT_TRUE(IsHyphenNext("-lo"));
    EXPECT_FALSE(IsHyphenNext(" lo"));
    EXPECT_FALSE(IsHyphenNext(""));
    // Both the spaces and the run of hyphens are skipped, and the syllable ends at the next space.
    EXPECT_EQ(NextSyllableOf(" -- lo world"), "lo");
}

TEST(EntryLyricExtent, HalfHeightExtentOfARectangle)
{
    ERECT out;
    // The rectangle is given as left, top, right, bottom. Its width is 50 - 10 = 40 and its height
    // 80 - 20 = 60, so the result holds 40, then half the height as 30 on either side of a right
    // value of 0.
    RectToHalfHeightExtent(&out, ERECT{10, 20, 50, 80});
    EXPECT_EQ(out, (ERECT{40, 30, 0, 30}));
}

TEST_F(EntryLyricsDocument, BaselineSumsAddTheStoredLevels)
{
    // Only a per-staff record: the fallback plus its offset.
    StoreBaseline(1010, 0, 2, 0, -30, 0);
    EXPECT_EQ(GetBaselineTotal(-100, 3, 2, 1010), -130);
    // The document record replaces the fallback; the system level adds.
    StoreBaseline(1010, 0, 0, 0, -50, 0);
    // The system level is stored under the tag plus 81 and keyed by system 3 and staff 2. The
    // per-staff record from above still counts, so the sum is -50 - 30 - 4 = -84.
    StoreBaseline(1010 + 81, 3, 2, 0, -4, 0);
    EXPECT_EQ(GetBaselineTotal(-100, 3, 2, 1010), -84);
    EXPECT_EQ(GetBaselineTotal(-100, 0, 0, 0), -100);  // no tag: the fallback
}

TEST_F(EntryLyricsDocument, EachVerseTakesTheBaselineOfItsNumber)
{
    const uint16_t tag = GetLyricBaselineTag(kLyricAssignVerseTag);
    // The last argument is the verse number that the lookup matches; the incidents 0 and 1 merely
    // keep the two records apart. Verse 3 has no record, so its total below is the fallback of 0.
    StoreBaseline(tag, 0, 1, 0, -20, 1);
    StoreBaseline(tag, 0, 1, 1, -44, 2);
    EXPECT_EQ(GetVerseBaselineTotal(0, 0, 1, kLyricAssignVerseTag, 1), -20);
    EXPECT_EQ(GetVerseBaselineTotal(0, 0, 1, kLyricAssignVerseTag, 2), -44);
    EXPECT_EQ(GetVerseBaselineTotal(0, 0, 1, kLyricAssignVerseTag, 3), 0);
}

TEST_F(EntryLyricsDocument, ModeOneNumbersEveryVerseAtTheFirstSyllableOfVerseOne)
{
    const uint16_t tag = GetLyricBaselineTag(kLyricAssignVerseTag);
    // Only verse 2 has a stored baseline, so the three expected heights come from different
    // sources: verse 1 uses the y passed in, verse 2 is -100 - 24 = -124, and verse 3 is -100 - 8
    // = -108.
    StoreBaseline(tag, 0, 1, 0, -24, 2);
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    StoreLyric(kLyricAssignVerseTag, 6, LyricOf(2, 1));
    StoreLyric(kLyricAssignVerseTag, 6, LyricOf(3, 1, -8));
    STVLIST<VerseNumber> list;
    // Carries over between calls. Here it lets the second call see that the numbers for this kind
    // have already been collected, so it must be the same object in both.
    VerseNumberState state;
    // Fixes the answer to whether a syllable is its text's first, so no lyric text has to be
    // stored.
    const auto alwaysFirst = [](int16_t) { return true; };
    CollectVerseNumbers(list, state, kLyricAssignVerseTag, LyricOf(1, 1), -100, true, 1, alwaysFirst, -100, 0, 1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].textNumber, 1);
    EXPECT_EQ(list[0].y, -100);
    EXPECT_EQ(list[1].textNumber, 2);
    EXPECT_EQ(list[1].y, -124);  // on its own baseline
    EXPECT_EQ(list[2].textNumber, 3);
    EXPECT_EQ(list[2].y, -108);  // with that assignment's offset
    // Later first syllables of the kind add no further numbers.
    CollectVerseNumbers(list, state, kLyricAssignVerseTag, LyricOf(2, 1), -100, true, 1, alwaysFirst, -100, 0, 1);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(EntryLyricsDocument, VerseNumbersByModeAndByForce)
{
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    StoreLyric(kLyricAssignVerseTag, 6, LyricOf(2, 1));
    const auto first = [](int16_t) { return true; };
    const auto notFirst = [](int16_t) { return false; };
    struct Case {
        bool show;
        int16_t mode;
        bool isFirst;
        int16_t flags;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 0, true, 0, 1},                // its own number only
        {true, 0, false, 0, 0},               // not the text's first syllable
        {false, 0, true, 0, 0},               // numbers not shown for the kind
        {false, 0, false, int16_t(0x8000), 1},  // forced: anywhere
        {true, 2, true, 0, 1},
    };
    for (const Case& c : cases) {
        STVLIST<VerseNumber> list;
        // The list and state are new for each case; numbers recorded by one case would otherwise
        // suppress those of the next.
        VerseNumberState state;
        // The assignment names syllable 3, so being first comes from the query alone and not from
        // the syllable number. The two lambdas have different types, which is why both branches of
        // the conditional are converted to FirstSyllableQuery.
        CollectVerseNumbers(list, state, kLyricAssignVerseTag, LyricOf(2, 3, 0, c.flags), -60, c.show, c.mode,
                            c.isFirst ? FirstSyllableQuery(first) : FirstSyllableQuery(notFirst), -100, 0, 1);
        EXPECT_EQ(list.GetCount(), c.expected) << c.show << " " << c.mode << " " << c.isFirst;
        if (list.GetCount() == 1) {
            EXPECT_EQ(list[0].textNumber, 2);
            EXPECT_EQ(list[0].y, -60);
        }
    }
}

TEST_F(EntryLyricsDocument, TheLockedTextStandsAtItsSyllable)
{
    // Three syllables: "Hel", "lo" and "world". The font command between the last two is not
    // counted as one, which is why asking for syllable 4 fails below.
    ASSERT_TRUE(SaveText(2001, 1, "Hel-lo ^font(Times,12)world"));
    LockedLyricText text;
    ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, 2));
    EXPECT_EQ(text.Syllable(), "lo");
    EXPECT_FALSE(IsHyphenNext(text.After()));
    // The same object is locked again, now at "Hel"; the text after it starts with the hyphen,
    // whereas after "lo" comes a space and a command.
    ASSERT_TRUE(LockRawText(&text, kLyricAssignVerseTag, 1, 1));
    EXPECT_TRUE(IsHyphenNext(text.After()));
    EXPECT_FALSE(LockRawText(&text, kLyricAssignVerseTag, 1, 4));
    EXPECT_FALSE(LockRawText(&text, kLyricAssignChorusTag, 1, 1));  // another kind's text
}

TEST_F(EntryLyricsDrawing, TwoVersesShareOneBlockWidth)
{
    ASSERT_TRUE(SaveText(2001, 1, "i"));
    ASSERT_TRUE(SaveText(2001, 2, "wwwwwwww"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    // The offset of -30 puts verse 2 below verse 1, because y values grow upwards.
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(2, 1, -30));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    STVLIST<LYRICBOUNDRECT> bounds;
    STVLIST<ERECT> rects;
    DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, &rects, &bounds, nullptr);
    ASSERT_EQ(bounds.GetCount(), 2);
    ASSERT_EQ(rects.GetCount(), 2);
    // Bounds are in 64ths of the unit used for xPos, so the tolerance of 3.0 * 64 on the two
    // centres allows three whole units.
    const ERECT narrow = bounds[0].rect;
    const ERECT wide = bounds[1].rect;
    EXPECT_LT(narrow.right - narrow.left, wide.right - wide.left);
    // The short syllable is centred in the block the long one fills.
    EXPECT_NEAR(double(narrow.left + narrow.right) / 2.0, double(wide.left + wide.right) / 2.0, 3.0 * 64);
    EXPECT_EQ(bounds[0].number, 0);  // the first incidence of each assignment
    EXPECT_EQ(bounds[1].number, 2);
    EXPECT_EQ(bounds[0].movable, 1);  // alignment and justification from the defaults
    EXPECT_GT(narrow.top, wide.top);  // verse 2 lies 30 lower
}

TEST_F(EntryLyricsDrawing, DrawnSyllablesLeaveTheirReportsOnTheTrackerList)
{
    ASSERT_TRUE(SaveText(2001, 1, "la"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    // Must outlive its time as the current tracker list; the list is unset again before this local
    // goes out of scope.
    IMTREPORTLIST trackers;
    SetCurrentTrackerList(&trackers);
    // The 0x200 bit is needed for reports to be stored. It is added to the flags already set, and
    // SetDrawFlags hands back the old value for restoring afterwards.
    const uint16_t keptFlags = SetDrawFlags(uint16_t(GetDrawFlags() | 0x200));
    STVLIST<ERECT> rects;
    DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, &rects, nullptr, nullptr);
    SetDrawFlags(keptFlags);
    SetCurrentTrackerList(nullptr);

    // The lookup uses staff, measure, entry, text number and kind. The same key with text number 2
    // must find nothing, so the report is matched by verse and not just by entry.
    const Lyric_Object* report = trackers.FindLyricReport(1, 1, 5, 1, kLyricAssignVerseTag);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(rects.GetCount(), 1);
    EXPECT_EQ(report->GetRectCopy(), rects[0]);
    EXPECT_EQ(trackers.FindLyricReport(1, 1, 5, 2, kLyricAssignVerseTag), nullptr);
}

TEST_F(EntryLyricsDrawing, ASyllableReportKeepsWhereTheSyllableLiesAndAtWhichScales)
{
    ASSERT_TRUE(SaveText(2001, 1, "la"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    ENTREPORT entry;
    STVLIST<ERECT> rects;
    // Passing an entry report collects the syllables in its note table directly, without a current
    // tracker list.
    DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, &rects, nullptr, &entry);
    ASSERT_EQ(entry.noteTable.lyrics.size(), 1u);
    ASSERT_EQ(rects.GetCount(), 1);
    const Lyric_Object& syllable = entry.noteTable.lyrics[0];
    EXPECT_EQ(syllable.syllableLeft, rects[0].left);
    // baselineY is in whole units and syllableBaseline in 64ths. The same factor appears below,
    // where syllableRight is scaled before it is compared with syllableLeft.
    EXPECT_EQ(syllable.syllableBaseline, int32_t(syllable.baselineY) * 64);
    EXPECT_FLOAT_EQ(syllable.drawnY, syllable.baselineY);
    EXPECT_FLOAT_EQ(syllable.drawnX[1], syllable.syllableRight);
    EXPECT_LT(syllable.drawnX[0], syllable.drawnX[1]);
    EXPECT_GT(syllable.syllableRight * 64.0f, float(syllable.syllableLeft));
    EXPECT_FLOAT_EQ(syllable.scales.horizontal, GlobalGState.horizontalScale);
    EXPECT_FLOAT_EQ(syllable.scales.font, GlobalGState.fontScaling);
}

TEST_F(EntryLyricsDrawing, ASyllableWhoseTextIsMissingIsSkipped)
{
    ASSERT_TRUE(SaveText(2001, 1, "la"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    // No text 9 is stored, so this assignment has nothing to draw. It must be passed over without
    // losing the valid one before it.
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(9, 1));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    STVLIST<LYRICBOUNDRECT> bounds;
    DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, nullptr, &bounds, nullptr);
    EXPECT_EQ(bounds.GetCount(), 1);
}

TEST_F(EntryLyricsDrawing, HyphensRunToTheNextSyllableWhenTheyAreNotSmartShapes)
{
    ASSERT_TRUE(SaveText(2001, 1, "Hel-lo"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    StoreLyric(kLyricAssignVerseTag, 6, LyricOf(1, 2));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    TENTRY second = LyricEntry(6);
    second.xPos = 400;
    frame.AppendEntryCopy(second);
    // With smart hyphens off, the lyric drawing lays out the hyphens itself. A gap limit of 50
    // makes several of them span the distance from about 100 to 400.
    GetEntryAttachmentOptions().smartHyphens = false;
    GetEntryAttachmentOptions().maxHyphenGap = 50;
    STVLIST<LYRICBOUNDRECT> bounds;
    DrawBounds all;
    // Collects the extent of all that is drawn until EndDrawBounds, so it takes in the hyphens,
    // while the syllable bounds cover just the first syllable.
    all.Begin(0);
    DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, nullptr, &bounds, nullptr);
    EndDrawBounds(all, false);
    ASSERT_EQ(bounds.GetCount(), 1);
    // The hyphens reach towards the next syllable at 400: well past the first.
    EXPECT_GT(all.GetRect().right, bounds[0].rect.right + 200 * 64);
    EXPECT_LT(all.GetRect().right, 400 * 64);
}

TEST_F(EntryLyricsDrawing, VerseNumbersEndAtTheLeftmostSyllable)
{
    ASSERT_TRUE(LoadResourceLibrary());
    ASSERT_TRUE(SaveText(2001, 1, "la"));
    ASSERT_TRUE(SaveText(2001, 2, "lo"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    // Entry 6 is not in the frame, so its syllable is not drawn, yet mode 1 still collects the
    // number of verse 2 from its assignment, including the offset of -30.
    StoreLyric(kLyricAssignVerseTag, 6, LyricOf(2, 1, -30));
    GetEntryAttachmentOptions().showVerseNumbers = true;
    GetEntryAttachmentOptions().verseNumberMode = 1;
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    STVLIST<LYRICBOUNDRECT> bounds;
    {
        // The recording gets its own scope, as the collected string pointers refer to records in
        // its list and must not be used after it ends.
        RecordedDrawing recorded;
        DrawEntryLyrics(frame, FirstMeasure(), *frame.GetEntry(0), 0, 100, false, nullptr, &bounds, nullptr);
        std::vector<const DLDATA_DRAWSTRING*> strings;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLDrawString)
                strings.push_back(static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i)));
        ASSERT_EQ(strings.size(), 3u);  // the syllable, then both verses' numbers
        const auto textOf = [](const DLDATA_DRAWSTRING* s) {
            // Built from the item count, so the recorded text needs no terminator.
            return std::string(s->text.GetItems(), size_t(s->text.GetCount()));
        };
        EXPECT_EQ(textOf(strings[0]), "la");
        EXPECT_EQ(textOf(strings[1]).find('1'), 0u);
        EXPECT_EQ(textOf(strings[2]).find('2'), 0u);
        EXPECT_LT(strings[1]->x, strings[0]->x);
        EXPECT_FLOAT_EQ(strings[1]->y, strings[0]->y);
        EXPECT_FLOAT_EQ(strings[2]->y, strings[0]->y - 30.0f);  // verse 2's own line
    }
    FreeResourceLibrary();
}

TEST_F(EntryLyricsDrawing, LyricsHiddenOnTheEntryOrStaffAreNotDrawn)
{
    ASSERT_TRUE(SaveText(2001, 1, "la"));
    StoreLyric(kLyricAssignVerseTag, 5, LyricOf(1, 1));
    TGRAF frame;
    frame.AppendEntryCopy(LyricEntry(5));
    // A reference into the frame, so the flags set for each case are the ones the drawing reads.
    TENTRY& entry = *frame.GetEntry(0);
    struct Case {
        uint16_t layoutFlags;
        uint32_t staffFlags;
        int32_t drawn;
    };
    // Both bits are required: 0x0004 in the entry's layout flags and 0x1000 in its staff flags.
    // Clearing either one hides the lyrics.
    for (const Case& c : {Case{0x0004, 0x1000, 1}, Case{0x0000, 0x1000, 0}, Case{0x0004, 0x0000, 0}}) {
        entry.layoutFlags = c.layoutFlags;
        entry.staffFlags = c.staffFlags;
        STVLIST<LYRICBOUNDRECT> bounds;
        DrawEntryLyricsIfShown(frame, FirstMeasure(), entry, 0, false, nullptr, &bounds, nullptr);
        EXPECT_EQ(bounds.GetCount(), c.drawn) << c.layoutFlags << " " << c.staffFlags;
    }
}
