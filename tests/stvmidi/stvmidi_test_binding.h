// The driver library as the tests reach it: loaded by name, every export
// bound by its ordinal, and fake sub-drivers that record what the driver asks
// of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stvmidi/driver_exports.h"
#include "stvmidi/receive_path.h"
#include "stvmidi/sub_drivers.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

namespace stvmidi_test_binding {

struct StvMidiLibrary {
    HMODULE module = nullptr;
    decltype(&StvMIDIDriverVersion) version = nullptr;
    decltype(&MIDISysInit) sysInit = nullptr;
    decltype(&MIDISysTerm) sysTerm = nullptr;
    decltype(&StvConfigMIDIDriver) config = nullptr;
    decltype(&StvMIDIStatus) status = nullptr;
    decltype(&StvAllocMIDI) alloc = nullptr;
    decltype(&StvFreeMIDI) free = nullptr;
    decltype(&StvSetupMIDI) setup = nullptr;
    decltype(&MMETimerCallBack) timerCallBack = nullptr;
    decltype(&StvRestoreMIDI) restore = nullptr;
    decltype(&StvSyncMIDI) sync = nullptr;
    decltype(&StvResoMIDI) reso = nullptr;
    decltype(&StvErrorMIDI) error = nullptr;
    decltype(&StvFilterMIDI) filter = nullptr;
    decltype(&StvEchoMIDI) echo = nullptr;
    decltype(&StvReportMQ) report = nullptr;
    decltype(&StvRcv) rcv = nullptr;
    decltype(&StvXmit) xmit = nullptr;
    decltype(&StvXmitEmpty) xmitEmpty = nullptr;
    decltype(&StvKillMIDI) kill = nullptr;
    decltype(&StvTimeMIDI) time = nullptr;
    decltype(&StvSetMIDITimer) setTimer = nullptr;
    decltype(&StvStartMIDI) start = nullptr;
    decltype(&StvStopMIDI) stop = nullptr;
    decltype(&StvEtimeMIDI) etime = nullptr;
    decltype(&StvMIDIPlay) play = nullptr;
    decltype(&StvZeroQueue) zero = nullptr;
    decltype(&StvGetUseVocatrix) getUseVocatrix = nullptr;
    decltype(&StvSetUseVocatrix) setUseVocatrix = nullptr;
    decltype(&StvSetSendBackDataON) sendBackOn = nullptr;
    decltype(&StvSetSendBackDataOFF) sendBackOff = nullptr;
    decltype(&StvCountMIDIDevices) countDevices = nullptr;
    decltype(&StvGetMIDIDeviceInfo) deviceInfo = nullptr;
    decltype(&StvSetSyncOptions) syncOptions = nullptr;
    decltype(&StvFlushSoftSynthMIDIQueue) flushSynth = nullptr;
    decltype(&StvConfigMIDIDriverSilent) configSilent = nullptr;
    decltype(&StvGetMIDIIniFilePath) iniPath = nullptr;
    decltype(&MmeMidiInCallBack) midiInCallBack = nullptr;
    decltype(&StvMidiReplaceSubDriver) replaceSubDriver = nullptr;  // test hooks, by name
    decltype(&StvMidiTimerPeriodSetting) timerPeriod = nullptr;
    decltype(&StvMidiReceivePacket) receive = nullptr;
    int bound = 0;  // ordinals found
};

template <typename Function>
void BindOrdinal(StvMidiLibrary& library, Function& slot, int ordinal)
{
    slot = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(library.module, MAKEINTRESOURCEA(ordinal))));
    if (slot)
        ++library.bound;
}

// Loads the library once for the process and binds all 38 ordinals.
inline StvMidiLibrary& Library()
{
    static StvMidiLibrary library = [] {
        StvMidiLibrary l;
        // The driver's timer ticks only when a test runs the due events.
        StvSetManualTimerEvents(TRUE);
        l.module = LoadLibraryA("StvMidi.dll");
        if (!l.module)
            return l;
        BindOrdinal(l, l.version, 1);
        BindOrdinal(l, l.sysInit, 2);
        BindOrdinal(l, l.sysTerm, 3);
        BindOrdinal(l, l.config, 4);
        BindOrdinal(l, l.status, 5);
        BindOrdinal(l, l.alloc, 6);
        BindOrdinal(l, l.free, 7);
        BindOrdinal(l, l.setup, 8);
        BindOrdinal(l, l.timerCallBack, 9);
        BindOrdinal(l, l.restore, 10);
        BindOrdinal(l, l.sync, 11);
        BindOrdinal(l, l.reso, 12);
        BindOrdinal(l, l.error, 13);
        BindOrdinal(l, l.filter, 14);
        BindOrdinal(l, l.echo, 15);
        BindOrdinal(l, l.report, 16);
        BindOrdinal(l, l.rcv, 17);
        BindOrdinal(l, l.xmit, 18);
        BindOrdinal(l, l.xmitEmpty, 19);
        BindOrdinal(l, l.kill, 20);
        BindOrdinal(l, l.time, 21);
        BindOrdinal(l, l.setTimer, 22);
        BindOrdinal(l, l.start, 23);
        BindOrdinal(l, l.stop, 24);
        BindOrdinal(l, l.etime, 25);
        BindOrdinal(l, l.play, 26);
        BindOrdinal(l, l.zero, 27);
        BindOrdinal(l, l.getUseVocatrix, 28);
        BindOrdinal(l, l.setUseVocatrix, 29);
        BindOrdinal(l, l.sendBackOn, 30);
        BindOrdinal(l, l.sendBackOff, 31);
        BindOrdinal(l, l.countDevices, 32);
        BindOrdinal(l, l.deviceInfo, 33);
        BindOrdinal(l, l.syncOptions, 34);
        BindOrdinal(l, l.flushSynth, 35);
        BindOrdinal(l, l.configSilent, 36);
        BindOrdinal(l, l.iniPath, 37);
        BindOrdinal(l, l.midiInCallBack, 38);
        l.replaceSubDriver =
            reinterpret_cast<decltype(&StvMidiReplaceSubDriver)>(
            reinterpret_cast<void (*)()>(GetProcAddress(l.module, "StvMidiReplaceSubDriver")));
        l.timerPeriod =
            reinterpret_cast<decltype(&StvMidiTimerPeriodSetting)>(
            reinterpret_cast<void (*)()>(GetProcAddress(l.module, "StvMidiTimerPeriodSetting")));
        l.receive = reinterpret_cast<decltype(&StvMidiReceivePacket)>(
            reinterpret_cast<void (*)()>(GetProcAddress(l.module, "StvMidiReceivePacket")));
        return l;
    }();
    return library;
}

