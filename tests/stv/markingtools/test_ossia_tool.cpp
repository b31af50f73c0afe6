// The ossia tool in scroll and page view: activation, creating measure and
// page ossias through scripted dialogs, the records a new ossia gets,
// nudging, the dialogs Enter opens and deleting.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../../velmar/db/fresh_documents.h"
#include "../measuretools/measure_tool_document.h"
#include "scripted_dialogs.h"
#include "stv/dialogs/ossia_dialog.h"
#include "stv/markingtools/ossia_position_dialogs.h"
#include "stv/tools/tool_messages.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/meas_attached_reports.h"
#include "stv/markingtools/ossia_tool.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/reports/page_reports.h"
#include "velmar/view/selection_list.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/ossia_records.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/layout/view_mode.h"

namespace ossia_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;

// Tallies kept by the three scripted runners below, plus one answer they give back. The counters
// rise by one per dialog, so a test can tell which dialogs ran and how often; chooseMeasure is the
// one field a test sets beforehand.
struct Asked {
    int attributes = 0;
    int measurePosition = 0;
    int pagePosition = 0;
    // Holds the value *attach had when the attributes runner was last entered, which is the choice
    // the tool offered and not the one the runner answered.
    bool offeredAttach = false;
    // Answer for the next attributes dialog: false puts a page-view ossia on the page, true
    // attaches it to the measure.
    bool chooseMeasure = false;
};
// The runners are free functions without a context argument, so they reach their tallies through
// this one object. It outlives each test, which is why SetUp assigns a fresh Asked to it.
Asked& Dialogs()
{
    static Asked asked;
    return asked;
}

// Plays the attributes dialog closed with OK: the three content records stay as the tool filled
// them, and the attachment comes from chooseMeasure.
bool AcceptAttributes(OssiaMusic&, OssiaHeader&, OssiaBounds&, int16_t, int16_t, bool, bool* attach)
{
    ++Dialogs().attributes;
    // This has to be read before the next line overwrites *attach with the scripted answer;
    // afterwards the offered value is gone.
    Dialogs().offeredAttach = *attach;
    *attach = Dialogs().chooseMeasure;
    return true;
}
bool AcceptMeasurePosition(MeasOssiaAssign&)
{
    ++Dialogs().measurePosition;
    return true;
}
bool AcceptPagePosition(PageOssiaAssign&)
{
    ++Dialogs().pagePosition;
    return true;
}

// Every test starts in scroll view with six measures shown, a fresh tool state and the accepting
// runners. Tests that need the real dialogs or page view switch over themselves, and TearDown
// undoes both.
class OssiaToolTest : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once, so the base class is not set up without its
        // document. GoogleTest still calls TearDown in that case.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MeasureToolDocument::SetUp();
        ShowMeasures(6);
        SetWindowViewMode(frame, kScrollViewMode);
        // The tool state and the tallies live longer than a fixture object. Without these resets
        // an activation or a dialog count from one test would show up in the next.
        GetOssiaToolState() = OssiaToolState();
        Dialogs() = Asked();
        SetOssiaDialogRunners(AcceptAttributes, AcceptMeasurePosition, AcceptPagePosition);
    }
    void TearDown() override
    {
        // Null runners bring the built-in dialogs back, the same call the ScriptedDialogs tests
        // make at their start.
        SetOssiaDialogRunners(nullptr, nullptr, nullptr);
        GetOssiaToolState() = OssiaToolState();
        // The page-view tests change the trackers' mode as well as the window's. SetUp itself sets
        // only the window's, so the trackers' mode is put back here, before the base class tears
        // down.
        trackers.SetViewMode(int16_t(kScrollViewMode));
        MeasureToolDocument::TearDown();
        CloseFreshDocuments({1});
    }

    // Builds the mouse record in device coordinates of the fixture's view. The same record serves
    // the left button, the right button and the context menu messages.
    TM_MOUSECLICK_DATA Click(POINT p, bool doubleClick = false) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        click.doubleClick = doubleClick ? 1 : 0;
        return click;
    }
    // The message data travels as a pointer inside the LPARAM, so it must stay alive until the
    // tool returns. Messages whose parameter is a plain number, such as activation, call
    // OssiaToolProc directly.
    static bool Send(int32_t message, const void* data)
    {
        return OssiaToolProc(message, reinterpret_cast<LPARAM>(data));
    }
    // Lets a test pass Click(...) straight in: the temporary lives until the end of the full
    // expression, which covers the whole call.
    static bool Send(int32_t message, const TM_MOUSECLICK_DATA& click) { return Send(message, &click); }
    // Virtual keys are passed combined with kVirtualKeyCodeBit, for example 0x26 for Up, while a
    // character key such as 'Q' is passed plain.
    static bool Press(uint32_t code, bool shift = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.shift = shift ? 1 : 0;
        return Send(kToolMsgKeyDown, &key);
    }
    // A point in the cell of measure 2, 40 right of its origin and 30 above its top line.
    POINT InMeasure2() const
    {
        // Device y grows downwards, so subtracting 30 gives a point above the top line, and a
        // click there yields leftadd 40 and topadd 30. The lookup uses EXPECT because an ASSERT
        // cannot return from a function that has a result.
        IMTRACKER cell;
        EXPECT_GE(FindStaffTracker(1, 2, &cell), 0);
        return POINT{cell.GetDeviceLeftX() + 40, cell.GetDeviceTopY() - 30};
    }
    // Tells which kind of edit document 1 recorded last; 0 means that no undo record could be
    // loaded.
    static int32_t LastUndoId()
    {
        DocUndoInfo info;
        return info.LoadCurrent(1) ? info.undoId : 0;
    }
    // Index of the tracker for staff 1, measure 2, looked up afresh on each call. The other
    // lookups here treat a negative result as not found.
    static int32_t IndexOfMeasure2()
    {
        IMTRACKER cell;
        return FindStaffTracker(1, 2, &cell);
    }
};

}  // namespace

