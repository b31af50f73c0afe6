// Splitting a frame at a position: plain entries, tuplets and the fraction
// arithmetic of the cut.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "tuplet_defs.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/tablature_alter.h"

namespace frame_split_test {

namespace {

// Flags for an ordinary entry. The valid bit matters by itself: an entry without it is passed
// over, as the last test here shows with NextVoice2EntryIndex.
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

// Each test gets a fresh frame and a document behind it. The document is needed because tuplet
// definitions and note details are looked up by entry number, so an entry must be stored before
// either can be attached to it.
class FrameSplit : public RecordAccessDocument {
protected:
    // Stored entries with the given durations, each a one-note entry.
    void Build(const std::vector<int16_t>& durations)
    {
        for (int16_t duration : durations) {
            TENTRY entry;
            entry.notatedDuration = duration;
            entry.flags = kNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            // The number returned by the store is kept in the frame's copy. AddTuplet and the
            // split sources later use it to find the stored entry.
            entry.entryNumber = entry.StoreEntry(0, 0, 0);
            // A failed ASSERT leaves only this helper and not the calling test, so later failures
            // in the same test may just follow from this one.
            ASSERT_NE(entry.entryNumber, 0);
            ASSERT_GE(frame.AppendEntryCopy(entry), 0);
        }
        frame.CalcElapsedAndDurations(0);
    }
    // Declares `count` notes of `unit` in the time of `refCount` notes of `refUnit`. With 3, 512,
    // 2, 512 a written span of 1536 sounds for 1024.
    void AddTuplet(int32_t index, int16_t count, int16_t unit, int16_t refCount, int16_t refUnit)
    {
        const TupletDef def = MakeTupletDef(count, unit, refCount, refUnit);
        ASSERT_GE(def.CreateForEntry(frame.GetEntry(index)->entryNumber), 0);
        // The stored definition and this flag go together. The durations are then computed again,
        // which turns starts of 0, 512, 1024 for an eighth triplet into 0, 341, 683.
        frame.GetEntry(index)->flags |= kEntryStartsTuplet;
        frame.CalcElapsedAndDurations(0);
    }

