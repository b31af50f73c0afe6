// What the staff plays through: the channel dialogs sound notes on "as
// this staff would", and the channel MIDI thru echoes the staff's input to.
#pragma once

#include <cstdint>

// Kind 0..3 (a layer): the virtual channel of the instrument play record
// that the staff's entry for that layer names. -1 for another kind, a staff
// without a stored play spec, an entry without a route, or a route whose
// record is not in use.
int16_t GetStaffPlaybackValue(int16_t staff, int16_t kind);
