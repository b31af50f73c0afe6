// The exports of the MIDI driver library. The program loads the library at
// run time and binds these by ordinal (the number beside each); they are
// exported by name too. "bool" is one byte, a queue a 16-bit index (0-6;
// StvXmit also takes -1, send at once).
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "win32/wintypes.h"

#define STVMIDI_API __attribute__((visibility("default")))

// What the driver answers from MIDISysInit.
constexpr int16_t kMidiStatusOk = -1;           // started
constexpr int16_t kMidiStatusAlreadyUp = 33;    // started already, no reinit asked
constexpr uint32_t kMidiDriverVersion = 0x10000303;
constexpr int32_t kMidiResolution = 1000;       // clock units (milliseconds) per second
constexpr int16_t kMidiQueueCount = 7;

// The synchronisation options of StvSetSyncOptions (13 bytes).
#pragma pack(push, 1)
struct MidiSyncOptions {
    int16_t version;        // offlineTime is read only from version 1 on
    int16_t tapSource;      // -1: each tap's beat length from the tapped key; else queue 6 feeds the beats
    uint8_t spaceBarTaps;   // the space bar taps in tap-tempo mode
    int16_t countInTaps;
    int32_t msPerUnit;      // initial tempo, 16.16 milliseconds per engine unit
    uint8_t movieSync;      // pass the clock through the host's movie time
    uint8_t offlineTime;    // take the time from the host's offline render
};
#pragma pack(pop)
static_assert(sizeof(MidiSyncOptions) == 13, "the sync options record is 13 bytes");

extern "C" {

STVMIDI_API uint32_t StvMIDIDriverVersion(char* buffer, unsigned size);                                   // 1
STVMIDI_API int16_t MIDISysInit(bool reinit, bool portsAndIni, bool synthButton, bool readIni,
                                const char* iniFolder);                                                    // 2
STVMIDI_API bool MIDISysTerm();                                                                            // 3
STVMIDI_API void StvConfigMIDIDriver(HWND parent, int16_t index);                                          // 4
STVMIDI_API void StvMIDIStatus(bool* driversOpen, bool* timerRunning);                                     // 5
STVMIDI_API bool StvAllocMIDI(int16_t queue, int16_t count);                                               // 6
STVMIDI_API bool StvFreeMIDI(int16_t queue);                                                               // 7
STVMIDI_API bool StvSetupMIDI(intptr_t ignored);                                                           // 8
STVMIDI_API void MMETimerCallBack(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR param1,
                                  DWORD_PTR param2);                                                       // 9
STVMIDI_API bool StvRestoreMIDI();                                                                         // 10
STVMIDI_API int16_t StvSyncMIDI(int16_t mode);                                                             // 11
STVMIDI_API uint32_t StvResoMIDI();                                                                         // 12
STVMIDI_API int32_t StvErrorMIDI(int16_t* code);                                                           // 13
STVMIDI_API int16_t StvFilterMIDI(int16_t kindMask, int16_t systemMask);                                   // 14
STVMIDI_API bool StvEchoMIDI(bool on, const void* channelMap);                                             // 15
STVMIDI_API bool StvReportMQ(int16_t queue, int16_t* capacity, int16_t* count);                            // 16
STVMIDI_API bool StvRcv(MIDIPACKET* out, bool peek);                                                       // 17
STVMIDI_API bool StvXmit(int16_t queue, const MIDIPACKET* packet);                                         // 18
STVMIDI_API bool StvXmitEmpty(bool wait);                                                                  // 19
STVMIDI_API bool StvKillMIDI(bool full);                                                                   // 20
STVMIDI_API int32_t StvTimeMIDI(bool reset);                                                               // 21
STVMIDI_API int32_t StvSetMIDITimer(int32_t time);                                                         // 22
STVMIDI_API bool StvStartMIDI(bool startTimer);                                                            // 23
STVMIDI_API bool StvStopMIDI();                                                                            // 24
STVMIDI_API int32_t StvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markPosition,
                                 int32_t* position, int16_t* markPass);                                    // 25
STVMIDI_API void StvMIDIPlay();                                                                            // 26
STVMIDI_API void StvZeroQueue(int16_t queue);                                                              // 27
STVMIDI_API bool StvGetUseVocatrix();                                                                      // 28
STVMIDI_API void StvSetUseVocatrix(bool on);                                                               // 29
STVMIDI_API void StvSetSendBackDataON();                                                                   // 30
STVMIDI_API void StvSetSendBackDataOFF();                                                                  // 31
STVMIDI_API int32_t StvCountMIDIDevices();                                                                 // 32
STVMIDI_API int32_t StvGetMIDIDeviceInfo(int32_t index, MIDIDEVICEINFO* out);                              // 33
STVMIDI_API void StvSetSyncOptions(const MidiSyncOptions* options);                                        // 34
STVMIDI_API bool StvFlushSoftSynthMIDIQueue();                                                             // 35
STVMIDI_API int32_t StvConfigMIDIDriverSilent(intptr_t ignored, int16_t index);                            // 36
STVMIDI_API int32_t StvGetMIDIIniFilePath(char* buffer, unsigned size);                                    // 37
STVMIDI_API void MmeMidiInCallBack(HANDLE input, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                   DWORD_PTR param2);                                                      // 38

}  // extern "C"
