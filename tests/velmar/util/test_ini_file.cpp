// The in-memory INI file and the pointer list it is built on.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "temp_folder.h"
#include "velmar/util/ini_file.h"
#include "velmar/util/ptr_list.h"

namespace ini_file_test {

namespace fs = std::filesystem;
using Tutorix::CharString;
using Tutorix::INIFile;
using Tutorix::PtrList;
using Tutorix::StdFile;

namespace {

// ---- PtrList ----

// An item that counts its destructions.
struct Counted : Tutorix::PtrListItem {
    // The item keeps the address of the counter, so the counter must outlive every item that
    // points to it.
    explicit Counted(int v, int* destroyed) : value(v), destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int value;
    int* destroyed;
};

// The cast is unchecked: the list must hold nothing but Counted items.
std::vector<int> Values(const PtrList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(static_cast<Counted*>(list.Get(i))->value);
    return out;
}

// As unchecked as Values: every item must be a CharString, as those put in with InsertString are
// here.
std::vector<std::string> Strings(const PtrList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(static_cast<CharString*>(list.Get(i))->GetText());
    return out;
}

TEST(PtrList, InsertPositionsCountFromOne)
{
    const struct {
        int position;
        std::vector<int> expected;
    } cases[] = {
        {1, {9, 1, 2, 3}}, {2, {1, 9, 2, 3}}, {3, {1, 2, 9, 3}}, {4, {1, 2, 3, 9}},
        {0, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}}, {99, {1, 2, 3, 9}},
    };
    // Positions 1 to 3 put the new item before the one that stands there. Position 4 is just past
    // the three items, and 0, -1 and 99 are out of range, so these four all append.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        int destroyed = 0;
        PtrList list(true);
        for (int v : {1, 2, 3})
            list.Insert(0, new Counted(v, &destroyed));
        list.Insert(c.position, new Counted(9, &destroyed));
        EXPECT_EQ(Values(list), c.expected);
        list.DeleteAll();
        // Three items from the loop and the one inserted at the position: the owning list destroys
        // each once.
        EXPECT_EQ(destroyed, 4);
    }
}

TEST(PtrList, GrowsSixteenSlotsAtATime)
{
    PtrList list(false);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
    std::vector<Counted> items;
    int destroyed = 0;
    // Room for all 17 is needed up front. If the vector grew, it would destroy the old copies and
    // raise the counter, which must still be 0 at the end.
    items.reserve(17);
    for (int i = 0; i < 17; ++i)
        items.emplace_back(i, &destroyed);
    for (int i = 0; i < 16; ++i)
        list.Insert(0, &items[size_t(i)]);
    EXPECT_EQ(list.GetCapacity(), 16);
    // The seventeenth item finds all 16 slots taken, so the capacity goes to 32 rather than 17.
    list.Insert(0, &items[16]);
    EXPECT_EQ(list.GetCapacity(), 32);
    EXPECT_EQ(list.GetCount(), 17);
    // Get counts from zero, unlike Insert and RemoveAt: the seventeenth item is at index 16.
    EXPECT_EQ(static_cast<Counted*>(list.Get(16))->value, 16);
    list.Insert(0, nullptr);  // a null item is not inserted
    EXPECT_EQ(list.GetCount(), 17);
    list.DeleteAll();  // not owning: nothing destroyed
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(PtrList, RemoveOutsideTheItemsChangesNothing)
{
    int destroyed = 0;
    PtrList list(true);
    list.RemoveAt(1);  // no slots yet
    for (int v : {1, 2, 3})
        list.Insert(0, new Counted(v, &destroyed));
    // Zero means "append" to Insert but is no position to RemoveAt, which counts from one. With
    // three items, 4 is just outside as well.
    list.RemoveAt(0);
    list.RemoveAt(4);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(destroyed, 0);
    // Position 2 is the second item, so the value 2 goes, and the item behind it moves up to index
    // 1.
    list.RemoveAt(2);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(destroyed, 1);
    // With two items left, index 2 is just past the end and answers null, as a negative index
    // does.
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    list.DeleteAll();
    EXPECT_EQ(destroyed, 3);
}

TEST(PtrList, ShrinkingAnOwningListDestroysFromTheEnd)
{
    int destroyed = 0;
    PtrList list(true);
    for (int v : {1, 2, 3, 4})
        list.Insert(0, new Counted(v, &destroyed));
    list.SetCapacity(16);  // the capacity already: nothing
    EXPECT_EQ(list.GetCount(), 4);
    // Items 3 and 4 no longer fit and are destroyed. The capacity becomes exactly 2: a size set by
    // hand is not rounded to sixteen.
    list.SetCapacity(2);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.GetCapacity(), 2);
    list.DeleteAll();
}

