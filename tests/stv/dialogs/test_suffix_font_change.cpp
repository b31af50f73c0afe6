// Changing the fonts of every chord suffix element: what matches, what is
// replaced, the following elements closed up, alignment, and the dialog's
// OK and Cancel with the undo history; the chord notice of the upgrade.
#include <gtest/gtest.h>

#include <vector>

#include "chord_dialog_document.h"
#include "stv/dialogs/suffix_font_change.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/graphics/gstate.h"

namespace suffix_font_change_test {

using namespace chord_dialog_document;

// The packed font word keeps the font id in its low byte and the size above it: font 40 at size 24
// is 40 + 24 * 256 = 6184.
constexpr uint16_t kSizeShift = 8;

// The vertical offset comes last here, after the effects, because few cases need it, while the
// record itself holds it right after the horizontal one.
CHSUFFIX FontElement(char c, int16_t x, int16_t font, int16_t size, uint16_t effects = 0, int16_t y = 0)
{
    return CHSUFFIX{uint8_t(c), x, y, uint16_t((font & 0xFF) | (size << kSizeShift)), effects, 0};
}

// Appending keeps the order of the list, so the first element is read back as incidence 0. A
// failed ASSERT leaves only this helper, not the test that called it.
void StoreElements(uint16_t id, std::initializer_list<CHSUFFIX> elements)
{
    for (const CHSUFFIX& element : elements)
        ASSERT_GE(SaveChordSuffixRecord(element, id, kChordSuffixAppend), 0);
}

// Reads the record back from the document, so the checks see what was saved and not the objects a
// test built.
CHSUFFIX Stored(uint16_t id, int16_t incidence)
{
    CHSUFFIX element;
    LoadChordSuffixRecord(&element, id, incidence);
    return element;
}

// Shared with ChooseTestFont below; a test sets it before its dialog step clicks the font button.
FONTSPEC chosenFont{0, 0, 0};
// Takes the place of the font picker: it hands back chosenFont and answers true, as if the user
// had accepted the choice.
bool ChooseTestFont(HWND, int16_t* font, int16_t* size, uint16_t* effects, int32_t)
{
    *font = chosenFont.fontId;
    *size = chosenFont.size;
    *effects = chosenFont.effects;
    return true;
}

class SuffixFontChangeDialog : public ChordDialogDocument {
protected:
    void SetUp() override
    {
        ChordDialogDocument::SetUp();
        SetFontDialogChooser(ChooseTestFont);
    }
    void TearDown() override
    {
        // The chooser is a global hook, so it is taken out before the base fixture closes down.
        SetFontDialogChooser(nullptr);
        ChordDialogDocument::TearDown();
    }
    // The right edge of the element measured at 100 percent on the screen.
    static int32_t RightEdge(const CHSUFFIX& element)
    {
        // Draw is used here for its return value, the right edge. It needs the output state that
        // BeginOutput opens, and EndOutput must follow to close it.
        EXPECT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputScreen, false));
        const int32_t edge = element.Draw(0, 0, false, nullptr, false, false);
        GlobalGState.EndOutput();
        return edge;
    }
};

