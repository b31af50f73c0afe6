// The kernel's route table on any bytes: the rows read, and the routing
// table answered from such a file with buffers sized by its own answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz_support.h"
#include "win32/iphlpapi.h"
#include "win32/winbase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<MIB_IPFORWARDROW> rows(size / 16 + 1);
    const size_t count = StvParseRouteTable(text, rows.data(), rows.size());
    if (count > rows.size())
        std::abort();

    static const std::string path = "/tmp/stv_fuzz_route_table_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(size));
    setenv("STV_ROUTE_TABLE", path.c_str(), 1);
    ULONG needed = 0;
    if (GetIpForwardTable(nullptr, &needed, FALSE) == ERROR_INSUFFICIENT_BUFFER) {
        std::vector<unsigned char> bytes(needed);
        auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(bytes.data());
        if (GetIpForwardTable(table, &needed, FALSE) != NO_ERROR || table->dwNumEntries != count)
            std::abort();
    }
    unsetenv("STV_ROUTE_TABLE");
    return 0;
}
