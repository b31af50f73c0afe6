// The tempo change dialog and its swing pattern, driven as a person would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stv/dialogs/tempo_change_dialog.h"
#include "velmar/layout/layout_document.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace tempo_change_dialog_test {

// One driver for each modal dialog in the order the dialogs open, the front one next.
std::vector<std::function<void(HWND)>> g_tempoDrivers;

// Each dialog that opens takes one driver. The driver is copied and removed before it runs,
// because it may press a button that opens another dialog; that call comes back in here and must
// find its own driver at the front. With an empty queue the dialog is not driven.
void DriveTempoDialogs(HWND dialog, int, void*)
{
    if (g_tempoDrivers.empty())
        return;
    const auto driver = g_tempoDrivers.front();
    g_tempoDrivers.erase(g_tempoDrivers.begin());
    driver(dialog);
}

std::string TempoItemText(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Sends only the click notification and leaves the button's check mark as it is, which is why
// tests that choose a radio call CheckRadioButton first.
void PressTempoButton(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// Windows sends no CBN_SELCHANGE for a selection made by code, so the message is sent by hand to
// make the dialog convert its field. Entry 1 shows positions in beats, entry 2 in VDU.
void ChooseUnit(HWND dialog, int entry)
{
    ASSERT_TRUE(SetComboSel(dialog, kTempoUnitCombo, entry));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTempoUnitCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kTempoUnitCombo)));
}

// The position travels in the high word of wParam and so has 16 bits; the dialog takes it as the
// zero-based index of the tempo item to show.
void ThumbUpDown(HWND dialog, int position)
{
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kTempoItemUpDown)));
}

class TempoChangeDialogs : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        // The library is loaded for each test and the earlier handle put back at the end, so other
        // tests find the global unchanged.
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveTempoDialogs, nullptr);
        StvClearBeepLog();
        g_tempoDrivers.clear();
        // The position unit outlives a dialog, so it is set to beats before and after each test;
        // otherwise the unit chosen in one test would show in the next.
        SetTempoPositionUnit(1);
        // Eight measures of 4/4.
        for (int m = 0; m < 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_GT(spec.Append(), 0);
        }
        // The dialog gets pointers to the fixture's own list and range, so tests read its results
        // from tempos, first and last once it has closed.
        dialog.staff = 1;
        dialog.measure = 2;
        dialog.tempos = &tempos;
        dialog.firstMeasure = &first;
        dialog.lastMeasure = &last;
    }
    void TearDown() override
    {
        g_tempoDrivers.clear();
        StvSetModalDialogDriver(nullptr, nullptr);
        SetTempoPositionUnit(1);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Queues the driver and then opens the dialog, which blocks until the driver ends it. The
    // answer is true after OK and false after Cancel.
    bool Run(std::function<void(HWND)> driver)
    {
        g_tempoDrivers.push_back(std::move(driver));
        return RunTempoChangeDialog(nullptr, &dialog);
    }

    STVLIST<TempoValue> tempos;
    int16_t first = 2;
    int16_t last = 4;
    TempoChangeDialog dialog;

private:
    HMODULE keptLibrary = nullptr;
};

}  // namespace tempo_change_dialog_test

using tempo_change_dialog_test::ChooseUnit;
using tempo_change_dialog_test::g_tempoDrivers;
using tempo_change_dialog_test::PressTempoButton;
using tempo_change_dialog_test::TempoChangeDialogs;
using tempo_change_dialog_test::TempoItemText;
using tempo_change_dialog_test::ThumbUpDown;

TEST_F(TempoChangeDialogs, AnEmptyListOpensOnANewAbsoluteTempoAtTheFirstBeat)
{
    EXPECT_FALSE(Run([](HWND window) {
        EXPECT_EQ(TempoItemText(window, kTempoRateField), "0");
        EXPECT_EQ(TempoItemText(window, kTempoPositionField), "1");
        EXPECT_EQ(IsDlgButtonChecked(window, kTempoAbsoluteRadio), UINT(BST_CHECKED));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTempoRateField)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kTempoPercentField)));
        EXPECT_EQ(TempoItemText(window, kTempoRangeFirstField), "2");
        EXPECT_EQ(TempoItemText(window, kTempoRangeLastField), "4");
        PressTempoButton(window, IDCANCEL);
    }));
    // Opening on an empty list adds an item, and that item stays after Cancel, while the measure
    // range keeps its values.
    ASSERT_EQ(tempos.GetCount(), 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
}

