// The smart-shape record: its stored forms, part-aware saving, kind queries
// and the edits that work on the record alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/entry/smart_shape.h"
#include "support/packed_value.h"

namespace smart_shape_record_test {

namespace {

// A shape id and a part number that the tests share. CurrentPartID 0 stands for the score, so
// kPart must stay nonzero for the part-saving tests to mean anything.
constexpr uint16_t kShapeId = 4;
constexpr int16_t kPart = 1;

// Fixture for tests that read and write smart-shape records in a small document.
// HairpinsLevelOption is a global that shape construction reads, so it is reset on both sides of a
// test: one test's choice can neither alter its own starting state nor carry over into the next.
class SmartShapeRecordTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The hooks go in before the base class sets up its document, so record access made during
        // that setup already meets them.
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        HairpinsLevelOption = false;
    }
    void TearDown() override
    {
        HairpinsLevelOption = false;
        RecordAccessDocument::TearDown();
    }

    // The part's unlink masks of the shape as a record image.
    static SmartShapeData PartMask(uint16_t id)
    {
        // The masks have the same layout as the stored record, one block per incident. Copying
        // them over a SmartShapeData lets a test ask by field name which bits the part holds for
        // itself: a set bit is unlinked, a zero bit is still shared with the score.
        OTHERBLOCK masks[kSmartShapeIncidents] = {};
        OtherCmperMapPartialSharedMgr* mgr = GetSmartShapePartialManager();
        EXPECT_NE(mgr, nullptr);
        // EXPECT_NE records a failure but does not stop the function, hence the second test of
        // mgr. A part with no masks for the shape counts as sharing everything, so the buffer is
        // put back to zeros before it is copied.
        if (mgr && mgr->LoadUnlinkMasks(id, kPart, 0, kSmartShapeIncidents, masks, nullptr) <= 0)
            std::memset(masks, 0, sizeof(masks));
        SmartShapeData image;
        std::memcpy(&image, masks, sizeof(image));
        return image;
    }
    // Looks at the bytes of the record alone. A SMARTSHAPE passed here is seen as its
    // SmartShapeData base, so its loaded id plays no part and has to be checked separately.
    static bool AllZero(const SmartShapeData& data)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&data);
        for (size_t i = 0; i < sizeof(data); ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }
    // True when every bit of the field is unlinked. A group in which just the changed member was
    // unlinked fails this, which is how the tests tell group unlinking from single-field
    // unlinking.
    static bool AllOnes(const void* field, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(field);
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] != 0xFF)
                return false;
        return true;
    }
};

// Builds an unsaved entry-attached shape from entry 100 in measure 1 to entry 101 in measure 2,
// both on staff 1. With kSmartShapeNotMeasureAttached set, the third endpoint value is an entry
// number, not a position in the measure. The entries themselves are not created, and any type may
// be given; the bend tests use it too.
SMARTSHAPE EntrySlur(int16_t type)
{
    SMARTSHAPE shape(type, 0);
    shape.flag |= kSmartShapeNotMeasureAttached;
    shape.SetLeftEndpoint(1, 1, 100, 0);
    shape.SetRightEndpoint(1, 2, 101, 0);
    return shape;
}

}  // namespace

// The offsets are those of the file format, so a change here means that stored records are
// misread. Each end segment takes 30 bytes (6 to 36, 36 to 66) and the full-curve adjustment 10
// (66 to 76). The older forms end at field boundaries: 76 is where the note ids begin, 84 where
// the lyric fields begin.
TEST_F(SmartShapeRecordTest, LayoutMatchesTheStoredOffsets)
{
    EXPECT_EQ(offsetof(SmartShapeData, flag), 2u);
    EXPECT_EQ(offsetof(SmartShapeData, startTermSeg), 6u);
    EXPECT_EQ(offsetof(SmartShapeData, endTermSeg), 36u);
    EXPECT_EQ(offsetof(SmartShapeData, fullCtlPtAdj), 66u);
    EXPECT_EQ(offsetof(SmartShapeData, startNoteID), 76u);
    EXPECT_EQ(offsetof(SmartShapeData, flag2), 82u);
    EXPECT_EQ(offsetof(SmartShapeData, startLyricNum), 84u);
    EXPECT_EQ(offsetof(SmartShapeData, endLyricTag), 90u);
}

