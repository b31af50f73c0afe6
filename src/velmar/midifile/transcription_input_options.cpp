/*
 * Keeps two process-wide settings in file-local variables; the setters turn values outside the
 * allowed ones into 0, so the getters need no check.
 */
#include "velmar/midifile/transcription_input_options.h"

namespace {

int16_t g_inputChannelMode = 0;
int16_t g_transposeOctaveShift = 0;

}  // namespace

int16_t GetInputChannelMode()
{
    return g_inputChannelMode;
}

void SetInputChannelMode(int16_t mode)
{
    g_inputChannelMode = mode == 1 ? 1 : 0;
}

int16_t GetTransposeOctaveShift()
{
    return g_transposeOctaveShift;
}

void SetTransposeOctaveShift(int16_t semitones)
{
    g_transposeOctaveShift = semitones == 12 || semitones == -12 ? semitones : 0;
}
