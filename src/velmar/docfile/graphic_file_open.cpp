/*
 * Ties files on disk to the records by which a document refers to them. A numbered descriptor
 * record points to a path record, and an XFile holds both the numbers and the file. Resolve turns
 * the records into a path and can search for a moved file, while SaveReference writes them back;
 * an embedded graphic is exported from the document instead. Reading and writing need Open or
 * BeginAccess first. The building functions near the end return heap objects that the caller must
 * delete, or null on failure.
 */
#include "velmar/docfile/graphic_file_open.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "velmar/settings/folder_paths.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int16_t kFileRefMarker = 0x0100;
constexpr int32_t kXFilePlaceGraphicDialog = 115;
constexpr int32_t kXFileLocateAudioDialog = IDD_MIRROR_OPTIONS;
constexpr int32_t kXFileUnrecognisedMessage = IDS_X_FILE_UNRECOGNISED_MESSAGE;
constexpr int32_t kXFileStatusCancelled = -20;
constexpr int32_t kXFilePercussionMapFolder = 11;
constexpr int32_t kXFileFindLineBlock = 512;

bool g_xfileEmbedGraphicsDefault = true;
bool g_xfileGraphicCacheEnabled = true;

bool FileRefIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool LoadFileRefDescriptor(int16_t tag, int16_t refNumber, FileRefDescriptor* out)
{
    // A reference not yet in the document has the number -1. Without this test the cast would turn
    // it into 65535 and look that number up.
    if (refNumber < 0)
        return false;
    std::memset(out, 0, sizeof *out);
    return LoadOtherRecord(uint16_t(tag), uint16_t(refNumber), 0, out, nullptr);
}

// Joins folder and name into `out` (kFileRefPathRoom bytes), with one
// separator between them; a path that would not fit reports the overflow
// and leaves the folder alone.
void JoinFileRefPath(const char* folder, const char* name, char* out)
{
    const size_t folderLength = std::strlen(folder);
    const bool separated = folderLength > 0 && FileRefIsSeparator(folder[folderLength - 1]);
    // A folder "C:\Music" and a name "a.tif" give 8 + 1 + 5 = 14 characters, and the test below
    // adds one for the ending zero. With a separator already at the end of the folder the total is
    // the same.
    const size_t total = folderLength + (separated ? 0 : 1) + std::strlen(name);
    if (total + 1 > size_t(kFileRefPathRoom)) {
        ReportStringOverflow();
        std::snprintf(out, kFileRefPathRoom, "%s", folder);
        return;
    }
    std::snprintf(out, kFileRefPathRoom, "%s%s%s", folder, separated ? "" : "\\", name);
}

}  // namespace

// Kinds with tags of their own can use the same reference number without touching each other's
// records. A kind not listed, graphics among them, falls to the last set.
FileRefTags FileRefTagsForKind(int32_t kind)
{
    switch (kind) {
    case kFileRefMovie: return {284, 285, 286};
    case kFileRefAudio: return {293, 294, 295};
    case kFileRefPercussionMap: return {317, 318, 319};
    default: return {138, 139, 137};
    }
}

// ---- Construction and copies ----

XFile::XFile(int16_t refNumberValue, int16_t isNewValue, int16_t embeddedIdValue, int32_t writableValue,
             int32_t openDialogKindValue, int32_t saveDialogKindValue, const VELMARFILE* spec,
             const VELMARFILE* base, int32_t kindValue)
    : kind(kindValue), descriptorTag(0), pathTag(0), thirdTag(0), persistent(int16_t(writableValue == 0)),
      refNumber(refNumberValue), openDialogKind(openDialogKindValue), saveDialogKind(saveDialogKindValue),
      isNew(isNewValue), missing(1), length(0), isOpen(0), embeddedId(embeddedIdValue), writable(writableValue)
{
    // The new object counts as missing until Resolve finds its file or the builder clears the
    // flag. Persistent is the reverse of writable, so a file made for writing puts no records into
    // the document unless a save is forced.
    TakeTags(kindValue);
    if (spec)
        file = *spec;
    if (base)
        baseFolder = *base;
}

