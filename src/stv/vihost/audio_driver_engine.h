// AudioDriverEngine: the one process-wide object between the VST engine
// (CVSTHost) and an audio output. It opens the shared sound output (441
// frames a block on its render thread) and the ASIO output, lets the
// current one's real-time thread call AudioBlockCallback, which has the
// host render the next block of the mix, starts and stops the stream when
// the host asks, captures what it plays into a WAV file, keeps the folders
// in which plug-in libraries are searched and drives the rescan that
// test-loads new libraries and reports the usable ones to a listener.
// The host's first StartAudio initialises it (and lists the ASIO drivers).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stv/vihost/plugin_file_list.h"
#include "win32/module_load_failure.h"
#include "zalib/recursive_lock.h"

class AsioOutput;
class AudioBufferSet;
namespace zaLib {
class AudioFile;
class SoundOutDx;
}  // namespace zaLib

constexpr int32_t kAudioDriverSoundOut = 1;
constexpr int32_t kAudioDriverAsio = 2;
constexpr int32_t kAudioEngineOk = 0;
constexpr int32_t kAudioEngineNoOutput = 5;
// One second at the engine's rate: what a capture writes after its stop.
constexpr int32_t kCaptureTailFrames = 44100;
constexpr int32_t kSoundOutHostBlockFrames = 588;
constexpr int32_t kSoundOutBufferMs = 50;

// Why a library failed its test load.
enum class PluginLoadProblem : uint8_t {
    kNone = 0,
    kLibrary,       // the library itself did not load (`library` says why)
    kNotAPlugin,    // it loaded but has no VST 2 entry point
    kNoEffect,      // its entry point gave no plug-in of the form played here
    kCrashed,       // the process testing it died of a signal (`code`)
    kEndedProcess,  // it ended the process testing it (exit status `code`)
    kHung,          // it did not answer within the test's time (`code` seconds)
    kNoProbe,       // the process that tests it could not be started
};
struct PluginLoadFailure {
    PluginLoadProblem problem = PluginLoadProblem::kNone;
    StvModuleLoadFailure library;
    int32_t code = 0;
};
// A library the scan left out, and why, in the user's words.
struct FailedPluginLibrary {
    std::string fileName;
    std::string why;
};
// "it crashed while it was loading (Segmentation fault)" and the like: a
// clause to stand after the library's name.
std::string DescribePluginLoadFailure(const PluginLoadFailure& failure);

// What the engine tells its listener (code, descriptor or null, value).
using AudioEngineCallback = void (*)(int32_t code, PluginDescriptor* descriptor, int32_t value);
enum : int32_t {
    kEngineRescanBegins = 2,
    kEngineInstrumentFound = 3,
    kEngineEffectFound = 4,
    kEngineEditorClosed = 5,
    kEngineRescanEnds = 6,
};

class AudioDriverEngine {
public:
    AudioDriverEngine();
    ~AudioDriverEngine();
    AudioDriverEngine(const AudioDriverEngine&) = delete;
    AudioDriverEngine& operator=(const AudioDriverEngine&) = delete;

    int32_t GetDriverKind() const { return kind; }
    // The shared sound output while it is the current one; else null.
    zaLib::SoundOutDx* GetSoundOut() const;
    bool IsRunning() const { return running; }
    bool IsReady() const { return initialised; }
    int32_t GetStatus() const { return status; }
    AsioOutput* GetAsio() const { return asio; }
    // Sets the kind without the switch of SetOutputKind (the host's tests).
    void SetDriverKind(int32_t driverKind) { kind = driverKind; }
    void SetReady(bool on) { initialised = on; }

    int32_t Open();
    int32_t OpenOutputs();
    int32_t CloseOutputs();
    void Start();
    void Stop();
    void Shutdown();
    int32_t StartDirectSound();
    int32_t StopDirectSound();
    void SetOutputKind(int32_t newKind);
    void StartCapture(const char* path);
    void StopCapture();
    bool IsCapturing();
    void RequestStop() { captureStopRequested.store(true); }

    void LoadPluginFolders();
    void SavePluginFolders();
    bool HasPluginFolder(const std::string& path) const;
    bool AddPluginFolder(const std::string& path);
    bool RemovePluginFolderAt(int32_t index);
    const std::vector<std::string>& GetPluginFolders() const { return pluginFolders; }

