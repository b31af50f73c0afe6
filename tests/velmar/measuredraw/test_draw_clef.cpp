// Drawing and measuring clefs, read back from the recorded display list:
// where the glyph goes, what measuring leaves out, the clef's report, and
// the clefs at the start of a system.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "clefs_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/measuredraw/clef_shapes.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace draw_clef_test {

namespace {

constexpr int16_t kMusicFont = 40;
constexpr int32_t kTop = 200;  // the staff's top line, VVPU

struct Drawn {
    int32_t x;     // after the clef
    ERECT bounds;  // 1/64 VVPU
    int32_t records;
};

class ClefDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        savedClefFont = DefaultFonts[2];
        DefaultFonts[2] = FONTSPEC{kMusicFont, 24, 0};
        savedSpacing = GetMeasSpacingOpts();
    }
    void TearDown() override
    {
        GetMeasSpacingOpts() = savedSpacing;
        DefaultFonts[2] = savedClefFont;
        SetCurrentTrackerList(nullptr);
        surface->EndOutput();
        surface.reset();
        ClefsDocument::TearDown();
    }

    // One clef drawn or measured inside a frame of its own, with what the
    // display list got.
    static Drawn DrawOne(int16_t clef, bool draw, int16_t percent = 100, const StaffSpec* spec = nullptr,
                         const ClefDef* definition = nullptr, int16_t staff = 1, int16_t measure = 2,
                         int16_t clefMeasure = -1)
    {
        RecordedDrawing recorded;
        DrawBounds frame;
        frame.Begin(0);
        const int32_t x = DrawClef(clef, staff, measure, clefMeasure, -1, 100, kTop, percent, draw, spec, definition);
        EndDrawBounds(frame, false);
        return Drawn{x, frame.GetRect(), recorded.Count()};
    }

    // A stored shape: a line `width` long from the origin, rising 10.
    static uint16_t StoreLineShape(int32_t width)
    {
        SHAPEDEF line;
        line.AppendInstruction(kPathStartObject, {0, 0, 0, 0, 0, 0, 1000, 1000, 0, 0, 0});
        line.AppendInstruction(kPathRelLine, {width, 10});
        // Filled back along its box: no pen widens the bounds.
        line.AppendInstruction(kPathRelLine, {0, -10});
        line.AppendInstruction(kPathClosePath, {});
        line.AppendInstruction(kPathFill, {});
        line.AppendEnd();
        return line.Save(0);
    }
    // A clef drawn as that shape.
    static ClefDef LineClef(int32_t width)
    {
        ClefDef def{};
        def.flag = kClefDefShape;
        def.shapeID = int16_t(StoreLineShape(width));
        return def;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedClefFont{};
    MeasSpacingOpts savedSpacing;
};

}  // namespace

TEST_F(ClefDrawing, MeasuringGivesTheSameXAndBoundsAsDrawingWithoutOutput)
{
    ASSERT_TRUE(ClefDefData[kFirstTabClef].ResetToDefault(kFirstTabClef));
    for (int16_t clef : {int16_t(0), int16_t(1), int16_t(3), int16_t(5), kFirstTabClef}) {
        const Drawn measured = DrawOne(clef, false);
        const Drawn drawn = DrawOne(clef, true);
        EXPECT_EQ(measured.records, 0) << clef;
        EXPECT_GT(drawn.records, 0) << clef;
        EXPECT_EQ(measured.x, drawn.x) << clef;
        EXPECT_EQ(measured.bounds, drawn.bounds) << clef;
        EXPECT_FALSE(drawn.bounds.left == INT_MAX) << clef;
    }
}

TEST_F(ClefDrawing, TheGlyphSitsOnItsStepInAClefMarker)
{
    RecordedDrawing recorded;
    const int32_t x = DrawClef(0, 1, 2, -1, -1, 100, kTop, 100, true, nullptr);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]->character, 38);
    EXPECT_FLOAT_EQ(chars[0]->x, 100.0f);
    EXPECT_FLOAT_EQ(chars[0]->y, float(kTop - 6 * 12));  // step -6, half a 24-VVPU space each
    EXPECT_EQ(x, int32_t(chars[0]->bounds.right / 64.0 + 0.5));
    const std::vector<int32_t> types = recorded.Types();
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), kObjectMarkerClef);
    EXPECT_EQ(types.back(), kDLMarkerEnd);

    // The bass clef two steps below the top line, on a staff of 32-VVPU spaces.
    recorded.Restart();
    StaffSpec wide;
    wide.SetLineSpacingVvpu(32);
    DrawClef(3, 1, 2, -1, -1, 100, kTop, 100, true, &wide);
    ASSERT_EQ(recorded.Chars().size(), 1u);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, float(kTop - 2 * 16));
}