// A bare path without records: the number -1 makes a descriptor lookup fail, and the file is taken
// as present without a look at the disk.
XFile::XFile(const std::string& path) : XFile(-1, 1, 0, 0, 0, 0, nullptr, nullptr, kFileRefGraphic)
{
    file.SetPath(path.c_str());
    missing = 0;
}

XFile::XFile(const XFile& other, bool keepEmbedded)
    : kind(0), descriptorTag(0), pathTag(0), thirdTag(0), persistent(0), refNumber(-1), openDialogKind(0),
      saveDialogKind(0), isNew(0), missing(1), length(0), isOpen(0), embeddedId(0), writable(0)
{
    // CopyFrom reads isOpen of this object, so the members must have their plain values before it
    // runs.
    CopyFrom(other, true, keepEmbedded);
}

XFile& XFile::operator=(const XFile& other)
{
    if (this != &other)
        CopyFrom(other, true, false);
    return *this;
}

void XFile::CopyFrom(const XFile& source, bool copyFiles, bool keepEmbedded)
{
    kind = source.kind;
    descriptorTag = source.descriptorTag;
    pathTag = source.pathTag;
    thirdTag = source.thirdTag;
    refNumber = source.refNumber;
    openDialogKind = source.openDialogKind;
    saveDialogKind = source.saveDialogKind;
    isNew = source.isNew;
    missing = source.missing;
    embeddedId = source.embeddedId;
    // A copy does not own the records. Its Release does nothing, and its SaveReference writes only
    // when forced.
    persistent = 0;
    if (!copyFiles)
        return;
    // Overwriting the file object while it is open would lose track of the open file.
    if (isOpen)
        Close();
    baseFolder = source.baseFolder;
    file = source.file;  // never the handle: the copy opens its own
    length = source.length;
    writable = source.writable;
    // SetEmbedded takes an object as embedded only when both this flag and the id are set. With
    // keepEmbedded the source's own flag stands.
    if (embeddedId != 0 && !keepEmbedded)
        file.copied = 1;
}

XFile::~XFile()
{
    if (isOpen)
        Close();
}

void XFile::TakeTags(int32_t referenceKind)
{
    const FileRefTags tags = FileRefTagsForKind(referenceKind);
    descriptorTag = tags.descriptorTag;
    pathTag = tags.pathTag;
    thirdTag = tags.thirdTag;
}

// ---- File operations ----

bool XFile::Open()
{
    // A second open succeeds and leaves the position where it is.
    if (isOpen)
        return true;
    if (file.Open(writable ? kFileOpenWrite : kFileOpenRead) != 0)
        return false;
    int32_t size = 0;
    // The length is taken once here and later moved on by Write. If the size cannot be had it is
    // 0, and reading even one byte then fails.
    length = file.GetSize(&size) == 0 ? size : 0;
    isOpen = 1;
    return true;
}

void XFile::Close()
{
    if (!isOpen)
        return;
    file.Close();
    isOpen = 0;
}

bool XFile::Read(int32_t count, void* buffer)
{
    if (!isOpen || count < 0 || (!buffer && count > 0))
        return false;
    const int32_t at = Tell();
    const int32_t total = GetLength();
    if (at < 0)
        return false;
    // A request past the end fails but still delivers what is left: at 90 of 100, a count of 20
    // fills ten bytes and returns false. ReadSome is the call that tells how many bytes came. The
    // 64-bit sum keeps a large count from overflowing.
    if (int64_t(at) + count > total) {
        const int32_t rest = total > at ? total - at : 0;
        if (rest > 0)
            file.Read(buffer, rest);
        return false;
    }
    return count == 0 || file.Read(buffer, count) == 0;
}

bool XFile::Write(int32_t count, const void* data)
{
    if (!isOpen || count < 0 || !writable || (!data && count > 0))
        return false;
    if (count > 0 && file.Write(data, count) != 0)
        return false;
    // Only a write that ends past the known length makes it grow: with 100 bytes, 30 written at 80
    // give 110, while 30 written at 10 leave 100.
    const int32_t at = file.Tell();
    if (at > length)
        length = at;
    return true;
}

bool XFile::DeleteFile()
{
    // The caller must close the file first.
    if (isOpen)
        return false;
    return file.Delete() == 0;
}