    TGRAF frame;
};

}  // namespace

TEST_F(FrameSplit, HalfNoteSplitsIntoTwoQuartersTiedOnRequest)
{
    for (const bool tie : {false, true}) {
        // The fixture's frame lives through the whole test, so each pass must empty it before
        // building again.
        frame.Empty();
        Build({2048});
        // The value returned is the index of the entry that starts at the cut. Here that is the
        // new second part, at index 1.
        EXPECT_EQ(frame.SplitEntriesAt(1024, tie, false, 0, false, false), 1);
        ASSERT_EQ(frame.GetEntryCount(), 2);
        EXPECT_EQ(frame.GetEntry(0)->notatedDuration, 1024);
        EXPECT_EQ(frame.GetEntry(1)->notatedDuration, 1024);
        EXPECT_EQ(frame.GetEntry(1)->elapsed, 1024);
        // A new part has no stored entry, hence number 0. It keeps the number of the entry it was
        // cut from in splitSource, and the frame records that it holds such parts.
        EXPECT_EQ(frame.GetEntry(1)->entryNumber, 0);
        EXPECT_EQ(frame.GetEntry(1)->splitSource, frame.GetEntry(0)->entryNumber);
        EXPECT_TRUE(frame.hasSplitSources);
        EXPECT_EQ((frame.GetEntry(0)->notes[0].noteWord & kNoteTieStart) != 0, tie);
        EXPECT_EQ((frame.GetEntry(1)->notes[0].noteWord & kNoteTieEnd) != 0, tie);
    }
}

TEST_F(FrameSplit, NewPartsCarryTheStoredNoteDetailsOfTheirSource)
{
    Build({2048});
    TENTRY& whole = *frame.GetEntry(0);
    whole.flags |= kEntryHasNoteDetails;
    // Gives the note id 1 in the bits from 16 up. It has to match the id passed to SaveForNoteId
    // below, since the detail is stored for that entry number and note id.
    whole.notes[0].noteWord |= uint32_t(1) << 16;
    NOTEALTER alter(1);
    alter.resizePercent = 80;
    ASSERT_GE(alter.SaveForNoteId(whole.entryNumber, 1, true), 0);
    // The second cut splits a part that has no stored entry yet.
    ASSERT_EQ(frame.SplitEntriesAt(1024, true, false, 0, false, false), 1);
    // The first cut leaves parts at 0 and 1024. This one halves the second, unstored part at 1536,
    // so the new entry has index 2.
    ASSERT_EQ(frame.SplitEntriesAt(1536, true, false, 0, false, false), 2);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    for (int32_t i = 1; i < 3; ++i) {
        const TENTRY& part = *frame.GetEntry(i);
        EXPECT_EQ(part.entryNumber, 0) << i;
        // With entry number 0 there is nothing to look the details up by, so they must travel with
        // the part itself. The second cut has to hand them on from one unstored part to the next.
        ASSERT_NE(part.carriedDetails, nullptr) << i;
        EXPECT_EQ(part.carriedDetails[0].alteration.words[1], 80) << i;
    }
}

TEST_F(FrameSplit, PositionZeroOrAnExistingBoundaryChangesNothing)
{
    Build({1024, 1024});
    EXPECT_EQ(frame.SplitEntriesAt(0, true, false, 0, false, false), 0);
    // A boundary at 1024 already exists, so its index is returned as for a real cut, but the entry
    // count stays at 2 and no split source is recorded.
    EXPECT_EQ(frame.SplitEntriesAt(1024, true, false, 0, false, false), 1);
    EXPECT_EQ(frame.GetEntryCount(), 2);
    EXPECT_FALSE(frame.hasSplitSources);
}

TEST_F(FrameSplit, EighthTripletCutAfterItsFirstNote)
{
    Build({512, 512, 512});
    AddTuplet(0, 3, 512, 2, 512);
    // The triplet sounds for 1024 and its first note ends at 341. The cut falls between notes, so
    // the entry count stays at 3 and only the tuplet is divided.
    EXPECT_EQ(frame.SplitEntriesAt(341, false, false, 0, false, false), 1);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    const TupletDef first(frame.GetEntry(0)->entryNumber, 0);
    // ReferenceSpan is the written length. 341 sounding units are 341 x 1536 / 1024 = 511.5
    // written ones, which becomes 512, one eighth. The second part keeps the other 1024, two
    // eighths sounding for 683.
    EXPECT_EQ(first.ReferenceSpan(), 512);
    EXPECT_EQ(first.NominalActualSpan(), 341);
    // The second part is a tuplet of its own, so its first entry needs both the start flag and a
    // definition under its own number.
    ASSERT_TRUE(frame.GetEntry(1)->flags & kEntryStartsTuplet);
    const TupletDef second(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(second.ReferenceSpan(), 1024);
    EXPECT_EQ(second.NominalActualSpan(), 683);
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 341);
    // The last note must still end exactly at 1024: the rounding of 341 and 683 may not lengthen
    // or shorten the whole.
    EXPECT_EQ(frame.GetEntry(2)->elapsed + frame.GetEntry(2)->actualDuration, 1024);
    EXPECT_FALSE(frame.scratch);
}

TEST_F(FrameSplit, CutRoundingToNothingOrTheWholeGivesTheSmallestReference)
{
    // A sounding span of 10 is 15 written units, which rounds to nothing. 1020 gives 1530, which
    // rounds to the whole 1536. Neither can serve as a part's length, so both fall back to 64.
    const struct {
        int32_t span;
    } cases[] = {{10}, {1020}};
    for (const auto& c : cases) {
        frame.Empty();
        Build({512, 512, 512});
        AddTuplet(0, 3, 512, 2, 512);
        int32_t firstActual = 0;
        int32_t secondActual = 0;
        int16_t number = 0;
        frame.SplitTuplet(0, false, false, 0, c.span, c.span, &firstActual, &secondActual, &number);
        EXPECT_EQ(TupletDef(frame.GetEntry(0)->entryNumber, 0).ReferenceSpan(), 64) << c.span;
        // The fallback touches the written length alone. The sounding lengths stay exact and add
        // up to 1024: 10 and 1014, or 1020 and 4.
        EXPECT_EQ(firstActual, c.span);
        EXPECT_EQ(secondActual, 1024 - c.span);
    }
}

TEST_F(FrameSplit, StoreModeMarksTheFrameScratch)
{
    Build({512, 512, 512});
    AddTuplet(0, 3, 512, 2, 512);
    // The third argument is the one difference from the triplet cut above, which leaves `scratch`
    // false. With it set, entries are also kept in the frame's temporary list.
    frame.SplitEntriesAt(341, false, true, 0, false, false);
    EXPECT_TRUE(frame.scratch);
    ASSERT_NE(frame.GetTemporaryEntries(), nullptr);
    EXPECT_GE(frame.GetTemporaryEntries()->GetCount(), 2);
}

TEST_F(FrameSplit, LongTupletCutKeepsItsValueBeyondThirtyTwoBits)
{
    // Six breves in the time of four: span x reference (40000 x 98304) does
    // not fit 32 bits.
    Build({16384, 16384, 16384, 16384, 16384, 16384});
    AddTuplet(0, 6, 16384, 4, 16384);
    int32_t firstActual = 0;
    int32_t secondActual = 0;
    int16_t number = 0;
    frame.SplitTuplet(0, false, false, 0, 40000, 40000, &firstActual, &secondActual, &number);
    // The product 3,932,160,000 is beyond a signed 32-bit integer. Divided by the sounding span
    // 65536 it gives 60000, and the expected 60032 is the next multiple of 64 (938 x 64).
    EXPECT_EQ(TupletDef(frame.GetEntry(0)->entryNumber, 0).ReferenceSpan(), 60032);
}

namespace {

struct VoiceSpec {
    int16_t duration;
    uint32_t flags;  // kEntryLaunchesVoice2 or kEntryInVoice2 beside the note flags
};

// Computes the positions again before reading them, so it changes the frame, and returns each
// entry's start and whether it is in voice 2, in frame order.
std::vector<std::pair<int32_t, bool>> Layout(TGRAF& frame)
{
    frame.CalcElapsedAndDurations(0);
    std::vector<std::pair<int32_t, bool>> out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        out.emplace_back(frame.GetEntry(i)->elapsed, (frame.GetEntry(i)->flags & kEntryInVoice2) != 0);
    return out;
}

// The order of the specs matters: voice-2 entries follow the entry that launches them and start
// where it starts. Unlike Build, this stores nothing, so the entries have no stored counterpart.
void BuildVoices(TGRAF& frame, const std::vector<VoiceSpec>& specs)
{
    for (const VoiceSpec& spec : specs) {
        TENTRY entry;
        entry.notatedDuration = spec.duration;
        entry.flags = kNote | spec.flags;
        entry.SetNoteCount(1);
        entry.notes[0] = {0x10, kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
}

}  // namespace

TEST_F(FrameSplit, BothVoicesGetABoundaryAndMergeBack)
{
    BuildVoices(frame, {{4096, kEntryLaunchesVoice2}, {2048, kEntryInVoice2}, {2048, kEntryInVoice2}});
    // Voice 1 is cut into 1024 + 3072 and the first voice-2 note into 1024 + 1024. The result 2 is
    // the index of the voice-1 entry at 1024, which must launch voice 2 anew for the entries after
    // it.
    EXPECT_EQ(frame.SplitEntriesAt(1024, false, false, 0, false, false), 2);
    const std::vector<std::pair<int32_t, bool>> expected{{0, false}, {0, true}, {1024, false}, {1024, true}, {2048, true}};
    EXPECT_EQ(Layout(frame), expected);
    EXPECT_NE(frame.GetEntry(0)->flags & kEntryLaunchesVoice2, 0u);
    EXPECT_NE(frame.GetEntry(2)->flags & kEntryLaunchesVoice2, 0u);
}

TEST_F(FrameSplit, OneVoiceFrameLosesAStrayLaunchMarkAndCountsFromTheStart)
{
    // A launch mark with no second voice after it goes, as taking the second
    // voice apart always took it; the positions count from `start`.
    Build({2048, 1024});
    frame.GetEntry(0)->flags |= kEntryLaunchesVoice2;
    // Plants a wrong start. The expected 1024 and 2048 below can come out only if the split works
    // the positions out again from the durations.
    frame.GetEntry(1)->elapsed = 0;
    EXPECT_EQ(frame.SplitEntriesAt(1024, false, false, 0, false, false), 1);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 1024);
    EXPECT_EQ(frame.GetEntry(2)->elapsed, 2048);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        EXPECT_EQ(frame.GetEntry(i)->flags & kEntryLaunchesVoice2, 0u) << i;
        EXPECT_EQ(frame.GetEntry(i)->flags & kEntryInVoice2, 0u) << i;
    }
}

TEST_F(FrameSplit, GapInVoiceTwoIsPaddedAtThePositionUnlessAskedNotTo)
{
    for (const bool noPadding : {false, true}) {
        frame.Empty();
        // Voice 2 sounds from 0 to 512 and again from 2048 to 3072, so position 1024 lies in its
        // gap. With padding, a voice-2 entry starts exactly there; with the last argument set,
        // none does.
        BuildVoices(frame, {{1024, kEntryLaunchesVoice2},
                            {512, kEntryInVoice2},
                            {1024, 0},
                            {1024, kEntryLaunchesVoice2},
                            {1024, kEntryInVoice2},
                            {1024, 0}});
        frame.SplitEntriesAt(1024, false, false, 0, false, noPadding);
        bool voice2AtPosition = false;
        for (const auto& [elapsed, voice2] : Layout(frame))
            voice2AtPosition = voice2AtPosition || (voice2 && elapsed == 1024);
        EXPECT_EQ(voice2AtPosition, !noPadding);
    }
}

TEST_F(FrameSplit, VoiceOneEndingEarlyIsPaddedToTheEndOfVoiceTwo)
{
    BuildVoices(frame, {{1024, kEntryLaunchesVoice2}, {2048, kEntryInVoice2}});
    frame.SplitEntriesAt(1536, false, false, 0, false, false);
    frame.CalcElapsedAndDurations(0);
    int32_t voice1End = 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryInVoice2))
            voice1End = entry.elapsed + entry.actualDuration;
    }
    EXPECT_EQ(voice1End, 2048);
    // Five entries fit voice 1 at 0, 1024 and 1536, the last two being padding, and voice 2 at 0
    // and 1536. The padding is thus divided at the cut as well.
    EXPECT_EQ(Layout(frame).size(), 5u);
}

