// Hiding the staves a system does not need and showing them again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/layout_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/frame_record.h"
#include "support/frame_ranges.h"

namespace staff_optimisation_test {

constexpr int16_t kOptSystem = 1;

enum class OptMusic { None, Rests, Note };

class StaffOptimisation : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_GT(spec.Append(), 0);
        }
        // Staves 1 and 2 in the score and in system 1 (measures 1 and 2).
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(kScoreIUList, 2, -300);
        StoreSlot(uint16_t(kOptSystem), 1, 0);
        StoreSlot(uint16_t(kOptSystem), 2, -300);
        StaffSystemSpec system;
        system.mestart = 1;
        system.mend = 3;
        ASSERT_TRUE(system.Save(kOptSystem));
    }

    // A quarter in measure 2 of the staff: a note or a rest.
    static void StoreMusic(int16_t staff, OptMusic music)
    {
        if (music == OptMusic::None)
            return;
        TGRAF frame;
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | (music == OptMusic::Note ? kEntryIsNote : 0u);
        entry.SetNoteCount(1);
        entry.notes[0] = {0, kNoteInUse};
        frame.AppendEntryCopy(entry);
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, 2, 0, nullptr, 0, false, false, 0);
    }

    // A quarter of the given music in a layer of a measure of the staff.
    static void StoreLayerMusic(int16_t staff, int16_t measure, int16_t layer, OptMusic music)
    {
        TGRAF frame;
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | (music == OptMusic::Note ? kEntryIsNote : 0u);
        entry.SetNoteCount(1);
        entry.notes[0] = {0, kNoteInUse};
        frame.AppendEntryCopy(entry);
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    }

    // Staves 1 and 2 grouped with the optimisation mode.
    static void StoreGroup(int32_t mode)
    {
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.auxFlag = uint16_t(mode << 11);
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }

    // The stored hide mode: 1 hidden in the score, 2 everywhere.
    static void SetHideMode(int16_t staff, int16_t stored)
    {
        StaffSpec spec(staff);
        spec.SetHideMode(int16_t(stored + 1));
        StaffRecord record = spec.record;
        ASSERT_TRUE(record.Save(staff));
    }

    static StaffSystemSpec System()
    {
        StaffSystemSpec system;
        EXPECT_TRUE(system.Load(kOptSystem));
        return system;
    }
};

}  // namespace staff_optimisation_test

using staff_optimisation_test::kOptSystem;
using staff_optimisation_test::OptMusic;
using staff_optimisation_test::StaffOptimisation;

TEST_F(StaffOptimisation, EmptyStavesHideByTheirGroupsRulesAndOneStaffAlwaysStays)
{
    constexpr int32_t kNoGroup = -1;
    const struct {
        OptMusic staff1, staff2;
        int32_t groupMode;
        std::vector<int16_t> shown;
    } cases[] = {
        {OptMusic::None, OptMusic::None, kNoGroup, {1}},
        {OptMusic::None, OptMusic::None, kOptGroupIgnored, {1}},
        {OptMusic::None, OptMusic::None, kOptGroupAllOrNothing, {1, 2}},
        {OptMusic::None, OptMusic::None, kOptGroupNeverHidden, {1, 2}},
        {OptMusic::None, OptMusic::None, kOptGroupStaffByStaff, {1}},
        {OptMusic::Note, OptMusic::None, kNoGroup, {1}},
        {OptMusic::None, OptMusic::Note, kNoGroup, {2}},
        {OptMusic::None, OptMusic::Note, kOptGroupIgnored, {2}},
        {OptMusic::None, OptMusic::Note, kOptGroupAllOrNothing, {1, 2}},
        {OptMusic::None, OptMusic::Note, kOptGroupNeverHidden, {1, 2}},
        // Rests alone leave a staff empty.
        {OptMusic::Note, OptMusic::Rests, kNoGroup, {1}},
        {OptMusic::Note, OptMusic::Note, kNoGroup, {1, 2}},
    };
    int index = 0;
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        StoreMusic(1, c.staff1);
        StoreMusic(2, c.staff2);
        if (c.groupMode != kNoGroup)
            StoreGroup(c.groupMode);
        const bool changed = OptimizeStavesInSystems(0, 0, 1, 0x7FFF);
        EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), c.shown) << "case " << index;
        EXPECT_EQ(changed, c.shown.size() < 2) << "case " << index;
        ++index;
    }
}

