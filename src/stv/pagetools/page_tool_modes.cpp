/*
 * Keeps two independent mode values; each setter stores the command as given and answers the
 * previous one, so a caller can put it back.
 */
#include "stv/pagetools/page_tool_modes.h"

#include <utility>

namespace {

int32_t g_mirrorToolMode = kMirrorToolModeFirst;
int32_t g_midiToolMode = kMIDIToolModeSecond;

}  // namespace

int32_t GetMirrorToolMode()
{
    return g_mirrorToolMode;
}

int32_t SetMirrorToolMode(int32_t command)
{
    return std::exchange(g_mirrorToolMode, command);
}

int32_t GetMidiToolMode()
{
    return g_midiToolMode;
}

int32_t SetMidiToolMode(int32_t command)
{
    return std::exchange(g_midiToolMode, command);
}
