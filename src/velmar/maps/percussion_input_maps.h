// The percussion input maps of the MIDI input ports: which percussion map
// of the library a keyboard on each of the eight input ports plays. The
// driver's INI file names them ([MMEDRVR] InPMMPath1..8, InPMMName1..8).
#pragma once

#include <cstdint>

constexpr int32_t kPercussionInputPortCount = 8;
// A port without an input map.
constexpr int32_t kNoPercussionInputMap = -2;

// Reads the eight names from the driver's INI file again and looks each up
// among the loaded percussion maps; a port whose map is not loaded has none.
void LoadPercussionInputMaps();
// The library index of the port's input map; -2 for a port without one and
// for ports outside 0..7.
int32_t GetPercussionLibrarySlot(int32_t port);
// How many times the maps were read since program start.
int32_t CountPercussionInputMapLoads();
