/*
 * Records drawing calls made on a fake device into a display list, edits the list by object id,
 * scope or selection, and replays it into the same device, whose logged calls show what was drawn.
 * A scoped marker writes its opening record when built and its end record when destroyed, so the
 * nested blocks in the tests mirror the nested brackets in the list. Tests that replay stop the
 * recording first. The recording list, the replay context, the screen list and the debug sink are
 * global, so the fixture or the test resets each of them before the list goes away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_hard_context.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "win32/winbase.h"

namespace display_list_test {

namespace {

// Everything the debug output receives while a test runs.
std::string g_debugText;
// The sink gets its text in pieces, so they are joined here and searched as one string. Tests
// clear the string just before the step whose output they look at.
void CollectDebugText(const char* text)
{
    g_debugText += text;
}

// A list that records into a fake device, and replays into it.
class DisplayListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_debugText.clear();
        StvSetDebugSink(CollectDebugText);
        SetDisplayListReplayContext(&device);
        GlobalGState.measureOnly = 0;
        list.StartRecording(100.0f);
        // One list at a time can record. If another were still recording, this one would stay idle
        // and the tests would look at an empty list, so the set-up ends here.
        ASSERT_EQ(GetRecordingDisplayList(), &list);
    }
    void TearDown() override
    {
        // Stopping comes first, so that the next test's list can become the recording one.
        list.StopRecording();
        SetDisplayListReplayContext(nullptr);
        SetDisplayListLogging(false);
        StvSetDebugSink(nullptr);
        GlobalGState.measureOnly = 0;
    }

    // A vertical line whose x serves as its label: the tests recognise it by that number in the
    // replayed calls and in the records.
    void Line(float x) { device.DoLine(x, 0.0f, x, 10.0f); }
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> types;
        for (int32_t i = 0; i < list.GetRecordCount(); ++i)
            types.push_back(list.GetRecord(i)->type);
        return types;
    }
    // The object's bracket runs from first to last.
    void ExpectBracket(uint32_t id, int32_t first, int32_t last) const
    {
        ObjInfo info;
        ASSERT_TRUE(list.GetObjectInfo(id, &info)) << id;
        EXPECT_EQ(info.first, first) << id;
        EXPECT_EQ(info.last, last) << id;
    }
    // The x of every line the device drew, in order.
    std::vector<std::string> DrawnLines()
    {
        std::vector<std::string> lines;
        for (const std::string& call : device.Take())
            if (call.rfind("Line", 0) == 0)
                lines.push_back(call.substr(5, 4));
        return lines;
    }

    FakeHardContext device;
    DISPLIST list;
};

// A record whose copy cannot be made.
class UncopyableRecord : public DLDATA {
public:
    // Carries the type of an ordinary line, so that the failing Clone is what sets it apart. A
    // list keeps clones of the records it is given, and here there is none to keep.
    UncopyableRecord() : DLDATA(kDLLine) {}
    DLDATA* Clone() const override { return nullptr; }
    void LogPrint(int32_t) const override {}
};

}  // namespace

TEST_F(DisplayListTest, InstrumentMeasureMarkerKeepsItsCellAndLogsMeasureBeforeInstrument)
{
    uint32_t id = 0;
    {
        // The inner block ends the marker's life, which writes the end record. That is why the
        // list holds two records although nothing was drawn.
        StInstMeasMarker marker(3, 12);
        id = marker.GetObjectId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(marker.GetReference(), 0);
    }
    ASSERT_EQ(list.GetRecordCount(), 2);
    const auto* kept = static_cast<const DLDATA_MARKER_INST_MEAS*>(list.GetRecord(0));
    EXPECT_EQ(kept->type, kDLMarkerInstMeas);
    EXPECT_EQ(kept->inst, 3);
    EXPECT_EQ(kept->measure, 12);
    EXPECT_EQ(kept->objectId, id);
    EXPECT_EQ(list.FindInstMeasMarker(3, 12), 0);

    const DLDATA_COLOR red(RGB(255, 0, 0));
    list.AddRecord(&red, nullptr);
    list.LogDisplayList("cells");
    EXPECT_NE(g_debugText.find("Begin Display List Log: cells\n"), std::string::npos);
    // The log puts the measure first, although the marker takes the instrument first: (3, 12)
    // prints as meas = 12, inst = 3.
    EXPECT_NE(g_debugText.find("DLDATA_MARKER_INST_MEAS: meas = 12, inst = 3\n"), std::string::npos);
    EXPECT_NE(g_debugText.find("DLDATA_COLOR: A = 1.00, R = 1.00, G = 0.00, B = 0.00\n"), std::string::npos);
}

TEST_F(DisplayListTest, MeasureOnlyKeepsNeitherMarkerNorEnd)
{
    GlobalGState.measureOnly = 1;
    {
        // While measuring, a marker that asks for a new id gets 0 and has no record to refer to,
        // hence -1. An id given by the caller, 77 below, is still answered. The end must be left
        // out as well, or the list would hold an end without a start.
        StInstMeasMarker marker(3, 12);
        EXPECT_EQ(marker.GetObjectId(), 0u);
        EXPECT_EQ(marker.GetReference(), -1);
        Line(1.0f);
    }
    {
        StObjectMarker marker(kObjectMarkerClef, 77u);
        EXPECT_EQ(marker.GetObjectId(), 77u);
    }
    EXPECT_EQ(list.GetRecordCount(), 0);
}

TEST_F(DisplayListTest, LogIndentsWhatABracketHolds)
{
    // The depth is global and need not be 0, so the expected texts start from the value found
    // here. It must be the same after the log, or later logs would drift to the right.
    const int32_t depth = GetDisplayListLogDepth();
    {
        StObjectMarker marker(kObjectMarkerClef, 0u);
        Line(1.0f);
    }
    const DLDATA_SETHARDISPS origin(0, 0);
    list.AddRecord(&origin, nullptr);
    STVLIST<DPOINT> points;
    for (double x : {1.0, 2.0, 3.0})
        points.Add(DPOINT{x, 2.0 * x});
    device.DoPolyline(points);
    {
        StObjectMarker marker(kObjectMarkerInstMeas, 0u);
    }
    // Drops whatever was printed up to now, so that the searches below see this one log.
    g_debugText.clear();
    list.LogDisplayList(nullptr);
    EXPECT_EQ(GetDisplayListLogDepth(), depth);
    const std::string tabs(size_t(depth), '\t');
    EXPECT_NE(g_debugText.find("0 - (ID: 1)\t" + tabs + "DLDATA_MARKER_OBJECT:\tCLEF\n"), std::string::npos)
        << g_debugText;
    // Inside the bracket a record gets one tab more than the marker and the end that enclose it.
    EXPECT_NE(g_debugText.find("1 - (ID: 0)\t\t" + tabs + "DLDATA_LINE: 1.00, 0.00 to 1.00, 10.00\n"),
              std::string::npos);
    EXPECT_NE(g_debugText.find("2 - (ID: 0)\t" + tabs + "DLDATA_MARKER_END\n"), std::string::npos);
    EXPECT_NE(g_debugText.find("DLDATA_SETHARDISPS: x = 0.00, y = 0.00\n"), std::string::npos);
    EXPECT_NE(g_debugText.find("DLDATA_POLYLINE: 1.00, 2.00 to 2.00, 4.00 to 3.00, 6.00\n"), std::string::npos);
    // A plain object marker of a kind with a class of its own prints no name.
    EXPECT_NE(g_debugText.find("DLDATA_MARKER_OBJECT:\t" + tabs + "6 - "), std::string::npos) << g_debugText;
}

TEST_F(DisplayListTest, ClonesAreIndependentOfTheirSource)
{
    // Declared outside the blocks because the source dies at the end of each of them. A clone that
    // shared the source's points or text would then point at freed memory. The clone belongs to
    // the caller, who deletes it.
    DLDATA* copy = nullptr;
    {
        DLDATA_POLYGON polygon(25, EPEN{}, true, true);
        polygon.points.Add(DPOINT{1.0, 2.0});
        polygon.points.Add(DPOINT{3.0, 4.0});
        copy = polygon.Clone();
    }
    ASSERT_NE(copy, nullptr);
    const auto* polygon = static_cast<const DLDATA_POLYGON*>(copy);
    ASSERT_EQ(polygon->points.GetCount(), 2);
    EXPECT_EQ(polygon->points.GetItems()[1].y, 4.0);
    EXPECT_TRUE(polygon->IsFilled());
    EXPECT_TRUE(polygon->IsWinding());
    EXPECT_EQ(polygon->shade, 25);
    delete copy;

    {
        DLDATA_DRAWSTRING text;
        text.length = 3;
        text.text.Append(3, "abc");
        text.encoding = 2;
        copy = text.Clone();
    }
    const auto* text = static_cast<const DLDATA_DRAWSTRING*>(copy);
    // The text was appended without a terminator, so it is compared by its length of 3.
    EXPECT_EQ(std::string(text->text.GetItems(), 3), "abc");
    EXPECT_EQ(text->encoding, 2);
    delete copy;
}

TEST_F(DisplayListTest, RecordWhoseCopyFailsIsNotKept)
{
    Line(1.0f);
    const UncopyableRecord record;
    // A failed copy gives -1 in place of an index and adds no empty slot, so the list can still be
    // replayed.
    EXPECT_EQ(list.AddRecord(&record, nullptr), -1);
    EXPECT_EQ(list.GetRecordCount(), 1);
    list.StopRecording();
    EXPECT_TRUE(list.PlayDisplayList(100.0f, kPlayAll, false, 0, false));
}

TEST_F(DisplayListTest, OnlyOneListRecordsAndOnlyWhileRecording)
{
    DISPLIST other;
    // The fixture's list is already recording, so this request is turned down: the other list
    // stays idle and the next line goes to the first one alone.
    other.StartRecording(100.0f);
    EXPECT_EQ(other.GetState(), kDisplayListIdle);
    Line(1.0f);
    EXPECT_EQ(other.GetRecordCount(), 0);
    EXPECT_EQ(list.GetRecordCount(), 1);
    GlobalGState.measureOnly = 1;
    const DLDATA_COLOR colour(0);
    // Measuring stops recording even though a list is ready to take records; below, the same
    // answer of -1 comes when no list is recording.
    EXPECT_EQ(RecordDisplayData(&colour), -1);
    GlobalGState.measureOnly = 0;
    EXPECT_TRUE(list.StopRecording());
    EXPECT_EQ(RecordDisplayData(&colour), -1);
    EXPECT_EQ(list.GetRecordCount(), 1);
}

TEST_F(DisplayListTest, CompactionDropsStateChangesThatAffectNoDrawing)
{
    struct Case {
        const char* name;
        std::vector<int32_t> recorded;  // 0 line, else a state record type
        std::vector<int32_t> kept;
    };
    // A state record goes when another of its kind replaces it before anything is drawn, or when
    // nothing is drawn after it. The displacement stays even at the end, and a clip record counts
    // as a user of the colour before it, so colour, clip, colour, line loses nothing.
    const Case cases[] = {
        {"two scales, first goes", {kDLScaleXY, kDLScaleXY, kDLLine}, {kDLScaleXY, kDLLine}},
        {"trailing scale goes", {kDLLine, kDLScaleXY}, {kDLLine}},
        {"trailing displacement stays", {kDLLine, kDLSetHardDisps}, {kDLLine, kDLSetHardDisps}},
        {"two colours, first goes", {kDLColor, kDLColor, kDLLine}, {kDLColor, kDLLine}},
        {"a clip keeps the colour before it", {kDLColor, kDLClipRestore, kDLColor, kDLLine},
         {kDLColor, kDLClipRestore, kDLColor, kDLLine}},
        {"font scaling after drawing", {kDLFontScaling, kDLLine, kDLFontScaling, kDLLine},
         {kDLFontScaling, kDLLine, kDLFontScaling, kDLLine}},
    };
    for (const Case& c : cases) {
        // One list serves all the cases. It is stopped, emptied and started again so that no
        // record of the case before counts in the next.
        list.StopRecording();
        list.Clear();
        list.StartRecording(100.0f);
        for (int32_t type : c.recorded) {
            if (type == kDLLine) {
                Line(1.0f);
            } else if (type == kDLScaleXY) {
                const DLDATA_SCALE_XY r(100.0f, 100.0f, 100.0f);
                RecordDisplayData(&r);
            } else if (type == kDLFontScaling) {
                const DLDATA_FONT_SCALING r(100.0f);
                RecordDisplayData(&r);
            } else if (type == kDLSetHardDisps) {
                const DLDATA_SETHARDISPS r(0, 0);
                RecordDisplayData(&r);
            } else if (type == kDLColor) {
                const DLDATA_COLOR r(0);
                RecordDisplayData(&r);
            } else if (type == kDLClipRestore) {
                // Recorded through the device, which logs it into the list by itself; the other
                // state records are handed over directly.
                device.ClipRestore();
            }
        }
        list.StopRecording();
        list.RebuildIndexes();
        EXPECT_EQ(Types(), c.kept) << c.name;
    }
}

TEST_F(DisplayListTest, ReplayScalesRecordedScalesByTheReplayScale)
{
    GlobalGState.SetScale(100.0f, true, false);
    const DLDATA_SCALE_XY scale(100.0f, 100.0f, 100.0f);
    RecordDisplayData(&scale);
    Line(1.0f);
    list.StopRecording();
    device.Take();

    // The recorded scale is multiplied by the replay scale: 100 * 200 / 100 = 200 percent.
    EXPECT_TRUE(list.PlayDisplayList(200.0f, kPlayAll, false, 0, false));
    std::vector<std::string> calls = device.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Line 1.00 0.00 1.00 10.00 mode 1 at 200%"), calls.end());
    EXPECT_FLOAT_EQ(GlobalGState.GetHorizontalScale(), 100.0f);  // put back after the replay

    // A second replay at 100 gives 100 percent again, so the first one left the recorded scale
    // untouched.
    list.PlayDisplayList(100.0f, kPlayAll, false, 0, false);
    calls = device.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Line 1.00 0.00 1.00 10.00 mode 1 at 100%"), calls.end());
}

TEST_F(DisplayListTest, ModesDrawSelectedOrUnselectedObjects)
{
    uint32_t entry = 0;
    Line(1.0f);  // outside any bracket
    {
        StMeasMarker measure(5);
        Line(2.0f);
        {
            StObjectMarker marker(kObjectMarkerEntry, 0u);
            entry = marker.GetObjectId();
            Line(3.0f);
            {
                StObjectMarker inner(kObjectMarkerArticulation, 0u);
                Line(4.0f);
            }
        }
        Line(5.0f);
    }
    list.StopRecording();
    ASSERT_TRUE(list.SelectObject(entry));

    struct Case {
        int32_t mode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kPlayAll, {"1.00", "2.00", "3.00", "4.00", "5.00"}},
        {kPlaySelected, {"3.00", "4.00"}},
        {kPlayUnselected, {"1.00", "2.00", "5.00"}},
        {kPlayNothing, {}},
    };
    for (const Case& c : cases) {
        // Throws away the calls logged so far, so that the next look at the log shows this replay
        // alone.
        device.Take();
        list.PlayDisplayList(100.0f, c.mode, false, 0, false);
        EXPECT_EQ(DrawnLines(), c.lines) << "mode " << c.mode;
    }
    // State records are applied in every mode.
    list.StartRecording(100.0f);
    device.SetColor(RGB(0, 0, 255));
    Line(6.0f);
    list.StopRecording();
    device.Take();
    list.PlayDisplayList(100.0f, kPlayNothing, false, 0, false);
    const std::vector<std::string> calls = device.Take();
    // A COLORREF keeps red in its low byte, so RGB(0, 0, 255) is 0x00FF0000 and blue reads as
    // FF0000 here.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Colour FF0000"), calls.end());
}

TEST_F(DisplayListTest, PlayObjectDrawsOnlyThatObjectAndSelectsIt)
{
    uint32_t clef = 0;
    Line(1.0f);
    {
        StObjectMarker marker(kObjectMarkerClef, 0u);
        clef = marker.GetObjectId();
        Line(2.0f);
    }
    Line(3.0f);
    list.StopRecording();
    device.Take();
    // The list holds five records: line, marker, line, end, line. The call answers 5 although a
    // single line is drawn.
    EXPECT_EQ(list.PlayObject(100.0f, clef, false, 0), 5);
    EXPECT_EQ(DrawnLines(), std::vector<std::string>{"2.00"});
    // Record 1 is the clef's marker. It is still marked as selected after the call has returned.
    EXPECT_TRUE(list.GetRecord(1)->selected);
}

TEST_F(DisplayListTest, ObjectIdsWrapToOne)
{
    // Two below the wrap. The counter goes to 0xFFFFFFFF and then skips 0, because 0 given to a
    // marker asks for a new id and cannot belong to an object.
    list.SetObjectIdCounter(0xFFFFFFFEu);
    EXPECT_EQ(list.NextObjectID(), 0xFFFFFFFFu);
    EXPECT_EQ(list.NextObjectID(), 1u);
    EXPECT_EQ(list.NextObjectID(), 2u);
}

TEST_F(DisplayListTest, RecordingAnObjectAgainReplacesItsBracketAndKeepsItsSelection)
{
    uint32_t id = 0;
    {
        StObjectMarker marker(kObjectMarkerClef, 0u);
        id = marker.GetObjectId();
        Line(1.0f);
    }
    Line(9.0f);
    ASSERT_TRUE(list.SelectObject(id));
    {
        StObjectMarker marker(kObjectMarkerClef, id);
        EXPECT_EQ(marker.GetObjectId(), id);
        Line(2.0f);
    }
    ASSERT_EQ(Types(), (std::vector<int32_t>{kDLLine, kObjectMarkerClef, kDLLine, kDLMarkerEnd}));
    // The selection was made on the marker that has been taken out, so it must have been carried
    // over to the new one.
    EXPECT_TRUE(list.GetRecord(1)->selected);
    EXPECT_EQ(list.GetRecord(1)->objectId, id);
    ExpectBracket(id, 1, 3);
    EXPECT_EQ(list.GetObjectInfoCount(), 1);
}

TEST_F(DisplayListTest, RemovingAnEnclosingObjectRemovesWhatItHolds)
{
    uint32_t measure = 0;
    uint32_t entry = 0;
    uint32_t later = 0;
    {
        StMeasMarker outer(7);
        measure = outer.GetObjectId();
        {
            StObjectMarker inner(kObjectMarkerEntry, 0u);
            entry = inner.GetObjectId();
            Line(1.0f);
        }
    }
    {
        StObjectMarker after(kObjectMarkerTie, 0u);
        later = after.GetObjectId();
        Line(2.0f);
    }
    ASSERT_EQ(list.GetObjectInfoCount(), 3);
    // The false answer does not mean that nothing was removed: the object count drops from 3 to 1,
    // since the entry goes with the measure that holds it.
    EXPECT_FALSE(list.RemoveObject(measure));
    EXPECT_EQ(list.GetObjectInfoCount(), 1);
    EXPECT_FALSE(list.GetObjectInfo(entry, nullptr));
    EXPECT_EQ(list.FindMeasureMarker(7), -1);
    // The measure and its content filled records 0 to 4. With those five gone the tie's bracket
    // moves from 5 to 7 down to 0 to 2, and its stored positions must follow.
    ExpectBracket(later, 0, 2);
    EXPECT_EQ(list.GetRecordCount(), 3);
}

TEST_F(DisplayListTest, RedrawnCellMovesIntoItsMeasure)
{
    uint32_t temp = 0;
    {
        StMeasMarker measure(4);
        Line(1.0f);
    }
    Line(2.0f);
    {
        StObjectMarker cell(kObjectMarkerTemp, 0u);
        temp = cell.GetObjectId();
        Line(3.0f);
    }
    list.StopRecording();
    // The bracket goes in just before the end of measure 4. Its three records push that end from 2
    // to 5, while the line that stood between the two brackets comes last.
    EXPECT_TRUE(list.MoveObjectToScope(temp, 0, 4, 0));
    EXPECT_EQ(Types(), (std::vector<int32_t>{kDLMarkerMeas, kDLLine, kObjectMarkerTemp, kDLLine, kDLMarkerEnd,
                                             kDLMarkerEnd, kDLLine}));
    ExpectBracket(temp, 2, 4);
    ObjInfo info;
    ASSERT_TRUE(list.GetMeasureInfo(4, &info));
    EXPECT_EQ(info.first, 0);
    EXPECT_EQ(info.last, 5);
    // Already inside: nothing to do.
    EXPECT_FALSE(list.MoveObjectToScope(temp, 0, 4, 0));
    // There is no measure 9 in the list, so the object stays where it is.
    EXPECT_FALSE(list.MoveObjectToScope(temp, 0, 9, 0));
}

TEST_F(DisplayListTest, OffsetMovesOnlySelectedGeometry)
{
    uint32_t entry = 0;
    {
        StMeasMarker measure(1);
        {
            StObjectMarker marker(kObjectMarkerEntry, 0u);
            entry = marker.GetObjectId();
            device.SetColor(0);
            Line(1.0f);
        }
        Line(2.0f);
    }
    list.StopRecording();
    // With nothing selected there is nothing to move, and the answer says so.
    EXPECT_FALSE(list.OffsetSelectedObjects(0, 0, nullptr));
    ASSERT_TRUE(list.SelectObject(entry));
    const COLORREF blue = RGB(0, 0, 255);
    // The offset is given in device units and the records hold VVPU, so the expected shift goes
    // through the same conversion.
    const float dx = GlobalGState.DevToVvpuXf(4.0f);
    EXPECT_TRUE(list.OffsetSelectedObjects(4, 0, &blue));
    const auto* moved = static_cast<const DLDATA_LINE*>(list.GetRecord(3));
    const auto* still = static_cast<const DLDATA_LINE*>(list.GetRecord(5));
    EXPECT_FLOAT_EQ(moved->x1, 1.0f + dx);
    EXPECT_FLOAT_EQ(still->x1, 2.0f);
    // The colour record lies inside the selected entry, so the colour passed to the move replaces
    // the 0 recorded there.
    EXPECT_EQ(static_cast<const DLDATA_COLOR*>(list.GetRecord(2))->color, blue);
}

// A path and a slur are recorded as copies of their own: changing the
// caller's after drawing changes nothing in the list, replay and offsets
// act on the copies, and replay asks for no bounds.
TEST_F(DisplayListTest, PathsAndSlursRecordTheirOwnCopiesAndReplay)
{
    uint32_t shape = 0;
    ePolyCurve path;
    path.Begin(DPOINT{1.0, 2.0});
    path.LineTo(DPOINT{11.0, 2.0});
    path.CurveTo(DPOINT{12.0, 3.0}, DPOINT{12.0, 5.0}, DPOINT{11.0, 6.0});
    FSlur slur;
    slur.points[0] = DPOINT{20.0, 0.0};
    slur.inner[0] = DPOINT{40.0, 1.0};
    {
        StObjectMarker marker(kObjectMarkerEntry, 0u);
        shape = marker.GetObjectId();
        DRECT drawn;
        EXPECT_TRUE(device.DoPolyCurve(path, true, false, 30, &drawn));
        // The reported box takes in the control points: they reach x = 12, while the curve itself,
        // with ends at 11, goes no further than 11.75.
        EXPECT_DOUBLE_EQ(drawn.right, 12.0);
        device.DoSlur(slur);
    }
    list.StopRecording();
    // Spoils both sources before the list is looked at, so a record that still referred to them
    // would show it.
    path.Clear();
    slur.points[0] = DPOINT{-5.0, -5.0};

    const auto* recordedPath = static_cast<const DLDATA_POLYCURVE*>(list.GetRecord(1));
    ASSERT_EQ(recordedPath->type, kDLPolyCurve);
    // Three operations: the start, the straight line and the curve.
    EXPECT_EQ(recordedPath->curve.Count(), 3);
    EXPECT_TRUE(recordedPath->IsClosed());
    EXPECT_FALSE(recordedPath->IsFilled());
    EXPECT_EQ(recordedPath->shade, 30);
    ASSERT_EQ(list.GetRecord(2)->type, kDLSlur);

    device.Take();
    list.PlayDisplayList(100.0f, kPlayAll, false, 0, false);
    const std::vector<std::string> expected = {
        "PolyCurve 3 ops closed 1 fill 0 shade 30 bounds none from 1.00 2.00",
        "Slur from 20.00 0.00 inner 40.00 1.00"};
    std::vector<std::string> drawn;
    for (const std::string& call : device.Take())
        if (call.rfind("PolyCurve", 0) == 0 || call.rfind("Slur", 0) == 0)
            drawn.push_back(call);
    EXPECT_EQ(drawn, expected);

    // Both move with their object.
    ASSERT_TRUE(list.SelectObject(shape));
    // The records are changed in place, so the pointers taken before the move see the new values.
    const double dx = GlobalGState.DevToVvpuXf(4.0f);
    EXPECT_TRUE(list.OffsetSelectedObjects(4, 0, nullptr));
    EXPECT_DOUBLE_EQ(recordedPath->curve.GetOps()[0].points[0].x, 1.0 + dx);
    EXPECT_DOUBLE_EQ(static_cast<const DLDATA_SLUR*>(list.GetRecord(2))->slur.inner[0].x, 40.0 + dx);

    // A copied list holds paths of its own.
    DISPLIST copy(list);
    // Empties the list that recordedPath points into, so from here on the path is read through the
    // copy.
    list.Clear();
    EXPECT_EQ(static_cast<const DLDATA_POLYCURVE*>(copy.GetRecord(1))->curve.Count(), 3);

    // The debug line gives the path's box.
    g_debugText.clear();
    copy.GetRecord(1)->LogPrint(1);
    EXPECT_NE(g_debugText.find("DLDATA_POLYCURVE: l = "), std::string::npos);
}

TEST_F(DisplayListTest, CopiedListOwnsItsOwnRecords)
{
    Line(1.0f);
    list.StopRecording();
    DISPLIST copy(list);
    list.Clear();
    ASSERT_EQ(copy.GetRecordCount(), 1);
    EXPECT_EQ(static_cast<const DLDATA_LINE*>(copy.GetRecord(0))->x1, 1.0f);
}

TEST_F(DisplayListTest, LoggingReplayPrintsEveryRecordVisited)
{
    Line(1.0f);
    list.StopRecording();
    SetDisplayListLogging(true);
    g_debugText.clear();
    // Nothing is drawn in this mode, yet each record is visited and therefore printed.
    list.PlayDisplayList(100.0f, kPlayNothing, false, 0, false);
    EXPECT_NE(g_debugText.find("\nStart DISPLIST::PlayDisplayList():\n"), std::string::npos);
    EXPECT_NE(g_debugText.find("DLDATA_LINE: 1.00"), std::string::npos);
    EXPECT_NE(g_debugText.find("\nEnd DISPLIST::PlayDisplayList()\n"), std::string::npos);

    g_debugText.clear();
    SetScreenDisplayList(nullptr);
    LogCurrentDisplayList("none");
    EXPECT_TRUE(g_debugText.empty());
    SetScreenDisplayList(&list);
    LogCurrentDisplayList("screen");
    EXPECT_NE(g_debugText.find("Begin Display List Log: screen"), std::string::npos);
    // The list dies with the fixture, so the global pointer to it must be cleared before the test
    // ends.
    SetScreenDisplayList(nullptr);
}

TEST_F(DisplayListTest, ScopesAreFoundByMeasureStaffAndLayer)
{
    uint32_t ids[4] = {};
    {
        StMeasMarker measure(3);
        ids[0] = measure.GetObjectId();
        {
            StInstMeasMarker cell(2, 3);
            ids[1] = cell.GetObjectId();
            {
                StInstMeasLayerMarker layer(2, 3, 1);
                ids[2] = layer.GetObjectId();
                Line(1.0f);
            }
        }
    }
    {
        StObjectMarker open(kObjectMarkerTie, 0u);  // never closed while the lookups run
        ids[3] = open.GetObjectId();
        struct Case {
            int16_t inst, measure, flags;
            uint32_t expected;
        };
        // Flags choose the kind of scope: 0 the measure, whatever the instrument,
        // kScopeInstMeasure the cell of an instrument in a measure, and a small number the layer
        // of that number in the cell.
        const Case cases[] = {
            {0, 3, 0, ids[0]},
            {2, 3, kScopeInstMeasure, ids[1]},
            {2, 3, 1, ids[2]},
            {2, 3, 2, 0},   // no such layer
            {0, 0, 0, 0},   // measure 0 finds nothing
            {5, 3, kScopeInstMeasure, 0},
        };
        for (const Case& c : cases)
            EXPECT_EQ(list.FindScopeObject(c.inst, c.measure, c.flags, nullptr), c.expected)
                << c.inst << "/" << c.measure << "/" << c.flags;
        EXPECT_EQ(list.FindMeasureMarker(3), 0);
        EXPECT_EQ(list.FindInstMeasMarker(2, 3), 1);
        EXPECT_EQ(list.FindLayerMarker(2, 3, 1), 2);
        // The id exists from the moment the marker opens, but first and last are known when its
        // end is written.
        EXPECT_FALSE(list.GetObjectInfo(ids[3], nullptr));  // an open bracket has no info yet
        STVLIST<uint32_t> collected;
        EXPECT_EQ(list.CollectObjectIds(1, 0, &collected), 2);
        EXPECT_FALSE(list.SelectMarkerAt(3));  // a line, not a marker
        EXPECT_TRUE(list.SelectMarkerAt(1));
    }
    // By now the tie has closed too. The selected cell spans records 1 to 5, and with it go the
    // layer and the line inside, which leaves the measure's own two records and the tie's.
    list.PurgeSelected();  // the cell and the layer inside it go
    EXPECT_EQ(list.FindInstMeasMarker(2, 3), -1);
    EXPECT_EQ(list.FindLayerMarker(2, 3, 1), -1);
    EXPECT_EQ(Types(), (std::vector<int32_t>{kDLMarkerMeas, kDLMarkerEnd, kObjectMarkerTie, kDLMarkerEnd}));
    EXPECT_TRUE(list.RemoveObjectAt(2));
    EXPECT_FALSE(list.RemoveObjectAt(2));
    EXPECT_FALSE(list.RemoveObject(0));
    EXPECT_EQ(list.GetRecordCount(), 0);
}

TEST_F(DisplayListTest, ListWithoutRecordsReplaysNothing)
{
    list.StopRecording();
    EXPECT_FALSE(list.PlayDisplayList(100.0f, kPlayAll, false, 0, false));
    // A list that holds nothing answers each request with its own kind of no: false, a count of 0
    // or an index of -1.
    EXPECT_EQ(list.PlayObject(100.0f, 1, false, 0), 0);
    EXPECT_EQ(list.FindMeasureMarker(1), -1);
    EXPECT_FALSE(list.SelectObject(0));
    EXPECT_EQ(RecordDisplayData(nullptr), -1);
}

TEST_F(DisplayListTest, BracketWithoutEndReplaysToTheEndOfTheList)
{
    Line(1.0f);
    // Added as a bare record, not through a scoped marker, so no end is written when it goes out
    // of scope.
    const DLDATA_MARKER_OBJECT marker(kObjectMarkerClef);
    list.AddRecord(&marker, nullptr);
    Line(2.0f);
    list.StopRecording();
    device.Take();
    EXPECT_TRUE(list.PlayDisplayList(100.0f, kPlayAll, false, 0, false));
    EXPECT_EQ(DrawnLines(), (std::vector<std::string>{"1.00", "2.00"}));
}

}  // namespace display_list_test

namespace display_list_test {

// The screen forms move by a page offset (VVPU, y up): every object's
// records for the list form, and nothing for a zero offset or without a
// screen list.
TEST_F(DisplayListTest, ScreenOffsetsMoveEveryObjectByAPageOffset)
{
    {
        StMeasMarker measure(1);
        {
            StObjectMarker marker(kObjectMarkerEntry, 0u);
            Line(1.0f);
        }
        Line(2.0f);
    }
    list.StopRecording();
    EXPECT_FALSE(OffsetScreenDisplayList(30, 0)) << "no screen list";
    DISPLIST* saved = GetScreenDisplayList();
    SetScreenDisplayList(&list);
    const auto* nested = static_cast<const DLDATA_LINE*>(list.GetRecord(2));
    const auto* outer = static_cast<const DLDATA_LINE*>(list.GetRecord(4));
    ASSERT_EQ(nested->type, kDLLine);
    ASSERT_EQ(outer->type, kDLLine);
    EXPECT_FALSE(OffsetScreenDisplayList(0, 0));
    EXPECT_FLOAT_EQ(nested->x1, 1.0f);
    GraphicsStateGuard state;
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.viewScale = 100.0f;
    // A page offset is turned into device units and back before it reaches the records, so what is
    // lost in rounding on the way is part of the expected value too.
    const float dx = GlobalGState.DevToVvpuXf(float(GlobalGState.VvpuToDevX(3000)));
    const float dy = GlobalGState.DevToVvpuYf(float(GlobalGState.VvpuToDevY(6000)));
    // With a shift of 0 the comparisons below would hold even if nothing had moved.
    ASSERT_NE(dx, 0.0f);
    EXPECT_TRUE(OffsetScreenDisplayList(3000, 6000));
    EXPECT_FLOAT_EQ(nested->x1, 1.0f + dx) << "a nested object moves once";
    EXPECT_FLOAT_EQ(outer->x1, 2.0f + dx);
    EXPECT_FLOAT_EQ(outer->y1, 0.0f + dy) << "y up on the page";
    EXPECT_FALSE(OffsetScreenObject(12345, 30, 0)) << "no such object";
    EXPECT_FALSE(OffsetScreenObject(0, 0, 0));
    // Put back while the list still exists, since the global pointer would otherwise outlive it.
    SetScreenDisplayList(saved);
}

// The list's own offset of one object moves it only while it is selected;
// the screen form moves the object it names, selected or not, leaves its
// mark as it was, and moves no other object.
TEST_F(DisplayListTest, TheScreenFormMovesTheNamedObjectSelectedOrNot)
{
    uint32_t first = 0;
    uint32_t second = 0;
    {
        StObjectMarker marker(kObjectMarkerEntry, 0u);
        first = marker.GetObjectId();
        Line(1.0f);
    }
    {
        StObjectMarker marker(kObjectMarkerEntry, 0u);
        second = marker.GetObjectId();
        Line(2.0f);
    }
    list.StopRecording();
    ObjInfo firstInfo;
    ObjInfo secondInfo;
    ASSERT_TRUE(list.GetObjectInfo(first, &firstInfo));
    ASSERT_TRUE(list.GetObjectInfo(second, &secondInfo));
    // The line follows its marker directly, so it sits one past the start of the bracket; the type
    // checks below confirm that before the fields are read.
    const auto* firstLine = static_cast<const DLDATA_LINE*>(list.GetRecord(firstInfo.first + 1));
    const auto* secondLine = static_cast<const DLDATA_LINE*>(list.GetRecord(secondInfo.first + 1));
    ASSERT_EQ(firstLine->type, kDLLine);
    ASSERT_EQ(secondLine->type, kDLLine);
    GraphicsStateGuard state;
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.viewScale = 100.0f;

    // The answer is true although no coordinate changes, so it cannot be read as a sign that
    // something moved.
    EXPECT_TRUE(list.OffsetObject(first, 4, 0, nullptr));
    EXPECT_FLOAT_EQ(firstLine->x1, 1.0f) << "unselected: the list's own move leaves it";

    DISPLIST* saved = GetScreenDisplayList();
    SetScreenDisplayList(&list);
    const float dx = GlobalGState.DevToVvpuXf(float(GlobalGState.VvpuToDevX(3000)));
    ASSERT_NE(dx, 0.0f);
    EXPECT_TRUE(OffsetScreenObject(first, 3000, 0));
    EXPECT_FLOAT_EQ(firstLine->x1, 1.0f + dx) << "moved although not selected";
    EXPECT_FLOAT_EQ(secondLine->x1, 2.0f) << "the other object stays";
    // Moving an unselected object must leave no selection behind, or the next move of selected
    // objects would take it along.
    EXPECT_EQ(list.GetRecord(firstInfo.first)->selected, 0) << "its mark as it was";
    ASSERT_TRUE(list.SelectObject(second));
    EXPECT_TRUE(OffsetScreenObject(second, 3000, 0));
    EXPECT_FLOAT_EQ(secondLine->x1, 2.0f + dx);
    EXPECT_NE(list.GetRecord(secondInfo.first)->selected, 0) << "a selected object stays selected";
    // The first object keeps the shift from its own move and gains none from the second object's.
    EXPECT_FLOAT_EQ(firstLine->x1, 1.0f + dx);
    SetScreenDisplayList(saved);
}

}  // namespace display_list_test
