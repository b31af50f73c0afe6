// The notation styles found in a region: each staff's style at the start of
// each measure, bit 5 for pitched staves when asked for, and an early stop
// once everything asked for is found.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_point.h"

#include <string>
#include <vector>

namespace notation_styles_test {

// Supplies three staves of different styles and a region that spans them in measure 1. Tests widen
// or move the region's measures but rely on staff numbers and slots being equal.
class NotationStyles : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The base class sets up first, because the staff records and the list below are stored in
        // its document.
        RecordAccessDocument::SetUp();
        // Staff 1 percussion, staff 2 tablature, staff 3 standard.
        const uint16_t flags[] = {kStaffFlagPercussion, kStaffFlagTablature, 0};
        IULIST list(kScoreIUList);
        for (int16_t staff = 1; staff <= 3; ++staff) {
            StaffSpec spec;
            // All three style flags are cleared before one is set, so a default in StaffSpec
            // cannot give a staff a second style. The casts are needed because the bit operations
            // widen to int.
            spec.record.flagsA = uint16_t(spec.record.flagsA & ~(kStaffFlagPercussion | kStaffFlagTablature |
                                                                  kStaffFlagNoteShapes));
            spec.record.flagsA = uint16_t(spec.record.flagsA | flags[staff - 1]);
            ASSERT_TRUE(spec.record.Save(staff));
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            // Slots are appended in staff order, so slot 1 holds staff 1 and so on; the region
            // below names slots, not staves.
            ASSERT_TRUE(list.AppendSlot(slot));
        }
        region.SetIUList(kScoreIUList);
        region.SetStartSlot(1);
        region.SetEndSlot(3);
        region.SetStartMeas(1);
        region.SetEndMeas(1);
    }
    EREGION region;
};

TEST_F(NotationStyles, EachStaffGivesItsStyleAndPitchedStavesBitFive)
{
    EXPECT_EQ(NotationStyleAt(1, 1, 0), kNotationStylePercussion);
    EXPECT_EQ(NotationStyleAt(2, 1, 0), kNotationStyleTablature);
    EXPECT_EQ(NotationStyleAt(3, 1, 0), kNotationStyleStandard);
    // Bits 1 to 5 cover the four styles and the extra pitched bit. Asking for all of them also
    // keeps the walk going, since no staff here has note shapes.
    BitVector wanted(kNotationStyleFlagCount);
    for (int16_t style = 1; style <= 5; ++style)
        wanted.Set(style);
    BitVector found(kNotationStyleFlagCount);
    CollectNotationStyles(region, wanted, found);
    EXPECT_TRUE(found.Test(kNotationStylePercussion));
    EXPECT_TRUE(found.Test(kNotationStyleTablature));
    EXPECT_TRUE(found.Test(kNotationStyleStandard));
    // The pitched bit comes in addition to a staff's own style, so it is set beside the standard
    // bit and does not replace it.
    EXPECT_TRUE(found.Test(kNotationStylePitched));
    EXPECT_FALSE(found.Test(kNotationStyleNoteShapes));
}

TEST_F(NotationStyles, ARegionEndingAtTheLastMeasureAScoreCanHaveIsWalkedToItsEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The region covers 0x7FFE and 0x7FFF. A 16-bit measure counter stepped past 0x7FFF would wrap
    // to a negative number and stay below the end, so the walk has to finish without relying on
    // such a step.
    region.SetStartMeas(kLastMeasure - 1);
    region.SetEndMeas(kLastMeasure);
    BitVector wanted(kNotationStyleFlagCount);
    for (int16_t style = 1; style <= 5; ++style)
        wanted.Set(style);
    BitVector found(kNotationStyleFlagCount);
    // No staff has note shapes: the walk goes on to the region's end.
    CollectNotationStyles(region, wanted, found);
    EXPECT_TRUE(found.Test(kNotationStylePercussion));
    EXPECT_TRUE(found.Test(kNotationStyleTablature));
    EXPECT_TRUE(found.Test(kNotationStyleStandard));
    EXPECT_FALSE(found.Test(kNotationStyleNoteShapes));
}

TEST_F(NotationStyles, AskedOnlyForPercussionTheWalkStopsAtTheFirstPercussionStaff)
{
    BitVector wanted(kNotationStyleFlagCount);
    wanted.Set(kNotationStylePercussion);
    BitVector found(kNotationStyleFlagCount);
    // Staff 1 already satisfies the request, so staves 2 and 3 add nothing to the result.
    CollectNotationStyles(region, wanted, found);
    EXPECT_TRUE(found.Test(kNotationStylePercussion));
    EXPECT_FALSE(found.Test(kNotationStyleTablature));
    EXPECT_FALSE(found.Test(kNotationStyleStandard));
    // Without bit 5 asked for, pitched staves do not set it.
    wanted.Set(kNotationStyleStandard);
    // A new vector is used because the earlier result already has the percussion bit. With
    // standard also wanted, the walk has to get past staves 1 and 2 to reach staff 3.
    BitVector all(kNotationStyleFlagCount);
    CollectNotationStyles(region, wanted, all);
    EXPECT_TRUE(all.Test(kNotationStyleStandard));
    EXPECT_FALSE(all.Test(kNotationStylePitched));
}

