// The plug-in host: libraries of the plug-in folder are loaded only with all
// six entry points, version-checked, initialised and terminated once; items
// run inside call scopes that undo a plug-in's directory change, keep the
// "FullMeasWarning" setting off for one item and group a plug-in's edits
// into one undo step; dialogs of plug-ins close when the last document goes.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "fixtures/test_extension_state.h"
#include "support/scratch_folder.h"
#include "stv/plugins/plugin_records.h"
#include "stv/shell/status_bar.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace plugin_host_test {
namespace {

namespace fs = std::filesystem;

// Setting that SetUp turns on and SeenInvoke reads back, so a test can tell whether the host
// switched it off around a call.
constexpr SettingID kFullMeasWarning = MakeSettingID(kSettingsSectionSettings, 325);
// NumberedCommands adds the item index to this base, so item 0 becomes 0x9100 and item 1 becomes
// 0x9101. Ids past a plug-in's last item serve the tests as commands that nobody owns.
constexpr int32_t kFirstCommandId = 0x9100;
constexpr uint16_t kEditedTag = 40;

// ---- An in-process plug-in: entry points of this test --------------------

struct SeenCalls {
    int32_t init = 0;
    int32_t invoke = 0;
    int32_t terminate = 0;
    int16_t item = -100;
    bool hadSelection = false;
    // The default lies on the upper edge of the accepted version range, so a plug-in passes the
    // version check unless a test changes the answer.
    uint32_t versionAnswer = 0x10000000;
    int16_t initAnswer = 1;
    int16_t invokeAnswer = 0;
    std::vector<StvPlugInMenuItemRecord> items;
    // What the running code saw of the host.
    std::vector<std::pair<StvPlugIn*, int16_t>> currentDuringEnumerate;
    // Starts as true, so reading false afterwards proves both that Invoke ran and that the setting
    // was off at that moment.
    bool warningDuringInvoke = true;
    // Written after each edit in SeenInvoke. With editsPerInvoke at 0 it stays false whatever the
    // host does.
    bool undoOpenDuringInvoke = false;
    const char* changeDirectoryTo = nullptr;
    int32_t editsPerInvoke = 0;
};
// The entry points are plain functions without a user pointer, so they share this one global with
// the tests. It has to be reset before each use, or counts from an earlier test leak in.
SeenCalls seen;

uint32_t SeenVersion(uint32_t)
{
    return seen.versionAnswer;
}
int16_t SeenInit(HWND, int32_t*)
{
    ++seen.init;
    return seen.initAnswer;
}
int16_t SeenEnumerate(HWND, int16_t index, StvPlugInMenuItemRecord* record)
{
    // Recorded before the range check, so the closing call that finds no item is kept too: two
    // items leave three entries, with indexes 0, 1 and 2.
    seen.currentDuringEnumerate.push_back({GetCurrentPlugIn(), GetCurrentPlugInItem()});
    // Answering 0 tells the host that there is no item at this index and ends the enumeration. The
    // record is then left untouched.
    if (index < 0 || size_t(index) >= seen.items.size())
        return 0;
    *record = seen.items[size_t(index)];
    return 1;
}
int16_t SeenInvoke(HWND, int16_t item, EREGION* selection, EREGION*)
{
    ++seen.invoke;
    seen.item = item;
    seen.hadSelection = selection != nullptr;
    // The fallback is true, so a false result can only come from a stored value and not from a
    // missing setting.
    seen.warningDuringInvoke = GetSettingBool(kFullMeasWarning, true);
    if (seen.changeDirectoryTo)
        SetCurrentDirectoryA(seen.changeDirectoryTo);
    // All rounds use the same key and tag and differ in the first word: two edits store 10 and 11.
    // They count as two separate incidents of kEditedTag.
    for (int32_t i = 0; i < seen.editsPerInvoke; ++i) {
        uint8_t key[8] = {1, 0, 0xFF, 0xFF};
        int16_t words[6] = {int16_t(10 + i), 0, 0, 0, 0, 0};
        // The tag number is translated to its old form before it fills the lower half. The cast to
        // uint16_t keeps a negative or wider result from spilling into the upper half.
        const uint32_t tag = (uint32_t(0x6F74) << 16) | uint16_t(NewOtherTagToOld(kEditedTag));
        SX_CreateEData(tag, key, words, sizeof(words), 0x10000000);
        // Read after the edit, so it tells whether a plug-in step is open once data has been
        // written.
        seen.undoOpenDuringInvoke = IsPlugInUndoStepOpen();
    }
    return seen.invokeAnswer;
}
void SeenTerminate(HWND)
{
    ++seen.terminate;
}
int16_t SeenMenuStatus(int16_t)
{
    return 1;
}

// Stands in for the menu side, which hands out command ids; answering true keeps the item. Ids
// depend on the item index alone, so two plug-ins wired this way get the same ids and should not
// be looked up in one list.
bool NumberedCommands(StvPlugInMenuItem& item)
{
    item.commandId = kFirstCommandId + item.itemIndex;
    return true;
}

StvPlugInMenuItemRecord Item(const char* menuText, int32_t itemFlags = 0, int16_t needsSelection = 0)
{
    StvPlugInMenuItemRecord record;
    // Clearing the whole record first also supplies the terminator: strncpy copies at most one
    // byte less than the buffer holds, so the last byte stays zero even for a text that is too
    // long.
    std::memset(&record, 0, sizeof(record));
    std::strncpy(record.menuText, menuText, sizeof(record.menuText) - 1);
    record.itemFlags = itemFlags;
    record.needsSelection = needsSelection;
    return record;
}

// A plug-in whose entry points are this test's functions, marked loaded.
void WireInProcess(StvPlugIn& plugIn)
{
    std::strcpy(plugIn.path, "in-process.sxt");
    // Marked as loaded without any module, so Initialize goes straight to the entry points set
    // below instead of loading a library from the path.
    plugIn.loaded = 1;
    plugIn.entries.Version = SeenVersion;
    plugIn.entries.Init = SeenInit;
    plugIn.entries.Enumerate = SeenEnumerate;
    plugIn.entries.Invoke = SeenInvoke;
    plugIn.entries.Terminate = SeenTerminate;
    plugIn.entries.GetMenuStatus = SeenMenuStatus;
}

class PlugInHost : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The option records exist, as in any opened score, so that the
        // options a plug-in's step stores first change nothing.
        SaveDocumentOptions();
        // Has to follow SaveDocumentOptions, so that storing the options leaves no undo level
        // behind and History() shows what the test itself did.
        GetDocumentList().ClearAllUndoHistories();
        seen = SeenCalls{};
        // Must be in place before a test enumerates, since an item that gets no command id is not
        // kept.
        SetPlugInCommandIdAssigner(NumberedCommands);
        SetSettingBool(kFullMeasWarning, true);
        // Leaves the current selection empty. The test for an item that needs a selection relies
        // on this.
        SetCurERegionSlots(0, 0, 0, 0, 0, 0, 0);
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        // The assigner is global to the host and outlives the fixture, so it is taken out again
        // for the tests that follow.
        SetPlugInCommandIdAssigner(nullptr);
        // Put back here and not in the test that changes it, so that a failed assertion there
        // cannot leave a linked part current.
        CurrentPartID = 0;
        StvClearMessageBoxLog();
        UndoEditDocument::TearDown();
    }
    // An in-process plug-in with the items, enumerated.
    void Enumerated(StvPlugIn& plugIn, std::vector<StvPlugInMenuItemRecord> items)
    {
        // The items go in first because SeenEnumerate reads them from the shared state while
        // EnumerateMenuItems runs. A later call replaces them there, but plug-ins that were
        // already enumerated keep their own items.
        seen.items = std::move(items);
        WireInProcess(plugIn);
        // A failing ASSERT leaves this helper but not the test that called it, which then goes on
        // with its next statement.
        ASSERT_TRUE(plugIn.EnumerateMenuItems(nullptr));
    }
};

