// The document open road on any bytes: the file's kind is detected from the
// bytes themselves, so one harness reaches the binary container (documents,
// worksheets, practice files), the text transport form and the old
// single-file form, and refuses the rest. The input is opened into a new
// current document as the program opens a file named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/docload/document_open.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("document_open.stv", data, size);
    if (path.empty())
        return 0;
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    OpenDocumentFile(nullptr, file, &kind, false, false, false);
    return 0;
}