// What the fake sub-drivers were asked, in order ("open 0", "send 1 144" ...),
// and how they answer.
struct FakeSubDriverScript {
    std::vector<std::string> calls;
    int16_t initStatus[3] = {-1, -1, -1};
    bool openAnswer[3] = {true, true, true};
    bool sendAnswer[3] = {true, true, true};
    bool enabled[3] = {true, true, true};
    // Whether the timer was still marked running when Term was called.
    bool timerRunningAtTerm = false;
    // Called inside Close and Silence with the sub-driver's index, after the
    // call is noted: what another thread meets while a port closes.
    void (*whileClosingOrSilencing)(int index) = nullptr;
};

inline FakeSubDriverScript& Script()
{
    static FakeSubDriverScript script;
    return script;
}

inline void Note(const std::string& what, int index, int value = -1)
{
    std::string line = what;
    for (int number : {index, value}) {
        if (number < 0)
            continue;
        line.push_back(' ');
        line.append(std::to_string(number));
    }
    Script().calls.push_back(line);
}

template <int I>
struct FakeSubDriver {
    static int16_t Init(bool, bool)
    {
        Note("init", I);
        return Script().initStatus[I];
    }
    static bool Term()
    {
        Note("term", I);
        bool driversOpen = false;
        bool timerRunning = false;
        Library().status(&driversOpen, &timerRunning);
        Script().timerRunningAtTerm = Script().timerRunningAtTerm || timerRunning;
        return true;
    }
    static bool Open()
    {
        Note("open", I);
        return Script().openAnswer[I];
    }
    static void Close()
    {
        Note("close", I);
        if (Script().whileClosingOrSilencing)
            Script().whileClosingOrSilencing(I);
    }
    static bool Send(const MIDIPACKET* packet)
    {
        Note("send", I, packet->status);
        return Script().sendAnswer[I];
    }
    static void SetSyncMode(int16_t mode) { Note("sync", I, mode); }
    static void Configure(HWND) { Note("configure", I); }
    static void Silence()
    {
        Note("silence", I);
        if (Script().whileClosingOrSilencing)
            Script().whileClosingOrSilencing(I);
    }
    static bool IsEnabled() { return Script().enabled[I]; }

    static MidiSubDriverOps Ops()
    {
        return MidiSubDriverOps{Init, Term, Open, Close, Send, SetSyncMode, Configure, Silence, IsEnabled};
    }
};

// Puts fake sub-drivers in place with a fresh script; the driver is down.
inline void InstallFakeSubDrivers()
{
    StvMidiLibrary& l = Library();
    if (l.sysTerm)
        l.sysTerm();
    Script() = FakeSubDriverScript();
    const MidiSubDriverOps ops[3] = {FakeSubDriver<0>::Ops(), FakeSubDriver<1>::Ops(), FakeSubDriver<2>::Ops()};
    for (int16_t i = 0; i < 3; ++i)
        l.replaceSubDriver(i, &ops[i]);
}

inline void RemoveFakeSubDrivers()
{
    StvMidiLibrary& l = Library();
    l.sysTerm();
    for (int16_t i = 0; i < 3; ++i)
        l.replaceSubDriver(i, nullptr);
}

// Ends a test that drove the driver: its switches back to plain (no filter,
// no echo, no send-back, the system's clock, the plain sync options), the
// fake sub-drivers gone, no timer event left and the test clock cleared.
inline void EndDriverTest()
{
    StvMidiLibrary& l = Library();
    Script().whileClosingOrSilencing = nullptr;
    l.filter(0, 0);
    l.echo(false, nullptr);
    l.sendBackOff();
    l.sync(0);
    const MidiSyncOptions plain{0, -1, 1, 4, 0, 0, 0};
    l.syncOptions(&plain);
    RemoveFakeSubDrivers();
    StvRunDueTimerEvents();
    StvClearTestClock();
}

inline int CountCalls(const std::string& call)
{
    int n = 0;
    for (const std::string& c : Script().calls)
        n += c == call ? 1 : 0;
    return n;
}

// Stands the test clock at `ms` milliseconds past `baseMs` (each test file
// keeps a base of its own).
inline void SetTestClockMs(int32_t baseMs, int32_t ms)
{
    constexpr LONGLONG kTicksPerMs = 10'000;
    StvSetTestClock(LONGLONG(baseMs + ms) * kTicksPerMs);
}

inline MIDIPACKET MakeMidiPacket(uint8_t status, int32_t time = 0, uint8_t data0 = 0, uint8_t data1 = 0)
{
    MIDIPACKET packet{};
    packet.status = status;
    packet.time = time;
    packet.dataBytes = status >= 0x80 ? 2 : 0;
    packet.data[0] = data0;
    packet.data[1] = data1;
    return packet;
}

}  // namespace stvmidi_test_binding