TEST_F(ClefDrawing, FineOffsetAndSize)
{
    ClefDef def = *GetClefDef(0);
    def.baseAdjust = 64;  // 64/64 VVPU of a standard space: 1 VVPU
    StaffSpec wide;
    wide.SetLineSpacingVvpu(48);  // twice the standard space: 2 VVPU
    RecordedDrawing recorded;
    DrawClef(0, 0, 0, 0, -1, 100, kTop, 50, true, &wide, &def);
    ASSERT_EQ(recorded.Chars().size(), 1u);
    // Step -6 of 24 VVPU each, plus the offset of 2 VVPU at half size.
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, float(kTop - 6 * 24 + 1));
    EXPECT_FLOAT_EQ(GlobalGState.fontScaling, 100.0f);  // put back

    // A shape clef 30 wide advances by its width at the size, drawn or
    // measured alike.
    const ClefDef line = LineClef(30);
    for (bool draw : {false, true}) {
        const Drawn full = DrawOne(0, draw, 100, nullptr, &line);
        const Drawn half = DrawOne(0, draw, 50, nullptr, &line);
        EXPECT_EQ(full.x, 130) << draw;
        EXPECT_EQ(half.x, 115) << draw;
        EXPECT_EQ(full.bounds.right - full.bounds.left, 30 * 64) << draw;
        EXPECT_EQ(half.bounds.right - half.bounds.left, 15 * 64) << draw;
    }
}

TEST_F(ClefDrawing, ABlankClefOrAnIndexOutsideTheTableDrawsNothing)
{
    const Drawn blank = DrawOne(15, true);
    EXPECT_EQ(blank.x, 100);
    RecordedDrawing recorded;
    DrawClef(15, 1, 2, -1, -1, 100, kTop, 100, true, nullptr);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    for (int16_t clef : {int16_t(-1), int16_t(18), int16_t(0x7FFF)}) {
        const Drawn outside = DrawOne(clef, true);
        EXPECT_EQ(outside.x, 100) << clef;
        EXPECT_EQ(outside.records, 0) << clef;
        EXPECT_TRUE(outside.bounds.left == INT_MAX) << clef;
    }
}

TEST_F(ClefDrawing, TheTablatureClefFollowsTheStaffHeight)
{
    ClefDefData[kFirstTabClef].ResetToDefault(kFirstTabClef);
    RecordedDrawing recorded;
    DrawClef(kFirstTabClef, 1, 2, -1, -1, 100, kTop, 100, true, nullptr);
    std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0]->character, 'T');
    EXPECT_EQ(chars[1]->character, 'A');
    EXPECT_EQ(chars[2]->character, 'B');
    EXPECT_FLOAT_EQ(chars[0]->y, float(kTop - 32));
    EXPECT_FLOAT_EQ(chars[2]->y, float(kTop - 92));

    // Six lines: five spaces for the four the shape is made for.
    StaffSpec six;
    six.SetLineCount(6);
    const Drawn standard = DrawOne(kFirstTabClef, false);
    const Drawn taller = DrawOne(kFirstTabClef, false, 100, &six);
    EXPECT_GT(taller.bounds.top - taller.bounds.bottom, standard.bounds.top - standard.bounds.bottom);
}

TEST_F(ClefDrawing, ADrawnClefReportsToItsStaffMeasureTracker)
{
    IMTREPORTLIST list;
    IMTRACKER other;
    other.staff = 1;
    other.measure = 1;
    list.AddTracker(other);
    IMTRACKER tracker;
    tracker.staff = 1;
    tracker.measure = 2;
    tracker.system = 1;
    list.AddTracker(tracker);
    SetCurrentTrackerList(&list);

    DrawOne(0, false);                  // measuring reports nothing
    DrawOne(0, true, 100, nullptr, nullptr, 1, 2, 0);  // neither does a clef of measure 0
    EXPECT_TRUE(list.GetClefReports(1).empty());

    RecordedDrawing recorded;
    DrawBounds frame;
    frame.Begin(0);
    DrawClef(0, 1, 2, -1, -1, 100, kTop, 100, true, nullptr);
    EndDrawBounds(frame, false);
    DrawClef(0, 1, 2, -1, -1, 100, kTop, 100, true, nullptr);  // drawn again: the same report
    const std::vector<Clef_Object> reports = list.GetClefReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(list.GetClefReports(0).empty());
    const Clef_Object& report = reports[0];
    EXPECT_EQ(report.staff, 1);
    EXPECT_EQ(report.measure, 2);
    EXPECT_EQ(report.midMeasure, 0);
    EXPECT_EQ(report.clefMeasure, -1);
    const ERECT box = frame.GetRect();
    EXPECT_FLOAT_EQ(report.bounds.left, float(box.left) / 64.0f);
    EXPECT_FLOAT_EQ(report.bounds.right, float(box.right) / 64.0f);
    ObjInfo marker;
    ASSERT_TRUE(recorded.list.GetObjectInfo(report.displayObjectId, &marker));
    EXPECT_EQ(marker.type, kObjectMarkerClef);
}

