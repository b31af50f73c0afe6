// Lyric assignments: two incidences each, deletion renumbering the rest,
// part-aware saves that keep a part's offsets its own, the walks through the
// document, the per-entry lyric information, the alignment table, the active
// lyric and the default baselines.
#include <gtest/gtest.h>

#include <vector>

#include "../db/undo_edit_document.h"
#include "../records/records_fixture.h"
#include "velmar/options/default_font_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/text/lyric_assign.h"

namespace lyric_assignments_test {

// Above 16 bits (65540): a key path that kept only the low half would land on entry 4.
constexpr int32_t kLyricEntry = 0x00010004;
constexpr int16_t kLyricPart = 1;

// Fields not passed keep the defaults of LyricAssign. Tests compare whole records with ==, so a
// stray value in a field not set here fails them too.
LyricAssign Syllable(int16_t text, int16_t syllable, int16_t horzOff = 0)
{
    LyricAssign assign;
    assign.rawTextNum = text;
    assign.syll = syllable;
    assign.horzOff = horzOff;
    return assign;
}

// CurrentPartID is a global that decides whose view a save or load works on, with 0 for the score.
// The helpers switch it, do one call and put the old value back, so a test may stay in a part
// while it appends to the score or looks at either view.
class LyricAssignDocument : public records_fixture::HookedDocumentTest {
protected:
    // Tests leave CurrentPartID on the part. It is put back to the score before the base class
    // tears down, or later tests in the same process would start inside a part.
    void TearDown() override
    {
        CurrentPartID = 0;
        records_fixture::HookedDocumentTest::TearDown();
    }
    // Appends in the score; the index made.
    static int16_t AppendInScore(const LyricAssign& assign, uint16_t tag = kLyricAssignVerseTag)
    {
        const int16_t part = int16_t(CurrentPartID);
        CurrentPartID = 0;
        // kLyricAssignAppend stands in place of an index and adds after the last assignment. The
        // result is the new index, or -1 when the save is refused.
        const int16_t index = SaveLyricAssign(assign, tag, kLyricEntry, kLyricAssignAppend, false);
        CurrentPartID = part;
        return index;
    }
    // The result of the load is dropped on purpose: a missing assignment comes back as an empty
    // record, which then fails the caller's comparison.
    static LyricAssign Seen(int16_t part, int16_t n = 0)
    {
        const int16_t kept = int16_t(CurrentPartID);
        CurrentPartID = part;
        LyricAssign assign;
        LoadLyricAssign(&assign, kLyricAssignVerseTag, kLyricEntry, n, nullptr);
        CurrentPartID = kept;
        return assign;
    }
};

// Adds nothing to UndoEditDocument. TEST_F names a suite after its fixture class, so the subclass
// gives the undo tests a suite of their own.
class LyricActiveUndoDocument : public UndoEditDocument {};

}  // namespace lyric_assignments_test

using namespace lyric_assignments_test;

// Assignment n lies in incidences 2n and 2n+1. Deleting assignment 0 must therefore take
// incidences 0 and 1 together and bring 2 and 3 down to their places; removing one alone would
// pair halves of different assignments.
TEST_F(LyricAssignDocument, DeletingTheFirstOfTwoMakesTheOtherTheFirst)
{
    EXPECT_EQ(AppendInScore(Syllable(1, 1)), 0);
    EXPECT_EQ(AppendInScore(Syllable(2, 5)), 1);
    EXPECT_EQ(CountEntryDetailIncidents(kLyricAssignVerseTag, kLyricEntry), 4) << "incidences 0-3";
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, kLyricEntry), 2);

    LyricAssign second;
    int16_t count = 0;
    // This loader takes a raw incidence, not an assignment index: 2 is the first half of
    // assignment 1.
    ASSERT_TRUE(LoadLyricAssignIncidence(&second, kLyricAssignVerseTag, kLyricEntry, 2));
    EXPECT_EQ(second.rawTextNum, 2);
    EXPECT_EQ(second.syll, 5);

    ASSERT_TRUE(DeleteLyricAssign(kLyricAssignVerseTag, kLyricEntry, 0));
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, kLyricEntry), 1);
    LyricAssign first;
    ASSERT_TRUE(LoadLyricAssign(&first, kLyricAssignVerseTag, kLyricEntry, 0, &count));
    EXPECT_EQ(first, Syllable(2, 5));
    EXPECT_EQ(count, 1);

    // Filled with nines so that the clearing done by a failed load can be seen.
    LyricAssign missing = Syllable(9, 9);
    // Index 1 is past the end, yet the count is still answered as 1, so a caller can learn the
    // number of assignments from a load that fails.
    EXPECT_FALSE(LoadLyricAssign(&missing, kLyricAssignVerseTag, kLyricEntry, 1, &count));
    EXPECT_EQ(missing, LyricAssign()) << "a failed load leaves the record empty";
    EXPECT_EQ(count, 1);
    // With a tag that is no lyric kind the count is set to 0 as well; the 1 left from the call
    // before must not survive.
    EXPECT_FALSE(LoadLyricAssign(&missing, 1234, kLyricEntry, 0, &count)) << "not a lyric tag";
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(LoadLyricAssign(&missing, kLyricAssignVerseTag, 0, 0, nullptr)) << "no entry 0";
    EXPECT_EQ(SaveLyricAssign(Syllable(1, 1), kLyricAssignVerseTag, 0, 0, false), -1);
}

