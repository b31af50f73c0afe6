// The clef palette's cells on a dialog, the metatool-key switch, the clef
// preview's value and the mid-measure clef dialog's position units.
#include <gtest/gtest.h>

#include <cmath>

#include "../measuretools/measure_tool_document.h"
#include "stv/markingtools/clef_palette.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/util/dialog_items.h"
#include "win32/windows.h"

namespace clef_palette_test {

namespace {

constexpr int32_t kFirstCell = 5;

class ClefPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDisplayControlClass(nullptr);
        dialog = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        ClefPalette::Init(&palette);
    }
    void TearDown() override
    {
        Drain();
        DestroyWindow(dialog);
    }
    // The commands the dialog was posted, in order.
    std::vector<WPARAM> Drain()
    {
        std::vector<WPARAM> commands;
        MSG msg;
        while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND)
                commands.push_back(msg.wParam);
        return commands;
    }
    HWND Cell(int16_t i) const { return GetDlgItem(dialog, kFirstCell + i); }

    HWND dialog = nullptr;
    ClefPaletteBlock palette;
};

}  // namespace

TEST_F(ClefPaletteTest, ABlockStartsWithTheDocumentsDefinitionsAndClef0)
{
    EXPECT_EQ(palette.selected, 0);
    EXPECT_EQ(palette.firstItem, 0);
    EXPECT_TRUE(palette.doubleClickConfirms);
    for (int16_t i = 0; i < kClefPaletteCells; ++i) {
        EXPECT_EQ(palette.cells[i].index, i);
        EXPECT_EQ(palette.cells[i].palette, &palette);
        EXPECT_TRUE(ClefDefsEqual(palette.cells[i].definition, *GetClefDef(i))) << i;
    }
}

TEST_F(ClefPaletteTest, AClickSelectsTheCellAndTellsTheDialog)
{
    ClefPalette::Attach(&palette, dialog, kFirstCell, true);
    for (int16_t i = 0; i < kClefPaletteCells; ++i)
        ASSERT_NE(Cell(i), nullptr) << i;
    EXPECT_TRUE(palette.cells[0].highlighted);
    SendMessageA(Cell(3), WM_LBUTTONDOWN, 0, 0);
    SendMessageA(Cell(3), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(palette.selected, 3);
    EXPECT_TRUE(palette.cells[3].highlighted);
    EXPECT_FALSE(palette.cells[0].highlighted);
    EXPECT_EQ(GetCapture(), nullptr);
    const std::vector<WPARAM> commands = Drain();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], WPARAM(kFirstCell + 3));
}

TEST_F(ClefPaletteTest, ADoubleClickConfirmsOnlyWithTheFlag)
{
    for (const bool confirms : {false, true}) {
        ClefPaletteBlock block;
        ClefPalette::Init(&block);
        HWND host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        ClefPalette::Attach(&block, host, kFirstCell, confirms);
        HWND cell = GetDlgItem(host, kFirstCell + 6);
        SendMessageA(cell, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(cell, WM_LBUTTONDBLCLK, 0, 0);
        EXPECT_EQ(block.selected, 6) << confirms;
        bool ok = false;
        MSG msg;
        while (PeekMessageA(&msg, host, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == IDOK)
                ok = true;
        EXPECT_EQ(ok, confirms);
        if (GetCapture())
            ReleaseCapture();
        DestroyWindow(host);
    }
}

TEST_F(ClefPaletteTest, TheMetatoolKeySwitchAnswersItsPreviousValue)
{
    const bool kept = SetShowClefMetatoolKeys(true);
    EXPECT_TRUE(SetShowClefMetatoolKeys(false));
    EXPECT_FALSE(SetShowClefMetatoolKeys(kept));
    EXPECT_EQ(GetShowClefMetatoolKeys(), kept);
}

TEST_F(ClefPaletteTest, ThePreviewAnswersItsClefOr0xFFFFWithoutData)
{
    EXPECT_EQ(ClefPreview::Get(dialog, 40), kNoClefPreview);
    EXPECT_EQ(ClefPreview::Get(nullptr, 40), kNoClefPreview);
    CreateDispControl(dialog, 41, nullptr, nullptr);
    EXPECT_EQ(ClefPreview::Get(dialog, 41), kNoClefPreview);
    ASSERT_NE(ClefPreview::Attach(dialog, 40, 3), nullptr);
    EXPECT_EQ(ClefPreview::Get(dialog, 40), 3);
    ClefPreview::Set(dialog, 40, 0);
    EXPECT_EQ(ClefPreview::Get(dialog, 40), 0);
}

TEST(ClefDialogSize, ASizeOf0OrLessBecomesTheDefault)
{
    EXPECT_EQ(ClefSizeFromDialog(0), kDefaultClefChangePercent);
    EXPECT_EQ(ClefSizeFromDialog(-4), kDefaultClefChangePercent);
    EXPECT_EQ(ClefSizeFromDialog(90), 90);
}

class ClefPositionUnits : public measure_tool_document::MeasureToolDocument {};

TEST_F(ClefPositionUnits, BeatsToVduAndBackKeepThePosition)
{
    for (const int32_t vdu : {0, 512, 1024, 1536, 3000}) {
        const double beats = ClefPositionToUnit(vdu, kClefPositionBeats, 1, 2);
        const int32_t back = ClefPositionFromUnit(beats, kClefPositionBeats, 1, 2);
        EXPECT_NEAR(back, vdu, 1) << vdu;
        EXPECT_EQ(ClefPositionFromUnit(ClefPositionToUnit(back, kClefPositionVdu, 1, 2), kClefPositionVdu, 1, 2),
                  back);
    }
    EXPECT_NEAR(ClefPositionToUnit(1024, kClefPositionBeats, 1, 2), 2.0, 1e-6);
}

}  // namespace clef_palette_test
