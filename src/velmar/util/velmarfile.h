// VELMARFILE: the engine's file object, a path and an open system file
// handle with what the document readers and writers need to know of the file
// (its version, the byte order of its numbers, the creator codes of its
// header). Every engine reader and writer goes through it.
//
// The object has no virtual operations. A copy never takes the handle (nor
// its buffer): two objects never share an open file, and destruction forgets
// the handle without closing it.
//
// A file opened here reads ahead and writes behind through a buffer of its
// own, and keeps its position in memory: reading a token byte by byte, or
// seeking back inside what was read ahead, makes no system call. Written
// bytes reach the system when the buffer fills and on every close, seek,
// read, end-of-file change and size query, so that every operation of the
// object, and whoever opens the file after Close, sees it whole. A handle set from outside (not by
// Open) is used directly, one system call per operation. The buffer is the
// object's own from Open to Close: lists may move a closed object as raw
// bytes, never an open one.
//
// Operations answer 0 or a negative engine error code (below); a failure
// keeps the code in `status` (where marked) and the system error in
// `lastSystemError` for the error reporter.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist_relocatable.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wintypes.h"

// Engine error codes of file operations.
enum : int32_t {
    kFileErrorOpen = -2,
    kFileErrorRead = -3,
    kFileErrorEndOfFile = -4,  // a read that met the end; also set end of file and truncate
    kFileErrorWrite = -5,      // failed or short
    kFileErrorClose = -6,
    kFileErrorPosition = -7,   // reading the position
    kFileErrorSeek = -8,       // seek, seek to the end, size
    kFileErrorDelete = -11,
    kFileErrorMove = -19,
    kFileErrorReplace = -25,
    kFileErrorCopy = -27,
};

// Open modes.
enum : int32_t {
    kFileOpenRead = 0,       // the file must exist; others may read it too
    kFileOpenWrite = 1,      // always created new (an existing file is emptied); not shared
    kFileOpenReadWrite = 2,  // the same, for reading and writing
};

// Kinds of VELMARFILE::ChooseFile.
enum : int32_t {
    kChooseTempFile = 1,
    kChooseSaveKind133 = 2,
    kChooseSaveKind135 = 3,
    kChooseOpenKind112 = 4,
};

constexpr int32_t kVelmarPathSize = 260;  // the path field, terminator included

class VELMARFILE;

// What the file object needs of the application, which installs it at
// start-up: its temporary folder (TempFolderPath: the setting "TempFileDir",
// else the system's temporary folder), its common file dialogs for a file
// kind, and the shell's folder picker. Until then temporary files go to the
// system's temporary folder and no dialog chooses anything.
struct VelmarFileServices {
    // The program's temporary folder.
    const char* (*tempFolder)() = nullptr;
    // True when a file was chosen; its path is then stored in the file object.
    bool (*openFileDialog)(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags) = nullptr;
    bool (*saveFileDialog)(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags) = nullptr;
    // The folder picker, starting at the initial folder; true with the chosen
    // folder in `chosen` (260 characters), false when cancelled or failed.
    bool (*pickFolder)(const char* initialFolder, const char* title, HWND owner, char* chosen) = nullptr;
};
void SetVelmarFileServices(const VelmarFileServices& services);
const VelmarFileServices& GetVelmarFileServices();
// The common save dialog for a file kind through the installed services:
// true when a name was chosen (it is then the file's path); false when
// cancelled or when no dialog is installed.
bool DoSaveFileDialog(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags);
// The common open dialog, the same way.
bool DoOpenFileDialog(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags);

class VELMARFILE {
public:
    VELMARFILE();
    // The path is cut to 259 characters.
    explicit VELMARFILE(const char* path);
    VELMARFILE(const VELMARFILE& other);
    VELMARFILE& operator=(const VELMARFILE& other);
    // Forgets the handle; the file is not closed.
    ~VELMARFILE();

    // Takes every field of the other object but the handle, which is left empty.
    void CopyFrom(const VELMARFILE& other);
    // The empty state, path included.
    void Reset();
    // Resets the object and points it at a standard folder of the program
    // (see standard_folders.h); an unknown number leaves the path empty.
    VELMARFILE& SetToStandardFolder(int32_t folder);
    // A fresh object for the path: every other field as after construction.
    void SetPathFrom(const char* text);
    // The path into a buffer of at least 260 characters. Answers 0.
    int32_t CopyPathTo(char* buffer) const;
    // Only the path changes. Answers 0.
    int32_t AssignPath(const char* text);

