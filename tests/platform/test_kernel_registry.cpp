// The registry kept as a text file in the settings folder.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "win32/winbase.h"
#include "win32/winreg.h"

namespace test_kernel_registry {

// Exercises the registry functions against a text file, settings/registry.reg, in a temporary
// folder of each test. SetUp points STV_CONFIG_HOME at that folder before the first registry call,
// and TearDown lets go of the setting before the base class finishes. The tests write through key
// handles and look at the raw file, or change the file directly and read through the handles, so
// both directions are checked. Handles stay open across such changes, and every value is expected
// to follow what the file holds at that moment.
class Registry : public TempFolderTest {
protected:
    Registry() : TempFolderTest("registry") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        settings.emplace("STV_CONFIG_HOME", PosixPath("settings"));
    }
    void TearDown() override
    {
        settings.reset();
        TempFolderTest::TearDown();
    }

    std::string RegistryText() const { return FileText("settings/registry.reg"); }

    // Also opens a key that exists already. The caller closes the handle. EXPECT is used because
    // the ASSERT macros return without a value and do not compile in a function that returns one;
    // after a failure the handle is normally still null and the calls that use it fail in turn.
    HKEY CreateKey(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        return key;
    }

    // The text value's bytes without their NUL, or "<error N>".
    static std::string TextValue(HKEY key, const char* name)
    {
        // A value of more than 64 bytes comes back as "<error 234>", the number of
        // ERROR_MORE_DATA.
        char data[64];
        DWORD size = sizeof data;
        DWORD type = 0;
        const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        if (status != ERROR_SUCCESS)
            return "<error " + std::to_string(status) + ">";
        // The size of a text value counts its NUL, which is left off here. A value of no bytes is
        // handled apart, since 0 - 1 would wrap round to a huge unsigned length.
        return std::string(data, size > 0 ? size - 1 : 0);
    }
    static LSTATUS SetText(HKEY key, const char* name, const char* text)
    {
        // The extra byte stores the terminating NUL, which the registry counts as part of the
        // data.
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1));
    }

    // Optional because its path is only asked for in SetUp, and so that TearDown can end it at a
    // chosen moment.
    std::optional<ScopedEnvironment> settings;
};

