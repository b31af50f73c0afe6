// One block of a binary container on any bytes, handed to its reader as the
// body reader hands it: the record sections (plain, DCL and zlib items,
// runs and texts) and the graphic, preset and worksheet blocks. The first
// byte chooses the block type (bit 7: a big-endian file), the second the
// version the file claims (bit 0: a current file, else version 0 as an old
// one); the rest is the block's data, read into a new current document,
// which defines linked parts 1 to 3 for the blocks of the parts' own records.
// As in the open road, nothing the block stores is recorded for undo.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "record_section_blocks.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/binary_document_body.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const uint16_t type = stv_fuzz::kRecordSectionBlocks[(data[0] & 0x7F) % stv_fuzz::kRecordSectionBlockCount];
    if (type == kBlockZlibPartOtherRuns || type == kBlockZlibPartDetailRuns) {
        for (int16_t part = 0; part <= 3; ++part) {
            SCPartDefinition definition;
            definition.position = uint16_t(part);
            definition.SaveAs(part);
        }
    }
    const bool bigEndian = (data[0] & 0x80) != 0;
    const bool current = (data[1] & 1) != 0;
    VELMARFILE file;
    if (!stv_fuzz::OpenInputFile("record_sections.bin", data + 2, size - 2, file))
        return 0;
    file.swapBytes = bigEndian ? 1 : 0;
    DocumentFileHeader header;
    header.stamps[1].fileVersion = current ? kCurrentFileVersion : 0;
    header.stamps[1].applicationVersion = current ? kCurrentApplicationVersion : 0;
    SectionReadContext context(file, header);
    context.fileSize = int32_t(size - 2);
    ResetPre2007IncidentMemory();
    // The open road reads every block with undo recording off.
    const stv_fuzz::UndoRecordingOff undoOff;
    ReadContainerBlock(context, type, int32_t(size - 2));
    file.Close();
    return 0;
}
