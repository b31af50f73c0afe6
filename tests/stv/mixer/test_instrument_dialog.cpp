// The instrument dialog: what it shows of its record, the checks of its
// fields in order (the failing field stays selected and the dialog open),
// and the record it hands back.
#include "stv/mixer/instrument_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "mfc/afxwin.h"
#include "stv/mixer/range_error.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace instrument_dialog_test {

namespace {

// Plays a user in the modal instrument dialog and checks the record that comes back. Running the
// dialog calls Drive, which notes the name and channel shown at first and then runs g_act, the
// step the current test has stored. A test therefore sets g_act before it runs the dialog and
// looks at the record afterwards. TearDown clears g_act and removes the driver, so one test's step
// cannot run in the next.
std::function<void(HWND)> g_act;
std::string g_shownName;
std::string g_shownChannel;

// Reads both fields before the step runs, so the tests see what the record put there and not what
// the step types.
void Drive(HWND dialog, int, void*)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, kInstrumentDialogName, text, sizeof text);
    g_shownName = text;
    GetDlgItemTextA(dialog, kInstrumentDialogChannel, text, sizeof text);
    g_shownChannel = text;
    // The dialog ends when the driver returns; a step either confirms it or
    // leaves it to be cancelled.
    if (g_act)
        g_act(dialog);
    else
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

// SendMessageA returns after the dialog has handled the command, so a step can look at the message
// box log and the focus straight after this.
void Ok(HWND dialog)
{
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

std::string String(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

// Returns the text of the newest box, or an empty string if there was none, and clears the log so
// that a later call cannot find the same box again.
std::string TakeMessage()
{
    StvMessageBoxRecord box{};
    const int count = StvMessageBoxLogCount();
    if (count == 0 || !StvGetMessageBoxLog(count - 1, &box))
        return "";
    StvClearMessageBoxLog();
    return box.text;
}

class InstrumentDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvClearMessageBoxLog();
        StvSetModalDialogDriver(Drive, nullptr);
        std::snprintf(data.name, sizeof data.name, "%s", "Horns");
        data.channel = 3;
        // The arguments are kind, program, bank MSB and bank LSB; kind 0 sends no bank.
        data.patch.Set(0, 60, 0, 0);
        data.percussionMap = 7;
        data.percussionReference = 9;
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        AfxSetResourceHandle(keptResources);
        g_act = nullptr;
        StvClearMessageBoxLog();
    }
    InstrumentDialogData data;
    HINSTANCE keptResources = nullptr;
};

}  // namespace

TEST_F(InstrumentDialog, ShowsTheRecordAndTakesTypedDigitsUpToTheFirstLetter)
{
    g_act = [](HWND dialog) {
        // Reading stops at the "a", so this is channel 12, stored from 0 as 11.
        SetDlgItemTextA(dialog, kInstrumentDialogChannel, "12ab");
        SetDlgItemTextA(dialog, kInstrumentDialogName, "Twenty-three characters");
        Ok(dialog);
    };
    ASSERT_TRUE(RunInstrumentDialog(nullptr, &data));
    EXPECT_EQ(g_shownName, "Horns");
    EXPECT_EQ(g_shownChannel, "4") << "channels show from 1";
    EXPECT_EQ(data.channel, 11);
    EXPECT_STREQ(data.name, "Twenty-three characters") << "a 23-character name is kept whole";
    EXPECT_EQ(data.patch.GetProgram(), 60);
    EXPECT_EQ(data.percussionMap, 7);
    EXPECT_EQ(data.percussionReference, 9);
}

