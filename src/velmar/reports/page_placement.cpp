#include "velmar/reports/page_placement.h"

#include <map>

namespace {

struct Placement {
    int32_t x = 0;
    int32_t y = 0;
};

std::map<int16_t, Placement>& Placements()
{
    static std::map<int16_t, Placement> placements;
    return placements;
}

}  // namespace

void SetPageObjectPlacement(int16_t page, int32_t x, int32_t y)
{
    Placements()[page] = Placement{x, y};
}

bool FindPageObjectPlacement(int16_t page, int32_t* x, int32_t* y)
{
    const auto found = Placements().find(page);
    if (found == Placements().end())
        return false;
    if (x)
        *x = found->second.x;
    if (y)
        *y = found->second.y;
    return true;
}

void ClearPageObjectPlacements()
{
    Placements().clear();
}
