// The Open and Save dialogs named by a dialog id: filters and extensions from
// the formats, typed names rewritten on a change of filter, several typed
// files from one dialog, the folder each id starts in and remembers, the
// root-folder test, and a whole round from a written score to its reading.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/ui/file_dialogs.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace file_dialogs_test {
namespace {

namespace fs = std::filesystem;

// String ids with texts in the resource library, used as descriptions.
constexpr int kFirstDescription = 7200;
constexpr int kSecondDescription = 7201;
// An id without a text: its format gets no filter.
constexpr int kNoDescription = 7997;
constexpr int kTitle = 7202;

// Stores the words low byte first under the name "rcdata/" plus the id. The title id 7202, hex
// 1C22, becomes the bytes 22 and 1C.
void RegisterWords(int id, const std::vector<uint16_t>& words)
{
    std::vector<unsigned char> bytes;
    for (uint16_t w : words) {
        bytes.push_back(uint8_t(w & 0xFF));
        bytes.push_back(uint8_t(w >> 8));
    }
    const std::string name = "rcdata/" + std::to_string(id);
    StvRegisterResourceData(nullptr, name.c_str(), bytes.data(), DWORD(bytes.size()));
}

// Null data of size 0 withdraws the entry, so a later test can use the same id for another
// descriptor.
void Unregister(int id)
{
    const std::string name = "rcdata/" + std::to_string(id);
    StvRegisterResourceData(nullptr, name.c_str(), nullptr, 0);
}

// Expected filter strings are built from the resource texts themselves, so a reworded description
// does not break the comparison.
std::string Text(int id)
{
    char text[128];
    LoadResString(id, text, sizeof text);
    return text;
}

// One file format of a dialog. The id names the format's own resource, and the other three members
// are the words stored in it, in this order.
struct Format {
    int id;
    uint16_t description;
    uint16_t pattern;
    uint16_t type;
};

// Points the program's global paths at a temporary folder for the length of a test and puts them
// back afterwards. Dialogs are answered from a script and recorded in a log. Each global changed
// in SetUp therefore needs its counterpart in TearDown.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // mkdtemp writes the unique name over the X characters, so it needs a writable string and
        // not a literal. The string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "stv-file-dialogs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "music");
        keptIni = ProgramIniPath;
        // Settings written by a dialog land in this file, which goes away with the folder, and not
        // in the settings of the machine running the tests.
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", Win(root / "Vistel.ini").c_str());
        keptMusic = MusicFolderPath;
        std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "%s", Win(root / "music").c_str());
        keptRoot = ProgramRootFolder;
        // Nothing lies inside an empty root folder, so a chosen folder can be remembered unless a
        // test sets a root of its own.
        ProgramRootFolder[0] = 0;
        char cwd[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof cwd, cwd);
        startDirectory = cwd;
        // The script and the logs outlive a single test. Clearing them lets a test count dialogs
        // from zero and keeps leftover answers from being used here.
        StvClearOpenFileScript();
        StvClearOpenFileLog();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        for (int id : registered)
            Unregister(id);
        StvClearOpenFileScript();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni.c_str());
        std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "%s", keptMusic.c_str());
        std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", keptRoot.c_str());
        // The process goes back to its first directory before the temporary folder is deleted, so
        // it is not left standing in a removed one.
        SetCurrentDirectoryA(startDirectory.c_str());
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // The program's globals and results hold Windows paths while the file system calls use the
    // host's form. Comparisons between the two have to go through this conversion.
    static std::string Win(const fs::path& path) { return StvWindowsPath(path.string()); }

    // Registers one dialog: the words are kind, title, number of formats and then the format ids,
    // with every format in a resource of its own. The order of the formats fixes the order of the
    // filters. All ids are noted so that TearDown can withdraw them.
    void Descriptor(int id, uint16_t kind, const std::vector<Format>& formats)
    {
        std::vector<uint16_t> words = {kind, uint16_t(kTitle), uint16_t(formats.size())};
        for (const Format& f : formats) {
            words.push_back(uint16_t(f.id));
            RegisterWords(f.id, {f.description, f.pattern, f.type});
            registered.push_back(f.id);
        }
        RegisterWords(id, words);
        registered.push_back(id);
    }
    void WriteText(const fs::path& path)
    {
        // Longer than a header, so the detection reads it through.
        std::ofstream(path, std::ios::binary) << "These lines are plain text and no document of the program.\n";
    }
    // Gives the most recent dialog, so at least one must have been shown since SetUp cleared the
    // log.
    StvOpenFileRecord LastRecord()
    {
        StvOpenFileRecord record{};
        EXPECT_TRUE(StvGetOpenFileLog(StvOpenFileLogCount() - 1, &record));
        return record;
    }

    HMODULE keptLibrary = nullptr;
    fs::path root;
    std::string keptIni, keptMusic, keptRoot, startDirectory;
    std::vector<int> registered;
};

