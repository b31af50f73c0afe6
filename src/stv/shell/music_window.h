// The current music window as the application changes it.
#pragma once

#include "velmar/util/music_window.h"

// Makes `frame` the current music window (null: none).
void SetCurrentMusicWindow(HWND frame, HWND musicView);
