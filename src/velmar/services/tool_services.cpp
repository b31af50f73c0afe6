#include "velmar/services/tool_services.h"

namespace {

const ToolServices kHeadlessTools = {
    []() { return int32_t(0); },
    [](int32_t) { return true; },
    [](int32_t, bool, const DocUndoInfo&) {},
};

const ToolServices* g_tools = &kHeadlessTools;

}  // namespace

void SetToolServices(const ToolServices* services)
{
    g_tools = services ? services : &kHeadlessTools;
}

const ToolServices& GetToolServices()
{
    return *g_tools;
}
