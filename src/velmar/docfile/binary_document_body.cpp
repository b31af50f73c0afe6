#include "velmar/docfile/binary_document_body.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stv/datacheck/text_encoding.h"
#include "stv/shell/status_bar.h"
#include "stv/wizards/worksheet_data.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_upgrade.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/docfile/upgrade_steps.h"
#include "velmar/expressions/default_marking_categories.h"
#include "velmar/util/default_fonts.h"
#include "velmar/util/velmarfile.h"

namespace {

// The creator line handed to the upgrade.
constexpr int32_t kCreatorTextSize = 257;
// File bytes are moved through a buffer of this size.
constexpr int32_t kFileCopyPiece = 65536;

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
// A failure of the target is kept in `writeStatus`; a read failure is
// answered.
int32_t CopyBlockBytes(VELMARFILE& file, int32_t length, VELMARFILE* target, int32_t* writeStatus)
{
    std::vector<uint8_t> piece(size_t(std::min(std::max(length, 1), kFileCopyPiece)));
    while (length > 0) {
        const int32_t count = std::min(length, kFileCopyPiece);
        const int32_t status = file.Read(piece.data(), count);
        if (status != 0)
            return status;
        if (target && *writeStatus == 0)
            *writeStatus = target->Write(piece.data(), count);
        length -= count;
    }
    return 0;
}

// One file record: type word, length, bytes. The bytes go into the
// temporary file under the type word as its kind. Answers -23 for a length
// beyond the block, 1 for a negative length (the block ends), else 0 with
// `failed` telling whether the file could not be read or written.
int32_t ReadFileRecord(VELMARFILE& file, int32_t* remaining, VELMARFILE& temporary, bool* failed)
{
    int32_t type = 0;
    int32_t length = 0;
    int32_t status = ReadBlockField(file, remaining, 2, &type);
    if (status == 0)
        status = ReadBlockField(file, remaining, 4, &length);
    if (status == kSectionErrorDamaged)
        return status;
    if (status != 0) {
        *failed = true;
        return 1;
    }
    if (length < 0)
        return 1;
    if (length > *remaining)
        return kSectionErrorDamaged;
    temporary.fileKind = type;
    int32_t writeStatus = temporary.Open(kFileOpenWrite);
    status = CopyBlockBytes(file, length, writeStatus == 0 ? &temporary : nullptr, &writeStatus);
    if (temporary.handle)
        temporary.Close();
    *remaining -= length;
    *failed = status != 0 || writeStatus != 0;
    return status != 0 ? 1 : 0;
}

typedef uint16_t (*KeepFile)(VELMARFILE* file, bool markSource);

// The graphic and preset blocks: records of the first form, and in the
// graphic block each followed by one of the second form, whose bytes are
// passed over. Each whole record is kept with the document.
int32_t ReadFileBlock(VELMARFILE& file, int32_t dataLength, bool withSecondForm, KeepFile keep)
{
    VELMARFILE temporary;
    int32_t status = temporary.CreateTempFile();
    if (status != 0)
        return status;
    int32_t remaining = dataLength;
    bool failed = false;
    bool ended = false;
    bool damaged = false;
    while (!failed && !ended && remaining > 0) {
        const int32_t result = ReadFileRecord(file, &remaining, temporary, &failed);
        if (result == kSectionErrorDamaged) {
            damaged = true;
            break;
        }
        ended = result == 1;
        if (failed || ended)
            break;
        if (withSecondForm && remaining > 0) {
            int32_t skipped = 0;
            status = ReadBlockField(file, &remaining, 4, &skipped);
            if (status == kSectionErrorDamaged || (status == 0 && skipped > remaining)) {
                damaged = true;
                break;
            }
            if (status != 0 || skipped < 0)
                break;
            int32_t unused = 0;
            if (CopyBlockBytes(file, skipped, nullptr, &unused) != 0)
                break;
            remaining -= skipped;
        }
        keep(&temporary, false);
        temporary.Delete();
        status = temporary.CreateTempFile();
        if (status != 0)
            return status;
    }
    status = temporary.Delete();
    return damaged ? kSectionErrorDamaged : status;
}

uint16_t KeepGraphicFile(VELMARFILE* file, bool markSource)
{
    return AddGraphicFileToDocument(file, markSource);
}

uint16_t KeepPresetFile(VELMARFILE* file, bool markSource)
{
    return AddPresetFileToDocument(file, markSource);
}

// The block types whose readers read the block's data.
bool HasBlockReader(uint16_t type)
{
    return (type >= kBlockPlainOthers && type <= kBlockPlainTexts) ||
           (type >= kBlockDclOthers && type <= kBlockPresetFiles);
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
    return ReadFileBlock(file, dataLength, true, &KeepGraphicFile);
}

int32_t ReadPresetFilesBlock(VELMARFILE& file, int32_t dataLength)
{
    return ReadFileBlock(file, dataLength, false, &KeepPresetFile);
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
    status = UpgradeDocument(owner, file, &header, header.GetPlatformCode(1), 0, creator, false, showNotice,
                             waitForOk);
    if (status != 0)
        return status;
    CreateDefaultMarkingCategories();
    // Whatever the file version: lyric texts start with their font commands.
    AddFontCommandsToLyrics();
    // Fonts of the other platform are marked, then the texts are converted
    // when the header says they are not in this platform's encoding.
    ConvertDocumentTextAfterRead(header);
    InitStandardFonts();
    return 0;
}
