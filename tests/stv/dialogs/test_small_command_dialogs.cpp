// The small command dialogs: the section name refused when empty or
// reserved and asked about when a section has it (alone or after the
// prefix), the worksheets-menu prompt and the practice export notice
// storing their settings, the lyric-choice dialog's kinds, and the
// resource library's tag.
#include "stv/dialogs/small_command_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "stv/options/edit_options_page.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace small_command_dialogs_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

// A string of the table that is its argument alone.
constexpr int32_t kArgumentOnly = 9859;

// Gives each test its own settings file with one section whose name carries the "Style: " prefix
// and one without it, so that both ways of finding a name can be tried. The message box script and
// log are shared by the whole program and are cleared on both sides of a test.
class SectionNameDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs running at the same time from writing to one
        // file.
        path = (std::filesystem::path(::testing::TempDir()) /
                ("stv_sections_" + std::to_string(::getpid()) + ".ini"))
                   .string();
        // The stream closes when SetUp ends, so the text is on disk before a test's dialog opens
        // the file.
        std::ofstream file(path);
        file << "[Style: Choral]\nfont=Cambrel\n[Brass]\nsize=12\n";
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        std::filesystem::remove(path);
    }
    std::string path;
};

// Gives an empty string when no box has this index, so a missing box fails the text comparison
// instead of reading an unfilled record.
std::string BoxText(int index)
{
    StvMessageBoxRecord box{};
    return StvGetMessageBoxLog(index, &box) ? std::string(box.text) : std::string();
}

}  // namespace

TEST_F(SectionNameDialog, AProposedReservedNameOpensEmptyAndAnEmptyNameIsRefused)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Starts as something the dialog would not show, so the empty string expected later must have
    // been read from the field.
    std::string shown = "?";
    int boxesAfterEmpty = -1;
    // One run of the dialog with three presses of OK. The first two are refused and leave it open,
    // which is why the later texts can still be typed.
    dialogs.Then([&](HWND dialog) {
        shown = ScriptedDialogs::Text(dialog, kSectionNameField);
        ScriptedDialogs::Press(dialog, IDOK);
        // Counted between the presses, to tell the refusal of the empty name from that of the
        // reserved one.
        boxesAfterEmpty = StvMessageBoxLogCount();
        // Lower case against the reserved "Default": the comparison ignores case.
        SetDlgItemTextA(dialog, kSectionNameField, "default");
        ScriptedDialogs::Press(dialog, IDOK);
        SetDlgItemTextA(dialog, kSectionNameField, "Strings");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The proposed name equals the reserved one, so the field opens empty. Both messages use the
    // string that is its argument alone, so a box's whole text is the name and can be compared
    // directly.
    SaveConfigFileSectionAs dialog("Default", "Style: ", kArgumentOnly, "Default", kArgumentOnly, kSectionNameTemplate,
                                   path.c_str());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(boxesAfterEmpty, 1) << "the empty name is refused and the dialog stays";
    // Also shows that "Strings" raised no question, since no section has that name with or without
    // the prefix.
    EXPECT_EQ(StvMessageBoxLogCount(), 2) << "so is the reserved name, whatever its case";
    EXPECT_EQ(BoxText(0), "Default") << "the refusal names the reserved name";
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(1, &box));
    EXPECT_NE(box.type & MB_ICONEXCLAMATION, 0u);
    EXPECT_STREQ(dialog.GetName().GetText(), "Strings");
}

TEST_F(SectionNameDialog, ANameThatASectionHasAloneOrAfterThePrefixIsAskedAbout)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    dialogs.Then([&](HWND dialog) {
        shown = ScriptedDialogs::Text(dialog, kSectionNameField);
        // The answer is queued before the press, because the question opens and is answered inside
        // it.
        StvPushMessageBoxAnswer(IDNO);
        ScriptedDialogs::Press(dialog, IDOK);
        // Found as [Brass] although the case differs. Yes accepts it and the third step of typing
        // another name is not needed.
        SetDlgItemTextA(dialog, kSectionNameField, "brass");
        StvPushMessageBoxAnswer(IDYES);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SaveConfigFileSectionAs dialog("Choral", "Style: ", kArgumentOnly, "Default", kArgumentOnly, kSectionNameTemplate,
                                   path.c_str());
    // The lookup works on the object before any dialog is shown. "Choral" is found only as "Style:
    // Choral", "Brass" only as it stands.
    EXPECT_TRUE(dialog.NameExists("Choral")) << "prefix + name";
    EXPECT_TRUE(dialog.NameExists("Brass")) << "the name alone";
    EXPECT_FALSE(dialog.NameExists("Organ"));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "Choral");
    ASSERT_EQ(StvMessageBoxLogCount(), 2) << "No kept the dialog open, Yes closed it";
    EXPECT_EQ(BoxText(0), "Choral");
    EXPECT_EQ(BoxText(1), "brass");
    // The name is kept as typed and does not take the capital of the section it matched.
    EXPECT_STREQ(dialog.GetName().GetText(), "brass");
    ASSERT_NE(dialog.GetStore(), nullptr);
    // Still the two sections of the file: accepting a name adds none, even after Yes.
    EXPECT_EQ(dialog.GetStore()->GetSectionCount(), 2);
}

