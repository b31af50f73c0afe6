// Accelerator tables: registered by id, built by LoadAccelerators or from
// entries, and matched against key messages by TranslateAccelerator.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "windows.h"

namespace {

struct AcceleratorStore {
    std::mutex lock;
    std::map<UINT, std::vector<ACCEL>> resources;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    uintptr_t nextHandle = 0xACC0;
};

AcceleratorStore& Accelerators()
{
    static AcceleratorStore* store = new AcceleratorStore;  // outlives static destruction
    return *store;
}

HACCEL StoreAcceleratorTable(std::vector<ACCEL> entries)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    HACCEL handle = reinterpret_cast<HACCEL>(s.nextHandle);
    s.nextHandle += 4;
    s.tables[handle] = std::move(entries);
    return handle;
}

bool AcceleratorKeyDown(int key)
{
    return GetKeyState(key) < 0;
}

}  // namespace

void StvRegisterAccelerator(UINT tableId, BYTE flags, WORD key, WORD command)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    s.resources[tableId].push_back(ACCEL{flags, key, command});
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    const UINT id = UINT(reinterpret_cast<ULONG_PTR>(name));
    if (id > 0xFFFF)
        return nullptr;  // tables are named by number only
    std::vector<ACCEL> entries;
    {
        AcceleratorStore& s = Accelerators();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.resources.find(id);
        if (found == s.resources.end())
            return nullptr;
        entries = found->second;
    }
    return StoreAcceleratorTable(std::move(entries));
}

HACCEL WINAPI CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    return StoreAcceleratorTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.tables.erase(table) ? TRUE : FALSE;
}

int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, const MSG* message)
{
    if (!window || !table || !message)
        return 0;
    const bool keyDown = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
    const bool character = message->message == WM_CHAR;
    if (!keyDown && !character)
        return 0;
    std::vector<ACCEL> entries;
    {
        AcceleratorStore& s = Accelerators();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.tables.find(table);
        if (found == s.tables.end())
            return 0;
        entries = found->second;
    }
    const bool shift = AcceleratorKeyDown(VK_SHIFT);
    const bool control = AcceleratorKeyDown(VK_CONTROL);
    const bool alt = AcceleratorKeyDown(VK_MENU) || message->message == WM_SYSKEYDOWN;
    for (const ACCEL& entry : entries) {
        const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
        if (virtualKey != keyDown || entry.key != WORD(message->wParam))
            continue;
        if (virtualKey && (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control ||
                           ((entry.fVirt & FALT) != 0) != alt))
            continue;
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
