// The staff and stem pages driven by messages in their sheet: the staff
// distance shown downwards and stored negative, the stem box that shows a
// bit of the beaming word inverted, one undo step per apply and nothing on
// Cancel; the stem-connection button opens the grid, whose edits reach the
// document's table and turn the page's switch on.
#include <gtest/gtest.h>

#include <string>

#include "option_page_sheet.h"
#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/stem_connection_editor.h"
#include "stv/dialogs/stem_connection_grid.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/option_record_words.h"
#include "stv/options/staff_options_page.h"
#include "stv/options/stem_options_page.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/dialogs/dialog_items.h"

namespace staff_and_stem_pages_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

using StaffAndStemPages = option_page_sheet::OptionPageSheet;

// Tag passed to LoadOtherRecord, so the grid tests can read the stored table entry directly as
// well as through the loaded prefs.
constexpr uint16_t kStemConnectionRecord = 54;

// A click on a dialog's button as its parent hears it.
void PressIn(HWND dialog, int button)
{
    // SendMessage returns after the dialog has handled the click, so whatever the button does has
    // happened before the caller's next statement. The lParam carries the button's own handle, as
    // a real notification does.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// One connection entry in the document, stored as when it was opened, the
// page's switch off.
void OneStemConnection()
{
    // Starting from a reset lets the two-pass grid test begin each pass alike: its first pass
    // leaves 1088 in the table, and this brings values[0] back to 64.
    ResetMusicCharOptions();
    GetMusicCharsPrefs().stemConnections[0] = StemConnection{0, 200, {64, -64, 0, 0}};
    // The entry has to be in the document as well as in memory, because the tests read its record
    // back and reload the options from it.
    ASSERT_TRUE(SaveDocumentOptions());
    RegisterDisplayControlClass(nullptr);
}

// The grid's Edit on the first entry; the editor types the up-stem offset
// and closes with `editorButton`; the grid closes with `gridButton`.
void ScriptGridEdit(int editorButton, int gridButton)
{
    // Steps are queued in the order the dialogs open, the grid first and the editor second.
    // Pressing Edit opens the editor while the grid's step is still running, so the grid's closing
    // button is pressed after the editor is gone. The buttons are captured by value because the
    // steps run after this function has returned.
    option_page_sheet::NestedSteps().push_back([=](HWND grid) {
        PressIn(grid, kSelectEdit);
        PressIn(grid, gridButton);
    });
    option_page_sheet::NestedSteps().push_back([=](HWND editor) {
        // 1088 is the value in its stored form; the helper writes it in the current measurement
        // unit, and the tests expect 1088 back in values[0].
        SetDlgItemMeasurementFixed(editor, kStemEditorUpVertical, 1088, GetMeasurementUnit());
        // Setting a field's text from code raises no EN_KILLFOCUS, so the notice of leaving the
        // field is sent by hand before the button is pressed.
        SendMessageA(editor, WM_COMMAND, MAKEWPARAM(kStemEditorUpVertical, EN_KILLFOCUS), 0);
        PressIn(editor, editorButton);
    });
}

TEST_F(StaffAndStemPages, TheStaffDistanceShowsDownwardsAndIsStoredNegative)
{
    // Cancel goes first. Both passes expect the page to open on 320, and the OK pass changes the
    // stored distance, so the other order would break the second pass.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SCStaffOptionsPage page;
        const size_t before = History().size();
        std::string shown;
        bool onChecked = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            // Read before anything is typed, so it holds what the page loaded. The results are
            // carried out in locals and checked after RunPage returns.
            shown = Text(window, kStaffDistanceField);
            onChecked = Checked(window, kStaffSwitchOnRadio);
            Type(window, kStaffDistanceField, "288");
            Type(window, kStaffSecondValueField, "40");
            Click(window, kStaffSwitchOffRadio);
            if (ok)
                PressOk(sheet);
            else
                PressCancel(sheet);
        });
        EXPECT_EQ(shown, "320");
        EXPECT_TRUE(onChecked);
        EXPECT_EQ(History().size(), before + (ok ? 1u : 0u));
        // Reloading replaces the values in memory with the document's, so the checks below show
        // what was stored, or for Cancel that nothing was.
        LoadDocumentOptions();
        // Typing 288 stores -288. After Cancel the distance is still -320, the value the page
        // showed as 320.
        EXPECT_EQ(GetDefaultStaffDistance(), ok ? -288 : -320);
        EXPECT_EQ(GetStaffOption2(), ok ? 40 : 50);
        EXPECT_EQ(GetStaffOption3(), ok ? 0 : 1);
    }
    // Takes back the one step of the OK pass. Nothing is reloaded before the check, so the undo
    // itself has to bring the value in memory back to -320.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(GetDefaultStaffDistance(), -320);
}

