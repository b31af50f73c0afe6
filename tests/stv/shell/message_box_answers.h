// The answer a person gives a message box with Escape, for tests that run
// commands through without anyone at the screen: No to a question, OK to a
// notice, else Cancel.
#pragma once

#include "win32/winuser.h"

inline void AnswerAsEscape(const StvMessageBoxRecord* box, void*)
{
    switch (box->type & 0x0F) {
    case MB_YESNO:
        StvPushMessageBoxAnswer(IDNO);
        break;
    case MB_OK:
        StvPushMessageBoxAnswer(IDOK);
        break;
    default:
        StvPushMessageBoxAnswer(IDCANCEL);
        break;
    }
}
