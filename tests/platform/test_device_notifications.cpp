// Device-notification registrations: what they take, and that each one is
// counted until it is unregistered.
#include <gtest/gtest.h>

#include "win32/dbt.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace device_notifications_test {

class DeviceNotifications : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "StvDeviceNoticeTarget";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "StvDeviceNoticeTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        filter.dbcc_size = 29;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    }
    void TearDown() override
    {
        DestroyWindow(window);
        UnregisterClassA("StvDeviceNoticeTarget", nullptr);
    }
    HWND window = nullptr;
    DEV_BROADCAST_DEVICEINTERFACE_A filter{};
};

TEST_F(DeviceNotifications, ARegistrationForAWindowIsCountedUntilUnregistered)
{
    const int before = StvGetDeviceNotificationCount();
    HDEVNOTIFY handle = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(StvGetDeviceNotificationCount(), before + 1);
    EXPECT_TRUE(UnregisterDeviceNotification(handle));
    EXPECT_EQ(StvGetDeviceNotificationCount(), before);
    EXPECT_FALSE(UnregisterDeviceNotification(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceNotifications, AMissingFolderStillRegistersAndNeverPosts)
{
    StvSetDeviceNodeFolder("/nonexistent/sound/nodes");
    HDEVNOTIFY handle = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    StvSetDeviceNodeFolder(nullptr);
    ASSERT_NE(handle, nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_TRUE(UnregisterDeviceNotification(handle));
}

TEST_F(DeviceNotifications, BadRecipientsFiltersAndFlagsAreRefused)
{
    DEV_BROADCAST_DEVICEINTERFACE_A otherType = filter;
    otherType.dbcc_devicetype = 2;  // a volume
    DEV_BROADCAST_DEVICEINTERFACE_A tooShort = filter;
    tooShort.dbcc_size = 4;
    struct Case {
        HANDLE recipient;
        void* filter;
        DWORD flags;
    };
    const Case cases[] = {
        {window, nullptr, DEVICE_NOTIFY_WINDOW_HANDLE},
        {window, &otherType, DEVICE_NOTIFY_WINDOW_HANDLE},
        {window, &tooShort, DEVICE_NOTIFY_WINDOW_HANDLE},
        {window, &filter, 1},  // a service recipient
        {nullptr, &filter, DEVICE_NOTIFY_WINDOW_HANDLE},
    };
    const int before = StvGetDeviceNotificationCount();
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(RegisterDeviceNotificationA(c.recipient, c.filter, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(StvGetDeviceNotificationCount(), before);
}

}  // namespace device_notifications_test