// Text number and syllable go through to the score even when saved from a part, while a changed
// offset stays with the part. With 40 saved in the part, the part reads 40 and the score still
// reads 0.
TEST_F(LyricAssignDocument, APartSharesTheSyllableButKeepsItsOwnOffsets)
{
    // A mask of -1 has all 16 bits set and marks the field as the part's own; 0 means it follows
    // the score. Horizontal and vertical offsets come loose as a pair, so the second case expects
    // -1 for both though only the horizontal one changed.
    const struct {
        const char* what;
        LyricAssign edited;
        LyricAssign scoreAfter;
        int16_t horzMask;
        int16_t vertMask;
        int16_t floatingMask;
    } cases[] = {
        {"syllable", Syllable(1, 3), Syllable(1, 3), 0, 0, 0},
        {"horizontal offset", Syllable(1, 1, 40), Syllable(1, 1), -1, -1, 0},
        {"text", Syllable(2, 1), Syllable(2, 1), 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh document: offsets unlinked by the case before would otherwise
        // still be the part's, and the append would not answer 0.
        GetDocumentList().ClearDocument(kDocument);
        ASSERT_EQ(AppendInScore(Syllable(1, 1)), 0);
        // Stays set for the rest of the loop. From the second case on, AppendInScore is entered
        // with the part current and switches to the score by itself.
        CurrentPartID = kLyricPart;
        EXPECT_EQ(SaveLyricAssign(c.edited, kLyricAssignVerseTag, kLyricEntry, 0, false), 0) << c.what;
        EXPECT_EQ(Seen(kLyricPart), c.edited) << c.what << ": the part sees its save";
        EXPECT_EQ(Seen(0), c.scoreAfter) << c.what;

        LyricAssign masks;
        // Must run while the part is current, as the masks belong to the part's view.
        LoadLyricAssignMasks(&masks, kLyricAssignVerseTag, kLyricEntry, 0, nullptr);
        EXPECT_EQ(masks.horzOff, c.horzMask) << c.what;
        EXPECT_EQ(masks.vertOff, c.vertMask) << c.what;
        EXPECT_EQ(masks.floatingHorzOff, c.floatingMask) << c.what;
        EXPECT_EQ(masks.syll, 0) << c.what;
    }
}

// The floating offset has a mask apart from the horizontal and vertical pair. Changing it to 12 in
// the part unlinks it alone, and the score keeps 0.
TEST_F(LyricAssignDocument, AFloatingOffsetOfThePartIsUnlinkedOnItsOwn)
{
    ASSERT_EQ(AppendInScore(Syllable(1, 1)), 0);
    CurrentPartID = kLyricPart;
    LyricAssign moved = Syllable(1, 1);
    moved.floatingHorzOff = 12;
    ASSERT_EQ(SaveLyricAssign(moved, kLyricAssignVerseTag, kLyricEntry, 0, false), 0);
    LyricAssign masks;
    LoadLyricAssignMasks(&masks, kLyricAssignVerseTag, kLyricEntry, 0, nullptr);
    EXPECT_EQ(masks.floatingHorzOff, -1);
    EXPECT_EQ(masks.horzOff, 0);
    EXPECT_EQ(Seen(0).floatingHorzOff, 0);

    // Moving the fixed offset now keeps the floating one unlinked.
    moved.horzOff = 8;
    // The outcome depends on the masks before the save, not just on the field that changed. From
    // masks of all 0 a new horizontal offset unlinks the pair, as in the test above; here the
    // floating mask is already -1, and the horizontal one stays 0 while the vertical one turns to
    // -1.
    ASSERT_EQ(SaveLyricAssign(moved, kLyricAssignVerseTag, kLyricEntry, 0, false), 0);
    LoadLyricAssignMasks(&masks, kLyricAssignVerseTag, kLyricEntry, 0, nullptr);
    EXPECT_EQ(masks.horzOff, 0) << "exactly one of the two was the part's already";
    EXPECT_EQ(masks.floatingHorzOff, -1);
    EXPECT_EQ(masks.vertOff, -1);
}

// Verse gets two assignments so that the reset has to go past index 0; chorus and section get one
// each, so it has to cover all three kinds.
TEST_F(LyricAssignDocument, FloatingOffsetsResetForEveryKind)
{
    LyricAssign floating = Syllable(1, 1);
    floating.floatingHorzOff = 30;
    AppendInScore(floating, kLyricAssignVerseTag);
    AppendInScore(floating, kLyricAssignVerseTag);
    AppendInScore(floating, kLyricAssignChorusTag);
    AppendInScore(floating, kLyricAssignSectionTag);
    ResetLyricFloatingOffsets(kLyricEntry);
    for (uint16_t tag : {kLyricAssignVerseTag, kLyricAssignChorusTag, kLyricAssignSectionTag}) {
        LyricAssign assign;
        // The failing load past the last index ends the loop: two rounds for verse, one for each
        // other kind.
        for (int16_t n = 0; LoadLyricAssign(&assign, tag, kLyricEntry, n, nullptr); ++n) {
            EXPECT_EQ(assign.floatingHorzOff, 0) << tag << " " << n;
            // The reset clears the floating offset and must leave the rest of the assignment
            // alone.
            EXPECT_EQ(assign.syll, 1);
        }
    }
}

TEST_F(LyricAssignDocument, TheWalksVisitEveryAssignmentInKeyOrder)
{
    const int32_t later = kLyricEntry + 3;
    AppendInScore(Syllable(1, 1));
    AppendInScore(Syllable(1, 2));
    ASSERT_EQ(SaveLyricAssign(Syllable(1, 3), kLyricAssignVerseTag, later, kLyricAssignAppend, false), 0);

    std::vector<std::pair<int32_t, int16_t>> forward;
    // Entry and n are both input and output. Entry 0 with n 0 is the position before the first
    // assignment, since no assignment can be stored for entry 0.
    int32_t entry = 0;
    int16_t n = 0;
    while (FindLyricAssign(kLyricAssignVerseTag, entry, n))
        forward.emplace_back(entry, n);
    EXPECT_EQ(forward, (std::vector<std::pair<int32_t, int16_t>>{{kLyricEntry, 0}, {kLyricEntry, 1}, {later, 0}}));
    // At the end both are set back to 0, the starting position, so the same variables can begin a
    // new walk.
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(n, 0);

    // Stepping back from the first assignment of an entry must reach the last one of the entry
    // before, index 1 here, not its first.
    entry = later;
    n = 0;
    ASSERT_TRUE(FindPreviousLyricAssign(kLyricAssignVerseTag, entry, n));
    EXPECT_EQ(entry, kLyricEntry);
    EXPECT_EQ(n, 1);

    std::vector<int16_t> incidences;
    entry = 0;
    // This walk counts single incidences, where 0 is a real position, so it starts one before it
    // at -1.
    int16_t incidence = -1;
    // The walk would run on into the later entry; the comparison stops it after the four
    // incidences of the first.
    while (FindNextLyricIncidence(kLyricAssignVerseTag, entry, incidence) && entry == kLyricEntry)
        incidences.push_back(incidence);
    EXPECT_EQ(incidences, (std::vector<int16_t>{0, 1, 2, 3}));

    // Removes the second half of the only assignment there, leaving one incidence of two.
    ASSERT_TRUE(DeleteLyricIncidence(kLyricAssignVerseTag, later, 1));
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, later), 0) << "half an assignment counts for none";
}

