// The accidentals and alternate-notation pages driven by messages in their
// sheet: what they show and store (the front reach negated), one undo step
// per apply, nothing on Cancel, the character buttons, and the octave rule
// that offers to clear the accidental adjustments stored with notes.
#include <gtest/gtest.h>

#include <string>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/accidentals_page.h"
#include "stv/options/alt_notation_page.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/option_record_words.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"

namespace accidentals_and_alt_notation_pages_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

// Runs two option pages through their sheet's window and checks the outcome in the option words,
// the loaded option globals, the adjustment records and the undo history. A test hands RunPage a
// lambda that types and clicks while the modal sheet is up, and the checks on what was stored
// follow once it has closed. These two variables are the script for the character chooser: a test
// sets the character to return before it runs a page and reads how often the chooser was called.
int g_chooserCalls = 0;
uint32_t g_chosen = 0;
// Stands in for the character chooser and answers at once as if the user had picked g_chosen, so
// no nested dialog needs driving.
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    ++g_chooserCalls;
    *character = g_chosen;
    return true;
}

constexpr int32_t kEntry = 40;
// The word is 1 when a test starts, so one click on the rule's check box turns the rule off.
constexpr OptionWordAt kOctaveRule{36, 0, 0};

// CB_SETCURSEL moves the selection without notifying the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. The index counts from 0: 7 picks the eighth entry.
void ChooseComboEntry(HWND window, int combo, int zeroBased)
{
    SendMessageA(GetDlgItem(window, combo), CB_SETCURSEL, WPARAM(zeroBased), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, combo)));
}

class AccidentalPages : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        SetSymbolSelectChooser(ChooseScripted);
        // The counter is a global and would otherwise carry over from the test before.
        g_chooserCalls = 0;
    }
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        // The remembered entry is static and outlives the page. Without this reset, a later test
        // would not start from "no entry chosen", which the button tests rely on.
        SCAccidentalsPage::SetRememberedCharacter(0);
        SCAltNotOptionsPage::SetRememberedCharacter(0);
        OptionPageSheet::TearDown();
    }
    // The default size of 100 means not resized, so a record counts as moved, resized or both by
    // which arguments differ from 0, 0 and 100.
    static void SaveAdjustment(uint16_t noteId, int16_t vertical, int16_t horizontal, int16_t size = 100)
    {
        ACCIALTER record(noteId);
        record.vertPos = vertical;
        record.horizPos = horizontal;
        record.resizePercent = size;
        ASSERT_GE(record.SaveForNote(kEntry), 0);
    }
    static int CountAdjustments()
    {
        int count = 0;
        // Probes indexes 0, 1, 2 and so on with a new record until a load fails; the first index
        // that fails is the count.
        for (int16_t index = 0; ACCIALTER().LoadIndex(kEntry, index); ++index)
            ++count;
        return count;
    }
};

TEST_F(AccidentalPages, TheAccidentalsPageShowsTheFrontReachNegatedAndStoresItBackAsOneStep)
{
    SCAccidentalsPage page;
    // Steps are counted against this baseline, so whatever the fixture left in the history does
    // not matter.
    const size_t before = History().size();
    std::string reach;
    std::string firstColumn;
    RunPage(page, [&](HWND sheet, HWND window) {
        // The text is copied out here because the page's window is gone once RunPage returns.
        reach = Text(window, kAccidentalFrontReachField);
        firstColumn = Text(window, kAccidentalFirstColumnField);
        Type(window, kAccidentalFrontReachField, "12");
        Type(window, kAccidentalFirstColumnField, "10");
        Type(window, kAccidentalFurtherColumnField, "5");
        Type(window, kAccidentalGlyphSpaceField, "3");
        Type(window, kAccidentalSharedColumnSteps, "7");
        PressOk(sheet);
    });
    EXPECT_EQ(reach, "-24");
    EXPECT_EQ(firstColumn, "8");
    ASSERT_EQ(History().size(), before + 1);
    // Reloads the globals from the stored records, so the checks below prove what was saved and
    // not what the page left in memory.
    LoadDocumentOptions();
    EXPECT_EQ(GetMeasSpacingOpts().ThirdSpace, -12);
    EXPECT_EQ(AccidentalGlyphSpacing, 3);
    EXPECT_EQ(LoadOptionWord({73, 0, 3}), 10);
    EXPECT_EQ(LoadOptionWord({73, 0, 4}), 5);
    EXPECT_EQ(LoadOptionWord({35, 0, 3}), 7);
    ASSERT_TRUE(UndoLastTransaction());
    // The sign flips both ways: a stored 24 was shown as -24, and the typed 12 was stored as -12.
    // No reload comes before this check, so the undo itself has to refresh the globals.
    EXPECT_EQ(GetMeasSpacingOpts().ThirdSpace, 24);
    EXPECT_EQ(AccidentalGlyphSpacing, 4);
    EXPECT_EQ(LoadOptionWord({73, 0, 3}), 8);
}

