// The graphics tool's region export: a rectangle of one page (or, without
// one, the current page) exported as a picture file through the graphic
// export, with the program-wide export settings. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class GraphicToolState;
struct ExportSettings;
struct EPSExportSettings;

// The graphic export format (a program option; 15 = EPS).
void SetGraphicExportFormat(int32_t kind);
int32_t GetGraphicExportFormat();

// Exports the region (a page rectangle in the view's page coordinates, or
// null for the whole current page). The region is changed in place to
// coordinates measured from its page's left and bottom edges. Given
// settings skip the export dialog; given settings without EPS settings
// while the format is EPS export nothing. True when the export ran.
bool GraphicExportRegion(GraphicToolState& state, ERECT* region, const ERECT* viewRect,
                         const ExportSettings* settings, const EPSExportSettings* epsSettings);
