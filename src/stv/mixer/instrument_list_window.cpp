#include "stv/mixer/instrument_list_window.h"

namespace {
HWND g_instrumentListWindow = nullptr;
}

HWND GetInstrumentListWindow()
{
    return g_instrumentListWindow;
}

void SetInstrumentListWindow(HWND window)
{
    g_instrumentListWindow = window;
}
