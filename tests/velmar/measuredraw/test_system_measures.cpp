// One measure of a system drawn staff by staff: its width and the next
// measure's x, the staff's own size, the measure rest of an empty staff,
// counting mode, drawing off, and the frame of one staff measure handed to
// the tools. What was drawn is read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/staff_measure_frame.h"
#include "velmar/records/layers.h"

namespace system_measures_test {

constexpr int16_t kSysMeasMusicFont = 40;
constexpr int32_t kSysMeasTop = 300;
// Staff 1 has its top at 300 and staff 2 at 180; y grows upward, so lower staves are stored with
// negative offsets.
constexpr int32_t kSysMeasStaffGap = 120;

// Picks out the markers that the drawing leaves for its staff measures, in drawing order, so their
// number and staves tell what was drawn. The pointers lead into the recording and must not outlive
// it.
std::vector<const DLDATA_MARKER_INST_MEAS*> StaffMarkers(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_MARKER_INST_MEAS*> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLMarkerInstMeas)
            found.push_back(static_cast<const DLDATA_MARKER_INST_MEAS*>(recorded.list.GetRecord(i)));
    return found;
}

// The handler is a plain function without room for state, so what it saw goes into these globals.
// They outlast a test, so the count must be reset before it is read.
int gFrameHandlerCalls = 0;
int16_t gFrameHandlerStaff = 0;
// Notes the call and answers false, which does not stop DrawStaffMeasureFrames from answering true
// for the staff.
bool CountingFrameHandler(StaffMeasureFrameCall& call)
{
    ++gFrameHandlerCalls;
    gFrameHandlerStaff = call.staff;
    return false;
}

// A two-staff, four-measure system ready to draw. The tracker list, the system element and the
// position are shared by the drawer and the tests: a test changes trackers or the position first,
// then calls Draw, and reads the trackers and the recording afterwards.
class SystemMeasureDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // Saved before the lines below change the scaling and update area, so that TearDown can
        // put back the state the test found.
        savedState = GlobalGState;
        surface = std::make_unique<MusicSurface>(900, 600, kSysMeasMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 590));
        GlobalGState.SetFontScaling(100.0f, true);
        // The area runs from the smallest to the largest coordinate both ways, so no part of the
        // drawing falls outside it.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        savedRestFont = DefaultFonts[22];
        // Both default fonts must name the font the surface has just defined, as the measure rest
        // and the noteheads are drawn with it.
        DefaultFonts[22] = FONTSPEC{kSysMeasMusicFont, 24, 0};
        savedNoteFont = DefaultFonts[24];
        DefaultFonts[24] = FONTSPEC{kSysMeasMusicFont, 24, 0};
        // Two staves, 4/4 measures 200 VVPU wide.
        for (int16_t s = 1; s <= 2; ++s) {
            ASSERT_TRUE(StaffSpec().record.Save(s));
            StoreSlot(0, s, -kSysMeasStaffGap * (s - 1));
        }
        // Four beats of 1024 make a measure of 4096, which the four quarters of StoreQuarters fill
        // exactly.
        for (int16_t m = 0; m < 4; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 200;
            record.auxflag = 1;  // entries placed by time
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        element.Load(-1, 0, 1, 100.0f);
        element.right = 800;
        element.left = 0;
        list.pageNumber = 1;
        // The trackers must be in the list before anything is drawn: Draw leaves its results in
        // them and Tracker looks them up by staff and measure.
        for (int16_t m = 1; m <= 4; ++m)
            AddStaffTrackers(&list, 1, element, m);
        drawer = std::make_unique<PageDrawer>(list);
        // The drawer gets the element's address, so the element has to live as long as the drawer
        // is used.
        drawer->SetMeasureSystem(&element);
        position.page = 1;
        position.systemId = element.system;
        position.systemId2 = element.system;
    }
    void TearDown() override
    {
        // The handler is global; left set, it would still be called in tests that follow.
        SetStaffMeasureFrameHandler(nullptr);
        // The drawer goes before the surface and before the members it was given, the list and the
        // element.
        drawer.reset();
        DefaultFonts[22] = savedRestFont;
        DefaultFonts[24] = savedNoteFont;
        surface->EndOutput();
        surface.reset();
        // The font scaling and update area set above go back for the tests after.
        GlobalGState = savedState;
        LayoutDocument::TearDown();
    }
    // Draws or measures one measure on all staves of the system and returns the x where the next
    // one starts. The space of 200 is stretched by 150 percent to 300. A piece from `from` to `to`
    // counts when split is set.
    int32_t Draw(int16_t measure, int32_t x, bool draw, const MeasureDrawOptions& options = MeasureDrawOptions(),
                 bool split = false, int32_t from = 0, int32_t to = 0)
    {
        MSPEC spec;
        // An ASSERT cannot be used here, since it returns without a value and this function must
        // return one.
        EXPECT_TRUE(spec.Load(measure));
        // Only the measure is set here; the page and system stay as SetUp or the test left them,
        // which the test on page zero relies on.
        position.measure = uint16_t(measure);
        return drawer->DrawSystemMeasures(position, kSysMeasTop, x, spec, 150.0f, draw, split, from, to, true,
                                          options);
    }
    // Four quarter notes on the middle line in layer 1 of the staff measure.
    static void StoreQuarters(int16_t staff, int16_t measure)
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {0, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // The elapsed times have to be worked out before saving, because the measures place their
        // entries by time: 0, 1024, 2048 and 3072 here.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
    }
    // Gives the list's own tracker, not a copy, so flags set through it are seen by the next Draw.
    IMTRACKER* Tracker(int16_t staff, int16_t measure)
    {
        return list.GetTrackerToChange(list.FindTrackerInRange(element.system, staff, measure, nullptr));
    }

    std::unique_ptr<MusicSurface> surface;
    GState savedState;
    FONTSPEC savedRestFont{};
    FONTSPEC savedNoteFont{};
    StaffSystemInfo element;
    IMTREPORTLIST list;
    std::unique_ptr<PageDrawer> drawer;
    ViewPosition position;
};

}  // namespace system_measures_test

