// The tracker list of a view: cells in layout order found by binary search,
// the current cell, the marks, the measure numbers shown, a copy's view
// mode, and the reports it keeps for the whole view (tuplets, smart shapes,
// page texts and ossias, pages); the screen trackers' own geometry at their
// scales.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/page_placement.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"

namespace tracker_list_test {

namespace {

// Sets just the four layout keys; the other fields keep the IMTRACKER defaults. The order is
// system, measure, slot, staff, unlike the searches below, which take the staff before the
// measure.
IMTRACKER Cell(int16_t system, int16_t measure, int16_t slot, int16_t staff)
{
    IMTRACKER tracker;
    tracker.system = system;
    tracker.measure = measure;
    tracker.slot = slot;
    tracker.staff = staff;
    return tracker;
}

// Systems 1 (measures 1-2) and 2 (measures 3-4), two slots (staves 1, 2)
// each, in layout order.
IMTREPORTLIST TwoSystems()
{
    IMTREPORTLIST list;
    // Measure is the outer loop, so the index of a cell is (m - 1) * 2 + (slot - 1): measure 3,
    // slot 2 is index 5. System 1 holds 0 to 3 and system 2 holds 4 to 7; the expected indexes of
    // the tests below rest on this.
    for (int16_t m = 1; m <= 4; ++m)
        for (int16_t slot = 1; slot <= 2; ++slot)
            list.AddTracker(Cell(m <= 2 ? 1 : 2, m, slot, slot));
    return list;
}

// Makes a list current for a test and takes it away afterwards.
class CurrentList {
public:
    // The earlier list is read in the initialiser, before the body replaces it. Declare the guard
    // after the list it points to, so that it is destroyed first and the global pointer does not
    // outlive the list.
    explicit CurrentList(IMTREPORTLIST* list) : kept(GetCurrentTrackerList()) { SetCurrentTrackerList(list); }
    ~CurrentList() { SetCurrentTrackerList(kept); }
    // A copy would put the earlier list back a second time, possibly after another list had been
    // made current.
    CurrentList(const CurrentList&) = delete;
    CurrentList& operator=(const CurrentList&) = delete;

private:
    IMTREPORTLIST* kept;
};

// Compares exactly, without a tolerance: a conversion must put back the very values it found, not
// recompute them.
bool SameScales(const GSTATE_SCALES& a, const GSTATE_SCALES& b)
{
    return a.horizontal == b.horizontal && a.vertical == b.vertical && a.uniform == b.uniform && a.font == b.font &&
           a.view == b.view;
}

}  // namespace

TEST(ScreenTracker, ANewTrackerHasFullScalesNoDrawingAndStandardNotation)
{
    const IMTRACKER tracker;
    // Starts at 0 so that the 100s below can only have come from GetScales.
    float scales[2] = {0, 0};
    tracker.GetScales(scales);
    EXPECT_FLOAT_EQ(scales[0], 100.0f);
    EXPECT_FLOAT_EQ(scales[1], 100.0f);
    EXPECT_TRUE(tracker.GetDrawnRect().IsEmpty());
    EXPECT_EQ(tracker.notationKind, 1);
    EXPECT_FLOAT_EQ(tracker.stretch, 100.0f);
    IMTREPORT item;
    EXPECT_TRUE(item.tracker.GetDrawnRect().IsEmpty());
    EXPECT_EQ(item.reports.clefs.GetCount(), 0);
}

TEST(ScreenTracker, GrowingTheDrawnRectUnitesWhatWasDrawn)
{
    IMTRACKER tracker;
    tracker.GrowDrawnRect(ERECT(64, 640, 128, 0));
    tracker.GrowDrawnRect(ERECT(0, 320, 256, -64));
    // Y points up, so the union takes the larger top and the smaller bottom: left min(64, 0) = 0,
    // top max(640, 320) = 640, right max(128, 256) = 256, bottom min(0, -64) = -64.
    EXPECT_EQ(tracker.GetDrawnRect(), ERECT(0, 640, 256, -64));
}

TEST(ScreenTracker, NotationKindAndLineSpacingFollowTheStaff)
{
    struct KindCase {
        uint16_t flags;
        int32_t kind;
    };
    // 0x2000 wins over the other bits: 0x2280 still gives 2. Without it, 0x0080 gives 3, and
    // together with 0x0200 it gives 4.
    for (const KindCase& c : {KindCase{0, 1}, KindCase{0x2000, 2}, KindCase{0x2280, 2}, KindCase{0x0280, 4},
                              KindCase{0x0080, 3}})
        EXPECT_EQ(CellNotationKind(c.flags), c.kind) << std::hex << c.flags;
    // spacing64 is in 64ths of a VVPU and vvpu is the whole number expected. The results are even
    // and not below 2: 166 / 64 is about 2.6 and gives 4, which the function returns in 64ths
    // again as 256.
    struct SpacingCase {
        int32_t spacing64;
        int32_t vvpu;
    };
    // 1.4, 2.6 and 3 VVPU, and a spacing below one VVPU.
    for (const SpacingCase& c : {SpacingCase{90, 2}, SpacingCase{166, 4}, SpacingCase{192, 4}, SpacingCase{20, 2},
                                 SpacingCase{1536, 24}})
        EXPECT_EQ(CellLineSpacing(c.spacing64), c.vvpu * 64) << c.spacing64;
}

TEST(ScreenTracker, DeviceConversionsUseTheTrackersScalesAndPutTheScalesBack)
{
    GraphicsStateGuard guard;
    // A scale other than the tracker's own 100, so that a conversion which forgot to put the
    // scales back would show in the comparison below.
    GlobalGState.SetScale(80.0f, true, false);
    GSTATE_SCALES before;
    before.CaptureGlobal();
    IMTRACKER tracker;
    tracker.left = 288;
    tracker.width = 576;
    tracker.staffY = -288;
    tracker.topLineY = -288;
    tracker.bottomLineY = -384;
    const int32_t left = tracker.GetDeviceLeftX();
    const int32_t right = tracker.GetDeviceRightX();
    const int32_t top = tracker.GetDeviceTopLineY();
    const int32_t bottom = tracker.GetDeviceBottomLineY();
    const int32_t centre = tracker.GetDeviceCenterY();
    GSTATE_SCALES after;
    after.CaptureGlobal();
    // Captured after five conversions in a row, so one that leaves its scales behind is noticed
    // even if the next starts from the wrong state.
    EXPECT_TRUE(SameScales(before, after));
    EXPECT_LT(left, right);
    EXPECT_EQ(tracker.GetDeviceCenterX(), (left + right) / 2);
    // Tested against the smaller and the larger of the two lines, so the test does not depend on
    // which way device Y grows.
    EXPECT_GE(centre, std::min(top, bottom));
    EXPECT_LE(centre, std::max(top, bottom));

    tracker.systemScale = 50.0f;
    tracker.staffScale = 50.0f;
    // With both scales at 50 the distances halve and do not quarter, so the two scales are not
    // multiplied together on one axis. The tolerance of 1 covers the rounding of the two device
    // coordinates that are subtracted.
    EXPECT_NEAR(tracker.GetDeviceRightX() - tracker.GetDeviceLeftX(), (right - left) / 2, 1);
    EXPECT_NEAR(tracker.GetDeviceBottomLineY() - tracker.GetDeviceTopLineY(), (bottom - top) / 2, 1);
    after.CaptureGlobal();
    EXPECT_TRUE(SameScales(before, after));
}

TEST(ScreenTracker, SignatureAreasAreRectanglesWithYUp)
{
    IMTREPORTLIST list;
    list.AddTracker(Cell(1, 1, 1, 1));
    // After the cell index the bounds come as left, right, top, bottom, while ERECT takes left,
    // top, right, bottom. So 100, 140, 60, 20 is read back as (100, 60, 140, 20).
    list.SetTrackerKeySigBounds(0, 100, 140, 60, 20);
    const IMTRACKER* cell = list.GetTracker(0);
    EXPECT_EQ(cell->GetKeySigRect(), ERECT(100, 60, 140, 20));
    // Setting the key signature area leaves the time signature area at its zeros.
    EXPECT_EQ(cell->GetTimeSigRect(), ERECT(0, 0, 0, 0));
}

class ScreenTrackerMeasures : public MeasuresDocument {};

TEST_F(ScreenTrackerMeasures, AWholeMeasureCellConvertsAsTheMeasureDoes)
{
    AppendMeasure();
    // 3 beats of 1024 make 3072, the end expected for measure 2 below; the default measure before
    // it ends at 4096.
    AppendMeasure(3, 1024);
    IMTRACKER tracker;
    tracker.staff = 1;
    tracker.measure = 1;
    tracker.stretch = 150.0f;  // not applied to a whole measure
    // The tracker has no split start or end, so VduToX must agree with the plain measure
    // conversion and ignore the stretch.
    for (const int32_t vdu : {0, 1024, 2048, 3072, 4096})
        EXPECT_EQ(tracker.VduToX(vdu, false, 0), VduToMeasPos(0, 1, vdu, 0, 0, 0)) << vdu;
    EXPECT_EQ(tracker.GetStartVdu(), 0);
    EXPECT_EQ(tracker.GetEndVdu(), 4096);
    tracker.measure = 2;
    EXPECT_EQ(tracker.GetEndVdu(), 3072);
}

TEST(TrackerItems, ListItemsOutsideTheListAreNotGiven)
{
    STVLIST<IMTREPORT> items;
    items.Add(IMTREPORT(Cell(1, 1, 1, 1)));
    // Filled with 9s so that a refused GetAt can be seen to leave the output alone. Index 1 equals
    // the count, the first index past the end.
    IMTREPORT out(Cell(9, 9, 9, 9));
    for (const int32_t index : {-1, 1}) {
        EXPECT_FALSE(items.GetAt(index, &out)) << index;
        EXPECT_EQ(out.tracker.system, 9);
    }
    EXPECT_TRUE(items.GetAt(0, &out));
    EXPECT_EQ(out.tracker.system, 1);
}

TEST(TrackerItems, APickedItemOutsideTheListIsTheResetStaticReference)
{
    PickedItemList picked;
    // Indexes outside the list share one static item, so a reference kept from one such call is
    // changed by the next. Don't store anything in it that has to last.
    ITEMREF& first = picked.ItemAt(-1);
    EXPECT_EQ(first.index, -1);
    Tie_Object tie;
    first.SetReport(tie);  // no report yet: nothing happens
    // Dirties the shared item on purpose; the next ItemAt outside the list has to bring it back to
    // index -1 and no report.
    first.report = tie.Clone();
    first.index = 7;
    ITEMREF& again = picked.ItemAt(-1);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.index, -1);
    EXPECT_EQ(again.report, nullptr);
    // The list is empty, so index 0 lies outside it as well.
    EXPECT_EQ(picked.ItemAt(0).index, -1);
}

