// Clearing the music of a region: whole measures, spans inside a measure,
// grace notes, pickups and the smart shapes inside the region.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "measures_document.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/maps/item_selection_flags.h"
#include "support/packed_value.h"

namespace region_clearing_test {

namespace {

// Stores music, shapes, expressions and measure items in a small document, clears a region of it
// and loads what is left. The fixture gives two measures and a staff list with staff 1 in slot 1.
// A region names slots of such a list, not staves, and its end position is included, with INT_MAX
// for the measure's end. Several tests that run through a table call TearDown and SetUp by hand,
// so that a case starts from a new document. Music is read back through a loaded frame, the other
// items through their records.
constexpr int16_t kStaff = 1;

// One whole note in the layer, its entry number.
int32_t SaveLayerNote(int16_t staff, int16_t measure, int16_t layer)
{
    TGRAF frame;
    TENTRY entry;
    entry.notatedDuration = 4096;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(1);
    entry.notes[0] = {0x10, kNoteInUse};
    frame.AppendEntryCopy(entry);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    return frame.GetEntry(0)->entryNumber;
}

// An entry for SaveMusic, which sets the valid and note flags itself and adds these to them. A
// grace note is given as duration 0 with kEntryGraceNote.
struct Note {
    int16_t duration;
    uint32_t extraFlags;
};

// The document the tests start from. SetUp and TearDown both put the pickup at 0, so a case that
// sets one cannot shift the positions of the next.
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
        // With -1 the slot goes to the end of the list, so a test that saves staff 2 the same way
        // gets slot 2.
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
    }
    void TearDown() override
    {
        // Reset while the document is still there; some cases end with a pickup of 1024.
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
        // A layer that does not load gives an empty list, the same as a frame without entries, so
        // a removed frame and an emptied one look alike to the caller.
        if (!frame.LoadLayer(kStaff, uint16_t(measure), 0))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            // Grace notes are stored with the note flag as well, so they are tested for first;
            // otherwise they would come out as N.
            const char kind = (e.flags & kEntryGraceNote) ? 'G' : (e.flags & kEntryIsNote) ? 'N' : 'R';
            out.push_back({kind, e.elapsed});
        }
        return out;
    }
    // Covers slot 1 alone, which is staff 1. Both positions belong to the region: 1024 to 2047 is
    // beat 2 of the measure.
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
    // In the split case the half note at 0 keeps its first quarter and a rest fills 1024 to 2047.
    // With a pickup of 1024 the same span takes the quarter note at 0, which lies 1024 lower than
    // the span's own start.
    const Case cases[] = {
        // Reduction keeps the two rests apart across the middle of the bar.
        {"beats 2 and 3 become rests", {{1024, 0}, {1024, 0}, {1024, 0}, {1024, 0}}, 1024, 3071, false, 0,
         {{'N', 0}, {'R', 1024}, {'R', 2048}, {'N', 3072}}},
        {"a half note split by the span", {{2048, 0}, {2048, 0}}, 1024, 2047, false, 0,
         {{'N', 0}, {'R', 1024}, {'N', 2048}}},
        {"a grace note in the span goes", {{1024, 0}, {0, kEntryGraceNote}, {1024, 0}, {2048, 0}}, 1024, 2047, false, 0,
         {{'N', 0}, {'R', 1024}, {'N', 2048}}},
        // Erased entries leave no rest behind: the later music moves up.
        {"erasing removes the entries", {{1024, 0}, {1024, 0}, {2048, 0}}, 1024, 2047, true, 0,
         {{'N', 0}, {'N', 1024}}},
        {"measure 1 shifts by the pickup", {{1024, 0}, {1024, 0}, {2048, 0}}, 1024, 2047, false, 1024,
         {{'R', 0}, {'N', 1024}, {'N', 2048}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp before the first case and will run TearDown
        // after the last, so closing first and then opening again keeps the calls in pairs.
        TearDown();
        SetUp();
        // Stored before the pickup is set, so that the pickup can bear on the clearing but not on
        // the save.
        SaveMusic(1, c.music);
        SetPickupValue(c.pickup);
        // False as the second argument keeps to the region's own slots; the third erases entries
        // instead of leaving rests.
        ClearRegionMusic(Region(1, c.from, 1, c.to), false, c.erase, false);
        EXPECT_EQ(Layout(1), c.expected);
    }
}

TEST_F(RegionClearing, VoiceTwoLauncherKeepsOneSlotNamingNoNote)
{
    constexpr uint32_t kLaunches = 0x20000000;
    // The launcher and the first voice 2 note both start at 1024; the two eighths run beside the
    // launcher's quarter, and the half note follows at 2048. The search below therefore needs the
    // voice as well as the position.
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
    // The launcher turns into a rest but keeps its launch flag and one note slot, whose id is
    // kLauncherRestNoteId and not that of the note it had.
    EXPECT_FALSE(launcher->flags & kEntryIsNote);
    EXPECT_TRUE(launcher->flags & kLaunches);
    ASSERT_EQ(launcher->noteCount, 1);
    EXPECT_EQ(GetNoteId(launcher->notes[0]), kLauncherRestNoteId);
}

TEST_F(RegionClearing, WholeMeasuresClearTheirFrames)
{
    SaveMusic(1, {{4096, 0}});
    SaveMusic(2, {{4096, 0}});
    // Position 0 to INT_MAX takes measure 1 as a whole, and the measure after it must stay as it
    // was.
    ClearRegionMusic(Region(1, 0, 1, INT_MAX), false, true, false);
    EXPECT_TRUE(Layout(1).empty());
    EXPECT_EQ(Layout(2), (Layouts{{'N', 0}}));
}

TEST_F(RegionClearing, EachStaffOfTheRegionsSlotsIsClearedUpToASlotWithoutOne)
{
    // The list holds staves 1 and 2; the region's third slot holds none, so
    // staff 3 (in no slot) keeps its music, as do the measures outside.
    INSTUSED second;
    second.inst = 2;
    ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
    for (int16_t staff = 1; staff <= 3; ++staff) {
        for (int16_t measure = 1; measure <= 2; ++measure)
            SaveLayerNote(staff, measure, 0);
    }
    // Built by hand because Region covers slot 1 alone. Slot 3 is past the two that are stored,
    // and the clearing must not take the slot number for a staff.
    EREGION region;
    region.SetIUList(kScoreIUList);
    region.SetStart(1, 1, 0);
    region.SetEnd(3, 1, INT_MAX);
    ClearRegionMusic(region, false, true, false);
    const auto hasMusic = [](int16_t staff, int16_t measure) {
        TGRAF frame;
        return frame.LoadLayer(staff, uint16_t(measure), 0) && frame.GetEntryCount() > 0;
    };
    EXPECT_FALSE(hasMusic(1, 1));
    EXPECT_FALSE(hasMusic(2, 1));
    EXPECT_TRUE(hasMusic(3, 1));
    for (int16_t staff = 1; staff <= 3; ++staff)
        EXPECT_TRUE(hasMusic(staff, 2)) << staff;
}

TEST_F(RegionClearing, ShapesReachingOutsideTheRegionSurvive)
{
    struct Case {
        const char* name;
        // The member used for the third value is named entryNumber, but it carries a position in
        // the measure here, 2048 or 512.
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
        // The mark ties measure 1 to the shape by its number. It is added to that measure alone,
        // also for the shape that ends in measure 2.
        SmartShapeMeasMark mark;
        mark.shapeNum = 1;
        ASSERT_GE(AddMeasMark(mark, 1), 0);
        const EREGION region = Region(1, 0, 1, INT_MAX);
        // A shape goes when both its ends lie inside the region: 0 to 2048 of measure 1 does,
        // while an end in measure 2 keeps the shape although its start is inside.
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
    // The span includes both its ends, so 2047 goes and 2048 stays. Staff 2 is in the list but not
    // in the region's slot, and the staff-list entry stays because the region takes just part of
    // the measure.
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
    // The survivors are expected in the order they were stored: 1000, 2048, 1024, 1024. Comparing
    // the whole list also catches a deletion that skips the entry moving up into a freed place.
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
    // Ten 16-bit words are 20 bytes, two detail incidences of ten, which is the count passed
    // below.
    const int16_t record[10] = {1};
    for (int16_t staff : {int16_t(1), int16_t(2)})
        for (int16_t measure : {int16_t(1), int16_t(2)})
            ASSERT_GE(CreateDetailRecords(kIndepSigTag, uint16_t(staff), uint16_t(measure), 2, record), 0);
    // Neither a region nor a staff is passed: the measure number alone decides, and both listed
    // staves lose their record.
    DeleteIndepSigsOfMeasure(1);
    EXPECT_FALSE(IndepSigRecExists(1, 1));
    EXPECT_FALSE(IndepSigRecExists(2, 1));
    EXPECT_TRUE(IndepSigRecExists(1, 2));
    EXPECT_TRUE(IndepSigRecExists(2, 2));
}

TEST_F(RegionClearing, MeasureLevelItemsAreClearedOrGoWithTheMeasure)
{
    // What is expected after measure 1 of two is cleared. The record under tag 240 follows
    // deleteTempo; the other three have to go in these cases alike.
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
        StoreChart(1, {Chart(4096, 500, 0, 0, 1), Chart(1024, 100, 0, 0)});
        EnsureBeatChartLoaded(1);
        // Without a chart cached for measure 1 the check after the clearing would pass whatever
        // the clearing did.
        ASSERT_EQ(GetCachedBeatChartMeasure(), 1);
        ClearMeasureLevelItems(1, c.deleteMeasure, c.deleteTempo);
        EXPECT_NE(GetCachedBeatChartMeasure(), 1) << "no chart of the cleared measure stays cached";
        EXPECT_EQ(OtherRecordExists(240, 1, 0), c.tempoLeft);
        EXPECT_FALSE(OtherRecordExists(122, 1, 0));
        EXPECT_FALSE(OtherRecordExists(209, 1, 0));
        EXPECT_FALSE(OtherRecordExists(212, 1, 0));
        EXPECT_EQ(GetMeasureCount(), c.measuresLeft);
        // The measure itself is gone in this case, so there are no reset settings of it to look
        // at.
        if (c.deleteMeasure)
            continue;
        ASSERT_TRUE(spec.Load(1));
        EXPECT_FALSE(spec.HasForwardRepeat());
        EXPECT_EQ(spec.GetPositioningMode(), 4);
    }
}

}  // namespace