using system_measures_test::SystemMeasureDrawing;

// The staff's size ends up as a divisor of positions, so a stored 0 must be replaced before it
// gets there.
TEST(SystemMeasureGeometry, AStaffSizeStoredAsZeroOrLessIsNaturalSize)
{
    EXPECT_FLOAT_EQ(StaffMeasurePercent(0), 100.0f);
    EXPECT_FLOAT_EQ(StaffMeasurePercent(-5), 100.0f);
    EXPECT_FLOAT_EQ(StaffMeasurePercent(75), 75.0f);
}

TEST(SystemMeasureGeometry, TheLineSpaceIsRoundedToAnEvenWholeVvpuOfAtLeastTwo)
{
    // Two steps: round to a whole number, then raise an odd one. 1470 / 64 is 22.97, which gives
    // 23 and then 24; rounding straight to the nearest even number would give 22. Sizes of 0 and 1
    // both end at the least value, 2.
    const struct {
        int32_t spacing64;
        int32_t space;
    } cases[] = {{1536, 24}, {1500, 24}, {1470, 24}, {64 * 23, 24}, {64 * 25, 26}, {0, 2}, {64, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(StaffMeasureLineSpace(c.spacing64), c.space) << c.spacing64;
}

TEST(SystemMeasureGeometry, TheMeasureRunsToTheSystemEndUnlessEndSpaceKeepsCourtesySignatures)
{
    // Tracker bit 0x0400 is needed in any case. With it, the stretch is held back when extra end
    // space and system bit 0x10 come together; either one alone leaves it in place.
    const struct {
        uint16_t trackerFlags;
        int16_t extraEnd;
        uint16_t systemFlags;
        bool stretched;
    } cases[] = {{0x0400, 0, 0, true},   {0x0400, 24, 0, true},   {0x0400, 0, 0x10, true},
                 {0x0400, 24, 0x10, false}, {0, 0, 0, false},      {0x0200, 0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MeasureStretchesToSystemEnd(c.trackerFlags, c.extraEnd, c.systemFlags), c.stretched)
            << c.trackerFlags << " " << c.extraEnd << " " << c.systemFlags;
}

TEST(SystemMeasureGeometry, NeutralEntriesDoNotKeepTheMeasureRestAway)
{
    // An entry is neutral when 0x0040 is set and 0x0001 is clear. The 0x0020 in the last row
    // changes nothing, and an entry with no bits at all does keep the rest away.
    const struct {
        uint16_t bits;
        bool prevents;
    } cases[] = {{0x0040, false}, {0x0041, true}, {0x0001, true}, {0x0000, true}, {0x0060, false}};
    for (const auto& c : cases) {
        LTGRAF frame;
        frame.SetEntryCount(1);
        frame.GetEntry(0)->layoutFlags = c.bits;
        EXPECT_EQ(MeasureEntriesPreventRest(frame), c.prevents) << c.bits;
    }
    // Without entries nothing stands against the measure rest.
    EXPECT_FALSE(MeasureEntriesPreventRest(LTGRAF()));
}

TEST(SystemMeasureGeometry, ThePlaceholderStaffShowingOnlyTheCurrentLayerProcessesLayerZeroOnly)
{
    // The setting is global, so it is kept here and put back after the loop. The checks in between
    // are EXPECTs, which do not leave the function early.
    const bool savedOnly = GetShowActiveLayerOnly();
    // Layer 0 is not shown, yet the first row expects it: the placeholder staff 0x7FFF then
    // ignores this table. With the setting off, or on an ordinary staff, the table decides.
    const uint8_t shown[4] = {0, 1, 1, 0};
    const struct {
        int16_t staff;
        bool onlyCurrent;
        bool processed[4];
    } cases[] = {{0x7FFF, true, {true, false, false, false}},
                 {0x7FFF, false, {false, true, true, false}},
                 {3, true, {false, true, true, false}}};
    for (const auto& c : cases) {
        SetShowActiveLayerOnly(c.onlyCurrent);
        for (int16_t layer = 0; layer < 4; ++layer)
            EXPECT_EQ(MeasureLayerProcessed(c.staff, layer, shown), c.processed[layer])
                << c.staff << " " << c.onlyCurrent << " " << layer;
    }
    SetShowActiveLayerOnly(savedOnly);
}

// Positions are divided by the staff's size because the drawing scale then shrinks them again: a
// staff at 450 becomes 600, and 600 at 75 percent lands on 450. Begin and End must come in pairs,
// as End puts back the global scale, font scale and measure origin that Begin replaced.
TEST(SystemMeasureGeometry, AThreeQuarterStaffDividesPositionsAndScalesTheDrawingThenPutsItBack)
{
    GState saved = GlobalGState;
    GlobalGState.SetScale(100.0f, true, false);
    GlobalGState.SetFontScaling(100.0f, true);
    GlobalGState.measureOrigin = 300;
    StaffMeasureSpan span;
    span.systemY = 600;
    span.separ = -150;
    span.measureX = 300;
    span.measureWidth = 240;
    span.staffPercent = 75.0f;
    MSPEC spec;
    spec.record.measpace = 240;
    StaffMeasureGeometry g;
    BeginStaffMeasureGeometry(g, span, spec);
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    EXPECT_EQ(g.staffY, 600);                 // 450 / 0.75
    EXPECT_EQ(g.left, 400);                   // 300 / 0.75
    EXPECT_EQ(g.right, 720);                  // 540 / 0.75
    EXPECT_EQ(GlobalGState.measureOrigin, 400);
    // The front space is divided like the positions, with halves rounded away from zero.
    EXPECT_EQ(g.front, RoundHalfAway(spacing.GetFrontSpaceOfMSPEC(spec.record) / 0.75));
    // What is left for the entries is the width of 320 less the front and back space, all in the
    // enlarged units.
    EXPECT_EQ(g.contentWidth, g.right - g.left - g.front - g.back);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 75.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 75.0f);
    EndStaffMeasureGeometry(g);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 100.0f);
    EXPECT_EQ(GlobalGState.measureOrigin, 300);

    // At natural size (and for a size stored as 0) nothing is scaled.
    span.staffPercent = StaffMeasurePercent(0);
    BeginStaffMeasureGeometry(g, span, spec);
    EXPECT_FALSE(g.scaled);
    // 600 - 150, with no division at natural size.
    EXPECT_EQ(g.staffY, 450);
    EXPECT_EQ(g.left, 300);
    EndStaffMeasureGeometry(g);
    GlobalGState = saved;
}

TEST_F(SystemMeasureDrawing, TheNextMeasureStartsAfterTheStretchedWidthOrTheDrawnPiece)
{
    // The stored space of 200 at 150 percent gives 300.
    EXPECT_EQ(Draw(2, 100, false), 100 + 300);
    const MeasureDrawOptions options;
    // The end of the piece decides, counted from the measure's x: 100 + 150 = 250. The piece's own
    // width of 100 would give 200.
    EXPECT_EQ(Draw(2, 100, false, options, true, 50, 150), 100 + 150);
}

TEST_F(SystemMeasureDrawing, AnEmptyMeasureTakesTheMeasureRestOnEveryStaffInsideItsRectangle)
{
    RecordedDrawing recorded;
    const int32_t next = Draw(2, 100, true);
    EXPECT_EQ(next, 400);
    // One marker for each staff, top staff first.
    const auto markers = system_measures_test::StaffMarkers(recorded);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->inst, 1);
    EXPECT_EQ(markers[1]->inst, 2);
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 2u);
    for (size_t i = 0; i < chars.size(); ++i) {
        // The staves start at 300 and 180. The 96 below is four line spaces of 24, the height from
        // top to bottom line, so each rest must lie within its own staff.
        const int32_t staffY = system_measures_test::kSysMeasTop - system_measures_test::kSysMeasStaffGap * int32_t(i);
        EXPECT_GT(chars[i]->x, 100.0f) << i;
        EXPECT_LT(chars[i]->x, 400.0f) << i;
        EXPECT_LE(chars[i]->y, float(staffY)) << i;
        EXPECT_GE(chars[i]->y, float(staffY - 96)) << i;
    }
    // Each staff's tracker keeps what was drawn of it.
    for (int16_t staff = 1; staff <= 2; ++staff) {
        const IMTRACKER* tracker = Tracker(staff, 2);
        ASSERT_NE(tracker, nullptr);
        EXPECT_FALSE(tracker->cellRect.IsEmpty()) << staff;
    }
}

