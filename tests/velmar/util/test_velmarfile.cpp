// The engine's file object on real files in a folder of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/settings/folder_paths.h"
#include "temp_folder.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace velmarfile_test {

namespace fs = std::filesystem;

namespace {

// What the installed dialogs and picker were asked.
struct ServiceCalls {
    // Runs over both dialog functions. They rebuild the whole struct on a call and carry this
    // number over, so the other fields describe the latest call.
    int dialogs = 0;
    HWND parent = nullptr;
    int32_t kind = 0;
    int32_t flags = 0;
    // Tells the two dialogs apart: OpenDialog sets it, SaveDialog clears it.
    bool open = false;
    // Counted by PickFolder, which leaves the dialog fields alone; a dialog call sets it back to
    // 0.
    int picks = 0;
    std::string initialFolder;
    std::string title;
};
// The dialog and picker functions have no parameter for test state, so they record here. SetUp
// empties it because it outlives a single test.
ServiceCalls g_calls;
// The lambda given as tempFolder captures nothing and returns this string's own characters, so the
// string has to live outside the fixture. A test can point the engine at another folder by
// assigning to it.
std::string g_tempFolder;
const char* g_pickAnswer = nullptr;  // null: the picker is cancelled

// The services, the overflow flag, the message box log and the resource library outlive one test,
// so the fixture sets them up before a test and puts them back after it.
class VelmarFile : public TempFolderTest {
protected:
    VelmarFile() : TempFolderTest("stv_velmarfile") {}

    void SetUp() override
    {
        // A fatal assertion inside the base SetUp would return from that function only. The
        // wrapper ends this one as well, since the lines below need the folder to exist.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        g_tempFolder = WinFolder();
        g_calls = ServiceCalls();
        g_pickAnswer = nullptr;
        // Dialogs and picker keep their defaults here, so a test that wants them has to install
        // its own set.
        VelmarFileServices services;
        services.tempFolder = [] { return g_tempFolder.c_str(); };
        SetVelmarFileServices(services);
        ASSERT_TRUE(LoadResourceLibrary());  // the overflow warning's text
        // The overflow warning is shown once until this flag is cleared. A flag left over from
        // elsewhere would keep the message box from appearing in the test that counts it.
        ClearStringOverflowReported();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        // A default set takes out the test's lambdas and functions, so later code does not call
        // into this fixture's state. The base comes last, mirroring SetUp.
        SetVelmarFileServices(VelmarFileServices());
        ClearStringOverflowReported();
        FreeResourceLibrary();
        TempFolderTest::TearDown();
    }

    // An object open for reading on a file holding the text.
    void OpenWithText(VELMARFILE& file, const std::string& name, const std::string& text)
    {
        // The text is on disk before the object gets the path, so Open finds it. If the assertion
        // below fails it returns from this helper alone, and the calling test goes on with a file
        // that is not open. The caller also has to close the file, since the object's destructor
        // does not.
        WriteFile(name, text);
        file.SetPath(WinPath(name).c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
    }
};

// ---- Construction ----

TEST_F(VelmarFile, AnEmptyObject)
{
    const VELMARFILE file;
    EXPECT_EQ(file.fileKind, 0);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.version, 0u);
    // The platform and application codes start at -1 rather than 0, unlike the other numbers, so
    // clearing an object to zeros would not give the empty state.
    EXPECT_EQ(file.platformCode, -1);
    EXPECT_EQ(file.applicationCode, -1);
    EXPECT_EQ(file.swapBytes, 0);
    EXPECT_EQ(file.copied, 0);
    EXPECT_STREQ(file.GetPath(), "");
    // Null means never opened or closed again. A failed Open leaves INVALID_HANDLE_VALUE instead.
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_EQ(file.lastSystemError, 0u);
    // The capacity counts the terminating null, so the longest path an object can hold is 259
    // characters.
    EXPECT_EQ(VELMARFILE::GetPathCapacity(), 260);
}

// The constructor and SetPath both shorten a text that is too long instead of refusing it: of 300
// characters the first 259 stay and the last byte is the terminator. A null path is taken as an
// empty one.
TEST_F(VelmarFile, PathsAreCutTo259Characters)
{
    const std::string longPath(300, 'p');
    VELMARFILE file;
    file.SetPath(longPath.c_str());
    EXPECT_EQ(file.GetPathLength(), 259);
    EXPECT_EQ(std::string(file.GetPath()), longPath.substr(0, 259));
    EXPECT_EQ(VELMARFILE(longPath.c_str()).GetPathLength(), 259);
    file.SetPath(nullptr);
    EXPECT_STREQ(file.GetPath(), "");
    file.SetPath("C:\\x.stv");
    file.ClearPath();
    EXPECT_EQ(file.GetPathLength(), 0);
}

// ---- Standard folders and paths ----

TEST_F(VelmarFile, StandardFoldersResetTheObjectAndTakeTheShellsFolder)
{
    struct Case {
        int32_t folder;
        char* text;  // the shell's folder text; null: none
    };
    // Several numbers share one text: 1 and 3 take the extension folder, 11 and 22 the user
    // subfolder. Numbers without a text, among them the unknown 99, must give an empty path, not
    // the old one.
    const Case cases[] = {
        {0, MusicFolderPath},          {1, ExtensionFolderPath},       {3, ExtensionFolderPath},
        {2, LibraryFolderPath},        {5, TempFileFolderPath},        {6, FontAnnotationFolderPath},
        {8, BackupFolderPath},         {9, AutoSaveFolderPath},        {10, DocStylesFolderPath},
        {11, UserSubfolderPath},       {22, UserSubfolderPath},        {13, ProgramSubfolder},
        {14, ResourceSubfolderPath},   {15, DefaultFilesFolderPath},   {17, ConfigFilesFolderPath},
        {19, InternalPluginFolderPath}, {20, UserDataFolderPath},
        {4, nullptr}, {7, nullptr}, {12, nullptr}, {16, nullptr}, {18, nullptr}, {21, nullptr}, {99, nullptr},
    };
    // The folder texts are program-wide buffers, so a case saves its text, overwrites it and
    // restores it at the end. Writing the case number into the path shows which buffer was read:
    // folder 3 must give C:\folders\3 although folder 1 used the same buffer just before.
    for (const Case& c : cases) {
        std::string saved;
        if (c.text) {
            saved = c.text;
            // The pointer no longer knows the size of its array, so the 260 rests on these buffers
            // being at least that large.
            std::snprintf(c.text, 260, "C:\\folders\\%d", c.folder);
        }
        VELMARFILE file("C:\\old.stv");
        // Values that differ from those of an empty object, so that a field the reset skips would
        // show.
        file.fileKind = 5;
        file.status = -3;
        file.platformCode = 2;
        file.swapBytes = 1;
        // The call returns the object itself, not a copy, so calls can be chained on it.
        VELMARFILE& same = file.SetToStandardFolder(c.folder);
        EXPECT_EQ(&same, &file);
        EXPECT_STREQ(file.GetPath(), c.text ? ("C:\\folders\\" + std::to_string(c.folder)).c_str() : "")
            << c.folder;
        EXPECT_EQ(file.fileKind, 0) << c.folder;
        EXPECT_EQ(file.status, 0) << c.folder;
        EXPECT_EQ(file.platformCode, -1) << c.folder;
        EXPECT_EQ(file.swapBytes, 0) << c.folder;
        if (c.text)
            std::strcpy(c.text, saved.c_str());
    }
}

// Numbers -2 and -1 both stand for the folder of the running program. A null module makes the
// system name that program's file; for C:\dir\prog.exe the expected folder is C:\dir, without a
// separator at the end.
TEST_F(VelmarFile, TheProgramsFolderIsTheProgramFileWithoutItsName)
{
    char program[260] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof(program)), 0u);
    const std::string whole = program;
    const std::string folder = whole.substr(0, whole.find_last_of("\\/"));
    for (int32_t number : {-2, -1}) {
        VELMARFILE file;
        file.SetToStandardFolder(number);
        EXPECT_EQ(std::string(file.GetPath()), folder) << number;
    }
}