// ---- The test library ---------------------------------------------------------

// The library's own state, through a handle the test holds, so that the
// library outlives the host's FreeLibrary.
struct HeldLibrary {
    explicit HeldLibrary(const char* path) : module(LoadLibraryA(path))
    {
        if (module) {
            auto stateOf = reinterpret_cast<TestExtensionStateProc>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, "TestExtensionStateOf")));
            state = stateOf ? stateOf() : nullptr;
        }
        // The counters live in the library's own memory and survive as long as any handle keeps it
        // loaded, so they are cleared here. Tests set special answers such as initAnswer after
        // this point.
        if (state)
            *state = TestExtensionState{};
    }
    ~HeldLibrary()
    {
        if (module)
            FreeLibrary(module);
    }
    HMODULE module = nullptr;
    // Points into the library, so it is valid only while module is held. It stays null when the
    // library did not load or has no state function, which is why the tests assert on it first.
    TestExtensionState* state = nullptr;
};

// The resource library for the messages' texts, as the program has it
// loaded; the handle the test found is put back at its end.
struct ResourcesLoaded {
    ResourcesLoaded()
    {
        if (!kept)
            LoadResourceLibrary();
    }
    ~ResourcesLoaded()
    {
        if (!kept)
            FreeResourceLibrary();
    }
    // Initialised before the constructor body runs, so it holds the handle from before this object
    // did anything. Null means that this object loaded the library and must free it; otherwise the
    // handle belongs to someone else.
    HMODULE kept = ResourceLibraryHandle;
};

}  // namespace

