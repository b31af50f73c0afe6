// The driver as a whole: start and stop, the sub-drivers behind it, its INI
// file, its version and name, and the library's attach hook and ordinal table.
#include <cstring>

#include "stvmidi/driver_clock.h"
#include "stvmidi/driver_exports.h"
#include "stvmidi/driver_state.h"
#include "stvmidi/driver_utilities.h"
#include "stvmidi/midi_queue.h"
#include "stvmidi/pitch_input.h"
#include "stvmidi/soft_synth.h"
#include "stvmidi/sub_drivers.h"
#include "win32/module_ordinals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace stvmidi {

namespace {

constexpr const char* kIniSection = "STVMIDI";
constexpr const char* kIniBaseName = "STVMIDI";
constexpr const char* kIniExtension = ".INI";
constexpr const char* kTimerPeriodKey = "MMESpeed";
constexpr int32_t kDefaultTimerPeriod = 4;
constexpr UINT kDisplayNameString = 1;
constexpr int kDisplayNameChars = 29;

MidiDriverState g_driver;

// A folder of C:\Data gives C:\Data\STVMIDI.INI.
void BuildIniPath()
{
    char path[kIniPathSize];
    BoundedCopy(path, sizeof path, g_driver.iniFolder, sizeof path);
    // Each step is skipped when it would not fit, as the folder was.
    BoundedConcat(path, sizeof path, "\\");
    BoundedConcat(path, sizeof path, kIniBaseName);
    BoundedConcat(path, sizeof path, kIniExtension);
    BoundedCopy(g_driver.iniPath, sizeof g_driver.iniPath, path, sizeof g_driver.iniPath);
}

// A missing file or key gives the default. Values below 1 become 1 here; StartMidiTimer later fits
// the setting to the range of the timer device.
void ReadDriverSettings()
{
    int32_t period = int32_t(GetPrivateProfileIntA(kIniSection, kTimerPeriodKey, kDefaultTimerPeriod, g_driver.iniPath));
    g_driver.timerPeriodSetting = period < 1 ? 1 : period;
}

bool OpenSubDrivers()
{
    // Ports already open are left as they are, and the queues keep their packets.
    if (g_driver.driversOpen)
        return true;
    ZeroAllQueues();
    ResetExternalSync();
    // The input thread's echo sends through the open ports under the global
    // lock: ports open, and are marked open, while it is held.
    EnterGlobalLock();
    // Set before the loop because StvRestoreMIDI closes nothing while it is false, and the failure
    // path below depends on it.
    g_driver.driversOpen = true;
    bool opened = true;
    for (int16_t i = 0; i < kMidiSubDriverCount && opened; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        // An absent or disabled sub-driver is passed over, not counted as a failure; with none
        // enabled the result is still true.
        if (!entry.present || !entry.ops.IsEnabled || !entry.ops.IsEnabled())
            continue;
        if (!entry.ops.Open || !entry.ops.Open()) {
            entry.errorCode = 1;
            // One failure closes the ports opened so far. The failing entry is not marked open, so
            // its Close is not called, and its error code remains for StvErrorMIDI. The call
            // enters the global lock a second time, which a critical section allows its own
            // thread.
            StvRestoreMIDI();
            opened = false;
        } else {
            entry.open = 1;
        }
    }
    LeaveGlobalLock();
    return opened;
}

void MakeGlobalLock()
{
    if (!g_driver.globalLockMade) {
        InitializeCriticalSection(&g_driver.globalLock);
        g_driver.globalLockMade = true;
    }
}

void DeleteGlobalLock()
{
    if (g_driver.globalLockMade) {
        DeleteCriticalSection(&g_driver.globalLock);
        g_driver.globalLockMade = false;
    }
}

bool ValidSubDriverIndex(int16_t index)
{
    return index >= 0 && index < kMidiSubDriverCount;
}

}  // namespace

MidiDriverState& Driver()
{
    return g_driver;
}

