/*
 * Wraps the ANSI Win32 file calls in two handle owners and a set of path functions. FileFinder
 * keeps a pattern, a find record and a search handle: FindFirst opens the handle, FindNext refills
 * the record, and Close ends the search but leaves the pattern for the next one. Win32File owns
 * one handle, which Open replaces and Close or the destructor ends. The path functions leave no
 * handle open when they return.
 */
#include "velmar/vihost/file_helpers.h"

#include <cctype>
#include <cstring>

FileFinder::FileFinder() = default;

// A std::string must not be built from null, so null becomes the empty pattern.
FileFinder::FileFinder(const char* pattern) : pattern_(pattern ? pattern : "") {}

FileFinder::~FileFinder()
{
    Close();
}

bool FileFinder::FindFirst(const char* pattern)
{
    if (pattern)
        pattern_ = pattern;
    // Ends an earlier search first; its handle would be lost when search_ is overwritten below.
    Close();
    HANDLE found = FindFirstFileA(pattern_.c_str(), &data_);
    // A failed search keeps no handle, so Close has nothing to end.
    search_ = found == INVALID_HANDLE_VALUE ? nullptr : found;
    return search_ != nullptr;
}

bool FileFinder::FindNext()
{
    if (!search_)
        return false;
    // Running out of matches returns false but keeps the handle, so IsSearching stays true until
    // Close.
    return FindNextFileA(search_, &data_) != FALSE;
}

bool FileFinder::Close()
{
    if (search_)
        FindClose(search_);
    search_ = nullptr;
    return true;
}

int32_t FileFinder::CountMatches()
{
    // Noted before Close clears search_, as it decides whether the search is started again below.
    // The count itself also overwrites the find record.
    const bool wasSearching = search_ != nullptr;
    Close();
    int32_t count = 0;
    for (bool found = FindFirst(); found; found = FindNext())
        ++count;
    Close();
    if (wasSearching)
        FindFirst();
    return count;
}

Win32File::Win32File() = default;

// Takes the handle over: Close or the destructor will close it.
Win32File::Win32File(HANDLE handle) : handle_(handle) {}

Win32File::Win32File(const char* path)
{
    Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
}

Win32File::~Win32File()
{
    Close();
}

bool Win32File::Open(const char* path, DWORD access, DWORD sharing, DWORD disposition)
{
    Close();
    path_ = path ? path : "";
    // A failure leaves INVALID_HANDLE_VALUE here rather than null, which is why HandleValid tests
    // for both.
    handle_ = CreateFileA(path_.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    open_ = HandleValid() ? 1 : 0;
    return open_ != 0;
}

uint32_t Win32File::Read(void* buffer, uint32_t count)
{
    DWORD done = 0;
    if (!HandleValid() || !buffer || count == 0)
        return 0;
    // A read that reaches the end of the file succeeds with fewer bytes than asked, so callers
    // must compare the result with count.
    if (!ReadFile(handle_, buffer, count, &done, nullptr))
        return 0;
    return done;
}

uint32_t Win32File::Write(const void* buffer, uint32_t count)
{
    DWORD done = 0;
    if (!HandleValid() || !buffer || count == 0)
        return 0;
    // A partial write (a full disk) still reports the bytes that went out.
    WriteFile(handle_, buffer, count, &done, nullptr);
    return done;
}

DWORD Win32File::Seek(LONG distance, DWORD method)
{
    return SetFilePointer(handle_, distance, nullptr, method);
}

DWORD Win32File::Tell()
{
    // A move by 0 from the current position changes nothing and returns that position.
    return SetFilePointer(handle_, 0, nullptr, FILE_CURRENT);
}

bool Win32File::Flush()
{
    return FlushFileBuffers(handle_) != FALSE;
}

uint32_t Win32File::GetSize()
{
    return GetFileSize(handle_, nullptr);
}

void Win32File::Close()
{
    if (HandleValid())
        CloseHandle(handle_);
    handle_ = nullptr;
    open_ = 0;
    path_.clear();
}

bool FileExistsForReading(const char* path)
{
    if (!path || !*path)
        return false;
    // Sharing both ways lets the test succeed while another handle has the file open, as long as
    // that handle's own sharing mode permits reading.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool PathExists(const char* path)
{
    FileFinder finder;
    // The search matches folders as well as files and accepts wildcards, and it needs no right to
    // open what it finds.
    const bool found = finder.FindFirst(path ? path : "");
    finder.Close();
    return found;
}

bool ClearReadOnly(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return true;
}

bool SetReadOnly(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_READONLY);
    return true;
}

bool MoveFileTo(const char* from, const char* to)
{
    return MoveFileA(from, to) != FALSE;
}

bool DeleteFileAt(const char* path)
{
    return DeleteFileA(path) != FALSE;
}

bool CopyUpperCase(const char* text, char* buffer, int32_t bufferLength)
{
    if (!text || !buffer || bufferLength < 0)
        return false;
    const size_t length = std::strlen(text);
    if (length > size_t(bufferLength))
        return false;
    std::memset(buffer, 0, size_t(bufferLength));
    // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char.
    for (size_t i = 0; i < length; ++i)
        buffer[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
    return true;
}
