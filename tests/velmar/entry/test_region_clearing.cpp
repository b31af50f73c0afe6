// Clearing the music of a region: whole measures, spans inside a measure,
// grace notes, pickups and the smart shapes inside the region.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "measures_document.h"
#include "stv/parts/measure_pickup.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/entry/region_clearing.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/layer_frame.h"
#include "velmar/shapes/smart_shape.h"
#include "velmar/util/eregion.h"

namespace {

constexpr int16_t kStaff = 1;

struct Note {
    int16_t duration;
    uint32_t extraFlags;
};

class RegionClearing : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        SetPickupValue(0);
        AppendMeasure();
        AppendMeasure();
        INSTUSED slot;
        slot.inst = kStaff;
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
    }
    void TearDown() override
    {
        SetPickupValue(0);
        MeasuresDocument::TearDown();
    }
    static void SaveMusic(int16_t measure, const std::vector<Note>& notes)
    {
        TGRAF frame;
        for (const Note& n : notes) {
            TENTRY entry;
            entry.notatedDuration = n.duration;
            entry.flags = kEntryValid | kEntryIsNote | n.extraFlags;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
    }
    // "N" note, "R" rest, "G" grace note, with the position, per entry.
    static std::vector<std::pair<char, int32_t>> Layout(int16_t measure)
    {
        TGRAF frame;
        std::vector<std::pair<char, int32_t>> out;
        if (!frame.LoadLayer(kStaff, uint16_t(measure), 0))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            const char kind = (e.flags & kEntryGrace) ? 'G' : (e.flags & kEntryIsNote) ? 'N' : 'R';
            out.push_back({kind, e.elapsed});
        }
        return out;
    }
    static EREGION Region(int16_t startMeas, int32_t startVdu, int16_t endMeas, int32_t endVdu)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, startMeas, startVdu);
        region.SetEnd(1, endMeas, endVdu);
        return region;
    }
};

using Layouts = std::vector<std::pair<char, int32_t>>;

TEST_F(RegionClearing, SpansBecomeRestsOrAreErased)
{
    struct Case {
        const char* name;
        std::vector<Note> music;
        int32_t from, to;
        bool erase;
        int16_t pickup;
        Layouts expected;
    };
    const Case cases[] = {
        // Reduction keeps the two rests apart across the middle of the bar.
        {"beats 2 and 3 become rests", {{1024, 0}, {1024, 0}, {1024, 0}, {1024, 0}}, 1024, 3071, false, 0,
         {{'N', 0}, {'R', 1024}, {'R', 2048}, {'N', 3072}}},
        {"a half note split by the span", {{2048, 0}, {2048, 0}}, 1024, 2047, false, 0,
         {{'N', 0}, {'R', 1024}, {'N', 2048}}},
        {"a grace note in the span goes", {{1024, 0}, {0, kEntryGrace}, {1024, 0}, {2048, 0}}, 1024, 2047, false, 0,
         {{'N', 0}, {'R', 1024}, {'N', 2048}}},
        // Erased entries leave no rest behind: the later music moves up.
        {"erasing removes the entries", {{1024, 0}, {1024, 0}, {2048, 0}}, 1024, 2047, true, 0,
         {{'N', 0}, {'N', 1024}}},
        {"measure 1 shifts by the pickup", {{1024, 0}, {1024, 0}, {2048, 0}}, 1024, 2047, false, 1024,
         {{'R', 0}, {'N', 1024}, {'N', 2048}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SaveMusic(1, c.music);
        SetPickupValue(c.pickup);
        ClearRegionMusic(Region(1, c.from, 1, c.to), false, c.erase, false);
        EXPECT_EQ(Layout(1), c.expected);
    }
}

TEST_F(RegionClearing, VoiceTwoLauncherKeepsOneSlotNamingNoNote)
{
    constexpr uint32_t kLaunches = 0x20000000;
    SaveMusic(1, {{1024, 0}, {1024, kLaunches}, {512, kEntryInVoice2}, {512, kEntryInVoice2}, {2048, 0}});
    ClearRegionMusic(Region(1, 1024, 1, 2047), false, false, false);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(kStaff, 1, 0));
    const TENTRY* launcher = nullptr;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (e->elapsed == 1024 && !(e->flags & kEntryInVoice2))
            launcher = e;
    }
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->flags & kEntryIsNote);
    EXPECT_TRUE(launcher->flags & kLaunches);
    ASSERT_EQ(launcher->noteCount, 1);
    EXPECT_EQ(GetNoteId(launcher->notes[0]), kLauncherRestNoteId);
}

TEST_F(RegionClearing, WholeMeasuresClearTheirFrames)
{
    SaveMusic(1, {{4096, 0}});
    SaveMusic(2, {{4096, 0}});
    ClearRegionMusic(Region(1, 0, 1, INT_MAX), false, true, false);
    EXPECT_TRUE(Layout(1).empty());
    EXPECT_EQ(Layout(2), (Layouts{{'N', 0}}));
}

