// A technique row's filter as a preference-set file brings it, matched
// against a staff as the interpretation plug-in does: byte 0 the filter
// kind, byte 1 the channel (from 1), then five texts split at zero bytes:
// the filter, the staff's device, library, patch and name, and last an
// expression text for the custom-text rows. The filter is normalised into
// its field, terminated; the score is one a filter kind gives or -1; a
// custom-text row answers its own index or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kinetica/passes/technique_matching.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 16))
        return 0;
    std::vector<std::string> texts;
    std::string current;
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0 && texts.size() < 5) {
            texts.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    texts.push_back(current);
    texts.resize(6);

    kinetica::PrefSet set;
    kinetica::InstrumentTechnique row;
    row.instrumentClass = 2;
    row.technique = 1;
    row.filterKind = int16_t(data[0] % 16);
    row.useFlags = 1;
    std::strncpy(row.filterText, texts[0].c_str(), sizeof row.filterText - 1);
    kinetica::AppendTechnique(set, row);
    kinetica::NormalizeTechniqueFilters(set);
    const kinetica::InstrumentTechnique& normalised = set.techniques[1].technique;
    Require(std::memchr(normalised.filterText, 0, sizeof normalised.filterText) != nullptr);

    kinetica::StaffPlaybackAttributes staff;
    staff.deviceName = texts[1].c_str();
    staff.libraryName = texts[2].c_str();
    staff.patchName = texts[3].c_str();
    staff.staffName = texts[4].c_str();
    const int32_t score = kinetica::FilterScore(normalised, staff, data[1]);
    bool known = false;
    for (int32_t s : {-1, 0, 5, 10, 15, 20, 25, 30, 35, 40})
        known = known || s == score;
    Require(known);

    const int16_t custom = kinetica::FindCustomTextTechnique(set, texts[5].c_str());
    Require(custom == -1 || custom == 0);
    return 0;
}
