// The print settings: what the print dialog chose (copies, pages, the page
// range text, order and parity, marks, tiling and pages a sheet) and what
// printing reads back; the rule that picks the next page to print, the
// placement of a page on its sheet and the printer's marks around it. One
// program-wide record, `CurrentPrintSettings`, and its packed 284-byte form
// that plug-ins read. UI thread only.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PrintSettingsRecord {
    int16_t copies;
    int16_t firstPage;
    int16_t lastPage;
    char pageRange[256];
    int16_t oddEven;
    int16_t reverseOrder;
    int16_t cropMarks;
    int16_t registrationMarks;
    int16_t labelLine;
    int16_t tile;
    int16_t pagesPerSheet;
    int32_t tileOverlap;
    int16_t reserved2;
    int16_t keepPrinterMargins;
};
#pragma pack(pop)
static_assert(sizeof(PrintSettingsRecord) == 284);

struct PrintSettings {
    PrintSettings();

    void CopyToRecord(PrintSettingsRecord& out) const;
    void SetFromRecord(const PrintSettingsRecord& record);
    // As SetFromRecord, and the print flag, the layout and validity set.
    void SetFromRecordWithDefaults(const PrintSettingsRecord& record);
    // Copies above 0 and settings marked valid.
    bool IsPrintable() const;

    int16_t copies;
    int16_t firstPage;
    int16_t lastPage;
    int16_t printFlag;  // handed to the output context at each sheet
    char title[80];     // printed in the label line
    char pageList[256];  // e.g. "1-3,7": used instead of first and last page when not empty
    int32_t parity;      // 0 all pages, 1 odd pages only, 2 even pages only
    int16_t reverseOrder;
    int16_t reserved;
    int16_t cropMarks;
    int16_t registrationMarks;
    int16_t labelLine;
    int16_t tile;           // a page larger than the sheet goes over several sheets
    int32_t pagesPerSheet;  // 1, 2 side by side, 4 two by two; 0 as is
    int16_t useLayout;      // the pages-per-sheet layout; the print dialog sets it on OK
    int16_t settingsValid;
    int32_t tileOverlap;  // VVPU
    int16_t reserved2;
    int16_t keepPrinterMargins;  // pages-per-sheet layout keeps the printer's margins free
    // The paper differs from the pages: pages as they are are made smaller
    // where they are larger than the sheet, and centred on it. Set for a
    // job by the paper check; not in the plug-in form.
    int16_t fitToSheet = 0;
};

extern PrintSettings CurrentPrintSettings;

// The page printed after `current` (0 to begin with), 0 when printing is
// finished. `cursor` walks the page range text (null when it is empty) and
// `groupDone` (set to begin with) tells that the range being read is
// finished; order and parity come from the settings. Pages above the page count of the current part end printing.
int16_t NextPrintPage(const PrintSettings& settings, int16_t current, const char** cursor, bool* groupDone, int16_t first, int16_t last);

// What placing a page on a sheet works from, in device units.
struct PrintSheetMetrics {
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t marginTop = 0;  // the negated physical offsets
    int32_t marginLeft = 0;
    int32_t marginBottom = 0;  // what the printer cannot reach below and right
    int32_t marginRight = 0;
    int32_t dpiX = 72;
    int32_t dpiY = 72;
    int32_t overlap = 0;  // VVPU
};

// One tile of a page, moving the hard displacement; the next tile index,
// 0 when the page is done. Margins and overlap that fill the sheet leave one
// tile.
int32_t PlaceTile(int32_t tile, const PrintSheetMetrics& sheet, const PrintSettings& settings);
// One of the pages of a sheet, moving the hard displacement and setting the
// scale; the next sub-page index, 0 when the sheet is full.
int32_t PlaceNUp(int32_t subPage, float* scale, const PrintSheetMetrics& sheet, const PrintSettings& settings);
// The page's size in device units at the given resolution.
void GetPageSizeDevice(int16_t page, int32_t dpiX, int32_t dpiY, int32_t* width, int32_t* height);
// Positions a page for the next sheet: tiles or pages a sheet. A sheet is
// finished for the page when both indexes are back at 0.
void PlacePageOnSheet(int16_t page, int32_t* tile, int32_t* subPage, float* scale, PrintSheetMetrics sheet,
                      const PrintSettings& settings);
// Crop marks, registration marks and the label line around the page (VVPU).
void DrawPrinterMarks(bool crop, bool registration, bool label, int16_t page, const char* title);

// The size of page 1 in points, as a file's sheet takes it.
void GetFirstPageSizePoints(float* width, float* height);
