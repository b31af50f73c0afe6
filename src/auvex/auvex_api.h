// The interface of the Auvex audio library: microphone pitch recognition and
// the SoundFont software synthesiser. Auvex is loaded at run time by file
// name and its functions are looked up by these undecorated names; this one
// header declares them for the library and for every module that binds it.
//
// Every function answers an AUVEX_ result code unless stated otherwise.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

#define AUVEX_API extern "C" __attribute__((visibility("default")))

// Result codes.
constexpr int32_t AUVEX_SUCCESS = 1;
constexpr int32_t AUVEX_CANCEL = 0;
constexpr int32_t AUVEX_INVALID_PARAMETER = -1;
constexpr int32_t AUVEX_CANNOT_OPEN_MIDIFILE = -2;
constexpr int32_t AUVEX_CANNOT_OPEN_SNDFONT = -3;
constexpr int32_t AUVEX_CANNOT_CREATE_OUTPUTFILE = -4;
constexpr int32_t AUVEX_CANNOT_SIZE_STREAM = -5;
constexpr int32_t AUVEX_CANNOT_INIT_SOFTSYNTH = -6;
constexpr int32_t AUVEX_CANNOT_OPEN_STREAM = -7;
constexpr int32_t AUVEX_CANNOT_READ_MIDIFILE = -8;
constexpr int32_t AUVEX_UNKNOWN_EXTENSION = -9;
constexpr int32_t AUVEX_COMPRESSION_ERROR = -10;

// Pitch-recognition parameters (AUVEX_SetPRecParameter / AUVEX_GetPRecParameter).
constexpr uint32_t AUVEX_PREC_ENABLE = 0;            // non-zero starts recognition and capture
constexpr uint32_t AUVEX_PREC_MICVOLUME = 1;         // microphone gain x 256
constexpr uint32_t AUVEX_PREC_MICPLAYTHRU = 2;       // 0 or 1: microphone heard through the speakers
constexpr uint32_t AUVEX_PREC_MICSOURCE = 3;         // capture source number in the library's list
constexpr uint32_t AUVEX_PREC_AFREQUENCY = 4;        // tuning of A in Hz
constexpr uint32_t AUVEX_PREC_VOICEMODE = 5;         // 0 or 1
constexpr uint32_t AUVEX_PREC_PITCHBEND = 6;         // 0 or 1
constexpr uint32_t AUVEX_PREC_NOTEOFFTHRESHOLD = 7;
constexpr uint32_t AUVEX_PREC_WAVETYPE = 8;
constexpr uint32_t AUVEX_PREC_METERLEVEL = 9;        // the current input level (read only)
constexpr uint32_t AUVEX_PREC_HASMICPLAYTHRU = 10;
constexpr uint32_t AUVEX_PREC_INSTRUMENTTYPE = 11;
constexpr uint32_t AUVEX_PREC_INSTRUMENTNAME = 12;
// The value is the handle of a global-memory block holding a source name.
// Handles travel in the 32-bit value: the platform gives moveable blocks
// handles whose values fit in 32 bits (see AuvexHandleValue below).
constexpr uint32_t AUVEX_PREC_MICSOURCENAME = 13;
constexpr uint32_t AUVEX_PREC_AUDIORECORDFILE = 14;
constexpr uint32_t AUVEX_PREC_AUDIORECORDENABLE = 15;
constexpr uint32_t AUVEX_PREC_MIDIRECORDFILE = 16;
constexpr uint32_t AUVEX_PREC_MIDIRECORDENABLE = 17;
constexpr uint32_t AUVEX_PREC_PITCHBENDRANGE = 18;
constexpr uint32_t AUVEX_PREC_BUSY = 19;
constexpr uint32_t AUVEX_PREC_MICBUSY = 20;

// Software-synthesiser parameters.
constexpr uint32_t AUVEX_SOFTSYNTH_ENABLE = 0;       // output on or off
constexpr uint32_t AUVEX_SOFTSYNTH_VOLUME = 1;       // gain x 256
constexpr uint32_t AUVEX_SOFTSYNTH_MASTERVOLUME = 2; // not supported: always refused
constexpr uint32_t AUVEX_SOFTSYNTH_SOURCE = 3;       // output device number in the library's list
constexpr uint32_t AUVEX_SOFTSYNTH_LATENCY = 4;      // output latency in ms
constexpr uint32_t AUVEX_SOFTSYNTH_SOURCENAME = 5;   // global-memory block holding the device name