TEST(StaffSystemInfo, AStaffNameIsClearedOnce)
{
    StaffSystemInfo system;
    system.staffInfos.resize(2);
    system.staffInfos[0].slot = 1;
    system.staffInfos[1].slot = 2;
    StaffName_Object name;
    name.system = 3;
    name.staff = 5;
    // The first argument is a slot, not an index into staffInfos: slot 2 is staffInfos[1]. The
    // finders then go by the name's own keys, here system 3 and staff 5.
    system.SetStaffName(2, name);
    ASSERT_NE(system.FindStaffName(name), nullptr);
    EXPECT_EQ(system.FindStaffName(name), &system.staffInfos[1].nameReport);
    EXPECT_TRUE(system.ClearStaffName(name));
    // Clearing resets the stored name, whose staff becomes 0, so the same keys no longer match and
    // the second call answers false.
    EXPECT_FALSE(system.ClearStaffName(name));
    EXPECT_EQ(system.FindStaffNameConst(name), nullptr);
    EXPECT_EQ(system.staffInfos[1].nameReport.staff, 0);
}

class StaffSystemInfoDocument : public MeasuresDocument {};

TEST_F(StaffSystemInfoDocument, ThreeSlotsGiveThreeStaffInfosInSlotOrder)
{
    AppendMeasure();
    IULIST list(kScoreIUList);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        ASSERT_TRUE(StaffSpec().record.Save(staff));
        INSTUSED slot;
        slot.inst = staff;
        // Offsets of 0, -300 and -600: the staves go downwards as Y points up.
        slot.separ = -300 * (staff - 1);
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    ASSERT_TRUE(list.Save());
    StaffSystemInfo system;
    ASSERT_TRUE(system.Load(1, kScoreIUList, 1, 100.0f));
    ASSERT_EQ(system.CountStaffInfos(), 3);
    for (int16_t slot = 1; slot <= 3; ++slot) {
        IMTStaffInfo info;
        ASSERT_TRUE(system.GetStaffInfo(slot, &info));
        EXPECT_EQ(info.slot, slot);
        EXPECT_EQ(info.inst.inst, slot);
    }
    // Slots count from 1, so 0 and 4 are the nearest ones outside a list of three. The call fails
    // before an output is needed, hence the null pointer.
    EXPECT_FALSE(system.GetStaffInfo(0, nullptr));
    EXPECT_FALSE(system.GetStaffInfo(4, nullptr));
}

