// The named page sizes: entries split into lengths and margins, the file
// found in the configuration folder (a user's missing copy filled in from
// the shared folder by the first reader, the page-format dialogs among
// them), and the wizard's pair of size combos matched against the
// document's page formats.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/options/paper_sizes.h"
#include "stv/wizards/page_sizes.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_page_size.h"
#include "support/score_building.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/page_format.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace page_sizes_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

// The three entries cover different spellings: Letter has bare numbers read as inches, A4 has
// millimetres with an m suffix and a fifth value after the margins, and Tabloid has an i suffix
// and nothing after the semicolon. The tests below count on this order, since entries and combo
// items are picked by number.
constexpr char kSizes[] = "[Page Sizes]\n"
                          "Letter = 8.5, 11; 0.5, 0.25, 0.75, 1\n"
                          "A4 = 210m, 297m; 10m, 10m, 10m, 10m, 2\n"
                          "Tabloid = 11i, 17i;\n";

// Clears the whole buffer first and copies at most one byte less than its size, so the path stays
// terminated even when it has to be cut.
void SetFolder(char* global, const fs::path& path)
{
    std::memset(global, 0, kFolderPathSize);
    std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
}

// Creates the parent folder when needed and replaces an existing file, which lets a test overwrite
// the copy that the program made.
void WriteText(const fs::path& path, const char* text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A user folder and a shared folder of the test's own in place of the
// program's.
class PageSizeFolders {
public:
    // Saves the three global paths before pointing them into a fresh temporary folder. Only
    // root/user is created here; the Configuration folder below it is left to the test, because
    // whether it exists is part of what the tests set up.
    PageSizeFolders()
    {
        // The folders' names are the resource library's.
        loaded = LoadResourceLibrary();
        // mkdtemp replaces the six X characters inside the string itself, so the pattern must be a
        // writable string, and it holds the real folder name afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "stv_page_sizes_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        SetFolder(UserDataFolderPath, root / "user");
        SetFolder(AllUsersDataFolderPath, root / "shared");
        SetFolder(ConfigFilesFolderPath, root / "user" / "Configuration");
        fs::create_directories(root / "user");
    }
    // Puts the saved paths back whole, so later tests in the same process see the program's own
    // folders. The error code overload keeps a failed removal from throwing out of a destructor,
    // and the library is released only if this object's load succeeded.
    ~PageSizeFolders()
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        if (loaded)
            FreeResourceLibrary();
    }
    fs::path UserFile(const char* name) const { return root / "user" / "Configuration" / name; }
    fs::path SharedFile(const char* name) const { return root / "shared" / "Configuration" / name; }

    fs::path root;
    bool loaded = false;

private:
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptConfig[kFolderPathSize] = {};
};

// Lengths are stored at 288 to the inch: 8.5 becomes 2448 and 11 becomes 3168. The first and
// fourth margins come out negated and the second and third keep their sign, so 0.5, 0.25, 0.75, 1
// gives -144, 72, 216, -288.
TEST(PageSizeEntries, AnEntrySplitsIntoLengthsAndSignedMarginsWithTheFifthValueOrMarginThree)
{
    const PageSizeValues letter = SplitPageSizeValue("8.5, 11; 0.5, 0.25, 0.75, 1", false);
    EXPECT_EQ(letter.width, 2448);
    EXPECT_EQ(letter.height, 3168);
    EXPECT_EQ(letter.margin1, -144);
    EXPECT_EQ(letter.margin2, 72);
    EXPECT_EQ(letter.margin3, 216);
    EXPECT_EQ(letter.margin4, -288);
    EXPECT_EQ(letter.extra, 216) << "without a fifth value the extra is margin 3";

    // The flag swaps width and height. The fifth value now sets the extra, 2 inches or 576, in
    // place of the third margin.
    const PageSizeValues turned = SplitPageSizeValue("8.5, 11; 0.5, 0.25, 0.75, 1, 2", true);
    EXPECT_EQ(turned.width, 3168);
    EXPECT_EQ(turned.height, 2448);
    EXPECT_EQ(turned.extra, 576);

    const PageSizeValues bare = SplitPageSizeValue("", false);
    EXPECT_EQ(bare.width, 0);
    EXPECT_EQ(bare.extra, 0);
}

