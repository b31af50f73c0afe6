// The smart shapes of a staff system: the list built from the measure marks
// (one element per shape, its smallest kind), the groups a drawing pass asks
// for, and the shapes mirroring staff measures show of the music they mirror.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/score_slots.h"
#include "smart_shape_system_pages.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/shapes/measure_shape_drawing.h"
#include "velmar/shapes/smart_shape_list.h"
#include "support/tracker_cells.h"

namespace smart_shape_list_test {

class SmartShapeListing : public SmartShapeSystemPage {
protected:
    void SetUp() override
    {
        SmartShapeSystemPage::SetUp();
        GetMultiReportLists().Clear();
        keptUnclipped = GlobalGState.drawUnclipped;
        keptFlags = SetDrawFlags(kDefaultDrawFlags);
        GlobalGState.SetScale(100.0f, true, false);
        GlobalGState.drawUnclipped = 1;
    }
    void TearDown() override
    {
        GlobalGState.drawUnclipped = keptUnclipped;
        SetDrawFlags(keptFlags);
        GetMultiReportLists().Clear();
        SmartShapeSystemPage::TearDown();
    }
    // A measure-attached solid line on staff 1 stored with its marks.
    static int16_t StoreLine(int16_t startMeasure, int16_t endMeasure, int16_t staff = 1)
    {
        SMARTSHAPE line = SystemPageShape(kSmartShapeSolidLine, false, SsEndPt{staff, startMeasure, 0},
                                          SsEndPt{staff, endMeasure, 512});
        return int16_t(line.CreateWithMarks());
    }
    // A shape stored without marks.
    static int16_t StoreBare(int16_t type, bool entryAttached)
    {
        SMARTSHAPE shape = SystemPageShape(type, entryAttached, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 512});
        const uint16_t id = NewSmartShapeID();
        EXPECT_TRUE(shape.Save(id, false, 0));
        return int16_t(id);
    }
    static void Mark(int16_t measure, int16_t shape, int16_t centre)
    {
        SmartShapeMeasMark mark;
        mark.shapeNum = shape;
        mark.centerShapeNum = centre;
        ASSERT_GE(AddMeasMark(mark, measure), 0);
    }
    static std::vector<int16_t> ReportedIds()
    {
        std::vector<int16_t> ids;
        for (const Meas_Att_Smartshape_Object& report : GetMultiReportLists().measAttached)
            ids.push_back(int16_t(report.shapeId));
        return ids;
    }

    uint8_t keptUnclipped = 0;
    uint16_t keptFlags = 0;
};

SmartShapeSystemSpan ListSpan(int16_t first, int16_t last)
{
    SmartShapeSystemSpan span;
    span.system = 1;
    span.firstMeasure = first;
    span.lastMeasure = last;
    return span;
}

bool ListStopAfterFirst(const SmartShapeSystemSpan&, int16_t shapeNum, int16_t, void* context)
{
    static_cast<std::vector<int16_t>*>(context)->push_back(shapeNum);
    return false;
}

bool ListCollectAll(const SmartShapeSystemSpan&, int16_t shapeNum, int16_t, void* context)
{
    static_cast<std::vector<int16_t>*>(context)->push_back(shapeNum);
    return true;
}

}  // namespace smart_shape_list_test

using namespace smart_shape_list_test;

TEST_F(SmartShapeListing, AShapeMarkedInThreeMeasuresIsListedOnceWithItsSmallestKind)
{
    const int16_t a = StoreBare(kSmartShapeSolidLine, false);
    const int16_t b = StoreBare(kSmartShapeDashedLine, false);
    // b is marked first, a's plain mark comes last: sorting still puts a
    // first and keeps its plain mark.
    Mark(1, b, 0);
    Mark(1, a, 7);
    Mark(2, a, 8);
    Mark(3, a, 0);

    SmartShapeList list;
    list.BuildRange(ListSpan(1, 3), 0, 0, nullptr);
    ASSERT_EQ(list.GetCount(), 2);
    const SS_LIST_ELEM& first = list.GetItems()[0];
    EXPECT_EQ(first.shapeNum, a);
    EXPECT_EQ(first.kind, kSmartShapeListPlain);
    EXPECT_EQ(first.measure, 3);
    EXPECT_EQ(first.centerShapeNum, 0);
    EXPECT_TRUE(first.shape.IsLoaded());
    EXPECT_EQ(first.shape.GetLoadedId(), uint16_t(a));
    EXPECT_EQ(list.GetItems()[1].shapeNum, b);
    EXPECT_EQ(list.GetSpan().lastMeasure, 3);
}