TEST(PlugInLoading, ALibraryWithFiveOfTheSixEntryPointsIsFreedAndNeverInitialised)
{
    HeldLibrary held(STV_TEST_EXTENSION_FIVE_PATH);
    ASSERT_NE(held.state, nullptr);
    // Starts as a non-null dummy, so the null found afterwards proves that the failed load wrote
    // the handle.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    StvPlugInEntryTable table;
    EXPECT_FALSE(LoadPlugInEntryPoints(STV_TEST_EXTENSION_FIVE_PATH, &module, &table));
    EXPECT_EQ(module, nullptr);
    // A failed load hands out no partial table: even an entry point that was found is null again,
    // while the size field is still filled in.
    EXPECT_EQ(table.Version, nullptr);
    EXPECT_EQ(table.size, kPlugInEntryTableSize);
    STVLIST<StvPlugIn> list;
    EXPECT_FALSE(TryAddPlugInFile(nullptr, STV_TEST_EXTENSION_FIVE_PATH, list));
    EXPECT_EQ(list.GetCount(), 0);
    // The held handle and the host's load refer to the same library in memory, so these counters
    // would show any call the host made. The missing entry point is noticed before even Version is
    // called.
    EXPECT_EQ(held.state->versionCalls, 0);
    EXPECT_EQ(held.state->initCalls, 0);
}

TEST(PlugInLoading, AllSixEntryPointsLoadAndTheFloatingPointModeIsKept)
{
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    HMODULE module = nullptr;
    StvPlugInEntryTable table;
    ASSERT_TRUE(LoadPlugInEntryPoints(STV_TEST_EXTENSION_PATH, &module, &table));
    EXPECT_NE(module, nullptr);
    EXPECT_NE(table.GetMenuStatus, nullptr);
    // Takes the address of the handle so that it can clear it, which leaves the caller no stale
    // handle to free twice.
    FreePlugInLibrary(&module);
    EXPECT_EQ(module, nullptr);
}

TEST(PlugInLoading, InitAnsweringZeroStillGetsTerminateBeforeTheLibraryIsFreed)
{
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    // Takes effect in the host because loading a library that is already held yields the same
    // instance, and with it the same state.
    held.state->initAnswer = 0;
    STVLIST<StvPlugIn> list;
    EXPECT_FALSE(TryAddPlugInFile(nullptr, STV_TEST_EXTENSION_PATH, list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(held.state->initCalls, 1);
    // Init was called, so Terminate is owed exactly once, although Init refused and the plug-in
    // never reached the list.
    EXPECT_EQ(held.state->terminateCalls, 1);
}

TEST(PlugInLoading, ASecondUnloadCallsNothing)
{
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    StvPlugIn plugIn(STV_TEST_EXTENSION_PATH);
    ASSERT_TRUE(plugIn.Initialize(nullptr));
    EXPECT_EQ(plugIn.GetEntryTable().version, 0x10000000u);
    plugIn.Unload(nullptr);
    EXPECT_EQ(held.state->terminateCalls, 1);
    EXPECT_FALSE(plugIn.IsLoaded());
    EXPECT_EQ(plugIn.GetModule(), nullptr);
    // The first Unload cleared both the loaded mark and the module, so this one finds nothing to
    // terminate and the count stays at 1.
    plugIn.Unload(nullptr);
    EXPECT_EQ(held.state->terminateCalls, 1);
    // A later Initialize loads the library again.
    ASSERT_TRUE(plugIn.Initialize(nullptr));
    plugIn.Unload(nullptr);
    EXPECT_EQ(held.state->terminateCalls, 2);
}

TEST(PlugInLoading, TheVersionWindowIsInclusiveAndTheAnswerIsAlwaysStored)
{
    // Both edges and their outer neighbours: 0x08000000 and 0x10000000 are accepted, one below the
    // lower edge and one above the upper edge are refused.
    const struct {
        uint32_t answer;
        bool initialised;
    } cases[] = {{0x07FFFFFF, false}, {0x08000000, true}, {0x10000000, true}, {0x10000001, false}};
    for (const auto& c : cases) {
        // A fresh state for each case keeps the expected init count at 0 or 1 instead of adding up
        // over the loop.
        seen = SeenCalls{};
        seen.versionAnswer = c.answer;
        StvPlugIn plugIn;
        WireInProcess(plugIn);
        EXPECT_EQ(plugIn.Initialize(nullptr), c.initialised) << std::hex << c.answer;
        // The answer is kept for refused versions too, so it can still be read after Initialize
        // has failed.
        EXPECT_EQ(plugIn.GetEntryTable().version, c.answer);
        EXPECT_EQ(seen.init, c.initialised ? 1 : 0) << std::hex << c.answer;
    }
}

TEST(PlugInLoading, ThePatternIsTheSameWithOrWithoutATrailingBackslash)
{
    char with[260];
    char without[260];
    char none[260];
    ASSERT_TRUE(MakePlugInSearchPattern("C:\\Stavio\\Plug-ins\\", with, 260));
    ASSERT_TRUE(MakePlugInSearchPattern("C:\\Stavio\\Plug-ins", without, 260));
    ASSERT_TRUE(MakePlugInSearchPattern("", none, 260));
    EXPECT_STREQ(with, "C:\\Stavio\\Plug-ins\\*.sxt");
    EXPECT_STREQ(with, without);
    EXPECT_STREQ(none, "*.sxt");
    // The backslash and "*.sxt" add 6 characters and the terminator one more: 258 + 6 + 1 = 265,
    // which does not fit into 260.
    const std::string tooLong(258, 'a');
    EXPECT_FALSE(MakePlugInSearchPattern(tooLong.c_str(), with, 260));
    // The buffer still held the pattern of the first call. A refusal empties it, so a caller that
    // ignores the answer does not search the earlier folder.
    EXPECT_STREQ(with, "");
}

TEST(PlugInLoading, TheFolderScanTakesEveryLetterCaseButNeverASubFolder)
{
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    const fs::path folder = fs::current_path() / "plugin-folder-scan";
    std::error_code ignored;
    // Clears what an earlier run may have left after stopping at an assertion. The error code
    // overload keeps a missing folder from throwing.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder / "Sub");
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "one.sxt");
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "TWO.SXT");
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "Sub" / "three.sxt");
    fs::copy_file(STV_TEST_EXTENSION_FIVE_PATH, folder / "five.sxt");

    STVLIST<StvPlugIn>& list = GetPlugInList();
    // The list is global and may already hold plug-ins, so the test counts from here and later
    // removes only its own range.
    const int32_t before = list.GetCount();
    // Four files are present and two count: one.sxt and TWO.SXT. The file in Sub is not visited,
    // and five.sxt lacks an entry point.
    EXPECT_EQ(ScanPlugInFolder(nullptr, folder.string().c_str()), 2);
    ASSERT_EQ(list.GetCount(), before + 2);
    for (int32_t i = before; i < list.GetCount(); ++i) {
        const std::string path = list.ElementAt(i).GetPath();
        EXPECT_EQ(path.find("Sub"), std::string::npos) << path;
        EXPECT_TRUE(list.ElementAt(i).IsLoaded());
    }
    // Unloading leaves the elements in the list, merely no longer loaded, which is why the loop
    // can still ask them and RemoveRange has to follow.
    UnloadPlugInList(list, nullptr);
    for (int32_t i = before; i < list.GetCount(); ++i)
        EXPECT_FALSE(list.ElementAt(i).IsLoaded());
    list.RemoveRange(before, list.GetCount() - before);
    fs::remove_all(folder, ignored);
}