    // Passed to the VST engine.
    void SuspendHost();
    void ResumeHost();
    bool IsHostSuspended() const;
    void SetHostBlockSize(int32_t frames);
    void RenderHostBlock(uint32_t position, AudioBufferSet& block);
    bool SendHostMidiEvent(int32_t id, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t further);
    void UnloadAllHostPlugins();
    // Every editor closes; a running engine's plug-ins hear that processing
    // stops and starts again.
    void ReloadHostEngine();
    // The sample-player queries and the state transfers, passed to the
    // plug-in of that slot identifier: false or 0 when none holds it (a
    // program send answers 2000).
    bool QueryK2Plugin(int32_t id, void* record);
    bool LyraGetInstrumentInfo(int32_t id, void* record);
    bool LyraSetData(int32_t id, const void* data);
    int32_t LyraGetCount(int32_t id);
    bool LyraLoadInstrument(int32_t id, const char* name, int32_t value, int32_t flags);
    int32_t LyraSendProgram(int32_t id, int16_t bank, int16_t program, const char* name, int32_t playerCode,
                            int32_t libraryCode);
    // The plug-in's whole state as a bank image; the plug-in keeps the bytes
    // until its next state transfer.
    bool SavePluginState(int32_t id, uint8_t** bytes, int32_t* size);
    bool LoadPluginState(int32_t id, const void* bytes, int32_t size);

private:
    friend bool InitAudioEngine(AudioEngineCallback);
    friend void ShutdownAudioEngine();
    friend int32_t RescanPlugins();
    friend int32_t ScanPlugins(AudioEngineCallback, std::vector<FailedPluginLibrary>*);
    friend void AudioBlockCallback(AudioBufferSet*, AudioDriverEngine*);
    friend void RequestCaptureStop();
    friend void NotifyAudioEngineListener(int32_t, PluginDescriptor*, int32_t);

    int32_t kind = kAudioDriverSoundOut;
    std::shared_ptr<zaLib::SoundOutDx> directSound;
    AsioOutput* asio = nullptr;
    std::vector<std::string> pluginFolders;
    bool initialised = false;
    bool running = false;
    AudioEngineCallback callback = nullptr;
    int32_t status = kAudioEngineOk;
    std::unique_ptr<zaLib::AudioFile> captureFile;
    zaLib::RecursiveLock captureLock;
    // Written by the UI thread, read by the real-time thread.
    std::atomic<bool> captureStopRequested{false};
    bool capturing = false;
    bool initRan = false;
};

AudioDriverEngine& GetAudioDriverEngine();
bool InitAudioEngine(AudioEngineCallback callback);
void ShutdownAudioEngine();
bool IsAudioEngineInitialised();
int32_t GetAudioOutputKind();
// Any kind but 2 (ASIO is never chosen here).
void SelectAudioOutputKind(int32_t kind);
void FallBackToDirectSound();
AsioOutput* GetEngineAsioOutput();
zaLib::SoundOutDx* GetEngineDirectSoundOutput();
void StartAudioCapture(const char* path);
void RequestCaptureStop();
// -1 plus the plug-ins reported; -1 at once while not initialised.
int32_t RescanPlugins();
// The rescan itself, initialised or not: the settings' folders, the
// program's plug-in data folder and the standard ones (VST_PATH, ~/.vst,
// /usr/local/lib/vst, /usr/lib/vst). New libraries are test-loaded in a
// process of their own; those that failed (crashed, hung, did not load or
// are no VST 2 plug-in) go to `failed` with why. The listener hears what is
// offered. -1 plus the plug-ins reported.
int32_t ScanPlugins(AudioEngineCallback listener, std::vector<FailedPluginLibrary>* failed);
std::vector<std::string> DefaultPluginFolders();
// 0 not loaded, 1 an instrument, 2 an effect; -1 when the probe that loads
// it (StvPluginProbe, beside the program) could not be started. `why`, when
// given, says why it did not load.
int32_t TestLoadPlugin(const std::string& folder, const std::string& fileName, PluginDescriptor* descriptor,
                       PluginLoadFailure* why = nullptr);
// The test load itself, in the process that may die of it: the probe's
// whole work.
int32_t TestLoadPluginHere(const std::string& path, PluginDescriptor* descriptor, PluginLoadFailure* why = nullptr);
// The probe's answer on a descriptor: the outcome byte, then the descriptor
// when it loaded, else why it did not (kind, code and the loader's texts).
bool WritePluginProbeAnswer(int fd, int32_t outcome, const PluginDescriptor& found, const PluginLoadFailure& why);
// The real-time block callback.
void AudioBlockCallback(AudioBufferSet* block, AudioDriverEngine* engine);
// Tells the listener given to InitAudioEngine, while the engine is
// initialised; nothing otherwise.
void NotifyAudioEngineListener(int32_t code, PluginDescriptor* descriptor, int32_t value);

// The settings file of the plug-in folders: the MIDI driver's INI file,
// unless a test names another (empty: the driver's again).
void SetAudioEngineIniPathOverride(const std::string& path);
std::string GetAudioEngineIniPath();
// A run without the MIDI driver (from the command line) reads the file the
// driver would name: its settings file in the user's settings folder.
void UseDriverSettingsFileWithoutDriver();
// Tests start the block counters of the process again.
void ResetAudioBlockCounters();
int32_t GetAudioFramesRendered();