TEST_F(StaffOptimisation, AHiddenStaffMovesTheStavesBelowItUp)
{
    StoreSlot(kScoreIUList, 3, -700);
    StoreSlot(uint16_t(kOptSystem), 3, -700);
    StoreMusic(1, OptMusic::Note);
    StoreMusic(3, OptMusic::Note);
    EXPECT_TRUE(OptimizeSystem(System(), 1, 0x7FFF));
    const IULIST shown{uint16_t(kOptSystem)};
    ASSERT_EQ(shown.GetCount(), 2);
    EXPECT_EQ(shown.GetItems()[1].inst, 3);
    EXPECT_EQ(shown.GetItems()[1].separ, -400);  // up by staff 2's 300
}

TEST_F(StaffOptimisation, TheSlotRangeLimitsWhichStavesMayHide)
{
    StoreMusic(1, OptMusic::Note);
    EXPECT_FALSE(OptimizeStavesInSystems(0, 0, 1, 1));
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2}));
}

TEST_F(StaffOptimisation, RestoringPutsBackStavesWithMusicOrAllWithForceButNeverOnesTheirHideModeHides)
{
    const struct {
        OptMusic music;
        bool force;
        int16_t hideMode;
        int16_t restored;
    } cases[] = {
        {OptMusic::Note, false, 0, 1},
        {OptMusic::None, false, 0, 0},
        {OptMusic::Rests, false, 0, 0},
        {OptMusic::None, true, 0, 1},
        {OptMusic::Note, true, 2, 0},
        {OptMusic::Note, false, 1, 0},  // hidden in the score, which is current
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        StoreMusic(1, OptMusic::Note);
        StoreMusic(2, c.music);
        if (c.hideMode != 0)
            SetHideMode(2, c.hideMode);
        ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 2, true));
        EXPECT_EQ(RestoreHiddenStaves(System(), c.force, 1, 0x7FFF), c.restored)
            << int(c.music) << "/" << c.force << "/" << c.hideMode;
        EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)).size(), size_t(1 + c.restored));
    }
}

TEST_F(StaffOptimisation, ChangingAStaffsHideModePutsItBackWhereItHoldsMusic)
{
    StoreMusic(2, OptMusic::Note);
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 2, true));
    EXPECT_EQ(RestoreHiddenStavesInSystems(1, 0, true, 2, 2), 1);
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(IULIST{uint16_t(kOptSystem)}.GetItems()[1].separ, -300);
}

TEST_F(StaffOptimisation, TheLaidOutSystemTakesBackStavesWithMusicAndDropsThoseItsHideModesHide)
{
    StoreSlot(kScoreIUList, 3, -700);
    StoreMusic(2, OptMusic::Note);
    StoreMusic(3, OptMusic::Note);
    SetHideMode(1, 2);
    // Staff 3 was hidden in the system; staff 1 is now hidden everywhere.
    StaffSystemInfo element;
    element.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f);
    EXPECT_EQ(element.RestoreNonEmptyStaves(false, 1, 0x7FFF), 1);
    EXPECT_TRUE(element.DropAttributeHiddenStaves());
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{2, 3}));
    ASSERT_EQ(element.CountStaffInfos(), 2);
    EXPECT_EQ(element.staffInfos[0].inst.inst, 2);
    EXPECT_EQ(element.staffInfos[1].inst.inst, 3);
    EXPECT_FALSE(element.DropAttributeHiddenStaves());
}

