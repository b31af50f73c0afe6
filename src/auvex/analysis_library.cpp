/*
 * Picks and loads one build of a signal-analysis module at construction, then forwards typed calls
 * through the function pointers looked up in it. The Init methods create an analysis and store its
 * handle; feeding samples, finishing and reading records all work on that one handle until Deinit
 * or the next Init releases it. EstimateFrame stands apart and needs no handle. A failed load or
 * an unresolved name leaves a null pointer, which the methods test for, so the object can still be
 * called when no module was found.
 */
#include "auvex/analysis_library.h"

#include "win32/winbase.h"

namespace zaLib {

using namespace AnalysisLibraryCalls;

AnalysisLibrary::AnalysisLibrary()
{
    const struct {
        DWORD feature;
        const char* name;
    } builds[] = {{PF_SSE3_INSTRUCTIONS_AVAILABLE, kModuleSse3},
                  {PF_XMMI64_INSTRUCTIONS_AVAILABLE, kModuleSse2},
                  {PF_XMMI_INSTRUCTIONS_AVAILABLE, kModuleSse},
                  {PF_MMX_INSTRUCTIONS_AVAILABLE, kModuleMmx}};
    bool loaded = false;
    // The table runs from the newest instruction set to the oldest, and the first build that loads
    // wins. A processor with SSE3 but no SSE3 module on disk therefore goes on to the SSE2 build.
    for (const auto& build : builds) {
        if (IsProcessorFeaturePresent(build.feature) && loader.Load(build.name)) {
            loaded = true;
            break;
        }
    }
    if (!loaded && !loader.Load(kModulePlain))
        return;
    // Slots follow the order of kEntryPointNames, which the EntryPoint enum relies on: kDeinit is
    // 8 and names[8] is "SVP_DEINIT". Reordering the names means renumbering the enum.
    for (int32_t i = 0; i < kEntryPointCount; ++i)
        entries[i] = loader.GetSymbol(kEntryPointNames[i]);
}

AnalysisLibrary::~AnalysisLibrary()
{
    // The handle must go before the module, because releasing it calls a function inside that
    // module.
    Deinit();
    loader.Unload();
}

// An index outside 0..25 answers null, just like a name that did not resolve, so callers need a
// single test.
FARPROC AnalysisLibrary::EntryPoint(int32_t index) const
{
    return index >= 0 && index < kEntryPointCount ? entries[index] : nullptr;
}

// Nothing checks that Call fits the index; a mismatched pair compiles and then calls with the
// wrong arguments. The step through void (*)() is the generic function pointer form that compilers
// accept without a cast warning.
template <typename Call>
Call AnalysisLibrary::As(int32_t index) const
{
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(EntryPoint(index)));
}

// Overwrites the handle without releasing the old one, so each Init method calls Deinit first.
bool AnalysisLibrary::Keep(void* made)
{
    handle = made;
    return handle != nullptr;
}

bool AnalysisLibrary::InitF0Estimate(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                     double oversamp, int32_t type, double minF0, double maxF0, double maxAnaFreq,
                                     double noiseLevel, double weiSpecMatch, double weiEnvDif,
                                     double centerOfGravityNorm)
{
    // Runs before the entry point is looked up, so a failed Init also ends the earlier analysis
    // and leaves no handle.
    Deinit();
    const auto call = As<InitF0EstimateCall>(kInitF0Estimate);
    return call && Keep(call(channels, windowSize, fftOver, sampleRate, oversamp, type, minF0, maxF0, maxAnaFreq,
                             noiseLevel, weiSpecMatch, weiEnvDif, centerOfGravityNorm));
}

bool AnalysisLibrary::InitTransDetect(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                      double oversamp, double startThresh, double minConf, double minAttStrength,
                                      double minOff, double lowFreq, double highFreq, int32_t numpeaks,
                                      int32_t mode, int32_t evmode, double minLevel)
{
    Deinit();
    const auto call = As<InitTransDetectCall>(kInitTransDetect);
    return call && Keep(call(channels, windowSize, fftOver, sampleRate, oversamp, startThresh, minConf,
                             minAttStrength, minOff, lowFreq, highFreq, numpeaks, mode, evmode, minLevel));
}

bool AnalysisLibrary::InitPitchPerc(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                    double oversamp, double startThresh, double minConf, double minAttStrength,
                                    double minOff, double lowFreq, double highFreq, int32_t numpeaks, int32_t mode,
                                    int32_t evmode, double minF0, double maxF0, double durFac, double attenuateFac,
                                    double tuneFac, double minLevel)
{
    Deinit();
    const auto call = As<InitPitchPercCall>(kInitPitchPerc);
    return call && Keep(call(channels, windowSize, fftOver, sampleRate, oversamp, startThresh, minConf,
                             minAttStrength, minOff, lowFreq, highFreq, numpeaks, mode, evmode, minF0, maxF0,
                             durFac, attenuateFac, tuneFac, minLevel));
}