// An extension is the dot and at most three characters of the first pattern: "*.mpeg" gives ".mpe"
// and "*.htm;*.HTML" gives ".htm". The trailing space of "*.ps " is kept. Ids 399 and 461, just
// outside the lowest and highest listed patterns, fall back to "*.*".
TEST(FileDialogPatterns, EachPatternIdGivesItsPatternAndDefaultExtension)
{
    struct Case {
        int id;
        const char* pattern;
        const char* extension;
    } cases[] = {
        {400, "*.mus", ".mus"},   {417, "*.htm;*.HTML", ".htm"}, {433, "*.mpeg", ".mpe"},
        {405, "*.ps ", ".ps "},   {415, "*.*", ".*"},           {460, "*.xml", ".xml"},
        {399, "*.*", ".*"},       {461, "*.*", ".*"},           {449, "*.mpv2", ".mpv"},
    };
    for (const Case& c : cases) {
        char pattern[20];
        MakeFileDialogPattern(c.id, pattern, sizeof pattern);
        EXPECT_STREQ(pattern, c.pattern) << c.id;
        // Room for the dot, three characters and the terminating zero.
        char extension[5];
        DefaultExtensionOfPattern(pattern, extension);
        EXPECT_STREQ(extension, c.extension) << c.id;
    }
}

// "C:\Stavio Scores" begins with the root's letters but continues with a space, so it is outside.
// The root itself counts as inside, letter case does not matter, and a root that already ends in a
// backslash needs no second one. A root found further along the path does not count.
TEST(FileDialogRootFolder, APathIsInsideOnlyWhenItStartsWithTheRootAndASeparator)
{
    // This test runs without the fixture, so it has to keep and restore the global itself.
    char kept[260];
    std::snprintf(kept, sizeof kept, "%s", ProgramRootFolder);
    struct Case {
        const char* root;
        const char* path;
        bool inside;
    } cases[] = {
        {"", "C:\\Anything\\x.mus", false},
        {"C:\\Stavio", "C:\\Stavio Scores\\x.mus", false},
        {"C:\\Stavio", "C:\\Stavio\\Library\\x.lib", true},
        {"C:\\Stavio", "c:\\stavio", true},
        {"C:\\Stavio\\", "C:\\Stavio\\x.mus", true},
        {"C:\\Stavio", "D:\\Work\\C:\\Stavio\\x.mus", false},
    };
    for (const Case& c : cases) {
        std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", c.root);
        EXPECT_EQ(IsInRootFolder(c.path), c.inside) << c.root << " / " << c.path;
    }
    std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", kept);
}

TEST_F(FileDialogs, AMissingDescriptorAnswersFalseAndShowsNothing)
{
    VELMARFILE file;
    STVLIST<VELMARFILE> files;
    EXPECT_FALSE(RunFileDialog(nullptr, &file, &files, 9301, false, false, true));
    EXPECT_EQ(StvOpenFileLogCount(), 0);
    // Here the descriptor exists and is complete, so the refusal comes from its kind alone.
    Descriptor(9302, 7, {{9303, kFirstDescription, 400, 1}});
    EXPECT_FALSE(RunFileDialog(nullptr, &file, &files, 9302, false, false, true)) << "neither Open nor Save";
    EXPECT_EQ(StvOpenFileLogCount(), 0);
}

