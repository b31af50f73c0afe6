// The plug-in lists and their cache files, the folder scan, the test load
// in a process of its own, the crumb a test load that never came back leaves
// behind, and the engine's rescan over a folder of libraries.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/asio_output.h"
#include "stv/vihost/plugin_file_list.h"
#include "stv/vihost/plugin_manager_dialog.h"
#include "stv/vihost/vst_host.h"
#include "velmar/util/app_globals.h"
#include "vst2/abi.h"
#include "win32/dsound.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace test_plugin_file_list {

// A folder of the test's own, in the program's path form.
struct TempFolder {
    // Absolute, and without a trailing backslash; File() puts the backslash in.
    std::string path;
    // GetFullPathNameA makes the name absolute against the current folder, so the path can be
    // written into an ini file or compared with scan results. Remove() comes before the create, so
    // files left by a run that ended early do not reach this one.
    explicit TempFolder(const char* name)
    {
        char full[MAX_PATH];
        GetFullPathNameA(name, MAX_PATH, full, nullptr);
        path = full;
        Remove();
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(); }
    std::string File(const std::string& name) const { return path + "\\" + name; }
    // Deletes the files directly inside the folder and then the folder itself. RemoveDirectoryA
    // takes only an empty folder, so a test that made a subfolder here would leave both behind.
    void Remove()
    {
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = data.cFileName;
                // The search also returns the folder itself and its parent, which are not files to
                // delete.
                if (name != "." && name != "..")
                    DeleteFileA(File(name).c_str());
            } while (FindNextFileA(search, &data));
            // The search is closed before the folder is removed, since an open search handle can
            // keep a folder in use.
            FindClose(search);
        }
        RemoveDirectoryA(path.c_str());
    }
};

// A file that cannot be opened reads as "<missing>", so a comparison fails with a text that tells
// why. At most 65536 bytes are read; anything longer comes back cut.
std::string ReadText(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string text(1 << 16, 0);
    DWORD got = 0;
    ReadFile(file, text.data(), DWORD(text.size()), &got, nullptr);
    CloseHandle(file);
    text.resize(got);
    return text;
}

// CREATE_ALWAYS empties an existing file first, so a loop over cases can write the same name
// again. The ASSERT leaves only this helper: the calling test is marked failed but runs on.
void WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &put, nullptr);
    CloseHandle(file);
}

// Entries made here differ only in their name and the full path built from it. The tests never
// create C:\plugins, which the retry test below relies on to get a load that fails.
PluginFileEntry Entry(const std::string& name)
{
    PluginFileEntry e;
    e.filename = name;
    e.parent = "C:\\plugins\\";
    e.fullpath = e.parent + name;
    e.lowWriteTime = 7;
    return e;
}

TEST(PluginListFile, AnEmptyListWritesOnlyItsMeta)
{
    TempFolder folder("plugin_list_empty");
    {
        PluginListFile list(folder.File("list.txt"));
        // The append followed by the clear leaves a list that is empty but changed, so SaveIfDirty
        // has something to write. The file then holds the meta section with size 0 and no entry
        // section.
        list.Append(Entry("a.so"));
        list.Clear();
        list.SaveIfDirty();
    }
    EXPECT_EQ(ReadText(folder.File("list.txt")), "[meta]\nversion=1\nsize=0\n");
}