bool AnalysisLibrary::InitPitchPerc2(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                     double oversamp, double startThresh, double minConf, double minAttStrength,
                                     double minOff, double lowFreq, double highFreq, int32_t numpeaks,
                                     int32_t mode, int32_t evmode, double hoff, double unused, double histLen,
                                     double evExpo, double durFac, double minF0, double maxF0, double anaFreq,
                                     double avdur, double avtoff, double attenuateFac,
                                     const std::vector<double>& firstPartials,
                                     const std::vector<double>& secondPartials, double bandW, double comp)
{
    Deinit();
    const auto call = As<InitPitchPerc2Call>(kInitPitchPerc2);
    if (!call)
        return false;
    // The library gets arrays of its own for the call, freed after it.
    const std::vector<double> first(firstPartials);
    const std::vector<double> second(secondPartials);
    // Each list travels as begin and one past the end: three partials give data() and data() + 3,
    // and an empty list gives two equal pointers.
    return Keep(call(channels, windowSize, fftOver, sampleRate, oversamp, startThresh, minConf, minAttStrength,
                     minOff, lowFreq, highFreq, numpeaks, mode, evmode, hoff, unused, histLen, evExpo, durFac, minF0,
                     maxF0, anaFreq, avdur, avtoff, attenuateFac, first.data(), first.data() + first.size(),
                     second.data(), second.data() + second.size(), bandW, comp));
}

void AnalysisLibrary::Deinit()
{
    if (!handle)
        return;
    if (const auto call = As<DeinitCall>(kDeinit))
        call(handle);
    // Cleared even when the release entry point is missing, which makes a second Deinit, such as
    // the destructor's, do nothing.
    handle = nullptr;
}

// The handle stays held afterwards, so records can still be asked for until Deinit.
int32_t AnalysisLibrary::Finish(int32_t flag)
{
    const auto call = As<FinishCall>(kFinish);
    return handle && call ? call(handle, flag) : -1;
}

int32_t AnalysisLibrary::ProcessF(const float* samples, int32_t count)
{
    const auto call = As<ProcessFCall>(kProcessF);
    return handle && call ? call(handle, samples, count) : -1;
}

// count is in records, not bytes: at 32 bytes each, 10 records need a 320-byte buffer. A null
// buffer or a count of 0 or less answers -1 without reaching the library.
int32_t AnalysisLibrary::GetF0Info(uint8_t* bytes, int32_t count)
{
    const auto call = As<GetOutputCall>(kGetF0Info);
    return handle && call && bytes && count > 0 ? call(handle, bytes, count) : -1;
}

// These records take 40 bytes, so 10 of them need 400.
int32_t AnalysisLibrary::GetTransientInfo(uint8_t* bytes, int32_t count)
{
    const auto call = As<GetOutputCall>(kGetTransientInfo);
    return handle && call && bytes && count > 0 ? call(handle, bytes, count) : -1;
}

// Answers 0 without a handle, where the neighbouring calls answer -1, so test HasHandle to tell
// that case from a real 0.
int32_t AnalysisLibrary::GetRequiredSampleFrames(int32_t flag)
{
    const auto call = As<GetRequiredSampleFramesCall>(kGetRequiredSampleFrames);
    return handle && call ? call(handle, flag) : 0;
}

void AnalysisLibrary::SetTdThresholds(double a, double b)
{
    if (const auto call = As<SetTdThresholdsCall>(kSetTdThresholds); handle && call)
        call(handle, a, b);
}

float AnalysisLibrary::EstimateFrame(const float* frame, int32_t windowSize, int32_t fftSize, int32_t type,
                                     int32_t sampleRate, double minF0, double maxF0, double maxAnaFreq,
                                     double noiseLevel, double weiSpecMatch, double weiEnvDif, float& confidence)
{
    // Set before the checks so that an early return still leaves the caller a defined confidence.
    confidence = 0.0f;
    const auto call = As<EstimateFrameCall>(kMmf02);
    if (!call || !frame || windowSize <= 0)
        return 0.0f;
    return call(frame, windowSize, fftSize, type, sampleRate, minF0, maxF0, maxAnaFreq, noiseLevel, weiSpecMatch,
                weiEnvDif, &confidence);
}

}  // namespace zaLib
