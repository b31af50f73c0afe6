#include "velmar/playback/midi_thru.h"

int16_t GetThruOutputChannel(int16_t inputChannel)
{
    return inputChannel;
}
