#include "stv/wizards/config_files.h"

#include "velmar/settings/program_files.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

int16_t wizardPreviousDocument = 0;

}  // namespace

ConfigFile::ConfigFile(const char* fileName, int32_t folderId, bool create) : name(fileName)
{
    OpenFileWithOptions(*this, name, folderId, false, true);
    if (create && IsValid() && !IsFile() && Create())
        Close();
}

bool ConfigFile::VerifyConfigFile(bool report, int messageId, int folderNameStringId) const
{
    if (IsValid() && IsFile())
        return true;
    if (report) {
        char folderName[260] = {};
        LoadResString(folderNameStringId, folderName, int(sizeof folderName));
        StvMessageBox(nullptr, MB_OK | MB_ICONERROR, messageId, name.GetText(), folderName);
    }
    return false;
}

void SplitCommaList(const char* text, STVLIST<zaLib::CharString>& list)
{
    zaLib::CharString item;
    bool started = false;
    for (const char* at = text ? text : ""; *at; ++at) {
        if (*at == ',') {
            list.Add(item);
            item = "";
            started = false;
        } else if (*at == ' ' && !started) {
            continue;
        } else {
            item += *at;
            started = true;
        }
    }
    list.Add(item);
}

void MakeFileHandleFromVelmarFile(zaLib::zaFile& out, const VELMARFILE& file)
{
    out = zaLib::zaFile(file.GetPath());
}

void MakeEmptyFileHandle(zaLib::zaFile& out)
{
    out = zaLib::zaFile("");
}

void GetFilePath(const zaLib::zaFile& file, zaLib::CharString& out)
{
    out = file.GetPath();
}

int16_t GetWizardPreviousDocument()
{
    return wizardPreviousDocument;
}

void SetWizardPreviousDocument(int16_t document)
{
    wizardPreviousDocument = document;
}
