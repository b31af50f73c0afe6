/*
 * Turns the entries of a page-size store, given as text or found in the configuration file, into a
 * list of named sizes, and finds the position of a given size in that list.
 */
#include "stv/options/paper_sizes.h"

#include "stv/wizards/page_sizes.h"
#include "velmar/settings/folder_paths.h"
#include "zalib/ini_store.h"

namespace {

std::vector<PaperSize> PaperSizesOfStore(const zaLib::IniStore& store)
{
    std::vector<PaperSize> sizes;
    std::vector<zaLib::IniEntry> entries;
    // A missing section and an empty one both give an empty list.
    if (store.GetSectionEntries(zaLib::CharString(kPaperSizesSection), entries) <= 0)
        return sizes;
    sizes.reserve(entries.size());
    for (const zaLib::IniEntry& entry : entries) {
        const PageSizeValues values = SplitPageSizeValue(entry.value.GetText(), false);
        PaperSize size;
        size.name = entry.key.GetText();
        size.first = values.width;
        size.second = values.height;
        sizes.push_back(std::move(size));
    }
    return sizes;
}

}  // namespace

std::vector<PaperSize> ParsePaperSizes(const char* text, int32_t length)
{
    if (!text || length <= 0)
        return {};
    const zaLib::IniStore store(text, length);
    return PaperSizesOfStore(store);
}

std::string ShippedPaperSizesPath()
{
    char path[kFolderPathSize] = {};
    MakeProgramFolderPath(path, kFolderPathSize, "Configuration/pagesizes.txt");
    return path;
}

std::vector<PaperSize> LoadPaperSizes()
{
    const PageSizeFile file;
    if (!file.Found())
        return {};
    // The names are copied into the result, so nothing in it depends on the file object that ends
    // here.
    return PaperSizesOfStore(file.Store());
}

int FindPaperSize(const std::vector<PaperSize>& sizes, int32_t larger, int32_t smaller)
{
    // The whole list is searched for the portrait order first. For larger 300 and smaller 200, a
    // third entry of (200, 300) wins over a first entry of (300, 200).
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == smaller && sizes[i].second == larger)
            return int(i) + 1;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == larger && sizes[i].second == smaller)
            return int(i) + 1;
    // An empty list gives 1.
    return int(sizes.size()) + 1;
}