namespace {

constexpr uint16_t kChordTag = 1104;
constexpr uint16_t kMidiTag = 1054;
constexpr uint16_t kMeasTextTag = 1056;
constexpr uint16_t kNumberTag = 1055;
constexpr uint16_t kGraphicTag = 1053;

// A 30-byte chord at a position of the measure.
void AddChord(int16_t staff, int16_t measure, int32_t position)
{
    // Three incidences of ten bytes, with the position as a 32-bit value in bytes 20 to 23, the
    // start of the third. It is copied with memcpy, as a byte array need not be aligned for an
    // int32_t.
    uint8_t chord[30] = {};
    std::memcpy(chord + 20, &position, sizeof position);
    ASSERT_GE(CreateDetailRecords(kChordTag, uint16_t(staff), uint16_t(measure), 3, chord), 0);
}

// One-incidence items whose position is a 16-bit or 32-bit word.
void AddMidiEvent(int16_t staff, int16_t measure, int32_t time)
{
    // The time takes bytes 0 to 3 as a 32-bit value; the ten bytes make one incidence.
    uint8_t event[10] = {};
    std::memcpy(event, &time, sizeof time);
    event[4] = 0xB0;
    ASSERT_GE(CreateDetailRecord(kMidiTag, uint16_t(staff), uint16_t(measure), event), 0);
}

void AddMeasureText(int16_t staff, int16_t measure, int16_t position)
{
    // Five words make one incidence, and the position is the second word, 16 bits wide.
    int16_t text[5] = {1, position};
    ASSERT_GE(CreateDetailRecord(kMeasTextTag, uint16_t(staff), uint16_t(measure), text), 0);
}

// Reads at incidence 0, 3, 6 and so on until a load answers other than three; a measure without
// chords gives an empty list. The positions come in stored order, which the comparisons depend on.
std::vector<int32_t> ChordPositions(int16_t staff, int16_t measure)
{
    std::vector<int32_t> out;
    uint8_t chord[30] = {};
    for (int16_t n = 0; LoadDetailRecords(kChordTag, uint16_t(staff), uint16_t(measure), int16_t(3 * n), 3, chord,
                                          nullptr) == 3;
         ++n) {
        int32_t position = 0;
        std::memcpy(&position, chord + 20, sizeof position);
        out.push_back(position);
    }
    return out;
}

// Counts incidences, not items: a chord adds 3, a MIDI event or a measure text 1.
int16_t Count(uint16_t tag, int16_t staff, int16_t measure)
{
    return CountDetailIncidents(tag, uint16_t(staff), uint16_t(measure));
}

// Stores the shape and marks it in the measures it covers, first to last, so a shape from measure
// 1 into 2 is named in both. A failing ASSERT leaves this function alone: the failure is recorded,
// but the calling test runs on.
void StoreShape(int16_t id, ShapeEndPoint left, ShapeEndPoint right)
{
    SMARTSHAPE shape;
    shape.shapeType = 11;
    shape.SetLeftEndpoint(left.staff, left.measure, left.entryNumber, 0);
    shape.SetRightEndpoint(right.staff, right.measure, right.entryNumber, 0);
    ASSERT_TRUE(shape.Save(id, 0, 0));
    SmartShapeMeasMark mark;
    mark.shapeNum = id;
    for (int16_t m = left.measure; m <= right.measure; ++m)
        ASSERT_GE(AddMeasMark(mark, m), 0);
}

}  // namespace

