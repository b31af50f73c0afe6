// The expressions of a measure drawn on the page, read back from the
// recorded display list: the measure's expressions flag, twins of an
// explicit assignment, staff groups moving to shown staves, hidden
// assignments, score and part visibility, layers, the reports left at the
// staff trackers, the colour of the drawn text, the place of the drawn
// expression in the music view's display list, and the expressions of an
// ossia.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/measure_expression_drawing.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/settings/hidden_text_shade.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/records/ossia_records.h"
#include "velmar/records/typed_record.h"
#include "velmar/records/font_table.h"
#include "velmar/records/layers.h"

namespace measure_expression_drawing_test {

namespace {

constexpr int16_t kDrawnMeasure = 1;
constexpr int16_t kDrawnSystem = 1;
// The same number goes to the ScreenSurface constructor, to DefineFont and into each stored text's
// FONTSPEC, so the font table and the surface agree on the font that is drawn.
constexpr int16_t kExprDrawFont = 31075;
constexpr uint16_t kForte = 1;
constexpr uint16_t kPiano = 2;
// Page y grows upwards here: staff 2, with a separation of -100, has its reference at 250 - 100 =
// 150.
constexpr int32_t kSystemTop = 250;
// A COLORREF keeps red in its lowest byte, so this is pure red.
constexpr COLORREF kExprDrawElementRed = 0x000000FF;

// The drawing colour in effect at each drawn string; -1 before any colour.
std::vector<int64_t> ExprDrawStringColours(const DISPLIST& list)
{
    // The records are walked in drawing order and the latest colour record applies to each string
    // after it. The 64-bit type leaves -1 outside the range of a COLORREF, so "no colour yet"
    // cannot be mistaken for a real one.
    std::vector<int64_t> colours;
    int64_t colour = -1;
    for (int32_t i = 0; i < list.GetRecordCount(); ++i) {
        const DLDATA* record = list.GetRecord(i);
        if (record->type == kDLColor)
            colour = static_cast<const DLDATA_COLOR*>(record)->color;
        else if (record->type == kDLDrawString)
            colours.push_back(colour);
    }
    return colours;
}

// The index of the first marker of an object kind in a list; -1 when none.
int32_t ExprDrawMarkerIndex(const DISPLIST& list, int32_t kind)
{
    // The result is a record index, so it can be compared directly with ObjInfo::first and
    // ObjInfo::last of the same list.
    for (int32_t i = 0; i < list.GetRecordCount(); ++i)
        if (list.GetRecord(i)->type == kind)
            return i;
    return -1;
}

// Holds one measure, two stored texts and four staff slots. A test normally calls ShowStaves, then
// Assign, then draws; the system and the trackers stay empty until ShowStaves fills them.
class MeasureExpressionDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, because the records stored below
        // live in its document.
        LayoutDocument::SetUp();
        surface = std::make_unique<ScreenSurface>(600, 400, kExprDrawFont);
        DefineFont(kExprDrawFont, "DejaVu Sans");
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The area spans the whole int range, so a missing text cannot be blamed on lying outside
        // the update area.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        GlobalGState.flagWord = 0;
        // Gives staves 1 to 4 the separations 0, -100, -200 and -300. ShowStaves repeats this
        // formula, and the two must change together.
        for (int16_t staff = 1; staff <= 4; ++staff)
            StoreSlot(kScoreIUList, staff, -100 * (staff - 1));
        // Four beats of 1024 make 4096 units. The width of 600 is repeated in the trackers and in
        // Values().
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 600;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        StoreText(kForte, "forte");
        StoreText(kPiano, "piano");
        // The global list pointer refers to a member of this fixture, which is why TearDown clears
        // it before the member goes away.
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        // These settings are global and several tests change them without putting them back.
        // Resetting them here also covers a test that leaves early through a failed ASSERT.
        SetCurrentTrackerList(nullptr);
        SetDrawFlags(kDefaultDrawFlags);
        SetShowActiveLayerOnly(false);
        SetAllLayersShown(true);
        SetCurrentLayer(0);
        GlobalGState.flagWord = 0;
        CurrentPartID = 0;
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }

