// The playback settings dialog: what it shows of the document's playback
// settings, the checks of its fields (a refused field keeps the dialog open),
// and what it stores in one undoable step, the playback options' two
// switches among them.
#include "stv/mixer/playback_settings_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../velmar/mixer/mixer_model_document.h"
#include "mfc/afxwin.h"
#include "mfc/oxbitmapbutton.h"
#include "stv/mixer/range_error.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/playback_options.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace playback_settings_dialog_test {

namespace {

// What the modal driver does inside the next dialog. The lambdas stored here capture the test's
// locals by reference, so the function must be gone before it could run after the test body;
// TearDown clears it.
std::function<void(HWND)> g_step;

// Runs the current step on the open dialog. Each step ends by sending OK or Cancel itself; with no
// step set, Cancel is sent here, so that a dialog opened unexpectedly doesn't wait for input.
void Drive(HWND dialog, int, void*)
{
    if (g_step)
        g_step(dialog);
    else
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

// Expected messages are built from the resource strings, so the tests compare with the program's
// own wording and hold no copy of it. The text is cut to the 256-byte buffer.
std::string String(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

// Returns the newest message box text and empties the whole log, older boxes included. A second
// call therefore gives "" until another box is shown, which lets a step tie a message to the OK
// just sent.
std::string TakeMessage()
{
    StvMessageBoxRecord box{};
    const int count = StvMessageBoxLogCount();
    if (count == 0 || !StvGetMessageBoxLog(count - 1, &box))
        return "";
    StvClearMessageBoxLog();
    return box.text;
}

// SendMessageA returns only after the dialog has handled OK, so a step can read the message, the
// focus and the corrected fields on its next line.
void Ok(HWND dialog)
{
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

// CheckDlgButton sets the mark without sending a click, so the dialog isn't notified and the other
// choices of a group keep their marks. Callers have to clear those themselves.
void Check(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// A document of four measures with the program's resources and a scripted modal driver. Measure 5,
// the one after the last, is therefore the end of the piece in these tests.
class PlaybackSettings : public mixer_model_test::MixerModelDocument {
protected:
    void SetUp() override
    {
        MixerModelDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The resource handle is shared by the whole process; it is kept here so that TearDown can
        // give later tests the one they had.
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // Append returns the new measure's number. Comparing it with m also proves that the
            // document started without measures, on which the ranges 1 to 5 below depend.
            ASSERT_EQ(spec.Append(), m);
        }
        ResetPlaybackTransportOptions();
        StvClearMessageBoxLog();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        // The driver goes first, then the step: by now the locals that the step refers to have
        // left scope.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_step = nullptr;
        StvClearMessageBoxLog();
        ResetPlaybackTransportOptions();
        // OkStoresTheSettingsAndBothSwitchesInOneUndoableStep leaves this option at 1, so it is
        // set back here beside the transport options.
        SetPlaybackStartOption(0);
        AfxSetResourceHandle(keptResources);
        MixerModelDocument::TearDown();
    }
    // Stops at a measure from a start measure, with the passes of the first
    // performance.
    static void StopAt(HWND dialog, const char* start, const char* end)
    {
        // Only the fields and marks are written; nothing is checked until the caller sends OK, so
        // a step can call this again after a refusal to try other measures.
        SetDlgItemTextA(dialog, kSettingsStartField, start);
        SetDlgItemTextA(dialog, kSettingsEndField, end);
        // All three start choices and both end choices are set, since a mark left over from the
        // dialog's opening would make two choices of one group count.
        Check(dialog, kSettingsStartAtMeasure, true);
        Check(dialog, kSettingsStartLeftmost, false);
        Check(dialog, kSettingsStartCounter, false);
        Check(dialog, kSettingsToEnd, false);
        Check(dialog, kSettingsStopAt, true);
        // Opening the list fills in the passes of the end's measure.
        HWND passes = GetDlgItem(dialog, kSettingsEndPass);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSettingsEndPass, CBN_DROPDOWN), LPARAM(passes));
        // The first pass can be selected only once the list has entries, so this has to follow the
        // drop-down notice.
        SendMessageA(passes, CB_SETCURSEL, 0, 0);
    }
    HINSTANCE keptResources = nullptr;
};

}  // namespace

TEST(PlaybackStyles, ComboIndicesMapToStylesAndBack)
{
    // The place in the array is the combo index and the value is the style: index 11 gives style
    // 5, and style 5 gives index 11. The loop runs to kPlaybackStyleCount, so a style added to the
    // combo needs an entry here too.
    const int16_t styles[] = {-1, 1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
    for (int32_t i = 0; i < kPlaybackStyleCount; ++i) {
        EXPECT_EQ(PlaybackStyleOfIndex(i), styles[i]) << i;
        EXPECT_EQ(PlaybackStyleIndexOf(styles[i]), i) << i;
    }
    EXPECT_EQ(PlaybackStyleIndexOf(7), kPlaybackStyleCount) << "a style no item holds";
    struct Case {
        int16_t style;
        bool settable;
        int16_t swing;
    };
    // A swing of 0 has two meanings that the flag separates: styles 6 and 1 have none but let the
    // user set it, while 18 and 9 don't.
    const Case cases[] = {{5, true, 1024}, {16, true, 768}, {13, true, 768}, {6, true, 0}, {1, true, 0},
                          {18, false, 0}, {9, false, 0}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails the check.
        bool settable = !c.settable;
        EXPECT_EQ(PlaybackStyleSwing(c.style, &settable), c.swing) << c.style;
        EXPECT_EQ(settable, c.settable) << c.style;
    }
}

TEST_F(PlaybackSettings, TheEndOfThePieceIsTheMeasureAfterTheLast)
{
    // A position inside the piece is stored as given, beat offset included, and turns play-to-end
    // off. The loop below then has to turn it on again.
    SetPlaybackEndPosition(MeasPos(3, 512));
    EXPECT_EQ(PlaybackPlayToEnd, 0);
    EXPECT_EQ(PlaybackEndPosition.measure, 3);
    EXPECT_EQ(PlaybackEndPosition.position, 512);
    // Both 0 and 32767 stand for the end of the piece. With four measures either one is stored as
    // measure 5, offset 0, and not as the number passed in.
    for (int16_t endMeasure : {int16_t(0), int16_t(0x7FFF)}) {
        SetPlaybackEndPosition(MeasPos(endMeasure, 0));
        EXPECT_EQ(PlaybackPlayToEnd, 1) << endMeasure;
        EXPECT_EQ(PlaybackEndPosition.measure, 5) << endMeasure;
        EXPECT_EQ(PlaybackEndPosition.position, 0) << endMeasure;
    }
}

// A score of 32767 measures has no measure after its last: its end is the
// end of measure 32767, shown as the beat after that measure's last.
class FullScorePlaybackSettings : public PlaybackSettings {
protected:
    void SetUp() override
    {
        PlaybackSettings::SetUp();
        // Growth comes after the base set-up, whose own loop expects its measures to be numbered
        // from 1.
        ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    }
};

TEST_F(FullScorePlaybackSettings, TheEndOfThePieceIsTheEndOfMeasure32767)
{
    // In the four-measure score the same call gives measure 5, offset 0. Here 32768 would not fit
    // a 16-bit measure number, so the last measure is kept with kEndOfMeasure as the offset.
    SetPlaybackEndPosition(MeasPos(0, 0));
    EXPECT_EQ(PlaybackPlayToEnd, 1);
    EXPECT_EQ(PlaybackEndPosition, MeasPos(kLastMeasure, kEndOfMeasure));
}

TEST_F(FullScorePlaybackSettings, TheDialogShowsAndKeepsTheEndOfMeasure32767)
{
    // Set once, before both passes: the second pass opens on what the first one stored, so a
    // position that changed on its way through the dialog would show up there.
    SetPlaybackEndPosition(MeasPos(0, 0));
    // Once with the end of the piece chosen, once stopping at the end as shown.
    for (const bool toEnd : {true, false}) {
        std::string shown;
        std::string spun;
        int32_t low = 0;
        int32_t high = 0;
        g_step = [&](HWND dialog) {
            char text[32] = {};
            GetDlgItemTextA(dialog, kSettingsEndField, text, sizeof text);
            shown = text;
            SendMessageA(GetDlgItem(dialog, kSettingsEndSpin), UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
            // Spinning to 4 first replaces the field's text. Otherwise the field would still hold
            // the opening "32767|5", and the spin to the top could do nothing and pass unnoticed.
            SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4),
                         LPARAM(GetDlgItem(dialog, kSettingsEndSpin)));
            SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, kLastMeasure),
                         LPARAM(GetDlgItem(dialog, kSettingsEndSpin)));
            GetDlgItemTextA(dialog, kSettingsEndField, text, sizeof text);
            spun = text;
            Check(dialog, kSettingsToEnd, toEnd);
            Check(dialog, kSettingsStopAt, !toEnd);
            Ok(dialog);
        };
        ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr)) << toEnd << " " << TakeMessage();
        EXPECT_EQ(shown, "32767|5") << "4/4: the end of the last measure";
        EXPECT_EQ(spun, "32767|5") << "the spin's top is the end of the piece";
        EXPECT_EQ(low, 1);
        // The spin counts measures only, so its top is 32767 even though the field then shows the
        // beat after that measure's last.
        EXPECT_EQ(high, kLastMeasure);
        // With toEnd false the position comes from the field's text, so "32767|5" has to read back
        // as the end of the measure and not as a beat in a measure 32768.
        EXPECT_EQ(PlaybackEndPosition, MeasPos(kLastMeasure, kEndOfMeasure)) << toEnd;
        EXPECT_EQ(PlaybackPlayToEnd, toEnd ? 1 : 0);
    }
}

