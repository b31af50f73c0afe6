// A fresh folder for one test or one measuring run, removed with everything
// in it at the end: under `under` when given, else under $TMPDIR (an
// absolute one) or /tmp.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace stvtest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem = "stv_test", std::string under = std::string())
    {
        if (under.empty()) {
            const char* base = std::getenv("TMPDIR");
            under = base && base[0] == '/' ? base : "/tmp";
        }
        std::string pattern = under + "/" + stem + "_XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace stvtest