TEST_F(StaffSystemInfoDocument, ALoadWithTheListAsLoadedIsALoadOfTheStoredList)
{
    AppendMeasure();
    constexpr uint16_t kSystemList = 4;
    IULIST list(kSystemList);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        StaffSpec spec;
        // Only staff 2 gets the flag, so the comparison of the loaded staff specs would notice
        // specs that were swapped.
        spec.record.flagsB = uint16_t(staff == 2 ? 0x0008 : 0);
        ASSERT_TRUE(spec.record.Save(staff));
        INSTUSED slot;
        // Slots 1, 2, 3 hold staves 3, 2, 1, so code that takes a slot number for a staff number
        // gives a different result here.
        slot.inst = int16_t(4 - staff);
        slot.separ = -250 * staff;
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    ASSERT_TRUE(list.Save());
    StaffSystemInfo byId;
    // Both infos start from the same top, so the staff positions compared below can differ only
    // through the way the list was given.
    byId.top = -120;
    ASSERT_TRUE(byId.Load(1, kSystemList, 1, 80.0f));
    StaffSystemInfo given;
    given.top = -120;
    // The list passed is a temporary that ends with this statement, yet staffList is compared
    // afterwards: the info must not depend on the caller's list staying alive.
    ASSERT_TRUE(given.Load(1, IULIST(kSystemList), 1, 80.0f));
    EXPECT_EQ(given.staffListId, kSystemList);
    EXPECT_TRUE(given.staffList.IsEqual(byId.staffList));
    ASSERT_EQ(given.CountStaffInfos(), byId.CountStaffInfos());
    for (int32_t i = 0; i < given.CountStaffInfos(); ++i) {
        const IMTStaffInfo& a = given.staffInfos[size_t(i)];
        const IMTStaffInfo& b = byId.staffInfos[size_t(i)];
        EXPECT_EQ(a.slot, b.slot);
        EXPECT_TRUE(a.inst.IsEqual(b.inst));
        EXPECT_EQ(a.staffSpec.record.flagsB, b.staffSpec.record.flagsB);
        EXPECT_EQ(a.topY, b.topY);
        EXPECT_EQ(a.topLineY, b.topLineY);
        EXPECT_EQ(a.barlineBottomY, b.barlineBottomY);
    }
    // Reload keeps its top for the given list too.
    given.Reload(1, IULIST(kSystemList), 1, -600);
    byId.Reload(1, kSystemList, 1, -600);
    EXPECT_EQ(given.top, -600);
    ASSERT_EQ(given.CountStaffInfos(), 3);
    EXPECT_EQ(given.staffInfos[2].topY, byId.staffInfos[2].topY);
    // Slot 3 has separ -250 * 3 = -750 below the new top of -600, which gives -1350, or -86400 in
    // 64ths. The 80.0f passed to Load does not enter into the value.
    EXPECT_EQ(given.staffInfos[2].topY, (-600 - 750) * 64);
}