// The start of measure 32767 typed as the end stays the start of it.
TEST_F(FullScorePlaybackSettings, AnEndTypedAtTheStartOfMeasure32767StaysThere)
{
    g_step = [&](HWND dialog) {
        // "32767" without a beat means offset 0. It must not be taken for the end of the piece,
        // though 32767 passed to SetPlaybackEndPosition in a shorter score is.
        StopAt(dialog, "2", "32767");
        Ok(dialog);
    };
    ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr)) << TakeMessage();
    EXPECT_EQ(PlaybackEndPosition, MeasPos(kLastMeasure, 0));
    EXPECT_EQ(PlaybackPlayToEnd, 0);
}

TEST_F(PlaybackSettings, WithoutTheInterpretationPlugInTheStyleIsDisabledAndTheSwingStaysUsable)
{
    // Each flag starts as the opposite of what is expected, so the test fails if the step never
    // runs.
    bool styleOn = true, buttonOn = true, swingOn = false, presetsOn = false;
    std::string start;
    g_step = [&](HWND dialog) {
        styleOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsStyle)) != FALSE;
        buttonOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsStyleButton)) != FALSE;
        swingOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsSwing)) != FALSE;
        presetsOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsSwingPresets)) != FALSE;
        char text[32] = {};
        GetDlgItemTextA(dialog, kSettingsStartField, text, sizeof text);
        start = text;
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
    };
    EXPECT_FALSE(RunPlaybackSettingsDialog(nullptr));
    EXPECT_FALSE(styleOn);
    EXPECT_FALSE(buttonOn);
    EXPECT_TRUE(swingOn);
    EXPECT_TRUE(presetsOn);
    EXPECT_EQ(start, " 1") << "the stored start";
}

