// The conversion of single texts by their fonts, and the passes of a whole
// run: cut lengths and overflows, shapes that draw characters, the score's
// part name, and a run that fails half-way inside its undoable edit.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/datacheck/text_encoding_passes.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/note_alter.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/key_format.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/view/bookmark.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace text_encoding_passes_test {

namespace {

constexpr uint16_t kMacRoman = 0x1000;
constexpr uint16_t kMacUninterpreted = 0x1020;
constexpr uint16_t kWinAnsi = 0x2000;
constexpr uint16_t kWinSymbol = 0x2002;

// Numbers under which SetUp stores the fonts. The two chord fonts share a name, so only their
// encoding words tell them apart.
enum : int16_t {
    kRomanFont = 1,
    kUninterpretedFont = 2,
    kAnsiFont = 3,
    kSymbolFont = 4,
    kMacChordFont = 5,
    kWinChordFont = 6,
};

// A document with undo recording on and six fonts: Mac Roman, Mac
// uninterpreted, Windows ANSI, Windows symbol, and the chord-symbol font
// "Alcora" once from each platform.
class TextEncodingPasses : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // Font data remembered from an earlier test would otherwise answer for the same font
        // numbers of this document.
        ForgetDocumentFonts(1);
        SetShowConversionResultsPref(false);
        // The log outlives a test, and the failure test expects to find exactly one message in it.
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        Define(kRomanFont, "Roman", kMacRoman);
        Define(kUninterpretedFont, "Glyphs", kMacUninterpreted);
        Define(kAnsiFont, "Arial", kWinAnsi);
        Define(kSymbolFont, "Pictures", kWinSymbol);
        Define(kMacChordFont, "Alcora", kMacRoman);
        Define(kWinChordFont, "Alcora", kWinAnsi);
    }
    void TearDown() override
    {
        // Disarms the planned failure, so that a conversion in the next test is not made to fail.
        StvCodePageFailConversionAfter(-1);
        StvClearMessageBoxLog();
        ForgetDocumentFonts(1);
        UndoEditDocument::TearDown();
    }
    // Both the encoding word and the name are needed: the name picks out the chord font, and the
    // encoding decides how its text is treated.
    static void Define(int16_t font, const char* name, uint16_t encoding)
    {
        FONTINFO info;
        info.encoding = encoding;
        info.Save(font);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }
    static std::string Text(uint16_t tag, uint16_t number)
    {
        const char* text = GetTextData(tag, number);
        return text ? text : "";
    }
    // The buffer starts zeroed, so a string that cannot be loaded reads as empty. Its 256 bytes
    // leave room for the 100-character staff list name.
    static std::string OtherString(uint16_t tag, uint16_t cmper)
    {
        char text[256] = {};
        LoadOtherString(tag, cmper, 0, text, sizeof text, nullptr);
        return text;
    }
    // Runs the whole conversion with mode 1 and hands back the state, so the tests can read the
    // counters of each slot. With 0 as the argument the run only counts. It can be called more
    // than once, as each call makes its own state and header.
    static FileConversionState MacRun(uint8_t applyChanges = 1)
    {
        FileConversionState state;
        state.mode = 1;
        state.applyChanges = applyChanges;
        DocumentFileHeader header;
        EXPECT_TRUE(RunTextEncodingConversion(1, &header, state));
        return state;
    }
};

}  // namespace

