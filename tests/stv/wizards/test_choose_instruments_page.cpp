// The set-up wizard's instruments page played as a user plays it through
// messages: groups and their instruments, Add, Remove and the moves on the
// score list, Next without instruments, and the instrument-set list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/vihost/known_plugin_ids.h"
#include "stv/wizards/choose_instruments_page.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "velmar/settings/settings_access.h"
#include "win32/windows.h"

namespace choose_instruments_page_test {

using namespace fret_dialog_fixture;

namespace {

// Parses a sectioned text held in memory, with its length given, so a test needs no catalogue file
// on disk and can state its own data.
struct TextStore {
    explicit TextStore(const std::string& text) : store(text.c_str(), int32_t(text.size())) {}
    zaLib::IniStore store;
};

// Groups list their instruments by key, and each key leads to an [INS:key] section that holds the
// shown name. Clarinet has DisplayName in place of Name, with the flat written as "^flat()"; the
// lists are expected to show it as "Clarinet in Bb".
const char* const kCatalogue =
    "[GRP:Winds]\nName=Winds\nFlute=\nOboe=\nClarinet=\n"
    "[GRP:Strings]\nName=Strings\nViolin=\nCello=\n"
    "[INS:Flute]\nName=Flute\n[INS:Oboe]\nName=Oboe\n[INS:Clarinet]\nDisplayName=Clarinet in B^flat()\n"
    "[INS:Violin]\nName=Violin\n[INS:Cello]\nName=Cello\n";
// The places instruments take on the score list: Flute 0, Oboe 1, Clarinet 2, Violin 3, Cello 4.
// The order of adding does not matter, only these places do.
const char* const kOrder = "[ORD:Score]\nFlute=\nOboe=\nClarinet=\nViolin=\nCello=\n";

// Reads a list box row by row through messages. LB_GETTEXT is given no buffer size, so the buffer
// must be longer than the longest text in the test data.
std::vector<std::string> ListTexts(HWND page, int item)
{
    HWND list = GetDlgItem(page, item);
    std::vector<std::string> texts;
    // On failure LB_GETCOUNT answers -1, and the loop then runs zero times and the result is
    // empty.
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        texts.push_back(text);
    }
    return texts;
}

std::vector<int> Selected(HWND page, int item)
{
    HWND list = GetDlgItem(page, item);
    std::vector<int> selected;
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETSEL answers a positive number for a selected row, 0 for an unselected one and -1
        // for an error. A plain test for non-zero would take the error as selected.
        if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0)
            selected.push_back(i);
    }
    return selected;
}

// The user's selection in a list: exactly these items, then the list's
// notification.
void Select(HWND page, int item, std::vector<int> items)
{
    HWND list = GetDlgItem(page, item);
    // Index -1 addresses the whole list, so the old selection goes first and an empty `items`
    // leaves nothing selected.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int i : items)
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
    // A list box sends no LBN_SELCHANGE for a selection made by message. Without this line the
    // page would not learn of the change and its buttons would keep their old state.
    Notify(page, item, LBN_SELCHANGE);
}

// The group list takes one selection at a time, hence LB_SETCURSEL where Select uses LB_SETSEL.
// With kCatalogue, position 0 is Winds and position 1 is Strings.
void ChooseGroup(HWND page, int position)
{
    SendDlgItemMessageA(page, kInstrumentGroupList, LB_SETCURSEL, WPARAM(position), 0);
    Notify(page, kInstrumentGroupList, LBN_SELCHANGE);
}

bool Enabled(HWND page, int item)
{
    return IsWindowEnabled(GetDlgItem(page, item)) != FALSE;
}

// A part with its divider flag set and no instrument. It takes a row on the score list, shown as
// "--------", but does not count when Next asks for an instrument.
TGroupPart Divider()
{
    TGroupPart part;
    part.divider = 1;
    return part;
}

