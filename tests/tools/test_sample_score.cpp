// The sample score the README's first command opens is a real little piece
// ("Little Dance" for piano, two staves, eight measures): page 1 of the
// committed file, printed through the PDF printer, shows its title and
// composer and both staves with music on them, joined as a grand staff, so
// that the sample never silently becomes a blank page; and its generator (scripts/make_sample_score) still writes the
// same score, so that the two stay in step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/layers.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace sample_score_test {

const std::string kSample = STV_SAMPLE_SCORE;
const std::string kAnnotation = std::string(STV_FONTS_DIR) + "/annotations/Cambrel.fan";
const std::string kWriter = STV_SAMPLE_SCORE_WRITER;
constexpr int16_t kSampleMusicFont = 1;

// What the program's report line says about an opened document.
struct RecordCounts {
    int all = -1;
    int other = -1;
    int detail = -1;
    int entries = -1;
    int texts = -1;
    bool operator==(const RecordCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RecordCounts& c)
{
    return out << c.all << " records (" << c.other << " other, " << c.detail << " detail, " << c.entries
               << " entries, " << c.texts << " texts)";
}

// Opens score files as the program does (a new current document each, then
// the engine's open road), with the music font as every default font and
// its annotation read, as the program draws them; the documents, the fonts
// and the annotations are put back afterwards.
class SampleScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kSampleMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
    }
    void TearDown() override
    {
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // The file opened into a new current document; the engine status.
    int32_t Open(const std::string& path)
    {
        const int32_t document = NewDocument();
        if (document <= 0)
            return -1;
        opened.push_back(document);
        VELMARFILE file;
        file.SetPathFrom(path.c_str());
        int32_t kind = 0;
        return OpenDocumentFile(nullptr, file, &kind, false, false, false);
    }

    static RecordCounts CountsOfCurrentDocument()
    {
        const eDocList& documents = GetDocumentList();
        return {int(CountAllRecords()), int(documents.CountOtherRecords()),
                int(documents.CurrentCountDetailRecords()), int(documents.CountEntryRecords()),
                int(documents.CountTextRecords())};
    }

private:
    std::vector<int32_t> opened;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace sample_score_test

using sample_score_test::SampleScore;

TEST_F(SampleScore, PageOneOfTheCommittedSamplePrintsItsTitleAndBothStavesWithTheirMusic)
{
    ASSERT_EQ(Open(sample_score_test::kSample), 0);
    // Laid out as opening lays it out: the whole piece on one page.
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    EXPECT_EQ(GetPageCount(), 1);
    const std::string pdf = "sample-page-1.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 1));
    EXPECT_EQ(PdfPageCount(pdf), 1);

    // The page texts show the file information.
    const std::string text = CommandOutput("pdftotext '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("Little Dance"), std::string::npos) << text;
    EXPECT_NE(text.find("The Cambrel Ensemble"), std::string::npos) << text;

    // Rendered as a person sees it: systems of a treble and a bass staff of
    // five lines each, every staff with clefs, signatures and notes between
    // its lines (at 96 dots per inch a clef, a key signature and barlines
    // alone make about 500 dark pixels there; the notes bring 600 more).
    const std::string png = "sample-page-1";
    std::remove((png + ".png").c_str());
    ASSERT_FALSE(CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' " + png + " && echo ok").empty());
    const PageImage page = ReadPngPage(png + ".png");
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> lineRows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_GE(staves.size(), 2u);
    EXPECT_EQ(staves.size() % 2, 0u);
    EXPECT_EQ(lineRows.size(), 5 * staves.size());
    for (const auto& staff : staves)
        EXPECT_GT(PageInkBetweenLines(page.width, staff, lineRows, dark), 800) << "staff at row " << staff.first;

    // A piano system reads as one: its two staves are closer to each other
    // than to the next system, and barlines run from the treble staff's top
    // line through to the bass staff's bottom line.
    ASSERT_GE(staves.size(), 4u);
    EXPECT_LT(staves[1].first - staves[0].second, staves[2].first - staves[1].second);
    for (size_t system = 0; system + 1 < staves.size(); system += 2) {
        int through = 0;
        for (int x = 0; x < page.width; ++x) {
            bool dark = true;
            for (int y = staves[system].first; dark && y <= staves[system + 1].second; ++y)
                dark = page.Dark(x, y);
            through += dark ? 1 : 0;
        }
        EXPECT_GE(through, 5) << "barlines through system " << system / 2 + 1;
    }
}

TEST_F(SampleScore, TheGeneratorWritesTheScoreThatIsCommitted)
{
    char folder[] = "/tmp/sample_score_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string written = std::string(folder) + "/sample.stv";
    const std::string command = "'" + sample_score_test::kWriter + "' '" + sample_score_test::kAnnotation + "' '" +
                                written + "' && echo ok";
    ASSERT_FALSE(CommandOutput(command).empty()) << command;

    ASSERT_EQ(Open(written), 0);
    const sample_score_test::RecordCounts made = CountsOfCurrentDocument();
    ASSERT_EQ(Open(sample_score_test::kSample), 0);
    const sample_score_test::RecordCounts committed = CountsOfCurrentDocument();
    EXPECT_GT(made.entries, 0);
    EXPECT_EQ(made, committed) << "run scripts/make_sample_score when the piece or the document format changes";
    std::remove(written.c_str());
    rmdir(folder);
}

TEST_F(SampleScore, ItsTwoStavesAreInstrumentListRowsThatPlayAsANewDocumentsStaffPlays)
{
    ASSERT_EQ(Open(sample_score_test::kSample), 0);
    InstrumentListModel& rows = GetInstrumentListModel();
    ASSERT_TRUE(rows.Rebuild(0));
    ASSERT_EQ(rows.GetStaffRowCount(), 2);
    for (int16_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const int16_t staff = rows.GetRowStaff(row);
        EXPECT_EQ(staff, row + 1);
        // The staff's play spec sends its layers to an instrument the
        // document has, on that instrument's channel with its patch.
        SC_StaffPlaySpec spec;
        ASSERT_TRUE(spec.Load(staff));
        const int16_t instrument = spec.GetRouteId(0);
        EXPECT_TRUE(spec.GetPlay(0));
        EXPECT_TRUE(InstPlayRecordExists(instrument + 1));
        OUTPUTCHANNEL channel;
        EXPECT_TRUE(LoadInstPlayRecord(&channel, instrument + 1));
    }
    // Layer 1 plays, as in every new document.
    EXPECT_NE(LayerPrefs(0).flag & 0x1000, 0);
}
