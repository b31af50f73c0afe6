// The report of Test File Integrity: the file checked, a one-line summary
// and, in the long form, the counts of what was deleted and repaired with
// the repaired frames by measure, staff and layer. Modal; OK or Cancel
// closes it.
#pragma once

#include <string>

#include "velmar/datacheck/test_file_integrity.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kIntegrityReportDialog = IDD_INTEGRITY_REPORT;
enum : int {
    kIntegrityReportPathItem = 26,
    kIntegrityReportSummaryItem = 28,
    kIntegrityReportDetailItem = 29,
};

// The report's detail text: its lines joined by line breaks.
std::string IntegrityReportText(const IntegrityResults& results);
INT_PTR IntegrityReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Runs the dialog owned by `owner` (null: the main window).
void RunIntegrityReportDialog(HWND owner, const IntegrityResults& results);
