// The preference-set file on any bytes, as KN.dat or an imported file
// reaches the plug-in: the list read in any of its byte orders, every set
// upgraded, then written and read again. What reads keeps its set count,
// terminated names and texts, and writes to bytes that read back to the
// same bytes; what does not read leaves the list as it was. Byte 0 bit 0
// also reads the bytes after it as one set alone, as a document's attached
// set is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kinetica/settings/preference_sets.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckSet(const kinetica::PrefSet& set)
{
    Require(std::memchr(set.name, 0, sizeof set.name) != nullptr);
    Require(!set.techniques.empty() && set.techniques[0].IsFolder() && set.techniques[0].nodeId == 0);
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        const kinetica::InstrumentTechnique& t = set.techniques[i].technique;
        Require(std::memchr(t.name, 0, sizeof t.name) != nullptr);
        Require(std::memchr(t.filterText, 0, sizeof t.filterText) != nullptr);
        Require(set.techniques[i].nodeId == int32_t(i));
        Require(!set.techniques[i].IsFolder() || t.instrumentClass == kinetica::kFolderClass);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    kinetica::PrefSetList list;
    kinetica::ResetPrefSetList(list, 1);
    if (kinetica::UnpackPrefSetList(list, bytes, length)) {
        Require(size_t(list.Count()) * size_t(kinetica::kPackedSetHeaderSize) <= length);
        for (kinetica::PrefSet& set : list.sets) {
            CheckSet(set);
            kinetica::UpgradePrefSet(set);
            CheckSet(set);
        }
        list.ClampCurrent();
        Require(list.Count() == 0 || list.Current() != nullptr);
        const std::vector<uint8_t> packed = kinetica::PackPrefSetList(list);
        kinetica::PrefSetList again;
        Require(kinetica::UnpackPrefSetList(again, packed.data(), packed.size()));
        Require(again.Count() == list.Count());
        Require(kinetica::PackPrefSetList(again) == packed);
    } else {
        Require(list.Count() == 1);
    }

    if (data[0] & 1) {
        kinetica::PrefSet set;
        const size_t used = kinetica::UnpackPrefSet(set, bytes, length);
        Require(used <= length);
        if (used > 0) {
            CheckSet(set);
            const std::vector<uint8_t> packed = kinetica::PackPrefSet(set);
            Require(packed.size() == used);
            kinetica::PrefSet again;
            Require(kinetica::UnpackPrefSet(again, packed.data(), packed.size()) == used);
            Require(kinetica::PackPrefSet(again) == packed);
        }
    }
    return 0;
}