TEST_F(TempoChangeDialogs, APositionInBeatsIsStoredInVduAndShownInEitherUnit)
{
    ASSERT_TRUE(Run([](HWND window) {
        // Positions count from 1, so 1.5 is half a beat into the measure. A quarter-note beat is
        // 1024 VDU, which gives 0.5 * 1024 = 512.
        SetDlgItemTextA(window, kTempoPositionField, "1.5");
        ChooseUnit(window, 2);
        EXPECT_EQ(TempoItemText(window, kTempoPositionField), "512");
        ChooseUnit(window, 1);
        EXPECT_EQ(TempoItemText(window, kTempoPositionField), "1.5");
        PressTempoButton(window, IDOK);
    }));
    ASSERT_GE(tempos.GetCount(), 1);
    EXPECT_EQ(tempos.GetItems()[0].eldur, 512);
    EXPECT_EQ(tempos.GetItems()[0].flags & kTempoDefRelative, 0);
    // An absolute tempo stores the playback time base as its tick rate; a percentage stores 0
    // there and sets the relative flag.
    EXPECT_EQ(tempos.GetItems()[0].tickRate, int16_t(GetPlaybackTimeBase()));
}

TEST_F(TempoChangeDialogs, APercentageItemHoldsTenTimesItsValueAndShowsItAgain)
{
    ASSERT_TRUE(Run([](HWND window) {
        CheckRadioButton(window, kTempoAbsoluteRadio, kTempoPercentRadio, kTempoPercentRadio);
        PressTempoButton(window, kTempoPercentRadio);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTempoPercentField)));
        SetDlgItemTextA(window, kTempoPercentField, "120");
        // Stepping on stores it and adds a zeroed item; stepping back shows it.
        ThumbUpDown(window, 1);
        // The index shown counts from 0, so 1 is the second item. Its zeroed flags lack the
        // relative bit, so the absolute radio is checked again.
        EXPECT_EQ(TempoItemText(window, kTempoIndexText), "1");
        EXPECT_EQ(IsDlgButtonChecked(window, kTempoAbsoluteRadio), UINT(BST_CHECKED));
        ThumbUpDown(window, 0);
        EXPECT_EQ(TempoItemText(window, kTempoPercentField), "120");
        EXPECT_EQ(IsDlgButtonChecked(window, kTempoPercentRadio), UINT(BST_CHECKED));
        PressTempoButton(window, IDOK);
    }));
    ASSERT_EQ(tempos.GetCount(), 2);
    // Percentages are kept in tenths: 120 * 10 = 1200.
    EXPECT_EQ(tempos.GetItems()[0].ratio, 1200);
    EXPECT_EQ(tempos.GetItems()[0].tickRate, 0);
    EXPECT_EQ(tempos.GetItems()[0].flags & kTempoDefRelative, kTempoDefRelative);
    EXPECT_EQ(tempos.GetItems()[1].flags & kTempoDefRelative, 0);
}

TEST_F(TempoChangeDialogs, AnAbsoluteTempoRoundTripsThroughTheBeatRate)
{
    ASSERT_TRUE(Run([](HWND window) {
        SetDlgItemTextA(window, kTempoRateField, "96.5");
        PressTempoButton(window, IDOK);
    }));
    ASSERT_EQ(tempos.GetCount(), 1);
    // The stored ratio is an internal value, so it is turned back into a beat rate, counted in
    // hundredths: 96.5 gives 9650.
    EXPECT_EQ(TempoToBeatRateOfMeasure(2, tempos.GetItems()[0].ratio), 9650);
    // A second run opens on the item the first one stored, which checks the conversion back into
    // the text field.
    ASSERT_FALSE(Run([](HWND window) {
        EXPECT_EQ(TempoItemText(window, kTempoRateField), "96.5");
        PressTempoButton(window, IDCANCEL);
    }));
}