TEST(PtrList, StringFormsFindAndRemove)
{
    PtrList list(true);
    for (const char* s : {"alpha", "Beta", "beta"})
        list.InsertString(0, new CharString(s));
    // The answer is an index from zero, or -1 when nothing matches. "Beta" at index 1 is passed
    // over because the case differs.
    EXPECT_EQ(list.FindString("beta"), 2);  // exact bytes
    EXPECT_EQ(list.FindString("Beta"), 1);
    EXPECT_EQ(list.FindString("gamma"), -1);
    EXPECT_EQ(list.FindString("alph"), -1);
    // Takes a position from one, so this removes "alpha" at index 0. A result of FindString needs
    // 1 added before it is passed here.
    list.RemoveStringAt(1);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"Beta", "beta"}));
    // One slot for two strings: the last one, "beta", is dropped.
    list.SetStringCapacity(1);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"Beta"}));
    list.DeleteAllStrings();
    EXPECT_EQ(list.GetCount(), 0);
}

// ---- INIFile on disk ----

class IniFile : public TempFolderTest {
protected:
    IniFile() : TempFolderTest("stv_ini") {}

    // The object takes its path as a string of its own.
    CharString WinPath(const std::string& name) const { return CharString(TempFolderTest::WinPath(name).c_str()); }
};

std::string Value(const INIFile& ini, const char* section, const char* key, const char* defaultValue = "<none>")
{
    CharString out;
    ini.GetValue(out, section, key, defaultValue);
    return out.GetText();
}

TEST_F(IniFile, TheFirstMatchingSectionAnswersWithoutRegardToCase)
{
    WriteFile("a.ini", "x=1\r\n[Main]\r\nKey = Value\r\n[main]\nkey=2\n");
    const INIFile ini(WinPath("a.ini"));
    EXPECT_EQ(ini.GetSectionCount(), 2);
    // Both sections match "main", and the one higher up in the file answers. The blanks around the
    // equals sign belong to neither key nor value.
    EXPECT_EQ(Value(ini, "main", "KEY"), "Value");
    EXPECT_EQ(Value(ini, "MAIN", "x"), "<none>");  // before any section: not loaded
    EXPECT_EQ(Value(ini, "Other", "Key"), "<none>");
    EXPECT_EQ(Value(ini, "Main", "Ke"), "<none>");  // same length needed
    EXPECT_FALSE(ini.IsDirty());
}

TEST_F(IniFile, LinesThatDoNotFitArePassedOver)
{
    const std::string longKey(128, 'k');
    const std::string longValue(1024, 'v');
    // Pairs of lines stand on both sides of the limits for files: a key of 127 characters is kept
    // and one of 128 is dropped, a value of 1023 is kept and one of 1024 is dropped. Text in
    // memory has the smaller limits 63 and 255.
    WriteFile("a.ini",
              "[S]\n"
              "Key=\n"
              "; note=1\n"
              "' quoted=1\n"
              "no equals sign\n"
              "=no key\n"
              "  Spaced  =  padded value  \n"
              "a=b=c\n" +
                  longKey + "=1\n" + std::string(127, 'K') + "=fits\n" + "long=" + longValue + "\n" +
                  "max=" + std::string(1023, 'v') + "\n" +
                  "[]\n"
                  "[Open\n"
                  "in=open\n");
    const INIFile ini(WinPath("a.ini"));
    PtrList keys(true);
    ini.GetKeys("S", keys);
    // "Key=" is missing because a key without a value is not loaded.
    EXPECT_EQ(Strings(keys), (std::vector<std::string>{"Spaced", "a", std::string(127, 'K'), "max"}));
    keys.DeleteAllStrings();
    EXPECT_EQ(Value(ini, "S", "Spaced"), "padded value");
    // The line is split at its first equals sign, so the later ones stay in the value.
    EXPECT_EQ(Value(ini, "S", "a"), "b=c");
    EXPECT_EQ(Value(ini, "Open", "in"), "open");  // no closing bracket: still a section
    // Only S and Open count: the empty name in "[]" makes no section.
    EXPECT_EQ(ini.GetSectionCount(), 2);
}