// A pitch-recognition host and a synthesiser, as the library hands them out.
typedef struct AuvexPitchRecHost* AUVEX_PRECHANDLE;
typedef struct AuvexSoftSynthHost* AUVEX_SYNTHHANDLE;

// A moveable global-memory handle as the 32-bit parameter value, and back.
// Zero for a handle that does not fit, which the library refuses.
inline int32_t AuvexHandleValue(HGLOBAL block)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(block);
    return bits <= 0x7FFFFFFFu ? int32_t(bits) : 0;
}
inline HGLOBAL AuvexHandleOfValue(int32_t value)
{
    return reinterpret_cast<HGLOBAL>(uintptr_t(uint32_t(value)));
}

// ---- Pitch recognition ---------------------------------------------------
// Creates a recognition host on a microphone capture device of its own; null
// when there is none or it is busy.
typedef AUVEX_PRECHANDLE (*AUVEX_InitPitchRecProc)(int32_t sampleRate);
// Stops and deletes the host: 1, or -1 for an invalid handle.
typedef int32_t (*AUVEX_FreePitchRecProc)(AUVEX_PRECHANDLE host);
// 1 applied, 0 refused, -1 invalid handle or id.
typedef int32_t (*AUVEX_SetPRecParameterProc)(AUVEX_PRECHANDLE host, uint32_t id, int32_t value);
// 1, or -1 for an invalid handle, pointer or id.
typedef int32_t (*AUVEX_GetPRecParameterProc)(AUVEX_PRECHANDLE host, uint32_t id, int32_t* value);
// On 1: `count` capture-source names, NUL-terminated one after another, in a
// global-memory block that the caller frees.
typedef int32_t (*AUVEX_GetPRecSourcesProc)(AUVEX_PRECHANDLE host, int32_t* count, HGLOBAL* names);
// Takes the oldest recognised event: 1 taken, 0 none waiting, -1 bad
// arguments. message = (status | channel) << 16 | data1 << 8 | data2; the
// time stamp is on the AUVEX_GetSystemTime clock.
typedef int32_t (*AUVEX_GetPRecMessageProc)(AUVEX_PRECHANDLE host, int32_t* timeStamp, int32_t* message);
// The library's millisecond clock (not a result code).
typedef int32_t (*AUVEX_GetSystemTimeProc)();

// ---- Software synthesiser ------------------------------------------------
// Creates the synthesiser with its own audio output and loads the bank; null
// when the bank or the audio device is unusable.
typedef AUVEX_SYNTHHANDLE (*AUVEX_InitSoftSynthProc)(const char* bankPath, int32_t sampleRate);
typedef int32_t (*AUVEX_FreeSoftSynthProc)(AUVEX_SYNTHHANDLE synth);
typedef int32_t (*AUVEX_SetSoftSynthParameterProc)(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t value);
typedef int32_t (*AUVEX_GetSoftSynthParameterProc)(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t* value);
typedef int32_t (*AUVEX_GetSoftSynthSourcesProc)(AUVEX_SYNTHHANDLE synth, int32_t* count, HGLOBAL* names);
// Queues one short event: bits 24-31 port, 16-23 status with channel, 8-15
// data1, 0-7 data2. Time 0 plays at once. 1 queued, 0 queue full, -1 bad handle.
typedef int32_t (*AUVEX_SendSoftSynthMessageProc)(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, uint32_t message);
// Loads a SoundFont 2 bank into slot 0..128: 1, -3 unusable file, -1 bad handle.
typedef int32_t (*AUVEX_LoadSoftSynthBankProc)(AUVEX_SYNTHHANDLE synth, int32_t slot, const char* path);
// Discards every queued event not played yet: 1, or -1.
typedef int32_t (*AUVEX_FlushSoftSynthMIDIQueueProc)(AUVEX_SYNTHHANDLE synth);

// The library's own definitions (only the library defines them).
AUVEX_API int32_t AUVEX_SetDebugLevel(int32_t level);
// A new output device of the platform's sound system (a zaLib::SoundOut), or
// null; AUVEX_InitSoftSynthCustom takes it over.
AUVEX_API void* AUVEX_GetSoundOutInstance();
// On the caller's output device, or (null) a device-less one that renders
// only through AUVEX_GetSoftSynthBuffer.
AUVEX_API AUVEX_SYNTHHANDLE AUVEX_InitSoftSynthCustom(const char* bankPath, int32_t sampleRate, void* output);
// On 1: the bank's name and 128 preset names ("N/A" for a missing one).
AUVEX_API int32_t AUVEX_GetSoftSynthBankInfo(AUVEX_SYNTHHANDLE synth, int32_t slot, int32_t bank, int32_t* count,
                                             HGLOBAL* names);