TEST_F(AccidentalPages, CancelLeavesTheOptionsAndTheHistory)
{
    SCAccidentalsPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Type(window, kAccidentalFrontReachField, "30");
        Click(window, kAccidentalOctaveRuleCheck);
        PressCancel(sheet);
    });
    EXPECT_EQ(History().size(), before);
    EXPECT_EQ(GetMeasSpacingOpts().ThirdSpace, 24);
    EXPECT_EQ(LoadOptionWord(kOctaveRule), 1);
}

TEST_F(AccidentalPages, TheCharacterButtonsNeedAChosenEntryAndMarkOnlyANewCharacter)
{
    {
        SCAccidentalsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kAccidentalCharacterButton);
            PressOk(sheet);
        });
        EXPECT_EQ(g_chooserCalls, 0) << "no entry chosen: nothing happens";
        EXPECT_FALSE(page.IsChanged());
    }
    struct Choice {
        uint32_t chosen;
        bool changed;
    };
    // The eighth entry is the alternate sharp, as the document holds it.
    const uint16_t altSharp = symPSharp;
    // The stored character goes first, because 'w' replaces it. Choosing the same character must
    // leave the page unchanged and add no undo step.
    for (const Choice& c : {Choice{altSharp, false}, Choice{'w', true}}) {
        SCOPED_TRACE(c.chosen);
        g_chosen = c.chosen;
        SCAccidentalsPage page;
        const size_t before = History().size();
        // Starts as the opposite of the expected value, so the check fails if the driver never
        // ran.
        bool changed = !c.changed;
        RunPage(page, [&](HWND sheet, HWND window) {
            ChooseComboEntry(window, kAccidentalCharacterCombo, 7);
            Click(window, kAccidentalCharacterButton);
            changed = page.IsChanged();
            PressOk(sheet);
        });
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(History().size(), before + (c.changed ? 1u : 0u));
        LoadDocumentOptions();
        EXPECT_EQ(symPSharp, uint16_t(c.chosen));
    }
    // The remembered number counts from 1, so combo index 7 is kept as 8.
    EXPECT_EQ(SCAccidentalsPage::GetRememberedCharacter(), 8) << "kept while the program runs";
}

// What one case sets up and expects: flag is the octave rule's word afterwards, and records is how
// many adjustment records remain.
struct OctaveRuleCase {
    const char* name;
    bool adjustments;
    int answer;  // 0: no question expected
    int16_t flag;
    int records;
};

