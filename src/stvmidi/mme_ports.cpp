/*
 * Connects the driver to the system's MIDI devices through up to eight input and eight output
 * ports. MmeInit loads the port records from the INI file or from defaults, MmeOpen opens and
 * starts the devices, MmeSend passes each packet to the outputs whose channels cover it, and
 * MmeMidiInCallBack turns incoming messages into packets for ReceivePacket. Outputs given to the
 * synthesiser or to a VST instrument are not opened here; GiveSoftSynthItsChannelMap hands their
 * channels over instead. All of it shares the one record that Ports returns, and the driver
 * reaches most of it through the table from MmePortOps.
 */
#include "stvmidi/mme_ports.h"
#include "stvmidi/mme_port_settings.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "stvmidi/driver_clock_state.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi/host_callbacks.h"
#include "stvmidi/receive_path.h"
#include "stvmidi/soft_synth.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace stvmidi {

// Built on first use and kept until the library is unloaded. The output completion procedure holds
// pointers into this record, so the ports in it must not move.
MmePortSettings& Ports()
{
    static MmePortSettings settings;
    return settings;
}

// An id without a string gives an empty text; longer strings are cut to 255 characters.
std::string MmeString(UINT id)
{
    char text[256] = "";
    LoadStringA(Driver().moduleInstance, id, text, sizeof text);
    return text;
}

std::string MmeKey(const char* stem, int port)
{
    return stem + std::to_string(port);
}

namespace {

// size counts the terminating zero, so 32 returns at most 31 characters. The call reports the
// length without that zero, and the text is cut to it. A missing key gives an empty string.
std::string MmeIniString(const std::string& key, int size)
{
    std::string text(size_t(size), '\0');
    const DWORD got = GetPrivateProfileStringA(kMmeSection, key.c_str(), "", text.data(), DWORD(size), Driver().iniPath);
    text.resize(got);
    return text;
}

int32_t MmeIniInt(const std::string& key, int32_t fallback)
{
    return int32_t(GetPrivateProfileIntA(kMmeSection, key.c_str(), fallback, Driver().iniPath));
}

// Keeps a port number from the file usable as an index into the eight ports: -3 becomes 0 and 12
// becomes 7.
int32_t LimitPort(int32_t value)
{
    return value < 0 ? 0 : value > 7 ? 7 : value;
}

}  // namespace

// dest must have room for kMmeNameChars characters; a longer name is cut to 31 and is still
// terminated.
void CopyPortName(char* dest, const std::string& name)
{
    std::snprintf(dest, kMmeNameChars, "%s", name.c_str());
}

void MmeWarning(const char* text)
{
    MessageBoxA(GetFocus(), text, kMmeDefaultOutName, MB_ICONWARNING | MB_TASKMODAL);
}

