// The program's own look at every message before the framework's keys: a
// key in the current score view goes first to the current tool and the
// keyboard shortcuts, then every message to the tool's own key tables; only
// what none of them took reaches the frames' accelerators. A key the tool
// or a shortcut took is dispatched to the view as it is, and the character
// the system makes from it is dropped. UI thread only.
#pragma once

#include "win32/wintypes.h"

struct tagMSG;

enum class KeyRoute {
    kTaken,      // consumed: not dispatched
    kDispatch,   // dispatched as it is, no accelerator sees it
    kFramework,  // the framework's pre-translation decides
};

KeyRoute PretranslateProgramMessage(tagMSG* msg);
// Back to the start state (tests).
void ResetKeyPretranslation();
