// The transport commands of the main frame: the playback control bar's
// buttons send their ids to the frame, which calls the bar's operations,
// and the frame enables them by the active document and the bar's state.
#pragma once

#include "win32/wintypes.h"

class CMainFrame;
struct tagMSG;

// TRUE when the id is one of the transport's (9900-9913, 9920) and was
// handled: a command ran or an update was given.
BOOL RouteTransportCommand(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo);

// The space bar plays and stops: a press (not a repeat, no Ctrl, Alt or
// Shift) on a window of the main frame while a score is open and no text is
// being typed (no edit field has it, no text caret shows) becomes the
// frame's Play command, or Stop while playing. TRUE when the key was taken.
BOOL TakeTransportSpaceBar(const tagMSG& msg);