TEST(PluginListFile, EntriesGoThroughTheFileWithTheirInformationOnlyWhenValid)
{
    TempFolder folder("plugin_list_round");
    PluginFileEntry plain = Entry("plain.so");
    // The largest unsigned value shows how the times are stored: as signed decimal, so 0xFFFFFFFF
    // is written as -1 and must read back as 0xFFFFFFFF.
    plain.highWriteTime = 0xFFFFFFFFu;
    PluginFileEntry known = Entry("known.so");
    PluginDescriptor descriptor;
    descriptor.isSynth = 1;
    std::strcpy(descriptor.vendor, "Cambrel Audio");
    descriptor.code = VstFourCC('C', 'm', 'b', 'l');
    descriptor.vendorVersion = 3;
    // The plug-in information counts only once it has been set this way. The other entry never
    // gets it and must come back with validInternalInfo false.
    known.SetPluginInfo(descriptor);
    {
        // There is no SaveIfDirty in this block. The text read after it shows that both entries
        // are on disk by the time the list is destroyed.
        PluginListFile list(folder.File("list.txt"));
        list.Append(plain);
        list.Append(known);
    }
    const std::string text = ReadText(folder.File("list.txt"));
    EXPECT_NE(text.find("highWriteTime=-1\n"), std::string::npos);
    EXPECT_EQ(text.find("pluginName="), std::string::npos);  // empty texts are not written
    // Equal positions from both ends mean that the key occurs at most once. The isSynth check on
    // the second entry further down shows that it is there.
    EXPECT_EQ(text.find("isSynth"), text.rfind("isSynth"));  // only the valid entry has it
    // A new list on the same path has to read the file in its constructor; nothing else loads it.
    PluginListFile back(folder.File("list.txt"));
    ASSERT_EQ(back.GetCount(), 2);
    PluginFileEntry e;
    ASSERT_TRUE(back.GetAt(0, e));
    EXPECT_EQ(e.highWriteTime, 0xFFFFFFFFu);
    EXPECT_FALSE(e.validInternalInfo);
    ASSERT_TRUE(back.GetAt(1, e));
    EXPECT_TRUE(e.validInternalInfo);
    EXPECT_TRUE(e.isSynth);
    EXPECT_EQ(e.vendorString, "Cambrel Audio");
    EXPECT_EQ(e.uniqueID, descriptor.code);
    EXPECT_TRUE(e.IsSameFile(known));
    // Index 2 is one past the last of two entries and is answered with false.
    EXPECT_FALSE(back.GetAt(2, e));
}

// Each text is loaded as a whole list file. Numbers may be decimal or hexadecimal, a negative size
// counts as 0, and the size is cut to the highest entry number present: size 2000000000 with [3]
// as the last section gives 3 entries.
TEST(PluginListFile, SizesAndKeysAreReadAsTheFileHasThem)
{
    struct Case {
        const char* text;
        int32_t count;
        bool firstValid;
    };
    // In the first text size 0x2 gives two entries although only [2] exists, so the first one is
    // blank. Section 70000 lies above the limit and is ignored, which leaves 0 entries, while
    // 65536 is still accepted and gives kPluginListMaxEntries.
    const Case cases[] = {
        {"[meta]\nsize=0x2\n[2]\nfilename=b.so\n", 2, false},
        {"[meta]\nversion=1\n", 0, false},
        {"[meta]\nsize=-4\n", 0, false},
        {"[meta]\nsize=1\n[1]\nvalidInternalInfo=0\nisSynth=1\nuniqueID=5\n", 1, false},
        {"[meta]\nsize=1\n[1]\nvalidInternalInfo=1\nuniqueID=0x10\n", 1, true},
        {"[meta]\nsize=1\n[1]\nuniqueID=3\n[2]\nfilename=b.so\n", 1, false},
        // Past the last entry the file holds there are no entries, however
        // large the size; names that are not entry numbers as written count
        // for nothing.
        {"[meta]\nsize=2000000000\n", 0, false},
        {"[meta]\nsize=2000000000\n[3]\nfilename=c.so\n[04]\n[+9]\n", 3, false},
        {"[meta]\nsize=2000000000\n[70000]\nfilename=far.so\n", 0, false},
        {"[meta]\nsize=2000000000\n[65536]\nfilename=last.so\n", kPluginListMaxEntries, false},
    };
    TempFolder folder("plugin_list_sizes");
    for (const Case& c : cases) {
        WriteText(folder.File("list.txt"), c.text);
        PluginListFile list(folder.File("list.txt"));
        EXPECT_EQ(list.GetCount(), c.count) << c.text;
        PluginFileEntry e;
        if (c.count > 0 && list.GetAt(0, e)) {
            EXPECT_EQ(e.validInternalInfo, c.firstValid) << c.text;
            // 16 is the 0x10 of the one text that marks its entry valid. The ids 5 and 3 stand in
            // entries without a valid mark and must read as 0.
            EXPECT_EQ(e.uniqueID, c.firstValid ? 16 : 0) << c.text;
            // No case gives a filename to section [1], so the first entry's name is empty each
            // time, even where a later section has one.
            EXPECT_TRUE(e.filename.empty());
        }
    }
}

