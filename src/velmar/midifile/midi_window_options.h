// Display switches of the MIDI window, process-wide; the window's data view
// reads them each time it draws.
#pragma once

// Packet data is shown as text instead of graphs.
extern bool MidiShowDataAsText;