TEST_F(OssiaToolTest, OnlyAnItemActivationShowsHandles)
{
    // For activation the parameter is the kind itself and not a pointer. Kinds 0 and 1 return
    // false, and kind 2 is accepted and remembered in itemActivation.
    for (const int32_t kind : {0, 1})
        EXPECT_FALSE(OssiaToolProc(kToolMsgActivate, kind)) << kind;
    EXPECT_TRUE(OssiaToolProc(kToolMsgActivate, 2));
    EXPECT_TRUE(GetOssiaToolState().itemActivation);
}

// One click runs the attributes dialog and then the position dialog, and leaves an assignment,
// three content records, the measure's flag, an undo step and a handle. With one device unit per
// VVPU, the point 40 right and 30 above becomes leftadd 40 and topadd 30.
TEST_F(OssiaToolTest, AClickInACellWithoutOssiasCreatesOneAtTheClickOffsets)
{
    SetCurrentTracker(IndexOfMeasure2());
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(InMeasure2())));
    EXPECT_EQ(Dialogs().attributes, 1);
    EXPECT_EQ(Dialogs().measurePosition, 1);
    MeasOssiaAssign assign;
    // The keys are staff 1, measure 2 and incident 0; incidents count the ossias of one cell from
    // zero.
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_EQ(assign.leftadd, 40);
    EXPECT_EQ(assign.topadd, 30);
    // The arbnum links the assignment to its content: the music, header and bounds records checked
    // below are stored under this same number 1.
    EXPECT_EQ(assign.arbnum, 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // The measure record itself also notes that it has ossias, so creation must update it along
    // with the assignment.
    EXPECT_NE(spec.record.meflag & kMeflagOssias, 0);
    for (const uint16_t tag : {kOssiaMusicTag, kOssiaHeaderTag, kOssiaBoundsTag})
        EXPECT_TRUE(OtherRecordExists(tag, 1, 0)) << tag;
    EXPECT_EQ(LastUndoId(), kUndoOssiaCreateMeasure);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);

    // A double-click in the shown cell adds the next incident.
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y + 60}, true)));
    // The second ossia takes incident 1 in the cell and a content number of its own, 2, so the two
    // share no content records.
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 1));
    EXPECT_EQ(assign.arbnum, 2);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 2);
}

TEST_F(OssiaToolTest, CancellingTheAttributesCreatesNothing)
{
    // A runner that returns false stands for Cancel. The other two still accept, so whatever stops
    // the creation here is the attributes dialog alone.
    SetOssiaDialogRunners([](OssiaMusic&, OssiaHeader&, OssiaBounds&, int16_t, int16_t, bool, bool*) { return false; },
                          AcceptMeasurePosition, AcceptPagePosition);
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    // Neither content, nor a page assignment, nor the measure's flag may remain, since a flag
    // without an ossia would leave the measure record wrong.
    EXPECT_FALSE(OtherRecordExists(kOssiaMusicTag, 1, 0));
    EXPECT_FALSE(PageOssiaAssignExists(1, 0));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.record.meflag & kMeflagOssias, 0);
}

// A composite meter marks the header; the music record's flag keeps only the
// positioning, since there the same bits hide staff lines and repeats.
TEST_F(OssiaToolTest, ANewOssiasCompositeMeterBitsGoIntoTheHeader)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    TIMESIG composite;
    // The two true arguments mark the upper and the lower number as composite. They come back as
    // the header's two composite bits, while 7 and 9 arrive in beats and divBeat.
    composite.Set(7, 9, true, true);
    spec.SetTimeSig(composite);
    ASSERT_TRUE(spec.Save());
    OssiaHeader header;
    OssiaMusic music;
    // Fills the two records in memory from staff 1 and measure 3, which become qinst and qmeasure.
    // Storing them is a separate step, as the tests that call CreateOtherRecord afterwards show.
    InitNewOssiaRecords(1, 3, &header, &music);
    EXPECT_EQ(header.flag & (kOssiaHeaderCompositeTop | kOssiaHeaderCompositeBottom),
              kOssiaHeaderCompositeTop | kOssiaHeaderCompositeBottom);
    // The whole flag is compared, not just the positioning bits, so a composite bit that strayed
    // into the music record would fail here.
    EXPECT_EQ(music.flag, uint16_t(kOssiaPositionLikeMeasure << kOssiaMusicPositioningShift));
    EXPECT_EQ(music.percent, 100);
    EXPECT_EQ(music.qinst, 1);
    EXPECT_EQ(music.qmeasure, 3);
    EXPECT_EQ(header.beats, 7);
    EXPECT_EQ(header.divBeat, 9);
    // The same two objects are used again on purpose: the header still carries the composite bits
    // of measure 3, and the call must clear them rather than add to them.
    InitNewOssiaRecords(1, 2, &header, &music);
    EXPECT_EQ(header.flag, 0);
    EXPECT_EQ(header.beats, 4);
    EXPECT_EQ(header.divBeat, 1024);
}

TEST_F(OssiaToolTest, ArrowsMoveEveryMarkedOssiaAndUpRaisesTopadd)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    // The cell already has an ossia, so a double-click is used to add another. It lands 100
    // further right, which gives the second a leftadd of 40 + 100 = 140.
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    // The arrow keys act on marked handles, so both have to be marked for both ossias to move.
    MarkAllSelections();
    // 0x26 is Up and 0x27 is Right. Each press moves by one unit: topadd goes from 30 to 31, and
    // leftadd from 40 to 41 and from 140 to 141.
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x26));
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x27));
    EXPECT_EQ(LastUndoId(), kUndoOssiaNudge);
    MeasOssiaAssign first, second;
    ASSERT_TRUE(LoadMeasOssiaAssign(&first, 1, 2, 0));
    ASSERT_TRUE(LoadMeasOssiaAssign(&second, 1, 2, 1));
    EXPECT_EQ(first.topadd, 31);
    EXPECT_EQ(first.leftadd, 41);
    EXPECT_EQ(second.topadd, 31);
    EXPECT_EQ(second.leftadd, 141);
}

