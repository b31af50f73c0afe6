// The VST 2 plug-in binary interface as the host and the plug-ins it loads
// see it: the effect record a plug-in's entry hands out, the host callback,
// the request codes in both directions, the event blocks and the transport
// record. Plug-ins are separate shared libraries built against this same
// layout, so every record keeps the field order and widths of the published
// interface; the fields that hold addresses or address-sized numbers are
// pointer-sized (`intptr_t`, pointers), as a 64-bit build of the interface
// has them. Nothing here reaches a file.
#pragma once

#include <cstddef>
#include <cstdint>

// Plug-ins call on this platform's default convention.
#define VSTCALLBACK

// Four characters as the big-endian 32-bit code the interface uses for
// magics, unique ids and vendor requests ('VstP', 'CcnK').
constexpr int32_t VstFourCC(char a, char b, char c, char d)
{
    return int32_t(uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
                   uint32_t(uint8_t(d)));
}

struct AEffect;

// The host callback a plug-in's entry receives and calls for every request:
// (effect, opcode, index, value, pointer, float) → a pointer-sized answer.
typedef intptr_t(VSTCALLBACK* audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index,
                                                    intptr_t value, void* ptr, float opt);
// The plug-in's side, reached through the effect record.
typedef intptr_t(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index,
                                                      intptr_t value, void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              int32_t sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    int32_t sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, int32_t index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, int32_t index);

// A plug-in library's entry: "VSTPluginMain", or "main" in older
// libraries. It answers the effect record, or null when it cannot run.
typedef AEffect*(VSTCALLBACK* VstPluginMainProc)(audioMasterCallback host);

// The first field of every effect record.
constexpr int32_t kEffectMagic = VstFourCC('V', 's', 't', 'P');
static_assert(kEffectMagic == 0x56737450);

// The effect record: made and owned by the plug-in, read by the host.
struct AEffect {
    int32_t magic;                     // kEffectMagic
    AEffectDispatcherProc dispatcher;  // every request of the host (eff… opcodes)
    AEffectProcessProc process;        // accumulating process: adds into the outputs
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;   // parameters of each program
    int32_t numInputs;   // audio inputs
    int32_t numOutputs;  // audio outputs
    int32_t flags;       // effFlags…
    intptr_t resvd1;     // the host's; zero
    intptr_t resvd2;     // the host's; zero
    int32_t initialDelay;  // the plug-in's latency in samples
    int32_t realQualities;  // unused
    int32_t offQualities;   // unused
    float ioRatio;          // unused
    void* object;           // the plug-in's own object
    void* user;             // free for the host
    int32_t uniqueID;       // registered four-character id of the plug-in
    int32_t version;        // the plug-in's version
    AEffectProcessProc processReplacing;  // replacing process: overwrites the outputs
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == sizeof(void*));
static_assert(offsetof(AEffect, numPrograms) == 5 * sizeof(void*));
static_assert(offsetof(AEffect, resvd1) == 5 * sizeof(void*) + 24);
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192);

