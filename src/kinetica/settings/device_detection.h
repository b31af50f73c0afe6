// Which device, sample library and patch a MIDI channel plays on: the
// device from the host's virtual-instrument slots or from the MIDI
// driver's settings file, the library and patch from the sample player in
// the channel's slot. Channels are virtual: port times 16 plus the channel
// within the port, from 0; -1 is no channel. Every name comes back in the
// normalised form the technique filters compare (lower case, no blanks,
// hyphens, stops or colons); anything missing leaves "softsynth" and empty
// names.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/staff_playback_attributes.h"

namespace kinetica {

// The device of a channel; true when the name comes from a virtual
// instrument slot.
bool DeviceNameForChannel(int16_t channel, KnString* name);
void DeviceNameForStaff(int16_t slot, KnString* name);
// The instrument in a virtual-instrument slot (from 1); true when the slot
// has a record. The name stays as it was without one.
bool SlotInstrumentName(int16_t slot, KnString* name);
bool VirtualInstrumentsInUse();
// The sample player on the channel; true when one was found.
bool LibraryAndPatchForChannel(int16_t channel, KnString* library, KnString* patch, bool lyraFirst);
void LibraryAndPatchForStaff(int16_t slot, KnString* library, KnString* patch);
bool ChannelHasNamedDevice(int16_t channel);

// The device of a channel by the MIDI driver's settings text: the first
// output port whose channels hold it names it, "external" before the
// normalised port name; "softsynth" when none does or the port is the
// program's own synthesiser.
KnString DriverDeviceName(const char* text, int32_t length, int16_t channel);
// The library name of a sampler's library number; empty when unknown.
const char* SamplerLibraryName(int32_t number);

bool IsKontaktDevice(const StaffPlaybackAttributes& staff);
bool IsKontaktPlayerDevice(const StaffPlaybackAttributes& staff);
bool IsSoftSynthDevice(const StaffPlaybackAttributes& staff);
bool IsSampleonDevice(const StaffPlaybackAttributes& staff, bool countKontakt);
bool HasSoloStringsPatch(const StaffPlaybackAttributes& staff);

}  // namespace kinetica
