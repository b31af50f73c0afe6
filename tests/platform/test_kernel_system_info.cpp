// What the platform tells of the machine: the processors (from the kernel's
// information, also through the registry), memory, the system information,
// version information of the program, the key figures of the registry, the
// shell's commands, sleeping and the calling thread's priority.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "win32/cpu_info.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winver.h"

namespace test_kernel_system_info {

// The parent of the numbered processor keys. It ends without an index, because it is opened to
// count the numbered keys below it.
constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor";

// Puts a processor text in place for one scope. A failed ASSERT returns from the test body at
// once, so the reset sits in the destructor, where that path reaches it too; otherwise the text
// would stay set for later tests in the same process. Do not nest two of them: the inner
// destructor sets null and does not bring back the outer text.
struct ScopedCpuInfo {
    explicit ScopedCpuInfo(const char* text) { StvSetCpuInfoText(text); }
    ~ScopedCpuInfo() { StvSetCpuInfoText(nullptr); }
};

// Parses each text and compares the whole record. The descriptive fields come from the first
// processor's block, while the count runs over the whole text: in the first row the second block's
// vendor and its 800 MHz are passed over, yet it makes the count 2.
TEST(KernelCpuInfo, TheFirstProcessorNamesTheMachineAndEveryEntryCounts)
{
    // A figure the text does not give is expected as 0, except the count, which is 1 even for the
    // row that has no processor line.
    const struct {
        const char* text;
        const char* name;
        const char* vendor;
        // The rows give these five in this order after the vendor. The first row's 2394, 2, 6, 85,
        // 7 means 2394 MHz (2394.374 rounded), two processors, family 6, model 85 and stepping 7.
        DWORD mhz, count, family, model, stepping;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
         "model name\t: Cambrel(R) Test CPU @ 2.40GHz\nstepping\t: 7\ncpu MHz\t\t: 2394.374\n\n"
         "processor\t: 1\nvendor_id\t: Other\nmodel name\t: Second\ncpu MHz\t\t: 800.000\n",
         "Cambrel(R) Test CPU @ 2.40GHz", "GenuineIntel", 2394, 2, 6, 85, 7},
        // An ARM board: the implementer for a vendor, no speed.
        {"processor : 0\nBogoMIPS : 108.00\nCPU implementer : 0x41\n\nprocessor : 1\n\nprocessor : 2\n", "", "0x41",
         0, 3, 0, 0, 0},
        {"Processor : ARMv7 Processor rev 4 (v7l)\nprocessor : 0\n", "ARMv7 Processor rev 4 (v7l)", "", 0, 1, 0, 0, 0},
        // Halves round up; numbers that do not read are no numbers.
        {"processor : 0\ncpu MHz : 999.5\ncpu family : six\nmodel : -3\nstepping : 99999999999\n", "", "", 1000, 1, 0,
         0, 0},
        {"cpu MHz : 1e300\nno colon here\n: empty key\n", "", "", 0, 1, 0, 0, 0},
        {"", "", "", 0, 1, 0, 0, 0},
    };
    // The parser gets the text as its argument, so nothing is set for the process and no
    // ScopedCpuInfo is needed here.
    for (const auto& c : cases) {
        const StvCpuInfo info = StvParseCpuInfo(c.text);
        // EXPECT lets the remaining fields be compared after a mismatch, and the row's text in the
        // message tells which row it was, since the rows carry no names.
        EXPECT_EQ(info.name, c.name) << c.text;
        EXPECT_EQ(info.vendor, c.vendor) << c.text;
        EXPECT_EQ(info.mhz, c.mhz) << c.text;
        EXPECT_EQ(info.count, c.count) << c.text;
        EXPECT_EQ(info.family, c.family) << c.text;
        EXPECT_EQ(info.model, c.model) << c.text;
        EXPECT_EQ(info.stepping, c.stepping) << c.text;
    }
}

// The real machine's figures are not known beforehand, so only a lower bound and agreement between
// two calls can be asked for.
TEST(KernelCpuInfo, ThisMachineHasAtLeastOneProcessor)
{
    const StvCpuInfo info = StvGetCpuInfo();
    EXPECT_GE(info.count, 1u);
    EXPECT_EQ(info.count, StvGetCpuInfo().count);
}

