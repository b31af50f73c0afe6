// One block of a binary container on any bytes, handed to its reader as the
// body reader hands it: the record sections (plain, DCL and zlib items,
// runs and texts) and the graphic, preset and worksheet blocks. The first
// byte chooses the block type (bit 7: a big-endian file), the second the
// version the file claims (bit 0: a current file, else version 0 as an old
// one); the rest is the block's data, read into a new current document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/binary_document_body.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr uint16_t kBlockTypes[] = {
    kBlockPlainOthers,     kBlockPlainDetails,    kBlockPlainEntries,  kBlockPlainTexts,
    kBlockDclOthers,       kBlockDclDetails,      kBlockDclEntries,    kBlockDclTexts,
    kBlockGraphicFiles,    kBlockZlibOthers,      kBlockZlibDetails,   kBlockZlibEntries,
    kBlockZlibTexts,       kBlockPlainOtherRuns,  kBlockPlainDetailRuns, kBlockZlibOtherRuns,
    kBlockZlibDetailRuns,  kBlockWorksheet,       kBlockPresetFiles,
};
constexpr size_t kBlockTypeCount = sizeof kBlockTypes / sizeof kBlockTypes[0];

int32_t ReadOneBlock(SectionReadContext& context, uint16_t type, int32_t length)
{
    switch (type) {
    case kBlockPlainOthers: return ReadPlainOtherBlock(context, length);
    case kBlockPlainDetails: return ReadPlainDetailBlock(context, length);
    case kBlockPlainEntries: return ReadPlainEntryBlock(context, length);
    case kBlockPlainTexts: return ReadPlainTextBlock(context, length);
    case kBlockDclOthers: return SectionReader(kSectionDcl, context, length).ReadOtherSection();
    case kBlockDclDetails: return SectionReader(kSectionDcl, context, length).ReadDetailSection();
    case kBlockDclEntries: return SectionReader(kSectionDcl, context, length).ReadEntrySection();
    case kBlockDclTexts: return SectionReader(kSectionDcl, context, length).ReadTextSection();
    case kBlockGraphicFiles: return ReadGraphicFilesBlock(context.file, length);
    case kBlockZlibOthers: return SectionReader(kSectionZlib, context, length).ReadOtherSection();
    case kBlockZlibDetails: return SectionReader(kSectionZlib, context, length).ReadDetailSection();
    case kBlockZlibEntries: return SectionReader(kSectionZlib, context, length).ReadEntrySection();
    case kBlockZlibTexts: return SectionReader(kSectionZlib, context, length).ReadTextSection();
    case kBlockPlainOtherRuns: return ReadPlainOtherRunBlock(context, length);
    case kBlockPlainDetailRuns: return ReadPlainDetailRunBlock(context, length);
    case kBlockZlibOtherRuns: return SectionReader(kSectionZlibRuns, context, length).ReadOtherRunSection();
    case kBlockZlibDetailRuns: return SectionReader(kSectionZlibRuns, context, length).ReadDetailRunSection();
    case kBlockWorksheet: return ReadWorksheetBlock(context.file, length);
    case kBlockPresetFiles: return ReadPresetFilesBlock(context.file, length);
    default: return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const uint16_t type = kBlockTypes[(data[0] & 0x7F) % kBlockTypeCount];
    const bool bigEndian = (data[0] & 0x80) != 0;
    const bool current = (data[1] & 1) != 0;
    const std::string path = stv_fuzz::WriteInputFile("record_sections.bin", data + 2, size - 2);
    if (path.empty())
        return 0;
    VELMARFILE file(path.c_str());
    if (file.Open(kFileOpenRead) != 0)
        return 0;
    file.swapBytes = bigEndian ? 1 : 0;
    DocumentFileHeader header;
    header.stamps[1].fileVersion = current ? kCurrentFileVersion : 0;
    header.stamps[1].applicationVersion = current ? kCurrentApplicationVersion : 0;
    SectionReadContext context(file, header);
    context.fileSize = int32_t(size - 2);
    ResetPre2007IncidentMemory();
    ReadOneBlock(context, type, int32_t(size - 2));
    file.Close();
    return 0;
}