TEST_F(SmartShapeListing, CentreMarksAreOfTheFirstMeasureOrOfALaterOne)
{
    const int16_t a = StoreBare(kSmartShapeSolidLine, false);
    Mark(2, a, 4);
    Mark(3, a, 5);
    SmartShapeList list;
    // Only measures 2 .. 3 of a span of 1 .. 3: measure 2 is the first.
    list.BuildRange(ListSpan(1, 3), 2, 9, nullptr);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].kind, kSmartShapeListCentreFirst);
    EXPECT_EQ(list.GetItems()[0].centerShapeNum, 4);
    // Only measure 3: a later centre mark in the whole span becomes the
    // first measure's.
    list.BuildRange(ListSpan(1, 3), 3, 3, nullptr);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].kind, kSmartShapeListCentreFirst);
    EXPECT_EQ(list.GetItems()[0].measure, 3);
    // The whole span: both centre marks are later than measure 1.
    list.Build(ListSpan(1, 3));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].kind, kSmartShapeListCentreLater);
}

TEST_F(SmartShapeListing, MarksOfShapesThatNoLongerLoadAreDropped)
{
    const int16_t kept = StoreBare(kSmartShapeSolidLine, false);
    Mark(1, 0, 0);    // a mark naming no shape
    Mark(1, 77, 0);   // a shape that was never stored
    Mark(2, kept, 0);
    Mark(2, 77, 3);
    SmartShapeList list;
    list.Build(ListSpan(1, 2));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].shapeNum, kept);

    // Nothing marked: the list stays empty.
    list.Build(ListSpan(4, 6));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(SmartShapeListing, TheFilterSeesTheClampedRangeAndRefusesMarks)
{
    const int16_t a = StoreBare(kSmartShapeSolidLine, false);
    const int16_t b = StoreBare(kSmartShapeDashedLine, false);
    Mark(2, a, 0);
    Mark(2, b, 0);
    std::vector<std::pair<int16_t, int16_t>> ranges;
    SmartShapeList list;
    list.BuildRange(ListSpan(2, 3), -5, 40,
                    [&](int16_t system, const SmartShapeList&, int16_t first, int16_t last, int16_t shape, int16_t) {
                        EXPECT_EQ(system, 1);
                        ranges.push_back({first, last});
                        return shape != a;
                    });
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].shapeNum, b);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], (std::pair<int16_t, int16_t>{2, 3}));
}

TEST_F(SmartShapeListing, TheRangeWalkStopsWhenTheCallbackSaysSo)
{
    const int16_t a = StoreLine(1, 1);
    const int16_t b = StoreLine(2, 2);
    std::vector<int16_t> seen;
    EXPECT_FALSE(ForEachSmartShapeInRange(SystemSpan(1), ListStopAfterFirst, &seen));
    EXPECT_EQ(seen, std::vector<int16_t>{a});
    seen.clear();
    EXPECT_TRUE(ForEachSmartShapeInRange(SystemSpan(1), ListCollectAll, &seen));
    EXPECT_EQ(seen, (std::vector<int16_t>{a, b}));
}

