// Profile (INI) files, on real files in a folder of the test's own.
#include "win32/path_map.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace kernel_profile_test {

namespace fs = std::filesystem;

namespace {

// Remembers an environment variable and puts it back.
class SavedEnvironment {
public:
    // Only the pointer is kept, so the name has to outlive the object; the fixture passes string
    // literals, which last for the whole run.
    explicit SavedEnvironment(const char* name) : name_(name)
    {
        // The text getenv points at can change with a later setenv, so it is copied here. A
        // variable that is not set leaves value_ without a value.
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    ~SavedEnvironment()
    {
        // Unset and set to empty text are different states. The optional keeps them apart, so a
        // variable that was absent is removed again and not left behind as "".
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

// Gives each test a fresh folder, root_, and points STV_CONFIG_HOME at settings_ below it. Bare
// names such as "Vistel.ini" land in settings_, while tests that pass a full path work straight in
// root_, which lets them check that settings_ was never made. The saved variables are captured
// when the fixture is constructed, before SetUp changes anything, and put back when it is
// destroyed, after TearDown.
class ProfileFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp wants six trailing X characters and overwrites them in place, so the pattern has
        // to be a writable string.
        std::string pattern = (fs::path(testing::TempDir()) / "stv_profile_XXXXXX").string();
        // A failure here leaves SetUp before root_ is assigned, and GoogleTest then skips the test
        // body, so no test runs with an empty root_.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        settings_ = root_ / "config";  // not there yet: the first write makes it
        // The last argument makes setenv overwrite a value inherited from the user's shell.
        setenv("STV_CONFIG_HOME", settings_.c_str(), 1);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the tests that
    // make links need no cleanup of their own.
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode matters because the tests compare "\r\n" endings byte by byte. A file that
    // cannot be opened gives empty text, the same as an empty file.
    static std::string FileText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file behind the back of the profile functions. The stream is a temporary,
    // so it is flushed and closed by the end of the statement and the next call finds the complete
    // text.
    static void SetFileText(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The result is built from the returned count, not up to the first NUL, so the lists that null
    // names produce come back whole: "alpha\0beta\0" arrives as 11 characters. The marker
    // "<default>" tells a missing entry from one that is present but empty.
    std::string Read(const char* section, const char* key, const char* fileName,
                     const char* defaultText = "<default>")
    {
        // Anything over 255 characters would come back cut; tests about cutting call the function
        // directly with small buffers.
        char buffer[256];
        const DWORD n = GetPrivateProfileStringA(section, key, defaultText, buffer, sizeof(buffer),
                                                 fileName);
        return std::string(buffer, n);
    }

    SavedEnvironment savedConfigHome_{"STV_CONFIG_HOME"};
    SavedEnvironment savedXdg_{"XDG_CONFIG_HOME"};
    SavedEnvironment savedHome_{"HOME"};
    fs::path root_;
    fs::path settings_;
};

}  // namespace

TEST_F(ProfileFiles, WrittenValueIsReadBackFromTheSettingsFolder)
{
    // The settings folder does not exist yet, so this write also has to create it.
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "Width", "640", "Vistel.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "Title", "Stavio Vistel", "Vistel.ini"));
    EXPECT_EQ(FileText(settings_ / "Vistel.ini"), "[Main]\r\nWidth=640\r\nTitle=Stavio Vistel\r\n");
    EXPECT_EQ(Read("Main", "Width", "Vistel.ini"), "640");
    // The result is unsigned: the default of -1 would show up as 4294967295 and cannot be confused
    // with 640.
    EXPECT_EQ(GetPrivateProfileIntA("Main", "Width", -1, "Vistel.ini"), 640u);
    // Nothing but the file is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(settings_), fs::directory_iterator()), 1);
}

TEST_F(ProfileFiles, NamesMatchWithoutRegardToCase)
{
    SetFileText(root_ / "case.ini", "[Fonts]\r\nMusicFont=Cambrel\r\n");
    const std::string file = (root_ / "case.ini").string();
    EXPECT_EQ(Read("FONTS", "musicfont", file.c_str()), "Cambrel");
    // Writing another spelling replaces the value and keeps the file's spelling.
    EXPECT_TRUE(WritePrivateProfileStringA("fonts", "MUSICFONT", "Quillon", file.c_str()));
    EXPECT_EQ(FileText(root_ / "case.ini"), "[Fonts]\r\nMusicFont=Quillon\r\n");
}

// How a line is taken as a section's header or a key's line: blanks around
// the brackets and the names, a header missing its ']', a line that starts
// with '[' is never a key, a name is matched whole (not as a prefix), and a
// name holding a NUL byte is matched up to it.
TEST_F(ProfileFiles, SectionAndKeyLinesAreFoundByTheirTrimmedNames)
{
    // The second piece is given with its length because it holds a NUL byte; built from a plain
    // character pointer it would stop after "ab".
    const std::string text = std::string("  [ Padded ]  \r\n"
                                         "\t Key One \t= one\r\n"
                                         "[x]=not a key\r\n"
                                         "[Open\r\n"
                                         "Music=short\r\n"
                                         "MusicFont=long\r\n"
                                         "[Zero]\r\n") +
                             std::string("ab\0cd=zero\r\n", 13) + "=nameless\r\n";
    SetFileText(root_ / "lines.ini", text);
    const std::string file = (root_ / "lines.ini").string();
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Near misses stand beside the hits. "Musi" is one letter short of a key and "MusicFonts" one
    // letter too long, so neither prefix nor extension matches. "[x]=not a key" opens a section x,
    // so it is no key of Padded, and "Key One" is not found under x because it came before that
    // header. "abcd" misses since the name in the file ends at its NUL. An empty key is a real
    // name, but an empty section name finds nothing.
    const Case cases[] = {
        {"Padded", "Key One", "one"},
        {"padded", "KEY ONE", "one"},
        {"Padded", "Key", "<default>"},
        {"Padded", "[x]", "<default>"},
        {"x", "Key One", "<default>"},
        {"Open", "Music", "short"},
        {"OPEN", "musicfont", "long"},
        {"Open", "Musi", "<default>"},
        {"Open", "MusicFonts", "<default>"},
        {"Zero", "ab", "zero"},
        {"Zero", "abcd", "<default>"},
        {"Zero", "", "nameless"},
        {"", "Music", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, file.c_str()), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileFiles, ValuesAreTrimmedAndLoseTheirQuotes)
{
    // All but the last line end in a bare "\n", so both kinds of line ending are read within one
    // file.
    SetFileText(root_ / "values.ini",
                "; a comment\n"
                "[S]\n"
                "  spaced  =   some value \t\n"
                "quoted=\"  kept blanks  \"\n"
                "half=\"open\n"
                "empty=\n"
                "pi = 3.14\r\n");
    const std::string file = (root_ / "values.ini").string();
    EXPECT_EQ(Read("S", "spaced", file.c_str()), "some value");
    // Blanks are trimmed outside the quotes only: the quotes go, and the two blanks on either side
    // of the text stay.
    EXPECT_EQ(Read("S", "quoted", file.c_str()), "  kept blanks  ");
    // Quotes are dropped as a pair, so a lone opening quote stays part of the value.
    EXPECT_EQ(Read("S", "half", file.c_str()), "\"open");
    // A key with nothing after its '=' counts as present and gives empty text, not the default.
    EXPECT_EQ(Read("S", "empty", file.c_str()), "");
    EXPECT_EQ(Read("S", "pi", file.c_str()), "3.14");
}

TEST_F(ProfileFiles, MissingEntriesGiveTheDefault)
{
    SetFileText(root_ / "d.ini", "[S]\r\nk=v\r\n");
    const std::string file = (root_ / "d.ini").string();
    EXPECT_EQ(Read("S", "other", file.c_str()), "<default>");
    EXPECT_EQ(Read("Other", "k", file.c_str()), "<default>");
    // The default is trimmed at its end too: blanks and tab go, leaving the 8 characters of
    // "trailing".
    EXPECT_EQ(Read("S", "other", file.c_str(), "trailing  \t "), "trailing");
    // A null default is read as empty text.
    EXPECT_EQ(Read("S", "other", file.c_str(), nullptr), "");
    // A bare name is looked up in settings_, which does not exist here, so the missing folder must
    // also lead to the default.
    EXPECT_EQ(Read("S", "k", "NoSuchFile.ini"), "<default>");
    EXPECT_EQ(GetPrivateProfileIntA("S", "other", 77, file.c_str()), 77u);
    EXPECT_FALSE(fs::exists(settings_));  // reading never creates anything
}

TEST_F(ProfileFiles, TextIsCutToTheBuffer)
{
    SetFileText(root_ / "cut.ini", "[S]\r\nk=abcdef\r\n");
    const std::string file = (root_ / "cut.ini").string();
    // Filled beforehand so that a missing terminator would show: without a NUL at index 3 the text
    // would read on into the x characters.
    char buffer[8] = "xxxxxxx";
    // The size counts the terminator: 4 bytes hold "abc" and a NUL, and the answer is the 3
    // characters without it.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 4, file.c_str()), 3u);
    EXPECT_STREQ(buffer, "abc");
    // One byte has room for the NUL alone. The buffer held "abc" until now, so the empty text
    // proves that the terminator was written.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 1, file.c_str()), 0u);
    EXPECT_STREQ(buffer, "");
    // With no room at all, or no buffer, the answer is 0; the file does hold the key, so the count
    // reflects what was copied and not what was found.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 0, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", nullptr, 8, file.c_str()), 0u);
}

TEST_F(ProfileFiles, IntegersAreDecimalOrHexadecimal)
{
    SetFileText(root_ / "int.ini",
                "[N]\r\nplain=42\r\nhex=0x1F\r\nupper=0X10\r\nneg=-5\r\nlead=12abc\r\n"
                "text=abc\r\nempty=\r\nquoted=\"7\"\r\nspaced=  9  \r\n");
    const std::string file = (root_ / "int.ini").string();
    struct Case {
        const char* key;
        UINT value;
    };
    // The default of 1234 separates two kinds of failure: "abc" has no leading digits and gives 0,
    // while an empty value and a missing key give 1234. Digits are read until something else
    // follows, so "12abc" is 12. 0x1F is 31, and -5 comes back as the unsigned 4294967291. Quotes
    // and blanks are gone before the number is read.
    const Case cases[] = {{"plain", 42},     {"hex", 31},  {"upper", 16},    {"neg", UINT(-5)},
                          {"lead", 12},      {"text", 0},  {"empty", 1234}, {"quoted", 7},
                          {"spaced", 9},     {"missing", 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileIntA("N", c.key, 1234, file.c_str()), c.value);
    }
}

TEST_F(ProfileFiles, NullKeyListsKeysAndNullSectionListsSections)
{
    // "ALPHA" repeats alpha and "[one]" repeats One, each in another case, to show how duplicates
    // are listed.
    SetFileText(root_ / "list.ini",
                "[One]\r\nalpha=1\r\nbeta=2\r\nALPHA=3\r\n\r\n[Two]\r\ngamma=3\r\n[one]\r\ndelta=4\r\n");
    const std::string file = (root_ / "list.ini").string();
    // The count is 5 + 1 + 4 + 1 = 11: each name with its NUL, but not the NUL that ends the list.
    // alpha appears once, in its first spelling, and delta is left out because it stands in the
    // repeated section.
    EXPECT_EQ(Read("one", nullptr, file.c_str()), std::string("alpha\0beta\0", 11));
    // "One" and "Two" with a NUL each make 8; the second spelling of One is not listed again.
    EXPECT_EQ(Read(nullptr, nullptr, file.c_str()), std::string("One\0Two\0", 8));

    // The list ends with a second NUL, and is cut with two NULs when too long.
    char buffer[16];
    // With the buffer full of x, the NULs compared below can only come from the call.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetPrivateProfileStringA("One", nullptr, "", buffer, 16, file.c_str()), 11u);
    EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
    // A cut list needs two of its bytes for the closing NULs, so a size of 5 leaves 3 characters,
    // "alp", and the returned count is the size less 2.
    EXPECT_EQ(GetPrivateProfileStringA("One", nullptr, "", buffer, 5, file.c_str()), 3u);
    EXPECT_EQ(std::string(buffer, 5), std::string("alp\0\0", 5));

    // A missing section or file lists nothing.
    EXPECT_EQ(GetPrivateProfileStringA("None", nullptr, "", buffer, 16, file.c_str()), 0u);
    // The buffer still starts with "alp" from the call before, so these zeros show that an empty
    // list is written out as two NULs.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 16, "Missing.ini"), 0u);
}

TEST_F(ProfileFiles, NullTextDeletesTheKeyAndNullKeyTheSection)
{
    SetFileText(root_ / "del.ini",
                "; kept comment\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
    const std::string file = (root_ / "del.ini").string();
    // The section and key are spelled in another case than in the file, so deleting matches names
    // as loosely as reading does.
    EXPECT_TRUE(WritePrivateProfileStringA("a", "X", nullptr, file.c_str()));
    // A null key removes the header of B together with its line z=3. The blank line before the
    // header belongs to A's part of the file and stays.
    EXPECT_TRUE(WritePrivateProfileStringA("b", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(FileText(root_ / "del.ini"), "; kept comment\r\n[A]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "none", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("None", nullptr, nullptr, file.c_str()));
    // Nothing to delete in a file that does not exist is still a success, and it must not create
    // the file on the way.
    EXPECT_TRUE(WritePrivateProfileStringA("None", nullptr, nullptr, "Never.ini"));
    EXPECT_FALSE(fs::exists(settings_ / "Never.ini"));
}

TEST_F(ProfileFiles, NewKeysJoinTheirSectionAndNewSectionsGoAtTheEnd)
{
    // Bare "\n" endings and a last line without any: the writes below turn every line to "\r\n",
    // and z=3 gets its ending before anything follows it.
    SetFileText(root_ / "add.ini", "[A]\nx=1\n\n[B]\nz=3");
    const std::string file = (root_ / "add.ini").string();
    // The new key goes after x=1 and ahead of the blank line, so the gap between A and B is kept.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "y", "2", file.c_str()));
    // A section that is not there yet is added at the end, with a blank line in front of it.
    EXPECT_TRUE(WritePrivateProfileStringA("C", "w", "4", file.c_str()));
    // Empty text is stored as "z="; only a null text deletes the key.
    EXPECT_TRUE(WritePrivateProfileStringA("B", "z", "", file.c_str()));
    EXPECT_EQ(FileText(root_ / "add.ini"), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=\r\n\r\n[C]\r\nw=4\r\n");
}

TEST_F(ProfileFiles, EveryCallReadsTheFileAfresh)
{
    const std::string file = (root_ / "fresh.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "first", file.c_str()));
    EXPECT_EQ(Read("S", "k", file.c_str()), "first");
    // This goes around the profile functions, so whatever they may have kept from the write or the
    // read above has to be noticed as stale.
    SetFileText(root_ / "fresh.ini", "[S]\r\nk=changed outside\r\n");
    EXPECT_EQ(Read("S", "k", file.c_str()), "changed outside");
}

// What a read keeps is used again only for the very file it read: a change
// of any kind, however soon after the read, shows in the next one.
TEST_F(ProfileFiles, EveryKindOfChangeIsSeenByTheNextRead)
{
    const fs::path path = root_ / "changes.ini";
    const std::string file = path.string();
    struct Change {
        const char* what;
        // The lambdas below capture nothing and so convert to plain function pointers; the path
        // has to come in as an argument.
        void (*make)(const fs::path&);
        const char* expected;
    };
    // Each entry changes the file in a different way. Opening with in and out does not truncate,
    // so the first one overwrites 14 bytes with 14 others in the same file: size and inode stay
    // the same, and only the content and the file times can give it away. The rename puts another
    // file under the old name, and the removal leaves none.
    const Change changes[] = {
        {"rewritten in place, same size",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out) << "[S]\r\nk=bbbbb\r\n"; },
         "bbbbb"},
        {"rewritten longer", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "[S]\r\nk=a longer value\r\n"; },
         "a longer value"},
        {"replaced by a rename",
         [](const fs::path& p) {
             // The stream is closed at the end of this statement, so the file is complete before
             // it is renamed into place.
             std::ofstream(p.string() + ".new", std::ios::binary) << "[S]\r\nk=renamed\r\n";
             fs::rename(p.string() + ".new", p);
         },
         "renamed"},
        {"removed", [](const fs::path& p) { fs::remove(p); }, "<default>"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Restores the starting text in every round, also after the rename or removal made by the
        // round before.
        SetFileText(path, "[S]\r\nk=aaaaa\r\n");
        EXPECT_EQ(Read("S", "k", file.c_str()), "aaaaa");
        // Without an earlier read there would be nothing kept that the change could make out of
        // date.
        EXPECT_EQ(Read("S", "k", file.c_str()), "aaaaa") << "a second read of the untouched file";
        change.make(path);
        EXPECT_EQ(Read("S", "k", file.c_str()), change.expected);
        // The integer call has to follow the change as well, down to a file that is gone.
        EXPECT_EQ(GetPrivateProfileIntA("S", "missing", 7, file.c_str()), 7u);
    }
    // The platform's "flush" call lets every kept read go, and the file is
    // read again.
    SetFileText(path, "[S]\r\nk=after flush\r\n");
    // With section, key and text all null, the call writes nothing into the named file: the value
    // put there just before is still the one read next.
    EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Read("S", "k", file.c_str()), "after flush");
}

TEST_F(ProfileFiles, WindowsPathsMapOntoPosixPaths)
{
    // The folder's full path gets a drive letter in front and backslashes throughout, as a Windows
    // program would pass it.
    std::string windowsPath = "C:" + root_.string() + "/Sub.ini";
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", windowsPath.c_str()));
    // Looks for the file by its real path; reading back through the same Windows path would also
    // succeed if both calls mapped it wrongly in the same way.
    EXPECT_TRUE(fs::exists(root_ / "Sub.ini"));
    EXPECT_EQ(Read("S", "k", windowsPath.c_str()), "v");
    // The drive letter is dropped and the separators turned. A relative path stays relative, and
    // one that is already in POSIX form passes unchanged.
    EXPECT_EQ(StvPosixPath("C:\\Data\\a.ini"), "/Data/a.ini");
    EXPECT_EQ(StvPosixPath("rel\\a.ini"), "rel/a.ini");
    EXPECT_EQ(StvPosixPath("/already/posix"), "/already/posix");
}

TEST_F(ProfileFiles, WriteIntoAMissingFolderFails)
{
    // Two folder levels are missing here. A missing settings folder is made on demand, but the
    // folders of a path the caller spells out are not.
    const std::string file = (root_ / "no" / "such" / "x.ini").string();
    // Cleared first, so that the nonzero code below must come from the failing write.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", file.c_str()));
    EXPECT_NE(GetLastError(), 0u);
    // A null section is refused when a key is given; only the call with all three null acts as a
    // flush. A null file name fails too.
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", "x.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", nullptr));
}

// A write through a link replaces the file the link points at and keeps the
// link; a linked folder on the way, or a "..", leads to the same file.
TEST_F(ProfileFiles, WritesThroughLinksReplaceTheFileTheyPointAt)
{
    fs::create_directories(root_ / "real");
    SetFileText(root_ / "real" / "target.ini", "[S]\r\nk=old\r\n");
    fs::create_symlink(root_ / "real" / "target.ini", root_ / "link.ini");
    fs::create_directory_symlink(root_ / "real", root_ / "folder link");

    const std::string throughLink = (root_ / "link.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "by link", throughLink.c_str()));
    // is_symlink looks at the link itself. Renaming a new file over the given path would have left
    // an ordinary file here and the old text in target.ini.
    EXPECT_TRUE(fs::is_symlink(root_ / "link.ini"));
    EXPECT_EQ(FileText(root_ / "real" / "target.ini"), "[S]\r\nk=by link\r\n");

    const std::string throughFolder = (root_ / "folder link" / "target.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "by folder", throughFolder.c_str()));
    EXPECT_TRUE(fs::is_symlink(root_ / "folder link"));
    EXPECT_EQ(FileText(root_ / "real" / "target.ini"), "[S]\r\nk=by folder\r\n");

    // The ".." comes right after a link: following the link leads into real, whose parent is
    // root_, and from there back into real.
    const std::string withDots = (root_ / "folder link" / ".." / "real" / "target.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "by dots", withDots.c_str()));
    EXPECT_EQ(FileText(root_ / "real" / "target.ini"), "[S]\r\nk=by dots\r\n");
    // The last write came by another path, so a read through the first link must not answer with
    // what that link showed earlier.
    EXPECT_EQ(Read("S", "k", throughLink.c_str()), "by dots");
    // Only the one file is in the folder: no temporary files left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(ProfileFiles, SeveralKeysReadAtOnceAnswerAsSeparateReads)
{
    // Key a also stands in an earlier section, and S is repeated further down as [s] with key c,
    // so the search must start at the right header and stop at its end.
    SetFileText(root_ / "many.ini", "[Other]\r\na=0\r\n[S]\r\na = one \r\nB=\"two\"\r\nempty=\r\n[s]\r\nc=late\r\n");
    const std::string file = (root_ / "many.ini").string();
    // The null at the end asks for the list of key names, just as it does in a single read.
    const LPCSTR keys[] = {"a", "b", "empty", "c", "missing", nullptr};
    char texts[6][16];
    LPSTR buffers[6];
    for (int i = 0; i < 6; ++i) {
        std::fill(std::begin(texts[i]), std::end(texts[i]), 'x');
        buffers[i] = texts[i];
    }
    // The answer is the number of keys handled, 6, not a count of characters.
    EXPECT_EQ(StvGetPrivateProfileStringsA("S", keys, "<default>  ", buffers, 16, 6, file.c_str()), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        char alone[16];
        std::fill(std::begin(alone), std::end(alone), 'x');
        const DWORD n = GetPrivateProfileStringA("S", keys[i], "<default>  ", alone, 16, file.c_str());
        // Two bytes beyond the count are compared: the closing NUL and the one after it, which
        // still holds the x fill. For "one" that is five bytes, so a call that wrote too far would
        // differ here.
        EXPECT_EQ(std::string(texts[i], n + 2), std::string(alone, n + 2));
    }
    EXPECT_STREQ(texts[0], "one");
    EXPECT_STREQ(texts[1], "two");
    EXPECT_STREQ(texts[2], "");
    EXPECT_STREQ(texts[3], "<default>");  // only the first section of the name is read
    // The names come in the file's spelling, B and not the b asked for, and c is absent because it
    // belongs to the repeated section.
    EXPECT_EQ(std::string(texts[5], 9), std::string("a\0B\0empty\0", 9));

    // A missing file gives every key the default; texts are cut to the size.
    EXPECT_EQ(StvGetPrivateProfileStringsA("S", keys, "long default", buffers, 5, 2, "Missing.ini"), 2u);
    EXPECT_STREQ(texts[0], "long");
    EXPECT_STREQ(texts[1], "long");
    // No room or no keys gives 0, even though the file and its section exist.
    EXPECT_EQ(StvGetPrivateProfileStringsA("S", keys, "", buffers, 0, 2, file.c_str()), 0u);
    EXPECT_EQ(StvGetPrivateProfileStringsA("S", keys, "", buffers, 16, 0, file.c_str()), 0u);
    EXPECT_FALSE(fs::exists(settings_));
}

TEST_F(ProfileFiles, SeveralKeysWithDefaultsOfTheirOwnAnswerAsSeparateReads)
{
    SetFileText(root_ / "each.ini", "[S]\r\na = one \r\nempty=\r\n=nameless\r\n[T]\r\nb=other\r\n");
    const std::string file = (root_ / "each.ini").string();
    // "a" and "A" name the same key, and each still gets its own buffer filled. The empty key
    // finds the "=nameless" line.
    const LPCSTR keys[] = {"a", "b", "empty", "", "missing", "A", nullptr};
    // Matched to the keys by position, so each missing key can fall back to a different text.
    const LPCSTR defaults[] = {"first", "second  ", "third", "fourth", nullptr, "sixth", "seventh"};
    constexpr int kCount = 7;
    char texts[kCount][16];
    LPSTR buffers[kCount];
    for (int i = 0; i < kCount; ++i) {
        std::fill(std::begin(texts[i]), std::end(texts[i]), 'x');
        buffers[i] = texts[i];
    }
    EXPECT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 16, kCount, file.c_str()), DWORD(kCount));
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        char alone[16];
        std::fill(std::begin(alone), std::end(alone), 'x');
        const DWORD n = GetPrivateProfileStringA("S", keys[i], defaults[i], alone, 16, file.c_str());
        // Equal bytes up to the one after the terminator show that the joint read fills a buffer
        // just as a single read does.
        EXPECT_EQ(std::string(texts[i], n + 2), std::string(alone, n + 2));
    }
    EXPECT_STREQ(texts[0], "one");
    EXPECT_STREQ(texts[1], "second");  // in another section: the default, without its trailing blanks
    EXPECT_STREQ(texts[2], "");        // present but empty is not missing
    EXPECT_STREQ(texts[3], "nameless");
    EXPECT_STREQ(texts[4], "");        // a null default reads as no text
    EXPECT_STREQ(texts[5], "one");
    EXPECT_EQ(std::string(texts[6], 9), std::string("a\0empty\0\0", 9));  // the nameless key is not listed

    // A missing file gives each key its own default, cut to the size.
    EXPECT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 5, 2, "Missing.ini"), 2u);
    EXPECT_STREQ(texts[0], "firs");
    EXPECT_STREQ(texts[1], "seco");
    // A null array of defaults is refused with 0, whereas a null entry inside the array, as for
    // "missing", merely stands for empty text.
    EXPECT_EQ(StvGetPrivateProfileStringsEachA("S", keys, nullptr, buffers, 16, 2, file.c_str()), 0u);
    EXPECT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 0, 2, file.c_str()), 0u);
    EXPECT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 16, 0, file.c_str()), 0u);
    EXPECT_FALSE(fs::exists(settings_));
}

TEST_F(ProfileFiles, SeveralKeysReadAtOnceSeeTheFileAsItIsThen)
{
    SetFileText(root_ / "changing.ini", "[S]\r\na=old\r\n");
    const std::string file = (root_ / "changing.ini").string();
    const LPCSTR keys[] = {"a", "b"};
    const LPCSTR defaults[] = {"none", "none"};
    char texts[2][16];
    LPSTR buffers[] = {texts[0], texts[1]};
    // Asserted and not just expected: the buffers are uninitialized, so after a failed call the
    // comparisons below would read garbage.
    ASSERT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 16, 2, file.c_str()), 2u);
    EXPECT_STREQ(texts[0], "old");
    EXPECT_STREQ(texts[1], "none");
    // Another program's change is seen by the next read of several keys, as
    // by the next read of one.
    SetFileText(root_ / "changing.ini", "[S]\nb=new\na=changed\n");
    ASSERT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 16, 2, file.c_str()), 2u);
    EXPECT_STREQ(texts[0], "changed");
    EXPECT_STREQ(texts[1], "new");
    // A deletion made through the profile functions has to show as well: a falls back to its
    // default while b keeps its value.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "a", nullptr, file.c_str()));
    ASSERT_EQ(StvGetPrivateProfileStringsEachA("S", keys, defaults, buffers, 16, 2, file.c_str()), 2u);
    EXPECT_STREQ(texts[0], "none");
    EXPECT_STREQ(texts[1], "new");
}