void EnterGlobalLock()
{
    // Without a lock, before the driver starts or after it ends, entering and leaving do nothing.
    if (g_driver.globalLockMade)
        EnterCriticalSection(&g_driver.globalLock);
}

void LeaveGlobalLock()
{
    if (g_driver.globalLockMade)
        LeaveCriticalSection(&g_driver.globalLock);
}

bool TryEnterGlobalLock()
{
    // Also false when the lock does not exist, which the drain treats like a busy lock: the
    // packets wait.
    return g_driver.globalLockMade && TryEnterCriticalSection(&g_driver.globalLock);
}

}  // namespace stvmidi

using namespace stvmidi;

extern "C" {

uint32_t StvMIDIDriverVersion(char* buffer, unsigned size)
{
    if (buffer) {
        // Starts empty, so a string that cannot be loaded gives an empty name.
        char name[kDisplayNameChars + 1] = "";
        LoadStringA(g_driver.moduleInstance, kDisplayNameString, name, sizeof name);
        BoundedCopy(buffer, size, name, size);
    }
    return kMidiDriverVersion;
}

int16_t MIDISysInit(bool reinit, bool portsAndIni, bool synthButton, bool readIni, const char* iniFolder)
{
    if (g_driver.up) {
        if (!reinit)
            return kMidiStatusAlreadyUp;
        // This deletes the global lock as well, so the lock has to be made again below.
        MIDISysTerm();
    }
    MakeGlobalLock();
    FreeAllQueues();
    // Without a folder the one from an earlier start stays in use.
    if (iniFolder)
        BoundedCopy(g_driver.iniFolder, sizeof g_driver.iniFolder, iniFolder, sizeof g_driver.iniFolder);
    if (readIni) {
        BuildIniPath();
        ReadDriverSettings();
    }
    int16_t status = kMidiStatusOk;
    bool anyPresent = false;
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        // A sub-driver without Init gets 0, which differs from the started status of -1, so it
        // counts as absent.
        status = entry.ops.Init ? entry.ops.Init(portsAndIni, synthButton) : int16_t(0);
        entry.present = status == kMidiStatusOk;
        entry.open = 0;
        entry.errorCode = 0;
        anyPresent = anyPresent || entry.present;
    }
    // One working sub-driver is enough to start. With none, the caller gets the status of the last
    // one tried and the driver stays down without a lock.
    if (anyPresent) {
        g_driver.up = true;
        return kMidiStatusOk;
    }
    DeleteGlobalLock();
    return status;
}

bool MIDISysTerm()
{
    // The timer goes first: a tick must never send into freed rings or to a
    // sub-driver that has ended.
    StopMidiTimer();
    // Ports are closed before their sub-drivers end.
    StvRestoreMIDI();
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        if (entry.present && entry.ops.Term)
            entry.ops.Term();
        // Cleared so that a second call does not end the same sub-driver twice.
        entry.present = 0;
    }
    FreeAllQueues();
    g_driver.up = false;
    // Deleted last, because closing the ports above still enters it.
    DeleteGlobalLock();
    return true;
}

void StvConfigMIDIDriver(HWND parent, int16_t index)
{
    if (!ValidSubDriverIndex(index))
        return;
    SUBDRIVER& entry = SubDriver(index);
    // Remembers whether the port was in use: it is closed for the dialog and opened again
    // afterwards.
    const bool wasOpen = entry.open != 0;
    if (wasOpen && entry.ops.Close)
        entry.ops.Close();
    const bool meter = index == kPitchInputSubDriver && entry.present;
    if (meter) {
        // The level meter runs while the dialog is up.
        const bool use = g_driver.useVocatrix;
        // Open runs with the flag on whatever the setting is; the setting is put back before the
        // dialog appears.
        g_driver.useVocatrix = true;
        if (entry.ops.Open)
            entry.ops.Open();
        g_driver.useVocatrix = use;
    }
    if (entry.ops.Configure)
        entry.ops.Configure(parent);
    // Ends the opening made for the meter before the port is opened again for normal use.
    if (meter && entry.ops.Close)
        entry.ops.Close();
    if (wasOpen && entry.ops.Open)
        entry.ops.Open();
}

