// Smart-shape segments drawn by type, read back from the recorded display
// list: which family draws what, hooks of brackets over several systems,
// continued hairpins and octave signs, trills, word extensions, bend labels,
// the handle points and the feedback hooks, measuring without drawing and
// what is put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/smart_shape_feedback_hooks.h"
#include "velmar/util/app_globals.h"
#include "support/recorded_drawing.h"
#include "smart_shape_document.h"
#include "support/resource_text.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/shapes/smart_shape_segment_drawing.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/raw_text.h"
#include "win32/windows.h"

namespace smart_shape_segment_drawing_test {

// Font number for the test surface and for the default and bend fonts the tests set up. With one
// font behind every kind, a width measured for one kind at size 24 also holds for the others.
constexpr int16_t kSegTestFont = 41;
// Kinds whose default font SetUp replaces and TearDown puts back. Both walk this table in the same
// order, and savedFonts is matched by position only, so kind 0 is left out here and handled after
// the loop in both places.
constexpr int32_t kSegTestFontKinds[] = {8, 29, 34, 35, 36, 37};

// Both ends lie on staff 3, which the hook test reads back as the staff. The last end point
// values, 10 and 20, differ on purpose: a bend counts as starting and ending on the same entry
// only after a test makes them equal.
SMARTSHAPE SegTestShape(int16_t type, uint32_t extraFlags = 0)
{
    SMARTSHAPE shape;
    shape.shapeType = type;
    shape.flag = kSmartShapeTypeValid | extraFlags;
    shape.startTermSeg.endPt = SsEndPt{3, 1, 10};
    shape.endTermSeg.endPt = SsEndPt{3, 2, 20};
    return shape;
}

// The y of the first control point carries the opening width of a hairpin, for example 36 for a
// wedge reaching 18 above and below its axis. The line tests leave it at 0.
SmartShapeSegment SegTestSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cy1 = 0)
{
    SmartShapeSegment segment;
    segment.start = EPOINT{x0, y0};
    segment.end = EPOINT{x1, y1};
    segment.control1 = EPOINT{0, cy1};
    return segment;
}

// Copies the items, so the result stays as it is when the same handle list is passed to a further
// draw.
std::vector<EPOINT> SegTestPoints(const STVLIST<EPOINT>& list)
{
    return std::vector<EPOINT>(list.GetItems(), list.GetItems() + list.GetCount());
}

// The cast is unchecked: the record must be a polyline, which callers ensure by taking it from
// Records(kDLPolyline). Coordinates are recorded as floats and rounded to the nearest integer
// here, so they can be compared exactly.
std::vector<EPOINT> SegTestPolyline(const DLDATA* record)
{
    std::vector<EPOINT> points;
    const auto* line = static_cast<const DLDATA_POLYLINE*>(record);
    for (int32_t i = 0; i < line->points.GetCount(); ++i)
        points.push_back(EPOINT{int32_t(std::lround(line->points.GetItems()[i].x)),
                                int32_t(std::lround(line->points.GetItems()[i].y))});
    return points;
}