TEST_F(OssiaToolTest, ShiftEnterOpensThePositionDialogAndEnterTheAttributes)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    // Creating the ossia has already raised both counters to 1, so they are cleared here and the
    // checks below count the dialogs opened by Enter alone.
    Dialogs() = Asked();
    MarkAllSelections();
    // 0x0D is Enter. With Shift it opens the position dialog and leaves the attributes count at 0;
    // without Shift it is the other way round.
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x0D, true));
    EXPECT_EQ(Dialogs().measurePosition, 1);
    EXPECT_EQ(Dialogs().attributes, 0);
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x0D));
    EXPECT_EQ(Dialogs().attributes, 1);
    EXPECT_EQ(Dialogs().measurePosition, 1);
    // A key the tool has no use for returns false, which tells the caller that it was not handled.
    EXPECT_FALSE(Press('Q'));
}

TEST_F(OssiaToolTest, DeletingKeepsTheMeasureFlagAndRenumbers)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    UnmarkAllSelections();
    // With everything unmarked first, just the handle of incident 0 is chosen, so Delete (0x2E)
    // must leave the second ossia alone.
    SelectSelectionItem(0, false);
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x2E));
    EXPECT_EQ(LastUndoId(), kUndoOssiaDeleteMeasure);
    MeasOssiaAssign left;
    ASSERT_TRUE(LoadMeasOssiaAssign(&left, 1, 2, 0));
    // The survivor moves down to incident 0 but keeps its content number 2. Deleting closes the
    // gap in the incidents and does not renumber the content.
    EXPECT_EQ(left.arbnum, 2);
    EXPECT_FALSE(LoadMeasOssiaAssign(&left, 1, 2, 1));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // One ossia is still left in measure 2, so its flag has to stay set.
    EXPECT_NE(spec.record.meflag & kMeflagOssias, 0);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);
    // The keyLow of a handle is the incident, so the remaining handle must follow its ossia from 1
    // to 0; a stale 1 would point at nothing.
    EXPECT_EQ(GetSelectionAt(0)->keyLow, 0);
}

TEST_F(OssiaToolTest, PageViewRemembersTheAttachChoiceAndMakes600WideOssias)
{
    // Trackers and window each hold a view mode, and both are switched before the cell is looked
    // up, so that the cell belongs to page view.
    trackers.SetViewMode(int16_t(kPageViewMode));
    SetWindowViewMode(frame, kPageViewMode);
    IMTRACKER cell;
    ASSERT_GE(FindStaffTracker(1, 2, &cell), 0);
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    EXPECT_FALSE(Dialogs().offeredAttach) << "the first creation offers the page";
    PageOssiaAssign page;
    // Page ossias are stored under a page key adjusted for blank pages, not under the plain page
    // number, so the lookup applies the same adjustment.
    ASSERT_TRUE(LoadPageOssiaAssign(&page, uint16_t(AdjustPageNumberForBlankPages(1, 0, false)), 0));
    EXPECT_EQ(page.mwidth, kNewPageOssiaWidth);
    EXPECT_EQ(LastUndoId(), kUndoOssiaCreatePageView);

    // The second creation picks the measure, and the third then finds that choice offered. The
    // check of offeredAttach has to wait for the third, because the runner records what was
    // offered before it gives its own answer.
    Dialogs().chooseMeasure = true;
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    MeasOssiaAssign assign;
    EXPECT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    EXPECT_TRUE(Dialogs().offeredAttach) << "the measure choice is offered again";
}

}  // namespace ossia_tool_test

namespace ossia_tool_test {

TEST_F(OssiaToolTest, ADragThatDoesNotMoveIsOneEmptyUndoStep)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    MarkAllSelections();
    // Taken just before the drag, because the undo id names only the kind of edit. The changed
    // transaction number is what shows that even a drag by (0, 0) closes a step.
    const uint32_t before = GetLastUndoTransactionNumber();
    OssiaDragHelper drag(false);
    EXPECT_TRUE(drag.BeginDrag(InMeasure2()));
    EXPECT_TRUE(drag.Move(0, 0));
    EXPECT_TRUE(drag.EndDrag(InMeasure2(), InMeasure2(), true));
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(LastUndoId(), kUndoOssiaDragMeasure);
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    // The step is empty as far as positions go: both offsets are still those of the click.
    EXPECT_EQ(assign.leftadd, 40);
    EXPECT_EQ(assign.topadd, 30);
}

// The delta (5, -7) goes right and up. As y grows downwards, topadd rises: 30 + 7 = 37 for both,
// and leftadd becomes 40 + 5 = 45 and 140 + 5 = 145.
TEST_F(OssiaToolTest, ADragMovesEveryMarkedOssiaByTheSameDelta)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    MarkAllSelections();
    OssiaDragHelper drag(false);
    drag.BeginDrag(InMeasure2());
    drag.Move(5, -7);
    // The end point repeats the distance already given to Move. The result of 45 and not 50 shows
    // that the distance is counted once.
    drag.EndDrag(InMeasure2(), POINT{InMeasure2().x + 5, InMeasure2().y - 7}, false);
    MeasOssiaAssign first, second;
    ASSERT_TRUE(LoadMeasOssiaAssign(&first, 1, 2, 0));
    ASSERT_TRUE(LoadMeasOssiaAssign(&second, 1, 2, 1));
    EXPECT_EQ(first.leftadd, 45);
    EXPECT_EQ(first.topadd, 37);
    EXPECT_EQ(second.leftadd, 145);
    EXPECT_EQ(second.topadd, 37);
}

