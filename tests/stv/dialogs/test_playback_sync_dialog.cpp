// The playback synchronisation dialog over the current document: what it
// shows, what OK stores (record and globals, one undo step) and what
// Cancel leaves; and the settings kept through a saved and reopened file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "stv/dialogs/playback_sync_dialog.h"
#include "stv/dialogs/quantize_settings_dialog.h"
#include "stv/shell/document_commands.h"
#include "support/score_building.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_sync_options.h"
#include "velmar/options/time_code.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace playback_sync_dialog_test {

// Drive runs this between the opening of the dialog and the closing click. Most actions capture a
// test's locals by reference, so SetUp empties it: nothing left by an earlier test may run over
// variables that are gone.
std::function<void(HWND)> g_act;
bool g_cancel = false;

// Ends the modal dialog from inside, so the call that opened it can return without a user. The
// action comes first and the closing command last, so OK works on what the action left in the
// items.
void Drive(HWND dialog, int templateId, void*)
{
    // Dialogs of another template get no command here, not even the closing one; a test that opens
    // one has to install a driver of its own.
    if (templateId != kPlaybackSyncDialog)
        return;
    if (g_act)
        g_act(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
}

// Tells the dialog procedure of a click without pressing the button itself. In Win32 this alone
// does not change a radio's state, so the checks seen afterwards are the work of the dialog's own
// handler.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

// Setting a combo's selection from code sends no CBN_SELCHANGE in Win32, so the notification is
// sent by hand; without it the dialog would not react to the new choice.
void PickCombo(HWND dialog, int combo, int position)
{
    SetComboSel(dialog, combo, position);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Reads the record's raw bytes and goes round PlaybackOptions::Load, so the tests see the bits as
// they were stored.
PlaybackOptions StoredOptions()
{
    PlaybackOptions stored;
    uint8_t block[12] = {};
    LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr);
    // This lays the twelve bytes over the start of the struct, so its first fields must keep the
    // order and sizes of the record. Whatever lies behind them keeps the value given at
    // construction.
    std::memcpy(reinterpret_cast<uint8_t*>(&stored), block, 12);
    return stored;
}

// Gives each test document 1 with two staves. The sync settings are globals that outlive a
// document, so they are set to known values on both sides of a test.
class PlaybackSyncDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        SetDefaultDocumentOptions();
        // Each staff goes into the score and also into the list kPlaybackSyncStaffList. The staff
        // combo needs both entries: the first test finds staff 2 in it and then picks staff 1.
        for (int16_t staff = 1; staff <= 2; ++staff) {
            ASSERT_TRUE(AddStaffToScore(staff, 0, 0));
            INSTUSED slot;
            slot.inst = staff;
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kPlaybackSyncStaffList, 2, &slot), 0);
        }
        // The cancel test compares with these start values, and the first test counts on a change
        // away from them.
        PlaybackSyncStaff = kNoPlaybackSyncStaff;
        PlaybackSyncFlag = 0;
        PlaybackValue190 = 0;
        SetDocumentTimeCodeRate(kTimeCode30);
        g_act = nullptr;
        g_cancel = false;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        PlaybackSyncStaff = kNoPlaybackSyncStaff;
        PlaybackSyncFlag = 0;
        SetDocumentTimeCodeRate(kTimeCode30);
        CloseFreshDocuments({1});
    }
};

// Goes both ways between a staff and no staff. The first run opens with staff 2 and leaves the
// combo alone, so only the radio can account for the stored kNoPlaybackSyncStaff.
TEST_F(PlaybackSyncDialog, TheNoStaffRadioStoresNoSyncStaffWhateverTheComboShows)
{
    PlaybackSyncStaff = 2;
    bool staffRadio = false;
    int32_t comboStaff = 0;
    g_act = [&](HWND dialog) {
        staffRadio = Checked(dialog, kSyncStaffRadio);
        // The staff number is the item data of the selected entry, so the check does not depend on
        // the entry's position in the list.
        comboStaff = int32_t(SendMessageA(GetDlgItem(dialog, kSyncStaffCombo), CB_GETITEMDATA,
                                          SendMessageA(GetDlgItem(dialog, kSyncStaffCombo), CB_GETCURSEL, 0, 0), 0));
        Click(dialog, kSyncNoStaffRadio);
        Click(dialog, kSyncFlagOnRadio);
    };
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_TRUE(staffRadio);
    EXPECT_EQ(comboStaff, 2);
    EXPECT_EQ(PlaybackSyncStaff, kNoPlaybackSyncStaff);
    EXPECT_EQ(PlaybackSyncFlag, 1);

    // This run starts from the state without a staff that the first one stored, and needs the
    // radio as well as the combo to bring a staff back.
    g_act = [](HWND dialog) {
        PickCombo(dialog, kSyncStaffCombo, 1);
        Click(dialog, kSyncStaffRadio);
    };
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_EQ(PlaybackSyncStaff, 1);
}