TEST(VirtInstPluginManager, MovesGuardTheirIndicesAsSixteenBitNumbers)
{
    TempFolder folder("plugin_manager_moves");
    VirtInstPluginManager manager(folder.path);
    manager.AddValidated(Entry("a.so"));
    manager.AddValidated(Entry("b.so"));
    // With two entries, -1 and 2 are out of range and change nothing. Only the third call moves an
    // entry, a.so at index 0, which is why exactly one is left validated and one ignored.
    manager.MoveValidatedToIgnored(-1);
    manager.MoveValidatedToIgnored(2);
    manager.MoveValidatedToIgnored(0x10000);  // 0 as a 16-bit number
    EXPECT_EQ(manager.GetValidatedCount(), 1);
    EXPECT_EQ(manager.GetIgnoredCount(), 1);
    PluginFileEntry e;
    ASSERT_TRUE(manager.GetIgnoredAt(0, e));
    EXPECT_EQ(e.filename, "a.so");
    manager.MoveIgnoredToValidated(0);
    EXPECT_EQ(manager.GetIgnoredCount(), 0);
    // A moved entry goes to the end of the other list, so a.so comes back at index 1, behind b.so.
    ASSERT_TRUE(manager.GetValidatedAt(1, e));
    EXPECT_EQ(e.filename, "a.so");
    EXPECT_FALSE(manager.GetValidatedAt(-1, e));
    PluginEntryList found = {Entry("a.so"), Entry("c.so")};
    // Works on the caller's list in place: a.so is taken out because the manager already has it,
    // and c.so stays.
    manager.RemoveKnown(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename, "c.so");
}

// A child process stands in for a program that dies during a test load. The parent then reads what
// the child left on disk and starts a second manager over the same folder.
TEST(VirtInstPluginManager, ATestLoadThatNeverCameBackIsIgnoredAtTheNextStart)
{
    TempFolder folder("plugin_manager_crumb");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        VirtInstPluginManager manager(folder.path);
        // The entry has to be on disk when this call returns, because nothing after it gets a
        // chance to write.
        manager.SetLoadingEntry(Entry("fatal.so"));
        // SIGKILL cannot be handled, so no destructor and no exit handler runs in the child, and a
        // late save cannot hide a missing early one.
        raise(SIGKILL);
        // Reached only if the signal did not end the child. It keeps the child from returning into
        // the test runner and from removing the parent's folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A normal exit of the child would mean that it got past the kill, and the rest of the test
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NE(ReadText(folder.File(kLoadingListName)).find("fatal.so"), std::string::npos);

    // The constructor does the recovery: it finds the entry in the loading file, puts it into the
    // ignored list marked as crashAssociated, and empties the loading file so that the next start
    // does not find it again.
    VirtInstPluginManager next(folder.path);
    PluginFileEntry e;
    EXPECT_FALSE(next.GetLoadingEntry(e));
    ASSERT_EQ(next.GetIgnoredCount(), 1);
    ASSERT_TRUE(next.GetIgnoredAt(0, e));
    EXPECT_EQ(e.filename, "fatal.so");
    EXPECT_TRUE(e.crashAssociated);
    EXPECT_EQ(ReadText(folder.File(kLoadingListName)), "[meta]\nversion=1\nsize=0\n");
}

