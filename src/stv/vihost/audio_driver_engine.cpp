#include "stv/vihost/audio_driver_engine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stv/vihost/asio_output.h"
#include "stv/vihost/cplugin.h"
#include "stv/vihost/sample_clock.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vst_plugin_call_by_id.h"
#include "resources/resource_ids.h"
#include "velmar/plugins/library_load_text.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/ini_store.h"
#include "zalib/sound_out_dx.h"
#include "win32/path_map.h"

namespace {

constexpr const char* kFolderSection = "STAVIOAUDIO";
constexpr const char* kDriverIniFileName = "STVMIDI.INI";
constexpr const char* kFolderCountKey = "PluginPathCount";
constexpr int32_t kIniPathSize = 260;
constexpr int32_t kFolderValueSize = 2048;
constexpr int32_t kCaptureCacheBytes = 32768;
constexpr uint32_t kCaptureFormat16Bit = 0x1002;
constexpr int32_t kPluginNameBufferSize = 260;
// The plug-in's vendor and product texts are asked into a room larger than
// any plug-in writes, then copied bounded into their fields.
constexpr size_t kPluginScratchSize = 4096;
// How long a test load may take before its process is ended.
constexpr int kTestLoadTimeoutMs = 30000;
constexpr int32_t kVstSynthFlag = 0x100;
// The probe's answer: one outcome byte, then the descriptor when it loaded.
constexpr int kProbeAnswerFd = 3;
constexpr const char* kProbeFileName = "StvPluginProbe";
// The loader's texts in the answer are cut to this many bytes each.
constexpr uint32_t kProbeTextLimit = 4096;

// The block callback's own state: not members, never reset by the engine.
struct BlockCounters {
    int32_t framesRendered = 0;
    uint32_t blockStart = 0;
    int32_t previousBlockMs = 0;
    int32_t tailCountdown = 0;
    bool tailActive = false;
};
BlockCounters blockCounters;

std::string& IniPathOverride()
{
    static std::string path;
    return path;
}

int32_t SoundOutRenderClient(uintptr_t event, void* context)
{
    AudioBlockCallback(reinterpret_cast<AudioBufferSet*>(event), static_cast<AudioDriverEngine*>(context));
    return 0;
}

// Clears the host's log of one plug-in text and copies it bounded.
void CopyBounded(char* field, size_t room, const char* text)
{
    const size_t length = strnlen(text, room - 1);
    std::memcpy(field, text, length);
    field[length] = 0;
}

}  // namespace

