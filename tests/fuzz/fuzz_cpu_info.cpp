// The kernel's processor information on any bytes: its fields, and the
// processor keys of the registry and the system information answered from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "win32/cpu_info.h"
#include "win32/winbase.h"
#include "win32/winreg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const StvCpuInfo info = StvParseCpuInfo(text);
    // There is always a processor, and the name comes from the text.
    if (info.count == 0 || info.name.size() > size || info.vendor.size() > size)
        std::abort();

    const std::string terminated(text.substr(0, text.find('\0')));
    StvSetCpuInfoText(terminated.c_str());
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    if (system.dwNumberOfProcessors != StvParseCpuInfo(terminated).count)
        std::abort();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD values = 0, longestName = 0, longestData = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                         &longestData, nullptr, nullptr);
        std::string name(size_t(longestName) + 1, '\0');
        std::string bytes(size_t(longestData) + 1, '\0');
        for (DWORD index = 0; index < values; ++index) {
            DWORD nameSize = DWORD(name.size());
            DWORD dataSize = DWORD(bytes.size());
            DWORD type = 0;
            // Sized by the key's figures, every value fits.
            if (RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type,
                              reinterpret_cast<BYTE*>(bytes.data()), &dataSize) != ERROR_SUCCESS)
                std::abort();
        }
        RegCloseKey(key);
    }
    StvSetCpuInfoText(nullptr);
    return 0;
}