// Records what the walk hands over, in order.
class RecordingWalk : public IterateEntries {
public:
    explicit RecordingWalk(const EREGION& region) : IterateEntries(region) {}
    std::vector<std::string> seen;

protected:
    void BeginCell() override { seen.push_back("begin " + Where()); }
    void EndCell() override { seen.push_back("end " + Where()); }
    // The staff, measure, layer and notation style are read from the base class, which has them
    // set by the time it calls a hook. Writing them into the text lets one comparison check both
    // the order of calls and that state.
    void Entry(TENTRY& e) override
    {
        seen.push_back("entry " + Where() + " layer " + std::to_string(layer) + " at " + std::to_string(e.elapsed) +
                       " style " + std::to_string(notationStyle));
    }
    void EndLayer() override { seen.push_back("end layer " + std::to_string(layer)); }

private:
    // Staff comes before measure, so 3/2 means staff 3 in measure 2.
    std::string Where() const { return std::to_string(staff) + "/" + std::to_string(measure); }
};

// Four quarters in one layer of a staff measure.
void StoreQuarters(int16_t staff, int16_t measure, int16_t layer)
{
    TGRAF frame;
    for (int i = 0; i < 4; ++i) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        // The note word marks the note as in use and carries the number 1 from bit 16 upwards.
        entry.notes[0] = {0x10, kNoteInUse | (uint32_t(1) << 16)};
        frame.AppendEntryCopy(entry);
    }
    // The entries are given notated durations alone, so their positions must be worked out before
    // saving. The four quarters then lie at 0, 1024, 2048 and 3072, which the walk's bounds are
    // compared with.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

TEST_F(NotationStyles, TheEntryWalkVisitsEachStaffMeasureAndTheEntriesWithinTheRegionsBounds)
{
    // One filled cell at each end of the region, in different layers; the four cells between them
    // stay empty.
    StoreQuarters(1, 1, 0);
    StoreQuarters(3, 2, 1);
    // Each bound counts in its own measure and includes its limit. In measure 1 the entry at 0 is
    // dropped and 3072 stays, although it is above the end bound. In measure 2 the entry at 3072
    // is dropped and 0 stays, although it is below the start bound.
    region.SetStartVDU(1024);
    region.SetEndMeas(2);
    region.SetEndVDU(2048);
    for (const bool activeOnly : {false, true}) {
        // Layer 0 is current, so the second pass loses the entries of staff 3, which are in layer
        // 1, and keeps those of staff 1.
        SetShowActiveLayerOnly(activeOnly);
        SetCurrentLayer(0);
        RecordingWalk walk(region);
        EXPECT_TRUE(walk.Run());
        // The walk takes all staves of a measure before the next measure. An empty cell still gets
        // its begin and end, but no layer end.
        std::vector<std::string> expected = {"begin 1/1",
                                             "entry 1/1 layer 0 at 1024 style 2",
                                             "entry 1/1 layer 0 at 2048 style 2",
                                             "entry 1/1 layer 0 at 3072 style 2",
                                             "end layer 0",
                                             "end 1/1",
                                             "begin 2/1",
                                             "end 2/1",
                                             "begin 3/1",
                                             "end 3/1",
                                             "begin 1/2",
                                             "end 1/2",
                                             "begin 2/2",
                                             "end 2/2",
                                             "begin 3/2"};
        // When layer 1 is hidden its end call goes away together with its entries, while the
        // cell's own begin and end remain.
        if (!activeOnly) {
            for (const char* line : {"entry 3/2 layer 1 at 0 style 1", "entry 3/2 layer 1 at 1024 style 1",
                                     "entry 3/2 layer 1 at 2048 style 1", "end layer 1"})
                expected.push_back(line);
        }
        expected.push_back("end 3/2");
        EXPECT_EQ(walk.seen, expected) << "show active layer only " << activeOnly;
    }
    // The setting is not part of the walk object, so it is put back for the tests that follow.
    SetShowActiveLayerOnly(false);
}

TEST_F(NotationStyles, APointIsOnATablatureStaffOnlyInTheTablatureStaffsSlot)
{
    // Slots 0 and 4 lie just outside the three-slot list and must answer false, the same as the
    // slots of the other two staves.
    for (int16_t slot = 0; slot <= 4; ++slot) {
        STVMUSICPOINT point;
        point.iuList = kScoreIUList;
        point.slot = slot;
        point.measure = 1;
        EXPECT_EQ(IsTablatureStaffAt(point), slot == 2) << "slot " << slot;
    }
}

}  // namespace notation_styles_test
