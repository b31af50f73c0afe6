/*
 * Defines the one global flag behind the view setting.
 */
#include "velmar/options/transposed_display.h"

bool TransposedDisplay = false;
