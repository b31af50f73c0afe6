// Typed settings over INI files in the shared data folder, registered files
// and the registry.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_registered_file.h"

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "velmar/util/zalib/ptr_array.h"
#include "win32/winreg.h"
#include "zalib/pref_store.h"
#include "zalib/za_file.h"

namespace test_pref_store {

using zaLib::CharString;
using zaLib::PrefStore;

// Writes settings through one PrefStore and checks them through another, or through the raw file
// text or registry values, so that the stored form is tested as well as the round trip. The
// fixture points the settings folder into a temporary folder and registers a test INI file there
// under a kind number of its own. Stores that write mostly live in an inner block, because no save
// is called: the result is looked at once the store has gone out of scope.
constexpr int32_t kReadWrite = zaLib::kPrefRead | zaLib::kPrefWrite;
// A kind above 16 answers only to the file registered for it.
constexpr int32_t kTestKind = 40;

// Gives each test its own folder, settings location and registered file, so nothing leaks from one
// test into the next through the environment or the file registration.
class PrefStoreTest : public TempFolderTest {
protected:
    PrefStoreTest() : TempFolderTest("pref_store") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        settings = std::make_unique<ScopedEnvironment>("STV_CONFIG_HOME", PosixPath("settings"));
        testFile = std::make_unique<ScopedRegisteredFile>(kTestKind, zaLib::zaFile(WinPath("test.ini").c_str()));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the registration and the environment go first,
        // while the base still keeps the folder.
        testFile.reset();
        settings.reset();
        TempFolderTest::TearDown();
    }

    // Held by pointer so that SetUp decides when they begin and TearDown when they end; as plain
    // members they would outlast the base's TearDown.
    std::unique_ptr<ScopedEnvironment> settings;
    std::unique_ptr<ScopedRegisteredFile> testFile;
};

TEST_F(PrefStoreTest, TypedValuesRoundTripThroughTheFile)
{
    {
        PrefStore prefs(kTestKind, "Audio", kReadWrite);
        prefs.SetInt("Rate", 44100);
        prefs.SetFloat("Gain", 0.25f);
        prefs.SetBool("On", true);
        prefs.SetString("Device", "Default Output");
        EXPECT_TRUE(prefs.IsModified());
    }
    // Keys keep the order and spelling in which they were set. Floats are written with six
    // decimals and true as 1.
    EXPECT_EQ(FileText("test.ini"), "[Audio]\nRate=44100\nGain=0.250000\nOn=1\nDevice=Default Output\n");
    // The section and one key are asked for in lower case on purpose: lookups ignore case,
    // although the file keeps the spelling.
    PrefStore prefs(kTestKind, "audio", zaLib::kPrefRead);
    EXPECT_EQ(prefs.GetInt("rate", 0), 44100);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Gain", 0.0f), 0.25f);
    EXPECT_TRUE(prefs.GetBool("On", false));
    CharString device;
    prefs.GetString(device, "Device", "none");
    EXPECT_STREQ(device.GetText(), "Default Output");
    PtrArray names(true);
    // The old entry must be dropped and not added to: four names come back and the first is
    // "Rate".
    names.Add(0, new CharString("stale"));
    EXPECT_EQ(prefs.GetKeyNames(names), 4);
    EXPECT_STREQ(names.At(0)->GetText(), "Rate");
}

TEST_F(PrefStoreTest, TheMissingKeyMarkerIsNeverAValue)
{
    // A stored value spelled like the marker counts as no value, so HasKey denies a key whose line
    // is in the file.
    WriteFile("test.ini", "[S]\nOdd=~+#&*-\nReal=1\n");
    PrefStore prefs(kTestKind, "S", zaLib::kPrefRead);
    EXPECT_FALSE(prefs.HasKey("Odd"));
    EXPECT_TRUE(prefs.HasKey("Real"));
    EXPECT_FALSE(prefs.HasKey("Missing"));
}

