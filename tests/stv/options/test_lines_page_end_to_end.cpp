// The lines and curves page tried as a person would: a one-staff score of
// two measures is drawn into "lines-page-1.png"; the Document Options sheet
// is opened on the page, the staff line width doubled and OK pressed; the
// staff lines of the page drawn again are twice as thick. Undo gives the
// first PNG back byte for byte, and the document saved with the change and
// opened again keeps the width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "one_staff_page_document.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/lines_curves_page.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"
#include "mfc/afxwin.h"
#include "win32/windows.h"

namespace lines_page_end_to_end_test {


int16_t g_typedWidth = 0;

void DriveSheet(HWND dialog, int templateId, void*)
{
    if (templateId != STV_PROPERTY_SHEET_TEMPLATE)
        return;
    HWND page = reinterpret_cast<HWND>(SendMessageA(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetDlgItemMeasurementFixed(page, kStaffLineWidthField, g_typedWidth, GetMeasurementUnit());
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kStaffLineWidthField, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, kStaffLineWidthField)));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

using option_page_drawing::DrawnPage;
using LinesPageEndToEnd = option_page_drawing::OneStaffPageDocument;

// The ink of the staff lines: for each column of the middle of the page
// the darkness summed over the column, and of those the median, which
// notes, stems and barlines (few columns) do not move.
double StaffLineInk(const PageImage& image)
{
    std::vector<double> columns;
    for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
        double ink = 0;
        for (int y = 0; y < image.height; ++y)
            ink += 255.0 - PageGrey(image.Pixel(x, y));
        columns.push_back(ink);
    }
    std::nth_element(columns.begin(), columns.begin() + long(columns.size() / 2), columns.end());
    return columns[columns.size() / 2];
}

TEST_F(LinesPageEndToEnd, DoublingTheStaffLineWidthDrawsThickerLinesUndoesToTheSamePngAndIsSaved)
{
    const int16_t width = DocStaffLineWidth;
    ASSERT_GT(width, 0);
    const DrawnPage thin = DrawPageOne("lines-page-1.png");
    ASSERT_FALSE(thin.png.empty());
    EXPECT_EQ(thin.png.substr(0, 4), "\x89PNG");
    const double thinInk = StaffLineInk(thin.image);
    ASSERT_GT(thinInk, 0.0) << "the staff lines are drawn";

    const uint32_t levelBefore = uint32_t(GetUndoLevel());
    g_typedWidth = int16_t(width * 2);
    StvSetModalDialogDriver(DriveSheet, nullptr);
    EXPECT_TRUE(RunDocumentOptionsSheet(kLinesCurvesPageTemplate));
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(DocStaffLineWidth, width * 2);

    const DrawnPage thick = DrawPageOne("lines-page-1-thick.png");
    ASSERT_EQ(thick.image.width, thin.image.width);
    const double ratio = StaffLineInk(thick.image) / thinInk;
    EXPECT_GT(ratio, 1.6) << "twice as thick";
    EXPECT_LT(ratio, 2.4) << "twice as thick";

    const std::string saved = "lines-thick.stv";
    std::remove(saved.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "lines page"), 0);

    ASSERT_TRUE(UndoToLevel(levelBefore));
    EXPECT_EQ(DocStaffLineWidth, width);
    const DrawnPage undone = DrawPageOne("lines-page-1-undone.png");
    EXPECT_TRUE(undone.png == thin.png) << "undo gives the first page back byte for byte";

    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(DocStaffLineWidth, width * 2);
}

}  // namespace lines_page_end_to_end_test
