/*
 * Loads the MIDI driver library, binds its functions by ordinal into one process-wide table and
 * passes the program's calls on to them. Load runs the whole sequence: drop the old driver, open
 * the library, bind, check completeness and version, then start the driver; a failure after
 * opening frees the library again. Attach and Detach instead install and drop a module and table
 * supplied by the caller, without opening or freeing anything. The wrappers work in any state,
 * because each one tests the module and its slot and otherwise does nothing or returns a fixed
 * answer.
 */
#include "velmar/playback/stv_midi_binding.h"

#include <cstdio>
#include <string>

#include "velmar/playback/percussion_input_maps.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/midi_thru.h"
#include "win32/winbase.h"

namespace {

// One table and one handle for the process; written only by Load, Unload
// and ResetProcs while no playback runs, read by the wrappers without a lock.
StvMidiProcTable MidiProcs;
// Load and Attach both put their handle here, and Unload makes no difference between them: it
// terminates and frees whatever is held. A module whose owner frees it itself must therefore be
// dropped with Detach.
HMODULE MidiModule = nullptr;
int32_t MidiLastTimerSet = 0;
// The driver version for the kill call, asked once per process.
bool MidiKillVersionKnown = false;
// The cached version outlives Unload and a later Load. ForgetKillVersion makes the next kill call
// ask the driver again.
uint32_t MidiKillVersion = 0;

// The ordinal is passed in place of a function name. An export that is not there leaves the slot
// null, which IsComplete reports for the required functions and the wrappers test for the others.
template <typename Slot>
void BindMidiOrdinal(HMODULE module, Slot& slot, int ordinal)
{
    slot = reinterpret_cast<Slot>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

void FreeMidiModule()
{
    // The slots point into the library, so they are cleared before it is freed.
    MidiProcs.Clear();
    if (MidiModule != nullptr)
        FreeLibrary(MidiModule);
    MidiModule = nullptr;
}

}  // namespace

int32_t ProgramMidiTimeResolution = 1000;

// Tests the functions without which no driver is accepted. Those bound to ordinals 28 to 37 are
// left out on purpose of this list, so a driver without them still loads and only their wrappers
// fall back.
bool StvMidiProcTable::IsComplete() const
{
    const void* required[] = {
        reinterpret_cast<const void*>(StvMIDIDriverVersion), reinterpret_cast<const void*>(MIDISysInit),
        reinterpret_cast<const void*>(MIDISysTerm), reinterpret_cast<const void*>(StvConfigMIDIDriver),
        reinterpret_cast<const void*>(StvMIDIStatus), reinterpret_cast<const void*>(StvAllocMIDI),
        reinterpret_cast<const void*>(StvFreeMIDI), reinterpret_cast<const void*>(StvRestoreMIDI),
        reinterpret_cast<const void*>(StvSyncMIDI), reinterpret_cast<const void*>(StvResoMIDI),
        reinterpret_cast<const void*>(StvErrorMIDI), reinterpret_cast<const void*>(StvFilterMIDI),
        reinterpret_cast<const void*>(StvEchoMIDI), reinterpret_cast<const void*>(StvReportMQ),
        reinterpret_cast<const void*>(StvRcv), reinterpret_cast<const void*>(StvXmit),
        reinterpret_cast<const void*>(StvXmitEmpty), reinterpret_cast<const void*>(StvKillMIDIPlain),
        reinterpret_cast<const void*>(StvKillMIDI), reinterpret_cast<const void*>(StvTimeMIDI),
        reinterpret_cast<const void*>(StvSetMIDITimer), reinterpret_cast<const void*>(StvStartMIDI),
        reinterpret_cast<const void*>(StvStopMIDI), reinterpret_cast<const void*>(StvEtimeMIDI),
        reinterpret_cast<const void*>(StvZeroQueue),
    };
    // Adding or removing a required function means changing this count too, or the build stops.
    static_assert(sizeof(required) / sizeof(required[0]) == 25, "25 required entries");
    for (const void* slot : required) {
        if (slot == nullptr)
            return false;
    }
    return true;
}

void StvMidiProcTable::Clear()
{
    *this = StvMidiProcTable();
}

// The ordinals are the contract with the driver library: a wrong number would bind another
// function under this slot's signature, and IsComplete could not notice, as it only looks for
// null. Ordinals 8, 9 and 26 are not bound.
void StvMidiProcTable::Bind(HMODULE module)
{
    BindMidiOrdinal(module, StvMIDIDriverVersion, 1);
    BindMidiOrdinal(module, MIDISysInit, 2);
    BindMidiOrdinal(module, MIDISysTerm, 3);
    BindMidiOrdinal(module, StvConfigMIDIDriver, 4);
    BindMidiOrdinal(module, StvMIDIStatus, 5);
    BindMidiOrdinal(module, StvAllocMIDI, 6);
    BindMidiOrdinal(module, StvFreeMIDI, 7);
    BindMidiOrdinal(module, StvRestoreMIDI, 10);
    BindMidiOrdinal(module, StvSyncMIDI, 11);
    BindMidiOrdinal(module, StvResoMIDI, 12);
    BindMidiOrdinal(module, StvErrorMIDI, 13);
    BindMidiOrdinal(module, StvFilterMIDI, 14);
    BindMidiOrdinal(module, StvEchoMIDI, 15);
    BindMidiOrdinal(module, StvReportMQ, 16);
    BindMidiOrdinal(module, StvRcv, 17);
    BindMidiOrdinal(module, StvXmit, 18);
    BindMidiOrdinal(module, StvXmitEmpty, 19);
    // Ordinal 20 is bound twice, once for the form without an argument and once for the form with
    // a flag. StvMidiBinding::StvKillMIDI chooses between them by driver version, so both slots
    // are null or set together.
    BindMidiOrdinal(module, StvKillMIDIPlain, 20);
    BindMidiOrdinal(module, StvKillMIDI, 20);
    BindMidiOrdinal(module, StvTimeMIDI, 21);
    BindMidiOrdinal(module, StvSetMIDITimer, 22);
    BindMidiOrdinal(module, StvStartMIDI, 23);
    BindMidiOrdinal(module, StvStopMIDI, 24);
    BindMidiOrdinal(module, StvEtimeMIDI, 25);
    BindMidiOrdinal(module, StvZeroQueue, 27);
    // From here on the functions are optional.
    BindMidiOrdinal(module, StvGetUseVocatrix, 28);
    BindMidiOrdinal(module, StvSetUseVocatrix, 29);
    BindMidiOrdinal(module, StvSetSendBackDataON, 30);
    BindMidiOrdinal(module, StvSetSendBackDataOFF, 31);
    BindMidiOrdinal(module, StvCountMIDIDevices, 32);
    BindMidiOrdinal(module, StvGetMIDIDeviceInfo, 33);
    BindMidiOrdinal(module, StvSetSyncOptions, 34);
    BindMidiOrdinal(module, StvFlushSoftSynthMIDIQueue, 35);
    BindMidiOrdinal(module, StvConfigMIDIDriverSilent, 36);
    BindMidiOrdinal(module, StvGetMIDIIniFilePath, 37);
}

// Takes the path without its extension. The result is kMidiLoadStarted on success, one of the
// other load codes when the library is absent, incomplete or too old, or else the driver's own
// answer to MIDISysInit. Only kMidiLoadStarted leaves a driver loaded.
int16_t StvMidiBinding::Load(const char* path, bool reinit, DWORD* lastError)
{
    // The old driver is terminated and freed first, so a failed load leaves no driver at all, not
    // the previous one.
    Unload();
    // The path keeps its case: on this platform a folder named in other
    // letters is another folder. The module loader matches the file name
    // itself without regard to case.
    std::string fileName = path ? path : "";
    fileName += ".DLL";
    HMODULE module = LoadLibraryA(fileName.c_str());
    if (module == nullptr) {
        // The error code is stored only when the library cannot be opened, and is read at once,
        // before another system call can replace it. On the other results *lastError keeps the
        // caller's value.
        if (lastError)
            *lastError = GetLastError();
        return kMidiLoadNoLibrary;
    }
    MidiModule = module;
    MidiProcs.Bind(module);
    if (!MidiProcs.IsComplete()) {
        FreeMidiModule();
        return kMidiLoadIncomplete;
    }
    int16_t result = kMidiLoadStarted;
    // The version is asked before MIDISysInit, so a driver that is too old is never started. With
    // a null buffer only the returned number is wanted.
    if (MidiProcs.StvMIDIDriverVersion(nullptr, 0) < kMidiOldestDriverVersion) {
        result = kMidiLoadTooOld;
    } else {
        char folder[kFolderPathSize] = {};
        GetUserDataFolder(folder, false);
        result = MidiProcs.MIDISysInit(reinit, true, false, true, folder);
        LoadPercussionInputMaps();
    }
    // One exit for both cases, a version too old and a refused start. MIDISysTerm is not called
    // here, since the driver did not start.
    if (result != kMidiLoadStarted)
        FreeMidiModule();
    return result;
}

// Terminates the driver while its code is still mapped, then frees the library. Returns the
// driver's answer, or false when there was nothing to terminate.
bool StvMidiBinding::Unload()
{
    bool answer = false;
    if (MidiModule != nullptr && MidiProcs.MIDISysTerm != nullptr)
        answer = MidiProcs.MIDISysTerm();
    FreeMidiModule();
    return answer;
}

// Empties the table but keeps the module, so IsLoaded stays true while the wrappers give their
// fallback answers.
void StvMidiBinding::ResetProcs()
{
    MidiProcs.Clear();
}

bool StvMidiBinding::IsLoaded()
{
    return MidiModule != nullptr;
}

bool StvMidiBinding::Attach(HMODULE module, const StvMidiProcTable& procs)
{
    // A null module or an incomplete table is refused, and whatever was installed before is
    // dropped as well, so false means that no driver is bound.
    if (module == nullptr || !procs.IsComplete()) {
        MidiProcs.Clear();
        MidiModule = nullptr;
        return false;
    }
    MidiProcs = procs;
    MidiModule = module;
    return true;
}

void StvMidiBinding::Detach()
{
    MidiProcs.Clear();
    MidiModule = nullptr;
}

// Each wrapper asks for the module and the slot: the table may have been
// cleared while the module is held.
#define STV_MIDI_SLOT(name) (MidiModule != nullptr && MidiProcs.name != nullptr)

uint32_t StvMidiBinding::StvMIDIDriverVersion(char* buffer, unsigned size)
{
    return STV_MIDI_SLOT(StvMIDIDriverVersion) ? MidiProcs.StvMIDIDriverVersion(buffer, size) : 0;
}

void StvMidiBinding::StvConfigMIDIDriver(HWND parent, int16_t index)
{
    if (STV_MIDI_SLOT(StvConfigMIDIDriver))
        MidiProcs.StvConfigMIDIDriver(parent, index);
}

void StvMidiBinding::StvConfigMIDIDriverSilent(int32_t value, int16_t index)
{
    if (STV_MIDI_SLOT(StvConfigMIDIDriverSilent))
        MidiProcs.StvConfigMIDIDriverSilent(intptr_t(value), index);
}

void StvMidiBinding::StvGetMIDIIniFilePath(char* buffer, uint32_t size)
{
    // Without a driver or without this function the buffer is left untouched, so the caller must
    // initialise it beforehand. The same holds for the outputs of StvMIDIStatus,
    // StvGetMIDIDeviceInfo and StvEtimeMIDI.
    if (buffer != nullptr && STV_MIDI_SLOT(StvGetMIDIIniFilePath))
        MidiProcs.StvGetMIDIIniFilePath(buffer, size);
}

bool StvMidiBinding::StvGetUseVocatrix()
{
    return STV_MIDI_SLOT(StvGetUseVocatrix) && MidiProcs.StvGetUseVocatrix();
}

void StvMidiBinding::StvSetUseVocatrix(bool on)
{
    if (STV_MIDI_SLOT(StvSetUseVocatrix))
        MidiProcs.StvSetUseVocatrix(on);
}

// True means that the driver has the function and it was called, not that the driver confirmed the
// setting. StvSetSendBackDataOFF answers in the same way.
bool StvMidiBinding::StvSetSendBackDataON()
{
    if (!STV_MIDI_SLOT(StvSetSendBackDataON))
        return false;
    MidiProcs.StvSetSendBackDataON();
    return true;
}

bool StvMidiBinding::StvSetSendBackDataOFF()
{
    if (!STV_MIDI_SLOT(StvSetSendBackDataOFF))
        return false;
    MidiProcs.StvSetSendBackDataOFF();
    return true;
}

int32_t StvMidiBinding::StvCountMIDIDevices()
{
    return STV_MIDI_SLOT(StvCountMIDIDevices) ? MidiProcs.StvCountMIDIDevices() : 0;
}

void StvMidiBinding::StvGetMIDIDeviceInfo(int32_t index, MIDIDEVICEINFO* out)
{
    if (STV_MIDI_SLOT(StvGetMIDIDeviceInfo))
        MidiProcs.StvGetMIDIDeviceInfo(index, out);
}

void StvMidiBinding::StvSetSyncOptions(const MidiSyncOptions* options)
{
    if (STV_MIDI_SLOT(StvSetSyncOptions))
        MidiProcs.StvSetSyncOptions(options);
}

void StvMidiBinding::StvFlushSoftSynthMIDIQueue()
{
    if (STV_MIDI_SLOT(StvFlushSoftSynthMIDIQueue))
        MidiProcs.StvFlushSoftSynthMIDIQueue();
}

void StvMidiBinding::StvMIDIStatus(bool* driversOpen, bool* timerRunning)
{
    if (STV_MIDI_SLOT(StvMIDIStatus))
        MidiProcs.StvMIDIStatus(driversOpen, timerRunning);
}

bool StvMidiBinding::StvAllocMIDI(int16_t queue, int16_t count)
{
    return STV_MIDI_SLOT(StvAllocMIDI) && MidiProcs.StvAllocMIDI(queue, count);
}

bool StvMidiBinding::StvFreeMIDI(int16_t queue)
{
    return STV_MIDI_SLOT(StvFreeMIDI) && MidiProcs.StvFreeMIDI(queue);
}

bool StvMidiBinding::StvRestoreMIDI()
{
    return STV_MIDI_SLOT(StvRestoreMIDI) && MidiProcs.StvRestoreMIDI();
}

bool StvMidiBinding::StvStartMIDI(bool startTimer)
{
    return STV_MIDI_SLOT(StvStartMIDI) && MidiProcs.StvStartMIDI(startTimer);
}

bool StvMidiBinding::StvStopMIDI()
{
    return STV_MIDI_SLOT(StvStopMIDI) && MidiProcs.StvStopMIDI();
}

void StvMidiBinding::StvSyncMIDI(int16_t mode)
{
    if (STV_MIDI_SLOT(StvSyncMIDI))
        MidiProcs.StvSyncMIDI(mode);
}

uint32_t StvMidiBinding::StvResoMIDI()
{
    // The default stands in both for a missing driver and for a driver that answers 0.
    if (!STV_MIDI_SLOT(StvResoMIDI))
        return kDefaultMidiResolution;
    const uint32_t resolution = MidiProcs.StvResoMIDI();
    return resolution == 0 ? kDefaultMidiResolution : resolution;
}

int32_t StvMidiBinding::StvErrorMIDI(int16_t* code)
{
    return STV_MIDI_SLOT(StvErrorMIDI) ? MidiProcs.StvErrorMIDI(code) : 0;
}

void StvMidiBinding::StvFilterMIDI(int16_t kindMask, int16_t systemMask)
{
    if (STV_MIDI_SLOT(StvFilterMIDI))
        MidiProcs.StvFilterMIDI(kindMask, systemMask);
}

// Hands the driver a table with the thru output channel for each of the 128 virtual channels. It
// is built anew on each call, so a changed thru setting reaches the driver with the next one. The
// array lives only as long as this call.
void StvMidiBinding::StvEchoMIDI(bool on)
{
    uint8_t channelMap[128];
    for (int16_t v = 0; v < 128; ++v)
        channelMap[v] = uint8_t(GetThruOutputChannel(v));
    if (STV_MIDI_SLOT(StvEchoMIDI))
        MidiProcs.StvEchoMIDI(on, channelMap);
}

bool StvMidiBinding::StvReportMQ(int16_t queue, int16_t* capacity, int16_t* count)
{
    return STV_MIDI_SLOT(StvReportMQ) && MidiProcs.StvReportMQ(queue, capacity, count);
}

bool StvMidiBinding::StvRcv(MIDIPACKET* out, bool peek)
{
    return STV_MIDI_SLOT(StvRcv) && MidiProcs.StvRcv(out, peek);
}

bool StvMidiBinding::StvXmit(int16_t queue, const MIDIPACKET* packet)
{
    return STV_MIDI_SLOT(StvXmit) && MidiProcs.StvXmit(queue, packet);
}

bool StvMidiBinding::StvXmitEmpty(bool wait)
{
    if (!STV_MIDI_SLOT(StvXmitEmpty))
        return false;
    const bool empty = MidiProcs.StvXmitEmpty(wait);
    // Only a call that waited reports an error, because there a queue that is still not empty
    // means the driver gave up. Without waiting, false is an ordinary answer. A missing driver
    // also gives false, but without a report.
    if (wait && !empty)
        ReportMidiDriverError("", kMidiXmitEmptyGaveUp, 0);
    return empty;
}

void StvMidiBinding::StvKillMIDI(bool flag)
{
    if (MidiModule == nullptr)
        return;
    if (!MidiKillVersionKnown) {
        MidiKillVersion = StvMIDIDriverVersion(nullptr, 0);
        MidiKillVersionKnown = true;
    }
    // Drivers from this version on take the flag. For an older one the plain form is called and
    // the flag is dropped.
    if (MidiKillVersion >= kMidiKillFlagVersion) {
        if (MidiProcs.StvKillMIDI != nullptr)
            MidiProcs.StvKillMIDI(flag);
    } else if (MidiProcs.StvKillMIDIPlain != nullptr) {
        MidiProcs.StvKillMIDIPlain();
    }
}

int32_t StvMidiBinding::StvTimeMIDI(bool reset)
{
    return STV_MIDI_SLOT(StvTimeMIDI) ? MidiProcs.StvTimeMIDI(reset) : 0;
}

void StvMidiBinding::StvSetMIDITimer(int32_t time)
{
    // The time is noted even when no driver takes it, so GetLastMIDITimerSet returns the last time
    // asked for, which need not be one the driver received.
    MidiLastTimerSet = time;
    if (STV_MIDI_SLOT(StvSetMIDITimer))
        MidiProcs.StvSetMIDITimer(time);
}

int32_t StvMidiBinding::StvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markPosition,
                                     int32_t* position, int16_t* markPass)
{
    // A result of 0 can thus also mean that no driver is bound.
    if (!STV_MIDI_SLOT(StvEtimeMIDI))
        return 0;
    return MidiProcs.StvEtimeMIDI(queue, markMeasure, markEtime, markPosition, position, markPass);
}

void StvMidiBinding::StvZeroQueue(int16_t queue)
{
    if (STV_MIDI_SLOT(StvZeroQueue))
        MidiProcs.StvZeroQueue(queue);
}

#undef STV_MIDI_SLOT

int32_t StvMidiBinding::GetLastMIDITimerSet()
{
    return MidiLastTimerSet;
}

// Needed when a driver of another version takes the place of the one that was asked, since the
// choice of kill form rests on the cached number.
void StvMidiBinding::ForgetKillVersion()
{
    MidiKillVersionKnown = false;
    MidiKillVersion = 0;
}

bool WritePrivateProfileInt(const char* section, const char* key, int32_t value, const char* path)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the closing zero, so the text
    // is never cut short.
    char text[21];
    std::snprintf(text, sizeof text, "%d", int(value));
    return WritePrivateProfileStringA(section, key, text, path) != FALSE;
}