// Being no template, this overload is preferred to the one for std::vector, which would need an
// operator== for EPOINT. It is found by ordinary lookup in the tests but not from inside gtest's
// own templates, so the tests write EXPECT_TRUE(a == b) and add SegTestDescribe where the points
// should show in the failure text.
bool operator==(const std::vector<EPOINT>& a, const std::vector<EPOINT>& b)
{
    // The sizes must match before the loop, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// Gives text such as (10,88)(10,100) for failure messages, and an empty string for no points.
std::string SegTestDescribe(const std::vector<EPOINT>& points)
{
    std::string text;
    for (const EPOINT& p : points) {
        // Appended piece by piece: a literal before a temporary string trips
        // a false overlap warning of the compiler.
        text += '(';
        text += std::to_string(p.x);
        text += ',';
        text += std::to_string(p.y);
        text += ')';
    }
    return text;
}

// What the hooks were called with.
struct SegTestHookCall {
    int family = 0;  // 1 line, 2 hairpin, 3 angled bend, 4 curved bend, 5 word extension
    int16_t staff = 0;
    int16_t system = 0;
    int32_t key = 0;
    // Stays 0 for the line, hairpin and word extension hooks, which receive no direction. Only the
    // two bend hooks fill it.
    int32_t direction = 0;
    std::vector<EPOINT> handles;
    void* context = nullptr;
};
// The hooks are plain functions without an object of their own, so they report through this
// global. It grows with each call, and a test that expects exactly one call clears it before
// drawing.
std::vector<SegTestHookCall> g_segTestHookCalls;

// Keeps only the x and y of each handle, in the order given, so a call can be compared point by
// point with the list DrawSegment returned to its caller.
void SegTestRecord(int family, int16_t staff, int16_t system, int32_t key, int32_t direction,
                   const SmartShapeHandleList& handles, void* context)
{
    SegTestHookCall call{family, staff, system, key, direction, {}, context};
    for (const SmartShapeHandle& h : handles)
        call.handles.push_back(EPOINT{h.x, h.y});
    g_segTestHookCalls.push_back(call);
}
// Each hook below differs only in the family number it records, which shows that a shape reached
// the hook meant for it and no other. The first argument is not recorded.
void SegTestLineHook(uint16_t, int16_t s, int16_t y, int32_t k, const SmartShapeHandleList& h, void* c)
{
    SegTestRecord(1, s, y, k, 0, h, c);
}
void SegTestHairpinHook(uint16_t, int16_t s, int16_t y, int32_t k, const SmartShapeHandleList& h, void* c)
{
    SegTestRecord(2, s, y, k, 0, h, c);
}
// Unlike the line hooks, the bend hooks pass on the direction, so a test can check that the value
// given to DrawSegment arrives unchanged.
void SegTestBendAngleHook(uint16_t, int16_t s, int16_t y, int32_t k, int32_t d, const SmartShapeHandleList& h,
                          void* c)
{
    SegTestRecord(3, s, y, k, d, h, c);
}
void SegTestBendCurveHook(uint16_t, int16_t s, int16_t y, int32_t k, int32_t d, const SmartShapeHandleList& h,
                          void* c)
{
    SegTestRecord(4, s, y, k, d, h, c);
}
void SegTestWordExtHook(uint16_t, int16_t s, int16_t y, int32_t k, const SmartShapeHandleList& h, void* c)
{
    SegTestRecord(5, s, y, k, 0, h, c);
}

// The screen context drawing into a memory device with a text font for the
// octave, trill and label kinds; the output kind is the screen.
class SegmentDrawingSurface : public ::testing::Test {
protected:
    // Options and hooks are reset first because they are globals that an earlier test may have
    // changed. The recorder is created last, once the surface is in output and the fonts are set.
    void SetUp() override
    {
        ResetSmartShapeDrawOptions();
        ClearSmartShapeFeedbackHooks();
        g_segTestHookCalls.clear();
        surface = std::make_unique<ScreenSurface>(400, 300, kSegTestFont);
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 290));
        GlobalGState.SetOutputKind(kOutputScreen);
        GlobalGState.measureOnly = 0;
        // Pushes the old font before overwriting it. The push order is what TearDown relies on to
        // find each one again.
        for (int32_t kind : kSegTestFontKinds) {
            savedFonts.push_back(DefaultFonts[kind]);
            DefaultFonts[kind] = FONTSPEC{kSegTestFont, 24, 0};
        }
        savedFonts.push_back(DefaultFonts[0]);
        DefaultFonts[0] = FONTSPEC{kSegTestFont, 24, 0};
        recorded = std::make_unique<RecordedDrawing>();
    }
    // Undoes SetUp roughly backwards: the recorder goes before the surface it watched, and output
    // ends before the surface is destroyed. Options a test changed are reset here too, so tests
    // need not restore them one by one.
    void TearDown() override
    {
        recorded.reset();
        size_t i = 0;
        for (int32_t kind : kSegTestFontKinds)
            DefaultFonts[kind] = savedFonts[i++];
        // After the loop i points at the entry pushed last, the font of kind 0.
        DefaultFonts[0] = savedFonts[i];
        ClearSmartShapeFeedbackHooks();
        ResetSmartShapeDrawOptions();
        surface->EndOutput();
        surface.reset();
    }

    // Fixes system 2 and key 7, the values the hook test expects back, and both scales at 100. A
    // bend of -1 gives no label amount, so tests of bend labels call DrawBendLabel directly or
    // pass their own amount.
    static void Draw(const SMARTSHAPE& shape, const SmartShapeSegment& segment, int32_t kind, bool draw,
                     STVLIST<EPOINT>& handles, int32_t direction = 1, int16_t bend = -1, void* hookContext = nullptr)
    {
        const float scales[2] = {100.0f, 100.0f};
        shape.DrawSegment(2, 7, segment, kind, scales, direction, bend, false, draw, handles, hookContext);
    }
    // Returns pointers into the recording, in drawing order. Read or copy what they point to
    // before the recording restarts, which AfterChar also does.
    std::vector<const DLDATA*> Records(int32_t type) const
    {
        std::vector<const DLDATA*> found;
        for (int32_t i = 0; i < recorded->list.GetRecordCount(); ++i)
            if (recorded->list.GetRecord(i)->type == type)
                found.push_back(recorded->list.GetRecord(i));
        return found;
    }
    // Counts only records that IsDisplayListDrawingType accepts, so records of other kinds do not
    // spoil an expected zero.
    int32_t Drawings() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < recorded->list.GetRecordCount(); ++i)
            n += IsDisplayListDrawingType(recorded->list.GetRecord(i)->type) ? 1 : 0;
        return n;
    }
    // The x after a character of the font kind drawn at (x, y): the
    // drawing's own advance, which follows the device's rounding at that
    // place. The recording restarts.
    int32_t AfterChar(uint32_t character, int32_t fontKind, int32_t x, int32_t y)
    {
        // The character goes through the context so that the advance is the one the shape code
        // will meet at this x. The font is put back and the recording restarted, so nothing of it
        // shows in the test. Call it before the draw under test, or after everything needed from
        // the recording has been copied.
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        FONTSPEC kept{};
        kept.SaveCurrent();
        SetDrawFontOfKind(fontKind);
        const int32_t after = context->DrawCharColoredInt(character, x, y, false);
        kept.RestoreCurrent();
        recorded->Restart();
        return after;
    }
    // Rounds the width from 64ths to whole units: 80 gives (80 + 32) / 64 = 1 and 100 gives 2. The
    // text must not be null, as its length is taken with strlen. Afterwards the zero font is
    // current, not the one the caller had.
    static int32_t TextWidth(const char* text, const FONTSPEC& font)
    {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        SetDrawFont(font);
        const int32_t w64 = MeasureTextWidth64(*context, text, int32_t(std::strlen(text)));
        FONTSPEC{0, 0, 0}.RestoreCurrent();
        return (w64 + 32) / 64;
    }

    std::unique_ptr<ScreenSurface> surface;
    std::unique_ptr<RecordedDrawing> recorded;
    std::vector<FONTSPEC> savedFonts;
};

}  // namespace smart_shape_segment_drawing_test

using namespace smart_shape_segment_drawing_test;

// Covers the ways a shape yields no segment: no valid-type flag, type numbers that draw nothing, a
// negative type and a custom line without a style.
TEST_F(SegmentDrawingSurface, ShapesThatAreNotDrawnLeaveTheHandlesAlone)
{
    // Type 11 is drawn as a plain solid line once kSmartShapeTypeValid is set, so here the missing
    // flag alone keeps it from being drawn.
    SMARTSHAPE customShape = SegTestShape(11);
    customShape.flag = 0;  // a custom shape of its own record
    // A custom line naming no line style (id 0) builds no path either.
    SMARTSHAPE lineWithoutStyle = SegTestShape(kSmartShapeCustomLine);
    lineWithoutStyle.ssLineStyleID = 0;
    const SMARTSHAPE cases[] = {customShape, SegTestShape(40), SegTestShape(24), SegTestShape(-3), lineWithoutStyle};
    for (const SMARTSHAPE& shape : cases) {
        STVLIST<EPOINT> handles;
        // A point already in the list shows that it is neither cleared nor extended. Shapes that
        // do report handles replace the contents instead.
        handles.Add(EPOINT{1, 2});
        Draw(shape, SegTestSegment(0, 0, 200, 0), kSegmentWhole, true, handles);
        EXPECT_EQ(handles.GetCount(), 1) << shape.shapeType;
    }
    // The recording is not restarted between the cases, so this one check covers them all.
    EXPECT_EQ(Drawings(), 0);
}

