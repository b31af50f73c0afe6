// Definitions carried from one score into another as a person would see
// them: a score of our own with a dynamic (a text expression with its
// category, executable shape and playback), an articulation drawn with a
// shape that sets the music font and draws a marcato, a chord suffix with its fretboard and a
// key format is written into a library stream in the test's working folder;
// a second score whose definition ids are taken already reads the stream
// back, gets the same notes with the imported expression and articulation
// under their new ids, and both measures are drawn into "expr-a.png" and
// "expr-b.png", which must be the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "stv/library/definition_readers.h"
#include "stv/library/definition_tags.h"
#include "stv/library/definition_writers.h"
#include "stv/library/expression_groups.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/mspec.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"

namespace definitions_drawn_alike_test {

namespace {

constexpr int16_t kFont = 43;
constexpr int16_t kStaff = 1;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;

class DefinitionsDrawnAlike : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // A fresh current document with the music font, one staff and one
    // 4/4 measure of four quarter notes.
    void NewScore()
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        opened.push_back(document);
        AddMusicFontToFontTable(uint16_t(kFont));
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 600;
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.record.dispBeats = 4;
        spec.record.dispDivBeat = 1024;
        ASSERT_EQ(spec.Append(), 1);
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
    }

    // The expression on beat 1 and the articulation on the first note.
    static void PlaceOnTheMeasure(uint16_t expression, int16_t articulation)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = expression;
        assign.staffAssign = kStaff;
        assign.SetMeasurePos(0);
        ASSERT_GE(assign.SaveNew(1), 0);
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(uint16_t(kStaff), 1, 0));
        const int32_t first = frame.GetEntry(0)->entryNumber;
        ArticAssign mark;
        mark.imrkdef = articulation;
        ASSERT_GE(mark.Create(first), 0);
        ENTRYREC entry;
        ASSERT_TRUE(LoadEntry(first, &entry));
        entry.flags |= kEntryHasArticulations;
        ASSERT_TRUE(SaveEntry(&entry));
    }

    // Page 1 laid out and drawn into the PNG.
    static void Draw(const std::string& png)
    {
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, kHeight));
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        std::remove(png.c_str());
        ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
    }

    static int16_t Word(uint16_t tag, uint16_t id, int16_t incident, int word)
    {
        int16_t words[6] = {};
        EXPECT_TRUE(LoadOtherRecord(tag, id, incident, words, nullptr)) << tag << " " << id << " " << incident;
        return words[word];
    }
    static void Record(uint16_t tag, uint16_t id, std::initializer_list<int16_t> values)
    {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        ASSERT_GE(CreateOtherRecord(tag, id, words), 0);
    }
    static void Open(LIBFILE& file)
    {
        ASSERT_EQ(OpenLibraryFile(file, kFileKindLibrary), 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(file, kLibraryBlockType, &length), 0);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }

    std::vector<int32_t> opened;

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    int32_t keptRecording = 0;
};

// A text expression whose text is `text`, stored under `id`.
void SaveTextExpression(uint16_t id, const char* text, uint16_t flag, uint16_t category, int16_t value)
{
    const uint16_t number = GetFreeTextNumber(kExprTextKind);
    ASSERT_TRUE(SaveText(kExprTextKind, number, text));
    TEXTBLOCK block(0, kExprTextKind);
    block.textID = number;
    TextExprDef definition;
    definition.textOrShapeId = block.Save(0);
    definition.flag = flag;
    definition.category = category;
    definition.value = value;
    ASSERT_TRUE(definition.Save(id));
}

// A marcato drawn as a character after setting the music font.
void SaveMarcatoShape(uint16_t number, int32_t font)
{
    // Only a closed group is drawn: a group at the symbol's point with an
    // empty box and full scale, closed by its stroke.
    SHAPEDEF shape;
    shape.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    shape.AddSetFont(font, 24, 0);
    shape.AddDrawChar('^');
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    ASSERT_EQ(shape.Save(number), number);
}

// Pixels where two pictures of one size differ.
int DifferingPixels(const PageImage& a, const PageImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            count += a.Pixel(x, y) != b.Pixel(x, y);
    return count;
}

int DarkPixels(const PageImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.Dark(x, y);
    return count;
}

}  // namespace

