// A score of our own laid out over several pages as a person would: its
// empty second staff is hidden, two systems are inserted before system 2,
// the systems are spaced evenly and a blank page is inserted; the document
// is written to "page-layout.stv" in the test's working folder, read back,
// and all its pages printed into "page-layout.pdf" for a person to open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../db/fresh_documents.h"
#include "../measuredraw/music_font_document.h"
#include "support/outside_tools.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/measures/page_operations.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/util/velmarfile.h"

namespace page_layout_end_to_end_test {

constexpr int16_t kReadBack = 2;
constexpr int16_t kScoreMeasures = 60;
constexpr int16_t kRunLength = 2;

class PageLayoutEndToEnd : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({1, kReadBack}));
        AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
        BuildScore();
    }
    void TearDown() override
    {
        CloseFreshDocuments({1, kReadBack});
        MusicFontDocument::TearDown();
    }

    // A staff in the score's list and its companion list, which opens with
    // the beat staff.
    static void AddStaff(int16_t staff, uint16_t clef, int32_t distance)
    {
        if (CountInstSlots(kFirstReservedIUList) == 0) {
            INSTUSED beat;
            beat.inst = int16_t(kPlaceholderStaff);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &beat), 0);
        }
        ASSERT_TRUE(AddStaffToScore(staff, clef, distance));
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = distance;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &slot), 0);
    }
    // A treble staff of quarter notes over a bass staff that stays empty,
    // in frozen runs of two measures.
    static void BuildScore()
    {
        AddStaff(1, 0, 0);
        AddStaff(2, 3, -240);
        for (int16_t m = 1; m <= kScoreMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 300;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{int16_t(m % 5)}}}));
        }
        for (int16_t first = 1; first <= kScoreMeasures; first = int16_t(first + kRunLength)) {
            FreezeMeasures run;
            run.key = first;
            run.measure = int16_t(first + kRunLength);
            ASSERT_TRUE(run.Save());
        }
    }
};

}  // namespace page_layout_end_to_end_test

using page_layout_end_to_end_test::kReadBack;
using page_layout_end_to_end_test::kRunLength;
using page_layout_end_to_end_test::kScoreMeasures;
using page_layout_end_to_end_test::PageLayoutEndToEnd;

TEST_F(PageLayoutEndToEnd, HiddenStavesInsertedSystemsSpacingAndABlankPageSurviveSavingAndPrinting)
{
    UpdateLayout(0, 1, false, -1, false, false, false);
    const int16_t pagesBefore = GetPageCount();
    ASSERT_GE(pagesBefore, 3);

    // The empty bass staff goes from every system.
    ASSERT_TRUE(OptimizeStavesInSystems(0, 0, 1, 0x7FFF));
    EXPECT_EQ(StoredStaves(1), (std::vector<int16_t>{1}));
    ASSERT_TRUE(InsertSystems(2, 2, kRunLength, false, true, false));
    EXPECT_EQ(GetMeasureCount(), kScoreMeasures + 4);
    // The new systems hold the new, empty measures 3 to 6.
    EXPECT_EQ(StaffSystemSpec(2).mestart, 3);
    EXPECT_EQ(StaffSystemSpec(4).mestart, 7);
    for (int16_t m = 3; m <= 6; ++m)
        EXPECT_TRUE(IsStaffEmpty(1, m, m)) << m;
    EXPECT_FALSE(IsStaffEmpty(1, 7, 7));
    EXPECT_FALSE(IsStaffEmpty(1, 64, 64));
    ASSERT_TRUE(SpaceSystemsOnPages(0, 0, 20, false, false, false, true));
    const int16_t pagesLaidOut = GetPageCount();
    InsertBlankPage(2);
    ASSERT_EQ(GetPageCount(), pagesLaidOut + 1);
    EXPECT_TRUE(IsPageBlank(2));

    const std::string path = "page-layout.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    CurrentDocumentNumber = kReadBack;
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
        file.Close();
    }
    EXPECT_EQ(GetMeasureCount(), kScoreMeasures + 4);
    ASSERT_EQ(GetPageCount(), pagesLaidOut + 1);
    EXPECT_TRUE(IsPageBlank(2));
    EXPECT_EQ(StoredStaves(1), (std::vector<int16_t>{1}));
    // The first inserted system is frozen over the new measures.
    FreezeMeasures inserted;
    ASSERT_TRUE(inserted.Load(StaffSystemSpec(2).mestart));

    const std::string pdf = "page-layout.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, GetPageCount()));
    const int printed = PdfPageCount(pdf);
    if (printed >= 0) {
        EXPECT_EQ(printed, pagesLaidOut + 1);
    }
}