TEST_F(RegionClearing, ShapesReachingOutsideTheRegionSurvive)
{
    struct Case {
        const char* name;
        ShapeEndPoint right;
        bool survives;
    };
    const Case cases[] = {
        {"inside the measure", {kStaff, 1, 2048, 0}, false},
        {"into the next measure", {kStaff, 2, 512, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SMARTSHAPE hairpin;
        hairpin.shapeType = 11;
        hairpin.SetLeftEndpoint(kStaff, 1, 0, 0);
        hairpin.SetRightEndpoint(c.right.staff, c.right.measure, c.right.entryNumber, 0);
        ASSERT_TRUE(hairpin.Save(1, 0, 0));
        SmartShapeMeasMark mark;
        mark.shapeId = 1;
        ASSERT_GE(mark.StoreAt(1), 0);
        const EREGION region = Region(1, 0, 1, INT_MAX);
        DeleteSmartShapesInSpan(kStaff, 1, &region);
        SMARTSHAPE left;
        EXPECT_EQ(left.Load(1), c.survives);
    }
}

TEST_F(RegionClearing, ExpressionsInsideTheRegionAreDeleted)
{
    INSTUSED second;
    second.inst = 2;
    ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
    const uint8_t definition[12] = {1};
    ASSERT_GE(CreateOtherRecord(kTextExprDefTag, 1, definition), 0);
    struct Case {
        const char* name;
        int16_t position;
        int16_t staff;
        int16_t staffList;
        bool deleted;
    };
    const Case cases[] = {
        {"inside the span", 1024, kStaff, 0, true},
        {"at the span's end", 2047, kStaff, 0, true},
        {"before the span", 1000, kStaff, 0, false},
        {"after the span", 2048, kStaff, 0, false},
        {"on a staff outside the slots", 1024, 2, 0, false},
        {"a staff-list assignment in a partial region", 1024, kStaff, 3, false},
    };
    for (const Case& c : cases) {
        MEASEXPRASSIGN assign;
        assign.dynumber = 1;
        assign.horzVduOffLo = uint16_t(c.position);
        assign.staffAssign = c.staff;
        assign.staffList = c.staffList;
        ASSERT_GE(assign.Save(1, -1), 0);
    }
    DeleteRegionExpressions(Region(1, 1024, 1, 2047), nullptr);
    std::vector<int16_t> left;
    for (int16_t i = 0; i < CountMeasExprAssigns(1); ++i) {
        MEASEXPRASSIGN assign;
        ASSERT_TRUE(assign.Load(1, i));
        left.push_back(int16_t(assign.horzVduOffLo));
    }
    std::vector<int16_t> expected;
    for (const Case& c : cases)
        if (!c.deleted)
            expected.push_back(c.position);
    EXPECT_EQ(left, expected);
}

TEST_F(RegionClearing, IndependentSignaturesOfOneMeasureGoForEveryStaff)
{
    INSTUSED second;
    second.inst = 2;
    ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
    const int16_t record[10] = {1};
    for (int16_t staff : {int16_t(1), int16_t(2)})
        for (int16_t measure : {int16_t(1), int16_t(2)})
            ASSERT_GE(CreateDetailRecords(kIndepSigTag, uint16_t(staff), uint16_t(measure), 2, record), 0);
    DeleteIndepSigsOfMeasure(1);
    EXPECT_FALSE(IndepSigRecExists(1, 1));
    EXPECT_FALSE(IndepSigRecExists(2, 1));
    EXPECT_TRUE(IndepSigRecExists(1, 2));
    EXPECT_TRUE(IndepSigRecExists(2, 2));
}

TEST_F(RegionClearing, MeasureLevelItemsAreClearedOrGoWithTheMeasure)
{
    struct Case {
        const char* name;
        bool deleteMeasure;
        bool deleteTempo;
        bool tempoLeft;
        int32_t measuresLeft;
    };
    const Case cases[] = {
        {"clear, keep tempo", false, false, true, 2},
        {"clear with tempo", false, true, false, 2},
        {"delete the measure", true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MSPEC spec;
        ASSERT_TRUE(spec.Load(1));
        spec.SetForwardRepeat(true);
        spec.SetPositioningMode(2);
        ASSERT_TRUE(spec.Save());
        const uint8_t record[12] = {1};
        for (uint16_t tag : {uint16_t(240), uint16_t(122), uint16_t(209), uint16_t(212)})
            ASSERT_GE(CreateOtherRecord(tag, 1, record), 0);
        ClearMeasureLevelItems(1, c.deleteMeasure, c.deleteTempo);
        EXPECT_EQ(OtherRecordExists(240, 1, 0), c.tempoLeft);
        EXPECT_FALSE(OtherRecordExists(122, 1, 0));
        EXPECT_FALSE(OtherRecordExists(209, 1, 0));
        EXPECT_FALSE(OtherRecordExists(212, 1, 0));
        EXPECT_EQ(GetMeasureCount(), c.measuresLeft);
        if (c.deleteMeasure)
            continue;
        ASSERT_TRUE(spec.Load(1));
        EXPECT_FALSE(spec.HasForwardRepeat());
        EXPECT_EQ(spec.GetPositioningMode(), 4);
    }
}

}  // namespace
