// The main frame's status bar: its message text and its progress bar. Until
// the frame draws a real status bar, the shell keeps what it would show, so
// callers and tests can read it. The engine reaches it through its progress
// services (velmar/services/progress_services.h), which the application
// installs at start-up.
#pragma once

#include <cstdint>
#include <string>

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

// The idle message's id: asking for it shows the frame's own status text.
constexpr unsigned kIdleMessageId = 0xE001;

// The status text, emptied first and cut to size - 1 characters; a size of
// 0 or less copies nothing.
void GetStatusText(char* buffer, int16_t size);
// The status text from a resource string, cut at its first line break (the
// rest is the tooltip); a missing string leaves the text as it was.
void SetStatusTextFromResource(int stringId);
// What the first pane shows for the prompt of an id: nothing while a
// progress bar is shown; for the idle message the status text when there is
// one; otherwise the resource string of the id up to its first line break.
std::string GetStatusPrompt(unsigned id);