TEST_F(RegionClearing, ChordsGoByPositionAndTheFlagFollowsTheMeasure)
{
    struct Case {
        const char* name;
        int32_t from, to;
        int16_t pickup;
        bool otherStaffHasChords;
        std::vector<int32_t> left;
        bool flagLeft;
    };
    // Chords stand at -100 (only with a pickup), 0, 512 and 1024; in 4/4 a
    // pickup of 1024 starts at 3072.
    const Case cases[] = {
        {"a span keeps what lies outside", 0, 512, 0, false, {1024}, true},
        {"the whole measure empties it", 0, INT_MAX, 0, false, {}, false},
        {"another staff keeps the flag", 0, INT_MAX, 0, true, {}, true},
        {"in front of a pickup that starts inside the span", 3000, 3500, 1024, false, {0, 512, 1024}, true},
        {"in front of a pickup that starts before the span", 3100, 3500, 1024, false, {-100, 0, 512, 1024}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetPickupValue(c.pickup);
        for (int32_t position : {-100, 0, 512, 1024})
            if (position >= 0 || c.pickup != 0)
                AddChord(kStaff, 1, position);
        // The display flag belongs to the measure, not to a staff, so a chord on staff 2 has to
        // keep it on.
        if (c.otherStaffHasChords)
            AddChord(2, 1, 0);
        // Switched on by hand first, so that finding it off afterwards is the work of the
        // deletion.
        ASSERT_TRUE(SetChordDisplayFlag(1, true));
        DeleteChordsInRange(kStaff, 1, c.from, c.to);
        EXPECT_EQ(ChordPositions(kStaff, 1), c.left);
        MSPEC spec;
        ASSERT_TRUE(spec.Load(1));
        EXPECT_EQ((spec.record.newflag & kNewflagChords) != 0, c.flagLeft);
    }
}

TEST_F(RegionClearing, StaffMeasureItemsInsideTheSpanGo)
{
    // The pairs lie on both sides of the span 1024 to 2047: one chord, one MIDI event and one text
    // inside and one of each outside, the texts right at the edge with 2047 and 2048.
    AddChord(kStaff, 1, 1024);
    AddChord(kStaff, 1, 3000);
    AddMidiEvent(kStaff, 1, 1500);
    AddMidiEvent(kStaff, 1, 0);
    AddMeasureText(kStaff, 1, 2047);
    AddMeasureText(kStaff, 1, 2048);
    MeasNumbIndivPos number;
    ASSERT_TRUE(number.Create(kStaff, 1));
    StoreShape(1, {kStaff, 1, 1024, 0}, {kStaff, 1, 2000, 0});
    StoreShape(2, {kStaff, 1, 1024, 0}, {kStaff, 2, 512, 0});
    ClearStaffMeasureItems(kStaff, 1, Region(1, 1024, 1, 2047));
    EXPECT_EQ(ChordPositions(kStaff, 1), (std::vector<int32_t>{3000}));
    EXPECT_EQ(Count(kMidiTag, kStaff, 1), 1);
    EXPECT_EQ(Count(kMeasTextTag, kStaff, 1), 1);
    EXPECT_GT(Count(kNumberTag, kStaff, 1), 0) << "a number stays unless the span runs to the measure's end";
    SMARTSHAPE shape;
    EXPECT_FALSE(shape.Load(1));
    EXPECT_TRUE(shape.Load(2)) << "a shape reaching outside the region survives";

    const int16_t graphic[20] = {};
    ASSERT_GE(CreateDetailRecords(kGraphicTag, kStaff, 1, 4, graphic), 0);
    // To the measure's end this time, so the number that survived the first clearing has to go,
    // together with the items that lay outside the span and the new graphic.
    ClearStaffMeasureItems(kStaff, 1, Region(1, 0, 1, INT_MAX));
    for (uint16_t tag : {kChordTag, kMidiTag, kMeasTextTag, kNumberTag, kGraphicTag})
        EXPECT_EQ(Count(tag, kStaff, 1), 0) << tag;
}

TEST_F(RegionClearing, RegionItemsGoAndThePresenceBitsFollowWhatIsLeft)
{
    MeasOssiaAssign ossia;
    ossia.arbnum = 1;
    ASSERT_GE(ossia.Save(kStaff, 1, -1), 0);
    AddMeasureText(kStaff, 1, 0);
    StoreShape(1, {kStaff, 1, 0, 0}, {kStaff, 2, 512, 0});
    MSPEC spec;
    // Loaded after the items are stored: saving writes the record back, and an older copy could
    // undo flags set in between.
    ASSERT_TRUE(spec.Load(1));
    // The bits are set by hand, the one for expressions without an expression behind it, so a
    // refresh has to work them out from what is stored.
    spec.record.meflag |= kMeflagOssias | kMeflagMeasureTexts | kMeflagExpressions;
    ASSERT_TRUE(spec.Save());
    // The order matters: the first pass takes the items away but leaves the bits on, and the
    // second finds none of them left and brings the bits into line.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        ClearRegionMeasureItems(Region(1, 0, 1, INT_MAX), false, refresh);
        EXPECT_EQ(Count(kMeasOssiaAssignTag, kStaff, 1), 0);
        EXPECT_EQ(Count(kMeasTextTag, kStaff, 1), 0);
        ASSERT_TRUE(spec.Load(1));
        EXPECT_EQ((spec.record.meflag & kMeflagOssias) == 0, refresh);
        EXPECT_EQ((spec.record.meflag & kMeflagMeasureTexts) == 0, refresh);
        EXPECT_EQ((spec.record.meflag & kMeflagExpressions) == 0, refresh);
        // The shape into measure 2 survives, and its mark keeps the bit.
        SMARTSHAPE shape;
        EXPECT_TRUE(shape.Load(1));
        EXPECT_NE(spec.record.auxflag & kAuxflagSmartShapes, 0);
    }
}

