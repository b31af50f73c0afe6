// The playback attributes of one staff as the model carries them per cell:
// names, device, patch and library, channel words and the instrument class
// bits. Only the fields the run reads so far; filling them from the staff's
// records is the attribute reader's work, which the run calls through
// `StaffAttributesReader` (interpretation_run.h).
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"

namespace kinetica {

// instrumentBits: a sustaining instrument (strings, winds, organ ...).
constexpr uint32_t kInstrumentSustaining = 0x100;

struct StaffPlaybackAttributes {
    KnString fullName;
    KnString shortName;
    KnString deviceName;
    KnString patchName;
    KnString libraryName;
    int16_t channel = 0;
    int16_t channelWord2 = 0;
    int16_t channelWord3 = 0;
    int16_t notationStyle = 0;
    int16_t transposition = 0;
    int16_t staffNumber = 0;
    int16_t groupFirst = 0;
    int16_t groupLast = 0;
    int16_t instrumentNumber = 0;
    uint32_t instrumentBits = 0;
    uint32_t attributeFlags = 0;

    bool IsSustaining() const { return (instrumentBits & kInstrumentSustaining) != 0; }
};

}  // namespace kinetica