TEST_F(PlaybackSettings, AStartThatDoesNotComeBeforeTheEndIsRefusedByTime)
{
    std::string message;
    std::string corrected;
    g_step = [&](HWND dialog) {
        StopAt(dialog, "3", "3");
        // This OK is refused, as measure 3 to measure 3 leaves no time to play. The dialog stays
        // open, and the same step goes on to correct the fields.
        Ok(dialog);
        // Taken before the second OK, so the text can only come from the first refusal.
        message = TakeMessage();
        char text[32] = {};
        GetDlgItemTextA(dialog, kSettingsStartField, text, sizeof text);
        corrected = text;
        StopAt(dialog, "2", "4");
        Ok(dialog);
    };
    ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr));
    EXPECT_EQ(message, String(kStartAfterEndByTimeString)) << "the times of the two were compared";
    // The field pads its number, as in " 1", and atoi skips the leading blank.
    EXPECT_EQ(std::atoi(corrected.c_str()), 3) << "the start is set to the end";
    EXPECT_EQ(PlaybackStartPosition.measure, 2);
    EXPECT_EQ(PlaybackEndPosition.measure, 4);
    EXPECT_EQ(PlaybackPlayToEnd, 0);
    EXPECT_EQ(PlaybackStartMode, kPlaybackStartStored);
}

