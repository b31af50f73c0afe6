// The file dialog as a person uses it, driven by messages posted to its
// window: folders entered from the list, files picked, the filter changed,
// OK and Cancel, the question before replacing a file and the refusal of a
// missing one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace test_file_dialog_window {
namespace {

namespace fs = std::filesystem;

const char kFilter[] = "Stavio documents (*.stv)\0*.stv\0All files\0*\0";

std::function<void(HWND)> g_drive;

void Drive(HWND dialog, void*)
{
    if (g_drive)
        g_drive(dialog);
}

std::vector<std::string> ListRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, lst1);
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// A path in the form the program keeps ("C:\tmp\..."), as the dialog answers.
std::string Kept(const fs::path& path)
{
    char full[MAX_PATH] = {};
    GetFullPathNameA(path.string().c_str(), MAX_PATH, full, nullptr);
    return full;
}

void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    ASSERT_TRUE(PostMessageA(window, message, wParam, lParam));
}

// A double click on a list row, as the list tells its dialog.
void PostOpenRow(HWND dialog, int row)
{
    Post(GetDlgItem(dialog, lst1), LB_SETCURSEL, WPARAM(row));
    Post(dialog, WM_COMMAND, MAKEWPARAM(lst1, LBN_DBLCLK));
}

// Keys a person types into the name box.
void PostTyped(HWND dialog, const char* text)
{
    for (const char* c = text; *c; ++c)
        Post(GetDlgItem(dialog, edt1), WM_CHAR, WPARAM(static_cast<unsigned char>(*c)));
}

void PostClick(HWND dialog, int id)
{
    Post(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
}

struct HookSeen {
    bool initDone = false;
    int folderChanges = 0;
    int fileOks = 0;
    bool childOfDialog = false;
    std::string folderAtOk;
};
HookSeen g_hookSeen;

UINT_PTR CALLBACK CountingHook(HWND part, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return 0;
    const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
    char cls[64] = {};
    GetClassNameA(note->hdr.hwndFrom, cls, int(sizeof cls));
    g_hookSeen.childOfDialog = GetParent(part) == note->hdr.hwndFrom && std::strcmp(cls, "StvExplorerFileDialog") == 0;
    if (note->hdr.code == CDN_INITDONE)
        g_hookSeen.initDone = true;
    if (note->hdr.code == CDN_FOLDERCHANGE)
        ++g_hookSeen.folderChanges;
    if (note->hdr.code == CDN_FILEOK) {
        char folder[MAX_PATH] = {};
        SendMessageA(note->hdr.hwndFrom, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        g_hookSeen.folderAtOk = folder;
        // The first confirm is refused: the dialog stays open.
        SetWindowLongPtrA(part, DWLP_MSGRESULT, ++g_hookSeen.fileOks == 1 ? 1 : 0);
        return 1;
    }
    return 0;
}

class FileDialogWindow : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-dialog-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "sub");
        std::ofstream(root_ / "top.stv") << "x";
        std::ofstream(root_ / "other.txt") << "x";
        std::ofstream(root_ / "sub" / "song.stv") << "x";
        char current[MAX_PATH] = {};
        ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
        current_ = current;
        StvClearOpenFileScript();
        StvClearOpenFileLog();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        StvSetFileDialogDriver(Drive, nullptr);
        g_hookSeen = HookSeen();
    }
    void TearDown() override
    {
        StvSetFileDialogDriver(nullptr, nullptr);
        g_drive = nullptr;
        StvClearMessageBoxScript();
        SetCurrentDirectoryA(current_.c_str());
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    OPENFILENAMEA Request(DWORD flags)
    {
        std::memset(file_, 0, sizeof file_);
        std::memset(title_, 0, sizeof title_);
        OPENFILENAMEA info{};
        info.lStructSize = sizeof info;
        info.lpstrFilter = kFilter;
        info.nFilterIndex = 1;
        info.lpstrFile = file_;
        info.nMaxFile = sizeof file_;
        info.lpstrFileTitle = title_;
        info.nMaxFileTitle = sizeof title_;
        info.lpstrInitialDir = initialDir_.c_str();
        info.lpstrDefExt = "stv";
        info.Flags = flags;
        return info;
    }
    std::string MessageText(int index)
    {
        StvMessageBoxRecord box{};
        return StvGetMessageBoxLog(index, &box) ? box.text : "";
    }

    fs::path root_;
    std::string current_;
    std::string initialDir_;
    char file_[MAX_PATH] = {};
    char title_[64] = {};
};