    // ASSERT macros need a function returning void. A failure here ends only this helper, and the
    // caller carries on with the failure recorded.
    static void StoreText(uint16_t id, const char* text)
    {
        TextExpression expression;
        ASSERT_TRUE(expression.SetTextWithFont(FONTSPEC{kExprDrawFont, 24, 0}, text));
        expression.vertMeasAlign = 2;  // on the top line
        ASSERT_TRUE(expression.Save(id));
    }
    // Returns the assignment's index within the measure, counted from 0, which Load and
    // ResolveExpressionDrawStaff take to name it. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    static int16_t Assign(uint16_t id, int16_t staff, int16_t group = 0, uint16_t flag = 0, int32_t position = 0)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(id);
        assign.staffAssign = staff;
        assign.staffGroup = group;
        assign.flag = flag;
        assign.SetMeasurePos(position);
        const int16_t index = assign.SaveNew(kDrawnMeasure);
        EXPECT_GE(index, 0);
        return index;
    }
    // A system showing the staves given, each with a tracker of the measure.
    void ShowStaves(const std::vector<int16_t>& staves)
    {
        system = StaffSystemInfo();
        system.system = kDrawnSystem;
        system.top = kSystemTop;
        system.staffList.SetCount(0);  // a fresh element reads the score's list
        // Replacing the contents drops earlier trackers and their reports, while the object keeps
        // its address.
        trackers = IMTREPORTLIST();
        int16_t slot = 0;
        for (int16_t staff : staves) {
            INSTUSED used;
            used.inst = staff;
            // Must match the separation SetUp stored for the staff: staff 3 gives -200 in both
            // places.
            used.separ = -100 * (staff - 1);
            system.staffList.Add(used);
            IMTStaffInfo info;
            // Slots count the shown staves from 1 and are not staff numbers: with staves 1, 3 and
            // 4 shown, staff 3 has slot 2.
            info.slot = ++slot;
            info.inst = used;
            info.staffSpec = StaffSpec(staff, kDrawnMeasure, 0);
            system.staffInfos.push_back(info);
            IMTRACKER tracker;
            tracker.staff = staff;
            tracker.measure = kDrawnMeasure;
            tracker.system = kDrawnSystem;
            // Left edge and width have to agree with Values(), so that tracker and drawing
            // describe the same measure.
            tracker.left = 100;
            tracker.width = 600;
            trackers.AddTracker(tracker);
        }
        SetCurrentTrackerList(&trackers);
    }
    MeasureExprDrawValues Values() const
    {
        MeasureExprDrawValues values;
        values.systemTop = kSystemTop;
        values.measure = kDrawnMeasure;
        values.musicStartX = 100;
        values.leftEdgeX = 100;
        values.measureWidth = 600;
        return values;
    }
    // The texts drawn by the measure's expressions.
    std::vector<std::string> DrawnTexts()
    {
        // Each call records into a fresh list, so a test may draw repeatedly and compare every
        // result on its own. The marker count is left in the markers member as a side effect.
        RecordedDrawing recorded;
        DrawMeasureExpressions(system, Values(), nullptr);
        markers = recorded.CountOf(kObjectMarkerMeasExpression);
        return recorded.Strings();
    }
    // The y of the first text drawn.
    float FirstTextY()
    {
        RecordedDrawing recorded;
        DrawMeasureExpressions(system, Values(), nullptr);
        const int32_t at = recorded.IndexOf(kDLDrawString);
        EXPECT_GE(at, 0);
        // With nothing drawn the index is -1. The EXPECT above has then already failed, and 0 is
        // returned instead of reading a record that does not exist.
        return at >= 0 ? static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(at))->y : 0.0f;
    }
    // A tracker's index differs from its staff number, so it is searched for: with staves 1, 3 and
    // 4 shown, staff 3 is at index 1.
    int32_t TrackerOf(int16_t staff) const
    {
        for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i)
            if (trackers.GetTracker(i)->staff == staff)
                return i;
        return -1;
    }

    std::unique_ptr<ScreenSurface> surface;
    StaffSystemInfo system;
    IMTREPORTLIST trackers;
    int32_t markers = 0;
};

