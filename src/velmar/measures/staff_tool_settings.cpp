#include "velmar/measures/staff_tool_settings.h"

int32_t LiveDragThreshold = 0;
