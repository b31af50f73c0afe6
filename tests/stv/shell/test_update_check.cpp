// The update check's schedule, its registry values, the reading of the
// update information, its dialogs and the whole check against a server on
// the loopback address.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "../../support/loopback_http_server.h"
#include "mfc/afxwin.h"
#include "saved_folders.h"
#include "stv/shell/help_commands.h"
#include "stv/shell/main_frame.h"
#include "stv/options/program_options.h"
#include "stv/ui/update_check.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace update_check_test {
namespace {

// Days are plain integers here, so the schedule is tested without a clock. With the last check on
// day 94 and a frequency of 7, day 100 is only 6 days later and nothing is due; a last check on
// day 93 makes it 7 days, which is enough. The forced flag overrides the count.
TEST(UpdateCheck, AnAutomaticCheckWaitsForItsFrequencyAndAForcedOneRuns)
{
    EXPECT_FALSE(IsUpdateCheckDue(100, 94, 7, false));
    EXPECT_TRUE(IsUpdateCheckDue(100, 94, 7, true));
    EXPECT_TRUE(IsUpdateCheckDue(100, 93, 7, false));
    // The stamp for a declined offer is 100 - 7 + 1 = 94. On day 100 that is 6 days back, so
    // nothing more is due today, but on day 101 it is 7 days back and the check runs again.
    EXPECT_EQ(DeclinedOfferStamp(100, 7), 94);
    // Only a lower bound, 43800, because the real value depends on the day the test runs.
    EXPECT_GT(GetTodayDayStamp(), 120 * 365);
}

TEST(UpdateCheck, TheInformationGivesTheVersionAndTheTrimmedAddress)
{
    // The text mixes what the parser has to put up with: keys in any letter case, blanks around
    // keys and values, both CRLF and LF line ends, an unknown key, and a line without an equals
    // sign. The address comes last, so it is found only if none of the earlier lines stops the
    // reading.
    const UpdateInfo info =
        ParseUpdateInfoText("  latest version win   =   12\r\nOther=1\nno equals here\n"
                            "Installer URL WIN =   http://127.0.0.1/setup.run  \n");
    EXPECT_TRUE(info.versionFound);
    EXPECT_EQ(info.version, 12);
    EXPECT_TRUE(info.addressFound);
    EXPECT_EQ(info.address, "http://127.0.0.1/setup.run");
}

TEST(UpdateCheck, LettersAreNoVersion)
{
    // The two found flags are independent. A version that is not a number leaves versionFound
    // false, and the address on the following line is still read.
    const UpdateInfo info = ParseUpdateInfoText("Latest Version WIN=twelve\nInstaller URL WIN=x\n");
    EXPECT_FALSE(info.versionFound);
    EXPECT_TRUE(info.addressFound);
    // A path that cannot be opened has to come back as information with nothing found, so a caller
    // can go by the flags alone.
    EXPECT_FALSE(ParseUpdateInfo("/nonexistent/stv/update.txt").addressFound);
}

// This test runs without the fixture below, so it counts on the values being absent at the start
// and has to delete what it wrote itself.
TEST(UpdateCheck, RegistryValuesHaveTheirDefaultsUntilWritten)
{
    // 0x7FFFFFFF is the largest signed 32-bit number. As the default it makes an unrecorded
    // installation look newer than what a server is likely to announce, so nothing is offered.
    EXPECT_EQ(GetInstallerVersion(), 0x7FFFFFFFu);
    EXPECT_EQ(GetUpdateCheckFrequency(), 7u);
    EXPECT_TRUE(GetShowUpdateErrorDialog());
    SetShowUpdateErrorDialog(false);
    EXPECT_FALSE(GetShowUpdateErrorDialog());
    // Any reading as "nonzero means on" would fail here: 2 has to count as off, too. The settings
    // dialog likewise stores 2, not 0, when automatic checks are switched off.
    WriteUpdateCheckValue("ShowUpdateErrorDialog", 2);
    EXPECT_FALSE(GetShowUpdateErrorDialog());
    WriteUpdateCheckValue("LastUpdateCheck", 321);
    EXPECT_EQ(GetLastUpdateCheck(), 321u);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "ShowUpdateErrorDialog");
    RegDeleteValueA(key, "LastUpdateCheck");
    RegCloseKey(key);
}

