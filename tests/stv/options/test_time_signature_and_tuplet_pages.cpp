// The time signature and tuplet option pages driven by messages in their
// sheet: what a field shows and what it stores, the value in tenths that
// the tuplet page refuses, the bracket mode's two bits, one undo step per
// change however often the page is applied, symbol buttons, and the
// options surviving a reload of the document's option records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/time_signature_page.h"
#include "stv/options/tuplet_def_page.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/options/tuplet_options.h"

namespace time_signature_tuplet_pages_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::Press;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

// Adds one step to the shared sheet fixture. The symbol chooser is process-wide, so a test that
// installs ChooseScripted must not leave it behind for the next one.
class TimeSignatureTupletPages : public option_page_sheet::OptionPageSheet {
protected:
    void TearDown() override
    {
        // Taken out for every test of the fixture, also those that never installed a chooser, and
        // before the base class dismantles the rest.
        SetSymbolSelectChooser(nullptr);
        OptionPageSheet::TearDown();
    }
};

// The chooser's signature has no room for test data, so the answer is passed through this global.
// It must be set before the symbol button is clicked.
uint32_t g_chosen = 0;
// Stands in for the symbol dialog. Returning false means cancelled, and then the caller's
// character is left untouched; true means that the character has been written.
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    if (g_chosen == 0)
        return false;
    *character = g_chosen;
    return true;
}

// One typed text and its outcome. The stored value is in tenths, so 123 stands for 12.3 in the
// field.
struct TenthsCase {
    const char* typed;
    int16_t stored;   // what the page holds afterwards
    bool refused;     // message 7108 and the page stays
};

// The range is checked after rounding to whole tenths. "-0.04" is -0.4 tenths, rounds to 0 and is
// accepted, while "90.06" is 900.6 tenths, rounds to 901 and is refused, with the page falling
// back to the limit of 900.
TEST_F(TimeSignatureTupletPages, TheValueInTenthsIsRoundedAndRefusedOutsideZeroToNinety)
{
    const TenthsCase cases[] = {
        {"12.34", 123, false},
        {"-0.04", 0, false},
        {"90.06", 900, true},
        {"-3", 0, true},
    };
    for (const TenthsCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The log must be empty for each case, because the count below is compared with exactly 0
        // or 1 and record 0 is taken as this case's message.
        StvClearMessageBoxLog();
        // The option carries over from case to case: the accepted rows leave 123 and then 0, so a
        // refused row is compared with what stood just before it and not with a default.
        const int16_t kept = TupletOption37f;
        SCTupletDefPage page;
        // No accepted value is negative, so -1 survives only if the sheet closed on OK. A refused
        // case in which that happens then fails the comparison with the shown value.
        double shownAfter = -1;
        bool leftAfterOk = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kTupletTenthsField, c.typed);
            PressOk(sheet);
            // A refused page keeps the sheet open.
            leftAfterOk = !IsWindow(sheet);
            // The corrected text has to be read while the page window still exists. The cancel
            // then ends the sheet that the refusal kept open, so that RunPage can return.
            if (!leftAfterOk) {
                shownAfter = std::atof(Text(window, kTupletTenthsField).c_str());
                PressCancel(sheet);
            }
        });
        // The page object outlives its window, so its member can still be read here. After a
        // refusal it holds the corrected value even though the sheet was cancelled.
        EXPECT_EQ(page.m_tenths, c.stored);
        EXPECT_EQ(StvMessageBoxLogCount(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_DOUBLE_EQ(shownAfter, c.stored / 10.0) << "put back in range";
            EXPECT_EQ(TupletOption37f, kept) << "nothing applied";
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            // The type word combines buttons and icon; the mask leaves just the icon to compare.
            EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        } else {
            EXPECT_EQ(TupletOption37f, c.stored);
        }
    }
}

