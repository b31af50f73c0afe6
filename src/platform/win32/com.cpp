// CoInitialize and CoUninitialize (and OleInitialize with OleUninitialize)
// as a per-thread count.
#include "win32/objbase.h"

namespace {

thread_local int t_comInitCount = 0;

}  // namespace

extern "C" {

HRESULT WINAPI CoInitialize(LPVOID)
{
    return t_comInitCount++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize()
{
    if (t_comInitCount > 0)
        --t_comInitCount;
}

HRESULT WINAPI OleInitialize(LPVOID reserved)
{
    return CoInitialize(reserved);
}

void WINAPI OleUninitialize()
{
    CoUninitialize();
}

}  // extern "C"