TEST_F(IniFile, AMissingFileLoadsEmpty)
{
    // A missing file is no error to the constructor: lookups then give the caller's default.
    const INIFile ini(WinPath("missing.ini"));
    EXPECT_EQ(ini.GetSectionCount(), 0);
    EXPECT_EQ(Value(ini, "S", "K", "dflt"), "dflt");
}

TEST_F(IniFile, GetIntReadsTheRuntimesBases)
{
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"0x10", 16},       {"010", 8},          {"12abc", 12},         {"-7", -7},
        {"4294967295", INT32_MAX}, {"-4294967295", INT32_MIN}, {"0xFFFFFFFF", INT32_MAX}, {"abc", 0},
        {"  42", 42},
    };
    // The prefix picks the base, so "010" is octal 8 and "0x10" is 16, and digits are read up to
    // the first unfit character. Values beyond 32 bits stop at the limits: 4294967295 gives
    // INT32_MAX. "abc" gives 0 and not -99, since the default is only for a missing key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string("[N]\nv=") + c.value + "\n";
        const INIFile ini(text.c_str(), int32_t(text.size()));
        EXPECT_EQ(ini.GetInt("N", "v", -99), c.expected);
    }
    const INIFile ini("[N]\nv=1\n", 8);
    EXPECT_EQ(ini.GetInt("N", "missing", -99), -99);
    EXPECT_EQ(ini.GetInt("Missing", "v", 5), 5);
    EXPECT_TRUE(ini.GetBool("N", "v", false));
    EXPECT_TRUE(ini.GetBool("N", "missing", true));
    EXPECT_FALSE(ini.GetBool("N", "missing", false));
}

TEST_F(IniFile, SetValueOfANewSectionSavesItWithCrLf)
{
    WriteFile("a.ini", "[Old]\nk=v\n");
    {
        INIFile ini(WinPath("a.ini"));
        ini.SetValue("New", "A", "5");
        EXPECT_TRUE(ini.IsDirty());
        EXPECT_TRUE(ini.Save());
        EXPECT_FALSE(ini.IsDirty());
    }
    // The old section, loaded with bare line feeds, is written with CR LF too, and an empty line
    // follows each section.
    EXPECT_EQ(FileText("a.ini"), "[Old]\r\nk=v\r\n\r\n[New]\r\nA=5\r\n\r\n");
}

TEST_F(IniFile, SetValueReplacesAppendsAndDeletes)
{
    const char text[] = "[S]\na=1\nb=2\n[T]\nx=0\n[s]\na=3\n";
    // The terminating zero is not part of the text, hence the length less one.
    INIFile ini(text, int32_t(sizeof text - 1));

    ini.SetValue("s", "A", "9");  // every section of the name
    EXPECT_EQ(Value(ini, "S", "a"), "9");
    // Index 2 is the section [s]. Value only reads the first match, so the later section has to be
    // checked directly.
    EXPECT_EQ(static_cast<const CharString*>(ini.GetSection(2)->GetValue(0))->GetText(), std::string("9"));

    ini.SetValue("S", "c", "new");  // a new key goes to the first section
    // The first section now holds a, b and c, while [s] keeps its single key.
    EXPECT_EQ(ini.GetSection(0)->GetCount(), 3);
    EXPECT_EQ(ini.GetSection(2)->GetCount(), 1);

    // Setting an empty value is how a key is deleted: the lookup then falls back to the default.
    ini.SetValue("S", "a", "");  // removed from every section of the name
    EXPECT_EQ(Value(ini, "S", "a"), "<none>");
    EXPECT_EQ(ini.GetSection(2)->GetCount(), 0);

    ini.SetValue("S", "never", "");  // an empty value creates nothing
    ini.SetValue("Fresh", "k", "");
    ini.SetValue("Fresh", "", "v");
    // Still the three sections of the text: neither an empty value nor an empty key brings "Fresh"
    // into being.
    EXPECT_EQ(ini.GetSectionCount(), 3);
    EXPECT_TRUE(ini.IsDirty());

    ini.SetBool("T", "on", true);
    ini.SetLong("T", "n", -42);
    EXPECT_EQ(Value(ini, "T", "on"), "1");
    EXPECT_EQ(Value(ini, "T", "n"), "-42");
}