// Plays the page in a real modal sheet. The stores are members of the fixture, so they outlive the
// wizard that a test body makes on them.
class ChooseInstruments : public FretDialogDocument {
protected:
    // Asks the sheet for its current page at the time of the call. After Next or Back an earlier
    // handle may belong to another page, so tests call this again.
    static HWND Page(HWND sheet) { return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static void Pump()
    {
        MSG msg;
        // PeekMessageA does not wait, so the loop ends once the queue is empty and the steps then
        // find the opening messages handled.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // Runs the wizard from the instruments page; `steps` plays it and ends
    // the run (Cancel when it leaves the sheet open).
    INT_PTR RunWith(SetupWizardDialog& wizard, std::function<void(HWND sheet, HWND page)> steps)
    {
        // Takes away the page in front of the instruments page so that the sheet opens on the
        // latter. This has to come before DoModal, which makes the windows.
        wizard.RemovePage(0);
        // DoModal does not return until the sheet closes, so the steps are registered under the
        // sheet's template beforehand. The tests' lambdas hold references to their locals, which
        // stay alive because RunWith returns only after the run.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [steps](HWND sheet) {
            Pump();
            steps(sheet, Page(sheet));
            // A step may have closed the sheet itself, as the Cancel test does. When the sheet is
            // still open it has to be closed here, or the modal loop would not end.
            if (IsWindow(sheet))
                Click(sheet, IDCANCEL);
        };
        return wizard.DoModal();
    }
    // Reads the message box log from its start without clearing it, so a caller gets the texts of
    // the boxes logged up to that moment. A record that cannot be read is left out.
    static std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            if (StvGetMessageBoxLog(i, &box))
                texts.push_back(box.text);
        }
        return texts;
    }
    TextStore catalogue{kCatalogue};
    TextStore order{kOrder};
    // One ensemble with a name and no instruments, enough to give the ensemble controls something
    // to list.
    TextStore ensembles{"[GRP:Duo]\nName=Duo\n"};
};

}  // namespace

TEST_F(ChooseInstruments, GroupsShowTheirInstrumentsAndAddingTwiceGivesTwoItems)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    // The windows are gone once the run returns, so the steps copy what they see into these locals
    // and the expectations come afterwards.
    std::vector<std::string> groups, winds, strings, score;
    bool addBeforeChoice = true, addAfterChoice = false;
    std::vector<int> selectedAfterSecond;
    RunWith(wizard, [&](HWND, HWND page) {
        groups = ListTexts(page, kInstrumentGroupList);
        // Read before a group is chosen: the page opens with the first group, Winds, already
        // shown.
        winds = ListTexts(page, kInstrumentList);
        addBeforeChoice = Enabled(page, kInstrumentAdd);
        ChooseGroup(page, 1);
        strings = ListTexts(page, kInstrumentList);
        ChooseGroup(page, 0);
        Select(page, kInstrumentList, {0});
        addAfterChoice = Enabled(page, kInstrumentAdd);
        Click(page, kInstrumentAdd);
        // The second click follows without a new choice. The instrument list keeps its selection
        // after Add, so Flute is added again, and a second Flute is not merged with the first.
        Click(page, kInstrumentAdd);
        score = ListTexts(page, kInstrumentScoreList);
        selectedAfterSecond = Selected(page, kInstrumentScoreList);
    });
    EXPECT_EQ(groups, (std::vector<std::string>{"Winds", "Strings"}));
    EXPECT_EQ(winds, (std::vector<std::string>{"Flute", "Oboe", "Clarinet in Bb"}));
    EXPECT_EQ(strings, (std::vector<std::string>{"Violin", "Cello"}));
    EXPECT_FALSE(addBeforeChoice);
    EXPECT_TRUE(addAfterChoice);
    EXPECT_EQ(score, (std::vector<std::string>{"Flute", "Flute"}));
    // Both rows read "Flute", so the count is checked: 1 means that the second Add dropped the
    // selection left by the first.
    EXPECT_EQ(selectedAfterSecond.size(), 1u) << "only the item just added is selected";
}