TEST_F(OssiaToolTest, RedrawingAnOssiaReplacesItsReport)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    MarkAllSelections();
    // Two redraws in a row must still leave a single report for the cell; if each one added its
    // own, later lookups would meet the same ossia several times.
    RedrawSelectedMeasureOssias();
    RedrawSelectedMeasureOssias();
    EXPECT_EQ(trackers.GetMeasOssiaReports(IndexOfMeasure2()).size(), 1u);
}

TEST_F(OssiaToolTest, RedrawingAMeasureOssiaAtItsCellsScaleKeepsOneDeviceUnitPerVvpu)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    MarkAllSelections();
    RedrawSelectedMeasureOssias();
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    // Taking the difference of two converted points cancels the origin, so this tests the scale
    // alone: 100 VVPUs must span 100 device units.
    EXPECT_EQ(GlobalGState.VvpuToDevX(100) - GlobalGState.VvpuToDevX(0), 100);
    EXPECT_EQ(GlobalGState.VvpuToDevY(100) - GlobalGState.VvpuToDevY(0), 100);
    // A nudge after the redraw still moves by exactly one unit.
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x27));
    // The nudge depends on that scale, so a scale left changed by the redraw would show here as a
    // step other than one unit, 40 to 41.
    MeasOssiaAssign moved;
    ASSERT_TRUE(LoadMeasOssiaAssign(&moved, 1, 2, 0));
    EXPECT_EQ(moved.leftadd, 41);
    EXPECT_EQ(moved.topadd, 30);
}

TEST_F(OssiaToolTest, EditingAndNudgingRefreshTheOssiasReportAtItsNewPlace)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    // One key press and the distance expected after it. The dy is measured from the place after
    // the first step and not from the step before, hence 0, 0, 1 and 2.
    struct Step {
        const char* what;
        uint32_t key;
        bool shift;
        float dy;
    };
    // The scripted position dialog keeps the record as it is: its refresh
    // gives the place the others are measured from. Up raises the frame by
    // one unit.
    const Step steps[] = {
        {"position dialog", kVirtualKeyCodeBit | 0x0D, true, 0.0f},
        {"attributes dialog", kVirtualKeyCodeBit | 0x0D, false, 0.0f},
        {"nudge up", kVirtualKeyCodeBit | 0x26, false, 1.0f},
        {"nudge up again", kVirtualKeyCodeBit | 0x26, false, 2.0f},
    };
    bool first = true;
    float top = 0.0f;
    for (const Step& step : steps) {
        // Marked again in each round, since the keys act on marked handles and the previous edit
        // may have rebuilt them.
        MarkAllSelections();
        EXPECT_TRUE(Press(step.key, step.shift)) << step.what;
        const std::vector<Meas_Att_Ossia_Object> now = trackers.GetMeasOssiaReports(IndexOfMeasure2());
        ASSERT_EQ(now.size(), 1u) << step.what << ": the report is replaced, not added";
        ASSERT_FALSE(now[0].HasEmptyBounds()) << step.what;
        // The first refresh sets the reference height. The offsets are left unchanged by that
        // step, so later differences come from the nudges alone.
        if (first) {
            top = now[0].bounds.top;
            first = false;
        }
        // The absolute value keeps the check independent of which way the bounds count y. A
        // tolerance of half a unit still tells 0, 1 and 2 apart.
        EXPECT_NEAR(std::abs(now[0].bounds.top - top), step.dy, 0.5f) << step.what;
        SELECTIONS* handle = NextSelection(nullptr, false, true);
        ASSERT_NE(handle, nullptr) << step.what;
        // The handle has to name the new report's display object; an id from the replaced report
        // would no longer match anything drawn.
        EXPECT_EQ(handle->drawnObject, now[0].displayObjectId) << step.what;
    }
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_EQ(GlobalGState.VvpuToDevX(100) - GlobalGState.VvpuToDevX(0), 100);
}

// In a part without the score's two leading blank pages, the ossia stored
// under key 3 belongs on the part's page 1.
TEST_F(OssiaToolTest, APageOssiaIsRedrawnOnThePageItsKeyShows)
{
    // A zeroed definition is enough to make part 1 exist.
    const OTHERBLOCK definition{};
    ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, 1, 0, &definition));
    // Stores a page of default format that begins with the given system. The value 0x8000,
    // negative as an int16_t, is used for the two blank pages.
    auto storePage = [](int16_t page, int16_t firstSystem) {
        PageSpec spec;
        spec.SetFromPageFormat(page, firstSystem, PAGEFORMAT());
        ASSERT_TRUE(spec.Save(page));
    };
    storePage(1, int16_t(0x8000));
    storePage(2, int16_t(0x8000));
    storePage(3, 1);
    // The order matters: the three pages above are stored for the score, and the page stored after
    // this line belongs to part 1. That difference of two blank pages is what the key has to
    // account for.
    CurrentPartID = 1;
    storePage(1, 1);
    // Page 1 of the part with two blank pages missing gives 1 + 2 = 3, the key under which the
    // score knows the same page.
    const int16_t key = AdjustPageNumberForBlankPages(1, 0, false);
    ASSERT_EQ(key, 3);
    PageOssiaAssign assign;
    assign.arbnum = 1;
    assign.mwidth = kNewPageOssiaWidth;
    ASSERT_GE(assign.Save(uint16_t(key), int16_t(0x8000)), 0);
    OssiaMusic music;
    OssiaHeader header;
    InitNewOssiaRecords(1, 1, &header, &music);
    CreateOtherRecord(kOssiaMusicTag, 1, &music);
    CreateOtherRecord(kOssiaHeaderTag, 1, &header);
    ClearPageReports();
    ClearSelections();
    // The handle is filled in by hand in place of a click. Its keyHigh is the stored key 3 and its
    // keyLow the incident, and it must be marked for the redraw to take it.
    SELECTIONS* item = AddSelectionItems(1);
    ASSERT_NE(item, nullptr);
    item->itemKind = kPageOssiaHandle;
    item->keyHigh = uint16_t(key);
    item->keyLow = 0;
    item->marked = true;
    item->valid = true;
    RedrawSelectedPageOssias();
    RedrawSelectedPageOssias();
    ASSERT_EQ(GetPageOssiaReports().size(), 1u);
    // The report carries the stored key 3, although the part shows the ossia on its own page 1.
    EXPECT_EQ(GetPageOssiaReports()[0].page, key);
    ClearPageReports();
    // The current part is global, so the score is selected again before the fixture closes its
    // documents.
    CurrentPartID = 0;
}

