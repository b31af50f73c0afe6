#include "velmar/placed/image_export.h"

#include <cmath>
#include <memory>
#include <new>

#include "velmar/layout/view_mode.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/placed/save_bitmap_as_image.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/velmarfile.h"

namespace {

// Page lengths are in VVPU, 288 to the inch.
constexpr int32_t kImageExportVvpuPerInch = 288;

int32_t ImageExportRound(double value)
{
    return int32_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Sets the screen context's device resolution, which the conversions of the
// graphics state follow.
void ImageExportSetDeviceResolution(int32_t dotsPerInch)
{
    ScreenGraphicsContext.deviceResolutionX = dotsPerInch;
    ScreenGraphicsContext.deviceResolutionY = dotsPerInch;
}

}  // namespace

int32_t ImageExportDialogKind(int32_t outputKind)
{
    switch (outputKind) {
    case kExportKindTiff: return 137;
    case kExportKindJpeg: return 156;
    case kExportKindPng: return 157;
    default: return 0;
    }
}

ExportNativeGraphic::ExportNativeGraphic(const ERECT* region, const ERECT& drawingArea, int32_t kind,
                                         const ExportSettings& settings)
    : ExportGraphic(region, drawingArea, settings)
{
    outputKind = kind;
}

ExportNativeGraphic::ExportNativeGraphic(const ERECT* region, const ERECT& drawingArea,
                                         const ExportSettings& settings)
    : ExportNativeGraphic(region, drawingArea, kExportKindTiff, settings)
{
}

ExportNativeGraphic::~ExportNativeGraphic()
{
    delete surface;
    surface = nullptr;
}

bool ExportNativeGraphic::BeginExport()
{
    return GlobalGState.BeginOutput(100.0f, kOutputOffscreen, false);
}

void ExportNativeGraphic::EndExport()
{
    GState& gs = GlobalGState;
    gs.EndOutput();
    ScreenGraphicsContext.SetDeviceResolution(nullptr);
    gs.ReleaseContextDC();
    gs.SetScale(100.0f, true, true);
    gs.SetFontScaling(100.0f, true);
}

void ExportNativeGraphic::ComputeBitmapRect()
{
    float pageWidth = 0;
    float pageHeight = 0;
    PostScriptGraphicsContext.GetPageSizePoints(currentPage, &pageWidth, &pageHeight);
    const int32_t dpi = int32_t(resolution);
    const int32_t fullWidth = ImageExportRound(double(dpi) * pageWidth / 72.0);
    const int32_t fullHeight = ImageExportRound(double(dpi) * pageHeight / 72.0);
    if (!hasRegion) {
        x0 = 0;
        y0 = 0;
        x1 = fullWidth;
        y1 = fullHeight;
    } else {
        const ERECT& r = regionRect;
        const ERECT& v = drawingArea;
        // Integer division truncating toward zero, as C++ divides.
        auto scaled = [dpi](int32_t length) { return int32_t(int64_t(dpi) * length / kImageExportVvpuPerInch); };
        x0 = scaled(r.left);
        x1 = scaled(r.right);
        if (GetCurrentViewMode() != kPageViewMode) {
            y0 = -scaled(r.top);
            y1 = -scaled(r.bottom);
        } else {
            y0 = fullHeight - scaled(r.top);
            y1 = fullHeight - scaled(r.bottom);
            placement.left = -scaled(r.left - v.left);
            placement.top = -scaled(v.top - r.top);
            placement.right = (x1 - x0) + scaled(v.right - r.right);
            placement.bottom = (y1 - y0) + scaled(r.bottom - v.bottom);
        }
    }
    if (y1 - y0 < 1)
        y1 = y0 + 1;
    if (x1 - x0 < 1)
        x1 = x0 + 1;
    bitmapWidth = x1 - x0;
    bitmapHeight = y1 - y0;
}

bool ExportNativeGraphic::BeginPage(HWND parent)
{
    // 1. The output file: named by the settings, else chosen by the user.
    std::unique_ptr<XFile> reference;
    VELMARFILE named;
    if (BuildPageFileName(named, currentPage))
        reference.reset(NewFileReference(1, named, nullptr, 0));
    else
        reference.reset(ChooseFileForWriting(parent, ImageExportDialogKind(outputKind), 0));
    if (!reference)
        return false;
    char path[kVelmarPathSize] = {};
    reference->GetPath(path, int32_t(sizeof path), false, false);
    outputPath = path;
    reference.reset();

    // 2. The surface; when the bitmap cannot be made at this resolution, the
    // resolution is lowered by 2 % at a time. Below 1 dot per inch even a
    // tiny bitmap failed: the page cannot be exported.
    delete surface;
    surface = nullptr;
    for (;;) {
        ComputeBitmapRect();
        auto* made = new (std::nothrow) OffscreenBitmap(bitmapWidth, bitmapHeight, kOffscreenScreenFormat);
        if (made && made->IsValid()) {
            surface = made;
            break;
        }
        delete made;
        const uint16_t lowered = uint16_t(uint32_t(resolution) * 98 / 100);
        if (lowered < 1)
            return false;
        resolution = lowered;
    }

    // 3. Draw at the export resolution with the rectangle's corner on the
    // bitmap's first pixel.
    GState& gs = GlobalGState;
    savedDisplacementX = gs.GetHardDisplacementX();
    savedDisplacementY = gs.GetHardDisplacementY();
    savedYBase = gs.GetDeviceYBase();
    ImageExportSetDeviceResolution(resolution);
    gs.SetHardDisplacement(-x0, -y0);
    surface->BeginDrawing(100.0f);
    ImageExportSetDeviceResolution(resolution);
    gs.SetScale(100.0f, true, true);
    gs.SetFontScaling(100.0f, true);
    // Page y grows upwards from the page's bottom edge, which lies on the
    // last pixel row of the whole page.
    float pageWidth = 0;
    float pageHeight = 0;
    PostScriptGraphicsContext.GetPageSizePoints(currentPage, &pageWidth, &pageHeight);
    gs.SetDeviceYBase(ImageExportRound(double(resolution) * pageHeight / 72.0));
    return true;
}

bool ExportNativeGraphic::DrawPage()
{
    const bool answer = ExportGraphic::DrawPage();
    UpdateExportProgress(0, 0, 0, 0, 1, 1);
    // A page whose file could not be written stops the export: it is not
    // reported as exported.
    const bool saved = surface && SaveBitmapAsImage(surface->GetBitmap(), outputKind, outputPath.c_str(), float(resolution));
    return answer && saved;
}

void ExportNativeGraphic::EndPage(HWND)
{
    GState& gs = GlobalGState;
    gs.SetHardDisplacement(savedDisplacementX, savedDisplacementY);
    gs.SetDeviceYBase(savedYBase);
    if (gs.GetCurrentContext())
        gs.GetCurrentContext()->ReleaseScreenDC();
    if (surface)
        surface->ApplyViewportOrigin();
    delete surface;
    surface = nullptr;
    ++currentPage;
}

bool ExportNativeGraphic::GetFileName(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return false;
    const size_t cut = outputPath.find_last_of("\\:/");
    const std::string name = cut == std::string::npos ? outputPath : outputPath.substr(cut + 1);
    CopyStringBounded(buffer, size_t(size), name.c_str(), size_t(size - 1));
    return true;
}
