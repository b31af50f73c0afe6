// The old single-file reader on any bytes: the first 512 bytes are its
// header (zero-padded when the input is shorter), the reader takes the rest,
// into a new current document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
    const std::string path = stv_fuzz::WriteInputFile("old_format.stv", data + bodyStart, size - bodyStart);
    if (path.empty())
        return 0;
    VELMARFILE file(path.c_str());
    if (file.Open(kFileOpenRead) != 0)
        return 0;
    DocumentFileHeader header;
    ReadOldFormatDocument(nullptr, file, oldHeader, header, false, false);
    file.Close();
    return 0;
}
