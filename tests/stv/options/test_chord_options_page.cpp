// The chord option page driven by messages in its sheet: a size typed as
// zero keeps the one before, other sizes are applied within the setters'
// limits, and the character button works only on a chosen combo entry and
// changes the page only for a new character.
#include <gtest/gtest.h>

#include <vector>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/chord_options_page.h"
#include "velmar/options/chord_options.h"

namespace chord_options_page_test {

using option_page_sheet::Click;
using option_page_sheet::PressOk;
using option_page_sheet::Type;

// Shows whether the button opened the chooser at all, which the page's unchanged state alone would
// not prove.
int g_chooserCalls = 0;
uint32_t g_chosen = 0;
// This chooser never cancels, so a page left unchanged after it has run is due to the character
// being equal.
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    ++g_chooserCalls;
    *character = g_chosen;
    return true;
}

class ChordOptionsPage : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        SetSymbolSelectChooser(ChooseScripted);
        g_chooserCalls = 0;
    }
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        // The remembered entry is static and outlives the page; left set, it would give the next
        // test a chosen entry from the start.
        SCChordOptionsPage::SetRememberedCharacter(0);
        OptionPageSheet::TearDown();
    }
};

struct SizeCase {
    const char* typed;
    float applied;
};

TEST_F(ChordOptionsPage, AZeroSizeKeepsTheOldOneAndOthersAreKeptWithinTheLimits)
{
    // Zero keeps the 55 set below, 5 is raised to 10 and 2000 is lowered to 1000. 123.456 becomes
    // 123.45, so further decimals are cut off; rounding would give 123.46.
    const SizeCase cases[] = {{"0", 55.0f}, {"5", 10.0f}, {"2000", 1000.0f}, {"123.456", 123.45f}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        SetChordPercent(55.0f);
        SCChordOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kChordPercentField, c.typed);
            // A second field shows that a refused size does not hold back the rest of the page.
            Type(window, kChordSharpLiftField, "7");
            PressOk(sheet);
        });
        EXPECT_FLOAT_EQ(GetChordPercent(), c.applied);
        EXPECT_EQ(sharpLift, 7);
    }
}

TEST_F(ChordOptionsPage, TheCharacterButtonNeedsAChosenEntryAndMarksOnlyANewCharacter)
{
    // With 0 remembered the page opens with no combo entry chosen, which the first block needs.
    SCChordOptionsPage::SetRememberedCharacter(0);
    {
        SCChordOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kChordCharacterButton);
            PressOk(sheet);
        });
        EXPECT_EQ(g_chooserCalls, 0) << "no entry chosen: nothing happens";
        EXPECT_FALSE(page.IsChanged());
    }
    // Copied now, because the second round changes symChordSharp itself.
    const uint16_t sharp = symChordSharp;
    struct Choice {
        uint32_t chosen;
        bool changed;
    };
    const Choice choices[] = {{sharp, false}, {'q', true}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.chosen);
        g_chosen = choice.chosen;
        SCChordOptionsPage page;
        const size_t before = History().size();
        // Starts as the opposite of what is expected, so the check cannot pass unless the page's
        // steps ran.
        bool changedAfterChoice = !choice.changed;
        RunPage(page, [&](HWND sheet, HWND window) {
            // The third entry is the sharp.
            SendMessageA(GetDlgItem(window, kChordCharacterCombo), CB_SETCURSEL, 2, 0);
            // The page learns of the selection through this message; setting the selection does
            // not send it.
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(kChordCharacterCombo, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, kChordCharacterCombo)));
            Click(window, kChordCharacterButton);
            changedAfterChoice = page.IsChanged();
            PressOk(sheet);
        });
        EXPECT_EQ(changedAfterChoice, choice.changed);
        EXPECT_EQ(symChordSharp, uint16_t(choice.chosen));
        // Kept in the document's records.
        LoadDocumentOptions();
        EXPECT_EQ(symChordSharp, uint16_t(choice.chosen));
        // An equal character leaves no step in the history, a new one leaves exactly one.
        EXPECT_EQ(History().size(), before + (choice.changed ? 1u : 0u));
    }
    // The combo's selection counts from 0 and the remembered value from 1, so selection 2 is kept
    // as 3 and 0 is free to mean no entry. Both pages are gone by now.
    EXPECT_EQ(SCChordOptionsPage::GetRememberedCharacter(), 3) << "kept while the program runs";
}

}  // namespace chord_options_page_test
