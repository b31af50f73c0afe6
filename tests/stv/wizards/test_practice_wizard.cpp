// The practice-file wizard played through messages: the pages each type
// and score shape gives, the parts page's refusals and what it stores, the
// solo page's modes, the accompaniment table's rows and what they store,
// the greeting's setting, and the practice part lists of the plug-ins and
// the MIDI export.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "practice_fixture.h"
#include "stv/wizards/accomp_splash_dialog.h"
#include "stv/wizards/accompaniment_table.h"
#include "stv/wizards/practice_wizard.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/records/play_specs.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/platform_services.h"
#include "stv/parts/manage_parts_dialog.h"

namespace practice_wizard_test {

using namespace practice_fixture;
using fret_dialog_fixture::Click;
using fret_dialog_fixture::FretDialogSteps;

namespace {

// The handle is that of the page current at the time of the call, so it has to be fetched again
// after a move to another page.
HWND Page(HWND sheet)
{
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void Pump()
{
    // PeekMessage does not wait, so the loop ends once the queue is empty. Work that a click has
    // posted is thus done before the test looks at the result.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Gives the page list as it stands at the call. The list depends on the chosen type, so tests take
// it after Next has been clicked on the type page.
std::vector<UINT> Templates(const TXPWizardDialog& wizard)
{
    std::vector<UINT> out;
    for (int i = 0; i < wizard.GetPageCount(); ++i)
        out.push_back(wizard.GetPage(i)->GetTemplateId());
    return out;
}

// The texts of the message boxes shown, and the text of a message.
std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
        StvMessageBoxRecord box{};
        if (StvGetMessageBoxLog(i, &box))
            texts.push_back(box.text);
    }
    return texts;
}

// Expected texts are loaded by id from the resources, so the tests compare with the wording in use
// and need no copy of it.
std::vector<std::string> MessagesOf(std::vector<int> ids)
{
    std::vector<std::string> texts;
    for (int id : ids) {
        // The buffer starts zeroed, so an id for which nothing is written gives an empty text
        // rather than stray bytes.
        char text[512] = {};
        LoadResString(id, text, int(sizeof text));
        texts.push_back(text);
    }
    return texts;
}

// Loads a new object, so a test sees what was saved and not the values a page still holds in
// memory.
TXPSettings StoredSettings()
{
    TXPSettings settings;
    settings.Load();
    return settings;
}

std::vector<int16_t> Staves(const TXPSettings& settings)
{
    // The settings object is itself the list of accompaniment staves, which is why its own
    // iterators give the staff numbers.
    return std::vector<int16_t>(settings.begin(), settings.end());
}

}  // namespace

class PracticeWizard : public PracticeDocument {
protected:
    // Runs the wizard; `steps` plays it from the type page.
    void Run(TXPWizardDialog& wizard, std::function<void(HWND sheet)> steps)
    {
        // The steps are filed under the sheet's template id. They are captured by copy because the
        // map entry outlives this call.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [steps](HWND sheet) {
            Pump();
            steps(sheet);
            // Steps that finish the wizard destroy the sheet. Otherwise it is cancelled here,
            // since DoModal would not return while the sheet stays open.
            if (IsWindow(sheet)) {
                Click(sheet, IDCANCEL);
            }
        };
        // The steps run inside this call, so locals they capture by reference hold their results
        // once it returns.
        wizard.DoModal();
    }
    static void Next(HWND sheet)
    {
        // A page may refuse to be left. The click then keeps the same page, and callers compare
        // the active template before and after to see it.
        Click(sheet, ID_WIZNEXT);
        Pump();
    }
    // A click on the row's name: the row becomes the one selected.
    static void ClickRow(HWND list, int row)
    {
        // Rows are counted from 0, the all-row, with no header above them: row 2 is hit at twice
        // the row height plus 4. An x of 60 lies beyond the check box, which is hit at 4.
        const LPARAM at = MAKELPARAM(60, row * STV_LISTVIEW_ROW_HEIGHT + 4);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
    static void ChooseType(HWND sheet, int radio)
    {
        HWND page = Page(sheet);
        // CheckRadioButton clears the other buttons of the id range but does not notify the page,
        // so the click that follows is what tells it of the choice.
        CheckRadioButton(page, kPracticeTypeAssessRadio, kPracticeTypeSoloRadio, radio);
        Click(page, radio);
    }
};

TEST_F(PracticeWizard, AOneStaffScoreWithoutPartsGetsThePagesOfEachType)
{
    AddStaff(1, 0, "Flute");
    // With one staff, nothing is left to accompany an assessed or solo part, so both types go from
    // the solo page straight to the file texts. The accompaniment type has no solo page.
    struct Case {
        int radio;
        std::vector<UINT> pages;
    } cases[] = {
        {kPracticeTypeAssessRadio, {kPracticeTypeTemplate, kPracticeSoloTemplate, kPracticeFileInfoTemplate}},
        {kPracticeTypeSoloRadio, {kPracticeTypeTemplate, kPracticeSoloTemplate, kPracticeFileInfoTemplate}},
        {kPracticeTypeAccompRadio, {kPracticeTypeTemplate, kPracticeAccompTemplate, kPracticeFileInfoTemplate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // The constructor already examines the score, so the staves must exist before it runs.
        // Both flags are checked before a page is shown.
        TXPWizardDialog wizard;
        EXPECT_TRUE(wizard.SingleOrGrandStaffScore);
        EXPECT_TRUE(wizard.SingleStaffScore);
        std::vector<UINT> pages;
        UINT shown = 0;
        Run(wizard, [&](HWND sheet) {
            ChooseType(sheet, c.radio);
            Next(sheet);
            pages = Templates(wizard);
            shown = wizard.GetActivePage()->GetTemplateId();
        });
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(shown, c.pages[1]);
        // Each case has a new wizard, so the solo case finds SkipSpecial still false. A wizard
        // that has shown assessed parts first keeps it true.
        if (c.radio == kPracticeTypeAssessRadio) {
            EXPECT_TRUE(wizard.solo.parts.StaffMode);
            EXPECT_TRUE(wizard.solo.instruments.SkipSpecial);
            EXPECT_STREQ(wizard.solo.instruments.key.GetText(), kAssessInstrumentKey);
            EXPECT_FALSE(wizard.solo.CanManageParts);
        }
        if (c.radio == kPracticeTypeSoloRadio) {
            EXPECT_TRUE(wizard.solo.parts.StaffMode);
            EXPECT_STREQ(wizard.solo.instruments.key.GetText(), kSoloInstrumentKey);
            EXPECT_FALSE(wizard.solo.instruments.SkipSpecial);
        }
    }
    // The pages worked on the staff itself, in StaffMode, and did not create a part definition to
    // do so.
    EXPECT_EQ(CountPartDefinitions(), 0) << "no parts were needed";
}

TEST_F(PracticeWizard, GoingBackFromAssessedToSoloRebuildsThePagesAndKeepsSpecialIdsOut)
{
    // A second staff and a stored part take this score out of the one-staff case: assessed use now
    // gets the parts page, and an accompaniment page appears.
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    MakePart({1}, 0);
    TXPWizardDialog wizard;
    std::vector<UINT> first, second;
    Run(wizard, [&](HWND sheet) {
        ChooseType(sheet, kPracticeTypeAssessRadio);
        Next(sheet);
        first = Templates(wizard);
        // Back returns to the type page, where another choice can be made. The next click on Next
        // then builds the page list again.
        Click(sheet, ID_WIZBACK);
        Pump();
        ChooseType(sheet, kPracticeTypeSoloRadio);
        Next(sheet);
        second = Templates(wizard);
        HWND page = Page(sheet);
        EXPECT_EQ(wizard.GetActivePage()->GetTemplateId(), kPracticeSoloTemplate);
        EXPECT_TRUE(fret_dialog_fixture::ItemShown(page, kPracticeSoloManageButton));
    });
    EXPECT_EQ(first, (std::vector<UINT>{kPracticeTypeTemplate, kPracticePartsTemplate, kPracticeAccompTemplate,
                                        kPracticeFileInfoTemplate}));
    // There are still four pages and just the second differs, so the earlier list was replaced and
    // not added to.
    EXPECT_EQ(second, (std::vector<UINT>{kPracticeTypeTemplate, kPracticeSoloTemplate, kPracticeAccompTemplate,
                                         kPracticeFileInfoTemplate}));
}

TEST_F(PracticeWizard, TheSoloPageKeepsSpecialIdsOutOnceAssessedPartsShowedIt)
{
    AddStaff(1, 0, "Flute");
    TXPWizardDialog wizard;
    Run(wizard, [&](HWND sheet) {
        // No type is chosen before this click, so the test relies on assessed parts being the
        // preset type.
        Next(sheet);
        EXPECT_TRUE(wizard.solo.instruments.SkipSpecial);
        Click(sheet, ID_WIZBACK);
        Pump();
        ChooseType(sheet, kPracticeTypeSoloRadio);
        Next(sheet);
        EXPECT_EQ(wizard.GetActivePage()->GetTemplateId(), kPracticeSoloTemplate);
        EXPECT_STREQ(wizard.solo.instruments.key.GetText(), kSoloInstrumentKey);
        // Going back does not reset the flag, although the key has changed to the solo one.
        EXPECT_TRUE(wizard.solo.instruments.SkipSpecial);
        // Horn shows that the list was refilled for the solo key, and the absence of Voice shows
        // that the flag was still applied.
        EXPECT_EQ(fret_dialog_fixture::ComboTexts(Page(sheet), kPracticeSoloInstrumentPopup),
                  (std::vector<std::string>{"Flute", "Horn", "Piano"}));
    });
}

TEST_F(PracticeWizard, AGrandStaffScoreOffersTheGrandStaffAsOneItemPlayedAsThePiano)
{
    AddStaff(1, 0);
    AddStaff(2, 3);
    AddGroup(1, 2, kGrandStaffBracket, "Piano");
    TXPWizardDialog wizard;
    EXPECT_TRUE(wizard.SingleOrGrandStaffScore);
    EXPECT_FALSE(wizard.SingleStaffScore);
    std::vector<std::string> items;
    int16_t instrument = 0;
    Run(wizard, [&](HWND sheet) {
        Next(sheet);
        items = fret_dialog_fixture::ComboTexts(Page(sheet), kPracticeSoloPartsPopup);
        // The returned name is ignored here; the id is what the call writes into its argument.
        wizard.solo.instruments.GetSelectedInstrument(instrument);
        // Leaving the solo page stores the choice. Run cancels the wizard afterwards, and the
        // settings read below are still the new ones.
        Next(sheet);
    });
    EXPECT_EQ(items, std::vector<std::string>{"Piano"});
    EXPECT_EQ(instrument, kGrandStaffInstrument);
    const TXPSettings settings = StoredSettings();
    EXPECT_EQ(settings.words.SoloInstrument, kGrandStaffInstrument);
    // The label joins the name and the id with a colon, so id 58 gives Piano:58.
    EXPECT_STREQ(settings.InstrumentLabel.GetText(), "Piano:58");
    // The pair is stored by its first staff, and ChosenPart is 0 because no part was involved.
    EXPECT_EQ(settings.words.SoloStaff, 1);
    EXPECT_EQ(settings.words.ChosenPart, 0);
}

TEST_F(PracticeWizard, ThePartsPageRefusesMissingOrUnusableInstrumentsAndStoresTheOnePart)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    const int16_t flute = MakePart({1}, 0);
    const int16_t oboe = MakePart({2}, 0);
    // The oboe has 71 in every case, so the flute's instrument and the ticks decide. With one part
    // ticked, 0 is refused just like the special id; with two ticked, a single -1 is enough to
    // refuse the page.
    struct Case {
        const char* name;
        std::vector<bool> ticked;
        int16_t fluteInstrument;
        int message;  // 0: accepted
    } cases[] = {
        {"none ticked", {false, false}, 74, kPracticeNoPartMessage},
        {"one special", {true, false}, kSpecialPracticeInstrument, kPracticeSpecialInstrumentMessage},
        {"one zero", {true, false}, 0, kPracticeSpecialInstrumentMessage},
        {"one without", {true, true}, -1, kPracticePartWithoutInstrumentMessage},
        {"one flute", {true, false}, 74, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole log, so boxes from the case before have to go first.
        StvClearMessageBoxLog();
        SCPartDefinition definition(flute);
        definition.practiceInstrument = c.fluteInstrument;
        // Ticks are stored in the definitions and survive a cancelled wizard, so both parts are
        // reset and saved before the next wizard is built.
        definition.flags = 0;
        ASSERT_TRUE(definition.Save());
        SCPartDefinition second(oboe);
        second.practiceInstrument = 71;
        second.flags = 0;
        ASSERT_TRUE(second.Save());
        TXPWizardDialog wizard;
        EXPECT_FALSE(wizard.SingleOrGrandStaffScore);
        UINT before = 0, after = 0;
        Run(wizard, [&](HWND sheet) {
            Next(sheet);
            before = wizard.GetActivePage()->GetTemplateId();
            SCAssessPartsTable& table = wizard.partsPage.table;
            for (size_t i = 0; i < c.ticked.size(); ++i) {
                // Row 0 is the all-row, so tick 0 goes to row 1, the flute, and tick 1 to row 2,
                // the oboe.
                table.SetRowChecked(int(i) + 1, 0, c.ticked[i]);
            }
            Next(sheet);
            after = wizard.GetActivePage()->GetTemplateId();
        });
        EXPECT_EQ(before, kPracticePartsTemplate);
        EXPECT_EQ(after, c.message ? kPracticePartsTemplate : kPracticeAccompTemplate);
        EXPECT_EQ(Messages(), MessagesOf(c.message ? std::vector<int>{c.message} : std::vector<int>{}));
        // The mark is checked in the refused cases too: ticking writes it to the part without
        // waiting for the page to be accepted.
        EXPECT_EQ((SCPartDefinition(flute).flags & kPartInPracticeFile) != 0, c.ticked[0]) << "stored at once";
        if (!c.message) {
            const TXPSettings settings = StoredSettings();
            EXPECT_EQ(settings.words.AssessMode, 1);
            // One ticked part gives MultipleParts 0 and its id in ChosenPart, even though the
            // score has two parts.
            EXPECT_EQ(settings.words.MultipleParts, 0);
            EXPECT_EQ(settings.words.ChosenPart, flute);
            EXPECT_EQ(settings.words.SoloInstrument, 74);
            EXPECT_STREQ(settings.InstrumentLabel.GetText(), "Flute:74");
        }
    }
}

TEST_F(PracticeWizard, ChoosingAnInstrumentOnThePartsPageStoresItInTheSelectedPart)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    MakePart({1}, 0);
    const int16_t oboe = MakePart({2}, 0);
    TXPWizardDialog wizard;
    std::string shown;
    Run(wizard, [&](HWND sheet) {
        Next(sheet);
        HWND page = Page(sheet);
        // The popup acts on the selected row, so the oboe in row 2 must be clicked before an
        // instrument is chosen.
        ClickRow(GetDlgItem(page, kPracticePartsTable), 2);
        HWND popup = GetDlgItem(page, kPracticePartsInstrumentPopup);
        // A start of -1 searches the list from its top. A missing text gives CB_ERR, which is
        // negative, and the assertion below then stops the steps.
        const LRESULT bassoon = SendMessageA(popup, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Bassoon"));
        ASSERT_GE(bassoon, 0);
        SendMessageA(popup, CB_SETCURSEL, WPARAM(bassoon), 0);
        // CB_SETCURSEL does not send CBN_SELCHANGE, so the notification a user's choice would
        // cause is sent by hand.
        fret_dialog_fixture::Notify(page, kPracticePartsInstrumentPopup, CBN_SELCHANGE);
        Tutorix::CharString text;
        wizard.partsPage.table.GetCellText(UDlgCell{2, 2}, text);
        shown = text.GetText();
    });
    // The wizard was cancelled, so finding 71 here shows that the choice was written when it was
    // made.
    EXPECT_EQ(SCPartDefinition(oboe).practiceInstrument, 71);
    EXPECT_EQ(shown, "Bassoon");
}

TEST_F(PracticeWizard, ThePartsPagesManageButtonOpensTheManagePartsDialogAndRefillsAfterOk)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    MakePart({1}, 0);
    MakePart({2}, 0);
    // The order matters: a deletion accepted with OK lasts, so the cancelled case runs first and
    // both cases still begin with three rows.
    struct Case {
        const char* name;
        int button;  // how the dialog is left
        int rowsAfter;
    } cases[] = {
        {"cancelled", IDCANCEL, 3},
        {"a part deleted", IDOK, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // A second set of steps is filed for the nested dialog, which opens while the wizard's own
        // steps are still running.
        FretDialogSteps()[kManagePartsTemplate] = [&](HWND dialog) {
            shown = true;
            if (c.button == IDOK) {
                Click(dialog, kManagePartsDelete);
            }
            Click(dialog, c.button);
        };
        TXPWizardDialog wizard;
        int rowsBefore = 0, rowsAfter = 0;
        bool enabled = false;
        Run(wizard, [&](HWND sheet) {
            Next(sheet);
            HWND page = Page(sheet);
            rowsBefore = wizard.partsPage.table.GetRowCount();
            enabled = IsWindowEnabled(GetDlgItem(page, kPracticeManagePartsButton)) != FALSE;
            Click(page, kPracticeManagePartsButton);
            // The dialog is modal, so by the time the click returns it has been closed and the
            // table can be counted again.
            rowsAfter = wizard.partsPage.table.GetRowCount();
        });
        // The steps refer to locals of this loop pass, so they are taken out before those locals
        // are gone.
        FretDialogSteps().erase(kManagePartsTemplate);
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(shown);
        EXPECT_EQ(rowsBefore, 3) << "the all-row and two parts";
        EXPECT_EQ(rowsAfter, c.rowsAfter);
    }
}

TEST_F(PracticeWizard, TheAccompanimentPageNeverListsTheSoloStaff)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    const int16_t flute = MakePart({1}, 0);
    MakePart({2}, 0);
    SCPartDefinition definition(flute);
    definition.practiceInstrument = 74;
    ASSERT_TRUE(definition.Save());
    TXPWizardDialog wizard;
    std::vector<UINT> pages;
    std::vector<int16_t> rows;
    Run(wizard, [&](HWND sheet) {
        ChooseType(sheet, kPracticeTypeSoloRadio);
        Next(sheet);
        pages = Templates(wizard);
        EXPECT_FALSE(wizard.solo.parts.StaffMode);
        // The score has stored parts, so the page lists parts instead of staves and starts on the
        // first of them.
        EXPECT_EQ(wizard.solo.parts.GetSelectedPartID(), flute);
        Next(sheet);
        TXPAccompTable& table = wizard.accompaniment.table;
        // Starts at 1 to pass over the all-row. The value of a row for a single staff is its staff
        // number.
        for (int row = 1; row < table.GetRowCount(); ++row) {
            rows.push_back(table.GetRowValue(row));
        }
        EXPECT_FALSE(fret_dialog_fixture::ItemShown(Page(sheet), kPracticeAccompAssessNote));
        // The checks are stored when the accompaniment page is left, so this third Next is needed
        // before the settings are read.
        Next(sheet);
    });
    EXPECT_EQ(pages, (std::vector<UINT>{kPracticeTypeTemplate, kPracticeSoloTemplate, kPracticeAccompTemplate,
                                        kPracticeFileInfoTemplate}));
    EXPECT_EQ(rows, std::vector<int16_t>{2});
    const TXPSettings settings = StoredSettings();
    EXPECT_EQ(settings.words.SoloMode, 1);
    EXPECT_EQ(settings.words.SoloStaff, 1);
    EXPECT_EQ(Staves(settings), std::vector<int16_t>{2}) << "every row checked when none was stored";
}

TEST_F(PracticeWizard, AnAccompanimentOnlyFileNeedsAStaffToPlay)
{
    AddStaff(1, 0, "Flute");
    TXPWizardDialog wizard;
    UINT after = 0;
    Run(wizard, [&](HWND sheet) {
        ChooseType(sheet, kPracticeTypeAccompRadio);
        Next(sheet);
        // With nothing stored the staff starts out checked, so it has to be unticked for the page
        // to have nothing to play.
        wizard.accompaniment.table.SetAllRowsChecked(false);
        Next(sheet);
        after = wizard.GetActivePage()->GetTemplateId();
    });
    EXPECT_EQ(after, kPracticeAccompTemplate);
    EXPECT_EQ(Messages(), MessagesOf({kPracticeNoAccompanimentMessage}));
}

TEST_F(PracticeWizard, TheFileInfoPageStartsFromTheStoredTextsAndStoresWhatIsTyped)
{
    AddStaff(1, 0, "Flute");
    TXPSettings settings;
    settings.Load();
    settings.Composer = "Anon.";
    // Saved before the wizard is built, so that the page has a stored composer to start from.
    ASSERT_TRUE(settings.Save());
    TXPWizardDialog wizard;
    std::string composer;
    INT_PTR result = 0;
    // Run is not used here because this test needs the result of DoModal and ends with Finish
    // instead of a cancel.
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        Pump();
        ChooseType(sheet, kPracticeTypeAccompRadio);
        Next(sheet);
        // This type has just the accompaniment page between the type and the texts, so two clicks
        // reach the file texts.
        Next(sheet);
        HWND page = Page(sheet);
        composer = fret_dialog_fixture::ItemText(page, kFileInfoComposerItem);
        SetDlgItemTextA(page, kFileInfoTitleItem, "Air");
        Click(sheet, ID_WIZFINISH);
    };
    result = wizard.DoModal();
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(composer, "Anon.");
    const TXPSettings stored = StoredSettings();
    EXPECT_STREQ(stored.Title.GetText(), "Air");
    // The composer was not typed, so the page must write back the text it started with along with
    // the new title.
    EXPECT_STREQ(stored.Composer.GetText(), "Anon.");
    // A file with accompaniment alone is stored with both modes at 0; no separate field is checked
    // for it.
    EXPECT_EQ(stored.words.AssessMode, 0);
    EXPECT_EQ(stored.words.SoloMode, 0);
}

class AccompanimentTable : public PracticeDocument {
protected:
    // A row for a single staff gives its staff number, and a row for a group gives the negated
    // group id, so the sign tells the two apart.
    std::vector<int16_t> Rows()
    {
        std::vector<int16_t> values;
        for (int row = 1; row < accomp.GetRowCount(); ++row) {
            values.push_back(accomp.GetRowValue(row));
        }
        return values;
    }
    // Also starts at row 1, so entry i here belongs to entry i of Rows.
    std::vector<bool> Checks()
    {
        std::vector<bool> checks;
        for (int row = 1; row < accomp.GetRowCount(); ++row) {
            checks.push_back(accomp.IsRowChecked(row, 0));
        }
        return checks;
    }
    TXPAccompTable accomp;
};

TEST_F(AccompanimentTable, AnUnnamedGroupIsOneRowStoringBothStavesAndAnEmptyListChecksEveryRow)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0);
    AddStaff(3, 3);
    const int16_t piano = AddGroup(2, 3, kGrandStaffBracket, "Piano");
    accomp.Attach(nullptr, dialog, kTableItem, 0);
    accomp.FillAccompRows();
    // The group comes first although staff 1 stands above it in the score: group rows precede the
    // rows of single staves.
    EXPECT_EQ(Rows(), (std::vector<int16_t>{int16_t(-piano), 1}));
    Tutorix::CharString name;
    accomp.GetCellText(UDlgCell{1, 1}, name);
    EXPECT_STREQ(name.GetText(), "Piano");
    // No staves have been stored yet, and an empty list counts as all checked, not as none.
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(accomp.IsRowChecked(0, 0)) << "the all-row follows";

    accomp.SetRowChecked(2, 0, false);
    // The one checked row is the group, and storing it writes both its staves, 2 and 3.
    accomp.StoreAccompChecks();
    EXPECT_EQ(Staves(StoredSettings()), (std::vector<int16_t>{2, 3}));
    // Filling again reads the stored list. It is no longer empty, so the flute, missing from it,
    // stays unchecked.
    accomp.FillAccompRows();
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(accomp.IsRowChecked(0, 0));
}

