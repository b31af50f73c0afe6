// A document's grid settings block (other record 102) and guide positions
// (other record 156) on any bytes: the first 116 bytes are the block, the
// rest the stored guide positions of both orientations. Loading gives guide
// counts within 0 .. 999 that equal the lengths of sorted-or-not lists, and
// saving and loading again gives the same block and positions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/view/grid_and_guides.h"

namespace {

std::vector<int32_t> Positions(const GuideList& list)
{
    std::vector<int32_t> out;
    for (const Guide* g = list.head; g; g = g->next)
        out.push_back(g->position);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    stv_fuzz::ScratchDocument document;
    constexpr size_t kBlock = sizeof(GridSettingsBlock);
    if (size < kBlock || size > 64 * 1024)
        return 0;
    SaveOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, data, int32_t(kBlock), true);
    const size_t rest = size - kBlock;
    SaveOtherArrayData(kGuidePositionsTag, kHorizontalGuidesCmper, 0, data + kBlock, int32_t(rest / 2), true);
    SaveOtherArrayData(kGuidePositionsTag, kVerticalGuidesCmper, 0, data + kBlock + rest / 2,
                       int32_t(rest - rest / 2), true);
    GridAndGuides& grid = GridAndGuides::Get();
    grid.LoadFromDocument();
    for (int32_t orientation : {kGuideHorizontal, kGuideVertical}) {
        const int32_t count = grid.GuideCount(orientation);
        if (count < 0 || count > kMaxStoredGuides || count != grid.GetGuideList(orientation).Length())
            __builtin_trap();
    }
    // Snapping with whatever the block holds never divides by zero.
    int32_t x = 0, y = 0;
    grid.settings.snapToGrid = 1;
    grid.SnapPoint(kSnapKindChordSymbol, 10, 10, &x, &y, 0, nullptr, nullptr, nullptr, nullptr);
    grid.settings.snapToGrid = 0;

    GridSettingsBlock block = grid.settings;
    const std::vector<int32_t> horizontal = Positions(grid.GetGuideList(kGuideHorizontal));
    const std::vector<int32_t> vertical = Positions(grid.GetGuideList(kGuideVertical));
    grid.SaveToDocument();
    grid.LoadFromDocument();
    if (std::memcmp(&block, &grid.settings, kBlock) != 0 || Positions(grid.GetGuideList(kGuideHorizontal)) != horizontal ||
        Positions(grid.GetGuideList(kGuideVertical)) != vertical)
        __builtin_trap();
    grid.SetDefaults();
    return 0;
}
