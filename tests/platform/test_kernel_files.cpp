// Files, folders and searches of the platform layer, on real files in a
// folder of the test's own.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kernel_files_test {

namespace fs = std::filesystem;

namespace {

// Exercises the Win32-style file functions on real files in a fresh temporary folder that each
// test gets and loses again. The functions under test receive a drive letter and backslashes,
// while the helpers that prepare and inspect the folder mostly use the POSIX path and the standard
// library. A write made through a handle is thus read back without one, which keeps the check
// independent of the code it judges. Creation dispositions and search patterns run as
// parameterized suites on fixtures derived from this one, one test per table row.
class KernelFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and root_ is taken from it only after the call.
        std::string pattern = (fs::path(testing::TempDir()) / "stv_files_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        // Read-only files would not keep remove_all out, but be tidy anyway.
        std::error_code ignored;
        // fs::permissions follows links, so a link whose target is gone gives an error here. It
        // lands in the ignored code and the loop goes on.
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        // The error_code form reports a failed removal through its argument instead of throwing
        // out of TearDown.
        fs::remove_all(root_, ignored);
    }

    // The path of a name in the test folder, as the program writes it:
    // a drive and backslashes.
    std::string WinPath(const std::string& name) const
    {
        // The absolute POSIX path already starts with a slash, so putting "C:" in front is enough.
        // With root_ "/tmp/s", the name "dir\\f.txt" becomes C:\tmp\s\dir\f.txt; backslashes
        // already in the name stay as they are.
        std::string path = "C:" + (root_ / name).string();
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    std::string WinFolder() const
    {
        // Cuts the last two characters, the separator and the "x", so the folder comes out without
        // a trailing backslash. Callers add one where they need it.
        std::string path = WinPath("x");
        return path.substr(0, path.size() - 2);
    }
    // A backslash is an ordinary character in a POSIX name, so a file in a subfolder is written
    // with a slash here, as in "dir/f.txt".
    std::string PosixPath(const std::string& name) const { return (root_ / name).string(); }

    // A file that cannot be opened reads as empty text, so an empty result alone does not prove
    // that the file exists. Where absence matters, fs::exists is asked.
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Creates the file or replaces what it held. The temporary stream closes at the end of the
    // statement, so the text is written out before the next call opens the file.
    static void SetFileText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // The caller owns the handle and has to close it, since an open file goes on taking part in
    // the sharing checks of later opens.
    HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
    {
        return CreateFileA(WinPath(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
    }

    // In POSIX form; empty until SetUp has made the folder.
    fs::path root_;
};

// ---- Creation dispositions ----

struct DispositionCase {
    DWORD disposition;
    // Whether f.bin, holding "old", is put in place before the open.
    bool exists;
    bool opens;
    // Compared after a successful open as well: CREATE_ALWAYS and OPEN_ALWAYS succeed on an
    // existing file and still report ERROR_ALREADY_EXISTS.
    DWORD lastError;
    const char* contentAfter;  // of the file afterwards; null: the file is not there
};

// Takes the folder helpers from one base and the table row from the other. Each row runs on its
// own fixture object, so no f.bin is carried over from the row before.
class Dispositions : public KernelFiles, public testing::WithParamInterface<DispositionCase> {};

TEST_P(Dispositions, OpenCreateOrFailAsTheDispositionSays)
{
    const DispositionCase& c = GetParam();
    if (c.exists)
        SetFileText(PosixPath("f.bin"), "old");
    // A marker that no row expects. Rows with ERROR_SUCCESS therefore pass only if the open itself
    // resets the code.
    SetLastError(12345);
    const HANDLE file = Open("f.bin", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // Read before CloseHandle, so that the code compared is the one the open left.
    EXPECT_EQ(GetLastError(), c.lastError);
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(file));
    }
    if (c.contentAfter) {
        EXPECT_EQ(FileText(PosixPath("f.bin")), c.contentAfter);
    } else {
        EXPECT_FALSE(fs::exists(PosixPath("f.bin")));
    }
}

// The five named dispositions have the values 1 to 5, so 0 and 6 are the nearest invalid ones. The
// row with 6 also shows that a refused value leaves an existing file's content alone.
INSTANTIATE_TEST_SUITE_P(
    All, Dispositions,
    testing::Values(DispositionCase{CREATE_NEW, false, true, ERROR_SUCCESS, ""},
                    DispositionCase{CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
                    DispositionCase{CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
                    DispositionCase{CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
                    DispositionCase{OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
                    DispositionCase{OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
                    DispositionCase{OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
                    DispositionCase{OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
                    DispositionCase{TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
                    DispositionCase{TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
                    DispositionCase{0, false, false, ERROR_INVALID_PARAMETER, nullptr},
                    DispositionCase{6, true, false, ERROR_INVALID_PARAMETER, "old"}));

// An empty file opened to be written over (a temporary file just made) is
// not emptied again, yet it comes out as an emptied one does: still empty,
// modified now, and reported as existing for CREATE_ALWAYS.
TEST_F(KernelFiles, WritingOverAnEmptyFileMarksItModifiedAsEmptyingDoes)
{
    const struct {
        DWORD disposition;
        DWORD lastError;
    } kCases[] = {{CREATE_ALWAYS, ERROR_ALREADY_EXISTS}, {TRUNCATE_EXISTING, ERROR_SUCCESS}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.disposition);
        const std::string path = PosixPath("empty.bin");
        // In the second round this also empties the file again, which still holds "new" from the
        // first.
        SetFileText(path, "");
        // Long ago, so that any change of the times shows.
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        // utimensat takes the access time first and the modification time second. 1000000000
        // seconds after 1970 falls in 2001, far enough back for a whole-second comparison.
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        SetLastError(12345);
        const HANDLE file = Open("empty.bin", GENERIC_WRITE, 0, c.disposition);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_TRUE(CloseHandle(file));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 0);
        EXPECT_GT(info.st_mtim.tv_sec, old[1].tv_sec);
        EXPECT_GT(info.st_ctim.tv_sec, old[1].tv_sec);
        // Only the modification time: the file was not read.
        EXPECT_EQ(info.st_atim.tv_sec, old[0].tv_sec);
        // Written after the open, it holds just what was written.
        const HANDLE again = Open("empty.bin", GENERIC_WRITE, 0, c.disposition);
        // The file is still empty at this point, so the second open takes the same path as the
        // first and shows that its handle can be written through.
        ASSERT_NE(again, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(again, "new", 3, &written, nullptr));
        EXPECT_TRUE(CloseHandle(again));
        EXPECT_EQ(FileText(path), "new");
    }
}

// The error depends on which part is missing: a missing folder gives ERROR_PATH_NOT_FOUND even
// when the file would be created, while a missing file in an existing folder gives
// ERROR_FILE_NOT_FOUND.
TEST_F(KernelFiles, OpeningInAMissingFolderNamesThePathNotTheFile)
{
    EXPECT_EQ(Open("missing\\f.bin", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open("missing\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// Emptying a file needs write access, so this pair of arguments is refused as invalid, and the
// refusal has to come before the content is touched.
TEST_F(KernelFiles, TruncateExistingWithoutWriteAccessIsRefused)
{
    SetFileText(PosixPath("f.bin"), "keep");
    EXPECT_EQ(Open("f.bin", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(FileText(PosixPath("f.bin")), "keep");
}

TEST_F(KernelFiles, EitherSeparatorAndADriveNameTheSameFile)
{
    const HANDLE file = Open("both.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    ASSERT_TRUE(CloseHandle(file));

    // The file was made through the drive and backslash form and is opened here by its plain POSIX
    // path. Reading "abc" back proves that both name the same file.
    const HANDLE again = CreateFileA(PosixPath("both.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    char text[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(again, text, sizeof(text), &read, nullptr));
    EXPECT_EQ(std::string(text, read), "abc");
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(KernelFiles, PathsOfMaxPathCharactersAreTooLongForTheEightBitForms)
{
    // MAX_PATH is 260 and counts the terminator, so the longest path the 8-bit forms take has 259
    // characters. This name has 260 and must fail for its length before anyone looks for the file.
    std::string name(MAX_PATH, 'x');
    SetLastError(0);
    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_FALSE(DeleteFileA(name.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
    // Folders have a lower limit, which leaves room for an 8.3 file name of 12 characters inside.
    // 260 - 12 = 248 characters are already too many.
    EXPECT_FALSE(CreateDirectoryA(std::string(MAX_PATH - 12, 'd').c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(KernelFiles, WidePathsMayBeLongerThanMaxPath)
{
    fs::path deep = root_;
    // Three names of 100 characters and their separators add 303 characters to root_, which puts
    // the path beyond MAX_PATH whatever the temporary folder is.
    for (int i = 0; i < 3; ++i)
        deep /= std::string(100, char('a' + i));
    fs::create_directories(deep);
    const std::string path = (deep / "w.txt").string();
    ASSERT_GT(path.size(), size_t(MAX_PATH));
    // Each char becomes one 16-bit unit, which is right only while the path is plain ASCII.
    // wchar_t has 32 bits on common POSIX systems, hence the u16string and the cast.
    const std::u16string wide(path.begin(), path.end());
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(KernelFiles, NulNamesTheNullDeviceInAnyFolder)
{
    // Letter case, an extension and a folder in front make no difference to the device name, and
    // C:\somewhere need not exist.
    for (const char* name : {"NUL", "nul.txt", "C:\\somewhere\\Nul"}) {
        SCOPED_TRACE(name);
        const HANDLE device = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(device, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(device, "gone", 4, &written, nullptr));
        EXPECT_EQ(written, 4u);
        EXPECT_TRUE(CloseHandle(device));
    }
    // CREATE_ALWAYS with these relative names would leave files in the working directory if they
    // were taken for ordinary ones.
    EXPECT_FALSE(fs::exists("NUL"));
    EXPECT_FALSE(fs::exists("nul.txt"));
}

TEST_F(KernelFiles, AFolderOpensOnlyWithBackupSemantics)
{
    fs::create_directory(root_ / "dir");
    EXPECT_EQ(Open("dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The flag makes the open succeed, but the handle stands for the folder itself, so reading
    // bytes from it still fails.
    const HANDLE folder = Open("dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    char byte;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(folder, &byte, 1, &read, nullptr));
    EXPECT_TRUE(CloseHandle(folder));
}

TEST_F(KernelFiles, DeleteOnCloseRemovesTheFileWithItsHandle)
{
    const HANDLE file = Open("temp.bin", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The name stays visible while the handle is open. It is CloseHandle that removes it, without
    // any DeleteFileA.
    EXPECT_TRUE(fs::exists(PosixPath("temp.bin")));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(fs::exists(PosixPath("temp.bin")));
}

// ---- Reading, writing, position and size ----

TEST_F(KernelFiles, ReadingAtTheEndGivesNoBytesAndSucceeds)
{
    SetFileText(PosixPath("f.bin"), "0123456789");
    const HANDLE file = Open("f.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    // Starts at 99 so that a count left unwritten would show.
    DWORD read = 99;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "0123");
    ASSERT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 6u);  // a short read: only what is left
    EXPECT_EQ(std::string(buffer, read), "456789");
    // Without an OVERLAPPED, the end of the file is a success with a count of 0. A reading loop
    // must therefore stop on the count and not wait for FALSE.
    EXPECT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFiles, AnOverlappedReadNamesItsPositionAndFailsAtTheEnd)
{
    SetFileText(PosixPath("f.bin"), "0123456789");
    const HANDLE file = Open("f.bin", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    // Offset 7 in a file of ten bytes leaves three to read, although eight are asked for. The
    // handle's own position, still 0, plays no part.
    at.Offset = 7;
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 8, &read, &at));
    EXPECT_EQ(std::string(buffer, read), "789");
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u);  // moved past the bytes
    // The same end of file that a plain read reports as success is a failure with ERROR_HANDLE_EOF
    // once an OVERLAPPED names the position.
    at.Offset = 10;
    EXPECT_FALSE(ReadFile(file, buffer, 8, &read, &at));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HANDLE_EOF));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFiles, AHandleReadsAndWritesOnlyWithItsAccess)
{
    SetFileText(PosixPath("f.bin"), "data");
    char byte = 'x';
    DWORD count = 0;
    // Both opens share reading and writing, since the two handles are held at the same time and
    // either one would otherwise shut the other out.
    const HANDLE reader = Open("f.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(reader, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Flushing counts as a write operation: the read-only handle is refused, and the write handle
    // below is not.
    EXPECT_FALSE(FlushFileBuffers(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    const HANDLE writer = Open("f.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(FlushFileBuffers(writer));
    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_TRUE(CloseHandle(writer));
    EXPECT_EQ(FileText(PosixPath("f.bin")), "data");
}

TEST_F(KernelFiles, AppendAccessAlwaysWritesAtTheEnd)
{
    SetFileText(PosixPath("log.txt"), "one ");
    const HANDLE file = Open("log.txt", FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The seek to the start is there to tempt the write. With append access alone the position is
    // ignored, so "two" lands behind "one " and does not replace it.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "two", 3, &written, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(FileText(PosixPath("log.txt")), "one two");
}

TEST_F(KernelFiles, FilePointerSizeAndEndOfFile)
{
    const HANDLE file = Open("f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);

    // Traced on ten bytes: 10 - 4 = 6, then 6 + 2 = 8, and 8 - 9 = -1 is refused as a negative
    // position.
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_CURRENT), 8u);
    EXPECT_EQ(SetFilePointer(file, -9, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 8u);  // a failed seek does not move
    // 7 is none of the three origins, which are 0, 1 and 2.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // A 64-bit distance through the high word, and a position past the end.
    LONG high = 1;
    // The high word goes in and comes out: 1 * 4294967296 + 5 is the new position. The return
    // value is only its low half, 5, and high receives the upper half.
    EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    LARGE_INTEGER distance, position;
    distance.QuadPart = 20;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, 20);
    // Starts at 7 to show that the call writes the upper half even when it is 0.
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 10u);  // seeking alone does not grow the file
    EXPECT_EQ(sizeHigh, 0u);

    // SetEndOfFile has no size argument and takes the current position, so each call depends on
    // the seek before it: 20 grows the ten bytes to twenty, and 4 cuts them down to "0123".
    EXPECT_TRUE(SetEndOfFile(file));  // grows to the position
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 20);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(SetEndOfFile(file));  // and shrinks
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(FileText(PosixPath("f.bin")), "0123");
}

TEST_F(KernelFiles, AFullDiskFailsTheWrite)
{
    // On Linux this device fails every write for lack of space, which tests a full disk without
    // filling one. Systems without it skip the test.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    // The failed write has to set the count to 0, so it starts at 99.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(full, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(full));
}

// ---- Handles ----

TEST_F(KernelFiles, BadHandlesFailWithInvalidHandle)
{
    const HANDLE closed = Open("f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    SetFileText(PosixPath("g.bin"), "x");
    // Opens a search that stays alive through the loop: a valid handle, but of a kind the file
    // functions must not accept.
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(WinPath("*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);

    // Five ways to be wrong: null, the failure value, a number not obtained from any open, a
    // handle already closed, and a live handle of another kind.
    const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x7777), closed, search};
    for (const HANDLE handle : bad) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(handle));
        char buffer[4];
        // Set anew in each round, so the 0 expected after ReadFile must come from the failing
        // call.
        DWORD count = 5;
        LONG high = 0;
        LARGE_INTEGER value{};
        EXPECT_FALSE(ReadFile(handle, buffer, 4, &count, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(count, 0u);
        EXPECT_FALSE(WriteFile(handle, buffer, 4, &count, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(SetFilePointer(handle, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(SetFilePointerEx(handle, value, nullptr, FILE_BEGIN));
        EXPECT_FALSE(SetEndOfFile(handle));
        EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(GetFileSizeEx(handle, &value));
        EXPECT_FALSE(FlushFileBuffers(handle));
        // For the search handle this must fail without ending the search, because FindClose below
        // still expects to find it open.
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // A search ends with FindClose only, and a file handle is no search.
    EXPECT_TRUE(FindClose(search));
    // The first FindClose used the handle up, so the second one meets a dead handle.
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    const HANDLE file = Open("g.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(file));
    EXPECT_FALSE(FindNextFileA(file, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFiles, HandlesAreNotGivenOutTwice)
{
    // Opens and closes the same file five times. Each value has to be new although the one before
    // is already closed, so a stale handle cannot reach a file opened later.
    std::set<HANDLE> seen;
    for (int i = 0; i < 5; ++i) {
        const HANDLE file = Open("f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(seen.insert(file).second);
        // Win32 handles are multiples of four and have no more than 32 significant bits, so a
        // program may pass one through a 32-bit value.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(file) % 4, 0u);
        EXPECT_LE(reinterpret_cast<uintptr_t>(file), uintptr_t(0xFFFFFFFF));
        ASSERT_TRUE(CloseHandle(file));
    }
}

// ---- Sharing ----

TEST_F(KernelFiles, SharingModesDecideWhichOpensMayJoin)
{
    SetFileText(PosixPath("f.bin"), "shared");
    const HANDLE first = Open("f.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);

    const HANDLE reader = Open("f.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    // The newcomer shares enough here, but it wants to write, and the two open handles share
    // reading only.
    EXPECT_EQ(Open("f.bin", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // The newcomer must share what the others hold, too.
    EXPECT_EQ(Open("f.bin", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // A refused CREATE_ALWAYS leaves the file as it was.
    EXPECT_EQ(Open("f.bin", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileText(PosixPath("f.bin")), "shared");
    // Deleting and renaming ask for delete access, which nobody shares here.
    EXPECT_FALSE(DeleteFileA(WinPath("f.bin").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileA(WinPath("f.bin").c_str(), WinPath("g.bin").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(reader));
    // Asks for the file alone, with share mode 0. It succeeds only if closing both handles took
    // their claims away.
    const HANDLE writer = Open("f.bin", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(writer));
    EXPECT_TRUE(DeleteFileA(WinPath("f.bin").c_str()));
}

TEST_F(KernelFiles, AFileSharedForDeleteMayBeDeletedWhileOpen)
{
    SetFileText(PosixPath("f.bin"), "x");
    // FILE_SHARE_DELETE is what lets DeleteFileA through. The name disappears at once, while the
    // handle stays valid and closes normally.
    const HANDLE file = Open("f.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileA(WinPath("f.bin").c_str()));
    EXPECT_FALSE(fs::exists(PosixPath("f.bin")));
    EXPECT_TRUE(CloseHandle(file));
}

// ---- Delete, copy, move ----

TEST_F(KernelFiles, DeleteFileErrors)
{
    fs::create_directory(root_ / "dir");
    SetFileText(PosixPath("ro.txt"), "x");
    // POSIX unlink looks at the permissions of the folder and not of the file, so the refusal of a
    // read-only file has to be made by the layer itself.
    ASSERT_TRUE(SetFileAttributesA(WinPath("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // An empty path counts as a missing path and not as a missing file, while a null pointer,
    // tested after the loop, is an invalid parameter.
    const struct {
        std::string path;
        DWORD error;
    } cases[] = {
        {WinPath("none.txt"), ERROR_FILE_NOT_FOUND},
        {WinPath("nofolder\\none.txt"), ERROR_PATH_NOT_FOUND},
        {WinPath("dir"), ERROR_ACCESS_DENIED},
        {WinPath("ro.txt"), ERROR_ACCESS_DENIED},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(DeleteFileA(c.path.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(fs::exists(PosixPath("ro.txt")));
}

// POSIX rename replaces an existing target silently, so the refusal cannot be left to it. Both
// contents are checked to show that nothing moved.
TEST_F(KernelFiles, MoveFileRefusesAnExistingTargetAndKeepsBothFiles)
{
    SetFileText(PosixPath("a.txt"), "A");
    SetFileText(PosixPath("b.txt"), "B");
    EXPECT_FALSE(MoveFileA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(FileText(PosixPath("a.txt")), "A");
    EXPECT_EQ(FileText(PosixPath("b.txt")), "B");

    EXPECT_TRUE(MoveFileA(WinPath("a.txt").c_str(), WinPath("c.txt").c_str()));
    EXPECT_FALSE(fs::exists(PosixPath("a.txt")));
    EXPECT_EQ(FileText(PosixPath("c.txt")), "A");

    // a.txt took the name c.txt above, so the source is what is missing now.
    EXPECT_FALSE(MoveFileA(WinPath("a.txt").c_str(), WinPath("d.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileA(WinPath("c.txt").c_str(), WinPath("nofolder\\d.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    fs::create_directory(root_ / "dir");
    EXPECT_TRUE(MoveFileA(WinPath("dir").c_str(), WinPath("dir2").c_str()));  // folders move too
    EXPECT_TRUE(fs::is_directory(root_ / "dir2"));
}

TEST_F(KernelFiles, MoveFileExReplacesAnExistingFileInOneRename)
{
    SetFileText(PosixPath("new.txt"), "new");
    SetFileText(PosixPath("doc.txt"), "old");
    // A handle on the old file, as a reader of the document would hold.
    const HANDLE reader = Open("doc.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    struct stat before;
    // Keeps the inode of new.txt. Finding the same number under doc.txt later proves a rename,
    // since a copy into the old file would keep the old number.
    ASSERT_EQ(stat(PosixPath("new.txt").c_str(), &before), 0);

    EXPECT_TRUE(MoveFileExA(WinPath("new.txt").c_str(), WinPath("doc.txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(fs::exists(PosixPath("new.txt")));
    EXPECT_EQ(FileText(PosixPath("doc.txt")), "new");
    struct stat after;
    ASSERT_EQ(stat(PosixPath("doc.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the new file itself takes the name, not a copy of it";
    char old[4] = {};
    DWORD read = 0;
    // The open handle belongs to the replaced file and not to the name, so it still reads "old".
    // The fourth byte of the zeroed array ends the string.
    EXPECT_TRUE(ReadFile(reader, old, 3, &read, nullptr));
    EXPECT_STREQ(old, "old");
    EXPECT_TRUE(CloseHandle(reader));

    // Without the replace flag it is MoveFileA; a missing target is no matter.
    SetFileText(PosixPath("a.txt"), "A");
    EXPECT_FALSE(MoveFileExA(WinPath("a.txt").c_str(), WinPath("doc.txt").c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(FileText(PosixPath("b.txt")), "A");
}

TEST_F(KernelFiles, MoveFileExThatCannotReplaceKeepsBothFiles)
{
    SetFileText(PosixPath("new.txt"), "new");
    SetFileText(PosixPath("readonly.txt"), "old");
    // Clears every permission first and then adds reading for the owner, so the result does not
    // depend on the umask.
    fs::permissions(PosixPath("readonly.txt"), fs::perms::all, fs::perm_options::remove);
    fs::permissions(PosixPath("readonly.txt"), fs::perms::owner_read, fs::perm_options::add);
    SetFileText(PosixPath("locked.txt"), "old");
    // Shares reading but not deletion, which is what makes the replacement of this file fail.
    const HANDLE locked = Open("locked.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    fs::create_directory(root_ / "folder");

    struct Case {
        const char* what;
        const char* source;
        const char* target;
        DWORD flags;
        DWORD lastError;
    };
    const DWORD replace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    // Each row has its own error code or obstacle. The missing source is paired with the read-only
    // target on purpose: ERROR_FILE_NOT_FOUND shows that the source's error wins over the
    // target's.
    const Case cases[] = {
        {"a folder", "new.txt", "folder", replace, ERROR_ACCESS_DENIED},
        {"a read-only file", "new.txt", "readonly.txt", replace, ERROR_ACCESS_DENIED},
        {"a file open without delete sharing", "new.txt", "locked.txt", replace, ERROR_SHARING_VIOLATION},
        {"a missing source", "none.txt", "readonly.txt", replace, ERROR_FILE_NOT_FOUND},
        {"a missing target folder", "new.txt", "nofolder\\doc.txt", replace, ERROR_PATH_NOT_FOUND},
        {"an unknown flag", "new.txt", "other.txt", MOVEFILE_REPLACE_EXISTING | 0x100, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(MoveFileExA(WinPath(c.source).c_str(), WinPath(c.target).c_str(), c.flags)) << c.what;
        EXPECT_EQ(GetLastError(), c.lastError) << c.what;
        // Checked in every round, because the next rows use new.txt as their source again.
        EXPECT_EQ(FileText(PosixPath("new.txt")), "new") << c.what;
    }
    EXPECT_TRUE(fs::is_directory(root_ / "folder"));
    EXPECT_EQ(FileText(PosixPath("readonly.txt")), "old");
    EXPECT_EQ(FileText(PosixPath("locked.txt")), "old");
    EXPECT_FALSE(fs::exists(PosixPath("other.txt")));
    EXPECT_TRUE(CloseHandle(locked));
}

TEST_F(KernelFiles, CopyFileOverwritesUnlessAskedNotTo)
{
    SetFileText(PosixPath("a.txt"), "new");
    SetFileText(PosixPath("b.txt"), "old");
    // The last argument forbids overwriting: TRUE fails on an existing target, FALSE replaces it.
    EXPECT_FALSE(CopyFileA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(FileText(PosixPath("b.txt")), "old");
    EXPECT_TRUE(CopyFileA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str(), FALSE));
    EXPECT_EQ(FileText(PosixPath("b.txt")), "new");
    EXPECT_TRUE(CopyFileA(WinPath("a.txt").c_str(), WinPath("c.txt").c_str(), TRUE));
    EXPECT_EQ(FileText(PosixPath("c.txt")), "new");

    EXPECT_FALSE(CopyFileA(WinPath("none.txt").c_str(), WinPath("d.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A copy without a source must not leave an empty target behind, so the source has to be
    // opened first.
    EXPECT_FALSE(fs::exists(PosixPath("d.txt")));
    // A copy onto itself must not empty the file first.
    EXPECT_FALSE(CopyFileA(WinPath("a.txt").c_str(), PosixPath("a.txt").c_str(), FALSE));
    EXPECT_EQ(FileText(PosixPath("a.txt")), "new");
}

TEST_F(KernelFiles, CopyFileKeepsTheReadOnlyAttributeAndRefusesAReadOnlyTarget)
{
    SetFileText(PosixPath("a.txt"), "text");
    ASSERT_TRUE(SetFileAttributesA(WinPath("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CopyFileA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str(), FALSE));
    EXPECT_EQ(GetFileAttributesA(WinPath("b.txt").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    // The first copy made b.txt read-only along with its text, so the same call fails the second
    // time even though overwriting is allowed.
    EXPECT_FALSE(CopyFileA(WinPath("a.txt").c_str(), WinPath("b.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// ---- Attributes and folders ----

TEST_F(KernelFiles, ReadOnlyIsTheWritePermission)
{
    SetFileText(PosixPath("f.txt"), "x");
    EXPECT_EQ(GetFileAttributesA(WinPath("f.txt").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    // The archive bit is accepted but not kept: only the read-only bit comes back, because the
    // write permission is where the state is stored.
    ASSERT_TRUE(SetFileAttributesA(WinPath("f.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesA(WinPath("f.txt").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    // Read-only means that no write bit is left for owner, group or others, not just that the
    // owner's is gone.
    EXPECT_EQ(fs::status(PosixPath("f.txt")).permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    // Whoever runs the program, a read-only file does not open for writing.
    EXPECT_EQ(Open("f.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    const HANDLE reader = Open("f.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(reader));

    // FILE_ATTRIBUTE_NORMAL gives the write permission back, and the open for writing, refused
    // above, now succeeds.
    ASSERT_TRUE(SetFileAttributesA(WinPath("f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(WinPath("f.txt").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    const HANDLE writer = Open("f.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(writer));
}

TEST_F(KernelFiles, AttributesOfFoldersHiddenNamesAndMissingPaths)
{
    fs::create_directory(root_ / "dir");
    // The leading dot alone makes a file hidden. The attribute comes from the name and is not
    // stored anywhere.
    SetFileText(PosixPath(".hidden"), "");
    EXPECT_EQ(GetFileAttributesA(WinPath("dir").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // A trailing backslash after a folder's name is accepted and changes nothing.
    EXPECT_EQ(GetFileAttributesA((WinPath("dir") + "\\").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(WinPath(".hidden").c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesA(WinPath("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // With the folder itself missing, the error names the path and no longer the file.
    EXPECT_EQ(GetFileAttributesA(WinPath("none\\x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(SetFileAttributesA(WinPath("none").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(KernelFiles, CreatingAndRemovingFolders)
{
    EXPECT_TRUE(CreateDirectoryA(WinPath("dir").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(WinPath("dir").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA(WinPath("none\\dir").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    SetFileText(PosixPath("dir/f.txt"), "x");
    EXPECT_FALSE(RemoveDirectoryA(WinPath("dir").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    // The target exists but is a file, which gets an error of its own, apart from "not empty" and
    // "not found".
    EXPECT_FALSE(RemoveDirectoryA(WinPath("dir\\f.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    // The folder has to be empty before it can go, so its file is deleted first.
    ASSERT_TRUE(DeleteFileA(WinPath("dir\\f.txt").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(WinPath("dir").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(WinPath("dir").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// ---- Temporary names ----

TEST_F(KernelFiles, TempFileNamesAreNewFilesWithTheCallersPrefix)
{
    char first[MAX_PATH], second[MAX_PATH];
    // Number 0 lets the function choose one: it creates an empty file and returns the number used
    // in its name. Of the prefix "STVX" only the first three characters count.
    const UINT a = GetTempFileNameA(WinFolder().c_str(), "STVX", 0, first);
    const UINT b = GetTempFileNameA(WinFolder().c_str(), "STVX", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::string(first), std::string(second));
    char expected[32];
    // Rebuilds the name from the returned number in upper-case hex without leading zeros: 0x1A
    // would give \STV1A.TMP.
    std::snprintf(expected, sizeof(expected), "\\STV%X.TMP", a);
    EXPECT_EQ(std::string(first), WinFolder() + expected);  // three prefix characters, the folder's separator
    // The + 1 skips the backslash, leaving the bare name for the POSIX path.
    EXPECT_TRUE(fs::exists(PosixPath(std::string(expected + 1))));
    EXPECT_EQ(fs::file_size(PosixPath(std::string(expected + 1))), 0u);

    // Slashes stay slashes.
    char slashed[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(root_.c_str(), "ab", 0, slashed), 0u);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // name begins with the folder, a slash and "ab". The shorter prefix is not padded.
    EXPECT_EQ(std::string(slashed).rfind(root_.string() + "/ab", 0), 0u);
}

TEST_F(KernelFiles, AGivenTempNumberOnlyMakesTheName)
{
    char name[MAX_PATH];
    // A number other than 0 is returned whole, but only its low 16 bits enter the name: 0x1001A &
    // 0xFFFF = 0x1A. No file is created, and the folder's trailing backslash is not doubled.
    EXPECT_EQ(GetTempFileNameA((WinFolder() + "\\").c_str(), "STV", 0x1001A, name), 0x1001Au);
    EXPECT_EQ(std::string(name), WinFolder() + "\\STV1A.TMP");  // the low 16 bits
    EXPECT_FALSE(fs::exists(PosixPath("STV1A.TMP")));

    EXPECT_EQ(GetTempFileNameA(WinPath("none").c_str(), "STV", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_EQ(GetTempFileNameA(nullptr, "STV", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// ---- Searches ----

struct FindCase {
    // Relative to the test folder; wildcards are allowed in the last part.
    const char* pattern;
    std::vector<std::string> names;  // empty: no match
};

class FindPatterns : public KernelFiles, public testing::WithParamInterface<FindCase> {};

TEST_P(FindPatterns, MatchInNameOrder)
{
    // Mixed letter case, a name without a dot and one with two dots, so that the patterns can tell
    // case-blind matching and the treatment of extensions apart.
    for (const char* name : {"a.txt", "B.TXT", "c.doc", "readme", "ab.txt.bak"})
        SetFileText(PosixPath(name), "1234");
    fs::create_directory(root_ / "sub");

    const FindCase& c = GetParam();
    WIN32_FIND_DATAA data;
    std::vector<std::string> found;
    const HANDLE search = FindFirstFileA(WinPath(c.pattern).c_str(), &data);
    if (c.names.empty()) {
        // Having no match is a failure of the first call, so there is no search handle to close on
        // this path.
        EXPECT_EQ(search, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
        return;
    }
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already delivered the first entry, so it is stored before FindNextFileA
    // is asked for more.
    do {
        found.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    // Read before FindClose, so that the code is the one that ended the loop.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(found, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    All, FindPatterns,
    testing::Values(FindCase{"*.txt", {"a.txt", "B.TXT"}}, FindCase{"?.doc", {"c.doc"}},
                    FindCase{"*", {".", "..", "a.txt", "ab.txt.bak", "B.TXT", "c.doc", "readme", "sub"}},
                    FindCase{"*.*", {".", "..", "a.txt", "ab.txt.bak", "B.TXT", "c.doc", "readme", "sub"}},
                    FindCase{"READ*", {"readme"}}, FindCase{"a*.t?t", {"a.txt"}}, FindCase{"sub", {"sub"}},
                    FindCase{"x*", {}}, FindCase{"??", {".."}}));

TEST_F(KernelFiles, NamesBeyondAsciiAreMatchedInTheirEightBitForm)
{
    // On the disk in UTF-8; handed out and matched in the 8-bit code page,
    // a character it lacks as '?'.
    for (const char* name : {"caf\xC3\xA9.txt", "\xD0\xB6.txt", "cafe.txt"})
        SetFileText(PosixPath(name), "1234");
    // The two UTF-8 bytes C3 A9 become the single byte E9, so one "?" in a pattern covers that
    // letter. The Cyrillic letter has no 8-bit form and is listed as "?". The order follows the
    // 8-bit values: "?" before "c", and "e" before E9.
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"caf\xE9*", {"caf\xE9.txt"}},
        {"CAF?.TXT", {"cafe.txt", "caf\xE9.txt"}},
        {"?.txt", {"?.txt"}},
        {"*.txt", {"?.txt", "cafe.txt", "caf\xE9.txt"}},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAA data;
        std::vector<std::string> found;
        const HANDLE search = FindFirstFileA(WinPath(c.pattern).c_str(), &data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.pattern;
        do {
            found.push_back(data.cFileName);
        } while (FindNextFileA(search, &data));
        EXPECT_TRUE(FindClose(search));
        EXPECT_EQ(found, c.names) << c.pattern;
    }
}

TEST_F(KernelFiles, FindDataDescribesTheEntry)
{
    SetFileText(PosixPath("f.bin"), std::string(300, 'x'));
    fs::create_directory(root_ / "dir");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(WinPath("f.bin").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 300u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
    // A write time after 2020 in 100-nanosecond units since 1601.
    const uint64_t written = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The start of 2020 is 1577836800 s after 1970. Adding the 11644473600 s from 1601 to 1970
    // gives 13222310400 s, times 10000000 ticks.
    EXPECT_GT(written, 132223104000000000ull);
    EXPECT_TRUE(FindClose(search));

    // The variable is free for a new search because the earlier one was closed. "d*" can match
    // only the folder here.
    search = FindFirstFileA(WinPath("d*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(FindClose(search));

    // A pattern in a missing folder differs from a pattern without a match: it reports the path
    // and not the file.
    EXPECT_EQ(FindFirstFileA(WinPath("none\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA(WinPath("f.bin").c_str(), nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A link is found as what it points at, marked as a link; a link whose
// target is gone is found as the link itself.
TEST_F(KernelFiles, FindDataOfLinksDescribesWhatTheyPointAt)
{
    SetFileText(PosixPath("target.bin"), std::string(300, 'x'));
    // The size of 300 below comes from the target, while the attributes hold the link mark alone,
    // without FILE_ATTRIBUTE_NORMAL.
    fs::create_symlink(root_ / "target.bin", root_ / "link to file");
    fs::create_symlink(root_ / "gone.bin", root_ / "link to nothing");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(WinPath("link to file").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 300u);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_TRUE(FindClose(search));

    search = FindFirstFileA(WinPath("link to nothing").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The size of a symbolic link is the length of the path stored in it, here the full path of
    // gone.bin.
    EXPECT_EQ(data.nFileSizeLow, (root_ / "gone.bin").string().size()) << "the link's own size";
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_TRUE(FindClose(search));

    // All three in one search, in name order.
    search = FindFirstFileA(WinPath("*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::string names;
    do {
        names += std::string(data.cFileName) + ";";
    } while (FindNextFileA(search, &data));
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(names, ".;..;link to file;link to nothing;target.bin;");
}

// ---- Full paths ----

TEST_F(KernelFiles, FullPathsTakeTheProgramsForm)
{
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after the loop. The loop uses only EXPECT checks, which do not return early and skip that
    // step.
    const std::string current = fs::current_path().string();
    fs::current_path(root_);
    char buffer[MAX_PATH];
    LPSTR name = nullptr;
    // Dots are resolved in the text alone, so C:\x\y need not exist. Doubled slashes shrink to
    // one, ".." at the root stays at the root, and a path that ends in a separator has no file
    // part.
    const struct {
        const char* input;
        std::string full;
        const char* filePart;  // null: none
    } cases[] = {
        {"a.txt", WinPath("a.txt"), "a.txt"},
        {"sub\\..\\b.txt", WinPath("b.txt"), "b.txt"},
        {"./c/./d.txt", WinPath("c\\d.txt"), "d.txt"},
        {"C:\\x\\y\\..\\z.stv", "C:\\x\\z.stv", "z.stv"},
        {"/x//y/", "C:\\x\\y\\", nullptr},
        {"\\..\\..", "C:\\", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const DWORD length = GetFullPathNameA(c.input, sizeof(buffer), buffer, &name);
        // On success the result is the length without the terminator.
        EXPECT_EQ(length, DWORD(c.full.size()));
        EXPECT_EQ(std::string(buffer), c.full);
        if (c.filePart) {
            EXPECT_STREQ(name, c.filePart);
        } else {
            // name still holds the pointer from an earlier row, so the call itself has to set it
            // to null.
            EXPECT_EQ(name, nullptr);
        }
    }
    fs::current_path(current);

    char small[4] = "abc";
    // When the buffer is too small, the result counts the terminator too: ten characters plus one.
    // The buffer keeps its old text.
    EXPECT_EQ(GetFullPathNameA("C:\\x\\y.txt", sizeof(small), small, nullptr), 11u);  // the size needed
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(GetFullPathNameA("", sizeof(buffer), buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(GetFullPathNameA(nullptr, sizeof(buffer), buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// ---- Error texts ----

TEST_F(KernelFiles, FormatMessageGivesTheSystemTextOfAnErrorCode)
{
    char text[256];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        ERROR_FILE_NOT_FOUND, 0, text, sizeof(text), nullptr);
    ASSERT_GT(length, 2u);
    EXPECT_EQ(length, DWORD(std::strlen(text)));
    // The system text ends with a line break that is part of the returned length, while the
    // terminator is not counted.
    EXPECT_EQ(std::string(text + length - 2), "\r\n");

    // Every code the file functions give has a text.
    for (DWORD code : {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE, ERROR_SHARING_VIOLATION,
                       ERROR_HANDLE_EOF, ERROR_FILE_EXISTS, ERROR_DISK_FULL, ERROR_ALREADY_EXISTS,
                       ERROR_FILENAME_EXCED_RANGE, ERROR_NEGATIVE_SEEK, ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY,
                       ERROR_NO_MORE_FILES, ERROR_NOT_SAME_DEVICE}) {
        SCOPED_TRACE(code);
        EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof(text), nullptr), 0u);
    }

    const DWORD oneLine = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
                                         ERROR_FILE_NOT_FOUND, 0, text, sizeof(text), nullptr);
    // The width mask drops the closing line break, so exactly the two characters "\r\n" are
    // missing from the length.
    EXPECT_EQ(oneLine, length - 2);
    EXPECT_EQ(std::strchr(text, '\n'), nullptr);

    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x7FFF1234, 0, text, sizeof(text), nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
    // Five characters cannot hold the text. The call fails as a whole and does not return a
    // shortened message.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 5, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    LPSTR allocated = nullptr;
    // With the allocate flag the buffer argument is really the address of a pointer, hence the
    // cast, and the size may be 0. The block belongs to the caller, who releases it with
    // GlobalFree; null from that call means success.
    const DWORD allocatedLength =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND, 0,
                       reinterpret_cast<LPSTR>(&allocated), 0, nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(allocatedLength, length);
    EXPECT_EQ(GlobalFree(allocated), nullptr);
}

}  // namespace

}  // namespace kernel_files_test