TEST_F(FrameSplit, VoiceTwoTupletInterleavedWithVoiceOneEndsUpContiguous)
{
    // Both voices hold an eighth triplet on the same positions, so each
    // voice-2 member first attaches to the voice-1 member beside it.
    Build({512, 512, 512});
    AddTuplet(0, 3, 512, 2, 512);
    LTGRAF voice2;
    const int32_t starts[3] = {0, 341, 683};
    const int32_t actual[3] = {341, 342, 341};
    for (int32_t i = 0; i < 3; ++i) {
        TENTRY entry;
        entry.flags = kNote | (i == 0 ? uint32_t(kEntryStartsTuplet) : 0u);
        entry.notatedDuration = 512;
        // Starts and lengths are set by hand to match the voice-1 triplet; the lengths 341 + 342 +
        // 341 fill 1024 exactly. The voice-2 flag is left out, as MergeVoice2 sets it.
        entry.elapsed = starts[i];
        entry.actualDuration = actual[i];
        entry.entryNumber = entry.StoreEntry(0, 0, 0);
        voice2.AppendEntryCopy(entry);
    }
    const TupletDef def = MakeTupletDef(3, 512, 2, 512);
    ASSERT_GE(def.CreateForEntry(voice2.GetEntry(0)->entryNumber), 0);
    frame.MergeVoice2(voice2, 0, false);
    std::vector<bool> inVoice2;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        inVoice2.push_back((frame.GetEntry(i)->flags & kEntryInVoice2) != 0);
    // Merging by position alone would alternate the voices. The tuplet's members must stay
    // together, so all three follow the first voice-1 note, and that note alone keeps a launch
    // mark.
    EXPECT_EQ(inVoice2, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_NE(frame.GetEntry(0)->flags & kEntryLaunchesVoice2, 0u);
    EXPECT_EQ(frame.GetEntry(4)->flags & kEntryLaunchesVoice2, 0u);
    EXPECT_EQ(frame.GetEntry(5)->flags & kEntryLaunchesVoice2, 0u);
}

TEST_F(FrameSplit, CutTiesClearTheTiesAcrossAnExistingBoundary)
{
    Build({1024, 1024});
    frame.GetEntry(0)->notes[0].noteWord |= kNoteTieStart;
    frame.GetEntry(1)->notes[0].noteWord |= kNoteTieEnd;
    // The fifth argument asks for ties to be cut. No entry is divided at 1024, yet both ends of
    // the tie there must go, so that neither note is left with half a tie.
    frame.SplitEntriesAt(1024, false, false, 0, true, false);
    EXPECT_EQ(frame.GetEntry(0)->notes[0].noteWord & kNoteTieStart, 0u);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].noteWord & kNoteTieEnd, 0u);
}

