// The program itself, started as real processes without a screen: the first
// start owns the program, a second start hands its command line to it and
// ends, and SIGTERM ends the first by the signal, SIGINT closes it the way
// its user would. Every wait has a time limit and waits on an event (a file
// appearing, output arriving, a process ending), never on the clock alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawned_program.h"

namespace program_instances_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 30000;

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

using Started = stvtest::SpawnedProgram;

class ProgramInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-instances-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(stvtest::PrepareProgramSettings(root_ / "config"));
        fs::create_directories(root_ / "runtime");
    }
    void TearDown() override
    {
        for (Started& s : started_)
            stvtest::EndSpawnedProgram(s);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::vector<std::string> Environment(const fs::path& program) const
    {
        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY="});
        env.push_back("STV_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        env.push_back("STV_HEADLESS=1");
        (void)program;
        return env;
    }

    Started Start(const std::vector<std::string>& args, const fs::path& program = ProgramFolder() / "StavioVistel")
    {
        Started s = stvtest::SpawnProgram(program.string(), args, Environment(program), root_);
        EXPECT_GT(s.pid, 0) << program;
        started_.push_back(s);
        return s;
    }

    static int WaitForExit(pid_t pid, int timeoutMs = kWaitMs) { return stvtest::WaitForExit(pid, timeoutMs); }

    static bool WaitForOutput(int fd, std::string& output, const std::string& text, int timeoutMs = kWaitMs)
    {
        return stvtest::WaitForOutput(fd, output, text, timeoutMs);
    }

    // Waits until the first instance's main window can be reached: its
    // socket appears in the runtime folder.
    bool WaitForSharedWindow(int timeoutMs = kWaitMs)
    {
        const fs::path socket = root_ / "runtime" / "Stavio.window";
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0)
            return false;
        inotify_add_watch(watch, (root_ / "runtime").c_str(), IN_CREATE);
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        bool seen = fs::exists(socket);
        while (!seen) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd ready{watch, POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, int(left)) <= 0)
                break;
            char events[4096];
            if (read(watch, events, sizeof events) < 0)
                break;
            seen = fs::exists(socket);
        }
        close(watch);
        return seen;
    }

    std::string IniText() const
    {
        std::ifstream in(root_ / "config" / "Vistel.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    std::vector<Started> started_;
};

TEST_F(ProgramInstances, ASecondStartHandsItsCommandLineToTheFirstAndSigtermEndsTheFirst)
{
    const Started first = Start({"-x"});
    ASSERT_TRUE(WaitForSharedWindow());

    // The second start waits for the first to finish starting, hands over
    // the text with its terminating zero, and ends.
    const Started second = Start({"a.stv", "-q"});
    EXPECT_EQ(WaitForExit(second.pid), 0);
    std::string output;
    EXPECT_TRUE(WaitForOutput(first.output, output, "handed over 9 bytes: \"a.stv -q\"\n")) << output;

    const Started third = Start({});
    EXPECT_EQ(WaitForExit(third.pid), 0);
    EXPECT_TRUE(WaitForOutput(first.output, output, "handed over 1 bytes: \"\"\n")) << output;
    // Each forwarded line arrived exactly once.
    EXPECT_EQ(output.find("a.stv -q"), output.rfind("a.stv -q"));

    // SIGTERM ends the session: the program ends by the signal, with its
    // settings written and its shared window gone.
    ASSERT_EQ(kill(first.pid, SIGTERM), 0);
    const stvtest::ProcessEnding ended = stvtest::WaitForEnding(first.pid, kWaitMs);
    EXPECT_TRUE(ended.ended);
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_NE(IniText().find("Init=1"), std::string::npos) << IniText();
    EXPECT_TRUE(fs::exists(root_ / "config" / "VistelDebug.ini"));
    // The system profile lies empty beside the program's INI files.
    ASSERT_TRUE(fs::exists(root_ / "config" / "win.ini"));
    EXPECT_EQ(fs::file_size(root_ / "config" / "win.ini"), 0u);
    EXPECT_FALSE(fs::exists(root_ / "runtime" / "Stavio.window"));
}

TEST_F(ProgramInstances, AStartAfterTheFirstHasEndedIsAFirstInstanceAgain)
{
    const Started first = Start({"-x"});
    ASSERT_TRUE(WaitForSharedWindow());
    ASSERT_EQ(kill(first.pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(first.pid), 0);

    // Nothing is left that would take its command line: it shares its own
    // main window and runs until it is closed.
    const Started again = Start({"-x"});
    ASSERT_TRUE(WaitForSharedWindow());
    ASSERT_EQ(kill(again.pid, SIGTERM), 0);
    EXPECT_EQ(stvtest::WaitForEnding(again.pid, kWaitMs).signal, SIGTERM);
}

TEST_F(ProgramInstances, ARunWithoutAScreenDoesNotWaitForeverOnAFirstInstanceStillStarting)
{
    // Another start holds the start-up lock and never lets go (a window
    // elsewhere whose tip of the day nobody closes).
    const fs::path lock = root_ / "runtime" / "PirlVistelMutex";
    const int presence = open((lock.string() + ".presence").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int owner = open((lock.string() + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(presence, 0);
    ASSERT_GE(owner, 0);
    ASSERT_EQ(flock(presence, LOCK_SH), 0);
    ASSERT_EQ(flock(owner, LOCK_EX), 0);

    // A run that names a score goes on alone after a while and does its work.
    const Started later = Start({"gone.stv"});
    std::string output;
    EXPECT_TRUE(WaitForOutput(later.output, output, "gone.stv could not be found")) << output;
    EXPECT_EQ(WaitForExit(later.pid), 1) << output;
    close(owner);
    close(presence);
}

TEST_F(ProgramInstances, WithoutTheResourceLibraryOneErrorIsShownAndTheProgramEnds)
{
    // A copy of the program and its platform library in a folder without
    // the resource library.
    const fs::path alone = root_ / "alone";
    fs::create_directories(alone);
    fs::copy_file(ProgramFolder() / "StavioVistel", alone / "StavioVistel");
    fs::copy_file(ProgramFolder() / "libstvplatform.so", alone / "libstvplatform.so");
    const Started run = Start({"-x"}, alone / "StavioVistel");
    EXPECT_EQ(WaitForExit(run.pid), 1);
    std::string output;
    WaitForOutput(run.output, output, "\n\n", 2000);  // reads to the end: the process has gone
    const std::string text = "Cannot load Resource DLL VISTELRES.DLL";
    EXPECT_NE(output.find(text), std::string::npos) << output;
    EXPECT_EQ(output.find(text), output.rfind(text)) << output;
    EXPECT_FALSE(fs::exists(root_ / "config" / "Vistel.ini"));
}

}  // namespace
}  // namespace program_instances_test
