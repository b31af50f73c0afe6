// The document styles: the style folder listed with only this program's
// documents in it, the document-style page showing them as a tree with a
// preview of the chosen style's page size and description and the instrument
// groups whose default style it makes, and the configuration services beside
// it (the default document's check, the exercise folder's path, a settings
// file read into a store).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/ui/directory_contents_list.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/instrument_files.h"
#include "stv/wizards/page_sizes.h"
#include "stv/wizards/setup/document_style_page.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/program_files.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/db/current_state.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/windows.h"
#include "zalib/ini_store.h"

namespace document_style_page_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

// Zero-filled first and cut to one less than the buffer, so the global is a closed string whatever
// the path's length.
void SetFolder(char* global, const fs::path& path)
{
    std::memset(global, 0, kFolderPathSize);
    std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
}

void WriteText(const fs::path& path, const char* text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The tree's items as "parent/name" texts, depth first.
void CollectTree(HWND tree, HTREEITEM item, const std::string& above, std::vector<std::string>& out)
{
    // Walks the siblings in this loop and the levels by recursion. A parent is put out before its
    // children, which gives "Band" and then "Band/Brass".
    for (; item; item = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        char text[260] = {};
        TVITEMA data{};
        // The mask says which fields count: the handle chooses the item, and the text is copied
        // into the buffer named below.
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = int(sizeof text);
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&data));
        const std::string name = above.empty() ? std::string(text) : above + "/" + text;
        out.push_back(name);
        CollectTree(tree, HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item))), name, out);
    }
}

// Compares an item's own text, not its path, and returns the first match depth first, or null. The
// mark of a default style is part of the text, so a marked Quartet is found as "*Quartet" and not
// as "Quartet".
HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, const std::string& wanted)
{
    for (; item; item = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        char text[260] = {};
        TVITEMA data{};
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = int(sizeof text);
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&data));
        if (wanted == text)
            return item;
        if (HTREEITEM below =
                FindTreeItem(tree, HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item))), wanted))
            return below;
    }
    return nullptr;
}

std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[260] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        texts.emplace_back(text);
    }
    return texts;
}