// Puts the registry back to the state in which the getters answer their defaults. The fixture
// calls it before and after each test. If the key cannot be opened there is nothing to do, and the
// results of the deletions are ignored because a value may well be absent.
void DeleteUpdateCheckValues()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (const char* name : {"InstallerVersion", "LastUpdateCheck", "UpdateCheckFrequency", "ShowUpdateErrorDialog",
                             "PerformAutoUpdateCheck"})
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

std::string Reply(const std::string& body)
{
    // Content-Length counts the bytes of the body, so the client knows where the reply ends; for
    // the body "abc" it says 3.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What the person does in each dialog as it shows: a step per template id,
// run once per showing; a dialog without a step is left to its default.
struct DialogScript {
    std::map<int, std::function<void(HWND)>> steps;
    // Template ids in the order the dialogs appeared, repeats included. Tests that run several
    // checks clear it in between.
    std::vector<int> shown;
};

void RunScript(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<DialogScript*>(user);
    // Recorded before the step runs, so a dialog opened from within a step is listed after its
    // parent.
    script->shown.push_back(templateId);
    // Looked up with find, because operator[] would insert an empty function for an unscripted
    // dialog, and calling that throws.
    const auto step = script->steps.find(templateId);
    if (step != script->steps.end())
        step->second(dialog);
}

void Press(HWND dialog, int item)
{
    // The message a real click sends to the parent: the item in the low word, BN_CLICKED in the
    // high word and the control as LPARAM. SendMessageA returns after the dialog has handled it,
    // so a step can look at the result at once. It does not tick the button itself; steps do that
    // separately.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

// Drives the update dialogs by script. The dialog driver, the log of opened addresses, the text
// override and the registry are shared by the whole process, so SetUp clears what an earlier test
// may have left and TearDown undoes what this one set. A test fills script_.steps before it starts
// a check and afterwards compares script_.shown and the log.
class UpdateDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library stays loaded from one test to the next, so only a test that finds no handle
        // loads it.
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        DeleteUpdateCheckValues();
        StvClearModalDialogLog();
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
        StvSetModalDialogDriver(RunScript, &script_);
    }
    void TearDown() override
    {
        // The driver holds the address of script_, which dies with the fixture, so it has to be
        // detached here.
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterStringOverride(kUpdateInfoAddressText, nullptr);
        DeleteUpdateCheckValues();
        StvClearShellExecuteLog();
    }
    // The update information the server hands out, with text 7920 pointing
    // at it.
    void Serve(LoopbackServer& server, int connections)
    {
        server.Serve(connections);
        StvRegisterStringOverride(kUpdateInfoAddressText, server.Url("/latest.txt").c_str());
    }
    std::string Opened(int index) const
    {
        StvShellExecuteRecord record{};
        StvGetShellExecuteLog(index, &record);
        // Returned as a string of its own, because the record is a local that ends with this call.
        return record.file;
    }
    DialogScript script_;
};