TEST_F(RegionClearing, SelectedItemKindsAloneAreCleared)
{
    AddChord(kStaff, 1, 0);
    AddMidiEvent(kStaff, 1, 0);
    AddMeasureText(kStaff, 1, 0);
    // Indexed by item kind. A value other than 0 selects the kind and is carried into the list, as
    // the 2 for MIDI data shows.
    ItemSelectionFlags flags;
    flags.measureItemFlags[kItemKindChords] = 1;
    flags.measureItemFlags[kItemKindMidiData] = 2;
    const std::vector<ItemTransferEntry> kinds = CompileMeasureItemKindList(flags);
    // Two kinds and the end mark. The list has an order of its own: MIDI data comes before chords,
    // though chords were set first.
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0].tag, kItemKindMidiData);
    EXPECT_EQ(kinds[0].value, 2);
    EXPECT_EQ(PackedValue(kinds[1].tag), kItemKindChords);
    EXPECT_EQ(PackedValue(kinds[2].tag), kKindListEnd);
    ASSERT_TRUE(SetChordDisplayFlag(1, true));
    ClearSelectedMeasureItems(Region(1, 0, 1, INT_MAX), flags);
    EXPECT_EQ(Count(kChordTag, kStaff, 1), 0);
    EXPECT_EQ(Count(kMidiTag, kStaff, 1), 0);
    EXPECT_EQ(Count(kMeasTextTag, kStaff, 1), 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.newflag & kNewflagChords, 0);
}

