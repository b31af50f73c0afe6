// Plug-ins walk the open documents, learn their paths and changed state,
// save them, and see the linked part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../support/outside_tools.h"
#include "stv/dialogs/print_settings.h"
#include "stv/midifile/capturio_run.h"
#include "velmar/graphics/current_printer.h"
#include "stv/plugins/plugin_documents.h"
#include "velmar/docfile/binary_document_writer.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/main_frame.h"
#include "mfc/afxdoc.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace plugin_documents_test {

namespace {

namespace fs = std::filesystem;

// Each SX_ call in these tests passes this one caller version, so the answers expected here are
// the ones given to that version. Some exports answer by version, so a change here can change
// results.
constexpr uint32_t kVersion = 0x10000000;

// Each test starts with the fresh documents 1, 2 and 3, of which 1 is expected to be current. The
// tests use 40 as a document number that is not open. Files go into a folder that TearDown
// removes, so a test that saves must first create it.
class PlugInDocuments : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, but TearDown still runs, so what it does must
    // also hold for documents that were not opened.
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1, 2, 3})); }
    void TearDown() override
    {
        // The overload with an error code does not throw, and a folder that was never created is
        // no error. Tests that save nothing therefore need no special case.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        CloseFreshDocuments({1, 2, 3});
    }
    // The running test's name is part of the folder name, so two tests do not share files. The
    // initializer runs when the fixture is constructed, and by then the current test is already
    // known to the framework.
    fs::path folder = fs::current_path() / (std::string("plugin-documents-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

}  // namespace

TEST_F(PlugInDocuments, TheWalkGivesEveryOpenDocumentAndEndsWithZero)
{
    // The walk starts from 0, and each answer is handed back as the next argument: 0 gives 1, 1
    // gives 2, 2 gives 3, and 3 gives 0. That works because 0 is not the number of an open
    // document.
    ASSERT_EQ(SX_GetNextVelmarDocument(0, kVersion), 1);
    EXPECT_EQ(SX_GetNextVelmarDocument(1, kVersion), 2);
    EXPECT_EQ(SX_GetNextVelmarDocument(2, kVersion), 3);
    EXPECT_EQ(SX_GetNextVelmarDocument(3, kVersion), 0);
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 1);
    // The answer is only required to be non-negative. The proof of the switch is the next line,
    // which must read 2 instead of 1.
    EXPECT_GE(SX_SetCurrentVelmarDocument(2, kVersion), 0);
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 2);
}

TEST_F(PlugInDocuments, TheChangedStateIsReadAndSetOnlyForOpenDocuments)
{
    // Document 1 is current while the state of document 2 is set and read, so the number in the
    // call decides and not the current document.
    SX_SetVelmarDocumentDirty(2, 1, kVersion);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 1);
    SX_SetVelmarDocumentDirty(2, 0, kVersion);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 0);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(40, kVersion), 0);
    // Nothing can be compared after this call, since reading document 40 gives 0 anyway. It has to
    // return without disturbing the calls that follow.
    SX_SetVelmarDocumentDirty(40, 1, kVersion);
    char path[260];
    // The fill tells an untouched buffer from one that received an empty path. Document 40 answers
    // 0 and leaves the 'x', while document 1 answers 1 and writes a terminator at index 0.
    std::memset(path, 'x', sizeof path);
    EXPECT_EQ(SX_GetDocumentPath(40, path, kVersion), 0);
    EXPECT_EQ(path[0], 'x') << "the buffer is left alone";
    EXPECT_EQ(SX_GetDocumentPath(1, path, kVersion), 1);
    EXPECT_EQ(path[0], '\0') << "an unsaved document has no path";
}