// On 1: for each key 0-127 the instrument the preset sounds, or "N/A".
AUVEX_API int32_t AUVEX_GetSoftSynthPatchInfo(AUVEX_SYNTHHANDLE synth, int32_t slot, int32_t bank, int32_t preset,
                                              int32_t* count, HGLOBAL* names);
// Renders numFrames frames from the time on into channels[0..numChannels-1]
// (left, right, then silence): numFrames, or -1 (fewer than two channels or
// no frames included).
AUVEX_API int32_t AUVEX_GetSoftSynthBuffer(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, float** channels,
                                           int32_t numChannels, int32_t numFrames);
// A new input device (a zaLib::SoundIn): the platform's capture device for a
// null path, a wave file read as a microphone for a path naming a file, else
// null. It stays the caller's after AUVEX_InitPitchRecCustom.
AUVEX_API void* AUVEX_GetSoundInInstance(const char* wavePath);
// Pitch recognition on the caller's input device.
AUVEX_API AUVEX_PRECHANDLE AUVEX_InitPitchRecCustom(int32_t sampleRate, void* input);
AUVEX_API AUVEX_PRECHANDLE AUVEX_InitPitchRec(int32_t sampleRate);
AUVEX_API int32_t AUVEX_FreePitchRec(AUVEX_PRECHANDLE host);
AUVEX_API int32_t AUVEX_SetPRecParameter(AUVEX_PRECHANDLE host, uint32_t id, int32_t value);
AUVEX_API int32_t AUVEX_GetPRecParameter(AUVEX_PRECHANDLE host, uint32_t id, int32_t* value);
AUVEX_API int32_t AUVEX_GetPRecSources(AUVEX_PRECHANDLE host, int32_t* count, HGLOBAL* names);
AUVEX_API int32_t AUVEX_GetPRecMessage(AUVEX_PRECHANDLE host, int32_t* timeStamp, int32_t* message);
AUVEX_API int32_t AUVEX_GetSystemTime();
AUVEX_API AUVEX_SYNTHHANDLE AUVEX_InitSoftSynth(const char* bankPath, int32_t sampleRate);
AUVEX_API int32_t AUVEX_FreeSoftSynth(AUVEX_SYNTHHANDLE synth);
AUVEX_API int32_t AUVEX_SetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t value);
AUVEX_API int32_t AUVEX_GetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t* value);
AUVEX_API int32_t AUVEX_GetSoftSynthSources(AUVEX_SYNTHHANDLE synth, int32_t* count, HGLOBAL* names);
AUVEX_API int32_t AUVEX_SendSoftSynthMessage(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, uint32_t message);
AUVEX_API int32_t AUVEX_LoadSoftSynthBank(AUVEX_SYNTHHANDLE synth, int32_t slot, const char* path);
AUVEX_API int32_t AUVEX_FlushSoftSynthMIDIQueue(AUVEX_SYNTHHANDLE synth);

// ---- Rendering a MIDI file to audio ------------------------------------------
// Asks for an output file in the Save dialog (its folder and name from
// defaultFile, the extension made ".wav"; the dialog's buttons choose WAVE
// or MP3) and renders the MIDI file into it on the bank, 2 channels of
// 16 bits at the rate, with a progress window whose Cancel stops it; runs
// on the caller's thread, which must pump messages. 1 written; 0 cancelled
// (no file left); -2 no MIDI file, -3 no bank (both before any dialog);
// -6 no synthesiser (a rate of 0 or less included); -8 an unreadable MIDI
// file; -4 an output file that cannot be written.
typedef int32_t (*AUVEX_SaveAsWaveProc)(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                        int32_t sampleRate);
AUVEX_API int32_t AUVEX_SaveAsWave(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                   int32_t sampleRate);