int32_t TestLoadPluginHere(const std::string& path, PluginDescriptor* descriptor, PluginLoadFailure* why)
{
    auto* plugin = new (std::nothrow) CPlugin;
    if (!plugin)
        return 0;
    if (!plugin->Load(path.c_str())) {
        if (why) {
            *why = PluginLoadFailure{};
            switch (plugin->GetLoadStage()) {
            case CPlugin::LoadStage::kNoLibrary:
                why->problem = PluginLoadProblem::kLibrary;
                why->library = StvLastModuleLoadFailure();
                break;
            case CPlugin::LoadStage::kNoEntry: why->problem = PluginLoadProblem::kNotAPlugin; break;
            case CPlugin::LoadStage::kNoEffect:
            case CPlugin::LoadStage::kOpen: why->problem = PluginLoadProblem::kNoEffect; break;
            }
        }
        delete plugin;
        return 0;
    }
    const AEffect* effect = plugin->GetEffect();
    const int32_t uniqueId = effect ? effect->uniqueID : 0;
    const bool synth = effect && (effect->flags & kVstSynthFlag) != 0;
    char name[kPluginNameBufferSize] = {};
    plugin->Dispatch(effGetEffectName, 0, 0, name);
    name[kPluginNameBufferSize - 1] = 0;
    if (descriptor) {
        std::vector<char> scratch(kPluginScratchSize, 0);
        descriptor->isSynth = synth ? 1 : 0;
        CopyBounded(descriptor->path, sizeof descriptor->path, path.c_str());
        const size_t slash = path.find_last_of("\\/");
        CopyBounded(descriptor->fileName, sizeof descriptor->fileName,
                    path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
        CopyBounded(descriptor->name, sizeof descriptor->name, name);
        plugin->Dispatch(effGetVendorString, 0, 0, scratch.data());
        scratch.back() = 0;
        CopyBounded(descriptor->vendor, sizeof descriptor->vendor, scratch.data());
        std::fill(scratch.begin(), scratch.end(), 0);
        plugin->Dispatch(effGetProductString, 0, 0, scratch.data());
        scratch.back() = 0;
        CopyBounded(descriptor->product, sizeof descriptor->product, scratch.data());
        descriptor->vendorVersion = int32_t(plugin->Dispatch(effGetVendorVersion, 0, 0, nullptr));
        descriptor->code = uniqueId;
    }
    delete plugin;
    return synth ? 1 : 2;
}

namespace {

// The probe ships beside the running program (and beside every test
// program of the build); empty when it is not there.
std::string PluginProbePath()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    path.resize(slash + 1);
    path += kProbeFileName;
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// False when the answer ends early; `timedOut` tells a probe that went
// silent from one whose end closed the channel.
bool ReadWhole(int fd, void* data, size_t size, int timeoutMs, bool* timedOut = nullptr)
{
    auto* bytes = static_cast<uint8_t*>(data);
    size_t got = 0;
    while (got < size) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready <= 0) {
            if (timedOut && ready == 0)
                *timedOut = true;
            return false;
        }
        const ssize_t n = read(fd, bytes + got, size - got);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool WriteWhole(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteText(int fd, const std::string& text)
{
    const uint32_t length = uint32_t(std::min<size_t>(text.size(), kProbeTextLimit));
    return WriteWhole(fd, &length, sizeof length) && WriteWhole(fd, text.data(), length);
}

bool ReadText(int fd, std::string& text, int timeoutMs)
{
    uint32_t length = 0;
    if (!ReadWhole(fd, &length, sizeof length, timeoutMs) || length > kProbeTextLimit)
        return false;
    text.assign(length, '\0');
    return length == 0 || ReadWhole(fd, text.data(), length, timeoutMs);
}

// Why the probe said a library did not load; false when the answer is cut.
bool ReadProbeFailure(int fd, PluginLoadFailure& why, int timeoutMs)
{
    uint8_t kinds[2] = {};
    int32_t code = 0;
    if (!ReadWhole(fd, kinds, sizeof kinds, timeoutMs) || !ReadWhole(fd, &code, sizeof code, timeoutMs))
        return false;
    if (kinds[0] > uint8_t(PluginLoadProblem::kNoProbe) || kinds[1] > uint8_t(StvModuleFailure::kOther))
        return false;
    why.problem = PluginLoadProblem(kinds[0]);
    why.library.kind = StvModuleFailure(kinds[1]);
    why.code = code;
    return ReadText(fd, why.library.path, timeoutMs) && ReadText(fd, why.library.missing, timeoutMs) &&
           ReadText(fd, why.library.detail, timeoutMs);
}

}  // namespace

bool WritePluginProbeAnswer(int fd, int32_t outcome, const PluginDescriptor& found, const PluginLoadFailure& why)
{
    const uint8_t code = uint8_t(outcome);
    if (!WriteWhole(fd, &code, 1))
        return false;
    if (outcome != 0)
        return WriteWhole(fd, &found, sizeof found);
    const uint8_t kinds[2] = {uint8_t(why.problem), uint8_t(why.library.kind)};
    return WriteWhole(fd, kinds, sizeof kinds) && WriteWhole(fd, &why.code, sizeof why.code) &&
           WriteText(fd, why.library.path) && WriteText(fd, why.library.missing) && WriteText(fd, why.library.detail);
}

std::string DescribePluginLoadFailure(const PluginLoadFailure& failure)
{
    switch (failure.problem) {
    case PluginLoadProblem::kLibrary: return DescribeLibraryLoadFailure(failure.library);
    case PluginLoadProblem::kNotAPlugin: return FormatResText(IDS_VST_NOT_A_PLUGIN, std::string());
    case PluginLoadProblem::kNoEffect: return FormatResText(IDS_VST_NO_EFFECT, std::string());
    case PluginLoadProblem::kCrashed: {
        const char* name = strsignal(failure.code);
        return FormatResText(IDS_VST_CRASHED, name ? name : std::to_string(failure.code));
    }
    case PluginLoadProblem::kEndedProcess:
        return FormatResText(IDS_VST_ENDED_PROCESS, std::to_string(failure.code));
    case PluginLoadProblem::kHung: return FormatResText(IDS_VST_HUNG, std::to_string(failure.code));
    case PluginLoadProblem::kNoProbe:
        return FormatResText(IDS_VST_PROBE_NOT_STARTED, kProbeFileName);
    case PluginLoadProblem::kNone: break;
    }
    return FormatResText(IDS_LIBRARY_REFUSED, std::string());
}

// ---- The engine --------------------------------------------------------------

AudioDriverEngine::AudioDriverEngine() = default;
AudioDriverEngine::~AudioDriverEngine() = default;

zaLib::SoundOutDx* AudioDriverEngine::GetSoundOut() const
{
    return kind == kAudioDriverSoundOut ? directSound.get() : nullptr;
}

int32_t AudioDriverEngine::Open()
{
    // A failure of an earlier opening must not fail this one.
    status = kAudioEngineOk;
    if (OpenOutputs() != kAudioEngineOk) {
        status = kAudioEngineNoOutput;
        return status;
    }
    Start();
    if (status != kAudioEngineOk)
        CloseOutputs();
    return status;
}

int32_t AudioDriverEngine::OpenOutputs()
{
    bool available = false;
    asio = GetAsioOutput();
    if (asio->GetDriverCount() > 0) {
        asio->AttachEngine(this);
        // The driver's selected input pair is the recording's input.
        asio->SetInputConsumer(&AudioRecordingMech::InputConsumer, reinterpret_cast<intptr_t>(GetRecordingMech()));
        char name[1024] = {};
        asio->GetDriverName(0, name, sizeof name);
        available = asio->OpenDriver(name, false, true);
    }
    directSound = GetSharedSoundOut();
    if (directSound && IsSharedSoundOutReady()) {
        directSound->renderClients.Add(SoundOutRenderClient, this);
        available = true;
    } else {
        directSound.reset();
    }
    return available ? kAudioEngineOk : kAudioEngineNoOutput;
}

int32_t AudioDriverEngine::CloseOutputs()
{
    if (asio) {
        asio->StopStreaming();
        asio->SetInputConsumer(nullptr, 0);
    }
    StopDirectSound();
    if (directSound) {
        directSound->renderClients.Remove(SoundOutRenderClient, this);
        directSound->Close();
        directSound.reset();
    }
    return kAudioEngineOk;
}

void AudioDriverEngine::Start()
{
    if (running || !initialised)
        return;
    ResumeHost();
    FallBackToDirectSound();
    if (kind == kAudioDriverAsio && asio) {
        asio->ResetDriver();
        asio->StartStreaming();
    } else {
        StartDirectSound();
    }
    running = true;
}

void AudioDriverEngine::Stop()
{
    if (!running)
        return;
    if (kind == kAudioDriverAsio && asio)
        asio->StopStreaming();
    else
        StopDirectSound();
    SuspendHost();
    running = false;
}

void AudioDriverEngine::Shutdown()
{
    Stop();
    UnloadAllHostPlugins();
}

int32_t AudioDriverEngine::StartDirectSound()
{
    if (!directSound)
        return kAudioEngineNoOutput;
    directSound->Start();
    directSound->SetLatency(kSoundOutBufferMs);
    return kAudioEngineOk;
}

int32_t AudioDriverEngine::StopDirectSound()
{
    if (!directSound)
        return kAudioEngineNoOutput;
    directSound->Stop();
    return kAudioEngineOk;
}

void AudioDriverEngine::SetOutputKind(int32_t newKind)
{
    if (newKind == kind)
        return;
    Stop();
    SuspendHost();
    if (newKind == kAudioDriverSoundOut) {
        if (asio) {
            asio->StopStreaming();
            asio->CloseDriver();
        }
        SetHostBlockSize(kSoundOutHostBlockFrames);
    }
    kind = newKind;
    ResumeHost();
    Start();
}

void AudioDriverEngine::StartCapture(const char* path)
{
    captureLock.Lock();
    if (captureFile) {
        captureFile->Close();
        captureFile.reset();
    }
    if (path) {
        captureFile = std::make_unique<zaLib::AudioFile>(zaLib::zaFile(path));
        if (captureFile->Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, kCaptureFormat16Bit))
            captureFile->SetWriteBehind(true, kCaptureCacheBytes);
        captureStopRequested.store(false);
        capturing = true;
    }
    captureLock.Unlock();
}

void AudioDriverEngine::StopCapture()
{
    captureLock.Lock();
    if (captureFile) {
        captureFile->Close();
        captureFile.reset();
    }
    captureStopRequested.store(false);
    capturing = false;
    captureLock.Unlock();
}

bool AudioDriverEngine::IsCapturing()
{
    captureLock.Lock();
    const bool answer = capturing;
    captureLock.Unlock();
    return answer;
}

void AudioDriverEngine::LoadPluginFolders()
{
    pluginFolders.clear();
    const std::string path = GetAudioEngineIniPath();
    if (path.empty())
        return;
    zaLib::IniStore store(path.c_str());
    const int32_t count = store.GetIntValue(kFolderSection, kFolderCountKey, 0);
    for (int32_t i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "PluginPath_%d", int(i));
        const zaLib::CharString value = store.GetValue(kFolderSection, key, "");
        std::string folder(value.GetText(), strnlen(value.GetText(), kFolderValueSize - 1));
        if (!folder.empty())
            pluginFolders.push_back(std::move(folder));
    }
}

