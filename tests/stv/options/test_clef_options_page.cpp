// The clef option page driven by messages in its sheet: the typed default
// clef index limited to the page's eight clefs with the preview following
// it, a default clef outside them shown as -1 with clef 0 in the preview,
// and the page's values kept in the document's option records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/markingtools/clef_dialogs.h"
#include "stv/markingtools/clef_palette.h"
#include "stv/options/clef_options_page.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/clef_and_tab_options.h"

namespace clef_options_page_test {

using option_page_sheet::Click;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ClefOptionsPage : public option_page_sheet::OptionPageSheet {};

struct IndexCase {
    const char* typed;
    int16_t clef;  // shown in the preview and applied
};

TEST_F(ClefOptionsPage, TheTypedIndexIsLimitedToTheEightClefsThePreviewShows)
{
    // The valid indexes are 0 to 7: 9 is lowered to 7, -3 is raised to 0 and 4 passes as it is.
    const IndexCase cases[] = {{"9", 7}, {"-3", 0}, {"4", 4}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // None of the expected results is 2, so a page that applied nothing would fail in every
        // round.
        DefaultClef = 2;
        SCClefOptionsPage page;
        // Starts as no clef, so that a preview that was not read is not mistaken for clef 0.
        uint16_t previewed = kNoClefPreview;
        std::string field;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kClefDefaultIndex, c.typed);
            // Read before OK, which shows that the preview follows the typing and does not wait
            // for the page to be applied.
            previewed = ClefPreview::Get(window, kClefPreviewItem);
            field = Text(window, kClefDefaultIndex);
            PressOk(sheet);
        });
        EXPECT_EQ(previewed, uint16_t(c.clef));
        EXPECT_EQ(field, c.typed) << "the field keeps what was typed";
        EXPECT_EQ(DefaultClef, c.clef);
    }
}

struct ChooserCase {
    const char* name;
    int16_t defaultClef;
    int pick;  // the cell clicked in the chooser; -1: Cancel; -2: OK at once
    const char* field;
    // Whether the page counts as changed once the chooser has closed. Accepting counts even when
    // the clef stays the same, as in the case that starts and ends with 6; cancelling does not.
    bool changed;
    int16_t applied;
};

TEST_F(ClefOptionsPage, TheChooserStartsOnTheClefShownAndItsPickBecomesTheIndex)
{
    const ChooserCase cases[] = {
        {"a clef picked", 2, 5, "5", true, 5},
        {"cancelled", 2, -1, "2", false, 2},
        {"OK at once keeps the clef offered", 6, -2, "6", true, 6},
        {"a default clef outside the page's is offered as clef 0", 12, -2, "0", true, 0},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultClef = c.defaultClef;
        SCClefOptionsPage page;
        // Queued before the page runs, because the chooser opens during the button click below and
        // its steps must be waiting by then.
        option_page_sheet::NestedSteps().push_back([&](HWND dialog) {
            if (c.pick == -1) {
                option_page_sheet::PressCancel(dialog);
                return;
            }
            if (c.pick >= 0) {
                // The cells' ids follow one another from the first, so pick 5 is the sixth cell.
                // The click is sent as button down and then up.
                HWND cell = GetDlgItem(dialog, kClefChooserFirstCell + c.pick);
                SendMessageA(cell, WM_LBUTTONDOWN, 0, 0);
                SendMessageA(cell, WM_LBUTTONUP, 0, 0);
            }
            // Shared by a picked cell and by OK at once: a pick, too, is confirmed with OK.
            PressOk(dialog);
        });
        uint16_t previewed = kNoClefPreview;
        std::string field;
        RunPage(page, [&](HWND sheet, HWND window) {
            Click(window, kClefChooseButton);
            previewed = ClefPreview::Get(window, kClefPreviewItem);
            field = Text(window, kClefDefaultIndex);
            EXPECT_EQ(page.IsChanged(), c.changed);
            PressOk(sheet);
        });
        // Exactly one nested dialog must have been shown, and it must be the clef chooser.
        EXPECT_EQ(option_page_sheet::NestedShown(), std::vector<int>{kClefChooserDialogId});
        // The list outlasts the round; without clearing it, the next comparison with a single
        // entry would fail.
        option_page_sheet::NestedShown().clear();
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(DefaultClef, c.applied);
        if (c.changed) {
            EXPECT_EQ(previewed, uint16_t(c.applied));
        }
    }
}