// Colour display on with the expression kind in red.
class MeasureExpressionColour : public MeasureExpressionDrawing {
protected:
    void SetUp() override
    {
        MeasureExpressionDrawing::SetUp();
        // The global colour mode and table are copied before anything is changed, so TearDown can
        // put back exactly what was there.
        keptDisplay = GetColorDisplay();
        GetElementColorTable(keptTable, kElementColorCount);
        SetPostScriptColorMode(true, true);
        SetElementColorTableEntry(kElementColorByFlags, kExprDrawElementRed);
    }
    void TearDown() override
    {
        SetElementColorTable(keptTable, kElementColorCount);
        SetPostScriptColorMode(keptDisplay, true);
        MeasureExpressionDrawing::TearDown();
    }

    bool keptDisplay = false;
    COLORREF keptTable[kElementColorCount] = {};
};

}  // namespace

TEST_F(MeasureExpressionColour, TheTextTakesTheDrawingColourOfItsAssignmentNotItsOwn)
{
    ShowStaves({1, 2});
    Assign(kForte, 1);
    Assign(kForte, 2, 0, kExprAssignHidden);
    // Without this flag the hidden assignment on staff 2 would not be drawn and only one colour
    // could be compared.
    GlobalGState.flagWord = kGStateShowHidden;
    TextExpression stored;
    ASSERT_TRUE(stored.LoadForDrawing(kForte, kDrawnMeasure));
    // Guards the premise: if the stored text were red itself, the check below could not tell its
    // own colour from the assignment's.
    ASSERT_NE(stored.text.defaultStyle.color, kExprDrawElementRed);
    RecordedDrawing recorded;
    DrawMeasureExpressions(system, Values(), nullptr);
    // Strings and colours are matched by position, so the count and order must hold before the
    // colours are compared.
    ASSERT_EQ(recorded.Strings(), (std::vector<std::string>{"forte", "forte"}));
    // The hidden one in the lighter shade of the same colour.
    EXPECT_EQ(ExprDrawStringColours(recorded.list),
              (std::vector<int64_t>{kExprDrawElementRed,
                                    int64_t(LightenColor(kExprDrawElementRed, GetHiddenTextShade()))}));
}

TEST_F(MeasureExpressionDrawing, TheScreenListKeepsTheExpressionInsideItsStaffMeasure)
{
    ShowStaves({1, 2});
    Assign(kForte, 2);
    DISPLIST screen;
    SetScreenDisplayList(&screen);
    // Three empty staff cells are recorded ahead of the expression. Drawn afterwards, it would
    // come behind all of them unless it is moved into the cell of staff 2.
    screen.StartRecording(100.0f);
    { StInstMeasMarker cell(1, kDrawnMeasure); }
    { StInstMeasMarker cell(2, kDrawnMeasure); }
    { StInstMeasMarker cell(3, kDrawnMeasure); }
    DrawMeasureExpressions(system, Values(), nullptr);
    screen.StopRecording();
    // The global pointer is cleared before the first ASSERT, since an early return would otherwise
    // leave it pointing at a destroyed local list.
    SetScreenDisplayList(nullptr);

    const int32_t at = ExprDrawMarkerIndex(screen, kObjectMarkerMeasExpression);
    ASSERT_GE(at, 0);
    ObjInfo cell;
    ASSERT_TRUE(screen.GetInstMeasInfo(2, kDrawnMeasure, &cell));
    // The first and last members are the indices of the cell's opening and closing records, so a
    // strictly greater and a strictly smaller index means inside the cell.
    EXPECT_GT(at, cell.first);
    EXPECT_LT(at, cell.last);
    ObjInfo other;
    ASSERT_TRUE(screen.GetInstMeasInfo(3, kDrawnMeasure, &other));
    // Staff 3's cell is still just its two adjacent markers, so nothing was inserted there by
    // mistake.
    EXPECT_EQ(other.last, other.first + 1);
    // The report follows the marker to its new place.
    const std::vector<Expression_Object> reports = trackers.GetExpressionReports(TrackerOf(2));
    ASSERT_EQ(reports.size(), 1u);
    ObjInfo moved;
    ASSERT_TRUE(screen.GetObjectInfo(reports[0].displayObjectId, &moved));
    // Looking the object up by the id kept in the report must lead to the same record as the
    // search by marker kind.
    EXPECT_EQ(moved.first, at);
}

