// The state of the MIDI port sub-driver, shared by its files: the port
// records, their settings and the helpers that load them from the [MMEDRVR]
// section of the driver INI file.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "stvmidi/midi_packet.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

namespace stvmidi {

constexpr int kMmePortCount = 8;
constexpr int32_t kMmeDefaultDevice = -1;       // the system's default output
constexpr int32_t kMmeNoDevice = -32768;        // "(none)"
constexpr int32_t kMmeFirstSynthDevice = -32767; // synthesiser port 1; up to -32760
constexpr int kMmeSynthPorts = 8;
// The VST instruments the program listed: the first at -32759, the others
// after it in the order of the list.
constexpr int32_t kMmeFirstVstDevice = -32759;
constexpr int kMmeVstDevices = 1024;
// The mark after an instrument's name in the lists and the INI file.
constexpr const char* kMmeVstMark = " (VST)";
constexpr int kMmeLongBufferBytes = 512;
constexpr int kMmeNameChars = 32;
constexpr const char* kMmeSection = "MMEDRVR";
constexpr const char* kMmeNoneName = "(none)";
constexpr const char* kMmeDefaultOutName = "Default MIDI Output Device";
constexpr UINT kMmeMidiInNameString = 21521;
constexpr UINT kMmeMidiIn401String = 21522;
constexpr UINT kMmeFirstSynthNameString = 21524;
constexpr uint8_t kMmeMaxNoteCount = 127;

inline bool IsSynthDevice(int32_t id)
{
    return id >= kMmeFirstSynthDevice && id < kMmeFirstSynthDevice + kMmeSynthPorts;
}

inline bool IsVstDevice(int32_t id)
{
    return id >= kMmeFirstVstDevice && id < kMmeFirstVstDevice + kMmeVstDevices;
}

// Devices the synthesiser sounds: its own ports and the VST instruments it
// mixes in.
inline bool IsSoundedBySynth(int32_t id)
{
    return IsSynthDevice(id) || IsVstDevice(id);
}

struct MMEINPORT {
    HMIDIIN handle = nullptr;
    int16_t baseChannel = 0;
    char name[kMmeNameChars] = "";
    int32_t deviceId = kMmeNoDevice;
    int32_t startTime = 0;
};

// Long messages that wait while the port's header is in use: each is a
// 2-byte length (little-endian) and its bytes; only whole messages go in.
class MmePendingLong {
public:
    bool PutWhole(const uint8_t* bytes, uint16_t length)
    {
        if (size + 2u + length > bytes_.size())
            return false;
        Push(uint8_t(length & 0xFF));
        Push(uint8_t(length >> 8));
        for (uint16_t k = 0; k < length; ++k)
            Push(bytes[k]);
        return true;
    }
    // The oldest message into out (at least 512 bytes); its length, 0 when none.
    uint16_t Take(uint8_t* out)
    {
        if (size < 2)
            return 0;
        uint16_t length = Pop();
        length = uint16_t(length | Pop() << 8);
        for (uint16_t k = 0; k < length; ++k)
            out[k] = Pop();
        return length;
    }
    void Clear() { head = size = 0; }

private:
    void Push(uint8_t b)
    {
        bytes_[(head + size) % bytes_.size()] = b;
        ++size;
    }
    uint8_t Pop()
    {
        const uint8_t b = bytes_[head];
        head = (head + 1) % bytes_.size();
        --size;
        return b;
    }
    std::array<uint8_t, kMmeLongBufferBytes> bytes_{};
    size_t head = 0;
    size_t size = 0;
};

struct MMEOUTPORT {
    HMIDIOUT handle = nullptr;
    int16_t baseChannel = 0;
    uint8_t lastStatus = 0;
    char name[kMmeNameChars] = "";
    int32_t deviceId = 0;
    uint32_t support = 0;
    bool matchNoteOffs = true;
    bool txMidiSync = false;
    bool txMTC = false;
    int8_t noteCounts[16][128] = {};
    MIDIHDR longHeader{};
    char longBuffer[kMmeLongBufferBytes] = {};
    bool longInUse = false;
    MmePendingLong pendingLong;
    std::recursive_mutex longLock;  // the header and pendingLong, shared with the completion procedure
    WORD patchCache[128] = {};
};

struct MmePortSettings {
    bool initialised = false;
    bool portsAndIni = false;
    int synthPortCount = 0;
    bool synthButton = false;
    bool resetOnClose = false;
    int32_t syncMasterPort = 0;
    int32_t mtcSyncMasterPort = 0;
    std::atomic<bool> syncFlag{false};
    std::atomic<bool> inInput{false};
    MMEINPORT in[kMmePortCount];
    MMEOUTPORT out[kMmePortCount];
    // The program's VST instruments at the last LoadPortSettings.
    std::vector<std::string> vstInstruments;
};

MmePortSettings& Ports();

// The driver's string `id`.
std::string MmeString(UINT id);
// "<stem><port>", the INI key of a port (ports count from 1).
std::string MmeKey(const char* stem, int port);
void CopyPortName(char* dest, const std::string& name);
// Reads the ports from the INI file (with portsAndIni), else the defaults.
// The program's VST instruments are listed when asked, or when a port
// names one; a port whose instrument is gone plays through the synthesiser.
void LoadPortSettings(bool listVstInstruments = false);
// Gives the synthesiser sub-driver the output ports that stand for its
// channels; an output port given a VST instrument takes a synthesiser port
// no other output port uses, whose channels the program then plays through
// the instrument.
void GiveSoftSynthItsChannelMap();
// The list entry, and the port name kept in the INI file, of a VST
// instrument: its name and " (VST)", within a port name's length.
std::string VstEntryName(const std::string& instrument);
// The port sub-driver's warning box.
void MmeWarning(const char* text);
// The set-up dialog of the ports over parent.
void ConfigureMidiPorts(HWND parent);

}  // namespace stvmidi