TEST_F(IniFile, AnEmptyValueLeavesNoLineOnSave)
{
    WriteFile("a.ini", "[S]\ngone=1\nkept=2\n[S]\ngone=3\n");
    {
        INIFile ini(WinPath("a.ini"));
        ini.SetValue("S", "gone", "");
    }
    // The second section has lost its only key but keeps its header and its empty line.
    EXPECT_EQ(FileText("a.ini"), "[S]\r\nkept=2\r\n\r\n[S]\r\n\r\n");
}

TEST_F(IniFile, OnlyAChangedObjectRewritesTheFileOnDestruction)
{
    const std::string original = "[S]\nk=v\n; comment kept\n";
    WriteFile("a.ini", original);
    {
        INIFile ini(WinPath("a.ini"));
        CharString value;
        ini.GetValue(value, "S", "k", "");
    }
    // The comment and the bare line feeds are still there, which shows that the file was not
    // written again.
    EXPECT_EQ(FileText("a.ini"), original);
    {
        INIFile ini(WinPath("a.ini"));
        ini.SetValue("S", "k", "w");
    }
    // A rewrite holds only what was loaded, so the comment line is lost and the line ends become
    // CR LF.
    EXPECT_EQ(FileText("a.ini"), "[S]\r\nk=w\r\n\r\n");
}

TEST_F(IniFile, AFileThatCannotBeCreatedStaysDirty)
{
    INIFile ini(WinPath("missing\\a.ini"));
    // Adding a section, even one without keys, counts as a change to be saved.
    ini.AddSection("S");
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsDirty());
    // Once the folder exists, the same object can be saved again: the failed attempt has lost
    // nothing of its content.
    fs::create_directory(root_ / "missing");
    EXPECT_TRUE(ini.Save());
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_EQ(FileText("missing/a.ini"), "[S]\r\n\r\n");
}

TEST_F(IniFile, SavingPutsANewFileInPlaceOfTheOld)
{
    WriteFile("a.ini", "[S]\nk=v\n");
    // A second name of the old file keeps seeing the old text: the save
    // made a new file rather than rewriting the old one in place.
    fs::create_hard_link(root_ / "a.ini", root_ / "old.ini");
    {
        INIFile ini(WinPath("a.ini"));
        ini.SetValue("S", "k", "w");
        EXPECT_TRUE(ini.Save());
    }
    EXPECT_EQ(FileText("a.ini"), "[S]\r\nk=w\r\n\r\n");
    EXPECT_EQ(FileText("old.ini"), "[S]\nk=v\n");
    // Only a.ini and old.ini may remain. A third entry would be a helper file of the save that was
    // not put in place or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2) << "a file was left beside";
}

