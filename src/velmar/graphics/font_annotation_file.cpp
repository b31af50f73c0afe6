// Annotation files: reading and writing one annotation, and the start-up
// search that reads every file of the annotation folder.
#include <cstring>
#include <string>

#include "velmar/settings/settings_access.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/replacing_write.h"
#include "velmar/settings/standard_folders.h"
#include "velmar/graphics/font_annotation.h"
#include "win32/winbase.h"

namespace {

// A record's length word counts these four bytes too, so 4 is the length of a record that carries
// no data.
constexpr int32_t kAnnotationRecordHeaderSize = 4;  // kind and length
constexpr int32_t kAnnotationValueCount = 6;
constexpr uint16_t kFontAnnotationDirKeyId = 196;
constexpr SettingID kSettingFontAnnotationDir = MakeSettingID(kSettingsSectionDirectories, kFontAnnotationDirKeyId);

int32_t AnnotationReadWord(VELMARFILE& file, uint16_t* value)
{
    const int32_t status = file.Read(value, sizeof *value);
    if (status == 0 && file.swapBytes)
        SwapBytes16(value);
    return status;
}

int32_t AnnotationWriteWord(VELMARFILE& file, uint16_t value)
{
    return file.Write(&value, sizeof value);
}

// The fewest bytes a record of the kind can hold.
int32_t AnnotationRecordMinimum(uint16_t kind)
{
    // A kind this code does not know needs no more than its header; ReadBlock then steps over it
    // by its length instead of failing.
    switch (kind) {
    case kFontAnnotationNameRecord: return kFontAnnotationNameRecordLength;
    case kFontAnnotationCharRecord: return kFontAnnotationCharRecordLength;
    default: return kAnnotationRecordHeaderSize;
    }
}

// The folder to search: the setting, else the program's annotation folder,
// else its default user-level place; ends with a separator. Empty when none
// is known, so that nothing is searched relative to where the program runs.
std::string AnnotationFolder()
{
    char folder[kVelmarPathSize] = {};
    GetSettingString(kSettingFontAnnotationDir, "", folder, kVelmarPathSize);
    if (folder[0] == 0)
        GetStandardFolderPath(kStandardFolderFontAnnotations, folder);
    std::string path = folder;
    if (path.empty())
        path = GetUserLevelFolderPath(kStandardFolderFontAnnotations);
    // Callers append file names and patterns directly, so the separator has to be there. A slash
    // already at the end counts as one and is not doubled.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path;
}

}  // namespace

int32_t FontAnnotation::Read()
{
    // The old contents are cleared before the file is opened, so a failure leaves an empty
    // annotation or the records read up to the error, never a mix with earlier data.
    notLoaded = 0;
    std::memset(name, 0, sizeof name);
    for (FontCharAnnotation& entry : entries)
        entry = FontCharAnnotation{};
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0)
        return status;
    status = ReadBlock();
    const int32_t closed = file.Close();
    // The file is closed even when the block failed. The block's error is the one reported; an
    // error from closing shows only when the block was read in full.
    return status != 0 ? status : closed;
}