void AudioDriverEngine::SavePluginFolders()
{
    const std::string path = GetAudioEngineIniPath();
    if (path.empty())
        return;
    zaLib::IniStore store(path.c_str());
    int32_t written = 0;
    for (const std::string& folder : pluginFolders) {
        char key[32];
        std::snprintf(key, sizeof key, "PluginPath_%d", int(written++));
        store.SetValue(kFolderSection, key, folder.c_str());
    }
    store.SetValue(kFolderSection, kFolderCountKey, std::to_string(written).c_str());
    store.Save();
}

bool AudioDriverEngine::HasPluginFolder(const std::string& path) const
{
    for (const std::string& folder : pluginFolders)
        if (folder == path)
            return true;
    return false;
}

bool AudioDriverEngine::AddPluginFolder(const std::string& path)
{
    if (HasPluginFolder(path))
        return false;
    pluginFolders.push_back(path);
    SavePluginFolders();
    return true;
}

bool AudioDriverEngine::RemovePluginFolderAt(int32_t index)
{
    if (index < 0 || pluginFolders.empty() || size_t(index) >= pluginFolders.size())
        return false;
    pluginFolders.erase(pluginFolders.begin() + index);
    SavePluginFolders();
    return true;
}

void AudioDriverEngine::SuspendHost()
{
    GetVstEngine()->SuspendAll();
}

