// The preferences dialog against the fake host: the pages show and store
// the working set, the set list is switched, duplicated, reset, locked and
// attached, "Save and Close" writes the preference-set file and "Cancel"
// leaves it; the technique tree edits, duplicates, moves and toggles rows;
// every page is painted headless into a PNG and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/page_ink.h"
#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/settings/kn_file.h"
#include "kinetica/settings/technique_library.h"
#include "kinetica/toolkit/about_box.h"
#include "kinetica/toolkit/preferences_dialog.h"
#include "kinetica/toolkit/technique_list_queries.h"
#include "kinetica/toolkit/technique_page.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace test_preferences_dialog {

namespace kn = kinetica;
using kinetica_tests::FileBytes;
using kinetica_tests::ScratchFolder;

// Tag under which these tests write and read the document's attached set, together with the number
// 2.
const uint32_t kAttachedTag = kn::Tag4('O', 3, 'k', 'n');

// The step of the running test. It is a global because the dialog driver is a plain function that
// gets a null context here, so it cannot carry the step itself. TearDown clears it, since the step
// may capture locals of a finished test.
std::function<void(HWND)> g_step;

// Declared ahead because Drive needs it to close the about box.
void Press(HWND dialog, int id);

// Called for each modal dialog that opens, and told apart by the template. The preferences get the
// test's step; the about box gets OK at once, as it opens from within a step and that step cannot
// go on until the nested dialog has ended.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kn::kPreferencesTemplate && g_step)
        g_step(dialog);
    if (templateId == kn::kAboutTemplate)
        Press(dialog, IDOK);
}

void Press(HWND dialog, int id)
{
    // The command is sent straight to the dialog, so the handler has finished when Press returns.
    // The control's enabled state is not consulted: a test that cares whether a button can be used
    // has to ask Enabled first.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

void Toggle(HWND dialog, int id)
{
    // Sending the click message does not flip the box by itself, so the new state is set first and
    // the handler then reads it. A box in the mixed state becomes ticked.
    CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Press(dialog, id);
}

void PickEntry(HWND dialog, int combo, int entry)
{
    HWND window = GetDlgItem(dialog, combo);
    // Entries count from 1 here while the combo box counts from 0. CB_SETCURSEL sends no
    // notification, so CBN_SELCHANGE follows by hand; without it the dialog would not learn of the
    // choice.
    SendMessageA(window, CB_SETCURSEL, WPARAM(entry - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(window));
}

void PickPage(HWND dialog, int page)
{
    HWND list = GetDlgItem(dialog, kn::kPageList);
    // Pages count from 0, unlike combo entries. As with combo boxes, a selection set by message
    // raises no notification, hence the command sent after it.
    SendMessageA(list, LB_SETCURSEL, WPARAM(page), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kn::kPageList, LBN_SELCHANGE), LPARAM(list));
}

void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

int Entry(HWND dialog, int combo)
{
    // With nothing selected CB_GETCURSEL gives -1, so the result is 0. Tests use that 0 to
    // recognise a combo box left empty for a mixed selection.
    return int(SendMessageA(GetDlgItem(dialog, combo), CB_GETCURSEL, 0, 0)) + 1;
}

std::string Text(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string EntryText(HWND dialog, int combo, int entry)
{
    char text[256] = {};
    // CB_GETLBTEXT takes no buffer size, so the text has to fit in 256 bytes; set names of at most
    // 63 characters plus a suffix do. For an entry that does not exist the buffer keeps its zeros
    // and the result is empty.
    SendMessageA(GetDlgItem(dialog, combo), CB_GETLBTEXT, WPARAM(entry - 1), LPARAM(text));
    return text;
}

std::string Title(HWND dialog)
{
    char text[256] = {};
    GetWindowTextA(dialog, text, sizeof text);
    return text;
}

HTREEITEM Next(HWND tree, UINT how, HTREEITEM item)
{
    // The item is ignored for TVGN_ROOT, which is why callers pass null there. A null result marks
    // the end of the siblings or a folder without rows.
    return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, how, LPARAM(item)));
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Visible(HWND dialog, int id)
{
    // IsWindowVisible also looks at the parents, so a control counts as visible only while the
    // dialog itself is shown.
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

kn::PrefSet NamedSet(const char* name)
{
    kn::PrefSet set;
    kn::ResetPrefSetToDefaults(set);
    set.settings.settingsVersion = kn::kPrefSettingsVersion;
    kn::SetPrefSetName(set, name);
    return set;
}

// A small set: a folder "Brass" with "Mute" and "Open", a folder "Strings"
// with "Pizz".
kn::PrefSet SmallSet(const char* name)
{
    // The rows a named set may already have are cleared first, so the tests can rely on exactly
    // five rows in a known order.
    kn::PrefSet set = NamedSet(name);
    kn::ClearTechniques(set);
    auto add = [&](const char* row, int16_t instrumentClass, int16_t action1, int16_t value1) {
        kn::InstrumentTechnique t;
        t.instrumentClass = instrumentClass;
        t.technique = 1;
        t.action1Kind = action1;
        t.action1Value1 = value1;
        t.action2Kind = 1;
        t.action3Kind = 1;
        t.filterKind = 1;
        // For a folder bit 2 means that it is expanded; for a technique bit 1 means that it is in
        // use. So both folders start open and all three techniques start ticked.
        t.useFlags = instrumentClass == kn::kFolderClass ? 2 : 1;
        std::strcpy(t.name, row);
        kn::AppendTechnique(set, t);
    };
    add("Brass", kn::kFolderClass, 0, 0);
    add("Mute", 20, 2, 36);
    add("Open", 20, 3, 1);
    add("Strings", kn::kFolderClass, 0, 0);
    add("Pizz", 3, 8, 45);
    // The rows carry no parent of their own. Linking puts each technique under the nearest folder
    // before it, so Mute and Open go to Brass and Pizz goes to Strings.
    kn::LinkTechniqueParents(set);
    return set;
}

int32_t IdOf(const kn::PrefSet& set, const char* name)
{
    // The first match wins. Where two folders hold a row of the same name, the later one cannot be
    // found this way and its id has to be taken from the node. An unknown name gives -1.
    for (const kn::TechniqueNode& node : set.techniques) {
        if (std::strcmp(node.technique.name, name) == 0)
            return node.nodeId;
    }
    return -1;
}

std::vector<std::string> NamesUnder(const kn::PrefSet& set, int32_t parent)
{
    std::vector<std::string> names;
    // Starts at 1 to leave out the root: its parent id is 0 as well, so it would otherwise turn up
    // among the top-level rows when parent is 0. Names come out in row order, which lets tests
    // check where a row was put.
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        if (set.techniques[i].parentId == parent)
            names.push_back(set.techniques[i].technique.name);
    }
    return names;
}

// Gives each test a scratch data folder, an empty set list and a driver that plays the user. The
// path is the same throughout: WriteList prepares the file, Run opens the dialog and performs the
// step, and FileList reads what was saved.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder has to be set after the reset, which gives back a fresh host. All
        // reading and writing of the set file then stays inside the scratch folder.
        fake_sx_host::Reset(1, 2).dataFolder = folder.Path();
        kn::State().hostVersion = 0x1A000000;
        kn::PrefSets() = kn::PrefSetList{};
        StvSetModalDialogDriver(Drive, nullptr);
        // The log outlives a test, so it is emptied here; tests that expect a count of 1 depend on
        // it.
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // The driver goes first, so no dialog can reach a step that has been cleared.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_step = nullptr;
        kn::ReleasePluginDialog(kn::PreferencesDialog());
        // The clipboard and the page shown last live outside the dialog and would carry over into
        // the next test. One test expects page 1 on opening, while others leave the dialog on page
        // 0 or 4.
        kn::ClearTechniqueClipboard();
        kn::ShowPreferencePage(1);
        fake_sx_host::Reset(1, 1);
    }

    std::string KnDat() const { return folder / "Kinetica/KN.dat"; }

    void WriteList(std::vector<kn::PrefSet> sets, int16_t current = 0)
    {
        kn::PrefSets() = kn::PrefSetList{};
        kn::PrefSets().sets = std::move(sets);
        kn::PrefSets().currentIndex = current;
        // Writes through the program's own list, so that list is replaced as well. A failed ASSERT
        // ends just this helper, and the calling test goes on without the file it wanted.
        ASSERT_TRUE(kn::WritePrefSetFile());
    }

    // The list as the file now holds it.
    kn::PrefSetList FileList()
    {
        // Reading puts the file's content into the program's list, so changes that live in memory
        // alone are lost. The result is a copy; callers that need a single set or its settings
        // copy that too, because the temporary list is gone at the end of the statement.
        kn::ReadPrefSetFile();
        return kn::PrefSets();
    }

    // Runs the dialog; `step` sees it open; Cancel ends it when the step
    // did not.
    void Run(std::function<void(HWND)> step)
    {
        // The step is captured by value, since the wrapper is stored in a global. Steps may still
        // capture locals of the test by reference, because the call below returns only after the
        // dialog has closed.
        g_step = [step](HWND dialog) {
            step(dialog);
            // After OK or Cancel the window no longer exists, and a second button press would go
            // to a dead handle. A step that just looks around therefore ends in Cancel and saves
            // nothing.
            if (IsWindow(dialog))
                Press(dialog, IDCANCEL);
        };
        kn::ShowKineticaPreferences(nullptr);
    }

    ScratchFolder folder;
};