TEST_F(LyricAssignDocument, EntryInformationKeepsAlignmentAndJustification)
{
    // Alignment sits in the high byte of placement and justification in the low one: 2 and 3 give
    // 0x0203.
    LyricEntryInfo info;
    info.SetAlignment(2);
    info.SetJustification(3);
    EXPECT_EQ(info.placement, 0x0203);
    EXPECT_EQ(info.GetAlignment(), 2);
    EXPECT_EQ(info.GetJustification(), 3);
    // A setter must clear its byte first: merging 1 into the old 2 would give 0x0303 instead of
    // 0x0103.
    info.SetAlignment(1);
    EXPECT_EQ(info.placement, 0x0103);

    ASSERT_TRUE(SaveLyricEntryInfo(info, kLyricEntry, true));
    ASSERT_TRUE(SaveLyricEntryInfo(info, kLyricEntry + 9, true));
    LyricEntryInfo loaded;
    ASSERT_TRUE(LoadLyricEntryInfo(&loaded, kLyricEntry));
    EXPECT_EQ(loaded.placement, 0x0103);

    // Starts before the first entry; the walk ends with false and sets the entry back to 0.
    int32_t entry = 0;
    ASSERT_TRUE(FindLyricEntryInfo(entry));
    EXPECT_EQ(entry, kLyricEntry);
    ASSERT_TRUE(FindLyricEntryInfo(entry));
    EXPECT_EQ(entry, kLyricEntry + 9);
    EXPECT_FALSE(FindLyricEntryInfo(entry));
    EXPECT_EQ(entry, 0);

    ASSERT_TRUE(SaveLyricEntryInfo(LyricEntryInfo(), kLyricEntry, true));
    EXPECT_FALSE(LoadLyricEntryInfo(&loaded, kLyricEntry)) << "an empty record deletes the entry's";
    ASSERT_TRUE(SaveLyricEntryInfo(LyricEntryInfo(), kLyricEntry, false));
    EXPECT_TRUE(LoadLyricEntryInfo(&loaded, kLyricEntry)) << "unless deleting is not asked for";
}

