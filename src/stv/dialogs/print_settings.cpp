/*
 * Chooses the next page to print, places it on the sheet and draws the marks around it, all
 * steered by a PrintSettings that can also be copied to and from a packed record. Placement acts
 * through the shared GlobalGState: each call shifts the hard displacement from where it stands, so
 * shifts add up unless the origin is restored between sheets. The tile and sub-page indexes
 * returned by one call are the input of the next, and 0 means that the round is complete.
 */
#include "stv/dialogs/print_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/number_ranges.h"
#include "win32/winbase.h"
#include "resources/resource_ids.h"

PrintSettings CurrentPrintSettings;

namespace {

constexpr int32_t kVvpuPerInch = 288;
// The registration crosses reach 90 + 72 = 162 VVPU out from the page, so this border holds them
// with 18 to spare. At 600 dpi it is 600 * 180 / 288 = 375 device units.
constexpr int32_t kMarkBorder = 180;  // VVPU around each page for the marks
constexpr int kLabelFormatString = IDS_LABEL_FORMAT;
constexpr int kLabelFormatLength = 50;

// Copies all 256 bytes whatever the length of the text, so both sides must be buffers of that
// size. The last byte is forced to zero in case the source has no terminator.
void CopyRange(char* to, const char* from)
{
    std::memcpy(to, from, 256);
    to[255] = 0;
}

// a x 100 / b rounded half away from zero; 100 when b is 0.
int32_t RatioPercent(int64_t a, int64_t b)
{
    if (b == 0)
        return 100;
    const double r = double(a) * 100.0 / double(b);
    // Negative values are mirrored before rounding, because floor alone would take -2.5 to -2
    // instead of -3.
    return int32_t(r < 0 ? -std::floor(-r + 0.5) : std::floor(r + 0.5));
}

// Integer quotient, one more when the division leaves a rest.
int32_t CeilingQuotient(int32_t a, int32_t b)
{
    // Division truncates toward zero: 7 / 3 gives 2, 2 * 3 is below 7, so the result is 3. For -7
    // / 3 the quotient -2 is already the ceiling and stays. The divisor must be above 0, which the
    // tiling test in PlaceTile ensures.
    const int32_t q = a / b;
    return q * b < a ? q + 1 : q;
}

// The label line from its format: the first %s becomes the title, the
// first %d the page number; nothing else of the format is interpreted, so a
// format of any text cannot read past its arguments.
void FormatLabelLine(char* out, std::size_t size, const char* format, const char* title, int16_t page)
{
    // With the format "%s - %d", the title "Suite" and page 3 the line is "Suite - 3"; a second %s
    // or %d is copied as plain text.
    std::string text;
    bool titleDone = false, pageDone = false;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && !titleDone) {
            text += title;
            titleDone = true;
            ++p;
        } else if (p[0] == '%' && p[1] == 'd' && !pageDone) {
            text += std::to_string(page);
            pageDone = true;
            ++p;
        } else {
            text += *p;
        }
    }
    // The text is passed as an argument and not as the format, so percent signs in a title come
    // out unchanged. A line that is too long is cut to the buffer and still terminated.
    std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

PrintSettings::PrintSettings()
    : copies(1), firstPage(1), lastPage(9999), printFlag(1), title{}, pageList{}, parity(0), reverseOrder(0),
      reserved(0), cropMarks(0), registrationMarks(0), labelLine(0), tile(0), pagesPerSheet(1), useLayout(1),
      settingsValid(1), tileOverlap(0), reserved2(0), keepPrinterMargins(0)
{
}

// Parity and pages per sheet are 32 bits wide here and 16 in the record, hence the casts. The
// title, print flag, layout switch, validity and fitToSheet have no place in the record and are
// not carried over.
void PrintSettings::CopyToRecord(PrintSettingsRecord& out) const
{
    out.copies = copies;
    out.firstPage = firstPage;
    out.lastPage = lastPage;
    CopyRange(out.pageRange, pageList);
    out.oddEven = int16_t(parity);
    out.reverseOrder = reverseOrder;
    out.cropMarks = cropMarks;
    out.registrationMarks = registrationMarks;
    out.labelLine = labelLine;
    out.tile = tile;
    out.pagesPerSheet = int16_t(pagesPerSheet);
    out.tileOverlap = tileOverlap;
    out.reserved2 = reserved2;
    out.keepPrinterMargins = keepPrinterMargins;
}

