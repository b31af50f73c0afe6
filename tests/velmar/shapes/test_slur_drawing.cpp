// Slur curves and default control points: the span table's inset and height
// for a chord, the fixed defaults of the other types, the tool lookups on
// shape types, and the drawing of a slur dashed or as an outline.
#include <gtest/gtest.h>

#include "velmar/options/slur_options.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/smart_shape_feedback_hooks.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/slur_drawing.h"
#include "velmar/shapes/smart_shape_context.h"

namespace slur_drawing_test {

// Checks how a slur gets its default control points and how its curve is drawn. Tables of cases
// drive the control point functions and the lookups that turn a shape type into a tool id or
// flags. The drawing tests record into a display list and count its records by kind, so they judge
// what was drawn without looking at pixels. The options and the span table are globals, so each
// fixture resets those it relies on.
ShapeTypeOption SlurDrawingOption(int32_t type)
{
    ShapeTypeOption option;
    option.hasType = 1;
    option.shapeType = type;
    return option;
}

// One test overwrites a row of the global span table, so the table is restored after each test as
// well as before.
class SlurSpanDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSlurShapeBySpanTable();
        ResetSmartShapeDrawOptions();
    }
    void TearDown() override { ResetSlurShapeBySpanTable(); }
};

}  // namespace slur_drawing_test

using namespace slur_drawing_test;

TEST_F(SlurSpanDefaults, InsetAndHeightFollowTheSpanTable)
{
    // Spans 20 and 36 give the same result, so the values stop changing at the short end. Between
    // rows they are interpolated: 576 is halfway from 288 to 864, so its inset is halfway from 512
    // to 410, which is 461, and its height halfway from 60 to 72, which is 66. Direction -1 flips
    // the height but not the inset.
    const struct {
        int32_t span;
        int32_t direction;
        int16_t inset;
        int16_t height;
    } cases[] = {
        {20, 1, 614, 16},   {36, 1, 614, 16},    {36, -1, 614, -16}, {288, 1, 512, 60},
        {576, 1, 461, 66},  {576, -1, 461, -66}, {2000, 1, 248, 104},
    };
    for (const auto& c : cases) {
        const SSDRAWCONTEXT_SLUR context(c.direction, 0, 1);
        SsCtlPtAdj out;
        ASSERT_TRUE(SlurControlsFromSpan(context, EPOINT{100, 50}, EPOINT{100 + c.span, 50}, &out)) << c.span;
        EXPECT_EQ(out.x1offset, c.inset) << c.span;
        EXPECT_EQ(out.x2offset, -c.inset) << c.span;
        EXPECT_EQ(out.y1offset, c.height) << c.span;
        EXPECT_EQ(out.y2offset, c.height) << c.span;
        const uint16_t side = c.direction == 1 ? kSsConnectAbove : kSsConnectBelow;
        EXPECT_EQ(out.flag, uint16_t(kSmartShapeAdjUserSet | side)) << c.span;
    }
}

TEST_F(SlurSpanDefaults, SpanIsTheSlantedDistanceBetweenTheEnds)
{
    // 345 and 460 are 3 and 4 times 115, so the distance is 5 times 115. The horizontal part
    // alone, 345, would give a larger inset than the level chord has.
    const SSDRAWCONTEXT_SLUR context(1, 0, 1);
    SsCtlPtAdj slanted;
    SsCtlPtAdj level;
    ASSERT_TRUE(SlurControlsFromSpan(context, EPOINT{0, 0}, EPOINT{345, 460}, &slanted));  // 575.0
    ASSERT_TRUE(SlurControlsFromSpan(context, EPOINT{0, 0}, EPOINT{575, 0}, &level));
    EXPECT_EQ(slanted, level);
}