TEST_F(Preferences, ThePagesShowTheDefaultSetOfANewFile)
{
    bool ran = false;
    Run([&](HWND dialog) {
        // The expectations sit inside the step and would be skipped without a sound if the dialog
        // did not open; the flag turns that into a failure.
        ran = true;
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kn::kPageList), LB_GETCOUNT, 0, 0), 7);
        // The space after the escape matters: a hexadecimal escape takes in all hex digits that
        // follow it.
        EXPECT_EQ(Title(dialog), "Kinetica\xAE Preferences: \"Default Prefs\"");
        EXPECT_EQ(Entry(dialog, kn::kHairpinTypeCombo), 1);
        EXPECT_EQ(Entry(dialog, kn::kTempoCombo), 2);
        EXPECT_EQ(EntryText(dialog, kn::kTempoCombo, 2), "KN (Incorporate Data)");
        // The first entry stands for 0 half tones, so entry 13 is 12.
        EXPECT_EQ(Entry(dialog, kn::kPitchBendRangeCombo), 13) << "12 half tones";
        EXPECT_EQ(Text(dialog, kn::kTrillSpeedEdit), "13.00");
        EXPECT_EQ(Text(dialog, kn::kFermataDurationEdit), "1.60");
        EXPECT_EQ(Text(dialog, kn::kAnticipationEdit), "15");
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kn::kHairpinPairSlider), TBM_GETPOS, 0, 0), 50);
        EXPECT_EQ(Text(dialog, 1091), "50");
        // 0x7BFC has bit 3 (0x8) set and bit 10 (0x400) clear, so one box is ticked and the other
        // is not.
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1108), BST_CHECKED) << "bit 3 of 0x7BFC";
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1169), BST_UNCHECKED) << "bit 10 of 0x7BFC";
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kAllowAdjustmentsBox), BST_CHECKED);
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 1), "Default Prefs");
        EXPECT_FALSE(Enabled(dialog, kn::kDeleteSet)) << "the only set";
        EXPECT_FALSE(Enabled(dialog, kn::kKontaktSlotsBox));
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(StvModalDialogLogCount(), 1);
}

TEST_F(Preferences, SpeedsAndDurationsAreStoredByAbsoluteValueWithinTheirRanges)
{
    struct Case {
        const char* typed;
        int16_t speed;
        int16_t duration;
    };
    // Values are stored in hundredths after the sign is dropped. Speeds stay between 400 and 3000:
    // 45 becomes 3000, 2 becomes 400 and -10 becomes 1000. Fermata durations end at 1000 and may
    // be 0, so 45 gives 1000 and 2 gives 200.
    for (const Case c : {Case{"45", 3000, 1000}, Case{"2", 400, 200}, Case{"-10", 1000, 1000},
                         Case{"10.00", 1000, 1000}, Case{"0", 400, 0}}) {
        Run([&](HWND dialog) {
            PickPage(dialog, 4);
            Type(dialog, kn::kTrillSpeedEdit, c.typed);
            Type(dialog, kn::kTremoloSpeedEdit, c.typed);
            Type(dialog, kn::kFermataDurationEdit, c.typed);
            // Whole-number fields follow the same rule with their own limits: 800.4 is cut to 750,
            // while -99.6 loses its sign and rounds to 100.
            Type(dialog, kn::kAnticipationEdit, "800.4");
            Type(dialog, kn::kAttackBaseEdit, "-99.6");
            Press(dialog, IDOK);
        });
        // Takes a copy of the settings, since a reference into the temporary list would dangle
        // after this line.
        const kn::PrefSettings s = FileList().Current()->settings;
        EXPECT_EQ(s.trillMinSpeed, c.speed) << c.typed;
        EXPECT_EQ(s.tremoloMinSpeed, c.speed) << c.typed;
        EXPECT_EQ(s.fermataMinDuration, c.duration) << c.typed;
        EXPECT_EQ(s.anticipationMs, 750) << c.typed;
        EXPECT_EQ(s.attackBaseValue, 100) << c.typed;
    }
}

TEST_F(Preferences, ChangedPageControlsAreSavedIntoTheCurrentSet)
{
    kn::PrefSet set = NamedSet("Mine");
    // This gives 0xFBFF, so bits 0, 1 and 15, which the default leaves clear, are set. Saving has
    // to drop them.
    set.settings.optionBits = int16_t(0x7BFC | 0x8003);
    WriteList({NamedSet("Other"), set}, 1);
    Run([&](HWND dialog) {
        PickEntry(dialog, kn::kHairpinTypeCombo, 2);
        PickEntry(dialog, kn::kGlissandoCurveCombo, 4);
        PickEntry(dialog, kn::kPitchBendRangeCombo, 1);
        PickEntry(dialog, kn::kContinuousDataCombo, 3);
        // Neither the slider position nor the box states below reach the dialog as a notification.
        // They are saved all the same, because OK reads the controls of all pages.
        SendMessageA(GetDlgItem(dialog, kn::kBaseVolumeSlider), TBM_SETPOS, TRUE, 30);
        CheckDlgButton(dialog, 1108, BST_UNCHECKED);
        CheckDlgButton(dialog, 1169, BST_CHECKED);
        CheckDlgButton(dialog, kn::kNeverShowMessagesBox, BST_CHECKED);
        Press(dialog, IDOK);
    });
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.currentIndex, 1);
    const kn::PrefSettings& s = list.sets[1].settings;
    EXPECT_STREQ(list.sets[1].name, "Mine");
    EXPECT_EQ(s.hairpinType, 2);
    EXPECT_EQ(s.glissandoCurve, 4);
    EXPECT_EQ(s.pitchBendRange, 0);
    EXPECT_EQ(s.continuousDataMode, 3);
    EXPECT_EQ(s.baseInstrumentVolume, 30);
    // Clearing bit 3 of 0x7BFC gives 0x7BF4, and setting bit 10 gives 0x7FF4.
    EXPECT_EQ(uint16_t(s.optionBits), (0x7BFC & ~0x8) | 0x400) << "bits 0, 1 and 15 cleared";
    // The choice about messages is kept with the list and not with a set, so it applies whichever
    // set is current.
    EXPECT_EQ(list.listOptions & kn::kListNeverShowMessages, kn::kListNeverShowMessages);
    EXPECT_EQ(list.sets[0].settings.hairpinType, 1) << "the other set stays";
}