// Of the three files only the two .so files are listed; notes.txt is left out.
TEST(PluginFolderScan, AFolderWithOrWithoutItsBackslashGivesTheSameLibraries)
{
    TempFolder folder("plugin_scan");
    WriteText(folder.File("one.so"), "x");
    WriteText(folder.File("two.so"), "x");
    WriteText(folder.File("notes.txt"), "x");
    PluginEntryList plain, slashed;
    ScanPluginFolder(folder.path, plain);
    ScanPluginFolder(folder.path + "\\", slashed);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(slashed.size(), 2u);
    // The two results are compared index by index, so both scans must also give the libraries in
    // the same order.
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(plain[i].IsSameFile(slashed[i]));
        // The parent ends in one backslash whichever way the folder was given, so parent plus
        // filename is the full path.
        EXPECT_EQ(plain[i].parent, folder.path + "\\");
        EXPECT_EQ(plain[i].fullpath, plain[i].parent + plain[i].filename);
    }
    PluginEntryList none;
    // An empty folder name finds nothing; it must not turn into a scan of the root.
    ScanPluginFolder("", none);
    EXPECT_TRUE(none.empty());
}

// The system's own Linux VST 2 plug-ins (Debian's dpf-plugins-vst).
constexpr const char* kSystemFolder = "/usr/lib/vst";