TEST_F(ClefDrawing, SystemClefsTakeTheWidestStaffWithTheirSpaces)
{
    GetMeasSpacingOpts().ClefSpace1 = 10;
    GetMeasSpacingOpts().ClefSpace2 = 5;
    StoreStaff(1, 0);
    StoreStaff(2, 3);
    StoreStaff(3, 0, 0x0008);  // no clef at the start of a system
    StoreHolder(2, 1, 3);
    StaffSystemInfo element;
    for (int16_t staff = 1; staff <= 3; ++staff) {
        IMTStaffInfo info;
        info.slot = staff;
        info.inst.inst = staff;
        info.inst.separ = -150 * (staff - 1);
        info.staffSpec = StaffSpec(staff, 1, 0);
        element.staffInfos.push_back(info);
    }
    IMTREPORTLIST trackers;
    PageDrawer drawer(trackers);

    // Measured where the system puts them: a glyph's end is rounded on the
    // device, so its width can differ by a unit from one x to another.
    const int32_t start = 20 + 10;
    const int32_t treble = DrawClef(0, 1, 2, -1, -1, start, kTop, 100, false, nullptr, nullptr) - start;
    const int32_t bass = DrawClef(3, 1, 2, -1, -1, start, kTop, 100, false, nullptr, nullptr) - start;
    const int32_t widest = std::max(treble, bass);

    RecordedDrawing recorded;
    EXPECT_EQ(drawer.DrawSystemClefs(element, 1, 350, 20, false, true), 20 + 10 + widest + 5);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    EXPECT_EQ(drawer.DrawSystemClefs(element, 1, 350, 20, true, true), 20 + 10 + widest + 5);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->character, 38);
    EXPECT_FLOAT_EQ(chars[0]->y, float(350 - 72));
    EXPECT_EQ(chars[1]->character, 63);
    EXPECT_FLOAT_EQ(chars[1]->y, float(350 - 150 - 24));
    EXPECT_FLOAT_EQ(chars[1]->x, 30.0f);

    // A hidden clef and clefs of later systems when only the first shows them.
    StoreHolder(1, 4, 0, kFrameHolderClefHidden);
    recorded.Restart();
    drawer.DrawSystemClefs(element, 4, 350, 20, true, true);
    EXPECT_EQ(recorded.Chars().size(), 1u);
    ClefFirstSystemOnly = 1;
    recorded.Restart();
    EXPECT_EQ(drawer.DrawSystemClefs(element, 4, 350, 20, true, false), 20);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
}

TEST_F(ClefDrawing, AStaffAtAnotherSizeDrawsItsClefInItsScale)
{
    ClefDef* treble = GetClefDefToChange(0);
    *treble = LineClef(30);
    treble->clefYdisp = -6;
    GetMeasSpacingOpts().ClefSpace1 = 20;
    GetMeasSpacingOpts().ClefSpace2 = 0;
    StoreStaff(1, 0);
    StaffSystemInfo element;
    IMTStaffInfo info;
    info.slot = 1;
    info.inst.inst = 1;
    info.staffSpec = StaffSpec(1, 1, 0);
    info.sizePercent = 50;
    element.staffInfos.push_back(info);
    IMTREPORTLIST trackers;
    PageDrawer drawer(trackers);
    const float scale = GlobalGState.uniformScale;
    DrawBounds frame;
    frame.Begin(0);
    // The line, 30 wide in the staff's half scale, starts after the space:
    // 15 wide on the page.
    EXPECT_EQ(drawer.DrawSystemClefs(element, 1, 300, 40, true, true), 40 + 20 + 15);
    EndDrawBounds(frame, false);
    EXPECT_FLOAT_EQ(GlobalGState.uniformScale, scale);
    const ERECT box = frame.GetRect();
    EXPECT_EQ(box.left, 60 * 64);
    EXPECT_EQ(box.right, 75 * 64);
    EXPECT_EQ(box.bottom, (300 - 36) * 64);  // step -6 of the half-size staff
}

}  // namespace draw_clef_test