// Effect flags (`AEffect::flags`).
enum VstAEffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,   // 0x10: processReplacing may be called
    effFlagsProgramChunks = 1 << 5,  // 0x20: state is saved and loaded as one chunk
    effFlagsIsSynth = 1 << 8,        // an instrument: takes MIDI, has no audio input
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests of the host to the plug-in (the dispatcher's opcode).
enum AEffectOpcodes : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,      // value: program index
    effGetProgram = 3,      // answers the program index
    effSetProgramName = 4,  // pointer: name text
    effGetProgramName = 5,  // pointer: text buffer
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,  // float argument: the rate
    effSetBlockSize = 11,   // value: the largest block in frames
    effMainsChanged = 12,   // value: 0 suspend, 1 resume
    effEditGetRect = 13,    // pointer: ERect** the plug-in fills in
    effEditOpen = 14,       // pointer: the native parent window
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,  // index: 0 bank, 1 program; pointer: void** the plug-in sets; answers the size
    effSetChunk = 24,  // index: 0 bank, 1 program; value: size; pointer: the bytes
    effProcessEvents = 25,  // pointer: VstEvents*
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,  // index: program; pointer: text buffer
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,  // pointer: text buffer
    effGetVendorVersion = 49,
    effVendorSpecific = 50,  // index, value, pointer: the vendor's request
    effCanDo = 51,           // pointer: the capability's text; answers 1 yes, -1 no, 0 unknown
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests of the plug-in to the host (the callback's opcode).
enum AudioMasterOpcodes : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,  // answers a VstTimeInfo* or null
    audioMasterProcessEvents = 8,  // pointer: the plug-in's output VstEvents*
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,  // index: width, value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,   // pointer: text buffer of kVstMaxVendorStrLen
    audioMasterGetProductString = 33,  // pointer: text buffer of kVstMaxProductStrLen
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,  // pointer: the capability's text
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,   // pointer: VstWindow*
    audioMasterCloseWindow = 40,  // pointer: VstWindow*
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,   // pointer: VstFileSelect*
    audioMasterCloseFileSelector = 46,  // pointer: VstFileSelect*
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,  // pointer: text buffer
    audioMasterGetInputSpeakerArrangement = 49,
};

// Text buffer lengths the interface agrees on (with the terminator).
enum VstStringConstants : int32_t {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Process levels answered to audioMasterGetCurrentProcessLevel.
enum VstProcessLevels : int32_t {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// ---- Events ---------------------------------------------------------------

// Event types (`VstEvent::type`).
enum VstEventTypes : int32_t {
    kVstMidiType = 1,
    kVstAudioType = 2,
    kVstVideoType = 3,
    kVstParameterType = 4,
    kVstTriggerType = 5,
    kVstSysExType = 6,
};

// `VstMidiEvent::flags`.
enum VstMidiEventFlags : int32_t {
    kVstMidiEventIsRealtime = 1 << 0,
};

// Any event: the common head and room for the rest.
struct VstEvent {
    int32_t type;
    int32_t byteSize;     // bytes of the whole record, by its type
    int32_t deltaFrames;  // offset of the event inside the audio block
    int32_t flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32);

// One short MIDI message.
struct VstMidiEvent {
    int32_t type;         // kVstMidiType
    int32_t byteSize;     // sizeof(VstMidiEvent)
    int32_t deltaFrames;  // offset of the event inside the audio block
    int32_t flags;        // VstMidiEventFlags
    int32_t noteLength;   // in frames, 0 when unknown
    int32_t noteOffset;   // in frames into the note, 0 when the note starts here
    char midiData[4];     // status, data 1, data 2, 0
    char detune;          // -64 … +63 cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);

// One system-exclusive message; the dump stays the sender's.
struct VstMidiSysexEvent {
    int32_t type;         // kVstSysExType
    int32_t byteSize;     // sizeof(VstMidiSysexEvent)
    int32_t deltaFrames;  // offset of the event inside the audio block
    int32_t flags;        // 0
    int32_t dumpBytes;    // bytes at sysexDump
    intptr_t resvd1;      // 0
    char* sysexDump;
    intptr_t resvd2;  // 0
};
static_assert(sizeof(void*) != 8 || sizeof(VstMidiSysexEvent) == 48);

// A block of events for one audio block. The interface declares room for
// two pointers; a block is allocated with as many as it holds (the host's
// blocks end with one more, null).
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;  // 0
    VstEvent* events[2];
};
static_assert(sizeof(void*) != 8 || offsetof(VstEvents, events) == 16);
// Bytes of the head before the pointer list.
constexpr size_t kVstEventsHeadBytes = offsetof(VstEvents, events);

// The pointer list of a block, as long as the block holds it (the declared
// two entries are only the interface's minimum).
inline VstEvent** VstEventList(VstEvents* block)
{
    return reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(block) + kVstEventsHeadBytes);
}
inline VstEvent* const* VstEventList(const VstEvents* block)
{
    return reinterpret_cast<VstEvent* const*>(reinterpret_cast<const char*>(block) + kVstEventsHeadBytes);
}

// ---- Transport ------------------------------------------------------------

// `VstTimeInfo::flags`.
enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// SMPTE frame-rate codes (`VstTimeInfo::smpteFrameRate`).
enum VstSmpteFrameRate : int32_t {
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

// Frames per second of a frame-rate code; 0.0 for a code the interface
// does not name.
constexpr double VstSmpteFramesPerSecond(int32_t code)
{
    switch (code) {
    case kVstSmpte24fps: return 24.0;
    case kVstSmpte25fps: return 25.0;
    case kVstSmpte2997fps: return 29.97;
    case kVstSmpte30fps: return 30.0;
    case kVstSmpte2997dfps: return 29.97;
    case kVstSmpte30dfps: return 30.0;
    case kVstSmpteFilm16mm: return 24.0;
    case kVstSmpteFilm35mm: return 24.0;
    case kVstSmpte239fps: return 23.976;
    case kVstSmpte249fps: return 24.976;
    case kVstSmpte599fps: return 59.94;
    case kVstSmpte60fps: return 60.0;
    default: return 0.0;
    }
}

// Where the host's transport stands.
struct VstTimeInfo {
    double samplePos;      // frames since the start of the song
    double sampleRate;
    double nanoSeconds;    // system time
    double ppqPos;         // position in quarter notes
    double tempo;          // beats per minute
    double barStartPos;    // quarter-note position of the last bar start
    double cycleStartPos;  // quarter-note positions of the loop
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;  // in eightieths of a frame
    int32_t smpteFrameRate;  // VstSmpteFrameRate
    int32_t samplesToNextClock;
    int32_t flags;  // VstTimeInfoFlags
};
static_assert(sizeof(VstTimeInfo) == 88);

// ---- Editors, windows and file selectors -----------------------------------

// An editor's rectangle (effEditGetRect).
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8);

// A window a plug-in asks the host to open or close.
struct VstWindow {
    char title[128];
    int16_t xPos;
    int16_t yPos;
    int16_t width;
    int16_t height;
    int32_t style;
    void* parent;
    void* userHandle;
    void* winHandle;  // the window; the host clears it when it closes the window
    char future[104];
};
static_assert(sizeof(void*) != 8 || sizeof(VstWindow) == 272);

// One file type a file selector offers.
struct VstFileType {
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};
static_assert(sizeof(VstFileType) == 408);

// `VstFileSelect::command` and `VstFileSelect::type`.
enum VstFileSelectCommand : int32_t {
    kVstFileLoad = 0,
    kVstFileSave = 1,
    kVstMultipleFilesLoad = 2,
    kVstDirectorySelect = 3,
};
enum VstFileSelectType : int32_t {
    kVstFileType = 0,
};

// A file selector a plug-in asks the host to show.
struct VstFileSelect {
    int32_t command;
    int32_t type;
    int32_t macCreator;
    int32_t nbFileTypes;
    VstFileType* fileTypes;
    char title[1024];
    char* initialPath;
    char* returnPath;  // the chosen path; the host's when reserved is 1
    int32_t sizeReturnPath;
    char** returnMultiplePaths;
    int32_t nbReturnPath;
    intptr_t reserved;  // 1: the host allocated returnPath and frees it at close
    char future[116];
};
static_assert(sizeof(void*) != 8 || sizeof(VstFileSelect) == 1216);
