// Font annotation files on any bytes: read as the start-up search reads
// them. A file read without an error is written back by the annotation
// writer and read again, which must give the same name and entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string path = stv_fuzz::WriteInputFile("input.fan", data, size);
    if (path.empty())
        return 0;
    FontAnnotation read;
    read.SetFile(VELMARFILE(path.c_str()));
    if (read.Read() != 0)
        return 0;
    const std::string copyPath = stv_fuzz::ProcessFolder() + "copy.fan";
    read.SetFile(VELMARFILE(copyPath.c_str()));
    if (read.Write() != 0)
        return 0;
    FontAnnotation again;
    again.SetFile(VELMARFILE(copyPath.c_str()));
    if (again.Read() != 0 || std::string(again.name) != read.name || !again.EntriesEqual(read))
        __builtin_trap();
    return 0;
}