// Gives each test settings of its own by pointing STV_CONFIG_HOME into the temporary folder. The
// tests expect exact key counts, such as one key directly below HKEY_LOCAL_MACHINE, so keys left
// over from elsewhere would break them.
class SystemInfoRegistry : public TempFolderTest {
protected:
    SystemInfoRegistry() : TempFolderTest("system_info") {}
    void SetUp() override
    {
        // The base goes first, because the next line asks it for a path inside the temporary
        // folder.
        TempFolderTest::SetUp();
        settings.emplace("STV_CONFIG_HOME", PosixPath("settings"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the environment variable is put back before the base finishes with
        // the folder it points into.
        settings.reset();
        TempFolderTest::TearDown();
    }
    // Optional because its path can be asked for only in SetUp, after the fixture has been
    // constructed, and because TearDown has to end it before the base's own TearDown.
    std::optional<ScopedEnvironment> settings;
};

TEST_F(SystemInfoRegistry, TheProcessorKeysComeFromTheKernelsInformation)
{
    // Two processors, of which only the first is described. The second block tests what key 1
    // answers when the text says nothing more about it.
    const ScopedCpuInfo cpu("processor : 0\nvendor_id : CambrelChips\nmodel name : Cambrel Duo\ncpu MHz : 2394.0\n"
                            "processor : 1\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    char text[64] = {};
    // In and out: the room in the buffer on entry, the bytes of the value on return.
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "ProcessorNameString", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(text, "Cambrel Duo");
    // The last query left 12 here, the length of "Cambrel Duo" with its terminator. "CambrelChips"
    // needs 13, so without this reset the next query would be offered too little room.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "VendorIdentifier", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "CambrelChips");
    DWORD mhz = 0;
    size = sizeof mhz;
    ASSERT_EQ(RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(mhz, 2394u);

    // The sub-key count starts at 99, so the 0 expected below has to be written by the call.
    DWORD subKeys = 99, values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &longestName,
                               &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 3u);
    // Name lengths leave out the terminator, so this is 19. The data length two lines below counts
    // it: 13 for the vendor, ahead of 12 for the processor's name and 4 for the speed.
    EXPECT_EQ(longestName, std::strlen("ProcessorNameString"));
    EXPECT_EQ(longestData, std::strlen("CambrelChips") + 1);
    RegCloseKey(key);

    // One key per processor; a value written there goes to the file and the
    // system's values still win.
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_READ, &parent), ERROR_SUCCESS);
    DWORD longestSubKey = 0;
    ASSERT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // The parent's own figures: keys 0 and 1 below it, each with a name of one character, and no
    // values, since those belong to the numbered keys.
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(longestSubKey, 1u);
    EXPECT_EQ(values, 0u);
    RegCloseKey(parent);
    // Key 1 is there already through the processor text; creating it with write access must still
    // succeed and give a handle that takes values.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char other[] = "Written";
    ASSERT_EQ(RegSetValueExA(key, "ProcessorNameString", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other),
              ERROR_SUCCESS);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "ProcessorNameString", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    // The write above reported success but does not show. The name is the first processor's,
    // though this is key 1 and its block in the text has no model name.
    EXPECT_STREQ(text, "Cambrel Duo");
    RegCloseKey(key);
    // With two processors the indices end at 1, so 2 is the first that must be missing. The open
    // fails, so there is no handle to close.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\2", 0, KEY_READ,
                            &key),
              ERROR_FILE_NOT_FOUND);
}

