#include "stv/dialogs/soft_synth_path.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/bounded_copy.h"
#include "win32/commdlg.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "zalib/za_file.h"

zaLib::CharString CurrentSoundFontPath;

namespace {

constexpr const char kSoundFontFilter[] = "SoundFont\0*.SF2\0All\0*.*\0";
constexpr const char kChooserStartText[] = "Select A SoundFont";

// The driver's INI file in the user's data folder; false (reported) when
// the folder does not leave room for the name. A run from the command line
// sets no data folder: the settings folder holds the file then, as it does
// the audio engine's, never the file-system root.
bool SoundFontIniPath(char (&path)[MAX_PATH])
{
    const std::string folder = UserDataFolderPath[0] != '\0' ? std::string(UserDataFolderPath) : StvSettingsFolder();
    const int written = std::snprintf(path, sizeof path, "%s\\%s", folder.c_str(), kSoundFontIniFile);
    if (written < 0 || size_t(written) >= sizeof path) {
        ReportStringOverflow();
        return false;
    }
    return true;
}

}  // namespace

zaLib::CharString DefaultSoundFontPath()
{
    char folder[MAX_PATH] = "";
    MakeProgramFolderPath(folder, int(sizeof folder), nullptr);
    size_t length = std::strlen(folder);
    while (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/'))
        folder[--length] = '\0';
    char path[MAX_PATH + 16] = "";
    std::snprintf(path, sizeof path, "%s\\%s", folder, kDefaultSoundFontName);
    return zaLib::CharString(path);
}

void LoadSoundFontPath()
{
    const zaLib::CharString fallback = DefaultSoundFontPath();
    CurrentSoundFontPath = fallback;
    char ini[MAX_PATH] = "";
    // An INI path that does not fit names no file: the default stays.
    if (!SoundFontIniPath(ini))
        return;
    char value[kSoundFontPathBuffer] = "";
    GetPrivateProfileStringA(kSoundFontIniSection, kSoundFontIniKey, fallback.GetText(), value, sizeof value, ini);
    if (value[0] != '\0')
        CurrentSoundFontPath = zaLib::CharString(value);
}

const zaLib::CharString& GetSoundFontPath()
{
    LoadSoundFontPath();
    return CurrentSoundFontPath;
}

void CopySoundFontPath(zaLib::CharString& out)
{
    LoadSoundFontPath();
    out = CurrentSoundFontPath;
}

void GetSoundFontPathString(zaLib::CharString& out)
{
    LoadSoundFontPath();
    const zaLib::zaFile file(CurrentSoundFontPath, zaLib::kFileKindDefault);
    out = file.IsValid() ? file.GetPath() : zaLib::CharString();
}

bool SoundFontFileExists()
{
    LoadSoundFontPath();
    const zaLib::zaFile file(CurrentSoundFontPath, zaLib::kFileKindDefault);
    return file.IsValid() && file.IsFile();
}

bool ChooseSoundFontFile()
{
    LoadSoundFontPath();
    char chosen[kSoundFontPathBuffer] = "";
    std::snprintf(chosen, sizeof chosen, "%s", kChooserStartText);
    OPENFILENAMEA info{};
    info.lStructSize = sizeof info;
    info.lpstrFilter = kSoundFontFilter;
    info.nFilterIndex = 1;
    info.lpstrFile = chosen;
    info.nMaxFile = sizeof chosen;
    info.Flags = OFN_DONTADDTORECENT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (GetOpenFileNameA(&info) != 1)
        return false;
    CurrentSoundFontPath = zaLib::CharString(chosen);
    // Kept where the driver and every later query read it.
    char ini[MAX_PATH] = "";
    if (!SoundFontIniPath(ini))
        return false;
    return WritePrivateProfileStringA(kSoundFontIniSection, kSoundFontIniKey, chosen, ini) != FALSE;
}