TEST_F(StaffAndStemPages, TheStemBoxIsCheckedWhileTheBeamingWordsBitIsClear)
{
    struct Case {
        uint16_t word;
        bool checked;
    };
    // The two words differ in bit 0x0004 alone: 0x001A has it clear, so the box is checked, and
    // 0x001E has it set, so the box is clear.
    for (const Case& c : {Case{0x001A, true}, Case{0x001E, false}}) {
        SCOPED_TRACE(c.word);
        DocStemBeamOptions.beamingFlags = c.word;
        SCStemOptionsPage page;
        // Starts as the opposite of the expected state, so the test fails if the page's callback
        // does not run.
        bool checked = !c.checked;
        RunPage(page, [&](HWND sheet, HWND window) {
            checked = Checked(window, kStemFlagCheck);
            Click(window, kStemFlagCheck);
            PressOk(sheet);
        });
        EXPECT_EQ(checked, c.checked);
        // The exclusive or also shows that the other bits survive: 0x001A becomes 0x001E and
        // 0x001E becomes 0x001A.
        EXPECT_EQ(DocStemBeamOptions.beamingFlags, c.word ^ 0x0004) << "the click turns the bit over";
        LoadDocumentOptions();
        EXPECT_EQ(DocStemBeamOptions.beamingFlags, c.word ^ 0x0004);
    }
}

TEST_F(StaffAndStemPages, TheStemPageStoresItsMeasurementsAsOneStep)
{
    SCStemOptionsPage page;
    const size_t before = History().size();
    std::string width;
    RunPage(page, [&](HWND sheet, HWND window) {
        width = Text(window, kStemLineWidthField);
        Type(window, kStemLengthField, "90");
        Type(window, kStemShortLengthField, "50");
        Type(window, kStemStemletField, "20");
        Type(window, kStemReversedAllowanceField, "400");
        // Width and lift are typed in units of 64 stored steps: 2.5 is stored as 160 and the lift
        // of 5 as 320. The lengths above are stored as typed, 90 as 90.
        Type(window, kStemLineWidthField, "2.5");
        Type(window, kStemLiftField, "5");
        // The switch is off at the start, as the check after the undo shows, so one click turns it
        // on.
        Click(window, kStemConnectionsCheck);
        PressOk(sheet);
    });
    EXPECT_EQ(width, "3.5") << "224 in 1/64 page units";
    // The edits reach three groups of settings, yet must form a single step. This is an ASSERT
    // because the undo below relies on that step being the last one.
    ASSERT_EQ(History().size(), before + 1);
    LoadDocumentOptions();
    const StemBeamOptions& o = DocStemBeamOptions;
    EXPECT_EQ(o.stemLength, 90);
    EXPECT_EQ(o.shortStemLength, 50);
    EXPECT_EQ(DocEntryDrawOptions.restStemletLength, 20);
    EXPECT_EQ(o.reversedStemAllowance, 400);
    EXPECT_EQ(o.stemLineWidth, 160);
    EXPECT_EQ(DocEntryDrawOptions.defStemLift, 320);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnectionsOn, 1);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocStemBeamOptions.stemLength, 84);
    EXPECT_EQ(DocStemBeamOptions.stemLineWidth, 224);
    EXPECT_EQ(DocEntryDrawOptions.defStemLift, 256);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnectionsOn, 0);
}