TEST_F(PrefStoreTest, BinaryValuesAreUpperCaseHexDigits)
{
    WriteFile("test.ini", "[S]\nEight=0102A0ff\nOdd=123\nBad=0G\n");
    PrefStore prefs(kTestKind, "S", kReadWrite);
    // The nines show whether a failed read has touched the buffer. The size goes in as the room
    // available: "Eight" needs four bytes, so with 3 nothing is copied, 0 is returned and the size
    // stays as it was.
    uint8_t buffer[4] = {9, 9, 9, 9};
    int32_t size = 3;
    EXPECT_EQ(prefs.GetBinary("Eight", buffer, size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(buffer[0], 9);
    size = 4;
    // Eight digits give four bytes, and the lower-case "ff" is read as well, although writing
    // gives upper case.
    EXPECT_EQ(prefs.GetBinary("Eight", buffer, size), 4);
    EXPECT_EQ(size, 4);
    EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 4)), (std::vector<uint8_t>{0x01, 0x02, 0xA0, 0xFF}));
    // One value has an odd number of digits, the other a letter that is no hex digit. Neither may
    // be decoded in part: the first byte keeps 0x01 from the read before, where the start of "123"
    // would have made it 0x12.
    for (const char* damaged : {"Odd", "Bad"}) {
        size = 4;
        EXPECT_EQ(prefs.GetBinary(damaged, buffer, size), 0) << damaged;
        EXPECT_EQ(buffer[0], 0x01);
    }
    const uint8_t data[] = {0x00, 0xFF};
    EXPECT_EQ(prefs.SetBinary("Two", data, 2), 2);
    CharString text;
    prefs.GetString(text, "Two", "");
    EXPECT_STREQ(text.GetText(), "00FF");
}

TEST_F(PrefStoreTest, AccessBitsGuardGettersAndSetters)
{
    WriteFile("test.ini", "[S]\nK=5\n");
    {
        PrefStore readOnly(kTestKind, "S", zaLib::kPrefRead);
        // Without the write bit the setters do nothing and report nothing stored; the store also
        // stays unmodified, so the file text checked after the block is unchanged.
        readOnly.SetInt("K", 6);
        EXPECT_EQ(readOnly.SetBinary("B", "x", 1), 0);
        EXPECT_FALSE(readOnly.RemoveKey("K"));
        EXPECT_FALSE(readOnly.ClearSection());
        EXPECT_FALSE(readOnly.IsModified());
        PrefStore writeOnly(kTestKind, "S", zaLib::kPrefWrite);
        // Without the read bit the caller's default comes back, -1 and not the 5 in the file.
        EXPECT_EQ(writeOnly.GetInt("K", -1), -1);
        EXPECT_FALSE(writeOnly.HasKey("K"));
    }
    EXPECT_EQ(FileText("test.ini"), "[S]\nK=5\n");
    {
        PrefStore prefs(kTestKind, "S", kReadWrite);
        // Removal ignores case too: "k" takes out "K", and only J is left.
        EXPECT_TRUE(prefs.RemoveKey("k"));
        prefs.SetInt("J", 1);
    }
    EXPECT_EQ(FileText("test.ini"), "[S]\nJ=1\n");
    {
        PrefStore prefs(kTestKind, "S", kReadWrite);
        // The section's header line goes with its keys, so the file ends up empty.
        EXPECT_TRUE(prefs.ClearSection());
    }
    EXPECT_EQ(FileText("test.ini"), "");
}

TEST_F(PrefStoreTest, AKindWithoutAPlaceAnswersDefaults)
{
    // Kind 41 has no file registered for it. The set value is dropped and not kept in memory,
    // which is why the read gives the default 7 and not 1.
    PrefStore prefs(kTestKind + 1, "S", kReadWrite);
    EXPECT_FALSE(prefs.HasStore());
    prefs.SetInt("K", 1);
    EXPECT_EQ(prefs.GetInt("K", 7), 7);
    EXPECT_FALSE(prefs.IsModified());
}

