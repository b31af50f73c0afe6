#include "velmar/docfile/binary_document_body.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/services/progress_services.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_read_hooks.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/util/velmarfile.h"
#include "velmar/settings/settings_access.h"

namespace {

// File bytes are moved through a buffer of this size.
constexpr int32_t kFileCopyPiece = 65536;
constexpr int32_t kSmallCopyPiece = 1024;

// Reads a record-length field of a file block: `size` bytes (2 or 4) in the
// file's byte order, taken from what is left of the block.
int32_t ReadBlockField(VELMARFILE& file, int32_t* remaining, int32_t size, int32_t* value)
{
    if (*remaining < size)
        return kSectionErrorDamaged;
    uint8_t bytes[4] = {};
    const int32_t status = file.Read(bytes, size);
    if (status != 0)
        return status;
    *remaining -= size;
    if (size == 2) {
        uint16_t word;
        std::memcpy(&word, bytes, 2);
        if (file.swapBytes)
            SwapBytes16(&word);
        *value = word;
    } else {
        uint32_t word;
        std::memcpy(&word, bytes, 4);
        if (file.swapBytes)
            SwapWords32(&word);
        *value = int32_t(word);
    }
    return 0;
}

// Moves `length` bytes of the block into `target` (null: they are skipped).
// Answers the first failing read or write. `leadingWord`, when given, takes
// the first two bytes as they lie (the first alone when there is one, 0 when
// there are none).
int32_t CopyBlockBytes(VELMARFILE& file, int32_t length, VELMARFILE* target, uint16_t* leadingWord = nullptr)
{
    // The records of a document's file blocks are mostly small: those go
    // through a buffer on the stack.
    uint8_t small[kSmallCopyPiece];
    std::vector<uint8_t> large;
    uint8_t* piece = small;
    if (length > kSmallCopyPiece) {
        large.resize(size_t(std::min(length, kFileCopyPiece)));
        piece = large.data();
    }
    bool first = true;
    while (length > 0) {
        const int32_t count = std::min(length, kFileCopyPiece);
        int32_t status = file.Read(piece, count);
        if (status == 0 && first && leadingWord)
            std::memcpy(leadingWord, piece, size_t(std::min(count, int32_t(sizeof(uint16_t)))));
        first = false;
        if (status == 0 && target)
            status = target->Write(piece, count);
        if (status != 0)
            return status;
        length -= count;
    }
    return 0;
}

// What one record of a file block came to.
enum class FileRecord { Read, Ended, Failed };

// The length field of a file record: Ended for a negative length (the block
// ends there); Failed with `status` set for a failed read or a length beyond
// what is left of the block (-23).
FileRecord ReadRecordLength(VELMARFILE& file, int32_t* remaining, int32_t* length, int32_t* status)
{
    *status = ReadBlockField(file, remaining, 4, length);
    if (*status != 0)
        return FileRecord::Failed;
    if (*length < 0)
        return FileRecord::Ended;
    if (*length > *remaining) {
        *status = kSectionErrorDamaged;
        return FileRecord::Failed;
    }
    return FileRecord::Read;
}

// One file record of the first form: type word, length, bytes. The bytes go
// into a new temporary file of their own, `record`, with the type word as its
// kind; a failed write is Failed with its status, and the file goes again. An
// empty record writes nothing: `record` then names no file (only its kind is
// set), so it costs no file on disk. `leadingWord` takes the record's first
// two bytes (see CopyBlockBytes): the word reading its file back would give.
FileRecord ReadFileRecord(VELMARFILE& file, int32_t* remaining, VELMARFILE& record, int32_t* status,
                          uint16_t* leadingWord)
{
    *leadingWord = 0;
    int32_t type = 0;
    *status = ReadBlockField(file, remaining, 2, &type);
    if (*status != 0)
        return FileRecord::Failed;
    int32_t length = 0;
    const FileRecord header = ReadRecordLength(file, remaining, &length, status);
    if (header != FileRecord::Read)
        return header;
    record = VELMARFILE();
    record.fileKind = type;
    if (length == 0)
        return FileRecord::Read;
    // Made and opened for writing in one: no file is left when that fails.
    if ((*status = record.CreateTempFileForWriting()) != 0)
        return FileRecord::Failed;
    *status = CopyBlockBytes(file, length, &record, leadingWord);
    const int32_t closed = record.Close();
    if (*status == 0)
        *status = closed;
    *remaining -= length;
    if (*status == 0)
        return FileRecord::Read;
    record.Delete();
    return FileRecord::Failed;
}

// One record of the second form: a length and bytes that are passed over.
FileRecord SkipSecondForm(VELMARFILE& file, int32_t* remaining, int32_t* status)
{
    int32_t skipped = 0;
    const FileRecord header = ReadRecordLength(file, remaining, &skipped, status);
    if (header != FileRecord::Read)
        return header;
    *status = CopyBlockBytes(file, skipped, nullptr);
    *remaining -= skipped;
    return *status == 0 ? FileRecord::Read : FileRecord::Failed;
}

// Keeps a record's file; `leadingWord` is its first word as read back.
typedef int32_t (*KeepFile)(VELMARFILE* file, uint16_t leadingWord, uint16_t* id);

int32_t KeepGraphicRecord(VELMARFILE* file, uint16_t, uint16_t* id)
{
    return KeepWrittenGraphicFile(file, id);
}

// A preset's number is its file's first word, known here as it was written.
int32_t KeepPresetRecord(VELMARFILE* file, uint16_t leadingWord, uint16_t* id)
{
    return KeepWrittenPresetFileNumbered(file, leadingWord, id);
}

// The graphic and preset blocks: records of the first form, and in the
// graphic block each followed by one of the second form, whose bytes are
// passed over. Each record read whole is kept with the document (the
// temporary file its bytes were written to, kept as it stands; an empty
// record is kept as a file object naming no file, so it costs no file on
// disk), even when the block ends or fails right after it. The first failure
// (a read, the temporary file, keeping it, or -23 for a length beyond the
// block) ends the block and is its status; what was kept before stays, and
// no file of a record that was not kept is left behind.
int32_t ReadFileBlock(VELMARFILE& file, int32_t dataLength, bool withSecondForm, KeepFile keep)
{
    if (dataLength <= 0)
        return 0;
    int32_t status = 0;
    int32_t remaining = dataLength;
    while (remaining > 0) {
        VELMARFILE record;
        uint16_t leadingWord = 0;
        if (ReadFileRecord(file, &remaining, record, &status, &leadingWord) != FileRecord::Read)
            break;
        const FileRecord skipped = withSecondForm && remaining > 0 ? SkipSecondForm(file, &remaining, &status)
                                                                   : FileRecord::Read;
        uint16_t id = 0;
        const int32_t kept = keep(&record, leadingWord, &id);
        if (status == 0)
            status = kept;
        if (status != 0 || skipped != FileRecord::Read)
            break;
    }
    return status;
}

// The block types whose readers read the block's data.
bool HasBlockReader(uint16_t type)
{
    return (type >= kBlockPlainOthers && type <= kBlockPlainTexts) ||
           (type >= kBlockDclOthers && type <= kBlockZlibPartDetailRuns);
}

}  // namespace