TEST_F(LyricAssignDocument, TheAlignmentTableKeepsFourRows)
{
    // A fresh document answers for rows 0 to 3 with zero values and every row disabled.
    for (int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(GetLyricAlignOption(row), 0);
        EXPECT_FALSE(IsLyricOptionRowEnabled(row));
    }
    // Values go to rows 2 and 0 but just row 2 is enabled, so a write that spilled into another
    // row or another row's switch would show.
    SetLyricAlignOption(2, 3);
    SetLyricJustifyOption(2, 1);
    SetLyricOptionRowEnabled(2, true);
    SetLyricJustifyOption(0, 2);
    EXPECT_EQ(GetLyricAlignOption(2), 3);
    EXPECT_EQ(GetLyricJustifyOption(2), 1);
    EXPECT_TRUE(IsLyricOptionRowEnabled(2));
    EXPECT_FALSE(IsLyricOptionRowEnabled(1));
    EXPECT_EQ(GetLyricJustifyOption(0), 2);
    SetLyricOptionRowEnabled(2, false);
    EXPECT_FALSE(IsLyricOptionRowEnabled(2));
    EXPECT_EQ(GetLyricAlignOption(2), 3) << "disabling keeps the row's values";
}

TEST_F(LyricAssignDocument, VerseBaselinesStepByTheFontSize)
{
    // DefaultFonts is global, so the entry is saved whole. It can be restored before the checks
    // because the baselines have already been stored from size 12.
    const FONTSPEC kept = DefaultFonts[9];
    DefaultFonts[9].size = 12;
    SetDocumentDefaultLyricBaselines(kLyricAssignVerseTag);
    DefaultFonts[9] = kept;
    // Verse 1 lies at -144 and each further verse 48 lower: -192 for verse 2, -576 for verse 10.
    for (int16_t number = 1; number <= 10; ++number)
        EXPECT_EQ(GetVerseBaselineTotal(0, 0, 0, kLyricAssignVerseTag, number), -144 - 48 * (number - 1)) << number;
    // Start position plus offset plus baseline of verse 2: 1000 + 5 - 192 = 813.
    EXPECT_EQ(GetLyricBaselineY(1000, kLyricAssignVerseTag, 2, 0, 0, 5), 1000 + 5 - 192);

    // Setting them again changes the records in place.
    SetDefaultLyricBaselines(kLyricAssignVerseTag, -100, -10);
    // Appending instead of changing would leave 20 records. Verse 3 then reads -100 - 2 * 10 =
    // -120.
    EXPECT_EQ(CountDetailIncidents(GetLyricBaselineTag(kLyricAssignVerseTag), 0, 0), 10);
    EXPECT_EQ(GetVerseBaselineTotal(0, 0, 0, kLyricAssignVerseTag, 3), -120);
}

TEST_F(LyricAssignDocument, KindOptionsAnswerOnlyForLyricKinds)
{
    EXPECT_FALSE(GetLyricKindOption(1234));
    EXPECT_EQ(LyricTextTag(kLyricAssignChorusTag), 2002);
    EXPECT_EQ(LyricFontKind(kLyricAssignSectionTag), 11);
}

