// The plug-ins the program knows by their VST unique id: the sample
// players (IsLyraPlayerCode) and a fixed table of instruments and effects.
#pragma once

#include <cstdint>

// True for a sample player's code, or an id in the known table (0 never is).
bool IsKnownPluginId(int32_t id);
// The first entry of the known table: the program's own synthesiser.
int32_t FirstKnownPluginId();