bool XFile::Seek(int32_t position)
{
    if (!isOpen || position < 0)
        return false;
    // A file being written may be positioned beyond its end; one being read may go no further than
    // the end itself.
    if (!writable && position > length)
        return false;
    return file.Seek(position) == 0;
}

int32_t XFile::Tell()
{
    if (!isOpen)
        return -1;
    return file.Tell();
}

int32_t XFile::GetLength()
{
    return length;
}

int32_t XFile::ReadSome(void* buffer, int32_t count)
{
    const int32_t at = Tell();
    const int32_t total = GetLength();
    if (at < 0 || at >= total)
        return 0;
    // At 90 of 100, a request for 512 bytes is cut to 10. A result of 0 stands for the end of the
    // file as well as for a failed read.
    const int32_t n = std::min(count, total - at);
    return Read(n, buffer) ? n : 0;
}

bool XFile::BeginAccess()
{
    // This check resolves the reference again and may change the path, so it has to come before
    // the open.
    if (IsMissing())
        return false;
    // A file that is open already keeps its position; one opened here starts at 0.
    if (!isOpen && Open())
        Seek(0);
    return isOpen != 0;
}

void XFile::EndAccess()
{
    if (isOpen)
        Close();
}

// Searches from the current position and copies what follows the text, up to the line break. Once
// the search has begun, a failure puts the file back where it started, so a caller can try another
// text from the same place.
bool XFile::FindLine(const char* text, char* buffer, int32_t size)
{
    if (!isOpen || !text || !*text || !buffer || size < 0)
        return false;
    const int32_t start = Tell();
    if (start < 0)
        return false;
    const size_t textLength = std::strlen(text);
    uint8_t block[kXFileFindLineBlock];
    int32_t held = 0;
    int32_t next = 0;
    // The file is read ahead in blocks, so its own position is no guide. This counts the
    // characters taken: from 100, with the line break at 120, it ends at 121, and the closing seek
    // goes back to 120.
    int32_t position = start;
    const auto nextChar = [&](uint8_t* c) {
        if (next >= held) {
            held = ReadSome(block, kXFileFindLineBlock);
            next = 0;
            if (held <= 0)
                return false;
        }
        *c = block[next++];
        ++position;
        return true;
    };
    size_t matched = 0;
    uint8_t c = 0;
    while (matched < textLength) {
        if (!nextChar(&c)) {
            Seek(start);
            return false;
        }
        // Line breaks do not reset the match, so a text split over two lines is still found.
        if (c == '\r' || c == '\n')
            continue;
        // A mismatch restarts the match with the next character.
        matched = (c == uint8_t(text[matched])) ? matched + 1 : 0;
    }
    int32_t copied = 0;
    for (;;) {
        // The line has to end in a line break. Meeting the end of the file first is a failure even
        // though the text was found.
        if (!nextChar(&c)) {
            Seek(start);
            return false;
        }
        if (c == '\r' || c == '\n')
            break;
        // The size leaves out the ending zero, so the buffer needs size + 1 bytes. With a size of
        // 10, a line of ten characters fits and an eleventh fails the search.
        if (copied == size) {
            Seek(start);
            return false;
        }
        buffer[copied++] = char(c);
    }
    buffer[copied] = '\0';
    Seek(position - 1);  // at the line end
    return true;
}

// ---- The reference in the document ----

