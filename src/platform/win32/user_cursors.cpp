// Cursors: the standard system cursors as handles, the current cursor, the
// display counter and the pointer position. Nothing is drawn; the program
// sets the wait cursor around long work and restores what it found, and
// tests read back which cursor is current.
#include "win32/user_internal.h"

#include <cstdint>
#include <string>

namespace stvuser {
namespace {

constexpr UINT kSystemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                     32644, 32645, 32646, 32648, 32649, 32650};
constexpr int kSystemCursorCount = int(sizeof(kSystemCursorIds) / sizeof(kSystemCursorIds[0]));

struct CursorState {
    // One distinct address per system cursor serves as its handle.
    unsigned char handles[kSystemCursorCount] = {};
    HCURSOR current = nullptr;
    int displayCount = 0;
    POINT position = {0, 0};
};

CursorState& Cursors()
{
    static CursorState* state = new CursorState;  // outlives static destruction
    return *state;
}

HCURSOR HandleOf(int index)
{
    return reinterpret_cast<HCURSOR>(&Cursors().handles[index]);
}

int IndexOfId(UINT id)
{
    for (int i = 0; i < kSystemCursorCount; ++i)
        if (kSystemCursorIds[i] == id)
            return i;
    return -1;
}

int IndexOfHandle(HCURSOR cursor)
{
    for (int i = 0; i < kSystemCursorCount; ++i)
        if (HandleOf(i) == cursor)
            return i;
    return -1;
}

HCURSOR LoadSystemCursor(HINSTANCE instance, uintptr_t name)
{
    // A module's cursors are its "cursor/<id>" images; they are not drawn,
    // each id has one handle of its own.
    if (instance != nullptr && name <= 0xFFFF) {
        const std::string resource = "cursor/" + std::to_string(name);
        if (!StvFindModuleResource(reinterpret_cast<HMODULE>(instance), resource.c_str(), nullptr)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return StvLoadModuleCursor(instance, int(name));
    }
    // Otherwise only integer ids of the system cursors.
    if (instance != nullptr || name > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int index = IndexOfId(UINT(name));
    if (index < 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return HandleOf(index);
}

}  // namespace
}  // namespace stvuser

using namespace stvuser;

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadSystemCursor(instance, reinterpret_cast<uintptr_t>(name));
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return LoadSystemCursor(instance, reinterpret_cast<uintptr_t>(name));
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    Guard guard(Lock());
    HCURSOR previous = Cursors().current;
    Cursors().current = cursor;
    return previous;
}

HCURSOR WINAPI GetCursor()
{
    Guard guard(Lock());
    return Cursors().current;
}

int WINAPI ShowCursor(BOOL show)
{
    Guard guard(Lock());
    Cursors().displayCount += show ? 1 : -1;
    return Cursors().displayCount;
}

int StvCursorDisplayCount()
{
    Guard guard(Lock());
    return Cursors().displayCount;
}

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    *point = Cursors().position;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    Guard guard(Lock());
    Cursors().position = {LONG(x), LONG(y)};
    return TRUE;
}

UINT StvCursorId(HCURSOR cursor)
{
    const int index = IndexOfHandle(cursor);
    return index < 0 ? 0 : kSystemCursorIds[index];
}

}  // extern "C"
