// The flag, grace-note and key-signature pages driven by messages in their
// sheet: each shows the document's options, stores what was changed as one
// undo step, leaves everything on Cancel and writes nothing when unchanged;
// the flag page keeps what was typed for one flag kind while another is
// shown, and the characters change only for a new choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/dialogs/duration_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/flags_page.h"
#include "stv/options/grace_note_page.h"
#include "stv/options/key_signature_page.h"
#include "stv/options/option_record_words.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"

namespace flag_grace_key_pages_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

// The chooser is installed as a plain function, so the character it returns travels through this
// global. The fixture does not reset it: a test that clicks a character button sets it first.
uint32_t g_chosen = 0;
// Stands in for the symbol dialog and reports a choice at once, so clicking a character button
// opens no window that would need driving.
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    *character = g_chosen;
    return true;
}

// The index counts from zero, while the flag page remembers kinds from one: entry 2 is remembered
// as kind 3. CB_SETCURSEL sends no notification, so WM_COMMAND follows to make the page swap its
// fields.
void ChooseComboEntry(HWND window, int combo, int zeroBased)
{
    SendMessageA(GetDlgItem(window, combo), CB_SETCURSEL, WPARAM(zeroBased), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, combo)));
}

class FlagGraceKeyPages : public option_page_sheet::OptionPageSheet {
protected:
    // The remembered kinds are static and outlive a page, so they are set to the first entry
    // before and after a test; otherwise a page would open on the kind an earlier test left. The
    // chooser is likewise taken out again in TearDown.
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        SetSymbolSelectChooser(ChooseScripted);
        SCFlagsPage::SetRememberedKinds(1, 1);
    }
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        SCFlagsPage::SetRememberedKinds(1, 1);
        OptionPageSheet::TearDown();
    }
};

// The page goes to the third kind, gets 10 typed, leaves for the first kind and comes back, where
// 10 must still be shown although nothing has been stored yet. OK then writes the offset, the
// switch and the spacing together as one undo step.
TEST_F(FlagGraceKeyPages, SwitchingTheFlagPagesOffsetKindKeepsWhatWasTypedAndMarksNothing)
{
    SCFlagsPage page;
    const size_t before = History().size();
    std::string shownSecond;
    std::string shownBack;
    bool changedBySwitch = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        shownSecond = Text(window, kFlagSecondOffsetField);
        ChooseComboEntry(window, kFlagOffsetCombo, 2);
        // Read straight after the first switch and before any typing, so that only the change of
        // kind could have marked the page.
        changedBySwitch = page.IsChanged();
        Type(window, kFlagFirstOffsetField, "10");
        ChooseComboEntry(window, kFlagOffsetCombo, 0);
        ChooseComboEntry(window, kFlagOffsetCombo, 2);
        shownBack = Text(window, kFlagFirstOffsetField);
        Click(window, kFlagSwitchOnRadio);
        Type(window, kFlagFirstSpacingField, "22");
        PressOk(sheet);
    });
    EXPECT_EQ(shownSecond, "24") << "the stem-up flag's own offset, 1536 in 1/64 page units";
    EXPECT_FALSE(changedBySwitch);
    EXPECT_EQ(shownBack, "10");
    ASSERT_EQ(History().size(), before + 1);
    // Offsets are stored in 1/64 units, so the typed 10 becomes 10 x 64 = 640. The word of the
    // first kind stays 0, which shows that the typed value did not leak into the kind shown in
    // between. The spacing is stored as typed, 22.
    EXPECT_EQ(LoadOptionWord({87, 0, 2}), 640);
    EXPECT_EQ(LoadOptionWord({87, 0, 0}), 0);
    EXPECT_EQ(LoadOptionWord({19, 0, 2}), 1);
    EXPECT_EQ(LoadOptionWord({90, 0, 0}), 22);
    EXPECT_EQ(SCFlagsPage::GetRememberedOffsetKind(), 3) << "kept while the program runs";
    // A single undo has to bring back both the offset and the spacing, since they were written in
    // the same step.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(LoadOptionWord({87, 0, 2}), 0);
    EXPECT_EQ(LoadOptionWord({90, 0, 0}), 20);
}