TEST(WorksheetsMenuPrompt, ShownOnlyWhenWantedAndBothButtonsKeepDoNotShowAgain)
{
    // Both settings outlive the test, so they are read first and written back at the end.
    const bool keptMenu = GetSettingBool(kSettingWorksheetsMenu, false);
    const bool keptPrompt = GetShowLoadLibMessage();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());

    // Each of the two reasons not to ask is tried with the other one out of the way. A result of 0
    // means that no dialog was shown, which the empty list of templates confirms.
    SetSettingBool(kSettingWorksheetsMenu, true);
    SetShowLoadLibMessage(true);
    EXPECT_EQ(RunShowWorksheetsMenuDlg(nullptr), 0) << "the menu was offered already";
    SetSettingBool(kSettingWorksheetsMenu, false);
    SetShowLoadLibMessage(false);
    EXPECT_EQ(RunShowWorksheetsMenuDlg(nullptr), 0) << "the prompt is turned off";
    EXPECT_TRUE(dialogs.shown.empty());

    SetShowLoadLibMessage(true);
    dialogs.Then([](HWND dialog) {
        // The box is checked and the dialog cancelled: the prompt setting is stored with either
        // button, while the menu setting changes with OK alone.
        ScriptedDialogs::Check(dialog, kWorksheetsMenuDontShow, true);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(RunShowWorksheetsMenuDlg(nullptr), IDCANCEL);
    EXPECT_FALSE(GetShowLoadLibMessage());
    EXPECT_FALSE(GetSettingBool(kSettingWorksheetsMenu, false)) << "Cancel does not offer the menu";

    // The Cancel case turned the prompt off, and without this line the next call would return 0
    // and run no step.
    SetShowLoadLibMessage(true);
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    EXPECT_EQ(RunShowWorksheetsMenuDlg(nullptr), IDOK);
    EXPECT_TRUE(GetShowLoadLibMessage());
    EXPECT_TRUE(GetSettingBool(kSettingWorksheetsMenu, false));
    // Exactly two entries, one for Cancel and one for OK; the two calls that returned 0 added
    // nothing.
    EXPECT_EQ(dialogs.shown, (std::vector<int>{int(kWorksheetsMenuTemplate), int(kWorksheetsMenuTemplate)}));

    SetSettingBool(kSettingWorksheetsMenu, keptMenu);
    SetShowLoadLibMessage(keptPrompt);
}

TEST(PracticeExportNotice, OkStoresTheOppositeOfDoNotShowAgainAndCancelStoresNothing)
{
    const bool kept = GetSettingBool(kSettingTxsExportMessage, true);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    struct Case {
        bool dontShow;
        int button;
        bool stored;
    };
    // Set once, before the loop, so each case starts from what the one before left. Cancel must
    // keep true, OK with the box checked stores false, and OK without it has to turn that false
    // back into true. Changing the order would weaken the last case.
    SetSettingBool(kSettingTxsExportMessage, true);
    for (const Case c : {Case{true, IDCANCEL, true}, Case{true, IDOK, false}, Case{false, IDOK, true}}) {
        // The case is captured by value, so the step does not depend on the loop variable.
        dialogs.Then([c](HWND dialog) {
            ScriptedDialogs::Check(dialog, kTxsExportDontShow, c.dontShow);
            ScriptedDialogs::Press(dialog, c.button);
        });
        TutorixExportDocs dialog;
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(GetSettingBool(kSettingTxsExportMessage, true), c.stored) << c.dontShow << " " << c.button;
    }
    SetSettingBool(kSettingTxsExportMessage, kept);
}

TEST(LyricChoiceKinds, EachComboMapsItsItemsToTheAssignmentKinds)
{
    struct Case {
        int combo;
        int item;
        int16_t kind;
    };
    // The first combo has an extra first item for no kind, so its items lie one later: 1108 is
    // item 2 there and item 1 in the numbered combo. An item outside the list falls back to the
    // first entry, 0 in one combo and 1108 in the other.
    for (const Case c : {Case{kLyricChoiceKinds, 1, 0}, Case{kLyricChoiceKinds, 2, 1108}, Case{kLyricChoiceKinds, 3, 1106},
                         Case{kLyricChoiceKinds, 4, 1107}, Case{kLyricChoiceKinds, 9, 0},
                         Case{kLyricChoiceNumberedKinds, 1, 1108}, Case{kLyricChoiceNumberedKinds, 2, 1106},
                         Case{kLyricChoiceNumberedKinds, 3, 1107}, Case{kLyricChoiceNumberedKinds, 7, 1108}}) {
        EXPECT_EQ(LyricKindOfItem(c.combo, c.item), c.kind) << c.combo << "/" << c.item;
    }
}

TEST(LyricChoiceDialog, AKindOpensTheNumberedChoiceOnItAndOkAloneKeepsIt)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Each starts as the opposite of what is expected, so a step that never ran would fail the
    // checks.
    bool numbered = false, kindsEnabled = true, numberEnabled = false;
    int numberedItem = 0;
    std::string number;
    dialogs.Then([&](HWND dialog) {
        numbered = IsDlgItemChecked(dialog, kLyricChoiceNumbered);
        kindsEnabled = IsWindowEnabled(GetDlgItem(dialog, kLyricChoiceKinds)) != FALSE;
        numberEnabled = IsWindowEnabled(GetDlgItem(dialog, kLyricChoiceNumber)) != FALSE;
        numberedItem = GetComboSel(dialog, kLyricChoiceNumberedKinds);
        number = ScriptedDialogs::Text(dialog, kLyricChoiceNumber);
        // The record opens with flag 0, and one press turns it into 1.
        ScriptedDialogs::Press(dialog, kLyricChoiceFlag);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Kind, number and flag, in that order. A kind other than 0 opens the numbered choice, with
    // 1106 as item 2 of its combo.
    LyricChoice choice{1106, 3, 0};
    ASSERT_TRUE(RunLyricChoiceDialog(nullptr, &choice));
    EXPECT_TRUE(numbered);
    EXPECT_FALSE(kindsEnabled);
    EXPECT_TRUE(numberEnabled);
    EXPECT_EQ(numberedItem, 2);
    EXPECT_EQ(number, "3");
    EXPECT_EQ(choice.kind, 1106);
    EXPECT_EQ(choice.number, 3);
    EXPECT_EQ(choice.flag, 1) << "11 toggles the flag";
}

TEST(LyricChoiceDialog, WithoutAKindTheUnnumberedChoiceGivesNumber0AndCancelKeepsTheRecord)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool plain = false, numberedEnabled = true;
    dialogs.Then([&](HWND dialog) {
        plain = IsDlgItemChecked(dialog, kLyricChoiceNone);
        numberedEnabled = IsWindowEnabled(GetDlgItem(dialog, kLyricChoiceNumberedKinds)) != FALSE;
        // Typed while the unnumbered choice is active. The result has to be number 0, neither this
        // 5 nor the 7 that the record came with.
        SetDlgItemTextA(dialog, kLyricChoiceNumber, "5");
        SetComboSel(dialog, kLyricChoiceKinds, 4);
        // Changing a selection from code notifies nobody, so the dialog is told by hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLyricChoiceKinds, CBN_SELCHANGE), 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Kind 0 opens the unnumbered choice. The flag of 1 is not touched in the dialog and has to
    // come back as 1.
    LyricChoice choice{0, 7, 1};
    ASSERT_TRUE(RunLyricChoiceDialog(nullptr, &choice));
    EXPECT_TRUE(plain);
    EXPECT_FALSE(numberedEnabled);
    EXPECT_EQ(choice.kind, 1107);
    EXPECT_EQ(choice.number, 0);
    EXPECT_EQ(choice.flag, 1);

    // Runs on the record that the first part left. The choice is switched before Cancel, so there
    // is a change in the dialog that must not reach it.
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kLyricChoiceNumbered);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunLyricChoiceDialog(nullptr, &choice));
    EXPECT_EQ(choice.kind, 1107);
}

TEST(ResourceTag, TheResourceLibraryTagReadsAs102)
{
    // Its Loaded check comes first because the tag is read from the resource library.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    EXPECT_TRUE(IsResourceTag102());
}

}  // namespace small_command_dialogs_test