void PrintSettings::SetFromRecord(const PrintSettingsRecord& record)
{
    copies = record.copies;
    firstPage = record.firstPage;
    lastPage = record.lastPage;
    CopyRange(pageList, record.pageRange);
    parity = record.oddEven;
    reverseOrder = record.reverseOrder;
    cropMarks = record.cropMarks;
    registrationMarks = record.registrationMarks;
    labelLine = record.labelLine;
    tile = record.tile;
    pagesPerSheet = record.pagesPerSheet;
    tileOverlap = record.tileOverlap;
    reserved2 = record.reserved2;
    keepPrinterMargins = record.keepPrinterMargins;
    // Settings read from a record count as valid, so IsPrintable then depends on the copies alone.
    settingsValid = 1;
}

void PrintSettings::SetFromRecordWithDefaults(const PrintSettingsRecord& record)
{
    SetFromRecord(record);
    printFlag = 6;
    useLayout = 1;
}

bool PrintSettings::IsPrintable() const
{
    return copies > 0 && settingsValid != 0;
}

int16_t NextPrintPage(const PrintSettings& settings, int16_t current, const char** cursor, bool* groupDone, int16_t first, int16_t last)
{
    const int32_t step = settings.reverseOrder ? -1 : 1;
    int32_t candidate = 0;
    // Page range text: with "1-3,7" the first call starts at 1 and leaves the cursor on the range,
    // the next two count on to 2 and 3, and reaching 3 moves the cursor on to 7. A range whose
    // first number is the larger counts down. Parity and reverse order play no part in this
    // branch.
    if (cursor && *cursor) {
        int16_t a = 0, b = 0;
        const char* after = ParseNumberRange(*cursor, &a, &b);
        if (*groupDone)
            candidate = a;
        else
            candidate = a < b ? current + 1 : current - 1;
        *groupDone = candidate == b;
        if (candidate == b) {
            // A parse that did not move the cursor found no further number, which ends the
            // printing.
            if (after == *cursor)
                candidate = 0;
            *cursor = after;
        }
    } else {
        // In reverse order the first page is `last`, so the caller must keep it within the page
        // count; otherwise the check at the end turns the very first page into 0.
        if (current == 0)
            candidate = settings.reverseOrder ? last : (first == 0 ? 1 : first);
        else
            candidate = current + step;
        // Neighbouring pages differ in parity, so one extra step is enough: with odd pages only, 3
        // leads to 4 and then to 5. A candidate of 0 is left alone because it already means the
        // end.
        if (candidate != 0) {
            const bool even = candidate % 2 == 0;
            if ((settings.parity == 1 && even) || (settings.parity == 2 && !even))
                candidate += step;
        }
    }
    if (candidate < first || candidate > last)
        candidate = 0;
    if (candidate > GetPageCount())
        candidate = 0;
    return int16_t(candidate);
}

int32_t PlaceTile(int32_t tile, const PrintSheetMetrics& sheet, const PrintSettings& settings)
{
    // What two neighbouring tiles share: the strips the printer cannot reach plus the chosen
    // overlap, converted from VVPU. An overlap of 72 at 600 dpi adds 600 * 72 / 288 = 150 units.
    const int32_t ovV = sheet.marginTop + sheet.marginBottom + sheet.dpiY * sheet.overlap / kVvpuPerInch;
    const int32_t ovH = sheet.marginLeft + sheet.marginRight + sheet.dpiX * sheet.overlap / kVvpuPerInch;
    const int32_t stepX = sheet.sheetWidth - ovH;
    const int32_t stepY = sheet.sheetHeight - ovV;
    // Margins and overlap that leave nothing of the sheet to step by would
    // divide by zero or less: such a page is printed as one tile.
    const bool tiling = settings.tile != 0 && stepX > 0 && stepY > 0;
    int32_t cols = 1, rows = 1;
    if (tiling && (sheet.pageWidth > sheet.sheetWidth || sheet.pageHeight > sheet.sheetHeight)) {
        // A page 5000 wide on a sheet of 3000 with 200 shared has a step of 2800; 4800 / 2800
        // rounds up to 2 columns, which cover 2 * 3000 - 200 = 5800. The lower bound of 1 serves a
        // page that is smaller than the shared strip in one direction.
        cols = std::max(1, CeilingQuotient(sheet.pageWidth - ovH, stepX));
        rows = std::max(1, CeilingQuotient(sheet.pageHeight - ovV, stepY));
    }
    const int32_t count = cols * rows;
    if (tile >= count)
        return 0;
    if (tiling) {
        // Tiles run left to right and then down: with 2 columns, tile 3 is column 1 of row 1. The
        // shift is counted from tile 0, so the displacement must be back at the sheet's origin
        // before each call.
        GlobalGState.SetHardDisplacement(GlobalGState.GetHardDisplacementX() - stepX * (tile % cols),
                                         GlobalGState.GetHardDisplacementY() - stepY * (tile / cols));
    }
    if (settings.cropMarks || settings.registrationMarks) {
        // With marks the page is centred in the area all tiles cover together, leaving room on
        // each side: 5800 covered for a page of 5000 shifts it by 400, the same on each tile.
        GlobalGState.OffsetHardDisplacement(((cols * sheet.sheetWidth - (cols - 1) * ovH) - sheet.pageWidth) / 2,
                                            ((rows * sheet.sheetHeight - (rows - 1) * ovV) - sheet.pageHeight) / 2);
    }
    return tile + 1 < count ? tile + 1 : 0;
}