TEST_F(SystemMeasureDrawing, AStaffWithNotesDrawsThemInItsMeasureWhileTheEmptyStaffTakesTheRest)
{
    // Staff 2 stays empty, so one run shows both the notes and the rest.
    StoreQuarters(1, 2);
    RecordedDrawing recorded;
    EXPECT_EQ(Draw(2, 100, true), 400);
    const int32_t top1 = system_measures_test::kSysMeasTop;
    const int32_t top2 = top1 - system_measures_test::kSysMeasStaffGap;
    int onFirst = 0, onSecond = 0;
    std::vector<float> noteX;
    for (const DLDATA_DRAWCHAR* c : recorded.Chars()) {
        // The note's y is five spaces of 24 below the top line: 300 - 120 = 180.
        if (c->y == float(top1 - 120))
            noteX.push_back(c->x);  // middle C, a ledger line below the staff
        EXPECT_GT(c->x, 100.0f);
        EXPECT_LT(c->x, 400.0f);
        // The value 180 is also the top line of staff 2, so the order of the two tests matters:
        // the noteheads there have to be counted for staff 1 first.
        if (c->y <= float(top1) + 24 && c->y >= float(top1 - 120))
            ++onFirst;
        else if (c->y <= float(top2) && c->y >= float(top2 - 96))
            ++onSecond;
    }
    EXPECT_GE(onFirst, 4);   // a notehead per note at least
    EXPECT_EQ(onSecond, 1);  // the measure rest
    // The quarters are spread through the measure by time.
    ASSERT_EQ(noteX.size(), 4u);
    // The quarters share a stretched width of 300, less the space at the ends, so steps above 30
    // leave ample room while still ruling out notes piled on one spot.
    for (size_t i = 1; i < noteX.size(); ++i)
        EXPECT_GT(noteX[i], noteX[i - 1] + 30.0f) << i;
    // Each staff measure's tracker keeps what was drawn of it.
    const IMTRACKER* first = Tracker(1, 2);
    const IMTRACKER* second = Tracker(2, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const IMTRACKER* tracker : {first, second}) {
        EXPECT_FALSE(tracker->cellRect.IsEmpty());
        // Tracker rectangles are in 64ths, so the measure from 100 to 400 reads 6400 to 25600.
        EXPECT_GE(tracker->cellRect.left, 100 * 64);
        EXPECT_LE(tracker->cellRect.right, 400 * 64);
    }
}

