// Settings of the staff tool that live for one program run.
#pragma once

#include <cstdint>

// The staff tool's display switches: bands over the staves where staff
// styles are assigned, the styles' names in them (twice as high), and name
// handles for staves and groups whose name is empty. Off at start.
extern bool ShowStaffStyleBands;
extern bool ShowStaffStyleNames;
extern bool ShowEmptyStaffNameHandles;
extern bool ShowEmptyGroupNameHandles;
// The horizontal offset (VVPU) a group's bracket takes when it is put back
// in its place.
extern int16_t DefaultBracketOffset;
