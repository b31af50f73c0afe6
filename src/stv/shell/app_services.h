// The application's answers to the engine's service interfaces (progress
// and status, views, tools, the instrument list, the dialogs the engine
// opens), installed once at start-up before any document opens.
#pragma once

void InstallApplicationServices();
