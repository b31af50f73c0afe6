#include "zalib/library_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/winuser.h"
#include "zalib/path_parts.h"
#include "zalib/za_file.h"

namespace zaLib {

LibraryLoader::LibraryLoader(const char* name, const zaFile* folder)
{
    Load(name, folder);
}

LibraryLoader::~LibraryLoader()
{
    Unload();
}

bool LibraryLoader::Load(const char* name, const zaFile* folder)
{
    Unload();
    if (!name)
        return false;
    if (folder) {
        const CharString path = JoinPath(folder->GetPath(), CharString(name));
        module_ = LoadLibraryA(path.GetText());
    } else {
        module_ = LoadLibraryA(name);
    }
    return module_ != nullptr;
}

bool LibraryLoader::Unload()
{
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
    return true;
}

void LibraryLoader::Attach(HMODULE module)
{
    Unload();
    module_ = module;
}

bool LibraryLoader::GetModuleFile(zaFile& out) const
{
    if (!module_)
        return false;
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module_, path, MAX_PATH);
    // A cut path (length MAX_PATH) names another file: no answer.
    if (length == 0 || length >= MAX_PATH)
        return false;
    out = zaFile(path);
    return true;
}

FARPROC LibraryLoader::GetSymbol(const char* name) const
{
    if (!module_ || !name)
        return nullptr;
    return GetProcAddress(module_, name);
}