TEST_F(LyricActiveUndoDocument, AMissingActiveLyricIsCreatedAsVerseOneInOneUndoStep)
{
    const std::vector<uint32_t> before = History();
    ActiveLyric active;
    // Zeroed so that the values checked below must come from the load.
    active.kind = 0;
    active.number = 0;
    // This load also writes: when no record exists it stores the default one, and that store must
    // be a single step in the history.
    ASSERT_TRUE(LoadActiveLyric(&active));
    EXPECT_EQ(active.kind, kLyricAssignVerseTag);
    EXPECT_EQ(active.number, 1);
    EXPECT_EQ(active.syllable, 1);
    EXPECT_TRUE(DetailRecordExists(kActiveLyricTag, 1, 1, 0));
    EXPECT_EQ(History().size(), before.size() + 1);

    // Loading again finds it and makes no further step.
    ASSERT_TRUE(LoadActiveLyric(&active));
    EXPECT_EQ(History().size(), before.size() + 1);

    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(DetailRecordExists(kActiveLyricTag, 1, 1, 0));
}

TEST_F(LyricActiveUndoDocument, ResetToVerseLeavesAVerseAlone)
{
    ActiveLyric chorus;
    chorus.kind = kLyricAssignChorusTag;
    chorus.number = 3;
    chorus.syllable = 7;
    ASSERT_TRUE(SaveActiveLyric(chorus));
    // Answers the kind held before the reset and stores the new state, which is why the load below
    // finds verse 1 without another save.
    EXPECT_EQ(chorus.ResetToVerse(), kLyricAssignChorusTag);
    ActiveLyric loaded;
    ASSERT_TRUE(LoadActiveLyric(&loaded));
    EXPECT_EQ(loaded.kind, kLyricAssignVerseTag);
    EXPECT_EQ(loaded.number, 1);
    EXPECT_EQ(loaded.syllable, 1);

    loaded.syllable = 4;
    // For a verse the syllable stays at 4; a reset here would have set it to 1.
    EXPECT_EQ(loaded.ResetToVerse(), kLyricAssignVerseTag);
    EXPECT_EQ(loaded.syllable, 4);
}

TEST_F(LyricAssignDocument, AlignmentComesFromTheEntryElseTheFirstEnabledSituation)
{
    // Nothing stored: centred, both defaulted.
    LyricAlignment plain = GetLyricAlignment(kLyricEntry, true, true, true);
    EXPECT_EQ(plain.alignment, 0);
    EXPECT_TRUE(plain.alignmentDefaulted);

    // Row 0 is the fallback and applies without being enabled: the first case gets its 1.
    SetLyricAlignOption(0, 1);
    SetLyricAlignOption(2, 2);
    SetLyricJustifyOption(2, 3);
    SetLyricOptionRowEnabled(2, true);
    SetLyricAlignOption(3, 3);
    SetLyricOptionRowEnabled(3, true);
    SetLyricAlignOption(1, 3);  // not enabled: never applies
    // Row 2 serves the first syllable, row 3 the first of a system and row 1 an extension. When
    // both of the first two hold, row 2 wins and gives 2. The extension case finds row 1 disabled
    // and falls back to row 0, giving 1.
    const struct {
        bool firstSyllable;
        bool firstOfSystem;
        bool hasExtension;
        int16_t alignment;
    } cases[] = {
        {false, false, false, 1}, {true, false, false, 2}, {false, true, false, 3},
        {true, true, false, 2},   {false, false, true, 1},
    };
    for (const auto& c : cases) {
        const LyricAlignment a = GetLyricAlignment(kLyricEntry, c.firstSyllable, c.firstOfSystem, c.hasExtension);
        EXPECT_EQ(a.alignment, c.alignment) << c.firstSyllable << c.firstOfSystem << c.hasExtension;
    }

    LyricEntryInfo info;
    // Just the justification is set. Each half is settled separately: justification 2 comes from
    // the entry and overrides the 3 of row 2, while alignment still comes from row 2 and is
    // reported as defaulted.
    info.SetJustification(2);
    ASSERT_TRUE(SaveLyricEntryInfo(info, kLyricEntry, true));
    const LyricAlignment own = GetLyricAlignment(kLyricEntry, true, false, false);
    EXPECT_EQ(own.justification, 2);
    EXPECT_FALSE(own.justificationDefaulted);
    EXPECT_EQ(own.alignment, 2);
    EXPECT_TRUE(own.alignmentDefaulted);
}