void XFile::SaveReference(bool reload, bool force)
{
    if (!persistent && !force)
        return;
    FileRefDescriptor descriptor{};
    int16_t pathNumber = -1;
    // The movie reference has the fixed number 0 for both records, where DocumentHasMovieReference
    // looks for it, so no free number is sought.
    if (descriptorTag == 284) {
        pathNumber = 0;
        refNumber = 0;
        isNew = 0;
    } else {
        // The path number of an existing reference is taken up again, so its old path is
        // overwritten and no unused record stays behind.
        if ((reload || !isNew) && LoadFileRefDescriptor(descriptorTag, refNumber, &descriptor))
            pathNumber = descriptor.pathNumber;
        // New numbers are needed for a new reference, for one without a number and for one whose
        // descriptor could not be loaded. Clearing isNew lets the next save use the same records
        // again.
        if (isNew || pathNumber < 0 || refNumber < 0) {
            pathNumber = int16_t(FindFreeOtherCmper(uint16_t(pathTag), 1, 0xFFFF, false));
            refNumber = int16_t(FindFreeOtherCmper(uint16_t(descriptorTag), 1, 0xFFFF, false));
            isNew = 0;
        }
    }
    // Built afresh, so a reference loaded with another path form is saved with the Windows form.
    descriptor = FileRefDescriptor{kFileRefMarker, kFileRefPathWindows, pathNumber, 0, 0};
    // The path relative to the base folder when it lies inside it.
    const char* path = file.GetPath();
    const char* base = baseFolder.GetPath();
    const size_t baseLength = std::strlen(base);
    const char* stored = path;
    // With the base "C:\Docs" and the path "c:\docs\Art\a.tif", case is ignored, the separator is
    // dropped and "Art\a.tif" is stored. A path elsewhere is stored whole.
    if (baseLength > 0 && strncasecmp(path, base, baseLength) == 0) {
        stored = path + baseLength;
        if (*stored == '\\' || *stored == '/')
            ++stored;
    }
    SaveOtherString(uint16_t(pathTag), uint16_t(pathNumber), 0, stored);
    SaveOtherRecord(uint16_t(descriptorTag), uint16_t(refNumber), 0, &descriptor);
}

// Removes the records from the document; the file on disk stays.
void XFile::Release()
{
    if (persistent && !isNew)
        DeleteFileReference(kind, refNumber);
}

bool XFile::Resolve(bool search, bool extract, bool* isRelative)
{
    if (isRelative)
        *isRelative = false;
    // An embedded graphic does not need its descriptor or path record. With extract the kept copy
    // is exported and becomes the current file; without it only its presence is checked and the
    // path stays.
    if (embeddedId != 0) {
        const bool found = extract ? ExportGraphicFile(&file, uint16_t(embeddedId)) : GraphicFileExists(uint16_t(embeddedId));
        // The kept copy's kind decides how it is read.
        if (found && extract && !isOpen)
            ProbePath();
        missing = int16_t(!found);
        return found;
    }
    FileRefDescriptor descriptor{};
    // Leaves the path and the missing flag alone, so an object built from a known file keeps both
    // when it has no records.
    if (!LoadFileRefDescriptor(descriptorTag, refNumber, &descriptor))
        return false;
    // These describe the file at the earlier path and would be wrong for the new one. A search
    // fills them in again.
    file.fileKind = 0;
    file.status = 0;
    char stored[kFileRefPathBuffer] = {};
    LoadOtherString(uint16_t(pathTag), uint16_t(descriptor.pathNumber), 0, stored, sizeof stored, nullptr);
    if (descriptor.pathForm == kFileRefPathWindows) {
        // "Art\a.tif" is relative; "C:\Art\a.tif" and a network path that begins with a backslash
        // are not. A relative path without a base folder is used as it is stored.
        const bool relative = std::strchr(stored, ':') == nullptr && stored[0] != '\\';
        if (isRelative)
            *isRelative = relative;
        if (relative && baseFolder.GetPath()[0]) {
            char joined[kFileRefPathRoom];
            JoinFileRefPath(baseFolder.GetPath(), stored, joined);
            file.SetPath(joined);
        } else {
            file.SetPath(stored);
        }
    } else {
        file.SetPath(stored);
    }
    if (search)
        SearchMovedFile();
    // True says that the records were read, not that the file exists; after a search, the missing
    // flag tells that.
    return true;
}

bool XFile::ProbePath()
{
    const char* path = file.GetPath();
    if (!path[0] || !FileExists(path))
        return false;
    if (isOpen)
        return true;
    // A separate object does the opening, so this one's file state is not disturbed. Only the kind
    // and the status are carried back.
    VELMARFILE probe(path);
    if (probe.Open(kFileOpenRead) != 0)
        return false;
    int32_t found = 0;
    const int32_t status = DetectDocumentFileType(probe, &found);
    probe.Close();
    file.fileKind = probe.fileKind;
    file.status = probe.status;
    // A file that exists but is not recognised counts as not found, and the search goes on to the
    // next folder.
    return status == 0;
}