// The grid's change is its own undoable edit of the table, kept whichever
// way the sheet closes; the switch the page turned on is stored only by OK.
TEST_F(StaffAndStemPages, TheStemConnectionButtonEditsTheTableAndTurnsTheSwitchOn)
{
    // The table edit is expected in both passes, while the switch depends on how the sheet closes.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OneStemConnection();
        ScriptGridEdit(IDOK, IDOK);
        // Without clearing, the dialogs of the first pass would still be counted in the second and
        // the size would not be 2.
        option_page_sheet::NestedShown().clear();
        SCStemOptionsPage page;
        // Both flags start opposite to what is expected, so a callback that did not run cannot
        // pass.
        bool before = true;
        bool after = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            before = Checked(window, kStemConnectionsCheck);
            Click(window, kStemConnectionsButton);
            // Read straight after the click, while the sheet is still open: the page has already
            // shown the switch as on before OK or Cancel decides whether it is stored.
            after = Checked(window, kStemConnectionsCheck);
            if (ok)
                PressOk(sheet);
            else
                PressCancel(sheet);
        });
        // An ASSERT, because the next check indexes the second entry.
        ASSERT_EQ(option_page_sheet::NestedShown().size(), 2u);
        EXPECT_EQ(option_page_sheet::NestedShown()[1], kStemConnectionEditorDialog);
        EXPECT_FALSE(before);
        EXPECT_TRUE(after);
        StemConnection stored;
        // Reads the record itself, so the new offset is seen in the document before any options
        // are reloaded.
        ASSERT_TRUE(LoadOtherRecord(kStemConnectionRecord, kOptionRecordCmper, 0, &stored, nullptr));
        EXPECT_EQ(stored.values[0], 1088);
        LoadDocumentOptions();
        EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].values[0], 1088);
        EXPECT_EQ(GetMusicCharsPrefs().stemConnectionsOn, ok ? 1 : 0);
    }
}

TEST_F(StaffAndStemPages, CancelInTheStemConnectionEditorLeavesTableAndPage)
{
    OneStemConnection();
    // Both dialogs close with Cancel, after the editor's field was changed to 1088, so there is a
    // real edit to throw away.
    ScriptGridEdit(IDCANCEL, IDCANCEL);
    const size_t before = History().size();
    SCStemOptionsPage page;
    bool after = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kStemConnectionsButton);
        after = Checked(window, kStemConnectionsCheck);
        // The sheet is closed with OK, not Cancel, so an unchanged history shows that the page had
        // nothing to store.
        PressOk(sheet);
    });
    // Shows that the grid and the editor did open, so the unchanged table is the result of their
    // Cancel buttons.
    EXPECT_EQ(option_page_sheet::NestedShown().size(), 2u);
    EXPECT_FALSE(after);
    EXPECT_EQ(History().size(), before) << "nothing changed, nothing to undo";
    StemConnection stored;
    ASSERT_TRUE(LoadOtherRecord(kStemConnectionRecord, kOptionRecordCmper, 0, &stored, nullptr));
    EXPECT_EQ(stored.values[0], 64);
    LoadDocumentOptions();
    EXPECT_EQ(GetMusicCharsPrefs().stemConnections[0].values[0], 64);
    EXPECT_EQ(GetMusicCharsPrefs().stemConnectionsOn, 0);
}

TEST_F(StaffAndStemPages, TheSheetListsBothPages)
{
    const auto pages = MakeDocumentOptionPages();
    int found = 0;
    for (const auto& page : pages) {
        const UINT id = page->GetTemplateId();
        // The || binds tighter than the ?:, so a page adds 1 when it has either template.
        found += id == kStaffOptionsPageTemplate || id == kStemOptionsPageTemplate ? 1 : 0;
    }
    EXPECT_EQ(found, 2);
}

}  // namespace staff_and_stem_pages_test