TEST(PageSizeEntries, EntriesAreNumberedFromOneAndANumberOutsideLeavesTheOutputsAlone)
{
    // The size passed leaves out the array's closing null, so the store gets only the text.
    const zaLib::IniStore store(kSizes, int32_t(sizeof kSizes - 1));
    EXPECT_EQ(CountPageSizeEntries(store), 3);
    // The outputs start at -1, which none of the entries yields for width or extra, so a write
    // made on a refused number would show.
    int32_t width = -1, height = -1, m1 = -1, m2 = -1, m3 = -1, m4 = -1, extra = -1;
    for (int32_t outside : {0, 4, -1}) {
        EXPECT_FALSE(ReadPageSizeEntry(store, outside, false, &width, &height, &m1, &m2, &m3, &m4, &extra));
        EXPECT_EQ(width, -1) << outside;
        EXPECT_EQ(extra, -1) << outside;
    }
    ASSERT_TRUE(ReadPageSizeEntry(store, 2, false, &width, &height, &m1, &m2, &m3, &m4, &extra));
    // 210 / 25.4 * 288 is 2381.1 and 297 / 25.4 * 288 is 3367.6, so lengths are rounded to the
    // nearest unit, not cut off.
    EXPECT_EQ(width, 2381);  // 210 mm
    EXPECT_EQ(height, 3368);
    // The fifth value of A4 has no suffix and is read as 2 inches, 2 * 288, although the other
    // values of that entry are in millimetres.
    EXPECT_EQ(extra, 576);
    ASSERT_TRUE(ReadPageSizeEntry(store, 3, true, &width, &height, &m1, &m2, &m3, &m4, &extra));
    EXPECT_EQ(width, 4896);
    EXPECT_EQ(height, 3168);
    // Tabloid gives no margins, so there is no third margin to fall back on and the extra is zero.
    EXPECT_EQ(extra, 0);

    const zaLib::IniStore none("[Other]\nA = 1, 2\n", 17);
    EXPECT_EQ(CountPageSizeEntries(none), 0);
}

TEST(PageSizeFile, AUsersMissingFileIsCopiedFromTheSharedFolderWhenThePageDialogsFirstReadIt)
{
    PageSizeFolders folders;
    WriteText(folders.SharedFile(kPageSizesFileName), kSizes);
    WriteText(folders.SharedFile("answers.txt"), "[Sets]\n");
    // UserFile with an empty name ends in a separator, and parent_path takes that off, which
    // leaves the Configuration folder itself. It must exist beforehand, because the test is about
    // one file joining an existing folder.
    fs::create_directories(folders.UserFile("").parent_path());
    ASSERT_FALSE(fs::exists(folders.UserFile(kPageSizesFileName)));

    // This read makes the copy as a side effect: the user's file was absent just above and is
    // present after it.
    const std::vector<PaperSize> sizes = LoadPaperSizes();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].name, "Letter");
    EXPECT_EQ(sizes[1].first, 2381);
    EXPECT_TRUE(fs::exists(folders.UserFile(kPageSizesFileName)));
    EXPECT_FALSE(fs::exists(folders.UserFile("answers.txt"))) << "only the one file joins an existing folder";

    // The user's own copy is read from then on, even when it differs.
    WriteText(folders.UserFile(kPageSizesFileName), "[Page Sizes]\nMine = 5, 7; 0, 0, 0, 0\n");
    // Built only after the user's copy was rewritten. One entry instead of three shows that the
    // shared file is neither read nor copied over it again.
    const PageSizeFile file;
    EXPECT_TRUE(file.Found());
    EXPECT_EQ(CountPageSizeEntries(file.Store()), 1);
}

