// What the instrument host tells of a plug-in: the info record of a slot's
// plug-in (its four-character code and name) and the description the
// plug-in scanner fills for one plug-in file.
#pragma once

#include <cstdint>

constexpr int32_t kPluginInfoTextSize = 128;

struct VirtualInstrumentPluginInfo {
    int32_t code = 0;
    int32_t words[3] = {};
    // The first text is the plug-in's name; the host leaves the others empty.
    char texts[4][kPluginInfoTextSize] = {};

    VirtualInstrumentPluginInfo() = default;
    VirtualInstrumentPluginInfo(const VirtualInstrumentPluginInfo&) = default;
    VirtualInstrumentPluginInfo& operator=(const VirtualInstrumentPluginInfo&) = default;
    void Clear() { *this = VirtualInstrumentPluginInfo(); }
};
static_assert(sizeof(VirtualInstrumentPluginInfo) == 16 + 4 * kPluginInfoTextSize);

constexpr int32_t kPluginDescPathSize = 512;
constexpr int32_t kPluginDescTextSize = 256;

struct VirtualInstrumentPluginDesc {
    uint8_t isSynth = 0;
    char path[kPluginDescPathSize] = {};
    char fileName[kPluginDescTextSize] = {};
    char name[kPluginDescTextSize] = {};
    char vendor[kPluginDescTextSize] = {};
    char product[kPluginDescTextSize] = {};
    int32_t vendorVersion = 0;
    int32_t code = 0;

    VirtualInstrumentPluginDesc() = default;
    VirtualInstrumentPluginDesc(const VirtualInstrumentPluginDesc& other) { *this = other; }
    // Each text is copied only when it fits its room with its terminator; one
    // that does not is reported as a string overflow and keeps its old text.
    VirtualInstrumentPluginDesc& operator=(const VirtualInstrumentPluginDesc& source);
    void Clear();
};
