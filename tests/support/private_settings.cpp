// Every test process keeps its settings in a folder of its own, made when
// the process starts and removed when it ends: tests that ctest runs side by
// side never read or overwrite each other's settings file. A folder the
// caller names through STV_CONFIG_HOME is kept.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& PrivateSettingsFolderPath()
{
    static std::string path;
    return path;
}

void RemovePrivateSettingsFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(PrivateSettingsFolderPath(), ignored);
}

struct PrivateSettingsFolder {
    PrivateSettingsFolder()
    {
        const char* named = std::getenv("STV_CONFIG_HOME");
        if (named && named[0])
            return;
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/stv_test_settings_XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        PrivateSettingsFolderPath() = pattern;
        setenv("STV_CONFIG_HOME", pattern.c_str(), 1);
        std::atexit(RemovePrivateSettingsFolder);
    }
};

const PrivateSettingsFolder privateSettingsFolder;

}  // namespace
