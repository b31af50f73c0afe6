/*
 * Forwards pitch-recognition calls to functions bound by name from the Auvex library.
 * PitchRecAuvex holds two things with separate lives: the loaded library, bound on construction
 * and kept across Close, and the recognizer handle that Open obtains and Close gives back. Open
 * comes first and Enable second; without a recognizer, the calls that need one answer false, 0 or
 * an empty name. Settings travel through SetParameter and GetParameter, recognised notes through
 * GetMessage. TakeNameBlock turns a block of packed names into list entries and also serves the
 * software synthesiser.
 */
#include "stvmidi/pitch_rec.h"

#include <cstring>

#include "win32/winbase.h"

namespace stvmidi {

// Takes over the block: it is freed here even when it cannot be locked, so callers must not touch
// it afterwards. With 9 bytes holding "Mic" and "Line", both NUL-terminated, and a count of 3, the
// offset goes 0, 4, 9 and the loop stops with 2 names.
int32_t TakeNameBlock(HGLOBAL block, int32_t count, Tutorix::PtrList& names)
{
    if (!block)
        return 0;
    int32_t taken = 0;
    const size_t size = GlobalSize(block);
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
        size_t at = 0;
        for (int32_t k = 0; k < count && at < size; ++k) {
            // A name the block cuts short ends at the block's end.
            const void* end = std::memchr(bytes + at, 0, size - at);
            const size_t length = end ? size_t(static_cast<const char*>(end) - (bytes + at)) : size - at;
            names.InsertString(-1, new Tutorix::CharString(bytes + at, int(length)));
            ++taken;
            // Steps over the terminator. After an unterminated last name this lands one past the
            // size, which still ends the loop.
            at += length + 1;
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return taken;
}

}  // namespace stvmidi

namespace Tutorix {

namespace {

constexpr const char* kPitchRecLibraryName = "Auvex.dll";

// A missing library or entry leaves the slot null, and the methods test the slot before calling
// through it.
template <typename Proc>
void BindAuvexEntry(HMODULE library, Proc& slot, const char* name)
{
    slot = library ? reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(library, name))) : nullptr;
}

}  // namespace

PitchRecAuvex::PitchRecAuvex()
{
    Reset();
}

PitchRecAuvex::~PitchRecAuvex()
{
    // The order matters: Close needs freePitchRec still bound, and its Reset would load the
    // library again if it were already unloaded.
    Enable(false);
    Close();
    UnloadLibrary();
}

void PitchRecAuvex::LoadLibrary()
{
    library = LoadLibraryA(kPitchRecLibraryName);
    BindAuvexEntry(library, initPitchRec, "AUVEX_InitPitchRec");
    BindAuvexEntry(library, freePitchRec, "AUVEX_FreePitchRec");
    BindAuvexEntry(library, setParameter, "AUVEX_SetPRecParameter");
    BindAuvexEntry(library, getParameter, "AUVEX_GetPRecParameter");
    BindAuvexEntry(library, getSources, "AUVEX_GetPRecSources");
    BindAuvexEntry(library, getMessage, "AUVEX_GetPRecMessage");
    BindAuvexEntry(library, getSystemTime, "AUVEX_GetSystemTime");
}

void PitchRecAuvex::UnloadLibrary()
{
    // The slots are cleared before the module goes, so none is left pointing into unloaded code.
    initPitchRec = nullptr;
    freePitchRec = nullptr;
    setParameter = nullptr;
    getParameter = nullptr;
    getSources = nullptr;
    getMessage = nullptr;
    getSystemTime = nullptr;
    if (library)
        FreeLibrary(library);
    library = nullptr;
}

// Sets the state of an engine without a recognizer. It frees nothing, so Close must give the
// handle back first. A loaded library stays; a load that failed earlier is tried again.
void PitchRecAuvex::Reset()
{
    recognizer = nullptr;
    enabled = false;
    micSource = -1;
    micVolume = 128;
    meterLevel = 0;
    running = false;
    if (!library)
        LoadLibrary();
}

void PitchRecAuvex::Close()
{
    if (recognizer && freePitchRec)
        freePitchRec(recognizer);
    recognizer = nullptr;
    Reset();
}

bool PitchRecAuvex::SetParameter(uint32_t id, int32_t value)
{
    return recognizer && setParameter && setParameter(recognizer, id, value) == AUVEX_SUCCESS;
}

bool PitchRecAuvex::GetParameter(uint32_t id, int32_t& value)
{
    return recognizer && getParameter && getParameter(recognizer, id, &value) == AUVEX_SUCCESS;
}

bool PitchRecAuvex::IsRunning()
{
    // The base class's running flag is not used here: Open sets it before recognition has been
    // enabled.
    return recognizer && enabled;
}

int32_t PitchRecAuvex::GetMeterLevel()
{
    int32_t value = 0;
    // A failed read gives level 0 instead of repeating the last value.
    meterLevel = GetParameter(AUVEX_PREC_METERLEVEL, value) ? value : 0;
    return meterLevel;
}

void PitchRecAuvex::SetTuningFrequency(int32_t hz)
{
    SetParameter(AUVEX_PREC_AFREQUENCY, hz);
}

void PitchRecAuvex::SetWaveType(int32_t type)
{
    SetParameter(AUVEX_PREC_WAVETYPE, type);
}