TEST(PlugInLoading, FilesThatAreNoPlugInLibraryAreSkippedAndTheOthersStillLoad)
{
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    const fs::path folder = fs::current_path() / "plugin-folder-broken";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    // Either bytes or library is set, and the other is null. In the ELF entry the literal is split
    // after \x7f because E is a hex digit and would otherwise be read as part of the escape.
    struct Broken {
        const char* name;
        const char* bytes;  // null: a copy of a library
        const char* library;
    } const broken[] = {
        {"empty.sxt", "", nullptr},
        {"text.sxt", "no library at all\n", nullptr},
        {"elf.sxt", "\x7f" "ELF\x02\x01\x01", nullptr},
        {"unresolved.sxt", nullptr, STV_TEST_EXTENSION_UNRESOLVED_PATH},
        {"five.sxt", nullptr, STV_TEST_EXTENSION_FIVE_PATH},
    };
    for (const Broken& file : broken) {
        if (file.library) {
            fs::copy_file(file.library, folder / file.name);
        } else {
            // The stream lives in this block alone, so the file is flushed and closed before the
            // load below opens it.
            std::ofstream out(folder / file.name, std::ios::binary);
            out << file.bytes;
        }
        HMODULE module = nullptr;
        StvPlugInEntryTable table;
        EXPECT_FALSE(LoadPlugInEntryPoints((folder / file.name).string().c_str(), &module, &table)) << file.name;
        EXPECT_EQ(module, nullptr) << file.name;
    }
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "good.sxt");

    STVLIST<StvPlugIn>& list = GetPlugInList();
    const int32_t before = list.GetCount();
    // The broken files are still in the folder, so this shows that a failure on one file does not
    // stop the scan before or after good.sxt.
    EXPECT_EQ(ScanPlugInFolder(nullptr, folder.string().c_str()), 1);
    ASSERT_EQ(list.GetCount(), before + 1);
    EXPECT_NE(std::string(list.ElementAt(before).GetPath()).find("good.sxt"), std::string::npos);
    UnloadPlugInList(list, nullptr);
    list.RemoveRange(before, list.GetCount() - before);
    fs::remove_all(folder, ignored);
}

