// The shell's answer to EnableMainWindowForPlayback
// (stv/ui/music_view_services.h): the main frame's toolbar and every score
// view enabled or disabled.
#pragma once

#include "stv/ui/music_view_services.h"

namespace shell_view {
void EnableMainWindowForPlayback(CWnd* frame, bool enable);
}  // namespace shell_view
