// A desktop entry on any bytes: the program its Exec line names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "win32/shellapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StvDesktopEntryProgram(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