    // Mode 0, 1 or 2; any other mode opens nothing and answers 0. A failed
    // open leaves the invalid-handle value in `handle`.
    int32_t Open(int32_t mode);
    // The handle is emptied in every case; the system error of a failure is
    // kept only when no earlier one is.
    int32_t Close();
    // Hands the written-behind bytes to the system and waits until the
    // system has them on the disk; 0 or -5.
    int32_t FlushToDisk();
    // 0 when the whole count was read; -4 when the read met the end of the
    // file, -3 for any other failure. `countRead` gets the bytes read.
    int32_t Read(void* buffer, int32_t count, int32_t* countRead = nullptr);
    // One byte, as Read of a count of 1.
    int32_t ReadByte(uint8_t* byte)
    {
        if (ioBuffer && handle == ioHandle && !ioWriting && ioOffset < ioLength) {
            *byte = ioBuffer[ioOffset++];
            return 0;
        }
        return Read(byte, 1);
    }
    // The next byte without taking it: the position stays. At the end of
    // the file (or on a failure) the status is that of a read.
    int32_t PeekByte(uint8_t* byte);
    // The bytes read ahead and not taken yet, for a reader that looks at
    // many in a row: while they last, PeekByte shows and ReadByte takes
    // them one by one, answering 0 and changing nothing else. None (a count
    // of 0) when nothing is held.
    const uint8_t* HeldBytes(int32_t* count) const
    {
        if (ioBuffer && handle == ioHandle && !ioWriting && ioOffset < ioLength) {
            *count = ioLength - ioOffset;
            return ioBuffer + ioOffset;
        }
        *count = 0;
        return nullptr;
    }
    // Takes the first `count` of the bytes HeldBytes showed, as that many
    // ReadByte calls would.
    void TakeHeldBytes(int32_t count) { ioOffset += count; }
    int32_t Write(const void* buffer, int32_t count);
    // One byte: the low byte of the value.
    int32_t WriteByte(int32_t value);
    int32_t WriteChar(int32_t value);
    // The text without its terminator.
    int32_t WriteString(const char* text);
    // "\r\n".
    int32_t WriteNewline();

    // Positions and sizes are signed 32-bit: 2 GiB or more is a failure.
    int32_t GetPosition(int32_t* position);
    // The position; -1 (status -7) on failure.
    int32_t Tell();
    int32_t Seek(int32_t position);
    int32_t SeekToEnd();
    // The position is where it was afterwards, also on failure.
    int32_t GetSize(int32_t* size);
    bool IsAtEnd();
    // The file ends at the position. Failure: -4, status not set.
    int32_t SetEndOfFile();
    // -4 for a negative size (no system error kept) or when the position
    // cannot be read; else the failure of the seek or of SetEndOfFile. The
    // position is put back.
    int32_t Truncate(int32_t size);

    bool Exists() const;
    int32_t Delete();
    // The system rename, which refuses an existing destination. The system
    // error goes into both objects; status is not set.
    static int32_t Move(VELMARFILE& source, VELMARFILE& destination);
    // An existing destination is overwritten. Error into both; status not set.
    static int32_t Copy(VELMARFILE& source, VELMARFILE& destination);
    // Renames the source over the destination in one step (the destination's
    // name always names the old file or the new one) and returns once both
    // are on the disk; a failure leaves the destination as it was. Nothing
    // for two paths equal but for letter case. Error into both; status not set.
    static int32_t Replace(VELMARFILE& source, VELMARFILE& destination);

    const char* GetPath() const { return path; }
    void SetPath(const char* text);
    void ClearPath();
    // Copies the path into the buffer; a path that does not fit is not
    // copied and the overflow is reported. Answers the buffer.
    char* CopyPath(char* buffer, int32_t size) const;
    int32_t GetPathLength() const;
    static int32_t GetPathCapacity() { return kVelmarPathSize; }
    // The file-name part of the path (see FindFileNamePart), bounded as CopyPath.
    char* GetFileName(char* buffer, int32_t size) const;
    void GetFileNameString(Tutorix::CharString& out) const;
    // Replaces the file-name part, keeping the folder; a name that does not
    // fit the room left is not written and the overflow is reported.
    void SetFileName(const Tutorix::CharString& name);
    // `out` becomes a copy of this object whose path is this path's folder,
    // up to and including the last separator (empty without one).
    void GetFolder(VELMARFILE* out) const;
    // Folder path, "\", name (cut to 259 characters), when the folder exists.
    void SetPathInFolder(const VELMARFILE& folder, const Tutorix::CharString& name);

