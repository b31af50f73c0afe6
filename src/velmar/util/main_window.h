// The application's main window as the tools and the foundation reach it.
#pragma once

class CWnd;

// The main window of the current thread, or null.
CWnd* GetMainWindow();
