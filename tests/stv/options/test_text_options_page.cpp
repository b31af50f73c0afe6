// The text page driven by messages in its sheet: the accidental signs one at
// a time (what was typed stays with its sign), apply-to-all keeping each
// sign's character, a reset that marks nothing on a default table, the date
// formats offered as today's date, and one undo step per apply.
#include <gtest/gtest.h>

#include <string>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/option_record_words.h"
#include "stv/options/text_options_page.h"
#include "velmar/util/current_date_time.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/text_options.h"
#include "velmar/dialogs/dialog_items.h"

namespace text_options_page_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

// The character the scripted chooser hands back. It is a global because the chooser's parameters
// leave no room for a test's own data; set it before clicking the button.
uint32_t g_chosen = 0;
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    *character = g_chosen;
    // Reports a choice even when the character is the one already in place, so it is left to the
    // page to notice that nothing is new.
    return true;
}

void ChooseComboItem(HWND window, int combo, int oneBased)
{
    // The position counts from one here, so 2 picks the second sign.
    SetComboSel(window, combo, oneBased);
    // Selecting from code raises no CBN_SELCHANGE, so it is sent by hand; without it the page
    // would not learn that another sign is wanted.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, combo)));
}

class TextOptionsPage : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        SetSymbolSelectChooser(ChooseScripted);
        // The selection is static and outlives a page, so it is set here to make the tests open on
        // the first sign, the sharp.
        SCTextOptionsPage::SetAccidentalSelection(1);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so neither the scripted chooser nor a selection such as
        // the 2 left by the first test reaches later tests.
        SetSymbolSelectChooser(nullptr);
        SCTextOptionsPage::SetAccidentalSelection(1);
        OptionPageSheet::TearDown();
    }
};

TEST_F(TextOptionsPage, EditsOfOneSignStayWithItAcrossSwitchesAndApplyAsOneStep)
{
    SCTextOptionsPage page;
    const size_t before = History().size();
    std::string sharpBefore;
    std::string flatShown;
    RunPage(page, [&](HWND sheet, HWND window) {
        sharpBefore = Text(window, kTextAccidentalBeforeField);
        // 70000 does not fit in 16 bits, so the check after the reload also shows that the space
        // keeps its full width in the document.
        Type(window, kTextAccidentalBeforeField, "70000");
        Type(window, kTextAccidentalSizeField, "120");
        // The switch reuses the same fields for the flat, so the page must take over the sharp's
        // typed values before it fills them again.
        ChooseComboItem(window, kTextAccidentalCombo, 2);
        // The flat's own 50 must appear here, not the 70000 just typed for the sharp.
        flatShown = Text(window, kTextAccidentalBeforeField);
        Type(window, kTextAccidentalRaiseField, "-5");
        PressOk(sheet);
    });
    EXPECT_EQ(sharpBefore, "35");
    EXPECT_EQ(flatShown, "50");
    ASSERT_EQ(History().size(), before + 1);
    // Applying clears the page's change mark.
    EXPECT_FALSE(page.IsChanged());
    EXPECT_EQ(SCTextOptionsPage::GetAccidentalSelection(), 2) << "kept while the program runs";

    // Puts the defaults into memory first, so the edited values checked below can have come from
    // nowhere but the document.
    SetDefaultAccidentalInsertSettings();
    LoadDocumentOptions();
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].spaceBefore, 70000);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].sizePercent, 120);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertFlat].raise, -5);
    // One undo takes back the edits of both signs, though they were made on either side of a
    // switch.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].spaceBefore, 35);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertFlat].raise, 19);
}

TEST_F(TextOptionsPage, CancelDiscardsTheEditedSigns)
{
    SCTextOptionsPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Type(window, kTextAccidentalBeforeField, "99");
        // Leaving the sharp makes the page take over the typed 99; Cancel must drop that too, not
        // just the text still in the fields.
        ChooseComboItem(window, kTextAccidentalCombo, 2);
        PressCancel(sheet);
    });
    EXPECT_EQ(History().size(), before);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].spaceBefore, 35);
}