TEST_F(ChooseInstruments, AddedInstrumentsTakeTheirPlacesInScoreOrder)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    std::vector<std::string> score;
    std::vector<int> selected;
    int top = -1;
    TGroupPart cello;
    RunWith(wizard, [&](HWND, HWND page) {
        ChooseGroup(page, 1);
        Select(page, kInstrumentList, {1});
        // A double click on an instrument adds it just as the Add button does.
        Notify(page, kInstrumentList, LBN_DBLCLK);
        ChooseGroup(page, 0);
        // Clarinet and Flute go in with one Add while Cello is already listed. Their places in
        // kOrder are 2, 0 and 4, so the list becomes Flute, Clarinet, Cello, and the two new rows
        // 0 and 1 are selected.
        Select(page, kInstrumentList, {2, 0});
        Click(page, kInstrumentAdd);
        score = ListTexts(page, kInstrumentScoreList);
        selected = Selected(page, kInstrumentScoreList);
        top = int(SendDlgItemMessageA(page, kInstrumentScoreList, LB_GETTOPINDEX, 0, 0));
        // Row 2 is Cello, added first but pushed to the end by the two others.
        cello = wizard.instruments.GetScoreListItem(2);
    });
    EXPECT_EQ(score, (std::vector<std::string>{"Flute", "Clarinet in Bb", "Cello"}));
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    EXPECT_EQ(top, 0) << "the first added instrument is the top item";
    // The part keeps the group it was taken from, although the page was showing Winds by the time
    // it was read.
    EXPECT_STREQ(cello.groupName.GetText(), "Strings");
    EXPECT_STREQ(cello.orderKey.GetText(), "Cello");
}

TEST_F(ChooseInstruments, RemovingTheLastInstrumentTakesTheDividersAfterItAlong)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    std::vector<std::string> afterOne, afterTwo;
    std::vector<int> selectedAfterOne;
    bool removeWithout = true;
    std::string dividerText;
    RunWith(wizard, [&](HWND, HWND page) {
        ChooseGroup(page, 0);
        Select(page, kInstrumentList, {0, 1});
        Click(page, kInstrumentAdd);
        SetupWizardInstruments& instruments = wizard.instruments;
        // Position 1 puts a divider between the two instruments and -1 appends. After the three
        // calls the list is Flute, divider, Oboe, divider, divider.
        instruments.InsertGroupPart(Divider(), false, 1);
        instruments.InsertGroupPart(Divider(), false, -1);
        instruments.InsertGroupPart(Divider(), false, -1);
        dividerText = ListTexts(page, kInstrumentScoreList)[1];
        // Row 2 is Oboe. With it gone just dividers follow Flute, and these go too, the one that
        // stood above Oboe included, so a single row is left.
        Select(page, kInstrumentScoreList, {2});
        Click(page, kInstrumentRemove);
        afterOne = ListTexts(page, kInstrumentScoreList);
        selectedAfterOne = Selected(page, kInstrumentScoreList);
        // An empty selection, still followed by its notification, is what turns the Remove button
        // off.
        Select(page, kInstrumentScoreList, {});
        removeWithout = Enabled(page, kInstrumentRemove);
        Click(page, kInstrumentRemove);
        Select(page, kInstrumentScoreList, {0});
        // A double click on the score list removes the row, the counterpart of the double click
        // that adds on the instrument list.
        Notify(page, kInstrumentScoreList, LBN_DBLCLK);
        afterTwo = ListTexts(page, kInstrumentScoreList);
    });
    EXPECT_EQ(dividerText, "--------");
    EXPECT_EQ(afterOne, (std::vector<std::string>{"Flute"})) << "only dividers followed the flute";
    EXPECT_EQ(selectedAfterOne, (std::vector<int>{0})) << "the last item, as the removed one stood past the end";
    EXPECT_FALSE(removeWithout);
    EXPECT_TRUE(afterTwo.empty());
}