HTREEITEM TopItem(HWND tree)
{
    return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

// Chooses the tree item of that text.
void ChooseStyle(HWND tree, const char* text)
{
    // Unlike a list box, a tree reports a selection made by message to its parent, so no Notify
    // follows. A text that is not found passes null, which leaves no item selected.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(FindTreeItem(tree, TopItem(tree), text)));
}

// Row 0 stands for no group, so the catalogue's first group is row 1.
void ChooseGroupRow(HWND page, int row)
{
    SendMessageA(GetDlgItem(page, kStyleGroupList), LB_SETCURSEL, WPARAM(row), 0);
    Notify(page, kStyleGroupList, LBN_SELCHANGE);
}

bool MakeDefaultEnabled(HWND page)
{
    return IsWindowEnabled(GetDlgItem(page, kStyleMakeDefault)) != FALSE;
}

// The section names differ from the Name values, "Strings" against "String players", so a test can
// see which of them the page lists. Strings starts with a default style and Brass has none.
constexpr const char* kCatalogue = "[GRP:Brass]\nName=Brass band\nTrumpet=1\n"
                                   "[GRP:Strings]\nName=String players\nDocStyle=Quartet\nViolin=1\n"
                                   "[INS:Trumpet]\nName=Trumpet\n[INS:Violin]\nName=Violin\n";

// Sends the program's folders to a temporary tree and saves real documents there as styles. The
// folder globals and the score page format are put back after each test.
class DocumentStyles : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        std::string pattern = (fs::path(testing::TempDir()) / "stv_styles_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The order here must be the same as in TearDown, which pairs the kept paths with the
        // globals by index.
        for (char* global : {UserDataFolderPath, AllUsersDataFolderPath, DocStylesFolderPath, ConfigFilesFolderPath,
                             DefaultFilesFolderPath})
            kept.emplace_back(global);
        SetFolder(UserDataFolderPath, root / "user");
        SetFolder(AllUsersDataFolderPath, root / "shared");
        SetFolder(DocStylesFolderPath, root / "styles");
        SetFolder(ConfigFilesFolderPath, root / "config");
        SetFolder(DefaultFilesFolderPath, root / "defaults");
        fs::create_directories(root / "user");
        WriteText(root / "config" / kPageSizesFileName,
                  "[Page Sizes]\nLetter = 8.5, 11; 0.5, 0.5, 0.5, 0.5\nTabloid = 11, 17; 0.5, 0.5, 0.5, 0.5\n");
        keptScore = ScorePageFormat;
    }
    void TearDown() override
    {
        ScorePageFormat = keptScore;
        const std::vector<char*> globals = {UserDataFolderPath, AllUsersDataFolderPath, DocStylesFolderPath,
                                            ConfigFilesFolderPath, DefaultFilesFolderPath};
        // The second bound covers a SetUp that stopped before the paths were kept: then there is
        // nothing to put back and the globals are left alone.
        for (size_t i = 0; i < globals.size() && i < kept.size(); ++i)
            SetFolder(globals[i], kept[i]);
        // The registered steps hold references to a finished test's locals, so they must not stay
        // for a later sheet.
        FretDialogSteps().clear();
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FretDialogDocument::TearDown();
    }
    // The current document saved as a style: Letter turned, with a
    // description; the document's own page format comes back afterwards.
    void WriteStyle(const fs::path& path, const char* description)
    {
        fs::create_directories(path.parent_path());
        const PAGEFORMAT before = ScorePageFormat;
        // Letter is 8.5 by 11 inches, and at 288 units to the inch that is 2448 by 3168. The
        // longer side is given as the width here, which turns the page.
        ScorePageFormat.PageWidth = 3168;
        ScorePageFormat.PageHeight = 2448;
        SaveDocumentOptions();
        SaveFileInfoStrings("", "", "", "", "", "", description);
        ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
        // The global and the document's options are both set back, so the next style starts from
        // the document's own format and not from the turned page.
        ScorePageFormat = before;
        SaveDocumentOptions();
    }
    void WriteStyles()
    {
        WriteStyle(root / "styles" / "Quartet.stv", "Four staves");
        WriteStyle(root / "styles" / "Band" / "Brass.stv", "Brass band");
        // Two files that are no documents: one beside Quartet, and one alone in Drafts, which
        // leaves that folder without a style.
        WriteText(root / "styles" / "notes.txt", "not a document");
        WriteText(root / "styles" / "Drafts" / "draft.txt", "nor this");
    }

    fs::path root;

private:
    std::vector<std::string> kept;
    PAGEFORMAT keptScore;
};

TEST_F(DocumentStyles, OnlyThisProgramsDocumentsAreListedAndFoldersWithoutStylesGo)
{
    WriteStyles();
    DirectoryContentsList list;
    ListDocumentStyleFiles(list);
    SCDocumentStyleTreeList tree;
    tree.BuildFromFolder(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < tree.root.GetChildCount(); ++i) {
        const SCDocumentStyleTreeItem* node = tree.root.ChildAt(i);
        names.emplace_back(node->name.GetText());
        for (int32_t j = 0; j < node->GetChildCount(); ++j)
            names.push_back(names.back() + "/" + node->ChildAt(j)->name.GetText());
    }
    // Neither notes.txt nor Drafts appears. Quartet comes before Band although it is later in the
    // alphabet, as a document directly in the style folder precedes the subfolder.
    EXPECT_EQ(names, (std::vector<std::string>{"Quartet", "Band", "Band/Brass"}));

    VELMARFILE text((root / "styles" / "notes.txt").c_str());
    EXPECT_FALSE(IsDocumentStyleFile(text));
    VELMARFILE style((root / "styles" / "Quartet.stv").c_str());
    EXPECT_TRUE(IsDocumentStyleFile(style));
    // The check is also reached with a search pattern ending in "*" and a bare file name, which it
    // has to join into a path itself.
    EXPECT_TRUE(AcceptDocumentStyleFile((root / "styles" / "*").c_str(), "Quartet.stv"));
}