// The two ways of setting a path differ in what else they touch: AssignPath leaves the other
// fields, while SetPathFrom resets them, so the kind falls back from 3 to 0 and the version from 7
// to 0.
TEST_F(VelmarFile, PathsSetAssignedAndCopiedOut)
{
    VELMARFILE file("C:\\a.stv");
    file.fileKind = 3;
    file.version = 7;
    EXPECT_EQ(file.AssignPath("C:\\b.stv"), 0);
    EXPECT_STREQ(file.GetPath(), "C:\\b.stv");
    EXPECT_EQ(file.fileKind, 3) << "assigning changes only the path";
    file.SetPathFrom(std::string(300, 'q').c_str());
    EXPECT_EQ(file.GetPathLength(), 259);
    EXPECT_EQ(file.fileKind, 0);
    EXPECT_EQ(file.version, 0u);
    char out[260];
    // Filling the buffer first makes a missing terminator visible. CopyPathTo is given no size, so
    // the caller has to supply room for a full path, 260 bytes.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(file.CopyPathTo(out), 0);
    EXPECT_EQ(std::string(out), std::string(259, 'q'));
}

// The comparison is about the text and not the file behind it: letter case is ignored, a longer
// name with the same beginning differs, and two empty paths count as the same.
TEST_F(VelmarFile, SameFileComparesPathsIgnoringCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"C:\\A\\B.stv", "c:\\a\\b.STV", true},
        {"C:\\A\\B.stv", "C:\\A\\B.stv2", false},
        {"C:\\A\\B.stv", "C:/A/B.stv", false},  // one comparison of the texts
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameFile(VELMARFILE(c.a), VELMARFILE(c.b)), c.same) << c.a << " " << c.b;
}

// The fields get values that are neither the defaults nor, for the most part, alike, so a field
// left out or mixed up in copying is noticed. The handle stays behind so that two objects do not
// both hold one open file.
TEST_F(VelmarFile, CopiesTakeEverythingButTheHandle)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "abc");
    file.fileKind = 11;
    file.status = -5;
    file.version = 0x05000005;
    file.platformCode = 2;
    file.applicationCode = 3;
    file.swapBytes = 1;
    file.copied = 1;
    file.lastSystemError = 32;

    VELMARFILE copy(file);
    VELMARFILE assigned;
    assigned = file;
    // The copy constructor and the assignment have to agree, so both results go through the same
    // checks.
    for (const VELMARFILE* other : {&copy, &assigned}) {
        EXPECT_EQ(other->fileKind, 11);
        EXPECT_EQ(other->status, -5);
        EXPECT_EQ(other->version, 0x05000005u);
        EXPECT_EQ(other->platformCode, 2);
        EXPECT_EQ(other->applicationCode, 3);
        EXPECT_EQ(other->swapBytes, 1);
        EXPECT_EQ(other->copied, 1);
        EXPECT_STREQ(other->GetPath(), file.GetPath());
        EXPECT_EQ(other->lastSystemError, 32u);
        EXPECT_EQ(other->handle, nullptr);
    }
    // Assignment empties the target's handle, which for an object assigned to itself would lose an
    // open file. The Close below succeeds only if that case is left alone.
    file = file;  // to itself: the handle stays
    EXPECT_NE(file.handle, nullptr);
    EXPECT_EQ(file.Close(), 0);

    file.Reset();
    EXPECT_STREQ(file.GetPath(), "");
    EXPECT_EQ(file.platformCode, -1);
    EXPECT_EQ(file.fileKind, 0);
}

// Since the destructor does not close, code that opens a file must call Close on every way out or
// keep the handle elsewhere, as this test does.
TEST_F(VelmarFile, DestructionForgetsTheHandleWithoutClosingIt)
{
    HANDLE kept = nullptr;
    {
        VELMARFILE file;
        OpenWithText(file, "a.bin", "abc");
        kept = file.handle;
    }
    char byte = 0;
    DWORD read = 0;
    // The helper opened the file but read nothing, so the system's pointer is still at 0 and the
    // first byte is the one returned.
    EXPECT_TRUE(ReadFile(kept, &byte, 1, &read, nullptr));  // still open
    EXPECT_EQ(byte, 'a');
    EXPECT_TRUE(CloseHandle(kept));
}

// ---- Opening and closing ----

TEST_F(VelmarFile, OpenModes)
{
    WriteFile("old.bin", "old text");
    VELMARFILE file(WinPath("old.bin").c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    char text[16] = {};
    EXPECT_EQ(file.Read(text, 3), 0);
    EXPECT_STREQ(text, "old");
    // The refused write leaves nothing behind in the object, so the Close that follows still
    // succeeds.
    EXPECT_EQ(file.Write("x", 1), kFileErrorWrite);  // read only
    EXPECT_EQ(file.Close(), 0);

    ASSERT_EQ(file.Open(kFileOpenWrite), 0);  // always new: emptied
    EXPECT_EQ(file.WriteString("new"), 0);
    // The seek hands the three written bytes to the system, and the read after it is refused for
    // lack of read access.
    EXPECT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.Read(text, 1), kFileErrorRead);  // write only
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileText("old.bin"), "new");

    ASSERT_EQ(file.Open(kFileOpenReadWrite), 0);
    EXPECT_EQ(file.WriteString("both"), 0);
    // From offset 1 of "both" three bytes are left. Asking for exactly three takes the last byte
    // without running past the end, so the result is 0 and not the end-of-file code.
    EXPECT_EQ(file.Seek(1), 0);
    // The buffer still holds "old" from the first read; the zeros also serve as the terminator for
    // the next one.
    std::memset(text, 0, sizeof(text));
    EXPECT_EQ(file.Read(text, 3), 0);
    EXPECT_STREQ(text, "oth");
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(VelmarFile, AFailedOpenLeavesTheInvalidHandleAndCodeMinus2)
{
    VELMARFILE file(WinPath("missing.bin").c_str());
    EXPECT_EQ(file.Open(kFileOpenRead), kFileErrorOpen);
    EXPECT_EQ(file.status, kFileErrorOpen);
    // After a failed Open the handle is not null, so a test against null does not tell whether a
    // file is open. Return value and status both carry the code.
    EXPECT_EQ(file.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));

    VELMARFILE nowhere(WinPath("no\\folder.bin").c_str());
    EXPECT_EQ(nowhere.Open(kFileOpenWrite), kFileErrorOpen);
    // A missing folder is told apart from a missing file by the system error alone; the engine's
    // code is -2 for both.
    EXPECT_EQ(nowhere.lastSystemError, DWORD(ERROR_PATH_NOT_FOUND));
}