namespace {

const MixerCalls kSystemMixer = {mixerGetLineInfoA, mixerGetLineControlsA, mixerGetControlDetailsA,
                                 mixerSetControlDetails};
const MixerCalls* g_mixer = &kSystemMixer;

HMIXEROBJ Object(HMIXER mixer)
{
    return reinterpret_cast<HMIXEROBJ>(mixer);
}

MIXERCONTROLDETAILS Details(const MIXERCONTROLA& control, DWORD channels, DWORD items, std::vector<DWORD>& values)
{
    values.assign(size_t(channels) * (items ? items : 1), 0);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(DWORD);
    details.paDetails = values.data();
    return details;
}

// A uniform control is read and written as one channel.
DWORD ChannelsFor(const MIXERCONTROLA& control, DWORD channels)
{
    return (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || channels == 0 ? 1 : channels;
}

}  // namespace

void SetMixerCalls(const MixerCalls* calls)
{
    g_mixer = calls ? calls : &kSystemMixer;
}

MMRESULT GetMixerLine(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEA* line)
{
    if (!mixer || !line)
        return MMSYSERR_INVALHANDLE;
    std::memset(line, 0, sizeof *line);
    line->cbStruct = sizeof *line;
    line->dwComponentType = destinationType;
    const MMRESULT result =
        g_mixer->getLineInfo(Object(mixer), line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
    if (result != MMSYSERR_NOERROR || sourceType == 0)
        return result;
    for (DWORD source = 0; source < line->cConnections; ++source) {
        MIXERLINEA candidate{};
        candidate.cbStruct = sizeof candidate;
        candidate.dwDestination = line->dwDestination;
        candidate.dwSource = source;
        if (g_mixer->getLineInfo(Object(mixer), &candidate, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) !=
            MMSYSERR_NOERROR)
            continue;
        if (candidate.dwComponentType == sourceType && candidate.cControls > 0) {
            *line = candidate;
            break;
        }
    }
    return result;
}

MMRESULT GetMixerLineId(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD* id)
{
    if (id)
        *id = 0;
    MIXERLINEA line;
    const MMRESULT result = GetMixerLine(mixer, destinationType, sourceType, &line);
    if (result == MMSYSERR_NOERROR && id)
        *id = line.dwLineID;
    return result;
}

MMRESULT GetLineControls(HMIXER mixer, const MIXERLINEA& line, MIXERCONTROLA* controls)
{
    if (!mixer || !controls)
        return MMSYSERR_INVALHANDLE;
    std::memset(controls, 0, sizeof(MIXERCONTROLA) * line.cControls);
    MIXERLINECONTROLSA request{};
    request.cbStruct = sizeof request;
    request.dwLineID = line.dwLineID;
    request.cControls = line.cControls;
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.pamxctrl = controls;
    return g_mixer->getLineControls(Object(mixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
}

DWORD GetControlValue(HMIXER mixer, DWORD channels, const MIXERCONTROLA& control)
{
    if (!mixer)
        return 0;
    std::vector<DWORD> values;
    MIXERCONTROLDETAILS details = Details(control, ChannelsFor(control, channels), 0, values);
    if (g_mixer->getControlDetails(Object(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return 0;
    return values[0];
}

bool SetControlValue(HMIXER mixer, DWORD channels, const MIXERCONTROLA& control, DWORD value)
{
    if (!mixer)
        return false;
    std::vector<DWORD> values;
    MIXERCONTROLDETAILS details = Details(control, ChannelsFor(control, channels), 0, values);
    for (DWORD& entry : values)
        entry = value;
    return g_mixer->setControlDetails(Object(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

DWORD GetListItemValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD index)
{
    if (!mixer || control.cMultipleItems == 0 || index >= control.cMultipleItems)
        return 0;
    std::vector<DWORD> values;
    MIXERCONTROLDETAILS details = Details(control, 1, control.cMultipleItems, values);
    if (g_mixer->getControlDetails(Object(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return 0;
    return values[index];
}

bool SetListItemValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD index, DWORD value)
{
    if (!mixer || control.cMultipleItems == 0 || index >= control.cMultipleItems)
        return false;
    std::vector<DWORD> values;
    MIXERCONTROLDETAILS details = Details(control, 1, control.cMultipleItems, values);
    if (g_mixer->getControlDetails(Object(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return false;
    const bool mux = control.dwControlType == kMixerControlMux;
    if (!mux && control.dwControlType != kMixerControlMixer)
        return false;
    if (mux && value > 0)
        std::fill(values.begin(), values.end(), 0);
    values[index] = value;
    return g_mixer->setControlDetails(Object(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

int ShowMessage(HWND owner, const char* text, const char* caption, UINT style)
{
    // Nothing on this system blocks input, so there is no block to release.
    if (!owner)
        owner = GetForegroundWindow();
    return MessageBoxA(owner, text, caption, style | MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL);
}

int ShowMessage(const char* text, const char* caption, UINT style)
{
    return ShowMessage(nullptr, text, caption, style);
}

void AssertionBox(bool condition, const char* text)
{
    if (!condition)
        ShowMessage(text, "Assertion Error", MB_ICONEXCLAMATION);
}

namespace {

constexpr DWORD kFileDialogFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                                   OFN_NOREADONLYRETURN | OFN_EXPLORER | OFN_ENABLESIZING;
static_assert(kFileDialogFlags == 0x0088880E);

bool RunFileDialog(bool save, zaFile& out, const zaFile* folder, const char* title, const char* initialName)
{
    char file[MAX_PATH] = {};
    if (initialName)
        std::snprintf(file, sizeof file, "%s", initialName);
    const CharString initialFolder = folder ? GetFolderPart(folder->GetPath()) : CharString("");
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    request.lpstrInitialDir = initialFolder.GetText();
    request.lpstrTitle = title;
    request.Flags = kFileDialogFlags;
    const BOOL chosen = save ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
    if (chosen != TRUE)
        return false;
    out = zaFile(file);
    return true;
}

}  // namespace

bool SaveFileDialog(zaFile& out, const zaFile* folder, const char* title, const char* initialName)
{
    return RunFileDialog(true, out, folder, title, initialName);
}

bool OpenFileDialog(zaFile& out, const zaFile* folder, const char* title)
{
    return RunFileDialog(false, out, folder, title, nullptr);
}

void* NullResult()
{
    return nullptr;
}

}  // namespace zaLib