TEST_F(AccompanimentTable, ANamedOrExcludedStaffBreaksTheGroupIntoItsStaves)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Right hand");
    AddStaff(3, 3);
    AddGroup(2, 3, kGrandStaffBracket, "Piano");
    accomp.Attach(nullptr, dialog, kTableItem, 0);
    accomp.FillAccompRows();
    EXPECT_EQ(Rows(), (std::vector<int16_t>{1, 2, 3})) << "a named staff";

    StaffRecord record;
    ASSERT_TRUE(record.Load(2));
    // Taking the name away removes the first reason for splitting the group, so the second check
    // depends on the excluded staff alone.
    record.fullNameId = 0;
    ASSERT_TRUE(record.Save(2));
    // The exclusions are read while the rows are built, so they must be in place before the fill.
    // Staff 3 goes, and staff 2 then stands on its own.
    accomp.ExcludedStaves.Add(3);
    accomp.FillAccompRows();
    EXPECT_EQ(Rows(), (std::vector<int16_t>{1, 2})) << "an excluded staff";
}

TEST_F(AccompanimentTable, AGroupRowIsCheckedExactlyWhenItsFirstStaffIsStored)
{
    // Staff numbers with gaps differ from the row numbers, so a mix-up of the two would show.
    AddStaff(5, 0, "Flute");
    AddStaff(7, 0);
    AddStaff(9, 3);
    const int16_t piano = AddGroup(7, 9, kGrandStaffBracket);
    // Staff 9 is the group's second staff and does not check the row; staff 7, its first, does.
    for (int16_t stored : {int16_t(9), int16_t(7)}) {
        TXPSettings settings;
        settings.Load();
        // The list from the pass before was saved, so it is emptied to leave one stored staff at a
        // time.
        settings.SetCount(0);
        settings.Add(stored);
        ASSERT_TRUE(settings.Save());
        accomp.Attach(nullptr, dialog, kTableItem, 0);
        accomp.FillAccompRows();
        ASSERT_EQ(Rows(), (std::vector<int16_t>{int16_t(-piano), 5}));
        EXPECT_EQ(Checks(), (std::vector<bool>{stored == 7, false})) << stored;
    }
}