TEST(PageLevelReports, RemovingATupletLowersTheLaterIndexesAndATieRenumbersNothing)
{
    TrackerAuxList aux;
    for (int16_t index = 0; index < 3; ++index) {
        Tuplet_Object tuplet(1, 10, 1, 12);
        // The three tuplets share their entry keys, so the index alone tells them apart.
        tuplet.tupletIndex = index;
        aux.AddTuplet(tuplet);
    }
    Tuplet_Object first(1, 10, 1, 12);
    first.tupletIndex = 0;
    // Index 0 goes and the former 1 and 2 become 0 and 1. Without this lowering, a later removal
    // by index would meet the wrong tuplet.
    ASSERT_TRUE(aux.RemoveTuplet(first));
    ASSERT_EQ(aux.tuplets.size(), 2u);
    EXPECT_EQ(aux.tuplets[0].tupletIndex, 0);
    EXPECT_EQ(aux.tuplets[1].tupletIndex, 1);
    Tuplet_Object missing(2, 10, 2, 12);
    EXPECT_FALSE(aux.RemoveTuplet(missing));

    MultiReportLists multi;
    for (int32_t entry : {5, 6, 7}) {
        Tie_Object tie;
        tie.firstEntry = entry;
        multi.Add(tie);
    }
    Tie_Object middle;
    middle.firstEntry = 6;
    // Ties are known by their entries and not by a running index, so the neighbours keep 5 and 7.
    ASSERT_TRUE(multi.Remove(middle));
    ASSERT_EQ(multi.ties.size(), 2u);
    EXPECT_EQ(multi.ties[0].firstEntry, 5);
    EXPECT_EQ(multi.ties[1].firstEntry, 7);
}

TEST(PageLevelReports, RepeatedRemovalWithAnOpenShapeKeyTakesEveryMatch)
{
    MultiReportLists multi;
    for (int16_t system : {1, 2, 3}) {
        Meas_Att_Smartshape_Object segment;
        segment.shapeId = 4;
        segment.system = system;
        segment.centreKey = system;
        multi.Add(segment);
    }
    Meas_Att_Smartshape_Object other;
    other.shapeId = 5;
    multi.Add(other);
    // System 0 and centreKey -1 leave those keys open, so this matches the segments of shape 4 in
    // systems 1, 2 and 3.
    Meas_Att_Smartshape_Object key;
    key.shapeId = 4;
    key.system = 0;
    key.centreKey = -1;
    int removed = 0;
    // One call takes one match, so a caller who wants the whole shape gone has to repeat it until
    // it answers false. Shape 5 must not match, or the count would be 4.
    while (multi.Remove(key))
        ++removed;
    EXPECT_EQ(removed, 3);
    ASSERT_EQ(multi.measAttached.size(), 1u);
    EXPECT_EQ(multi.measAttached[0].shapeId, 5);
}

TEST(PageLevelReports, APageTextShownOnThreePagesGoesFromAllOfThem)
{
    PageReportLists lists;
    for (int16_t page = 1; page <= 3; ++page) {
        for (int16_t incidence : {1, 2}) {
            Page_Att_Text_Object text;
            text.page = page;
            text.listPage = 0;
            text.incidence = incidence;
            lists.AddPageText(text);
        }
    }
    // Same page and incidence as one of the texts above but from another list page, so neither the
    // removal nor the renumbering below may touch it.
    Page_Att_Text_Object otherList;
    otherList.page = 1;
    otherList.listPage = 4;
    otherList.incidence = 2;
    lists.AddPageText(otherList);

    // List page and incidence match stored texts, but page 9 shows none of them. The page must
    // match too before anything is removed.
    Page_Att_Text_Object absent;
    absent.page = 9;
    absent.listPage = 0;
    absent.incidence = 1;
    EXPECT_FALSE(lists.RemovePageText(absent));
    EXPECT_EQ(lists.texts.size(), 7u);

    Page_Att_Text_Object shown;
    shown.page = 2;
    shown.listPage = 0;
    shown.incidence = 1;
    // Page 2 only identifies the text. Its copies on pages 1 and 3 go as well, 7 - 3 = 4, and
    // incidence 2 of list page 0 becomes 1 on the three pages, while the text of list page 4 keeps
    // its 2.
    ASSERT_TRUE(lists.RemovePageText(shown));
    ASSERT_EQ(lists.texts.size(), 4u);
    for (const Page_Att_Text_Object& text : lists.texts)
        EXPECT_EQ(text.incidence, text.listPage == 0 ? 1 : 2) << text.page;
}

TEST(PageLevelReports, RemovingAPageOssiaLowersTheLaterOnes)
{
    PageReportLists lists;
    for (int16_t incidence : {1, 2, 3}) {
        Page_Att_Ossia_Object ossia;
        ossia.page = 1;
        ossia.incidence = incidence;
        lists.AddPageOssia(ossia);
    }
    Page_Att_Ossia_Object second;
    second.page = 1;
    second.incidence = 2;
    // Incidence 2 goes and 3 moves down to 2, so the numbers on the page stay without a gap.
    ASSERT_TRUE(lists.RemovePageOssia(second));
    ASSERT_EQ(lists.ossias.size(), 2u);
    EXPECT_EQ(lists.ossias[0].incidence, 1);
    EXPECT_EQ(lists.ossias[1].incidence, 2);
}

TEST(PageLevelReports, APageRectIsGivenOnlyForAStoredPageAndTheScalesComeBack)
{
    GraphicsStateGuard guard;
    GlobalGState.SetScale(75.0f, true, false);
    GSTATE_SCALES before;
    before.CaptureGlobal();
    PageObjectList pages;
    // Recognisable values, to show that a failed GetPageRect leaves the output as it was.
    ERECT out(1, 2, 3, 4);
    EXPECT_FALSE(pages.GetPageRect(2, &out));
    EXPECT_EQ(out, ERECT(1, 2, 3, 4));

    Page_Object page(2, 0, 0, 50.0f);
    page.SetBoundsFromFixedRect(ERECT(0, 0, 2448 * 64, -3168 * 64));
    ASSERT_TRUE(pages.AddPage(page));
    // The page number is the key: adding page 2 again with another position changes the stored
    // page, so the count stays 1 and a single removal is enough.
    Page_Object moved(2, 10, 20, 50.0f);
    moved.SetBoundsFromFixedRect(page.GetRectCopy());
    ASSERT_TRUE(pages.AddPage(moved));  // the same page is updated
    EXPECT_EQ(pages.GetCount(), 1);
    ASSERT_TRUE(pages.GetPageRect(2, &out));
    EXPECT_NE(out, ERECT(1, 2, 3, 4));
    GSTATE_SCALES after;
    after.CaptureGlobal();
    EXPECT_TRUE(SameScales(before, after));
    EXPECT_FALSE(pages.RemovePage(nullptr));
    EXPECT_TRUE(pages.RemovePage(&moved));
    EXPECT_FALSE(pages.RemovePage(&moved));
}

