/*
 * Wraps Windows global memory, profile, mixer, message box and shell calls, and does the bounded
 * text work that goes with them. A block object keeps its handle, size and lock count together, so
 * that releasing the memory can also give back the locks taken through it. Appending builds on the
 * bounded copy, and the version text is put together piece by piece with the bounded formatter.
 * For the mixer, a caller first finds a line, then passes that line and one of its controls to the
 * value routines, which size their channel array from both. Apart from each block's own fields, no
 * state is kept between calls.
 */
#include "stvmidi/driver_utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace stvmidi {

// ---- GlobalBlock ----

GlobalBlock::GlobalBlock(int32_t size, int32_t kind, bool owns) : ownsMemory(owns)
{
    // The result is dropped here, so a caller learns of a failed allocation from a null memory
    // field.
    Allocate(size, kind);
}

GlobalBlock::GlobalBlock(HGLOBAL existing, bool owns) : memory(existing), kind(existing ? 1 : 0), ownsMemory(owns)
{
    // GlobalSize reports the block's actual size, which can be larger than the size once asked
    // for.
    if (existing)
        size = int32_t(GlobalSize(existing));
}

// A block that is not owned outlives the object, and locks still counted here stay on it.
GlobalBlock::~GlobalBlock()
{
    if (ownsMemory)
        Free();
}

bool GlobalBlock::Allocate(int32_t newSize, int32_t newKind)
{
    if (newKind != 1 && newKind != 2)
        return false;
    // Must come before the assignments below, because Free resets kind and size when it releases a
    // block.
    Free();
    if (newSize > 0)
        memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, SIZE_T(newSize));
    // Set even when no block was made, as with size 0; memory, not kind, tells whether a block
    // exists.
    kind = newKind;
    size = newSize;
    return memory != nullptr;
}

void GlobalBlock::Free()
{
    if (!memory)
        return;
    for (; lockCount > 0; --lockCount)
        GlobalUnlock(memory);
    GlobalFree(memory);
    memory = nullptr;
    kind = 0;
    size = 0;
}

void* GlobalBlock::Lock()
{
    if (!memory)
        return nullptr;
    ++lockCount;
    return GlobalLock(memory);
}

void GlobalBlock::Unlock()
{
    // Surplus calls are ignored, so the object never gives back a lock it did not take itself.
    if (memory && lockCount > 0) {
        GlobalUnlock(memory);
        --lockCount;
    }
}

// ---- Strings and settings ----

size_t BoundedCopy(char* dest, size_t destSize, const char* src, size_t maxCount)
{
    if (!dest || destSize == 0)
        return src ? std::strlen(src) + 1 : 1;
    // A null source counts as an empty text: a copy empties dest and an append leaves its text as
    // it was.
    if (!src)
        src = "";
    size_t length = std::strlen(src);
    // With destSize 5 and source "abcdef", maxCount 4 stores "abcd" and answers 0; maxCount 5
    // demands the whole text, stores nothing and answers 7.
    if (maxCount < destSize) {
        if (length > maxCount)
            length = maxCount;
    } else if (length + 1 > destSize) {
        return length + 1;
    }
    // memmove, unlike memcpy, allows source and destination to overlap.
    std::memmove(dest, src, length);
    dest[length] = '\0';
    return 0;
}

size_t BoundedAppend(char* dest, size_t destSize, const char* src, size_t maxCount)
{
    if (!dest || destSize == 0)
        return src ? std::strlen(src) + 1 : 1;
    const size_t used = strnlen(dest, destSize);
    if (used >= destSize)
        return used + 1;  // not a terminated text: leave it alone
    // maxCount is weighed against the room left, not the whole buffer. With "abc" in 8 bytes, 5
    // are left: appending "defgh" with maxCount 4 gives "abcdefg", while maxCount 5 adds nothing
    // and answers 3 + 6 = 9.
    const size_t needed = BoundedCopy(dest + used, destSize - used, src, maxCount);
    return needed == 0 ? 0 : used + needed;
}

size_t BoundedConcat(char* dest, size_t destSize, const char* src)
{
    return BoundedAppend(dest, destSize, src, SIZE_MAX);
}

bool WriteIniInt(const char* section, const char* key, int32_t value, const char* file)
{
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, file) != FALSE;
}

int FormatText(char* buffer, size_t size, const char* format, ...)
{
    if (!buffer || size == 0)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // vsnprintf answers the length the full text would have had; capping it lets callers use the
    // result as an offset to the terminator.
    return size_t(n) < size ? n : int(size - 1);
}

// ---- Mixer ----