TEST_F(MeasureExpressionDrawing, APrintedExpressionLeavesTheScreenListAlone)
{
    ShowStaves({1, 2});
    Assign(kForte, 2);
    // This list is registered but never starts recording, so any record found in it later would
    // have come from the print.
    DISPLIST screen;
    SetScreenDisplayList(&screen);
    const uint16_t keptKind = GlobalGState.GetOutputKind();
    GlobalGState.SetOutputKind(kOutputPrinter);
    // Declared outside the block because the recorded list ends with it, while the results are
    // checked after the globals are restored.
    int32_t at = -1;
    ObjInfo cell;
    {
        // The print records into a list of its own.
        RecordedDrawing printed;
        { StInstMeasMarker marker(2, kDrawnMeasure); }
        DrawMeasureExpressions(system, Values(), nullptr);
        printed.list.StopRecording();
        at = ExprDrawMarkerIndex(printed.list, kObjectMarkerMeasExpression);
        ASSERT_TRUE(printed.list.GetInstMeasInfo(2, kDrawnMeasure, &cell));
    }
    GlobalGState.SetOutputKind(keptKind);
    SetScreenDisplayList(nullptr);
    EXPECT_EQ(screen.GetRecordCount(), 0);
    // Nothing was moved in the print's list either.
    ASSERT_GE(at, 0);
    // The cell was closed before the expression was drawn, so an index beyond its last record
    // shows the plain recording order was kept.
    EXPECT_GT(at, cell.last);
}

TEST_F(MeasureExpressionDrawing, AnExpressionIsDrawnInItsMarkerAndReportedAtItsStaff)
{
    ShowStaves({1, 2});
    Assign(kForte, 2);
    // Filled by value inside the block, so the reports can be examined after the recording has
    // ended.
    std::vector<Expression_Object> reports;
    {
        RecordedDrawing recorded;
        STVLIST<ERECT> bounds;
        DrawMeasureExpressions(system, Values(), &bounds);
        EXPECT_EQ(recorded.Strings(), std::vector<std::string>{"forte"});
        EXPECT_EQ(recorded.CountOf(kObjectMarkerMeasExpression), 1);
        // One rectangle for one drawn expression, although two staves are shown and both get a
        // report.
        EXPECT_EQ(bounds.GetCount(), 1);
        reports = trackers.GetExpressionReports(TrackerOf(2));
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].expressionId, int16_t(kForte));
    EXPECT_EQ(reports[0].staff, 2);
    // Index 0, because this is the first assignment saved in the measure.
    EXPECT_EQ(reports[0].assignmentInci, 0);
    EXPECT_FALSE(reports[0].HasEmptyBounds());
    EXPECT_NE(reports[0].displayObjectId, 0u);
    // Staff 1 keeps a report of the assignment without anything drawn.
    const std::vector<Expression_Object> other = trackers.GetExpressionReports(TrackerOf(1));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_TRUE(other[0].HasEmptyBounds());
}

TEST_F(MeasureExpressionDrawing, AMeasureWhoseSpecSaysNoExpressionsDrawsNone)
{
    ShowStaves({1, 2});
    Assign(kForte, 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(kDrawnMeasure));
    // Confirms that the appended measure starts with the flag set, so clearing it is what silences
    // the expressions.
    ASSERT_NE(spec.record.meflag & kMeflagExpressions, 0);
    spec.record.meflag = uint16_t(spec.record.meflag & ~kMeflagExpressions);
    // The change must be saved, because drawing is given only the measure number and not this
    // MSPEC.
    ASSERT_TRUE(spec.Save());
    EXPECT_TRUE(DrawnTexts().empty());
    // Not even an empty marker may be recorded.
    EXPECT_EQ(markers, 0);
}