TEST(TrackerList, WithoutAListEveryGlobalFormAnswersItsNoListValue)
{
    CurrentList none(nullptr);
    // Handed to the searches below and checked at the end: without a list none of them may write
    // to it.
    IMTRACKER out = Cell(7, 7, 7, 7);
    EXPECT_EQ(FindStaffTracker(1, 1, &out), -1);
    EXPECT_EQ(FindTrackerIndex(1, 1, 1, &out), -1);
    EXPECT_EQ(FindTracker(1, 1, 1, &out), -1);
    EXPECT_EQ(FindSystemTracker(1, &out), -1);
    // The no-list value is not the same for all forms. Here it is 0, which is also a valid index:
    // with TwoSystems, FindFirstCell(1, 4) gives 0 too, so the result alone does not show that a
    // list was missing.
    EXPECT_EQ(FindFirstCell(1, 1, &out), 0);
    EXPECT_EQ(GetNthSystem(0), 0);
    EXPECT_EQ(CountMarkedCells(), 0);
    EXPECT_FALSE(GetTrackerAt(0, &out));
    EXPECT_EQ(GetCurrentTracker(), -1);
    // The setters do nothing without a list; the current cell still reads -1 after them.
    SetCellFrameFlag(1, 1, 1, true);
    SetCurrentTracker(0);
    EXPECT_EQ(GetCurrentTracker(), -1);
    EXPECT_EQ(out.system, 7);
    // The screen display list's forms.
    const ERECT area(0, 0, 10, 10);
    EXPECT_FALSE(PlayScreenDisplayList(kPlayAll, true, 100.0f, &area, false));
    EXPECT_FALSE(MarkScreenObjectDeleted(nullptr));
    EXPECT_FALSE(ClearScreenObjectDeletedFlag(nullptr));
    EXPECT_FALSE(RemoveScreenObject(1));
    EXPECT_FALSE(RemoveScreenRecordsAt(0));
    EXPECT_EQ(PlayScreenObject(1, 100.0f), -1);
    EXPECT_FALSE(SelectScreenMarker(0));
    EXPECT_EQ(FindScreenMeasureMarker(1), 0);
    EXPECT_EQ(FindScreenInstMeasureMarker(1, 1), 0);
    EXPECT_EQ(FindScreenLayerMarker(1, 1, 0), 0);
    STVLIST<uint32_t> ids;
    EXPECT_EQ(CollectScreenObjects(0, 0, &ids), 0);
    EXPECT_FALSE(StartScreenRecording(100.0f));
    EXPECT_FALSE(ResumeScreenRecording());
    EXPECT_FALSE(StopScreenRecording());
    EXPECT_EQ(GetScreenDisplayListState(), 0);
    EXPECT_EQ(GetScreenRecordCount(), 0);
    EXPECT_EQ(NextScreenObjectID(), 0u);
    EXPECT_EQ(GetScreenDisplayList(), nullptr);
}

TEST(TrackerList, TheCurrentListsDisplayListIsTheScreenDisplayList)
{
    IMTREPORTLIST list;
    {
        // The inner block ends the guard before the last check, which needs the list to be no
        // longer current.
        CurrentList current(&list);
        EXPECT_EQ(GetScreenDisplayList(), &list.screenDisplayList);
        ASSERT_TRUE(StartScreenRecording(100.0f));
        EXPECT_EQ(GetScreenDisplayListState(), 1);
        EXPECT_EQ(GetRecordingDisplayList(), &list.screenDisplayList);
        ASSERT_TRUE(StopScreenRecording());
        EXPECT_EQ(GetScreenDisplayListState(), 0);
        // Stopping at once leaves an empty recording, and playing that answers false just as a
        // missing list does.
        EXPECT_FALSE(PlayScreenDisplayList(kPlayAll, false, 100.0f, nullptr, false));  // nothing recorded
    }
    EXPECT_EQ(GetScreenDisplayList(), nullptr);
}

TEST(TrackerList, ACopyIsNotBuiltForAViewModeButAnAssignmentKeepsIt)
{
    IMTREPORTLIST list = TwoSystems();
    list.SetViewMode(1);
    // The copy constructor takes the cells but sets the view mode to -1, so a list passed or
    // returned by copy has to be given its mode again.
    const IMTREPORTLIST copy(list);
    EXPECT_EQ(copy.viewMode, -1);
    EXPECT_EQ(copy.GetTrackerCount(), 8);
    // Declared first and assigned afterwards on purpose: writing it as one initialisation would
    // call the copy constructor and lose the mode.
    IMTREPORTLIST assigned;
    assigned = list;
    EXPECT_EQ(assigned.viewMode, 1);
    EXPECT_EQ(assigned.GetTrackerCount(), 8);
}