// A solid shape is one polyline with its hooks included, running from the tip of the start hook
// along the line to the tip of the end hook. Heights grow upwards, so a hook at 88 hangs 12 below
// a line at 100 and one at 112 stands above it.
TEST_F(SegmentDrawingSurface, SolidLinesAndBracketsPutTheirHooksOnlyOnTheEndsTheSegmentHolds)
{
    // Hook length 12; +1 points up from the line.
    const struct {
        int16_t type;
        int32_t kind;
        std::vector<EPOINT> points;
    } cases[] = {
        // A bracket of type 18 over three systems: only the start of the
        // first and the end of the last are hooked.
        {18, kSegmentFirst, {{10, 88}, {10, 100}, {210, 100}}},
        {18, kSegmentMiddle, {{10, 100}, {210, 100}}},
        {18, kSegmentLast, {{10, 100}, {210, 100}, {210, 88}}},
        {18, kSegmentWhole, {{10, 88}, {10, 100}, {210, 100}, {210, 88}}},
        {19, kSegmentWhole, {{10, 112}, {10, 100}, {210, 100}, {210, 112}}},
        {12, kSegmentWhole, {{10, 100}, {210, 100}, {210, 88}}},
        {13, kSegmentWhole, {{10, 100}, {210, 100}, {210, 112}}},
        {30, kSegmentWhole, {{10, 112}, {10, 100}, {210, 100}}},
        {31, kSegmentFirst, {{10, 88}, {10, 100}, {210, 100}}},
        {34, kSegmentWhole, {{10, 112}, {10, 100}, {210, 100}, {210, 88}}},
        {35, kSegmentLast, {{10, 100}, {210, 100}, {210, 112}}},
        {11, kSegmentWhole, {{10, 100}, {210, 100}}},
    };
    for (const auto& c : cases) {
        recorded->Restart();
        STVLIST<EPOINT> handles;
        Draw(SegTestShape(c.type), SegTestSegment(10, 100, 210, 100), c.kind, true, handles);
        const std::vector<const DLDATA*> lines = Records(kDLPolyline);
        // Stops the test here if the count is wrong, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.type << " kind " << c.kind;
        EXPECT_TRUE(SegTestPolyline(lines[0]) == c.points)
            << c.type << " kind " << c.kind << ": " << SegTestDescribe(SegTestPolyline(lines[0]));
        const auto* polyline = static_cast<const DLDATA_POLYLINE*>(lines[0]);
        // The pen of solid lines follows the uniform scale, while word extensions use a pen that
        // follows the font. A dash gap of 0 means an unbroken line.
        EXPECT_EQ(polyline->pen.mode, kPenScalesWithUniform);
        EXPECT_FLOAT_EQ(polyline->pen.width, 3.5f);
        EXPECT_FLOAT_EQ(polyline->pen.dashGap, 0.0f);
        EXPECT_EQ(Records(kDLLine).size(), 0u);
    }
}

// A dashed shape cannot be one polyline, because its hooks need a pen without gaps. It is drawn as
// up to three separate lines in a fixed order: start hook, body, end hook.
TEST_F(SegmentDrawingSurface, DashedTypesDrawTheirHooksSolid)
{
    SmartShapeDashLength = 20;
    SmartShapeDashGap = 9;
    SmartShapeHookLength = 0;  // reads as 12
    const struct {
        int16_t type;
        int32_t kind;
        // Signed offset of the hook's tip from the line's end: -12 hangs below it and 12 stands
        // above it.
        int32_t startHook;  // 0 none
        int32_t endHook;
    } cases[] = {
        {22, kSegmentWhole, -12, -12}, {23, kSegmentWhole, 12, 12}, {22, kSegmentMiddle, 0, 0},
        {6, kSegmentWhole, 0, 12},     {7, kSegmentLast, 0, -12},   {10, kSegmentWhole, 0, 0},
        {32, kSegmentFirst, 12, 0},    {33, kSegmentWhole, -12, 0}, {36, kSegmentWhole, 12, -12},
        {37, kSegmentWhole, -12, 12},  {36, kSegmentFirst, 12, 0},
    };
    for (const auto& c : cases) {
        recorded->Restart();
        STVLIST<EPOINT> handles;
        // The segment slopes from 100 to 140, so each hook must be measured from its own end. For
        // type 36 the start tip is at 100 + 12 = 112 and the end tip at 140 - 12 = 128.
        Draw(SegTestShape(c.type), SegTestSegment(10, 100, 210, 140), c.kind, true, handles);
        const std::vector<const DLDATA*> lines = Records(kDLLine);
        // One line for the body and one for each hook present: three for type 22 drawn whole, two
        // for type 6 and one for the middle segment of type 22.
        const size_t expected = 1u + (c.startHook != 0 ? 1u : 0u) + (c.endHook != 0 ? 1u : 0u);
        ASSERT_EQ(lines.size(), expected) << c.type << " kind " << c.kind;
        EXPECT_EQ(Records(kDLPolyline).size(), 0u);
        // Walks the lines in drawing order; a hook that is absent takes no place, so the body is
        // at index 0 or 1.
        size_t i = 0;
        if (c.startHook != 0) {
            const auto* hook = static_cast<const DLDATA_LINE*>(lines[i++]);
            // The start hook is drawn from its tip to the line, so the tip is the first point. The
            // end hook runs from the line outwards and has its tip second.
            EXPECT_FLOAT_EQ(hook->y1, float(100 + c.startHook)) << c.type;
            EXPECT_FLOAT_EQ(hook->y2, 100.0f);
            EXPECT_FLOAT_EQ(hook->pen.dashGap, 0.0f) << c.type;
        }
        const auto* body = static_cast<const DLDATA_LINE*>(lines[i++]);
        EXPECT_FLOAT_EQ(body->x1, 10.0f);
        EXPECT_FLOAT_EQ(body->y2, 140.0f);
        EXPECT_FLOAT_EQ(body->pen.dashLength, 20.0f) << c.type;
        EXPECT_FLOAT_EQ(body->pen.dashGap, 9.0f) << c.type;
        if (c.endHook != 0) {
            const auto* hook = static_cast<const DLDATA_LINE*>(lines[i++]);
            EXPECT_FLOAT_EQ(hook->x1, 210.0f);
            EXPECT_FLOAT_EQ(hook->y2, float(140 + c.endHook)) << c.type;
            EXPECT_FLOAT_EQ(hook->pen.dashGap, 0.0f) << c.type;
        }
    }
}

// The middle handle is halved in integers: (11 + 211) / 2 = 111, and (100 + 151) / 2 = 125 with
// the half dropped.
TEST_F(SegmentDrawingSurface, LinesReportMiddleEndAndStartAndALevelLineIgnoresTheEndHeight)
{
    STVLIST<EPOINT> handles;
    Draw(SegTestShape(11), SegTestSegment(11, 100, 211, 151), kSegmentWhole, true, handles);
    EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{111, 125}, {211, 151}, {11, 100}}))
        << SegTestDescribe(SegTestPoints(handles));

    recorded->Restart();
    // The list still holds three points from the first draw, and the check below expects exactly
    // three again, so DrawSegment replaces the old handles. With the level flag the start height
    // 100 is used for the end and the middle as well.
    Draw(SegTestShape(11, kSmartShapeLevel), SegTestSegment(11, 100, 211, 151), kSegmentWhole, true, handles);
    EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{111, 100}, {211, 100}, {11, 100}}))
        << SegTestDescribe(SegTestPoints(handles));
    const std::vector<const DLDATA*> lines = Records(kDLPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(SegTestPolyline(lines[0]) == (std::vector<EPOINT>{{11, 100}, {211, 100}}));
}