MMRESULT GetMixerLine(HMIXER mixer, DWORD componentType, DWORD sourceType, MIXERLINEA* line)
{
    if (!line)
        return MMSYSERR_INVALPARAM;
    std::memset(line, 0, sizeof *line);
    line->cbStruct = sizeof *line;
    line->dwComponentType = componentType;
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
    MMRESULT result = mixerGetLineInfoA(object, line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
    if (result != MMSYSERR_NOERROR || sourceType == 0 || line->cConnections == 0)
        return result;
    const MIXERLINEA destination = *line;
    for (DWORD i = 0; i < destination.cConnections; ++i) {
        MIXERLINEA source{};
        source.cbStruct = sizeof source;
        source.dwDestination = destination.dwDestination;
        source.dwSource = i;
        result = mixerGetLineInfoA(object, &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE);
        // A source that cannot be read is passed over and the search goes on.
        if (result == MMSYSERR_NOERROR && source.dwComponentType == sourceType) {
            *line = source;
            return MMSYSERR_NOERROR;
        }
    }
    // No source of that kind: say so rather than pass the destination off as one.
    *line = destination;
    // result holds only the last query's outcome: an earlier failure followed by a readable source
    // of another type ends as MIXERR_INVALLINE.
    return result != MMSYSERR_NOERROR ? result : MMRESULT(MIXERR_INVALLINE);
}

namespace {

DWORD MixerChannelsOf(const MIXERLINEA& line, const MIXERCONTROLA& control)
{
    // A uniform control has one value for all channels. The answer is at least 1, so the value
    // arrays are never empty and front() and back() are valid.
    if ((control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || line.cChannels == 0)
        return 1;
    return line.cChannels;
}

MMRESULT MixerDetails(HMIXER mixer, const MIXERCONTROLA& control, std::vector<MIXERCONTROLDETAILS_UNSIGNED>& values,
                      bool write)
{
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    // The mixer reads or writes one element per channel, so the array's length must be the channel
    // count.
    details.cChannels = DWORD(values.size());
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details.paDetails = values.data();
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
    return write ? mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE)
                 : mixerGetControlDetailsA(object, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
}

}  // namespace

uint32_t GetMixerControlValue(HMIXER mixer, const MIXERLINEA& line, const MIXERCONTROLA& control)
{
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(MixerChannelsOf(line, control), MIXERCONTROLDETAILS_UNSIGNED{0});
    if (MixerDetails(mixer, control, values, false) != MMSYSERR_NOERROR)
        return 0;
    return values.front().dwValue;
}

bool SetMixerControlValue(HMIXER mixer, const MIXERLINEA& line, const MIXERCONTROLA& control, uint32_t value)
{
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(MixerChannelsOf(line, control), MIXERCONTROLDETAILS_UNSIGNED{0});
    if (values.size() > 2 && MixerDetails(mixer, control, values, false) != MMSYSERR_NOERROR)
        return false;  // the channels between first and last keep their values
    // With one channel, first and last are the same element; with two, both are replaced, so no
    // earlier read is needed.
    values.front().dwValue = value;
    values.back().dwValue = value;
    return MixerDetails(mixer, control, values, true) == MMSYSERR_NOERROR;
}

// ---- Messages ----

int ShowTopMessage(const char* text, const char* caption, UINT style)
{
    return MessageBoxA(nullptr, text, caption, style | MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL);
}

// ---- Version text ----

const char* FormatDriverVersion(uint32_t word, char* buffer, size_t size)
{
    // The longest result, such as "255.15.15rc255d", fits well within 32, so the offsets below
    // stay inside the buffer.
    if (!buffer || size < 32)
        return nullptr;
    const uint32_t major = word >> 24;
    const uint32_t minor = (word >> 20) & 0xF;
    const uint32_t revision = (word >> 16) & 0xF;
    const bool development = (word & 0x8000) != 0;
    // Bit 15 is the development flag, so the stage is taken from the seven bits below it.
    const uint32_t stage = (word >> 8) & 0x7F;
    const uint32_t build = word & 0xFF;
    static const char* const kYearNames[] = {"97",   "98",   "2000", "2001", "2002", "2003", "2004",
                                             "2005", "2006", "2007", "2008", "2009", "2010", "2011"};
    const uint32_t version = major * 16 + minor;
    int n;
    // Versions 3.8 to 16.15 are shown by year; major 3 to 16 gives index 0 to 13, exactly the
    // table. 0x10000303 becomes "2011.rc3", 0x03818105 becomes "97a.a5d", and 0x02100005, outside
    // the range, "2.1.0v5".
    if (version >= 3 * 16 + 8 && version <= 16 * 16 + 15) {
        n = FormatText(buffer, size, "%s", kYearNames[major - 3]);
        if (revision != 0)
            n += FormatText(buffer + n, size - size_t(n), "%c", char('a' + revision - 1));
        n += FormatText(buffer + n, size - size_t(n), ".");
    } else {
        n = FormatText(buffer, size, "%u.%u.%u", major, minor, revision);
    }
    static const char* const kStageMarks[] = {"v", "a", "b", "rc", "r"};
    const char* mark = stage < 5 ? kStageMarks[stage] : "?";
    FormatText(buffer + n, size - size_t(n), "%s%u%s", mark, build, development ? "d" : "");
    return buffer;
}

void StartVolumeControl(HWND owner, bool recording)
{
    OSVERSIONINFOA version{};
    // GetVersionExA requires the structure's size to be filled in before the call.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    const char* program = version.dwMajorVersion < 6 ? "sndvol32.exe" : "sndvol.exe";
    ShellExecuteA(owner, "open", program, recording ? " /r" : nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace stvmidi
