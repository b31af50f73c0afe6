// Run-time libraries, the sound mixer's lines and controls, top-most message
// boxes, the save and open dialogs, and the library's null value.
#pragma once

#include <cstdint>

#include "win32/commdlg.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

namespace zaLib {

class zaFile;

// Owns one module loaded at run time and frees it on unload and destruction.
class LibraryLoader {
public:
    LibraryLoader() = default;
    // Starts empty, then loads (see Load).
    LibraryLoader(const char* name, const zaFile* folder);
    ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // Frees what is held first, even when the new module then fails to load.
    // With a folder the file of that name in it; without one, the system's
    // search order. True when a module is loaded.
    bool Load(const char* name, const zaFile* folder = nullptr);
    // Always true.
    bool Unload();
    // Takes ownership of a module the caller loaded.
    void Attach(HMODULE module);
    // A handle on the loaded module's file; false when nothing is loaded.
    bool GetModuleFile(zaFile& out) const;
    // Null when nothing is loaded (the system is not asked) or the name is missing.
    FARPROC GetSymbol(const char* name) const;
    HMODULE GetModule() const { return module_; }

private:
    HMODULE module_ = nullptr;
};

// The mixer calls the helpers below go through; a test puts its own in place.
struct MixerCalls {
    MMRESULT(WINAPI* getLineInfo)(HMIXEROBJ, LPMIXERLINEA, DWORD);
    MMRESULT(WINAPI* getLineControls)(HMIXEROBJ, LPMIXERLINECONTROLSA, DWORD);
    MMRESULT(WINAPI* getControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
    MMRESULT(WINAPI* setControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
};
// Null restores the system's mixer.
void SetMixerCalls(const MixerCalls* calls);

// Control kinds of the list controls that select recording sources.
constexpr DWORD kMixerControlMux = 0x70010001;
constexpr DWORD kMixerControlMixer = 0x71010001;

// The line of the destination kind; with a source kind, the first source of
// that kind that has a control replaces it. Answers the first query's code.
MMRESULT GetMixerLine(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEA* line);
// The id of that line; 0 on failure.
MMRESULT GetMixerLineId(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD* id);
// Every control of the line into the caller's array of line->cControls records.
MMRESULT GetLineControls(HMIXER mixer, const MIXERLINEA& line, MIXERCONTROLA* controls);
// The first channel's value; 0 when it cannot be read.
DWORD GetControlValue(HMIXER mixer, DWORD channels, const MIXERCONTROLA& control);
// The value into every channel (one for a uniform control).
bool SetControlValue(HMIXER mixer, DWORD channels, const MIXERCONTROLA& control, DWORD value);
// Item `index` of a list control; 0 when there is none or it cannot be read.
DWORD GetListItemValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD index);
// Only multiplexers and mixer controls: a multiplexer keeps one source
// selected, so a value above 0 clears the other items first.
bool SetListItemValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD index, DWORD value);

// A box on top of everything, owned by the foreground window when no owner
// is given; answers the box's answer.
int ShowMessage(HWND owner, const char* text, const char* caption, UINT style);
int ShowMessage(const char* text, const char* caption, UINT style);
void AssertionBox(bool condition, const char* text);
// The system's save and open dialogs, starting in the folder of `folder`'s
// path; on OK `out` takes the chosen path.
bool SaveFileDialog(zaFile& out, const zaFile* folder, const char* title, const char* initialName);
bool OpenFileDialog(zaFile& out, const zaFile* folder, const char* title);

// The library's one null value.
void* NullResult();

}  // namespace zaLib