TEST_F(PracticeWizard, AClickInTheAccompanimentsCheckColumnOfTheAllRowTurnsEveryRowOver)
{
    AddStaff(1, 0, "Flute");
    AddStaff(2, 0, "Oboe");
    TXPWizardDialog wizard;
    Run(wizard, [&](HWND sheet) {
        ChooseType(sheet, kPracticeTypeAccompRadio);
        Next(sheet);
        HWND shown = Page(sheet);
        TXPAccompTable& table = wizard.accompaniment.table;
        ASSERT_EQ(table.GetRowCount(), 3);
        HWND list = GetDlgItem(shown, kPracticeAccompTable);
        // The box of the all-row, then the box of the first staff.
        const LPARAM allRow = MAKELPARAM(4, 4);
        // All rows start checked, so this click turns them off. AllRowClicked tells whether the
        // latest click was on the all-row and goes back to false with the next click.
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, allRow);
        SendMessageA(list, WM_LBUTTONUP, 0, allRow);
        EXPECT_TRUE(table.AllRowClicked);
        EXPECT_FALSE(table.IsRowChecked(1, 0));
        EXPECT_FALSE(table.IsRowChecked(2, 0));
        const LPARAM firstStaff = MAKELPARAM(4, STV_LISTVIEW_ROW_HEIGHT + 4);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, firstStaff);
        SendMessageA(list, WM_LBUTTONUP, 0, firstStaff);
        EXPECT_FALSE(table.AllRowClicked);
        EXPECT_TRUE(table.IsRowChecked(1, 0));
        // Staff 1 is checked and staff 2 is not, so the all-row must stay unchecked.
        EXPECT_FALSE(table.IsRowChecked(0, 0));
    });
}

