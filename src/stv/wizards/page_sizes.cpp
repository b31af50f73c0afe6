/*
 * Turns the text of a page-size entry into lengths and margins. The text is cut from the left,
 * token by token, and each token goes through the measurement reader and is rounded to a whole
 * unit. SplitPageSizeValue does this for one text, while ReadPageSizeEntry first finds the
 * numbered entry in the store and then copies the results out. PageSizeFile supplies a store to
 * read from.
 */
#include "stv/wizards/page_sizes.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "velmar/util/format_measurement.h"

namespace {

// Leading blanks skipped; the text up to (not including) the stop character,
// the rest after it.
std::string TakePageSizeToken(std::string& rest, char stop)
{
    size_t start = 0;
    while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t'))
        ++start;
    // Without a stop character the token takes all that is left and the rest becomes empty, so
    // later calls give empty tokens instead of failing.
    const size_t end = rest.find(stop, start);
    std::string token = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return token;
}

// A length in inches unless a unit letter says otherwise, to the nearest
// whole VVPU; values no 32-bit length holds are held to its range, so that
// negating a margin never overflows.
int32_t ReadPageSizeLength(const std::string& token)
{
    const double value = ParseMeasurement(token.c_str(), kUnitInches);
    if (!std::isfinite(value))
        return 0;
    // Halves go up, below zero too: 2.5 becomes 3 and -2.5 becomes -2.
    const double rounded = std::floor(value + 0.5);
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -double(std::numeric_limits<int32_t>::max()))
        return -std::numeric_limits<int32_t>::max();
    return int32_t(rounded);
}

}  // namespace

PageSizeValues SplitPageSizeValue(const char* value, bool swap)
{
    std::string rest(value ? value : "");
    std::string first = TakePageSizeToken(rest, ',');
    std::string second = TakePageSizeToken(rest, ';');
    // The texts change places before they are read, so a unit letter moves along with its number.
    if (swap)
        first.swap(second);
    PageSizeValues values;
    values.width = ReadPageSizeLength(first);
    values.height = ReadPageSizeLength(second);
    // Every call shortens the rest, so these statements must keep the order of the text. From
    // "8.5,11;1,2,3,4" margin 1 is read from "1" and negated, and margin 3 is read from "3".
    values.margin1 = -ReadPageSizeLength(TakePageSizeToken(rest, ','));
    values.margin2 = ReadPageSizeLength(TakePageSizeToken(rest, ','));
    values.margin3 = ReadPageSizeLength(TakePageSizeToken(rest, ','));
    values.margin4 = -ReadPageSizeLength(TakePageSizeToken(rest, ','));
    // That text has nothing left at this point, so the extra value repeats margin 3. A fifth token
    // made of blanks has the same result.
    const std::string fifth = rest.empty() ? std::string() : TakePageSizeToken(rest, ',');
    values.extra = fifth.empty() ? values.margin3 : ReadPageSizeLength(fifth);
    return values;
}

int32_t CountPageSizeEntries(const zaLib::IniStore& store)
{
    std::vector<zaLib::IniEntry> entries;
    const int32_t count = store.GetSectionEntries(zaLib::CharString(kPageSizesSection), entries);
    return count > 0 ? count : 0;
}

bool ReadPageSizeEntry(const zaLib::IniStore& store, int32_t entry, bool swap, int32_t* width, int32_t* height,
                       int32_t* margin1, int32_t* margin2, int32_t* margin3, int32_t* margin4, int32_t* extra)
{
    std::vector<zaLib::IniEntry> entries;
    const int32_t count = store.GetSectionEntries(zaLib::CharString(kPageSizesSection), entries);
    // The check must come before the index: entry 1 is element 0, and an empty section refuses
    // every number.
    if (entry < 1 || entry > count)
        return false;
    const PageSizeValues values = SplitPageSizeValue(entries[size_t(entry - 1)].value.GetText(), swap);
    int32_t* outs[] = {width, height, margin1, margin2, margin3, margin4, extra};
    const int32_t found[] = {values.width,   values.height,  values.margin1, values.margin2,
                             values.margin3, values.margin4, values.extra};
    for (size_t i = 0; i < sizeof outs / sizeof outs[0]; ++i) {
        // A null output is skipped, so a caller may ask for just some of the values.
        if (outs[i])
            *outs[i] = found[i];
    }
    return true;
}

PageSizeFile::PageSizeFile() : file(kPageSizesFileName, kConfigFilesFolderId, false), store(file) {}

bool PageSizeFile::Found() const
{
    return file.VerifyConfigFile(false, kConfigFileMissingMessage, kConfigFilesFolderNameString);
}
