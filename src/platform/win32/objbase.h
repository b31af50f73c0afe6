// The component library's start and end on a thread. The platform's
// components (DirectSound) need no apartment, so these only count: a
// thread's first CoInitialize answers S_OK, each later one S_FALSE, and
// every success is matched by one CoUninitialize.
#pragma once

#include "win32/wintypes.h"

#ifndef STV_HRESULT_DEFINED
#define STV_HRESULT_DEFINED
typedef LONG HRESULT;
#endif
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef S_FALSE
#define S_FALSE ((HRESULT)1)
#endif

extern "C" {

STVPLATFORM_API HRESULT WINAPI CoInitialize(LPVOID reserved);
STVPLATFORM_API void WINAPI CoUninitialize();
// The object linking library: the same count as the component library's.
STVPLATFORM_API HRESULT WINAPI OleInitialize(LPVOID reserved);
STVPLATFORM_API void WINAPI OleUninitialize();

}  // extern "C"