TEST_F(StaffOptimisation, TheLaidOutSystemDropsWhatEachStaffsHideModeHidesFromItsLoadedSpecOrAnew)
{
    StoreSlot(kScoreIUList, 3, -700);
    StoreSlot(kScoreIUList, 4, -1000);
    StoreSlot(uint16_t(kOptSystem), 3, -700);
    StoreSlot(uint16_t(kOptSystem), 4, -1000);
    // Staff 1 shown, staff 2 hidden in the score, staff 3 hidden everywhere
    // by its record, staff 4 hidden everywhere and naming style assignments
    // (a never-hide style over measure 2, which leaves its hide mode).
    SetHideMode(2, 1);
    SetHideMode(3, 2);
    SetHideMode(4, 2);
    StaffSpec styled(4);
    styled.SetFlagsA(true, kStaffAHasStyleAssigns);
    ASSERT_TRUE(styled.record.Save(4));
    StaffStyleRecord style;
    style.maskA = 0x0020;
    style.record.flagsA = 0x0001;
    ASSERT_TRUE(style.Save(1));
    uint8_t stored[24] = {};
    const uint16_t styleId = 1;
    std::memcpy(stored, &styleId, 2);
    const MeasRange range{MeasPos(2, 0), MeasPos(2, kEndOfMeasure)};
    std::memcpy(stored + 12, &range, sizeof range);
    ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, 4, 0, 2, stored));
    std::vector<int16_t> shown;
    for (int16_t staff = 1; staff <= 4; ++staff)
        if (!IsStaffHiddenByAttributes(staff, 1, 2))
            shown.push_back(staff);
    EXPECT_EQ(shown, (std::vector<int16_t>{1}));
    {
        StaffSystemInfo element;
        element.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f);
        ASSERT_EQ(element.CountStaffInfos(), 4);
        EXPECT_EQ(element.staffInfos[3].staffSpec.record.flagsA & kStaffAHasStyleAssigns, kStaffAHasStyleAssigns);
        EXPECT_TRUE(element.DropAttributeHiddenStaves());
        EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), shown);
        ASSERT_EQ(element.CountStaffInfos(), 1);
        EXPECT_FALSE(element.DropAttributeHiddenStaves());
    }
    // An element whose list no longer lines up with its staves' specs (a
    // slot taken out of the list in hand, the specs left as loaded) judges
    // each slot's own staff.
    for (int16_t staff = 2; staff <= 4; ++staff)
        StoreSlot(uint16_t(kOptSystem), staff, int16_t(-300 * (staff - 1)));
    SetHideMode(2, 0);
    StaffSystemInfo element;
    element.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f);
    ASSERT_EQ(element.CountStaffInfos(), 4);
    ASSERT_TRUE(RemoveSlotClosingGap(element.staffList, 1, true));
    EXPECT_TRUE(element.DropAttributeHiddenStaves());
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{2}));
}

TEST_F(StaffOptimisation, ASystemLoadTakingTheSpecsOfTheSystemBeforeHasTheSpecsALoadOfItsOwnGives)
{
    for (int16_t m = 3; m <= 6; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    // Staff 1 plain (hidden in the score by its record), staff 2 naming a
    // never-hide style over measure 4, staff 3 in the list without a record.
    SetHideMode(1, 1);
    StaffSpec styled(2);
    styled.SetFlagsA(true, kStaffAHasStyleAssigns);
    ASSERT_TRUE(styled.record.Save(2));
    StaffStyleRecord style;
    style.maskA = 0x0020;
    style.record.flagsA = 0x0001;
    ASSERT_TRUE(style.Save(1));
    uint8_t stored[24] = {};
    const uint16_t styleId = 1;
    std::memcpy(stored, &styleId, 2);
    const MeasRange range{MeasPos(4, 0), MeasPos(4, kEndOfMeasure)};
    std::memcpy(stored + 12, &range, sizeof range);
    ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, 2, 0, 2, stored));
    const int16_t kNoRecord = 300;
    StoreSlot(uint16_t(kOptSystem), kNoRecord, -700);
    StoreSlot(2, kNoRecord, 0);
    StoreSlot(2, 2, -300);
    StoreSlot(2, 1, -600);
    const IULIST first{uint16_t(kOptSystem)};
    const IULIST second{uint16_t(2)};
    StaffSystemInfo before;
    ASSERT_TRUE(before.Load(kOptSystem, first, 1, 100.0f));
    ASSERT_EQ(before.CountStaffInfos(), 3);
    for (const int16_t measure : {int16_t(2), int16_t(4), int16_t(6), int16_t(0)}) {
        StaffSystemInfo own;
        StaffSystemInfo taking;
        ASSERT_TRUE(own.Load(2, second, measure, 100.0f));
        ASSERT_TRUE(taking.Load(2, second, measure, 100.0f, &before));
        ASSERT_EQ(taking.CountStaffInfos(), 3);
        for (size_t i = 0; i < taking.staffInfos.size(); ++i) {
            const IMTStaffInfo& a = taking.staffInfos[i];
            const IMTStaffInfo& b = own.staffInfos[i];
            EXPECT_EQ(std::memcmp(&a.staffSpec, &b.staffSpec, sizeof a.staffSpec), 0) << measure << " " << i;
            const StaffSpec loaded(a.inst.inst, measure, 0);
            EXPECT_EQ(std::memcmp(&a.staffSpec, &loaded, sizeof loaded), 0) << measure << " " << i;
            EXPECT_EQ(a.hidden, b.hidden);
            EXPECT_EQ(a.topLineY, b.topLineY);
            EXPECT_EQ(a.barlineBottomY, b.barlineBottomY);
        }
    }
    // Measure 4's spec of staff 2 took the style; the held measure-1 spec
    // of staff 2 did not, and is not what a load at 4 gives.
    StaffSystemInfo atFour;
    ASSERT_TRUE(atFour.Load(2, second, 4, 100.0f, &before));
    EXPECT_EQ(atFour.staffInfos[1].staffSpec.stylesApplied, 1);
}

