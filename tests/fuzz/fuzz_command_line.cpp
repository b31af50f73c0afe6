// A command line on any bytes (another start hands its command line over as
// bytes): split into items, switches and file names, as the program parses
// its own and as the main frame splits a forwarded one (the whole block,
// bounded by its byte count, zeros included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "mfc/afxwin.h"
#include "stv/shell/forwarded_command_line.h"

namespace {

class CountingCommandLine : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override
    {
        if (param)
            length += std::string(param).size() + size_t(isFlag) + size_t(isLast);
    }
    size_t length = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text ends at its first zero, as a forwarded block does.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CountingCommandLine info;
    AfxParseCommandLineText(text.c_str(), info);
    CountingCommandLine forwarded;
    SplitForwardedCommandLine(text, forwarded);
    return 0;
}