TEST_F(TempoChangeDialogs, TheMeasureRangeIsCheckedBeforeTheDialogCloses)
{
    // The piece has eight measures. A last measure of 0 or 99 is taken as 8, and so is the end of
    // a range that runs to the end. A last measure before the first, a first measure of 0, or a
    // start at 9 is refused, and the range stays 2 to 4.
    const struct {
        int radio;
        const char* firstText;
        const char* lastText;
        int focus;  // 0: accepted
        int16_t first, last;
    } cases[] = {
        {kTempoRangeRadio, "3", "0", 0, 3, 8},
        {kTempoRangeRadio, "3", "99", 0, 3, 8},
        {kTempoRangeRadio, "5", "2", kTempoRangeLastField, 2, 4},
        {kTempoRangeRadio, "0", "4", kTempoRangeFirstField, 2, 4},
        {kTempoToEndRadio, "9", "", kTempoToEndFirstField, 2, 4},
        {kTempoToEndRadio, "6", "", 0, 6, 8},
    };
    for (const auto& c : cases) {
        // An accepted case writes into first and last, so both are set again for each row, and the
        // beep log is emptied so that it counts this row alone.
        first = 2;
        last = 4;
        StvClearBeepLog();
        const bool ok = Run([&](HWND window) {
            CheckRadioButton(window, kTempoRangeRadio, kTempoToEndRadio, c.radio);
            PressTempoButton(window, c.radio);
            SetDlgItemTextA(window, c.radio == kTempoRangeRadio ? kTempoRangeFirstField : kTempoToEndFirstField,
                            c.firstText);
            if (c.radio == kTempoRangeRadio)
                SetDlgItemTextA(window, kTempoRangeLastField, c.lastText);
            PressTempoButton(window, IDOK);
            // A refused range leaves the dialog open after OK, so the driver goes on to check the
            // focus and the single beep, then cancels to let Run return.
            if (c.focus != 0) {
                // The focus request is posted; the dialog takes it from its queue.
                MSG msg{};
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    if (!IsDialogMessageA(window, &msg))
                        DispatchMessageA(&msg);
                EXPECT_EQ(GetFocus(), GetDlgItem(window, c.focus)) << c.firstText;
                EXPECT_EQ(StvBeepLogCount(), 1) << c.firstText;
                PressTempoButton(window, IDCANCEL);
            }
        });
        EXPECT_EQ(ok, c.focus == 0) << c.firstText << "-" << c.lastText;
        EXPECT_EQ(first, c.first) << c.firstText;
        EXPECT_EQ(last, c.last) << c.firstText;
    }
}

TEST_F(TempoChangeDialogs, TheSwingPatternPutsThreePercentagesOnEveryPairOfNotes)
{
    // Two notes of 512 make a pair of 1024, so a 4/4 measure of 4096 holds four pairs. Each pair
    // gets entries at its start, at its second note and at its last unit: 0, 512 and 1023 for the
    // first, twelve entries in all.
    ASSERT_TRUE(GenerateSwingTempos(2, &tempos, 512, 200));
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < tempos.GetCount(); ++i)
        positions.push_back(tempos.GetItems()[i].eldur);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 512, 1023, 1024, 1536, 2047, 2048, 2560, 3071, 3072, 3584, 4095}));
    const TempoValue* items = tempos.GetItems();
    // The three values fit (ratio + 100) * 1000 / (2 * ratio), ratio * 10 and 200000 / (ratio +
    // 100), fractions dropped. For 200 that gives 750, 2000 and 666, and 0.75 * 2 * 0.666 is about
    // 1, so the percentages cancel out over a pair.
    EXPECT_EQ(items[0].ratio, 750);
    EXPECT_EQ(items[1].ratio, 2000);
    EXPECT_EQ(items[2].ratio, 666);
    for (int32_t i = 0; i < tempos.GetCount(); ++i) {
        EXPECT_EQ(items[i].flags, kTempoDefRelative);
        EXPECT_EQ(items[i].tickRate, 0);
    }
    // Ratio 0 counts as 1.
    ASSERT_TRUE(GenerateSwingTempos(2, &tempos, 512, 0));
    // With ratio 1 the same arithmetic gives 101000 / 2 = 50500, 10 and 200000 / 101 = 1980.
    EXPECT_EQ(tempos.GetItems()[0].ratio, 50500);
    EXPECT_EQ(tempos.GetItems()[1].ratio, 10);
    EXPECT_EQ(tempos.GetItems()[2].ratio, 1980);
}

TEST_F(TempoChangeDialogs, SwingRefusesValuesThatWouldDivideByZeroAndMissingMeasures)
{
    ASSERT_TRUE(GenerateSwingTempos(2, &tempos, 512, 200));
    // The list is filled first, so the count at the end shows that a refused call leaves the
    // earlier entries in place.
    const int32_t kept = tempos.GetCount();
    EXPECT_FALSE(GenerateSwingTempos(2, &tempos, 512, -100));
    // The ratio is judged as a signed 16-bit number, so 0xFF9C is refused just like -100, for
    // which ratio + 100 is 0.
    EXPECT_FALSE(GenerateSwingTempos(2, &tempos, 512, 0xFF9C));  // -100 as a 16-bit number
    EXPECT_FALSE(GenerateSwingTempos(2, &tempos, 0, 200));
    EXPECT_FALSE(GenerateSwingTempos(2, &tempos, -512, 200));
    // Only measures 1 to 8 exist here.
    EXPECT_FALSE(GenerateSwingTempos(40, &tempos, 512, 200));
    EXPECT_EQ(tempos.GetCount(), kept);
}

