// DeviceChangeNotifier: the one hidden window of the process that turns the
// system's device arrival and removal notices into registry notifications.
// It exists exactly while at least one device-change callback is listed.
#pragma once

#include <cstdint>

#include "win32/winuser.h"
#include "zalib/callback_registry.h"

namespace zaLib {

// What a device-change callback receives a pointer to (as its event).
struct DeviceEvent {
    int32_t kind;  // 0 device nodes changed, 1 device arrived, 2 device removed
    LPARAM info;   // the notice's parameter, valid only during the call
};

class DeviceChangeNotifier : public CallbackRegistry {
public:
    static constexpr const char* kClassName = "Tutorix Notifier Window";
    static constexpr const char* kWindowTitle = "Layered Hidden Window";

    // Registers the class, makes the window and registers it for device
    // notices. When the class cannot be registered the notifier has no window
    // (its callbacks are never called).
    DeviceChangeNotifier();
    ~DeviceChangeNotifier() override;

    HWND GetWindow() const { return window; }
    HDEVNOTIFY GetRegistration() const { return registration; }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    WNDCLASSA windowClass{};
    bool classRegistered = false;
    HWND window = nullptr;
    HDEVNOTIFY registration = nullptr;
};

// Makes the process's notifier on first use, then lists the pair; answers
// what CallbackRegistry::Add answers.
bool AddDeviceChangeCallback(CallbackRegistry::Callback callback, void* context);
// Removes the pair; when no callback is left the notifier, its window and its
// registration go. False when there is no notifier or the pair is absent.
bool RemoveDeviceChangeCallback(CallbackRegistry::Callback callback, void* context);
// The process's notifier, or null while no device-change callback is listed.
DeviceChangeNotifier* GetDeviceChangeNotifier();

}  // namespace zaLib
