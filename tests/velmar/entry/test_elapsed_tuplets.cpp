// Elapsed positions and actual durations of a frame's entries through the
// voices and nested tuplets, and the tuplet list built on the way.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "tuplet_defs.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entry/layer_frame.h"

namespace elapsed_tuplets_test {

namespace {

constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

struct Spec {
    int16_t duration;
    uint32_t flags = 0;
};

class ElapsedTuplets : public RecordAccessDocument {
protected:
    // Entries numbered 1, 2, ... with the given durations and extra flags.
    void Build(const std::vector<Spec>& specs)
    {
        for (size_t i = 0; i < specs.size(); ++i) {
            TENTRY entry;
            entry.entryNumber = int32_t(i + 1);
            entry.notatedDuration = specs[i].duration;
            entry.flags = kNote | specs[i].flags;
            entry.flags2 = kEntryFlags2TupletScaled;  // cleared by the walk where nothing scales
            ASSERT_EQ(frame.AppendEntryCopy(entry), int32_t(i));
        }
    }
    // `count` notes of `unit` in the time of `refCount` of `refUnit`, started on entry `index`.
    void AddTuplet(int32_t index, int16_t count, int16_t unit, int16_t refCount, int16_t refUnit)
    {
        const TupletDef def = MakeTupletDef(count, unit, refCount, refUnit);
        ASSERT_GE(def.CreateForEntry(index + 1), 0);
        frame.GetEntry(index)->flags |= kEntryStartsTuplet;
    }
    void ExpectPositions(const std::vector<int32_t>& elapsed, const std::vector<int32_t>& actual)
    {
        for (size_t i = 0; i < elapsed.size(); ++i) {
            EXPECT_EQ(frame.GetEntry(int32_t(i))->elapsed, elapsed[i]) << i;
            EXPECT_EQ(frame.GetEntry(int32_t(i))->actualDuration, actual[i]) << i;
        }
    }

    TGRAF frame;
};

}  // namespace

TEST_F(ElapsedTuplets, WithoutTupletsPositionsAreRunningSums)
{
    Build({{1024}, {512}, {512}});
    frame.CalcElapsedAndDurations(-100);
    ExpectPositions({-100, 924, 1436}, {1024, 512, 512});
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(frame.GetEntry(i)->flags2 & kEntryFlags2TupletScaled, 0) << i;
    EXPECT_EQ(frame.GetTupletCount(), 0);
}

TEST_F(ElapsedTuplets, PositionsPastThirtyTwoMillionUnitsKeepCounting)
{
    // 1,100 of the longest entries a file can give run past what 1/64 units
    // hold in 32 bits (about 33.5 million units); positions keep counting.
    Build(std::vector<Spec>(1100, Spec{32767}));
    frame.CalcElapsedAndDurations(0);
    EXPECT_EQ(frame.GetEntry(1099)->elapsed, 1099 * 32767);
    EXPECT_EQ(frame.GetEntry(1099)->actualDuration, 32767);
}

TEST_F(ElapsedTuplets, EighthTripletBetweenQuartersSnapsToTheTupletEnd)
{
    Build({{1024}, {512}, {512}, {512}, {1024}});
    AddTuplet(1, 3, 512, 2, 512);
    frame.CalcElapsedAndDurations(0);
    ExpectPositions({0, 1024, 1365, 1707, 2048}, {1024, 341, 342, 341, 1024});
    EXPECT_EQ(frame.GetEntry(2)->flags2 & kEntryFlags2TupletScaled, kEntryFlags2TupletScaled);
    ASSERT_EQ(frame.GetTupletCount(), 1);
    TupletRec rec;
    ASSERT_TRUE(frame.GetTuplet(0, &rec));
    EXPECT_EQ(rec.firstEntry, 1);
    EXPECT_EQ(rec.lastEntry, 3);
    EXPECT_EQ(rec.tupletNumber, 0);
    EXPECT_EQ(rec.actualSpan, 1024);
    EXPECT_EQ(frame.FindTupletEnd(1, 0), 3);
    EXPECT_EQ(frame.FindTupletEnd(1, 1), -1);
    EXPECT_EQ(frame.FindWidestTupletEnd(2), 3);
    EXPECT_EQ(frame.GetDuration(), 3072);
}

TEST_F(ElapsedTuplets, QuarterTripletInsideHalfTripletIsScaledByTheOuterRatio)
{
    Build({{2048}, {1024}, {1024}, {1024}, {2048}});
    AddTuplet(0, 3, 2048, 2, 2048);
    AddTuplet(1, 3, 1024, 2, 1024);
    frame.CalcElapsedAndDurations(0);
    // The inner level takes 2048 x 262144 / 6144 = 87381/64 VDU; a quarter
    // inside it 1024 x 87381 / 3072 = 29127/64.
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 1365);
    EXPECT_EQ(frame.GetEntry(2)->elapsed, (87381 + 29127 + 32) / 64);
    EXPECT_EQ(frame.GetEntry(4)->elapsed, 2730);
    EXPECT_EQ(frame.GetEntry(4)->actualDuration, 4096 - 2730);
    ASSERT_EQ(frame.GetTupletCount(), 2);
    TupletRec outer;
    TupletRec inner;
    ASSERT_TRUE(frame.GetTuplet(0, &outer));
    ASSERT_TRUE(frame.GetTuplet(1, &inner));
    EXPECT_EQ(outer.firstEntry, 0);
    EXPECT_EQ(outer.lastEntry, 4);
    EXPECT_EQ(outer.actualSpan, 4096);
    EXPECT_EQ(inner.firstEntry, 1);
    EXPECT_EQ(inner.lastEntry, 3);
    EXPECT_EQ(inner.actualSpan, (87381 + 32) / 64);
}

