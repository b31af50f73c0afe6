// The split point window: its handles come from the measure's record, a
// double-click adds a point (never a 25th, never a value of 0), a drag moves
// a handle between its neighbours, Delete removes the marked one, and a
// click outside stores the points and closes the window.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/entry/score_slots.h"
#include "stv/measuretools/split_point_window.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace split_point_window_test {

namespace {

// With a width of 200 and a range of 1000, a value is its logical x times 5: x 60 stands for 300,
// and the value 500 is drawn at x 100.
constexpr int16_t kMeasure = 2;
constexpr int32_t kWidth = 200;
constexpr int32_t kRange = 1000;  // five value units per logical unit

// Gives each test its own selection list and a parent window. The handles of the split point
// window live in that list as the current selection, so the tests read them with GetSelectionAt
// and drive the window by sending it messages.
class SplitPointWindow : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        AppendCommonTimeMeasures(2);
        WNDCLASSA type{};
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = SplitPointWindowProc;
        type.lpszClassName = "StvSplt";
        RegisterClassA(&type);
        parent = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        kept = GetSelectionList();
        SetSelectionList(&handles);
    }
    void TearDown() override
    {
        // The window is closed while its list is still the current one and its parent still
        // exists. The kept list goes back before the fixture, which owns the other list, is
        // destroyed. Closing is harmless when a test has already closed the window; it just
        // answers false.
        CloseSplitPointWindow();
        DestroyWindow(parent);
        SetSelectionList(kept);
        handles.Clear(false);
        RecordAccessDocument::TearDown();
    }
    static void Store(const std::vector<int16_t>& values)
    {
        SaveOtherArrayData(kSplitPointTag, kMeasure, 0, values.data(), int32_t(values.size() * sizeof(int16_t)),
                           true);
    }
    // The buffer holds four values more than the limit, so a point saved beyond it would show up.
    // A zero ends the list, which is why no point may have the value 0.
    static std::vector<int16_t> Stored()
    {
        int16_t values[kMaxSplitPoints + 4] = {};
        const int32_t count = LoadOtherShortArray(kSplitPointTag, kMeasure, 0, values, kMaxSplitPoints + 4);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < count && values[i] != 0; ++i)
            out.push_back(values[i]);
        return out;
    }
    HWND Open()
    {
        window = CreateSplitPointWindow(parent, kMeasure, kWidth, kRange, RECT{10, 10, 10 + kWidth + 20, 40});
        return window;
    }
    // A client point at logical x (the window draws shifted right).
    static LPARAM At(int32_t logicalX, int32_t y = -1)
    {
        // Half a handle plus one is the window's shift to the right, added here so tests can speak
        // in logical x. A negative y means the row through the middle of the handles.
        const int32_t handleY = GetHandleHeight() / 2 + 1;
        return MAKELPARAM(logicalX + GetHandleWidth() / 2 + 1, y < 0 ? handleY : y);
    }
    std::vector<int16_t> HandleValues()
    {
        std::vector<int16_t> out;
        // The loop ends when GetSelectionAt finds no item at the index. The first tool word of a
        // handle carries its value, apart from its place in point.x.
        for (int32_t i = 0; SELECTIONS* item = GetSelectionAt(i); ++i)
            out.push_back(int16_t(item->toolWords[0]));
        return out;
    }
    void ClickOutside() { SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(kWidth + 100, 300)); }
    SelectionList handles;
    SelectionList* kept = nullptr;
    HWND parent = nullptr;
    HWND window = nullptr;
};

}  // namespace

TEST_F(SplitPointWindow, OpensWithOneHandlePerStoredValueAndOnlyOneAtATime)
{
    Store({100, 500});
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(IsSplitPointWindowOpen());
    EXPECT_EQ(GetSplitPointWindowMeasure(), kMeasure);
    EXPECT_EQ(HandleValues(), (std::vector<int16_t>{100, 500}));
    EXPECT_EQ(GetSelectionAt(1)->point.x, 100);
    // The refused second window leaves the first one open, which is why the close on the next line
    // still answers true.
    EXPECT_EQ(CreateSplitPointWindow(parent, kMeasure, kWidth, kRange, RECT{0, 0, 10, 10}), nullptr);
    EXPECT_TRUE(CloseSplitPointWindow());
    EXPECT_FALSE(IsSplitPointWindowOpen());
    EXPECT_EQ(GetSplitPointWindowMeasure(), 0);
    EXPECT_FALSE(CloseSplitPointWindow());
}

TEST_F(SplitPointWindow, ADoubleClickAddsAPointInOrderAndAClickOutsideStoresAndCloses)
{
    Store({100, 500});
    ASSERT_NE(Open(), nullptr);
    // x 60 gives 60 * 1000 / 200 = 300, which must be put between 100 and 500 and not at the end.
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, At(60));
    EXPECT_EQ(HandleValues(), (std::vector<int16_t>{100, 300, 500}));
    ClickOutside();
    EXPECT_FALSE(IsSplitPointWindowOpen());
    EXPECT_EQ(Stored(), (std::vector<int16_t>{100, 300, 500}));
}

TEST_F(SplitPointWindow, ATwentyFifthPointIsRefusedAndNoValueIsZero)
{
    std::vector<int16_t> full;
    // Fills the limit with 40, 80 and so on up to 960, drawn at x 8 to 192. The double-click at
    // 199 is past the last of them.
    for (int16_t i = 1; i <= kMaxSplitPoints; ++i)
        full.push_back(int16_t(i * 40));
    Store(full);
    ASSERT_NE(Open(), nullptr);
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, At(199));
    EXPECT_EQ(int32_t(HandleValues().size()), kMaxSplitPoints);
    ClickOutside();
    EXPECT_EQ(Stored(), full);

    // A tiny range makes the first logical units stand for less than 1.
    Store({});
    window = CreateSplitPointWindow(parent, kMeasure, kWidth, 50, RECT{10, 10, 230, 40});
    ASSERT_NE(window, nullptr);
    // 1 * 50 / 200 comes to 0 in whole numbers, so the value has to be raised to 1 to be kept.
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, At(1));
    ClickOutside();
    EXPECT_EQ(Stored(), (std::vector<int16_t>{1}));
}

TEST_F(SplitPointWindow, ADragStaysBetweenTheNeighboursAndDeleteRemovesTheMarkedPoint)
{
    Store({100, 500, 900});
    ASSERT_NE(Open(), nullptr);
    SendMessageA(window, WM_LBUTTONDOWN, 0, At(100));
    ASSERT_TRUE(GetSelectionAt(1)->marked);
    // The handles stand at 20, 100 and 180. A move to 400 goes past the right neighbour and the
    // window's own width.
    SendMessageA(window, WM_MOUSEMOVE, 0, At(400));
    SendMessageA(window, WM_LBUTTONUP, 0, At(400));
    // The handle stops half its width and one unit short of the neighbour at 180. With handles 8
    // wide that is 180 - 4 - 1 = 175, and the value follows the place: 175 * 1000 / 200 = 875.
    const int32_t limit = 180 - GetHandleWidth() / 2 - 1;
    EXPECT_EQ(GetSelectionAt(1)->point.x, limit);
    EXPECT_EQ(GetSelectionAt(1)->toolWords[0], limit * kRange / kWidth);
    // The handle is still marked after the button is released, so Delete takes the one just
    // dragged.
    SendMessageA(window, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(HandleValues(), (std::vector<int16_t>{100, 900}));
    ClickOutside();
    EXPECT_EQ(Stored(), (std::vector<int16_t>{100, 900}));
}

}  // namespace split_point_window_test
