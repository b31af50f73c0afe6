// The binary form of EPS: a 30-byte header, a TIFF picture of the exported
// area at 72 dpi for programs that cannot render PostScript, then the
// PostScript text, whose length the header gets when the file is finished.
#include <cstdint>
#include <vector>

#include "velmar/reports/reset_tracker_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/placed/save_bitmap_as_image.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The preview's resolution: one pixel per point.
constexpr int32_t kEpsPreviewDotsPerInch = 72;

// Reads the whole file; empty when it cannot be read.
std::vector<uint8_t> ReadWholePreviewFile(VELMARFILE& file)
{
    std::vector<uint8_t> bytes;
    int32_t size = 0;
    if (file.Open(kFileOpenRead) != 0)
        return bytes;
    if (file.GetSize(&size) == 0 && size > 0) {
        bytes.resize(size_t(size));
        if (file.Read(bytes.data(), size) != 0)
            bytes.clear();
    }
    file.Close();
    return bytes;
}

}  // namespace

bool EGraphicsContextPostScript::WritePreview(int32_t viewMode, int16_t firstPage, const ERECT* bounds)
{
    GState& gs = GlobalGState;
    const HCURSOR keptCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const uint16_t keptKind = gs.outputKind;
    gs.SetOutputKind(kOutputOffscreen);

    float pageWidth = 0.0f;
    float pageHeight = 0.0f;
    GetPageSizePoints(firstPage, &pageWidth, &pageHeight);
    int32_t width;
    int32_t height;
    if (bounds) {
        width = int32_t((int64_t(bounds->right) - bounds->left) * kEpsPreviewDotsPerInch / 288);
        height = int32_t((int64_t(bounds->top) - bounds->bottom) * kEpsPreviewDotsPerInch / 288);
    } else {
        width = int32_t(pageWidth);
        height = int32_t(pageHeight);
    }

    bool ok = true;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    if (memory && width > 0 && height > 0) {
        HDC screen = GetDC(MainWindowHandle);
        bitmap = CreateCompatibleBitmap(screen ? screen : memory, width, height);
        if (screen)
            ReleaseDC(MainWindowHandle, screen);
    }
    if (bitmap) {
        const int32_t keptX = gs.xDisplacement;
        const int32_t keptY = gs.yDisplacement;
        if (bounds)
            gs.SetHardDisplacement(-bounds->left / 4, int32_t(float(bounds->top / 4) - pageHeight));
        else
            gs.SetHardDisplacement(0, 0);
        const HGDIOBJ keptBitmap = SelectObject(memory, bitmap);
        if (ScreenGraphicsContext.AttachWindowDC(memory, 100.0f)) {
            SetMapMode(memory, MM_TEXT);
            SetViewportOrgEx(memory, 0, 0, nullptr);
            PatBlt(memory, 0, 0, width, height, WHITENESS);
            ScreenGraphicsContext.deviceResolutionX = kEpsPreviewDotsPerInch;
            ScreenGraphicsContext.deviceResolutionY = kEpsPreviewDotsPerInch;
            gs.SetScale(100.0f, true, true);
            gs.SetFontScaling(100.0f, true);
            ResetTrackerList();
            IMTREPORTLIST own;
            IMTREPORTLIST* trackers = GetCurrentTrackerList() ? GetCurrentTrackerList() : &own;
            PageDrawer drawer(*trackers);
            drawer.DrawPage(firstPage, viewMode, bounds, true, 0, nullptr, true);
            ok = WriteHeaderAndPreview(bitmap);
            ScreenGraphicsContext.ReleaseScreenDC();
        }
        SelectObject(memory, keptBitmap);
        DeleteObject(bitmap);
        gs.SetHardDisplacement(keptX, keptY);
    }
    if (memory)
        DeleteDC(memory);
    gs.SetOutputKind(keptKind);
    {
        // The device the job holds, if any; without one the main window's
        // screen. A device taken only for this would end the job's kind.
        const uint8_t measuring = gs.measureOnly;
        gs.measureOnly = 1;
        HDC dc = HasDevice() ? GetDeviceHandle() : nullptr;
        ScreenGraphicsContext.SetDeviceResolution(dc);
        if (dc)
            ReleaseDeviceHandle(dc);
        gs.measureOnly = measuring;
    }
    gs.SetScale(100.0f, true, true);
    gs.SetFontScaling(100.0f, true);
    SetCursor(keptCursor);
    return ok;
}

// Written to the file directly: the output kind is the off-screen one while
// the preview exists, and the header is the file's, not PostScript.
bool EGraphicsContextPostScript::WriteHeaderAndPreview(HBITMAP bitmap)
{
    const uint8_t zeros[kEpsBinaryHeaderSize] = {};
    if (outputFile.Write(zeros, kEpsBinaryHeaderSize) != 0)
        return false;
    VELMARFILE temporary;
    if (temporary.CreateTempFile() != 0)
        return false;
    SaveBitmapAsImage(bitmap, kGraphicKindTiff, temporary.GetPath(), float(kEpsPreviewDotsPerInch));
    const std::vector<uint8_t> tiff = ReadWholePreviewFile(temporary);
    temporary.Delete();
    if (tiff.empty() || outputFile.Write(tiff.data(), int32_t(tiff.size())) != 0)
        return false;
    const int32_t postScriptOffset = outputFile.Tell();
    if (postScriptOffset < kEpsBinaryHeaderSize)
        return false;
    EpsBinaryHeader header;
    header.postScriptOffset = uint32_t(postScriptOffset);
    header.postScriptLength = 0;
    header.tiffOffset = kEpsBinaryHeaderSize;
    header.tiffLength = uint32_t(postScriptOffset - kEpsBinaryHeaderSize);
    if (WriteEpsBinaryHeader(header) != 0)
        return false;
    PostScriptState.binaryHeaderWritten = 1;
    return true;
}