TEST_F(Preferences, CancelAfterDefaultLeavesTheFile)
{
    kn::PrefSet set = SmallSet("Small");
    set.settings.hairpinType = 3;
    WriteList({set});
    const std::vector<uint8_t> before = FileBytes(KnDat());
    Run([&](HWND dialog) {
        Press(dialog, kn::kDefaultSet);
        EXPECT_EQ(Entry(dialog, kn::kHairpinTypeCombo), 1);
        Press(dialog, IDCANCEL);
    });
    // Equal bytes show that Cancel wrote nothing at all, which a comparison of single settings
    // could miss.
    EXPECT_EQ(FileBytes(KnDat()), before);
    EXPECT_EQ(kn::PrefSets().Current()->settings.hairpinType, 3) << "the list is read back";
}

TEST_F(Preferences, DefaultGivesTheBuiltInSettingsAndTheFoldersOfTheLibrary)
{
    kn::PrefSet set = SmallSet("Small");
    set.settings.hairpinType = 3;
    WriteList({set});
    // Stays -1 if the step does not run, a number that the later count cannot match.
    int folders = -1;
    Run([&](HWND dialog) {
        PickPage(dialog, 0);
        Press(dialog, kn::kDefaultSet);
        HWND tree = GetDlgItem(dialog, kn::kTechniqueTree);
        folders = 0;
        // Walks the top level of the tree alone. The count can equal the library's folders only if
        // every top-level row is a folder.
        for (HTREEITEM item = Next(tree, TVGN_ROOT, nullptr); item; item = Next(tree, TVGN_NEXT, item))
            ++folders;
        EXPECT_EQ(Text(dialog, kn::kDetailsButton), "Show details") << "the details are hidden";
        Press(dialog, IDOK);
    });
    int32_t rows = 0;
    const kn::InstrumentTechnique* library = kn::BuiltInTechniques(&rows);
    EXPECT_EQ(folders, std::count_if(library, library + rows,
                                     [](const kn::InstrumentTechnique& t) { return t.instrumentClass == 100; }));
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(saved.TechniqueRows(), rows);
    EXPECT_EQ(saved.settings.hairpinType, 1);
    EXPECT_STREQ(saved.name, "Small") << "the name stays";
}

TEST_F(Preferences, ALockedSetDisablesThePagesButCanBeSwitchedDuplicatedAndUnlocked)
{
    kn::PrefSet locked = SmallSet("Locked");
    // The lock is part of the set's state and is saved with it, so the dialog finds it set on
    // opening.
    locked.settings.setState = kn::kSetLocked;
    WriteList({locked, NamedSet("Free")});
    Run([&](HWND dialog) {
        for (int id : {kn::kHairpinTypeCombo, kn::kTrillSpeedEdit, kn::kBaseVolumeSlider, kn::kTechniqueTree,
                       kn::kFilterTextEdit, 1278}) {
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        for (int id : {kn::kCurrentSetCombo, kn::kDuplicateSet, kn::kLockBox, kn::kSetNameEdit}) {
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        }
        // The lock belongs to one set: switching to the free set enables the pages, and switching
        // back disables them again.
        PickEntry(dialog, kn::kCurrentSetCombo, 2);
        EXPECT_TRUE(Enabled(dialog, kn::kHairpinTypeCombo)) << "the free set";
        PickEntry(dialog, kn::kCurrentSetCombo, 1);
        EXPECT_FALSE(Enabled(dialog, kn::kHairpinTypeCombo));
        // The copy goes directly behind its source, so it becomes entry 2 and Free moves to 3. It
        // inherits the lock, which is why the next toggle of the box unlocks it while the source
        // stays locked.
        Press(dialog, kn::kDuplicateSet);
        EXPECT_EQ(Entry(dialog, kn::kCurrentSetCombo), 2);
        EXPECT_EQ(Text(dialog, kn::kSetNameEdit), "Locked - copy");
        Toggle(dialog, kn::kLockBox);
        EXPECT_TRUE(Enabled(dialog, kn::kHairpinTypeCombo)) << "unlocked";
        Press(dialog, IDOK);
    });
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.sets[1].name, "Locked - copy");
    EXPECT_EQ(list.sets[1].settings.setState & kn::kSetLocked, 0);
    EXPECT_EQ(list.sets[0].settings.setState & kn::kSetLocked, kn::kSetLocked);
    EXPECT_EQ(list.currentIndex, 1);
}

TEST_F(Preferences, ThePageListShowsOnePageAndHelpOpensItsTopic)
{
    Run([&](HWND dialog) {
        EXPECT_TRUE(Visible(dialog, kn::kHairpinTypeCombo)) << "page 1 first";
        PickPage(dialog, 4);
        EXPECT_TRUE(Visible(dialog, kn::kTrillSpeedEdit));
        EXPECT_FALSE(Visible(dialog, kn::kHairpinTypeCombo));
        EXPECT_FALSE(Visible(dialog, kn::kTechniqueTree));
        EXPECT_FALSE(Visible(dialog, kn::kTechniqueTreeHeader)) << "the tree's header goes with it";
        EXPECT_TRUE(Visible(dialog, kn::kCurrentSetCombo)) << "set management stays";
        // Help follows the page on show: page 4 asks for topic 9959, and page 0 further down asks
        // for 9955.
        Press(dialog, kn::kPreferencesHelp);
        PickPage(dialog, 0);
        EXPECT_TRUE(Visible(dialog, kn::kTechniqueTree));
        EXPECT_TRUE(Visible(dialog, kn::kTechniqueTreeHeader));
        EXPECT_FALSE(Visible(dialog, kn::kTrillSpeedEdit));
        Press(dialog, kn::kPreferencesHelp);
    });
    EXPECT_EQ(fake_sx_host::CountLog("help 9959"), 1);
    EXPECT_EQ(fake_sx_host::CountLog("help 9955"), 1);
}

TEST_F(Preferences, AboutKnShowsTheAboutBoxOverTheDialog)
{
    int modalRuns = -1;
    std::string title;
    Run([&](HWND dialog) {
        // Counting from here leaves out the preferences dialog's own entry, so the difference
        // covers just what the button opened.
        const int before = StvModalDialogLogCount();
        Press(dialog, kn::kPreferencesAbout);
        modalRuns = StvModalDialogLogCount() - before;
        EXPECT_TRUE(IsWindow(dialog)) << "the preferences stay open";
        EXPECT_EQ(kn::AboutBoxDialog().window, nullptr) << "closed again";
    });
    EXPECT_EQ(modalRuns, 1);
    // Counts by template, because the log also holds the preferences dialog itself.
    int abouts = 0;
    for (int i = 0; i < StvModalDialogLogCount(); ++i) {
        StvModalDialogRecord record{};
        ASSERT_TRUE(StvGetModalDialogLog(i, &record));
        abouts += record.templateId == kn::kAboutTemplate ? 1 : 0;
    }
    EXPECT_EQ(abouts, 1);
}