TEST_F(SuffixFontChangeDialog, AllFontsWithChangeFontGivesEveryElementWithAFontTheNewOne)
{
    StoreElements(1, {FontElement('m', 0, 40, 24), FontElement('7', 30, 0, 24)});
    StoreElements(2, {FontElement('s', 0, 41, 12, kFontEffectBold)});
    chosenFont = {50, 18, kFontEffectItalic};
    // The step is kept under the dialog's template id and runs when ChangeChordSuffixFonts opens
    // that dialog, so it has to be stored before the call.
    ChordDialogSteps()[kSuffixFontChangeTemplate] = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFontAllRadio), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFontChangeFontCheck), UINT(BST_CHECKED));
        // The radios and the match boxes follow each other: ticking a match box moves the choice
        // from all to only, and choosing all again unticks the box.
        PressChordDialogButton(dialog, kSuffixFontMatchSizeCheck);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFontOnlyRadio), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFontAllRadio), UINT(BST_UNCHECKED));
        PressChordDialogButton(dialog, kSuffixFontAllRadio);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFontMatchSizeCheck), UINT(BST_UNCHECKED));
        PressChordDialogButton(dialog, kSuffixFontRespaceCheck);  // off
        ClickChordDialogItem(dialog, kSuffixFontToButton);
        // The chosen size 18 is shown but not applied, since only the font change is ticked; the
        // stored sizes stay 24 and 12.
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixFontToSize), "18");
        ClickChordDialogItem(dialog, IDOK);
    };
    const size_t stepsBefore = UndoSteps().size();
    ASSERT_TRUE(ChangeChordSuffixFonts());
    EXPECT_EQ(Stored(1, 0), FontElement('m', 0, 50, 24)) << "only the font id changes";
    EXPECT_EQ(Stored(1, 1), FontElement('7', 30, 0, 24)) << "font id 0 stays";
    EXPECT_EQ(Stored(2, 0), FontElement('s', 0, 50, 12, kFontEffectBold));
    // Two suffixes were rewritten, yet the history grows by a single step, so one undo takes back
    // the whole dialog.
    EXPECT_EQ(UndoSteps().size(), stepsBefore + 1);
}

TEST_F(SuffixFontChangeDialog, CancelWritesNothingAndOpensNoUndoStep)
{
    StoreElements(1, {FontElement('m', 0, 40, 24)});
    ChordDialogSteps()[kSuffixFontChangeTemplate] = [](HWND dialog) { ClickChordDialogItem(dialog, IDCANCEL); };
    const size_t stepsBefore = UndoSteps().size();
    EXPECT_FALSE(ChangeChordSuffixFonts());
    EXPECT_EQ(Stored(1, 0), FontElement('m', 0, 40, 24));
    EXPECT_EQ(UndoSteps().size(), stepsBefore);
}

TEST_F(SuffixFontChangeDialog, RespacePushesTheLaterElementsByTheGrowthAndTheNextSuffixStartsUnshifted)
{
    const CHSUFFIX first = FontElement('m', 0, 40, 24);
    const int32_t oldEdge = RightEdge(first);
    // The second element starts exactly at the right edge of the first and the third 50 further
    // on, so any growth of the first has to move both.
    StoreElements(1, {first, FontElement('7', int16_t(oldEdge), 40, 12), FontElement('9', int16_t(oldEdge + 50), 40, 12)});
    StoreElements(2, {FontElement('s', 0, 40, 12), FontElement('4', 60, 40, 12)});
    SuffixFontChange change;
    change.fromFont = {40, 24, 0};
    change.toFont = {40, 36, 0};
    // Only the size is matched, so the size 12 elements are not resized; those after the first in
    // its suffix are merely shifted.
    change.matchSize = 1;
    change.changeSize = 1;
    change.respace = 1;
    ASSERT_TRUE(change.Apply());
    // The edge is measured instead of written as a number, because it depends on the font's
    // metrics.
    const int32_t newEdge = RightEdge(FontElement('m', 0, 40, 36));
    ASSERT_GT(newEdge, oldEdge);
    EXPECT_EQ(Stored(1, 0).FontSize(), 36);
    EXPECT_EQ(Stored(1, 1).xdisp, newEdge);
    EXPECT_EQ(Stored(1, 1).FontSize(), 12);
    // Every later element moves by the same growth. If the edge went from 100 to 130, the second
    // would go from 100 to 130 and the third from 150 to 180, still 50 apart.
    EXPECT_EQ(Stored(1, 2).xdisp, oldEdge + 50 + (newEdge - oldEdge));
    EXPECT_EQ(Stored(2, 1).xdisp, 60) << "the next suffix is not shifted";
}

struct SizeMatchCase {
    const char* what;
    uint16_t elementEffects;
    uint16_t fromEffects;
    bool changed;
};

