#include "stv/options/paper_sizes.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/format_measurement.h"
#include "zalib/ini_store.h"

namespace {

// Leading blanks skipped; the text up to (not including) the stop character,
// the rest after it.
std::string TakeToken(std::string& rest, char stop)
{
    size_t start = 0;
    while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t'))
        ++start;
    const size_t end = rest.find(stop, start);
    std::string token = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return token;
}

// A length in inches unless a unit letter says otherwise, to the nearest
// whole VVPU; values no 32-bit length holds are held to its range.
int32_t ReadLength(const std::string& token)
{
    const double value = ParseMeasurement(token.c_str(), kUnitInches);
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::floor(value + 0.5);
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

std::vector<PaperSize> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.size() > size_t(std::numeric_limits<int32_t>::max()))
        return {};
    return ParsePaperSizes(text.data(), int32_t(text.size()));
}

std::string& ShippedPathOverride()
{
    static std::string path;
    return path;
}

}  // namespace

std::vector<PaperSize> ParsePaperSizes(const char* text, int32_t length)
{
    std::vector<PaperSize> sizes;
    if (!text || length <= 0)
        return sizes;
    const zaLib::IniStore store(text, length);
    std::vector<zaLib::IniEntry> entries;
    if (store.GetSectionEntries(zaLib::CharString(kPaperSizesSection), entries) <= 0)
        return sizes;
    sizes.reserve(entries.size());
    for (const zaLib::IniEntry& entry : entries) {
        std::string rest(entry.value.GetText());
        PaperSize size;
        size.name = entry.key.GetText();
        size.first = ReadLength(TakeToken(rest, ','));
        size.second = ReadLength(TakeToken(rest, ';'));
        sizes.push_back(std::move(size));
    }
    return sizes;
}

void SetShippedPaperSizesPath(const std::string& path)
{
    ShippedPathOverride() = path;
}

std::string ShippedPaperSizesPath()
{
    if (!ShippedPathOverride().empty())
        return ShippedPathOverride();
    char path[kFolderPathSize] = {};
    MakeProgramFolderPath(path, kFolderPathSize, "Configuration/pagesizes.txt");
    return path;
}

std::vector<PaperSize> LoadPaperSizes()
{
    if (ConfigFilesFolderPath[0] != 0) {
        const std::string own = std::string(ConfigFilesFolderPath) + "/" + kPaperSizesFileName;
        std::ifstream probe(own, std::ios::binary);
        if (probe)
            return ReadFile(own);
    }
    const std::string shipped = ShippedPaperSizesPath();
    return shipped.empty() ? std::vector<PaperSize>() : ReadFile(shipped);
}

int FindPaperSize(const std::vector<PaperSize>& sizes, int32_t larger, int32_t smaller)
{
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == smaller && sizes[i].second == larger)
            return int(i) + 1;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first == larger && sizes[i].second == smaller)
            return int(i) + 1;
    return int(sizes.size()) + 1;
}
