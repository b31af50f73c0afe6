// Opening a library into a document on any bytes: the file imported into a
// scratch document with its groups handed to their importers (generic
// record groups, key formats, shapes, text repeats, expressions,
// articulations, executable shapes, percussion maps and the instrument
// list), the duplicate merges after each group, and the undoable edit
// ended or cancelled. Errors are not reported; a font question without a
// dialog is a cancel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stv/library/library_open.h"
#include "velmar/library/libfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("library_import.lib", data, size);
    if (path.empty())
        return 0;
    LIBFILE file(path.c_str());
    ImportLibraryFile(file, false);
    return 0;
}
