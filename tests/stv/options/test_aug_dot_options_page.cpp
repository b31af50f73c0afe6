// The augmentation dot page driven by messages in its sheet: its fields and
// the dot character applied as one step, kept in the option records and
// undone; a cancelled or equal character choice changes nothing.
#include <gtest/gtest.h>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/aug_dot_options_page.h"
#include "velmar/options/entry_draw_options.h"

namespace aug_dot_options_page_test {

using option_page_sheet::Click;
using option_page_sheet::PressOk;
using option_page_sheet::Type;

// What the scripted chooser answers with; 0 stands for a cancelled dialog. Each test sets it
// before running its page.
uint32_t g_chosen = 0;
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    // A cancel returns false and leaves the caller's character untouched.
    if (g_chosen == 0)
        return false;
    *character = g_chosen;
    return true;
}

class AugDotOptionsPage : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        // The chooser is a program-wide hook, so TearDown clears it again with nullptr before the
        // base fixture is taken down.
        SetSymbolSelectChooser(ChooseScripted);
    }
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        OptionPageSheet::TearDown();
    }
};

TEST_F(AugDotOptionsPage, TheFieldsAndTheDotAreAppliedAsOneStepKeptInTheRecordsAndUndone)
{
    g_chosen = 0x95;
    SCAugDotOptionsPage page;
    // Steps are counted relative to this, so whatever history already exists does not matter.
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Type(window, kAugDotFirstSpaceField, "11");
        Type(window, kAugDotBetweenField, "9");
        Type(window, kAugDotRestLiftField, "-5");
        Type(window, kAugDotAfterFlagField, "3");
        // A click toggles: the switch starts at 1, as the undo check below shows, and ends at 0.
        Click(window, kAugDotSwitchCheck);
        Click(window, kAugDotCharacterButton);
        PressOk(sheet);
    });
    ASSERT_EQ(History().size(), before + 1);
    // Reading the options back from the records makes the checks below see what was stored, not
    // what the page left in memory.
    LoadDocumentOptions();
    const EntryDrawOptions& o = DocEntryDrawOptions;
    EXPECT_EQ(o.restDotSpace, 11);
    EXPECT_EQ(o.dotSpace, 9);
    EXPECT_EQ(o.restDotVertAdjust, -5);
    EXPECT_EQ(o.flagDotSpace, 3);
    EXPECT_EQ(o.dotSwitch, 0);
    EXPECT_EQ(o.symDot, 0x95);
    // A single undo has to bring back the number, the character and the switch together, which
    // holds only if they were applied as one step.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocEntryDrawOptions.restDotSpace, 8);
    EXPECT_EQ(DocEntryDrawOptions.symDot, '.');
    EXPECT_EQ(DocEntryDrawOptions.dotSwitch, 1);
}

TEST_F(AugDotOptionsPage, ACancelledOrEqualDotChoiceChangesNothing)
{
    // 0 makes the chooser cancel; the full stop is an accepted choice equal to the current
    // character.
    for (uint32_t chosen : {0u, uint32_t('.')}) {
        SCOPED_TRACE(chosen);
        g_chosen = chosen;
        SCAugDotOptionsPage page;
        const size_t before = History().size();
        // Starts at true so that the check after the run fails if the page's steps were not
        // carried out.
        bool changed = true;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kAugDotCharacterButton);
            changed = page.IsChanged();
            PressOk(sheet);
        });
        EXPECT_FALSE(changed);
        EXPECT_EQ(History().size(), before);
    }
}

}  // namespace aug_dot_options_page_test