TEST_F(IniFile, AWriteThatFailsKeepsTheOldFileAndTheChange)
{
    const std::string original = "[S]\nk=v\n";
    WriteFile("a.ini", original);
    INIFile ini(WinPath("a.ini"));
    // 600 characters take the saved text past the 256 bytes allowed below, so the write itself
    // fails and not the creation of the file.
    ini.SetValue("S", "long", std::string(600, 'x').c_str());
    {
        const ScopedFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(FileText("a.ini"), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << "a file was left beside";

    EXPECT_TRUE(ini.Save());  // the change is still there to be saved
    // A fresh object loads the value from disk. At 600 characters it fits the limit of 1023 for
    // files, though not the 255 for text in memory.
    EXPECT_EQ(Value(INIFile(WinPath("a.ini")), "S", "long").size(), 600u);
}

TEST_F(IniFile, AFileObjectIsCopiedAndLoadedWhenAsked)
{
    WriteFile("a.ini", "[S]\nk=v\n");
    const StdFile file(WinPath("a.ini"));
    const INIFile loaded(file, true);
    EXPECT_EQ(Value(loaded, "S", "k"), "v");
    // With false the object takes over the path but reads nothing, so it has no sections although
    // the file has one.
    const INIFile notLoaded(file, false);
    EXPECT_EQ(notLoaded.GetSectionCount(), 0);
    EXPECT_STREQ(notLoaded.GetFile().GetPath().GetText(), WinPath("a.ini").GetText());
}

TEST_F(IniFile, RemoveSectionAndKey)
{
    const char text[] = "[A]\nk=1\nj=2\n[B]\nk=3\n[a]\nk=4\n";
    INIFile ini(text, int32_t(sizeof text - 1));
    // Takes the key out of every section of the name, whatever the case: [A] goes from two keys to
    // one and [a] from one to none, while the k in [B] stays.
    ini.RemoveKey("a", "K");
    EXPECT_EQ(ini.GetSection(0)->GetCount(), 1);
    EXPECT_EQ(ini.GetSection(2)->GetCount(), 0);
    EXPECT_EQ(ini.GetSection(1)->GetCount(), 1);
    EXPECT_TRUE(ini.IsDirty());

    ini.RemoveSection("A");  // only the first of the name
    EXPECT_EQ(ini.GetSectionCount(), 2);
    // The sections behind the removed one move up, so B is now at index 0 and [a] at index 1.
    EXPECT_STREQ(ini.GetSection(0)->name.GetText(), "B");
    ini.RemoveSection("Missing");
    EXPECT_EQ(ini.GetSectionCount(), 2);
}

TEST_F(IniFile, TextInMemoryIsNeverWritten)
{
    {
        INIFile ini("[S]\nk=v\n", 8);
        ini.SetValue("S", "k", "changed");
        // Without a file Save reports success but leaves the object dirty, so a true result does
        // not mean that anything was stored.
        EXPECT_TRUE(ini.Save());  // nothing to write to
        EXPECT_TRUE(ini.IsDirty());
    }
    // Checked after the block, so that the destructor of the dirty object has run as well.
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST(IniText, ParseRulesOfTextInMemory)
{
    const std::string name255(255, 'n'), name256(256, 'n');
    const std::string key63(63, 'k'), key64(64, 'k');
    const std::string value255(255, 'v'), value256(256, 'v');
    // CR and LF both end a line, alone or in runs, and the empty lines between them are ignored.
    // Names and values of 255 characters and keys of 63 are the longest taken, so key64, value256
    // and name256 each go one too far.
    const std::string text = "[" + name255 + "]\r\r\n\n" + key63 + "=" + value255 + "\r" + key64 + "=1\n" +
                             "long=" + value256 + "\n" + "[" + name256 + "]\n" + "[Tail]";
    const INIFile ini(text.c_str(), int32_t(text.size()));
    // "[Tail]" ends the text without a line end and is dropped, whereas an entry in that place is
    // kept, as the next test shows.
    ASSERT_EQ(ini.GetSectionCount(), 1);  // too long a name and an unended header are not sections
    EXPECT_EQ(ini.GetSection(0)->name.GetLength(), 255);
    ASSERT_EQ(ini.GetSection(0)->GetCount(), 1);
    EXPECT_EQ(std::string(ini.GetSection(0)->GetKey(0)->GetText()), key63);
    EXPECT_EQ(ini.GetSection(0)->GetValue(0)->GetLength(), 255);
}

TEST(IniText, AnUnendedLastLineIsStillAnEntry)
{
    const char text[] = "[S]\nlast=1";
    const INIFile ini(text, int32_t(sizeof text - 1));
    EXPECT_EQ(ini.GetInt("S", "last", 0), 1);
}

TEST(IniText, NullOrEmptyTextGivesNothing)
{
    // The text is null although the length says 10, so the pointer has to be checked before the
    // length is used.
    const INIFile none(nullptr, 10);
    const INIFile empty("[S]\n", 0);
    const INIFile negative("[S]\n", -4);
    EXPECT_EQ(none.GetSectionCount(), 0);
    EXPECT_EQ(empty.GetSectionCount(), 0);
    EXPECT_EQ(negative.GetSectionCount(), 0);
}

TEST(IniText, ListsAndTextOfTheContent)
{
    const char text[] = "[One]\na=1\nb=2\n[Two]\n[one]\nc=3\n";
    const INIFile ini(text, int32_t(sizeof text - 1));

    PtrList names(true), keys(true), values(true);
    names.InsertString(0, new CharString("kept"));  // appended after what is there
    ini.GetSectionNames(names);
    // Only the first section of the name is listed: "c" from the later [one] does not appear.
    ini.GetKeys("ONE", keys);
    ini.GetValues("one", values);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"kept", "One", "Two", "one"}));
    EXPECT_EQ(Strings(keys), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Strings(values), (std::vector<std::string>{"1", "2"}));
    // A missing section leaves the list as it is: it still holds the two keys from before.
    ini.GetKeys("Missing", keys);
    EXPECT_EQ(keys.GetCount(), 2);
    names.DeleteAllStrings();
    keys.DeleteAllStrings();
    values.DeleteAllStrings();

    CharString out;
    // In memory the lines end in a bare line feed, unlike the CR LF that Save writes. The returned
    // length does not count the terminating zero.
    const std::string expected = "[One]\na=1\nb=2\n\n[Two]\n\n[one]\nc=3\n\n";
    EXPECT_EQ(ini.ToText(out), int32_t(expected.size()));
    EXPECT_EQ(std::string(out.GetText()), expected);
}