TEST_F(UpdateDialogs, TheSettingsDialogStoresAtLeastOneDayAndWhetherToCheck)
{
    struct Case {
        const char* typed;
        int radio;
        DWORD frequency;
        DWORD automatic;
    };
    // 0 and -5 are both raised to 1, the smallest frequency; 12 and 3 are stored as typed. The
    // last column is the stored choice: 1 for on, 2 for off.
    for (const Case& c : {Case{"0", kUpdateAutomaticOn, 1, 1}, Case{"-5", kUpdateAutomaticOn, 1, 1},
                          Case{"12", kUpdateAutomaticOn, 12, 1}, Case{"3", kUpdateAutomaticOff, 3, 2}}) {
        // Starts false, so the expectation after the dialog fails if the step never ran.
        bool shownFrequency = false;
        bool editEnabled = true;
        script_.steps[kUpdateSettingsDialog] = [&](HWND dialog) {
            // Compared before anything is typed. The edit shows the default 7 on the first turn,
            // then what the previous turn stored: 1, 1 and 12.
            shownFrequency = GetDlgItemInt(dialog, kUpdateFrequencyEdit, nullptr, FALSE) == GetUpdateCheckFrequency();
            SetDlgItemTextA(dialog, kUpdateFrequencyEdit, c.typed);
            // Selecting the radio button sends no click to the dialog. The Press that follows
            // does, and that is when the dialog can enable or disable the edit.
            CheckRadioButton(dialog, kUpdateAutomaticOn, kUpdateAutomaticOff, c.radio);
            Press(dialog, c.radio);
            // Has to be read before IDOK, which closes the dialog.
            editEnabled = IsWindowEnabled(GetDlgItem(dialog, kUpdateFrequencyEdit)) != FALSE;
            Press(dialog, IDOK);
        };
        EXPECT_TRUE(RunUpdateSettingsDialog(nullptr)) << c.typed;
        EXPECT_TRUE(shownFrequency) << c.typed;
        EXPECT_EQ(editEnabled, c.radio == kUpdateAutomaticOn) << c.typed;
        EXPECT_EQ(GetUpdateCheckFrequency(), c.frequency) << c.typed;
        // The fallback 0 is neither of the two stored choices, so a value that was never written
        // cannot pass for one.
        EXPECT_EQ(ReadUpdateCheckValue("PerformAutoUpdateCheck", 0), c.automatic) << c.typed;
    }
    // Cancel stores nothing.
    script_.steps[kUpdateSettingsDialog] = [](HWND dialog) {
        SetDlgItemTextA(dialog, kUpdateFrequencyEdit, "40");
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunUpdateSettingsDialog(nullptr));
    // 3 comes from the last case above; neither the typed 40 nor the default 7 may appear.
    EXPECT_EQ(GetUpdateCheckFrequency(), 3u);
}

TEST_F(UpdateDialogs, LettersForTheVersionReportTheFailureOnlyWhenReportingIsOnAndKeepTheLastCheck)
{
    LoopbackServer server(
        {{"/latest.txt", Reply("Latest Version WIN=twelve\r\nInstaller URL WIN=http://127.0.0.1/setup.run\r\n")}});
    // Two checks follow and each downloads once, hence two connections.
    Serve(server, 2);
    // A failed check must leave this stamp alone. If it moved to 100, the next automatic check
    // would be put off although nothing was learnt.
    WriteUpdateCheckValue("LastUpdateCheck", 50);
    // OK without touching the quiet box, so reporting has to be still on afterwards.
    script_.steps[kUpdateFailedDialog] = [](HWND dialog) { Press(dialog, IDOK); };
    EXPECT_FALSE(RunUpdateCheck(5, 100, true));
    EXPECT_EQ(script_.shown, std::vector<int>{kUpdateFailedDialog});
    EXPECT_EQ(GetLastUpdateCheck(), 50u);
    EXPECT_TRUE(GetShowUpdateErrorDialog());
    script_.shown.clear();
    EXPECT_FALSE(RunUpdateCheck(5, 100, false));
    EXPECT_TRUE(script_.shown.empty());
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    server.Join();
    // Both checks did download, so the silence of the second comes from its last argument and not
    // from skipping the work.
    EXPECT_EQ(server.requests.size(), 2u);
}

