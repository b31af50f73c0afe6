/*
 * Creates a uniquely named folder with the runtime's directory tree and deletes it all on
 * destruction; if the folder cannot be made, the path stays empty and nothing is copied or
 * removed.
 */
#include "plugin_folder.h"

#include <cstdlib>
#include <system_error>

namespace notexio_test {

namespace fs = std::filesystem;

PluginFolder::PluginFolder(const std::string& jar, const std::string& vmLibrary)
{
    const char* base = std::getenv("TEST_TMPDIR");
    // mkdtemp replaces the six X characters in this string in place, so it must be writable.
    std::string pattern = ((base && base[0]) ? fs::path(base) : fs::temp_directory_path()) / "notexio-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return;
    path_ = pattern;
    fs::create_directories(path_ / "java" / "jre" / "bin" / "client");
    if (!jar.empty())
        fs::copy_file(jar, path_ / "java" / "Parlex5.jar");
    if (!vmLibrary.empty())
        fs::create_symlink(vmLibrary, path_ / "java" / "jre" / "bin" / "client" / "jvm.so");
}

PluginFolder::~PluginFolder()
{
    // Takes the removal error, so the destructor does not throw it.
    std::error_code ignored;
    if (!path_.empty())
        fs::remove_all(path_, ignored);
}

}  // namespace notexio_test
