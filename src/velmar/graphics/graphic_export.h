// Exporting pages of the score, or a region of one page, as graphics files,
// one file per page. ExportGraphic runs the page loop and names the files;
// its subclasses decide what a page becomes: ExportEPS writes it through the
// PostScript context, ExportNativeGraphic (placed/image_export.h) renders it
// into an off-screen bitmap and saves that as an image file.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "win32/wintypes.h"

class VELMARFILE;

// Output kinds of an export (file-kind numbering of the program).
enum : int32_t {
    kExportKindTiff = 13,
    kExportKindEps = 15,
    kExportKindJpeg = 66,
    kExportKindPng = 67,
};

constexpr int32_t kExportNameSize = 260;
constexpr int32_t kExportHeaderTextSize = 33;
constexpr int32_t kExportDateTextSize = 128;

// Program options the export starts from.
struct GraphicExportOptions {
    uint16_t resolution = 300;  // dots per inch
    uint8_t epsPreview = 1;     // EPS files carry a TIFF preview
    uint8_t embedFonts = 1;
    int16_t postScriptOption1 = 0;
    uint8_t postScriptOption2 = 0;
    uint8_t postScriptOption3 = 0;
    int16_t postScriptOption4 = 0;
    int16_t postScriptOption5 = 0;
};
extern GraphicExportOptions ExportOptions;
// The output kind chosen last; 66 at start-up.
extern int32_t LastExportKind;

// The general export settings.
struct ExportSettings {
    uint16_t resolution = 300;
    int16_t firstPage = 0;  // 0: from page 1
    int16_t lastPage = 0;   // 0: to the last page
    uint8_t numbered = 0;   // the name is a pattern holding a page-number format
    uint8_t wholePage = 1;  // 1: whole pages; 0: the region
    char fileName[kExportNameSize] = {};  // empty: ask with the Save dialog
    const ERECT* region = nullptr;        // VVPU, page coordinates
    uint8_t colour = 0;

    // Resolution from the options, no name, not numbered; pages 1..1 in a
    // scroll view, else the current page.
    void SetDefaults();
};

// The EPS settings.
struct EPSExportSettings {
    uint16_t epsFlags = 3;  // bit 0 EPS rather than PostScript, bit 1 a TIFF preview
    int16_t postScriptOption1 = 0;
    uint8_t postScriptOption2 = 0;
    uint8_t postScriptOption3 = 0;
    uint8_t reserved = 0;
    int16_t fixedWord = 1;
    int16_t postScriptOption4 = 0;
    int16_t postScriptOption5 = 0;
    char headerText[kExportHeaderTextSize] = {};
    char creationDate[kExportDateTextSize] = {};
    uint8_t embedFonts = 1;

    void SetDefaults();
    // Writes options 1 to 5 back into the program options.
    void StoreAsDefaults() const;
};

// The program-wide settings records, set to their defaults on first use.
ExportSettings& GetExportSettings();
EPSExportSettings& GetEPSExportSettings();

// EPS flags.
enum : uint16_t {
    kExportEpsFlagEps = 0x1,
    kExportEpsFlagPreview = 0x2,
};

class ExportGraphic {
public:
    // region: the region to export or null; drawingArea: the part of the
    // score drawn when whole pages are not exported (both VVPU).
    ExportGraphic(const ERECT* region, const ERECT& drawingArea, const ExportSettings& settings);
    // Settings from the program options: no name, whole pages.
    ExportGraphic(const ERECT* region, const ERECT& drawingArea);
    virtual ~ExportGraphic();
    ExportGraphic(const ExportGraphic&) = delete;
    ExportGraphic& operator=(const ExportGraphic&) = delete;

    virtual bool HasFailed(bool report);
    // Prepares the output; false: nothing was started.
    virtual bool BeginExport() = 0;
    virtual void EndExport() = 0;
    virtual bool BeginPage(HWND parent);
    // False stops the export.
    virtual bool DrawPage();
    // Finishes the current page and steps on to the next.
    virtual void EndPage(HWND parent);
    virtual bool HasPagesLeft();
    virtual bool GetFileName(char* buffer, int32_t size);

