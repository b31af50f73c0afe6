// Measure expression assignments: part-aware saving, numbering within a
// measure, staff and layer resolution, group numbers, the setters that keep
// playback current and the measure flag that mirrors whether a measure has
// any.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "../entry/score_slots.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/layers.h"

namespace meas_expr_assigns_test {

namespace {

// Most tests work on this measure, while measures 1 and 3 serve as copy targets or as further
// places to search. The fixture appends three measures, so both neighbours exist.
constexpr int16_t kMeasure = 2;
constexpr int16_t kPart = 1;
// Text expressions: one that plays (key velocity), one that does not.
constexpr uint16_t kPlayingExpr = 3;
constexpr uint16_t kSilentExpr = 4;

// Each test starts from a document with three staves, three measures and two saved text
// definitions, but no assignments. The helpers read back through the records or their link masks,
// so the tests check stored state as well as return values.
class MeasExprAssigns : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // The staff numbers have gaps on purpose: the top staff is 3 and the bottom one 9, so a
        // result that gave a list position instead of a staff number would show.
        MakeScoreSlots({3, 5, 9});
        AppendCommonTimeMeasures(3);
        TextExprDef playing;
        // This one flag is what makes the definition count for playback. The silent definition
        // below keeps the default flags, and the playback tests depend on that difference.
        playing.flag = uint16_t(kExprPlayTempo);
        ASSERT_TRUE(playing.Save(kPlayingExpr));
        TextExprDef silent;
        ASSERT_TRUE(silent.Save(kSilentExpr));
    }
    void TearDown() override
    {
        // Layer visibility and the current layer are set through free functions and not held in
        // the fixture, so they are put back here before the next test reads them.
        SetShowActiveLayerOnly(false);
        SetAllLayersShown(true);
        SetCurrentLayer(0);
        RecordAccessDocument::TearDown();
    }

    // All other fields keep their defaults. The flag word starts without layer bits, playback kind
    // or shape bit, so the id refers to a text definition unless a test changes the flag.
    static MEASEXPRASSIGN Make(int16_t id, int16_t staff = 3, int16_t group = 0)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = id;
        assign.staffAssign = staff;
        assign.staffGroup = group;
        return assign;
    }
    static OtherCmperMapPartialSharedMgr* Manager()
    {
        // The cast gives null if the manager registered for this tag is of another class. PartMask
        // uses the result directly, so it needs the partially shared manager to be in place.
        return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kMeasExprAssignTag));
    }
    // The part's two link masks of assignment `index`, as twelve words.
    static std::vector<int16_t> PartMask(int16_t index)
    {
        OTHERBLOCK masks[2] = {};
        // One assignment fills two consecutive incidences, so assignment 1 starts at incidence 2.
        // Words 0 to 5 of the result belong to the first half and words 6 to 11 to the second. A
        // zero bit means still linked to the score, a set bit means the part has its own value.
        Manager()->LoadUnlinkMasks(uint16_t(kMeasure), kPart, int16_t(2 * index), 2, masks, nullptr);
        std::vector<int16_t> words(masks[0].words, masks[0].words + 6);
        words.insert(words.end(), masks[1].words, masks[1].words + 6);
        return words;
    }
    static std::vector<int16_t> StoredIds(int16_t measure)
    {
        std::vector<int16_t> ids;
        MEASEXPRASSIGN assign;
        // The first index that fails to load ends the list, so the ids come back in stored order
        // and an empty measure gives an empty vector.
        for (int16_t index = 0; assign.Load(measure, index); ++index)
            ids.push_back(assign.dynumber);
        return ids;
    }
    static bool MeasureFlagSet(int16_t measure)
    {
        MSPEC spec;
        // A measure whose spec cannot be loaded reads as not flagged, so a true result also proves
        // that the spec exists.
        return spec.Load(measure) && (spec.record.meflag & kMeflagExpressions) != 0;
    }
};

}  // namespace