bool XFile::ProbeInFolder(const char* folder, const char* name)
{
    if (!folder || !folder[0])
        return false;
    char joined[kFileRefPathRoom];
    JoinFileRefPath(folder, name, joined);
    // The path stays changed even when the probe fails; SearchMovedFile puts the original back
    // after the last folder.
    file.SetPath(joined);
    return ProbePath();
}

// Tries the full path first, then the bare file name in the folder of the current document, in the
// music folder and in the library folder. The first file that is recognised wins, so the order
// decides between files of the same name.
void XFile::SearchMovedFile()
{
    char original[kVelmarPathSize];
    std::snprintf(original, sizeof original, "%s", file.GetPath());
    bool found = ProbePath();
    char name[kVelmarPathSize];
    std::snprintf(name, sizeof name, "%s", FindFileNamePart(original));
    if (!found && CurrentDocumentNumber > 0) {
        EDOCREC row;
        // A document without a path, or whose file is gone, gives no folder to search.
        if (GetDocumentRecord(row, CurrentDocumentNumber) && row.file.GetPath()[0] && row.file.Exists()) {
            VELMARFILE folder;
            row.file.GetFolder(&folder);
            found = ProbeInFolder(folder.GetPath(), name);
        }
    }
    if (!found)
        found = ProbeInFolder(MusicFolderPath, name);
    if (!found)
        found = ProbeInFolder(LibraryFolderPath, name);
    if (!found)
        file.SetPath(original);  // the placeholder names the file the document asked for
    missing = int16_t(!found);
}

bool XFile::IsMissing()
{
    // The result is not used: when there are no records Resolve stops early, and the flag set by
    // the builder gives the answer.
    Resolve(true, false, nullptr);
    return missing != 0;
}

void XFile::GetPath(char* buffer, int32_t size, bool resolveFirst, bool useKeptCopy)
{
    if (!buffer || size <= 0)
        return;
    if (resolveFirst) {
        // A temporary object is resolved in place of this one, so asking for a path does not
        // change the path, kind or missing flag held here.
        XFile copy(refNumber, 0, embeddedId, 0, 0, 0, nullptr, &baseFolder, kind);
        copy.descriptorTag = descriptorTag;
        copy.pathTag = pathTag;
        copy.thirdTag = thirdTag;
        // If the records cannot be read, Resolve leaves this path in place and the caller gets the
        // current one.
        copy.file = file;
        copy.Resolve(false, useKeptCopy, nullptr);
        std::snprintf(buffer, size_t(size), "%s", copy.file.GetPath());
        return;
    }
    // When the export fails, the path held by this object is given after all.
    if (useKeptCopy && embeddedId != 0) {
        VELMARFILE kept;
        if (ExportGraphicFile(&kept, uint16_t(embeddedId))) {
            std::snprintf(buffer, size_t(size), "%s", kept.GetPath());
            return;
        }
    }
    std::snprintf(buffer, size_t(size), "%s", file.GetPath());
}

void XFile::SetPath(const char* path)
{
    file.SetPath(path ? path : "");
}

void XFile::GetFileName(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    char path[kVelmarPathSize];
    GetPath(path, sizeof path, false, true);
    std::snprintf(buffer, size_t(size), "%s", FindFileNamePart(path));
}

void XFile::GetFileNameString(Tutorix::CharString& out)
{
    char name[kVelmarPathSize];
    GetFileName(name, sizeof name);
    out = name;
}

void XFile::GetStoredPath(Tutorix::CharString& out)
{
    out = "";
    FileRefDescriptor descriptor{};
    if (refNumber == -1 || !LoadFileRefDescriptor(descriptorTag, refNumber, &descriptor))
        return;
    char stored[kFileRefPathBuffer] = {};
    LoadOtherString(uint16_t(pathTag), uint16_t(descriptor.pathNumber), 0, stored, sizeof stored, nullptr);
    // A path stored in another form is given with backslashes: "Art/a.tif" becomes "Art\a.tif".
    if (descriptor.pathForm != kFileRefPathWindows)
        std::replace(stored, stored + std::strlen(stored), '/', '\\');
    out = stored;
}