TEST_F(PlugInDocuments, SavingUnderANewNameGivesTheDocumentThatPath)
{
    // The folder exists before the refused calls, so their zeros and the missing file cannot be
    // blamed on a folder that could not be written to.
    fs::create_directories(folder);
    const std::string name = (folder / "copy.stv").string();
    // This must come before the successful save. Without a name the document's own path is used,
    // and document 2 gets one only further down, after which the same call answers 1.
    EXPECT_EQ(SX_SaveDocument(nullptr, 2, 0, kVersion), 0) << "no file of its own yet";
    EXPECT_EQ(SX_SaveDocument(name.c_str(), 40, 0, kVersion), 0);
    EXPECT_EQ(SX_SaveDocument(name.c_str(), 2, 1, kVersion), 0) << "no second file kind is written";
    EXPECT_FALSE(fs::exists(name));

    // The document is marked as changed first, so that the 0 read after the save shows that saving
    // cleared the mark.
    SX_SetVelmarDocumentDirty(2, 1, kVersion);
    ASSERT_EQ(SX_SaveDocument(name.c_str(), 2, 0, kVersion), 1);
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 1) << "the current document stays current";
    char path[260] = {};
    ASSERT_EQ(SX_GetDocumentPath(2, path, kVersion), 1);
    EXPECT_EQ(std::string(path), name);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 0);
    EXPECT_EQ(SX_SaveDocument(nullptr, 2, 0, kVersion), 1) << "now to its own file";
}

TEST_F(PlugInDocuments, AnOpenedDocumentsFileHeaderCarriesItsOwnTitle)
{
    fs::create_directories(folder);
    const std::string name = (folder / "titled.stv").string();
    // SetCurrentDocument answers the number that was current before: 1 here, and 2 on the way
    // back. The switch is needed because SaveFileInfoStrings takes no document number.
    ASSERT_EQ(SetCurrentDocument(2), 1);
    SaveFileInfoStrings("Nocturne", "A. Writer", "", "", "", "", "");
    // With document 1 current again, the save of document 2 has to take the title from the
    // numbered document. If it used the current one, the header checks below would fail.
    ASSERT_EQ(SetCurrentDocument(1), 2);
    ASSERT_EQ(SX_SaveDocument(name.c_str(), 2, 0, kVersion), 1);

    EXPECT_EQ(SX_OpenDocument((folder / "missing.stv").string().c_str(), 0, 0, 0, 0, 0, kVersion), 0);
    const int16_t opened = SX_OpenDocument(name.c_str(), 0, 0, 0, 0, 0, kVersion);
    ASSERT_GT(opened, 0);
    // The header is filled without naming a document, so the opened one must be current before
    // LoadFromDocument runs.
    ASSERT_GE(SetCurrentDocument(opened), 0);
    DocumentFileHeader header;
    header.LoadFromDocument();
    EXPECT_STREQ(header.title, "Nocturne");
    EXPECT_STREQ(header.composer, "A. Writer");
    // The opened document is not among the three that TearDown closes, so the test closes it
    // itself, after first making document 1 current again.
    SetCurrentDocument(1);
    CloseDocument(opened);
}

TEST_F(PlugInDocuments, AScoreWithoutPartsHasNoNextPart)
{
    EXPECT_EQ(SX_GetCurrentPartID(kVersion), 0);
    EXPECT_EQ(SX_CountParts(kVersion), 0);
    // For parts, -1 both starts the walk and ends it. Zero could not serve as the end mark as it
    // does for documents, because 0 is itself a part ID, the one the current part answers above.
    EXPECT_EQ(SX_GetNextPartID(-1, kVersion), -1);
}

TEST_F(PlugInDocuments, APartNameIsPlainTextWithTheDefaultWhenNoneIsStored)
{
    struct Case {
        int16_t part;
        const char* stored;  // null: the part stores no name
        const char* expected;
    };
    // In the second case both size commands vanish and the text around them is joined: "Oboe" and
    // " 2" give "Oboe 2". A doubled caret stands for one caret, so "A^^B" gives "A^B". Parts 4 and
    // 0 store nothing and fall back to "Score".
    const Case cases[] = {
        {1, "Flute", "Flute"},
        {2, "^size(12)Oboe^size(10) 2", "Oboe 2"},
        {3, "A^^B", "A^B"},
        {4, nullptr, "Score"},
        {0, nullptr, "Score"},
    };
    // All names are stored in a first pass before one is read, so each lookup must pick its part
    // by ID among several stored names.
    for (const Case& c : cases) {
        if (c.stored) {
            SCPartDefinition part;
            part.partID = c.part;
            ASSERT_TRUE(part.SetPartName(c.stored));
        }
    }
    for (const Case& c : cases) {
        EXPECT_STREQ(SX_GetPartName(uint16_t(c.part), kVersion), c.expected) << c.part;
    }
    // The host keeps the last answer only: a second call replaces it.
    const std::string first = SX_GetPartName(1, kVersion);
    EXPECT_STREQ(SX_GetPartName(2, kVersion), "Oboe 2");
    EXPECT_EQ(first, "Flute");
}