namespace {

std::string Upper(std::string text)
{
    // The cast matters for letters beyond ASCII: toupper is undefined for the negative values a
    // plain char can have.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The input device most likely to be the user's keyboard; -32768 when there
// is no input device.
int32_t FindDefaultMidiIn(std::string& name)
{
    const UINT count = midiInGetNumDevs();
    std::string names[2] = {Upper(MmeString(kMmeMidiInNameString)), Upper(MmeString(kMmeMidiIn401String))};
    // The first wanted name is tried on all devices before the second, so it wins even when a
    // device with a lower id matches the second. An empty wanted name is passed over because find
    // would report it in any device name.
    for (const std::string& wanted : names) {
        for (UINT id = 0; id < count && !wanted.empty(); ++id) {
            MIDIINCAPSA caps{};
            if (midiInGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR)
                continue;
            if (Upper(std::string(caps.szPname, strnlen(caps.szPname, kMmeNameChars))).find(wanted) != std::string::npos) {
                name = caps.szPname;
                return int32_t(id);
            }
        }
    }
    if (count == 0)
        return kMmeNoDevice;
    // No name matched but there is a device, so the first one is taken.
    MIDIINCAPSA caps{};
    midiInGetDevCapsA(0, &caps, sizeof caps);
    name = caps.szPname;
    return 0;
}

bool SameDeviceName(const char* deviceName, const std::string& wanted)
{
    return std::strncmp(deviceName, wanted.c_str(), kMmeNameChars) == 0;
}

}  // namespace

std::string VstEntryName(const std::string& instrument)
{
    // The mark takes 6 of the 31 usable characters, which leaves 25 for the instrument.
    // LoadPortSettings compares whole entries built here with the name in the file, so both must
    // be cut the same way.
    const size_t room = size_t(kMmeNameChars - 1) - std::strlen(kMmeVstMark);
    return instrument.substr(0, room) + kMmeVstMark;
}

namespace {

// The synthesiser port for an output port given a VST instrument: its own
// number when no output port chose that synthesiser port, else the first
// one free. `taken` marks the synthesiser ports already used.
int FreeSynthPort(int preferred, const bool* taken)
{
    if (preferred >= 0 && preferred < kMmeSynthPorts && !taken[preferred])
        return preferred;
    for (int k = 0; k < kMmeSynthPorts; ++k)
        if (!taken[k])
            return k;
    // All eight synthesiser ports are in use.
    return -1;
}

// The synthesiser ports the output ports' own choices take.
void MarkSynthPortsTaken(const MmePortSettings& s, bool* taken)
{
    for (int k = 0; k < kMmeSynthPorts; ++k)
        taken[k] = false;
    for (const MMEOUTPORT& port : s.out)
        if (IsSynthDevice(port.deviceId))
            taken[port.deviceId - kMmeFirstSynthDevice] = true;
}

}  // namespace

// Output ports that chose a synthesiser port keep it, and those with a VST instrument get one that
// is left over. Example: outputs 0 and 2 use synthesiser ports 0 and 1, and output 1 has an
// instrument; its own number 1 is taken, so it gets port 2, and the instrument's name is kept for
// that port.
void GiveSoftSynthItsChannelMap()
{
    MmePortSettings& s = Ports();
    bool taken[kMmeSynthPorts];
    // Marked for all outputs before the loop, so that an instrument on an early output cannot take
    // a port that a later output chose.
    MarkSynthPortsTaken(s, taken);
    std::string instrumentOf[kMmeSynthPorts];
    // The timer thread reads the map while it sends (under the driver's
    // lock): it never sees a map half made.
    EnterGlobalLock();
    ClearSoftSynthMap();
    bool any = false;
    for (int i = 0; i < kMmePortCount; ++i) {
        const MMEOUTPORT& port = s.out[i];
        int synthPort = -1;
        if (IsSynthDevice(port.deviceId)) {
            synthPort = port.deviceId - kMmeFirstSynthDevice;
        } else if (IsVstDevice(port.deviceId)) {
            // The id is a place in vstInstruments and means something only with the list it was
            // made from. A place beyond the list leaves the output without a synthesiser port.
            const size_t listed = size_t(port.deviceId - kMmeFirstVstDevice);
            synthPort = listed < s.vstInstruments.size() ? FreeSynthPort(i, taken) : -1;
            if (synthPort >= 0) {
                // Marked at once, so that the next output with an instrument gets a different
                // port.
                taken[synthPort] = true;
                instrumentOf[synthPort] = s.vstInstruments[listed];
            }
        }
        if (synthPort < 0)
            continue;
        MapSoftSynthPort(synthPort, port.baseChannel, port.matchNoteOffs);
        any = true;
    }
    SetSoftSynthUsed(any);
    LeaveGlobalLock();
    // Loading an instrument takes time: never under the timer's lock.
    for (int k = 0; k < kMmeSynthPorts; ++k)
        HostSetVstPortInstrument(k, instrumentOf[k]);
}

namespace {

// A missing key reads as 0, so each switch is off unless the file turns it on.
void ReadOutputSwitches(MMEOUTPORT& port, int number)
{
    port.matchNoteOffs = MmeIniInt(MmeKey("OutMatch", number), 0) != 0;
    port.txMidiSync = MmeIniInt(MmeKey("OutEnableTxMidiSync", number), 0) != 0;
    port.txMTC = MmeIniInt(MmeKey("OutEnableTxMTC", number), 0) != 0;
}

}  // namespace

namespace {

constexpr UINT kMmeMissingVstString = 21540;
constexpr const char* kMmeSetupCaption = "MIDI Setup";

// An output port whose VST instrument is no longer installed plays through
// the synthesiser; the file says so from now on, and the user is told once,
// in one box for all such ports.
void GiveMissingVstPortsToTheSynth(const bool* missing)
{
    MmePortSettings& s = Ports();
    bool taken[kMmeSynthPorts];
    MarkSynthPortsTaken(s, taken);
    std::string text;
    for (int i = 0; i < kMmePortCount; ++i) {
        if (!missing[i])
            continue;
        MMEOUTPORT& port = s.out[i];
        std::string instrument = port.name;
        // LoadPortSettings marks a port as missing only when its name is longer than the mark and
        // ends in it, so this cannot go below zero: "Piano (VST)" becomes "Piano".
        instrument.resize(instrument.size() - std::strlen(kMmeVstMark));
        const int synthPort = FreeSynthPort(i, taken);
        if (synthPort >= 0) {
            taken[synthPort] = true;
            port.deviceId = kMmeFirstSynthDevice + synthPort;
            CopyPortName(port.name, MmeString(kMmeFirstSynthNameString + UINT(synthPort)));
        } else {
            port.deviceId = kMmeNoDevice;
            CopyPortName(port.name, kMmeNoneName);
        }
        WritePrivateProfileStringA(kMmeSection, MmeKey("OutName", i + 1).c_str(), port.name, Driver().iniPath);
        // One line per port, with ports counted from 1 as in the INI keys; an empty text
        // afterwards means that no port was missing.
        text += "\nMIDI Out port " + std::to_string(i + 1) + ": " + instrument + ", now " + port.name;
    }
    if (text.empty())
        return;
    // The program tells it once its window is up, not over its start-up.
    text = MmeString(kMmeMissingVstString) + text;
    // The box is shown from here only when the host does not take the message over.
    if (!HostTellOnceStarted(text))
        MessageBoxA(nullptr, text.c_str(), kMmeSetupCaption, MB_ICONWARNING | MB_TASKMODAL);
}

}  // namespace

// Gives each port its default first and then, with portsAndIni, lays the INI entries over it; a
// port without a name in the file keeps the default. The name decides the device, because device
// ids can change when hardware is added or removed. Expects portsAndIni and synthPortCount to be
// set already.
void LoadPortSettings(bool listVstInstruments)
{
    MmePortSettings& s = Ports();
    // The program's instruments are asked for once, and only when wanted:
    // finding them looks through the plug-in folders.
    bool listed = false;
    const auto listVst = [&s, &listed] {
        if (!listed)
            s.vstInstruments = HostVstInstrumentNames();
        listed = true;
    };
    if (listVstInstruments)
        listVst();
    bool missingVst[kMmePortCount] = {};
    for (int i = 0; i < kMmePortCount; ++i) {
        MMEINPORT& port = s.in[i];
        // Each port covers 16 virtual channels: port 0 has 0-15, port 1 has 16-31 and the last one
        // 112-127.
        port.baseChannel = int16_t(16 * i);
        port.name[0] = 0;
        port.deviceId = kMmeNoDevice;
        if (i == 0) {
            std::string name;
            port.deviceId = FindDefaultMidiIn(name);
            CopyPortName(port.name, name);
        }
        if (!s.portsAndIni)
            continue;
        const std::string name = MmeIniString(MmeKey("InName", i + 1), kMmeNameChars);
        if (name.empty())
            continue;
        CopyPortName(port.name, name);
        // The file counts channels from 1. For i = 2 a missing key reads as 33, which gives base
        // channel 32, the same as the default.
        port.baseChannel = int16_t(MmeIniInt(MmeKey("InBase", i + 1), 16 * i + 1) - 1);
        const UINT count = midiInGetNumDevs();
        for (UINT id = 0; id < count; ++id) {
            MIDIINCAPSA caps{};
            if (midiInGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && SameDeviceName(caps.szPname, name)) {
                port.deviceId = int32_t(id);
                break;
            }
        }
    }
    for (int i = 0; i < kMmePortCount; ++i) {
        MMEOUTPORT& port = s.out[i];
        port.baseChannel = int16_t(16 * i);
        port.support = 0;
        // MmeInit sets synthPortCount to 8 or 0: either each output starts on the synthesiser port
        // of its own number, or only the first output has a device, the system's default.
        if (i < s.synthPortCount) {
            port.deviceId = kMmeFirstSynthDevice + i;
            CopyPortName(port.name, MmeString(kMmeFirstSynthNameString + UINT(i)));
        } else if (i == 0) {
            port.deviceId = kMmeDefaultDevice;
            CopyPortName(port.name, kMmeDefaultOutName);
        } else {
            port.deviceId = kMmeNoDevice;
            port.name[0] = 0;
        }
        if (!s.portsAndIni)
            continue;
        const std::string name = MmeIniString(MmeKey("OutName", i + 1), kMmeNameChars);
        if (name.empty())
            continue;
        CopyPortName(port.name, name);
        port.baseChannel = int16_t(MmeIniInt(MmeKey("OutBase", i + 1), 16 * i + 1) - 1);
        if (name == kMmeNoneName) {
            port.deviceId = kMmeNoDevice;
        } else if (name == kMmeDefaultOutName) {
            port.deviceId = kMmeDefaultDevice;
        } else {
            bool found = false;
            // The name is tried as a synthesiser port, then as a system device, then as a VST
            // entry; found ends the search at the first match. The instruments come last because
            // listing them is slow, and only a name that ends in the mark makes it necessary.
            for (int k = 0; k < kMmeSynthPorts && !found; ++k) {
                if (name == MmeString(kMmeFirstSynthNameString + UINT(k))) {
                    port.deviceId = kMmeFirstSynthDevice + k;
                    found = true;
                }
            }
            const UINT count = midiOutGetNumDevs();
            for (UINT id = 0; id < count && !found; ++id) {
                MIDIOUTCAPSA caps{};
                if (midiOutGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && SameDeviceName(caps.szPname, name)) {
                    port.deviceId = int32_t(id);
                    port.support = caps.dwSupport;
                    found = true;
                }
            }
            const size_t mark = std::strlen(kMmeVstMark);
            if (!found && name.size() > mark && name.compare(name.size() - mark, mark, kMmeVstMark) == 0) {
                listVst();
                for (size_t k = 0; k < s.vstInstruments.size() && !found; ++k) {
                    // The entry is built again from the full instrument name, since the file may
                    // hold a shortened one.
                    if (k < size_t(kMmeVstDevices) && VstEntryName(s.vstInstruments[k]) == name) {
                        port.deviceId = kMmeFirstVstDevice + int32_t(k);
                        found = true;
                    }
                }
                // Only noted here: a free synthesiser port can be picked once the loop has read
                // the choices of all outputs.
                missingVst[i] = !found;
                if (!found)
                    port.deviceId = kMmeNoDevice;  // given a synthesiser port below
            }
        }
        ReadOutputSwitches(port, i + 1);
    }
    if (s.portsAndIni) {
        // The missing instruments are settled first, because the channel map is built from the
        // device ids this call changes.
        GiveMissingVstPortsToTheSynth(missingVst);
        GiveSoftSynthItsChannelMap();
        s.resetOnClose = MmeIniInt("MidiOutReset", 0) != 0;
        Clock().midiInLatency = MmeIniInt("MidiInLatency", 0);
        s.syncMasterPort = LimitPort(MmeIniInt("SyncMaster", 0));
        s.mtcSyncMasterPort = LimitPort(MmeIniInt("MTCSyncMaster", 0));
    }
}

namespace {

void ReportMmeError(MMRESULT code, bool output)
{
    if (code == MMSYSERR_NOERROR)
        return;
    char text[MAXERRORLENGTH] = "";
    if (output)
        midiOutGetErrorTextA(code, text, sizeof text);
    else
        midiInGetErrorTextA(code, text, sizeof text);
    MmeWarning(text);
}

// The default device, -1, passes as well: cast to UINT in midiOutOpen it is the id of the system's
// MIDI mapper.
bool OpensThroughTheSystem(int32_t deviceId)
{
    return deviceId != kMmeNoDevice && !IsSoundedBySynth(deviceId);
}

// Sends the header's message; the caller holds the port's long lock.
MMRESULT SendLongHeader(MMEOUTPORT& port, uint16_t length)
{
    port.longHeader.lpData = port.longBuffer;
    port.longHeader.dwBufferLength = length;
    port.longHeader.dwFlags = 0;
    // Set before the message goes out, because the completion procedure may run before
    // midiOutLongMsg returns; setting it afterwards could mark the header as busy with nothing
    // left to free it.
    port.longInUse = true;
    MMRESULT result = midiOutPrepareHeader(port.handle, &port.longHeader, sizeof port.longHeader);
    if (result == MMSYSERR_NOERROR)
        result = midiOutLongMsg(port.handle, &port.longHeader, sizeof port.longHeader);
    // No completion follows a message that was not accepted, so the header is released here.
    // Otherwise later messages would wait in pendingLong for a signal that never comes.
    if (result != MMSYSERR_NOERROR) {
        midiOutUnprepareHeader(port.handle, &port.longHeader, sizeof port.longHeader);
        port.longInUse = false;
    }
    return result;
}

// The output completion procedure: a long message is done; the next waiting
// one goes out.
void CALLBACK MmeMidiOutDone(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    if (message != MOM_DONE || !instance)
        return;
    // instance is the port's address as MmeOpen gave it to midiOutOpen.
    MMEOUTPORT& port = *reinterpret_cast<MMEOUTPORT*>(instance);
    // The lock is recursive, so this also works when the system calls back on the thread that is
    // inside SendLongHeader and already holds it.
    std::lock_guard<std::recursive_mutex> lock(port.longLock);
    midiOutUnprepareHeader(port.handle, &port.longHeader, sizeof port.longHeader);
    port.longInUse = false;
    // One message per completion: the next one sent here brings its own completion, which takes
    // the one after it. When Take returns 0 the header stays free, and PortSendLong sends the next
    // message directly.
    const uint16_t length = port.pendingLong.Take(reinterpret_cast<uint8_t*>(port.longBuffer));
    if (length != 0)
        SendLongHeader(port, length);
}

bool PortSend(MMEOUTPORT& port, const MIDIPACKET& packet);

// Goes on through all ports after an error but reports only the first, so the user gets one box
// and not eight. midiOutReset also ends long messages still playing, without which midiOutClose
// can refuse.
void CloseOutputs()
{
    MmePortSettings& s = Ports();
    bool reported = false;
    for (MMEOUTPORT& port : s.out) {
        if (!port.handle)
            continue;
        MMRESULT result = MMSYSERR_NOERROR;
        if (s.resetOnClose)
            result = midiOutReset(port.handle);
        if (result == MMSYSERR_NOERROR)
            result = midiOutClose(port.handle);
        if (result != MMSYSERR_NOERROR && !reported) {
            ReportMmeError(result, true);
            reported = true;
        }
        // Cleared whatever the calls returned: from here on PortSend and MmeSend pass the port
        // over.
        port.handle = nullptr;
        port.longInUse = false;
        port.pendingLong.Clear();
    }
}

void CloseInputs()
{
    bool reported = false;
    for (MMEINPORT& port : Ports().in) {
        if (!port.handle)
            continue;
        // The reset stops input before the device is closed.
        MMRESULT result = midiInReset(port.handle);
        if (result == MMSYSERR_NOERROR)
            result = midiInClose(port.handle);
        if (result != MMSYSERR_NOERROR && !reported) {
            ReportMmeError(result, false);
            reported = true;
        }
        port.handle = nullptr;
    }
}

// A second call before MmeTerm changes nothing: its arguments are ignored and the settings stay as
// loaded.
int16_t MmeInit(bool portsAndIni, bool synthButton)
{
    MmePortSettings& s = Ports();
    if (s.initialised)
        return kMidiStatusOk;
    s.portsAndIni = portsAndIni;
    s.synthButton = synthButton;
    // These fields must be set before LoadPortSettings, which picks the defaults and decides about
    // the INI file by them.
    s.synthPortCount = portsAndIni ? kMmeSynthPorts : 0;
    LoadPortSettings();
    s.initialised = true;
    return kMidiStatusOk;
}

bool MmeTerm()
{
    // Only lets the next MmeInit load the settings again; closing the devices is the work of
    // MmeClose.
    Ports().initialised = false;
    return true;
}

void MmeClose()
{
    // All inputs are stopped before the first port is closed. An error is reported but does not
    // keep the rest from closing.
    for (MMEINPORT& port : Ports().in)
        if (port.handle)
            if (const MMRESULT result = midiInStop(port.handle); result != MMSYSERR_NOERROR)
                ReportMmeError(result, false);
    CloseOutputs();
    CloseInputs();
}

// Opens all ports or none: after any failure MmeClose takes back what was opened, and the result
// is false. Ports still open from before are closed first, so it can be called again to put new
// device ids to use.
bool MmeOpen()
{
    MmePortSettings& s = Ports();
    CloseOutputs();
    for (MMEOUTPORT& port : s.out) {
        if (!OpensThroughTheSystem(port.deviceId))
            continue;
        MMRESULT result = midiOutOpen(&port.handle, UINT(port.deviceId), reinterpret_cast<DWORD_PTR>(&MmeMidiOutDone),
                                      reinterpret_cast<DWORD_PTR>(&port), CALLBACK_FUNCTION);
        if (result == MMSYSERR_NOERROR)
            result = midiOutReset(port.handle);
        if (result != MMSYSERR_NOERROR) {
            ReportMmeError(result, true);
            MmeClose();
            return false;
        }
        // The device has just been reset, so no note sounds on it. Old note counts would make
        // PortSend let note-offs through for notes that are gone.
        port.lastStatus = 0;
        std::memset(port.noteCounts, 0, sizeof port.noteCounts);
        port.longHeader = MIDIHDR{};
        port.longHeader.lpData = port.longBuffer;
        port.longHeader.dwBufferLength = kMmeLongBufferBytes;
        port.longInUse = false;
        port.pendingLong.Clear();
    }
    CloseInputs();
    for (MMEINPORT& port : s.in) {
        // The ids of system input devices start at 0; a port without a device has a negative one.
        if (port.deviceId < 0)
            continue;
        // No instance value is passed; the callback finds the port by comparing handles.
        MMRESULT result = midiInOpen(&port.handle, UINT(port.deviceId), reinterpret_cast<DWORD_PTR>(&MmeMidiInCallBack),
                                     0, CALLBACK_FUNCTION | MIDI_IO_STATUS);
        if (result == MMSYSERR_NOERROR)
            result = midiInReset(port.handle);
        if (result != MMSYSERR_NOERROR) {
            ReportMmeError(result, false);
            MmeClose();
            return false;
        }
    }
    // The switch is read from the file at each open, for all outputs including those without a
    // name there, so a change in the file counts from the next open.
    if (s.portsAndIni)
        for (int i = 0; i < kMmePortCount; ++i)
            s.out[i].matchNoteOffs = MmeIniInt(MmeKey("OutMatch", i + 1), 0) != 0;
    for (MMEINPORT& port : s.in) {
        if (!port.handle)
            continue;
        // The system stamps input in milliseconds since midiInStart, so the clock is read just
        // before that call; the callback adds the two.
        port.startTime = int32_t(timeGetTime());
        if (const MMRESULT result = midiInStart(port.handle); result != MMSYSERR_NOERROR) {
            ReportMmeError(result, false);
            MmeClose();
            return false;
        }
    }
    return true;
}

// A result of true also covers a message that was put in the waiting buffer or dropped for lack of
// room there; false means the device refused it.
bool PortSendLong(MMEOUTPORT& port, const MIDIPACKET& packet)
{
    // At most 6 bytes are taken from a packet. With its 2-byte length such a message fills 8 of
    // the 512 waiting bytes, so 64 of them can wait.
    const uint16_t length = packet.dataBytes > 6 ? 6 : packet.dataBytes;
    // Held over the test of longInUse and the send, so that the completion procedure cannot free
    // the header in between and leave a message waiting with nothing to start it.
    std::lock_guard<std::recursive_mutex> lock(port.longLock);
    if (port.longInUse) {
        // Whole messages only: one that does not fit is dropped entirely.
        port.pendingLong.PutWhole(packet.data, length);
        return true;
    }
    if (length == 0)
        return true;
    std::memcpy(port.longBuffer, packet.data, length);
    const MMRESULT result = SendLongHeader(port, length);
    if (result != MMSYSERR_NOERROR) {
        ReportMmeError(result, true);
        return false;
    }
    return true;
}

// True means sent or left out on purpose, false that the port is closed or the device reported an
// error. Packets with status 0xF0 and above pass the channel and note steps unchanged; channel
// messages get their status byte rebuilt for the port.
bool PortSend(MMEOUTPORT& port, const MIDIPACKET& packet)
{
    if (!port.handle)
        return false;
    const uint8_t status = packet.status;
    // MIDI_CLOCK is 0xF8, the lowest real-time status, so this test covers all real-time messages
    // and not the clock alone.
    if (status >= MIDI_CLOCK && !port.txMidiSync)
        return true;
    if (status == MIDI_MTC && !port.txMTC)
        return true;
    uint8_t sendStatus = status;
    if (status < 0xF0) {
        if (packet.virtChannel == kMidiAllChannels) {
            MIDIPACKET copy = packet;
            // A packet for all channels becomes one for each of the port's 16. Every copy names a
            // single channel, so the call goes no deeper than one level.
            for (int channel = 0; channel < 16; ++channel) {
                copy.virtChannel = uint16_t(port.baseChannel + channel);
                PortSend(port, copy);
            }
            return true;
        }
        // With base channel 16, virtual channel 18 is channel 2 of the device, and status 0x90
        // goes out as 0x92.
        const int channel = int(packet.virtChannel) - port.baseChannel;
        if (channel < 0 || channel > 15)
            return true;
        sendStatus = uint8_t((status & 0xF0) | channel);
        port.lastStatus = sendStatus;
        const uint8_t kind = status & 0xF0;
        if (kind == MIDI_KEYON || kind == MIDI_KEYOFF) {
            const uint8_t key = packet.data[0];
            // Keys are 0-127; anything above is no note and is not sent.
            if (key > 127)
                return true;
            int8_t& count = port.noteCounts[channel][key];
            // A note-on with velocity 0 is a note-off by the MIDI standard and is counted as one.
            if (kind == MIDI_KEYON && packet.data[1] != 0) {
                // The count is an int8_t, so one more would overflow; the extra note-on is not
                // sent.
                if (count >= kMmeMaxNoteCount)
                    return true;
                ++count;
            } else {
                // A note-off for a key that is not sounding through this port is left out.
                if (count <= 0)
                    return true;
                --count;
                // Two note-ons for key 60 bring the count to 2. Without matchNoteOffs the first
                // note-off lowers it to 1 and is held back, and the second reaches 0 and is sent;
                // with it both are sent.
                if (!port.matchNoteOffs && count != 0)
                    return true;
            }
        }
    }
    if (status == MIDI_SYSEX)
        return PortSendLong(port, packet);
    // Status in the low byte, then the two data bytes: 0x92 with key 60 and velocity 100 gives
    // 0x00643C92.
    const DWORD message = DWORD(sendStatus) | DWORD(packet.data[0]) << 8 | DWORD(packet.data[1]) << 16;
    const MMRESULT result = midiOutShortMsg(port.handle, message);
    if (result != MMSYSERR_NOERROR) {
        ReportMmeError(result, true);
        return false;
    }
    return true;
}

// patchCache has one word per program with one bit per channel: virtual channel 18 on base 16 sets
// bit 2, 0x0004. The driver is called only when a bit is new, so repeated program changes cost
// nothing.
void CachePatch(MMEOUTPORT& port, const MIDIPACKET& packet)
{
    const uint8_t program = packet.data[0] & 0x7F;
    const WORD bits = packet.virtChannel == kMidiAllChannels
                          ? WORD(0xFFFF)
                          : WORD(1u << ((int(packet.virtChannel) - port.baseChannel) & 0x0F));
    if ((port.patchCache[program] & bits) == bits)
        return;
    port.patchCache[program] = WORD(port.patchCache[program] | bits);
    midiOutCachePatches(port.handle, 0, port.patchCache, MIDI_CACHE_BESTFIT);
}

// packet must not be null. Ports may overlap, and each open one whose 16 channels hold the
// packet's channel gets it; base channel 16 takes 16 to 31. An error on one port does not keep the
// others from being tried.
bool MmeSend(const MIDIPACKET* packet)
{
    bool ok = true;
    for (MMEOUTPORT& port : Ports().out) {
        if (!port.handle)
            continue;
        const bool inRange = packet->virtChannel == kMidiAllChannels ||
                             (packet->virtChannel >= port.baseChannel && packet->virtChannel < port.baseChannel + 16);
        if (!inRange)
            continue;
        // The patch is announced before the program change itself goes out, and only to devices
        // that report patch caching.
        if ((packet->status & 0xF0) == MIDI_PATCH_CHANGE && (port.support & MIDICAPS_CACHE))
            CachePatch(port, *packet);
        if (!PortSend(port, *packet))
            ok = false;
    }
    return ok;
}

void MmeSetSyncMode(int16_t mode)
{
    // In mode 2 the input callback takes sync messages from the sync master port only; in other
    // modes it takes them from all ports.
    Ports().syncFlag = mode == 2;
}

void MmeConfigure(HWND parent)
{
    ConfigureMidiPorts(parent);
}

// Sends note-offs through PortSend for whatever noteCounts says is still sounding, so only notes
// that went out through these ports are ended.
void MmeSilence()
{
    for (MMEOUTPORT& port : Ports().out) {
        if (!port.handle)
            continue;
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                // PortSend lowers the count by one on each call, and that is what ends this loop.
                // A count of 3 takes three calls; without matchNoteOffs only the last of them
                // reaches the device. A failed send ends the whole method, or each remaining note
                // could bring up another error box.
                while (port.noteCounts[channel][key] > 0) {
                    MIDIPACKET off{};
                    off.status = MIDI_KEYOFF;
                    off.dataBytes = 2;
                    off.data[0] = uint8_t(key);
                    off.virtChannel = uint16_t(port.baseChannel + channel);
                    if (!PortSend(port, off))
                        return;
                }
            }
        }
    }
}