TEST(PageSizeFile, WithoutTheFileOrAConfigurationFolderNothingIsListed)
{
    PageSizeFolders folders;
    // The folder exists but neither copy of the file does, so the empty result comes from the
    // missing file and not from a missing folder.
    fs::create_directories(folders.UserFile("").parent_path());
    EXPECT_TRUE(LoadPaperSizes().empty()) << "no shared copy either";
    EXPECT_FALSE(PageSizeFile().Found());

    // A folder kind without a path names no file at all, not one at the
    // root of the disk.
    ConfigFilesFolderPath[0] = 0;
    // The path was emptied directly in the global; the destructor of folders restores it from the
    // copy taken at the start.
    const ConfigFile nowhere(kPageSizesFileName, kConfigFilesFolderId, false);
    EXPECT_FALSE(nowhere.IsValid());
    EXPECT_FALSE(nowhere.VerifyConfigFile(false, kConfigFileMissingMessage, kConfigFilesFolderNameString));
}

// The set-up wizard's file-information page alone, over the test's sizes.
class WizardPageSizes : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        keptUnit = GetMeasurementUnit();
        // The combo texts print their sizes in the current unit, so the unit is fixed to inches
        // for the expected strings and put back in TearDown.
        SetMeasurementUnit(kUnitInches);
        keptScore = ScorePageFormat;
        keptParts = PartsPageFormat;
    }
    void TearDown() override
    {
        ScorePageFormat = keptScore;
        PartsPageFormat = keptParts;
        SetMeasurementUnit(keptUnit);
        // The step stored by RunPage refers to that function's locals, so it must not remain for a
        // later dialog to run.
        FretDialogSteps().clear();
        FretDialogDocument::TearDown();
    }
    // Shows the page with the steps; the chooser as it was when they ended.
    void RunPage(const std::function<void(HWND page, SetupWizardFileInfo& info)>& steps)
    {
        // The store is handed over before the dialog runs, so the page lists the test's entries
        // instead of a file's. The pages are then removed until one is left, which is the page the
        // sheet reports as current.
        SetupWizardDialog wizard(1);
        wizard.fileInfo.SetPageSizeStore(&store);
        while (wizard.GetPageCount() > 1)
            wizard.RemovePage(1);
        // DoModal blocks, so the checks run inside the dialog through this step, registered under
        // the sheet's template. The references it captures stay valid because DoModal returns
        // before RunPage does. The closing IDCANCEL ends the dialog.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
            HWND page = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            steps(page, wizard.fileInfo);
            Click(sheet, IDCANCEL);
        };
        wizard.DoModal();
    }
    static std::vector<std::string> Items(HWND page, int combo)
    {
        // CB_GETLBTEXT counts from zero, while the selections used in these tests count from one.
        // The message takes no buffer size, so the buffer has to be large enough for the longest
        // item.
        std::vector<std::string> items;
        const int count = int(SendDlgItemMessageA(page, combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[300] = {};
            SendDlgItemMessageA(page, combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            items.emplace_back(text);
        }
        return items;
    }
    static std::string Custom()
    {
        char text[128] = {};
        LoadResString(kCustomPageSizeString, text, int(sizeof text));
        return text;
    }

    // The wizard is given a pointer to this store, so it is a member of the fixture and outlives
    // the wizard in RunPage.
    zaLib::IniStore store{kSizes, int32_t(sizeof kSizes - 1)};

private:
    MeasurementUnit keptUnit = kUnitInches;
    PAGEFORMAT keptScore;
    PartsPAGEFORMAT keptParts;
};

TEST_F(WizardPageSizes, BothCombosListEveryEntryWithItsSizeAndStartOnTheFirst)
{
    RunPage([&](HWND page, SetupWizardFileInfo&) {
        // The sizes are printed back from the rounded units, not from the entry's text: 2381 / 288
        // is 8.26736 and 3368 / 288 is 11.69444.
        const std::vector<std::string> expected = {"Letter (8.5 x 11)", "A4 (8.26736 x 11.69444)",
                                                   "Tabloid (11 x 17)"};
        EXPECT_EQ(Items(page, kWizardScoreSizeCombo), expected);
        EXPECT_EQ(Items(page, kWizardPartsSizeCombo), expected);
        EXPECT_EQ(GetComboSel(page, kWizardScoreSizeCombo), 1);
        EXPECT_EQ(GetComboSel(page, kWizardPartsSizeCombo), 1);
        EXPECT_EQ(IsDlgButtonChecked(page, kWizardScorePortrait), BST_CHECKED);
    });
}

TEST_F(WizardPageSizes, ALandscapePageSelectsItsEntryTurnedAndAnUnlistedSizeGetsTheCustomItemOnce)
{
    // 3168 by 2448 equals Letter only with its sides swapped, so entry 1 is selected with
    // landscape set. The parts' 1000 by 2000 fits no entry either way round and gets the custom
    // item, fourth after the three listed ones.
    ScorePageFormat.PageWidth = 3168;  // Letter turned
    ScorePageFormat.PageHeight = 2448;
    PartsPageFormat.format.PageWidth = 1000;
    PartsPageFormat.format.PageHeight = 2000;
    RunPage([&](HWND page, SetupWizardFileInfo& info) {
        WizardPageSize& chooser = info.pageSize;
        chooser.SyncWithDocument(false);
        EXPECT_EQ(GetComboSel(page, kWizardScoreSizeCombo), 1);
        EXPECT_TRUE(chooser.scoreLandscape);
        EXPECT_TRUE(chooser.ScoreSizeListed(true));
        EXPECT_EQ(Items(page, kWizardPartsSizeCombo).size(), 4u);
        EXPECT_EQ(Items(page, kWizardPartsSizeCombo).back(), Custom());
        EXPECT_EQ(GetComboSel(page, kWizardPartsSizeCombo), 4);
        EXPECT_FALSE(chooser.PartsSizeListed(true));

        chooser.SyncWithDocument(false);
        EXPECT_EQ(Items(page, kWizardPartsSizeCombo).size(), 4u) << "synced again: still one custom item";

        // Choosing a listed size drops the custom item and enables the
        // orientation boxes again.
        SetComboSel(page, kWizardPartsSizeCombo, 2);
        // Setting a combo's selection from code sends no CBN_SELCHANGE, so the notification is
        // sent by hand to make the page react as it would to a user.
        Notify(page, kWizardPartsSizeCombo, CBN_SELCHANGE);
        EXPECT_EQ(Items(page, kWizardPartsSizeCombo).size(), 3u);
        EXPECT_TRUE(chooser.partsChanged);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kWizardPartsLandscape)));
    });
}