TEST_F(TextOptionsPage, ApplyToAllCopiesTheShownSignButKeepsEachCharacter)
{
    SCTextOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // The flat becomes the shown sign, so its values are the ones copied to the others.
        ChooseComboItem(window, kTextAccidentalCombo, 2);
        Type(window, kTextAccidentalAfterField, "-8");
        Click(window, kTextApplyToAllButton);
        PressOk(sheet);
    });
    // The characters expected in table order after the copy; a copy of the whole entry would leave
    // the flat's 98 in all five.
    const uint16_t characters[kAccidentalInsertCount] = {35, 98, 110, 220, 186};
    for (int i = 0; i < kAccidentalInsertCount; ++i) {
        SCOPED_TRACE(i);
        const AccidentalInsertSettings& e = DocumentAccidentalInserts[i];
        // 50 and 19 are the flat's own space and raise, and -8 is what was typed. The sharp began
        // with 35 and 34, so its entry shows that the copy took place.
        EXPECT_EQ(e.spaceBefore, 50);
        EXPECT_EQ(e.spaceAfter, -8);
        EXPECT_EQ(e.raise, 19);
        EXPECT_EQ(e.glyph, characters[i]);
    }
}

TEST_F(TextOptionsPage, ResetMarksOnlyATableThatDiffersFromTheDefaults)
{
    struct Case {
        const char* typed;  // null: nothing typed before the reset
        bool changed;
    };
    // With nothing typed the table already equals the defaults and the reset leaves the page
    // unmarked; with 12 typed in place of 34 it must mark it.
    for (const Case& c : {Case{nullptr, false}, Case{"12", true}}) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        SCTextOptionsPage page;
        bool changed = !c.changed;
        std::string shown;
        RunPage(page, [&](HWND sheet, HWND window) {
            // The text is set without a notice of leaving the field, so the reset comes while the
            // edit is still in progress.
            if (c.typed)
                SetDlgItemTextA(window, kTextAccidentalRaiseField, c.typed);
            Click(window, kTextResetButton);
            // Read before Cancel closes the sheet, so it reflects the reset alone.
            changed = page.IsChanged();
            shown = Text(window, kTextAccidentalRaiseField);
            PressCancel(sheet);
        });
        EXPECT_EQ(changed, c.changed);
        // The field shows the default 34 in both cases, whether or not the page was marked.
        EXPECT_EQ(shown, "34");
    }
}

TEST_F(TextOptionsPage, TheCharacterButtonMarksOnlyANewCharacter)
{
    // 35 is the character the sharp already has, so it must come first: the second pass stores
    // 'w', and after that 35 would be a change.
    for (const uint32_t chosen : {uint32_t(35), uint32_t('w')}) {
        SCOPED_TRACE(chosen);
        g_chosen = chosen;
        SCTextOptionsPage page;
        bool changed = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kTextAccidentalCharButton);
            changed = page.IsChanged();
            PressOk(sheet);
        });
        // Choosing 35 leaves the page unmarked and choosing 'w' marks it, although the chooser
        // reports a choice both times.
        EXPECT_EQ(changed, chosen != 35);
        EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].glyph, chosen);
    }
}

TEST_F(TextOptionsPage, TheDateFormatsShowTodayAndTheLastFormatShowsAsTheSecond)
{
    // The stored word counts from zero, so 2 is a third format, beyond the two the list offers.
    StoreOptionWord({19, 0, 5}, 2);
    SCTextOptionsPage page;
    int count = 0;
    int selected = 0;
    std::string first;
    RunPage(page, [&](HWND sheet, HWND window) {
        count = GetComboCount(window, kTextDateFormatCombo);
        selected = GetComboSel(window, kTextDateFormatCombo);
        first = Text(window, kTextDateFormatCombo);
        Type(window, kTextOptionField, "6");
        Click(window, kTextCaretOptionCheck);
        PressOk(sheet);
    });
    EXPECT_EQ(count, 2);
    // The list position counts from one, so the stored 2 appears as the second and last item.
    EXPECT_EQ(selected, 2);
    char longDate[128] = {};
    FormatCurrentDate(longDate, int16_t(sizeof longDate), true);
    EXPECT_EQ(first, longDate) << "the selected item is the long date";
    // Position 2 in the list is written back as word 1, so pressing OK replaces the stored 2.
    EXPECT_EQ(LoadOptionWord({19, 0, 5}), 1) << "read back as the second format";
    EXPECT_EQ(DocumentTextCaretOptions.defaultDateFormat, 1);
    // The typed 6 and the clicked check box each go to an option word of their own, stored by the
    // same OK as the date format.
    EXPECT_EQ(LoadOptionWord({27, 0, 0}), 6);
    EXPECT_EQ(LoadOptionWord({19, 0, 4}), 1);
}

TEST_F(TextOptionsPage, TheSheetListsTheTextPage)
{
    bool listed = false;
    // The list returned by the call is kept alive until the loop ends, so its pages can be used by
    // reference.
    for (const auto& page : MakeDocumentOptionPages())
        listed = listed || page->GetTemplateId() == kTextOptionsPageTemplate;
    EXPECT_TRUE(listed);
}

}  // namespace text_options_page_test