// The field is given a value that would be refused if it were read: "95" is 950 tenths, above the
// limit of 900. No message and an option still at 100, which is 10.0, together show that OK passed
// the field by.
TEST_F(TimeSignatureTupletPages, AnUnchangedTupletPageIsLeftWithoutReadingItsFields)
{
    SCTupletDefPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // Typed text alone marks the page, so the field is set while the
        // page ignores changes: as if the value were already there.
        page.m_initialised = 0;
        Type(window, kTupletTenthsField, "95");
        // Switched back on before OK, so that the page is left in its normal state and only the
        // missing change mark can explain the result.
        page.m_initialised = 1;
        PressOk(sheet);
    });
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(TupletOption37f, 100);
}

// The radio's mode is spread over two words of the definition: bitA lives in flag and bitB in
// tuplFlag.
struct BracketCase {
    int radio;
    const char* label;
    bool bitA;  // automatic bracket
    bool bitB;  // its second rule: only at the stem side
};

TEST_F(TimeSignatureTupletPages, TheBracketRadiosSetTheirTwoBits)
{
    const BracketCase cases[] = {
        {kTupletBracketAutoRule2Radio, "Not on beamed groups, stem side", true, true},
        {kTupletBracketAlwaysRadio, "Always", false, false},
        {kTupletBracketAutoRadio, "Not on beamed groups", true, false},
    };
    for (const BracketCase& c : cases) {
        SCOPED_TRACE(c.radio);
        TupletDef start;
        // From the other extreme each time.
        start.flag = c.bitA ? uint16_t(start.flag & ~kTupletAutoBracket) : uint16_t(start.flag | kTupletAutoBracket);
        // Both bits start as the opposite of what the case expects. For "Always", which expects
        // both clear, both start set, so a radio that failed to write either bit would be noticed.
        start.tuplFlag = c.bitB ? uint16_t(start.tuplFlag & ~kTupletAutoRule2) : uint16_t(start.tuplFlag | kTupletAutoRule2);
        // Has to come before the page is run, since the page edits this shared default definition.
        SetDefaultTupletDef(start);
        SCTupletDefPage page;
        std::string label;
        RunPage(page, [&](HWND sheet, HWND window) {
            // Read before OK, which closes the window that holds the text.
            label = Text(window, c.radio);
            Click(window, c.radio);
            PressOk(sheet);
        });
        EXPECT_EQ(label, c.label);
        EXPECT_EQ((DefaultTupletDef.flag & kTupletAutoBracket) != 0, c.bitA);
        EXPECT_EQ((DefaultTupletDef.tuplFlag & kTupletAutoRule2) != 0, c.bitB);
    }
}

// Each check box of the tuplet page, the label it carries and the one bit
// of the definition it sets, as the drawing reads that bit.
struct TupletBoxCase {
    int item;
    const char* label;
    bool wordB;
    uint16_t bit;
};
const TupletBoxCase kTupletBoxCases[] = {
    {kTupletHorizontalMovesCheck, "Drags move it sideways", false, kTupletHorizontalMoves},
    {kTupletNoNudgeCheck, "No sideways nudge of the number", false, kTupletNoNudge},
    {kTupletBreakBracketCheck, "Break the bracket at the number", false, kTupletBreakBracket},
    {kTupletRightHookAsLeftCheck, "Right hook as long as the left", false, kTupletRightHookAsLeft},
    {kTupletReferenceBelowCheck, "Reference below the notes", false, kTupletReferenceBelow},
    {kTupletFrameLevelCheck, "Placed for the whole measure", false, kTupletFrameLevel},
    {kTupletLevelCheck, "Keep the bracket level", true, kTupletLevel},
    {kTupletReachSpanEndCheck, "Bracket to the end of its time", true, kTupletReachSpanEnd},
    {kTupletMetricCentreCheck, "Number at the metric middle", true, kTupletMetricCentre},
    {kTupletAvoidStaffCheck, "Keep out of the staff", true, kTupletAvoidStaff},
};