TEST_F(PlaybackSettings, PositionsOutsideThePieceAndATooLargeSwingKeepTheDialogOpen)
{
    char measures[256] = {};
    // The upper limit is 5 and not 4: the measure after the last is a valid position, being the
    // end of the piece.
    std::snprintf(measures, sizeof measures, String(kRangeMessageString).c_str(), String(kRangeValueLabelString).c_str(),
                  "1", "5");
    char swing[256] = {};
    std::snprintf(swing, sizeof swing, String(kRangeMessageString).c_str(), String(kSwingLabelString).c_str(), "-300",
                  "300");
    struct Case {
        int item;
        const char* refused;
        std::string message;
    };
    // The values lie just outside their ranges: 0 and 6 around 1 to 5, and 301 above 300.
    const Case cases[] = {{kSettingsStartField, "0", measures},
                          {kSettingsStartField, "6", measures},
                          {kSettingsSwing, "301", swing}};
    for (const Case& c : cases) {
        std::string shown;
        bool focused = false;
        g_step = [&](HWND dialog) {
            SetDlgItemTextA(dialog, c.item, c.refused);
            Ok(dialog);
            shown = TakeMessage();
            // Read before Cancel is sent, since the field and its focus are gone once the dialog
            // closes.
            focused = GetFocus() == GetDlgItem(dialog, c.item);
            SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        };
        EXPECT_FALSE(RunPlaybackSettingsDialog(nullptr)) << c.refused;
        EXPECT_EQ(shown, c.message) << c.item << " " << c.refused;
        EXPECT_TRUE(focused) << c.item << " " << c.refused;
        EXPECT_EQ(PlaybackStartPosition.measure, 1) << "nothing stored";
    }
}

TEST_F(PlaybackSettings, OkStoresTheSettingsAndBothSwitchesInOneUndoableStep)
{
    PlaybackOptions before;
    before.Load();
    // The switch has to be on beforehand, or clearing it in the dialog would prove nothing.
    ASSERT_NE(before.flags & kPlaybackDialogOption, 0) << "on in a document without the record";
    MarkHistory();
    g_step = [](HWND dialog) {
        Check(dialog, kSettingsStartAtMeasure, false);
        Check(dialog, kSettingsStartLeftmost, true);
        Check(dialog, kSettingsDialogOption, false);
        Check(dialog, kSettingsTimeCode, true);
        Check(dialog, kSettingsClockTime, false);
        Check(dialog, kSettingsExportFromStart, true);
        // Unlike an excessive swing, a velocity out of range is not refused but brought to the
        // nearest limit: 200 is stored as 127, and further down 0 and -5 both as 0.
        SetDlgItemTextA(dialog, kSettingsVelocity, "200");
        Ok(dialog);
    };
    ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr));
    EXPECT_EQ(PlaybackStartMode, kPlaybackStartLeftmost);
    EXPECT_EQ(PlaybackPlayToEnd, 1);
    EXPECT_EQ(BaseKeyVelocity, 127);
    EXPECT_EQ(PlaybackBaseKeyVelocity, 127);
    EXPECT_EQ(GetPlaybackStartOption(), 1);
    uint8_t stored[12] = {};
    // The record is read back raw, so the check covers the stored bytes and not only the globals.
    // Its words have the low byte first: bytes 8 and 9 hold the display, 10 and 11 the flags.
    ASSERT_TRUE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, stored, nullptr));
    const uint16_t display = uint16_t(stored[8] | (stored[9] << 8));
    const uint16_t flags = uint16_t(stored[10] | (stored[11] << 8));
    EXPECT_EQ(flags & kPlaybackDialogOption, 0) << "the option switch is kept";
    EXPECT_NE(display & 0x0010, 0) << "the time-code display is kept";
    EXPECT_EQ(flags, kPlaybackDefaultFlags & ~kPlaybackDialogOption) << "nothing else of the record changes";
    // A single id shows that the settings and the options record are undone together, in one step.
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kPlaybackSettingsUndoId});

    for (const char* low : {"0", "-5"}) {
        g_step = [&](HWND dialog) {
            SetDlgItemTextA(dialog, kSettingsVelocity, low);
            Ok(dialog);
        };
        ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr));
        EXPECT_EQ(BaseKeyVelocity, 0) << low;
    }
}

