// The host side of the MIDI driver. The program never links the driver: it
// loads it at start-up, binds its entry points by export ordinal into one
// table, checks that the module is complete and new enough, starts it, and
// from then on calls it only through the guarded wrappers here. A wrapper
// answers a fixed default while no driver is loaded, so the program runs
// silently without one.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "win32/wintypes.h"

struct MidiSyncOptions;

// The driver's entry points, bound by export ordinal when it loads. The
// first 25 slots are required, the last ten optional.
struct StvMidiProcTable {
    typedef uint32_t (*MIDIDriverVersionProc)(char* buffer, unsigned size);
    typedef int16_t (*MIDISysInitProc)(bool reinit, bool portsAndIni, bool synthButton, bool readIni,
                                       const char* iniFolder);
    typedef bool (*MIDISysTermProc)();
    typedef void (*ConfigMIDIDriverProc)(HWND parent, int16_t index);
    typedef void (*MIDIStatusProc)(bool* driversOpen, bool* timerRunning);
    typedef bool (*AllocMIDIProc)(int16_t queue, int16_t count);
    typedef bool (*FreeMIDIProc)(int16_t queue);
    typedef bool (*RestoreMIDIProc)();
    typedef int16_t (*SyncMIDIProc)(int16_t mode);
    typedef uint32_t (*ResoMIDIProc)();
    typedef int32_t (*ErrorMIDIProc)(int16_t* code);
    typedef int16_t (*FilterMIDIProc)(int16_t kindMask, int16_t systemMask);
    typedef bool (*EchoMIDIProc)(bool on, const void* channelMap);
    typedef bool (*ReportMQProc)(int16_t queue, int16_t* capacity, int16_t* count);
    typedef bool (*RcvProc)(MIDIPACKET* out, bool peek);
    typedef bool (*XmitProc)(int16_t queue, const MIDIPACKET* packet);
    typedef bool (*XmitEmptyProc)(bool wait);
    typedef bool (*KillMIDIPlainProc)();
    typedef bool (*KillMIDIFlagProc)(bool full);
    typedef int32_t (*TimeMIDIProc)(bool reset);
    typedef int32_t (*SetMIDITimerProc)(int32_t time);
    typedef bool (*StartMIDIProc)(bool startTimer);
    typedef bool (*StopMIDIProc)();
    typedef int32_t (*EtimeMIDIProc)(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markPosition,
                                     int32_t* position, int16_t* markPass);
    typedef void (*ZeroQueueProc)(int16_t queue);
    typedef bool (*GetUseVocatrixProc)();
    typedef void (*SetUseVocatrixProc)(bool on);
    typedef void (*SendBackDataProc)();
    typedef int32_t (*CountMIDIDevicesProc)();
    typedef int32_t (*GetMIDIDeviceInfoProc)(int32_t index, MIDIDEVICEINFO* out);
    typedef void (*SetSyncOptionsProc)(const MidiSyncOptions* options);
    typedef bool (*FlushSoftSynthProc)();
    typedef int32_t (*ConfigSilentProc)(intptr_t value, int16_t index);
    typedef int32_t (*GetIniPathProc)(char* buffer, unsigned size);

    // True when every required entry point is bound.
    bool IsComplete() const;
    // Every slot null.
    void Clear();
    // Binds every slot from the module by ordinal (ordinal 20 into both of
    // its slots); missing ordinals stay null.
    void Bind(HMODULE module);

    // Required.
    MIDIDriverVersionProc StvMIDIDriverVersion = nullptr;  // 1
    MIDISysInitProc MIDISysInit = nullptr;                 // 2
    MIDISysTermProc MIDISysTerm = nullptr;                 // 3
    ConfigMIDIDriverProc StvConfigMIDIDriver = nullptr;    // 4
    MIDIStatusProc StvMIDIStatus = nullptr;                // 5
    AllocMIDIProc StvAllocMIDI = nullptr;                  // 6
    FreeMIDIProc StvFreeMIDI = nullptr;                    // 7
    RestoreMIDIProc StvRestoreMIDI = nullptr;              // 10
    SyncMIDIProc StvSyncMIDI = nullptr;                    // 11
    ResoMIDIProc StvResoMIDI = nullptr;                    // 12
    ErrorMIDIProc StvErrorMIDI = nullptr;                  // 13
    FilterMIDIProc StvFilterMIDI = nullptr;                // 14
    EchoMIDIProc StvEchoMIDI = nullptr;                    // 15
    ReportMQProc StvReportMQ = nullptr;                    // 16
    RcvProc StvRcv = nullptr;                              // 17
    XmitProc StvXmit = nullptr;                            // 18
    XmitEmptyProc StvXmitEmpty = nullptr;                  // 19
    KillMIDIPlainProc StvKillMIDIPlain = nullptr;          // 20, older drivers: no flag
    KillMIDIFlagProc StvKillMIDI = nullptr;                // 20
    TimeMIDIProc StvTimeMIDI = nullptr;                    // 21
    SetMIDITimerProc StvSetMIDITimer = nullptr;            // 22
    StartMIDIProc StvStartMIDI = nullptr;                  // 23
    StopMIDIProc StvStopMIDI = nullptr;                    // 24
    EtimeMIDIProc StvEtimeMIDI = nullptr;                  // 25
    ZeroQueueProc StvZeroQueue = nullptr;                  // 27
    // Optional.
    GetUseVocatrixProc StvGetUseVocatrix = nullptr;           // 28
    SetUseVocatrixProc StvSetUseVocatrix = nullptr;           // 29
    SendBackDataProc StvSetSendBackDataON = nullptr;          // 30
    SendBackDataProc StvSetSendBackDataOFF = nullptr;         // 31
    CountMIDIDevicesProc StvCountMIDIDevices = nullptr;       // 32
    GetMIDIDeviceInfoProc StvGetMIDIDeviceInfo = nullptr;     // 33
    SetSyncOptionsProc StvSetSyncOptions = nullptr;           // 34
    FlushSoftSynthProc StvFlushSoftSynthMIDIQueue = nullptr;  // 35
    ConfigSilentProc StvConfigMIDIDriverSilent = nullptr;     // 36
    GetIniPathProc StvGetMIDIIniFilePath = nullptr;           // 37
};

