#include "stv/vihost/vst_channel_render.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "stv/vihost/plugin_list_callback.h"
#include "stv/vihost/vst_host.h"
#include "stv/vihost/vsthost.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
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

void AddBlockInto(AudioBufferSet& buffers, float* left, float* right, int32_t frames)
{
    const float* l = buffers.Channel(0).GetData();
    const float* r = buffers.Channel(1).GetData();
    for (int32_t f = 0; f < frames; ++f) {
        left[f] += l[f];
        right[f] += r[f];
    }
}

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
    if (mode != Mode::kLive)
        return;
    // Playback only: a synthesiser port given an instrument in MIDI Setup
    // sends all of its sixteen channels there.
    CVSTHost& ports = *GetPortInstrumentEngine();
    for (int32_t port = 0; port < kPortsPerFile; ++port) {
        if (!ports.IsSlotLoaded(port, false))
            continue;
        for (int32_t channel = 0; channel < 16; ++channel) {
            const int32_t c = port * 16 + channel;
            outside.channels[c / 64] |= uint64_t(1) << (c % 64);
        }
    }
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
    const int32_t port = (channel >> 4) & 0x07;
    if (mode == Mode::kLive && GetPortInstrumentEngine()->IsSlotLoaded(port, false)) {
        GetPortInstrumentEngine()->InstrumentSlot(port).EnqueueMidi((status & 0xF0) | midiChannel, data1, data2,
                                                                    position, 0, 0);
        return;
    }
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
        AddBlockInto(buffers, left + done, right + done, n);
        if (mode == Mode::kLive) {
            // The instruments of MIDI Setup's output ports, on the same frames.
            GetPortInstrumentEngine()->RenderBlock(position, buffers);
            AddBlockInto(buffers, left + done, right + done, n);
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

namespace {

constexpr int32_t kPortInstrumentPorts = 8;

// The path of the plug-in each synthesiser port plays, and its name.
struct PortInstrumentChoice {
    std::string path;
    std::string name;
};

PortInstrumentChoice& PortInstrumentChoiceOf(int32_t port)
{
    static PortInstrumentChoice choices[kPortInstrumentPorts];
    return choices[port];
}

// The name a plug-in is shown by, as the instrument set-up shows it: its
// own, else its library's file name.
std::string ShownPluginName(const StvVSTPlugin& plugin)
{
    return plugin.m_sName.empty() ? plugin.m_sFile : plugin.m_sName;
}

// The listed instrument of that name; the folders are looked through first
// when nothing is listed yet.
const StvVSTPlugin* ListedPortInstrument(const std::string& name)
{
    if (InstrumentPluginList().GetCount() == 0)
        GetProgramVSTHost().ScanPluginFolders(nullptr);
    for (const StvVSTPlugin* plugin : InstrumentPluginList())
        if (plugin && plugin->m_iKind == kPluginKindInstrument && ShownPluginName(*plugin) == name)
            return plugin;
    return nullptr;
}

void ReleasePortInstrument(int32_t port)
{
    CVSTHost& engine = *GetPortInstrumentEngine();
    const int32_t id = engine.InstrumentSlot(port).GetId();
    PortInstrumentChoiceOf(port) = PortInstrumentChoice();
    if (id < 0)
        return;
    engine.UnloadPlugin(id);
    RefreshLiveVstChannels();
}

}  // namespace

std::vector<std::string> PortInstrumentNames()
{
    // What the folders hold now, as the instrument set-up lists it; a
    // library that fails its first test load is named here, as there.
    ScanPluginFoldersAndReport(GetActiveWindow());
    std::vector<std::string> names;
    for (const StvVSTPlugin* plugin : InstrumentPluginList())
        if (plugin && plugin->m_iKind == kPluginKindInstrument && !ShownPluginName(*plugin).empty())
            names.push_back(ShownPluginName(*plugin));
    return names;
}

bool SetPortInstrument(int32_t port, const std::string& name)
{
    if (port < 0 || port >= kPortInstrumentPorts)
        return false;
    if (name.empty()) {
        ReleasePortInstrument(port);
        return true;
    }
    const StvVSTPlugin* plugin = ListedPortInstrument(name);
    if (!plugin) {
        ReleasePortInstrument(port);
        return false;
    }
    const std::string path = plugin->m_sPath.empty() ? plugin->m_sFile : plugin->m_sPath;
    CVSTHost& engine = *GetPortInstrumentEngine();
    if (PortInstrumentChoiceOf(port).path == path && engine.IsSlotLoaded(port, false))
        return true;
    ReleasePortInstrument(port);
    if (engine.LoadInstrumentPlugin(port, path.c_str()) == -1)
        return false;
    PortInstrumentChoiceOf(port) = PortInstrumentChoice{path, name};
    RefreshLiveVstChannels();
    return true;
}

std::string PortInstrumentName(int32_t port)
{
    if (port < 0 || port >= kPortInstrumentPorts || !GetPortInstrumentEngine()->IsSlotLoaded(port, false))
        return "";
    return PortInstrumentChoiceOf(port).name;
}

int32_t QMCB_GetVstInstrumentNames(char* buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    int32_t count = 0;
    size_t used = 0;
    for (const std::string& name : PortInstrumentNames()) {
        // The name, its NUL and the closing empty name must fit.
        if (used + name.size() + 2 > size_t(size))
            break;
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
        ++count;
    }
    buffer[used] = '\0';
    return count;
}

bool QMCB_SetVstPortInstrument(int32_t port, const char* name)
{
    return SetPortInstrument(port, name ? name : "");
}