int32_t ReadContainerBlock(SectionReadContext& context, uint16_t type, int32_t dataLength)
{
    switch (type) {
    case kBlockPlainOthers: return ReadPlainOtherBlock(context, dataLength);
    case kBlockPlainDetails: return ReadPlainDetailBlock(context, dataLength);
    case kBlockPlainEntries: return ReadPlainEntryBlock(context, dataLength);
    case kBlockPlainTexts: return ReadPlainTextBlock(context, dataLength);
    case kBlockDclOthers: return SectionReader(kSectionDcl, context, dataLength).ReadOtherSection();
    case kBlockDclDetails: return SectionReader(kSectionDcl, context, dataLength).ReadDetailSection();
    case kBlockDclEntries: return SectionReader(kSectionDcl, context, dataLength).ReadEntrySection();
    case kBlockDclTexts: return SectionReader(kSectionDcl, context, dataLength).ReadTextSection();
    case kBlockGraphicFiles: return ReadGraphicFilesBlock(context.file, dataLength);
    case kBlockZlibOthers: return SectionReader(kSectionZlib, context, dataLength).ReadOtherSection();
    case kBlockZlibDetails: return SectionReader(kSectionZlib, context, dataLength).ReadDetailSection();
    case kBlockZlibEntries: return SectionReader(kSectionZlib, context, dataLength).ReadEntrySection();
    case kBlockZlibTexts: return SectionReader(kSectionZlib, context, dataLength).ReadTextSection();
    case kBlockPlainOtherRuns: return ReadPlainOtherRunBlock(context, dataLength);
    case kBlockPlainDetailRuns: return ReadPlainDetailRunBlock(context, dataLength);
    case kBlockZlibOtherRuns: return SectionReader(kSectionZlibRuns, context, dataLength).ReadOtherRunSection();
    case kBlockZlibDetailRuns: return SectionReader(kSectionZlibRuns, context, dataLength).ReadDetailRunSection();
    case kBlockWorksheet: return ReadWorksheetBlock(context.file, dataLength);
    case kBlockPresetFiles: return ReadPresetFilesBlock(context.file, dataLength);
    case kBlockZlibPartOtherRuns:
        return SectionReader(kSectionZlibRuns, context, dataLength).ReadPartOtherRunSection();
    case kBlockZlibPartDetailRuns:
        return SectionReader(kSectionZlibRuns, context, dataLength).ReadPartDetailRunSection();
    default: return 0;  // blocks of other container families and unknown ones are skipped
    }
}

