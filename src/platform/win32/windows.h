// Everything of the platform layer in one include, for code that calls
// several of its areas.
#pragma once

#include "win32/wintypes.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "win32/wingdi.h"
#include "win32/wininet.h"
#include "win32/winreg.h"
#include "win32/processthreadsapi.h"
