/*
 * Keeps the table of plug-ins the program calls by key, loads their libraries and passes calls on
 * to them. Two arrays run in parallel: the slots hold plain pointers used for calls, and a second
 * array owns just the objects InitializeInternalPlugins created. A slot can therefore also point
 * at an object owned by the caller of InstallInternalPlugin. Initialising fills empty slots,
 * InvokeInternalPlugin runs them and UnloadInternalPlugins shuts them down.
 */
#include "velmar/plugins/internal_plugins.h"

#include <array>
#include <memory>
#include <string>

#include "velmar/db/undo_edit.h"
#include "velmar/settings/folder_paths.h"

#include "velmar/util/platform_services.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// The libraries are named as they are built on this platform.
std::array<InternalPlugin, kInternalPluginSlotCount> MakeInternalPluginSlots()
{
    std::array<InternalPlugin, kInternalPluginSlotCount> slots{};
    // The false keeps start-up silent when this library does not load; the user hears of it on the
    // first InvokeInternalPlugin.
    slots[kXmlPluginKey] =
        InternalPlugin{"Notexio.so", kXmlPluginNotFoundString, false, nullptr, kXmlPluginBuiltInString};
    slots[kKineticaPluginKey] =
        InternalPlugin{"KN.so", kKineticaPluginNotFoundString, true, nullptr, kKineticaPluginBuiltInString,
                       kKineticaPluginNotLoadedString};
    return slots;
}

std::array<InternalPlugin, kInternalPluginSlotCount>& InternalPluginSlots()
{
    // Built on first use, so the table is ready whatever the order in which other static objects
    // are set up.
    static std::array<InternalPlugin, kInternalPluginSlotCount> slots = MakeInternalPluginSlots();
    return slots;
}

// The plug-ins start-up loaded, owned here; a test's installed plug-in is
// not among them.
std::array<std::unique_ptr<StvPlugIn>, kInternalPluginSlotCount>& LoadedInternalPlugins()
{
    static std::array<std::unique_ptr<StvPlugIn>, kInternalPluginSlotCount> loaded;
    return loaded;
}

void ReleaseInternalPlugin(size_t key)
{
    InternalPlugin& slot = InternalPluginSlots()[key];
    std::unique_ptr<StvPlugIn>& owned = LoadedInternalPlugins()[key];
    // The pointer is cleared only if it refers to the object about to be freed, which must be
    // checked before the reset. A plug-in owned elsewhere keeps its place.
    if (owned && slot.plugIn == owned.get())
        slot.plugIn = nullptr;
    owned.reset();
}

bool InternalPluginKeyInRange(int32_t key)
{
    // Tested while the key is still signed; the callers cast to size_t only afterwards.
    return key >= 0 && key < kInternalPluginSlotCount;
}

}  // namespace

const InternalPlugin* GetInternalPluginSlot(int32_t key)
{
    return InternalPluginKeyInRange(key) ? &InternalPluginSlots()[size_t(key)] : nullptr;
}

StvPlugIn* GetInternalPlugin(int32_t key)
{
    const InternalPlugin* slot = GetInternalPluginSlot(key);
    return slot ? slot->plugIn : nullptr;
}

bool InstallInternalPlugin(int32_t key, StvPlugIn* plugIn)
{
    if (!InternalPluginKeyInRange(key))
        return false;
    // Only the pointer changes: a plug-in it replaces is not deleted here.
    InternalPluginSlots()[size_t(key)].plugIn = plugIn;
    return true;
}

void InitializeInternalPlugins(HWND window, const char* folder)
{
    const std::string base = folder ? folder : InternalPluginFolderPath;
    for (size_t key = 0; key < size_t(kInternalPluginSlotCount); ++key) {
        InternalPlugin& slot = InternalPluginSlots()[key];
        // Slots without a file name are passed over, and so are filled ones, so an installed
        // plug-in is not replaced.
        if (!slot.name || !slot.name[0] || slot.plugIn)
            continue;
        std::string path = base;
        // Both "plugins" and "plugins/" lead to "plugins/KN.so"; an empty folder leaves the bare
        // file name.
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += slot.name;
        auto plugIn = std::make_unique<StvPlugIn>(path.c_str());
        if (plugIn->Initialize(window)) {
            // Its items are never enumerated: it runs by key and code only.
            slot.plugIn = plugIn.get();
            // The move hands over ownership but leaves the object where it is, so the pointer
            // stored just before stays valid.
            LoadedInternalPlugins()[key] = std::move(plugIn);
            continue;
        }
        // The message names the file that was looked for, where it was, and
        // why a file that is there did not load.
        if (slot.warnOnInitialize) {
            const std::string shown = StvPosixPathFromAnsi(path.c_str());
            // An existing file means that loading itself failed, so the reason is given too,
            // provided the slot has a text for it.
            if (slot.notLoadedId != 0 && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
                StvMessageBox(nullptr, MB_ICONHAND, slot.notLoadedId, shown.c_str(), LastPlugInLoadFailure().c_str());
            else
                StvMessageBox(nullptr, MB_ICONHAND, slot.notFoundId, shown.c_str());
        }
        // The slot's pointer is still null here, and the object itself is destroyed at the end of
        // this pass.
        plugIn->Unload(window);
    }
}

void InvokeInternalPlugin8()
{
    StartUndoEdit(kInternalPlugin8UndoId, 1, 0, nullptr, 0, nullptr);
    InvokeInternalPlugin(kInternalPlugin8Key, 0, nullptr);
    EndUndoEdit(1, 0);
}

bool InvokeInternalPlugin(int32_t key, int16_t code, void* data)
{
    // Looked up before the name is tested, so a plug-in installed in a slot that names no file
    // still runs.
    if (StvPlugIn* plugIn = GetInternalPlugin(key))
        return plugIn->Invoke(code, data);
    const InternalPlugin* slot = GetInternalPluginSlot(key);
    // A slot that expects no library lacks nothing, so this counts as success and shows no
    // message.
    if (!slot || !slot->name || !slot->name[0])
        return true;
    StvMessageBox(nullptr, MB_ICONHAND, slot->notFoundId, slot->name);
    return false;
}

void UnloadInternalPlugins(HWND window)
{
    for (size_t key = 0; key < size_t(kInternalPluginSlotCount); ++key) {
        InternalPlugin& slot = InternalPluginSlots()[key];
        // Unload needs the live object, so it comes before the release that may delete it.
        if (slot.plugIn)
            slot.plugIn->Unload(window);
        ReleaseInternalPlugin(key);
    }
}
