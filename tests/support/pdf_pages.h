// Pages of the current document printed through the PDF printer, as the
// stored layout holds them: what a person gets on paper. Tests read the file
// with pdfinfo and pdftoppm; the benchmark times the drawing and the sheets.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "velmar/reports/staff_tracker.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/layout/page_view_staff_list.h"
#include "win32/wingdi.h"

// Seconds spent drawing the pages, and finishing the sheets (the PDF
// surface's work at the end of each page and of the document).
struct PdfPrintTimes {
    double drawing = 0;
    double sheets = 0;
};

// Prints pages first..last into `path`, each page's bottom edge on the
// device's last row; with `last` -1, up to the page the page drawer says the
// music ends on, as printing a whole score does. The graphics state is put
// back. False when the printer, a page or the file fails.
inline bool PrintPagesToPdf(const std::string& path, int16_t first, int16_t last, PdfPrintTimes* times = nullptr)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };
    GraphicsStateGuard state;
    HDC printer = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    if (!printer)
        return false;
    DOCINFOA info{sizeof(DOCINFOA), "Pages", path.c_str(), nullptr, 0};
    bool ok = StartDocA(printer, &info) > 0;
    PdfPrintTimes spent;
    bool more = true;
    for (int16_t page = first; ok && more && (last < 0 || page <= last) && page > 0; ++page) {
        ok = StartPage(printer) > 0;
        Clock::time_point start = Clock::now();
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        if (ok && GlobalGState.BeginOutputToDC(printer, 100.0f, kOutputPrinter, false)) {
            GlobalGState.SetHardDisplacement(0, 0);
            GlobalGState.SetDeviceYBase(GetDeviceCaps(printer, PHYSICALHEIGHT));
            IMTREPORTLIST trackers;
            IMTREPORTLIST* kept = GetCurrentTrackerList();
            SetCurrentTrackerList(&trackers);
            PageDrawer drawer(trackers);
            more = drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, true, kLayoutModeDraw, nullptr, false);
            SetCurrentTrackerList(kept);
            GlobalGState.EndOutput();
        } else {
            ok = false;
        }
        spent.drawing += seconds(start);
        start = Clock::now();
        ok = EndPage(printer) > 0 && ok;
        spent.sheets += seconds(start);
    }
    const Clock::time_point start = Clock::now();
    ok = EndDoc(printer) > 0 && ok;
    spent.sheets += seconds(start);
    DeleteDC(printer);
    if (times)
        *times = spent;
    return ok;
}
