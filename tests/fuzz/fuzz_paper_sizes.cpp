// The named paper-size list on any bytes: parsed from memory, where every
// lookup of a listed size lands on an entry holding it and an unlisted size
// on the item after the last; and read as the configuration folder's file,
// giving the entries the file store reads from that file, each split by the
// page-size reader. (The stores over text and over a file differ on a few
// line forms, such as a line starting with "="; the program reads files.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "stv/options/paper_sizes.h"
#include "stv/wizards/page_sizes.h"
#include "zalib/ini_store.h"
#include "velmar/settings/folder_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size > (1u << 20))
        return 0;
    const std::vector<PaperSize> sizes = ParsePaperSizes(reinterpret_cast<const char*>(data), int32_t(size));
    for (const PaperSize& paper : sizes) {
        const int32_t larger = paper.first > paper.second ? paper.first : paper.second;
        const int32_t smaller = paper.first > paper.second ? paper.second : paper.first;
        const int found = FindPaperSize(sizes, larger, smaller);
        if (found < 1 || found > int(sizes.size()))
            __builtin_trap();
        const PaperSize& hit = sizes[size_t(found - 1)];
        if (!((hit.first == smaller && hit.second == larger) || (hit.first == larger && hit.second == smaller)))
            __builtin_trap();
    }
    if (FindPaperSize(sizes, -1, -2) < 1)
        __builtin_trap();
    const std::string written = stv_fuzz::WriteInputFile(kPaperSizesFileName, data, size);
    if (written.empty())
        return 0;
    char kept[kFolderPathSize] = {};
    std::snprintf(kept, sizeof kept, "%s", ConfigFilesFolderPath);
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", stv_fuzz::ProcessFolder().c_str());
    const std::vector<PaperSize> fromFile = LoadPaperSizes();
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", kept);
    const zaLib::IniStore store(written.c_str());
    std::vector<zaLib::IniEntry> entries;
    store.GetSectionEntries(zaLib::CharString(kPaperSizesSection), entries);
    if (fromFile.size() != entries.size())
        __builtin_trap();
    for (size_t i = 0; i < entries.size(); ++i) {
        const PageSizeValues values = SplitPageSizeValue(entries[i].value.GetText(), false);
        if (fromFile[i].name != entries[i].key.GetText() || fromFile[i].first != values.width ||
            fromFile[i].second != values.height)
            __builtin_trap();
    }
    return 0;
}