TEST_F(TimeSignatureTupletPages, EachTupletBoxSetsTheBitItsLabelNamesAndNoOther)
{
    // The page's own table names the same bit for every box.
    for (const TupletBoxCase& c : kTupletBoxCases) {
        // Held in a local so that begin and end belong to the same object, whatever the function
        // returns.
        const auto checks = TupletFlagChecks();
        const auto found = std::find_if(checks.begin(), checks.end(),
                                        [&](const TupletFlagCheck& check) { return check.check == c.item; });
        // Must stop the test here, because the next lines dereference the iterator.
        ASSERT_NE(found, checks.end()) << c.label;
        EXPECT_EQ(found->wordB, c.wordB) << c.label;
        EXPECT_EQ(found->bit, c.bit) << c.label;
    }
    // Every row above was found in the page's table, so equal sizes mean that the page has no
    // further box that this list lacks. A new box needs a row in both.
    EXPECT_EQ(TupletFlagChecks().size(), std::size(kTupletBoxCases));
    for (const TupletBoxCase& c : kTupletBoxCases) {
        SCOPED_TRACE(c.label);
        // A copy, not a reference, since the page overwrites the default definition. The
        // definition is not reset between boxes, so each case starts from the result of the one
        // before.
        const TupletDef before = DefaultTupletDef;
        SCTupletDefPage page;
        std::string label;
        RunPage(page, [&](HWND sheet, HWND window) {
            label = Text(window, c.item);
            Click(window, c.item);
            PressOk(sheet);
        });
        EXPECT_EQ(label, c.label);
        const TupletDef& after = DefaultTupletDef;
        const uint16_t changed = c.wordB ? after.tuplFlag : after.flag;
        const uint16_t was = c.wordB ? before.tuplFlag : before.flag;
        // A click toggles, so the expectation is the old word with one bit flipped rather than
        // set. Comparing the whole word also catches any other bit that moved.
        EXPECT_EQ(changed, uint16_t(was ^ c.bit));
        // The word that the box does not belong to must come through untouched.
        EXPECT_EQ(c.wordB ? after.flag : after.tuplFlag, c.wordB ? before.flag : before.tuplFlag);
    }
}

// Returns the rows in list order, so that an index in the result is the row number and, for these
// combos, the stored value.
std::vector<std::string> ComboEntries(HWND page, int combo)
{
    std::vector<std::string> entries;
    HWND box = GetDlgItem(page, combo);
    const int count = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so an entry must fit in 127 characters and its
        // terminator.
        char text[128] = {};
        SendMessageA(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

TEST_F(TimeSignatureTupletPages, ThePlacementAndShapeListsOfferWhatTheDrawingReadsFromTheirBits)
{
    SCTupletDefPage page;
    std::vector<std::string> placements;
    std::vector<std::string> shapes;
    RunPage(page, [&](HWND sheet, HWND window) {
        placements = ComboEntries(window, kTupletPlacementCombo);
        shapes = ComboEntries(window, kTupletShapeCombo);
        // The list's row n is value n.
        SendMessageA(GetDlgItem(window, kTupletPlacementCombo), CB_SETCURSEL, kTupletPlaceBelow, 0);
        // CB_SETCURSEL does not notify the parent. Without this message the page would not learn
        // of the new selection.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kTupletPlacementCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kTupletPlacementCombo)));
        SendMessageA(GetDlgItem(window, kTupletShapeCombo), CB_SETCURSEL, kTupletShapeBracket, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kTupletShapeCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kTupletShapeCombo)));
        PressOk(sheet);
    });
    // The sizes are asserted first because the checks that follow index the vectors directly.
    ASSERT_EQ(placements.size(), 5u);
    EXPECT_EQ(placements[kTupletPlaceStemSide], "Stem side");
    EXPECT_EQ(placements[kTupletPlaceNoteSide], "Note side");
    EXPECT_EQ(placements[kTupletPlaceAbove], "Above");
    EXPECT_EQ(placements[kTupletPlaceBelow], "Below");
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[kTupletShapeNone], "Nothing");
    EXPECT_EQ(shapes[kTupletShapeCurved], "Slur");
    EXPECT_EQ(shapes[kTupletShapeBracket], "Bracket");
    EXPECT_EQ(TupletPlacement(DefaultTupletDef), kTupletPlaceBelow);
    EXPECT_EQ(TupletShape(DefaultTupletDef), kTupletShapeBracket);
}