TEST_F(SlurSpanDefaults, RowsOfEqualSpanDivideByOne)
{
    // The last row now has the same span, 864, as the row before it, so the width between them is
    // 0 and can't serve as a divisor.
    SlurShapeBySpanTable[3] = SlurSpanRow{864, 400, 80};
    const SSDRAWCONTEXT_SLUR context(1, 0, 1);
    SsCtlPtAdj out;
    // Beyond the last rows, whose spans are equal: 36 steps of width 1.
    ASSERT_TRUE(SlurControlsFromSpan(context, EPOINT{0, 0}, EPOINT{900, 0}, &out));
    // 900 - 864 = 36 steps: the height climbs from 72 to 360 and the inset falls from 410 to 50.
    // Past the last row the values run on along the final slope, unlike at the short end.
    EXPECT_EQ(out.y1offset, 72 + 8 * 36);
    EXPECT_EQ(out.x1offset, 410 - 10 * 36);
}

TEST_F(SlurSpanDefaults, OnlyASlurContextHasSpanControls)
{
    const SSDRAWCONTEXT_GLISSANDO context;
    // Distinct start values show that a refused call leaves the output untouched, whereas
    // DefaultShapeControls writes zeros when it answers false.
    SsCtlPtAdj out{1, 2, 3, 4, 5};
    EXPECT_FALSE(SlurControlsFromSpan(context, EPOINT{0, 0}, EPOINT{100, 0}, &out));
    EXPECT_EQ(out, (SsCtlPtAdj{1, 2, 3, 4, 5}));
}