TEST(TrackerList, TheCurrentCellIsOneOfTheCells)
{
    IMTREPORTLIST list = TwoSystems();
    struct Case {
        int32_t index;
        int32_t stored;
    };
    // The cases build on each other: after 7 is stored, the invalid 8 stores -1 and does not leave
    // 7 in place. 8 equals the count, the first index past the end.
    for (const Case& c : {Case{7, 7}, Case{8, -1}, Case{-3, -1}, Case{0, 0}}) {
        EXPECT_EQ(list.SetCurrentTracker(c.index), c.stored) << c.index;
        EXPECT_EQ(list.GetCurrentTracker(nullptr), c.stored) << c.index;
    }
    list.Reset();
    EXPECT_EQ(list.GetCurrentTracker(nullptr), -1);
}

TEST(TrackerList, SearchesFollowTheLayoutOrder)
{
    IMTREPORTLIST list = TwoSystems();
    IMTRACKER out;
    // The fields are in the order of FindTracker's arguments. A 0 leaves that key open: (0, 2, 3)
    // finds staff 2 in measure 3 in whatever system, index 5, and (1, 2, 0) finds staff 2's first
    // cell in system 1, index 1.
    struct Case {
        int16_t system, staff, measure;
        int32_t index;
    };
    // FindTracker: (2, 0, 2) ends at once, system 2 does not show measure 2.
    for (const Case& c : {Case{0, 2, 3, 5}, Case{2, 0, 3, 4}, Case{2, 0, 2, -1}, Case{1, 2, 0, 1}, Case{0, 0, 0, 0},
                          Case{0, 3, 0, -1}})
        EXPECT_EQ(list.FindTracker(c.system, c.staff, c.measure, nullptr), c.index)
            << c.system << " " << c.staff << " " << c.measure;
    // FindStaffTracker has no open keys: a staff or a measure of 0 finds nothing, where
    // FindTracker would take the first cell that fits. The system field is unused here.
    for (const Case& c : {Case{0, 2, 4, 7}, Case{0, 1, 1, 0}, Case{0, 0, 1, -1}, Case{0, 1, 0, -1},
                          Case{0, 3, 2, -1}})
        EXPECT_EQ(list.FindStaffTracker(c.staff, c.measure, nullptr), c.index) << c.staff << " " << c.measure;
    EXPECT_EQ(list.FindTrackerIndex(2, 2, 4, &out), 7);
    EXPECT_EQ(out.staff, 2);
    EXPECT_EQ(list.FindTrackerIndex(1, 2, 4, nullptr), -1);
    // The argument is a measure, not a system: measure 3 starts at index 4, the first cell of
    // system 2, and measure 9 is not shown.
    EXPECT_EQ(list.FindSystemTracker(3, nullptr), 4);
    EXPECT_EQ(list.FindSystemTracker(9, nullptr), -1);
    EXPECT_EQ(list.FindFirstCell(2, 0, nullptr), 3);
    EXPECT_EQ(list.FindFirstCell(2, 4, nullptr), 4);
    EXPECT_EQ(list.FindFirstCell(1, 4, nullptr), 0);
    EXPECT_EQ(list.GetNthSystem(0), 1);
    EXPECT_EQ(list.GetNthSystem(1), 2);
    // The argument counts from 0 and the result is a system number. As systems start at 1, 0 can
    // mean that there is no such system.
    EXPECT_EQ(list.GetNthSystem(2), 0);
    int32_t at = -1;
    // When no cell has the keys, the output still gives the place in layout order: 4 is behind the
    // cells of system 1 and before those of system 2. An empty list gives 0.
    EXPECT_FALSE(list.SearchCell(1, 3, 2, &at));
    EXPECT_EQ(at, 4);
    EXPECT_FALSE(IMTREPORTLIST().SearchCell(1, 1, 1, &at));
    EXPECT_EQ(at, 0);
}

TEST(TrackerList, CellScalesComeFromTheFirstMatchingCellElseFromTheDrawing)
{
    GraphicsStateGuard guard;
    GlobalGState.SetScale(60.0f, true, false);
    IMTREPORTLIST list = TwoSystems();
    // Index 5 is staff 2 in measure 3, the first cell of staff 2 in system 2. Index 7 matches as
    // well but keeps 100, so reading 80 and 40 shows that the first match counts.
    IMTRACKER* scaled = list.GetTrackerToChange(5);
    scaled->systemScale = 80.0f;
    scaled->staffScale = 40.0f;
    float scales[2] = {0, 0};
    EXPECT_TRUE(list.GetCellScales(2, 2, scales));
    EXPECT_FLOAT_EQ(scales[0], 80.0f);
    EXPECT_FLOAT_EQ(scales[1], 40.0f);
    // False does not mean that the output is unset: both values are filled from the current
    // drawing scale, here 60.
    EXPECT_FALSE(list.GetCellScales(3, 1, scales));
    EXPECT_FLOAT_EQ(scales[0], 60.0f);
    EXPECT_FLOAT_EQ(scales[1], 60.0f);
    StaffSystemInfo second;
    second.system = 2;
    list.systems.push_back(second);
    ASSERT_NE(list.FindSystemInfo(2), nullptr);
    // System infos are kept apart from the cells: system 1 has cells but no info was added for it,
    // so none is found.
    EXPECT_EQ(list.FindSystemInfo(1), nullptr);
}

