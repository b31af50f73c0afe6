#include "velmar/db/record_access_files.h"

#include <cctype>
#include <vector>

#include "velmar/util/velmarfile.h"

namespace {

bool SamePathIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The whole file into `bytes`; the file is closed again in every case.
bool ReadWholeFile(VELMARFILE& file, std::vector<uint8_t>& bytes)
{
    if (file.Open(kFileOpenRead) != 0)
        return false;
    int32_t size = 0;
    bool ok = file.GetSize(&size) == 0 && size >= 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = size == 0 || file.Read(bytes.data(), size) == 0;
    }
    const bool closed = file.Close() == 0;
    return ok && closed;
}

bool WriteWholeFile(VELMARFILE& file, const std::vector<uint8_t>& bytes)
{
    if (file.Open(kFileOpenWrite) != 0)
        return false;
    const bool written = bytes.empty() || file.Write(bytes.data(), int32_t(bytes.size())) == 0;
    const bool closed = file.Close() == 0;
    return written && closed;
}

bool CopyBytes(VELMARFILE& source, VELMARFILE& destination)
{
    std::vector<uint8_t> bytes;
    return ReadWholeFile(source, bytes) && WriteWholeFile(destination, bytes);
}

void MarkCopied(VELMARFILE& source, VELMARFILE& destination, bool markSource)
{
    if (markSource) {
        source.copied = 1;
        source.SetPath(destination.GetPath());
    }
    destination.copied = 1;
}

}  // namespace

bool CopyVELMARFILE(VELMARFILE* source, VELMARFILE* destination, bool markSource)
{
    if (!source || !destination)
        return false;
    if (!SamePathIgnoringCase(source->GetPath(), destination->GetPath()) && !CopyBytes(*source, *destination))
        return false;
    MarkCopied(*source, *destination, markSource);
    return true;
}

bool CopyFileContents(VELMARFILE* source, VELMARFILE* destination, bool markSource)
{
    if (!source || !destination || !CopyBytes(*source, *destination))
        return false;
    MarkCopied(*source, *destination, markSource);
    return true;
}

void DestroyVELMARFILE(VELMARFILE* file)
{
    if (file)
        file->~VELMARFILE();
}
