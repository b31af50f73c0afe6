// The virtual instruments' channels in the synthesiser's sound: the
// channels the instrument slots play (slot i plays MIDI channel i, 0-7, of
// every port) are taken from the SoundFont synthesiser and rendered through
// the VST engine, each message at its own sample, their sound added to the
// synthesiser's. An audio export renders them offline beside the
// synthesiser's offline render; playback hands the live renderer to the
// audio library, whose synthesiser calls it from its device's thread, so
// both go out through the one output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "auvex/auvex_api.h"
#include "velmar/plugins/host_api.h"

class CVSTHost;

class VstChannelRender {
public:
    enum class Mode { kOffline, kLive };
    // Offline: puts the engine offline at the rate, the slots' queues and
    // notes cleared first, until the object ends.
    VstChannelRender(CVSTHost& engine, int32_t rate, Mode mode);
    ~VstChannelRender();
    VstChannelRender(const VstChannelRender&) = delete;
    VstChannelRender& operator=(const VstChannelRender&) = delete;

    // What the audio library calls: the channels of the slots loaded when
    // it was made (or last refreshed) and the two callbacks, whose context
    // is this object.
    const AUVEX_OUTSIDE_INSTRUMENTS& Outside() const { return outside; }
    void RefreshChannels();
    // Channels (port x 16 + MIDI channel) the loaded instrument slots play.
    static void ChannelsOfSlots(CVSTHost& engine, uint64_t channels[2]);

    void Message(int32_t status, int32_t channel, int32_t data1, int32_t data2);
    // Adds the next `frames` frames of the slots' mix; live, nothing while
    // the engine renders offline (the frames still count).
    void Render(float* left, float* right, int32_t frames);
    uint32_t Position() const { return position; }

private:
    struct Block;
    CVSTHost& engine;
    Mode mode;
    float savedRate;
    uint32_t position = 0;
    std::unique_ptr<Block> block;
    AUVEX_OUTSIDE_INSTRUMENTS outside{};
};

// Makes the program's instrument slots ready for an export run from the
// command line as well: the slots kept in the settings are loaded when no
// slot holds a plug-in yet. Whether any instrument slot holds one.
bool PrepareVstExport();
// Tells the audio library which channels the slots play now, for playback
// through the synthesiser (none when no slot holds an instrument).
void RefreshLiveVstChannels();

// The VST instruments MIDI Setup offers beside the MIDI ports and the
// synthesiser. The MIDI driver routes an output port given one to a port of
// the SoundFont synthesiser and asks the program, through the two callbacks
// below, to play that synthesiser port's sixteen channels through the
// instrument: the live renderer takes those channels' messages and mixes the
// instrument into the synthesiser's blocks, so it is heard on the same
// output. The instruments are those the plug-in folders hold, as the
// instrument set-up finds them.
//
// The instruments' names, as the plug-in folders hold them now.
std::vector<std::string> PortInstrumentNames();
// Synthesiser port `port` (0-7) plays through the listed instrument of that
// name; an empty name gives the port back to the synthesiser. Whether the
// instrument plays (true for an empty name). The same instrument chosen
// again is kept as it is, sounding notes and all.
bool SetPortInstrument(int32_t port, const std::string& name);
// The instrument's name on a synthesiser port; empty when none plays there.
std::string PortInstrumentName(int32_t port);

extern "C" {
// The names into `buffer` (of `size` bytes), each ended by a NUL, an empty
// name after the last; only whole names go in. The number written.
STVHOST_API int32_t QMCB_GetVstInstrumentNames(char* buffer, int32_t size);
STVHOST_API bool QMCB_SetVstPortInstrument(int32_t port, const char* name);
}
