// What the mixer window, the set-up dialog, playback and the exported
// plug-in interface use of the virtual-instrument host without knowing its
// class: the gain curve of the level controls, the link that keeps the
// mixer's master fader in step with the host's master gain, and queries
// forwarded to the active host. Every function has its answer without one.
#pragma once

#include <cstdint>

class VirtualInstrumentHost;

// The host these services reach; none unless something installs one (the
// caller keeps the object).
void SetActiveVirtualInstrumentHost(VirtualInstrumentHost* host);
VirtualInstrumentHost* GetActiveVirtualInstrumentHost();

// The gain curve: fader position 0..100 for gain 0.0..2.0, unity at 80.
constexpr int32_t kFaderPositions = 101;
constexpr int32_t kUnityFaderPosition = 80;
constexpr int32_t kTopFaderPosition = 100;
// The position clamped to 0..100, as a gain.
float FaderToGain(int32_t position);
// The nearest position of a gain (the lower one exactly halfway).
int32_t GainToFader(float gain);

// The mixer's end of the link; one empty process-wide object.
class MixerHostLink {
public:
    // Called instead of storing the document's master volume while the host
    // sends its master gain back: the host's gain rules, so nothing happens.
    void OnMasterVolumeChanged(uint16_t value);
};
MixerHostLink& GetMixerHostLink();

// Puts the mixer's master fader where the host's gain (send-back mode) or
// the document's master volume says; entered again from inside itself it
// returns at once.
void RefreshMasterFader();
// The master fader at GainToFader(gain) / 100 * 127, truncated.
void SetMasterFaderFromGain(float gain);
// The active host is in send-back mode; false without one.
bool IsHostSendBackOn();
// 4 in send-back mode, else 5.
constexpr int32_t kPlaybackSystemHost = 4;
constexpr int32_t kPlaybackSystemMidi = 5;
int32_t GetPlaybackSystem();

// The record a sampler query of the two-channel player hands the plug-in.
struct K2QueryRecord {
    int32_t request;
    int32_t channel;
    int32_t answerPointer;
    int32_t answerValue;
    char answerText[324];
    int32_t answerKind;  // kK2AnswerPresent when answered
};
static_assert(sizeof(K2QueryRecord) == 344);
constexpr int32_t kK2AnswerPresent = 2;

// The record an instrument query of the sample players hands the plug-in.
struct LyraQueryRecord {
    int32_t request;
    int32_t channel;
    int32_t answerKind;  // kLyraAnswerInstrument: numbers and texts are set
    int32_t numbers[4];
    uint8_t unread[292];
    char texts0[64];
    char texts1[64];
    char texts2[64];
    char texts3[512];
};
static_assert(sizeof(LyraQueryRecord) == 1024);
constexpr int32_t kLyraAnswerInstrument = 3;
constexpr int32_t kLyraTextSizes[4] = {64, 64, 64, 512};

// Slot counted from 1. Every output is cleared first; true with the kind
// (and, for kind 3, the four numbers and texts) when the host answered.
// `texts` are four buffers of 64, 64, 64 and 512 characters (any may be null).
bool QueryLyraSlot(int32_t slot, int32_t channel, int32_t* kind, int32_t numbers[4], char* texts[4]);
// The plug-in id of an instrument slot of the active host; 0 without one.
int32_t GetInstrumentSlotPluginId(int32_t slot);
// The slot of that host holds the program's own software synthesiser.
bool IsSoftSynthInSlot(VirtualInstrumentHost* host, int32_t slot);
