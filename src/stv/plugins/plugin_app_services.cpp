#include "stv/plugins/plugin_app_services.h"

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/plugins/plugin_call_guard.h"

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

}  // namespace

void InstallPlugInServices()
{
    SetPlugInToolServices(&kPlugInToolServices);
}