TEST_F(WizardPageSizes, AUsersOwnChoiceSurvivesASyncAndCountsAsChanged)
{
    // The document says Letter upright while the user picks Tabloid in landscape, so after a sync
    // the selection and the orientation both tell which of the two won.
    ScorePageFormat.PageWidth = 2448;  // Letter upright
    ScorePageFormat.PageHeight = 3168;
    RunPage([&](HWND page, SetupWizardFileInfo& info) {
        WizardPageSize& chooser = info.pageSize;
        SetComboSel(page, kWizardScoreSizeCombo, 3);
        Notify(page, kWizardScoreSizeCombo, CBN_SELCHANGE);
        CheckDlgButton(page, kWizardScorePortrait, BST_UNCHECKED);
        CheckDlgButton(page, kWizardScoreLandscape, BST_CHECKED);
        Click(page, kWizardScoreLandscape);
        // Puts the choice made in the controls into the chooser before the syncs, which then
        // either keep it or replace it with the document's size.
        chooser.StoreSelection(true, false);

        chooser.SyncWithDocument(true);
        EXPECT_EQ(GetComboSel(page, kWizardScoreSizeCombo), 3) << "the user's Tabloid stays";
        EXPECT_TRUE(chooser.scoreLandscape);
        EXPECT_TRUE(chooser.scoreChanged);

        // With false, the same call discards the choice: selection, orientation and the changed
        // flag all go back to what the document gives.
        chooser.SyncWithDocument(false);
        EXPECT_EQ(GetComboSel(page, kWizardScoreSizeCombo), 1) << "without keeping, the document's size";
        EXPECT_FALSE(chooser.scoreLandscape);
        EXPECT_FALSE(chooser.scoreChanged);
    });
}