void AudioDriverEngine::ResumeHost()
{
    GetVstEngine()->ResumeAll();
}

bool AudioDriverEngine::IsHostSuspended() const
{
    return GetVstEngine()->IsSuspended();
}

void AudioDriverEngine::SetHostBlockSize(int32_t frames)
{
    GetVstEngine()->SetBlockSize(frames);
}

void AudioDriverEngine::RenderHostBlock(uint32_t position, AudioBufferSet& block)
{
    // The VST engine's driver entry: it stamps the sample clock with the
    // position, renders and plays the clip player's audio into the block.
    AudioEngineBlockCallback(position, block);
}

bool AudioDriverEngine::SendHostMidiEvent(int32_t id, int32_t status_, int32_t data1, int32_t data2, int32_t timeMs,
                                          int32_t further)
{
    return QueueVstMidiEvent(id, status_, data1, data2, timeMs, further);
}

void AudioDriverEngine::UnloadAllHostPlugins()
{
    UnloadAllVstPlugins();
}

void AudioDriverEngine::ReloadHostEngine()
{
    GetVstEngine()->CloseAllEditors();
    // A suspended engine stays suspended.
    if (!IsHostSuspended()) {
        SuspendHost();
        ResumeHost();
    }
}

bool AudioDriverEngine::QueryK2Plugin(int32_t id, void* record)
{
    return record && VstPluginQueryKontaktSlot(id, record);
}