// A mode other than read, write or read-write returns 0, creates no file and leaves the handle
// null, so a result of 0 by itself does not show that a file is open.
TEST_F(VelmarFile, AnotherModeOpensNothing)
{
    VELMARFILE file(WinPath("never.bin").c_str());
    EXPECT_EQ(file.Open(3), 0);
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_EQ(file.status, 0);
    EXPECT_FALSE(fs::exists(PosixPath("never.bin")));
}

// A file open for writing shuts out readers until it is closed, and the refusal arrives as an
// ordinary failed open with the sharing error beside it.
TEST_F(VelmarFile, OpenForWritingDoesNotShare)
{
    VELMARFILE writer(WinPath("w.bin").c_str());
    ASSERT_EQ(writer.Open(kFileOpenWrite), 0);
    VELMARFILE reader(WinPath("w.bin").c_str());
    EXPECT_EQ(reader.Open(kFileOpenRead), kFileErrorOpen);
    EXPECT_EQ(reader.lastSystemError, DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(writer.Close(), 0);
    // The same object can try again after a refusal, although its handle was left invalid.
    EXPECT_EQ(reader.Open(kFileOpenRead), 0);
    VELMARFILE second(WinPath("w.bin").c_str());
    EXPECT_EQ(second.Open(kFileOpenRead), 0);  // readers share with readers
    EXPECT_EQ(second.Close(), 0);
    EXPECT_EQ(reader.Close(), 0);
}

// Close records the system's error only if none is stored yet, so the first cause of trouble
// survives: 1234 stays, while a 0 is replaced by the invalid-handle error. The handle becomes null
// even when closing fails, so the second Close here works on an empty object.
TEST_F(VelmarFile, ClosingARefusedHandleKeepsAnEarlierErrorAndEmptiesTheHandle)
{
    VELMARFILE file;
    file.handle = reinterpret_cast<HANDLE>(0x7770);
    file.lastSystemError = 1234;
    EXPECT_EQ(file.Close(), kFileErrorClose);
    EXPECT_EQ(file.status, kFileErrorClose);
    EXPECT_EQ(file.lastSystemError, 1234u);
    EXPECT_EQ(file.handle, nullptr);

    file.lastSystemError = 0;
    EXPECT_EQ(file.Close(), kFileErrorClose);  // no handle at all
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_INVALID_HANDLE));
}

// ---- Reading and writing ----

TEST_F(VelmarFile, AReadThatMeetsTheEndGivesMinus4AndTheBytesItGot)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "0123456789");
    ASSERT_EQ(file.Seek(6), 0);
    char buffer[10] = {};
    // Starting from -1 shows that the count is written by Read even when it returns a failure
    // code.
    int32_t read = -1;
    // From offset 6 of ten bytes four remain, so a request for ten delivers "6789" and the
    // end-of-file code together. A caller that drops the data on this code would lose those four
    // bytes.
    EXPECT_EQ(file.Read(buffer, 10, &read), kFileErrorEndOfFile);
    EXPECT_EQ(file.status, kFileErrorEndOfFile);
    EXPECT_EQ(read, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");

    // Seeking beyond the end is allowed; it is the read afterwards that reports the end, with a
    // count of 0.
    ASSERT_EQ(file.Seek(15), 0);  // past the end
    EXPECT_EQ(file.Read(buffer, 10, &read), kFileErrorEndOfFile);
    EXPECT_EQ(read, 0);

    // A whole read succeeds and leaves the last failure's status alone.
    ASSERT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.Read(buffer, 10, &read), 0);
    EXPECT_EQ(read, 10);
    // Success does not clear the status, so a caller has to go by the return value; the status
    // here still tells of the read before.
    EXPECT_EQ(file.status, kFileErrorEndOfFile);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, WritesOfBytesTextsAndLineEnds)
{
    VELMARFILE file(WinPath("w.txt").c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    EXPECT_EQ(file.WriteString("ab"), 0);
    // 0x1243 is cut to 0x43, the letter C, which is why a capital stands in the expected text.
    EXPECT_EQ(file.WriteByte(0x1243), 0);  // the low byte
    EXPECT_EQ(file.WriteChar('d'), 0);
    // A line end is two bytes, carriage return and line feed, whatever the platform. With "ab",
    // "C", "d" and two bytes of "xyz" the file comes to eight bytes.
    EXPECT_EQ(file.WriteNewline(), 0);
    EXPECT_EQ(file.Write("xyz", 2), 0);
    EXPECT_EQ(file.WriteString(""), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileText("w.txt"), "abCd\r\nxy");
}

TEST_F(VelmarFile, AFullDiskIsAFailedWrite)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    VELMARFILE file;
    // The handle is put in by hand instead of through Open. Such a handle has no write-behind, so
    // the failure comes from WriteString itself; after Open the same write would return 0 and fail
    // later.
    file.handle = CreateFileA("/dev/full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(file.WriteString("abc"), kFileErrorWrite);
    EXPECT_EQ(file.status, kFileErrorWrite);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_DISK_FULL));
    // Nothing waits to be written, so closing succeeds even after the failed write.
    EXPECT_EQ(file.Close(), 0);
}

// Negative counts and null pointers are turned down with the code of the operation, before the
// uninitialised buffer is used. A count of 0 is valid and succeeds.
TEST_F(VelmarFile, BadArgumentsAreFailuresNotCrashes)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "abc");
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, -1), kFileErrorRead);
    EXPECT_EQ(file.Read(nullptr, 3), kFileErrorRead);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(file.Write(buffer, -2), kFileErrorWrite);
    EXPECT_EQ(file.WriteString(nullptr), kFileErrorWrite);
    EXPECT_EQ(file.Read(buffer, 0), 0);
    EXPECT_EQ(file.Close(), 0);
}

