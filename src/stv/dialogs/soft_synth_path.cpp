#include "stv/dialogs/soft_synth_path.h"

#include "win32/winbase.h"

namespace {

std::string ProgramFolder()
{
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof(buffer));
    if (length == 0 || length >= sizeof(buffer))
        return std::string();
    const std::string path(buffer, length);
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

std::string GetSoftSynthSoundFontPath()
{
    const std::string folder = ProgramFolder();
    const std::string ini = folder + "\\STVMIDI.INI";
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("SSYNTHDRVR", "SoundFontPath", "", value, sizeof(value), ini.c_str());
    if (value[0] != '\0')
        return value;
    return folder + "\\synthgms.sf2";
}