bool AudioDriverEngine::LyraGetInstrumentInfo(int32_t id, void* record)
{
    return record && VstPluginLyraGetInstrumentInfo(id, record);
}

bool AudioDriverEngine::LyraSetData(int32_t id, const void* data)
{
    return data && VstPluginLyraSetData(id, data);
}

int32_t AudioDriverEngine::LyraGetCount(int32_t id)
{
    return VstPluginLyraGetCount(id);
}

bool AudioDriverEngine::LyraLoadInstrument(int32_t id, const char* name, int32_t value, int32_t flags)
{
    return VstPluginLyraLoadInstrument(id, name, value, flags);
}

int32_t AudioDriverEngine::LyraSendProgram(int32_t id, int16_t bank, int16_t program, const char* name,
                                           int32_t playerCode, int32_t libraryCode)
{
    return VstPluginSendPlayerProgram(id, bank, program, name ? name : "", playerCode, libraryCode);
}

bool AudioDriverEngine::SavePluginState(int32_t id, uint8_t** bytes, int32_t* size)
{
    CPlugin* plugin = GetVstEngine()->FindPlugin(id);
    return plugin && bytes && size && plugin->SaveBank(bytes, size);
}

bool AudioDriverEngine::LoadPluginState(int32_t id, const void* bytes, int32_t size)
{
    CPlugin* plugin = GetVstEngine()->FindPlugin(id);
    return plugin && bytes && size > 0 && plugin->LoadBank(bytes, size);
}

// ---- Free functions ----------------------------------------------------------

void NotifyAudioEngineListener(int32_t code, PluginDescriptor* descriptor, int32_t value)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (engine.initialised && engine.callback)
        engine.callback(code, descriptor, value);
}

AudioDriverEngine& GetAudioDriverEngine()
{
    static AudioDriverEngine engine;
    return engine;
}

bool InitAudioEngine(AudioEngineCallback callback)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (engine.initRan) {
        // A second start opens the outputs afresh; the instruments and
        // effects the user loaded stay where they are (only the engine's
        // shut-down unloads them).
        engine.Stop();
        engine.CloseOutputs();
        engine.initialised = false;
        engine.callback = nullptr;
    }
    engine.initRan = true;
    GetVstEngine();
    engine.callback = callback;
    engine.LoadPluginFolders();
    // Open's own Start finds the engine not yet initialised: the stream
    // starts with the host's Start that follows.
    engine.initialised = engine.Open() == kAudioEngineOk;
    return engine.initialised;
}

void ShutdownAudioEngine()
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.Shutdown();
    engine.initialised = false;
    engine.callback = nullptr;
}

bool IsAudioEngineInitialised()
{
    return GetAudioDriverEngine().IsReady();
}

int32_t GetAudioOutputKind()
{
    return GetAudioDriverEngine().GetDriverKind();
}

void SelectAudioOutputKind(int32_t kind)
{
    if (kind != kAudioDriverAsio)
        GetAudioDriverEngine().SetOutputKind(kind);
}

void FallBackToDirectSound()
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (engine.GetDriverKind() == kAudioDriverAsio && (!engine.GetAsio() || engine.GetAsio()->GetDriverCount() == 0))
        SelectAudioOutputKind(kAudioDriverSoundOut);
}

AsioOutput* GetEngineAsioOutput()
{
    return GetAudioDriverEngine().GetAsio();
}

zaLib::SoundOutDx* GetEngineDirectSoundOutput()
{
    return GetAudioDriverEngine().GetSoundOut();
}

void StartAudioCapture(const char* path)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (engine.IsCapturing())
        RequestCaptureStop();
    engine.StartCapture(path);
}

void RequestCaptureStop()
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (engine.IsCapturing())
        engine.RequestStop();
}

int32_t RescanPlugins()
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    if (!engine.initialised)
        return -1;
    return ScanPlugins(engine.callback, nullptr);
}

