// The host's pickers, fonts, caret parsing and lyric syllables as plug-ins
// reach them; the pickers answer from scripted choosers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/records/records_fixture.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/plugins/plugin_pickers.h"
#include "stv/tools/articulation_tool.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/text_block.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/pitch_name.h"
#include "win32/winuser.h"

namespace plugin_pickers_test {
namespace {

constexpr uint32_t kVersion = 0x10000000;

// What the scripted choosers saw. The choosers are plain functions without a context argument, so
// they leave their notes in the global script, which is set back before each test.
struct PickerScript {
    int calls = 0;
    uint16_t shapeType = 0;
    bool expressionWasText = false;
};
PickerScript script;

// Answers id 9 and reports a change; both values differ from what the tests put in beforehand.
bool PickArticulation(HWND, int16_t, int16_t* chosen, bool* changed)
{
    ++script.calls;
    *chosen = 9;
    *changed = true;
    return true;
}

// The pair works both ways: pair[1] arrives with the shape type asked for, and pair[0] takes the
// chosen id.
bool PickShape(HWND, int32_t, int32_t, uint16_t pair[2])
{
    ++script.calls;
    script.shapeType = pair[1];
    pair[0] = 4;
    return true;
}

bool PickExpression(ExpressionChoice* choice)
{
    ++script.calls;
    // Read before isText is overwritten below, so the script holds what the caller passed in and
    // not the answer.
    script.expressionWasText = choice->isText;
    choice->expressionId = 12;
    choice->isText = true;
    return true;
}

// Installs the scripted choosers over an open document. They are global, so TearDown takes them
// out again; the raw text cache is dropped before the base class takes down the document.
class PlugInPickers : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        script = PickerScript();
        SetArticSelectChooser(&PickArticulation);
        SetShapeSelectChooser(&PickShape);
        SetExpressionSelectionDialog(&PickExpression);
    }
    void TearDown() override
    {
        SetArticSelectChooser(nullptr);
        SetShapeSelectChooser(nullptr);
        SetExpressionSelectionDialog(nullptr);
        ResetRawTextCache();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(PlugInPickers, EachDefinitionKindOpensItsPickerOrNone)
{
    // Each row gives a kind and what must come back when the id starts at 33. Kinds 3 and 6 share
    // the shape picker and differ in the type they ask for, 214 or 136; kinds 4 and 5 share the
    // expression picker. Kinds 2 and 42 open nothing and clear the id to 0, while kind 7 opens
    // nothing and leaves 33.
    struct Case {
        int16_t kind;
        bool answer;
        int16_t id;
        uint16_t shapeType;
    } cases[] = {
        {1, true, 9, 0},    {2, false, 0, 0},   {3, true, 4, 214},  {4, true, 12, 0},
        {5, true, 12, 0},   {6, true, 4, 136},  {7, false, 33, 0},  {42, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts the count again, so calls is that of this row alone and shapeType stays 0 unless
        // the shape picker runs.
        script = PickerScript();
        int16_t id = 33;
        int16_t changed = -1;
        EXPECT_EQ(SX_SelectionDialog(nullptr, c.kind, &id, &changed, kVersion), c.answer ? 1 : 0) << c.kind;
        EXPECT_EQ(id, c.id) << c.kind;
        EXPECT_EQ(script.calls, c.answer ? 1 : 0) << c.kind;
        EXPECT_EQ(script.shapeType, c.shapeType) << c.kind;
        // The word starts at -1, so a 0 shows that it was written, which happens for the refused
        // kinds too.
        EXPECT_EQ(changed, c.kind == 1 ? 1 : 0) << c.kind;
    }
}

TEST_F(PlugInPickers, TheExpressionPickerReportsTheKindOnlyWhenAsked)
{
    int16_t id = 3;
    // Without a place for the kind, the picker opens on text expressions.
    ASSERT_EQ(SX_SelectExpressionDialog(nullptr, &id, nullptr, nullptr, kVersion), 1);
    EXPECT_TRUE(script.expressionWasText);
    EXPECT_EQ(id, 12);
    int16_t isText = 0;
    // With a place for the kind, its value chooses how the picker opens: 0 goes in as not text,
    // and the picker's own answer comes back as 1.
    ASSERT_EQ(SX_SelectExpressionDialog(nullptr, &id, nullptr, &isText, kVersion), 1);
    EXPECT_FALSE(script.expressionWasText);
    EXPECT_EQ(isText, 1);
}

TEST_F(PlugInPickers, TwoCaretsAreALiteralCaretAndOtherCommandsChangeTheStyle)
{
    uint8_t style[kPlugInTextStyleBytes] = {};
    const int16_t size = 10;
    // The size is a 16-bit word at byte 2 of the style. It is copied with memcpy because a byte
    // array need not be aligned for an int16_t.
    std::memcpy(style + 2, &size, 2);
    uint8_t before[kPlugInTextStyleBytes];
    std::memcpy(before, style, sizeof style);
    const char* text = "^^x";
    int16_t literal = -1;
    // The answer points behind both carets, at the "x", and the style must stay the same byte for
    // byte.
    EXPECT_EQ(SX_ParseCaretCommand(text, &literal, 2001, style, kVersion), text + 2);
    EXPECT_EQ(literal, 1);
    EXPECT_EQ(std::memcmp(style, before, sizeof style), 0);

    // "^size(14)" is nine characters long, so parsing goes on at "ab". The command sets literal to
    // 0 and changes the size word from 10 to 14.
    const char* sized = "^size(14)ab";
    EXPECT_EQ(SX_ParseCaretCommand(sized, &literal, 2001, style, kVersion), sized + 9);
    EXPECT_EQ(literal, 0);
    int16_t now;
    std::memcpy(&now, style + 2, 2);
    EXPECT_EQ(now, 14);
}

TEST_F(PlugInPickers, SyllablesAreSteppedToTheRestOfTheText)
{
    const char* text = "one two-three";
    // The number is how many syllables to step over: 0 gives back the text pointer itself, 2
    // passes "one " and "two-" and leaves "three", and 5 runs off the end and gives null. Empty
    // text gives null even for 0.
    EXPECT_EQ(SX_GetSyllable(text, 0, 2001, nullptr, kVersion), text);
    EXPECT_EQ(SX_GetSyllable("", 0, 2001, nullptr, kVersion), nullptr);
    const char* rest = SX_GetSyllable(text, 2, 2001, nullptr, kVersion);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "three");
    EXPECT_EQ(SX_GetSyllable(text, 5, 2001, nullptr, kVersion), nullptr);
}

TEST_F(PlugInPickers, ALyricTagIsReadAsTheCallersVersionKnowsIt)
{
    ASSERT_TRUE(SaveText(2002, 1, "la^^ la-lo"));
    // Two tags for the same chorus lyrics: the caller with version 0x0F000000 knows them by the
    // older tag, the caller with kVersion by the newer one. Each is refused the other's tag.
    const uint16_t chorusTag = uint16_t(NewDetailTagToOld(1106));
    const uint16_t olderChorusTag = uint16_t(NewDetailTagToOld(1048));
    char text[16] = {};
    int16_t length = 0;
    int16_t hyphen = -1;
    EXPECT_EQ(SX_SyllableInfo(chorusTag, 1, 1, text, 16, &length, nullptr, &hyphen, nullptr, 0x0F000000), 0);
    // The refused call must leave the length at its starting 0.
    EXPECT_EQ(length, 0);
    ASSERT_EQ(SX_SyllableInfo(olderChorusTag, 1, 1, text, 16, &length, nullptr, &hyphen, nullptr, 0x0F000000), 1);
    // The doubled caret in "la^^" is read as one, so the syllable is "la^" and its length 3. It
    // ends with a space, not a hyphen.
    EXPECT_STREQ(text, "la^");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(hyphen, 0);
    EXPECT_EQ(SX_SyllableInfo(olderChorusTag, 1, 1, text, 16, &length, nullptr, &hyphen, nullptr, kVersion), 0);
    int32_t width = -1;
    // Syllables are counted from 1 here, so 2 is the "la" before the hyphen. The capacity of 2
    // includes the terminator: "l" is what fits, while length still tells the full 2.
    ASSERT_EQ(SX_SyllableInfo(chorusTag, 1, 2, text, 2, &length, nullptr, &hyphen, &width, kVersion), 1);
    EXPECT_GE(width, 0);
    EXPECT_STREQ(text, "l");
    EXPECT_EQ(length, 2);
    EXPECT_EQ(hyphen, 1);
    EXPECT_EQ(SX_SyllableInfo(chorusTag, 1, 9, text, 16, &length, nullptr, &hyphen, nullptr, kVersion), 0);
}

namespace {

// Draws on an offscreen device with the lyrics' default font set up.
class PlugInPickersDrawing : public records_fixture::DrawingTest<PlugInPickers> {
protected:
    PlugInPickersDrawing() : DrawingTest(400, 200, LyricFont()) {}
    // Static because it is called for the base class's constructor argument, before the fixture
    // object is complete.
    static int16_t LyricFont()
    {
        TEXTSTYLE style;
        GetDefaultTextStyle(2002, &style);
        return style.font;
    }
};

}  // namespace

TEST_F(PlugInPickersDrawing, ASyllableIsMeasuredAtActualSizeWhateverTheZoom)
{
    ASSERT_TRUE(SaveText(2002, 1, "^size(12)Wonderful wide"));
    const uint16_t chorusTag = uint16_t(NewDetailTagToOld(1106));
    // The width at the scale the drawing fixture starts with is the measure for all the zooms
    // below. Text, length and hyphen may be null when just the width is wanted.
    int32_t actual = -1;
    ASSERT_EQ(SX_SyllableInfo(chorusTag, 1, 1, nullptr, 0, nullptr, nullptr, nullptr, &actual, kVersion), 1);
    ASSERT_GT(actual, 0);
    for (const float zoom : {7.0f, 33.0f, 50.0f, 61.0f, 200.0f, 333.0f}) {
        // Scale and font scaling are separate settings; both are set here and both must be as they
        // were after the call.
        GlobalGState.SetScale(zoom, true, false);
        GlobalGState.SetFontScaling(zoom, true);
        int32_t width = -1;
        ASSERT_EQ(SX_SyllableInfo(chorusTag, 1, 1, nullptr, 0, nullptr, nullptr, nullptr, &width, kVersion), 1);
        EXPECT_EQ(width, actual) << "at " << zoom << " percent";
        // An exact comparison of floats holds because the earlier value must be put back, not
        // worked out anew.
        EXPECT_EQ(GlobalGState.GetScale(), zoom) << "the zoom is back";
        EXPECT_EQ(GlobalGState.GetFontScaling(), zoom);
    }
}

TEST_F(PlugInPickers, FontsAreNamedAndNumberedThroughTheDocumentsTable)
{
    // The name is given a number in the document's font table; asking again must give that same
    // number, and number 250 has no font behind it.
    const int16_t number = SX_FontNameToNum("Cambrel", kVersion);
    ASSERT_GE(number, 0);
    EXPECT_EQ(SX_FontNameToNum("Cambrel", kVersion), number);
    char name[256] = {};
    ASSERT_EQ(SX_FontNumToName(number, name, kVersion), 1);
    EXPECT_STREQ(name, "Cambrel");
    EXPECT_EQ(SX_FontNumToName(250, name, kVersion), 0);
}

TEST_F(PlugInPickers, NoteNamesAndTheUnrecordedEncoding)
{
    char name[8] = {};
    SX_MidiNoteToString(61, name, 0, 0, kVersion);
    EXPECT_EQ(SX_StringToMidiNote(name, kVersion), 61);
    EXPECT_EQ(SX_GetTextEncoding(kVersion), -1);
}

TEST_F(PlugInPickers, NoteNamesFollowTheCallersOctaveNumberingAndSpelling)
{
    // Octave options 0, 12 and -12 are the caller's own numbering and override the program's: key
    // 60 with 12 is "C5". The values 7 and 99 fall back to the program's: 7 with offset 12 gives
    // "C5", and 99 with -12 makes 61 "C#3". Spelling 1 asks for flats, so 61 turns from "C#4" into
    // "Db4", while 70 is "Bb4" either way.
    struct Case {
        int16_t programOffset;
        int16_t key;
        int16_t octaveOption;
        uint16_t spelling;
        const char* name;
    };
    const Case cases[] = {
        {0, 60, 0, 0, "C4"},       {0, 60, 12, 0, "C5"},       {0, 60, -12, 0, "C3"},
        {12, 60, 0, 0, "C4"},      {12, 60, 7, 0, "C5"},       {-12, 61, 99, 0, "C#3"},
        {0, 61, 0, 0, "C#4"},      {0, 61, 0, 1, "Db4"},       {0, 63, 0, 1, "Eb4"},
        {0, 66, 0, 1, "Gb4"},      {0, 68, 12, 1, "Ab5"},      {0, 70, 0, 1, "Bb4"},
        {0, 70, 0, 0, "Bb4"},      {0, 64, 0, 1, "E4"},        {0, 0, 0, 0, "C-1"},
        {0, 1, 0, 1, "Db-1"},      {0, 127, 0, 1, "G9"},       {0, -32764, -12, 1, "Ab-2732"},
    };
    for (const Case& c : cases) {
        SetMiddleCOctaveOffset(c.programOffset);
        // Eight bytes hold the longest name of the table exactly: "Ab-2732" and its terminator.
        char name[8];
        // Filled with letters, so that a missing terminator shows in the comparison.
        std::memset(name, 'x', sizeof name);
        SX_MidiNoteToString(c.key, name, c.octaveOption, c.spelling, kVersion);
        EXPECT_STREQ(name, c.name) << c.key << " octave " << c.octaveOption << " spelling " << c.spelling;
        // The program's own numbering reads the text back when the call used it.
        if (c.octaveOption == c.programOffset) {
            EXPECT_EQ(SX_StringToMidiNote(name, kVersion), c.key) << c.name;
        }
        // The caller's numbering applies to its own call; the program's setting must not move with
        // it.
        EXPECT_EQ(GetMiddleCOctaveOffset(), c.programOffset);
    }
    SetMiddleCOctaveOffset(0);
}

namespace {

// All three values differ from the 1, 12 and 0 the test starts with, so a word that was kept can
// be told from one that was taken.
bool PickFont(HWND, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t)
{
    *fontId = 3;
    *size = 18;
    *effects = 1;
    return true;
}

// Answers 'q' for font 2 alone, which shows that the font words of the caller reached the picker.
bool PickSymbol(HWND, uint32_t* character, int16_t fontId, int16_t, uint16_t)
{
    *character = fontId == 2 ? 'q' : 'z';
    return true;
}

}  // namespace

TEST_F(PlugInPickers, TheSymbolPickerChangesTheCharacterOnlyWhenOneIsChosen)
{
    const int16_t font[3] = {2, 24, 0};
    uint8_t character = 'a';
    // The program's own picker, closed with Cancel: nothing is chosen. The
    // picker's dialog comes from the resource library, loaded here as the
    // program has it (and let go again when this test loaded it).
    const HMODULE keptResources = ResourceLibraryHandle;
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    StvClearModalDialogLog();
    StvSetModalDialogDriver([](HWND dialog, int, void*) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); },
                            nullptr);
    // No chooser is installed yet, so this call runs the program's dialog, and the driver above
    // closes it.
    EXPECT_EQ(SX_SymbolDialog(nullptr, &character, font, kVersion), 0);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(StvModalDialogLogCount(), 1) << "the picker was shown";
    if (!keptResources)
        FreeResourceLibrary();
    EXPECT_EQ(character, 'a');
    SetSymbolSelectChooser(&PickSymbol);
    ASSERT_EQ(SX_SymbolDialog(nullptr, &character, font, kVersion), 1);
    EXPECT_EQ(character, 'q');
    SetSymbolSelectChooser(nullptr);
}