// The same render without the Save dialog, into outputPath: format 1 WAVE,
// 2 AIFF or 3 MP3 (AUDIOFILE_ kinds), 1 or 2 channels, sampleFlags 4098
// (16-bit integers), 4097 (8-bit) or 4612 (32-bit floats, WAVE only). The
// audio goes to a file beside outputPath that is renamed over it only when
// whole. With showProgress the library's progress window with its Cancel
// is shown (the thread must pump messages); without it nothing is shown.
// The codes of AUVEX_SaveAsWave, and -4 also for a format, channel count or
// sample form it cannot write.
typedef int32_t (*AUVEX_RenderMidiFileProc)(const char* midiFilePath, const char* outputPath,
                                            const char* sndFontPath, int32_t sampleRate, int32_t format,
                                            int32_t channels, uint32_t sampleFlags, int32_t showProgress);
AUVEX_API int32_t AUVEX_RenderMidiFile(const char* midiFilePath, const char* outputPath, const char* sndFontPath,
                                       int32_t sampleRate, int32_t format, int32_t channels, uint32_t sampleFlags,
                                       int32_t showProgress);

// Instruments outside the synthesiser for AUVEX_RenderMidiFileThrough:
// channel c (port x 16 + MIDI channel, 0-127) is theirs when bit c % 64 of
// channels[c / 64] is set. Their channel messages go to `message` at the
// render position they fall on (status 0x80-0xE0 without channel, the
// channel apart); after the synthesiser renders a stretch, `render` adds
// the outside instruments' next `frames` frames into `left` and `right`.
typedef struct AUVEX_OUTSIDE_INSTRUMENTS {
    uint64_t channels[2];
    void* context;
    void (*message)(void* context, int32_t status, int32_t channel, int32_t data1, int32_t data2);
    void (*render)(void* context, float* left, float* right, int32_t frames);
} AUVEX_OUTSIDE_INSTRUMENTS;

// AUVEX_RenderMidiFile with outside instruments playing their channels
// (null: the synthesiser plays every channel).
typedef int32_t (*AUVEX_RenderMidiFileThroughProc)(const char* midiFilePath, const char* outputPath,
                                                   const char* sndFontPath, int32_t sampleRate, int32_t format,
                                                   int32_t channels, uint32_t sampleFlags, int32_t showProgress,
                                                   const AUVEX_OUTSIDE_INSTRUMENTS* outside);
AUVEX_API int32_t AUVEX_RenderMidiFileThrough(const char* midiFilePath, const char* outputPath,
                                              const char* sndFontPath, int32_t sampleRate, int32_t format,
                                              int32_t channels, uint32_t sampleFlags, int32_t showProgress,
                                              const AUVEX_OUTSIDE_INSTRUMENTS* outside);

// The same outside instruments for every synthesiser playing on its device
// (AUVEX_InitSoftSynth): their channels' messages go to them at the sample
// they fall on, and their sound is added to each block the synthesiser
// plays. The record is copied; null stops them. AUVEX_SUCCESS, or -1
// without the record's callbacks.
typedef int32_t (*AUVEX_SetOutsideInstrumentsProc)(const AUVEX_OUTSIDE_INSTRUMENTS* outside);
AUVEX_API int32_t AUVEX_SetOutsideInstruments(const AUVEX_OUTSIDE_INSTRUMENTS* outside);

// ---- Echo cancellation -------------------------------------------------------
// An echo filter over the outside echo-cancelling effect "DeEcho" (any VST 2
// effect of that module name), as the library hands it out.
typedef struct AuvexEchoFilter* AUVEX_AECHANDLE;
// Opens the filter for an instrument number (its settings section); null
// when the effect is missing or not a VST 2 effect.
AUVEX_API AUVEX_AECHANDLE AUVEX_InitAEC(int32_t instrument);
// Closes and deletes the filter: 1, or -1.
AUVEX_API int32_t AUVEX_FreeAEC(AUVEX_AECHANDLE filter);
// Ids 0..6 the effect's parameters, -1 the block size in frames; other ids
// are ignored. 1, or -1.
AUVEX_API int32_t AUVEX_SetAECParameter(AUVEX_AECHANDLE filter, int32_t id, float value);
AUVEX_API int32_t AUVEX_GetAECParameter(AUVEX_AECHANDLE filter, int32_t id, float* value);
// Echo-cancels a whole audio file into another of the same format: 1; -1
// bad arguments; -7 block size outside 256..262144 or an unreadable source;
// -4 a destination that cannot be created.
AUVEX_API int32_t AUVEX_PerformAEC(AUVEX_AECHANDLE filter, const char* srcPath, const char* dstPath);