TEST_F(TempoChangeDialogs, TheSwingButtonRewritesTheListAndShowsTheItemAgain)
{
    // The swing dialog refuses a note value of 0 with a beep and stays open.
    g_tempoDrivers.push_back([](HWND window) {
        ChooseUnit(window, 2);
        // The swing dialog opens and closes inside this call, using the second driver. The checks
        // after it therefore see the rewritten first item, 750 shown as 75 percent.
        PressTempoButton(window, kTempoSwingButton);
        EXPECT_EQ(TempoItemText(window, kTempoPercentField), "75");
        EXPECT_EQ(IsDlgButtonChecked(window, kTempoPercentRadio), UINT(BST_CHECKED));
        PressTempoButton(window, IDOK);
    });
    g_tempoDrivers.push_back([](HWND swing) {
        EXPECT_EQ(TempoItemText(swing, kSwingRatioField), "200");
        EXPECT_EQ(TempoItemText(swing, kSwingNoteValueField), "512");
        SetDlgItemTextA(swing, kSwingNoteValueField, "0");
        StvClearBeepLog();
        PressTempoButton(swing, IDOK);
        EXPECT_EQ(StvBeepLogCount(), 1);
        // Notes of 1024 make pairs of 2048, so the measure holds two pairs and six entries, the
        // second of them at 1024.
        SetDlgItemTextA(swing, kSwingNoteValueField, "1024");
        PressTempoButton(swing, IDOK);
    });
    // Called directly because both drivers are queued already; Run would add a third.
    ASSERT_TRUE(RunTempoChangeDialog(nullptr, &dialog));
    ASSERT_EQ(tempos.GetCount(), 6);
    EXPECT_EQ(tempos.GetItems()[0].ratio, 750);
    EXPECT_EQ(tempos.GetItems()[1].eldur, 1024);
}

TEST_F(TempoChangeDialogs, SteppingTheUpDownPastTheEndAddsAZeroedItem)
{
    // An item at position 256 with 150 percent, held as 1500, so storing it again from the
    // dialog's fields can be checked against known values.
    TempoValue kept{256, 1500, 0, kTempoDefRelative};
    tempos.Add(kept);
    ASSERT_FALSE(Run([this](HWND window) {
        HWND upDown = GetDlgItem(window, kTempoItemUpDown);
        // The notification is built by hand in the order a real up-down uses: first UDN_DELTAPOS
        // announces the step from 0 to 1, then the scroll message moves there. The list must
        // already have grown to two items at the first message, or the second would point past its
        // end.
        NMUPDOWN change{};
        change.hdr.hwndFrom = upDown;
        change.hdr.idFrom = kTempoItemUpDown;
        change.hdr.code = UDN_DELTAPOS;
        change.iPos = 0;
        change.iDelta = 1;
        // In Windows an answer of 0 lets the step go ahead; any other value stops it.
        EXPECT_EQ(SendMessageA(window, WM_NOTIFY, kTempoItemUpDown, reinterpret_cast<LPARAM>(&change)), 0);
        EXPECT_EQ(tempos.GetCount(), 2);
        ThumbUpDown(window, 1);
        EXPECT_EQ(TempoItemText(window, kTempoIndexText), "1");
        EXPECT_EQ(TempoItemText(window, kTempoRateField), "0");
        // A position with the top bit set puts the up-down back.
        ThumbUpDown(window, 0x8001);
        // As a signed 16-bit number 0x8001 is -32767, which cannot be an item index, so the
        // control goes back to the current item, 1.
        EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 1);
        PressTempoButton(window, IDCANCEL);
    }));
    // Cancel does not take back the item added by stepping; the list keeps both.
    ASSERT_EQ(tempos.GetCount(), 2);
    // Leaving item 0 stored what it showed: the percentage and position.
    EXPECT_EQ(tempos.GetItems()[0].ratio, 1500);
    EXPECT_EQ(tempos.GetItems()[0].eldur, 256);
    EXPECT_EQ(tempos.GetItems()[1].ratio, 0);
}
