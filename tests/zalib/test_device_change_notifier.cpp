// The process's device-change notifier: its hidden window, the notices its
// window procedure turns into event kinds, its life tied to the callbacks
// listed, and the notices that sound device nodes coming and going bring.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "velmar/util/temp_folder.h"
#include "win32/dbt.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/device_change_notifier.h"

namespace device_change_notifier_test {

using zaLib::AddDeviceChangeCallback;
using zaLib::DeviceChangeNotifier;
using zaLib::DeviceEvent;
using zaLib::GetDeviceChangeNotifier;
using zaLib::RemoveDeviceChangeCallback;

// What a callback saw, and events it sets for a waiting test.
struct Seen {
    // Guards the list of events, which the callback may fill on one thread while the test runs on
    // another.
    std::mutex mutex;
    std::vector<DeviceEvent> events;
    HANDLE arrived = nullptr;
    HANDLE removed = nullptr;
};

// The event value is a pointer to a DeviceEvent. The record is copied into the list before a
// handle is set, so a test woken by the handle finds it there. Tests that wait for nothing leave
// both handles null.
int32_t Note(uintptr_t event, void* context)
{
    auto* seen = static_cast<Seen*>(context);
    const auto* record = reinterpret_cast<const DeviceEvent*>(event);
    std::lock_guard<std::mutex> hold(seen->mutex);
    seen->events.push_back(*record);
    if (record->kind == 1 && seen->arrived)
        SetEvent(seen->arrived);
    if (record->kind == 2 && seen->removed)
        SetEvent(seen->removed);
    return 0;
}

HWND NotifierWindow()
{
    return FindWindowA(DeviceChangeNotifier::kClassName, DeviceChangeNotifier::kWindowTitle);
}

TEST(DeviceChangeNotifier, TheWindowProcedureTurnsNoticesIntoEventKinds)
{
    Seen seen;
    ASSERT_TRUE(AddDeviceChangeCallback(Note, &seen));
    const HWND window = NotifierWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetDeviceChangeNotifier()->GetWindow(), window);

    struct Case {
        WPARAM notice;
        int32_t kind;  // -1: ignored
    };
    const Case cases[] = {
        {DBT_DEVNODES_CHANGED, 0}, {DBT_DEVICEARRIVAL, 1}, {DBT_DEVICEREMOVECOMPLETE, 2},
        {0x8001, -1},  // a removal query is not a change
        {0x0018, -1},
    };
    for (const Case& c : cases) {
        seen.events.clear();
        // Sent from the thread that made the window, the message runs the window procedure as a
        // plain call. The callback is done when SendMessageA returns, so the list can be read
        // without the lock.
        EXPECT_EQ(SendMessageA(window, WM_DEVICECHANGE, c.notice, 0x1234), 0) << c.notice;
        if (c.kind < 0) {
            EXPECT_TRUE(seen.events.empty()) << c.notice;
            continue;
        }
        ASSERT_EQ(seen.events.size(), 1u) << c.notice;
        EXPECT_EQ(seen.events[0].kind, c.kind) << c.notice;
        EXPECT_EQ(seen.events[0].info, 0x1234) << c.notice;
    }
    // Another message goes to the default procedure and notifies nobody.
    seen.events.clear();
    // The wParam is that of an arrival, so the message number alone keeps this from being taken
    // for one.
    SendMessageA(window, WM_USER + 5, DBT_DEVICEARRIVAL, 0);
    EXPECT_TRUE(seen.events.empty());
    // The notifier is shared by the whole process and holds a pointer to a local of this test, so
    // the callback has to come off before the test returns. A later test also relies on starting
    // without a notifier.
    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &seen));
}

TEST(DeviceChangeNotifier, TheWindowIsHiddenAndTitledAsALayeredHiddenWindow)
{
    Seen seen;
    ASSERT_TRUE(AddDeviceChangeCallback(Note, &seen));
    const HWND window = NotifierWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), nullptr);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Layered Hidden Window");
    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &seen));
}

TEST(DeviceChangeNotifier, RemovingTheLastCallbackDestroysWindowAndRegistrationAndAddingMakesThemAnew)
{
    Seen first, second;
    // The count is not the notifier's own, so the checks below compare with what was there before.
    const int registrationsBefore = StvGetDeviceNotificationCount();
    EXPECT_EQ(GetDeviceChangeNotifier(), nullptr);
    EXPECT_FALSE(RemoveDeviceChangeCallback(Note, &first));  // no notifier yet

    ASSERT_TRUE(AddDeviceChangeCallback(Note, &first));
    // The refused duplicate leaves no second entry: one removal further down is enough, and the
    // next one for the same pair answers false.
    EXPECT_FALSE(AddDeviceChangeCallback(Note, &first));
    ASSERT_TRUE(AddDeviceChangeCallback(Note, &second));
    const HWND window = NotifierWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(GetDeviceChangeNotifier()->GetRegistration(), nullptr);
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore + 1);

    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &first));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore + 1);
    EXPECT_FALSE(RemoveDeviceChangeCallback(Note, &first));  // absent: the notifier stays
    EXPECT_NE(GetDeviceChangeNotifier(), nullptr);

    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &second));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(NotifierWindow(), nullptr);
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore);
    EXPECT_EQ(GetDeviceChangeNotifier(), nullptr);
    EXPECT_FALSE(RemoveDeviceChangeCallback(Note, &second));

    ASSERT_TRUE(AddDeviceChangeCallback(Note, &second));
    EXPECT_NE(NotifierWindow(), nullptr);
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore + 1);
    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &second));
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore);
}