TEST_F(ChooseInstruments, MovesKeepTheSelectionAndADividerNeverBecomesTheBottomItem)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    // The two move buttons' states are read together for each selection, so one value describes
    // what the page allows there.
    struct State {
        bool up, down;
    };
    State top{}, bottom{}, dividerAboveLast{}, middle{};
    std::vector<std::string> afterUp, afterDown;
    std::vector<int> selectedAfterUp;
    int caret = -1;
    RunWith(wizard, [&](HWND, HWND page) {
        ChooseGroup(page, 0);
        Select(page, kInstrumentList, {0, 1, 2});
        Click(page, kInstrumentAdd);
        // Put in after Add, since dividers do not come from the instrument list. At position 2 it
        // pushes Clarinet down to row 3.
        wizard.instruments.InsertGroupPart(Divider(), false, 2);
        // Flute, Oboe, divider, Clarinet.
        auto state = [&] { return State{Enabled(page, kInstrumentMoveUp), Enabled(page, kInstrumentMoveDown)}; };
        Select(page, kInstrumentScoreList, {0});
        top = state();
        Select(page, kInstrumentScoreList, {3});
        bottom = state();
        // Row 2 is the divider. Moving it down would exchange it with Clarinet at row 3 and leave
        // it at the bottom, so Down must be off while Up stays on.
        Select(page, kInstrumentScoreList, {2});
        dividerAboveLast = state();
        Select(page, kInstrumentScoreList, {1});
        middle = state();
        // Two rows that are not neighbours move in one click. Oboe goes from 1 to 0 and Clarinet
        // from 3 to 2, which gives Oboe, Flute, Clarinet, divider with rows 0 and 2 selected.
        Select(page, kInstrumentScoreList, {1, 3});
        Click(page, kInstrumentMoveUp);
        afterUp = ListTexts(page, kInstrumentScoreList);
        selectedAfterUp = Selected(page, kInstrumentScoreList);
        caret = int(SendDlgItemMessageA(page, kInstrumentScoreList, LB_GETCARETINDEX, 0, 0));
        Select(page, kInstrumentScoreList, {0});
        // The second of two quick clicks on a button can arrive as BN_DOUBLECLICKED instead of
        // BN_CLICKED. The page has to move on it as well, or fast clicking would lose steps. The
        // low word holds the control and the high word the notification.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(kInstrumentMoveDown, BN_DOUBLECLICKED),
                     LPARAM(GetDlgItem(page, kInstrumentMoveDown)));
        afterDown = ListTexts(page, kInstrumentScoreList);
    });
    EXPECT_FALSE(top.up);
    EXPECT_TRUE(top.down);
    EXPECT_TRUE(bottom.up);
    EXPECT_FALSE(bottom.down);
    EXPECT_TRUE(dividerAboveLast.up);
    EXPECT_FALSE(dividerAboveLast.down) << "a divider directly above the last item stays";
    EXPECT_TRUE(middle.up);
    EXPECT_TRUE(middle.down);
    EXPECT_EQ(afterUp, (std::vector<std::string>{"Oboe", "Flute", "Clarinet in Bb", "--------"}));
    EXPECT_EQ(selectedAfterUp, (std::vector<int>{0, 2}));
    // The caret goes along to the first of the moved rows.
    EXPECT_EQ(caret, 0);
    EXPECT_EQ(afterDown, (std::vector<std::string>{"Flute", "Oboe", "Clarinet in Bb", "--------"}));
}

TEST_F(ChooseInstruments, NextWithoutAnInstrumentWarnsAndStaysDividersNotCounting)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    // Starts from 7, and the later read falls back to -1, so the 0 expected at the end can be
    // neither the old value nor the fallback.
    SetSettingInt(MakeSettingID(kSettingsSectionSettings, 340), 7);
    HWND instrumentsPage = nullptr, afterEmpty = nullptr, afterDivider = nullptr, afterFlute = nullptr;
    std::vector<std::string> warnings;
    std::vector<std::string> back;
    RunWith(wizard, [&](HWND sheet, HWND page) {
        instrumentsPage = page;
        Click(sheet, ID_WIZNEXT);
        afterEmpty = Page(sheet);
        // A divider by itself makes the list non-empty, which tells a check for instruments apart
        // from a check for rows.
        wizard.instruments.InsertGroupPart(Divider(), false, -1);
        Click(sheet, ID_WIZNEXT);
        afterDivider = Page(sheet);
        // Taken before the Next that succeeds, so the two entries belong to the two refusals.
        warnings = MessageTexts();
        ChooseGroup(page, 0);
        Select(page, kInstrumentList, {0});
        Click(page, kInstrumentAdd);
        Click(sheet, ID_WIZNEXT);
        afterFlute = Page(sheet);
        Click(sheet, ID_WIZBACK);
        // The page is fetched from the sheet again after Back, in case its window is not the one
        // the steps began with.
        back = ListTexts(Page(sheet), kInstrumentScoreList);
    });
    EXPECT_EQ(afterEmpty, instrumentsPage);
    EXPECT_EQ(afterDivider, instrumentsPage);
    // An assertion and not an expectation, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("at least one instrument"), std::string::npos) << warnings[0];
    EXPECT_NE(afterFlute, instrumentsPage) << "the score settings follow";
    EXPECT_EQ(GetSettingInt(MakeSettingID(kSettingsSectionSettings, 340), -1), 0) << "the set index is stored";
    EXPECT_EQ(back, (std::vector<std::string>{"--------", "Flute"})) << "the page keeps its list";
    // The remembered parts count the divider as well as Flute, though the divider did not count
    // for Next.
    EXPECT_EQ(wizard.instruments.rememberedParts.GetCount(), 2);
}