void StvMIDIStatus(bool* driversOpen, bool* timerRunning)
{
    if (driversOpen)
        *driversOpen = g_driver.driversOpen;
    if (timerRunning)
        *timerRunning = g_driver.timerRunning;
}

bool StvSetupMIDI(intptr_t)
{
    return true;
}

bool StvRestoreMIDI()
{
    // The input thread's echo sends through the open ports under the global
    // lock: a port is closed, and marked closed, only while it is held.
    EnterGlobalLock();
    // Does nothing when the ports are closed already, so it can be called more than once; the open
    // mark makes each port close once.
    if (g_driver.driversOpen) {
        for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
            SUBDRIVER& entry = SubDriver(i);
            if (!entry.open)
                continue;
            if (entry.ops.Close)
                entry.ops.Close();
            entry.open = 0;
        }
        g_driver.driversOpen = false;
    }
    LeaveGlobalLock();
    return true;
}

uint32_t StvResoMIDI()
{
    return kMidiResolution;
}

// Reports one error per call, lowest sub-driver first, and clears it. Calling until -1 comes back
// collects them all.
int32_t StvErrorMIDI(int16_t* code)
{
    for (int16_t i = 0; i < kMidiSubDriverCount; ++i) {
        SUBDRIVER& entry = SubDriver(i);
        if (entry.present && entry.errorCode != 0) {
            if (code)
                *code = entry.errorCode;
            entry.errorCode = 0;
            return i;
        }
    }
    return -1;
}

bool StvEchoMIDI(bool on, const void*)
{
    // Echo keeps the ports open between plays. Turning it off closes them, even while the timer
    // runs.
    g_driver.echoMode = on;
    if (on)
        return g_driver.driversOpen || OpenSubDrivers();
    return StvRestoreMIDI();
}

bool StvStartMIDI(bool startTimer)
{
    // With echo on the ports are open already, and OpenSubDrivers would return before clearing
    // anything, so the queues and the sync state are reset here.
    if (g_driver.echoMode && g_driver.driversOpen) {
        ZeroAllQueues();
        ResetMidiTime();
        ResetExternalSync();
    } else if (!OpenSubDrivers()) {
        return false;
    }
    if (startTimer)
        StartMidiTimer();
    return true;
}

bool StvStopMIDI()
{
    StopMidiTimer();
    // Echo still needs the ports after a play ends, so only the timer stops.
    if (g_driver.echoMode)
        return true;
    return StvRestoreMIDI();
}

bool StvGetUseVocatrix()
{
    return g_driver.useVocatrix;
}

void StvSetUseVocatrix(bool on)
{
    g_driver.useVocatrix = on;
    WriteDriverVocatrixSettings();
}

void StvSetSendBackDataON()
{
    // From now on SendPacketNow offers each packet to the host first, and the host may keep it
    // back.
    g_driver.sendBack = true;
}

void StvSetSendBackDataOFF()
{
    g_driver.sendBack = false;
}

bool StvFlushSoftSynthMIDIQueue()
{
    return FlushSoftSynth();
}

int32_t StvConfigMIDIDriverSilent(intptr_t, int16_t index)
{
    // Only the pitch input has settings to apply without a dialog; other indexes change nothing.
    if (index == kPitchInputSubDriver)
        ApplyVocatrixSettings();
    return 0;
}

int32_t StvGetMIDIIniFilePath(char* buffer, unsigned size)
{
    // The zero check also protects size - 1 below, which would wrap to the largest unsigned value.
    if (!buffer || size == 0)
        return 0;
    BoundedCopy(buffer, size, g_driver.iniPath, size - 1);
    // The length of the text in the buffer, which is shorter than the path when the buffer was too
    // small.
    return int32_t(std::strlen(buffer));
}

