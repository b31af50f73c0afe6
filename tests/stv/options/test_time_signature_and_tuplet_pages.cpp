// The time signature and tuplet option pages driven by messages in their
// sheet: what a field shows and what it stores, the value in tenths that
// the tuplet page refuses, the bracket mode's two bits, one undo step per
// change however often the page is applied, symbol buttons, and the
// options surviving a reload of the document's option records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/time_signature_page.h"
#include "stv/options/tuplet_def_page.h"
#include "velmar/db/undo_transaction.h"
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

class TimeSignatureTupletPages : public option_page_sheet::OptionPageSheet {
protected:
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        OptionPageSheet::TearDown();
    }
};

uint32_t g_chosen = 0;
bool ChooseScripted(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    if (g_chosen == 0)
        return false;
    *character = g_chosen;
    return true;
}

struct TenthsCase {
    const char* typed;
    int16_t stored;   // what the page holds afterwards
    bool refused;     // message 7108 and the page stays
};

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
        StvClearMessageBoxLog();
        const int16_t kept = TupletOption37f;
        SCTupletDefPage page;
        double shownAfter = -1;
        bool leftAfterOk = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kTupletTenthsField, c.typed);
            PressOk(sheet);
            // A refused page keeps the sheet open.
            leftAfterOk = !IsWindow(sheet);
            if (!leftAfterOk) {
                shownAfter = std::atof(Text(window, kTupletTenthsField).c_str());
                PressCancel(sheet);
            }
        });
        EXPECT_EQ(page.m_tenths, c.stored);
        EXPECT_EQ(StvMessageBoxLogCount(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_DOUBLE_EQ(shownAfter, c.stored / 10.0) << "put back in range";
            EXPECT_EQ(TupletOption37f, kept) << "nothing applied";
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        } else {
            EXPECT_EQ(TupletOption37f, c.stored);
        }
    }
}

TEST_F(TimeSignatureTupletPages, AnUnchangedTupletPageIsLeftWithoutReadingItsFields)
{
    SCTupletDefPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // Typed text alone marks the page, so the field is set while the
        // page ignores changes: as if the value were already there.
        page.m_initialised = 0;
        Type(window, kTupletTenthsField, "95");
        page.m_initialised = 1;
        PressOk(sheet);
    });
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(TupletOption37f, 100);
}

struct BracketCase {
    int radio;
    bool bitA;
    bool bitB;
};

TEST_F(TimeSignatureTupletPages, TheBracketRadiosSetTheirTwoBits)
{
    const BracketCase cases[] = {
        {kTupletBracketAlwaysRadio, true, true},
        {kTupletBracketNeverRadio, false, false},
        {kTupletBracketOnNumberRadio, true, false},
    };
    for (const BracketCase& c : cases) {
        SCOPED_TRACE(c.radio);
        TupletDef start;
        // From the other extreme each time.
        start.flag = c.bitA ? uint16_t(start.flag & ~0x8000u) : uint16_t(start.flag | 0x8000u);
        start.tuplFlag = c.bitB ? uint16_t(start.tuplFlag & ~0x10u) : uint16_t(start.tuplFlag | 0x10u);
        SetDefaultTupletDef(start);
        SCTupletDefPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, c.radio);
            PressOk(sheet);
        });
        EXPECT_EQ((DefaultTupletDef.flag & 0x8000) != 0, c.bitA);
        EXPECT_EQ((DefaultTupletDef.tuplFlag & 0x10) != 0, c.bitB);
    }
}

TEST_F(TimeSignatureTupletPages, TupletFieldsStoreWhatTheyShowWithTheHooksNegated)
{
    SCTupletDefPage page;
    bool hookShownNegated = false;
    RunPage(page, [&](HWND sheet, HWND window) {
        hookShownNegated = std::atof(Text(window, kTupletLeftHookLenField).c_str()) > 0;
        SendMessageA(GetDlgItem(window, kTupletNumberCombo), CB_SETCURSEL, 3, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kTupletNumberCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kTupletNumberCombo)));
        Type(window, kTupletLeftHookLenField, "12");
        Type(window, kTupletSlopeField, "7");
        PressOk(sheet);
    });
    EXPECT_TRUE(hookShownNegated) << "a stored hook of -12 shows as 12";
    EXPECT_EQ(DefaultTupletDef.flag & 0x000F, 3) << "item 4 is value 3";
    EXPECT_EQ(DefaultTupletDef.leftHookLen, -12);
    EXPECT_EQ(DefaultTupletDef.slope, 7);
}

TEST_F(TimeSignatureTupletPages, ApplyingTheTupletPageAgainWithoutAChangeRecordsNoFurtherStep)
{
    SCTupletDefPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kTupletPlacementCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(page.IsChanged()) << "applied";
    // The sheet's OK, or Apply, of the same page once more.
    page.OnOK();
    const std::vector<uint32_t> history = History();
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(DocUndoInfo(history[before]).undoId, kTupletDefPageUndo);
}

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
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_TRUE(AbbreviateCommonTime);
    EXPECT_EQ(PartTimeSigOptions.timeSpaceBefore, 24);
    EXPECT_EQ(TimeSigOption37b, 6);
}

struct SymbolCase {
    int button;
    int field;         // 0: the plus sign, kept in the page
    uint32_t chosen;   // 0: the dialog is cancelled
    bool changed;
};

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

std::vector<std::string> g_listed;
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
    g_listed.clear();
    StvSetModalDialogDriver(ReadPageList, nullptr);
    EXPECT_FALSE(RunDocumentOptionsSheet());
    const std::vector<std::string> expected = {"Accidentals", "Alternate Notation", "Augmentation Dots", "Beams",
                                               "Chords", "Clefs", "Flags", "Fonts", "Grace Notes", "Grids/Guides",
                                               "Key Signatures", "Layers", "Lines and Curves", "Lyrics",
                                               "Staves", "Stems", "Text", "Time Signatures", "Tuplets", "Worksheets"};
    EXPECT_EQ(g_listed, expected);
}

}  // namespace time_signature_tuplet_pages_test
