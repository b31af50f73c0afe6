// The time-signature dialog with scroll bars hosting the preview: the bars
// open at the working value, steps go through the preview, and a composite
// side is made plain before it is stepped.
#include "stv/dialogs/timesig_scroll_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "stv/dialogs/timesig_preview.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/music_font_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace timesig_scroll_dialog_test {

// Holds the steps of the running test, reached through a global because the registered driver is a
// plain function. It may capture the test's locals by reference, so TearDown clears it.
std::function<void(HWND)> g_timeSigDriver;

// Sends no closing command of its own, so the steps of each test must end with OK or Cancel for
// the modal call to return.
void DriveTimeSigDialog(HWND dialog, int id, void*)
{
    if (g_timeSigDriver && id == kTimeSigScrollDialogId)
        g_timeSigDriver(dialog);
}

// Sends what a real bar would send to its parent: the code in the low word, the thumb in the high
// word, and the bar's handle in lParam to tell the two bars apart. The message goes to the dialog,
// so its routing to the preview is tested too.
void Scroll(HWND dialog, int bar, int code, int thumb = 0)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(GetDlgItem(dialog, bar)));
}

int BarPosition(HWND dialog, int bar)
{
    return GetScrollPos(GetDlgItem(dialog, bar), SB_CTL);
}

class TimeSigScrollDialog : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        // The global is replaced by a handle of the fixture's own. The earlier one is kept so that
        // TearDown can put it back and not leave a freed handle in the global.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveTimeSigDialog, nullptr);
        g_timeSigDriver = nullptr;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the steps and driver go first, then the library, and the base
        // fixture last.
        g_timeSigDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        MusicFontDocument::TearDown();
    }

private:
    HMODULE keptLibrary = nullptr;
};

}  // namespace timesig_scroll_dialog_test

using timesig_scroll_dialog_test::BarPosition;
using timesig_scroll_dialog_test::g_timeSigDriver;
using timesig_scroll_dialog_test::Scroll;
using timesig_scroll_dialog_test::TimeSigScrollDialog;

TEST_F(TimeSigScrollDialog, BarsOpenAtTheValueAndStepItThroughThePreview)
{
    TIMESIG timeSig;
    timeSig.beats = 3;
    timeSig.beatDuration = 1024;
    // The bars open at 3 beats and at position 7, the ladder's place for 1024. One line down gives
    // 4 beats, one line up gives position 6, and the thumb at 7 brings 1024 back, so the dialog is
    // accepted at 4/4.
    g_timeSigDriver = [](HWND dialog) {
        int low = 0, high = 0;
        GetScrollRange(GetDlgItem(dialog, kTimeSigBeatsBar), SB_CTL, &low, &high);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 100);
        GetScrollRange(GetDlgItem(dialog, kTimeSigBeatUnitBar), SB_CTL, &low, &high);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 11);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatsBar), 3);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatUnitBar), 7);
        EXPECT_NE(GetDlgItem(dialog, kTimeSigPreviewItem), nullptr);

        Scroll(dialog, kTimeSigBeatsBar, SB_LINEDOWN);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatsBar), 4);
        Scroll(dialog, kTimeSigBeatUnitBar, SB_LINEUP);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatUnitBar), 6);
        Scroll(dialog, kTimeSigBeatUnitBar, SB_THUMBPOSITION, 7);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatUnitBar), 7);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_TRUE(RunTimeSigScrollDialog(nullptr, &timeSig));
    EXPECT_EQ(timeSig.beats, 4);
    EXPECT_EQ(timeSig.beatDuration, 1024);
    // 4/4 with common time abbreviated shows the symbol.
    EXPECT_TRUE(timeSig.flags & kTimeSigSymbol);
}

TEST_F(TimeSigScrollDialog, ACompositeSideBecomesPlainBeforeItsBarSteps)
{
    TIMESIG timeSig;
    // With the composite flags set, these numbers are list ids and not a beat count or a duration,
    // so stepping them as they stand would give a meaningless signature.
    timeSig.beats = 12;  // the id of an upper list
    timeSig.beatDuration = 13;  // the id of a lower list
    timeSig.flags = kTimeSigCompositeTop | kTimeSigCompositeBottom;
    // The signature is captured by reference because the dialog works on the caller's own record
    // while it is open. The first scroll on each bar just replaces the id with the plain default,
    // 4 or 1024. Had it also stepped, the values would be 5 and 1536.
    g_timeSigDriver = [&timeSig](HWND dialog) {
        Scroll(dialog, kTimeSigBeatsBar, SB_LINEDOWN);
        EXPECT_FALSE(timeSig.IsCompositeTop());
        EXPECT_EQ(timeSig.beats, 4);
        // Each side is converted on its own: scrolling the beats leaves the lower side composite
        // until its own bar is used.
        EXPECT_TRUE(timeSig.IsCompositeBottom());
        Scroll(dialog, kTimeSigBeatUnitBar, SB_LINEDOWN);
        EXPECT_FALSE(timeSig.IsCompositeBottom());
        EXPECT_EQ(timeSig.beatDuration, 1024);
        EXPECT_EQ(BarPosition(dialog, kTimeSigBeatUnitBar), 7);
        // Now plain, the bars step.
        Scroll(dialog, kTimeSigBeatsBar, SB_LINEUP);
        EXPECT_EQ(timeSig.beats, 3);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_FALSE(RunTimeSigScrollDialog(nullptr, &timeSig));
}