TEST_F(InstrumentDialog, ARefusedFieldKeepsTheDialogOpenUntilCorrected)
{
    char rangeText[256] = {};
    std::snprintf(rangeText, sizeof rangeText, String(kRangeMessageString).c_str(),
                  String(kRangeChannelLabelString).c_str(), "1", "128");
    struct Case {
        int item;
        const char* refused;
        std::string message;
        const char* corrected;
        std::function<bool(const InstrumentDialogData&)> took;
    };
    // 0 and 129 lie just outside the channel range; 1 and 128 are its ends and are stored as 0 and
    // 127. Program numbers also count from 1 in the dialog, so "5" is stored as 4.
    const Case cases[] = {
        {kInstrumentDialogChannel, "0", rangeText, "1", [](const InstrumentDialogData& d) { return d.channel == 0; }},
        {kInstrumentDialogChannel, "129", rangeText, "128",
         [](const InstrumentDialogData& d) { return d.channel == 127; }},
        {kInstrumentDialogProgram, "0", String(7281), "5",
         [](const InstrumentDialogData& d) { return d.patch.GetProgram() == 4; }},
        {kInstrumentDialogName, "", String(7282), "Tuba",
         [](const InstrumentDialogData& d) { return std::strcmp(d.name, "Tuba") == 0; }},
    };
    for (const Case& c : cases) {
        std::string shown;
        HWND focus = nullptr;
        // Both attempts happen in one run of the dialog. The corrected text can reach the record
        // only if the first OK left the dialog open.
        g_act = [&](HWND dialog) {
            SetDlgItemTextA(dialog, c.item, c.refused);
            Ok(dialog);
            shown = TakeMessage();
            // Stays null unless the failing field has the focus. Later the handle is only compared
            // with null, since the window is gone by then.
            focus = GetFocus() == GetDlgItem(dialog, c.item) ? GetFocus() : nullptr;
            SetDlgItemTextA(dialog, c.item, c.corrected);
            Ok(dialog);
        };
        InstrumentDialogData record = data;
        EXPECT_TRUE(RunInstrumentDialog(nullptr, &record)) << c.refused;
        EXPECT_TRUE(c.took(record)) << "the corrected text was taken " << c.item << " " << c.refused;
        EXPECT_EQ(shown, c.message) << c.item << " " << c.refused;
        EXPECT_NE(focus, nullptr) << "the failing field has the focus " << c.item;
    }
}

TEST_F(InstrumentDialog, BankFieldsCountOnlyWhenTheKindSendsThem)
{
    data.patch.Set(kPatchBankMsbLsb, 10, 5, 6);
    g_act = [](HWND dialog) {
        // The record's MSB was 5, so the 0 expected below comes from the empty field and not from
        // an old value.
        SetDlgItemTextA(dialog, kInstrumentDialogMsb, "");
        Ok(dialog);
    };
    ASSERT_TRUE(RunInstrumentDialog(nullptr, &data));
    EXPECT_EQ(data.patch.GetKind(), kPatchBankMsbLsb);
    EXPECT_EQ(data.patch.GetBankMSB(), 0) << "an empty enabled field reads as 0";
    EXPECT_EQ(data.patch.GetBankLSB(), 6);

    data.patch.Set(0, 10, 0, 0);
    bool banksOff = false;
    g_act = [&](HWND dialog) {
        banksOff = !IsWindowEnabled(GetDlgItem(dialog, kInstrumentDialogMsb)) &&
                   !IsWindowEnabled(GetDlgItem(dialog, kInstrumentDialogLsb));
        // Out of range for a MIDI bank byte, yet with kind 0 it is neither refused nor stored.
        SetDlgItemTextA(dialog, kInstrumentDialogMsb, "500");
        Ok(dialog);
    };
    ASSERT_TRUE(RunInstrumentDialog(nullptr, &data)) << "a disabled bank field is not checked";
    EXPECT_TRUE(banksOff);
    EXPECT_EQ(data.patch.GetBankMSB(), 0);
    EXPECT_EQ(data.patch.GetBankLSB(), 0);
}

TEST_F(InstrumentDialog, ThePercussionMenuShowsTheRecordsMapWithoutAControlOfItsOwn)
{
    // The dialog object is used directly here, because RunInstrumentDialog gives a step no way to
    // reach the percussion menu.
    SCNewInstrumentDialog dialog;
    dialog.data = data;
    int32_t shownMap = -9;
    HWND bound = nullptr;
    g_act = [&](HWND window) {
        shownMap = dialog.GetPercussionMenu().GetSelectedMap();
        bound = dialog.GetPercussionMenu().GetSafeHwnd();
        (void)window;
        Ok(window);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownMap, 7);
    EXPECT_EQ(bound, nullptr) << "no control is bound to it";
    EXPECT_EQ(dialog.data.percussionMap, 7) << "passed through";
    EXPECT_EQ(dialog.data.percussionReference, 9);
}

TEST_F(InstrumentDialog, CancelLeavesTheRecordAlone)
{
    g_act = [](HWND dialog) {
        SetDlgItemTextA(dialog, kInstrumentDialogName, "Changed");
        // The typed name is already in the control, so this shows that cancelling does not copy
        // the fields into the record.
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
    };
    EXPECT_FALSE(RunInstrumentDialog(nullptr, &data));
    EXPECT_STREQ(data.name, "Horns");
}

}  // namespace instrument_dialog_test
