/*
 * Defines the staff tool's shared settings with their values at start.
 */
#include "velmar/measures/staff_tool_settings.h"

bool ShowStaffStyleBands = false;
bool ShowStaffStyleNames = false;
bool ShowEmptyStaffNameHandles = false;
bool ShowEmptyGroupNameHandles = false;
int16_t DefaultBracketOffset = -12;