TEST_F(SystemMeasureDrawing, WithDrawingOffNothingIsDrawnOrReportedAndTheResultIsTheSame)
{
    StoreQuarters(2, 3);
    RecordedDrawing recorded;
    // The pass without drawing comes first: after a drawn pass the recording, the entry reports
    // and the tracker's rectangle would already be filled.
    const int32_t measured = Draw(3, 120, false);
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_TRUE(list.GetEntryReports(2, 3, kEveryReportLayer).empty());
    EXPECT_TRUE(Tracker(1, 3)->cellRect.IsEmpty());
    // The returned x has to agree so that a caller can measure first and draw later at the same
    // places.
    EXPECT_EQ(Draw(3, 120, true), measured);
    EXPECT_GT(recorded.Count(), 0);
}

TEST_F(SystemMeasureDrawing, CountingModeDrawsOnlyMarkedStaves)
{
    // Staff 1 is left unmarked, so its marker must be missing from the recording.
    Tracker(2, 2)->flags |= kMeasMarkedForCounting;
    MeasureDrawOptions options;
    options.selection.mode = kMeasureSelectionCounting;
    RecordedDrawing recorded;
    Draw(2, 100, true, options);
    const auto markers = system_measures_test::StaffMarkers(recorded);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->inst, 2);
}