bool XFile::IsStoredPathRelative()
{
    FileRefDescriptor descriptor{};
    // Without a descriptor, having a base folder is enough to answer yes.
    if (!LoadFileRefDescriptor(descriptorTag, refNumber, &descriptor))
        return baseFolder.GetPath()[0] != '\0';
    char stored[kFileRefPathBuffer] = {};
    LoadOtherString(uint16_t(pathTag), uint16_t(descriptor.pathNumber), 0, stored, sizeof stored, nullptr);
    switch (descriptor.pathForm) {
    case kFileRefPathWindows: return std::strchr(stored, ':') == nullptr && stored[0] != '\\';
    case kFileRefPathPosix: return stored[0] != '/';
    default: return false;
    }
}

void XFile::GetStoredFullPath(Tutorix::CharString& out)
{
    out = "";
    // An absolute path gives an empty text here; GetStoredPath already returns that one whole.
    if (!IsStoredPathRelative())
        return;
    Tutorix::CharString stored;
    GetStoredPath(stored);
    char joined[kFileRefPathRoom * 2];
    std::snprintf(joined, sizeof joined, "%s\\%s", baseFolder.GetPath(), stored.GetText());
    out = joined;
}

bool XFile::Choose(HWND parent, bool allowUnrecognised, bool offerEmbed, bool proposeName)
{
    bool chosen = false;
    // The open dialog goes first when both kinds are set, so a caller that wants the save dialog
    // must have openDialogKind at 0, as SetEmbedded arranges.
    if (openDialogKind != 0) {
        chosen = DoOpenFileDialog(parent, &file, openDialogKind, offerEmbed ? 1 : 0);
        if (chosen) {
            // The file's kind decides whether it can be used.
            file.status = 0;
            if (file.Open(kFileOpenRead) == 0) {
                int32_t found = 0;
                DetectDocumentFileType(file, &found);
                file.Close();
            }
        }
    } else {
        if (!proposeName)
            file.SetPath("");
        chosen = DoSaveFileDialog(parent, &file, saveDialogKind, 0);
    }
    if (!chosen)
        return false;
    // A refusal comes before the embedding and the save, so the document is unchanged. The chosen
    // path, kind and status stay in the object, and ChooseFileReference picks its message from
    // them.
    if (!allowUnrecognised && file.status == 0 && file.fileKind == kGraphicKindUnknown)
        return false;
    if (file.copied)
        embeddedId = int16_t(AddGraphicFileToDocument(&file, true));
    missing = 0;
    SaveReference(false, false);
    return true;
}

bool XFile::Locate(HWND parent, bool offerEmbed)
{
    if (refNumber == -1)
        return false;
    int32_t dialog = openDialogKind;
    if (dialog == 0)
        dialog = descriptorTag == 293 ? kXFileLocateAudioDialog : kXFilePlaceGraphicDialog;
    XFile* chosen = ChooseFileReference(parent, dialog, false, offerEmbed, 0);
    if (!chosen)
        return false;
    // Only the path is taken over. The record in the document keeps the old path until
    // SaveReference is called.
    file.SetPath(chosen->file.GetPath());
    delete chosen;
    return true;
}

int16_t XFile::SetEmbedded(HWND parent, bool embed)
{
    const bool embedded = file.copied != 0 && embeddedId != 0;
    if (embed == embedded)
        return embeddedId;
    if (embed) {
        embeddedId = int16_t(AddGraphicFileToDocument(&file, true));
    } else {
        // These three are changed for the length of the dialog: Choose then asks where to write a
        // file of the graphic's own format and does not save the reference. They must be put back
        // on success and on failure alike.
        const int32_t keptOpen = openDialogKind;
        const int32_t keptSave = saveDialogKind;
        const int16_t keptPersistent = persistent;
        switch (file.fileKind) {
        case kGraphicKindTiff: saveDialogKind = 137; break;
        case kGraphicKindMetafile: saveDialogKind = 128; break;
        case kGraphicKindEps: saveDialogKind = 124; break;
        case kGraphicKindBitmap: saveDialogKind = 159; break;
        case kGraphicKindGif: saveDialogKind = 160; break;
        case kGraphicKindJpeg: saveDialogKind = 156; break;
        case kGraphicKindPng: saveDialogKind = 157; break;
        default: saveDialogKind = 0; break;
        }
        openDialogKind = 0;
        // Has to be off before Choose runs, since Choose embeds a file that carries this flag.
        file.copied = 0;
        persistent = 0;
        VELMARFILE kept;
        const bool haveKept = ExportGraphicFile(&kept, uint16_t(embeddedId));
        // Export, choice and copy must succeed in this order before the id is dropped. If one
        // fails or the user cancels, the flag is set again and the graphic stays embedded.
        if (haveKept && Choose(parent, false, false, false) && CopyVELMARFILE(&kept, &file, false)) {
            file.copied = 0;
            embeddedId = 0;
        } else {
            file.copied = 1;
        }
        openDialogKind = keptOpen;
        saveDialogKind = keptSave;
        persistent = keptPersistent;
    }
    // Persistence has been restored by now; while it was 0 this save would have been skipped.
    SaveReference(true, false);
    return embeddedId;
}

