// The labels of the measure-range dialogs (key, time signature, clef) show
// their whole texts: each is as wide as its text in the font the dialogs
// are drawn with.
#include <gtest/gtest.h>

#include <string>

#include "resources/resource_ids.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace range_labels_fit_test {

// Loads the resource library for the test, which creates each dialog from its template, walks
// through its child windows and compares every static text's measured width with the width of its
// control.
class RangeDialogLabels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override { FreeResourceLibrary(); }
};

TEST_F(RangeDialogLabels, EveryLabelIsAsWideAsItsText)
{
    for (const int32_t id : {IDD_KEY_SIGNATURE, IDD_TIME_SIG, IDD_TIME_SIG_METATOOL, IDD_CLEF_CHANGE}) {
        SCOPED_TRACE(id);
        // The dialog is created without a parent and without running a modal loop. Its procedure
        // answers only WM_INITDIALOG and leaves other messages to the default handling.
        HWND dialog = CreateDialogParamA(
            ResourceLibraryHandle, MAKEINTRESOURCEA(id), nullptr,
            [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
        ASSERT_NE(dialog, nullptr);
        HDC dc = GetDC(dialog);
        // A fresh device context measures with the system font, so the dialog font must be
        // selected before any extent is taken.
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int labels = 0;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[32] = "";
            GetClassNameA(child, cls, int(sizeof cls));
            WCHAR text[200] = {};
            const int length = GetWindowTextW(child, text, 200);
            // Edit fields, buttons and statics without text are passed over.
            if (std::string(cls) != "STATIC" || length == 0)
                continue;
            ++labels;
            SIZE extent{};
            GetTextExtentPoint32W(dc, text, length, &extent);
            RECT box{};
            GetClientRect(child, &box);
            char shown[200] = "";
            GetWindowTextA(child, shown, int(sizeof shown));
            EXPECT_LE(extent.cx, box.right - box.left) << "\"" << shown << "\" is cut";
        }
        // Keeps the test from passing when the walk finds hardly any labels to measure.
        EXPECT_GT(labels, 2);
        // The earlier font goes back before the context is released.
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        DestroyWindow(dialog);
    }
}

}  // namespace range_labels_fit_test