TEST_F(UpdateDialogs, TheFailureDialogsBoxTurnsReportingOffAndItsButtonOpensTheSettings)
{
    // No server answers: the download fails.
    StvRegisterStringOverride(kUpdateInfoAddressText, "http://127.0.0.1:1/latest.txt");
    script_.steps[kUpdateFailedDialog] = [](HWND dialog) {
        // The settings dialog opens and closes inside this press, while the failure dialog is
        // still up. The box is ticked before OK so that closing the dialog can store it.
        Press(dialog, kUpdateSettingsButton);
        CheckDlgButton(dialog, kUpdateQuietCheckBox, BST_CHECKED);
        Press(dialog, IDOK);
    };
    script_.steps[kUpdateSettingsDialog] = [](HWND dialog) { Press(dialog, IDCANCEL); };
    CheckForUpdatesIfDue(0, true);
    EXPECT_EQ(script_.shown, (std::vector<int>{kUpdateFailedDialog, kUpdateSettingsDialog}));
    EXPECT_FALSE(GetShowUpdateErrorDialog());
    // Reporting off: the next failure shows nothing.
    script_.shown.clear();
    // The call is the same as before; only the stored preference differs.
    CheckForUpdatesIfDue(0, true);
    EXPECT_TRUE(script_.shown.empty());
}

TEST_F(UpdateDialogs, AnAutomaticCheckWithoutAnUpdateAddressStaysQuietAndAForcedOneReports)
{
    StvRegisterStringOverride(kUpdateInfoAddressText, "");
    CheckForUpdatesIfDue(0, false);
    EXPECT_TRUE(script_.shown.empty());
    script_.steps[kUpdateFailedDialog] = [](HWND dialog) { Press(dialog, IDCANCEL); };
    // Forcing does more than skip the schedule: the same failure that stayed silent above is now
    // reported.
    CheckForUpdatesIfDue(0, true);
    EXPECT_EQ(script_.shown, std::vector<int>{kUpdateFailedDialog});
}

