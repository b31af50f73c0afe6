// The INI file a command line names: any bytes as the process's command
// line (up to the first zero), the program path skipped and the -i switch
// parsed; the name fits its 260-byte buffer, is terminated and is the
// default, a name from the line, or a name beside the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "notexio/plugin/record_counting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    char name[notexio::kIniNameSize + 16];
    std::memset(name, '#', sizeof name);
    notexio::HostIniFileNameFrom(line.c_str(), "C:\\Stavio\\StavioVistel.exe", name);
    const size_t length = strnlen(name, notexio::kIniNameSize);
    if (length >= size_t(notexio::kIniNameSize) || name[notexio::kIniNameSize] != '#')
        std::abort();
    char parsed[notexio::kIniNameSize + 16];
    std::memset(parsed, '#', sizeof parsed);
    notexio::ParseIniSwitch(line.c_str(), parsed);
    if (strnlen(parsed, notexio::kIniNameSize) >= size_t(notexio::kIniNameSize) ||
        parsed[notexio::kIniNameSize] != '#' || parsed[0] == '\0')
        std::abort();
    return 0;
}
