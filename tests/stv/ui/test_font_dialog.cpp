// The program's font dialog over the common font dialog: the template and
// flags of each form, the effect boxes, a reopen with the other font list,
// and whether a face exists for a character set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/ui/font_dialog_fields.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/document_switching.h"
#include "velmar/text/text_style.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/font_helpers.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "win32/choosefont.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace font_dialog_test {
namespace {

// Only a request for the ANSI set gets a second try with the symbol set. Greek and East European
// requests fail although the face is installed. The letter case of the face is ignored, and an
// empty name is never found.
TEST(FontExistence, ASymbolFaceAskedAsAnsiIsFoundOnTheSecondTryAndAThirdSetHasNone)
{
    // The table below means nothing without this face, so the test stops here if it is not
    // installed.
    ASSERT_TRUE(StvIsFontFamilyInstalled("Cambrel"));
    struct Case {
        const char* face;
        uint16_t charSet;
        bool found;
    } cases[] = {
        {"Cambrel", ANSI_CHARSET, true},
        {"Cambrel", SYMBOL_CHARSET, true},
        {"cambrel", ANSI_CHARSET, true},
        {"Cambrel", GREEK_CHARSET, false},
        {"Cambrel", EASTEUROPE_CHARSET, false},
        {"", ANSI_CHARSET, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoesFontExist(c.face, MakeEncoding(c.charSet)), c.found) << c.face << " / " << c.charSet;
}

// The dialog's font is given an unusual height, weight, character set and face. Height -19 and
// bold must come through unchanged, while the symbol set becomes ANSI and the face name becomes
// empty.
TEST(DialogItemFontRecord, TheItemGetsTheDialogsFontWithTheAnsiSetNoFaceAndTheSwissFamily)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // For a child window the menu argument carries the control id, here 5, by which the record
    // finds the item.
    HWND item = CreateWindowExA(0, "STATIC", "text", WS_CHILD, 0, 0, 100, 20, dialog,
                                reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    HFONT dialogFont = CreateFontA(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Cambrel");
    // Create takes its measurements from the dialog's current font, so the font has to be set
    // before the record is made.
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
    {
        // The inner block ends the record's life before the dialog and its font are destroyed.
        DialogItemFont record;
        EXPECT_FALSE(record.Create(dialog, 6)) << "no such item";
        EXPECT_EQ(record.GetFont(), nullptr);
        ASSERT_TRUE(record.Create(dialog, 5));
        EXPECT_EQ(record.GetItem(), item);
        // The item must really be using the new font, not just have one stored for it in the
        // record.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)), record.GetFont());
        LOGFONTA made{};
        ASSERT_GT(GetObjectA(record.GetFont(), int(sizeof made), &made), 0);
        EXPECT_EQ(made.lfHeight, -19);
        EXPECT_EQ(made.lfWeight, FW_BOLD);
        EXPECT_EQ(made.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(made.lfPitchAndFamily, FF_SWISS);
        EXPECT_STREQ(made.lfFaceName, "");
        record.Release();
        EXPECT_EQ(record.GetFont(), nullptr);
        EXPECT_EQ(record.GetItem(), nullptr);
    }
    DestroyWindow(dialog);
    DeleteObject(dialogFont);
}

// Gives every test its own document and the number of the installed face "Cambrel" in it. The
// common dialog is driven by a queue of clicks, typed texts and final answers, and each showing
// leaves a record to inspect.
class FontDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        document = NewDocument();
        ASSERT_GT(document, 0);
        // The number depends on the font table, so the tests use this member and never a fixed
        // value.
        cambrel = FindOrAddFontName("Cambrel", 0);
        ASSERT_GE(cambrel, 0);
        StvClearChooseFontScript();
        // The printer font choice and the dialog's place outlive a dialog. Without this reset a
        // test that ticks the box would change the list flags of the next one.
        SetShowPrinterFonts(0);
        ForgetFontDialogPlace();
    }
    void TearDown() override
    {
        StvClearChooseFontScript();
        SetShowPrinterFonts(0);
        CloseDocument(int16_t(document));
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    static StvChooseFontRecord Record(int index)
    {
        StvChooseFontRecord record{};
        EXPECT_TRUE(StvGetChooseFontRecord(index, &record));
        return record;
    }
    // Dialog results carry a font number, and turning it back into a name makes the check
    // independent of how the table is numbered.
    static std::string NameOf(int16_t font)
    {
        char name[kFontNameBufferSize] = {};
        FontNumToName(font, name, sizeof name, nullptr);
        return name;
    }

    HMODULE keptLibrary = nullptr;
    int32_t document = 0;
    int16_t cambrel = -1;
};

// The same font number is defined three times with different character sets, each definition
// taking the place of the one before. Only the set changes between the symbol, ANSI and Greek
// checks, so the face is not what decides them.
TEST_F(FontDialog, AFontRealizesAsDefinedOnlyWithAnInstalledFaceForItsSet)
{
    // The music font is a symbol font: defined so it realises as defined;
    // defined with the ANSI set it does not (no second try here).
    FONTINFO symbol;
    // The encoding is part of what Define stores, so it must be set first.
    symbol.SetEncoding(MakeEncoding(SYMBOL_CHARSET), false);
    symbol.Define(cambrel, "Cambrel");
    EXPECT_TRUE(FontRealizesAsDefined(cambrel));
    FONTINFO ansi;
    ansi.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
    ansi.Define(cambrel, "Cambrel");
    EXPECT_FALSE(FontRealizesAsDefined(cambrel));
    const int16_t missingFace = FindOrAddFontName("Nowhere Sans Imaginary", 0);
    ASSERT_GE(missingFace, 0);
    EXPECT_FALSE(FontRealizesAsDefined(missingFace)) << "the face is not installed";
    FONTINFO greek;
    greek.SetEncoding(MakeEncoding(GREEK_CHARSET), false);
    greek.Define(cambrel, "Cambrel");
    EXPECT_FALSE(FontRealizesAsDefined(cambrel)) << "no Greek set of the face";
    // One past the highest number has no entry, and the answer must still be a plain false.
    EXPECT_FALSE(FontRealizesAsDefined(int16_t(GetHighestFontNum() + 1))) << "no definition";
}

TEST_F(FontDialog, AFontSpecsHeightIsInTheDotsOfTheOutputDrawnTo)
{
    // The test overwrites the shared screen context, and the guard puts it back on leaving, even
    // after a failed assertion.
    GraphicsStateGuard guard;
    // Bold, underlined, 12 points on a 300 dpi output: 12 x 300 / 72 = 50.
    ScreenGraphicsContext.deviceResolutionY = 300;
    LOGFONTA made{};
    // The effects value 0x05 has the bold and underline bits set and the italic bit clear. The
    // height is negative because Windows reads a negative value as character height and not as
    // cell height.
    MakeFontSpecLogFont(0, 12, 0x05, &made);
    EXPECT_EQ(made.lfHeight, -50);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_EQ(made.lfItalic, 0);
    EXPECT_EQ(made.lfUnderline, 1);
    ScreenGraphicsContext.deviceResolutionY = 96;
    // The same font at 96 dpi: 12 x 96 / 72 = 16.
    MakeFontSpecLogFont(0, 12, 0x05, &made);
    EXPECT_EQ(made.lfHeight, -16);
}

TEST_F(FontDialog, EachFormUsesItsTemplateAndDropsTheEffectsFlagWithoutEffects)
{
    // All four combinations of the two switches, each with the template it must select.
    struct Case {
        bool size;
        bool effects;
        int templateId;
    } cases[] = {
        {true, true, kFontDialogTemplateSizeEffects},
        {true, false, kFontDialogTemplateSize},
        {false, true, kFontDialogTemplateEffects},
        {false, false, kFontDialogTemplatePlain},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The start size 14 differs from the scripted 20, so the result shows whether the form
        // took the size: 20 with a size field, 14 without.
        FONTSPEC font{cambrel, 14, uint16_t(kFontEffectUnderline | kFontEffectHidden)};
        StvPushChooseFontAnswer("Cambrel", 20);
        ASSERT_TRUE(RunFontDialogFontSpec(nullptr, &font, "Sample", c.size, c.effects)) << c.templateId;
        // The log is not cleared between the rounds, so the index moves along with them.
        const StvChooseFontRecord record = Record(index++);
        EXPECT_TRUE(record.hooked);
        EXPECT_EQ(record.templateId, c.templateId);
        EXPECT_EQ((record.flags & CF_EFFECTS) != 0, c.effects);
        // SetUp switched printer fonts off, so of the two list flags only the screen one may be
        // set.
        EXPECT_EQ(record.flags & (CF_SCREENFONTS | CF_PRINTERFONTS), DWORD(CF_SCREENFONTS));
        EXPECT_STREQ(record.startFace, "Cambrel");
        EXPECT_EQ(NameOf(font.fontId), "Cambrel");
        EXPECT_EQ(font.size, c.size ? 20 : 14);
        EXPECT_EQ(font.effects, uint16_t(kFontEffectUnderline | kFontEffectHidden))
            << "the boxes start from the effects, and without them the effects stay";
    }
}

TEST_F(FontDialog, TheEffectBoxesGiveTheEffectsBack)
{
    // Starts with underline alone. One click removes it and two others add strikeout and hidden,
    // so the result shares no bit with the start.
    FONTSPEC font{cambrel, 12, uint16_t(kFontEffectUnderline)};
    StvPushChooseFontClick(1041);                   // underline off
    StvPushChooseFontClick(1040);                   // strikeout on
    StvPushChooseFontClick(kFontDialogHiddenBox);   // hidden on
    // Accepts the dialog as the clicks left it. Face and size are not touched, hence the unchanged
    // 12 below.
    StvPushChooseFontKeep();
    ASSERT_TRUE(RunFontDialogFontSpec(nullptr, &font, nullptr, true, true));
    EXPECT_EQ(font.effects, uint16_t(kFontEffectStrikeout | kFontEffectHidden));
    EXPECT_EQ(font.size, 12);
}

TEST_F(FontDialog, ACancelChangesNothing)
{
    FONTSPEC font{cambrel, 12, uint16_t(kFontEffectBold)};
    // The click gives the cancel something to discard: without it the test would pass even if the
    // boxes were written back.
    StvPushChooseFontClick(1041);
    StvPushChooseFontAnswer(nullptr, 0);
    EXPECT_FALSE(RunFontDialogFontSpec(nullptr, &font, nullptr, true, true));
    EXPECT_EQ(font.fontId, cambrel);
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.effects, uint16_t(kFontEffectBold));
}

TEST_F(FontDialog, ThePrinterFontsBoxReopensTheDialogInPlaceWithTheOtherListAndTheTypedFace)
{
    FONTSPEC font{cambrel, 12, 0};
    // The face is typed in capitals so that the second showing can be seen to start from the
    // field's text. The comparison below ignores case, and the resulting font still has the name
    // "Cambrel".
    StvPushChooseFontTyping(1136, "CAMBREL");
    StvPushChooseFontClick(kFontDialogPrinterFontsBox);
    StvPushChooseFontKeep();  // the first pass ends before it
    StvPushChooseFontKeep();  // the second pass
    ASSERT_TRUE(RunFontDialogFontSpec(nullptr, &font, nullptr, true, true));
    // A single call shows the dialog twice, since the list flags are fixed when it opens and
    // ticking the box needs another showing.
    ASSERT_EQ(StvChooseFontRequestCount(), 2);
    const StvChooseFontRecord first = Record(0);
    const StvChooseFontRecord second = Record(1);
    EXPECT_FALSE(first.chosen) << "the first pass ends without accepting";
    EXPECT_FALSE(first.flags & CF_PRINTERFONTS);
    EXPECT_TRUE(second.flags & CF_PRINTERFONTS);
    EXPECT_EQ(GetShowPrinterFonts(), 1);
    EXPECT_STRCASEEQ(second.startFace, "Cambrel");
    // The second showing must open where the first one stood, so the change looks like an update
    // in place.
    EXPECT_EQ(second.rect.left, first.rect.left);
    EXPECT_EQ(second.rect.top, first.rect.top);
    EXPECT_EQ(NameOf(font.fontId), "Cambrel");
}

TEST_F(FontDialog, TheTextStyleFormLeavesUnknownAttributesOpenAndFixesWhatTheUserSet)
{
    TEXTSTYLE style;
    style.font = cambrel;
    style.size = 12;
    style.efx = kFontEffectStrikeout;
    style.tracking = 40;
    style.baselineShiftVVPU = 288;
    // The attributes that are the same throughout the selection. Tracking, bold, italic and
    // underline are left out and must start undetermined.
    TEXT_STYLE_MASK known;
    known.Set(TEXT_STYLE_MASK::kFont);
    known.Set(TEXT_STYLE_MASK::kSize);
    known.Set(TEXT_STYLE_MASK::kFirstEffect + 5);  // strikeout
    known.Set(TEXT_STYLE_MASK::kBaseline);
    // Tracking is set on entry to prove that the call clears it. With an empty mask the check
    // below would hold even if the call never touched that bit.
    TEXT_STYLE_MASK set;
    set.Set(TEXT_STYLE_MASK::kTracking);
    // The strikeout box is known and checked: a click would make it
    // indeterminate, which a known attribute never stays.
    StvPushChooseFontClick(1040);
    StvPushChooseFontKeep();
    ASSERT_TRUE(RunTextStyleFontDialog(nullptr, &style, "Sample", known, &set));
    EXPECT_EQ(Record(0).templateId, kTextStyleTemplateExtra);
    EXPECT_TRUE(Record(0).flags & CF_NOSTYLESEL) << "bold and italic differ across the selection";
    EXPECT_FALSE(set.Test(TEXT_STYLE_MASK::kTracking)) << "an empty tracking field leaves the tracking open";
    EXPECT_EQ(style.tracking, 40);
    // The baseline was known and nobody changed it, so it comes back as fixed with its old value
    // of 288.
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kBaseline));
    EXPECT_EQ(style.baselineShiftVVPU, 288);
    // Fixed and switched off are two separate facts: the mask says the strikeout was decided, the
    // cleared effect bit says what was decided.
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kFirstEffect + 5));
    EXPECT_EQ(style.efx & kFontEffectStrikeout, 0);
    EXPECT_FALSE(set.Test(TEXT_STYLE_MASK::kFirstEffect + 2)) << "the underline box stayed indeterminate";
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kSize));
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kFont));
}