// Hook lengths change sign on the way in and on the way out: -12 is shown as 12, and a typed 12 is
// stored as -12. The slope has no such twist, so 7 stays 7.
TEST_F(TimeSignatureTupletPages, TupletFieldsStoreWhatTheyShowWithTheHooksNegated)
{
    SCTupletDefPage page;
    bool hookShownNegated = false;
    RunPage(page, [&](HWND sheet, HWND window) {
        hookShownNegated = std::atof(Text(window, kTupletLeftHookLenField).c_str()) > 0;
        // Selections count from zero, so 3 is the fourth row.
        SendMessageA(GetDlgItem(window, kTupletNumberCombo), CB_SETCURSEL, 3, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kTupletNumberCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kTupletNumberCombo)));
        Type(window, kTupletLeftHookLenField, "12");
        Type(window, kTupletSlopeField, "7");
        PressOk(sheet);
    });
    EXPECT_TRUE(hookShownNegated) << "a stored hook of -12 shows as 12";
    EXPECT_EQ(TupletNumberStyle(DefaultTupletDef), 3) << "item 4 is value 3";
    EXPECT_EQ(DefaultTupletDef.leftHookLen, -12);
    EXPECT_EQ(DefaultTupletDef.slope, 7);
}

// Applying clears the change mark, and a page without the mark records nothing. That is why OnOK
// can run again after the sheet has gone and still leave a single step.
TEST_F(TimeSignatureTupletPages, ApplyingTheTupletPageAgainWithoutAChangeRecordsNoFurtherStep)
{
    SCTupletDefPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kTupletHorizontalMovesCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(page.IsChanged()) << "applied";
    // The sheet's OK, or Apply, of the same page once more.
    page.OnOK();
    const std::vector<uint32_t> history = History();
    // Asserted before indexing: the old size is the index of the one new step.
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(DocUndoInfo(history[before]).undoId, kTupletDefPageUndo);
}

// Edits a check box, a field of the part set and a number in one visit. All three must share a
// single undo step, while the score set, which has the same kind of field, stays at 24.
TEST_F(TimeSignatureTupletPages, TheTimeSignaturePageAppliesBothSetsAsOneStepThatUndoes)
{
    SCTimeSignature page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        EXPECT_TRUE(Checked(window, kTimeSigAbbreviateCommon));
        EXPECT_EQ(Text(window, kTimeSigDistance1), "12") << "the space after";
        Click(window, kTimeSigAbbreviateCommon);
        Type(window, kTimeSigPartDistance2, "30");
        Type(window, kTimeSigNumber, "9");
        PressOk(sheet);
    });
    EXPECT_FALSE(AbbreviateCommonTime);
    EXPECT_EQ(PartTimeSigOptions.timeSpaceBefore, 30);
    EXPECT_EQ(ScoreTimeSigOptions.timeSpaceBefore, 24) << "the score's set kept";
    EXPECT_EQ(TimeSigOption37b, 9);
    const std::vector<uint32_t> history = History();
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(DocUndoInfo(history[before]).undoId, kTimeSignaturePageUndo);
    // The records hold the change: a reload keeps it, undo takes it back.
    LoadDocumentOptions();
    EXPECT_FALSE(AbbreviateCommonTime);
    EXPECT_EQ(PartTimeSigOptions.timeSpaceBefore, 30);
    // One undo has to bring back all three values: the check mark, 30 to 24 and 9 to 6. The
    // options are read straight afterwards, without another reload.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_TRUE(AbbreviateCommonTime);
    EXPECT_EQ(PartTimeSigOptions.timeSpaceBefore, 24);
    EXPECT_EQ(TimeSigOption37b, 6);
}