// Offsets and position unlink as one group: changing either sets words 1, 2, 3 and 8 completely.
// The flag word unlinks bit by bit, so hiding sets just 0x4000 in word 5. The expression id never
// unlinks, and its mask stays zero.
TEST_F(MeasExprAssigns, APartSaveUnlinksOnlyTheWordsThatChanged)
{
    struct Case {
        const char* what;
        void (*change)(MEASEXPRASSIGN&);
        std::vector<int16_t> mask;
    };
    const Case cases[] = {
        {"vertical offset", [](MEASEXPRASSIGN& a) { a.vertOff = 40; },
         {0, -1, -1, -1, 0, 0, 0, 0, -1, 0, 0, 0}},
        {"position", [](MEASEXPRASSIGN& a) { a.horzVduOffLo = 512; },
         {0, -1, -1, -1, 0, 0, 0, 0, -1, 0, 0, 0}},
        {"hidden bit", [](MEASEXPRASSIGN& a) { a.flag |= kExprAssignHidden; },
         {0, 0, 0, 0, 0, int16_t(0x4000), 0, 0, 0, 0, 0, 0}},
        {"expression id", [](MEASEXPRASSIGN& a) { a.dynumber = int16_t(kPlayingExpr); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The measure must be empty before each case, because the append below is expected to
        // return index 0 and the old masks must not carry over. CurrentPartID is already 0 here,
        // since each pass resets it at its end.
        DeleteMeasExprAssigns(kMeasure);
        CurrentPartID = 0;
        // Index -1 appends, and the return value is the index the assignment received. Saving as
        // the score first gives the part something to be linked to.
        ASSERT_EQ(Make(kSilentExpr).Save(kMeasure, -1), 0) << c.what;
        CurrentPartID = kPart;
        MEASEXPRASSIGN edited;
        ASSERT_TRUE(edited.Load(kMeasure, 0)) << c.what;
        c.change(edited);
        EXPECT_EQ(edited.Save(kMeasure, 0), 0) << c.what;
        EXPECT_EQ(PartMask(0), c.mask) << c.what;
        MEASEXPRASSIGN seen;
        ASSERT_TRUE(seen.Load(kMeasure, 0));
        // Read in the part, the record must match the edit byte for byte, whichever words came
        // from the score and whichever from the part. The id case passes as well, because its
        // linked word was written through to the score.
        EXPECT_EQ(std::memcmp(&seen, &edited, sizeof seen), 0) << c.what;
        CurrentPartID = 0;
    }
    // The id was left linked: the score took it.
    MEASEXPRASSIGN score;
    // The id case runs last in the table and nothing is deleted after the loop, so the measure
    // still holds that record when the score reads it.
    ASSERT_TRUE(score.Load(kMeasure, 0));
    EXPECT_EQ(score.dynumber, int16_t(kPlayingExpr));
}

TEST_F(MeasExprAssigns, TheScoreKeepsItsOwnOffsetsWhenAPartMovesTheAssignment)
{
    ASSERT_EQ(Make(kSilentExpr).Save(kMeasure, -1), 0);
    CurrentPartID = kPart;
    MEASEXPRASSIGN part;
    ASSERT_TRUE(part.Load(kMeasure, 0));
    part.vertOff = 60;
    ASSERT_EQ(part.Save(kMeasure, 0), 0);
    // The comparison runs while the part is still current. It has to come before CurrentPartID
    // returns to 0, as the call takes a measure and an index but no part.
    EXPECT_EQ(MEASEXPRASSIGN::ComparePartCopy(kMeasure, 0), kExprAssignPartCopyDiffers);
    CurrentPartID = 0;
    MEASEXPRASSIGN score;
    ASSERT_TRUE(score.Load(kMeasure, 0));
    EXPECT_EQ(score.vertOff, 0);
}

TEST_F(MeasExprAssigns, KeepingLinksInAPartUnlinksNothing)
{
    ASSERT_EQ(Make(kSilentExpr).Save(kMeasure, -1), 0);
    CurrentPartID = kPart;
    MEASEXPRASSIGN part;
    ASSERT_TRUE(part.Load(kMeasure, 0));
    part.vertOff = 60;
    // The third argument keeps the links. Without it the same change of vertOff would set words 1,
    // 2, 3 and 8 of the mask, as the table of the first test shows.
    ASSERT_EQ(part.Save(kMeasure, 0, true), 0);
    EXPECT_EQ(PartMask(0), std::vector<int16_t>(12, 0));
}

TEST_F(MeasExprAssigns, LoadNeedsBothHalvesOfTheRecord)
{
    const MEASEXPRASSIGN whole = Make(kSilentExpr);
    // This writes a single incidence, the first half of the record, and so leaves an assignment
    // without its second half.
    ASSERT_GE(CreateOtherRecord(kMeasExprAssignTag, kMeasure, &whole), 0);
    // The id 7 and the count of -1 are there to be overwritten. A failed load must clear the
    // record and report zero, not leave the caller's old values standing.
    MEASEXPRASSIGN assign = Make(7);
    int16_t count = -1;
    EXPECT_FALSE(assign.Load(kMeasure, 0, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(assign.dynumber, 0);
    EXPECT_FALSE(assign.Load(-1, 0));
}

// The next number is the largest in use plus one, and 1 for an empty measure. With groups 1, 69
// and 0 the answer is 70, which neither the last record (0) nor the number of records (3) would
// give.
TEST_F(MeasExprAssigns, GroupNumbersFollowTheLargestInTheMeasure)
{
    EXPECT_EQ(GetNextGroupNumber(kMeasure), 1);
    ASSERT_GE(Make(kSilentExpr, 3, 1).Save(kMeasure, -1), 0);
    ASSERT_GE(Make(kSilentExpr, 5, 69).Save(kMeasure, -1), 0);
    ASSERT_GE(Make(kSilentExpr, 9, 0).Save(kMeasure, -1), 0);
    EXPECT_EQ(GetNextGroupNumber(kMeasure), 70);
}

// The position is kept in two words: 70000 is 1 * 65536 + 4464, so the high word is 1. A position
// cannot be negative, so -300 stores position 0 and moves the -300 into horzVvpuOff.
TEST_F(MeasExprAssigns, ANegativePositionBecomesTheHorizontalOffset)
{
    MEASEXPRASSIGN assign = Make(kSilentExpr);
    assign.SetMeasurePos(70000);
    EXPECT_EQ(assign.GetMeasurePos(), 70000);
    EXPECT_EQ(assign.horzVduOffHi, 1);
    assign.SetMeasurePos(-300);
    EXPECT_EQ(assign.GetMeasurePos(), 0);
    EXPECT_EQ(assign.horzVvpuOff, -300);
}

// The staff word -1 stands for the top staff and -2 for the bottom one, here 3 and 9. Asked for
// the raw staff, both give 0, because they name no fixed staff. A real staff number passes through
// either way, while 0 and the unknown word -3 give 0.
TEST_F(MeasExprAssigns, TopAndBottomStavesResolveThroughTheList)
{
    struct Case {
        int16_t staffWord;
        bool raw;
        int16_t staff;
    };
    const Case cases[] = {
        {-2, false, 9}, {-2, true, 0}, {-1, false, 3}, {-1, true, 0}, {5, false, 5}, {5, true, 5}, {-3, false, 0},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        const MEASEXPRASSIGN assign = Make(kSilentExpr, c.staffWord);
        EXPECT_EQ(assign.GetStaff(kScoreIUList, c.raw), c.staff) << c.staffWord << " raw " << c.raw;
        EXPECT_EQ(assign.GetPlacementStaff(0, c.raw), c.staff) << c.staffWord << " raw " << c.raw;
    }
}

// Layer bits 0 mean every layer, and 2 means layer index 1, one less than the value. With
// active-only on, just the current layer counts. With it off, the layer's shown switch decides,
// except that the current layer shows even when switched off, as the last case has it.
TEST_F(MeasExprAssigns, LayerBitsDecideWhetherTheAssignmentShowsOnTheCurrentLayer)
{
    struct Case {
        uint16_t layerBits;
        bool activeOnly;
        int16_t current;
        bool layerOneShown;
        bool shows;
    };
    const Case cases[] = {
        {0, true, 3, false, true}, {0, false, 2, false, true},  {2, true, 1, true, true},
        {2, true, 0, true, false}, {2, false, 0, true, true},   {2, false, 0, false, false},
        {2, false, 1, false, true},
    };
    for (const Case& c : cases) {
        SetShowActiveLayerOnly(c.activeOnly);
        SetCurrentLayer(c.current);
        // All layers are switched on first and the one under test is set after that. In the other
        // order this call would undo the case's own setting.
        SetAllLayersShown(true);
        SetLayerShown(1, c.layerOneShown);
        MEASEXPRASSIGN assign = Make(kSilentExpr);
        assign.flag = c.layerBits;
        EXPECT_EQ(assign.ShowOnCurrentLayer(1), c.shows)
            << c.layerBits << " " << c.activeOnly << " " << c.current << " " << c.layerOneShown;
    }
}

TEST_F(MeasExprAssigns, AnAssignmentOfOneLayerIsHiddenExactlyWhenThatLayerIsNot)
{
    EREGION region;
    MEASEXPRASSIGN assign = Make(kSilentExpr);
    assign.flag = 2;
    // Layer index 0 is made current so that the assignment's layer, index 1, is not the current
    // one. Between the two checks that follow, only its shown switch changes.
    SetCurrentLayer(0);
    SetLayerShown(1, true);
    EXPECT_FALSE(assign.IsHiddenByLayer(region, kMeasure));
    SetLayerShown(1, false);
    EXPECT_TRUE(assign.IsHiddenByLayer(region, kMeasure));
    // Shown on every layer, over an empty region: nothing hides it.
    assign.flag = 0;
    EXPECT_FALSE(assign.IsHiddenByLayer(region, kMeasure));
}

// A change reaches playback only if the expression plays and the changed value is the one its
// playback kind uses: kind 1 goes by the position, kind 2 by the horizontal offset. Setting a
// value that is already there is no change. Id 8 has no definition saved by this fixture and
// counts as silent.
TEST_F(MeasExprAssigns, SettersTellPlaybackOnlyOfChangesThatReachIt)
{
    struct Case {
        const char* what;
        int16_t id;
        int16_t kind;
        void (*change)(MEASEXPRASSIGN&);
        bool told;
    };
    const Case cases[] = {
        {"id to a playing expression", int16_t(kSilentExpr), 0,
         [](MEASEXPRASSIGN& a) { a.SetExprID(int16_t(kPlayingExpr)); }, true},
        {"id between silent expressions", int16_t(kSilentExpr), 0, [](MEASEXPRASSIGN& a) { a.SetExprID(8); },
         false},
        {"offset while playing by offset", int16_t(kPlayingExpr), 2, [](MEASEXPRASSIGN& a) { a.SetHorzOffset(12); },
         true},
        {"offset while playing by position", int16_t(kPlayingExpr), 1,
         [](MEASEXPRASSIGN& a) { a.SetHorzOffset(12); }, false},
        {"position while playing by position", int16_t(kPlayingExpr), 1,
         [](MEASEXPRASSIGN& a) { a.SetMeasurePos(1024); }, true},
        {"position without a playback kind", int16_t(kPlayingExpr), 0,
         [](MEASEXPRASSIGN& a) { a.SetMeasurePos(1024); }, false},
        {"same position", int16_t(kPlayingExpr), 1, [](MEASEXPRASSIGN& a) { a.SetMeasurePos(0); }, false},
        {"playback kind of a playing expression", int16_t(kPlayingExpr), 0,
         [](MEASEXPRASSIGN& a) { a.SetPlaybackKind(2); }, true},
        {"playback kind of a silent expression", int16_t(kSilentExpr), 0,
         [](MEASEXPRASSIGN& a) { a.SetPlaybackKind(2); }, false},
    };
    for (const Case& c : cases) {
        MEASEXPRASSIGN assign = Make(c.id);
        // The kind is written straight into the flag word so that SetPlaybackKind, itself one of
        // the setters under test, plays no part in the preparation.
        assign.flag = c.kind == 1 ? kExprAssignPlaybackKind1 : c.kind == 2 ? kExprAssignPlaybackKind2 : 0;
        // The serial is read after the assignment is prepared and just before the change, so any
        // difference comes from the setter alone. Only whether it moved matters, not by how much.
        const uint32_t before = GetPlaybackDataSerial();
        c.change(assign);
        EXPECT_EQ(GetPlaybackDataSerial() != before, c.told) << c.what;
    }
}

// Kinds 1 and 2 are the bits 0x0200 and 0x0400, and setting one clears the other. A kind outside
// these, such as 5, clears both. Score-only (0x0800) and parts-only (0x1000) replace each other in
// the same way.
TEST_F(MeasExprAssigns, PlaybackKindsAndScoreOrPartsChoicesExcludeEachOther)
{
    MEASEXPRASSIGN assign = Make(kSilentExpr);
    assign.SetPlaybackKind(1);
    EXPECT_EQ(assign.flag & 0x0600, 0x0200);
    assign.SetPlaybackKind(2);
    EXPECT_EQ(assign.flag & 0x0600, 0x0400);
    assign.SetPlaybackKind(5);
    EXPECT_EQ(assign.flag & 0x0600, 0);
    assign.SetScoreOnly(true);
    EXPECT_EQ(assign.flag & 0x1800, 0x0800);
    assign.SetPartsOnly(true);
    EXPECT_EQ(assign.flag & 0x1800, 0x1000);
    // Switching off a choice that is not set must leave the other one alone: parts-only is active
    // here and its bit 0x1000 stays.
    assign.SetScoreOnly(false);
    EXPECT_EQ(assign.flag & 0x1800, 0x1000);
    assign.SetPartsOnly(false);
    EXPECT_EQ(assign.flag & 0x1800, 0);
}

// The measure starts with the ids 4, 3 and 8. Deleting index 0 twice removes the silent one and
// then the playing one, because 3 has moved down into its place. Only the second deletion may move
// the playback serial.
TEST_F(MeasExprAssigns, DeletingMovesTheLaterAssignmentsDownAndTellsPlaybackWhenOneAffectedIt)
{
    for (int16_t id : {int16_t(kSilentExpr), int16_t(kPlayingExpr), int16_t(8)})
        ASSERT_GE(Make(id).SaveNew(kMeasure), 0);
    // SaveNew is used above because this test follows the measure flag, which must be set once the
    // measure has an assignment.
    EXPECT_TRUE(MeasureFlagSet(kMeasure));
    uint32_t before = GetPlaybackDataSerial();
    EXPECT_TRUE(DeleteMeasExprAssign(kMeasure, 0));
    EXPECT_EQ(GetPlaybackDataSerial(), before);
    EXPECT_EQ(StoredIds(kMeasure), (std::vector<int16_t>{int16_t(kPlayingExpr), 8}));
    before = GetPlaybackDataSerial();
    EXPECT_TRUE(DeleteMeasExprAssign(kMeasure, 0));
    EXPECT_NE(GetPlaybackDataSerial(), before);
    // Only id 8 is left at this point, so index 1 is past the end and the call reports failure
    // without touching it.
    EXPECT_FALSE(DeleteMeasExprAssign(kMeasure, 1));
    // This variant also brings the measure flag up to date. As the last assignment goes, the flag
    // must be cleared with it.
    EXPECT_TRUE(DeleteMeasExprAssignAndUpdate(kMeasure, 0));
    EXPECT_FALSE(MeasHasExprAssigns(kMeasure));
    EXPECT_FALSE(MeasureFlagSet(kMeasure));
}

TEST_F(MeasExprAssigns, ExistenceAndCountsReadTheIncidencePairs)
{
    EXPECT_FALSE(MeasHasExprAssigns(kMeasure));
    ASSERT_EQ(Make(kSilentExpr).Save(kMeasure, -1), 0);
    ASSERT_EQ(Make(kPlayingExpr).Save(kMeasure, -1), 1);
    EXPECT_TRUE(MeasHasExprAssigns(kMeasure));
    EXPECT_TRUE(MeasExprAssignExists(kMeasure, 1));
    EXPECT_FALSE(MeasExprAssignExists(kMeasure, 2));
    EXPECT_EQ(CountMeasExprAssigns(kMeasure), 2);
    // The raw incidence count is twice the assignment count: two assignments make four incidences.
    // Code that works on raw incidences must convert between the two.
    EXPECT_EQ(CountOtherIncidents(kMeasExprAssignTag, kMeasure), 4);
}

TEST_F(MeasExprAssigns, SingleAssignmentsCopyAndMoveToTheEndOfAMeasure)
{
    ASSERT_GE(Make(kSilentExpr).Save(kMeasure, -1), 0);
    ASSERT_GE(Make(kPlayingExpr).Save(kMeasure, -1), 0);
    ASSERT_GE(Make(8).Save(1, -1), 0);
    // Copying returns the index in the target measure. Measure 1 already held id 8 at index 0, so
    // the copy lands at 1.
    EXPECT_EQ(CopyMeasExprAssign(kMeasure, 0, 1), 1);
    EXPECT_EQ(StoredIds(1), (std::vector<int16_t>{8, int16_t(kSilentExpr)}));
    EXPECT_EQ(MoveMeasExprAssign(kMeasure, 1, 1), 2);
    EXPECT_EQ(StoredIds(kMeasure), (std::vector<int16_t>{int16_t(kSilentExpr)}));
    EXPECT_EQ(StoredIds(1), (std::vector<int16_t>{8, int16_t(kSilentExpr), int16_t(kPlayingExpr)}));
    // Within one measure the moved copy ends up last.
    EXPECT_EQ(MoveMeasExprAssign(1, 0, 1), 2);
    EXPECT_EQ(StoredIds(1), (std::vector<int16_t>{int16_t(kSilentExpr), int16_t(kPlayingExpr), 8}));
    // A source index that does not exist gives -1, the failure value, since 0 is a valid index.
    EXPECT_EQ(CopyMeasExprAssign(kMeasure, 5, 1), -1);
}

// Copying a whole measure replaces the target and does not append: ids 8 and 9 in measure 3 give
// way to the single id 4. The source keeps its own record.
TEST_F(MeasExprAssigns, WholeMeasuresCopyOverTheTarget)
{
    ASSERT_GE(Make(kSilentExpr).Save(kMeasure, -1), 0);
    ASSERT_GE(Make(8).Save(3, -1), 0);
    ASSERT_GE(Make(9).Save(3, -1), 0);
    EXPECT_TRUE(CopyMeasExprAssigns(kMeasure, 3));
    EXPECT_EQ(StoredIds(3), (std::vector<int16_t>{int16_t(kSilentExpr)}));
    EXPECT_EQ(StoredIds(kMeasure), (std::vector<int16_t>{int16_t(kSilentExpr)}));
    EXPECT_TRUE(DeleteMeasExprAssigns(kMeasure));
    // The second deletion finds nothing, and false reports exactly that.
    EXPECT_FALSE(DeleteMeasExprAssigns(kMeasure));
}

// An assignment is empty when its expression id is 0. The first argument chooses between looking
// and removing: looking returns true if there is one but counts no removals and leaves the records
// alone.
TEST_F(MeasExprAssigns, EmptyAssignmentsAreFoundOrRemovedOverTheDocument)
{
    ASSERT_GE(Make(0).Save(1, -1), 0);
    ASSERT_GE(Make(kSilentExpr).Save(1, -1), 0);
    ASSERT_GE(Make(0).Save(3, -1), 0);
    // The two empty assignments in measure 3 are neighbours. Removing the first moves the second
    // down to its index, so a pass that simply stepped on would miss it and count 2 instead of 3.
    ASSERT_GE(Make(0).Save(3, -1), 0);
    int32_t count = -1;
    EXPECT_TRUE(RemoveEmptyMeasExprAssigns(false, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CountMeasExprAssigns(1), 2);
    EXPECT_TRUE(RemoveEmptyMeasExprAssigns(true, &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(StoredIds(1), (std::vector<int16_t>{int16_t(kSilentExpr)}));
    EXPECT_EQ(CountMeasExprAssigns(3), 0);
    // With the empty ones gone the return value turns false, so it tells whether any were found
    // and not whether the call ran.
    EXPECT_FALSE(RemoveEmptyMeasExprAssigns(true, &count));
}

// The answer comes from the definition's measAlign, not from the assignment: mode 12 is positioned
// by the beat, mode 8 is not.
TEST_F(MeasExprAssigns, BeatPositionFollowsTheDefinitionsHorizontalMode)
{
    TextExprDef afterClef;
    afterClef.measAlign = 8;
    ASSERT_TRUE(afterClef.Save(10));
    TextExprDef onBeat;
    onBeat.measAlign = 12;
    ASSERT_TRUE(onBeat.Save(11));
    EXPECT_TRUE(Make(11).IsBeatPositioned());
    EXPECT_FALSE(Make(10).IsBeatPositioned());
    // A missing definition reads with the default mode.
    EXPECT_TRUE(Make(200).IsBeatPositioned());
    // Id 0 means no expression at all and is answered with false, unlike an unknown id such as
    // 200, which falls back to the default mode.
    EXPECT_FALSE(Make(0).IsBeatPositioned());
    ExprPlacement placement;
    Make(10).GetPlacement(placement);
    EXPECT_EQ(placement.horizontalMode, 8);
}

// The index counts the grace notes before the main entry from 1, starting at the leftmost. The
// shift is the main entry's left extent less the grace note's: 180 - 100 = 80 for index 1 and 180
// - 130 = 50 for index 2. Index 0, an index past the last grace note, or a position without grace
// notes gives 0.
TEST_F(MeasExprAssigns, AGraceIndexShiftsToTheGraceNoteBeforeTheMainEntry)
{
    auto entry = [](int32_t elapsed, bool grace, int32_t left) {
        ENTREPORT report;
        report.elapsed = elapsed;
        report.entryFlags = grace ? uint32_t(kEntryGraceNote) : 0u;
        report.leftExtent = left;
        return report;
    };
    // The grace notes share the elapsed value 1024 with their main entry, so position alone cannot
    // tell the three apart. The grace flag and the order in the list do.
    const std::vector<ENTREPORT> entries = {entry(0, false, 10), entry(1024, true, 100), entry(1024, true, 130),
                                            entry(1024, false, 180), entry(2048, false, 300)};
    struct Case {
        int16_t graceIndex;
        int32_t position;
        int32_t shift;
    };
    const Case cases[] = {{1, 1024, 80}, {2, 1024, 50}, {3, 1024, 0}, {0, 1024, 0}, {1, 2048, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        MEASEXPRASSIGN assign = Make(kSilentExpr);
        assign.graceNoteIndex = c.graceIndex;
        assign.SetMeasurePos(c.position);
        EXPECT_EQ(assign.GetGraceNoteShift(entries), c.shift) << c.graceIndex << " at " << c.position;
    }
}

// Text and shape definitions are numbered separately, so id 12 exists in both, and the shape bit
// in the assignment's flag decides which one is read.
TEST_F(MeasExprAssigns, TheCategoryIsTheAssignedDefinitionsOfEitherKind)
{
    MarkingCategory dynamics;
    dynamics.SetCategoryType(kMarkingCategoryDynamics);
    dynamics.SetName("Loud");
    ASSERT_EQ(dynamics.Save(30), 30);
    TextExprDef text;
    text.category = 30;
    ASSERT_TRUE(text.Save(12));
    ShapeExprDef shape;
    // The high bit is no part of the category number: 0x8000 | 31 must read back as 31. This test
    // saves no category 31, so its type is expected to be 0.
    shape.category = 0x8000 | 31;
    ASSERT_TRUE(shape.Save(12));
    MEASEXPRASSIGN assign = Make(12);
    EXPECT_EQ(assign.GetCategoryID(), 30);
    EXPECT_EQ(assign.GetExprCategoryType(), kMarkingCategoryDynamics);
    assign.flag = kExprAssignShape;
    EXPECT_EQ(assign.GetCategoryID(), 31);
    EXPECT_EQ(assign.GetExprCategoryType(), 0);
    // No definition is saved under 250, and the category then falls back to 7 instead of 0.
    EXPECT_EQ(Make(250).GetCategoryID(), 7);
}

// Every word gets two different bytes, so a missed swap cannot go unnoticed: 0x0102 turns into
// 0x0201. The reserved word must keep its byte order.
TEST_F(MeasExprAssigns, SwappingBytesLeavesTheReservedWord)
{
    MEASEXPRASSIGN assign = Make(0x0102, 0x0304);
    assign.rehearsalMarkOffset = 0x0506;
    assign.reserved = 0x0708;
    assign.SwapBytes();
    EXPECT_EQ(assign.dynumber, 0x0201);
    EXPECT_EQ(assign.staffAssign, 0x0403);
    EXPECT_EQ(assign.rehearsalMarkOffset, 0x0605);
    EXPECT_EQ(assign.reserved, 0x0708);
}

// The older form is one incidence of six words. Changing word 2 in the part from 20 to 44 unlinks
// words 1 and 2 together, and in word 5 just the bit 0x0800.
TEST_F(MeasExprAssigns, OlderSingleIncidenceAssignmentsUnlinkTheirOffsetsInAPart)
{
    const int16_t old[6] = {int16_t(kSilentExpr), 100, 20, 0, 0, 0};
    ASSERT_EQ(SaveOldMeasExprAssign(old, kMeasure, -1, false), 0);
    CurrentPartID = kPart;
    int16_t moved[6] = {};
    ASSERT_TRUE(LoadOldMeasExprAssign(moved, kMeasure, 0));
    moved[2] = 44;
    EXPECT_EQ(SaveOldMeasExprAssign(moved, kMeasure, 0, false), 0);
    OTHERBLOCK mask = {};
    // The mask is read singly by incidence, because PartMask expects the pair of incidences that
    // the newer record uses.
    Manager()->LoadUnlinkMask(kMeasure, kPart, 0, &mask, nullptr);
    EXPECT_EQ(mask.words[1], -1);
    EXPECT_EQ(mask.words[2], -1);
    EXPECT_EQ(uint16_t(mask.words[5]), 0x0800);
    CurrentPartID = 0;
    int16_t score[6] = {};
    ASSERT_TRUE(LoadOldMeasExprAssign(score, kMeasure, 0));
    EXPECT_EQ(score[2], 20);
    EXPECT_FALSE(LoadOldMeasExprAssign(score, kMeasure, 4));
    // Saving in the score with the links kept gives the part the score's
    // values again.
    score[2] = 21;
    // The last argument is true this time. The part's own value 44 is dropped, and the part reads
    // the score's 21 afterwards.
    EXPECT_EQ(SaveOldMeasExprAssign(score, kMeasure, 0, true), 0);
    CurrentPartID = kPart;
    int16_t relinked[6] = {};
    ASSERT_TRUE(LoadOldMeasExprAssign(relinked, kMeasure, 0));
    EXPECT_EQ(relinked[2], 21);
    CurrentPartID = 0;
}

// The report holds both the resolved and the stored staff: the word -2 stays in staffWord, while
// staff becomes 9, the bottom staff. Layer bits 3 give layer index 2, and a report not yet loaded
// has -1 there.
TEST_F(MeasExprAssigns, TheExpressionReportCarriesTheAssignment)
{
    MEASEXPRASSIGN assign = Make(kSilentExpr, -2, 4);
    assign.flag = 3;
    assign.horzVvpuOff = -12;
    assign.vertOff = 30;
    assign.SetMeasurePos(2048);
    ASSERT_EQ(assign.Save(kMeasure, -1), 0);
    Expression_Object report;
    EXPECT_EQ(report.layerIndex, -1);
    EXPECT_TRUE(report.HasEmptyBounds());
    ASSERT_TRUE(report.LoadFromAssignment(kMeasure, 0));
    EXPECT_EQ(report.expressionId, int16_t(kSilentExpr));
    EXPECT_EQ(report.staff, 9);
    EXPECT_EQ(report.measure, kMeasure);
    EXPECT_EQ(report.layerIndex, 2);
    EXPECT_EQ(report.staffGroup, 4);
    EXPECT_EQ(report.staffWord, -2);
    // Despite its name, horizOffset takes the position in the measure. The assignment's horizontal
    // and vertical offsets go into beatWords 0 and 1.
    EXPECT_EQ(report.horizOffset, 2048);
    EXPECT_EQ(report.beatWords[0], -12);
    EXPECT_EQ(report.beatWords[1], 30);
    EXPECT_EQ(report.assignmentInci, 0);
    EXPECT_FALSE(report.LoadFromAssignment(kMeasure, 1));
    // Building a report from values takes the position third and the two offsets last, and leaves
    // the bounds empty just as the default constructor does.
    const Expression_Object built(3, kMeasure, 512, 7, 8);
    EXPECT_EQ(built.horizOffset, 512);
    EXPECT_EQ(built.beatWords[1], 8);
    EXPECT_TRUE(built.HasEmptyBounds());
}

}  // namespace meas_expr_assigns_test
