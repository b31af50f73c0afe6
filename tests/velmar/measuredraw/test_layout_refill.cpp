// A long score laid out as it is when opened (every system refilled from the
// stored systems of another layout): the systems follow each other without
// overlapping, no page is left empty at the end, and the printed PDF has as
// many pages as the layout, with music on its last page: printing, which
// lays each page out again, fills every system as the layout pass did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "music_font_document.h"
#include "velmar/options/page_format.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/layout/layout_update.h"
#include "velmar/records/font_table.h"

namespace layout_refill_test {

constexpr int16_t kRefillMeasures = 400;
constexpr int16_t kStoredMeasuresPerSystem = 4;

// The count of rows of a PNG file that are dark across more than half its
// width (staff lines); -1 when it cannot be read.
int DarkRowsOfPng(const std::string& path)
{
    const PageImage image = ReadPngPage(path);
    if (image.width == 0)
        return -1;
    const auto dark = [&image](int x, int y) { return (image.Pixel(x, y) & 0xFF) < 160; };
    return int(PageStaffLineRows(image.width, image.height, dark).size());
}

// The first and end measure of every stored system, in order.
std::vector<std::pair<int16_t, int16_t>> StoredSystems()
{
    std::vector<std::pair<int16_t, int16_t>> systems;
    for (int16_t s = 1;; ++s) {
        StaffSystemSpec spec;
        if (!spec.Load(s) || spec.mestart == 0)
            return systems;
        systems.emplace_back(spec.mestart, spec.mend);
    }
}

// Drawn in the music font: each system starts with a clef, which filling
// the system measures.
class LayoutRefill : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
    }
    void TearDown() override
    {
        ForgetDocumentFont(kMusicFontDocumentFont);
        MusicFontDocument::TearDown();
    }

    // One staff, narrow measures, and systems stored four measures each
    // (as a score made with wider measures holds them).
    static void BuildScore()
    {
        StaffRecord staff;
        ASSERT_TRUE(staff.Save(1));
        StoreSlot(0, 1, 0);
        for (int16_t m = 1; m <= kRefillMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 120;
            ASSERT_GT(spec.Append(), 0);
        }
        int16_t system = 1;
        for (int16_t first = 1; first <= kRefillMeasures; first += kStoredMeasuresPerSystem, ++system) {
            StaffSystemSpec spec;
            spec.SetFromPageFormat(system, first, int16_t(first + kStoredMeasuresPerSystem), CurrentPageFormat());
            ASSERT_TRUE(spec.Save(system));
        }
    }
};

TEST_F(LayoutRefill, SystemsRefilledOnOpenFollowEachOtherAndThePrintHasTheLayoutsPages)
{
    BuildScore();
    UpdateLayoutFromMeasure(true, 1, -1, false, false);

    // Each system starts where the one before it ends, the last ends with
    // the score, and nothing follows it.
    const std::vector<std::pair<int16_t, int16_t>> laidOut = StoredSystems();
    int16_t expectedStart = 1;
    for (size_t s = 0; s < laidOut.size(); ++s) {
        EXPECT_EQ(laidOut[s].first, expectedStart) << "system " << s + 1;
        ASSERT_GT(laidOut[s].second, laidOut[s].first) << "system " << s + 1;
        expectedStart = laidOut[s].second;
    }
    EXPECT_EQ(expectedStart, kRefillMeasures + 1);
    // Refilled, a system holds more measures than it had stored.
    EXPECT_LT(laidOut.size(), size_t(kRefillMeasures / kStoredMeasuresPerSystem));

    // Every page holds systems; the last one holds the last measure.
    const int16_t pages = GetPageCount();
    ASSERT_GT(pages, 1);
    for (int16_t page = 1; page <= pages; ++page) {
        PageSpec spec;
        ASSERT_TRUE(spec.Load(page)) << page;
        EXPECT_GT(spec.stavestr, 0) << "page " << page;
    }
    PageSpec last;
    ASSERT_TRUE(last.Load(pages));
    EXPECT_LE(last.stavestr, GetSystemOfMeasure(kRefillMeasures));

    // Printed, the score has the layout's pages, with staves on the last.
    const std::string pdf = "layout-refill.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, -1));
    EXPECT_EQ(StoredSystems(), laidOut);
    EXPECT_EQ(PdfPageCount(pdf), pages);
    const std::string lastPng = "layout-refill-last";
    std::remove((lastPng + ".png").c_str());
    const std::string page = std::to_string(pages);
    ASSERT_NE(CommandOutput("pdftoppm -png -r 50 -singlefile -f " + page + " -l " + page + " " + pdf + " " +
                            lastPng + " && echo rendered")
                  .find("rendered"),
              std::string::npos);
    EXPECT_GE(DarkRowsOfPng(lastPng + ".png"), 5);
}

}  // namespace layout_refill_test
