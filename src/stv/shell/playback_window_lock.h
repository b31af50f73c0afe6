// The main window takes no input while the music plays: its toolbar and
// every score view are disabled for the run and enabled again afterwards,
// since an edit under the running engine would change what it is reading.
#pragma once

class CWnd;

// `frame` is the main frame (another window or null: only the views).
void EnableMainWindowForPlayback(CWnd* frame, bool enable);
