// The host-service natives that carry texts, on the JDK's VM: font names
// both ways, paths by the host's year and the INI file.
#include <string>

#include "java_vm_fixture.h"
#include "notexio/natives/host_service_natives.h"
#include "notexio/plugin/menu_commands.h"

namespace notexio_host_service_strings_test {
namespace {

using namespace notexio;

// Runs the text natives on a real Java VM and compares the strings that cross with what the fake
// host holds or recorded. The tests assert started_ first, since env_ is of no use without a
// running VM. In the path test, the year set by ExtensionVersion decides whether the host is
// asked.
class HostServiceStrings : public notexio_test::JavaVmTest {
protected:
    std::string Text(jstring text)
    {
        // Keeps a null string apart from an empty one: a missing font gives "", a refused path
        // gives null.
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        // Copied before the release, after which chars is no longer valid.
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    }
};

TEST_F(HostServiceStrings, FontNamesCrossBothWaysAndALongNameIsCut)
{
    ASSERT_TRUE(started_);
    EXPECT_EQ(Text(FontNumToNameNative(env_, nullptr, 1)), "Cambrel");
    EXPECT_EQ(Text(FontNumToNameNative(env_, nullptr, 5)), "") << "a missing font gives the empty string";
    EXPECT_EQ(FontNameToNumNative(env_, nullptr, env_->NewStringUTF("Cambrel")), 9);
    EXPECT_EQ(notexio_fake_host::Get().lastFontName, "Cambrel");
    const std::string longName(300, 'F');
    EXPECT_EQ(FontNameToNumNative(env_, nullptr, env_->NewStringUTF(longName.c_str())), 9);
    // Of 300 characters 255 reach the host, and the lookup still answers 9 instead of failing.
    EXPECT_EQ(notexio_fake_host::Get().lastFontName, std::string(255, 'F'));
    EXPECT_EQ(FontNameToNumNative(env_, nullptr, nullptr), -1);
}

TEST_F(HostServiceStrings, PathsNeedA2003HostAndTheIniFileComesFromTheHostThen)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.documentPath = "/scores/Etude.stv";
    ExtensionVersion(0x07000000);
    EXPECT_EQ(Text(GetDocumentPathNative(env_, nullptr, 1)), "<null>");
    EXPECT_EQ(Text(GetStavioPathNative(env_, nullptr, 11)), "<null>");
    const std::string ini = Text(GetIniFileNameNative(env_, nullptr));
    // Only the 10 characters of the file name are compared, as the folder in front depends on how
    // the process was started.
    EXPECT_EQ(ini.substr(ini.size() - 10), "STAVIO.INI") << "from the command line: " << ini;

    ExtensionVersion(0x10000000);
    EXPECT_EQ(Text(GetDocumentPathNative(env_, nullptr, 1)), "/scores/Etude.stv");
    EXPECT_EQ(Text(GetDocumentPathNative(env_, nullptr, 2)), "<null>");
    EXPECT_EQ(Text(GetStavioPathNative(env_, nullptr, 11)), host.pluginFolder);
    EXPECT_EQ(Text(GetIniFileNameNative(env_, nullptr)), "<null>") << "this host names no INI file";
}

}  // namespace
}  // namespace notexio_host_service_strings_test
