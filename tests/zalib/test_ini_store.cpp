// The INI text store: its line table, lookups and setters, and saves that
// replace the file whole.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velmar/util/temp_folder.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/ini_store.h"

namespace test_ini_store {

using zaLib::CharString;
using zaLib::IniEntry;
using zaLib::IniSection;
using zaLib::IniStore;

class IniStoreFiles : public TempFolderTest {
protected:
    IniStoreFiles() : TempFolderTest("ini_store") {}

    // A store over a file holding the text.
    std::unique_ptr<IniStore> StoreOf(const std::string& name, const std::string& text)
    {
        WriteFile(name, text);
        return std::make_unique<IniStore>(WinPath(name).c_str());
    }
};

std::vector<std::string> Names(const IniStore& store)
{
    PtrArray list(true);
    store.GetSectionNames(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.At(i)->GetText());
    return names;
}

std::vector<std::string> Entries(const IniStore& store, int32_t index)
{
    std::vector<IniEntry> entries;
    store.GetSectionEntriesAt(index, entries);
    std::vector<std::string> lines;
    for (const IniEntry& e : entries)
        lines.push_back(std::string(e.key.GetText()) + "|" + e.value.GetText());
    return lines;
}

struct LineCase {
    const char* what;
    const char* text;
    std::vector<std::string> sections;
    std::vector<std::string> firstEntries;
};

TEST_F(IniStoreFiles, ReadsLinesByTheTable)
{
    const LineCase cases[] = {
        {"key and value trimmed", "[Audio]\r\nRate = 44100 \r\n", {"Audio"}, {"Rate|44100"}},
        {"comment marks skip lines, ';' starts a key",
         "[S]\n!a=1\n'b=1\n\\c=1\n=d\n;x=1\n#y\n",
         {"S"},
         {";x|1", "#y|"}},
        {"name up to the last ']'", "[a]b] tail\nk=1\n[abc\nj=2\n[]\n", {"a]b", "", ""}, {"k|1"}},
        {"a line without '=' is a key", "[S]\n  Flag  \n", {"S"}, {"Flag|"}},
        {"lines before the first section are dropped", "k=0\n\n[S]\n\nk=1\n", {"S"}, {"k|1"}},
        {"LF CR ends a line too", "[S]\n\rk=1\n\rj=2", {"S"}, {"k|1", "j|2"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = StoreOf("lines.ini", c.text);
        EXPECT_EQ(Names(*store), c.sections);
        EXPECT_EQ(Entries(*store, 0), c.firstEntries);
        EXPECT_FALSE(store->IsModified());
    }
}

TEST_F(IniStoreFiles, LongLinesCrEndingsAndAZeroByteReadAsLineByLine)
{
    const std::string longValue(1500, 'a');
    std::string text = "[S]\rk=" + longValue + "\r\nj=1";
    text += '\0';
    text += "hidden\n\r\rm=2";
    auto store = StoreOf("long.ini", text);
    EXPECT_EQ(Names(*store), std::vector<std::string>{"S"});
    EXPECT_EQ(Entries(*store, 0), (std::vector<std::string>{"k|" + longValue, "j|1", "m|2"}));
}

TEST_F(IniStoreFiles, LookupsIgnoreCaseAndReadNumbersAsC)
{
    auto store = StoreOf("numbers.ini", "[Audio]\nRate = 44100\nHex=0x10\nOct=010\nF=2.5\nText=12ab\nOn=1\n");
    EXPECT_EQ(store->GetIntValue("audio", "RATE", 0), 44100);
    EXPECT_EQ(store->GetIntValue("Audio", "Hex", 0), 16);
    EXPECT_EQ(store->GetIntValue("Audio", "Oct", 0), 8);
    EXPECT_EQ(store->GetIntValue("Audio", "Text", 0), 12);
    EXPECT_EQ(store->GetIntValue("Audio", "Missing", 7), 7);
    EXPECT_FLOAT_EQ(store->GetFloatValue("Audio", "F", 0.0f), 2.5f);
    EXPECT_TRUE(store->GetBoolValue("AUDIO", "on", false));
    EXPECT_TRUE(store->GetBoolValue("Audio", "Missing", true));
    EXPECT_STREQ(store->GetValue("Nowhere", "k", "d").GetText(), "d");
}

TEST_F(IniStoreFiles, TheFirstSectionOfANameAnswersAndSetValueUpdatesThemAll)
{
    auto store = StoreOf("twice.ini", "[A]\nx=1\n[A]\nK=old\n");
    EXPECT_STREQ(store->GetValue("A", "K", "d").GetText(), "d");
    EXPECT_TRUE(store->SetValue("A", "K", "v"));
    EXPECT_EQ(Entries(*store, 0), (std::vector<std::string>{"x|1", "K|v"}));
    EXPECT_EQ(Entries(*store, 1), (std::vector<std::string>{"K|v"}));
    EXPECT_TRUE(store->IsModified());
}

TEST_F(IniStoreFiles, ALookupByNameFollowsAddedAndRemovedSections)
{
    auto store = StoreOf("follow.ini", "[Mix]\nk=1\n[B]\n[MIX]\nk=2\n[mix]\nk=3\n");
    EXPECT_EQ(store->GetIntValue("mIx", "k", 0), 1);
    EXPECT_TRUE(store->RemoveSection("mix"));
    EXPECT_EQ(store->GetIntValue("Mix", "k", 0), 2) << "the next section of the name answers";
    EXPECT_TRUE(store->RemoveSection("Mix"));
    EXPECT_EQ(store->GetIntValue("MIX", "k", 0), 3);
    EXPECT_TRUE(store->RemoveSection("MIX"));
    EXPECT_EQ(store->GetIntValue("Mix", "k", 0), 0);
    EXPECT_TRUE(store->SetValue("Added", "k", "4"));
    EXPECT_EQ(store->GetIntValue("ADDED", "k", 0), 4);
    EXPECT_EQ(store->GetIntValue("Adde", "k", 0), 0) << "a shorter name is another name";
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"B", "Added"}));
    const IniSection* added = store->GetSectionAt(1);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->name.GetText(), "Added");
    EXPECT_EQ(store->GetSectionAt(2), nullptr);
    EXPECT_EQ(store->GetSectionAt(-1), nullptr);
}