TEST_F(SlurSpanDefaults, FixedDefaultsPerShapeType)
{
    // Direction 0 on the automatic dashed slur gives the same heights as -1 on a slur down. For
    // the curved bend the last value has the opposite sign to the bend: -2 gives 1024 and 2 gives
    // -1024.
    const struct {
        bool hasType;
        int32_t type;
        int32_t direction;
        int16_t bend;
        bool answer;
        int32_t x1, y1, x2, y2;
    } cases[] = {
        {false, 0, 1, 0, false, 0, 0, 0, 0},
        {true, kSmartShapeCrescendo, 0, 0, true, 0, 36, 0, 0},
        {true, kSmartShapeDecrescendo, 0, 0, true, 0, 36, 0, 0},
        {true, kSmartShapeBendAngled, 1, 0, true, 0, 36, 0, 0},
        {true, kSmartShapeBendAngled, -1, 0, true, 0, -36, 0, 0},
        {true, kSmartShapeBendCurved, 1, -2, true, 2048, 0, 0, 1024},
        {true, kSmartShapeBendCurved, 1, 2, true, 2048, 0, 0, -1024},
        {true, kSmartShapeSlurUp, 1, 0, true, 410, 72, -410, 72},
        {true, kSmartShapeSlurDown, -1, 0, true, 410, -72, -410, -72},
        {true, kSmartShapeDashedSlurAuto, 0, 0, true, 410, -72, -410, -72},
        {true, kSmartShapeTrill, 1, 0, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ShapeTypeOption option = SlurDrawingOption(c.type);
        option.hasType = c.hasType ? 1 : 0;
        // Starting from 9 proves that all four outputs are written, even where zero is expected.
        int32_t v[4] = {9, 9, 9, 9};
        EXPECT_EQ(DefaultShapeControls(option, c.direction, c.bend, &v[0], &v[1], &v[2], &v[3]), c.answer) << c.type;
        EXPECT_EQ(v[0], c.x1) << c.type;
        EXPECT_EQ(v[1], c.y1) << c.type;
        EXPECT_EQ(v[2], c.x2) << c.type;
        EXPECT_EQ(v[3], c.y2) << c.type;
    }
}

TEST(SlurTypeLookups, ToolIdsByShapeType)
{
    // Types can share a tool, as 0, 1 and 15 do, so a tool id doesn't lead back to a single type.
    const struct {
        int32_t type;
        int32_t tool;
    } cases[] = {
        {0, 33200},  {1, 33200},  {15, 33200}, {8, 33201},  {16, 33201}, {2, 33202},  {3, 33203},
        {14, 33204}, {17, 33205}, {5, 33206},  {21, 33207}, {18, 33208}, {23, 33209}, {12, 33210},
        {7, 33211},  {11, 33212}, {10, 33213}, {25, 33214}, {28, 33215}, {27, 33216}, {26, 33217},
        {29, 33218}, {38, 33015}, {39, 33015}, {24, 0},     {30, 0},     {37, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolIdForShapeType(SlurDrawingOption(c.type)), c.tool) << c.type;
    ShapeTypeOption none;
    EXPECT_EQ(ToolIdForShapeType(none), 0);
}

TEST(SlurTypeLookups, AttachmentModesOfferedPerType)
{
    // Type 0 appears with and without hasType and expects different flags, so the type number
    // counts only once hasType is set.
    const struct {
        bool hasType;
        int32_t type;
        uint8_t a, b, c;
    } cases[] = {
        {false, 0, 1, 0, 0}, {true, 2, 1, 0, 0},  {true, 3, 1, 0, 0},  {true, 25, 1, 0, 1}, {true, 28, 1, 0, 1},
        {true, 26, 0, 0, 1}, {true, 0, 1, 1, 0},  {true, 16, 1, 1, 0}, {true, 27, 1, 1, 0}, {true, 14, 1, 0, 0},
    };
    for (const auto& c : cases) {
        ShapeTypeOption option = SlurDrawingOption(c.type);
        option.hasType = c.hasType ? 1 : 0;
        uint8_t a = 9, b = 9, cc = 9;
        GetShapeTypeTraits(option, &a, &b, &cc);
        EXPECT_EQ(a, c.a) << c.type;
        EXPECT_EQ(b, c.b) << c.type;
        EXPECT_EQ(cc, c.c) << c.type;
    }
    EXPECT_TRUE(IsSlurTypeOption(SlurDrawingOption(9)));
    EXPECT_FALSE(IsSlurTypeOption(SlurDrawingOption(27)));
    ShapeTypeOption none;
    EXPECT_FALSE(IsSlurTypeOption(none));
}

namespace slur_drawing_test {

// Records what the slur drawing hands the screen context.
class SlurCurveRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSmartShapeDrawOptions();
        ResetSlurOptions();
        GlobalGState.SetOutputKind(kOutputScreen);
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        GlobalGState.measureOnly = 0;
        list.StartRecording(100.0f);
    }
    void TearDown() override
    {
        // Recording has to end here, while the list still exists; it is destroyed with the fixture
        // after TearDown.
        list.StopRecording();
        ClearSmartShapeFeedbackHooks();
        ResetSmartShapeDrawOptions();
    }
    // Counts the records of a kind; the last one of it in *last.
    int32_t Count(int32_t type, const DLDATA** last = nullptr) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i) {
            const DLDATA* record = list.GetRecord(i);
            if (record && record->type == type) {
                ++n;
                // Without a match *last keeps the caller's value, so callers start it at null.
                if (last)
                    *last = record;
            }
        }
        return n;
    }
    static SMARTSHAPE Slur(int16_t type)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = kSmartShapeTypeValid | kSmartShapeNotMeasureAttached;
        shape.startTermSeg.endPt = SsEndPt{3, 1, 10};
        return shape;
    }

    DISPLIST list;
    const FBezier curve{DPOINT{0, 0}, DPOINT{100, 50}, DPOINT{300, 50}, DPOINT{400, 0}};
    const float scales[2] = {100.0f, 100.0f};
};

// The hook is a free function, so what it receives reaches the test through these variables. Only
// the call count accumulates and needs resetting; the others are overwritten by each call.
int g_slurHookCalls = 0;
int16_t g_slurHookStaff = 0;
int16_t g_slurHookSystem = 0;
int32_t g_slurHookKey = 0;
size_t g_slurHookHandles = 0;
void SlurDrawingHook(uint16_t, int16_t staff, int16_t system, int32_t key, const SmartShapeHandleList& handles, void*)
{
    ++g_slurHookCalls;
    g_slurHookStaff = staff;
    g_slurHookSystem = system;
    g_slurHookKey = key;
    g_slurHookHandles = handles.size();
}

}  // namespace slur_drawing_test

