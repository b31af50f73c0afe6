// Java start-up against a fake VM library (fake_jvm.cpp) that fails on
// demand; each test lets the fake library go again, so that the next one
// meets a process without a VM library, as ctest's process per test does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_host.h"
#include "notexio/jvm/vm_startup.h"
#include "notexio/plugin/menu_commands.h"
#include "notexio/plugin/plugin_state.h"
#include "plugin_folder.h"
#include "support/scoped_environment.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winreg.h"

namespace notexio_vm_startup_failures_test {
namespace {

using namespace notexio;

template <typename Fn>
Fn FakeExport(const char* name)
{
    HMODULE fake = GetModuleHandleA(NOTEXIO_FAKE_JVM);
    return fake ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(fake, name))) : nullptr;
}

int FakeCount(const char* name)
{
    auto count = FakeExport<int (*)()>(name);
    return count ? count() : -1;
}

std::string FakeLastHeapLimit()
{
    auto limit = FakeExport<const char* (*)()>("FakeJvmLastHeapLimit");
    return limit ? limit() : "";
}

void SetRegisteredRuntime(const char* version, const std::string& library)
{
    const std::string keyName = std::string("Software\\JavaSoft\\Java Runtime Environment\\") + version;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "RuntimeLib", 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                             DWORD(library.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// What a test leaves behind goes with it, so that the next one (run in the
// same process when the executable runs whole) starts as a fresh process
// does: no VM library loaded (its counts start again at its next load), no
// runtime registered, no runtime remembered.
void ForgetRuntimes()
{
    for (int i = 0; i < 16; ++i) {
        HMODULE fake = GetModuleHandleA(NOTEXIO_FAKE_JVM);
        if (!fake || !FreeLibrary(fake))
            break;
    }
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\JavaSoft");
    Runtime() = JavaRuntime();
}

class StartupFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetRuntimes();
        State() = ModuleState();
        notexio_fake_host::Reset();
    }
    void TearDown() override { ForgetRuntimes(); }

    void UseFolder(const notexio_test::PluginFolder& folder)
    {
        notexio_fake_host::Get().pluginFolder = folder.Path().string();
    }
};

TEST(ClassPathOption, TheWindowsFormNamesTheFolderFourTimes)
{
    EXPECT_EQ(BuildJavaClassPathOption("C:\\Prog\\Plug\\", '\\', ';'),
              "-Djava.class.path=C:\\Prog\\Plug\\java\\Parlex5.jar;C:\\Prog\\Plug\\java\\xercesImpl.jar;"
              "C:\\Prog\\Plug\\java\\xml-apis.jar;C:\\Prog\\Plug\\java\\jai_imageio.jar;.");
    EXPECT_EQ(BuildJavaClassPathOption("/opt/plug/", '/', ':'),
              "-Djava.class.path=/opt/plug/java/Parlex5.jar:/opt/plug/java/xercesImpl.jar:"
              "/opt/plug/java/xml-apis.jar:/opt/plug/java/jai_imageio.jar:.");
}

TEST_F(StartupFailures, AFolderWithoutItsBackslashGetsOneAndGivesTheDefinitionPaths)
{
    notexio_fake_host::Get().pluginFolder = "C:\\Prog\\Plug";
    EXPECT_FALSE(StartJavaVM());
    EXPECT_STREQ(Runtime().pluginFolder, "C:\\Prog\\Plug\\");
    EXPECT_STREQ(Runtime().partwiseDtdPath, "C:/Prog/Plug/DTD/partwise.dtd");
    EXPECT_STREQ(Runtime().timewiseDtdPath, "C:/Prog/Plug/DTD/timewise.dtd");
    EXPECT_STREQ(Runtime().timepartXslPath, "C:/Prog/Plug/DTD/timepart.xsl");
    EXPECT_STREQ(Runtime().to10XslPath, "C:/Prog/Plug/DTD/to10.xsl");
    // No runtime there nor in the registry.
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{2});
    EXPECT_TRUE(State().javaFailed);
}

TEST_F(StartupFailures, AFolderEndingWithItsSeparatorKeepsOne)
{
    notexio_fake_host::Get().pluginFolder = "C:\\Prog\\Plug\\";
    StartJavaVM();
    EXPECT_STREQ(Runtime().pluginFolder, "C:\\Prog\\Plug\\");
}

TEST_F(StartupFailures, NoPluginFolderFailsWithText2)
{
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{2});
    EXPECT_EQ(notexio_fake_host::Get().alerts[0].style, kAlertError);
    EXPECT_TRUE(State().javaFailed);
    EXPECT_STREQ(Runtime().pluginFolder, "");
}

