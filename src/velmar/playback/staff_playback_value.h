// What the staff plays through: the channel dialogs sound notes on "as
// this staff would", and the channel MIDI thru echoes the staff's input to.
#pragma once

#include <cstdint>

// Kind 0..3 (a layer): the virtual channel of the instrument play record
// that the staff's entry for that layer names. -1 for another kind, a staff
// without a stored play spec, an entry without a route, or a route whose
// record is not in use.
int16_t GetStaffPlaybackValue(int16_t staff, int16_t kind);
// The same for the staff's primary (selector 0) or secondary (1) channel
// assignment; -1 for any other selector.
int16_t GetStaffAssignedChannel(int16_t staff, int16_t selector);
// The percussion map of the instrument play record that the staff's entry
// for the layer (0..3) names; false, with the id 0, for another layer, a
// staff without a play spec or a missing record.
bool GetStaffPercussionMapId(int16_t staff, int16_t layer, int16_t* mapId);
