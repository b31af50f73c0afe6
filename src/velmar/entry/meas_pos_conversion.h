// Moments of a measure as horizontal positions and back. In positioning
// modes 2 and 6 the measure's beat chart, built for the measure's music
// width, maps time onto space piecewise linearly; in every other mode, and
// whenever the measure has no usable chart, time is scaled linearly onto the
// music width. Positions are VVPU, durations VDU.
#pragma once

#include <cstdint>

// Conversion flags, the same for both directions.
enum : uint16_t {
    kMeasPosLinear = 0x1,        // ignore the positioning mode
    kMeasPosMusicArea = 0x2,     // positions count from the start of the music area
    kMeasPosBeforeMusic = 0x8,   // accept positions before the music area
};

// The position of a moment from the measure's left edge (from the music start
// with kMeasPosMusicArea). The staff chooses the time signature (0: the
// measure's own), the system the on-screen width (a system without a tracker
// of the measure leaves the stored width). 0 for measure 0, a measure without
// a spec, or a measure of no duration.
int32_t VduToMeasPos(int16_t staff, int16_t measure, int32_t vdu, int16_t system, uint16_t flags, int32_t minDuration);
// The conversion proper, for a music width and duration of the caller's.
int32_t VduToMeasPosCore(int16_t measure, int32_t vdu, int16_t mode, int32_t musicWidth, int32_t duration,
                         int32_t frontSpace, uint16_t flags);

// The moment under a horizontal position of a measure drawn `width` wide;
// x from the measure's left edge (from the music start with
// kMeasPosMusicArea, `width` then being the music width). 0 for measure 0 or
// a measure without a spec.
int32_t MeasPosToVdu(int32_t width, int32_t x, int16_t staff, int16_t measure, uint16_t flags, int32_t minDuration);
int32_t MeasPosToVduCore(int32_t width, int32_t x, int16_t measure, uint16_t flags, int16_t mode, int32_t duration,
                         int32_t frontSpace, int32_t backSpace);

// The staff's size percentage in a staff system.
int16_t GetStaffPercentInSystem(int16_t system, int16_t staff);
// The same in the system that holds the measure.
int16_t GetStaffPercentAtMeasure(int16_t measure, int16_t staff);
// value x percentage / 100, rounded half away from zero.
int16_t ScaleByStaffPercent(int16_t value, int16_t measure, int16_t staff);