// Every operation on a handle the system does not know.
TEST_F(VelmarFile, ABadHandleGivesEachOperationsCode)
{
    // An empty handle, the one a failed Open leaves, and a number the system never gave out must
    // all behave alike.
    const HANDLE badHandles[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x7770)};
    for (const HANDLE bad : badHandles) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(bad));
        VELMARFILE file;
        file.handle = bad;
        char buffer[4];
        // The 99 shows that Read sets the count to 0 even when it fails outright.
        int32_t value = 99;
        EXPECT_EQ(file.Read(buffer, 4, &value), kFileErrorRead);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(file.lastSystemError, DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(file.Write(buffer, 4), kFileErrorWrite);
        EXPECT_EQ(file.GetPosition(&value), kFileErrorPosition);
        EXPECT_EQ(file.Tell(), -1);
        EXPECT_EQ(file.status, kFileErrorPosition);
        EXPECT_EQ(file.Seek(0), kFileErrorSeek);
        EXPECT_EQ(file.SeekToEnd(), kFileErrorSeek);
        EXPECT_EQ(file.GetSize(&value), kFileErrorSeek);
        // With no position or size to be had the answer is false, so false does not promise that
        // bytes are left to read.
        EXPECT_FALSE(file.IsAtEnd());
        // Cleared because the failures above left a code in it; otherwise the next check could not
        // show that SetEndOfFile leaves the status alone.
        file.status = 0;
        EXPECT_EQ(file.SetEndOfFile(), kFileErrorEndOfFile);
        EXPECT_EQ(file.status, 0);  // not set by SetEndOfFile
        // Truncate notes the position first so that it can go back to it. That first step fails
        // here and sets the status to -7, while the return value is Truncate's own code, -4.
        EXPECT_EQ(file.Truncate(1), kFileErrorEndOfFile);
        EXPECT_EQ(file.status, kFileErrorPosition);  // the position could not be read
    }
}

// ---- Read-ahead and write-behind ----

// Where the system's own file pointer stands, apart from the object's position.
DWORD SystemPointer(const VELMARFILE& file)
{
    // Moving by 0 from the current place changes nothing and returns where the pointer stands.
    return SetFilePointer(file.handle, 0, nullptr, FILE_CURRENT);
}

TEST_F(VelmarFile, ReadingAheadKeepsThePositionInMemoryAndSeeksInsideTheBufferMoveNoBytes)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "0123456789");
    uint8_t byte = 0;
    // One byte is asked for, yet the system's pointer goes to 10 while Tell gives 1. The object
    // therefore has to keep its own position; the system's pointer cannot be used for it while
    // bytes are read ahead.
    ASSERT_EQ(file.ReadByte(&byte), 0);
    EXPECT_EQ(byte, '0');
    EXPECT_EQ(file.Tell(), 1);
    EXPECT_EQ(SystemPointer(file), 10u);  // the whole file was read ahead at once

    ASSERT_EQ(file.PeekByte(&byte), 0);
    EXPECT_EQ(byte, '1');
    EXPECT_EQ(file.Tell(), 1);  // peeking takes nothing
    ASSERT_EQ(file.Seek(7), 0);
    char text[4] = {};
    EXPECT_EQ(file.Read(text, 3), 0);
    EXPECT_STREQ(text, "789");
    ASSERT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.ReadByte(&byte), 0);
    EXPECT_EQ(byte, '0');
    EXPECT_EQ(SystemPointer(file), 10u);  // both seeks stayed inside the buffer

    ASSERT_EQ(file.Seek(10), 0);
    // Peeking at the end fails like a read would, and the position stays at 10.
    EXPECT_EQ(file.PeekByte(&byte), kFileErrorEndOfFile);
    EXPECT_EQ(file.status, kFileErrorEndOfFile);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, AReaderThatMetTheEndGoesBackIntoTheBytesReadWithoutReadingThemAgain)
{
    VELMARFILE file;
    OpenWithText(file, "end.bin", "0123456789");
    char text[8] = {};
    ASSERT_EQ(file.Read(text, 6), 0);
    int32_t read = 0;
    // After six of ten bytes four remain, so this read meets the end. The buffer must stay usable
    // after that.
    EXPECT_EQ(file.Read(text, 6, &read), kFileErrorEndOfFile);
    EXPECT_EQ(read, 4);
    EXPECT_EQ(file.Tell(), 10);
    // Bytes that reached the disk since are not looked at: the buffer still
    // holds the file as it was read.
    WriteFile("end.bin", "abcdefghij");
    // Offsets 2 to 4 give "234" from the buffer; a fresh read of the changed file would give
    // "cde".
    ASSERT_EQ(file.Seek(2), 0);
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(file.Read(text, 3), 0);
    EXPECT_STREQ(text, "234");
    EXPECT_EQ(file.Tell(), 5);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, ASmallFileThatGrowsWhileOpenForReadingIsReadToItsNewEnd)
{
    VELMARFILE file;
    OpenWithText(file, "grow.bin", "start");
    char first[6] = {};
    // Exactly five bytes are asked for, so the reader has used up the whole file without yet being
    // told of the end. The bytes added next must not be hidden by what it learned of the size when
    // it was small.
    ASSERT_EQ(file.Read(first, 5), 0);
    EXPECT_STREQ(first, "start");
    std::string more(70000, '\0');
    // The pattern repeats after 23 bytes, which divides no power of two, so a block put in the
    // wrong place by such a distance would not match.
    for (size_t i = 0; i < more.size(); ++i)
        more[i] = char('a' + i % 23);
    WriteFile("grow.bin", "start" + more);
    std::string back(more.size(), '\0');
    // Three reads of 3, 5000 and 64997 bytes make up the 70000, going from a tiny request to one
    // far larger than the first contents of the file.
    ASSERT_EQ(file.Read(back.data(), 3), 0);
    ASSERT_EQ(file.Read(back.data() + 3, 5000), 0);
    ASSERT_EQ(file.Read(back.data() + 5003, int32_t(more.size()) - 5003), 0);
    EXPECT_EQ(back, more);
    uint8_t byte = 0;
    EXPECT_EQ(file.ReadByte(&byte), kFileErrorEndOfFile);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, FilesOpenedOneAfterAnotherReadAndWriteOnlyTheirOwnBytes)
{
    // Buffers of closed files serve the files opened next: whatever a
    // closed file read or wrote never shows in another's bytes, with several
    // files open at once, a write that grows its buffer, and a short file read
    // after a long one.
    std::string longText(70000, '\0');
    for (size_t i = 0; i < longText.size(); ++i)
        longText[i] = char('A' + i % 26);
    // From the second round on, files are opened after others have been closed, which is when
    // buffers get used again.
    for (int round = 0; round < 3; ++round) {
        VELMARFILE longFile;
        OpenWithText(longFile, "long.bin", longText);
        std::string back(longText.size(), '\0');
        ASSERT_EQ(longFile.Read(back.data(), int32_t(back.size())), 0);
        EXPECT_EQ(back, longText);
        VELMARFILE shortFile;
        OpenWithText(shortFile, "short.bin", "xyz");
        // The long file is closed while the short one is open and not yet read, so giving back its
        // buffer must not disturb the short file's.
        EXPECT_EQ(longFile.Close(), 0);
        char text[8] = {};
        int32_t read = 0;
        // Five bytes are asked of a file of three: bytes of the long file left in a used buffer
        // must not fill the gap.
        EXPECT_EQ(shortFile.Read(text, 5, &read), kFileErrorEndOfFile);
        EXPECT_EQ(read, 3);
        EXPECT_STREQ(text, "xyz");
        EXPECT_EQ(shortFile.Close(), 0);

        VELMARFILE written(WinPath("written.bin").c_str());
        ASSERT_EQ(written.Open(kFileOpenWrite), 0);
        // The digit changes with the round, so bytes left from an earlier round would show in the
        // file.
        const std::string piece(3000, char('0' + round));
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(written.Write(piece.data(), int32_t(piece.size())), 0);
        VELMARFILE small(WinPath("small.bin").c_str());
        ASSERT_EQ(small.Open(kFileOpenWrite), 0);
        // Written while the 12000 bytes of the other file are still in the hands of an open
        // object, so the two must not share a buffer.
        ASSERT_EQ(small.WriteString("q"), 0);
        EXPECT_EQ(written.Close(), 0);
        EXPECT_EQ(small.Close(), 0);
        EXPECT_EQ(FileText("written.bin"), std::string(12000, char('0' + round)));
        EXPECT_EQ(FileText("small.bin"), "q");
    }
}

