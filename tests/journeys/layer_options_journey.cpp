// The layer page of the document options as a user meets it. The sample
// score's layer 1 freezes its stems up, but only where another layer has
// music, and it has none: its stems follow the notes. Options > Document
// Options > Layers, "Only where other layers have music" cleared, OK: the
// saved options of layer 1 lose that flag and no other, the notes stay as
// they were stored (freezing happens as the layer is drawn), every stem
// points up and the floating rest moves to the layer's rest offset.
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "velmar/records/layers.h"

namespace layer_options_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

class LayerOptionsJourney : public journey::JourneyOnBothDesktops {};

constexpr int kSampleMeasures = 8;

TEST_P(LayerOptionsJourney, ClearingOnlyWithOtherLayersFreezesTheStemsUp)
{
    const fs::path score = CopyOfSampleScore();
    uint16_t before = 0;
    int16_t restOffsetBefore = 0;
    std::vector<int> notesBefore;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        sample.MakeCurrent();
        const LayerPrefs prefs(0);
        before = prefs.flag;
        restOffsetBefore = prefs.restOffset;
        for (int measure = 1; measure <= kSampleMeasures; ++measure)
            notesBefore.push_back(sample.NoteCount(1, measure));
    }
    ASSERT_EQ(before & (kLayerFreezeStems | kLayerFrozenStemUp | kLayerOnlyWithOtherLayers),
              kLayerFreezeStems | kLayerFrozenStemUp | kLayerOnlyWithOtherLayers)
        << "the sample freezes its stems up only beside other layers";
    const fs::path pdfBefore = PrintHeadless(score);
    ASSERT_FALSE(pdfBefore.empty());
    const std::vector<journey::PrintedGlyph> printedBefore = journey::PrintedMusicGlyphs(pdfBefore);
    fs::copy_file(pdfBefore, OutputFolder() / "stems-follow-the-notes.pdf", fs::copy_options::overwrite_existing);

    ASSERT_TRUE(StartProgram({score.string()}));
    // The page list, one row a page in the sheet's order: Layers is the
    // twelfth row.
    const std::string hwnd = OpenDocumentOptionsPage(11, "Only where other layers have music");
    ASSERT_FALSE(hwnd.empty());
    Screenshot("layer-page");
    ASSERT_TRUE(PressButton(hwnd, "Only where other layers have music"));
    Screenshot("layer-page-always");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    Screenshot("score-with-frozen-stems");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);

    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened());
        saved.MakeCurrent();
        const LayerPrefs prefs(0);
        EXPECT_EQ(prefs.flag, uint16_t(before & ~kLayerOnlyWithOtherLayers)) << "only the other-layers flag moved";
        EXPECT_EQ(prefs.restOffset, restOffsetBefore);
        for (int measure = 1; measure <= kSampleMeasures; ++measure)
            EXPECT_EQ(saved.NoteCount(1, measure), notesBefore[size_t(measure - 1)]) << "measure " << measure;
    }
    const fs::path pdf = PrintHeadless(score);
    ASSERT_FALSE(pdf.empty());
    // The settings now apply with no other layer beside them: the stems
    // stand up (seen on the screen), and the floating rest of measure 4
    // moves to the layer's rest offset, above where it stood.
    const std::vector<journey::PrintedGlyph> printed = journey::PrintedMusicGlyphs(pdf);
    ASSERT_EQ(printed.size(), printedBefore.size()) << "every notehead, flag and clef printed";
    int moved = 0;
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].code, printedBefore[i].code) << "glyph " << i;
        if (printed[i].y != printedBefore[i].y) {
            ++moved;
            EXPECT_LT(printed[i].y, printedBefore[i].y) << "glyph " << i << " moves up";
            EXPECT_EQ(printed[i].x, printedBefore[i].x) << "glyph " << i << " keeps its place in the measure";
        }
    }
    EXPECT_EQ(moved, 1) << "the floating rest, and nothing else, moves";
    fs::copy_file(pdf, OutputFolder() / "stems-frozen-up.pdf", fs::copy_options::overwrite_existing);
}

JOURNEY_ON_BOTH_DESKTOPS(LayerOptionsJourney);

}  // namespace layer_options_journey
