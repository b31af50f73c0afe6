// The main frame's status bar: its message text and its progress bar. Until
// the frame draws a real status bar, the shell keeps what it would show, so
// callers and tests can read it. The engine reaches it through its progress
// services (velmar/services/progress_services.h), which the application
// installs at start-up.
#pragma once

#include <cstdint>

#include "velmar/services/progress_services.h"

// The text shown: the idle message "Ready" when no text is set.
const char* GetStatusBarText();

// The status bar's own operations, as the progress services call them.
void SetStatusBarText(const char* text);
const char* GetStatusBarOwnText();
void SetStatusBarRange(int32_t maximum);
void SetStatusBarPos(int32_t position);
int32_t GetStatusBarRange();
int32_t GetStatusBarPos();
