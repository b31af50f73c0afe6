/*
 * Asks the user for a template file and opens it as a new document, after making sure once per
 * program run that the template folder is there.
 */
#include "stv/wizards/setup/new_document_command.h"

#include "stv/tools/tool_bracket.h"
#include "stv/ui/file_dialogs.h"
#include "stv/ui/music_view_services.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr int32_t kTemplateFileKind = 114;
constexpr int32_t kTemplateFolder = 1;

bool t_templateFolderEnsured = false;

}  // namespace

bool NewDocumentWithSetupWizard()
{
    if (!t_templateFolderEnsured) {
        // Set before the call, so the folder is tried once per run even if that attempt fails.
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
    // Made only after a file is chosen, so cancelling leaves the current tool alone; it lasts
    // until the function returns.
    ToolBracket paused(ToolBracket::kDeactivate);
    OpenTemplateInWindow(file.GetPath());
    return true;
}