class PracticeParts : public PracticeDocument {};

TEST_F(PracticeParts, ThePlugInListIsTheChosenPartOrTheMarkedPartsUpToWhatTheRecordHolds)
{
    AddStaff(1, 0);
    const int16_t a = MakePart({1}, kPartInPracticeFile);
    MakePart({1}, 0);
    const int16_t c = MakePart({1}, kPartInPracticeFile);
    TXPSettings settings;
    settings.Load();
    // With MultipleParts at 0 the marks are not consulted: part a is marked too, yet ChosenPart
    // alone is listed.
    settings.words.MultipleParts = 0;
    settings.words.ChosenPart = c;
    ASSERT_TRUE(settings.Save());
    // The first element receives the count and the ids follow it. The -1 values show which
    // elements were left untouched.
    int16_t record[4] = {-1, -1, -1, -1};
    FillTXPPartList(record);
    EXPECT_EQ(record[0], 1) << "one part even with more marked";
    EXPECT_EQ(record[1], c);
    settings.words.MultipleParts = 1;
    ASSERT_TRUE(settings.Save());
    FillTXPPartList(record);
    EXPECT_EQ((std::vector<int16_t>(record, record + 4)), (std::vector<int16_t>{2, a, c, -1}));
    int16_t small[2] = {-1, -1};
    // The limit counts ids and not the count element, so a limit of 1 fits an array of two.
    FillTXPPartList(small, 1);
    EXPECT_EQ(small[0], 1) << "no more ids than the record holds";
    EXPECT_EQ(small[1], a);
    // A null record must be accepted without a write; returning from the call is the whole check.
    FillTXPPartList(nullptr);
}