// The processor keys stand in every key above them as well, and only there:
// a name that merely begins like theirs is another key.
TEST_F(SystemInfoRegistry, TheKeysAboveTheProcessorKeysHoldThem)
{
    // Three processors, so that the level above their keys can be told apart from their own: it
    // must report one sub-key, not three.
    const ScopedCpuInfo cpu("processor : 0\nmodel name : Cambrel Duo\nprocessor : 1\nprocessor : 2\n");
    HKEY key = nullptr;
    // Nothing has been written to the registry in this test. The key opens only because the
    // processor keys lie below it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD subKeys = 0, longestSubKey = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    // Only direct children are measured: the numbered keys one level further down affect neither
    // this length nor the count.
    EXPECT_EQ(longestSubKey, std::strlen("CentralProcessor"));
    RegCloseKey(key);
    // The query before left 1 here, which is also the number expected next, so without the reset a
    // call that wrote nothing would pass.
    subKeys = 0;
    // A predefined root is queried without being opened first, and is not closed afterwards.
    ASSERT_EQ(RegQueryInfoKeyA(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);  // HARDWARE
    // Key names match whatever their case, and the last of the three indices, 2, opens.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "hardware\\description\\system\\centralprocessor\\2", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The comparison has to end at a whole name. "CentralProcessors" runs on past a real key and
    // "Sys", below, stops inside one; a plain prefix test in either direction would let one of
    // them open.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessors", 0, KEY_READ,
                            &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\Sys", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Builds a small tree below Software\Figures and asks for its figures. Its direct children are ab
// and ab0; deep, er and x lie further down and must not add to the count or the lengths.
TEST_F(SystemInfoRegistry, KeyFiguresCountSubKeysOnceAndMeasureNamesAndData)
{
    HKEY key = nullptr;
    // One call makes a path three levels below Figures, so ab comes into being only as a step on
    // the way to er.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Figures\\ab\\deep\\er", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // ab0 begins like ab but is a key of its own, while ab\x is a second path through ab. The
    // first must add to the count and the second must not. Figures itself is created last, after
    // keys below it exist. Each handle is closed before the variable is used again.
    for (const char* path : {"Software\\Figures\\ab0", "Software\\Figures\\ab\\x", "Software\\Figures"}) {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Figures", 0, KEY_READ, &key), ERROR_SUCCESS);
    const BYTE data[300] = {};
    ASSERT_EQ(RegSetValueExA(key, "LongerName", 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);
    // A second value with only 2 bytes, written after the one of 300, so the longest data has to
    // be the maximum and not the latest.
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_BINARY, data, 2), ERROR_SUCCESS);
    // The class buffer, the longest class, the security size and the time all start with something
    // other than zero, so the zeros expected below must come from the call.
    char keyClass[8] = "x";
    DWORD classSize = sizeof keyClass;
    DWORD subKeys = 0, longestSubKey = 0, longestClass = 9, values = 0, longestName = 0, longestData = 0,
          security = 9;
    FILETIME written{1, 1};
    ASSERT_EQ(RegQueryInfoKeyA(key, keyClass, &classSize, nullptr, &subKeys, &longestSubKey, &longestClass, &values,
                               &longestName, &longestData, &security, &written),
              ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "");
    EXPECT_EQ(classSize, 0u);
    EXPECT_EQ(subKeys, 2u);  // "ab" (written only below) and "ab0"
    // The length of "ab0". "deep" would give 4, but it is a grandchild.
    EXPECT_EQ(longestSubKey, 3u);
    EXPECT_EQ(longestClass, 0u);
    EXPECT_EQ(values, 2u);
    // The length of "LongerName", without a terminator.
    EXPECT_EQ(longestName, 10u);
    EXPECT_EQ(longestData, 300u);
    EXPECT_EQ(security, 0u);
    EXPECT_EQ(written.dwLowDateTime, 0u);
    RegCloseKey(key);
    // No call gave out this handle. All the outputs are null, which the call allows, as the
    // queries above show with some of them, so the handle is what makes it fail.
    EXPECT_EQ(RegQueryInfoKeyA(reinterpret_cast<HKEY>(intptr_t(12345)), nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

// Checks the real machine first, by comparing with other sources, and then a text set for the
// test, where exact numbers can be expected.
TEST(KernelSystemInfo, TheNativeSystemIsThisMachine)
{
    SYSTEM_INFO native{};
    GetNativeSystemInfo(&native);
    SYSTEM_INFO plain{};
    GetSystemInfo(&plain);
    // Compares the bytes of the whole structure, so a field filled differently by the two calls
    // fails here without being named.
    EXPECT_EQ(std::memcmp(&native, &plain, sizeof native), 0);
    EXPECT_EQ(native.dwPageSize, DWORD(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(native.dwNumberOfProcessors, StvGetCpuInfo().count);
    EXPECT_NE(native.dwActiveProcessorMask, 0u);
    EXPECT_LT(native.lpMinimumApplicationAddress, native.lpMaximumApplicationAddress);
#if defined(__x86_64__)
    EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(native.dwProcessorType, DWORD(PROCESSOR_AMD_X8664));
    EXPECT_EQ(native.wProcessorLevel, StvGetCpuInfo().family);
#elif defined(__aarch64__)
    EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_ARM64);
#endif
    // Set only now, because it stays in force to the end of the test and the checks above are
    // about the real processors.
    const ScopedCpuInfo cpu("processor : 0\ncpu family : 6\nmodel : 8\nstepping : 3\nprocessor : 1\nprocessor : 2\n");
    GetNativeSystemInfo(&native);
    EXPECT_EQ(native.dwNumberOfProcessors, 3u);
    // One bit for each processor: three give 1 + 2 + 4 = 7.
    EXPECT_EQ(native.dwActiveProcessorMask, 7u);
    EXPECT_EQ(native.wProcessorLevel, 6);
    // The model goes in the high byte and the stepping in the low one: 8 and 3 make 0x0803.
    EXPECT_EQ(native.wProcessorRevision, 0x0803);
    // Null must be accepted. There is nothing to compare; the test passes this line if the call
    // returns.
    GetNativeSystemInfo(nullptr);
}

// Memory figures change from machine to machine and from moment to moment, so only their relations
// are checked, all on one snapshot. A second call could see other numbers and break them.
TEST(KernelSystemInfo, MemoryFiguresHoldTogether)
{
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    // The structure starts zeroed, so the call fills in its length itself; the caller need not set
    // it.
    EXPECT_EQ(status.dwLength, sizeof status);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
    EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GT(status.dwTotalVirtual, status.dwTotalPhys / 2);
    GlobalMemoryStatus(nullptr);
}

// The three calls build on one another: the size gives the block, the block is filled once, and
// the queries read from it. A query's answer points into the block, so the vector has to live,
// without growing, for as long as the answers are used.
TEST(KernelVersionInfo, TheProgramsVersionResourceAnswersItsTexts)
{
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    // Starts at 7, so the 0 expected below shows that the call writes it.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    // This has to be an ASSERT: the size is unsigned, and size - 1 below would wrap to a huge
    // number if it were 0.
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    // One byte less than the reported size is refused, so that size is the least that will do.
    EXPECT_FALSE(GetFileVersionInfoA(path, 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Two 16-bit numbers, the language and the code page. Written one after the other in
    // hexadecimal, 0409 and 04b0 give the name of the string table that the queries below use.
    ASSERT_EQ(length, 4u);
    const WORD* pair = static_cast<const WORD*>(value);
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 0x04B0);
    // A null text means that the query must find nothing. The second row mixes the case of both
    // the table and the entry and still matches; 040704b0 is another language's table, and 0409
    // alone is not a table's whole name.
    const struct {
        const char* query;
        const char* text;
    } cases[] = {
        {"\\StringFileInfo\\040904b0\\ProductName", "StavioVistel"},
        {"\\StringFileInfo\\040904B0\\fileversion", "1.0.0.1"},
        {"\\StringFileInfo\\040904b0\\CompanyName", "Tessitron"},
        {"\\StringFileInfo\\040904b0\\Missing", nullptr},
        {"\\StringFileInfo\\040704b0\\ProductName", nullptr},
        {"\\StringFileInfo\\0409\\ProductName", nullptr},
        {"\\", nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so a query that claims success without setting it cannot pass with
        // the answer of the row before.
        value = nullptr;
        const BOOL found = VerQueryValueA(block.data(), c.query, &value, &length);
        EXPECT_EQ(found != FALSE, c.text != nullptr) << c.query;
        // Both are tested, because after a mismatch, which the line above has already reported,
        // one of the two texts may be null.
        if (found && c.text) {
            EXPECT_STREQ(static_cast<const char*>(value), c.text);
            EXPECT_EQ(length, std::strlen(c.text) + 1);
        }
    }
}

// Runs the same three steps with a path that is not the program's, and each of them has to fail.
TEST(KernelVersionInfo, AFileThatIsNoModuleHereHasNoVersionInformation)
{
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeA("/etc/hostname", &handle), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
    BYTE block[64] = {};
    EXPECT_FALSE(GetFileVersionInfoA("/etc/hostname", 0, sizeof block, block));
    LPVOID value = nullptr;
    UINT length = 0;
    // The fetch before it failed, so this block was never filled with version information. The
    // query must find that out from the block alone.
    EXPECT_FALSE(VerQueryValueA(block, "\\VarFileInfo\\Translation", &value, &length));
}

// The log of requests and the scripted answers belong to the process, not to a test, so they are
// cleared at both ends. A request left in the log would shift its numbering, and the tests read it
// from entry 0; an answer left in the script would go to some later request.
class ShellCommands : public TempFolderTest {
protected:
    ShellCommands() : TempFolderTest("shell") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
    }
    void TearDown() override
    {
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
        TempFolderTest::TearDown();
    }
};

// Each row is one request, checked by its answer and by the recorded command, whose elements are
// the separate arguments. The semicolon in the web address and the $(x) among the parameters
// arrive unchanged inside one argument each, which a shell would not have left so.
TEST_F(ShellCommands, EachRequestIsCarriedOutByAnArgumentVectorWithoutAShell)
{
    WriteFile("tool.sh", "#!/bin/sh\nexit 0\n");
    // The execute permission decides the route: tool.sh is started itself with its parameters,
    // whereas score.stv, without it, goes to xdg-open and its parameters are dropped.
    ASSERT_EQ(chmod(PosixPath("tool.sh").c_str(), 0755), 0);
    WriteFile("score.stv", "x");
    std::filesystem::create_directories(PosixPath("folder"));
    const struct {
        const char* operation;
        std::string file;
        const char* parameters;
        // By the rule of ShellExecute an answer above 32 is a success and a smaller one an error.
        // Of the errors, SE_ERR_PNF is expected where the folder is missing, as for
        // nowhere/missing.stv, and SE_ERR_FNF where only the file is. A refused request has an
        // empty command.
        INT_PTR answer;
        std::vector<std::string> command;
    } cases[] = {
        {"open", "mailto:a@b.c?subject=A%26B", nullptr, 42, {"xdg-open", "mailto:a@b.c?subject=A%26B"}},
        {nullptr, "http://example.org/x?topic=1; rm -rf /", nullptr, 42,
         {"xdg-open", "http://example.org/x?topic=1; rm -rf /"}},
        {"open", WinPath("score.stv"), "ignored", 42, {"xdg-open", PosixPath("score.stv")}},
        {"", WinPath("tool.sh"), "\"a b\" c $(x)", 42, {PosixPath("tool.sh"), "a b", "c", "$(x)"}},
        {"explore", WinPath("folder"), nullptr, 42, {"xdg-open", PosixPath("folder")}},
        {"explore", WinPath("missing"), nullptr, SE_ERR_PNF, {}},
        {"open", WinPath("missing.stv"), nullptr, SE_ERR_FNF, {}},
        {"open", WinPath("nowhere/missing.stv"), nullptr, SE_ERR_PNF, {}},
        {"print", WinPath("score.stv"), nullptr, SE_ERR_NOASSOC, {}},
        {"open", "sndvol.exe", " /r", SE_ERR_FNF, {}},
        {"open", "", nullptr, SE_ERR_FNF, {}},
    };
    // Counts by index because row i must also be entry i of the log, which holds only if refused
    // requests are logged as well.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const HINSTANCE answer = ShellExecuteA(nullptr, c.operation, c.file.c_str(), c.parameters, nullptr,
                                               SW_SHOWNORMAL);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(answer), c.answer) << c.file;
        EXPECT_EQ(StvShellExecuteCommand(int(i)), c.command) << c.file;
    }
    EXPECT_EQ(StvShellExecuteLogCount(), int(std::size(cases)));
    // One past the last entry answers an empty command instead of failing.
    EXPECT_TRUE(StvShellExecuteCommand(int(std::size(cases))).empty());
}

// Two answers are queued for three requests. The second request names a file that is not there,
// and still gets its scripted 33; the third finds the queue empty and gets the ordinary 42. All
// three are in the log.
TEST_F(ShellCommands, ScriptedAnswersComeFirstInFirstOut)
{
    StvPushShellExecuteAnswer(SE_ERR_NOASSOC);
    StvPushShellExecuteAnswer(33);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "http://a/", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "missing", nullptr, nullptr, 1)), 33);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "http://a/", nullptr, nullptr, 1)), 42);
    EXPECT_EQ(StvShellExecuteLogCount(), 3);
}