// The flag tells whether the text went through a conversion, not whether its bytes changed: the
// Windows chord font answers true with modes 0 and -1 although its text comes out the same. The
// uninterpreted and symbol fonts answer false in each mode, while a text without a font follows
// the mode.
TEST_F(TextEncodingPasses, EachFontDecidesWhetherItsTextIsConvertedInEachMode)
{
    const std::string mac = "caf\x8e";
    const std::string windows = "caf\xe9";
    const std::string chord = "C\x12";
    const std::string mapped = "C\xfd";
    const struct {
        int16_t font;
        int32_t mode;
        bool converted;
        std::string result;
    } cases[] = {
        {kNoFontNumber, 1, true, windows},  {kNoFontNumber, 0, false, mac},
        {kNoFontNumber, -1, false, mac},    {kRomanFont, 1, true, windows},
        {kRomanFont, 0, true, windows},     {kRomanFont, -1, true, windows},
        {kUninterpretedFont, 1, false, mac}, {kUninterpretedFont, 0, false, mac},
        {kUninterpretedFont, -1, false, mac}, {kAnsiFont, 1, true, windows},
        {kAnsiFont, -1, true, windows},     {kSymbolFont, 1, false, mac},
        {kSymbolFont, 0, false, mac},       {kSymbolFont, -1, false, mac},
        {kWinChordFont, 1, true, mapped},   {kWinChordFont, 0, true, chord},
        {kWinChordFont, -1, true, chord},   {kMacChordFont, -1, true, mapped},
    };
    for (const auto& c : cases) {
        // The chord fonts get a text with 0x12, one of the bytes their own mapping moves (to
        // 0xfd). The other fonts get an accented letter that the code pages disagree on.
        const std::string& text = c.font == kWinChordFont || c.font == kMacChordFont ? chord : mac;
        std::string out;
        EXPECT_EQ(ConvertTextEncodingForFont(c.font, text.c_str(), &out, c.mode, -1, nullptr), c.converted)
            << "font " << c.font << " mode " << c.mode;
        EXPECT_EQ(out, c.result) << "font " << c.font << " mode " << c.mode;
    }
    // With a report the function names the code pages it would use: 10000 is Mac Roman and 0 the
    // system's ANSI page. The output starts as x to show that it is cleared.
    ConversionReport report{};
    std::string out = "x";
    EXPECT_TRUE(ConvertTextEncodingForFont(kRomanFont, mac.c_str(), &out, 1, -1, &report));
    EXPECT_EQ(report.sourceCodePage, 10000);
    EXPECT_EQ(report.destinationCodePage, 0);
    EXPECT_EQ(out, "") << "a report is filled instead of converting";
}

TEST_F(TextEncodingPasses, AFailureHalfWayUndoesWhatTheRunStoredAndSaysSo)
{
    // Two texts are needed: the first has been converted by the time the second fails, so finding
    // both unchanged shows that the edit was taken back.
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    SaveText(2004, 2, "^font(Roman,4096)No\x91l");
    // The first text's two calls are answered, the second text's first fails.
    StvCodePageFailConversionAfter(2);
    FileConversionState state;
    state.mode = 1;
    DocumentFileHeader header;
    EXPECT_FALSE(RunTextEncodingConversion(1, &header, state));
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\x8e");
    EXPECT_EQ(Text(2004, 2), "^font(Roman,4096)No\x91l");
    // The running marker has to be cleared on the failing path too, or the document would look as
    // if a conversion were still going on.
    EXPECT_EQ(IsTextEncodingConversionRunning(), 0);
    // Fatal, because the record read next exists only if a message was shown. One message, not
    // two, means that the failure is reported once.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    char expected[256] = {};
    // The expected words come from the resources, so a new wording of the message does not break
    // the test.
    LoadResString(kConversionFailedMessage, expected, int(sizeof expected));
    EXPECT_EQ(std::string(box.text), expected);
}

TEST_F(TextEncodingPasses, ADryRunCountsLikeARealOneAndStoresNothing)
{
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    SaveOtherString(186, 1, 0, "Fl\x9ate");
    // The dry run has to come first, since the real one changes the very texts that both of them
    // count.
    const FileConversionState dry = MacRun(0);
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\x8e");
    EXPECT_EQ(OtherString(186, 1), "Fl\x9ate");
    const FileConversionState real = MacRun(1);
    // Compares slot by slot and not just the sums, so a text counted under the wrong kind cannot
    // hide.
    for (int32_t slot = 0; slot < kTextKindSlotCount; ++slot) {
        EXPECT_EQ(dry.found[slot], real.found[slot]) << slot;
        EXPECT_EQ(dry.converted[slot], real.converted[slot]) << slot;
    }
    // Guards against two runs that agree only because neither counted anything.
    EXPECT_EQ(real.converted[kSlotTextBlocks], 1);
}