TEST(TrackerList, AStaffWithoutACellInItsMeasureIsNotFoundInTheNeighbours)
{
    IMTREPORTLIST list;
    list.AddTracker(Cell(1, 1, 1, 1));
    list.AddTracker(Cell(1, 1, 2, 2));
    list.AddTracker(Cell(1, 2, 1, 1));  // staff 2 hidden in measure 2
    list.AddTracker(Cell(1, 3, 1, 1));
    list.AddTracker(Cell(1, 3, 2, 2));
    // In layout order the wanted cell would lie between indexes 2 and 3. Staff 2 does occur at
    // indexes 1 and 4, but in measures 1 and 3, and the search must not settle for those.
    EXPECT_EQ(list.FindStaffTracker(2, 2, nullptr), -1);
    EXPECT_EQ(list.FindStaffTracker(2, 3, nullptr), 4);
}

TEST(TrackerList, PlaceholderAndNonStaffCellsAreSkippedUnlessAccepted)
{
    IMTREPORTLIST list;
    // Staff 0x7FFF marks a placeholder cell. The three cells share measure 2, so only the two
    // accept arguments decide which is found first.
    IMTRACKER placeholder = Cell(1, 2, 1, 0x7FFF);
    list.AddTracker(placeholder);
    IMTRACKER nonStaff = Cell(1, 2, 2, 3);
    nonStaff.nonStaffSlot = 1;
    list.AddTracker(nonStaff);
    list.AddTracker(Cell(1, 2, 3, 1));
    // The fourth argument accepts placeholders and the fifth non-staff slots. With neither, the
    // search passes indexes 0 and 1 and gives the staff cell at 2.
    EXPECT_EQ(list.FindTrackerInMeasureRange(1, 3, nullptr, false, false), 2);
    EXPECT_EQ(list.FindTrackerInMeasureRange(1, 3, nullptr, false, true), 1);
    EXPECT_EQ(list.FindTrackerInMeasureRange(1, 3, nullptr, true, false), 0);
    EXPECT_EQ(list.FindTrackerInMeasureRange(3, 5, nullptr, true, true), -1);
}

TEST(TrackerList, MarksAndTheFrameFlagTouchOnlyTheirBits)
{
    IMTREPORTLIST list = TwoSystems();
    // The keys are staff 2 and measure 3, a single cell; system 2 with measure 3 would have marked
    // two.
    list.SetCellMarks(2, 3, true);
    EXPECT_EQ(list.CountMarkedCells(), 1);
    list.SetAllCellMarks(true);
    EXPECT_EQ(list.CountMarkedCells(), 8);
    list.SetCellFrameFlag(2, 1, 3, true);
    // 0x1000 is the mark set for all cells and 0x0080 the frame flag. Clearing the frame flag must
    // leave 0x1000 behind.
    EXPECT_EQ(list.GetTracker(4)->flags, 0x1080);
    list.SetCellFrameFlag(2, 1, 3, false);
    EXPECT_EQ(list.GetTracker(4)->flags, 0x1000);
    list.SetCellFrameFlag(1, 1, 3, true);  // no such cell
    EXPECT_EQ(list.GetTracker(4)->flags, 0x1000);
    list.SetAllCellMarks(false);
    EXPECT_EQ(list.CountMarkedCells(), 0);
}

TEST(TrackerList, ResetEmptiesTheReportsOfTheViewButKeepsItsMeasureNumbers)
{
    IMTREPORTLIST list = TwoSystems();
    CurrentList current(&list);
    Tuplet_Object tuplet(1, 1, 1, 2);
    // The global getters lead into the current list, so what is added through them must show up in
    // the members of this list.
    GetTrackerAuxList().AddTuplet(tuplet);
    Page_Att_Text_Object text;
    GetPageReportLists().AddPageText(text);
    SetPageObjectPlacement(1, 10, 20);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindPageObjectPlacement(1, &x, &y));
    EXPECT_EQ(list.auxReports.tuplets.size(), 1u);
    EXPECT_EQ(list.pageReports.texts.size(), 1u);
    EXPECT_EQ(list.pageObjects.GetCount(), 1);
    list.SetViewMode(1);
    // The list stays current through the reset, so the placement search below still asks this list
    // and finds nothing because it was emptied.
    list.Reset();
    EXPECT_EQ(list.GetTrackerCount(), 0);
    EXPECT_TRUE(list.auxReports.tuplets.empty());
    EXPECT_TRUE(list.pageReports.texts.empty());
    EXPECT_FALSE(FindPageObjectPlacement(1, &x, &y));
    EXPECT_EQ(list.viewMode, -1);
}

class TrackerListDocument : public MeasuresDocument {};

TEST_F(TrackerListDocument, AMeasureNotCountedHasNoDisplayNumber)
{
    for (int m = 1; m <= 5; ++m)
        AppendMeasure();
    MeasSpecData third;
    ASSERT_TRUE(third.Load(3));
    // This bit takes measure 3 out of the count. It has to be saved before the rebuild, which
    // works from the stored measures.
    third.meflag |= 0x1000;
    ASSERT_TRUE(third.Save(3));
    IMTREPORTLIST list;
    // Until the table is built, a measure's number is taken to be the measure itself in both
    // directions.
    EXPECT_EQ(list.GetDisplayMeasureNumber(4), 4);  // no table yet
    EXPECT_EQ(list.GetMeasureOfDisplayNumber(4), 4);
    ASSERT_EQ(list.RebuildMeasureNumbers(), 6);
    const std::vector<int16_t> shown{1, 2, -1, 3, 4};
    for (int16_t m = 1; m <= 5; ++m)
        EXPECT_EQ(list.GetDisplayMeasureNumber(m), shown[size_t(m - 1)]) << m;
    // 0 means that the measure is not in the table, while -1 means a measure that exists but is
    // not counted.
    EXPECT_EQ(list.GetDisplayMeasureNumber(6), 0);
    // The table's -1 entry does not hide a number after it.
    struct Case {
        int16_t number, measure;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 5}, Case{5, 0}})
        EXPECT_EQ(list.GetMeasureOfDisplayNumber(c.number), c.measure) << c.number;
    list.Reset();
    // Only the kept table gives 4 here; without a table the answer would be 3, the number itself.
    EXPECT_EQ(list.GetMeasureOfDisplayNumber(3), 4);
}