// Paths as the program keeps them: a drive and backslashes.
std::string ProgramPathOf(const fs::path& path)
{
    // For example, "/tmp/a/Maps" becomes "C:\tmp\a\Maps". The path has to be absolute, or no
    // backslash would follow the drive; callers here build on the current directory, which is
    // absolute.
    std::string text = path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "C:" + text;
}

TEST_F(PlugInDocuments, APercussionMapReferenceIsCreatedAndReadBackWithItsFileAndName)
{
    // The destructor puts the global folder path back even when an ASSERT leaves the test early.
    // The whole array is copied, not just the text up to the terminator.
    struct KeptMapFolder {
        char path[sizeof UserSubfolderPath];
        KeptMapFolder() { std::memcpy(path, UserSubfolderPath, sizeof path); }
        ~KeptMapFolder() { std::memcpy(UserSubfolderPath, path, sizeof path); }
    } kept;
    const fs::path maps = folder / "Maps";
    fs::create_directories(maps);
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and exists before a reference to it is created.
    std::ofstream(maps / "Kit.map") << "map";
    std::snprintf(UserSubfolderPath, sizeof UserSubfolderPath, "%s", ProgramPathOf(maps).c_str());

    // Names are 8-bit text: a byte above 127 comes back as the same byte.
    const char name[] = "Drums \xE9";
    const int16_t first = SX_CreatePercMapRefData(ProgramPathOf(maps / "Kit.map").c_str(), name, kVersion);
    // The same file under another name gets a reference of its own, numbered 2, rather than
    // sharing number 1.
    const int16_t second = SX_CreatePercMapRefData(ProgramPathOf(maps / "Kit.map").c_str(), "Toms", kVersion);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    PercMapRefData stored;
    ASSERT_TRUE(stored.Load(uint16_t(first)));
    EXPECT_EQ(stored.name.length(), 7);
    // The name has 5 letters, a space and the byte 0xE9, so index 6 is the last character.
    // Widening that byte as a signed char would give 0xFFE9, which this check would catch.
    EXPECT_EQ(stored.name.charAt(6), char16_t(0xE9));

    struct Case {
        uint16_t reference;
        int16_t capacity;
        int16_t answer;
        const char* name;  // what the name buffer holds afterwards
    };
    // Capacity counts the terminator: the 7 characters of the first name need 8 bytes, so 8 fits
    // and 7 does not. A name that does not fit still answers 1, because the path was found. Only
    // the unknown reference 9 answers 0.
    const Case cases[] = {
        {uint16_t(first), 64, 1, name},
        {uint16_t(first), 8, 1, name},        // name and terminator just fit
        {uint16_t(first), 7, 1, "unchanged"},  // one byte short: the name is left out
        {uint16_t(second), 0, 1, "unchanged"},
        {9, 64, 0, "unchanged"},  // no such reference
    };
    for (const Case& c : cases) {
        char path[kPlugInPathSize];
        std::memset(path, 'x', sizeof path);
        char buffer[64] = "unchanged";
        EXPECT_EQ(SX_GetPercMapRefData(c.reference, path, buffer, c.capacity, kVersion), c.answer) << c.reference;
        EXPECT_STREQ(buffer, c.name) << c.reference << " " << c.capacity;
        if (c.answer == 1) {
            EXPECT_TRUE(std::string(path).ends_with("Kit.map")) << path;
            // The buffer was filled with 'x', so a zero in its last byte shows that the call
            // writes as far as the end of the buffer and not just past the short path.
            EXPECT_EQ(path[kPlugInPathSize - 1], 0);
        }
    }

    // Without the map folder the file does not resolve.
    fs::remove_all(maps);
    char path[kPlugInPathSize] = {};
    char buffer[64] = {};
    EXPECT_EQ(SX_GetPercMapRefData(uint16_t(first), path, buffer, 64, kVersion), 0);
}

