#include "zalib/path_parts.h"

#include "velmar/util/zalib/ptr_array.h"

namespace zaLib {

namespace {

constexpr const char* kSeparators = "\\:/";
constexpr const char* kSeparatorsAndDot = "\\:/.";

int LastSeparator(const CharString& path)
{
    return path.ReverseFindOneOf(kSeparators);
}

// The index of the dot that starts the extension, -1 when there is none.
int ExtensionDot(const CharString& path)
{
    const int last = path.ReverseFindOneOf(kSeparatorsAndDot);
    return last >= 0 && path.GetText()[last] == '.' ? last : -1;
}

}  // namespace

CharString GetFolderPart(const CharString& path)
{
    const int separator = LastSeparator(path);
    return separator < 0 ? CharString() : path.SubString(0, separator);
}

CharString GetNamePart(const CharString& path)
{
    const int separator = LastSeparator(path);
    return separator < 0 ? path : path.SubString(separator + 1, path.GetLength());
}

CharString GetExtensionPart(const CharString& path)
{
    const int dot = ExtensionDot(path);
    return dot < 0 ? CharString() : path.SubString(dot, path.GetLength());
}

CharString GetBaseName(const CharString& path)
{
    const CharString name = GetNamePart(path);
    const int dot = ExtensionDot(name);
    return dot < 0 ? name : name.SubString(0, dot);
}

CharString ReplaceExtension(const CharString& path, const CharString& extension)
{
    const int dot = ExtensionDot(path);
    CharString replaced = dot < 0 ? path : path.SubString(0, dot);
    replaced += extension;
    return replaced;
}

CharString JoinPath(const CharString& folder, const CharString& name)
{
    if (folder.IsEmpty())
        return name;
    CharString joined = folder;
    if (folder.GetText()[folder.GetLength() - 1] != '\\')
        joined += '\\';
    joined += name;
    return joined;
}

int32_t IndexOfString(const PtrArray& list, const CharString& text)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CharString* item = list.At(i);
        if (item && CharStringsEqual(*item, text))
            return i;
    }
    return -1;
}

}  // namespace zaLib
