// The image export: each exported page, or the chosen region of it, drawn at
// the export resolution into an off-screen bitmap through the ordinary
// drawing code and saved as a TIFF, JPEG or PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/graphics/graphic_export.h"

class ExportNativeGraphic : public ExportGraphic {
public:
    ExportNativeGraphic(const ERECT* region, const ERECT& drawingArea, int32_t kind, const ExportSettings& settings);
    ExportNativeGraphic(const ERECT* region, const ERECT& drawingArea, const ExportSettings& settings);
    ~ExportNativeGraphic() override;

    bool BeginExport() override;
    void EndExport() override;
    bool BeginPage(HWND parent) override;
    bool DrawPage() override;
    void EndPage(HWND parent) override;
    bool GetFileName(char* buffer, int32_t size) override;

    // The page-pixel rectangle of the current page (or region) at the
    // current resolution, and the placement of the drawing area.
    void ComputeBitmapRect();

    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    std::string outputPath;
};

// The Save-dialog file kind of an image output kind; 0 for other kinds.
int32_t ImageExportDialogKind(int32_t outputKind);