TEST_F(PrefStoreTest, TheLaterSectionWinsWhenBothAreRead)
{
    WriteFile("test.ini", "[Microphone_Default]\nGain=1\nLevel=3\n[Cambrel Mic]\nGain=2\n");
    // Each read passes the value so far as its default, so a section that lacks a key leaves it
    // alone. Gain goes 0, 1, 2; Level goes 0, 3 and stays 3, as the second section has none.
    int32_t gain = 0;
    int32_t level = 0;
    for (const char* section : {"Microphone_Default", "Cambrel Mic"}) {
        PrefStore prefs(kTestKind, section, zaLib::kPrefRead);
        gain = prefs.GetInt("Gain", gain);
        level = prefs.GetInt("Level", level);
    }
    EXPECT_EQ(gain, 2);
    EXPECT_EQ(level, 3);
}

TEST_F(PrefStoreTest, TheCalibrationFileIsResolvedOncePerProcess)
{
    // The file resolved here is in this test's folder: forgotten afterwards.
    const ScopedRegisteredFile resolved(zaLib::kPrefKindCalibration);
    {
        // Using this kind for the first time settles its path and registers it, which
        // GetRegisteredFile confirms below.
        PrefStore prefs(zaLib::kPrefKindCalibration, "Microphone_Default", kReadWrite);
        prefs.SetInt("Gain", 4);
    }
    zaLib::zaFile first;
    ASSERT_TRUE(zaLib::GetRegisteredFile(zaLib::kPrefKindCalibration, first));
    const std::string firstPath = first.GetPath().GetText();
    // Another settings folder does not move the file once it is known.
    const ScopedEnvironment elsewhere("STV_CONFIG_HOME", PosixPath("elsewhere"));
    PrefStore again(zaLib::kPrefKindCalibration, "Microphone_Default", zaLib::kPrefRead);
    // Finding the 4 written earlier proves that the first file is still the one read, though the
    // environment now names another folder. The last check shows that nothing was created there
    // either.
    EXPECT_EQ(again.GetInt("Gain", 0), 4);
    zaLib::zaFile second;
    ASSERT_TRUE(zaLib::GetRegisteredFile(zaLib::kPrefKindCalibration, second));
    EXPECT_EQ(std::string(second.GetPath().GetText()), firstPath);
    EXPECT_FALSE(std::filesystem::exists(PosixPath("elsewhere/Common AppData/Tessitron")));
}

TEST_F(PrefStoreTest, UserPrefsIsAPlainTextFileInTheSharedDataFolder)
{
    {
        PrefStore prefs(zaLib::kPrefKindUser, "Audio", kReadWrite);
        prefs.SetInt("Rate", 48000);
        prefs.SetString("Output", "Cambrel Out");
    }
    const std::string path = "settings/Common AppData/Tessitron/Tutorix Studio/UserPrefs.ini";
    ASSERT_TRUE(std::filesystem::is_regular_file(PosixPath(path)));
    EXPECT_EQ(FileText(path), "[Audio]\nRate=48000\nOutput=Cambrel Out\n");
    // What an editor sees: plain text, as the system's file typer says.
    const std::string command = "file -b '" + PosixPath(path) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char answer[256] = {};
    // Reading one byte less than the zero-filled array holds keeps the answer a terminated string.
    const size_t read = fread(answer, 1, sizeof answer - 1, pipe);
    pclose(pipe);
    ASSERT_GT(read, 0u);
    EXPECT_NE(std::string(answer).find("text"), std::string::npos) << answer;
    EXPECT_EQ(std::string(answer).find("CRLF"), std::string::npos) << answer;

    // This kind has a place without any registration by the test.
    PrefStore root(3, "Audio", kReadWrite);
    root.SetInt("Rate", 1);
    EXPECT_TRUE(root.HasStore());
}