TEST_F(SystemMeasureDrawing, CountingModeOnPageZeroDrawsEveryMarkedStaffOfTheMeasure)
{
    Tracker(1, 2)->flags |= kMeasMarkedForCounting;
    Tracker(2, 2)->flags |= kMeasMarkedForCounting;
    MeasureDrawOptions options;
    options.selection.mode = kMeasureSelectionCounting;
    // A marked tracker of another measure counts too: the walk does not
    // stop before the last marked staff of this one.
    Tracker(1, 3)->flags |= kMeasMarkedForCounting;
    // Draw does not touch the page, so the 0 reaches the drawer.
    position.page = 0;
    RecordedDrawing recorded;
    Draw(2, 100, true, options);
    // Three trackers are marked, but the one of measure 3 is not drawn with measure 2.
    EXPECT_EQ(system_measures_test::StaffMarkers(recorded).size(), 2u);
}

TEST_F(SystemMeasureDrawing, ThePreDrawHookIsCalledFirstWithTheOptions)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture a local
    // variable.
    static uint32_t seen = 0;
    SetMeasurePreDrawHook([](const MeasureDrawOptions& options) { seen = options.hookData[0]; });
    MeasureDrawOptions options;
    options.hookData[0] = 77;
    // Drawing is off, and the hook is called all the same.
    Draw(2, 100, false, options);
    // Taken out before the check, since the hook is global and would run in later tests.
    SetMeasurePreDrawHook(nullptr);
    EXPECT_EQ(seen, 77u);
}

TEST_F(SystemMeasureDrawing, TheToolsGetTheFrameOfOneStaffMeasureButNotWhereAMultimeasureRestStarts)
{
    SetStaffMeasureFrameHandler(&system_measures_test::CountingFrameHandler);
    system_measures_test::gFrameHandlerCalls = 0;
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // These calls go around Draw, so the position's measure has to be set by hand to match the
    // loaded spec.
    position.measure = 2;
    MeasureDrawOptions options;
    options.selection.mode = kMeasureSelectionPrepare;
    // Asks for staff 2 alone, though the system has two, so the handler must be called once and
    // with staff 2.
    EXPECT_TRUE(DrawStaffMeasureFrames(element, &list, position, 2, 0, system_measures_test::kSysMeasTop, 100, spec,
                                       150.0f, false, 0, 0, true, options, nullptr, 0));
    EXPECT_EQ(system_measures_test::gFrameHandlerCalls, 1);
    EXPECT_EQ(system_measures_test::gFrameHandlerStaff, 2);

    // The rest is saved under measure 2 and runs to measure 4. The same call as before now answers
    // false and the handler's count stays at 1.
    MultiMeasRest rest;
    rest.endMeasure = 4;
    ASSERT_TRUE(rest.Save(2));
    EXPECT_FALSE(DrawStaffMeasureFrames(element, &list, position, 2, 0, system_measures_test::kSysMeasTop, 100, spec,
                                        150.0f, false, 0, 0, true, options, nullptr, 0));
    EXPECT_EQ(system_measures_test::gFrameHandlerCalls, 1);
}

TEST_F(SystemMeasureDrawing, TheToolsGetNoFrameForAStaffWhoseFrameAnotherMeasureOwns)
{
    SetStaffMeasureFrameHandler(&system_measures_test::CountingFrameHandler);
    system_measures_test::gFrameHandlerCalls = 0;
    GFHOLD holder;
    holder.flag = kFrameHolderFramesShared;
    // The flag is stored for staff 1 in measure 3, the very staff measure asked for below.
    ASSERT_TRUE(holder.Save(1, 3));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    position.measure = 3;
    const MeasureDrawOptions options;
    EXPECT_FALSE(DrawStaffMeasureFrames(element, &list, position, 1, 0, system_measures_test::kSysMeasTop, 100, spec,
                                        150.0f, false, 0, 0, true, options, nullptr, 0));
    // Read after the first call, so a handler call for the shared frame would show here as 1.
    EXPECT_EQ(system_measures_test::gFrameHandlerCalls, 0);
    // A staff not in the system gives nothing either.
    EXPECT_FALSE(DrawStaffMeasureFrames(element, &list, position, 9, 0, system_measures_test::kSysMeasTop, 100, spec,
                                        150.0f, false, 0, 0, true, options, nullptr, 0));
}
