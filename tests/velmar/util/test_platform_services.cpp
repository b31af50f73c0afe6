/*
 * Drives the program's wrappers around Windows services: resource strings, message boxes, global
 * memory, text, paths, menus, windows and the double-byte setting. The platform layer logs boxes
 * and beeps and takes scripted answers, so a test queues an answer, calls the wrapper and reads
 * the log. Several wrappers find the resource library, the main window or the INI path in globals.
 * Fixtures and tests set these beforehand and put them back afterwards, because a handle left
 * behind would reach the next test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <string>
#include <unicode/unistr.h>

#include "mfc/afxwin.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/current_state.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/platform_services_wide.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace platform_services_test {

namespace {

std::string Utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Runs each test against the test resource library, with empty box logs.
class PlatformServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The string loaders take their library from this global, so it has to be set before a
        // test loads a text. If loading fails, the assertion keeps the test body from running.
        ResourceLibraryHandle = LoadLibraryA("TESTRES.DLL");
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        ClearStringOverflowReported();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvClearBeepLog();
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // Observers come off here because a test may have registered one with a pointer to its own
        // local variable, which no longer exists once the test body has returned.
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = nullptr;
        MainWindowHandle = nullptr;
        ClearStringOverflowReported();
    }

    StvMessageBoxRecord LastBox()
    {
        // With an empty log the record stays zeroed, so a test that expected a box fails on its
        // contents and does not read leftovers.
        StvMessageBoxRecord record{};
        const int n = StvMessageBoxLogCount();
        if (n > 0)
            StvGetMessageBoxLog(n - 1, &record);
        return record;
    }
};

}  // namespace

TEST_F(PlatformServices, LoadResStringReadsTheRightModuleAndExpands)
{
    struct Case {
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {4001, ""},                     // "<0>" reads as empty
        {4999, ""},                     // missing
        {4002, "Testprog Help"},        // marker, then the program name
        {4003, "9.9"},                  // marker, then the version
        {4004, "plain"},                // marker without placeholder
        {4005, "Item %d of %s"},        // no marker: unchanged
        {2132, "Stavio Vistel"},        // below 4000: the program's own table
    };
    for (const Case& c : cases) {
        // The buffer starts with other text, so the two cases that expect an empty string show
        // that it is really overwritten.
        char buffer[64] = "junk";
        EXPECT_STREQ(LoadResString(c.id, buffer, sizeof buffer), c.expected) << c.id;
    }
}

TEST_F(PlatformServices, LoadResStringKeepsTwoBytesSpare)
{
    char buffer[6];
    // Of the six bytes two stay unused or hold the terminator, which leaves four characters.
    LoadResString(4006, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "0123");
}

TEST_F(PlatformServices, LibraryTextsAreEmptyWithoutTheLibrary)
{
    // The handle is kept aside and put back at the end, because TearDown frees whatever the global
    // holds.
    HMODULE library = ResourceLibraryHandle;
    ResourceLibraryHandle = nullptr;
    char buffer[32] = "junk";
    EXPECT_STREQ(LoadResString(4005, buffer, sizeof buffer), "");
    EXPECT_STREQ(LoadResString(2132, buffer, sizeof buffer), "Stavio Vistel");
    ResourceLibraryHandle = library;
}

TEST_F(PlatformServices, ExpansionThatDoesNotFitKeepsTheText)
{
    char buffer[24];
    // The 24 bytes take 22 characters, so the text is cut inside its last placeholder. Expanding
    // the others would need more room than there is; the loaded text therefore stays as it is, its
    // leading marker included, and the overflow is flagged.
    LoadResString(4007, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "$$APP$ $APP$ $APP$ $AP");  // loaded, cut, not expanded
    EXPECT_TRUE(IsStringOverflowReported());
}

TEST_F(PlatformServices, WideTextsFollowTheSameRules)
{
    icu::UnicodeString text;
    // The wide loader returns the length after expansion, here the 13 characters of "Testprog
    // Help", not that of the stored text.
    EXPECT_EQ(LoadResStringW(4002, text), 13);
    EXPECT_EQ(Utf8(text), "Testprog Help");
    LoadResStringW(4001, text);
    EXPECT_TRUE(text.isEmpty());
    LoadResStringW(4999, text);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(PlatformServices, MessageBoxFormatsTheStringAndTitlesItWithTheProgramName)
{
    // The answer is queued before the call, since the box returns at once with the next scripted
    // one.
    StvPushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(StvMessageBox(nullptr, MB_OKCANCEL | MB_ICONQUESTION, 4005, 3, "seven"), IDCANCEL);
    const StvMessageBoxRecord box = LastBox();
    EXPECT_STREQ(box.text, "Item 3 of seven");
    EXPECT_STREQ(box.caption, "Stavio Vistel");
    // The mask removes MB_SETFOREGROUND, which lies above the low 16 bits and which the wrapper
    // adds on its own. The next line checks it separately.
    EXPECT_EQ(box.type & 0xFFFF, UINT(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_NE(box.type & MB_SETFOREGROUND, 0u);
    ASSERT_EQ(StvBeepLogCount(), 1);
    // The beep gets the icon part of the style without the button part.
    EXPECT_EQ(StvGetBeep(0), UINT(MB_ICONQUESTION));
}

TEST_F(PlatformServices, MessageBoxWithoutFormatOnlyBeeps)
{
    // The cast gives the variable argument a definite pointer type, as the callee reads a format
    // pointer from it. With id 0 and a null format no box appears and the result is 0, but the
    // sound is still made.
    EXPECT_EQ(StvMessageBox(nullptr, MB_OK | MB_ICONEXCLAMATION, 0, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(StvBeepLogCount(), 1);
    // Id 0 takes the format from the arguments.
    StvMessageBox(nullptr, MB_OK, 0, "%s=%d", "x", 4);
    EXPECT_STREQ(LastBox().text, "x=4");
}

TEST_F(PlatformServices, LongMessagesAreShownWhole)
{
    const std::string text(2000, 'm');
    StvMessageBox(nullptr, MB_OK, 0, "%s!", text.c_str());
    EXPECT_EQ(std::strlen(LastBox().text), 2001u);
}

namespace {

struct BoxWatch {
    HWND mainWindow;
    // This starts as true, so the test fails if the observer is never called.
    bool mainEnabledDuringBox = true;
};

void WatchBox(const StvMessageBoxRecord*, void* user)
{
    // The observer runs while the box counts as open, the one moment at which the disabled state
    // can be seen.
    auto* watch = static_cast<BoxWatch*>(user);
    watch->mainEnabledDuringBox = IsWindowEnabled(watch->mainWindow) != 0;
}

}  // namespace

TEST_F(PlatformServices, OwnerWindowsAreDisabledOnlyWhileTheBoxIsUp)
{
    RegisterProgramWindowClasses();
    HWND main = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    // The focus is given to a child, not to the main window itself, to show that it returns to the
    // exact window that had it.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, main, nullptr, nullptr, nullptr);
    MainWindowHandle = main;
    SetFocus(edit);
    BoxWatch watch{main};
    StvSetMessageBoxObserver(WatchBox, &watch);
    StvMessageBox(nullptr, MB_OK, 4005, 1, "a");
    EXPECT_FALSE(watch.mainEnabledDuringBox);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetFocus(), edit);

    // A window that was disabled before stays disabled.
    EnableWindow(main, FALSE);
    // The wrapper enables again just what it disabled itself. Enabling the main window regardless
    // would undo a state that somebody else had set.
    StvMessageBox(nullptr, MB_OK, 4005, 1, "a");
    EXPECT_FALSE(IsWindowEnabled(main));
    // Destroying the main window takes its child, the edit field, with it.
    DestroyWindow(main);
}

namespace {

}  // namespace

TEST_F(PlatformServices, WithoutTheApplicationTheContinueRetryBoxIsAMessageBoxThatDefaultsToRetry)
{
    struct Case {
        int scripted;  // 0: none, the default button
        int answer;
    };
    HMODULE testLibrary = ResourceLibraryHandle;
    // The text of this box lies in another library than the one SetUp loaded. The test's own
    // handle is put back at the end so that TearDown frees the right one.
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    // The retry/cancel box has no continue button, so cancel is translated to IDCONTINUE. Without
    // a scripted answer the default button decides, and that is retry.
    for (const Case c : {Case{0, IDRETRY}, Case{IDRETRY, IDRETRY}, Case{IDCANCEL, IDCONTINUE}}) {
        StvClearMessageBoxLog();
        if (c.scripted)
            StvPushMessageBoxAnswer(c.scripted);
        EXPECT_EQ(StvMessageBox(nullptr, 9, 7937), c.answer) << c.scripted;
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_STREQ(LastBox().text, "1.0");
        EXPECT_EQ(LastBox().type & MB_TYPEMASK, UINT(MB_RETRYCANCEL));
    }
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = testLibrary;
}

TEST_F(PlatformServices, WideMessageBoxTakesWideArguments)
{
    const WCHAR name[] = u"Caf\u00e9";
    StvMessageBoxW(nullptr, MB_OK, 4008, name, 12);
    EXPECT_STREQ(LastBox().text, "Wide Caf\xc3\xa9 and 12");
    // For id 0 the wide version expects a pointer to a UnicodeString as its format, where the
    // narrow one takes plain characters. The arguments after it are still plain wide strings.
    icu::UnicodeString format(u"%s!");
    StvMessageBoxW(nullptr, MB_OK, 0, &format, u"ok");
    EXPECT_STREQ(LastBox().text, "ok!");
    icu::UnicodeString empty;
    // An empty format counts as none, and the call returns 0.
    EXPECT_EQ(StvMessageBoxW(nullptr, MB_OK, 0, &empty), 0);
}

TEST_F(PlatformServices, ErrorBoxesAreTitledStavio)
{
    ShowOutOfMemory();
    const StvMessageBoxRecord box = LastBox();
    EXPECT_STREQ(box.text, "Out of global memory");
    EXPECT_STREQ(box.caption, "Stavio");
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONERROR));
}

TEST_F(PlatformServices, RefusedGlobalMemoryIsReported)
{
    // One allocation is made to fail. The count goes back to 0 right after the call, so that
    // nothing later in the test is refused by it.
    StvHeapFailNextAllocations(1);
    EXPECT_EQ(GlobalAllocZeroed(64), nullptr);
    StvHeapFailNextAllocations(0);
    EXPECT_STREQ(LastBox().text, "Out of global memory");
    // A null handle makes this a first allocation. Growing may give a different handle, so the
    // result has to replace the old one.
    HGLOBAL block = GlobalReAllocZeroed(nullptr, 16);
    ASSERT_NE(block, nullptr);
    block = GlobalReAllocZeroed(block, 64);
    // The memory is reached through GlobalLock. The loop covers the 48 bytes added by growing as
    // well as the first 16, for both must read as zero.
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    GlobalUnlock(block);
    // The release helpers return null, so a caller can free a handle and clear its variable in one
    // assignment. A null handle is accepted and does nothing.
    EXPECT_EQ(GlobalFreeSafe(block), nullptr);
    EXPECT_EQ(GlobalFreeSafe(nullptr), nullptr);
    EXPECT_EQ(DeleteObjectSafe(nullptr), nullptr);
    EXPECT_EQ(DeleteDCSafe(nullptr), nullptr);
}

TEST_F(PlatformServices, DoubleToTextDropsTrailingZeros)
{
    struct Case {
        double value;
        int digits;
        const char* expected;
    };
    // The value is rounded to the given digits first and trimmed afterwards: 2.0 becomes "2.00",
    // then "2". 100.25 is exact in binary, and the tie goes to the even digit, giving "100.2".
    // -0.001 rounds to zero and loses its sign too.
    const Case cases[] = {{1.5, 3, "1.5"}, {2.0, 2, "2"},      {0.05, 2, "0.05"}, {-0.5, 1, "-0.5"},
                          {12.0, 0, "12"}, {-0.001, 2, "0"},   {100.25, 1, "100.2"}, {1234.5678, 2, "1234.57"}};
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(DoubleToText(buffer, sizeof buffer, c.value, c.digits), c.expected) << c.value;
    }
    char tiny[3] = "x";
    // "123" needs four bytes with its terminator. The result is an empty string and the overflow
    // flag, not the shortened "12", which would be a wrong number.
    DoubleToText(tiny, sizeof tiny, 123.0, 0);
    EXPECT_STREQ(tiny, "");
    EXPECT_TRUE(IsStringOverflowReported());
}

TEST_F(PlatformServices, TextCharactersOfOneOrTwoBytes)
{
    struct Case {
        uint16_t character;
        int bytes;
        const char* text;
    };
    // The low byte is written first, so 0x8281 becomes 81 82. A high byte of FF is not written,
    // which leaves the single "A" of 0xFF41. A low byte of 0 gives an empty text and a count of 0.
    const Case cases[] = {{0x41, 1, "A"}, {0x8281, 2, "\x81\x82"}, {0xFF41, 1, "A"}, {0x0100, 0, ""}};
    for (const Case& c : cases) {
        // Three bytes hold the longest case, two bytes and a terminator. The question marks reveal
        // a missing terminator.
        char buffer[3] = {'?', '?', '?'};
        EXPECT_EQ(WriteTextChar(c.character, buffer), c.bytes) << std::hex << c.character;
        EXPECT_STREQ(buffer, c.text);
    }
    const char text[] = "\x81\x82Z";
    uint16_t character = 0;
    // The result is the index after the character read, not its size: reading at 2 returns 3. The
    // output for the character may be null.
    EXPECT_EQ(ReadTextChar(text, 0, 0, &character, 0), 1);  // mode 0 never reads two bytes
    EXPECT_EQ(character, 0x81);
    EXPECT_EQ(ReadTextChar(text, 2, 0, nullptr, 1), 3);
}

namespace {

// The count is global because a comparison function of this kind gets the two elements and no
// further argument.
int g_compareCalls = 0;

int CountingCompare(const void* a, const void* b)
{
    ++g_compareCalls;
    // Subtracting is enough for the small numbers used here; values far apart could overflow an
    // int.
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

}  // namespace

TEST_F(PlatformServices, SortIfUnsortedLeavesSortedArraysAlone)
{
    // Equal neighbours, the two 2s, count as sorted. Four elements have three neighbouring pairs,
    // hence three calls and no sort; a single element has none.
    int sorted[] = {1, 2, 2, 5};
    g_compareCalls = 0;
    SortIfUnsorted(sorted, 4, sizeof(int), CountingCompare);
    EXPECT_EQ(g_compareCalls, 3);  // only the neighbour checks
    int unsorted[] = {4, 1, 3};
    SortIfUnsorted(unsorted, 3, sizeof(int), CountingCompare);
    EXPECT_EQ(unsorted[0], 1);
    EXPECT_EQ(unsorted[2], 4);
    int one[] = {9};
    g_compareCalls = 0;
    SortIfUnsorted(one, 1, sizeof(int), CountingCompare);
    EXPECT_EQ(g_compareCalls, 0);
}

TEST_F(PlatformServices, SafeSprintfRefusesTextsThatDoNotFit)
{
    char buffer[8];
    EXPECT_EQ(SafeSprintf(buffer, sizeof buffer, "%d-%d", 12, 34), 5);
    EXPECT_STREQ(buffer, "12-34");
    // A text that does not fit is dropped entirely: the result is -1 and the buffer is empty, not
    // cut to seven characters.
    EXPECT_EQ(SafeSprintf(buffer, sizeof buffer, "%s", "far too long"), -1);
    EXPECT_STREQ(buffer, "");
}

TEST_F(PlatformServices, WindowsPathsSplitAndJoin)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The folder runs up to and including the last slash of either kind, and the extension starts
    // at the last point after it. The point in "a/b.c/d" therefore belongs to the folder, and
    // "x.tar.gz" gives up just ".gz".
    const Case cases[] = {
        {"C:\\Scores\\Bach\\fugue.stv", "C:", "\\Scores\\Bach\\", "fugue", ".stv"},
        {"fugue", "", "", "fugue", ""},
        {"a/b.c/d", "", "a/b.c/", "d", ""},
        {"D:x.tar.gz", "D:", "", "x.tar", ".gz"},
    };
    for (const Case& c : cases) {
        char drive[4], folder[64], name[32], extension[16];
        ASSERT_EQ(SplitPath(c.path, drive, sizeof drive, folder, sizeof folder, name, sizeof name, extension,
                            sizeof extension),
                  0)
            << c.path;
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(extension, c.extension);
    }
    char name[3] = "x";
    // Parts that are not wanted are passed as null with size 0. "long" does not fit in three
    // bytes, so the call reports ERANGE and leaves the name empty.
    EXPECT_EQ(SplitPath("C:\\long.txt", nullptr, 0, nullptr, 0, name, sizeof name, nullptr, 0), ERANGE);
    EXPECT_STREQ(name, "");

    char path[32];
    // The colon, the slash after the folder and the point of the extension are added where they
    // are missing. In the next call "dir/" and ".b" already bring theirs, and nothing is doubled.
    EXPECT_EQ(MakePathBounded(path, sizeof path, "C", "\\Scores", "fugue", "stv"), 0);
    EXPECT_STREQ(path, "C:\\Scores\\fugue.stv");
    EXPECT_EQ(MakePathBounded(path, sizeof path, nullptr, "dir/", "a", ".b"), 0);
    EXPECT_STREQ(path, "dir/a.b");
    EXPECT_EQ(MakePathBounded(path, 5, "C", "\\Scores", "fugue", "stv"), ERANGE);
    EXPECT_STREQ(path, "");
}

TEST_F(PlatformServices, MenuItemsOfTheMainWindowByCommandId)
{
    RegisterProgramWindowClasses();
    HWND main = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "Open");
    AppendMenuA(file, MF_STRING, 101, "Save");
    // For a popup entry Windows takes the submenu's handle in the place of the command id, hence
    // the cast.
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "File");
    SetMenu(main, bar);
    MainWindowHandle = main;

    // A null window stands for the main window. The item lies in the File submenu and is found
    // there by its command id, though the call starts from the menu bar.
    CheckWindowMenuItem(nullptr, 101, true);
    EXPECT_TRUE(IsWindowMenuItemChecked(nullptr, 101));
    EnableWindowMenuItem(nullptr, 101, false);
    EXPECT_FALSE(IsMainMenuItemEnabled(101));
    EXPECT_TRUE(IsMainMenuItemEnabled(100));
    SetMainMenuItemText(101, 4002);
    char text[64] = "";
    GetMenuStringA(bar, 101, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Testprog Help");
    EXPECT_TRUE(IsWindowMenuItemChecked(nullptr, 101));  // a new text keeps the state
    EXPECT_FALSE(IsMainMenuItemEnabled(101));
    EXPECT_EQ(CountMenuItems(file), 2);
    EXPECT_EQ(CountMenuItems(nullptr), 0);
    // Destroying the window also destroys the menu attached to it together with its submenu, so
    // neither is freed separately.
    DestroyWindow(main);
    MainWindowHandle = nullptr;
    // Without a main window nothing happens.
    CheckWindowMenuItem(nullptr, 101, true);
    EXPECT_FALSE(IsWindowMenuItemChecked(nullptr, 101));
}

TEST_F(PlatformServices, SelectionHandleWindowCoversTheMusicView)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    EXPECT_EQ(CreateSelHandleWindow(nullptr), nullptr);  // no music window
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, frame,
                                nullptr, nullptr, nullptr);
    // The selection window takes its parent and its size from this pair, so the pair has to be set
    // before the window is created.
    SetMusicWindowItems(frame, view);
    HWND handle = CreateSelHandleWindow(nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetParent(handle), view);
    RECT rect{};
    GetWindowRect(handle, &rect);
    RECT viewRect{};
    GetWindowRect(view, &viewRect);
    // The rectangles are in screen coordinates, which is why the left edge is compared with that
    // of the view and not with the 10 the view was created at.
    EXPECT_EQ(rect.left, viewRect.left);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_FALSE(IsWindowEnabled(handle));
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_NE(GetWindowLongA(handle, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    // The pair is cleared before the frame goes, so that it does not point to destroyed windows.
    // Destroying the frame removes the view and the selection window with it.
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
}

TEST_F(PlatformServices, Utf8AndCodePageTextMeasureAlike)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE ansi{}, utf8{};
    // The lengths are in bytes: the accented letter takes one byte in the code page and two in
    // UTF-8, so 4 and 5 both mean four characters.
    ASSERT_TRUE(GetTextExtentForEncoding(dc, "Caf\xe9", 4, &ansi, 0, false));
    ASSERT_TRUE(GetTextExtentForEncoding(dc, "Caf\xc3\xa9", 5, &utf8, 0, true));
    // Without this check two measurements of 0 would also count as equal.
    EXPECT_GT(ansi.cx, 0);
    EXPECT_EQ(ansi.cx, utf8.cx);
    EXPECT_EQ(ansi.cy, utf8.cy);
    // The old font is selected again first, because a font should not be deleted while a device
    // context still uses it.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

namespace {

// Points the program's INI file at a file of the test's own.
class DBCSSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number in the name keeps test runs at the same time from writing to each
        // other's file.
        std::snprintf(path, sizeof path, "%s/stv_dbcs_%d.ini", ::testing::TempDir().c_str(), int(getpid()));
        // The old path is saved before the assertion below. TearDown runs even when that assertion
        // fails, and it would otherwise copy back an array that was never filled.
        std::memcpy(saved, ProgramIniPath, sizeof saved);
        // Strictly less leaves room for the terminator copied in the next line.
        ASSERT_LT(std::strlen(path), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, path, std::strlen(path) + 1);
        // Answers kept from an earlier INI file would otherwise hide what the test writes.
        ResetDBCSCaches();
    }
    void TearDown() override
    {
        std::remove(path);
        std::memcpy(ProgramIniPath, saved, sizeof saved);
        ResetDBCSCaches();
    }
    // A null value removes the key from the file, which is how the missing case below comes about.
    void Write(const char* value) { WritePrivateProfileStringA("Settings", "DBCS", value, path); }

    char path[512];
    char saved[sizeof ProgramIniPath];
};

}  // namespace

TEST_F(DBCSSetting, OneIsOnTwoFollowsTheSystemOthersAreOff)
{
    struct Case {
        const char* value;
        int expected;
    };
    // This platform reports no system double-byte support.
    const Case cases[] = {{"1", 1}, {"2", 0}, {"0", 0}, {"7", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        // The caches are not reset between the cases, so GetDBCSSetting has to notice each new
        // value in the file by itself.
        Write(c.value);
        EXPECT_EQ(GetDBCSSetting(), c.expected) << (c.value ? c.value : "missing");
    }
}

TEST_F(DBCSSetting, FontsAreNeverDoubleByteWithoutADocument)
{
    Write("1");
    EXPECT_TRUE(IsDBCSSettingOn());
    Write("0");
    EXPECT_TRUE(IsDBCSSettingOn());  // computed once per run
    const int16_t document = CurrentDocumentNumber;
    // Document number 0 means that none is current. The setting still counts as on at this point,
    // so the false answer comes from the missing document and not from the setting.
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(IsDBCSFont(1));
    CurrentDocumentNumber = document;
}

}  // namespace platform_services_test
