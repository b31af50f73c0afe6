// The fatal application exit: a handler takes the message in tests; without
// one the process ends with the message.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace kernel_fatal_exit_test {

namespace {

TEST(KernelFatalExit, AHandlerTakesTheMessageAndTheCallReturns)
{
    static std::string s_message;
    static void* s_user;
    int marker = 0;
    StvSetFatalAppExitHandler(
        [](const char* message, void* user) {
            s_message = message;
            s_user = user;
        },
        &marker);
    StvClearMessageBoxLog();
    FatalAppExitA(0, "the end");
    EXPECT_EQ(s_message, "the end");
    EXPECT_EQ(s_user, &marker);
    FatalAppExitA(0, nullptr);
    EXPECT_EQ(s_message, "");
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    StvSetFatalAppExitHandler(nullptr, nullptr);
}

TEST(KernelFatalExitDeathTest, WithoutAHandlerTheProcessEndsWithTheMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StvSetFatalAppExitHandler(nullptr, nullptr);
    EXPECT_EXIT(FatalAppExitA(0, "cannot go on"), ::testing::ExitedWithCode(3), "cannot go on");
}

}  // namespace

}  // namespace kernel_fatal_exit_test
