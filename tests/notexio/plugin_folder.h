// A temporary internal plug-in folder for Notexio: the converter jar in its
// "java" folder and a VM library linked in as the private runtime. Removed
// with the object.
#pragma once

#include <filesystem>
#include <string>

namespace notexio_test {

class PluginFolder {
public:
    // `jar` becomes java/Parlex5.jar unless empty; `vmLibrary` the private
    // runtime unless empty.
    PluginFolder(const std::string& jar, const std::string& vmLibrary);
    ~PluginFolder();
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace notexio_test
