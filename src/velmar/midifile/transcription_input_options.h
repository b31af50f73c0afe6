// How the real-time transcription takes its input: the input-channel mode
// and the octave by which played notes are shifted. Process-wide; the view
// preferences edit them.
#pragma once

#include <cstdint>

// 0 or 1; any other value stores 0.
int16_t GetInputChannelMode();
void SetInputChannelMode(int16_t mode);
// -12, 0 or 12 semitones; any other value stores 0.
int16_t GetTransposeOctaveShift();
void SetTransposeOctaveShift(int16_t semitones);
