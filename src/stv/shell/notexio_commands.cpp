#include "stv/shell/notexio_commands.h"

#include <string>

#include "stv/tools/stv_tool_manager.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/util/velmarfile.h"

void SelectToolByID(int32_t toolId)
{
    GetToolManager().SetCurrentToolID(toolId);
}

bool InvokeNotexioPlugin(const char* path)
{
    bool ok = false;
    if (path) {
        std::string text = path;  // the plug-in is handed a text it may keep reading
        ok = InvokeInternalPlugin(kNotexioPluginKey, -1, text.data());
    } else {
        ok = InvokeInternalPlugin(kNotexioPluginKey, 1, nullptr);
    }
    SelectToolByID(kHandGrabberTool);
    return ok;
}

bool OpenXmlDocumentFile(const VELMARFILE& file)
{
    return InvokeNotexioPlugin(file.GetPath());
}

bool ExportNotexioDocument()
{
    return InvokeInternalPlugin(kNotexioPluginKey, 2, nullptr);
}
