// A new document: one staff, one measure, one system, one page, the layer
// setting and the default custom lines, and nothing marked changed.
#include "stv/dialogs/new_document_content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "stv/dialogs/layer_setting_record.h"
#include "velmar/records/output_channel.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/baseline_records.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/options/music_spacer.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "support/scoped_environment.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/options/document_options.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/util/velmarfile.h"

namespace new_document_content_test {

namespace {

using NewDocumentContent = RecordAccessDocument;

// The document is marked changed before the content is made, so the final check passes only if
// InitNewDocumentContent itself resets the state.
TEST_F(NewDocumentContent, OneStaffOneMeasureOneSystemOnePageAndClean)
{
    // The page takes the system's paper.
    ScopedEnvironment paper("PAPERSIZE", "letter");
    CurrentDocumentDirtyState = kDocumentChanged;
    InitNewDocumentContent();

    // Slots count from 1 in this list, so slot 1 holding staff 1 together with a count of 1 means
    // staff 1 is the whole score.
    IULIST score(kScoreIUList);
    EXPECT_EQ(score.CountSlots(), 1);
    EXPECT_EQ(score.GetInstFromSlot(1), 1);
    EXPECT_EQ(GetMeasureCount(), 1);
    uint16_t last = 0;
    // The last cmper stands in for a count: pages and systems are numbered from 1, so a last
    // number of 1 means one of them. Both lookups are asserted because they share one variable,
    // and a failed system lookup could otherwise pass on the 1 left by the page lookup.
    ASSERT_TRUE(GetLastOtherCmper(kPageSpecTag, &last));
    EXPECT_EQ(last, 1);
    ASSERT_TRUE(GetLastOtherCmper(kStaffSystemSpecTag, &last));
    EXPECT_EQ(last, 1);
    PageSpec page;
    ASSERT_TRUE(page.Load(1));
    ERECT size;
    size.left = size.bottom = 0;
    page.GetPageSize(&size);
    // Sizes are in 288ths of an inch: 11 x 288 = 3168 and 8.5 x 288 = 2448. The height is read
    // from top because the rectangle's bottom is the zero edge.
    EXPECT_EQ(size.top, 3168) << "a portrait Letter page";
    EXPECT_EQ(size.right, 2448);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    int16_t value = 0;
    int16_t layer = 0;
    GetDocumentLayerSetting(&value, &layer);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(layer, -1) << "all layers";
    // The options are stored: the view-independent records exist.
    EXPECT_TRUE(OtherRecordExists(kDefaultFontsTag, kOptionRecordCmper, 0));
}

TEST_F(NewDocumentContent, TheDefaultCustomLinesAreMadeOnce)
{
    InitNewDocumentContent();
    ASSERT_TRUE(CustomLineExists(1));
    ASSERT_TRUE(CustomLineExists(2));
    CustomLine wavy(1);
    EXPECT_EQ(wavy.GetCharacter().baselineAdjust, -88);
    CustomLine solid(2);
    EXPECT_EQ(solid.GetSolidWidth(), 224);

    // A second run finds line 1 and changes nothing.
    CustomLine changed(2);
    changed.SetSolid(300);
    changed.Save(2);
    CreateDefaultCustomLines();
    EXPECT_EQ(CustomLine(2).GetSolidWidth(), 300);
    uint16_t id = 0;
    int32_t lines = 0;
    // The id is both input and output: the search starts after 0 and moves on to the next existing
    // line with each call, which is what ends the loop.
    while (FindCustomLine(&id))
        ++lines;
    EXPECT_EQ(lines, 3) << "lines 1 and 2 and the arrow line of the custom-line shapes";
    EXPECT_EQ(GlissandoLineStyle, 1);
    EXPECT_EQ(TabSlideLineStyle, 2);
    ASSERT_EQ(CustomLineLineStyle, 3);
    const CustomLine arrow(3);
    EXPECT_EQ(arrow.GetSolidWidth(), 224);
    // The argument picks one of the line's two ends. Only the end read with false carries a style,
    // which makes this an arrow at one end.
    EXPECT_EQ(arrow.GetEndPointStyle(false), 1);
    EXPECT_EQ(arrow.GetEndPointData(false), 1);
    EXPECT_EQ(arrow.GetEndPointStyle(true), 0);

    // The extra line is made only while the document names none.
    CreateDefaultExtraCustomLine();
    EXPECT_FALSE(CustomLineExists(4));
}

TEST_F(NewDocumentContent, TheRestOfANewDocumentsRecordsAreThereWithoutUndoSteps)
{
    ASSERT_TRUE(LoadResourceLibrary());
    // The number is compared with its own earlier value, not with zero, so the check holds
    // whatever steps the fixture has left behind.
    const uint32_t stepsBefore = GetLastUndoTransactionNumber();
    InitNewDocumentContent();
    EXPECT_EQ(GetLastUndoTransactionNumber(), stepsBefore) << "nothing of a new document can be undone";
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    // Staff 1 plays on instrument 0.
    SC_StaffPlaySpec play;
    ASSERT_TRUE(play.Load(1));
    EXPECT_EQ(play.GetRouteId(kStaffSelectorPrimary), 0);
    EXPECT_TRUE(play.GetPlay(kStaffSelectorPrimary));
    OUTPUTCHANNEL instrument0;
    // The staff's route id 0 is looked up here as 1, one higher than the id.
    EXPECT_TRUE(LoadInstPlayRecord(&instrument0, 1)) << "the instrument it plays on";

    // Baselines: chords and expressions above at 144, below at -144.
    const struct {
        int16_t kind;
        int32_t offset;
    } baselines[] = {{1010, 144}, {kBaselineExprAbove, 144}, {kBaselineExprBelow, -144}};
    for (const auto& c : baselines) {
        Baseline record;
        ASSERT_TRUE(LoadBaseline(&record, c.kind, 0, 0)) << c.kind;
        EXPECT_EQ(record.offset, c.offset) << c.kind;
    }
    // Lyric lines: ten of each kind, four times the kind's font size apart.
    const struct {
        int16_t kind;
        int32_t fontEntry;
    } lyrics[] = {{1108, 9}, {1106, 10}, {1107, 11}};
    for (const auto& c : lyrics) {
        int16_t font = 0;
        int16_t size = 0;
        uint16_t effects = 0;
        // The expected offsets follow from the font size the document really has, so a different
        // default lyric size does not break the test.
        GetDefaultFontSpec(c.fontEntry, &font, &size, &effects);
        // With a size of zero every verse would be expected at -144, and the spacing would no
        // longer be tested.
        ASSERT_GT(size, 0);
        // The first line, one in between and the last of the ten are sampled; verse 11 below must
        // be absent.
        for (int16_t verse : {int16_t(1), int16_t(3), int16_t(10)}) {
            LyricBaseline record;
            ASSERT_GE(FindLyricBaseline(&record, c.kind, 0, 0, verse), 0) << c.kind << " verse " << verse;
            // Verse 1 sits at -144 and each later verse 4 x size lower. With a size of 12, verse 3
            // would be at -144 - 2 x 48 = -240 and verse 10 at -144 - 9 x 48 = -576.
            EXPECT_EQ(record.offset, -144 - (verse - 1) * 4 * size) << c.kind << " verse " << verse;
        }
        EXPECT_FALSE(LyricBaselineExists(c.kind, 0, 0, 11));
    }

    // The multimeasure rest's bar shape, named by the default rest settings.
    ASSERT_GT(DefaultMultiMeasRest.shapeId, 0);
    SHAPEDEF bar;
    ASSERT_TRUE(bar.Load(uint16_t(DefaultMultiMeasRest.shapeId)));
    int32_t objects = 0;
    int32_t strokes = 0;
    // Each comparison adds 0 or 1, so the loop counts the two kinds of instruction. It does not
    // check their order or where the bars lie.
    for (int32_t i = 0; i < bar.CountInstructions(); ++i) {
        const PATHINST* instruction = bar.GetInstruction(i);
        ASSERT_NE(instruction, nullptr);
        objects += instruction->tag == kPathStartObject;
        strokes += instruction->tag == kPathStroke;
    }
    EXPECT_EQ(objects, 3);
    EXPECT_EQ(strokes, 3);
    MultiMeasRest stored;
    // The load returns the number of bytes it read. Comparing that with the whole struct also
    // catches a record that was stored too short.
    ASSERT_EQ(LoadOtherArrayData(kMultiMeasRestOptionTag, kOptionRecordCmper, 0, &stored, int32_t(sizeof stored),
                                 nullptr),
              int32_t(sizeof stored));
    EXPECT_EQ(stored.shapeId, DefaultMultiMeasRest.shapeId) << "the settings are stored with the options";

    // The duration-width table's default width.
    int16_t widths[6] = {};
    // The record is read as six words, so the buffer needs all six even though only the first two
    // are checked.
    ASSERT_TRUE(LoadOtherRecord(kDurationWidthTag, 0, 0, widths, nullptr));
    EXPECT_EQ(widths[0], 84);
    EXPECT_EQ(widths[1], 0);

    // Layer preferences.
    const struct {
        int16_t restOffset;
        uint16_t flag;
    } layers[] = {{6, 32640}, {-6, 31616}, {0, 0x3000}, {0, 0x3000}};
    // Layers are numbered from 0 here. In hex the first two flags are 0x7F80 and 0x7B80, so layers
    // 0 and 1 differ in the single bit 0x0400 and in the sign of their rest offset.
    for (int16_t layer = 0; layer < 4; ++layer) {
        LayerPrefs prefs{};
        ASSERT_TRUE(prefs.Load(layer)) << layer;
        EXPECT_EQ(prefs.restOffset, layers[layer].restOffset) << layer;
        EXPECT_EQ(prefs.flag, layers[layer].flag) << layer;
    }

    // Clef metatools on 1-9 and A-I.
    const struct {
        char key;
        int16_t clef;
    } keys[] = {{'1', 0}, {'9', 8}, {'A', 9}, {'I', 17}};
    for (const auto& c : keys) {
        METACLEF tool;
        // The key's character code is the record number: '1' loads record 49 and 'A' record 65.
        // The codes jump between '9' and 'A' while the clefs run on from 8 to 9, giving 18 keys
        // for clefs 0 to 17.
        ASSERT_TRUE(tool.Load(uint16_t(c.key))) << c.key;
        EXPECT_EQ(tool.words[0], c.clef) << c.key;
    }
    // J is the first letter past the range, so this catches a loop that makes one tool too many.
    EXPECT_FALSE(METACLEF().Load(uint16_t('J')));

    // A fretted instrument and a fretboard style, both id 1.
    FretInstrument instrument;
    instrument.Load(1);
    char name[64] = {};
    ASSERT_TRUE(instrument.GetName(name, sizeof name));
    EXPECT_STREQ(name, "Guitar");
    EXPECT_TRUE(FretStyleExists(1));
    FretStyle style;
    ASSERT_TRUE(style.Load(1));
    ASSERT_TRUE(style.GetName(name, sizeof name));
    EXPECT_STREQ(name, "Standard");

    // The score's part definition, named.
    SCPartDefinition score;
    ASSERT_TRUE(score.LoadPartDefinition(0));
    EXPECT_EQ(score.copies, 1);
    EXPECT_EQ(score.flags, 0x0102);
    EXPECT_EQ(score.practiceInstrument, -1);
    // A text id other than zero counts as named; the text itself is not compared.
    EXPECT_NE(score.nameTextID, 0);
    FreeResourceLibrary();
}

}  // namespace

namespace {

// Every option record of the current document by (tag, cmper, incidence).
using OptionRecordSet = std::map<std::tuple<uint16_t, uint16_t, int16_t>, std::vector<int16_t>>;

// The snapshot covers fixed tag and cmper ranges. An option record stored outside them is not
// compared by the round-trip test until its tag is added here.
OptionRecordSet CollectOptionRecords()
{
    OptionRecordSet out;
    const auto collect = [&out](uint16_t tag, uint16_t cmper) {
        // Reading stops at the first missing incidence, so this relies on incidences running from
        // 0 without gaps. A tag with no records adds nothing.
        for (int16_t incidence = 0;; ++incidence) {
            int16_t w[6] = {};
            if (!LoadOtherRecord(tag, cmper, incidence, w, nullptr))
                break;
            out[{tag, cmper, incidence}] = std::vector<int16_t>(w, w + 6);
        }
    };
    for (uint16_t tag = 15; tag <= 113; ++tag)
        collect(tag, kOptionRecordCmper);
    for (uint16_t cmper = 9; cmper <= 12; ++cmper)
        collect(141, cmper);
    collect(156, 1);
    collect(156, 2);
    collect(kPartViewSettingsTag, kOptionRecordCmper);
    return out;
}

// The defaulted comparison covers every field, the float exactly, so a value that comes back
// slightly rounded counts as a difference.
struct OptionValues {
    int16_t wordExtLength;  // an i16
    bool showBendLabels;     // a flag
    uint16_t trill;          // a character
    int32_t dashLength;      // an i32 pair
    float chordPercent;      // a float
    bool operator==(const OptionValues&) const = default;
};

OptionValues CurrentOptionValues()
{
    // The values are matched to the fields by position, so this order must follow the struct.
    return OptionValues{WordExtMinLength, ShowBendLabels, TrillSymbol, SmartShapeDashLength, GetChordPercent()};
}

// Page 1 drawn at 100 percent on a Letter-sized white surface into the PNG;
// the picture read back.
PageImage DrawFirstPage(const std::string& png)
{
    // 96 pixels to the inch: 8.5 x 96 = 816 and 11 x 96 = 1056.
    constexpr int kLetterWidth = 816;
    constexpr int kLetterHeight = 1056;
    const int16_t musicFont = DefaultFonts[0].fontId;
    {
        // The inner block ends the surface's life before the picture is read back.
        MusicSurface surface(kLetterWidth, kLetterHeight, musicFont);
        EXPECT_TRUE(surface.DefineMusicFont());
        EXPECT_TRUE(surface.BeginOutput(0, kLetterHeight));
        IMTREPORTLIST trackers;
        // The current list is a pointer to a local object, so it is set back to null before that
        // object goes out of scope.
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        // A picture left by an earlier run is removed first, so a failed write cannot pass off the
        // old one as new.
        std::remove(png.c_str());
        EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
    }
    return ReadPngPage(png);
}

// This fixture works with whole documents it opens itself, since the test switches between them.
// It keeps the global fonts and undo state and puts them back afterwards, because those outlive a
// document.
class NewDocumentRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(savedFonts, DefaultFonts, sizeof savedFonts);
        keptUndoState = UndoRecordingState;
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folderTemplate[] = "/tmp/new_document_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        // Documents are closed before the globals are restored, so the saved values are what
        // remains for the next test.
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        ResetSmartShapeDrawOptions();
        ResetChordOptions();
        std::memcpy(DefaultFonts, savedFonts, sizeof savedFonts);
        // rmdir removes only an empty folder, so the file has to go first.
        std::remove((folder + "/new.stv").c_str());
        rmdir(folder.c_str());
    }
    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        // Only a positive number is a document, so a failed creation is not passed to
        // CloseDocument later.
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    FONTSPEC savedFonts[kDefaultFontCount];
    int32_t keptUndoState = 0;
    std::string folder;
    std::vector<int32_t> opened;
};