TEST_F(Registry, ValuesSurviveInTheFileAndReadBackByteForByte)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Stavio\\Window");
    // Quotes and backslashes delimit and escape text in the file, so the line found below has a
    // backslash before each of them.
    const char text[] = "Cambrel \"quoted\" \\ back";
    const DWORD number = 0x2A;
    const BYTE blob[] = {0, 1, 0xFF, '\n'};
    // A line break inside a text must survive a format made of lines. How the file spells it is
    // left open here; only the bytes read back are compared.
    const char withBreak[] = "two\nlines";
    ASSERT_EQ(RegSetValueExA(key, "Font", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Note", 0, REG_SZ, reinterpret_cast<const BYTE*>(withBreak), sizeof withBreak),
              ERROR_SUCCESS);
    // A null name stands for the key's default value, which is read back below under the name "".
    // The 4 bytes are "%x%" and its NUL.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%x%"), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string file = RegistryText();
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Stavio\\Window]"), std::string::npos) << file;
    EXPECT_NE(file.find("\"Font\"=\"Cambrel \\\"quoted\\\" \\\\ back\""), std::string::npos) << file;
    // Numbers are written as eight hexadecimal digits, so 0x2A becomes 0000002a; the blob below is
    // written byte by byte, with the line break as 0a.
    EXPECT_NE(file.find("\"Count\"=dword:0000002a"), std::string::npos) << file;
    EXPECT_NE(file.find("\"Blob\"=hex:00,01,ff,0a"), std::string::npos) << file;

    // Another handle, names in another case, reads what the file holds.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\STAVIO\\window", 0, KEY_READ, &again), ERROR_SUCCESS);
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"font", REG_SZ, std::string(text, sizeof text)},
        {"Count", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
        {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
        {"Note", REG_SZ, std::string(withBreak, sizeof withBreak)},
        {"", REG_EXPAND_SZ, std::string("%x%", 4)},
    };
    for (const auto& c : cases) {
        DWORD type = 0, size = 0;
        // Without a data buffer the call reports only type and size, which lets the next call use
        // a buffer of exactly the right length.
        ASSERT_EQ(RegQueryValueExA(again, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        ASSERT_EQ(size, c.bytes.size()) << c.name;
        std::string data(size, '\0');
        ASSERT_EQ(RegQueryValueExA(again, c.name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(data, c.bytes) << c.name;
    }
    RegCloseKey(again);
}

TEST_F(Registry, MissingKeysValuesAndShortBuffersAnswerTheirErrors)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    // Creates every missing level of the path; the parent opened next was never asked for by
    // itself and still answers as existing.
    key = CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Stavio\\Deep\\Key");
    DWORD disposition = 0;
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Stavio", 0, nullptr, 0, KEY_READ, nullptr, &parent,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(parent);

    // With every output null this merely asks whether the value exists.
    EXPECT_EQ(RegQueryValueExA(key, "absent", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7), ERROR_SUCCESS);
    char small[4];
    DWORD size = sizeof small;
    // "abcdef" with its NUL needs 7 bytes and only 4 are offered. The size is set to the 7 needed,
    // so a caller can try again with enough room.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    // A line break is refused in a name, although a text may contain one.
    EXPECT_EQ(RegSetValueExA(key, "Bad\nName", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValueA(key, "absent"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The handle was closed just before, and using it gives an error code, not the value it once
    // led to.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerationGoesInFileOrderAndDeletingRemovesOneValue)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Stavio\\List");
    for (const char* name : {"First", "Second", "Third"})
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(name), DWORD(strlen(name) + 1)),
                  ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "second"), ERROR_SUCCESS);
    std::string names;
    // The index has no upper bound; the loop ends at ERROR_NO_MORE_ITEMS, and any other failure
    // leaves the test through the ASSERT. After the deletion Third moves up to index 1, so the
    // indexes have no gap.
    for (DWORD index = 0;; ++index) {
        char name[16];
        // Set again in every round, because the call replaces the room offered with the length of
        // the name it found.
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        const LSTATUS status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        // The length of a name leaves out its NUL, unlike the size of a text value.
        EXPECT_EQ(nameSize, strlen(name));
        names += std::string(name) + ";";
    }
    EXPECT_EQ(names, "First;Third;");
    // "First" needs 6 bytes with its NUL, so 3 are too few.
    char tiny[3];
    DWORD tinySize = sizeof tiny;
    EXPECT_EQ(RegEnumValueA(key, 0, tiny, &tinySize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(Registry, LinesThatDoNotReadAreSkippedAndTheRestKept)
{
    std::filesystem::create_directories(PosixPath("settings"));
    // Each bad line fails for its own reason: a name without its closing quote, nine digits where
    // a dword has eight, a g among hexadecimal digits, an unknown escape, and no value at all. A
    // header with an unknown root takes its values with it, so Lost does not fall to the key
    // before. The last header repeats the first key, and its value joins Good in one list.
    WriteFile("settings/registry.reg",
              "[HKEY_CURRENT_USER\\Software\\Stavio]\r\n"
              "\"Good\"=\"yes\"\r\n"
              "\"Unended=\"no\r\n"
              "\"Bad\"=dword:123456789\r\n"
              "\"BadHex\"=hex:0g\r\n"
              "\"Escape\"=\"a\\qb\"\r\n"
              "garbage line\r\n"
              "[NOT_A_ROOT\\Key]\r\n"
              "\"Lost\"=\"value\"\r\n"
              "[HKEY_CURRENT_USER\\Software\\Stavio]\r\n"
              "\"Also\"=hex(7):61,00,00\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Stavio", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::string names;
    char name[32];
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names += std::string(name) + ";";
    }
    EXPECT_EQ(names, "Good;Also;");
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Also", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    // The number in hex(7) is the value's type, and 7 is REG_MULTI_SZ.
    EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
    RegCloseKey(key);
}

// The file is read once and kept, but every call still looks at it: a change
// of any kind that someone else makes, however soon after a read, shows in
// the next call.
TEST_F(Registry, EveryKindOfChangeByAnotherWriterIsSeenByTheNextRead)
{
    std::filesystem::create_directories(PosixPath("settings"));
    const std::string path = PosixPath("settings/registry.reg");
    const auto fileWith = [](const char* value) {
        return std::string("[HKEY_CURRENT_USER\\Software\\Stavio]\n\"Value\"=\"") + value + "\"\n";
    };
    struct Change {
        const char* what;
        void (*make)(const std::string& path, const std::string& text);
        const char* value;
        const char* expected;
    };
    // The first entry opens the file without truncating and writes text of equal length, so its
    // size and inode stay the same. The removal ignores the text it is given and expects error 2,
    // ERROR_FILE_NOT_FOUND.
    const Change changes[] = {
        {"rewritten in place, same size",
         [](const std::string& p, const std::string& text) {
             std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out) << text;
         },
         "bbbbb", "bbbbb"},
        {"rewritten longer", [](const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; },
         "a longer value", "a longer value"},
        {"replaced by a rename",
         [](const std::string& p, const std::string& text) {
             std::ofstream(p + ".new", std::ios::binary) << text;
             std::filesystem::rename(p + ".new", p);
         },
         "renamed", "renamed"},
        {"removed", [](const std::string& p, const std::string&) { std::filesystem::remove(p); }, "", "<error 2>"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        WriteFile("settings/registry.reg", fileWith("aaaaa"));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Stavio", 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(TextValue(key, "Value"), "aaaaa");
        EXPECT_EQ(TextValue(key, "Value"), "aaaaa") << "a second read of the untouched file";
        change.make(path, fileWith(change.value));
        // The handle was opened before the change and still works: it leads to the key by what the
        // file holds now, and with the file gone it reports a missing value, not a bad handle.
        EXPECT_EQ(TextValue(key, "Value"), change.expected);
        RegCloseKey(key);
    }
}

// Two program instances share the file: each write starts from what the
// file holds then, so neither loses what the other wrote.
TEST_F(Registry, AnotherInstanceSeesWhatThisOneWroteAndKeepsIt)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Stavio\\Shared");
    ASSERT_EQ(SetText(key, "Ours", "one"), ERROR_SUCCESS);
    ASSERT_EQ(TextValue(key, "Ours"), "one");

    // The child starts with a copy of this process's memory, including the open handle and
    // anything kept from earlier reads. From here on the two can learn of each other's writes only
    // through the file.
    const pid_t other = fork();
    ASSERT_NE(other, -1);
    if (other == 0) {
        // The other instance: it reads what this one wrote and writes its own.
        const bool saw = TextValue(key, "Ours") == "one";
        const bool wrote = SetText(key, "Ours", "two") == ERROR_SUCCESS && SetText(key, "Theirs", "three") == ERROR_SUCCESS;
        // _exit leaves at once, without running the fixture's TearDown, which would remove the
        // folder while the parent still needs it. The exit code carries the result, since a failed
        // expectation in the child would not reach the parent.
        _exit(saw && wrote ? 0 : 1);
    }
    int status = 0;
    // Waiting here fixes the order: the child has finished writing before the parent reads.
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance did not see or write";

    EXPECT_EQ(TextValue(key, "Ours"), "two");
    EXPECT_EQ(TextValue(key, "Theirs"), "three");
    // A save made from what this process knew before the fork would drop Theirs and bring back the
    // old Ours, so the whole file is checked after it.
    ASSERT_EQ(SetText(key, "Later", "four"), ERROR_SUCCESS);
    const std::string file = RegistryText();
    EXPECT_NE(file.find("\"Ours\"=\"two\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"Theirs\"=\"three\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"Later\"=\"four\""), std::string::npos) << file;
    RegCloseKey(key);
}

// A settings file that is a link stays one: the file it points at is what
// each write replaces.
TEST_F(Registry, AWriteThroughALinkedFileReplacesTheFileItPointsAt)
{
    std::filesystem::create_directories(PosixPath("settings"));
    WriteFile("shared.reg", "[HKEY_CURRENT_USER\\Software\\Stavio]\n\"Old\"=\"kept\"\n");
    std::filesystem::create_symlink(PosixPath("shared.reg"), PosixPath("settings/registry.reg"));
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Stavio");
    ASSERT_EQ(SetText(key, "New", "added"), ERROR_SUCCESS);
    // Had the new file been renamed over the link, an ordinary file would stand here and
    // shared.reg would lack the new value.
    EXPECT_TRUE(std::filesystem::is_symlink(PosixPath("settings/registry.reg")));
    const std::string file = FileText("shared.reg");
    EXPECT_NE(file.find("\"Old\"=\"kept\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"New\"=\"added\""), std::string::npos) << file;
    EXPECT_EQ(TextValue(key, "Old"), "kept");
    RegCloseKey(key);
}

// A change that cannot be saved is not answered by the next read either.
TEST_F(Registry, AChangeThatCannotBeSavedIsNotReadBack)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Stavio\\Blocked");
    ASSERT_EQ(SetText(key, "Kept", "yes"), ERROR_SUCCESS);
    // A folder where the file was: it reads as no keys, and the new file
    // cannot be renamed over it.
    std::filesystem::remove(PosixPath("settings/registry.reg"));
    // A file cannot be renamed over a folder, which makes the save fail at its last step.
    std::filesystem::create_directories(PosixPath("settings/registry.reg"));
    EXPECT_EQ(TextValue(key, "Kept"), "<error 2>");
    EXPECT_EQ(SetText(key, "Lost", "no"), ERROR_ACCESS_DENIED);
    // If the failed write had stayed in memory, this would answer "no".
    EXPECT_EQ(TextValue(key, "Lost"), "<error 2>");

    // remove deletes a folder only when it is empty, so this would throw if the failed save had
    // left something inside.
    std::filesystem::remove(PosixPath("settings/registry.reg"));
    WriteFile("settings/registry.reg", "[HKEY_CURRENT_USER\\Software\\Stavio\\Blocked]\n\"Back\"=\"again\"\n");
    EXPECT_EQ(TextValue(key, "Back"), "again");
    // Asked once more after the file has come back, since the value that was never saved must not
    // return along with it.
    EXPECT_EQ(TextValue(key, "Lost"), "<error 2>");
    RegCloseKey(key);
}

}  // namespace test_kernel_registry