TEST_F(RegionClearing, MeasureAttributesAreResetByKind)
{
    // The fields are first moved away from their plain values, so that a reset shows as a change
    // and a field left alone still has its old number.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.SetForwardRepeat(true);
    spec.SetBackwardRepeat(true);
    spec.record.meflag |= kMeflagNewSystem | kMeflagRepeatEnding;
    spec.record.key = 2;
    spec.record.frontSpaceExtra = 30;
    spec.SetClosingBarline(kBarlineDouble);
    ASSERT_TRUE(spec.Save());
    const uint8_t record[12] = {1};
    const uint16_t repeatTags[] = {203, 204, 205, 206, 209, 210, 211, 212, 243};
    // Nine records under the measure's number, which the first call has to remove. Tag 240 is
    // stored as well but must wait for the tempo kind in the second call.
    for (uint16_t tag : repeatTags)
        ASSERT_GE(CreateOtherRecord(tag, 1, record), 0);
    ASSERT_GE(CreateOtherRecord(240, 1, record), 0);

    // The list ends at kKindListEnd, as no length is passed. The key kind is in it, yet the key
    // must still be 2 afterwards; extra space is not, so its 30 stays until the second call.
    const ItemTransferEntry kinds[] = {
        {kAttrKindKey, 1}, {kAttrKindRepeats, 1}, {kAttrKindMeflag8000, 1}, {kAttrKindBarlines, 1}, {kKindListEnd, 0}};
    ClearMeasureAttributes(kinds, 1);
    ASSERT_TRUE(spec.Load(1));
    EXPECT_FALSE(spec.HasForwardRepeat());
    EXPECT_FALSE(spec.HasBackwardRepeat());
    EXPECT_EQ(spec.record.meflag & (kMeflagNewSystem | kMeflagRepeatEnding), 0);
    EXPECT_EQ(spec.GetBarlineKind(), kBarlineSingle);
    EXPECT_EQ(spec.GetLeftBarlineKind(), kBarlineSingle);
    EXPECT_EQ(spec.record.meflag & kMeflagMultiRestBreak, 0) << "a single barline ends no multimeasure rest";
    EXPECT_EQ(spec.record.auxflag & (kAuxflagBarlineOverridesGroups | kAuxflagBackwardRepeat), 0);
    EXPECT_EQ(spec.record.key, 2) << "the key is not an attribute clearing resets";
    EXPECT_EQ(spec.record.frontSpaceExtra, 30);
    for (uint16_t tag : repeatTags)
        EXPECT_FALSE(OtherRecordExists(tag, 1, 0)) << tag;
    EXPECT_TRUE(OtherRecordExists(240, 1, 0));

    const ItemTransferEntry more[] = {{kAttrKindTempo, 1}, {kAttrKindExtraSpace, 1}, {kKindListEnd, 0}};
    ClearMeasureAttributes(more, 1);
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.frontSpaceExtra, 0);
    EXPECT_FALSE(OtherRecordExists(240, 1, 0));
    // A measure that does not load changes nothing and does not crash.
    ClearMeasureAttributes(more, 40);
    // A null list is accepted too; nothing is compared, the call just has to return.
    ClearMeasureAttributes(nullptr, 1);
}

