// Small services shared by the driver's parts: a movable global-memory block,
// bounded string copies, INI integers, mixer lines, a top-most message box
// and the text of the driver's version word. They live in the driver's own
// namespace, apart from the program's helpers of the same names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/mmsystem.h"
#include "win32/wintypes.h"
#include "zalib/mixer_line_control.h"

namespace stvmidi {

// A movable, zero-filled, shareable global-memory block (sample and name
// buffers). Kinds 1 and 2 are blocks the object allocates; 0 is none; any
// other kind is refused.
class GlobalBlock {
public:
    GlobalBlock(int32_t size, int32_t kind, bool owns);
    // Adopts an existing block as kind 1.
    GlobalBlock(HGLOBAL existing, bool owns);
    ~GlobalBlock();
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    // Frees the old block, then takes a new one of `size` bytes (0: none).
    // False, nothing changed, for a kind other than 1 or 2; else whether a
    // block exists.
    bool Allocate(int32_t size, int32_t kind);
    // Undoes every lock taken through the object, then frees the block.
    void Free();
    // The block's address (counted as a lock); null without a block.
    void* Lock();
    void Unlock();

    HGLOBAL memory = nullptr;
    int32_t kind = 0;
    int32_t lockCount = 0;
    int32_t size = 0;
    bool ownsMemory = false;
};

// Copies at most maxCount characters and terminates, when maxCount is below
// destSize; otherwise the whole source must fit with its terminator, else
// nothing is copied. Answers 0 when copied, else the size the copy needs.
size_t BoundedCopy(char* dest, size_t destSize, const char* src, size_t maxCount);
// Appends at most maxCount characters (the same rule) to the text in dest.
size_t BoundedAppend(char* dest, size_t destSize, const char* src, size_t maxCount);
// Appends the whole source, or nothing when it does not fit.
size_t BoundedConcat(char* dest, size_t destSize, const char* src);

// Writes value as decimal text with the profile functions.
bool WriteIniInt(const char* section, const char* key, int32_t value, const char* file);

// printf into a buffer of `size` characters, cut and terminated; answers the
// characters stored, -1 for a null or empty buffer.
int FormatText(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The destination line of componentType; when sourceType is not 0 and the
// line has connections, the first of its sources of that component type
// (the last error when none is). MMSYSERR_NOERROR or the mixer's error.
MMRESULT GetMixerLine(HMIXER mixer, DWORD componentType, DWORD sourceType, MIXERLINEA* line);
// One routine with the program's sound devices.
using zaLib::GetMixerLineControl;
// The value of the control's first channel; 0 when it cannot be read.
uint32_t GetMixerControlValue(HMIXER mixer, const MIXERLINEA& line, const MIXERCONTROLA& control);
// Sets value on the first and the last channel of the line.
bool SetMixerControlValue(HMIXER mixer, const MIXERLINEA& line, const MIXERCONTROLA& control, uint32_t value);

// A message box without owner, top-most, brought to the front and task-modal.
int ShowTopMessage(const char* text, const char* caption, UINT style);

// Starts the system's volume control through the shell, owned by `owner`;
// `recording` opens its recording view.
void StartVolumeControl(HWND owner, bool recording);

// The text of a version word ("2011.rc3"); null, nothing written, for a
// buffer below 32 characters.
const char* FormatDriverVersion(uint32_t word, char* buffer, size_t size);

}  // namespace stvmidi
