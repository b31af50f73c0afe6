// What the virtual-instrument host tells about its eight instrument slots:
// the plug-in loaded in a slot and what a slot's sampler plays on a channel.
// The program's host (VSTHost) installs itself when it is built; without
// one every query answers "nothing".
#pragma once

#include <cstdint>

class VirtualInstrumentHost;
namespace zaLib {
class CharString;
}

constexpr int32_t kInstrumentSlotCount = 8;
// The longest instrument name a sampler query reports.
constexpr int32_t kSamplerInstrumentNameSize = 256;

// The four-character code of a plug-in, the first character in the high byte.
constexpr int32_t MakePluginCode(char a, char b, char c, char d)
{
    return int32_t(uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
                   uint32_t(uint8_t(d)));
}
// The built-in software synthesiser.
constexpr int32_t kSoftSynthPluginCode = MakePluginCode('T', 'X', 'S', 'S');

// Installs the host the slot queries reach (null: none); the caller keeps it.
void SetInstrumentSlotHost(VirtualInstrumentHost* host);
VirtualInstrumentHost* GetInstrumentSlotHost();

// The plug-in code of slot 0..7; 0 without a host.
int32_t GetSlotPluginCode(int32_t slot);
// The slot's plug-in name; true when not empty. Without a host the name is
// emptied and the answer false.
bool GetSlotPluginName(int32_t slot, zaLib::CharString& name);
// What the sampler of a slot (counted from 1) plays on a channel: the
// answer's pointer word and value (the channel played) and its text (at most
// size - 1 characters). Every output is cleared first; false without a host
// or without an answer.
bool QueryK2Slot(int32_t slot, int32_t channel, int32_t* value, int32_t* playedChannel, char* name, int32_t size);
// Asks the host to load the plug-in of that code into a newly set up slot;
// nothing without one.
void LoadInstrumentSlot(int32_t slot, int32_t pluginCode);