TEST(PlugInPaths, KnownKindsAreCopiedWholeAndOthersLeaveTheBufferAlone)
{
    char path[260];
    // These values lie just outside the accepted range of 1 to 15, plus a negative one. The fill
    // shows that a refused kind writes not even a terminator.
    for (const int16_t kind : {int16_t(0), int16_t(16), int16_t(-1)}) {
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(SX_GetStavioPath(kind, path, kVersion), 0) << kind;
        EXPECT_EQ(path[0], 'x');
    }
    ASSERT_EQ(SX_GetStavioPath(12, path, kVersion), 1);
    // On Linux this link names the running executable. It is resolved before the comparison, so
    // kind 12 must give the real path of the test program itself.
    EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe")) << "the program file itself";
    ASSERT_EQ(SX_GetStavioPath(14, path, kVersion), 1);
    // The filename of a path that ends in a separator is empty, so this also requires the folder
    // to come without a trailing slash.
    EXPECT_EQ(fs::path(path).filename(), "Resources");
    for (int16_t kind = 1; kind <= 15; ++kind) {
        EXPECT_EQ(SX_GetStavioPath(kind, path, kVersion), 1) << kind;
    }
}

namespace {

// Shared by the window procedure and the test, since the procedure has no other way to hand back
// what it received. It is cleared before each case so that commands do not carry over.
std::vector<WPARAM> commandsSent;

// Records the whole wParam of a command. For a menu command the high word is 0, so comparing with
// the plain number checks that half as well. Other messages need the default handling, without
// which the window could not even be created.
LRESULT CALLBACK RecordingFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        commandsSent.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST(PlugInMenuCommands, OnlyEnabledItemsAndTheFewCommandsWithoutItemAreSent)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingFrame;
    windowClass.lpszClassName = "PlugInMenuCommandFrame";
    RegisterClassA(&windowClass);
    HWND frame = CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    // Number 40001 is present but greyed, 40003 is enabled, and 40002 is left out on purpose. The
    // items sit in a popup below the bar, so finding them means searching the submenu too.
    AppendMenuA(view, MF_STRING, 33000, "Score");
    AppendMenuA(view, MF_STRING | MF_GRAYED, 40001, "Greyed");
    AppendMenuA(view, MF_STRING, 40003, "Enabled");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View");
    SetMenu(frame, bar);
    HWND kept = MainWindowHandle;
    MainWindowHandle = frame;
    commandsSent.clear();

    struct Case {
        int32_t command;
        int16_t answer;
        WPARAM sent;  // 0: nothing
    };
    // Command 33017 is sent as 33000, the item that is in the menu. The greyed 40001, the absent
    // 40002 and 58531 send nothing and answer 0, while 12106 is sent although it has no item.
    const Case cases[] = {
        {33017, 1, 33000}, {58531, 0, 0}, {40001, 0, 0}, {40002, 0, 0}, {40003, 1, 40003}, {12106, 1, 12106}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        commandsSent.clear();
        EXPECT_EQ(SX_ExecuteMenuItem(c.command, kVersion), c.answer);
        // Comparing the whole list also fails if a command is sent twice.
        EXPECT_EQ(commandsSent, c.sent ? std::vector<WPARAM>{c.sent} : std::vector<WPARAM>{});
    }
    // The global gets its old value before the window is destroyed, so it does not name a dead
    // window. The checks above do not end the test early, so this line is reached.
    MainWindowHandle = kept;
    DestroyWindow(frame);
}

