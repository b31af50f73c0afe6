// Number texts, sorting, global memory and GDI handles, and the runtime's
// string and path functions in the forms the program uses.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

char* DoubleToText(char* buffer, int size, double value, int digits)
{
    if (!buffer || size <= 0)
        return buffer;
    if (digits < 0)
        digits = 0;
    if (!std::isfinite(value)) {
        CopyStringBounded(buffer, size_t(size), "0", size_t(size));
        return buffer;
    }
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", digits > 60 ? 60 : digits, std::fabs(value));
    std::string text = fixed;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A value that rounds to zero is "0", never "-0".
    if (value < 0 && text != "0")
        text.insert(text.begin(), '-');
    buffer[0] = 0;
    CopyStringBounded(buffer, size_t(size), text.c_str(), size_t(size));
    return buffer;
}

void SortIfUnsorted(void* array, int count, int elementSize, int (*compare)(const void*, const void*))
{
    if (!array || count < 2 || elementSize <= 0 || !compare)
        return;
    const char* bytes = static_cast<const char*>(array);
    for (int i = 0; i + 1 < count; ++i) {
        if (compare(bytes + size_t(i) * elementSize, bytes + size_t(i + 1) * elementSize) > 0) {
            std::qsort(array, size_t(count), size_t(elementSize), compare);
            return;
        }
    }
}

HGLOBAL GlobalAllocZeroed(SIZE_T bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block)
        ShowOutOfMemory();
    return block;
}

HGLOBAL GlobalReAllocZeroed(HGLOBAL block, SIZE_T bytes)
{
    if (!block)
        return GlobalAlloc(GHND, bytes);
    return GlobalReAlloc(block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
}

HGLOBAL GlobalFreeSafe(HGLOBAL block)
{
    if (block)
        GlobalFree(block);
    return nullptr;
}

HGDIOBJ DeleteObjectSafe(HGDIOBJ object)
{
    if (object && !DeleteObject(object))
        return object;
    return nullptr;
}

HDC DeleteDCSafe(HDC dc)
{
    if (dc && !DeleteDC(dc))
        return dc;
    return nullptr;
}

char* CopyText(char* destination, const char* source)
{
    return std::strcpy(destination, source);
}

char* CopyTextN(char* destination, const char* source, size_t count)
{
    return std::strncpy(destination, source, count);
}

char* ConcatText(char* destination, const char* source)
{
    return std::strcat(destination, source);
}

char* ConcatTextN(char* destination, const char* source, size_t count)
{
    return std::strncat(destination, source, count);
}

char* TokenizeText(char* text, const char* delimiters)
{
    return std::strtok(text, delimiters);
}

int FormatTextV(char* buffer, const char* format, va_list args)
{
    return std::vsprintf(buffer, format, args);
}

int FormatText(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatTextV(buffer, format, args);
    va_end(args);
    return n;
}

int SafeVsprintf(char* buffer, size_t size, const char* format, va_list args)
{
    if (!buffer || size == 0)
        return -1;
    if (!format) {
        buffer[0] = 0;
        return -1;
    }
    const int n = std::vsnprintf(buffer, size, format, args);
    if (n < 0 || size_t(n) >= size) {
        // A text that does not fit is an error, never a cut text.
        buffer[0] = 0;
        return -1;
    }
    return n;
}

int SafeSprintf(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = SafeVsprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string ComposePath(const char* drive, const char* folder, const char* name, const char* extension)
{
    std::string path;
    if (drive && *drive) {
        path += drive[0];
        path += ':';
    }
    if (folder && *folder) {
        path += folder;
        if (!IsSeparator(path.back()))
            path += '\\';
    }
    if (name)
        path += name;
    if (extension && *extension) {
        if (extension[0] != '.')
            path += '.';
        path += extension;
    }
    return path;
}

struct PathParts {
    std::string drive, folder, name, extension;
};

PathParts SplitPathParts(const char* path)
{
    PathParts parts;
    if (!path)
        return parts;
    const char* p = path;
    if (p[0] && p[1] == ':') {
        parts.drive.assign(p, 2);
        p += 2;
    }
    const char* lastSeparator = nullptr;
    for (const char* q = p; *q; ++q)
        if (IsSeparator(*q))
            lastSeparator = q;
    if (lastSeparator) {
        parts.folder.assign(p, size_t(lastSeparator - p + 1));
        p = lastSeparator + 1;
    }
    const char* dot = std::strrchr(p, '.');
    if (dot) {
        parts.name.assign(p, size_t(dot - p));
        parts.extension = dot;
    } else {
        parts.name = p;
    }
    return parts;
}

void CopyPart(char* buffer, const std::string& part)
{
    if (buffer)
        std::memcpy(buffer, part.c_str(), part.size() + 1);
}

}  // namespace

void MakePath(char* path, const char* drive, const char* folder, const char* name, const char* extension)
{
    if (path)
        CopyPart(path, ComposePath(drive, folder, name, extension));
}

int MakePathBounded(char* path, size_t size, const char* drive, const char* folder, const char* name,
                    const char* extension)
{
    if (!path || size == 0)
        return EINVAL;
    const std::string composed = ComposePath(drive, folder, name, extension);
    if (composed.size() + 1 > size) {
        path[0] = 0;
        return ERANGE;
    }
    CopyPart(path, composed);
    return 0;
}

void SplitPathUnbounded(const char* path, char* drive, char* folder, char* name, char* extension)
{
    const PathParts parts = SplitPathParts(path);
    CopyPart(drive, parts.drive);
    CopyPart(folder, parts.folder);
    CopyPart(name, parts.name);
    CopyPart(extension, parts.extension);
}

int SplitPath(const char* path, char* drive, size_t driveSize, char* folder, size_t folderSize, char* name,
              size_t nameSize, char* extension, size_t extensionSize)
{
    struct Target {
        char* buffer;
        size_t size;
    };
    const Target targets[] = {{drive, driveSize}, {folder, folderSize}, {name, nameSize}, {extension, extensionSize}};
    for (const Target& t : targets)
        if ((t.buffer == nullptr) != (t.size == 0))
            return EINVAL;
    if (!path) {
        for (const Target& t : targets)
            if (t.buffer)
                t.buffer[0] = 0;
        return EINVAL;
    }
    const PathParts parts = SplitPathParts(path);
    const std::string* values[] = {&parts.drive, &parts.folder, &parts.name, &parts.extension};
    for (int i = 0; i < 4; ++i) {
        if (targets[i].buffer && values[i]->size() + 1 > targets[i].size) {
            for (const Target& t : targets)
                if (t.buffer)
                    t.buffer[0] = 0;
            return ERANGE;
        }
    }
    for (int i = 0; i < 4; ++i)
        CopyPart(targets[i].buffer, *values[i]);
    return 0;
}