TEST_F(TextEncodingPasses, StringTextsAreCutAtTheirFieldsAndOverflowsCounted)
{
    // An instrument name of 30 characters is kept to 24.
    SaveOtherString(186, 1, 0, ("\x8e" + std::string(29, 'a')).c_str());
    // Text repeats: 63 characters fit, a 64th is one too many.
    TextRepeatDef repeat;
    // The repeat's own font decides how its text is read, so it is set to the Mac Roman one before
    // the strings are stored.
    repeat.font = kRomanFont;
    ASSERT_TRUE(repeat.Save(1));
    ASSERT_TRUE(repeat.Save(2));
    SaveOtherString(246, 1, 0, ("\x8e" + std::string(62, 'b')).c_str());
    // One byte and 63 more make 64, one over the limit. After the cut the accented letter and 62
    // others are left, 63 in all.
    SaveOtherString(246, 2, 0, ("\x8e" + std::string(63, 'c')).c_str());
    // A staff list name of 100 characters is a valid name and stays whole.
    SaveOtherString(225, 1, 0, ("\x8e" + std::string(99, 'd')).c_str());

    const FileConversionState state = MacRun();
    // Of the 30 characters, 24 stay: the converted letter and 23 others.
    EXPECT_EQ(OtherString(186, 1), "\xe9" + std::string(23, 'a'));
    EXPECT_EQ(state.overflows[kSlotInstrumentNames], 1);
    EXPECT_EQ(OtherString(246, 1), "\xe9" + std::string(62, 'b'));
    EXPECT_EQ(OtherString(246, 2), "\xe9" + std::string(62, 'c'));
    // Both repeats count as found, but only the longer one as an overflow, so a text that fits
    // exactly is not counted as cut.
    EXPECT_EQ(state.found[kSlotTextRepeats], 2);
    EXPECT_EQ(state.overflows[kSlotTextRepeats], 1);
    EXPECT_EQ(OtherString(225, 1), "\xe9" + std::string(99, 'd'));
    EXPECT_EQ(state.overflows[kSlotStaffListNames], 0);
}

TEST_F(TextEncodingPasses, NamesAndDescriptionsOfDefinitionsAreConvertedInTheirSlots)
{
    TextExpression text;
    text.SetDescription("Tr\x8es doux");
    ASSERT_TRUE(text.Save(1));
    ShapeExpression shape;
    shape.SetDescription("Cr\x8esc.");
    ASSERT_TRUE(shape.Save(1));
    Bookmark bookmark;
    // Fills the name to its last byte without a terminator. The conversion has to make room for
    // one, which leaves the accented letter and 46 others, 47 characters.
    std::memset(bookmark.name, 'e', sizeof bookmark.name);
    bookmark.name[0] = '\x8e';
    ASSERT_TRUE(bookmark.Save(1));
    // 0x88 is another letter than in the names above and becomes 0xe0, so the text really goes
    // through the table and is not patched for one letter.
    ASSERT_TRUE(SavePercussionMapName(1, "Caisse claire \x88"));

    const FileConversionState state = MacRun();
    TextExpression textAfter;
    ASSERT_TRUE(textAfter.Load(1));
    EXPECT_STREQ(textAfter.GetDescription(), "Tr\xe9s doux");
    EXPECT_STREQ(ShapeExpression(1).GetDescription(), "Cr\xe9sc.");
    Bookmark kept;
    ASSERT_TRUE(kept.Load(1));
    EXPECT_EQ(std::string(kept.name), "\xe9" + std::string(46, 'e')) << "the field keeps its terminator";
    char drum[64] = {};
    LoadPercussionMapName(1, drum);
    EXPECT_STREQ(drum, "Caisse claire \xe0");
    // Exactly one in each slot also shows that no record was counted under a neighbouring kind.
    for (int32_t slot : {kSlotTextExprDescriptions, kSlotShapeExprDescriptions, kSlotBookmarkNames,
                         kSlotDrumLibraryNames}) {
        EXPECT_EQ(state.found[slot], 1) << slot;
        EXPECT_EQ(state.converted[slot], 1) << slot;
    }
}