TEST_F(IniStoreFiles, AnEmptyValueRemovesAKeyAndCreatesNothing)
{
    auto store = StoreOf("remove.ini", "[S]\nK=1\nJ=2\n");
    store->SetValue("S", "k", "");
    EXPECT_EQ(Entries(*store, 0), (std::vector<std::string>{"J|2"}));
    store->SetValue("Missing", "K", "");
    store->SetValue("S", "", "x");
    EXPECT_EQ(store->GetSectionCount(), 1);
    store->SetIntValue("New", " Count ", -3);
    store->SetFloatValue("New", "Gain", 0.5f);
    store->SetBoolValue("New", "On", true);
    EXPECT_EQ(Entries(*store, 1), (std::vector<std::string>{"Count|-3", "Gain|0.500000", "On|1"}));
    EXPECT_TRUE(store->RemoveKey("new", "gain"));
    EXPECT_FALSE(store->RemoveKey("new", "gain"));
    EXPECT_TRUE(store->RemoveSection("NEW"));
    EXPECT_FALSE(store->RemoveSection("NEW"));
}

TEST_F(IniStoreFiles, SavingWritesLfLinesWithoutBlankLinesAndLeavesNoTemporaryFile)
{
    auto store = StoreOf("crlf.ini", "[A]\r\nk=v\r\n\r\n[B]\r\nFlag\r\n");
    store->SetValue("B", "Other", "");  // changes nothing
    EXPECT_FALSE(store->IsModified());
    store->SetValue("A", "k", "v");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->IsModified());
    EXPECT_EQ(FileText("crlf.ini"), "[A]\nk=v\n[B]\nFlag=\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), std::filesystem::directory_iterator()), 1);
}

TEST_F(IniStoreFiles, AHiddenReadOnlyFileIsReplacedAndKeepsBothAttributes)
{
    auto store = StoreOf(".hidden.ini", "[S]\nk=1\n");
    ASSERT_EQ(chmod(PosixPath(".hidden.ini").c_str(), 0444), 0);
    ASSERT_TRUE(store->IsHidden());
    ASSERT_TRUE(store->IsReadOnly());
    store->SetValue("S", "k", "2");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FileText(".hidden.ini"), "[S]\nk=2\n");
    EXPECT_TRUE(store->IsHidden());
    EXPECT_TRUE(store->IsReadOnly());
}

TEST_F(IniStoreFiles, ANewFileIsAnOrdinaryFile)
{
    {
        IniStore store(WinPath("new.ini").c_str());
        store.SetValue("S", "k", "1");
    }
    EXPECT_EQ(FileText("new.ini"), "[S]\nk=1\n");
    zaLib::zaFile file(WinPath("new.ini").c_str());
    EXPECT_FALSE(file.IsHidden());
    EXPECT_FALSE(file.IsReadOnly());
}