TEST_F(TrackerListDocument, MeasureCellsAreAddedOncePerShownSlot)
{
    AppendMeasure();
    AppendMeasure();
    IULIST staves(kScoreIUList);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        StaffSpec spec;
        if (staff == 1)
            spec.SetHideMode(4);
        spec.record.lineSpacing = staff == 2 ? 166 : 1536;
        spec.record.flagsA = staff == 3 ? 0x2000 : 0;
        ASSERT_TRUE(spec.record.Save(staff));
        INSTUSED slot;
        slot.inst = staff;
        ASSERT_TRUE(staves.AppendSlot(slot));
    }
    IMTREPORTLIST list;
    AddStaffTrackers(list, 1, 1, 1, staves);
    ASSERT_EQ(list.GetTrackerCount(), 2);
    // The first cell carries slot 2: hidden staves get no cell, but the slots after them keep
    // their numbers from the staff list.
    EXPECT_EQ(list.GetTracker(0)->slot, 2);
    EXPECT_EQ(list.GetTracker(0)->lineSpacing, 4 * 64);
    EXPECT_EQ(list.GetTracker(0)->notationKind, 1);
    EXPECT_EQ(list.GetTracker(1)->slot, 3);
    EXPECT_EQ(list.GetTracker(1)->notationKind, 2);
    // The same measure again adds nothing, so the call may be repeated; a new measure adds its two
    // shown slots.
    AddStaffTrackers(list, 1, 1, 1, staves);
    EXPECT_EQ(list.GetTrackerCount(), 2);
    AddStaffTrackers(list, 1, 1, 2, staves);
    EXPECT_EQ(list.GetTrackerCount(), 4);
}

}  // namespace tracker_list_test

namespace tracker_list_test {

// The entry reports of a cell are kept in the cell: where the cell's keys
// lead, nowhere without such a cell, at one address while the cell list
// grows, copied with the list and gone with its cells.
TEST(TrackerListEntryReports, EntryReportsAreHeldInTheirCellsAtStableAddresses)
{
    IMTREPORTLIST list = TwoSystems();
    ENTREPORT first;
    first.entryNumber = 11;
    first.layer = 0;
    ENTREPORT second;
    second.entryNumber = 12;
    second.layer = 1;
    list.AddEntryReport(2, 2, 3, first);
    list.AddEntryReport(2, 2, 3, second);
    list.AddEntryReport(1, 2, 3, first);  // system 1 does not show measure 3
    list.AddEntryReport(2, 2, 9, first);  // no such measure
    // Reports whose keys lead to no cell are dropped without an error, and no cell is made for
    // them.
    EXPECT_EQ(list.GetCellEntryReports(1, 2, 3), nullptr);
    EXPECT_EQ(list.GetCellEntryReports(2, 2, 9), nullptr);
    EXPECT_EQ(list.GetCellEntryReports(2, 1, 3), nullptr) << "the other staff's cell holds none";

    const EntryReportList* held = list.GetCellEntryReports(2, 2, 3);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetCount(), 2);
    const int32_t cell = list.FindTracker(2, 2, 3, nullptr);
    EXPECT_EQ(list.GetCellEntryReportsAt(cell), held) << "the cell's own list";
    EXPECT_EQ(list.GetCellEntryReportsAt(-1), nullptr);
    EXPECT_EQ(list.GetCellEntryReportsAt(list.GetTrackerCount()), nullptr);
    // Takes staff, measure and entry, without a system, unlike GetCellEntryReports.
    const ENTREPORT* report = list.FindEntryReport(2, 3, 12);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->layer, 1);

    // The cell list grows and moves its cells; the reports stay.
    for (int16_t m = 5; m <= 40; ++m)
        list.AddTracker(Cell(3, m, 1, 1));
    EXPECT_EQ(list.GetCellEntryReports(2, 2, 3), held);
    EXPECT_EQ(list.FindEntryReport(2, 3, 12), report);
    EXPECT_EQ(list.GetEntryReports(2, 3, 1).size(), 1u);
    EXPECT_EQ(list.GetEntryReports(2, 3, kEveryReportLayer).size(), 2u);

    // A report of the same entry replaces the one stored.
    ENTREPORT again = second;
    again.layer = 3;
    list.AddEntryReport(2, 2, 3, again);
    EXPECT_EQ(held->GetCount(), 2);
    EXPECT_EQ(list.FindEntryReport(2, 3, 12)->layer, 3);

    // A copy holds reports of its own.
    IMTREPORTLIST copy(list);
    const EntryReportList* copied = copy.GetCellEntryReports(2, 2, 3);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, held);
    EXPECT_EQ(copied->GetCount(), 2);
    list.ClearTrackerEntryReports(2, 2, 3);
    // A cleared cell gives a null pointer again and not an empty list, so callers have to test the
    // pointer. Don't use the pointer taken earlier after this.
    EXPECT_EQ(list.GetCellEntryReports(2, 2, 3), nullptr);
    EXPECT_EQ(copy.GetCellEntryReports(2, 2, 3)->GetCount(), 2) << "the copy keeps its own";

    copy.Reset();
    EXPECT_EQ(copy.FindEntryReport(2, 3, 11), nullptr) << "gone with the cells";
}

}  // namespace tracker_list_test
