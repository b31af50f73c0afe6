// The framework's start of the object linking library for the program and
// the containment of controls in its windows. Both succeed: the library is
// a per-thread count (win32/objbase.h) and no window of this layer holds
// foreign controls. AfxOleTerm ends what AfxOleInit started.
#pragma once

#include "win32/wintypes.h"

STVPLATFORM_API BOOL AfxOleInit();
STVPLATFORM_API void AfxOleTerm();
STVPLATFORM_API void AfxEnableControlContainer();
// Tests: whether AfxOleInit holds the library and containment was enabled.
STVPLATFORM_API bool StvAfxOleStarted();
STVPLATFORM_API bool StvAfxControlContainerEnabled();
