// Waiting for a child process through WaitForSingleObject. Internal to the
// platform layer.
#pragma once

#include "win32/winbase.h"

#include <string>
#include <vector>

// True when the handle names a process or its thread: *result is then
// WAIT_OBJECT_0 once it has ended or WAIT_TIMEOUT.
bool StvWaitForProcess(HANDLE handle, DWORD milliseconds, DWORD* result);

// The arguments of a command line by the rules of CreateProcessA.
std::vector<std::string> StvSplitCommandLine(const std::string& commandLine);