TEST(IniText, NamesMatchNeedsTheSameLength)
{
    // The comparison uses only its two arguments, so an object without content will do.
    const INIFile ini(nullptr, 0);
    EXPECT_TRUE(ini.NamesMatch("Key", "kEY"));
    EXPECT_TRUE(ini.NamesMatch("", ""));
    EXPECT_FALSE(ini.NamesMatch("Key", "Keys"));
    // Only the case of letters is ignored: two different punctuation marks do not match.
    EXPECT_FALSE(ini.NamesMatch("K_y", "K~y"));
}

TEST(IniText, TrimWhitespaceUsesTheRuntimesSpaceTest)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" \t a b \r\n\v\f", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\x01y\x01", "\x01y\x01"},
    };
    // Tab, CR, LF, vertical tab and form feed go from both ends, and the blank inside "a b" stays.
    // The control character \x01 is not white space and is kept.
    for (const auto& c : cases) {
        CharString s(c.in);
        INIFile::TrimWhitespace(&s);
        EXPECT_STREQ(s.GetText(), c.out);
    }
    // A null pointer is accepted and does nothing.
    INIFile::TrimWhitespace(nullptr);
}

TEST(IniText, ParseCommaListKeepsEveryItem)
{
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"a, b,c", {"a", "b", "c"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
        {"  lead ,x", {"lead ", "x"}},
    };
    // Each comma separates two items, so "a,,b," with three commas gives four, two of them empty.
    // White space is dropped in front of an item but kept behind it: "  lead " becomes "lead ".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        STVLIST<CharString> list;
        INIFile::ParseCommaList(c.text, list);
        std::vector<std::string> items;
        for (int i = 0; i < list.GetCount(); ++i)
            items.push_back(list.GetItems()[i].GetText());
        EXPECT_EQ(items, c.items);
    }
    STVLIST<CharString> list;
    // Null text adds no item, whereas the empty string adds one empty item.
    INIFile::ParseCommaList(nullptr, list);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

}  // namespace ini_file_test
