#include "velmar/db/record_access_files.h"

#include <cctype>
#include <vector>

#include "velmar/db/edoc_list.h"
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

using FileCopier = bool (*)(VELMARFILE* source, VELMARFILE* destination, bool markSource);
using KeptFileRegistrar = uint16_t (*)(const VELMARFILE& kept);

// The adding both kept-file kinds share: a new temporary file receives the
// bytes through `copy`, then `keep` files it with the current document.
uint16_t KeepCopyOfFile(VELMARFILE* file, bool markSource, FileCopier copy, KeptFileRegistrar keep)
{
    if (!file)
        return 0;
    VELMARFILE kept(*file);
    if (kept.CreateTempFile() != 0)
        return 0;
    if (!copy(file, &kept, markSource)) {
        kept.Delete();  // the empty temporary file would stay behind
        return 0;
    }
    return keep(kept);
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

bool NameKeptFile(VELMARFILE kept, VELMARFILE* destination)
{
    if (!destination)
        return false;
    *destination = kept;
    // Both name the kept file now: nothing is copied, the destination is marked.
    return CopyVELMARFILE(&kept, destination, false);
}

// ---- Graphic files -----------------------------------------------------------

uint16_t AddGraphicFileToDocument(VELMARFILE* file, bool markSource)
{
    return KeepCopyOfFile(file, markSource, &CopyVELMARFILE,
                          [](const VELMARFILE& kept) { return GetDocumentList().AddGraphic(kept); });
}

bool ExportGraphicFile(VELMARFILE* destination, uint16_t id)
{
    return GetDocumentList().GetGraphicFile(destination, id);
}

bool LoadGraphicFile(uint16_t id, VELMARFILE* out)
{
    return out ? GetDocumentList().LoadGraphic(id, out) : false;
}

bool SaveGraphicFile(uint16_t id, const VELMARFILE& file)
{
    eDocList& documents = GetDocumentList();
    if (!documents.GetCurrentDocRec())
        return false;
    documents.SaveGraphic(id, file);
    return true;
}

bool DeleteGraphicFile(uint16_t id)
{
    return GetDocumentList().DeleteGraphic(id);
}

bool GraphicFileExists(uint16_t id)
{
    return GetDocumentList().GraphicExists(id);
}

bool GraphicIdInUse(uint16_t id)
{
    return GetDocumentList().GraphicIdExists(id);
}

bool NextGraphicFile(VELMARFILE* out, uint16_t* id)
{
    return out && id ? GetDocumentList().NextGraphic(out, id) : false;
}

uint16_t NextFreeGraphicId()
{
    return GetDocumentList().NextFreeGraphicId();
}

// ---- Preset files ------------------------------------------------------------

uint16_t AddPresetFileToDocument(VELMARFILE* file, bool markSource)
{
    return KeepCopyOfFile(file, markSource, &CopyFileContents,
                          [](const VELMARFILE& kept) { return GetDocumentList().AddPresetFromFile(kept); });
}

bool ExportPresetFile(VELMARFILE* destination, uint16_t id)
{
    VELMARFILE kept;
    if (!destination || !GetDocumentList().LoadPreset(id, &kept))
        return false;
    return NameKeptFile(kept, destination);
}

bool LoadPresetFile(uint16_t id, VELMARFILE* out)
{
    return out ? GetDocumentList().LoadPreset(id, out) : false;
}

bool SavePresetFile(uint16_t id, const VELMARFILE& file)
{
    return GetDocumentList().SavePreset(id, file);
}

bool DeletePresetFile(uint16_t id)
{
    return GetDocumentList().DeletePreset(id);
}

bool PresetFileExists(uint16_t id)
{
    return GetDocumentList().PresetExists(id);
}

bool PresetIdInUse(uint16_t id)
{
    return GetDocumentList().HasPreset(id);
}

bool NextPresetFile(VELMARFILE* out, uint16_t* id)
{
    return out && id ? GetDocumentList().StepPreset(out, id) : false;
}

uint16_t NextFreePresetId()
{
    return GetDocumentList().GetFreePresetNumber();
}