TEST_F(ProfileFiles, SeveralWritesAtOnceLeaveTheFileAsSeparateWrites)
{
    const std::string start = "; note\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nz=3\r\n";
    // "X" and "x" are the same key given twice. The pairs take effect in order, so 10 is written
    // first and 11 replaces it.
    const LPCSTR keys[] = {"X", "new", "y", "z", "w", "x"};
    // Null entries delete their key, here y and w; w is in none of the sections, so that deletion
    // has nothing to do.
    const LPCSTR texts[] = {"10", "n", nullptr, "30", nullptr, "11"};
    SetFileText(root_ / "one_by_one.ini", start);
    SetFileText(root_ / "at_once.ini", start);
    const std::string oneByOne = (root_ / "one_by_one.ini").string();
    const std::string atOnce = (root_ / "at_once.ini").string();
    // "a" finds the existing [A], "B" matches exactly, and "C" has to be added. The two files are
    // compared after each section, so the trace names the one where they part.
    for (const char* section : {"a", "B", "C"}) {
        SCOPED_TRACE(section);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(WritePrivateProfileStringA(section, keys[i], texts[i], oneByOne.c_str()));
        EXPECT_TRUE(StvWritePrivateProfileStringsA(section, keys, texts, 6, atOnce.c_str()));
        EXPECT_EQ(FileText(root_ / "at_once.ini"), FileText(root_ / "one_by_one.ini"));
    }
    // In A, x keeps its spelling and its place. In B, y is gone, z is replaced where it stood, and
    // X and new follow it. Where the key was not there yet, it takes the spelling of its first
    // write, "X", with the value of the last, 11.
    EXPECT_EQ(FileText(root_ / "at_once.ini"),
              "; note\r\n[A]\r\nx=11\r\nnew=n\r\nz=30\r\n\r\n[B]\r\nz=30\r\nX=11\r\nnew=n\r\n\r\n"
              "[C]\r\nX=11\r\nnew=n\r\nz=30\r\n");
    // Into the settings folder, made on the way; nothing else is left there.
    EXPECT_TRUE(StvWritePrivateProfileStringsA("S", keys, texts, 2, "Batch.ini"));
    EXPECT_EQ(FileText(settings_ / "Batch.ini"), "[S]\r\nX=10\r\nnew=n\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(settings_), fs::directory_iterator()), 1);
}

TEST_F(ProfileFiles, SeveralWritesThatChangeNothingLeaveTheFileAlone)
{
    SetFileText(root_ / "same.ini", "[A]\r\nx=1\r\n");
    const std::string file = (root_ / "same.ini").string();
    // The inode tells whether the file was replaced: a save that renames a new file into place
    // changes it even when the text is the same.
    struct stat before{};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const LPCSTR keys[] = {"none", "other"};
    const LPCSTR texts[] = {nullptr, nullptr};
    // Deleting absent keys, naming an absent section and passing no keys at all each succeed
    // without a save.
    EXPECT_TRUE(StvWritePrivateProfileStringsA("A", keys, texts, 2, file.c_str()));
    EXPECT_TRUE(StvWritePrivateProfileStringsA("Missing", keys, texts, 2, file.c_str()));
    EXPECT_TRUE(StvWritePrivateProfileStringsA("A", keys, texts, 0, file.c_str()));
    struct stat after{};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
    EXPECT_EQ(FileText(root_ / "same.ini"), "[A]\r\nx=1\r\n");
    // A null section or file name fails although every text is null: the joint write does not take
    // this as the flush that a single write with three nulls performs.
    EXPECT_FALSE(StvWritePrivateProfileStringsA(nullptr, keys, texts, 2, file.c_str()));
    EXPECT_FALSE(StvWritePrivateProfileStringsA("A", keys, texts, 2, nullptr));
}

TEST_F(ProfileFiles, SeveralWritesIntoAMissingFolderFailLikeEachWrite)
{
    const std::string file = (root_ / "no" / "such" / "x.ini").string();
    const LPCSTR keys[] = {"k", "l"};
    const LPCSTR texts[] = {"v", "w"};
    SetLastError(0);
    EXPECT_FALSE(StvWritePrivateProfileStringsA("S", keys, texts, 2, file.c_str()));
    EXPECT_NE(GetLastError(), 0u);
    // The failed write must not leave even the first of the missing folders behind.
    EXPECT_FALSE(fs::exists(root_ / "no"));
}

TEST_F(ProfileFiles, SettingsFolderFollowsTheEnvironment)
{
    // STV_CONFIG_HOME is used as it stands, without a folder of the program's own added below it.
    EXPECT_EQ(StvSettingsFolder(), settings_.string());
    // Each variable hides the ones after it, so it has to be unset before the next in line can
    // show.
    unsetenv("STV_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
    EXPECT_EQ(StvSettingsFolder(), (root_ / "xdg" / "StavioVistel").string());
    // Two levels are missing here, xdg and the program's folder in it, and the write creates both.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "Xdg.ini"));
    EXPECT_TRUE(fs::exists(root_ / "xdg" / "StavioVistel" / "Xdg.ini"));
    unsetenv("XDG_CONFIG_HOME");
    // HOME is the last choice, with .config and the program's folder added. It points into root_
    // so that the real home folder is not involved.
    setenv("HOME", root_.c_str(), 1);
    EXPECT_EQ(StvSettingsFolder(), (root_ / ".config" / "StavioVistel").string());
}

}  // namespace kernel_profile_test