TEST_F(SmartShapeListing, DrawingGroupsChooseMeasureEntryAndLyricShapes)
{
    const SMARTSHAPE measure = SystemPageShape(kSmartShapeSolidLine, false, {}, {});
    const SMARTSHAPE entry = SystemPageShape(kSmartShapeSlurUp, true, {}, {});
    const SMARTSHAPE lyric = SystemPageShape(kSmartShapeLyricHyphen, true, {}, {});
    const SMARTSHAPE measureLyric = SystemPageShape(kSmartShapeWordExtension, false, {}, {});
    struct Case {
        uint32_t groups;
        bool measure, entry, lyric, measureLyric;
    };
    const Case cases[] = {
        {kSmartShapeGroupMeasure, true, false, false, false},
        {kSmartShapeGroupEntry, false, true, true, false},
        {kSmartShapeGroupLyric, false, false, true, true},
        {kSmartShapeGroupEntry | kSmartShapeGroupLyric, false, true, true, true},
        {kSmartShapeGroupAll, true, true, true, true},
        {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        EXPECT_EQ(SmartShapeInDrawGroup(measure, c.groups), c.measure);
        EXPECT_EQ(SmartShapeInDrawGroup(entry, c.groups), c.entry);
        EXPECT_EQ(SmartShapeInDrawGroup(lyric, c.groups), c.lyric);
        EXPECT_EQ(SmartShapeInDrawGroup(measureLyric, c.groups), c.measureLyric);
    }
}

TEST_F(SmartShapeListing, TheMeasurePassDrawsTheSystemsMeasureAttachedShapes)
{
    const int16_t a = StoreLine(1, 2);
    const int16_t b = StoreLine(2, 3);  // continues on system 2
    StoreLine(5, 5);                    // on system 3 only
    SmartShapeList list;
    list.Build(SystemSpan(1));
    ASSERT_EQ(list.GetCount(), 2);

    list.DrawAll(kSmartShapeGroupEntry | kSmartShapeGroupLyric);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());

    list.DrawAll(kSmartShapeGroupMeasure);
    EXPECT_EQ(ReportedIds(), (std::vector<int16_t>{a, b}));
    for (const Meas_Att_Smartshape_Object& report : GetMultiReportLists().measAttached)
        EXPECT_EQ(report.system, 1);

    // Without the smart-shape drawing option nothing is drawn.
    GetMultiReportLists().Clear();
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0004));
    list.DrawAll(kSmartShapeGroupAll);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());
}

// The drawings of smart shapes the list holds.
int32_t SmartShapeDrawingsIn(const DISPLIST& list)
{
    int32_t found = 0;
    for (int32_t i = 0; i < list.GetRecordCount(); ++i)
        if (const DLDATA* record = list.GetRecord(i); record && record->type == kObjectMarkerSmartShape)
            ++found;
    return found;
}

// The system's shapes drawn again through the page's own path while the
// view's list is recorded (a staff measure drawn again over the view): each
// stands in the list once, under the id it had, with one report naming it.
TEST_F(SmartShapeListing, AShapeDrawnAgainOverTheViewStandsInItsListOnce)
{
    const int16_t a = StoreLine(1, 2);
    const int16_t b = StoreLine(2, 3);
    SmartShapeList list;
    list.Build(SystemSpan(1));
    ASSERT_EQ(list.GetCount(), 2);
    DISPLIST screen;
    SetScreenDisplayList(&screen);
    screen.StartRecording(100.0f);
    list.DrawAll(kSmartShapeGroupMeasure);
    ASSERT_EQ(SmartShapeDrawingsIn(screen), 2);
    ASSERT_EQ(GetMultiReportLists().measAttached.size(), 2u);
    const uint32_t firstId = uint32_t(GetMultiReportLists().measAttached[0].reportReference);
    const uint32_t secondId = uint32_t(GetMultiReportLists().measAttached[1].reportReference);
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(firstId, secondId);

    list.DrawAll(kSmartShapeGroupMeasure);
    list.DrawAll(kSmartShapeGroupMeasure);
    screen.StopRecording();
    SetScreenDisplayList(nullptr);
    EXPECT_EQ(SmartShapeDrawingsIn(screen), 2) << "each shape's drawing once";
    EXPECT_EQ(ReportedIds(), (std::vector<int16_t>{a, b})) << "each shape's report once";
    for (const Meas_Att_Smartshape_Object& report : GetMultiReportLists().measAttached) {
        const uint32_t id = uint32_t(report.reportReference);
        EXPECT_EQ(id, report.shapeId == uint16_t(a) ? firstId : secondId) << "under the id it had";
        ObjInfo info;
        EXPECT_TRUE(screen.GetObjectInfo(id, &info));
        EXPECT_EQ(info.type, kObjectMarkerSmartShape);
    }
}