// The segment holding the tip is one polyline through it, so both arms meet in a joint. A segment
// without the tip has nothing to join and is drawn as two lines, the upper one first.
TEST_F(SegmentDrawingSurface, ACrescendoContinuedOnTheNextSystemOpensAtAThirdOfItsWidth)
{
    // Opening width 36: the tip segment closes, the continuation opens at
    // +-6 (w / 6) and widens to +-18 (w / 2).
    {
        STVLIST<EPOINT> handles;
        Draw(SegTestShape(kSmartShapeCrescendo), SegTestSegment(10, 100, 210, 100, 36), kSegmentFirst, true,
             handles);
        const std::vector<const DLDATA*> lines = Records(kDLPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(SegTestPolyline(lines[0]) == (std::vector<EPOINT>{{210, 118}, {10, 100}, {210, 82}}))
            << SegTestDescribe(SegTestPolyline(lines[0]));
        EXPECT_EQ(Records(kDLLine).size(), 0u);
        // Hairpins report four handles: the middle, the end, the upper corner of the opening and
        // the start. The corner is at 100 + 36 / 2 = 118.
        EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{110, 100}, {210, 100}, {210, 118}, {10, 100}}))
            << SegTestDescribe(SegTestPoints(handles));
    }
    recorded->Restart();
    {
        STVLIST<EPOINT> handles;
        // The segment ends at the full opening, and its start is already open by a third of that:
        // 36 / 6 = 6 on either side gives 106 and 94.
        Draw(SegTestShape(kSmartShapeCrescendo), SegTestSegment(10, 100, 210, 100, 36), kSegmentLast, true,
             handles);
        EXPECT_EQ(Records(kDLPolyline).size(), 0u);
        const std::vector<const DLDATA*> lines = Records(kDLLine);
        ASSERT_EQ(lines.size(), 2u);
        const auto* upper = static_cast<const DLDATA_LINE*>(lines[0]);
        const auto* lower = static_cast<const DLDATA_LINE*>(lines[1]);
        EXPECT_FLOAT_EQ(upper->x1, 10.0f);
        EXPECT_FLOAT_EQ(upper->y1, 106.0f);
        EXPECT_FLOAT_EQ(upper->x2, 210.0f);
        EXPECT_FLOAT_EQ(upper->y2, 118.0f);
        EXPECT_FLOAT_EQ(lower->y1, 94.0f);
        EXPECT_FLOAT_EQ(lower->y2, 82.0f);
    }
}

TEST_F(SegmentDrawingSurface, ADecrescendoHasItsTipAtTheEndAndUsesTheHairpinWidth)
{
    // Given in 64ths, so 128 comes out as a pen width of 2.
    HairpinLineWidth = 128;
    STVLIST<EPOINT> handles;
    Draw(SegTestShape(kSmartShapeDecrescendo), SegTestSegment(10, 100, 210, 100, 30), kSegmentWhole, true, handles);
    const std::vector<const DLDATA*> lines = Records(kDLPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // Width 30 opens to 15 on either side of the start, giving 115 and 85, and the tip is the
    // middle point of the polyline. The opening's handle moves to the start side with it.
    EXPECT_TRUE(SegTestPolyline(lines[0]) == (std::vector<EPOINT>{{10, 115}, {210, 100}, {10, 85}}));
    EXPECT_FLOAT_EQ(static_cast<const DLDATA_POLYLINE*>(lines[0])->pen.width, 2.0f);
    EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{110, 100}, {210, 100}, {10, 115}, {10, 100}}));

    // The decrescendo's first segment does not hold the tip.
    recorded->Restart();
    Draw(SegTestShape(kSmartShapeDecrescendo), SegTestSegment(10, 100, 210, 100, 30), kSegmentFirst, true, handles);
    EXPECT_EQ(Records(kDLPolyline).size(), 0u);
    EXPECT_EQ(Records(kDLLine).size(), 2u);
}

// The sign is drawn from the segment's start and the line is level, 16 above that height, even
// though the segment itself rises from 100 to 120. The handles still follow the sloping segment.
TEST_F(SegmentDrawingSurface, AnOctaveSignContinuedShowsItsTextInLoweredParentheses)
{
    STVLIST<EPOINT> handles;
    Draw(SegTestShape(5), SegTestSegment(10, 100, 300, 120), kSegmentLast, true, handles);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded->Chars();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0]->character, '(');
    EXPECT_FLOAT_EQ(chars[0]->x, 10.0f);
    // Both parentheses sit 4 below the baseline of the symbol between them.
    EXPECT_FLOAT_EQ(chars[0]->y, 96.0f);
    EXPECT_EQ(chars[1]->character, Octave8vaSymbol);
    EXPECT_FLOAT_EQ(chars[1]->y, 100.0f);
    EXPECT_EQ(chars[2]->character, ')');
    EXPECT_FLOAT_EQ(chars[2]->y, 96.0f);
    // Taken now because AfterChar below restarts the recording.
    const int32_t closeAt = int32_t(chars[2]->x);
    // The dashed line starts 4 after the text, 16 above its baseline, and the
    // end hook of a sign above the notes points down.
    const std::vector<const DLDATA*> lines = Records(kDLLine);
    ASSERT_EQ(lines.size(), 2u);
    // Copied by value for the same reason: the checks that follow run after AfterChar has
    // restarted the recording.
    const DLDATA_LINE body = *static_cast<const DLDATA_LINE*>(lines[0]);
    const DLDATA_LINE hook = *static_cast<const DLDATA_LINE*>(lines[1]);
    EXPECT_FLOAT_EQ(body.x1, float(AfterChar(')', 29, closeAt, 96) + 4));
    EXPECT_FLOAT_EQ(body.y1, 116.0f);
    EXPECT_FLOAT_EQ(body.x2, 300.0f);
    EXPECT_FLOAT_EQ(body.pen.dashGap, 18.0f);
    EXPECT_FLOAT_EQ(hook.y1, 116.0f);
    EXPECT_FLOAT_EQ(hook.y2, 104.0f);
    EXPECT_FLOAT_EQ(hook.pen.dashGap, 0.0f);
    // Handles from the segment's own points.
    EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{155, 110}, {300, 120}, {10, 100}}));
}

