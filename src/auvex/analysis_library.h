// zaLib::AnalysisLibrary: one analyser's binding of the outside analysis
// library. The constructor loads the first module of the processor-specific
// builds that loads (the plain build last) and resolves the 26 entry points
// by name; a missing one stays empty. It holds at most one analysis handle
// at a time; every call without a handle (or without its entry point)
// answers -1, 0, false or nothing, as each says.
#pragma once

#include <cstdint>
#include <vector>

#include "auvex/analysis_library_calls.h"
#include "zalib/library_loader.h"

namespace zaLib {

class AnalysisLibrary {
public:
    AnalysisLibrary();
    ~AnalysisLibrary();
    AnalysisLibrary(const AnalysisLibrary&) = delete;
    AnalysisLibrary& operator=(const AnalysisLibrary&) = delete;

    bool IsLoaded() const { return loader.GetModule() != nullptr; }
    // The loaded module's file; false without one.
    bool GetModuleFile(zaFile& file) const { return loader.GetModuleFile(file); }
    bool HasHandle() const { return handle != nullptr; }
    // Resolved, or null.
    FARPROC EntryPoint(int32_t index) const;

    // Each keeps the handle the library answers (a held one is released
    // first); true when there is one.
    bool InitF0Estimate(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp,
                        int32_t type, double minF0, double maxF0, double maxAnaFreq, double noiseLevel,
                        double weiSpecMatch, double weiEnvDif, double centerOfGravityNorm);
    bool InitTransDetect(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp,
                         double startThresh, double minConf, double minAttStrength, double minOff, double lowFreq,
                         double highFreq, int32_t numpeaks, int32_t mode, int32_t evmode, double minLevel);
    bool InitPitchPerc(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp,
                       double startThresh, double minConf, double minAttStrength, double minOff, double lowFreq,
                       double highFreq, int32_t numpeaks, int32_t mode, int32_t evmode, double minF0, double maxF0,
                       double durFac, double attenuateFac, double tuneFac, double minLevel);
    // The partial lists are copied into arrays of their own for the call.
    bool InitPitchPerc2(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp,
                        double startThresh, double minConf, double minAttStrength, double minOff, double lowFreq,
                        double highFreq, int32_t numpeaks, int32_t mode, int32_t evmode, double hoff, double unused,
                        double histLen, double evExpo, double durFac, double minF0, double maxF0, double anaFreq,
                        double avdur, double avtoff, double attenuateFac, const std::vector<double>& firstPartials,
                        const std::vector<double>& secondPartials, double bandW, double comp);
    void Deinit();
    int32_t Finish(int32_t flag);
    int32_t ProcessF(const float* samples, int32_t count);
    // Into `bytes`, which holds room for `count` records of their size.
    int32_t GetF0Info(uint8_t* bytes, int32_t count);
    int32_t GetTransientInfo(uint8_t* bytes, int32_t count);
    int32_t GetRequiredSampleFrames(int32_t flag);
    void SetTdThresholds(double a, double b);
    // The frame's fundamental frequency (0 without the entry point).
    float EstimateFrame(const float* frame, int32_t windowSize, int32_t fftSize, int32_t type, int32_t sampleRate,
                        double minF0, double maxF0, double maxAnaFreq, double noiseLevel, double weiSpecMatch,
                        double weiEnvDif, float& confidence);

private:
    template <typename Call>
    Call As(int32_t index) const;
    bool Keep(void* made);

    LibraryLoader loader;
    FARPROC entries[AnalysisLibraryCalls::kEntryPointCount] = {};
    void* handle = nullptr;
};

}  // namespace zaLib