// Sets up one or two records of each kind, makes a single run over the whole document and loads
// everything again. Fonts are Mac Roman unless a step says otherwise, so 0x8e is expected as 0xe9,
// 0x8a as 0xe4 and 0x88 as 0xe0.
TEST_F(TextEncodingPasses, EachRecordKindIsConvertedInItsSlotAndStoredInPlace)
{
    StaffStyleRecord style;
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // escape. The same holds for the c of the fret style's name.
    style.SetStyleName("Cl\x8e" "f");
    ASSERT_TRUE(style.Save(1));
    ArticDef articulation;
    articulation.efxSymbolMain = 0x0100 | 0x8e;  // effects byte kept above the character
    // The size stands in the high byte and the font number in the low one, so 24 and font 1 give
    // 0x1801.
    articulation.sizeFontMain = uint16_t(24 << 8 | kRomanFont);
    // A plain ASCII letter is the same on both platforms, so this symbol is found but not counted
    // as converted, which gives the 2 and 1 in the table below.
    articulation.efxSymbolFlipped = 'v';
    articulation.sizeFontFlipped = uint16_t(24 << 8 | kRomanFont);
    ASSERT_TRUE(articulation.Save(1));
    FretInstrument instrument;
    instrument.SetName("Guitare \x88");
    ASSERT_TRUE(instrument.SaveAs(1, true));
    FretStyle fretStyle;
    fretStyle.SetName("D\x8e" "cor");
    fretStyle.SetFretNumText("\x8e");
    // The fret-number text is converted by this font, while the style's name has no font of its
    // own.
    fretStyle.SetFretNumFont(FONTSPEC{kRomanFont, 10, 0});
    ASSERT_TRUE(fretStyle.SaveAs(1, true));
    FretGroup fretGroup;
    fretGroup.SetName("Accords ouverts \x88");
    ASSERT_TRUE(fretGroup.SaveAs(7, 0));
    CustomLine line;
    line.SetCharacter(CharacterLineInfo{int16_t(0x8a), kRomanFont, 24, 0, 0});
    line.Save(1);
    CustomLine solid;  // a line drawn without a character has none to convert
    solid.Save(2);
    MeasNumbRegion region;
    // Comes first, as it would overwrite the measures, font and characters set after it.
    region.SetDefaults();
    region.startMeas = 1;
    region.endMeas = kMeasNumbRegionOpenEnd;
    region.scoreData.startFont = FONTSPEC{kRomanFont, 12, 0};
    ASSERT_TRUE(region.SetPrefix("N\x8e "));
    region.scoreData.leftMmBracketChar = 0x8a;
    ASSERT_TRUE(region.Save(0));
    KeyAttributes key;
    key.symbolFont = kRomanFont;
    // Ties the key to symbol list 3, saved below. The list holds only characters, so the font
    // comes from the key that refers to it.
    key.symbolListId = 3;
    ASSERT_EQ(key.Save(1, 0), 0);
    // The rest of the array is zero, so the whole record can be saved and the list still ends
    // after its two characters.
    char symbols[kDetailRecordSize] = "\x8e\x8a";
    ASSERT_TRUE(SaveDetailRecord(kKeySymbolListTag, 3, 1, 0, symbols));
    ACCIALTER accidental(2);
    accidental.fontChar = 0x8e;
    accidental.fontID = kRomanFont;
    ASSERT_EQ(accidental.SaveAtIndex(40, int16_t(0x8000)), 0);
    NOTEALTER notehead(3);
    notehead.fontChar = 0x8a;
    notehead.fontID = kRomanFont;
    // The notehead marks its font as its own with this flag, set together with the font number.
    notehead.flag = kNoteAlterCustomFont;
    ASSERT_EQ(notehead.SaveAtIndex(41, int16_t(0x8000), true), 0);
    GetMusicCharsPrefs().stemConnections[0] = StemConnection{kRomanFont, 0x8e, {}};
    // Font 0 of a stem connection is the music font, here one whose
    // characters are not text, whatever font number 0 is.
    Define(0, "Texte", kMacRoman);
    // The same character as in connection 0, so only the font can explain why one is converted and
    // the other is not.
    GetMusicCharsPrefs().stemConnections[1] = StemConnection{0, 0x8e, {}};
    // Default font 0 is set to the uninterpreted font, while font number 0 was just defined as Mac
    // Roman. Taking the 0 for a font number would convert the character.
    FONTSPEC{kUninterpretedFont, 24, 0}.StoreAsDefault(0);
    // The options have been changed only in memory so far; saving puts them into the document,
    // from which they are loaded again at the end.
    ASSERT_TRUE(SaveDocumentOptions());

    const FileConversionState state = MacRun();

    struct Row {
        int32_t slot;
        int32_t found;
        int32_t converted;
    };
    // A text counts as found even when nothing in it changes. Of the six for measure numbers only
    // the score's prefix and left bracket character hold Mac letters, so two are converted.
    const Row rows[] = {
        {kSlotStaffStyleNames, 1, 1},
        {kSlotArticulations, 2, 1},  // the main and the flipped symbol
        {kSlotFretInstrumentNames, 1, 1},
        {kSlotFretStyles, 2, 2},  // the name and the fret-number text
        {kSlotSmartLineStyles, 1, 1},
        {kSlotFretGroupNames, 1, 1},
        {kSlotMeasureNumbers, 6, 2},  // prefix, suffix and two characters of each half
        {kSlotKeySymbolLists, 1, 1},
        {kSlotAccidentals, 1, 1},
        {kSlotNoteheads, 1, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(state.found[row.slot], row.found) << row.slot;
        EXPECT_EQ(state.converted[row.slot], row.converted) << row.slot;
        EXPECT_EQ(state.overflows[row.slot], 0) << row.slot;
    }
    char name[64] = {};
    StaffStyleRecord(1).GetStyleName(name, sizeof name);
    EXPECT_STREQ(name, "Cl\xe9" "f");
    const ArticDef articulationAfter(1);
    // Only the low byte is replaced: 0x018e becomes 0x01e9, with the effects in the high byte
    // untouched.
    EXPECT_EQ(articulationAfter.efxSymbolMain, 0x0100 | 0xe9);
    EXPECT_EQ(articulationAfter.efxSymbolFlipped, 'v');
    ASSERT_TRUE(FretInstrument(1).GetName(name, sizeof name));
    EXPECT_STREQ(name, "Guitare \xe0");
    const FretStyle styleAfter(1);
    ASSERT_TRUE(styleAfter.GetName(name, sizeof name));
    EXPECT_STREQ(name, "D\xe9" "cor");
    ASSERT_TRUE(styleAfter.GetFretNumText(name, sizeof name));
    EXPECT_STREQ(name, "\xe9");
    EXPECT_EQ(CustomLine(1).GetCharacter().character, 0xe4);
    FretGroup groupAfter;
    ASSERT_TRUE(groupAfter.Load(7, 0, false));
    ASSERT_TRUE(groupAfter.GetName(name, sizeof name));
    EXPECT_STREQ(name, "Accords ouverts \xe0");
    const MeasNumbRegion regionAfter(0);
    EXPECT_STREQ(regionAfter.prefix, "N\xe9 ");
    EXPECT_EQ(regionAfter.scoreData.leftMmBracketChar, 0xe4);
    char symbolsAfter[kDetailRecordSize] = {};
    ASSERT_TRUE(LoadDetailRecord(kKeySymbolListTag, 3, 1, 0, symbolsAfter, nullptr));
    EXPECT_STREQ(symbolsAfter, "\xe9\xe4");
    ACCIALTER accidentalAfter;
    ASSERT_TRUE(accidentalAfter.LoadIndex(40, 0));
    EXPECT_EQ(accidentalAfter.fontChar, 0xe9);
    NOTEALTER noteheadAfter;
    ASSERT_TRUE(noteheadAfter.LoadIndex(41, 0));
    EXPECT_EQ(noteheadAfter.fontChar, 0xe4);
    // Every stem connection and every clef counts; the stored table holds
    // the converted character, sign-extended as the options keep it.
    EXPECT_EQ(state.found[kSlotMiscellaneous], 128 + 18);
    // Replaces the options in memory with the stored ones, so the next checks cannot pass on
    // values that were never saved.
    LoadDocumentOptions();
    // As a signed byte 0xe9 is negative, so widening it fills the high byte and gives 0xffe9.
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].character, uint16_t(int16_t(int8_t(0xe9))));
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[1].character, 0x8e) << "a music character stays";
}

