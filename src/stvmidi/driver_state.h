// The driver's state: one instance a process, shared by the driver's files.
#pragma once

#include <atomic>
#include <cstdint>

#include "win32/winbase.h"

namespace stvmidi {

constexpr int kIniPathSize = 260;

struct MidiDriverState {
    bool up = false;             // MIDISysInit succeeded and MIDISysTerm has not run
    bool driversOpen = false;    // the sub-drivers are open
    std::atomic<bool> timerRunning{false};  // the timer period is active; read by the timer thread
    // Read by the timer and input threads.
    std::atomic<bool> echoMode{false};  // MIDI thru: the sub-drivers stay open between plays
    std::atomic<bool> sendBack{false};  // every packet sent at once is offered to the host first
    bool useVocatrix = false;    // the pitch-recognition input is enabled
    char iniFolder[kIniPathSize] = "";
    char iniPath[kIniPathSize] = "STVMIDI.INI";
    int32_t timerPeriodSetting = 4;  // [STVMIDI] "MMESpeed", at least 1
    bool globalLockMade = false;
    CRITICAL_SECTION globalLock{};
    HINSTANCE moduleInstance = nullptr;
};

MidiDriverState& Driver();

// The global lock exists only between MIDISysInit and MIDISysTerm; these do
// nothing outside that time (TryEnter then answers false).
void EnterGlobalLock();
void LeaveGlobalLock();
bool TryEnterGlobalLock();

}  // namespace stvmidi