TEST_F(DocumentStyles, ChoosingAStylePreviewsItsPageSizeAndDescriptionAndAFolderCannotBeTaken)
{
    WriteStyles();
    const PAGEFORMAT current = ScorePageFormat;
    std::vector<std::string> items;
    std::string description;
    bool landscape = false, comboEnabled = false, comboEnabledOnFolder = true;
    int scoreSize = 0, messagesOnNext = 0;
    int32_t documentAfter = -1;
    // The preview has to read another document, so the current number is noted here to compare
    // with the one seen while a style is chosen.
    const int16_t document = CurrentDocumentNumber;
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        HWND page = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND tree = GetDlgItem(page, kStyleTree);
        CollectTree(tree, HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), "", items);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET,
                     LPARAM(FindTreeItem(tree, HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), "Brass")));
        // The selection message returns after the page has handled it, so the preview can be read
        // at once.
        description = ItemText(page, kStyleDescription);
        landscape = IsDlgButtonChecked(page, kWizardScoreLandscape) == BST_CHECKED;
        comboEnabled = IsWindowEnabled(GetDlgItem(page, kWizardScoreSizeCombo)) != FALSE;
        scoreSize = GetComboSel(page, kWizardScoreSizeCombo);
        documentAfter = CurrentDocumentNumber;

        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET,
                     LPARAM(FindTreeItem(tree, HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), "Band")));
        comboEnabledOnFolder = IsWindowEnabled(GetDlgItem(page, kWizardScoreSizeCombo)) != FALSE;
        StvClearMessageBoxLog();
        // The answer is laid ready before the click, since the refusal opens a message box that
        // has to be answered for the steps to go on.
        StvPushMessageBoxAnswer(IDOK);
        Click(sheet, ID_WIZNEXT);
        messagesOnNext = StvMessageBoxLogCount();
        Click(sheet, IDCANCEL);
    };
    StvClearMessageBoxLog();
    EXPECT_FALSE(RunDocumentStylePage());
    EXPECT_EQ(items, (std::vector<std::string>{"Quartet", "Band", "Band/Brass"}));
    EXPECT_EQ(description, "Brass band");
    // 3168 wide by 2448 high is wider than tall, so the landscape box is ticked while the size is
    // still recognised as Letter.
    EXPECT_TRUE(landscape) << "the style's page is Letter turned";
    EXPECT_EQ(scoreSize, 1);
    EXPECT_TRUE(comboEnabled);
    EXPECT_FALSE(comboEnabledOnFolder) << "a folder has no preview";
    EXPECT_EQ(messagesOnNext, 1) << "Next with a folder chosen is refused";
    EXPECT_EQ(documentAfter, document) << "the preview leaves the current document current";
    EXPECT_EQ(ScorePageFormat.PageWidth, current.PageWidth);
    EXPECT_EQ(ScorePageFormat.PageHeight, current.PageHeight);
}

