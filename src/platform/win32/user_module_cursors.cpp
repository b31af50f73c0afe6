// Program cursors: the cursor resources of a program module (the hand that
// grabs, the zoom glasses ...) by their ids. Nothing is drawn; each id gets
// one handle of its own, so that the program can make it current and tests
// can read back which one is.
#include "win32/user_internal.h"

#include <map>
#include <mutex>

namespace {

struct ModuleCursorTable {
    std::mutex mutex;
    std::map<int, unsigned char*> handles;  // one distinct address per id
};

ModuleCursorTable& ModuleCursors()
{
    static ModuleCursorTable* table = new ModuleCursorTable;  // outlives static destruction
    return *table;
}

}  // namespace

HCURSOR StvLoadModuleCursor(HINSTANCE, int id)
{
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    ModuleCursorTable& table = ModuleCursors();
    std::lock_guard<std::mutex> lock(table.mutex);
    unsigned char*& handle = table.handles[id];
    if (!handle)
        handle = new unsigned char(0);
    return reinterpret_cast<HCURSOR>(handle);
}

int StvModuleCursorId(HCURSOR cursor)
{
    ModuleCursorTable& table = ModuleCursors();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const auto& entry : table.handles)
        if (reinterpret_cast<HCURSOR>(entry.second) == cursor)
            return entry.first;
    return 0;
}