std::vector<std::string> DefaultPluginFolders()
{
    std::vector<std::string> folders;
    if (const char* list = std::getenv("VST_PATH")) {
        std::string text = list;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t colon = text.find(':', start);
            const std::string folder = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!folder.empty())
                folders.push_back(folder);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.vst");
    folders.push_back("/usr/local/lib/vst");
    folders.push_back("/usr/lib/vst");
    return folders;
}

int32_t ScanPlugins(AudioEngineCallback listener, std::vector<FailedPluginLibrary>* failed)
{
    AudioDriverEngine& engine = GetAudioDriverEngine();
    // Only the user's own folders and the standard ones are searched: a
    // folder named by a document is never a place libraries are run from.
    if (!engine.initialised)
        engine.LoadPluginFolders();
    EnsureUserLevelFolder(18, true, false);
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    PluginEntryList found;
    ScanPluginFolder(GetPluginDataFolderPath(false), found);
    std::vector<std::string> folders = engine.pluginFolders;
    for (const std::string& folder : DefaultPluginFolders())
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    for (const std::string& folder : folders)
        ScanPluginFolder(folder, found);
    PluginEntryList fresh = found;
    manager->RemoveKnown(fresh);
    for (PluginFileEntry& entry : fresh) {
        PluginDescriptor descriptor;
        PluginLoadFailure why;
        manager->SetLoadingEntry(entry);
        const int32_t outcome = TestLoadPlugin(entry.parent, entry.filename, &descriptor, &why);
        manager->ClearLoadingEntry();
        if (outcome == 1 || outcome == 2) {
            entry.SetPluginInfo(descriptor);
            manager->AddValidated(entry);
        } else {
            if (failed)
                failed->push_back({entry.filename, DescribePluginLoadFailure(why)});
            // A library the probe could not be started for is not judged:
            // it is tested again at the next scan.
            if (outcome == 0)
                manager->AddIgnored(entry);
        }
    }
    manager->SaveAll();
    // What to offer: validated entries present now, the first of each path.
    PluginEntryList offered;
    if (PluginListFile* validated = manager->Validated()) {
        for (const PluginFileEntry& entry : validated->Entries())
            if (ListContainsPath(found, entry) && !ListContainsPath(offered, entry))
                offered.push_back(entry);
    }
    int32_t reported = 0;
    if (listener)
        listener(kEngineRescanBegins, nullptr, 0);
    for (const PluginFileEntry& entry : offered) {
        if (!entry.validInternalInfo)
            continue;
        PluginDescriptor descriptor;
        descriptor.Clear();
        entry.GetPluginInfo(descriptor);
        if (listener)
            listener(entry.isSynth ? kEngineInstrumentFound : kEngineEffectFound, &descriptor, 0);
        ++reported;
    }
    if (listener)
        listener(kEngineRescanEnds, nullptr, 0);
    return -1 + reported;
}