namespace {

bool LayerHasEntries(int16_t staff, int16_t measure, int16_t layer)
{
    TGRAF frame;
    return frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr) != 0 &&
           frame.GetEntryCount() > 0;
}

}  // namespace

TEST_F(RegionClearing, WholeMeasuresClearEveryLayerWithAFrameAndPassTheLayersWithout)
{
    // Layers 1 and 3 hold music, 0 and 2 none; the next measure keeps its own.
    const int32_t second = SaveLayerNote(kStaff, 1, 1);
    // The names count layers from one: second is layer 1 and fourth is layer 3.
    const int32_t fourth = SaveLayerNote(kStaff, 1, 3);
    SaveLayerNote(kStaff, 2, 2);
    // Loaded before the clearing, because the holder is gone afterwards and its frame numbers are
    // needed to look for the frame records. A 0 means that the layer has no frame.
    GFHOLD before;
    ASSERT_TRUE(before.Load(kStaff, 1));
    ASSERT_EQ(before.frames[0], 0);
    ASSERT_NE(before.frames[1], 0);
    ASSERT_EQ(before.frames[2], 0);
    ASSERT_NE(before.frames[3], 0);
    ClearRegionMusic(Region(1, 0, 1, INT_MAX), false, true, false);
    GFHOLD after;
    EXPECT_FALSE(after.Load(kStaff, 1)) << "a holder left without frames goes";
    // Frames and entries are records of their own; a clearing that dropped just the holder would
    // leave them behind.
    EXPECT_FALSE(FrameRecordExists(uint16_t(before.frames[1])));
    EXPECT_FALSE(FrameRecordExists(uint16_t(before.frames[3])));
    ENTRYREC stored;
    EXPECT_FALSE(LoadEntry(second, &stored));
    EXPECT_FALSE(LoadEntry(fourth, &stored));
    for (int16_t layer = 0; layer < 4; ++layer)
        EXPECT_EQ(LayerHasEntries(kStaff, 2, layer), layer == 2) << layer;
}