TEST(DeviceChangeNotifier, WhenItsClassCannotBeRegisteredTheNotifierLivesWithoutAWindow)
{
    // Takes the class name first, for the same module, so that the notifier's own registration of
    // it fails and there is no window to receive notices.
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = DeviceChangeNotifier::kClassName;
    ASSERT_NE(RegisterClassA(&taken), 0);
    const int registrationsBefore = StvGetDeviceNotificationCount();
    Seen seen;
    EXPECT_TRUE(AddDeviceChangeCallback(Note, &seen));
    ASSERT_NE(GetDeviceChangeNotifier(), nullptr);
    EXPECT_EQ(GetDeviceChangeNotifier()->GetWindow(), nullptr);
    EXPECT_EQ(GetDeviceChangeNotifier()->GetRegistration(), nullptr);
    EXPECT_EQ(StvGetDeviceNotificationCount(), registrationsBefore);
    EXPECT_EQ(GetDeviceChangeNotifier()->GetCount(), 1);  // listed, never called
    EXPECT_TRUE(RemoveDeviceChangeCallback(Note, &seen));
    EXPECT_EQ(GetDeviceChangeNotifier(), nullptr);
    // The class that was there before is not the notifier's to unregister.
    EXPECT_TRUE(UnregisterClassA(DeviceChangeNotifier::kClassName, GetModuleHandleA(nullptr)));
}

class DeviceNodeNotices : public TempFolderTest {
protected:
    DeviceNodeNotices() : TempFolderTest("device_nodes") {}
    void TearDown() override
    {
        // The node folder is a setting that outlives the fixture. It is cleared before the base
        // class does its own teardown, so that later tests do not keep this test's folder.
        StvSetDeviceNodeFolder(nullptr);
        TempFolderTest::TearDown();
    }
};

constexpr UINT kStopPumping = WM_APP + 1;
// An upper limit against hanging, not a delay: a wait returns as soon as its event is set.
constexpr DWORD kMustHappenMs = 10000;

// The user-interface thread of the test: it owns the notifier's window and
// pumps its messages until told to stop.
void PumpNotices(Seen* seen, HANDLE ready)
{
    // Adding the first callback makes the window on this thread. A window's messages go to the
    // thread that made it, and DestroyWindow works from that thread alone, so adding, pumping and
    // removing all have to happen here.
    const bool added = AddDeviceChangeCallback(Note, seen);
    // Set even when adding failed, so that the waiting test goes on at once instead of sitting out
    // the limit.
    SetEvent(ready);
    if (!added)
        return;
    MSG msg;
    // GetMessageA answers 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kStopPumping)
            break;
        DispatchMessageA(&msg);
    }
    RemoveDeviceChangeCallback(Note, seen);
}

TEST_F(DeviceNodeNotices, ASoundDeviceNodeComingAndGoingBringsArrivalThenRemoval)
{
    // Set before the thread starts, because the notifier is made on that thread and has to find
    // the folder in place.
    StvSetDeviceNodeFolder(root_.c_str());
    Seen seen;
    // These are auto-reset events: a wait uses up the signal, so the second wait for an arrival
    // further down cannot be met by the first card's.
    seen.arrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    seen.removed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread ui(PumpNotices, &seen, ready);
    ASSERT_EQ(WaitForSingleObject(ready, kMustHappenMs), WAIT_OBJECT_0);
    const HWND window = NotifierWindow();
    ASSERT_NE(window, nullptr);

    // Nodes that are no sound device (the sequencer, the timer) bring nothing;
    // they come and go first, so a notice for them would be seen before the card's.
    WriteFile("seq", "");
    WriteFile("timer", "");
    std::filesystem::remove(PosixPath("seq"));
    WriteFile("controlC1", "");
    EXPECT_EQ(WaitForSingleObject(seen.arrived, kMustHappenMs), WAIT_OBJECT_0);
    std::filesystem::remove(PosixPath("timer"));
    std::filesystem::remove(PosixPath("controlC1"));
    EXPECT_EQ(WaitForSingleObject(seen.removed, kMustHappenMs), WAIT_OBJECT_0);
    // A PCM node renamed into the folder arrives too.
    WriteFile("staging", "");
    std::filesystem::rename(PosixPath("staging"), PosixPath("pcmC1D0p"));
    // The name decides: "staging" brings nothing when it is written, and the rename to a PCM name
    // brings the arrival waited for here.
    EXPECT_EQ(WaitForSingleObject(seen.arrived, kMustHappenMs), WAIT_OBJECT_0);

    PostMessageA(window, kStopPumping, 0, 0);
    ui.join();
    std::lock_guard<std::mutex> hold(seen.mutex);
    // The three are controlC1 arriving, controlC1 leaving and pcmC1D0p arriving. After the join
    // the thread has taken its callback off, so no more can come and the notifier is gone.
    ASSERT_EQ(seen.events.size(), 3u);
    EXPECT_EQ(seen.events[0].kind, 1);
    EXPECT_EQ(seen.events[1].kind, 2);
    EXPECT_EQ(seen.events[2].kind, 1);
    EXPECT_EQ(seen.events[0].info, 0);
    EXPECT_EQ(GetDeviceChangeNotifier(), nullptr);
    CloseHandle(seen.arrived);
    CloseHandle(seen.removed);
    CloseHandle(ready);
}

}  // namespace device_change_notifier_test