TEST_F(VelmarFile, WrittenBytesReachTheFileOnSizeQueriesSeeksAndClose)
{
    VELMARFILE file(WinPath("w.bin").c_str());
    ASSERT_EQ(file.Open(kFileOpenReadWrite), 0);
    ASSERT_EQ(file.WriteString("abc"), 0);
    EXPECT_EQ(FileText("w.bin"), "");  // still behind
    int32_t size = 0;
    // The waiting bytes have to be handed over before the size is asked for, or the answer would
    // be 0 instead of 3.
    EXPECT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(FileText("w.bin"), "abc");
    EXPECT_EQ(file.Tell(), 3);

    ASSERT_EQ(file.WriteString("defg"), 0);
    // A seek also hands bytes over first, as they belong at the old position and not at the new
    // one.
    ASSERT_EQ(file.Seek(1), 0);
    EXPECT_EQ(FileText("w.bin"), "abcdefg");
    // Two bytes from offset 1 turn "abcdefg" into "aXYdefg" and leave the position at 3, where the
    // next read finds "def".
    ASSERT_EQ(file.WriteString("XY"), 0);  // over what is there
    char text[4] = {};
    EXPECT_EQ(file.Read(text, 3), 0);  // reading hands the written bytes over first
    EXPECT_STREQ(text, "def");
    // The object stands at 6, though reading ahead may have taken the system's pointer further.
    // The write has to land at 6, replacing the "g", and not after the last byte.
    ASSERT_EQ(file.WriteString("Z"), 0);  // after what was read
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileText("w.bin"), "aXYdefZ");
}

TEST_F(VelmarFile, ReadsAndWritesLargerThanTheBufferKeepEveryByte)
{
    std::string bytes(200000, '\0');
    // The added i / 251 shifts the pattern every 251 bytes, so it does not simply repeat every 256
    // and a misplaced or doubled block is noticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    VELMARFILE file(WinPath("big.bin").c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    // Five bytes are waiting when a write of 150000 arrives; they have to reach the file before
    // it. The remaining 49995 bytes then go in singly, to fill the buffer again and again.
    ASSERT_EQ(file.Write(bytes.data(), 5), 0);
    ASSERT_EQ(file.Write(bytes.data() + 5, 150000), 0);
    for (size_t i = 150005; i < bytes.size(); ++i)
        ASSERT_EQ(file.WriteByte(bytes[i]), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileText("big.bin"), bytes);

    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    std::string back(bytes.size() + 10, '\0');
    int32_t read = 0;
    ASSERT_EQ(file.Read(back.data(), 3), 0);
    // The request is for 200007 bytes, ten more than the 199997 left after the first three. A
    // large read must thus join what was read ahead with what comes from the file and still report
    // the end.
    EXPECT_EQ(file.Read(back.data() + 3, int32_t(back.size()) - 3, &read), kFileErrorEndOfFile);
    EXPECT_EQ(read, int32_t(bytes.size()) - 3);
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, AWriteThatFailsBehindIsReportedByClose)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    VELMARFILE file("/dev/full");
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    EXPECT_EQ(file.WriteString("abc"), 0);  // held behind
    // The code is that of a failed write, -5, not of a failed close. Since a write can return 0
    // and fail only here, a caller that ignores the result of Close can miss lost data.
    EXPECT_EQ(file.Close(), kFileErrorWrite);
    EXPECT_EQ(file.status, kFileErrorWrite);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(VelmarFile, BytesHeldBehindReachTheDiskOnFlushAndTheirFailureIsAFailedWrite)
{
    VELMARFILE file(WinPath("d.bin").c_str());
    ASSERT_EQ(file.Open(kFileOpenReadWrite), 0);
    ASSERT_EQ(file.WriteString("saved"), 0);
    EXPECT_EQ(FileText("d.bin"), "");  // still behind
    // Flushing empties the write-behind without closing and leaves the position after the five
    // bytes.
    EXPECT_EQ(file.FlushToDisk(), 0);
    EXPECT_EQ(FileText("d.bin"), "saved");
    EXPECT_EQ(file.Tell(), 5);
    EXPECT_EQ(file.Close(), 0);

    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    VELMARFILE full("/dev/full");
    ASSERT_EQ(full.Open(kFileOpenWrite), 0);
    EXPECT_EQ(full.WriteString("abc"), 0);
    EXPECT_EQ(full.FlushToDisk(), kFileErrorWrite);
    EXPECT_EQ(full.status, kFileErrorWrite);
    // Whatever call hands bytes written behind to the system, their failure
    // is a failed write, not a failed seek.
    EXPECT_EQ(full.WriteString("def"), 0);
    EXPECT_EQ(full.Seek(0), kFileErrorWrite);
    EXPECT_EQ(full.WriteString("ghi"), 0);
    EXPECT_EQ(full.SeekToEnd(), kFileErrorWrite);
    full.Close();
}

// ---- Position and size ----

TEST_F(VelmarFile, TellOnAClosedObjectIsMinus1WithStatusMinus7)
{
    VELMARFILE file;
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.status, kFileErrorPosition);
}