int32_t StvMidiTimerPeriodSetting()
{
    return g_driver.timerPeriodSetting;
}

// The library's attach hook: keeps the module handle for the string table
// and dialogs; a library unloaded while the driver runs stops it first.
STVMIDI_API BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_driver.moduleInstance = module;
    else if (reason == DLL_PROCESS_DETACH && g_driver.up)
        MIDISysTerm();
    return TRUE;
}

// The cast gives all entries one pointer type; a caller must cast back to the real signature
// before calling.
#define STVMIDI_ORDINAL(n, function) {n, reinterpret_cast<void (*)()>(&function)}

STVMIDI_API const StvModuleOrdinalEntry* StvModuleOrdinals()
{
    // Numbers match those beside the declarations in driver_exports.h and must not be reassigned,
    // since the program binds by them. The entry with number 0 ends the table, which is static so
    // the returned pointer stays valid.
    static const StvModuleOrdinalEntry kOrdinals[] = {
        STVMIDI_ORDINAL(1, StvMIDIDriverVersion),
        STVMIDI_ORDINAL(2, MIDISysInit),
        STVMIDI_ORDINAL(3, MIDISysTerm),
        STVMIDI_ORDINAL(4, StvConfigMIDIDriver),
        STVMIDI_ORDINAL(5, StvMIDIStatus),
        STVMIDI_ORDINAL(6, StvAllocMIDI),
        STVMIDI_ORDINAL(7, StvFreeMIDI),
        STVMIDI_ORDINAL(8, StvSetupMIDI),
        STVMIDI_ORDINAL(9, MMETimerCallBack),
        STVMIDI_ORDINAL(10, StvRestoreMIDI),
        STVMIDI_ORDINAL(11, StvSyncMIDI),
        STVMIDI_ORDINAL(12, StvResoMIDI),
        STVMIDI_ORDINAL(13, StvErrorMIDI),
        STVMIDI_ORDINAL(14, StvFilterMIDI),
        STVMIDI_ORDINAL(15, StvEchoMIDI),
        STVMIDI_ORDINAL(16, StvReportMQ),
        STVMIDI_ORDINAL(17, StvRcv),
        STVMIDI_ORDINAL(18, StvXmit),
        STVMIDI_ORDINAL(19, StvXmitEmpty),
        STVMIDI_ORDINAL(20, StvKillMIDI),
        STVMIDI_ORDINAL(21, StvTimeMIDI),
        STVMIDI_ORDINAL(22, StvSetMIDITimer),
        STVMIDI_ORDINAL(23, StvStartMIDI),
        STVMIDI_ORDINAL(24, StvStopMIDI),
        STVMIDI_ORDINAL(25, StvEtimeMIDI),
        STVMIDI_ORDINAL(26, StvMIDIPlay),
        STVMIDI_ORDINAL(27, StvZeroQueue),
        STVMIDI_ORDINAL(28, StvGetUseVocatrix),
        STVMIDI_ORDINAL(29, StvSetUseVocatrix),
        STVMIDI_ORDINAL(30, StvSetSendBackDataON),
        STVMIDI_ORDINAL(31, StvSetSendBackDataOFF),
        STVMIDI_ORDINAL(32, StvCountMIDIDevices),
        STVMIDI_ORDINAL(33, StvGetMIDIDeviceInfo),
        STVMIDI_ORDINAL(34, StvSetSyncOptions),
        STVMIDI_ORDINAL(35, StvFlushSoftSynthMIDIQueue),
        STVMIDI_ORDINAL(36, StvConfigMIDIDriverSilent),
        STVMIDI_ORDINAL(37, StvGetMIDIIniFilePath),
        STVMIDI_ORDINAL(38, MmeMidiInCallBack),
        {0, nullptr},
    };
    return kOrdinals;
}

}  // extern "C"