// EPS is a graphic kind too, but the answer for it is false.
bool XFile::IsImageKind() const
{
    switch (file.fileKind) {
    case kGraphicKindTiff:
    case kGraphicKindMetafile:
    case kGraphicKindBitmap:
    case kGraphicKindGif:
    case kGraphicKindJpeg:
    case kGraphicKindPng:
        return true;
    default:
        return false;
    }
}

// ---- XSubFile ----

XSubFile::XSubFile(const XFile& source, int32_t start, int32_t sectionLengthValue)
    : XFile(source, true), sectionStart(start), sectionLength(sectionLengthValue)
{
    // The base constructor copied the source's setting; clearing it makes Open use read mode and
    // Write refuse. The section has to be opened on its own, as the open state is not copied.
    writable = 0;
}

bool XSubFile::Seek(int32_t position)
{
    // The end of the section is a valid position.
    if (position < 0 || position > sectionLength)
        return false;
    // In a section that starts at 1000, position 50 is byte 1050 of the file, and Tell takes the
    // 1000 off again.
    return XFile::Seek(position + sectionStart);
}

int32_t XSubFile::Tell()
{
    const int32_t at = XFile::Tell();
    return at < 0 ? -1 : at - sectionStart;
}

// ---- Building references ----

XFile* OpenGraphicFile(int16_t refNumber, const VELMARFILE* baseFolder, int16_t embeddedId, int32_t kind)
{
    auto* made = new XFile(refNumber, 0, embeddedId, 0, 0, 0, nullptr, baseFolder, kind);
    const bool graphic = kind == kFileRefGraphic;
    // Null means that there are neither records nor an embedded graphic. A graphic whose file is
    // gone, or whose export failed, is still returned with its missing flag set, so callers must
    // check that flag. Other kinds just get their stored path, without a search.
    if (!made->Resolve(graphic, graphic, nullptr) && embeddedId == 0) {
        delete made;
        return nullptr;
    }
    return made;
}

XFile* NewFileReference(int32_t writable, const VELMARFILE& spec, const VELMARFILE* baseFolder, int32_t kind)
{
    // The number -1 together with isNew makes the first SaveReference pick free record numbers.
    auto* made = new XFile(-1, 1, 0, writable, 0, 0, &spec, baseFolder, kind);
    made->missing = 0;
    return made;
}

XFile* NewMovieReference(const VELMARFILE& spec)
{
    // Number 0 and not new, to fit the fixed place of the movie records.
    auto* made = new XFile(0, 0, 0, 0, 0, 0, &spec, nullptr, kFileRefMovie);
    made->missing = 0;
    return made;
}

XFile* NewAudioReference(const VELMARFILE& spec, int16_t isNew)
{
    auto* made = new XFile(-1, isNew, 0, 0, 0, 0, &spec, nullptr, kFileRefAudio);
    made->missing = 0;
    return made;
}

XFile* OpenPercussionMapFile(int16_t refNumber)
{
    VELMARFILE folder;
    folder.SetToStandardFolder(kXFilePercussionMapFolder);
    // Relative percussion map paths are resolved against this folder, so no reference is built
    // without it.
    if (!folder.GetPath()[0] || !folder.Exists())
        return nullptr;
    return OpenGraphicFile(refNumber, &folder, 0, kFileRefPercussionMap);
}