int32_t PlaceNUp(int32_t subPage, float* scale, const PrintSheetMetrics& sheet, const PrintSettings& settings)
{
    int32_t percent = 100;
    int32_t dx = 0, dy = 0;
    const bool marks = settings.cropMarks || settings.registrationMarks || settings.labelLine;
    // Marks make the cell of a page larger on all four sides, so the scale is worked out for page
    // and marks together.
    const int32_t mx = marks ? sheet.dpiX * kMarkBorder / kVvpuPerInch : 0;
    const int32_t my = marks ? sheet.dpiY * kMarkBorder / kVvpuPerInch : 0;
    const int32_t cw = sheet.pageWidth + 2 * mx;
    const int32_t ch = sheet.pageHeight + 2 * my;
    // The larger margin of each pair is used on both sides, which keeps the free area in the
    // middle of the sheet.
    const int32_t hm = std::max(sheet.marginRight, sheet.marginLeft);
    const int32_t vm = std::max(sheet.marginBottom, sheet.marginTop);
    int32_t width = sheet.sheetWidth;
    int32_t height = sheet.sheetHeight;
    if (settings.keepPrinterMargins) {
        width -= 2 * hm;
        height -= 2 * vm;
    }
    switch (settings.pagesPerSheet) {
    case 1: {
        const int32_t rw = RatioPercent(width, cw);
        const int32_t rh = RatioPercent(height, ch);
        // The tighter direction sets the scale, and the other has its spare room split in two. A
        // cell of 4000 by 6000 on 3000 by 3000 gives 75 and 50 percent; at 50 it is 2000 wide, so
        // dx is 500. There is no upper limit here, so a small page is enlarged.
        percent = std::min(rw, rh);
        if (percent != 100 && rw != rh) {
            if (rw > rh)
                dx += (width - ScalePercentRounded(cw, rh)) / 2;
            else
                dy += (height - ScalePercentRounded(ch, rw)) / 2;
        }
        break;
    }
    case 2: {
        // The limit of 100 keeps small pages at their size. Cells 4000 by 5000 on a sheet of 6000
        // by 4000 give 75 and 80 percent, so 75 is used and the second page starts 3000 to the
        // right when there are no marks.
        percent = std::min({RatioPercent(width, 2 * int64_t(cw)), RatioPercent(height, ch), 100});
        dx += ScalePercentRounded(subPage == 1 ? cw + mx : mx, percent);
        dy += ScalePercentRounded(my, percent);
        break;
    }
    case 4: {
        percent =
            std::min({RatioPercent(width, 2 * int64_t(cw)), RatioPercent(height, 2 * int64_t(ch)), 100});
        // Sub-pages 0 and 1 form the first row, 2 and 3 the second.
        dx += ScalePercentRounded(subPage == 1 || subPage == 3 ? cw + mx : mx, percent);
        dy += ScalePercentRounded(subPage == 2 || subPage == 3 ? ch + my : my, percent);
        break;
    }
    default: break;
    }
    if (settings.keepPrinterMargins) {
        dx += hm;
        dy += vm;
    }
    if (dx != 0 || dy != 0)
        GlobalGState.OffsetHardDisplacement(dx, dy);
    *scale = float(percent);
    return subPage + 1 < settings.pagesPerSheet ? subPage + 1 : 0;
}

void GetPageSizeDevice(int16_t page, int32_t dpiX, int32_t dpiY, int32_t* width, int32_t* height)
{
    float w = 0.0f, h = 0.0f;
    // Points are 1/72 inch: 595 points at 600 dpi are 4958.3 and are cut to 4958 units.
    PostScriptGraphicsContext.GetPageSizePoints(page, &w, &h);
    *width = int32_t(double(dpiX) * w / 72.0);
    *height = int32_t(double(dpiY) * h / 72.0);
}

