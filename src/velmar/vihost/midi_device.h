// CMidiDevice: what any MIDI device wrapper of the host holds: whether it is
// open, the name it was opened by and a buffer for error texts.
#pragma once

#include <cstdint>

#include "win32/windows.h"

class CMidiDevice {
public:
    CMidiDevice() = default;
    virtual ~CMidiDevice() = default;
    CMidiDevice(const CMidiDevice&) = delete;
    CMidiDevice& operator=(const CMidiDevice&) = delete;

    // Marks the device open and calls the opened notification; answers 1.
    virtual int32_t Open(UINT deviceIndex, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    // Records the name; answers 1.
    virtual int32_t OpenByName(const char* name, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    virtual void OnOpened() {}
    virtual int32_t Reset() { return 1; }
    // Empties the name, marks the device closed and calls the closed
    // notification; answers 1.
    virtual int32_t Close();
    virtual void OnClosed() {}
    virtual int32_t Message(UINT message, DWORD_PTR param1, DWORD_PTR param2);
    virtual const char* GetErrorText(UINT error);

    bool IsOpen() const { return open != 0; }
    const char* GetName() const { return name; }

protected:
    void SetName(const char* text);

    int32_t open = 0;
    char name[32] = {};
    char errorText[256] = {};
};
