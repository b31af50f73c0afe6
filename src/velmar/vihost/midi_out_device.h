// CMidiOutDevice: one MIDI output port: opened by device index or by name,
// reset and closed, short and system-exclusive messages sent, patches
// cached, capabilities and error texts read, and the channel messages. Note
// offs that follow a note-on on their channel go out as note-ons of velocity
// 0, so that the port keeps its running status.
#pragma once

#include <cstdint>

#include "velmar/vihost/midi_device.h"
#include "velmar/vihost/midi_message.h"
#include "win32/mmsystem.h"

// Stands for the device's own callback (as the callback) and for the device
// itself (as the instance).
constexpr DWORD_PTR kMidiOutOwnCallback = DWORD_PTR(-1);

class CMidiOutDevice : public CMidiDevice {
public:
    CMidiOutDevice() = default;
    ~CMidiOutDevice() override;

    // Closes an open device first. Only function callbacks are taken (other
    // kinds answer 0). 1 when the port opened; its capabilities are read.
    int32_t Open(UINT deviceIndex, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override;
    // Opens the first device whose product name equals `name` exactly.
    int32_t OpenByName(const char* name, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override;
    int32_t Reset() override;
    int32_t Close() override;
    int32_t Message(UINT message, DWORD_PTR param1, DWORD_PTR param2) override;
    const char* GetErrorText(UINT error) override;
    virtual int32_t SweepPending();
    virtual bool CachePatches(UINT bank, LPWORD patches, UINT flags);
    virtual bool CacheDrumPatches(UINT patch, LPWORD keys, UINT flags);
    // Sends a message: 0 when closed or the message is empty; a short one at
    // once; a system-exclusive one in its header, with `wait` until the port
    // is done with it (failing after 2000 ms + one per byte), without it
    // left with the port, the message keeping the device so that its
    // release hands the block to the pending table.
    virtual bool Send(MidiMessage& message, bool wait);
    virtual bool NoteOn(int32_t channel, int32_t key, int32_t velocity);
    virtual bool NoteOff(int32_t channel, int32_t key, int32_t velocity);
    virtual bool PolyPressure(int32_t channel, int32_t key, int32_t value);
    virtual bool ChannelPressure(int32_t channel, int32_t value);
    virtual bool ControlChange(int32_t channel, int32_t controller, int32_t value);
    // The value's high 7 bits on the controller, then (when that went out)
    // its low 7 bits on the controller + 32.
    virtual bool ControlChange14(int32_t channel, int32_t controller, int32_t value);
    virtual bool ProgramChange(int32_t channel, int32_t program);
    virtual bool PitchBend(int32_t channel, int32_t value);
    virtual bool SendNow(MidiMessage& message);
    virtual bool SystemReset();
    virtual bool BankSelect(int32_t channel, int32_t value);
    virtual bool BankSelect14(int32_t channel, int32_t value);
    virtual int32_t GetCaps(MIDIOUTCAPSA* out);

    HMIDIOUT GetHandle() const { return handle; }
    uint8_t GetLastStatus() const { return lastStatus; }

    // The millisecond clock the wait for a system-exclusive message reads;
    // timeGetTime unless a test sets another (null: timeGetTime again).
    using WaitClock = DWORD (*)();
    static void SetWaitClock(WaitClock clock);

private:
    static void CALLBACK OwnCallback(HANDLE device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                     DWORD_PTR param2);
    bool SendChannel(int32_t status, int32_t channel, int32_t data1, int32_t data2);

    HMIDIOUT handle = nullptr;
    MIDIOUTCAPSA caps = {};
    uint8_t lastStatus = 0;
};
