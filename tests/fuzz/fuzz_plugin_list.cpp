// A plug-in list cache file of the instrument host on any bytes: every
// entry is read (however large the file says it is), its plug-in
// information copied into a descriptor, then a list of ordinary length is
// saved with one more entry and read back, and it must hold that entry last
// (the settings store finds each section by name, so saving tens of
// thousands of entries is slow and left out).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stv/vihost/plugin_file_list.h"

namespace {
constexpr int32_t kSavedEntriesLimit = 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("plugins.txt", data, size);
    if (path.empty())
        return 0;
    int32_t count = 0;
    {
        PluginListFile list(path);
        count = list.GetCount();
        if (count > kPluginListMaxEntries)
            __builtin_trap();
        for (const PluginFileEntry& entry : list.Entries()) {
            PluginDescriptor descriptor;
            if (entry.GetPluginInfo(descriptor) != entry.validInternalInfo)
                __builtin_trap();
        }
        PluginFileEntry added;
        added.filename = "added.so";
        added.parent = "C:\\plugins\\";
        added.fullpath = added.parent + added.filename;
        added.highWriteTime = 0xFFFFFFFFu;
        if (count > kSavedEntriesLimit)
            return 0;
        list.Append(added);
        list.SaveIfDirty();
    }
    PluginListFile back(path);
    PluginFileEntry last;
    if ((!back.GetLast(last) || last.filename != "added.so" || last.highWriteTime != 0xFFFFFFFFu))
        __builtin_trap();
    return 0;
}