TEST_F(PlaybackSettings, SwingPresetsAndTheMeasureSpinsWriteTheirFields)
{
    std::vector<std::string> swings;
    std::string spunStart;
    std::string spunEnd;
    g_step = [&](HWND dialog) {
        char text[32] = {};
        // The presets give 75, 100, 150 and 0 in this order. Ending on 0 matters: the 768 checked
        // at the end can then come only from the 75 typed later, 75 * 1024 / 100.
        for (int command : {35296, 35297, 35299, 35295}) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0);
            GetDlgItemTextA(dialog, kSettingsSwing, text, sizeof text);
            swings.push_back(text);
        }
        // The spin is driven by the scroll message it would send to its dialog: the code in the
        // low word, the new position in the high word and the spin's window as the sender.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), LPARAM(GetDlgItem(dialog, kSettingsStartSpin)));
        GetDlgItemTextA(dialog, kSettingsStartField, text, sizeof text);
        spunStart = text;
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4), LPARAM(GetDlgItem(dialog, kSettingsEndSpin)));
        GetDlgItemTextA(dialog, kSettingsEndField, text, sizeof text);
        spunEnd = text;
        SetDlgItemTextA(dialog, kSettingsSwing, "75");
        Ok(dialog);
    };
    ASSERT_TRUE(RunPlaybackSettingsDialog(nullptr));
    // Swing shows as a share of a quarter note: 768 VDU is 75.
    EXPECT_EQ(swings, (std::vector<std::string>{"75", "100", "150", "0"}));
    EXPECT_EQ(std::atoi(spunStart.c_str()), 3);
    EXPECT_EQ(std::atoi(spunEnd.c_str()), 4);
    EXPECT_EQ(PlaybackSwing, 768);
}

// The presets drop down from their button: a press pops the menu, writes
// the preset chosen and lets the button up again; the same dialog object,
// as the playback bar keeps it, binds its button anew at each opening.
TEST_F(PlaybackSettings, TheSwingPresetsDropDownFromTheirButtonAtEveryOpening)
{
    // One object for both openings; a fresh dialog for each would not show whether the button is
    // bound again.
    SCPlaybackSettings dialog;
    struct Seen {
        bool dropDown = false;
        std::string swing;
        bool pressedAfter = true;
    };
    std::vector<Seen> seen;
    g_step = [&](HWND window) {
        Seen now;
        // Asked for anew at each opening, because the previous button went with the previous
        // window.
        const COXBitmapButton* bitmapButton = dialog.GetSwingPresetButton();
        now.dropDown = bitmapButton && (bitmapButton->GetStyleEx() & OXBB_EX_DROPDOWN) != 0;
        // The answer is queued before the click, as the menu opens and is answered within it. Each
        // opening gets a different preset, so the second text can't be left from the first.
        StvPushPopupMenuAnswer(seen.empty() ? 35297 : 35299);
        SendMessageA(GetDlgItem(window, kSettingsSwingPresets), BM_CLICK, 0, 0);
        char text[32] = {};
        GetDlgItemTextA(window, kSettingsSwing, text, sizeof text);
        now.swing = text;
        now.pressedAfter = bitmapButton && bitmapButton->IsPressed();
        seen.push_back(now);
        SendMessageA(window, WM_COMMAND, WPARAM(IDCANCEL), 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].dropDown);
    EXPECT_TRUE(seen[1].dropDown) << "the second opening binds the button again";
    EXPECT_EQ(seen[0].swing, "100") << "1024 VDU";
    EXPECT_EQ(seen[1].swing, "150") << "1536 VDU";
    EXPECT_FALSE(seen[0].pressedAfter);
    EXPECT_FALSE(seen[1].pressedAfter);
    EXPECT_EQ(dialog.GetSwingPresetButton(), nullptr) << "no button outlives the dialog's window";
    EXPECT_EQ(PlaybackSwing, 0) << "a cancelled dialog stores nothing";
}

