// Emptying the current tracker list before a page is laid out for output.
#pragma once

// Empties the current tracker list (trackers, systems, drawn bounds, the
// stored view mode); nothing when there is none.
void ResetTrackerList();
