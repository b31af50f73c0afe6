// The ossia tool in scroll and page view: activation, creating measure and
// page ossias through scripted dialogs, the records a new ossia gets,
// nudging, the dialogs Enter opens and deleting.
#include <gtest/gtest.h>

#include "../../velmar/db/fresh_documents.h"
#include "../measuretools/measure_tool_document.h"
#include "stv/markingtools/ossia_tool.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/reports/page_reports.h"
#include "velmar/view/selection_list.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/layout/mspec.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/ossia_records.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/view_mode.h"

namespace ossia_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;

struct Asked {
    int attributes = 0;
    int measurePosition = 0;
    int pagePosition = 0;
    bool offeredAttach = false;
    bool chooseMeasure = false;
};
Asked& Dialogs()
{
    static Asked asked;
    return asked;
}

bool AcceptAttributes(OssiaMusic&, OssiaHeader&, OssiaBounds&, int16_t, int16_t, bool, bool* attach)
{
    ++Dialogs().attributes;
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

class OssiaToolTest : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MeasureToolDocument::SetUp();
        ShowMeasures(6);
        SetWindowViewMode(frame, kScrollViewMode);
        GetOssiaToolState() = OssiaToolState();
        Dialogs() = Asked();
        SetOssiaDialogRunners(AcceptAttributes, AcceptMeasurePosition, AcceptPagePosition);
    }
    void TearDown() override
    {
        SetOssiaDialogRunners(nullptr, nullptr, nullptr);
        GetOssiaToolState() = OssiaToolState();
        trackers.SetViewMode(int16_t(kScrollViewMode));
        MeasureToolDocument::TearDown();
        CloseFreshDocuments({1});
    }

    TM_MOUSECLICK_DATA Click(POINT p, bool doubleClick = false) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        click.doubleClick = doubleClick ? 1 : 0;
        return click;
    }
    static bool Send(int32_t message, const void* data)
    {
        return OssiaToolProc(message, reinterpret_cast<LPARAM>(data));
    }
    static bool Send(int32_t message, const TM_MOUSECLICK_DATA& click) { return Send(message, &click); }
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
        IMTRACKER cell;
        EXPECT_GE(FindStaffTracker(1, 2, &cell), 0);
        return POINT{cell.GetDeviceLeftX() + 40, cell.GetDeviceTopY() - 30};
    }
    static int32_t LastUndoId()
    {
        DocUndoInfo info;
        return info.LoadCurrent(1) ? info.undoId : 0;
    }
    static int32_t IndexOfMeasure2()
    {
        IMTRACKER cell;
        return FindStaffTracker(1, 2, &cell);
    }
};

}  // namespace

TEST_F(OssiaToolTest, OnlyAnItemActivationShowsHandles)
{
    for (const int32_t kind : {0, 1})
        EXPECT_FALSE(OssiaToolProc(kToolMsgActivate, kind)) << kind;
    EXPECT_TRUE(OssiaToolProc(kToolMsgActivate, 2));
    EXPECT_TRUE(GetOssiaToolState().itemActivation);
}

TEST_F(OssiaToolTest, AClickInACellWithoutOssiasCreatesOneAtTheClickOffsets)
{
    SetCurrentTracker(IndexOfMeasure2());
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(InMeasure2())));
    EXPECT_EQ(Dialogs().attributes, 1);
    EXPECT_EQ(Dialogs().measurePosition, 1);
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_EQ(assign.leftadd, 40);
    EXPECT_EQ(assign.topadd, 30);
    EXPECT_EQ(assign.arbnum, 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    EXPECT_NE(spec.record.meflag & kMeflagOssias, 0);
    for (const uint16_t tag : {kOssiaMusicTag, kOssiaHeaderTag, kOssiaBoundsTag})
        EXPECT_TRUE(OtherRecordExists(tag, 1, 0)) << tag;
    EXPECT_EQ(LastUndoId(), kUndoOssiaCreateMeasure);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);

    // A double-click in the shown cell adds the next incident.
    EXPECT_TRUE(Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y + 60}, true)));
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 1));
    EXPECT_EQ(assign.arbnum, 2);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 2);
}

TEST_F(OssiaToolTest, CancellingTheAttributesCreatesNothing)
{
    SetOssiaDialogRunners([](OssiaMusic&, OssiaHeader&, OssiaBounds&, int16_t, int16_t, bool, bool*) { return false; },
                          AcceptMeasurePosition, AcceptPagePosition);
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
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
    composite.Set(7, 9, true, true);
    spec.SetTimeSig(composite);
    ASSERT_TRUE(spec.Save());
    OssiaHeader header;
    OssiaMusic music;
    InitNewOssiaRecords(1, 3, &header, &music);
    EXPECT_EQ(header.flag & (kOssiaHeaderCompositeTop | kOssiaHeaderCompositeBottom),
              kOssiaHeaderCompositeTop | kOssiaHeaderCompositeBottom);
    EXPECT_EQ(music.flag, uint16_t(kOssiaPositionLikeMeasure << kOssiaMusicPositioningShift));
    EXPECT_EQ(music.percent, 100);
    EXPECT_EQ(music.qinst, 1);
    EXPECT_EQ(music.qmeasure, 3);
    EXPECT_EQ(header.beats, 7);
    EXPECT_EQ(header.divBeat, 9);
    InitNewOssiaRecords(1, 2, &header, &music);
    EXPECT_EQ(header.flag, 0);
    EXPECT_EQ(header.beats, 4);
    EXPECT_EQ(header.divBeat, 1024);
}

