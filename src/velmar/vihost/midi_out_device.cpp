/*
 * Drives one output port through the Windows multimedia calls, with a null handle meaning closed.
 * The channel methods build a short message in SendChannel and pass it to Send, which may rewrite
 * its status before it goes out. Longer messages are prepared, queued and then either waited for
 * or left with the port. In the second case the message remembers the device, and the pending
 * table frees the block after the port is done, swept from OwnCallback or SweepPending.
 */
#include "velmar/vihost/midi_out_device.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// How long a waiting send gives the port before it resets it: this many
// milliseconds and one more per byte.
constexpr DWORD kSysexWaitMs = 2000;

std::atomic<CMidiOutDevice::WaitClock> g_sysexWaitClock{nullptr};

DWORD SysexWaitNow()
{
    // Loaded once, so a SetWaitClock(nullptr) on another thread cannot fall between the test and
    // the call.
    const CMidiOutDevice::WaitClock clock = g_sysexWaitClock.load();
    return clock ? clock() : timeGetTime();
}

}  // namespace

void CMidiOutDevice::SetWaitClock(WaitClock clock)
{
    g_sysexWaitClock.store(clock);
}

CMidiOutDevice::~CMidiOutDevice()
{
    if (handle)
        Close();
}

void CALLBACK CMidiOutDevice::OwnCallback(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    auto* device = reinterpret_cast<CMidiOutDevice*>(instance);
    switch (message) {
    case MOM_OPEN:
        if (device)
            device->OnOpened();
        break;
    case MOM_CLOSE:
        if (device)
            device->OnClosed();
        break;
    case MOM_DONE:
        // Only the table is touched here: finished blocks are unprepared and freed.
        SweepPendingSysex();
        break;
    default:
        break;
    }
}

