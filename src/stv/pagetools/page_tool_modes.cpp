#include "stv/pagetools/page_tool_modes.h"

namespace {

int32_t g_mirrorToolMode = kMirrorToolModeFirst;
int32_t g_midiToolMode = kMIDIToolModeSecond;

}  // namespace

int32_t GetMirrorToolMode()
{
    return g_mirrorToolMode;
}

void SetMirrorToolMode(int32_t command)
{
    g_mirrorToolMode = command;
}

int32_t GetMIDIToolMode()
{
    return g_midiToolMode;
}

void SetMIDIToolMode(int32_t command)
{
    g_midiToolMode = command;
}