// Once the view's list is drawn afresh the ids the old reports name stand
// for nothing: the page's drawing gives each shape a new one.
TEST_F(SmartShapeListing, AShapeDrawnIntoAFreshListGetsANewDrawing)
{
    StoreLine(1, 2);
    SmartShapeList list;
    list.Build(SystemSpan(1));
    DISPLIST screen;
    SetScreenDisplayList(&screen);
    screen.StartRecording(100.0f);
    list.DrawAll(kSmartShapeGroupMeasure);
    screen.StopRecording();
    ASSERT_EQ(GetMultiReportLists().measAttached.size(), 1u);
    // A fresh list whose first object is of another kind: the old id
    // names no smart shape there.
    screen.Clear();
    screen.StartRecording(100.0f);
    { StObjectMarker other(kObjectMarkerClef, uint32_t(0)); }
    list.DrawAll(kSmartShapeGroupMeasure);
    screen.StopRecording();
    SetScreenDisplayList(nullptr);
    EXPECT_EQ(SmartShapeDrawingsIn(screen), 1);
    ASSERT_EQ(GetMultiReportLists().measAttached.size(), 1u);
    ObjInfo info;
    ASSERT_TRUE(screen.GetObjectInfo(uint32_t(GetMultiReportLists().measAttached[0].reportReference), &info));
    EXPECT_EQ(info.type, kObjectMarkerSmartShape);
    ObjInfo clef;
    ASSERT_TRUE(screen.GetObjectInfo(1, &clef));
    EXPECT_EQ(clef.type, kObjectMarkerClef) << "the other object keeps its drawing";
}

TEST_F(SmartShapeListing, ShapesOnAStaffWithoutTrackerOrOnHiddenStavesAreNotDrawn)
{
    StoreLine(1, 2, 2);  // staff 2 has no tracker on the page
    SmartShapeList list;
    list.Build(SystemSpan(1));
    ASSERT_EQ(list.GetCount(), 1);
    list.DrawAll(kSmartShapeGroupAll);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());

    const int16_t shown = StoreLine(1, 2, 1);
    list.Build(SystemSpan(1));
    list.DrawAll(kSmartShapeGroupAll);
    EXPECT_EQ(ReportedIds(), std::vector<int16_t>{shown});

    GetMultiReportLists().Clear();
    StaffSpec hidden;
    hidden.SetHideMode(4);
    ASSERT_TRUE(hidden.SaveStaff(1));
    list.Build(SystemSpan(1));
    list.DrawAll(kSmartShapeGroupAll);
    EXPECT_TRUE(GetMultiReportLists().measAttached.empty());
}

TEST_F(SmartShapeListing, StavesHideShapesByLayerByLyricsAndWhenBothAreHidden)
{
    // Entry 501 is drawn on layer 1 (the second), entry 502 on layer 0.
    ENTREPORT onSecond;
    onSecond.entryNumber = 501;
    onSecond.layer = 1;
    ENTREPORT onFirst;
    onFirst.entryNumber = 502;
    onFirst.layer = 0;
    AddCellEntryReport(trackers, 1, 1, 1, onSecond);
    AddCellEntryReport(trackers, 1, 1, 1, onFirst);
    const SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{1, 1, 501}, SsEndPt{1, 1, 502});
    const SMARTSHAPE line = SystemPageShape(kSmartShapeSolidLine, false, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 512});
    const SMARTSHAPE hyphen = SystemPageShape(kSmartShapeLyricHyphen, true, SsEndPt{1, 1, 502}, SsEndPt{1, 1, 502});

    // The notation names layer 1 (bits 4-7); the switches for its markings
    // (notation word 0x0400) and for the other layers' (flag word D 0x0002).
    auto staff = [](bool namedShown, bool othersShown, bool hidden, bool lyricsHidden) {
        StaffSpec spec;
        spec.record.notationWord = uint16_t((spec.record.notationWord & ~0x04F0) | 0x0010 | (namedShown ? 0x0400 : 0));
        spec.record.flagsD = uint16_t((spec.record.flagsD & ~0x0002) | (othersShown ? 0x0002 : 0));
        if (lyricsHidden)
            spec.record.flagsA |= 0x0010;
        if (hidden)
            spec.SetHideMode(4);
        return spec;
    };
    const StaffSpec shown = staff(true, true, false, false);
    const StaffSpec namedOff = staff(false, true, false, false);
    const StaffSpec othersOff = staff(true, false, false, false);
    const StaffSpec hidden = staff(true, true, true, false);
    const StaffSpec noLyrics = staff(true, true, false, true);
    struct Case {
        const char* name;
        const SMARTSHAPE* shape;
        const StaffSpec* start;
        const StaffSpec* end;
        bool expected;
    };
    const Case cases[] = {
        {"everything shown", &slur, &shown, &shown, true},
        {"start on the named layer, its markings off", &slur, &namedOff, &shown, false},
        {"end on another layer, the others' markings off", &slur, &shown, &othersOff, false},
        {"start on the named layer, only the others' markings off", &slur, &othersOff, &shown, true},
        {"a measure shape ignores layers", &line, &namedOff, &othersOff, true},
        {"one staff hidden", &line, &hidden, &shown, true},
        {"both staves hidden", &line, &hidden, &hidden, false},
        {"a lyric shape on a staff hiding lyrics", &hyphen, &noLyrics, &shown, false},
        {"a slur on a staff hiding lyrics", &slur, &noLyrics, &shown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SmartShapeShownOnStaves(*c.shape, *c.start, *c.end), c.expected);
    }
}