int32_t CMidiOutDevice::Open(UINT deviceIndex, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    // An open port is closed before the flags are checked, so a refused call also leaves the
    // device closed.
    if (handle)
        Close();
    if ((flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION)
        return 0;
    if (callback == kMidiOutOwnCallback)
        callback = reinterpret_cast<DWORD_PTR>(&CMidiOutDevice::OwnCallback);
    if (instance == kMidiOutOwnCallback)
        instance = reinterpret_cast<DWORD_PTR>(this);
    MMRESULT result = MMSYSERR_ERROR;
    HMIDIOUT opened = nullptr;
    try {
        result = midiOutOpen(&opened, deviceIndex, callback, instance, flags);
    } catch (...) {
        result = MMSYSERR_ERROR;
    }
    if (result != MMSYSERR_NOERROR || !opened) {
        handle = nullptr;
        return 0;
    }
    handle = opened;
    // Zeroed first, so a failed read leaves dwSupport 0 and the patch caching calls refuse.
    std::memset(&caps, 0, sizeof caps);
    midiOutGetDevCapsA(deviceIndex, &caps, sizeof caps);
    CMidiDevice::Open(deviceIndex, callback, instance, flags);
    return 1;
}

int32_t CMidiOutDevice::OpenByName(const char* wanted, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (!wanted)
        return 0;
    const UINT devices = midiOutGetNumDevs();
    for (UINT i = 0; i < devices; ++i) {
        MIDIOUTCAPSA found = {};
        if (midiOutGetDevCapsA(i, &found, sizeof found) != MMSYSERR_NOERROR)
            continue;
        found.szPname[sizeof found.szPname - 1] = '\0';
        if (std::strcmp(found.szPname, wanted) != 0)
            continue;
        // The first port with the name decides; if it does not open, later ports of the same name
        // are not tried.
        if (!Open(i, callback, instance, flags))
            return 0;
        // Set after Open, because Open may close an earlier port and Close empties the name.
        SetName(wanted);
        return 1;
    }
    return 0;
}

int32_t CMidiOutDevice::Reset()
{
    if (!handle)
        return 0;
    midiOutReset(handle);
    return 1;
}

int32_t CMidiOutDevice::Close()
{
    if (!handle)
        return 0;
    // midiOutClose refuses while long buffers are still queued; the reset hands them back first.
    Reset();
    midiOutClose(handle);
    handle = nullptr;
    return CMidiDevice::Close();
}

int32_t CMidiOutDevice::Message(UINT message, DWORD_PTR param1, DWORD_PTR param2)
{
    return handle ? int32_t(midiOutMessage(handle, message, param1, param2)) : 0;
}

const char* CMidiOutDevice::GetErrorText(UINT error)
{
    errorText[0] = '\0';
    midiOutGetErrorTextA(error, errorText, sizeof errorText);
    errorText[sizeof errorText - 1] = '\0';
    return errorText;
}

int32_t CMidiOutDevice::SweepPending()
{
    return SweepPendingSysex();
}

bool CMidiOutDevice::CachePatches(UINT bank, LPWORD patches, UINT flags)
{
    return handle && (caps.dwSupport & MIDICAPS_CACHE) &&
           midiOutCachePatches(handle, bank, patches, flags) == MMSYSERR_NOERROR;
}

bool CMidiOutDevice::CacheDrumPatches(UINT patch, LPWORD keys, UINT flags)
{
    return handle && (caps.dwSupport & MIDICAPS_CACHE) &&
           midiOutCacheDrumPatches(handle, patch, keys, flags) == MMSYSERR_NOERROR;
}

bool CMidiOutDevice::Send(MidiMessage& message, bool wait)
{
    if (!handle)
        return false;
    const int32_t length = message.Length();
    if (length <= 0)
        return false;
    if (length <= 3) {
        uint32_t word = uint32_t(message.Word());
        const uint8_t status = uint8_t(word);
        // A note-off after a note-on on its channel goes out as a note-on of
        // velocity 0, so that the port goes on with running status.
        if ((status & 0xF0) == 0x80 && (lastStatus & 0xF0) == 0x90 && (lastStatus & 0x0F) == (status & 0x0F))
            word = (word & 0x00FF00u) | 0x90u | (status & 0x0Fu);
        // The status as sent is kept, so a run of note-offs goes on being rewritten. After 0x90,
        // the bytes 80 3C 40 become 90 3C 00; the release velocity 0x40 is lost.
        const uint8_t sent = uint8_t(word);
        // Statuses from 0xF0 up leave lastStatus alone, so a clock byte 0xF8 between two notes
        // does not end the run.
        if (sent < 0xF0)
            lastStatus = sent;
        return midiOutShortMsg(handle, DWORD(word)) == MMSYSERR_NOERROR;
    }
    MIDIHDR* header = message.GetHeader();
    if (!header || midiOutPrepareHeader(handle, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
        return false;
    bool accepted = midiOutLongMsg(handle, header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR;
    if (wait) {
        if (accepted) {
            const DWORD started = SysexWaitNow();
            // A message of 100 bytes gets 2100 ms.
            const DWORD limit = kSysexWaitMs + DWORD(length);
            while (!(header->dwFlags & MHDR_DONE)) {
                // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to
                // 0x10 gives 32 ms.
                if (SysexWaitNow() - started > limit) {
                    // The reset makes the port give the buffer up; a header still queued could not
                    // be unprepared below.
                    midiOutReset(handle);
                    accepted = false;
                    break;
                }
                std::this_thread::yield();
            }
        }
        midiOutUnprepareHeader(handle, header, sizeof(MIDIHDR));
    } else if (accepted) {
        // The header stays prepared and queued, so its memory must outlive this call. Release
        // needs the device to file an owned block in the pending table; an outside header remains
        // the caller's to keep.
        message.SetDevice(handle);
    } else {
        midiOutUnprepareHeader(handle, header, sizeof(MIDIHDR));
    }
    return accepted;
}

bool CMidiOutDevice::SendChannel(int32_t status, int32_t channel, int32_t data1, int32_t data2)
{
    // The channel wraps at 16, so 17 goes out as channel 1. The constructor cuts each data value
    // to 8 bits.
    MidiMessage message(status | (channel & 0x0F), data1, data2, -1);
    return Send(message, true);
}

bool CMidiOutDevice::NoteOn(int32_t channel, int32_t key, int32_t velocity)
{
    // Velocity 0 becomes a note-off of velocity 64 in MidiMessage; Send turns that back into a
    // note-on of velocity 0 if the last status was a note-on on this channel.
    return SendChannel(0x90, channel, key, velocity);
}

bool CMidiOutDevice::NoteOff(int32_t channel, int32_t key, int32_t velocity)
{
    return SendChannel(0x80, channel, key, velocity);
}

bool CMidiOutDevice::PolyPressure(int32_t channel, int32_t key, int32_t value)
{
    return SendChannel(0xA0, channel, key, value);
}

bool CMidiOutDevice::ChannelPressure(int32_t channel, int32_t value)
{
    return SendChannel(0xD0, channel, value, 0);
}

bool CMidiOutDevice::ControlChange(int32_t channel, int32_t controller, int32_t value)
{
    return SendChannel(0xB0, channel, controller, value);
}

bool CMidiOutDevice::ControlChange14(int32_t channel, int32_t controller, int32_t value)
{
    // A value of 1000 goes out as 7 and then 104 (7 * 128 + 104). If the second send fails, the
    // high part has already gone out.
    if (!SendChannel(0xB0, channel, controller, value >> 7))
        return false;
    return SendChannel(0xB0, channel, controller + 32, value & 0x7F);
}

bool CMidiOutDevice::ProgramChange(int32_t channel, int32_t program)
{
    return SendChannel(0xC0, channel, program, 0);
}

bool CMidiOutDevice::PitchBend(int32_t channel, int32_t value)
{
    // The low 7 bits go first. Values run from 0 to 16383, with the centre 8192 sent as 0 and 64.
    return SendChannel(0xE0, channel, value & 0x7F, value >> 7);
}

bool CMidiOutDevice::SendNow(MidiMessage& message)
{
    return Send(message, true);
}

bool CMidiOutDevice::SystemReset()
{
    MidiMessage message(0xFF);
    return Send(message, true);
}

bool CMidiOutDevice::BankSelect(int32_t channel, int32_t value)
{
    return ControlChange(channel, 0, value);
}

bool CMidiOutDevice::BankSelect14(int32_t channel, int32_t value)
{
    // Bank 300 goes out as 2 on controller 0 and 44 on controller 32.
    return ControlChange14(channel, 0, value);
}

int32_t CMidiOutDevice::GetCaps(MIDIOUTCAPSA* out)
{
    // Close leaves caps alone, so a closed device still answers for the port it last opened.
    if (out)
        std::memcpy(out, &caps, sizeof caps);
    return 1;
}