TEST_F(SmartShapeRecordTest, SavedShapeTakesEightIncidentsAndLoadsBack)
{
    SMARTSHAPE shape = EntrySlur(kSmartShapeSlurUp);
    shape.startLyricTag = 0x1234;
    shape.endLyricTag = 0x5678;
    ASSERT_TRUE(shape.Save(kShapeId, false, 0));
    // The count pins the current record length; the shorter older form is told apart from it when
    // loading.
    EXPECT_EQ(CountOtherIncidents(kSmartShapeTag, kShapeId), 8);
    SMARTSHAPE loaded;
    ASSERT_TRUE(loaded.Load(kShapeId));
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetLoadedId(), kShapeId);
    // Both sides are cast to the base so that the record images are compared without the load
    // state that SMARTSHAPE adds.
    EXPECT_EQ(std::memcmp(static_cast<const SmartShapeData*>(&loaded), static_cast<const SmartShapeData*>(&shape),
                          sizeof(SmartShapeData)),
              0);
    // Loading a missing id into a shape that already holds a record must wipe it. Otherwise a
    // caller that overlooks the result would go on working with the previous shape's data.
    EXPECT_FALSE(loaded.Load(kShapeId + 1));
    EXPECT_FALSE(loaded.IsLoaded());
    EXPECT_TRUE(AllZero(loaded));
}

TEST_F(SmartShapeRecordTest, Form84RecordLoadsOnlyThroughItsOwnFormUntilUpgraded)
{
    SMARTSHAPE old = EntrySlur(kSmartShapeSlurDown);
    old.startNoteID = 2;
    old.ssLineStyleID = 0;
    // Stores just the first 84 bytes, which stop short of startLyricNum, to imitate a record of
    // the older form.
    ASSERT_GE(SaveOtherArrayData(kSmartShapeTag, kShapeId, 0, &old, kSmartShapeForm84Bytes, true), 0);
    SMARTSHAPE shape;
    EXPECT_FALSE(shape.Load(kShapeId));
    SMARTSHAPE form84;
    // This value lies past byte 84 and is set beforehand, so that its survival shows LoadForm84
    // writing no further than the bytes it read.
    form84.startLyricNum = 9;
    ASSERT_TRUE(form84.LoadForm84(kShapeId));
    EXPECT_EQ(form84.startNoteID, 2);
    EXPECT_EQ(form84.startLyricNum, 9);  // the rest is left as it was

    // After the upgrade the same id loads through the ordinary Load, and the four lyric words that
    // the old record had no room for read as zero.
    UpgradeSmartShapesFromForm84();
    ASSERT_TRUE(shape.Load(kShapeId));
    EXPECT_EQ(shape.startNoteID, 2);
    EXPECT_EQ(shape.startLyricNum, 0);
    EXPECT_EQ(shape.endLyricNum, 0);
    EXPECT_EQ(shape.startLyricTag, 0);
    EXPECT_EQ(shape.endLyricTag, 0);
}

// Bytes 76 to 83 hold startNoteID, endNoteID, ssLineStyleID and flag2. A form 76 record may carry
// stray values there, so its upgrade has to zero them before they are taken for real ids and
// flags.
TEST_F(SmartShapeRecordTest, Form76UpgradeClearsTheWordsThatFormLacked)
{
    SMARTSHAPE old = EntrySlur(kSmartShapeSlurDown);
    old.startNoteID = 3;  // bytes past 76: whatever an old file left there
    old.endNoteID = 4;
    old.ssLineStyleID = 5;
    old.flag2 = 0x3001;
    ASSERT_GE(SaveOtherArrayData(kSmartShapeTag, kShapeId, 0, &old, kSmartShapeForm84Bytes, true), 0);
    // The steps run from the oldest form onwards. The first clears the four words within the
    // 84-byte record, the second brings that record to the length which Load accepts.
    UpgradeSmartShapesFromForm76();
    UpgradeSmartShapesFromForm84();
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(kShapeId));
    EXPECT_EQ(shape.startNoteID, 0);
    EXPECT_EQ(shape.endNoteID, 0);
    EXPECT_EQ(shape.ssLineStyleID, 0);
    EXPECT_EQ(shape.flag2, 0);
    // The entry number lies below byte 76 and must come through both steps unchanged.
    EXPECT_EQ(PackedValue(shape.startTermSeg.endPt.davOrEntry), 100);
}

