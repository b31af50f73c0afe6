/*
 * Checks bounded copy, append and move helpers on small stack buffers, each sized so that one more
 * byte would not fit. The copy, move and counted-append helpers refuse an oversized request whole
 * and raise a global overflow flag, and a copy that overflows also shows a message box and asks
 * for the main window to close. The whole-text append instead returns the size it needs and leaves
 * the flag alone. While the flag is set, later overflows stay silent, so the fixture clears it
 * around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/util/app_globals.h"
#include "velmar/services/dialog_services.h"
#include "velmar/util/music_window.h"
#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace bounded_copy_test {

namespace {

class BoundedCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // A flag left set by an earlier test would silence the first warning that the tests here
        // count.
        ClearStringOverflowReported();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        ClearStringOverflowReported();
        FreeResourceLibrary();
    }
};

}  // namespace

TEST_F(BoundedCopy, TextThatDoesNotFitIsNotCopiedAndReportedOnce)
{
    char buffer[8] = "keep";
    CopyStringBounded(buffer, sizeof buffer, "0123456789", 20);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(IsStringOverflowReported());
    EXPECT_EQ(StvMessageBoxLogCount(), 1);

    // A second overflow in the same run is silent.
    CopyStringBounded(buffer, sizeof buffer, "0123456789", 20);
    char small[4] = "ab";
    // "ab" plus "xyz" plus the terminator needs 6 bytes and only 4 exist, so this overflows too,
    // through a different helper that shares the same flag.
    AppendTextNBounded(small, sizeof small, "xyz", 10);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_STREQ(small, "ab");
}

TEST_F(BoundedCopy, OverflowWarningIsTheResourceText)
{
    char buffer[2];
    CopyStringBounded(buffer, sizeof buffer, "too long", 100);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord record{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &record));
    // The mask drops the button bits, so just the icon is compared.
    EXPECT_EQ(record.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_NE(std::string(record.text).find("too long for its buffer"), std::string::npos) << record.text;
}

TEST_F(BoundedCopy, CountBelowSizeCopiesAPrefix)
{
    char buffer[8];
    CopyStringBounded(buffer, sizeof buffer, "0123456789", 5);
    EXPECT_STREQ(buffer, "01234");
    CopyStringBounded(buffer, sizeof buffer, "ab", 5);  // stops at the terminator
    EXPECT_STREQ(buffer, "ab");
    // Seven characters and the terminator fill all 8 bytes; a count equal to the size is no
    // overflow by itself.
    CopyStringBounded(buffer, sizeof buffer, "1234567", 8);  // whole text fits exactly
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_FALSE(IsStringOverflowReported());
}

TEST_F(BoundedCopy, AppendFollowsTheRoomLeft)
{
    char buffer[10] = "abcdef";
    AppendTextNBounded(buffer, sizeof buffer, "uvwxyz", 2);
    EXPECT_STREQ(buffer, "abcdefuv");
    EXPECT_FALSE(IsStringOverflowReported());

    char full[10] = "abcdef";
    // 6 + 5 + 1 = 12 bytes are needed and 10 exist, so not even a prefix of "12345" is added.
    AppendTextNBounded(full, sizeof full, "12345", 20);
    EXPECT_STREQ(full, "abcdef");
    EXPECT_TRUE(IsStringOverflowReported());

    char fits[10] = "abcdef";
    ClearStringOverflowReported();
    // 6 + 3 + 1 = 10 fits exactly; the count of 20 does no harm because the text ends first.
    AppendTextNBounded(fits, sizeof fits, "123", 20);
    EXPECT_STREQ(fits, "abcdef123");
    EXPECT_FALSE(IsStringOverflowReported());
}

TEST_F(BoundedCopy, MoveOneByteTooLargeMovesNothing)
{
    char destination[4] = {1, 2, 3, 4};
    const char source[5] = {9, 9, 9, 9, 9};
    MoveMemoryBounded(destination, sizeof destination, source, 5);
    EXPECT_EQ(destination[0], 1);
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
    char overlap[6] = {1, 2, 3, 4, 5, 6};
    // Source and destination share four bytes. A plain forward byte copy would smear the first 1
    // over the whole array, so the move has to cope with overlap.
    MoveMemoryBounded(overlap + 1, 5, overlap, 5);
    const char expected[6] = {1, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(overlap, expected, 6), 0);
    EXPECT_FALSE(IsStringOverflowReported());
}

TEST_F(BoundedCopy, FirstOverflowAsksTheApplicationToCloseItsMainWindowForcedOnce)
{
    // Static, so that the lambda below can reach it without a capture; cleared because it keeps
    // its contents if the test is repeated in one process.
    static std::vector<bool> closes;
    closes.clear();
    // Starts from the current services and replaces a single entry, leaving the others working.
    DialogServices recording = GetDialogServices();
    recording.closeMainWindow = [](bool forced) { closes.push_back(forced); };
    SetDialogServices(&recording);
    CWnd frame;
    AfxSetMainWnd(&frame);

    char buffer[2];
    CopyStringBounded(buffer, sizeof buffer, "long", 10);
    CopyStringBounded(buffer, sizeof buffer, "longer", 10);
    EXPECT_EQ(closes, std::vector<bool>{true});

    // Without a main window there is nothing to close.
    ClearStringOverflowReported();
    AfxSetMainWnd(nullptr);
    CopyStringBounded(buffer, sizeof buffer, "long", 10);
    EXPECT_EQ(closes.size(), 1u);
    // Drops the recording services while the local table still exists.
    SetDialogServices(nullptr);
}

TEST_F(BoundedCopy, WholeTextsAreAppendedOnlyWhenTheyFitAndTheNeedIsAnswered)
{
    char buffer[8] = "G7";
    EXPECT_EQ(AppendTextBounded(buffer, sizeof buffer, "/B"), 0u);
    EXPECT_STREQ(buffer, "G7/B");
    EXPECT_EQ(AppendTextBounded(buffer, sizeof buffer, "sus4"), 9u) << "four more and the terminator";
    EXPECT_STREQ(buffer, "G7/B") << "nothing of a text that does not fit";
    EXPECT_EQ(AppendTextBounded(buffer, sizeof buffer, "add"), 0u);
    EXPECT_STREQ(buffer, "G7/Badd");
    EXPECT_FALSE(IsStringOverflowReported()) << "not fitting is an answer, not a fault";
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    // With no terminator inside the 4 bytes there is no end to append to, so even an empty text
    // gets an answer above the size and nothing is written.
    EXPECT_GT(AppendTextBounded(unterminated, sizeof unterminated, ""), sizeof unterminated);
    EXPECT_EQ(unterminated[3], 'd');
}

}  // namespace bounded_copy_test
