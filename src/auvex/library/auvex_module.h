// The audio library's own module handle, kept when the library is attached:
// its string table and dialog templates are found through it.
#pragma once

#include "win32/wintypes.h"

HINSTANCE AuvexModuleInstance();
