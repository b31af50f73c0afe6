// The modes of the mirror tool and the MIDI tool, each kept as the number of
// the menu command that selected it, so that other tools can ask what a drag
// may do while one of them is current. Kept for the run only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

constexpr int32_t kMirrorToolId = STID_Mirror;
constexpr int32_t kMIDIToolId = STID_MIDI;
constexpr int32_t kMirrorToolModeFirst = 53152;   // copy mode
constexpr int32_t kMirrorToolModeSecond = 53153;  // mirror mode
constexpr int32_t kMIDIToolModeFirst = 58503;
constexpr int32_t kMIDIToolModeSecond = 58504;

int32_t GetMirrorToolMode();
// Answers the mode it replaces.
int32_t SetMirrorToolMode(int32_t command);
int32_t GetMidiToolMode();
// Answers the mode it replaces.
int32_t SetMidiToolMode(int32_t command);