TEST_F(RegionClearing, WholeMeasuresClearALayerWhoseFrameAnotherLayerShares)
{
    // Layers 0 and 2 name one frame: clearing layer 0 takes it from both,
    // and layer 2's turn finds nothing more to clear.
    const int32_t entry = SaveLayerNote(kStaff, 1, 0);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kStaff, 1));
    const int16_t shared = holder.frames[0];
    holder.frames[2] = shared;
    ASSERT_TRUE(holder.Save(kStaff, 1));
    // The region reaches into measure 2, which has no music and so no holder.
    ClearRegionMusic(Region(1, 0, 2, INT_MAX), false, true, false);
    GFHOLD after;
    EXPECT_FALSE(after.Load(kStaff, 1));
    EXPECT_FALSE(FrameRecordExists(uint16_t(shared)));
    ENTRYREC stored;
    EXPECT_FALSE(LoadEntry(entry, &stored));
    // A measure without a holder is passed and stays without one.
    EXPECT_FALSE(after.Load(kStaff, 2));
}

TEST_F(RegionClearing, SelectedItemsGoFromEveryStaffAndMeasureOfTheRegion)
{
    // Two staves, items in three measures; the region takes the first two
    // measures of both staves, and the walk reads the staff list once.
    INSTUSED second;
    second.inst = 2;
    ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
    AppendMeasure();
    for (int16_t staff = 1; staff <= 2; ++staff) {
        for (int16_t measure = 1; measure <= 3; ++measure) {
            AddChord(staff, measure, 0);
            AddMeasureText(staff, measure, 0);
        }
    }
    // Counts from measure 3, which the region does not reach, serve for the kept items, so the
    // test does not depend on how many incidences an item takes. They must be above 0, or kept and
    // cleared would look the same.
    const int16_t chords = Count(kChordTag, kStaff, 3);
    const int16_t texts = Count(kMeasTextTag, kStaff, 3);
    ASSERT_GT(chords, 0);
    ASSERT_GT(texts, 0);
    ItemSelectionFlags flags;
    flags.measureItemFlags[kItemKindChords] = 1;
    flags.measureItemFlags[kItemKindMeasureTexts] = 1;
    EREGION region;
    region.SetIUList(kScoreIUList);
    region.SetStart(1, 1, 0);
    region.SetEnd(2, 2, INT_MAX);
    ClearSelectedMeasureItems(region, flags);
    for (int16_t staff = 1; staff <= 2; ++staff) {
        for (int16_t measure = 1; measure <= 3; ++measure) {
            const bool kept = measure == 3;
            EXPECT_EQ(Count(kChordTag, staff, measure), kept ? chords : 0) << staff << " " << measure;
            EXPECT_EQ(Count(kMeasTextTag, staff, measure), kept ? texts : 0) << staff << " " << measure;
        }
    }
}

}  // namespace region_clearing_test

