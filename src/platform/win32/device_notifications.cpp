// Device-change notices for windows: each registration watches the sound
// device nodes with inotify on a thread of its own and posts WM_DEVICECHANGE
// to its window when a card's node comes or goes.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "win32/dbt.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kSoundDeviceFolder = "/dev/snd";

std::mutex g_folderMutex;
std::string g_folder;  // empty: the system's folder
std::atomic<int> g_registrations{0};

struct Registration {
    HWND window = nullptr;
    int watch = -1;  // the inotify descriptor; -1 when there is nothing to watch
    int stop = -1;   // an eventfd that ends the thread
    std::thread thread;
};

std::string WatchedFolder()
{
    std::lock_guard<std::mutex> hold(g_folderMutex);
    return g_folder.empty() ? kSoundDeviceFolder : g_folder;
}

// A card's control node and its PCM nodes stand for sound devices; the
// sequencer, the timer and the by-id/by-path folders do not.
bool IsSoundDeviceNode(const char* name)
{
    return std::strncmp(name, "controlC", 8) == 0 || std::strncmp(name, "pcmC", 4) == 0;
}

void Watch(Registration* r)
{
    // Room for several events at once; an event's name is at most NAME_MAX.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    pollfd fds[2] = {{r->stop, POLLIN, 0}, {r->watch, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        const ssize_t got = read(r->watch, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || at > got || !IsSoundDeviceNode(event->name))
                continue;
            if (event->mask & (IN_CREATE | IN_MOVED_TO))
                PostMessageA(r->window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
            else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                PostMessageA(r->window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
        }
    }
}

}  // namespace

extern "C" {

HDEVNOTIFY WINAPI RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags)
{
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    HWND window = static_cast<HWND>(recipient);
    if (!header || flags != DEVICE_NOTIFY_WINDOW_HANDLE || header->dbch_size < sizeof(DEV_BROADCAST_HDR) ||
        header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* r = new Registration;
    r->window = window;
    r->stop = eventfd(0, EFD_CLOEXEC);
    if (r->stop < 0) {
        delete r;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The watch is in place before the answer, so a node made after it is seen.
    // A system without sound hardware has no folder: the registration stands
    // and never posts.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 &&
        inotify_add_watch(watch, WatchedFolder().c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) >= 0)
        r->watch = watch;
    else if (watch >= 0)
        close(watch);
    if (r->watch >= 0)
        r->thread = std::thread(Watch, r);
    ++g_registrations;
    return r;
}

BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    auto* r = static_cast<Registration*>(handle);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const uint64_t one = 1;
    if (write(r->stop, &one, sizeof one) < 0) {
        // An eventfd write fails only on overflow, which one write cannot reach.
    }
    if (r->thread.joinable())
        r->thread.join();
    if (r->watch >= 0)
        close(r->watch);
    close(r->stop);
    delete r;
    --g_registrations;
    return TRUE;
}

void StvSetDeviceNodeFolder(LPCSTR folder)
{
    std::lock_guard<std::mutex> hold(g_folderMutex);
    g_folder = folder ? folder : "";
}

int StvGetDeviceNotificationCount()
{
    return g_registrations.load();
}

}  // extern "C"