namespace {

using scripted_dialogs::ScriptedDialogs;

// Makes the item reference that the item messages carry: a report with staff, measure and
// incident, plus the index of the tracker it was drawn in.
ITEMREF MeasureOssiaItem(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t incident)
{
    Meas_Att_Ossia_Object report;
    report.staff = staff;
    report.measure = measure;
    report.ossiaNumber = incident;
    ITEMREF item(report);
    item.SetIndex(trackerIndex);
    return item;
}

}  // namespace

TEST_F(OssiaToolTest, TheDefaultDialogsCreateAMeasureOssiaFromTheirScriptedAnswers)
{
    // Without the runners the tool opens its own dialogs. ScriptedDialogs answers them in the
    // order of the Then calls, so the first handler gets the attributes and the second the
    // position.
    SetOssiaDialogRunners(nullptr, nullptr, nullptr);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // These start with values the checks below reject, so a handler that never ran cannot pass
    // unnoticed.
    bool attachOffered = true;
    LRESULT shownStaff = -1;
    std::string shownMeasure;
    dialogs.Then([&](HWND dialog) {
        attachOffered = IsWindowEnabled(GetDlgItem(dialog, kOssiaAttachPage)) != FALSE;
        HWND staves = GetDlgItem(dialog, kOssiaSourceStaff);
        // The staff number is the item data of the selected entry; neither its index nor its text
        // is compared.
        shownStaff = SendMessageA(staves, CB_GETITEMDATA, SendMessageA(staves, CB_GETCURSEL, 0, 0), 0);
        shownMeasure = ScriptedDialogs::Text(dialog, kOssiaSourceMeasure);
        // Two answers to follow into the stored record: 80 must become the percentage, and the
        // cleared box must set kOssiaMusicNoStaffLines, whose sense is the reverse of the box.
        SetDlgItemTextA(dialog, kOssiaPercent, "80");
        ScriptedDialogs::Check(dialog, kOssiaShowStaffLines, false);
        // The clef preview painted at the screen's resolution: the test's
        // one device unit a VVPU again for the click's offsets.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The position dialog is accepted untouched, so its fields are converted to text and back.
    // Offsets of 40 and 30 afterwards show that nothing is lost on the way.
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    SetCurrentTracker(IndexOfMeasure2());
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(InMeasure2())));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kOssiaDialogId, kMeasureOssiaPositionDialogId}));
    EXPECT_FALSE(attachOffered) << "a scroll-view ossia belongs to its measure";
    EXPECT_EQ(shownStaff, 1);
    EXPECT_EQ(shownMeasure, "2");
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_EQ(assign.leftadd, 40) << "the position dialog gives the click's offsets back";
    EXPECT_EQ(assign.topadd, 30);
    OssiaMusic music;
    ASSERT_TRUE(music.Load(uint16_t(assign.arbnum), 0));
    EXPECT_EQ(music.percent, 80);
    EXPECT_NE(music.flag & kOssiaMusicNoStaffLines, 0);
    EXPECT_EQ(music.GetPositioning(), kOssiaPositionLikeMeasure);
}