TEST_F(PlaybackSyncDialog, FrameRateItemsStoreTheirKindsAndTheSyncFlagsFollowTheSecondMode)
{
    struct Case {
        int item;
        int32_t kind;
    } const cases[] = {{1, kTimeCode24}, {2, kTimeCode25}, {3, kTimeCode2997Drop}, {4, kTimeCode2997},
                       {5, kTimeCode30}};
    // Each pass opens the dialog on the result of the one before. The rate from SetUp,
    // kTimeCode30, comes last, so picking it is a real change from kTimeCode2997.
    for (const Case& c : cases) {
        g_act = [&](HWND dialog) { PickCombo(dialog, kFrameRateCombo, c.item); };
        ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
        // The kind is compared in the low four bits alone. The document's rate must agree with the
        // record, since OK has to update both.
        EXPECT_EQ(StoredOptions().frameRateKind & 0xF, c.kind) << c.item;
        EXPECT_EQ(GetDocumentTimeCodeRate(), c.kind) << c.item;
    }

    bool enabledInMode1 = true;
    bool enabledInMode2 = false;
    g_act = [&](HWND dialog) {
        // Read before the click on mode 2, because that click is what enables the two checks.
        enabledInMode1 = IsWindowEnabled(GetDlgItem(dialog, kSyncFlag13Check)) != FALSE;
        Click(dialog, kSyncMode2Radio);
        enabledInMode2 = IsWindowEnabled(GetDlgItem(dialog, kSyncFlag13Check)) != FALSE &&
                         IsWindowEnabled(GetDlgItem(dialog, kSyncFlag12Check)) != FALSE;
        // Only one of the two enabled checks is set, so the stored flags show that bit 13 does not
        // bring bit 12 with it.
        CheckDlgButton(dialog, kSyncFlag13Check, BST_CHECKED);
        SetDlgItemTextA(dialog, kCounterTimeAField, "00:00:01.50");
        SetDlgItemTextA(dialog, kCounterTimeBField, "00:01:00.00");
    };
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_FALSE(enabledInMode1);
    EXPECT_TRUE(enabledInMode2);
    const PlaybackOptions stored = StoredOptions();
    EXPECT_EQ(stored.GetSyncMode(), 2);
    EXPECT_NE(stored.flags & kPlaybackSyncFlagBit13, 0);
    EXPECT_EQ(stored.flags & kPlaybackSyncFlagBit12, 0);
    PlaybackOptions loaded;
    loaded.Load();
    // The offsets are in milliseconds: 00:00:01.50 is one second and 50 hundredths, 1000 + 500 =
    // 1500, and 00:01:00.00 is 60 * 1000 = 60000.
    EXPECT_EQ(loaded.movieOffsetA, 1500);
    EXPECT_EQ(loaded.movieOffsetB, 60000);
}

// The action touches the mode, the sync flag, the rate and the start offset, so a setting stored
// too early, before OK, shows up in one of the checks.
TEST_F(PlaybackSyncDialog, CancelChangesNoOptionNoGlobalAndRecordsNoStep)
{
    g_cancel = true;
    g_act = [](HWND dialog) {
        Click(dialog, kSyncMode4Radio);
        Click(dialog, kSyncFlagOnRadio);
        PickCombo(dialog, kFrameRateCombo, 2);
        SetDlgItemTextA(dialog, kStartOffsetField, "1:00:00:00");
    };
    EXPECT_FALSE(DoPlaybackSettingsDialog(nullptr));
    uint8_t block[12];
    // Only the result counts here: false means that the document has no such record, and the block
    // is not looked at.
    EXPECT_FALSE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr));
    EXPECT_EQ(PlaybackSyncFlag, 0);
    // After OK the start offset ends up in this global in milliseconds, as the reopening test
    // shows; the one hour typed above would make it 3600000.
    EXPECT_EQ(PlaybackValue190, 0);
    EXPECT_EQ(GetDocumentTimeCodeRate(), kTimeCode30);
    char text[128];
    // The text is printed only when the check fails, which is when the call returned true and so
    // found a step to undo.
    EXPECT_FALSE(GetUndoMenuText(text, sizeof text, 0)) << text;

    // OK on the settings as shown leaves the document without the record;
    // OK after a change records one step.
    g_cancel = false;
    g_act = nullptr;
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_FALSE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr));
    g_act = [](HWND dialog) { Click(dialog, kSyncMode2Radio); };
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_TRUE(GetUndoMenuText(text, sizeof text, 0)) << "OK records one step";
    EXPECT_TRUE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr));
}