void PlacePageOnSheet(int16_t page, int32_t* tile, int32_t* subPage, float* scale, PrintSheetMetrics sheet,
                      const PrintSettings& settings)
{
    // The metrics are passed by value, so the page size filled in here does not reach the caller.
    GetPageSizeDevice(page, sheet.dpiX, sheet.dpiY, &sheet.pageWidth, &sheet.pageHeight);
    // Without the layout, a page goes through the tile index; otherwise the sub-page index counts
    // and `tile` is left as it came, so it must enter as 0 for the sheet to count as finished.
    if (settings.useLayout == 0 && (settings.pagesPerSheet == 0 || settings.pagesPerSheet == 1)) {
        *subPage = 0;
        *scale = 100.0f;
        if (settings.fitToSheet != 0 && settings.tile == 0 && sheet.pageWidth > 0 && sheet.pageHeight > 0) {
            // On other paper a page keeps its size where it fits, is made
            // smaller where it does not, and sits in the sheet's middle.
            const double fit = std::min({1.0, double(sheet.sheetWidth) / double(sheet.pageWidth),
                                         double(sheet.sheetHeight) / double(sheet.pageHeight)});
            *scale = float(std::floor(fit * 100.0));
            // The scale was rounded down so that the page cannot outgrow the sheet: 7000 wide on
            // 5000 gives 71 percent, 4970 units, and a shift of 15.
            const int32_t dx = (sheet.sheetWidth - ScalePercentRounded(sheet.pageWidth, int32_t(*scale))) / 2;
            const int32_t dy = (sheet.sheetHeight - ScalePercentRounded(sheet.pageHeight, int32_t(*scale))) / 2;
            GlobalGState.SetHardDisplacement(GlobalGState.GetHardDisplacementX() + dx,
                                             GlobalGState.GetHardDisplacementY() + dy);
            *tile = 0;
            return;
        }
        *tile = PlaceTile(*tile, sheet, settings);
        return;
    }
    *subPage = PlaceNUp(*subPage, scale, sheet, settings);
}

void DrawPrinterMarks(bool crop, bool registration, bool label, int16_t page, const char* title)
{
    if (!crop && !registration && !label)
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    float wPoints = 0.0f, hPoints = 0.0f;
    PostScriptGraphicsContext.GetPageSizePoints(page, &wPoints, &hPoints);
    const float pw = std::round(wPoints * 288.0f / 72.0f);
    const float ph = std::round(hPoints * 288.0f / 72.0f);
    if (crop || registration) {
        // The pen belongs to the shared context, so it is kept here and put back after the marks.
        const EPEN kept = context->pen;
        context->SetAndRealizePen(3, 2.0f, 0.0f, 0.0f, 0);
        if (crop) {
            struct Corner {
                float x, y, sx, sy;  // the directions pointing away from the page
            };
            const Corner corners[] = {{0, ph, -1, 1}, {pw, ph, 1, 1}, {0, 0, -1, -1}, {pw, 0, 1, -1}};
            for (const Corner& c : corners) {
                // Each stroke starts 18 VVPU outside the corner and ends at 72, so the corner
                // itself stays unmarked.
                context->Line(c.x, c.y + 18 * c.sy, c.x, c.y + 72 * c.sy);
                context->Line(c.x + 18 * c.sx, c.y, c.x + 72 * c.sx, c.y);
            }
        }
        if (registration) {
            // The centres lie 90 outside the middle of each side; with arms of 72 the nearest end
            // stays 18 clear of the page.
            const float points[][2] = {{pw / 2, -90}, {pw / 2, ph + 90}, {-90, ph / 2}, {pw + 90, ph / 2}};
            for (const auto& p : points) {
                context->Line(p[0] - 72, p[1], p[0] + 72, p[1]);
                context->Line(p[0], p[1] - 72, p[0], p[1] + 72);
                context->Ellipse(p[0], p[1], 72, 72, 2.0f, false, 0);
            }
        }
        context->SetAndRealizePen(kept.mode, kept.width, kept.dashLength, kept.dashGap, kept.shade);
    }
    if (label) {
        char format[kLabelFormatLength + 1] = {};
        // When the resource string cannot be loaded, a built-in format is used; its doubled
        // percent signs leave "%s  %d" for FormatLabelLine to fill.
        if (LoadStringA(ResourceLibraryHandle, kLabelFormatString, format, sizeof format) <= 0)
            std::snprintf(format, sizeof format, "%%s  %%d");
        char text[150] = {};
        FormatLabelLine(text, sizeof text, format, title ? title : "", page);
        const int16_t font = SerifFont > 0 ? SerifFont : DefaultFonts[0].fontId;
        SetDrawFont(FONTSPEC{font, 10, 0});
        // Starting 144 right of the middle keeps the text clear of the registration cross there,
        // whose arm ends at 72.
        context->DrawString(text, int32_t(std::strlen(text)), pw / 2 + 144, ph + 38);
    }
}

void GetFirstPageSizePoints(float* width, float* height)
{
    PostScriptGraphicsContext.GetPageSizePoints(1, width, height);
}