TEST_F(SegmentDrawingSurface, OctaveSignsByTypeDigitsAndLineRoom)
{
    // A first segment of a sign below: the symbol, the line 6 after it, no
    // end hook (the segment does not hold the end).
    const int32_t signEnd = AfterChar(Octave8vbSymbol, 34, 10, 100);
    STVLIST<EPOINT> handles;
    Draw(SegTestShape(4), SegTestSegment(10, 100, 300, 100), kSegmentFirst, true, handles);
    ASSERT_EQ(recorded->Chars().size(), 1u);
    EXPECT_EQ(recorded->Chars()[0]->character, Octave8vbSymbol);
    std::vector<const DLDATA*> lines = Records(kDLLine);
    ASSERT_EQ(lines.size(), 1u);
    // A sign without parentheses leaves 6 before its line, whereas the continued sign leaves only
    // 4 after the closing parenthesis.
    EXPECT_FLOAT_EQ(static_cast<const DLDATA_LINE*>(lines[0])->x1, float(signEnd + 6));

    // Two octaves below in digits, whole: "15", the hook up; without a dash
    // gap one polyline.
    recorded->Restart();
    OctaveUseDigits = true;
    // Without a gap the line and its hook share one solid pen, so they become a polyline of three
    // points: the line's start after the digits, its end at 300 and the hook's tip 12 higher.
    SmartShapeDashGap = 0;
    Draw(SegTestShape(20), SegTestSegment(10, 100, 300, 100), kSegmentWhole, true, handles);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded->Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->character, '1');
    EXPECT_EQ(chars[1]->character, '5');
    const std::vector<const DLDATA*> polylines = Records(kDLPolyline);
    ASSERT_EQ(polylines.size(), 1u);
    const std::vector<EPOINT> points = SegTestPolyline(polylines[0]);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 300);
    EXPECT_EQ(points[2].y, 116 + 12);

    // A text wider than the segment leaves no line.
    recorded->Restart();
    // Only 4 units wide, so the two digits already reach past the end. The line and the hook are
    // left out together, but the three handles are still reported.
    Draw(SegTestShape(21), SegTestSegment(10, 100, 14, 100), kSegmentWhole, true, handles);
    EXPECT_EQ(recorded->Chars().size(), 2u);
    EXPECT_EQ(Records(kDLLine).size() + Records(kDLPolyline).size(), 0u);
    EXPECT_EQ(handles.GetCount(), 3);
}

// Wiggles are set side by side for as long as the next one would start before the segment's end,
// so the last one may run past it.
TEST_F(SegmentDrawingSurface, ATrillDrawsItsSignOnlyWhereItStartsThenWigglesPastTheEnd)
{
    // Where the sign and three wiggles end when drawn from x 10.
    const int32_t p1 = AfterChar(TrillSymbol, 37, 10, 100);
    // Each wiggle is measured from where the one before it ended, because the rounding of the
    // advance depends on the place. Multiplying a single width could miss by a unit.
    const int32_t p2 = AfterChar(TrillWiggleSymbol, 0, p1, 100);
    const int32_t p3 = AfterChar(TrillWiggleSymbol, 0, p2, 100);
    const int32_t p4 = AfterChar(TrillWiggleSymbol, 0, p3, 100);
    // With an advance of 1 the end p4 - 1 could fall on p3, and the third wiggle would no longer
    // start before it.
    ASSERT_GT(p3 - p2, 1);
    STVLIST<EPOINT> handles;
    // The end lies one unit short of where the third wiggle stops. That wiggle starts at p3,
    // before the end, and is drawn; a fourth would start at p4 and is not.
    Draw(SegTestShape(kSmartShapeTrill), SegTestSegment(10, 100, p4 - 1, 100), kSegmentWhole, true, handles);
    std::vector<const DLDATA_DRAWCHAR*> chars = recorded->Chars();
    ASSERT_EQ(chars.size(), 4u);  // the sign and three wiggles, the last past the end
    EXPECT_EQ(chars[0]->character, TrillSymbol);
    EXPECT_EQ(chars[1]->character, TrillWiggleSymbol);
    EXPECT_FLOAT_EQ(chars[1]->x, float(p1));
    EXPECT_FLOAT_EQ(chars[3]->x, float(p3));

    // Continued, or an extension: wiggles from the start.
    const int32_t q1 = AfterChar(TrillWiggleSymbol, 0, 10, 100);
    const int32_t q2 = AfterChar(TrillWiggleSymbol, 0, q1, 100);
    // Here the end is exactly q2, so a third wiggle would start on it and is left out. The
    // AfterChar calls above have already restarted the recording.
    Draw(SegTestShape(kSmartShapeTrill), SegTestSegment(10, 100, q2, 100), kSegmentLast, true, handles);
    chars = recorded->Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->character, TrillWiggleSymbol);
    EXPECT_FLOAT_EQ(chars[0]->x, 10.0f);
    recorded->Restart();
    Draw(SegTestShape(17), SegTestSegment(10, 100, q2, 100), kSegmentWhole, true, handles);
    EXPECT_EQ(recorded->Chars().size(), 2u);
    EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{(10 + q2) / 2, 100}, {q2, 100}, {10, 100}}));
}

// The wiggle loop moves on by the advance of each character, so with no advance it would never
// reach the end.
TEST_F(SegmentDrawingSurface, AWiggleThatDoesNotAdvanceStopsTheTrillInsteadOfLooping)
{
    // Character 0 never advances; nor does a character of a hidden font off
    // the screen. Either way the line ends at once, the handles still come.
    const struct {
        uint16_t character;
        uint16_t effects;
        uint16_t output;
    } cases[] = {
        {0, 0, kOutputScreen},
        {TrillWiggleSymbol, kFontEffectHidden, kOutputPrinter},
    };
    for (const auto& c : cases) {
        recorded->Restart();
        // The table took its copy of TrillWiggleSymbol before this loop changed it, so the second
        // case gets the real symbol back after the 0 of the first.
        TrillWiggleSymbol = c.character;
        TrillWiggleFont = FONTSPEC{kSegTestFont, 24, c.effects};
        GlobalGState.SetOutputKind(c.output);
        STVLIST<EPOINT> handles;
        Draw(SegTestShape(17), SegTestSegment(10, 100, 300, 100), kSegmentWhole, true, handles);
        EXPECT_EQ(recorded->Chars().size(), 0u) << c.character;
        EXPECT_EQ(handles.GetCount(), 3) << c.character;
    }
}

