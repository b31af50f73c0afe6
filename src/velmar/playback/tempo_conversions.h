// Conversions between the engine's time units, driver ticks and
// milliseconds, and from a tempo mark to the playback rate. Time code
// values live in time_code.h.
#pragma once

#include <cstdint>

#include "velmar/options/playback_transport_options.h"

// value x multiplier / divisor to the nearest integer, halves away from
// zero, held inside the 32-bit range. The end marker 0x7FFFFFFF and a
// divisor of 0 give the value unchanged.
int32_t ScaleRounded(int32_t value, int32_t multiplier, int32_t divisor);

// The inverse of a 16.16 rate (engine units per millisecond become
// milliseconds per engine unit and back), rounded half away from zero; a
// rate of 0 answers 1.0.
int32_t InvertTempoRatio(int32_t rate);

// The 16.16 playback rate (engine units per driver tick) of a tempo mark:
// tempo beats per minute of beatUnit engine units each, at the driver's
// time resolution (ticks per second), rounded half away from zero and held
// inside the 32-bit range. The unrounded rate goes to *exact when given. A
// resolution of 0 answers the tempo unchanged and leaves *exact alone.
int32_t TempoToTickRateAt(int16_t tempo, int32_t beatUnit, uint32_t resolution, double* exact = nullptr);

// The same at the loaded driver's resolution (1000 ticks per second without
// a driver).
int32_t TempoToTickRate(int16_t tempo, int32_t beatUnit, double* exact = nullptr);

// The document's initial tempo (Set/GetDocumentBaseTempo) is kept with the
// playback transport options.
// The base tempo as a playback rate at the loaded driver's resolution.
int32_t GetDocumentBaseTempoRate(double* exact = nullptr);