namespace {

// The main frame and the document template of the program, with the score
// windows they open.
class PlugInWindows : public ::testing::Test {
protected:
    // Being a member, it is constructed before SetUp opens anything. TearDown calls PutBack last,
    // after the windows, the template and the files are gone.
    OpenedScoreState keptScoreState_;
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and root
        // may be taken from it only after the call succeeded.
        std::string pattern = (fs::temp_directory_path() / "stv-plugin-windows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // This document exists only to be written out and is closed again. The second file is a
        // plain copy, so the two differ just by name. Unlike the exports, the writer answers 0 for
        // success.
        const int16_t source = int16_t(NewDocument());
        ASSERT_GT(source, 0);
        ASSERT_EQ(WriteBinaryDocumentToPath((root / "one.stv").c_str(), nullptr), 0);
        CloseDocument(source);
        fs::copy_file(root / "one.stv", root / "two.stv");

        // The window class must be registered under the name held in the program's string resource
        // before LoadFrame creates a window of that class.
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        RegisterClassA(&record);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame);
        MainWindowHandle = frame->GetSafeHwnd();
        documents = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(documents);
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp failed before creating the frame, because TearDown
        // runs in that case too. The score documents are closed while their frame still exists.
        if (frame) {
            frame->CloseAllScoreDocuments(false);
            frame->DestroyWindow();
            delete frame;
        }
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        AfxSetDocTemplate(nullptr);
        delete documents;
        std::error_code ignored;
        fs::remove_all(root, ignored);
        keptScoreState_.PutBack();
    }

    fs::path root;
    CMainFrame* frame = nullptr;
    SCStvMultiDocTemplate* documents = nullptr;
};

}  // namespace

TEST_F(PlugInWindows, TheScoreViewsAreCountedAndOneIsMadeCurrentByItsWindow)
{
    EXPECT_EQ(SX_GetWindowCount(kVersion), 0);
    EXPECT_EQ(SX_GetCurrentWindow(kVersion), nullptr);
    EXPECT_EQ(SX_CloseCurrentDocumentWindow(kVersion), 0) << "no score view is current";
    EXPECT_EQ(SX_SetCurrentWindow(nullptr, kVersion), 0);

    // The sixth argument, 1, gives the document a score window, which also becomes the current
    // one. With 0 the document is opened without a window, as a printing test below does.
    ASSERT_GT(SX_OpenDocument((root / "one.stv").c_str(), 0, 0, 0, 0, 1, kVersion), 0);
    const HWND first = SX_GetCurrentWindow(kVersion);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(SX_OpenDocument((root / "two.stv").c_str(), 0, 0, 0, 0, 1, kVersion), 0);
    const HWND second = SX_GetCurrentWindow(kVersion);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(SX_GetWindowCount(kVersion), 2);

    EXPECT_EQ(SX_SetCurrentWindow(frame->GetSafeHwnd(), kVersion), 0) << "the main window is no score view";
    EXPECT_EQ(SX_SetCurrentWindow(first, kVersion), 1);
    EXPECT_EQ(SX_GetCurrentWindow(kVersion), first);
    // At the start of the test the same call answered 0. It answers 1 now because a score view is
    // current, yet the count stays at 2.
    EXPECT_EQ(SX_CloseCurrentDocumentWindow(kVersion), 1);
    EXPECT_EQ(SX_GetWindowCount(kVersion), 2) << "no window is closed";
}

TEST_F(PlugInWindows, TheWindowListCopiesOneRecordPerScoreViewUpToTheCapacity)
{
    const int16_t one = SX_OpenDocument((root / "one.stv").c_str(), 0, 0, 0, 0, 1, kVersion);
    ASSERT_GT(one, 0);
    const int16_t two = SX_OpenDocument((root / "two.stv").c_str(), 0, 0, 0, 0, 1, kVersion);
    ASSERT_GT(two, 0);
    const HWND current = SX_GetCurrentWindow(kVersion);

    EXDocWindow2009 records[4];
    // Filling with 0x5A makes an untouched 16-bit field read 0x5A5A. Both list calls answer 0, for
    // capacity 0 as well as 4, so only the records show whether something was copied.
    std::memset(records, 0x5A, sizeof records);
    EXPECT_EQ(SX_GetWindowInfoList(records, 0, kVersion), 0);
    EXPECT_EQ(records[0].document, 0x5A5A) << "capacity 0 copies nothing";
    EXPECT_EQ(SX_GetWindowInfoList(records, 4, kVersion), 0);
    EXPECT_EQ(records[2].document, 0x5A5A) << "one record per view, no more";
    int currentCount = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The order of the records is left open: either document may come first, but its path must
        // then be the matching one.
        EXPECT_TRUE(records[i].document == one || records[i].document == two);
        EXPECT_NE(std::string(records[i].path).find(records[i].document == one ? "one.stv" : "two.stv"),
                  std::string::npos);
        EXPECT_EQ(records[i].isPageView, 1);
        EXPECT_GT(records[i].zoom, 0);
        EXPECT_GE(records[i].window, 1u);
        EXPECT_LE(records[i].window, 0xFFFFu) << "a small number, not a pointer";
        currentCount += records[i].isCurrent;
    }
    EXPECT_EQ(currentCount, 1);
    EXPECT_NE(records[0].window, records[1].window);

    // The numbers map back to their windows.
    const int other = records[0].isCurrent ? 1 : 0;
    // SX_SetCurrentWindow took a real window handle in the test before; here it must also accept
    // the small number from a record, widened to the size of a handle.
    HWND number = reinterpret_cast<HWND>(uintptr_t(records[other].window));
    ASSERT_EQ(SX_SetCurrentWindow(number, kVersion), 1);
    EXPECT_NE(SX_GetCurrentWindow(kVersion), current);
    EXDocWindow2009 now{};
    ASSERT_EQ(SX_GetCurrentWindowInfo(&now, kVersion), 1);
    EXPECT_EQ(now.window, records[other].window) << "the same number each time";
    EXPECT_EQ(now.document, records[other].document);
    EXPECT_EQ(now.isCurrent, 1);
}

