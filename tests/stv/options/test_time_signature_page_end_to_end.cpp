// The time signature page tried as a person would: a one-staff score of two
// 4/4 measures is drawn by the page drawer in the music font "Cambrel" into
// "time-signature-page-1.png" (common time shows as its symbol). The
// Document Options sheet is opened, "Abbreviate common time" unchecked and
// OK pressed; the page drawn again into "time-signature-page-1-digits.png"
// shows the numbers instead, only the ink about the time signature having
// changed. Undo gives the first PNG back byte for byte, and the document
// saved with the change and opened again keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "one_staff_page_document.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/time_signature_page.h"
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
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"
#include "mfc/afxwin.h"
#include "win32/windows.h"

namespace time_signature_page_end_to_end_test {

constexpr uint16_t kCommonTimeSymbol = 'c';


void DriveSheet(HWND dialog, int templateId, void*)
{
    if (templateId != STV_PROPERTY_SHEET_TEMPLATE)
        return;
    HWND page = reinterpret_cast<HWND>(SendMessageA(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendMessageA(GetDlgItem(page, kTimeSigAbbreviateCommon), BM_CLICK, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

using option_page_drawing::DrawnPage;

class TimeSignaturePageEndToEnd : public option_page_drawing::OneStaffPageDocument {
protected:
    static bool Drew(const DrawnPage& page, uint16_t character)
    {
        return std::find(page.characters.begin(), page.characters.end(), character) != page.characters.end();
    }
};

// The box around the pixels whose grey levels differ between two pages of
// one size; empty (right < left) when none differ.
PageBox DifferingBox(const PageImage& a, const PageImage& b)
{
    PageBox box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (PageGrey(a.Pixel(x, y)) == PageGrey(b.Pixel(x, y)))
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

TEST_F(TimeSignaturePageEndToEnd, UncheckingCommonTimeRedrawsDigitsUndoesToTheSamePngAndIsSavedWithTheDocument)
{
    ASSERT_TRUE(AbbreviateCommonTime);
    const DrawnPage symbol = DrawPageOne("time-signature-page-1.png");
    ASSERT_FALSE(symbol.png.empty());
    EXPECT_EQ(symbol.png.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(Drew(symbol, kCommonTimeSymbol)) << "4/4 shows as common time";

    const uint32_t levelBefore = uint32_t(GetUndoLevel());
    StvSetModalDialogDriver(DriveSheet, nullptr);
    EXPECT_TRUE(RunDocumentOptionsSheet(kTimeSignaturePageTemplate));
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_FALSE(AbbreviateCommonTime);

    const DrawnPage digits = DrawPageOne("time-signature-page-1-digits.png");
    ASSERT_EQ(digits.image.width, symbol.image.width);
    ASSERT_EQ(digits.image.height, symbol.image.height);
    EXPECT_FALSE(Drew(digits, kCommonTimeSymbol));
    // Only the start of the staff changed: the time signature and the
    // music it moved along.
    const PageBox changed = DifferingBox(symbol.image, digits.image);
    ASSERT_GE(changed.right, changed.left) << "the ink of the time signature changed";
    EXPECT_LT(changed.left, symbol.image.width / 3);

    const std::string saved = "time-signature-digits.stv";
    std::remove(saved.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "time signature page"), 0);

    // Undo back to before the sheet (the layout updates of the drawing
    // since are steps of their own).
    ASSERT_TRUE(UndoToLevel(levelBefore));
    EXPECT_TRUE(AbbreviateCommonTime);
    const DrawnPage undone = DrawPageOne("time-signature-page-1-undone.png");
    EXPECT_TRUE(undone.png == symbol.png) << "undo gives the first page back byte for byte";

    // Opened again, the saved document draws the numbers.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_FALSE(AbbreviateCommonTime);
    AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
    const DrawnPage reopened = DrawPageOne("time-signature-page-1-reopened.png");
    EXPECT_FALSE(Drew(reopened, kCommonTimeSymbol));
}

}  // namespace time_signature_page_end_to_end_test
