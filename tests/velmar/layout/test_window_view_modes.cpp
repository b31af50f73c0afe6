// The view mode set on a window: page view unless set otherwise, and gone
// with the window, so that a window made later with the same handle starts
// in page view.
#include <gtest/gtest.h>

#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace window_view_modes_test {

namespace {

HWND MakeWindow()
{
    return CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(WindowViewModes, AWindowShowsPageViewUntilSetAndKeepsTheModeItWasGiven)
{
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowViewMode(window), kPageViewMode);
    SetWindowViewMode(window, kScrollViewMode);
    EXPECT_EQ(GetWindowViewMode(window), kScrollViewMode);
    HWND other = MakeWindow();
    EXPECT_EQ(GetWindowViewMode(other), kPageViewMode) << "another window keeps its own";
    SetWindowViewMode(window, kPageViewMode);
    EXPECT_EQ(GetWindowViewMode(window), kPageViewMode);
    EXPECT_EQ(GetWindowViewMode(nullptr), kPageViewMode);
    DestroyWindow(other);
    DestroyWindow(window);
}

TEST(WindowViewModes, ADestroyedWindowsModeIsForgottenAndTheOthersKept)
{
    HWND gone = MakeWindow();
    HWND kept = MakeWindow();
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    SetWindowViewMode(gone, kScrollViewMode);
    SetWindowViewMode(kept, kScrollViewMode);
    DestroyWindow(gone);
    EXPECT_EQ(GetWindowViewMode(gone), kPageViewMode) << "whatever window gets that handle next";
    EXPECT_EQ(GetWindowViewMode(kept), kScrollViewMode);
    // Windows made until one takes the handle again: it starts in page view.
    for (int i = 0; i < 64; ++i) {
        HWND made = MakeWindow();
        const bool same = made == gone;
        EXPECT_EQ(GetWindowViewMode(made), kPageViewMode);
        DestroyWindow(made);
        if (same)
            break;
    }
    DestroyWindow(kept);
}

}  // namespace window_view_modes_test