TEST_F(FileDialogWindow, EntersAFolderFromTheListAndTakesTheFileChosenThere)
{
    initialDir_ = root_.string();
    std::vector<std::string> firstRows;
    std::string firstLabel;
    g_drive = [&](HWND dialog) {
        firstRows = ListRows(dialog);
        char label[MAX_PATH + 16] = {};
        GetDlgItemTextA(dialog, stc1, label, int(sizeof label));
        firstLabel = label;
        PostOpenRow(dialog, 1);
        Post(GetDlgItem(dialog, lst1), LB_SETCURSEL, 1);
        Post(dialog, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE));
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(firstRows, (std::vector<std::string>{"[..]", "[sub]", "top.stv"}));
    // The folder shown as the person knows it here, not in the kept form.
    EXPECT_EQ(firstLabel, "Look in: " + root_.string());
    const std::string chosen = Kept(root_ / "sub" / "song.stv");
    EXPECT_EQ(std::string(file_), chosen);
    EXPECT_EQ(info.nFileOffset, chosen.size() - std::strlen("song.stv"));
    EXPECT_EQ(info.nFileExtension, chosen.size() - std::strlen("stv"));
    EXPECT_STREQ(title_, "song.stv");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.chosen);
    EXPECT_FALSE(record.save);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(FileDialogWindow, TheFilterChoiceListsItsFilesAndComesBackInTheIndex)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) {
        // A file made after the folder was read shows only once the folder
        // is read again: a filter choice reads nothing.
        std::ofstream(root_ / "late.txt") << "x";
        Post(GetDlgItem(dialog, cmb1), CB_SETCURSEL, 1);
        Post(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE));
        // "[..]", "[sub]", "other.txt", "top.stv"
        PostOpenRow(dialog, 2);
    };
    OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "other.txt"));
    EXPECT_EQ(info.nFilterIndex, 2u);
}


TEST_F(FileDialogWindow, TheMouseOnTheListOpensAFolderAndPutsAFilesNameInTheBox)
{
    initialDir_ = root_.string();
    std::string box;
    g_drive = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, lst1);
        const int row = STV_LISTBOX_ITEM_HEIGHT;
        // A double click on "[sub]", then a press on "song.stv" there.
        Post(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, row * 1 + row / 2));
        Post(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, row * 1 + row / 2));
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "sub" / "song.stv"));
}

TEST_F(FileDialogWindow, TheNameTypedReplacesTheNameItStartedWith)
{
    initialDir_.clear();
    g_drive = [&](HWND dialog) {
        PostTyped(dialog, "fresh");
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_OVERWRITEPROMPT);
    info.lpstrInitialDir = nullptr;
    std::strcpy(file_, (root_ / "sub" / "song.stv").string().c_str());
    ASSERT_TRUE(GetSaveFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "sub" / "fresh.stv"));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(FileDialogWindow, ALongListScrollsToTheRowChosenAndByTheWheel)
{
    // "[..]" and 40 files: more rows than the list shows at once.
    fs::create_directories(root_ / "many");
    for (int i = 0; i < 40; ++i)
        std::ofstream(root_ / "many" / ("n" + std::to_string(100 + i) + ".stv")) << "x";
    initialDir_ = (root_ / "many").string();
    struct Case {
        const char* what;
        std::function<void(HWND)> scroll;
        std::string chosen;  // the file of the list's top row afterwards
    };
    const int row = STV_LISTBOX_ITEM_HEIGHT;
    const Case cases[] = {
        // End selects the last row and the list shows it at its foot.
        {"end key", [](HWND list) { Post(list, WM_KEYDOWN, VK_END); }, ""},
        // Two notches down: six rows.
        {"wheel", [](HWND list) { Post(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0); }, "n105.stv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        g_drive = [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, lst1);
            RECT r{};
            GetWindowRect(list, &r);
            shown = int(r.bottom - r.top - 2) / row;
            c.scroll(list);
            Post(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, row / 2));
            PostClick(dialog, IDOK);
        };
        OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
        ASSERT_TRUE(GetOpenFileNameA(&info));
        // With "[..]" above them the 40 files are rows 1 to 40.
        const std::string top = c.chosen.empty() ? "n" + std::to_string(100 + 41 - shown - 1) + ".stv" : c.chosen;
        EXPECT_EQ(std::string(file_), Kept(root_ / "many" / top));
    }
}

