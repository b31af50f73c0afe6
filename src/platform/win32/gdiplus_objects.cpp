// The table of live objects of the vector graphics library, and start-up.
// Handles are the objects' addresses, but no handle is used before the table
// confirms it names a live object of the kind the call wants.
#include "win32/gdiplus_internal.h"

#include <unordered_map>

namespace stvgdip {

namespace {

std::unordered_map<const void*, std::unique_ptr<GpObject>>& Table()
{
    static auto* table = new std::unordered_map<const void*, std::unique_ptr<GpObject>>;
    return *table;
}

}  // namespace

void* AddObject(std::unique_ptr<GpObject> object)
{
    void* handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

GpObject* FindObject(const void* handle)
{
    if (!handle)
        return nullptr;
    auto found = Table().find(handle);
    return found == Table().end() ? nullptr : found->second.get();
}

BrushObject* GetBrush(const void* handle)
{
    GpObject* object = FindObject(handle);
    if (!object || (object->kind != GpKind::SolidFill && object->kind != GpKind::Texture))
        return nullptr;
    return static_cast<BrushObject*>(object);
}

bool RemoveObject(const void* handle)
{
    return Table().erase(handle) > 0;
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    (void)output;
    if (!token || !input || input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return InvalidParameter;
    // Nothing to start: Cairo needs no set-up. The token only pairs the calls.
    *token = 1;
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token)
{
    (void)token;
}

}  // extern "C"