// Expects the file to be open already and leaves closing it to Read. Only the one block that
// follows the document header is examined.
int32_t FontAnnotation::ReadBlock()
{
    DocumentFileHeader header;
    int32_t status = header.Read(file);
    if (status != 0)
        return status;
    if (file.version > kNewestFontAnnotationFileVersion)
        return kFontAnnotationErrorNewerVersion;
    // The block is looked for where the stored header length ends, not where header.Read happened
    // to stop.
    status = file.Seek(header.GetStoredHeaderLength());
    if (status != 0)
        return status;
    uint16_t blockType = 0;
    int32_t blockLength = 0;
    status = ReadDocumentBlockHeader(file, &blockType, &blockLength);
    if (status != 0)
        return status;
    // A block of another type is no error: the result is 0 and the annotation stays as Read
    // cleared it.
    if (blockType != kFontAnnotationBlockType)
        return 0;
    // The block length includes the block header. A length equal to the header size is a valid
    // block without records, and the loop below does not run.
    if (blockLength < kDocumentBlockHeaderSize)
        return kFileErrorBadBlock;

    // Every length is checked against what is left of the block before it
    // is trusted: a record can neither stand still nor run past the block.
    int32_t remaining = blockLength - kDocumentBlockHeaderSize;
    while (remaining > 0) {
        // The start is kept because the step to the next record is computed from it, not from
        // wherever the reads of this record end.
        const int32_t start = file.Tell();
        if (start < 0)
            return kFileErrorPosition;
        if (remaining < kAnnotationRecordHeaderSize)
            return kFileErrorBadBlock;
        uint16_t kind = 0;
        uint16_t length = 0;
        status = AnnotationReadWord(file, &kind);
        if (status == 0)
            status = AnnotationReadWord(file, &length);
        if (status != 0)
            return status;
        // The minimum is at least 4 for an unknown kind, which is what makes the loop advance.
        // With 10 bytes left, a record that claims 12 is refused, while one that claims 10 is
        // accepted as the last.
        if (int32_t(length) < AnnotationRecordMinimum(kind) || int32_t(length) > remaining)
            return kFileErrorBadBlock;
        if (kind == kFontAnnotationNameRecord) {
            // The text goes to a local buffer first, so a record refused below leaves the name
            // member untouched.
            char stored[kFontAnnotationNameSize];
            status = file.Read(stored, kFontAnnotationNameSize);
            if (status != 0)
                return status;
            // A name without its terminator is a damaged record, not a text
            // to cut.
            if (!std::memchr(stored, 0, sizeof stored))
                return kFileErrorBadBlock;
            std::memcpy(name, stored, sizeof name);
        } else if (kind == kFontAnnotationCharRecord) {
            uint16_t code = 0;
            // The order of the six values is fixed by the file format: the assignments below and
            // the list in WriteBody must name the fields in the same order.
            int32_t values[kAnnotationValueCount] = {};
            status = AnnotationReadWord(file, &code);
            if (status == 0)
                status = file.Read(values, sizeof values);
            if (status != 0)
                return status;
            // AnnotationReadWord has already swapped the code, but the values come in as raw bytes
            // and have to be swapped here, one by one.
            if (file.swapBytes) {
                for (int32_t& value : values)
                    SwapWords32(&value);
            }
            // Only codes of single-byte characters have an entry.
            if (code < kFontAnnotationEntryCount) {
                // A second record for the same code overwrites the first. A code outside the table
                // is read and dropped without an error.
                FontCharAnnotation& entry = entries[code];
                entry.verticalOffset = values[0];
                entry.horizontalOffset = values[1];
                entry.topAdjust = values[2];
                entry.bottomAdjust = values[3];
                entry.rightAdjust = values[4];
                entry.leftAdjust = values[5];
            }
        }
        // Seeking to the declared end skips unknown kinds and extra bytes at the end of a known
        // one. A record at 100 with length 40 puts the next at 140, however much of it was read.
        status = file.Seek(start + int32_t(length));
        if (status != 0)
            return status;
        // This cannot go below zero, because the length was checked against it. A block read to
        // its end leaves exactly 0.
        remaining -= int32_t(length);
    }
    return 0;
}

int32_t FontAnnotation::Write()
{
    // Only the path of the member file is used here. The bytes go to the file object handed to the
    // callback, which is why WriteBody takes it as a parameter and is const.
    return WriteFileReplacing(file.GetPath(), "fannew", kFontAnnotationFileKind,
                              [this](VELMARFILE& out) { return WriteBody(out); });
}