TEST_F(FontDialog, ATypedTrackingIsFixedAndTheMaskFormWritesOnlyTheFontSpec)
{
    TEXTSTYLE style;
    style.font = cambrel;
    style.size = 12;
    // Starts with every attribute known, as for a selection in a single style, unlike the mixed
    // one in the test before.
    TEXT_STYLE_MASK known(true);
    TEXT_STYLE_MASK set;
    // The typed text is read as a number, so "25" both fixes the tracking and becomes its value.
    StvPushChooseFontTyping(kTextStyleTrackingField, "25");
    StvPushChooseFontKeep();
    ASSERT_TRUE(RunTextStyleFontDialog(nullptr, &style, nullptr, known, &set));
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kTracking));
    EXPECT_EQ(style.tracking, 25);

    FONTSPEC font{cambrel, 10, uint16_t(kFontEffectHidden)};
    TEXT_STYLE_MASK fontSet;
    // A size of 16 in place of 10 is the only change. The hidden effect passed in has to survive
    // the form.
    StvPushChooseFontAnswer("Cambrel", 16);
    ASSERT_TRUE(RunFontSpecMaskDialog(nullptr, &font, nullptr, known, &fontSet, false, true, true));
    // Index 1, because the text style dialog above already took entry 0 of the log.
    EXPECT_EQ(Record(1).templateId, kTextStyleTemplatePlain);
    EXPECT_EQ(font.size, 16);
    EXPECT_EQ(font.effects, uint16_t(kFontEffectHidden));
    EXPECT_TRUE(fontSet.Test(TEXT_STYLE_MASK::kSize));
    // The second call starts from the accepted result, so the size must stay 16 and not fall back
    // to the first 10.
    StvPushChooseFontAnswer(nullptr, 0);
    EXPECT_FALSE(RunFontSpecMaskDialog(nullptr, &font, nullptr, known, &fontSet, false, true, true));
    EXPECT_EQ(font.size, 16) << "a cancel changes nothing";
}

}  // namespace
}  // namespace font_dialog_test