TEST_F(VelmarFile, SizeLeavesThePositionWhereItWas)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "0123456789");
    // Finding the size must not disturb a reader in the middle of the file, so the position is
    // compared before and after.
    ASSERT_EQ(file.Seek(3), 0);
    int32_t size = 0;
    EXPECT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_FALSE(file.IsAtEnd());
    EXPECT_EQ(file.SeekToEnd(), 0);
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_EQ(file.Tell(), 10);
    ASSERT_EQ(file.Seek(12), 0);
    EXPECT_TRUE(file.IsAtEnd());  // past the end counts
    // The refused seek leaves the position at 12, where the last good one put it.
    EXPECT_EQ(file.Seek(-1), kFileErrorSeek);
    EXPECT_EQ(file.status, kFileErrorSeek);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(file.Tell(), 12);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(VelmarFile, TruncateEndsTheFileAndPutsThePositionBack)
{
    VELMARFILE file(WinPath("t.bin").c_str());
    ASSERT_EQ(file.Open(kFileOpenReadWrite), 0);
    ASSERT_EQ(file.WriteString("0123456789"), 0);
    ASSERT_EQ(file.Seek(8), 0);
    // The position goes back to 8 although the file now ends at 4; it is restored as it was and
    // not pulled in to the new end.
    EXPECT_EQ(file.Truncate(4), 0);
    EXPECT_EQ(file.Tell(), 8);
    int32_t size = 0;
    EXPECT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 4);

    // Cleared so that the check below shows a negative size being refused without a system error.
    // The return code is the same -4 as for a refusal by the system.
    file.lastSystemError = 0;
    EXPECT_EQ(file.Truncate(-1), kFileErrorEndOfFile);
    EXPECT_EQ(file.lastSystemError, 0u);  // no system error for a negative size

    ASSERT_EQ(file.Seek(2), 0);
    // The file ends at the current position: "0123" cut at offset 2 leaves "01".
    EXPECT_EQ(file.SetEndOfFile(), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileText("t.bin"), "01");
}

TEST_F(VelmarFile, SetEndOfFileNeedsWriteAccess)
{
    VELMARFILE file;
    OpenWithText(file, "a.bin", "abc");
    // A refused cut is told by the return value and the system error, not by the status. Its code,
    // -4, is also the one a read gives at the end of the file, so the call made decides what it
    // means.
    EXPECT_EQ(file.SetEndOfFile(), kFileErrorEndOfFile);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.Close(), 0);
}

// ---- Files by path ----

TEST_F(VelmarFile, ExistsAndDelete)
{
    WriteFile("a.bin", "x");
    VELMARFILE file(WinPath("a.bin").c_str());
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.Delete(), 0);
    EXPECT_FALSE(file.Exists());
    // Unlike Move and Copy, a failed Delete also sets the status.
    EXPECT_EQ(file.Delete(), kFileErrorDelete);
    EXPECT_EQ(file.status, kFileErrorDelete);
    EXPECT_EQ(file.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(FileExists(WinFolder().c_str()));  // a folder counts
    EXPECT_TRUE(FileExists((WinFolder() + "\\").c_str()));
    EXPECT_FALSE(FileExists(WinPath("none").c_str()));
}

