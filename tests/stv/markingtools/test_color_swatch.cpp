// The colour swatch paints its item in its colour, offers the picker its
// colour without the top byte, keeps colour and custom colours on a cancel,
// stores both on a confirm, and its hook marks the picker and forwards the
// settings button to the main window.
#include "stv/markingtools/color_swatch.h"

#include <gtest/gtest.h>

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/windows.h"

namespace color_swatch_test {

// Runs the swatch and ChooseSwatchColor against a scripted picker. A test pushes custom colour
// edits, button clicks and an answer, makes the call, and then reads the result, the picker's log
// or the custom colour table. The script has to be pushed before the call that uses it. The
// script, the log and the table live outside the fixture, so each test starts from an emptied
// script and a known table, and the kept table is written back at the end.
class ColorSwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        GetCustomColorTable(keptCustom, 16);
        COLORREF start[16];
        // Slot i gets (i, 2i, 3i), so no two slots are alike: slot 4 holds (4, 8, 12) and slot 5
        // holds (5, 10, 15).
        for (int i = 0; i < 16; ++i)
            start[i] = RGB(i, 2 * i, 3 * i);
        SetCustomColorTable(start, 16);
        StvClearChooseColorScript();
        StvClearChooseColorLog();
    }
    void TearDown() override
    {
        StvClearChooseColorScript();
        StvClearChooseColorLog();
        SetCustomColorTable(keptCustom, 16);
        FreeResourceLibrary();
    }
    static COLORREF Custom(int i)
    {
        COLORREF table[16];
        GetCustomColorTable(table, 16);
        return table[i];
    }
    COLORREF keptCustom[16] = {};
};

TEST_F(ColorSwatchTest, AColourWithATopByteIsOfferedWithoutIt)
{
    StvPushChooseColorAnswer(TRUE, RGB(10, 20, 30));
    COLORREF out = 0;
    ASSERT_TRUE(ChooseSwatchColor(nullptr, 0x7F112233u, &out));
    StvChooseColorRecord record{};
    ASSERT_TRUE(StvGetChooseColorLog(0, &record));
    EXPECT_EQ(record.offered, 0x00112233u);
    EXPECT_EQ(record.flags, DWORD(CC_RGBINIT | CC_ENABLEHOOK | CC_ENABLETEMPLATE));
    EXPECT_TRUE(record.hooked);
    EXPECT_TRUE(record.templated) << "the resource library's template 63532";
    EXPECT_EQ(record.userData, LONG_PTR(kColorPickerTemplateId)) << "the hook marks its dialog";
    EXPECT_EQ(record.custom[5], RGB(5, 10, 15)) << "the picker starts from the program's custom colours";
    EXPECT_EQ(out, RGB(10, 20, 30));
}

TEST_F(ColorSwatchTest, ACancelledPickerChangesNeitherTheColourNorTheCustomColours)
{
    ColorSwatch swatch;
    swatch.Attach(RGB(1, 2, 3), nullptr, 0, 77);
    // The edit of slot 4 comes before the cancel, so the ramp's (4, 8, 12) survives only if the
    // edited colours are dropped.
    StvPushChooseColorCustom(4, RGB(200, 100, 50));
    StvPushChooseColorAnswer(FALSE, RGB(9, 9, 9));
    EXPECT_FALSE(swatch.Choose());
    EXPECT_EQ(swatch.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(Custom(4), RGB(4, 8, 12));
    EXPECT_EQ(swatch.GetWord(), 77u);
}

TEST_F(ColorSwatchTest, AConfirmedPickerStoresTheColourAndTheCustomColours)
{
    ColorSwatch swatch;
    swatch.Attach(RGB(1, 2, 3), nullptr, 0, 0);
    StvPushChooseColorCustom(4, RGB(200, 100, 50));
    // The answer carries a top byte as well: 0xFF445566 must be stored as 0x00445566.
    StvPushChooseColorAnswer(TRUE, 0xFF445566u);
    EXPECT_TRUE(swatch.Choose());
    EXPECT_EQ(swatch.GetColor(), 0x00445566u);
    EXPECT_EQ(Custom(4), RGB(200, 100, 50));
}

TEST_F(ColorSwatchTest, NoScriptedAnswerIsACancel)
{
    // 123 is a marker that shows whether a cancel writes to the output.
    COLORREF out = 123;
    EXPECT_FALSE(ChooseSwatchColor(nullptr, RGB(1, 1, 1), &out));
    EXPECT_EQ(out, 123u);
}

TEST_F(ColorSwatchTest, ThePickerRefusesABadStructure)
{
    CHOOSECOLORA info{};
    info.lStructSize = 12;
    COLORREF custom[16] = {};
    info.lpCustColors = custom;
    // An answer is waiting, so the refusal comes from the wrong size and not from an empty script,
    // which would also return FALSE.
    StvPushChooseColorAnswer(TRUE, 1);
    EXPECT_FALSE(ChooseColorA(&info));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    StvClearChooseColorScript();
}

TEST_F(ColorSwatchTest, TheSettingsButtonIsPostedToTheMainWindow)
{
    HWND main = CreateWindowExW(0, u"STATIC", u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND kept = MainWindowHandle;
    MainWindowHandle = main;
    StvPushChooseColorClick(kColorPickerSettingsButton);
    StvPushChooseColorAnswer(FALSE, 0);
    EXPECT_FALSE(ChooseSwatchColor(nullptr, 0, nullptr));
    MSG msg{};
    // Both filter bounds are WM_USER, so no other posted message can satisfy the check.
    EXPECT_TRUE(PeekMessageA(&msg, main, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_NE(msg.lParam, 0) << "the picker's dialog";
    // The global gets its old handle back before the window it pointed to is destroyed.
    MainWindowHandle = kept;
    DestroyWindow(main);
}

TEST_F(ColorSwatchTest, TheSwatchPaintsItsItemInItsColour)
{
    HWND dialog = CreateWindowExW(0, u"STATIC", u"page", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    HWND placeholder = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, dialog,
                                       reinterpret_cast<HMENU>(INT_PTR(21)), nullptr, nullptr);
    ASSERT_NE(placeholder, nullptr);
    ColorSwatch swatch;
    swatch.Attach(RGB(0, 0, 255), dialog, 21, 5);
    // The item is looked up again by its id, so the test reads whichever window carries 21 after
    // Attach.
    HWND control = GetDlgItem(dialog, 21);
    ASSERT_NE(control, nullptr);
    // Forces the pending paint now; GetPixel would otherwise read the window before it is drawn.
    UpdateWindow(control);
    HDC dc = GetDC(control);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
    ReleaseDC(control, dc);
    // No UpdateWindow follows, so the green pixel has to come from SetColor itself.
    swatch.SetColor(RGB(0, 255, 0));
    dc = GetDC(control);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0)) << "repainted at once";
    ReleaseDC(control, dc);
    swatch.Detach();
    EXPECT_EQ(swatch.GetDialog(), nullptr);
    DestroyWindow(dialog);
}

}  // namespace color_swatch_test
