#include "velmar/placed/graphic_file_open.h"

#include "velmar/db/edoc_list.h"
#include "velmar/util/velmarfile.h"

std::string XFile::GetName() const
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool XFile::Exists() const
{
    return !path.empty() && FileExists(path.c_str());
}

std::optional<XFile> OpenGraphicFile(uint16_t fileRef, int32_t fileType)
{
    (void)fileType;
    VELMARFILE file;
    if (!GetDocumentList().LoadGraphic(fileRef, &file))
        return std::nullopt;
    return XFile(file.GetPath() ? file.GetPath() : "");
}