TEST_F(TextEncodingPasses, AShapeEndingInDrawnCharactersKeepsThemAll)
{
    // Sets the float and the integer member to the same value; the check at the end reads the
    // integer.
    const auto word = [](int32_t value) { return PATHDATA{float(value), value, 0}; };
    // The first three words belong to the font instruction, starting with the font number and the
    // size. After them comes one word for each drawn character.
    const std::vector<PATHDATA> data = {word(kRomanFont), word(12), word(0), word(0x8e), word(0x8a), word('x')};
    // The third and fourth members are the number of data words and the index of the first: three
    // words from 0, then one word each at 3, 4 and 5. The last character is also the last word of
    // the data, so an end reached too early would lose it.
    const std::vector<PATHINST> instructions = {
        {kPathSetFont, kShapeInstructionRevision, 3, 0, 0},
        {kPathDrawChar, kShapeInstructionRevision, 1, 3, 0},
        {kPathDrawChar, kShapeInstructionRevision, 1, 4, 0},
        {kPathDrawChar, kShapeInstructionRevision, 1, 5, 0},
    };
    SHAPEDEF shape;
    ASSERT_TRUE(shape.SetLists(instructions.data(), int32_t(instructions.size()), data.data(), int32_t(data.size())));
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);

    const FileConversionState state = MacRun();
    // The shape counts once, although three characters are drawn in it.
    EXPECT_EQ(state.found[kSlotShapes], 1);
    EXPECT_EQ(state.converted[kSlotShapes], 1);
    SHAPEDEF converted;
    ASSERT_TRUE(converted.Load(number));
    std::string characters;
    // Collects the characters in drawing order by following the instructions, so a lost
    // instruction shows as well as a wrong character. The x is ASCII and stays as it is.
    for (int32_t i = 0; i < converted.CountInstructions(); ++i) {
        const PATHINST* instruction = converted.GetInstruction(i);
        if (instruction->tag == kPathDrawChar)
            characters.push_back(char(converted.GetInstructionData(i)->l & 0xFF));
    }
    EXPECT_EQ(characters, "\xe9\xe4x");
}

