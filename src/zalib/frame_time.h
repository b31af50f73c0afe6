// Frames and milliseconds at a sample rate, computed in single precision and
// rounded half away from zero, as the devices and files count them.
#pragma once

#include <cstdint>

// rate x ms / 1000.
int32_t MsToFrames(int32_t ms, float rate);
// frames x 1000 / rate.
int32_t FramesToMs(int32_t frames, float rate);