// ---- Mirroring staff measures ------------------------------------------------

class SmartShapeMirroring : public SmartShapeListing {
protected:
    void SetUp() override
    {
        SmartShapeListing::SetUp();
        MakeScoreSlots({1, 2, 3});
        left = StoreSmartShapeEntry({1});
        right = StoreSmartShapeEntry({1});
    }
    // An entry-attached slur from `left` (staff, measure) to `right`.
    int16_t StoreSlur(int16_t leftStaff, int16_t leftMeasure, int16_t rightStaff, int16_t rightMeasure) const
    {
        SMARTSHAPE slur = SystemPageShape(kSmartShapeSlurUp, true, SsEndPt{leftStaff, leftMeasure, left},
                                          SsEndPt{rightStaff, rightMeasure, right});
        return int16_t(slur.CreateWithMarks());
    }
    ENTREPORT Report(int32_t entry) const
    {
        ENTREPORT report;
        report.entryNumber = entry;
        return report;
    }

    int32_t left = 0;
    int32_t right = 0;
};

TEST_F(SmartShapeMirroring, EndsMoveToTheMirroringCellKeepingTheirDistance)
{
    struct Case {
        const char* name;
        SsEndPt from, to;
        int32_t entry;  // the mirrored entry
        int16_t staff, measure;
        bool moved;
        SsEndPt newFrom, newTo;
    };
    const int32_t a = left;
    const int32_t b = right;
    const Case cases[] = {
        {"same staff, from the left end", {1, 1, a}, {1, 2, b}, a, 3, 4, true, {3, 4, a}, {3, 5, b}},
        {"same staff, from the right end", {1, 1, a}, {1, 3, b}, b, 2, 5, true, {2, 3, a}, {2, 5, b}},
        {"down a slot, from the left end", {1, 1, a}, {2, 1, b}, a, 2, 4, true, {2, 4, a}, {3, 4, b}},
        {"up a slot, from the right end", {1, 1, a}, {2, 2, b}, b, 3, 5, true, {2, 4, a}, {3, 5, b}},
        {"the other end falls off the list", {1, 1, a}, {2, 1, b}, a, 3, 4, false, {}, {}},
        {"a staff not in the list", {1, 1, a}, {9, 1, b}, a, 2, 4, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SMARTSHAPE shape = SystemPageShape(kSmartShapeSlurUp, true, c.from, c.to);
        EXPECT_EQ(MirrorShapeEnds(shape, c.entry, c.staff, c.measure), c.moved);
        if (!c.moved)
            continue;
        EXPECT_EQ(shape.GetLeftEnd(), c.newFrom);
        EXPECT_EQ(shape.GetRightEnd(), c.newTo);
    }
}

TEST_F(SmartShapeMirroring, AnEntryShownTwiceInACellGivesEachShapeOnce)
{
    const int16_t s1 = StoreSlur(1, 1, 1, 1);
    const int16_t s2 = StoreSlur(1, 1, 1, 2);
    ASSERT_NE(s1, 0);
    ASSERT_NE(s2, 0);
    const IMTRACKER cell = Tracker(3);
    STVLIST<MIRROR_SS_LIST_ELEM> drawn;
    MirrorEntryShapes(cell, Report(left), drawn, SystemSpan(2));
    ASSERT_EQ(drawn.GetCount(), 2);
    EXPECT_EQ(drawn[0], (MIRROR_SS_LIST_ELEM{s1, 1, 3}));
    EXPECT_EQ(drawn[1], (MIRROR_SS_LIST_ELEM{s2, 1, 3}));
    // Through its right end, s2 starts a measure earlier: another place.
    EXPECT_TRUE(MirrorShape(s2, right, 1, 3, drawn, SystemSpan(2)));
    ASSERT_EQ(drawn.GetCount(), 3);
    EXPECT_EQ(drawn[2], (MIRROR_SS_LIST_ELEM{s2, 1, 2}));
    // The right entry shown in the same cell adds nothing new.
    MirrorEntryShapes(cell, Report(right), drawn, SystemSpan(2));
    EXPECT_EQ(drawn.GetCount(), 3);
    // A shape that is gone is not placed.
    EXPECT_FALSE(MirrorShape(99, left, 1, 3, drawn, SystemSpan(2)));
}

TEST_F(SmartShapeMirroring, OnlyMirroringCellsWhoseFramesKeepTheShapesShowThem)
{
    StoreSlur(1, 1, 1, 1);
    // Measure 3 of staff 1 mirrors measure 1: its frame shows entry `left`.
    const int32_t cellIndex = trackers.FindTrackerInRange(2, 1, 3, nullptr);
    ASSERT_GE(cellIndex, 0);
    AddCellEntryReport(trackers, 2, 1, 3, Report(left));
    GFHOLD holder;
    holder.frames[0] = 40;
    ASSERT_TRUE(holder.Save(1, 3));
    FrameOptionsRecord options{};
    options.optionFlags = kFrameOptionReset;
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsTag, 40, 0, &options));

    // Not flagged as mirroring: nothing.
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(2)), 0);
    trackers.GetTrackerToChange(cellIndex)->flags |= kMeasSharedFrame;
    // A reset that drops the entries' shape flag hides them.
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(2)), 0);
    options.entryFlagMask = 0x8000;
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsTag, 40, 0, &options));
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(2)), 1);
    options = FrameOptionsRecord{};
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsTag, 40, 0, &options));
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(2)), 1);
    // Another system's cells are not walked.
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(1)), 0);
    // Nor any without the smart-shape drawing option.
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0004));
    EXPECT_EQ(DrawMirroredSmartShapes(SystemSpan(2)), 0);
}