// One button press with a scripted answer; changed tells whether it should cost an undo step.
struct SymbolCase {
    int button;
    int field;         // 0: the plus sign, kept in the page
    uint32_t chosen;   // 0: the dialog is cancelled
    bool changed;
};

// Covers a new character, a cancelled dialog, the character already in use and a code above 127.
// Picking '+' where '+' already stands counts as no change, just like cancelling.
TEST_F(TimeSignatureTupletPages, SymbolButtonsChangeThePageOnlyForANewCharacter)
{
    const SymbolCase cases[] = {
        {kTimeSigCommonButton, kTimeSigCommonChar, 'x', true},
        {kTimeSigPartCutButton, kTimeSigPartCutChar, 0, false},
        {kTimeSigPlusButton, 0, '+', false},
        {kTimeSigPartPlusButton, 0, 200, true},
    };
    SetSymbolSelectChooser(ChooseScripted);
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Set anew for each case, before the click that opens the chooser.
        g_chosen = c.chosen;
        SCTimeSignature page;
        const size_t before = History().size();
        std::string shown;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, c.button);
            if (c.field != 0)
                shown = Text(window, c.field);
            PressOk(sheet);
        });
        // False in either case, so it cannot tell an applied change from none; the history size at
        // the end of the loop does that.
        EXPECT_EQ(page.IsChanged(), false) << "applied or unchanged";
        if (c.field == kTimeSigCommonChar) {
            EXPECT_EQ(shown, "x");
            EXPECT_EQ(ScoreTimeSigOptions.timeSymCommon, 'x');
        } else if (c.field == kTimeSigPartCutChar) {
            EXPECT_EQ(shown, "C") << "a cancelled choice keeps the character";
        }
        if (c.button == kTimeSigPartPlusButton) {
            // Character codes above 127 stay the character they are.
            EXPECT_EQ(PartTimeSigOptions.symPlusForTimeSig, 200);
        }
        EXPECT_EQ(History().size(), before + (c.changed ? 1u : 0u));
    }
}

}  // namespace time_signature_tuplet_pages_test

namespace time_signature_tuplet_pages_test {

// Filled from inside the running sheet and compared after it has closed.
std::vector<std::string> g_listed;
// Called for modal dialogs by template, so anything but the property sheet is passed over. It
// copies the page list and then cancels, which lets the modal call return.
void ReadPageList(HWND dialog, int templateId, void*)
{
    if (templateId != STV_PROPERTY_SHEET_TEMPLATE)
        return;
    HWND list = GetDlgItem(dialog, kPageListItem);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        g_listed.emplace_back(text);
    }
    PressCancel(dialog);
}

TEST_F(TimeSignatureTupletPages, TheDocumentOptionsSheetListsItsPagesByName)
{
    // The driver appends, so names left from an earlier run of the test would otherwise be counted
    // too.
    g_listed.clear();
    StvSetModalDialogDriver(ReadPageList, nullptr);
    // False because the driver cancels the sheet.
    EXPECT_FALSE(RunDocumentOptionsSheet());
    const std::vector<std::string> expected = {"Accidentals", "Alternate Notation", "Augmentation Dots", "Beams",
                                               "Chords", "Clefs", "Flags", "Fonts", "Grace Notes", "Grids/Guides",
                                               "Key Signatures", "Layers", "Lines and Curves", "Lyrics",
                                               "Staves", "Stems", "Text", "Time Signatures", "Tuplets", "Worksheets"};
    // Compares count, spelling and order at once. The expected names are alphabetical, so a new
    // page belongs at its alphabetical place here.
    EXPECT_EQ(g_listed, expected);
}

}  // namespace time_signature_tuplet_pages_test