int32_t TestLoadPlugin(const std::string& folder, const std::string& fileName, PluginDescriptor* descriptor,
                       PluginLoadFailure* why)
{
    PluginLoadFailure ignored;
    if (!why)
        why = &ignored;
    *why = PluginLoadFailure{};
    why->problem = PluginLoadProblem::kNoProbe;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += fileName;
    // The library runs its code in a process of its own: one that crashes,
    // hangs or ends the process takes only that process down, and the load
    // counts as failed. That process is a fresh program (the probe beside
    // this one), not a fork of this one: a fork copies locks that the
    // program's other threads (audio, MIDI, the screen) may hold at that
    // instant, and a child that meets one waits for ever.
    const std::string probe = PluginProbePath();
    if (probe.empty())
        return -1;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The answer comes on descriptor 3; what the plug-in prints goes to
    // standard error, never into the program's own standard output.
    posix_spawn_file_actions_adddup2(&actions, channel[1], kProbeAnswerFd);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::string argument0 = probe;
    char* arguments[] = {argument0.data(), path.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(channel[0]);
        close(channel[1]);
        return -1;
    }
    close(channel[1]);
    uint8_t code = 0;
    PluginDescriptor found;
    bool timedOut = false;
    bool whole = ReadWhole(channel[0], &code, 1, kTestLoadTimeoutMs, &timedOut);
    if (whole && code != 0)
        whole = ReadWhole(channel[0], &found, sizeof found, kTestLoadTimeoutMs, &timedOut);
    else if (whole)
        whole = ReadProbeFailure(channel[0], *why, kTestLoadTimeoutMs);
    close(channel[0]);
    int childStatus = 0;
    if (!whole)
        kill(child, SIGKILL);
    waitpid(child, &childStatus, 0);
    if (!whole) {
        *why = PluginLoadFailure{};
        if (timedOut) {
            why->problem = PluginLoadProblem::kHung;
            why->code = kTestLoadTimeoutMs / 1000;
        } else if (WIFSIGNALED(childStatus)) {
            why->problem = PluginLoadProblem::kCrashed;
            why->code = WTERMSIG(childStatus);
        } else {
            why->problem = PluginLoadProblem::kEndedProcess;
            why->code = WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 0;
        }
        return 0;
    }
    if (code != 1 && code != 2) {
        if (code != 0)
            *why = PluginLoadFailure{};
        return 0;
    }
    *why = PluginLoadFailure{};
    if (descriptor) {
        std::memcpy(static_cast<void*>(descriptor), static_cast<const void*>(&found), sizeof found);
        descriptor->path[sizeof descriptor->path - 1] = 0;
        descriptor->fileName[sizeof descriptor->fileName - 1] = 0;
        descriptor->name[sizeof descriptor->name - 1] = 0;
        descriptor->vendor[sizeof descriptor->vendor - 1] = 0;
        descriptor->product[sizeof descriptor->product - 1] = 0;
    }
    return code;
}

void AudioBlockCallback(AudioBufferSet* block, AudioDriverEngine* engine)
{
    if (!block)
        return;
    if (IsVstOfflineRendering()) {
        block->ZeroAll();
        return;
    }
    const int32_t now = GetMillisecondClock();
    if (!engine)
        return;
    if (engine->kind != kAudioDriverAsio && !engine->directSound)
        return;
    SampleClock& clock = GetSampleClock();
    if (blockCounters.previousBlockMs == 0) {
        clock.referenceTime = double(now);
        blockCounters.blockStart = 0;
    } else {
        blockCounters.blockStart = uint32_t(blockCounters.framesRendered);
    }
    const int32_t frames = block->validFrames;
    engine->RenderHostBlock(blockCounters.blockStart, *block);
    blockCounters.framesRendered += frames;
    engine->captureLock.Lock();
    if (engine->captureFile && !IsVstOfflineRendering()) {
        if (engine->captureStopRequested.load() && !blockCounters.tailActive) {
            blockCounters.tailActive = true;
            blockCounters.tailCountdown = kCaptureTailFrames;
        }
        // The output plays the limited block too.
        block->HardLimit(1.0f);
        engine->captureFile->WriteFrames(*block, frames);
        if (blockCounters.tailActive) {
            blockCounters.tailCountdown -= frames;
            if (blockCounters.tailCountdown <= 0) {
                engine->StopCapture();
                blockCounters.tailActive = false;
                blockCounters.tailCountdown = 0;
            }
        }
    }
    engine->captureLock.Unlock();
    // 0 stands for "no block yet": a clock that reads 0 counts as 1.
    blockCounters.previousBlockMs = now != 0 ? now : 1;
}

void SetAudioEngineIniPathOverride(const std::string& path)
{
    IniPathOverride() = path;
}

std::string GetAudioEngineIniPath()
{
    if (!IniPathOverride().empty())
        return IniPathOverride();
    char path[kIniPathSize] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(path, kIniPathSize);
    path[kIniPathSize - 1] = 0;
    return path;
}

void UseDriverSettingsFileWithoutDriver()
{
    if (GetAudioEngineIniPath().empty())
        SetAudioEngineIniPathOverride(StvSettingsFolder() + "/" + kDriverIniFileName);
}

void ResetAudioBlockCounters()
{
    blockCounters = BlockCounters();
}

int32_t GetAudioFramesRendered()
{
    return blockCounters.framesRendered;
}