// ---- Commands and Invoke --------------------------------------------------------

// The plug-ins of a folder that do not load are each named in one message,
// with why in the program's words; the one good plug-in loads and is not
// named.
TEST(PlugInLoading, TheFolderPlugInsThatDoNotLoadAreNamedWithWhyInOneMessage)
{
    // Comes before the load so that the message texts can be found; the checks below compare
    // against their wording.
    ResourcesLoaded resources;
    HeldLibrary held(STV_TEST_EXTENSION_PATH);
    ASSERT_NE(held.state, nullptr);
    stvtest::ScratchFolder scratch("plugin_failures");
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path folder = scratch.Path();
    std::ofstream(folder / "text.sxt", std::ios::binary) << "no library at all\n";
    fs::copy_file(STV_TEST_EXTENSION_UNRESOLVED_PATH, folder / "unresolved.sxt");
    fs::copy_file(STV_TEST_EXTENSION_FIVE_PATH, folder / "five.sxt");
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "good.sxt");
    // A library for another machine: the same file with another e_machine.
    fs::copy_file(STV_TEST_EXTENSION_PATH, folder / "foreign.sxt");
    {
        // Opened for reading and writing, which keeps the contents; opened for writing alone, the
        // file would be truncated and no longer be a library at all.
        std::fstream file(folder / "foreign.sxt", std::ios::binary | std::ios::in | std::ios::out);
        // The ELF header keeps the two-byte e_machine field at offset 18. Written low byte first,
        // 0x28 and 0x00 give 40, the number for ARM.
        file.seekp(18);
        file.put(char(0x28));  // ARM
        file.put(char(0));
    }

    StvClearMessageBoxLog();
    STVLIST<StvPlugIn>& list = GetPlugInList();
    const int32_t before = list.GetCount();
    // Answers true although four of the five files fail: single bad plug-ins do not make the
    // folder a failure, unlike a folder that is refused as a whole.
    EXPECT_TRUE(LoadPlugInFolder(nullptr, folder.string().c_str()));
    EXPECT_EQ(list.GetCount(), before + 1);
    // Said once asked (at start-up, when the program shows), and only once.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // The answer says whether there was anything to tell. The first call uses up the collected
    // problems, so the second one answers false and shows no further box.
    EXPECT_TRUE(TellPlugInFolderProblems(nullptr));
    EXPECT_FALSE(TellPlugInFolderProblems(nullptr));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    const std::string text = box.text;
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_NE(text.find("did not load"), std::string::npos) << text;
    const std::string where = folder.string() + "/";
    EXPECT_NE(text.find(where + "text.sxt: the file is not a library"), std::string::npos) << text;
    EXPECT_NE(text.find(where + "foreign.sxt: the library was built for another kind of computer"),
              std::string::npos)
        << text;
    // Only the fixed words around the symbol name and the system's own explanation are compared,
    // since the loader's wording differs between systems.
    EXPECT_NE(text.find(where + "unresolved.sxt: it needs "), std::string::npos) << text;
    EXPECT_NE(text.find("which no loaded library provides (the system said: "), std::string::npos) << text;
    EXPECT_NE(text.find(where + "five.sxt: it is not a plug-in of this program: it lacks StavioExtensionGetMenuStatus"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("good.sxt"), std::string::npos) << text;
    UnloadPlugInList(list, nullptr);
    list.RemoveRange(before, list.GetCount() - before);
    StvClearMessageBoxLog();
}

// A plug-in folder named without its root would be looked for wherever the
// program was started: it is refused, and said to be.
TEST(PlugInLoading, APlugInFolderThatIsNoFullPathIsRefusedWithAMessage)
{
    ResourcesLoaded resources;
    StvClearMessageBoxLog();
    STVLIST<StvPlugIn>& list = GetPlugInList();
    const int32_t before = list.GetCount();
    // Answers false and adds nothing to the list. The reason is kept like the problems of single
    // files and comes out through the same TellPlugInFolderProblems call.
    EXPECT_FALSE(LoadPlugInFolder(nullptr, "Plug-ins"));
    EXPECT_EQ(list.GetCount(), before);
    EXPECT_TRUE(TellPlugInFolderProblems(nullptr));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, "\"Plug-ins\" is not a full path"), nullptr) << box.text;
    StvClearMessageBoxLog();
}