namespace {

// Walks the chain from the first block. True when it ended normally (the end
// block, or no further block header); `status` holds the failure otherwise.
bool ReadBlockChain(SectionReadContext& context, int32_t firstBlock, int32_t* status)
{
    VELMARFILE& file = context.file;
    int64_t offset = firstBlock;
    for (;;) {
        uint16_t type = 0;
        int32_t length = 0;
        if (ReadDocumentBlockHeader(file, &type, &length) != 0 || type == kDocumentEndBlock)
            return true;
        // A length that would not advance the chain would read the block
        // again and again.
        if (length < kDocumentBlockHeaderSize) {
            *status = kFileErrorBadBlock;
            return false;
        }
        const int64_t next = offset + length;
        // A block whose data runs past the file's end is damaged; its reader
        // is not asked to allocate or read what is not there.
        if (HasBlockReader(type) && next > context.fileSize) {
            *status = kFileErrorBadBlock;
            return false;
        }
        *status = ReadContainerBlock(context, type, length - kDocumentBlockHeaderSize);
        if (*status != 0)
            return false;
        // A skipped block reaching beyond what a position can name ends the
        // chain as the file's end does.
        if (next > INT32_MAX)
            return true;
        *status = file.Seek(int32_t(next));
        if (*status != 0)
            return false;
        offset = next;
        context.UpdateProgress();
    }
}

}  // namespace

int32_t ReadGraphicFilesBlock(VELMARFILE& file, int32_t dataLength)
{
    return ReadFileBlock(file, dataLength, true, &KeepGraphicRecord);
}

int32_t ReadPresetFilesBlock(VELMARFILE& file, int32_t dataLength)
{
    return ReadFileBlock(file, dataLength, false, &KeepPresetRecord);
}

int32_t ReadWorksheetBlock(VELMARFILE& file, int32_t dataLength)
{
    if (dataLength <= 0)
        return 0;
    std::vector<char> text(size_t(dataLength) + 1, '\0');
    const int32_t status = file.Read(text.data(), dataLength);
    if (status != 0)
        return status;
    SaveWorksheetText(text.data());
    return 0;
}

int32_t ReadBinaryDocumentBody(HWND owner, VELMARFILE& file, DocumentFileHeader& header, bool showNotice,
                               bool waitForOk)
{
    // The steps of the read that look at the same settings take them from
    // the first look.
    const SettingsLookScope settingsLook;
    SectionReadContext context(file, header);
    int32_t status = file.GetSize(&context.fileSize);
    if (status != 0)
        return status;
    StatusProgressState progress;
    progress.Save();
    SetStatusProgressRange(context.fileSize);
    // Old items carry no incident: the count starts afresh with each file.
    ResetPre2007IncidentMemory();

    // The blocks start where the header read from the file says.
    const int32_t firstBlock =
        header.GetStoredHeaderLength() > 0 ? header.GetStoredHeaderLength() : header.GetFirstBlockOffset();
    status = file.Seek(firstBlock);
    if (status != 0) {
        progress.Restore();
        return status;
    }
    ClearCurrentDocumentRecords();
    const bool complete = ReadBlockChain(context, firstBlock, &status);
    progress.Restore();
    if (!complete)
        return status;

    char creator[kCreatorTextSize] = {};
    header.DescribeCreator(creator, kCreatorTextSize, 1);
    status = UpgradeReadDocument(owner, file, &header, header.GetPlatformCode(1), 0, creator, false, showNotice,
                                 waitForOk);
    if (status != 0)
        return status;
    CreateDefaultMarkingCategoriesAfterRead();
    // Whatever the file version: lyric texts start with their font commands.
    AddFontCommandsToLyricsAfterRead();
    // Fonts of the other platform are marked, then the texts are converted
    // when the header says they are not in this platform's encoding.
    ConvertTextsAfterRead(header);
    InitStandardFontsAfterRead();
    return 0;
}