// A drop-down button draws its arrow in the text colour at its right edge.
TEST(SwingPresetButtonFace, ADropDownButtonDrawsItsArrowAtTheRightEdge)
{
    HWND button = CreateWindowExA(0, "BUTTON", "", WS_POPUP | BS_OWNERDRAW, 0, 0, 40, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    COXBitmapButton face;
    ASSERT_TRUE(face.SubclassWindow(button));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 20);
    HGDIOBJ old = SelectObject(dc, canvas);
    // Only the device context and the rectangle are set; the zeroed rest asks for a button that is
    // neither pressed nor focused.
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 40, 20};
    face.DrawItem(&item);
    // Column 32 is the middle of the arrow's span. The same pixel is read without and with the
    // style, so the text colour found later must come from the arrow.
    const COLORREF plain = GetPixel(dc, 32, 8);
    face.SetStyleEx(OXBB_EX_DROPDOWN, FALSE);
    face.DrawItem(&item);
    // The arrow spans x 29..35; its widest row is at y (20 - 4) / 2 = 8.
    const COLORREF arrowRow = GetPixel(dc, 32, 8);
    // The old bitmap goes back first, since GDI doesn't delete one that is still selected into a
    // device context. The colours were read before this, so the checks can follow the clean-up.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(arrowRow, GetSysColor(COLOR_BTNTEXT));
    EXPECT_NE(plain, GetSysColor(COLOR_BTNTEXT)) << "no arrow without the drop-down style";
    face.DestroyWindow();
}

namespace {

// Stands in for the interpretation plug-in: notes the commands it is given.
class InterpretationPlugIn : public StvPlugIn {
public:
    // Returns true whatever the code and ignores the data, so the list shows just which commands
    // arrived and in what order.
    bool Invoke(int16_t code, void*) override
    {
        codes.push_back(code);
        return true;
    }
    std::vector<int16_t> codes;
};

}  // namespace

TEST_F(PlaybackSettings, WithTheInterpretationPlugInTheStyleSetsTheSwingAndIsStored)
{
    InterpretationPlugIn plugIn;
    // The address of a local is registered, so it has to be taken out again before this test
    // returns.
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    bool styleOn = false;
    std::string swungText;
    bool swungOn = false;
    bool plainOn = true;
    g_step = [&](HWND dialog) {
        styleOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsStyle)) != FALSE;
        HWND style = GetDlgItem(dialog, kSettingsStyle);
        // CB_SETCURSEL does not notify the dialog, so the selection change is sent by hand;
        // without it the swing field would not follow the style.
        const auto choose = [&](int16_t id) {
            SendMessageA(style, CB_SETCURSEL, WPARAM(PlaybackStyleIndexOf(id)), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSettingsStyle, CBN_SELCHANGE), LPARAM(style));
        };
        choose(5);
        char text[32] = {};
        GetDlgItemTextA(dialog, kSettingsSwing, text, sizeof text);
        swungText = text;
        swungOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsSwing)) != FALSE;
        // Chosen after style 5 so that the swing of 100 has to be dropped: the stored swing is 0,
        // that of the last style.
        choose(18);
        plainOn = IsWindowEnabled(GetDlgItem(dialog, kSettingsSwing)) != FALSE;
        Ok(dialog);
    };
    // The result is kept and asserted only after the plug-in is removed. A failed ASSERT leaves
    // the test at once and would leave a dangling plug-in registered for the tests that follow.
    const bool confirmed = RunPlaybackSettingsDialog(nullptr);
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(styleOn);
    EXPECT_EQ(swungText, "100") << "style 5 swings by a quarter note";
    EXPECT_TRUE(swungOn);
    EXPECT_FALSE(plainOn) << "style 18 has no swing";
    EXPECT_EQ(PlaybackSwing, 0);
    uint8_t record[kPlaybackStyleRecordBytes] = {};
    ASSERT_EQ(LoadOtherArrayData(kPlaybackStyleRecordTag, 1, 0, record, kPlaybackStyleRecordBytes, nullptr),
              kPlaybackStyleRecordBytes);
    // The style lies in bytes 12 and 13, low byte first: 18 is stored as 0x12, 0x00.
    EXPECT_EQ(int16_t(record[12] | (record[13] << 8)), 18);
    // Two styles were chosen, yet one command is expected, so browsing the list must not apply
    // anything by itself.
    EXPECT_EQ(plugIn.codes, std::vector<int16_t>{kInterpretationApplyCommand}) << "the style is applied once";
}

}  // namespace playback_settings_dialog_test