// The limit lies between 37, not drawn, and 38, drawn. The end handle depends only on whether the
// segment holds the shape's end, so a first or middle segment reports none even when its line is
// drawn.
TEST_F(SegmentDrawingSurface, AWordExtensionTooShortIsNotDrawnButReportsItsEndHandle)
{
    SmartShapeFeedbackHooks hooks;
    hooks.wordExtension = SegTestWordExtHook;
    ScopedSmartShapeFeedbackHooks scope(hooks);
    const struct {
        int32_t length;
        int32_t kind;
        bool drawn;
        bool endHandle;
    } cases[] = {
        {37, kSegmentLast, false, true},  {37, kSegmentWhole, false, true}, {38, kSegmentWhole, true, true},
        {38, kSegmentFirst, true, false}, {200, kSegmentMiddle, true, false},
    };
    for (const auto& c : cases) {
        recorded->Restart();
        g_segTestHookCalls.clear();
        STVLIST<EPOINT> handles;
        // This point has to disappear: a word extension empties the list even when it has no
        // handle to put in.
        handles.Add(EPOINT{5, 5});
        Draw(SegTestShape(kSmartShapeWordExtension), SegTestSegment(10, 100, 10 + c.length, 100), c.kind, true,
             handles);
        const std::vector<const DLDATA*> lines = Records(kDLPolyline);
        EXPECT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.length << " kind " << c.kind;
        if (!lines.empty()) {
            const auto* line = static_cast<const DLDATA_POLYLINE*>(lines[0]);
            EXPECT_EQ(line->pen.mode, kPenScalesWithFont);
            EXPECT_FLOAT_EQ(line->pen.width, 3.5f);
        }
        if (c.endHandle)
            EXPECT_TRUE(SegTestPoints(handles) == (std::vector<EPOINT>{{10 + c.length, 100}})) << c.length;
        else
            EXPECT_EQ(handles.GetCount(), 0) << c.length;
        // The hook is called once whether or not the line is drawn, and with an empty handle list
        // where the segment has no end handle.
        ASSERT_EQ(g_segTestHookCalls.size(), 1u);
        EXPECT_EQ(g_segTestHookCalls[0].family, 5);
        EXPECT_EQ(g_segTestHookCalls[0].handles.size(), size_t(handles.GetCount()));
    }
}

// Hiding takes away the drawing in print but not the handles, so code that relies on the three
// points works for either output.
TEST_F(SegmentDrawingSurface, AHiddenShapeIsDrawnOnTheScreenAndOnlyMeasuredWhenPrinted)
{
    SMARTSHAPE hidden = SegTestShape(11);
    hidden.SetHidden(true);
    STVLIST<EPOINT> handles;
    Draw(hidden, SegTestSegment(10, 100, 210, 100), kSegmentWhole, true, handles);
    EXPECT_EQ(Records(kDLPolyline).size(), 1u);

    recorded->Restart();
    GlobalGState.SetOutputKind(kOutputPrinter);
    // Emptied so that the three handles counted below can only come from the printer draw.
    handles.SetCount(0);
    Draw(hidden, SegTestSegment(10, 100, 210, 100), kSegmentWhole, true, handles);
    EXPECT_EQ(Drawings(), 0);
    EXPECT_EQ(handles.GetCount(), 3);

    // The same for a sign drawn with characters.
    hidden.shapeType = 5;
    handles.SetCount(0);
    Draw(hidden, SegTestSegment(10, 100, 210, 100), kSegmentWhole, true, handles);
    EXPECT_EQ(Drawings(), 0);
    EXPECT_EQ(handles.GetCount(), 3);
}

// Runs each family with draw set to false, in which case it must leave no drawing behind and still
// report through its own hook exactly once.
TEST_F(SegmentDrawingSurface, MeasuringDrawsNothingButReportsHandlesAndCallsEachFamilysHook)
{
    SmartShapeFeedbackHooks hooks;
    hooks.line = SegTestLineHook;
    hooks.hairpin = SegTestHairpinHook;
    hooks.bendAngle = SegTestBendAngleHook;
    hooks.bendCurve = SegTestBendCurveHook;
    hooks.wordExtension = SegTestWordExtHook;
    // Only its address matters; the hooks hand it back and the test compares pointers.
    int toolContext = 0;
    hooks.context = &toolContext;
    ScopedSmartShapeFeedbackHooks scope(hooks);
    const struct {
        int16_t type;
        // Numbered as in SegTestHookCall::family.
        int family;
    } cases[] = {
        {11, 1}, {18, 1}, {23, 1}, {2, 2}, {3, 2}, {5, 1}, {20, 1}, {14, 1}, {17, 1}, {39, 5},
    };
    for (const auto& c : cases) {
        g_segTestHookCalls.clear();
        STVLIST<EPOINT> handles;
        Draw(SegTestShape(c.type), SegTestSegment(10, 100, 210, 100, 20), kSegmentWhole, false, handles);
        EXPECT_EQ(Drawings(), 0) << c.type;
        EXPECT_GT(handles.GetCount(), 0) << c.type;
        ASSERT_EQ(g_segTestHookCalls.size(), 1u) << c.type;
        const SegTestHookCall& call = g_segTestHookCalls[0];
        EXPECT_EQ(call.family, c.family) << c.type;
        // The staff comes from the start point set in SegTestShape, the system and key from the
        // fixed arguments in Draw.
        EXPECT_EQ(call.staff, 3);
        EXPECT_EQ(call.system, 2);
        EXPECT_EQ(call.key, 7);
        EXPECT_EQ(call.context, &toolContext);
        // The hook sees the same points in the same order as the caller's list.
        EXPECT_TRUE(call.handles == SegTestPoints(handles)) << c.type;
    }
    // The caller's hook context goes before the tool's.
    g_segTestHookCalls.clear();
    int callerContext = 0;
    STVLIST<EPOINT> handles;
    Draw(SegTestShape(11), SegTestSegment(10, 100, 210, 100), kSegmentWhole, false, handles, 1, -1, &callerContext);
    ASSERT_EQ(g_segTestHookCalls.size(), 1u);
    EXPECT_EQ(g_segTestHookCalls[0].context, &callerContext);

    // A lyric hyphen has neither handles nor a hook.
    g_segTestHookCalls.clear();
    // The list is refilled with one point so that a hyphen clearing it or adding to it would both
    // show.
    handles.SetCount(0);
    handles.Add(EPOINT{1, 1});
    Draw(SegTestShape(kSmartShapeLyricHyphen), SegTestSegment(10, 100, 210, 100), kSegmentWhole, false, handles);
    EXPECT_EQ(handles.GetCount(), 1);
    EXPECT_TRUE(g_segTestHookCalls.empty());
    EXPECT_EQ(Drawings(), 0);
}

