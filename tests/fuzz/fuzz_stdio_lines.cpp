// Text lines of the stdio file object on any bytes: every line is read with
// the end it met, the lines are walked back from the end, and the numbers
// of the binary reads are taken from the start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/util/stdio_file.h"

using Tutorix::CharString;
using Tutorix::StdFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = stv_fuzz::WriteInputFile("lines.txt", data, size);
    if (path.empty())
        return 0;
    StdFile file(path.c_str());
    if (!file.OpenRead())
        return 0;
    CharString line;
    int kind = 0;
    while (file.ReadLine(line, &kind)) {
    }
    // Back from the end, one line at a time; each step must move back.
    int32_t position = file.Tell();
    while (file.SeekToPreviousLine()) {
        const int32_t now = file.Tell();
        if (now >= position)
            __builtin_trap();
        position = now;
    }
    file.Seek(0);
    int16_t word = 0;
    int32_t first = 0;
    int32_t second = 0;
    file.ReadShort(word);
    file.ReadLongPair(first, second);
    file.ReadFixedAsInt(first);
    char byte = 0;
    file.ReadChar(byte);
    file.Close();
    return 0;
}