// TEST_P needs both the dialog fixture and the parameter interface, hence the two bases.
class SuffixFontSizeMatch : public SuffixFontChangeDialog, public ::testing::WithParamInterface<SizeMatchCase> {};

TEST_P(SuffixFontSizeMatch, TheAlternateSizeBitIsPartOfTheSize)
{
    const SizeMatchCase& c = GetParam();
    StoreElements(1, {FontElement('m', 0, 40, 12, c.elementEffects)});
    SuffixFontChange change;
    change.fromFont = {40, 12, c.fromEffects};
    change.toFont = {40, 20, 0};
    change.matchSize = 1;
    change.changeSize = 1;
    // Apply answers whether any element changed, so one flag decides both the answer and the
    // stored size, 20 or 12.
    EXPECT_EQ(change.Apply(), c.changed) << c.what;
    EXPECT_EQ(Stored(1, 0).FontSize(), c.changed ? 20 : 12) << c.what;
}

// A size matches only when the number and the alternate-size bit both agree. The two middle cases
// differ in that bit in either direction and are left alone, although both sizes are 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuffixFontSizeMatch,
    ::testing::Values(SizeMatchCase{"both plain", 0, 0, true},
                      SizeMatchCase{"element alternate, from plain", kFontEffectAbsoluteSize, 0, false},
                      SizeMatchCase{"element plain, from alternate", 0, kFontEffectAbsoluteSize, false},
                      SizeMatchCase{"bold does not count as size", kFontEffectBold, 0, true}));

TEST_F(SuffixFontChangeDialog, StyleChangeKeepsTheAlternateSizeBitAndAlignUsesTheStoredFirstOffset)
{
    StoreElements(1, {FontElement('m', 0, 40, 24, kFontEffectAbsoluteSize, 10), FontElement('7', 30, 41, 24, 0, -5),
                      FontElement('9', 60, 40, 24, kFontEffectBold, 0)});
    SuffixFontChange change;
    change.fromFont = {40, 24, 0};
    // The new style carries the alternate-size bit, but a style change must not pass it on. The
    // first element keeps the bit it already had, while the third had none and ends with italic
    // alone, its bold replaced.
    change.toFont = {40, 24, kFontEffectItalic | kFontEffectAbsoluteSize};
    change.matchFont = 1;
    change.changeStyle = 1;
    change.align = 1;
    ASSERT_TRUE(change.Apply());
    EXPECT_EQ(Stored(1, 0), FontElement('m', 0, 40, 24, kFontEffectItalic | kFontEffectAbsoluteSize, 10));
    EXPECT_EQ(Stored(1, 1), FontElement('7', 30, 41, 24, 0, -5)) << "another font does not match";
    // Alignment gives a matching element the vertical offset of the suffix's first element, so 0
    // becomes 10. The second element does not match and keeps -5.
    EXPECT_EQ(Stored(1, 2), FontElement('9', 60, 40, 24, kFontEffectItalic, 10));
}

TEST_F(SuffixFontChangeDialog, NothingToChangeAnswersFalse)
{
    StoreElements(1, {FontElement('m', 0, 40, 24)});
    SuffixFontChange change;
    change.fromFont = {40, 24, 0};
    change.toFont = {40, 24, 0};
    // The change is switched on, but the element already has font 40, so no record would differ
    // and the answer is false.
    change.changeFont = 1;
    EXPECT_FALSE(change.Apply());
}

TEST_F(SuffixFontChangeDialog, TheChordNoticeClosesOnlyWithItsButton)
{
    int commandsSent = 0;
    ChordDialogSteps()[kChordUpgradeNoticeTemplate] = [&commandsSent](HWND dialog) {
        // The cancel command must leave the notice open; the true answer then comes from the OK
        // button that follows.
        ClickChordDialogItem(dialog, IDCANCEL);
        ++commandsSent;
        ClickChordDialogItem(dialog, IDOK);
    };
    EXPECT_TRUE(ShowChordUpgradeNotice());
    EXPECT_EQ(commandsSent, 1);
}

}  // namespace suffix_font_change_test