// The cases share one document and depend on their order. The second turns the switch on and the
// third expects it to be on already, so it counts as unchanged; the last then changes only the
// character. Reordering them would make the expected results wrong.
TEST_F(FlagGraceKeyPages, TheFlagCharacterAndSwitchMarkOnlyARealChange)
{
    struct Case {
        const char* name;
        int radio;
        uint32_t chosen;
        bool changed;
    };
    // The first kind is the stem-up flag, character 106.
    const Case cases[] = {
        {"same switch, same character", kFlagSwitchOffRadio, 106, false},
        {"switch turned on", kFlagSwitchOnRadio, 106, true},
        {"same switch again", kFlagSwitchOnRadio, 106, false},
        {"new character", kFlagSwitchOnRadio, 'k', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_chosen = c.chosen;
        SCFlagsPage page;
        // Counted anew for each case, because the steps of earlier cases stay in the history.
        const size_t before = History().size();
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, c.radio);
            Click(window, kFlagCharacterButton);
            PressOk(sheet);
        });
        EXPECT_EQ(History().size(), before + (c.changed ? 1u : 0u));
        EXPECT_EQ(LoadOptionWord({21, 0, 5}), int16_t(c.chosen));
        EXPECT_EQ(LoadOptionWord({19, 0, 2}), c.radio == kFlagSwitchOnRadio ? 1 : 0);
    }
}

// Cancel runs first, so the document still holds its starting values when the OK pass begins and
// both passes must show a size of 50. With the order reversed the second pass would open on 60.
TEST_F(FlagGraceKeyPages, TheGraceNotePageStoresItsFieldsAndCancelLeavesThem)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SCGraceNoteOptionsPage page;
        const size_t before = History().size();
        std::string shownSize;
        RunPage(page, [&](HWND sheet, HWND window) {
            shownSize = Text(window, kGraceNoteSizeField);
            Type(window, kGraceNoteSizeField, "60");
            Type(window, kGraceNotePercentField, "70");
            Type(window, kGraceNoteDistanceField, "30");
            Type(window, kGraceNoteSlashWidthField, "3");
            Type(window, kGraceNoteDurationField, "256");
            Click(window, kGraceNoteSlashCheck);
            if (ok)
                PressOk(sheet);
            else
                PressCancel(sheet);
        });
        EXPECT_EQ(shownSize, "50");
        EXPECT_EQ(History().size(), before + (ok ? 1u : 0u));
        LoadDocumentOptions();
        const EntryDrawOptions& o = DocEntryDrawOptions;
        EXPECT_EQ(o.graceNoteSize, ok ? 60 : 50);
        // The slash width is held in 1/64 units: the typed 3 becomes 3 x 64 = 192, and the
        // starting 224 is 3.5. The size, percentage, distance and duration are stored as typed.
        EXPECT_EQ(o.graceSlashWidth, ok ? 192 : 224);
        EXPECT_EQ(o.slashGraceNotes, ok ? 0 : 1);
        EXPECT_EQ(LoadOptionWord({28, 0, 2}), ok ? 70 : 85);
        EXPECT_EQ(LoadOptionWord({41, 0, 5}), ok ? 30 : 24);
        EXPECT_EQ(LoadOptionWord({41, 0, 4}), ok ? 256 : 128);
    }
}

// One way through the duration dialog: the button to press, the text the field must show
// afterwards, whether that text ends up selected, and whether the page counts as changed. Choosing
// the value already shown selects the text but changes nothing.
struct GraceDurationCase {
    const char* name;
    int choose;  // the note value's button in the duration dialog; 0: Cancel
    const char* shown;
    bool selected;
    bool changed;
};

// A dotted eighth is 768, an eighth of 512 plus its dot of 256. The field starts at 128 in all
// cases, which is why a changed case is undone at the end of its pass.
TEST_F(FlagGraceKeyPages, TheGraceNoteDurationIsChosenAsANoteValue)
{
    const GraceDurationCase cases[] = {
        {"cancelled", 0, "128", false, false},
        {"the value already shown", 9, "128", true, false},
        {"a dotted eighth", 15, "768", true, true},
    };
    for (const GraceDurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCGraceNoteOptionsPage page;
        const size_t before = History().size();
        // The duration dialog is modal and opens inside the click on the page's button, so what to
        // do in it must be queued before the page runs.
        option_page_sheet::NestedSteps().push_back([&c](HWND dialog) {
            if (c.choose == 0) {
                PressCancel(dialog);
                return;
            }
            Click(dialog, c.choose);
            PressOk(dialog);
        });
        RunPage(page, [&](HWND sheet, HWND window) {
            // Collapses the selection first, so that a selection found after the click was made by
            // the button's handler. After a choice it must cover the whole text, 0 to 3 for "128";
            // after Cancel it stays empty.
            SendDlgItemMessageA(window, kGraceNoteDurationField, EM_SETSEL, 0, 0);
            Click(window, kGraceNoteDurationButton);
            EXPECT_EQ(Text(window, kGraceNoteDurationField), c.shown);
            DWORD start = 0, end = 0;
            SendDlgItemMessageA(window, kGraceNoteDurationField, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start == 0 && end == std::string(c.shown).size(), c.selected);
            EXPECT_EQ(page.IsChanged(), c.changed);
            PressOk(sheet);
        });
        EXPECT_EQ(option_page_sheet::NestedShown(), std::vector<int>{kDurationDialogId});
        // The list collects the dialogs shown, and the check above expects exactly one, so it is
        // emptied before the next pass.
        option_page_sheet::NestedShown().clear();
        EXPECT_EQ(History().size(), before + (c.changed ? 1u : 0u));
        EXPECT_EQ(LoadOptionWord({41, 0, 4}), std::stoi(c.shown));
        // Undo runs only where a step was added. In an unchanged case it would reach for an
        // earlier step, or find none and fail the assertion.
        ASSERT_TRUE(!c.changed || UndoLastTransaction());
    }
}