TEST_F(VelmarFile, MoveOntoAnExistingFileFailsWithTheErrorInBothObjects)
{
    WriteFile("a.bin", "A");
    WriteFile("b.bin", "B");
    VELMARFILE source(WinPath("a.bin").c_str()), destination(WinPath("b.bin").c_str());
    // Two odd values, different for the two objects, show that Move leaves the status of both
    // untouched; the outcome is in the return value and the system error.
    source.status = -100;
    destination.status = -200;
    EXPECT_EQ(VELMARFILE::Move(source, destination), kFileErrorMove);
    EXPECT_EQ(source.lastSystemError, DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(destination.lastSystemError, DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(source.status, -100);  // status is not set
    EXPECT_EQ(destination.status, -200);
    EXPECT_EQ(FileText("b.bin"), "B");

    VELMARFILE fresh(WinPath("c.bin").c_str());
    // The failed attempt left the source in place, so the same object can be moved to a free name.
    EXPECT_EQ(VELMARFILE::Move(source, fresh), 0);
    EXPECT_EQ(FileText("c.bin"), "A");
    EXPECT_FALSE(source.Exists());
}

// Copying replaces an existing destination, where Move refuses one. On failure the system error
// goes to both objects and the status to neither.
TEST_F(VelmarFile, CopyOverwritesAndFailsWithMinus27)
{
    WriteFile("a.bin", "A");
    WriteFile("b.bin", "B");
    VELMARFILE source(WinPath("a.bin").c_str()), destination(WinPath("b.bin").c_str());
    EXPECT_EQ(VELMARFILE::Copy(source, destination), 0);
    EXPECT_EQ(FileText("b.bin"), "A");
    EXPECT_EQ(FileText("a.bin"), "A");

    VELMARFILE missing(WinPath("none.bin").c_str());
    EXPECT_EQ(VELMARFILE::Copy(missing, destination), kFileErrorCopy);
    EXPECT_EQ(missing.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(destination.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(destination.status, 0);
}

TEST_F(VelmarFile, ReplaceRenamesOverTheDestinationAndAFailureKeepsIt)
{
    WriteFile("new.bin", "new");
    WriteFile("old.bin", "old");
    VELMARFILE source(WinPath("new.bin").c_str()), destination(WinPath("old.bin").c_str());
    EXPECT_EQ(VELMARFILE::Replace(source, destination), 0);
    EXPECT_EQ(FileText("old.bin"), "new");
    EXPECT_FALSE(fs::exists(PosixPath("new.bin")));

    // The same path in other letters: nothing happens.
    VELMARFILE upper(WinPath("OLD.BIN").c_str());
    // Paths that differ only in letter case name one file, so replacing it by itself gives 0 and
    // must leave both the file and its contents.
    EXPECT_EQ(VELMARFILE::Replace(destination, upper), 0);
    EXPECT_EQ(FileText("old.bin"), "new");

    VELMARFILE missing(WinPath("none.bin").c_str());
    EXPECT_EQ(VELMARFILE::Replace(missing, destination), kFileErrorReplace);
    EXPECT_EQ(missing.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(destination.lastSystemError, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FileText("old.bin"), "new");
}

// ---- Path parts ----

TEST_F(VelmarFile, FileNameParts)
{
    // A name starts after the last backslash, slash or colon. The folder part keeps its closing
    // separator, but a drive without one, as in "C:name", yields an empty folder.
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", "C:\\a\\"},
        {"C:name", "name", ""},
        {"name", "name", ""},
        {"C:\\a\\", "", "C:\\a\\"},
        {"/tmp/x.stv", "x.stv", "/tmp/"},  // the file layer takes either separator
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        VELMARFILE file(c.path);
        file.fileKind = 29;
        // For a path that ends in a separator the name is empty, and the earlier text shows that
        // the empty name was really written.
        char buffer[64] = "untouched";
        EXPECT_STREQ(file.GetFileName(buffer, sizeof(buffer)), c.name);
        EXPECT_STREQ(FindFileNamePart(c.path), c.name);
        Tutorix::CharString name;
        file.GetFileNameString(name);
        EXPECT_STREQ(name.GetText(), c.name);
        VELMARFILE folder;
        // GetFolder passes the kind on along with the path, hence the 29 in the result.
        file.GetFolder(&folder);
        EXPECT_STREQ(folder.GetPath(), c.folder);
        EXPECT_EQ(folder.fileKind, 29);
    }
}

TEST_F(VelmarFile, CopiesIntoABufferTooSmallLeaveItAndReportOnce)
{
    VELMARFILE file("C:\\music\\score.stv");
    // Nine bytes hold the nine letters but not the terminator. A text that does not fit is not
    // shortened: the buffer keeps its contents and the overflow is reported.
    char buffer[9] = "keep";  // "score.stv" needs 10 bytes
    file.GetFileName(buffer, 9);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(IsStringOverflowReported());
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    file.CopyPath(buffer, 9);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(StvMessageBoxLogCount(), 1);  // once per run

    // The path has 18 characters, so 19 bytes are just enough; likewise 10 for the name of nine.
    char fits[19];
    EXPECT_STREQ(file.CopyPath(fits, sizeof(fits)), "C:\\music\\score.stv");
    EXPECT_STREQ(file.GetFileName(fits, 10), "score.stv");
    EXPECT_EQ(file.CopyPath(nullptr, 10), nullptr);
}

TEST_F(VelmarFile, SetFileNameKeepsTheFolder)
{
    VELMARFILE file("C:\\music\\score.stv");
    file.SetFileName(Tutorix::CharString("part.mus"));
    EXPECT_STREQ(file.GetPath(), "C:\\music\\part.mus");
    EXPECT_FALSE(IsStringOverflowReported());

    // The room is 260 less the folder part.
    const std::string fits(260 - 9 - 1, 'n');
    // The folder part "C:\music\" takes 9 characters, so 250 more fill the path to 259. One
    // further letter no longer fits, and SetFileName then keeps the old path and reports it, where
    // SetPath would cut the text.
    file.SetFileName(Tutorix::CharString(fits.c_str()));
    EXPECT_EQ(file.GetPathLength(), 259);
    file.SetFileName(Tutorix::CharString((fits + "x").c_str()));
    EXPECT_EQ(file.GetPathLength(), 259);  // left as it was
    EXPECT_TRUE(IsStringOverflowReported());
}

TEST_F(VelmarFile, SetPathInFolderOnlyForAnExistingFolder)
{
    VELMARFILE folder(WinFolder().c_str());
    VELMARFILE file("C:\\before.stv");
    file.SetPathInFolder(folder, Tutorix::CharString("in.stv"));
    EXPECT_EQ(std::string(file.GetPath()), WinPath("in.stv"));

    VELMARFILE trailing((WinFolder() + "\\").c_str());
    // The separator is added without looking at how the folder ends, so a folder given with one
    // gets two.
    file.SetPathInFolder(trailing, Tutorix::CharString("in.stv"));
    EXPECT_EQ(std::string(file.GetPath()), WinFolder() + "\\\\in.stv");  // a second backslash

    VELMARFILE missing(WinPath("none").c_str());
    // The folder is looked up on the disk. If it is not there, the object keeps the path it had,
    // with no other sign to the caller.
    file.SetPathInFolder(missing, Tutorix::CharString("x.stv"));
    EXPECT_EQ(std::string(file.GetPath()), WinFolder() + "\\\\in.stv");

    // Here a text that is too long is cut to 259 characters, unlike in SetFileName.
    file.SetPathInFolder(folder, Tutorix::CharString(std::string(400, 'z').c_str()));
    EXPECT_EQ(file.GetPathLength(), 259);
}

// ---- Temporary files ----

TEST_F(VelmarFile, TemporaryFilesAndNames)
{
    VELMARFILE temp;
    EXPECT_EQ(temp.CreateTempFile(), 0);
    const std::string created = temp.GetPath();
    // Searching backwards from position 0 can match at the start only, so this tests that the path
    // begins with the folder and the letters STV.
    EXPECT_EQ(created.rfind(WinFolder() + "\\STV", 0), 0u) << created;
    EXPECT_TRUE(temp.Exists());
    EXPECT_EQ(fs::file_size(PosixPath(FindFileNamePart(created.c_str()))), 0u);

    VELMARFILE name;
    // Gives a new name without making the file, while CreateTempFile leaves an empty file that
    // holds the name.
    EXPECT_EQ(name.MakeTempName(), 0);
    EXPECT_EQ(std::string(name.GetPath()).rfind(WinFolder() + "\\STV", 0), 0u);
    EXPECT_NE(std::string(name.GetPath()), created);
    EXPECT_FALSE(name.Exists());

    // One byte short of a full path: nothing is written, even if the name itself would have
    // fitted.
    char small[259] = "untouched";
    MakeTempFileName(small, sizeof(small));
    EXPECT_STREQ(small, "untouched");
}

// A temporary file made open for writing is named and placed as one made
// closed, holds what is written to it, and reads back as any file.
TEST_F(VelmarFile, ATemporaryFileMadeOpenIsWrittenAtOnce)
{
    VELMARFILE temp;
    // Shows that making the file changes the path and the handle but keeps the kind.
    temp.fileKind = 7;
    ASSERT_EQ(temp.CreateTempFileForWriting(), 0);
    const std::string created = temp.GetPath();
    EXPECT_EQ(created.rfind(WinFolder() + "\\STV", 0), 0u) << created;
    EXPECT_EQ(temp.fileKind, 7);
    EXPECT_TRUE(temp.Exists());
    // The escape ends at the P, which is not a hexadecimal digit, so these are four bytes. The
    // first is above 127, which checks that bytes go through unchanged.
    EXPECT_EQ(temp.Write("\x89PNG", 4), 0);
    EXPECT_EQ(temp.Close(), 0);
    EXPECT_EQ(fs::file_size(PosixPath(FindFileNamePart(created.c_str()))), 4u);
    ASSERT_EQ(temp.Open(kFileOpenRead), 0);
    char back[4] = {};
    EXPECT_EQ(temp.Read(back, 4), 0);
    EXPECT_EQ(std::memcmp(back, "\x89PNG", 4), 0);
    EXPECT_EQ(temp.Close(), 0);
    EXPECT_EQ(temp.Delete(), 0);
}

TEST_F(VelmarFile, ATemporaryFileThatCannotBeMadeIsAnError)
{
    // The temporary folder is gone: no name can be made there.
    g_tempFolder = WinFolder() + "\\missing";
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "made open" : "made closed");
        VELMARFILE temp;
        // The old path must be gone after the failure, so that later calls on the object cannot
        // touch a file it named before.
        temp.SetPath("C:\\before.tmp");
        EXPECT_EQ(open ? temp.CreateTempFileForWriting() : temp.CreateTempFile(), kFileErrorOpen);
        EXPECT_EQ(temp.status, kFileErrorOpen);
        EXPECT_STREQ(temp.GetPath(), "");
        EXPECT_NE(temp.lastSystemError, 0u);
        // The handle stays null here, unlike after a failed Open.
        EXPECT_EQ(temp.handle, nullptr);
    }
    VELMARFILE temp;
    EXPECT_FALSE(temp.ChooseFile(kChooseTempFile));
}

TEST_F(VelmarFile, TemporaryFilesMadeInARowAreAllNewAndDistinct)
{
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        VELMARFILE temp;
        // Made closed and made open, one after the other in the same folder.
        if (i % 2 == 0) {
            // The two ways take turns so that neither can hand out a name the other has just used.
            // The files stay on disk, which keeps their names taken.
            ASSERT_EQ(temp.CreateTempFile(), 0) << i;
        } else {
            ASSERT_EQ(temp.CreateTempFileForWriting(), 0) << i;
            EXPECT_EQ(temp.Close(), 0);
        }
        EXPECT_TRUE(names.insert(temp.GetPath()).second) << temp.GetPath();
    }
    // Checked after the last one is made: no later file may have removed an earlier one.
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(PosixPath(FindFileNamePart(name.c_str()))));
}

