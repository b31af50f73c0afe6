/*
 * Defines the global flag TransposedDisplay, which starts out false.
 */
#include "stv/options/transposed_display.h"

bool TransposedDisplay = false;