namespace region_clearing_test {

namespace {

// Notes of the given lengths as layer 0 of the staff's measure.
void SaveStaffMusic(int16_t staff, int16_t measure, const std::vector<int16_t>& durations)
{
    TGRAF frame;
    for (const int16_t duration : durations) {
        TENTRY entry;
        entry.notatedDuration = duration;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {0x10, kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
}

// "N" note, "R" rest, with the position, per entry of the staff's layer 0.
Layouts StaffLayout(int16_t staff, int16_t measure)
{
    TGRAF frame;
    Layouts out;
    if (!frame.LoadLayer(staff, uint16_t(measure), 0))
        return out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        // Entries without the valid flag are left out here, which Layout does not do.
        if (e.flags & kEntryValid)
            out.push_back({(e.flags & kEntryIsNote) ? 'N' : 'R', e.elapsed});
    }
    return out;
}

}  // namespace

TEST_F(RegionClearing, TheLastMeasureIsClearedToTheRegionsEndOnSomeSlotsAsOnAll)
{
    struct Case {
        const char* name;
        int16_t lastSlot;
        int32_t endVdu;
        Layouts lastMeasure;
        bool secondStaffCleared;
    };
    const Layouts untouched{{'N', 0}, {'N', 2048}};
    // An end at 2047 in measure 2 turns the half note at 0 into a rest and leaves the one at 2048;
    // an end at INT_MAX leaves no entries at all.
    const Case cases[] = {
        {"whole measures on one slot of two", 1, INT_MAX, {}, false},
        {"whole measures on every slot", 2, INT_MAX, {}, true},
        {"up to beat three on one slot of two", 1, 2047, {{'R', 0}, {'N', 2048}}, false},
        {"up to beat three on every slot", 2, 2047, {{'R', 0}, {'N', 2048}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        INSTUSED second;
        second.inst = 2;
        ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
        for (int16_t staff = 1; staff <= 2; ++staff)
            for (int16_t measure = 1; measure <= 2; ++measure)
                SaveStaffMusic(staff, measure, {2048, 2048});
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, 1, 0);
        region.SetEnd(c.lastSlot, 2, c.endVdu);
        ClearRegionMusic(region, false, false, false);
        // Measure 1 lies wholly inside the region, so it is emptied and not filled with rests,
        // although erasing is off.
        EXPECT_TRUE(StaffLayout(1, 1).empty());
        EXPECT_EQ(StaffLayout(1, 2), c.lastMeasure);
        EXPECT_EQ(StaffLayout(2, 1).empty(), c.secondStaffCleared);
        EXPECT_EQ(StaffLayout(2, 2), c.secondStaffCleared ? c.lastMeasure : untouched);
    }
}

TEST_F(RegionClearing, AStaffListExpressionGoesOnlyWithWholeMeasuresOfEverySlotWhereverItStands)
{
    const uint8_t definition[12] = {1};
    struct Case {
        const char* name;
        bool secondSlot;
        std::vector<int16_t> left;
    };
    // Plain assignments before and after the staff-list one: the plain ones
    // go first, whatever the answer for the staff-list one.
    const Case cases[] = {
        {"the region holds every slot", false, {}},
        {"the region holds one slot of two", true, {512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_GE(CreateOtherRecord(kTextExprDefTag, 1, definition), 0);
        if (c.secondSlot) {
            INSTUSED second;
            second.inst = 2;
            ASSERT_TRUE(second.Save(kScoreIUList, -1, false));
        }
        for (const int16_t position : {int16_t(0), int16_t(256)}) {
            MEASEXPRASSIGN plain;
            plain.dynumber = 1;
            plain.horzVduOffLo = uint16_t(position);
            plain.staffAssign = kStaff;
            ASSERT_GE(plain.Save(1, -1), 0);
        }
        // Stands third of four, with a plain assignment after it, so keeping this one must not
        // stop the walk before the last.
        MEASEXPRASSIGN listed;
        listed.dynumber = 1;
        listed.horzVduOffLo = 512;
        listed.staffAssign = kStaff;
        listed.staffList = 3;
        ASSERT_GE(listed.Save(1, -1), 0);
        MEASEXPRASSIGN after;
        after.dynumber = 1;
        after.horzVduOffLo = 1024;
        after.staffAssign = kStaff;
        ASSERT_GE(after.Save(1, -1), 0);
        // The region is slot 1 from 0 to INT_MAX in both cases; what differs is whether the list
        // holds a second slot outside it.
        DeleteRegionExpressions(Region(1, 0, 1, INT_MAX), nullptr);
        std::vector<int16_t> left;
        for (int16_t i = 0; i < CountMeasExprAssigns(1); ++i) {
            MEASEXPRASSIGN assign;
            ASSERT_TRUE(assign.Load(1, i));
            left.push_back(int16_t(assign.horzVduOffLo));
        }
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(RegionClearing, ClearingForEveryStaffWalksTheAllStavesListWhateverTheRegionsSlots)
{
    // Staff 2 is in no slot of the region's list: only the all-staves list
    // names it. Staff 3 is in no list and keeps everything.
    for (const int16_t staff : {int16_t(1), int16_t(2)}) {
        INSTUSED slot;
        slot.inst = staff;
        ASSERT_TRUE(slot.Save(kAllStavesIUList, -1, false));
    }
    for (int16_t staff = 1; staff <= 3; ++staff) {
        for (int16_t measure = 1; measure <= 2; ++measure) {
            SaveStaffMusic(staff, measure, {4096});
            AddChord(staff, measure, 1024);
        }
    }
    // Names slot 1 of the score list. With the flag passed as true below the slots are passed
    // over, but the measures still count, so measure 2 keeps its music and chords.
    const EREGION region = Region(1, 0, 1, INT_MAX);
    ClearRegionMusic(region, true, true, false);
    ClearRegionMeasureItems(region, true, false);
    for (const int16_t staff : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(staff);
        EXPECT_TRUE(StaffLayout(staff, 1).empty());
        EXPECT_TRUE(ChordPositions(staff, 1).empty());
        EXPECT_EQ(StaffLayout(staff, 2), (Layouts{{'N', 0}}));
        EXPECT_EQ(ChordPositions(staff, 2), (std::vector<int32_t>{1024}));
    }
    // Staff 3 had the same items in the same measure, so it is being in no list that keeps them.
    EXPECT_EQ(StaffLayout(3, 1), (Layouts{{'N', 0}}));
    EXPECT_EQ(ChordPositions(3, 1), (std::vector<int32_t>{1024}));
}

}  // namespace region_clearing_test
