/*
 * Holds one byte, initially 1, stored and returned exactly as given.
 */
#include "velmar/options/chord_playback_switch.h"

namespace {

uint8_t g_chordPlayback = 1;

}  // namespace

uint8_t SetChordPlayback(uint8_t on)
{
    g_chordPlayback = on;
    return on;
}

uint8_t GetChordPlayback()
{
    return g_chordPlayback;
}