TEST_F(ShellCommands, OutsideTheRecordModeAProgramReallyStarts)
{
    // For the length of this test requests are carried out, not just recorded.
    const ScopedEnvironment mode("STV_SHELL_EXECUTE", "run");
    // Writes its first argument to the file named by its second, so the text that comes back shows
    // both that it ran and how its parameters were split.
    WriteFile("mark.sh", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    ASSERT_EQ(chmod(PosixPath("mark.sh").c_str(), 0755), 0);
    // The program writes into a pipe the test waits on: no waiting for a time.
    ASSERT_EQ(mkfifo(PosixPath("mark").c_str(), 0600), 0);
    // Opened before the program starts. Without O_NONBLOCK this open would wait for a writer that
    // does not exist yet, and with no reader present the program's own open would wait in turn.
    const int pipe = open(PosixPath("mark").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    // The path is quoted so that it stays one argument even if the temporary folder has a space in
    // its name.
    const std::string parameters = "started \"" + PosixPath("mark") + "\"";
    ASSERT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", WinPath("mark.sh").c_str(),
                                                      parameters.c_str(), nullptr, SW_SHOWNORMAL)),
              42);
    std::string text;
    // The line may arrive in pieces, so what is read is collected until the newline.
    while (text.find('\n') == std::string::npos) {
        pollfd ready{pipe, POLLIN, 0};
        // The 30 seconds only limit a failure; normally the wait ends as soon as the program
        // writes.
        ASSERT_EQ(poll(&ready, 1, 30'000), 1) << "the program never wrote";
        char buffer[64];
        const ssize_t n = read(pipe, buffer, sizeof buffer);
        // A read can also give 0 or -1 here, as the pipe does not block; then nothing is added.
        if (n > 0)
            text.append(buffer, size_t(n));
    }
    close(pipe);
    EXPECT_EQ(text, "started\n");
}

// The desktop's opener answers by its exit when it finds no program for what
// it is handed: that answer is the request's, so that the caller can tell
// the user instead of nothing happening; an opener that stays (its program
// running) has started.
TEST_F(ShellCommands, AnOpenerThatFindsNoProgramFailsTheRequest)
{
    const ScopedEnvironment mode("STV_SHELL_EXECUTE", "run");
    const struct {
        // The lines after the script's header. The last case uses exec, so the process that was
        // started becomes the sleep itself and is still there when the answer is given.
        const char* body;
        INT_PTR answer;
    } cases[] = {
        {"exit 3", SE_ERR_NOASSOC},
        {"exit 4", SE_ERR_NOASSOC},
        {"exit 2", SE_ERR_FNF},
        {"echo to the terminal; echo and its errors >&2; exit 0", 42},
        {"exec sleep 5", 42},
    };
    std::filesystem::create_directories(PosixPath("bin"));
    const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
    // The test's folder comes first, so its xdg-open is found before an installed one. The old
    // search path follows, because the script still needs sleep from it; it was copied beforehand,
    // while PATH was unchanged.
    const ScopedEnvironment opener("PATH", (PosixPath("bin") + ":" + path).c_str());
    for (const auto& c : cases) {
        // Each case overwrites the same file, as the opener is found by its name.
        WriteFile("bin/xdg-open", std::string("#!/bin/sh\n") + c.body + "\n");
        ASSERT_EQ(chmod(PosixPath("bin/xdg-open").c_str(), 0755), 0);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "http://example.org/", nullptr, nullptr,
                                                          SW_SHOWNORMAL)),
                  c.answer)
            << c.body;
    }
}

