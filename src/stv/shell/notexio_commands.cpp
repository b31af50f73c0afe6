#include "stv/shell/notexio_commands.h"

#include <string>

#include "stv/tools/stv_tool_manager.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/util/velmarfile.h"

bool InvokeNotexioPlugin(const char* path)
{
    bool ok = false;
    if (path) {
        std::string text = path;  // the plug-in is handed a text it may keep reading
        ok = InvokeInternalPlugin(kNotexioPluginKey, -1, text.data());
    } else {
        ok = InvokeInternalPlugin(kNotexioPluginKey, 1, nullptr);
    }
    // Without a score view to switch in, the id is stored for the next
    // activation.
    if (!SelectToolByID(kHandGrabberTool))
        GetToolManager().SetCurrentToolID(kHandGrabberTool);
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