TEST_F(MeasureExpressionDrawing, WithoutTheExpressionDrawFlagNothingIsDrawn)
{
    ShowStaves({1});
    Assign(kForte, 1);
    // Clears just the expression bit and leaves the other default drawing flags on.
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0004));
    EXPECT_TRUE(DrawnTexts().empty());
}

TEST_F(MeasureExpressionDrawing, ATopStaffTwinOfAnExplicitAssignmentDrawsOnce)
{
    // Staff 1 is left out on purpose: the top staff is then 2, which shows that -1 follows the
    // system and not the first staff of the score.
    ShowStaves({2, 3});
    Assign(kForte, 2);
    Assign(kForte, -1);  // resolves to staff 2, the system's top staff
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"forte"});
    // A different expression at the top staff is drawn besides.
    Assign(kPiano, -1);
    // All three assignments are drawn anew: the two fortes again give one text, and the piano adds
    // its own.
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"forte", "piano"}));
}

TEST_F(MeasureExpressionDrawing, AGroupOnAnUnshownStaffMovesToTheNextShownStaff)
{
    // Staff 2 is missing, with shown staves on both sides. The expected answer is 3, the nearest
    // below, and neither 1 nor 4.
    ShowStaves({1, 3, 4});
    const int16_t moved = Assign(kForte, 2, 1);
    MEASEXPRASSIGN assign;
    ASSERT_TRUE(assign.Load(kDrawnMeasure, moved));
    EXPECT_EQ(ResolveExpressionDrawStaff(assign, system, kDrawnMeasure, moved), 3);
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"forte"});
    EXPECT_EQ(trackers.GetExpressionReports(TrackerOf(3)).size(), 1u);
    // Non-empty bounds tell a drawn expression's report from the empty one a staff keeps for an
    // assignment drawn elsewhere.
    EXPECT_FALSE(trackers.GetExpressionReports(TrackerOf(3))[0].HasEmptyBounds());
    // Without a group the assignment has nowhere to go.
    assign.staffGroup = 0;
    // Only the copy in memory loses its group; the stored record stays as it was. A result of 0
    // means no staff.
    EXPECT_EQ(ResolveExpressionDrawStaff(assign, system, kDrawnMeasure, moved), 0);
}

TEST_F(MeasureExpressionDrawing, AGroupMemberDoesNotMovePastAnotherMember)
{
    ShowStaves({1, 4});
    const int16_t first = Assign(kForte, 2, 1);
    Assign(kForte, 3, 1);  // staff 3 lies between staff 2 and the shown staff 4
    MEASEXPRASSIGN assign;
    ASSERT_TRUE(assign.Load(kDrawnMeasure, first));
    // Going from 2 to 4 would pass staff 3, where the same group has a member, so this one
    // resolves to no staff.
    EXPECT_EQ(ResolveExpressionDrawStaff(assign, system, kDrawnMeasure, first), 0);
    // The lower member moves to staff 4 and is the one drawn.
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"forte"});
    EXPECT_EQ(trackers.GetExpressionReports(TrackerOf(4)).size(), 1u);
}

TEST_F(MeasureExpressionDrawing, AHiddenAssignmentDrawsOnlyWhileHiddenItemsShow)
{
    ShowStaves({1});
    Assign(kForte, 1, 0, kExprAssignHidden);
    EXPECT_TRUE(DrawnTexts().empty());
    // The stored assignment is untouched between the two draws; only the display flag differs.
    GlobalGState.flagWord = kGStateShowHidden;
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"forte"});
}