TEST_F(ChooseInstruments, ThePlainPageRefillsItsScoreListFromTheRememberedPartsWhenEnteredAgain)
{
    // The plain page makes its list again from what it remembered; the
    // set-up wizard's page keeps its window's list as it was.
    SCStvPropertySheet sheet;
    // Next and Back exist only on a sheet in wizard mode, and this sheet is built by hand without
    // the set-up wizard's own class.
    sheet.SetWizardMode();
    WizardChooseInstrumentsPage page(kSetupInstrumentsTemplate, order.store, ensembles.store, catalogue.store, 0, 0);
    // A second page gives Next somewhere to go, so that the instruments page is left and entered
    // again.
    SetupWizardScoreSettings next;
    sheet.AddPage(&page);
    sheet.AddPage(&next);
    std::vector<std::string> before, back;
    std::vector<int> selectedBefore, selectedBack;
    // RunWith takes a SetupWizardDialog, so the steps are registered directly here and must press
    // Cancel themselves.
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND window) {
        Pump();
        HWND shown = Page(window);
        ChooseGroup(shown, 0);
        Select(shown, kInstrumentList, {2, 1});
        Click(shown, kInstrumentAdd);
        before = ListTexts(shown, kInstrumentScoreList);
        selectedBefore = Selected(shown, kInstrumentScoreList);
        Click(window, ID_WIZNEXT);
        Click(window, ID_WIZBACK);
        back = ListTexts(Page(window), kInstrumentScoreList);
        selectedBack = Selected(Page(window), kInstrumentScoreList);
        Click(window, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(before, (std::vector<std::string>{"Oboe", "Clarinet in Bb"}));
    EXPECT_EQ(selectedBefore, (std::vector<int>{0, 1}));
    EXPECT_EQ(back, before) << "the remembered parts in their stored order";
    // The parts are remembered but not which rows were selected. Both rows were selected before
    // Next and none is after Back.
    EXPECT_TRUE(selectedBack.empty()) << "a list made again";
    EXPECT_EQ(page.orderingMode, 2);
}

TEST_F(ChooseInstruments, ADocumentWithStavesHidesTheEnsembleControlsAndTheRestStillWorks)
{
    for (int32_t staves : {0, 2}) {
        // Puts the staff count into a failure's message, as both runs share the same expectations.
        SCOPED_TRACE(staves);
        SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, staves);
        std::vector<bool> shown;
        std::vector<std::string> score;
        bool propertiesBefore = true, propertiesAfter = false;
        RunWith(wizard, [&](HWND, HWND page) {
            for (int id = kEnsembleFirstControl; id <= kEnsembleLastControl; ++id)
                shown.push_back(ItemShown(page, id));
            propertiesBefore = Enabled(page, kInstrumentPropertiesButton);
            ChooseGroup(page, 1);
            Select(page, kInstrumentList, {0});
            Click(page, kInstrumentAdd);
            propertiesAfter = Enabled(page, kInstrumentPropertiesButton);
            score = ListTexts(page, kInstrumentScoreList);
        });
        // Comparing whole vectors also fixes the length: the control range has to hold six
        // controls, all shown for 0 staves and all hidden for 2.
        EXPECT_EQ(shown, std::vector<bool>(6, staves == 0));
        // With staves in the document the combo pointer is null, so code that uses it must test it
        // first.
        EXPECT_EQ(wizard.instruments.ensembleCombo != nullptr, staves == 0);
        EXPECT_FALSE(propertiesBefore);
        // Adding leaves the new row selected, which gives Properties something to work on.
        EXPECT_TRUE(propertiesAfter);
        EXPECT_EQ(score, (std::vector<std::string>{"Violin"}));
    }
}

