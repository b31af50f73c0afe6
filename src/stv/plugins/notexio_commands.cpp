#include "stv/plugins/notexio_commands.h"

#include "stv/tools/stv_tool_manager.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/util/velmarfile.h"

bool InvokeNotexioPlugin(const VELMARFILE* file)
{
    bool ok = false;
    if (file) {
        // The import item reads the path from the file object itself.
        ok = InvokeInternalPlugin(kNotexioPluginKey, -1, const_cast<VELMARFILE*>(file));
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
    return InvokeNotexioPlugin(&file);
}

bool ExportNotexioDocument()
{
    return InvokeInternalPlugin(kNotexioPluginKey, 2, nullptr);
}