TEST_F(DocumentStyles, AChosenStyleBecomesTheGroupsDefaultInTheCatalogueAndIsMarkedInTheTree)
{
    WriteStyles();
    // Written to disk this time, because making a default has to be saved to the catalogue's own
    // file.
    WriteText(root / "config" / kInstrumentCatalogueFileName, kCatalogue);
    std::vector<std::string> groups, itemsForStrings, itemsAfter;
    bool enabledWithoutGroup = true, enabledOnDefault = true, enabledOnFolder = true, enabledOnOther = false,
         enabledAfter = true;
    int messages = -1;
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        HWND page = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND tree = GetDlgItem(page, kStyleTree);
        groups = ListTexts(GetDlgItem(page, kStyleGroupList));
        ChooseStyle(tree, "Brass");
        enabledWithoutGroup = MakeDefaultEnabled(page);

        // Row 2 is Strings, after "(No group)" and Brass. Choosing it puts the mark on that
        // group's default in the tree.
        ChooseGroupRow(page, 2);
        CollectTree(tree, TopItem(tree), "", itemsForStrings);
        ChooseStyle(tree, "*Quartet");
        enabledOnDefault = MakeDefaultEnabled(page);
        ChooseStyle(tree, "Band");
        enabledOnFolder = MakeDefaultEnabled(page);
        ChooseStyle(tree, "Brass");
        enabledOnOther = MakeDefaultEnabled(page);

        StvClearMessageBoxLog();
        Click(page, kStyleMakeDefault);
        messages = StvMessageBoxLogCount();
        CollectTree(tree, TopItem(tree), "", itemsAfter);
        // Brass is still the chosen style but has just become the default, so the button must go
        // off without a new selection.
        enabledAfter = MakeDefaultEnabled(page);
        Click(sheet, IDCANCEL);
    };
    EXPECT_FALSE(RunDocumentStylePage());
    EXPECT_EQ(groups, (std::vector<std::string>{"(No group)", "Brass", "Strings"}))
        << "the groups by the names their defaults are kept under";
    EXPECT_FALSE(enabledWithoutGroup) << "the first row is no group";
    EXPECT_EQ(itemsForStrings, (std::vector<std::string>{"*Quartet", "Band", "Band/Brass"}));
    EXPECT_FALSE(enabledOnDefault) << "the group's default already";
    EXPECT_FALSE(enabledOnFolder);
    EXPECT_TRUE(enabledOnOther);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(itemsAfter, (std::vector<std::string>{"Quartet", "Band", "Band/*Brass"}))
        << "the mark moves to the new default";
    EXPECT_FALSE(enabledAfter);

    // A new store read from the file shows that the change reached the disk and not just the
    // page's copy.
    zaLib::IniStore saved((root / "config" / kInstrumentCatalogueFileName).c_str());
    // The default is kept as the style's bare name, without its folder Band and without the mark.
    EXPECT_STREQ(saved.GetValue("GRP:Strings", kGroupDocStyleKey, "").GetText(), "Brass");
    EXPECT_STREQ(saved.GetValue("GRP:Brass", kGroupDocStyleKey, "").GetText(), "")
        << "the other group keeps having none";
}

TEST_F(DocumentStyles, InTheSetupWizardTheInstrumentsPagesGroupIsChosenAgainAndACatalogueThatCannotBeWrittenKeepsItsDefault)
{
    WriteStyles();
    // This catalogue is parsed from memory and has no file behind it, which is what makes the
    // later save fail.
    zaLib::IniStore catalogue(kCatalogue, int32_t(std::strlen(kCatalogue)));
    const PageSizeFile pageSizes;
    DirectoryContentsList styles;
    ListDocumentStyleFiles(styles);
    SetupWizardTemplate page(&pageSizes.Store(), &styles, &catalogue);
    SetupWizardDialog wizard(0);
    // The page looks the group up by this name, which matches the section [GRP:Strings] and not
    // its Name value.
    wizard.instruments.ensembleName = "Strings";
    wizard.RemovePage(0);
    // The second removal takes the instruments page out of the sheet too. Its object still belongs
    // to the wizard and still holds the group name that the style page reads.
    wizard.RemovePage(0);
    wizard.AddPage(&page);
    int firstRow = -1, secondRow = -1;
    std::vector<std::string> items, itemsAfterRefusal;
    std::string refusal;
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        Click(sheet, ID_WIZNEXT);
        HWND shown = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        firstRow = int(SendMessageA(GetDlgItem(shown, kStyleGroupList), LB_GETCURSEL, 0, 0));
        // Going back and forward shows the style page a second time, and the group is chosen on
        // that showing, not on the first.
        Click(sheet, ID_WIZBACK);
        Click(sheet, ID_WIZNEXT);
        shown = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        secondRow = int(SendMessageA(GetDlgItem(shown, kStyleGroupList), LB_GETCURSEL, 0, 0));
        HWND tree = GetDlgItem(shown, kStyleTree);
        CollectTree(tree, TopItem(tree), "", items);
        // A catalogue that cannot be written keeps its default, and says so.
        ChooseStyle(tree, "Brass");
        StvClearMessageBoxLog();
        StvPushMessageBoxAnswer(IDOK);
        Click(shown, kStyleMakeDefault);
        // The text is taken only if exactly one box appeared. Otherwise `refusal` stays empty and
        // the search for its wording fails.
        if (StvMessageBoxLogCount() == 1) {
            StvMessageBoxRecord box{};
            StvGetMessageBoxLog(0, &box);
            refusal = box.text;
        }
        CollectTree(tree, TopItem(tree), "", itemsAfterRefusal);
        Click(sheet, IDCANCEL);
    };
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(firstRow, 0) << "the first showing keeps the first row";
    EXPECT_EQ(secondRow, 2);
    EXPECT_EQ(items, (std::vector<std::string>{"*Quartet", "Band", "Band/Brass"}));
    EXPECT_NE(refusal.find("could not be saved"), std::string::npos) << refusal;
    EXPECT_EQ(itemsAfterRefusal, items);
    // After the failed save the store holds the old default again, in step with the unchanged
    // tree.
    EXPECT_STREQ(catalogue.GetValue("GRP:Strings", kGroupDocStyleKey, "").GetText(), "Quartet");
}