TEST_F(VelmarFile, WithoutTheApplicationsFolderTheSystemsIsUsed)
{
    SetVelmarFileServices(VelmarFileServices());
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof(folder), folder), 0u);
    VELMARFILE temp;
    EXPECT_EQ(temp.CreateTempFile(), 0);
    // The system's folder text already ends in a backslash, so STV follows it directly.
    EXPECT_EQ(std::string(temp.GetPath()).rfind(std::string(folder) + "STV", 0), 0u) << temp.GetPath();
    // This file lies outside the test's own folder, so the test deletes it itself.
    EXPECT_EQ(temp.Delete(), 0);
}

// ---- Choosing ----

bool SaveDialog(HWND parent, VELMARFILE* file, int32_t kind, int32_t flags)
{
    // Counted first, because the line below rebuilds the struct from the new number.
    ++g_calls.dialogs;
    g_calls = {g_calls.dialogs, parent, kind, flags, false, 0, {}, {}};
    file->SetPath("C:\\chosen\\saved.pdf");
    return true;
}

bool OpenDialog(HWND parent, VELMARFILE* file, int32_t kind, int32_t flags)
{
    ++g_calls.dialogs;
    g_calls = {g_calls.dialogs, parent, kind, flags, true, 0, {}, {}};
    (void)file;
    return false;  // cancelled
}

TEST_F(VelmarFile, ChooseFileKinds)
{
    VELMARFILE file("C:\\keep.stv");
    // Kinds that ChooseFile does not know return false and leave the path alone.
    for (int32_t kind : {0, 5, -1}) {
        EXPECT_FALSE(file.ChooseFile(kind));
        EXPECT_STREQ(file.GetPath(), "C:\\keep.stv");
    }
    // Without the application's dialogs nothing is chosen.
    EXPECT_FALSE(file.ChooseFile(kChooseSaveKind133));
    EXPECT_STREQ(file.GetPath(), "C:\\keep.stv");

    VelmarFileServices services;
    // Installing services replaces the whole set, so the temporary folder has to be given again;
    // the last choice in this test relies on it.
    services.tempFolder = [] { return g_tempFolder.c_str(); };
    services.saveFileDialog = SaveDialog;
    services.openFileDialog = OpenDialog;
    SetVelmarFileServices(services);

    const HWND savedMain = MainWindowHandle;
    // A made-up window that is only compared, never used. The real handle is put back below
    // because it is shared by the whole program.
    MainWindowHandle = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(file.ChooseFile(kChooseSaveKind133));
    EXPECT_STREQ(file.GetPath(), "C:\\chosen\\saved.pdf");
    EXPECT_EQ(g_calls.kind, 133);
    // Saving passes flags 1 and opening passes 0; the parent is the main window, which the caller
    // does not name.
    EXPECT_EQ(g_calls.flags, 1);
    EXPECT_EQ(g_calls.parent, reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(file.ChooseFile(kChooseSaveKind135));
    EXPECT_EQ(g_calls.kind, 135);
    EXPECT_FALSE(file.ChooseFile(kChooseOpenKind112));
    EXPECT_TRUE(g_calls.open);
    EXPECT_EQ(g_calls.kind, 112);
    EXPECT_EQ(g_calls.flags, 0);
    MainWindowHandle = savedMain;

    // The temporary kind goes to no dialog: it makes the file at once and reports success.
    EXPECT_TRUE(file.ChooseFile(kChooseTempFile));
    EXPECT_EQ(std::string(file.GetPath()).rfind(WinFolder() + "\\STV", 0), 0u);
    EXPECT_TRUE(file.Exists());
}

// ---- The folder picker ----

bool PickFolder(const char* initialFolder, const char* title, HWND /*owner*/, char* chosen)
{
    ++g_calls.picks;
    // A std::string cannot be made from a null pointer, so null is recorded as an empty text.
    g_calls.initialFolder = initialFolder ? initialFolder : "";
    g_calls.title = title ? title : "";
    if (!g_pickAnswer)
        return false;
    // No size is passed in, so the copy relies on BrowseForFolder turning down buffers under 260
    // bytes.
    std::strcpy(chosen, g_pickAnswer);
    return true;
}

TEST_F(VelmarFile, BrowseForFolder)
{
    EXPECT_STREQ(BrowseForFolder("C:\\start", 260, "Pick", nullptr).GetText(), "");  // no picker: empty

    VelmarFileServices services;
    services.pickFolder = PickFolder;
    SetVelmarFileServices(services);
    // At 259 the size check comes before the picker, so its call count stays 0; 260 is the
    // smallest size accepted.
    EXPECT_STREQ(BrowseForFolder("C:\\start", 259, "Pick", nullptr).GetText(), "");
    EXPECT_EQ(g_calls.picks, 0);  // too small a buffer: nothing shown

    EXPECT_STREQ(BrowseForFolder("C:\\start", 260, "Pick", nullptr).GetText(), "");  // cancelled
    EXPECT_EQ(g_calls.picks, 1);
    EXPECT_EQ(g_calls.initialFolder, "C:\\start");
    EXPECT_EQ(g_calls.title, "Pick");

    g_pickAnswer = "C:\\music";
    EXPECT_STREQ(BrowseForFolder("C:\\start", 300, "Pick", nullptr).GetText(), "C:\\music");
}

// ---- Error codes ----

TEST(VelmarFileErrors, EngineCodesOfFileOperations)
{
    // The other tests use the names and would still pass if the numbers moved; this table fixes
    // the numbers themselves. It needs no folder or services, so it runs without the fixture.
    const struct {
        int32_t code;
        int32_t value;
    } codes[] = {
        {kFileErrorOpen, -2},     {kFileErrorRead, -3},   {kFileErrorEndOfFile, -4}, {kFileErrorWrite, -5},
        {kFileErrorClose, -6},    {kFileErrorPosition, -7}, {kFileErrorSeek, -8},    {kFileErrorDelete, -11},
        {kFileErrorMove, -19},    {kFileErrorReplace, -25}, {kFileErrorCopy, -27},
    };
    for (const auto& c : codes)
        EXPECT_EQ(c.code, c.value);
}

}  // namespace

}  // namespace velmarfile_test
