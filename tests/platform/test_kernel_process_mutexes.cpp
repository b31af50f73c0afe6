// Named mutexes shared between processes: initial ownership goes to the
// creator only, a second handle learns that the mutex exists, waits block
// until the owner lets go (also across a fork), and ownership counts per
// thread.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/scoped_environment.h"
#include "win32/winbase.h"

namespace test_kernel_process_mutexes {
namespace {

namespace fs = std::filesystem;

class ProcessMutexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-mutexes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        runtime_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", (root_ / "runtime").string());
    }
    void TearDown() override
    {
        runtime_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
    std::unique_ptr<ScopedEnvironment> runtime_;
};

TEST_F(ProcessMutexes, TheCreatorOwnsItAndASecondHandleWaitsForTheRelease)
{
    const HANDLE first = CreateMutexA(nullptr, TRUE, "TestMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(fs::exists(root_ / "runtime" / "TestMutex.owner"));

    const HANDLE second = CreateMutexA(nullptr, TRUE, "TestMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // No initial ownership for a mutex that existed: another thread cannot
    // take it while the creator holds it.
    DWORD seen = 0;
    std::thread([&] { seen = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(seen, DWORD(WAIT_TIMEOUT));
    std::thread([&] {
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(first));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    }).join();

    // Counted per thread: two waits need two releases.
    EXPECT_EQ(WaitForSingleObject(first, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(first));
    std::thread([&] { seen = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(seen, DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_FALSE(ReleaseMutex(first));

    EXPECT_EQ(WaitForSingleObject(second, 1000), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(second));
    CloseHandle(second);
    CloseHandle(first);
    // With every handle gone the name is free again.
    const HANDLE again = CreateMutexA(nullptr, FALSE, "TestMutex");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CloseHandle(again);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, ""), nullptr);
}

TEST_F(ProcessMutexes, AnotherProcessSeesTheMutexAndAnEndedOwnerLetsGo)
{
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child owns the mutex until the parent tells it to end.
        const HANDLE owned = CreateMutexA(nullptr, TRUE, "SharedMutex");
        const char created = owned && GetLastError() == ERROR_SUCCESS ? 'c' : 'x';
        if (write(fromChild[1], &created, 1) != 1)
            _exit(2);
        char go = 0;
        if (read(toChild[0], &go, 1) != 1)
            _exit(3);
        _exit(0);  // ends while still owning it
    }
    char created = 0;
    ASSERT_EQ(read(fromChild[0], &created, 1), 1);
    EXPECT_EQ(created, 'c');
    const HANDLE mine = CreateMutexA(nullptr, TRUE, "SharedMutex");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(mine, 0), DWORD(WAIT_TIMEOUT));
    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WaitForSingleObject(mine, 5000), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mine));
    CloseHandle(mine);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
}

}  // namespace
}  // namespace test_kernel_process_mutexes
