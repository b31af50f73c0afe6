// Cursors without a screen: system cursors by id, the current cursor and
// the display counter.
#include "win32/windows.h"

#include <gtest/gtest.h>

namespace user_cursors_test {

namespace {

TEST(UserCursors, SystemCursorsLoadByIdAndAreDistinct)
{
    // The name is an integer packed into a string pointer and cannot be printed as text, so each
    // row also carries its number for the comparison and for failure messages.
    const struct {
        LPCSTR name;
        UINT id;
    } cases[] = {{IDC_ARROW, 32512}, {IDC_WAIT, 32514}, {IDC_IBEAM, 32513}, {IDC_HAND, 32649}};
    for (const auto& c : cases) {
        HCURSOR cursor = LoadCursorA(nullptr, c.name);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(StvCursorId(cursor), c.id);
        EXPECT_EQ(LoadCursorA(nullptr, c.name), cursor) << "the same handle every time";
    }
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_WAIT));
}

TEST(UserCursors, UnknownIdsAndModuleCursorsGiveNull)
{
    // System cursors are asked for with a null module. An unknown number, a module handle, even
    // with a system id, and a textual name all answer null.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "NamedCursor"), nullptr);
    EXPECT_EQ(StvCursorId(nullptr), 0u);
}

TEST(UserCursors, SetCursorAnswersThePreviousOne)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    // The current cursor outlives the test, so the one found at the start is put back by the last
    // call.
    HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(before), wait);
}

TEST(UserCursors, ShowCursorCountsUpAndDown)
{
    // ShowCursor answers the new count, so showing once and subtracting one gives the count
    // beforehand. Starting from 0 the calls answer 1, 0, -1 and 0, which leaves the counter as it
    // was.
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST(UserCursors, PositionIsRememberedAndNullRefused)
{
    // The negative y must come back as -4, not cut to 0.
    ASSERT_TRUE(SetCursorPos(12, -4));
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, -4);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

}  // namespace

}  // namespace user_cursors_test
