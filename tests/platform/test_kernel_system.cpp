// Errors per thread, debug output, the temporary folder and the version.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kernel_system_test {

namespace {

// Gathers what CollectDebugText receives, in the order of the calls. The test that uses it clears
// it first.
std::vector<std::string> g_debugTexts;

void CollectDebugText(const char* text)
{
    // The string makes its own copy, so the texts can be compared after the output calls have
    // returned.
    g_debugTexts.push_back(text);
}

// Puts TMPDIR back as it was.
class SavedTmpDir {
public:
    SavedTmpDir()
    {
        // The value is copied because a later setenv may invalidate the pointer from getenv. With
        // no variable set `value_` stays empty, which the destructor can tell from a variable set
        // to an empty text.
        if (const char* value = std::getenv("TMPDIR"))
            value_ = value;
    }
    ~SavedTmpDir()
    {
        if (value_)
            setenv("TMPDIR", value_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> value_;
};

}  // namespace

TEST(KernelErrors, LastErrorBelongsToTheThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1, so the ERROR_SUCCESS below, which is 0, must have been read by the other
    // thread.
    DWORD seenByOtherThread = 1;
    std::thread other([&] {
        seenByOtherThread = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    });
    other.join();
    // A new thread begins with no error, whatever its creator has set, and the error it sets
    // itself does not come back here.
    EXPECT_EQ(seenByOtherThread, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(KernelDebugOutput, SinkReceivesTheTextAsUtf8)
{
    g_debugTexts.clear();
    StvSetDebugSink(CollectDebugText);
    // Byte 80 is the euro sign in Windows-1252 and reaches the sink as the three bytes E2 82 AC.
    OutputDebugStringA("price: \x80 5\n");
    OutputDebugStringW(u"clef \U0001D11E");
    OutputDebugStringA(nullptr);
    OutputDebugStringW(nullptr);
    StvSetDebugSink(nullptr);
    OutputDebugStringA("after the sink is gone");
    // Five calls leave two texts: the null pointers never reach the sink, and the last call comes
    // after it was removed.
    ASSERT_EQ(g_debugTexts.size(), 2u);
    EXPECT_EQ(g_debugTexts[0], "price: \xE2\x82\xAC 5\n");
    EXPECT_EQ(g_debugTexts[1], "clef \xF0\x9D\x84\x9E");
}

TEST(KernelDebugOutput, StandardErrorGetsTheTextOnlyWhenSwitchedOn)
{
    StvSetDebugOutput(TRUE);
    testing::internal::CaptureStderr();
    OutputDebugStringA("visible\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "visible\n");

    // Also leaves the output switched off for the tests that follow.
    StvSetDebugOutput(FALSE);
    testing::internal::CaptureStderr();
    OutputDebugStringA("hidden\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KernelSystem, TempPathEndsWithASlash)
{
    // Restores the variable however the test ends, as the changes below apply to the whole
    // process.
    SavedTmpDir saved;
    char buffer[MAX_PATH];
    setenv("TMPDIR", "/var/tmp/stv", 1);
    // The path has 12 characters and the added slash makes 13. The NUL is not counted when the
    // call succeeds.
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 13u);
    EXPECT_STREQ(buffer, "/var/tmp/stv/");
    setenv("TMPDIR", "/scratch/", 1);
    // A path that already ends in a slash does not get a second one.
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 9u);
    EXPECT_STREQ(buffer, "/scratch/");
    unsetenv("TMPDIR");
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 5u);
    EXPECT_STREQ(buffer, "/tmp/");
    // Too small a buffer: the size needed, the NUL included; nothing written.
    char small[4] = "abc";
    // "/tmp/" needs 5 characters and the NUL. A caller can tell this from success because the
    // result is larger than the buffer.
    EXPECT_EQ(GetTempPathA(4, small), 6u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(GetTempPathA(0, nullptr), 6u);
}

TEST(KernelSystem, VersionIsNtFamilySixPointOne)
{
    const DWORD version = GetVersion();
    // The low word holds the major version in its low byte and the minor version in its high byte.
    // The top bit of the whole value is clear for the NT family.
    EXPECT_EQ(LOBYTE(LOWORD(version)), 6);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 1);
    EXPECT_EQ(version & 0x80000000u, 0u);

    OSVERSIONINFOA info{};
    // The caller has to fill in the size before the call, as it tells which of the two structures
    // was passed.
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    // Five DWORD fields of 4 bytes and a text of 128 bytes make 148, so the structure has no
    // padding.
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);

    OSVERSIONINFOEXA extended{};
    extended.dwOSVersionInfoSize = sizeof(extended);
    // The larger structure begins with the same fields, so its address can be passed as the
    // smaller one. Its size makes the call fill in the service pack as well.
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&extended)));
    EXPECT_EQ(extended.wServicePackMajor, 1);

    OSVERSIONINFOA wrongSize{};
    // Matches neither structure, so the call must refuse it rather than guess how much it may
    // write.
    wrongSize.dwOSVersionInfoSize = 20;
    EXPECT_FALSE(GetVersionExA(&wrongSize));
    EXPECT_FALSE(GetVersionExA(nullptr));
}

}  // namespace kernel_system_test
