// A progress dialog showing the measure reached, and a left press in it
// breaking the operation off once.
#include "stv/dialogs/progress_measure.h"

#include <gtest/gtest.h>

#include <string>

#include "velmar/docfile/document_fixture.h"
#include "win32/windows.h"

namespace progress_measure_test {

constexpr int kProgressTemplate = 61941;
// The one edit item is the field that ShowMeasureAndCheckClick fills and Shown reads, so its
// number has to be kProgressMeasureItem.
const char kProgressText[] =
    "DIALOG 0 0 200 80 Progress\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n";

INT_PTR CALLBACK ProgressProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Keeps a modeless dialog open for the test, and drains the mouse messages before and after so
// that no stray press counts.
class ProgressMeasure : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        UnrecordedDocumentTest::SetUp();
        StvRegisterDialogTemplate(nullptr, kProgressTemplate, kProgressText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kProgressTemplate), nullptr, ProgressProc, 0);
        ASSERT_NE(dialog, nullptr);
        Drain();
    }
    void TearDown() override
    {
        Drain();
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kProgressTemplate, nullptr);
        UnrecordedDocumentTest::TearDown();
    }
    // Takes out mouse messages only, but for every window of the thread; other messages stay in
    // the queue.
    static void Drain()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    std::string Shown() const
    {
        char text[64] = "";
        GetDlgItemTextA(dialog, kProgressMeasureItem, text, int(sizeof text));
        return text;
    }
    HWND dialog = nullptr;
};

TEST_F(ProgressMeasure, TheMeasureShowsAndAPressInTheDialogBreaksOffOnce)
{
    struct Case {
        const char* waiting;
        UINT message;
        bool inDialog;
        bool goesOn;
    };
    // A top-level window outside the dialog: a press waiting for it must not break the operation
    // off.
    HWND other = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (const Case& c : {Case{"nothing", 0, true, true}, Case{"a press", WM_LBUTTONDOWN, true, false},
                          Case{"a right press", WM_RBUTTONDOWN, true, true},
                          Case{"a press elsewhere", WM_LBUTTONDOWN, false, true}}) {
        Drain();
        if (c.message != 0) {
            // Posted and not sent, so that the press is still waiting in the queue when the
            // measure is shown.
            ASSERT_TRUE(PostMessageA(c.inDialog ? dialog : other, c.message, 0, 0));
        }
        // True means go on. The measure is shown in all four cases, also when the press breaks
        // off.
        EXPECT_EQ(ShowMeasureAndCheckClick(dialog, 12), c.goesOn) << c.waiting;
        EXPECT_EQ(Shown(), "12") << c.waiting;
        EXPECT_TRUE(ShowMeasureAndCheckClick(dialog, 13)) << c.waiting << ": the press is used up";
    }
    DestroyWindow(other);
    // Without a dialog there is nothing to show or press, and the operation goes on.
    EXPECT_TRUE(ShowMeasureAndCheckClick(nullptr, 5));
}

}  // namespace progress_measure_test
