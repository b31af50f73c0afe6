// Tutorix::StdFile: the older utility library's file object, a path and,
// while open, a runtime stdio stream in binary mode. It serves the
// text-oriented files of the application (INI files, the update check's
// reply, the percussion note-type library, developer dumps): line reading
// and writing with the three line-end conventions, file and folder queries,
// copying. Paths keep the program's Windows form ("C:\Data\a.ini"); the
// platform layer maps them onto the file system.
//
// Every operation answers false (or 0) on failure and leaves the object
// usable; only CopyFrom keeps a system error.
#pragma once

#include <cstdint>
#include <cstdio>

#include "velmar/util/tutorix/char_string.h"
#include "win32/wintypes.h"

namespace Tutorix {

// Line-end kinds of ReadLine and WriteLine.
enum : int {
    kLineEndNone = -1,   // ReadLine: the line ended at the end of the file
    kLineEndText = 0,    // WriteLine: the text alone
    kLineEndCR = 1,
    kLineEndCRLF = 2,    // ReadLine: also LF CR
    kLineEndLF = 3,
};

class StdFile {
public:
    StdFile();
    StdFile(const char* path, int32_t volume = 0, int32_t folderRef = 0);
    StdFile(const CharString& path, int32_t volume = 0, int32_t folderRef = 0);
    // The file of that name inside the folder's path, with its volume and
    // folder reference.
    StdFile(const StdFile& folder, const char* name);
    StdFile(const StdFile& folder, const CharString& name);
    // Path, volume and folder reference; closed, not delete-on-close.
    StdFile(const StdFile& other);
    // Closes this object's stream and deletes its file when it is
    // delete-on-close; then takes the other's path and its delete-on-close
    // mark (the other loses the mark).
    StdFile& operator=(const StdFile& other);
    // Closes; deletes the file when delete-on-close.
    ~StdFile();

    // Closes, stores the three, removes trailing backslashes (a root "C:\"
    // becomes "C:") and takes a drive letter into the volume.
    void SetPath(const CharString& path, int32_t volume = 0, int32_t folderRef = 0);

    const CharString& GetPath() const { return path; }
    CharString GetFileName() const;
    // The first character of the path.
    char GetDriveLetter() const;
    int32_t GetVolume() const { return volume; }
    int32_t GetFolderRef() const { return folderRef; }
    DWORD GetLastSystemError() const { return lastSystemError; }
    bool IsDeleteOnClose() const { return deleteOnClose; }
    void SetDeleteOnClose(bool on) { deleteOnClose = on; }
    bool IsOpen() const { return stream != nullptr; }
    FILE* GetStream() const { return stream; }

    // By the path; an open file counts as existing. The flags have no effect.
    bool Exists(bool flag = false) const;
    bool ExistsAsFile(bool flag = false) const;
    bool IsDirectory() const;
    bool IsExistingFolder() const;
    bool IsHidden() const;
    // Whether the volume root in the first three characters ("C:\") answers.
    bool IsVolumeAvailable() const;

    bool OpenRead();    // "rb"
    bool Create();      // "w+b": a new or emptied file, read and write
    // An existing file opens "r+b" at its end; a missing one is created.
    bool OpenAppend();
    bool Close();       // always true
    // Closes a stream that was written: false when a write to it, the
    // writing out of its buffer or the close failed (or nothing was open).
    bool CloseWritten();
    bool Delete();      // closes, then removes the file
    bool CreateFolder();
    // Only when the file exists; closes and renames. The object keeps its path.
    bool RenameTo(const char* newPath);
    bool RenameTo(const StdFile& target);
    // Copies the source file onto this path (overwriting); answers the size
    // of the copy, 0 with the system error kept on failure.
    int32_t CopyFrom(const StdFile& source);

    // A negative position means the start.
    bool Seek(int32_t position);
    // A failed relative seek moves to the start and answers false.
    bool SeekRelative(int32_t distance);
    int32_t Tell() const;
    int32_t GetSize();
    // True when closed.
    bool IsAtEnd() const;
    bool Flush();
    // Full buffering with a stream buffer of that size.
    bool SetBufferSize(int32_t size);

    int32_t Read(void* buffer, int32_t count);
    bool ReadChar(char& out);
    bool ReadShort(int16_t& out);
    bool ReadLong(int32_t& out);
    // The second only when the first was read.
    bool ReadLongPair(int32_t& first, int32_t& second);
    // A 32-bit 16.16 fixed-point number rounded to the nearest integer
    // (halves away from minus infinity).
    bool ReadFixedAsInt(int32_t& out);
    // The next line without its end; the kind (when given) tells the end met:
    // 1 CR, 2 CR LF or LF CR, 3 LF, -1 none. False at the end of the file
    // with nothing read.
    bool ReadLine(CharString& out, int* kind);
    // Moves to the start of the line before the current position (a line
    // break directly before it is skipped); false, unmoved, when there is
    // no earlier line break.
    bool SeekToPreviousLine();

    int32_t Write(const void* bytes, int32_t count);
    // Length 0: up to the terminator. True when anything was written.
    bool WriteText(const char* text, uint16_t length = 0);
    // Kind 0 the text alone; 1 adds CR; 2 and 4 CR LF; 3 LF; any other kind
    // the text alone. True when everything was written.
    bool WriteLine(const CharString& text, int kind);
    bool WriteChar(char byte);
    // Writes the text at the position and, after it, the bytes that lay
    // between the position and the current position.
    bool InsertText(const char* text, int32_t position);

private:
    // The index of the byte after the nearest CR or LF at or before `from`;
    // -1 when there is none.
    static int32_t FindLineBreakBackwards(const char* bytes, int32_t from);
    bool OpenMode(const char* mode);
    DWORD Attributes() const;

    FILE* stream = nullptr;
    int32_t volume = 0;
    int32_t folderRef = 0;
    CharString path;
    DWORD lastSystemError = 0;
    // Assignment takes the mark away from the object assigned from.
    mutable bool deleteOnClose = false;
};

// printf-style output to the file's stream; 0 when closed.
int FilePrintf(StdFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Path parts; the separators are "\" and ":".
// The text before the last separator; empty when there is none.
CharString GetFolderPart(const CharString& path);
// The text after the last separator; the whole path when there is none.
CharString GetNamePart(const CharString& path);
// The name part up to its last ".".
CharString GetBaseName(const CharString& path);
// From the last "." to the end when no separator follows it; otherwise the
// whole path.
CharString GetExtensionPart(const CharString& path);

}  // namespace Tutorix

// Appends formatted text to a text file (created when missing). The file is
// written as a text-mode stream of the program's platform writes it: every
// LF becomes CR LF. True when the whole text was written and the file
// closed; false, and nothing written, when the file cannot be opened.
bool AppendToTextFile(const char* fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A file object for the name inside the program subfolder (ProgramSubfolder,
// set at start-up), joined with a backslash.
void GetProgramSubfolderFile(Tutorix::StdFile& out, const char* name);
