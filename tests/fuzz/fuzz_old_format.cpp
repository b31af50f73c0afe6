// The old single-file reader on any bytes: the first 512 bytes are its
// header (zero-padded when the input is shorter), the reader takes the rest,
// into a new current document, with undo recording off as the open road
// keeps it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/old_format_document.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    OldFormatHeader oldHeader{};
    const size_t bodyStart = size < sizeof oldHeader ? size : sizeof oldHeader;
    if (bodyStart > 0)
        std::memcpy(&oldHeader, data, bodyStart);
    VELMARFILE file;
    if (!stv_fuzz::OpenInputFile("old_format.stv", data + bodyStart, size - bodyStart, file))
        return 0;
    const stv_fuzz::UndoRecordingOff undoOff;
    DocumentFileHeader header;
    ReadOldFormatDocument(nullptr, file, oldHeader, header, false, false);
    file.Close();
    return 0;
}
