#include "velmar/util/path_extension.h"

#include <algorithm>
#include <string>

#include "velmar/util/tutorix/char_string.h"

bool GetExtension(const Tutorix::CharString& path, Tutorix::CharString& out, bool includeDot)
{
    const int dot = path.FindExtension();
    if (dot < 0) {
        out = "";
        return false;
    }
    const int start = includeDot ? dot : dot + 1;
    out = path.SubString(start, path.GetLength() - start);
    return true;
}

void RemoveExtension(Tutorix::CharString& path)
{
    const int dot = path.FindExtension();
    if (dot >= 0)
        path.Delete(dot, path.GetLength() - dot);
}

void SetExtension(Tutorix::CharString& path, const char* extension, int32_t maxLength, bool removeOld)
{
    if (removeOld)
        RemoveExtension(path);
    if (!extension)
        return;
    std::string suffix = extension;
    if (suffix.empty() || suffix[0] != '.')
        suffix.insert(0, 1, '.');
    const int suffixLength = int(suffix.size());
    if (maxLength != 0 && path.GetLength() + suffixLength > maxLength) {
        const int keep = std::max(0, int(maxLength) - suffixLength);
        path = path.SubString(0, keep);
    }
    path += suffix.c_str();
}