void PitchRecAuvex::SetVoiceMode(bool on)
{
    SetParameter(AUVEX_PREC_VOICEMODE, on ? 1 : 0);
}

void PitchRecAuvex::SetPitchBend(bool on)
{
    SetParameter(AUVEX_PREC_PITCHBEND, on ? 1 : 0);
}

void PitchRecAuvex::SetNoteOffThreshold(int32_t threshold)
{
    SetParameter(AUVEX_PREC_NOTEOFFTHRESHOLD, threshold);
}

bool PitchRecAuvex::Open(int32_t rate)
{
    // A second Open replaces the recognizer. Close also clears enabled and the microphone source,
    // so the caller has to set these again.
    if (recognizer)
        Close();
    sampleRate = rate;
    if (initPitchRec)
        recognizer = initPitchRec(rate);
    if (recognizer) {
        running = true;
        GetMeterLevel();
    }
    return recognizer != nullptr;
}

bool PitchRecAuvex::Enable(bool on)
{
    if (!recognizer)
        return false;
    SetParameter(AUVEX_PREC_INSTRUMENTTYPE, 0);
    if (SetParameter(AUVEX_PREC_ENABLE, on ? 1 : 0)) {
        enabled = on;
        return true;
    }
    // After a refused request IsRunning answers false, whichever way the switch was to go.
    enabled = false;
    return false;
}

// Unpacks one event: 0x903C64 gives status 0x90, data1 60 and data2 100. The time stamp is written
// even when there is no event; the other three are then left as they were.
bool PitchRecAuvex::GetMessage(int32_t& timeStamp, int32_t& status, int32_t& data1, int32_t& data2)
{
    int32_t t = 0;
    int32_t message = 0;
    const bool taken = recognizer && getMessage && getMessage(recognizer, &t, &message) == AUVEX_SUCCESS;
    timeStamp = t;
    if (!taken)
        return false;
    status = (message >> 16) & 0xFF;
    data1 = (message >> 8) & 0xFF;
    data2 = message & 0xFF;
    return true;
}

int32_t PitchRecAuvex::GetMicVolume()
{
    int32_t value = 0;
    micVolume = GetParameter(AUVEX_PREC_MICVOLUME, value) ? value : 0;
    return micVolume;
}

bool PitchRecAuvex::SetMicVolume(int32_t level)
{
    if (!recognizer)
        return false;
    if (SetParameter(AUVEX_PREC_MICVOLUME, level))
        micVolume = level;
    else
        micVolume = GetMicVolume();
    return level == micVolume;
}

bool PitchRecAuvex::GetMicPlayThru()
{
    int32_t value = 0;
    return GetParameter(AUVEX_PREC_MICPLAYTHRU, value) && value != 0;
}

bool PitchRecAuvex::SetMicPlayThru(bool on)
{
    return SetParameter(AUVEX_PREC_MICPLAYTHRU, on ? 1 : 0);
}

int32_t PitchRecAuvex::GetMicSource()
{
    return micSource;
}

bool PitchRecAuvex::SetMicSource(int32_t index)
{
    if (!recognizer)
        return false;
    if (index < 0) {
        micSource = -1;  // the library keeps its current source
        return true;
    }
    if (SetParameter(AUVEX_PREC_MICSOURCE, index)) {
        micSource = index;
        return true;
    }
    micSource = -1;
    return false;
}

CharString PitchRecAuvex::GetMicSourceName()
{
    CharString name;
    if (!recognizer)
        return name;
    int32_t value = 0;  // no block of ours: the library makes one
    // The handle comes back packed in the int32_t. The block then belongs to this method, which
    // frees it even if the read failed.
    const bool read = GetParameter(AUVEX_PREC_MICSOURCENAME, value);
    HGLOBAL block = AuvexHandleOfValue(value);
    if (read && block) {
        const size_t size = GlobalSize(block);
        if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
            name = CharString(text, int(strnlen(text, size)));
            GlobalUnlock(block);
        }
    }
    if (block)
        GlobalFree(block);
    return name;
}

bool PitchRecAuvex::SetMicSourceName(CharString name)
{
    if (!recognizer)
        return false;
    const size_t length = size_t(name.GetLength());
    // The extra byte, zeroed by the flag, is the terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, length + 1);
    if (!block)
        return false;
    if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, name.GetText(), length);
        GlobalUnlock(block);
    }
    const int32_t value = AuvexHandleValue(block);
    // A value of 0 means "no block", as in GetMicSourceName, so it is not sent. The block lives
    // just for this call.
    const bool set = value != 0 && SetParameter(AUVEX_PREC_MICSOURCENAME, value);
    GlobalFree(block);
    return set;
}

int32_t PitchRecAuvex::GetSources(PtrList& names)
{
    // Emptied first, so a failure leaves no names from an earlier call.
    names.DeleteAllStrings();
    if (!recognizer || !getSources)
        return 0;
    int32_t count = 0;
    HGLOBAL block = nullptr;
    if (getSources(recognizer, &count, &block) != AUVEX_SUCCESS) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    // A block holding fewer names than counted gives only what it holds.
    return stvmidi::TakeNameBlock(block, count, names);
}

// Needs the library but no recognizer, so it can be asked before Open.
int32_t PitchRecAuvex::GetSystemTime()
{
    return getSystemTime ? getSystemTime() : 0;
}

}  // namespace Tutorix