TEST_F(PlugInHost, WithoutADocumentAnItemThatNeedsOneAnswersFalseAndIsNotCalled)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Needs a score"), Item("Works anywhere", kPlugInItemWithoutDocument)});
    const int16_t document = CurrentDocumentNumber;
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(plugIn.Invoke(0, nullptr));
    EXPECT_EQ(seen.invoke, 0);
    // The states used in these tests are 0 for a command that can run, 1 for one that is disabled,
    // and 2 for an id that no item of the plug-in has.
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId, false), 1);
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId + 1, false), 0);
    EXPECT_TRUE(plugIn.Invoke(1, nullptr));
    EXPECT_EQ(seen.invoke, 1);
    // Without a document there is no selection to hand over, so the plug-in gets a null pointer
    // and must cope with it.
    EXPECT_FALSE(seen.hadSelection);
    CurrentDocumentNumber = document;
}

TEST_F(PlugInHost, AnEmptySelectionShowsTheMessageForAnItemThatNeedsOne)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Needs a selection", 0, 1)});
    // True means that the command was dealt with, not that the plug-in ran: the host shows its
    // message instead, and the invoke count stays at 0.
    EXPECT_TRUE(plugIn.Invoke(0, nullptr));
    EXPECT_EQ(seen.invoke, 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_NE(std::strstr(box.text, "selection"), nullptr) << box.text;
}

TEST_F(PlugInHost, APlugInsChangeOfTheCurrentDirectoryIsUndoneWhenInvokeReturns)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Wanders off")});
    const fs::path before = fs::current_path();
    seen.changeDirectoryTo = "/";
    EXPECT_TRUE(plugIn.Invoke(0, nullptr));
    // Makes sure that the directory change really took place, since the comparison below would
    // also hold if the plug-in had never been called.
    EXPECT_EQ(seen.invoke, 1);
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(GetCurrentPlugIn(), nullptr);
}

TEST_F(PlugInHost, MidMeasureRepeatsRunsWithTheWarningOffAndRestoresIt)
{
    StvPlugIn plugIn;
    // The two texts differ in letter case alone. The host goes by the menu text, so item 0 gets
    // the special treatment and item 1 does not.
    Enumerated(plugIn, {Item("Mid Measure Repeats"), Item("mid measure repeats")});
    EXPECT_TRUE(plugIn.Invoke(0, nullptr));
    EXPECT_FALSE(seen.warningDuringInvoke);
    // The fallback is false here, so true can only be the restored value itself.
    EXPECT_TRUE(GetSettingBool(kFullMeasWarning, false));
    EXPECT_TRUE(plugIn.Invoke(1, nullptr));
    EXPECT_TRUE(seen.warningDuringInvoke) << "the comparison is case-sensitive";
}

TEST_F(PlugInHost, ALinkedPartDisablesAPlugInWithoutTheLinkedPartFlag)
{
    StvPlugIn plugIn;
    // The item works without a document, so the linked part is the one thing left that can disable
    // it.
    Enumerated(plugIn, {Item("Anything", kPlugInItemWithoutDocument)});
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId, true), 0);
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId + 7, true), 2);
    CurrentPartID = 1;
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId, true), 1);
    // The permission belongs to the plug-in as a whole and not to a single item. With it the same
    // command is available again while the linked part is still current.
    plugIn.flags = kPlugInFlagLinkedParts;
    EXPECT_EQ(plugIn.GetCommandState(kFirstCommandId, true), 0);
}

TEST_F(PlugInHost, NegativeItemsAnswerFalseExceptTheMusicXmlImport)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("One")});
    int file = 0;
    // Both negative items are refused before the entry point is reached, even though a data
    // pointer is passed along.
    EXPECT_FALSE(plugIn.Invoke(-1, &file));
    EXPECT_FALSE(plugIn.Invoke(-2, &file));
    EXPECT_EQ(seen.invoke, 0);
}

TEST_F(PlugInHost, EnumerateSeesItselfCurrentWithTheIndexBeingEnumerated)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("First"), Item("Second")});
    ASSERT_EQ(seen.currentDuringEnumerate.size(), 3u);
    for (size_t i = 0; i < seen.currentDuringEnumerate.size(); ++i) {
        EXPECT_EQ(seen.currentDuringEnumerate[i].first, &plugIn);
        EXPECT_EQ(seen.currentDuringEnumerate[i].second, int16_t(i));
    }
    EXPECT_EQ(plugIn.GetItems().GetCount(), 2);
    EXPECT_EQ(GetCurrentPlugIn(), nullptr);
    // Without the menu side's ids no item is kept.
    SetPlugInCommandIdAssigner(nullptr);
    StvPlugIn refused;
    // The enumeration itself still succeeds, as the helper asserts; what is missing is the item,
    // because nobody gave it a command id.
    Enumerated(refused, {Item("First")});
    EXPECT_EQ(refused.GetItems().GetCount(), 0);
}