TEST_F(PlugInPickers, TheFontPickerKeepsWhatThePlugInLeavesOut)
{
    SetFontDialogChooser(&PickFont);
    int16_t font[3] = {1, 12, 0};
    // The fourth argument leaves out the size: the picker's 18 is dropped and 12 stays, while font
    // and effects are taken.
    ASSERT_EQ(SX_FontDialog(nullptr, font, nullptr, 1, 0, kVersion), 1);
    EXPECT_EQ(font[0], 3);
    EXPECT_EQ(font[1], 12);
    EXPECT_EQ(font[2], 1);
    int16_t all[3] = {1, 12, 0};
    // The fifth argument leaves out the effects: now 18 is taken and the effects stay 0.
    ASSERT_EQ(SX_FontDialog(nullptr, all, "Title", 0, 1, kVersion), 1);
    EXPECT_EQ(all[1], 18);
    EXPECT_EQ(all[2], 0);
    SetFontDialogChooser(nullptr);
}

TEST_F(PlugInPickers, ARehearsalMarkTextIsMadeForTheNumberAndNothingIsPlaced)
{
    TEXTBLOCK block;
    // The block is saved first because the mark refers to it by its id.
    const uint16_t blockId = block.Save(0);
    ASSERT_NE(blockId, 0);
    TextExprDef mark;
    mark.textOrShapeId = blockId;
    mark.categorySpecific = 1;
    ASSERT_TRUE(mark.Save(4));
    char text[16] = "unchanged";
    ASSERT_EQ(SX_AutoRehearsalInsert(4, 2, 3, text, 16, kVersion), 1);
    EXPECT_STREQ(text, "C");
    std::strcpy(text, "unchanged");
    // No expression 5 was saved, so the call answers 0 and must leave the caller's text as it is.
    EXPECT_EQ(SX_AutoRehearsalInsert(5, 2, 3, text, 16, kVersion), 0);
    EXPECT_STREQ(text, "unchanged");
}

}  // namespace plugin_pickers_test
