// XFile: a document's reference to a file outside it (the file of a placed
// graphic, the document's movie, an audio file, a percussion map file). The
// reference is kept in the document as a descriptor record and a path
// string; it finds the file again when it has moved, can keep a copy of the
// file in the document, and gives the format readers a small random-access
// file. XSubFile shows a byte range of another file as a file of its own.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/velmarfile.h"
#include "win32/wintypes.h"

namespace Tutorix {
class CharString;
}

// Reference kinds.
enum : int32_t {
    kFileRefGraphic = 0,
    kFileRefMovie = 1,
    kFileRefAudio = 2,
    kFileRefPercussionMap = 3,
};

// Path forms of the descriptor record.
enum : int16_t {
    kFileRefPathWindows = 1,
    kFileRefPathAsStored = 2,
    kFileRefPathAsStoredToo = 3,
    kFileRefPathPosix = 4,
};

// The 12-byte descriptor record (one other-record incident).
struct FileRefDescriptor {
    int16_t marker;
    int16_t pathForm;
    int16_t pathNumber;
    int16_t reserved1;
    int32_t reserved2;
};
static_assert(sizeof(FileRefDescriptor) == 12);

// The other-record tags of a reference kind (any unknown kind takes kind 0's).
struct FileRefTags {
    int16_t descriptorTag;
    int16_t pathTag;
    int16_t thirdTag;
};
FileRefTags FileRefTagsForKind(int32_t kind);

// Path buffers of references: 261 bytes with the terminator.
constexpr int32_t kFileRefPathBuffer = 261;
// A built path must fit 262 bytes.
constexpr int32_t kFileRefPathRoom = 262;

class XFile {
public:
    XFile(int16_t refNumber, int16_t isNew, int16_t embeddedId, int32_t writable, int32_t openDialogKind,
          int32_t saveDialogKind, const VELMARFILE* spec, const VELMARFILE* baseFolder, int32_t kind);
    // A reading reference to the file at the path, found (as NewFileReference
    // makes one, on the stack).
    explicit XFile(const std::string& path);
    // A copy: numbers, tags, dialog kinds, isNew, missing and embeddedId, with
    // both files, the open state, length and writable; not persistent. An
    // embedded copy is marked as a kept copy unless keepEmbedded.
    XFile(const XFile& other, bool keepEmbedded = false);
    XFile& operator=(const XFile& other);
    void CopyFrom(const XFile& source, bool copyFiles, bool keepEmbedded);

    // ---- File operations (answer false, or -1 for Tell, while not open) ----
    virtual bool Open();
    virtual void Close();
    // Reads count bytes; past the length only what there is, answering false.
    virtual bool Read(int32_t count, void* buffer);
    virtual int32_t Reserved() { return 0; }
    // False for a negative count or a reference not opened for writing.
    virtual bool Write(int32_t count, const void* data);
    // Deletes the file; nothing while it is open.
    virtual bool DeleteFile();
    virtual bool Seek(int32_t position);
    virtual int32_t Tell();
    virtual ~XFile();
    virtual int32_t GetLength();

    // ---- The reference in the document ----
    // Writes the descriptor and the path (nothing for a reference that is not
    // persistent unless forced); with reload, the stored descriptor's numbers.
    void SaveReference(bool reload, bool force);
    // Deletes the records when persistent and not new.
    void Release();
    // Finds the file the records name; with search the moved-file search
    // runs. True when the record was found (embedded: the kept copy exists).
    bool Resolve(bool search, bool extract, bool* isRelative);
    bool IsMissing();
    // The path: resolved afresh from the records, or the kept copy's.
    void GetPath(char* buffer, int32_t size, bool resolveFirst, bool useKeptCopy);
    void SetPath(const char* path);
    void GetFileName(char* buffer, int32_t size);
    void GetFileNameString(Tutorix::CharString& out);
    // The path string as stored; '/' becomes '\' for forms other than 1.
    void GetStoredPath(Tutorix::CharString& out);
    bool IsStoredPathRelative();
    void GetStoredFullPath(Tutorix::CharString& out);
    // Lets the user pick the file; true when one was chosen and accepted.
    bool Choose(HWND parent, bool allowUnrecognised, bool offerEmbed, bool proposeName);
    bool Locate(HWND parent, bool offerEmbed);
    // Keeps the file in the document, or writes the kept copy out; answers
    // embeddedId.
    int16_t SetEmbedded(HWND parent, bool embed);
    bool IsImageKind() const;
    // Opens the file (seeking to 0); false when it is missing or cannot open.
    bool BeginAccess();
    void EndAccess();
    // Searches on from the current position for the text (line ends
    // skipped) and copies the rest of its line, at most size characters, into
    // the buffer (size + 1 bytes). False, the position kept, when not found.
    bool FindLine(const char* text, char* buffer, int32_t size);