TEST_F(OssiaToolTest, CancellingThePositionDialogLeavesNoOssiaAndNoMeasureFlag)
{
    SetOssiaDialogRunners(nullptr, nullptr, nullptr);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    dialogs.Then([](HWND dialog) {
        // A value is typed before Cancel so that the test also covers a changed field, which must
        // not reach a stored assignment.
        SetDlgItemTextA(dialog, kOssiaPositionLeft, "1i");
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    EXPECT_EQ(dialogs.shown.size(), 2u);
    MeasOssiaAssign assign;
    EXPECT_FALSE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    // The attributes had already been accepted when the second dialog was cancelled, yet no music
    // record may remain: content without an assignment would belong to no ossia.
    EXPECT_FALSE(OtherRecordExists(kOssiaMusicTag, 1, 0));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.record.meflag & kMeflagOssias, 0);
}

TEST_F(OssiaToolTest, PageViewDialogsOfferTheAttachmentRememberItAndShowTheWidth)
{
    SetOssiaDialogRunners(nullptr, nullptr, nullptr);
    trackers.SetViewMode(int16_t(kPageViewMode));
    SetWindowViewMode(frame, kPageViewMode);
    PageSpec page;
    page.SetFromPageFormat(1, 1, PAGEFORMAT());
    ASSERT_TRUE(page.Save(1));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<bool> measureOffered;
    std::string width;
    // Queues one answer to the attributes dialog. The handler runs long after this lambda has
    // returned, so chooseMeasure is captured by value, while the locals of the test are captured
    // by reference.
    auto attributes = [&](bool chooseMeasure) {
        dialogs.Then([&, chooseMeasure](HWND dialog) {
            // Here the measure can be chosen, whereas in scroll view the page choice is disabled.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kOssiaAttachMeasure)));
            measureOffered.push_back(IsDlgItemChecked(dialog, kOssiaAttachMeasure));
            // Both buttons are set explicitly, so that exactly one is checked whichever choice the
            // dialog opened with.
            ScriptedDialogs::Check(dialog, kOssiaAttachPage, !chooseMeasure);
            ScriptedDialogs::Check(dialog, kOssiaAttachMeasure, chooseMeasure);
            ScriptedDialogs::Press(dialog, IDOK);
        });
    };
    // The queue holds three pairs of dialogs: page and OK, measure and OK, measure and Cancel.
    // Each CreateOssiaInPageView call below uses up one pair.
    attributes(false);
    dialogs.Then([&](HWND dialog) {
        width = ScriptedDialogs::Text(dialog, kOssiaPositionWidth);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    attributes(true);
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    attributes(true);
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    IMTRACKER cell;
    ASSERT_GE(FindStaffTracker(1, 2, &cell), 0);
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    EXPECT_FALSE(CreateOssiaInPageView(InMeasure2(), cell, 1)) << "the cancelled position";
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kOssiaDialogId, kPageOssiaPositionDialogId,
                                               kOssiaDialogId, kMeasureOssiaPositionDialogId,
                                               kOssiaDialogId, kMeasureOssiaPositionDialogId}));
    // Each dialog opens with the choice of the creation before it: the second still offers the
    // page after the first chose it, and the third offers the measure.
    EXPECT_EQ(measureOffered, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(width.empty());
    PageOssiaAssign made;
    ASSERT_TRUE(LoadPageOssiaAssign(&made, uint16_t(AdjustPageNumberForBlankPages(1, 0, false)), 0));
    EXPECT_EQ(made.mwidth, kNewPageOssiaWidth) << "the width dialog gives 600 back";
    MeasOssiaAssign attached;
    EXPECT_TRUE(LoadMeasOssiaAssign(&attached, 1, 2, 0));
    // Incident 0 comes from the second creation; the cancelled third one must not have left an
    // incident 1.
    EXPECT_FALSE(LoadMeasOssiaAssign(&attached, 1, 2, 1));
}

TEST_F(OssiaToolTest, PageViewShowsAHandleOnEveryPageOssiaOfTheVisiblePages)
{
    trackers.SetViewMode(int16_t(kPageViewMode));
    SetWindowViewMode(frame, kPageViewMode);
    PageSpec page;
    page.SetFromPageFormat(1, 1, PAGEFORMAT());
    ASSERT_TRUE(page.Save(1));
    const int16_t key = AdjustPageNumberForBlankPages(1, 0, false);
    // Two ossias on one page share the content number 1 and differ in leftadd, so the handles are
    // told apart by incident and position.
    for (const int16_t left : {int16_t(50), int16_t(300)}) {
        PageOssiaAssign assign;
        assign.arbnum = 1;
        assign.leftadd = left;
        assign.topadd = -70;
        assign.mwidth = kNewPageOssiaWidth;
        ASSERT_GE(assign.Save(uint16_t(key), int16_t(0x8000)), 0);
    }
    // Kind 2 is the activation that shows handles, and it must find both stored ossias without any
    // click.
    EXPECT_TRUE(OssiaToolProc(kToolMsgActivate, 2));
    ASSERT_EQ(GetSelectionCount(kPageOssiaHandle, false), 2);
    ERECT pageRect;
    ASSERT_TRUE(page.Load(1));
    // Gives the rectangle the offsets count from. The first handle belongs at left + 50 and top -
    // 70, converted to device units, and the second at left + 300.
    page.MakePageObject(&pageRect, 1);
    for (int32_t i = 0; i < 2; ++i) {
        const SELECTIONS* handle = GetSelectionAt(i);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->itemKind, kPageOssiaHandle);
        EXPECT_EQ(handle->keyHigh, uint16_t(key));
        EXPECT_EQ(handle->keyLow, uint16_t(i));
        EXPECT_EQ(handle->handleKind, 1) << "an item activation";
        EXPECT_EQ(handle->point.x, HandleVvpuToDevX(pageRect.left + (i == 0 ? 50 : 300)));
        EXPECT_EQ(handle->point.y, HandleVvpuToDevY(pageRect.top - 70));
    }

    // Editing the position of the second one changes only it.
    static PageOssiaAssign edited;
    // This runner captures nothing, so the object it writes to has to be static.
    SetOssiaDialogRunners(AcceptAttributes, AcceptMeasurePosition, [](PageOssiaAssign& assign) {
        assign.leftadd = 420;
        edited = assign;
        return true;
    });
    PageOssiaAssign second;
    ASSERT_TRUE(LoadPageOssiaAssign(&second, uint16_t(key), 1));
    // The last argument asks for the position dialog, as the undo id below confirms. The runner
    // sets leftadd to 420, and incident 0 must keep its 50.
    EXPECT_TRUE(EditPageOssia(key, 1, second, true));
    EXPECT_EQ(LastUndoId(), kUndoOssiaEditPagePosition);
    PageOssiaAssign first;
    ASSERT_TRUE(LoadPageOssiaAssign(&first, uint16_t(key), 0));
    ASSERT_TRUE(LoadPageOssiaAssign(&second, uint16_t(key), 1));
    EXPECT_EQ(first.leftadd, 50);
    EXPECT_EQ(second.leftadd, 420);
    ASSERT_NE(MarkPageOssiaHandle(key, 1), nullptr);
}