TEST_F(SlurCurveRecording, DashedSlurDrawsAPlainCurveWithTheDashSettings)
{
    SmartShapeDashLength = 20;
    SmartShapeDashGap = 7;
    // The pen width comes out as 128 / 64 = 2, while the dash length and gap keep their numbers.
    SmartShapeLineWidth = 128;
    STVLIST<EPOINT> outline;
    Slur(kSmartShapeDashedSlurUp).DrawSlurCurve(1, 0, curve, scales, false, true, outline, nullptr);
    const DLDATA* record = nullptr;
    EXPECT_EQ(Count(kDLSlur), 0);
    ASSERT_EQ(Count(kDLBezier, &record), 1);
    // The cast relies on Count having matched kDLBezier, and the assertion above ends the test if
    // there was no such record.
    const auto* bezier = static_cast<const DLDATA_CURVE*>(record);
    EXPECT_FLOAT_EQ(bezier->pen.dashLength, 20.0f);
    EXPECT_FLOAT_EQ(bezier->pen.dashGap, 7.0f);
    EXPECT_FLOAT_EQ(bezier->pen.width, 2.0f);
}

TEST_F(SlurCurveRecording, SolidSlurDrawsAnOutlineAndFillsTheSelectionOutline)
{
    STVLIST<EPOINT> outline;
    Slur(kSmartShapeSlurUp).DrawSlurCurve(1, 0, curve, scales, false, true, outline, nullptr);
    EXPECT_EQ(Count(kDLSlur), 1);
    EXPECT_EQ(Count(kDLBezier), 0);
    ASSERT_EQ(outline.GetCount(), 6);
    // The outline starts at the middle of the chord, (0 + 400) / 2 = 200, and goes round through
    // the end, the second control, the middle of the controls, the first control and the start.
    const EPOINT expected[6] = {{200, 0}, {400, 0}, {300, 50}, {200, 50}, {100, 50}, {0, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(outline[i].x, expected[i].x) << i;
        EXPECT_EQ(outline[i].y, expected[i].y) << i;
    }
}

TEST_F(SlurCurveRecording, MeasuringDrawsNothingButStillFillsTheOutlineAndCallsTheHook)
{
    g_slurHookCalls = 0;
    SmartShapeFeedbackHooks hooks;
    hooks.slur = SlurDrawingHook;
    ScopedSmartShapeFeedbackHooks scope(hooks);
    STVLIST<EPOINT> outline;
    // The sixth argument switches drawing off, which stops the records but not the outline or the
    // hook. The first two, 4 and 2, come back as the hook's system and key; the staff, 3, comes
    // from the shape's start point.
    Slur(kSmartShapeSlurUp).DrawSlurCurve(4, 2, curve, scales, false, false, outline, nullptr);
    EXPECT_EQ(Count(kDLSlur), 0);
    EXPECT_EQ(Count(kDLBezier), 0);
    EXPECT_EQ(outline.GetCount(), 6);
    EXPECT_EQ(g_slurHookCalls, 1);
    EXPECT_EQ(g_slurHookStaff, 3);
    EXPECT_EQ(g_slurHookSystem, 4);
    EXPECT_EQ(g_slurHookKey, 2);
    EXPECT_EQ(g_slurHookHandles, 6u);
}

TEST_F(SlurCurveRecording, ShowControlsDrawsTheClosedControlPolygon)
{
    STVLIST<EPOINT> outline;
    // The fifth argument, false in the other drawing tests, asks for the control polygon.
    Slur(kSmartShapeSlurUp).DrawSlurCurve(1, 0, curve, scales, true, true, outline, nullptr);
    EXPECT_EQ(Count(kDLPolyline), 1);
}
