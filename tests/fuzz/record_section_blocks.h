// The block types the record-section harness reads, numbered by the first
// byte of its input (the seed writer numbers its seeds the same way).
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/docfile/record_sections.h"

namespace stv_fuzz {

inline constexpr uint16_t kRecordSectionBlocks[] = {
    kBlockPlainOthers,    kBlockPlainDetails,   kBlockPlainEntries,    kBlockPlainTexts,    kBlockDclOthers,
    kBlockDclDetails,     kBlockDclEntries,     kBlockDclTexts,        kBlockGraphicFiles,  kBlockZlibOthers,
    kBlockZlibDetails,    kBlockZlibEntries,    kBlockZlibTexts,       kBlockPlainOtherRuns, kBlockPlainDetailRuns,
    kBlockZlibOtherRuns,  kBlockZlibDetailRuns, kBlockWorksheet,       kBlockPresetFiles,
    kBlockZlibPartOtherRuns, kBlockZlibPartDetailRuns,
};
inline constexpr size_t kRecordSectionBlockCount = sizeof kRecordSectionBlocks / sizeof kRecordSectionBlocks[0];

}  // namespace stv_fuzz
