#include "stv/plugins/plugin_app_services.h"

#include <string>

#include "mfc/afxwin.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/plugins/record_converters.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/layout/iulist.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

StavioTool* PlugInCurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

const PlugInToolServices kPlugInToolServices = {
    [](int32_t kind) { PlugInCurrentTool()->SendDeactivate(kind); },
    [](int32_t kind) { PlugInCurrentTool()->SendActivate(kind); },
    []() { return IsActivationNested(); },
    []() { return TheToolDispatchState.toolActive; },
};

// A plug-in's staff goes in one default staff distance below the slot
// above it, and leaves with the staves below it moving up.
const PlugInStaffListEdits kPlugInStaffListEdits = {
    [](int16_t position) { return InsertStaves(1, GetDefaultStaffDistance(), position, true); },
    [](int16_t slot, int16_t staff, int16_t slotKind) {
        RemoveStaffFromList(kScoreIUList, slot, staff, slotKind, true);
    },
};

uint32_t nextPlugInCommand = kFirstPlugInMenuCommand;

// Each enumerated item takes the next id of the range; once the range is
// used up further items are refused and stay out of the menu.
bool AssignPlugInMenuCommand(StvPlugInMenuItem& item)
{
    if (nextPlugInCommand > kLastPlugInMenuCommand)
        return false;
    item.commandId = int32_t(nextPlugInCommand++);
    return true;
}

bool InPlugInRange(UINT id)
{
    return id >= kFirstPlugInMenuCommand && id <= kNoPlugInsMenuCommand;
}

// The item's text up to its terminator: a plug-in need not end it.
std::string MenuText(const StvPlugInMenuItemRecord& record)
{
    size_t length = 0;
    while (length < sizeof record.menuText && record.menuText[length])
        ++length;
    return std::string(record.menuText, length);
}

}  // namespace

void InstallPlugInServices()
{
    SetPlugInToolServices(&kPlugInToolServices);
    SetPlugInCommandIdAssigner(AssignPlugInMenuCommand);
    InstallPlugInStaffListEdits();
}

void InstallPlugInStaffListEdits()
{
    SetPlugInStaffListEdits(&kPlugInStaffListEdits);
}

bool IsPlugInMenu(HMENU popup)
{
    const int count = popup ? GetMenuItemCount(popup) : 0;
    for (int i = 0; i < count; ++i)
        if (InPlugInRange(GetMenuItemID(popup, i)))
            return true;
    return false;
}

void FillPlugInMenu(HMENU popup)
{
    if (!popup)
        return;
    while (GetMenuItemCount(popup) > 0)
        DeleteMenu(popup, 0, MF_BYPOSITION);
    STVLIST<StvPlugIn>& list = GetPlugInList();
    bool any = false;
    for (int32_t p = 0; p < list.GetCount(); ++p) {
        const STVLIST<StvPlugInMenuItem>& items = list.ElementAt(p).GetItems();
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            StvPlugInMenuItem item;
            if (!items.GetAt(i, &item) || !InPlugInRange(UINT(item.commandId)))
                continue;
            AppendMenuA(popup, MF_STRING, UINT_PTR(item.commandId), MenuText(item.record).c_str());
            any = true;
        }
    }
    // The loaded internal plug-ins are named below, greyed: they run from
    // the commands that need them, not from here. Their ids come from the
    // top of the range, where no plug-in item's id reaches.
    UINT builtInId = kNoPlugInsMenuCommand - 1;
    bool builtIn = false;
    for (int32_t key = 0; key < kInternalPluginSlotCount; ++key) {
        const InternalPlugin* slot = GetInternalPluginSlot(key);
        if (!slot || !slot->plugIn || slot->builtInTextId == 0)
            continue;
        char text[128] = {};
        if (LoadStringA(ResourceLibraryHandle, UINT(slot->builtInTextId), text, sizeof text) <= 0)
            continue;
        if (any && !builtIn)
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(popup, MF_STRING | MF_GRAYED, builtInId--, text);
        builtIn = true;
    }
    if (!any && !builtIn) {
        char text[64] = {};
        LoadStringA(ResourceLibraryHandle, kNoPlugInsMenuCommand, text, sizeof text);
        AppendMenuA(popup, MF_STRING | MF_GRAYED, kNoPlugInsMenuCommand, text);
    }
}

bool RoutePlugInMenuCommand(UINT id, int code, void* extra)
{
    if (!InPlugInRange(id))
        return false;
    const bool owned = IsPlugInCommand(int32_t(id));
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            ui->Enable(owned && GetPlugInCommandState(int32_t(id), HasCurrentDocument()) == 0);
        return true;
    }
    if (code == CN_COMMAND && owned)
        InvokePlugInCommand(int32_t(id));
    return true;
}