TEST(Fractions, ReduceAndDivide)
{
    const struct {
        int32_t n, d, rn, rd;
    } cases[] = {{6, 4, 3, 2}, {0, 7, 0, 1}, {5, 0, 1, 0}, {-6, 4, 3, -2}, {9, 1, 9, 1}};
    // Zero reduces to 0/1 and a zero denominator to 1/0 without failing. For -6/4 the sign ends up
    // below, 3/-2, which is what dividing both by a common divisor of -2 gives; the value is
    // unchanged.
    for (const auto& c : cases) {
        Fraction f;
        f.Set(c.n, c.d);
        EXPECT_EQ(f.numerator, c.rn) << c.n << "/" << c.d;
        EXPECT_EQ(f.denominator, c.rd) << c.n << "/" << c.d;
    }
    // This is the arithmetic of the triplet cut: 341 divided by 1024/1536 is 511.5, kept exactly
    // as 1023/2 so that rounding can wait until the end.
    const Fraction q = DivideFractions(Fraction{341, 1}, Fraction{1024, 1536});
    EXPECT_EQ(q.numerator, 1023);
    EXPECT_EQ(q.denominator, 2);
}

TEST(Fractions, NextVoice2EntryPassesOverVoiceOne)
{
    TENTRY list[4];
    list[0].flags = kEntryValid;
    list[1].flags = kEntryValid;
    list[2].flags = kEntryValid | kEntryInVoice2;
    // The search begins after the given index: from 0 it passes entry 1 and finds 2, and from 2 it
    // does not find 2 again. An index of -1 gives -1 and does not start at the front.
    EXPECT_EQ(NextVoice2EntryIndex(list, 4, 0), 2);
    EXPECT_EQ(NextVoice2EntryIndex(list, 4, 2), -1);  // entry 3 is not valid
    EXPECT_EQ(NextVoice2EntryIndex(list, 4, -1), -1);
}

}  // namespace frame_split_test