    // A new empty file with the prefix "STV" in the temporary folder becomes
    // the path. Answers 0, or -2 (the path emptied, the status and the
    // system error set) when no file could be made.
    int32_t CreateTempFile();
    // The same, the new file open for writing (as Open(kFileOpenWrite) opens
    // it) without a second open of it; the same answers.
    int32_t CreateTempFileForWriting();
    // The same name is made and its file deleted again: a unique path
    // naming no file. Answers 0.
    int32_t MakeTempName();
    // Kinds 1 to 4 (above); false for any other kind, nothing changed, and
    // for a temporary file that could not be made.
    bool ChooseFile(int32_t kind);

    int32_t fileKind;          // the file kind the object was opened for; not used here
    int32_t status;            // last engine error of a failing operation; a success never clears it
    uint32_t version;          // the container's file version, set by its header reader
    int16_t platformCode;      // of the container's last-save stamp; -1 until read
    int16_t applicationCode;   // of the container's last-save stamp; -1 until read
    uint8_t swapBytes;         // the file's numbers are in the other byte order
    uint8_t copied;            // set by the graphic-file copy
    char path[kVelmarPathSize];
    HANDLE handle;             // 0 when not open
    uint32_t lastSystemError;  // system error of the last failing call

private:
    // Keeps the code in `status` and the system's last error; answers the code.
    int32_t FailWithStatus(int32_t code);
    // The buffer of a handle just opened in `mode`, at the file's start.
    void StartBuffering(int32_t mode);

    // The buffer is in use while the handle is the one Open got.
    bool IsBuffered() const { return ioBuffer != nullptr && handle == ioHandle; }
    int64_t BufferedPosition() const { return ioOrigin + ioOffset; }
    // Hands the written-behind bytes to the system; 0 or -5.
    int32_t FlushWrites();
    // Writes the bytes at the buffer's origin, which moves past them; 0 or -5.
    int32_t WriteAtOrigin(const uint8_t* bytes, int32_t count);
    // Forgets what was read ahead; the position stays.
    void DropReadAhead();
    // Puts the system's file pointer at the position; false on failure.
    bool PlaceSystemPointer(int64_t position);
    // A read served from the buffer and the system; as Read.
    int32_t ReadBuffered(uint8_t* buffer, int32_t count, int32_t* countRead);
    int32_t WriteBuffered(const uint8_t* buffer, int32_t count);
    // Makes the write-behind buffer hold at least `needed` bytes (at most the
    // largest buffer), keeping the bytes held.
    void GrowWriteBuffer(int32_t needed);
    // Frees the buffer; nothing is flushed.
    void ReleaseBuffer();
    // A read that came back short or failed: the status of Read.
    int32_t FailRead();

    uint8_t* ioBuffer = nullptr;  // read-ahead or write-behind bytes
    int32_t ioCapacity = 0;       // the buffer's size
    HANDLE ioHandle = nullptr;    // the handle the buffer belongs to
    int64_t ioOrigin = 0;         // the file position of the buffer's first byte
    int32_t ioOffset = 0;         // the position, from the origin
    int32_t ioLength = 0;         // bytes held: read ahead, or written and not yet flushed
    int64_t systemPosition = -1;  // where the system's file pointer is; -1 when not known
    bool ioWriting = false;       // the bytes held are written-behind
    bool ioCanWrite = false;      // opened for writing
};
// A byte move is sound for a file object: its read-ahead buffer is a heap
// block it owns and nothing keeps its address.
STV_LIST_RELOCATABLE(VELMARFILE);

// True when the two paths are equal but for letter case: one comparison of
// the texts, the file system is not asked.
bool IsSameFile(const VELMARFILE& a, const VELMARFILE& b);
// True when the path is not empty and its attributes can be read (a folder counts).
bool FileExists(const char* path);
// The position just after the last separator ("\", or "/" which the file
// layer takes alike); without one, just after the last colon; else the start.
const char* FindFileNamePart(const char* path);
// With a buffer of at least 260 characters: a unique name of the temporary
// folder with the prefix "STV", whose file the system makes and which is
// deleted again at once. With a smaller buffer nothing happens.
void MakeTempFileName(char* buffer, int32_t size);
// The folder picker, starting at the initial folder; the chosen folder, empty
// when cancelled, on any failure, or when bufferSize is below 260 (no
// picker is shown then).
Tutorix::CharString BrowseForFolder(const char* initialFolder, int32_t bufferSize, const char* title, HWND owner);
