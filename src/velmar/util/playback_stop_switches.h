// The two switches that end a real-time playback poll (PollUserBreak with its
// real-time flag): the silent rendering of a region holds the first for its
// duration, and the packet placement sets the second once the play position
// has passed the end of the rendered stretch. The poll breaks only when both
// are set. The rendering and the placement that set them are still to come;
// until then both stay clear unless a caller sets them.
#pragma once

extern bool RenderStopSwitch;
extern bool PlacementStopSwitch;