TEST_F(FileDialogs, AChangeOfFilterRewritesTheTypedNameAndTheType)
{
    // The first format has no description and so no filter: filter 2 is the
    // third format, not the second.
    Descriptor(9310, kFileDialogKindSave,
               {{9311, kNoDescription, 402, 3}, {9312, kFirstDescription, 400, 1}, {9313, kSecondDescription, 417, 2}});
    // Filter numbers count only formats that have a filter: 1 is "*.mus" with type 1, 2 is
    // "*.htm;*.HTML" with type 2. Switching to 2 turns song.mus into song.htm, and going back to 1
    // restores the name. Without any switch both the name and the type 0 stay.
    struct Case {
        std::vector<int> filters;
        const char* name;
        int32_t type;
    } cases[] = {
        {{2}, "song.htm", 2},
        {{2, 1}, "song.mus", 1},
        {{}, "song.mus", 0},
    };
    for (const Case& c : cases) {
        VELMARFILE file((Win(root / "music") + "\\song.mus").c_str());
        // Starting from 0 shows that a type in the result comes from the change of filter and not
        // from the path.
        file.fileKind = 0;
        for (int f : c.filters)
            StvPushFileDialogFilter(f);
        // Accepts whatever name the field holds after the filter changes, so it has to be queued
        // behind them.
        StvPushFileDialogKeepName();
        ASSERT_TRUE(SaveFileDialogById(nullptr, &file, 9310, true));
        EXPECT_EQ(std::string(file.GetPath()), Win(root / "music") + "\\" + c.name);
        EXPECT_EQ(file.fileKind, c.type);
        const StvOpenFileRecord record = LastRecord();
        EXPECT_TRUE(record.save);
        EXPECT_STREQ(record.startFile, "song.mus") << "the name alone in its own folder";
        // Description and pattern of each filter are joined by bars. The pattern of the format
        // without a description must not appear at all.
        EXPECT_EQ(std::string(record.filter), Text(kFirstDescription) + " (*.mus)|*.mus|" + Text(kSecondDescription) +
                                                  " (*.htm;*.HTML)|*.htm;*.HTML");
        EXPECT_TRUE(record.flags & OFN_OVERWRITEPROMPT);
    }
}

TEST_F(FileDialogs, ADialogOfPattern433DefaultsToMpe)
{
    Descriptor(9320, kFileDialogKindSave, {{9321, kFirstDescription, 433, 40}});
    VELMARFILE file;
    // The answer has no extension, so the default one is added: "*.mpeg" is cut to three letters
    // and "clip" becomes "clip.mpe". The empty file object names no folder, and the result lies in
    // the music folder.
    StvPushOpenFileAnswer("clip");
    ASSERT_TRUE(SaveFileDialogById(nullptr, &file, 9320, false));
    EXPECT_EQ(std::string(file.GetPath()), Win(root / "music") + "\\clip.mpe");
    EXPECT_STREQ(LastRecord().defExt, "mpe");
}

TEST_F(FileDialogs, ThreeChosenFilesComeBackTypedInTheirOrder)
{
    Descriptor(9330, kFileDialogKindOpen, {{9331, kFirstDescription, 459, 2}});
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteText(root / "music" / name);
    VELMARFILE file;
    STVLIST<VELMARFILE> files;
    // Several names come as quoted names in one string. They are deliberately not in alphabetical
    // order, so a sorted result would fail.
    StvPushOpenFileAnswer("\"c.txt\" \"a.txt\" \"b.txt\"");
    ASSERT_TRUE(RunMultiFileDialog(nullptr, &file, &files, 9330));
    ASSERT_EQ(files.GetCount(), 3);
    const char* order[] = {"c.txt", "a.txt", "b.txt"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(files[i].GetPath()), Win(root / "music") + "\\" + order[i]);
        EXPECT_EQ(files[i].fileKind, 2) << "not recognised, taken by the format of type 2";
    }
    EXPECT_TRUE(LastRecord().flags & OFN_ALLOWMULTISELECT);
}

// "program inside" shares its first letters with the root "program", but no separator follows
// them, so it lies outside and is remembered.
TEST_F(FileDialogs, AFolderInsideTheRootFolderIsNeverRemembered)
{
    fs::create_directories(root / "program" / "inside");
    fs::create_directories(root / "program inside");
    std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", Win(root / "program").c_str());
    Descriptor(9340, kFileDialogKindOpen, {{9341, kFirstDescription, 459, 2}});
    const std::string music = MusicFolderPath;
    struct Case {
        fs::path folder;
        bool remembered;
    } cases[] = {{root / "program" / "inside", false}, {root / "program inside", true}};
    for (const Case& c : cases) {
        // A remembered folder replaces this global, so each round starts again from the original
        // music folder.
        std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "%s", music.c_str());
        WriteText(c.folder / "x.txt");
        VELMARFILE file;
        StvPushOpenFileAnswer((Win(c.folder) + "\\x.txt").c_str());
        ASSERT_TRUE(OpenFileDialogById(nullptr, &file, 9340, false));
        EXPECT_EQ(std::string(MusicFolderPath), c.remembered ? Win(c.folder) : music) << c.folder;
    }
}