TEST_F(StaffOptimisation, ANeverHideStyleSegmentInsideTheSystemKeepsAnEmptyStaffAndBringsItBack)
{
    StoreMusic(1, OptMusic::Note);
    // Staff 2 is empty; a style over measure 2 alone sets its never-hide flag.
    StaffSpec staff(2);
    staff.SetFlagsA(true, 0x1000);
    ASSERT_TRUE(staff.record.Save(2));
    StaffStyleRecord style;
    style.maskA = 0x0020;
    style.record.flagsA = 0x0001;
    ASSERT_TRUE(style.Save(1));
    uint8_t stored[24] = {};
    const uint16_t styleId = 1;
    std::memcpy(stored, &styleId, 2);
    const MeasRange range{MeasPos(2, 0), MeasPos(2, kEndOfMeasure)};
    std::memcpy(stored + 12, &range, sizeof range);
    ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, 2, 0, 2, stored));

    EXPECT_TRUE(IsStaffKeptShown(2, 1, 2));
    EXPECT_FALSE(IsStaffKeptShown(2, 1, 1));
    EXPECT_FALSE(OptimizeStavesInSystems(0, 0, 1, 0x7FFF));
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2}));
    // Taken out by hand, the restore pass puts it back although it is empty.
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 2, true));
    EXPECT_EQ(RestoreHiddenStaves(System(), false, 1, 0x7FFF), 1);
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2}));
}

TEST_F(StaffOptimisation, TheLaidOutSystemTakesBackAWholeAllOrNothingGroup)
{
    StoreSlot(kScoreIUList, 3, -700);
    StoreMusic(1, OptMusic::Note);
    StoreMusic(2, OptMusic::Note);
    // Staves 2 and 3 form an all-or-nothing group; only staff 1 is shown.
    GroupSpec group;
    group.startInst = 2;
    group.endInst = 3;
    group.auxFlag = uint16_t(kOptGroupAllOrNothing << 11);
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 2, true));
    StaffSystemInfo element;
    element.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f);
    // Staff 3 is empty, yet it comes back with staff 2.
    EXPECT_EQ(element.RestoreNonEmptyStaves(false, 1, 0x7FFF), 2);
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2, 3}));
    ASSERT_EQ(element.CountStaffInfos(), 3);
    EXPECT_EQ(element.staffInfos[2].inst.inst, 3);
    EXPECT_EQ(element.RestoreNonEmptyStaves(false, 1, 0x7FFF), 0);
}