TEST_F(PracticeParts, ThePartsUsingAChannelAreTheMarkedPartsWithAStaffOnIt)
{
    AddStaff(1, 0);
    AddStaff(2, 0);
    for (int16_t staff = 1; staff <= 2; ++staff) {
        // Three times the staff number puts staff 1 on channel 3 and staff 2 on channel 6, leaving
        // 9 unused.
        SC_StaffPlaySpec play(int16_t(staff * 3));
        ASSERT_TRUE(play.Save(staff));
    }
    const int16_t flute = MakePart({1}, kPartInPracticeFile);
    MakePart({1}, 0);
    // Staff 1 comes second in this part, so finding the part for channel 3 means looking beyond
    // its first staff.
    const int16_t both = MakePart({2, 1}, kPartInPracticeFile);
    SetCurrentPartID(flute, false);
    STVLIST<int16_t> parts;
    PartsUsingChannel(3, parts);
    // The part in between also has staff 1 but is not marked, so it is left out.
    EXPECT_EQ((std::vector<int16_t>(parts.begin(), parts.end())), (std::vector<int16_t>{flute, both}));
    EXPECT_EQ(CurrentPartID, flute);
    // Emptied before each search, so parts found for an earlier channel cannot pass for results of
    // the next.
    parts.SetCount(0);
    PartsUsingChannel(6, parts);
    EXPECT_EQ((std::vector<int16_t>(parts.begin(), parts.end())), std::vector<int16_t>{both});
    parts.SetCount(0);
    PartsUsingChannel(9, parts);
    EXPECT_TRUE(parts.IsEmpty());
    SetCurrentPartID(SCORE_PART_ID, false);
}

