// The program on a screen of the test's own: a scratch folder with the
// program's settings ("config", readied by PrepareProgramSettings), runtime
// ("runtime") and temporary ("tmp") folders, an Xvfb server, the programs
// started there, and the xdotool runs that find and drive their windows.
// Every wait has a time limit and is woken by what xdotool, the program or
// the server says.
//
// A test fixture takes it as a base beside ::testing::Test, starts it in its
// SetUp and stops it in its TearDown; the stop also ends every program still
// running and removes the folder.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/spawned_program.h"
#include "support/xvfb_server.h"

namespace stvtest {

class ProgramOnScreen {
public:
    static constexpr int kScreenWaitMs = 30000;

    ProgramOnScreen() = default;
    ~ProgramOnScreen() { StopProgramScreen(); }
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    // Whether the outside tools are on PATH.
    static bool ScreenToolsFound() { return OnPath("Xvfb") && OnPath("xdotool"); }

    // Makes the folder (its name starts with `prefix`) and starts the server;
    // an empty answer when all is ready, else what failed.
    std::string StartProgramScreen(const std::string& prefix, const std::string& screen = "1280x1024x24")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            return "no scratch folder";
        root_ = pattern;
        std::filesystem::create_directories(root_ / "runtime");
        // The programs' temporary files (the scrap clips among them) go with
        // the folder: a program the stop has to kill leaves none behind.
        std::filesystem::create_directories(root_ / "tmp");
        if (!PrepareProgramSettings(root_ / "config"))
            return "the settings folder cannot be written";
        if (!server_.Start(screen, kScreenWaitMs))
            return "Xvfb did not start";
        display_ = server_.Display();
        return std::string();
    }

    // The X server goes away under the programs on it (its session ended);
    // the folder stays.
    void StopScreenServer() { server_.Stop(); }

    void StopProgramScreen()
    {
        for (SpawnedProgram& s : started_)
            EndSpawnedProgram(s);
        started_.clear();
        server_.Stop();
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
        root_.clear();
    }

    // The test's environment with the folders and the display in place of
    // its own, and the fixture's additions.
    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env =
            EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS=", "TMPDIR="});
        env.push_back("STV_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("TMPDIR=" + (root_ / "tmp").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        env.push_back("DISPLAY=" + display_);
        env.insert(env.end(), extraEnvironment_.begin(), extraEnvironment_.end());
        return env;
    }

    // Starts a program in the folder on the server; it is ended at the stop
    // if it still runs.
    SpawnedProgram Start(const std::string& program, const std::vector<std::string>& args)
    {
        SpawnedProgram s = SpawnProgram(program, args, Environment(), root_);
        EXPECT_GT(s.pid, 0) << program;
        started_.push_back(s);
        return s;
    }

    // Runs xdotool and answers its output lines.
    std::vector<std::string> Xdotool(const std::vector<std::string>& args)
    {
        SpawnedProgram run = Start("xdotool", args);
        std::string line;
        std::vector<std::string> lines;
        while (ReadLine(run.output, line, kScreenWaitMs))
            lines.push_back(line);
        WaitForExit(run.pid, kScreenWaitMs);
        return lines;
    }

    // The visible windows whose name matches, asked until there is one (or
    // the time limit passes).
    std::vector<std::string> Search(const std::string& name)
    {
        std::vector<std::string> found;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (found.empty() && std::chrono::steady_clock::now() < deadline)
            found = Xdotool({"search", "--onlyvisible", "--name", name});
        return found;
    }

    // The window of class "Stavio" that was not among `before`; empty when
    // none showed within the time limit.
    std::string NewWindow(const std::vector<std::string>& before)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& id : Xdotool({"search", "--onlyvisible", "--class", "Stavio"})) {
                bool old = false;
                for (const std::string& b : before)
                    old = old || b == id;
                if (!old)
                    return id;
            }
        }
        return std::string();
    }

    // Waits until the window no longer shows among the visible windows whose
    // name matches (xdotool's search lists only viewable windows).
    void WaitForGone(const std::string& id, const std::string& name)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            bool shown = false;
            for (const std::string& w : Xdotool({"search", "--onlyvisible", "--name", name}))
                shown = shown || w == id;
            if (!shown)
                return;
        }
    }

protected:
    std::filesystem::path root_;
    std::string display_;
    XvfbServer server_;
    std::vector<SpawnedProgram> started_;
    // Entries added to every program's environment ("NAME=value").
    std::vector<std::string> extraEnvironment_;
};

}  // namespace stvtest