// Makes the same call on two threads: it fails on the main thread, and works on one that
// _beginthreadex started.
TEST(KernelThreads, TheCurrentThreadNamesOnlyThreadsThePlatformStarted)
{
    // The main thread was not started through _beginthreadex.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ERROR_RETURN);
    // Written by the new thread and read by the test only after the wait on the thread's handle,
    // so plain members are enough.
    struct Result {
        int before = 0;
        BOOL set = FALSE;
        int after = 0;
    } result;
    // The lambda captures nothing, since only then does it convert to the function pointer wanted
    // here; the results travel through the argument instead.
    const uintptr_t thread = _beginthreadex(
        nullptr, 0,
        [](void* argument) -> unsigned {
            auto* r = static_cast<Result*>(argument);
            r->before = GetThreadPriority(GetCurrentThread());
            r->set = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
            r->after = GetThreadPriority(GetCurrentThread());
            return 0;
        },
        &result, 0, nullptr);
    ASSERT_NE(thread, 0u);
    const HANDLE handle = reinterpret_cast<HANDLE>(thread);
    ASSERT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(result.before, THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(result.set);
    EXPECT_EQ(result.after, THREAD_PRIORITY_BELOW_NORMAL);
    // The thread has ended, but its handle is still open and goes on answering with the last
    // priority set.
    EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_BELOW_NORMAL);
    CloseHandle(handle);
}

}  // namespace test_kernel_system_info
