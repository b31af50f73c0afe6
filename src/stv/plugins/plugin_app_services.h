// The application's side of the plug-in call guard: the current tool leaves
// while a plug-in edits and comes back after it.
#pragma once

void InstallPlugInServices();