TEST_F(IniStoreFiles, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    auto store = StoreOf("kept.ini", "[S]\nk=1\n");
    // The temporary file cannot be made where a folder has its name.
    std::filesystem::create_directory(PosixPath("kept.ini.saving"));
    store->SetValue("S", "k", "2");
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->IsModified());
    EXPECT_EQ(FileText("kept.ini"), "[S]\nk=1\n");
    std::filesystem::remove(PosixPath("kept.ini.saving"));
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(FileText("kept.ini"), "[S]\nk=2\n");
}

TEST_F(IniStoreFiles, LoadingTwiceAppendsTheSectionsAgain)
{
    auto store = StoreOf("twice.ini", "[A]\nk=1\n[B]\n");
    store->Load();
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(IniStoreFiles, AMissingFileGivesAnEmptyStoreThatWritesNothingUnchanged)
{
    {
        IniStore store(WinPath("none.ini").c_str());
        EXPECT_EQ(store.GetSectionCount(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(PosixPath("none.ini")));
}

TEST(IniStoreText, ParsesABufferAndNeverSaves)
{
    const char text[] = "  [S]\n\t k = 1\n=whole\n!skip\nlast=[x";
    IniStore store(text, int32_t(sizeof text - 1));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"S"}));
    EXPECT_EQ(Entries(store, 0), (std::vector<std::string>{"k|1", "=whole|", "last|[x"}));
    const char unended[] = "[S]\n[T";
    IniStore other(unended, int32_t(sizeof unended - 1));
    EXPECT_EQ(Entries(other, 0), (std::vector<std::string>{"[T|"}));
    store.SetValue("S", "k", "2");
    EXPECT_FALSE(store.Save());
    CharString out;
    const int32_t length = store.ToText(out);
    EXPECT_EQ(length, out.GetLength());
    EXPECT_STREQ(out.GetText(), "[S]\nk=2\n=whole=\nlast=[x\n\n");
}

// A text buffer reads as its lines cleaned one byte at a time: CR and LF end
// a line, blanks before its first other byte and every NUL are dropped.
TEST(IniStoreText, ReadsAsItsLinesCleanedByteByByte)
{
    const char alphabet[] = {'[', ']', '=', ' ', '\t', '\r', '\n', '\0', '!', 'k', 'v', 'x'};
    uint32_t state = 99;
    for (int t = 0; t < 200; ++t) {
        state = state * 1103515245u + 12345u;
        std::string text(size_t((state >> 8) % 300), ' ');
        for (char& c : text) {
            state = state * 1103515245u + 12345u;
            c = alphabet[(state >> 16) % sizeof alphabet];
        }
        std::string clean;
        std::string line;
        for (const char c : text) {
            if (c == '\r' || c == '\n') {
                if (!line.empty())
                    clean += line + "\n";
                line.clear();
            } else if ((c == ' ' || c == '\t') && line.empty()) {
            } else if (c != '\0') {
                line += c;
            }
        }
        clean += line;
        const IniStore read(text.data(), int32_t(text.size()));
        const IniStore cleaned(clean.data(), int32_t(clean.size()));
        CharString fromText;
        CharString fromClean;
        read.ToText(fromText);
        cleaned.ToText(fromClean);
        EXPECT_STREQ(fromText.GetText(), fromClean.GetText()) << "text " << t;
        EXPECT_EQ(Names(read), Names(cleaned)) << "text " << t;
    }
}

TEST(IniStoreText, AStoreOnAMemoryFileSavesInPlace)
{
    zaLib::zaMemFile file("ini_store_memory");
    {
        IniStore store(file);
        store.SetValue("S", "k", "1");
        EXPECT_TRUE(store.Save());
    }
    IniStore again(file);
    EXPECT_EQ(again.GetIntValue("S", "k", 0), 1);
}

TEST(IniStoreHelpers, RangeAndTrim)
{
    EXPECT_TRUE(zaLib::IsInRange(1, 1, 3));
    EXPECT_TRUE(zaLib::IsInRange(3, 1, 3));
    EXPECT_FALSE(zaLib::IsInRange(4, 1, 3));
    CharString text(" \t a b \n");
    zaLib::TrimInPlace(text);
    EXPECT_STREQ(text.GetText(), "a b");
}

}  // namespace test_ini_store