TEST_F(Preferences, ChoicesEnableWhatDependsOnThem)
{
    Run([&](HWND dialog) {
        EXPECT_TRUE(Enabled(dialog, kn::kOptimizeAttacksBox));
        EXPECT_TRUE(Enabled(dialog, kn::kAttackBaseEdit)) << "ticked by default";
        // The second approach switches off both the box and the value that hangs on it, although
        // the box is still ticked.
        PickEntry(dialog, kn::kDynamicApproachCombo, 2);
        EXPECT_FALSE(Enabled(dialog, kn::kOptimizeAttacksBox));
        EXPECT_FALSE(Enabled(dialog, kn::kAttackBaseEdit));
        PickEntry(dialog, kn::kDynamicApproachCombo, 3);
        // Now the approach allows the box but the box is cleared, so the edit field is off for the
        // other reason. The field needs both conditions at once.
        Toggle(dialog, kn::kOptimizeAttacksBox);
        EXPECT_TRUE(Enabled(dialog, kn::kOptimizeAttacksBox));
        EXPECT_FALSE(Enabled(dialog, kn::kAttackBaseEdit)) << "the box is clear";
        PickEntry(dialog, kn::kGlissandoTypeCombo, 3);
        EXPECT_FALSE(Enabled(dialog, kn::kGlissandoCurveCombo));
        EXPECT_FALSE(Enabled(dialog, kn::kPitchBendRangeCombo));
        PickEntry(dialog, kn::kGlissandoTypeCombo, 2);
        EXPECT_TRUE(Enabled(dialog, kn::kGlissandoCurveCombo));
        Type(dialog, kn::kSetNameEdit, "");
        // The change notification is sent by hand, so the check does not depend on whether setting
        // the text raises one.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kn::kSetNameEdit, EN_CHANGE),
                     LPARAM(GetDlgItem(dialog, kn::kSetNameEdit)));
        EXPECT_FALSE(Enabled(dialog, kn::kDuplicateSet)) << "no name";
    });
}

TEST_F(Preferences, RenamingKeepsNamesUniqueAndAnEmptyNameIsUntitled)
{
    WriteList({NamedSet("Alpha"), NamedSet("Beta")});
    Run([&](HWND dialog) {
        Type(dialog, kn::kSetNameEdit, "Beta");
        Press(dialog, IDOK);
    });
    kn::PrefSetList list = FileList();
    EXPECT_STRNE(list.sets[0].name, "Beta");
    // Finding the text at position 0 means that the name starts with Beta; together with the line
    // above, something was added to tell it from the other set. The exact addition is left open.
    EXPECT_EQ(std::string(list.sets[0].name).rfind("Beta", 0), 0u) << list.sets[0].name;
    Run([&](HWND dialog) {
        Type(dialog, kn::kSetNameEdit, "");
        Press(dialog, IDOK);
    });
    EXPECT_STREQ(FileList().sets[0].name, "Untitled Prefs Set");
}

TEST_F(Preferences, DeleteTakesTheSetBeforeAsCurrent)
{
    // Current is the last of the three, so after its removal index 2 would point past the end. The
    // dialog moves to Beta at index 1.
    WriteList({NamedSet("Alpha"), NamedSet("Beta"), NamedSet("Gamma")}, 2);
    Run([&](HWND dialog) {
        ASSERT_TRUE(Enabled(dialog, kn::kDeleteSet));
        Press(dialog, kn::kDeleteSet);
        EXPECT_EQ(Text(dialog, kn::kSetNameEdit), "Beta");
        Press(dialog, IDOK);
    });
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.currentIndex, 1);
    EXPECT_STREQ(list.sets[1].name, "Beta");
}

TEST_F(Preferences, ADocumentsAttachedSetIsShownAndSavedBackWithoutJoiningTheFile)
{
    WriteList({NamedSet("Alpha"), NamedSet("Beta")}, 1);
    kn::PrefSet carried = NamedSet("Carried");
    carried.settings.hairpinType = 3;
    // Puts a set into the fake document before the dialog opens, as if the document had been saved
    // with one.
    ASSERT_TRUE(kn::WriteDocumentBlob(kAttachedTag, 2, kn::PackPrefSet(carried)));
    const std::vector<uint8_t> before = FileBytes(KnDat());
    Run([&](HWND dialog) {
        // The document's set is added behind the two sets of the file and chosen at once, although
        // the file names Beta as current.
        EXPECT_EQ(Entry(dialog, kn::kCurrentSetCombo), 3);
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 3), "Carried (attached)");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kAttachBox), BST_CHECKED);
        EXPECT_EQ(Entry(dialog, kn::kHairpinTypeCombo), 3);
        EXPECT_FALSE(Enabled(dialog, kn::kDeleteSet));
        EXPECT_TRUE(Enabled(dialog, kn::kAttachedFileName));
        EXPECT_EQ(Title(dialog), "Kinetica\xAE Preferences: \"Carried\" (attached)");
        Press(dialog, IDOK);
    });
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 2) << "the attached set stays in the document";
    EXPECT_STREQ(list.sets[0].name, "Alpha");
    EXPECT_STREQ(list.sets[1].name, "Beta");
    // The index is that of the file before the dialog. Saving the shown index, 2, would point
    // outside a list of two sets.
    EXPECT_EQ(list.currentIndex, 1);
    EXPECT_EQ(list.sets[0].settings.hairpinType, 1) << "no set is overwritten by the document's";
    EXPECT_EQ(list.sets[1].settings.hairpinType, 1);
    // The document is written once, in a named operation of its own that the host logs.
    EXPECT_EQ(fake_sx_host::CountLog("start:KN: Attaching Pref Set"), 1);
    const std::vector<uint8_t> chain = kn::ReadDocumentBlob(kAttachedTag, 2);
    kn::PrefSet back;
    // A result of 0 would mean that no set could be read, so the size is checked before the fields
    // are used.
    ASSERT_GT(kn::UnpackPrefSet(back, chain.data(), chain.size()), 0u);
    EXPECT_STREQ(back.name, "Carried");
    EXPECT_EQ(back.settings.hairpinType, 3);
}

TEST_F(Preferences, SwitchingFromTheDocumentsSetKeepsACopyOnYesAndLosesNoSetOfTheFile)
{
    WriteList({NamedSet("Alpha"), NamedSet("Beta")}, 1);
    kn::PrefSet carried = NamedSet("Carried");
    carried.settings.hairpinType = 3;
    ASSERT_TRUE(kn::WriteDocumentBlob(kAttachedTag, 2, kn::PackPrefSet(carried)));
    // Answers the host's message with a button: 3 is Yes here, 2 is No and 1 is Cancel.
    fake_sx_host::Get().messageButton = 3;
    Run([&](HWND dialog) {
        PickEntry(dialog, kn::kCurrentSetCombo, 1);
        EXPECT_EQ(Text(dialog, kn::kSetNameEdit), "Alpha");
        // The mark moves to the chosen set, and the set that came with the document stays as an
        // ordinary entry at the end, because Yes keeps it.
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 1), "Alpha (attached)");
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 3), "Carried");
        Press(dialog, IDOK);
    });
    // Choosing another set asks once; saving afterwards does not ask a second time.
    EXPECT_EQ(fake_sx_host::CountLog("dialog:112"), 1);
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.sets[0].name, "Alpha");
    EXPECT_STREQ(list.sets[1].name, "Beta");
    EXPECT_STREQ(list.sets[2].name, "Carried") << "the copy the user kept";
    const std::vector<uint8_t> chain = kn::ReadDocumentBlob(kAttachedTag, 2);
    kn::PrefSet back;
    ASSERT_GT(kn::UnpackPrefSet(back, chain.data(), chain.size()), 0u);
    EXPECT_STREQ(back.name, "Alpha") << "the document now carries the chosen set";
}