TEST_F(ElapsedTuplets, TwoTupletsOnOneEntryArePushedWidestFirst)
{
    Build({{512}, {512}, {512}, {512}, {512}, {512}});
    AddTuplet(0, 3, 512, 2, 512);   // tuplet 0, the narrower
    AddTuplet(0, 6, 512, 4, 512);   // tuplet 1, the wider
    frame.CalcElapsedAndDurations(0);
    ASSERT_EQ(frame.GetTupletCount(), 2);
    TupletRec first;
    ASSERT_TRUE(frame.GetTuplet(0, &first));
    EXPECT_EQ(first.tupletNumber, 1);
    EXPECT_EQ(first.lastEntry, 5);
    STVLIST<TupletRec> at0;
    EXPECT_EQ(frame.CollectTupletsAt(0, at0), 2);
    int16_t numbers[kMaxTupletDepth];
    EXPECT_EQ(GetTupletNumbersByWidth(1, numbers, 1), 2);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 0);
    // The triplet nests inside the wider tuplet and takes 1024 x 131072 /
    // 3072 = 43691/64 VDU; the three eighths after it take 21845/64 each,
    // and the wider tuplet (notated 1024 + 1536 of 3072) is left open.
    EXPECT_EQ(frame.GetEntry(3)->elapsed, (43691 + 32) / 64);
    EXPECT_EQ(frame.GetEntry(5)->elapsed + frame.GetEntry(5)->actualDuration, (43691 + 3 * 21845 + 32) / 64);
}

TEST_F(ElapsedTuplets, GraceNoteLastsNothingAndDoesNotCountTowardTheTuplet)
{
    Build({{512}, {512, kEntryGraceNote}, {512}, {512}, {1024}});
    AddTuplet(0, 3, 512, 2, 512);
    frame.GetEntry(1)->flags2 = 0;
    frame.CalcElapsedAndDurations(0);
    ExpectPositions({0, 341, 341, 683, 1024}, {341, 0, 342, 341, 1024});
    EXPECT_EQ(frame.GetEntry(1)->flags2, 0);
    EXPECT_EQ(frame.FindTupletEnd(0, 0), 3);
}

TEST_F(ElapsedTuplets, VoiceTwoRunsFromItsLauncherAndDropsAnOpenTuplet)
{
    Build({{2048, kEntryLaunchesVoice2},
           {512, kEntryInVoice2},
           {512, kEntryInVoice2},
           {2048, kEntryLaunchesVoice2},
           {1024, kEntryInVoice2}});
    AddTuplet(1, 3, 512, 2, 512);  // never completes: the next launcher drops it
    frame.CalcElapsedAndDurations(0);
    ExpectPositions({0, 0, 341, 2048, 2048}, {2048, 341, 342, 2048, 1024});
    EXPECT_EQ(frame.GetTupletCount(), 0);
}

TEST_F(ElapsedTuplets, AnIncompleteTupletEndsOnTheLastEntry)
{
    Build({{1024}, {512}, {512}});
    AddTuplet(1, 3, 512, 2, 512);
    frame.CalcElapsedAndDurations(0);
    EXPECT_EQ(frame.FindTupletEnd(1, 0), 2);
}

TEST_F(ElapsedTuplets, ANoteCountOfZeroIsSavedBackAsOne)
{
    Build({{512}, {512}});
    AddTuplet(0, 0, 512, 2, 512);
    frame.CalcElapsedAndDurations(0);
    EXPECT_EQ(TupletDef(1, 0).tupNum, 1);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
}

TEST_F(ElapsedTuplets, AFlaggedEntryWithoutDefinitionsIsPlain)
{
    Build({{1024, kEntryStartsTuplet}, {512}});
    frame.CalcElapsedAndDurations(0);
    ExpectPositions({0, 1024}, {1024, 512});
}

}  // namespace elapsed_tuplets_test