bool MmeEnabled()
{
    return true;
}

// Data bytes of an incoming message; -1 for what is not taken.
int IncomingDataBytes(uint8_t status)
{
    if (status < 0x80)
        return -1;
    // Program change and channel pressure have one data byte, the other channel messages two.
    if (status < 0xF0)
        return (status & 0xF0) == MIDI_PATCH_CHANGE || (status & 0xF0) == MIDI_PRESSURE ? 1 : 2;
    switch (status) {
    case MIDI_SONGPOS:
        return 2;
    case MIDI_SONGSEL:
        return 1;
    case MIDI_TUNEREQ:
    case MIDI_CLOCK:
    case MIDI_START:
    case MIDI_CONTINUE:
    case MIDI_STOP:
        return 0;
    // System exclusive, time code and active sensing end here, among others, and are not received.
    default:
        return -1;
    }
}

bool IsSyncMessage(uint8_t status)
{
    return status == MIDI_SONGPOS || status == MIDI_SONGSEL || status == MIDI_CLOCK || status == MIDI_START ||
           status == MIDI_CONTINUE || status == MIDI_STOP;
}

// The configured output ports the host asks about: X = 1..8 whose name key is
// present, not empty and not "(none)".
bool CountedOutputPort(int number, std::string* name)
{
    const std::string text = MmeIniString(MmeKey("OutName", number), 1024);
    if (text.empty() || text == kMmeNoneName)
        return false;
    if (name)
        *name = text;
    return true;
}

}  // namespace