TEST_F(Preferences, SwitchingFromTheDocumentsSetAsksAndCancelPutsTheChoiceBack)
{
    struct Case {
        int button;
        int entries;
        const char* name;
    };
    // Cancel, then No: the document's set is dropped from the list.
    for (const Case c : {Case{1, 3, "Carried"}, Case{2, 2, "Alpha"}}) {
        WriteList({NamedSet("Alpha"), NamedSet("Beta")}, 1);
        // The reset empties the host's log and document so each case counts its own question. It
        // also drops the data folder, which is set again to the same place, so the file written
        // above is still found.
        fake_sx_host::Reset(1, 2).dataFolder = folder.Path();
        ASSERT_TRUE(kn::WriteDocumentBlob(kAttachedTag, 2, kn::PackPrefSet(NamedSet("Carried"))));
        fake_sx_host::Get().messageButton = c.button;
        Run([&](HWND dialog) {
            PickEntry(dialog, kn::kCurrentSetCombo, 1);
            // Cancel keeps all three entries and shows Carried again. No drops the document's set,
            // which leaves the two sets of the file with Alpha current.
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kn::kCurrentSetCombo), CB_GETCOUNT, 0, 0), c.entries)
                << c.button;
            EXPECT_EQ(Text(dialog, kn::kSetNameEdit), c.name) << c.button;
        });
        EXPECT_EQ(fake_sx_host::CountLog("dialog:112"), 1) << c.button;
    }
}

TEST_F(Preferences, DetachingWithYesKeepsTheSetAndDeletesTheDocumentsRecords)
{
    WriteList({NamedSet("Alpha")});
    ASSERT_TRUE(kn::WriteDocumentBlob(kAttachedTag, 2, kn::PackPrefSet(NamedSet("Carried"))));
    fake_sx_host::Get().messageButton = 3;
    Run([&](HWND dialog) {
        Toggle(dialog, kn::kAttachBox);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kAttachBox), BST_UNCHECKED);
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 2), "Carried");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(fake_sx_host::CountLog("dialog:112"), 1);
    EXPECT_EQ(fake_sx_host::CountLog("start:KN: Detaching Pref Set"), 1);
    // Detaching has to remove the stored records too; otherwise the set would come back the next
    // time the dialog opens on this document.
    EXPECT_FALSE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, 0)));
    const kn::PrefSetList list = FileList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.sets[1].name, "Carried");
    // The kept copy loses its attached mark, so it is an ordinary set of the file from then on.
    EXPECT_EQ(list.sets[1].settings.setState & kn::kSetAttached, 0);
}

TEST_F(Preferences, CancellingTheDetachQuestionTicksTheBoxAgain)
{
    WriteList({NamedSet("Alpha")});
    ASSERT_TRUE(kn::WriteDocumentBlob(kAttachedTag, 2, kn::PackPrefSet(NamedSet("Carried"))));
    fake_sx_host::Get().messageButton = 1;
    Run([&](HWND dialog) {
        // The box is already clear when the question comes up, so the handler has to tick it again
        // after Cancel.
        Toggle(dialog, kn::kAttachBox);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kAttachBox), BST_CHECKED);
    });
    EXPECT_TRUE(fake_sx_host::HasRecord(kAttachedTag, fake_sx_host::OtherKey(2, 0)));
}

TEST_F(Preferences, AttachingTheWorkingSetWritesItIntoTheDocument)
{
    WriteList({NamedSet("Alpha")});
    Run([&](HWND dialog) {
        Toggle(dialog, kn::kAttachBox);
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 1), "Alpha (attached)");
        Press(dialog, IDOK);
    });
    const std::vector<uint8_t> chain = kn::ReadDocumentBlob(kAttachedTag, 2);
    kn::PrefSet back;
    ASSERT_GT(kn::UnpackPrefSet(back, chain.data(), chain.size()), 0u);
    EXPECT_STREQ(back.name, "Alpha");
    // The packed set carries the mark itself, so the state survives the way through the document's
    // records.
    EXPECT_EQ(back.settings.setState & kn::kSetAttached, kn::kSetAttached);
}

TEST_F(Preferences, ImportAppendsTheSetsOfAnotherFile)
{
    kn::PrefSet other = NamedSet("Other");
    other.settings.hairpinType = 2;
    WriteList({other});
    const std::vector<uint8_t> otherBytes = FileBytes(KnDat());
    const std::string imported = folder / "AKN.dat";
    // The second file is made by saving a list and copying its bytes aside. The next WriteList
    // then overwrites the original, so the imported set is not in the list beforehand.
    kinetica_tests::WriteBytes(imported, otherBytes);
    WriteList({NamedSet("Alpha")});
    // Answers for the file dialog are queued globally. Clearing before and after keeps this answer
    // from reaching another test and stale ones from reaching this.
    StvClearOpenFileScript();
    StvPushOpenFileAnswer(imported.c_str());
    Run([&](HWND dialog) {
        Press(dialog, kn::kImportSets);
        EXPECT_EQ(EntryText(dialog, kn::kCurrentSetCombo, 2), "Other (imported)");
        Press(dialog, IDOK);
    });
    StvClearOpenFileScript();
    EXPECT_EQ(FileList().Count(), 2);
}

TEST_F(Preferences, ThePreferencesCommandRunsTheDialog)
{
    int32_t flags = 0;
    kn::ExtensionInit(nullptr, &flags);
    // Run is not used because it opens the dialog itself, while here the command has to do so. The
    // step must therefore end the dialog on its own.
    g_step = [](HWND dialog) {
        Type(dialog, kn::kTrillSpeedEdit, "10.00");
        Press(dialog, IDOK);
    };
    kn::ExtensionInvoke(nullptr, kn::kInvokePreferences);
    EXPECT_EQ(StvModalDialogLogCount(), 1);
    EXPECT_EQ(FileList().Current()->settings.trillMinSpeed, 1000);
}