TEST_F(PlugInWindows, WhileTheCaptureWindowShowsItIsTheCurrentWindow)
{
    ASSERT_GT(SX_OpenDocument((root / "one.stv").c_str(), 0, 0, 0, 0, 1, kVersion), 0);
    const HWND view = SX_GetCurrentWindow(kVersion);
    ASSERT_NE(view, nullptr);
    CapturioRun& capture = GetCapturioRun();
    const HWND kept = capture.window;
    // The main frame lends its handle because any existing window will do. After the old value is
    // put back the score view is current again, so the capture window merely overrides the answer
    // and does not replace the stored view.
    capture.window = frame->GetSafeHwnd();
    EXPECT_EQ(SX_GetCurrentWindow(kVersion), frame->GetSafeHwnd());
    capture.window = kept;
    EXPECT_EQ(SX_GetCurrentWindow(kVersion), view);
}

TEST_F(PlugInWindows, WithoutAScoreWindowThereIsNoCurrentWindowRecord)
{
    EXDocWindow2009 record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(SX_GetCurrentWindowInfo(&record, kVersion), 0);
    EXPECT_EQ(record.document, 0x5A5A) << "the record is untouched";
}

namespace {

class PlugInPrinting : public PlugInWindows {
protected:
    void SetUp() override
    {
        PlugInWindows::SetUp();
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The folder lies below root, so the base SetUp has to run first, and the base TearDown
        // removes the printed files along with root.
        printFolder = root / "printed";
        fs::create_directories(printFolder);
        const char* old = std::getenv("STV_PRINT_DIR");
        // An unset variable and one set to an empty text are kept apart, so that TearDown can
        // restore either. The value is copied into a string because setenv may invalidate the
        // pointer from getenv.
        hadFolder = old != nullptr;
        oldFolder = old ? old : "";
        setenv("STV_PRINT_DIR", printFolder.c_str(), 1);
        kept = CurrentPrintSettings;
        ASSERT_TRUE(GetDefaultPrinter());
    }
    void TearDown() override
    {
        FreeDefaultPrinter();
        CurrentPrintSettings = kept;
        if (hadFolder)
            setenv("STV_PRINT_DIR", oldFolder.c_str(), 1);
        else
            unsetenv("STV_PRINT_DIR");
        PlugInWindows::TearDown();
    }
    // The order of a directory listing is not defined, so callers should rely on the count or on a
    // single file.
    std::vector<fs::path> PrintedFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(printFolder))
            files.push_back(entry.path());
        return files;
    }
    fs::path printFolder;
    bool hadFolder = false;
    std::string oldFolder;
    PrintSettings kept;
};

}  // namespace