TEST_F(FlagGraceKeyPages, AnUnchangedPageWritesNothingOnOk)
{
    SCGraceNoteOptionsPage grace;
    SCKeySignatureOptions key;
    SCFlagsPage flags;
    // The casts give the three pages one common pointer type, which the braced list needs for its
    // element type to be deduced. The pages are locals declared above, so they outlive the loop.
    for (SCStvOptionPropertyPage* page : {static_cast<SCStvOptionPropertyPage*>(&grace),
                                          static_cast<SCStvOptionPropertyPage*>(&key),
                                          static_cast<SCStvOptionPropertyPage*>(&flags)}) {
        SCOPED_TRACE(page->GetTemplateId());
        const size_t before = History().size();
        RunPage(*page, [&](HWND sheet, HWND) { PressOk(sheet); });
        EXPECT_EQ(History().size(), before);
    }
}

// Switches, spaces and one character are changed in a single visit and must form one undo step.
// The values are checked after OK and three of them again after the undo, which covers the way
// back for a switch, a space and a character.
TEST_F(FlagGraceKeyPages, TheKeySignaturePageAppliesSwitchesSpacesAndCharacters)
{
    g_chosen = 'q';
    SCKeySignatureOptions page;
    const size_t before = History().size();
    bool octaveShown = false;
    RunPage(page, [&](HWND sheet, HWND window) {
        octaveShown = Checked(window, kKeySigOctaveCheck);
        Click(window, kKeySigOctaveCheck);
        Click(window, kKeySigCancelAtSystemStartCheck);
        Click(window, kKeySigCourtesyCheck);
        Type(window, kKeySigSpaceBeforeField, "30");
        Type(window, kKeySigAccidentalSpaceField, "2");
        Type(window, kKeySigSpaceBetweenKeyAndTimeField, "9");
        // The third item is the sharp.
        SendMessageA(GetDlgItem(window, kKeySigCharacterCombo), CB_SETCURSEL, 2, 0);
        // The combo was moved without a CBN_SELCHANGE, so the button has to go by the entry
        // currently selected. Were it to use an older selection, the wrong character would become
        // 'q'.
        Click(window, kKeySigCharacterButton);
        PressOk(sheet);
    });
    EXPECT_TRUE(octaveShown);
    ASSERT_EQ(History().size(), before + 1);
    LoadDocumentOptions();
    const KeySigDrawOptions& draw = GetKeySigDrawOptions();
    EXPECT_FALSE(GetKeySigOctaveOption());
    EXPECT_TRUE(draw.keyCancelAtSystemStart);
    EXPECT_EQ(draw.keySpaceBefore, 30);
    EXPECT_EQ(draw.keyAccidentalSpace, 2);
    EXPECT_EQ(GetMeasSpacingOpts().KeySpace4, 9);
    EXPECT_EQ(symKeysigSharp, 'q');
    EXPECT_EQ(symKeysigFlat, 98) << "the other characters stay";
    // Two courtesy switches share this word, bit 0x1 for the key signature and 0x2 for the time
    // signature. Masking them separately shows that clearing one bit left the other set.
    EXPECT_EQ(LoadOptionWord({58, 0, 3}) & 0x1, 0) << "the courtesy key signature turned off";
    EXPECT_EQ(LoadOptionWord({58, 0, 3}) & 0x2, 0x2) << "the courtesy time signature kept";
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_TRUE(GetKeySigOctaveOption());
    EXPECT_EQ(GetKeySigDrawOptions().keySpaceBefore, 24);
    EXPECT_EQ(symKeysigSharp, 35);
}

TEST_F(FlagGraceKeyPages, TheSheetListsTheThreePages)
{
    const auto pages = MakeDocumentOptionPages();
    int found = 0;
    for (const auto& page : pages) {
        const UINT id = page->GetTemplateId();
        // Adds one for a page whose template is any of the three, so a page left out of the list
        // gives 2 and one listed twice gives 4.
        found += id == kFlagsPageTemplate || id == kGraceNotePageTemplate || id == kKeySignaturePageTemplate ? 1 : 0;
    }
    EXPECT_EQ(found, 3);
}

}  // namespace flag_grace_key_pages_test