TEST_F(UpdateDialogs, ACheckNotDueFetchesNothing)
{
    LoopbackServer server({{"/latest.txt", Reply("Latest Version WIN=99\nInstaller URL WIN=http://a/\n")}});
    Serve(server, 1);
    // Six days ago, against the default frequency of 7 that SetUp restored. The server announces
    // version 99, so a fetch would show up in the requests.
    WriteUpdateCheckValue("LastUpdateCheck", DWORD(GetTodayDayStamp() - 6));
    CheckForUpdatesIfDue(0, false);
    EXPECT_TRUE(script_.shown.empty());
    server.Join();
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(UpdateDialogs, TheDownloadGoesToAFileOfItsOwnAndAFileOfTheOldNameIsLeftAlone)
{
    // A writable array, because mkdtemp replaces the Xs in place.
    char folder[] = "/tmp/update_download_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The temp folder is a global buffer, so its old text is kept and copied back at the end.
    char kept[kFolderPathSize] = {};
    std::snprintf(kept, sizeof kept, "%s", TempFileFolderPath);
    std::snprintf(TempFileFolderPath, sizeof TempFileFolderPath, "%s", folder);
    // A file laid where a download under the fixed name would land. If the check wrote or deleted
    // there, "kept" would be lost.
    const std::string laid = std::string(folder) + "/" + kUpdateInfoFileName;
    {
        std::FILE* file = std::fopen(laid.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("kept", file);
        std::fclose(file);
    }

    LoopbackServer server(
        {{"/latest.txt", Reply("Latest Version WIN=12\r\nInstaller URL WIN=http://127.0.0.1/setup.run\r\n")}});
    Serve(server, 1);
    script_.steps[kNewVersionDialog] = [](HWND dialog) { Press(dialog, IDCANCEL); };
    // True although the offer is declined: the result says that the check worked, not that the
    // person accepted.
    EXPECT_TRUE(RunUpdateCheck(5, 100, true));
    server.Join();

    // The file of the old name still holds what it held, and the check's
    // own download is gone.
    char text[16] = {};
    std::FILE* file = std::fopen(laid.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t read = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, read), "kept");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    // The one entry is the laid file; a download left behind would make it two.
    EXPECT_EQ(files, 1u);

    std::filesystem::remove_all(folder);
    std::snprintf(TempFileFolderPath, sizeof TempFileFolderPath, "%s", kept);
}

TEST_F(UpdateDialogs, DecliningTheOfferMakesTheNextCheckDueTomorrowAndAcceptingOpensTheAddress)
{
    script_.steps[kNewVersionDialog] = [](HWND dialog) { Press(dialog, IDCANCEL); };
    OfferInstaller("http://127.0.0.1/setup.run", 100);
    // Declining on day 100 stores 94, so the next check is due on day 101.
    EXPECT_EQ(GetLastUpdateCheck(), 94u);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    script_.steps[kNewVersionDialog] = [](HWND dialog) { Press(dialog, IDOK); };
    OfferInstaller("http://127.0.0.1/setup.run", 100);
    // Accepting stores the day itself, so the next check waits the full 7 days, until day 107.
    EXPECT_EQ(GetLastUpdateCheck(), 100u);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    EXPECT_EQ(Opened(0), "http://127.0.0.1/setup.run");
}

TEST_F(UpdateDialogs, AnInstalledVersionAsNewAsTheAnnouncedOneOnlyStampsTheCheck)
{
    LoopbackServer server({{"/latest.txt", Reply("Latest Version WIN=7\nInstaller URL WIN=http://a/\n")}});
    Serve(server, 2);
    // Announced 7 against installed 7 is not newer. The check still succeeds and stamps day 200.
    EXPECT_TRUE(RunUpdateCheck(7, 200, true));
    EXPECT_TRUE(script_.shown.empty());
    EXPECT_EQ(GetLastUpdateCheck(), 200u);
    // Without an installed version recorded, nothing announced is newer.
    DeleteUpdateCheckValues();
    // An announced 7 would beat a plain 0, so the silence expected here shows that 0 is not
    // compared as an installed version.
    EXPECT_TRUE(RunUpdateCheck(0, 201, true));
    EXPECT_TRUE(script_.shown.empty());
    EXPECT_EQ(GetLastUpdateCheck(), 201u);
}

TEST_F(UpdateDialogs, AnAnnouncedAddressThatIsNoWebAddressIsNeverOpened)
{
    // A bare path, two schemes that are not for the web, and a web scheme with no host. Version 99
    // against 5 would lead to an offer, so the address is the only thing that can stop it.
    for (const char* address : {"/usr/bin/xterm", "file:///tmp/setup.run", "ftp://a/setup", "http://"}) {
        EXPECT_FALSE(IsWebAddress(address)) << address;
        LoopbackServer server(
            {{"/latest.txt", Reply(std::string("Latest Version WIN=99\nInstaller URL WIN=") + address + "\n")}});
        Serve(server, 1);
        script_.shown.clear();
        script_.steps[kUpdateFailedDialog] = [](HWND dialog) { Press(dialog, IDCANCEL); };
        EXPECT_FALSE(RunUpdateCheck(5, 100, true)) << address;
        EXPECT_EQ(script_.shown, std::vector<int>{kUpdateFailedDialog}) << address;
        // The log is not cleared between turns, so 0 covers the earlier addresses as well.
        EXPECT_EQ(StvShellExecuteLogCount(), 0) << address;
    }
    // The scheme is recognised in any letter case.
    EXPECT_TRUE(IsWebAddress("HTTPS://example.org/a"));
}

// The whole road: the Help menu's command on the main window asks for a
// forced check, the server announces version 99 against the installed 5, the
// person accepts the offer, and the browser gets the trimmed address; then
// the main window closes and the next start reads every preference back.
TEST_F(UpdateDialogs, AForcedCheckFromTheMainWindowOffersTheNewerVersionAndTheNextStartKeepsThePreferences)
{
    namespace fs = std::filesystem;
    SavedFolders savedFolders;
    // The process id in the name keeps test runs going on at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("stv_update_end_to_end_" + std::to_string(getpid()));
    fs::create_directories(folder);
    char savedIni[260] = {};
    std::snprintf(savedIni, sizeof savedIni, "%s", ProgramIniPath);
    // From here on preferences are written to and read from this folder; the old path is put back
    // at the end.
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder / "Vistel.ini").c_str());
    char className[41] = {};
    LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
    WNDCLASSA record{};
    // LoadFrame needs a window class under the name from the resources, and AfxWndProc is what
    // carries its messages to the frame object.
    record.lpfnWndProc = AfxWndProc;
    record.lpszClassName = className;
    RegisterClassA(&record);

    for (int i = 0; i < 470; ++i)
        SetProgramOptionValue(i, (i * 5) % 4);
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(i, uint8_t((i * 7) % 16));
    uint8_t flags[kChromaticSpellingFlagCount] = {};
    for (int i = 0; i < kChromaticSpellingFlagCount; ++i)
        flags[i] = uint8_t(i % 3 == 0);
    SetChromaticSpellingFlags(flags);
    std::vector<int32_t> before(470, 0);
    // Read back from the program instead of computed, so the comparison is with what it really
    // held when the window closed.
    GetProgramOptionsArray(before.data());

    LoopbackServer server;
    const std::string installer = server.Url("/setup.run");
    const std::string body = "Latest Version WIN=99\r\nInstaller URL WIN =   " + installer + "   \r\n";
    // A handler, because the announced address contains the server's own and is known only now.
    server.SetHandler([&](const std::string&) { return Reply(body); });
    Serve(server, 1);
    WriteUpdateCheckValue("InstallerVersion", 5);
    script_.steps[kNewVersionDialog] = [](HWND dialog) { Press(dialog, IDOK); };
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
        // Sent, not posted: the check, with its dialog, is over when this returns.
        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kCommandCheckForUpdates, 0), 0);
        frame.CloseMainWindow(false);
        MSG msg{};
        // Takes out whatever closing the window left in the queue, without dispatching it, so that
        // later tests do not receive it.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    server.Join();
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(script_.shown, std::vector<int>{kNewVersionDialog});
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    EXPECT_EQ(Opened(0), installer);
    EXPECT_EQ(GetLastUpdateCheck(), DWORD(GetTodayDayStamp()));

    // The next start.
    ResetProgramOptions();
    ResetChromaticSpelling();
    // Every channel goes back to its own number, so an entry such as 5 for channel 3 can come only
    // from the file.
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(i, uint8_t(i));
    ASSERT_TRUE(LoadProgramOptions());
    std::vector<int32_t> after(470, 0);
    GetProgramOptionsArray(after.data());
    // Entries that are written for other versions but never read back.
    const std::vector<int> notReadBack = {29,  33,  37,  41,  163, 189, 190, 209, 247, 248,
                                          251, 296, 330, 366, 445, 453, 456, 458, 459};
    for (int i = 0; i < 470; ++i)
        if (std::find(notReadBack.begin(), notReadBack.end(), i) == notReadBack.end()) {
            EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << "entry " << i;
        }
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        EXPECT_EQ(GetThruChannelTableEntry(i), (i * 7) % 16) << i;
    uint8_t read[kChromaticSpellingFlagCount] = {};
    GetChromaticSpellingFlags(read);
    for (int i = 0; i < kChromaticSpellingFlagCount; ++i)
        EXPECT_EQ(read[i], flags[i]) << i;

    // Options, spelling flags and thru table belong to the whole process and would otherwise leak
    // into later tests.
    ResetProgramOptions();
    ResetChromaticSpelling();
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(i, uint8_t(i));
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni);
    std::error_code ignored;
    // This overload reports through the error code and does not throw, so a failing cleanup cannot
    // fail the test.
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace update_check_test
