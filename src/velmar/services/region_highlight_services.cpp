/*
 * Routes drawing and erasing of the region highlight through the table in force. Each call tests
 * its entry, so with the headless table, whose entries are null, both do nothing.
 */
#include "velmar/services/region_highlight_services.h"

namespace {

const RegionHighlightServices kHeadlessRegions = {nullptr, nullptr};

const RegionHighlightServices* g_regions = &kHeadlessRegions;

}  // namespace

void SetRegionHighlightServices(const RegionHighlightServices* services)
{
    g_regions = services ? services : &kHeadlessRegions;
}

const RegionHighlightServices& GetRegionHighlightServices()
{
    return *g_regions;
}

void DrawRegionSelection()
{
    if (g_regions->drawRegionSelection)
        g_regions->drawRegionSelection();
}

void EraseRegionSelection()
{
    if (g_regions->eraseRegionSelection)
        g_regions->eraseRegionSelection();
}