// The middle comes first and the start last for each of these shapes, also for the angled bend
// with its fourth handle in between, so the start is read with back(). Direction -1 reaches the
// bend hooks only; the line hook has no such argument and 0 is recorded.
TEST_F(SegmentDrawingSurface, PathDrawnShapesReportTheirHandlesAndBendsTheirDirection)
{
    SmartShapeFeedbackHooks hooks;
    hooks.line = SegTestLineHook;
    hooks.bendAngle = SegTestBendAngleHook;
    hooks.bendCurve = SegTestBendCurveHook;
    ScopedSmartShapeFeedbackHooks scope(hooks);
    const struct {
        int16_t type;
        int family;
        int32_t handles;
        int32_t direction;
    } cases[] = {
        {kSmartShapeGlissando, 1, 3, 0},
        {kSmartShapeTabSlide, 1, 3, 0},
        {kSmartShapeBendAngled, 3, 4, -1},
        {kSmartShapeBendCurved, 4, 3, -1},
    };
    for (const auto& c : cases) {
        g_segTestHookCalls.clear();
        STVLIST<EPOINT> handles;
        Draw(SegTestShape(c.type), SegTestSegment(10, 100, 210, 140), kSegmentWhole, false, handles, -1);
        ASSERT_EQ(handles.GetCount(), c.handles) << c.type;
        const std::vector<EPOINT> points = SegTestPoints(handles);
        EXPECT_EQ(points[0].x, 110);
        EXPECT_EQ(points[0].y, 120);
        EXPECT_EQ(points[1].x, 210);
        EXPECT_EQ(points.back().x, 10);
        EXPECT_EQ(points.back().y, 100);
        ASSERT_EQ(g_segTestHookCalls.size(), 1u) << c.type;
        EXPECT_EQ(g_segTestHookCalls[0].family, c.family) << c.type;
        EXPECT_EQ(g_segTestHookCalls[0].direction, c.direction) << c.type;
    }
}

// The resource library loaded for the full-bend text, then put back.
class SegTestResourceLibrary {
public:
    // Remembers the handle in use before overwriting it. Loading may fail and leave null, which
    // the destructor allows for.
    SegTestResourceLibrary() : kept(ResourceLibraryHandle) { ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName); }
    ~SegTestResourceLibrary()
    {
        if (ResourceLibraryHandle)
            FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = kept;
    }
    // A copy would free the same library twice and put the handle back twice.
    SegTestResourceLibrary(const SegTestResourceLibrary&) = delete;
    SegTestResourceLibrary& operator=(const SegTestResourceLibrary&) = delete;

private:
    // Not owned: it is only put back, never freed here.
    HMODULE kept;
};

// The amount counts half steps: 3 gives a whole "1" and a "1/2", 5 gives "2" and "1/2". An amount
// of 0 is a quarter bend when both ends are on the same entry and nothing otherwise, and a
// negative amount gives no label.
TEST_F(SegmentDrawingSurface, ACurvedBendLabelsItsHalfSteps)
{
    // Must exist before ResText is called and for as long as labels are drawn, since the full-bend
    // text is read from it.
    const SegTestResourceLibrary library;
    const FONTSPEC font{kSegTestFont, 24, 0};
    // All three label fonts are made equal, so the widths measured below apply to whichever one a
    // label uses.
    BendFractionFont = font;
    BendNumberFont = font;
    BendTextFont = font;
    const int32_t one = TextWidth("1", font);
    const int32_t half = TextWidth("1/2", font);
    const int32_t quarter = TextWidth("1/4", font);
    const std::string full = ResText(kFullBendLabelString);
    ASSERT_FALSE(full.empty());
    ASSERT_LE(full.size(), 31u);
    const struct {
        int16_t amount;
        bool fullAsText;
        bool sameEntry;
        std::vector<std::string> texts;
        // Expected positions; left empty where only the text is checked. A single label is centred
        // on x 200, so "1/2" starts at 200 - half / 2. With two parts the fraction starts at 200
        // and the whole number one and a half digit widths before it.
        std::vector<float> xs;
    } cases[] = {
        {3, true, false, {"1", "1/2"}, {float(200 - int32_t(1.5 * one)), 200.0f}},
        {1, true, false, {"1/2"}, {float(200 - half / 2)}},
        {2, true, false, {full}, {}},
        {2, false, false, {"1"}, {float(200 - one / 2)}},
        {0, true, true, {"1/4"}, {float(200 - quarter / 2)}},
        {0, true, false, {}, {}},
        {-1, true, true, {}, {}},
        {5, true, false, {"2", "1/2"}, {}},
        {4, true, false, {"2"}, {}},
    };
    for (const auto& c : cases) {
        recorded->Restart();
        FullBendAsText = c.fullAsText;
        SMARTSHAPE bend = SegTestShape(kSmartShapeBendCurved);
        // SegTestShape gives the ends the values 10 and 20, so without this step the bend runs
        // between two entries.
        if (c.sameEntry)
            bend.endTermSeg.endPt.davOrEntry = bend.startTermSeg.endPt.davOrEntry;
        bend.DrawBendLabel(c.amount, EPOINT{200, 100}, true);
        EXPECT_EQ(recorded->Strings(), c.texts) << c.amount;
        std::vector<const DLDATA*> strings = Records(kDLDrawString);
        for (size_t i = 0; i < c.xs.size() && i < strings.size(); ++i)
            EXPECT_FLOAT_EQ(static_cast<const DLDATA_DRAWSTRING*>(strings[i])->x, c.xs[i]) << c.amount;
        // Each part sits 8 above the bend's end point, so at 108.
        for (const DLDATA* s : strings)
            EXPECT_FLOAT_EQ(static_cast<const DLDATA_DRAWSTRING*>(s)->y, 108.0f) << c.amount;
    }
    // Nothing when measuring or with labels off.
    recorded->Restart();
    SegTestShape(kSmartShapeBendCurved).DrawBendLabel(3, EPOINT{200, 100}, false);
    ShowBendLabels = false;
    SegTestShape(kSmartShapeBendCurved).DrawBendLabel(3, EPOINT{200, 100}, true);
    EXPECT_EQ(recorded->Count(), 0);
}

// The state set up first differs from what drawing uses: a size 12 font against the 24 of the
// default fonts, an odd colour and a dashed pen. A family that fails to put something back is
// therefore noticed and named by its type.
TEST_F(SegmentDrawingSurface, ColourPenFontAndScalesComeBackAfterEveryFamily)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    context->SetPen(1, 5.0f, 3.0f, 2.0f, 0);
    SetDrawColor(0x00123456);
    SetDrawFont(FONTSPEC{kSegTestFont, 12, 0});
    const EPEN pen = context->pen;
    const float horizontal = GlobalGState.GetHorizontalScale();
    const float vertical = GlobalGState.GetVerticalScale();
    const float uniform = GlobalGState.GetScale();
    const float fontScaling = GlobalGState.GetFontScaling();
    // Neither 100 nor equal to each other, so horizontal and vertical scales left behind or
    // swapped would show.
    const float scales[2] = {80.0f, 60.0f};
    for (int16_t type : {2, 3, 4, 5, 11, 14, 17, 18, 22, 25, 27, 28, 29, 38, 39}) {
        STVLIST<EPOINT> handles;
        SMARTSHAPE shape = SegTestShape(type);
        // Passes a bend amount of 3 where the Draw helper would pass -1, so that a curved bend
        // draws its label as well.
        shape.DrawSegment(1, 0, SegTestSegment(10, 100, 210, 100, 20), kSegmentWhole, scales, 1, 3, false, true,
                          handles, nullptr);
        EXPECT_TRUE(context->pen == pen) << type;
        // A curved bend's label leaves the font state reset instead.
        if (type != kSmartShapeBendCurved) {
            FONTSPEC font{};
            font.SaveCurrent();
            EXPECT_TRUE(font == (FONTSPEC{kSegTestFont, 12, 0})) << type;
        } else {
            // Sets the size 12 font again so that the next type starts from the state the checks
            // expect.
            SetDrawFont(FONTSPEC{kSegTestFont, 12, 0});
        }
        COLORREF colour = 0;
        GetDrawColor(&colour);
        EXPECT_EQ(colour, COLORREF(0x00123456)) << type;
        EXPECT_FLOAT_EQ(GlobalGState.GetHorizontalScale(), horizontal) << type;
        EXPECT_FLOAT_EQ(GlobalGState.GetVerticalScale(), vertical) << type;
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), uniform) << type;
        EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), fontScaling) << type;
    }
}

