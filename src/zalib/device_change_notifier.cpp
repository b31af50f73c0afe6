/*
 * Keeps one notifier for the process, made by the first AddDeviceChangeCallback and deleted by the
 * removal that empties its list. Its window receives WM_DEVICECHANGE, and WindowProc turns three
 * kinds of notice into a DeviceEvent for the registry's Notify. g_notifierMutex guards the pointer
 * and the notifier's making and deletion; the callback list has its own guard.
 */
#include "zalib/device_change_notifier.h"

#include <mutex>

#include "win32/dbt.h"
#include "win32/winbase.h"

namespace zaLib {

namespace {

// The class of devices whose interfaces are watched (human-interface devices).
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// The filter's size field counts the one-character name and no padding.
constexpr DWORD kFilterSize = 29;

std::mutex g_notifierMutex;
DeviceChangeNotifier* g_notifier = nullptr;

}  // namespace

DeviceChangeNotifier::DeviceChangeNotifier()
{
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    classRegistered = RegisterClassA(&windowClass) != 0;
    if (!classRegistered)
        return;
    // A top-level window that is not shown: DBT_DEVNODES_CHANGED is broadcast, and message-only
    // windows get no broadcasts. Notices arrive through the message loop of the thread that runs
    // this constructor.
    window = CreateWindowExA(0, kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    DEV_BROADCAST_DEVICEINTERFACE_A filter{};
    // Three DWORDs of 4 bytes, the 16-byte GUID and one character make 29, where sizeof would add
    // padding up to 32.
    filter.dbcc_size = kFilterSize;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    registration = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

DeviceChangeNotifier::~DeviceChangeNotifier()
{
    // Undone in reverse, since a class cannot be unregistered while a window of it exists. A step
    // that failed in the constructor left its handle unset and is skipped.
    if (registration)
        UnregisterDeviceNotification(registration);
    if (window)
        DestroyWindow(window);
    if (classRegistered)
        UnregisterClassA(kClassName, windowClass.hInstance);
}

LRESULT CALLBACK DeviceChangeNotifier::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DEVICECHANGE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    auto* notifier = reinterpret_cast<DeviceChangeNotifier*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Null until the constructor has stored the pointer, which is after CreateWindowExA returns.
    if (!notifier)
        return 0;
    DeviceEvent event{0, lParam};
    switch (wParam) {
    case DBT_DEVNODES_CHANGED:
        event.kind = 0;
        break;
    case DBT_DEVICEARRIVAL:
        event.kind = 1;
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        event.kind = 2;
        break;
    default:
        return 0;
    }
    notifier->Notify(reinterpret_cast<uintptr_t>(&event));
    return 0;
}

bool AddDeviceChangeCallback(CallbackRegistry::Callback callback, void* context)
{
    std::lock_guard<std::mutex> hold(g_notifierMutex);
    if (!g_notifier)
        g_notifier = new DeviceChangeNotifier;
    return g_notifier->Add(callback, context);
}

bool RemoveDeviceChangeCallback(CallbackRegistry::Callback callback, void* context)
{
    std::lock_guard<std::mutex> hold(g_notifierMutex);
    if (!g_notifier)
        return false;
    const bool removed = g_notifier->Remove(callback, context);
    if (g_notifier->GetCount() == 0) {
        delete g_notifier;
        g_notifier = nullptr;
    }
    return removed;
}

DeviceChangeNotifier* GetDeviceChangeNotifier()
{
    // The lock covers the read alone: the pointer holds until the last callback is removed.
    std::lock_guard<std::mutex> hold(g_notifierMutex);
    return g_notifier;
}

}  // namespace zaLib