TEST_F(AccidentalPages, TurningTheOctaveRuleOffAsksOnlyWhenNotesHoldAdjustments)
{
    // With Yes, notes 1 and 3, moved but at size 100, lose their records, while note 2 at 80
    // percent keeps its own: 3 become 1.
    const OctaveRuleCase cases[] = {
        {"no adjustments", false, 0, 0, 0},
        {"No keeps flag and records", true, IDNO, 1, 3},
        {"Yes clears and deletes the default ones", true, IDYES, 0, 1},
    };
    for (const OctaveRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adjustments) {
            SaveAdjustment(1, 4, 0);
            SaveAdjustment(2, 0, 0, 80);  // only resized: no adjustment
            SaveAdjustment(3, 0, -6);
        }
        StvClearMessageBoxLog();
        // The answer must be queued beforehand, since the question comes up inside RunPage.
        if (c.answer != 0)
            StvPushMessageBoxAnswer(c.answer);
        SCAccidentalsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kAccidentalOctaveRuleCheck);
            Type(window, kAccidentalGlyphSpaceField, "6");
            PressOk(sheet);
        });
        EXPECT_EQ(StvMessageBoxLogCount(), c.answer != 0 ? 1 : 0);
        EXPECT_EQ(LoadOptionWord(kOctaveRule), c.flag);
        // The page's own copy must agree with the stored word, also when No puts the rule back to
        // 1.
        EXPECT_EQ(page.m_block.octaveRule, c.flag);
        EXPECT_EQ(AccidentalGlyphSpacing, 6) << "the page's other changes are applied";
        EXPECT_EQ(CountAdjustments(), c.records);
        if (c.answer == IDYES) {
            EXPECT_EQ(ACCIALTER(kEntry, 2).resizePercent, 80) << "the resized accidental stays";
            // One undo brings back both the deleted records and the flag, so they belong to the
            // same step.
            ASSERT_TRUE(UndoLastTransaction());
            EXPECT_EQ(CountAdjustments(), 3);
            EXPECT_EQ(ACCIALTER(kEntry, 3).horizPos, -6);
            EXPECT_EQ(LoadOptionWord(kOctaveRule), 1);
        }
        // Puts back the starting state, no records and the rule on. Otherwise the next case's
        // click would turn the rule on instead of off.
        DeleteEntryAcciAlters(kEntry);
        StoreOptionWord(kOctaveRule, 1);
    }
}

TEST_F(AccidentalPages, TheAltNotationPageStoresItsShiftsAndCharactersAsOneStep)
{
    struct Field {
        int item;
        const char* typed;
        OptionWordAt at;
    };
    // Pairs each field with the text typed and the option word that must hold that number
    // afterwards.
    const Field fields[] = {
        {kAltNotationLiftShortField, "3", {57, 0, 5}},   {kAltNotationLiftQuarterField, "-20", {36, 0, 1}},
        {kAltNotationLiftHalfField, "-21", {36, 0, 2}},  {kAltNotationLiftWholeField, "-22", {36, 0, 3}},
        {kAltNotationShortStemField, "-9", {57, 0, 4}},  {kAltNotationHalfStemField, "2", {57, 0, 3}},
        {kAltNotationSpacingField, "30", {60, 0, 5}},
    };
    g_chosen = 'x';
    SCAltNotOptionsPage page;
    const size_t before = History().size();
    std::string shownQuarter;
    RunPage(page, [&](HWND sheet, HWND window) {
        shownQuarter = Text(window, kAltNotationLiftQuarterField);
        Click(window, kAltNotationCharacterButton);
        EXPECT_EQ(g_chooserCalls, 0) << "no entry chosen";
        for (const Field& f : fields)
            Type(window, f.item, f.typed);
        // Index 6 is the entry whose character is stored in word {57, 0, 1}, which goes from 199
        // to 'x' and back on undo.
        ChooseComboEntry(window, kAltNotationCharacterCombo, 6);
        Click(window, kAltNotationCharacterButton);
        PressOk(sheet);
    });
    EXPECT_EQ(shownQuarter, "-24");
    ASSERT_EQ(History().size(), before + 1);
    LoadDocumentOptions();
    for (const Field& f : fields) {
        SCOPED_TRACE(f.item);
        EXPECT_EQ(LoadOptionWord(f.at), int16_t(std::stoi(f.typed)));
    }
    EXPECT_EQ(DocEntryDrawOptions.slashStemOffset, -9);
    EXPECT_EQ(LoadOptionWord({57, 0, 1}), 'x');
    EXPECT_EQ(LoadOptionWord({57, 0, 0}), 212) << "the other characters stay";
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(LoadOptionWord({57, 0, 1}), 199);
    EXPECT_EQ(DocEntryDrawOptions.slashStemOffset, -12);
}

TEST_F(AccidentalPages, TheSheetListsBothPages)
{
    const auto pages = MakeDocumentOptionPages();
    int found = 0;
    for (const auto& page : pages) {
        const UINT id = page->GetTemplateId();
        // The conditional covers the whole comparison, so a page adds 1 when its template is
        // either of the two.
        found += id == kAccidentalsPageTemplate || id == kAltNotationPageTemplate ? 1 : 0;
    }
    EXPECT_EQ(found, 2);
}

}  // namespace accidentals_and_alt_notation_pages_test
