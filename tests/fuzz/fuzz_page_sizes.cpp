// The page-size file on any bytes, as the wizards' size choosers read it:
// written as the configuration folder's "pagesizes.txt", opened through the
// configuration-file handle and split entry by entry. Every entry in range
// reads, turned entries give the same margins with width and height
// swapped, and numbers outside the entries leave the outputs untouched; the page-format
// dialogs' list of the same file has the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "stv/options/paper_sizes.h"
#include "stv/wizards/page_sizes.h"
#include "velmar/settings/folder_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size > (1u << 20))
        return 0;
    if (stv_fuzz::WriteInputFile(kPageSizesFileName, data, size).empty())
        return 0;
    char kept[kFolderPathSize] = {};
    std::snprintf(kept, sizeof kept, "%s", ConfigFilesFolderPath);
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", stv_fuzz::ProcessFolder().c_str());
    {
        const PageSizeFile file;
        if (!file.Found())
            __builtin_trap();
        const zaLib::IniStore& store = file.Store();
        const int32_t count = CountPageSizeEntries(store);
        const std::vector<PaperSize> listed = LoadPaperSizes();
        if (count < 0 || size_t(count) != listed.size())
            __builtin_trap();
        for (int32_t entry = 1; entry <= count; ++entry) {
            int32_t v[7] = {};
            int32_t t[7] = {};
            if (!ReadPageSizeEntry(store, entry, false, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) ||
                !ReadPageSizeEntry(store, entry, true, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]))
                __builtin_trap();
            if (t[0] != v[1] || t[1] != v[0])
                __builtin_trap();
            for (int i = 2; i < 7; ++i)
                if (t[i] != v[i])
                    __builtin_trap();
            if (v[0] != listed[size_t(entry - 1)].first || v[1] != listed[size_t(entry - 1)].second)
                __builtin_trap();
        }
        int32_t untouched[7] = {7, 7, 7, 7, 7, 7, 7};
        for (int32_t outside : {0, count + 1, -1}) {
            if (ReadPageSizeEntry(store, outside, false, &untouched[0], &untouched[1], &untouched[2], &untouched[3],
                                  &untouched[4], &untouched[5], &untouched[6]))
                __builtin_trap();
        }
        for (int32_t value : untouched)
            if (value != 7)
                __builtin_trap();
    }
    // The bytes themselves as one entry's value, both ways round.
    const std::string value(reinterpret_cast<const char*>(data), size);
    const PageSizeValues upright = SplitPageSizeValue(value.c_str(), false);
    const PageSizeValues turned = SplitPageSizeValue(value.c_str(), true);
    if (upright.width != turned.height || upright.height != turned.width || upright.margin1 != turned.margin1 ||
        upright.margin4 != turned.margin4 || upright.extra != turned.extra)
        __builtin_trap();
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", kept);
    return 0;
}