    bool IsOpen() const { return isOpen != 0; }
    const VELMARFILE& GetFile() const { return file; }
    VELMARFILE& GetFile() { return file; }
    const VELMARFILE& GetBaseFolder() const { return baseFolder; }

    int32_t kind;
    int16_t descriptorTag;
    int16_t pathTag;
    int16_t thirdTag;
    int16_t persistent;
    int16_t refNumber;
    int32_t openDialogKind;
    int32_t saveDialogKind;
    int16_t isNew;
    int16_t missing;
    int32_t length;
    int16_t isOpen;
    int16_t embeddedId;
    VELMARFILE baseFolder;
    VELMARFILE file;
    int32_t writable;

protected:
    void TakeTags(int32_t referenceKind);
    // Probes the path, then the document's folder, the music folder and the
    // library folder with the file's name; sets missing.
    void SearchMovedFile();
    bool ProbePath();
    bool ProbeInFolder(const char* folder, const char* name);
    // Reading for FindLine: the raw position-keeping read of this file.
    int32_t ReadSome(void* buffer, int32_t count);
};

class XSubFile : public XFile {
public:
    XSubFile(const XFile& source, int32_t start, int32_t sectionLength);
    bool Write(int32_t, const void*) override { return false; }
    bool DeleteFile() override { return false; }
    bool Seek(int32_t position) override;
    int32_t Tell() override;
    int32_t GetLength() override { return sectionLength; }

    int32_t sectionStart;
    int32_t sectionLength;
};

// ---- Building references (each a new object for the caller, or null) ----
// A reading reference resolved from its records (kind 0 with search and
// extraction); null when the record is missing.
XFile* OpenGraphicFile(int16_t refNumber, const VELMARFILE* baseFolder, int16_t embeddedId, int32_t kind);
XFile* NewFileReference(int32_t writable, const VELMARFILE& spec, const VELMARFILE* baseFolder, int32_t kind);
XFile* NewMovieReference(const VELMARFILE& spec);
XFile* NewAudioReference(const VELMARFILE& spec, int16_t isNew);
XFile* OpenPercussionMapFile(int16_t refNumber);
XFile* NewPercussionMapReference(const VELMARFILE& spec, int16_t refNumber);
XFile* ChooseFileReference(HWND parent, int32_t dialogKind, bool keepPersistent, bool offerEmbed, int32_t kind);
XFile* ChooseFileForWriting(HWND parent, int32_t dialogKind, int32_t kind);
XSubFile* NewSubFile(const XFile& file, int32_t sectionStart, int32_t sectionLength);
void DeleteFileReference(int32_t kind, int16_t refNumber);
bool DocumentHasMovieReference();

// The path of a placed graphic's file (the one it names now, not resolved
// afresh), at most 259 characters; empty without a file.
void SetDlgItemXFilePath(HWND dialog, int item, XFile* file);

// Program-wide settings.
bool GetEmbedGraphicsDefault();
void SetEmbedGraphicsDefault(bool on);
bool GetGraphicCacheEnabled();
void SetGraphicCacheEnabled(bool on);