// Column texts of technique rows.
TEST(TechniqueRowTexts, ActionsAndFiltersReadAsTheTreeShowsThem)
{
    struct Case {
        int16_t kind1, value1a, value1b, kind2, value2a, value2b, filterKind;
        const char* filterText;
        const char* actions;
        const char* filter;
    };
    // Stored values are offsets in several kinds. Key 36 reads C1, channel 0 reads Chan.1, a
    // relative channel of 14 reads -2 because 16 is the middle, and a pitch of 24 reads +12
    // because 12 is. Program 4 after bank 0 reads 1-5. A row without any action shows no filter,
    // even with GM set.
    const Case cases[] = {
        {2, 36, 0, 1, 0, 0, 1, "", "KS=C1", ""},
        {3, 64, 127, 1, 0, 0, 3, "GM", "CC#64=127", "Not: GM"},
        {3, 64, -1, 1, 0, 0, 6, "", "CC#", "SoftSynth"},
        {4, 0, 0, 1, 0, 0, 7, "", "Chan.1", "SoftSynth, External"},
        {6, 14, 0, 1, 0, 0, 12, "", "Staff rel. ch.-2", "External"},
        {6, 16, 0, 1, 0, 0, 2, "Lyra", "Staff rel. ch.0", "Lyra"},
        {9, 0, 4, 1, 0, 0, 1, "", "Bk.0 Prg.Chg.1-5", ""},
        {12, 24, 0, 2, 40, 0, 1, "", "Pitch+12, KS=E1", ""},
        {20, 20, 0, 3, 1, 0, 1, "", "Base Vol Default, CC#1=0", ""},
        {1, 0, 0, 1, 0, 0, 3, "GM", "---", ""},
        {1, 0, 0, 12, 2, 0, 1, "", "---, Pitch-10", ""},
    };
    for (const Case& c : cases) {
        kn::InstrumentTechnique t;
        t.instrumentClass = 3;
        t.technique = 1;
        t.action1Kind = c.kind1;
        t.action1Value1 = c.value1a;
        t.action1Value2 = c.value1b;
        t.action2Kind = c.kind2;
        t.action2Value1 = c.value2a;
        t.action2Value2 = c.value2b;
        t.filterKind = c.filterKind;
        std::strcpy(t.filterText, c.filterText);
        EXPECT_STREQ(kn::TechniqueActionsText(t).CStr(), c.actions) << c.actions;
        EXPECT_STREQ(kn::TechniqueFilterText(t).CStr(), c.filter) << c.actions;
    }
}

TEST(TechniqueRowTexts, ACustomTechniqueShowsItsExpressionText)
{
    // "Custom" is the one technique of the class Any.
    kn::InstrumentTechnique t;
    // The call below gets a filter kind of 1 and still returns the text. It also changes the row
    // it is given, as the last check shows: the kind is 2 afterwards. Callers that must not alter
    // a stored row have to pass a copy.
    t.instrumentClass = 2;
    t.technique = 1;
    t.action1Kind = 3;
    t.action2Kind = 1;
    t.filterKind = 1;
    std::strcpy(t.filterText, "con sord");
    EXPECT_STREQ(kn::TechniqueFilterText(t).CStr(), "con sord");
    EXPECT_EQ(t.filterKind, 2);
}

// The technique page with a small set: the tree's commands.
class TechniquePage : public Preferences {
protected:
    // The base goes first, since writing the list needs its data folder. Tests that need other
    // rows write their own list over this one.
    void SetUp() override
    {
        Preferences::SetUp();
        WriteList({SmallSet("Small")});
    }
    kn::PrefSet& Working() { return kn::WorkingPrefSet(); }
    kn::PluginDialog& Dialog() { return kn::PreferencesDialog(); }
    void Select(std::vector<const char*> names)
    {
        // Selecting adds to what is selected already, so the old selection is cleared first. The
        // details panel is refreshed by hand at the end, because tests read it directly after.
        kn::ClearTreeSelection(kn::kTechniqueTree, Dialog().window);
        for (const char* name : names)
            kn::SetTreeItemSelected(Dialog(), kn::kTechniqueTree, IdOf(Working(), name), true);
        kn::ShowTechniqueDetails(Dialog(), Working());
    }
    // Runs the dialog on page 0 and saves.
    void RunOnPage(std::function<void(HWND)> step)
    {
        Run([&](HWND dialog) {
            PickPage(dialog, 0);
            step(dialog);
            // Saves after each step. The window is gone when Run looks for it, so no Cancel
            // follows.
            Press(dialog, IDOK);
        });
    }
};

TEST_F(TechniquePage, TheTreeShowsFoldersWithTheirRowsAndPictures)
{
    RunOnPage([&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, kn::kTechniqueTree);
        HIMAGELIST images = HIMAGELIST(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
        EXPECT_EQ(ImageList_GetImageCount(images), 5) << "folders, a blank and two boxes";
        HTREEITEM brass = Next(tree, TVGN_ROOT, nullptr);
        ASSERT_NE(brass, nullptr);
        char text[256] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
        item.hItem = brass;
        item.pszText = text;
        // The control copies at most this many characters into the buffer. The item is used again
        // for Mute, whose text then replaces that of Brass.
        item.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&item));
        EXPECT_STREQ(text, "Brass");
        EXPECT_EQ(item.iImage, kn::kImageOpenFolder) << "an open folder";
        HTREEITEM mute = Next(tree, TVGN_CHILD, brass);
        ASSERT_NE(mute, nullptr);
        item.hItem = mute;
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&item));
        // A technique's text holds its columns as well as its name, so the name is checked at the
        // start and the action anywhere after it. A folder's text is the name alone.
        EXPECT_EQ(std::string(text).rfind("Mute", 0), 0u);
        EXPECT_NE(std::string(text).find("KS=C1"), std::string::npos) << text;
        EXPECT_EQ(item.iImage, kn::kImageTicked);
        // Each tree item carries its node id, which links the item back to the set; the reverse
        // lookup by handle has to agree with it.
        EXPECT_EQ(int32_t(item.lParam), IdOf(Working(), "Mute"));
        EXPECT_EQ(kn::NodeIdOfTreeItem(Working(), uintptr_t(mute)), IdOf(Working(), "Mute"));
    });
}

TEST_F(TechniquePage, NewTechniqueOnAFolderRowGoesIntoThatFolder)
{
    RunOnPage([&](HWND) {
        Select({"Strings"});
        ASSERT_TRUE(kn::NewTechnique(Dialog(), Working()));
        EXPECT_EQ(NamesUnder(Working(), IdOf(Working(), "Strings")),
                  (std::vector<std::string>{"Pizz", "Untitled technique"}));
        // The selection is inside Strings by now, yet the new folder goes to the top level, behind
        // the last one.
        ASSERT_TRUE(kn::NewTechniqueFolder(Dialog(), Working()));
    });
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Strings")), (std::vector<std::string>{"Pizz", "Untitled technique"}));
    EXPECT_EQ(NamesUnder(saved, 0), (std::vector<std::string>{"Brass", "Strings", "Untitled folder"}));
}

TEST_F(TechniquePage, PastingMuteIntoAFolderThatHoldsOneNamesItMuteCopy)
{
    RunOnPage([&](HWND) {
        Select({"Mute"});
        kn::CopySelectedTechniques(Dialog(), Working());
        EXPECT_EQ(kn::TechniqueClipboardCount(), 1);
        Select({"Brass"});
        // Brass already holds a Mute, so the pasted row is renamed and goes to the end of the
        // folder.
        ASSERT_TRUE(kn::PasteTechniques(Dialog(), Working()));
        Select({"Pizz"});
        // The target here is a technique, so the row goes into the folder around it. Strings has
        // no Mute, hence the plain name; a second paste also shows that pasting does not empty the
        // clipboard.
        ASSERT_TRUE(kn::PasteTechniques(Dialog(), Working()));
    });
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Brass")), (std::vector<std::string>{"Mute", "Open", "Mute - copy"}));
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Strings")), (std::vector<std::string>{"Pizz", "Mute"}));
}

