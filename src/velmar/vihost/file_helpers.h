// The host's thin file layer: a pattern search over a folder, a handle-based
// file, and a few helpers the plug-in manager uses to test, move, delete and
// protect files.
#pragma once

#include <cstdint>
#include <string>

#include "win32/winbase.h"

// Walks the files that match a pattern ("folder\*.dll"). The find record
// comes first, so the object's address is the record's.
class FileFinder {
public:
    FileFinder();
    explicit FileFinder(const char* pattern);
    // An open search is closed too: the handle would otherwise stay open for
    // the life of the program.
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // A given pattern replaces the stored one; null searches the stored one.
    // True when something matched; the record then holds the first match.
    bool FindFirst(const char* pattern = nullptr);
    bool FindNext();
    // Ends the search; always true.
    bool Close();
    const WIN32_FIND_DATAA& FindData() const { return data_; }
    // The number of matches of the stored pattern. A search under way starts
    // again at its first match.
    int32_t CountMatches();
    const std::string& Pattern() const { return pattern_; }
    bool IsSearching() const { return search_ != nullptr; }

private:
    WIN32_FIND_DATAA data_{};
    HANDLE search_ = nullptr;
    std::string pattern_;
};

// A file through its Win32 handle; the destructor closes an open file.
class Win32File {
public:
    Win32File();
    explicit Win32File(HANDLE handle);
    // Opened for reading and writing, shared both ways, made when missing.
    explicit Win32File(const char* path);
    ~Win32File();
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    bool Open(const char* path, DWORD access, DWORD sharing, DWORD disposition);
    // Bytes done; 0 for a closed file, a null buffer or a count of 0.
    uint32_t Read(void* buffer, uint32_t count);
    uint32_t Write(const void* buffer, uint32_t count);
    // The new position (INVALID_SET_FILE_POINTER when the move failed).
    DWORD Seek(LONG distance, DWORD method);
    DWORD Tell();
    bool Flush();
    // The low 32 bits of the size.
    uint32_t GetSize();
    void Close();
    bool IsOpen() const { return open_ != 0; }
    const std::string& Path() const { return path_; }
    HANDLE Handle() const { return handle_; }

private:
    bool HandleValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

    HANDLE handle_ = nullptr;
    int32_t open_ = 0;
    std::string path_;
};

// The file can be opened for reading (it is closed again).
bool FileExistsForReading(const char* path);
// Something matches the path or pattern.
bool PathExists(const char* path);
// False when the attributes cannot be read; the other attributes (hidden,
// system) stay as they are.
bool ClearReadOnly(const char* path);
bool SetReadOnly(const char* path);
bool MoveFileTo(const char* from, const char* to);
bool DeleteFileAt(const char* path);
// False when the text is longer than the buffer. Otherwise the buffer is
// zeroed and the text copied in upper case; it is terminated only when the
// buffer has room beyond the text.
bool CopyUpperCase(const char* text, char* buffer, int32_t bufferLength);