// A lyric shape also fills the lyric numbers and tags at the very end of the record, so a Clear
// that stopped at one of the older lengths would be caught here. The loaded id lies outside the
// record image and is checked on its own.
TEST_F(SmartShapeRecordTest, ClearAfterLoadingALyricShapeZeroesEveryField)
{
    SMARTSHAPE lyric(kSmartShapeWordExtension, 0);
    lyric.SetLeftEndpointEx({1, 1, 50}, 2, 1106);
    lyric.SetRightEndpointEx({1, 2, 51}, 2, 1106);
    ASSERT_TRUE(lyric.Save(kShapeId, false, 0));
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(kShapeId));
    shape.Clear();
    EXPECT_TRUE(AllZero(shape));
    EXPECT_FALSE(shape.IsLoaded());
    EXPECT_EQ(shape.GetLoadedId(), 0);
}

// Zero is the lyric number that means no lyric, and then the tag reads back as 0 although 1106 was
// given. A negative number still counts as a lyric: -1 comes back with its tag 1107.
TEST_F(SmartShapeRecordTest, EndpointExReadsTheLyricTagOnlyWithALyricNumber)
{
    SMARTSHAPE shape(kSmartShapeWordExtension, 0);
    shape.SetLeftEndpointEx({1, 1, 50}, 0, 1106);
    shape.SetRightEndpointEx({1, 2, 51}, -1, 1107);
    // Both start at 7 so that the zeros expected below must have been written by the getter. The
    // endpoint argument may be null when the caller wants just the lyric values.
    int16_t number = 7;
    uint16_t tag = 7;
    shape.GetLeftEndpointEx(nullptr, &number, &tag);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(tag, 0);
    shape.GetRightEndpointEx(nullptr, &number, &tag);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(tag, 1107);
    EXPECT_FALSE(shape.HasOpenLyricEnd());
}

