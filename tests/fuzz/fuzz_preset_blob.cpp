// The preset blob reader on any bytes: a blob that splits has a terminated
// name of its length byte's size and an image that lies inside the blob; the
// parts written back give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "velmar/db/document_vi_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    PresetBlobParts parts;
    if (!ParsePresetBlob(data, int32_t(size), &parts))
        return 0;
    const size_t nameLength = data[0];
    if (std::memchr(parts.name, 0, sizeof parts.name) == nullptr)
        __builtin_trap();
    if (parts.imageSize != int32_t(size - 1 - nameLength))
        __builtin_trap();
    if (parts.imageSize > 0 && (parts.image < data || parts.image + parts.imageSize > data + size))
        __builtin_trap();
    const int32_t again = PresetBlobSize(nameLength, parts.imageSize);
    if (again != int32_t(size))
        __builtin_trap();
    std::vector<uint8_t> out(size);
    if (!WritePresetBlob(out.data(), again, reinterpret_cast<const char*>(data + 1), nameLength, parts.image,
                         parts.imageSize) ||
        std::memcmp(out.data(), data, size) != 0)
        __builtin_trap();
    // The blob kept with a document is a copy of its own.
    VirtualInstrumentPresetGlob glob(data, int32_t(size));
    PresetGlob copy(glob);
    if (copy.GetSize() != int32_t(size))
        __builtin_trap();
    return 0;
}
