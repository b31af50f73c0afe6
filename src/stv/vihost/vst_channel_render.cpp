#include "stv/vihost/vst_channel_render.h"

#include <algorithm>
#include <cstdlib>

#include "stv/vihost/plugin_list_callback.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vsthost.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"

namespace {

constexpr int32_t kExportBlockFrames = 1024;
// The copy of the audio library the MIDI driver's synthesiser runs in: its
// synthesisers are the ones playback sounds on.
constexpr const char* kSynthLibraryFile = "Audio Support\\Auvex.dll";
constexpr int32_t kSynthRate = 44100;
constexpr int32_t kPortsPerFile = 8;
constexpr int32_t kAllNotesOff = 123;
constexpr int32_t kAllSoundOff = 120;

void OnMessage(void* context, int32_t status, int32_t channel, int32_t data1, int32_t data2)
{
    static_cast<VstChannelRender*>(context)->Message(status, channel, data1, data2);
}

void OnRender(void* context, float* left, float* right, int32_t frames)
{
    static_cast<VstChannelRender*>(context)->Render(left, right, frames);
}

}  // namespace

struct VstChannelRender::Block {
    explicit Block(float rate) : buffers(kExportBlockFrames, 2, rate) {}
    AudioBufferSet buffers;
};

VstChannelRender::VstChannelRender(CVSTHost& host, int32_t rate, Mode how)
    : engine(host), mode(how), savedRate(host.GetSampleRate())
{
    block = std::make_unique<Block>(float(rate));
    outside.context = this;
    outside.message = OnMessage;
    outside.render = OnRender;
    RefreshChannels();
    if (mode == Mode::kLive)
        return;
    engine.SetSampleRate(float(rate));
    engine.BeginOffline();
    for (int32_t slot = 0; slot < kVstInstrumentSlots; ++slot) {
        CPlugin& plugin = engine.InstrumentSlot(slot);
        plugin.ClearMidiQueues();
        for (int32_t channel = 0; channel < 16; ++channel) {
            plugin.EnqueueMidi(0xB0 | channel, kAllSoundOff, 0, 0, 0, 0);
            plugin.EnqueueMidi(0xB0 | channel, kAllNotesOff, 0, 0, 0, 0);
        }
    }
}

VstChannelRender::~VstChannelRender()
{
    if (mode == Mode::kLive)
        return;
    for (int32_t slot = 0; slot < kVstInstrumentSlots; ++slot)
        engine.InstrumentSlot(slot).ClearMidiQueues();
    engine.EndOffline();
    engine.SetSampleRate(savedRate);
}

void VstChannelRender::RefreshChannels()
{
    ChannelsOfSlots(engine, outside.channels);
}

void VstChannelRender::ChannelsOfSlots(CVSTHost& host, uint64_t channels[2])
{
    channels[0] = channels[1] = 0;
    for (int32_t channel = 0; channel < 16; ++channel) {
        const int32_t slot = VSTHost::SlotOfChannel(channel);
        if (slot < 0 || !host.IsSlotLoaded(slot, false))
            continue;
        for (int32_t port = 0; port < kPortsPerFile; ++port) {
            const int32_t c = port * 16 + channel;
            channels[c / 64] |= uint64_t(1) << (c % 64);
        }
    }
}

void VstChannelRender::Message(int32_t status, int32_t channel, int32_t data1, int32_t data2)
{
    const int32_t midiChannel = channel & 0x0F;
    const int32_t slot = VSTHost::SlotOfChannel(midiChannel);
    if (slot < 0)
        return;
    // Everything before this message is rendered already: it falls on the
    // render's position, the first frame of the next stretch.
    engine.InstrumentSlot(slot).EnqueueMidi((status & 0xF0) | midiChannel, data1, data2, position, 0, 0);
}

void VstChannelRender::Render(float* left, float* right, int32_t frames)
{
    AudioBufferSet& buffers = block->buffers;
    int32_t done = 0;
    while (done < frames) {
        const int32_t n = std::min(kExportBlockFrames, frames - done);
        buffers.validFrames = n;
        if (mode == Mode::kOffline) {
            engine.RenderOfflineBlock(position, buffers);
        } else if (engine.IsOffline()) {
            // An export has the plug-ins: the live mix waits.
            position += uint32_t(n);
            done += n;
            continue;
        } else {
            engine.RenderBlock(position, buffers);
        }
        const float* l = buffers.Channel(0).GetData();
        const float* r = buffers.Channel(1).GetData();
        for (int32_t f = 0; f < n; ++f) {
            left[done + f] += l[f];
            right[done + f] += r[f];
        }
        position += uint32_t(n);
        done += n;
    }
}

void RefreshLiveVstChannels()
{
    static HMODULE library = LoadLibraryA(kSynthLibraryFile);
    static const auto set = library ? reinterpret_cast<AUVEX_SetOutsideInstrumentsProc>(reinterpret_cast<void (*)()>(
                                          GetProcAddress(library, "AUVEX_SetOutsideInstruments")))
                                    : nullptr;
    if (!set)
        return;
    // The synthesiser plays at its own fixed rate; the engine follows it.
    // The renderer is never freed: the device's thread may still hold it
    // while the program ends. It is taken back before the plug-ins close.
    static VstChannelRender* const live = [] {
        std::atexit([] { set(nullptr); });
        return new VstChannelRender(*GetVstEngine(), kSynthRate, VstChannelRender::Mode::kLive);
    }();
    live->RefreshChannels();
    const AUVEX_OUTSIDE_INSTRUMENTS& outside = live->Outside();
    set(outside.channels[0] || outside.channels[1] ? &outside : nullptr);
}

bool PrepareVstExport()
{
    VSTHost& host = GetProgramVSTHost();
    if (!host.AnyInstrumentLoaded() && host.HasSavedSlotChoices())
        PrepareInstrumentHost(nullptr, false);
    return host.AnyInstrumentLoaded();
}