TEST_F(PrefStoreTest, ARegistryStoreKeepsEachValuesTypeWhenWrittenBack)
{
    // For a registry store the second argument is the path of the key, where an INI store takes a
    // section name.
    const char* keyName = "SOFTWARE\\Tessitron\\PrefTest";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD count = 7;
    RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    const BYTE blob[] = {0x00, 0xFF};
    RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob);
    // An array, not a pointer, so sizeof covers the five letters and the terminating null that
    // REG_SZ data carries.
    const char text[] = "hello";
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    const BYTE quad[8] = {1};
    RegSetValueExA(key, "Quad", 0, REG_QWORD, quad, sizeof quad);
    RegCloseKey(key);

    {
        PrefStore prefs(zaLib::kPrefKindRegistry, keyName, kReadWrite);
        // Numbers and binary data are both offered through the same typed getters: the DWORD reads
        // as 7, the blob as its hex digits.
        EXPECT_EQ(prefs.GetInt("count", 0), 7);
        CharString value;
        prefs.GetString(value, "Blob", "");
        EXPECT_STREQ(value.GetText(), "00FF");
        prefs.GetString(value, "Text", "");
        EXPECT_STREQ(value.GetText(), "hello");
        // A QWORD is not offered as a setting, yet the write-back must leave it in the key; the
        // last query checks that it is still there.
        EXPECT_FALSE(prefs.HasKey("Quad"));
        // Count must stay a DWORD although a new value is set. Added has no earlier type to keep
        // and becomes a REG_SZ.
        prefs.SetInt("Count", 9);
        prefs.SetString("Added", "new");
    }
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    ASSERT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(number, 9u);
    BYTE bytes[8] = {};
    // The size is both input and output: each query overwrites it with the length found, so it is
    // set to the room available before the next one.
    size = sizeof bytes;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(bytes[1], 0xFF);
    char added[16] = {};
    size = sizeof added;
    ASSERT_EQ(RegQueryValueExA(key, "Added", nullptr, &type, reinterpret_cast<BYTE*>(added), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(added, "new");
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExA(key, "Quad", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_QWORD));
    RegCloseKey(key);
}

TEST_F(PrefStoreTest, ARegistryStoreReadsValuesOfAnyLengthWhole)
{
    // The key's figures size the reading: long names and long data come in
    // whole, in the key's order.
    const char* keyName = "SOFTWARE\\Tessitron\\LongValues";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string longText(5000, 'w');
    const std::string longName(300, 'n');
    RegSetValueExA(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>("s"), 2);
    RegSetValueExA(key, longName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()),
                   DWORD(longText.size() + 1));
    // 700 bytes become 1400 hex digits, so the text form is twice as long as the stored data.
    const std::vector<BYTE> blob(700, 0xAB);
    RegSetValueExA(key, "Blob", 0, REG_BINARY, blob.data(), DWORD(blob.size()));
    RegCloseKey(key);

    PrefStore prefs(zaLib::kPrefKindRegistry, keyName, zaLib::kPrefRead);
    CharString value;
    prefs.GetString(value, longName.c_str(), "");
    EXPECT_EQ(std::string(value.GetText()), longText);
    prefs.GetString(value, "Short", "");
    EXPECT_STREQ(value.GetText(), "s");
    prefs.GetString(value, "Blob", "");
    std::string hex;
    for (size_t i = 0; i < blob.size(); ++i)
        hex += "AB";
    EXPECT_EQ(std::string(value.GetText()), hex);
    PtrArray names(true);
    ASSERT_EQ(prefs.GetKeyNames(names), 3);
    EXPECT_STREQ(names.At(0)->GetText(), "Short");
    EXPECT_EQ(std::string(names.At(1)->GetText()), longName);
    EXPECT_STREQ(names.At(2)->GetText(), "Blob");
}

}  // namespace test_pref_store