TEST_F(StaffOptimisation, AStaffIsEmptyOnlyWhenNoLayerOfAnyMeasureHoldsANote)
{
    EXPECT_TRUE(IsStaffEmpty(1, 1, 2));  // no frames at all
    // Rests in the first and the last layer, and a measure without frames.
    StoreLayerMusic(1, 1, 0, OptMusic::Rests);
    StoreLayerMusic(1, 1, 3, OptMusic::Rests);
    EXPECT_TRUE(IsStaffEmpty(1, 1, 2));
    // A note in a layer after an empty one is found, in whichever measure.
    StoreLayerMusic(1, 2, 2, OptMusic::Note);
    EXPECT_FALSE(IsStaffEmpty(1, 1, 2));
    EXPECT_FALSE(IsStaffEmpty(1, 2, 2));
    EXPECT_TRUE(IsStaffEmpty(1, 1, 1));
    // The last layer's note counts as well.
    StoreLayerMusic(2, 1, 3, OptMusic::Note);
    EXPECT_FALSE(IsStaffEmpty(2, 1, 1));
    EXPECT_TRUE(IsStaffEmpty(2, 2, 2));
}

namespace {

// The emptiness of a staff over a range, asked of each measure in turn: no
// chord and no layer of a loadable frame holder with a note.
bool EmptyMeasureByMeasure(int16_t staff, int16_t first, int16_t last)
{
    for (int32_t m = first; m <= last; ++m) {
        if (StaffMeasureHasChords(staff, int16_t(m)))
            return false;
        GFHOLD holder;
        if (!holder.Load(uint16_t(staff), uint16_t(m)))
            continue;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer)
            if (holder.frames[layer] != 0 && FrameHoldsNote(uint16_t(holder.frames[layer])))
                return false;
    }
    return true;
}

}  // namespace

TEST_F(StaffOptimisation, AStaffsEmptinessOverAnyRangeIsWhatEachOfItsMeasuresSays)
{
    constexpr int16_t kMeasures = 40;
    for (int16_t m = 3; m <= kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    // Staff 1: rests in measures 3, 9 and 10 (two layers), a note in layer 2
    // of measure 15 and one in measure 31; a note in measure 20 whose holder
    // lost its second incidence, so that it loads no frame at all; a long
    // run without holders after measure 31.
    StoreLayerMusic(1, 3, 0, OptMusic::Rests);
    StoreLayerMusic(1, 9, 0, OptMusic::Rests);
    StoreLayerMusic(1, 10, 0, OptMusic::Rests);
    StoreLayerMusic(1, 10, 3, OptMusic::Rests);
    StoreLayerMusic(1, 15, 2, OptMusic::Note);
    StoreLayerMusic(1, 20, 0, OptMusic::Note);
    ASSERT_TRUE(DeleteDetailRecords(kFrameHolderTag, 1, 20, 1, kIncidentAfterLast));
    GFHOLD broken;
    ASSERT_FALSE(broken.Load(1, 20));
    StoreLayerMusic(1, 31, 1, OptMusic::Note);
    // Staff 2 holds only rests, staff 3 a note at each end: the holders of
    // the staves either side of staff 2 are never taken for its own.
    StoreLayerMusic(2, 12, 0, OptMusic::Rests);
    StoreLayerMusic(3, 1, 0, OptMusic::Note);
    StoreLayerMusic(3, kMeasures, 0, OptMusic::Note);
    int32_t notEmpty = 0;
    for (int16_t staff = 1; staff <= 4; ++staff)
        for (int16_t first = 1; first <= kMeasures; ++first)
            for (int16_t last = first; last <= kMeasures; ++last) {
                const bool expected = EmptyMeasureByMeasure(staff, first, last);
                ASSERT_EQ(IsStaffEmpty(staff, first, last), expected) << staff << " " << first << "-" << last;
                notEmpty += expected ? 0 : 1;
            }
    EXPECT_GT(notEmpty, 0);
    EXPECT_TRUE(IsStaffEmpty(1, 16, 30));   // past the note of 15, over the broken holder
    EXPECT_FALSE(IsStaffEmpty(1, 15, 15));
    EXPECT_FALSE(IsStaffEmpty(1, 21, 31));
    EXPECT_TRUE(IsStaffEmpty(1, 32, kMeasures));
    EXPECT_TRUE(IsStaffEmpty(2, 1, kMeasures));
    EXPECT_FALSE(IsStaffEmpty(3, 2, kMeasures));
    // Ranges that start before the first measure, or that are empty, are
    // asked measure by measure as before.
    EXPECT_EQ(IsStaffEmpty(3, 0, 1), EmptyMeasureByMeasure(3, 0, 1));
    EXPECT_FALSE(IsStaffEmpty(3, 0, 1));
    EXPECT_TRUE(IsStaffEmpty(1, 16, 15));
    EXPECT_EQ(IsStaffEmpty(0, 1, kMeasures), EmptyMeasureByMeasure(0, 1, kMeasures));
}

TEST_F(StaffOptimisation, AChordMakesAStaffNotEmptyInTheMeasuresTheRangeSteppedPast)
{
    for (int16_t m = 3; m <= 12; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_GT(spec.Append(), 0);
    }
    StoreLayerMusic(1, 2, 0, OptMusic::Rests);
    EXPECT_TRUE(IsStaffEmpty(1, 1, 12));
    // A chord in a measure without any holder.
    DETAILBLOCK chord{};
    ASSERT_TRUE(SaveDetailRecord(kChordAssignTag, 1, 7, 0, &chord));
    EXPECT_FALSE(IsStaffEmpty(1, 1, 12));
    EXPECT_FALSE(IsStaffEmpty(1, 7, 7));
    EXPECT_TRUE(IsStaffEmpty(1, 8, 12));
    EXPECT_TRUE(IsStaffEmpty(1, 1, 6));
}

TEST_F(StaffOptimisation, ANoteInAHiddenFrameStillMakesTheStaffNotEmpty)
{
    StoreLayerMusic(1, 1, 1, OptMusic::Note);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 1));
    holder.flag = uint16_t(holder.flag | kFrameHolderHidden);
    ASSERT_TRUE(holder.Save(1, 1));
    ASSERT_EQ(GetLayerFrameId(1, 1, 1, false), 0);
    EXPECT_FALSE(IsStaffEmpty(1, 1, 2));
}