TEST_F(WizardPageSizes, LeavingThePageKeepsBothSelectionsAndOrientations)
{
    RunPage([&](HWND page, SetupWizardFileInfo& info) {
        SetComboSel(page, kWizardScoreSizeCombo, 2);
        SetComboSel(page, kWizardPartsSizeCombo, 3);
        CheckDlgButton(page, kWizardPartsLandscape, BST_CHECKED);
        // No change notification was sent for these settings, so the values checked below are read
        // from the controls when the page is left.
        EXPECT_TRUE(info.OnKillActive());
        EXPECT_EQ(info.pageSize.scoreSelection, 2);
        EXPECT_EQ(info.pageSize.partsSelection, 3);
        EXPECT_FALSE(info.pageSize.scoreLandscape);
        EXPECT_TRUE(info.pageSize.partsLandscape);
    });
}

}  // namespace

}  // namespace page_sizes_test

namespace page_sizes_test {

namespace {

// A chosen size written into the page formats of a two-staff score.
class PageSizeApplied : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        keptScore = ScorePageFormat;
        keptParts = PartsPageFormat;
        // Both formats start from their defaults, because the tests compare untouched fields with
        // a fresh PAGEFORMAT and expect the scaling to start at 100.
        ScorePageFormat = PAGEFORMAT();
        PartsPageFormat = PartsPAGEFORMAT();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override
    {
        ScorePageFormat = keptScore;
        PartsPageFormat = keptParts;
        FretDialogDocument::TearDown();
    }

private:
    PAGEFORMAT keptScore;
    PartsPAGEFORMAT keptParts;
};

// The order is left, top, right, bottom, with left and bottom negative, matching the signs that a
// split entry gives its first and fourth margins. Four different values make a mix-up of places
// show.
constexpr int32_t kMargins[4] = {-100, 110, 120, -130};

TEST_F(PageSizeApplied, TheSizeAndMarginsGoIntoTheScoreFormatAndItsFacingPages)
{
    // Facing margins are switched on first, so the later check for 0 proves that applying a size
    // turns them off while still filling in the facing values.
    ScorePageFormat.UseFacingMargins = 1;
    ApplyPageSizeToFormats(2381, 3368, kMargins, 0, false, false, false, false);
    const PAGEFORMAT& f = ScorePageFormat;
    EXPECT_EQ(f.PageWidth, 2381);
    EXPECT_EQ(f.PageHeight, 3368);
    EXPECT_EQ(f.TopMargin, 110);
    EXPECT_EQ(f.LeftMargin, -100);
    EXPECT_EQ(f.BottomMargin, -130);
    EXPECT_EQ(f.RightMargin, 120);
    EXPECT_EQ(f.FacingTopMargin, 110);
    EXPECT_EQ(f.FacingRightMargin, 120);
    EXPECT_EQ(f.UseFacingMargins, 0);
    EXPECT_EQ(f.SystemPercent, 100) << "two staves fit an A4 page";
    EXPECT_EQ(PartsPageFormat.format.PageHeight, PAGEFORMAT().PageHeight) << "the parts were not asked for";

    // A nonzero fourth argument replaces the left margin, here 77 instead of -100, in the score
    // and the parts alike. The 0 of the first call left the margin from the array in place.
    ApplyPageSizeToFormats(2448, 3168, kMargins, 77, true, false, true, false);
    EXPECT_EQ(ScorePageFormat.LeftMargin, 77) << "the override takes the second place";
    EXPECT_EQ(PartsPageFormat.format.PageWidth, 2448);
    EXPECT_EQ(PartsPageFormat.format.PageHeight, 3168);
    EXPECT_EQ(PartsPageFormat.format.LeftMargin, 77);
}

TEST_F(PageSizeApplied, APageTooLowForTheStavesShrinksTheSystemScalingOnceAndKeptMarginsLeaveItAlone)
{
    const int32_t none[4] = {0, 0, 0, 0};
    ApplyPageSizeToFormats(2448, 700, none, 0, false, false, false, false);
    const int16_t shrunk = ScorePageFormat.SystemPercent;
    EXPECT_LT(shrunk, 100);
    EXPECT_GT(shrunk, 0);
    // Fitting again must start from the scaling already reached and not shrink by the same ratio
    // once more. One percent is allowed for rounding: after 40, a result of 39 or 40 would pass.
    ApplyPageSizeToFormats(2448, 700, none, 0, false, false, false, false);
    EXPECT_GE(ScorePageFormat.SystemPercent, shrunk - 1) << "at the fitted scaling the staves fit";
    EXPECT_LE(ScorePageFormat.SystemPercent, shrunk);

    // No room at all below the first system's top: the scaling is held at
    // its least, never turned negative.
    ScorePageFormat = PAGEFORMAT();
    ApplyPageSizeToFormats(2448, 150, none, 0, false, false, false, false);
    EXPECT_EQ(ScorePageFormat.SystemPercent, 1);

    ScorePageFormat = PAGEFORMAT();
    // The second flag keeps the margins. The height is still written, but the top margin stays at
    // its default despite the zeros passed, and the scaling stays at 100 on a page that gave 1
    // just above.
    ApplyPageSizeToFormats(2448, 150, none, 0, false, true, false, false);
    EXPECT_EQ(ScorePageFormat.SystemPercent, 100);
    EXPECT_EQ(ScorePageFormat.PageHeight, 150);
    EXPECT_EQ(ScorePageFormat.TopMargin, PAGEFORMAT().TopMargin);
}

TEST_F(PageSizeApplied, AStaffInTablaturePushesTheStavesBelowItDownAndTheLastOneAddsToTheReservedHeight)
{
    // The staff list depends on the current view mode, so the test picks the same list that the
    // fitting is expected to change.
    const uint16_t listId = uint16_t(GetCurrentViewMode() != 0 ? GetScrollViewIUListID() : GetPageViewIUListID());
    // This copy is read before the fitting and serves as the baseline; a second IULIST is loaded
    // afterwards to see the stored changes.
    const IULIST before(listId);
    ASSERT_GE(before.GetCount(), 2);
    StaffSpec tab;
    ASSERT_TRUE(tab.LoadStaff(before.GetItems()[0].inst));
    // Six lines, as a guitar's tablature has: one space more below the
    // usual bottom line than the room a staff keeps.
    tab.record.flagsA = uint16_t(tab.record.flagsA | kStaffFlagTablature);
    tab.SetLineCount(6);
    ASSERT_TRUE(tab.SaveStaff(before.GetItems()[0].inst));
    const int32_t room = tab.BottomLinePos(0) + 96;
    // With a room of zero, the check that the second staff moved would pass even if nothing had
    // moved.
    ASSERT_NE(room, 0);

    PAGEFORMAT format;
    FitSystemScalingToPage(format);
    const IULIST after(listId);
    ASSERT_EQ(after.GetCount(), before.GetCount());
    EXPECT_EQ(after.GetItems()[0].separ, before.GetItems()[0].separ) << "the tablature staff itself stays";
    // The shift lands on the staff below the tablature one. With two staves, the first is not the
    // last, so its room goes into this distance and reserved stays 0.
    EXPECT_EQ(after.GetItems()[1].separ, before.GetItems()[1].separ + room);
    EXPECT_EQ(format.reserved, 0) << "the last staff is not in tablature";

    StaffSpec last;
    ASSERT_TRUE(last.LoadStaff(before.GetItems()[1].inst));
    last.record.flagsA = uint16_t(last.record.flagsA | kStaffFlagTablature);
    last.SetLineCount(6);
    ASSERT_TRUE(last.SaveStaff(before.GetItems()[1].inst));
    PAGEFORMAT again;
    FitSystemScalingToPage(again);
    // Now the last staff is in tablature too and has none below it to push down, so its room is
    // reported in reserved instead.
    EXPECT_EQ(again.reserved, last.BottomLinePos(0) + 96);
}

}  // namespace

}  // namespace page_sizes_test