class AccompSplash : public PracticeDocument {};

TEST_F(AccompSplash, OkStoresWhetherToShowItAgainAndCancelStoresNothing)
{
    // The box says not to show the dialog again while the setting says to show it, so a tick is
    // stored as false. The last case ticks and cancels, and the setting stays true.
    struct Case {
        bool tick;
        int button;
        bool stored;
    } cases[] = {{true, IDOK, false}, {false, IDOK, true}, {true, IDCANCEL, true}};
    for (const Case& c : cases) {
        // Set back to true each time, since the first case stores false.
        SetSettingBool(kSettingTXSAccompSplash, true);
        FretDialogSteps()[kAccompSplashTemplate] = [&](HWND dialogWindow) {
            CheckDlgButton(dialogWindow, kAccompSplashDontShowBox, c.tick ? BST_CHECKED : BST_UNCHECKED);
            Click(dialogWindow, c.button);
        };
        TutorixAccompSplashDialog splash(nullptr);
        EXPECT_EQ(splash.DoModal(), c.button);
        // The default passed is the opposite of the expected value, so a setting that was not
        // stored would fail the check instead of passing by chance.
        EXPECT_EQ(GetSettingBool(kSettingTXSAccompSplash, !c.stored), c.stored) << c.tick << " " << c.button;
    }
}

}  // namespace practice_wizard_test