TEST_F(TechniquePage, CopiedFoldersTakeTheirRowsAndAreNotPastedOnATechnique)
{
    RunOnPage([&](HWND) {
        Select({"Strings"});
        kn::CopySelectedTechniques(Dialog(), Working());
        // The folder and its one row make two. The copy holds the rows although only the folder
        // was selected.
        EXPECT_EQ(kn::TechniqueClipboardCount(), 2);
        Select({"Mute"});
        // A copied folder may not land inside another one, so a technique as the target is refused
        // and the set stays as it was.
        EXPECT_FALSE(kn::PasteTechniques(Dialog(), Working()));
        Select({"Brass"});
        ASSERT_TRUE(kn::DuplicateSelectedTechniques(Dialog(), Working()));
        EXPECT_EQ(kn::TechniqueClipboardCount(), 2) << "duplicate keeps the clipboard";
    });
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(NamesUnder(saved, 0), (std::vector<std::string>{"Brass", "Strings", "Brass - copy"}));
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Brass - copy")), (std::vector<std::string>{"Mute", "Open"}));
}

TEST_F(TechniquePage, DeleteRemovesRowsAndAFolderTakesItsRows)
{
    RunOnPage([&](HWND) {
        Select({"Open", "Strings"});
        // Open goes alone, but Strings takes Pizz with it: of five rows, Brass and Mute remain.
        ASSERT_TRUE(kn::DeleteSelectedTechniques(Dialog(), Working()));
    });
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(saved.TechniqueRows(), 2);
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Brass")), (std::vector<std::string>{"Mute"}));
}

TEST_F(TechniquePage, SpaceTogglesTheUseOfTheSelectedTechniquesFromTheFirst)
{
    kn::PrefSet set = SmallSet("Small");
    // Open is taken out of use so that the selection is mixed. The node id has to be turned into
    // an index first, since ids and positions are not the same thing.
    set.techniques[size_t(kn::IndexOfNode(set, IdOf(set, "Open")))].technique.useFlags = 0;
    WriteList({set});
    RunOnPage([&](HWND dialog) {
        Select({"Mute", "Open"});
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kUseTechniqueBox), BST_INDETERMINATE) << "mixed";
        // The first selected row decides for all: Mute is in use, so both are switched off and
        // Open does not flip to on.
        ASSERT_TRUE(kn::ToggleSelectedUse(Dialog(), Working()));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kn::kUseTechniqueBox), BST_UNCHECKED);
    });
    const kn::PrefSet saved = *FileList().Current();
    for (const char* name : {"Mute", "Open"}) {
        EXPECT_EQ(saved.techniques[size_t(kn::IndexOfNode(saved, IdOf(saved, name)))].technique.useFlags & 1, 0)
            << name;
    }
}

TEST_F(TechniquePage, TwoTechniquesOfDifferentKindsShowAnEmptyKindAndKeepTheirKinds)
{
    RunOnPage([&](HWND dialog) {
        Select({"Mute"});
        EXPECT_EQ(Text(dialog, kn::kTechniqueName), "Mute");
        EXPECT_GT(Entry(dialog, kn::kAction1Combo), 0);
        EXPECT_EQ(Entry(dialog, kn::kAction1Value1), 37) << "key 36";
        Select({"Mute", "Open"});
        EXPECT_EQ(Entry(dialog, kn::kAction1Combo), 0);
        EXPECT_FALSE(Enabled(dialog, kn::kTechniqueName));
        // Storing with an empty kind must leave each row as it is. Writing the empty entry back
        // would give both techniques the same kind and lose 2 and 3.
        kn::StoreTechniqueDetails(Dialog(), Working());
    });
    const kn::PrefSet saved = *FileList().Current();
    EXPECT_EQ(saved.techniques[size_t(kn::IndexOfNode(saved, IdOf(saved, "Mute")))].technique.action1Kind, 2);
    EXPECT_EQ(saved.techniques[size_t(kn::IndexOfNode(saved, IdOf(saved, "Open")))].technique.action1Kind, 3);
}

TEST_F(TechniquePage, AChosenKindPresetsItsValuesAndIsStored)
{
    RunOnPage([&](HWND dialog) {
        // Whether the details are shown is remembered outside the dialog, so the state depends on
        // what ran before. The button is pressed just when they are hidden, as the visibility
        // checks need them open.
        if (kn::TechniqueDetailsHidden()) {
            Press(dialog, kn::kDetailsButton);
        }
        Select({"Pizz"});
        // Looks up the entry for kind 12 as offered to class 3, the class of Pizz. A result of 0
        // would mean that the list has no such entry.
        const int item = kn::TechniqueListItem(kn::kAction1Combo, 3, 12);
        ASSERT_GT(item, 0);
        PickEntry(dialog, kn::kAction1Combo, item);
        // The preset is 12, the middle of the scale where no pitch is added, and entries count
        // from 1, hence 13. This kind has one value, so the second control is hidden.
        EXPECT_EQ(Entry(dialog, kn::kAction1Value1), 13) << "no added pitch";
        EXPECT_TRUE(Visible(dialog, kn::kAction1Value1));
        EXPECT_FALSE(Visible(dialog, kn::kAction1Value2));
    });
    const kn::PrefSet saved = *FileList().Current();
    const kn::InstrumentTechnique& t = saved.techniques[size_t(kn::IndexOfNode(saved, IdOf(saved, "Pizz")))].technique;
    EXPECT_EQ(t.action1Kind, 12);
    EXPECT_EQ(t.action1Value1, 12);
}

TEST_F(TechniquePage, DroppingTechniquesOnAFolderMovesThemWithUniqueNames)
{
    kn::PrefSet set = SmallSet("Small");
    kn::InstrumentTechnique t = set.techniques[size_t(kn::IndexOfNode(set, IdOf(set, "Pizz")))].technique;
    std::strcpy(t.name, "Open");
    // Appended last, the copy falls under Strings, so both folders now have a row named Open.
    kn::AppendTechnique(set, t);
    kn::LinkTechniqueParents(set);
    WriteList({set});
    RunOnPage([&](HWND) {
        kn::ClearTreeSelection(kn::kTechniqueTree, Dialog().window);
        // Taken from the last node, because a lookup by name would find the Open in Brass.
        const int32_t stringsOpen = Working().techniques.back().nodeId;
        kn::SetTreeItemSelected(Dialog(), kn::kTechniqueTree, stringsOpen, true);
        // The target is a technique, so the row moves to the folder that holds it. There it meets
        // another Open and gets a new name, and it stands last.
        ASSERT_TRUE(kn::MoveSelectionTo(Dialog(), Working(), IdOf(Working(), "Mute")));
    });
    const kn::PrefSet saved = *FileList().Current();
    const std::vector<std::string> brass = NamesUnder(saved, IdOf(saved, "Brass"));
    ASSERT_EQ(brass.size(), 3u);
    EXPECT_EQ(brass[2].rfind("Open", 0), 0u);
    EXPECT_NE(brass[2], "Open");
    EXPECT_EQ(NamesUnder(saved, IdOf(saved, "Strings")), (std::vector<std::string>{"Pizz"}));
}

TEST_F(TechniquePage, TheSelectionIsKeptWithTheSetAndDetailsToggle)
{
    RunOnPage([&](HWND dialog) {
        Select({"Open"});
        const bool hidden = kn::TechniqueDetailsHidden();
        Press(dialog, kn::kDetailsButton);
        EXPECT_NE(kn::TechniqueDetailsHidden(), hidden);
        // The name field is visible now exactly if the details were hidden before, which holds for
        // either starting state.
        EXPECT_EQ(Visible(dialog, kn::kTechniqueName), hidden);
        kn::SelectAllInFolder(Dialog(), Working());
        kn::TreeSelection entries;
        // Open alone was selected; extending it to the folder adds Mute, which makes two.
        EXPECT_EQ(kn::ReadTreeSelection(GetDlgItem(dialog, kn::kTechniqueTree), Working(), entries), 2);
    });
    // The selection is stored with the working set, so it can still be read after the window has
    // gone.
    EXPECT_EQ(kn::WorkingPrefSet().selection.size(), 2u);
}

