#include "auvex/echo_filter_izotope_vst.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/ini_store.h"
#include "zalib/system_utilities.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr const char* kSectionName = "iZotopeAEC";
constexpr const char* kParameterKeys[EchoSettings::kParameterCount - 1] = {
    "TimeSmoothing", "Strength", "MusicalSuppression", "MaximumSuppression", "LearningTime", "EchoEnabled"};
// The FFT sizes that parameter 6 steps through, 0/6 to 6/6.
constexpr int32_t kFftSteps[] = {6, 12, 25, 50, 100, 200, 400};
constexpr int32_t kClampedParameters = 5;  // ids 0..4 lie in 0..1 after the settings file
constexpr int32_t kBlockSizeId = -1;
constexpr const char* kVendorName = "Tessitron, Inc.";
constexpr const char* kProductName = "Tutorix";
constexpr intptr_t kHostVersion = 2;
constexpr intptr_t kCurrentId = 1;
constexpr intptr_t kVendorVersion = 1100;
constexpr uint32_t kRecordingFormat = SAMPLE_LITTLE_ENDIAN | 2;

float Clamp01(float value)
{
    // A text such as "nan" must not travel on to the effect.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

void CopyText(void* ptr, const char* text, size_t room)
{
    if (!ptr)
        return;
    char* out = static_cast<char*>(ptr);
    const size_t n = std::min(std::strlen(text), room - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

EchoFilter_IZotopeVST* FilterOf(AEffect* effect)
{
    return effect ? reinterpret_cast<EchoFilter_IZotopeVST*>(effect->resvd1) : nullptr;
}

}  // namespace

EchoFilter_IZotopeVST::EchoFilter_IZotopeVST() = default;

EchoFilter_IZotopeVST::~EchoFilter_IZotopeVST()
{
    Close();
}

float EchoFilter_IZotopeVST::FftParameter(int32_t fftSize)
{
    const int32_t last = int32_t(std::size(kFftSteps)) - 1;
    for (int32_t i = 0; i <= last; ++i)
        if (kFftSteps[i] >= fftSize)
            return float(i) / float(last);
    return 1.0f;
}

std::string EchoFilter_IZotopeVST::RawRecordingPath(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path + "-Raw";
    return path.substr(0, dot) + "-Raw" + path.substr(dot);
}

void EchoFilter_IZotopeVST::ApplySettings(const IniStore& store, int32_t instrument, EchoSettings& settings)
{
    const std::string sections[] = {kSectionName, std::string(kSectionName) + "_" + std::to_string(instrument)};
    for (const std::string& name : sections) {
        const CharString section(name.c_str());
        settings.blockSize = store.GetIntValue(section, "BlockSize", settings.blockSize);
        for (int32_t id = 0; id < EchoSettings::kParameterCount - 1; ++id)
            settings.parameters[id] = store.GetFloatValue(section, kParameterKeys[id], settings.parameters[id]);
        settings.fftSize = store.GetIntValue(section, "FFTSize", settings.fftSize);
        const CharString path = store.GetValue(section, "RecordingFilePath", CharString(settings.recordingPath.c_str()));
        settings.recordingPath = path.GetText();
    }
    for (int32_t id = 0; id < kClampedParameters; ++id)
        settings.parameters[id] = Clamp01(settings.parameters[id]);
    settings.parameters[EchoSettings::kParameterCount - 1] = FftParameter(settings.fftSize);
}

void EchoFilter_IZotopeVST::LoadSettings()
{
    zaFile folder;
    if (!GetSpecialFolder(folder, kSpecialFolderProgram))
        return;
    zaFile file(folder, kSettingsFileName);
    if (!file.IsValid() || !file.IsFile())
        return;
    IniStore store(file);
    ApplySettings(store, instrument, settings);
}

bool EchoFilter_IZotopeVST::Open(int32_t instrumentNumber)
{
    if (open)
        return true;
    settings.parameters[0] = 0.25f;
    settings.parameters[1] = 1.0f;
    settings.parameters[2] = 0.5f;
    settings.parameters[3] = 0.5f;
    settings.parameters[4] = 0.25f;
    settings.parameters[5] = 1.0f;
    settings.parameters[6] = 0.75f;
    settings.fftSize = 100;
    instrument = instrumentNumber;
    primed = 0;
    SetRecording(false);
    LoadSettings();
    open = LoadPlugin();
    return open;
}

bool EchoFilter_IZotopeVST::LoadPlugin()
{
    module = LoadLibraryA(kPluginModule);
    if (!module)
        return false;
    auto entry = reinterpret_cast<VstPluginMainProc>(reinterpret_cast<void (*)()>(GetProcAddress(module, "main")));
    AEffect* made = nullptr;
    if (entry) {
        // Plug-in code is outside code: what it throws stops here.
        try {
            made = entry(EchoHostCallback);
        } catch (...) {
            made = nullptr;
        }
    }
    if (!made || made->magic != kEffectMagic) {
        FreeLibrary(module);
        module = nullptr;
        return false;
    }
    effect = made;
    effect->resvd1 = reinterpret_cast<intptr_t>(this);
    char capability[] = "offline";
    if (Dispatch(effCanDo, 0, 0, capability, 0.0f) > 0)
        Dispatch(effOpen, 0, 0, nullptr, 0.0f);
    return true;
}

void EchoFilter_IZotopeVST::UnloadPlugin()
{
    if (effect) {
        Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
        Dispatch(effClose, 0, 0, nullptr, 0.0f);
    }
    effect = nullptr;
    if (module)
        FreeLibrary(module);
    module = nullptr;
}

bool EchoFilter_IZotopeVST::Close()
{
    if (!open)
        return true;
    SetRecording(false);
    running = false;
    output0.clear();
    output1.clear();
    UnloadPlugin();
    open = false;
    return true;
}

intptr_t EchoFilter_IZotopeVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (!effect || !effect->dispatcher)
        return 0;
    try {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

float EchoFilter_IZotopeVST::GetParameter(int32_t id) const
{
    if (id >= 0 && id < EchoSettings::kParameterCount)
        return settings.parameters[id];
    if (id == kBlockSizeId)
        return float(settings.blockSize);
    return 0.0f;
}

void EchoFilter_IZotopeVST::SetParameter(int32_t id, float value)
{
    if (id >= 0 && id < EchoSettings::kParameterCount)
        settings.parameters[id] = value;
    else if (id == kBlockSizeId && std::isfinite(value) && std::fabs(value) < 2147483520.0f)
        settings.blockSize = int32_t(value);  // truncated, as the interface says
}

bool EchoFilter_IZotopeVST::SetRunning(bool on)
{
    if (!open)
        return false;
    if (on == running)
        return true;
    if (on) {
        primed = 0;
        latency = std::max(effect->initialDelay, 0);
        bufferSize = std::max(settings.blockSize, latency);
        for (int32_t id = 0; id < EchoSettings::kParameterCount; ++id) {
            if (!effect->setParameter)
                break;
            try {
                effect->setParameter(effect, id, settings.parameters[id]);
            } catch (...) {
            }
        }
        output0.assign(size_t(bufferSize), 0.0f);
        output1.assign(size_t(bufferSize), 0.0f);
        Dispatch(effSetSampleRate, 0, 0, nullptr, pluginRate);
        Dispatch(effSetBlockSize, 0, bufferSize, nullptr, 0.0f);
        Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
        running = true;
    } else {
        SetRecording(false);
        output0.clear();
        output1.clear();
        Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
        running = false;
    }
    return true;
}

int32_t EchoFilter_IZotopeVST::GetPrimingBlock() const
{
    return std::min(settings.blockSize, latency);
}

bool EchoFilter_IZotopeVST::RunPlugin(const float* in0, const float* in1, int32_t frames)
{
    // The effect's buffers hold bufferSize frames: a longer run would write past them.
    if (!effect || !running || !in0 || !in1 || frames < 0 || frames > bufferSize)
        return false;
    queue.clear();
    std::fill(output0.begin(), output0.end(), 0.0f);
    std::fill(output1.begin(), output1.end(), 0.0f);
    float* inputs[2] = {const_cast<float*>(in0), const_cast<float*>(in1)};
    float* outputs[2] = {output0.data(), output1.data()};
    try {
        if ((effect->flags & effFlagsCanReplacing) && effect->processReplacing)
            effect->processReplacing(effect, inputs, outputs, frames);
        else if (effect->process)
            effect->process(effect, inputs, outputs, frames);
    } catch (...) {
        return false;
    }
    return true;
}

int32_t EchoFilter_IZotopeVST::Prime(const float* in0, const float* in1, int32_t frames)
{
    if (primed >= latency)
        return -1;
    if (!RunPlugin(in0, in1, frames))
        return -1;
    primed += frames;
    return std::max(latency - primed, 0);
}

int32_t EchoFilter_IZotopeVST::Process(const float* in0, const float* in1, int32_t frames)
{
    if (!RunPlugin(in0, in1, frames))
        return 0;
    queue.insert(queue.end(), output0.begin(), output0.begin() + frames);
    primed += frames;
    return frames;
}

template <typename Put>
int32_t EchoFilter_IZotopeVST::Take(bool haveDestination, int32_t frames, Put put)
{
    if (!haveDestination)
        return -1;
    const int32_t n = std::clamp(frames, 0, int32_t(queue.size()));
    for (int32_t i = 0; i < n; ++i)
        put(i, queue[size_t(i)]);
    queue.erase(queue.begin(), queue.begin() + n);
    return n;
}

int32_t EchoFilter_IZotopeVST::ReadMono(float* out, int32_t frames)
{
    return Take(out != nullptr, frames, [&](int32_t i, float v) { out[i] = v; });
}

int32_t EchoFilter_IZotopeVST::ReadStereo(float* left, float* right, int32_t frames)
{
    return Take(left && right, frames, [&](int32_t i, float v) {
        left[i] = v;
        right[i] = v;
    });
}

int32_t EchoFilter_IZotopeVST::ReadInterleaved(float* out, int32_t frames, int32_t channels)
{
    if (channels < 1)
        return out ? 0 : -1;
    return Take(out != nullptr, frames, [&](int32_t i, float v) {
        for (int32_t c = 0; c < channels; ++c)
            out[size_t(i) * size_t(channels) + size_t(c)] = v;
    });
}

int32_t EchoFilter_IZotopeVST::ReadBuffer(AudioBufferSet& buffer)
{
    // Both channels are written: a buffer of fewer has nowhere for them.
    if (buffer.GetChannelCount() < 2)
        return -1;
    float* left = buffer.GetChannel(0).GetData();
    float* right = buffer.GetChannel(1).GetData();
    const int32_t n = Take(left && right, buffer.GetFrameCapacity(), [&](int32_t i, float v) {
        left[i] = v;
        right[i] = v;
    });
    if (n >= 0)
        buffer.validFrames = n;
    return n;
}

void EchoFilter_IZotopeVST::SetRecording(bool on)
{
    std::lock_guard<std::mutex> guard(recordingLock);
    if (!on) {
        if (recordFile)
            recordFile->Close();
        if (recordRawFile)
            recordRawFile->Close();
        recordFile.reset();
        recordRawFile.reset();
        recording = false;
        return;
    }
    if (recording || !open || settings.recordingPath.empty())
        return;
    const std::string paths[2] = {settings.recordingPath, RawRecordingPath(settings.recordingPath)};
    std::unique_ptr<AudioFile>* files[2] = {&recordFile, &recordRawFile};
    for (int i = 0; i < 2; ++i) {
        zaFile file(paths[i].c_str());
        file.Delete();
        *files[i] = std::make_unique<AudioFile>(file);
        (*files[i])->Create(AUDIOFILE_WAVE, 2, sampleRate, kRecordingFormat);
    }
    recording = true;
}

intptr_t VSTCALLBACK EchoHostCallback(AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    EchoFilter_IZotopeVST* filter = FilterOf(effect);
    switch (opcode) {
    case audioMasterVersion: return kHostVersion;
    case audioMasterCurrentId: return kCurrentId;
    case audioMasterGetSampleRate:
        if (filter)
            filter->Dispatch(effSetSampleRate, 0, 0, nullptr, filter->GetSampleRate());
        return 0;
    case audioMasterGetBlockSize:
        if (filter)
            filter->Dispatch(effSetBlockSize, 0, filter->bufferSize, nullptr, 0.0f);
        return 0;
    case audioMasterGetVendorString: CopyText(ptr, kVendorName, kVstMaxVendorStrLen); return 1;
    case audioMasterGetProductString: CopyText(ptr, kProductName, kVstMaxProductStrLen); return 1;
    case audioMasterGetVendorVersion: return kVendorVersion;
    default: return 0;
    }
}

}  // namespace zaLib
