// The beat chart window: a pair of handles per beat point (time on top,
// place below), a double click in the top row adds the point between two
// (none left of the first), a drag of a lower handle moves its point and
// with Shift every later one (stopping where the last would leave the
// window), and Delete removes the marked point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stv/measuretools/beat_chart_window.h"
#include "../../velmar/entry/score_slots.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace beat_chart_window_test {

namespace {

constexpr uint16_t kMeasure = 2;
// With the record's extent of 4096 across 400 pixels, a beat of 1024 takes 100 pixels in the top
// row; the x values in the tests follow from this.
constexpr int32_t kWindowWidth = 400;
constexpr int32_t kWindowHeight = 80;

class BeatChartWindow : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        AppendCommonTimeMeasures(2);
        // Dropped before and after each test, so that a chart cached for the same measure number
        // in another test cannot answer here.
        InvalidateBeatChartCache();
        GlobalGState.SetScale(100.0f, true, true);
        WNDCLASSA type{};
        // Windows produces WM_LBUTTONDBLCLK only for window classes with this style.
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = BeatChartWindowProc;
        type.lpszClassName = "StvBeat";
        RegisterClassA(&type);
        parent = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        // The handles go into the current selection list, so the fixture puts its own list in
        // place and hands the former one back in TearDown.
        kept = GetSelectionList();
        SetSelectionList(&handles);
        record.measure = kMeasure;
        record.scale = 100.0f;
        record.totalExtent = 4096;
        record.windowWidth = kWindowWidth;
        // The window width is in device pixels but the measure width is in VVPU. The conversion
        // uses the scale, which therefore has to be set first.
        record.measureWidth = GlobalGState.DevToVvpuX(kWindowWidth);
    }
    void TearDown() override
    {
        // The simulated Shift state is not tied to the window, so it is released here even when a
        // test stops early at a failed assertion.
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        // Closed while its parent, the record and the fixture's selection list are all still in
        // place.
        CloseBeatChartWindow();
        DestroyWindow(parent);
        SetSelectionList(kept);
        handles.Clear(false);
        InvalidateBeatChartCache();
        RecordAccessDocument::TearDown();
    }
    HWND Open()
    {
        window = CreateBeatChartWindow(parent, &record, RECT{0, 0, kWindowWidth, kWindowHeight});
        return window;
    }
    // Row 0 holds the time handles on top and row 1 the place handles below. The x values come in
    // list order, and a null item ends the walk.
    std::vector<int32_t> Xs(int16_t row)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i)
            if (item->itemKind == kBeatHandleKind && item->staffWord == row)
                out.push_back(item->point.x);
        return out;
    }
    std::vector<int32_t> StoredTimes()
    {
        std::vector<int32_t> out;
        BEATCHART header;
        int16_t count = 0;
        header.LoadHeader(int16_t(kMeasure), &count);
        // The count includes the header as entry 0, so the points are 1 to count - 1: four beats
        // give a count of 5. With a count of 0 the result is empty.
        for (int16_t n = 1; n < count; ++n) {
            BEATCHART point;
            point.LoadPoint(int16_t(kMeasure), n);
            out.push_back(point.dura);
        }
        return out;
    }
    // Half a handle in from the upper edge, plus one pixel, so that a click falls within the top
    // row; BottomY mirrors this at the lower edge.
    static int32_t TopY() { return GetHandleHeight() / 2 + 1; }
    static int32_t BottomY() { return kWindowHeight - GetHandleHeight() / 2 - 1; }
    // A drag of a lower handle by the posted moves.
    void Drag(int32_t fromX, const std::vector<int32_t>& toXs)
    {
        // The moves and the release are queued before the press is sent. Nothing in the test pumps
        // messages, so only the handling of the press can take them from the queue, and the drag
        // is over when SendMessageA returns. The list of positions must not be empty, since its
        // last one places the release.
        for (const int32_t x : toXs)
            PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, BottomY()));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(toXs.back(), BottomY()));
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, BottomY()));
    }

    BeatChartWindowRecord record;
    SelectionList handles;
    SelectionList* kept = nullptr;
    HWND parent = nullptr;
    HWND window = nullptr;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(BeatChartWindow, OpensWithAPairOfHandlesPerBeatBuiltFromTheTimeSignature)
{
    // No chart is stored beforehand, so the points read below were made by opening the window.
    ASSERT_EQ(GetBeatChartCount(int16_t(kMeasure)), 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(IsBeatChartWindowOpen());
    EXPECT_EQ(GetBeatChartWindowMeasure(), int16_t(kMeasure));
    EXPECT_EQ(StoredTimes(), (std::vector<int32_t>{0, 1024, 2048, 3072}));
    EXPECT_EQ(Xs(0), (std::vector<int32_t>{0, 100, 200, 300}));
    // Only the number and order of the lower handles are checked, as places need not be evenly
    // spaced like times.
    const std::vector<int32_t> bottom = Xs(1);
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_TRUE(std::is_sorted(bottom.begin(), bottom.end()));
    EXPECT_EQ(CreateBeatChartWindow(parent, &record, RECT{0, 0, 10, 10}), nullptr) << "one at a time";
    EXPECT_TRUE(CloseBeatChartWindow());
    EXPECT_EQ(GetBeatChartWindowMeasure(), 0);
}

TEST_F(BeatChartWindow, ADoubleClickAddsTheMiddlePointButNoneLeftOfTheFirstHandle)
{
    ASSERT_NE(Open(), nullptr);
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, TopY()));
    EXPECT_EQ(StoredTimes(), (std::vector<int32_t>{0, 1024, 2048, 3072})) << "at the first handle: no point";
    // 150 lies between the handles at 100 and 200, which stand for 1024 and 2048; the new point
    // gets the time halfway, 1536.
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(150, TopY()));
    EXPECT_EQ(StoredTimes(), (std::vector<int32_t>{0, 1024, 1536, 2048, 3072}));
    EXPECT_EQ(Xs(0).size(), 5u) << "the handles rebuilt";
}

