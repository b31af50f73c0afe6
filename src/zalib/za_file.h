// zaLib::zaFile: the value-type file handle of the utility library. It owns
// one backend (za_file_impl.h), forwards each operation to it with a guard
// for the empty handle, and adds line reading and writing, recursive folder
// deletion, an appending copy and the program-launching operations.
// zaLib::zaMemFile is the same handle on a memory file.
//
// A handle is valid when it has a backend with a path. An operation on an
// invalid handle answers false, 0, -1, -2 (GetKind) or an empty string, as
// each says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "velmar/util/zalib/char_string.h"
#include "zalib/za_file_impl.h"

namespace zaLib {

class zaFileList;

class zaFile {
public:
    // An empty (invalid) handle, to be assigned.
    zaFile() = default;
    // Kind -1 is the default (the Windows disk backend).
    explicit zaFile(const char* path, int32_t kind = kFileKindDefault);
    explicit zaFile(const CharString& path, int32_t kind = kFileKindDefault);
    // The entry of that name in the folder, on the folder's kind (an invalid
    // folder gives -2, so the Windows disk backend).
    zaFile(const zaFile& folder, const char* name);
    zaFile(const zaFile& folder, const CharString& name);
    // A closed copy (a memory file shares its store); the deletion duty moves
    // to the copy.
    zaFile(const zaFile& other);
    zaFile& operator=(const zaFile& other) { return Assign(other); }
    // Deletes (with deleteOnDestroy) or closes, then disposes of the backend.
    virtual ~zaFile();

    // Nothing for itself; otherwise this handle's file is deleted (flag set)
    // or closed, then the copy rules apply.
    zaFile& Assign(const zaFile& other);

    bool IsValid() const;

    // ---- Forwarded (invalid: empty, -2, false, true for IsClosed) ----
    CharString GetPath() const;
    CharString GetName() const;
    CharString GetFullName() const;
    int32_t GetKind() const;
    bool IsFile(bool flag = true) const;
    bool IsDirectory(bool flag = true) const;
    bool IsFolder() const;
    bool IsHidden() const;
    bool IsReadOnly() const;
    bool IsOpen() const;
    bool IsClosed() const;
    bool OpenRead(int32_t mode = kKeepMode);
    bool OpenReadWrite(int32_t mode = kKeepMode);
    bool Create(int32_t mode = kKeepMode);
    bool Close();
    bool MakeDirectory();
    bool Delete();
    bool Rename(const CharString& newName);
    bool SetHidden(bool flag);
    bool SetReadOnly(bool flag);
    bool Flush();
    bool SeekRelative(int32_t delta);
    bool SeekAbsolute(int32_t offset);
    bool SeekEnd();
    bool Truncate(int32_t size);
    bool FindFiles(zaFileList& list, bool includeFolders);
    // Both handles must be valid.
    bool MoveTo(const zaFile& other);
    // This handle receives the copy.
    bool CopyFrom(const zaFile& source, ProgressCallback progress = nullptr, void* context = nullptr);
    // Invalid: false.
    bool IsEndOfFile();
    // Invalid: -1.
    int32_t Tell();
    int32_t GetSize();
    // Invalid or closed: 0.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* buffer, int32_t count);

    // ---- Helpers ----
    // The extension of GetName, dot included.
    CharString GetExtension() const;
    // Reads up to count bytes into the string; answers the bytes read.
    int32_t ReadString(CharString& text, int32_t count);
    bool ReadChar(char& c);
    // One line ended by CR, LF, CR LF or LF CR, of any length. True when a
    // line ending was read or the line is not empty. A closed handle leaves
    // the string as it was and answers whether it is not empty.
    bool ReadLine(CharString& line);
    // Every line from the position to the end, each handed over as ReadLine
    // would have read it, from one read of the rest of the file instead of a
    // read and a seek per line. Nothing on a closed handle.
    void ReadLines(const std::function<void(std::string_view line)>& take);
    int32_t WriteString(const CharString& text);
    bool WriteChar(char c);
    // The text and "\n"; true when every byte was written.
    bool WriteLine(const CharString& text);
    // Deletes a folder with what it holds (hidden and system entries are
    // never listed, so a folder holding one stays), or a file. A symbolic
    // link is removed as a link: what it points to is never entered.
    // Answers the result of the last Delete.
    bool DeleteTree();
    // Appends the source to this file. A callback that answers false cancels
    // the copy and leaves both files open.
    bool AppendFrom(zaFile& source, int32_t mode, ProgressCallback progress, void* context);

    // ---- Audio (audio_file.cpp) ----
    // The kind of audio the file holds (AUDIOFILE_*, audio_file_format.h):
    // by its first chunk when that is RIFF/WAVE or FORM/AIFF, else by the
    // extension; AUDIOFILE_UNKNOWN for anything else, for a RIFF or FORM of
    // another form type and for a file too short for a chunk header. A closed
    // file is opened for the look and closed again; an open one keeps its
    // position.
    int32_t GetAudioKind();

    // ---- Programs and documents (system_utilities.cpp) ----
    // The program that opens this file: 0 with its path appended to `out`,
    // else the shell's error (below 32).
    int32_t FindExecutable(CharString& out) const;
    // 0, or the shell's error (below 33); an empty verb is "open".
    int32_t ShellOpen(const CharString& verb) const;
    // Starts the program named by the path with the parameters; 0, or the
    // shell's error (below 33).
    int32_t LaunchOrActivate(const CharString& parameters) const;
    // Runs the program named by the path, hidden, in the path's folder and
    // waits until it ends; whether it could be started.
    bool RunAndWait() const;

    // When true, destruction and assignment delete the file instead of
    // closing it. Never set by the library; a copy takes it over.
    mutable bool deleteOnDestroy = false;

protected:
    zaFileImpl* impl = nullptr;

private:
    void Release();
};

// A handle on a memory file with the name as its path.
class zaMemFile : public zaFile {
public:
    explicit zaMemFile(const char* name) : zaFile(name, kFileKindMemory) {}
    explicit zaMemFile(const CharString& name) : zaFile(name, kFileKindMemory) {}
};

// A buffered stream opened on the handle's path with the mode, or null for an
// invalid handle; the caller closes it.
FILE* OpenStream(const zaFile& file, const char* mode);
// The system's temporary folder.
zaFile TempFolder();
// A process-wide table from ids to handles: RegisterFile keeps a copy under
// the id (replacing an earlier one) and answers true; GetRegisteredFile
// assigns the kept handle to `out`, or answers false for an unknown id;
// UnregisterFile forgets the id's handle and answers whether there was one.
bool RegisterFile(uint32_t id, const zaFile& file);
bool GetRegisteredFile(uint32_t id, zaFile& out);
bool UnregisterFile(uint32_t id);

}  // namespace zaLib