TEST_F(FileDialogWindow, EnterOnAFolderRowEntersItAndATypedNameGetsTheDefaultExtension)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, lst1);
        SetFocus(list);
        Post(list, LB_SETCURSEL, 1);
        Post(list, WM_KEYDOWN, VK_RETURN);
        PostTyped(dialog, "song");
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "sub" / "song.stv"));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(FileDialogWindow, AFolderNamedInTheBoxIsEnteredAndTheNextNameSavesThere)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "sub");
        PostClick(dialog, IDOK);
        PostTyped(dialog, "fresh");
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    ASSERT_TRUE(GetSaveFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "sub" / "fresh.stv"));
    EXPECT_EQ(info.nFileExtension, std::strlen(file_) - 3);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(FileDialogWindow, SaveAsksBeforeReplacingAFileAndNoKeepsTheDialogOpen)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "top");
        PostClick(dialog, IDOK);
        PostClick(dialog, IDOK);
    };
    StvPushMessageBoxAnswer(IDNO);
    StvPushMessageBoxAnswer(IDYES);
    OPENFILENAMEA info = Request(OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(GetSaveFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "top.stv"));
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    EXPECT_NE(MessageText(0).find("already exists"), std::string::npos) << MessageText(0);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.save);

    // Without the flag nothing is asked; with it a No alone leaves nothing chosen.
    StvClearMessageBoxLog();
    g_drive = [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "top.stv");
        PostClick(dialog, IDOK);
    };
    info = Request(0);
    ASSERT_TRUE(GetSaveFileNameA(&info));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    StvPushMessageBoxAnswer(IDNO);
    info = Request(OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(GetSaveFileNameA(&info));
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST_F(FileDialogWindow, OpenRefusesAMissingFileOrFolderWhenTheyMustExist)
{
    initialDir_ = root_.string();
    struct Case {
        std::string typed;
        const char* message;
    };
    const Case cases[] = {
        {"missing.stv", "File not found"},
        {(root_ / "nowhere" / "a.stv").string(), "folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StvClearMessageBoxLog();
        const std::string typed = c.typed;
        g_drive = [&](HWND dialog) {
            SetDlgItemTextA(dialog, edt1, typed.c_str());
            PostClick(dialog, IDOK);
        };
        StvPushMessageBoxAnswer(IDOK);
        OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
        EXPECT_FALSE(GetOpenFileNameA(&info));
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_NE(MessageText(0).find(c.message), std::string::npos) << MessageText(0);
    }
    // A whole path typed in the box is taken as it is.
    const std::string whole = (root_ / "sub" / "song.stv").string();
    g_drive = [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, whole.c_str());
        PostClick(dialog, IDOK);
    };
    StvClearMessageBoxLog();
    OPENFILENAMEA typed = Request(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    EXPECT_TRUE(GetOpenFileNameA(&typed)) << MessageText(0);
    EXPECT_EQ(std::string(file_), Kept(whole));
    // Without the flags a new name is taken as it is.
    g_drive = [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "missing.stv");
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(0);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "missing.stv"));
}

TEST_F(FileDialogWindow, StartsInTheFolderOfTheFileNameAndReportsABufferTooSmall)
{
    initialDir_.clear();
    std::vector<std::string> rows;
    std::string box;
    g_drive = [&](HWND dialog) {
        rows = ListRows(dialog);
        char text[MAX_PATH] = {};
        GetDlgItemTextA(dialog, edt1, text, MAX_PATH);
        box = text;
        PostClick(dialog, IDOK);
    };
    OPENFILENAMEA info = Request(OFN_FILEMUSTEXIST);
    info.lpstrInitialDir = nullptr;
    const std::string start = (root_ / "sub" / "song.stv").string();
    std::strcpy(file_, start.c_str());
    info.nMaxFile = DWORD(start.size());  // one short of the path and its NUL
    EXPECT_FALSE(GetOpenFileNameA(&info));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(rows, (std::vector<std::string>{"[..]", "song.stv"}));
    EXPECT_EQ(box, "song.stv");
}

TEST_F(FileDialogWindow, AHookedDialogHostsItsHookAndHearsTheFolderChanges)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) {
        PostOpenRow(dialog, 1);            // into "sub"
        PostOpenRow(dialog, 1);            // "song.stv": the hook refuses it
        PostOpenRow(dialog, 0);            // back up
        PostOpenRow(dialog, 2);            // "top.stv": taken
    };
    OPENFILENAMEA info = Request(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
    info.lpfnHook = reinterpret_cast<void*>(&CountingHook);
    ASSERT_TRUE(GetOpenFileNameA(&info));
    EXPECT_EQ(std::string(file_), Kept(root_ / "top.stv"));
    EXPECT_TRUE(g_hookSeen.initDone);
    EXPECT_TRUE(g_hookSeen.childOfDialog);
    EXPECT_EQ(g_hookSeen.fileOks, 2);
    EXPECT_EQ(g_hookSeen.folderAtOk, Kept(root_));
    EXPECT_GE(g_hookSeen.folderChanges, 3);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.hooked);
    EXPECT_EQ(record.refusals, 1);
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(std::string(current), current_);
}

TEST_F(FileDialogWindow, CancelTheCloseBoxEscapeAndNobodyAnsweringAllCancel)
{
    initialDir_ = root_.string();
    g_drive = [&](HWND dialog) { PostClick(dialog, IDCANCEL); };
    OPENFILENAMEA info = Request(0);
    std::strcpy(file_, "kept.stv");
    EXPECT_FALSE(GetOpenFileNameA(&info));
    EXPECT_STREQ(file_, "kept.stv");
    g_drive = [&](HWND dialog) { Post(dialog, WM_CLOSE); };
    EXPECT_FALSE(GetSaveFileNameA(&info));
    g_drive = [&](HWND dialog) {
        Post(GetDlgItem(dialog, edt1), WM_KEYDOWN, VK_ESCAPE);
        // Had Escape not ended it, this would choose a file.
        PostOpenRow(dialog, 2);
    };
    EXPECT_FALSE(GetOpenFileNameA(&info));
    g_drive = nullptr;
    EXPECT_FALSE(GetOpenFileNameA(&info));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(StvOpenFileLogCount(), 4);
}

}  // namespace
}  // namespace test_file_dialog_window