TEST_F(DocumentStyles, AMissingDefaultDocumentIsReportedWithItsFolder)
{
    fs::create_directories(root / "defaults");
    char name[260] = {};
    LoadStringA(GetModuleHandleA(nullptr), kDefaultFileNameStringId, name, int(sizeof name));
    // strstr finds an empty text in anything, so without this check the test for the file name
    // below could pass for nothing.
    ASSERT_STRNE(name, "");
    StvClearMessageBoxLog();
    StvPushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(CheckDefaultFontFile());
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, name), nullptr) << box.text;
    // The message gives the folder's label and not its path, which ends in "defaults" in this
    // test.
    EXPECT_NE(std::strstr(box.text, "Default Files"), nullptr) << box.text;

    // Plain text is enough to satisfy the check, so it looks for the file's presence and not for a
    // valid document.
    WriteText(root / "defaults" / name, "a default");
    StvClearMessageBoxLog();
    EXPECT_TRUE(CheckDefaultFontFile());
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(DocumentStyles, AFileIsLocatedInItsFolderUnlessItsNameHoldsAFolder)
{
    WriteText(root / "defaults" / "here.stm", "x");
    VELMARFILE file;
    EXPECT_TRUE(LocateFileInFolder(file, "here.stm", 15));
    const std::string found = file.GetPath();
    // 15 stands for the default files folder here, and the name is joined to it with a backslash.
    EXPECT_EQ(found, std::string(DefaultFilesFolderPath) + "\\here.stm");
    EXPECT_FALSE(LocateFileInFolder(file, "missing.stm", 15));
    const std::string elsewhere = (root / "config" / kPageSizesFileName).string();
    // The name brings its own folder, so it is used as it stands and the folder number is not
    // applied.
    EXPECT_TRUE(LocateFileInFolder(file, elsewhere.c_str(), 15));
    EXPECT_EQ(std::string(file.GetPath()), elsewhere);
}

// The hook is a plain function pointer that cannot capture, so its results go into this global,
// which the test clears before use.
std::vector<std::string> g_sections;
void CollectSections(const zaLib::IniStore& store)
{
    for (int32_t i = 0; i < store.GetSectionCount(); ++i) {
        std::vector<zaLib::IniEntry> entries;
        store.GetSectionEntriesAt(i, entries);
        // Records each section's number of entries, so the file [One] with two keys and [Two] with
        // one gives "2", "1".
        g_sections.push_back(std::to_string(entries.size()));
    }
}

TEST_F(DocumentStyles, ASettingsFileReadIntoAStoreReachesTheHookAndTheExerciseFolderIsBesideTheProgram)
{
    WriteText(root / "a.txt", "[One]\na=1\nb=2\n[Two]\nc=3\n");
    g_sections.clear();
    SetConfigStoreHook(&CollectSections);
    LoadConfigStoreFromFile(VELMARFILE((root / "a.txt").c_str()));
    // Taken out again at once, so that later loads in the same process do not reach this function.
    SetConfigStoreHook(nullptr);
    EXPECT_EQ(g_sections, (std::vector<std::string>{"2", "1"}));
    LoadConfigStoreFromFile(VELMARFILE((root / "a.txt").c_str()));  // no hook: nothing happens

    zaLib::CharString path;
    GetProgramFolderFilePath(path);
    char program[kFolderPathSize] = {};
    MakeProgramFolderPath(program, kFolderPathSize, nullptr);
    // The program folder's path already ends in its separator, so "Exercises" is appended
    // directly.
    EXPECT_EQ(std::string(path.GetText()), std::string(program) + "Exercises");
}

}  // namespace

}  // namespace document_style_page_test