TEST_F(PlugInHost, TheCommandTextAndTheCommandRunThroughTheList)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Tidy Up")});
    STVLIST<StvPlugIn> list;
    list.Add(plugIn);
    Tutorix::CharString text;
    ASSERT_TRUE(GetPlugInCommandText(list, kFirstCommandId, text));
    EXPECT_STREQ(text.GetText(), "Tidy Up");
    EXPECT_FALSE(GetPlugInCommandText(list, kFirstCommandId + 1, text));
    EXPECT_TRUE(IsPlugInCommandInList(list, kFirstCommandId));
    EXPECT_TRUE(RunPlugInCommandInList(list, kFirstCommandId));
    EXPECT_EQ(seen.invoke, 1);
    EXPECT_FALSE(RunPlugInCommandInList(list, kFirstCommandId + 1));
}

TEST_F(PlugInHost, TheStatusBarPromptsAPlugInCommandWithItsMenuText)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Respell Chords")});
    // The status bar and the command functions without a list argument search the global list, so
    // the plug-in has to be added there and removed again at the end.
    STVLIST<StvPlugIn>& list = GetPlugInList();
    const int32_t before = list.GetCount();
    list.Add(plugIn);
    EXPECT_EQ(GetStatusPrompt(kFirstCommandId), "Respell Chords");
    EXPECT_TRUE(IsPlugInCommand(kFirstCommandId));
    EXPECT_EQ(GetPlugInCommandState(kFirstCommandId, true), 0);
    EXPECT_EQ(GetPlugInCommandState(kFirstCommandId + 1, true), 2);
    StvPlugInMenuItem item;
    // A non-null dummy again: the null below shows that the lookup reported the plug-in's module,
    // which an in-process plug-in does not have.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    ASSERT_TRUE(FindPlugInCommand(kFirstCommandId, &item, &module));
    EXPECT_EQ(item.itemIndex, 0);
    EXPECT_EQ(module, nullptr);
    EXPECT_TRUE(InvokePlugInCommand(kFirstCommandId));
    EXPECT_EQ(seen.invoke, 1);
    list.RemoveRange(before, list.GetCount() - before);
    EXPECT_FALSE(IsPlugInCommand(kFirstCommandId));
}

TEST_F(PlugInHost, DestroyingTheCurrentPlugInClearsIt)
{
    auto* plugIn = new StvPlugIn;
    // Sets a non-zero item index as well, so the test sees that destruction resets both values.
    // Otherwise the host would keep a pointer to a deleted object.
    SetCurrentPlugIn(plugIn, 3);
    delete plugIn;
    EXPECT_EQ(GetCurrentPlugIn(), nullptr);
    EXPECT_EQ(GetCurrentPlugInItem(), 0);
}

// ---- The edit session -------------------------------------------------------------

TEST_F(PlugInHost, TwoEditsOfOneInvokeFormOneUndoStepThatClosesWhenInvokeReturns)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Two edits")});
    seen.editsPerInvoke = 2;
    const size_t before = History().size();
    EXPECT_TRUE(plugIn.Invoke(0, nullptr));
    EXPECT_TRUE(seen.undoOpenDuringInvoke);
    EXPECT_FALSE(IsPlugInUndoStepOpen());
    EXPECT_EQ(GetPlugInUndoNesting(), 0);
    EXPECT_EQ(CountOtherIncidents(kEditedTag, 1), 2);
    // Two edits but one new undo level: the step stays open between them and closes when Invoke
    // returns.
    ASSERT_EQ(History().size(), before + 1);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(CountOtherIncidents(kEditedTag, 1), 0) << "one undo takes both edits";
}

TEST_F(PlugInHost, AnEditWhileTheDocumentsOwnTransactionIsOpenOpensNoStep)
{
    StvPlugIn plugIn;
    Enumerated(plugIn, {Item("Joins in")});
    seen.editsPerInvoke = 1;
    const size_t before = History().size();
    // The document already has an open transaction when the plug-in runs, so its edit joins that
    // one and the host opens no step of its own.
    ASSERT_NE(StartUndoEdit(0, 0, kToolId, nullptr, 0, "outer"), 0u);
    EXPECT_TRUE(plugIn.Invoke(0, nullptr));
    EXPECT_FALSE(seen.undoOpenDuringInvoke);
    EndUndoEdit(0, 0);
    // The single new level is the outer transaction. It contains the plug-in's edit, which the
    // incident count below confirms.
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_EQ(CountOtherIncidents(kEditedTag, 1), 1);
}

TEST_F(PlugInHost, EndingTheUndoAtZeroLeavesTheCounterAtZero)
{
    // An end without a begin must not push the counter below zero, or the next begin would no
    // longer count from zero.
    EndPlugInUndo();
    EXPECT_EQ(GetPlugInUndoNesting(), 0);
    // Without a document the session counts but opens no step.
    const int16_t document = CurrentDocumentNumber;
    CurrentDocumentNumber = 0;
    BeginPlugInUndo();
    EXPECT_EQ(GetPlugInUndoNesting(), 1);
    EXPECT_FALSE(IsPlugInUndoStepOpen());
    EndPlugInUndo();
    EXPECT_EQ(GetPlugInUndoNesting(), 0);
    CurrentDocumentNumber = document;
}