TEST_F(PlugInPrinting, ThePrintSettingsRecordCarriesTheProgramsSettings)
{
    CurrentPrintSettings.copies = 3;
    CurrentPrintSettings.firstPage = 2;
    CurrentPrintSettings.lastPage = 7;
    std::snprintf(CurrentPrintSettings.pageList, sizeof CurrentPrintSettings.pageList, "%s", "1-3,7");
    CurrentPrintSettings.parity = 2;
    CurrentPrintSettings.tileOverlap = 144;
    CurrentPrintSettings.keepPrinterMargins = 1;
    PrintSettingsRecord record;
    // With this fill, a field the export failed to write would read 0x5A5A. The settings above use
    // mostly different values so that swapped fields are noticed.
    std::memset(&record, 0x5A, sizeof record);
    SX_GetPrintSettings(&record, kVersion);
    // The record is read by byte offset and not by member name, which pins the layout plug-ins
    // rely on: three words at 0, 2 and 4, the page list from 6, and later fields at 262, 276 and
    // 282.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    auto word = [&](int offset) {
        int16_t value;
        std::memcpy(&value, bytes + offset, 2);
        return value;
    };
    EXPECT_EQ(word(0), 3);
    EXPECT_EQ(word(2), 2);
    EXPECT_EQ(word(4), 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 6), "1-3,7");
    EXPECT_EQ(word(262), 2);
    int32_t overlap;
    std::memcpy(&overlap, bytes + 276, 4);
    EXPECT_EQ(overlap, 144);
    EXPECT_EQ(word(282), 1);
}

TEST_F(PlugInPrinting, ADocumentPrintsWithTheRecordsSettingsForThatPrintOnly)
{
    const int16_t document = SX_OpenDocument((root / "one.stv").c_str(), 0, 0, 0, 0, 1, kVersion);
    ASSERT_GT(document, 0);
    CurrentPrintSettings.copies = 1;
    // The program's crop marks are off and the record's are on. The check after printing can
    // therefore tell restored settings from ones left over from the record.
    CurrentPrintSettings.cropMarks = 0;
    PrintSettingsRecord record{};
    SX_GetPrintSettings(&record, kVersion);
    record.copies = 1;
    record.firstPage = 1;
    record.lastPage = 1;
    // With the page list empty and both page limits at 1, a single page is asked for, which the
    // page count of the printed file confirms.
    record.pageRange[0] = 0;
    record.cropMarks = 1;

    EXPECT_EQ(SX_PrintDocument(uint16_t(document), &record, kVersion), 1);
    const std::vector<fs::path> printed = PrintedFiles();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].extension(), ".pdf");
    EXPECT_EQ(PdfPageCount(printed[0].string()), 1);
    EXPECT_EQ(CurrentPrintSettings.cropMarks, 0) << "the program's own settings are back";

    record.copies = 0;
    // The earlier file is removed first, so an empty folder proves that zero copies wrote nothing
    // although the answer is 1.
    fs::remove(printed[0]);
    EXPECT_EQ(SX_PrintCurrentDocument(&record, kVersion), 1) << "nothing to print is no failure";
    EXPECT_TRUE(PrintedFiles().empty());
}

TEST_F(PlugInPrinting, UnknownDocumentsAndMissingSettingsPrintNothing)
{
    PrintSettingsRecord record{};
    SX_GetPrintSettings(&record, kVersion);
    record.copies = 1;
    EXPECT_EQ(SX_PrintDocument(40, &record, kVersion), 0);
    const int16_t document = SX_OpenDocument((root / "one.stv").c_str(), 0, 0, 0, 0, 0, kVersion);
    ASSERT_GT(document, 0);
    EXPECT_EQ(SX_PrintDocument(uint16_t(document), &record, kVersion), 0) << "a document without a window";
    EXPECT_EQ(SX_PrintDocument(uint16_t(document), nullptr, kVersion), 0);
    const int16_t none[1] = {40};
    // With a count of 0 the 40 in the list is not looked at and the answer is 1. With a count of 1
    // the unknown document makes it 0.
    EXPECT_EQ(SX_PrintDocuments(none, 0, &record, kVersion), 1) << "an empty list";
    EXPECT_EQ(SX_PrintDocuments(none, 1, &record, kVersion), 0);
    EXPECT_TRUE(PrintedFiles().empty());
    CloseDocument(document);
}

}  // namespace plugin_documents_test
