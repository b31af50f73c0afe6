#include "stv/wizards/setup/new_document_command.h"

#include "stv/shell/stv_multi_doc_template.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/file_dialogs.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/music_window.h"

namespace {

constexpr int32_t kTemplateFileKind = 114;
constexpr int32_t kTemplateFolder = 1;

bool t_templateFolderEnsured = false;

// The current tool lets go while the new window comes up and takes hold
// again afterwards, as around every document the program opens.
class ToolPause {
public:
    ToolPause()
    {
        if (!GetMusicWindowItem(kMusicWindowFrameItem))
            return;
        tool_ = ToolTable::FindTool(GetToolManager().GetCurrentTool());
        if (tool_)
            tool_->SendDeactivate();
    }
    ~ToolPause()
    {
        if (tool_)
            tool_->SendActivate();
    }
    ToolPause(const ToolPause&) = delete;
    ToolPause& operator=(const ToolPause&) = delete;

private:
    StavioTool* tool_ = nullptr;
};

}  // namespace

bool NewDocumentWithSetupWizard()
{
    if (!t_templateFolderEnsured) {
        t_templateFolderEnsured = true;
        EnsureUserLevelFolder(kTemplateFolder, false, false);
    }
    return OpenTemplateAsNewDocument();
}

bool OpenTemplateAsNewDocument()
{
    VELMARFILE file;
    if (!OpenFileDialogById(nullptr, &file, kTemplateFileKind, false))
        return false;
    ToolPause paused;
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        documents->OpenDocumentFromTemplate(file.GetPath(), true, nullptr);
    return true;
}