TEST_F(ClefOptionsPage, ADefaultClefOutsideThePagesClefsShowsMinusOneWithClefZeroAndBecomesZeroOnApply)
{
    DefaultClef = 12;
    SCClefOptionsPage page;
    // The page has already read the default clef when it is constructed, before it has a window:
    // 12 lies outside 0 to 7 and is held as -1.
    EXPECT_EQ(page.m_block.clefIndex, -1);
    uint16_t previewed = kNoClefPreview;
    std::string field;
    RunPage(page, [&](HWND sheet, HWND window) {
        field = Text(window, kClefDefaultIndex);
        previewed = ClefPreview::Get(window, kClefPreviewItem);
        // Another control is touched so that there is something to apply while the index field is
        // left alone; its -1 is then applied as 0.
        Click(window, kClefCourtesyCheck);
        PressOk(sheet);
    });
    EXPECT_EQ(field, "-1");
    EXPECT_EQ(previewed, 0) << "the preview never reads outside the page's clefs";
    EXPECT_EQ(DefaultClef, 0);
}

TEST_F(ClefOptionsPage, TheAppliedValuesAreKeptInTheOptionRecordsAndUndone)
{
    SCClefOptionsPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Type(window, kClefDefaultIndex, "3");
        Click(window, kClefFirstSystemCheck);
        Click(window, kClefCourtesyCheck);
        Type(window, kClefSpaceBeforeField, "30");
        Type(window, kClefChangePercentField, "60");
        Type(window, kClefChangeOffsetField, "-10");
        PressOk(sheet);
    });
    // The preview's drawing may add its font to the document as a step of
    // its own; the page's apply is one step, the last.
    const std::vector<uint32_t> history = History();
    // Counts only steps added since the page was built and tells them apart by undo id, so a font
    // step does not upset the result.
    int pageSteps = 0;
    for (size_t i = before; i < history.size(); ++i)
        pageSteps += DocUndoInfo(history[i]).undoId == kClefOptionsPageUndo ? 1 : 0;
    EXPECT_EQ(pageSteps, 1);
    // Also guards the call to back() below, which needs a history that is not empty.
    ASSERT_GT(history.size(), before);
    // The page's step has to be the newest, because the single undo further down takes back only
    // the last one.
    EXPECT_EQ(DocUndoInfo(history.back()).undoId, kClefOptionsPageUndo);
    LoadDocumentOptions();
    EXPECT_EQ(DefaultClef, 3);
    // The two checks were clicked, not set: this one goes from 0 to 1 and the courtesy clefs from
    // 1 to 0, as the values after the undo confirm.
    EXPECT_EQ(ClefFirstSystemOnly, 1);
    EXPECT_EQ(CourtesyClefsAtSystemEnd, 0);
    // This value lives in the measure spacing options and not with the other clef options, yet it
    // must come back from the same reload.
    EXPECT_EQ(GetMeasSpacingOpts().ClefSpace1, 30);
    EXPECT_EQ(ClefChangePercent, 60);
    EXPECT_EQ(ClefChangeOffset, -10);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DefaultClef, 0);
    EXPECT_EQ(ClefFirstSystemOnly, 0);
    EXPECT_EQ(CourtesyClefsAtSystemEnd, 1);
    EXPECT_EQ(ClefChangeOffset, -8);
}

}  // namespace clef_options_page_test