TEST_F(ChooseInstruments, CancelEmptiesTheScoreList)
{
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    HWND list = nullptr;
    const INT_PTR result = RunWith(wizard, [&](HWND sheet, HWND page) {
        ChooseGroup(page, 0);
        Select(page, kInstrumentList, {0, 1});
        Click(page, kInstrumentAdd);
        // The handle is taken while the window lives. After the run it serves to show that the
        // window itself is gone.
        list = GetDlgItem(page, kInstrumentScoreList);
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Asked of the page object, which outlives its window and must answer 0 then.
    EXPECT_EQ(wizard.instruments.CountScoreListInstruments(), 0);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(ChooseInstruments, AnEmptyCatalogueGivesEmptyListsAndAddDoesNothing)
{
    TextStore empty("");
    SetupWizardDialog wizard(empty.store, empty.store, empty.store, 0);
    std::vector<std::string> groups, instruments, score;
    RunWith(wizard, [&](HWND, HWND page) {
        groups = ListTexts(page, kInstrumentGroupList);
        instruments = ListTexts(page, kInstrumentList);
        // Nothing can be selected here, so the click must pass without adding a row.
        Click(page, kInstrumentAdd);
        score = ListTexts(page, kInstrumentScoreList);
    });
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(instruments.empty());
    EXPECT_TRUE(score.empty());
}

TEST_F(ChooseInstruments, TheFirstSetOfTheProgramsSynthesiserLibraryLeadsTheSetList)
{
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("stv_sets_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    char code[5] = {};
    // Spells the 32-bit ID as four characters, highest byte first, with shifts of 24, 16, 8 and 0.
    // For example 0x41424344 becomes "ABCD". The fifth element stays zero and ends the string.
    for (int i = 0; i < 4; ++i)
        code[i] = char(uint32_t(FirstKnownPluginId()) >> (24 - 8 * i));
    const std::string leading = std::string("[VSTINFO]\nName=Leading\nPluginID=") + code + "\nLibraryID=102\n";
    const std::string paths[] = {
        write("plain.txt", "[VSTINFO]\nName=Plain\nPluginID=Four\n"),
        write("leading.txt", leading),
        write("again.txt", std::string(leading).replace(leading.find("Leading"), 7, "Again")),
        write("unnamed.txt", "[VSTINFO]\nPluginID=Four\n"),
    };
    SetupWizardDialog wizard(order.store, ensembles.store, catalogue.store, 0);
    std::vector<std::string> names;
    std::vector<bool> added;
    bool addedBeforeWindow = true;
    {
        // Before the sheet opens there is no list to fill, and the call has to answer false.
        zaLib::IniStore before(paths[0].c_str());
        addedBeforeWindow = wizard.instruments.AddInstrumentSetFile(before);
    }
    RunWith(wizard, [&](HWND, HWND page) {
        // Plain is listed first, then Leading goes in front of it. Again carries the same IDs, but
        // the front is taken, so it goes to the end. The set without a name is refused.
        for (const std::string& path : paths) {
            zaLib::IniStore set(path.c_str());
            added.push_back(wizard.instruments.AddInstrumentSetFile(set));
        }
        names = ComboTexts(page, kInstrumentSetCombo);
    });
    EXPECT_FALSE(addedBeforeWindow);
    EXPECT_EQ(added, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(names, (std::vector<std::string>{"Leading", "Plain", "Again"}));
    EXPECT_EQ(wizard.instruments.setPlacement, 2);
    // Files are looked up by their row in the combo, not by the order of adding: row 0 is
    // paths[1], row 1 is paths[0] and row 2 is paths[2].
    const std::string expected[] = {paths[1], paths[0], paths[2]};
    for (int i = 0; i < 3; ++i) {
        zaLib::zaFile file("");
        ASSERT_TRUE(wizard.instruments.GetInstrumentSetFile(i, file));
        EXPECT_EQ(std::string(file.GetPath().GetText()), expected[i]);
    }
    zaLib::zaFile none("");
    // Three sets were accepted, so index 3 is the first one past the end.
    EXPECT_FALSE(wizard.instruments.GetInstrumentSetFile(3, none));
    // With an error code remove_all does not throw, so a failed tidy-up cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace choose_instruments_page_test