TEST_F(MeasureExpressionDrawing, ScoreAndPartsOnlyFlagsKeepAssignmentsOutOfTheOtherView)
{
    ShowStaves({1});
    // The order of saving matters: forte becomes index 0 and piano index 1, which is loaded by
    // number below.
    Assign(kForte, 1, 0, kExprAssignHiddenInScore);  // parts only
    Assign(kPiano, 1, 0, kExprAssignHiddenInParts);  // score only
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"piano"});

    MEASEXPRASSIGN scoreOnly;
    ASSERT_TRUE(scoreOnly.Load(kDrawnMeasure, 1));
    // A part ID of 0 is the score view, as in the first half; any part serves for the other view.
    CurrentPartID = 1;
    RecordedDrawing recorded;
    // Called for a single assignment, past the measure's own loop, to show that this function
    // applies the visibility check by itself.
    DrawMeasureExpression(scoreOnly, system, Values(), 1, nullptr);
    CurrentPartID = 0;
    EXPECT_EQ(recorded.CountOf(kObjectMarkerMeasExpression), 0);
    EXPECT_TRUE(recorded.Strings().empty());
}

TEST_F(MeasureExpressionDrawing, ALayersAssignmentFollowsTheLayersShown)
{
    ShowStaves({1});
    // The layer sits in the flag word and counts from 1, while SetCurrentLayer counts from 0:
    // layer 3 is shown by SetCurrentLayer(2).
    Assign(kForte, 1, 0, 3);  // layer 3
    SetShowActiveLayerOnly(true);
    SetCurrentLayer(0);
    EXPECT_TRUE(DrawnTexts().empty());
    SetCurrentLayer(2);
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"forte"});
}

TEST_F(MeasureExpressionDrawing, TheTextSitsAtTheStaffsTopLinePlusTheOffsets)
{
    ShowStaves({1, 2});
    MEASEXPRASSIGN assign;
    assign.dynumber = int16_t(kForte);
    assign.staffAssign = 2;
    assign.vertOff = 30;
    ASSERT_GE(assign.SaveNew(kDrawnMeasure), 0);
    const StaffSpec spec(2, kDrawnMeasure, 0);
    // Staff 2 lies 100 below the system top, so its top line is taken from 250 - 100 = 150.
    const int32_t topLine = spec.TopLinePos(kSystemTop - 100);
    const float y = FirstTextY();
    // Device y grows downwards: the page y as the surface maps it.
    RecordedDrawing reference;
    TextExpression text;
    ASSERT_TRUE(text.LoadForDrawing(kForte, kDrawnMeasure));
    // The same text is drawn directly at the expected page position. Both values then pass through
    // the same page-to-device mapping, which need not be repeated here.
    text.DrawTextAt(0, topLine + 30, true);
    const int32_t at = reference.IndexOf(kDLDrawString);
    ASSERT_GE(at, 0);
    // One device unit of tolerance absorbs rounding.
    EXPECT_NEAR(y, static_cast<const DLDATA_DRAWSTRING*>(reference.list.GetRecord(at))->y, 1.0f);
}

TEST_F(MeasureExpressionDrawing, AnOssiaDrawsTheMeasuresExpressionsUnlessItsFlagSaysNot)
{
    // ShowStaves is not called: the ossia gets its staff and measure from its own music record.
    Assign(kForte, 1);
    OssiaMusic music;
    music.qinst = 1;
    music.qmeasure = kDrawnMeasure;
    ASSERT_GE(music.Save(3, kAppendIncident), 0);
    {
        RecordedDrawing recorded;
        EXPECT_EQ(DrawOssia(3, 300, 50, 0, 400, 300, false, false, false), 1);
        const std::vector<std::string> texts = recorded.Strings();
        // Searched for instead of comparing the whole list, so that other strings the ossia may
        // draw do not matter.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "forte"), texts.end());
    }
    music.flag = kOssiaMusicNoExpressions;
    // Incident 0 is rewritten in place; appending again would leave the first record without the
    // flag.
    ASSERT_GE(music.Save(3, 0), 0);
    RecordedDrawing recorded;
    // Still returns 1: the flag leaves out the expressions, not the ossia.
    EXPECT_EQ(DrawOssia(3, 300, 50, 0, 400, 300, false, false, false), 1);
    const std::vector<std::string> texts = recorded.Strings();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "forte"), texts.end());
}

}  // namespace measure_expression_drawing_test
