// The custom-line text position dialog: a drag in its preview moves the
// offsets by the pixels moved, OK stores them as 16-bit values, Cancel keeps
// the line, and a middle text is previewed without the other middle text.
#include "stv/pagetools/custom_line_text_position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "velmar/layout/layout_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace custom_line_text_position_test {

namespace {

// The steps that the running test performs inside the dialog. Its lambdas capture locals of the
// test by reference, so SetUp and TearDown both clear it; a driver kept from an earlier test would
// touch variables that are gone.
std::function<void(HWND)> g_driver;

// Installed in SetUp as the modal dialog driver. The tests set g_driver before they open the
// dialog, because the call that opens it comes back only after the driver has pressed OK or
// Cancel. With no driver set it does nothing.
void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// A line whose two middle texts, 3 and 4, both refer to a text and hold different offsets, so that
// an edit of the wrong index shows up in the numbers. Text 0 gets an offset but no text reference,
// and text 1 gets neither.
CustomLine TwoMiddleTexts()
{
    CustomLine line;
    line.SetSolid(128);
    line.SetTextRef(3, 5);
    line.SetTextRef(4, 6);
    line.SetTextOffset(3, TextOffset{30, -12});
    line.SetTextOffset(4, TextOffset{7, 8});
    line.SetTextOffset(0, TextOffset{1, 2});
    return line;
}

// Counts the pixels that are not pure white. The mask drops the top byte of the 32-bit pixel, so
// only the three colour bytes are compared. A window without pixels gives 0, because the row loop
// checks the pointer before it reads.
int InkInWindow(HWND window)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* p = StvGdiGetWindowPixels(window, &width, &height, &stride);
    int ink = 0;
    for (int y = 0; p && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, p + y * stride + x * 4, 4);
            ink += (v & 0x00FFFFFFu) != 0x00FFFFFFu;
        }
    return ink;
}

}  // namespace

class CustomLineTextPosition : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // FreeLibrary takes its handle from the global, so it has to run before the kept handle
        // goes back; in the other order the library that was loaded before the test would be
        // freed.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    HMODULE keptLibrary = nullptr;
};

TEST_F(CustomLineTextPosition, APreviewDragMovesBothOffsetsByThePixelsMovedAndOkStoresThem)
{
    CustomLine line = TwoMiddleTexts();
    g_driver = [&](HWND dialog) {
        char title[128] = "";
        GetWindowTextA(dialog, title, int(sizeof title));
        EXPECT_STREQ(title, "Custom Line Text Position");
        for (int item : {6, 7, 8, 13, 14, 15}) {
            EXPECT_EQ(GetDlgItem(dialog, item), nullptr) << item;
        }
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 10, 0), 30);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 12, 0), -12);
        HWND preview = GetDlgItem(dialog, 5);
        ASSERT_NE(preview, nullptr);
        UpdateWindow(preview);
        EXPECT_GT(InkInWindow(preview), 50) << "the sample line is drawn";
        // The rest of the drag is queued before the button goes down, since the offsets are read
        // as soon as the sent button message returns. From (100, 40) to (115, 46) is 15 right and
        // 6 down: 30 becomes 45 and -12 becomes -6.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 43));
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(115, 46));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(115, 46));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 40));
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 10, 0), 45);
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 12, 0), -6);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditCustomLineTextPosition(nullptr, 3, line));
    EXPECT_EQ(line.GetTextOffset(3).horizontal, 45);
    EXPECT_EQ(line.GetTextOffset(3).vertical, -6);
    EXPECT_EQ(line.GetTextOffset(4).horizontal, 7) << "the other texts keep their places";
}

TEST_F(CustomLineTextPosition, AnOffsetBeyondSixteenBitsIsStoredCutToSixteenBits)
{
    CustomLine line = TwoMiddleTexts();
    g_driver = [&](HWND dialog) {
        // Both values lie outside the 16-bit range of -32768 to 32767. Cut to their low 16 bits,
        // 40000 becomes 40000 - 65536 = -25536 and -70000 becomes -70000 + 65536 = -4464.
        SetDlgItemMeasurementLong(dialog, 10, 40000, 0);
        SetDlgItemMeasurementLong(dialog, 12, -70000, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(EditCustomLineTextPosition(nullptr, 1, line));
    EXPECT_EQ(line.GetTextOffset(1).horizontal, int16_t(40000));
    EXPECT_EQ(line.GetTextOffset(1).vertical, int16_t(-70000));
}

TEST_F(CustomLineTextPosition, CancelLeavesTheLineUntouched)
{
    CustomLine line = TwoMiddleTexts();
    const CustomLine before = line;
    g_driver = [&](HWND dialog) {
        SetDlgItemMeasurementLong(dialog, 10, 999, 0);
        // Tells the dialog that the field was left, as when a user tabs on, so Cancel is tried
        // after the dialog has heard of the new value 999.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10, EN_KILLFOCUS), 0);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(EditCustomLineTextPosition(nullptr, 3, line));
    // Compares the whole data part of the line byte by byte, so a change to any field counts, not
    // only one to the offset that was typed.
    EXPECT_EQ(std::memcmp(static_cast<const CustomLineData*>(&line), static_cast<const CustomLineData*>(&before),
                          sizeof(CustomLineData)),
              0);
}

TEST_F(CustomLineTextPosition, AnIndexOutsideTheFiveEditsTheFirstText)
{
    CustomLine line = TwoMiddleTexts();
    g_driver = [&](HWND dialog) {
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 10, 0), 1);
        SetDlgItemMeasurementLong(dialog, 12, 20, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    // Index 9 falls back to text 0, whose offset is (1, 2). The driver therefore reads 1 in the
    // horizontal field, and the 20 it types ends up in text 0.
    EXPECT_TRUE(EditCustomLineTextPosition(nullptr, 9, line));
    EXPECT_EQ(line.GetTextOffset(0).vertical, 20);
}

TEST(CustomLineTextPreview, AMiddleTextIsPreviewedWithoutTheOtherMiddleText)
{
    SmartShapeTextStuff stuff;
    stuff.line = TwoMiddleTexts();
    // 50 and 60 differ from the offset (30, -12) stored for text 3, so the preview line passes
    // only if it takes the offset being edited and not the stored one.
    stuff.horizontal = 50;
    stuff.vertical = 60;
    stuff.textIndex = 3;
    CustomLine shown = CustomLineTextPreviewLine(stuff);
    EXPECT_EQ(shown.GetTextRef(3), 5);
    EXPECT_EQ(shown.GetTextRef(4), 0);
    EXPECT_EQ(shown.GetTextOffset(3).horizontal, 50);
    EXPECT_EQ(shown.GetTextOffset(3).vertical, 60);
    stuff.textIndex = 4;
    shown = CustomLineTextPreviewLine(stuff);
    EXPECT_EQ(shown.GetTextRef(3), 0);
    EXPECT_EQ(shown.GetTextRef(4), 6);
    stuff.textIndex = 0;
    shown = CustomLineTextPreviewLine(stuff);
    EXPECT_EQ(shown.GetTextRef(3), 5);
    EXPECT_EQ(shown.GetTextRef(4), 6) << "the start text leaves both middle texts";
}

}  // namespace custom_line_text_position_test
