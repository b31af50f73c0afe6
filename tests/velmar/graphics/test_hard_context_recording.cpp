/*
 * Checks that drawing through a hard context leaves the right records in a display list and the
 * right calls on the device, and that measuring, shapes without extent and refused icons leave no
 * record. The fixture starts recording on its own list; no test hands that list to a context, so
 * the two meet through shared state. Tests compare two logs: the records, cast to the type that
 * fits their kind, and the call strings that Take returns and clears. The measuring flag and the
 * curve resolution are shared too, so the fixture sets them before and after each of its tests.
 * Tests without the fixture cover helper functions that need no recording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fake_hard_context.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/graphics/blend_colors.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace hard_context_recording_test {

namespace {

class HardContextRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalGState.measureOnly = 0;
        SetCurveResolution(kDefaultCurveResolution);
        list.StartRecording(100.0f);
    }
    void TearDown() override
    {
        // One test has already stopped the list by the time this runs, so stopping twice has to be
        // harmless. The globals are put back here because a test may leave measureOnly set or the
        // curve resolution changed.
        list.StopRecording();
        GlobalGState.measureOnly = 0;
        SetCurveResolution(kDefaultCurveResolution);
    }
    // Returns the common base of the records. Callers check the record count first and then cast
    // to the type of the primitive they drew.
    const DLDATA* Record(int32_t index) const { return list.GetRecord(index); }

    FakeHardContext device;
    DISPLIST list;
};

// A context whose vertical lines are its own.
class OwnVerticalLines : public FakeHardContext {
public:
    void DoVerticalLine(float x, float y1, float y2, int32_t endMode) override
    {
        ++ownLines;
        FakeHardContext::DoVerticalLine(x, y1, y2, endMode);
    }
    int ownLines = 0;
};

// Fills the four control points in order; out[0] and out[3] are the ends of the curve.
void Curve(DPOINT out[4], double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    out[0] = {x0, y0};
    out[1] = {x1, y1};
    out[2] = {x2, y2};
    out[3] = {x3, y3};
}

}  // namespace

TEST_F(HardContextRecording, FlatteningFollowsTheCurveResolution)
{
    struct Case {
        int16_t resolution;
        double spread;  // 0: all four points at the origin
        int32_t expected;
    };
    // The curve parameter runs from 0 to 128 in whole steps of 128 / resolution. Resolution 3
    // gives a step of 42 and samples at 0, 42, 84 and 126; as that misses 128, the end point is
    // added, which makes 5.
    const Case cases[] = {
        {16, 0.0, 1},     // one point for a curve that goes nowhere
        {16, 100.0, 17},  // step 8: 17 samples, the last exactly P3
        {3, 100.0, 5},    // step 42: samples to 126, then P3
        {128, 100.0, 129},
    };
    for (const Case& c : cases) {
        SetCurveResolution(c.resolution);
        DPOINT curve[4];
        Curve(curve, 0, 0, c.spread, c.spread, 2 * c.spread, -c.spread, 3 * c.spread, 0.5 * c.spread);
        STVLIST<DPOINT> points;
        points.Add(DPOINT{-1.0, -1.0});  // appending keeps what is there
        EXPECT_EQ(device.DoFlattenBezier(FBezier(curve[0], curve[1], curve[2], curve[3]), points), c.expected) << c.resolution;
        // The returned count leaves out the point that was already in the list, so the total is
        // one more and index c.expected is the last point.
        ASSERT_EQ(points.GetCount(), c.expected + 1);
        const DPOINT& last = points.GetItems()[c.expected];
        // Compared exactly, because neighbouring curves only join if the end point is P3 itself
        // and not a computed value close to it.
        EXPECT_EQ(last.x, curve[3].x);
        EXPECT_EQ(last.y, curve[3].y);
        EXPECT_EQ(points.GetItems()[1].x, curve[0].x);
    }
    EXPECT_EQ(list.GetRecordCount(), 0);  // flattening draws nothing
}

TEST_F(HardContextRecording, MeasuringFlattensNothingButGrowsTheBounds)
{
    GlobalGState.measureOnly = 1;
    DPOINT curve[4];
    Curve(curve, 0, 0, 10, 40, 20, -5, 30, 0);
    STVLIST<DPOINT> points;
    DrawBounds frame;
    // The bounds have to be open while the curve is flattened, and ended before they are read.
    frame.Begin(0);
    EXPECT_EQ(device.DoFlattenBezier(FBezier(curve[0], curve[1], curve[2], curve[3]), points), 0);
    EndDrawBounds(frame, false);
    EXPECT_EQ(points.GetCount(), 0);
    FRECT bounds;
    frame.GetFloatRect(bounds);
    EXPECT_FLOAT_EQ(bounds.left, 0.0f);
    EXPECT_FLOAT_EQ(bounds.right, 30.0f);
    // The bounds take in the control points, not just the curve: the top is 40, from the second
    // control point, although the curve itself stays below 17.
    EXPECT_FLOAT_EQ(bounds.top, 40.0f);
    EXPECT_FLOAT_EQ(bounds.bottom, -5.0f);
}

TEST_F(HardContextRecording, EllipsePolygonRecordsTheFillBeforeTheOutline)
{
    // A centre at the origin, width 4 and height 2 give half extents of 2 and 1. Four corners lie
    // 90 degrees apart, starting at the top and going to the left first.
    device.EllipsePolygon(0.0f, 0.0f, 4.0f, 2.0f, 4, 1.0f, true, 50);
    ASSERT_EQ(list.GetRecordCount(), 2);
    const auto* filled = static_cast<const DLDATA_POLYGON*>(Record(0));
    const auto* outline = static_cast<const DLDATA_POLYGON*>(Record(1));
    ASSERT_EQ(filled->type, kDLPolygon);
    ASSERT_EQ(outline->type, kDLPolygon);
    EXPECT_TRUE(filled->IsFilled());
    EXPECT_EQ(filled->shade, 50);
    EXPECT_FALSE(outline->IsFilled());
    // An outline carries shade -1, not the 50 that was passed for the fill.
    EXPECT_EQ(outline->shade, -1);
    // Both carry the given width in a pen that follows the uniform scale.
    EXPECT_EQ(outline->pen.mode, uint32_t(kPenScalesWithUniform));
    EXPECT_FLOAT_EQ(outline->pen.width, 1.0f);
    const DPOINT expected[] = {{0, 1}, {-2, 0}, {0, -1}, {2, 0}};
    ASSERT_EQ(filled->points.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // The corners are compared with a tolerance, since sines and cosines of quarter turns
        // don't come out as exact zeros.
        EXPECT_NEAR(filled->points.GetItems()[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(filled->points.GetItems()[i].y, expected[i].y, 1e-12) << i;
    }
    // The pen in force before is the pen in force after.
    EPEN before;
    // EllipsePolygon puts its own pen in force while it draws. The width of 3 differs from the
    // earlier call, so a pen left behind would show in the comparison.
    before.SaveCurrent();
    device.EllipsePolygon(0.0f, 0.0f, 4.0f, 2.0f, 4, 3.0f, false, 0);
    EPEN after;
    after.SaveCurrent();
    EXPECT_EQ(after, before);
}

TEST_F(HardContextRecording, ShapesWithoutExtentRecordAndDrawNothing)
{
    device.DoEllipse(5.0f, 5.0f, 0.0f, 3.0f, 1.0f, false, 0);
    device.DoEllipse(5.0f, 5.0f, 3.0f, 0.0f, 1.0f, false, 0);
    // All four edges are equal, so width and height are 0 even though the coordinates are not.
    device.DoRectangle(FRECT{1e-8f, 1e-8f, 1e-8f, 1e-8f}, 1.0f, true, 0);
    device.EllipsePolygon(0.0f, 0.0f, 0.0f, 2.0f, 4, 1.0f, true, 0);
    // Here the extent is fine but the number of corners is 0, which must also draw nothing.
    device.EllipsePolygon(0.0f, 0.0f, 4.0f, 2.0f, 0, 1.0f, true, 0);
    EXPECT_EQ(list.GetRecordCount(), 0);
    EXPECT_TRUE(device.Take().empty());

    device.DoRectangle(FRECT{0.0f, 10.0f, 20.0f, 0.0f}, 2.0f, true, 0);
    ASSERT_EQ(list.GetRecordCount(), 1);
    const auto* rect = static_cast<const DLDATA_RECTANGLE*>(Record(0));
    EXPECT_FLOAT_EQ(rect->pen.width, 2.0f);  // the given pen width, in VVPU
    EXPECT_EQ(device.Take(), std::vector<std::string>{"Rectangle 0.00 10.00 20.00 0.00 fill 1"});
}

TEST_F(HardContextRecording, IconIsRecordedOnlyWhenTheDeviceDrewIt)
{
    // The record depends on the answer of the device, so the device has to be asked before
    // anything is added to the list.
    device.iconAnswer = false;
    EXPECT_FALSE(device.DrawIcon(1, 2, 300));
    EXPECT_EQ(list.GetRecordCount(), 0);
    device.iconAnswer = true;
    EXPECT_TRUE(device.DrawIcon(1, 2, 300));
    ASSERT_EQ(list.GetRecordCount(), 1);
    EXPECT_EQ(static_cast<const DLDATA_ICON*>(Record(0))->iconId, 300);
}

TEST_F(HardContextRecording, UnicodeTextIsRecordedAsUtf8)
{
    // The middle character needs two bytes in UTF-8, so three characters become a record of length
    // 4.
    const WCHAR text[] = {u'K', u'\u00E9', u'y'};
    float width = -1.0f;
    const float end =
        device.DoDrawStringW(text, 3, 10.0f, 20.0f, 0, false, 1, &width, 0.0f, 0.0f, false, 0.0f, nullptr, false);
    ASSERT_EQ(list.GetRecordCount(), 1);
    const auto* record = static_cast<const DLDATA_DRAWSTRING*>(Record(0));
    // The call asks for encoding 1, but the record and the device call both carry 2, the mode that
    // goes with the converted bytes.
    EXPECT_EQ(record->encoding, 2);
    EXPECT_EQ(record->length, 4);
    EXPECT_EQ(std::string(record->text.GetItems(), 4), "K\xC3\xA9y");
    EXPECT_FLOAT_EQ(width, 40.0f);
    // The return value is where the text ends: start 10 plus width 40.
    EXPECT_FLOAT_EQ(end, 50.0f);
    EXPECT_EQ(device.Take(), std::vector<std::string>{"String 'K\xC3\xA9y' encoding 2"});

    // Other modes take the low byte of each character.
    device.DoDrawStringW(text, 3, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false);
    const auto* bytes = static_cast<const DLDATA_DRAWSTRING*>(Record(1));
    EXPECT_EQ(bytes->encoding, 0);
    // In this mode U+00E9 becomes the single byte E9, and the record has three bytes. The length
    // is given explicitly so that the comparison doesn't rely on a terminator.
    EXPECT_EQ(std::string(bytes->text.GetItems(), 3), "K\xE9y");
}

TEST_F(HardContextRecording, TextBeforeTheHitPointAnswersNoHit)
{
    const WCHAR text[] = {u'A', u'B'};
    // Starts at a value that is no valid answer here, so the test sees that -1 is really written;
    // width starts at -1 for the same reason.
    int32_t hit = 7;
    float width = -1.0f;
    // The hit position 10 lies left of the text, which starts at 50. The call returns the start,
    // sets the width to 0 and doesn't reach the device.
    EXPECT_FLOAT_EQ(device.DoDrawStringW(text, 2, 50.0f, 0.0f, 0, true, 0, &width, 0, 0, true, 10.0f, &hit, false),
                    50.0f);
    EXPECT_EQ(hit, -1);
    EXPECT_FLOAT_EQ(width, 0.0f);
    EXPECT_TRUE(device.Take().empty());
    EXPECT_FLOAT_EQ(device.DoDrawStringW(text, 0, 5.0f, 0.0f, 0, false, 0, &width, 0, 0, false, 0, nullptr, false),
                    5.0f);
    EXPECT_EQ(list.GetRecordCount(), 0);  // measured text is not recorded either
}

TEST(DoubleByteHitIndex, ByteIndexBecomesTheCharacterItFallsOn)
{
    const WCHAR text[] = {u'A', WCHAR(0x8B4E), u'B'};  // bytes A, lo, hi, B
    struct Case {
        int32_t byteIndex;
        int32_t expected;
    };
    // Index 2 falls on the second byte of the wide character and answers 2, the character after
    // it, just as index 3 does. Indexes at or past the four bytes answer 3, the number of
    // characters.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {9, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(DoubleByteIndexToCharIndex(text, 3, c.byteIndex, 4), c.expected) << c.byteIndex;
}

TEST_F(HardContextRecording, ShadesMoveTheCurrentColourTowardsTheWindow)
{
    // The expected colours below hold only for a white window, so the test stops here under any
    // other theme.
    ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    device.current = RGB(0, 0, 0);
    struct Case {
        int16_t shade;
        COLORREF expected;
    };
    // The shade is a percentage limited to 0 to 100. At 50, half of 255 is 127.5 and is cut to
    // 127. The last row is -1 as a signed value and leaves the colour as it is.
    const Case cases[] = {
        {-5, RGB(0, 0, 0)}, {0, RGB(0, 0, 0)}, {50, RGB(127, 127, 127)}, {100, RGB(255, 255, 255)},
        {250, RGB(255, 255, 255)}, {int16_t(0xFFFF), RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(device.GetShadedSysColor(c.shade), c.expected) << c.shade;
    // The channel rule, with a window colour of another theme.
    EXPECT_EQ(BlendColors(RGB(200, 0, 0), RGB(100, 100, 100), 33), RGB(167, 33, 33));
}

TEST_F(HardContextRecording, ClipRestoreRecordsOnceWhateverTheDevice)
{
    device.ClipRestore();
    ASSERT_EQ(list.GetRecordCount(), 1);
    EXPECT_EQ(Record(0)->type, kDLClipRestore);
    EXPECT_EQ(device.Take(), std::vector<std::string>{"ClipRestore"});
}

TEST_F(HardContextRecording, StemsFollowTheContextsVerticalLines)
{
    // This is a second context beside the fixture's device, yet its line lands in the same list.
    OwnVerticalLines own;
    own.DoStem(3.0f, 0.0f, 30.0f, 2);
    EXPECT_EQ(own.ownLines, 1);
    // The override passes the line on to the base class, and still only one record may result.
    ASSERT_EQ(list.GetRecordCount(), 1);
    const auto* line = static_cast<const DLDATA_LINE*>(Record(0));
    EXPECT_EQ(line->endMode, 2);
    EXPECT_EQ(line->lineFlag, 1);
    EXPECT_FLOAT_EQ(line->x2, 3.0f);
    EXPECT_EQ(own.Take(), std::vector<std::string>{"Line 3.00 0.00 3.00 30.00 mode 2 at 100%"});
}

TEST_F(HardContextRecording, EveryPrimitiveLandsInTheList)
{
    STVLIST<DPOINT> points;
    points.Add(DPOINT{0, 0});
    points.Add(DPOINT{1, 1});
    device.DoLine(0, 0, 1, 1);
    device.DoPolyline(points);
    device.DoPolygon(points, true, 10, false, true);
    device.DoEllipse(1, 1, 2, 2, 1, false, 0);
    device.DoRectangle(FRECT{0, 1, 1, 0}, 1, false, 0);
    device.DoBeam(0, 10, 20, 12, 3, 1, 2, 3);
    device.DrawChar(65, 1, 2, false, 0, 0.0f);
    device.DrawChar(66, 1, 2, true, 0, 0.0f);  // measured: not recorded
    device.DrawCharAtPoint(67, DPOINT{1, 2}, 0, false);
    device.DoDrawString("ab", 2, 0, 0, 0, false, 0, nullptr, 0, 0, false, 0, nullptr, false, false);
    device.SetColor(RGB(1, 2, 3));
    device.DrawPaper(RECT{0, 0, 10, 10}, ERECT(0, 10, 10, 0));
    device.DrawIcon(1, 1, 5);
    // Thirteen calls give twelve records: the measured character is missing, and DrawCharAtPoint
    // is stored as an ordinary character, at index 7.
    const std::vector<int32_t> expected = {kDLLine,     kDLPolyline, kDLPolygon,  kDLEllipse,   kDLRectangle,
                                           kDLBeam,     kDLDrawChar, kDLDrawChar, kDLDrawString, kDLColor,
                                           kDLDrawPaper, kDLIcon};
    std::vector<int32_t> types;
    for (int32_t i = 0; i < list.GetRecordCount(); ++i)
        types.push_back(Record(i)->type);
    EXPECT_EQ(types, expected);
    const auto* atPoint = static_cast<const DLDATA_DRAWCHAR*>(Record(7));
    EXPECT_EQ(atPoint->alignMode, 1);
    EXPECT_EQ(atPoint->character, 67);

    // Replay draws the recorded primitives again, paper only when asked.
    list.StopRecording();
    // Throws away the calls made while recording; otherwise the searches below would find those
    // and prove nothing about the replay.
    device.Take();
    SetDisplayListReplayContext(&device);
    list.PlayDisplayList(100.0f, kPlayAll, false, 0, true);
    // The replay context is a shared pointer to a member of the fixture, so it is cleared before
    // that member is destroyed.
    SetDisplayListReplayContext(nullptr);
    const std::vector<std::string> calls = device.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Paper 0 0 10 10"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Polygon 2 points fill 1 shade 10 winding 0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Polyline 2 points grow 0"), calls.end());
}

TEST(CustomColourTable, CopiesAtMostSixteen)
{
    COLORREF twenty[20];
    for (int i = 0; i < 20; ++i)
        twenty[i] = COLORREF(i + 1);
    // The table belongs to no object here and outlives the call. Of the twenty colours the first
    // sixteen are taken, and the return value is the number copied.
    EXPECT_EQ(SetCustomColorTable(twenty, 20), 16);
    COLORREF four[4] = {};
    EXPECT_EQ(GetCustomColorTable(four, 4), 4);
    // Entries were filled with i + 1, so the fourth one holds 4.
    EXPECT_EQ(four[3], 4u);
    EXPECT_EQ(SetCustomColorTable(nullptr, 3), 0);
}

TEST(CopyBitmap, CopiesSizeAndPixels)
{
    EXPECT_EQ(CopyBitmap(nullptr), nullptr);
    // Pixels of a 32-bit bitmap hold red in the high colour byte, whereas a COLORREF holds it in
    // the low one. 0x00FF0000 is therefore read back as RGB(255, 0, 0).
    const uint32_t pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    HBITMAP source = CreateBitmap(2, 2, 1, 32, pixels);
    ASSERT_NE(source, nullptr);
    HBITMAP copy = CopyBitmap(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    BITMAP a{};
    BITMAP b{};
    GetObjectA(source, sizeof a, &a);
    GetObjectA(copy, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 2);
    EXPECT_EQ(b.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    // GDI doesn't delete a bitmap while it is selected into a device context, so the old one goes
    // back in first. Copy and source are separate objects, and each needs its own DeleteObject.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(copy);
    DeleteObject(source);
}

}  // namespace hard_context_recording_test
