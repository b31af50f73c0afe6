// Program cursors: the cursor resources of a program module (the hand that
// grabs, the zoom glasses ...) by their ids. Each id gets one handle of its
// own, so that the program can make it current and tests can read back which
// one is; the handle remembers the module it was first loaded from, where a
// screen finds its picture ("cursor/<id>").
#include "win32/user_internal.h"

#include <map>
#include <mutex>

namespace {

struct ModuleCursor {
    unsigned char* handle = nullptr;  // one distinct address per id
    HMODULE module = nullptr;         // null until a load names a module
};

struct ModuleCursorTable {
    std::mutex mutex;
    std::map<int, ModuleCursor> cursors;
};

ModuleCursorTable& ModuleCursors()
{
    static ModuleCursorTable* table = new ModuleCursorTable;  // outlives static destruction
    return *table;
}

}  // namespace

HCURSOR StvLoadModuleCursor(HINSTANCE module, int id)
{
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    ModuleCursorTable& table = ModuleCursors();
    std::lock_guard<std::mutex> lock(table.mutex);
    ModuleCursor& cursor = table.cursors[id];
    if (!cursor.handle)
        cursor.handle = new unsigned char(0);
    if (!cursor.module && module)
        cursor.module = reinterpret_cast<HMODULE>(module);
    return reinterpret_cast<HCURSOR>(cursor.handle);
}

int StvModuleCursorId(HCURSOR cursor)
{
    return StvModuleCursorSource(cursor, nullptr);
}

int StvModuleCursorSource(HCURSOR cursor, HMODULE* module)
{
    if (module)
        *module = nullptr;
    ModuleCursorTable& table = ModuleCursors();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const auto& [id, entry] : table.cursors)
        if (reinterpret_cast<HCURSOR>(entry.handle) == cursor) {
            if (module)
                *module = entry.module;
            return id;
        }
    return 0;
}