// Ticks per second when no driver answers.
constexpr uint32_t kDefaultMidiResolution = 1000;

// What Load answers.
constexpr int16_t kMidiLoadStarted = -1;
constexpr int16_t kMidiLoadIncomplete = 32;
constexpr int16_t kMidiLoadAlreadyStarted = 33;
constexpr int16_t kMidiXmitEmptyGaveUp = 34;
constexpr int16_t kMidiLoadTooOld = 39;
constexpr int16_t kMidiLoadNoLibrary = 41;

// The oldest driver the program accepts, and the first whose kill call
// takes a flag.
constexpr uint32_t kMidiOldestDriverVersion = 0x0F010000;
constexpr uint32_t kMidiKillFlagVersion = 0x09020204;

class StvMidiBinding {
public:
    // Loads the driver library (the path without extension), binds it,
    // checks it and starts it: -1 when it runs; 41 when the library cannot
    // be loaded (*lastError gets the system's code), 32 when a required entry
    // is missing, 39 when it is too old, else the start's own failure. Every
    // failure leaves no driver loaded.
    static int16_t Load(const char* path, bool reinit, DWORD* lastError);
    // Stops and frees the driver; the driver's answer, false when none was
    // loaded. The table is cleared in every case.
    static bool Unload();
    // Clears the table without touching the module handle.
    static void ResetProcs();
    // True while a driver module is held.
    static bool IsLoaded();
    // Keeps a module and an already bound table, as the last step of a
    // load does (tests give their own tables). A null module or an
    // incomplete table leaves the binding unloaded and answers false.
    static bool Attach(HMODULE module, const StvMidiProcTable& procs);
    // Forgets the module and clears the table; the caller frees the library.
    static void Detach();

    // The guarded wrappers: the driver's arguments in the driver's order;
    // without a driver (or, for the optional ones, without the entry) the
    // default the comment names.
    static uint32_t StvMIDIDriverVersion(char* buffer, unsigned size);     // 0
    static void StvConfigMIDIDriver(HWND parent, int16_t index);
    static void StvConfigMIDIDriverSilent(int32_t value, int16_t index);
    static void StvGetMIDIIniFilePath(char* buffer, uint32_t size);        // buffer untouched
    static bool StvGetUseVocatrix();                                       // false
    static void StvSetUseVocatrix(bool on);
    static bool StvSetSendBackDataON();                                    // false
    static bool StvSetSendBackDataOFF();                                   // false
    static int32_t StvCountMIDIDevices();                                  // 0
    static void StvGetMIDIDeviceInfo(int32_t index, MIDIDEVICEINFO* out);
    static void StvSetSyncOptions(const MidiSyncOptions* options);
    static void StvFlushSoftSynthMIDIQueue();
    static void StvMIDIStatus(bool* driversOpen, bool* timerRunning);
    static bool StvAllocMIDI(int16_t queue, int16_t count);                // false
    static bool StvFreeMIDI(int16_t queue);                                // false
    static bool StvRestoreMIDI();                                          // false
    static bool StvStartMIDI(bool startTimer);                             // false
    static bool StvStopMIDI();                                             // false
    static void StvSyncMIDI(int16_t mode);
    // Ticks per second; 1000 without a driver and when the driver answers
    // 0, so time arithmetic never divides by zero.
    static uint32_t StvResoMIDI();
    static int32_t StvErrorMIDI(int16_t* code);                            // 0
    static void StvFilterMIDI(int16_t kindMask, int16_t systemMask);
    // Hands the driver the thru channel map with the flag.
    static void StvEchoMIDI(bool on);
    static bool StvReportMQ(int16_t queue, int16_t* capacity, int16_t* count);  // false
    static bool StvRcv(MIDIPACKET* out, bool peek);                        // false
    static bool StvXmit(int16_t queue, const MIDIPACKET* packet);          // false
    // A wait that the driver gave up on is reported as driver error 34.
    static bool StvXmitEmpty(bool wait);                                   // false
    // Older drivers take no flag; it is dropped for them.
    static void StvKillMIDI(bool flag);
    static int32_t StvTimeMIDI(bool reset);                                // 0
    // The time is remembered first, loaded or not.
    static void StvSetMIDITimer(int32_t time);
    static int32_t StvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markPosition,
                                int32_t* position, int16_t* markPass);    // 0
    static void StvZeroQueue(int16_t queue);

    // The time last passed to StvSetMIDITimer.
    static int32_t GetLastMIDITimerSet();
    // Forgets the driver version kept for the kill call (tests load several
    // drivers in one process).
    static void ForgetKillVersion();
};

// Writes the value with "%d" as a profile string of the INI file.
bool WritePrivateProfileInt(const char* section, const char* key, int32_t value, const char* path);

// The MIDI driver's time resolution as the program stores it (1000 while the
// driver is not loaded): set when the driver starts, and again by the
// dialogs that show times in it.
extern int32_t ProgramMidiTimeResolution;