// TestLoadPlugin answers 1 for an instrument, 2 for an effect and 0 when the library cannot be
// loaded. The first half needs two installed plug-ins and skips the test without them.
TEST(PluginTestLoad, TheSystemPluginsReportThemselvesAndBrokenLibrariesFailSafely)
{
    if (GetFileAttributesA("/usr/lib/vst/Kars-vst.so") == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA("/usr/lib/vst/MVerb-vst.so") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "dpf-plugins-vst is not installed (scripts/deps installs it)";
    PluginDescriptor descriptor;
    EXPECT_EQ(TestLoadPlugin(kSystemFolder, "Kars-vst.so", &descriptor), 1);
    EXPECT_EQ(descriptor.isSynth, 1);
    EXPECT_STRNE(descriptor.name, "");
    EXPECT_NE(descriptor.code, 0);
    EXPECT_NE(std::string(descriptor.path).find("Kars-vst.so"), std::string::npos);
    // Kars left its own answers in the descriptor, isSynth 1 among them, so it is cleared before
    // it is used for the effect.
    descriptor.Clear();
    EXPECT_EQ(TestLoadPlugin(kSystemFolder, "MVerb-vst.so", &descriptor), 2);
    EXPECT_EQ(descriptor.isSynth, 0);

    TempFolder folder("plugin_test_load");
    WriteText(folder.File("broken.so"), "no library at all");
    // The descriptor may be null when only the outcome matters. A file that is no library and a
    // file that does not exist give the same 0.
    EXPECT_EQ(TestLoadPlugin(folder.path, "broken.so", nullptr), 0);
    EXPECT_EQ(TestLoadPlugin(folder.path, "missing.so", nullptr), 0);
}

// The test load starts a fresh process: another thread of the program that
// is inside the loader at that moment (a library loading, the audio thread
// looking up a symbol) holds locks a forked copy would find held for ever.
TEST(PluginTestLoad, ALibraryIsTestedWhileAnotherThreadIsInsideTheLoader)
{
    TempFolder folder("plugin_test_load_held");
    const std::string hold = folder.File("hold");
    // The hold file keeps the slow library inside its load for as long as it exists. Its presence
    // has to be settled before the thread starts loading.
    WriteText(hold, "held");
    // The library reads the name as the system does.
    const std::string held = StvPosixPath(hold.c_str());
    setenv("STV_TEST_VST_HOLD", held.c_str(), 1);
    std::thread loading([] {
        if (HMODULE module = LoadLibraryA(STV_TEST_VST_SLOW_LOAD_PATH))
            FreeLibrary(module);
    });
    // The library shows that its load has begun by creating a second file beside the first, with
    // ".entered" added to the name. The wait is at most 1000 times 10 ms, about ten seconds.
    bool entered = false;
    for (int waited = 0; waited < 1000 && !entered; ++waited) {
        entered = GetFileAttributesA((hold + ".entered").c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!entered)
            usleep(10000);
    }
    // -2 is none of the outcomes 0, 1 and 2, so a failure report shows whether the test load ran
    // at all.
    int32_t outcome = -2;
    PluginDescriptor descriptor;
    descriptor.Clear();
    if (entered) {
        // This path uses forward slashes, so the split is at the last '/', unlike the backslash
        // paths elsewhere in these tests.
        const std::string library = STV_TEST_VST_PATH;
        const size_t slash = library.rfind('/');
        outcome = TestLoadPlugin(library.substr(0, slash), library.substr(slash + 1), &descriptor);
    }
    // The hold file must go before the join, or the thread would stay inside the loader and the
    // join would not return.
    DeleteFileA(hold.c_str());
    loading.join();
    unsetenv("STV_TEST_VST_HOLD");
    // Checked only after the join: a failed ASSERT returns from the test at once, and destroying a
    // thread that is still joinable ends the whole program.
    ASSERT_TRUE(entered) << "the held library never started loading";
    EXPECT_GT(outcome, 0);
    EXPECT_NE(std::string(descriptor.path).find("libstv_test_vst.so"), std::string::npos);
}

// Filled by RecordRescan and shared by the tests that start the engine with it, so each clears it
// just before the step whose reports it checks.
std::vector<std::pair<int32_t, std::string>> rescanReports;
// Some reports come without a descriptor; they are kept with an empty name, so their number and
// order still count.
void RecordRescan(int32_t code, PluginDescriptor* descriptor, int32_t)
{
    rescanReports.emplace_back(code, descriptor ? descriptor->fileName : "");
}

// Runs a whole rescan over the system's plug-in folder and a folder with one broken library, then
// a second one with a new manager. The lists, the returned number and the reports must agree with
// each other both times.
TEST(PluginRescan, NewLibrariesAreTestedOnceAndTheLoadedOnesReported)
{
    if (GetFileAttributesA("/usr/lib/vst/Kars-vst.so") == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA("/usr/lib/vst/MVerb-vst.so") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "dpf-plugins-vst is not installed (scripts/deps installs it)";
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    TempFolder data("plugin_rescan_data");
    TempFolder libraries("plugin_rescan_libs");
    // The override is set before the reset, so the manager that is made afterwards keeps its list
    // files in the test's folder.
    SetPluginDataFolderOverride(data.path);
    ResetVirtInstPluginManager();
    WriteText(libraries.File("broken.so"), "no library at all");
    const std::string ini = data.File("engine.ini");
    // The order of the two folders matters: the broken library is in the second one, so it is the
    // last to be ignored.
    WriteText(ini, std::string("[STAVIOAUDIO]\nPluginPathCount=2\nPluginPath_0=") + kSystemFolder +
                       "\nPluginPath_1=" + libraries.path + "\n");
    SetAudioEngineIniPathOverride(ini);
    ASSERT_TRUE(InitAudioEngine(RecordRescan));

    PluginEntryList system;
    ScanPluginFolder(kSystemFolder, system);
    // Drops whatever was reported while the engine started, so the counts below belong to the
    // rescan alone.
    rescanReports.clear();
    const int32_t answer = RescanPlugins();
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    const int32_t validated = manager->GetValidatedCount();
    EXPECT_GE(validated, 2);
    // Every library found ends up in one of the two lists. The extra one is broken.so.
    EXPECT_EQ(validated + manager->GetIgnoredCount(), int32_t(system.size()) + 1);
    // The answer is one less than the number of validated plug-ins, so three of them would give 2.
    EXPECT_EQ(answer, validated - 1);
    // One report for each validated plug-in, plus one at the beginning and one at the end. Ignored
    // libraries are not reported.
    ASSERT_EQ(rescanReports.size(), size_t(validated) + 2);
    EXPECT_EQ(rescanReports.front().first, kEngineRescanBegins);
    EXPECT_EQ(rescanReports.back().first, kEngineRescanEnds);
    int32_t karsCode = 0, mverbCode = 0;
    for (const auto& report : rescanReports) {
        if (report.second == "Kars-vst.so")
            karsCode = report.first;
        if (report.second == "MVerb-vst.so")
            mverbCode = report.first;
    }
    EXPECT_EQ(karsCode, kEngineInstrumentFound);
    EXPECT_EQ(mverbCode, kEngineEffectFound);
    PluginFileEntry broken;
    ASSERT_TRUE(manager->GetIgnoredAt(manager->GetIgnoredCount() - 1, broken));
    EXPECT_EQ(broken.filename, "broken.so");
    // A load that fails and comes back is not a crash, so the entry is ignored without the mark.
    EXPECT_FALSE(broken.crashAssociated);

    // Known libraries are not tested again, and the lists survive a new start.
    ResetVirtInstPluginManager();
    rescanReports.clear();
    EXPECT_EQ(RescanPlugins(), answer);
    EXPECT_EQ(GetVirtInstPluginManager()->GetValidatedCount(), validated);
    EXPECT_EQ(rescanReports.size(), size_t(validated) + 2);

    // The engine and its outputs are stopped first, then the manager is dropped and the overrides
    // are cleared, so later tests do not work on folders that are deleted when this test returns.
    ShutdownAudioEngine();
    GetAudioDriverEngine().CloseOutputs();
    ResetVirtInstPluginManager();
    SetPluginDataFolderOverride("");
    SetAudioEngineIniPathOverride("");
    StvUseTestSoundDevices(nullptr, nullptr);
}

// An entry marked as a crash is loaded again only after a question. The counters tell the two
// answers apart: no leaves everything as it was, yes leads to a load that fails and is reported.
TEST(PluginManagerDialog, ARetryOfACrashEntryAnsweredNoLeavesBothLists)
{
    TempFolder data("plugin_dialog_retry");
    SetPluginDataFolderOverride(data.path);
    ResetVirtInstPluginManager();
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    PluginFileEntry crashed = Entry("fatal.so");
    crashed.crashAssociated = true;
    manager->AddIgnored(crashed);
    manager->AddValidated(Entry("good.so"));
    PluginManagerCommands commands;
    int asked = 0, told = 0;
    commands.askRetryCrashed = [&] {
        ++asked;
        return false;
    };
    commands.tellRetryFailed = [&] { ++told; };
    commands.Open();
    // With the answer no, nothing is loaded, no failure is told, and the commands do not count as
    // changed.
    commands.RetryIgnored(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(manager->GetIgnoredCount(), 1);
    EXPECT_EQ(manager->GetValidatedCount(), 1);
    EXPECT_FALSE(commands.IsChanged());

    // Answered yes, the library fails again and stays ignored, still marked.
    commands.askRetryCrashed = [] { return true; };
    // C:\plugins\fatal.so does not exist, so the load fails and comes back. The entry keeps its
    // place and its crash mark.
    commands.RetryIgnored(0);
    EXPECT_EQ(told, 1);
    ASSERT_EQ(manager->GetIgnoredCount(), 1);
    PluginFileEntry e;
    ASSERT_TRUE(manager->GetIgnoredAt(0, e));
    EXPECT_TRUE(e.crashAssociated);
    // The loading entry is cleared after a load that came back; left in place, it would be taken
    // for a crash at the next start.
    EXPECT_FALSE(manager->GetLoadingEntry(e));
    // No selection does nothing.
    commands.RetryIgnored(-1);
    commands.MoveToIgnored(-1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(commands.ValidatedPaths(), std::vector<std::string>{"C:\\plugins\\good.so"});
    ResetVirtInstPluginManager();
    SetPluginDataFolderOverride("");
}

// A second choice of the same folder adds nothing to the list, yet the commands still count as
// changed and Close() rescans.
TEST(PluginManagerDialog, AFolderChosenTwiceIsAddedOnceButTheCloseRescans)
{
    StvUseTestSoundDevices("Desk Speakers", nullptr);
    CreateAsioDriverList()->Unregister("ALSA");
    TempFolder data("plugin_dialog_folders");
    TempFolder libraries("plugin_dialog_libs");
    SetPluginDataFolderOverride(data.path);
    ResetVirtInstPluginManager();
    const std::string ini = data.File("engine.ini");
    WriteText(ini, "[STAVIOAUDIO]\nPluginPathCount=0\n");
    SetAudioEngineIniPathOverride(ini);
    ASSERT_TRUE(InitAudioEngine(RecordRescan));

    PluginManagerCommands commands;
    std::vector<std::string> starts;
    // Stands in for the folder browser. It notes the folder each browse starts from and gives the
    // same choice every time.
    commands.browseForFolder = [&](const std::string& start) {
        starts.push_back(start);
        return libraries.path;
    };
    commands.Open();
    commands.AddFolder();
    commands.AddFolder();
    EXPECT_EQ(commands.FolderPaths(), std::vector<std::string>{libraries.path});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], "");
    EXPECT_EQ(starts[1], libraries.path);  // the last browse path is kept
    // Cleared here so that the first report seen afterwards is one that Close() caused.
    rescanReports.clear();
    commands.Close();
    ASSERT_FALSE(rescanReports.empty());
    EXPECT_EQ(rescanReports.front().first, kEngineRescanBegins);

    // Without a change the close does not rescan; a cancelled browser changes nothing.
    PluginManagerCommands unchanged;
    // An empty path is how a cancelled browser answers.
    unchanged.browseForFolder = [](const std::string&) { return std::string(); };
    unchanged.Open();
    unchanged.AddFolder();
    rescanReports.clear();
    unchanged.Close();
    EXPECT_TRUE(rescanReports.empty());

    ShutdownAudioEngine();
    GetAudioDriverEngine().CloseOutputs();
    ResetVirtInstPluginManager();
    SetPluginDataFolderOverride("");
    SetAudioEngineIniPathOverride("");
    StvUseTestSoundDevices(nullptr, nullptr);
}

// Drives the real dialog without a user: the callback reads both list boxes, selects an entry,
// presses the move button, reads them again and presses OK.
TEST(PluginManagerDialog, TheDialogShowsTheListsAndItsButtonsMoveTheSelectedEntry)
{
    // The dialog's resources come from this library, so it has to be loaded before the dialog is
    // run.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    TempFolder data("plugin_dialog_window");
    SetPluginDataFolderOverride(data.path);
    ResetVirtInstPluginManager();
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    manager->AddValidated(Entry("good.so"));
    manager->AddValidated(Entry("other.so"));
    // The callback is a lambda without captures, so it can reach the snapshots only through a
    // static. The static outlives the test and is cleared for a repeated run.
    static std::vector<std::string> seen;
    seen.clear();
    StvSetModalDialogDriver(
        [](HWND dialog, int templateId, void*) {
            if (templateId != kPluginManagerDialogId)
                return;
            // Joins the lines of one list box, each followed by a semicolon, so an empty list
            // gives an empty string.
            const auto texts = [&](int list) {
                std::string all;
                const int n = int(SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < n; ++i) {
                    char text[300] = {};
                    SendDlgItemMessageA(dialog, list, LB_GETTEXT, WPARAM(i), LPARAM(text));
                    all += std::string(text) + ";";
                }
                return all;
            };
            seen.push_back(texts(kValidatedListId) + "|" + texts(kIgnoredListId));
            // Index 1 is other.so. LB_SETCURSEL sends the dialog no selection message, so the
            // button's handler has to find the selection in the list itself.
            SendDlgItemMessageA(dialog, kValidatedListId, LB_SETCURSEL, 1, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMoveToIgnoredId, BN_CLICKED), 0);
            seen.push_back(texts(kValidatedListId) + "|" + texts(kIgnoredListId));
            // Ends the modal dialog, so that RunPluginManagerDialog can return.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        nullptr);
    EXPECT_TRUE(RunPluginManagerDialog(nullptr));
    StvSetModalDialogDriver(nullptr, nullptr);
    // Each snapshot is the validated list, a bar, then the ignored list. The entry must be gone
    // from the left and appear on the right as soon as the button's message returns.
    const std::vector<std::string> expected = {"C:\\plugins\\good.so;C:\\plugins\\other.so;|",
                                               "C:\\plugins\\good.so;|C:\\plugins\\other.so;"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(manager->GetIgnoredCount(), 1);
    ResetVirtInstPluginManager();
    SetPluginDataFolderOverride("");
}

}  // namespace test_plugin_file_list