TEST_F(FileDialogs, Dialog101StartsInTheFilesFolderWithItsBareName)
{
    fs::create_directories(root / "elsewhere");
    Descriptor(101, kFileDialogKindOpen, {{9351, kFirstDescription, 400, 1}});
    VELMARFILE file((Win(root / "elsewhere") + "\\lost.mus").c_str());
    // A null answer cancels the dialog. The call returns false, but the record of how the dialog
    // was opened is still in the log. The file lost.mus is never created: only its path is needed.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(OpenFileDialogById(nullptr, &file, 101, false));
    const StvOpenFileRecord record = LastRecord();
    EXPECT_EQ(std::string(record.initialDir), Win(root / "elsewhere"));
    EXPECT_STREQ(record.startFile, "lost.mus");
    EXPECT_TRUE(record.hooked);
}

TEST_F(FileDialogs, TheCurrentDirectoryIsKeptAndTheMusicFolderIsWrittenToTheSettings)
{
    fs::create_directories(root / "other");
    WriteText(root / "other" / "x.txt");
    Descriptor(9360, kFileDialogKindOpen, {{9361, kFirstDescription, 459, 2}});
    // The chosen file lies in another folder than the current one, so a dialog that moved the
    // process there would show up in the second reading.
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof before, before);
    VELMARFILE file;
    StvPushOpenFileAnswer((Win(root / "other") + "\\x.txt").c_str());
    ASSERT_TRUE(OpenFileDialogById(nullptr, &file, 9360, false));
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
    char stored[260] = {};
    // Reads the folder back through the settings, since a check of MusicFolderPath would only
    // prove that the copy in memory changed.
    GetSettingString(MakeSettingID(kSettingsSectionDirectories, 347), "", stored, sizeof stored);
    EXPECT_EQ(std::string(stored), Win(root / "other"));
}

TEST_F(FileDialogs, AChosenScoreBesideATextFileIsTypedAndReadsBack)
{
    Descriptor(9370, kFileDialogKindOpen, {{9371, kFirstDescription, 400, 1}});
    // There must be an open document for the writer to save. The result is a genuine score file,
    // which the dialog can recognise by its content.
    const int32_t document = NewDocument();
    ASSERT_GT(document, 0);
    const fs::path score = root / "music" / "score.mus";
    ASSERT_EQ(WriteBinaryDocumentToPath(score.c_str(), nullptr), 0);
    WriteText(root / "music" / "notes.txt");

    VELMARFILE file;
    STVLIST<VELMARFILE> files;
    // Both at once: the text fits no format, the dialog stays open; then the
    // score alone.
    StvPushOpenFileAnswer("\"score.mus\" \"notes.txt\"");
    // Used only after the first answer has been refused, which is why the log shows one refusal
    // for the same dialog.
    StvPushOpenFileAnswer("score.mus");
    ASSERT_TRUE(RunMultiFileDialog(nullptr, &file, &files, 9370));
    EXPECT_EQ(LastRecord().refusals, 1);
    ASSERT_GE(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    // Index 0 is the first message since SetUp, and it must name the file that did not fit.
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("notes.txt"), std::string::npos) << box.text;
    ASSERT_EQ(files.GetCount(), 1) << "the refused choice left nothing behind";
    EXPECT_EQ(std::string(files[0].GetPath()), Win(score));
    EXPECT_EQ(files[0].fileKind, 1);

    int32_t kind = 0;
    // The reader works on an opened file, so Open comes before it and Close after. The kind starts
    // at 0, so the 1 expected below is the reader's own finding and agrees with the type the
    // dialog gave.
    VELMARFILE chosen(files[0]);
    ASSERT_EQ(chosen.Open(kFileOpenRead), 0);
    EXPECT_EQ(ReadDocumentFile(nullptr, chosen, &kind, false, false), 0);
    chosen.Close();
    EXPECT_EQ(kind, 1);
    CloseDocument(int16_t(document));

    char stored[260] = {};
    GetSettingString(MakeSettingID(kSettingsSectionDirectories, 347), "", stored, sizeof stored);
    EXPECT_EQ(std::string(stored), Win(root / "music"));
    // The temporary stream lives until the end of this declaration, so its buffer stays valid
    // while the string is filled from it.
    const std::string ini((std::istreambuf_iterator<char>(std::ifstream(root / "Vistel.ini").rdbuf())),
                          std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("LastMusicDir="), std::string::npos) << ini;
}

}  // namespace
}  // namespace file_dialogs_test