namespace {

void StoreOptEntry(int32_t number, int32_t next, bool note)
{
    ENTRYREC e;
    e.entryNumber = number;
    e.nextEntry = next;
    e.notatedDuration = 1024;
    e.flags = kEntryValid | (note ? kEntryIsNote : 0u);
    e.notes[0] = {0, kNoteInUse};
    e.noteCount = 1;
    ASSERT_EQ(StoreEntry(number, &e), number);
}

// What the frame loader finds: a note among the entries it loads for the
// layer whose holder names the frame.
bool LoaderFindsNote(uint16_t frameId)
{
    GFHOLD holder;
    holder.frames[0] = int16_t(frameId);
    EXPECT_TRUE(holder.Save(1, 1));
    TGRAF frame;
    frame.LoadLayerEntries(1, 1, 0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->flags & kEntryIsNote)
            return true;
    return false;
}

}  // namespace

TEST_F(StaffOptimisation, AFramesNoteIsFoundFromItsStoredFlagsAsTheLoadedFrameShowsIt)
{
    // Entries 1 -> 2 -> 3 (a note at 3 only), 4, 5 -> 6 (a note at 6) and a
    // cycle 7 -> 8 -> 7 with a note at 8.
    StoreOptEntry(1, 2, false);
    StoreOptEntry(2, 3, false);
    StoreOptEntry(3, 0, true);
    StoreOptEntry(4, 0, false);
    StoreOptEntry(5, 6, false);
    StoreOptEntry(6, 0, true);
    StoreOptEntry(7, 8, false);
    StoreOptEntry(8, 7, true);
    StoreOptEntry(9, 10, false);
    StoreOptEntry(10, 9, false);
    StoreRange(20, 1, 3);  // reaches the note
    StoreRange(21, 1, 2);  // stops before it
    StoreRange(22, 1, 1, kFrameRecordHeader);  // a header without ranges
    StoreRange(23, 1, 1, kFrameRecordHeader);  // a header, then two ranges
    StoreRange(23, 4, 4);
    StoreRange(23, 5, 6);
    StoreRange(24, 4, 4);  // two ranges without a note
    StoreRange(24, 1, 2);
    StoreRange(25, 7, 99);  // the cycle, its end never met
    StoreRange(26, 9, 99);  // a cycle of rests
    StoreRange(27, 50, 51);  // entries that are not stored
    StoreRange(28, 4, 4);  // the note in the second range only
    StoreRange(28, 5, 6);
    const struct {
        uint16_t frame;
        bool note;
    } cases[] = {{19, false}, {20, true},  {21, false}, {22, false}, {23, true}, {24, false},
                 {25, true},  {26, false}, {27, false}, {28, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameHoldsNote(c.frame), c.note) << c.frame;
        EXPECT_EQ(LoaderFindsNote(c.frame), c.note) << c.frame;
        // The staff is empty over the measure exactly when its frame has no note.
        EXPECT_EQ(IsStaffEmpty(1, 1, 1), !c.note) << c.frame;
    }
}