TEST_F(DefinitionsDrawnAlike, ImportedDefinitionsDrawTheSameMeasureUnderNewIds)
{
    // The first score and its definitions.
    NewScore();
    SaveMarcatoShape(3, kFont);
    SaveMarcatoShape(4, kFont);
    ExecShapeRecord exec;
    exec.shape = 4;
    exec.repeatCount = 2;
    ASSERT_TRUE(SaveExecShape(exec, 2));
    MarkingCategory dynamics;
    dynamics.SetCategoryType(1);
    dynamics.SetName("Dynamics");
    dynamics.SetTextFont(FONTSPEC{kFont, 24, 0});
    dynamics.SetMusicFont(FONTSPEC{kFont, 24, 0});
    ASSERT_EQ(dynamics.Save(30), 30);
    SaveTextExpression(1, "^fontMus(Cambrel,8192)^size(24)F", uint16_t(kExprRunsExecShape | 4), 30, 2);
    SaveOtherString(kTextExprDefTag, 1, kExprDescriptionIncident, "mezzo forte");
    Record(192, 1, {64, 1});
    ArticDef marcato;
    marcato.flag2 = kArticDefMainIsShape | kArticDefFlippedIsShape;
    marcato.mainShape = 3;
    marcato.flipShape = 3;
    marcato.yoffset = 40;  // above the note
    marcato.y2offset = 40;
    ASSERT_TRUE(marcato.Save(1));
    // A chord suffix in the music font with its diagram on a fret
    // instrument, and a key format above the built-in ones.
    Record(kLibChordSuffixTag, 2, {'7', 0, 0, kFont});
    Record(kLibFretInstrumentTag, 3, {6});
    for (int16_t i = 0; i < 6; ++i)
        Record(kLibSuffixFretboardTag, 2, {int16_t(i == 0 || i == 5 ? 3 : 0x0102 + i), int16_t(40 + i)});
    Record(160, 70, {700});
    Record(154, 70, {701});
    PlaceOnTheMeasure(1, 1);
    Draw("expr-a.png");

    const std::string library = "expr-definitions.lib";
    std::remove(library.c_str());
    {
        LIBFILE file(library.c_str());
        LIBRUSEDFILE used;
        file.usedRecords = &used;
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kLibraryBlockType, &block), 0);
        EXPECT_EQ(WriteTextExprGroup(file, 1), 0);
        EXPECT_TRUE(WriteArticDef(file, 1));
        EXPECT_TRUE(WriteChordSuffix(file, 2));
        EXPECT_TRUE(WriteKeyFormat(file, 70));
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
        file.usedRecords = nullptr;
    }

    // The second score: its expression 1, articulation 1 and chord suffix 2
    // are other definitions, never placed.
    NewScore();
    SaveTextExpression(1, "^fontMus(Cambrel,8192)^size(24)p", 0, 0, 0);
    ArticDef other;
    other.efxSymbolMain = '>';
    other.sizeFontMain = uint16_t((24 << 8) | kFont);
    ASSERT_TRUE(other.Save(1));
    Record(kLibChordSuffixTag, 1, {'9'});
    Record(kLibChordSuffixTag, 2, {'9'});
    Draw("expr-plain.png");

    LIBFILE file(library.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    const uint32_t expression = ImportTextExprGroup(file, true);
    ASSERT_EQ(expression, 2u);
    const int32_t articulation = ImportArticDef(file, true);
    ASSERT_EQ(articulation, 2);
    bool abort = false;
    uint16_t suffix = 1;
    int16_t count = 0;
    while (ImportRecordWithReferences(file, kLibChordSuffixTag, 2, false, true, &suffix, &count, false, true, &abort,
                                      nullptr)) {
    }
    EXPECT_FALSE(abort);
    uint16_t keyFormat = 0;
    ASSERT_TRUE(ImportKeyFormat(file, &keyFormat, true));
    file.usedRecords = nullptr;
    ASSERT_NE(file.cursor.packet, nullptr);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();

    // What came back, under which numbers.
    EXPECT_EQ(suffix, 3);
    EXPECT_EQ(Word(kLibChordSuffixTag, suffix, 0, 0), '7');
    EXPECT_EQ(Word(kLibChordSuffixTag, suffix, 0, 3) & 0xFF, kFont);  // the font mapped by name
    EXPECT_EQ(CountOtherIncidents(kLibSuffixFretboardTag, suffix), 6);
    for (int16_t i = 1; i < 5; ++i)
        EXPECT_EQ(Word(kLibSuffixFretboardTag, suffix, i, 0), 0x0102 + i);
    EXPECT_EQ(keyFormat, 16384);
    EXPECT_EQ(Word(160, keyFormat, 0, 0), 700);
    EXPECT_EQ(Word(154, keyFormat, 0, 0), 701);
    TextExpression loaded;
    ASSERT_TRUE(loaded.LoadEx(uint16_t(expression), 1));
    EXPECT_STREQ(loaded.description, "mezzo forte");
    EXPECT_EQ(TEXTBLOCK(loaded.textOrShapeId).GetRawText(), "^fontMus(Cambrel,8192)^size(24)F");
    EXPECT_TRUE(loaded.flag & kExprRunsExecShape);
    EXPECT_EQ(Word(192, uint16_t(expression), 0, 0), 64);
    const ArticDef importedMarcato{uint16_t(articulation)};
    ASSERT_NE(importedMarcato.mainShape, 0);

    PlaceOnTheMeasure(uint16_t(expression), int16_t(articulation));
    Draw("expr-b.png");

    const PageImage a = ReadPngPage("expr-a.png");
    const PageImage b = ReadPngPage("expr-b.png");
    const PageImage plain = ReadPngPage("expr-plain.png");
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(b.width, kWidth);
    ASSERT_EQ(plain.width, kWidth);
    EXPECT_GT(DarkPixels(b), DarkPixels(plain) + 40) << "the dynamic and the marcato add ink to the measure";
    EXPECT_EQ(DifferingPixels(a, b), 0) << "both scores show the same measure";
}

}  // namespace definitions_drawn_alike_test