// The list's storage: room doubles from what is there, a shrink takes a
// smaller block, and an empty list holds none.
TEST(SmartShapeListStorage, GrowingKeepsRoomOrDoublesAndShrinkingTakesASmallerBlock)
{
    const int32_t elem = int32_t(sizeof(SS_LIST_ELEM));
    {
        SmartShapeList list;
        ASSERT_TRUE(list.SetCount(3, true));
        EXPECT_EQ(list.GetAllocated(), 3 * elem);
        ASSERT_TRUE(list.SetCount(4, false));
        EXPECT_EQ(list.GetAllocated(), 6 * elem);
        // A shrink starts again at one element and doubles: room for 4;
        // growing back to 4 then keeps that block.
        ASSERT_TRUE(list.SetCount(3, false));
        EXPECT_EQ(list.GetAllocated(), 4 * elem);
        const SS_LIST_ELEM* before = list.GetItems();
        ASSERT_TRUE(list.SetCount(4, false));
        EXPECT_EQ(list.GetItems(), before);
        EXPECT_EQ(list.GetAllocated(), 4 * elem);
    }
    {
        SmartShapeList list;
        for (int16_t i = 1; i <= 5; ++i)
            ASSERT_TRUE(list.AddElement(i, 0, kSmartShapeListPlain, 1));
        ASSERT_EQ(list.GetCount(), 5);
        ASSERT_TRUE(list.SetCount(2, false));
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAllocated(), 2 * elem);
        EXPECT_EQ(list.GetItems()[1].shapeNum, 2);
        // New elements start with zero words and an empty shape.
        ASSERT_TRUE(list.SetCount(3, false));
        EXPECT_EQ(list.GetItems()[2].shapeNum, 0);
        EXPECT_EQ(list.GetItems()[2].kind, 0);
        EXPECT_EQ(list.GetItems()[2].measure, 0);
        ASSERT_TRUE(list.SetCount(0, false));
        EXPECT_EQ(list.GetAllocated(), 0);
        EXPECT_EQ(list.GetItems(), nullptr);
        // The same count again changes nothing.
        EXPECT_TRUE(list.SetCount(0, false));
    }
}