// Saving in a part compares the shape with the score's record and unlinks by group. The same edit,
// an x offset of 40 at the start, leaves a measure-attached shape fully shared, but gives an
// entry-attached one its own start adjustments.
TEST_F(SmartShapeRecordTest, PartSaveUnlinksOnlyWhatDiffersForTheAttachment)
{
    struct Case {
        const char* name;
        bool entryAttached;
        bool expectUnlinked;
    };
    const Case cases[] = {
        {"measure-attached end keeps sharing its x offset", false, false},
        {"entry-attached end unlinks its group", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh document. The test framework has already called SetUp and will
        // call TearDown at the end, so tearing down first keeps the two paired.
        TearDown();
        SetUp();
        SMARTSHAPE shape(kSmartShapeSolidLine, 0);
        if (c.entryAttached)
            shape.flag |= kSmartShapeNotMeasureAttached;
        shape.SetLeftEndpoint(1, 1, 0, 0);
        shape.SetRightEndpoint(1, 2, 0, 0);
        ASSERT_TRUE(shape.Save(kShapeId, false, 0));
        // The score's record must exist before the switch, since the part loads that record and
        // its save is measured against it.
        CurrentPartID = kPart;
        SMARTSHAPE inPart;
        ASSERT_TRUE(inPart.Load(kShapeId));
        inPart.startTermSeg.endPtAdj.xoffset = 40;
        ASSERT_TRUE(inPart.Save(kShapeId, false, 0));
        const SmartShapeData mask = PartMask(kShapeId);
        if (!c.expectUnlinked) {
            EXPECT_TRUE(AllZero(mask));
            continue;
        }
        EXPECT_EQ(mask.startTermSeg.endPt, SsEndPt());  // the attachment stays shared
        // Only xoffset changed, yet the end, control-point and break adjustments of the start
        // segment are unlinked whole. The end segment had no change and stays shared.
        EXPECT_TRUE(AllOnes(&mask.startTermSeg.endPtAdj, sizeof(SsEndPtAdj)));
        EXPECT_TRUE(AllOnes(&mask.startTermSeg.ctlPtAdj, sizeof(SsCtlPtAdj)));
        EXPECT_TRUE(AllOnes(&mask.startTermSeg.breakAdj, sizeof(SsEndPtAdj)));
        EXPECT_EQ(mask.endTermSeg, SsTermSeg());
        SMARTSHAPE seen;
        // Read back while the part is current, the shape shows the part's own offset.
        ASSERT_TRUE(seen.Load(kShapeId));
        EXPECT_EQ(seen.startTermSeg.endPtAdj.xoffset, 40);
    }
}

TEST_F(SmartShapeRecordTest, NewBendDirectionInAPartUnlinksBothEndsAndTheFullCurve)
{
    SMARTSHAPE bend = EntrySlur(kSmartShapeBendAngled);
    ASSERT_TRUE(bend.Save(kShapeId, false, 0));
    // Saved in the score, nothing becomes part-specific.
    bend.SetBendDirection(-1);
    ASSERT_TRUE(bend.Save(kShapeId, false, 0));
    EXPECT_TRUE(AllZero(PartMask(kShapeId)));

    CurrentPartID = kPart;
    SMARTSHAPE inPart;
    ASSERT_TRUE(inPart.Load(kShapeId));
    // No offset is edited here. The new direction alone makes the part take over the adjustments
    // of both ends and of the full curve, because offsets made for one direction are shared no
    // longer once the part bends the other way.
    inPart.SetBendDirection(1);
    ASSERT_TRUE(inPart.Save(kShapeId, false, 0));
    const SmartShapeData mask = PartMask(kShapeId);
    // Within flag2 just the direction bits are unlinked, so hiding the shape in the score still
    // reaches the part.
    EXPECT_EQ(mask.flag2 & kSmartShapeBendDirectionMask, kSmartShapeBendDirectionMask);
    EXPECT_EQ(mask.flag2 & kSmartShapeHidden, 0);
    EXPECT_TRUE(AllOnes(&mask.startTermSeg.endPtAdj, sizeof(SsEndPtAdj)));
    EXPECT_TRUE(AllOnes(&mask.endTermSeg.breakAdj, sizeof(SsEndPtAdj)));
    EXPECT_TRUE(AllOnes(&mask.fullCtlPtAdj, sizeof(SsCtlPtAdj)));
    EXPECT_EQ(mask.shapeType, 0);

    // Back in the score, the direction must still be the -1 saved there before the part chose 1.
    CurrentPartID = 0;
    SMARTSHAPE inScore;
    ASSERT_TRUE(inScore.Load(kShapeId));
    int32_t direction = 0;
    inScore.GetBendDirection(&direction);
    EXPECT_EQ(direction, -1);  // the part's own choice stays in the part
}

// Solid slurs are 0 down, 1 up and 15 automatic; dashed ones are 8, 9 and 16 in the same order. A
// direction of -1, 1 or 0 picks within the family, so 9 with 0 gives 16. Type 3 belongs to neither
// family and becomes the solid 15. A direction outside the three, such as 2, leaves the type
// alone.
TEST_F(SmartShapeRecordTest, SetSlurDirectionKeepsDashesAndIgnoresOtherValues)
{
    struct Case {
        int16_t type;
        int32_t direction;
        int16_t expected;
    };
    const Case cases[] = {
        {9, 0, 16}, {1, 0, 15}, {1, 2, 1}, {8, 1, 9}, {0, -1, 0}, {16, -1, 8}, {15, 1, 1}, {3, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.direction);
        SMARTSHAPE shape(c.type, 0);
        shape.SetSlurDirection(c.direction);
        EXPECT_EQ(shape.GetShapeType(), c.expected);
    }
}

TEST_F(SmartShapeRecordTest, BendDirectionKeepsTheOtherFlag2Bits)
{
    SMARTSHAPE bend = EntrySlur(kSmartShapeBendCurved);
    bend.SetHidden(true);
    bend.SetBendDirection(1);
    EXPECT_TRUE(bend.IsHidden());
    EXPECT_EQ(bend.flag2, kSmartShapeBendUp | kSmartShapeHidden);
    EXPECT_EQ(bend.GetDirection(), 1);
    // Unlike SetSlurDirection, an unknown value is not ignored: the direction bits are cleared and
    // the direction reads 0. The hidden bit in the same word has to survive both calls.
    bend.SetBendDirection(5);
    EXPECT_EQ(bend.flag2, kSmartShapeHidden);
    EXPECT_EQ(bend.GetDirection(), 0);
}

// The table pins the numeric types, since these are what a record stores. Type 0 is a slur, so a
// zeroed record would pass for one if the queries looked at the number without the type-valid bit.
TEST_F(SmartShapeRecordTest, KindQueriesFollowTheTypeTable)
{
    struct Case {
        int16_t type;
        bool slur;
        bool plainLine;
        int32_t octave;
    };
    const Case cases[] = {
        {0, true, false, 0},   {9, true, false, 0},   {2, false, false, 0},  {4, false, false, 1},
        {5, false, false, 0},  {6, false, true, 0},   {14, false, false, 0}, {20, false, false, 3},
        {21, false, false, 2}, {25, false, true, 0},  {27, false, false, 0}, {29, false, true, 0},
        {38, false, true, 0},  {39, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SMARTSHAPE shape(c.type, 0);
        EXPECT_EQ(shape.IsSlur(), c.slur);
        EXPECT_EQ(shape.IsPlainLineKind(), c.plainLine);
        // Starts at -1 to show that the query writes 0 for types that are not octave lines, where
        // GetSlurDirection leaves its argument alone for a hairpin.
        int32_t octave = -1;
        shape.GetOctaveKind(&octave);
        EXPECT_EQ(octave, c.octave);
        // Without the type-valid bit the shape is of no type.
        shape.flag &= ~kSmartShapeTypeValid;
        EXPECT_EQ(shape.GetShapeType(), -1);
        EXPECT_FALSE(shape.IsSlur());
        EXPECT_FALSE(shape.IsPlainLineKind());
    }
}

TEST_F(SmartShapeRecordTest, DirectionComesFromTheTypeOnlyForEntryAttachedShapes)
{
    SMARTSHAPE slur = EntrySlur(kSmartShapeDashedSlurDown);
    EXPECT_EQ(slur.GetDirection(), -1);
    EXPECT_TRUE(slur.HasDirectionChoice());
    // The type still says down, but once the shape counts as measure-attached its direction is 0
    // and there is no choice to offer.
    slur.flag &= ~kSmartShapeNotMeasureAttached;
    EXPECT_EQ(slur.GetDirection(), 0);
    EXPECT_FALSE(slur.HasDirectionChoice());
    int32_t untouched = 42;
    SMARTSHAPE hairpin(kSmartShapeCrescendo, 0);
    hairpin.GetSlurDirection(&untouched);
    EXPECT_EQ(untouched, 42);
}

TEST_F(SmartShapeRecordTest, InitForTypeSetsLevelAndBreakModes)
{
    CustomLine levelLine;
    levelLine.flag = kCustomLineLevel;
    levelLine.Save(3);
    CustomLine slantedLine;
    slantedLine.Save(5);
    struct Case {
        int16_t type;
        int16_t lineStyle;
        bool hairpinsLevel;
        uint32_t expectedBits;  // of 0x20000403
        int16_t expectedLineStyle;
    };
    const Case cases[] = {
        {1, 0, false, kSmartShapeSlantedChord | 1, 0},
        {2, 0, false, 1, 0},
        {3, 0, true, kSmartShapeLevel, 0},
        {7, 0, false, kSmartShapeLevel, 0},
        {11, 0, false, 1, 0},
        {25, 3, false, kSmartShapeLevel, 3},
        {29, 5, false, 1, 5},
        {26, 77, false, 1, 77},  // a line that does not load leaves the shape slanted
        {27, 3, false, 1, 0},
        {28, 3, false, 1, 3},
        {39, 0, false, kSmartShapeLevel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Must be set before the shape is built, because the constructor reads it.
        HairpinsLevelOption = c.hairpinsLevel;
        SMARTSHAPE shape(c.type, c.lineStyle);
        EXPECT_EQ(shape.flag & (kSmartShapeSlantedChord | kSmartShapeLevel | kSmartShapeBreakModeMask),
                  c.expectedBits);
        EXPECT_TRUE(shape.flag & kSmartShapeBreakAtMeasureEdge);
        EXPECT_EQ(shape.GetShapeType(), c.type);
        EXPECT_EQ(shape.ssLineStyleID, c.expectedLineStyle);
    }
}

// Offsets of a measure-attached end belong to that end and travel with it; those of an
// entry-attached one are dropped. Curve and break adjustments are cleared in both. The ends are
// exchanged without being sorted, so the hairpin now starts in measure 3, and the note ids stay
// where they were.
TEST_F(SmartShapeRecordTest, SwapEndsKeepsMeasureOffsetsButClearsEntryOnes)
{
    auto adjusted = [](SMARTSHAPE shape) {
        shape.startTermSeg.endPtAdj = {10, 11, 0};
        shape.endTermSeg.endPtAdj = {20, 21, 0};
        shape.startTermSeg.ctlPtAdj.x1offset = 5;
        shape.endTermSeg.breakAdj.yoffset = 6;
        shape.fullCtlPtAdj.y2offset = 7;
        shape.startNoteID = 1;
        return shape;
    };
    SMARTSHAPE hairpin(kSmartShapeCrescendo, 0);
    hairpin.SetLeftEndpoint(1, 1, 0, 0);
    hairpin.SetRightEndpoint(1, 3, 512, 0);
    hairpin = adjusted(hairpin);
    hairpin.SwapEnds();
    EXPECT_EQ(hairpin.startTermSeg.endPt, (SsEndPt{1, 3, 512}));
    EXPECT_EQ(hairpin.startTermSeg.endPtAdj, (SsEndPtAdj{20, 21, 0}));
    EXPECT_EQ(hairpin.endTermSeg.endPtAdj, (SsEndPtAdj{10, 11, 0}));
    EXPECT_TRUE(hairpin.startTermSeg.ctlPtAdj.IsZero());
    EXPECT_TRUE(hairpin.endTermSeg.breakAdj.IsZero());
    EXPECT_TRUE(hairpin.fullCtlPtAdj.IsZero());
    EXPECT_EQ(hairpin.startNoteID, 1);

    SMARTSHAPE slur = adjusted(EntrySlur(kSmartShapeSlurUp));
    slur.SwapEnds();
    EXPECT_EQ(PackedValue(slur.startTermSeg.endPt.davOrEntry), 101);
    // HasAdjustments is asked first and the full curve is then checked on its own, so a leftover
    // in either place shows.
    EXPECT_FALSE(slur.HasAdjustments());
    EXPECT_TRUE(slur.fullCtlPtAdj.IsZero());
}

// The result tells whether anything changed. An upward slur without note ids becomes automatic and
// returns true; a second call finds nothing to do and returns false. A slur tied to notes at both
// ends keeps its adjustments.
TEST_F(SmartShapeRecordTest, ResetAdjustmentsTouchesOnlyLyricShapesAndLooseSlurs)
{
    SMARTSHAPE line(kSmartShapeSolidLine, 0);
    line.startTermSeg.endPtAdj.yoffset = 12;
    const SMARTSHAPE before = line;
    EXPECT_FALSE(line.ResetAdjustments());
    EXPECT_TRUE(line.Equals(before));

    SMARTSHAPE slur = EntrySlur(kSmartShapeSlurUp);
    EXPECT_TRUE(slur.ResetAdjustments());  // only the direction changes
    EXPECT_EQ(slur.GetShapeType(), kSmartShapeSlurAuto);
    EXPECT_FALSE(slur.ResetAdjustments());

    SMARTSHAPE noteSlur = EntrySlur(kSmartShapeSlurAuto);
    noteSlur.startNoteID = 1;
    noteSlur.endNoteID = 2;
    noteSlur.endTermSeg.ctlPtAdj.y1offset = 3;
    EXPECT_FALSE(noteSlur.ResetAdjustments());
    EXPECT_TRUE(noteSlur.HasAdjustments());

    SMARTSHAPE hyphen(kSmartShapeLyricHyphen, 0);
    hyphen.endTermSeg.breakAdj.xoffset = 4;
    EXPECT_TRUE(hyphen.ResetAdjustments());
    EXPECT_FALSE(hyphen.HasAdjustments());
}

TEST_F(SmartShapeRecordTest, ResetAdjustmentsClearsTheSlursCentreShapes)
{
    SMARTSHAPE slur = EntrySlur(kSmartShapeSlurAuto);
    ASSERT_TRUE(slur.Save(kShapeId, false, 0));
    // Centre shapes are records of their own, keyed by shape id and a number. The slur is already
    // automatic and has no offsets, so the true result below can come just from this record.
    SmartShapeCenterShape centre;
    centre.ctlPtAdj.y1offset = 9;
    ASSERT_TRUE(centre.Save(kShapeId, 2));
    // The reset is made on a loaded shape because it needs the id to find the centre shapes; one
    // built in memory has none.
    SMARTSHAPE loaded;
    ASSERT_TRUE(loaded.Load(kShapeId));
    EXPECT_TRUE(loaded.ResetAdjustments());
    // The centre shape is reset in place, not deleted: it still loads, with default values.
    ASSERT_TRUE(centre.Load(kShapeId, 2));
    EXPECT_EQ(centre, SmartShapeCenterShape());
}

TEST_F(SmartShapeRecordTest, MakeLevelCopiesTheStartHeightAndDropsTheEndBreakConnection)
{
    SMARTSHAPE line(kSmartShapeSolidLine, 0);
    line.startTermSeg.endPtAdj.yoffset = 30;
    line.endTermSeg.endPtAdj.yoffset = -5;
    // Of these bits just 0x8000 outlives MakeLevel; the user-set mark, 0x0200 and the low bits
    // 0x0012 go.
    line.endTermSeg.breakAdj.flag = 0x8000 | kSmartShapeAdjUserSet | 0x0200 | 0x0012;
    line.MakeLevel();
    EXPECT_EQ(line.endTermSeg.endPtAdj.yoffset, 30);
    EXPECT_EQ(line.endTermSeg.breakAdj.flag, 0x8000);
    // A slur is left as it is, its end height still -5.
    SMARTSHAPE slur = EntrySlur(kSmartShapeSlurUp);
    slur.endTermSeg.endPtAdj.yoffset = -5;
    slur.MakeLevel();
    EXPECT_EQ(slur.endTermSeg.endPtAdj.yoffset, -5);
}

// A field swapped at the wrong width shows at once: flag 0x00010002 becomes 0x02000100 as one
// four-byte value, where two separate halves would give 0x01000200. Swapping twice must restore
// the record.
TEST_F(SmartShapeRecordTest, ByteSwapTurnsEachFieldByItsWidth)
{
    SMARTSHAPE shape;
    shape.shapeType = 0x0102;
    shape.flag = 0x00010002;
    shape.startTermSeg.endPt = {0x0304, 0x0506, 0x0A0B0C0D};
    shape.endLyricTag = 0x1122;
    SMARTSHAPE swapped = shape;
    swapped.SwapBytes();
    EXPECT_EQ(swapped.shapeType, 0x0201);
    EXPECT_EQ(PackedValue(swapped.flag), 0x02000100u);
    EXPECT_EQ(swapped.startTermSeg.endPt, (SsEndPt{0x0403, 0x0605, 0x0D0C0B0A}));
    EXPECT_EQ(swapped.endLyricTag, 0x2211);
    swapped.SwapBytes();
    EXPECT_TRUE(swapped.Equals(shape));
}

TEST_F(SmartShapeRecordTest, FindWalksTheShapesInIdOrder)
{
    for (uint16_t id : {2, 5, 9})
        ASSERT_TRUE(EntrySlur(kSmartShapeSlurUp).Save(id, false, 0));
    // The search moves to the next id above the one passed in and writes it back, so 0 starts the
    // walk and gaps are stepped over.
    uint16_t id = 0;
    std::vector<uint16_t> found;
    while (FindSmartShape(&id))
        found.push_back(id);
    EXPECT_EQ(found, (std::vector<uint16_t>{2, 5, 9}));
    id = 9;
    ASSERT_TRUE(FindPreviousSmartShape(&id));
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(SmartShapeExists(5));
    EXPECT_FALSE(SmartShapeExists(6));
    EXPECT_EQ(GetSmartShapeStaff(5), 1);
    // 0 is the answer for a missing shape, here as well as from CopySmartShapeToNewId, so it
    // cannot serve as a staff or shape id.
    EXPECT_EQ(GetSmartShapeStaff(6), 0);
    const uint16_t copy = CopySmartShapeToNewId(5);
    ASSERT_NE(copy, 0);
    EXPECT_TRUE(copy != 2 && copy != 5 && copy != 9);
    SMARTSHAPE copied;
    ASSERT_TRUE(copied.Load(copy));
    EXPECT_EQ(PackedValue(copied.startTermSeg.endPt.davOrEntry), 100);
    EXPECT_EQ(CopySmartShapeToNewId(6), 0);
}

}  // namespace smart_shape_record_test
