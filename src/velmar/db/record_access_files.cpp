#include "velmar/db/record_access_files.h"

#include <cctype>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/file_list.h"
#include "velmar/util/velmarfile.h"

namespace {

bool SameFilePathIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The whole file into `bytes`; the file is closed again in every case.
// Answers 0 or the first failing status.
int32_t ReadWholeFile(VELMARFILE& file, std::vector<uint8_t>& bytes)
{
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0)
        return status;
    int32_t size = 0;
    status = file.GetSize(&size);
    if (status == 0 && size > 0) {
        bytes.resize(size_t(size));
        status = file.Read(bytes.data(), size);
    }
    const int32_t closed = file.Close();
    return status != 0 ? status : closed;
}

int32_t WriteWholeFile(VELMARFILE& file, const std::vector<uint8_t>& bytes)
{
    int32_t status = file.Open(kFileOpenWrite);
    if (status != 0)
        return status;
    if (!bytes.empty())
        status = file.Write(bytes.data(), int32_t(bytes.size()));
    const int32_t closed = file.Close();
    return status != 0 ? status : closed;
}

int32_t CopyBytes(VELMARFILE& source, VELMARFILE& destination)
{
    std::vector<uint8_t> bytes;
    const int32_t status = ReadWholeFile(source, bytes);
    return status != 0 ? status : WriteWholeFile(destination, bytes);
}

void MarkCopied(VELMARFILE& source, VELMARFILE& destination, bool markSource)
{
    if (markSource) {
        source.copied = 1;
        source.SetPath(destination.GetPath());
    }
    destination.copied = 1;
}

// Files the kept copy with the current document: false when the document
// cannot take it; `id` receives its id.
using KeptFileRegistrar = bool (*)(const VELMARFILE& kept, uint16_t* id);

// Files `kept` (a file of the document's own, or one naming no file) with
// the current document, which owns it from then on; false when it cannot.
// `keep` is called as a KeptFileRegistrar.
template <typename Registrar>
bool FileKeptFile(VELMARFILE& kept, Registrar keep, uint16_t* id)
{
    if (!keep(kept, id))
        return false;
    if (kept.GetPathLength() != 0)
        NoteKeptFile(kept.GetPath(), CurrentDocumentNumber);
    return true;
}

// The adding both kept-file kinds share: a new temporary file receives the
// bytes (it is a new name, so they are always copied), then `keep` files it
// with the current document, which owns it from then on. A file object that
// names no file (an empty record of a document) is filed as it stands: an
// empty kept file needs no file on disk.
int32_t KeepCopyOfFile(VELMARFILE* file, bool markSource, KeptFileRegistrar keep, uint16_t* id)
{
    uint16_t unwanted = 0;
    if (!id)
        id = &unwanted;
    *id = 0;
    if (!file)
        return kKeptFileNotStored;
    VELMARFILE kept(*file);
    if (kept.GetPathLength() == 0)
        return keep(kept, id) ? 0 : kKeptFileNotStored;
    int32_t status = kept.CreateTempFile();
    if (status != 0)
        return status;
    status = CopyBytes(*file, kept);
    if (status == 0) {
        MarkCopied(*file, kept, false);
        if (FileKeptFile(kept, keep, id)) {
            MarkCopied(*file, kept, markSource);
            return 0;
        }
        status = kKeptFileNotStored;
    }
    kept.Delete();  // the temporary file would stay behind
    return status;
}

// A temporary file written for the current document is filed as it stands:
// its bytes need no second file. It is deleted when it cannot be kept.
template <typename Registrar>
int32_t KeepWrittenFile(VELMARFILE* file, Registrar keep, uint16_t* id)
{
    uint16_t unwanted = 0;
    if (!id)
        id = &unwanted;
    *id = 0;
    if (!file)
        return kKeptFileNotStored;
    VELMARFILE kept(*file);
    if (kept.GetPathLength() != 0)
        kept.copied = 1;
    if (FileKeptFile(kept, keep, id))
        return 0;
    if (file->GetPathLength() != 0)
        file->Delete();
    return kKeptFileNotStored;
}

bool AddGraphicToDocument(const VELMARFILE& kept, uint16_t* at)
{
    *at = GetDocumentList().AddGraphic(kept);
    return *at != 0;
}

bool AddPresetToDocument(const VELMARFILE& kept, uint16_t* at)
{
    eDocList& documents = GetDocumentList();
    if (!documents.GetCurrentDocRec())
        return false;
    *at = documents.AddPresetFromFile(kept);
    return true;
}

}  // namespace

bool CopyVELMARFILE(VELMARFILE* source, VELMARFILE* destination, bool markSource)
{
    if (!source || !destination)
        return false;
    if (!SameFilePathIgnoringCase(source->GetPath(), destination->GetPath()) && CopyBytes(*source, *destination) != 0)
        return false;
    MarkCopied(*source, *destination, markSource);
    return true;
}

bool CopyFileContents(VELMARFILE* source, VELMARFILE* destination, bool markSource)
{
    if (!source || !destination || CopyBytes(*source, *destination) != 0)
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

int32_t KeepGraphicFile(VELMARFILE* file, bool markSource, uint16_t* id)
{
    return KeepCopyOfFile(file, markSource, &AddGraphicToDocument, id);
}

int32_t KeepWrittenGraphicFile(VELMARFILE* file, uint16_t* id)
{
    return KeepWrittenFile(file, &AddGraphicToDocument, id);
}

uint16_t AddGraphicFileToDocument(VELMARFILE* file, bool markSource)
{
    uint16_t id = 0;
    return KeepGraphicFile(file, markSource, &id) == 0 ? id : 0;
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

int32_t KeepPresetFile(VELMARFILE* file, bool markSource, uint16_t* id)
{
    return KeepCopyOfFile(file, markSource, &AddPresetToDocument, id);
}

int32_t KeepWrittenPresetFile(VELMARFILE* file, uint16_t* id)
{
    return KeepWrittenFile(file, &AddPresetToDocument, id);
}

int32_t KeepWrittenPresetFileNumbered(VELMARFILE* file, uint16_t number, uint16_t* id)
{
    // As AddPresetToDocument, with the number the file's first word would
    // give when read back.
    const auto keep = [number](const VELMARFILE& kept, uint16_t* at) {
        eDocList& documents = GetDocumentList();
        if (!documents.CreatePreset(number, kept))
            return false;
        *at = number;
        return true;
    };
    return KeepWrittenFile(file, keep, id);
}

uint16_t AddPresetFileToDocument(VELMARFILE* file, bool markSource)
{
    uint16_t id = 0;
    return KeepPresetFile(file, markSource, &id) == 0 ? id : 0;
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