TEST_F(BeatChartWindow, AShiftDragMovesEveryLaterPointAndStopsWhereTheLastWouldLeave)
{
    ASSERT_NE(Open(), nullptr);
    const std::vector<int32_t> before = Xs(1);
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    // The drag goes through two moves, so the equal distances checked below also cover steps that
    // add up.
    Drag(before[1], {before[1] + 10, before[1] + 20});
    const std::vector<int32_t> moved = Xs(1);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[0], before[0]);
    EXPECT_GT(moved[1], before[1]);
    EXPECT_EQ(moved[2] - before[2], moved[1] - before[1]) << "every later point by the same amount";
    EXPECT_EQ(moved[3] - before[3], moved[1] - before[1]);

    // Past the window's width nothing moves.
    Drag(moved[1], {moved[1] + kWindowWidth});
    // Shift is still down, and moving the last point 400 pixels on would put it outside the 400
    // pixel window, so the whole group stays.
    EXPECT_EQ(Xs(1), moved);
}

TEST_F(BeatChartWindow, APlainDragStopsAtTheNextPointAndDeleteRemovesTheMarkedOne)
{
    ASSERT_NE(Open(), nullptr);
    const std::vector<int32_t> before = Xs(1);
    // Shift is up in this test, so the point moves alone.
    Drag(before[1], {before[1] + 5});
    const std::vector<int32_t> moved = Xs(1);
    EXPECT_GT(moved[1], before[1]);
    EXPECT_EQ(moved[2], before[2]) << "the later points stay";
    EXPECT_NE(StoredTimes().size(), 0u);

    // The press at 200 in the top row marks the handle of time 2048, and Delete acts on that mark.
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(200, TopY()));
    SendMessageA(window, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(StoredTimes(), (std::vector<int32_t>{0, 1024, 3072}));
    // The top row shows times, so the earlier drag of a lower handle has left the second one at
    // 100.
    EXPECT_EQ(Xs(0), (std::vector<int32_t>{0, 100, 300}));
}

}  // namespace beat_chart_window_test
