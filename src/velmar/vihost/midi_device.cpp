/*
 * Supplies the base behaviour of a device: opening and closing change only the held state and call
 * the notification hooks, without touching a port.
 */
#include "velmar/vihost/midi_device.h"

#include <cstring>

int32_t CMidiDevice::Open(UINT, DWORD_PTR, DWORD_PTR, DWORD)
{
    open = 1;
    OnOpened();
    return 1;
}

int32_t CMidiDevice::OpenByName(const char* text, DWORD_PTR, DWORD_PTR, DWORD)
{
    SetName(text);
    return 1;
}

int32_t CMidiDevice::Close()
{
    // State is cleared before the hook, so OnClosed sees an empty name and a closed device.
    name[0] = '\0';
    open = 0;
    OnClosed();
    return 1;
}

int32_t CMidiDevice::Message(UINT, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

const char* CMidiDevice::GetErrorText(UINT)
{
    errorText[0] = '\0';
    return errorText;
}

void CMidiDevice::SetName(const char* text)
{
    name[0] = '\0';
    if (text) {
        // Cut to the field, always terminated.
        std::strncpy(name, text, sizeof name - 1);
        name[sizeof name - 1] = '\0';
    }
}