XFile* NewPercussionMapReference(const VELMARFILE& spec, int16_t refNumber)
{
    VELMARFILE folder;
    folder.SetToStandardFolder(kXFilePercussionMapFolder);
    if (!folder.GetPath()[0] || !folder.Exists())
        return nullptr;
    // The number -1 asks for a new reference; another number makes a save write over the records
    // it names.
    auto* made = new XFile(refNumber, int16_t(refNumber == -1), 0, 0, 0, 0, &spec, &folder, kFileRefPercussionMap);
    made->missing = 0;
    return made;
}

XFile* ChooseFileReference(HWND parent, int32_t dialogKind, bool keepPersistent, bool offerEmbed, int32_t kind)
{
    auto* made = new XFile(-1, 1, 0, 0, dialogKind, 0, nullptr, nullptr, kind);
    // Must come before Choose, which ends by saving a persistent reference into the document.
    if (!keepPersistent)
        made->persistent = 0;
    if (made->Choose(parent, dialogKind != kXFilePlaceGraphicDialog, offerEmbed, true))
        return made;
    // Only the graphic dialog explains a refusal. A cancelled dialog stays silent, and the object
    // is read for the message before it is deleted.
    if (dialogKind == kXFilePlaceGraphicDialog) {
        const VELMARFILE& chosen = made->GetFile();
        if (chosen.GetPath()[0] && chosen.status == 0 && chosen.fileKind == kGraphicKindUnknown)
            StvMessageBox(parent, MB_ICONINFORMATION, kXFileUnrecognisedMessage);
        else if (chosen.status != 0 && chosen.status != kXFileStatusCancelled)
            ReportVelmarError(chosen.status);
    }
    delete made;
    return nullptr;
}

XFile* ChooseFileForWriting(HWND parent, int32_t dialogKind, int32_t kind)
{
    // Writable makes the object not persistent, so choosing a target leaves no record in the
    // document.
    auto* made = new XFile(-1, 1, 0, 1, 0, dialogKind, nullptr, nullptr, kind);
    if (made->Choose(parent, true, false, false))
        return made;
    delete made;
    return nullptr;
}

XSubFile* NewSubFile(const XFile& file, int32_t sectionStart, int32_t sectionLength)
{
    return new XSubFile(file, sectionStart, sectionLength);
}

void DeleteFileReference(int32_t kind, int16_t refNumber)
{
    const FileRefTags tags = FileRefTagsForKind(kind);
    FileRefDescriptor descriptor{};
    // The path number is known only from the descriptor, so that is loaded first and deleted last.
    if (!LoadFileRefDescriptor(tags.descriptorTag, refNumber, &descriptor))
        return;
    DeleteOtherRecords(uint16_t(tags.pathTag), uint16_t(descriptor.pathNumber), 0, 0x7FFF);
    DeleteOtherRecords(uint16_t(tags.thirdTag), uint16_t(descriptor.pathNumber), 0, 0x7FFF);
    DeleteOtherRecord(uint16_t(tags.descriptorTag), uint16_t(refNumber), 0);
}

bool DocumentHasMovieReference()
{
    const FileRefTags tags = FileRefTagsForKind(kFileRefMovie);
    // A single record left under one of the three tags is enough for a yes.
    for (int16_t tag : {tags.descriptorTag, tags.pathTag, tags.thirdTag}) {
        uint8_t record[12];
        if (LoadOtherRecord(uint16_t(tag), 0, 0, record, nullptr))
            return true;
    }
    return false;
}

bool GetEmbedGraphicsDefault()
{
    return g_xfileEmbedGraphicsDefault;
}

void SetEmbedGraphicsDefault(bool on)
{
    g_xfileEmbedGraphicsDefault = on;
}

bool GetGraphicCacheEnabled()
{
    return g_xfileGraphicCacheEnabled;
}

void SetGraphicCacheEnabled(bool on)
{
    g_xfileGraphicCacheEnabled = on;
}

void SetDlgItemXFilePath(HWND dialog, int item, XFile* file)
{
    char path[260] = "";
    // Shows the path as it is held, without resolving or exporting; a null file empties the field.
    if (file)
        file->GetPath(path, int32_t(sizeof path), false, false);
    path[sizeof path - 1] = '\0';
    SetDlgItemTextA(dialog, item, path);
}