MidiSubDriverOps MmePortOps()
{
    // Positional: the order must follow the members of MidiSubDriverOps.
    return MidiSubDriverOps{MmeInit, MmeTerm, MmeOpen, MmeClose, MmeSend, MmeSetSyncMode, MmeConfigure, MmeSilence,
                            MmeEnabled};
}

}  // namespace stvmidi

using namespace stvmidi;

extern "C" {

// Called by the system for each input event. It checks the message, finds its port, builds a
// packet with the virtual channel and passes it to ReceivePacket.
void MmeMidiInCallBack(HANDLE input, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2)
{
    MmePortSettings& s = Ports();
    // A call while the previous one still runs is ignored.
    if (s.inInput.exchange(true))
        return;
    // Runs once; the loop is there so that each break still reaches the line that clears inInput.
    // A plain return from inside would leave the flag set, and all later input would be ignored.
    do {
        if (message != MIM_DATA)
            break;
        const uint8_t status = uint8_t(param1 & 0xFF);
        const int dataBytes = IncomingDataBytes(status);
        if (dataBytes < 0)
            break;
        int index = -1;
        // Only open ports are compared, and a handle that belongs to none of them ends the call.
        for (int i = 0; i < kMmePortCount; ++i)
            if (s.in[i].handle && reinterpret_cast<HANDLE>(s.in[i].handle) == input)
                index = i;
        if (index < 0)
            break;
        if (IsSyncMessage(status) && s.syncFlag && index != s.syncMasterPort)
            break;
        const MMEINPORT& port = s.in[index];
        MIDIPACKET packet{};
        // Added as unsigned values, so that the sum wraps as timeGetTime does: started at 5000
        // with a stamp of 250, the packet's time is 5250.
        packet.time = int32_t(DWORD(param2) + DWORD(port.startTime));
        packet.dataBytes = uint8_t(dataBytes);
        if (status < 0xF0) {
            packet.status = status & 0xF0;
            // Channel 3 on a port with base channel 16 arrives as virtual channel 19; the status
            // keeps only its upper half.
            packet.virtChannel = uint16_t(port.baseChannel + (status & 0x0F));
        } else {
            packet.status = status;
            // System messages have no channel of their own; the base channel tells which port they
            // came from.
            packet.virtChannel = uint16_t(port.baseChannel);
        }
        // param1 packs the message as PortSend does: 0x00643C90 gives status 0x90, key 60 and
        // velocity 100.
        packet.data[0] = uint8_t((param1 >> 8) & 0xFF);
        packet.data[1] = uint8_t((param1 >> 16) & 0xFF);
        ReceivePacket(&packet, kReceiveFromMidiInput);
    } while (false);
    s.inInput = false;
}

// Without the INI file in use there are no configured ports to report, so the count is 0.
int32_t StvCountMIDIDevices()
{
    if (!Ports().portsAndIni)
        return 0;
    int32_t count = 0;
    for (int number = 1; number <= kMmePortCount; ++number)
        count += CountedOutputPort(number, nullptr) ? 1 : 0;
    return count;
}

// index counts configured ports from 0 and is not a port number: with only ports 1 and 3 set up,
// index 1 is port 3, whose base channel is 32 when the file has none. StvCountMIDIDevices uses the
// same test, so indexes below its count are found as long as the file does not change.
int32_t StvGetMIDIDeviceInfo(int32_t index, MIDIDEVICEINFO* out)
{
    if (!out)
        return 0;
    // Cleared before the search, so after a result of 0 the caller finds only zeros in it.
    std::memset(out, 0, sizeof *out);
    if (!Ports().portsAndIni)
        return 0;
    int32_t seen = 0;
    for (int number = 1; number <= kMmePortCount; ++number) {
        std::string name;
        if (!CountedOutputPort(number, &name))
            continue;
        // Compares first and then counts, so the first configured port answers to index 0; a
        // negative index matches none.
        if (seen++ != index)
            continue;
        out->filled = -1;
        // Each text is cut to the size of its field and terminated.
        std::snprintf(out->portName, sizeof out->portName, "%s", name.c_str());
        out->baseChannel = int16_t(MmeIniInt(MmeKey("OutBase", number), 16 * (number - 1) + 1) - 1);
        std::snprintf(out->manufacturerName, sizeof out->manufacturerName, "%s",
                      MmeIniString(MmeKey("OutManufacturerName", number), 1024).c_str());
        std::snprintf(out->modelName, sizeof out->modelName, "%s",
                      MmeIniString(MmeKey("OutModelName", number), 1024).c_str());
        return 1;
    }
    return 0;
}

}  // extern "C"