TEST_F(StaffOptimisation, AStaffPutBackIntoTheLaidOutSystemLeavesItAsLoadingItsStoredListGives)
{
    // Staves 1 to 4 in the score; system 1 holds 1 and 3, the others hold music.
    StoreSlot(kScoreIUList, 3, -640);
    StoreSlot(kScoreIUList, 4, -1000);
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 2, true));
    StoreSlot(uint16_t(kOptSystem), 3, -500);
    StoreMusic(2, OptMusic::Note);
    StoreMusic(4, OptMusic::Note);
    StaffSystemInfo element;
    ASSERT_TRUE(element.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f));
    element.top = 250;
    const StaffSystemSpec held = element.spec;
    EXPECT_EQ(element.RestoreNonEmptyStaves(false, 1, 0x7FFF), 2);
    EXPECT_EQ(StoredStaves(uint16_t(kOptSystem)), (std::vector<int16_t>{1, 2, 3, 4}));
    StaffSystemInfo loaded;
    loaded.top = 250;
    ASSERT_TRUE(loaded.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f));
    EXPECT_TRUE(element.staffList.IsEqual(loaded.staffList));
    EXPECT_EQ(element.staffListId, loaded.staffListId);
    // The element's spec stays as it was held.
    EXPECT_EQ(element.spec.mestart, held.mestart);
    EXPECT_EQ(element.spec.mend, held.mend);
    EXPECT_EQ(element.spec.staveflag, held.staveflag);
    ASSERT_EQ(element.CountStaffInfos(), loaded.CountStaffInfos());
    for (int32_t i = 0; i < loaded.CountStaffInfos(); ++i) {
        const IMTStaffInfo& a = element.staffInfos[size_t(i)];
        const IMTStaffInfo& b = loaded.staffInfos[size_t(i)];
        EXPECT_EQ(a.slot, b.slot) << i;
        EXPECT_TRUE(a.inst.IsEqual(b.inst)) << i;
        EXPECT_EQ(a.sizePercent, b.sizePercent) << i;
        EXPECT_EQ(a.topY, b.topY) << i;
        EXPECT_EQ(a.topLineY, b.topLineY) << i;
        EXPECT_EQ(a.barlineBottomY, b.barlineBottomY) << i;
        EXPECT_EQ(a.hidden, b.hidden) << i;
        EXPECT_EQ(std::memcmp(&a.staffSpec.record, &b.staffSpec.record, sizeof b.staffSpec.record), 0) << i;
    }
    // The list held for the insertions is the score's as stored: given it or
    // not, an insertion gives the same list.
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 4, true));
    StaffSystemInfo once, twice;
    ASSERT_TRUE(once.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f));
    ASSERT_TRUE(twice.Load(kOptSystem, uint16_t(kOptSystem), 1, 100.0f));
    EXPECT_TRUE(once.InsertStaff(4, 4));
    const IULIST afterOnce{uint16_t(kOptSystem)};
    ASSERT_TRUE(RemoveInstSlot(uint16_t(kOptSystem), 4, true));
    EXPECT_TRUE(twice.InsertStaff(4, 4, IULIST(kScoreIUList)));
    EXPECT_TRUE(twice.staffList.IsEqual(once.staffList));
    EXPECT_TRUE(IULIST(uint16_t(kOptSystem)).IsEqual(afterOnce));
    EXPECT_FALSE(twice.InsertStaff(4, 0, IULIST(kScoreIUList)));  // there already
}