TEST_F(OssiaToolTest, DeletingAPageOssiaDropsItsReportAndRenumbersTheLaterOnes)
{
    const int16_t key = 2;
    // Stores content numbers 1, 2 and 3 at incidents 0, 1 and 2, each with a matching report, so
    // that the number shows later which ossia moved.
    for (int16_t n = 0; n < 3; ++n) {
        PageOssiaAssign assign;
        assign.arbnum = int16_t(n + 1);
        assign.mwidth = kNewPageOssiaWidth;
        // Saving with 0x8000 in place of an incident appends: three such calls under one key fill
        // incidents 0 to 2.
        ASSERT_GE(assign.Save(uint16_t(key), int16_t(0x8000)), 0);
        Page_Att_Ossia_Object report;
        report.page = key;
        report.incidence = n;
        AddPageOssiaReport(report);
    }
    ASSERT_EQ(GetPageOssiaReports().size(), 3u);
    // The handle is never put into the selection list. Its kind, page key and incident are enough
    // to delete by.
    SELECTIONS handle;
    handle.itemKind = kPageOssiaHandle;
    handle.keyHigh = uint16_t(key);
    handle.keyLow = 1;
    DeleteOssiaOfHandle(handle);
    EXPECT_EQ(LastUndoId(), kUndoOssiaDeletePage);
    PageOssiaAssign left;
    ASSERT_TRUE(LoadPageOssiaAssign(&left, uint16_t(key), 1));
    EXPECT_EQ(left.arbnum, 3) << "the third ossia took incident 1";
    EXPECT_FALSE(LoadPageOssiaAssign(&left, uint16_t(key), 2));
    ASSERT_EQ(GetPageOssiaReports().size(), 2u);
    EXPECT_EQ(GetPageOssiaReports()[0].incidence, 0);
    // Report and assignment are matched by incident, so the report of the third ossia must drop
    // from 2 to 1 together with its record.
    EXPECT_EQ(GetPageOssiaReports()[1].incidence, 1) << "its report follows it";
    // Page reports are global, so they are cleared here for the next test.
    ClearPageReports();
}

TEST_F(OssiaToolTest, EditingAttributesStoresAllThreeContentRecordsAndNeedsThemAll)
{
    OssiaMusic music;
    OssiaHeader header;
    InitNewOssiaRecords(1, 2, &header, &music);
    OssiaBounds bounds;
    // Music and header are stored under number 4 without bounds at first, which makes the first
    // edit below fail.
    CreateOtherRecord(kOssiaMusicTag, 4, &music);
    CreateOtherRecord(kOssiaHeaderTag, 4, &header);
    SetOssiaDialogRunners(
        [](OssiaMusic&, OssiaHeader&, OssiaBounds& edited, int16_t, int16_t, bool, bool*) {
            // Of the three records just the bounds are changed, so reading back 30 shows that the
            // dialog's changes to that record are stored too.
            edited.rightAdd = 30;
            return true;
        },
        AcceptMeasurePosition, AcceptPagePosition);
    EXPECT_FALSE(EditOssiaAttributes(4, true, 2)) << "the bounds record is missing";
    CreateOtherRecord(kOssiaBoundsTag, 4, &bounds);
    EXPECT_TRUE(EditOssiaAttributes(4, true, 2));
    EXPECT_EQ(LastUndoId(), kUndoOssiaEdit);
    OssiaBounds stored;
    ASSERT_TRUE(stored.Load(4, 0));
    EXPECT_EQ(stored.rightAdd, 30);
}

TEST_F(OssiaToolTest, ItemMessagesNudgeEditAndDeleteTheReportedOssia)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    // With no handle marked, whatever moves or disappears below is found through the item in the
    // message and not through the selection.
    UnmarkAllSelections();
    const int32_t index = IndexOfMeasure2();

    TM_ITEM_NUDGE_DATA nudge;
    nudge.key = int32_t(kVirtualKeyCodeBit | 0x27);
    // Names incident 1, whose leftadd goes from 140 to 141, while incident 0 stays at 40.
    nudge.item = MeasureOssiaItem(index, 1, 2, 1);
    EXPECT_TRUE(Send(kToolMsgItemNudge, &nudge));
    MeasOssiaAssign first, second;
    ASSERT_TRUE(LoadMeasOssiaAssign(&first, 1, 2, 0));
    ASSERT_TRUE(LoadMeasOssiaAssign(&second, 1, 2, 1));
    EXPECT_EQ(first.leftadd, 40) << "only the reported ossia moves";
    EXPECT_EQ(second.leftadd, 141);

    // The item's context menu adds nothing; its command 54017 opens the position dialog.
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    display.item = MeasureOssiaItem(index, 1, 2, 0);
    EXPECT_TRUE(Send(kToolMsgItemContextMenuDisplay, &display));
    Dialogs() = Asked();
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    command.item = MeasureOssiaItem(index, 1, 2, 0);
    command.command = kOssiaCommandEditPosition;
    EXPECT_TRUE(Send(kToolMsgItemContextMenuCommand, &command));
    EXPECT_EQ(Dialogs().measurePosition, 1);
    command.command = kOssiaCommandEditAttributes;
    EXPECT_TRUE(Send(kToolMsgItemContextMenuCommand, &command));
    EXPECT_EQ(Dialogs().attributes, 1);
    // The value for a menu closed without a choice: the message still counts as handled, but it
    // must not add an undo step.
    command.command = kItemContextMenuNone;
    const int32_t before = LastUndoId();
    EXPECT_TRUE(Send(kToolMsgItemContextMenuCommand, &command));
    EXPECT_EQ(LastUndoId(), before) << "83 changes nothing";

    ITEMREF doomed = MeasureOssiaItem(index, 1, 2, 0);
    // Message 45 deletes the reported ossia. The one nudged earlier moves down to incident 0,
    // recognisable by its leftadd of 141.
    EXPECT_TRUE(Send(45, &doomed));
    EXPECT_EQ(LastUndoId(), kUndoOssiaDeleteMeasure);
    ASSERT_TRUE(LoadMeasOssiaAssign(&first, 1, 2, 0));
    EXPECT_EQ(first.leftadd, 141) << "the second ossia took incident 0";
    EXPECT_FALSE(LoadMeasOssiaAssign(&second, 1, 2, 1));
    EXPECT_FALSE(Send(39, &doomed)) << "editing an item is left to the framework";
}

