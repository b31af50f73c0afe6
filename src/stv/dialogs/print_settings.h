// The print settings: what the print dialog chose (copies, pages, the page
// list, order and parity) and what printing reads back; the rule that picks
// the next page to print and the placement of a page on its sheet. One
// program-wide record, `CurrentPrintSettings`. UI thread only.
#pragma once

#include <cstdint>

struct PrintSettings {
    int16_t copies = 1;
    int16_t firstPage = 1;
    int16_t lastPage = 1;
    int16_t includeFonts = 1;
    char title[80] = {};
    char pageList[256] = {};  // e.g. "1, 3-5": used instead of first and last page when not empty
    int32_t parity = 0;       // 1 odd pages only, 2 even pages only
    int16_t reverseOrder = 0;
    int16_t dialogConfirmed = 0;
    int32_t rangeExtra = 0;  // reset to 0 with the range
    int16_t printerFlag = 0;
};

extern PrintSettings CurrentPrintSettings;

// Copies above 0 and a page range that names pages (first and last page not
// 0).
bool IsPrintSettingsValid(const PrintSettings& settings);

// The page printed after `page` (0: the first one): the page list when it
// is not empty (null or empty: the first to the last page), in reverse order
// when asked, skipping pages of the other parity. 0 when there is none;
// `isLast` tells whether the answer is the last one.
int16_t GetNextPrintPage(const PrintSettings& settings, const char* pageList, int16_t page, bool* isLast);

// Where a page goes on its sheet: the scale (percent), whether the page
// continues on further sheets and whether the sheet stays open for the next
// page. Pages are placed one per sheet at their own size.
struct PrintPlacement {
    float scale = 100.0f;
    bool continues = false;
    bool sheetOpen = false;
};
struct PrintSheetMetrics {
    int32_t physicalWidth = 0;  // device units
    int32_t physicalHeight = 0;
    int32_t marginTop = 0;
    int32_t marginLeft = 0;
    int32_t marginBottom = 0;
    int32_t marginRight = 0;
};
PrintPlacement PlacePrintPage(int16_t page, const PrintSheetMetrics& sheet, const PrintSettings& settings);
// What the settings add to a printed page after the music (nothing here).
void DrawPrintPageExtras(int16_t page, const PrintSettings& settings);
