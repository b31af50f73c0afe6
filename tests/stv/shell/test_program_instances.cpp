// The program itself, started as real processes without a screen: the first
// start owns the program, a second start hands its command line to it and
// ends, and SIGTERM closes the first the way its user would. Every wait has a
// time limit and waits on an event (a file appearing, output arriving, a
// process ending), never on the clock alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

extern char** environ;

namespace program_instances_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 30000;

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

struct Started {
    pid_t pid = -1;
    int output = -1;  // the read end of the process's standard output and error
};

class ProgramInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-instances-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "runtime");
    }
    void TearDown() override
    {
        for (Started& s : started_) {
            if (s.pid > 0 && waitpid(s.pid, nullptr, WNOHANG) == 0) {
                kill(s.pid, SIGKILL);
                waitpid(s.pid, nullptr, 0);
            }
            if (s.output >= 0)
                close(s.output);
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::vector<std::string> Environment(const fs::path& program) const
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("STV_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
                entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back("STV_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        env.push_back("STV_HEADLESS=1");
        (void)program;
        return env;
    }

    Started Start(const std::vector<std::string>& args, const fs::path& program = ProgramFolder() / "StavioVistel")
    {
        int pipeFds[2];
        EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
        std::vector<std::string> argStrings{program.string()};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = Environment(program);
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        Started s;
        EXPECT_EQ(posix_spawn(&s.pid, argStrings[0].c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        s.output = pipeFds[0];
        started_.push_back(s);
        return s;
    }

    // The process's exit code, -1 when it did not end within the time limit
    // or ended by a signal.
    static int WaitForExit(pid_t pid, int timeoutMs = kWaitMs)
    {
        const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd >= 0) {
            pollfd ended{pidfd, POLLIN, 0};
            const int ready = poll(&ended, 1, timeoutMs);
            close(pidfd);
            if (ready <= 0)
                return -1;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads the output until it holds `text` (true) or the time limit passes.
    static bool WaitForOutput(int fd, std::string& output, const std::string& text, int timeoutMs = kWaitMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, int(left)) <= 0)
                return false;
            char buffer[512];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            output.append(buffer, size_t(got));
        }
        return true;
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

    ASSERT_EQ(kill(first.pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(first.pid), 0);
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
    EXPECT_EQ(WaitForExit(again.pid), 0);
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