    // One pass over first..last; true when the run must stop.
    bool Export(bool interactive);
    // The page drawn without marking the document changed.
    bool DrawPageKeepingState();
    // The file's path for the page: the name, or with the numbered flag the
    // pattern formatted with the page number. False when the name is empty.
    bool BuildPageFileName(VELMARFILE& file, int16_t page) const;

    int32_t outputKind = kExportKindTiff;
    uint16_t resolution = 300;
    char fileName[kExportNameSize] = {};
    uint8_t numbered = 0;
    uint8_t wholePage = 1;
    int32_t pageDrawingOption = 0;
    uint8_t hasRegion = 0;
    ERECT regionRect;
    ERECT drawingArea;
    // Working fields of the image export.
    ERECT placement;
    int32_t savedDisplacementX = 0;
    int32_t savedDisplacementY = 0;
    int32_t savedYBase = 0;
    class OffscreenBitmap* surface = nullptr;
    int16_t firstPage = 0;
    int16_t lastPage = 0;
    // 32 bits: past page 32767 it counts on to 32768, not round to the
    // negative pages.
    int32_t currentPage = 0;
    uint8_t firstPass = 1;
    uint8_t colour = 0;

protected:
    // The region as the music view shows it (its pages, or the scroll view)
    // moved onto the output; the current page drawn as a page, only what
    // meets the target when one is given (page units).
    bool DrawViewRegion();
    bool DrawCurrentPage(const ERECT* target);

private:
    void TakeSettings(const ERECT* region, const ERECT& drawingArea, const ExportSettings& settings);
};

// Runs the exporter over its page range, one pass (and one file) per page,
// and puts the output kind back afterwards. The caller deletes the exporter.
void ExportGraphicPages(ExportGraphic& exporter, uint16_t restoreKind, bool interactive);

// The settings for an export about to run: page range, whole-page flag, the
// options dialog (false when cancelled) and the EPS defaults.
bool PrepareGraphicExport(bool dialog, bool regionGiven, bool wholePage, const int16_t pages[2], int32_t kind,
                          ExportSettings& settings, EPSExportSettings& epsSettings);

// Runs the export's pages under the modal progress dialog, a page per timer
// tick; false when it was cancelled or a page failed.
bool RunExportProgressDialog(ExportGraphic& exporter);
// Progress of the page being exported, shown in the progress dialog while it
// runs (at most every 100 ms); the drawing progress hook calls the second
// form.
void UpdateExportProgress(int32_t stage, int32_t value1, int32_t value2, int32_t value3, int16_t page,
                          int16_t pageCount);
void ExportDrawProgress(int32_t stage, int32_t value1, int32_t value2, int32_t value3);

// Formats a file-name pattern with a page number. The pattern may hold one
// integer conversion (d or i, with flags and a width) and any "%%"; any
// other use of '%' makes the pattern a plain name, used as it stands.
void FormatPageFileName(const char* pattern, int16_t page, char* out, size_t size);

class ExportEPS : public ExportGraphic {
public:
    ExportEPS(const ERECT* region, const ERECT& drawingArea, int32_t kind, const ExportSettings& settings,
              const EPSExportSettings& epsSettings);
    ExportEPS(const ERECT* region, const ERECT& drawingArea, int32_t kind);

    bool HasFailed(bool report) override;
    bool BeginExport() override;
    void EndExport() override;
    bool BeginPage(HWND parent) override;
    bool DrawPage() override;
    void EndPage(HWND parent) override;
    bool GetFileName(char* buffer, int32_t size) override;

    uint16_t epsFlags = 0;
    uint8_t manualFeed = 0;
    int16_t paperValue = 0;
    char headerText[kExportHeaderTextSize] = {};
    char dateText[kExportDateTextSize] = {};
    uint8_t embedFonts = 1;

private:
    bool failureReported = false;
};