// Each step runs only while status is 0, so the first error stops all further output and is the
// one returned.
int32_t FontAnnotation::WriteBody(VELMARFILE& out) const
{
    int32_t status = out.Seek(0);
    DocumentFileHeader header;
    if (status == 0)
        status = header.WriteNew(out, kFontAnnotationFileVersion);
    const int32_t blockStart = status == 0 ? out.Tell() : -1;
    if (status == 0 && blockStart < 0)
        status = kFileErrorPosition;
    // The data length is not known yet, so a header with length 0 holds the place. The same header
    // is written again at blockStart once the records are out.
    if (status == 0)
        status = WriteDocumentBlockHeader(out, blockStart, kFontAnnotationBlockType, 0, false);
    if (status == 0)
        status = AnnotationWriteWord(out, kFontAnnotationNameRecord);
    if (status == 0)
        status = AnnotationWriteWord(out, kFontAnnotationNameRecordLength);
    if (status == 0)
        status = out.Write(name, kFontAnnotationNameSize);
    // Counts the records with their own headers, but not the block header. With two non-empty
    // entries it ends as the name record length plus twice the character record length.
    int32_t dataLength = kFontAnnotationNameRecordLength;
    for (int32_t code = 0; code < kFontAnnotationEntryCount && status == 0; ++code) {
        const FontCharAnnotation& entry = entries[code];
        // Entries without any adjustment are left out to keep the file short. Read resets the
        // whole table first, so a missing code comes back as a default entry.
        if (entry.IsEmpty())
            continue;
        const int32_t values[kAnnotationValueCount] = {entry.verticalOffset, entry.horizontalOffset, entry.topAdjust,
                                                       entry.bottomAdjust,   entry.rightAdjust,      entry.leftAdjust};
        status = AnnotationWriteWord(out, kFontAnnotationCharRecord);
        if (status == 0)
            status = AnnotationWriteWord(out, kFontAnnotationCharRecordLength);
        if (status == 0)
            status = AnnotationWriteWord(out, uint16_t(code));
        if (status == 0)
            status = out.Write(values, sizeof values);
        dataLength += kFontAnnotationCharRecordLength;
    }
    // Runs only after every record was written, so the final length is never stored for a block
    // that broke off.
    if (status == 0)
        status = WriteDocumentBlockHeader(out, blockStart, kFontAnnotationBlockType, dataLength, true);
    return status;
}

// Gives the annotation a path before it is saved. An existing path is accepted at once, without a
// dialog and without checking the disk.
bool FontAnnotation::EnsureFile(HWND parent)
{
    if (file.GetPathLength() > 0)
        return true;
    // The annotation's name serves as the suggested path that the dialog starts from.
    file.SetPath(name);
    if (!DoSaveFileDialog(parent, &file, kFontAnnotationSaveDialogKind, 0)) {
        // A cancelled dialog leaves no bare name behind as a path: the next
        // save asks again instead of writing beside the program.
        file.ClearPath();
        return false;
    }
    file.fileKind = kFontAnnotationFileKind;
    return true;
}

void LoadFontAnnotations()
{
    // When this fails nothing is searched, and the list is left exactly as it was, without the
    // Compact at the end.
    if (!EnsureUserLevelFolder(kStandardFolderFontAnnotations, false, false))
        return;
    const std::string folder = AnnotationFolder();
    FontAnnotationList& list = GetFontAnnotations();
    if (!folder.empty()) {
        const std::string pattern = folder + "*" + kFontAnnotationExtension;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        // A search without a match also ends here with the invalid handle, which must not reach
        // FindClose.
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // In a do-while loop, continue jumps to the condition, so the search still moves
                // on to the next file.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                const std::string path = folder + found.cFileName;
                // A new object for each file keeps records of one file from showing up in the
                // next.
                FontAnnotation annotation;
                annotation.SetFile(VELMARFILE(path.c_str()));
                // A file that cannot be read is still listed, with what was
                // read of it.
                annotation.Read();
                list.AddOrReplace(annotation);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
    }
    list.Compact();
}
