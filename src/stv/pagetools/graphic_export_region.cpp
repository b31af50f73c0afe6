/*
 * Exports a rectangle or the current page to a picture file. The region is turned from view
 * coordinates into coordinates of its page, the shared settings are filled from the arguments or
 * the export dialog, and one exporter for the chosen format is built and run. Once the export has
 * run, the global graphics state gets back its flags and output kind.
 */
#include "stv/pagetools/graphic_export_region.h"

#include <algorithm>
#include <memory>

#include "stv/pagetools/graphic_tool_mouse.h"
#include "velmar/graphics/graphic_export.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/view_mode.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/image_export.h"
#include "velmar/services/view_services.h"

namespace {

int32_t graphicExportFormat = kExportKindPng;

}  // namespace

void SetGraphicExportFormat(int32_t kind)
{
    graphicExportFormat = kind;
}

int32_t GetGraphicExportFormat()
{
    return graphicExportFormat;
}

bool GraphicExportRegion(GraphicToolState& state, ERECT* region, const ERECT* viewRect,
                         const ExportSettings* settings, const EPSExportSettings* epsSettings)
{
    ExportSettings& shared = GetExportSettings();
    EPSExportSettings& sharedEps = GetEPSExportSettings();
    bool ask = true;
    // Given settings replace the shared ones and aren't put back at the end, so later exports see
    // them too.
    if (settings) {
        ask = false;
        shared = *settings;
    }
    if (epsSettings)
        sharedEps = *epsSettings;
    else if (settings && graphicExportFormat == kExportKindEps)
        return false;
    // Taken before the scale is switched below, so that the flags restored at the end are those
    // the caller had.
    const uint16_t keptFlags = GlobalGState.flagWord;
    const bool regionGiven = region != nullptr;
    bool singlePage = true;
    int16_t page = 0;
    if (region) {
        // Outside page view the region isn't tied to a page: page stays 0 and the rectangle keeps
        // its coordinates.
        if (GetCurrentViewMode() != kPageViewMode) {
            singlePage = false;
        } else {
            const float kept = GlobalGState.GetScale();
            // The region was given in the view's coordinates, so it is converted at the view's
            // scale, and the former scale is set again right after.
            GlobalGState.SetScale(GlobalGState.viewScale, false, true);
            ERECT device = *region;
            device.PageToDevice(*region);
            GlobalGState.SetScale(kept, false, true);
            // The edges may arrive in either order: left 300 and right 100 become 100 to 300.
            const RECT deviceRect{std::min(device.left, device.right), std::min(device.top, device.bottom),
                                  std::max(device.left, device.right), std::max(device.top, device.bottom)};
            singlePage = CountPagesUnderRect(deviceRect, &page) < 2;
            if (page > 0) {
                // The page's own edges, where the view places it (not its
                // margins): the output measures from them.
                PageSpec spec(page);
                ERECT pageRect;
                spec.GetPageRect(&pageRect, page);
                // The size stays the same, only the origin moves. With the page's left edge at
                // 400, a region from 500 to 650 becomes 100 to 250.
                region->left -= pageRect.left;
                region->right -= pageRect.left;
                region->top -= pageRect.bottom;
                region->bottom -= pageRect.bottom;
            }
        }
    }
    shared.region = region;
    // Without a page shown yet the first page is the current one.
    const int16_t current = int16_t(std::max<int32_t>(1, GetCurrentPageNumber()));
    const int16_t pages[2] = {page > 0 ? page : current, page > 0 ? page : current};
    if (ask && !PrepareGraphicExport(true, regionGiven, singlePage, pages, graphicExportFormat, shared, sharedEps))
        return false;
    const int16_t exported = AdjustPageNumberForBlankPages(page > 0 ? page : current, 0, false);
    // First and last page are the same, which limits the run to one page whatever range the shared
    // settings held.
    shared.firstPage = exported;
    shared.lastPage = exported;
    shared.wholePage = region ? 0 : 1;
    const ERECT drawingArea = viewRect ? *viewRect : ERECT();
    std::unique_ptr<ExportGraphic> exporter;
    if (graphicExportFormat == kExportKindEps)
        exporter.reset(new ExportEPS(region, drawingArea, graphicExportFormat, shared, sharedEps));
    else
        exporter.reset(new ExportNativeGraphic(region, drawingArea, graphicExportFormat, shared));
    state.exportObject = exporter.get();
    // One page: the run's own answer tells a page that could not be begun
    // or drawn (no file written) from a written one.
    const uint16_t keptKind = GlobalGState.GetOutputKind();
    const bool stopped = exporter->Export(ask);
    GlobalGState.SetOutputKind(keptKind);
    GlobalGState.flagWord = keptFlags;
    // Export answers true when it was stopped, so either term means failure and the result is the
    // negation.
    const bool failed = stopped || exporter->HasFailed(false);
    // The exporter is destroyed when this function returns, so the state must not keep its
    // address.
    state.exportObject = nullptr;
    shared.region = nullptr;
    return !failed;
}