bool PaintDialog(HWND dialog, const std::string& png)
{
    // An old picture is removed first, so a failed write cannot pass because an earlier file is
    // read back.
    std::remove(png.c_str());
    RECT client{};
    GetClientRect(dialog, &client);
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the window's context and not from the memory one, which starts out with a
    // monochrome bitmap and would give a picture without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    const bool written = StvPaintWindowPicture(dialog, dc) && StvGdiWritePng(dc, png.c_str());
    // The old bitmap goes back before deletion, because a bitmap cannot be deleted while it is
    // selected into a context.
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    return written;
}

RECT RectIn(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // A null source window means screen coordinates. The rectangle is passed as two points, and
    // the result fits the picture directly, since that covers just the client area.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int InkIn(const PageImage& image, const RECT& r)
{
    int dark = 0;
    // Right and bottom are exclusive, and the rectangle is clipped to the picture. One that lies
    // wholly outside counts 0, so a zero alone does not prove that a spot is blank paper.
    for (int y = std::max(0, int(r.top)); y < std::min(image.height, int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(image.width, int(r.right)); ++x)
            dark += image.Dark(x, y) ? 1 : 0;
    return dark;
}

// The techniques page with its details shown, painted into a PNG: the
// selected technique's name, instrument and first action stand in the
// panel, its folder is open in the tree.
TEST_F(TechniquePage, TheDetailsPanelPaintedIntoAPngShowsTheSelectedTechnique)
{
    // Hides the fixture's folder of the same name, which holds the set file.
    kinetica_tests::ScratchFolder folder;
    const std::string png = folder / "kinetica_preferences_techniques.png";
    std::vector<std::pair<int, RECT>> spots;
    RECT emptyRow{};
    bool written = false;
    Run([&](HWND dialog) {
        PickPage(dialog, 0);
        if (kn::TechniqueDetailsHidden()) {
            Press(dialog, kn::kDetailsButton);
        }
        Select({"Mute"});
        EXPECT_EQ(Text(dialog, kn::kTechniqueName), "Mute");
        EXPECT_EQ(Entry(dialog, kn::kInstrumentCombo), kn::TechniqueListItem(kn::kInstrumentCombo, 20, 20));
        EXPECT_EQ(EntryText(dialog, kn::kInstrumentCombo, Entry(dialog, kn::kInstrumentCombo)), "Bassoon");
        for (int id : {kn::kTechniqueName, kn::kInstrumentCombo, kn::kAction1Combo, kn::kAction1Value1,
                       kn::kFilterCombo, kn::kUseTechniqueBox}) {
            // The places are noted while the dialog is open, because the controls no longer exist
            // when the picture is read.
            spots.emplace_back(id, RectIn(dialog, id));
        }
        const RECT tree = RectIn(dialog, kn::kTechniqueTree);
        // Five rows are shown; the sixth row's place is empty.
        emptyRow = RECT{tree.left + 2, tree.top + 1 + 5 * 18 + 2, tree.right - 2, tree.top + 1 + 6 * 18 - 2};
        written = PaintDialog(dialog, png);
    });
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(png);
    for (const auto& [id, rect] : spots) {
        EXPECT_GT(InkIn(image, rect), 10) << "control " << id;
    }
    EXPECT_EQ(InkIn(image, emptyRow), 0) << "only the set's five rows are drawn";
}

// Each page as a person sees it, painted headless into a PNG and read back:
// the page's own controls carry ink, the spot of another page's control
// that lies alone stays paper.
TEST_F(Preferences, EveryPagePaintedIntoAPngShowsItsControls)
{
    struct Page {
        int page;
        std::vector<int> ids;
    };
    // Controls are picked to belong to one page each, so ink in their places shows that the right
    // page was painted.
    const std::vector<Page> pages = {
        {0, {kn::kTechniqueTree, kn::kNewFolderButton, kn::kDetailsButton}},
        {1, {kn::kHairpinTypeCombo, kn::kBaseVolumeSlider, 1108}},
        {2, {kn::kContinuousDataCombo, kn::kTempoCombo, kn::kAnticipationEdit}},
        {3, {kn::kGlissandoTypeCombo, kn::kPitchBendRangeCombo, 1162}},
        {4, {kn::kTrillSpeedEdit, kn::kTremoloSpeedEdit, 1220}},
        {5, {kn::kFermataDurationEdit, 1167, 1169}},
        {6, {1271, 1278}},
    };
    // The pictures go into the test's own folder, not the working folder.
    kinetica_tests::ScratchFolder folder;
    std::vector<std::pair<std::string, std::vector<std::pair<int, RECT>>>> pictures;
    RECT slider{};
    Run([&](HWND dialog) {
        // Measured once up front. A hidden control keeps its place, so this works whichever page
        // is on show.
        GetWindowRect(GetDlgItem(dialog, kn::kBaseVolumeSlider), &slider);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&slider), 2);
        for (const Page& page : pages) {
            PickPage(dialog, page.page);
            const std::string png = folder / ("kinetica_preferences_page" + std::to_string(page.page) + ".png");
            std::vector<std::pair<int, RECT>> spots;
            for (int id : page.ids) {
                RECT rect{};
                GetWindowRect(GetDlgItem(dialog, id), &rect);
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
                // Stored in client coordinates, which are also the pixel coordinates of the
                // picture.
                spots.emplace_back(id, rect);
            }
            RECT client{};
            GetClientRect(dialog, &client);
            HDC screen = GetDC(dialog);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
            HGDIOBJ kept = SelectObject(dc, bitmap);
            const bool written = StvPaintWindowPicture(dialog, dc) && StvGdiWritePng(dc, png.c_str());
            SelectObject(dc, kept);
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(dialog, screen);
            EXPECT_TRUE(written) << png;
            pictures.emplace_back(png, spots);
        }
    });
    // Fails early if the dialog did not open, in which case the loop below would check nothing.
    ASSERT_EQ(pictures.size(), pages.size());
    for (size_t p = 0; p < pictures.size(); ++p) {
        const PageImage image = ReadPngPage(pictures[p].first);
        ASSERT_GE(image.width, 700) << pictures[p].first;
        auto inkIn = [&](const RECT& r) {
            int dark = 0;
            for (int y = std::max(0, int(r.top)); y < std::min(image.height, int(r.bottom)); ++y)
                for (int x = std::max(0, int(r.left)); x < std::min(image.width, int(r.right)); ++x)
                    dark += image.Dark(x, y) ? 1 : 0;
            return dark;
        };
        for (const auto& [id, rect] : pictures[p].second) {
            EXPECT_GT(inkIn(rect), 10) << pictures[p].first << " control " << id << " at " << rect.left << ","
                                       << rect.top << "-" << rect.right << "," << rect.bottom;
        }
        // The page list and the set management are on every page.
        EXPECT_GT(inkIn(RECT{10, 10, 170, 40}), 10) << pictures[p].first;
        // This strip along the lower edge holds the controls for managing sets, which stay when
        // the page changes.
        EXPECT_GT(inkIn(RECT{10, 560, 780, 590}), 10) << pictures[p].first;
        // The base volume slider of page 1 lies where no later page draws.
        if (pages[p].page >= 2) {
            // Any ink here would mean that the slider was still drawn after its page had been
            // left.
            EXPECT_EQ(inkIn(slider), 0) << pictures[p].first;
        }
    }
}

}  // namespace test_preferences_dialog
