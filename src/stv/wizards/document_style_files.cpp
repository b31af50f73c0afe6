// The document styles of the style folder: this program's documents only.
#include <cstring>
#include <string>

#include "stv/ui/directory_contents_list.h"
#include "stv/wizards/config_files.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/settings/program_files.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr int32_t kDocumentStylesFolder = 10;
// The application codes of a header stamp: this program family's, and none
// the reader knows.
constexpr int32_t kOwnApplicationCode = 1;
constexpr int32_t kUnknownApplicationCode = -1;

}  // namespace

bool IsDocumentStyleFile(VELMARFILE& file)
{
    if (CheckDocumentFileKind(file, true, kFileKindBinaryDocument) != 0)
        return false;
    if (file.Open(kFileOpenRead) != 0)
        return false;
    DocumentFileHeader header;
    const bool read = header.Read(file) == 0;
    file.Close();
    if (!read)
        return false;
    const int32_t saved = header.GetApplicationCode(1);
    return header.GetApplicationCode(0) == kOwnApplicationCode &&
           (saved == kOwnApplicationCode || saved == kUnknownApplicationCode);
}

bool AcceptDocumentStyleFile(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    const char* star = std::strchr(pattern, '*');
    std::string path(pattern, star ? size_t(star - pattern) : std::strlen(pattern));
    path += name;
    VELMARFILE file(path.c_str());
    return IsDocumentStyleFile(file);
}

void ListDocumentStyleFiles(DirectoryContentsList& list)
{
    static bool ensured = false;
    EnsureConfigFolderOnce(kDocumentStylesFolder, ensured);
    // A folder that is not set holds no styles: an empty path would list
    // the current folder and everything below it.
    const std::string folder = GetProgramFolderPath(kDocumentStylesFolder);
    if (folder.empty())
        return;
    list.Load(folder.c_str(), true, true, true, &AcceptDocumentStyleFile);
}

