// The outside signal-analysis library as the audio library calls it: the
// module names tried, the 26 entry points by name, the call forms of those
// it uses, and the output records it fills. Shared by the binding and by
// any stand-in built to that interface; depends on nothing else.
#pragma once

#include <cstdint>

namespace AnalysisLibraryCalls {

// Tried in this order, each only when the processor has the instruction set;
// the plain name when none of them loaded.
constexpr const char* kModuleSse3 = "IRCAMLibSSE3.dll";
constexpr const char* kModuleSse2 = "IRCAMLibSSE2.dll";
constexpr const char* kModuleSse = "IRCAMLibSSE.dll";
constexpr const char* kModuleMmx = "IRCAMLibMMX.dll";
constexpr const char* kModulePlain = "IRCAMLib.dll";

constexpr int32_t kEntryPointCount = 26;
inline constexpr const char* kEntryPointNames[kEntryPointCount] = {
    "MMF0",
    "MMF02",
    "SVP_INIT_F0ESTIMATE",
    "SVP_INIT_CLEAN",
    "SVP_INIT_TRANSFORM",
    "SVP_INIT_PITCHPERC",
    "SVP_INIT_PITCHPERC2",
    "SVP_INIT_TRANSDETECT",
    "SVP_DEINIT",
    "SVP_FINISH",
    "SVP_PROCESS",
    "SVP_PROCESS2",
    "SVP_PROCESS_F",
    "SVP_PROCESS2_F",
    "SVP_PROCESS_CLEAN",
    "SVP_GETREQUIREDSAMPLEFRAMES",
    "SVP_GETFRAMESIZE",
    "SVP_GETDELAY",
    "SVP_GETOBUFSIZE",
    "SVP_GETOUTPUT",
    "SVP_GETOUTPUT_F",
    "SVP_SET_TRANSPOSE",
    "SVP_SET_STRETCH",
    "SVP_SET_TD_THRESHOLDS",
    "SVP_GETOUTPUT_F0INFO",
    "SVP_GETOUTPUT_TRANSIENTINFO",
};

// Indexes into kEntryPointNames of the entry points the binding calls.
enum EntryPoint : int32_t {
    kMmf02 = 1,
    kInitF0Estimate = 2,
    kInitPitchPerc = 5,
    kInitPitchPerc2 = 6,
    kInitTransDetect = 7,
    kDeinit = 8,
    kFinish = 9,
    kProcessF = 12,
    kGetRequiredSampleFrames = 15,
    kSetTdThresholds = 23,
    kGetF0Info = 24,
    kGetTransientInfo = 25,
};

// Integer-valued parameters and the sample rate go as 32-bit integers, the
// others as 64-bit floats; partial lists as (begin, end) pointer pairs.
using InitF0EstimateCall = void* (*)(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                     double oversamp, int32_t type, double minF0, double maxF0, double maxAnaFreq,
                                     double noiseLevel, double weiSpecMatch, double weiEnvDif,
                                     double centerOfGravityNorm);
using InitTransDetectCall = void* (*)(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                      double oversamp, double startThresh, double minConf, double minAttStrength,
                                      double minOff, double lowFreq, double highFreq, int32_t numpeaks, int32_t mode,
                                      int32_t evmode, double minLevel);
using InitPitchPercCall = void* (*)(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                    double oversamp, double startThresh, double minConf, double minAttStrength,
                                    double minOff, double lowFreq, double highFreq, int32_t numpeaks, int32_t mode,
                                    int32_t evmode, double minF0, double maxF0, double durFac, double attenuateFac,
                                    double tuneFac, double minLevel);
using InitPitchPerc2Call = void* (*)(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                     double oversamp, double startThresh, double minConf, double minAttStrength,
                                     double minOff, double lowFreq, double highFreq, int32_t numpeaks, int32_t mode,
                                     int32_t evmode, double hoff, double unused, double histLen, double evExpo,
                                     double durFac, double minF0, double maxF0, double anaFreq, double avdur,
                                     double avtoff, double attenuateFac, const double* firstBegin,
                                     const double* firstEnd, const double* secondBegin, const double* secondEnd,
                                     double bandW, double comp);
using DeinitCall = void (*)(void* handle);
// The number of output records ready, or -1.
using FinishCall = int32_t (*)(void* handle, int32_t flag);
using ProcessFCall = int32_t (*)(void* handle, const float* samples, int32_t count);
// Copies up to `count` records into `records`; the number copied, or -1.
using GetOutputCall = int32_t (*)(void* handle, void* records, int32_t count);
using GetRequiredSampleFramesCall = int32_t (*)(void* handle, int32_t flag);
using SetTdThresholdsCall = int32_t (*)(void* handle, double a, double b);
// One frame's fundamental frequency; the confidence through the last argument.
using EstimateFrameCall = float (*)(const float* frame, int32_t windowSize, int32_t fftSize, int32_t type,
                                    int32_t sampleRate, double minF0, double maxF0, double maxAnaFreq,
                                    double noiseLevel, double weiSpecMatch, double weiEnvDif, float* confidence);

// Output records, little-endian, fixed layout.
constexpr int32_t kF0RecordBytes = 32;
constexpr int32_t kF0FlagAt = 0;          // 32-bit; non-zero: no estimate
constexpr int32_t kF0TimeAt = 8;          // 64-bit float, seconds from the analysis start
constexpr int32_t kF0FrequencyAt = 16;    // 32-bit float, Hz
constexpr int32_t kF0ConfidenceAt = 20;   // 32-bit float
constexpr int32_t kF0AmplitudeAt = 24;    // 32-bit float
constexpr int32_t kF0CoefficientAt = 28;  // 32-bit float, spectral coefficient

constexpr int32_t kTransientRecordBytes = 40;
constexpr int32_t kTransientFlagAt = 0;         // 32-bit; non-zero: skipped
constexpr int32_t kTransientTimeAt = 16;        // 64-bit float, seconds
constexpr int32_t kTransientConfidenceAt = 32;  // 32-bit float
constexpr int32_t kTransientStrengthAt = 36;    // 32-bit float

}  // namespace AnalysisLibraryCalls