TEST_F(NewDocumentRoundTrip, OptionEditsOfEveryStorageFormSurviveASaveAndAReopen)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    InitNewDocumentContent();

    // One option of each storage form, changed as option pages change them.
    SaveDocumentOptions();
    constexpr int32_t kOptionEditUndoId = 64817;
    StartUndoEdit(kOptionEditUndoId, 1, 0, nullptr, 0, nullptr);
    WordExtMinLength = 50;
    ShowBendLabels = false;
    // 300 does not fit in one byte, so a character stored as 8 bits would come back wrong.
    TrillSymbol = 300;
    // 0x12345 needs both words of the pair, 1 and 0x2345; losing the high word would give 0x2345.
    SmartShapeDashLength = 0x12345;
    SetChordPercent(123.45f);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    // The values are read back rather than repeated, so the later comparison is against what the
    // setters really kept, the float included.
    const OptionValues edited = CurrentOptionValues();
    EXPECT_EQ(edited.dashLength, 0x12345);
    const OptionRecordSet before = CollectOptionRecords();
    // An empty snapshot would let the record comparison below pass without comparing anything.
    EXPECT_FALSE(before.empty());

    // Page 1 of the new document: a portrait Letter page with one staff of
    // five lines.
    const PageImage drawn = DrawFirstPage("new-document-page-1.png");
    ASSERT_EQ(drawn.width, 816);
    ASSERT_EQ(drawn.height, 1056);
    const auto dark = [&drawn](int x, int y) { return drawn.Dark(x, y); };
    const std::vector<int> lineRows = PageStaffLineRows(drawn.width, drawn.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_EQ(staves.size(), 1u);
    EXPECT_EQ(lineRows.size(), 5u);

    const std::string path = folder + "/new.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "new document"), 0);

    // Another document's defaults in between, then the file opened again.
    ASSERT_GT(NewCurrentDocument(), 0);
    LoadDocumentOptions();
    // 38 instead of the edited 50 shows that the globals now hold another document's options. The
    // edited values seen after opening can then come only from the file.
    EXPECT_EQ(WordExtMinLength, 38);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    EXPECT_TRUE(CurrentOptionValues() == edited);
    const OptionRecordSet after = CollectOptionRecords();
    // Equal sizes, together with finding every earlier key below, mean that reopening neither lost
    // nor added a record.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [key, words] : before) {
        const auto found = after.find(key);
        ASSERT_NE(found, after.end()) << std::get<0>(key) << ":" << std::get<2>(key);
        EXPECT_EQ(found->second, words) << "record " << std::get<0>(key) << " cmper " << std::get<1>(key)
                                        << " incidence " << std::get<2>(key);
    }
    IULIST score(kScoreIUList);
    EXPECT_EQ(score.CountSlots(), 1);
    EXPECT_EQ(GetMeasureCount(), 1);

    // A second file name keeps the first picture from being overwritten.
    const PageImage reopened = DrawFirstPage("new-document-page-1-reopened.png");
    ASSERT_EQ(reopened.width, drawn.width);
    ASSERT_EQ(reopened.height, drawn.height);
    EXPECT_TRUE(reopened.pixels == drawn.pixels) << "the same page before saving and after reopening";
}

}  // namespace

}  // namespace new_document_content_test