// Plays the framework's part in an item drag: begin message, BeginDrag on the helper, drag
// message, EndDrag, end message. The helper made at the start has to last through all of them.
TEST_F(OssiaToolTest, AnItemDragKeepsItsHelperUntilTheEndAndMovesTheOssia)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    const int32_t index = IndexOfMeasure2();
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = MeasureOssiaItem(index, 1, 2, 0);
    EXPECT_TRUE(Send(kToolMsgItemDragBegin, &begin));
    // The message holds a general drag strategy, so the cast checks that the tool put its own
    // helper there.
    auto* helper = dynamic_cast<OssiaDragHelper*>(begin.dragStrategy);
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(helper->page);
    EXPECT_FLOAT_EQ(helper->scale, 100.0f);
    EXPECT_TRUE(helper->BeginDrag(InMeasure2()));
    TM_ITEM_DRAG_DATA step;
    step.dragStrategy = helper;
    // Right by 6 and down by 4: leftadd becomes 40 + 6 = 46, and topadd falls to 30 - 4 = 26.
    step.deltaX = 6;
    step.deltaY = 4;
    EXPECT_TRUE(Send(kToolMsgItemDrag, &step));
    EXPECT_TRUE(helper->EndDrag(InMeasure2(), InMeasure2(), false));
    EXPECT_EQ(LastUndoId(), kUndoOssiaDragMeasure);
    TM_ITEM_DRAG_END_DATA end;
    end.dragStrategy = helper;
    // The tool deletes the helper here and clears the field, so the local pointer must not be used
    // after this line.
    EXPECT_TRUE(Send(kToolMsgItemDragEnd, &end));
    EXPECT_EQ(end.dragStrategy, nullptr) << "the tool deleted its helper";
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_EQ(assign.leftadd, 46);
    EXPECT_EQ(assign.topadd, 26);
    // No helper was set in this record, so the tool has to refuse it instead of moving something.
    TM_ITEM_DRAG_DATA foreign;
    EXPECT_FALSE(Send(kToolMsgItemDrag, &foreign)) << "a drag without an ossia helper";
}

TEST_F(OssiaToolTest, PressingAHandleDragsItAndADoubleClickOpensTheAttributes)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    ASSERT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);
    const POINT grab = GetSelectionAt(0)->point;
    // The moves and the button release are queued before the press, because the press runs the
    // whole drag and returns when it is over.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 4, grab.y - 3));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 9, grab.y - 5));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 9, grab.y - 5));
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(grab)));
    MSG pending;
    // Empties the view's queue of whatever the drag did not take, so that no leftover mouse
    // message reaches the later steps.
    while (PeekMessageA(&pending, view, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(LastUndoId(), kUndoOssiaDragMeasure);
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    // Just the last position counts, measured from the grab point: 40 + 9 = 49 and 30 + 5 = 35.
    // The earlier move by 4 and 3 is not added on top.
    EXPECT_EQ(assign.leftadd, 49);
    EXPECT_EQ(assign.topadd, 35);

    SetOssiaDialogRunners(
        [](OssiaMusic& music, OssiaHeader&, OssiaBounds&, int16_t, int16_t, bool isNew, bool*) {
            // The percentage changes only for an ossia that already exists, so a stored 90 also
            // shows that the double-click edited this one and did not create another.
            music.percent = isNew ? music.percent : int16_t(90);
            return true;
        },
        AcceptMeasurePosition, AcceptPagePosition);
    ASSERT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);
    // The point is read again from the handle, since the drag has moved it away from grab.
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(GetSelectionAt(0)->point, true)));
    EXPECT_EQ(LastUndoId(), kUndoOssiaEdit);
    OssiaMusic music;
    ASSERT_TRUE(music.Load(uint16_t(assign.arbnum), 0));
    EXPECT_EQ(music.percent, 90) << "the attributes dialog's answer is stored";
}

TEST_F(OssiaToolTest, TheContextMenuIsSubmenu46AndItsDeleteRemovesTheOssia)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    const POINT handle = GetSelectionAt(0)->point;
    EXPECT_TRUE(Send(kToolMsgRightMouseDown, Click(handle)));
    EXPECT_FALSE(Send(kToolMsgRightMouseDown, Click(POINT{handle.x + 200, handle.y + 200})));
    // The popup script and its log are shared, so they are emptied first; the entry read below at
    // 0, 0 then comes from this test's first menu.
    StvClearPopupMenuScript();
    // The answer has to be queued before the message, since the menu is shown and answered inside
    // that call.
    StvPushPopupMenuAnswer(kItemContextMenuNone);
    EXPECT_TRUE(Send(kToolMsgContextMenu, Click(handle)));
    MeasOssiaAssign assign;
    EXPECT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0)) << "no choice changes nothing";
    StvPopupMenuLogItem shown{};
    ASSERT_TRUE(StvGetPopupMenuLogItem(0, 0, &shown));
    EXPECT_EQ(shown.command, UINT(kOssiaCommandEditPosition));
    // The second menu is answered with Delete, and the assignment has to be gone afterwards.
    StvPushPopupMenuAnswer(kOssiaCommandDelete);
    EXPECT_TRUE(Send(kToolMsgContextMenu, Click(handle)));
    EXPECT_FALSE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    StvClearPopupMenuScript();
    EXPECT_FALSE(Send(kToolMsgContextMenu, Click(POINT{handle.x + 200, handle.y + 200}))) << "no handle there";
}

TEST_F(OssiaToolTest, OnlyTheThreeToolMenuCommandsAreTaken)
{
    // These three ids are accepted, and the next one up, 53125, is refused, which fixes the upper
    // end of the range.
    for (const int32_t id : {53122, 53123, 53124}) {
        TM_MENU_DATA menu(id, false);
        EXPECT_TRUE(Send(kToolMsgMenuCommand, &menu)) << id;
    }
    TM_MENU_DATA other(53125, false);
    EXPECT_FALSE(Send(kToolMsgMenuCommand, &other));
}

}  // namespace ossia_tool_test