TEST_F(TextEncodingPasses, TheScorePartNameIsConvertedOnceAsAFileInformationText)
{
    // The text names no font, so it is converted as Roman text because the run uses mode 1: 0x91
    // becomes 0xeb. The size command in front has to come through unchanged.
    const uint16_t text = CreateText("^size(14)No\x91l", kPartNameTextKind);
    const uint16_t block = TEXTBLOCK(text, kPartNameTextKind).Save(0);
    ASSERT_NE(block, 0);
    // Takes the number after the part name's text, so the two cannot fall on the same record.
    SaveText(2004, uint16_t(text + 1), "^font(Roman,4096)Caf\x8e");
    SCPartDefinition score;
    // Holds the number of the block, not of the text; the name is reached from the part through
    // the block.
    score.nameTextID = block;
    ASSERT_TRUE(score.SaveAs(SCORE_PART_ID));

    const FileConversionState state = MacRun();
    EXPECT_EQ(Text(kPartNameTextKind, text), "^size(14)No\xebl") << "stored with its caret commands";
    // The name is reachable both as a text and as the score's name. One here and one among the
    // text blocks show that it was not counted, or converted, twice.
    EXPECT_EQ(state.found[kSlotFileInfoStrings], 1);
    EXPECT_EQ(state.converted[kSlotFileInfoStrings], 1);
    EXPECT_EQ(state.found[kSlotTextBlocks], 1) << "the other text block alone";
    // Read through the part, the name comes without its size command, unlike the stored text
    // checked above.
    EXPECT_EQ(SCPartDefinition(SCORE_PART_ID).GetPartName(false, false), "No\xebl");
}

}  // namespace text_encoding_passes_test
