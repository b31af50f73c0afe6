// The options of a page-graphics export: the file kind, the pages, the
// resolution, whether the file name is a numbered pattern, and the kind's
// own options of EPS files. The dialog works on the export's settings and
// writes them only on OK, remembering the choices for the next export.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/graphics/graphic_export.h"
#include "velmar/util/erect.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kGraphicExportOptionsDialog = IDD_GRAPHIC_EXPORT_OPTIONS;
// The file kinds the kind combo offers, and the offered resolutions.
constexpr int32_t kGraphicExportKindList = 1073;
constexpr int32_t kGraphicExportResolutionList = 1071;
// Titles, by the context's title byte.
constexpr int32_t kGraphicExportTitleSet = 7162;
constexpr int32_t kGraphicExportTitleClear = 7163;
// Refusals of the OK: a resolution above the limit (with the limit), no
// resolution.
constexpr int32_t kGraphicExportTooFineMessage = IDS_GRAPHIC_EXPORT_TOO_FINE_MESSAGE;
constexpr int32_t kGraphicExportNoResolutionMessage = IDS_GRAPHIC_EXPORT_NO_RESOLUTION_MESSAGE;
// The limit when the page has no size.
constexpr int32_t kGraphicExportFallbackLimit = 1200;
// A name leaves this much room for its extension.
constexpr size_t kGraphicExportNameRoom = 251;

// Items of the dialog.
enum : int {
    kGraphicExportKindCombo = 5,
    kGraphicExportAllPages = 7,
    kGraphicExportPageRange = 8,
    kGraphicExportFirstPage = 9,
    kGraphicExportLastPage = 11,
    kGraphicExportUseName = 12,
    kGraphicExportName = 13,
    kGraphicExportAskName = 14,
    kGraphicExportEpsPreview = 16,
    kGraphicExportEmbedFonts = 17,
    kGraphicExportOption18 = 18,
    kGraphicExportResolutionCombo = 21,
};

// The position of a name's extension dot (after its last folder
// separator), or npos.
size_t GraphicExportExtensionDot(const std::string& name);

// The kind's extension with its dot; empty for a kind without one.
std::string GraphicExportKindExtension(int32_t kind);

// The finest resolution (dots per inch, a multiple of 100) an export may
// use: with an area, from the area's larger side (VVPU); else from the
// page's larger side in points. An area without size counts as none; a page
// without size allows the fallback.
int32_t GraphicExportResolutionLimit(const ERECT* area, float pageWidthPoints, float pageHeightPoints);

// Adds the kind's extension to a name without one (and not ending in "."),
// then turns the first run of "#" into a three-digit page-number format.
// True when a run was found.
bool ExpandPageNumberMark(std::string& name, int32_t kind);

// The name an export starts from: the document's path, or with a stored
// name the path's folder (when the path is a ".stv" document) and that
// name, without extension, cut to leave room, then "#." and the kind's
// extension without its dot.
std::string DefaultGraphicExportName(const std::string& documentPath, const char* storedName, int32_t kind);

// What the dialog edits and how it shows itself.
struct GraphicExportDialogContext {
    int32_t* kind = nullptr;
    ExportSettings* page = nullptr;
    EPSExportSettings* eps = nullptr;
    // The current document's path and its stored export name (null: none).
    std::string documentPath;
    const char* storedName = nullptr;
    bool titleSet = false;
    bool allowPageRange = true;
    // The page size the limit is taken from when no area is exported.
    float pageWidthPoints = 0.0f;
    float pageHeightPoints = 0.0f;
};

// The remembered third EPS choice.
bool GetGraphicExportOption18();
void SetGraphicExportOption18(bool on);

// True on OK with the settings written back.
bool RunGraphicExportOptionsDialog(HWND parent, GraphicExportDialogContext& context);
INT_PTR GraphicExportOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
