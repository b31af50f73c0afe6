/*
 * Keeps the pointer to the active host and answers for the mixer and playback from it, with fixed
 * defaults while it is null. Levels pass through one table, built on first use: FaderToGain
 * indexes it and GainToFader searches it, so the two stay in step. RefreshMasterFader picks the
 * source of the master fader by the send-back mode. QueryLyraSlot fills a zeroed record, lets the
 * host answer in it and copies the answer out with bounded lengths.
 */
#include "velmar/vihost/host_services.h"

#include <cstring>

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/db/virtual_instrument_plugin_info.h"

namespace {

VirtualInstrumentHost* activeHost = nullptr;
// Set while RefreshMasterFader runs, so that a mixer call leading back into it ends at once
// instead of recursing.
bool refreshingMasterFader = false;

struct GainCurve {
    float entries[kFaderPositions];
    GainCurve()
    {
        // Below unity the gain is the square of the position's share of 80: position 40 gives 0.5
        // * 0.5 = 0.25. From 80 on it rises by 1/20 a step, so 90 gives 1.5 and 100 gives 2.0.
        // Both parts meet at 1.0, and the table rises throughout, which the search in GainToFader
        // needs.
        for (int32_t i = 0; i < kUnityFaderPosition; ++i) {
            const float x = float(i) / float(kUnityFaderPosition);
            entries[i] = x * x;
        }
        for (int32_t i = kUnityFaderPosition; i < kFaderPositions; ++i)
            entries[i] = float(i - kUnityFaderPosition) / 20.0f + 1.0f;
    }
};

const GainCurve& Curve()
{
    static const GainCurve curve;
    return curve;
}

// The MIDI fader range the master fader is shown in.
constexpr int32_t kMasterFaderTop = 127;

}  // namespace

void SetActiveVirtualInstrumentHost(VirtualInstrumentHost* host)
{
    // Only the pointer is stored; whoever destroys the host has to pass null here first.
    activeHost = host;
}

VirtualInstrumentHost* GetActiveVirtualInstrumentHost()
{
    return activeHost;
}

float FaderToGain(int32_t position)
{
    if (position < 0)
        position = 0;
    if (position > kTopFaderPosition)
        position = kTopFaderPosition;
    return Curve().entries[position];
}

int32_t GainToFader(float gain)
{
    const float* entries = Curve().entries;
    if (gain <= 0.0f)
        return 0;
    if (gain >= entries[kTopFaderPosition])
        return kTopFaderPosition;
    for (int32_t i = 0; i < kTopFaderPosition; ++i) {
        if (entries[i] <= gain && gain <= entries[i + 1]) {
            const float below = gain - entries[i];
            const float above = entries[i + 1] - gain;
            // Gain 0.5 lies between entry 56 (0.49) and entry 57 (about 0.508); the upper one is
            // nearer, so the answer is 57.
            return above < below ? i + 1 : i;
        }
    }
    // Reached by a gain that is not a number, for which every comparison above is false.
    return 0;
}

void MixerHostLink::OnMasterVolumeChanged(uint16_t) {}

MixerHostLink& GetMixerHostLink()
{
    static MixerHostLink link;
    return link;
}

void RefreshMasterFader()
{
    if (refreshingMasterFader)
        return;
    refreshingMasterFader = true;
    if (IsMixerWindowShown()) {
        VirtualInstrumentHost* host = GetActiveVirtualInstrumentHost();
        if (host && host->IsSendBackModeOn())
            SetMasterFaderFromGain(host->GetMasterGain());
        else if (MixerController* mixer = GetMixerController())
            mixer->SetMasterFader(GetInstrumentListModel().GetMasterVolume());
    }
    refreshingMasterFader = false;
}

void SetMasterFaderFromGain(float gain)
{
    // Unity gain is position 80, and 80 / 100 * 127 = 101.6 becomes 101; gain 2.0 gives the full
    // 127.
    const int32_t value = int32_t(float(GainToFader(gain)) / 100.0f * float(kMasterFaderTop));
    if (MixerController* mixer = GetMixerController())
        mixer->SetMasterFader(uint16_t(value));
}

bool IsHostSendBackOn()
{
    VirtualInstrumentHost* host = GetActiveVirtualInstrumentHost();
    return host && host->IsSendBackModeOn();
}

int32_t GetPlaybackSystem()
{
    return IsHostSendBackOn() ? kPlaybackSystemHost : kPlaybackSystemMidi;
}

bool QueryLyraSlot(int32_t slot, int32_t channel, int32_t* kind, int32_t numbers[4], char* texts[4])
{
    if (kind)
        *kind = 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (numbers)
            numbers[i] = 0;
        if (texts && texts[i])
            texts[i][0] = 0;
    }
    VirtualInstrumentHost* host = GetActiveVirtualInstrumentHost();
    if (!host)
        return false;
    LyraQueryRecord record;
    // Zeroed as a whole, so fields the plug-in leaves alone read as 0 or empty text.
    std::memset(&record, 0, sizeof(record));
    record.request = 1;
    record.channel = channel;
    // The host counts slots from 0, the caller from 1. A refusal leaves the outputs as cleared
    // above.
    if (!host->LyraGetInstrumentInfo(slot - 1, &record))
        return false;
    if (kind)
        *kind = record.answerKind;
    if (record.answerKind == kLyraAnswerInstrument) {
        const char* answers[4] = {record.texts0, record.texts1, record.texts2, record.texts3};
        for (int32_t i = 0; i < 4; ++i) {
            if (numbers)
                numbers[i] = record.numbers[i];
            // At most 63 characters, or 511 for the last text, are copied, which leaves room for
            // the terminator.
            if (texts && texts[i]) {
                // The plug-in's text may lack its terminator.
                const size_t n = strnlen(answers[i], size_t(kLyraTextSizes[i]) - 1);
                std::memcpy(texts[i], answers[i], n);
                texts[i][n] = 0;
            }
        }
    }
    return true;
}

int32_t GetInstrumentSlotPluginId(int32_t slot)
{
    VirtualInstrumentHost* host = GetActiveVirtualInstrumentHost();
    if (!host)
        return 0;
    VirtualInstrumentPluginInfo info;
    host->GetInstrumentSlotPluginInfo(slot, info);
    return info.code;
}

bool IsSoftSynthInSlot(VirtualInstrumentHost* host, int32_t slot)
{
    return host && host->IsOwnSynthSlot(slot);
}
