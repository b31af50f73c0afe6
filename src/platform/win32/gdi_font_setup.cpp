// Fontconfig's start for the graphics stand-in: the fonts the program ships
// lie in a "fonts" folder beside it and join the installed ones, for this
// process only, before the first face is looked up.
#include "win32/gdi_font_internal.h"
#include "win32/winbase.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

namespace stvgdi {

namespace {

constexpr const char* kProgramFontFolder = "fonts";

std::string ProgramFontFolder()
{
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (length == 0 || length >= sizeof(path))
        return {};
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("/\\");
    if (slash == std::string::npos)
        return {};
    folder.resize(slash + 1);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder + kProgramFontFolder;
}

}  // namespace

bool ReadyFontconfig()
{
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        ready = FcInit() == FcTrue;
        if (!ready)
            return;
        // A missing folder adds nothing; the installed fonts still serve.
        const std::string folder = ProgramFontFolder();
        if (!folder.empty())
            FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
    });
    return ready;
}

}  // namespace stvgdi
