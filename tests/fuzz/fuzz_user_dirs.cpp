// The XDG user-folders file on any bytes: the documents folder it names,
// directly and through the shell's folder lookup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "win32/shlobj.h"
#include "win32/winbase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string folder = StvUserDirsDocuments(text, "/home/fuzz");
    // The file names an absolute folder or none.
    if (!folder.empty() && folder[0] != '/')
        std::abort();
    if (stv_fuzz::WriteInputFile("user-dirs.dirs", data, size).empty())
        return 0;
    setenv("XDG_CONFIG_HOME", stv_fuzz::ProcessFolder().c_str(), 1);
    char path[MAX_PATH];
    SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
    return 0;
}
