/*
 * Defines the two playback stop switches, both clear at program start.
 */
#include "velmar/util/playback_stop_switches.h"

bool RenderStopSwitch = false;
bool PlacementStopSwitch = false;