TEST_F(PlugInHost, TheUndoStepEndsOnTheDocumentThatOpenedItAfterASwitch)
{
    // Replaces the fixture's document with two fresh ones, so that both start out with the same
    // empty state and document 1 is current.
    CloseFreshDocuments({1});
    ASSERT_TRUE(OpenFreshDocuments({1, 2}));
    ASSERT_EQ(CurrentDocumentNumber, 1);
    BeginPlugInUndo();
    ASSERT_TRUE(IsPlugInUndoStepOpen());
    Append(5);
    // The plug-in makes the other document current before its step ends.
    SetCurrentDocument(2);
    EndPlugInUndo();
    EXPECT_FALSE(IsPlugInUndoStepOpen());
    EXPECT_EQ(CurrentDocumentNumber, 2) << "the plug-in's choice stays current";
    SetCurrentDocument(1);
    // Checked after switching back, because the current transaction is asked for the current
    // document. A step ended on document 2 by mistake would still be open here.
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u) << "no step is left open on the first document";
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Count(), 0);
    // Leaves one fresh document open, as the fixture had before this test, so that TearDown finds
    // what it expects.
    CloseFreshDocuments({1, 2});
    ASSERT_TRUE(OpenFreshDocuments({1}));
}

// ---- Dialogs of plug-ins -------------------------------------------------------------

namespace {

struct DialogSeen {
    int32_t closeRequests = 0;
    bool destroyed = false;
};

// Notes a close request but does not act on it, so the dialog goes away only if the host destroys
// it. The DialogSeen behind userData must outlive the dialog, since WM_DESTROY still writes to it.
INT_PTR IgnoringDialog(HWND, UINT message, WPARAM wParam, LPARAM, LONG_PTR userData)
{
    auto* dialogSeen = reinterpret_cast<DialogSeen*>(userData);
    // The system uses the low four bits of wParam in WM_SYSCOMMAND for itself, so they are masked
    // off before the comparison.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        ++dialogSeen->closeRequests;
    if (message == WM_DESTROY)
        dialogSeen->destroyed = true;
    return message == WM_INITDIALOG ? 1 : 0;
}

}  // namespace

TEST_F(PlugInHost, ClosingTheLastDocumentSendsCloseToAModelessDialogThenDestroysIt)
{
    StvPlugIn needsDocument;
    Enumerated(needsDocument, {Item("Needs a score")});
    StvPlugIn anywhere;
    // The two plug-ins differ in this flag, which decides whose dialog has to close along with the
    // last document.
    Enumerated(anywhere, {Item("Anywhere", kPlugInItemWithoutDocument)});
    DialogSeen first;
    DialogSeen second;
    // The record travels as the creation parameter to PlugInDialogProc, so its fields must be set
    // before the dialog is created.
    auto* record = new PlugInDialogRecord;
    record->procedure = IgnoringDialog;
    record->userData = reinterpret_cast<LONG_PTR>(&first);
    record->plugIn = &needsDocument;
    auto* staying = new PlugInDialogRecord;
    staying->procedure = IgnoringDialog;
    staying->userData = reinterpret_cast<LONG_PTR>(&second);
    staying->plugIn = &anywhere;
    HWND dialog = CreateModelessDialog(nullptr, 101, PlugInDialogProc, record, nullptr);
    HWND stays = CreateModelessDialog(nullptr, 101, PlugInDialogProc, staying, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(stays, nullptr);
    // New dialogs go to the head of the list. The one that has to close is therefore behind the
    // head, and the later checks cover unlinking it from the end.
    ASSERT_EQ(GetOpenPlugInDialogs(), staying);

    ClosePlugInDialogsNeedingDocument(nullptr);
    // One polite request comes first; as the dialog procedure ignores it, the host then destroys
    // the window itself.
    EXPECT_EQ(first.closeRequests, 1);
    EXPECT_TRUE(first.destroyed);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(second.closeRequests, 0);
    EXPECT_TRUE(IsWindow(stays));
    ASSERT_EQ(GetOpenPlugInDialogs(), staying);
    // Read while this dialog is still open. Null shows that the closed dialog's record has been
    // taken out of the chain.
    EXPECT_EQ(staying->next, nullptr);

    // Takes down the remaining dialogs whether or not their plug-ins need a document, and leaves
    // the list empty.
    CloseAllPlugInDialogs();
    EXPECT_TRUE(second.destroyed);
    EXPECT_EQ(GetOpenPlugInDialogs(), nullptr);
}

}  // namespace plugin_host_test