// Text started at x 0 ends at its own width, so the returned x times 64 is the expected value; an
// end at 20.25 gives 1296. An empty length or a null text measures 0.
TEST_F(SegmentDrawingSurface, MeasuredTextWidthIsInSixtyFourthsRoundedHalfAway)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    SetDrawFont(FONTSPEC{kSegTestFont, 24, 0});
    const float after = context->DrawString("1/2", 3, 0.0f, 0.0f, true);
    EXPECT_EQ(MeasureTextWidth64(*context, "1/2", 3), int32_t(std::lround(double(after) * 64.0)));
    EXPECT_EQ(MeasureTextWidth64(*context, "1/2", 0), 0);
    EXPECT_EQ(MeasureTextWidth64(*context, nullptr, 3), 0);
    FONTSPEC{0, 0, 0}.RestoreCurrent();
}

namespace smart_shape_segment_drawing_test {

// A score with an entry that carries a verse syllable, drawn on the screen.
class SegmentHyphenDocument : public SmartShapeDocument {
protected:
    // The base class sets up the document first, because the entry, the lyric assignment and the
    // text are all stored in it. This fixture is separate from SegmentDrawingSurface and leaves
    // the default fonts as they are.
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        surface = std::make_unique<ScreenSurface>(400, 300, kSegTestFont);
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 290));
        GlobalGState.SetOutputKind(kOutputScreen);
        GlobalGState.measureOnly = 0;
        entry = StoreSmartShapeEntry({1});
        ASSERT_GT(entry, 0);
        LyricAssign verse;
        // Points the entry at syllable 2 of verse text 4. The shape must name the same text number
        // to find it.
        verse.rawTextNum = 4;
        verse.syll = 2;
        ASSERT_EQ(SaveLyricAssign(verse, kLyricAssignVerseTag, entry, kLyricAssignAppend, false), 0);
        // The size command stands before "two", the second syllable, so a hyphen that follows it
        // should come out at size 14.
        ASSERT_TRUE(SaveText(2001, 4, "one ^font(Font41)^size(14)two-three"));
        // Drops raw text cached earlier, which could otherwise be used in place of the text just
        // saved. TearDown does the same so that this verse does not reach later tests.
        ResetRawTextCache();
        recorded = std::make_unique<RecordedDrawing>();
    }
    void TearDown() override
    {
        recorded.reset();
        ResetRawTextCache();
        surface->EndOutput();
        surface.reset();
        // Last, since the base class takes down the document that the rest was built on.
        SmartShapeDocument::TearDown();
    }
    // Replaces the start point with the stored entry, because the syllable is looked up there by
    // lyric number and tag. The end keeps the values from SegTestShape.
    SMARTSHAPE Hyphen(int16_t lyricNum) const
    {
        SMARTSHAPE shape = SegTestShape(kSmartShapeLyricHyphen);
        shape.startTermSeg.endPt = SsEndPt{1, 1, entry};
        shape.startLyricNum = lyricNum;
        shape.startLyricTag = kLyricAssignVerseTag;
        return shape;
    }
    std::vector<const DLDATA_DRAWSTRING*> Hyphens() const
    {
        std::vector<const DLDATA_DRAWSTRING*> found;
        for (int32_t i = 0; i < recorded->list.GetRecordCount(); ++i)
            if (recorded->list.GetRecord(i)->type == kDLDrawString)
                found.push_back(static_cast<const DLDATA_DRAWSTRING*>(recorded->list.GetRecord(i)));
        return found;
    }

    int32_t entry = 0;
    std::unique_ptr<ScreenSurface> surface;
    std::unique_ptr<RecordedDrawing> recorded;
};

}  // namespace smart_shape_segment_drawing_test

TEST_F(SegmentHyphenDocument, HyphensTakeTheStyleOfTheStartSyllable)
{
    const float scales[2] = {100.0f, 100.0f};
    STVLIST<EPOINT> handles;
    handles.Add(EPOINT{4, 4});
    Hyphen(4).DrawSegment(1, 0, SegTestSegment(100, 50, 400, 50), kSegmentWhole, scales, 1, -1, false, true, handles,
                          nullptr);
    std::vector<const DLDATA_DRAWSTRING*> hyphens = Hyphens();
    // Without at least one hyphen the loop below would check nothing.
    ASSERT_FALSE(hyphens.empty());
    for (const DLDATA_DRAWSTRING* h : hyphens) {
        // The string is built from the recorded length and does not count on a terminating zero.
        EXPECT_EQ(std::string(h->text.GetItems(), size_t(h->length)), "-");
        EXPECT_EQ(h->fontKey.size, 14);
        EXPECT_FLOAT_EQ(h->y, 50.0f);
        // Hyphens start within the segment, from 100 up to but not including 400.
        EXPECT_GE(h->x, 100.0f);
        EXPECT_LT(h->x, 400.0f);
    }
    EXPECT_EQ(handles.GetCount(), 1) << "hyphens report no handles";

    // Another verse has no syllable here: the default style.
    recorded->Restart();
    // The entry has an assignment for text 4 only, so no syllable is found for 5 and size 14 must
    // not appear.
    Hyphen(5).DrawSegment(1, 0, SegTestSegment(100, 50, 400, 50), kSegmentWhole, scales, 1, -1, false, true, handles,
                          nullptr);
    for (const DLDATA_DRAWSTRING* h : Hyphens())
        EXPECT_NE(h->fontKey.size, 14);

    // Measuring draws no hyphens.
    recorded->Restart();
    Hyphen(4).DrawSegment(1, 0, SegTestSegment(100, 50, 400, 50), kSegmentWhole, scales, 1, -1, false, false,
                          handles, nullptr);
    EXPECT_TRUE(Hyphens().empty());
}
