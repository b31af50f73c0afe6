#include "velmar/plugins/internal_plugins.h"

#include <array>

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

std::array<InternalPlugin, kInternalPluginSlotCount> MakeInternalPluginSlots()
{
    std::array<InternalPlugin, kInternalPluginSlotCount> slots{};
    slots[kXmlPluginKey] = InternalPlugin{"Notexio.dll", kXmlPluginNotFoundString, false, nullptr};
    slots[kKineticaPluginKey] = InternalPlugin{"KN.dll", kKineticaPluginNotFoundString, true, nullptr};
    return slots;
}

std::array<InternalPlugin, kInternalPluginSlotCount>& InternalPluginSlots()
{
    static std::array<InternalPlugin, kInternalPluginSlotCount> slots = MakeInternalPluginSlots();
    return slots;
}

bool InternalPluginKeyInRange(int32_t key)
{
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
    InternalPluginSlots()[size_t(key)].plugIn = plugIn;
    return true;
}

bool InvokeInternalPlugin(int32_t key, int16_t code, void* data)
{
    if (StvPlugIn* plugIn = GetInternalPlugin(key))
        return plugIn->Invoke(code, data);
    const InternalPlugin* slot = GetInternalPluginSlot(key);
    if (!slot || !slot->name || !slot->name[0])
        return true;
    StvMessageBox(nullptr, MB_ICONHAND, slot->notFoundId, slot->name);
    return false;
}

void UnloadInternalPlugins(HWND window)
{
    for (InternalPlugin& slot : InternalPluginSlots()) {
        if (slot.plugIn)
            slot.plugIn->Unload(window);
    }
}