TEST_F(StartupFailures, AVmAlreadyInTheProcessIsRefusedWithoutDisablingTheCommands)
{
    ScopedEnvironment script("NOTEXIO_FAKE_JVM", "created");
    ASSERT_NE(LoadLibraryA(NOTEXIO_FAKE_JVM), nullptr);
    notexio_test::PluginFolder folder("", "");
    UseFolder(folder);
    EXPECT_FALSE(StartJavaVM());
    EXPECT_FALSE(State().javaFailed);
    EXPECT_EQ(ExtensionGetMenuStatus(kImportCommand), 1);
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(notexio_fake_host::AlertIds(), (std::vector<int16_t>{61, 61}));
    EXPECT_EQ(FakeCount("FakeJvmCreatedQueries"), 2);
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), 0);
}

TEST_F(StartupFailures, OutOfMemoryIsRetriedWithASmallerHeapThenAnotherFailureEndsIt)
{
    ScopedEnvironment script("NOTEXIO_FAKE_JVM", "create=-4,-1");
    notexio_test::PluginFolder folder("", NOTEXIO_FAKE_JVM);
    UseFolder(folder);
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), 2);
    EXPECT_EQ(FakeLastHeapLimit(), "-Xmx192m");
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{31});
    EXPECT_TRUE(State().javaFailed);
    // Later attempts say so at once, and the conversions are disabled.
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), 2);
    EXPECT_EQ(notexio_fake_host::AlertIds(), (std::vector<int16_t>{31, 31}));
    EXPECT_EQ(ExtensionGetMenuStatus(kImportCommand), 0);
    EXPECT_EQ(ExtensionGetMenuStatus(kExportCommand), 0);
    EXPECT_EQ(ExtensionGetMenuStatus(kAboutCommand), 1);
}

// The answers of successive JNI_CreateJavaVM calls, how many calls they
// give and the heap limit of the last one; one case per process.
struct CreateAnswers {
    const char* script;
    int calls;
    const char* lastHeapLimit;
};

class CreateAnswersInTurn : public StartupFailures, public ::testing::WithParamInterface<CreateAnswers> {};

TEST_P(CreateAnswersInTurn, OnlyOutOfMemoryIsRetriedEachTimeWithASmallerHeap)
{
    ScopedEnvironment script("NOTEXIO_FAKE_JVM", GetParam().script);
    notexio_test::PluginFolder folder("", NOTEXIO_FAKE_JVM);
    UseFolder(folder);
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), GetParam().calls);
    EXPECT_EQ(FakeLastHeapLimit(), GetParam().lastHeapLimit);
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{31});
    EXPECT_TRUE(State().javaFailed);
}

INSTANTIATE_TEST_SUITE_P(Answers, CreateAnswersInTurn,
                         ::testing::Values(CreateAnswers{"create=-4,-4,-4", 3, "-Xmx128m"},
                                           CreateAnswers{"create=-4,-1", 2, "-Xmx192m"},
                                           CreateAnswers{"create=-3,-4", 1, "-Xmx256m"},
                                           CreateAnswers{"create=-1", 1, "-Xmx256m"}));

TEST_F(StartupFailures, TheFirstRegisteredRuntimeThatOpensIsUsed)
{
    ScopedEnvironment script("NOTEXIO_FAKE_JVM", "create=-1");
    SetRegisteredRuntime("1.5", NOTEXIO_FAKE_JVM);
    SetRegisteredRuntime("1.4", "/nonexistent/notexio-runtime-1.4/libjvm.so");
    notexio_test::PluginFolder folder("", "");
    UseFolder(folder);
    EXPECT_FALSE(StartJavaVM());
    // The VM library of 1.5 was asked to make the VM (text 31, not text 2).
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), 1);
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{31});
}

TEST_F(StartupFailures, ARegisteredRuntimeWithoutItsLibraryFailsWithText2)
{
    SetRegisteredRuntime("1.6", "/nonexistent/notexio-runtime-1.6/libjvm.so");
    SetRegisteredRuntime("1.5", NOTEXIO_FAKE_JVM);
    notexio_test::PluginFolder folder("", "");
    UseFolder(folder);
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{2});
    EXPECT_EQ(GetModuleHandleA(NOTEXIO_FAKE_JVM), nullptr);
}

TEST_F(StartupFailures, TheImportCommandStartsTheVmOnItsFirstUse)
{
    ScopedEnvironment script("NOTEXIO_FAKE_JVM", "create=-1");
    notexio_test::PluginFolder folder("", NOTEXIO_FAKE_JVM);
    UseFolder(folder);
    ExtensionVersion(0x10000000);
    StvClearOpenFileScript();
    StvPushOpenFileAnswer("/tmp/score.xml");
    EXPECT_EQ(ExtensionInvoke(nullptr, kImportCommand), 0);
    EXPECT_EQ(FakeCount("FakeJvmCreateCalls"), 1);
    EXPECT_EQ(ExtensionGetMenuStatus(kImportCommand), 0);
}

}  // namespace
}  // namespace notexio_vm_startup_failures_test