TEST_F(OssiaToolTest, ArrowsMoveEveryMarkedOssiaAndUpRaisesTopadd)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    MarkAllSelections();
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
    Dialogs() = Asked();
    MarkAllSelections();
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x0D, true));
    EXPECT_EQ(Dialogs().measurePosition, 1);
    EXPECT_EQ(Dialogs().attributes, 0);
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x0D));
    EXPECT_EQ(Dialogs().attributes, 1);
    EXPECT_EQ(Dialogs().measurePosition, 1);
    EXPECT_FALSE(Press('Q'));
}

TEST_F(OssiaToolTest, DeletingKeepsTheMeasureFlagAndRenumbers)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    UnmarkAllSelections();
    SelectSelectionItem(0, false);
    EXPECT_TRUE(Press(kVirtualKeyCodeBit | 0x2E));
    EXPECT_EQ(LastUndoId(), kUndoOssiaDeleteMeasure);
    MeasOssiaAssign left;
    ASSERT_TRUE(LoadMeasOssiaAssign(&left, 1, 2, 0));
    EXPECT_EQ(left.arbnum, 2);
    EXPECT_FALSE(LoadMeasOssiaAssign(&left, 1, 2, 1));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    EXPECT_NE(spec.record.meflag & kMeflagOssias, 0);
    EXPECT_EQ(GetSelectionCount(kMeasureOssiaHandle, false), 1);
    EXPECT_EQ(GetSelectionAt(0)->keyLow, 0);
}

TEST_F(OssiaToolTest, PageViewRemembersTheAttachChoiceAndMakes600WideOssias)
{
    trackers.SetViewMode(int16_t(kPageViewMode));
    SetWindowViewMode(frame, kPageViewMode);
    IMTRACKER cell;
    ASSERT_GE(FindStaffTracker(1, 2, &cell), 0);
    EXPECT_TRUE(CreateOssiaInPageView(InMeasure2(), cell, 1));
    EXPECT_FALSE(Dialogs().offeredAttach) << "the first creation offers the page";
    PageOssiaAssign page;
    ASSERT_TRUE(LoadPageOssiaAssign(&page, uint16_t(AdjustPageNumberForBlankPages(1, 0, false)), 0));
    EXPECT_EQ(page.mwidth, kNewPageOssiaWidth);
    EXPECT_EQ(LastUndoId(), kUndoOssiaCreatePageView);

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
    const uint32_t before = GetLastUndoTransactionNumber();
    OssiaDragHelper drag(false);
    EXPECT_TRUE(drag.BeginDrag(InMeasure2()));
    EXPECT_TRUE(drag.Move(0, 0));
    EXPECT_TRUE(drag.EndDrag(InMeasure2(), InMeasure2(), true));
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(LastUndoId(), kUndoOssiaDragMeasure);
    MeasOssiaAssign assign;
    ASSERT_TRUE(LoadMeasOssiaAssign(&assign, 1, 2, 0));
    EXPECT_EQ(assign.leftadd, 40);
    EXPECT_EQ(assign.topadd, 30);
}

TEST_F(OssiaToolTest, ADragMovesEveryMarkedOssiaByTheSameDelta)
{
    SetCurrentTracker(IndexOfMeasure2());
    Send(kToolMsgMouseDown, Click(InMeasure2()));
    Send(kToolMsgMouseDown, Click(POINT{InMeasure2().x + 100, InMeasure2().y}, true));
    MarkAllSelections();
    OssiaDragHelper drag(false);
    drag.BeginDrag(InMeasure2());
    drag.Move(5, -7);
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
    RedrawSelectedMeasureOssias();
    RedrawSelectedMeasureOssias();
    EXPECT_EQ(trackers.GetMeasOssiaReports(IndexOfMeasure2()).size(), 1u);
}

// In a part without the score's two leading blank pages, the ossia stored
// under key 3 belongs on the part's page 1.
TEST_F(OssiaToolTest, APageOssiaIsRedrawnOnThePageItsKeyShows)
{
    const OTHERBLOCK definition{};
    ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, 1, 0, &definition));
    auto storePage = [](int16_t page, int16_t firstSystem) {
        PageSpec spec;
        spec.SetFromPageFormat(page, firstSystem, PAGEFORMAT());
        ASSERT_TRUE(spec.Save(page));
    };
    storePage(1, int16_t(0x8000));
    storePage(2, int16_t(0x8000));
    storePage(3, 1);
    CurrentPartID = 1;
    storePage(1, 1);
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
    EXPECT_EQ(GetPageOssiaReports()[0].page, key);
    ClearPageReports();
    CurrentPartID = 0;
}

}  // namespace ossia_tool_test
