// Whether a staff system shows the staves' full names: system 1 always, and
// every system whose first measure asks for them (measure auxflag 0x0800).
#pragma once

#include <cstdint>

struct StaffSystemSpec;

// True for system 1 and for negative numbers; otherwise from the system's
// spec; false when the system has no first measure.
bool SystemShowsFullNames(int16_t system);
// The same from a spec already loaded.
bool SystemSpecShowsFullNames(int16_t system, const StaffSystemSpec& spec);
