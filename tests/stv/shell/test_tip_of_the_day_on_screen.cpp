// A modal dialog on a real screen waits for its person: on an X server of
// the test's own (Xvfb) a first start greets with the tip of the day, whose
// picture read back from the server shows its face, its tip and its ticked
// "Show tips at startup" box. Keys sent by xdotool answer it: Space clears
// the box (the picture shows it cleared), then Return closes the tip and
// keeps the choice in the settings, while Escape closes it and keeps
// nothing. Every wait has a time limit and waits on what the screen, the
// program or the disk shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/program_on_screen.h"
#include "win32/winuser.h"

namespace tip_of_the_day_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = stvtest::ProgramOnScreen::kScreenWaitMs;
// Where the dialog's template puts the tip and the "Show tips at startup"
// box (its square at the left), in the dialog's own pixels.
constexpr RECT kTipText{24, 56, 396, 166};
constexpr RECT kShowBox{12, 184, 40, 206};
constexpr const char* kTipStartUpOff = "\"StartUp\"=dword:00000001";

bool Dark(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

int DarkIn(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y)
        for (int x = area.left; x < area.right && x < picture.width; ++x)
            dark += Dark(picture.At(x, y)) ? 1 : 0;
    return dark;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Answer {
    const char* key;
    bool keepsTheChoice;
};

class TipOfTheDayOnScreen : public ::testing::TestWithParam<Answer>, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-tip-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        // A first start: no settings, so the tip shows.
        fs::remove(root_ / "config" / "registry.reg");
    }
    void TearDown() override { StopProgramScreen(); }

    // Reads the dialog from the server until `shows` holds for its picture.
    bool CaptureUntil(const std::string& id, StvScreenImage* picture, bool (*shows)(const StvScreenImage&, int),
                      int value)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        while (Clock::now() < deadline)
            if (StvCaptureXWindow(display_.c_str(), std::stoul(id), picture) && shows(*picture, value))
                return true;
        return false;
    }
};

TEST_P(TipOfTheDayOnScreen, TheTipWaitsOnScreenForTheKeysThatAnswerIt)
{
    const Answer answer = GetParam();
    const stvtest::SpawnedProgram run = Start(stvtest::BuiltProgram().string(), {"-x"});
    const std::vector<std::string> tips = Search("^Tip of the Day$");
    if (tips.size() != 1u) {
        const bool runs = waitpid(run.pid, nullptr, WNOHANG) == 0;
        std::string windows;
        for (const std::string& id : Xdotool({"search", "--name", "."}))
            for (const std::string& name : Xdotool({"getwindowname", id}))
                windows += " \"" + name + "\"";
        FAIL() << "the tip of the day did not show; the program " << (runs ? "runs" : "ended")
               << ", its windows:" << windows << "; it said: " << stvtest::ReadWhatIsThere(run.output);
    }
    const std::string tipId = tips.front();

    // Its face, a tip written in the text area and the ticked box.
    StvScreenImage first;
    auto drawn = [](const StvScreenImage& p, int) {
        const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
        return p.width >= 420 && p.height >= 250 && p.CountColour(RECT{0, 0, p.width, p.height}, face) > 420 * 40 &&
               DarkIn(p, kTipText) > 30 && DarkIn(p, kShowBox) > 10;
    };
    const bool tipDrawn = CaptureUntil(tipId, &first, drawn, 0);
    if (!tipDrawn)
        StvWriteScreenImagePpm(first, (fs::current_path() / "tip-of-the-day-on-screen.ppm").c_str());
    ASSERT_TRUE(tipDrawn)
        << first.width << " x " << first.height << ", box ink " << DarkIn(first, kShowBox);
    const int tickedInk = DarkIn(first, kShowBox);

    // Space on the focused box clears it: the picture loses the tick.
    Xdotool({"key", "--window", tipId, "space"});
    StvScreenImage cleared;
    auto lessInk = [](const StvScreenImage& p, int ink) { return DarkIn(p, kShowBox) < ink; };
    EXPECT_TRUE(CaptureUntil(tipId, &cleared, lessInk, tickedInk)) << "the box still shows its tick";

    Xdotool({"key", "--window", tipId, answer.key});
    WaitForGone(tipId, "^Tip of the Day$");
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "^Tip of the Day$"}).empty());

    // The main window takes the close request again and the program ends in
    // order, with the choice kept or not.
    const std::vector<std::string> mains = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    ASSERT_EQ(mains.size(), 1u);
    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mains.front())));
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kWaitMs), 0);
    const std::string settings = FileText(root_ / "config" / "registry.reg");
    EXPECT_EQ(settings.find(kTipStartUpOff) != std::string::npos, answer.keepsTheChoice) << settings;
}

INSTANTIATE_TEST_SUITE_P(Keys, TipOfTheDayOnScreen,
                         ::testing::Values(Answer{"Return", true}, Answer{"Escape", false}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.key); });

}  // namespace
}  // namespace tip_of_the_day_on_screen_test
