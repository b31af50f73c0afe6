// PitchRecHost: turns a capture device into a MIDI-like input. It owns one
// analyser at a time (chosen per instrument from the settings file's method
// numbers), feeds it every captured block, queues what it recognises as
// time-stamped channel messages for one consumer (the MIDI driver's timer
// thread), and may record the captured audio as WAVE and the messages as a
// standard MIDI file. The capture and analyser threads never wait on file
// work: the recorders are only tried there, and a busy one skips the event.
#pragma once

#ifndef ZALIB_AUVEX_BUILD
#error "the pitch-recognition host stands on the audio library's build of the utility library"
#endif

#include <cstdint>
#include <deque>
#include <memory>

#include "auvex/pitch_rec_analyze.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/read_write_lock.h"
#include "zalib/recursive_lock.h"
#include "zalib/sound_in.h"
#include "zalib/za_file.h"

struct InstrumentRecord;

// Method numbers as the settings file names them.
namespace PitchRecMethods {
constexpr int32_t kNone = -1;
constexpr int32_t kWaveIn = 0;
constexpr int32_t kWaveIn2 = 1;
constexpr int32_t kPitchF0 = 2;
constexpr int32_t kPitchPerc2 = 3;
constexpr int32_t kTransDetect = 4;
constexpr int32_t kClap = 5;
constexpr int32_t kWaveInF0 = 7;
}  // namespace PitchRecMethods

class PitchRecHost {
public:
    // Makes the analyser of a method number for the host; null for a number
    // without an analyser kind.
    using AnalyserFactory = zaLib::PitchRecAnalyze* (*)(int32_t method, PitchRecHost* host);

    // Registers with the input's capture clients; the input stays the caller's.
    explicit PitchRecHost(zaLib::SoundIn* input);
    ~PitchRecHost();
    PitchRecHost(const PitchRecHost&) = delete;
    PitchRecHost& operator=(const PitchRecHost&) = delete;

    // False only without an input. An input that refuses the rate leaves the
    // host's rate (and its analyser) as they were.
    bool Initialize(float rate);

    // True only when the analyser's state changed.
    bool SetEnabled(bool on);
    bool IsEnabled();
    bool IsBusy();

    // Nothing when the number is the current one; otherwise the analyser is
    // replaced (none for a number without a kind).
    void SelectMethod(int32_t method);
    void SetInstrument(const InstrumentRecord* record);
    // Picks the method of the record's category from the settings file,
    // replaces the analyser and keeps analysis enabled when it was.
    void ChooseInstrument(const InstrumentRecord* record);

    bool SetAudioRecordFile(const zaLib::zaFile* file);
    bool SetAudioRecording(bool on);
    bool SetMidiRecordFile(const zaLib::zaFile* file);
    bool SetMidiRecording(bool on);
    bool SetPitchBendRange(int32_t range);

    bool PushMessage(int32_t time, int32_t channel, int32_t status, int32_t data1, int32_t data2);
    bool PopMessage(int32_t& time, int32_t& channel, int32_t& status, int32_t& data1, int32_t& data2);

    zaLib::SoundIn* GetInput() { return input; }
    float GetSampleRate() const { return sampleRate; }
    float GetReferenceA() const { return referenceA; }
    void SetReferenceA(float hz) { referenceA = hz; }
    int32_t GetVoiceMode() const { return voiceMode; }
    void SetVoiceMode(bool on) { voiceMode = on ? 1 : 0; }
    bool GetPitchBendFlag() const { return pitchBend; }
    void SetPitchBendFlag(bool on) { pitchBend = on; }
    int32_t GetMethod() const { return method; }
    int32_t GetInstrumentId() const { return instrumentId; }
    int32_t GetPitchBendRange() const { return bendRange; }
    // The current analyser, for tests and the analysers' own helpers; only
    // valid while no other thread replaces it.
    zaLib::PitchRecAnalyze* GetAnalyser() { return analyser.get(); }

    // The folder the settings file "IRCAMLib.dat" lies in: by default the
    // shared application-data folder's Tessitron/Tutorix 10/Components/Assessment.
    void SetSettingsFolder(const zaLib::zaFile& folder);
    // The settings file, when it is there as a file.
    bool GetSettingsFile(zaLib::zaFile& file) { return SettingsFile(file); }
    void SetAnalyserFactory(AnalyserFactory factory);
    // The method the settings give an instrument category, and whether it is
    // a voice.
    int32_t MethodForCategory(int32_t category, bool& voice);

    static constexpr int32_t kAnalyserChannel = 20;

private:
    static int32_t CaptureCallback(uintptr_t event, void* context);
    void OnCapturedBuffer(const AudioBufferSet& buffer);
    bool SettingsFile(zaLib::zaFile& file);

    int32_t voiceMode = 0;
    bool pitchBend = false;
    std::deque<int32_t> queue;
    zaLib::ReadWriteLock queueLock;
    zaLib::SoundIn* input = nullptr;

    zaLib::RecursiveLock audioLock;
    zaLib::AudioFile audioFile;
    zaLib::zaFile audioPath;
    bool audioHasFile = false;
    bool audioRecording = false;

    zaLib::RecursiveLock midiLock;
    zaLib::zaFile midiPath;
    std::unique_ptr<zaLib::ChunkFile> midiChunks;
    bool midiHasFile = false;
    bool midiRecording = false;
    int32_t bendRange = 16384;
    int32_t previousEventTime = 0;
    zaLib::ChunkInfo trackHeader;

    float referenceA = 440.0f;
    float sampleRate = 44100.0f;
    int32_t method = PitchRecMethods::kNone;
    int32_t instrumentId = 0;
    bool option = false;
    zaLib::ReadWriteLock analyserLock;
    std::unique_ptr<zaLib::PitchRecAnalyze> analyser;

    bool hasSettingsFolder = false;
    zaLib::zaFile settingsFolder;
    AnalyserFactory factory;
};

// The library's analysers by method number (null for 6 and unknown numbers;
// those of the outside analysis library are made without it too, and then
// cannot start).
zaLib::PitchRecAnalyze* MakePitchRecAnalyser(int32_t method, PitchRecHost* host);