TEST_F(PlaybackSyncDialog, SyncModeAndA25FrameStartSavedWithTheDocumentAreShownAgainAfterReopening)
{
    g_act = [](HWND dialog) {
        Click(dialog, kSyncMode2Radio);
        // The rate is picked before the start is typed, so that the last part of 1:00:02:12 counts
        // frames of a twenty-fifth of a second.
        PickCombo(dialog, kFrameRateCombo, 2);
        SetDlgItemTextA(dialog, kStartOffsetField, "1:00:02:12");
    };
    ASSERT_TRUE(DoPlaybackSettingsDialog(nullptr));
    // One hour and two seconds are 3602000 ms, and 12 frames at 25 a second are 12 * 40 = 480 ms,
    // which gives 3602480.
    EXPECT_EQ(PlaybackValue190, 3602000 + 12 * 40);

    const std::string saved = "playback-sync.stv";
    // A file left by a run that stopped early must not be taken for the one written here.
    std::remove(saved.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "playback sync"), 0);
    // The document is cleared before the file is opened, so the mode and rate shown afterwards
    // have to come from the file.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);

    bool mode2 = false;
    int rateItem = 0;
    char start[64] = "";
    // The second opening only looks at the items, so it is cancelled and the call returns false.
    g_cancel = true;
    g_act = [&](HWND dialog) {
        mode2 = Checked(dialog, kSyncMode2Radio) && !Checked(dialog, kSyncMode1Radio);
        rateItem = GetComboSel(dialog, kFrameRateCombo);
        GetDlgItemTextA(dialog, kStartOffsetField, start, sizeof start);
    };
    EXPECT_FALSE(DoPlaybackSettingsDialog(nullptr));
    EXPECT_TRUE(mode2);
    EXPECT_EQ(rateItem, 2) << "25 frames";
    // The text matches only if both the time and the rate came back: 480 ms is 12 frames at 25 a
    // second, but would be 14.4 at 30.
    EXPECT_STREQ(start, "1:00:02:12");
    std::remove(saved.c_str());
}

TEST_F(PlaybackSyncDialog, TheMidiMenuOpensTheSynchronisationAndTheQuantizationSettings)
{
    struct Case {
        unsigned command;
        int dialog;
    } const cases[] = {{kPlaybackSyncCommand, kPlaybackSyncDialog}, {kQuantizeSettingsCommand, kQuantizeSettingsDialog}};
    for (const Case& c : cases) {
        // Emptied on each pass, so that the count of one and record 0 belong to the command just
        // dispatched.
        StvClearModalDialogLog();
        g_cancel = true;
        // Replaces Drive, which would leave the quantization dialog without a closing command;
        // this one cancels whatever opens.
        StvSetModalDialogDriver(
            [](HWND dialog, int, void*) { SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0); }, nullptr);
        EXPECT_TRUE(IsDocumentCommandEnabled(c.command)) << c.command;
        ASSERT_TRUE(DispatchDocumentCommand(c.command)) << c.command;
        ASSERT_EQ(StvModalDialogLogCount(), 1) << c.command;
        StvModalDialogRecord record{};
        StvGetModalDialogLog(0, &record);
        EXPECT_EQ(record.templateId, c.dialog);
    }
    // Without a document the synchronisation has nothing to edit.
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(IsDocumentCommandEnabled(kPlaybackSyncCommand));
    // Put back before TearDown, which closes document 1.
    CurrentDocumentNumber = 1;
}

}  // namespace playback_sync_dialog_test
